// The grid in the freed-from-handler table (the harness and the inputs:
// tests/lib/editors/FreedFromHandler.h): a grid of two top levels, each
// with a view of the tests' own kind, freed from each of its handlers by
// the mouse, the keys and the program. Its site, in-place editor and popups
// add their rows here as they come.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "lib/data/vlDataController.h"
#include "lib/data/vlValueTypes.h"
#include "platform/rtl/DateTime.h"
#include "lib/editors/buttons/vlNavigator.h"
#include "lib/grid/banded/vlGridBandedCustomization.h"
#include "lib/grid/banded/vlGridBandedHeaderViewInfo.h"
#include "lib/grid/banded/vlGridBandedMoving.h"
#include "lib/grid/banded/vlGridBandedTableController.h"
#include "lib/grid/banded/vlGridBandedTableView.h"
#include "lib/grid/banded/vlGridBandedTableViewInfo.h"
#include "lib/grid/card/vlGridCardView.h"
#include "lib/grid/menus/vlGridPopupMenu.h"
#include "lib/grid/menus/vlGridStdPopupMenu.h"
#include "lib/grid/table/vlGridTableViewHitTests.h"
#include "lib/grid/table/vlGridTableColumn.h"
#include "lib/grid/table/vlGridTableFooterViewInfo.h"
#include "lib/grid/table/vlGridTableHeaderViewInfo.h"
#include "lib/grid/table/vlGridOperationHelpers.h"
#include "lib/grid/table/vlGridTableColumnMoving.h"
#include "lib/grid/table/vlGridTableCustomizationForm.h"
#include "lib/grid/table/vlGridTableViewController.h"
#include "lib/grid/table/vlGridTableView.h"
#include "lib/grid/table/vlGridTableViewData.h"
#include "lib/grid/table/vlGridTableViewInfo.h"
#include "lib/grid/table/vlGridTableViewStyles.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/records/vlGridRecordView.h"
#include "lib/grid/core/vlGridCustomView.h"
#include "lib/grid/core/vlGridItemDataBinding.h"
#include "lib/grid/core/vlGridLevel.h"
#include "lib/grid/filtering/vlGridRecordViewFiltering.h"
#include "lib/grid/records/vlGridRecordViewOptions.h"
#include "lib/grid/records/vlGridRecordViewInfo.h"
#include "platform/vcl/ExtCtrls.h"
#include "tests/lib/editors/FreedFromHandler.h"
#include "lib/grid/records/vlGridRecordViewCells.h"
#include "lib/grid/records/vlGridRecordViewItem.h"
#include "lib/grid/core/vlGridDataController.h"
#include "lib/grid/core/vlGridDetailsSite.h"
#include "lib/grid/filtering/vlGridFilterBox.h"
#include "lib/grid/filtering/vlGridFilterPopup.h"
#include "tests/lib/grid/GridTestCustomizationPopups.h"
#include "tests/lib/grid/GridTestFilterPopups.h"
#include "tests/lib/grid/GridTestPopups.h"
#include "tests/lib/grid/GridTestRows.h"
#include "tests/lib/grid/GridTestTableView.h"
#include "tests/lib/grid/GridTestView.h"

namespace freedtest {
CL_IMPLEMENT_CLASS(TFreer)
}  // namespace freedtest

namespace {

using namespace freedtest;
using gridtest::TTestView;

// The grid's handlers of its own signatures.
class TGridFreer : public TFreer {
  // Declares TGridFreer as a class of the component framework derived from TFreer, so the
  // fixture's New can create it and the hooks can cast to it.
  CL_CLASS(TGridFreer, TFreer)
 public:
  // Each of these handlers takes one grid event's parameter list, ignores every argument and only
  // calls Drop. The row that installs it then sees whether its source lets go of the control from
  // inside that event.
  void Tab(TvlCustomGrid*, TvlGridLevel*) { Drop(); }
  void Focus(TvlCustomGrid*, TvlCustomGridView*, TvlCustomGridView*) { Drop(); }
  void Layout(TvlCustomGrid*, TvlCustomGridView*) { Drop(); }
  void NavigatorButton(TObject*, Integer, Boolean&) { Drop(); }
  void FocusedRecord(TvlCustomGridTableView*, TvlCustomGridRecord*, TvlCustomGridRecord*, Boolean) { Drop(); }
  void FocusedItem(TvlCustomGridTableView*, TvlCustomGridTableItem*, TvlCustomGridTableItem*) { Drop(); }
  void ItemDraw(TvlCustomGridView*, TvlCanvas*, TObject*, Boolean&) { Drop(); }
  // The records the paint still shows are let go of first, then the control.
  void ItemDrawAfterDataChange(TvlCustomGridView* V, TvlCanvas*, TObject*, Boolean&) {
    // The data controller's record count goes to zero while the cell is still being drawn, and
    // only then does Drop run. The cast holds for the row's hook, which installs this on an item
    // of the rows view's table view.
    static_cast<TvlCustomGridTableView*>(V)->DataController()->SetRecordCount(0);
    Drop();
  }
  void GroupCellDrawAfterUngrouping(TvlCustomGridTableView* V, TvlCanvas*, TvlGridTableCellViewInfo*, Boolean&) {
    // Column 0 is the grouping column of MakeGroupedGrid, so a group index of -1 ungroups the view
    // in the middle of drawing one of its group cells, before Drop.
    static_cast<TvlGridTableView*>(V)->Columns(0)->SetGroupIndex(-1);
    Drop();
  }
  void ViewDraw(TvlCustomGridTableView*, TvlCanvas*, TvlCustomGridCellViewInfo*, Boolean&) { Drop(); }
  // A detail's cell: the master record whose details paint goes first.
  void DetailDrawAfterMasterRecordWent(TvlCustomGridTableView* V, TvlCanvas*, TvlCustomGridCellViewInfo*, Boolean&) {
    // With no Victim set, the handler returns before touching the master. Nothing is deleted, so a
    // paint with nothing to drop leaves the master's records as they are.
    if (!Victim) return;
    // Record 0 of the master is the row MakeMasterGrid expanded. Deleting it takes away the master
    // record whose details site holds the detail view that is painting this cell.
    static_cast<TvlCustomGridTableView*>(V->MasterGridView())->DataController()->DeleteRecord(0);
    Drop();
  }
  void HeaderDraw(TvlGridTableView*, TvlCanvas*, TvlCustomGridCellViewInfo*, Boolean&) { Drop(); }
  void SummaryText(TvlDataSummaryItem*, const Variant&, Boolean, String&) { Drop(); }
  void GroupCellDraw(TvlCustomGridTableView*, TvlCanvas*, TvlGridTableCellViewInfo*, Boolean&) { Drop(); }
  // Takes the group-summary draw signature used by both the view's and the column's
  // OnCustomDrawGroupSummaryCell, so the two rows share it.
  void GroupSummaryDraw(TObject*, TvlCanvas*, TvlGridGroupRow*, TvlGridColumn*, TvlDataSummaryItem*,
                        TvlCustomGridCellViewInfo*, Boolean&) {
    Drop();
  }
  void StartDrag(TObject*, TDragObject*&) { Drop(); }
  void DragOver(TObject*, TObject*, Integer, Integer, TDragState, Boolean& Accept) {
    // Accept is set before Drop, the same answer AcceptDrag gives, so the drag the row drives
    // counts as over an accepting target when this handler replaces AcceptDrag.
    Accept = true;
    Drop();
  }
  // The control BeginRecordDrag starts a drag on. It is null until Dragging sets it to the rows
  // view's site, so BeginRecordDrag may only be installed through Dragging.
  TControl* DragSite{};
  // Immediate is false, so the drag waits until the mouse moves past the threshold, and -1 selects
  // the default threshold. DragRecord's moving steps are what start it.
  void BeginRecordDrag(TObject*, TMouseButton, TShiftState, Integer, Integer) { DragSite->BeginDrag(false, -1); }
  // Accepts every drag over the site and never drops. The drag started on mouse down can then go
  // on to its drop and end, which the OnDragDrop and OnEndDrag rows need.
  void AcceptDrag(TObject*, TObject*, Integer, Integer, TDragState, Boolean& Accept) { Accept = true; }
  void DragDrop(TObject*, TObject*, Integer, Integer) { Drop(); }
  void EndDrag(TObject*, TObject*, Integer, Integer) { Drop(); }
  // Installed with cell auto height on, so it is called each time a record's cells are measured.
  void CellHeight(TvlCustomGridTableView*, TvlCustomGridRecord*, TvlCustomGridTableItem*, TvlCustomGridCellViewInfo*,
                  Integer&) {
    Drop();
  }
  // Frees only for the records a page scroll brings in (the layout before it shows 0 to 4).
  void EnteringCellHeight(TvlCustomGridTableView*, TvlCustomGridRecord* ARecord, TvlCustomGridTableItem*,
                          TvlCustomGridCellViewInfo*, Integer&) {
    // A null record never drops. Before ScrollAPage the layout holds records 0 to 4, so record 3
    // measured again passes without dropping, while record 7, which the scroll to top index 5
    // brings in, drops. Records 15 and beyond never drop.
    if (ARecord && ARecord->Index() >= 5 && ARecord->Index() < 15) Drop();
  }
  // Uses the same record window as EnteringCellHeight, so only a record the page scroll lays out
  // calls Drop.
  void EnteringProperties(TvlCustomGridTableItem*, TvlCustomGridRecord* ARecord, TvlCustomEditProperties*&) {
    if (ARecord && ARecord->Index() >= 5 && ARecord->Index() < 15) Drop();
  }
  // Uses the same record window again, for the content style the view asks for when it lays out a
  // record.
  void EnteringStyle(TvlCustomGridTableView*, TvlCustomGridRecord* ARecord, TvlCustomGridTableItem*, TvlStyle*&) {
    if (ARecord && ARecord->Index() >= 5 && ARecord->Index() < 15) Drop();
  }
  void CellHint(TvlCustomGridTableItem*, TvlCustomGridRecord*, TObject*, const TPoint&, String&, Boolean&, TRect&) {
    Drop();
  }
  // Takes the signature of the column's value comparison for cell merging. CompareForMerging calls
  // it with both values equal to 1.
  void CompareValues(TvlGridColumn*, TvlCustomEditProperties*, const Variant&, TvlCustomEditProperties*,
                     const Variant&, Boolean&) {
    Drop();
  }
  // Takes the row-value form of the merging comparison, which carries the two data rows as well.
  // CompareForMerging passes null rows to the column's comparison.
  void CompareRowValues(TvlGridColumn*, TvlGridDataRow*, TvlCustomEditProperties*, const Variant&, TvlGridDataRow*,
                        TvlCustomEditProperties*, const Variant&, Boolean&) {
    Drop();
  }
  // Serves the view's column-size, column-position and column-header-click events, which all have
  // this signature.
  void ColumnEvent(TvlGridTableView*, TvlGridColumn*) { Drop(); }
  // Serves both the position change and the size change of a banded view's band.
  void BandEvent(TvlGridBandedTableView*, TvlGridBand*) { Drop(); }
  void CardRowChanging(TvlGridCardView*, TvlGridCardViewRow*, Boolean&) { Drop(); }
  void CardRowEvent(TvlGridCardView*, TvlGridCardViewRow*) { Drop(); }
  void MouseMove(TObject*, TShiftState, Integer, Integer) { Drop(); }
  void FooterDraw(TvlGridTableView*, TvlCanvas*, TvlCustomGridCellViewInfo*, Boolean&) { Drop(); }
  void IndicatorDraw(TvlGridTableView*, TvlCanvas*, TvlCustomGridIndicatorItemViewInfo*, Boolean&) { Drop(); }
  // Installed on item 1 of the record view, where ChooseUserEntry applies the user entry it added.
  void UserFiltering(TvlCustomGridTableItem*, const Variant&, const String&) { Drop(); }
  void FilterValues(TvlCustomGridTableItem*, TvlDataFilterValueList*) { Drop(); }
  void FilterDisplayText(TvlCustomGridTableItem*, const Variant&, String&) { Drop(); }
  void DateRanges(TObject*, TvlGridDateRanges*) { Drop(); }
  void FilterCustomization(TvlCustomGridTableView*, Boolean& ADone) {
    // ADone is set before Drop, so the value the view reads back after the call reports the
    // customization as done by the handler.
    ADone = true;
    Drop();
  }
  void FilterDialog(TvlCustomGridTableView*, TvlCustomGridTableItem*, Boolean& ADone) {
    // ADone is set before Drop here too, for the filter dialog that the custom entry of a filter
    // list opens.
    ADone = true;
    Drop();
  }
  // Takes the grid popup menu's before-popup signature, with the hit test of the clicked place.
  void BeforePopup(TComponent*, TvlCustomGridHitTest*, Integer, Integer, Boolean&) { Drop(); }
  void MenuItemClick(TObject*, TvlCustomGridHitTest*, TNotifyEvent&, TList*, Boolean&) { Drop(); }
};
// Registers TGridFreer's class, which NewFreer uses to create it.
CL_IMPLEMENT_CLASS(TGridFreer)
TGridFreer* Gf(TFreer* F) { return static_cast<TGridFreer*>(F); }

// The screen of the running test, for the program's steps that drive the mouse.
backend::THeadlessBackend* TheDisplay{};

// Each row of the table runs as one parameter of this fixture. SetUp and TearDown publish the
// running fixture's display for the free functions that drive the mouse.
class FreedFromHandler : public TFixture {
 protected:
  void SetUp() override {
    // The base class is set up first, so Display exists before its address is published.
    TFixture::SetUp();
    TheDisplay = &Display;
  }
  void TearDown() override {
    // The pointer is cleared before the base tears down, so no step can reach the display of a
    // finished test.
    TheDisplay = nullptr;
    TFixture::TearDown();
  }
  // Every freer the harness asks for is a TGridFreer. That is why Gf's static cast is right in
  // each hook of this file.
  TFreer* NewFreer() override { return New<TGridFreer>(); }
};

// Every maker here returns a TvlGrid, except MakePopupList. Its rows reach the list only through
// gridtest helpers.
TvlGrid* Grid(TControl* C) { return static_cast<TvlGrid*>(C); }
TTestView* View(TControl* C, Integer AIndex) {
  // Takes level AIndex's view as a TTestView. MakeGrid, MakeTabsGrid and the second level of
  // MakeHelperGrid create views of that class.
  return static_cast<TTestView*>(Grid(C)->Levels()->Items(AIndex)->GridView());
}

TControl* MakeGrid(TFixture& F) {
  // The fixture's Put creates the grid that the row's handlers are tested on.
  auto* g = F.Put<TvlGrid>(120);
  // Adds two top levels, each with a new TTestView made by the grid, so the second tab and the
  // second view exist for the steps below.
  for (int i = 0; i < 2; ++i) g->Levels()->Add()->SetGridView(g->CreateView(ClassOf<TTestView>()));
  return g;
}

// The program's steps that reach the grid's own events.
void ActivateSecondTab(TControl* C) { Grid(C)->Levels()->Items(1)->SetActive(true); }
// Focusing view 1 from code changes the grid's focused view without any mouse or key.
void FocusSecondView(TControl* C) { View(C, 1)->SetFocused(true); }
void ChangeLayout(TControl* C) {
  // Both views' changes are made between BeginUpdate and EndUpdate. The grid sees them as one
  // update that ends at EndUpdate, where its layout event comes from.
  Grid(C)->BeginUpdate();
  View(C, 0)->LayoutChanged(true);
  View(C, 1)->ViewChanged();
  Grid(C)->EndUpdate();
}

// Each hook binds one event of the control C to a member of the freer F. The rows pair a hook with
// the input or code step that should fire it.
const THook OnActiveTabChanged = [](TControl* C, TFreer* F) {
  Grid(C)->SetOnActiveTabChanged(TvlGridActiveTabChangedEvent(Gf(F), &TGridFreer::Tab));
};
const THook OnFocusedViewChanged = [](TControl* C, TFreer* F) {
  Grid(C)->SetOnFocusedViewChanged(TvlGridFocusedViewChangedEvent(Gf(F), &TGridFreer::Focus));
};
const THook OnLayoutChanged = [](TControl* C, TFreer* F) {
  Grid(C)->SetOnLayoutChanged(TvlGridLayoutChangedEvent(Gf(F), &TGridFreer::Layout));
};

// A data source that lets every navigator button act; its action is the
// freer's when one is set.
class TNavigatorSource : public TComponent, public IvlNavigator {
  // Registers the source as a component class, so New can create it with the view as its owner.
  CL_CLASS(TNavigatorSource, TComponent)
 public:
  // Null unless OnNavigatorAction set it. While it is null, a button's action does nothing.
  TFreer* ActionFreer{};
  Boolean IsAppendAllowed() override { return true; }
  Boolean IsDeleteAllowed() override { return true; }
  Boolean IsEditAllowed() override { return true; }
  Boolean IsInsertAllowed() override { return true; }
  Boolean IsDataActive() override { return true; }
  // Reports neither the first nor the last record, so both Prior and Next stay usable.
  Boolean IsAtFirstRecord() override { return false; }
  Boolean HasSavedBookmark() override { return true; }
  Boolean IsInEditState() override { return false; }
  Boolean IsAtLastRecord() override { return false; }
  void DropSavedBookmark() override {}
  void ExecuteNavigatorAction(Integer) override {
    // Drops only for the row that set ActionFreer. Other navigator rows run the action with no
    // effect.
    if (ActionFreer) ActionFreer->Drop();
  }
  TvlNavigatorControlNotifier* GetControlNotifier() override { return nullptr; }
  Boolean IsNavigatorSupported() override { return true; }
  // The navigator buttons' OnGetControl handler. It hands back the source itself as the control
  // the buttons work on.
  IvlNavigator* Control() { return this; }
};
CL_IMPLEMENT_CLASS(TNavigatorSource)

gridtest::TTestTableView* TableView(TControl* C) {
  // Level 0's view as the test table view, which the navigator and record-view makers create.
  return static_cast<gridtest::TTestTableView*>(Grid(C)->Levels()->Items(0)->GridView());
}
TNavigatorSource* Source(TControl* C) {
  // Finds the source by the name MakeNavigatorGrid gives it among the view's owned components. A
  // grid made by another maker has none.
  return static_cast<TNavigatorSource*>(TableView(C)->FindComponent(u"Source"));
}

// A grid whose table view shows its navigator over a source (the view's, as
// the view itself is in the program) that lets the buttons act.
TControl* MakeNavigatorGrid(TFixture& F) {
  auto* g = F.Put<TvlGrid>(120);
  // The view is created as the test table view class so TableView's cast holds.
  auto* v = static_cast<gridtest::TTestTableView*>(g->CreateView(ClassOf<gridtest::TTestTableView>()));
  g->Levels()->Add()->SetGridView(v);
  // The view owns the source, so freeing the grid with its view frees the source as well.
  auto* source = New<TNavigatorSource>(static_cast<TComponent*>(v));
  source->SetName(u"Source");
  // The buttons learn their control from the source before the navigator is shown, so the first
  // layout of the navigator already sees the buttons as enabled.
  v->NavigatorButtons()->SetOnGetControl(TvlNavigatorControlButtonsGetControl(source, &TNavigatorSource::Control));
  v->TableOptionsView()->SetNavigator(true);
  return g;
}

// The centre of the navigator's Next button, in the grid's client points.
TPoint NextButton(TControl* C) {
  TvlCustomGridTableViewInfo* VI = TableView(C)->ViewInfo();
  // Recalculates the layout first, so the Next button's bounds are current, for example after the
  // navigator was just turned on.
  VI->Recalculate();
  TvlNavigatorButtonViewInfo* B =
      VI->NavigatorViewInfo()->GetButtonViewInfoByButton(TableView(C)->NavigatorButtons()->Next());
  // The centre of the button's bounds in the site's client points. Bounds from 10 to 30 across and
  // 4 to 20 down give the point (20, 12).
  const TPoint P{(B->Bounds.Left + B->Bounds.Right) / 2, (B->Bounds.Top + B->Bounds.Bottom) / 2};
  // The site's point goes to the screen and back into the grid's client points, the frame the
  // Click rows' point function returns.
  return Grid(C)->ScreenToClient(VI->Site()->ClientToScreen(P));
}

// Clicks the Next button from code through its index in the buttons, the path the three Code rows
// of the navigator take.
void ClickNext(TControl* C) { TableView(C)->NavigatorButtons()->ClickButton(NBDI_NEXT); }

const THook OnNextClick = [](TControl* C, TFreer* F) {
  // Next's own OnClick is bound to the freer's Notify, rather than to a TGridFreer member.
  TableView(C)->NavigatorButtons()->Next()->SetOnClick(TNotifyEvent(F, &TFreer::Notify));
};
const THook OnButtonClick = [](TControl* C, TFreer* F) {
  TableView(C)->NavigatorButtons()->SetOnButtonClick(TvlNavigatorButtonClickEvent(Gf(F), &TGridFreer::NavigatorButton));
};
// Makes the source's ExecuteNavigatorAction call Drop, so the row tests the button's action rather
// than an event.
const THook OnNavigatorAction = [](TControl* C, TFreer* F) { Source(C)->ActionFreer = F; };

// A grid showing a record view of three records; the data controller's
// selection and focus changes reach the view's handlers.
TControl* MakeTableGrid(TFixture& F) {
  auto* g = F.Put<TvlGrid>(120);
  TvlCustomGridView* v = g->CreateView(ClassOf<gridtest::TTestTableView>());
  g->Levels()->Add()->SetGridView(v);
  static_cast<TvlCustomGridTableView*>(v)->TableOptionsSelection()->SetMultiSelect(true);
  // AppendRecord returns the new record's index, which SetValue fills in item 1.
  for (Integer i = 0; i < 3; ++i) v->DataController()->SetValue(v->DataController()->AppendRecord(), 1, i);
  return g;
}
// Adds row 1 of the three to the selection through the data controller, the path a user's
// selection takes to OnSelectionChanged.
void SelectRow(TControl* C) { TableView(C)->DataController()->ChangeRowSelection(1, true); }
// Moves the focus to row 2, so the focused record changes and OnFocusedRecordChanged runs.
void FocusRow(TControl* C) { TableView(C)->DataController()->ChangeFocusedRowIndex(2); }
const THook OnSelectionChanged = [](TControl* C, TFreer* F) {
  TableView(C)->SetOnSelectionChanged(TNotifyEvent(F, &TFreer::Notify));
};
// Chooses an entry of the second item's filter drop-down (a user entry added).
void ChooseEntry(TControl* C, TvlFilterValueItemKind AKind) {
  gridtest::TTestTableView* V = TableView(C);
  TvlCustomGridTableItem* Item = V->Items(1);
  // The list is built over the view's filter and owned here through unique_ptr, so it is freed
  // when ChooseEntry returns.
  std::unique_ptr<TvlGridFilterValueList, TObjectFree> L(
      New<TvlGridFilterValueList>(static_cast<TvlFilterCriteria*>(V->DataController()->Filter())));
  // Fills the list with item 1's own filter values, passing false for all three flags.
  Item->DataBinding()->GetFilterValues(L.get(), false, false, false);
  // Adds a user entry of value 1 shown as "one", which ChooseUserEntry picks by its kind.
  L->Add(fviUser, Variant(1), u"one", false);
  // Applies the first entry of kind AKind to the root of the view's filter, as a pick in the
  // item's drop-down does. fviUser finds the entry added above.
  L->ApplyFilter(Item, L->FindItemByKind(AKind), V->DataController()->Filter()->Root(), true, false);
}
void ChooseUserEntry(TControl* C) { ChooseEntry(C, fviUser); }
void ChooseCustomEntry(TControl* C) { ChooseEntry(C, fviCustom); }
const THook OnUserFiltering = [](TControl* C, TFreer* F) {
  TableView(C)->Items(1)->SetOnUserFiltering(TvlGridUserFilteringEvent(Gf(F), &TGridFreer::UserFiltering));
};
const THook OnFilterDialogShow = [](TControl* C, TFreer* F) {
  TableView(C)->SetOnFilterDialogShow(TvlGridFilterDialogShowEvent(Gf(F), &TGridFreer::FilterDialog));
};
const THook OnFocusedRecordChanged = [](TControl* C, TFreer* F) {
  TableView(C)->SetOnFocusedRecordChanged(TvlGridFocusedRecordChangedEvent(Gf(F), &TGridFreer::FocusedRecord));
};

// A grid showing a rows view of a text and a Boolean column over two
// records; the text of the first is cut (its cell is narrow).
TControl* MakeRowsGrid(TFixture& F) {
  auto* g = F.Put<TvlGrid>(120);
  auto* v = static_cast<gridtest::TRowsView*>(g->CreateView(ClassOf<gridtest::TRowsView>()));
  g->Levels()->Add()->SetGridView(v);
  // Each column is 40 wide. Record 0's text below is longer than that, so its cell shows a cut
  // text and can raise a hint.
  v->AddColumn(u"Name", ClassOf<TvlStringValueType>(), 40);
  v->AddColumn(u"Ok", ClassOf<TvlBooleanValueType>(), 40);
  // Two records: record 0 holds the text and record 1 holds true in the Boolean column.
  v->SetRecordCount(2);
  v->DataController()->SetValue(0, 0, Variant(String(u"Kart okundu, yükleme tamamlandı")));
  v->DataController()->SetValue(1, 1, true);
  // Cell hints are on, so resting the mouse over the cut cell asks item 0 for its hint through
  // OnGetCellHint.
  v->TableOptionsBehavior()->SetCellHints(true);
  return g;
}
gridtest::TRowsView* RowsView(TControl* C) {
  // Level 0's view as the rows view that MakeRowsGrid creates.
  return static_cast<gridtest::TRowsView*>(Grid(C)->Levels()->Items(0)->GridView());
}
TvlCustomGridTableItem* NameItem(TControl* C) { return RowsView(C)->Items(0); }
// The middle of the first record's text cell, in the grid's client points.
TPoint CutCell(TControl* C) {
  gridtest::TRowsView* V = RowsView(C);
  // Recalculated first, so row 0's cell bounds belong to the current layout.
  V->ViewInfo()->Recalculate();
  auto* Row = static_cast<gridtest::TRowViewInfo*>(V->Rows()->GetItem(0));
  const TRect& B = Row->Cells[0]->Bounds;
  // The centre of record 0's text cell, from site client points to the screen and into the grid's
  // client points. This is where the MouseIn row rests the mouse.
  return Grid(C)->ScreenToClient(V->Site()->ClientToScreen(TPoint{(B.Left + B.Right) / 2, (B.Top + B.Bottom) / 2}));
}
// Invalidate only marks the site for repainting. The draw handlers run in the paint that follows.
void Repaint(TControl* C) { RowsView(C)->Site()->Invalidate(); }
// The user drags the first record onto the second, over the rows view whose
// records drag (an accepting drag-over of its own keeps the drag going).
TPoint RecordPoint(TControl* C, Integer ARecord) {
  gridtest::TRowsView* V = RowsView(C);
  V->ViewInfo()->Recalculate();
  // Cell 1, the Boolean column, of record ARecord. Unlike the other point functions, this one
  // returns screen points, because DragRecord feeds them to the display directly.
  const TRect& B = static_cast<gridtest::TRowViewInfo*>(V->Rows()->GetItem(ARecord))->Cells[1]->Bounds;
  return V->Site()->ClientToScreen(TPoint{(B.Left + B.Right) / 2, (B.Top + B.Bottom) / 2});
}
void DragRecord(TControl* C) {
  const TPoint From = RecordPoint(C, 0), To = RecordPoint(C, 1);
  // The mouse is moved over the first record and pressed there. Pressing starts the deferred drag
  // through BeginRecordDrag.
  TheDisplay->MouseMove(From.X, From.Y);
  Application->ProcessMessages();
  TheDisplay->MouseDown(From.X, From.Y);
  Application->ProcessMessages();
  // Four moves, each 3 pixels further right and a quarter nearer the target line. From y 30 to y
  // 50, they reach y 35, 40, 45 and 50, at x +3 to +12. The moves pass the drag threshold and then
  // cross the second record.
  for (Integer Step = 1; Step <= 4; ++Step) {
    TheDisplay->MouseMove(From.X + Step * 3, From.Y + (To.Y - From.Y) * Step / 4);
    // Messages are processed after each move, so the drag handlers run between moves and a drop
    // from any of them takes effect before the next move.
    Application->ProcessMessages();
  }
  // Released over the second record, which ends the drag with its drop and its end.
  TheDisplay->MouseUp(To.X, To.Y);
}
// The hook makes the view drag its records the way a program does (a drag
// begun on mouse down starts once the mouse moves), and keeps every drag over
// it accepted unless the hook replaces that handler.
void Dragging(TControl* C, TFreer* F) {
  gridtest::TRowsView* V = RowsView(C);
  // Sets the site first, because the mouse-down handler bound next starts its drag on it.
  Gf(F)->DragSite = V->Site();
  V->SetOnMouseDown(TMouseEvent(Gf(F), &TGridFreer::BeginRecordDrag));
  // AcceptDrag keeps the drag accepted. OnDragOver's hook then replaces it with DragOver, which
  // accepts as well before dropping.
  V->SetOnDragOver(TDragOverEvent(Gf(F), &TGridFreer::AcceptDrag));
}
const THook OnStartDrag = [](TControl* C, TFreer* F) {
  Dragging(C, F);
  // Dragging is set up first, then the handler under test is bound. For OnDragOver and OnDragDrop,
  // the bindings that follow replace or add to what Dragging set.
  RowsView(C)->SetOnStartDrag(TStartDragEvent(Gf(F), &TGridFreer::StartDrag));
};
const THook OnDragOver = [](TControl* C, TFreer* F) {
  Dragging(C, F);
  RowsView(C)->SetOnDragOver(TDragOverEvent(Gf(F), &TGridFreer::DragOver));
};
const THook OnDragDrop = [](TControl* C, TFreer* F) {
  Dragging(C, F);
  RowsView(C)->SetOnDragDrop(TDragDropEvent(Gf(F), &TGridFreer::DragDrop));
};
const THook OnEndDrag = [](TControl* C, TFreer* F) {
  Dragging(C, F);
  RowsView(C)->SetOnEndDrag(TEndDragEvent(Gf(F), &TGridFreer::EndDrag));
};
const THook OnItemCustomDrawCell = [](TControl* C, TFreer* F) {
  // Binds the handler to item 0, the column whose cut text is drawn.
  NameItem(C)->SetOnCustomDrawCell(TvlGridTableDataCellCustomDrawEvent(Gf(F), &TGridFreer::ItemDraw));
};
const THook OnItemCustomDrawCellAfterDataChange = [](TControl* C, TFreer* F) {
  // The draw handler empties the view's records before Drop, so the row tests a paint whose
  // records are gone.
  NameItem(C)->SetOnCustomDrawCell(TvlGridTableDataCellCustomDrawEvent(Gf(F), &TGridFreer::ItemDrawAfterDataChange));
};
const THook OnViewCustomDrawCell = [](TControl* C, TFreer* F) {
  RowsView(C)->SetOnCustomDrawCell(TvlGridTableCustomDrawEvent(Gf(F), &TGridFreer::ViewDraw));
};
// With records sized to their content, a value the program sets measures the
// record's cells again.
const THook OnGetCellHeight = [](TControl* C, TFreer* F) {
  // Auto height is on before the handler is bound, so a changed value has the record's cells
  // measured again and OnGetCellHeight is asked.
  RowsView(C)->TableOptionsView()->SetCellAutoHeight(true);
  RowsView(C)->SetOnGetCellHeight(TvlGridGetCellHeightEvent(Gf(F), &TGridFreer::CellHeight));
};
// A shorter text for record 0's first cell. The new value is what makes the auto-height layout
// measure that record again.
void SetValue(TControl* C) { RowsView(C)->DataController()->SetValue(0, 0, Variant(String(u"Kart yüklendi"))); }
const THook OnGetCellHint = [](TControl* C, TFreer* F) {
  // Item 0's hint handler. It runs when the MouseIn input rests on CutCell's point.
  NameItem(C)->SetOnGetCellHint(TvlGridGetCellHintEvent(Gf(F), &TGridFreer::CellHint));
};

// A grid showing a table view of one column over forty records, five of
// them shown: a page scroll lays out the rows that come in, turning the
// rows that leave to them.
TControl* MakeScrollGrid(TFixture& F) {
  auto* g = F.Put<TvlGrid>(120);
  // A plain TvlGridTableView with one column over forty records, whose values run from 0 to 39.
  auto* v = static_cast<TvlGridTableView*>(g->CreateView(ClassOf<TvlGridTableView>()));
  g->Levels()->Add()->SetGridView(v);
  v->CreateColumn()->SetCaption(u"Seri No");
  for (Integer i = 0; i < 40; ++i) v->DataController()->SetValue(v->DataController()->AppendRecord(), 0, i);
  return g;
}
TvlGridTableView* ScrollView(TControl* C) {
  return static_cast<TvlGridTableView*>(Grid(C)->Levels()->Items(0)->GridView());
}
// Setting the top record to 5 scrolls a page. With five rows shown, records 5 to 9 replace 0 to 4
// and are laid out anew.
void ScrollAPage(TControl* C) { ScrollView(C)->Controller()->SetTopRecordIndex(5); }
const THook OnEnteringCellHeight = [](TControl* C, TFreer* F) {
  // Auto height is turned on so the view asks each entering record's cell height.
  ScrollView(C)->OptionsView()->SetCellAutoHeight(true);
  ScrollView(C)->SetOnGetCellHeight(TvlGridGetCellHeightEvent(Gf(F), &TGridFreer::EnteringCellHeight));
};
const THook OnEnteringProperties = [](TControl* C, TFreer* F) {
  // Binds the column's OnGetProperties. The view asks it for each record it lays out, entering
  // records included.
  ScrollView(C)->Items(0)->SetOnGetProperties(TvlGetPropertiesEvent(Gf(F), &TGridFreer::EnteringProperties));
};
const THook OnEnteringStyle = [](TControl* C, TFreer* F) {
  // Binds the view's content-style handler, which is asked for the records being laid out.
  ScrollView(C)->Styles()->SetOnGetContentStyle(TvlGridGetContentStyleEvent(Gf(F), &TGridFreer::EnteringStyle));
};

// A grid showing a table view of one column over three records, with
// multi-selection: the data controller's selection and focus changes reach
// the table view's handlers.
TControl* MakeGridTableViewGrid(TFixture& F) {
  auto* g = F.Put<TvlGrid>(120);
  auto* v = static_cast<TvlGridTableView*>(g->CreateView(ClassOf<TvlGridTableView>()));
  g->Levels()->Add()->SetGridView(v);
  v->CreateColumn()->SetCaption(u"Seri No");
  // Multi-select is on, so ChangeRowSelection(1, true) changes the selection. The three records
  // hold 0, 1 and 2 in column 0.
  v->OptionsSelection()->SetMultiSelect(true);
  for (Integer i = 0; i < 3; ++i) v->DataController()->SetValue(v->DataController()->AppendRecord(), 0, i);
  return g;
}
TvlGridTableView* GridTableView(TControl* C) {
  return static_cast<TvlGridTableView*>(Grid(C)->Levels()->Items(0)->GridView());
}
// Selects row 1 of the three through the data controller.
void SelectTableRow(TControl* C) { GridTableView(C)->DataController()->ChangeRowSelection(1, true); }
// Focuses row 2, the last of the three.
void FocusTableRow(TControl* C) { GridTableView(C)->DataController()->ChangeFocusedRowIndex(2); }
const THook OnTableSelectionChanged = [](TControl* C, TFreer* F) {
  GridTableView(C)->SetOnSelectionChanged(TNotifyEvent(F, &TFreer::Notify));
};
const THook OnTableFocusedRecordChanged = [](TControl* C, TFreer* F) {
  GridTableView(C)->SetOnFocusedRecordChanged(TvlGridFocusedRecordChangedEvent(Gf(F), &TGridFreer::FocusedRecord));
};

// The table view grid above with a second level, watched by an operation
// helper that the grid owns (freeing the grid frees the helper too).
TControl* MakeHelperGrid(TFixture& F) {
  // Starts from the table-view grid, so FocusTableRow has rows, and adds a second level with a
  // test view, so ActivateSecondTab has a tab to switch to.
  auto* g = static_cast<TvlGrid*>(MakeGridTableViewGrid(F));
  g->Levels()->Add()->SetGridView(g->CreateView(ClassOf<TTestView>()));
  // The helper is owned by the grid and told to watch it, so the grid's changes reach the helper's
  // events.
  New<TvlGridOperationHelper>(static_cast<TComponent*>(g))->SetGrid(g);
  return g;
}
TvlGridOperationHelper* Helper(TControl* C) {
  // Returns the first operation helper among the grid's owned components, or null if there is
  // none.
  for (Integer I = 0; I < C->ComponentCount(); ++I)
    if (auto* H = dynamic_cast<TvlGridOperationHelper*>(C->Components(I))) return H;
  return nullptr;
}
// Opening the customization from code makes the form's visibility change, the event the helper
// reports.
void OpenCustomization(TControl* C) { GridTableView(C)->Controller()->SetCustomization(true); }
const THook OnHelperUpdateOperations = [](TControl* C, TFreer* F) {
  Helper(C)->SetOnUpdateOperations(TNotifyEvent(F, &TFreer::Notify));
};
const THook OnHelperFocusedRecordChanged = [](TControl* C, TFreer* F) {
  // The helper's setter is spelled SetonFocusedRecordChanged, with a lower-case o.
  Helper(C)->SetonFocusedRecordChanged(TNotifyEvent(F, &TFreer::Notify));
};
const THook OnHelperCustomizationFormVisibleChanged = [](TControl* C, TFreer* F) {
  Helper(C)->SetOnCustomizationFormVisibleChanged(TNotifyEvent(F, &TFreer::Notify));
};

// A grid showing a table view with a footer (a sum under its column) and
// the indicator, whose cells are drawn as the view paints.
TControl* MakeFooterGrid(TFixture& F) {
  auto* g = static_cast<TvlGrid*>(MakeGridTableViewGrid(F));
  TvlGridTableView* v = GridTableView(g);
  // Turns the footer and the indicator on, so a paint draws footer cells and indicator cells.
  v->OptionsView()->SetFooter(true);
  v->OptionsView()->SetIndicator(true);
  // A sum of column 0 in the footer. Over 0, 1 and 2 it shows 3, and its text is asked through the
  // summary item's OnGetText.
  v->DataController()->Summary()->FooterSummaryItems()->Add(v->Columns(0), spFooter, skSum);
  return g;
}
void RepaintTableView(TControl* C) {
  // LayoutChanged recomputes the view's layout, and Invalidate then has the site paint it, so the
  // footer and indicator draw handlers run in the paint that follows.
  GridTableView(C)->LayoutChanged(true);
  GridTableView(C)->Site()->Invalidate();
}
const THook OnViewCustomDrawFooterCell = [](TControl* C, TFreer* F) {
  // The view-wide footer draw handler.
  GridTableView(C)->SetOnCustomDrawFooterCell(TvlGridColumnCustomDrawHeaderEvent(Gf(F), &TGridFreer::FooterDraw));
};
const THook OnColumnCustomDrawFooterCell = [](TControl* C, TFreer* F) {
  // The column's own footer draw handler, which shares the view's signature and TGridFreer's
  // FooterDraw.
  GridTableView(C)->Columns(0)->SetOnCustomDrawFooterCell(
      TvlGridColumnCustomDrawHeaderEvent(Gf(F), &TGridFreer::FooterDraw));
};
// The footer's texts are asked for as the footer is laid out: from code that
// sizes the grid anew, with nothing holding the grid.
void SizeTheGrid(TControl* C) { static_cast<TvlCustomGrid*>(C)->SizeChanged(); }
const THook OnFooterSummaryGetText = [](TControl* C, TFreer* F) {
  // Binds the text handler of footer summary item 0, the sum MakeFooterGrid added.
  GridTableView(C)->DataController()->Summary()->FooterSummaryItems()->Items(0)->SetOnGetText(
      TvlDataSummaryItemGetTextEvent(Gf(F), &TGridFreer::SummaryText));
};
const THook OnCustomDrawIndicatorCell = [](TControl* C, TFreer* F) {
  // The indicator's draw handler, which the view asks for each indicator cell it paints.
  GridTableView(C)->SetOnCustomDrawIndicatorCell(
      TvlGridIndicatorCellCustomDrawEvent(Gf(F), &TGridFreer::IndicatorDraw));
};

// A grid showing a table view grouped by its first column, with a count of
// the second as the group summary: its group rows paint through the view's
// and the column's custom drawing.
TControl* MakeGroupedGrid(TFixture& F) {
  auto* g = F.Put<TvlGrid>(120);
  auto* v = static_cast<TvlGridTableView*>(g->CreateView(ClassOf<TvlGridTableView>()));
  g->Levels()->Add()->SetGridView(v);
  // Two columns: column 0 becomes the grouping column and column 1 is counted.
  for (const char16_t* Caption : {u"Şehir", u"Seri No"}) v->CreateColumn()->SetCaption(Caption);
  for (Integer i = 0; i < 3; ++i) {
    const Integer R = v->DataController()->AppendRecord();
    // Record 0 gets one text and records 1 and 2 share another, so grouping by column 0 gives one
    // group of one record and one group of two.
    v->DataController()->SetValue(R, 0, Variant(String(i ? u"İzmir" : u"Rize")));
    v->DataController()->SetValue(R, 1, i);
  }
  // The count over column 1 is added as the default group summary before grouping, so each group
  // row shows its count, 1 or 2.
  v->DataController()->Summary()->DefaultGroupSummaryItems()->Add(v->Columns(1), spGroup, skCount);
  // Group index 0 groups the view by column 0. This is the grouping GroupCellDrawAfterUngrouping
  // takes away with -1.
  v->Columns(0)->SetGroupIndex(0);
  return g;
}
TvlGridTableView* GroupedView(TControl* C) {
  // Level 0's view as the grouped table view.
  return static_cast<TvlGridTableView*>(Grid(C)->Levels()->Items(0)->GridView());
}
// Invalidates the site, so the next paint draws the group rows and their summaries through the
// bound handlers.
void RepaintGrouped(TControl* C) { GroupedView(C)->Site()->Invalidate(); }
const THook OnCustomDrawGroupCell = [](TControl* C, TFreer* F) {
  // The group-cell draw handler, which is called while a group row's cell is painted.
  GroupedView(C)->SetOnCustomDrawGroupCell(TvlGridTableCellCustomDrawEvent(Gf(F), &TGridFreer::GroupCellDraw));
};
const THook OnCustomDrawGroupCellAfterUngrouping = [](TControl* C, TFreer* F) {
  // Ungroups inside the group cell's draw, before Drop.
  GroupedView(C)->SetOnCustomDrawGroupCell(
      TvlGridTableCellCustomDrawEvent(Gf(F), &TGridFreer::GroupCellDrawAfterUngrouping));
};
const THook OnViewCustomDrawGroupSummaryCell = [](TControl* C, TFreer* F) {
  // The view-wide group summary draw handler.
  GroupedView(C)->SetOnCustomDrawGroupSummaryCell(
      TvlGridGroupSummaryCellCustomDrawEvent(Gf(F), &TGridFreer::GroupSummaryDraw));
};
const THook OnColumnCustomDrawGroupSummaryCell = [](TControl* C, TFreer* F) {
  // Column 1's own group summary draw handler. Column 1 carries the count.
  GroupedView(C)->Columns(1)->SetOnCustomDrawGroupSummaryCell(
      TvlGridGroupSummaryCellCustomDrawEvent(Gf(F), &TGridFreer::GroupSummaryDraw));
};

// A grid showing a master table view over two loads whose first row is
// expanded: its details site shows the detail view of the first load, which
// paints through its own custom drawing while the master paints the site.
TControl* MakeMasterGrid(TFixture& F) {
  // Put here with 200 rather than 120, with the master and its expanded detail in it.
  auto* g = F.Put<TvlGrid>(200);
  auto* v = static_cast<TvlGridTableView*>(g->CreateView(ClassOf<TvlGridTableView>()));
  // Top is the master level. The detail level is added under it below, so the master's rows get
  // details.
  TvlGridLevel* Top = g->Levels()->Add();
  Top->SetGridView(v);
  v->CreateColumn()->SetCaption(u"Seri No");
  // Two master records, holding 0 and 1 in column 0.
  for (Integer i = 0; i < 2; ++i) v->DataController()->SetValue(v->DataController()->AppendRecord(), 0, i);
  auto* p = static_cast<TvlGridTableView*>(g->CreateView(ClassOf<TvlGridTableView>()));
  p->CreateColumn()->SetCaption(u"Tutar");
  // The detail view becomes the pattern view of a level under Top.
  Top->Add()->SetGridView(p);
  // The master's data is refreshed after the detail level exists and before a detail of record 0
  // is asked for.
  v->DataController()->Refresh();
  // The detail view of master record 0 at relation 0. The hooks below take the same view again.
  auto* d = static_cast<TvlGridTableView*>(v->DataController()->GetDetailLinkObject(0, 0));
  // One detail record holding 50, so the detail view has a cell to paint.
  d->DataController()->SetValue(d->DataController()->AppendRecord(), 0, 50);
  // Expands master row 0, so its details site shows the detail view while the master paints.
  v->ViewData()->Rows(0)->AsMasterDataRow()->SetExpanded(true);
  return g;
}
TvlGridTableView* MasterView(TControl* C) {
  return static_cast<TvlGridTableView*>(Grid(C)->Levels()->Items(0)->GridView());
}
// The master's site with the detail's site in it.
void RepaintMaster(TControl* C) {
  // Pending messages run first, so the expanded layout is in place before the redraw.
  Application->ProcessMessages();
  // RDW_ALLCHILDREN invalidates the child windows with the master's site, so the detail's site
  // inside it paints too.
  win::RedrawWindow(MasterView(C)->Site()->Handle(), nullptr, nullptr, win::RDW_INVALIDATE | win::RDW_ALLCHILDREN);
}
const THook OnDetailCustomDrawCell = [](TControl* C, TFreer* F) {
  // Takes the same detail view as MakeMasterGrid, the one of master record 0, relation 0.
  auto* d = static_cast<TvlGridTableView*>(MasterView(C)->DataController()->GetDetailLinkObject(0, 0));
  d->SetOnCustomDrawCell(TvlGridTableCustomDrawEvent(Gf(F), &TGridFreer::ViewDraw));
};
const THook OnDetailCustomDrawCellAfterMasterRecordWent = [](TControl* C, TFreer* F) {
  auto* d = static_cast<TvlGridTableView*>(MasterView(C)->DataController()->GetDetailLinkObject(0, 0));
  // The draw handler deletes master record 0, whose details are being painted, before Drop.
  d->SetOnCustomDrawCell(TvlGridTableCustomDrawEvent(Gf(F), &TGridFreer::DetailDrawAfterMasterRecordWent));
};

// A grid showing a table view with two columns over two records and its
// filter row. The column's header click comes through the header cell (a
// click on it) and through the firer the cell calls; the cell-merge
// comparison through the one the merged cells call.
TControl* MakeColumnsGrid(TFixture& F) {
  auto* g = F.Put<TvlGrid>(120);
  auto* v = static_cast<TvlGridTableView*>(g->CreateView(ClassOf<TvlGridTableView>()));
  g->Levels()->Add()->SetGridView(v);
  // Two columns. Column 0 holds 0 and 1 in the two records, and column 1 is left empty.
  for (const char16_t* Caption : {u"Seri No", u"Kontör"}) v->CreateColumn()->SetCaption(Caption);
  for (Integer i = 0; i < 2; ++i) v->DataController()->SetValue(v->DataController()->AppendRecord(), 0, i);
  // The filter row is shown, so FocusFilterRow can select it and move the focused record.
  v->FilterRow()->SetVisible(true);
  return g;
}
TvlGridTableView* ColumnsView(TControl* C) {
  return static_cast<TvlGridTableView*>(Grid(C)->Levels()->Items(0)->GridView());
}
TvlGridColumn* FirstColumn(TControl* C) { return ColumnsView(C)->Columns(0); }
// Fires the header click through the column's firer, which calls the column's and the view's
// header-click handlers.
void ClickHeader(TControl* C) { FirstColumn(C)->DoHeaderClick(); }
void CompareForMerging(TControl* C) {
  TvlCustomEditProperties* P = FirstColumn(C)->GetProperties();
  // Compares two equal values, 1 and 1, with the column's properties on both sides and no rows.
  // The comparison reaches both merging handlers.
  FirstColumn(C)->DoCompareValuesForCellMerging(nullptr, P, Variant(1), nullptr, P, Variant(1));
}
// Best fit of column 0 from code. A changed width reaches the view's OnColumnSizeChanged.
void BestFitByTheUser(TControl* C) { FirstColumn(C)->ApplyBestFit(false, true); }
const THook OnColumnSizeChanged = [](TControl* C, TFreer* F) {
  ColumnsView(C)->SetOnColumnSizeChanged(TvlGridColumnEvent(Gf(F), &TGridFreer::ColumnEvent));
};
// Selecting the filter row makes it the focused record, which the view reports through
// OnFocusedRecordChanged.
void FocusFilterRow(TControl* C) { ColumnsView(C)->ViewData()->FilterRow()->SetSelected(true); }
const THook OnColumnHeaderClick = [](TControl* C, TFreer* F) {
  // Column 0's own header click, bound to the freer's Notify.
  FirstColumn(C)->SetOnHeaderClick(TNotifyEvent(F, &TFreer::Notify));
};
const THook OnViewColumnHeaderClick = [](TControl* C, TFreer* F) {
  ColumnsView(C)->SetOnColumnHeaderClick(TvlGridColumnEvent(Gf(F), &TGridFreer::ColumnEvent));
};
// The middle of the first column's header cell, and of its sizing edge, in the grid's client points.
TPoint HeaderPoint(TControl* C, Boolean AEdge) {
  TvlGridTableView* V = ColumnsView(C);
  // Recalculated first, so the header bounds belong to the current layout.
  V->ViewInfo()->Recalculate();
  TRect R;
  V->ViewInfo()->GetColumnHeaderBounds(FirstColumn(C), R);
  // AEdge takes R.Right - 1, the last pixel inside the header, where its sizing edge is. A header
  // from 0 to 100 across and 0 to 20 down gives (99, 10) for the edge and (50, 10) for the middle.
  const TPoint P{AEdge ? R.Right - 1 : (R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
  // Converted through the screen from the site's client points to the grid's, the frame the mouse
  // rows use.
  return Grid(C)->ScreenToClient(V->Site()->ClientToScreen(P));
}
TPoint FirstHeader(TControl* C) { return HeaderPoint(C, false); }
TPoint FirstHeaderEdge(TControl* C) { return HeaderPoint(C, true); }
void RepaintHeader(TControl* C) {
  // Invalidate and then Update make the site paint at once, so the header draw handlers run inside
  // this step.
  ColumnsView(C)->Site()->Invalidate();
  ColumnsView(C)->Site()->Update();
}
const THook OnColumnCustomDrawHeader = [](TControl* C, TFreer* F) {
  // Column 0's header draw handler.
  FirstColumn(C)->SetOnCustomDrawHeader(TvlGridColumnCustomDrawHeaderEvent(Gf(F), &TGridFreer::HeaderDraw));
};
const THook OnViewCustomDrawColumnHeader = [](TControl* C, TFreer* F) {
  // The view-wide column header draw handler.
  ColumnsView(C)->SetOnCustomDrawColumnHeader(TvlGridColumnCustomDrawHeaderEvent(Gf(F), &TGridFreer::HeaderDraw));
};
const THook OnCompareValuesForCellMerging = [](TControl* C, TFreer* F) {
  // Column 0's value comparison for cell merging.
  FirstColumn(C)->SetOnCompareValuesForCellMerging(
      TvlGridColumnCompareValuesEvent(Gf(F), &TGridFreer::CompareValues));
};
const THook OnCompareRowValuesForCellMerging = [](TControl* C, TFreer* F) {
  // Column 0's row-value comparison for cell merging. CompareForMerging's call reaches it as well.
  FirstColumn(C)->SetOnCompareRowValuesForCellMerging(
      TvlGridColumnCompareRowValuesEvent(Gf(F), &TGridFreer::CompareRowValues));
};
// A grid showing a banded view: two bands, a column in each. The band
// events come through the firers the banded view's controller calls after
// the user moved or sized a band, and the band's header click.
TControl* MakeBandedGrid(TFixture& F) {
  auto* g = F.Put<TvlGrid>(120);
  auto* v = static_cast<TvlGridBandedTableView*>(g->CreateView(ClassOf<TvlGridBandedTableView>()));
  g->Levels()->Add()->SetGridView(v);
  for (const char16_t* Caption : {u"Seri No", u"Kontör"}) {
    // For each caption a band is added and given that caption.
    TvlGridBand* B = v->Bands()->Add();
    B->SetCaption(Caption);
    // A new column is placed in the band just added, so column 0 sits in band 0 and column 1 in
    // band 1.
    v->CreateColumn()->Position()->SetBandIndex(B->Index());
  }
  // One record with 1 in column 0, so there is a record to focus.
  v->DataController()->SetValue(v->DataController()->AppendRecord(), 0, 1);
  return g;
}
TvlGridBandedTableView* BandedView(TControl* C) {
  // Level 0's view as the banded table view.
  return static_cast<TvlGridBandedTableView*>(Grid(C)->Levels()->Items(0)->GridView());
}
void MoveFirstBandToTheEnd(TControl* C) {
  TvlGridBand* B = BandedView(C)->Bands()->Items(0);
  // Band 0 moves to column position 1, after band 1. The position-changed firer is then called as
  // the controller does after a user's move.
  B->Position()->SetColIndex(1);
  BandedView(C)->DoBandPosChanged(B);
}
void SizeFirstBand(TControl* C) {
  TvlGridBand* B = BandedView(C)->Bands()->Items(0);
  // Band 0's width is forced to 90 before the size-changed firer is called.
  B->ForceWidth(90);
  BandedView(C)->DoBandSizeChanged(B);
}
// Fires band 0's header click through the band's own firer.
void ClickFirstBandHeader(TControl* C) { BandedView(C)->Bands()->Items(0)->DoHeaderClick(); }
// The focused column leaves the view's visible columns by a change of its
// band: the focus moves on and the view's OnFocusedItemChanged runs.
const THook OnBandedFocusedItemChanged = [](TControl* C, TFreer* F) {
  TvlGridBandedTableView* V = BandedView(C);
  // Focuses record 0 and column 0 before the handler is bound, so the setup's own focus change
  // doesn't reach it and the step's change is the first.
  V->Controller()->SetFocusedRecordIndex(0);
  V->Controller()->SetFocusedItem(V->Columns(0));
  V->SetOnFocusedItemChanged(TvlGridFocusedItemChangedEvent(Gf(F), &TGridFreer::FocusedItem));
};
// A hidden band takes its column out of the visible columns, so the focus moves on from column 0.
void HideFirstBand(TControl* C) { BandedView(C)->Bands()->Items(0)->SetVisible(false); }
// Freeing the band frees the focused column's place in the view.
void FreeFirstBand(TControl* C) { Free(BandedView(C)->Bands()->Items(0)); }
// Band index -1 takes column 0 out of every band, so it leaves the visible columns.
void TakeTheFocusedColumnOutOfItsBand(TControl* C) { BandedView(C)->Columns(0)->Position()->SetBandIndex(-1); }
// Hiding the focused column of the plain table view moves the focus to another item.
void HideTheFocusedTableColumn(TControl* C) { ColumnsView(C)->Columns(0)->SetVisible(false); }
// Freeing column 0 while it is focused.
void FreeTheFocusedTableColumn(TControl* C) { Free(ColumnsView(C)->Columns(0)); }
// Freeing the banded view's column 0 while it is focused.
void FreeTheFocusedBandedColumn(TControl* C) { Free(BandedView(C)->Columns(0)); }
const THook OnTableFocusedItemChanged = [](TControl* C, TFreer* F) {
  TvlGridTableView* V = ColumnsView(C);
  // The same focus setup as the banded hook, on the columns view: record 0 and column 0 are
  // focused before binding.
  V->Controller()->SetFocusedRecordIndex(0);
  V->Controller()->SetFocusedItem(V->Columns(0));
  V->SetOnFocusedItemChanged(TvlGridFocusedItemChangedEvent(Gf(F), &TGridFreer::FocusedItem));
};
const THook OnBandPosChanged = [](TControl* C, TFreer* F) {
  // Both bands rows share TGridFreer's BandEvent, one on the position change and one on the size
  // change.
  BandedView(C)->SetOnBandPosChanged(TvlGridBandEvent(Gf(F), &TGridFreer::BandEvent));
};
const THook OnBandSizeChanged = [](TControl* C, TFreer* F) {
  BandedView(C)->SetOnBandSizeChanged(TvlGridBandEvent(Gf(F), &TGridFreer::BandEvent));
};
// The middle of the first band's header, and of its sizing edge, in the grid's client points.
TPoint BandHeaderPoint(TControl* C, Boolean AEdge) {
  TvlGridBandedTableView* V = BandedView(C);
  // Recalculated first, so band 0's header bounds belong to the current layout.
  V->ViewInfo()->Recalculate();
  // Finds band 0's view info among the header's band view infos, then takes its header's bounds.
  TvlGridBandViewInfo* B = V->ViewInfo()->HeaderViewInfo()->BandsViewInfo()->ItemOf(V->Bands()->Items(0));
  const TRect R = B->HeaderViewInfo()->Bounds;
  // The same middle and edge rule as HeaderPoint: R.Right - 1 for the edge, the centre otherwise.
  const TPoint P{AEdge ? R.Right - 1 : (R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
  return Grid(C)->ScreenToClient(V->Site()->ClientToScreen(P));
}
TPoint FirstBandHeader(TControl* C) { return BandHeaderPoint(C, false); }
TPoint FirstBandHeaderEdge(TControl* C) { return BandHeaderPoint(C, true); }
// The site's band and column drags as their hit tests start them (site
// coordinates), moved and released: the first band's header dropped at the
// right of the second's, the first band's edge 30 pixels right, the first
// column's bottom edge two lines down.
void DragOnTheSite(TControl* C, TClass ADragClass, const TPoint& AFrom, const TPoint& ATo) {
  TvlGridBandedTableView* V = BandedView(C);
  TvlGridSite* S = V->Site();
  // Hit-tests AFrom in site coordinates, the hit test that starts the drag object.
  TvlCustomGridHitTest* H = V->ViewInfo()->GetHitTest(AFrom);
  // The class is set before DragAndDropObject is read, so the object read here is of ADragClass
  // and the cast below holds.
  S->SetDragAndDropObjectClass(TvlDragAndDropObjectClass(ADragClass));
  TvlCustomGridDragAndDropObject* D = static_cast<TvlCustomGridDragAndDropObject*>(S->DragAndDropObject());
  // Init takes the start point and its hit test before the site's drag begins.
  D->Init(AFrom, H);
  S->BeginDragAndDrop();
  Boolean Accepted = true;
  // One move straight to ATo, with Accepted starting true.
  D->DragAndDrop(ATo, Accepted);
  // Finishes with true, accepted. This is where the band or column change and its event happen.
  S->FinishDragAndDrop(true);
}
TRect BandHeaderBounds(TControl* C, Integer AIndex) {
  TvlGridBandedTableView* V = BandedView(C);
  V->ViewInfo()->Recalculate();
  // Band AIndex's header bounds in site coordinates, after a recalculation.
  return V->ViewInfo()->HeaderViewInfo()->BandsViewInfo()->ItemOf(V->Bands()->Items(AIndex))->HeaderViewInfo()->Bounds;
}
void DropFirstBandAfterTheSecond(TControl* C) {
  const TRect From = BandHeaderBounds(C, 0), To = BandHeaderBounds(C, 1);
  // The press is 5 pixels inside band 0's left edge and the drop 3 pixels inside band 1's right
  // edge. With headers 0 to 100 and 100 to 200, the drag runs from x 5 to x 197, at the headers'
  // middle height.
  DragOnTheSite(C, ClassOf<TvlGridBandHeaderMovingObject>(), TPoint{From.Left + 5, (From.Top + From.Bottom) / 2},
                TPoint{To.Right - 3, (To.Top + To.Bottom) / 2});
}
void SizeFirstBandByItsEdge(TControl* C) {
  const TRect From = BandHeaderBounds(C, 0);
  const TPoint P{From.Right - 1, (From.Top + From.Bottom) / 2};
  // The press on band 0's right edge pixel, dragged 30 pixels right at the same height. An edge at
  // 99 goes to 129.
  DragOnTheSite(C, ClassOf<TvlGridBandSizingObject>(), P, TPoint{P.X + 30, P.Y});
}
void SizeFirstColumnByItsBottomEdge(TControl* C) {
  TvlGridBandedTableView* V = BandedView(C);
  // Vertical column sizing is turned on, so the column header's bottom edge can be sized, then the
  // layout is recalculated.
  V->OptionsCustomize()->SetColumnVertSizing(true);
  V->ViewInfo()->Recalculate();
  TRect R{};
  V->ViewInfo()->GetColumnHeaderBounds(V->Columns(0), R);
  // The press point is 2 pixels above the header's bottom, at its middle across.
  const TPoint P{(R.Left + R.Right) / 2, R.Bottom - 2};
  // The drag goes down by twice the header's height. A header of height 20 whose bottom is at 40
  // is pressed at y 38 and released at y 78.
  DragOnTheSite(C, ClassOf<TvlGridColumnVertSizingObject>(), P, TPoint{P.X, P.Y + 2 * R.Height()});
}
const THook OnBandedColumnSizeChanged = [](TControl* C, TFreer* F) {
  // The banded view's column-size event, which the vertical sizing reaches.
  BandedView(C)->SetOnColumnSizeChanged(TvlGridColumnEvent(Gf(F), &TGridFreer::ColumnEvent));
};
const THook OnBandHeaderClick = [](TControl* C, TFreer* F) {
  // Band 0's own header click, bound to the freer's Notify.
  BandedView(C)->Bands()->Items(0)->SetOnHeaderClick(TNotifyEvent(F, &TFreer::Notify));
};

// The user's scrolling, moving, sizing and cell selection (the header's
// zones and edges are not laid out yet: the controller's and the moving and
// sizing objects' steps the mouse will drive).
void ScrollRight(TControl* C) {
  // Column 0 is widened to 400, wider than the view, so there is room to scroll before the left
  // position is set to 50.
  FirstColumn(C)->SetWidth(400);
  ColumnsView(C)->Controller()->SetLeftPos(50);
}
const THook OnLeftPosChanged = [](TControl* C, TFreer* F) {
  // Bound to Notify. Both ScrollRight and the header held at the right edge reach it.
  ColumnsView(C)->SetOnLeftPosChanged(TNotifyEvent(F, &TFreer::Notify));
};
void MoveFirstColumnToTheEnd(TControl* C) {
  // A header moving object for column 0 in the header container.
  auto* Moving = New<TvlGridColumnHeaderMovingObject>(FirstColumn(C), vlGridItemContainerHeader);
  // Destination index 2 in the header lies after both columns, so column 0 ends up last.
  Moving->SetDestination(vlGridItemContainerHeader, 2);
  // Ending with true makes the move take effect and reports the new position. The object is freed
  // by this step, as its creator.
  Moving->EndDragAndDrop(true);
  Free(Moving);
}
const THook OnColumnPosChanged = [](TControl* C, TFreer* F) {
  ColumnsView(C)->SetOnColumnPosChanged(TvlGridColumnEvent(Gf(F), &TGridFreer::ColumnEvent));
};
// The site's sizing drag as the header edge's hit test starts it, released 30 pixels to the right.
void SizeFirstColumn(TControl* C) {
  TvlGridSite* S = ColumnsView(C)->Site();
  // The class is set before the object is read, so the cast to the horizontal sizing object holds.
  S->SetDragAndDropObjectClass(ClassOf<TvlGridColumnHorzSizingObject>());
  auto* Sizing = static_cast<TvlGridColumnHorzSizingObject*>(S->DragAndDropObject());
  // Starts sizing column 0 at (10, 2) in site points.
  Sizing->Start(FirstColumn(C), TPoint{10, 2});
  S->BeginDragAndDrop();
  // Ends the drag at position 40, which is 30 pixels right of the start's 10.
  Sizing->DragAndDrop(40);
  S->FinishDragAndDrop(true);
}
void SelectColumns(TControl* C) {
  // Cell multi-select is on before all columns are selected, so the selection takes in cells and
  // changes.
  ColumnsView(C)->OptionsSelection()->SetCellMultiSelect(true);
  ColumnsView(C)->Controller()->SelectAllColumns();
}
// Shift+Right from the first cell extends the selected cells (the key step the site hands the controller).
void ExtendCellsByShiftRight(TControl* C) {
  // Key is a variable because the key step takes it by reference.
  Word Key = win::VK_RIGHT;
  ColumnsView(C)->Controller()->DoKeyDown(Key, TShiftState{ssShift});
}
const THook OnCellsSelectionChanged = [](TControl* C, TFreer* F) {
  TvlGridTableView* V = ColumnsView(C);
  // Cell multi-select, the focused record 0 and the focused column 0 are set before the handler is
  // bound. Shift+Right from that cell is then the first selection change it sees.
  V->OptionsSelection()->SetCellMultiSelect(true);
  V->Controller()->SetFocusedRecordIndex(0);
  V->Controller()->SetFocusedItem(FirstColumn(C));
  V->SetOnSelectionChanged(TNotifyEvent(F, &TFreer::Notify));
};
const THook OnColumnsSelectionChanged = [](TControl* C, TFreer* F) {
  ColumnsView(C)->SetOnSelectionChanged(TNotifyEvent(F, &TFreer::Notify));
};
const THook OnFilterRowFocused = [](TControl* C, TFreer* F) {
  ColumnsView(C)->SetOnFocusedRecordChanged(TvlGridFocusedRecordChangedEvent(Gf(F), &TGridFreer::FocusedRecord));
};

// The filter drop-downs of a table view's column (the column's filter
// button is not laid out yet: the popup opens for an owner of the test's)
// and the filter box's remembered filters.
class TColumnFilterButton : public TComponent, public IvlGridFilterPopupOwner {
  CL_CLASS(TColumnFilterButton, TComponent)
 public:
  // Null until MakeFilterGrid sets it to column 1, the column with the "a" and "b" values.
  TvlCustomGridTableItem* Item{};
  // Tells the popup to close when its owner goes.
  Boolean ClosePopupWhenOwnerLost() override { return true; }
  TRect GetOwnerBounds() override { return TRect{0, 0, 80, 18}; }
  // Takes no action when the popup closes.
  void PopupClosed() override {}
  TvlCustomGridTableItem* GetItem() override { return Item; }
};
CL_IMPLEMENT_CLASS(TColumnFilterButton)

// The table view with its columns' quick customization (reordering on),
// opened by a click on the indicator's header and used by the mouse.
TControl* MakeQuickCustomizationGrid(TFixture& F) {
  TControl* G = MakeColumnsGrid(F);
  // Quick customization of the items is on, with reordering enabled, so its popup lists the
  // columns with checks and lets them be dragged.
  ColumnsView(G)->OptionsCustomize()->SetItemsQuickCustomization(true);
  ColumnsView(G)->OptionsCustomize()->SetItemsQuickCustomizationReordering(qcrEnabled);
  // Messages are processed so the view is laid out before a row looks for the indicator's header.
  Application->ProcessMessages();
  return G;
}
TvlCustomGridPopup* OpenQuickCustomization(TControl* C) {
  TvlGridTableView* V = ColumnsView(C);
  auto* VI = static_cast<TvlGridTableViewInfo*>(V->ViewInfo());
  // Indicator item 0 is the indicator's header, whose click opens the quick customization popup.
  const TRect R = VI->IndicatorViewInfo()->Items(0)->Bounds;
  const TPoint P = V->Site()->ClientToScreen(TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2});
  // Clicked in screen points, then messages processed, so the popup is open when its instance is
  // read.
  TheDisplay->Click(P.X, P.Y);
  Application->ProcessMessages();
  return V->Controller()->ItemsCustomizationPopup();
}
// Presses at From, moves to To in Steps even steps, each followed by the
// messages it brings; releases at To unless Release is false.
void DragInSteps(TPoint From, TPoint To, int Steps, bool Release = true) {
  TheDisplay->MouseMove(From.X, From.Y);
  TheDisplay->MouseDown(From.X, From.Y);
  Application->ProcessMessages();
  for (int Step = 1; Step <= Steps; ++Step) {
    // Step k of Steps lies k/Steps of the way. From (0, 0) to (30, 9) in 3 steps gives (10, 3),
    // (20, 6) and (30, 9).
    TheDisplay->MouseMove(From.X + (To.X - From.X) * Step / Steps, From.Y + (To.Y - From.Y) * Step / Steps);
    Application->ProcessMessages();
  }
  // With Release false, the button stays down for the caller, as HoldAHeaderAtTheRightEdge needs
  // while the timer runs.
  if (!Release) return;
  TheDisplay->MouseUp(To.X, To.Y);
  Application->ProcessMessages();
}

// The first column's header dropped after the second band's column (another band).
void DropFirstColumnInTheSecondBand(TControl* C) {
  TvlGridBandedTableView* V = BandedView(C);
  // Recalculated before both columns' header bounds are read.
  V->ViewInfo()->Recalculate();
  TRect From{}, To{};
  V->ViewInfo()->GetColumnHeaderBounds(V->Columns(0), From);
  V->ViewInfo()->GetColumnHeaderBounds(V->Columns(1), To);
  // The press is at the middle of column 0's header and the drop 3 pixels inside column 1's right
  // edge, in band 1.
  DragOnTheSite(C, ClassOf<TvlGridBandedColumnHeaderDragObject>(),
                TPoint{(From.Left + From.Right) / 2, (From.Top + From.Bottom) / 2},
                TPoint{To.Right - 3, (To.Top + To.Bottom) / 2});
}
const THook OnBandedColumnPosChanged = [](TControl* C, TFreer* F) {
  // The banded view's column-position event, which the drop into another band reaches.
  BandedView(C)->SetOnColumnPosChanged(TvlGridColumnEvent(Gf(F), &TGridFreer::ColumnEvent));
};
// The bands quick customization popup opened by a click on the indicator's
// band header item: its first entry unchecked, or its first entry dragged
// below the second.
TControl* MakeBandsPopupGrid(TFixture& F) {
  TControl* G = MakeBandedGrid(F);
  // Band quick customization is on, with reordering enabled, so the popup lists the bands with
  // checks and lets them be dragged.
  BandedView(G)->OptionsCustomize()->SetBandsQuickCustomization(true);
  BandedView(G)->OptionsCustomize()->SetBandsQuickCustomizationReordering(qcrEnabled);
  Application->ProcessMessages();
  return G;
}
TvlCustomGridPopup* OpenBandsPopup(TControl* C) {
  TvlGridBandedTableView* V = BandedView(C);
  V->ViewInfo()->Recalculate();
  // Indicator item 0, read after a recalculation, is clicked to open the bands popup.
  const TRect R = V->ViewInfo()->IndicatorViewInfo()->Items(0)->Bounds;
  const TPoint P = V->Site()->ClientToScreen(TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2});
  TheDisplay->Click(P.X, P.Y);
  Application->ProcessMessages();
  return V->Controller()->BandsCustomizationPopup();
}
void UncheckInBandsPopup(TControl* C) {
  // Clicks entry 0's check, which unchecks band 0 and hides it.
  const TPoint At = gridtest::QuickCheckPoint(OpenBandsPopup(C), 0);
  TheDisplay->Click(At.X, At.Y);
  Application->ProcessMessages();
}
void DragInBandsPopup(TControl* C) {
  TvlCustomGridPopup* P = OpenBandsPopup(C);
  // Entry 0 is pressed and dragged in three steps to the lower part of entry 1, which puts band 0
  // after band 1.
  DragInSteps(gridtest::QuickEntryPoint(P, 0), gridtest::QuickEntryLowerPoint(P, 1), 3);
}
// The first band hidden and dragged from the Bands page onto the right of the second's header.
void DragFromTheBandsPage(TControl* C) {
  TvlGridBandedTableView* V = BandedView(C);
  // Band moving is on, and band 0 is hidden so it appears on the Bands page before the form opens.
  V->OptionsCustomize()->SetBandMoving(true);
  V->Bands()->Items(0)->SetVisible(false);
  V->Controller()->SetCustomization(true);
  Application->ProcessMessages();
  // Returns without a drag when the form isn't the banded customization form.
  auto* Form = dynamic_cast<TvlGridBandedTableCustomizationForm*>(V->Controller()->CustomizationForm());
  if (!Form) return;
  V->ViewInfo()->Recalculate();
  // Band 1's header is read by its index among the bands. It is the only band shown, since band 0
  // is hidden.
  const TRect R = BandHeaderBounds(C, 1);
  const TPoint From = gridtest::ItemsListBoxEntryPoint(Form->BandsListBox(), 0);
  // The drop lies 3 pixels inside band 1's right edge, in screen points.
  const TPoint To = V->Site()->ClientToScreen(TPoint{R.Right - 3, (R.Top + R.Bottom) / 2});
  DragInSteps(From, To, 4);
}
void CheckInQuickCustomization(TControl* C) {
  TvlCustomGridPopup* P = OpenQuickCustomization(C);
  // Clicks the check of the popup's entry 0.
  const TPoint At = gridtest::QuickCheckPoint(P, 0);
  TheDisplay->Click(At.X, At.Y);
  Application->ProcessMessages();
}
void DragInQuickCustomization(TControl* C) {
  TvlCustomGridPopup* P = OpenQuickCustomization(C);
  // The same drag as in the bands popup: entry 0 to the lower part of entry 1, in three steps.
  DragInSteps(gridtest::QuickEntryPoint(P, 0), gridtest::QuickEntryLowerPoint(P, 1), 3);
}
// The first column hidden and dragged from the open customization form onto the second's header.
TControl* MakeCustomizationFormGrid(TFixture& F) {
  TControl* G = MakeColumnsGrid(F);
  // Column 0 is hidden so the customization form lists it as an entry to drag.
  FirstColumn(G)->SetVisible(false);
  Application->ProcessMessages();
  return G;
}
void DragFromTheCustomizationForm(TControl* C) {
  TvlGridTableView* V = ColumnsView(C);
  // The form is opened and messages processed before the form is read. A missing form ends the
  // step.
  V->Controller()->SetCustomization(true);
  Application->ProcessMessages();
  TvlCustomGridCustomizationForm* Form = V->Controller()->CustomizationForm();
  if (!Form) return;
  auto* VI = static_cast<TvlGridTableViewInfo*>(V->ViewInfo());
  // With column 0 hidden, header item 0 is column 1's header.
  const TRect R = VI->HeaderViewInfo()->Items(0)->Bounds;
  const TPoint From = gridtest::ItemsListBoxEntryPoint(static_cast<TvlGridTableCustomizationForm*>(Form)->ItemsListBox(), 0);
  // The drop lies 4 pixels inside that header's left edge, in screen points.
  const TPoint To = V->Site()->ClientToScreen(TPoint{R.Left + 4, (R.Top + R.Bottom) / 2});
  DragInSteps(From, To, 4);
}

// The form opened over the columns grid with its first column hidden; closing it as its close button does.
TControl* MakeOpenCustomizationFormGrid(TFixture& F) {
  TControl* G = MakeCustomizationFormGrid(F);
  // The form opens in the maker, so the row's step only closes it.
  ColumnsView(G)->Controller()->SetCustomization(true);
  Application->ProcessMessages();
  return G;
}
void OpenTheColumnsForm(TControl* C) { ColumnsView(C)->Controller()->SetCustomization(true); }
void CloseTheCustomizationForm(TControl* C) {
  // Closes the form as its close button does, when one is open.
  if (TvlCustomGridCustomizationForm* Form = ColumnsView(C)->Controller()->CustomizationForm()) Form->Close();
  Application->ProcessMessages();
}
const THook OnCustomization = [](TControl* C, TFreer* F) {
  ColumnsView(C)->SetOnCustomization(TNotifyEvent(F, &TFreer::Notify));
};
// The view's mouse-move event, which fires while the customization form's entry is dragged over
// the site.
const THook OnViewMouseMove = [](TControl* C, TFreer* F) {
  ColumnsView(C)->SetOnMouseMove(TMouseMoveEvent(Gf(F), &TGridFreer::MouseMove));
};
// The first of two shown headers dragged onto the open customization form (which hides it).
void DragAHeaderOntoTheCustomizationForm(TControl* C) {
  TvlGridTableView* V = ColumnsView(C);
  // The site's origin on the screen anchors where the form is placed.
  const TPoint At = V->Site()->ClientToScreen(TPoint{0, 0});  // the form beside the grid, clear of its header
  // The form is set beside the grid, 220 pixels right of the site's origin, 180 wide and 200 high,
  // so its bounds don't cover the header.
  V->Controller()->SetCustomizationFormBounds(TRect{At.X + 220, At.Y, At.X + 400, At.Y + 200});
  V->Controller()->SetCustomization(true);
  Application->ProcessMessages();
  TvlCustomGridCustomizationForm* Form = V->Controller()->CustomizationForm();
  if (!Form) return;
  auto* VI = static_cast<TvlGridTableViewInfo*>(V->ViewInfo());
  // Header item 0 is column 0's header, both columns being shown here.
  const TRect R = VI->HeaderViewInfo()->Items(0)->Bounds;
  const TPoint From = V->Site()->ClientToScreen(TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2});
  const TRect B = Form->BoundsRect();
  // The drop lies at the middle of the form across and 20 pixels above its bottom.
  const TPoint To{(B.Left + B.Right) / 2, B.Bottom - 20};
  DragInSteps(From, To, 4);
}

// The first header pulled with the mouse to the view's right edge (the
// column wider than the view) and held there while the controller's
// timer scrolls the view under it, then dropped.
void HoldAHeaderAtTheRightEdge(TControl* C) {
  TvlGridTableView* V = ColumnsView(C);
  // Column 0 is widened to 400, past the view's width, so there is more to scroll while the header
  // is held.
  FirstColumn(C)->SetWidth(400);
  Application->ProcessMessages();
  auto* VI = static_cast<TvlGridTableViewInfo*>(V->ViewInfo());
  const TRect R = VI->HeaderViewInfo()->Items(0)->Bounds;
  const TRect A = VI->ScrollableAreaBoundsHorz();
  const TPoint From = V->Site()->ClientToScreen(TPoint{R.Left + 20, (R.Top + R.Bottom) / 2});
  // The header is pressed 20 pixels inside its left edge and moved to 5 pixels inside the
  // scrollable area's right edge.
  const TPoint To = V->Site()->ClientToScreen(TPoint{A.Right - 5, (R.Top + R.Bottom) / 2});
  // The button stays down, so the drag is still running while the timer ticks.
  DragInSteps(From, To, 4, false);
  // Twenty ticks of 10 ms on the manual clock, 200 ms in all. Messages are processed after each,
  // so the controller's timer can fire and scroll the view under the held header.
  for (int T = 0; T < 200; T += 10) {
    win::AdvanceManualClock(10);
    Application->ProcessMessages();
  }
  // Released at the held point, which ends the drag and the scrolling.
  TheDisplay->MouseUp(To.X, To.Y);
  Application->ProcessMessages();
}

// The columns grid with texts "a" and "b" in column 1, a filter-button owner for the popup, and
// two remembered filters.
TControl* MakeFilterGrid(TFixture& F) {
  TControl* G = MakeColumnsGrid(F);
  TvlGridTableView* V = ColumnsView(G);
  V->DataController()->SetValue(0, 1, Variant(String(u"a")));
  V->DataController()->SetValue(1, 1, Variant(String(u"b")));
  // The owner for the filter popup, owned by the grid so OpenFilterPopup finds it among the grid's
  // components.
  auto* Button = New<TColumnFilterButton>(static_cast<TComponent*>(G));
  Button->Item = V->Columns(1);
  // Two remembered filters, none in force.
  for (const char16_t* T : {u"a", u"b"}) {
    // The filter is cleared before each condition, so each remembered filter holds just one
    // condition on column 1.
    V->DataController()->Filter()->Clear();
    V->Columns(1)->DataBinding()->AddToFilter(nullptr, foEqual, Variant(String(T)), T);
    V->Filtering()->AddFilterToMRUItems();
  }
  // Cleared once more, so neither remembered filter is in force when the row starts.
  V->DataController()->Filter()->Clear();
  Application->ProcessMessages();
  return G;
}
TvlCustomGridPopup* OpenFilterPopup(TControl* C, Boolean AMultiSelect,
                                    TvlGridItemFilterPopupApplyChangesMode AMode = fpacImmediately) {
  TvlGridTableView* V = ColumnsView(C);
  // Multi-select and the apply mode are set before the popup opens, so it builds its list in that
  // mode.
  V->Filtering()->ColumnPopup()->SetMultiSelect(AMultiSelect);
  V->Filtering()->ColumnPopup()->SetApplyMultiSelectChanges(AMode);
  TvlCustomGridPopup* P = V->Controller()->FilterPopup();
  TColumnFilterButton* Button = nullptr;
  // Keeps the last filter-button owner among the grid's components. The popup is given that owner
  // before it pops up.
  for (Integer I = 0; I < C->ComponentCount(); ++I)
    if (auto* B = dynamic_cast<TColumnFilterButton*>(C->Components(I))) Button = B;
  P->SetOwner(Button);
  P->Popup();
  return P;
}
// Picks "b" in a single-select popup, which filters at once.
void PickValueInFilterPopup(TControl* C) { gridtest::ChoosePopupEntry(OpenFilterPopup(C, false), "b"); }
// Checks "b" in a multi-select popup that applies immediately.
void CheckValueInFilterPopup(TControl* C) { gridtest::ChoosePopupEntry(OpenFilterPopup(C, true), "b"); }
void ApplyChecksInFilterPopup(TControl* C) {
  // Multi-select that applies only on its button: the check of "b" alone changes no filter, and
  // pressing Apply does.
  TvlCustomGridPopup* P = OpenFilterPopup(C, true, fpacOnButtonClick);
  gridtest::ChoosePopupEntry(P, "b");
  gridtest::PressPopupApplyButton(P);
}
// Opening the popup builds its list, which asks column 1 for its filter values and their texts.
void OpenTheFilterPopup(TControl* C) { OpenFilterPopup(C, true); }
void OpenTheFilterPopupToPick(TControl* C) { OpenFilterPopup(C, false); }
// Picks the custom entry, which leads to the view's filter dialog event.
void PickCustomInFilterPopup(TControl* C) { gridtest::ChoosePopupEntry(OpenFilterPopup(C, false), "(Custom...)"); }
// The value picked with the mouse in the popup of the column's own header filter button.
void PickValueFromTheHeaderButton(TControl* C) {
  TvlGridTableView* V = ColumnsView(C);
  V->Filtering()->ColumnPopup()->SetMultiSelect(false);
  // The column filter buttons are always shown, and messages are processed so they are laid out
  // before their areas are searched.
  V->OptionsView()->SetShowColumnFilterButtons(sfbAlways);
  Application->ProcessMessages();
  auto* VI = static_cast<TvlGridTableViewInfo*>(V->ViewInfo());
  TvlGridColumnHeaderViewInfo* H = VI->GetColumnHeaderViewInfo(V->Columns(1));
  // Returns when column 1 has no header view info.
  if (!H) return;
  for (Integer I = 0; I < H->AreaViewInfoCount(); ++I)
    if (auto* B = dynamic_cast<TvlGridColumnHeaderFilterButtonViewInfo*>(H->AreaViewInfos(I))) {
      const TPoint P = V->Site()->ClientToScreen(
          TPoint{(B->Bounds.Left + B->Bounds.Right) / 2, (B->Bounds.Top + B->Bounds.Bottom) / 2});
      TheDisplay->MouseMove(P.X, P.Y);
      Application->ProcessMessages();
      TheDisplay->Click(P.X, P.Y);
      Application->ProcessMessages();
      break;
    }
  TvlCustomGridPopup* Popup = V->Controller()->FilterPopup();
  const std::vector<std::string> E = gridtest::PopupEntries(Popup);
  const auto It = std::find(E.begin(), E.end(), std::string("b"));
  // Returns when the popup didn't open or lists no "b".
  if (!Popup->Visible() || It == E.end()) return;
  // The entry's index is its place in the listed texts.
  const TPoint At = gridtest::PopupEntryPoint(Popup, Integer(It - E.begin()));
  TheDisplay->Click(At.X, At.Y);
  Application->ProcessMessages();
}
void PickRememberedFilter(TControl* C) {
  // Opens the remembered-filters popup and picks its first listed entry.
  TvlCustomGridPopup* P = ColumnsView(C)->Controller()->FilterMRUItemsPopup();
  P->Popup();
  gridtest::ChoosePopupEntry(P, gridtest::PopupEntries(P).at(0));
}
const THook OnFilterChanged = [](TControl* C, TFreer* F) {
  // The filter's change event, bound to Notify. The popup rows reach it in several ways.
  ColumnsView(C)->DataController()->Filter()->SetOnChanged(TNotifyEvent(F, &TFreer::Notify));
};
const THook OnGetFilterValuesOfColumn = [](TControl* C, TFreer* F) {
  // Column 1's filter-values handler, which runs when its popup's list is built.
  ColumnsView(C)->Columns(1)->SetOnGetFilterValues(TvlGetFilterValuesEvent(Gf(F), &TGridFreer::FilterValues));
};
const THook OnGetFilterDisplayTextOfColumn = [](TControl* C, TFreer* F) {
  ColumnsView(C)->Columns(1)->SetOnGetFilterDisplayText(
      TvlGetFilterDisplayTextEvent(Gf(F), &TGridFreer::FilterDisplayText));
};
// The filter column holding dates of two months, its popup listing them.
void MakeDateFilterColumn(TControl* C) {
  TvlGridTableView* V = ColumnsView(C);
  // Column 1's value type becomes date and time before the dates are stored.
  V->DataController()->ChangeValueTypeClass(1, ClassOf<TvlDateTimeValueType>());
  V->DataController()->SetValue(0, 1, VarFromDateTime(EncodeDateTime(2011, 3, 14, 9, 0, 0, 0)));
  V->DataController()->SetValue(1, 1, VarFromDateTime(EncodeDate(2011, 4, 1)));
  // The filters list months and years, so the popup asks for date ranges through the handlers
  // below.
  V->DateTimeHandling()->SetFilters({dtfMonths, dtfYears});
}
const THook OnInitFilteringDateRangesOfColumn = [](TControl* C, TFreer* F) {
  MakeDateFilterColumn(C);
  // The column's own date-range handler, bound after the column is made a date column.
  ColumnsView(C)->Columns(1)->SetOnInitFilteringDateRanges(
      TvlGridInitDateRangesEvent(Gf(F), &TGridFreer::DateRanges));
};
const THook OnInitFilteringDateRangesOfView = [](TControl* C, TFreer* F) {
  MakeDateFilterColumn(C);
  // The view-wide date-range handler, with the same date column.
  ColumnsView(C)->SetOnInitFilteringDateRanges(TvlGridViewInitDateRangesEvent(Gf(F), &TGridFreer::DateRanges));
};
const THook OnFilterDialogShowOfColumns = [](TControl* C, TFreer* F) {
  ColumnsView(C)->SetOnFilterDialogShow(TvlGridFilterDialogShowEvent(Gf(F), &TGridFreer::FilterDialog));
};

// A table view with its filter box laid out and a filter in force; its
// buttons are clicked by mouse messages to the view's site.
TControl* MakeFilterBoxGrid(TFixture& F) {
  // Put here with 160, a single column over two records.
  auto* g = F.Put<TvlGrid>(160);
  auto* v = static_cast<TvlGridTableView*>(g->CreateView(ClassOf<TvlGridTableView>()));
  g->Levels()->Add()->SetGridView(v);
  TvlGridColumn* Column = v->CreateColumn();
  Column->SetCaption(u"Kontör");
  for (Integer i = 0; i < 2; ++i) v->DataController()->SetValue(v->DataController()->AppendRecord(), 0, i);
  // An equal-to-1 condition on the column, made active, so the filter box is laid out with its
  // buttons.
  Column->DataBinding()->AddToFilter(nullptr, foEqual, 1, u"1");
  v->DataController()->Filter()->SetActive(true);
  Application->ProcessMessages();
  return g;
}
TvlGridFilterViewInfo* FilterBox(TControl* C) {
  // The view info's filter box as the grid's filter view info, the type whose buttons view info is
  // read below.
  return static_cast<TvlGridFilterViewInfo*>(
      static_cast<TvlCustomGridTableViewInfo*>(ColumnsView(C)->ViewInfo())->FilterViewInfo());
}
void ClickFilterBoxButton(TControl* C, Integer AIndex) {
  TWinControl* Site = ColumnsView(C)->Site();
  const TRect R = FilterBox(C)->ButtonsViewInfo()->Items(AIndex)->Bounds;
  // Sent to the window, as the mouse's messages come (through its window procedure).
  const win::LPARAM P = win::MAKELPARAM(win::WORD((R.Left + R.Right) / 2), win::WORD((R.Top + R.Bottom) / 2));
  const win::HWND Wnd = Site->Handle();
  // A handler run by one message can free the grid with its site. Each send after the first is
  // made only while the site still lives.
  TWeakRef<TControl> Alive(Site);
  // Moves over the button before pressing, as a real mouse does, then presses and releases on the
  // same point.
  win::SendMessageW(Wnd, win::WM_MOUSEMOVE, 0, P);
  if (Alive) win::SendMessageW(Wnd, win::WM_LBUTTONDOWN, win::MK_LBUTTON, P);
  if (Alive) win::SendMessageW(Wnd, win::WM_LBUTTONUP, 0, P);
}
// Button indexes 0, 1 and 2 are the ones the close, check and customize steps use.
void ClickFilterBoxClose(TControl* C) { ClickFilterBoxButton(C, 0); }
void ClickFilterBoxCheck(TControl* C) { ClickFilterBoxButton(C, 1); }
void ClickFilterBoxCustomize(TControl* C) { ClickFilterBoxButton(C, 2); }
const THook OnFilterBoxFilterChanged = [](TControl* C, TFreer* F) {
  // The filter's change event, on the filter box grid.
  ColumnsView(C)->DataController()->Filter()->SetOnChanged(TNotifyEvent(F, &TFreer::Notify));
};
const THook OnFilterCustomization = [](TControl* C, TFreer* F) {
  // The filter customization event, which ClickFilterBoxCustomize reaches through button 2.
  ColumnsView(C)->SetOnFilterCustomization(TvlGridFilterCustomizationEvent(Gf(F), &TGridFreer::FilterCustomization));
};

// The grid's menus: a grid popup menu on the form, bound to the columns grid.
TvlGridPopupMenu* GridMenu(TControl* C) {
  // The menu is found by its name on the grid's owner, where MakeMenusGrid puts it.
  return static_cast<TvlGridPopupMenu*>(C->Owner()->FindComponent(u"GridMenu"));
}
TControl* MakeMenusGrid(TFixture& F) {
  TControl* G = MakeColumnsGrid(F);
  // The menu is owned by the form, not the grid, and bound to the grid.
  auto* Menu = New<TvlGridPopupMenu>(static_cast<TComponent*>(F.Form));
  Menu->SetName(u"GridMenu");
  Menu->SetGrid(Grid(G));
  return G;
}
// Chooses an item of the header menu by the keys, once the menu shows.
class TMenuKeys : public TObject {
  CL_CLASS(TMenuKeys, TObject)
 public:
  // Set by ChooseInHeaderMenu before the menu shows. The default 0 presses only Return.
  int Steps = 0;
  void Popup(TObject*) {
    for (int I = 0; I < Steps; ++I) TheDisplay->KeyPress(VK_DOWN);
    TheDisplay->KeyPress(VK_RETURN);
  }
};
CL_IMPLEMENT_CLASS(TMenuKeys)
// A right click on the first column's header, choosing the visible item
// number ASteps (from 1) of the header menu.
void ChooseInHeaderMenu(TControl* C, int ASteps) {
  // The built-in header menu of the grid popup menu, whose OnPopup is set to press the keys once
  // it shows.
  auto* Menu = static_cast<TPopupMenu*>(GridMenu(C)->GetBuiltInPopupMenuByClass(ClassOf<TvlGridStdHeaderMenu>()));
  TMenuKeys* Keys = New<TMenuKeys>();
  Keys->Steps = ASteps;
  Menu->SetOnPopup(TNotifyEvent(Keys, &TMenuKeys::Popup));
  TvlCustomGridViewInfo* VI = static_cast<TvlCustomGridView*>(ColumnsView(C))->ViewInfo();
  // The site is updated, so the hit tests below see a laid-out header.
  ColumnsView(C)->Site()->Update();
  TPoint At{-1, -1};
  // Scans the site's client points from y 1 to 59 in steps of 2 and x 2 to 149 in steps of 4,
  // stopping at the first whose hit test is column 0's header.
  for (int y = 1; y < 60 && At.X < 0; y += 2)
    for (int x = 2; x < 150 && At.X < 0; x += 4) {
      auto* H = dynamic_cast<TvlGridColumnHeaderHitTest*>(VI->GetHitTest(x, y));
      if (H && H->Column() == FirstColumn(C)) At = TPoint{x, y};
    }
  // The assertion ends the step when no header point was found.
  ASSERT_GE(At.X, 0) << "no header";
  At = ColumnsView(C)->Site()->ClientToScreen(At);
  // A right click on the screen point opens the header menu. Its OnPopup presses the keys within
  // the messages processed next.
  TheDisplay->Click(At.X, At.Y, VK_RBUTTON);
  Application->ProcessMessages();
  // The key object is freed after the menu has been used.
  Free(Keys);
}
// Visible item 1 of the header menu is chosen with one Down.
void SortFromTheHeaderMenu(TControl* C) { ChooseInHeaderMenu(C, 1); }
// Visible item 4 is chosen with four Downs.
void GroupFromTheHeaderMenu(TControl* C) { ChooseInHeaderMenu(C, 4); }
const THook OnMenuPopup = [](TControl* C, TFreer* F) {
  // The menu's before-popup handler.
  GridMenu(C)->SetOnPopup(TvlGridBeforePopupProc(Gf(F), &TGridFreer::BeforePopup));
};
const THook OnMenuItemClick = [](TControl* C, TFreer* F) {
  // The menu's item-click handler.
  GridMenu(C)->SetOnMenuItemClick(TvlGridPopupMenuItemClickProc(Gf(F), &TGridFreer::MenuItemClick));
};

// A grid whose two top levels show as tabs on top, with accelerators.
TControl* MakeTabsGrid(TFixture& F) {
  // Starts from MakeGrid's two levels of test views.
  auto* g = static_cast<TvlGrid*>(MakeGrid(F));
  // The & in each caption makes its next letter the tab's accelerator, F for the first and S for
  // the second.
  g->Levels()->Items(0)->SetCaption(u"&First");
  g->Levels()->Items(1)->SetCaption(u"&Second");
  // The top level's tabs are shown on top, so the second tab can be clicked.
  g->RootLevelOptions()->SetDetailTabsPosition(dtpTop);
  return g;
}
// The second tab, in the grid's client points.
TPoint SecondTab(TControl* C) {
  // The tab control of the grid's details site.
  TvlGridLevelTabControl* T = Grid(C)->ViewInfo()->DetailsSiteViewInfo()->TabsViewInfo()->TabControl();
  const TRect R = T->Tabs()->Tabs(1)->VisibleRect();
  // The tab's visible rect is relative to the tab control, so the control's Left and Top are added
  // to give grid client points.
  return TPoint{T->Left() + (R.Left + R.Right) / 2, T->Top() + (R.Top + R.Bottom) / 2};
}
// A dialog character S reaches the grid as the second tab's accelerator.
void PressSecondTabAccelerator(TControl* C) { Grid(C)->Perform(CM_DIALOGCHAR, 'S', 0); }

// The popup list of a grid's cell: its entries' action.
TControl* MakePopupList(TFixture& F) {
  TControl* G = MakeGrid(F);
  // Messages are processed so the grid is laid out before the popup list opens over view 0.
  Application->ProcessMessages();
  // The popup list itself becomes the row's control.
  return gridtest::NewOpenPopupList(F.Form, View(G, 0));
}
const THook OnPopupListAction = [](TControl* C, TFreer* F) {
  // The lambda keeps its own copy of F and calls Drop when the list's action runs.
  gridtest::SetPopupListOnAction(C, [F] { F->Drop(); });
};

// A grid showing a card view of a category row and its item over two
// records: expanding the category asks and reports through the view.
TControl* MakeCardGrid(TFixture& F) {
  auto* g = F.Put<TvlGrid>(120);
  // A card view, whose rows are a category and its item.
  auto* v = static_cast<TvlGridCardView*>(g->CreateView(ClassOf<TvlGridCardView>()));
  g->Levels()->Add()->SetGridView(v);
  TvlGridCardViewRow* Category = v->CreateRow();
  Category->SetCaption(u"Kart");
  // Row 0 is a category, so it can be expanded and reaches OnRowExpanding and OnRowExpanded.
  Category->SetKind(rkCategory);
  v->CreateRow()->SetCaption(u"Seri No");
  // Two records, so the card controller has a next card to move to.
  v->DataController()->SetRecordCount(2);
  return g;
}
TvlGridCardView* CardView(TControl* C) {
  return static_cast<TvlGridCardView*>(Grid(C)->Levels()->Items(0)->GridView());
}
// Expanding the category row from code.
void ExpandCategory(TControl* C) { CardView(C)->Rows(0)->SetExpanded(true); }
// Fires the row-position firer directly with row 1.
void ReportRowMoved(TControl* C) { CardView(C)->DoRowPosChanged(CardView(C)->Rows(1)); }
// The card controller's own moves: to the next column's card, and a line down along lines.
void PressRightInCards(TControl* C) {
  Word Key = win::VK_RIGHT;
  // Right moves the card controller's focus to the card of the next column.
  CardView(C)->Controller()->KeyDown(Key, TShiftState());
}
void PressDownAlongLines(TControl* C) {
  // Vertical layout with cards 2000 wide puts one card on a line, so Down moves along lines to the
  // next record.
  CardView(C)->SetLayoutDirection(ldVertical);
  CardView(C)->OptionsView()->SetCardWidth(2000);  // one card a line
  Word Key = win::VK_DOWN;
  CardView(C)->Controller()->KeyDown(Key, TShiftState());
}
const THook OnCardFocusedRecordChanged = [](TControl* C, TFreer* F) {
  CardView(C)->SetOnFocusedRecordChanged(TvlGridFocusedRecordChangedEvent(Gf(F), &TGridFreer::FocusedRecord));
};
const THook OnRowExpanding = [](TControl* C, TFreer* F) {
  // The expanding event can refuse. Its handler still only drops.
  CardView(C)->SetOnRowExpanding(TvlGridCardRowChangingEvent(Gf(F), &TGridFreer::CardRowChanging));
};
const THook OnRowExpanded = [](TControl* C, TFreer* F) {
  CardView(C)->SetOnRowExpanded(TvlGridCardRowEvent(Gf(F), &TGridFreer::CardRowEvent));
};
const THook OnRowPosChanged = [](TControl* C, TFreer* F) {
  CardView(C)->SetOnRowPosChanged(TvlGridCardRowEvent(Gf(F), &TGridFreer::CardRowEvent));
};

// The grid's own window reaches the mouse's coming and going; the clicks in
// it, the keys and Tab from it belong to its view's site (the focus goes to
// the site), whose rows come with the site.
std::vector<THandler> GridInput() {
  return {{"OnMouseEnter", OnMouseEnter, TInput::MouseIn}, {"OnMouseLeave", OnMouseLeave, TInput::MouseOut},
          {"OnEnter", OnEnter, TInput::TabIn},             {"OnExit", OnExit, TInput::ClickOut}};
}

std::vector<TRow> Rows() {
  // Each entry names a control, its maker and groups of handler rows of name, hook, input and, for
  // Code inputs, the code step. A function after the groups gives a point for the mouse inputs.
  const std::vector<TControlRows> controls = {
      {"grid",
       MakeGrid,
       {GridInput(),
        {{"OnActiveTabChanged", OnActiveTabChanged, TInput::Code, ActivateSecondTab},
         {"OnFocusedViewChanged", OnFocusedViewChanged, TInput::Code, FocusSecondView},
         {"OnLayoutChanged", OnLayoutChanged, TInput::Code, ChangeLayout}}}},
      {"grid level tabs",
       MakeTabsGrid,
       {{{"OnActiveTabChanged", OnActiveTabChanged, TInput::Click},
         {"OnActiveTabChanged", OnActiveTabChanged, TInput::Code, PressSecondTabAccelerator}}},
       SecondTab},
      {"grid popup list",
       MakePopupList,
       {{{"OnAction", OnPopupListAction, TInput::Click},
         {"OnAction", OnPopupListAction, TInput::Code, gridtest::ChoosePopupListEntry}}}},
      {"table view navigator",
       MakeNavigatorGrid,
       {{{"Next OnClick", OnNextClick, TInput::Click},
         {"OnButtonClick", OnButtonClick, TInput::Click},
         {"the button's action", OnNavigatorAction, TInput::Click},
         {"Next OnClick", OnNextClick, TInput::Code, ClickNext},
         {"OnButtonClick", OnButtonClick, TInput::Code, ClickNext},
         {"the button's action", OnNavigatorAction, TInput::Code, ClickNext}}},
       NextButton},
      {"record view",
       MakeTableGrid,
       {{{"OnSelectionChanged", OnSelectionChanged, TInput::Code, SelectRow},
         {"OnFocusedRecordChanged", OnFocusedRecordChanged, TInput::Code, FocusRow},
         {"item OnUserFiltering", OnUserFiltering, TInput::Code, ChooseUserEntry},
         {"view OnFilterDialogShow", OnFilterDialogShow, TInput::Code, ChooseCustomEntry}}}},
      {"table view",
       MakeGridTableViewGrid,
       {{{"OnSelectionChanged", OnTableSelectionChanged, TInput::Code, SelectTableRow},
         {"OnFocusedRecordChanged", OnTableFocusedRecordChanged, TInput::Code, FocusTableRow}}}},
      {"table view page scroll",
       MakeScrollGrid,
       {{{"view OnGetCellHeight of an entering row", OnEnteringCellHeight, TInput::Code, ScrollAPage},
         {"column OnGetProperties of an entering row", OnEnteringProperties, TInput::Code, ScrollAPage},
         {"view OnGetContentStyle of an entering row", OnEnteringStyle, TInput::Code, ScrollAPage}}}},
      {"grid operation helper",
       MakeHelperGrid,
       {{{"OnUpdateOperations", OnHelperUpdateOperations, TInput::Code, ActivateSecondTab},
         {"onFocusedRecordChanged", OnHelperFocusedRecordChanged, TInput::Code, FocusTableRow},
         {"OnCustomizationFormVisibleChanged", OnHelperCustomizationFormVisibleChanged, TInput::Code,
          OpenCustomization}}}},
      {"table view footer and indicator",
       MakeFooterGrid,
       {{{"view OnCustomDrawFooterCell", OnViewCustomDrawFooterCell, TInput::Code, RepaintTableView},
         {"column OnCustomDrawFooterCell", OnColumnCustomDrawFooterCell, TInput::Code, RepaintTableView},
         {"view OnCustomDrawIndicatorCell", OnCustomDrawIndicatorCell, TInput::Code, RepaintTableView},
         {"footer summary OnGetText by a layout from code", OnFooterSummaryGetText, TInput::Code, SizeTheGrid}}}},
      {"data cells",
       MakeRowsGrid,
       {{{"item OnCustomDrawCell", OnItemCustomDrawCell, TInput::Code, Repaint},
         {"item OnCustomDrawCell after the records went", OnItemCustomDrawCellAfterDataChange, TInput::Code,
          Repaint},
         {"view OnCustomDrawCell", OnViewCustomDrawCell, TInput::Code, Repaint},
         {"item OnGetCellHint", OnGetCellHint, TInput::MouseIn},
         {"view OnGetCellHeight", OnGetCellHeight, TInput::Code, SetValue}},
        {{"view OnStartDrag", OnStartDrag, TInput::Code, DragRecord},
         {"view OnDragOver", OnDragOver, TInput::Code, DragRecord},
         {"view OnDragDrop", OnDragDrop, TInput::Code, DragRecord},
         {"view OnEndDrag", OnEndDrag, TInput::Code, DragRecord}}},
       CutCell},
      {"table view group rows",
       MakeGroupedGrid,
       {{{"view OnCustomDrawGroupCell", OnCustomDrawGroupCell, TInput::Code, RepaintGrouped},
         {"view OnCustomDrawGroupCell after ungrouping", OnCustomDrawGroupCellAfterUngrouping, TInput::Code,
          RepaintGrouped},
         {"view OnCustomDrawGroupSummaryCell", OnViewCustomDrawGroupSummaryCell, TInput::Code, RepaintGrouped},
         {"column OnCustomDrawGroupSummaryCell", OnColumnCustomDrawGroupSummaryCell, TInput::Code,
          RepaintGrouped}}}},
      {"table view master rows",
       MakeMasterGrid,
       {{{"detail view OnCustomDrawCell in a row's details site", OnDetailCustomDrawCell, TInput::Code,
          RepaintMaster},
         {"detail view OnCustomDrawCell after its master record went", OnDetailCustomDrawCellAfterMasterRecordWent,
          TInput::Code, RepaintMaster}}}},
      {"table view columns",
       MakeColumnsGrid,
       {{{"column OnHeaderClick", OnColumnHeaderClick, TInput::Code, ClickHeader},
         {"view OnColumnHeaderClick", OnViewColumnHeaderClick, TInput::Code, ClickHeader},
         {"column OnCompareValuesForCellMerging", OnCompareValuesForCellMerging, TInput::Code, CompareForMerging},
         {"column OnCompareRowValuesForCellMerging", OnCompareRowValuesForCellMerging, TInput::Code,
          CompareForMerging},
         {"view OnColumnSizeChanged by a best fit", OnColumnSizeChanged, TInput::Code, BestFitByTheUser},
         {"view OnFocusedRecordChanged by the filter row", OnFilterRowFocused, TInput::Code, FocusFilterRow},
         {"view OnLeftPosChanged", OnLeftPosChanged, TInput::Code, ScrollRight},
         {"view OnLeftPosChanged by a header held at the right edge", OnLeftPosChanged, TInput::Code,
          HoldAHeaderAtTheRightEdge},
         {"view OnColumnPosChanged by a header move", OnColumnPosChanged, TInput::Code, MoveFirstColumnToTheEnd},
         {"view OnColumnSizeChanged by sizing", OnColumnSizeChanged, TInput::Code, SizeFirstColumn},
         {"view OnSelectionChanged by selected columns", OnColumnsSelectionChanged, TInput::Code,
          SelectColumns},
         {"view OnSelectionChanged by Shift+Right over cells", OnCellsSelectionChanged, TInput::Code,
          ExtendCellsByShiftRight}}}},
      {"table view filter popups",
       MakeFilterGrid,
       {{{"filter OnChanged by a pick in the filter popup", OnFilterChanged, TInput::Code, PickValueInFilterPopup},
         {"filter OnChanged by a pick in the header filter button's popup", OnFilterChanged, TInput::Code,
          PickValueFromTheHeaderButton},
         {"filter OnChanged by a check in the filter popup", OnFilterChanged, TInput::Code,
          CheckValueInFilterPopup},
         {"filter OnChanged by the Apply Filter button", OnFilterChanged, TInput::Code, ApplyChecksInFilterPopup},
         {"view OnFilterDialogShow by (Custom...)", OnFilterDialogShowOfColumns, TInput::Code,
          PickCustomInFilterPopup},
         {"filter OnChanged by a remembered filter", OnFilterChanged, TInput::Code, PickRememberedFilter},
         {"column OnGetFilterValues by opening the filter popup", OnGetFilterValuesOfColumn, TInput::Code,
          OpenTheFilterPopup},
         {"column OnGetFilterDisplayText by opening the filter popup", OnGetFilterDisplayTextOfColumn,
          TInput::Code, OpenTheFilterPopupToPick},
         {"column OnInitFilteringDateRanges by opening a date column's filter popup",
          OnInitFilteringDateRangesOfColumn, TInput::Code, OpenTheFilterPopup},
         {"view OnInitFilteringDateRanges by opening a date column's filter popup", OnInitFilteringDateRangesOfView,
          TInput::Code, OpenTheFilterPopupToPick}}}},
      {"table view quick customization",
       MakeQuickCustomizationGrid,
       {{{"view OnColumnPosChanged by a check in the quick customization popup", OnColumnPosChanged, TInput::Code,
          CheckInQuickCustomization},
         {"view OnColumnPosChanged by a drag in the quick customization popup", OnColumnPosChanged, TInput::Code,
          DragInQuickCustomization}}}},
      {"table view customization form",
       MakeCustomizationFormGrid,
       {{{"view OnColumnPosChanged by a drag from the customization form", OnColumnPosChanged, TInput::Code,
          DragFromTheCustomizationForm},
         {"view OnMouseMove during a drag from the customization form", OnViewMouseMove, TInput::Code,
          DragFromTheCustomizationForm},
         {"view OnCustomization by opening the form", OnCustomization, TInput::Code, OpenTheColumnsForm}}}},
      {"card view",
       MakeCardGrid,
       {{{"OnRowExpanding", OnRowExpanding, TInput::Code, ExpandCategory},
         {"OnRowExpanded", OnRowExpanded, TInput::Code, ExpandCategory},
         {"OnRowPosChanged", OnRowPosChanged, TInput::Code, ReportRowMoved},
         {"OnFocusedRecordChanged by Right to the next column", OnCardFocusedRecordChanged, TInput::Code,
          PressRightInCards},
         {"OnFocusedRecordChanged by Down along lines", OnCardFocusedRecordChanged, TInput::Code,
          PressDownAlongLines}}}},
      {"table view open customization form",
       MakeOpenCustomizationFormGrid,
       {{{"view OnCustomization by closing the form", OnCustomization, TInput::Code, CloseTheCustomizationForm}}}},
      {"table view headers and the customization form",
       MakeColumnsGrid,
       {{{"view OnColumnPosChanged by a header dropped on the customization form", OnColumnPosChanged, TInput::Code,
          DragAHeaderOntoTheCustomizationForm}}}},
      {"table view filter box",
       MakeFilterBoxGrid,
       {{{"filter OnChanged by the close button", OnFilterBoxFilterChanged, TInput::Code, ClickFilterBoxClose},
         {"filter OnChanged by the check button", OnFilterBoxFilterChanged, TInput::Code, ClickFilterBoxCheck},
         {"view OnFilterCustomization by Customize...", OnFilterCustomization, TInput::Code,
          ClickFilterBoxCustomize}}}},
      {"grid menus",
       MakeMenusGrid,
       {{{"menu OnPopup", OnMenuPopup, TInput::Code, SortFromTheHeaderMenu},
         {"menu OnMenuItemClick", OnMenuItemClick, TInput::Code, SortFromTheHeaderMenu},
         {"view OnColumnPosChanged by the header menu's grouping", OnColumnPosChanged, TInput::Code,
          GroupFromTheHeaderMenu}}}},
      {"table view columns",
       MakeColumnsGrid,
       {{{"view OnFocusedItemChanged by hiding the focused column", OnTableFocusedItemChanged, TInput::Code,
          HideTheFocusedTableColumn},
         {"view OnFocusedItemChanged by freeing the focused column", OnTableFocusedItemChanged, TInput::Code,
          FreeTheFocusedTableColumn}}}},
      {"table view headers",
       MakeColumnsGrid,
       {{{"column OnHeaderClick", OnColumnHeaderClick, TInput::Click},
         {"view OnColumnHeaderClick", OnViewColumnHeaderClick, TInput::Click},
         {"column OnCustomDrawHeader", OnColumnCustomDrawHeader, TInput::Code, RepaintHeader},
         {"view OnCustomDrawColumnHeader", OnViewCustomDrawColumnHeader, TInput::Code, RepaintHeader}}},
       FirstHeader},
      {"banded table view bands",
       MakeBandedGrid,
       {{{"view OnBandPosChanged by a band move", OnBandPosChanged, TInput::Code, MoveFirstBandToTheEnd},
         {"view OnBandSizeChanged by a band sizing", OnBandSizeChanged, TInput::Code, SizeFirstBand},
         {"band OnHeaderClick", OnBandHeaderClick, TInput::Code, ClickFirstBandHeader},
         {"view OnBandPosChanged by a band header dropped", OnBandPosChanged, TInput::Code,
          DropFirstBandAfterTheSecond},
         {"view OnBandSizeChanged by a band edge dragged", OnBandSizeChanged, TInput::Code, SizeFirstBandByItsEdge},
         {"view OnColumnSizeChanged by a column's bottom edge dragged", OnBandedColumnSizeChanged, TInput::Code,
          SizeFirstColumnByItsBottomEdge},
         {"view OnFocusedItemChanged by hiding the focused column's band", OnBandedFocusedItemChanged, TInput::Code,
          HideFirstBand},
         {"view OnFocusedItemChanged by freeing the focused column's band", OnBandedFocusedItemChanged, TInput::Code,
          FreeFirstBand},
         {"view OnFocusedItemChanged by taking the focused column out of its band", OnBandedFocusedItemChanged,
          TInput::Code, TakeTheFocusedColumnOutOfItsBand},
         {"view OnFocusedItemChanged by freeing the focused column", OnBandedFocusedItemChanged, TInput::Code,
          FreeTheFocusedBandedColumn},
         {"view OnColumnPosChanged by a column header dropped in another band", OnBandedColumnPosChanged,
          TInput::Code, DropFirstColumnInTheSecondBand},
         {"view OnBandPosChanged by a band dragged from the Bands page", OnBandPosChanged, TInput::Code,
          DragFromTheBandsPage}}}},
      {"banded table view bands popup",
       MakeBandsPopupGrid,
       {{{"view OnBandPosChanged by a check in the bands popup", OnBandPosChanged, TInput::Code,
          UncheckInBandsPopup},
         {"view OnBandPosChanged by a drag in the bands popup", OnBandPosChanged, TInput::Code,
          DragInBandsPopup}}}},
      {"banded table view band header",
       MakeBandedGrid,
       {{{"band OnHeaderClick by a click", OnBandHeaderClick, TInput::Click}}},
       FirstBandHeader},
      {"banded table view band header edge",
       MakeBandedGrid,
       {{{"view OnBandSizeChanged by a double click", OnBandSizeChanged, TInput::DblClick}}},
       FirstBandHeaderEdge},
      {"table view header edge",
       MakeColumnsGrid,
       {{{"view OnColumnSizeChanged by a double click", OnColumnSizeChanged, TInput::DblClick}}},
       FirstHeaderEdge},
  };
  // The harness expands these entries into the list of rows the test runs.
  return ExpandRows(controls);
}

// Runs one row: makes its control, installs the hook and drives its input.
TEST_P(FreedFromHandler, FreesItself) { Run(GetParam()); }

// One test per row, named by RowName.
INSTANTIATE_TEST_SUITE_P(TheGrid, FreedFromHandler, testing::ValuesIn(Rows()), RowName);

// A handler that frees what holds the grid (its panel, with the grid in it)
// frees the grid too: the step stops there as when the grid itself is
// freed, and no handler of the freed grid runs again.
class TPanelFreer : public TObject {
  CL_CLASS(TPanelFreer, TObject)
 public:
  // The panel to free. FreeAndNil sets it to null, so a later Drop frees nothing and only raises
  // Runs.
  TControl* Panel{};
  int Runs = 0;
  // Counts first, then frees, so the call that frees the panel counts as run 1.
  void Drop() {
    ++Runs;
    FreeAndNil(Panel);
  }
  void Tab(TvlCustomGrid*, TvlGridLevel*) { Drop(); }
  void Focus(TvlCustomGrid*, TvlCustomGridView*, TvlCustomGridView*) { Drop(); }
  void Layout(TvlCustomGrid*, TvlCustomGridView*) { Drop(); }
  void FocusedRecord(TvlCustomGridTableView*, TvlCustomGridRecord*, TvlCustomGridRecord*, Boolean) { Drop(); }
};
CL_IMPLEMENT_CLASS(TPanelFreer)

class GridPanelFreedFromHandler : public controltest::ControlFixture,
                                  public testing::WithParamInterface<std::pair<const char*, int>> {};

TEST_P(GridPanelFreedFromHandler, StopsAsWhenTheGridIsFreed) {
  // The panel is placed on the fixture's form.
  auto* panel = Add<TPanel>(10, 40, 300, 200);
  // The panel owns the grid and is its parent, so freeing the panel frees the grid.
  TvlGrid* g = New<TvlGrid>(static_cast<TComponent*>(panel));
  g->SetBounds(5, 5, 280, 180);
  g->SetParent(panel);
  // Two levels of test views, as MakeGrid makes, so the tab and view steps have a second one.
  for (int i = 0; i < 2; ++i) g->Levels()->Add()->SetGridView(g->CreateView(ClassOf<TTestView>()));
  // The grid is laid out before the handlers are bound, so the layout of its creation doesn't
  // reach them.
  Pump();
  TPanelFreer* freer = New<TPanelFreer>();
  freer->Panel = panel;
  // Watches the grid, so the test can see whether it was freed.
  TWeakRef<TControl> grid(g);
  // Each case binds the handler that should free the panel, along with any later handler the same
  // step could reach. The latter must not run once the grid is gone.
  switch (GetParam().second) {
    case 0:
      g->SetOnActiveTabChanged(TvlGridActiveTabChangedEvent(freer, &TPanelFreer::Tab));
      g->SetOnFocusedViewChanged(TvlGridFocusedViewChangedEvent(freer, &TPanelFreer::Focus));
      // Activating the second tab can also change the focused view, so both handlers are bound,
      // and Runs stays 1 only if the second doesn't run.
      ActivateSecondTab(g);
      break;
    case 1:
      g->SetOnFocusedViewChanged(TvlGridFocusedViewChangedEvent(freer, &TPanelFreer::Focus));
      g->SetOnLayoutChanged(TvlGridLayoutChangedEvent(freer, &TPanelFreer::Layout));
      // Focusing view 1 fires the focus event, and the layout handler is bound to catch a later
      // call.
      FocusSecondView(g);
      break;
    default:
      g->SetOnLayoutChanged(TvlGridLayoutChangedEvent(freer, &TPanelFreer::Layout));
      ChangeLayout(g);
      break;
  }
  // Messages the step left are processed, so any late handler would run before the counts are
  // read.
  Pump();
  EXPECT_EQ(freer->Runs, 1) << "a handler of the freed grid ran";
  EXPECT_FALSE(grid) << "the grid was not freed";
  // The freer is freed here, since nothing owns it.
  Free(freer);
}

// Each case runs once, named by its event, with the number picking the case in the switch.
INSTANTIATE_TEST_SUITE_P(TheGridsPanel, GridPanelFreedFromHandler,
                         testing::Values(std::make_pair("OnActiveTabChanged", 0), std::make_pair("OnFocusedViewChanged", 1),
                                         std::make_pair("OnLayoutChanged", 2)),
                         [](const testing::TestParamInfo<std::pair<const char*, int>>& I) { return std::string(I.param.first); });

}  // namespace
