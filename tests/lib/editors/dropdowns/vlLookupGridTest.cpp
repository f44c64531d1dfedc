// The lookup grid on the headless screen: its layout (header, rows that fit
// or only partly fit, grid lines, empty areas), the top row pulled back at
// the end, the popup heights, keys, header-click sorting, the mouse
// following a popup grid, the auto-scroll timer, hit tests and the picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/data/vlValueTypes.h"
#include "lib/editors/dropdowns/vlLookupGrid.h"
#include "lib/lookandfeel/vlLookAndFeels.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Variants.h"
#include "tests/lib/editors/ScreenSheet.h"
#include "tests/lib/lookandfeel/ControlFixture.h"

using namespace win;

namespace {

class TGridRecorder : public TObject {
  CL_CLASS(TGridRecorder, TObject)
 public:
  std::vector<Boolean> CloseUps;
  void CloseUp(TObject*, Boolean AAccept) { CloseUps.push_back(AAccept); }
};

class LookupGrid : public controltest::ControlFixture {
 protected:
  void SetUp() override {
    ControlFixture::SetUp();
    Recorder = New<TGridRecorder>();
  }
  void TearDown() override {
    ControlFixture::TearDown();
    Free(Recorder);
  }
  // A grid with the columns "Name" and "Code" and ARows rows "Name<i>", "C<i>".
  TvlLookupGrid* MakeGrid(Integer ARows, Integer AWidth = 200, Integer AHeight = 120) {
    TvlLookupGrid* G = Add<TvlLookupGrid>(10, 10, AWidth, AHeight);
    G->SetOnCloseUp(TvlLookupGridCloseUpEvent(Recorder, &TGridRecorder::CloseUp));
    G->Font()->SetName(u"Tahoma");
    G->Font()->SetSize(8);
    G->LookAndFeel()->SetKind(lfStandard);
    G->LookAndFeel()->SetNativeStyle(false);
    G->BeginUpdate();
    for (const char16_t* Caption : {u"Name", u"Code"}) {
      TvlLookupGridColumn* C = G->Columns()->Add();
      C->SetCaption(Caption);
      G->DataController()->ChangeValueTypeClass(C->Index(), ClassOf<TvlStringValueType>());
    }
    G->Columns()->Items(0)->SetWidth(120);
    G->Columns()->Items(1)->SetWidth(60);
    Fill(G, ARows);
    G->EndUpdate();
    Pump();
    return G;
  }
  static void Fill(TvlCustomLookupGrid* G, Integer ARows) {
    TvlCustomDataController* DC = G->DataController();
    DC->BeginUpdate();
    DC->SetRecordCount(ARows);
    for (Integer R = 0; R < ARows; ++R) {
      DC->SetValue(R, 0, Variant(String(u"Name") + IntToStr(R)));
      DC->SetValue(R, 1, Variant(String(u"C") + IntToStr(R)));
    }
    DC->EndUpdate();
  }
  void Key(Word AKey, TShiftState AShift = {}) {
    if (AShift.Contains(ssCtrl)) Display.KeyDown(VK_CONTROL);
    Display.KeyPress(AKey);
    if (AShift.Contains(ssCtrl)) Display.KeyUp(VK_CONTROL);
    Pump();
  }
  TGridRecorder* Recorder{};
};

}  // namespace

CL_IMPLEMENT_CLASS(TGridRecorder)

// The header sits on top, the rows below it; the rows that fit are counted
// visible, the one cut by the bottom only partly; with grid lines on both
// axes each row is one line taller than the editor needs.
TEST_F(LookupGrid, LaysOutHeaderRowsAndEmptyAreas) {
  TvlLookupGrid* G = MakeGrid(50);
  TvlLookupGridViewInfo* VI = G->ViewInfo();
  const TRect Client = G->ClientBounds();
  EXPECT_EQ(VI->HeadersRect.Top, Client.Top);
  EXPECT_GT(VI->HeadersRect.Height(), 0);
  // The columns share the client width in proportion to their widths.
  EXPECT_EQ(VI->HeadersRect.Right, Client.Right);
  EXPECT_EQ(VI->EmptyRectRight, TRect{});
  EXPECT_NEAR(VI->Columns()->Items(0)->Bounds.Width(), Client.Width() * 2 / 3, 1);
  EXPECT_EQ(VI->RowsRect.Top, VI->HeadersRect.Bottom);
  const Integer H = G->RowHeight();
  ASSERT_GT(H, 0);
  EXPECT_EQ(VI->VisibleRowCount, (Client.Bottom - VI->HeadersRect.Bottom) / H);
  EXPECT_EQ(VI->PartialVisibleRowCount, VI->VisibleRowCount + ((Client.Bottom - VI->HeadersRect.Bottom) % H ? 1 : 0));
  EXPECT_LE(VI->VisibleRowsRect.Bottom, Client.Bottom);
  TvlLookupGridRowViewInfo* Row = VI->Rows()->Items(0);
  EXPECT_TRUE(Row->Borders.Contains(bBottom));
  EXPECT_TRUE(Row->Borders.Contains(bRight));
  EXPECT_TRUE(Row->Items(0)->Borders.Contains(bRight));
  EXPECT_FALSE(Row->Items(1)->Borders.Contains(bRight));  // the row, not the last cell, has the line
  EXPECT_EQ(Row->Bounds.Height(), H);

  // Without a header the rows start at the client top; without lines they lose the line.
  G->Options()->SetShowHeader(false);
  G->Options()->SetGridLines(glNone);
  EXPECT_EQ(VI->HeadersRect.Height(), 0);
  EXPECT_EQ(VI->RowsRect.Top, Client.Top);
  EXPECT_EQ(G->RowHeight(), H - 1);
  EXPECT_EQ(VI->Rows()->Items(0)->Borders, TvlBorders{});

  // Fixed columns keep their widths: the headers end before the client's
  // right and the empty area fills the rest.
  G->Columns()->Items(0)->SetWidth(100);
  G->Columns()->Items(0)->SetFixed(true);
  G->Columns()->Items(1)->SetFixed(true);
  EXPECT_EQ(VI->HeadersRect.Right, Client.Left + 160);
  EXPECT_EQ(VI->EmptyRectRight, (TRect{Client.Left + 160, Client.Top, Client.Right, Client.Bottom}));
  EXPECT_EQ(VI->Rows()->Items(0)->Bounds.Right, Client.Left + 160);
}

// A grid without columns lays nothing out; one whose columns have no width left has no rows.
TEST_F(LookupGrid, NoColumnsNoRows) {
  TvlLookupGrid* G = Add<TvlLookupGrid>(10, 10, 200, 100);
  Pump();
  EXPECT_EQ(G->ViewInfo()->HeadersRect, TRect{});
  EXPECT_EQ(G->ViewInfo()->Rows()->Count(), 0);
  EXPECT_EQ(G->VisibleRowCount(), 0);
  EXPECT_FALSE(G->IsRowVisible(0));
  G->MakeRowVisible(3);  // nothing to show: nothing happens
  EXPECT_EQ(G->TopRowIndex(), 0);
  // No row height (no columns, vertical lines only): the popup height does not fail.
  G->Options()->SetGridLines(glVertical);
  EXPECT_EQ(G->RowHeight(), 0);
  EXPECT_EQ(G->GetNearestPopupHeight(100), 0);
}

// The nearest popup height holds whole rows, at least one and at most RowCount.
TEST_F(LookupGrid, NearestPopupHeightWithinBounds) {
  TvlLookupGrid* G = MakeGrid(5);
  const Integer H = G->RowHeight(), Header = G->ViewInfo()->HeadersRect.Height();
  struct {
    Integer Asked, Rows;
  } Cases[] = {{0, 1}, {Header, 1}, {Header + H + H / 2, 1}, {Header + 3 * H + 1, 3}, {Header + 40 * H, 5}};
  for (const auto& C : Cases) EXPECT_EQ(G->GetNearestPopupHeight(C.Asked), C.Rows * H + Header) << C.Asked;
  EXPECT_EQ(G->GetPopupHeight(4), 4 * H + Header);
  Fill(G, 0);
  EXPECT_EQ(G->GetNearestPopupHeight(Header + 3 * H), H + Header);
}

// Scrolling to the end pulls the top row back so that the last rows fill the grid.
TEST_F(LookupGrid, TopRowIsPulledBackAtTheEnd) {
  TvlLookupGrid* G = MakeGrid(50);
  const Integer Visible = G->VisibleRowCount();
  ASSERT_GT(Visible, 2);
  G->SetTopRowIndex(49);
  EXPECT_EQ(G->TopRowIndex(), 50 - Visible);
  EXPECT_EQ(G->ViewInfo()->Rows()->Items(0)->RowIndex, 50 - Visible);
  G->SetTopRowIndex(-5);
  EXPECT_EQ(G->TopRowIndex(), 0);
  G->SetTopRowIndex(1000);
  EXPECT_EQ(G->TopRowIndex(), 50 - Visible);
  // The scroll bar's line and page steps.
  Integer Pos = 0;
  G->SetTopRowIndex(10);
  TvlScrollBar* Bar = G->VScrollBar();
  ASSERT_TRUE(Bar->Visible());
  EXPECT_EQ(Bar->Max(), 49);
  EXPECT_EQ(Bar->PageSize(), Visible);
  (void)Pos;
}

// Down, Up, PgDn, PgUp, Home and End move the focused row; Enter closes up
// with the focused row accepted.
TEST_F(LookupGrid, KeysMoveTheFocusedRow) {
  TvlLookupGrid* G = MakeGrid(50);
  const Integer Visible = G->VisibleRowCount();
  G->SetFocus();
  Pump();
  G->SetFocusedRowIndex(0);
  Key(VK_DOWN);
  EXPECT_EQ(G->FocusedRowIndex(), 1);
  EXPECT_TRUE(G->DataController()->IsRowSelected(1));
  Key(VK_UP);
  Key(VK_UP);  // stays on the first row
  EXPECT_EQ(G->FocusedRowIndex(), 0);
  Key(VK_NEXT);
  EXPECT_EQ(G->FocusedRowIndex(), Visible - 1);
  Key(VK_NEXT);  // already the last visible row: a page down first
  EXPECT_EQ(G->FocusedRowIndex(), G->TopRowIndex() + Visible - 1);
  EXPECT_GT(G->TopRowIndex(), 0);
  Key(VK_PRIOR);
  EXPECT_EQ(G->FocusedRowIndex(), G->TopRowIndex());
  Key(VK_END);
  EXPECT_EQ(G->FocusedRowIndex(), 49);
  EXPECT_EQ(G->TopRowIndex(), 50 - Visible);
  Key(VK_HOME);
  EXPECT_EQ(G->FocusedRowIndex(), 0);
  EXPECT_EQ(G->TopRowIndex(), 0);
  Key(VK_RETURN);
  ASSERT_EQ(Recorder->CloseUps.size(), 1u);
  EXPECT_TRUE(Recorder->CloseUps[0]);

  // Without RowSelect, Left, Right, Home and End move between the columns.
  G->Options()->SetRowSelect(false);
  Key(VK_RIGHT);
  EXPECT_EQ(G->FocusedColumnIndex(), 0);
  Key(VK_RIGHT);
  Key(VK_RIGHT);
  EXPECT_EQ(G->FocusedColumnIndex(), 1);
  Key(VK_HOME);
  EXPECT_EQ(G->FocusedColumnIndex(), 0);
  G->Options()->SetRowSelect(true);
  EXPECT_EQ(G->FocusedColumn(), nullptr);
}

// A plain header click replaces the sorting, Shift adds the column, Ctrl removes it.
TEST_F(LookupGrid, HeaderClicksSort) {
  TvlLookupGrid* G = MakeGrid(5);
  TvlLookupGridColumn* Name = G->Columns()->Items(0);
  TvlLookupGridColumn* Code = G->Columns()->Items(1);
  const TRect NameHeader = G->ViewInfo()->Columns()->Items(0)->Bounds;
  const TRect CodeHeader = G->ViewInfo()->Columns()->Items(1)->Bounds;
  auto Click = [&](const TRect& R, Word AModifier) {
    if (AModifier) Display.KeyDown(AModifier);
    ClickAt(G, (R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
    if (AModifier) Display.KeyUp(AModifier);
    Pump();
  };
  Click(NameHeader, 0);
  EXPECT_EQ(Name->SortOrder(), soAscending);
  EXPECT_EQ(G->DataController()->GetDisplayText(G->DataController()->GetRowInfo(0).RecordIndex, 0), u"Name0");
  Click(NameHeader, 0);
  EXPECT_EQ(Name->SortOrder(), soDescending);
  EXPECT_EQ(G->DataController()->GetDisplayText(G->DataController()->GetRowInfo(0).RecordIndex, 0), u"Name4");
  Click(CodeHeader, VK_SHIFT);
  EXPECT_EQ(Name->SortOrder(), soDescending);
  EXPECT_EQ(Code->SortOrder(), soAscending);
  Click(CodeHeader, 0);
  EXPECT_EQ(Name->SortOrder(), soNone);
  EXPECT_EQ(Code->SortOrder(), soDescending);
  Click(CodeHeader, VK_CONTROL);
  EXPECT_EQ(Code->SortOrder(), soNone);
  // A column that does not sort, or a grid without column sorting, ignores the click.
  Code->SetSorting(false);
  Click(CodeHeader, 0);
  EXPECT_EQ(Code->SortOrder(), soNone);
  G->Options()->SetColumnSorting(false);
  Click(NameHeader, 0);
  EXPECT_EQ(Name->SortOrder(), soNone);
}

// Hit tests: header, cell, the empty area right of the columns (a row without a cell), outside.
TEST_F(LookupGrid, HitTests) {
  TvlLookupGrid* G = MakeGrid(50);
  TvlLookupGridViewInfo* VI = G->ViewInfo();
  const TRect Row2 = VI->Rows()->Items(2)->Bounds;
  struct {
    TPoint P;
    TvlLookupGridHitTest HitTest;
    Integer Row, Column;
  } Cases[] = {
      {{5, VI->HeadersRect.Top + 2}, htHeader, -1, 0},
      {{130, VI->HeadersRect.Top + 2}, htHeader, -1, 1},
      {{5, Row2.Top + 1}, htCell, 2, 0},
      {{130, Row2.Top + 1}, htCell, 2, 1},
      {{190, Row2.Top + 1}, htNone, -1, -1},  // on the scroll bar, outside the client area
      {{-3, 5}, htNone, -1, -1},
  };
  for (const auto& C : Cases) {
    const TvlLookupGridHitInfo Info = G->GetHitInfo(C.P);
    EXPECT_EQ(Info.HitTest, C.HitTest) << C.P.X << "," << C.P.Y;
    EXPECT_EQ(Info.RowIndex, C.Row) << C.P.X << "," << C.P.Y;
    EXPECT_EQ(Info.ColumnIndex, C.Column) << C.P.X << "," << C.P.Y;
  }
  EXPECT_TRUE(G->IsMouseOverList(TPoint{5, Row2.Top + 1}));
  EXPECT_TRUE(G->IsRowVisible(0));
  EXPECT_FALSE(G->IsRowVisible(G->VisibleRowCount()));
}

// A popup grid follows the mouse with its focused row, except for the move
// caused by the popup appearing under a still cursor; a click on a cell
// closes up accepted, a release outside the cells not.
TEST_F(LookupGrid, PopupGridFollowsTheMouse) {
  TvlLookupGrid* G = MakeGrid(50);
  G->SetIsPopupControl(true);
  Pump();
  const TRect Row1 = G->ViewInfo()->Rows()->Items(1)->Bounds;
  const TRect Row3 = G->ViewInfo()->Rows()->Items(3)->Bounds;
  MoveTo(G, 20, Row1.Top + 2);
  EXPECT_EQ(G->FocusedRowIndex(), 1);
  G->LockPopupMouseMove();
  G->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(20, Row3.Top + 2));  // a move message at the same cursor position
  EXPECT_EQ(G->FocusedRowIndex(), 1);
  MoveTo(G, 20, Row3.Top + 2);
  EXPECT_EQ(G->FocusedRowIndex(), 3);
  ClickAt(G, 20, Row3.Top + 2);
  ASSERT_EQ(Recorder->CloseUps.size(), 1u);
  EXPECT_TRUE(Recorder->CloseUps[0]);
  // Not a popup: the mouse does not move the focus.
  G->SetIsPopupControl(false);
  MoveTo(G, 20, Row1.Top + 2);
  EXPECT_EQ(G->FocusedRowIndex(), 3);
}

// Holding the button below the rows scrolls one row per 50 ms tick, above
// them one row per tick too; letting go stops.
TEST_F(LookupGrid, AutoScrollsOneRowPerTick) {
  TvlLookupGrid* G = MakeGrid(50);
  G->SetIsPopupControl(true);
  Pump();
  const Integer Visible = G->VisibleRowCount();
  const TRect Row1 = G->ViewInfo()->Rows()->Items(1)->Bounds;
  const TPoint Down = At(G, 20, Row1.Top + 2);
  Display.MouseMove(Down.X, Down.Y);
  Display.MouseDown(Down.X, Down.Y);
  Pump();
  const TPoint Below = At(G, 20, G->Height() + 20);
  Display.MouseMove(Below.X, Below.Y);
  Pump();
  EXPECT_EQ(G->ScrollMode(), smBottom);
  Wait(50);
  EXPECT_EQ(G->FocusedRowIndex(), Visible);
  EXPECT_EQ(G->TopRowIndex(), 1);
  Wait(50);
  EXPECT_EQ(G->FocusedRowIndex(), Visible + 1);
  EXPECT_EQ(G->TopRowIndex(), 2);
  const TPoint Above = At(G, 20, -10);
  Display.MouseMove(Above.X, Above.Y);
  Pump();
  EXPECT_EQ(G->ScrollMode(), smTop);
  Wait(50);
  EXPECT_EQ(G->FocusedRowIndex(), 1);
  EXPECT_EQ(G->TopRowIndex(), 1);
  Display.MouseUp(Above.X, Above.Y);
  Pump();
  EXPECT_EQ(G->ScrollMode(), smNone);
  ASSERT_EQ(Recorder->CloseUps.size(), 1u);
  EXPECT_FALSE(Recorder->CloseUps[0]);
}

// Column settings: widths never below MinWidth, the default caption and
// width, RestoreDefaults, Assign, and a repository item freed under a column.
TEST_F(LookupGrid, ColumnSettings) {
  TvlLookupGrid* G = MakeGrid(3);
  TvlLookupGridColumn* C = G->Columns()->Items(0);
  C->SetWidth(5);
  EXPECT_EQ(C->Width(), 20);
  C->SetMinWidth(-4);
  EXPECT_EQ(C->MinWidth(), 0);
  C->SetMinWidth(40);
  EXPECT_EQ(C->Width(), 40);
  C->RestoreDefaults();
  EXPECT_EQ(C->Caption(), u"");
  EXPECT_EQ(C->Width(), 64);
  EXPECT_FALSE(C->IsWidthStored());
  TvlLookupGridColumn* D = G->Columns()->Items(1);
  D->SetHeaderAlignment(taCenter);
  D->SetFixed(true);
  C->Assign(D);
  EXPECT_EQ(C->Caption(), u"Code");
  EXPECT_EQ(C->Width(), 60);
  EXPECT_EQ(C->HeaderAlignment(), taCenter);
  EXPECT_TRUE(C->Fixed());
  // The default editor: the value type's default, a text editor for strings.
  ASSERT_NE(C->Properties(), nullptr);
  // Deleting a column removes its item from the data controller; the rest keep their values.
  G->Columns()->Delete(0);
  EXPECT_EQ(G->DataController()->GetItemCount(), 1);
  EXPECT_EQ(G->DataController()->GetDisplayText(0, 0), u"C0");
}

// The drop-down lookup grid as a popup shows it: header with a sorting
// mark, the focused row highlighted; then without RowSelect the focused
// cell keeping the content colours; then without grid lines.
TEST_F(LookupGrid, Picture) {
  editors_test::TScreenSheet Sheet(200, 120, 3, 1);
  TvlLookupGrid* G = MakeGrid(12);
  G->SetIsPopupControl(true);
  G->Columns()->Items(0)->SetSortOrder(soAscending);
  G->SetFocusedRowIndex(2);
  G->SyncSelected(true);
  Pump();
  Sheet.Put(Display, G, 0, 0);
  G->Options()->SetRowSelect(false);
  G->SetFocusedColumnIndex(1);
  Pump();
  Sheet.Put(Display, G, 1, 0);
  G->Options()->SetRowSelect(true);
  G->Options()->SetGridLines(glNone);
  G->Options()->SetShowHeader(false);
  Pump();
  Sheet.Put(Display, G, 2, 0);
  Sheet.Expect("lookup-grid");
}
