/*
 * Implements the table view's controller and its editing controller. The controller keeps a
 * horizontal pixel offset (FLeftPos) and clamps it to the data width. It adds one extra vertical
 * scroll position when the last expanded master row's detail view does not fit. It also tracks
 * column (cell) selection next to record selection, moves focus among the filter row, the new-item
 * row and the data rows, handles keys and the mouse, and sorts when a column header is clicked.
 * The editing controller treats filter-row editing specially, either filtering on each change or
 * offering the column's distinct values as a lookup list. Calls that can run handlers hold a
 * TDispatchHold on the view and check Gone before touching it again, and selection changes pass
 * through RunSelectionStep so that nested steps report at most once.
 */
#include "lib/grid/table/vlGridTableViewController.h"

#include <algorithm>
#include <vector>

#include "lib/data/vlDataController.h"
#include "lib/editors/framework/vlEdit.h"
#include "lib/editors/text/vlTextEditProperties.h"
#include "lib/grid/table/vlGridColumnsCustomizationPopup.h"
#include "lib/grid/table/vlGridTableColumn.h"
#include "lib/grid/table/vlGridTableCustomizationForm.h"
#include "lib/grid/table/vlGridTableMasterRows.h"
#include "lib/grid/table/vlGridTableRowsViewInfo.h"
#include "lib/grid/table/vlGridTableViewInfo.h"
#include "lib/grid/table/vlGridTableView.h"
#include "lib/grid/table/vlGridTableViewData.h"
#include "lib/grid/table/vlGridTableViewHitTests.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridItemDataBinding.h"
#include "lib/grid/table/vlGridTableColumnMoving.h"
#include "lib/grid/core/vlGridDetailsSite.h"
#include "lib/grid/filtering/vlGridRecordViewFiltering.h"
#include "lib/grid/records/vlGridRecordViewRecordsInfo.h"
#include "lib/grid/records/vlGridRecordViewHitTests.h"
#include "lib/grid/records/vlGridRecordViewRecords.h"
#include "lib/grid/core/vlGridDataController.h"
#include "lib/grid/records/vlGridRecordView.h"
#include "lib/grid/records/vlGridRecordViewItem.h"
#include "lib/grid/records/vlGridRecordViewOptions.h"
#include "lib/lookandfeel/vlWindowUtils.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Controls.h"

CL_IMPLEMENT_CLASS(TvlGridTableController)
CL_IMPLEMENT_CLASS(TvlGridTableEditingController)

namespace {

// True once the view has begun destruction. Callers test it after any call that can run event
// handlers and stop before using the view or this controller again.
Boolean Gone(TvlCustomGridView* V) { return V->IsDestroying(); }

}  // namespace

// --- Editing --------------------------------------------------------------------------------------

TvlGridTableController* TvlGridTableEditingController::Controller() const {
  // Narrows the base result so the table-specific members (TableView, IsFilterRowFocused) can be
  // reached.
  return static_cast<TvlGridTableController*>(TvlGridEditingController::Controller());
}

// Filter-row editing is exactly the filter row being focused, which is its Selected state (see
// IsFilterRowFocused).
Boolean TvlGridTableEditingController::IsFilterRowEditing() { return Controller()->IsFilterRowFocused(); }

// True only while the filter row is being edited and its ApplyChanges mode is fracImmediately.
// EditChanged then pushes every change into the column, and Esc resets the filter.
Boolean TvlGridTableEditingController::IsApplyingImmediately() {
  return IsFilterRowEditing() &&
         Controller()->TableView()->FilterRow()->ApplyChanges() == fracImmediately;
}

Boolean TvlGridTableEditingController::IsImmediateEditing() {
  // A visible filter row makes editing immediate for the whole view, whatever the base setting
  // says.
  return Controller()->TableView()->FilterRow()->Visible() || inherited::IsImmediateEditing();
}

Boolean TvlGridTableEditingController::ItemCanInitEditing(TvlCustomGridTableItem* AItem) {
  // In the filter row any item may start editing, even where the base rules would refuse it.
  return IsFilterRowEditing() || inherited::ItemCanInitEditing(AItem);
}

Boolean TvlGridTableEditingController::CanInitEditing() {
  // For the filter row, an editing item is the only requirement. Otherwise the base rules decide.
  return (IsFilterRowEditing() && EditingItem()) || inherited::CanInitEditing();
}

Boolean TvlGridTableEditingController::CanUpdateEditValue() {
  // Blocks reloading the editor's value from the item while EditChanged is writing that value into
  // the column (FApplyingImmediateFiltering is set only there).
  return !FApplyingImmediateFiltering && inherited::CanUpdateEditValue();
}

void TvlGridTableEditingController::EditChanged(TObject* Sender) {
  inherited::EditChanged(Sender);
  // Nothing extra happens without an editor, without an editing item, or outside immediate
  // filter-row mode. Ordinary cell edits keep the base behaviour.
  if (!Edit() || !EditingItem() || !IsApplyingImmediately()) return;
  // The flag is cleared by the Finally guard even if SetEditValue throws, so CanUpdateEditValue
  // cannot stay blocked.
  FApplyingImmediateFiltering = true;
  Finally Done([&] { FApplyingImmediateFiltering = false; });
  EditingItem()->SetEditValue(Edit()->EditValue());  // the column filters
}

void TvlGridTableEditingController::DoEditKeyDown(Word& Key, TShiftState Shift) {
  // Esc in immediate filter-row mode first resets the editor, and through it the filter. If the
  // view survives, the key still goes on to base handling, so the usual Esc behaviour follows.
  if (Key == win::VK_ESCAPE && Edit() && IsApplyingImmediately()) {
    TvlCustomGridTableView* V = GridView();
    TDispatchHold Hold(V);  // the reset filters at once, and filtering reports to handlers
    Edit()->Reset();
    if (Gone(V)) return;
  }
  inherited::DoEditKeyDown(Key, Shift);
}

// Only a filter-row editor, in fracOnCellExit mode, for an item without a repository item, gets a
// lookup list. In every other case this adds nothing to the base initialisation.
void TvlGridTableEditingController::InitEdit() {
  inherited::InitEdit();
  TvlCustomGridTableItem* Item = EditingItem();
  if (!Edit() || !Item || !IsFilterRowEditing()) return;
  if (Controller()->TableView()->FilterRow()->ApplyChanges() != fracOnCellExit || Item->RepositoryItem()) return;
  // The column's distinct values, as text, to pick from.
  auto* Binding = static_cast<TvlGridColumn*>(Item)->DataBinding();
  // Both lists are owned here and freed by the Finally guard below, including when building them
  // throws.
  TvlGridFilterValueList* Values = GridView()->ViewData()->CreateFilterValueList();
  TStringList* Texts = New<TStringList>();
  Finally Release([&] {
    Free(Texts);
    Free(Values);
  });
  // First collects the column's filter values, then turns them into display strings in Texts.
  Binding->GetFilterValues(Values, true, false, false);
  Binding->GetFilterStrings(Texts, Values);
  // A text editor lists them; another editor has no list.
  if (auto* P = dynamic_cast<TvlCustomTextEditProperties*>(Edit()->ActiveProperties()))
    P->LookupItems()->Assign(Texts);
}

// Outside the filter row posting is the base behaviour. In the filter row nothing is posted unless
// the editor was modified.
void TvlGridTableEditingController::DoPostEditingData() {
  if (!IsFilterRowEditing()) {
    inherited::DoPostEditingData();
    return;
  }
  TvlCustomEdit* E = Edit();
  TvlCustomGridTableItem* Item = EditingItem();
  if (!E || !Item || !E->EditModified()) return;
  TvlCustomGridTableView* V = GridView();
  // ValidateEdit and SetEditValue can both run handlers, so the view is held and checked after
  // each call.
  TDispatchHold Hold(V);
  E->ValidateEdit(true);
  // If validation ended editing or destroyed the view, the value is not applied.
  if (Gone(V) || !EditingItem()) return;
  Item->SetEditValue(E->EditValue());
  // Applying the value filters the view, which may replace the editor. The modified flag is
  // cleared only on the same editor, so a new editor's state is left alone.
  if (Gone(V) || Edit() != E) return;
  E->SetModifiedAfterEnter(false);
}

// --- The controller ------------------------------------------------------------------------------

TvlGridEditingControllerClass TvlGridTableController::GetEditingControllerClass() {
  // Makes the table's editing controller the filter-row-aware class above.
  return ClassOf<TvlGridTableEditingController>();
}

TvlGridTableEditingController* TvlGridTableController::EditingController() const {
  return static_cast<TvlGridTableEditingController*>(TvlCustomGridTableController::EditingController());
}

Boolean TvlGridTableController::IsApplyingImmediateFiltering() const {
  // Safe without an editing controller, in which case it answers false.
  return EditingController() && EditingController()->ApplyingImmediateFiltering();
}

TvlGridTableView* TvlGridTableController::TableView() const { return static_cast<TvlGridTableView*>(GridView()); }

// --- The last master row's detail -----------------------------------------------------------------

Boolean TvlGridTableController::NeedsAdditionalRowsScrolling(Boolean AIsCallFromMaster) {
  // Decides whether one extra vertical scroll position is needed. That is the case when this
  // master view's last row is expanded, its active detail view is shown in a details site without
  // a maximum height, and the detail is not fully visible.
  TvlGridTableView* V = TableView();
  TvlGridViewData* Data = V->ViewData();
  const Integer Count = Data->RecordCount();
  // When the call comes on behalf of a master view, it counts only if this view has exactly one
  // record. A view that is not a master, or has no records, never needs it.
  if (!V->IsMaster() || Count == 0 || (AIsCallFromMaster && Count != 1)) return false;
  TvlGridMasterDataRow* Last = Data->Rows(Count - 1)->AsMasterDataRow();
  if (!Last || !Last->Expanded() || !Last->ActiveDetailGridViewExists()) return false;
  auto* Row = dynamic_cast<TvlGridMasterDataRowViewInfo*>(
      static_cast<TvlGridTableViewInfo*>(ViewInfo())->RowsViewInfo()->GetRealItem(Last));
  // A details site that is hidden, missing, or capped at a maximum height never asks for extra
  // scrolling.
  if (!Row || !Row->DetailsSiteVisible() || !Row->DetailsSiteViewInfo() || Row->DetailsSiteViewInfo()->HasMaxHeight())
    return false;
  TvlCustomGridView* Detail = Last->ActiveDetailGridView();
  if (!Detail || Detail->Controller()->IsDataFullyVisible(true)) return false;
  // Scrolled to the end (laid out from the last row upward: checked last).
  return AIsCallFromMaster || (VisibleRecordCount() > 1 && TopRecordIndex() >= inherited::GetMaxTopRecordIndex());
}

Integer TvlGridTableController::GetMaxTopRecordIndex() {
  // Normally the base maximum. While extra scrolling is needed, the limit is always one past the
  // current top, so scrolling moves on one row at a time.
  return NeedsAdditionalRowsScrolling() ? TopRecordIndex() + 1 : inherited::GetMaxTopRecordIndex();
}

Integer TvlGridTableController::GetVisibleRecordCount(Integer AFirstRecordIndex, Boolean ACalculateDown) {
  Integer Count = 0;
  // Uses the rows view info's count when it can provide one (the method reports true), otherwise
  // falls back to the base calculation.
  if (static_cast<TvlGridTableViewInfo*>(ViewInfo())->RowsViewInfo()->GetEqualHeightVisibleCount(
          AFirstRecordIndex, ACalculateDown, Count))
    return Count;
  return inherited::GetVisibleRecordCount(AFirstRecordIndex, ACalculateDown);
}

Integer TvlGridTableController::GetScrollBarRecordCount() {
  // Keeps the vertical scroll bar range in step with GetMaxTopRecordIndex. For example, 20 records
  // give 21 positions while extra scrolling is needed.
  return inherited::GetScrollBarRecordCount() + (NeedsAdditionalRowsScrolling() ? 1 : 0);
}

Boolean TvlGridTableController::IsDataFullyVisible(Boolean AIsCallFromMaster) {
  // Data counts as fully visible only when the base agrees, no extra scrolling is needed, and the
  // first row is not cut off.
  return inherited::IsDataFullyVisible(AIsCallFromMaster) && !NeedsAdditionalRowsScrolling(AIsCallFromMaster) &&
         static_cast<TvlGridTableViewInfo*>(ViewInfo())->RowsViewInfo()->IsFirstRowFullyVisible();
}

// --- Horizontal position ------------------------------------------------------------------------

Integer TvlGridTableController::MaxLeftPos() {
  auto* VI = static_cast<TvlGridTableViewInfo*>(ViewInfo());
  // Example: with a data width of 1200 and a scrollable width of 800 the limit is 400. Data
  // narrower than the area gives 0, never a negative value.
  return std::max(0, VI->DataWidth() - VI->ScrollableAreaWidth());
}

void TvlGridTableController::SetLeftPos(Integer Value) {
  // Clamps to 0..MaxLeftPos first. For example, -30 becomes 0 and 500 becomes 400 when the limit
  // is 400. An unchanged value then returns without repainting or firing events.
  Value = std::max(0, std::min(Value, MaxLeftPos()));
  if (Value == FLeftPos) return;
  TvlGridTableView* V = TableView();
  TDispatchHold Hold(V);  // OnLeftPosChanged may free the grid
  const Integer Prev = FLeftPos;
  // FLeftPos is stored before the view is offset or laid out, so layout code sees the new
  // position.
  FLeftPos = Value;
  // Where the view can offset horizontally, the painted content shifts by Prev - Value pixels
  // (from 100 to 140 moves it by -40). Otherwise the view is laid out again.
  if (V->CanOffsetHorz())
    V->Offset(0, Prev - Value, 0);
  else
    RelayoutAfterHorzScroll();
  if (Gone(V)) return;
  V->DoLeftPosChanged();
}

// Horizontal scrolling without a pixel offset falls back to a full layout change.
void TvlGridTableController::RelayoutAfterHorzScroll() { TableView()->Changed(vcLayout); }

void TvlGridTableController::CheckCoordinates() {
  inherited::CheckCoordinates();
  // Re-applies the current offset after the base check so it is clamped again, for example after
  // columns shrink.
  SetLeftPos(FLeftPos);
}

// Scrolls horizontally so the item's header is visible. Hidden items and items without header
// bounds are ignored, and the focused record is made visible first.
void TvlGridTableController::MakeItemVisible(TvlCustomGridTableItem* AItem) {
  if (!AItem || !AItem->Visible()) return;
  auto* VI = static_cast<TvlGridTableViewInfo*>(ViewInfo());
  TRect R;
  if (!VI->GetColumnHeaderBounds(static_cast<TvlGridColumn*>(AItem), R)) return;
  MakeFocusedRecordVisible();
  // Columns outside the scrollable area do not move with FLeftPos, so they need no horizontal
  // scrolling.
  if (!AItem->IsInScrollableArea()) return;
  const TRect A = VI->ScrollableAreaBoundsHorz();
  // A column narrower than the area whose right edge sticks out is scrolled left by the overflow.
  // Example: area [100,600], column [550,700] gives FLeftPos += 100, and the bounds are read again
  // as [450,600].
  if (R.Width() < A.Width() && R.Right > A.Right) {
    SetLeftPos(FLeftPos + R.Right - A.Right);
    VI->GetColumnHeaderBounds(static_cast<TvlGridColumn*>(AItem), R);
  }
  // A column whose left edge is cut off, or one at least as wide as the area, has its left edge
  // aligned with the area's left. Example: area [100,600], column [50,750] gives FLeftPos -= 50.
  if (R.Left < A.Left || R.Width() >= A.Width()) SetLeftPos(FLeftPos - (A.Left - R.Left));
}

Boolean TvlGridTableController::CanScroll(TvlDirection ADirection) {
  switch (ADirection) {
    case dirLeft:
      return FLeftPos != 0;
    case dirRight:
      // Right scrolling is possible when one step, after clamping to MaxLeftPos, would change the
      // offset.
      return std::min(FLeftPos + HorzScrollStep, MaxLeftPos()) != FLeftPos;
    case dirUp:
      return TopRecordIndex() != 0;
    case dirDown: {
      Integer Next = TopRecordIndex() + 1;
      // CheckTopRecordIndex clamps the next top index. If clamping brings it back to the current
      // top, downward scrolling is not possible.
      CheckTopRecordIndex(Next);
      return Next != TopRecordIndex();
    }
    default:
      return false;
  }
}

void TvlGridTableController::DoScroll(TvlDirection ADirection) {
  switch (ADirection) {
    case dirLeft:
      SetLeftPos(FLeftPos - HorzScrollStep);
      break;
    case dirRight:
      SetLeftPos(FLeftPos + HorzScrollStep);
      break;
    case dirUp:
      ScrollData(false, 1);
      break;
    case dirDown:
      ScrollData(true, 1);
      break;
    default:
      break;
  }
}

// Starts automatic horizontal scrolling when the point lies within ScrollHotZone pixels of the
// scrollable area's left or right edge, and within its height. Any other point sets dirNone, which
// stops it.
void TvlGridTableController::CheckScrolling(const TPoint& P) {
  const TRect R = static_cast<TvlGridTableViewInfo*>(ViewInfo())->ScrollableAreaBoundsHorz();
  TvlDirection D = dirNone;
  if (P.Y >= R.Top && P.Y < R.Bottom) {
    if (P.X >= R.Left && P.X < R.Left + ScrollHotZone)
      D = dirLeft;
    else if (P.X < R.Right && P.X >= R.Right - ScrollHotZone)
      D = dirRight;
  }
  SetScrollDirection(D);
}

void TvlGridTableController::InitScrollBarsParameters() {
  auto* VI = static_cast<TvlGridTableViewInfo*>(ViewInfo());
  const Integer Width = VI->ScrollableAreaWidth();
  // The horizontal range spans the data width, with the page equal to the visible width. A
  // scrollable area narrower than one pixel reports position -1.
  SetScrollBarInfo(sbHorizontal, 0, VI->DataWidth() - 1, HorzScrollStep, Width, Width < 1 ? -1 : FLeftPos, true,
                   CanHideHorzScrollBar());
  // The vertical range comes from GetScrollBarRecordCount, so it includes the extra position for a
  // partly hidden last detail.
  SetScrollBarInfo(sbVertical, 0, GetScrollBarRecordCount() - 1, 1, VisibleRecordCount(), GetScrollBarPos(), true,
                   true);
}

// Turns scroll bar codes into offset or record changes and writes the resulting position back to
// AScrollPos, unless the view was destroyed meanwhile.
void TvlGridTableController::Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, Integer& AScrollPos) {
  TvlCustomGridTableView* V = GridView();
  TDispatchHold Hold(V);  // scrolling reports to handlers that may free the grid
  if (AScrollBarKind == sbHorizontal) {
    switch (AScrollCode) {
      case scLineUp:
        SetLeftPos(FLeftPos - HorzScrollStep);
        break;
      case scLineDown:
        SetLeftPos(FLeftPos + HorzScrollStep);
        break;
      case scPageUp:
        // A page is the scrollable area's width. Clamping in SetLeftPos keeps the offset in range.
        SetLeftPos(FLeftPos - static_cast<TvlGridTableViewInfo*>(ViewInfo())->ScrollableAreaWidth());
        break;
      case scPageDown:
        SetLeftPos(FLeftPos + static_cast<TvlGridTableViewInfo*>(ViewInfo())->ScrollableAreaWidth());
        break;
      case scTrack:
        SetLeftPos(AScrollPos);
        break;
      default:
        break;
    }
    if (!Gone(V)) AScrollPos = FLeftPos;
    return;
  }
  // In grid mode the thumb is applied on release (scPosition). Otherwise it is applied while
  // dragging (scTrack).
  const Boolean GridMode = V->TvlCustomGridView::DataController()->IsGridMode();
  switch (AScrollCode) {
    case scLineUp:
      ScrollData(false, 1);
      break;
    case scLineDown:
      ScrollData(true, 1);
      break;
    case scPageUp:
      ScrollPage(false);
      break;
    case scPageDown:
      ScrollPage(true);
      break;
    case scPosition:
      if (GridMode) SetScrollBarPos(AScrollPos);
      break;
    case scTrack:
      if (!GridMode) SetScrollBarPos(AScrollPos);
      break;
    default:
      break;
  }
  if (!Gone(V)) AScrollPos = GetScrollBarPos();
}

TClass TvlGridTableController::GetItemsCustomizationPopupClass() {
  return ClassOf<TvlGridColumnsCustomizationPopup>();
}

TClass TvlGridTableController::GetColumnHeaderDragObjectClass() { return ClassOf<TvlGridColumnHeaderDragObject>(); }

// While an item forces a width, that column stays fixed. Unless it is the last column, every
// visible column before it stays fixed too. Example: forcing at visible index 3 fixes indexes 0 to
// 3.
Boolean TvlGridTableController::IsColumnFixedDuringHorzSizing(TvlGridColumn* AColumn) {
  auto* Forcing = dynamic_cast<TvlGridColumn*>(ForcingWidthItem());
  if (!Forcing || !AColumn) return false;
  if (Forcing == AColumn) return true;
  // Hidden columns (visible index below 0) are never fixed.
  return !Forcing->IsLast() && AColumn->VisibleIndex() >= 0 && AColumn->VisibleIndex() < Forcing->VisibleIndex();
}

TClass TvlGridTableController::GetCustomizationFormClass() { return ClassOf<TvlGridTableCustomizationForm>(); }

// After the base check, moves the customization form down, keeping its height, so its top is not
// above the header's top on screen. Example: header top 200, form top 150 moves the form down by
// 50.
void TvlGridTableController::CheckCustomizationFormBounds(TRect& R) {
  inherited::CheckCustomizationFormBounds(R);
  TvlGridSite* S = Site();
  if (!S) return;
  // The header's top: its first cell's, else the top of the scrolling area.
  auto* VI = static_cast<TvlGridTableViewInfo*>(ViewInfo());
  TRect Header = VI->ScrollableAreaBoundsHorz();
  // Without visible columns the top of the scrollable area stands in for the header's top.
  if (TableView()->VisibleColumnCount() > 0) VI->GetColumnHeaderBounds(TableView()->VisibleColumns(0), Header);
  const Integer Top = S->ClientToScreen(TPoint{0, Header.Top}).Y;
  if (R.Top < Top) {
    R.Bottom += Top - R.Top;
    R.Top = Top;
  }
}

// Dragging over a details-site tab that has a level opens that level's tab on the master row, but
// only for a row of this view. Everything else goes to the base.
TvlCustomGridDragOpenInfo* TvlGridTableController::GetDragOpenInfo(TvlCustomGridHitTest* AHitTest) {
  if (auto* Tab = dynamic_cast<TvlGridDetailsSiteTabHitTest*>(AHitTest); Tab && Tab->Level) {
    // The row's details site names the row, or the row's view info.
    auto* Row = dynamic_cast<TvlGridMasterDataRow*>(Tab->Owner);
    if (auto* RowInfo = dynamic_cast<TvlCustomGridRecordViewInfo*>(Tab->Owner))
      Row = dynamic_cast<TvlGridMasterDataRow*>(RowInfo->GridRecord());
    if (Row && Row->GridView() == GridView())
      return NewBy<TvlGridDragOpenInfoMasterDataRowTab>(
          static_cast<void (TvlGridDragOpenInfoMasterDataRowTab::*)(TvlGridLevel*, TvlGridMasterDataRow*)>(
              &TvlGridDragOpenInfoMasterDataRowTab::Create),
          Tab->Level, Row);
  }
  return inherited::GetDragOpenInfo(AHitTest);
}

// Vertical hot zones inside the records area are checked first, so a corner point scrolls up or
// down rather than sideways.
TvlDirection TvlGridTableController::GetDragScrollDirection(Integer X, Integer Y) {
  const TRect Rows = GetRecordsAreaBounds();
  const TPoint P{X, Y};
  if (win::PtInRect(&Rows, P)) {
    if (Y < Rows.Top + ScrollHotZone) return dirUp;
    if (Y >= Rows.Bottom - ScrollHotZone) return dirDown;
  }
  const TRect Data = static_cast<TvlGridTableViewInfo*>(ViewInfo())->ScrollableAreaBoundsHorz();
  if (win::PtInRect(&Data, P)) {
    if (X < Data.Left + ScrollHotZone) return dirLeft;
    if (X >= Data.Right - ScrollHotZone) return dirRight;
  }
  return dirNone;
}

// Moves the top by one row less than a page, keeping one row of overlap, and by at least one.
// Example: 10 visible rows move it by 9.
void TvlGridTableController::ScrollPageDown() {
  if (!FocusedRecord() && GridView()->ViewData()->RecordCount() == 0) return;
  SetTopRecordIndex(TopRecordIndex() + std::max(1, VisibleRecordCount() - 1));
}

// Pages upward by the number of rows that fit above and including the current top, less one for
// overlap.
void TvlGridTableController::ScrollPageUp() {
  if (GridView()->ViewData()->RecordCount() == 0) return;
  const Boolean GridMode = GridView()->DataController()->IsGridMode();
  const Integer Top = TopRecordIndex();
  Integer Step;
  // At the very top, only grid mode scrolls further, by a full page.
  if (Top == 0) {
    if (!GridMode) return;
    Step = VisibleRecordCount();
  } else {
    Step = GetVisibleRecordCount(Top, false);
    // A page reaching exactly the first row with fewer records than fit is widened to a full page.
    if (GridMode && Top - Step + 1 == 0 && Step < VisibleRecordCount()) Step = VisibleRecordCount();
  }
  // A step of 0 or 1 still moves the top by one row.
  const Integer Delta = Step > 1 ? Step - 1 : 1;
  SetTopRecordIndex(Top - Delta);
}

// --- Columns ------------------------------------------------------------------------------------

TvlGridColumn* TvlGridTableController::FocusedColumn() const { return static_cast<TvlGridColumn*>(FocusedItem()); }

// The pressed column changes how its header is painted, so the view is repainted unless the view
// info is in the middle of calculating.
void TvlGridTableController::SetPressedColumn(TvlGridColumn* Value) {
  if (FPressedColumn == Value) return;
  FPressedColumn = Value;
  if (!ViewInfo()->IsCalculating()) GridView()->Invalidate();
}

// Ungroups every grouped item inside one update. The list is copied first so the loop does not
// read the grouped list while visibility changes.
void TvlGridTableController::ClearGrouping() {
  TvlCustomGridTableView* View = GridView();
  View->BeginUpdate();
  Finally End([&] { View->EndUpdate(); });
  std::vector<TvlCustomGridTableItem*> Grouped;
  for (Integer I = 0; I < View->GroupedItemCount(); ++I) Grouped.push_back(View->GroupedItems(I));
  for (TvlCustomGridTableItem* Item : Grouped) Item->SetVisible(true);
  View->DataController()->ClearGrouping();
}

// --- Cell selection -----------------------------------------------------------------------------

Boolean TvlGridTableController::IsCellMultiSelect() { return TableView()->OptionsSelection()->CellMultiSelect(); }

// Appends without a duplicate check and reports the change at once. A report made inside
// RunSelectionStep can be held back (see DeferSelectionReport).
void TvlGridTableController::AddSelectedColumn(TvlGridColumn* AColumn) {
  FSelectedColumns.push_back(AColumn);
  GridView()->Changed(vcProperty);
  GridView()->DoSelectionChanged();
}

void TvlGridTableController::RemoveSelectedColumn(TvlGridColumn* AColumn) {
  auto It = std::find(FSelectedColumns.begin(), FSelectedColumns.end(), AColumn);
  if (It == FSelectedColumns.end()) return;
  FSelectedColumns.erase(It);
  // When a removed anchor column is no longer visible, the focused column takes over as anchor, so
  // Shift-extension starts from a shown column.
  if (FCellSelectionAnchor == AColumn && !AColumn->Visible()) FCellSelectionAnchor = FocusedColumn();
  GridView()->Changed(vcProperty);
  GridView()->DoSelectionChanged();
}

// Returns true while any RunSelectionStep is active and records that a report is owed. Outside a
// step it returns false and the caller reports directly.
Boolean TvlGridTableController::DeferSelectionReport() {
  if (FSelectionReportLock == 0) return false;
  FSelectionReportPending = true;
  return true;
}

// Runs a selection change with reports held back, then reports once if one was deferred. Example:
// ClearSelection's step runs ClearCellSelection's step, so the lock goes 1 to 2, the inner step
// ends at 1 and returns, and the outer step ends at 0 and reports once.
void TvlGridTableController::RunSelectionStep(const std::function<void()>& AStep) {
  TvlCustomGridTableView* V = GridView();
  TDispatchHold Hold(V);  // OnSelectionChanged may free the grid
  ++FSelectionReportLock;
  {
    // The lock is released even if the step throws, so later reports are not blocked for good.
    Finally Unlock([&] { --FSelectionReportLock; });
    AStep();
  }
  if (Gone(V) || FSelectionReportLock > 0 || !FSelectionReportPending) return;
  FSelectionReportPending = false;
  V->DoSelectionChanged();
}

// Deselects every selected column inside one update.
void TvlGridTableController::ClearCellSelection() {
  TvlCustomGridTableView* V = GridView();
  RunSelectionStep([&] {
    V->BeginUpdate();
    Finally End([&] { V->EndUpdate(); });
    while (!FSelectedColumns.empty()) FSelectedColumns.back()->SetSelected(false);
  });
}

void TvlGridTableController::ClearSelection() {
  RunSelectionStep([&] {
    ClearCellSelection();
    // Record selection is cleared only if clearing cells left the view alive.
    if (!Gone(GridView())) inherited::ClearSelection();
  });
}

void TvlGridTableController::SelectAll() {
  TvlCustomGridTableView* V = GridView();
  RunSelectionStep([&] {
    V->BeginUpdate();
    Finally End([&] { V->EndUpdate(); });
    inherited::SelectAll();
    // In cell multi-select mode, selecting all records also selects every column.
    if (!Gone(V) && IsCellMultiSelect()) SelectAllColumns();
  });
}

// Selects the visible columns between two columns, inclusive. A null start means the first column,
// and a null end means the last.
void TvlGridTableController::SelectColumns(TvlGridColumn* AFromColumn, TvlGridColumn* AToColumn) {
  TvlGridTableView* V = TableView();
  RunSelectionStep([&] {
    V->BeginUpdate();
    Finally End([&] { V->EndUpdate(); });
    Integer From = AFromColumn ? AFromColumn->VisibleIndex() : 0;
    Integer To = AToColumn ? AToColumn->VisibleIndex() : V->VisibleColumnCount() - 1;
    // Example: from visible index 4 to 1 becomes 1 to 4.
    if (From > To) std::swap(From, To);
    std::vector<TvlGridColumn*> Range;
    // The range is clipped to 0..VisibleColumnCount-1, so hidden columns (index -1) cannot push it
    // out of bounds.
    for (Integer I = std::max(From, 0); I <= To && I < V->VisibleColumnCount(); ++I)
      Range.push_back(V->VisibleColumns(I));
    Boolean Same = Range.size() == FSelectedColumns.size();
    for (TvlGridColumn* C : Range)
      if (Same && std::find(FSelectedColumns.begin(), FSelectedColumns.end(), C) == FSelectedColumns.end())
        Same = false;
    // If exactly the same columns are already selected, nothing changes and no report is owed.
    if (Same) return;
    ClearCellSelection();
    for (TvlGridColumn* C : Range) C->SetSelected(true);
  });
}

// Selects a block of rows and columns. -1 for either row index means from the first or up to the
// last row.
void TvlGridTableController::SelectCells(TvlGridColumn* AFromColumn, TvlGridColumn* AToColumn,
                                         Integer AFromRowIndex, Integer AToRowIndex) {
  TvlGridTableView* V = TableView();
  RunSelectionStep([&] {
    V->BeginUpdate();
    Finally End([&] { V->EndUpdate(); });
    TvlCustomDataController* DC = V->TvlCustomGridView::DataController();
    if (AToRowIndex == -1) AToRowIndex = DC->GetRowCount() - 1;
    if (AFromRowIndex == -1) AFromRowIndex = 0;
    DC->ClearSelection();
    if (Gone(V)) return;
    // With no rows, AToRowIndex is -1, so only the columns get selected.
    if (AToRowIndex >= 0) DC->SelectRows(AFromRowIndex, AToRowIndex);
    if (Gone(V)) return;
    SelectColumns(AFromColumn, AToColumn);
  });
}

void TvlGridTableController::SelectFocusedRecordOnly() {
  TvlGridTableView* V = TableView();
  RunSelectionStep([&] {
    V->BeginUpdate();
    Finally End([&] { V->EndUpdate(); });
    inherited::SelectFocusedRecordOnly();
    if (Gone(V)) return;
    TvlGridColumn* Focused = FocusedColumn();
    // Collapses cell selection to the focused column, unless that column is already the only one
    // selected. The column becomes the new anchor.
    if (IsCellMultiSelect() && Focused && !(FSelectedColumns.size() == 1 && FSelectedColumns[0] == Focused)) {
      ClearCellSelection();
      if (Gone(V)) return;
      Focused->SetSelected(true);
      FCellSelectionAnchor = Focused;
    }
  });
}

void TvlGridTableController::DoFocusedItemChanged(TvlCustomGridTableItem* APrev, TvlCustomGridTableItem* ACurrent) {
  // The first focused column becomes the cell-selection anchor when none is set yet.
  if (!FCellSelectionAnchor) FCellSelectionAnchor = static_cast<TvlGridColumn*>(ACurrent);
  inherited::DoFocusedItemChanged(APrev, ACurrent);
}

// --- Special rows -------------------------------------------------------------------------------

Boolean TvlGridTableController::IsFilterRowFocused() const {
  TvlGridFilterRow* Row = static_cast<TvlGridViewData*>(GridView()->ViewData())->FilterRow();
  // The filter row counts as focused while it is selected. A view without one never has it
  // focused.
  return Row && Row->Selected();
}

Boolean TvlGridTableController::IsNewItemRowFocused() {
  auto* D = static_cast<TvlGridViewData*>(GridView()->ViewData());
  return D->HasNewItemRecord() && NewItemRecordFocused();
}

Boolean TvlGridTableController::IsSpecialRowFocused() { return IsFilterRowFocused() || IsNewItemRowFocused(); }

TvlCustomGridRecord* TvlGridTableController::GetFocusedRecord() {
  // A focused filter row takes priority over the base focused record.
  if (IsFilterRowFocused()) return static_cast<TvlGridViewData*>(GridView()->ViewData())->FilterRow();
  return inherited::GetFocusedRecord();
}

// Setting the current focus again does nothing. The cases are checked in order: the filter row
// itself, leaving the filter row, the new-item record, clearing focus from the new-item row, then
// the base behaviour.
void TvlGridTableController::SetFocusedRecord(TvlCustomGridRecord* Value) {
  if (Value == GetFocusedRecord()) return;
  TvlCustomGridTableView* V = GridView();
  TDispatchHold Hold(V);
  auto* D = static_cast<TvlGridViewData*>(V->ViewData());
  TvlGridFilterRow* Filter = D->FilterRow();
  if (Filter && Value == Filter) {
    Filter->SetSelected(true);
    return;
  }
  if (Filter && Filter->Selected()) {
    Filter->SetSelected(false);
    // Leaving the filter row with a null value ends there, so the base focus is not cleared.
    if (Gone(V) || !Value) return;
  }
  if (Value && Value->IsNewItemRecord()) {
    SetNewItemRecordFocused(true);
    return;
  }
  if (!Value && IsNewItemRowFocused()) {
    SetNewItemRecordFocused(false);
    return;
  }
  inherited::SetFocusedRecord(Value);
}

void TvlGridTableController::FocusedRecordChanged(Integer APrevFocusedRecordIndex, Integer AFocusedRecordIndex,
                                                  Boolean ANewItemRecordFocusingChanged) {
  // While FKeepFilterRowFocusing is set (see FocusRowBelowSpecialRow), a focused filter row
  // swallows the change entirely.
  if (IsFilterRowFocused() && FKeepFilterRowFocusing) return;
  TvlCustomGridTableView* V = GridView();
  TDispatchHold Hold(V);
  inherited::FocusedRecordChanged(APrevFocusedRecordIndex, AFocusedRecordIndex, ANewItemRecordFocusingChanged);
  if (Gone(V)) return;
  TvlGridFilterRow* Filter = static_cast<TvlGridViewData*>(V->ViewData())->FilterRow();
  // A real focus move (a different record index, or the new-item row toggling) deselects the
  // filter row. A call with equal indexes, as from FilterRowFocusChanged, keeps it selected.
  if (Filter && Filter->Selected() &&
      (ANewItemRecordFocusingChanged || APrevFocusedRecordIndex != AFocusedRecordIndex))
    Filter->SetSelected(false);
}

// Deselects the filter row and unfocuses the new-item row before base focus-loss handling,
// stopping if either step destroys the view.
void TvlGridTableController::DoFocusLost() {
  TvlCustomGridTableView* V = GridView();
  TDispatchHold Hold(V);
  if (TvlGridFilterRow* Filter = static_cast<TvlGridViewData*>(V->ViewData())->FilterRow()) {
    Filter->SetSelected(false);
    if (Gone(V)) return;
  }
  if (IsNewItemRowFocused()) {
    SetNewItemRecordFocused(false);
    if (Gone(V)) return;
  }
  inherited::DoFocusLost();
}

void TvlGridTableController::FilterRowFocusChanging(Boolean AFocusing) {
  if (AFocusing) {
    // Gaining filter-row focus checks editing with -1 as the new record index. Losing it hides the
    // editor unless the view is being destroyed.
    Integer NoNewFocusedRecord = -1;
    CheckEditing(NoNewFocusedRecord, false);
  } else if (!GridView()->IsDestroying())
    EditingController()->HideEdit(false);
}

void TvlGridTableController::FilterRowFocusChanged() {
  TvlCustomGridTableView* View = GridView();
  TDispatchHold Hold(View);  // OnFocusedRecordChanged may free the grid
  // The same index is passed twice, so listeners hear of a focus change while FocusedRecordChanged
  // leaves the filter row selected.
  const Integer Focused = View->DataController()->FocusedRecordIndex();
  View->FocusedRecordChanged(Focused, Focused, false);
  if (View->IsDestroying()) return;
  View->RefreshNavigators();
}

// Moves focus up into a special row and returns true if it did. From the first record focus goes
// to the new-item row if there is one. From the new-item row, or from the first record when there
// is no new-item row, it goes to the filter row.
Boolean TvlGridTableController::FocusSpecialRowAbove() {
  auto* D = static_cast<TvlGridViewData*>(GridView()->ViewData());
  TvlGridFilterRow* Filter = D->FilterRow();
  const Boolean HasNewItem = D->HasNewItemRecord();
  if (HasNewItem && !IsNewItemRowFocused() && !IsFilterRowFocused() && IsStart()) {
    SetNewItemRecordFocused(true);
    return true;
  }
  // From the new-item row, or from the first record without one (not from
  // any record merely because a new-item row is shown).
  if (Filter && !Filter->Selected() && (IsNewItemRowFocused() || (!HasNewItem && IsStart()))) {
    Filter->SetSelected(true);
    return true;
  }
  return false;
}

// Moves focus down out of a special row and returns true when the key is used up, including when
// the view was destroyed. The filter row goes to the new-item row if there is one, else to the top
// record. The new-item row goes to the top record.
Boolean TvlGridTableController::FocusRowBelowSpecialRow() {
  TvlCustomGridTableView* V = GridView();
  TDispatchHold Hold(V);
  auto* D = static_cast<TvlGridViewData*>(V->ViewData());
  TvlGridFilterRow* Filter = D->FilterRow();
  if (Filter && Filter->Selected()) {
    if (D->HasNewItemRecord()) {
      Filter->SetSelected(false);
      if (Gone(V)) return true;
      SetNewItemRecordFocused(true);
      return true;
    }
    const Integer Top = TopRecordIndex();
    // With no valid top record (for example no records) nothing moves and false lets other
    // handling proceed.
    if (!D->IsRecordIndexValid(Top)) return false;
    // Keeping filter-row focusing makes FocusedRecordChanged ignore this move, and the flag is
    // restored afterwards unless the view is gone.
    SetKeepFilterRowFocusing(true);
    {
      Finally Restore([&] { if (!Gone(V)) SetKeepFilterRowFocusing(false); });
      inherited::SetFocusedRecordIndex(Top);
    }
    if (Gone(V)) return true;
    // The filter row is deselected only if focus really reached the top record.
    if (FocusedRecordIndex() == Top) Filter->SetSelected(false);
    return true;
  }
  if (IsNewItemRowFocused()) {
    const Integer Top = TopRecordIndex();
    if (!D->IsRecordIndexValid(Top)) return false;
    SetNewItemRecordFocused(false);
    if (Gone(V)) return true;
    SetFocusedRecordIndex(Top);
    return true;
  }
  return false;
}

Boolean TvlGridTableController::CanAppendRecord(Boolean ACheckOptions) {
  // Appending is refused while a new-item row is shown.
  return inherited::CanAppendRecord(ACheckOptions) && !GridView()->ViewData()->HasNewItemRecord();
}

Boolean TvlGridTableController::CanDeleteRecord(Boolean ACheckOptions) {
  // Special rows cannot be deleted, and records cannot be inserted or edited from the filter row.
  return !IsSpecialRowFocused() && inherited::CanDeleteRecord(ACheckOptions);
}

Boolean TvlGridTableController::CanEdit() { return !IsFilterRowFocused() && inherited::CanEdit(); }

Boolean TvlGridTableController::CanInsertRecord(Boolean ACheckOptions) {
  return !IsFilterRowFocused() && inherited::CanInsertRecord(ACheckOptions);
}

// --- Keys ---------------------------------------------------------------------------------------

void TvlGridTableController::KeyDown(Word& Key, TShiftState Shift) {
  // The first switch handles keys before the base sees them. The second reacts to keys the base
  // left unhandled.
  TvlCustomGridTableView* V = GridView();
  TDispatchHold Hold(V);
  switch (Key) {
    case win::VK_PRIOR:
      if (FocusSpecialRowAbove()) return;
      if (Gone(V)) return;
      // PageUp on a special row that cannot move higher is swallowed (Key = 0).
      if (IsSpecialRowFocused()) {
        Key = 0;
        return;
      }
      break;
    case win::VK_NEXT:
      if (FocusRowBelowSpecialRow() || Gone(V)) return;
      break;
    case win::VK_LEFT:
    case win::VK_RIGHT:
      // Left/Right first try to move cell focus. If that fails, the key falls through to
      // horizontal scrolling below.
      if (FocusNextCell(Key == win::VK_RIGHT) || Gone(V)) return;
      break;
    default:
      break;
  }
  if (Gone(V)) return;
  inherited::KeyDown(Key, Shift);
  if (Gone(V)) return;
  const Boolean Ctrl = Shift.Contains(ssCtrl);
  TvlCustomGridRecord* R = FocusedRecord();
  const Boolean HasCells = R && R->HasCells() && R->CanFocusCells();
  switch (Key) {
    case win::VK_LEFT:
      // Left/Right reaching here scroll the view by one horizontal step.
      SetLeftPos(FLeftPos - HorzScrollStep);
      break;
    case win::VK_RIGHT:
      SetLeftPos(FLeftPos + HorzScrollStep);
      break;
    case win::VK_HOME:
      // Ctrl, or a record without focusable cells, jumps to the first (Home) or last (End) record.
      // Otherwise focus moves among the record's cells.
      if (Ctrl || !HasCells)
        GoToFirst();
      else
        FocusNextItem(-1, true, false, false, true);
      break;
    case win::VK_END:
      if (Ctrl || !HasCells)
        GoToLast(false);
      else
        FocusNextItem(-1, false, true, false, true);
      break;
    case win::VK_UP:
    case win::VK_DOWN: {
      const Boolean Down = Key == win::VK_DOWN;
      // Special-row transitions come first. Otherwise the next record is focused, starting from -1
      // when a special row is focused. Holding Shift passes false for the last two arguments.
      const Boolean Special = IsSpecialRowFocused();
      Boolean Done = Down ? FocusRowBelowSpecialRow() : FocusSpecialRowAbove();
      if (Gone(V)) return;
      if (!Done) {
        const Integer From = Special ? -1 : FocusedRecordIndex();
        const Boolean Details = !Shift.Contains(ssShift);
        Done = FocusNextRecord(From, Down, false, Details, Details);
        if (Gone(V)) return;
        // Up/Down on a special row with nowhere to go is swallowed.
        if (!Done && Special) Key = 0;
      }
      // The site is updated at once after single-record moves.
      if (!MultiSelect())
        if (TvlGridSite* S = Site()) S->Update();
      break;
    }
    default:
      break;
  }
}

// After base key handling, a change of focused column moves cell selection. Shift extends from the
// anchor. Otherwise selection collapses to the focused cell and both anchors reset.
void TvlGridTableController::DoKeyDown(Word& Key, TShiftState Shift) {
  TvlCustomGridTableView* V = GridView();
  RunSelectionStep([&] {
    TvlGridColumn* Prev = FocusedColumn();
    inherited::DoKeyDown(Key, Shift);
    if (Gone(V) || Key == 0 || !IsCellSelectionFollowingFocus() || FocusedColumn() == Prev) return;
    TvlGridColumn* Focused = FocusedColumn();
    if (Shift.Contains(ssShift)) {
      SelectColumns(FCellSelectionAnchor, Focused);
      return;
    }
    SelectFocusedRecordOnly();
    if (Gone(V)) return;
    FCellSelectionAnchor = Focused;
    SetSelectionAnchor(FocusedRecordIndex());
  });
}

Boolean TvlGridTableController::IsKeyForMultiSelect(Word AKey, TShiftState AShift, Boolean AFocusedRecordChanged) {
  // Up/Down always affect record multi-selection. Home/End do so only when they move between
  // records, not between cells.
  if (AKey == win::VK_UP || AKey == win::VK_DOWN) return true;
  if (AKey == win::VK_HOME || AKey == win::VK_END) {
    TvlCustomGridRecord* R = FocusedRecord();
    const Boolean CellFocusing = TableView()->OptionsSelection()->CellSelect() && R && R->HasCells();
    if (!CellFocusing) return true;
  }
  return inherited::IsKeyForMultiSelect(AKey, AShift, AFocusedRecordChanged);
}

Boolean TvlGridTableController::IsPullFocusingEnabled() {
  // Cell multi-select turns pull focusing (drag selection) on even when the base would not.
  return inherited::IsPullFocusingEnabled() || IsCellMultiSelect();
}

// --- Mouse --------------------------------------------------------------------------------------

TvlDirection TvlGridTableController::GetPullFocusingScrollingDirection(Integer X, Integer Y) {
  // Vertical directions come from the base. Only otherwise does a point left or right of the
  // scrollable area scroll horizontally.
  const TvlDirection D = inherited::GetPullFocusingScrollingDirection(X, Y);
  if (D != dirNone) return D;
  const TRect Data = static_cast<TvlGridTableViewInfo*>(ViewInfo())->ScrollableAreaBoundsHorz();
  if (X < Data.Left) return dirLeft;
  if (X >= Data.Right) return dirRight;
  return dirNone;
}

// Horizontal pull scrolling moves focus one cell and, in cell multi-select, extends the column
// selection from the anchor.
void TvlGridTableController::DoPullFocusingScrolling(TvlDirection ADirection) {
  if (ADirection != dirLeft && ADirection != dirRight) {
    inherited::DoPullFocusingScrolling(ADirection);
    return;
  }
  TvlCustomGridTableView* V = GridView();
  RunSelectionStep([&] {
    if (!FocusNextCell(ADirection == dirRight, true, false) || Gone(V)) return;
    if (IsCellMultiSelect()) SelectColumns(FCellSelectionAnchor, FocusedColumn());
  });
}

Boolean TvlGridTableController::IsMouseSelectionNeeded(TvlCustomGridHitTest* AHitTest, TShiftState AShift) {
  auto* H = dynamic_cast<TvlGridRecordHitTest*>(AHitTest);
  // Clicks on the filter row never change selection.
  if (H && H->GridRecord() && H->GridRecord() == static_cast<TvlGridViewData*>(GridView()->ViewData())->FilterRow())
    return false;
  // In cell multi-select, a click whose state lacks ssLeft on a cell whose record and column are
  // both selected keeps the current selection.
  if (IsCellMultiSelect() && !AShift.Contains(ssLeft))
    if (auto* Cell = dynamic_cast<TvlGridRecordCellHitTest*>(AHitTest); Cell && Cell->Item && Cell->GridRecord())
      if (Cell->GridRecord()->Selected() && static_cast<TvlGridColumn*>(Cell->Item)->Selected()) return false;
  return inherited::IsMouseSelectionNeeded(AHitTest, AShift);
}

void TvlGridTableController::DoMouseSelection(TvlGridRecordHitTest* AHitTest, TShiftState AShift) {
  TvlCustomGridTableView* V = GridView();
  RunSelectionStep([&] {
    inherited::DoMouseSelection(AHitTest, AShift);
    // In cell multi-select, a click on the row indicator also selects every column.
    if (!Gone(V) && IsCellMultiSelect() && AHitTest->HitTestCode() == RowIndicatorHitTestCode) SelectAllColumns();
  });
}

void TvlGridTableController::DoMouseUpSelection(TvlGridRecordHitTest* AHitTest, TShiftState AShift) {
  RunSelectionStep([&] { inherited::DoMouseUpSelection(AHitTest, AShift); });
}

void TvlGridTableController::DoRangeSelection(Boolean AReplace) {
  TvlCustomGridTableView* V = GridView();
  RunSelectionStep([&] {
    inherited::DoRangeSelection(AReplace);
    if (!Gone(V) && IsCellMultiSelect()) SelectColumns(FCellSelectionAnchor, FocusedColumn());
  });
}

Boolean TvlGridTableController::CanPostponeRecordSelection(TShiftState AShift) {
  // Record selection is never postponed in cell multi-select mode.
  return !IsCellMultiSelect() && inherited::CanPostponeRecordSelection(AShift);
}

// After base handling, a sortable pressed column whose header is released over that same column is
// sorted. The pressed column is cleared either way.
void TvlGridTableController::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TvlCustomGridTableView* V = GridView();
  TDispatchHold Hold(V);
  inherited::MouseUp(Button, Shift, X, Y);
  if (Gone(V)) return;
  TvlGridColumn* Column = FPressedColumn;
  if (Column && Column->CanSort()) {
    // Released over the pressed column's header cell (in the header or the group-by box).
    auto* HitTest = dynamic_cast<TvlGridColumnHeaderHitTest*>(ViewInfo()->GetHitTest(X, Y));
    if (HitTest && HitTest->Column() == Column) {
      // Clears the pressed column after sorting, even if sorting throws, unless the view is gone.
      Finally Release([&] {
        if (!Gone(V)) SetPressedColumn(nullptr);
      });
      ColumnHeaderClickSort(Column, Shift);
      return;
    }
  }
  SetPressedColumn(nullptr);
}

// Sorts by a header click inside one update, with a wait cursor. Ctrl removes the column's sort.
// Without Shift, a click on an ungrouped column replaces all sorting. Group-by-sorting keeps
// grouping in step with the primary sort.
void TvlGridTableController::ColumnHeaderClickSort(TvlGridColumn* AColumn, TShiftState AShift) {
  TvlGridTableView* V = TableView();
  TDispatchHold Hold(V);  // sorting reports to handlers that may free the grid
  const Boolean GroupBySorting = V->OptionsCustomize()->GroupBySorting();
  // Finds the groupable column with the lowest sort index, or null. Example: sort indexes 2 and 1
  // pick the column with 1.
  auto FirstSortedGroupable = [&]() -> TvlGridColumn* {
    TvlGridColumn* Best = nullptr;
    for (Integer I = 0; I < V->ColumnCount(); ++I) {
      TvlGridColumn* C = V->Columns(I);
      if (C->SortIndex() >= 0 && C->CanGroup() && (!Best || C->SortIndex() < Best->SortIndex())) Best = C;
    }
    return Best;
  };
  vlBeginWaitCursor();
  Finally Cursor([] { vlEndWaitCursor(); });
  V->BeginUpdate();
  {
    Finally End([&] {
      if (!Gone(V)) V->EndUpdate();
    });
    if (AShift.Contains(ssCtrl)) {
      // Under group-by-sorting, a column that is the first group is ungrouped before its sort is
      // removed. The next sorted groupable column then becomes group 0.
      if (GroupBySorting && AColumn->GroupIndex() == 0 && AColumn->CanGroup()) AColumn->GroupBy(-1, true);
      if (Gone(V)) return;
      AColumn->SetSortOrder(soNone);
      if (Gone(V)) return;
      if (GroupBySorting)
        if (TvlGridColumn* C = FirstSortedGroupable()) C->SetGroupIndex(0);
    } else {
      const TvlDataSortOrder Was = AColumn->SortOrder();  // before the other columns' sorting is cleared
      // A plain click on an ungrouped column clears grouping (when group-by-sorting applies to it)
      // and all sorting first.
      if (!AShift.Contains(ssShift) && AColumn->GroupIndex() < 0) {
        if (GroupBySorting && AColumn->CanGroup()) ClearGrouping();
        if (Gone(V)) return;
        V->TvlCustomGridView::DataController()->ClearSorting(true);
        if (Gone(V)) return;
      }
      // Toggles from the saved order: ascending becomes descending, and any other order (soNone or
      // soDescending) becomes ascending.
      AColumn->SetSortOrder(Was == soAscending ? soDescending : soAscending);
      if (Gone(V)) return;
      // Under group-by-sorting, a column that becomes the primary sort while nothing is grouped is
      // grouped at index 0.
      if (GroupBySorting && AColumn->SortIndex() == 0 && V->GroupedColumnCount() == 0 && AColumn->CanGroup())
        AColumn->SetGroupIndex(0);
    }
    if (Gone(V)) return;
    MakeFocusedRecordVisible();
    if (Gone(V)) return;
    DesignerModified();
  }
}

void TvlGridTableController::DoCancelMode() {
  inherited::DoCancelMode();
  // Clearing the pressed column means a later MouseUp does not sort.
  SetPressedColumn(nullptr);
}

void TvlGridTableController::EndDragAndDrop(Boolean Accepted) {
  SetPressedColumn(nullptr);
  inherited::EndDragAndDrop(Accepted);
}
