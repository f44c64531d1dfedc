// Reference pictures of the column headers and the group-by box in each look.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/Graphics.h"
#include "tests/lib/foundation/ReferencePicture.h"
#include "tests/lib/grid/table/TableLayoutFixture.h"
#include "tests/support/ReferencePictures.h"

namespace {

using namespace gridlayouttest;

class TableHeaderPictureTest : public TableLayoutTest {
 protected:
  void SetUp() override {
    if (!foundation_test::ReferenceFontAvailable()) GTEST_SKIP() << "the fixed test font is not installed";
    Font = std::make_unique<foundation_test::TReferenceFont>();
    TableLayoutTest::SetUp();
  }
  void TearDown() override {
    TableLayoutTest::TearDown();
    Font.reset();
  }
  // The site's rows from its top to the header's bottom (the rows are not its), 330 pixels
  // wide (inside every look's borders and scroll bar), below those already taken.
  void AppendHeaderPixels(std::vector<uint32_t>& APixels, int& AWidth, int& AHeight) {
    View->Site()->Invalidate();
    Pump();
    Display.Compose();
    const TPoint Origin = View->Site()->ClientToScreen(TPoint{0, 0});
    const int Rows = Header()->Bounds.Bottom;
    AWidth = 330;
    for (int y = 0; y < Rows; ++y)
      for (int x = 0; x < AWidth; ++x)
        APixels.push_back(Display.Pixels()[size_t(Origin.Y + y) * Display.Width() + size_t(Origin.X + x)]);
    AHeight += Rows;
  }
  std::unique_ptr<foundation_test::TReferenceFont> Font;
};

// In the flat, standard, ultra-flat and Office 2003 looks, one above the
// other: "Kredi" and "Şehir" grouped in the box as a staircase with its
// connector; the header with "Seri No" sorted ascending (and pressed in the
// last one), "Şehir" with a glyph left of its centred caption, "Kredi" with
// its filter button shown.
TEST_F(TableHeaderPictureTest, HeadersAndTheGroupByBoxInEachLook) {
  Grid->SetWidth(360);
  auto* Glyph = New<TBitmap>();
  std::unique_ptr<TBitmap, TObjectFree> GlyphOwner(Glyph);
  Glyph->SetSize(10, 10);
  Glyph->Canvas()->Brush()->SetColor(clNavy);
  Glyph->Canvas()->FillRect(TRect{0, 0, 10, 10});
  Glyph->Canvas()->Brush()->SetColor(clYellow);
  Glyph->Canvas()->FillRect(TRect{3, 3, 7, 7});
  Sehir->SetHeaderGlyph(Glyph);
  Sehir->SetHeaderAlignmentHorz(taCenter);
  Sehir->SetHeaderGlyphAlignmentHorz(taCenter);
  SeriNo->SetSortOrder(soAscending);
  Kredi->SetGroupIndex(0);
  Sehir->SetGroupIndex(1);
  View->OptionsView()->SetGroupByBox(true);
  View->OptionsView()->SetShowColumnFilterButtons(sfbAlways);
  SeriNo->Options()->SetFiltering(false);
  Sehir->Options()->SetFiltering(false);
  std::vector<uint32_t> Pixels;
  int W = 0, H = 0;
  const TvlLookAndFeelKind Kinds[] = {lfFlat, lfStandard, lfUltraFlat, lfOffice11};
  for (TvlLookAndFeelKind Kind : Kinds) {
    Grid->LookAndFeel()->SetKind(Kind);
    if (Kind == lfOffice11) View->Controller()->SetPressedColumn(SeriNo);
    Relayout();
    ASSERT_EQ(2, Box()->Count());
    AppendHeaderPixels(Pixels, W, H);
  }
  View->Controller()->SetPressedColumn(nullptr);
  testing_support::ExpectMatchesReference(
      Pixels.data(), W, H, std::string(CL_SOURCE_DIR) + "/tests/lib/grid/table/reference/grid-table-headers.png",
      "grid-table-headers");
}

}  // namespace
