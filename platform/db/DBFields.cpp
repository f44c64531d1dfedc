// Fields, field definitions, the field list and BLOB streams.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/classes/ClassRegistry.h"
#include "platform/classes/StringLists.h"
#include "platform/db/DB.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/Numbers.h"
#include "platform/rtl/Strings.h"

using namespace dbconsts;

namespace {

// Returns a reference to one function-local static Null, so GetData can hand back a const
// reference even when no record slot exists. A temporary Null would dangle once GetData returned.
const Variant& NullValue() {
  static const Variant v = Null();
  return v;
}

// Treats Null and Empty variants alike as "no value". Every getter and every ConvertValue below
// uses it, so an unassigned variant reads as null.
bool IsBlank(const Variant& V) { return VarIsNull(V) || VarIsEmpty(V); }

// Gets the enum's name through type info and drops its first two characters. For example,
// ftInteger yields "Integer".
String FieldTypeName(TFieldType T) { return GetEnumName(TypeInfo<TFieldType>(), T).substr(2); }

}  // namespace

// --- TFieldDef ----------------------------------------------------------------------

void TFieldDef::Create(TCollection* Collection) { inherited::Create(Collection); }

// The duplicate check runs only while the def is in a collection and the new name is non-empty.
// IndexOf compares without regard to case, so renaming "ID" to "id" on the same def is allowed,
// because the match is its own Index().
void TFieldDef::SetName(const String& Value) {
  if (FName == Value) return;
  if (Collection()) {
    auto* defs = static_cast<TFieldDefs*>(Collection());
    Integer i = defs->IndexOf(Value);
    if (!Value.empty() && i >= 0 && i != Index()) DatabaseErrorFmt(SDuplicateFieldName, {Value});
  }
  FName = Value;
}

// Maps the data type through DefaultFieldClass. A type with no mapping gives an empty class, and
// CreateField then returns nullptr.
TClass TFieldDef::FieldClass() const { return DefaultFieldClass(FDataType).Class(); }

// Copies the def's properties onto a new field before attaching it to the dataset. SetDataSet
// comes last, so TFields::Add checks duplicates against the final name. FSize is written directly,
// which skips SetSize's negative and inactive checks. If any step raises, the partly built field
// is freed and the exception rethrown, so the caller never receives a half-initialised field.
TField* TFieldDef::CreateField(TComponent* Owner, TDataSet* ADataSet) {
  TClass cls = FieldClass();
  if (!cls) return nullptr;
  TField* f = static_cast<TField*>(CreateFrom(cls, &TComponent::Create, Owner));
  try {
    f->FSize = FSize;
    f->SetFieldName(FName);
    f->SetRequired(FRequired);
    f->FReadOnly = FReadOnly;
    f->FFieldNo = FieldNo();
    if (FDataType == ftFixedChar || FDataType == ftFixedWideChar)
      static_cast<TStringField*>(f)->SetFixedChar(true);
    // Precision is copied only to float fields and only when it is positive. SetPrecision clamps
    // it to the range 2 to 15.
    if (Is<TFloatField>(f) && FPrecision > 0) static_cast<TFloatField*>(f)->SetPrecision(FPrecision);
    if (FDataType != f->DataType()) f->SetDataType(FDataType);
    f->SetDataSet(ADataSet);
  } catch (...) {
    Free(f);
    throw;
  }
  return f;
}

// Copies the def's properties but not its collection position or field number. FName is written
// directly, so SetName's duplicate check is not applied here.
void TFieldDef::Assign(TPersistent* Source) {
  if (auto* d = dynamic_cast<TFieldDef*>(Source)) {
    FName = d->FName;
    FDataType = d->FDataType;
    FSize = d->FSize;
    FPrecision = d->FPrecision;
    FRequired = d->FRequired;
    FReadOnly = d->FReadOnly;
    return;
  }
  inherited::Assign(Source);
}

void TFieldDefs::Create(TPersistent* AOwner) { inherited::Create(AOwner, ClassOf<TFieldDef>()); }

TFieldDef* TFieldDefs::Items(Integer Index) const {
  return static_cast<TFieldDef*>(TCollection::Items(Index));
}

TFieldDef* TFieldDefs::AddFieldDef() { return static_cast<TFieldDef*>(TCollection::Add()); }

// Validates before creating the item, so a rejected name or size leaves no half-set def in the
// collection. The rejected cases are an empty name, a name already present in any letter case, and
// a negative size. Because the name was already checked, SetName's own duplicate test passes.
void TFieldDefs::Add(const String& Name, TFieldType DataType, Integer Size, Boolean Required) {
  if (Name.empty()) DatabaseError(u"Field name missing");
  if (IndexOf(Name) >= 0) DatabaseErrorFmt(SDuplicateFieldName, {Name});
  if (Size < 0) DatabaseError(SInvalidFieldSize);
  TFieldDef* d = AddFieldDef();
  d->SetName(Name);
  d->SetDataType(DataType);
  d->SetSize(Size);
  d->SetRequired(Required);
}

// Linear search with a case-insensitive comparison. Returns the first matching position, or -1.
Integer TFieldDefs::IndexOf(const String& Name) const {
  for (Integer i = 0; i < Count(); ++i)
    if (AnsiCompareText(Items(i)->Name(), Name) == 0) return i;
  return -1;
}

// Unlike IndexOf, a missing name raises SFieldNotFound instead of returning a sentinel.
TFieldDef* TFieldDefs::Find(const String& Name) const {
  Integer i = IndexOf(Name);
  if (i < 0) DatabaseErrorFmt(SFieldNotFound, {Name});
  return Items(i);
}

// Only sets the FUpdated flag; it does not reread any definitions.
void TFieldDefs::Update() { FUpdated = true; }

// --- TFields -------------------------------------------------------------------------

void TFields::Create(TDataSet* ADataSet) { FDataSet = ADataSet; }

// Clear frees every field still in the list before the base destructor runs.
void TFields::Destroy() {
  Clear();
  inherited::Destroy();
}

// An out-of-range index raises SFieldIndexError with the dataset as the error's component, rather
// than reading past FList.
TField* TFields::Fields(Integer Index) const {
  if (Index < 0 || Index >= Count()) DatabaseError(SFieldIndexError, FDataSet);
  return FList[static_cast<size_t>(Index)];
}

// Adding to the dataset's own main list while the dataset is active is refused through
// CheckInactive; other lists skip that check. The duplicate test is skipped for unnamed fields, so
// several fields with empty names can coexist. The back pointer is set directly rather than
// through SetDataSet, which would call Add again.
void TFields::Add(TField* Field) {
  if (FDataSet && FDataSet->Active() && this == FDataSet->Fields()) FDataSet->CheckInactive();
  if (!Field->FieldName().empty() && FindField(Field->FieldName()))
    DatabaseErrorFmt(SDuplicateFieldName, {Field->DisplayName()}, FDataSet);
  FList.push_back(Field);
  Field->FDataSet = FDataSet;
}

// Removes every occurrence of the pointer and clears its back pointer, but does not free the
// field. A field that was not in the list still loses its FDataSet.
void TFields::Remove(TField* Field) {
  FList.erase(std::remove(FList.begin(), FList.end(), Field), FList.end());
  Field->FDataSet = nullptr;
}

// Pops from the back and clears FDataSet before freeing. This way the field's destructor sees no
// dataset, and so neither closes it nor tries to remove itself from the list being cleared.
void TFields::Clear() {
  while (!FList.empty()) {
    TField* f = FList.back();
    FList.pop_back();
    f->FDataSet = nullptr;
    Free(f);
  }
}

// Case-insensitive comparison that returns the first match, or nullptr.
TField* TFields::FindField(const String& FieldName) const {
  for (TField* f : FList)
    if (AnsiCompareText(f->FieldName(), FieldName) == 0) return f;
  return nullptr;
}

TField* TFields::FieldByName(const String& FieldName) const {
  TField* f = FindField(FieldName);
  if (!f) DatabaseErrorFmt(SFieldNotFound, {FieldName}, FDataSet);
  return f;
}

// Linear search on FieldNo that returns the first match, or nullptr, without raising.
TField* TFields::FieldByNumber(Integer FieldNo) const {
  for (TField* f : FList)
    if (f->FieldNo() == FieldNo) return f;
  return nullptr;
}

// Matches by pointer identity and returns the position, or -1.
Integer TFields::IndexOf(TField* Field) const {
  auto it = std::find(FList.begin(), FList.end(), Field);
  return it == FList.end() ? -1 : static_cast<Integer>(it - FList.begin());
}

// Clamps the target into [0, Count-1] and moves the field by erase then insert. For example, with
// 5 fields, moving the field at 1 to 10 clamps to 4: it is erased at 1 and inserted at 4, so it
// ends last. A field not in the list is ignored. deFieldListChange fires whenever a dataset
// exists; deLayoutChange fires only while it is active.
void TFields::SetFieldIndex(TField* Field, Integer Value) {
  Integer cur = IndexOf(Field);
  if (cur < 0) return;
  if (Value < 0) Value = 0;
  if (Value >= Count()) Value = Count() - 1;
  if (cur == Value) return;
  FList.erase(FList.begin() + cur);
  FList.insert(FList.begin() + Value, Field);
  if (FDataSet) FDataSet->DataEvent(deFieldListChange, 0);
  if (FDataSet && FDataSet->Active()) FDataSet->DataEvent(deLayoutChange, 0);
}

// Clears the list first and wraps the whole refill in BeginUpdate/EndUpdate, so listeners see a
// single change.
void TFields::GetFieldNames(TStrings* List) const {
  List->BeginUpdate();
  List->Clear();
  for (TField* f : FList) List->Add(f->FieldName());
  List->EndUpdate();
}

// --- TField ------------------------------------------------------------------------

void TField::Create(TComponent* AOwner) {
  // Defaults are visible, fkData and left-justified. TNumericField's constructor overrides the
  // alignment.
  inherited::Create(AOwner);
  FVisible = true;
  FFieldKind = fkData;
  FAlignment = taLeftJustify;
}

// Destroying a field that sits in an active dataset's main list closes the dataset, unless its
// fields are default ones or the dataset is itself being destroyed. Errors from Close are
// swallowed so destruction continues. The field then leaves AggFields if it is there, and the main
// list otherwise.
void TField::Destroy() {
  if (FDataSet) {
    try {
      if (FDataSet->Active() && FDataSet->Fields()->IndexOf(this) >= 0 && !FDataSet->DefaultFields() &&
          !FDataSet->ComponentState().Contains(csDestroying))
        FDataSet->Close();
    } catch (...) {
    }
    if (FDataSet) {
      if (FDataSet->AggFields() && FDataSet->AggFields()->IndexOf(this) >= 0)
        FDataSet->AggFields()->Remove(this);
      else if (FDataSet->Fields())
        FDataSet->Fields()->Remove(this);
    }
  }
  inherited::Destroy();
}

// Moves the field between datasets; both the old and the new dataset must be inactive. Aggregate
// fields live in AggFields and all others in Fields. Remove clears FDataSet and Add sets it, so no
// direct assignment is needed here. Passing the current dataset does nothing.
void TField::SetDataSet(TDataSet* ADataSet) {
  if (ADataSet == FDataSet) return;
  if (FDataSet) {
    FDataSet->CheckInactive();
    if (Is<TAggregateField>(this))
      FDataSet->AggFields()->Remove(this);
    else
      FDataSet->Fields()->Remove(this);
  }
  if (ADataSet) {
    ADataSet->CheckInactive();
    if (Is<TAggregateField>(this))
      ADataSet->AggFields()->Add(this);
    else
      ADataSet->Fields()->Add(this);
  }
}

TComponent* TField::GetParentComponent() { return FDataSet; }

// Routes through SetDataSet, so setting the parent is subject to the same inactive checks and list
// moves.
void TField::SetParentComponent(TComponent* AParent) { SetDataSet(As<TDataSet>(AParent)); }

// Pairs with the FreeNotification in SetLookupDataSet: when the lookup dataset is removed, the
// pointer is cleared so the field does not keep a dangling reference.
void TField::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FLookupDataSet) FLookupDataSet = nullptr;
}

// Position in the dataset's main Fields list. Returns -1 when the field is detached or not in that
// list.
Integer TField::Index() const {
  return FDataSet ? FDataSet->Fields()->IndexOf(const_cast<TField*>(this)) : -1;
}

// Does nothing while detached; otherwise TFields::SetFieldIndex clamps the value.
void TField::SetIndex(Integer Value) {
  if (FDataSet) FDataSet->Fields()->SetFieldIndex(this, Value);
}

// While attached, the dataset must be inactive and no other field of it may already use the name.
// Listeners get deFieldListChange after the rename.
void TField::SetFieldName(const String& Value) {
  if (FFieldName == Value) return;
  if (FDataSet) {
    FDataSet->CheckInactive();
    TField* other = FDataSet->FindField(Value);
    if (other && other != this) DatabaseErrorFmt(SDuplicateFieldName, {Value}, FDataSet);
  }
  FFieldName = Value;
  if (FDataSet) FDataSet->DataEvent(deFieldListChange, 0);
}

void TField::SetFieldKind(TFieldKind Value) {
  if (FFieldKind == Value) return;
  if (FDataSet) FDataSet->CheckInactive();
  FFieldKind = Value;
}

// Zero is accepted; only negative sizes raise. Changing the size is refused while the attached
// dataset is active.
void TField::SetSize(Integer Value) {
  if (FDataSet) FDataSet->CheckInactive();
  if (Value < 0) DatabaseError(SInvalidFieldSize);
  FSize = Value;
}

// Only active datasets are notified. LayoutAffected picks deLayoutChange (used for label, width,
// visibility and read-only changes) over deDataSetChange (used for alignment and formats).
void TField::PropertyChanged(Boolean LayoutAffected) {
  if (FDataSet && FDataSet->Active())
    FDataSet->DataEvent(LayoutAffected ? deLayoutChange : deDataSetChange, 0);
}

void TField::SetDisplayLabel(const String& Value) {
  // A label equal to the field name is stored as empty. Setting the label back to the name
  // therefore clears it.
  String v = Value == FFieldName ? String() : Value;
  if (FDisplayLabel == v) return;
  FDisplayLabel = v;
  PropertyChanged(true);
}

void TField::SetDisplayWidth(Integer Value) {
  if (FDisplayWidth == Value) return;
  FDisplayWidth = Value;
  PropertyChanged(true);
}

void TField::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  PropertyChanged(false);
}

void TField::SetVisible(Boolean Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  PropertyChanged(true);
}

// Unlike the neighbouring setters, this always notifies, even when the mask is unchanged.
void TField::SetEditMask(const String& Value) {
  FEditMask = Value;
  PropertyChanged(false);
}

void TField::SetReadOnly(Boolean Value) {
  if (FReadOnly == Value) return;
  FReadOnly = Value;
  PropertyChanged(true);
}

// This and the other lookup setters below may change only while the attached dataset is inactive.
void TField::SetKeyFields(const String& Value) {
  if (FDataSet) FDataSet->CheckInactive();
  FKeyFields = Value;
}

// Refuses to use the field's own dataset as its lookup source (SCircularDataLink). It registers
// for free notification so Notification can clear the pointer later.
void TField::SetLookupDataSet(TDataSet* Value) {
  if (FDataSet) FDataSet->CheckInactive();
  if (Value && Value == FDataSet) DatabaseError(SCircularDataLink, this);
  FLookupDataSet = Value;
  if (Value) Value->FreeNotification(this);
}

void TField::SetLookupKeyFields(const String& Value) {
  if (FDataSet) FDataSet->CheckInactive();
  FLookupKeyFields = Value;
}

void TField::SetLookupResultField(const String& Value) {
  if (FDataSet) FDataSet->CheckInactive();
  FLookupResultField = Value;
}

// The platform's valid characters: digits and signs for numeric fields, and
// for float and BCD fields the decimal separator and the exponent too; every
// character for the others, and every character beyond the 8-bit range.
Boolean TField::IsValidChar(Char C) const {
  if (C > 255 || !Is<TNumericField>(this)) return true;
  if ((C >= u'0' && C <= u'9') || C == u'+' || C == u'-') return true;
  // Integer types fall through to false for anything but digits and signs. For example, 'e' and
  // the decimal separator are rejected on an integer field but accepted on a float or BCD field.
  if (Is<TFloatField>(this) || Is<TBCDField>(this) || Is<TFMTBCDField>(this))
    return C == u'E' || C == u'e' || C == FormatSettings().DecimalSeparator;
  return false;
}

// Read-only or detached fields, and any kind other than data or lookup (such as calculated or
// aggregate), can never be modified. In all other cases the dataset decides.
Boolean TField::CanModify() const {
  if (FReadOnly || !FDataSet) return false;
  if (FFieldKind != fkData && FFieldKind != fkLookup) return false;
  return FDataSet->CanModify();
}

void TField::FocusControl() {
  if (!FDataSet || !FDataSet->Active()) return;
  TField* f = this;
  // The address of a local pointer to this field is passed as the event's integer argument. It is
  // valid only for the duration of the DataEvent call.
  FDataSet->DataEvent(deFocusControl, reinterpret_cast<NativeInt>(&f));
}

// SetData calls this after writing the new value. A handler that raises causes the old value to be
// restored.
void TField::Validate() {
  if (Assigned(FOnValidate)) FOnValidate(this);
}

void TField::Change() {
  if (Assigned(FOnChange)) FOnChange(this);
}

// A null source clears the field. A field source copies its value through SetAsVariant, so
// conversion and edit-state checks apply. Any other source goes to the base class.
void TField::Assign(TPersistent* Source) {
  if (!Source) {
    Clear();
    return;
  }
  if (auto* f = dynamic_cast<TField*>(Source)) {
    SetAsVariant(f->AsVariant());
    return;
  }
  inherited::Assign(Source);
}

// --- Value access ----------------------------------------------------------------------

const Variant& TField::GetData() const {
  // Returns the shared Null when the field is detached, has a negative offset, has no active
  // buffer, or its offset lies beyond the buffer. Otherwise it returns a reference into the buffer
  // slot, valid only while that buffer is unchanged.
  if (!FDataSet || FOffset < 0) return NullValue();
  TRecordBuffer* b = FDataSet->GetActiveRecBuf();
  if (!b || static_cast<size_t>(FOffset) >= b->Values.size()) return NullValue();
  return b->Slot(static_cast<size_t>(FOffset));
}

// Applies the same guards as GetData but returns by value. The slot is read through TakeSlot only
// for a data field whose buffer still has a Source; otherwise the stored slot is copied.
Variant TField::TakeValue() {
  if (!FDataSet || FOffset < 0) return Null();
  TRecordBuffer* b = FDataSet->GetActiveRecBuf();
  if (!b || static_cast<size_t>(FOffset) >= b->Values.size()) return Null();
  // Only a data field's slot of a buffer that still reads its row is read again.
  if (b->Source && FFieldKind == fkData) return b->TakeSlot(static_cast<size_t>(FOffset));
  return b->Slot(static_cast<size_t>(FOffset));
}

// Returns false, rather than raising, for a detached or non-data field, a missing buffer, a buffer
// without Source, an out-of-range offset, or a failing TakeSlotText. Out is meaningful only when
// the result is true.
Boolean TField::TakeText(String& Out) {
  if (!FDataSet || FOffset < 0 || FFieldKind != fkData) return false;
  TRecordBuffer* b = FDataSet->GetActiveRecBuf();
  return b && b->Source && static_cast<size_t>(FOffset) < b->Values.size() &&
         b->TakeSlotText(static_cast<size_t>(FOffset), Out);
}

// Goes through the virtual GetAsVariant, so an Empty variant also counts as null.
Boolean TField::IsNull() const { return IsBlank(GetAsVariant()); }

// The dataset supplies the pre-edit value; a detached field reports Null.
Variant TField::OldValue() const { return FDataSet ? FDataSet->GetOldFieldValue(this) : Null(); }

// In calc states, only fields that are not data fields, or are fkInternalCalc, may be written. In
// any other state the dataset must be in an edit mode other than filter, and the field must be
// writable and either a data or a lookup field. For example, a calculated field written during
// dsCalcFields passes, while a data field raises SNotEditing.
void TField::SetData(const Variant& V) {
  if (!FDataSet) DatabaseErrorFmt(SDataSetMissing, {DisplayName()});
  TDataSetState st = FDataSet->State();
  bool calcState = st == dsCalcFields || st == dsInternalCalc;
  if (calcState) {
    if (IsDataField() && FFieldKind != fkInternalCalc) DatabaseError(SNotEditing, FDataSet);
  } else if (st == dsFilter || !IsEditMode(st)) {
    DatabaseError(SNotEditing, FDataSet);
  } else if (FReadOnly || (!IsDataField() && FFieldKind != fkLookup)) {
    DatabaseErrorFmt(SFieldReadOnly, {DisplayName()}, FDataSet);
  }
  TRecordBuffer* b = FDataSet->GetActiveRecBuf();
  if (!b || FOffset < 0 || static_cast<size_t>(FOffset) >= b->Values.size())
    DatabaseErrorFmt(SFieldNotFound, {DisplayName()}, FDataSet);
  // Conversion runs before the slot is touched, so a conversion error leaves the buffer unchanged.
  Variant converted = ConvertValue(V);
  Variant& slot = b->Slot(static_cast<size_t>(FOffset));
  // The previous value is kept so that a failing Validate can roll the slot back. Calc states skip
  // both validation and the deFieldChange event.
  Variant old = slot;
  slot = converted;
  if (!calcState) {
    try {
      Validate();
    } catch (...) {
      slot = old;
      throw;
    }
    FDataSet->DataEvent(deFieldChange, reinterpret_cast<NativeInt>(this));
  }
}

// The base conversion only turns Empty into Null. Subclasses override it to coerce the value into
// their stored type.
Variant TField::ConvertValue(const Variant& V) const { return IsBlank(V) ? Null() : V; }

Variant TField::GetAsVariant() const { return GetData(); }
void TField::SetVarValue(const Variant& V) { SetData(V); }

// Reports a failed variant conversion as SFieldAccessError, naming the field and the requested
// type. The As* getters below use it.
void TField::AccessError(const String& TypeName) const {
  DatabaseErrorFmt(SFieldAccessError, {DisplayName(), TypeName});
}

// The message carries the offending value, the field name and the allowed bounds.
void TField::RangeError(double Value, double Min, double Max) const {
  DatabaseErrorFmt(SFieldRangeError, {Value, DisplayName(), Min, Max});
}

String TField::DataTypeName() const { return FieldTypeName(FDataType); }

String TField::GetAsString() const {
  Variant v = GetAsVariant();
  return IsBlank(v) ? String() : VarToStr(v);
}
// An empty string is stored as Null, so through this setter "" and null cannot be told apart.
void TField::SetAsStringValue(const String& V) { SetVarValue(V.empty() ? Null() : Variant(V)); }

// Same pattern for each getter below: a blank value gives the type's zero (0, an empty Currency,
// false), and an EVariantError becomes AccessError with the requested type's name.
Integer TField::GetAsInteger() const {
  Variant v = GetAsVariant();
  if (IsBlank(v)) return 0;
  try {
    return v.AsInteger();
  } catch (const EVariantError&) {
    AccessError(u"Integer");
  }
}
void TField::SetAsIntegerValue(Integer V) { SetVarValue(Variant(V)); }
Int64 TField::GetAsLargeInt() const {
  Variant v = GetAsVariant();
  if (IsBlank(v)) return 0;
  try {
    return v.AsInt64();
  } catch (const EVariantError&) {
    AccessError(u"LargeInt");
  }
}
void TField::SetAsLargeIntValue(Int64 V) { SetVarValue(Variant(V)); }
Double TField::GetAsFloat() const {
  Variant v = GetAsVariant();
  if (IsBlank(v)) return 0;
  try {
    return v.AsDouble();
  } catch (const EVariantError&) {
    AccessError(u"Float");
  }
}
void TField::SetAsFloatValue(Double V) { SetVarValue(Variant(V)); }
Currency TField::GetAsCurrency() const {
  Variant v = GetAsVariant();
  if (IsBlank(v)) return Currency();
  try {
    return v.AsCurrency();
  } catch (const EVariantError&) {
    AccessError(u"Currency");
  }
}
void TField::SetAsCurrencyValue(Currency V) { SetVarValue(Variant(V)); }
Boolean TField::GetAsBoolean() const {
  Variant v = GetAsVariant();
  if (IsBlank(v)) return false;
  try {
    return v.AsBoolean();
  } catch (const EVariantError&) {
    AccessError(u"Boolean");
  }
}
void TField::SetAsBooleanValue(Boolean V) { SetVarValue(Variant(V)); }
TDateTime TField::GetAsDateTime() const {
  Variant v = GetAsVariant();
  if (IsBlank(v)) return 0;
  try {
    return v.AsDateTime();
  } catch (const EVariantError&) {
    AccessError(u"DateTime");
  }
}
// VarFromDateTime gives the stored variant a date type instead of a plain double.
void TField::SetAsDateTimeValue(TDateTime V) { SetVarValue(VarFromDateTime(V)); }

// Blank gives NullBcd. Conversion failures from VarToBcd are not rewrapped here.
TBcd TField::AsBCD() const {
  Variant v = GetAsVariant();
  if (IsBlank(v)) return NullBcd;
  return VarToBcd(v);
}
void TField::SetAsBCD(const TBcd& V) { SetVarValue(VarFMTBcdCreate(V)); }

TSQLTimeStamp TField::AsSQLTimeStamp() const {
  Variant v = GetAsVariant();
  if (IsBlank(v)) return TSQLTimeStamp{};
  return VarToSQLTimeStamp(v);
}
void TField::SetAsSQLTimeStamp(const TSQLTimeStamp& V) { SetVarValue(VarSQLTimeStampCreate(V)); }

AnsiString TField::AsAnsiString() const {
  Variant v = GetAsVariant();
  if (IsBlank(v)) return {};
  return v.AsAnsiString();
}
void TField::SetAsAnsiString(const AnsiString& V) { SetVarValue(Variant(V)); }

// One byte per character of the ansi form; a null field gives an empty array.
TBytes TField::AsBytes() const {
  AnsiString s = AsAnsiString();
  return TBytes(s.begin(), s.end());
}
// The bytes are stored as an AnsiString variant, one character per byte.
void TField::SetAsBytes(const TBytes& V) { SetVarValue(Variant(AnsiString(V.begin(), V.end()))); }

// The base version ignores DisplayText; numeric and date subclasses use it to choose a format.
void TField::GetText(String& Text, Boolean DisplayText) const { Text = GetAsString(); }
void TField::SetTextValue(const String& Text) { SetAsStringValue(Text); }

// An assigned OnGetText replaces GetText entirely. text starts empty, so a handler that assigns
// nothing yields "".
String TField::GetTextValue(Boolean Display) const {
  String text;
  if (Assigned(FOnGetText))
    FOnGetText(const_cast<TField*>(this), text, Display);
  else
    GetText(text, Display);
  return text;
}

// An assigned OnSetText replaces the normal conversion path entirely.
void TField::SetText(const String& Value) {
  if (Assigned(FOnSetText))
    FOnSetText(this, Value);
  else
    SetTextValue(Value);
}

// --- String fields ---------------------------------------------------------------------

void TStringField::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  SetDataType(ftString);
  FTransliterate = true;
  // The default size of 20 applies only if the size is still zero after the inherited constructor.
  if (Size() == 0) SetSize(20);
}

// Truncates to Size characters; a Size of 0 means no limit. For example, with Size 5, "Hello
// world" is stored as "Hello".
Variant TStringField::ConvertValue(const Variant& V) const {
  if (IsBlank(V)) return Null();
  String s = VarToStr(V);
  if (Size() > 0 && static_cast<Integer>(s.size()) > Size()) s.resize(static_cast<size_t>(Size()));
  return Variant(s);
}

String TStringField::GetAsString() const {
  const Variant& v = GetData();
  return IsBlank(v) ? String() : VarToStr(v);
}

// The text is trimmed and parsed; blank text gives 0. For example, " 42 " gives 42, while "4x"
// raises SInvalidIntegerValue, naming the text and the field. The LargeInt, Float and DateTime
// getters follow the same pattern.
Integer TStringField::GetAsInteger() const {
  String s = Trim(GetAsString());
  if (s.empty()) return 0;
  Integer r;
  if (!TryStrToInt(s, r)) DatabaseErrorFmt(SInvalidIntegerValue, {s, DisplayName()});
  return r;
}

Int64 TStringField::GetAsLargeInt() const {
  String s = Trim(GetAsString());
  if (s.empty()) return 0;
  Int64 r;
  if (!TryStrToInt64(s, r)) DatabaseErrorFmt(SInvalidIntegerValue, {s, DisplayName()});
  return r;
}

Double TStringField::GetAsFloat() const {
  String s = Trim(GetAsString());
  if (s.empty()) return 0;
  double r;
  if (!TryStrToFloat(s, r)) DatabaseErrorFmt(SInvalidFloatValue, {s, DisplayName()});
  return r;
}

Boolean TStringField::GetAsBoolean() const {
  String s = Trim(GetAsString());
  if (s.empty()) return false;
  // Clearing bit 0x20 folds an ASCII lowercase letter to uppercase, so only the first character
  // matters. For example, "yes" gives 'y' (0x79) → 0x59 'Y' → true; "no" and "1" give false.
  Char c = static_cast<Char>(s[0] & ~0x20);
  return c == u'T' || c == u'Y';
}

TDateTime TStringField::GetAsDateTime() const {
  String s = Trim(GetAsString());
  if (s.empty()) return 0;
  TDateTime r;
  if (!TryStrToDateTime(s, r)) DatabaseErrorFmt(SInvalidDateTimeValue, {s, DisplayName()});
  return r;
}

void TStringField::GetText(String& Text, Boolean DisplayText) const { Text = GetAsString(); }

void TWideStringField::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  SetDataType(ftWideString);
}

void TGuidField::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  SetDataType(ftGuid);
  SetSize(38);
}

// --- Numeric fields -------------------------------------------------------------------

void TNumericField::Create(TComponent* AOwner) {
  // Numeric fields default to right justification, overriding TField's left.
  inherited::Create(AOwner);
  SetAlignment(taRightJustify);
}

void TNumericField::SetDisplayFormat(const String& Value) {
  FDisplayFormat = Value;
  PropertyChanged(false);
}

// EditFormat is used for non-display text when it is set; otherwise DisplayFormat serves both
// purposes.
void TNumericField::SetEditFormat(const String& Value) {
  FEditFormat = Value;
  PropertyChanged(false);
}

// Unlike TField's getters, these read the slot directly and do not rewrap variant conversion
// errors as AccessError.
Integer TNumericField::GetAsInteger() const {
  const Variant& v = GetData();
  return IsBlank(v) ? 0 : v.AsInteger();
}
Int64 TNumericField::GetAsLargeInt() const {
  const Variant& v = GetData();
  return IsBlank(v) ? 0 : v.AsInt64();
}
Double TNumericField::GetAsFloat() const {
  const Variant& v = GetData();
  return IsBlank(v) ? 0 : v.AsDouble();
}
Currency TNumericField::GetAsCurrency() const {
  const Variant& v = GetData();
  return IsBlank(v) ? Currency() : v.AsCurrency();
}
// Whitespace-only input becomes Null. Otherwise the trimmed string is passed on, and the
// subclass's ConvertValue parses it.
void TNumericField::SetAsStringValue(const String& V) {
  String s = Trim(V);
  SetVarValue(s.empty() ? Null() : Variant(s));
}

void TIntegerField::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  SetDataType(ftInteger);
}

// Strings are trimmed and parsed as Int64. Floats, currency and dates are rounded after rejecting
// non-finite values or values beyond ±9.2e18, which keeps the cast within Int64. Any other variant
// goes through AsInt64. MinValue/MaxValue apply only when at least one is non-zero; for example,
// with 0..100, a value of 150 raises RangeError(150, 0, 100). The subclass's TypeMin/TypeMax are
// then always enforced, and MakeValue builds the stored variant.
Variant TIntegerField::ConvertValue(const Variant& V) const {
  if (IsBlank(V)) return Null();
  Int64 n = 0;
  if (VarIsStr(V)) {
    String s = Trim(VarToStr(V));
    if (!TryStrToInt64(s, n)) DatabaseErrorFmt(SInvalidIntegerValue, {s, DisplayName()});
  } else if (VarIsFloat(V) || V.VType() == varCurrency || V.VType() == varDate) {
    double d = V.AsDouble();
    if (!std::isfinite(d) || d < -9.2e18 || d > 9.2e18)
      RangeError(d, static_cast<double>(TypeMin()), static_cast<double>(TypeMax()));
    n = static_cast<Int64>(Round(d));
  } else {
    try {
      n = V.AsInt64();
    } catch (const EVariantError&) {
      DatabaseErrorFmt(SInvalidIntegerValue, {VarToStr(V), DisplayName()});
    }
  }
  if ((FMinValue != 0 || FMaxValue != 0) && (n < FMinValue || n > FMaxValue))
    RangeError(static_cast<double>(n), static_cast<double>(FMinValue), static_cast<double>(FMaxValue));
  if (n < TypeMin() || n > TypeMax())
    RangeError(static_cast<double>(n), static_cast<double>(TypeMin()), static_cast<double>(TypeMax()));
  return MakeValue(n);
}

void TIntegerField::GetText(String& Text, Boolean DisplayText) const {
  const Variant& v = GetData();
  if (IsBlank(v)) {
    Text.clear();
    return;
  }
  // Display text, or the absence of an EditFormat, selects DisplayFormat. With no format at all,
  // the value goes through IntToStr; otherwise it goes through FormatFloat as a double.
  const String& fmt = DisplayText || EditFormat().empty() ? DisplayFormat() : EditFormat();
  Text = fmt.empty() ? IntToStr(v.AsInt64()) : FormatFloat(fmt, static_cast<double>(v.AsInt64()));
}

void TSmallintField::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  SetDataType(ftSmallint);
}
void TShortintField::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  SetDataType(ftShortint);
}
void TByteField::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  SetDataType(ftByte);
}
void TWordField::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  SetDataType(ftWord);
}
void TLongWordField::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  SetDataType(ftLongWord);
}
void TAutoIncField::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  SetDataType(ftAutoInc);
}
void TLargeintField::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  SetDataType(ftLargeint);
}

void TFloatField::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  SetDataType(ftFloat);
  FPrecision = 15;
}

void TFloatField::SetCurrency(Boolean Value) {
  if (FCurrency == Value) return;
  FCurrency = Value;
  PropertyChanged(false);
}

// Clamps into the range 2 to 15. For example, 20 becomes 15 and 0 becomes 2.
void TFloatField::SetPrecision(Integer Value) {
  if (Value < 2) Value = 2;
  if (Value > 15) Value = 15;
  FPrecision = Value;
  PropertyChanged(false);
}

// Strings are trimmed and parsed; other variants go through AsDouble, and errors become
// SInvalidFloatValue. The Min/Max range applies only when either bound is non-zero.
Variant TFloatField::ConvertValue(const Variant& V) const {
  if (IsBlank(V)) return Null();
  double d = 0;
  if (VarIsStr(V)) {
    String s = Trim(VarToStr(V));
    if (!TryStrToFloat(s, d)) DatabaseErrorFmt(SInvalidFloatValue, {s, DisplayName()});
  } else {
    try {
      d = V.AsDouble();
    } catch (const EVariantError&) {
      DatabaseErrorFmt(SInvalidFloatValue, {VarToStr(V), DisplayName()});
    }
  }
  if ((FMinValue != 0 || FMaxValue != 0) && (d < FMinValue || d > FMaxValue))
    RangeError(d, FMinValue, FMaxValue);
  return Variant(d);
}

void TFloatField::GetText(String& Text, Boolean DisplayText) const {
  const Variant& v = GetData();
  if (IsBlank(v)) {
    Text.clear();
    return;
  }
  double d = v.AsDouble();
  // An explicit format wins. Otherwise currency fields show ffCurrency for display and ffFixed for
  // editing, both with the locale's CurrencyDecimals, so the edit text has no currency symbol. All
  // other values use ffGeneral with FPrecision significant digits.
  const String& fmt = DisplayText || EditFormat().empty() ? DisplayFormat() : EditFormat();
  if (!fmt.empty())
    Text = FormatFloat(fmt, d);
  else if (FCurrency)
    Text = DisplayText ? FloatToStrF(d, ffCurrency, FPrecision, FormatSettings().CurrencyDecimals)
                       : FloatToStrF(d, ffFixed, FPrecision, FormatSettings().CurrencyDecimals);
  else
    Text = FloatToStrF(d, ffGeneral, FPrecision, 0);
}

void TSingleField::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  SetDataType(Db::ftSingle);
  // Goes through SetPrecision and so through its clamp. With no dataset attached yet,
  // PropertyChanged notifies no one.
  SetPrecision(7);
}
void TExtendedField::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  SetDataType(Db::ftExtended);
}
void TCurrencyField::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  SetDataType(ftCurrency);
  SetCurrency(true);
}

void TBCDField::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  SetDataType(ftBCD);
  // BCD fields default to a size of 4 and to plain rather than currency text.
  SetSize(4);
  FCurrency = false;
}

// Unlike TFloatField::SetCurrency, this notifies even when the value is unchanged.
void TBCDField::SetCurrency(Boolean Value) {
  FCurrency = Value;
  PropertyChanged(false);
}

// The value is stored as a Currency variant. Any exception from AsCurrency is reported as
// SInvalidFloatValue, and the Min/Max range applies only when either bound is non-zero.
Variant TBCDField::ConvertValue(const Variant& V) const {
  if (IsBlank(V)) return Null();
  Currency c;
  try {
    c = V.AsCurrency();
  } catch (const Exception&) {
    DatabaseErrorFmt(SInvalidFloatValue, {VarToStr(V), DisplayName()});
  }
  if ((FMinValue != Currency() || FMaxValue != Currency()) && (c < FMinValue || c > FMaxValue))
    RangeError(c.ToDouble(), FMinValue.ToDouble(), FMaxValue.ToDouble());
  return Variant(c);
}

void TBCDField::GetText(String& Text, Boolean DisplayText) const {
  const Variant& v = GetData();
  if (IsBlank(v)) {
    Text.clear();
    return;
  }
  Currency c = v.AsCurrency();
  // Uses the same format priority as TFloatField, but through the Currency formatting routines, so
  // no double rounding is involved.
  const String& fmt = DisplayText || EditFormat().empty() ? DisplayFormat() : EditFormat();
  if (!fmt.empty())
    Text = FormatCurr(fmt, c);
  else if (FCurrency)
    Text = DisplayText ? CurrToStrF(c, ffCurrency, FormatSettings().CurrencyDecimals)
                       : CurrToStrF(c, ffFixed, FormatSettings().CurrencyDecimals);
  else
    Text = CurrToStr(c);
}

void TFMTBCDField::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  SetDataType(ftFMTBcd);
  // FMTBcd fields default to a size of 8 and a precision of 15.
  SetSize(8);
  FPrecision = 15;
}

void TFMTBCDField::SetCurrency(Boolean Value) {
  FCurrency = Value;
  PropertyChanged(false);
}

// Stores an FMTBcd variant built from VarToBcd, and any failure becomes SInvalidFloatValue. No
// Min/Max range is checked here.
Variant TFMTBCDField::ConvertValue(const Variant& V) const {
  if (IsBlank(V)) return Null();
  try {
    return VarFMTBcdCreate(VarToBcd(V));
  } catch (const Exception&) {
    DatabaseErrorFmt(SInvalidFloatValue, {VarToStr(V), DisplayName()});
  }
}

// Converts through BCD to double, so digits beyond a double's precision are lost.
Double TFMTBCDField::GetAsFloat() const {
  const Variant& v = GetData();
  return IsBlank(v) ? 0 : BcdToDouble(VarToBcd(v));
}

String TFMTBCDField::GetAsString() const {
  const Variant& v = GetData();
  return IsBlank(v) ? String() : BcdToStr(VarToBcd(v));
}

void TFMTBCDField::GetText(String& Text, Boolean DisplayText) const {
  const Variant& v = GetData();
  if (IsBlank(v)) {
    Text.clear();
    return;
  }
  const String& fmt = DisplayText || EditFormat().empty() ? DisplayFormat() : EditFormat();
  // The unformatted text comes straight from the BCD value; a format routes the value through a
  // double first.
  Text = fmt.empty() ? BcdToStr(VarToBcd(v)) : FormatFloat(fmt, BcdToDouble(VarToBcd(v)));
}

// --- Boolean fields ---------------------------------------------------------------------

void TBooleanField::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  SetDataType(ftBoolean);
  FTrueText = u"True";
  FFalseText = u"False";
}

// Only the first semicolon splits the value. "Yes;No" gives "Yes" and "No", and "A;B;C" gives "A"
// and "B;C". Text without a semicolon sets only the true text and empties the false text; an empty
// value restores "True"/"False".
void TBooleanField::SetDisplayValues(const String& Value) {
  FDisplayValues = Value;
  size_t p = Value.find(u';');
  if (Value.empty()) {
    FTrueText = u"True";
    FFalseText = u"False";
  } else if (p == String::npos) {
    FTrueText = Value;
    FFalseText.clear();
  } else {
    FTrueText = Value.substr(0, p);
    FFalseText = Value.substr(p + 1);
  }
  PropertyChanged(true);
}

// Strings are trimmed and matched, ignoring case, as a prefix of the false text first and then the
// true text; the literals "False" and "True" are always accepted. With "Yes;No", "y" and "Ye" give
// true, "n" gives false, and "Yesterday" matches neither and raises. Because the false text is
// tried first, input matching both texts gives false. Empty texts never match.
Variant TBooleanField::ConvertValue(const Variant& V) const {
  if (IsBlank(V)) return Null();
  if (VarIsStr(V)) {
    String s = Trim(VarToStr(V));
    if (s.empty()) return Null();
    auto prefix = [&](const String& t) {
      return !t.empty() && AnsiCompareText(s, t.substr(0, std::min(t.size(), s.size()))) == 0;
    };
    if (prefix(FFalseText) || AnsiCompareText(s, u"False") == 0) return Variant(false);
    if (prefix(FTrueText) || AnsiCompareText(s, u"True") == 0) return Variant(true);
    DatabaseErrorFmt(SInvalidBoolValue, {s, DisplayName()});
  }
  try {
    return Variant(V.AsBoolean());
  } catch (const EVariantError&) {
    DatabaseErrorFmt(SInvalidBoolValue, {VarToStr(V), DisplayName()});
  }
}

Boolean TBooleanField::GetAsBoolean() const {
  const Variant& v = GetData();
  return IsBlank(v) ? false : v.AsBoolean();
}

// Shows the configured texts, so with display values "Yes" a false value reads as an empty string.
String TBooleanField::GetAsString() const {
  const Variant& v = GetData();
  if (IsBlank(v)) return {};
  return v.AsBoolean() ? FTrueText : FFalseText;
}

// Passes the string unchanged; ConvertValue trims it and turns a blank result into Null.
void TBooleanField::SetAsStringValue(const String& V) { SetVarValue(Variant(V)); }

Integer TBooleanField::GetAsInteger() const { return GetAsBoolean() ? 1 : 0; }

void TBooleanField::GetText(String& Text, Boolean DisplayText) const { Text = GetAsString(); }

// The default width is the longer of the two display texts.
Integer TBooleanField::GetDefaultWidth() const {
  return static_cast<Integer>(std::max(FTrueText.size(), FFalseText.size()));
}

// --- Date and time fields -------------------------------------------------------------------

void TDateTimeField::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  SetDataType(ftDateTime);
}

void TDateTimeField::SetDisplayFormat(const String& Value) {
  FDisplayFormat = Value;
  PropertyChanged(false);
}

// Strings are trimmed and parsed; other variants go through AsDateTime. Non-finite results are
// rejected on both paths, then the subclass's Normalize adjusts the value.
Variant TDateTimeField::ConvertValue(const Variant& V) const {
  if (IsBlank(V)) return Null();
  TDateTime d = 0;
  if (VarIsStr(V)) {
    String s = Trim(VarToStr(V));
    if (s.empty()) return Null();
    if (!TryStrToDateTime(s, d)) DatabaseErrorFmt(SInvalidDateTimeValue, {s, DisplayName()});
  } else {
    try {
      d = V.AsDateTime();
    } catch (const Exception&) {
      DatabaseErrorFmt(SInvalidDateTimeValue, {VarToStr(V), DisplayName()});
    }
  }
  if (!std::isfinite(d)) DatabaseErrorFmt(SInvalidDateTimeValue, {VarToStr(V), DisplayName()});
  return VarFromDateTime(Normalize(d));
}

TDateTime TDateTimeField::GetAsDateTime() const {
  const Variant& v = GetData();
  return IsBlank(v) ? 0 : v.AsDateTime();
}

void TDateTimeField::SetAsStringValue(const String& V) { SetVarValue(Variant(V)); }

String TDateTimeField::DefaultFormat() const { return u"c"; }

void TDateTimeField::GetText(String& Text, Boolean DisplayText) const {
  const Variant& v = GetData();
  if (IsBlank(v)) {
    Text.clear();
    return;
  }
  // Edit text always uses DefaultFormat. Display text uses FDisplayFormat only when it is
  // non-empty.
  String fmt = DisplayText && !FDisplayFormat.empty() ? FDisplayFormat : DefaultFormat();
  Text = FormatDateTime(fmt, v.AsDateTime());
}

void TDateField::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  SetDataType(ftDate);
}
// Keeps only the whole-day part. For example, 45000.75 becomes 45000.
TDateTime TDateField::Normalize(TDateTime V) const { return std::trunc(V); }
String TDateField::DefaultFormat() const { return FormatSettings().ShortDateFormat; }

void TTimeField::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  SetDataType(ftTime);
}
// Keeps only the fractional time of day, made positive. For example, 45000.75 becomes 0.75, and
// -1.25 becomes |-1.25 - (-1)| = 0.25.
TDateTime TTimeField::Normalize(TDateTime V) const { return std::fabs(V - std::trunc(V)); }
String TTimeField::DefaultFormat() const { return FormatSettings().LongTimeFormat; }

void TSQLTimeStampField::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  SetDataType(ftTimeStamp);
}

void TSQLTimeStampField::SetDisplayFormat(const String& Value) {
  FDisplayFormat = Value;
  PropertyChanged(false);
}

// A value that is already a SQL timestamp is stored as-is. Strings are trimmed and parsed by
// VarSQLTimeStampCreate, and other values go through AsDateTime. Any exception is reported as
// SInvalidDateTimeValue.
Variant TSQLTimeStampField::ConvertValue(const Variant& V) const {
  if (IsBlank(V)) return Null();
  try {
    if (VarIsType(V, VarSQLTimeStamp())) return V;
    if (VarIsStr(V)) return VarSQLTimeStampCreate(Trim(VarToStr(V)));
    return VarSQLTimeStampCreate(V.AsDateTime());
  } catch (const Exception&) {
    DatabaseErrorFmt(SInvalidDateTimeValue, {VarToStr(V), DisplayName()});
  }
}

TDateTime TSQLTimeStampField::GetAsDateTime() const {
  const Variant& v = GetData();
  return IsBlank(v) ? 0 : SQLTimeStampToDateTime(VarToSQLTimeStamp(v));
}

void TSQLTimeStampField::SetAsDateTimeValue(TDateTime V) { SetVarValue(VarSQLTimeStampCreate(V)); }
// Only whitespace-only input becomes Null. Other strings are passed untrimmed, and ConvertValue
// trims them.
void TSQLTimeStampField::SetAsStringValue(const String& V) {
  SetVarValue(Trim(V).empty() ? Null() : Variant(V));
}

void TSQLTimeStampField::GetText(String& Text, Boolean DisplayText) const {
  const Variant& v = GetData();
  if (IsBlank(v)) {
    Text.clear();
    return;
  }
  // Uses the same format rule as TDateTimeField, with the literal "c" as the fallback.
  String fmt = DisplayText && !FDisplayFormat.empty() ? FDisplayFormat : String(u"c");
  Text = SQLTimeStampToStr(fmt, VarToSQLTimeStamp(v));
}

// --- BLOB fields -------------------------------------------------------------------------

void TBlobField::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  SetDataType(ftBlob);
}

// For arrays, only the first dimension is read, and each element keeps its low 8 bits. For
// example, an element of 300 becomes 300 & 0xFF = 44. Any other value is stored as its ansi
// string.
Variant TBlobField::ConvertValue(const Variant& V) const {
  if (IsBlank(V)) return Null();
  if (VarIsArray(V)) {
    // A byte array: its bytes.
    Variant copy = V;
    Integer lo = VarArrayLowBound(copy, 1), hi = VarArrayHighBound(copy, 1);
    AnsiString bytes;
    for (Integer i = lo; i <= hi; ++i)
      bytes.push_back(static_cast<char>(copy.GetElement(i).AsInteger() & 0xFF));
    return Variant(bytes);
  }
  return Variant(V.AsAnsiString());
}

// Counts the bytes of the ansi form; a null value gives 0.
Integer TBlobField::BlobSize() const {
  const Variant& v = GetData();
  return IsBlank(v) ? 0 : static_cast<Integer>(v.AsAnsiString().size());
}

String TBlobField::GetAsString() const {
  const Variant& v = GetData();
  return IsBlank(v) ? String() : v.AsString();
}

void TBlobField::SetAsStringValue(const String& V) { SetVarValue(V.empty() ? Null() : Variant(V)); }

// Never shows the content: the lowercase placeholder marks a null value and the uppercase one a
// value present. The memo and wide memo fields follow the same rule.
void TBlobField::GetText(String& Text, Boolean DisplayText) const { Text = IsNull() ? u"(blob)" : u"(BLOB)"; }

// Always reads the whole stream from position 0, whatever the caller's position was. Sizes above
// 0x7FFFFFFF are refused because ReadBuffer takes an Integer count.
void TBlobField::LoadFromStream(TStream* Stream) {
  Stream->SetPosition(0);
  Int64 n = Stream->Size();
  if (n < 0 || n > 0x7FFFFFFF) DatabaseError(SInvalidFieldSize);
  AnsiString bytes(static_cast<size_t>(n), '\0');
  if (n > 0) Stream->ReadBuffer(bytes.data(), static_cast<Integer>(n));
  SetAsAnsiString(bytes);
}

// Writes at the stream's current position without rewinding or truncating it; a null field writes
// nothing.
void TBlobField::SaveToStream(TStream* Stream) {
  AnsiString bytes = AsAnsiString();
  if (!bytes.empty()) Stream->WriteBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
}

void TMemoField::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  SetDataType(ftMemo);
}
void TMemoField::GetText(String& Text, Boolean DisplayText) const { Text = IsNull() ? u"(memo)" : u"(MEMO)"; }

void TWideMemoField::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  SetDataType(ftWideMemo);
}
// Wide memos are stored as strings through VarToStr, rather than as ansi bytes like the BLOB base.
Variant TWideMemoField::ConvertValue(const Variant& V) const {
  if (IsBlank(V)) return Null();
  return Variant(VarToStr(V));
}
String TWideMemoField::GetAsString() const {
  const Variant& v = GetData();
  return IsBlank(v) ? String() : VarToStr(v);
}
void TWideMemoField::SetAsStringValue(const String& V) { SetVarValue(V.empty() ? Null() : Variant(V)); }
void TWideMemoField::GetText(String& Text, Boolean DisplayText) const {
  Text = IsNull() ? u"(widememo)" : u"(WIDEMEMO)";
}

void TGraphicField::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  SetDataType(ftGraphic);
}

void TBytesField::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  SetDataType(ftBytes);
  // The default size of 16 applies only when no size was set by the inherited constructor.
  if (Size() == 0) SetSize(16);
}
Variant TBytesField::ConvertValue(const Variant& V) const {
  if (IsBlank(V)) return Null();
  return Variant(V.AsAnsiString());
}
String TBytesField::GetAsString() const {
  const Variant& v = GetData();
  return IsBlank(v) ? String() : v.AsString();
}
// Shows nothing for null and a fixed placeholder otherwise, never the bytes themselves.
void TBytesField::GetText(String& Text, Boolean DisplayText) const { Text = IsNull() ? u"" : u"(Bytes)"; }

void TVarBytesField::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  SetDataType(ftVarBytes);
}

void TVariantField::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  SetDataType(ftVariant);
}

void TAggregateField::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  // SetFieldKind runs with no dataset attached yet, so its inactive check is skipped.
  SetFieldKind(fkAggregate);
  FPrecision = 15;
  FValue = Null();
}

// --- Field classes -----------------------------------------------------------------------

TFieldClass DefaultFieldClass(TFieldType DataType) {
  // Several types share one class. Fixed-length strings map to the string classes, and CreateField
  // marks them fixed. Binary-like types map to TBlobField and memo-like types to TMemoField. Any
  // other type gives an empty class, which makes TFieldDef::CreateField return nullptr.
  switch (DataType) {
    case ftString:
    case ftFixedChar:
      return ClassOf<TStringField>();
    case ftWideString:
    case ftFixedWideChar:
      return ClassOf<TWideStringField>();
    case ftSmallint:
      return ClassOf<TSmallintField>();
    case ftInteger:
      return ClassOf<TIntegerField>();
    case ftWord:
      return ClassOf<TWordField>();
    case ftLongWord:
      return ClassOf<TLongWordField>();
    case ftShortint:
      return ClassOf<TShortintField>();
    case ftByte:
      return ClassOf<TByteField>();
    case ftAutoInc:
      return ClassOf<TAutoIncField>();
    case ftLargeint:
      return ClassOf<TLargeintField>();
    case ftBoolean:
      return ClassOf<TBooleanField>();
    case ftFloat:
      return ClassOf<TFloatField>();
    case Db::ftSingle:
      return ClassOf<TSingleField>();
    case Db::ftExtended:
      return ClassOf<TExtendedField>();
    case ftCurrency:
      return ClassOf<TCurrencyField>();
    case ftBCD:
      return ClassOf<TBCDField>();
    case ftFMTBcd:
      return ClassOf<TFMTBCDField>();
    case ftDate:
      return ClassOf<TDateField>();
    case ftTime:
      return ClassOf<TTimeField>();
    case ftDateTime:
      return ClassOf<TDateTimeField>();
    case ftTimeStamp:
      return ClassOf<TSQLTimeStampField>();
    case ftBytes:
      return ClassOf<TBytesField>();
    case ftVarBytes:
      return ClassOf<TVarBytesField>();
    case ftBlob:
    case ftTypedBinary:
    case ftOraBlob:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftStream:
      return ClassOf<TBlobField>();
    case ftMemo:
    case ftFmtMemo:
    case ftOraClob:
      return ClassOf<TMemoField>();
    case ftWideMemo:
      return ClassOf<TWideMemoField>();
    case ftGraphic:
      return ClassOf<TGraphicField>();
    case ftVariant:
      return ClassOf<TVariantField>();
    case ftGuid:
      return ClassOf<TGuidField>();
    default:
      return TFieldClass();
  }
}

// --- TBlobStream -------------------------------------------------------------------------

void TBlobStream::Create(TBlobField* Field, TBlobStreamMode Mode) {
  // The field is kept as a raw pointer, and Destroy writes back through it, so the field must
  // outlive the stream. Every mode except bmRead requires an edit-mode dataset and a writable
  // field, checked before any data is copied. Every mode except bmWrite preloads the field's bytes
  // and rewinds.
  FField = Field;
  FMode = Mode;
  if (Mode != bmRead) {
    TDataSet* ds = Field->DataSet();
    if (!ds || !IsEditMode(ds->State())) DatabaseError(SNotEditing, ds);
    if (Field->ReadOnly()) DatabaseErrorFmt(SFieldReadOnly, {Field->DisplayName()}, ds);
  }
  if (Mode != bmWrite) {
    AnsiString bytes = Field->AsAnsiString();
    // Calls the TMemoryStream version directly, bypassing this class's Write, so preloading does
    // not set FModified. A stream opened for reading and writing that is never written therefore
    // leaves the field untouched.
    if (!bytes.empty()) TMemoryStream::Write(bytes.data(), static_cast<Integer>(bytes.size()));
    SetPosition(0);
  } else {
    FModified = true;  // bmWrite replaces the data even when nothing is written
  }
}

// Only a modified stream writes its whole buffer back as the field value and marks the field
// modified. Errors there are swallowed so the stream is always released.
void TBlobStream::Destroy() {
  if (FModified && FField) {
    try {
      AnsiString bytes(static_cast<const char*>(Memory()), static_cast<size_t>(Size()));
      FField->SetAsAnsiString(bytes);
      FField->SetModified(true);
    } catch (...) {
    }
  }
  inherited::Destroy();
}

// Writing is refused in bmRead mode; any accepted write marks the stream for write-back on
// destruction.
Integer TBlobStream::Write(const void* Buffer, Integer Count) {
  if (FMode == bmRead) throw EWriteError(u"Stream write error");
  FModified = true;
  return TMemoryStream::Write(Buffer, Count);
}

void TBlobStream::SetSize(Int64 NewSize) {
  if (FMode == bmRead) throw EWriteError(u"Stream write error");
  FModified = true;
  TMemoryStream::SetSize(NewSize);
}

// Cuts at the current position through SetSize, so it is also refused in bmRead mode and also
// marks the stream modified.
void TBlobStream::Truncate() { SetSize(Position()); }

// --- Parameters ----------------------------------------------------------------------------

void TParam::Create(TCollection* Collection) {
  inherited::Create(Collection);
  FParamType = ptUnknown;
  FValue = Null();
}

// The type is inferred only while it is still ftUnknown; a later value never changes it. For
// example, a first Int64 value gives ftLargeint, and a string set afterwards keeps ftLargeint.
// varTypeMask strips the array and by-reference flags before the switch. Unlisted variant types
// leave the type unknown.
void TParam::SetValue(const Variant& V) {
  FValue = V;
  if (FDataType == ftUnknown) {
    switch (VarType(V) & varTypeMask) {
      case varSmallint:
      case varShortInt:
      case varByte:
        FDataType = ftSmallint;
        break;
      case varInteger:
        FDataType = ftInteger;
        break;
      case varWord:
        FDataType = ftWord;
        break;
      case varLongWord:
      case varInt64:
      case varUInt64:
        FDataType = ftLargeint;
        break;
      case varSingle:
      case varDouble:
        FDataType = ftFloat;
        break;
      case varCurrency:
        FDataType = ftCurrency;
        break;
      case varDate:
        FDataType = ftDateTime;
        break;
      case varBoolean:
        FDataType = ftBoolean;
        break;
      case varString:
        FDataType = ftString;
        break;
      case varOleStr:
      case varUString:
        FDataType = ftWideString;
        break;
      default:
        break;
    }
  }
}

// Each typed setter below overwrites the data type, whatever it was before.
void TParam::SetAsString(const String& V) {
  FDataType = ftString;
  FValue = V;
}
void TParam::SetAsInteger(Integer V) {
  FDataType = ftInteger;
  FValue = V;
}
void TParam::SetAsFloat(Double V) {
  FDataType = ftFloat;
  FValue = V;
}
void TParam::SetAsBoolean(Boolean V) {
  FDataType = ftBoolean;
  FValue = V;
}
void TParam::SetAsDateTime(TDateTime V) {
  FDataType = ftDateTime;
  FValue = VarFromDateTime(V);
}

// A null field is ignored. Only the name, type and current value are copied; ParamType and Size
// keep their values.
void TParam::AssignField(TField* Field) {
  if (!Field) return;
  FName = Field->FieldName();
  FDataType = Field->DataType();
  FValue = Field->AsVariant();
}

// Copies all of another parameter's properties. A field source goes through AssignField, and any
// other source goes to the base class.
void TParam::Assign(TPersistent* Source) {
  if (auto* p = dynamic_cast<TParam*>(Source)) {
    FName = p->FName;
    FDataType = p->FDataType;
    FParamType = p->FParamType;
    FSize = p->FSize;
    FValue = p->FValue;
    return;
  }
  if (auto* f = dynamic_cast<TField*>(Source)) {
    AssignField(f);
    return;
  }
  inherited::Assign(Source);
}

void TParams::Create(TPersistent* AOwner) {
  inherited::Create(ClassOf<TParam>());
  // The owner is kept only as the error context for ParamByName; a non-component owner yields a
  // null context through the dynamic_cast.
  FOwner = AOwner;
}

TParam* TParams::Items(Integer Index) const { return static_cast<TParam*>(TCollection::Items(Index)); }
TParam* TParams::AddParam() { return static_cast<TParam*>(TCollection::Add()); }

// Adds the parameter without any duplicate-name check, so FindParam returns the first of several
// parameters with the same name.
TParam* TParams::CreateParam(TFieldType FldType, const String& ParamName, TParamType ParamType) {
  TParam* p = AddParam();
  p->SetName(ParamName);
  p->SetDataType(FldType);
  p->SetParamType(ParamType);
  return p;
}

// Case-insensitive linear search that returns the first match, or nullptr.
TParam* TParams::FindParam(const String& Value) const {
  for (Integer i = 0; i < Count(); ++i)
    if (AnsiCompareText(Items(i)->Name(), Value) == 0) return Items(i);
  return nullptr;
}

// Unlike FindParam, a missing name raises SParameterNotFound instead of returning nullptr.
TParam* TParams::ParamByName(const String& Value) const {
  TParam* p = FindParam(Value);
  if (!p) DatabaseErrorFmt(SParameterNotFound, {Value}, dynamic_cast<TComponent*>(FOwner));
  return p;
}
