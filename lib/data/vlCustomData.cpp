/*
 * Manages the fields, value readers, master-detail relations and filter criteria of a data
 * controller. Each field either owns a value definition from the controller's storage or points at
 * another field and uses that field's definition. When a field is removed, the first field that
 * points at it inherits its definition. The relation list keeps one internal field whose value for
 * each record is the address of a TvlDetailObject, created lazily by GetDetailObject. Filter
 * criteria items store fields and convert controller items to fields through the field list.
 * Changes are batched by lock counters on fields, the relation list and the controller.
 */
#include "lib/data/vlCustomData.h"

#include <algorithm>

#include "lib/data/vlFilterConsts.h"
#include "lib/data/vlTextRanks.h"
#include "platform/classes/Filer.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Finally.h"

CL_IMPLEMENT_CLASS(TvlCustomDataField)
CL_IMPLEMENT_CLASS(TvlCustomDataFieldList)
CL_IMPLEMENT_CLASS(TvlValueDefUnboundReader)
CL_IMPLEMENT_CLASS(TvlValueDefRecordReader)
CL_IMPLEMENT_CLASS(TvlDataControllerNotifier)
CL_IMPLEMENT_CLASS(TvlDetailInfoObject)
CL_IMPLEMENT_CLASS(TvlDetailObject)
CL_IMPLEMENT_CLASS(TvlCustomDataRelation)
CL_IMPLEMENT_CLASS(TvlCustomDataRelationList)
CL_IMPLEMENT_CLASS(TvlDataFilterCriteriaItem)
CL_IMPLEMENT_CLASS(TvlDataFilterValueList)
CL_IMPLEMENT_CLASS_PUBLISHED(TvlDataFilterCriteria, P) {
  // Active is published with a default of false. Setting it goes through SetActive, which raises
  // Changed only on a real change.
  P.Property(u"Active", &TvlDataFilterCriteria::Active, &TvlDataFilterCriteria::SetActive).Default(false);
  P.Property(u"OnGetValueList", &TvlDataFilterCriteria::OnGetValueList, &TvlDataFilterCriteria::SetOnGetValueList);
}
CL_IMPLEMENT_CLASS(TvlDataFilterList)

// --- TvlCustomDataField -------------------------------------------------------------------

void TvlCustomDataField::TakeOverValueDef(TvlCustomDataField* ASource) {
  // This moves ownership, not a copy. The link object is reset so IsValueDefInternal and the
  // readers resolve the definition to this field. The source's pointers are cleared so that
  // ReleaseValueDef on the source no longer frees the definition this field now owns.
  FValueDef = ASource->FValueDef;
  if (FValueDef) FValueDef->SetLinkObject(this);
  FValueTypeClass = ASource->FValueTypeClass;
  FTextStored = ASource->FTextStored;
  FReferenceField = nullptr;
  ASource->FValueDef = nullptr;
  ASource->FValueTypeClass = nullptr;
}

// Does nothing here. TvlCustomDataFieldList::ComponentRemoved calls it for every field.
void TvlCustomDataField::ComponentRemoved(TComponent* AComponent) {}

void TvlCustomDataField::Create(TvlCustomDataFieldList* AFieldList) {
  inherited::Create();
  FFieldList = AFieldList;
}

// AEditValueSource is not consulted. The field is editable when it has a value definition, its own
// or its reference's, or when the controller is in provider mode.
Boolean TvlCustomDataField::CanModify(Integer AEditValueSource) {
  return ValueDef() != nullptr || DataController()->IsProviderMode();
}

Boolean TvlCustomDataField::IsUnbound() { return false; }
Boolean TvlCustomDataField::IsValueDefInternal() { return FIsInternal; }

// The list removal runs first so that ReassignFields can hand FValueDef to an heir.
// TakeOverValueDef then nulls FValueDef, and ReleaseValueDef frees nothing in that case.
void TvlCustomDataField::Destroy() {
  if (FFieldList) FFieldList->Remove(this);
  ReleaseValueDef();
  inherited::Destroy();
}

// A referencing field never frees, because its definition belongs to the referenced field.
void TvlCustomDataField::ReleaseValueDef() {
  if (FReferenceField) return;
  FreeAndNil(FValueDef);
}

// Builds nothing for referencing fields or fields without a value type class. Otherwise it drops
// the current definition and adds a new one to the storage, carrying the internal and text-stored
// flags, with this field as link object.
void TvlCustomDataField::BuildValueDef() {
  if (FReferenceField || !FValueTypeClass.Class()) return;
  ReleaseValueDef();
  FValueDef = DataController()->DataStorage()->ValueDefs()->Add(FValueTypeClass, IsValueDefInternal(), FTextStored,
                                                                 this);
}

void TvlCustomDataField::BeginValueDefChange() {
  // This is a nesting counter. Only the outermost Begin releases the definition, and only the
  // matching outermost End rebuilds it. For Begin, Begin, End, End the release happens at the
  // first call and BuildValueDef at the last. An End without a Begin is ignored because of the > 0
  // test.
  if (FLockRecreateData++ == 0) ReleaseValueDef();
}

void TvlCustomDataField::EndValueDefChange() {
  if (FLockRecreateData > 0 && --FLockRecreateData == 0) BuildValueDef();
}

void TvlCustomDataField::NotifyStructureChanged() { DataController()->ProviderLayoutChanged(); }

// Linear search that returns -1 when the field is not in its list.
Integer TvlCustomDataField::Index() const { return FFieldList->IndexOf(const_cast<TvlCustomDataField*>(this)); }

// Move ignores out-of-range targets, so SetIndex(-1) or an index past the end leaves the order
// unchanged.
void TvlCustomDataField::SetIndex(Integer Value) { FFieldList->Move(Index(), Value); }

void TvlCustomDataField::SetIsInternal(Boolean Value) {
  // Only the count is refreshed. The field keeps the list position it got from Add, which depended
  // on the flag at insertion time.
  if (FIsInternal == Value) return;
  FIsInternal = Value;
  FFieldList->Recount();
}

void TvlCustomDataField::SetReferenceField(TvlCustomDataField* Value) {
  // Follow the chain to its end; a chain that comes back here is refused.
  TvlCustomDataField* Target = Value;
  // Only nodes that themselves reference something are followed, so Target ends on a field that
  // owns its definition. For example, A references B and B references C. SetReferenceField(A)
  // walks A, then B, then stops at C, so FReferenceField becomes C and chains stay one level deep.
  while (Target && Target->FReferenceField) {
    if (Target == this) return;
    Target = Target->FReferenceField;
  }
  // Passing nullptr while no reference is set returns here. Passing nullptr while one is set
  // clears the reference and leaves the field with neither value definition nor value type class.
  if (Target == this || Target == FReferenceField) return;
  // Only a field that owned its definition releases it. A field already referencing another is
  // simply retargeted.
  if (!FReferenceField) {
    ReleaseValueDef();
    FValueTypeClass = nullptr;
  }
  FReferenceField = Target;
}

Boolean TvlCustomDataField::TextStored() const {
  // A referencing field reports its target's flag. The target is an owning field, per
  // SetReferenceField.
  return FReferenceField ? FReferenceField->TextStored() : FTextStored;
}

void TvlCustomDataField::SetTextStored(Boolean Value) {
  // Ignored while referencing another field, since the definition belongs to that field.
  if (FReferenceField || FTextStored == Value) return;
  BeginValueDefChange();
  // Finally runs EndValueDefChange even if the assignment throws, so the lock count returns to its
  // previous value.
  Finally End([&] { EndValueDefChange(); });
  FTextStored = Value;
}

TvlValueTypeClass TvlCustomDataField::ValueTypeClass() const {
  return FReferenceField ? FReferenceField->ValueTypeClass() : FValueTypeClass;
}

void TvlCustomDataField::SetValueTypeClass(TvlValueTypeClass Value) {
  if (FReferenceField || FValueTypeClass == Value) return;
  BeginValueDefChange();
  Finally End([&] { EndValueDefChange(); });
  FValueTypeClass = Value;
  // Conversion is flagged only for string value types. A value type class with no class clears the
  // flag.
  FNeedConversion = Value.Class() && Value->IsString();
}

TvlValueDef* TvlCustomDataField::ValueDef() const {
  // This is the definition every reader and CanModify use, resolved through the reference if one
  // is set.
  return FReferenceField ? FReferenceField->ValueDef() : FValueDef;
}

IvlDataController* TvlCustomDataField::DataController() const { return FFieldList->DataController(); }

TvlDataControllerNotifier* TvlCustomDataField::Notifier() const { return DataController()->Notifier(); }

// --- TvlCustomDataFieldList ------------------------------------------------------------------

void TvlCustomDataFieldList::ComponentRemoved(TComponent* AComponent) {
  // The loop walks backwards and rechecks I < Count() on each step. A field's ComponentRemoved may
  // remove fields from the list, shrinking it during the loop.
  for (Integer I = Count() - 1; I >= 0; --I)
    if (I < Count()) FItems[I]->ComponentRemoved(AComponent);
}

void TvlCustomDataFieldList::Create(IvlDataController* ADataController) {
  inherited::Create();
  FDataController = ADataController;
}

void TvlCustomDataFieldList::Destroy() {
  // Clear relies on each field's Destroy removing it from FItems through Remove.
  Clear();
  inherited::Destroy();
}

void TvlCustomDataFieldList::Add(TvlCustomDataField* AField) {
  // Internal fields are appended at the end. Other fields are inserted at position ItemCount(),
  // ahead of the internal ones already there. The list also becomes the field's FFieldList.
  if (AField->FIsInternal)
    FItems.push_back(AField);
  else
    FItems.insert(FItems.begin() + ItemCount(), AField);
  AField->FFieldList = this;
  Recount();
}

void TvlCustomDataFieldList::Remove(TvlCustomDataField* AField) {
  auto It = std::find(FItems.begin(), FItems.end(), AField);
  // Removing a field that is not in the list is a no-op, so a field freed after Clear removes
  // nothing twice.
  if (It == FItems.end()) return;
  FFieldDestroyed = true;
  // Heirs are chosen before the erase, while the destroyed field still holds its definition.
  ReassignFields(AField);
  FItems.erase(std::find(FItems.begin(), FItems.end(), AField));
  // The controller is told the field is gone only after referencing fields have been repointed.
  FDataController->ForgetField(AField);
  Recount();
}

void TvlCustomDataFieldList::ReassignFields(TvlCustomDataField* ADestroyedField) {
  // The first referencing field in list order takes over the definition, and the rest are
  // repointed at it. For example, X owns its definition and Y and Z reference X. After removing X,
  // Y owns the definition and Z references Y. Chains are one level deep, so direct referrers are
  // all that need moving.
  TvlCustomDataField* Heir = nullptr;
  for (TvlCustomDataField* F : FItems) {
    if (F->FReferenceField != ADestroyedField) continue;
    if (!Heir) {
      Heir = F;
      F->TakeOverValueDef(ADestroyedField);
    } else {
      F->FReferenceField = Heir;
    }
  }
}

void TvlCustomDataFieldList::Clear() {
  while (!FItems.empty()) Free(FItems.back());
}

TvlCustomDataField* TvlCustomDataFieldList::FieldByItem(TObject* AItem) const {
  // Returns the first field whose FItem matches, or nullptr for a null or unknown item.
  if (!AItem) return nullptr;
  for (TvlCustomDataField* F : FItems)
    if (F->FItem == AItem) return F;
  return nullptr;
}

Integer TvlCustomDataFieldList::IndexOf(TvlCustomDataField* AField) const {
  auto It = std::find(FItems.begin(), FItems.end(), AField);
  return It == FItems.end() ? -1 : static_cast<Integer>(It - FItems.begin());
}

void TvlCustomDataFieldList::Move(Integer ACurIndex, Integer ANewIndex) {
  // Returns without change when the indexes are equal or either is outside 0..Count()-1. Erase
  // then insert makes ANewIndex the final position: for [A,B,C], Move(0,2) gives [B,C,A].
  if (ACurIndex == ANewIndex || ACurIndex < 0 || ANewIndex < 0 || ACurIndex >= Count() || ANewIndex >= Count()) return;
  TvlCustomDataField* F = FItems[ACurIndex];
  FItems.erase(FItems.begin() + ACurIndex);
  FItems.insert(FItems.begin() + ANewIndex, F);
}

void TvlCustomDataFieldList::Recount() {
  // Keeps FInternalCount equal to the number of internal fields. It is called after every Add,
  // Remove and flag change.
  FInternalCount = static_cast<Integer>(std::count_if(FItems.begin(), FItems.end(),
                                                      [](TvlCustomDataField* F) { return F->FIsInternal; }));
}

// A null definition, a null link, or a link that is not a TvlCustomDataField all count as not
// internal.
Boolean IsValueDefInternal(TvlValueDef* AValueDef) {
  TObject* Link = AValueDef ? AValueDef->LinkObject() : nullptr;
  return Is<TvlCustomDataField>(Link) && static_cast<TvlCustomDataField*>(Link)->IsValueDefInternal();
}

// --- Readers ----------------------------------------------------------------------------------

void TvlValueDefUnboundReader::Destroy() {
  // Clear empties the stored values, which this reader holds as separately allocated Variant
  // objects.
  Clear();
  inherited::Destroy();
}

Variant TvlValueDefUnboundReader::GetValue(TvlValueDef* AValueDef) {
  // An internal wrapper definition is replaced by the definition it wraps before lookup, so both
  // share one slot. SetValue does not unwrap.
  if (auto* Twin = Is<TvlInternalValueDef>(AValueDef) ? static_cast<TvlInternalValueDef*>(AValueDef) : nullptr)
    AValueDef = Twin->GetValueDef();
  auto It = std::find(FItems.begin(), FItems.end(), AValueDef);
  // An unregistered definition, a slot dropped by Truncate, and a slot never set all read as Null.
  if (It == FItems.end()) return Null();
  size_t I = It - FItems.begin();
  return I < FValues.size() && FValues[I] ? *FValues[I] : Null();
}

Boolean TvlValueDefUnboundReader::IsInternal(TvlValueDef* AValueDef) { return IsValueDefInternal(AValueDef); }

void TvlValueDefUnboundReader::SetValue(TvlValueDef* AValueDef, const Variant& AValue) {
  auto It = std::find(FItems.begin(), FItems.end(), AValueDef);
  size_t I = It - FItems.begin();
  if (It == FItems.end()) FItems.push_back(AValueDef);
  // FValues may be shorter than FItems after Truncate, so it is padded with null slots up to
  // FItems' size.
  if (FValues.size() < FItems.size()) FValues.resize(FItems.size(), nullptr);
  // An existing slot is overwritten in place. An empty one gets a new Variant.
  if (FValues[I])
    *FValues[I] = AValue;
  else
    FValues[I] = new Variant(AValue);
}

void TvlValueDefUnboundReader::Truncate(Integer ACount) {
  // Deletes values from the end until at most max(ACount, 0) remain, so a negative count clears
  // them all. FItems keeps its entries, and later reads of the dropped slots return Null.
  while (static_cast<Integer>(FValues.size()) > std::max(ACount, 0)) {
    delete FValues.back();
    FValues.pop_back();
  }
}

void TvlValueDefRecordReader::Create(IvlDataController* ADataController, Integer ARecordIndex) {
  inherited::Create();
  FDataController = ADataController;
  // Every read goes to this one record of this controller.
  FRecordIndex = ARecordIndex;
}

String TvlValueDefRecordReader::GetDisplayText(TvlValueDef* AValueDef) {
  auto* Field = static_cast<TvlCustomDataField*>(AValueDef->LinkObject());
  // Fields without a link and internal fields give an empty text rather than asking the
  // controller.
  if (!Field || Field->IsInternal()) return String();
  return FDataController->GetDisplayText(FRecordIndex, Field);
}

Variant TvlValueDefRecordReader::GetValue(TvlValueDef* AValueDef) {
  // The controller receives the definition's link object as the field. The record index is the one
  // fixed at Create.
  return FDataController->GetValue(FRecordIndex, static_cast<TvlCustomDataField*>(AValueDef->LinkObject()));
}

Boolean TvlValueDefRecordReader::IsInternal(TvlValueDef* AValueDef) { return IsValueDefInternal(AValueDef); }

void TvlDataControllerNotifier::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  // Only removals are forwarded, and only while the notifier is attached to a controller.
  if (Operation != opRemove || !FDataController) return;
  // The notifier's own removal during its destruction is not passed to the fields.
  if (AComponent == this && ComponentState().Contains(csDestroying)) return;
  FDataController->Fields()->ComponentRemoved(AComponent);
}

// --- Detail objects ------------------------------------------------------------------------------

void TvlDetailInfoObject::Destroy() {
  // The info object owns its LinkObject and frees it along with itself.
  FreeAndNil(LinkObject);
  inherited::Destroy();
}

void TvlDetailObject::Create() {
  inherited::Create();
  // -1 means no relation is active.
  FActiveRelationIndex = -1;
}

void TvlDetailObject::Destroy() {
  Clear();
  inherited::Destroy();
}

void TvlDetailObject::Clear() {
  // Every info object is freed and the slots are dropped, so InfoObjectCount becomes 0. The next
  // GetDetailObject regrows the slots.
  for (TvlDetailInfoObject* Info : FInfoObjects) Free(Info);
  FInfoObjects.clear();
}

void TvlDetailObject::ClearInfoObject(Integer AIndex) {
  if (AIndex < 0 || AIndex >= InfoObjectCount()) return;
  // Frees one info object and leaves a null slot, so the count does not change. Out-of-range
  // indexes are ignored.
  FreeAndNil(FInfoObjects[AIndex]);
}

Boolean TvlDetailObject::ClearHasChildrenFlag() {
  // Resets every set flag and reports whether at least one was set.
  Boolean Result = false;
  for (TvlDetailInfoObject* Info : FInfoObjects)
    if (Info && Info->HasChildrenAssigned) {
      Info->HasChildrenAssigned = false;
      Result = true;
    }
  return Result;
}

TvlDetailInfoObject* TvlDetailObject::InfoObjects(Integer AIndex) const {
  // Out-of-range indexes and empty slots both give nullptr.
  return AIndex >= 0 && AIndex < InfoObjectCount() ? FInfoObjects[AIndex] : nullptr;
}

TObject* TvlDetailObject::LinkObjects(Integer AIndex) const {
  TvlDetailInfoObject* Info = InfoObjects(AIndex);
  return Info ? Info->LinkObject : nullptr;
}

Boolean TvlDetailObject::IsEmpty() const {
  // Empty slots and info objects without a link count as empty. Only a real link object makes the
  // detail non-empty.
  for (Integer I = 0; I < InfoObjectCount(); ++I)
    if (LinkObjects(I)) return false;
  return true;
}

void TvlDetailObject::SetInfoObjectCount(Integer ACount) {
  // Shrinking frees the info objects from the end. Growing adds null slots.
  while (InfoObjectCount() > ACount) {
    Free(FInfoObjects.back());
    FInfoObjects.pop_back();
  }
  if (InfoObjectCount() < ACount) FInfoObjects.resize(ACount, nullptr);
}

void TvlDetailObject::SetInfoObject(Integer AIndex, TvlDetailInfoObject* AInfo) {
  // Negative indexes are ignored, and the slot count grows to fit the index. Whatever the slot
  // held before is replaced without being freed.
  if (AIndex < 0) return;
  if (AIndex >= InfoObjectCount()) SetInfoObjectCount(AIndex + 1);
  FInfoObjects[AIndex] = AInfo;
}

void TvlDetailObject::AssignLinkObject(Integer AIndex, TObject* AObject) {
  if (AIndex < 0) return;
  if (AIndex >= InfoObjectCount()) SetInfoObjectCount(AIndex + 1);
  // An info object is created on demand. The new link replaces any previous one without freeing
  // it, and the info object frees the new one when it is destroyed.
  if (!FInfoObjects[AIndex]) FInfoObjects[AIndex] = New<TvlDetailInfoObject>();
  FInfoObjects[AIndex]->LinkObject = AObject;
}

// --- Relations -----------------------------------------------------------------------------------

void TvlCustomDataRelation::FieldRemoved(TvlCustomDataField* AField) {}

// The relation registers itself, so Add needs no push of its own. Changed is suppressed while the
// list is locked, for example inside Assign or Clear.
void TvlCustomDataRelation::Create(TvlCustomDataRelationList* ARelationList, TObject* AItem) {
  inherited::Create();
  FItem = AItem;
  FRelationList = ARelationList;
  FRelationList->FItems.push_back(this);
  FRelationList->Changed(this);
}

void TvlCustomDataRelation::Assign(TvlCustomDataRelation* ASource) {}

void TvlCustomDataRelation::Destroy() {
  // The detail controller is detached first, keeping its pattern status.
  if (FDetailDataController) {
    FDetailDataController->SetMasterMode(nullptr, FDetailDataController->IsPattern());
    FDetailDataController = nullptr;
  }
  if (FRelationList) {
    auto& Items = FRelationList->FItems;
    auto It = std::find(Items.begin(), Items.end(), this);
    if (It != Items.end()) {
      // The detail controllers that exist for this relation lose their master.
      IvlDataController* DC = FRelationList->DataController();
      const Integer Index = static_cast<Integer>(It - Items.begin());
      if (FRelationList->FDataField && FRelationList->FDataField->ValueDef())
        for (Integer R = 0; R < DC->RecordCount(); ++R)
          if (TvlDetailObject* Detail = FRelationList->StoredDetailObject(R); Detail && Detail->LinkObjects(Index))
            if (IvlDataController* C = DC->GetDetailDataControllerByLinkObject(Detail->LinkObjects(Index)))
              C->SetMasterRelation(nullptr, -1);
      FRelationList->DataController()->RelationsChanged(this);
      Items.erase(std::find(Items.begin(), Items.end(), this));
      // Changed(nullptr) may free the internal data field when this was the last relation, unless
      // the list is locked.
      FRelationList->Changed(nullptr);
    }
  }
  inherited::Destroy();
}

void TvlCustomDataRelation::Changed() { FRelationList->Changed(this); }

IvlDataController* TvlCustomDataRelation::DataController() const { return FRelationList->DataController(); }

Integer TvlCustomDataRelation::Index() const { return FRelationList->IndexOf(this); }

void TvlCustomDataRelationList::Create(IvlDataController* ADataController) {
  inherited::Create();
  FDataController = ADataController;
}

void TvlCustomDataRelationList::Destroy() {
  // The counter is never decremented. Changed therefore never reaches Update while each relation's
  // Destroy runs.
  ++FLockCount;  // no updates while the list goes
  while (!FItems.empty()) Free(FItems.back());
  inherited::Destroy();
}

TvlCustomDataRelation* TvlCustomDataRelationList::Add(TObject* AItem) {
  // The relation class comes from the controller. Create appends the relation to this list.
  return CreateFrom(FDataController->GetRelationClass(), &TvlCustomDataRelation::Create, this, AItem);
}

void TvlCustomDataRelationList::Assign(TvlCustomDataRelationList* ASource) {
  // Changes are batched. Clear and every Add raise Changed, but Update runs once in EndUpdate.
  BeginUpdate();
  Finally End([&] { EndUpdate(); });
  Clear();
  for (TvlCustomDataRelation* R : ASource->FItems) Add(R->Item())->Assign(R);
}

void TvlCustomDataRelationList::BeginUpdate() { ++FLockCount; }

void TvlCustomDataRelationList::EndUpdate() {
  // The counter does not go below zero. Changed always runs, but it reaches Update only when the
  // count is zero, so nested pairs update once at the outermost End.
  if (FLockCount > 0) --FLockCount;
  Changed(nullptr);
}

void TvlCustomDataRelationList::Clear() {
  BeginUpdate();
  Finally End([&] { EndUpdate(); });
  while (!FItems.empty()) Free(FItems.back());
}

void TvlCustomDataRelationList::Move(Integer ACurIndex, Integer ANewIndex) {
  // Indexes are not range-checked, so both must lie within 0..Count()-1. Erase then insert places
  // the relation at ANewIndex.
  if (ACurIndex == ANewIndex) return;
  TvlCustomDataRelation* R = FItems[ACurIndex];
  FItems.erase(FItems.begin() + ACurIndex);
  FItems.insert(FItems.begin() + ANewIndex, R);
  Changed(nullptr);
}

TvlCustomDataRelation* TvlCustomDataRelationList::FindByItem(TObject* AItem) const {
  for (TvlCustomDataRelation* R : FItems)
    if (R->Item() == AItem) return R;
  return nullptr;
}

// Frees the first relation with that item. When none matches, Free receives nullptr.
void TvlCustomDataRelationList::RemoveByItem(TObject* AItem) { Free(FindByItem(AItem)); }

Integer TvlCustomDataRelationList::IndexOf(const TvlCustomDataRelation* ARelation) const {
  auto It = std::find(FItems.begin(), FItems.end(), ARelation);
  return It == FItems.end() ? -1 : static_cast<Integer>(It - FItems.begin());
}

Boolean TvlCustomDataRelationList::IsEmpty() {
  // A clone's details hang off its pattern's relations; a list whose own
  // relations have detail controllers is not empty either.
  for (TvlCustomDataRelation* R : FItems)
    if (R->DetailDataController()) return false;
  // A controller with no pattern, or one that is its own pattern, only checks its own relations.
  IvlDataController* Pattern = FDataController->PatternController();
  if (!Pattern || Pattern == FDataController) return true;
  TvlCustomDataRelationList* List = Pattern->Relations();
  for (TvlCustomDataRelation* R : List->FItems)
    if (R->DetailDataController()) return false;
  return true;
}

TvlDetailObject* TvlCustomDataRelationList::StoredDetailObject(Integer ARecordIndex) {
  // The internal data field holds a record's detail object as an Int64 address. Null means none
  // was stored, and 0 gives nullptr. FDataField must have a value definition, which every caller
  // checks first.
  Variant V = FDataController->DataStorage()->GetValue(ARecordIndex, FDataField->ValueDef());
  if (VarIsNull(V)) return nullptr;
  return reinterpret_cast<TvlDetailObject*>(static_cast<intptr_t>(V.AsInt64()));
}

TvlDetailObject* TvlCustomDataRelationList::GetDetailObject(Integer ARecordIndex) {
  // Without relations there is no data field, so no detail object exists.
  if (!FDataField || !FDataField->ValueDef()) return nullptr;
  FDataController->CheckRecordIndex(ARecordIndex);
  TvlDetailObject* Detail = StoredDetailObject(ARecordIndex);
  TvlDataStorage* Storage = FDataController->DataStorage();
  if (IsEmpty()) {
    if (Detail) {
      // Its detail controllers forget their master; the slot owns the
      // object, so storing 0 frees it.
      for (Integer I = 0; I < Detail->LinkObjectCount(); ++I)
        if (TObject* Link = Detail->LinkObjects(I))
          if (IvlDataController* DetailController = FDataController->GetDetailDataControllerByLinkObject(Link))
            DetailController->SetMasterRelation(nullptr, -1);
      Storage->SetValue(ARecordIndex, FDataField->ValueDef(), Variant(Int64(0)));
    }
    return nullptr;
  }
  // Created on first request and stored in the record's slot, starting from the controller's
  // default active relation.
  if (!Detail) {
    Detail = New<TvlDetailObject>();
    Detail->SetActiveRelationIndex(FDataController->GetDefaultActiveRelationIndex());
    Storage->SetValue(ARecordIndex, FDataField->ValueDef(),
                      Variant(static_cast<Int64>(reinterpret_cast<intptr_t>(Detail))));
  }
  // Slots grow to one per relation but are never shrunk here.
  if (Detail->InfoObjectCount() < Count()) Detail->SetInfoObjectCount(Count());
  if (Detail->InfoObjectCount() == 0) {
    Detail->SetActiveRelationIndex(-1);
  } else {
    // The stored index is clamped into range, then moved to the first relation that has a detail
    // controller if the chosen one has none. With 3 relations and a stored index of 5, the clamp
    // gives 2. If relation 2 has no controller but relation 1 does, the active index becomes 1. If
    // no relation has a controller, the clamped value stays.
    Integer Active = std::clamp(Detail->ActiveRelationIndex(), 0, Count() - 1);
    if (!FItems[Active]->DetailDataController())
      for (Integer I = 0; I < Count(); ++I)
        if (FItems[I]->DetailDataController()) {
          Active = I;
          break;
        }
    Detail->SetActiveRelationIndex(Active);
  }
  return Detail;
}

// ARelationIndex -1 asks whether any slot has a link object. Other indexes check one slot, and out
// of range reads as absent.
Boolean TvlCustomDataRelationList::IsDetailObjectExist(Integer ARecordIndex, Integer ARelationIndex) {
  if (!FDataField || !FDataField->ValueDef()) return false;
  FDataController->CheckRecordIndex(ARecordIndex);
  TvlDetailObject* Detail = StoredDetailObject(ARecordIndex);
  if (!Detail) return false;
  return ARelationIndex == -1 ? !Detail->IsEmpty() : Detail->LinkObjects(ARelationIndex) != nullptr;
}

// Returns true whenever the record has a detail object, even if the chosen slot was already empty.
// -1 frees all slots.
Boolean TvlCustomDataRelationList::ClearDetailObject(Integer ARecordIndex, Integer ARelationIndex) {
  if (!FDataField || !FDataField->ValueDef()) return false;
  FDataController->CheckRecordIndex(ARecordIndex);
  TvlDetailObject* Detail = StoredDetailObject(ARecordIndex);
  if (!Detail) return false;
  if (ARelationIndex == -1)
    Detail->Clear();
  else
    Detail->ClearInfoObject(ARelationIndex);
  return true;
}

void TvlCustomDataRelationList::RemoveField(TvlCustomDataField* AField) {
  // Only the pointer is dropped. The field itself is freed elsewhere.
  if (FDataField == AField) FDataField = nullptr;
  for (TvlCustomDataRelation* R : FItems) R->FieldRemoved(AField);
}

void TvlCustomDataRelationList::Changed(TvlCustomDataRelation* ARelation) {
  if (FLockCount == 0) Update(ARelation);
}

// All work runs inside one controller update. With no relations the data field is freed and its
// Destroy removes it from the field list. With relations and an existing field, only details are
// cleared. Otherwise a new internal field of TvlObjectValueType is created.
void TvlCustomDataRelationList::Update(TvlCustomDataRelation* ARelation) {
  FDataController->BeginUpdate();
  Finally End([&] { FDataController->EndUpdate(); });
  if (FItems.empty()) {
    FreeAndNil(FDataField);
  } else if (FDataField) {
    FDataController->ClearDetails();
  } else {
    TvlCustomDataField* Field = New<TvlCustomDataField>(FDataController->Fields());
    // The flag is set before Add, so Add appends the field after the existing ones rather than
    // inserting it at ItemCount().
    Field->SetIsInternal(true);
    FDataController->Fields()->Add(Field);
    // Setting the type class builds the value definition, with the internal flag already set.
    Field->SetValueTypeClass(ClassOf<TvlObjectValueType>());
    FDataField = Field;
  }
  // RelationsChanged receives nullptr for list-wide changes and the relation for single ones.
  FDataController->RelationsChanged(ARelation);
}

// --- Data filter criteria ------------------------------------------------------------------------

IvlDataController* TvlDataFilterCriteriaItem::DataController() {
  return static_cast<TvlDataFilterCriteria*>(Criteria())->DataController();
}

// FItemLink holds the field, not the controller's item. As gives nullptr when it is something
// else.
TvlCustomDataField* TvlDataFilterCriteriaItem::Field() const { return As<TvlCustomDataField>(FItemLink); }

Variant TvlDataFilterCriteriaItem::GetRecordValue(Pointer AData) {
  TvlCustomDataField* F = Field();
  if (!F) return Null();
  // AData carries a record index cast to a pointer, not a real address.
  return DataController()->GetFilterDataValue(static_cast<Integer>(reinterpret_cast<intptr_t>(AData)), F);
}

Boolean TvlDataFilterCriteriaItem::ReadsFilterDataValue() const {
  // True only for this exact class. Subclasses give false.
  return ClassType() == ClassOf<TvlDataFilterCriteriaItem>().Class();
}

String TvlDataFilterCriteriaItem::GetFieldCaption() {
  TvlCustomDataField* F = Field();
  // Empty when the link has no field or the field has no item.
  return F && F->Item() ? DataController()->GetFilterItemFieldCaption(F->Item()) : String();
}

String TvlDataFilterCriteriaItem::GetFieldName() {
  TvlCustomDataField* F = Field();
  return F && F->Item() ? DataController()->GetFilterItemFieldName(F->Item()) : String();
}

// Returns the controller's item for the stored field, mirroring SetItemLink.
TObject* TvlDataFilterCriteriaItem::GetItemLink() {
  TvlCustomDataField* F = Field();
  return F ? F->Item() : nullptr;
}

void TvlDataFilterCriteriaItem::SetItemLink(TObject* Value) {
  // A controller item is converted to its field. Items with no field store nullptr, so later
  // lookups return Null and empty texts.
  if (Value && !Is<TvlCustomDataField>(Value)) Value = DataController()->Fields()->FieldByItem(Value);
  FItemLink = Value;
}

IvlDataController* TvlDataFilterValueList::DataController() {
  return static_cast<TvlDataFilterCriteria*>(Criteria())->DataController();
}

void TvlDataFilterValueList::Load(Integer AItemIndex, Boolean AInitSortByDisplayText, Boolean AUseFilteredValues) {
  IvlDataController* DC = DataController();
  auto* C = static_cast<TvlDataFilterCriteria*>(Criteria());
  // The list always starts with the All and Custom entries, before any values.
  Clear();
  if (AInitSortByDisplayText) SetSortByDisplayText(DC->IsItemSortByText(AItemIndex));
  Add(fviAll, Null(), vlGetFilterResString(vlSFilterBoxAllCaption), false);
  Add(fviCustom, Null(), vlGetFilterResString(vlSFilterBoxCustomCaption), false);
  // Only indexes below ItemCount() give a field, so internal fields never produce values.
  TvlCustomDataField* Field =
      AItemIndex >= 0 && AItemIndex < DC->Fields()->ItemCount() ? DC->Fields()->Items(AItemIndex) : nullptr;
  Boolean Blanks = false;
  // Grid mode reads no records. It offers only the Blanks and NonBlanks entries.
  if (DC->IsGridMode()) {
    Blanks = true;
  } else if (Field) {
    // Filtered values are used only when some records pass the filter. Otherwise
    // AUseFilteredValues is cleared, which also affects the NonBlanks test below.
    Boolean Filtered = AUseFilteredValues && DC->FilteredRecordCount() > 0;
    if (!Filtered) AUseFilteredValues = false;
    Integer N = Filtered ? DC->FilteredRecordCount() : DC->RecordCount();
    // Numbers stored unchanged: ordered and made distinct by their keys, the
    // values and texts read for the entries added only.
    struct TKept {
      IvlDataController* DC;
      TvlCustomDataField* Field;
      Integer Item;
    } Kept{DC, Field, AItemIndex};
    // The numeric-key path is skipped when sorting by display text. GetFilterNumberKeys also
    // reports blanks through Blanks.
    if (!SortByDisplayText() && DC->GetFilterNumberKeys(Field, Filtered, LoadScratch().Collector, Blanks)) {
      AddCollectedKeys(
          [](void* AContext, Integer ARecord) {
            auto* K = static_cast<TKept*>(AContext);
            return K->DC->GetFilterDataValue(ARecord, K->Field);
          },
          [](void* AContext, Integer ARecord) {
            auto* K = static_cast<TKept*>(AContext);
            return K->DC->GetFilterValueDisplayText(ARecord, K->Item);
          },
          &Kept);
    } else if (TvlStoredTextRanks Ranks; !SortByDisplayText() && !C->Options().Contains(fcoCaseInsensitive) &&
                                          !C->Options().Contains(fcoSoftNull) && DC->GetFilterTextRanks(Field, Ranks)) {
      // Stored texts: one pass over the records keeps the first arrival of
      // each rank; ranks go in text order. Values and texts are read for the
      // entries added only.
      struct TArrivals {
        IvlDataController* DC;
        TvlCustomDataField* Field;
        Integer Item;
        Boolean Filtered;
        // In filtered mode an arrival is a position in the filtered record list, mapped here to a
        // record index. Otherwise the two are equal.
        Integer Record(Integer AArrival) const { return Filtered ? DC->GetRecordListRecordIndex(AArrival) : AArrival; }
      } Arrivals{DC, Field, AItemIndex, Filtered};
      std::vector<Integer>& Kept = LoadScratch().Kept;
      // Kept is indexed by rank, and -1 marks a rank not seen yet. For texts b, a, b with ranks 1,
      // 0, 1: arrival 0 sets Kept[1] to 0, arrival 1 sets Kept[0] to 1, and arrival 2 leaves
      // Kept[1] at 0. The result is [1, 0].
      Kept.assign(Ranks.DistinctCount, -1);
      for (Integer I = 0; I < N; ++I) {
        const Integer R = Arrivals.Record(I);
        // Records outside the rank table and null texts count as blanks.
        if (R < 0 || R >= Ranks.Count || Ranks.Null[R]) {
          Blanks = true;
          continue;
        }
        Integer& First = Kept[Ranks.Ranks[R]];
        if (First < 0) First = I;
      }
      // Drops ranks whose text appears in no scanned record, for example texts present only in
      // filtered-out records.
      Kept.erase(std::remove(Kept.begin(), Kept.end(), -1), Kept.end());
      AddFirstArrivals(
          Kept,
          [](void* AContext, Integer AArrival) {
            auto* A = static_cast<TArrivals*>(AContext);
            return A->DC->GetFilterDataValue(A->Record(AArrival), A->Field);
          },
          [](void* AContext, Integer AArrival) {
            auto* A = static_cast<TArrivals*>(AContext);
            return A->DC->GetFilterValueDisplayText(A->Record(AArrival), A->Item);
          },
          &Arrivals);
    } else {
      std::vector<Variant> Values;
      // The display texts are read for the values kept only (one per distinct
      // value, of its first record), unless the list sorts by them.
      struct TTexts {
        IvlDataController* DC;
        Integer Item;
        std::vector<Integer> Records;
      } Texts{DC, AItemIndex, {}};
      Values.reserve(N);
      Texts.Records.reserve(N);
      for (Integer I = 0; I < N; ++I) {
        Integer R = Filtered ? DC->GetRecordListRecordIndex(I) : I;
        Variant V = DC->GetFilterDataValue(R, Field);
        // The criteria decide what counts as null, so its options apply here. Null values go to
        // Blanks and are not passed on.
        if (C->ValueIsNull(V)) {
          Blanks = true;
          continue;
        }
        // Values and their record indexes stay in step, so AIndex in the text callback addresses
        // both.
        Values.push_back(std::move(V));
        Texts.Records.push_back(R);
      }
      AddValues(
          Values,
          [](void* AContext, Integer AIndex) {
            auto* T = static_cast<TTexts*>(AContext);
            return T->DC->GetFilterValueDisplayText(T->Records[AIndex], T->Item);
          },
          &Texts);
    }
  }
  // Blanks and NonBlanks follow the values.
  if (Blanks) Add(fviBlanks, Null(), vlGetFilterResString(vlSFilterBoxBlanksCaption), false);
  TvlFilterCriteriaItem* Leaf = Field && Field->Item() ? C->FindItemByItemLink(Field->Item()) : nullptr;
  // NonBlanks is also offered when only filtered values were loaded and this field's criterion is
  // a not-null operator, even though no blanks were found.
  if (Blanks || (AUseFilteredValues && Leaf && Is<TvlFilterNotNullOperator>(Leaf->Operator())))
    Add(fviNonBlanks, Null(), vlGetFilterResString(vlSFilterBoxNonBlanksCaption), false);
  // The event runs last and sees the complete list.
  if (Assigned(C->OnGetValueList())) C->OnGetValueList()(C, AItemIndex, this);
}

void TvlDataFilterCriteria::Create(IvlDataController* ADataController) {
  inherited::Create();
  FDataController = ADataController;
  // The version is set at creation, before any criteria data is read.
  SetVersion(3);
}

TvlDataFilterValueList* TvlDataFilterCriteria::CreateValueList() {
  return static_cast<TvlDataFilterValueList*>(
      CreateFrom(ValueListClass(), &TvlFilterValueList::Create, static_cast<TvlFilterCriteria*>(this)));
}

Boolean TvlDataFilterCriteria::IsFiltering() {
  // Grid mode never counts as filtering, even with active, non-empty criteria.
  return FActive && !IsEmpty() && !FDataController->IsGridMode();
}

void TvlDataFilterCriteria::BeforeDestruction() {
  // FDestroying is set first, so the SetActive(false) below does not reach FireChanged's
  // controller calls.
  FDestroying = true;
  if (FDataController && FDataController->ExtraFilters()) FDataController->ExtraFilters()->Remove(this);
  SetActive(false);
  inherited::BeforeDestruction();
}

Integer TvlDataFilterCriteria::ItemLinkToID(TObject* AItemLink) { return FDataController->GetItemID(AItemLink); }

String TvlDataFilterCriteria::ItemLinkToName(TObject* AItemLink) {
  return FDataController->GetItemName(AItemLink);
}

TvlFilterCriteriaItemClass TvlDataFilterCriteria::CriteriaItemClass() {
  return ClassOf<TvlDataFilterCriteriaItem>();
}

TObject* TvlDataFilterCriteria::IDToItemLink(Integer AID) { return FDataController->GetItemByID(AID); }

TObject* TvlDataFilterCriteria::NameToItemLink(const String& AName) {
  return FDataController->GetItemByName(AName);
}

TvlFilterValueListClass TvlDataFilterCriteria::ValueListClass() { return ClassOf<TvlDataFilterValueList>(); }

void TvlDataFilterCriteria::FireChanged() {
  IvlDataController* DC = FDataController;
  // Criteria held in the controller's extra filters, and criteria whose owner is being destroyed
  // or loaded, raise no change.
  if ((DC->ExtraFilters() && DC->ExtraFilters()->Contains(this)) || FDestroying || DC->IsOwnerDestroying() ||
      DC->IsOwnerLoading())
    return;
  // Pending edits are posted without raising an event before the filter is reapplied, and only
  // when the data set is not active.
  if (!DC->IsActiveDataSet()) DC->Post(false);
  DC->FilterChanged();
  inherited::FireChanged();
}

void TvlDataFilterCriteria::Assign(TPersistent* Source, Boolean AIgnoreItemNames) {
  // A source that is not TvlDataFilterCriteria gets only the base Assign, and Active keeps its
  // current value.
  auto* From = Is<TvlDataFilterCriteria>(Source) ? static_cast<TvlDataFilterCriteria*>(Source) : nullptr;
  if (!From) {
    inherited::Assign(Source, AIgnoreItemNames);
    return;
  }
  // The batch covers both the item copy and SetActive, so listeners see one change.
  BeginUpdate();
  Finally End([&] { EndUpdate(); });
  inherited::Assign(Source, AIgnoreItemNames);
  SetActive(From->FActive);
}

void TvlDataFilterCriteria::AssignEvents(TPersistent* Source) {
  inherited::AssignEvents(Source);
  // OnGetValueList is copied only from another TvlDataFilterCriteria.
  if (auto* From = Is<TvlDataFilterCriteria>(Source) ? static_cast<TvlDataFilterCriteria*>(Source) : nullptr)
    FOnGetValueList = From->FOnGetValueList;
}

TvlFilterCriteriaItem* TvlDataFilterCriteria::FindItemByItemLink(TObject* AItemLink) {
  // Accepts either a field or a controller item. An item without a field finds nothing.
  if (AItemLink && !Is<TvlCustomDataField>(AItemLink)) AItemLink = FDataController->Fields()->FieldByItem(AItemLink);
  return AItemLink ? inherited::FindItemByItemLink(AItemLink) : nullptr;
}

// Items are stored by field, so the field itself is the item link.
void TvlDataFilterCriteria::RemoveItemByField(TvlCustomDataField* AField) { RemoveItemByItemLink(AField); }

void TvlDataFilterCriteria::SetActive(Boolean Value) {
  if (FActive == Value) return;
  FActive = Value;
  Changed();
}

void TvlDataFilterCriteria::DefineProperties(TFiler* Filer) {
  inherited::DefineProperties(Filer);
  // The binary Criteria data is written only when HasStoredItems is true.
  Filer->DefineBinaryProperty(u"Criteria", TStreamProc(this, &TvlDataFilterCriteria::ReadCriteria),
                              TStreamProc(this, &TvlDataFilterCriteria::WriteCriteria), HasStoredItems());
}

void TvlDataFilterCriteria::ReadCriteria(TStream* AStream) { ReadData(AStream); }
void TvlDataFilterCriteria::WriteCriteria(TStream* AStream) { WriteData(AStream); }

// --- TvlDataFilterList -------------------------------------------------------------------------------

void TvlDataFilterList::Destroy() {
  Clear();
  inherited::Destroy();
}

// Removes every occurrence without freeing it.
void TvlDataFilterList::Remove(TvlDataFilterCriteria* ACriteria) { std::erase(FItems, ACriteria); }

Boolean TvlDataFilterList::Contains(TvlDataFilterCriteria* ACriteria) const {
  return std::find(FItems.begin(), FItems.end(), ACriteria) != FItems.end();
}

void TvlDataFilterList::Clear() {
  // Each criteria is popped before Free. Any Remove triggered during its destruction therefore
  // finds nothing left in this list.
  while (!FItems.empty()) {
    TvlDataFilterCriteria* C = FItems.back();
    FItems.pop_back();
    Free(C);
  }
}

void TvlDataFilterList::RemoveItemByField(TvlCustomDataField* AField) {
  // Removes the field's items from every criteria in the list.
  for (TvlDataFilterCriteria* C : FItems) C->RemoveItemByField(AField);
}
