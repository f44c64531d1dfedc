/*
 * Binds a data controller's fields to the fields of a data set. A field may name one data-set
 * field, several names that become internal sub-fields, or share the values of an earlier field of
 * the same name. The controller names a field with SetFieldName and then finds its data-set field
 * with PrepareField, in that order. Relations, summary items and filters build on these fields:
 * relations compute master key values, summary items bind internal fields, and the filter can push
 * its text into the data set's own filter. A global adapter list, created at unit startup, holds
 * the adapter that filters detail data sets, either by reopening them with new parameters or by
 * locating a key.
 */
#include "lib/data/vlDBDataFields.h"

#include <algorithm>
#include <optional>

#include "lib/data/vlDBData.h"
#include "lib/data/vlDBFilter.h"
#include "lib/data/vlDataConsts.h"
#include "lib/foundation/vlVariants.h"
#include "platform/classes/Lists.h"
#include "platform/classes/ModuleInit.h"
#include "platform/classes/StringLists.h"
#include "platform/classes/TypInfo.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/db/DB.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Variants.h"

// Registers each class with the platform's class system. The filter criteria class also publishes
// its properties, with the defaults shown.
CL_IMPLEMENT_CLASS(TvlDBDataField)
CL_IMPLEMENT_CLASS(TvlValueDefDBReader)
CL_IMPLEMENT_CLASS(TvlDBDataRelation)
CL_IMPLEMENT_CLASS(TvlDBDataFilterCriteriaItem)
CL_IMPLEMENT_CLASS_PUBLISHED(TvlDBDataFilterCriteria, P) {
  using C = TvlDBDataFilterCriteria;
  // These defaults (AutoDataSetFilter off, IgnoreOrigin on) must agree with Create and
  // RestoreDefaults below, which set the same values.
  P.Property(u"AutoDataSetFilter", &C::AutoDataSetFilter, &C::SetAutoDataSetFilter).Default(false);
  P.Property(u"DateTimeFormat", &C::DateTimeFormat, &C::SetDateTimeFormat);
  P.Property(u"IgnoreOrigin", &C::IgnoreOrigin, &C::SetIgnoreOrigin).Default(true);
  P.Property(u"TranslateBetween", &C::TranslateBetween, &C::SetTranslateBetween).Default(false);
  P.Property(u"TranslateIn", &C::TranslateIn, &C::SetTranslateIn).Default(false);
  P.Property(u"TranslateLike", &C::TranslateLike, &C::SetTranslateLike).Default(false);
  P.Property(u"SupportedLike", &C::SupportedLike, &C::SetSupportedLike).Default(true);
  P.Property(u"OnBeforeChange", &C::OnBeforeChange, &C::SetOnBeforeChange);
  P.Property(u"OnFormatFilterTextValue", &C::OnFormatFilterTextValue, &C::SetOnFormatFilterTextValue);
}
CL_IMPLEMENT_CLASS(TvlDBDataSummaryItem)
CL_IMPLEMENT_CLASS(TvlDBProviderDetailFilterAdapter)

TvlDBAdapterList* vlDBDataDetailAdapterList = nullptr;

namespace {

// Creates the adapter list only once, so a second call does nothing. It registers the detail
// filter adapter for TDataSet.
void Startup() {
  if (vlDBDataDetailAdapterList) return;
  vlDBDataDetailAdapterList = New<TvlDBAdapterList>();
  vlDBDataDetailAdapterList->RegisterAdapter(ClassOf<TDataSet>(), ClassOf<TvlDBProviderDetailFilterAdapter>());
}

// The list is freed and nilled, so a later Startup would create it again.
void Shutdown() { FreeAndNil(vlDBDataDetailAdapterList); }

// The temporary string list is freed even if splitting throws.
std::vector<String> SplitNames(const String& ANames) {
  TStringList* List = New<TStringList>();
  Finally F([&] { Free(List); });
  vlSplitFieldNames(ANames, List);
  std::vector<String> Result;
  for (Integer I = 0; I < List->Count(); ++I) Result.push_back(List->Strings(I));
  return Result;
}

// One value is returned as itself. Otherwise the result is a zero-based variant array: {1, "a"}
// becomes an array with bounds 0..1, and an empty vector gives bounds 0..-1.
Variant ValuesOf(const std::vector<Variant>& AValues) {
  if (AValues.size() == 1) return AValues[0];
  Variant Result = VarArrayCreate({0, static_cast<Integer>(AValues.size()) - 1}, varVariant);
  for (Integer I = 0; I < static_cast<Integer>(AValues.size()); ++I) VarArrayPut(Result, AValues[I], {I});
  return Result;
}

// Key values compared element by element; Null equals Null.
Boolean KeysEqual(const Variant& A, const Variant& B) {
  // A scalar never equals an array, even an array of one element.
  if (VarIsArray(A) != VarIsArray(B)) return false;
  if (!VarIsArray(A)) return vlVariantsEqual(A, B);
  // Arrays are compared by length and position, not by bounds, so an array with bounds 1..2 equals
  // one with bounds 0..1 when their elements match.
  const Integer LA = VarArrayLowBound(A, 1), LB = VarArrayLowBound(B, 1);
  const Integer N = VarArrayHighBound(A, 1) - LA + 1;
  if (N != VarArrayHighBound(B, 1) - LB + 1) return false;
  for (Integer I = 0; I < N; ++I)
    if (!vlVariantsEqual(VarArrayGet(A, {LA + I}), VarArrayGet(B, {LB + I}))) return false;
  return true;
}

// Reads a "Params" object property through RTTI, so any data-set class that exposes Params works.
// Returns null when there is no such property.
TParams* DataSetParams(TDataSet* ADataSet) {
  if (!ADataSet || !GetPropInfo(ADataSet, u"Params")) return nullptr;
  return static_cast<TParams*>(GetObjectProp(ADataSet, u"Params", TParams::StaticClass()));
}

// The values follow the order of the names, and one name gives a scalar, so KeysEqual compares
// them in the same shape as ValuesOf key values.
Variant ParamsValues(TParams* AParams, const std::vector<String>& ANames) {
  std::vector<Variant> Values;
  for (const String& N : ANames) Values.push_back(AParams->ParamValues(N));
  return ValuesOf(Values);
}

}  // namespace

// Ties Startup and Shutdown to this unit's initialization and finalization.
CL_UNIT_STEPS(vlDBData, &Startup, &Shutdown);

Boolean vlDBKeysEqual(const Variant& A, const Variant& B) { return KeysEqual(A, B); }

// --- Fields -------------------------------------------------------------------------------

TvlDBDataField* TvlDBDataField::Target() const {
  // Follows the chain of reference fields to the field that holds the values. FieldCount, Fields
  // and Field all read through Target, so a reference field sees the sub-fields and data-set field
  // of the field it refers to.
  const TvlCustomDataField* F = this;
  while (F->ReferenceField()) F = F->ReferenceField();
  return static_cast<TvlDBDataField*>(const_cast<TvlCustomDataField*>(F));
}

// Null when the owning controller is not a DB data controller.
TvlDBDataController* TvlDBDataField::DBDataController() const {
  return dynamic_cast<TvlDBDataController*>(DataController());
}

// Leaves its parent first, so the parent's sub-field list does not keep a pointer to a freed
// field.
void TvlDBDataField::Destroy() {
  if (FParentField) FParentField->RemoveField(this);
  // Leaving the list first: a field that referred to this one takes over its
  // value definition, data-set field and sub-fields; what is left goes.
  if (FieldList()) FieldList()->Remove(this);
  // Frees only the sub-fields that no referring field took over during Remove.
  ClearFields();
  inherited::Destroy();
}

// Moves the data-set field, currency flag and sub-fields from the source. The source loses them,
// so freeing it frees none of them.
void TvlDBDataField::TakeOverValueDef(TvlCustomDataField* ASource) {
  inherited::TakeOverValueDef(ASource);
  auto* S = dynamic_cast<TvlDBDataField*>(ASource);
  if (!S) return;
  if (S->FField) {
    // SetField clears this field's sub-fields, so it has to run before the source's sub-fields are
    // moved in. It also registers the free notification.
    SetField(S->FField);
    S->FField = nullptr;
  }
  FIsCurrency = S->FIsCurrency;
  for (TvlDBDataField* Sub : S->FFields) {
    Sub->FParentField = this;
    FFields.push_back(Sub);
  }
  S->FFields.clear();
}

// Only a field that does not refer to another owns its FField. Once the data-set field is
// destroyed, its pointer is dropped so that it is never read again.
void TvlDBDataField::ComponentRemoved(TComponent* AComponent) {
  inherited::ComponentRemoved(AComponent);
  if (ReferenceField() || !FField || AComponent != FField) return;
  FField = nullptr;
}

// A lookup is editable only by key, and only when it has key sub-fields that can all be edited by
// value. Other bound fields ask vlDataFieldCanModify whether the source is a value.
Boolean TvlDBDataField::CanModify(Integer AEditValueSource) {
  if (IsUnbound()) return inherited::CanModify(AEditValueSource);
  if (!inherited::CanModify(AEditValueSource) || !Field()) return false;
  if (IsLookup()) {
    if (AEditValueSource != evsKey || FieldCount() == 0) return false;
    for (Integer I = 0; I < FieldCount(); ++I)
      if (!Fields(I)->CanModify(evsValue)) return false;
    return true;
  }
  return vlDataFieldCanModify(Field(), AEditValueSource == evsValue);
}

// An unbound field is visible (not internal), names no data-set field, has none, yet has a value
// definition: its values live only in the controller.
Boolean TvlDBDataField::IsUnbound() {
  return !IsInternal() && FFieldName.empty() && !Field() && ValueDef() != nullptr;
}

// A bound field outside grid mode is not internal. An unbound field stops being internal while an
// unbound copy runs.
Boolean TvlDBDataField::IsValueDefInternal() {
  if (Field() && !DataController()->IsGridMode()) return false;
  if (IsUnbound()) {
    TvlDBDataController* DC = DBDataController();
    if (DC && DC->InUnboundCopy()) return false;
  }
  return true;
}

// Throws if the sub-field already has a parent, so a sub-field is never listed under two parents.
void TvlDBDataField::AddField(TvlDBDataField* ADataField) {
  if (ADataField->FParentField) throw EvlInvalidDataControllerOperation(u"ADataField.FParentField <> nil");
  ADataField->FParentField = this;
  FFields.push_back(ADataField);
}

// The parent link is cleared even when the field was not in the list.
void TvlDBDataField::RemoveField(TvlDBDataField* ADataField) {
  auto It = std::find(FFields.begin(), FFields.end(), ADataField);
  if (It != FFields.end()) FFields.erase(It);
  ADataField->FParentField = nullptr;
}

// The parent link is cleared before Free, so the sub-field's Destroy does not call RemoveField on
// this list while it is being emptied.
void TvlDBDataField::ClearFields() {
  while (!FFields.empty()) {
    TvlDBDataField* Sub = FFields.back();
    FFields.pop_back();
    Sub->FParentField = nullptr;
    Free(Sub);
  }
}

// These three accessors read the target of any reference chain.
Integer TvlDBDataField::FieldCount() const { return static_cast<Integer>(Target()->FFields.size()); }
TvlDBDataField* TvlDBDataField::Fields(Integer AIndex) const { return Target()->FFields[AIndex]; }
TField* TvlDBDataField::Field() const { return Target()->FField; }

// A field already being destroyed counts as null. Setting the same field keeps the sub-fields. A
// new field registers a free notification, so ComponentRemoved can clear it.
void TvlDBDataField::SetField(TField* Value) {
  if (Value && Value->ComponentState().Contains(csDestroying)) Value = nullptr;
  if (FField == Value) return;
  FField = Value;
  if (FField && Notifier()) FField->FreeNotification(Notifier());
  ClearFields();
}

Boolean TvlDBDataField::IsLookup() const { return Field() && Field()->Lookup(); }

// Depth first: a field with no sub-fields is its own leaf. A key field named "A;B" gives the
// leaves A and B, in that order.
void TvlDBDataField::GetLeafFields(std::vector<TvlDBDataField*>& AList) {
  if (FieldCount() == 0) {
    AList.push_back(this);
    return;
  }
  for (Integer I = 0; I < FieldCount(); ++I) Fields(I)->GetLeafFields(AList);
}

// Derives the value type, the currency flag and whether text is stored from the data-set field. A
// reference field uses its target's settings.
void TvlDBDataField::UpdateStorageProperties() {
  TField* F = FField;
  if (!F || ReferenceField()) return;
  const TvlValueTypeClass Type = vlValueTypeClassByField(F);
  const Boolean Currency = vlIsPlainCurrencyField(F);
  // The item edits values (no view asks for text here), so complex types store no text.
  const Boolean Text = vlFieldFormatsItself(F, false);
  const Boolean TypeChanged = Type != ValueTypeClass() || Currency != FIsCurrency;
  // Nothing is rebuilt when nothing changed and a value definition already exists.
  if (!TypeChanged && Text == TextStored() && ValueDef()) return;
  BeginValueDefChange();
  {
    Finally End([&] { EndValueDefChange(); });
    FIsCurrency = Currency;
    SetValueTypeClass(Type);
    SetTextStored(Text);
  }
  // A change in text storage alone needs no update of the controller's field info.
  if (!TypeChanged) return;
  TvlDBDataController* DC = DBDataController();
  if (!DC) return;
  if (!IsInternal()) DC->DataControllerInfo()->UpdateField(this);
  // Fields that refer to this one share its values, so their type changed too.
  for (Integer I = 0; I < DC->Fields()->Count(); ++I) {
    TvlCustomDataField* R = DC->Fields()->Items(I);
    if (R->ReferenceField() == this && !R->IsInternal()) DC->DataControllerInfo()->UpdateField(R);
  }
}

// --- Reader --------------------------------------------------------------------------------

namespace {
// Null when the value definition's link is not a DB data field or it has no data-set field.
TField* DBFieldOfValueDef(TvlValueDef* AValueDef) {
  auto* F = dynamic_cast<TvlDBDataField*>(AValueDef->GetLinkObject());
  return F ? F->Field() : nullptr;
}
}  // namespace

// Text and values come from the bound data-set field when there is one, and otherwise from the
// inherited reader.
String TvlValueDefDBReader::GetDisplayText(TvlValueDef* AValueDef) {
  if (TField* F = DBFieldOfValueDef(AValueDef)) return F->DisplayText();
  return inherited::GetDisplayText(AValueDef);
}

Variant TvlValueDefDBReader::GetValue(TvlValueDef* AValueDef) {
  if (TField* F = DBFieldOfValueDef(AValueDef)) return vlGetFieldValue(F);
  return inherited::GetValue(AValueDef);
}

// Delegates to IsValueDefInternal on the value definition.
Boolean TvlValueDefDBReader::IsInternal(TvlValueDef* AValueDef) { return IsValueDefInternal(AValueDef); }

// --- The controller's field operations ----------------------------------------------------

TvlCustomDataFieldClass TvlDBDataController::DataFieldClass() { return ClassOf<TvlDBDataField>(); }
// With these classes, the controller creates DB-aware filter criteria, summary items and
// relations.
TvlDataFilterCriteriaClass TvlDBDataController::GetFilterCriteriaClass() {
  return ClassOf<TvlDBDataFilterCriteria>();
}
TvlDataSummaryItemClass TvlDBDataController::GetSummaryItemClass() { return ClassOf<TvlDBDataSummaryItem>(); }
TvlCustomDataRelationClass TvlDBDataController::GetRelationClass() { return ClassOf<TvlDBDataRelation>(); }

// The cast relies on GetFilterCriteriaClass making the filter a TvlDBDataFilterCriteria.
TvlDBDataFilterCriteria* TvlDBDataController::Filter() const {
  return static_cast<TvlDBDataFilterCriteria*>(inherited::Filter());
}

// The cast relies on DataFieldClass making every item field a TvlDBDataField.
TvlDBDataField* TvlDBDataController::GetDBItemField(Integer AItemIndex) {
  return static_cast<TvlDBDataField*>(GetItemField(AItemIndex));
}

// Clears the old sub-fields. Several names, or a lookup's key names (AIsLookupKeys), become
// internal sub-fields, each named by a recursive call. A single name makes the field share the
// values of an earlier field of that name. A lookup keeps its own name and data-set field.
void TvlDBDataController::SetFieldName(TvlDBDataField* AField, const String& ANames, Boolean AIsLookupKeys) {
  AField->ClearFields();
  if (!AIsLookupKeys && AField->FFieldName != ANames) {
    // ReassignFields runs while the old name is still stored.
    Fields()->ReassignFields(AField);
    AField->FFieldName = ANames;
  }
  const TvlValueTypeClass OldType = AField->ValueTypeClass();
  if (AIsLookupKeys || vlHasSeveralFieldNames(ANames)) {
    // Sub-fields are added inside one update, so the controller sees a single change.
    BeginUpdate();
    Finally End([&] { EndUpdate(); });
    AField->SetReferenceField(nullptr);
    // A field that named one data-set field lets go of it now: letting go
    // later, when it is prepared, would free the sub-fields made here.
    if (!AIsLookupKeys) AField->SetField(nullptr);
    for (const String& Name : SplitNames(ANames)) {
      auto* Sub = New<TvlDBDataField>(Fields());
      Sub->SetIsInternal(true);
      Fields()->Add(Sub);
      AField->AddField(Sub);
      // Each split name is single, so the recursion takes the branch below. A new sub-field
      // "CustID" therefore shares the values of a visible field "CustID" listed earlier.
      SetFieldName(Sub, Name, false);
    }
  } else {
    // The first earlier field of the same name holds the values for both.
    TvlDBDataField* Same = nullptr;
    const Integer Own = Fields()->IndexOf(AField);
    // Only earlier fields with no sub-fields are searched, and names compare case-insensitively.
    // An empty name never matches, so unnamed fields never share values.
    for (Integer I = 0; I < Own && !Same && !ANames.empty(); ++I) {
      auto* F = dynamic_cast<TvlDBDataField*>(Fields()->Items(I));
      if (F && F->FieldCount() == 0 && AnsiCompareText(F->FFieldName, ANames) == 0) Same = F;
    }
    AField->SetReferenceField(Same);
    // Sharing another field's values needs only a data change. A field of its own needs a
    // structure change to get its own storage.
    if (AField->ReferenceField())
      Change({dccData});
    else
      LayoutChanged({lckStructure});
  }
  // The field info is updated only for visible fields whose type changed.
  if (AField->ValueTypeClass() != OldType && !AField->IsInternal()) DataControllerInfo()->UpdateField(AField);
}

void TvlDBDataController::PrepareField(TvlCustomDataField* AField) {
  // A sub-field is prepared by its parent.
  if (auto* F = dynamic_cast<TvlDBDataField*>(AField); F && !F->ParentField()) PrepareDBField(F);
}

// A reference field takes its data-set field from its target, so it is skipped. A name list with
// several names gets no single data-set field; each sub-field finds its own.
void TvlDBDataController::PrepareDBField(TvlDBDataField* AField) {
  if (AField->ReferenceField()) return;
  TDataSet* DS = DataSet();
  if (!DS) return;
  TField* Field = nullptr;
  // FResetDBFields forces every field to lose its data-set field. The search looks in the data
  // set's fields first, then in its aggregate fields.
  if (!FResetDBFields && !AField->FFieldName.empty() && !vlHasSeveralFieldNames(AField->FFieldName)) {
    Field = DS->Fields()->FindField(AField->FFieldName);
    if (!Field && DS->AggFields()) Field = DS->AggFields()->FindField(AField->FFieldName);
  }
  AField->SetField(Field);
  if (Field) {
    AField->UpdateStorageProperties();
    // A lookup field with no sub-fields yet gets its key field names split into them.
    if (Field->Lookup() && AField->FFields.empty()) SetFieldName(AField, Field->KeyFields(), true);
  }
  // The loop runs over a copy of the sub-field list, so changes to that list during preparation do
  // not disturb it.
  for (TvlDBDataField* Sub : std::vector<TvlDBDataField*>(AField->FFields)) PrepareDBField(Sub);
}

// Empty names free the internal field, null the caller's pointer and report a data change.
// Otherwise the field is created once, and it is renamed and prepared only when its names change.
void TvlDBDataController::BindInternalField(TvlDBDataField*& AField, const String& ANames) {
  if (ANames.empty()) {
    if (!AField) return;
    TvlDBDataField* F = AField;
    AField = nullptr;
    Free(F);
    Change({dccData});
    return;
  }
  if (!AField) {
    AField = New<TvlDBDataField>(Fields());
    AField->SetIsInternal(true);
    Fields()->Add(AField);
  }
  if (AField->FFieldName == ANames) return;
  SetFieldName(AField, ANames, false);
  PrepareField(AField);
}

// Naming comes before preparing: PrepareField searches by the stored name.
TvlCustomDataField* TvlDBDataController::AddItemForField(TObject* AItem, const String& AFieldName) {
  auto* F = static_cast<TvlDBDataField*>(AddItem(AItem));
  SetFieldName(F, AFieldName, false);
  PrepareField(F);
  return F;
}

// The fields are collected first, because preparing one adds sub-fields to the field list.
void TvlDBDataController::BindFieldTypes() {
  // The data set's fields may be new: the detail key fields are found again.
  ResetMasterDetailKeyFields();
  // Top-level fields only: each prepares its sub-fields.
  std::vector<TvlDBDataField*> List;
  for (Integer I = 0; I < Fields()->Count(); ++I)
    if (auto* F = dynamic_cast<TvlDBDataField*>(Fields()->Items(I)); F && !F->ParentField()) List.push_back(F);
  // A field is checked to be still in the list before it is prepared.
  for (TvlDBDataField* F : List)
    if (Fields()->IndexOf(F) >= 0) PrepareField(F);
}

String TvlDBDataController::GetItemFieldName(Integer AItemIndex) { return GetDBItemField(AItemIndex)->FFieldName; }

// When the data set is open, renaming a field reloads the layout so its values are read.
void TvlDBDataController::ChangeFieldName(Integer AItemIndex, const String& AFieldName) {
  TvlDBDataField* F = GetDBItemField(AItemIndex);
  if (F->FFieldName == AFieldName) return;
  SetFieldName(F, AFieldName, false);
  PrepareField(F);
  if (DataSet() && DataSet()->Active()) DBProvider()->LayoutChanged();
}

TField* TvlDBDataController::GetItemDBField(Integer AItemIndex) { return GetDBItemField(AItemIndex)->Field(); }

// Null when the field is not a DB field or there is no data set, whatever field the item holds.
TField* TvlDBDataController::GetDBFieldOf(TvlCustomDataField* AField) {
  auto* F = dynamic_cast<TvlDBDataField*>(AField);
  return F && DataSet() ? F->Field() : nullptr;
}

// Returns the first item whose field name matches case-insensitively, or -1 when none does.
Integer TvlDBDataController::GetItemByFieldName(const String& AFieldName) {
  for (Integer I = 0; I < GetItemCount(); ++I)
    if (AnsiCompareText(GetItemFieldName(I), AFieldName) == 0) return I;
  return -1;
}

// A field with sub-fields filters on an array of their values: "A;B" with values 1 and 2 gives the
// array [1, 2].
Variant TvlDBDataController::GetFilterDataValue(Integer ARecordIndex, TvlCustomDataField* AField) {
  auto* F = dynamic_cast<TvlDBDataField*>(AField);
  if (!F || F->FieldCount() == 0) return inherited::GetFilterDataValue(ARecordIndex, AField);
  std::vector<Variant> Values;
  for (Integer I = 0; I < F->FieldCount(); ++I) Values.push_back(inherited::GetFilterDataValue(ARecordIndex, F->Fields(I)));
  return ValuesOf(Values);
}

// Groups by the sub-fields' combined values, shaped as in filtering.
Variant TvlDBDataController::GetGroupValue(Integer ARecordIndex, TvlCustomDataField* AField) {
  auto* F = dynamic_cast<TvlDBDataField*>(AField);
  if (!F || F->FieldCount() == 0) return inherited::GetGroupValue(ARecordIndex, AField);
  std::vector<Variant> Values;
  for (Integer I = 0; I < F->FieldCount(); ++I) Values.push_back(GetValue(ARecordIndex, F->Fields(I)));
  return ValuesOf(Values);
}

// A field with several sub-fields has no single value definition for the filter.
TvlValueDef* TvlDBDataController::GetFilterValueDef(TvlCustomDataField* AField) {
  auto* F = dynamic_cast<TvlDBDataField*>(AField);
  if (F && F->FieldCount() != 0) return nullptr;
  return inherited::GetFilterValueDef(AField);
}

// A field with no data-set field gives its stored name. A lookup joins its key names, giving
// "A;B". Otherwise the name comes from vlGetFilterFieldName, following IgnoreOrigin.
String TvlDBDataController::GetFilterItemFieldName(TObject* AItem) {
  auto* F = dynamic_cast<TvlDBDataField*>(Fields()->FieldByItem(AItem));
  if (!F) return inherited::GetFilterItemFieldName(AItem);
  if (!F->Field()) return F->FFieldName;
  if (F->IsLookup()) {
    String Names;
    for (Integer I = 0; I < F->FieldCount(); ++I) Names += (I ? u";" : u"") + F->Fields(I)->FFieldName;
    return Names;
  }
  return vlGetFilterFieldName(F->Field(), Filter()->IgnoreOrigin());
}

// --- Relations ------------------------------------------------------------------------------

TvlDBDataController* TvlDBDataRelation::MasterDataController() const {
  return dynamic_cast<TvlDBDataController*>(DataController());
}

// The pointer is nulled before Free, so FieldRemoved finds no match during the free.
void TvlDBDataRelation::Destroy() {
  TvlDBDataField* F = FMasterKeyField;
  FMasterKeyField = nullptr;
  Free(F);
  inherited::Destroy();
}

void TvlDBDataRelation::FieldRemoved(TvlCustomDataField* AField) {
  inherited::FieldRemoved(AField);
  if (AField == FMasterKeyField) FMasterKeyField = nullptr;
}

// The relation at the same index in the pattern controller. Null when there is no pattern or the
// index is out of range.
TvlDBDataController* TvlDBDataRelation::DetailPattern() {
  IvlDataController* Pattern = DataController()->PatternController();
  TvlCustomDataRelationList* List = Pattern ? Pattern->Relations() : nullptr;
  const Integer I = Index();
  if (!List || I < 0 || I >= List->Count()) return nullptr;
  return dynamic_cast<TvlDBDataController*>(List->Items(I)->DetailDataController());
}

// The key names come from the pattern's detail controller, and are empty without one.
String TvlDBDataRelation::GetDetailKeyFieldNames() {
  TvlDBDataController* P = DetailPattern();
  return P ? P->DetailKeyFieldNames() : String();
}

String TvlDBDataRelation::GetMasterKeyFieldNames() {
  TvlDBDataController* P = DetailPattern();
  return P ? P->MasterKeyFieldNames() : String();
}

// A relation is linked only with a bound master key field and non-empty detail key names.
Boolean TvlDBDataRelation::IsLinked() { return FMasterKeyField && !GetDetailKeyFieldNames().empty(); }

// Returns an empty Variant when the relation is not linked. With master key names "A;B", the
// result is the array of A's and B's values for that record.
Variant TvlDBDataRelation::GetMasterRecordID(Integer ARecordIndex) {
  DataController()->CheckRecordIndex(ARecordIndex);
  if (!IsLinked()) return Variant();
  std::vector<TvlDBDataField*> Leaves;
  FMasterKeyField->GetLeafFields(Leaves);
  // In grid mode the master's values stay in its data set's window.
  TvlDBDataController* M = MasterDataController();
  // In grid mode the values are read through the provider's GetExternalValue instead of the
  // controller's GetValue.
  const Boolean Window = M && M->IsGridMode();
  std::vector<Variant> Values;
  for (TvlDBDataField* F : Leaves)
    Values.push_back(Window ? M->Provider()->GetExternalValue(ARecordIndex, F)
                            : DataController()->GetValue(ARecordIndex, F));
  return ValuesOf(Values);
}

// Empty master key names free the internal key field, which unlinks the relation.
void TvlDBDataRelation::UpdateMasterKeyField() {
  if (TvlDBDataController* M = MasterDataController()) M->BindInternalField(FMasterKeyField, GetMasterKeyFieldNames());
}

// A detail clone does not pass the change on.
void TvlDBDataRelation::KeyFieldNamesChanged() {
  TvlDBDataController* M = MasterDataController();
  if (M && M->IsDetailClone()) return;
  Changed();
}

// --- Filter -----------------------------------------------------------------------------------

TvlFilterOperatorClass TvlDBDataFilterCriteriaItem::GetFilterOperatorClass() {
  // An adapter registered for the data set may replace the operator class.
  TvlFilterOperatorClass Result = inherited::GetFilterOperatorClass();
  auto* DC = dynamic_cast<TvlDBDataController*>(DataController());
  TDataSet* DS = DC ? DC->DataSet() : nullptr;
  if (TvlDBFilterOperatorAdapter* A = vlGetDBFilterOperatorAdapter(DS)) A->PrepareOperatorClass(this, DS, Result);
  return Result;
}

// The record values are the controller's as they stand.
Boolean TvlDBDataFilterCriteriaItem::ReadsFilterDataValue() const {
  // True only for this exact class; any subclass returns false.
  return ClassType() == ClassOf<TvlDBDataFilterCriteriaItem>().Class();
}

void TvlDBDataFilterCriteria::Create(IvlDataController* ADataController) {
  inherited::Create(ADataController);
  FIgnoreOrigin = true;
}

TvlDBDataController* TvlDBDataFilterCriteria::DBDataController() const {
  return dynamic_cast<TvlDBDataController*>(DataController());
}

// The flag is set before the inherited step, so any FireChanged during destruction takes the plain
// path.
void TvlDBDataFilterCriteria::BeforeDestruction() {
  FDestroyingFilter = true;
  inherited::BeforeDestruction();
}

// From another DB criteria, the extra settings are also copied, inside one update so changes fire
// once.
void TvlDBDataFilterCriteria::Assign(TPersistent* Source, Boolean AIgnoreItemNames) {
  auto* S = dynamic_cast<TvlDBDataFilterCriteria*>(Source);
  if (!S) {
    inherited::Assign(Source, AIgnoreItemNames);
    return;
  }
  BeginUpdate();
  Finally End([&] { EndUpdate(); });
  inherited::Assign(Source, AIgnoreItemNames);
  SetAutoDataSetFilter(S->FAutoDataSetFilter);
  SetIgnoreOrigin(S->FIgnoreOrigin);
}

// Event handlers are copied only from another DB criteria.
void TvlDBDataFilterCriteria::AssignEvents(TPersistent* Source) {
  inherited::AssignEvents(Source);
  if (auto* S = dynamic_cast<TvlDBDataFilterCriteria*>(Source)) {
    FOnBeforeChange = S->FOnBeforeChange;
    FOnFormatFilterTextValue = S->FOnFormatFilterTextValue;
  }
}

void TvlDBDataFilterCriteria::RestoreDefaults() {
  BeginUpdate();
  Finally End([&] { EndUpdate(); });
  inherited::RestoreDefaults();
  SetAutoDataSetFilter(false);
  SetIgnoreOrigin(true);
}

// Changed fires only when the value actually changes.
void TvlDBDataFilterCriteria::SetAutoDataSetFilter(Boolean Value) {
  if (FAutoDataSetFilter == Value) return;
  FAutoDataSetFilter = Value;
  Changed();
}

void TvlDBDataFilterCriteria::SetIgnoreOrigin(Boolean Value) {
  if (FIgnoreOrigin == Value) return;
  FIgnoreOrigin = Value;
  Changed();
}

// Smart refresh turns the automatic data-set filter off.
Boolean TvlDBDataFilterCriteria::IsAutoDataSetFilter() {
  TvlDBDataController* DC = DBDataController();
  return FAutoDataSetFilter && !(DC && DC->DBProvider()->IsSmartRefresh());
}

// The controller does not filter itself when OnBeforeChange is assigned or the data set filters on
// its own.
Boolean TvlDBDataFilterCriteria::IsFiltering() {
  return inherited::IsFiltering() && !Assigned(FOnBeforeChange) && !IsAutoDataSetFilter();
}

void TvlDBDataFilterCriteria::FormatFilterTextValue(TvlFilterCriteriaItem* AItem, const Variant& Value,
                                                    String& Text) {
  inherited::FormatFilterTextValue(AItem, Value, Text);
  if (Assigned(FOnFormatFilterTextValue)) FOnFormatFilterTextValue(this, Value, Text);
}

TvlFilterCriteriaItemClass TvlDBDataFilterCriteria::CriteriaItemClass() {
  return ClassOf<TvlDBDataFilterCriteriaItem>();
}

// The plain path serves extra filters, a filter being destroyed and an owner being destroyed.
void TvlDBDataFilterCriteria::FireChanged() {
  TvlDBDataController* DC = DBDataController();
  if (!DC || (DC->ExtraFilters() && DC->ExtraFilters()->Contains(this)) || FDestroyingFilter ||
      DC->IsOwnerDestroying()) {
    inherited::FireChanged();
    return;
  }
  // The handlers below (the data set's events, OnBeforeChange, OnChanged) may
  // free the owner (a view, or its grid) and this filter with it: the
  // destruction waits until this is done.
  std::optional<TDispatchHold> Hold;
  // Holds the owner's destruction until this method returns.
  if (DC->Owner()) Hold.emplace(DC->Owner());
  TDataSet* DS = DC->DataSet();
  // A pending edit, insert or key edit is posted before the rows change.
  if (DS && (DS->State() == dsEdit || DS->State() == dsInsert || DS->State() == dsSetKey)) {
    try {
      DC->CheckBrowseMode();
    } catch (...) {
      // The edit that cannot be posted keeps its rows: the filter goes off.
      if (Active()) {
        BeginUpdate();
        SetActive(false);
        CancelUpdate();
      }
      throw;
    }
  }
  // OnBeforeChange is not called while the owner is loading.
  if (!DC->IsOwnerLoading() && Assigned(FOnBeforeChange)) FOnBeforeChange(this, DS, FilterText());
  if (IsAutoDataSetFilter() && DS) {
    const String Text = FilterText();
    TFilterOptions Options;
    if (this->Options().Contains(fcoCaseInsensitive)) Options.Include(foCaseInsensitive);
    // The data set filters only when the criteria is active and the text is not empty.
    const Boolean Filtered = Active() && !Text.empty();
    // The data set is written to only when its filter, options or state differ, so its rows are
    // not refiltered needlessly.
    if (DS->Filter() != Text || DS->FilterOptions() != Options || DS->Filtered() != Filtered) {
      DS->DisableControls();
      Finally Enable([&] { DS->EnableControls(); });
      DS->SetFilter(Text);
      DS->SetFilterOptions(Options);
      DS->SetFiltered(Filtered);
    }
  }
  inherited::FireChanged();
  // After the change, the focused row is checked in sync mode only.
  if (!FDestroyingFilter && !DC->IsOwnerDestroying() && DC->DBProvider()->IsSyncMode())
    DC->DataControllerInfo()->CheckFocusedRow();
}

// --- Summary items -------------------------------------------------------------------------

TvlDBDataController* TvlDBDataSummaryItem::DBDataController() const {
  return dynamic_cast<TvlDBDataController*>(SummaryItems()->Summary()->DataController());
}

// Unlinks the internal field if it is still the linked one, then frees it.
void TvlDBDataSummaryItem::Destroy() {
  if (FDataField) {
    TvlDBDataField* F = FDataField;
    FDataField = nullptr;
    if (Field() == F) SetDataFieldLink(nullptr);
    Free(F);
  }
  inherited::Destroy();
}

// A field name is copied only when the source has one.
void TvlDBDataSummaryItem::CopySettings(TvlCustomDataSummaryItem* ASource) {
  inherited::CopySettings(ASource);
  if (auto* D = dynamic_cast<TvlDBDataSummaryItem*>(ASource); D && !D->FFieldName.empty())
    SetFieldName(D->FFieldName);
}

// The internal field bound by name wins over the linked field.
TvlCustomDataField* TvlDBDataSummaryItem::DataField() { return FDataField ? FDataField : Field(); }

void TvlDBDataSummaryItem::SetFieldName(const String& Value) {
  if (FFieldName == Value) return;
  FFieldName = Value;
  TvlDBDataController* DC = DBDataController();
  if (!DC) return;
  TvlDBDataField* Old = FDataField;
  DC->BindInternalField(FDataField, Value);
  // The summary reads the internal field's stored values; reading them needs a load.
  if (Old && !FDataField && Field() == Old) SetDataFieldLink(nullptr);
  if (FDataField) {
    SetDataFieldLink(FDataField);
    // An open data set is reloaded so the new internal field's values get stored.
    if (DC->DataSet() && DC->DataSet()->Active()) DC->DBProvider()->LayoutChanged();
  }
}

// With a bound data-set field, the currency flag comes from that field.
Boolean TvlDBDataSummaryItem::IsCurrency(Integer AVarType) {
  auto* F = dynamic_cast<TvlDBDataField*>(DataField());
  if (F && F->Field()) return F->IsCurrency();
  return inherited::IsCurrency(AVarType);
}

// --- Detail filter adapter -------------------------------------------------------------------

Boolean TvlDBProviderDetailFilterAdapter::IsCurrentQuery(TDataSet* ADataSet, const String& AParamNames,
                                                         const Variant& AParamValues) {
  // False when the data set has no Params. Otherwise it compares the parameter values with the
  // given values as keys.
  TParams* Params = DataSetParams(ADataSet);
  if (!Params) return false;
  return KeysEqual(ParamsValues(Params, SplitNames(AParamNames)), AParamValues);
}

void TvlDBProviderDetailFilterAdapter::ReopenSQL(TDataSet* ADataSet, const String& AParamNames,
                                                 const Variant& AParamValues, Boolean& AReopened) {
  TParams* Params = DataSetParams(ADataSet);
  if (!Params) return;
  const std::vector<String> Names = SplitNames(AParamNames);
  // The same values only move to the first row: there is no reopen, and AReopened is left as it
  // was.
  if (KeysEqual(ParamsValues(Params, Names), AParamValues)) {
    ADataSet->First();
    return;
  }
  ADataSet->DisableControls();
  Finally Enable([&] { ADataSet->EnableControls(); });
  ADataSet->Close();
  // One name, or a scalar value, sets the first parameter to the whole value.
  if (Names.size() == 1 || !VarIsArray(AParamValues)) {
    if (!Names.empty()) Params->SetParamValues(Names[0], AParamValues);
  } else {
    const Integer Low = VarArrayLowBound(AParamValues, 1);
    const Integer Count = VarArrayHighBound(AParamValues, 1) - Low + 1;
    // Names and values pair by position, and extras on either side are ignored: P1;P2 with the
    // array [10, 20] sets P1=10 and P2=20.
    for (Integer I = 0; I < static_cast<Integer>(Names.size()) && I < Count; ++I)
      Params->SetParamValues(Names[I], VarArrayGet(AParamValues, {Low + I}));
  }
  ADataSet->Open();
  AReopened = true;
}

// SQL mode reopens the query with the keys as parameters. Otherwise the key values are located in
// the rows already loaded.
void TvlDBProviderDetailFilterAdapter::SetFilter(TDataSet* ADataSet, const String& AMasterDetailKeyFieldNames,
                                                 const Variant& AMasterDetailKeyValues, Boolean AIsSQLMode,
                                                 Boolean& AReopened) {
  if (AIsSQLMode)
    ReopenSQL(ADataSet, AMasterDetailKeyFieldNames, AMasterDetailKeyValues, AReopened);
  else
    ADataSet->Locate(AMasterDetailKeyFieldNames, AMasterDetailKeyValues, TLocateOptions());
}
