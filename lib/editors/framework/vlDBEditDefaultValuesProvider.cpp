/*
 * Supplies an editor's default settings from a database field and data source: alignment, blob
 * kind, formats, mask, length and value limits, precision, read-only, required and valid
 * characters. Most defaults come from the field only while IsDataAvailable holds, that is, while
 * the field has a data set that is not inactive; otherwise the inherited defaults apply. An
 * ownerless free notifier watches the data source and the field, and clears the reference to
 * whichever is freed.
 */
#include "lib/editors/framework/vlDBEditDefaultValuesProvider.h"

#include "lib/data/vlDB.h"
#include "lib/foundation/vlClasses.h"
#include "platform/db/DB.h"
#include "platform/rtl/Conversions.h"

namespace {

// A float bound as the field's Precision shows it: through the general
// format and back (1.23456789 with Precision 4 is 1.235).
Double RoundToPrecision(Double AValue, Integer APrecision) {
  // Formats with the general format at the given precision, then parses the text back.
  return StrToFloat(FloatToStrF(AValue, ffGeneral, APrecision, APrecision));
}

// A BCD bound: the currency value's units of 1/10000.
Double BcdBound(Currency AValue) { return Double(AValue.Raw()) / 10000; }

}  // namespace

CL_IMPLEMENT_CLASS(TvlCustomDBEditDefaultValuesProvider)

void TvlCustomDBEditDefaultValuesProvider::Create(TPersistent* AOwner) {
  inherited::Create(AOwner);
  // The notifier has no owner and is freed in Destroy.
  FFreeNotifier = New<TvlFreeNotificator>(static_cast<TComponent*>(nullptr));
  FFreeNotifier->SetOnFreeNotification(
      TvlFreeNotificationEvent(this, &TvlCustomDBEditDefaultValuesProvider::FreeNotification));
}

void TvlCustomDBEditDefaultValuesProvider::Destroy() {
  // FreeAndNil leaves the pointer nil, which Watch tests before use.
  FreeAndNil(FFreeNotifier);
  inherited::Destroy();
}

// Moves the watch from the old component to the new one; either may be nil.
void TvlCustomDBEditDefaultValuesProvider::Watch(TComponent* AOld, TComponent* ANew) {
  if (!FFreeNotifier) return;
  if (AOld) FFreeNotifier->RemoveSender(AOld);
  if (ANew) FFreeNotifier->AddSender(ANew);
}

void TvlCustomDBEditDefaultValuesProvider::SetDataSource(TDataSource* Value) {
  // Setting the same value again changes no registration.
  if (FDataSource == Value) return;
  TDataSource* old = FDataSource;
  FDataSource = Value;
  Watch(old, Value);
}

void TvlCustomDBEditDefaultValuesProvider::SetField(TField* Value) {
  if (FField == Value) return;
  TField* old = FField;
  FField = Value;
  Watch(old, Value);
}

void TvlCustomDBEditDefaultValuesProvider::FreeNotification(TComponent* Sender) {
  // Any sender other than the data source is taken to be the field.
  if (Sender == static_cast<TComponent*>(FDataSource))
    FDataSource = nullptr;
  else
    FField = nullptr;
}

Boolean TvlCustomDBEditDefaultValuesProvider::IsDataAvailable() {
  // No field, no data set, or an inactive data set means no data.
  return FField && FField->DataSet() && FField->DataSet()->State() != dsInactive;
}

Boolean TvlCustomDBEditDefaultValuesProvider::CanSetEditMode() {
  // Editing can start when the source auto-edits or is already editing or inserting.
  return FDataSource &&
         (FDataSource->AutoEdit() || FDataSource->State() == dsEdit || FDataSource->State() == dsInsert);
}

TAlignment TvlCustomDBEditDefaultValuesProvider::DefaultAlignment() {
  return IsDataAvailable() ? FField->Alignment() : inherited::DefaultAlignment();
}

TvlBlobKind TvlCustomDBEditDefaultValuesProvider::DefaultBlobKind() {
  // Without data the result is bkNone rather than the inherited default.
  if (!IsDataAvailable()) return bkNone;
  switch (FField->DataType()) {
    case ftMemo:
    case ftFmtMemo:
    case ftOraClob:
    case ftWideMemo:
      return bkMemo;
    case ftGraphic:
      return bkGraphic;
    case ftParadoxOle:
    case ftDBaseOle:
      return bkOle;
    default:
      return bkNone;
  }
}

Boolean TvlCustomDBEditDefaultValuesProvider::DefaultCanModify() {
  // A read-only field, or one without data, cannot be modified.
  if (DefaultReadOnly() || !IsDataAvailable()) return false;
  // A lookup field holds no value of its own: it is changed through its key
  // fields, so they decide (the data set's own fields would let the lookup
  // field pass as a data field, whatever its keys).
  return FField->Lookup() ? vlLookupKeysCanModify(FField) : FField->CanModify();
}

String TvlCustomDBEditDefaultValuesProvider::DefaultDisplayFormat() {
  if (IsDataAvailable() && Is<TNumericField>(FField))
    return static_cast<TNumericField*>(FField)->DisplayFormat();
  return inherited::DefaultDisplayFormat();
}

String TvlCustomDBEditDefaultValuesProvider::DefaultEditFormat() {
  if (IsDataAvailable() && Is<TNumericField>(FField))
    return static_cast<TNumericField*>(FField)->EditFormat();
  return inherited::DefaultEditFormat();
}

String TvlCustomDBEditDefaultValuesProvider::DefaultEditMask() {
  return IsDataAvailable() ? FField->EditMask() : inherited::DefaultEditMask();
}

Boolean TvlCustomDBEditDefaultValuesProvider::DefaultIsFloatValue() {
  if (!IsDataAvailable()) return inherited::DefaultIsFloatValue();
  const TFieldType t = FField->DataType();
  // Only float, currency and BCD fields count as float values.
  return t == ftFloat || t == ftCurrency || t == ftBCD;
}

Integer TvlCustomDBEditDefaultValuesProvider::DefaultMaxLength() {
  // Only string and wide string fields give their size as the maximum length.
  if (IsDataAvailable() && (FField->DataType() == ftString || FField->DataType() == ftWideString))
    return FField->Size();
  return inherited::DefaultMaxLength();
}

Double TvlCustomDBEditDefaultValuesProvider::DefaultMaxValue() {
  // While data is available, a field that is not integer, float or BCD gives 0 instead of the
  // inherited bound.
  Double result = inherited::DefaultMaxValue();
  if (IsDataAvailable()) {
    if (Is<TIntegerField>(FField))
      result = Double(static_cast<TIntegerField*>(FField)->MaxValue());
    else if (Is<TFloatField>(FField))
      result = RoundToPrecision(static_cast<TFloatField*>(FField)->MaxValue(),
                                static_cast<TFloatField*>(FField)->Precision());
    else if (Is<TBCDField>(FField))
      result = BcdBound(static_cast<TBCDField*>(FField)->MaxValue());
    else
      result = 0;
  }
  return result;
}

Double TvlCustomDBEditDefaultValuesProvider::DefaultMinValue() {
  Double result = inherited::DefaultMinValue();
  if (IsDataAvailable()) {
    if (Is<TIntegerField>(FField))
      result = Double(static_cast<TIntegerField*>(FField)->MinValue());
    else if (Is<TFloatField>(FField))
      result = RoundToPrecision(static_cast<TFloatField*>(FField)->MinValue(),
                                static_cast<TFloatField*>(FField)->Precision());
    else if (Is<TBCDField>(FField))
      result = BcdBound(static_cast<TBCDField*>(FField)->MinValue());
    else
      result = 0;
  }
  return result;
}

Integer TvlCustomDBEditDefaultValuesProvider::DefaultPrecision() {
  // Asked of a closed data set's field too.
  if (Is<TFloatField>(FField)) return static_cast<TFloatField*>(FField)->Precision();
  if (Is<TBCDField>(FField)) return static_cast<TBCDField*>(FField)->Precision();
  if (Is<TAggregateField>(FField)) return static_cast<TAggregateField*>(FField)->Precision();
  if (Is<TFMTBCDField>(FField)) return static_cast<TFMTBCDField*>(FField)->Precision();
  // These checks run even without data; any other field type falls back.
  return inherited::DefaultPrecision();
}

Boolean TvlCustomDBEditDefaultValuesProvider::DefaultReadOnly() {
  return IsDataAvailable() ? FField->ReadOnly() : inherited::DefaultReadOnly();
}

Boolean TvlCustomDBEditDefaultValuesProvider::DefaultRequired() {
  return IsDataAvailable() ? FField->Required() : inherited::DefaultRequired();
}

Boolean TvlCustomDBEditDefaultValuesProvider::IsBlob() { return IsDataAvailable() && FField->IsBlob(); }

Boolean TvlCustomDBEditDefaultValuesProvider::IsCurrency() {
  if (IsDataAvailable()) {
    if (Is<TFloatField>(FField)) return static_cast<TFloatField*>(FField)->currency();
    if (Is<TBCDField>(FField)) return static_cast<TBCDField*>(FField)->currency();
    if (Is<TAggregateField>(FField)) return static_cast<TAggregateField*>(FField)->currency();
    if (Is<TFMTBCDField>(FField)) return static_cast<TFMTBCDField*>(FField)->currency();
  }
  return inherited::IsCurrency();
}

Boolean TvlCustomDBEditDefaultValuesProvider::IsDisplayFormatDefined(Boolean AIsCurrencyValueAccepted) {
  // Without data no display format counts as defined.
  if (!IsDataAvailable()) return false;
  // An OnGetText handler always counts as a defined display format.
  if (Assigned(FField->OnGetText())) return true;
  // Currency fields count only when the caller accepts currency values.
  if (AIsCurrencyValueAccepted) {
    if (Is<TFloatField>(FField) && static_cast<TFloatField*>(FField)->currency()) return true;
    if (Is<TBCDField>(FField) && static_cast<TBCDField*>(FField)->currency()) return true;
    if (Is<TFMTBCDField>(FField) && static_cast<TFMTBCDField*>(FField)->currency()) return true;
  }
  if (Is<TDateTimeField>(FField)) return !static_cast<TDateTimeField*>(FField)->DisplayFormat().empty();
  if (Is<TSQLTimeStampField>(FField))
    return !static_cast<TSQLTimeStampField*>(FField)->DisplayFormat().empty();
  // Aggregate fields are tested before the general numeric rule, and their currency flag counts
  // only when accepted.
  if (Is<TAggregateField>(FField)) {
    TAggregateField* f = static_cast<TAggregateField*>(FField);
    return !f->DisplayFormat().empty() || (f->currency() && AIsCurrencyValueAccepted);
  }
  if (Is<TNumericField>(FField)) return !static_cast<TNumericField*>(FField)->DisplayFormat().empty();
  return false;
}

Boolean TvlCustomDBEditDefaultValuesProvider::IsOnGetTextAssigned() {
  // True when the field shapes its text through OnGetText or a date and time format, with no
  // numeric display format to apply.
  return IsDisplayFormatDefined(false) && DefaultDisplayFormat().empty();
}

Boolean TvlCustomDBEditDefaultValuesProvider::IsOnSetTextAssigned() {
  return IsDataAvailable() && Assigned(FField->OnSetText());
}

Boolean TvlCustomDBEditDefaultValuesProvider::IsValidChar(Char AChar) {
  // Without data the inherited test decides.
  return IsDataAvailable() ? FField->IsValidChar(AChar) : inherited::IsValidChar(AChar);
}
