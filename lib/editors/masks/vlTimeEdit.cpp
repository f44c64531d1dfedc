/*
 * Provides a masked time-of-day editor built on the spin editor. A shared table holds a display
 * format and an edit mask for each of the three time formats in 24-hour and 12-hour form, and the
 * 12-hour masks are rebuilt from the locale's noon text whenever the format controller reports a
 * change. The properties choose their mask and display format from that table and turn edit values
 * into text and back; the editor parses the shown text into a date-time that keeps the date of the
 * last value it was given. The editor also steps the part under the caret and corrects typed
 * digits. Startup and Shutdown are reference-counted, so only the first and last calls register
 * and unregister the classes and the listener.
 */
#include "lib/editors/masks/vlTimeEdit.h"

#include <algorithm>
#include <cmath>

#include "lib/editors/framework/vlEditConsts.h"
#include "lib/editors/text/vlInnerTextEdit.h"
#include "lib/foundation/vlVariants.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/ModuleInit.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/Numbers.h"
#include "platform/win/Windows.h"

using namespace win;

// Declared ahead because the pointer below is typed before the class body appears.
class TvlTimeEditFormatListener;

namespace {

// Per time format: 12-hour display format, 12-hour mask, 24-hour display format, 24-hour mask.
String gFormats[3][4] = {
    {u"hh:nn:ss ampm", u"00:00:00 LL;1;0", u"hh:nn:ss", u"00:00:00;1;0"},
    {u"hh:nn ampm", u"00:00 LL;1;0", u"hh:nn", u"00:00;1;0"},
    {u"hh ampm", u"00 LL;1;0", u"hh", u"00;1;0"},
};

// Seconds per step of each part: hour, minute, second, AM/PM.
constexpr Double kPartSeconds[] = {3600, 60, 1, 43200};
// Used by SetValue to turn a count of seconds into a fraction of a day.
constexpr Double kSecondsPerDay = 86400;

// Made by the first Startup and freed by the last Shutdown.
TvlTimeEditFormatListener* gListener = nullptr;
// Startup calls not yet matched by a Shutdown.
Integer gStartupCount = 0;

void Startup();
void Shutdown();

Boolean IsDigit(Char C) { return C >= u'0' && C <= u'9'; }

// The date part and the sign used to add a time to it.
TDateTime AddTime(TDateTime ADate, TDateTime ATime) {
  // Only the absolute fraction of ATime is used, added in the direction of the date's sign: date 3
  // with time 1.75 gives 3.75, and date -2 with time 0.25 gives -2.25. A zero date counts as
  // positive.
  const Double sign = ADate < 0 ? -1.0 : 1.0;
  return ADate + sign * std::fabs(Frac(ATime));
}

}  // namespace

// Keeps the 12-hour masks in step with the locale's designators.
class TvlTimeEditFormatListener : public TvlInterfacedPersistent, public IvlFormatControllerListener {
  CL_CLASS(TvlTimeEditFormatListener, TvlInterfacedPersistent)
 public:
  // Builds the masks right away, so they follow the locale before any editor applies one.
  void Create(TPersistent* AOwner) override {
    inherited::Create(AOwner);
    vlFormatController()->AddListener(this);
    vlRebuildTimeEditMasks();
  }
  void Destroy() override {
    // Only a controller that already exists is asked to drop the listener.
    if (TvlFormatController* c = vlExistingFormatController()) c->RemoveListener(this);
    inherited::Destroy();
  }
  void FormatChanged() override { vlRebuildTimeEditMasks(); }
};

CL_IMPLEMENT_CLASS(TvlTimeEditFormatListener)

namespace {

void Startup() {
  // Only the first call does the work; later calls just count.
  if (gStartupCount++ > 0) return;
  // The listener has no owner and is freed explicitly in Shutdown.
  gListener = New<TvlTimeEditFormatListener>(static_cast<TPersistent*>(nullptr));
  vlGetEditPropertiesRegistry()->Register(ClassOf<TvlTimeEditProperties>(),
                                          vlGetResourceStringText(svlSEditRepositoryTimeItem));
  vlFilterEditsController()->Register(ClassOf<TvlTimeEditProperties>(), ClassOf<TvlFilterTimeEditHelper>());
  RegisterClasses({ClassOf<TvlTimeEdit>(), ClassOf<TvlTimeEditProperties>()});
}

void Shutdown() {
  // Extra calls at a count of zero are ignored; only the call that brings the count to zero tears
  // down.
  if (gStartupCount == 0 || --gStartupCount > 0) return;
  vlFilterEditsController()->Unregister(ClassOf<TvlTimeEditProperties>(), ClassOf<TvlFilterTimeEditHelper>());
  if (TvlRegisteredClasses* registry = vlGetEditPropertiesRegistry())
    registry->Unregister(ClassOf<TvlTimeEditProperties>());
  FreeAndNil(gListener);
}

}  // namespace

// Ties Startup and Shutdown to the unit's initialization and finalization steps.
CL_UNIT_STEPS(vlTimeEdit, &Startup, &Shutdown);

// AFormat must be one of the three formats and AColumn 0 to 3, in gFormats' column order; neither
// is checked.
const String& vlTimeEditFormat(TvlTimeEditTimeFormat AFormat, Integer AColumn) {
  return gFormats[Integer(AFormat)][AColumn];
}

void vlRebuildTimeEditMasks() {
  // What follows the seconds in noon's text: a space stays, every other
  // character is an optional character of the mask.
  const String noon = FormatDateTime(u"hh:nn:ss ampm", 0.5);
  String suffix;
  // Index 8 is the first character after the eight characters of "hh:nn:ss", so a noon text like
  // "12:00:00 PM" gives the suffix " cc".
  for (size_t i = 8; i < noon.size(); ++i) suffix += noon[i] == u' ' ? u' ' : u'c';
  while (!suffix.empty() && suffix.back() == u' ') suffix.pop_back();
  // The lengths of "00:00:00", "00:00" and "00" for the three formats.
  static const Integer lengths[] = {8, 5, 2};
  // Only column 1 changes: with suffix " cc" the hour-minute mask becomes "00:00 cc;1;0", and with
  // no designator it becomes "00:00;1;0".
  for (Integer f = 0; f < 3; ++f)
    gFormats[f][1] = String(u"00:00:00").substr(0, size_t(lengths[f])) + suffix + u";1;0";
}

// --- Properties -------------------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlTimeEditMaskMode)

// The designator follows the digits after a space ("00:00:00 cc").
Char TvlTimeEditMaskMode::GetBlankAt(Integer APos) {
  // The 24-hour masks have no space, so every position there keeps the '0' blank.
  const size_t space = EditMask().find(u' ');
  return space != String::npos && size_t(APos) > space ? Char(0) : GetBlank();
}

CL_IMPLEMENT_CLASS(TvlCustomTimeEditProperties)

void TvlCustomTimeEditProperties::Create(TPersistent* AOwner) {
  inherited::Create(AOwner);
  FAutoCorrectHours = true;
  FTimeFormat = tfHourMinSec;
  FUse24HourFormat = true;
  FUseTimeFormatWhenUnfocused = true;
  // The edit value is a float: a day fraction, possibly with a date part.
  SetValueType(vtFloat);
  // Called after FTimeFormat and FUse24HourFormat are set, because the mask is looked up from
  // them.
  ApplyEditMask();
  SetIgnoreMaskBlank(true);
  SetAlwaysShowBlanksAndLiterals(true);
  SetIncrement(1);
  // The range 0 to 86399 spans the seconds of one day, 86400 - 1 being its last second.
  SetMinValue(0);
  SetMaxValue(86399);
}

void TvlCustomTimeEditProperties::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TvlCustomTimeEditProperties*>(Source);
  // The setters' Changed calls are batched, and Finally runs EndUpdate even if the inherited
  // Assign throws.
  BeginUpdate();
  Finally done([&] { EndUpdate(true); });
  inherited::Assign(Source);
  // A source that is not time properties copies only the inherited properties.
  if (!src) return;
  SetAutoCorrectHours(src->AutoCorrectHours());
  SetShowDate(src->ShowDate());
  SetTimeFormat(src->TimeFormat());
  SetUse24HourFormat(src->Use24HourFormat());
  SetUseTimeFormatWhenUnfocused(src->UseTimeFormatWhenUnfocused());
}

void TvlCustomTimeEditProperties::ApplyEditMask() {
  // Column 3 is the 24-hour mask and column 1 the 12-hour mask.
  SetEditMask(vlTimeEditFormat(FTimeFormat, FUse24HourFormat ? 3 : 1));
}

const String& TvlCustomTimeEditProperties::TimeDisplayFormat() const {
  // Column 2 is the 24-hour display format and column 0 the 12-hour one.
  return vlTimeEditFormat(FTimeFormat, FUse24HourFormat ? 2 : 0);
}

void TvlCustomTimeEditProperties::LocaleFormatsChanged() {
  // The masks are rebuilt first (the listener made at start-up comes first).
  vlRebuildTimeEditMasks();
  // The mask is reapplied from the rebuilt table before the inherited handling runs.
  ApplyEditMask();
  inherited::LocaleFormatsChanged();
}

void TvlCustomTimeEditProperties::SetShowDate(Boolean Value) {
  // An unchanged value returns early and raises no Changed.
  if (FShowDate == Value) return;
  FShowDate = Value;
  Changed();
}

void TvlCustomTimeEditProperties::SetTimeFormat(TvlTimeEditTimeFormat Value) {
  if (FTimeFormat == Value) return;
  FTimeFormat = Value;
  // The mask is reapplied before Changed so that handlers see the new mask; ShowDate and
  // UseTimeFormatWhenUnfocused affect only display, so they skip this step.
  ApplyEditMask();
  Changed();
}

void TvlCustomTimeEditProperties::SetUse24HourFormat(Boolean Value) {
  if (FUse24HourFormat == Value) return;
  FUse24HourFormat = Value;
  ApplyEditMask();
  Changed();
}

void TvlCustomTimeEditProperties::SetUseTimeFormatWhenUnfocused(Boolean Value) {
  if (FUseTimeFormatWhenUnfocused == Value) return;
  FUseTimeFormatWhenUnfocused = Value;
  Changed();
}

TvlCustomEditClass TvlCustomTimeEditProperties::GetContainerClass() const { return ClassOf<TvlTimeEdit>(); }

TvlMaskEditModeClass TvlCustomTimeEditProperties::GetModeClass(TvlEditMaskKind) const {
  // The same mode class is used whatever the mask kind.
  return ClassOf<TvlTimeEditMaskMode>();
}

void TvlCustomTimeEditProperties::GetAmPmStyle(String& AAm, String& APm) {
  // The designators are read from the current format settings on every call.
  AAm = FormatSettings().TimeAMString;
  APm = FormatSettings().TimePMString;
}

Integer TvlCustomTimeEditProperties::GetTimePartStart(TvlTimePart APart) {
  // Positions are 1-based in "hh:nn:ss AM": hour 1, minute 4, second 7. The designator starts at
  // DigitsLength() + 2, that is 10, 7 or 4.
  if (APart == tpAmPm) return 10 - 3 * Integer(FTimeFormat);
  return 3 * Integer(APart) + 1;
}

void TvlCustomTimeEditProperties::GetTimePartInfo(Integer APos, TvlTimePartInfo& AInfo) {
  Integer p = APos;
  // APos is 1-based and is held to MaxLength when one is set.
  if (MaxLength() > 0) p = std::min(p, MaxLength());
  AInfo.Use24HourFormat = FUse24HourFormat;
  GetAmPmStyle(AInfo.AmString, AInfo.PmString);
  // In 12-hour mode every position past the digits is the designator.
  if (!FUse24HourFormat && p > DigitsLength()) {
    AInfo.Kind = tpAmPm;
  } else {
    const String format = UpperCase(TimeDisplayFormat());
    p = std::clamp(p, 1, Integer(format.size()));
    Char c = format[size_t(p - 1)];
    // A separator falls to the part on its right: in "HH:NN:SS" position 3 is ':' and position 4
    // is 'N', so the caret counts as on the minutes.
    if (c != u'H' && c != u'N' && c != u'S') c = format[size_t(std::min(p + 1, Integer(format.size())) - 1)];
    // Any character other than H or N counts as seconds.
    AInfo.Kind = c == u'H' ? tpHour : c == u'N' ? tpMinute : tpSecond;
  }
  AInfo.Start = GetTimePartStart(AInfo.Kind);
  AInfo.Length = GetTimePartLength(AInfo.Kind);
}

Boolean TvlCustomTimeEditProperties::TryTextToDateTime(const String& AText, TDateTime& AValue) {
  const String text = Trim(AText);
  // Blank text fails. A time alone is tried before a date and time.
  return !text.empty() && (TryStrToTime(text, AValue) || TryStrToDateTime(text, AValue));
}

void TvlCustomTimeEditProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue,
                                                      Boolean AEditFocused) {
  auto trimmed = [](const String& S) { return TrimRight(S); };
  if (VarIsNull(AEditValue) || VarIsEmpty(AEditValue)) {
    // Focused with no value, the editor shows midnight in the display format so the mask is
    // filled; unfocused, it shows nothing.
    DisplayValue = Variant(AEditFocused ? trimmed(FormatDateTime(TimeDisplayFormat(), 0)) : String());
    return;
  }
  // Any other variant type cannot be shown and throws the conversion error.
  if (!VarIsStr(AEditValue) && !vlVarIsNumber(AEditValue) && !vlVarIsDateTime(AEditValue))
    throw EConvertError(vlGetResourceStringText(vlSEditTimeConvertError));
  TDateTime value = 0;
  if (VarIsStr(AEditValue)) {
    if (!TryTextToDateTime(VarToStr(AEditValue), value)) {
      // Never the current time or midnight for a text that does not read.
      DisplayValue = Variant(VarToStr(AEditValue));
      return;
    }
  } else
    value = AEditValue.AsDouble();
  // The date is shown only with ShowDate and a nonzero whole part: 45000.5 shows a date, 0.5 does
  // not.
  const Boolean withDate = FShowDate && value != 0 && Int(value) != 0;
  String text;
  try {
    // Focused text always uses the display format; unfocused text uses the locale's date-time or
    // time text, or the display format when UseTimeFormatWhenUnfocused is set.
    if (AEditFocused)
      text = FormatDateTime(TimeDisplayFormat(), value);
    else if (withDate)
      text = DateTimeToStr(value);
    else
      text = FUseTimeFormatWhenUnfocused ? FormatDateTime(TimeDisplayFormat(), value) : TimeToStr(value);
  } catch (const Exception&) {
    // If formatting throws, the raw value's text is shown instead.
    text = VarToStr(AEditValue);
  }
  // Trailing spaces are dropped, as left by an empty designator.
  DisplayValue = Variant(trimmed(text));
}

Variant TvlCustomTimeEditProperties::GetEmptyDisplayValue() {
  return Variant(TrimRight(FormatDateTime(TimeDisplayFormat(), 0)));
}

Boolean TvlCustomTimeEditProperties::IsDisplayValueValid(Variant& DisplayValue, Boolean) {
  TDateTime value = 0;
  if (!TryTextToDateTime(VarToStr(DisplayValue), value)) return false;
  // On success the text is rewritten in the display format; on failure DisplayValue is left as it
  // was.
  DisplayValue = Variant(TrimRight(FormatDateTime(TimeDisplayFormat(), value)));
  return true;
}

Boolean TvlCustomTimeEditProperties::IsEditValueValid(Variant& EditValue, Boolean AEditFocused) {
  if (VarIsStr(EditValue)) {
    // The text is checked on a copy, so the caller's value is not rewritten.
    Variant display = EditValue;
    return IsDisplayValueValid(display, AEditFocused);
  }
  // Null, empty, number and date-time values are always valid.
  return VarIsNull(EditValue) || VarIsEmpty(EditValue) || vlVarIsDateTime(EditValue) || vlVarIsNumber(EditValue);
}

void TvlCustomTimeEditProperties::ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, Boolean& AError,
                                                       TvlCustomEdit* AEdit) {
  Variant display = ADisplayValue;
  // An error set by the caller stays set and gets the time message if it has no text.
  if (!AError && !IsDisplayValueValid(display, true)) AError = true;
  if (AError && AErrorText.empty()) AErrorText = vlGetResourceStringText(vlSEditTimeConvertError);
  // The editors' common validation: the spin editor's numeric rules do not apply.
  TvlCustomEditProperties::ValidateDisplayValue(ADisplayValue, AErrorText, AError, AEdit);
}

// The Default values given here match those set in Create.
CL_IMPLEMENT_CLASS_PUBLISHED(TvlTimeEditProperties, P) {
  using T = TvlTimeEditProperties;
  P.Property(u"Alignment", &T::Alignment, &T::SetAlignment).Stored(&T::IsAlignmentStored);
  P.Property(u"AssignedValues", &T::AssignedValues, &T::SetAssignedValues);
  P.Property(u"AutoCorrectHours", &T::AutoCorrectHours, &T::SetAutoCorrectHours).Default(true);
  P.Property(u"AutoSelect", &T::AutoSelect, &T::SetAutoSelect).Default(true);
  P.Property(u"BeepOnError", &T::BeepOnError, &T::SetBeepOnError).Default(false);
  P.Property(u"Circular", &T::Circular, &T::SetCircular).Default(false);
  P.Property(u"ClearKey", &T::ClearKey, &T::SetClearKey).Default(Word(0));
  P.Property(u"HideSelection", &T::HideSelection, &T::SetHideSelection).Default(true);
  P.Property(u"ImeMode", &T::ImeMode, &T::SetImeMode).Default(imDontCare);
  P.Property(u"ImeName", &T::ImeName, &T::SetImeName);
  P.Property(u"ImmediatePost", &T::ImmediatePost, &T::SetImmediatePost).Default(false);
  P.Property(u"Increment", &T::Increment, &T::SetIncrement).Stored(&T::IsIncrementStored);
  P.Property(u"LargeIncrement", &T::LargeIncrement, &T::SetLargeIncrement).Stored(&T::IsLargeIncrementStored);
  P.Property(u"ReadOnly", &T::ReadOnly, &T::SetReadOnly).Stored(&T::IsReadOnlyStored);
  P.Property(u"ShowDate", &T::ShowDate, &T::SetShowDate).Default(false);
  P.Property(u"SpinButtons", &T::SpinButtons, &T::SetSpinButtons);
  P.Property(u"TimeFormat", &T::TimeFormat, &T::SetTimeFormat).Default(tfHourMinSec);
  P.Property(u"Use24HourFormat", &T::Use24HourFormat, &T::SetUse24HourFormat).Default(true);
  P.Property(u"UseCtrlIncrement", &T::UseCtrlIncrement, &T::SetUseCtrlIncrement).Default(false);
  P.Property(u"UseLeftAlignmentOnEditing", &T::UseLeftAlignmentOnEditing, &T::SetUseLeftAlignmentOnEditing)
      .Stored(&T::IsUseLeftAlignmentOnEditingStored);
  P.Property(u"UseTimeFormatWhenUnfocused", &T::UseTimeFormatWhenUnfocused, &T::SetUseTimeFormatWhenUnfocused)
      .Default(true);
  P.Property(u"ValidateOnEnter", &T::ValidateOnEnter, &T::SetValidateOnEnter).Default(true);
  P.Property(u"OnChange", &T::OnChange, &T::SetOnChange);
  P.Property(u"OnEditValueChanged", &T::OnEditValueChanged, &T::SetOnEditValueChanged);
  P.Property(u"OnValidate", &T::OnValidate, &T::SetOnValidate);
}

// --- The editor -----------------------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomTimeEdit)

void TvlCustomTimeEdit::Initialize() {
  inherited::Initialize();
  // The text is a time: it never follows the component's name.
  TControlStyle style = ControlStyle();
  style.Exclude(csSetCaption);
  SetControlStyle(style);
}

void TvlCustomTimeEdit::PropertiesChanged(TObject* Sender) {
  // Unfocused, the editor refreshes its shown text from the data binding; with a window it then
  // puts the caret at the end with nothing selected.
  if (!InternalFocused() && DataBinding()) DataBinding()->UpdateDisplayValue();
  if (InnerEdit() && HandleAllocated()) SetSelection(Integer(CurrentDisplayText().size()), 0);
  inherited::PropertiesChanged(Sender);
}

void TvlCustomTimeEdit::InternalSetEditValue(const Variant& AValue, Boolean AValidate) {
  Variant check = AValue;
  TDateTime date = 0;
  // Null, empty or invalid values reset the saved date to 0.
  if (VarIsNull(AValue) || VarIsEmpty(AValue) || (AValidate && !ActiveProperties()->IsEditValueValid(check, true)))
    FSavedDate = 0;
  else if (VarIsStr(AValue)) {
    // A date and time is tried before a time alone; text that reads as neither leaves FSavedDate
    // unchanged.
    if (TryStrToDateTime(Trim(VarToStr(AValue)), date) || TryStrToTime(Trim(VarToStr(AValue)), date))
      FSavedDate = Int(date);
  } else if (vlVarIsNumber(AValue) || vlVarIsDateTime(AValue))
    FSavedDate = Int(AValue.AsDouble());
  inherited::InternalSetEditValue(AValue, AValidate);
}

void TvlCustomTimeEdit::PrepareEditValue(const Variant& ADisplayValue, Variant& EditValue, Boolean) {
  TvlCustomTimeEditProperties* p = ActiveProperties();
  String text = VarToStr(ADisplayValue);
  // An empty text is no time at all, as Null shows no text.
  if (Trim(text).empty()) {
    EditValue = Null();
    return;
  }
  String am, pm;
  p->GetAmPmStyle(am, pm);
  // In 12-hour mode the text is split at DigitsLength() into digits and designator.
  if (!p->Use24HourFormat()) {
    const String designator = text.size() > size_t(p->DigitsLength()) ? text.substr(size_t(p->DigitsLength())) : String();
    text = text.substr(0, std::min(text.size(), size_t(p->DigitsLength())));
    // Hours alone get ":00" so they read as a time: "07 PM" becomes "07:00 PM".
    if (text.size() == 2) text += u":00";
    // The AM string is used when the shown designator contains it, and PM otherwise.
    text += u" " + (!am.empty() && designator.find(am) != String::npos ? am : pm);
  } else if (text.size() == 2)
    text += u":00";
  TDateTime time = 0;
  if (!Trim(text).empty() && !TryStrToTime(Trim(text), time)) {
    // Text that does not read keeps the last good value: validation refuses it.
    EditValue = this->EditValue();
    return;
  }
  // The time is joined to the saved date: a saved date of 45000 and 0.5 give 45000.5.
  EditValue = VarFromDateTime(AddTime(FSavedDate, time));
}

Variant TvlCustomTimeEdit::GetEditingValue() {
  Variant v;
  // The current text is parsed as if the editor were focused, so the value follows what is typed.
  PrepareEditValue(Variant(CurrentDisplayText()), v, true);
  return v;
}

TDateTime TvlCustomTimeEdit::Time() {
  Variant v;
  // Focused, the value is read from the text; unfocused, the stored edit value is used.
  if (InternalFocused())
    PrepareEditValue(Variant(CurrentDisplayText()), v, true);
  else
    v = EditValue();
  TDateTime value = 0;
  if (VarIsStr(v)) {
    // A text that does not read has no time: an error, not midnight.
    const String text = Trim(VarToStr(v));
    if (!TryStrToDateTime(text, value) && !TryStrToTime(text, value))
      throw EConvertError(vlGetResourceStringText(vlSEditTimeConvertError));
  } else if (vlVarIsNumber(v) || vlVarIsDateTime(v))
    value = v.AsDouble();
  // Only the time of day is returned, never negative: -2.25 gives 0.25, and Null gives 0.
  return std::fabs(Frac(value));
}

// The saved date is kept, and any whole part of Value is dropped.
void TvlCustomTimeEdit::SetTime(TDateTime Value) { SetInternalEditValue(VarFromDateTime(AddTime(FSavedDate, Value))); }

Variant TvlCustomTimeEdit::GetValue() {
  TvlCustomTimeEditProperties* p = ActiveProperties();
  const String text = CurrentDisplayText();
  auto number = [&](size_t AStart) {
    // A two-character pair that is missing or does not read counts as 0.
    return AStart + 2 <= text.size() ? StrToIntDef(text.substr(AStart, 2), 0) : 0;
  };
  Integer seconds = number(0);
  // In 12-hour mode 12 becomes 0, so that "12:00 AM" is midnight and PM then adds half a day.
  if (!p->Use24HourFormat()) seconds %= 12;
  seconds *= 3600;
  if (p->TimeFormat() != tfHour) seconds += number(3) * 60;
  if (p->TimeFormat() == tfHourMinSec) seconds += number(6);
  String am, pm;
  p->GetAmPmStyle(am, pm);
  // PM is detected by the text's ending: "07:30 PM" in hour-minute format gives 7·3600 + 30·60 +
  // 43200 = 70200.
  if (!p->Use24HourFormat() && !pm.empty() && text.size() >= pm.size() &&
      text.compare(text.size() - pm.size(), pm.size(), pm) == 0)
    seconds += 43200;
  return Variant(Double(seconds));
}

void TvlCustomTimeEdit::SetValue(const Variant& AValue) {
  // Seconds become a day fraction, for example 70200 / 86400 = 0.8125. Values that are not numbers
  // are ignored.
  if (vlVarIsNumber(AValue)) SetTime(AValue.AsDouble() / kSecondsPerDay);
}

void TvlCustomTimeEdit::GetDisplayTextForValue(const Variant& AValue, String& AText) {
  Variant display;
  // AValue is in seconds, and *1000/86400000 equals /86400, so 43200 is shown as noon.
  ActiveProperties()->PrepareDisplayValue(VarFromDateTime(AValue.AsDouble() * 1000 / 86400000), display,
                                          InternalFocused());
  AText = VarToStr(display);
}

TvlTimePart TvlCustomTimeEdit::CaretPart() {
  TvlTimePartInfo info;
  // SelStart is 0-based while GetTimePartInfo takes 1-based positions; with no inner edit the hour
  // is used.
  ActiveProperties()->GetTimePartInfo(InnerEdit() ? SelStart() + 1 : 1, info);
  return info.Kind;
}

Double TvlCustomTimeEdit::GetRoundedIncrement(TvlSpinEditButton AButton) {
  TvlCustomTimeEditProperties* p = ActiveProperties();
  // On the designator, any button toggles half a day: forward before noon and backward from noon
  // on.
  if (FSpinPart == tpAmPm) return GetValue().AsDouble() < 43200 ? 43200 : -43200;
  const Boolean fast = AButton == sebFastBackward || AButton == sebFastForward;
  const Double sign = AButton == sebBackward || AButton == sebFastBackward ? -1 : 1;
  // FSpinPart indexes kPartSeconds, so one forward step on the minutes is 60 and a fast backward
  // step with LargeIncrement 5 is -300.
  return sign * (fast ? p->LargeIncrement() : p->Increment()) * kPartSeconds[FSpinPart];
}

Boolean TvlCustomTimeEdit::Increment(TvlSpinEditButton AButton) {
  // A step from a text that does not read would start at midnight.
  const String shown = CurrentDisplayText();
  Variant check(shown);
  // Blank text may be stepped; text that is not blank and does not read gets a beep and no step.
  if (!Trim(shown).empty() && !ActiveProperties()->IsDisplayValueValid(check, InternalFocused())) {
    MessageBeep(0);
    return false;
  }
  const Boolean windowed = InnerEdit() && HandleAllocated();
  const Integer caret = windowed ? SelStart() : 0;
  // Set before the inherited step because GetRoundedIncrement reads it.
  FSpinPart = windowed ? CaretPart() : tpHour;
  TDispatchHold hold(this);
  const Boolean changed = inherited::Increment(AButton);
  // Handlers run during the step may destroy the editor, so nothing more is touched then.
  if (IsDestroying() || !windowed) return changed;
  TvlCustomTimeEditProperties* p = ActiveProperties();
  if (FSpinPart == tpAmPm) {
    const String text = CurrentDisplayText();
    // This is the 0-based start of the designator: DigitsLength() + 1, past the space after the
    // digits. Any further spaces are skipped, and the selection runs to the end.
    size_t start = size_t(9 - 3 * Integer(p->TimeFormat()));
    while (start < text.size() && text[start] == u' ') ++start;
    SetSelection(Integer(start), Integer(text.size() - std::min(start, text.size())));
  } else
    SetSelection(caret <= 1 ? 1 : caret <= 4 ? 4 : 7, 1);
  return changed;
}

void TvlCustomTimeEdit::ShowTypedText(const String& AText, Integer ACaret) {
  if (!InnerEdit()) return;
  const Boolean saved = IsKeyboardActionNow();
  // While the inner edit takes the text, the change counts as a keyboard action; Finally restores
  // the old flag unless the editor is being destroyed.
  SetKeyboardActionNow(true);
  TDispatchHold hold(this);
  {
    Finally restore([&] {
      if (!IsDestroying()) SetKeyboardActionNow(saved);
    });
    InnerEdit()->SetEditValue(Variant(AText));
  }
  if (IsDestroying()) return;
  // The mode's copy of the text is kept in step with the inner edit.
  if (Mode()) Mode()->SetText(AText);
  Integer caret = ACaret;
  // A caret on ':' or a space moves past it; one character is selected unless the caret is at the
  // end.
  if (caret < Integer(AText.size()) && (AText[size_t(caret)] == u':' || AText[size_t(caret)] == u' ')) ++caret;
  SetSelection(caret, caret < Integer(AText.size()) ? 1 : 0);
}

// Typing keeps every part a valid number: a digit that cannot stand where
// it is typed is moved or completed ("9" as the first hour digit gives 09).
Boolean TvlCustomTimeEdit::CanTypeChar(Integer APos, Char& AChar) {
  TvlCustomTimeEditProperties* p = ActiveProperties();
  String text = CurrentDisplayText();
  TvlTimePartInfo info;
  // APos is 0-based; P and info.Start are 1-based.
  p->GetTimePartInfo(APos + 1, info);
  const Integer P = APos + 1;
  if (info.Kind == tpAmPm) {
    // Designators compare in the locale's case rules ("ö" types "Ö").
    const String& am = info.AmString;
    const String& pm = info.PmString;
    // d becomes the first 1-based index where the designators differ, ignoring case; designators
    // that share their first k characters give d = k + 1.
    Integer d = 1;
    while (d <= Integer(std::min(am.size(), pm.size())) &&
           AnsiUpperCase(am.substr(size_t(d - 1), 1)) == AnsiUpperCase(pm.substr(size_t(d - 1), 1)))
      ++d;
    const Integer i = P - info.Start + 1;
    const String c = AnsiUpperCase(String(1, AChar));
    auto same = [&](const String& S, Integer AIndex) {
      return AIndex >= 1 && AIndex <= Integer(S.size()) && AnsiUpperCase(S.substr(size_t(AIndex - 1), 1)) == c;
    };
    // Before d, the typed character must match the shared character and takes am's own case.
    if (i < d) {
      if (!same(am, i)) return false;
      AChar = am[size_t(i - 1)];
      return true;
    }
    // After d, the typed character must match what is already shown.
    if (i > d) {
      if (P > Integer(text.size()) || AnsiUpperCase(text.substr(size_t(P - 1), 1)) != c) return false;
      AChar = text[size_t(P - 1)];
      return true;
    }
    // At d, the character picks AM or PM, the whole designator is written in, and the key is then
    // refused because the text is already shown.
    const String* designator = same(am, d) ? &am : same(pm, d) ? &pm : nullptr;
    if (!designator) return false;
    const size_t start = size_t(info.Start - 1);
    text = text.substr(0, std::min(start, text.size())) + *designator;
    ShowTypedText(text, Integer(text.size()));
    return false;
  }
  // Non-digits and positions past the text are left to the mask.
  if (!IsDigit(AChar) || P > Integer(text.size())) return true;
  // Hours run 0 to 23, or 1 to 12 in 12-hour mode; minutes and seconds run 0 to 59.
  const Integer maximum = info.Kind == tpHour ? (p->Use24HourFormat() ? 23 : 12) : 59;
  const Integer minimum = info.Kind == tpHour && !p->Use24HourFormat() ? 1 : 0;
  const size_t start = size_t(info.Start - 1);
  if (start + 2 > text.size()) return true;
  String field = text.substr(start, 2);
  const Boolean first = size_t(APos) == start;
  // The typed digit is tried in place within the two-digit part.
  field[first ? 0 : 1] = AChar;
  const Integer value = (field[0] - u'0') * 10 + (field[1] - u'0');
  if (value >= minimum && value <= maximum) return true;
  // This is the highest digit that can start the part: '2' for 23, '1' for 12 and '5' for 59.
  const Char maxFirst = Char(u'0' + maximum / 10);
  if (first) {
    // For a first digit: '0' shifts the old first digit right ("10" becomes "01"), a digit above
    // maxFirst is padded ('9' gives "09", caret past the part), and any other digit takes a
    // trailing 0 (24-hour '2' over "05" gives "20").
    if (AChar == u'0')
      field = String(1, u'0') + text[start];
    else if (AChar > maxFirst)
      field = String(1, u'0') + AChar;
    else
      field = String(1, AChar) + u'0';
    text.replace(start, 2, field);
    ShowTypedText(text, Integer(start) + (AChar > maxFirst ? 2 : 1));
    return false;
  }
  if (AChar == u'0') {
    AChar = 0;  // refused with a beep
    return true;
  }
  // A second digit that cannot follow the first is padded instead: in 12-hour mode, '5' after '1'
  // gives "05".
  text[start] = u'0';
  text[start + 1] = AChar;
  ShowTypedText(text, Integer(start) + 2);
  return false;
}

// --- The published editor and the filter helper ------------------------------------------------------------------

CL_IMPLEMENT_CLASS_PUBLISHED(TvlTimeEdit, P) {
  using T = TvlTimeEdit;
  P.Property(u"AutoSize", &T::AutoSize, &T::SetAutoSize).Default(true);
  P.Property(u"EditValue", &T::PublishedEditValue, &T::SetPublishedEditValue);
  P.Property(u"Properties", &T::Properties, &T::SetProperties);
  P.Property(u"Style", &T::Style, &T::SetStyle);
  P.Property(u"StyleDisabled", &T::StyleDisabled, &T::SetStyleDisabled);
  P.Property(u"StyleFocused", &T::StyleFocused, &T::SetStyleFocused);
  P.Property(u"StyleHot", &T::StyleHot, &T::SetStyleHot);
  // Not stored, because EditValue already carries the time.
  P.Property(u"Time", &T::PublishedTime, &T::SetPublishedTime).Stored(false);
}

CL_IMPLEMENT_CLASS(TvlFilterTimeEditHelper)

TvlCustomEditClass TvlFilterTimeEditHelper::GetFilterEditClass() const { return ClassOf<TvlTimeEdit>(); }

void TvlFilterTimeEditHelper::InitializeFilterEdit(TvlCustomEdit* AEdit,
                                                   TvlCustomEditProperties* AEditProperties) const {
  inherited::InitializeFilterEdit(AEdit, AEditProperties);
  // The filter editor starts at midnight on its saved date.
  if (auto* edit = dynamic_cast<TvlCustomTimeEdit*>(AEdit)) edit->SetTime(0);
}
