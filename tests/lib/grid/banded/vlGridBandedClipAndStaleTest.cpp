// What the banded layout clips to and what it answers once it is older
// than the bands: footer and group footer cells clipped to their band's
// area (fixed) or to the scrollable area between the fixed bands; band view
// infos of a layout the bands changed under naming no band; a band freed
// while a hit test or a column drag names it; the cells area items telling
// their row before they recalculate; whether the focused cell is partly
// hidden.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lib/data/vlDataController.h"
#include "lib/foundation/vlGeometry.h"
#include "lib/grid/core/vlGridHitTest.h"
#include "lib/grid/records/vlGridRecordViewHitTests.h"
#include "lib/grid/table/vlGridTableColumnMoving.h"
#include "lib/grid/table/vlGridTableFooterViewInfo.h"
#include "lib/grid/table/vlGridTableRowsViewInfo.h"
#include "lib/grid/table/vlGridTableViewData.h"
#include "tests/lib/grid/banded/BandedLayoutFixture.h"
#include "tests/lib/grid/banded/BandedViewFixture.h"

namespace {

using namespace gridbandedlayouttest;

// L (left-fixed): l1 | l2; M: m1 m2 | m3; N: n1 | n2; scrolled by 40.
class BandedClipTest : public BandedLayoutTest {
 protected:
  void SetUp() override {
    BandedLayoutTest::SetUp();
    L = AddBand(u"L", nullptr, fkLeft);
    M = AddBand(u"M");
    N = AddBand(u"N");
    l1 = AddColumn(u"l1", L, 90);
    l2 = AddColumn(u"l2", L, 90, 1);
    m1 = AddColumn(u"m1", M, 150);
    m2 = AddColumn(u"m2", M, 150);
    m3 = AddColumn(u"m3", M, 300, 1);
    n1 = AddColumn(u"n1", N, 100);
    n2 = AddColumn(u"n2", N, 100, 1);
    View->OptionsView()->SetFooter(true);
    AddRecords(6);
    Relayout();
    SetLeftPos(40);
  }
  TvlGridFooterCellViewInfo* FooterCell(TvlGridColumnContainerViewInfo* AFooter, TvlGridColumn* AColumn) {
    for (Integer I = 0; I < AFooter->Count(); ++I)
      if (auto* C = static_cast<TvlGridFooterCellViewInfo*>(AFooter->Items(I)); C->Column() == AColumn)
        return C;
    return nullptr;
  }
  // The part of the cell its clip area lets through, horizontally.
  static std::string Shown(TvlCustomGridCellViewInfo* ACell) {
    const TRect Clip = ACell->GetVisibleBounds();
    const TRect R = ACell->RealBounds();
    const Integer Left = std::max(R.Left, Clip.Left), Right = std::min(R.Right, Clip.Right);
    return Left < Right ? std::to_string(Left) + ".." + std::to_string(Right) : "none";
  }
  static std::string Span(Integer ALeft, Integer ARight) { return std::to_string(ALeft) + ".." + std::to_string(ARight); }

  TvlGridBand *L{}, *M{}, *N{};
  TvlGridBandedColumn *l1{}, *l2{}, *m1{}, *m2{}, *m3{}, *n1{}, *n2{};
};

// A scrolled cell under the fixed band shows only right of it; the fixed
// band's cells show whole, in the footer and in a group footer alike.
TEST_F(BandedClipTest, FooterAndGroupFooterCellsClipToTheirBandOrTheScrollableArea) {
  for (TvlGridBandedColumn* Column : {l1, m1, n1})
    View->DataController()->Summary()->FooterSummaryItems()->Add(Column, spFooter, skSum);
  View->DataController()->Summary()->DefaultGroupSummaryItems()->Add(l1, spFooter, skSum);
  View->DataController()->Summary()->DefaultGroupSummaryItems()->Add(m1, spFooter, skSum);
  n2->Options()->SetGroupFooters(true);
  n2->SetGroupIndex(0);
  View->OptionsView()->SetGroupFooters(gfAlwaysVisible);
  View->DataController()->Groups()->FullExpand();
  Relayout();
  SetLeftPos(40);
  const TRect Fixed = BandInfo(L)->Bounds;
  const Integer Inner = Info()->ScrollableAreaBoundsHorz().Left;
  ASSERT_EQ(Fixed.Right, Inner);
  TvlGridFooterViewInfo* Footer = Info()->FooterViewInfo();
  // A data row closing a group carries a group footer.
  TvlGridRowFooterViewInfo* GroupFooter = nullptr;
  for (Integer I = 0; I < Info()->RecordsViewInfo()->Count() && !GroupFooter; ++I)
    if (auto* Row = dynamic_cast<TvlCustomGridRowViewInfo*>(Info()->RecordsViewInfo()->Items(I)))
      if (Row->FootersViewInfo() && Row->FootersViewInfo()->Count() > 0) GroupFooter = Row->FootersViewInfo()->Items(0);
  ASSERT_TRUE(GroupFooter);
  struct {
    const char* Name;
    TvlGridColumnContainerViewInfo* Container;
    TvlGridColumn* Column;
    Boolean UnderFixed;  // the cell starts under the fixed band
  } Cases[] = {
      {"footer, l1", Footer, l1, false},        {"footer, m1", Footer, m1, true},
      {"footer, n1", Footer, n1, false},        {"group footer, l1", GroupFooter, l1, false},
      {"group footer, m1", GroupFooter, m1, true},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TvlGridFooterCellViewInfo* Cell = FooterCell(C.Container, C.Column);
    ASSERT_TRUE(Cell);
    ASSERT_TRUE(Cell->Calculated());
    const TRect R = Cell->RealBounds();
    const Boolean FixedColumn = C.Column == l1;
    if (FixedColumn)
      EXPECT_EQ(Span(R.Left, std::min(R.Right, Fixed.Right)), Shown(Cell));
    else if (C.UnderFixed)
      EXPECT_EQ(Span(Inner, R.Right), Shown(Cell)) << "starts at " << R.Left;
    else
      EXPECT_EQ(Span(R.Left, std::min(R.Right, Info()->ScrollableAreaBoundsHorz().Right)), Shown(Cell));
    if (C.UnderFixed) ASSERT_LT(R.Left, Inner);
  }
  // Where the scrolled cell lies under the fixed one, the fixed one is hit.
  const TPoint UnderL{Fixed.Right - 5, (Footer->Bounds.Top + Footer->Bounds.Bottom) / 2};
  EXPECT_EQ(l1, ColumnAt(UnderL));
}

// The band view infos of a layout stand for the visible bands of that
// layout: once bands are hidden, moved or freed, they name no band (never
// another one), and ask nothing of it; the next layout names them again.
TEST_F(BandedClipTest, BandViewInfosOfAnOlderLayoutNameNoBand) {
  struct {
    const char* Name;
    std::function<void()> Change;
  } Cases[] = {
      {"N hidden", [this] { N->SetVisible(false); }},
      {"M moved after N", [this] { M->SetIndex(2); }},
      {"M freed", [this] { FreeAndNil(M); }},
      {"a band shown before M", [this] { View->Bands()->Add()->SetIndex(1); }},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Relayout();
    std::vector<TvlGridBandViewInfo*> Infos;
    std::vector<TvlGridBand*> Named;
    for (Integer I = 0; I < Bands()->Count(); ++I) {
      Infos.push_back(Bands()->Items(I));
      Named.push_back(Infos.back()->Band());
      ASSERT_TRUE(Named.back());
    }
    View->BeginUpdate();  // the layout stays as it was
    C.Change();
    for (size_t I = 0; I < Infos.size(); ++I) {
      SCOPED_TRACE(I);
      EXPECT_EQ(nullptr, Infos[I]->Band());
      EXPECT_EQ(nullptr, Infos[I]->HeaderViewInfo()->Band());
      EXPECT_EQ(u"", Infos[I]->HeaderViewInfo()->GetText());
      EXPECT_EQ(fkNone, Infos[I]->FixedKind());
      EXPECT_EQ(nullptr, Infos[I]->GetHitTest(Middle(Infos[I]->HeaderViewInfo()->Bounds)));
    }
    EXPECT_EQ(0, Bands()->RootItemCount());
    View->EndUpdate();
    Relayout();
    for (Integer I = 0; I < Bands()->Count(); ++I)
      EXPECT_EQ(View->Bands()->VisibleItems(I), Bands()->Items(I)->Band());
    EXPECT_EQ("", gridbandedtest::BrokenInvariant(View));
    if (!M) M = AddBand(u"M");
    N->SetVisible(true);
    M->SetIndex(1);
  }
}

// A moving object whose forgetting is called as a freed item calls it.
class TForgettingMovingObject : public TvlCustomGridTableItemMovingObject {
  CL_CLASS(TForgettingMovingObject, TvlCustomGridTableItemMovingObject)
 public:
  void Forget(TObject* AItem) { ForgetItem(AItem); }
};
CL_IMPLEMENT_CLASS(TForgettingMovingObject)

// A hit test held across a handler forgets a band freed meanwhile; a drag's
// drop place in a band is forgotten with the band (another band's stays).
TEST_F(BandedClipTest, AFreedBandIsForgottenByAHeldHitTestAndADropPlace) {
  Form->SetBounds(100, 100, 700, 300);
  Grid->SetBounds(0, 0, 700, 300);
  SetLeftPos(0);
  const TRect NH = BandInfo(N)->HeaderViewInfo()->Bounds;
  auto* Hit = dynamic_cast<TvlGridBandHitTest*>(HitAt(TPoint{NH.Left + 10, Middle(NH).Y}));
  ASSERT_TRUE(Hit);
  ASSERT_EQ(N, Hit->Band);
  const TRect N1 = ColumnHeader(n1)->RealBounds(), M1 = ColumnHeader(m1)->RealBounds();
  auto* Drag = static_cast<TForgettingMovingObject*>(CreateFrom(
      ClassOf<TForgettingMovingObject>(), &TvlCustomGridTableItemMovingObject::Create, static_cast<TvlControl*>(View->Site())));
  Drag->SetDestZone(Header()->GetZone(TPoint{N1.Left + 5, Middle(N1).Y}));
  auto* Zone = dynamic_cast<TvlGridBandedColumnContainerZone*>(Drag->DestZone());
  ASSERT_TRUE(Zone);
  ASSERT_EQ(N, Zone->Band);
  Drag->Forget(M);
  EXPECT_EQ(Zone, Drag->DestZone());
  {
    TvlGridHitTestHold Hold(Hit);
    Drag->Forget(N);
    FreeAndNil(N);
    EXPECT_EQ(nullptr, Hit->Band);
  }
  EXPECT_EQ(nullptr, Drag->DestZone());
  Drag->SetDestZone(Header()->GetZone(TPoint{M1.Left + 5, Middle(M1).Y}));
  ASSERT_TRUE(Drag->DestZone());
  EXPECT_TRUE(Drag->DestZone()->RefersTo(M));
  Free(Drag);
  EXPECT_EQ("", gridbandedtest::BrokenInvariant(View));
}

// A data row that counts the cells telling it they recalculate.
class TCountingDataRowViewInfo : public TvlGridDataRowViewInfo {
  CL_CLASS(TCountingDataRowViewInfo, TvlGridDataRowViewInfo)
 public:
  void BeforeCellRecalculation(TvlGridTableCellViewInfo* ACell) override { Told.push_back(ACell); }
  std::vector<TvlGridTableCellViewInfo*> Told;
};
CL_IMPLEMENT_CLASS(TCountingDataRowViewInfo)

TEST_F(BandedClipTest, EachCellsAreaItemTellsItsRowBeforeItRecalculates) {
  View->OptionsView()->SetGridLines(glBoth);
  Relayout();
  TvlCustomGridRecord* Record = View->ViewData()->Rows(0);
  auto* Row = static_cast<TCountingDataRowViewInfo*>(CreateFrom(
      ClassOf<TCountingDataRowViewInfo>(), &TvlGridDataRowViewInfo::Create, Info()->RecordsViewInfo(), Record));
  auto* Area = static_cast<TvlGridBandedDataRowCellsAreaViewInfo*>(Row->CellsAreaViewInfo());
  ASSERT_EQ(3, Area->Count());
  Area->BeforeRecalculation();
  std::vector<TvlGridTableCellViewInfo*> Items;
  for (Integer I = 0; I < Area->Count(); ++I) Items.push_back(Area->Items(I));
  EXPECT_EQ(Items, Row->Told);
  Free(Row);
}

// Whether the focused record's cell of a column is wholly shown.
TEST_F(BandedClipTest, TheFocusedCellPartlyHidden) {
  TvlGridBand* R = AddBand(u"R", nullptr, fkRight);
  TvlGridBandedColumn* r1 = AddColumn(u"r1", R, 120);
  View->DataController()->SetFocusedRowIndex(0);
  struct {
    const char* Name;
    Integer GridWidth, LeftPos;
    TvlGridBandedColumn* Column;
    Boolean Hidden;
  } Cases[] = {
      {"a scrolled column in view", 400, 0, m1, false},
      {"a scrolled column half under the fixed band", 400, 40, m1, true},
      {"a scrolled column reaching under the right-fixed band", 400, 150, n1, true},
      {"a left-fixed column", 400, 40, l1, false},
      {"a right-fixed column", 400, 40, r1, false},
      {"no room between the fixed bands: the left one on top", 180, 0, l1, false},
      {"no room between the fixed bands: the right one under it", 180, 0, r1, true},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Grid->SetBounds(0, 0, C.GridWidth, 300);
    Relayout();
    SetLeftPos(C.LeftPos);
    const TRect Area = Info()->ScrollableAreaBoundsForEdit();
    if (C.GridWidth < 300) ASSERT_LT(Area.Width(), 0);
    if (C.Column == n1) ASSERT_GT(Cell(0, n1)->Bounds.Right, Area.Right);
    EXPECT_EQ(C.Hidden, C.Column->IsFocusedCellPartlyHidden());
  }
  // No focused record: nothing to hide.
  View->DataController()->SetFocusedRowIndex(-1);
  Relayout();
  EXPECT_FALSE(m1->IsFocusedCellPartlyHidden());
}

}  // namespace
