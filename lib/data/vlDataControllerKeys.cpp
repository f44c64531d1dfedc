/*
 * Saves view state by record key and puts it back after records move: which records have expanded
 * details (with their active relation, recursing into detail controllers of the master's class)
 * and which record each selection entry points at. SaveKeys and RestoreKeys on the controller nest
 * through a lock count. The outermost SaveKeys builds a TvlSaveObject, which saves TvlDetailKeys
 * and TvlSelectedKeys, and the matching outermost RestoreKeys restores and frees it. Each key list
 * binds to the controller's key fields, gathers TvlKeyInfo entries in DoSave and sorts them by
 * key. DoRestore then looks up each current record's key by binary search. The locate objects read
 * the sought values into one internal storage record and search the controller's records for a
 * match.
 */
#include "lib/data/vlDataControllerKeys.h"

#include <algorithm>

#include "lib/data/vlDataController.h"
#include "lib/foundation/vlVariants.h"
#include "platform/rtl/Finally.h"

CL_IMPLEMENT_CLASS(TvlKeyInfo)
CL_IMPLEMENT_CLASS(TvlSelectedKeyInfo)
CL_IMPLEMENT_CLASS(TvlDetailKeyInfo)
CL_IMPLEMENT_CLASS(TvlKeys)
CL_IMPLEMENT_CLASS(TvlDetailKeys)
CL_IMPLEMENT_CLASS(TvlSelectedKeys)
CL_IMPLEMENT_CLASS(TvlSaveObject)
CL_IMPLEMENT_CLASS(TvlDataControllerLocateObject)
CL_IMPLEMENT_CLASS(TvlDataControllerKeyLocateObject)
CL_IMPLEMENT_CLASS(TvlDataControllerGroupLocateObject)

// --- TvlKeys ---------------------------------------------------------------------------

void TvlKeys::Destroy() {
  // Every key info is freed before the base class is destroyed, because the list owns its entries.
  Clear();
  inherited::Destroy();
}

// The key fields are refetched on every bind, so RecordKey always uses the controller's current
// key fields; Restore binds again before any lookup.
void TvlKeys::Bind(TvlCustomDataController* ADataController) {
  FDataController = ADataController;
  FKeyFields.clear();
  FDataController->GetKeyFields(FKeyFields);
}

// With no key fields this is the provider's record id or Null, with one field its value, and with
// more fields a variant array.
Variant TvlKeys::RecordKey(Integer ARecordIndex) { return FDataController->GetRecordKeyValue(ARecordIndex, FKeyFields); }

// Clear comes first, so the key list never mixes entries from two saves.
void TvlKeys::Save(TvlCustomDataController* ADataController) {
  Clear();
  Bind(ADataController);
  DoSave();
  // FindKey's lower_bound needs this order. Because the sort is stable, equal keys keep their save
  // order: selection entries 0 and 2 sharing key 5 stay in that order, so entry 0 is found first.
  std::stable_sort(FKeys.begin(), FKeys.end(),
                   [](TvlKeyInfo* A, TvlKeyInfo* B) { return vlCompareVariants(A->Key, B->Key) < 0; });
}

void TvlKeys::Restore(TvlCustomDataController* ADataController) {
  Bind(ADataController);
  // When nothing was saved, the method returns here with nothing to free.
  if (FKeys.empty()) return;
  // The saved keys are consumed: they are freed after DoRestore even if it throws.
  Finally Done([&] { Clear(); });
  DoRestore();
}

Boolean TvlKeys::FindKey(Integer ARecordIndex, Integer& AIndex) {
  // The keys are sorted: the first equal one by halving.
  const Variant K = RecordKey(ARecordIndex);
  // lower_bound gives the first entry whose key is not less than K, and the equality test rejects
  // a near miss. For keys [1,3,3,7], K=3 gives index 1, while K=4 lands on 7 and fails the test.
  auto It = std::lower_bound(FKeys.begin(), FKeys.end(), K,
                             [](TvlKeyInfo* A, const Variant& B) { return vlCompareVariants(A->Key, B) < 0; });
  if (It != FKeys.end() && vlCompareVariants((*It)->Key, K) == 0) {
    AIndex = static_cast<Integer>(It - FKeys.begin());
    return true;
  }
  AIndex = -1;
  return false;
}

void TvlKeys::FreeKey(TvlKeyInfo* AKey) { Free(AKey); }

// Entries after AIndex move down by one, so a caller holding later indexes must look them up
// again.
void TvlKeys::Delete(Integer AIndex) {
  FreeKey(FKeys[AIndex]);
  FKeys.erase(FKeys.begin() + AIndex);
}

void TvlKeys::Clear() {
  for (TvlKeyInfo* K : FKeys) FreeKey(K);
  FKeys.clear();
}

// --- Detail keys -----------------------------------------------------------------------

namespace {

// The detail controller behind a record's existing link object for a
// relation (none is created here), when it is of the master's class: only
// those are saved and restored recursively.
TvlCustomDataController* SameClassDetail(TvlCustomDataController* AMaster, Integer ARecordIndex,
                                         Integer ARelationIndex) {
  TvlCustomDataRelationList* Relations = AMaster->Relations();
  // A relation index outside the list, such as -1 when the record has no active relation, gives no
  // detail.
  if (ARelationIndex < 0 || ARelationIndex >= Relations->Count()) return nullptr;
  TvlDetailObject* D = Relations->GetDetailObject(ARecordIndex);
  // Only an existing link object is used; a record whose detail object has no link at that index
  // yields nullptr.
  TObject* Link = D && ARelationIndex < D->LinkObjectCount() ? D->LinkObjects(ARelationIndex) : nullptr;
  if (!Link) return nullptr;
  auto* Detail = dynamic_cast<TvlCustomDataController*>(AMaster->GetDetailDataControllerByLinkObject(Link));
  // Only a detail of the master's class (or a subclass of it) is recursed into, since it can take
  // a TvlSaveObject of its own.
  return Detail && Detail->InheritsFrom(AMaster->ClassType()) ? Detail : nullptr;
}

}  // namespace

void TvlDetailKeys::FreeKey(TvlKeyInfo* AKey) {
  // A detail key info owns its nested save object, so the two are freed together.
  if (auto* D = dynamic_cast<TvlDetailKeyInfo*>(AKey)) Free(D->SubDetail);
  inherited::FreeKey(AKey);
}

void TvlDetailKeys::DoSave() {
  for (Integer R = 0; R < FDataController->RecordCount(); ++R) {
    // Only expanded records are saved; collapsed ones are simply absent when restoring.
    if (!FDataController->GetDetailExpanding(R)) continue;
    auto* Info = New<TvlDetailKeyInfo>();
    FKeys.push_back(Info);
    Info->Key = RecordKey(R);
    Info->ActiveRelationIndex = FDataController->GetDetailActiveRelationIndex(R);
    // A nested save object is created even without a same-class detail, so every detail key info
    // has one to free.
    Info->SubDetail = New<TvlSaveObject>();
    if (TvlCustomDataController* Detail = SameClassDetail(FDataController, R, Info->ActiveRelationIndex))
      Info->SubDetail->Save(Detail);
  }
}

void TvlDetailKeys::DoRestore() {
  // Entries are not removed here, so records sharing a key all take the state of the first entry
  // with that key.
  for (Integer R = 0; R < FDataController->RecordCount() && !FKeys.empty(); ++R) {
    Integer K;
    if (!FindKey(R, K)) continue;
    auto* Info = static_cast<TvlDetailKeyInfo*>(FKeys[K]);
    // The expansion is set first and the relation second. Recursion happens only if the controller
    // then reports both as applied, because a detail that did not open has nothing to restore
    // into.
    FDataController->ChangeDetailExpanding(R, true);
    FDataController->ChangeDetailActiveRelationIndex(R, Info->ActiveRelationIndex);
    if (FDataController->GetDetailExpanding(R) &&
        FDataController->GetDetailActiveRelationIndex(R) == Info->ActiveRelationIndex)
      if (TvlCustomDataController* Detail = SameClassDetail(FDataController, R, Info->ActiveRelationIndex))
        Info->SubDetail->Restore(Detail);
  }
}

// --- Selected keys ---------------------------------------------------------------------

void TvlSelectedKeys::DoSave() {
  // Each entry is saved with its position in the selection, so its record index can be rewritten
  // in place on restore.
  TvlDataSelection* S = FDataController->DataControllerInfo()->Selection();
  for (Integer I = 0; I < S->Count(); ++I) {
    const TvlSelectionEntry& E = S->Items(I);
    // Entries with a negative level, and entries whose record index is beyond the current record
    // count, get no key.
    if (E.Level < 0 || E.RecordIndex >= FDataController->RecordCount()) continue;
    auto* Info = New<TvlSelectedKeyInfo>();
    FKeys.push_back(Info);
    Info->SelectedIndex = I;
    Info->Key = RecordKey(E.RecordIndex);
  }
}

void TvlSelectedKeys::DoRestore() {
  TvlCustomDataControllerInfo* DCI = FDataController->DataControllerInfo();
  TvlDataSelection* S = DCI->Selection();
  // With an empty selection there is nothing to repoint; the saved keys are still freed by
  // Restore.
  if (S->Count() == 0) return;
  // Entries whose key is found take their record's new index; the others
  // lose their record and are dropped with every entry already without one.
  for (Integer R = 0; R < FDataController->RecordCount() && !FKeys.empty(); ++R) {
    Integer K;
    if (!FindKey(R, K)) continue;
    const Integer Sel = static_cast<TvlSelectedKeyInfo*>(FKeys[K])->SelectedIndex;
    // The bounds test guards against the selection having shrunk since the save.
    if (Sel < S->Count()) S->Items(Sel).RecordIndex = R;
    // Removing the matched entry lets a later record with the same key find the next duplicate.
    // Keys 5 saved for entries 0 and 2 go to the first and second records that have key 5.
    Delete(K);
  }
  // The keys still left matched no current record, so their entries are marked as having lost it.
  for (TvlKeyInfo* K : FKeys) {
    const Integer Sel = static_cast<TvlSelectedKeyInfo*>(K)->SelectedIndex;
    if (Sel < S->Count()) S->Items(Sel).RecordIndex = -1;
  }
  // Deleting from the back keeps the indexes of entries not yet visited valid. Entries that
  // already had index -1 are dropped here too.
  for (Integer I = S->Count() - 1; I >= 0; --I)
    if (S->Items(I).RecordIndex == -1) S->Delete(I);
  DCI->ExpandingChanged();
}

// --- TvlSaveObject ---------------------------------------------------------------------

void TvlSaveObject::Create() {
  // Both key lists live as long as the save object, which Save and Restore reuse.
  FDetailKeys = New<TvlDetailKeys>();
  FSelectedKeys = New<TvlSelectedKeys>();
}

void TvlSaveObject::Destroy() {
  Free(FSelectedKeys);
  Free(FDetailKeys);
  inherited::Destroy();
}

void TvlSaveObject::Save(TvlCustomDataController* ADataController) {
  // While a link object is being created, the owner is being destroyed, or records cannot be found
  // by key, nothing is saved. The lists stay empty and a later Restore changes nothing by key.
  if (ADataController->IsCreatingLinkObject() || ADataController->IsOwnerDestroying() ||
      !ADataController->CanFindRecordsByKey())
    return;
  FDetailKeys->Save(ADataController);
  FSelectedKeys->Save(ADataController);
}

void TvlSaveObject::Restore(TvlCustomDataController* ADataController) {
  if (ADataController->IsCreatingLinkObject()) return;
  // Without key lookup, the selection and the bookmark are only validated against the current
  // records.
  if (ADataController->CanFindRecordsByKey()) {
    FDetailKeys->Restore(ADataController);
    FSelectedKeys->Restore(ADataController);
  } else {
    ADataController->DataControllerInfo()->ValidateSelection();
    ADataController->CheckBookmarkValid(-1);
  }
}

// --- Locate objects ------------------------------------------------------------------------

void TvlDataControllerLocateObject::Destroy() {
  Clear();
  inherited::Destroy();
}

void TvlDataControllerLocateObject::Clear() {
  // An internal record index of 0 means no internal record has been allocated yet.
  if (FInternalRecordIndex == 0) return;
  FDataController->DataStorage()->DeleteRecord(FInternalRecordIndex);
  FInternalRecordIndex = 0;
}

void TvlDataControllerLocateObject::ReadData(TvlValueDefReader* AValueDefReader) {
  TvlDataStorage* Storage = FDataController->DataStorage();
  // The internal record is allocated on the first read and reused by later reads until Clear.
  if (FInternalRecordIndex == 0) FInternalRecordIndex = Storage->AddInternalRecord();
  FDataController->BeginUnboundCopy();
  // The unbound copy is ended even if ReadRecord throws.
  Finally Done([&] { FDataController->EndUnboundCopy(); });
  Storage->ReadRecord(FInternalRecordIndex, AValueDefReader);
}

// The search is linear and returns the first record whose values all compare equal. With FFields
// empty, Match stays true, so record 0 is returned whenever any record exists.
Integer TvlDataControllerKeyLocateObject::FindRecordIndex() {
  if (FInternalRecordIndex == 0) return -1;
  TvlDataStorage* Storage = FDataController->DataStorage();
  std::vector<Variant> Wanted;
  for (TvlCustomDataField* F : FFields) Wanted.push_back(Storage->GetValue(FInternalRecordIndex, F->ValueDef()));
  for (Integer R = 0; R < FDataController->RecordCount(); ++R) {
    Boolean Match = true;
    for (size_t I = 0; Match && I < FFields.size(); ++I)
      Match = vlCompareVariants(FDataController->GetValue(R, FFields[I]), Wanted[I]) == 0;
    if (Match) return R;
  }
  return -1;
}

void TvlDataControllerGroupLocateObject::Create(TvlCustomDataController* ADataController) {
  inherited::Create(ADataController);
  // Groups sorted by display text are not in value order: scan them.
  FIsGroupDataSorted = true;
  TvlGroupingFieldList* Grouping = ADataController->DataControllerInfo()->GroupingFieldList();
  for (Integer I = 0; I < Grouping->Count(); ++I)
    if (ADataController->IsSortByDisplayText(Grouping->Items(I).Field)) FIsGroupDataSorted = false;
}

Integer TvlDataControllerGroupLocateObject::FindRecordIndex() {
  if (FInternalRecordIndex == 0) return -1;
  TvlCustomDataControllerInfo* Info = FDataController->DataControllerInfo();
  // FLevel must name an existing grouping level; otherwise no group is found.
  if (FLevel < 0 || FLevel >= Info->GroupingFieldList()->Count()) return -1;
  // The internal record holds values: display-text sorting does not apply to it.
  const Boolean WasFinding = FDataController->FInternalFindRecord;
  FDataController->FInternalFindRecord = true;
  // The previous flag is put back even on throw, so nested finds keep their own setting.
  Finally Restore([&] { FDataController->FInternalFindRecord = WasFinding; });
  Info->PrepareSortingFields();
  // Sorting fields are prepared once for all the comparisons and unprepared however the search
  // ends.
  Finally Done([&] { Info->UnprepareSortingFields(); });
  // Levels are compared from 0 down to FLevel, and the first nonzero result decides, so a group is
  // matched by all of its enclosing group values.
  auto Compare = [&](Integer ARecordIndex) {
    for (Integer L = 0; L <= FLevel; ++L)
      if (Integer C = Info->CompareGroupRecords(FInternalRecordIndex, ARecordIndex, L)) return C;
    return 0;
  };
  const Integer N = Info->RecordListCount();
  if (FIsGroupDataSorted) {
    // This is a lower-bound search over record list positions. For group values [A,A,B,B,C] and
    // sought B, Lo ends at 2, the first B.
    Integer Lo = 0, Hi = N;
    while (Lo < Hi) {
      const Integer Mid = Lo + (Hi - Lo) / 2;
      if (Compare(Info->GetInternalRecordIndex(Mid)) > 0)
        Lo = Mid + 1;
      else
        Hi = Mid;
    }
    // The result is the internal record index at that position, not the position itself.
    return Lo < N && Compare(Info->GetInternalRecordIndex(Lo)) == 0 ? Info->GetInternalRecordIndex(Lo) : -1;
  }
  for (Integer P = 0; P < N; ++P)
    if (Compare(Info->GetInternalRecordIndex(P)) == 0) return Info->GetInternalRecordIndex(P);
  return -1;
}

// --- The controller's key operations ------------------------------------------------------

Variant TvlCustomDataController::GetRecordKeyValue(Integer ARecordIndex,
                                                   const std::vector<TvlCustomDataField*>& AKeyFields) {
  if (AKeyFields.empty()) {
    TvlCustomDataSource* Source = IsProviderMode() ? CustomDataSource() : nullptr;
    // Keyless records use the custom data source's id for the record's handle, and only in
    // provider mode; in every other case the key is Null.
    return Source ? Source->GetRecordId(Source->GetRecordHandleByIndex(ARecordIndex)) : Null();
  }
  if (AKeyFields.size() == 1) return GetValue(ARecordIndex, AKeyFields[0]);
  const Integer N = static_cast<Integer>(AKeyFields.size());
  // The array runs from 0 to N-1 and holds the key fields' values in the order of AKeyFields.
  Variant Result = VarArrayCreate({0, N - 1}, varVariant);
  for (Integer I = 0; I < N; ++I) VarArrayPut(Result, GetValue(ARecordIndex, AKeyFields[I]), {I});
  return Result;
}

Integer TvlCustomDataController::GetDetailActiveRelationIndex(Integer ARecordIndex) {
  if (!FRelations || FRelations->Count() == 0) return -1;
  TvlDetailObject* D = FRelations->GetDetailObject(ARecordIndex);
  return D ? D->ActiveRelationIndex() : -1;
}

void TvlCustomDataController::ChangeDetailActiveRelationIndex(Integer ARecordIndex, Integer ARelationIndex) {
  // Setting the relation that is already active does nothing, so no edit is posted and no change
  // is reported.
  if (!FRelations || FRelations->Count() == 0 || GetDetailActiveRelationIndex(ARecordIndex) == ARelationIndex) return;
  // A pending edit is posted before the relation switches.
  PostPendingEdit();
  if (TvlDetailObject* D = FRelations->GetDetailObject(ARecordIndex)) {
    D->SetActiveRelationIndex(ARelationIndex);
    Change({dccDetail});
  }
}

void TvlCustomDataController::SaveKeys() {
  // Only the outermost call saves and begins the full update. For Save, Save, Restore, Restore,
  // only the second Restore restores.
  if (FSaveObjectLockCount++ != 0) return;
  BeginFullUpdate();
  if (!FSaveObject) FSaveObject = New<TvlSaveObject>();
  FSaveObject->Save(this);
}

void TvlCustomDataController::RestoreKeys() {
  // A RestoreKeys without a matching SaveKeys is ignored, so the count never goes below zero.
  if (FSaveObjectLockCount == 0 || --FSaveObjectLockCount != 0) return;
  // The save object is freed and the full update is ended even if Restore throws.
  Finally Done([&] {
    Free(FSaveObject);
    FSaveObject = nullptr;
    EndFullUpdate();
  });
  FSaveObject->Restore(this);
}
