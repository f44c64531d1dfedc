// The table view's layout used as a user and a failing world use it: huge and
// zero sizes from options or a stored layout, columns taken away by handlers
// that run while the view is laid out or painted.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lib/data/vlDataController.h"
#include "lib/grid/table/vlGridDBTableView.h"
#include "lib/grid/table/vlGridTableHeaderViewInfo.h"
#include "lib/grid/table/vlGridTableViewHitTests.h"
#include "lib/foundation/vlGeometry.h"
#include "lib/lookandfeel/vlControlServices.h"
#include "platform/db/ADODB.h"
#include "platform/db/LogDatabase.h"
#include "platform/classes/WeakRef.h"
#include "platform/rtl/Conversions.h"
#include "platform/vcl/Forms.h"
#include "tests/lib/grid/table/RowsLayoutFixture.h"
#include "tests/support/TestSupport.h"

namespace {

using rowslayouttest::RowsLayoutFixture;

class TableLayoutUseTest : public RowsLayoutFixture {
 protected:
  // Paints the grid and asks for the hit test at a grid of points across it.
  void PaintAndProbe() {
    View->Site()->Invalidate();
    Pump();
    for (Integer Y = -5; Y < Grid->Height() + 5; Y += 7)
      for (Integer X = -5; X < Grid->Width() + 5; X += 9) Info()->GetHitTest(TPoint{X, Y});
  }
};

// Sizes no screen can show, reached through the options or a stored layout:
// the view lays out, paints and answers hit tests without overflowing.
TEST_F(TableLayoutUseTest, HugeAndZeroSizesLayOutPaintAndHitTest) {
  AddLoads();
  const struct {
    const char* Case;
    std::function<void(TvlGridTableView*, TvlGrid*)> Apply;
  } Cases[] = {
      {"indicator as wide as can be", [](TvlGridTableView* V, TvlGrid*) {
         V->OptionsView()->SetIndicator(true);
         V->OptionsView()->SetIndicatorWidth(MaxInt);
       }},
      {"header as high as can be", [](TvlGridTableView* V, TvlGrid*) { V->OptionsView()->SetHeaderHeight(MaxInt); }},
      {"row separator as wide as can be",
       [](TvlGridTableView* V, TvlGrid*) { V->OptionsView()->SetRowSeparatorWidth(MaxInt); }},
      {"rows as high as can be", [](TvlGridTableView* V, TvlGrid*) { V->OptionsView()->SetDataRowHeight(MaxInt); }},
      {"group rows as high as can be", [](TvlGridTableView* V, TvlGrid*) {
         V->OptionsView()->SetGroupRowHeight(MaxInt);
         V->Columns(1)->SetGroupIndex(0);
       }},
      {"columns as wide as can be", [](TvlGridTableView* V, TvlGrid*) {
         for (Integer I = 0; I < V->ColumnCount(); ++I) V->Columns(I)->SetWidth(MaxInt);
       }},
      {"columns as wide as can be, auto width", [](TvlGridTableView* V, TvlGrid*) {
         for (Integer I = 0; I < V->ColumnCount(); ++I) V->Columns(I)->SetWidth(MaxInt);
         V->OptionsView()->SetColumnAutoWidth(true);
       }},
      {"minimum widths as wide as can be, auto width", [](TvlGridTableView* V, TvlGrid*) {
         for (Integer I = 0; I < V->ColumnCount(); ++I) V->Columns(I)->SetMinWidth(MaxInt);
         V->OptionsView()->SetColumnAutoWidth(true);
       }},
      {"every part shown in a grid of no size", [](TvlGridTableView* V, TvlGrid* G) {
         V->OptionsView()->SetIndicator(true);
         V->OptionsView()->SetFooter(true);
         V->OptionsView()->SetGroupByBox(true);
         V->Columns(0)->SetGroupIndex(0);
         G->SetBounds(0, 0, 0, 0);
       }},
      {"a grid one pixel square, auto width", [](TvlGridTableView* V, TvlGrid* G) {
         V->OptionsView()->SetColumnAutoWidth(true);
         G->SetBounds(0, 0, 1, 1);
       }},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Case);
    C.Apply(View, Grid);
    Pump();
    Relayout();
    PaintAndProbe();
    // Back to the fixture's view for the next case.
    View->OptionsView()->SetIndicator(false);
    View->OptionsView()->SetIndicatorWidth(12);
    View->OptionsView()->SetHeaderHeight(0);
    View->OptionsView()->SetRowSeparatorWidth(0);
    View->OptionsView()->SetDataRowHeight(0);
    View->OptionsView()->SetGroupRowHeight(0);
    View->OptionsView()->SetColumnAutoWidth(false);
    View->OptionsView()->SetFooter(false);
    View->OptionsView()->SetGroupByBox(false);
    for (Integer I = 0; I < View->ColumnCount(); ++I) {
      View->Columns(I)->SetGroupIndex(-1);
      View->Columns(I)->SetMinWidth(20);
      View->Columns(I)->SetWidth(80);
    }
    Grid->SetBounds(0, 0, 380, 260);
    Pump();
  }
}

// Handlers that take a column away while the view paints its headers, its
// footer or its indicator, or while it lays out its footer: the paint or
// the layout ends over the view as it was (the column is destroyed when it
// ends), then the view is laid out and painted without the column.
TEST_F(TableLayoutUseTest, AColumnFreedByAHandlerDuringPaintingOrLayout) {
  AddLoads();
  View->OptionsView()->SetFooter(true);
  View->OptionsView()->SetIndicator(true);
  TvlDataSummaryItem* Sum = DC()->Summary()->FooterSummaryItems()->Add(Kredi, spFooter, skSum);
  DC()->Summary()->FooterSummaryItems()->Add(Sehir, spFooter, skCount);
  struct TTaker {
    TvlGridColumn* Victim{};
    Integer Calls{};
    void Take() {
      ++Calls;
      if (Victim) {
        TvlGridColumn* C = Victim;
        Victim = nullptr;
        Free(C);
      }
    }
    void Header(TvlGridTableView*, TvlCanvas*, TvlCustomGridCellViewInfo*, Boolean&) { Take(); }
    void Indicator(TvlGridTableView*, TvlCanvas*, TvlCustomGridIndicatorItemViewInfo*, Boolean&) { Take(); }
    void Text(TvlDataSummaryItem*, const Variant&, Boolean, String&) { Take(); }
  } Taker;
  const struct {
    const char* Case;
    std::function<void()> Hook;
  } Cases[] = {
      {"column header custom draw",
       [&] { View->SetOnCustomDrawColumnHeader(TvlGridColumnCustomDrawHeaderEvent(&Taker, &TTaker::Header)); }},
      {"footer cell custom draw",
       [&] { View->SetOnCustomDrawFooterCell(TvlGridColumnCustomDrawHeaderEvent(&Taker, &TTaker::Header)); }},
      {"indicator cell custom draw", [&] {
         View->SetOnCustomDrawIndicatorCell(TvlGridIndicatorCellCustomDrawEvent(&Taker, &TTaker::Indicator));
       }},
      // The footer's texts are asked for as the footer is laid out, here
      // from code with nothing holding the grid.
      {"footer summary text as the view is laid out", [&] {
         Sum->SetOnGetText(TvlDataSummaryItemGetTextEvent(&Taker, &TTaker::Text));
         Grid->SizeChanged();
       }},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Case);
    TvlGridColumn* Extra = AddColumn(u"Ek", ClassOf<TvlIntegerValueType>(), 60);
    Pump();
    TWeakRef<TvlGridColumn> Held(Extra);
    Taker.Victim = Extra;
    Taker.Calls = 0;
    C.Hook();
    PaintAndProbe();
    EXPECT_GT(Taker.Calls, 0);
    EXPECT_EQ(nullptr, Taker.Victim);
    EXPECT_FALSE(Held);
    EXPECT_EQ(3, View->ColumnCount());
    View->SetOnCustomDrawColumnHeader(TvlGridColumnCustomDrawHeaderEvent());
    View->SetOnCustomDrawFooterCell(TvlGridColumnCustomDrawHeaderEvent());
    View->SetOnCustomDrawIndicatorCell(TvlGridIndicatorCellCustomDrawEvent());
    Sum->SetOnGetText(TvlDataSummaryItemGetTextEvent());
    // The view was laid out again for the three columns left, before any
    // code asks.
    EXPECT_EQ(3, Info()->HeaderViewInfo()->Count());
    PaintAndProbe();
    EXPECT_EQ(3, Info()->HeaderViewInfo()->Count());
  }
}

}  // namespace

namespace {

// The mouse over a row's indicator item: with MultiSelect the window shows
// the grid's select-row cursor (registered at start-up), else the default;
// over the row's bottom edge the vertical sizing cursor.
TEST_F(TableLayoutUseTest, TheSelectRowCursorOverTheIndicatorWithMultiSelect) {
  ASSERT_NE(nullptr, Screen->Cursors(crvlGridSelectRow));
  EXPECT_NE(Screen->Cursors(crDefault), Screen->Cursors(crvlGridSelectRow));
  AddLoads();
  View->OptionsView()->SetIndicator(true);
  View->OptionsView()->SetIndicatorWidth(24);
  View->OptionsCustomize()->SetDataRowSizing(true);
  TvlGridSite* S = View->Site();
  const struct {
    const char* Case;
    Boolean MultiSelect;
    Integer DY;  // from the row's top
    TCursor Expected;
  } Cases[] = {
      {"middle of the item, multiselect", true, 5, crvlGridSelectRow},
      {"middle of the item", false, 5, crDefault},
      {"the row's bottom edge", true, -1, crvlVertSize},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Case);
    View->OptionsSelection()->SetMultiSelect(C.MultiSelect);
    Relayout();
    Pump();
    const TRect Item = Indicator()->GetRowItemBounds(Rows()->Rows(1)->GridRecord());
    ASSERT_FALSE(vlIsRectEmpty(Item));
    const Integer Y = C.DY >= 0 ? Item.Top + C.DY : Item.Bottom + C.DY;
    auto* H = Info()->GetHitTest(TPoint{Item.Left + 5, Y});
    EXPECT_EQ(C.Expected, H->Cursor());
    const TPoint P = S->ClientToScreen(TPoint{Item.Left + 5, Y});
    Display.MouseMove(P.X + 1, P.Y);
    Pump();
    Display.MouseMove(P.X, P.Y);
    Pump();
    EXPECT_EQ(Screen->Cursors(C.Expected), Display.Cursor());
  }
}

}  // namespace

namespace {

// The log of card loads in a real SQLite database shown by the data-set bound
// view on the headless screen, driven by the mouse and the keys.
class LogIndicatorTest : public controltest::ControlFixture {
 protected:
  void SetUp() override {
    ControlFixture::SetUp();
    File = UTF8ToUTF16(testing_support::MakeTempDir("grid_table_indicator") + "/log.mdb");
    CreateLogDatabase(File);
    Conn = New<TADOConnection>(static_cast<TComponent*>(Form));
    Conn->SetLoginPrompt(false);
    Conn->SetConnectionString(LogConnectionString(File));
    Conn->Open();
    for (Integer I = 0; I < 4; ++I)
      Conn->Execute(Format(u"INSERT INTO log (Kontor, SeriNo, T1) VALUES (%d, '%d', %d.5)", {100 + I, 5000 + I, I}));
    Set = New<TADODataSet>(static_cast<TComponent*>(Form));
    Set->SetConnection(Conn);
    Set->SetCursorType(ctStatic);
    Set->SetCommandText(u"select \"Index\", Kontor, SeriNo, T1 from log order by \"Index\"");
    Source = New<TDataSource>(static_cast<TComponent*>(Form));
    Source->SetDataSet(Set);
    Grid = Add<TvlGrid>(0, 0, 380, 200);
    View = static_cast<TvlGridDBTableView*>(Grid->CreateView(ClassOf<TvlGridDBTableView>()));
    Grid->Levels()->Add()->SetGridView(View);
    View->OptionsView()->SetIndicator(true);
    View->OptionsView()->SetIndicatorWidth(24);
    View->DataController()->SetKeyFieldNames(u"Index");
    View->DataController()->SetDataSource(Source);
    Set->Open();
    static_cast<IvlGridOwnerLink*>(View->DataController())->CreateAllItems(false);
    Grid->SetFocusedView(View);
    Pump();
  }
  void TearDown() override {
    FreeAndNil(Form);
    ControlFixture::TearDown();
  }
  TvlGridTableViewInfo* Info() const { return View->ViewInfo(); }
  // The focused row's indicator item.
  TvlGridIndicatorRowItemViewInfo* FocusedItem() {
    TvlCustomGridRecord* R = View->Controller()->FocusedRecord();
    auto* Row = R ? dynamic_cast<TvlCustomGridRowViewInfo*>(Info()->RecordsViewInfo()->GetRealItem(R)) : nullptr;
    return Row ? static_cast<TvlGridIndicatorRowItemViewInfo*>(Row->IndicatorItem()) : nullptr;
  }
  // The focused row's indicator item as painted on the screen.
  std::vector<uint32_t> FocusedItemPixels() {
    View->Site()->Invalidate();
    Pump();
    Display.Compose();
    const TRect R = FocusedItem()->Bounds;
    const TPoint O = View->Site()->ClientToScreen(TPoint{R.Left, R.Top});
    std::vector<uint32_t> Result;
    for (Integer Y = 0; Y < R.Height(); ++Y)
      for (Integer X = 0; X < R.Width(); ++X)
        Result.push_back(Display.Pixels()[size_t(O.Y + Y) * Display.Width() + size_t(O.X + X)]);
    return Result;
  }
  void Key(win::UINT AKey) {
    Display.KeyDown(AKey);
    Display.KeyUp(AKey);
    Pump();
  }

  String File;
  TADOConnection* Conn{};
  TADODataSet* Set{};
  TDataSource* Source{};
  TvlGrid* Grid{};
  TvlGridDBTableView* View{};
};

// Typing into a cell of a stored load edits it: the focused row's indicator
// shows the edit mark (ikEdit) and paints it; Escape gives the arrow back and
// the database keeps its value; Insert starts a new load (ikInsert).
TEST_F(LogIndicatorTest, TheIndicatorMarksEditingAndInsertingAsTheUserTypes) {
  TvlGridDBColumn* Kontor = View->GetColumnByFieldName(u"Kontor");
  ASSERT_TRUE(Kontor);
  TRect Cell{};
  ASSERT_TRUE(Info()->GetColumnHeaderBounds(Kontor, Cell));
  const TRect Row1 = Info()->RecordsViewInfo()->Items(1)->Bounds;
  const TPoint P = View->Site()->ClientToScreen(TPoint{Cell.Left + 5, (Row1.Top + Row1.Bottom) / 2});
  Display.Click(P.X, P.Y);
  Pump();
  ASSERT_EQ(1, View->DataController()->FocusedRowIndex());
  ASSERT_TRUE(FocusedItem());
  EXPECT_EQ(ikArrow, FocusedItem()->IndicatorKind());
  const std::vector<uint32_t> Arrow = FocusedItemPixels();

  Display.TypeText(u"7");
  Pump();
  ASSERT_NE(0, View->DataController()->EditState() & dceEdit);
  ASSERT_TRUE(FocusedItem());
  EXPECT_EQ(ikEdit, FocusedItem()->IndicatorKind());
  EXPECT_NE(Arrow, FocusedItemPixels()) << "the edit mark is painted, not the arrow";

  Key(win::VK_ESCAPE);
  Key(win::VK_ESCAPE);
  EXPECT_EQ(0, View->DataController()->EditState() & (dceEdit | dceInsert));
  ASSERT_TRUE(FocusedItem());
  EXPECT_EQ(ikArrow, FocusedItem()->IndicatorKind());
  EXPECT_EQ(Arrow, FocusedItemPixels());
  EXPECT_EQ(u"101", Set->FieldByName(u"Kontor")->AsString());

  Key(win::VK_INSERT);
  ASSERT_NE(0, View->DataController()->EditState() & dceInsert);
  ASSERT_TRUE(FocusedItem());
  EXPECT_EQ(ikInsert, FocusedItem()->IndicatorKind());
  Key(win::VK_ESCAPE);
  Key(win::VK_ESCAPE);
}

}  // namespace

namespace {

// A row taller than the view: one row partly visible. Scrolling it down by
// rows scrolls from the top of the rows, whatever rows were made beyond it
// (a row asked for by the controller is made, never laid out).
TEST_F(TableLayoutUseTest, ScrollingByRowsWithOneRowPartlyVisible) {
  AddLoads();
  View->OptionsView()->SetDataRowHeight(1000);
  Relayout();
  ASSERT_EQ(1, Rows()->PartVisibleCount());
  ASSERT_TRUE(Rows()->Items(1));  // made, not laid out
  const TRect Area = Info()->ScrollableAreaBoundsVert();
  TRect Update{};
  const TRect R = Info()->GetOffsetBounds(40, Update);
  EXPECT_EQ(Area.Top, R.Top) << "no second row is visible to start from";
  EXPECT_EQ(Area.Bottom - 40, R.Bottom);
  EXPECT_EQ(40 + Area.Top, Update.Bottom);
}

}  // namespace

namespace {

// The rows sized by a drag of a row's edge in the indicator, then made
// automatic again by a double click on that edge.
TEST_F(TableLayoutUseTest, ARowEdgeDraggedThenDoubleClicked) {
  AddLoads();
  View->OptionsView()->SetIndicator(true);
  View->OptionsView()->SetIndicatorWidth(24);
  View->OptionsCustomize()->SetDataRowSizing(true);
  Relayout();
  Pump();
  const Integer Default = Rows()->Rows(0)->Height();
  TvlGridSite* S = View->Site();
  auto EdgeOfRow0 = [&] {
    const TRect Item = Indicator()->GetRowItemBounds(Rows()->Rows(0)->GridRecord());
    return S->ClientToScreen(TPoint{Item.Left + 8, Item.Bottom - 1});
  };
  TPoint P = EdgeOfRow0();
  Display.MouseMove(P.X, P.Y);
  Display.MouseDown(P.X, P.Y);
  Pump();
  for (Integer Step = 1; Step <= 3; ++Step) {
    Display.MouseMove(P.X, P.Y + 6 * Step);
    Pump();
  }
  Display.MouseUp(P.X, P.Y + 18);
  Pump();
  Wait(1000);
  EXPECT_EQ(Default + 18, View->OptionsView()->DataRowHeight());
  Relayout();
  Pump();
  EXPECT_EQ(Default + 18, Rows()->Rows(0)->Height());
  EXPECT_EQ(Default + 18, Rows()->Rows(1)->Height());

  P = EdgeOfRow0();
  Display.MouseMove(P.X, P.Y);
  Display.DoubleClick(P.X, P.Y);
  Pump();
  EXPECT_EQ(0, View->OptionsView()->DataRowHeight());
  Relayout();
  EXPECT_EQ(Default, Rows()->Rows(0)->Height());
}

}  // namespace

namespace {

// Scrolling by pixels shifts the laid-out view (the header, the footer with
// cells scrolling out and in, the rows' cells); the shifted view must be
// the one a full layout at that position gives.
TEST_F(TableLayoutUseTest, AViewScrolledByPixelsIsTheViewLaidOutThere) {
  AddLoads();
  for (TvlGridColumn* C : {SeriNo, Sehir, Kredi}) C->SetWidth(260);
  View->OptionsView()->SetFooter(true);
  View->OptionsView()->SetIndicator(true);
  DC()->Summary()->FooterSummaryItems()->Add(SeriNo, spFooter, skCount);
  DC()->Summary()->FooterSummaryItems()->Add(Kredi, spFooter, skSum);
  Relayout();
  Pump();
  struct TShot {
    std::vector<TRect> Headers, FooterCells, Cells;
    std::vector<Boolean> HeaderVisible, FooterCalculated;
  };
  auto Take = [&] {
    TShot S;
    for (Integer I = 0; I < Info()->HeaderViewInfo()->Count(); ++I) {
      S.Headers.push_back(Info()->HeaderViewInfo()->Items(I)->Bounds);
      S.HeaderVisible.push_back(Info()->HeaderViewInfo()->Items(I)->Visible());
    }
    for (Integer I = 0; I < Footer()->Count(); ++I) {
      const Boolean Shown = Footer()->IsItemVisible(I) && Footer()->Items(I)->Calculated() &&
                            !vlIsRectEmpty(Footer()->Items(I)->Bounds);
      S.FooterCalculated.push_back(Shown);
      S.FooterCells.push_back(Shown ? Footer()->Items(I)->Bounds : TRect{});
    }
    TvlGridDataRowViewInfo* Row = DataRow(0);
    for (Integer I = 0; Row && I < Row->CellViewInfoCount(); ++I)
      S.Cells.push_back(Row->IsCellVisible(I) ? Row->CellViewInfos(I)->Bounds : TRect{});
    return S;
  };
  for (const Integer Pos : {100, 300, 500, 220, 0}) {
    SCOPED_TRACE(Pos);
    const TvlGridHeaderViewInfo* Before = Info()->HeaderViewInfo();
    View->Controller()->SetLeftPos(Pos);
    const TShot Shifted = Take();
    ASSERT_EQ(Before, Info()->HeaderViewInfo()) << "shifted, not laid out anew";
    PaintAndProbe();
    Relayout();
    const TShot Fresh = Take();
    EXPECT_EQ(Fresh.Headers, Shifted.Headers);
    EXPECT_EQ(Fresh.HeaderVisible, Shifted.HeaderVisible);
    EXPECT_EQ(Fresh.FooterCalculated, Shifted.FooterCalculated);
    EXPECT_EQ(Fresh.FooterCells, Shifted.FooterCells);
    EXPECT_EQ(Fresh.Cells, Shifted.Cells);
  }
}

}  // namespace

namespace {

// Scrolling by rows shifts the rows that stay (with their group footers and
// indicator items) and lays out the rows that come in; the shifted view must
// be the one a full layout at that top row gives. The rows are offset
// directly: the controller's scroll bars lay the view out anew after an
// offset today, which would hide a fault of the offset.
TEST_F(TableLayoutUseTest, AViewScrolledByRowsIsTheViewLaidOutThere) {
  AddLoads();
  AddLoads();
  View->OptionsView()->SetIndicator(true);
  View->OptionsView()->SetGroupFooters(gfVisibleWhenExpanded);
  View->OptionsView()->SetRowSeparatorWidth(2);
  DC()->Summary()->DefaultGroupSummaryItems()->Add(Kredi, spFooter, skSum);
  SeriNo->SetGroupIndex(0);
  Relayout();
  View->ViewData()->Expand(true);
  Pump();
  Relayout();
  struct TShot {
    std::vector<TRect> Rows, Items, Footers;
  };
  auto Take = [&] {
    TShot S;
    for (Integer I = 0; I < Rows()->PartVisibleCount(); ++I) {
      TvlCustomGridRowViewInfo* R = Rows()->Rows(I);
      S.Rows.push_back(R->Bounds);
      S.Items.push_back(R->IndicatorItem() ? R->IndicatorItem()->Bounds : TRect{});
      if (R->FootersViewInfo())
        for (Integer F = 0; F < R->FootersViewInfo()->Count(); ++F)
          S.Footers.push_back(R->FootersViewInfo()->Items(F)->Bounds);
    }
    return S;
  };
  Integer Top = 0;
  for (const Integer Delta : {1, 2, 1, -3, 3, -1}) {
    SCOPED_TRACE(Delta);
    Top += Delta;
    TvlCustomGridRecordViewInfo* Stays = Rows()->Items(Delta > 0 ? Delta : 0);
    Info()->SetFirstRecordIndex(Top);
    Rows()->BeforeOffset();
    Rows()->Offset(Delta);
    Rows()->AfterOffset();
    ASSERT_EQ(Stays, Rows()->Items(Delta > 0 ? 0 : -Delta)) << "the row view info was kept";
    const TShot Shifted = Take();
    Info()->SetFirstRecordIndex(-1);
    View->Controller()->SetTopRecordIndex(Top);
    Relayout();
    ASSERT_EQ(Top, View->Controller()->TopRecordIndex());
    const TShot Fresh = Take();
    EXPECT_EQ(Fresh.Rows, Shifted.Rows);
    EXPECT_EQ(Fresh.Items, Shifted.Items);
    EXPECT_EQ(Fresh.Footers, Shifted.Footers);
    PaintAndProbe();
  }
}

}  // namespace

namespace {

// A footer summary's text handler that frees the grid while the footer is
// laid out: after a value changed, or from code that asks the grid to size
// itself anew with nothing holding it. The layout ends quietly and the grid
// goes when it has ended.
struct TSummaryFreesTheGridCase {
  const char* Case;
  void (*LayOut)(TvlGrid*, TvlCustomDataController*);
};

class SummaryTextFreesTheGrid : public TableLayoutUseTest,
                                public testing::WithParamInterface<TSummaryFreesTheGridCase> {};

TEST_P(SummaryTextFreesTheGrid, WhileTheFooterIsLaidOut) {
  struct TFreer {
    TvlGrid* Grid{};
    void GetText(TvlDataSummaryItem*, const Variant&, Boolean, String& AText) {
      AText = u"?";
      if (Grid) {
        TvlGrid* G = Grid;
        Grid = nullptr;
        Free(G);
      }
    }
  } Freer;
  AddLoads();
  View->OptionsView()->SetFooter(true);
  TvlDataSummaryItem* Sum = DC()->Summary()->FooterSummaryItems()->Add(Kredi, spFooter, skSum);
  Pump();
  TWeakRef<TControl> Held(Grid);
  Freer.Grid = Grid;
  Sum->SetOnGetText(TvlDataSummaryItemGetTextEvent(&Freer, &TFreer::GetText));
  GetParam().LayOut(Grid, DC());
  EXPECT_EQ(nullptr, Freer.Grid);
  EXPECT_FALSE(Held);
  Grid = nullptr;
  Pump();
}

// One handler frees a column, then the grid, while the footer is laid out:
// the column waits for the layout's end as the grid does, and goes first.
TEST_F(TableLayoutUseTest, ASummaryTextFreesAColumnThenTheGrid) {
  struct TFreer {
    TvlGrid* Grid{};
    TvlGridColumn* Column{};
    void GetText(TvlDataSummaryItem*, const Variant&, Boolean, String& AText) {
      AText = u"?";
      if (!Grid) return;
      TvlGrid* G = Grid;
      TvlGridColumn* C = Column;
      Grid = nullptr;
      Column = nullptr;
      Free(C);
      Free(G);
    }
  } Freer;
  AddLoads();
  View->OptionsView()->SetFooter(true);
  TvlDataSummaryItem* Sum = DC()->Summary()->FooterSummaryItems()->Add(Kredi, spFooter, skSum);
  TvlGridColumn* Extra = AddColumn(u"Ek", ClassOf<TvlIntegerValueType>(), 60);
  Pump();
  TWeakRef<TControl> HeldGrid(Grid);
  TWeakRef<TvlGridColumn> HeldColumn(Extra);
  Freer.Grid = Grid;
  Freer.Column = Extra;
  Sum->SetOnGetText(TvlDataSummaryItemGetTextEvent(&Freer, &TFreer::GetText));
  Grid->SizeChanged();
  EXPECT_EQ(nullptr, Freer.Grid);
  EXPECT_FALSE(HeldColumn);
  EXPECT_FALSE(HeldGrid);
  Grid = nullptr;
  Pump();
}

INSTANTIATE_TEST_SUITE_P(
    TableLayoutUseTest, SummaryTextFreesTheGrid,
    testing::Values(TSummaryFreesTheGridCase{"AValueChange",
                                             [](TvlGrid*, TvlCustomDataController* D) {
                                               D->SetValue(0, 2, 55);
                                               Application->ProcessMessages();
                                             }},
                    TSummaryFreesTheGridCase{"SizeChangedFromCode", [](TvlGrid* G, TvlCustomDataController*) {
                                               G->SizeChanged();
                                             }}),
    [](const testing::TestParamInfo<TSummaryFreesTheGridCase>& I) { return std::string(I.param.Case); });

}  // namespace

namespace {

// The log as the main window shows it (wrapped cells, several summaries in
// the footer, group footers when expanded, the indicator), grouped by the
// user dragging a header into the group-by box and browsed with the keys:
// after every key the focused row is laid out inside the rows and the view
// paints and answers hit tests.
TEST_F(LogIndicatorTest, TheLogGroupedByTheMouseAndBrowsedByTheKeys) {
  for (Integer I = 0; I < 12; ++I)
    Conn->Execute(Format(u"INSERT INTO log (Kontor, SeriNo, T1) VALUES (%d, '%d', %d.25)", {200 + I, 6000 + I % 3, I}));
  Set->Close();
  Set->Open();
  Pump();
  View->OptionsView()->SetCellAutoHeight(true);
  View->OptionsView()->SetFooter(true);
  View->OptionsView()->SetFooterAutoHeight(true);
  View->OptionsView()->SetFooterMultiSummaries(true);
  View->OptionsView()->SetGroupFooters(gfVisibleWhenExpanded);
  View->OptionsView()->SetGroupFooterMultiSummaries(true);
  View->OptionsView()->SetGroupByBox(true);
  TvlGridDBColumn* T1 = View->GetColumnByFieldName(u"T1");
  TvlGridDBColumn* Seri = View->GetColumnByFieldName(u"SeriNo");
  ASSERT_TRUE(T1 && Seri);
  TvlDataSummary* Summary = View->DataController()->Summary();
  Summary->FooterSummaryItems()->Add(T1, spFooter, skSum);
  Summary->FooterSummaryItems()->Add(T1, spFooter, skMax);
  Summary->DefaultGroupSummaryItems()->Add(T1, spFooter, skSum);
  Pump();

  TRect R{};
  ASSERT_TRUE(Info()->GetColumnHeaderBounds(Seri, R));
  const TPoint From = View->Site()->ClientToScreen(TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2});
  const TRect Box = Info()->GroupByBoxViewInfo()->Bounds;
  const TPoint To = View->Site()->ClientToScreen(TPoint{(Box.Left + Box.Right) / 2, (Box.Top + Box.Bottom) / 2});
  Display.MouseMove(From.X, From.Y);
  Display.MouseDown(From.X, From.Y);
  Pump();
  for (int Step = 1; Step <= 4; ++Step) {
    Display.MouseMove(From.X + (To.X - From.X) * Step / 4, From.Y + (To.Y - From.Y) * Step / 4);
    Pump();
  }
  Display.MouseUp(To.X, To.Y);
  Pump();
  Wait(1000);
  ASSERT_EQ(0, Seri->GroupIndex());
  View->ViewData()->Expand(true);
  Pump();

  // Ctrl with Home and End goes through the records; without it along the record.
  const struct {
    Boolean Ctrl;
    win::UINT Key;
  } Keys[] = {{true, win::VK_HOME}, {false, win::VK_NEXT}, {false, win::VK_DOWN}, {false, win::VK_DOWN},
              {false, win::VK_NEXT}, {false, win::VK_NEXT}, {true, win::VK_END},   {false, win::VK_PRIOR},
              {false, win::VK_UP},   {false, win::VK_PRIOR}, {true, win::VK_HOME}};
  Integer Step = 0;
  for (const auto& K : Keys) {
    SCOPED_TRACE(Step++);
    if (K.Ctrl) Display.KeyDown(win::VK_CONTROL);
    Key(K.Key);
    if (K.Ctrl) Display.KeyUp(win::VK_CONTROL);
    Pump();
    TvlCustomGridRecord* Focused = View->Controller()->FocusedRecord();
    ASSERT_TRUE(Focused);
    auto* Row = dynamic_cast<TvlCustomGridRowViewInfo*>(Info()->RecordsViewInfo()->GetRealItem(Focused));
    ASSERT_TRUE(Row) << "the focused row is laid out";
    const TRect Content = Info()->RecordsViewInfo()->ContentBounds();
    EXPECT_GE(Row->Bounds.Top, Content.Top);
    EXPECT_LE(Row->Bounds.Top, Content.Bottom);
    if (K.Ctrl) EXPECT_EQ(K.Key == win::VK_END ? View->ViewData()->RecordCount() - 1 : 0, Focused->Index());
    View->Site()->Invalidate();
    Pump();
    for (Integer Y = 0; Y < Grid->Height(); Y += 6) Info()->GetHitTest(TPoint{30, Y});
  }
}

}  // namespace
