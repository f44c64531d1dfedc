// The controller's custom data source, provider and incremental search.
#include "lib/data/vlDataController.h"

#include <algorithm>

#include "lib/data/vlDataConsts.h"
#include "lib/data/vlDataControllerPrivate.h"
#include "lib/data/vlDataUtils.h"
#include "platform/rtl/Finally.h"

CL_IMPLEMENT_CLASS(TvlCustomDataSource)
CL_IMPLEMENT_CLASS(TvlCustomDataProvider)
CL_IMPLEMENT_CLASS(TvlDataControllerSearch)

using vl_data_controller::DataError;

// --- Custom data source --------------------------------------------------------------

TvlCustomDataSource::TRecordHandle TvlCustomDataSource::AppendRecord() { return -1; }
void TvlCustomDataSource::DeleteRecord(TRecordHandle) {}
// The default item ID comes from the attached controller's item at that index, or is -1 when no
// provider is attached.
Integer TvlCustomDataSource::GetDefaultItemID(Integer AItemIndex) {
  TvlCustomDataController* DC = DataController();
  return DC ? DC->GetItemID(DC->GetItem(AItemIndex)) : -1;
}
// The base class cannot supply compare data: it raises an error, so the return is never reached.
Boolean TvlCustomDataSource::GetInfoForCompare(TRecordHandle, Integer, const void*& PValue) {
  PValue = nullptr;
  DataError(vlSDataCustomDataSourceInvalidCompare);
  return false;
}
String TvlCustomDataSource::GetDisplayText(TRecordHandle AHandle, Integer AItemHandle) {
  // A value that cannot be converted to text shows as an empty string instead of raising.
  try {
    return VarToStr(GetValue(AHandle, AItemHandle));
  } catch (const EVariantError&) {
    return u"";
  }
}
Integer TvlCustomDataSource::GetItemHandle(Integer AItemIndex) { return AItemIndex; }
Integer TvlCustomDataSource::GetRecordCount() { return 0; }
Variant TvlCustomDataSource::GetRecordId(TRecordHandle) { return Null(); }
TvlCustomDataSource::TRecordHandle TvlCustomDataSource::GetRecordHandle(Integer ARecordIndex) { return ARecordIndex; }
Variant TvlCustomDataSource::GetValue(TRecordHandle, Integer) { return Null(); }
TvlCustomDataSource::TRecordHandle TvlCustomDataSource::InsertRecord(TRecordHandle) { return AppendRecord(); }
void TvlCustomDataSource::SetRecordCount(Integer) {}
void TvlCustomDataSource::SetValue(TRecordHandle, Integer, const Variant&) {}

void TvlCustomDataSource::Destroy() {
  // Every provider still attached lets go (its controller rebuilds).
  while (!FProviders.empty()) FProviders.back()->SetCustomDataSource(nullptr);
  inherited::Destroy();
}

void TvlCustomDataSource::AttachProvider(TvlCustomDataProvider* AProvider) {
  FProviders.push_back(AProvider);
  // The first attached provider becomes the main one that DataController and DataChanged use.
  if (!FProvider) FProvider = AProvider;
}

void TvlCustomDataSource::DetachProvider(TvlCustomDataProvider* AProvider) {
  FProviders.erase(std::remove(FProviders.begin(), FProviders.end(), AProvider), FProviders.end());
  if (FCurrentProvider == AProvider) FCurrentProvider = nullptr;
  // When the main provider leaves, the first remaining one takes its place, or none if the list is
  // empty.
  if (FProvider == AProvider) FProvider = FProviders.empty() ? nullptr : FProviders.front();
}

TvlCustomDataController* TvlCustomDataSource::DataController() const {
  return Provider() ? Provider()->DataController() : nullptr;
}

// Only the main provider's controller is told of the change, inside a full update that ends even
// if the notification throws.
void TvlCustomDataSource::DataChanged() {
  TvlCustomDataProvider* P = Provider();
  if (!P) return;
  TvlCustomDataController* DC = P->DataController();
  DC->BeginFullUpdate();
  Finally End([&] { DC->EndFullUpdate(); });
  P->DataChanged(dcTotal, -1, -1);
}

void TvlCustomDataSource::LoadRecordHandles() {
  TvlCustomDataController* DC = DataController();
  TvlCustomDataField* F = DC->RecordHandlesField();
  // The storage is refilled from GetRecordCount; a negative count is treated as 0.
  DC->DataStorage()->Clear(Provider()->LockCount() > 0);
  Integer N = std::max(0, GetRecordCount());
  DC->DataStorage()->SetRecordCount(N);
  // Without a record-handles field only the count is set, and GetRecordHandleByIndex then returns
  // -1 for every record.
  if (!F) return;
  for (Integer I = 0; I < N; ++I)
    DC->DataStorage()->SetValue(I, F->ValueDef(), static_cast<Int64>(GetRecordHandle(I)));
}

TvlCustomDataSource::TRecordHandle TvlCustomDataSource::GetRecordHandleByIndex(Integer ARecordIndex) {
  TvlCustomDataController* DC = DataController();
  TvlCustomDataField* F = DC->RecordHandlesField();
  if (!F) return -1;
  Variant V = DC->DataStorage()->GetValue(ARecordIndex, F->ValueDef());
  // A Null stored handle reads as -1, the same value used for a missing handle.
  return VarIsNull(V) ? -1 : static_cast<TRecordHandle>(V.AsInt64());
}

// The search is linear over the controller's records and returns -1 when no record holds that
// handle.
Integer TvlCustomDataSource::GetRecordIndexByHandle(TRecordHandle AHandle) {
  TvlCustomDataController* DC = DataController();
  for (Integer I = 0; I < DC->RecordCount(); ++I)
    if (GetRecordHandleByIndex(I) == AHandle) return I;
  return -1;
}

Integer TvlCustomDataSource::AppendHandleRecord(TRecordHandle AHandle) {
  TvlCustomDataController* DC = DataController();
  Integer R = DC->DataStorage()->AppendRecord();
  if (TvlCustomDataField* F = DC->RecordHandlesField())
    DC->DataStorage()->SetValue(R, F->ValueDef(), static_cast<Int64>(AHandle));
  return R;
}

// --- Provider --------------------------------------------------------------------------

void TvlCustomDataProvider::Create(TvlCustomDataController* ADataController) { FDataController = ADataController; }

void TvlCustomDataProvider::Destroy() {
  // The saved copy of an edited record is dropped, and the provider detaches so the source stops
  // referring to it.
  DiscardSavedRecord();
  if (FCustomDataSource) FCustomDataSource->DetachProvider(this);
  inherited::Destroy();
}

void TvlCustomDataProvider::CustomSort() {
  if (TvlCustomDataSource* S = CurrentDataSource()) S->CustomSort();
}
Boolean TvlCustomDataProvider::IsCustomSorting() {
  TvlCustomDataSource* S = CurrentDataSource();
  return S && S->IsCustomSorting();
}
Boolean TvlCustomDataProvider::IsRecordIdSupported() {
  TvlCustomDataSource* S = CurrentDataSource();
  return S && S->IsRecordIdSupported();
}

Integer TvlCustomDataProvider::CustomCompare(Integer ARecordIndex1, Integer ARecordIndex2,
                                             TvlCustomDataField* AField) {
  TvlCustomDataSource* S = CurrentDataSource();
  if (!S) return 0;
  return S->CompareRecords(S->GetRecordHandleByIndex(ARecordIndex1), S->GetRecordHandleByIndex(ARecordIndex2),
                           S->GetItemHandle(AField->Index()));
}

Integer TvlCustomDataProvider::CompareRecords(Integer ARecordIndex1, Integer ARecordIndex2,
                                              TvlCustomDataField* AField) {
  TvlDataStorage* Storage = FDataController->DataStorage();
  TvlValueDef* Def = AField->ValueDef();
  TvlCustomDataSource* S = CurrentDataSource();
  if (!Def) return 0;
  // Without a source, or when both records are internal (negative indexes), the storage compares
  // its own values.
  if (!S || (ARecordIndex1 < 0 && ARecordIndex2 < 0)) return Storage->CompareRecords(ARecordIndex1, ARecordIndex2, Def);
  // Stored records' values are the source's; internal ones are in the storage.
  auto Info = [&](Integer R, const void*& P) -> Boolean {
    if (R < 0) return Storage->GetCompareInfo(R, Def, P);
    return !S->GetInfoForCompare(S->GetRecordHandleByIndex(R), S->GetItemHandle(AField->Index()), P);
  };
  const void* P1 = nullptr;
  const void* P2 = nullptr;
  const Boolean Null1 = Info(ARecordIndex1, P1);
  const Boolean Null2 = Info(ARecordIndex2, P2);
  // Nulls sort first and compare equal to each other: Null against a value gives -1.
  if (Null1 || Null2) return Null1 == Null2 ? 0 : (Null1 ? -1 : 1);
  const TvlValueTypeClass T = Def->ValueTypeClass();
  // Text is compared code unit by code unit, and the result is reduced to -1, 0 or 1.
  if ((T == ClassOf<TvlStringValueType>() || T == ClassOf<TvlWideStringValueType>()) && P1 && P2) {
    // A source gives its texts as Strings, the storage's internal records
    // as slot texts.
    auto TextOf = [](Integer R, const void* P) {
      // A negative index is an internal record whose pointer is the storage's slot text; otherwise
      // it points to the source's String.
      return R < 0 ? static_cast<const TvlSlotText*>(P)->View() : std::u16string_view(*static_cast<const String*>(P));
    };
    const int R = TextOf(ARecordIndex1, P1).compare(TextOf(ARecordIndex2, P2));
    return R < 0 ? -1 : (R > 0 ? 1 : 0);
  }
  return T->CompareValues(P1, P2);
}

void TvlCustomDataProvider::ResetNearestRecord() { FDataController->NearestRecordIndex = -1; }

// Deletion is allowed only while at least one record passes the filter.
Boolean TvlCustomDataProvider::DeleteAllowed() { return FDataController->FilteredRecordCount() > 0; }

void TvlCustomDataProvider::SetCustomDataSource(TvlCustomDataSource* ADataSource) {
  // Setting the current source again, or setting one when sources are not supported, does nothing
  // and causes no rebuild.
  if (!IsCustomDataSourceSupported() || FCustomDataSource == ADataSource) return;
  if (FCustomDataSource) FCustomDataSource->DetachProvider(this);
  FCustomDataSource = ADataSource;
  if (ADataSource) ADataSource->AttachProvider(this);
  TvlCustomDataController* DC = FDataController;
  DC->FInSetCustomDataSource = true;
  // The flag marks the rebuild and is cleared even if RebuildData throws.
  Finally Clear([&] { DC->FInSetCustomDataSource = false; });
  DC->RebuildData();
}

void TvlCustomDataProvider::LoadCustomDataSource() {
  if (TvlCustomDataSource* S = CurrentDataSource()) S->LoadRecordHandles();
}

Boolean TvlCustomDataProvider::GetDetailHasChildren(Integer ARecordIndex, Integer ARelationIndex) {
  TvlCustomDataSource* S = CurrentDataSource();
  return S && S->GetDetailHasChildren(ARecordIndex, ARelationIndex);
}

TvlCustomDataSource* TvlCustomDataProvider::CurrentDataSource() const {
  // Every access records this provider as the source's current one, so source calls made through
  // it see which provider is asking.
  if (FCustomDataSource) FCustomDataSource->FCurrentProvider = const_cast<TvlCustomDataProvider*>(this);
  return FCustomDataSource;
}

void TvlCustomDataProvider::SaveEditedRecord(Integer ARecordIndex) {
  TvlDataStorage* S = FDataController->DataStorage();
  // One internal record holds the saved copy, allocated on first use; 0 means none.
  if (FSavedRecordIndex == 0) FSavedRecordIndex = S->AddInternalRecord();
  FDataController->CopyRecordValues(ARecordIndex, FSavedRecordIndex);
}

void TvlCustomDataProvider::DiscardSavedRecord() {
  if (FSavedRecordIndex == 0) return;
  Integer R = FSavedRecordIndex;
  // The index is cleared before the delete, and the delete is skipped while the storage is being
  // destroyed.
  FSavedRecordIndex = 0;
  if (!FDataController->DataStorage()->Destroying()) FDataController->DataStorage()->DeleteRecord(R);
}

void TvlCustomDataProvider::ResetEditing() {
  TvlCustomDataController* DC = FDataController;
  const Integer Edited = FEditingRecordIndex;
  FEditingRecordIndex = FEditingRecordIndex1 = FEditingRecordIndex2 = vlNoEditingRecordIndex;
  // The new-item record goes with its edit; the next use starts from empty values.
  if (Edited != vlNoEditingRecordIndex && DC->IsNewItemRecord(Edited) && !DC->DataStorage()->Destroying())
    DC->DeleteRecord(Edited);
  FInserting = false;
  EndChange();
  ResetModified();
  DiscardSavedRecord();
}

void TvlCustomDataProvider::PostEditingData() { DoUpdateData(); }

void TvlCustomDataProvider::DoUpdateData() {
  // Nothing happens unless a change is in progress, and a reentrant call is ignored.
  if (!IsChanging() || FInUpdateData) return;
  FInUpdateData = true;
  Finally Clear([&] { FInUpdateData = false; });
  FDataController->UpdateData();
  // The editor's text is written: the change ends (an editor that refused
  // its text raised above and keeps it).
  EndChange();
}

void TvlCustomDataProvider::DoEdit() {
  if (HasEditingRecord()) return;
  EditRecord();
}

void TvlCustomDataProvider::EditRecord() {
  TvlCustomDataController* DC = FDataController;
  // Editing on a focused new-item row starts an insert instead.
  if (DC->UseNewItemRowForEditing() && DC->NewItemRowFocused() && !IsInsertingRecord()) {
    Insert();
    return;
  }
  FEditingRecordIndex = DC->GetActiveRecordIndex();
  if (FEditingRecordIndex == vlNoEditingRecordIndex) return;
  FEditingRecordIndex1 = FEditingRecordIndex2 = vlNoEditingRecordIndex;
  Integer Row = DC->FocusedRowIndex();
  // The neighbour record is the next row's, unless the focused row is the last one; then it is the
  // previous row's, or the same row's when only one row exists. With 3 rows and row 2 focused,
  // Index1 takes row 1's record.
  if (Row >= 0) {
    if (Row < DC->GetRowCount() - 1)
      FEditingRecordIndex2 = DC->GetRowInfo(Row + 1).RecordIndex;
    else
      FEditingRecordIndex1 = DC->GetRowInfo(Row > 0 ? Row - 1 : Row).RecordIndex;
  }
  // A copy of the values is kept so Cancel can write them back.
  if (FEditingRecordIndex >= 0) SaveEditedRecord(FEditingRecordIndex);
  DC->Change({dccUpdateRecord});
}

void TvlCustomDataProvider::AssignGroupingValues(Integer ARecordIndex, const std::vector<Variant>& AValues) {
  TvlCustomDataController* DC = FDataController;
  if (DC->Options().Contains(dcoAssignGroupingValues)) {
    TvlGroupingFieldList* G = DC->DataControllerInfo()->GroupingFieldList();
    // Only levels that have both a grouping field and a supplied value are assigned.
    for (Integer L = 0; L < G->Count() && L < static_cast<Integer>(AValues.size()); ++L)
      if (G->Items(L).Field->ValueDef())
        DC->DataStorage()->SetValue(ARecordIndex, G->Items(L).Field->ValueDef(), AValues[L]);
  }
  DC->DoNewRecord(ARecordIndex);
}

void TvlCustomDataProvider::DoInsert(Boolean AAppend) {
  TvlCustomDataController* DC = FDataController;
  // A fresh insert with no changes is kept rather than replaced by another.
  if (IsInsertingRecord() && !FChanging && !FModified) return;
  // A changed edit is posted before the new record is made.
  if (HasEditingRecord() && (FChanging || FModified)) {
    if (FChanging) PostEditingData();
    Post(false);
  }
  DC->DoBeforeInsert();
  Integer NewRecord;
  {
    DC->BeginUpdate();
    Finally End([&] { DC->EndUpdate(); });
    std::vector<Variant> GroupValues;
    auto TakeGroupValues = [&](Integer R) { DC->GetGroupValues(R, GroupValues); };
    if (HasEditingRecord()) ResetEditing();
    if (DC->UseNewItemRowForEditing()) {
      // The new-item row takes the values; a stored record is appended on post.
      Integer Neighbour = DC->FocusedRecordIndex();
      // With no focused record, the first row supplies the group values.
      if (Neighbour < 0 && DC->GetRowCount() > 0) Neighbour = DC->GetRowInfo(0).RecordIndex;
      TakeGroupValues(Neighbour);
      NewRecord = DC->NewItemRecordIndex();
      DC->FocusNewItemRow(true);
    } else if (AAppend) {
      Integer Rows = DC->GetRowCount();
      Integer Last = Rows > 0 ? DC->GetRowInfo(Rows - 1).RecordIndex : -1;
      TakeGroupValues(Last);
      // In provider mode the custom data source makes the record (its handle).
      NewRecord = DC->IsProviderMode() ? DC->AppendRecord() : DC->DataStorage()->AppendRecord();
      // The neighbour is the last row's record, or the new record itself when there were no rows.
      FEditingRecordIndex1 = Last >= 0 ? Last : NewRecord;
    } else {
      DC->ClearSelection();
      Integer Focused = DC->FocusedRecordIndex();
      Integer Before = Focused >= 0 ? Focused : 0;
      TakeGroupValues(Focused);
      // The insert position is clamped to the record count. With no records and nothing focused,
      // Before is 0 and the record goes at 0.
      NewRecord = std::min(Before, DC->RecordCount());
      if (DC->IsProviderMode()) {
        DC->InsertRecord(NewRecord);
      } else {
        DC->DataStorage()->InsertRecord(NewRecord);
        DC->RecordInserted(NewRecord);
      }
      // The record after the insert is the neighbour. If Before+1 is past the end (Before 2 with 3
      // records), the new record is marked as Index1 instead.
      FEditingRecordIndex2 = Before + 1;
      if (FEditingRecordIndex2 >= DC->RecordCount()) {
        FEditingRecordIndex2 = vlNoEditingRecordIndex;
        FEditingRecordIndex1 = NewRecord;
      }
    }
    FEditingRecordIndex = NewRecord;
    AssignGroupingValues(NewRecord, GroupValues);
    EndChange();
    FInserting = true;
    DC->DataControllerInfo()->Refresh();
  }
  // Focus moves only after EndUpdate, once the record lists have been refreshed.
  DC->ChangeFocusedRecordIndex(NewRecord);
  DC->DoAfterInsert();
}

void TvlCustomDataProvider::Post(Boolean AForcePost) {
  TvlCustomDataController* DC = FDataController;
  if (!HasEditingRecord()) return;
  // A pending editor text is written first.
  PostEditingData();
  Integer Posted = -1;
  Boolean RealPost = false;
  {
    DC->BeginFullUpdate();
    Finally End([&] { DC->EndFullUpdate(); });
    // The record is written when it is a new insert, when it was modified, or when AForcePost is
    // set; an untouched edit is cancelled.
    if (!FInserting || FModified || AForcePost) {
      DC->DoBeforePost();
      Posted = FEditingRecordIndex;
      if (FInserting && DC->IsNewItemRecord(Posted)) {
        // The new-item row's values become a stored record at the end.
        {
          // The source's data change must not end the edit of the new-item record.
          FDataChangedLocked = DC->IsProviderMode();
          Finally Unlock([&] { FDataChangedLocked = false; });
          FInsertedRecordIndex = DC->AppendRecord();
        }
        // The new-item record's values are copied into the appended record, which is then reported
        // as the posted one.
        DC->CopyRecordValues(Posted, FInsertedRecordIndex);
        Posted = FInsertedRecordIndex;
      }
      ResetEditing();
      RealPost = true;
    } else {
      Cancel();
    }
    // Posted stays -1 when the edit was cancelled.
    DC->DataChanged(dcRecord, -1, Posted);
  }
  if (RealPost) DC->DoAfterPost();
}

void TvlCustomDataProvider::Cancel() {
  TvlCustomDataController* DC = FDataController;
  DC->DoBeforeCancel();
  {
    DC->BeginUpdate();
    Finally End([&] { DC->EndUpdate(); });
    Integer E = FEditingRecordIndex;
    // Only an edit index that is a valid record is undone; anything else just resets the edit.
    if (E != vlNoEditingRecordIndex && E >= 0 && E < DC->RecordCount()) {
      if (FInserting) {
        FEditingRecordIndex = vlNoEditingRecordIndex;
        // In provider mode the custom data source made the new record: it
        // goes there too, or it would come back with the next load.
        if (DC->IsProviderMode()) {
          TvlCustomDataSource* S = DC->CustomDataSource();
          const TvlCustomDataSource::TRecordHandle H = S->GetRecordHandleByIndex(E);
          // A handle of -1 means the record has none in the source, so nothing is deleted there.
          if (H != -1) S->DeleteRecord(H);
        }
        DC->DataStorage()->DeleteRecord(E);
        DC->RecordDeleted(E);
      } else if (FSavedRecordIndex != 0) {
        // An existing record takes back the values saved when the edit began.
        DC->CopyRecordValues(FSavedRecordIndex, E);
      }
    }
    ResetEditing();
    DC->DataControllerInfo()->Refresh();
  }
  DC->DoAfterCancel();
}

void TvlCustomDataProvider::FindNearestRecord() {
  TvlCustomDataController* DC = FDataController;
  Integer Row = DC->FocusedRowIndex();
  if (Row < 0 || IsGridMode()) return;
  // In multiselect, with a selection that does not include the focused row, the focused row itself
  // is kept; otherwise the nearest row is taken.
  if (!DC->MultiSelect() || DC->IsRowSelected(Row) || DC->GetSelectedCount() == 0)
    Row = DC->DataControllerInfo()->GetNearestRowIndex(Row);
  DC->NearestRecordIndex = Row >= 0 ? DC->GetRowInfo(Row).RecordIndex : -1;
}

void TvlCustomDataProvider::Delete() {
  TvlCustomDataController* DC = FDataController;
  Integer R = DC->FocusedRecordIndex();
  if (R < 0) return;
  DC->DoBeforeDelete(R);
  {
    // The source's records move: expanded details and the selection follow their keys.
    const Boolean Keys = DC->IsProviderMode();
    // Keys are restored in the Finally, so the save and restore stay paired even if the delete
    // throws.
    if (Keys) DC->SaveKeys();
    Finally Restore([&] {
      if (Keys) DC->RestoreKeys();
    });
    DC->DeleteRecord(R);
    DC->FocusNearestRecord();
  }
  DC->DoAfterDelete();
}

void TvlCustomDataProvider::DeleteRecords(const std::vector<Integer>& AList) {
  TvlCustomDataController* DC = FDataController;
  const Boolean Keys = DC->IsProviderMode();
  if (Keys) DC->SaveKeys();
  Finally Restore([&] {
    if (Keys) DC->RestoreKeys();
  });
  {
    DC->BeginFullUpdate();
    Finally End([&] { DC->EndFullUpdate(); });
    // Deleting from the end of the list keeps its earlier indexes pointing at the same records
    // when the list is ascending.
    for (auto It = AList.rbegin(); It != AList.rend(); ++It) {
      DC->DoBeforeDelete(*It);
      DC->DeleteRecord(*It);
      DC->DoAfterDelete();
    }
    if (DC->InDeleteSelection()) DC->ClearSelection();
  }
  DC->FocusNearestRecord();
}

void TvlCustomDataProvider::DeleteSelection() {
  TvlCustomDataController* DC = FDataController;
  std::vector<Integer> List;
  TvlCustomDataControllerInfo* Info = DC->DataControllerInfo();
  for (Integer I = 0; I < DC->GetSelectedCount(); ++I) {
    TvlRowInfo R = DC->GetRowInfo(DC->GetSelectedRowIndex(I));
    // A selected group row adds every record in that group rather than a single record.
    if (Info->IsGrouped() && R.Level < Info->DataGroups()->LevelCount()) {
      DC->Groups()->LoadRecordIndexes(List, Info->DataGroups()->GetIndexByRowIndex(DC->GetSelectedRowIndex(I)));
    } else {
      List.push_back(R.RecordIndex);
    }
  }
  DC->DeleteRecordList(List);
}

Boolean TvlCustomDataProvider::CanInitEditing(Integer ARecordIndex) {
  FDataController->CheckRecordIndex(ARecordIndex);
  // An edit is started if none exists, and a change begins only if editing actually started; the
  // result is always true.
  if (!HasEditingRecord()) DoEdit();
  if (HasEditingRecord()) BeginChange();
  return true;
}

Variant TvlCustomDataProvider::GetEditValue(Integer ARecordIndex, TvlCustomDataField* AField,
                                            TvlDataEditValueSource) {
  // Asking for the edit value of the no-edit index raises an error.
  if (ARecordIndex == vlNoEditingRecordIndex) DataError(vlSDataRecordIndexError);
  return FDataController->GetValue(ARecordIndex, AField);
}

Boolean TvlCustomDataProvider::SetEditValue(Integer ARecordIndex, TvlCustomDataField* AField, const Variant& AValue,
                                            TvlDataEditValueSource AEditValueSource) {
  Variant V = AValue;
  // Empty text typed into an editor is stored as Null.
  if (AEditValueSource == evsText && VarIsStr(V) && VarToStr(V).empty()) V = Null();
  FDataController->SetValue(ARecordIndex, AField->Index(), V);
  MarkModified();
  return true;
}

void TvlCustomDataProvider::DataChanged(TvlDataChange AKind, Integer AItemIndex, Integer ARecordIndex) {
  // A locked provider does not notify the controller, but the edit is still ended or reset.
  if (FLockCount == 0) FDataController->DataChanged(AKind, AItemIndex, ARecordIndex);
  if (FDataChangedLocked)
    EndChange();
  else
    ResetEditing();
}

// --- Incremental search --------------------------------------------------------------

void TvlDataControllerSearch::Create(TvlCustomDataController* ADataController) { FDataController = ADataController; }

Integer TvlDataControllerSearch::ItemIndex() const {
  // Without a search field the item index is -1, and LocateNext then refuses to search.
  return FDataController->IncrementalSearchField ? FDataController->IncrementalSearchField->Index() : -1;
}

void TvlDataControllerSearch::SetItemIndex(Integer Value) {
  FDataController->CheckItemRange(Value);
  FDataController->IncrementalSearchField = FDataController->GetItemField(Value);
}

Boolean TvlDataControllerSearch::Searching() const { return FDataController->IncrementalSearching; }
String TvlDataControllerSearch::SearchText() const { return FDataController->IncrementalSearchText; }

void TvlDataControllerSearch::FocusRecordListIndex(Integer AIndex) {
  Lock();
  // The focus change runs between Lock and Unlock, and Unlock runs even on throw. Cancel returns
  // early while FLocked is set.
  Finally Done([&] { Unlock(); });
  FDataController->ChangeFocusedRecordIndex(FDataController->DataControllerInfo()->GetInternalRecordIndex(AIndex));
  FDataController->SyncSelectionFocusedRecord();
}

Integer TvlDataControllerSearch::DoSearch(Integer AStartIndex, Integer AEndIndex, Boolean AForward,
                                          const String& AText) {
  TvlCustomDataControllerInfo* Info = FDataController->DataControllerInfo();
  // An end index of -1 means the last position when searching forward and the first when searching
  // back.
  if (AEndIndex == -1) AEndIndex = AForward ? Info->RecordListCount() - 1 : 0;
  const Integer Item = ItemIndex();
  // Both ends are inclusive: from 3 to 5 forward tests positions 3, 4 and 5.
  for (Integer P = AStartIndex; AForward ? P <= AEndIndex : P >= AEndIndex; P += AForward ? 1 : -1)
    if (vlMatchSearchText(FDataController->GetSearchDisplayText(Info->GetInternalRecordIndex(P), Item), AText, true))
      return P;
  return -1;
}

Boolean TvlDataControllerSearch::Locate(Integer AItemIndex, const String& ASubText) {
  TvlCustomDataControllerInfo* Info = FDataController->DataControllerInfo();
  // Empty text or an empty record list fails at once and leaves the search field unchanged.
  if (ASubText.empty() || Info->RecordListCount() == 0) return false;
  TvlCustomDataField* OldField = FDataController->IncrementalSearchField;
  SetItemIndex(AItemIndex);
  if (FDataController->IsGridMode()) {
    Lock();
    Boolean Found;
    {
      Finally Done([&] { Unlock(); });
      Found = FDataController->SearchInGridMode(ASubText, true, false);
    }
    // A failed search puts the previous search field back.
    if (!Found) {
      FDataController->IncrementalSearchField = OldField;
      return false;
    }
    FDataController->IncrementalSearching = true;
    FDataController->IncrementalSearchText = ASubText;
    FDataController->Change({dccSearch});
    return true;
  }
  // The search starts at the focused record, or at 0 when it is not in the list.
  Integer Start = Info->FindRecordListIndex(FDataController->FocusedRecordIndex());
  if (Start < 0) Start = 0;
  Integer Found = DoSearch(Start, -1, true, ASubText);
  // The search wraps around: positions 0 to Start-1 are searched after the end is reached.
  if (Found < 0 && Start > 0) Found = DoSearch(0, Start - 1, true, ASubText);
  if (Found < 0) {
    FDataController->IncrementalSearchField = OldField;
    return false;
  }
  FocusRecordListIndex(Found);
  FDataController->IncrementalSearching = true;
  FDataController->IncrementalSearchText = ASubText;
  FDataController->Change({dccSearch});
  if (FDataController->MultiSelect()) FDataController->CheckFocusedSelected();
  return true;
}

Boolean TvlDataControllerSearch::LocateNext(Boolean AForward) {
  TvlCustomDataControllerInfo* Info = FDataController->DataControllerInfo();
  if (!Searching() || SearchText().empty() || ItemIndex() < 0 || Info->RecordListCount() == 0) return false;
  if (FDataController->IsGridMode()) {
    Lock();
    Finally Done([&] { Unlock(); });
    return FDataController->SearchInGridMode(SearchText(), AForward, true);
  }
  Integer Cur = Info->FindRecordListIndex(FDataController->FocusedRecordIndex());
  if (Cur < 0) return false;
  // The search resumes next to the current record in the chosen direction and does not wrap: at
  // the last record, a forward search returns false.
  Integer Start = Cur + (AForward ? 1 : -1);
  if (Start < 0 || Start >= Info->RecordListCount()) return false;
  Integer Found = DoSearch(Start, -1, AForward, SearchText());
  if (Found < 0) return false;
  FocusRecordListIndex(Found);
  if (FDataController->MultiSelect()) FDataController->CheckFocusedSelected();
  return true;
}

void TvlDataControllerSearch::Cancel() {
  // While locked, or when no search is running, Cancel leaves the search text as it is.
  if (FLocked || !FDataController->IncrementalSearching) return;
  FDataController->IncrementalSearchText.clear();
  FDataController->IncrementalSearching = false;
  FDataController->Change({dccSearch});
}
