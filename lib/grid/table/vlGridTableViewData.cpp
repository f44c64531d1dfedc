/*
 * Implements the rows of a grid table view and the view data that picks and holds them. The view
 * data chooses a row class from each row's info: group rows for levels above the grouping depth,
 * master-data rows in a master view, and plain data rows otherwise. It also keeps one filter row
 * that it creates or frees on demand. Expanding and collapsing go through the data controller:
 * groups change through its groups object, master rows through its per-record detail state, and
 * recursion reaches only existing table-like detail views. The filter row reads and writes the
 * controller's filter criteria per item binding instead of record values, and master rows settle
 * the active detail and find focusable children in it for keyboard moves.
 */
#include "lib/grid/table/vlGridTableViewData.h"

#include "lib/data/vlDataController.h"
#include "lib/editors/framework/vlEditProperties.h"
#include "lib/grid/table/vlGridTableColumn.h"
#include "lib/grid/table/vlGridTableGroupRows.h"
#include "lib/grid/table/vlGridTableMasterRows.h"
#include "lib/grid/table/vlGridTableRowsViewInfo.h"
#include "lib/grid/table/vlGridTableViewController.h"
#include "lib/grid/table/vlGridTableViewInfo.h"
#include "lib/grid/table/vlGridTableView.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/records/vlGridRecordView.h"
#include "lib/grid/core/vlGridItemDataBinding.h"
#include "lib/grid/core/vlGridLevel.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Variants.h"
#include "platform/win/Windows.h"

CL_IMPLEMENT_CLASS(TvlCustomGridRow)
CL_IMPLEMENT_CLASS(TvlGridDataRow)
CL_IMPLEMENT_CLASS(TvlGridNewItemRow)
CL_IMPLEMENT_CLASS(TvlGridFilterRow)
CL_IMPLEMENT_CLASS(TvlGridMasterDataRow)
CL_IMPLEMENT_CLASS(TvlGridGroupRow)
CL_IMPLEMENT_CLASS(TvlGridViewData)

namespace {

// A table-like view: its rows expand and collapse through the view data.
TvlCustomGridTableView* AsTableLike(TvlCustomGridView* AView) {
  // Null for any other view kind, so callers skip such details.
  return dynamic_cast<TvlCustomGridTableView*>(AView);
}

}  // namespace

// --- TvlCustomGridRow -------------------------------------------------------------------------------

TvlGridTableView* TvlCustomGridRow::GridView() const {
  // The cast assumes a row of these classes always belongs to a TvlGridTableView; no runtime check
  // is made.
  return static_cast<TvlGridTableView*>(TvlCustomGridRecord::GridView());
}

TvlGridViewData* TvlCustomGridRow::ViewData() const {
  return static_cast<TvlGridViewData*>(TvlCustomGridRecord::ViewData());
}

// Can be null; the master-row methods that use it test for that before walking child levels.
TvlGridLevel* TvlCustomGridRow::GridViewLevel() const { return GridView()->Level(); }

// Null for any row that is not a group row; callers use this as a kind test.
TvlGridGroupRow* TvlCustomGridRow::AsGroupRow() { return dynamic_cast<TvlGridGroupRow*>(this); }

TvlGridMasterDataRow* TvlCustomGridRow::AsMasterDataRow() { return dynamic_cast<TvlGridMasterDataRow*>(this); }

// A pointer comparison, so only the single filter row held by the view data answers true.
Boolean TvlCustomGridRow::IsFilterRow() { return ViewData()->FilterRow() == this; }

void TvlCustomGridRow::KeyDown(Word& AKey, TShiftState AShift) {
  // The base handler runs first; if it consumes the key by zeroing it, no case below matches.
  inherited::KeyDown(AKey, AShift);
  switch (AKey) {
    case win::VK_LEFT:
      if (Expandable() && Expanded()) {
        // Setting AKey to 0 after handling marks the key as consumed for later handlers.
        Collapse(false);
        AKey = 0;
      }
      break;
    case win::VK_RIGHT:
      if (Expandable() && !Expanded()) {
        Expand(false);
        AKey = 0;
      }
      break;
    case win::VK_MULTIPLY:
      if (Expandable()) {
        // Numpad multiply expands the whole subtree, and the controller is told to eat the key
        // press that follows this key.
        GridView()->Controller()->SetEatKeyPress(true);
        Expand(true);
        AKey = 0;
      }
      break;
    default:
      break;
  }
}

// --- Data rows --------------------------------------------------------------------------------------

TClass TvlGridDataRow::RecordViewInfoClass() { return ClassOf<TvlGridDataRowViewInfo>(); }

TClass TvlGridDataRow::ViewInfoCacheItemClass() { return ClassOf<TvlGridTableViewInfoCacheItem>(); }

// --- TvlGridFilterRow -------------------------------------------------------------------------------

void TvlGridFilterRow::Destroy() {
  // A view on its way out has no focus to hand on.
  if (GridView()->IsDestroying())
    FSelected = false;
  else
    SetSelected(false);
  inherited::Destroy();
}

// The filter row stands for no data record: record index -1, level 0, never expanded.
void TvlGridFilterRow::RefreshRecordInfo() {
  RecordInfo.Expanded = false;
  RecordInfo.Level = 0;
  RecordInfo.RecordIndex = -1;
}

void TvlGridFilterRow::KeyDown(Word& AKey, TShiftState AShift) {
  inherited::KeyDown(AKey, AShift);
  // Escape leaves the filter row by dropping its selection, which also notifies the controller.
  if (AKey == win::VK_ESCAPE) {
    SetSelected(false);
    AKey = 0;
  }
}

void TvlGridFilterRow::SetSelected(Boolean AValue) {
  // An unchanged value returns at once, so the controller is not notified twice.
  if (FSelected == AValue) return;
  TvlGridTableView* View = GridView();
  // Posting the pending edits and the focus notifications run handlers that may free the grid.
  TDispatchHold Hold(View);
  TvlGridTableController* C = View->Controller();
  // The controller is told before the flag changes; if its handlers tore the view down, the row
  // stops without touching its state.
  C->FilterRowFocusChanging(AValue);
  if (View->IsDestroying()) return;
  // The flag changes only after the changing notification, then the row repaints and the
  // controller gets the changed notification.
  FSelected = AValue;
  Invalidate();
  C->FilterRowFocusChanged();
}

// Reports on the whole data filter, not only on this row's items.
Boolean TvlGridFilterRow::IsEmpty() { return DataController()->Filter()->IsEmpty(); }

TvlFilterOperatorKind TvlGridFilterRow::GetFilterOperatorKind(const Variant& AValue, Boolean AUseWildcards) {
  // Non-string values always compare for equality. Strings use like when wildcards are off. With
  // wildcards on, a string uses like only if it contains the filter's percent or underscore
  // wildcard, e.g. "abc" with no wildcard in it gives foEqual.
  if (!VarIsStr(AValue)) return foEqual;
  if (!AUseWildcards) return foLike;
  const String S = AValue.AsString();
  TvlDataFilterCriteria* Filter = DataController()->Filter();
  const Boolean HasWildcard = S.find(Filter->PercentWildcard()) != String::npos ||
                              S.find(Filter->UnderscoreWildcard()) != String::npos;
  return HasWildcard ? foLike : foEqual;
}

Boolean TvlGridFilterRow::IsFilterOperatorSupported(TvlFilterOperatorKind AKind, const Variant& AValue) {
  // Equal is always shown; otherwise the kind must match what the value gives without wildcards. A
  // string value thus allows equal and like, while a non-string value allows equal only, since it
  // maps to foEqual.
  return AKind == foEqual || AKind == GetFilterOperatorKind(AValue, false);
}

TvlFilterCriteriaItem* TvlGridFilterRow::GetFilterCriteriaItem(Integer AItemIndex) {
  TvlCustomGridTableItem* Item = GridView()->Items(AItemIndex);
  // Null when the item has no binding or the binding has no criteria item.
  TvlFilterCriteriaItem* Result = Item->DataBinding() ? Item->DataBinding()->FilterCriteriaItem() : nullptr;
  // A criteria item whose operator the row cannot show is treated as absent, so the cell looks
  // empty.
  if (Result && !IsFilterOperatorSupported(Result->OperatorKind(), Result->Value())) Result = nullptr;
  return Result;
}

String TvlGridFilterRow::GetDisplayText(Integer AItemIndex) {
  TvlFilterCriteriaItem* Item = GetFilterCriteriaItem(AItemIndex);
  // Empty text when no usable criteria item exists; the value getter below returns Null in the
  // same case.
  return Item ? Item->DisplayValue() : String();
}

Variant TvlGridFilterRow::GetValue(Integer AItemIndex) {
  TvlFilterCriteriaItem* Item = GetFilterCriteriaItem(AItemIndex);
  return Item ? Item->Value() : Null();
}

void TvlGridFilterRow::SetDisplayText(Integer AItemIndex, const String& AText) {
  // Does nothing when the item has no usable criteria item.
  if (TvlFilterCriteriaItem* Item = GetFilterCriteriaItem(AItemIndex)) Item->SetDisplayValue(AText);
}

String TvlGridFilterRow::GetDisplayTextForValue(Integer AItemIndex, const Variant& AValue) {
  TvlCustomGridTableItem* Item = GridView()->Items(AItemIndex);
  {
    // The value list of the item's binding is tried first, so a value the column offers keeps its
    // listed text; the inner block frees the list before the fallback.
    TvlGridFilterValueList* List = ViewData()->CreateFilterValueList();
    Finally FreeList([&] { Free(List); });
    // The item's binding is used unchecked; SetValue calls this only after checking that a binding
    // exists.
    Item->DataBinding()->GetFilterValues(List, true, false, false);
    const Integer I = List->FindItemByValue(AValue);
    if (I != -1) return List->Items(I).DisplayText;
  }
  TvlCustomEditProperties* P = Item->GetProperties();
  // Falls back to the edit properties' formatting, or a plain variant-to-string conversion when
  // the item has none.
  return P ? P->GetDisplayText(AValue) : VarToStr(AValue);
}

void TvlGridFilterRow::SetValue(Integer AItemIndex, const Variant& AValue) {
  TvlGridTableView* View = GridView();
  TvlGridTableController* C = View->Controller();
  // The previous flag is saved and restored by the Finally, so nested calls and exceptions leave
  // it as it was.
  const Boolean WasKeeping = C->KeepFilterRowFocusing();
  C->SetKeepFilterRowFocusing(true);
  Finally Restore([&] { C->SetKeepFilterRowFocusing(WasKeeping); });
  TvlCustomGridTableItem* Item = View->Items(AItemIndex);
  TvlGridItemDataBinding* Binding = Item->DataBinding();
  if (!Binding) return;
  // A Null or empty value clears the filtering of this item instead of adding a criterion.
  if (VarIsNull(AValue) || VarIsEmpty(AValue)) {
    Binding->SetFiltered(false);
    return;
  }
  TvlDataFilterCriteria* Filter = DataController()->Filter();
  // BeginUpdate and EndUpdate wrap activating the filter and adding the criterion, so they apply
  // as one change.
  Filter->BeginUpdate();
  Finally End([&] { Filter->EndUpdate(); });
  Filter->SetActive(true);
  const String DisplayText = GetDisplayTextForValue(AItemIndex, AValue);
  // The operator is picked with wildcards on: a number gives foEqual, a plain string gives
  // foEqual, and a string holding a wildcard gives foLike.
  Binding->AddToFilter(nullptr, GetFilterOperatorKind(AValue, true), AValue, DisplayText, true);
}

// --- TvlGridMasterDataRow ---------------------------------------------------------------------------

TClass TvlGridMasterDataRow::RecordViewInfoClass() { return ClassOf<TvlGridMasterDataRowViewInfo>(); }

// Master rows use the master cache item class, while data and group rows use the plain table cache
// item.
TClass TvlGridMasterDataRow::ViewInfoCacheItemClass() { return ClassOf<TvlGridMasterTableViewInfoCacheItem>(); }

// The expanded state lives in the data controller per record and is read fresh each time, not
// cached in the row.
Boolean TvlGridMasterDataRow::GetExpanded() { return DataController()->GetDetailExpanding(RecordIndex()); }

Boolean TvlGridMasterDataRow::HasChildren() {
  TvlGridLevel* Level = GridViewLevel();
  // No level or an invalid record index means no children.
  if (!Level || !IsValidRecordIndex()) return false;
  for (Integer I = 0; I < Level->VisibleCount(); ++I) {
    TvlGridLevel* Child = Level->VisibleItems(I);
    // Only visible child levels with a data relation count; one with detail data for this record
    // is enough.
    if (Child->DataRelation() &&
        DataController()->GetDetailHasChildren(RecordIndex(), Child->DataRelation()->Index()))
      return true;
  }
  return false;
}

Boolean TvlGridMasterDataRow::GetExpandable() {
  // An expanded row stays expandable even when its details emptied, so it can still be collapsed.
  return GridView()->OptionsView()->ExpandButtonsForEmptyDetails() || HasChildren() || Expanded();
}

Boolean TvlGridMasterDataRow::ExpandOnDblClick() {
  // Both the inherited rule and the view's behavior option must allow a double-click expand.
  return inherited::ExpandOnDblClick() && GridView()->OptionsBehavior()->ExpandMasterRowOnDblClick();
}

namespace {

// Every existing detail view of a master record that is table-like, expanded
// or collapsed recursively.
void ChangeDetailsExpanding(TvlCustomDataController* ADataController, Integer ARecordIndex, Boolean AExpand) {
  const Integer Count = ADataController->Relations()->Count();
  for (Integer I = 0; I < Count; ++I) {
    // Only detail objects that already exist are visited; none are created here.
    if (!ADataController->Relations()->IsDetailObjectExist(ARecordIndex, I)) continue;
    auto* Detail = AsTableLike(dynamic_cast<TvlCustomGridView*>(ADataController->GetDetailLinkObject(ARecordIndex, I)));
    if (!Detail) continue;
    if (AExpand)
      Detail->ViewData()->Expand(true);
    else
      Detail->ViewData()->Collapse(true);
  }
}

}  // namespace

void TvlGridMasterDataRow::DoExpand(Boolean ARecurse) {
  TvlCustomDataController* DC = DataController();
  const Integer Record = RecordIndex();
  // When the controller refuses the change, nothing is recursed into.
  if (!DC->ChangeDetailExpanding(Record, true)) return;
  if (!ARecurse) return;
  // The row is looked up again by record index, as expanding may renew the view's rows.
  auto* Row = dynamic_cast<TvlGridMasterDataRow*>(ViewData()->GetRecordByRecordIndex(Record));
  if (Row && Row->Expanded()) ChangeDetailsExpanding(DC, Record, true);
}

void TvlGridMasterDataRow::DoCollapse(Boolean ARecurse) {
  TvlCustomDataController* DC = DataController();
  // A detail of this row (or one below it) that has the focus hides: the
  // focus goes back to the master view, whose focused row is this one.
  TvlGridTableView* View = GridView();
  if (TvlCustomGrid* Grid = View->Grid())
    if (TvlCustomGridView* Focused = Grid->FocusedView(); Focused && Focused != View && Expanded())
      for (Integer I = 0; I < DC->Relations()->Count(); ++I) {
        if (!DC->Relations()->IsDetailObjectExist(RecordIndex(), I)) continue;
        auto* Detail = dynamic_cast<TvlCustomGridView*>(DC->GetDetailLinkObject(RecordIndex(), I));
        // HasAsMaster covers a focused view nested deeper below the detail.
        if (Detail && (Focused == Detail || Focused->HasAsMaster(Detail))) {
          View->SetFocused(true);
          break;
        }
      }
  // Details are collapsed recursively while they still exist, before this row's own collapse.
  if (ARecurse && Expanded()) ChangeDetailsExpanding(DC, RecordIndex(), false);
  DC->ChangeDetailExpanding(RecordIndex(), false);
}

void TvlGridMasterDataRow::ToggleExpanded() {
  TvlCustomDataController* DC = DataController();
  // In grid mode, expanding a row that lacks focus goes through the special path below; every
  // other case just toggles.
  if (DC->IsGridMode() && !Expanded() && !Focused()) {
    const Integer Record = RecordIndex();
    inherited::ToggleExpanded();
    TvlGridTableView* View = GridView();
    // When the toggle left this record focused in a focused multiselect view, the selection is
    // reset to this record alone, anchored at the focused row.
    if (Record == DC->FocusedRecordIndex() && View->OptionsSelection()->MultiSelect() && View->Focused()) {
      View->Controller()->SetSelectionAnchor(DC->FocusedRowIndex());
      View->Controller()->SelectFocusedRecordOnly();
    }
    return;
  }
  inherited::ToggleExpanded();
}

// Counts every relation of the data controller, whether or not a visible level shows it.
Integer TvlGridMasterDataRow::DetailGridViewCount() { return DataController()->Relations()->Count(); }

Integer TvlGridMasterDataRow::ActiveDetailIndex() {
  TvlCustomDataController* DC = DataController();
  Integer Result = IsValidRecordIndex() ? DC->GetDetailActiveRelationIndex(RecordIndex()) : -1;
  TvlGridTableView* View = GridView();
  TvlGridLevel* Level = GridViewLevel();
  // While the view is being destroyed, or with no level or an index outside the level, the stored
  // index is returned unchanged.
  if (View->IsDestroying() || !Level || Result < 0 || Result >= Level->Count()) return Result;
  TvlGridLevel* Child = Level->Items(Result);
  if (Child->Visible()) {
    // A visible active detail stays when tabs for empty details are on or it has data.
    if (Child->Options()->TabsForEmptyDetails() || DC->GetDetailHasChildren(RecordIndex(), Result)) return Result;
    // The first detail with data takes over (none when no detail has any).
    View->BeginUpdate();
    Finally Cancel([&] { View->CancelUpdate(); });
    for (Integer I = 0; I < Level->VisibleCount(); ++I) {
      TvlGridLevel* L = Level->VisibleItems(I);
      if (L->DataRelation() && DC->GetDetailHasChildren(RecordIndex(), L->DataRelation()->Index())) {
        // Example: relation 1 is active but empty and relation 2 (visible) has data, so 2 becomes
        // active and is returned. If no detail has data, 1 is returned unchanged.
        SetActiveDetailIndex(L->DataRelation()->Index());
        return L->DataRelation()->Index();
      }
    }
    return Result;
  }
  // A hidden active detail is replaced by the view's default detail index.
  const Integer Default = View->GetDefaultActiveDetailIndex();
  View->BeginUpdate();
  Finally Cancel([&] { View->CancelUpdate(); });
  SetActiveDetailIndex(Default);
  return Default;
}

void TvlGridMasterDataRow::SetActiveDetailIndex(Integer Value) {
  TvlCustomDataController* DC = DataController();
  // An invalid record, or an index already active, leaves the controller untouched.
  if (!IsValidRecordIndex() || DC->GetDetailActiveRelationIndex(RecordIndex()) == Value) return;
  DC->ChangeDetailActiveRelationIndex(RecordIndex(), Value);
}

TvlGridLevel* TvlGridMasterDataRow::ActiveDetailLevel() {
  const Integer I = ActiveDetailIndex();
  TvlGridLevel* Level = GridViewLevel();
  // Null when no detail is active (-1) or the index lies outside the level's items.
  return Level && I >= 0 && I < Level->Count() ? Level->Items(I) : nullptr;
}

void TvlGridMasterDataRow::SetActiveDetailLevel(TvlGridLevel* Value) {
  // Null and levels of another parent are ignored.
  if (Value && Value->Parent() == GridViewLevel()) SetActiveDetailIndex(Value->Index());
}

Boolean TvlGridMasterDataRow::ActiveDetailGridViewExists() {
  if (!IsValidRecordIndex()) return false;
  // Reads the stored index directly, so unlike ActiveDetailGridView it never changes the active
  // detail.
  const Integer I = DataController()->GetDetailActiveRelationIndex(RecordIndex());
  return I >= 0 && DataController()->Relations()->IsDetailObjectExist(RecordIndex(), I);
}

TvlCustomGridView* TvlGridMasterDataRow::ActiveDetailGridView() {
  // Read before: settling the active detail may renew the view's rows, this one too.
  if (!IsValidRecordIndex()) return nullptr;
  TvlCustomDataController* DC = DataController();
  const Integer Record = RecordIndex();
  const Integer I = ActiveDetailIndex();
  if (I < 0) return nullptr;
  // Null when the link object is not a grid view.
  return dynamic_cast<TvlCustomGridView*>(DC->GetDetailLinkObject(Record, I));
}

TvlCustomGridRecord* TvlGridMasterDataRow::GetFirstFocusableChild() {
  // A collapsed row, or a detail that is not table-like, falls back to the inherited rule.
  if (!Expanded()) return inherited::GetFirstFocusableChild();
  auto* Detail = AsTableLike(ActiveDetailGridView());
  if (!Detail) return inherited::GetFirstFocusableChild();
  if (auto* Table = dynamic_cast<TvlGridTableView*>(Detail))
    if (Table->ViewData()->FilterRow()) return Table->ViewData()->FilterRow();
  TvlCustomGridTableViewData* Data = Detail->ViewData();
  if (Data->HasNewItemRecord() && Data->NewItemRecord()) return Data->NewItemRecord();
  for (Integer I = 0; I < Data->RecordCount(); ++I)
    if (Data->GetRecord(I)->CanFocus()) return Data->GetRecord(I);
  return inherited::GetFirstFocusableChild();
}

TvlCustomGridRecord* TvlGridMasterDataRow::GetLastFocusableChild(Boolean ARecursive) {
  if (!Expanded()) return inherited::GetLastFocusableChild(ARecursive);
  auto* Detail = AsTableLike(ActiveDetailGridView());
  if (!Detail) return inherited::GetLastFocusableChild(ARecursive);
  TvlCustomGridTableViewData* Data = Detail->ViewData();
  // The search runs in reverse order: the last focusable record (or its own last child when
  // recursive), then the new-item row, then the filter row.
  for (Integer I = Data->RecordCount() - 1; I >= 0; --I) {
    TvlCustomGridRecord* R = Data->GetRecord(I);
    if (!R->CanFocus()) continue;
    if (ARecursive)
      if (TvlCustomGridRecord* Child = R->GetLastFocusableChild(true)) return Child;
    return R;
  }
  if (Data->HasNewItemRecord() && Data->NewItemRecord()) return Data->NewItemRecord();
  if (auto* Table = dynamic_cast<TvlGridTableView*>(Detail))
    if (Table->ViewData()->FilterRow()) return Table->ViewData()->FilterRow();
  return inherited::GetLastFocusableChild(ARecursive);
}

// --- TvlGridGroupRow --------------------------------------------------------------------------------

TClass TvlGridGroupRow::RecordViewInfoClass() { return ClassOf<TvlGridGroupRowViewInfo>(); }

TClass TvlGridGroupRow::ViewInfoCacheItemClass() { return ClassOf<TvlGridTableViewInfoCacheItem>(); }

// Unlike master rows, group rows read the expanded state cached in their row info.
Boolean TvlGridGroupRow::GetExpanded() { return RecordInfo.Expanded; }

Boolean TvlGridGroupRow::GetExpandable() {
  // Groups cannot be expanded or collapsed when the controller keeps them always expanded.
  return !DataController()->Options().Contains(dcoGroupsAlwaysExpanded);
}

void TvlGridGroupRow::DoExpand(Boolean ARecurse) {
  // A plain expand of an expanded group is skipped, but a recursive one always runs so subgroups
  // change too.
  if (ARecurse || !Expanded()) DataController()->Groups()->ChangeExpanding(Index(), true, ARecurse);
}

void TvlGridGroupRow::DoCollapse(Boolean ARecurse) {
  if (ARecurse || Expanded()) DataController()->Groups()->ChangeExpanding(Index(), false, ARecurse);
}

// Example: with two grouping items, levels 0 and 1 are below the count and give true.
Boolean TvlGridGroupRow::IsParentGroup() { return Level() < DataController()->Groups()->GroupingItemCount(); }

TvlGridColumn* TvlGridGroupRow::GroupedColumn() { return GridView()->GroupedColumns(Level()); }

TvlDataGroupSummaryItems* TvlGridGroupRow::GroupSummaryItems() {
  return DataController()->Summary()->GetGroupSummaryItemsByLevel(Level());
}

Boolean TvlGridGroupRow::GetGroupSummaryInfo(TvlDataSummaryItems*& AItems, Variant*& AValues) {
  return DataController()->Summary()->GetGroupSummaryInfo(Index(), AItems, AValues);
}

String TvlGridGroupRow::GroupValueDisplayText() {
  TvlGridColumn* Column = GroupedColumn();
  TvlCustomGridTableViewData* Data = ViewData();
  // Custom data handling for grouping, when the column has it, supplies the text instead of the
  // controller.
  if (Data->HasCustomDataHandling(Column, doGrouping))
    return Data->GetCustomDataDisplayText(RecordIndex(), Column->Index(), doGrouping);
  return DataController()->GetRowDisplayText(RecordInfo, Column->Index());
}

Variant TvlGridGroupRow::Value() {
  TvlGridColumn* Column = GroupedColumn();
  Variant Result = DataController()->GetRowValue(RecordInfo, Column->Index());
  TvlCustomGridTableViewData* Data = ViewData();
  // The raw row value is fetched first and handed to the custom handler, which may replace it.
  if (Data->HasCustomDataHandling(Column, doGrouping)) Result = Data->GetCustomDataValue(Column, Result, doGrouping);
  return Result;
}

String TvlGridGroupRow::DisplayCaption() {
  String Result = GroupedColumn()->AlternateCaption();
  // Example: caption "City" with value text "Paris" gives "City : Paris"; an empty caption gives
  // just the value text.
  if (!Result.empty()) Result += u" : ";
  return Result + GroupValueDisplayText();
}

String TvlGridGroupRow::DisplayText() {
  String Result = DisplayCaption();
  const String Summary = DataController()->Summary()->GroupSummaryText(Index());
  // The group summary text is appended after a space only when it is non-empty.
  if (!Summary.empty()) Result += u" " + Summary;
  return Result;
}

// A group row shows the same text for every item index; the value getter below does the same.
String TvlGridGroupRow::GetDisplayText(Integer) { return DisplayText(); }

Variant TvlGridGroupRow::GetValue(Integer) { return Value(); }

// --- TvlGridViewData --------------------------------------------------------------------------------

void TvlGridViewData::Destroy() {
  // The filter row is freed before the inherited teardown, and its own Destroy still reaches the
  // grid view to drop its selection.
  FreeAndNil(FFilterRow);
  inherited::Destroy();
}

TvlGridTableView* TvlGridViewData::GridView() const {
  return static_cast<TvlGridTableView*>(TvlCustomGridTableViewData::GridView());
}

TvlCustomGridRecordClass TvlGridViewData::GetRecordClass(const TvlRowInfo& ARecordInfo) {
  // Example: with two grouping items, rows at levels 0 and 1 are group rows, and level 2 is a
  // master-data row in a master view or a data row otherwise.
  if (ARecordInfo.Level < DataController()->Groups()->GroupingItemCount()) return ClassOf<TvlGridGroupRow>();
  if (GridView()->IsMaster()) return ClassOf<TvlGridMasterDataRow>();
  return ClassOf<TvlGridDataRow>();
}

TvlCustomGridRecordClass TvlGridViewData::GetNewItemRecordClass() { return ClassOf<TvlGridNewItemRow>(); }

TvlCustomGridRecordClass TvlGridViewData::GetFilterRowClass() { return ClassOf<TvlGridFilterRow>(); }

TvlGridNewItemRow* TvlGridViewData::NewItemRow() const { return static_cast<TvlGridNewItemRow*>(NewItemRecord()); }

// The new-item row and the filter row are present exactly when the view's matching option is
// visible.
Boolean TvlGridViewData::HasNewItemRecord() { return GridView()->NewItemRow()->Visible(); }

Boolean TvlGridViewData::HasFilterRow() { return GridView()->FilterRow()->Visible(); }

TvlCustomGridRecord* TvlGridViewData::FindRecordByKind(Integer AKind, Integer AIndex) {
  // A hidden filter row reports null even when its object has not yet been freed.
  if (AKind == vlGridRecordKindFilterRow) return HasFilterRow() ? FFilterRow : nullptr;
  return inherited::FindRecordByKind(AKind, AIndex);
}

Integer TvlGridViewData::KindOfRecord(TvlCustomGridRecord* ARecord) {
  // The filter row is found by pointer; null and other records go to the inherited lookup.
  if (ARecord && ARecord == FFilterRow) return vlGridRecordKindFilterRow;
  return inherited::KindOfRecord(ARecord);
}

void TvlGridViewData::CheckFilterRow() {
  if (HasFilterRow()) {
    // Repeated calls keep the existing filter row, so this can run at any time.
    if (FFilterRow) return;
    FFilterRow = static_cast<TvlGridFilterRow*>(
        CreateFrom(GetFilterRowClass(), &TvlCustomGridRecord::Create, static_cast<TvlCustomGridTableViewData*>(this),
                   -1, TvlRowInfo{}));
    // The row is created with record index -1 and empty row info, then given its fixed values.
    FFilterRow->RefreshRecordInfo();
  } else {
    FreeAndNil(FFilterRow);
  }
}

void TvlGridViewData::Collapse(Boolean ARecurse) {
  if (!ARecurse) {
    inherited::Collapse(ARecurse);
    return;
  }
  TvlCustomDataController* DC = DataController();
  // A recursive collapse folds every group and every detail within one controller update.
  DC->BeginUpdate();
  Finally End([&] { DC->EndUpdate(); });
  DC->Groups()->FullCollapse();
  DC->CollapseDetails();
}

void TvlGridViewData::Expand(Boolean ARecurse) {
  // Groups are fully expanded even for a non-recursive call, before the inherited expand.
  DataController()->Groups()->FullExpand();
  inherited::Expand(ARecurse);
}

TvlGridMasterDataRow* TvlGridViewData::GetMasterRowDetailVisibleIn() {
  if (RowCount() == 0 || !GridView()->IsMaster()) return nullptr;
  TvlGridTableController* C = GridView()->Controller();
  // The top index is clamped to 0 in case the controller reports a negative one.
  const Integer Top = std::max(C->TopRecordIndex(), 0);
  const Integer Shown = C->GetVisibleRecordCount(Top, true);
  // Example: top 10, five records shown, 12 rows in all gives a check of rows 10 and 11 only.
  for (Integer I = Top; I < std::min(Top + Shown, RowCount()); ++I)
    if (auto* Row = Rows(I)->AsMasterDataRow(); Row && Row->Expanded()) return Row;
  // If no shown row is an expanded master, the walk goes down from the top, expanding groups
  // recursively. RowCount is read again on each pass, so rows the expansion reveals are visited,
  // and the first master row found is expanded.
  for (Integer I = Top; I < RowCount(); ++I) {
    TvlCustomGridRow* Row = Rows(I);
    if (TvlGridGroupRow* Group = Row->AsGroupRow()) {
      Group->Expand(true);
      continue;
    }
    if (TvlGridMasterDataRow* Master = Row->AsMasterDataRow()) {
      Master->Expand(false);
      return Master;
    }
  }
  return nullptr;
}

TvlCustomGridView* TvlGridViewData::MakeDetailVisible(TvlGridLevel* ADetailLevel) {
  TvlCustomGridView* Result = inherited::MakeDetailVisible(ADetailLevel);
  if (TvlGridMasterDataRow* Row = GetMasterRowDetailVisibleIn()) {
    // The level is activated on the row; if the row did not keep it, the inherited result stands,
    // but the row is still scrolled into view.
    Row->SetActiveDetailLevel(ADetailLevel);
    if (Row->ActiveDetailLevel() == ADetailLevel) Result = Row->ActiveDetailGridView();
    Row->MakeVisible();
  }
  return Result;
}
