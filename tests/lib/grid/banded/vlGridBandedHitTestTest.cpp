// What a point of the banded view hits: band headers and their sizing
// edges, column headers with both sizing edges, cells, footer cells and
// the indicator's items of a two-row, three-band layout with a left-fixed
// band, scrolled; the drop zones of a dragged column and the insert
// positions of a dragged band; and a banded view of one band and one row
// that lays out and answers as the table view does.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lib/grid/table/vlGridTableColumn.h"
#include "platform/rtl/Conversions.h"
#include "lib/grid/table/vlGridTableHeaderViewInfo.h"
#include "lib/grid/table/vlGridTableView.h"
#include "lib/lookandfeel/vlControlServices.h"
#include "tests/lib/grid/banded/BandedLayoutFixture.h"

namespace {

using namespace gridbandedlayouttest;

// Each banded hit-test class must report a fixed code through its class-level HitTestCode. The
// Places table below compares against the same literals (251, 253, 254, 255), so a renumbering
// breaks both tests together.
TEST(BandedHitTestCodes, CodesAndCursors) {
  struct {
    TClass Class;
    Integer Code;
  } Codes[] = {
      {ClassOf<TvlGridColumnHeaderVertSizingEdgeHitTest>(), 251}, {ClassOf<TvlGridBandHitTest>(), 252},
      {ClassOf<TvlGridBandHeaderHitTest>(), 253},                 {ClassOf<TvlGridBandHeaderSizingEdgeHitTest>(), 254},
      {ClassOf<TvlGridIndicatorBandHeaderHitTest>(), 255},
  };
  // The generic class reference is cast to the hit-test class type so the class method can be
  // called without creating an instance.
  for (const auto& C : Codes) EXPECT_EQ(C.Code, TvlCustomGridHitTestClass(C.Class)->HitTestCode());
  // The column header's bottom edge sizes vertically and the band header's right edge sizes
  // horizontally, so each class reports the matching cursor.
  EXPECT_EQ(crvlVertSize, ClassOf<TvlGridColumnHeaderVertSizingEdgeHitTest>()->Cursor());
  EXPECT_EQ(crvlHorzSize, ClassOf<TvlGridBandHeaderSizingEdgeHitTest>()->Cursor());
}

// L (left-fixed): l1 | l2; M: m1 m2 | m3; N (no sizing): n1 | n2.
class BandedHitTest : public BandedLayoutTest {
 protected:
  // The fixture grid is given 400 x 300, and the layout described above the class is built into
  // it. The trailing 1 on l2, m3 and n2 places those columns in their band's second row.
  void SetUp() override {
    BandedLayoutTest::SetUp();
    Grid->SetBounds(0, 0, 400, 300);
    L = AddBand(u"L", nullptr, fkLeft);
    M = AddBand(u"M");
    N = AddBand(u"N");
    // With sizing off, N's right border has no sizing edge, so a point 2 pixels inside it still
    // reports the plain band header code.
    N->Options()->SetSizing(false);
    l1 = AddColumn(u"l1", L, 90);
    l2 = AddColumn(u"l2", L, 90, 1);
    m1 = AddColumn(u"m1", M, 100);
    m2 = AddColumn(u"m2", M, 100);
    m3 = AddColumn(u"m3", M, 200, 1);
    n1 = AddColumn(u"n1", N, 100);
    n2 = AddColumn(u"n2", N, 100, 1);
    View->OptionsView()->SetFooter(true);
    View->OptionsView()->SetIndicator(true);
    // Quick customization is turned on so the indicator carries a band item beside the band
    // headers, which the indicator checks at the end of the next test rely on.
    View->OptionsCustomize()->SetBandsQuickCustomization(true);
    AddRecords(3);
    Relayout();
    // Scrolling by 40 slides M under the left-fixed L. Tests that need unscrolled geometry call
    // SetLeftPos(0) again before reading any bounds.
    SetLeftPos(40);
  }
  TvlGridBand *L{}, *M{}, *N{};
  TvlGridBandedColumn *l1{}, *l2{}, *m1{}, *m2{}, *m3{}, *n1{}, *n2{};
};

TEST_F(BandedHitTest, EveryPartOfATwoRowLayoutWithALeftFixedBandScrolled) {
  ASSERT_EQ(40, View->Controller()->LeftPos());
  const TRect LH = BandInfo(L)->HeaderViewInfo()->Bounds;
  const TRect MH = BandInfo(M)->HeaderViewInfo()->Bounds;
  const TRect NH = BandInfo(N)->HeaderViewInfo()->Bounds;
  const TRect L1 = ColumnHeader(l1)->RealBounds(), M1 = ColumnHeader(m1)->RealBounds();
  const TRect M3 = ColumnHeader(m3)->RealBounds(), N2 = ColumnHeader(n2)->RealBounds();
  const TRect CellM1 = Cell(0, m1)->Bounds, CellL2 = Cell(0, l2)->Bounds, CellN2 = Cell(1, n2)->Bounds;
  const TRect Footer = Info()->FooterViewInfo()->Bounds;
  // This precondition guards the "under L" cases: if M did not overlap L, those points would not
  // exercise the fixed band winning over a scrolled one.
  ASSERT_LT(MH.Left, LH.Right);  // M is scrolled under L
  const Integer CellCode = ClassOf<TvlGridRecordCellHitTest>()->HitTestCode();
  const Integer FooterCellCode = ClassOf<TvlGridFooterCellHitTest>()->HitTestCode();
  // A null Band or Column means that lookup is not checked for the place, and BandAt or ColumnAt
  // is skipped.
  struct Place {
    const char* Name;
    TPoint P;
    Integer Code;
    TvlGridBand* Band;
    TvlGridColumn* Column;
  } Places[] = {
      {"L's header", Middle(LH), 253, L, nullptr},
      {"L's sizing edge, inside", {LH.Right - 3, Middle(LH).Y}, 254, L, nullptr},
      {"L's sizing edge, over M", {LH.Right + 3, Middle(LH).Y}, 254, L, nullptr},
      {"M's header under L", {LH.Right - 10, Middle(LH).Y}, 253, L, nullptr},
      {"M's header", Middle(MH), 253, M, nullptr},
      {"M's sizing edge", {MH.Right - 2, Middle(MH).Y}, 254, M, nullptr},
      {"M's sizing edge over N", {MH.Right + 3, Middle(MH).Y}, 254, M, nullptr},
      {"past M's sizing edge", {MH.Right + 5, Middle(MH).Y}, 253, N, nullptr},
      {"N's right edge (no sizing)", {NH.Right - 2, Middle(NH).Y}, 253, N, nullptr},
      {"l1's header", Middle(L1), 202, nullptr, l1},
      {"l1's bottom edge", {Middle(L1).X, L1.Bottom - 2}, 251, nullptr, l1},
      {"l2's header, over l1's bottom edge", {Middle(L1).X, L1.Bottom + 3}, 251, nullptr, l1},
      {"l2's header", {Middle(L1).X, L1.Bottom + 6}, 202, nullptr, l2},
      {"m1's header", Middle(M1), 202, nullptr, m1},
      {"m1's right edge", {M1.Right - 2, Middle(M1).Y}, 203, nullptr, m1},
      {"m1's header under l1", {L1.Right - 5, Middle(M1).Y}, 202, nullptr, l1},
      {"m3's header", Middle(M3), 202, nullptr, m3},
      {"n2's header", Middle(N2), 202, nullptr, n2},
      {"m1's cell", Middle(CellM1), CellCode, nullptr, m1},
      {"l2's cell", Middle(CellL2), CellCode, nullptr, l2},
      {"a scrolled cell under l2", {CellL2.Right - 5, Middle(CellL2).Y}, CellCode, nullptr, l2},
      {"n2's cell", Middle(CellN2), CellCode, nullptr, n2},
      {"the footer under m1", {Middle(M1).X, Middle(Footer).Y}, FooterCellCode, nullptr, m1},
      {"the footer under l1, over a scrolled column", {L1.Right - 5, Middle(Footer).Y}, FooterCellCode, nullptr, l1},
  };
  // The edge cases bound the sizing zone. At 3 pixels past LH.Right or MH.Right the left band's
  // edge still wins, while 5 pixels past MH.Right already falls to N's header. So the zone reaches
  // at least 3 but fewer than 5 pixels beyond the border.
  for (const Place& Pl : Places) {
    SCOPED_TRACE(Pl.Name);
    TvlCustomGridHitTest* H = HitAt(Pl.P);
    ASSERT_TRUE(H);
    EXPECT_EQ(Pl.Code, H->HitTestCode());
    // Every hit, including one over a fixed band, must be claimed by this view's controller.
    EXPECT_TRUE(View->Controller()->HitTestBelongsToView(H));
    if (Pl.Band) EXPECT_EQ(Pl.Band, BandAt(Pl.P));
    if (Pl.Column) EXPECT_EQ(Pl.Column, ColumnAt(Pl.P));
  }
  // The indicator: an item beside the band headers, one beside the column headers.
  const Integer X = Info()->IndicatorViewInfo()->Bounds.Left + 2;
  // At the same X, the indicator's band item and its column-header item answer with different
  // codes.
  EXPECT_EQ(255, CodeAt(TPoint{X, Middle(LH).Y}));
  EXPECT_EQ(212, CodeAt(TPoint{X, Middle(L1).Y}));
}

// The indicator option is off here, yet the indicator stays visible because quick customization
// needs its band item. That item is exactly as tall as the band headers area.
TEST_F(BandedHitTest, TheIndicatorShowsForTheBandsQuickCustomizationOnly) {
  View->OptionsView()->SetIndicator(false);
  Relayout();
  EXPECT_TRUE(Info()->IndicatorViewInfo()->Visible());
  ASSERT_GE(Info()->IndicatorViewInfo()->Count(), 2);
  auto* BandItem = Info()->IndicatorViewInfo()->Items(0);
  EXPECT_EQ(Bands()->BandHeadersAreaHeight(), BandItem->Bounds.Height());
  EXPECT_EQ(u"Click here to show/hide/move bands", BandItem->HintText());
  // Turning quick customization off as well, with the indicator option already off, leaves nothing
  // to show the indicator for.
  View->OptionsCustomize()->SetBandsQuickCustomization(false);
  Relayout();
  EXPECT_FALSE(Info()->IndicatorViewInfo()->Visible());
}

TEST_F(BandedHitTest, ColumnDropZones) {
  // A one-row band beside two-row ones: room below its row.
  TvlGridBand* B = AddBand(u"B");
  // B is added last, then moved to index 1, so the order becomes L, B, M, N, and the one-row B
  // sits beside two-row bands.
  B->SetIndex(1);
  TvlGridBandedColumn* b1 = AddColumn(u"b1", B, 60);
  Relayout();
  // Unscrolled, so the header rects read below match the points passed to GetZone.
  SetLeftPos(0);
  const TRect M1 = ColumnHeader(m1)->RealBounds(), M3 = ColumnHeader(m3)->RealBounds();
  const TRect B1 = ColumnHeader(b1)->RealBounds();
  // This precondition keeps the point below b1 inside the client area, so GetZone sees the header
  // and not empty space.
  ASSERT_LT(B1.Right, Info()->ClientBounds().Right);
  struct {
    const char* Name;
    TPoint P;
    Integer ItemIndex;
    TvlGridBand* Band;
    Integer ColIndex, RowIndex;
  } Cases[] = {
      {"m1's left half", {M1.Left + 5, Middle(M1).Y}, m1->VisibleIndex(), M, 0, 0},
      {"m1's right half", {M1.Right - 10, Middle(M1).Y}, m1->VisibleIndex(), M, 1, 0},
      {"m3's right half", {M3.Right - 10, Middle(M3).Y}, m3->VisibleIndex(), M, 1, 1},
      {"below b1's row", {Middle(B1).X, B1.Bottom + 4}, -1, B, 0, 1},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    // GetZone returns a new zone the caller must free, and the unique_ptr frees it on every exit,
    // including a failed ASSERT. A null result is never passed to Free.
    std::unique_ptr<TvlGridItemContainerZone, void (*)(TvlGridItemContainerZone*)> Zone(
        Header()->GetZone(C.P), [](TvlGridItemContainerZone* Z) { Free(Z); });
    auto* Z = dynamic_cast<TvlGridBandedColumnContainerZone*>(Zone.get());
    ASSERT_TRUE(Z) << "code " << CodeAt(C.P);
    // Over a column, the zone names that column's visible index, and ColIndex says before (0) or
    // after (1) it. Below b1's row there is no column, so ItemIndex is -1, the zone is an
    // insertion, and it targets B's second row.
    EXPECT_EQ(C.ItemIndex, Z->ItemIndex);
    EXPECT_EQ(C.ItemIndex == -1, Z->IsInsertion());
    EXPECT_EQ(C.Band, Z->Band);
    EXPECT_EQ(C.ColIndex, Z->ColIndex);
    EXPECT_EQ(C.RowIndex, Z->RowIndex);
  }
  // A band header is no place for a column; zones compare by all their fields.
  EXPECT_EQ(nullptr, Header()->GetZone(Middle(BandInfo(M)->HeaderViewInfo()->Bounds)));
  // Two points inside m1's left half yield equal zones, while the right half yields a different
  // ColIndex and so an unequal zone.
  TvlGridItemContainerZone* A = Header()->GetZone(TPoint{M1.Left + 5, Middle(M1).Y});
  TvlGridItemContainerZone* Same = Header()->GetZone(TPoint{M1.Left + 8, Middle(M1).Y});
  TvlGridItemContainerZone* Other = Header()->GetZone(TPoint{M1.Right - 10, Middle(M1).Y});
  EXPECT_TRUE(A->IsEqual(Same));
  EXPECT_FALSE(A->IsEqual(Other));
  EXPECT_FALSE(A->IsEqual(nullptr));
  Free(A);
  Free(Same);
  Free(Other);
}

TEST_F(BandedHitTest, BandInsertPositions) {
  SetLeftPos(0);
  const TRect MH = BandInfo(M)->HeaderViewInfo()->Bounds;
  struct {
    const char* Name;
    TPoint P;
    Boolean Nested;
    TvlGridBand* Band;
    TvlPosition Position;
  } Cases[] = {
      {"M's left part", {MH.Left + 3, Middle(MH).Y}, true, M, posLeft},
      {"M's right part", {MH.Right - 3, Middle(MH).Y}, true, M, posRight},
      {"above M's middle", {Middle(MH).X, MH.Top + 1}, true, M, posTop},
      {"below M's middle, flat", {Middle(MH).X, MH.Bottom - 1}, false, M, posRight},
      {"20 pixels below a bottom band", {Middle(MH).X, MH.Bottom + 15}, true, M, posBottom},
      {"far below", {Middle(MH).X, MH.Bottom + 60}, true, nullptr, posLeft},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Nesting changes the answer for the same point. With nesting on, the upper part of M gives
    // posTop; with it off, the lower part falls back to posRight.
    View->OptionsCustomize()->SetNestedBands(C.Nested);
    // Both outputs start at values no answer uses, so each case proves that InsertPositionAtPos
    // wrote them, including the nullptr band and posLeft far below the headers.
    TvlGridBand* Band = reinterpret_cast<TvlGridBand*>(1);
    TvlPosition Position = posNone;
    Bands()->InsertPositionAtPos(C.P, Band, Position);
    EXPECT_EQ(C.Band, Band);
    EXPECT_EQ(C.Position, Position);
  }
}

// --- A banded view of one band and one row against the table view ------------------------------

struct SameAsTableCase {
  const char* Name;
  TvlGridLines Lines;
  Boolean Footer, Indicator, AutoWidth;
  Integer LeftPos;
};

// The plain table view runs in a second grid beside the banded fixture grid, and the two layouts
// must match field for field.
class BandedSameAsTableTest : public BandedLayoutTest, public testing::WithParamInterface<SameAsTableCase> {
 protected:
  void SetUp() override {
    BandedLayoutTest::SetUp();
    TableGrid = Add<TvlGrid>(0, 0, 400, 300);
    // Both grid looks are pinned to the non-native standard kind, so the table's metrics do not
    // follow the system theme.
    TableGrid->LookAndFeel()->SetNativeStyle(false);
    TableGrid->LookAndFeel()->SetKind(lfStandard);
    Table = static_cast<TvlGridTableView*>(TableGrid->CreateView(ClassOf<TvlGridTableView>()));
    TableGrid->Levels()->Add()->SetGridView(Table);
    // The banded grid stays hidden until both views are configured at 809, so it is laid out once
    // with the final options.
    Grid->SetVisible(false);
  }
  TvlGrid* TableGrid{};
  TvlGridTableView* Table{};
};

TEST_P(BandedSameAsTableTest, SameCellsSameHits) {
  const SameAsTableCase& Case = GetParam();
  TvlGridBand* Band = AddBand(u"Band");
  const Integer Widths[] = {120, 90, 150, 110};
  // Each width adds one banded column and one table column, both with the same caption, integer
  // value type and width, so column indices correspond one to one.
  for (Integer W : Widths) {
    AddColumn(u"c" + IntToStr(W), Band, W);
    TvlGridColumn* C = Table->CreateColumn();
    C->SetCaption(u"c" + IntToStr(W));
    C->DataBinding()->SetValueTypeClass(ClassOf<TvlIntegerValueType>());
    C->SetWidth(W);
  }
  // Both views get 20 rows holding the same values, R * 7 + C, so cell contents cannot make the
  // row heights differ.
  for (Integer R = 0; R < 20; ++R)
    for (TvlCustomGridView* V : {static_cast<TvlCustomGridView*>(View), static_cast<TvlCustomGridView*>(Table)}) {
      auto* T = static_cast<TvlGridTableView*>(V);
      const Integer I = T->DataController()->AppendRecord();
      for (Integer C = 0; C < T->ColumnCount(); ++C) T->DataController()->SetValue(I, C, R * 7 + C);
    }
  // Band headers and vertical column sizing are banded-only extras; with them off, the banded
  // header should have the table's height.
  View->OptionsView()->SetBandHeaders(false);
  View->OptionsCustomize()->SetColumnVertSizing(false);
  for (TvlGridTableView* T : {static_cast<TvlGridTableView*>(View), Table}) {
    T->OptionsView()->SetGridLines(Case.Lines);
    T->OptionsView()->SetFooter(Case.Footer);
    T->OptionsView()->SetIndicator(Case.Indicator);
    T->OptionsView()->SetColumnAutoWidth(Case.AutoWidth);
  }
  Grid->SetVisible(true);
  Relayout();
  SetLeftPos(Case.LeftPos);
  // Each view is scrolled by its own controller. The table's view info is then recalculated so its
  // bounds are current before comparing.
  Table->Controller()->SetLeftPos(Case.LeftPos);
  Pump();
  Table->ViewInfo()->Recalculate();
  // Asserted first because clamping could leave different left positions, which would make every
  // later rect comparison meaningless.
  ASSERT_EQ(Table->Controller()->LeftPos(), View->Controller()->LeftPos());
  TvlGridTableViewInfo* TI = Table->ViewInfo();
  ASSERT_EQ(TI->Bounds(), Info()->Bounds());
  EXPECT_EQ(TI->DataWidth(), Info()->DataWidth());
  EXPECT_EQ(RectText(TI->HeaderViewInfo()->Bounds), RectText(Header()->Bounds));
  EXPECT_EQ(RectText(TI->ClientBounds()), RectText(Info()->ClientBounds()));
  for (Integer C = 0; C < Table->VisibleColumnCount(); ++C) {
    SCOPED_TRACE(C);
    EXPECT_EQ(RectText(TI->HeaderViewInfo()->Items(C)->RealBounds()), RectText(Header()->Items(C)->RealBounds()));
    EXPECT_EQ(TI->HeaderViewInfo()->Items(C)->Visible(), Header()->Items(C)->Visible());
  }
  ASSERT_EQ(TI->RecordsViewInfo()->Count(), Info()->RecordsViewInfo()->Count());
  for (Integer R = 0; R < TI->RecordsViewInfo()->VisibleCount(); ++R) {
    auto* TR = static_cast<TvlGridDataRowViewInfo*>(TI->RecordsViewInfo()->Items(R));
    EXPECT_EQ(RectText(TR->Bounds), RectText(DataRow(R)->Bounds));
    // Cells are compared only under visible headers, since a scrolled-out column has no meaningful
    // cell bounds.
    for (Integer C = 0; C < Table->VisibleColumnCount(); ++C)
      if (TI->HeaderViewInfo()->Items(C)->Visible())
        EXPECT_EQ(RectText(TR->CellViewInfos(C)->Bounds), RectText(DataRow(R)->CellViewInfos(C)->Bounds))
            << "row " << R << " column " << C;
  }
  if (Case.Footer)
    EXPECT_EQ(RectText(TI->FooterViewInfo()->Bounds), RectText(Info()->FooterViewInfo()->Bounds));
  // The same code and column at every point of a lattice over the view.
  const TRect All = Info()->Bounds();
  // The lattice samples every 5 pixels across and every 3 down. ASSERT stops at the first mismatch
  // rather than flooding the output.
  for (Integer Y = All.Top; Y < All.Bottom; Y += 3)
    for (Integer X = All.Left; X < All.Right; X += 5) {
      TvlCustomGridHitTest* T = TI->GetHitTest(TPoint{X, Y});
      // A point that hits nothing counts as -1 in both views.
      const Integer TableCode = T ? T->HitTestCode() : -1;
      TvlGridColumn* TableColumn = nullptr;
      if (auto* H = dynamic_cast<TvlCustomGridColumnHitTest*>(T)) TableColumn = H->Column();
      const Integer TableColumnIndex = TableColumn ? TableColumn->Index() : -1;
      TvlGridColumn* BandedColumn = ColumnAt(TPoint{X, Y});
      const Integer BandedCode = CodeAt(TPoint{X, Y});
      ASSERT_EQ(TableCode, BandedCode) << "at " << X << "," << Y;
      // The banded column is checked only where the table names a column, and it must then have
      // the same collection index.
      if (TableColumnIndex >= 0) {
        ASSERT_TRUE(BandedColumn) << "at " << X << "," << Y;
        ASSERT_EQ(TableColumnIndex, BandedColumn->Index()) << "at " << X << "," << Y;
      }
    }
}

// The cases vary grid lines, footer, indicator, auto width and the scroll offset (70 and 30
// pixels) independently.
const SameAsTableCase SameAsTableCases[] = {
    {"Plain", glBoth, false, false, false, 0},
    {"FooterAndIndicator", glBoth, true, true, false, 0},
    {"Scrolled", glVertical, true, false, false, 70},
    {"NoGridLines", glNone, false, true, false, 30},
    {"AutoWidth", glHorizontal, true, true, true, 0},
};
// The case Name becomes the parameterized test's name suffix.
INSTANTIATE_TEST_SUITE_P(Layouts, BandedSameAsTableTest, testing::ValuesIn(SameAsTableCases),
                         [](const testing::TestParamInfo<SameAsTableCase>& I) { return std::string(I.param.Name); });

// --- Widths frozen around a forced width, best fit of a band header ---------------------------------

TEST_F(BandedLayoutTest, ForcingABandsWidthTakesFromItsNeighboursOnly) {
  View->OptionsView()->SetColumnAutoWidth(true);
  TvlGridBand* A = AddBand(u"A");
  TvlGridBand* B = AddBand(u"B");
  TvlGridBand* C = AddBand(u"C");
  AddColumn(u"a1", A, 100);
  AddColumn(u"b1", B, 100);
  AddColumn(u"c1", C, 100);
  Relayout();
  // With auto width, the three 100-pixel bands stretch to fill the client width read here.
  const Integer Client = Info()->ClientWidth();
  const Integer BWidth = BandInfo(B)->Bounds.Width();
  B->ForceWidth(BWidth + 30);
  Relayout();
  // The laid-out widths were frozen into the bands around the new one,
  // and the bands still fill the client.
  EXPECT_EQ(BWidth + 30, B->Width());
  // Forcing B freezes A's and C's laid-out widths into their Width properties, so only they give
  // up the 30 pixels B gains.
  EXPECT_EQ(BandInfo(A)->ContentWidth(), A->Width());
  EXPECT_EQ(BandInfo(C)->ContentWidth(), C->Width());
  // The three band widths still add up to the client width after the force.
  EXPECT_EQ(Client, BandInfo(A)->Bounds.Width() + BandInfo(B)->Bounds.Width() + BandInfo(C)->Bounds.Width());
  EXPECT_GT(BandInfo(B)->Bounds.Width(), BWidth);
}

TEST_F(BandedLayoutTest, AColumnsForcedWidthInABandWithAWidthStaysInsideTheBand) {
  TvlGridBand* A = AddBand(u"A");
  TvlGridBandedColumn* a1 = AddColumn(u"a1", A, 100);
  TvlGridBandedColumn* a2 = AddColumn(u"a2", A, 100);
  A->SetWidth(200);
  Relayout();
  a1->ForceWidth(150);
  Relayout();
  EXPECT_EQ(200, BandInfo(A)->Bounds.Width());
  EXPECT_EQ(150, ColumnHeader(a1)->Width());
  // Inside a 200-pixel band, forcing a1 to 150 leaves a2 the remainder: 200 - 150 = 50. Both the
  // header and the column's stored width show it.
  EXPECT_EQ(50, ColumnHeader(a2)->Width());
  EXPECT_EQ(50, a2->Width());
}

TEST_F(BandedLayoutTest, ABandsBestFitMakesRoomForItsCaption) {
  TvlGridBand* A = AddBand(u"A band with a caption far wider than its one column");
  TvlGridBandedColumn* a1 = AddColumn(u"a1", A, 30);
  AddRecords(1);
  Relayout();
  const Integer Caption = BandInfo(A)->HeaderViewInfo()->GetBestFitWidth();
  A->ApplyBestFit(true, false);
  Relayout();
  // The caption's best-fit width becomes the band's width and its content width, and the single
  // column is widened to match.
  EXPECT_EQ(Caption, A->Width());
  EXPECT_EQ(Caption, BandInfo(A)->ContentWidth());
  EXPECT_EQ(Caption, ColumnHeader(a1)->Width());
  // Without band headers the caption takes no room.
  View->OptionsView()->SetBandHeaders(false);
  A->ApplyBestFit(true, false);
  Relayout();
  // Without band headers, the best fit sets the band's Width to 0, and the content falls back to
  // narrower than the caption.
  EXPECT_EQ(0, A->Width());
  EXPECT_GT(Caption, BandInfo(A)->ContentWidth());
}

TEST_F(BandedLayoutTest, AFixedBandsColumnIsOutsideTheScrollableArea) {
  TvlGridBand* L = AddBand(u"L", nullptr, fkLeft);
  TvlGridBand* M = AddBand(u"M");
  TvlGridBandedColumn* l1 = AddColumn(u"l1", L, 100);
  TvlGridBandedColumn* m1 = AddColumn(u"m1", M, 100);
  EXPECT_FALSE(l1->IsInScrollableArea());
  EXPECT_TRUE(m1->IsInScrollableArea());
  // Moving l1 into M puts it in the scrollable area at once, with no relayout in between.
  l1->Position()->SetBandIndex(M->Index());
  EXPECT_TRUE(l1->IsInScrollableArea());
}

}  // namespace
