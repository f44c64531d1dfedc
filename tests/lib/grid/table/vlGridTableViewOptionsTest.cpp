// The table view's option objects: defaults, clamps, the change kind each
// setting reports, the cell multi-selection rules, the special rows and the
// preview.
#include <functional>
#include <string>

#include "lib/data/vlValueTypes.h"
#include "lib/grid/table/vlGridTableColumn.h"
#include "lib/grid/core/vlGridItemDataBinding.h"
#include "platform/win/Windows.h"
#include "lib/grid/table/vlGridTablePainter.h"
#include "lib/grid/table/vlGridTableViewController.h"
#include "lib/grid/table/vlGridTableViewInfo.h"
#include "lib/grid/table/vlGridTableViewData.h"
#include "lib/grid/table/vlGridTableViewStyles.h"
#include "lib/grid/core/vlGridDataController.h"
#include "lib/grid/table/vlGridTableRowsViewInfo.h"
#include "lib/lookandfeel/vlLookAndFeelPainters.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Variants.h"
#include "tests/lib/grid/table/TableViewFixture.h"

// Checks the table view's option objects against their published defaults, the clamps their
// setters apply and the change kinds they report through the fixture's KindsOf. Most tests are
// table driven: a local Case array pairs a setter, getter or property path with the expected
// result, and one loop runs the cases in order on the fixture's single View and names any failing
// case. Later tests cover rules that span several objects: cell multi-selection forcing three
// selection flags, the preview column's ownership, cell merging, equal record heights and copying
// settings between views. CellSelectionTest builds three string columns over two records and reads
// the Windows clipboard back to check what CopyToClipboard writes.
CL_IMPLEMENT_CLASS(TKindsTableView)

namespace {

using gridtabletest::TableViewTest;
using Kinds = std::vector<TvlGridViewChangeKind>;

// Each UTF-16 code unit becomes one char, so only ASCII text comes through unchanged; it feeds
// gtest failure messages and the ASCII clipboard text compared below.
std::string Utf8(const String& S) { return std::string(S.begin(), S.end()); }

// Gives the method-pointer event types an object to bind to; Clicks counts ColumnClick calls so a
// test can tell whether a handler copied to another view still fires, while Notify does nothing
// and only serves as a handler to assign.
struct THandlers : TObject {
  int Clicks = 0;
  void ColumnClick(TvlGridTableView*, TvlGridColumn*) { ++Clicks; }
  void Notify(TObject*) {}
};

// Reads each option through runtime type info by object and property name and compares its string
// form, so the expectations show enum properties reading as their identifier names and Booleans as
// True or False.
TEST_F(TableViewTest, PublishedDefaults) {
  struct Case {
    const char16_t* Object;
    const char16_t* Property;
    String Value;
  };
  // Colour properties read back as the decimal text of clDefault rather than a name, so that
  // expectation is built with IntToStr instead of being written out.
  const String Default = IntToStr(Integer(clDefault));
  const Case Cases[] = {
      {u"OptionsView", u"CellAutoHeight", u"False"},
      {u"OptionsView", u"CellTextMaxLineCount", u"0"},
      {u"OptionsView", u"ColumnAutoWidth", u"False"},
      {u"OptionsView", u"DataRowHeight", u"0"},
      {u"OptionsView", u"ExpandButtonsForEmptyDetails", u"True"},
      {u"OptionsView", u"FocusRect", u"True"},
      {u"OptionsView", u"Footer", u"False"},
      {u"OptionsView", u"FooterAutoHeight", u"False"},
      {u"OptionsView", u"FooterMultiSummaries", u"False"},
      {u"OptionsView", u"GridLineColor", Default},
      {u"OptionsView", u"GridLines", u"glBoth"},
      {u"OptionsView", u"GroupByBox", u"True"},
      {u"OptionsView", u"GroupFooterMultiSummaries", u"False"},
      {u"OptionsView", u"GroupFooters", u"gfInvisible"},
      {u"OptionsView", u"GroupRowHeight", u"0"},
      {u"OptionsView", u"GroupRowStyle", u"grsStandard"},
      {u"OptionsView", u"GroupSummaryLayout", u"gslStandard"},
      {u"OptionsView", u"Header", u"True"},
      {u"OptionsView", u"HeaderAutoHeight", u"False"},
      {u"OptionsView", u"HeaderEndEllipsis", u"False"},
      {u"OptionsView", u"HeaderHeight", u"0"},
      {u"OptionsView", u"Indicator", u"False"},
      {u"OptionsView", u"IndicatorWidth", u"12"},
      {u"OptionsView", u"Navigator", u"False"},
      {u"OptionsView", u"NavigatorOffset", u"50"},
      {u"OptionsView", u"NoDataToDisplayInfoText", u"<No data to display>"},
      {u"OptionsView", u"RowSeparatorColor", Default},
      {u"OptionsView", u"RowSeparatorWidth", u"0"},
      {u"OptionsView", u"ScrollBars", u"ssBoth"},
      {u"OptionsView", u"ShowColumnFilterButtons", u"sfbWhenSelected"},
      {u"OptionsView", u"ShowEditButtons", u"gsebNever"},
      {u"OptionsBehavior", u"AlwaysShowEditor", u"False"},
      {u"OptionsBehavior", u"BestFitMaxRecordCount", u"0"},
      {u"OptionsBehavior", u"ColumnHeaderHints", u"True"},
      {u"OptionsBehavior", u"CopyCaptionsToClipboard", u"True"},
      {u"OptionsBehavior", u"CopyPreviewToClipboard", u"True"},
      {u"OptionsBehavior", u"DragFocusing", u"dfNone"},
      {u"OptionsBehavior", u"ExpandMasterRowOnDblClick", u"True"},
      {u"OptionsBehavior", u"FocusCellOnCycle", u"False"},
      {u"OptionsBehavior", u"ImmediateEditor", u"True"},
      {u"OptionsBehavior", u"PullFocusing", u"False"},
      {u"OptionsCustomize", u"ColumnFiltering", u"True"},
      {u"OptionsCustomize", u"ColumnGrouping", u"True"},
      {u"OptionsCustomize", u"ColumnHiding", u"False"},
      {u"OptionsCustomize", u"ColumnHidingOnGrouping", u"True"},
      {u"OptionsCustomize", u"ColumnHorzSizing", u"True"},
      {u"OptionsCustomize", u"ColumnMoving", u"True"},
      {u"OptionsCustomize", u"ColumnSorting", u"True"},
      {u"OptionsCustomize", u"ColumnsQuickCustomization", u"False"},
      {u"OptionsCustomize", u"ColumnsQuickCustomizationMaxDropDownCount", u"0"},
      {u"OptionsCustomize", u"ColumnsQuickCustomizationReordering", u"qcrDefault"},
      {u"OptionsCustomize", u"DataRowSizing", u"False"},
      {u"OptionsCustomize", u"GroupBySorting", u"False"},
      {u"OptionsCustomize", u"GroupRowSizing", u"False"},
      {u"OptionsData", u"Appending", u"False"},
      {u"OptionsData", u"CancelOnExit", u"True"},
      {u"OptionsData", u"Deleting", u"True"},
      {u"OptionsData", u"DeletingConfirmation", u"True"},
      {u"OptionsData", u"Editing", u"True"},
      {u"OptionsData", u"Inserting", u"True"},
      {u"OptionsSelection", u"CellMultiSelect", u"False"},
      {u"OptionsSelection", u"CellSelect", u"True"},
      {u"OptionsSelection", u"HideFocusRectOnExit", u"True"},
      {u"OptionsSelection", u"HideSelection", u"False"},
      {u"OptionsSelection", u"InvertSelect", u"True"},
      {u"OptionsSelection", u"MultiSelect", u"False"},
      {u"OptionsSelection", u"UnselectFocusedRecordOnExit", u"True"},
      {u"Filtering", u"ColumnFilteredItemsList", u"False"},
      {u"Filtering", u"ColumnMRUItemsList", u"True"},
      {u"Filtering", u"ColumnMRUItemsListCount", u"5"},
      {u"Filtering", u"MRUItemsList", u"True"},
      {u"Filtering", u"MRUItemsListCount", u"10"},
      {u"DateTimeHandling", u"DateFormat", u""},
      {u"DateTimeHandling", u"Grouping", u"dtgByDateAndTime"},
      {u"DateTimeHandling", u"HourFormat", u""},
      {u"DateTimeHandling", u"UseLongDateFormat", u"True"},
      {u"DateTimeHandling", u"UseShortTimeFormat", u"True"},
      {u"DateTimeHandling", u"IgnoreTimeForFiltering", u"False"},
      {u"FilterRow", u"InfoText", u"Click here to define a filter"},
      {u"FilterRow", u"SeparatorColor", Default},
      {u"FilterRow", u"SeparatorWidth", u"6"},
      {u"FilterRow", u"Visible", u"False"},
      {u"FilterRow", u"ApplyChanges", u"fracOnCellExit"},
      {u"NewItemRow", u"InfoText", u"Click here to add a new row"},
      {u"NewItemRow", u"SeparatorWidth", u"6"},
      {u"NewItemRow", u"Visible", u"False"},
      {u"Preview", u"AutoHeight", u"True"},
      {u"Preview", u"LeftIndent", u"20"},
      {u"Preview", u"MaxLineCount", u"3"},
      {u"Preview", u"Place", u"ppBottom"},
      {u"Preview", u"RightIndent", u"5"},
      {u"Preview", u"Visible", u"False"},
  };
  // ASSERT rather than EXPECT, so a missing options object ends the test before any of its
  // properties are read; the streamed text names the object and property of a failing case.
  for (const Case& C : Cases) {
    TObject* Object = GetObjectProp(View, C.Object);
    ASSERT_NE(nullptr, Object) << Utf8(C.Object);
    const Variant Value = GetPropValue(Object, C.Property);
    EXPECT_EQ(String(C.Value), VarToStr(Value)) << Utf8(C.Object) << "." << Utf8(C.Property);
  }
  // Public values that forms do not carry.
  EXPECT_EQ(gfVisibleWhenExpanded, View->OptionsView()->PrevGroupFooters());
  EXPECT_EQ(0, View->Filtering()->ColumnPopupDropDownWidth());
  EXPECT_EQ(15, View->Filtering()->ColumnPopupMaxDropDownItemCount());
  EXPECT_EQ(nullptr, View->Preview()->Column());
  // Cell merging is allowed by default; CellMergingNeedsNoPreviewAndNoRowSeparator checks the
  // conditions that turn it off.
  EXPECT_TRUE(View->AllowCellMerging());
  EXPECT_TRUE(View->CanBeLookupList());
}

// The base-class accessors are named explicitly so each check goes through the generic view
// interface, and ClassName then shows the concrete class the table view supplies behind it.
TEST_F(TableViewTest, CollaboratorsAreTheTableViewsOwn) {
  EXPECT_EQ(u"TvlGridTableController", View->TvlCustomGridView::Controller()->ClassName());
  EXPECT_EQ(u"TvlGridTablePainter", View->TvlCustomGridView::Painter()->ClassName());
  EXPECT_EQ(u"TvlGridViewData", View->TvlCustomGridView::ViewData()->ClassName());
  EXPECT_EQ(u"TvlGridTableViewInfo", View->TvlCustomGridView::ViewInfo()->ClassName());
  EXPECT_EQ(u"TvlGridDataController", View->TvlCustomGridView::DataController()->ClassName());
  EXPECT_EQ(u"TvlGridTableViewStyles", View->TvlCustomGridView::Styles()->ClassName());
  EXPECT_EQ(u"TvlGridTableBackgroundBitmaps", View->TvlCustomGridView::BackgroundBitmaps()->ClassName());
  EXPECT_EQ(u"TvlGridColumn", View->CreateColumn()->ClassName());
  // A count of 1 after one CreateColumn shows that the call both builds the column and adds it to
  // the view, which starts this test without columns.
  EXPECT_EQ(1, View->ColumnCount());
}

// Negative sizes and indents are stored as 0; a positive row height below the least height is
// raised to it, so a given 1 stores LeastRow; special-row separator widths have a floor of 2, so
// 1, 0 and -9 all store 2 while 3 stays 3.
TEST_F(TableViewTest, ClampsOfNumbers) {
  struct Case {
    const char* Name;
    std::function<void(Integer)> Set;
    std::function<Integer()> Get;
    Integer Given;
    Integer Stored;
  };
  TvlGridTableOptionsView* O = View->OptionsView();
  TvlGridPreview* P = View->Preview();
  auto NewItem = View->NewItemRow();
  auto Filter = View->FilterRow();
  // Turns a setter and getter member-pointer pair of the options view into two std::function
  // objects, so these cases sit in the same table as the lambdas written for the other option
  // objects.
  auto Ov = [O](void (TvlGridTableOptionsView::*S)(Integer), Integer (TvlGridTableOptionsView::*G)() const) {
    return std::pair{std::function<void(Integer)>([O, S](Integer V) { (O->*S)(V); }),
                     std::function<Integer()>([O, G] { return (O->*G)(); })};
  };
  auto [SetIw, GetIw] = Ov(&TvlGridTableOptionsView::SetIndicatorWidth, &TvlGridTableOptionsView::IndicatorWidth);
  auto [SetHh, GetHh] = Ov(&TvlGridTableOptionsView::SetHeaderHeight, &TvlGridTableOptionsView::HeaderHeight);
  auto [SetRs, GetRs] =
      Ov(&TvlGridTableOptionsView::SetRowSeparatorWidth, &TvlGridTableOptionsView::RowSeparatorWidth);
  auto [SetDr, GetDr] = Ov(&TvlGridTableOptionsView::SetDataRowHeight, &TvlGridTableOptionsView::DataRowHeight);
  auto [SetGr, GetGr] = Ov(&TvlGridTableOptionsView::SetGroupRowHeight, &TvlGridTableOptionsView::GroupRowHeight);
  // Both least heights come from the view's rows view info at run time, so the expected clamps
  // follow whatever that calculation gives rather than a fixed number.
  const Integer LeastRow = View->ViewInfo()->RowsViewInfo()->CalculateRowDefaultHeight();
  const Integer LeastGroup = View->ViewInfo()->RowsViewInfo()->CalculateGroupRowDefaultHeight(true);
  // With the least height above 2, a stored LeastRow for a given 1 can only come from the clamp;
  // at 1 or below the case would pass with or without it.
  ASSERT_GT(LeastRow, 2);
  const Case Cases[] = {
      {"IndicatorWidth -5", SetIw, GetIw, -5, 0},
      {"IndicatorWidth 24", SetIw, GetIw, 24, 24},
      {"HeaderHeight -1", SetHh, GetHh, -1, 0},
      {"RowSeparatorWidth -3", SetRs, GetRs, -3, 0},
      {"RowSeparatorWidth 2", SetRs, GetRs, 2, 2},
      {"DataRowHeight -4", SetDr, GetDr, -4, 0},
      {"DataRowHeight 1", SetDr, GetDr, 1, LeastRow},
      {"DataRowHeight least + 10", SetDr, GetDr, LeastRow + 10, LeastRow + 10},
      {"GroupRowHeight -1", SetGr, GetGr, -1, 0},
      {"GroupRowHeight 1", SetGr, GetGr, 1, LeastGroup},
      {"NewItemRow.SeparatorWidth 1", [&](Integer V) { NewItem->SetSeparatorWidth(V); },
       [&] { return NewItem->SeparatorWidth(); }, 1, 2},
      {"NewItemRow.SeparatorWidth 0", [&](Integer V) { NewItem->SetSeparatorWidth(V); },
       [&] { return NewItem->SeparatorWidth(); }, 0, 2},
      {"FilterRow.SeparatorWidth -9", [&](Integer V) { Filter->SetSeparatorWidth(V); },
       [&] { return Filter->SeparatorWidth(); }, -9, 2},
      {"FilterRow.SeparatorWidth 3", [&](Integer V) { Filter->SetSeparatorWidth(V); },
       [&] { return Filter->SeparatorWidth(); }, 3, 3},
      {"Preview.LeftIndent -1", [&](Integer V) { P->SetLeftIndent(V); }, [&] { return P->LeftIndent(); }, -1, 0},
      {"Preview.MaxLineCount -2", [&](Integer V) { P->SetMaxLineCount(V); }, [&] { return P->MaxLineCount(); }, -2,
       0},
      {"Preview.RightIndent -7", [&](Integer V) { P->SetRightIndent(V); }, [&] { return P->RightIndent(); }, -7, 0},
  };
  // Cases share one view and run in order, so each later case starts from the state earlier ones
  // left, e.g. IndicatorWidth stays at 24 after its second case.
  for (const Case& C : Cases) {
    C.Set(C.Given);
    EXPECT_EQ(C.Stored, C.Get()) << C.Name;
  }
}

// Each case's change runs inside KindsOf and the whole list of kinds is compared, so a setter that
// reported twice, or reported a second kind, fails just as a wrong kind does.
TEST_F(TableViewTest, EachSettingReportsItsChangeKindOnceAndAnUnchangedOneNothing) {
  struct Case {
    const char* Name;
    std::function<void()> Change;
    Kinds Expected;
  };
  TvlGridTableOptionsView* O = View->OptionsView();
  TvlGridTableOptionsBehavior* B = View->OptionsBehavior();
  TvlGridTableOptionsCustomize* C = View->OptionsCustomize();
  TvlGridPreview* P = View->Preview();
  THandlers H;
  const Kinds Size{vcSize}, Layout{vcLayout}, Prop{vcProperty}, None{};
  // Unchanged cases rely on the case just before them: Footer is already true, so setting it again
  // reports nothing. For HeaderHeight -1 after 0, the 0 replaces 30 and reports Size once; -1 is
  // clamped to 0, equals the stored value and adds nothing. Preview settings report only Property
  // while the preview is hidden and Size once Preview.Visible has turned it on. Assigning or
  // clearing an event reports Property, and clearing an already empty event reports nothing.
  const Case Cases[] = {
      {"ColumnAutoWidth", [&] { O->SetColumnAutoWidth(true); }, Size},
      {"Footer", [&] { O->SetFooter(true); }, Size},
      {"Footer unchanged", [&] { O->SetFooter(true); }, None},
      {"FooterAutoHeight", [&] { O->SetFooterAutoHeight(true); }, Size},
      {"FooterMultiSummaries", [&] { O->SetFooterMultiSummaries(true); }, Size},
      {"GridLineColor", [&] { O->SetGridLineColor(clRed); }, Layout},
      {"GridLines", [&] { O->SetGridLines(glNone); }, Size},
      {"GroupByBox", [&] { O->SetGroupByBox(false); }, Size},
      {"GroupFooterMultiSummaries", [&] { O->SetGroupFooterMultiSummaries(true); }, Size},
      {"GroupFooters", [&] { O->SetGroupFooters(gfAlwaysVisible); }, Size},
      {"GroupRowStyle", [&] { O->SetGroupRowStyle(grsOffice11); }, Size},
      {"GroupSummaryLayout", [&] { O->SetGroupSummaryLayout(gslAlignWithColumns); }, Size},
      {"Header", [&] { O->SetHeader(false); }, Size},
      {"HeaderAutoHeight", [&] { O->SetHeaderAutoHeight(true); }, Layout},
      {"HeaderEndEllipsis", [&] { O->SetHeaderEndEllipsis(true); }, Layout},
      {"HeaderHeight", [&] { O->SetHeaderHeight(30); }, Size},
      {"HeaderHeight -1 after 0", [&] { O->SetHeaderHeight(0); O->SetHeaderHeight(-1); }, Size},
      {"Indicator", [&] { O->SetIndicator(true); }, Size},
      {"IndicatorWidth", [&] { O->SetIndicatorWidth(24); }, Size},
      {"ExpandButtonsForEmptyDetails", [&] { O->SetExpandButtonsForEmptyDetails(false); }, Layout},
      {"RowSeparatorColor", [&] { O->SetRowSeparatorColor(clRed); }, Layout},
      {"RowSeparatorWidth", [&] { O->SetRowSeparatorWidth(1); }, Size},
      {"ShowColumnFilterButtons", [&] { O->SetShowColumnFilterButtons(sfbAlways); }, Size},
      {"ColumnHeaderHints", [&] { B->SetColumnHeaderHints(false); }, Prop},
      {"CopyPreviewToClipboard", [&] { B->SetCopyPreviewToClipboard(false); }, Prop},
      {"ExpandMasterRowOnDblClick", [&] { B->SetExpandMasterRowOnDblClick(false); }, Prop},
      {"ColumnHidingOnGrouping", [&] { C->SetColumnHidingOnGrouping(false); }, Prop},
      {"ColumnHorzSizing", [&] { C->SetColumnHorzSizing(false); }, Layout},
      {"DataRowSizing", [&] { C->SetDataRowSizing(true); }, Prop},
      {"GroupRowSizing", [&] { C->SetGroupRowSizing(true); }, Prop},
      {"FilterRow.InfoText", [&] { View->FilterRow()->SetInfoText(u"Filter"); }, Layout},
      {"FilterRow.SeparatorColor", [&] { View->FilterRow()->SetSeparatorColor(clRed); }, Layout},
      {"FilterRow.SeparatorWidth", [&] { View->FilterRow()->SetSeparatorWidth(9); }, Size},
      {"FilterRow.SeparatorWidth 1 when 2", [&] { View->FilterRow()->SetSeparatorWidth(2); View->Kinds.clear();
                                                   // The first call sets the width to 2 and its kind is
                                                   // wiped from View->Kinds, so only the second call
                                                   // counts: 1 is clamped to 2, equals the stored width
                                                   // and reports nothing.
                                                   View->FilterRow()->SetSeparatorWidth(1); }, None},
      {"FilterRow.ApplyChanges", [&] { View->FilterRow()->SetApplyChanges(fracImmediately); }, Prop},
      {"FilterRow.Visible", [&] { View->FilterRow()->SetVisible(true); }, Size},
      {"Preview.AutoHeight hidden", [&] { P->SetAutoHeight(false); }, Prop},
      {"Preview.LeftIndent hidden", [&] { P->SetLeftIndent(4); }, Prop},
      {"Preview.Visible", [&] { P->SetVisible(true); }, Size},
      {"Preview.MaxLineCount shown", [&] { P->SetMaxLineCount(5); }, Size},
      {"Preview.Place shown", [&] { P->SetPlace(ppTop); }, Size},
      {"Preview.RightIndent shown", [&] { P->SetRightIndent(8); }, Size},
      {"OnColumnHeaderClick", [&] { View->SetOnColumnHeaderClick(TvlGridColumnEvent(&H, &THandlers::ColumnClick)); }, Prop},
      {"OnLeftPosChanged", [&] { View->SetOnLeftPosChanged(TNotifyEvent(&H, &THandlers::Notify)); }, Prop},
      {"OnLeftPosChanged cleared", [&] { View->SetOnLeftPosChanged(TNotifyEvent()); }, Prop},
      {"OnLeftPosChanged none again", [&] { View->SetOnLeftPosChanged(TNotifyEvent()); }, None},
  };
  // The loop variable is Cs because C already names the customize options in this scope.
  for (const Case& Cs : Cases) EXPECT_EQ(Cs.Expected, KindsOf(Cs.Change)) << Cs.Name;
}

// While left at clDefault the colour getters return the look-and-feel painter's defaults, the
// new-item row's separator taking the painter's header colour; an explicit colour is returned as
// it was set.
TEST_F(TableViewTest, ColoursOnDefaultReadAsThePaintersColours) {
  TvlCustomLookAndFeelPainterClass Painter = View->LookAndFeelPainter();
  TvlGridTableOptionsView* O = View->OptionsView();
  EXPECT_EQ(Painter->DefaultGridLineColor(), O->GridLineColor());
  EXPECT_EQ(Painter->DefaultRecordSeparatorColor(), O->RowSeparatorColor());
  EXPECT_EQ(Painter->DefaultHeaderColor(), View->NewItemRow()->SeparatorColor());
  O->SetGridLineColor(clRed);
  View->NewItemRow()->SetSeparatorColor(clLime);
  EXPECT_EQ(clRed, O->GridLineColor());
  EXPECT_EQ(clLime, View->NewItemRow()->SeparatorColor());
}

TEST_F(TableViewTest, CellMultiSelectRules) {
  TvlGridTableOptionsSelection* S = View->OptionsSelection();
  // CellSelect starts off so that switching CellMultiSelect on has a flag to force.
  S->SetCellSelect(false);
  // The three are set through their setters (each reports its own kind), then a property change.
  const Kinds On = KindsOf([&] { S->SetCellMultiSelect(true); });
  ASSERT_FALSE(On.empty());
  // Only the last kind is pinned, because the three forced setters before it report kinds of their
  // own.
  EXPECT_EQ(vcProperty, On.back());
  EXPECT_TRUE(S->CellSelect());
  EXPECT_FALSE(S->InvertSelect());
  EXPECT_TRUE(S->MultiSelect());
  // MultiSelect is also passed on to the data controller, which keeps its own selection mode.
  EXPECT_TRUE(View->DataController()->MultiSelect());

  // While on, the three refuse the values that would break it.
  EXPECT_EQ(Kinds{}, KindsOf([&] {
              S->SetCellSelect(false);
              S->SetInvertSelect(true);
              S->SetMultiSelect(false);
            }));
  EXPECT_TRUE(S->CellSelect());
  EXPECT_FALSE(S->InvertSelect());
  EXPECT_TRUE(S->MultiSelect());

  // Switching off sets the three to CellSelect true, InvertSelect true and MultiSelect false, the
  // published defaults, not the values held before it was switched on (CellSelect was false then).
  S->SetCellMultiSelect(false);
  EXPECT_TRUE(S->CellSelect());
  EXPECT_TRUE(S->InvertSelect());
  EXPECT_FALSE(S->MultiSelect());
  // Off again, they take any value.
  S->SetCellSelect(false);
  EXPECT_FALSE(S->CellSelect());

  // Assigning settings without it to a view with it on takes the source's three as they are.
  auto* Other = static_cast<TvlGridTableView*>(Grid->CreateView(ClassOf<TvlGridTableView>()));
  // The source's CellSelect false survives in S although S was forcing true before Assign, because
  // CellMultiSelect false is copied together with the three.
  Other->OptionsSelection()->SetCellSelect(false);
  S->SetCellMultiSelect(true);
  S->Assign(Other->OptionsSelection());
  EXPECT_FALSE(S->CellMultiSelect());
  EXPECT_FALSE(S->CellSelect());
  EXPECT_TRUE(S->InvertSelect());
  EXPECT_FALSE(S->MultiSelect());
}

// PrevGroupFooters changes only on a real change: the repeated gfAlwaysVisible leaves gfInvisible
// in place, and the later switch to gfVisibleWhenExpanded records gfAlwaysVisible.
TEST_F(TableViewTest, GroupFootersKeepsTheValueItReplaced) {
  TvlGridTableOptionsView* O = View->OptionsView();
  O->SetGroupFooters(gfAlwaysVisible);
  EXPECT_EQ(gfInvisible, O->PrevGroupFooters());
  O->SetGroupFooters(gfAlwaysVisible);
  EXPECT_EQ(gfInvisible, O->PrevGroupFooters());
  O->SetGroupFooters(gfVisibleWhenExpanded);
  EXPECT_EQ(gfAlwaysVisible, O->PrevGroupFooters());
}

// Setting text equal to the default counts as not assigned, even after another text was set, while
// the getter still returns the default text.
TEST_F(TableViewTest, AnInfoTextEqualToTheDefaultIsNotAssigned) {
  TvlGridFilterRowOptions* F = View->FilterRow();
  F->SetInfoText(u"Click here to define a filter");
  EXPECT_FALSE(F->IsInfoTextAssigned());
  F->SetInfoText(u"Süz");
  EXPECT_TRUE(F->IsInfoTextAssigned());
  EXPECT_EQ(u"Süz", F->InfoText());
  F->SetInfoText(u"Click here to define a filter");
  EXPECT_FALSE(F->IsInfoTextAssigned());
  EXPECT_EQ(u"Click here to define a filter", F->InfoText());
}

// In the combinations shown the getter reads true only when both its own stored value and the
// level's TabsForEmptyDetails are true; StoredExpandButtonsForEmptyDetails stays true while the
// level alone turns the read value false.
TEST_F(TableViewTest, ExpandButtonsForEmptyDetailsFollowsTheLevelsTabs) {
  TvlGridTableOptionsView* O = View->OptionsView();
  EXPECT_TRUE(O->ExpandButtonsForEmptyDetails());
  Level->Options()->SetTabsForEmptyDetails(false);
  EXPECT_FALSE(O->ExpandButtonsForEmptyDetails());
  EXPECT_TRUE(O->StoredExpandButtonsForEmptyDetails());
  Level->Options()->SetTabsForEmptyDetails(true);
  O->SetExpandButtonsForEmptyDetails(false);
  EXPECT_FALSE(O->ExpandButtonsForEmptyDetails());
}

// Footer multi-summaries read as not showable by default and as showable once their options are
// set.
TEST_F(TableViewTest, MultiSummariesAndGroupSummaryLayoutAskTheViewInfo) {
  TvlGridTableOptionsView* O = View->OptionsView();
  EXPECT_FALSE(O->CanShowFooterMultiSummaries());
  O->SetFooterMultiSummaries(true);
  O->SetGroupFooterMultiSummaries(true);
  EXPECT_TRUE(O->CanShowFooterMultiSummaries());
  EXPECT_TRUE(O->CanShowGroupFooterMultiSummaries());
  O->SetGroupSummaryLayout(gslAlignWithColumnsAndDistribute);
  EXPECT_EQ(gslAlignWithColumnsAndDistribute, O->GroupSummaryLayout());
}

// The OptionsView setters under these names land on the NewItemRow options object; the width of 1
// comes back as 2 through the same floor of 2 seen in ClampsOfNumbers.
TEST_F(TableViewTest, TheNewItemRowOptionsUnderTheirOlderNames) {
  TvlGridTableOptionsView* O = View->OptionsView();
  O->SetNewItemRow(true);
  O->SetNewItemRowInfoText(u"Yeni");
  O->SetNewItemRowSeparatorColor(clNavy);
  O->SetNewItemRowSeparatorWidth(1);
  TvlGridNewItemRowOptions* N = View->NewItemRow();
  EXPECT_TRUE(N->Visible());
  EXPECT_EQ(u"Yeni", N->InfoText());
  EXPECT_EQ(clNavy, N->SeparatorColor());
  EXPECT_EQ(2, N->SeparatorWidth());
  // The new-item record exists while the row shows, and the data controller edits through it.
  EXPECT_NE(nullptr, View->ViewData()->NewItemRow());
  // Hiding the row removes the view data's new-item record again.
  O->SetNewItemRow(false);
  EXPECT_EQ(nullptr, View->ViewData()->NewItemRow());
}

// A column of another view is refused and the preview stays without one; Active needs both Visible
// and a column of its own view.
TEST_F(TableViewTest, PreviewColumnBelongsToTheView) {
  TvlGridColumn* Column = View->CreateColumn();
  TvlGridTableView* Other = static_cast<TvlGridTableView*>(Grid->CreateView(ClassOf<TvlGridTableView>()));
  TvlGridColumn* Foreign = Other->CreateColumn();
  TvlGridPreview* P = View->Preview();
  P->SetColumn(Foreign);
  EXPECT_EQ(nullptr, P->Column());
  P->SetVisible(true);
  EXPECT_FALSE(P->Active());
  P->SetColumn(Column);
  EXPECT_EQ(Column, P->Column());
  EXPECT_TRUE(P->Active());
  // The preview's column is no ordinary column.
  EXPECT_EQ(0, View->VisibleColumnCount());
  P->SetColumn(nullptr);
  EXPECT_EQ(1, View->VisibleColumnCount());
  P->SetColumn(Column);
  // Freeing the column clears the preview's reference to it and deactivates the preview.
  Free(Column);
  EXPECT_EQ(nullptr, P->Column());
  EXPECT_FALSE(P->Active());
}

TEST_F(TableViewTest, CellMergingNeedsNoPreviewAndNoRowSeparator) {
  TvlGridColumn* Column = View->CreateColumn();
  // Cell merging is turned off by any nonzero row separator width and by an active preview; hiding
  // the preview turns it back on.
  EXPECT_TRUE(View->CanCellMerging());
  View->OptionsView()->SetRowSeparatorWidth(1);
  EXPECT_FALSE(View->CanCellMerging());
  View->OptionsView()->SetRowSeparatorWidth(0);
  View->Preview()->SetColumn(Column);
  View->Preview()->SetVisible(true);
  EXPECT_FALSE(View->CanCellMerging());
  View->Preview()->SetVisible(false);
  EXPECT_TRUE(View->CanCellMerging());

  // A layout-editing copy never merges.
  auto* Copy = static_cast<TvlGridTableView*>(Grid->CreateView(ClassOf<TvlGridTableView>()));
  // PrepareLayoutCopy prepares Copy as a layout-editing copy of View, and the copy then reports
  // that it cannot merge cells.
  View->PrepareLayoutCopy(Copy);
  EXPECT_FALSE(Copy->CanCellMerging());
  EXPECT_EQ(u"Columns customization", View->GetLayoutCustomizationFormCaption());
}

TEST_F(TableViewTest, EqualRecordHeightsAndSizeOnBounds) {
  TvlGridColumn* Column = View->CreateColumn();
  // Vertical grid lines alone make record heights unequal, a separator width of 2 makes them equal
  // again, and an active preview makes them unequal; record height depends on data while the
  // preview auto-sizes.
  EXPECT_TRUE(View->IsEqualHeightRecords());
  View->OptionsView()->SetGridLines(glVertical);
  EXPECT_FALSE(View->IsEqualHeightRecords());
  View->OptionsView()->SetRowSeparatorWidth(2);
  EXPECT_TRUE(View->IsEqualHeightRecords());
  View->Preview()->SetColumn(Column);
  View->Preview()->SetVisible(true);
  EXPECT_FALSE(View->IsEqualHeightRecords());
  EXPECT_TRUE(View->IsRecordHeightDependsOnData());
  View->Preview()->SetAutoHeight(false);
  EXPECT_FALSE(View->IsRecordHeightDependsOnData());
}

// AssignSettings copies the event handler, so DoColumnHeaderClick on View reaches H through the
// source's assignment and counts one click.
TEST_F(TableViewTest, AssigningSettingsCopiesEventsOptionsSpecialRowsAndPreview) {
  auto* Source = static_cast<TvlGridTableView*>(Grid->CreateView(ClassOf<TvlGridTableView>()));
  THandlers H;
  Source->SetOnColumnHeaderClick(TvlGridColumnEvent(&H, &THandlers::ColumnClick));
  Source->OptionsView()->SetIndicatorWidth(24);
  Source->OptionsView()->SetGroupFooters(gfAlwaysVisible);
  Source->OptionsSelection()->SetCellMultiSelect(true);
  Source->FilterRow()->SetVisible(true);
  Source->FilterRow()->SetInfoText(u"Süz");
  Source->NewItemRow()->SetSeparatorWidth(9);
  Source->Preview()->SetMaxLineCount(7);
  View->AssignSettings(Source);
  View->DoColumnHeaderClick(nullptr);
  EXPECT_EQ(1, H.Clicks);
  EXPECT_EQ(24, View->OptionsView()->IndicatorWidth());
  // PrevGroupFooters reads gfInvisible, the value the copied gfAlwaysVisible replaced.
  EXPECT_EQ(gfInvisible, View->OptionsView()->PrevGroupFooters());
  EXPECT_TRUE(View->OptionsSelection()->CellMultiSelect());
  EXPECT_TRUE(View->FilterRow()->Visible());
  EXPECT_EQ(u"Süz", View->FilterRow()->InfoText());
  // The 9 is above the floor of 2, so it is copied unchanged.
  EXPECT_EQ(9, View->NewItemRow()->SeparatorWidth());
  EXPECT_EQ(7, View->Preview()->MaxLineCount());
}

// Turning GroupBySorting on removes the grouping and clears the sort order, and the formerly
// grouped column A ends up visible.
TEST_F(TableViewTest, GroupBySortingClearsGroupingAndSorting) {
  TvlGridColumn* A = View->CreateColumn();
  TvlGridColumn* B = View->CreateColumn();
  A->SetGroupIndex(0);
  B->SetSortOrder(soAscending);
  ASSERT_EQ(1, View->GroupedColumnCount());
  View->OptionsCustomize()->SetGroupBySorting(true);
  EXPECT_EQ(0, View->GroupedColumnCount());
  EXPECT_EQ(soNone, B->SortOrder());
  EXPECT_TRUE(A->Visible());
}

// Hiding the anchor column passes the cell-selection anchor to the focused column B.
TEST_F(TableViewTest, AHiddenAnchorColumnHandsTheAnchorToTheFocusedColumn) {
  TvlGridColumn* A = View->CreateColumn();
  TvlGridColumn* B = View->CreateColumn();
  View->Controller()->SetFocusedItem(B);
  View->Controller()->SetCellSelectionAnchor(A);
  A->SetVisible(false);
  EXPECT_EQ(B, View->Controller()->CellSelectionAnchor());
}

// The clipboard's text (its Unicode text format).
std::string ClipboardText() {
  using namespace win;
  String Text;
  // Returns an empty string when the clipboard cannot be opened; CloseClipboard runs on every path
  // after a successful open.
  if (!OpenClipboard(nullptr)) return std::string();
  if (HANDLE H = GetClipboardData(CF_UNICODETEXT))
    if (auto* P = static_cast<const Char*>(GlobalLock(H))) {
      // The scan is bounded by the block size, so it stops at the block's end if no NUL comes
      // before it.
      const size_t Max = GlobalSize(H) / sizeof(Char);
      size_t N = 0;
      while (N < Max && P[N]) ++N;
      Text.assign(P, N);
      GlobalUnlock(H);
    }
  CloseClipboard();
  return Utf8(Text);
}

// Three text columns "Seri", "Tarife", "Not" over two records, the first selected.
class CellSelectionTest : public TableViewTest {
 protected:
  // Each column is given a string value type so the appended records can hold the text values set
  // below.
  void SetUp() override {
    TableViewTest::SetUp();
    for (const char16_t* Caption : {u"Seri", u"Tarife", u"Not"}) {
      TvlGridColumn* C = View->CreateColumn();
      C->SetCaption(Caption);
      C->DataBinding()->SetValueTypeClass(ClassOf<TvlStringValueType>());
    }
    TvlCustomDataController* DC = View->DataController();
    const char16_t* Values[2][3] = {{u"1234", u"T1", u"ilk"}, {u"5678", u"T2", u"son"}};
    for (auto& Row : Values) {
      const Integer R = DC->AppendRecord();
      for (Integer I = 0; I < 3; ++I) DC->SetValue(R, I, Variant(String(Row[I])));
    }
    // Captions are left out of copies so the clipboard holds only cell values.
    View->OptionsBehavior()->SetCopyCaptionsToClipboard(false);
    View->OptionsSelection()->SetCellMultiSelect(true);
    // Row 0 is selected; which of its cells are copied or drawn selected then depends on the
    // selected columns.
    DC->ChangeRowSelection(0, true);
  }
  // Returns what CopyToClipboard wrote; ACopyAll true copies every record and every column.
  std::string Copy(Boolean ACopyAll) {
    View->CopyToClipboard(ACopyAll);
    return ClipboardText();
  }
};

// Only column 1 of row 0 is selected, giving T1; copying all joins cells with tabs and records
// with CRLF, with no line break after the last. Column 2 as preview appends ilk after a tab until
// CopyPreviewToClipboard is off. Without cell multi-selection row 0 yields 1234 and T1, as column
// 2, serving as preview, is no visible column and the preview is not copied.
TEST_F(CellSelectionTest, TheClipboardTakesTheSelectedColumnsThenThePreview) {
  View->Columns(1)->SetSelected(true);
  EXPECT_EQ("T1", Copy(false));
  EXPECT_EQ("1234\tT1\tilk\r\n5678\tT2\tson", Copy(true));
  View->Preview()->SetColumn(View->Columns(2));
  View->Preview()->SetVisible(true);
  EXPECT_EQ("T1\tilk", Copy(false));
  View->OptionsBehavior()->SetCopyPreviewToClipboard(false);
  EXPECT_EQ("T1", Copy(false));
  // Without cell multi-selection every visible column of the selected rows.
  View->OptionsSelection()->SetCellMultiSelect(false);
  View->OptionsSelection()->SetMultiSelect(true);
  View->DataController()->ChangeRowSelection(0, true);
  EXPECT_EQ("1234\tT1", Copy(false));
}

// With cell multi-selection a selected row's cell is drawn selected only in a selected column, so
// column 0 is not drawn selected and column 1 is.
TEST_F(CellSelectionTest, ASelectedRowsCellIsDrawnSelectedOnlyInASelectedColumn) {
  TvlCustomGridRecord* Row = View->ViewData()->Rows(0);
  View->Columns(1)->SetSelected(true);
  EXPECT_FALSE(View->DrawDataCellSelected(Row, View->Columns(0)));
  EXPECT_TRUE(View->DrawDataCellSelected(Row, View->Columns(1)));
  View->OptionsSelection()->SetCellMultiSelect(false);
  // Without it the record view base decides for the whole row.
  EXPECT_EQ(View->DrawDataCellSelected(Row, View->Columns(0)), View->DrawDataCellSelected(Row, View->Columns(1)));
}

}  // namespace
