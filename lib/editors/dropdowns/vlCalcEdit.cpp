/*
 * Implements the calculator editor: a properties object that settles precision and number format,
 * a popup calculator that reads and writes the editor's own text, and the editor that turns that
 * text into double edit values and back. The editor creates the calculator in Initialize, and each
 * properties change copies BeepOnError and Precision into it. The calculator reads its number
 * through GetDisplayText, which returns the editor's Text. It writes results through
 * WriteCalculatorText into the inner edit, only when DoEditing allows. PrepareDisplayValue formats
 * values for showing, PrepareEditValue parses text back, and DoEditKeyPress rejects keys that
 * would leave no number. Startup and Shutdown register the classes with counting.
 */
#include "lib/editors/dropdowns/vlCalcEdit.h"

#include <algorithm>
#include <cmath>

#include "lib/editors/framework/vlEditConsts.h"
#include "lib/editors/framework/vlEditViewInfo.h"
#include "lib/editors/text/vlFilterEdit.h"
#include "lib/foundation/vlVariants.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/ModuleInit.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Variants.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Windows.h"

using namespace win;

namespace {

// Used when no precision is assigned and no provider gives one, when a precision is 16 or more or
// negative, and for display when Precision() is 0.
constexpr Byte kDefaultPrecision = 15;
// The largest and the smallest magnitude a typed number may have.
constexpr long double kMaxTypedMagnitude = 1.7E308L;
constexpr long double kMinTypedMagnitude = 5E-324L;

// Compared with the editor's text when the popup closes, to tell an error display from a number.
String CalcErrorText() { return vlGetResourceStringText(svlSCalcError); }

// The exponent format's mantissa without the trailing zeros of its fraction
// (and without a separator left last); the exponent part stays.
String TrimMantissaZeros(const String& S) {
  // Example with a '.' separator: "1.50000E+003" gives mantissa "1.50000", then "1.5", so the
  // result is "1.5E+003"; "2.000E+001" trims to "2." and then "2", giving "2E+001".
  const size_t e = S.find_first_of(u"Ee");
  if (e == String::npos) return S;
  String mantissa = S.substr(0, e);
  // Without a separator the mantissa has no fraction, so its trailing zeros are integer digits (as
  // in "100E+002") and must stay.
  if (mantissa.find(FormatSettings().DecimalSeparator) == String::npos) return S;
  while (!mantissa.empty() && mantissa.back() == u'0') mantissa.pop_back();
  if (!mantissa.empty() && mantissa.back() == FormatSettings().DecimalSeparator) mantissa.pop_back();
  return mantissa + S.substr(e);
}

// "0".."9", "+", "-", "e", "E" and the locale's decimal separator.
Boolean IsNumericInputChar(Char C) {
  // Judges the key alone; signs and exponent letters are accepted anywhere here, and IsNumberText
  // later checks whether the whole resulting text is still a number.
  return (C >= u'0' && C <= u'9') || C == u'+' || C == u'-' || C == u'e' || C == u'E' ||
         C == FormatSettings().DecimalSeparator;
}

// The text as a value the editor can hold: a number within the range of a
// double. The calculator computes wider, so a result such as 1E309 reads as
// no number rather than as an infinity.
Boolean TextToEditValue(const String& AText, double& AValue) {
  Extended v = 0;
  // The value is parsed wide and then narrowed; a result beyond the double range fails here
  // instead of reaching the editor.
  if (!vlCalcTextToFloat(AText, v) || !std::isfinite(double(v))) return false;
  AValue = double(v);
  return true;
}

}  // namespace

// --- Assigned values ------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS_PUBLISHED(TvlCalcEditPropertiesValues, P) {
  using T = TvlCalcEditPropertiesValues;
  // The flag that says a precision was set explicitly; by default it is not set and so not
  // streamed.
  P.Property(u"Precision", &T::Precision, &T::SetPrecision).Default(false);
}

void TvlCalcEditPropertiesValues::Assign(TPersistent* Source) {
  BeginUpdate();
  // EndUpdate runs even when the inherited Assign throws.
  Finally done([&] { EndUpdate(); });
  inherited::Assign(Source);
  if (auto* s = dynamic_cast<TvlCalcEditPropertiesValues*>(Source)) SetPrecision(s->FPrecision);
}

void TvlCalcEditPropertiesValues::RestoreDefaults() {
  BeginUpdate();
  Finally done([&] { EndUpdate(); });
  inherited::RestoreDefaults();
  // Clears only the assigned flag; the properties' stored precision number is left as it was.
  SetPrecision(false);
}

void TvlCalcEditPropertiesValues::SetPrecision(Boolean Value) {
  if (FPrecision == Value) return;
  FPrecision = Value;
  // Only an actual change reaches the owning properties, and only when there is one.
  if (Properties()) Properties()->Changed();
}

// --- Properties -----------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomCalcEditProperties)

void TvlCustomCalcEditProperties::Create(TPersistent* AOwner) {
  inherited::Create(AOwner);
  SetBeepOnError(true);
  // Stored, but Precision() reads it only once the assigned flag is set.
  FPrecision = kDefaultPrecision;
  SetPopupSizeable(false);
  SetImmediateDropDown(false);
}

TvlCustomEditClass TvlCustomCalcEditProperties::GetContainerClass() const { return ClassOf<TvlCalcEdit>(); }

void TvlCustomCalcEditProperties::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TvlCustomCalcEditProperties*>(Source);
  if (!s) {
    inherited::Assign(Source);
    return;
  }
  BeginUpdate();
  Finally end([&] { EndUpdate(); });
  inherited::Assign(Source);
  SetBeepOnError(s->BeepOnError());
  // The flag is cleared first and set again only through SetPrecision, so the target ends up
  // assigned exactly when the source was.
  AssignedValues()->SetPrecision(false);
  if (s->AssignedValues()->Precision()) SetPrecision(s->FPrecision);
  SetQuickClose(s->FQuickClose);
  SetScientificFormat(s->FScientificFormat);
  SetUseThousandSeparator(s->FUseThousandSeparator);
}

Byte TvlCustomCalcEditProperties::Precision() {
  // Order of sources: the assigned value, then the provider's default, then 15. Example: a
  // provider default of 20 falls back to 15, and an assigned 0 is returned as 0.
  Integer p = kDefaultPrecision;
  if (AssignedValues()->Precision())
    p = FPrecision;
  else if (IvlEditDefaultValuesProvider* provider = IDefaultValuesProvider())
    p = provider->DefaultPrecision();
  return Byte(p >= 16 || p < 0 ? kDefaultPrecision : p);
}

void TvlCustomCalcEditProperties::SetPrecision(Byte Value) {
  // An explicit set counts as a change even when the number is equal, because the assigned flag
  // flips from false to true.
  const Boolean changed = FPrecision != Value || !AssignedValues()->Precision();
  FPrecision = Value;
  AssignedValues()->SetPrecision(true);
  if (changed) Changed();
}

void TvlCustomCalcEditProperties::SetQuickClose(Boolean Value) {
  if (FQuickClose == Value) return;
  FQuickClose = Value;
  Changed();
}

void TvlCustomCalcEditProperties::SetScientificFormat(Boolean Value) {
  if (FScientificFormat == Value) return;
  FScientificFormat = Value;
  Changed();
}

void TvlCustomCalcEditProperties::SetUseThousandSeparator(Boolean Value) {
  if (FUseThousandSeparator == Value) return;
  FUseThousandSeparator = Value;
  Changed();
}

void TvlCustomCalcEditProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue,
                                                      Boolean AEditFocused) {
  if (vlIsSoftNullVariant(AEditValue)) {
    // A soft null shows as empty text.
    DisplayValue = Variant(String());
    return;
  }
  double value = 0;
  if (VarIsStr(AEditValue)) {
    // A string edit value is parsed; when it is no number or lies beyond the double range, the
    // display is empty.
    if (!TextToEditValue(VarToStr(AEditValue), value)) {
      DisplayValue = Variant(String());
      return;
    }
  } else {
    value = AEditValue.AsDouble();
  }
  const String format = DisplayFormat();
  // DisplayFormat applies only while unfocused; a focused editor shows plain, editable number
  // text.
  if (!AEditFocused && !format.empty()) {
    DisplayValue = Variant(FormatFloat(format, value));
    return;
  }
  // Precision 0 means 15 digits here.
  const Integer precision = Precision() == 0 ? kDefaultPrecision : Precision();
  String text;
  if (FScientificFormat) {
    // Scientific form never gets thousand separators; PrepareEditValue strips them back only under
    // the same condition.
    text = TrimMantissaZeros(FloatToStrF(value, ffExponent, precision, 0));
  } else {
    text = FloatToStrF(value, ffGeneral, precision, 0);
    if (FUseThousandSeparator) text = vlInsertThousandSeparators(text);
  }
  DisplayValue = Variant(text);
}

Boolean TvlCustomCalcEditProperties::IsEditValueValid(Variant& EditValue, Boolean) {
  // Accepts a null, any number, and a string only when it parses to a finite double.
  if (vlIsSoftNullVariant(EditValue) || vlVarIsNumber(EditValue)) return true;
  if (!VarIsStr(EditValue)) return false;
  double v = 0;
  return TextToEditValue(VarToStr(EditValue), v);
}

void TvlCustomCalcEditProperties::ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, Boolean& AError,
                                                       TvlCustomEdit* AEdit) {
  // AError starts false, and the mask-edit validation alone can set it.
  AError = false;
  TvlCustomMaskEditProperties::ValidateDisplayValue(ADisplayValue, AErrorText, AError, AEdit);
}

Integer TvlCustomCalcEditProperties::GetEditValueSource(Boolean AEditFocused) {
  IvlEditDefaultValuesProvider* provider = IDefaultValuesProvider();
  // 1 only when unfocused, with no DisplayFormat of its own, and a provider that offers a
  // non-empty default display format.
  if (!AEditFocused && !AssignedValues()->DisplayFormat() && provider && !provider->DefaultDisplayFormat().empty())
    return 1;  // the field's display text
  return 0;    // the value
}

Boolean TvlCustomCalcEditProperties::IsNumberText(const String& AText) {
  Extended v = 0;
  // Thousand separators are dropped first. Zero passes; any other value must lie within the two
  // bounds, so "1E-400" and "1E309" both fail.
  if (!vlCalcTextToFloat(vlRemoveThousandSeparators(AText), v)) return false;
  const Extended magnitude = std::fabs(v);
  return magnitude == 0 || (magnitude >= kMinTypedMagnitude && magnitude <= kMaxTypedMagnitude);
}

CL_IMPLEMENT_CLASS_PUBLISHED(TvlCalcEditProperties, P) {
  using T = TvlCalcEditProperties;
  P.Property(u"Alignment", &T::Alignment, &T::SetAlignment).Stored(&T::IsAlignmentStored);
  P.Property(u"AssignedValues", &T::AssignedValues, &T::SetAssignedValues);
  P.Property(u"AutoSelect", &T::AutoSelect, &T::SetAutoSelect).Default(true);
  P.Property(u"BeepOnError", &T::BeepOnError, &T::SetBeepOnError).Default(true);
  P.Property(u"ButtonGlyph", &T::ButtonGlyph, &T::SetButtonGlyph);
  P.Property(u"ClearKey", &T::ClearKey, &T::SetClearKey).Default(Word(0));
  P.Property(u"DisplayFormat", &T::DisplayFormat, &T::SetDisplayFormat).Stored(&T::IsDisplayFormatStored);
  P.Property(u"ImeMode", &T::ImeMode, &T::SetImeMode).Default(imDontCare);
  P.Property(u"ImeName", &T::ImeName, &T::SetImeName);
  P.Property(u"ImmediatePost", &T::ImmediatePost, &T::SetImmediatePost).Default(false);
  P.Property(u"Precision", &T::Precision, &T::SetPrecision).Stored(&T::IsPrecisionStored);
  P.Property(u"QuickClose", &T::QuickClose, &T::SetQuickClose).Default(false);
  P.Property(u"ReadOnly", &T::ReadOnly, &T::SetReadOnly).Stored(&T::IsReadOnlyStored);
  P.Property(u"ScientificFormat", &T::ScientificFormat, &T::SetScientificFormat).Default(false);
  P.Property(u"UseLeftAlignmentOnEditing", &T::UseLeftAlignmentOnEditing, &T::SetUseLeftAlignmentOnEditing)
      .Stored(&T::IsUseLeftAlignmentOnEditingStored);
  P.Property(u"UseThousandSeparator", &T::UseThousandSeparator, &T::SetUseThousandSeparator).Default(false);
  P.Property(u"ValidateOnEnter", &T::ValidateOnEnter, &T::SetValidateOnEnter).Default(true);
  P.Property(u"OnChange", &T::OnChange, &T::SetOnChange);
  P.Property(u"OnCloseUp", &T::OnCloseUp, &T::SetOnCloseUp);
  P.Property(u"OnEditValueChanged", &T::OnEditValueChanged, &T::SetOnEditValueChanged);
  P.Property(u"OnInitPopup", &T::OnInitPopup, &T::SetOnInitPopup);
  P.Property(u"OnPopup", &T::OnPopup, &T::SetOnPopup);
  P.Property(u"OnValidate", &T::OnValidate, &T::SetOnValidate);
}

// --- The popup calculator -------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlPopupCalculator)

void TvlPopupCalculator::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  // Marks the calculator as the one shown in the popup window.
  SetIsPopupControl(true);
}

TvlCustomLookAndFeelPainterClass TvlPopupCalculator::GetCalcPainter() {
  // Uses the editor's painter when it has one, so the calculator is drawn in the editor's look.
  if (FEdit && FEdit->ViewInfo() && FEdit->ViewInfo()->Painter) return FEdit->ViewInfo()->Painter;
  return inherited::GetCalcPainter();
}

// The calculator's number is the editor's text; with no editor it reads an empty text.
void TvlPopupCalculator::GetDisplayText(String& Text) { Text = FEdit ? FEdit->Text() : String(); }

void TvlPopupCalculator::SetDisplayText(const String& Text) {
  // The write goes through the editor, which can refuse it.
  if (FEdit) FEdit->WriteCalculatorText(Text);
}

void TvlPopupCalculator::LockDisplayChanges(Boolean ALock, Boolean AInvokeChangedOnUnlock) {
  // Holds back the editor's change events while the calculator updates the display.
  if (FEdit) FEdit->LockChangeEvents(ALock, AInvokeChangedOnUnlock);
}

void TvlPopupCalculator::BoundsChanged() {
  // The inherited handling can lay the buttons out again, which clears memory; memory is put back
  // only when it changed.
  const Extended memory = Memory();
  inherited::BoundsChanged();
  if (Memory() != memory) RestoreMemory(memory);
}

void TvlPopupCalculator::FontChanged() {
  const Extended memory = Memory();
  inherited::FontChanged();
  if (Memory() != memory) RestoreMemory(memory);
}

// Always lays out again, then puts the memory register back.
void TvlPopupCalculator::FitToFont(TFont* AFont) {
  const Extended memory = Memory();
  Font()->Assign(AFont);
  Layout();
  RestoreMemory(memory);
}

void TvlPopupCalculator::KeyDown(Word& Key, TShiftState Shift) {
  TDispatchHold hold(this);
  // Copied before the inherited call, which may change Key.
  const Word key = Key;
  inherited::KeyDown(Key, Shift);
  // The inherited handling can end in handlers; nothing more happens once the control is
  // destroying or has no editor.
  if (IsDestroying() || !FEdit) return;
  const Boolean alt = Shift.Contains(ssAlt);
  switch (key) {
    case VK_TAB: {
      Word tab = VK_TAB;
      // The editor gets a copy of the key, so the calculator's Key is left alone.
      FEdit->CalculatorKeyDown(tab, Shift);
      break;
    }
    // Enter accepts, Escape cancels, Alt+Up, Alt+Down and F4 without Alt close; Shift+Insert
    // pastes and Ctrl+Insert copies.
    case VK_RETURN: HidePopup(this, crEnter); break;
    case VK_ESCAPE: HidePopup(this, crCancel); break;
    case VK_UP:
    case VK_DOWN:
      if (alt) HidePopup(this, crClose);
      break;
    case VK_F4:
      if (!alt) HidePopup(this, crClose);
      break;
    case VK_INSERT:
      if (Shift.Contains(ssShift))
        PasteFromClipboard();
      else if (Shift.Contains(ssCtrl))
        CopyToClipboard();
      break;
    default: break;
  }
}

void TvlPopupCalculator::KeyPress(Char& Key) {
  TDispatchHold hold(this);
  const Char key = Key;
  inherited::KeyPress(Key);
  // The inherited call has already computed the result for '='; with QuickClose the popup then
  // closes as with Enter.
  if (!IsDestroying() && FEdit && key == u'=' && FEdit->ActiveProperties()->QuickClose()) HidePopup(this, crEnter);
}

// --- The editor -----------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomCalcEdit)

void TvlCustomCalcEdit::Initialize() {
  inherited::Initialize();
  // The editor starts at 0, before the calculator exists.
  SetValue(0);
  FCalculator = New<TvlPopupCalculator>(static_cast<TComponent*>(this));
  FCalculator->SetParent(PopupWindow());
  FCalculator->SetEdit(this);
  // Off because every popup init fits the calculator to the editor's font anyway.
  FCalculator->SetAutoFontSize(false);
  FCalculator->SetOnHidePopup(TvlEditClosePopupEvent(this, &TvlCustomCalcEdit::CalculatorHidePopup));
  ActiveProperties()->SetPopupControl(FCalculator);
}

void TvlCustomCalcEdit::Destroy() {
  // Detaches first, so the calculator's display calls see no editor from here on.
  if (FCalculator) FCalculator->SetEdit(nullptr);
  inherited::Destroy();
}

void TvlCustomCalcEdit::CalculatorHidePopup(TvlControl*, TvlEditCloseUpReason AReason) {
  ClosePopupWithReason(AReason);
}

void TvlCustomCalcEdit::PropertiesChanged(TObject* Sender) {
  TDispatchHold hold(this);
  inherited::PropertiesChanged(Sender);
  // Skipped while the format is changing, while destroying, or before a calculator exists.
  if (IsDestroying() || !FCalculator || ActiveProperties()->FormatChanging()) return;
  TvlCustomCalcEditProperties* p = ActiveProperties();
  FCalculator->SetBeepOnError(p->BeepOnError());
  FCalculator->SetPrecision(p->Precision());
  if (IsDesigning()) return;
  // The popup control is set again inside LockUpdate, and Finally releases it even on an
  // exception.
  p->LockUpdate(true);
  Finally unlock([&] { p->LockUpdate(false); });
  p->SetPopupControl(FCalculator);
}

Boolean TvlCustomCalcEdit::CanDropDown() {
  // A drop-down needs the calculator, a writable editor and data that is available.
  return FCalculator && !ActiveProperties()->ReadOnly() && DataBinding()->IsDataAvailable();
}

void TvlCustomCalcEdit::InitializePopup() {
  inherited::InitializePopup();
  if (!FCalculator) return;
  ActiveProperties()->SetPopupControl(FCalculator);
  // The calculator gets a window handle before it is fitted to the editor's font.
  FCalculator->HandleNeeded();
  // The editor's font, and the layout made for it (the memory stays).
  FCalculator->FitToFont(Style()->GetVisibleFont());
}

void TvlCustomCalcEdit::PopupWindowShowed(TObject* Sender) {
  TDispatchHold hold(this);
  inherited::PopupWindowShowed(Sender);
  if (!IsDestroying() && FCalculator) FCalculator->Init();
}

void TvlCustomCalcEdit::PopupWindowClosed(TObject* Sender) {
  TDispatchHold hold(this);
  // The error text is no number: the value becomes 0.
  if (Text() == CalcErrorText()) SetValue(0);
  if (IsDestroying()) return;
  // Select everything, or put the caret after the last character.
  if (ActiveProperties()->AutoSelect())
    SelectAll();
  else
    SetSelStart(Integer(Text().size()));
  inherited::PopupWindowClosed(Sender);
}

void TvlCustomCalcEdit::WriteCalculatorText(const String& AText) {
  // When DoEditing refuses, the calculator's text is dropped; otherwise it enters the inner edit
  // and marks the editor as modified since Enter.
  if (!DoEditing()) return;
  if (InnerEdit()) InnerEdit()->SetEditValue(Variant(AText));
  SetModifiedAfterEnter(true);
}

Extended TvlCustomCalcEdit::Value() {
  // Null gives 0, a string gives its parsed number or 0, and anything else gives its double value.
  const Variant& v = EditValue();
  if (vlIsSoftNullVariant(v)) return 0;
  if (VarIsStr(v)) {
    Extended x = 0;
    return vlCalcTextToFloat(VarToStr(v), x) ? x : 0;
  }
  return v.AsDouble();
}

// Stored as a double, so digits beyond double precision are lost.
void TvlCustomCalcEdit::SetValue(Extended AValue) { SetInternalEditValue(Variant(double(AValue))); }

void TvlCustomCalcEdit::PrepareEditValue(const Variant& ADisplayValue, Variant& EditValue, Boolean) {
  TvlCustomCalcEditProperties* p = ActiveProperties();
  String text = VarToStr(ADisplayValue);
  // Example: with thousand separators on, "1,234.5" becomes "1234.5" and then 1234.5; an empty
  // text, or one such as "-", becomes Null.
  if (p->UseThousandSeparator() && !p->ScientificFormat()) text = vlRemoveThousandSeparators(text);
  text = Trim(text);
  double v = 0;
  if (text.empty() || !TextToEditValue(text, v))
    EditValue = Null();
  else
    EditValue = Variant(v);
}

Variant TvlCustomCalcEdit::CurrentEditingValue() {
  Variant v;
  // Parses the text on screen now, as if focused.
  PrepareEditValue(Variant(Text()), v, true);
  return v;
}

void TvlCustomCalcEdit::PasteFromClipboard() {
  if (!FCalculator || ActiveProperties()->ReadOnly()) return;
  FCalculator->PasteFromClipboard();
}

void TvlCustomCalcEdit::DoEditKeyPress(Char& Key) {
  // Both '.' and ',' type the locale's decimal separator, so a ',' typed as a thousand separator
  // never gets in.
  if (Key == u'.' || Key == u',') Key = FormatSettings().DecimalSeparator;
  // Control characters such as backspace skip the check. Any other key is tried on the text it
  // would produce by replacing the selection: with "12" and the caret at 2, '5' gives "125" and
  // passes, while 'x' is rejected.
  if (Key >= 0x20) {
    const String text = Text();
    // Clamped so both substr calls stay within the text.
    const Integer start = std::clamp<Integer>(SelStart(), 0, Integer(text.size()));
    const Integer length = std::clamp<Integer>(SelLength(), 0, Integer(text.size()) - start);
    const String result = text.substr(0, size_t(start)) + Key + text.substr(size_t(start + length));
    // A lone minus is let through so that a negative number can be started.
    const Boolean lonelyMinus = Key == u'-' && result == u"-";
    if (!lonelyMinus && !(IsNumericInputChar(Key) && ActiveProperties()->IsNumberText(result))) {
      // A rejected key is zeroed before the inherited handling sees it.
      Key = 0;
      if (ActiveProperties()->BeepOnError()) MessageBeep(MB_OK);
      return;
    }
  }
  inherited::DoEditKeyPress(Key);
}

void TvlCustomCalcEdit::DoEnter() {
  // A standalone editor brings its display up to date on entry.
  if (!IsInplace()) SynchronizeDisplayValue();
  inherited::DoEnter();
}

void TvlCustomCalcEdit::DoExit() {
  inherited::DoExit();
  // After focus has really left, the display is formatted again, which lets an unfocused
  // DisplayFormat apply.
  if (!IsDestroying() && !Focused()) DataBinding()->UpdateDisplayValue();
}

void TvlCustomCalcEdit::LocaleFormatsChanged() {
  inherited::LocaleFormatsChanged();
  // Reformats the number for the new separators.
  DataBinding()->UpdateDisplayValue();
}

CL_IMPLEMENT_CLASS_PUBLISHED(TvlCalcEdit, P) {
  using T = TvlCalcEdit;
  P.Property(u"AutoSize", &T::AutoSize, &T::SetAutoSize).Default(true);
  P.Property(u"EditValue", &T::EditValue, &T::SetEditValue);
  P.Property(u"Properties", &T::Properties, &T::SetProperties);
  P.Property(u"Style", &T::Style, &T::SetStyle);
  P.Property(u"StyleDisabled", &T::StyleDisabled, &T::SetStyleDisabled);
  P.Property(u"StyleFocused", &T::StyleFocused, &T::SetStyleFocused);
  P.Property(u"StyleHot", &T::StyleHot, &T::SetStyleHot);
  // Value is never streamed; EditValue is.
  P.Property(u"Value", &T::ValueProp, &T::SetValueProp).Stored(false);
}

// --- Filter helper --------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlFilterCalcEditHelper)

TvlCustomEditClass TvlFilterCalcEditHelper::GetFilterEditClass() const { return ClassOf<TvlCalcEdit>(); }

TvlFilterControlOperators TvlFilterCalcEditHelper::GetSupportedFilterOperators(TvlCustomEditProperties*,
                                                                             TvlValueTypeClass,
                                                                             Boolean AExtendedSet) const {
  // Offers the operators used for ordered values.
  return vlOrderedValueFilterOperators(AExtendedSet);
}

void TvlFilterCalcEditHelper::InitializeProperties(TvlCustomEditProperties* AProperties,
                                                   TvlCustomEditProperties* AEditProperties,
                                                   Boolean AHasButtons) const {
  inherited::InitializeProperties(AProperties, AEditProperties, AHasButtons);
  // The calculator in a filter closes on '='.
  if (auto* p = dynamic_cast<TvlCustomCalcEditProperties*>(AProperties)) p->SetQuickClose(true);
}

// --- The unit -------------------------------------------------------------------------------------------

namespace {

// Nested Startup calls register once, and only the matching last Shutdown unregisters.
Integer gStartupCount = 0;

void Startup() {
  if (gStartupCount++ > 0) return;
  vlGetEditPropertiesRegistry()->Register(ClassOf<TvlCalcEditProperties>(),
                                          vlGetResourceStringText(svlSEditRepositoryCalcItem));
  vlFilterEditsController()->Register(ClassOf<TvlCalcEditProperties>(), ClassOf<TvlFilterCalcEditHelper>());
  RegisterClasses({ClassOf<TvlCalcEdit>(), ClassOf<TvlCalcEditProperties>()});
}

void Shutdown() {
  // A Shutdown with no Startup before it does nothing.
  if (gStartupCount == 0 || --gStartupCount > 0) return;
  vlFilterEditsController()->Unregister(ClassOf<TvlCalcEditProperties>(), ClassOf<TvlFilterCalcEditHelper>());
  if (TvlRegisteredClasses* registry = vlGetEditPropertiesRegistry())
    registry->Unregister(ClassOf<TvlCalcEditProperties>());
}

}  // namespace

// Hooks the registration into the unit's startup and shutdown.
CL_UNIT_STEPS(vlCalcEdit, &Startup, &Shutdown);
