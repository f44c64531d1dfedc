// The controller's master-detail (relations, detail controllers, patterns),
// its stream and its grouping face.
#include "lib/data/vlDataController.h"

#include <cstring>

#include "lib/data/vlDataConsts.h"
#include "lib/data/vlDataControllerPrivate.h"
#include "lib/foundation/vlVariants.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/Finally.h"

CL_IMPLEMENT_CLASS(TvlDataControllerGroups)

using vl_data_controller::DataError;

namespace {

// Written first by SaveToStream; LoadFromStream stops with vlSDataInvalidStreamFormat unless the
// stream starts with exactly this string.
const AnsiString kStreamSignature = "DataController1";
// Appended to an item's type name in the stream when that item also carries display texts;
// LoadFromStream strips it and remembers the flag for each item.
const char16_t* const kStreamTextMark = u";Text";

}  // namespace

// --- Master-detail -----------------------------------------------------------------

TvlCustomDataRelationList* TvlCustomDataController::Relations() {
  // Created on first request, so every caller that needs the list should go through Relations();
  // methods that only read test FRelations for null instead and treat a missing list as having no
  // relations.
  if (!FRelations) FRelations = New<TvlCustomDataRelationList>(static_cast<IvlDataController*>(this));
  return FRelations;
}

TvlCustomDataRelationClass TvlCustomDataController::GetRelationClass() { return ClassOf<TvlCustomDataRelation>(); }

TvlDataSummaryItemClass TvlCustomDataController::GetSummaryItemClass() { return ClassOf<TvlDataSummaryItem>(); }

TvlDataSummaryGroupItemLinkClass TvlCustomDataController::GetSummaryGroupItemLinkClass() {
  return ClassOf<TvlDataSummaryGroupItemLink>();
}

// Worked cases: with a master relation and FMasterRecordIndex 3 this is a clone; with index -1 and
// no data-change references it is a pattern; with index -1 and two references it acts as dcdmNone.
// Without a master relation only FIsPattern decides.
TvlDataControllerDetailMode TvlCustomDataController::DetailMode() {
  // A data-change reference makes a pattern work as a normal controller.
  if (FMasterRelation)
    return FMasterRecordIndex != -1 ? dcdmClone : (FDataChangeRefCount == 0 ? dcdmPattern : dcdmNone);
  return FIsPattern ? dcdmPattern : dcdmNone;
}

Boolean TvlCustomDataController::IsPattern() { return DetailMode() == dcdmPattern; }

// Example: with FDataChangeRefCount at 1, SetIsPattern(true) stores true in FIsPatternSave but
// leaves FIsPattern false; RemoveDataChangeRefCount later brings the count to 0 and restores
// FIsPattern from the saved value. RebuildData runs only when IsPattern() actually flips and the
// owner is not being destroyed.
void TvlCustomDataController::SetIsPattern(Boolean Value) {
  // Never refused: while data-change references are held the request is
  // kept and applied when the last one goes.
  Boolean Old = IsPattern();
  FIsPatternSave = Value;
  FIsPattern = Value && FDataChangeRefCount == 0;
  if (IsPattern() != Old && !IsOwnerDestroying()) RebuildData();
}

// Each reference forces FIsPattern off at once; the requested value survives in FIsPatternSave.
void TvlCustomDataController::AddDataChangeRefCount() {
  Boolean Old = IsPattern();
  ++FDataChangeRefCount;
  FIsPattern = false;
  if (IsPattern() != Old && !IsOwnerDestroying()) RebuildData();
}

void TvlCustomDataController::RemoveDataChangeRefCount() {
  // An unmatched remove is ignored, so the count never goes below zero.
  if (FDataChangeRefCount == 0) return;
  Boolean Old = IsPattern();
  --FDataChangeRefCount;
  FIsPattern = FIsPatternSave && FDataChangeRefCount == 0;
  if (IsPattern() != Old && !IsOwnerDestroying()) RebuildData();
}

TvlCustomDataController* TvlCustomDataController::GetMasterDataController() const {
  return FMasterRelation ? dynamic_cast<TvlCustomDataController*>(FMasterRelation->DataController()) : nullptr;
}

// Follows master controllers upward until one has no master relation; a controller with no master
// is its own root.
TvlCustomDataController* TvlCustomDataController::GetRootDataController() {
  TvlCustomDataController* Root = this;
  while (TvlCustomDataController* Master = Root->GetMasterDataController()) Root = Master;
  return Root;
}

namespace {

// Depth first through the patterns: the detail controller of the first
// relation for AItem.
TvlCustomDataController* FindPatternByItem(TvlCustomDataController* AController, TObject* AItem, Integer ADepth) {
  // The depth cap ends the search after 65 levels (0 through 64) and yields null, so a deeply
  // nested or looping relation chain cannot recurse without end.
  if (ADepth > 64 || AController->Relations()->Count() == 0) return nullptr;
  TvlCustomDataRelationList* List = AController->Relations();
  for (Integer I = 0; I < List->Count(); ++I) {
    auto* Detail = dynamic_cast<TvlCustomDataController*>(List->Items(I)->DetailDataController());
    if (!Detail) continue;
    // The relation's own detail is checked before its subtree, so the first match in depth-first
    // order wins.
    if (List->Items(I)->Item() == AItem) return Detail;
    if (TvlCustomDataController* Found = FindPatternByItem(Detail, AItem, ADepth + 1)) return Found;
  }
  return nullptr;
}

}  // namespace

// For a clone, searches from the root for the first relation whose Item matches this controller's
// master relation item and returns that relation's detail controller; a controller without a
// master relation, or with no match, is its own pattern.
TvlCustomDataController* TvlCustomDataController::GetPatternDataController() {
  if (!FMasterRelation) return this;
  TvlCustomDataController* Found = FindPatternByItem(GetRootDataController(), FMasterRelation->Item(), 0);
  return Found ? Found : this;
}

// Unlike GetDetailDataController, this never creates anything: out-of-range indexes or a record
// with no detail object for that relation give null.
TvlCustomDataController* TvlCustomDataController::ExistingDetailDataController(Integer ARecordIndex,
                                                                               Integer ARelationIndex) {
  if (!FRelations || ARelationIndex < 0 || ARelationIndex >= FRelations->Count() || ARecordIndex < 0 ||
      ARecordIndex >= RecordCount() || !FRelations->IsDetailObjectExist(ARecordIndex, ARelationIndex))
    return nullptr;
  TObject* Link = FRelations->GetDetailObject(ARecordIndex)->LinkObjects(ARelationIndex);
  return dynamic_cast<TvlCustomDataController*>(GetDetailDataControllerByLinkObject(Link));
}

// Goes through GetDetailLinkObject, which may create the link object and its detail controller on
// demand.
TvlCustomDataController* TvlCustomDataController::GetDetailDataController(Integer ARecordIndex,
                                                                          Integer ARelationIndex) {
  return dynamic_cast<TvlCustomDataController*>(
      GetDetailDataControllerByLinkObject(GetDetailLinkObject(ARecordIndex, ARelationIndex)));
}

Boolean TvlCustomDataController::IsDetailDataControllerExist(Integer ARecordIndex, Integer ARelationIndex) {
  return FRelations && ARelationIndex >= 0 && ARelationIndex < FRelations->Count() && ARecordIndex >= 0 &&
         ARecordIndex < RecordCount() && FRelations->IsDetailObjectExist(ARecordIndex, ARelationIndex);
}

// Change({dccDetail}) is sent only when ClearDetailObject reports it removed something.
void TvlCustomDataController::ClearDetailLinkObject(Integer ARecordIndex, Integer ARelationIndex) {
  if (!FRelations || ARecordIndex < 0 || ARecordIndex >= RecordCount()) return;
  if (!FRelations->IsDetailObjectExist(ARecordIndex, ARelationIndex)) return;
  if (FRelations->ClearDetailObject(ARecordIndex, ARelationIndex)) Change({dccDetail});
}

// Posts any pending edit first, then wraps the whole loop in one update bracket; the Finally
// object calls EndUpdate even if a step throws.
void TvlCustomDataController::CollapseDetails() {
  if (!FRelations || FRelations->Count() == 0) return;
  PostPendingEdit();
  BeginUpdate();
  Finally End([&] { EndUpdate(); });
  for (Integer R = 0; R < RecordCount(); ++R) {
    FRelations->ClearDetailObject(R, -1);
    // A record still reporting a detail object after clearing, or one still marked expanded, is
    // collapsed and a detail change is sent for it.
    if (FRelations->IsDetailObjectExist(R, -1) || GetDetailExpanding(R)) {
      FRelations->GetDetailObject(R)->SetExpanded(false);
      Change({dccDetail});
    }
  }
}

// Acts only on an already existing detail controller of the record's active relation; the update
// bracket around CheckFocusedRow lets the detail settle its focused row without intermediate
// notifications.
void TvlCustomDataController::FocusDetails(Integer ARecordIndex) {
  Integer Relation = GetDetailActiveRelationIndex(ARecordIndex);
  TvlCustomDataController* Detail = ExistingDetailDataController(ARecordIndex, Relation);
  if (!Detail) return;
  Detail->BeginUpdate();
  Finally End([&] { Detail->EndUpdate(); });
  Detail->DataControllerInfo()->CheckFocusedRow();
}

// Example: if AMasterRelation is relation 2 of a detail that hangs on relation 0 of the root,
// Chain becomes {0, 2}. The walk visits every root record's detail through relation 0, then every
// record of each of those through relation 2, and calls AProc on those final details.
void TvlCustomDataController::ForEachDetail(TvlCustomDataRelation* AMasterRelation,
                                            const TvlDataControllerEachDetailProc& AProc) {
  // The relation indexes from the root down to AMasterRelation.
  std::vector<Integer> Chain;
  // The size check caps the chain at 65 entries, so a relation chain that loops back cannot grow
  // it without end.
  for (TvlCustomDataRelation* Rel = AMasterRelation; Rel && Chain.size() <= 64;) {
    Chain.insert(Chain.begin(), Rel->Index());
    auto* Owner = dynamic_cast<TvlCustomDataController*>(Rel->DataController());
    Rel = Owner ? Owner->GetMasterRelation() : nullptr;
  }
  // A negative index at the root end means there is no usable starting relation, so nothing is
  // visited.
  if (Chain.empty() || Chain.front() < 0) return;
  struct TWalk {
    const std::vector<Integer>& Chain;
    const TvlDataControllerEachDetailProc& Proc;
    void Run(TvlCustomDataController* AController, size_t APos) {
      const Integer Relation = Chain[APos];
      for (Integer R = 0; R < AController->RecordCount(); ++R) {
        TvlCustomDataController* Detail = AController->ExistingDetailDataController(R, Relation);
        // A detail being attached right now has no link object yet.
        TvlCustomDataController* Creating = AController->CreatingDataController();
        if (!Detail && Creating && Creating->GetMasterRecordIndex() == R && Creating->GetMasterRelation() &&
            Creating->GetMasterRelation()->Index() == Relation)
          Detail = Creating;
        if (!Detail) continue;
        if (APos + 1 == Chain.size())
          Proc(Detail);
        else
          Run(Detail, APos + 1);
      }
    }
  } Walk{Chain, AProc};
  Walk.Run(GetRootDataController(), 0);
}

// When this controller owns a relation for AItem, all its details are dropped and the search stops
// here; otherwise it descends into the existing details of every record and relation.
void TvlCustomDataController::ResetRelationByItem(TObject* AItem) {
  if (FRelations && FRelations->FindByItem(AItem)) {
    ClearDetails();
    return;
  }
  if (!FRelations) return;
  for (Integer R = 0; R < RecordCount(); ++R)
    for (Integer I = 0; I < FRelations->Count(); ++I)
      if (TvlCustomDataController* Detail = ExistingDetailDataController(R, I)) Detail->ResetRelationByItem(AItem);
}

// The full-update bracket makes detaching, re-attaching and a possible RebuildData from
// SetIsPattern count as one change. Record index -1 registers this controller as the relation's
// pattern detail, not as a clone.
void TvlCustomDataController::SetMasterMode(TvlCustomDataRelation* AMasterRelation, Boolean AIsPattern) {
  BeginFullUpdate();
  Finally End([&] { EndFullUpdate(); });
  SetMasterRelation(AMasterRelation, -1);
  SetIsPattern(AIsPattern);
}

void TvlCustomDataController::SetMasterRelation(TvlCustomDataRelation* AMasterRelation, Integer AMasterRecordIndex) {
  // Nothing to do when no relation is set, none is given, and both record indexes are -1.
  if (!FMasterRelation && !AMasterRelation && FMasterRecordIndex == -1 && AMasterRecordIndex == -1) return;
  BeginUpdate();
  Finally End([&] { EndUpdate(); });
  // The old relation is detached before FMasterRelation is overwritten, because
  // GetMasterDataController below still has to reach the old master.
  if (FMasterRelation) {
    // A pattern unregisters itself from the relation only if it is the registered detail; any
    // other case is treated as a clone and drops the data source it borrowed.
    if (AMasterRecordIndex == -1 && FMasterRelation->DetailDataController() == static_cast<IvlDataController*>(this))
      FMasterRelation->SetDetailDataController(nullptr);
    else
      SetCustomDataSource(nullptr);  // a clone's source was its pattern's
    if (TvlCustomDataController* OldMaster = GetMasterDataController();
        OldMaster && OldMaster->FCreatingDataController == this)
      OldMaster->FCreatingDataController = nullptr;
    if (FRelations && FRelations->Count() > 0) FRelations->Changed(nullptr);
  }
  FMasterRelation = AMasterRelation;
  if (AMasterRelation && AMasterRecordIndex == -1) {
    AMasterRelation->SetDetailDataController(this);
    AMasterRelation->Changed();
  }
  FMasterRecordIndex = AMasterRecordIndex;
  // A clone takes its pattern's data source and registers itself as the master's controller under
  // creation, so ForEachDetail can find it before its link object exists.
  if (AMasterRelation && AMasterRecordIndex != -1) {
    // A clone reads its records from its pattern's source.
    TvlCustomDataController* Pattern = GetPatternDataController();
    if (Pattern != this) SetCustomDataSource(Pattern->Provider()->CustomDataSource());
    if (TvlCustomDataController* Master = GetMasterDataController()) Master->FCreatingDataController = this;
  }
  LayoutChanged({lckData});
}

// Drops the detail objects of every record; the update bracket merges the resulting notifications.
void TvlCustomDataController::ClearDetails() {
  if (!FRelations) return;
  BeginUpdate();
  Finally End([&] { EndUpdate(); });
  for (Integer R = 0; R < RecordCount(); ++R) FRelations->ClearDetailObject(R, -1);
}

// Ignored while this controller is being destroyed. A pattern with a master relation makes the
// root reset every controller that owns a relation for the same item; a pattern without a master
// relation does nothing here.
void TvlCustomDataController::RelationsChanged(TvlCustomDataRelation*) {
  if (FDestroying) return;
  // A pattern's relations changed: its clones drop their details.
  if (IsPattern()) {
    if (FMasterRelation) GetRootDataController()->ResetRelationByItem(FMasterRelation->Item());
  } else {
    Change({dccData});
  }
}

// Records with no detail object, or a controller with no relations, report collapsed.
Boolean TvlCustomDataController::GetDetailExpanding(Integer ARecordIndex) {
  if (!FRelations || FRelations->Count() == 0) return false;
  TvlDetailObject* D = FRelations->GetDetailObject(ARecordIndex);
  return D && D->Expanded();
}

// Asking for the state a valid record already has succeeds at once, without events. Otherwise
// FIsDetailExpanding stays true for the rest of the call and the Finally object clears it on every
// exit path.
Boolean TvlCustomDataController::ChangeDetailExpanding(Integer ARecordIndex, Boolean AExpanded) {
  if (ARecordIndex >= 0 && ARecordIndex < RecordCount() && GetDetailExpanding(ARecordIndex) == AExpanded) return true;
  FIsDetailExpanding = true;
  Finally Clear([&] { FIsDetailExpanding = false; });
  PostPendingEdit();
  // Range and relation checks come after PostPendingEdit, because posting the edit can change the
  // record count.
  if (ARecordIndex < 0 || ARecordIndex >= RecordCount() || !FRelations || FRelations->Count() == 0) return false;
  TvlDetailObject* D = FRelations->GetDetailObject(ARecordIndex);
  if (!D) return false;
  // A handler that sets Allow to false cancels the change and the call returns false.
  if (!DoDetailExpanding(ARecordIndex, AExpanded)) return false;
  // The handler may have changed the records: the detail object is read again.
  if (ARecordIndex >= RecordCount() || !(D = FRelations->GetDetailObject(ARecordIndex))) return false;
  D->SetExpanded(AExpanded);
  TvlCustomDataController* Master = GetMasterDataController();
  // While the master controller is locked no detail change is sent from here.
  if (!Master || Master->LockCount() == 0) Change({dccDetail});
  if (AExpanded)
    DoDetailExpanded(ARecordIndex);
  else
    DoDetailCollapsed(ARecordIndex);
  return true;
}

// Allow starts true, so with no handler assigned the change always goes ahead.
Boolean TvlCustomDataController::DoDetailExpanding(Integer ARecordIndex, Boolean AExpanded) {
  Boolean Allow = true;
  if (AExpanded)
    DoDetailExpandingEvent(ARecordIndex, Allow);
  else
    DoDetailCollapsingEvent(ARecordIndex, Allow);
  return Allow;
}

void TvlCustomDataController::DoDetailExpandingEvent(Integer ARecordIndex, Boolean& AAllow) {
  if (Assigned(FOnDetailExpanding)) FOnDetailExpanding(this, ARecordIndex, AAllow);
}

void TvlCustomDataController::DoDetailExpanded(Integer ARecordIndex) {
  if (Assigned(FOnDetailExpanded)) FOnDetailExpanded(this, ARecordIndex);
}

void TvlCustomDataController::DoDetailCollapsingEvent(Integer ARecordIndex, Boolean& AAllow) {
  if (Assigned(FOnDetailCollapsing)) FOnDetailCollapsing(this, ARecordIndex, AAllow);
}

void TvlCustomDataController::DoDetailCollapsed(Integer ARecordIndex) {
  if (Assigned(FOnDetailCollapsed)) FOnDetailCollapsed(this, ARecordIndex);
}

// The default creates no link object; GetDetailLinkObject then returns null after its single
// retry.
TObject* TvlCustomDataController::CreateDetailLinkObject(TvlCustomDataRelation*, Integer) { return nullptr; }

// Returns an existing link object at once. Otherwise it creates one through
// CreateDetailLinkObject, stores it in the record's detail object and returns it; a reentrant call
// while creation is under way returns null.
TObject* TvlCustomDataController::GetDetailLinkObject(Integer ARecordIndex, Integer ARelationIndex) {
  if (!FRelations || ARelationIndex < 0 || ARelationIndex >= FRelations->Count()) return nullptr;
  TvlDetailObject* D = FRelations->GetDetailObject(ARecordIndex);
  if (!D) return nullptr;
  if (TObject* L = D->LinkObjects(ARelationIndex)) return L;
  if (FCreatingLinkObject) return nullptr;
  TObject* L = nullptr;
  {
    TvlCustomDataController* Pattern = GetPatternDataController();
    // Both this controller and its pattern are marked as creating, so a reentrant call on either
    // returns null instead of starting a second creation.
    FCreatingLinkObject = true;
    Pattern->FCreatingLinkObject = true;
    Finally Clear([&] {
      FCreatingLinkObject = false;
      Pattern->FCreatingLinkObject = false;
    });
    L = CreateDetailLinkObject(FRelations->Items(ARelationIndex), ARecordIndex);
    // The controller registered as under creation by SetMasterRelation is no longer needed once
    // CreateDetailLinkObject has returned.
    FCreatingDataController = nullptr;
    // The master record may have gone while the link was made.
    if (L && (ARecordIndex < 0 || ARecordIndex >= RecordCount() || FRelations->GetDetailObject(ARecordIndex) != D)) {
      Free(L);
      L = nullptr;
    }
    if (L) D->AssignLinkObject(ARelationIndex, L);
  }
  // One retry when no link came out: FRecreatingLinkObject stops the nested call from retrying
  // again, so recursion goes at most one level deep.
  if (!L && !FRecreatingLinkObject && ARecordIndex >= 0 && ARecordIndex < RecordCount()) {
    FRecreatingLinkObject = true;
    Finally Clear([&] { FRecreatingLinkObject = false; });
    L = GetDetailLinkObject(ARecordIndex, ARelationIndex);
  }
  return L;
}

// An existing detail controller answers by its own record count. Otherwise only provider mode or
// an active data set can ask the provider, and a record without a detail object is assumed to have
// children.
Boolean TvlCustomDataController::GetDetailHasChildren(Integer ARecordIndex, Integer ARelationIndex) {
  if (!FRelations || ARelationIndex < 0 || ARelationIndex >= FRelations->Count()) return false;
  TvlDetailObject* D = FRelations->GetDetailObject(ARecordIndex);
  if (D && D->LinkObjects(ARelationIndex)) {
    auto* Detail =
        dynamic_cast<TvlCustomDataController*>(GetDetailDataControllerByLinkObject(D->LinkObjects(ARelationIndex)));
    if (Detail) return Detail->RecordCount() > 0;
  }
  if (!IsProviderMode() && !IsActiveDataSet()) return false;
  if (!D) return true;
  // The info object is read below without a null check, so this call has to leave one in place for
  // ARelationIndex.
  if (ARelationIndex >= D->InfoObjectCount() || !D->InfoObjects(ARelationIndex)) D->AssignLinkObject(ARelationIndex, nullptr);
  TvlDetailInfoObject* Info = D->InfoObjects(ARelationIndex);
  // The provider is asked once per record and relation; the answer stays cached until
  // ResetHasChildrenFlag clears it.
  if (!Info->HasChildrenAssigned) {
    Info->HasChildren = FProvider->GetDetailHasChildren(ARecordIndex, ARelationIndex);
    Info->HasChildrenAssigned = true;
  }
  return Info->HasChildren;
}

void TvlCustomDataController::ResetHasChildrenFlag() {
  if (!FRelations || FRelations->Count() == 0) return;
  Boolean Any = false;
  for (Integer R = 0; R < RecordCount(); ++R)
    if (TvlDetailObject* D = FRelations->GetDetailObject(R)) Any = D->ClearHasChildrenFlag() || Any;
  if (Any) FDataControllerInfo->RefreshView();
}

// A detail controller stores its master record index as a number, so each detail found at a
// position after the inserted record has that number raised by one to follow the shift.
void TvlCustomDataController::RecordInserted(Integer ARecordIndex) {
  if (!FRelations || FRelations->Count() == 0) return;
  for (Integer R = ARecordIndex + 1; R < RecordCount(); ++R)
    for (Integer I = 0; I < FRelations->Count(); ++I)
      if (FRelations->IsDetailObjectExist(R, I))
        if (auto* Detail = dynamic_cast<TvlCustomDataController*>(
                GetDetailDataControllerByLinkObject(FRelations->GetDetailObject(R)->LinkObjects(I))))
          ++Detail->FMasterRecordIndex;
}

// The edited record is checked before anything else, even when there are no relations; then every
// detail from the deleted position onward has its master record index lowered by one.
void TvlCustomDataController::RecordDeleted(Integer ARecordIndex) {
  CheckEditingRecord(ARecordIndex);
  if (!FRelations || FRelations->Count() == 0) return;
  for (Integer R = ARecordIndex; R < RecordCount(); ++R)
    for (Integer I = 0; I < FRelations->Count(); ++I)
      if (FRelations->IsDetailObjectExist(R, I))
        if (auto* Detail = dynamic_cast<TvlCustomDataController*>(
                GetDetailDataControllerByLinkObject(FRelations->GetDetailObject(R)->LinkObjects(I))))
          --Detail->FMasterRecordIndex;
}

// --- The stream -----------------------------------------------------------------------

void TvlCustomDataController::SaveToStream(TStream* AStream) {
  // Item definitions in field order; in provider mode the values come from
  // the data source into a scratch storage of the same layout, so that the
  // stream reads back like any other.
  std::vector<TvlCustomDataField*> Items;
  for (Integer I = 0; I < GetItemCount(); ++I)
    if (FFields->Items(I)->ValueDef()) Items.push_back(FFields->Items(I));
  // The scratch storage is freed by the Finally object on every exit path, including a failed
  // write.
  TvlDataStorage* Scratch = New<TvlDataStorage>();
  Finally FreeScratch([&] { Free(Scratch); });
  // Text-stored items (a display format) keep their display texts too.
  auto Texts = [&](TvlCustomDataField* F) { return !IsProviderMode() && F->ValueDef()->TextStored(); };
  for (TvlCustomDataField* F : Items) Scratch->ValueDefs()->Add(F->ValueTypeClass(), true, Texts(F), nullptr);
  // Stream layout: the signature, the item count, one type name per item, the record count, then
  // each record as written by the scratch storage's WriteData.
  const Integer N = RecordCount();
  Scratch->SetRecordCount(N);
  for (Integer R = 0; R < N; ++R)
    for (size_t I = 0; I < Items.size(); ++I) {
      TvlValueDef* D = Scratch->ValueDefs()->Items(static_cast<Integer>(I));
      Scratch->SetValue(R, D, GetValue(R, Items[I]));
      if (D->TextStored()) Scratch->SetDisplayText(R, D, FDataStorage->GetDisplayText(R, Items[I]->ValueDef()));
    }
  // Every value definition is marked stream-stored before any record is written.
  for (Integer I = 0; I < Scratch->ValueDefs()->Count(); ++I) Scratch->ValueDefs()->Items(I)->SetStreamStored(true);
  vlStreamWriteAnsiString(AStream, kStreamSignature);
  vlStreamWriteInteger(AStream, static_cast<Integer>(Items.size()));
  // A text-stored item's type name ends in kStreamTextMark.
  for (TvlCustomDataField* F : Items) {
    String Name = F->ValueTypeClass()->ClassName();
    if (Texts(F)) Name += kStreamTextMark;
    vlStreamWriteAnsiString(AStream, AnsiString(Name.begin(), Name.end()));
  }
  vlStreamWriteInteger(AStream, N);
  for (Integer R = 0; R < N; ++R) Scratch->WriteData(R, AStream);
}

void TvlCustomDataController::LoadFromStream(TStream* AStream) {
  // Loading straight into a controller in provider mode is refused with an error.
  if (IsProviderMode()) DataError(vlSDataProviderModeError);
  // FDataLoadingCount stays raised for the whole load and is lowered by the Finally object even
  // when a format error is raised.
  ++FDataLoadingCount;
  Finally loading([&] { --FDataLoadingCount; });
  std::vector<TvlCustomDataField*> Items;
  for (Integer I = 0; I < FFields->Count(); ++I) {
    TvlCustomDataField* F = FFields->Items(I);
    // Internal fields and fields without a value definition are left out, so the stream must hold
    // exactly one entry for each remaining field, in field order.
    if (F->ValueDef() && !F->IsInternal()) Items.push_back(F);
  }
  AnsiString Signature;
  vlStreamReadAnsiString(AStream, Signature);
  if (Signature != kStreamSignature) DataError(vlSDataInvalidStreamFormat);
  Integer Count = vlStreamGetInteger(AStream);
  if (Count != static_cast<Integer>(Items.size())) DataError(vlSDataInvalidStreamFormat);
  std::vector<Boolean> StreamTexts;
  for (TvlCustomDataField* F : Items) {
    AnsiString Name;
    vlStreamReadAnsiString(AStream, Name);
    String Text(Name.begin(), Name.end());
    const String Mark = kStreamTextMark;
    // The mark counts only as a true suffix: a name that is nothing but the mark stays unchanged
    // and fails the type-name comparison below.
    const Boolean WithTexts = Text.size() > Mark.size() && Text.compare(Text.size() - Mark.size(), Mark.size(), Mark) == 0;
    if (WithTexts) Text.resize(Text.size() - Mark.size());
    // Each stored type name must equal the class name of the matching field's value type, or the
    // stream is rejected.
    if (Text != F->ValueTypeClass()->ClassName()) DataError(vlSDataInvalidStreamFormat);
    StreamTexts.push_back(WithTexts);
  }
  const Integer N = vlStreamGetInteger(AStream);
  // Each record takes at least its signature; a count beyond the bytes left
  // is damage.
  if (N < 0 || N > (AStream->Size() - AStream->Position())) DataError(vlSDataInvalidStreamFormat);
  // Read into a scratch storage first: a stream that fails midway leaves
  // the controller as it was.
  TvlDataStorage* Scratch = New<TvlDataStorage>();
  Finally FreeScratch([&] { Free(Scratch); });
  for (size_t I = 0; I < Items.size(); ++I)
    Scratch->ValueDefs()->Add(Items[I]->ValueTypeClass(), true, StreamTexts[I], nullptr);
  for (Integer I = 0; I < Scratch->ValueDefs()->Count(); ++I) Scratch->ValueDefs()->Items(I)->SetStreamStored(true);
  Scratch->SetRecordCount(N);
  for (Integer R = 0; R < N; ++R) {
    // A record starts with its payload signature; a stream cut inside it
    // is damage, not a record of other bytes.
    char Sig[6];
    if (AStream->Size() - AStream->Position() < 7) DataError(vlSDataInvalidStreamFormat);
    // The six bytes are only peeked: seeking back lets ReadData see the record from its first
    // byte.
    AStream->ReadBuffer(Sig, 6);
    AStream->Seek(-6, soCurrent);
    if (std::memcmp(Sig, "NBUFMT", 6) != 0 && std::memcmp(Sig, "NBAFMT", 6) != 0)
      DataError(vlSDataInvalidStreamFormat);
    Scratch->ReadData(R, AStream);
  }
  BeginUpdate();
  Finally End([&] { EndUpdate(); });
  // The controller is changed only after all records have been read. Selection and pending editing
  // are cleared first, and the count goes to 0 and then to N so no old row survives.
  FDataControllerInfo->Selection()->ClearAll();
  FProvider->ResetEditing();
  FDataStorage->SetRecordCount(0);
  FDataStorage->SetRecordCount(N);
  for (Integer R = 0; R < N; ++R)
    for (size_t I = 0; I < Items.size(); ++I) {
      TvlValueDef* D = Scratch->ValueDefs()->Items(static_cast<Integer>(I));
      FDataStorage->SetValue(R, Items[I]->ValueDef(), Scratch->GetValue(R, D));
      // A display text is copied only when the stream carried texts for this item and the field
      // also stores texts.
      if (D->TextStored() && Items[I]->ValueDef()->TextStored())
        FDataStorage->SetDisplayText(R, Items[I]->ValueDef(), Scratch->GetDisplayText(R, D));
    }
  // After the records are replaced, bookmark validity is checked and the view information is
  // refreshed.
  CheckBookmarkValid(-1);
  FDataControllerInfo->Refresh();
}

// --- Grouping face --------------------------------------------------------------------

TvlCustomDataControllerInfo* TvlDataControllerGroups::Info() const { return FDataController->DataControllerInfo(); }

// Most members of this class pass straight through to the controller's info object or to the
// controller itself and add no checks of their own.
void TvlDataControllerGroups::ChangeExpanding(Integer ARowIndex, Boolean AExpanded, Boolean ARecursive) {
  Info()->ChangeExpanding(ARowIndex, AExpanded, ARecursive);
}
void TvlDataControllerGroups::FullCollapse() { Info()->FullCollapse(); }
void TvlDataControllerGroups::FullExpand() { Info()->FullExpand(); }
void TvlDataControllerGroups::ChangeGrouping(Integer AItemIndex, Integer AGroupIndex) {
  FDataController->ChangeGrouping(AItemIndex, AGroupIndex);
}
void TvlDataControllerGroups::ClearGrouping() { FDataController->ClearGrouping(); }
// The number of grouping levels equals the length of the info object's grouping field list.
Integer TvlDataControllerGroups::GroupingItemCount() const { return Info()->GroupingFieldList()->Count(); }

Integer TvlDataControllerGroups::ItemOfGroupingLevel(Integer AIndex) const {
  // Returns the index of the field grouped at level AIndex.
  return Info()->GroupingFieldList()->Items(AIndex).Field->Index();
}

Integer TvlDataControllerGroups::GetItemGroupIndex(Integer AItemIndex) const {
  // Returns the grouping position of the item's field, as the grouping field list reports it.
  return Info()->GroupingFieldList()->GroupIndexByField(FDataController->GetItemField(AItemIndex));
}

Integer TvlDataControllerGroups::GroupIndexOfRow(Integer ARowIndex) const {
  return Info()->DataGroups()->GetIndexByRowIndex(ARowIndex);
}
Integer TvlDataControllerGroups::GetLevel(Integer ADataGroupIndex) const {
  return Info()->DataGroups()->GetLevel(ADataGroupIndex);
}
Integer TvlDataControllerGroups::GetChildCount(Integer ADataGroupIndex) const {
  return Info()->DataGroups()->GetChildCount(ADataGroupIndex);
}
Integer TvlDataControllerGroups::GetChildDataGroupIndex(Integer ADataGroupIndex, Integer AIndex) const {
  return Info()->DataGroups()->GetChildIndex(ADataGroupIndex, AIndex);
}

// Only groups on the deepest level hold records directly. Example: a group spanning list positions
// 10 to 14 accepts AIndex 0 to 4 and maps AIndex 2 to position 12; anything else gives -1.
Integer TvlDataControllerGroups::GetRecordIndexOfChild(Integer ADataGroupIndex, Integer AIndex) const {
  TvlDataGroups* G = Info()->DataGroups();
  if (ADataGroupIndex < 0 || ADataGroupIndex >= G->Count() || G->GetLevel(ADataGroupIndex) != G->LevelCount() - 1)
    return -1;
  TvlDataGroupInfo* I = G->Items(ADataGroupIndex);
  if (AIndex < 0 || AIndex > I->EndRecordListIndex - I->BeginRecordListIndex) return -1;
  return Info()->GetInternalRecordIndex(I->BeginRecordListIndex + AIndex);
}

// A group outside the valid range gives -1; otherwise the group's first list position is turned
// into an internal record index.
Integer TvlDataControllerGroups::GetFirstRecordOfGroup(Integer ADataGroupIndex) const {
  TvlDataGroups* G = Info()->DataGroups();
  if (ADataGroupIndex < 0 || ADataGroupIndex >= G->Count()) return -1;
  return Info()->GetInternalRecordIndex(G->GetDataRecordListIndex(ADataGroupIndex));
}

// A group's value is read from its first record through the field grouped at the group's level; an
// invalid group gives Null.
Variant TvlDataControllerGroups::GetGroupValue(Integer ADataGroupIndex) const {
  Integer R = GetFirstRecordOfGroup(ADataGroupIndex);
  if (R < 0) return Null();
  TvlCustomDataField* F = Info()->DataGroups()->Fields(GetLevel(ADataGroupIndex));
  return FDataController->GetGroupValue(R, F);
}

// A linear scan of the parent's direct children; the first child whose value compares equal under
// vlVariantsEqual wins, and -1 means none matched.
Integer TvlDataControllerGroups::GetDataGroupIndexByGroupValue(Integer AParentDataGroupIndex,
                                                               const Variant& AValue) const {
  for (Integer I = 0; I < GetChildCount(AParentDataGroupIndex); ++I) {
    Integer G = GetChildDataGroupIndex(AParentDataGroupIndex, I);
    if (G >= 0 && vlVariantsEqual(GetGroupValue(G), AValue)) return G;
  }
  return -1;
}

// Without grouping nothing has a parent. A row counts as its own parent, and a parent on the same
// or a deeper level than the child is rejected.
Boolean TvlDataControllerGroups::HasAsParent(Integer ARowIndex, Integer AParentRowIndex) const {
  if (!Info()->IsGrouped()) return false;
  TvlDataGroups* G = Info()->DataGroups();
  Integer Child = G->GetIndexByRowIndex(ARowIndex), Parent = G->GetIndexByRowIndex(AParentRowIndex);
  if (Child < 0 || Parent < 0) return false;
  if (Child == Parent) return true;
  if (G->GetLevel(Parent) >= G->GetLevel(Child)) return false;
  return Child >= G->Items(Parent)->BeginRecordListIndex && Child <= G->Items(Parent)->EndRecordListIndex;
}

// Appends to AList without clearing it. Last moves forward over the following groups that lie
// deeper than the starting group, which is the extent of its subtree. Example: group 3 on level 0,
// followed by groups 4 and 5 on level 1 and group 6 on level 0, gives Last 5 and every record from
// group 3's first position through group 5's end.
void TvlDataControllerGroups::LoadRecordIndexes(std::vector<Integer>& AList, Integer ADataGroupIndex) const {
  TvlDataGroups* G = Info()->DataGroups();
  if (ADataGroupIndex < 0 || ADataGroupIndex >= G->Count()) return;
  Integer Last = ADataGroupIndex;
  while (Last + 1 < G->Count() && G->Items(Last + 1)->Level > G->Items(ADataGroupIndex)->Level) ++Last;
  for (Integer P = G->GetDataRecordListIndex(ADataGroupIndex); P <= G->Items(Last)->EndRecordListIndex; ++P)
    AList.push_back(Info()->GetInternalRecordIndex(P));
}
