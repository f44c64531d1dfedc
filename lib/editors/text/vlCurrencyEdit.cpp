/*
 * Implements a numeric currency editor on top of the text editor. A properties object holds
 * DecimalPlaces, nullability, the null text and thousand grouping, and a separate flag object
 * records whether DecimalPlaces was set explicitly. The editor filters each typed key by building
 * the text the key would produce and running it through the properties' decimal check. Every
 * validation and conversion path parses text with the static ReadNumber and ReadCurrency. Edit
 * values become display text, and display text is parsed back into a Currency variant, with empty
 * or null text mapped to Null or 0 depending on Nullable; a filter helper and reference-counted
 * unit steps register the classes.
 */
#include "lib/editors/text/vlCurrencyEdit.h"

#include <algorithm>
#include <cmath>

#include "lib/editors/framework/vlEditConsts.h"
#include "lib/foundation/vlClasses.h"
#include "lib/foundation/vlVariants.h"
#include "lib/lookandfeel/vlWindowUtils.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/ModuleInit.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Variants.h"
#include "platform/win/Windows.h"

using namespace win;

namespace {

// Accepted range for ReadNumber: a parsed non-zero value whose magnitude lies outside
// kMinMagnitude..kMaxMagnitude is rejected, not clamped.
constexpr Double kMaxMagnitude = 1.7E308;
constexpr Double kMinMagnitude = 5E-324;

// A non-zero digit in the mantissa: a text that reads as 0 while holding one
// underflowed (as "1e-400" does), which the extended conversion would not.
Boolean HasNonZeroMantissa(const String& AText) {
  // Scans only up to the first exponent letter, so "0e5" gives false and "0.001e-400" gives true.
  for (const Char c : AText) {
    if (c == u'E' || c == u'e') break;
    if (c >= u'1' && c <= u'9') return true;
  }
  return false;
}

}  // namespace

// --- Assigned values ------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS_PUBLISHED(TvlCurrencyEditPropertiesValues, P) {
  using T = TvlCurrencyEditPropertiesValues;
  // Not streamed itself; the owning properties class decides whether DecimalPlaces is streamed
  // through IsDecimalPlacesStored.
  P.Property(u"DecimalPlaces", &T::DecimalPlaces, &T::SetDecimalPlaces).Stored(false);
}

void TvlCurrencyEditPropertiesValues::Assign(TPersistent* Source) {
  // The update bracket wraps both the base copy and the flag copy, and Finally runs EndUpdate even
  // if the base Assign throws.
  BeginUpdate();
  Finally done([&] { EndUpdate(); });
  inherited::Assign(Source);
  // Only a flag object of this same class carries a DecimalPlaces flag; any other source leaves
  // that flag untouched here.
  if (auto* s = dynamic_cast<TvlCurrencyEditPropertiesValues*>(Source)) SetDecimalPlaces(s->FDecimalPlaces);
}

void TvlCurrencyEditPropertiesValues::RestoreDefaults() {
  BeginUpdate();
  Finally done([&] { EndUpdate(); });
  inherited::RestoreDefaults();
  // Defaults mark DecimalPlaces as not set, so the owner's value stops being streamed.
  SetDecimalPlaces(false);
}

void TvlCurrencyEditPropertiesValues::SetDecimalPlaces(Boolean Value) {
  // An unchanged flag returns early so Changed is raised only on a real change; Properties() may
  // be null, and then no one is notified.
  if (FDecimalPlaces == Value) return;
  FDecimalPlaces = Value;
  if (Properties()) Properties()->Changed();
}

// --- Properties -----------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomCurrencyEditProperties)

void TvlCustomCurrencyEditProperties::Create(TPersistent* AOwner) {
  inherited::Create(AOwner);
  // Assigned directly rather than through SetDecimalPlaces, so the locale-derived value does not
  // raise the assigned flag and is not streamed.
  FDecimalPlaces = FormatSettings().CurrencyDecimals;
  FNullable = true;
  SetValidateOnEnter(true);
}

TvlCustomEditClass TvlCustomCurrencyEditProperties::GetContainerClass() const {
  return ClassOf<TvlCurrencyEdit>();
}

void TvlCustomCurrencyEditProperties::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TvlCustomCurrencyEditProperties*>(Source);
  // A source of another properties class gets only the base copy; the currency-specific fields
  // keep their current values.
  if (!s) {
    inherited::Assign(Source);
    return;
  }
  BeginUpdate();
  Finally end([&] { EndUpdate(); });
  inherited::Assign(Source);
  // The flag is cleared first and raised again only if the source had DecimalPlaces set, so an
  // unset source leaves this object unset while it keeps its own FDecimalPlaces number.
  AssignedValues()->SetDecimalPlaces(false);
  if (s->AssignedValues()->DecimalPlaces()) SetDecimalPlaces(s->FDecimalPlaces);
  SetNullable(s->FNullable);
  SetNullString(s->FNullString);
  SetUseThousandSeparator(s->FUseThousandSeparator);
}

void TvlCustomCurrencyEditProperties::SetDecimalPlaces(Integer Value) {
  // Computed before the assignment: setting the same value still counts as a change while the flag
  // is not yet raised, so the first explicit set is passed to EndUpdate as a change.
  const Boolean changed = FDecimalPlaces != Value || !AssignedValues()->DecimalPlaces();
  FDecimalPlaces = Value;
  BeginUpdate();
  Finally done([&] { EndUpdate(changed); });
  // Raising the flag happens inside the bracket opened above, after FDecimalPlaces already holds
  // the new value.
  AssignedValues()->SetDecimalPlaces(true);
}

void TvlCustomCurrencyEditProperties::SetNullable(Boolean Value) {
  if (FNullable == Value) return;
  FNullable = Value;
  Changed();
}

void TvlCustomCurrencyEditProperties::SetNullString(const String& Value) {
  if (FNullString == Value) return;
  FNullString = Value;
  Changed();
}

void TvlCustomCurrencyEditProperties::SetUseThousandSeparator(Boolean Value) {
  if (FUseThousandSeparator == Value) return;
  FUseThousandSeparator = Value;
  Changed();
}

String TvlCustomCurrencyEditProperties::GetBuiltInDisplayFormat() { return vlFormatController()->CurrencyFormat(); }

Integer TvlCustomCurrencyEditProperties::GetEditValueSource(Boolean AEditFocused) {
  IvlEditDefaultValuesProvider* provider = IDefaultValuesProvider();
  if (!AEditFocused && provider && provider->IsOnGetTextAssigned()) return 1;  // the field's text
  return 0;                                                                    // the value
}

Boolean TvlCustomCurrencyEditProperties::ReadNumber(const String& AText, Double& AValue) {
  // Thousand separators are stripped before parsing, so text grouped while typing with
  // UseThousandSeparator still reads as a plain number.
  const String text = vlRemoveThousandSeparators(AText);
  // An empty text counts as 0 and succeeds; PrepareEditValue tests for empty text first, so there
  // it becomes Null or 0 according to Nullable.
  if (text.empty()) {
    AValue = 0;
    return true;
  }
  double v = 0;
  if (!TextToFloat(text, v)) return false;
  const Double magnitude = std::fabs(v);
  // A non-zero result outside the accepted range fails even though the text parsed.
  if (magnitude != 0 && (magnitude < kMinMagnitude || magnitude > kMaxMagnitude)) return false;
  // A zero result passes only when the mantissa holds no non-zero digit, so "0.00" passes but
  // "1e-400", which collapses to 0, fails.
  if (magnitude == 0 && HasNonZeroMantissa(text)) return false;
  AValue = v;
  return true;
}

Boolean TvlCustomCurrencyEditProperties::ReadCurrency(const String& AText, Currency& AValue) {
  Double v = 0;
  // The Double parse runs first so that the range and underflow rules of ReadNumber also apply to
  // currency text.
  if (!ReadNumber(AText, v)) return false;
  const String text = vlRemoveThousandSeparators(AText);
  Currency c;
  // The second parse converts into the scaled Currency; it can still fail for readable text too
  // large for a scaled 64-bit integer, such as "1e20".
  if (!text.empty() && !TextToFloat(text, c)) return false;
  // Empty text, accepted by ReadNumber, yields a default-constructed Currency instead of the
  // unparsed c.
  AValue = text.empty() ? Currency() : c;
  return true;
}

Boolean TvlCustomCurrencyEditProperties::PassesDecimalCheck(const String& AText) {
  // Counts the characters after the first decimal separator, up to an exponent letter or the end.
  // With DecimalPlaces 2 and separator ".", "12.345" gives 6-2-1 = 3 > 2 and fails; "1.25E3" stops
  // at the E at index 4, giving 2, and passes.
  const size_t sep = AText.find(FormatSettings().DecimalSeparator);
  if (sep != String::npos) {
    size_t end = AText.find_first_of(u"Ee", sep + 1);
    if (end == String::npos) end = AText.size();
    if (Integer(end - sep - 1) > FDecimalPlaces) return false;
  }
  Double v = 0;
  // A text without a decimal separator skips the count but must still parse as a number.
  return ReadNumber(AText, v);
}

Boolean TvlCustomCurrencyEditProperties::EditsWithFormat(TvlCustomEdit* AEdit) {
  Boolean isCurrency = false, byOnGetText = false;
  // Only the returned format and byOnGetText decide the result; isCurrency is discarded.
  const String format = ResolveEditFormat(isCurrency, byOnGetText, AEdit);
  return !format.empty() || byOnGetText;
}

Boolean TvlCustomCurrencyEditProperties::IsDisplayValueValid(Variant& DisplayValue, Boolean AEditFocused) {
  // While focused with an edit format in force, the display text is accepted without parsing.
  if (AEditFocused && !EditFormat().empty()) return true;
  const String text = Trim(VarToStr(DisplayValue));
  Double v = 0;
  if (!ReadNumber(text, v)) return false;
  // The trimmed text replaces the display value, so surrounding spaces are dropped once the text
  // is accepted.
  DisplayValue = Variant(text);
  return true;
}

Boolean TvlCustomCurrencyEditProperties::IsEditValueValid(Variant& EditValue, Boolean AEditFocused) {
  // Soft-null and numeric variants pass without parsing; strings must parse with ReadNumber, and
  // every other variant type is rejected.
  if (vlIsSoftNullVariant(EditValue) || vlVarIsNumber(EditValue)) return true;
  if (!VarIsStr(EditValue)) return false;
  Double v = 0;
  return ReadNumber(Trim(VarToStr(EditValue)), v);
}

void TvlCustomCurrencyEditProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue,
                                                          Boolean AEditFocused) {
  // Null, empty and empty-string edit values share one path: focused shows an empty text to type
  // into, unfocused shows NullString when Nullable, and otherwise the base formats 0.
  if (VarIsNull(AEditValue) || VarIsEmpty(AEditValue) || (VarIsStr(AEditValue) && VarToStr(AEditValue).empty())) {
    if (AEditFocused)
      DisplayValue = Variant(String());
    else if (FNullable)
      DisplayValue = Variant(FNullString);
    else
      inherited::PrepareDisplayValue(Variant(0.0), DisplayValue, false);
    return;
  }
  // A value the base formatter cannot convert does not escape as an exception: focused shows an
  // empty text, and unfocused shows the raw value as text.
  try {
    inherited::PrepareDisplayValue(AEditValue, DisplayValue, AEditFocused);
  } catch (const EConvertError&) {
    DisplayValue = AEditFocused ? Variant(String()) : Variant(VarToStr(AEditValue));
  } catch (const EVariantError&) {
    DisplayValue = AEditFocused ? Variant(String()) : Variant(VarToStr(AEditValue));
  }
}

void TvlCustomCurrencyEditProperties::ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText,
                                                           Boolean& AError, TvlCustomEdit* AEdit) {
  const String text = Trim(VarToStr(ADisplayValue));
  Double v = 0;
  Currency c;
  // Two levels of failure: unreadable text sets only AError, while text that reads as a number but
  // not as a currency also sets the out-of-bounds message.
  if (!ReadNumber(text, v)) {
    AError = true;
  } else if (!ReadCurrency(text, c)) {
    // Readable, but past what a currency holds.
    AError = true;
    AErrorText = vlGetResourceStringText(vlSEditValueOutOfBounds);
  }
  // The base validation always runs afterwards, possibly with AError already set.
  inherited::ValidateDisplayValue(ADisplayValue, AErrorText, AError, AEdit);
}

CL_IMPLEMENT_CLASS_PUBLISHED(TvlCurrencyEditProperties, P) {
  using T = TvlCurrencyEditProperties;
  P.Property(u"Alignment", &T::Alignment, &T::SetAlignment).Stored(&T::IsAlignmentStored);
  P.Property(u"AssignedValues", &T::AssignedValues, &T::SetAssignedValues);
  P.Property(u"AutoSelect", &T::AutoSelect, &T::SetAutoSelect).Default(true);
  P.Property(u"ClearKey", &T::ClearKey, &T::SetClearKey).Default(Word(0));
  // Streamed only when the assigned flag is raised, so a locale-derived DecimalPlaces is taken
  // from the locale again by Create instead of being saved.
  P.Property(u"DecimalPlaces", &T::DecimalPlaces, &T::SetDecimalPlaces).Stored(&T::IsDecimalPlacesStored);
  P.Property(u"DisplayFormat", &T::DisplayFormat, &T::SetDisplayFormat).Stored(&T::IsDisplayFormatStored);
  P.Property(u"EchoMode", &T::EchoMode, &T::SetEchoMode).Default(eemNormal);
  P.Property(u"EditFormat", &T::EditFormat, &T::SetEditFormat).Stored(&T::IsEditFormatStored);
  P.Property(u"HideSelection", &T::HideSelection, &T::SetHideSelection).Default(true);
  P.Property(u"ImeMode", &T::ImeMode, &T::SetImeMode).Default(imDontCare);
  P.Property(u"ImeName", &T::ImeName, &T::SetImeName);
  P.Property(u"MaxLength", &T::MaxLength, &T::SetMaxLength).Stored(&T::IsMaxLengthStored);
  P.Property(u"MaxValue", &T::MaxValue, &T::SetMaxValue).Stored(&T::IsMaxValueStored);
  P.Property(u"MinValue", &T::MinValue, &T::SetMinValue).Stored(&T::IsMinValueStored);
  // This Default matches what Create sets, as does ValidateOnEnter's, so an unchanged editor
  // streams neither value.
  P.Property(u"Nullable", &T::Nullable, &T::SetNullable).Default(true);
  P.Property(u"NullString", &T::NullString, &T::SetNullString);
  P.Property(u"PasswordChar", &T::PasswordChar, &T::SetPasswordChar).Default(Char(0));
  P.Property(u"ReadOnly", &T::ReadOnly, &T::SetReadOnly).Stored(&T::IsReadOnlyStored);
  P.Property(u"UseDisplayFormatWhenEditing", &T::UseDisplayFormatWhenEditing, &T::SetUseDisplayFormatWhenEditing)
      .Default(false);
  P.Property(u"UseLeftAlignmentOnEditing", &T::UseLeftAlignmentOnEditing, &T::SetUseLeftAlignmentOnEditing)
      .Stored(&T::IsUseLeftAlignmentOnEditingStored);
  P.Property(u"UseThousandSeparator", &T::UseThousandSeparator, &T::SetUseThousandSeparator).Default(false);
  P.Property(u"ValidateOnEnter", &T::ValidateOnEnter, &T::SetValidateOnEnter).Default(true);
  P.Property(u"OnChange", &T::OnChange, &T::SetOnChange);
  P.Property(u"OnEditValueChanged", &T::OnEditValueChanged, &T::SetOnEditValueChanged);
  P.Property(u"OnValidate", &T::OnValidate, &T::SetOnValidate);
}

// --- The editor -----------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomCurrencyEdit)

void TvlCustomCurrencyEdit::DoEditKeyPress(Char& Key) {
  TvlCustomCurrencyEditProperties* p = ActiveProperties();
  const TFormatSettings& fs = FormatSettings();
  // Both '.' and ',' become the locale's decimal separator unless the key is the active thousand
  // separator. With decimal ',' and thousand '.', '.' stays a thousand separator when
  // UseThousandSeparator is on, and becomes ',' when it is off.
  if (Key == u'.' || Key == u',') {
    if (!(p->UseThousandSeparator() && Key == fs.ThousandSeparator)) Key = fs.DecimalSeparator;
  }
  // Control characters below space, such as backspace, skip the filtering and go straight to the
  // base handler.
  if (Key >= 0x20) {
    const Boolean thousand = p->UseThousandSeparator() && Key == fs.ThousandSeparator;
    Boolean accepted = vlIsNumericInputChar(Key, vlnkFloatWithExponent) || thousand;
    // When a format is in force and the current text already fails the decimal check, the key is
    // judged by its character class alone.
    if (accepted && !(p->EditsWithFormat(this) && !p->PassesDecimalCheck(Text()))) {
      const String text = Text();
      // The selection bounds are clamped to the text so substr never runs past it; the typed key
      // replaces the selection in the result being tested.
      const Integer start = std::clamp<Integer>(SelStart(), 0, Integer(text.size()));
      const Integer length = std::clamp<Integer>(SelLength(), 0, Integer(text.size()) - start);
      const String result = text.substr(0, size_t(start)) + Key + text.substr(size_t(start + length));
      // A lone minus does not parse, so it is let through as the start of a negative number. With
      // DecimalPlaces 2, text "12.34" and the caret at the end, key '5' gives "12.345" and is
      // refused.
      accepted = p->PassesDecimalCheck(result) || (Key == u'-' && result == u"-");
    }
    if (!accepted) {
      // Setting Key to 0 drops the keystroke before it reaches the base handler.
      Key = 0;
      if (p->BeepOnError()) MessageBeep(MB_OK);
      return;
    }
  }
  inherited::DoEditKeyPress(Key);
}

void TvlCustomCurrencyEdit::PasteFromClipboard() {
  // Pasting happens only when DoEditing allows editing to start.
  if (DoEditing()) inherited::PasteFromClipboard();
}

void TvlCustomCurrencyEdit::PrepareEditValue(const Variant& ADisplayValue, Variant& EditValue, Boolean) {
  TvlCustomCurrencyEditProperties* p = ActiveProperties();
  const String text = VarToStr(ADisplayValue);
  // Empty text or the NullString maps to Null when Nullable and to 0.0 otherwise; unparseable text
  // maps to that same value below.
  const Variant none = p->Nullable() ? Null() : Variant(0.0);
  if (text.empty() || text == p->NullString()) {
    EditValue = none;
    return;
  }
  // Kept as the currency type keeps it: a scaled 64-bit integer, exactly as typed.
  Currency c;
  EditValue = TvlCustomCurrencyEditProperties::ReadCurrency(Trim(text), c) ? Variant(c) : none;
}

Double TvlCustomCurrencyEdit::Value() {
  Double v = 0;
  // While the user is typing (focused, modified since entering, not yet validated), the live text
  // is parsed, so Value follows keystrokes before the edit value is updated; unparseable text
  // gives 0.
  if (Focused() && ModifiedAfterEnter() && !IsEditValidated())
    return TvlCustomCurrencyEditProperties::ReadNumber(Trim(Text()), v) ? v : 0;
  const Variant& value = EditValue();
  // Null-like edit values read as 0, and so does any variant that is neither a string nor a
  // number.
  if (vlIsSoftNullVariant(value)) return 0;
  if (VarIsStr(value)) return TvlCustomCurrencyEditProperties::ReadNumber(Trim(VarToStr(value)), v) ? v : 0;
  return vlVarIsNumber(value) ? value.AsDouble() : 0;
}

void TvlCustomCurrencyEdit::SetValue(Double AValue) {
  TvlCustomCurrencyEditProperties* p = ActiveProperties();
  // HasBound(0) guards the minimum and HasBound(1) the maximum: with only a minimum of 10 set,
  // SetValue(5) stores 10 and SetValue(99) is stored unchanged.
  if (p->HasBound(0) && AValue < p->MinValue())
    AValue = p->MinValue();
  else if (p->HasBound(1) && AValue > p->MaxValue())
    AValue = p->MaxValue();
  SetEditValue(Variant(AValue));
}

void TvlCustomCurrencyEdit::RangeCheckHook() {
  TvlCustomCurrencyEditProperties* p = ActiveProperties();
  // Reads Value(), so during typing the bounds are checked against the live text rather than the
  // stored edit value.
  const Double v = Value();
  Double bounded = v;
  if (p->HasBound(0) && v < p->MinValue())
    bounded = p->MinValue();
  else if (p->HasBound(1) && v > p->MaxValue())
    bounded = p->MaxValue();
  // A value already inside the bounds leaves the edit value untouched.
  if (bounded == v) return;
  const Boolean saved = IsKeyboardActionNow();
  // The write counts as a keyboard action only if the user modified the text, and the previous
  // flag is restored even if SetValue throws.
  SetKeyboardActionNow(ModifiedAfterEnter());
  Finally restore([&] { SetKeyboardActionNow(saved); });
  SetValue(bounded);
}

void TvlCustomCurrencyEdit::PropertiesChanged(TObject* Sender) {
  // Notifications raised while the format is changing are ignored entirely, including the base
  // handling.
  if (ActiveProperties()->FormatChanging()) return;
  // An unfocused data-bound editor has its display value refreshed from the binding before the
  // base reacts.
  if (!Focused() && DataBinding()) DataBinding()->UpdateDisplayValue();
  inherited::PropertiesChanged(Sender);
}

CL_IMPLEMENT_CLASS_PUBLISHED(TvlCurrencyEdit, P) {
  using T = TvlCurrencyEdit;
  P.Property(u"AutoSize", &T::AutoSize, &T::SetAutoSize).Default(true);
  P.Property(u"BeepOnEnter", &T::BeepOnEnter, &T::SetBeepOnEnter).Default(true);
  P.Property(u"EditValue", &T::EditValue, &T::SetEditValue);
  P.Property(u"Properties", &T::Properties, &T::SetProperties);
  P.Property(u"Style", &T::Style, &T::SetStyle);
  P.Property(u"StyleDisabled", &T::StyleDisabled, &T::SetStyleDisabled);
  P.Property(u"StyleFocused", &T::StyleFocused, &T::SetStyleFocused);
  P.Property(u"StyleHot", &T::StyleHot, &T::SetStyleHot);
  // Value is derived from EditValue, so it is not streamed separately.
  P.Property(u"Value", &T::Value, &T::SetValue).Stored(false);
}

// --- Filter helper --------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlFilterCurrencyEditHelper)

TvlCustomEditClass TvlFilterCurrencyEditHelper::GetFilterEditClass() const { return ClassOf<TvlCurrencyEdit>(); }

TvlFilterControlOperators TvlFilterCurrencyEditHelper::GetSupportedFilterOperators(TvlCustomEditProperties*,
                                                                                 TvlValueTypeClass,
                                                                                 Boolean AExtendedSet) const {
  // The currency filter offers the ordered-value operators whatever the properties or value type
  // are.
  return vlOrderedValueFilterOperators(AExtendedSet);
}

void TvlFilterCurrencyEditHelper::InitializeProperties(TvlCustomEditProperties* AProperties,
                                                       TvlCustomEditProperties* AEditProperties,
                                                       Boolean AHasButtons) const {
  inherited::InitializeProperties(AProperties, AEditProperties, AHasButtons);
  auto* p = dynamic_cast<TvlCustomCurrencyEditProperties*>(AProperties);
  if (!p) return;
  // The filter editor gets min and max 0, Nullable on and an empty NullString, so an unfocused
  // empty filter cell shows blank text.
  p->SetMinValue(0);
  p->SetMaxValue(0);
  p->SetNullable(true);
  p->SetNullString(String());
}

// --- The unit -------------------------------------------------------------------------------------------

namespace {

// Counts nested Startup calls, so registration happens once and is undone only by the matching
// last Shutdown.
Integer gStartupCount = 0;

void Startup() {
  if (gStartupCount++ > 0) return;
  vlGetEditPropertiesRegistry()->Register(ClassOf<TvlCurrencyEditProperties>(),
                                          vlGetResourceStringText(svlSEditRepositoryCurrencyItem));
  vlFilterEditsController()->Register(ClassOf<TvlCurrencyEditProperties>(),
                                      ClassOf<TvlFilterCurrencyEditHelper>());
  RegisterClasses({ClassOf<TvlCurrencyEdit>(), ClassOf<TvlCurrencyEditProperties>()});
}

void Shutdown() {
  // A Shutdown without a matching Startup is ignored. Unregistration runs in the reverse order of
  // registration, and the edit-properties registry may already be gone.
  if (gStartupCount == 0 || --gStartupCount > 0) return;
  vlFilterEditsController()->Unregister(ClassOf<TvlCurrencyEditProperties>(),
                                        ClassOf<TvlFilterCurrencyEditHelper>());
  if (TvlRegisteredClasses* registry = vlGetEditPropertiesRegistry())
    registry->Unregister(ClassOf<TvlCurrencyEditProperties>());
}

}  // namespace

// Binds Startup and Shutdown to the unit's initialization and finalization steps.
CL_UNIT_STEPS(vlCurrencyEdit, &Startup, &Shutdown);
