/*
 * Implements the text editor's properties: case, echo and password display, lookup items, display
 * and edit formats, number texts and the Min/Max range check, plus helpers that remove or insert
 * thousand separators. TvlTextEditPropertiesValues holds flags that record whether DisplayFormat,
 * EditFormat and MaxLength were set explicitly. Each getter uses its own field only when the flag
 * is set, and otherwise falls back to the default-values provider and then to a built-in format.
 * An edit value becomes a display text through IsEditValueValid, PrepareDisplayValue (FormatNumber
 * for numbers) and DisplayValueToDisplayText. Assign and multi-step setters work between
 * BeginUpdate and EndUpdate, so dependents see one change.
 */
#include "lib/editors/text/vlTextEditProperties.h"

#include "lib/editors/framework/vlEdit.h"
#include "lib/editors/framework/vlEditConsts.h"
#include "lib/editors/text/vlTextEdit.h"
#include "lib/editors/text/vlTextEditViewInfo.h"
#include "lib/foundation/vlVariants.h"
#include "platform/classes/Filer.h"
#include "platform/classes/StringLists.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FMTBcd.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/VariantTexts.h"

namespace {

// Only U+0020 is trimmed; tabs and other blanks stay part of the number.
Boolean IsSpace(Char C) { return C == u' '; }

// The text of a value as a number in general notation with P digits when it parses as BCD.
String GeneralText(const Variant& AValue, Integer APrecision) {
  // Text that does not parse as BCD is returned exactly as VarToStr gives it.
  String s = VarToStr(AValue);
  TBcd bcd;
  if (TryStrToBcd(s, bcd)) s = BcdToStrF(bcd, TFloatFormat::ffGeneral, APrecision, 0);
  return s;
}

}  // namespace

// --- Thousand separators ----------------------------------------------------------------------------

String vlRemoveThousandSeparators(const String& AText) {
  // Each occurrence of the separator is removed: with ',' as separator, "1,234,567.5" becomes
  // "1234567.5". A zero separator leaves the text unchanged.
  const Char sep = FormatSettings().ThousandSeparator;
  // A thousand separator that is also the decimal separator is the decimal one.
  if (!sep || sep == FormatSettings().DecimalSeparator) return AText;
  String r;
  r.reserve(AText.size());
  for (Char c : AText)
    if (c != sep) r.push_back(c);
  return r;
}

String vlInsertThousandSeparators(const String& AText) {
  const Char sep = FormatSettings().ThousandSeparator;
  const Char dec = FormatSettings().DecimalSeparator;
  // Leading and trailing spaces and any exponent are split off, so that only the mantissa is
  // grouped and the pieces are joined again unchanged.
  size_t b = 0, e = AText.size();
  while (b < e && IsSpace(AText[b])) ++b;
  while (e > b && IsSpace(AText[e - 1])) --e;
  const String lead = AText.substr(0, b), trail = AText.substr(e);
  String number = AText.substr(b, e - b), exponent;
  for (size_t i = 0; i < number.size(); ++i)
    if (number[i] == u'E' || number[i] == u'e') {
      exponent = number.substr(i);
      number.resize(i);
      break;
    }
  // Existing separators are removed first, so running this again on its own output gives the same
  // text.
  number = vlRemoveThousandSeparators(number);
  // No grouping with a separator that reads as the decimal one.
  if (sep && sep != dec) {
    // Grouping walks left from the decimal separator, or from the end when there is none, over the
    // run of digits. A separator goes in after every third digit, but only if another digit
    // follows to its left. Example: " -1234567.891e3 " becomes " -1,234,567.891e3 "; the fraction
    // and the '-' are untouched.
    size_t pos = dec ? number.find(dec) : String::npos;
    if (pos == String::npos) pos = number.size();
    Integer digits = 0;
    while (pos > 0 && number[pos - 1] >= u'0' && number[pos - 1] <= u'9') {
      --pos;
      if (++digits % 3 == 0 && pos > 0 && number[pos - 1] >= u'0' && number[pos - 1] <= u'9')
        number.insert(pos, 1, sep);
    }
  }
  return lead + number + exponent + trail;
}

// --- TvlTextEditPropertiesValues ---------------------------------------------------------------------

CL_IMPLEMENT_CLASS_PUBLISHED(TvlTextEditPropertiesValues, P) {
  // MaxLength here is the flag, not the length, and defaults to false. The format flags are stored
  // only through their Stored functions.
  P.Property(u"DisplayFormat", &TvlTextEditPropertiesValues::DisplayFormat,
             &TvlTextEditPropertiesValues::SetDisplayFormat)
      .Stored(&TvlTextEditPropertiesValues::IsDisplayFormatStored);
  P.Property(u"EditFormat", &TvlTextEditPropertiesValues::EditFormat, &TvlTextEditPropertiesValues::SetEditFormat)
      .Stored(&TvlTextEditPropertiesValues::IsEditFormatStored);
  P.Property(u"MaxLength", &TvlTextEditPropertiesValues::MaxLength, &TvlTextEditPropertiesValues::SetMaxLength)
      .Default(false);
  P.Property(u"MaxValue", &TvlTextEditPropertiesValues::MaxValue, &TvlTextEditPropertiesValues::SetMaxValue)
      .Stored(&TvlTextEditPropertiesValues::IsMaxValueStored);
  P.Property(u"MinValue", &TvlTextEditPropertiesValues::MinValue, &TvlTextEditPropertiesValues::SetMinValue)
      .Stored(&TvlTextEditPropertiesValues::IsMinValueStored);
}

// Null when the owner is not a TvlCustomTextEditProperties.
TvlCustomTextEditProperties* TvlTextEditPropertiesValues::TextOwner() const {
  return dynamic_cast<TvlCustomTextEditProperties*>(Properties());
}

void TvlTextEditPropertiesValues::Assign(TPersistent* Source) {
  TvlTextEditPropertiesValues* src = dynamic_cast<TvlTextEditPropertiesValues*>(Source);
  BeginUpdate();
  Finally done([&] { EndUpdate(); });
  inherited::Assign(Source);
  // Only the three flags are copied here, and only from a source of this class.
  if (!src) return;
  SetDisplayFormat(src->FDisplayFormat);
  SetEditFormat(src->FEditFormat);
  SetMaxLength(src->FMaxLength);
}

void TvlTextEditPropertiesValues::RestoreDefaults() {
  BeginUpdate();
  Finally done([&] { EndUpdate(); });
  inherited::RestoreDefaults();
  // Restoring defaults clears every flag, so each getter falls back to the provider or built-in
  // value.
  SetDisplayFormat(false);
  SetEditFormat(false);
  SetMaxLength(false);
}

void TvlTextEditPropertiesValues::SetDisplayFormat(Boolean Value) {
  if (FDisplayFormat == Value) return;
  FDisplayFormat = Value;
  // Format flags report through the owner's Changed; the MaxLength flag uses MaxLengthChanged
  // instead.
  if (Properties()) Properties()->Changed();
}

void TvlTextEditPropertiesValues::SetEditFormat(Boolean Value) {
  if (FEditFormat == Value) return;
  FEditFormat = Value;
  if (Properties()) Properties()->Changed();
}

void TvlTextEditPropertiesValues::SetMaxLength(Boolean Value) {
  if (FMaxLength == Value) return;
  FMaxLength = Value;
  if (TvlCustomTextEditProperties* owner = TextOwner()) owner->MaxLengthChanged();
}

// An explicitly empty format is kept by its flag, when the owner publishes the format.
Boolean TvlTextEditPropertiesValues::IsDisplayFormatStored() {
  // The flag is streamed on its own only when it marks an explicitly empty format and the owner
  // publishes a property of that name. A non-empty format turns the flag on again through
  // SetDisplayFormat or SetEditFormat when it is read back.
  TvlCustomTextEditProperties* owner = TextOwner();
  return FDisplayFormat && owner && owner->OwnDisplayFormat().empty() && GetPropInfo(owner, u"DisplayFormat");
}

Boolean TvlTextEditPropertiesValues::IsEditFormatStored() {
  TvlCustomTextEditProperties* owner = TextOwner();
  return FEditFormat && owner && owner->OwnEditFormat().empty() && GetPropInfo(owner, u"EditFormat");
}

// --- TvlCustomTextEditProperties: life ---------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomTextEditProperties)

void TvlCustomTextEditProperties::Create(TPersistent* AOwner) {
  inherited::Create(AOwner);
  FCharCase = ecNormal;
  FEchoMode = eemNormal;
  FFixedListSelection = true;
  FHideSelection = true;
  FImeMode = imDontCare;
  FIncrementalSearch = true;
  // The lookup items accept duplicates, and changes to them reach LookupItemsChanged.
  FLookupItems = New<TStringList>();
  FLookupItems->SetDuplicates(dupAccept);
  FLookupItems->SetOnChange(TNotifyEvent(this, &TvlCustomTextEditProperties::LookupItemsChanged));
  // FListening records the registration with the format controller, so Destroy removes it only
  // once, and only when a controller still exists.
  vlFormatController()->AddListener(this);
  FListening = true;
}

void TvlCustomTextEditProperties::Destroy() {
  if (FListening)
    if (TvlFormatController* c = vlExistingFormatController()) c->RemoveListener(this);
  FListening = false;
  // The change handler is detached before the list is freed, so no change notification reaches
  // these properties during teardown.
  if (FLookupItems) FLookupItems->SetOnChange(TNotifyEvent());
  FreeAndNil(FLookupItems);
  inherited::Destroy();
}

void TvlCustomTextEditProperties::ReadIsDisplayFormatAssigned(TReader* Reader) {
  AssignedValues()->SetDisplayFormat(Reader->ReadBoolean());
}

void TvlCustomTextEditProperties::DefineProperties(TFiler* Filer) {
  inherited::DefineProperties(Filer);
  // The property is only read, which turns on the DisplayFormat flag; an empty writer means it is
  // never written.
  Filer->DefineProperty(u"IsDisplayFormatAssigned",
                        TReaderProc(this, &TvlCustomTextEditProperties::ReadIsDisplayFormatAssigned), TWriterProc(),
                        false);
}

void TvlCustomTextEditProperties::Assign(TPersistent* Source) {
  TvlCustomTextEditProperties* src = dynamic_cast<TvlCustomTextEditProperties*>(Source);
  // A source of another class goes only to the base Assign.
  if (!src) {
    inherited::Assign(Source);
    return;
  }
  BeginUpdate();
  Finally done([&] { EndUpdate(true); });
  inherited::Assign(Source);
  SetCharCase(src->CharCase());
  SetEchoMode(src->EchoMode());
  SetFixedListSelection(src->FixedListSelection());
  SetHideCursor(src->HideCursor());
  SetHideSelection(src->HideSelection());
  // These two fields are copied directly, without a setter, so they raise no change of their own;
  // EndUpdate(true) reports one change for the whole copy.
  FImmediateUpdateText = src->FImmediateUpdateText;
  SetIncrementalSearch(src->IncrementalSearch());
  SetMRUMode(src->MRUMode());
  FValidChars = src->FValidChars;
  // Sorting is switched off while the items are copied, so they arrive in the source's order; the
  // source's sorted state is applied afterwards.
  SetLookupItemsSorted(false);
  FLookupItems->Assign(src->LookupItems());
  SetLookupItemsSorted(src->LookupItemsSorted());
  // Each flag is cleared first and set again only through the setter when the source had it. So a
  // source that did not set a format leaves this object falling back to defaults, not to a copied
  // field.
  AssignedValues()->SetDisplayFormat(false);
  if (src->AssignedValues()->DisplayFormat()) SetDisplayFormat(src->FDisplayFormat);
  AssignedValues()->SetEditFormat(false);
  if (src->AssignedValues()->EditFormat()) SetEditFormat(src->FEditFormat);
  AssignedValues()->SetMaxLength(false);
  if (src->AssignedValues()->MaxLength()) SetMaxLength(src->FMaxLength);
  SetOEMConvert(src->OEMConvert());
  SetImeMode(src->ImeMode());
  SetImeName(src->ImeName());
  SetPasswordChar(src->PasswordChar());
  SetUseDisplayFormatWhenEditing(src->UseDisplayFormatWhenEditing());
  FOnNewLookupDisplayText = src->FOnNewLookupDisplayText;
}

void TvlCustomTextEditProperties::HandleAlignmentChange(TObject* Sender) {
  BeginUpdate();
  // The alignment change runs inside an update, so it ends in one EndUpdate(true).
  Finally done([&] { EndUpdate(true); });
  inherited::HandleAlignmentChange(Sender);
}

void TvlCustomTextEditProperties::LocaleFormatsChanged() {
  // FFormatChanging is true only while Changed runs after a locale change, and is reset even on an
  // exception.
  FFormatChanging = true;
  Finally done([&] { FFormatChanging = false; });
  Changed();
}

// --- Classes --------------------------------------------------------------------------------------------

TvlCustomEditViewDataClass TvlCustomTextEditProperties::EditViewDataClass() const {
  return ClassOf<TvlCustomTextEditViewData>();
}
TvlCustomEditClass TvlCustomTextEditProperties::GetContainerClass() const { return ClassOf<TvlTextEdit>(); }
TvlCustomEditViewInfoClass TvlCustomTextEditProperties::GetViewInfoClass() const {
  return ClassOf<TvlCustomTextEditViewInfo>();
}
TvlCustomTextEditLookupDataClass TvlCustomTextEditProperties::LookupDataClass() const {
  return ClassOf<TvlCustomTextEditLookupData>();
}

String TvlCustomTextEditProperties::StandardErrorTextOf(Integer AErrorKind) {
  // Kind 1 is the out-of-range text used by CheckValueRange; every other kind gets the standard
  // error text.
  if (AErrorKind == 1) return vlGetResourceStringText(vlSEditValueOutOfBounds);
  return StandardErrorText();
}

TvlEditSupportedOperations TvlCustomTextEditProperties::GetSupportedOperations() {
  TvlEditSupportedOperations r = inherited::GetSupportedOperations();
  for (TvlEditSupportedOperation o : {esoAutoHeight, esoEditing, esoFiltering, esoHorzAlignment, esoIncSearch, esoSorting})
    r.Include(o);
  return r;
}

// --- Accessors ------------------------------------------------------------------------------------------

String TvlCustomTextEditProperties::DisplayFormat() {
  // An explicitly assigned format wins even when it is empty. Next comes a non-empty provider
  // format, then the built-in one.
  if (AssignedValues()->DisplayFormat()) return FDisplayFormat;
  if (IDefaultValuesProvider()) {
    String s = IDefaultValuesProvider()->DefaultDisplayFormat();
    if (!s.empty()) return s;
  }
  return GetBuiltInDisplayFormat();
}

void TvlCustomTextEditProperties::SetDisplayFormat(const String& Value) {
  // The comparison counts only when the format is already assigned. So setting the very value that
  // now comes from defaults, such as the provider's "0.00", still stores it and sets the flag.
  if (AssignedValues()->DisplayFormat() && FDisplayFormat == Value) return;
  FDisplayFormat = Value;
  {
    BeginUpdate();
    Finally done([&] { EndUpdate(true); });
    AssignedValues()->SetDisplayFormat(true);
    Changed();
  }
}

String TvlCustomTextEditProperties::EditFormat() {
  Boolean isCurrency = false, byOnGetText = false;
  // Only the format is returned. The currency and OnGetText results are dropped, and with no
  // editor given, an assigned OnGetText yields empty text.
  return ResolveEditFormat(isCurrency, byOnGetText, nullptr);
}

void TvlCustomTextEditProperties::SetEditFormat(const String& Value) {
  if (AssignedValues()->EditFormat() && FEditFormat == Value) return;
  FEditFormat = Value;
  BeginUpdate();
  Finally done([&] { EndUpdate(true); });
  AssignedValues()->SetEditFormat(true);
  Changed();
}

Integer TvlCustomTextEditProperties::MaxLength() {
  return AssignedValues()->MaxLength() ? FMaxLength : GetFallbackMaxLength();
}

void TvlCustomTextEditProperties::SetMaxLength(Integer Value) {
  // Negative lengths are clamped to 0.
  if (Value < 0) Value = 0;
  if (AssignedValues()->MaxLength() && FMaxLength == Value) return;
  FMaxLength = Value;
  if (AssignedValues()->MaxLength())
    MaxLengthChanged();
  else
    AssignedValues()->SetMaxLength(true);  // calls MaxLengthChanged
}

Integer TvlCustomTextEditProperties::GetFallbackMaxLength() {
  // With no provider the length is 0.
  return IDefaultValuesProvider() ? IDefaultValuesProvider()->DefaultMaxLength() : 0;
}

TvlTextEditViewStyle TvlCustomTextEditProperties::ViewStyle() {
  // Button styles take precedence; otherwise HideCursor chooses between vsHideCursor and vsNormal.
  switch (ButtonsViewStyle()) {
    case bvsButtonsOnly: return vsButtonsOnly;
    case bvsButtonsAutoWidth: return vsButtonsAutoWidth;
    default: return FHideCursor ? vsHideCursor : vsNormal;
  }
}

void TvlCustomTextEditProperties::SetViewStyle(TvlTextEditViewStyle Value) {
  if (Value == ViewStyle()) return;
  BeginUpdate();
  Finally done([&] { EndUpdate(true); });
  switch (Value) {
    case vsButtonsOnly: SetButtonsViewStyle(bvsButtonsOnly); break;
    case vsButtonsAutoWidth: SetButtonsViewStyle(bvsButtonsAutoWidth); break;
    default: SetButtonsViewStyle(bvsNormal);
  }
  // Every style but vsNormal sets HideCursor, button styles included.
  SetHideCursor(Value != vsNormal);
}

// Sorting is stored only on the list; changes are reported through the list's OnChange, not
// through Changed.
Boolean TvlCustomTextEditProperties::LookupItemsSorted() const { return FLookupItems->Sorted(); }
void TvlCustomTextEditProperties::SetLookupItemsSorted(Boolean Value) { FLookupItems->SetSorted(Value); }
void TvlCustomTextEditProperties::SetLookupItems(TStrings* Value) { FLookupItems->Assign(Value); }

void TvlCustomTextEditProperties::SetFixedListSelection(Boolean Value) {
  if (FFixedListSelection == Value) return;
  FFixedListSelection = Value;
  // The setting matters only for a fixed list, so only there does a change notify.
  if (GetTextEditingStyle() == esFixedList) Changed();
}

void TvlCustomTextEditProperties::SetImeName(const TImeName& Value) {
  if (FImeName == Value) return;
  FImeName = Value;
  Changed();
}

// The equality test keeps a repeated value from raising Changed.
#define VL_TEXT_SETTER(Name, Type, Field) \
  void TvlCustomTextEditProperties::Set##Name(Type Value) { \
    if (Field == Value) return;                             \
    Field = Value;                                          \
    Changed();                                              \
  }
VL_TEXT_SETTER(CharCase, TEditCharCase, FCharCase)
VL_TEXT_SETTER(EchoMode, TvlEditEchoMode, FEchoMode)
VL_TEXT_SETTER(HideCursor, Boolean, FHideCursor)
VL_TEXT_SETTER(HideSelection, Boolean, FHideSelection)
VL_TEXT_SETTER(ImeMode, TImeMode, FImeMode)
VL_TEXT_SETTER(IncrementalSearch, Boolean, FIncrementalSearch)
VL_TEXT_SETTER(MRUMode, Boolean, FMRUMode)
VL_TEXT_SETTER(OEMConvert, Boolean, FOEMConvert)
VL_TEXT_SETTER(PasswordChar, Char, FPasswordChar)
VL_TEXT_SETTER(UseDisplayFormatWhenEditing, Boolean, FUseDisplayFormatWhenEditing)
#undef VL_TEXT_SETTER

// --- Values and texts -----------------------------------------------------------------------------------

Boolean TvlCustomTextEditProperties::FindLookupItem(const String& AText) {
  // Whole, case-insensitive match; an upper-cased copy of each item is built per comparison.
  const String key = AnsiUpperCase(AText);
  for (Integer i = 0; i < FLookupItems->Count(); ++i)
    if (AnsiUpperCase(FLookupItems->Strings(i)) == key) return true;
  return false;
}

String TvlCustomTextEditProperties::DisplayValueToDisplayText(const String& AText) {
  // In password mode, one mask character stands for each UTF-16 unit, '*' when PasswordChar is 0,
  // so a surrogate pair shows as two masks.
  if (FEchoMode == eemPassword) return String(AText.size(), FPasswordChar ? FPasswordChar : u'*');
  if (FCharCase == ecUpperCase) return AnsiUpperCase(AText);
  if (FCharCase == ecLowerCase) return AnsiLowerCase(AText);
  return AText;
}

Boolean TvlCustomTextEditProperties::IsDisplayValueValid(Variant& DisplayValue, Boolean) {
  String text = VarToStr(DisplayValue);
  Boolean valid = true;
  const TvlEditEditingStyle style = GetTextEditingStyle();
  // Only list styles that use lookup data check the text, and empty text is always valid there.
  if (!text.empty() && (style == esEditList || style == esFixedList) && UsesLookupData())
    valid = FindLookupItem(text);
  if (valid) {
    // Valid text takes the character case. Invalid text is left exactly as it was.
    if (FCharCase == ecUpperCase)
      text = AnsiUpperCase(text);
    else if (FCharCase == ecLowerCase)
      text = AnsiLowerCase(text);
    else if (DisplayValue.VType() == varUString)
      return valid;  // already this very text: not made again (every grid cell passes here)
    DisplayValue = Variant(text);
  }
  return valid;
}

Boolean TvlCustomTextEditProperties::IsEditValueValid(Variant& EditValue, Boolean AEditFocused) {
  // Null and non-string edit values are always valid here.
  if (VarIsNull(EditValue) || !VarIsStr(EditValue)) return true;
  return IsDisplayValueValid(EditValue, AEditFocused);
}

String TvlCustomTextEditProperties::ResolveEditFormat(Boolean& AIsCurrency, Boolean& ATakenByOnGetText,
                                                      TvlCustomEdit* AEdit) {
  // The order of precedence is: own EditFormat, then the OnGetText hand-off for non-in-place use
  // (a null AEdit counts as such), then the provider's edit format, and last the display-format
  // chain.
  AIsCurrency = ATakenByOnGetText = false;
  if (AssignedValues()->EditFormat()) return FEditFormat;
  IvlEditDefaultValuesProvider* provider = IDefaultValuesProvider();
  if ((!AEdit || !AEdit->IsInplace()) && provider && provider->IsOnGetTextAssigned()) {
    ATakenByOnGetText = true;
    return String();
  }
  if (provider) {
    String s = provider->DefaultEditFormat();
    if (!s.empty()) return s;
  }
  String format;
  if (AssignedValues()->DisplayFormat())
    format = FDisplayFormat;
  else if (provider && !provider->DefaultDisplayFormat().empty())
    format = provider->DefaultDisplayFormat();
  else if (!GetBuiltInDisplayFormat().empty())
    format = GetBuiltInDisplayFormat();
  else if (provider)
    AIsCurrency = !(FormatOptionFlags() & vlEditFormatsIgnoringCurrency) && provider->IsCurrency();
  // Only a format taken from the display-format chain is dropped unless
  // UseDisplayFormatWhenEditing is set. For example, a provider display format "#,##0.00" gives ""
  // while editing.
  if (!FUseDisplayFormatWhenEditing) format.clear();
  return format;
}

String TvlCustomTextEditProperties::FormatNumber(const Variant& AValue, Boolean AEditFocused) {
  // When not focused, only DisplayFormat applies; with no format, the plain variant text is shown.
  if (!AEditFocused) {
    const String format = DisplayFormat();
    if (!format.empty()) return FormatFloat(format, AValue.AsDouble());
    return VarToStr(AValue);
  }
  Boolean isCurrency = false, byOnGetText = false;
  const String format = ResolveEditFormat(isCurrency, byOnGetText, nullptr);
  // Without a provider, 15 significant digits are used.
  const Integer precision = IDefaultValuesProvider() ? IDefaultValuesProvider()->DefaultPrecision() : 15;
  if (isCurrency) {
    TBcd bcd;
    String s = VarToStr(AValue);
    // Currency prints as fixed with the locale's CurrencyDecimals; text that is not BCD stays as
    // VarToStr gives it.
    if (TryStrToBcd(s, bcd)) s = BcdToStrF(bcd, TFloatFormat::ffFixed, precision, FormatSettings().CurrencyDecimals);
    return s;
  }
  if (!format.empty()) return FormatFloat(format, AValue.AsDouble());
  String s = GeneralText(AValue, precision);
  // The general text is grouped only when GroupsDigitsWhileEditing agrees.
  if (GroupsDigitsWhileEditing(false)) s = vlInsertThousandSeparators(s);
  return s;
}

void TvlCustomTextEditProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue,
                                                      Boolean AEditFocused) {
  if (EditsNumbers()) {
    // For numeric editors a soft null shows as empty, numbers and strings go through FormatNumber,
    // and any other type raises EConvertError.
    if (vlIsSoftNullVariant(AEditValue))
      DisplayValue = Variant(String());
    else if (vlVarIsNumber(AEditValue) || VarIsStr(AEditValue))
      DisplayValue = Variant(FormatNumber(AEditValue, AEditFocused));
    else
      throw EConvertError(vlGetResourceStringText(vlSEditNumericValueConvertError));
    return;
  }
  // A multi-dimensional array shows as empty; every other value uses VarToStr.
  if (VarIsArray(AEditValue) && VarArrayDimCount(AEditValue) != 1)
    DisplayValue = Variant(String());
  else
    DisplayValue = Variant(VarToStr(AEditValue));
}

Variant TvlCustomTextEditProperties::MakeDisplayValue(const Variant& AEditValue, Boolean AEditFocused) {
  Variant value = AEditValue, display;
  // The value is checked, and possibly re-cased, on a copy before formatting.
  if (IsEditValueValid(value, AEditFocused)) {
    PrepareDisplayValue(value, display, AEditFocused);
    return display;
  }
  // An invalid value is not formatted: a date/time shows through DateTimeToStr, and anything else
  // as its plain text.
  if (vlVarIsDateTime(AEditValue)) return Variant(DateTimeToStr(VarToDateTime(AEditValue)));
  return Variant(VarToStr(AEditValue));
}

// A string's lookup check (IsDisplayValueValid) changes nothing in normal
// case: valid or not, MakeDisplayValue answers the string; a string is never
// an array, so PrepareDisplayValue answers it too.
Boolean TvlCustomTextEditProperties::ShowsPlainStrings() {
  return FCharCase == ecNormal && FEchoMode == eemNormal && !EditsNumbers();
}

Boolean TvlCustomTextEditProperties::ShowsStringsAsIs() {
  // The exact class is compared, so every subclass takes the full path in GetDisplayText.
  return ClassType() == ClassOf<TvlTextEditProperties>().Class() && ShowsPlainStrings();
}

String TvlCustomTextEditProperties::GetDisplayText(const Variant& AEditValue, Boolean, Boolean AIsInplace) {
  // Editors with value formatting skip MakeDisplayValue and only apply case and echo mode.
  if (IsValueEditorWithValueFormatting()) return DisplayValueToDisplayText(VarToStr(AEditValue));
  if (const String* S = AEditValue.VType() == varUString ? VarStrRef(AEditValue) : nullptr)
    if (ShowsStringsAsIs()) return *S;
  // Display texts are formatted as focused only when not in place and when the display does not
  // depend on focus; in place, DisplayFormat is used.
  return DisplayValueToDisplayText(VarToStr(MakeDisplayValue(AEditValue, !AIsInplace && !DisplayDependsOnFocus())));
}

Boolean TvlCustomTextEditProperties::CompareDisplayValues(const Variant& AEditValue1, const Variant& AEditValue2) {
  // Both values are compared as in-place display texts. With a password mask, "abc" and "xyz" both
  // show "***" and so compare equal.
  return GetDisplayText(AEditValue1, true, true) == GetDisplayText(AEditValue2, true, true);
}

// --- Range ------------------------------------------------------------------------------------------------

Boolean TvlCustomTextEditProperties::HasBound(Integer ASide) {
  const Boolean min = AssignedValues()->MinValue(), max = AssignedValues()->MaxValue();
  // When exactly one bound is assigned, only that side is checked; otherwise both sides count only
  // when MaxValue > MinValue. For example, neither assigned with 0 and 0 means no range at all,
  // while an assigned MinValue of 0 alone checks the lower side.
  if (min != max) return ASide == 0 ? min : max;
  return MaxValue() > MinValue();
}

void TvlCustomTextEditProperties::CheckValueRange(Variant& ADisplayValue, String& AErrorText, TvlCustomEdit* AEdit,
                                                  Boolean& AError) {
  Variant value;
  // The display value becomes an edit value through the editor when there is one. Values that are
  // neither numbers nor dates are not checked.
  if (AEdit)
    static_cast<TvlCustomTextEdit*>(AEdit)->PrepareEditValueOf(ADisplayValue, value);
  else
    value = ADisplayValue;
  if (!vlVarIsNumber(value) && !vlVarIsDateTime(value)) return;
  const double v = value.AsDouble();
  if ((HasBound(0) && v < MinValue()) || (HasBound(1) && v > MaxValue())) {
    // A violation sets the error and its text; a value in range leaves both as they were.
    AError = true;
    AErrorText = StandardErrorTextOf(1);
  }
}

void TvlCustomTextEditProperties::ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, Boolean& AError,
                                                       TvlCustomEdit* AEdit) {
  if (EditsNumbers()) {
    // Both bounds set the wrong way round would switch the check off unnoticed.
    if (AssignedValues()->MinValue() && AssignedValues()->MaxValue() && MinValue() > MaxValue())
      throw EvlEditError(u"The minimum value " + FloatToStr(MinValue()) + u" is greater than the maximum value " +
                         FloatToStr(MaxValue()));
    // The range check runs before the base validation, which sees the error already set.
    if (HasRangeCheck()) CheckValueRange(ADisplayValue, AErrorText, AEdit, AError);
  }
  inherited::ValidateDisplayValue(ADisplayValue, AErrorText, AError, AEdit);
}

// --- The published form --------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS_PUBLISHED(TvlTextEditProperties, P) {
  using T = TvlTextEditProperties;
  // Properties whose default depends on other state are stored through their Stored functions; the
  // rest are stored against fixed defaults.
  P.Property(u"Alignment", &T::Alignment, &T::SetAlignment).Stored(&T::IsAlignmentStored);
  P.Property(u"AssignedValues", &T::AssignedValues, &T::SetAssignedValues);
  P.Property(u"AutoSelect", &T::AutoSelect, &T::SetAutoSelect).Default(true);
  P.Property(u"BeepOnError", &T::BeepOnError, &T::SetBeepOnError).Default(false);
  P.Property(u"CharCase", &T::CharCase, &T::SetCharCase).Default(ecNormal);
  P.Property(u"ClearKey", &T::ClearKey, &T::SetClearKey).Default(Word(0));
  P.Property(u"EchoMode", &T::EchoMode, &T::SetEchoMode).Default(eemNormal);
  P.Property(u"HideSelection", &T::HideSelection, &T::SetHideSelection).Default(true);
  P.Property(u"ImeMode", &T::ImeMode, &T::SetImeMode).Default(imDontCare);
  P.Property(u"ImeName", &T::ImeName, &T::SetImeName);
  P.Property(u"IncrementalSearch", &T::IncrementalSearch, &T::SetIncrementalSearch).Default(true);
  P.Property(u"LookupItems", &T::LookupItems, &T::SetLookupItems);
  P.Property(u"LookupItemsSorted", &T::LookupItemsSorted, &T::SetLookupItemsSorted).Default(false);
  P.Property(u"MaxLength", &T::MaxLength, &T::SetMaxLength).Stored(&T::IsMaxLengthStored);
  P.Property(u"MaxValue", &T::MaxValue, &T::SetMaxValue).Stored(&T::IsMaxValueStored);
  P.Property(u"MinValue", &T::MinValue, &T::SetMinValue).Stored(&T::IsMinValueStored);
  P.Property(u"OEMConvert", &T::OEMConvert, &T::SetOEMConvert).Default(false);
  P.Property(u"PasswordChar", &T::PasswordChar, &T::SetPasswordChar).Default(Char(0));
  P.Property(u"ReadOnly", &T::ReadOnly, &T::SetReadOnly).Stored(&T::IsReadOnlyStored);
  P.Property(u"UseLeftAlignmentOnEditing", &T::UseLeftAlignmentOnEditing, &T::SetUseLeftAlignmentOnEditing)
      .Stored(&T::IsUseLeftAlignmentOnEditingStored);
  P.Property(u"ValidateOnEnter", &T::ValidateOnEnter, &T::SetValidateOnEnter).Default(false);
  P.Property(u"OnChange", &T::OnChange, &T::SetOnChange);
  P.Property(u"OnEditValueChanged", &T::OnEditValueChanged, &T::SetOnEditValueChanged);
  P.Property(u"OnNewLookupDisplayText", &T::OnNewLookupDisplayText, &T::SetOnNewLookupDisplayText);
  P.Property(u"OnValidate", &T::OnValidate, &T::SetOnValidate);
}
