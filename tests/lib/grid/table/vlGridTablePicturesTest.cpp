// Reference pictures of whole table views: a table grouped on two levels in
// each look, the filter row and the new-item row, a filtered table with its
// filter box, and the column sizing line during a header drag.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/data/vlDataController.h"
#include "lib/grid/table/vlGridTableFooterViewInfo.h"
#include "lib/grid/table/vlGridTableHeaderViewInfo.h"
#include "lib/lookandfeel/nbSkinsLookAndFeelPainter.h"
#include "tests/lib/grid/table/TablePaintFixture.h"

namespace {

using tablepainttest::TablePictureTest;

std::string ReferencePath(const std::string& AName) {
  return std::string(CL_SOURCE_DIR) + "/tests/lib/grid/table/reference/" + AName + ".png";
}

class TablePicturesTest : public TablePictureTest {
 protected:
  void SetUp() override {
    TablePictureTest::SetUp();
    if (!Font) return;
    Form->SetBounds(100, 100, 640, 520);
    Pump();
  }
  // The looks the table view offers: the four kinds, the native (themed)
  // style and the built-in skin.
  void SetLook(const char* ALook) {
    TvlLookAndFeel* L = Grid->LookAndFeel();
    const std::string Look = ALook;
    L->SetSkinName(u"");
    L->SetNativeStyle(Look == "native");
    if (Look == "flat") L->SetKind(lfFlat);
    else if (Look == "ultraflat" || Look == "skin") L->SetKind(lfUltraFlat);
    else if (Look == "office11") L->SetKind(lfOffice11);
    else L->SetKind(lfStandard);
    if (Look == "skin") {
      ASSERT_NE(ClassOf<TnbSkinsUserSkinPainter>(), nullptr);  // links the built-in skin
      L->SetSkinName(u"UserSkin");
    }
  }
  // Loads on three meters, two towns on meter 1234.
  void AddGroupedLoads() {
    AddLoads();
    AddRecord(1234, u"Ankara", 8);
  }
  // Grouped by meter, then by town: a count and a sum in every group row,
  // the sum of Fiyatı in the group footers, the indicator; meter 7 and the
  // town Isparta collapsed, the second load of İzmir focused.
  void GroupOnTwoLevels() {
    AddGroupedLoads();
    TvlDataSummaryItems* Items = DC()->Summary()->DefaultGroupSummaryItems();
    Items->Add(SeriNo, spGroup, skCount);
    Items->Add(Fiyat, spGroup, skSum);
    Items->Add(Fiyat, spFooter, skSum);
    SeriNo->Options()->SetGroupFooters(true);
    Sehir->Options()->SetGroupFooters(true);
    SeriNo->SetGroupIndex(0);
    Sehir->SetGroupIndex(1);
    View->OptionsView()->SetGroupFooters(gfVisibleWhenExpanded);
    View->OptionsView()->SetIndicator(true);
    View->OptionsView()->SetGroupByBox(true);
    DC()->Groups()->FullExpand();
    Grid->SetBounds(0, 0, 420, 500);
    Relayout();
    // Rows: 7, Rize, load; 99, Isparta, 2 loads; 1234, Ankara, load, İzmir, 3 loads.
    CollapseGroup(u"Isparta");
    CollapseGroup(u"7");
    FocusDataRow(u"İzmir", 1);
    Relayout();
  }
  // Collapses the group row whose value reads AValue.
  void CollapseGroup(const String& AValue) {
    for (Integer I = 0; I < Data()->RowCount(); ++I) {
      auto* R = dynamic_cast<TvlGridGroupRow*>(Data()->Rows(I));
      if (R && R->DisplayCaption().ends_with(u" : " + AValue)) {
        R->SetExpanded(false);
        return;
      }
    }
    ADD_FAILURE() << "no group row " << UTF16ToUTF8(AValue);
  }
  // Focuses the ANth data row (from 0) of the town ATown.
  void FocusDataRow(const String& ATown, Integer AN) {
    for (Integer I = 0; I < Data()->RowCount(); ++I) {
      TvlCustomGridRow* R = Data()->Rows(I);
      if (R->IsData() && R->GetDisplayText(Sehir->Index()) == ATown && AN-- == 0) {
        DC()->ChangeFocusedRowIndex(I);
        return;
      }
    }
    ADD_FAILURE() << "no such row of " << UTF16ToUTF8(ATown);
  }
  // The site painted whole, compared with the reference picture AName.
  void ExpectSite(const std::string& AName) {
    std::vector<uint32_t> Pixels;
    int W = 0, H = 0;
    AppendSitePixels(Pixels, W, H);
    testing_support::ExpectMatchesReference(Pixels.data(), W, H, ReferencePath(AName), AName);
  }
};

// The grouped table in every look: group rows of two levels with their
// expand buttons (two collapsed), the summary lists after the captions,
// group footers under each expanded group, the level indents and the
// indicator.
TEST_F(TablePicturesTest, GroupedOnTwoLevelsInEachLook) {
  GroupOnTwoLevels();
  for (const char* Look : {"standard", "flat", "ultraflat", "office11", "native", "skin"}) {
    SCOPED_TRACE(Look);
    SetLook(Look);
    Relayout();
    ExpectSite(std::string("table-grouped-") + Look);
  }
}

// The Office 2003 group rows: twice as high, the caption at the bottom over
// the two-pixel line, no row separator; the summaries under their columns
// (the count in Seri No's extent after the caption, the sum in Fiyatı's).
TEST_F(TablePicturesTest, Office2003GroupRowsWithSummariesUnderTheirColumns) {
  GroupOnTwoLevels();
  SeriNo->SetWidth(170);
  Fiyat->SetWidth(100);
  SetLook("office11");
  View->OptionsView()->SetGroupRowStyle(grsOffice11);
  View->OptionsView()->SetGroupSummaryLayout(gslAlignWithColumns);
  Relayout();
  ExpectSite("table-grouped-office11-rows");
}

// The filter row and the new-item row over the rows, each showing its info
// text centred on its own background above its separator.
TEST_F(TablePicturesTest, FilterRowAndNewItemRow) {
  AddGroupedLoads();
  View->FilterRow()->SetVisible(true);
  View->NewItemRow()->SetVisible(true);
  View->OptionsView()->SetIndicator(true);
  Grid->SetBounds(0, 0, 380, 260);
  Relayout();
  ExpectSite("table-filter-newitem-rows");
}

// A filter on Şehir: the filter row shows the condition in its cell, the
// rows left are İzmir's, the filter box at the bottom gives its text and
// the header's filter button of Şehir is active.
TEST_F(TablePicturesTest, FilteredWithTheFilterBox) {
  AddGroupedLoads();
  View->FilterRow()->SetVisible(true);
  View->OptionsView()->SetShowColumnFilterButtons(sfbAlways);
  Grid->SetBounds(0, 0, 380, 260);
  Sehir->DataBinding()->AddToFilter(nullptr, foEqual, Variant(String(u"İzmir")), u"İzmir");
  DC()->Filter()->SetActive(true);
  Relayout();
  ASSERT_EQ(3, Data()->RowCount());
  ExpectSite("table-filtered");
}

// The filter row of a grouped table, focused so that it shows its cells:
// the first cell also covers the level indent, so the condition on Seri No
// sits under Seri No's header, from the rows' left edge.
TEST_F(TablePicturesTest, TheFilterRowOfAGroupedTable) {
  AddGroupedLoads();
  View->FilterRow()->SetVisible(true);
  Sehir->SetGroupIndex(0);
  DC()->Groups()->FullExpand();
  Grid->SetBounds(0, 0, 380, 260);
  SeriNo->DataBinding()->AddToFilter(nullptr, foEqual, Variant(Integer(1234)), u"1234");
  DC()->Filter()->SetActive(true);
  Data()->FilterRow()->SetSelected(true);
  Relayout();
  ExpectSite("table-grouped-filter-row");
}

// A drag on the right edge of Şehir's header: the one-pixel inverted line
// at the header's left plus the new width, from the header's top down to
// the rows' bottom (above the footer).
TEST_F(TablePicturesTest, TheColumnSizingLineDuringAHeaderDrag) {
  AddGroupedLoads();
  View->OptionsView()->SetFooter(true);
  Grid->SetBounds(0, 0, 380, 260);
  Relayout();
  TvlGridColumnHeaderViewInfo* H = Info()->GetColumnHeaderViewInfo(Sehir);
  ASSERT_NE(nullptr, H);
  const TRect R = H->Bounds;
  const TPoint From = Site()->ClientToScreen(TPoint{R.Right - 1, (R.Top + R.Bottom) / 2});
  Display.MouseMove(From.X, From.Y);
  Pump();
  Display.MouseDown(From.X, From.Y);
  Pump();
  Display.MouseMove(From.X + 20, From.Y + 4);
  Pump();
  Display.MouseMove(From.X + 37, From.Y + 6);
  Pump();
  ASSERT_EQ(Sehir, View->Controller()->HorzSizingColumn());
  std::vector<uint32_t> Pixels;
  int W = 0, H2 = 0;
  AppendSitePixels(Pixels, W, H2, false);
  // The line is inverted over the rows and stops above the footer, whose
  // pixels under it keep the footer's colour.
  const int LineX = R.Right + 37;
  const TRect Footer = Info()->FooterViewInfo()->Bounds;
  ASSERT_GT(Footer.Height(), 0);
  const int RowY = Footer.Top - 4;
  EXPECT_NE(Pixels[size_t(RowY * W + LineX)], Pixels[size_t(RowY * W + LineX + 3)]);
  for (int y = Footer.Top; y < Footer.Bottom; ++y)
    EXPECT_EQ(Pixels[size_t(y * W + LineX)], Pixels[size_t(y * W + LineX + 3)]) << "footer row " << y;
  Display.MouseUp(From.X + 37, From.Y + 6);
  Pump();
  EXPECT_EQ(110 + 37, Sehir->Width());
  testing_support::ExpectMatchesReference(Pixels.data(), W, H2, ReferencePath("table-column-sizing"),
                                          "table-column-sizing");
}

}  // namespace
