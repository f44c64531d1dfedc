// Master-detail of the data-set controller: detail controllers show the
// rows of a detail data set whose detail key fields hold the master record's
// master key values; the detail data set is moved there (Locate) or, in SQL
// mode, reopened with those values as parameters.
#include "lib/data/vlDBData.h"

#include "lib/data/vlDataConsts.h"
#include "platform/classes/Lists.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Variants.h"

namespace {

// Edit, insert and set-key states hold a record that moving the cursor would post or cancel, so
// callers check this before comparing or locating.
Boolean IsEditState(TDataSet* ADataSet) {
  TDataSetState S = ADataSet->State();
  return S == dsEdit || S == dsInsert || S == dsSetKey;
}

// The data set's current values of the named fields; Unassigned when one is missing.
Variant DataSetKeyValues(TDataSet* ADataSet, const String& ANames) {
  // A missing data set, an inactive one or an empty name list gives Unassigned, and callers treat
  // Unassigned as "cannot compare" and stop.
  if (!ADataSet || !ADataSet->Active() || ANames.empty()) return Variant();
  TList* Fields = New<TList>();
  // The temporary field list is freed on both the early return and the normal one.
  Finally F([&] { Free(Fields); });
  if (!vlFindFields(ADataSet, ANames, Fields)) return Variant();
  return vlGetFieldsValue(ADataSet, Fields);
}

}  // namespace

// --- Mode settings ------------------------------------------------------------------------

Boolean TvlDBDataModeController::DetailIsCurrentQuery(const String& AMasterDetailKeyFieldNames,
                                                      const Variant& AMasterDetailKeyValues) {
  TDataSet* DS = FDataController->DataSet();
  // An assigned handler replaces the adapter entirely; the adapter is consulted only when no
  // handler is set.
  if (Assigned(FOnDetailIsCurrentQuery))
    return FOnDetailIsCurrentQuery(this, DS, AMasterDetailKeyFieldNames, AMasterDetailKeyValues);
  return FDataController->GetDetailFilterAdapter()->IsCurrentQuery(DS, AMasterDetailKeyFieldNames,
                                                                   AMasterDetailKeyValues);
}

void TvlDBDataModeController::DoDetailFirst(const String& AMasterDetailKeyFieldNames,
                                            const Variant& AMasterDetailKeyValues, Boolean& AReopened) {
  // Cleared before the handler runs, so a handler that never sets it reports that no reopen
  // happened.
  AReopened = false;
  TDataSet* DS = FDataController->DataSet();
  if (Assigned(FOnDetailFirst)) {
    FOnDetailFirst(this, DS, AMasterDetailKeyFieldNames, AMasterDetailKeyValues, AReopened);
    return;
  }
  // The adapter either moves the data set to the first matching row or, when FDetailInSQLMode is
  // set, reopens it with the values as parameters and sets AReopened.
  FDataController->GetDetailFilterAdapter()->SetFilter(DS, AMasterDetailKeyFieldNames, AMasterDetailKeyValues,
                                                       FDetailInSQLMode, AReopened);
}

// --- Provider ------------------------------------------------------------------------------

Boolean TvlDBDataProvider::IsDetailLoad() {
  // A detail load needs a detail clone outside grid mode, a DB master relation, key names and
  // master values. The names are empty whenever no master key names are set. If any of these is
  // missing, the provider reads the whole data set from its first row.
  TvlDBDataController* DC = DBDataController();
  return DC->IsDetailClone() && !IsGridMode() && DC->DBMasterRelation() &&
         !DC->GetMasterDetailKeyFieldNames().empty() && !VarIsEmpty(DC->MasterDetailKeyValues());
}

void TvlDBDataProvider::First() {
  TDataSet* DS = DataSet();
  // The inherited reset runs even when the data set is inactive; only the data-set positioning
  // below is skipped.
  inherited::First();
  if (!DS || !DS->Active()) return;
  FInFirst = true;
  // FInFirst is cleared on every exit, including when the adapter or handler throws.
  Finally Clear([&] { FInFirst = false; });
  if (!IsDetailLoad()) {
    DS->First();
    return;
  }
  TvlDBDataController* DC = DBDataController();
  Boolean Reopened = false;
  DC->DataModeController()->DoDetailFirst(DC->GetMasterDetailKeyFieldNames(), DC->MasterDetailKeyValues(), Reopened);
  // Kept so later code can tell that the fields were recreated by this call.
  FRecreatedFieldsAfterFirst = Reopened;
  if (Reopened) {
    // A reopened data set has new fields and no old bookmark.
    SavePos();
    DC->BindFieldTypes();
  }
  // Marks this provider as the one whose rows the data set now holds, which takes that mark from
  // the other detail providers.
  SetIsDataSetCurrent(true);
}

// In a detail load, reading stops at the first row whose key values differ from the master's. For
// example, with master values 5, rows keyed 5, 5, 6 end the detail before the third row, so only
// the run of matching rows starting at the positioned one is read.
Boolean TvlDBDataProvider::IsDetailEOF() {
  TDataSet* DS = DataSet();
  if (!DS || !DS->Active()) return true;
  if (!IsDetailLoad()) return DS->Eof();
  if (DS->Eof()) return true;
  // A row being edited or inserted counts as part of the detail even if its key fields do not yet
  // hold the master's values.
  if (IsEditState(DS)) return false;
  TvlDBDataController* DC = DBDataController();
  return !vlDBKeysEqual(DC->MasterDetailKeyValuesOfDataSet(), DC->MasterDetailKeyValues());
}

void TvlDBDataProvider::SetIsDataSetCurrent(Boolean Value) {
  // Only the change from not current to current resets the others; setting the same value again
  // only re-notifies the controller.
  if (Value && !FIsDataSetCurrent) {
    // The other detail controllers of the same data set no longer show it; in
    // SQL mode their rows are gone from it, so they lose their focus too.
    TvlCustomDataRelation* Relation = DBDataController()->GetMasterRelation();
    // The loop runs over a copy of the provider list, so changes to that list made while focus
    // changes do not affect the iteration.
    for (TvlDBDataProvider* P : std::vector<TvlDBDataProvider*>(ProviderList())) {
      TvlDBDataController* C = P->DBDataController();
      // FInResetDataSetCurrent keeps a controller from being reset again while its own reset is
      // still running.
      if (P == this || P->DataSet() != DataSet() || !C->IsDetailMode() || C->FInResetDataSetCurrent) continue;
      C->FInResetDataSetCurrent = true;
      Finally Clear([&] { C->FInResetDataSetCurrent = false; });
      // The field is written directly rather than through SetIsDataSetCurrent, so the other
      // providers do not start a reset of their own.
      P->FIsDataSetCurrent = false;
      // Only clones of the same relation in SQL mode lose focus, because their rows were replaced
      // by the reopen; in locate mode the rows are still in the data set.
      if (C->GetMasterRelation() == Relation && C->IsDetailClone() && C->DataModeController()->DetailInSQLMode())
        C->ChangeFocusedRecordIndex(-1);
    }
  }
  FIsDataSetCurrent = Value;
  DBDataController()->DataSetCurrentChanged(Value);
}

// True while another detail provider on the same data set is loading. Moving the cursor at that
// point would disturb its read.
Boolean TvlDBDataProvider::IsDetailDataSetBusy() {
  for (TvlDBDataProvider* P : ProviderList())
    if (P != this && P->DataSet() == DataSet() && P->FLoading && P->DBDataController()->IsDetailMode()) return true;
  return false;
}

Boolean TvlDBDataProvider::IsOtherDetailChanged() {
  TvlDBDataController* DC = DBDataController();
  // Only SQL-mode clones can have their rows replaced by another detail's query.
  if (!DC->IsDetailClone() || !DC->DataModeController()->DetailInSQLMode()) return false;
  // Outside sync mode there is no check, and the data set is always assumed to hold another
  // detail's rows.
  if (!DC->DataModeController()->DetailInSyncMode()) return true;
  if (FIsDataSetCurrent || VarIsEmpty(DC->MasterDetailKeyValues())) return false;
  // In sync mode, a provider that is not current counts as changed only when the data set's
  // current key values differ from its own master values.
  return !vlDBKeysEqual(DC->MasterDetailKeyValuesOfDataSet(), DC->MasterDetailKeyValues());
}

Boolean TvlDBDataProvider::GetDetailHasChildren(Integer ARecordIndex, Integer ARelationIndex) {
  TvlDBDataController* DC = DBDataController();
  auto* R = dynamic_cast<TvlDBDataRelation*>(DC->Relations()->Items(ARelationIndex));
  TvlDBDataController* Detail = R ? R->DetailPattern() : nullptr;
  // Relations that are not DB relations, or that have no detail pattern, use the inherited answer.
  if (!Detail) return inherited::GetDetailHasChildren(ARecordIndex, ARelationIndex);
  Boolean Result = true;
  const Variant ID = R->GetMasterRecordID(ARecordIndex);
  const String Names = Detail->GetMasterDetailKeyFieldNames();
  if (Assigned(Detail->OnDetailHasChildren())) {
    Detail->OnDetailHasChildren()(Detail, ARecordIndex, ARelationIndex, Names, ID, Result);
    return Result;
  }
  TvlDBDataModeController* Mode = Detail->DataModeController();
  // Grid and SQL modes would need a reload to find out, so they keep the default answer of true.
  if (Mode->GridMode() || Mode->DetailInSQLMode()) return Result;
  TDataSet* DS = Detail->DataSet();
  if (!DS || !DS->Active()) return false;
  // Without key names or a master record ID there is nothing to locate, so the default answer
  // stays.
  if (Names.empty() || VarIsEmpty(ID)) return Result;
  // Locating would cancel the detail data set's pending edit: a question
  // never does that, so it keeps its default answer.
  if (IsEditState(DS)) return Result;
  TvlDBDataProvider* P = Detail->DBProvider();
  {
    // The lock and saved position, restored in the Finally, put the data set back where it stood
    // even when Locate throws.
    P->LockDataSet();
    P->SavePos();
    Finally Back([&] {
      P->RestorePos();
      P->UnlockDataSet();
    });
    Result = DS->Locate(Names, ID, TLocateOptions());
  }
  // Runs after the position is restored, so the detail pattern resyncs from its real position.
  Detail->SyncMasterPos();
  return Result;
}

void TvlDBDataProvider::SetLoadAllNeeded(Boolean Value) {
  if (LoadAllNeeded() == Value) return;
  const Boolean Was = IsGridMode();
  inherited::SetLoadAllNeeded(Value);
  // The layout is rebuilt only when the grid-mode outcome actually flips and there is an active
  // data set to reload.
  if (IsGridMode() != Was && DataSet() && DataSet()->Active()) LayoutChanged();
}

// --- Controller -------------------------------------------------------------------------------

void TvlDBDataController::Assign(TPersistent* Source) {
  // Sources that are not DB data controllers get only the inherited assignment.
  auto* S = dynamic_cast<TvlDBDataController*>(Source);
  if (!S) {
    inherited::Assign(Source);
    return;
  }
  {
    // BeginUpdate batches the change notifications from the setters below into one.
    BeginUpdate();
    Finally End([&] { EndUpdate(); });
    inherited::Assign(Source);
    FDataModeController->Assign(S->FDataModeController);
    SetKeyFieldNames(S->FKeyFieldNames);
    SetDetailKeyFieldNames(S->FDetailKeyFieldNames);
    SetMasterKeyFieldNames(S->FMasterKeyFieldNames);
    FOnDetailHasChildren = S->FOnDetailHasChildren;
  }
  // Last and unlocked: the data source loads at once and focuses the data set's record.
  SetDataSource(S->DataSource());
}

TvlDBDataRelation* TvlDBDataController::DBMasterRelation() const {
  return dynamic_cast<TvlDBDataRelation*>(GetMasterRelation());
}

TvlDBDataController* TvlDBDataController::MasterDBDataController() const {
  TvlDBDataRelation* R = DBMasterRelation();
  return R ? R->MasterDataController() : nullptr;
}

void TvlDBDataController::SetDetailKeyFieldNames(const String& Value) {
  if (FDetailKeyFieldNames == Value) return;
  FDetailKeyFieldNames = Value;
  ResetMasterDetailKeyFields();
  // Only a pattern, not a clone, makes the relation rebind the master key field to the new names.
  if (TvlDBDataRelation* R = DBMasterRelation(); R && !IsDetailClone()) R->KeyFieldNamesChanged();
}

void TvlDBDataController::SetMasterKeyFieldNames(const String& Value) {
  if (FMasterKeyFieldNames == Value) return;
  FMasterKeyFieldNames = Value;
  ResetMasterDetailKeyFields();
  if (TvlDBDataRelation* R = DBMasterRelation(); R && !IsDetailClone()) R->KeyFieldNamesChanged();
}

String TvlDBDataController::GetMasterDetailKeyFieldNames() {
  // Detail key names count only when master key names are also set. For example, detail "ORDER_ID"
  // with empty master names gives an empty string, and detail loading is off.
  return FMasterKeyFieldNames.empty() ? String() : FDetailKeyFieldNames;
}

TList* TvlDBDataController::MasterDetailKeyFields() {
  TDataSet* DS = DataSet();
  if (!DS || !DS->Active()) return nullptr;
  // The list is created lazily and then reused; ResetMasterDetailKeyFields only clears it.
  if (!FMasterDetailKeyFields) {
    FMasterDetailKeyFields = New<TList>();
    FMasterDetailKeyFieldsFound = false;
  }
  if (!FMasterDetailKeyFieldsFound) {
    const String Names = GetMasterDetailKeyFieldNames();
    FMasterDetailKeyFields->Clear();
    // A failed lookup leaves the found flag false, so every later call searches again instead of
    // caching the failure.
    if (Names.empty() || !vlFindFields(DS, Names, FMasterDetailKeyFields)) {
      FMasterDetailKeyFields->Clear();
      return nullptr;
    }
    FMasterDetailKeyFieldsFound = true;
  }
  return FMasterDetailKeyFields;
}

Variant TvlDBDataController::MasterDetailKeyValuesOfDataSet() {
  TList* Fields = MasterDetailKeyFields();
  return Fields ? vlGetFieldsValue(DataSet(), Fields) : Variant();
}

void TvlDBDataController::AssignMasterDetailKeys() {
  // Keys are written only when the option is on, the controller is a detail clone and master
  // values exist.
  if (!Options().Contains(dcoAssignMasterDetailKeys) || !IsDetailClone() || VarIsEmpty(FMasterDetailKeyValues)) return;
  TList* Fields = MasterDetailKeyFields();
  if (!Fields) return;
  const Integer Count = Fields->Count();
  for (Integer I = 0; I < Count; ++I) {
    auto* F = static_cast<TField*>(Fields->Items(I));
    // A single key field takes the whole value, while several take one array element each. For
    // example, names "A;B" with values [1, 2] assign A=1 and B=2.
    DBProvider()->AssignValue(F, Count == 1 ? FMasterDetailKeyValues : Variant(FMasterDetailKeyValues[I]));
  }
}

void TvlDBDataController::ResetMasterDetailKeyFields() {
  // The next MasterDetailKeyFields call then finds the fields again by the current names.
  FMasterDetailKeyFieldsFound = false;
  if (FMasterDetailKeyFields) FMasterDetailKeyFields->Clear();
}

void TvlDBDataController::SetMasterRelation(TvlCustomDataRelation* AMasterRelation, Integer AMasterRecordIndex) {
  inherited::SetMasterRelation(AMasterRelation, AMasterRecordIndex);
  auto* R = dynamic_cast<TvlDBDataRelation*>(AMasterRelation);
  if (!R) return;
  if (AMasterRecordIndex == -1) {
    // A new pattern: the master binds its master key field to this detail's names.
    R->KeyFieldNamesChanged();
    return;
  }
  // The master record's ID becomes this detail's key values, and the layout change reloads the
  // rows for them.
  FMasterDetailKeyValues = R->GetMasterRecordID(AMasterRecordIndex);
  if (DataSet() && DataSet()->Active()) DBProvider()->LayoutChanged();
}

void TvlDBDataController::RelationsChanged(TvlCustomDataRelation* ARelation) {
  inherited::RelationsChanged(ARelation);
  // Rebinding is skipped while the owner is destroying, when relations and data sets may already
  // be gone.
  if (IsOwnerDestroying()) return;
  Boolean Rebound = false;
  for (Integer I = 0; I < Relations()->Count(); ++I) {
    auto* R = dynamic_cast<TvlDBDataRelation*>(Relations()->Items(I));
    if (!R) continue;
    TvlDBDataField* Old = R->MasterKeyField();
    const String OldNames = Old ? Old->FieldName() : String();
    R->UpdateMasterKeyField();
    // A rebind counts when the key field object changes or keeps its object but takes a new field
    // name.
    if (R->MasterKeyField() != Old || (Old && Old->FieldName() != OldNames)) Rebound = true;
  }
  // The master key values are read with the records.
  if (Rebound && DataSet() && DataSet()->Active()) DBProvider()->LayoutChanged();
}

TvlDBProviderDetailFilterAdapter* TvlDBDataController::GetDetailFilterAdapter() {
  Integer Index = -1;
  TDataSet* DS = DataSet();
  if (DS && vlDBDataDetailAdapterList &&
      vlDBDataDetailAdapterList->FindAdapter(ClassAs<TDataSet>(DS->ClassType()), Index)) {
    TvlDBAdapterItem* Item = vlDBDataDetailAdapterList->Items(Index);
    if (Is<TvlDBProviderDetailFilterAdapter>(Item)) return static_cast<TvlDBProviderDetailFilterAdapter*>(Item);
  }
  // Data set classes with no registered detail filter adapter cannot be used as detail data sets.
  throw EvlInvalidDataControllerOperation(LoadResString(vlSDBDetailFilterControllerNotFound));
}

void TvlDBDataController::CheckCurrentQuery() {
  // FInCheckCurrentQuery stops reentry while First reopens the data set, since reopening can lead
  // back here.
  if (FInCheckCurrentQuery || !IsDetailClone() || !FDataModeController->DetailInSQLMode()) return;
  TDataSet* DS = DataSet();
  if (!DS || !DS->Active()) return;
  // If the data set already holds this detail's query, nothing is reloaded.
  if (FDataModeController->DetailIsCurrentQuery(GetMasterDetailKeyFieldNames(), FMasterDetailKeyValues)) return;
  TvlDBDataProvider* P = DBProvider();
  P->LockDataChanges();
  FInCheckCurrentQuery = true;
  Finally Done([&] {
    FInCheckCurrentQuery = false;
    P->UnlockDataChanges();
  });
  // FLoading makes IsDetailDataSetBusy true for the other detail providers, so they skip position
  // syncing during the reload.
  P->FLoading = true;
  Finally Loaded([&] { P->FLoading = false; });
  // First reopens or positions the data set for this detail's values; the save and restore then
  // reset the position, and the focus goes to the first record.
  P->First();
  P->SavePos();
  P->RestorePos();
  P->SetRecordIndex(0);
}

void TvlDBDataController::SyncPatternMasterPos() {
  TDataSet* DS = DataSet();
  // The sync is skipped while the master itself moves this data set, during browse-mode checks,
  // while the owner loads, while another detail reads, or when bookmarks cannot be compared.
  if (!IsDetailMode() || FUpdateDataSetPos || FInCheckBrowseMode || IsOwnerLoading() ||
      DBProvider()->IsDetailDataSetBusy() || !DS || !DS->Active() || !DS->BookmarkAvailable())
    return;
  // Only a move counts: a detail that read the data set, or a has-children
  // question, puts it back where it stood.
  TBookmark Current = DS->Bookmark();
  if (!FPatternBookmark.empty() && DS->BookmarkValid(FPatternBookmark) &&
      DS->CompareBookmarks(Current, FPatternBookmark) == 0)
    return;
  // The new bookmark is stored before syncing, so the same position does not trigger a sync twice.
  FPatternBookmark = Current;
  SyncDetailMasterPos();
}

void TvlDBDataController::SyncMasterPos() {
  // Only detail-mode controllers emit the sync change; AfterLoadStorage runs in every case.
  if (IsDetailMode()) Change({dccSyncMasterPos});
  AfterLoadStorage();
}

TvlDBDataController* TvlDBDataController::SyncDetailMasterPos() {
  // Returning this here ends the recursion up the master chain: a controller with no master link
  // is its own root.
  if (!GetMasterRelation() || GetMasterDetailKeyFieldNames().empty()) return this;
  TvlDBDataRelation* R = DBMasterRelation();
  if (!R) return nullptr;
  TvlDBDataController* M = R->MasterDataController();
  if (!M || !DBProvider()->IsSyncMode() || M->IsCreatingLinkObject()) return nullptr;
  // Every master up the chain must be in sync mode, use key navigation and not be editing;
  // otherwise nothing is moved.
  for (TvlDBDataController* C = M; C; C = C->MasterDBDataController())
    if (!C->DBProvider()->IsSyncMode() || !C->IsKeyNavigation() || C->IsEditing()) return nullptr;
  // FUpdateDataSetPos makes the master's own SyncPatternMasterPos ignore the move made below.
  M->FUpdateDataSetPos = true;
  Finally Clear([&] { M->FUpdateDataSetPos = false; });
  const Variant D = DataSetKeyValues(DataSet(), R->GetDetailKeyFieldNames());
  const Variant MV = DataSetKeyValues(M->DataSet(), R->GetMasterKeyFieldNames());
  if (VarIsEmpty(D) || VarIsEmpty(MV)) return nullptr;
  if (vlDBKeysEqual(D, MV)) {
    // Keys that already match need no move. FInFocusDetails shows that this master is already
    // focusing its details, so the sync stops here.
    if (M->FInFocusDetails) return nullptr;
  } else {
    Boolean Found;
    {
      M->DBProvider()->EnterLocating();
      Finally Leave([&] { M->DBProvider()->LeaveLocating(); });
      // The master is located by the detail's key values under the master's key field names.
      Found = M->DataSet()->Locate(R->GetMasterKeyFieldNames(), D, TLocateOptions());
    }
    if (!Found) return nullptr;
    // The master's focus follows its data set.
    M->DBProvider()->DataScrolled(0);
  }
  TvlDBDataController* Result = nullptr;
  // Syncing the master's own master first makes the whole chain above line up, and the returned
  // controller holds the focused master record.
  TvlDBDataController* C = M->SyncDetailMasterPos();
  const Integer Record = C ? C->FocusedRecordIndex() : -1;
  if (Record >= 0) {
    C->FInFocusDetails = true;
    Finally Focus([&] { C->FInFocusDetails = false; });
    // Expanding the record is required before a relation's detail controller can be reached.
    if (C->ChangeDetailExpanding(Record, true) && C->GetDetailExpanding(Record)) {
      const Integer Own = R->Index();
      const Integer Active = C->GetDetailActiveRelationIndex(Record);
      // The active index is checked against the relation count before it is used.
      if (Active >= 0 && Active != Own && Active < C->Relations()->Count()) {
        // Another relation is showing: keep it when its detail shows this master too.
        auto* Other = dynamic_cast<TvlDBDataRelation*>(C->Relations()->Items(Active));
        TvlDBDataController* P = Other ? Other->DetailPattern() : nullptr;
        if (P && vlDBKeysEqual(DataSetKeyValues(P->DataSet(), Other->GetDetailKeyFieldNames()), MV))
          Result = dynamic_cast<TvlDBDataController*>(
              C->GetDetailDataControllerByLinkObject(C->GetDetailLinkObject(Record, Active)));
      }
      if (!Result) {
        // If no other relation shows this master, the focused record switches to this relation,
        // and its detail controller is returned.
        C->ChangeDetailActiveRelationIndex(Record, Own);
        Result = dynamic_cast<TvlDBDataController*>(
            C->GetDetailDataControllerByLinkObject(C->GetDetailLinkObject(Record, Own)));
      }
    }
  }
  // SyncMasterPos runs after the whole chain has been focused, whatever the result.
  SyncMasterPos();
  return Result;
}
