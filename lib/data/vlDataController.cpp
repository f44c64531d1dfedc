// The data controller: construction, items, locks and notifications, records
// and values, rows and focus, sorting and grouping, selection, editing and
// filtering.
#include "lib/data/vlDataController.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <optional>

#include "lib/data/vlDataConsts.h"
#include "lib/data/vlDataControllerKeys.h"
#include "lib/data/vlDataControllerPrivate.h"
#include "lib/data/vlDataUtils.h"
#include "lib/data/vlTextRanks.h"
#include "lib/foundation/vlVariants.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Strings.h"

// Implements a data controller that puts item fields, a record storage and an optional provider or
// custom data source behind one record-and-row interface, and reports its changes to the owner
// view as notification objects. Value, record, sorting, grouping, selection and filter changes go
// through the controller info object, usually inside BeginUpdate/EndUpdate. The changes collect in
// FChanges, and CheckChanges sends them only once the lock count is back at zero. NotifyControl
// turns each pending change into an info object and passes it to SendInfo, which frees it after
// the OnUpdateControl handler. Values come from the custom data source in provider mode, from the
// provider in grid mode, and otherwise from the storage through the field's value definition.
CL_IMPLEMENT_CLASS(TvlUpdateControlInfo)
CL_IMPLEMENT_CLASS(TvlDataChangedInfo)
CL_IMPLEMENT_CLASS(TvlLayoutChangedInfo)
CL_IMPLEMENT_CLASS(TvlUpdateRecordInfo)
CL_IMPLEMENT_CLASS(TvlFocusedRowChangedInfo)
CL_IMPLEMENT_CLASS(TvlFocusedRecordChangedInfo)
CL_IMPLEMENT_CLASS(TvlSelectionChangedInfo)
CL_IMPLEMENT_CLASS(TvlSearchChangedInfo)
CL_IMPLEMENT_CLASS(TvlBookmarkChangedInfo)
CL_IMPLEMENT_CLASS(TvlGroupingChangingInfo)
CL_IMPLEMENT_CLASS(TvlCustomDataController)

using vl_data_controller::DataError;
using vl_data_controller::TOwnerHold;

// Collects at most two row indexes for the selection notice. -1 means no row and is dropped, and a
// second index equal to the first is not added again. So (3,3) gives [3], (-1,5) gives [5] and
// (2,7) gives [2,7].
void TvlSelectionChangedInfo::CreateEx(Integer ARowIndex1, Integer ARowIndex2) {
  if (ARowIndex1 != -1) FRowIndexes.push_back(ARowIndex1);
  if (ARowIndex2 != -1 && ARowIndex2 != ARowIndex1) FRowIndexes.push_back(ARowIndex2);
}

// --- The controller: construction ----------------------------------------------------

void TvlCustomDataController::Create(TComponent* AOwner) {
  FOwner = AOwner;
  // Grouping values and master-detail keys are assigned and expanding is saved by default; every
  // other option starts off.
  FOptions = TvlDataControllerOptions{dcoAssignGroupingValues, dcoAssignMasterDetailKeys, dcoSaveExpanding};
  // With multiselect off, the focused row counts as the one selected row while this is true (see
  // GetSelectedCount).
  FFocusedSelected = true;
  FDataStorage = New<TvlDataStorage>();
  FGroups = New<TvlDataControllerGroups>(this);
  FFields = New<TvlCustomDataFieldList>(static_cast<IvlDataController*>(this));
  FFilters = New<TvlDataFilterList>();
  using TFilterCreate = void (TvlDataFilterCriteria::*)(IvlDataController*);
  // The filter, search, summary and provider are made from overridable class getters, so a
  // descendant gets its own types; each one is handed this controller.
  FFilter = CreateFrom(GetFilterCriteriaClass(), static_cast<TFilterCreate>(&TvlDataFilterCriteria::Create),
                       static_cast<IvlDataController*>(this));
  FSearch = CreateFrom(GetSearchClass(), &TvlDataControllerSearch::Create, this);
  FSummary = CreateFrom(GetSummaryClass(), &TvlDataSummary::Create, this);
  FProvider = CreateFrom(GetDataProviderClass(), &TvlCustomDataProvider::Create, this);
  FDataControllerInfo = New<TvlCustomDataControllerInfo>(this);
  // -1 means no master record (a pattern controller, as Destroy tests) and no bookmark.
  FMasterRecordIndex = -1;
  FBookmarkRecordIndex = -1;
  NearestRecordIndex = -1;
  ResetDataChangeInfo();
  // The notifier is made without an owner and attached to this controller afterwards.
  FNotifier = New<TvlDataControllerNotifier>(nullptr);
  FNotifier->SetDataController(this);
  // The storage calls ClearInternalRecords when it drops its internal records, so the provider's
  // saved record and the new-item record index do not outlive them.
  FDataStorage->SetOnClearInternalRecords(TNotifyEvent(this, &TvlCustomDataController::ClearInternalRecords));
  // Record IDs are used only when no custom data source is attached and a descendant asks for
  // them.
  FDataStorage->SetUseRecordID(CanUseRecordId() && NeedsRecordId());
}

// A new-item index of 0 means none is allocated; the next GetNewItemRecordIndex adds a fresh
// internal record.
void TvlCustomDataController::ClearInternalRecords(TObject*) {
  if (FProvider) FProvider->ForgetSavedRecord();
  FNewItemRecordIndex = 0;
}

TvlCustomDataProviderClass TvlCustomDataController::GetDataProviderClass() {
  return ClassOf<TvlCustomDataProvider>();
}
TvlDataControllerSearchClass TvlCustomDataController::GetSearchClass() { return ClassOf<TvlDataControllerSearch>(); }
TvlDataSummaryClass TvlCustomDataController::GetSummaryClass() { return ClassOf<TvlDataSummary>(); }

void TvlCustomDataController::BeforeDestruction() {
  // Set before the inherited teardown so that ForgetField, FilterChanged, CheckChanges and
  // IsOwnerDestroying stop reacting while the parts are being freed.
  FDestroying = true;
  inherited::BeforeDestruction();
}

void TvlCustomDataController::Destroy() {
  FDestroying = true;
  Free(FSaveObject);
  FSaveObject = nullptr;
  // A pattern leaves its relation; a clone's relation may be gone already.
  if (FMasterRelation && FMasterRecordIndex == -1 &&
      FMasterRelation->DetailDataController() == static_cast<IvlDataController*>(this))
    FMasterRelation->SetDetailDataController(nullptr);
  // The notifier goes first, before the parts it works with are freed.
  FreeAndNil(FNotifier);
  Free(FRelations);
  FRelations = nullptr;
  Free(FDataControllerInfo);
  FDataControllerInfo = nullptr;
  Free(FSummary);
  FSummary = nullptr;
  Free(FFilter);
  Free(FFilters);
  // The storage is cleared while the provider still exists, and its clear callback is detached
  // before the provider is freed.
  if (FDataStorage) {
    FDataStorage->Clear(false);
    FDataStorage->SetOnClearInternalRecords(TNotifyEvent());
  }
  Free(FGroups);
  Free(FFields);
  Free(FProvider);
  Free(FDataStorage);
  Free(FSearch);
  // Running operations see that the controller is gone.
  for (TvlDataListenerLink* L : FListenerLinks) L->Ref = nullptr;
  FListenerLinks.clear();
  inherited::Destroy();
}

// Fills one value per grouping level, each Null at first. An out-of-range record leaves them all
// Null: with two grouping fields and record -1 the result is [Null, Null].
void TvlCustomDataController::GetGroupValues(Integer ARecordIndex, std::vector<Variant>& AValues) {
  TvlGroupingFieldList* G = FDataControllerInfo->GroupingFieldList();
  AValues.assign(G->Count(), Null());
  if (ARecordIndex < 0 || ARecordIndex >= RecordCount()) return;
  for (Integer L = 0; L < G->Count(); ++L) AValues[L] = GetGroupValue(ARecordIndex, G->Items(L).Field);
}

// With ASelectedRows the walk follows selection order through GetSelectedRowIndex; otherwise it
// visits every row from 0. The counts are read again on each step.
void TvlCustomDataController::ForEachRow(Boolean ASelectedRows, const TvlDataControllerEachRowProc& AProc) {
  if (ASelectedRows) {
    for (Integer I = 0; I < GetSelectedCount(); ++I) {
      const Integer Row = GetSelectedRowIndex(I);
      AProc(Row, GetRowInfo(Row));
    }
    return;
  }
  for (Integer Row = 0; Row < GetRowCount(); ++Row) AProc(Row, GetRowInfo(Row));
}

// Must be paired with UnlockGridModeNotify. While the provider locates, UpdateFocused does nothing
// and DoDataChanged skips its listeners in grid mode.
void TvlCustomDataController::LockGridModeNotify() {
  ++FLockGridModeNotifyCount;
  FProvider->BeginLocate();
}

void TvlCustomDataController::UnlockGridModeNotify() {
  FProvider->EndLocate();
  --FLockGridModeNotifyCount;
}

// The link lives on the heap and is recorded in FListenerLinks. Destroy nulls Ref on every
// recorded link, and the caller deletes the link after RemoveListenerLink, as Post does.
TvlDataListenerLink* TvlCustomDataController::AddListenerLink() {
  auto* L = new TvlDataListenerLink{this};
  FListenerLinks.push_back(L);
  return L;
}

void TvlCustomDataController::RemoveListenerLink(TvlDataListenerLink* ALink) {
  // Drops every entry equal to ALink without freeing it.
  std::erase(FListenerLinks, ALink);
}

// --- Items ------------------------------------------------------------------------

TObject* TvlCustomDataController::GetItem(Integer AIndex) {
  // CheckItemRange raises a data error for any index outside 0 to item count - 1.
  CheckItemRange(AIndex);
  return FFields->Items(AIndex)->Item();
}

TvlCustomDataField* TvlCustomDataController::AddItem(TObject* AItem) {
  // A non-nil item already bound to a field raises; nil items may be added repeatedly.
  if (AItem && FFields->FieldByItem(AItem)) DataError(vlSDataItemExistError);
  TvlCustomDataField* F = AddField();
  F->SetItem(AItem);
  return F;
}

TvlCustomDataField* TvlCustomDataController::AddField() {
  // Made from DataFieldClass so a descendant supplies the field type. The list owns the field.
  TvlCustomDataField* F = CreateFrom(DataFieldClass(), &TvlCustomDataField::Create, FFields);
  FFields->Add(F);
  return F;
}

TvlCustomDataField* TvlCustomDataController::AddInternalField() {
  TvlCustomDataField* F = CreateFrom(DataFieldClass(), &TvlCustomDataField::Create, FFields);
  // Internal fields are treated apart by provider reads, display-text sorting and
  // CopyRecordValues.
  F->SetIsInternal(true);
  FFields->Add(F);
  return F;
}

Boolean TvlCustomDataController::ItemPropertiesChanged(Integer AItemIndex) {
  // Only an item that takes part in sorting or grouping (GetItemSortOrder checks both) needs a
  // refresh, while -1 always refreshes. The result tells whether a refresh ran.
  if (AItemIndex != -1 && GetItemSortOrder(AItemIndex) == soNone) return false;
  Refresh();
  return true;
}

void TvlCustomDataController::ChangeNeedConversion(Integer AItemIndex, Boolean Value) {
  CheckItemRange(AItemIndex);
  // Unchanged values do nothing; otherwise the controller info rebuilds what depends on the field.
  if (GetItemNeedConversion(AItemIndex) == Value) return;
  TvlCustomDataField* F = GetItemField(AItemIndex);
  F->SetNeedConversion(Value);
  FDataControllerInfo->UpdateField(F);
}

Boolean TvlCustomDataController::GetItemTextStored(Integer AItemIndex) { return GetItemField(AItemIndex)->TextStored(); }

void TvlCustomDataController::ChangeTextStored(Integer AItemIndex, Boolean Value) {
  if (GetItemTextStored(AItemIndex) == Value) return;
  TvlCustomDataField* F = GetItemField(AItemIndex);
  // The field rebuilds its definition: the stored values are carried over.
  std::vector<Variant> Values;
  // Stored values are copied only when they live in the storage: not in provider mode, and not for
  // a reference field.
  const Boolean Keep = F->ValueDef() && !IsProviderMode() && !F->ReferenceField();
  if (Keep)
    for (Integer R = 0; R < FDataStorage->RecordCount(); ++R) Values.push_back(FDataStorage->GetValue(R, F->ValueDef()));
  F->SetTextStored(Value);
  // ValueDef is tested again because SetTextStored may rebuild it. Values go back only up to the
  // smaller of the saved count and the current record count.
  if (Keep && F->ValueDef())
    for (Integer R = 0; R < static_cast<Integer>(Values.size()) && R < FDataStorage->RecordCount(); ++R)
      FDataStorage->SetValue(R, F->ValueDef(), Values[R]);
  FDataControllerInfo->UpdateField(F);
}

void TvlCustomDataController::UpdateItemIndexes() {
  // Brings each field's Index into line with its item's position, then raises a layout change.
  for (Integer I = 0; I < GetItemCount(); ++I)
    if (TvlCustomDataField* F = FFields->FieldByItem(GetItem(I)); F && F->Index() != I) F->SetIndex(I);
  Change({dccLayout});
}

TObject* TvlCustomDataController::GetItemByItemID(TObject* AItem) { return GetItemByID(GetItemID(AItem)); }

// Extra criteria are kept in FFilters, apart from the main FFilter; ForgetField removes a field
// from both.
TvlDataFilterCriteria* TvlCustomDataController::CreateFilter() {
  auto* Filter = New<TvlDataFilterCriteria>(static_cast<IvlDataController*>(this));
  FFilters->Add(Filter);
  return Filter;
}

void TvlCustomDataController::ActiveChanged(Boolean AActive) {
  FActive = AActive;
  // After the items are updated, the master resets its has-children flag so it asks again whether
  // its records have details.
  UpdateItems(FProvider->IsActive());
  if (TvlCustomDataController* Master = GetMasterDataController()) Master->ResetHasChildrenFlag();
}

void TvlCustomDataController::RemoveItem(TObject* AItem) {
  TvlCustomDataField* F = FFields->FieldByItem(AItem);
  if (!F) return;
  BeginUpdate();
  // The removal runs under an update, so its notices go out once at EndUpdate. The field leaves
  // the controller info before it is freed.
  Finally End([&] { EndUpdate(); });
  FDataControllerInfo->RemoveField(F);
  Free(F);
}

void TvlCustomDataController::CheckItemRange(Integer AItemIndex) {
  if (AItemIndex < 0 || AItemIndex >= GetItemCount()) DataError(vlSDataItemIndexError);
}

TvlCustomDataField* TvlCustomDataController::GetItemField(Integer AItemIndex) {
  CheckItemRange(AItemIndex);
  return FFields->Items(AItemIndex);
}

void TvlCustomDataController::ChangeValueTypeClass(Integer AItemIndex, TvlValueTypeClass AValueTypeClass) {
  TvlCustomDataField* F = GetItemField(AItemIndex);
  if (F->ValueTypeClass() == AValueTypeClass) return;
  F->SetValueTypeClass(AValueTypeClass);
  if (IsProviderMode()) RebuildData();
  FDataControllerInfo->UpdateField(F);
  ItemValueTypeClassChanged(AItemIndex);
}

TvlValueTypeClass TvlCustomDataController::GetItemValueTypeClass(Integer AItemIndex) {
  return GetItemField(AItemIndex)->ValueTypeClass();
}

String TvlCustomDataController::GetItemName(TObject* AItem) {
  // Items that are not components have no name.
  auto* C = dynamic_cast<TComponent*>(AItem);
  return C ? C->Name() : String();
}

// Linear search that returns the first item with the ID, or nil.
TObject* TvlCustomDataController::GetItemByID(Integer AID) {
  for (Integer I = 0; I < GetItemCount(); ++I)
    if (GetItemID(GetItem(I)) == AID) return GetItem(I);
  return nullptr;
}

TObject* TvlCustomDataController::GetItemByName(const String& AName) {
  for (Integer I = 0; I < GetItemCount(); ++I)
    if (SameText(GetItemName(GetItem(I)), AName)) return GetItem(I);
  return nullptr;
}

void TvlCustomDataController::ForgetField(TvlCustomDataField* AField) {
  // During destruction the parts reached below may already be freed, so nothing is done.
  if (FDestroying) return;
  if (AField == FRecordHandlesField) FRecordHandlesField = nullptr;
  if (FRelations) FRelations->RemoveField(AField);
  FFilters->RemoveItemByField(AField);
  FFilter->RemoveItemByField(AField);
  FSummary->RemoveItemByField(AField);
  // An incremental filter on the field is reset, which refreshes the rows, and an incremental
  // search on it is cancelled.
  if (AField == FIncrementalFilterField) ResetIncrementalFilter();
  if (AField == FSortingBySummaryDataItemField) FSortingBySummaryDataItemField = nullptr;
  if (AField == IncrementalSearchField) {
    FSearch->Cancel();
    IncrementalSearchField = nullptr;
  }
  FDataControllerInfo->RemoveField(AField);
}

void TvlCustomDataController::ProviderLayoutChanged() {
  // Ignored while the provider holds its lock.
  if (FDestroying || FProvider->LockCount() > 0) return;
  LayoutChanged({lckStructure});
}

void TvlCustomDataController::LayoutChanged(TvlLayoutChanges) { UpdateItems(FProvider->IsActive()); }

void TvlCustomDataController::UpdateItems(Boolean AUpdateFields) {
  // Re-entry guard: a nested call made during UpdateStructure returns at once, and the flag is
  // cleared even if the update throws.
  if (FUpdateItems) return;
  FUpdateItems = true;
  Finally Clear([&] { FUpdateItems = false; });
  // Under a lock the change is only recorded; CheckChanges replays it as a structure layout change
  // once the lock is released.
  if (LockCount() != 0) FStructureChanged = true;
  if (NeedsStructureUpdate()) UpdateStructure(AUpdateFields);
}

void TvlCustomDataController::UpdateFields() {
  // Every field is marked unprepared first, so the loop below prepares all of them.
  for (Integer I = 0; I < FFields->Count(); ++I) FFields->Items(I)->SetPrepared(false);
  // Preparing may destroy (and recreate) fields: each time that happens the
  // pass starts again over the fields not yet prepared. A descendant that
  // never stops recreating fields ends after a bounded number of passes.
  for (Integer Pass = 0; Pass <= 4 * FFields->Count() + 16; ++Pass) {
    // The flag is cleared per pass, so only a destruction during this pass restarts. With 3 fields
    // the bound is 4*3+16 = 28, allowing passes 0 to 28; the count is read again each pass. After
    // the last pass some fields may still be unprepared.
    FFields->ClearFieldDestroyed();
    Boolean Unprepared = false;
    for (Integer I = 0; I < FFields->Count(); ++I) {
      TvlCustomDataField* F = FFields->Items(I);
      if (F->Prepared()) continue;
      PrepareField(F);
      // The list may have changed under the index, so the walk starts over, and fields already
      // marked prepared are skipped.
      if (FFields->FieldDestroyed()) {
        Unprepared = true;
        break;
      }
      F->SetPrepared(true);
    }
    if (!Unprepared) return;
  }
}

void TvlCustomDataController::EndUpdateFields() {
  // Decrements first. Only at zero, and only if UpdateStructure deferred a preparation by setting
  // FUpdateFieldsFlag, is the layout rebuilt.
  if (--FLockUpdateFieldsCount > 0 || !FUpdateFieldsFlag) return;
  FUpdateFieldsFlag = false;
  LayoutChanged({lckStructure});
}

// --- Locks and notifications ----------------------------------------------------------

Integer TvlCustomDataController::LockCount() const { return FDataControllerInfo->LockCount(); }

// Nests through the controller info's lock count; each call needs a matching EndUpdate, which then
// calls CheckChanges.
void TvlCustomDataController::BeginUpdate() { FDataControllerInfo->BeginUpdate(); }

void TvlCustomDataController::EndUpdate() {
  TOwnerHold Hold(FOwner);
  FDataControllerInfo->EndUpdate();
  CheckChanges();
}

void TvlCustomDataController::Change(TvlDataControllerChanges AChanges) {
  TOwnerHold Hold(FOwner);
  // Changes merge into FChanges and go out only when nothing holds a lock.
  FChanges += AChanges;
  CheckChanges();
}

void TvlCustomDataController::CheckChanges() {
  if (LockCount() != 0 || FDestroying) return;
  // A refocus queued by CanFocusRecord runs once unlocked, and only if the record still exists and
  // is not focused already. With 4 records a queued 4 is dropped.
  if (FRefocusRecordIndex >= 0) {
    const Integer R = FRefocusRecordIndex;
    FRefocusRecordIndex = -1;
    if (R < RecordCount() && FocusedRecordIndex() != R) ChangeFocusedRecordIndex(R);
  }
  // Runs even when nothing is pending.
  BeforeNotifyControl();
  if (FChanges.Empty()) return;
  if (FStructureChanged) {
    FStructureChanged = false;
    LayoutChanged({lckStructure});
  }
  // The owner (a view) freed from a notification handler frees this
  // controller with it: the notifications stop, and its destruction waits
  // until they are done.
  TOwnerHold Hold(FOwner);
  NotifyControl();
}

// Row info is valid except while the controller info is calculating it.
Boolean TvlCustomDataController::IsRowInfoValid() const { return !FDataControllerInfo->InfoCalculation(); }

void TvlCustomDataController::ResetDataChangeInfo() {
  // A total change with no item or record: the state that the next DataChanged merges into.
  FDataChangeInfo.Kind = dcTotal;
  FDataChangeInfo.ItemIndex = -1;
  FDataChangeInfo.RecordIndex = -1;
}

void TvlCustomDataController::DataChanged(TvlDataChange ADataChange, Integer AItemIndex, Integer ARecordIndex) {
  TOwnerHold Hold(FOwner);
  // Pending changes merge. A different record than the pending one widens the kind to dcTotal, and
  // two items of the same record widen it to dcRecord with no item: dcField item 2 record 5
  // followed by dcField item 3 record 5 gives dcRecord, item -1, record 5.
  if (FDataChangeInfo.RecordIndex != -1 && ARecordIndex != FDataChangeInfo.RecordIndex)
    FDataChangeInfo.Kind = dcTotal;
  else if (ADataChange == dcField && FDataChangeInfo.ItemIndex != -1 && AItemIndex != FDataChangeInfo.ItemIndex) {
    FDataChangeInfo.Kind = dcRecord;
    AItemIndex = -1;
  } else
    FDataChangeInfo.Kind = ADataChange;
  FDataChangeInfo.ItemIndex = AItemIndex;
  FDataChangeInfo.RecordIndex = ARecordIndex;
  // A total change rebuilds the structure without preparing fields again. Other kinds refresh the
  // controller info under an update, and its EndUpdate sends the merged change.
  if (ADataChange == dcTotal) {
    UpdateStructure(false);
  } else {
    // New and deleted records shift record indexes, so the focused-record info hears of it before
    // the refresh.
    if (ADataChange == dcNew || ADataChange == dcDeleted) FDataControllerInfo->FocusedRecordChanged(false);
    BeginUpdate();
    Finally End([&] { EndUpdate(); });
    FDataControllerInfo->Refresh();
  }
  // The master asks again whether its records have details, unless this
  // detail is in an edit (the question would locate the detail's data set).
  if ((IsProviderMode() || FProvider->IsActiveDataSet()) && !(EditState() & (dceInsert | dceEdit)))
    if (TvlCustomDataController* Master = GetMasterDataController()) Master->ResetHasChildrenFlag();
}

// SendInfo takes ownership of AInfo and frees it in both paths: at once when the owner is going
// away, or after the handler has run, even if the handler throws.
void TvlCustomDataController::SendInfo(TvlUpdateControlInfo* AInfo) {
  if (IsOwnerDestroying()) {
    Free(AInfo);
    return;
  }
  FInNotifyControl = true;
  Finally Done([&] {
    Free(AInfo);
    FInNotifyControl = false;
  });
  DoUpdateControl(AInfo);
}

void TvlCustomDataController::DoUpdateControl(TvlUpdateControlInfo* AInfo) {
  if (Assigned(FOnUpdateControl)) FOnUpdateControl(AInfo);
}

void TvlCustomDataController::SendGroupingChanging() { SendInfo(New<TvlGroupingChangingInfo>()); }

void TvlCustomDataController::NotifyControl() {
  // The pending set is taken and cleared first, so changes raised by handlers wait for a later
  // round. Data, then layout/detail/summary, then update-record are exclusive in that order, and
  // the first present wins.
  const TvlDataControllerChanges C = FChanges;
  FChanges.Clear();
  if (C.Contains(dccData)) {
    Finally Reset([&] { ResetDataChangeInfo(); });
    // A field change without an item becomes a record change. A field or record change without a
    // record becomes total unless IsNewItemRecord(-1) holds.
    if (FDataChangeInfo.Kind == dcField && FDataChangeInfo.ItemIndex == -1) FDataChangeInfo.Kind = dcRecord;
    if ((FDataChangeInfo.Kind == dcField || FDataChangeInfo.Kind == dcRecord) && FDataChangeInfo.RecordIndex == -1 &&
        !IsNewItemRecord(-1))
      FDataChangeInfo.Kind = dcTotal;
    auto* Info = New<TvlDataChangedInfo>();
    Info->Kind = FDataChangeInfo.Kind;
    Info->ItemIndex = FDataChangeInfo.ItemIndex;
    Info->RecordIndex = FDataChangeInfo.RecordIndex;
    SendInfo(Info);
    DoDataChanged();
  } else if (C.Contains(dccLayout) || C.Contains(dccDetail) || C.Contains(dccSummary)) {
    SendInfo(New<TvlLayoutChangedInfo>());
  } else if (C.Contains(dccUpdateRecord)) {
    // Carries the focused record and cancels a running incremental search.
    auto* Info = New<TvlUpdateRecordInfo>();
    Info->RecordIndex = FocusedRecordIndex();
    SendInfo(Info);
    FSearch->Cancel();
  }
  if (C.Contains(dccFocus)) {
    TvlCustomDataControllerInfo* I = FDataControllerInfo;
    TvlDataFocusingInfo* Prev = I->PrevFocusingInfo();
    // The row notice goes out only when the focused row differs from the last reported snapshot.
    if (Prev->RowIndex != I->FocusedRowIndex()) {
      auto* Info = New<TvlFocusedRowChangedInfo>();
      Info->FocusedRowIndex = I->FocusedRowIndex();
      Info->PrevFocusedRowIndex = Prev->RowIndex;
      SendInfo(Info);
    }
    const Integer Rec = I->FocusedRecordIndex();
    // Sent whenever the previous or current focused record is 0 or more, or the new-item-row flag
    // changed. Only a step between record-less states without the flag stays silent.
    if (Prev->RecordIndex >= 0 || Rec >= 0 || Prev->ChangedFlag) {
      auto* Info = New<TvlFocusedRecordChangedInfo>();
      Info->FocusedRecordIndex = Rec;
      Info->PrevFocusedRecordIndex = Prev->RecordIndex;
      Info->FocusedRowIndex = I->FocusedRowIndex();
      Info->PrevFocusedRowIndex = Prev->RowIndex;
      Info->NewItemRowFocusingChanged = Prev->ChangedFlag;
      SendInfo(Info);
      FSearch->Cancel();
    }
    // The snapshot is updated after sending, so the next round compares with what was just
    // reported.
    Prev->Assign(I->FocusingInfo());
  }
  if (C.Contains(dccSelection)) {
    const Integer N = GetSelectedCount();
    FSelectionChangedInfo.SelectedCount = N;
    // The single row is stored only when at most one row is selected; a larger selection keeps the
    // older RowIndex.
    if (N <= 1) FSelectionChangedInfo.RowIndex = N == 1 ? GetSelectedRowIndex(0) : -1;
    Integer Row1 = -1, Row2 = -1;
    // Row indexes are reported only when neither the old nor the new selection has more than one
    // row. Moving a single selection from row 2 to row 7 gives [2,7], and any multi-row side gives
    // a notice with no rows.
    if (N <= 1 && FPrevSelectionChangedInfo.SelectedCount <= 1) {
      Row1 = FPrevSelectionChangedInfo.SelectedCount == 1 ? FPrevSelectionChangedInfo.RowIndex : -1;
      Row2 = FSelectionChangedInfo.RowIndex;
    }
    auto* Info = New<TvlSelectionChangedInfo>();
    Info->CreateEx(Row1, Row2);
    // The snapshot is taken before the handler runs, so a selection change made inside the handler
    // compares with this state.
    FPrevSelectionChangedInfo = FSelectionChangedInfo;
    SendInfo(Info);
  }
  if (C.Contains(dccSearch)) SendInfo(New<TvlSearchChangedInfo>());
  if (C.Contains(dccBookmark)) SendInfo(New<TvlBookmarkChangedInfo>());
  // The grouping and sorting events are skipped when the owner is going away, and also while it
  // reads its stored state.
  if (IsOwnerDestroying()) return;
  const Boolean Reading = FOwner && FOwner->ComponentState().Contains(csReading);
  if (C.Contains(dccGrouping) && Assigned(FOnGroupingChanged) && !Reading) FOnGroupingChanged(this);
  // FInOnSortingChanged keeps a sorting change raised inside the handler from calling the handler
  // again.
  if (C.Contains(dccSorting) && Assigned(FOnSortingChanged) && !Reading && !FInOnSortingChanged) {
    FInOnSortingChanged = true;
    Finally Clear([&] { FInOnSortingChanged = false; });
    FOnSortingChanged(this);
  }
}

void TvlCustomDataController::DoDataChanged() {
  if (IsOwnerDestroying()) return;
  // Without any handler or listener nothing is done. While the owner loads, the call is deferred
  // through FDataChangedFlag, and Loaded replays it.
  if (!Assigned(FOnDataChanged) && !Assigned(FOnRecordChanged) && FDataChangedListeners.empty()) return;
  if (IsOwnerLoading()) {
    FDataChangedFlag = true;
    return;
  }
  FDataChangedFlag = false;
  // OnRecordChanged fires only for field or record changes of a non-pattern controller, with a
  // real record or with IsNewItemRecord(-1) true.
  if (!IsPattern() && Assigned(FOnRecordChanged) && (FDataChangeInfo.Kind == dcField || FDataChangeInfo.Kind == dcRecord) &&
      (FDataChangeInfo.RecordIndex != -1 || IsNewItemRecord(-1)))
    FOnRecordChanged(this, FDataChangeInfo.RecordIndex, FDataChangeInfo.ItemIndex);
  if (Assigned(FOnDataChanged)) FOnDataChanged(this);
  // In grid mode while the provider locates, the listeners are skipped, but the two events above
  // have already fired.
  if (IsGridMode() && FProvider->IsLocating()) return;
  // A copy: a listener may remove itself.
  std::vector<TNotifyEventItem> Listeners = FDataChangedListeners;
  for (const TNotifyEventItem& L : Listeners) L.Event(this);
}

void TvlCustomDataController::AddDataChangedListener(TObject* AInstance, const TNotifyEvent& ADataChangedEvent) {
  // Duplicates are kept; each add needs its own remove.
  FDataChangedListeners.push_back({AInstance, ADataChangedEvent});
}

void TvlCustomDataController::RemoveDataChangedListener(TObject* AInstance, const TNotifyEvent& ADataChangedEvent) {
  // Removes only the first entry that matches both the instance and the event's code.
  for (auto It = FDataChangedListeners.begin(); It != FDataChangedListeners.end(); ++It)
    if (It->Instance == AInstance && SameCode(It->Event, ADataChangedEvent)) {
      FDataChangedListeners.erase(It);
      return;
    }
}

void TvlCustomDataController::Loaded() {
  // Replays a data change and a summary recalculation that were deferred while loading.
  if (FDataChangedFlag) DoDataChanged();
  if (AfterSummaryFlag) {
    AfterSummaryFlag = false;
    FSummary->Recalculate();
  }
}

void TvlCustomDataController::RefreshPrevSelectionInfo() {
  // Only a single-row snapshot is renewed. Its count and row are read again from the current
  // selection, so after a filter change NotifyControl's row pair starts from the rows as they are
  // now.
  if (FPrevSelectionChangedInfo.SelectedCount != 1) return;
  FPrevSelectionChangedInfo.SelectedCount = GetSelectedCount();
  FPrevSelectionChangedInfo.RowIndex = FPrevSelectionChangedInfo.SelectedCount == 1 ? GetSelectedRowIndex(0) : -1;
}

void TvlCustomDataController::Refresh() {
  TOwnerHold Hold(FOwner);
  // Recalculates under an update so that the notices go out once.
  BeginUpdate();
  Finally End([&] { EndUpdate(); });
  FDataControllerInfo->Refresh();
}

void TvlCustomDataController::UpdateStructure(Boolean AUpdateFields) {
  // Under a full update: the fields are prepared, or deferred under the field lock, and the
  // storage is reloaded. The info is refreshed in every case. FStructureRecreated, set by
  // RebuildData, is cleared at the end.
  BeginFullUpdate();
  Finally End([&] { EndFullUpdate(); });
  if (NeedsStructureUpdate()) {
    if (AUpdateFields) {
      // Under the field lock the preparation waits for its end.
      if (FLockUpdateFieldsCount > 0)
        FUpdateFieldsFlag = true;
      else
        UpdateFields();
    }
    // With a structure change pending, the reload is left to the layout change that CheckChanges
    // replays.
    if (!FStructureChanged) LoadStorage();
  }
  FDataControllerInfo->Refresh();
  FStructureRecreated = false;
}

void TvlCustomDataController::LoadStorage() {
  FDataStorage->Clear(FProvider->LockCount() > 0);
  // Provider data changes are locked and the storage is in load mode while the source loads. The
  // Finally blocks undo both even on a throw, the storage's load ending before the provider
  // unlocks.
  if (IsProviderMode() && !IsPattern()) {
    FProvider->LockDataChanges();
    Finally Unlock([&] { FProvider->UnlockDataChanges(); });
    FDataStorage->BeginLoad();
    Finally EndLoad([&] { FDataStorage->EndLoad(); });
    FProvider->LoadCustomDataSource();
    FLoadedStorage = FProvider->IsActiveChanging();
  }
  {
    FInLoadStorage = true;
    Finally Clear([&] { FInLoadStorage = false; });
    // Selection entries are trimmed to the record count (10 selected over 6 records keeps 6); then
    // the bookmark is checked and the focus refreshed, with FInLoadStorage set for the span.
    FDataControllerInfo->Selection()->ResizeEntries(std::min(GetSelectedCount(), RecordCount()));
    CheckBookmarkValid(-1);
    UpdateFocused();
  }
  // A data change is queued; SyncMasterPos then asks clones to follow the master and calls
  // AfterLoadStorage.
  Change({dccData});
  SyncMasterPos();
}

void TvlCustomDataController::UpdateFocused() {
  // Skipped while the provider locates.
  if (FProvider->IsLocating()) return;
  FDataControllerInfo->RefreshFocused();
}

void TvlCustomDataController::RebuildData() {
  BeginFullUpdate();
  Finally End([&] { EndFullUpdate(); });
  // Editing is reset, then the storage and bookmark are cleared and the storage is set up for the
  // current mode.
  FProvider->ResetEditing();
  FDataStorage->Clear(false);
  ClearBookmark();
  FDataStorage->SetStoredValuesOnly(IsProviderMode() || IsGridMode());
  FDataStorage->SetUseRecordID(CanUseRecordId() && NeedsRecordId());
  // In provider mode an internal integer field holds each record's data source handle
  // (InsertRecord writes it there); outside provider mode that field is freed.
  if (!IsProviderMode()) {
    if (FRecordHandlesField) {
      TvlCustomDataField* F = FRecordHandlesField;
      // The pointer is cleared before the free, so nothing reached during the free sees the field
      // through it.
      FRecordHandlesField = nullptr;
      Free(F);
    }
  } else if (!FRecordHandlesField) {
    FRecordHandlesField = AddInternalField();
    FRecordHandlesField->SetValueTypeClass(ClassOf<TvlIntegerValueType>());
  }
  // Marks the rebuild until UpdateStructure finishes.
  FStructureRecreated = true;
  LayoutChanged({lckData});
}

TvlCustomDataSource* TvlCustomDataController::CustomDataSource() const { return FProvider->CurrentDataSource(); }

void TvlCustomDataController::SetCustomDataSource(TvlCustomDataSource* Value) {
  // Setting the same source does nothing.
  if (Value == CustomDataSource()) return;
  FProvider->SetCustomDataSource(Value);
  CustomDataSourceChanged();
}

Boolean TvlCustomDataController::CanUseRecordId() {
  // Record IDs need the provider's support for custom sources and no source set.
  return FProvider->IsCustomDataSourceSupported() && !FProvider->CustomDataSource();
}

// Provider mode means a custom data source is attached; it is also false before the provider
// exists.
Boolean TvlCustomDataController::IsProviderMode() { return FProvider && FProvider->CustomDataSource() != nullptr; }
Boolean TvlCustomDataController::IsGridMode() { return FProvider && FProvider->IsGridMode(); }
Boolean TvlCustomDataController::IsActiveDataSet() { return FProvider && FProvider->IsActiveDataSet(); }

Boolean TvlCustomDataController::IsOwnerDestroying() {
  // True when this controller or its owner component is being destroyed.
  return FDestroying || (FOwner && FOwner->ComponentState().Contains(csDestroying));
}

Boolean TvlCustomDataController::IsOwnerLoading() { return FOwner && FOwner->ComponentState().Contains(csLoading); }

Boolean TvlCustomDataController::IsItemSortByText(Integer AItemIndex) {
  // True when the item sorts by display text, or when ANSI sorting is on and the item's value def
  // needs conversion.
  if (GetItemSortByDisplayText(AItemIndex, true)) return true;
  return FOptions.Contains(dcoAnsiSort) && GetItemField(AItemIndex)->ValueDef() &&
         GetItemField(AItemIndex)->ValueDef()->IsNeedConversion();
}

Boolean TvlCustomDataController::IsSortByDisplayText(TvlCustomDataField* AField) {
  // Internal fields, and finds run with FInternalFindRecord, compare by value, never by display
  // text.
  if (FInternalFindRecord || AField->IsInternal()) return false;
  return GetItemSortByDisplayText(AField->Index(), FOptions.Contains(dcoSortByDisplayText));
}

void TvlCustomDataController::Assign(TPersistent* Source) {
  // Copies only the options, the filter, the summary and the event handlers shown, all under one
  // update; other sources go to the inherited Assign.
  auto* S = dynamic_cast<TvlCustomDataController*>(Source);
  if (!S) {
    inherited::Assign(Source);
    return;
  }
  BeginUpdate();
  Finally End([&] { EndUpdate(); });
  SetOptions(S->FOptions);
  FFilter->Assign(S->FFilter, true);
  FSummary->Assign(S->FSummary);
  FOnAfterCancel = S->FOnAfterCancel;
  FOnAfterDelete = S->FOnAfterDelete;
  FOnAfterInsert = S->FOnAfterInsert;
  FOnAfterPost = S->FOnAfterPost;
  FOnBeforeCancel = S->FOnBeforeCancel;
  FOnBeforeDelete = S->FOnBeforeDelete;
  FOnBeforeInsert = S->FOnBeforeInsert;
  FOnBeforePost = S->FOnBeforePost;
  // Goes through the setter so a changed handler refilters.
  SetOnFilterRecord(S->FOnFilterRecord);
  FOnNewRecord = S->FOnNewRecord;
  FOnCompare = S->FOnCompare;
  FOnDataChanged = S->FOnDataChanged;
  FOnDetailCollapsing = S->FOnDetailCollapsing;
  FOnDetailCollapsed = S->FOnDetailCollapsed;
  FOnDetailExpanding = S->FOnDetailExpanding;
  FOnDetailExpanded = S->FOnDetailExpanded;
  FOnGroupingChanged = S->FOnGroupingChanged;
  FOnRecordChanged = S->FOnRecordChanged;
  FOnSortingChanged = S->FOnSortingChanged;
}

void TvlCustomDataController::SetOptions(TvlDataControllerOptions Value) {
  // A change of options refreshes the rows.
  if (FOptions == Value) return;
  FOptions = Value;
  Refresh();
}

// --- Records and values ---------------------------------------------------------------

void TvlCustomDataController::CheckRecordIndex(Integer ARecordIndex) {
  // Accepts stored records 0 to count - 1, the new-item record, and a negative saved-record index
  // of the provider other than -1; anything else raises.
  if (ARecordIndex >= 0 && ARecordIndex < RecordCount()) return;
  if (IsNewItemRecord(ARecordIndex)) return;
  if (ARecordIndex < 0 && ARecordIndex != -1 && ARecordIndex == FProvider->SavedRecordIndex()) return;
  DataError(vlSDataRecordIndexError);
}

Variant TvlCustomDataController::GetValue(Integer ARecordIndex, TvlCustomDataField* AField) {
  return GetInternalValue(ARecordIndex, AField);
}

String TvlCustomDataController::GetDisplayText(Integer ARecordIndex, TvlCustomDataField* AField) {
  return GetInternalDisplayText(ARecordIndex, AField);
}

Boolean TvlCustomDataController::IsProviderDataField(TvlCustomDataField* AField) {
  // Non-internal fields, and internal fields that reference a non-internal one, are read from the
  // provider or source.
  if (!AField->IsInternal()) return true;
  TvlCustomDataField* R = AField->ReferenceField();
  return R && !R->IsInternal();
}

Variant TvlCustomDataController::GetInternalValue(Integer ARecordIndex, TvlCustomDataField* AField) {
  // Read order: the custom data source by record and item handle in provider mode, then the
  // provider's external value in grid mode, else the storage. Negative (internal) records always
  // come from the storage, and a field without a value def gives Null.
  if (ARecordIndex >= 0 && IsProviderMode() && IsProviderDataField(AField)) {
    TvlCustomDataSource* S = CustomDataSource();
    return S->GetValue(S->GetRecordHandleByIndex(ARecordIndex), S->GetItemHandle(AField->Index()));
  }
  if (ARecordIndex >= 0 && IsGridMode() && IsProviderDataField(AField))
    return FProvider->GetExternalValue(ARecordIndex, AField);
  if (!AField->ValueDef()) return Null();
  return FDataStorage->GetValue(ARecordIndex, AField->ValueDef());
}

String TvlCustomDataController::GetInternalDisplayText(Integer ARecordIndex, TvlCustomDataField* AField) {
  // Same order as GetInternalValue; a field without a value def gives empty text.
  if (ARecordIndex >= 0 && IsProviderMode() && IsProviderDataField(AField)) {
    TvlCustomDataSource* S = CustomDataSource();
    return S->GetDisplayText(S->GetRecordHandleByIndex(ARecordIndex), S->GetItemHandle(AField->Index()));
  }
  if (ARecordIndex >= 0 && IsGridMode() && IsProviderDataField(AField))
    return FProvider->GetExternalDisplayText(ARecordIndex, AField);
  if (!AField->ValueDef()) return u"";
  return FDataStorage->GetDisplayText(ARecordIndex, AField->ValueDef());
}

Variant TvlCustomDataController::GetFilterDataValue(Integer ARecordIndex, TvlCustomDataField* AField) {
  return GetValue(ARecordIndex, AField);
}

TvlValueDef* TvlCustomDataController::GetFilterValueDef(TvlCustomDataField* AField) {
  // Returns nil when the values are not in the storage (non-internal fields in provider or grid
  // mode), so the storage-reading helpers below answer false.
  if ((IsProviderMode() || IsGridMode()) && !AField->IsInternal()) return nullptr;
  return AField->ValueDef();
}

TvlValueDef* TvlCustomDataController::GetFilterTextValueDef(TvlCustomDataField* AField) {
  // Only string and wide-string defs qualify.
  TvlValueDef* Def = GetFilterValueDef(AField);
  if (!Def) return nullptr;
  const TvlValueTypeClass T = Def->ValueTypeClass();
  return T == ClassOf<TvlStringValueType>() || T == ClassOf<TvlWideStringValueType>() ? Def : nullptr;
}

namespace {

// Hands the collector the order keys of one number slot of the given
// records (AList, or every stored record when nil), blanks left out, a chunk
// at a time; answers whether it met a blank.
template <class TSlot, class F>
Boolean ReadOrderKeys(TvlDataStorage* S, const TvlStoredSlot& ASlot, Integer N, const Integer* AList,
                      TvlFirstKeyCollector& ACollector, F AKeyOf) {
  // Keys reach the collector in batches of up to 1024. 2500 records give batches of 1024, 1024 and
  // 452; when the total is a multiple of 1024 the final call passes zero.
  constexpr size_t kChunk = 1024;
  UInt64 Keys[kChunk];
  Integer Records[kChunk];
  size_t Count = 0;
  Boolean Blanks = false;
  ACollector.Begin(static_cast<size_t>(N));
  for (Integer I = 0; I < N; ++I) {
    const Integer R = AList ? AList[I] : I;
    const Byte* B = S->StoredBuffer(R);
    // A record without a stored buffer, or with the slot absent, counts as blank and gets no key.
    if (!B || !ASlot.Present(B)) {
      Blanks = true;
      continue;
    }
    TSlot V;
    // memcpy reads the slot value whatever its alignment in the buffer.
    std::memcpy(&V, B + ASlot.Offset, sizeof V);
    Keys[Count] = AKeyOf(V);
    Records[Count] = R;
    if (++Count == kChunk) {
      ACollector.Add(Keys, Records, Count);
      Count = 0;
    }
  }
  ACollector.Add(Keys, Records, Count);
  return Blanks;
}

}  // namespace

Boolean TvlCustomDataController::GetFilterNumberKeys(TvlCustomDataField* AField, Boolean AFiltered,
                                                     TvlFirstKeyCollector& ACollector, Boolean& ABlanks) {
  // Answers false when the storage cannot serve: no filter value def, no slot, counts that do not
  // fit, or an unsupported type. ABlanks is only ever set, never cleared, so the caller starts it.
  TvlValueDef* Def = AField ? GetFilterValueDef(AField) : nullptr;
  if (!Def) return false;
  TvlDataStorage* S = FDataStorage;
  const TvlStoredSlot Off = S->StoredSlot(Def);
  if (Off.Offset < 0) return false;
  const Integer N = AFiltered ? FilteredRecordCount() : RecordCount();
  // Unfiltered, the record count may not exceed the storage's; filtered, every listed record index
  // must lie inside the storage.
  if (N < 0 || (!AFiltered && N > S->RecordCount())) return false;
  TvlIndexArray Filtered;
  if (AFiltered) {
    Filtered.resize(static_cast<size_t>(N));
    for (Integer I = 0; I < N; ++I) {
      Filtered[I] = GetRecordListRecordIndex(I);
      if (Filtered[I] < 0 || Filtered[I] >= S->RecordCount()) return false;
    }
  }
  const Integer* List = AFiltered ? Filtered.data() : nullptr;
  const TvlValueTypeClass T = Def->ValueTypeClass();
  // All integer widths go through Int64 to one integer order key, so their keys order alike.
  auto Int = [](auto V) { return vlIntegerOrderKey(Int64(V)); };
  Boolean Blanks;
  if (T == ClassOf<TvlIntegerValueType>())
    Blanks = ReadOrderKeys<Integer>(S, Off, N, List, ACollector, Int);
  else if (T == ClassOf<TvlSmallintValueType>())
    Blanks = ReadOrderKeys<SmallInt>(S, Off, N, List, ACollector, Int);
  else if (T == ClassOf<TvlWordValueType>())
    Blanks = ReadOrderKeys<Word>(S, Off, N, List, ACollector, Int);
  else if (T == ClassOf<TvlLargeIntValueType>())
    Blanks = ReadOrderKeys<Int64>(S, Off, N, List, ACollector, Int);
  else if (T == ClassOf<TvlBooleanValueType>())
    // True = -1, as the variants compare it.
    Blanks = ReadOrderKeys<Byte>(S, Off, N, List, ACollector, [](Byte V) { return vlIntegerOrderKey(V != 0 ? -1 : 0); });
  else if (T == ClassOf<TvlFloatValueType>() || T == ClassOf<TvlDateTimeValueType>())
    Blanks = ReadOrderKeys<Double>(S, Off, N, List, ACollector, [](Double V) { return vlFloatOrderKey(V); });
  else
    return false;
  ABlanks = ABlanks || Blanks;
  return true;
}

Boolean TvlCustomDataController::GetFilterTextRanks(TvlCustomDataField* AField, TvlStoredTextRanks& ARanks) {
  TvlValueDef* Def = AField ? GetFilterTextValueDef(AField) : nullptr;
  // Only served when the storage holds exactly the controller's records.
  if (!Def || FDataStorage->RecordCount() != RecordCount()) return false;
  return vlStoredTextRanks(FDataStorage, Def, ARanks);
}

Variant TvlCustomDataController::GetValue(Integer ARecordIndex, Integer AItemIndex) {
  // Both the record and the item index are checked before reading.
  CheckRecordIndex(ARecordIndex);
  return GetValue(ARecordIndex, GetItemField(AItemIndex));
}

String TvlCustomDataController::GetDisplayText(Integer ARecordIndex, Integer AItemIndex) {
  CheckRecordIndex(ARecordIndex);
  return GetDisplayText(ARecordIndex, GetItemField(AItemIndex));
}

Variant TvlCustomDataController::GetRowValue(const TvlRowInfo& ARowInfo, Integer AItemIndex) {
  TvlGroupingFieldList* G = FDataControllerInfo->GroupingFieldList();
  // A group row (level below the grouping count) shows its level's grouping field value from its
  // record. With two grouping fields, a level-1 row shows the second one; data rows and the
  // new-item row show the item.
  if (ARowInfo.Level < G->Count() && !IsNewItemRecord(ARowInfo.RecordIndex))
    return GetValue(ARowInfo.RecordIndex, G->Items(ARowInfo.Level).Field);
  return GetValue(ARowInfo.RecordIndex, AItemIndex);
}

String TvlCustomDataController::GetRowDisplayText(const TvlRowInfo& ARowInfo, Integer AItemIndex) {
  TvlGroupingFieldList* G = FDataControllerInfo->GroupingFieldList();
  if (ARowInfo.Level < G->Count() && !IsNewItemRecord(ARowInfo.RecordIndex))
    return GetDisplayText(ARowInfo.RecordIndex, G->Items(ARowInfo.Level).Field->Index());
  return GetDisplayText(ARowInfo.RecordIndex, AItemIndex);
}

void TvlCustomDataController::SetValue(Integer ARecordIndex, Integer AItemIndex, const Variant& Value) {
  TOwnerHold Hold(FOwner);
  // Ignored in grid mode. Stored records in provider mode are written to the source, everything
  // else to the storage. A field without a value def changes nothing and raises no notice.
  if (IsGridMode()) return;
  CheckRecordIndex(ARecordIndex);
  TvlCustomDataField* F = GetItemField(AItemIndex);
  if (ARecordIndex >= 0 && IsProviderMode()) {
    TvlCustomDataSource* S = CustomDataSource();
    S->SetValue(S->GetRecordHandleByIndex(ARecordIndex), S->GetItemHandle(AItemIndex), Value);
  } else if (F->ValueDef()) {
    FDataStorage->SetValue(ARecordIndex, F->ValueDef(), Value);
  } else {
    return;
  }
  DataChanged(dcField, AItemIndex, ARecordIndex);
}

void TvlCustomDataController::SetDisplayText(Integer ARecordIndex, Integer AItemIndex, const String& Value) {
  TOwnerHold Hold(FOwner);
  if (IsGridMode()) return;
  CheckRecordIndex(ARecordIndex);
  TvlCustomDataField* F = GetItemField(AItemIndex);
  if (ARecordIndex >= 0 && IsProviderMode())
    FProvider->SetDisplayText(ARecordIndex, F, Value);
  else if (F->ValueDef())
    FDataStorage->SetDisplayText(ARecordIndex, F->ValueDef(), Value);
  else
    return;
  DataChanged(dcField, AItemIndex, ARecordIndex);
}

void TvlCustomDataController::SetRecordCount(Integer Value) {
  TOwnerHold Hold(FOwner);
  if (IsGridMode()) return;
  // Negatives become 0. In provider mode the source takes the count and no notice is raised here.
  Value = std::max(0, Value);
  const Integer Old = RecordCount();
  if (Value == Old) return;
  if (IsProviderMode()) {
    CustomDataSource()->SetRecordCount(Value);
    return;
  }
  FDataStorage->SetRecordCount(Value);
  // Selection, bookmark and editing record are checked against the new count before the change
  // goes out as new or deleted records.
  FDataControllerInfo->ValidateSelection();
  CheckBookmarkValid(-1);
  CheckEditingRecord(-1);
  DataChanged(Value > Old ? dcNew : dcDeleted, -1, -1);
}

Integer TvlCustomDataController::AppendRecord() {
  TOwnerHold Hold(FOwner);
  // The source makes the record, and AppendHandleRecord gives its index; no DataChanged is raised
  // here.
  if (IsProviderMode()) {
    TvlCustomDataSource* S = CustomDataSource();
    return S->AppendHandleRecord(S->AppendRecord());
  }
  Integer R = FDataStorage->AppendRecord();
  DataChanged(dcNew, -1, -1);
  return R;
}

Integer TvlCustomDataController::InsertRecord(Integer ARecordIndex) {
  TOwnerHold Hold(FOwner);
  // ARecordIndex may equal the count, which appends: with 5 records, 0 to 5 are accepted.
  if (ARecordIndex < 0 || ARecordIndex > RecordCount()) DataError(vlSDataRecordIndexError);
  if (IsProviderMode()) {
    // The custom data source makes the record before the one at the index
    // (or at its end); the stored record holds its handle.
    TvlCustomDataSource* S = CustomDataSource();
    const TvlCustomDataSource::TRecordHandle H =
        ARecordIndex < RecordCount() ? S->InsertRecord(S->GetRecordHandleByIndex(ARecordIndex)) : S->AppendRecord();
    FDataStorage->InsertRecord(ARecordIndex);
    if (TvlCustomDataField* F = RecordHandlesField())
      FDataStorage->SetValue(ARecordIndex, F->ValueDef(), static_cast<Int64>(H));
    RecordInserted(ARecordIndex);
    return ARecordIndex;
  }
  FDataStorage->InsertRecord(ARecordIndex);
  RecordInserted(ARecordIndex);
  DataChanged(dcNew, -1, -1);
  return ARecordIndex;
}

void TvlCustomDataController::DeleteRecord(Integer ARecordIndex) {
  TOwnerHold Hold(FOwner);
  CheckRecordIndex(ARecordIndex);
  // Deleting the record being edited ends the edit first.
  if (ARecordIndex == FProvider->EditingRecordIndex()) FProvider->ResetEditing();
  if (ARecordIndex < 0) {
    // An internal record: no stored record, selection entry or bookmark moves.
    FDataStorage->DeleteRecord(ARecordIndex);
    if (ARecordIndex == FNewItemRecordIndex) FNewItemRecordIndex = 0;
    DataChanged(dcDeleted, -1, -1);
    return;
  }
  if (IsProviderMode()) {
    TvlCustomDataSource* S = CustomDataSource();
    S->DeleteRecord(S->GetRecordHandleByIndex(ARecordIndex));
  }
  FDataStorage->DeleteRecord(ARecordIndex);
  RecordDeleted(ARecordIndex);
  // Selected records after the deleted one move down by one.
  TvlDataSelection* Sel = FDataControllerInfo->Selection();
  // Walks backwards so Delete does not shift entries not yet visited, and entries with a negative
  // level are skipped. Deleting record 3 from the selection {1,3,5} leaves {1,4}.
  for (Integer I = Sel->Count() - 1; I >= 0; --I) {
    TvlSelectionEntry& E = Sel->Items(I);
    if (E.Level < 0) continue;
    if (E.RecordIndex == ARecordIndex)
      Sel->Delete(I);
    else if (E.RecordIndex > ARecordIndex)
      --E.RecordIndex;
  }
  // A bookmark on the deleted record is cleared; a later one moves down by one.
  CheckBookmarkValid(ARecordIndex);
  if (FBookmarkRecordIndex > ARecordIndex) --FBookmarkRecordIndex;
  DataChanged(dcDeleted, -1, -1);
}

// --- Rows, focus and navigation -----------------------------------------------------------

Integer TvlCustomDataController::GetRowCount() const { return FDataControllerInfo->GetRowCount(); }
TvlRowInfo TvlCustomDataController::GetRowInfo(Integer ARowIndex) const {
  return FDataControllerInfo->GetRowInfo(ARowIndex);
}
Integer TvlCustomDataController::GetRowIndexByRecordIndex(Integer ARecordIndex, Boolean AMakeVisible) {
  CheckRecordIndex(ARecordIndex);
  return FDataControllerInfo->GetRowIndexByRecordIndex(ARecordIndex, AMakeVisible);
}
Integer TvlCustomDataController::FocusedRowIndex() const { return FDataControllerInfo->FocusedRowIndex(); }
Integer TvlCustomDataController::FocusedRecordIndex() const { return FDataControllerInfo->FocusedRecordIndex(); }
Integer TvlCustomDataController::FilteredRecordCount() { return FDataControllerInfo->RecordListCount(); }
// Maps a position in the filtered record list to its record index.
Integer TvlCustomDataController::GetRecordListRecordIndex(Integer AIndex) {
  return FDataControllerInfo->GetInternalRecordIndex(AIndex);
}

Integer TvlCustomDataController::GetSyncFocusedRecordIndex() {
  // In sync mode with an active data set, the data set's current record wins over the focus.
  if (FProvider->IsSyncMode() && FProvider->IsActiveDataSet()) return FProvider->GetCurrentRecordIndex();
  return FocusedRecordIndex();
}

Boolean TvlCustomDataController::ChangeFocusedRowIndex(Integer ARowIndex) {
  TOwnerHold Hold(FOwner);
  // The sync-mode check, the detail posting and BeforeFocusedRowChange run only for a real move.
  // The result is false only when the sync-mode provider refuses while not inserting.
  if (ARowIndex != FocusedRowIndex()) {
    if (FProvider->IsSyncMode() && !FProvider->IsInserting() && !CanChangeFocusedRow()) return false;
    // Pending edits of the details are posted before their master row changes.
    CheckDetailsBrowseMode();
    BeforeFocusedRowChange(ARowIndex);
  }
  const Integer Prev = FocusedRowIndex();
  FDataControllerInfo->SetFocusedRowIndex(ARowIndex);
  // SetFocusedRowIndex may leave the row where it was; then the details are not refocused.
  if (FocusedRowIndex() == Prev) return true;
  if (FProvider->IsSyncMode() && IsDetailsFocusSynchronized() && FocusedRecordIndex() >= 0) {
    FInFocusDetails = true;
    Finally Clear([&] { FInFocusDetails = false; });
    FocusDetails(FocusedRecordIndex());
  }
  return true;
}

Boolean TvlCustomDataController::CheckDetailsBrowseMode() {
  if (!FRelations || FRelations->Count() == 0) return true;
  // All existing details of every record and relation are gathered first, then each is put into
  // browse mode; the answer is always true.
  std::vector<TvlCustomDataController*> Details;
  for (Integer R = 0; R < RecordCount(); ++R)
    for (Integer I = 0; I < FRelations->Count(); ++I)
      if (TvlCustomDataController* D = ExistingDetailDataController(R, I)) Details.push_back(D);
  for (TvlCustomDataController* D : Details) D->CheckBrowseMode();
  return true;
}

Boolean TvlCustomDataController::ChangeFocusedRecordIndex(Integer ARecordIndex) {
  // Record -1 removes the focus; otherwise the row is found with its groups expanded (AMakeVisible
  // true).
  Integer Row = ARecordIndex < 0 ? -1 : FDataControllerInfo->GetRowIndexByRecordIndex(ARecordIndex, true);
  return ChangeFocusedRowIndex(Row);
}

Boolean TvlCustomDataController::CanFocusRecord(Integer ARecordIndex) {
  if (!IsActiveDataSet() && FProvider->IsEditing() && ARecordIndex != FProvider->EditingRecordIndex()) {
    // An untouched insert is cancelled by the post: the records after its
    // stored record move up, and the move follows the record it named.
    const Integer Inserted = FProvider->IsInserting() ? FProvider->EditingRecordIndex() : -1;
    const Integer Count = RecordCount();
    Post(false);
    // Insert at record 2 of 6 (counting the insert) and focus record 5: the post cancels the
    // untouched insert, the count drops to 5, and record 4 is queued for refocus.
    if (Inserted >= 0 && Inserted < ARecordIndex && RecordCount() == Count - 1)
      FRefocusRecordIndex = ARecordIndex - 1;
  }
  return true;
}

// In grid mode the rows are a window of the source: the provider moves it.
void TvlCustomDataController::GotoFirst() {
  // In grid mode the provider's move is the result.
  if (IsGridMode()) return FProvider->First();
  ChangeFocusedRowIndex(0);
}
void TvlCustomDataController::GotoLast() {
  if (IsGridMode()) return FProvider->Last();
  ChangeFocusedRowIndex(GetRowCount() - 1);
}
void TvlCustomDataController::GotoNext() {
  if (IsGridMode()) return FProvider->Next();
  // At the last row nothing moves.
  if (FocusedRowIndex() + 1 < GetRowCount()) ChangeFocusedRowIndex(FocusedRowIndex() + 1);
}
void TvlCustomDataController::GotoPrev() {
  if (IsGridMode()) return FProvider->Prev();
  // Clamped at row 0.
  ChangeFocusedRowIndex(std::max(0, FocusedRowIndex() - 1));
}
void TvlCustomDataController::MoveBy(Integer ADistance) {
  if (IsGridMode()) return FProvider->MoveBy(ADistance);
  // Clamped below at 0 only; a target past the last row is passed on as it is.
  ChangeFocusedRowIndex(std::max(0, FocusedRowIndex() + ADistance));
}
Boolean TvlCustomDataController::IsBOF() const {
  if (FProvider->IsGridMode()) return FProvider->IsBOF();
  // An empty grid counts as both BOF and EOF.
  return GetRowCount() == 0 || FocusedRowIndex() == 0;
}
Boolean TvlCustomDataController::IsEOF() const {
  if (FProvider->IsGridMode()) return FProvider->IsEOF();
  return GetRowCount() == 0 || FocusedRowIndex() == GetRowCount() - 1;
}

Boolean TvlCustomDataController::SaveBookmarkData() {
  Integer R = FocusedRecordIndex();
  // The bookmark takes the focused record, -1 included; the answer tells whether it changed, so
  // the same record raises no notice.
  if (R == FBookmarkRecordIndex) return false;
  FBookmarkRecordIndex = R;
  return true;
}

void TvlCustomDataController::SaveBookmark() {
  if (SaveBookmarkData()) Change({dccBookmark});
}

void TvlCustomDataController::ClearBookmark() {
  Boolean Had = IsBookmarkAvailable();
  ClearBookmarkData();
  if (Had) Change({dccBookmark});
}

void TvlCustomDataController::GotoBookmark() {
  if (IsBookmarkAvailable()) GotoBookmarkData();
}

Boolean TvlCustomDataController::IsBookmarkRow(Integer ARowIndex) {
  return IsBookmarkAvailable() && ARowIndex >= 0 && ARowIndex < GetRowCount() &&
         GetRowInfo(ARowIndex).RecordIndex == FBookmarkRecordIndex;
}

void TvlCustomDataController::CheckBookmarkValid(Integer ARecordIndex) {
  if (FBookmarkRecordIndex == -1 || !FDataControllerInfo) return;
  // Invalid when it names the record being deleted, points past the end, or during a calculation
  // is missing from the filtered list. A bookmark on 8 with 8 records left is cleared.
  Boolean Invalid = (ARecordIndex != -1 && ARecordIndex == FBookmarkRecordIndex) ||
                    FBookmarkRecordIndex >= RecordCount() ||
                    (FDataControllerInfo->InfoCalculation() &&
                     FDataControllerInfo->FindRecordListIndex(FBookmarkRecordIndex) < 0);
  if (!Invalid) return;
  FBookmarkRecordIndex = -1;
  Change({dccBookmark});
}

// --- Sorting and grouping ----------------------------------------------------------------

void TvlCustomDataController::PostEditingData() { FProvider->PostEditingData(); }

void TvlCustomDataController::PostPendingEdit() {
  // Posts an open edit before sorting or grouping changes the rows.
  if (FProvider->IsEditing()) Post(false);
}

void TvlCustomDataController::ChangeSorting(Integer AItemIndex, TvlDataSortOrder ASortOrder) {
  TvlCustomDataField* F = GetItemField(AItemIndex);
  // The same order does nothing; otherwise SortingChangedFlag is set and the info applies the
  // change.
  if (FDataControllerInfo->SortingFieldList()->SortOrderByField(F) == ASortOrder) return;
  PostPendingEdit();
  SortingChangedFlag = true;
  FDataControllerInfo->ChangeSorting(F, ASortOrder);
}

void TvlCustomDataController::ClearSorting(Boolean AKeepGroupedItems) {
  FDataControllerInfo->ClearSorting(AKeepGroupedItems);
}

TvlDataSortOrder TvlCustomDataController::GetItemSortOrder(Integer AItemIndex) {
  TvlCustomDataField* F = GetItemField(AItemIndex);
  TvlDataSortOrder O = FDataControllerInfo->SortingFieldList()->SortOrderByField(F);
  // An item not in the sorting list takes the order of its grouping.
  return O != soNone ? O : FDataControllerInfo->GroupingFieldList()->SortOrderByField(F);
}

void TvlCustomDataController::ChangeGrouping(Integer AItemIndex, Integer AGroupIndex) {
  TvlCustomDataField* F = GetItemField(AItemIndex);
  // The same group index does nothing; otherwise GroupingChangedFlag is set.
  if (FDataControllerInfo->GroupingFieldList()->GroupIndexByField(F) == AGroupIndex) return;
  PostPendingEdit();
  GroupingChangedFlag = true;
  FDataControllerInfo->ChangeGrouping(F, AGroupIndex);
}

void TvlCustomDataController::ClearGrouping() {
  // The flag and the post happen only when there was grouping, but the info is cleared either way.
  if (FDataControllerInfo->GroupingFieldList()->Count() > 0) {
    PostPendingEdit();
    GroupingChangedFlag = true;
  }
  FDataControllerInfo->ClearGrouping();
}

Integer TvlCustomDataController::GroupingItemCount() const {
  return FDataControllerInfo->GroupingFieldList()->Count();
}

void TvlCustomDataController::ChangeExpanding(Integer ARowIndex, Boolean AExpanded, Boolean ARecursive) {
  FDataControllerInfo->ChangeExpanding(ARowIndex, AExpanded, ARecursive);
}
void TvlCustomDataController::FullCollapse() { FDataControllerInfo->FullCollapse(); }
void TvlCustomDataController::FullExpand() { FDataControllerInfo->FullExpand(); }

Integer TvlCustomDataController::SortingBySummaryDataItemIndex() const {
  // -1 when no summary item sorts.
  return FSortingBySummaryDataItemField ? FSortingBySummaryDataItemField->Index() : -1;
}

void TvlCustomDataController::SetSortingBySummaryDataItemIndex(Integer Value) {
  if (Value == SortingBySummaryDataItemIndex()) return;
  // -1 clears; any other value must be a valid item index. While the owner is going away the value
  // is stored but no change is raised.
  if (Value != -1) CheckItemRange(Value);
  FSortingBySummaryDataItemField = Value == -1 ? nullptr : GetItemField(Value);
  if (IsOwnerDestroying()) return;
  FSortingBySummaryChanged = true;
  Change({dccSorting});
}

Boolean TvlCustomDataController::NeedsAnsiConversion(TvlCustomDataField* AField) {
  // Conversion is needed only when ANSI or case-insensitive sorting is on and the value def asks
  // for it.
  return (FOptions.Contains(dcoAnsiSort) || FOptions.Contains(dcoCaseInsensitive)) && AField->ValueDef() &&
         AField->ValueDef()->IsNeedConversion();
}

Boolean TvlCustomDataController::NeedsValueComparison(TvlCustomDataField* AField) {
  // A set flag overrides the rules: positive forces comparison by value, negative forbids it.
  if (AField->NeedConversionFlag() != 0) return AField->NeedConversionFlag() > 0;
  if (AField->NeedConversion() || NeedsAnsiConversion(AField) || IsSortByDisplayText(AField)) return true;
  // A custom data source that gives compare information is compared by its values' types.
  return IsProviderMode() && !CustomDataSource()->IsCompareInfoSupported();
}

Variant TvlCustomDataController::GetComparedValue(Integer ARecordIndex, TvlCustomDataField* AField) {
  // The item's display text as the view gives it (an internal field has only the stored one).
  if (AField->NeedConversionFlag() == 2)
    return Variant(AField->IsInternal() ? GetDisplayText(ARecordIndex, AField)
                                        : GetDisplayText(ARecordIndex, AField->Index()));
  return GetValue(ARecordIndex, AField);
}

Integer TvlCustomDataController::CompareByField(Integer ARecordIndex1, Integer ARecordIndex2,
                                                TvlCustomDataField* AField, TvlDataControllerComparisonMode AMode) {
  // Three tiers: OnCompare or value comparison, then provider comparison, then storage comparison.
  // Without OnCompare, a source that compares records itself does so for stored records.
  if ((Assigned(FOnCompare) && !AField->IsInternal()) || NeedsValueComparison(AField)) {
    if (!Assigned(FOnCompare) && IsProviderMode() && CustomDataSource()->IsCompareRecordsSupported() &&
        ARecordIndex1 >= 0 && ARecordIndex2 >= 0)
      return FProvider->CustomCompare(ARecordIndex1, ARecordIndex2, AField);
    Variant V1 = GetComparedValue(ARecordIndex1, AField);
    Variant V2 = GetComparedValue(ARecordIndex2, AField);
    if (Assigned(FOnCompare)) {
      Integer Compare = 0;
      FOnCompare(this, ARecordIndex1, ARecordIndex2, AField->Index(), V1, V2, Compare);
      return Compare;
    }
    // Strings follow the options. Case-insensitive without ANSI sorting compares upper-cased
    // copies, so "abc" and "ABC" are equal.
    if (VarIsStr(V1) && VarIsStr(V2)) {
      String S1 = VarToStr(V1), S2 = VarToStr(V2);
      if (FOptions.Contains(dcoAnsiSort))
        return FOptions.Contains(dcoCaseInsensitive) ? AnsiCompareText(S1, S2) : AnsiCompareStr(S1, S2);
      if (FOptions.Contains(dcoCaseInsensitive)) return CompareStr(AnsiUpperCase(S1), AnsiUpperCase(S2));
    }
    return vlCompareVariants(V1, V2);
  }
  // A field without a value def compares equal.
  if (!AField->ValueDef()) return 0;
  if (IsProviderMode()) return FProvider->CompareRecords(ARecordIndex1, ARecordIndex2, AField);
  return FDataStorage->CompareRecords(ARecordIndex1, ARecordIndex2, AField->ValueDef());
}

// --- Selection ----------------------------------------------------------------------

void TvlCustomDataController::SetMultiSelect(Boolean Value) {
  // Switching resets FFocusedSelected. Off clears the selection, on selects the focused row, and a
  // summary that follows the selection is recalculated after the update.
  if (FMultiSelect == Value) return;
  FMultiSelect = Value;
  FFocusedSelected = true;
  BeginUpdate();
  {
    Finally End([&] { EndUpdate(); });
    if (!Value)
      FDataControllerInfo->Selection()->ClearAll();
    else if (FocusedRowIndex() >= 0)
      FDataControllerInfo->ChangeRowSelection(FocusedRowIndex(), true);
  }
  if (FSummary->FollowsSelection()) FSummary->Recalculate();
}

Integer TvlCustomDataController::GetSelectedCount() const {
  // In single-select mode the selection is the focused row while FFocusedSelected holds.
  if (!FMultiSelect) return FFocusedSelected && FocusedRowIndex() >= 0 ? 1 : 0;
  return FDataControllerInfo->GetSelectedCount();
}

Integer TvlCustomDataController::GetSelectedRowIndex(Integer AIndex) const {
  if (!FMultiSelect) return FFocusedSelected && FocusedRowIndex() >= 0 && AIndex == 0 ? FocusedRowIndex() : -1;
  return FDataControllerInfo->GetSelectedRowIndex(AIndex);
}

Boolean TvlCustomDataController::IsRowSelected(Integer ARowIndex) const {
  if (!FMultiSelect) return FFocusedSelected && ARowIndex >= 0 && ARowIndex == FocusedRowIndex();
  return FDataControllerInfo->IsRowSelected(ARowIndex);
}

void TvlCustomDataController::ChangeRowSelection(Integer ARowIndex, Boolean ASelection) {
  TOwnerHold Hold(FOwner);
  // Ignored unless multiselect is on.
  if (FMultiSelect) FDataControllerInfo->ChangeRowSelection(ARowIndex, ASelection);
}

void TvlCustomDataController::SelectRows(Integer AStart, Integer AEnd) {
  TOwnerHold Hold(FOwner);
  if (!FMultiSelect) return;
  // The ends may come in either order: (7,3) selects rows 3 to 7.
  if (AEnd < AStart) std::swap(AStart, AEnd);
  BeginUpdate();
  Finally End([&] { EndUpdate(); });
  // A handler asked whether a row may be selected may free the owner: the walk stops there.
  for (Integer R = AStart; R <= AEnd && !vl_data_controller::OwnerFreed(FOwner); ++R) FDataControllerInfo->ChangeRowSelection(R, true);
}

void TvlCustomDataController::SelectAll() {
  if (GetRowCount() > 0) SelectRows(0, GetRowCount() - 1);
}

void TvlCustomDataController::ClearSelection() {
  TOwnerHold Hold(FOwner);
  FDataControllerInfo->ClearSelection();
}

void TvlCustomDataController::SetSelectionAnchor(Integer ARowIndex) {
  // The row index is checked before it becomes the anchor.
  FDataControllerInfo->CheckRowIndex(ARowIndex);
  FDataControllerInfo->Selection()->SetAnchorRowIndex(ARowIndex);
}

void TvlCustomDataController::SelectFromAnchor(Integer ARowIndex, Boolean AKeepSelection) {
  TOwnerHold Hold(FOwner);
  Integer Anchor = FDataControllerInfo->Selection()->AnchorRowIndex();
  // Without an anchor nothing happens.
  if (Anchor == -1) return;
  BeginUpdate();
  Finally End([&] { EndUpdate(); });
  if (!AKeepSelection) FDataControllerInfo->Selection()->Clear();
  SelectRows(Anchor, ARowIndex);
}

void TvlCustomDataController::SyncSelected(Boolean ASelected) {
  // Only in single-select mode. The previous snapshot is set to the focused row, so the notice
  // reports that row.
  if (FMultiSelect || FFocusedSelected == ASelected) return;
  FFocusedSelected = ASelected;
  if (FocusedRowIndex() >= 0) {
    FPrevSelectionChangedInfo.SelectedCount = 1;
    FPrevSelectionChangedInfo.RowIndex = FocusedRowIndex();
    Change({dccSelection});
  }
}

void TvlCustomDataController::SyncSelectionFocusedRecord() {
  if (!FMultiSelect) return;
  // With no focused row the selection is cleared; otherwise only the focused row stays selected.
  if (FocusedRowIndex() < 0) {
    ClearSelection();
    return;
  }
  SetSelectionAnchor(FocusedRowIndex());
  SelectFromAnchor(FocusedRowIndex(), false);
}

void TvlCustomDataController::CheckFocusedSelected() {
  if (!FMultiSelect) return;
  // Leaves only the focused row selected, under one update.
  BeginUpdate();
  Finally End([&] { EndUpdate(); });
  FDataControllerInfo->Selection()->Clear();
  if (FocusedRowIndex() >= 0) FDataControllerInfo->ChangeRowSelection(FocusedRowIndex(), true);
}

// --- Editing ------------------------------------------------------------------------

Byte TvlCustomDataController::CurrentEditState() {
  // Insert or edit first; the changing and modified flags are added only to one of those.
  Byte S = FProvider->IsInserting() ? dceInsert : (FProvider->IsEditing() ? dceEdit : 0);
  if (S) {
    if (FProvider->IsChanging()) S |= dceChanging;
    if (FProvider->IsModified()) S |= dceModified;
  }
  return S;
}

Byte TvlCustomDataController::AllowedEditOperations() {
  Byte Result = 0;
  if (FProvider->AppendAllowed()) Result |= dceoAppend;
  if (FProvider->DeleteAllowed()) Result |= dceoDelete;
  if (FProvider->CanModify()) Result |= dceoEdit;
  if (FProvider->InsertAllowed()) Result |= dceoInsert;
  // Showing the editor is allowed without an active data set, or in sync mode.
  if (!FProvider->IsActiveDataSet() || FProvider->IsSyncMode()) Result |= dceoShowEdit;
  return Result;
}

Boolean TvlCustomDataController::IsEditing() {
  // Needs both an edit state and an editing record.
  return (EditState() & (dceInsert | dceEdit)) && FProvider->EditingRecordIndex() != vlNoEditingRecordIndex;
}

Integer TvlCustomDataController::GetActiveRecordIndex() {
  // A focused new-item row gives its internal record; otherwise the focused record, or the
  // no-editing marker when none.
  if (NewItemRowFocused()) return NewItemRecordIndex();
  Integer R = FocusedRecordIndex();
  return R >= 0 ? R : vlNoEditingRecordIndex;
}

Integer TvlCustomDataController::GetNewItemRecordIndex() {
  // Created on first use. DeleteRecord treats negative indexes as internal records, and 0 is the
  // marker for none.
  if (FNewItemRecordIndex == 0) FNewItemRecordIndex = FDataStorage->AddInternalRecord();
  return FNewItemRecordIndex;
}

Boolean TvlCustomDataController::NewItemRowFocused() const {
  // Requires the flag, new-item-row editing on, and no focused record.
  return FNewItemRowFocused && FUseNewItemRowForEditing && FocusedRecordIndex() < 0;
}

void TvlCustomDataController::FocusNewItemRow(Boolean Value) {
  if (Value == NewItemRowFocused()) return;
  // Leaving the row posts its values first, outside the update, so that the
  // appended record is in the rows when the focus moves to it.
  if (!Value && !IsOwnerDestroying()) Post(false);
  BeginUpdate();
  Finally End([&] { EndUpdate(); });
  // Focus leaves every row before the flag is set.
  if (Value) ChangeFocusedRowIndex(-1);
  FDataControllerInfo->FocusedRecordChanged(true);
  FNewItemRowFocused = Value;
}

void TvlCustomDataController::SetNewItemRowFocused(Boolean Value) {
  const Boolean Changed = Value != NewItemRowFocused();
  FocusNewItemRow(Value);
  // With dcoInsertOnNewItemRowFocusing, newly focusing the row starts an insert unless one is
  // already running.
  if (Changed && FOptions.Contains(dcoInsertOnNewItemRowFocusing) && NewItemRowFocused() && !FProvider->IsInserting())
    Insert();
}

void TvlCustomDataController::SetUseNewItemRowForEditing(Boolean Value) {
  if (FUseNewItemRowForEditing == Value) return;
  // The edit is cancelled and the selection cleared before switching, then a data change is
  // raised.
  Cancel();
  ClearSelection();
  FUseNewItemRowForEditing = Value;
  Change({dccData});
}

Integer TvlCustomDataController::GetEditingRecordIndex() {
  Integer R = FProvider->EditingRecordIndex();
  // Falls back to the active record when nothing is being edited.
  return R != vlNoEditingRecordIndex ? R : GetActiveRecordIndex();
}

void TvlCustomDataController::Append() {
  TOwnerHold Hold(FOwner);
  // Append, Insert and Edit do nothing when the provider disallows them.
  if (FProvider->AppendAllowed()) FProvider->Append();
}
void TvlCustomDataController::Insert() {
  TOwnerHold Hold(FOwner);
  if (FProvider->InsertAllowed()) FProvider->Insert();
}
void TvlCustomDataController::Edit() {
  TOwnerHold Hold(FOwner);
  if (FProvider->CanModify()) FProvider->Edit();
}

void TvlCustomDataController::Post(Boolean AForcePost) {
  TOwnerHold Hold(FOwner);
  CheckFocusingAfterFilterNeeded = true;
  // A handler may free the controller during the post; the link tells.
  TvlDataListenerLink* Link = AddListenerLink();
  // The Finally resets the inserted record and removes the link only while the controller lives;
  // it always deletes the link, also on the early return below.
  Finally Release([&] {
    if (TvlCustomDataController* DC = Link->Ref) {
      DC->FProvider->ResetInsertedRecordIndex();
      DC->RemoveListenerLink(Link);
    }
    delete Link;
  });
  if (!FProvider->IsEditing()) return;
  FProvider->Post(AForcePost);
  // A record posted from the new-item row gets the focus, unless the post runs
  // because the focus is moving to another row.
  if (Link->Ref && !FDataControllerInfo->InCanFocusedRowChanging() && FProvider->InsertedRecordIndex() >= 0 &&
      FProvider->InsertedRecordIndex() < RecordCount())
    ChangeFocusedRecordIndex(FProvider->InsertedRecordIndex());
}

void TvlCustomDataController::Cancel() {
  TOwnerHold Hold(FOwner);
  // FInCancel stops re-entry from handlers.
  if (FInCancel) return;
  FInCancel = true;
  Finally Clear([&] { FInCancel = false; });
  Integer Row = FocusedRowIndex();
  if (FProvider->IsEditing()) FProvider->Cancel();
  // The row is clamped to the rows left: focus on row 9 with 9 rows after cancelling an insert
  // moves to row 8.
  Row = std::min(Row, GetRowCount() - 1);
  // Asked while the focus is moving (a pending edit checked out of the way),
  // the move goes on to its own target.
  if (!FDataControllerInfo->InCanFocusedRowChanging()) ChangeFocusedRowIndex(Row);
}

Boolean TvlCustomDataController::CanInitEditing(Integer AItemIndex) {
  CheckItemRange(AItemIndex);
  // A source that cannot be modified still lets unbound items (values of the controller's own) be edited.
  if (!FProvider->CanModify() && !GetItemField(AItemIndex)->IsUnbound()) return false;
  // A field that refuses modification (a data-set item without its data-set field) takes no edit.
  if (!GetItemField(AItemIndex)->CanModify(GetItemValueSource(AItemIndex))) return false;
  // The item must be editable, and a record must be available to edit.
  Integer R = EditingRecordIndex();
  if (R == vlNoEditingRecordIndex) return false;
  return FProvider->CanInitEditing(R);
}

Variant TvlCustomDataController::GetEditValue(Integer AItemIndex, TvlDataEditValueSource AEditValueSource) {
  TvlCustomDataField* F = GetItemField(AItemIndex);
  // A focused new-item row reads as Null until an edit starts.
  if (FUseNewItemRowForEditing && NewItemRowFocused() && !FProvider->IsEditing()) return Null();
  return FProvider->GetEditValue(EditingRecordIndex(), F, AEditValueSource);
}

Boolean TvlCustomDataController::SetEditValue(Integer AItemIndex, const Variant& AValue,
                                              TvlDataEditValueSource AEditValueSource) {
  TOwnerHold Hold(FOwner);
  if (!CanInitEditing(AItemIndex)) return false;
  Boolean Result = FProvider->SetEditValue(EditingRecordIndex(), GetItemField(AItemIndex), AValue, AEditValueSource);
  // With immediate post, each accepted value is posted at once.
  if (Result && IsImmediatePost()) Post(false);
  return Result;
}

void TvlCustomDataController::FocusNearestRecord() {
  // Without a nearest record, the last row is focused, but only when unlocked and nothing is
  // focused; a nearest record is focused if still in range.
  if (NearestRecordIndex == -1) {
    if (LockCount() == 0 && FocusedRecordIndex() < 0 && GetRowCount() > 0)
      ChangeFocusedRowIndex(GetRowCount() - 1);
  } else if (NearestRecordIndex < RecordCount()) {
    ChangeFocusedRecordIndex(NearestRecordIndex);
  }
}

void TvlCustomDataController::DeleteFocused() {
  TOwnerHold Hold(FOwner);
  if (FocusedRowIndex() < 0 || !FProvider->DeleteAllowed()) return;
  FProvider->FindNearestRecord();
  Finally End([&] { FProvider->ResetNearestRecord(); });
  TvlRowInfo Row = GetRowInfo(FocusedRowIndex());
  // On a group row, all records of that group are deleted.
  if (FDataControllerInfo->IsGrouped() && Row.Level < GroupingItemCount()) {
    std::vector<Integer> List;
    FGroups->LoadRecordIndexes(List, FDataControllerInfo->DataGroups()->GetIndexByRowIndex(FocusedRowIndex()));
    DeleteRecordList(List);
  } else {
    DeleteFocusedRecord();
  }
  FDataControllerInfo->ClearSelection();
}

void TvlCustomDataController::DeleteFocusedRecord() {
  const Integer Focused = FocusedRecordIndex();
  // Shifts the nearest record for the removed one: focused 4 and nearest 6 give 5. If the delete
  // throws, the nearest becomes the focused record, which stays.
  if (NearestRecordIndex >= Focused) --NearestRecordIndex;
  try {
    FProvider->Delete();
  } catch (...) {
    // Refused: the record stays, and so does the focus on it.
    NearestRecordIndex = Focused;
    throw;
  }
}

void TvlCustomDataController::DeleteSelection() {
  TOwnerHold Hold(FOwner);
  // Without multiselect only the focused record is deleted.
  if (GetSelectedCount() == 0 || !FProvider->DeleteAllowed()) return;
  FProvider->FindNearestRecord();
  Finally End([&] { FProvider->ResetNearestRecord(); });
  if (!FMultiSelect) {
    DeleteFocusedRecord();
    return;
  }
  FInDeleteSelection = true;
  Finally Clear([&] { FInDeleteSelection = false; });
  FProvider->DeleteSelection();
}

void TvlCustomDataController::DeleteRecordList(std::vector<Integer> AList) {
  // Sorted and deduplicated first. The nearest record drops by the number deleted at or below it:
  // {1,3,3,8} with nearest 5 becomes {1,3,8}, upper_bound gives 2, nearest 3.
  std::sort(AList.begin(), AList.end());
  AList.erase(std::unique(AList.begin(), AList.end()), AList.end());
  if (NearestRecordIndex != -1) {
    Integer Before = static_cast<Integer>(std::upper_bound(AList.begin(), AList.end(), NearestRecordIndex) - AList.begin());
    NearestRecordIndex -= Before;
  }
  const Integer Focused = FocusedRecordIndex();
  try {
    FProvider->DeleteRecords(AList);
  } catch (...) {
    NearestRecordIndex = Focused;
    throw;
  }
}

void TvlCustomDataController::CopyRecordValues(Integer AFromRecordIndex, Integer AToRecordIndex) {
  for (Integer I = 0; I < FFields->Count(); ++I) {
    TvlCustomDataField* F = FFields->Items(I);
    // Skips internal fields and fields without a value def.
    if (!F->ValueDef() || F->IsInternal()) continue;
    // A stored record of provider or grid mode is read where its values live.
    Variant V = GetValue(AFromRecordIndex, F);
    // A text-stored value carries its display text along.
    const Boolean Text = F->ValueDef()->TextStored();
    if (AToRecordIndex >= 0 && IsProviderMode()) {
      TvlCustomDataSource* S = CustomDataSource();
      S->SetValue(S->GetRecordHandleByIndex(AToRecordIndex), S->GetItemHandle(F->Index()), V);
      if (Text) FProvider->SetDisplayText(AToRecordIndex, F, GetDisplayText(AFromRecordIndex, F));
    } else {
      FDataStorage->SetValue(AToRecordIndex, F->ValueDef(), V);
      if (Text) FDataStorage->SetDisplayText(AToRecordIndex, F->ValueDef(), GetDisplayText(AFromRecordIndex, F));
    }
  }
  // Only a stored target raises a record change.
  if (AToRecordIndex >= 0) DataChanged(dcRecord, -1, -1);
}

void TvlCustomDataController::CheckEditingRecord(Integer ARecordIndex) {
  Integer E = FProvider->EditingRecordIndex();
  if (E == vlNoEditingRecordIndex) return;
  // Editing is reset when a change lands at or before the edited record, or when that record is
  // past the end; -1 only tests the end. Editing 5 with 5 records left resets.
  if ((ARecordIndex >= 0 && ARecordIndex <= E) || E >= RecordCount()) FProvider->ResetEditing();
}

// --- Filtering ------------------------------------------------------------------------

Boolean TvlCustomDataController::DoFilterRecord(Integer ARecordIndex) {
  // Records are accepted unless the handler says otherwise.
  Boolean Accept = true;
  if (Assigned(FOnFilterRecord)) FOnFilterRecord(this, ARecordIndex, Accept);
  return Accept;
}

void TvlCustomDataController::SetOnFilterRecord(const TvlDataFilterRecordEvent& Value) {
  // A new handler refilters.
  if (FOnFilterRecord == Value) return;
  FOnFilterRecord = Value;
  FilterChanged();
}

void TvlCustomDataController::FilterChanged() {
  if (FDestroying) return;
  // The edit is cancelled, the rows refreshed, the bookmark checked and the selection snapshot
  // renewed.
  CheckFocusingAfterFilterNeeded = true;
  Cancel();
  Refresh();
  CheckBookmarkValid(-1);
  RefreshPrevSelectionInfo();
}

Integer TvlCustomDataController::SetIncrementalFilter(Integer AItemIndex, const String& AText) {
  FIncrementalFilterField = GetItemField(AItemIndex);
  FIncrementalFilterText = AText;
  Refresh();
  // Returns the first filtered record, or -1 when nothing matches.
  return FilteredRecordCount() > 0 ? FDataControllerInfo->GetInternalRecordIndex(0) : -1;
}

void TvlCustomDataController::ResetIncrementalFilter() {
  Boolean Was = IsIncrementalFilter();
  FIncrementalFilterField = nullptr;
  FIncrementalFilterText.clear();
  // Refreshes only if a filter was active and the owner is not going away.
  if (Was && !IsOwnerDestroying()) Refresh();
}

Boolean TvlCustomDataController::IsIncrementalFilterMatch(Integer ARecordIndex) {
  // Matches partially against the display text.
  return vlMatchSearchText(GetDisplayText(ARecordIndex, FIncrementalFilterField), FIncrementalFilterText, true);
}

Integer TvlCustomDataController::FindRecordIndexByText(Integer AStartRecordIndex, Integer AItemIndex,
                                                       const String& AText, Boolean APartialCompare,
                                                       Boolean ACircular, Boolean AForward) {
  CheckItemRange(AItemIndex);
  const Integer N = FilteredRecordCount();
  // AStartRecordIndex is a filtered position and the result is a record index. Forward and
  // circular from 4 of 10 scans 4 to 9, then 0 to 3.
  if (AStartRecordIndex < 0 || AStartRecordIndex >= N) return -1;
  auto Scan = [&](Integer From, Integer To) {
    for (Integer P = From; AForward ? P <= To : P >= To; P += AForward ? 1 : -1) {
      Integer R = FDataControllerInfo->GetInternalRecordIndex(P);
      if (vlMatchSearchText(GetDisplayText(R, AItemIndex), AText, APartialCompare)) return R;
    }
    return -1;
  };
  Integer R = Scan(AStartRecordIndex, AForward ? N - 1 : 0);
  if (R < 0 && ACircular && AStartRecordIndex != 0)
    R = AForward ? Scan(0, AStartRecordIndex - 1) : Scan(N - 1, AStartRecordIndex + 1);
  return R;
}

Boolean TvlCustomDataController::ChangeIncrementalFilterText(const String& AText) {
  // No filter, or the same text, does nothing.
  if (!IsIncrementalFilter() || AText == FIncrementalFilterText) return false;
  SetIncrementalFilter(FIncrementalFilterField->Index(), AText);
  return true;
}

// --- Sorting positions and record look-ups ---------------------------------------------

Integer TvlCustomDataController::CompareBySortInfo(Integer ARecordIndex1, Integer ARecordIndex2,
                                                   TvlDataControllerComparisonMode AMode,
                                                   const TvlSortingFieldItem& ASortInfo) {
  const Integer R = CompareByField(ARecordIndex1, ARecordIndex2, ASortInfo.Field, AMode);
  // Descending order negates the field comparison.
  return ASortInfo.SortOrder == soDescending ? -R : R;
}

Integer TvlCustomDataController::GetItemSortingIndex(Integer AItemIndex) {
  return FDataControllerInfo->SortingFieldList()->Find(GetItemField(AItemIndex));
}

Integer TvlCustomDataController::GetSortingItemCount() { return FDataControllerInfo->SortingFieldList()->Count(); }

Integer TvlCustomDataController::GetSortingItemIndex(Integer AIndex) {
  return FDataControllerInfo->SortingFieldList()->Items(AIndex).Field->Index();
}

void TvlCustomDataController::ChangeItemSortingIndex(Integer AItemIndex, Integer ASortingIndex) {
  if (GetItemSortingIndex(AItemIndex) == ASortingIndex) return;
  BeginUpdate();
  Finally End([&] { EndUpdate(); });
  TvlCustomDataField* F = GetItemField(AItemIndex);
  const TvlDataSortOrder Order = GetItemSortOrder(AItemIndex);
  const Boolean Grouped = FDataControllerInfo->GroupingFieldList()->Find(F) >= 0;
  // A grouped ascending item moved to -1 loses its sort order instead.
  if (Grouped && Order == soAscending && ASortingIndex == -1) {
    ChangeSorting(AItemIndex, soNone);
    return;
  }
  if (GetItemSortingIndex(AItemIndex) < 0) {
    // Added with its order (a grouped item's from its grouping).
    PostPendingEdit();
    SortingChangedFlag = true;
    FDataControllerInfo->SortingFieldList()->Add(F, Order);
  }
  // Only items with an order get a new sorting index.
  if (Order != soNone) FDataControllerInfo->ChangeSortIndex(F, ASortingIndex);
}

Integer TvlCustomDataController::LocateRecordByGroups(Integer ARecordIndex, Integer ALevelCount, Boolean ABinary) {
  TvlCustomDataControllerInfo* Info = FDataControllerInfo;
  // Compares the first ALevelCount grouping levels; the sort fields are prepared, and unprepared
  // even on a throw.
  ALevelCount = std::min(ALevelCount, Info->GroupingFieldList()->Count());
  Info->PrepareSortingFields();
  Finally Done([&] { Info->UnprepareSortingFields(); });
  auto Compare = [&](Integer R) {
    for (Integer L = 0; L < ALevelCount; ++L)
      if (Integer C = Info->CompareGroupRecords(ARecordIndex, R, L)) return C;
    return 0;
  };
  const Integer N = Info->RecordListCount();
  if (ABinary) {
    Integer Lo = 0, Hi = N - 1;
    while (Lo <= Hi) {
      const Integer Mid = Lo + (Hi - Lo) / 2;
      const Integer C = Compare(Info->GetInternalRecordIndex(Mid));
      if (C == 0) return Info->GetInternalRecordIndex(Mid);
      // A positive comparison means the searched record lies after Mid, so the binary search needs
      // the record list ordered by these levels.
      if (C > 0)
        Lo = Mid + 1;
      else
        Hi = Mid - 1;
    }
    return -1;
  }
  for (Integer P = 0; P < N; ++P)
    if (Compare(Info->GetInternalRecordIndex(P)) == 0) return Info->GetInternalRecordIndex(P);
  return -1;
}

Integer TvlCustomDataController::LocateRecordByFields(Integer ARecordIndex,
                                                      const std::vector<TvlCustomDataField*>& AFields) {
  // First match over all stored records, filtered or not; -1 when none.
  for (Integer R = 0; R < RecordCount(); ++R) {
    Boolean Match = true;
    for (TvlCustomDataField* F : AFields)
      if (CompareByField(ARecordIndex, R, F, dccmOther) != 0) {
        Match = false;
        break;
      }
    if (Match) return R;
  }
  return -1;
}

// --- Loading, reading records, summaries ----------------------------------------------------

Boolean TvlCustomDataController::IsDataLoading() const {
  // True while the provider holds its lock or a data load count is held.
  return FProvider->LockCount() > 0 || FDataLoadingCount > 0;
}

void TvlCustomDataController::SaveDataSetPos() { FProvider->SavePos(); }
void TvlCustomDataController::RestoreDataSetPos() { FProvider->RestorePos(); }

void TvlCustomDataController::RecordLoaded(Integer ARecordIndex) { FProvider->RecordLoaded(ARecordIndex); }

void TvlCustomDataController::SyncMasterPos() {
  // Clones are asked to follow the master position; AfterLoadStorage runs in every mode.
  if (DetailMode() == dcdmClone) Change({dccSyncMasterPos});
  AfterLoadStorage();
}

void TvlCustomDataController::BeginReadingRecords() {
  // Must be paired with EndReadingRecords.
  FProvider->LockDataChanges();
  FProvider->SavePos();
  FDataStorage->BeginLoad();
}

void TvlCustomDataController::EndReadingRecords() {
  FDataStorage->EndLoad();
  // The storage's load ends first. The provider unlocks, refocuses and refreshes even if restoring
  // the position throws.
  Finally Unlock([&] {
    FProvider->UnlockDataChanges();
    UpdateFocused();
    Refresh();
  });
  FProvider->RestorePos();
}

Integer TvlCustomDataController::AddRecordFromReader(TvlValueDefReader* AReader) {
  // In provider mode the source makes the record (and gives its handle).
  const Integer R = IsProviderMode() ? AppendRecord() : FDataStorage->AppendRecord();
  FDataStorage->ReadRecord(R, AReader);
  RecordLoaded(R);
  return R;
}

Integer TvlCustomDataController::AppendRecordFromReader(TvlValueDefReader* AReader) {
  // Bypasses the provider, RecordLoaded and any notice.
  const Integer R = FDataStorage->AppendRecord();
  FDataStorage->ReadRecord(R, AReader);
  return R;
}

void TvlCustomDataController::DeleteSmartLoadRecord(Integer ARecordIndex) { DeleteRecord(ARecordIndex); }

// Summary updates wait in grid mode while a structure change is pending.
Boolean TvlCustomDataController::IsSummaryUpdateLocked() { return IsGridMode() && FStructureChanged; }

void TvlCustomDataController::SummaryChanged(Boolean ARedrawOnly) { FDataControllerInfo->RefreshSummary(ARedrawOnly); }
