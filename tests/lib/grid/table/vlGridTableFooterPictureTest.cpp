// Reference pictures of a table view of card loads grouped by meter, with
// group footers after each meter's last load, the footer with two
// summaries under one column, and the indicator with the focused row.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/lib/foundation/ReferencePicture.h"
#include "tests/lib/grid/table/RowsLayoutFixture.h"
#include "tests/support/ReferencePictures.h"

namespace {

using rowslayouttest::RowsLayoutFixture;

// Shows the loads with an indicator 24 pixels wide and a footer with multi-summaries, then
// compares the site's client area with a reference picture.
class FooterPictureTest : public RowsLayoutFixture {
 protected:
  void SetUp() override {
    RowsLayoutFixture::SetUp();
    // Without a font the fixture stops here, after the base setup.
    if (!Font) return;
    AddLoads();
    View->OptionsView()->SetIndicator(true);
    View->OptionsView()->SetIndicatorWidth(24);
    View->OptionsView()->SetFooter(true);
    View->OptionsView()->SetFooterMultiSummaries(true);
    // Kredi gets two footer summaries, a sum and a max, so SetFooterMultiSummaries is what lets
    // both show under its one column.
    DC()->Summary()->FooterSummaryItems()->Add(Kredi, spFooter, skSum);
    DC()->Summary()->FooterSummaryItems()->Add(Kredi, spFooter, skMax);
    DC()->Summary()->FooterSummaryItems()->Add(Sehir, spFooter, skCount);
    // Row 1 is focused so the indicator marks the second row.
    DC()->ChangeFocusedRowIndex(1);
    Grid->SetFocusedView(View);
    Pump();
  }
  void ExpectPicture(const std::string& AName) {
    // Relayout, invalidate and pump before Compose, so the picture shows the options set after
    // SetUp.
    Relayout();
    View->Site()->Invalidate();
    Pump();
    Display.Compose();
    const TPoint Origin = View->Site()->ClientToScreen(TPoint{0, 0});
    const int W = View->Site()->ClientWidth(), H = View->Site()->ClientHeight();
    std::vector<uint32_t> Pixels;
    // Takes the site's client rectangle out of the whole display: pixel (x, y) is at (Origin.Y +
    // y) * Display.Width() + Origin.X + x.
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        Pixels.push_back(Display.Pixels()[size_t(Origin.Y + y) * Display.Width() + size_t(Origin.X + x)]);
    testing_support::ExpectMatchesReference(
        Pixels.data(), W, H, std::string(CL_SOURCE_DIR) + "/tests/lib/grid/table/reference/" + AName + ".png", AName);
  }
};

TEST_F(FooterPictureTest, FooterAndIndicator) { ExpectPicture("table-footer-indicator"); }

TEST_F(FooterPictureTest, GroupFootersWhenExpanded) {
  DC()->Summary()->DefaultGroupSummaryItems()->Add(Kredi, spFooter, skSum);
  SeriNo->Options()->SetGroupFooters(true);
  SeriNo->SetGroupIndex(0);
  // Group footers show only when the column's option, its group index and gfVisibleWhenExpanded
  // are all set, and FullExpand opens each meter.
  View->OptionsView()->SetGroupFooters(gfVisibleWhenExpanded);
  View->OptionsView()->SetRowSeparatorWidth(0);
  DC()->Groups()->FullExpand();
  Grid->SetBounds(0, 0, 380, 300);
  ExpectPicture("table-group-footers");
}

}  // namespace
