// The data-set controller: its mode settings, the data link, the provider
// (reading and following the data set) and the data sets shared by views.
#include "lib/data/vlDBData.h"

#include <algorithm>

#include "lib/data/vlCustomData.h"
#include "lib/data/vlDataConsts.h"
#include "lib/data/vlDataUtils.h"
#include "lib/data/vlDB.h"
#include "lib/data/vlDBDataPrivate.h"
#include "lib/data/vlDataControllerPrivate.h"
#include "platform/classes/Lists.h"
#include "platform/classes/StringLists.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Variants.h"

using namespace vl_db_data;

namespace {

// Every provider, so that controllers sharing a data set see each other.
std::vector<TvlDBDataProvider*>& Providers() {
  // A function-local static, so the list exists before the first provider registers. Providers
  // that share a data set find each other by scanning it and comparing DataSet().
  static std::vector<TvlDBDataProvider*> List;
  return List;
}

}  // namespace

CL_EVENT_TYPEINFO(TvlDBDataModeControllerDetailFirstEvent)
CL_EVENT_TYPEINFO(TvlDBDataModeControllerDetailIsCurrentQueryEvent)
CL_IMPLEMENT_CLASS_PUBLISHED(TvlDBDataModeController, P) {
  using M = TvlDBDataModeController;
  // SyncInsert and DetailInSyncMode are not published here, so they reach another mode controller
  // only through Assign.
  P.Property(u"DetailInSQLMode", &M::DetailInSQLMode, &M::SetDetailInSQLMode).Default(false);
  P.Property(u"GridMode", &M::GridMode, &M::SetGridMode).Default(false);
  P.Property(u"GridModeBufferCount", &M::GridModeBufferCount, &M::SetGridModeBufferCount).Default(0);
  P.Property(u"SmartRefresh", &M::SmartRefresh, &M::SetSmartRefresh).Default(false);
  P.Property(u"SyncMode", &M::SyncMode, &M::SetSyncMode).Default(true);
  P.Property(u"OnDetailFirst", &M::OnDetailFirst, &M::SetOnDetailFirst);
  P.Property(u"OnDetailIsCurrentQuery", &M::OnDetailIsCurrentQuery, &M::SetOnDetailIsCurrentQuery);
}
CL_IMPLEMENT_CLASS(TvlDBDataLink)
CL_IMPLEMENT_CLASS(TvlDBDataProvider)
CL_IMPLEMENT_CLASS(TvlDBDataController)
CL_IMPLEMENT_CLASS(TvlBookmarkList)
CL_IMPLEMENT_CLASS(TvlDBDataAssignedFields)
CL_IMPLEMENT_CLASS(TvlDBDataSelection)

void TvlBookmarkList::CheckIndex(Integer AIndex, Integer AMax) const {
  // AMax is inclusive. Insert passes Count(), so with three items it accepts 0..3 and 3 appends.
  // Delete and Items pass Count()-1, so they accept 0..2, and an empty list rejects every index.
  if (AIndex < 0 || AIndex > AMax) TList::Error(u"List index out of bounds (%d)", AIndex);
}

void TvlBookmarkList::Insert(Integer AIndex, const TBookmark& AItem) {
  CheckIndex(AIndex, Count());
  FItems.insert(FItems.begin() + AIndex, AItem);
}

void TvlBookmarkList::Delete(Integer AIndex) {
  CheckIndex(AIndex, Count() - 1);
  FItems.erase(FItems.begin() + AIndex);
}

const TBookmark& TvlBookmarkList::Items(Integer AIndex) const {
  CheckIndex(AIndex, Count() - 1);
  return FItems[AIndex];
}

// --- Mode settings ----------------------------------------------------------------

void TvlDBDataModeController::Assign(TPersistent* Source) {
  // Any source that is not a mode controller goes to the inherited Assign.
  auto* S = dynamic_cast<TvlDBDataModeController*>(Source);
  if (!S) {
    inherited::Assign(Source);
    return;
  }
  // Most values go through their setters, so the selection clearing and refreshing they trigger
  // runs. FDetailInSyncMode and the two events are copied directly and have no side effect.
  SetDetailInSQLMode(S->FDetailInSQLMode);
  FDetailInSyncMode = S->FDetailInSyncMode;
  SetGridMode(S->FGridMode);
  SetGridModeBufferCount(S->FGridModeBufferCount);
  SetSmartRefresh(S->FSmartRefresh);
  SetSyncInsert(S->FSyncInsert);
  SetSyncMode(S->FSyncMode);
  FOnDetailFirst = S->FOnDetailFirst;
  FOnDetailIsCurrentQuery = S->FOnDetailIsCurrentQuery;
}

void TvlDBDataModeController::SetGridMode(Boolean Value) {
  if (FGridMode == Value) return;
  // IsGridMode combines this flag with the unidirectional, load-all and pattern checks. On a
  // pattern controller, for example, toggling the flag only stores it and returns at the next
  // line.
  Boolean Was = FDataController->IsGridMode();
  FGridMode = Value;
  if (FDataController->IsGridMode() == Was) return;
  // Bookmarks and window rows mean nothing to the other mode.
  FDataController->ClearSelection();
  FDataController->DataControllerInfo()->ClearSelectionAnchor();
  FDataController->DBProvider()->LayoutChanged();
}

void TvlDBDataModeController::SetGridModeBufferCount(Integer Value) {
  // A negative count becomes 0. If the count is already 0, for example -5 clamped to 0, nothing is
  // updated.
  Value = std::max(Value, 0);
  if (FGridModeBufferCount == Value) return;
  FGridModeBufferCount = Value;
  FDataController->UpdateGridModeBufferCount();
}

void TvlDBDataModeController::SetSmartRefresh(Boolean Value) {
  if (FSmartRefresh == Value) return;
  FSmartRefresh = Value;
  // Outside grid mode, a zero-distance scroll leaves the record index as it is and only re-syncs
  // focus with the data set.
  if (!FDataController->IsGridMode()) FDataController->DBProvider()->DataScrolled(0);
}

void TvlDBDataModeController::SetSyncMode(Boolean Value) {
  if (FSyncMode == Value) return;
  FSyncMode = Value;
  // The provider re-syncs only while its data set is open with controls enabled.
  if (FDataController->DBProvider()->IsActive()) FDataController->DBProvider()->DataScrolled(0);
}

// --- Data link ----------------------------------------------------------------------

void TvlDBDataLink::Create(TvlDBDataProvider* AProvider) {
  inherited::Create();
  FProvider = AProvider;
  SetVisualControl(true);
}

void TvlDBDataLink::ActiveChanged() {
  // The provider learns of the change first. The flag then records whether the data set is already
  // inserting at this point.
  FProvider->ActiveChanged(Active());
  FProvider->FInSetDataSource = DataSet() && DataSet()->State() == dsInsert;
  // Deactivating drops a pending layout change. After reactivation, the next DataSetChanged
  // therefore takes the ordinary path.
  if (!Active()) FLayoutChangedFlag = false;
}

void TvlDBDataLink::DataEvent(TDataEvent Event, NativeInt Info) {
  // A handler the event reaches may free the controller's owner (a grid
  // view freed from OnDataChanged): the owner lives, inert, until the event
  // returns, and the controller's work after the handler runs on it.
  vl_data_controller::TOwnerHold Hold(FProvider->DataController()->Owner());
  inherited::DataEvent(Event, Info);
  // A check-browse-mode event with Info 1 is taken as the data set closing.
  if (Event == deCheckBrowseMode && Info == 1) FProvider->DataSetClosing();
  // A controller's own disabling of the data set's controls (reading,
  // locking, deleting; this view's or another's of the same data set) is no
  // layout change.
  if (Event == deDisabledStateChange && Info == 0 && !FProvider->IsDataSetControlsOwnDisabled())
    FLayoutChangedFlag = true;
}

void TvlDBDataLink::DataSetChanged() {
  // Data-set changes are ignored while this provider is loading.
  if (FProvider->IsLoading()) return;
  // A foreign disabled-state change earlier set this flag. The next data-set change is then
  // handled as a layout change, which clears the flag.
  if (FLayoutChangedFlag) {
    LayoutChanged();
    return;
  }
  FProvider->DataSetChanged();
}

void TvlDBDataLink::DataSetScrolled(Integer Distance) { FProvider->DataScrolled(Distance); }

void TvlDBDataLink::EditingChanged() { FProvider->EditingChanged(); }

void TvlDBDataLink::LayoutChanged() {
  TDataSet* DS = DataSet();
  // While inserting, or with smart refresh and FPreventLayoutChanged, a layout change is
  // downgraded to a data change so the structure is kept. Both paths clear the pending flag, so it
  // is used at most once.
  if ((DS && DS->State() == dsInsert) || (FProvider->IsSmartRefresh() && FPreventLayoutChanged)) {
    FLayoutChangedFlag = false;
    FProvider->DataSetChanged();
    return;
  }
  FLayoutChangedFlag = false;
  FProvider->LayoutChanged();
}

void TvlDBDataLink::RecordChanged(TField* Field) { FProvider->RecordChanged(Field); }

void TvlDBDataLink::UpdateData() {
  // The editor's pending values are written into the data-set fields first. RecordChanged with nil
  // then reports the whole record.
  FProvider->WriteEditingData();
  FProvider->RecordChanged(nullptr);
}

// Only the first non-internal item bound to this field is tried. If the controller focuses it,
// Field is set to nil to tell the data set it was handled. Otherwise Field is left as it is and no
// further item is tried.
void TvlDBDataLink::FocusControl(TField*& Field) {
  if (!Field) return;
  TvlDBDataController* DC = FProvider->DBDataController();
  for (Integer I = 0; I < DC->GetItemCount(); ++I) {
    TvlDBDataField* F = DC->GetDBItemField(I);
    if (!F || F->IsInternal() || F->Field() != Field) continue;
    Boolean Done = false;
    DC->FocusControl(I, Done);
    if (Done) Field = nullptr;
    return;
  }
}

// --- Assigned fields --------------------------------------------------------------------

void TvlDBDataAssignedFields::AddField(TField* AField) {
  // Nil fields and fields already present are skipped.
  if (AField && !IsFieldExists(AField)) FFields.push_back(AField);
}

void TvlDBDataAssignedFields::AddFieldsByFieldList(const std::vector<TField*>& AList) {
  // Only nil entries are skipped here. There is no duplicate check like the one AddField makes.
  for (TField* F : AList)
    if (F) FFields.push_back(F);
}

void TvlDBDataAssignedFields::AddFieldsByFieldNames(TDataSet* ADataSet, const String& AFieldNames) {
  // Without a data set nothing is added.
  if (ADataSet) AddFieldsByFieldList(ADataSet->GetFieldList(AFieldNames));
}

Boolean TvlDBDataAssignedFields::IsFieldExists(TField* AField) const {
  return std::find(FFields.begin(), FFields.end(), AField) != FFields.end();
}

// --- Provider -------------------------------------------------------------------------

void TvlDBDataProvider::Create(TvlCustomDataController* ADataController) {
  // The provider joins the shared list before its data link exists, so the link's first events can
  // already find it there.
  inherited::Create(ADataController);
  FAssignedFields = New<TvlDBDataAssignedFields>();
  Providers().push_back(this);
  FDataLink = New<TvlDBDataLink>(this);
}

void TvlDBDataProvider::Destroy() {
  // First this provider leaves every other provider's listener list, then the shared list. This
  // way no provider keeps a pointer to it. The link and assigned fields are freed before the
  // inherited destructor runs.
  for (TvlDBDataProvider* P : Providers())
    P->FListeners.erase(std::remove(P->FListeners.begin(), P->FListeners.end(), this), P->FListeners.end());
  Providers().erase(std::remove(Providers().begin(), Providers().end(), this), Providers().end());
  Free(FDataLink);
  Free(FAssignedFields);
  inherited::Destroy();
}

const std::vector<TvlDBDataProvider*>& TvlDBDataProvider::ProviderList() { return Providers(); }

TvlDBDataController* TvlDBDataProvider::DBDataController() const {
  // This relies on the controller passed to Create being a TvlDBDataController.
  return static_cast<TvlDBDataController*>(DataController());
}

Boolean TvlDBDataProvider::IsUniDirectional() { return DataSet() && DataSet()->IsUniDirectional(); }

Boolean TvlDBDataProvider::IsGridMode() {
  TvlDBDataController* DC = DBDataController();
  // The effective grid mode. The GridMode setting is not enough: a unidirectional data set, a
  // needed full load or a pattern controller each turn grid mode off, and the controller then
  // loads the records.
  return DC->DataModeController() && DC->DataModeController()->GridMode() && !IsUniDirectional() &&
         !LoadAllNeeded() && !DC->IsPattern();
}

Boolean TvlDBDataProvider::IsActiveDataSet() { return DataSet() && DataSet()->State() != dsInactive; }

Boolean TvlDBDataProvider::IsActive() {
  // Unlike IsActiveDataSet, this is also false while any party has the data set's controls
  // disabled.
  return DataSet() && DataSet()->Active() && !DataSet()->ControlsDisabled();
}

Boolean TvlDBDataProvider::CanModify() {
  // Editing through the controller also needs sync mode, so a controller that does not follow the
  // data set never modifies it.
  return DataSet() && DataSet()->Active() && DataSet()->CanModify() && IsSyncMode();
}

Boolean TvlDBDataProvider::DeleteAllowed() { return inherited::DeleteAllowed() && CanModify(); }

Boolean TvlDBDataProvider::IsEditing() {
  // A read-only provider answers from the base class's own editing state, not from the data set.
  if (IsReadOnly()) return inherited::IsEditing();
  return IsEditState(DataSet());
}

Boolean TvlDBDataProvider::IsInserting() {
  if (IsReadOnly()) return inherited::IsInserting();
  return DataSet()->State() == dsInsert;
}

// Modified if either the controller's edit or the data set reports a change.
Boolean TvlDBDataProvider::IsModified() { return inherited::IsModified() || IsDataSetModified(); }

Boolean TvlDBDataProvider::IsSyncMode() {
  TvlDBDataController* DC = DBDataController();
  // Sync mode is false when there is no open data set, when the data set is unidirectional, or
  // when neither grid mode nor SyncMode is on.
  if (!DataSet() || !DataSet()->Active() || !(IsGridMode() || DC->DataModeController()->SyncMode()) ||
      IsUniDirectional())
    return false;
  // A detail shares its data set: it follows it when current (SQL mode) or by key.
  if (!DC->IsDetailMode()) return true;
  TvlDBDataModeController* M = DC->DataModeController();
  // A detail also needs DetailInSyncMode. In SQL mode it then follows the stored current flag;
  // otherwise it needs key navigation or grid mode.
  return M->DetailInSyncMode() &&
         (M->DetailInSQLMode() ? FIsDataSetCurrent : DC->IsKeyNavigation() || IsGridMode());
}

Boolean TvlDBDataProvider::IsSmartRefresh() {
  TvlDBDataController* DC = DBDataController();
  // Smart refresh applies only to key navigation outside grid mode.
  return DC->IsKeyNavigation() && !IsGridMode() && DC->DataModeController()->SmartRefresh();
}

Integer TvlDBDataProvider::GetCurrentRecordIndex() {
  // When not inserting, the answer is the tracked index. While inserting, it is the editing
  // record, except during a grid-mode update. There it is the new-item record if that row is
  // focused, otherwise the tracked index.
  if (!IsInsertingRecord()) return FRecordIndex;
  if (!FInUpdateGridMode) return EditingRecordIndex();
  TvlCustomDataController* DC = DataController();
  return DC->NewItemRowFocused() ? DC->NewItemRecordIndex() : FRecordIndex;
}

Boolean TvlDBDataProvider::IsOtherDataControllerUpdating() {
  // A provider on the same data set that is loading counts as busy. So does one that is locating,
  // when this controller uses key navigation. For the first busy one found, this provider joins
  // its listener list, at most once, and the scan stops.
  for (TvlDBDataProvider* P : Providers()) {
    if (P == this || P->DataSet() != DataSet()) continue;
    if (P->FLoading || (P->IsLocating() && DBDataController()->IsKeyNavigation())) {
      if (std::find(P->FListeners.begin(), P->FListeners.end(), this) == P->FListeners.end())
        P->FListeners.push_back(this);
      return true;
    }
  }
  return false;
}

// --- Shared data sets ------------------------------------------------------------------

Boolean TvlDBDataProvider::IsDataSetBusy() {
  // Locating makes a provider busy only under key navigation or grid mode.
  const Boolean CountLocate = DBDataController()->IsKeyNavigation() || IsGridMode();
  for (TvlDBDataProvider* P : Providers()) {
    if (P->DataSet() != DataSet()) continue;
    // This provider itself is not skipped, so its own loading or lock also counts.
    if (!(P->FLoading || P->LockCount() > 0 || P->FInNotify || (CountLocate && P->IsLocating()))) continue;
    // Once a post-locate is marked, a busy provider is not reported as busy.
    if (FPostLocateFlag) return false;
    if (P->FInNotify) return true;
    // The controller's own grid-mode notify lock lets the changes through.
    if (IsGridMode()) return DataController()->LockGridModeNotifyCount() == 0;
    return true;
  }
  return false;
}

Boolean TvlDBDataProvider::IsCanInitEditingBusy() {
  // This provider itself is included.
  for (TvlDBDataProvider* P : Providers())
    if (P->DataSet() == DataSet() && P->FInCanInitEditing) return true;
  return false;
}

Boolean TvlDBDataProvider::IsOtherDetailDataSetInInsert() {
  // This provider itself is excluded, since its own insert does not count here.
  for (TvlDBDataProvider* P : Providers())
    if (P != this && P->DataSet() == DataSet() && P->IsInsertingRecord()) return true;
  return false;
}

Boolean TvlDBDataProvider::CanSyncInsert() {
  TvlDBDataController* DC = DBDataController();
  return !DC->IsPattern() && DC->DataModeController()->SyncInsert() && IsSyncMode();
}

Boolean TvlDBDataProvider::IsDataSetCurrent() {
  TvlDBDataController* DC = DBDataController();
  // Non-detail controllers, SQL-mode details and details out of sync use the stored flag
  // unchanged.
  if (!DC->IsDetailMode() || DC->DataModeController()->DetailInSQLMode() || !IsSyncMode()) return FIsDataSetCurrent;
  if (FInCanInitEditing) return true;
  // Another controller's editing setup on the same data set claims the current record.
  for (TvlDBDataProvider* P : Providers())
    if (P != this && P->DataSet() == DataSet() && P->FInCanInitEditing) return false;
  // Unless inserting, a detail is not current if it has no focused row and the flag is false, or
  // if another detail on the data set is inserting.
  if (!IsInsertingRecord() && ((DC->FocusedRowIndex() < 0 && !FIsDataSetCurrent) || IsOtherDetailDataSetInInsert()))
    return false;
  return true;
}

void TvlDBDataProvider::MarkPostLocate() {
  // Every non-pattern provider on the same data set is marked, this one included.
  for (TvlDBDataProvider* P : Providers())
    if (P->DataSet() == DataSet() && !P->DataController()->IsPattern()) P->FPostLocateFlag = true;
}

void TvlDBDataProvider::BeginLocate() {
  // The mark is set before locating begins, and only when the data set is being edited.
  if (IsEditState(DataSet())) MarkPostLocate();
  EnterLocating();
}

void TvlDBDataProvider::SetDataSource(TDataSource* Value) {
  if (FDataLink->DataSource() == Value) return;
  FDataLink->SetDataSource(Value);
}

void TvlDBDataProvider::DisableDataSetControls() {
  // The count rises before DisableControls, so any event it raises is already seen as this
  // provider's own.
  ++FOwnDisableCount;
  DataSet()->DisableControls();
}

void TvlDBDataProvider::EnableDataSetControls() {
  // The count drops only after EnableControls returns, even if it throws. Any disabled-state event
  // it raises is therefore seen as own and does not set the link's layout flag.
  Finally Done([&] { --FOwnDisableCount; });
  DataSet()->EnableControls();
}

Boolean TvlDBDataProvider::IsDataSetControlsOwnDisabled() {
  for (TvlDBDataProvider* P : Providers())
    if (P->DataSet() == DataSet() && (P->FLoading || P->FOwnDisableCount > 0 || P->LockCount() > 0)) return true;
  return false;
}

void TvlDBDataProvider::LockDataSet() {
  // Data changes are locked before the controls are disabled. An edit in progress is then
  // cancelled, after the post-locate mark is set. UnlockDataSet undoes the first two steps in
  // reverse order.
  LockDataChanges();
  TDataSet* DS = DataSet();
  if (!DS) return;
  DisableDataSetControls();
  if (DS->Active() && IsEditState(DS)) {
    MarkPostLocate();
    DS->Cancel();
  }
}

void TvlDBDataProvider::UnlockDataSet() {
  // The enable pairs with the disable, which LockDataSet performed only when a data set was
  // present.
  if (DataSet()) EnableDataSetControls();
  UnlockDataChanges();
}

void TvlDBDataProvider::ClearUpdatingBookkeeping() {
  FUpdatingRecordIndex = vlNoEditingRecordIndex;
  FUpdatingRecordIsInserting = false;
  FUpdatingNewRecordIndex = -1;
}

void TvlDBDataProvider::ForgetRecord(Integer ARecordIndex) {
  // Record ARecordIndex is gone, so each tracked index is adjusted. An equal index is cleared and
  // a greater one shifts down. For example, an updating index of 5 becomes 4 if 3 is removed, is
  // cleared if 5 is removed, and stays 5 if 7 is removed. The sentinel value is left untouched.
  if (ARecordIndex == FUpdatingRecordIndex)
    ClearUpdatingBookkeeping();
  else if (FUpdatingRecordIndex != vlNoEditingRecordIndex && FUpdatingRecordIndex > ARecordIndex)
    --FUpdatingRecordIndex;
  if (ARecordIndex == FUpdatingNewRecordIndex)
    FUpdatingNewRecordIndex = -1;
  else if (FUpdatingNewRecordIndex > ARecordIndex)
    --FUpdatingNewRecordIndex;
  if (ARecordIndex == FUpdatingPrevFocusedRecordIndex)
    FUpdatingPrevFocusedRecordIndex = -1;
  else if (FUpdatingPrevFocusedRecordIndex > ARecordIndex)
    --FUpdatingPrevFocusedRecordIndex;
}

void TvlDBDataProvider::Scroll(Integer ADistance) {
  // Only grid mode on an active data set scrolls, and only for a nonzero distance.
  if (!IsGridMode() || ADistance == 0 || !IsActive()) return;
  // The move crosses the window's edge by ADistance. With active row 3, -2 moves by -5, two rows
  // above row 0. With a 10-row window and active row 3, +2 moves by 8, to two rows past row 9.
  if (ADistance < 0)
    DataSet()->MoveBy(ADistance - FDataLink->ActiveRecord());
  else
    DataSet()->MoveBy(ADistance + FDataLink->RecordCount() - FDataLink->ActiveRecord() - 1);
  DataController()->RefreshPrevSelectionInfo();
  DataController()->SyncSelected(true);
}

Boolean TvlDBDataProvider::HasFieldStructure() {
  TDataSet* DS = DataSet();
  // There is a structure when fields exist and the data set is open, or when its fields are
  // persistent rather than default.
  return DS && DS->FieldCount() > 0 && (DS->Active() || !DS->DefaultFields());
}

Boolean TvlDBDataProvider::IsBOF() {
  if (!DataSet()) return inherited::IsBOF();
  // The link being inactive also counts as at the beginning.
  return DataSet()->Bof() || !FDataLink->Active();
}

Boolean TvlDBDataProvider::IsEOF() {
  TDataSet* DS = DataSet();
  // Without a data set the provider is always at the end.
  if (!DS) return true;
  // A detail outside grid mode has its own end test instead of the data set's Eof.
  if (!DBDataController()->IsDetailMode() || IsGridMode()) return DS->Eof() || !FDataLink->Active();
  return IsDetailEOF();
}

void TvlDBDataProvider::Prev() {
  if (DataSet()) DataSet()->Prior();
}

void TvlDBDataProvider::Next() {
  if (DataSet()) DataSet()->Next();
}

void TvlDBDataProvider::Last() {
  // Moving to the last record is skipped for a closed data set.
  if (DataSet() && DataSet()->Active()) DataSet()->Last();
}

void TvlDBDataProvider::MoveBy(Integer ADistance) {
  if (DataSet()) DataSet()->MoveBy(ADistance);
}

void TvlDBDataProvider::SavePos() {
  TDataSet* DS = DataSet();
  // The saved position is cleared first. With a closed data set it then keeps no bookmark, and
  // RestorePos does nothing.
  FSavePosInfo = {};
  if (!DS || !DS->Active()) return;
  if (DS->BookmarkAvailable()) FSavePosInfo.Bookmark = DS->Bookmark();
  FSavePosInfo.ActiveRecord = DS->ActiveRecord();
  FSavePosInfo.Bof = DS->Bof();
  FSavePosInfo.Eof = DS->Eof();
}

void TvlDBDataProvider::RestorePos() {
  TDataSet* DS = DataSet();
  // Restoring needs a saved bookmark that the data set still accepts.
  if (!DS || FSavePosInfo.Bookmark.empty() || !DS->BookmarkValid(FSavePosInfo.Bookmark)) return;
  try {
    DS->GotoBookmark(FSavePosInfo.Bookmark);
    const Integer Saved = FSavePosInfo.ActiveRecord;
    // This puts the record back at its saved row in the buffer. With 10 buffers, saved row 2 and
    // current row 5: N is 7, moving down 7 lands the window's last row, and moving back up 7
    // leaves the record on row 2. With current row 0 and saved row 4: moving up 4 and back down 4
    // leaves it on row 4.
    if (DS->ActiveRecord() > Saved) {
      Integer N = DS->BufferCount() - Saved - 1;
      DS->MoveBy(N);
      DS->MoveBy(-N);
    } else if (DS->ActiveRecord() < Saved) {
      DS->MoveBy(-Saved);
      DS->MoveBy(Saved);
    }
    // This steps back onto the beginning or end state the data set had when saved.
    if (FSavePosInfo.Bof && !DS->Bof()) DS->Prior();
    if (FSavePosInfo.Eof && !DS->Eof()) DS->Next();
  } catch (EDatabaseError&) {
  }
}

void TvlDBDataProvider::LoadGridModeBuffer() {
  TvlDBDataController* DC = DBDataController();
  // Near the data set's end the link may hold fewer records than the window size. N is the actual
  // count.
  FDataLink->SetBufferCount(DC->GridModeWindowSize());
  const Integer N = FDataLink->RecordCount();
  // The controller keeps no record count of its own in grid mode: the storage is sized directly.
  DC->DataStorage()->SetRecordCount(N);
  // A total change reloads the window's rows. The tracked index then becomes the link's active
  // row.
  DC->DataChanged(dcTotal, -1, -1);
  FRecordIndex = FDataLink->ActiveRecord();
}

template <class T, class F>
static T ReadWindowRecord(TvlDBDataProvider* P, Integer ARecordIndex, TvlCustomDataField* AField, F ARead) {
  // ARecordIndex here is a row of the link's buffer window, not a stored record.
  TField* Field = P->DBDataController()->GetDBFieldOf(AField);
  TvlDBDataLink* Link = P->DataLink();
  if (!Field) return T();
  // The row being walked is current already and is read without moving.
  if (ARecordIndex >= 0 && ARecordIndex == P->WalkedWindowRecord()) return ARead(Field);
  if (ARecordIndex < 0 || ARecordIndex >= Link->RecordCount())
    // While inserting or searching the data set: the current record.
    return P->IsInsertingRecord() || P->IsIncrementalSearching() ? ARead(Field) : T();
  const Integer Active = Link->ActiveRecord();
  // The link's active row is restored even if the read throws.
  Finally Back([&] { Link->SetActiveRecord(Active); });
  Link->SetActiveRecord(ARecordIndex);
  return ARead(Field);
}

Variant TvlDBDataProvider::GetExternalValue(Integer ARecordIndex, TvlCustomDataField* AField) {
  return ReadWindowRecord<Variant>(this, ARecordIndex, AField, [](TField* F) { return FieldValue(F); });
}

String TvlDBDataProvider::GetExternalDisplayText(Integer ARecordIndex, TvlCustomDataField* AField) {
  return ReadWindowRecord<String>(this, ARecordIndex, AField, [](TField* F) { return F->DisplayText(); });
}

void TvlDBDataProvider::ActiveChanged(Boolean AActive) {
  TvlCustomDataController* DC = DataController();
  // The flag holds for the whole change, including exceptions.
  FActiveChanging = true;
  Finally Changed([&] { FActiveChanging = false; });
  // Editing, update bookkeeping and master-detail keys are reset before the controller learns of
  // the change.
  ResetEditing();
  ClearUpdatingBookkeeping();
  DBDataController()->ResetMasterDetailKeyFields();
  // The controller's own state follows the data set (its Active answers the
  // grid and the commands that ask whether there is data at all).
  if (!DBDataController()->FInDestroy) DC->ActiveChanged(AActive);
  if (AActive) {
    // On activation, field types are bound before the data is rebuilt and loaded from the data
    // set.
    DBDataController()->BindFieldTypes();
    DC->RebuildData();
    DBDataController()->LoadFromDataSet();
  } else {
    // Deactivation runs inside one full update, so every clearing step below lands as a single
    // change.
    DC->BeginFullUpdate();
    Finally End([&] { DC->EndFullUpdate(); });
    // Grid mode keeps no record count of its own: the window's rows, the
    // selected bookmarks and the bookmark go with the data set.
    if (IsGridMode()) {
      DC->ClearSelection();
      DC->DataControllerInfo()->ClearSelectionAnchor();
      DC->ClearBookmark();
      DC->DataStorage()->SetRecordCount(0);
      DC->DataChanged(dcTotal, -1, -1);
    }
    // The record count drops to zero in both modes. The key index is then rebuilt empty. An index
    // of -1 lets RecordLoaded find the current record again.
    DC->SetRecordCount(0);
    DBDataController()->RebuildKeyIndex();
    FRecordIndex = -1;
  }
}

void TvlDBDataProvider::DataScrolled(Integer ADistance) {
  TvlDBDataController* DC = DBDataController();
  // In grid mode, a real scroll outside loading reloads the window. The tracked index then follows
  // the link's active row, even for a zero scroll.
  if (IsGridMode()) {
    if (ADistance != 0 && !FLoading) {
      DC->BeginFullUpdate();
      Finally End([&] { DC->EndFullUpdate(); });
      LoadGridModeBuffer();
      DC->GridModeBufferScrolled();
    }
    FRecordIndex = FDataLink->ActiveRecord();
  } else if (FRecordIndex >= 0) {
    FRecordIndex += ADistance;
  }
  // Focus follows the data set only when the provider is neither locating nor loading.
  if (!IsLocating() && !FLoading) DC->SyncFocusWithDataSet();
  if (IsGridMode() && DataSet()->IsSequenced()) DC->SequencedScrolled();
}

void TvlDBDataProvider::RecordLoaded(Integer ARecordIndex) {
  TDataSet* DS = DataSet();
  // While the current index is unknown, the loaded record whose bookmark equals the saved one
  // becomes the current record.
  if (FRecordIndex < 0 && !FSavePosInfo.Bookmark.empty() &&
      DS->CompareBookmarks(DS->Bookmark(), FSavePosInfo.Bookmark) == 0)
    FRecordIndex = ARecordIndex;
}
