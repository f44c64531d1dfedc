/*
 * Implements the record objects of a record view and the view data that owns them. A record reads
 * and writes cell values through the data controller, by its row info or, for the record outside
 * the rows, by record index; it hands selection, focus, expansion and visibility to the view's
 * controller and view info. The view data fills its slot list lazily, lists the filled slots in
 * FFilled, and on a data change discards those records (deferred through the grid while a paint
 * still shows them) before resizing. Date-time items with grouping date ranges, and items that
 * ignore time when filtering, have their values converted before the controller groups, sorts,
 * filters or compares them.
 */
#include "lib/grid/records/vlGridRecordViewRecords.h"
#include "lib/grid/filtering/vlGridRecordViewFiltering.h"

#include <cmath>
#include <utility>

#include "lib/data/vlDataUtils.h"
#include "lib/data/vlValueTypes.h"
#include "lib/editors/framework/vlEditProperties.h"
#include "lib/foundation/vlVariants.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/records/vlGridRecordView.h"
#include "lib/grid/core/vlGridDataChange.h"
#include "lib/grid/records/vlGridDateRanges.h"
#include "lib/grid/core/vlGridItemDataBinding.h"
#include "lib/grid/records/vlGridRecordViewItem.h"
#include "lib/grid/records/vlGridRecordViewOptions.h"
#include "platform/classes/Lists.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Variants.h"
#include "platform/win/Windows.h"

CL_IMPLEMENT_CLASS(TvlCustomGridRecord)
CL_IMPLEMENT_CLASS(TvlCustomGridTableViewData)

namespace {

// True only when the item has a data binding whose value type class derives from the date-time
// value type; a missing binding or value type class gives False.
Boolean IsDateTimeItem(TvlCustomGridTableItem* AItem) {
  TvlGridItemDataBinding* B = AItem->DataBinding();
  return B && B->ValueTypeClass() && B->ValueTypeClass()->InheritsFrom(ClassOf<TvlDateTimeValueType>());
}

// A stored date-time value the date ranges can place: finite and within the
// years 1 to 9999 (1 January of the year 1 is -693593; its times of day lie
// between that and -693594). Other values (read from outside data) keep their
// own value.
Boolean IsRangeDate(TDateTime ADate) {
  return std::isfinite(ADate) && ADate > -693594.0 && ADate < 2958466.0;
}

}  // namespace

// --- TvlCustomGridRecord --------------------------------------------------------------------------

void TvlCustomGridRecord::Create(TvlCustomGridTableViewData* AViewData, Integer AIndex,
                                 const TvlRowInfo& ARecordInfo) {
  // AIndex is the row index; the view data passes -1 for the new-item record and for the record
  // outside the rows.
  FViewData = AViewData;
  FIndex = AIndex;
  RecordInfo = ARecordInfo;
}

void TvlCustomGridRecord::Destroy() {
  // Clears the view info's link back to this record before the record is freed.
  if (FViewInfo) FViewInfo->SetGridRecord(nullptr);
  inherited::Destroy();
}

TvlCustomGridTableView* TvlCustomGridRecord::GridView() const { return FViewData->GridView(); }

TvlCustomDataController* TvlCustomGridRecord::DataController() const { return FViewData->DataController(); }

// The new-item record has no row, so its info is built by hand from the controller's new-item
// record index; every other record rereads the row at FIndex.
void TvlCustomGridRecord::RefreshRecordInfo() {
  if (IsNewItemRecord()) {
    RecordInfo.Expanded = false;
    RecordInfo.Level = 0;
    RecordInfo.RecordIndex = DataController()->NewItemRecordIndex();
  } else {
    RecordInfo = DataController()->GetRowInfo(FIndex);
  }
}

// With 5 rows, only the record at index 4 is last.
Boolean TvlCustomGridRecord::GetIsLast() { return FIndex == FViewData->RecordCount() - 1; }

// A top-level record's parent is the master view's record at this view's master record index (nil
// when the master is not a table view). Deeper records scan back for the nearest lower level: with
// levels 0, 1, 2 at rows 3, 4, 5, row 5 stops at row 4.
TvlCustomGridRecord* TvlCustomGridRecord::GetParentRecord() {
  if (Level() == 0) {
    TvlCustomGridView* Master = GridView()->MasterGridView();
    auto* MasterView = dynamic_cast<TvlCustomGridTableView*>(Master);
    if (!MasterView) return nullptr;
    return MasterView->ViewData()->GetRecordByIndex(GridView()->MasterGridRecordIndex());
  }
  // A detached record's index may lie past the renewed rows.
  for (Integer I = FIndex - 1; I >= 0; --I) {
    // The scan makes a record object for each row it passes; GetRecordByIndex gives nil past the
    // current count.
    TvlCustomGridRecord* R = FViewData->GetRecordByIndex(I);
    if (R && R->Level() < Level()) return R;
  }
  return nullptr;
}

// The new-item record counts as selected exactly when the controller has it focused.
Boolean TvlCustomGridRecord::GetSelected() {
  TvlCustomGridTableController* C = GridView()->Controller();
  return IsNewItemRecord() ? C->NewItemRecordFocused() : C->IsRecordSelected(this);
}

void TvlCustomGridRecord::SetSelected(Boolean AValue) {
  TvlCustomGridTableController* C = GridView()->Controller();
  if (IsNewItemRecord())
    C->SetNewItemRecordFocused(AValue);
  else
    C->ChangeRecordSelection(this, AValue);
}

// A record without a view info is not laid out; one that is laid out must also be fully visible,
// so a partly shown record gives False.
Boolean TvlCustomGridRecord::GetVisible() {
  if (IsNewItemRecord()) return true;
  if (!FViewInfo) return false;
  TvlCustomGridRecordViewInfo* Shown = GridView()->ViewInfo()->RecordsViewInfo()->GetRealItem(this);
  return Shown && Shown->FullyVisible();
}

// The new-item record also has index -1, so the identity check against the view data's outside
// record tells the two apart.
Boolean TvlCustomGridRecord::IsOutsideRows() const { return FIndex < 0 && FViewData->OutsideRecord() == this; }

// A record outside the rows has no row: its values are read by record index.
Boolean TvlCustomGridRecord::HasDataRecord() const {
  // A record that is not detached always has its data; a detached one needs a record index inside
  // the controller's records, or the controller's new-item record index.
  if (!FDetached) return true;
  TvlCustomDataController* DC = DataController();
  const Integer R = RecordIndex();
  return (R >= 0 && R < DC->RecordCount()) || DC->IsNewItemRecord(R);
}

String TvlCustomGridRecord::GetDisplayText(Integer AItemIndex) {
  if (!HasDataRecord()) return String();
  TvlCustomDataController* DC = DataController();
  // The record outside the rows has no row info the controller can read, so the text comes by
  // record index and the item's field.
  if (IsOutsideRows()) return DC->GetDisplayText(RecordIndex(), DC->GetItemField(AItemIndex));
  return DC->GetRowDisplayText(RecordInfo, AItemIndex);
}

Integer TvlCustomGridRecord::GetValueCount() { return DataController()->GetItemCount(); }

Variant TvlCustomGridRecord::GetValue(Integer AItemIndex) {
  // Null for a detached record whose data is gone; otherwise read the same two ways as the display
  // text.
  if (!HasDataRecord()) return Null();
  TvlCustomDataController* DC = DataController();
  if (IsOutsideRows()) return DC->GetValue(RecordIndex(), DC->GetItemField(AItemIndex));
  return DC->GetRowValue(RecordInfo, AItemIndex);
}

void TvlCustomGridRecord::SetDisplayText(Integer AItemIndex, const String& AText) {
  // Writes go by record index for every kind of record.
  DataController()->SetDisplayText(RecordIndex(), AItemIndex, AText);
}

void TvlCustomGridRecord::SetValue(Integer AItemIndex, const Variant& AValue) {
  DataController()->SetValue(RecordIndex(), AItemIndex, AValue);
}

void TvlCustomGridRecord::KeyDown(Word& AKey, TShiftState AShift) {
  TvlCustomGridTableController* C = GridView()->Controller();
  switch (AKey) {
    case win::VK_RETURN:
    case win::VK_F2:
    case win::VK_PROCESSKEY:
      // Editing starts only with cells and a focused item, and either no shift key or Shift+Enter.
      if (HasCells() && C->FocusedItem() &&
          (AShift.Empty() || (AKey == win::VK_RETURN && AShift == TShiftState{ssShift}))) {
        TvlCustomGridTableItem* Item = C->FocusedItem();
        TDispatchHold Hold(Item);  // the editor's handlers may free the item
        Item->SetEditing(true);
        // IsDestroying is tested before Editing because the hold keeps the object readable even if
        // a handler freed it; VK_PROCESSKEY is never zeroed, and another key is zeroed only if
        // editing really began.
        if (!Item->IsDestroying() && Item->Editing() && AKey != win::VK_PROCESSKEY) AKey = 0;
      }
      break;
    case win::VK_ADD:
    case win::VK_SUBTRACT:
      // Keypad plus expands and minus collapses; the controller is also told to eat the key press
      // that follows.
      if (Expandable()) {
        C->SetEatKeyPress(true);
        SetExpanded(AKey == win::VK_ADD);
        AKey = 0;
      }
      break;
    default:
      break;
  }
}

// Subclasses supply both classes; the base raises through AbstractError.
TClass TvlCustomGridRecord::ViewInfoCacheItemClass() { AbstractError(); }
TClass TvlCustomGridRecord::RecordViewInfoClass() { AbstractError(); }

Boolean TvlCustomGridRecord::CanFocus() {
  // Allow starts True, so without a handler every record can take focus.
  Boolean Allow = true;
  GridView()->DoCanFocusRecord(this, Allow);
  return Allow;
}

Boolean TvlCustomGridRecord::CanFocusCells() { return GridView()->TableOptionsSelection()->CellSelect(); }

void TvlCustomGridRecord::Invalidate(TvlCustomGridTableItem* AItem) {
  // Only a record with a view info queues a change; the change carries the row index and the item
  // (nil for the whole record).
  if (!PartVisible()) return;
  GridView()->Changed(New<TvlGridRecordChange>(static_cast<TvlCustomGridView*>(GridView()), this, FIndex, AItem));
}

void TvlCustomGridRecord::Collapse(Boolean ARecurse) {
  // A record that is not expandable ignores the call; the base DoCollapse and DoExpand do nothing.
  if (Expandable()) DoCollapse(ARecurse);
}

void TvlCustomGridRecord::Expand(Boolean ARecurse) {
  if (Expandable()) DoExpand(ARecurse);
}

void TvlCustomGridRecord::SetExpanded(Boolean Value) {
  // Already in the asked state: nothing happens; otherwise the change is never recursive.
  if (Value == Expanded()) return;
  if (Value)
    Expand(false);
  else
    Collapse(false);
}

void TvlCustomGridRecord::MakeVisible() { GridView()->Controller()->MakeRecordVisible(this); }

Boolean TvlCustomGridRecord::Focused() { return GridView()->Controller()->FocusedRecord() == this; }

void TvlCustomGridRecord::SetFocused(Boolean Value) {
  TvlCustomGridTableController* C = GridView()->Controller();
  // Unfocusing clears the controller's focus only when this record holds it, so it never takes
  // focus away from another record.
  if (Value)
    C->SetFocusedRecord(this);
  else if (Focused())
    C->SetFocusedRecord(nullptr);
}

Boolean TvlCustomGridRecord::DragHighlighted() {
  return GridView()->Controller()->DragHighlightedRecord() == this;
}

Boolean TvlCustomGridRecord::IsEditing() { return FViewData->EditingRecord() == this; }

Boolean TvlCustomGridRecord::IsNewItemRecord() { return FViewData->NewItemRecord() == this; }

Boolean TvlCustomGridRecord::IsLastAtLevel(Integer ALevel) {
  // ALevel 0 asks about the record's own level. For a level-2 record followed by a level-1 record:
  // ALevel 0 gives 1 < 2, True; ALevel 1 gives 1 < 1, False. The last row is last at every level.
  if (IsLast()) return true;
  TvlCustomGridRecord* Next = FViewData->GetRecordByIndex(FIndex + 1);
  return !Next || Next->Level() < Level() - ALevel;
}

Integer TvlCustomGridRecord::GetLastAtLevelCount() {
  // Counts levels upward from the record's own until the first at which it is not last; the
  // level-2 example above gives 1.
  if (Level() == 0) return 0;
  for (Integer L = 0; L < Level(); ++L)
    if (!IsLastAtLevel(L)) return L;
  return Level();
}

Boolean TvlCustomGridRecord::IsValidRecordIndex() {
  // Checked against the data controller's record count, not the view data's row count.
  return RecordIndex() >= 0 && RecordIndex() < DataController()->RecordCount();
}

// --- TvlCustomGridTableViewData -------------------------------------------------------------------

void TvlCustomGridTableViewData::Destroy() {
  // Row records go first, then the new-item and outside records.
  DestroyRecords();
  FRecords.clear();
  FreeAndNil(FNewItemRecord);
  FreeAndNil(FOutsideRecord);
  inherited::Destroy();
}

TvlCustomGridTableView* TvlCustomGridTableViewData::GridView() const {
  return static_cast<TvlCustomGridTableView*>(TvlCustomGridViewData::GridView());
}

TClass TvlCustomGridTableViewData::GetFilterValueListClass() { return ClassOf<TvlGridFilterValueList>(); }

TvlCustomGridRecordClass TvlCustomGridTableViewData::GetRecordClass(const TvlRowInfo&) { AbstractError(); }

// The kinds match KindOfRecord: 1 is the new-item record whatever AIndex is, 0 a row.
TvlCustomGridRecord* TvlCustomGridTableViewData::FindRecordByKind(Integer AKind, Integer AIndex) {
  switch (AKind) {
    case 1:
      return FNewItemRecord;
    case 0:
      return GetRecordByIndex(AIndex);
    default:
      return nullptr;
  }
}

Integer TvlCustomGridTableViewData::KindOfRecord(TvlCustomGridRecord* ARecord) {
  // A nil record gives kind 0.
  return ARecord && ARecord == FNewItemRecord ? 1 : 0;
}

TvlCustomGridRecord* TvlCustomGridTableViewData::GetRecord(Integer AIndex) {
  // An invalid index raises the list error rather than returning nil.
  if (!IsRecordIndexValid(AIndex)) TList::Error(u"List index out of bounds (%d)", AIndex);
  TvlCustomGridRecord*& Slot = FRecords[size_t(AIndex)];
  if (!Slot) {
    const TvlRowInfo Info = DataController()->GetRowInfo(AIndex);
    // The class comes from the row's info; only an empty slot is filled, so each slot enters
    // FFilled at most once per fill.
    Slot = CreateFrom(GetRecordClass(Info), &TvlCustomGridRecord::Create, this, AIndex, Info);
    FFilled.push_back(AIndex);
  }
  return Slot;
}

TvlCustomGridRecord* TvlCustomGridTableViewData::GetRecordByIndex(Integer AIndex) {
  return IsRecordIndexValid(AIndex) ? GetRecord(AIndex) : nullptr;
}

TvlCustomGridRecord* TvlCustomGridTableViewData::GetRecordByRecordIndex(Integer ARecordIndex) {
  TvlCustomDataController* DC = DataController();
  // The new-item record is matched first; a record index outside the controller's records gives
  // nil.
  if (HasNewItemRecord() && FNewItemRecord && ARecordIndex == DC->NewItemRecordIndex()) return FNewItemRecord;
  if (ARecordIndex < 0 || ARecordIndex >= DC->RecordCount()) return nullptr;
  // While the view is update-locked or the controller's row infos are not valid, the records
  // already made are searched first, comparing data records only.
  if (GridView()->IsUpdateLocked() || !DC->IsRowInfoValid()) {
    for (Integer I : FFilled)
      if (TvlCustomGridRecord* R = FRecords[size_t(I)]; R && R->IsData() && R->RecordIndex() == ARecordIndex) return R;
  }
  // GetRecordByIndex turns a row index out of range into nil.
  return GetRecordByIndex(DC->GetRowIndexByRecordIndex(ARecordIndex, false));
}

Integer TvlCustomGridTableViewData::GetRecordIndexByRecord(TvlCustomGridRecord* ARecord) {
  return ARecord ? ARecord->RecordIndex() : -1;
}

Integer TvlCustomGridTableViewData::CreatedRecordCount() const {
  Integer N = 0;
  // Only listed slots that still hold a record are counted.
  for (Integer I : FFilled)
    if (FRecords[size_t(I)]) ++N;
  return N;
}

TvlCustomGridRecord* TvlCustomGridTableViewData::RecordOutsideRows(Integer ARecordIndex) {
  TvlRowInfo Info{};
  Info.RecordIndex = ARecordIndex;
  // With two grouping items the level is 2, so GetRecordClass picks the class of a data record at
  // the deepest level.
  Info.Level = DataController()->GroupingItemCount();  // a data record's
  const TvlCustomGridRecordClass Class = GetRecordClass(Info);
  // The outside record is reused when its class fits; its info is replaced, so a pointer kept from
  // an earlier call now describes the new record index.
  if (FOutsideRecord && FOutsideRecord->ClassType() != Class) FreeAndNil(FOutsideRecord);
  if (!FOutsideRecord)
    FOutsideRecord = CreateFrom(Class, &TvlCustomGridRecord::Create, this, -1, Info);
  else
    FOutsideRecord->RecordInfo = Info;
  return FOutsideRecord;
}

void TvlCustomGridTableViewData::DestroyRecords() {
  // Cleared first so it never points at a freed record.
  FEditingRecord = nullptr;
  // Freeing a record may ask for another: it joins FFilled and goes too.
  for (size_t K = 0; K < FFilled.size(); ++K) FreeAndNil(FRecords[size_t(FFilled[K])]);
  FFilled.clear();
}

TvlCustomGridRecord* TvlCustomGridTableViewData::CreateNewItemRecord() {
  // FNewItemRecord is set before RefreshRecordInfo because IsNewItemRecord compares against it;
  // otherwise the refresh would read the row info at -1.
  TvlCustomGridRecord* R = CreateFrom(GetNewItemRecordClass(), &TvlCustomGridRecord::Create, this, -1, TvlRowInfo{});
  FNewItemRecord = R;
  R->RefreshRecordInfo();
  return R;
}

void TvlCustomGridTableViewData::CheckNewItemRecord() {
  // Makes or frees the new-item record to match HasNewItemRecord.
  if (HasNewItemRecord()) {
    if (!FNewItemRecord) CreateNewItemRecord();
  } else {
    FreeAndNil(FNewItemRecord);
  }
}

void TvlCustomGridTableViewData::DiscardRecord(TvlCustomGridRecord* ARecord) {
  // Only a laid-out or held record asks the grid; if the grid keeps it until the paint ends it is
  // marked detached, so HasDataRecord then checks its record index, otherwise it is freed at once.
  TvlCustomGrid* G = ARecord->PartVisible() || ARecord->HeldByLeavingRow() ? GridView()->Grid() : nullptr;
  if (G && G->KeepUntilPaintEnds(ARecord))
    ARecord->FDetached = true;
  else
    Free(ARecord);
}

void TvlCustomGridTableViewData::Refresh(Integer ARecordCount) {
  // A handler run while the rows paint may change the data: the records the
  // paint still reads go when it ends.
  if (HasNewItemRecord()) {
    // The old new-item record goes through DiscardRecord, like the row records, before a fresh one
    // is made.
    TvlCustomGridRecord* Old = FNewItemRecord;
    FNewItemRecord = nullptr;
    DiscardRecord(Old);
    CreateNewItemRecord();
  }
  FEditingRecord = nullptr;
  // Only the slots that hold a record are emptied (one asked for while a
  // record is let go of joins FFilled and goes too); every slot is then nil,
  // so the resize zeroes only the slots added. The list keeps its memory for
  // the next reread unless the rows fall below a quarter of it.
  for (size_t K = 0; K < FFilled.size(); ++K)
    if (TvlCustomGridRecord* Old = std::exchange(FRecords[size_t(FFilled[K])], nullptr)) DiscardRecord(Old);
  FFilled.clear();
  // A negative count gives an empty list. With capacity 1000, a count of 200 (below 250) builds a
  // new list of 200 nils and drops the memory; 300 resizes and keeps it.
  const size_t Count = size_t(std::max(ARecordCount, 0));
  if (Count < FRecords.capacity() / 4) {
    std::vector<TvlCustomGridRecord*>(Count).swap(FRecords);
  } else {
    FRecords.resize(Count);
  }
  // May make the record object for the row being edited in the new slots.
  UpdateEditingRecord();
  TvlCustomGridView* V = GridView();
  V->SizeChanged(V->IsPattern());
}

// Keeps the record objects and rereads only their infos; the same index loop copes with FFilled
// growing.
void TvlCustomGridTableViewData::RefreshRecords() {
  if (FNewItemRecord) FNewItemRecord->RefreshRecordInfo();
  for (size_t K = 0; K < FFilled.size(); ++K)
    if (TvlCustomGridRecord* R = FRecords[size_t(FFilled[K])]) R->RefreshRecordInfo();
  UpdateEditingRecord();
}

void TvlCustomGridTableViewData::UpdateEditingRecord() {
  TvlCustomDataController* DC = DataController();
  // Nil when the controller is not editing, or when no record matches the editing record index.
  FEditingRecord = DC->IsEditing() ? GetRecordByRecordIndex(DC->EditingRecordIndex()) : nullptr;
}

void TvlCustomGridTableViewData::Collapse(Boolean ARecurse) {
  // Finally ends the update even if a record's collapse raises; the walk makes a record object for
  // every row.
  GridView()->BeginUpdate();
  Finally End([&] { GridView()->EndUpdate(); });
  for (Integer I = RecordCount() - 1; I >= 0; --I)
    if (TvlCustomGridRecord* R = GetRecordByIndex(I)) R->Collapse(ARecurse);
}

void TvlCustomGridTableViewData::Expand(Boolean ARecurse) {
  GridView()->BeginUpdate();
  Finally End([&] { GridView()->EndUpdate(); });
  // The row count is read once before the walk.
  const Integer Count = RecordCount();
  for (Integer I = 0; I < Count; ++I)
    if (TvlCustomGridRecord* R = GetRecordByIndex(I)) R->Expand(ARecurse);
}

TvlGridFilterValueList* TvlCustomGridTableViewData::CreateFilterValueList() {
  // The list's class comes from the overridable GetFilterValueListClass and is built over the
  // controller's filter.
  return static_cast<TvlGridFilterValueList*>(
      CreateFrom(ClassAs<TvlFilterValueList>(GetFilterValueListClass()), &TvlFilterValueList::Create,
                 static_cast<TvlFilterCriteria*>(DataController()->Filter())));
}

TvlFilterCriteriaItem* TvlCustomGridTableViewData::AddItemToFilter(TvlFilterCriteriaItemList* AParent,
                                                                   TvlCustomGridTableItem* AItem,
                                                                   TvlFilterOperatorKind AOperatorKind,
                                                                   const Variant& AValue, String ADisplayText,
                                                                   Boolean AReplaceExistent) {
  // An empty text defaults to the value's string, except for Null or array values.
  if (ADisplayText.empty() && !VarIsNull(AValue) && !VarIsArray(AValue)) ADisplayText = VarToStr(AValue);
  TDispatchHold Hold(AItem);  // OnGetFilterDisplayText may free the item
  AItem->DataBinding()->GetFilterDisplayText(AValue, ADisplayText);
  // If the binding's handler freed the item, nothing is added and nil is returned.
  if (AItem->IsDestroying()) return nullptr;
  TvlDataFilterCriteria* Filter = DataController()->Filter();
  // With AReplaceExistent, the criteria already linked to the item are removed first.
  if (AReplaceExistent) Filter->RemoveItemByItemLink(AItem);
  return Filter->AddItem(AParent, AItem, AOperatorKind, AValue, ADisplayText);
}

// --- Custom data handling -------------------------------------------------------------------------

Boolean TvlCustomGridTableViewData::HasCustomDataHandling(TvlCustomGridTableItem* AItem,
                                                          TvlGridDataOperation AOperation) {
  switch (AOperation) {
    // Grouping is handled only for date-time items with grouping date ranges; filtering per the
    // item; sorting never here, as sorting enters through NeedsCustomDataComparison.
    case doGrouping:
      return IsDateTimeItem(AItem) && !AItem->GroupingDateRanges()->IsEmpty();
    case doFiltering:
      return AItem->CanIgnoreTimeForFiltering();
    default:
      return false;
  }
}

Boolean TvlCustomGridTableViewData::HasCustomDataHandling(TvlCustomDataField* AField,
                                                          TvlGridDataOperation AOperation) {
  // A nil field, or a field whose item is not a table item, gives False.
  auto* Item = AField ? dynamic_cast<TvlCustomGridTableItem*>(AField->Item()) : nullptr;
  return Item && HasCustomDataHandling(Item, AOperation);
}

Variant TvlCustomGridTableViewData::GetCustomDataValue(TvlCustomGridTableItem* AItem, const Variant& AValue,
                                                       TvlGridDataOperation AOperation) {
  // Null and dates outside the range the date ranges can place pass through unchanged.
  if (VarIsNull(AValue)) return AValue;
  const TDateTime Value = VarToDateTime(AValue);
  if (!IsRangeDate(Value)) return AValue;
  if (AOperation == doFiltering) return VarFromDateTime(vlDateOf(Value));
  TvlGridGroupingDateRanges* Ranges = AItem->GroupingDateRanges();
  // The time is kept only when the ranges need it; a value no range covers is returned as that
  // date, and a covered one becomes the range's grouping value or, for sorting, its sorting value.
  const TDateTime D = Ranges->NeedTime() ? Value : vlDateOf(Value);
  TvlCustomGridDateRange* Range = Ranges->GetRange(D);
  if (!Range) return VarFromDateTime(D);
  return AOperation == doGrouping ? Range->GetValue(D) : Range->GetSortingValue(D);
}

Variant TvlCustomGridTableViewData::GetCustomDataValue(TvlCustomDataField* AField, const Variant& AValue,
                                                       TvlGridDataOperation AOperation) {
  auto* Item = AField ? dynamic_cast<TvlCustomGridTableItem*>(AField->Item()) : nullptr;
  // A field without a table item keeps its value.
  return Item ? GetCustomDataValue(Item, AValue, AOperation) : AValue;
}

Boolean TvlCustomGridTableViewData::GetDisplayText(Integer ARecordIndex, Integer AItemIndex, String& AText,
                                                   Boolean AUseCustomValue,
                                                   TvlGridDataOperation ACustomValueOperation) {
  TvlCustomGridTableItem* Item = GridView()->Items(AItemIndex);
  TvlCustomEditProperties* Properties = Item->GetProperties(ARecordIndex);
  // Cleared first so every False result leaves AText empty.
  AText.clear();
  if (!Properties) return false;
  // Without a custom value the text is made here only when the properties' edit value source is
  // evsValue.
  if (!AUseCustomValue && Properties->GetEditValueSource(false) != evsValue) return false;
  Variant Value = DataController()->GetValue(ARecordIndex, AItemIndex);
  if (AUseCustomValue) Value = GetCustomDataValue(Item, Value, ACustomValueOperation);
  AText = Properties->GetDisplayText(Value);
  return true;
}

String TvlCustomGridTableViewData::GetCustomDataDisplayText(Integer ARecordIndex, Integer AItemIndex,
                                                            TvlGridDataOperation AOperation) {
  String T;
  // For grouping, a range date covered by a range uses the range's display text; an empty result
  // from any path falls back to the properties formatting the converted value.
  if (AOperation == doGrouping) {
    TvlCustomGridTableItem* Item = GridView()->Items(AItemIndex);
    const Variant Value = DataController()->GetValue(ARecordIndex, AItemIndex);
    if (!VarIsNull(Value) && IsRangeDate(VarToDateTime(Value))) {
      TvlGridGroupingDateRanges* Ranges = Item->GroupingDateRanges();
      const TDateTime V = VarToDateTime(Value);
      const TDateTime D = Ranges->NeedTime() ? V : vlDateOf(V);
      if (TvlCustomGridDateRange* Range = Ranges->GetRange(D)) T = Range->GetDisplayText(D);
    }
  }
  if (T.empty()) GetDisplayText(ARecordIndex, AItemIndex, T, true, AOperation);
  return T;
}

Boolean TvlCustomGridTableViewData::NeedsCustomDataComparison(TvlCustomDataField* AField,
                                                              TvlDataControllerComparisonMode AMode) {
  auto* Item = AField ? dynamic_cast<TvlCustomGridTableItem*>(AField->Item()) : nullptr;
  // Only sorting and grouping, and only items with date-range grouping, compare through the view
  // data.
  if (!Item || (AMode != dccmSorting && AMode != dccmGrouping) || !HasCustomDataHandling(Item, doGrouping))
    return false;
  // Grouping always does. Sorting needs the item to be grouped, and then either not at the last
  // grouping level or with ranges that need sorting by time: with 3 grouping items, group index 0
  // or 1 gives True, index 2 only with NeedSortingByTime.
  if (AMode == dccmGrouping) return true;
  const Integer GroupIndex = Item->GroupIndex();
  if (GroupIndex == -1) return false;
  const Integer LastLevel = DataController()->GroupingItemCount() - 1;
  return GroupIndex != LastLevel || Item->GroupingDateRanges()->NeedSortingByTime();
}

Integer TvlCustomGridTableViewData::CustomCompareDataValues(TvlCustomDataField* AField, const Variant& AValue1,
                                                            const Variant& AValue2,
                                                            TvlDataControllerComparisonMode AMode) {
  // Both values go through the same conversion, sorting mode using the ranges' sorting values and
  // grouping mode their grouping values, before vlCompareVariants compares them.
  const TvlGridDataOperation Op = AMode == dccmSorting ? doSorting : doGrouping;
  return vlCompareVariants(GetCustomDataValue(AField, AValue1, Op), GetCustomDataValue(AField, AValue2, Op));
}
