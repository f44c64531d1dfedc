/*
 * Implements a date editor in three layers. The properties object derives the input kind, edit
 * mask and popup buttons from Kind unless its assigned-value flags mark them as set explicitly. It
 * converts between the edit value (a date, a number or a string) and the shown text, and checks
 * typed text against the bounds, DateOnError and SaveTime. The editor creates a popup calendar on
 * first drop-down, fills it from the current date each time it opens, and writes the chosen date
 * back under locked change events. A filter helper and a start-up step counted by gStartupCount
 * register the classes once for the whole program.
 */
#include "lib/editors/buttons/vlDateEdit.h"

#include <cmath>
#include <optional>

#include "lib/editors/framework/vlEditConsts.h"
#include "lib/editors/framework/vlEditStyles.h"
#include "lib/editors/framework/vlEditViewInfo.h"
#include "lib/foundation/vlVariants.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/ModuleInit.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/VariantTexts.h"
#include "platform/rtl/Variants.h"
#include "platform/win/Windows.h"

using namespace win;

namespace {

// The text of the date error resource, used as the starting error text of each validation.
String DateErrorText() { return vlGetResourceStringText(vlSDateError); }

// True unless the format controller's UseDrevikDateTimeFormats is set. The result is passed to
// vlTryStrToDateTime as its conversion choice.
Boolean UseVariantConversion() { return !vlFormatController()->UseDrevikDateTimeFormats(); }

// The text of a string variant, read in place where it can be (a grid reads
// a date text per cell shown), else converted into ABuffer.
const String& TextOf(const Variant& AValue, String& ABuffer) {
  // The returned reference lives only as long as both AValue and ABuffer.
  if (const String* S = VarStrRef(AValue)) return *S;
  ABuffer = VarToStr(AValue);
  return ABuffer;
}

// The whole days of a date-time, toward zero.
TDateTime WholeDays(TDateTime ADate) { return std::trunc(ADate); }

// The time part of a date-time, whatever its sign.
TDateTime TimePart(TDateTime ADate) { return std::fabs(ADate - WholeDays(ADate)); }

// Zero counts as positive. Example: -2.25 splits into WholeDays -2 and TimePart 0.25, and -2 +
// SignOf(-2)·0.25 rebuilds -2.25.
Double SignOf(TDateTime ADate) { return ADate >= 0 ? 1 : -1; }

// Whether A lies before B in time (before day zero a later time of a day has
// the lower number).
Boolean IsBefore(TDateTime A, TDateTime B) { return vlDateTimeMoment(A) < vlDateTimeMoment(B); }

// Today's date, or now.
TDateTime CurrentMoment() { return vlNowFunction ? vlNowFunction() : Now(); }

}  // namespace

// --- Assigned values ------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS_PUBLISHED(TvlDateEditPropertiesValues, P) {
  using T = TvlDateEditPropertiesValues;
  // The assigned-value flags are published but not stored.
  P.Property(u"DateButtons", &T::DateButtons, &T::SetDateButtons).Stored(false);
  P.Property(u"InputKind", &T::InputKind, &T::SetInputKind).Stored(false);
  P.Property(u"MaxDate", &T::MaxValue, &T::SetMaxValue).Stored(false);
  P.Property(u"MinDate", &T::MinValue, &T::SetMinValue).Stored(false);
}

// Runs inside one update so the setters' change notices merge into one. Only the DateButtons and
// InputKind flags are copied here; inherited::Assign handles the rest.
void TvlDateEditPropertiesValues::Assign(TPersistent* Source) {
  BeginUpdate();
  Finally done([&] { EndUpdate(); });
  inherited::Assign(Source);
  if (auto* s = dynamic_cast<TvlDateEditPropertiesValues*>(Source)) {
    SetDateButtons(s->FDateButtons);
    SetInputKind(s->FInputKind);
  }
}

void TvlDateEditPropertiesValues::RestoreDefaults() {
  BeginUpdate();
  Finally done([&] { EndUpdate(); });
  inherited::RestoreDefaults();
  SetDateButtons(false);
  SetInputKind(false);
}

// The flag marks DateButtons of the properties as set explicitly. The owning properties are told
// only when the flag really changes and they exist.
void TvlDateEditPropertiesValues::SetDateButtons(Boolean Value) {
  if (FDateButtons == Value) return;
  FDateButtons = Value;
  if (Properties()) Properties()->Changed();
}

void TvlDateEditPropertiesValues::SetInputKind(Boolean Value) {
  if (FInputKind == Value) return;
  FInputKind = Value;
  if (Properties()) Properties()->Changed();
}

// --- Properties -----------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomDateEditProperties)

void TvlCustomDateEditProperties::Create(TPersistent* AOwner) {
  // The defaults here match the Default() values published for TvlDateEditProperties.
  inherited::Create(AOwner);
  FArrowsForYear = true;
  FDateOnError = deNoChange;
  FKind = ckDate;
  FSaveTime = true;
  FShowTime = true;
  FYearsInMonthList = true;
  SetCaseInsensitive(true);
  SetImmediateDropDown(false);
  SetPopupSizeable(false);
  // Builds the mask at once so it matches the default Kind before any change arrives.
  RebuildEditMask();
}

TvlCustomEditClass TvlCustomDateEditProperties::GetContainerClass() const { return ClassOf<TvlDateEdit>(); }

TvlCustomEditPopupWindowClass TvlCustomDateEditProperties::GetPopupWindowClass() const {
  return ClassOf<TvlDateEditPopupWindow>();
}

// Standard masks get the date mode, whose GetBlankAt puts '0' blanks in the time fields.
TvlMaskEditModeClass TvlCustomDateEditProperties::GetModeClass(TvlEditMaskKind AMaskKind) const {
  if (AMaskKind == emkStandard) return ClassOf<TvlDateEditMaskStandardMode>();
  return inherited::GetModeClass(AMaskKind);
}

// Each flag is cleared first, and the value is copied only where the source had it set explicitly.
// Otherwise a source that derived its buttons or input kind from Kind would pin them in this
// object.
void TvlCustomDateEditProperties::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TvlCustomDateEditProperties*>(Source);
  if (!s) {
    inherited::Assign(Source);
    return;
  }
  BeginUpdate();
  Finally end([&] { EndUpdate(); });
  inherited::Assign(Source);
  SetArrowsForYear(s->FArrowsForYear);
  AssignedValues()->SetDateButtons(false);
  if (s->AssignedValues()->DateButtons()) SetDateButtons(s->FDateButtons);
  SetDateOnError(s->FDateOnError);
  AssignedValues()->SetInputKind(false);
  if (s->AssignedValues()->InputKind()) SetInputKind(s->FInputKind);
  SetKind(s->FKind);
  SetSaveTime(s->FSaveTime);
  SetShowTime(s->FShowTime);
  SetWeekNumbers(s->FWeekNumbers);
  SetYearsInMonthList(s->FYearsInMonthList);
}

// SetMaskKind and SetEditMask may report changes that come back here, so FRebuildingMask stops the
// recursion. EndUpdate(false) keeps the rebuild itself from firing, and the inherited call then
// reports once.
void TvlCustomDateEditProperties::FirePropertiesChanged() {
  if (!FRebuildingMask) {
    FRebuildingMask = true;
    Finally done([&] { FRebuildingMask = false; });
    BeginUpdate();
    Finally end([&] { EndUpdate(false); });
    RebuildEditMask();
  }
  inherited::FirePropertiesChanged();
}

// Masks come from the format controller, so a locale change rebuilds the mask before notifying.
void TvlCustomDateEditProperties::LocaleFormatsChanged() {
  BeginUpdate();
  Finally end([&] { EndUpdate(false); });
  RebuildEditMask();
  inherited::LocaleFormatsChanged();
}

// Example: Kind ckDateTime with no explicit input kind gives ikMask and the controller's standard
// date-time mask; ckDate gives ikRegExpr and the regular-expression date mask.
void TvlCustomDateEditProperties::RebuildEditMask() {
  TvlFormatController* fc = vlFormatController();
  switch (InputKind()) {
    case ikMask:
      SetMaskKind(emkStandard);
      SetEditMask(FKind == ckDateTime ? fc->StandardDateTimeEditMask() : fc->StandardDateEditMask());
      break;
    case ikRegExpr:
      SetMaskKind(emkRegExprEx);
      SetEditMask(FKind == ckDateTime ? fc->RegExprDateTimeEditMask() : fc->RegExprDateEditMask());
      break;
    default:
      SetMaskKind(emkStandard);
      SetEditMask(String());
      break;
  }
}

// Without an explicit value the buttons follow Kind: ckDate gives Clear and Today, and any other
// kind gives Clear and Now.
TDateButtons TvlCustomDateEditProperties::DateButtons() {
  if (AssignedValues()->DateButtons()) return FDateButtons;
  return FKind == ckDate ? TDateButtons{btnClear, btnToday} : TDateButtons{btnClear, btnNow};
}

// Setting a value marks it explicit even when it equals the derived default. Listeners are told
// only when the value or the flag actually changed.
void TvlCustomDateEditProperties::SetDateButtons(TDateButtons Value) {
  const Boolean same = AssignedValues()->DateButtons() && FDateButtons == Value;
  FDateButtons = Value;
  BeginUpdate();
  Finally done([&] { EndUpdate(!same); });
  AssignedValues()->SetDateButtons(true);
}

// A non-Gregorian calendar always gives ikStandard, even over an explicit value. Otherwise the
// default is ikMask for ckDateTime and ikRegExpr for the other kinds.
TvlInputKind TvlCustomDateEditProperties::InputKind() {
  if (!vlIsGregorianCalendar()) return ikStandard;
  if (AssignedValues()->InputKind()) return FInputKind;
  return FKind == ckDateTime ? ikMask : ikRegExpr;
}

void TvlCustomDateEditProperties::SetInputKind(TvlInputKind Value) {
  const Boolean same = AssignedValues()->InputKind() && FInputKind == Value;
  FInputKind = Value;
  BeginUpdate();
  Finally done([&] { EndUpdate(!same); });
  AssignedValues()->SetInputKind(true);
}

// Each of these setters calls Changed only when the value really changes.
void TvlCustomDateEditProperties::SetArrowsForYear(Boolean Value) {
  if (FArrowsForYear == Value) return;
  FArrowsForYear = Value;
  Changed();
}

void TvlCustomDateEditProperties::SetDateOnError(TDateOnError Value) {
  if (FDateOnError == Value) return;
  FDateOnError = Value;
  Changed();
}

void TvlCustomDateEditProperties::SetKind(TvlCalendarKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  Changed();
}

void TvlCustomDateEditProperties::SetSaveTime(Boolean Value) {
  if (FSaveTime == Value) return;
  FSaveTime = Value;
  Changed();
}

void TvlCustomDateEditProperties::SetShowTime(Boolean Value) {
  if (FShowTime == Value) return;
  FShowTime = Value;
  Changed();
}

void TvlCustomDateEditProperties::SetWeekNumbers(Boolean Value) {
  if (FWeekNumbers == Value) return;
  FWeekNumbers = Value;
  Changed();
}

void TvlCustomDateEditProperties::SetYearsInMonthList(Boolean Value) {
  if (FYearsInMonthList == Value) return;
  FYearsInMonthList = Value;
  Changed();
}

// ASide 0 is the lower bound and 1 the upper, and a zero date means unset. When both bounds are
// set they count only if min lies before max. Example: min 10 and max 5 (or both 7) switch both
// bounds off, while min 10 with max 0 keeps only the lower bound.
Boolean TvlCustomDateEditProperties::BoundCounts(Integer ASide) {
  const TDateTime minDate = MinDate(), maxDate = MaxDate();
  if (minDate != 0 && maxDate != 0) return IsBefore(minDate, maxDate);
  return ASide == 0 ? minDate != 0 : maxDate != 0;
}

Boolean TvlCustomDateEditProperties::HasBound(Integer ASide) { return BoundCounts(ASide); }

// For ckDateTime the current moment keeps its time; for other kinds only the day is kept.
TDateTime TvlCustomDateEditProperties::TodayValue() {
  const TDateTime now = CurrentMoment();
  return FKind == ckDateTime ? now : WholeDays(now);
}

// EmptyString wins when set; otherwise a standard mask shows its blanks. Focused in a date-time
// mask built by the controller, the time tail of that text is replaced by the same-length tail of
// the display text of time zero, so the time fields show digits.
String TvlCustomDateEditProperties::EmptyText(Boolean AFocused) {
  String text = EmptyString();
  if (text.empty()) {
    if (IsMasked() && MaskKind() == emkStandard) {
      // The standard mask's blanks and literals.
      Variant display;
      TvlCustomMaskEditProperties::PrepareDisplayValue(Variant(String()), display, true);
      text = VarToStr(display);
    }
  }
  TvlFormatController* fc = vlFormatController();
  if (AFocused && FKind == ckDateTime && InputKind() == ikMask && !fc->AssignedStandardDateTimeEditMask() &&
      !text.empty()) {
    const Integer timeLength = TvlFormatController::GetDateTimeStandardMaskStringLength(fc->TimeFormatInfo());
    String zero;
    vlDateTimeToDisplayText(true, true, false, zero, 0);
    if (timeLength > 0 && Integer(text.size()) >= timeLength && Integer(zero.size()) >= timeLength)
      text = text.substr(0, text.size() - size_t(timeLength)) + zero.substr(zero.size() - size_t(timeLength));
  }
  return text;
}

// Both the focused and the unfocused empty texts count as empty, and so does blank-only text.
Boolean TvlCustomDateEditProperties::IsEmptyText(const String& AText) {
  return AText.empty() || AText == EmptyText(false) || AText == EmptyText(true) || Trim(AText).empty();
}

// The memo exists only during MakeDisplayValue. A failed read is kept too, so the same bad text is
// not parsed twice there.
TDateTime TvlCustomDateEditProperties::TextToDate(const String& AText) {
  if (FTextRead && FTextRead->Valid && FTextRead->Text == AText) return FTextRead->Date;
  TDateTime date = vlNullDate;
  if (!vlTryStrToDateTime(AText, UseVariantConversion(), date)) date = vlNullDate;
  if (FTextRead) {
    FTextRead->Text = AText;
    FTextRead->Date = date;
    FTextRead->Valid = true;
  }
  return date;
}

// The validity test, the display and the check that the shown text reads
// back to the same day each read a text: within one display value the same
// text gives the same date, so it is read once (the shown text is most often
// the given one). Nothing is kept past the call.
Variant TvlCustomDateEditProperties::MakeDisplayValue(const Variant& AEditValue, Boolean AEditFocused) {
  // A nested call reuses the outer memo, and non-string values skip it. The pointer is cleared
  // before the local Read goes away.
  if (FTextRead || !VarIsStr(AEditValue)) return inherited::MakeDisplayValue(AEditValue, AEditFocused);
  TTextRead Read;
  FTextRead = &Read;
  Finally End([&] { FTextRead = nullptr; });
  return inherited::MakeDisplayValue(AEditValue, AEditFocused);
}

// Focused in ckDateTime, the time is shown when it is nonzero or the input is masked, since the
// mask has fixed time fields. Focused in ckDate, it needs ShowTime, standard input and a nonzero
// time. Unfocused, only ckDate with ShowTime off drops it.
String TvlCustomDateEditProperties::DateToText(TDateTime ADate, Boolean AFocused) {
  String text;
  if (ADate == vlNullDate) return text;
  TDateTime date = ADate;
  Boolean showTime;
  if (AFocused)
    showTime = FKind == ckDateTime ? (vlExtractTime(date) != 0 || InputKind() == ikMask)
                                   : (FShowTime && InputKind() == ikStandard && vlExtractTime(date) != 0);
  else
    showTime = !(FKind == ckDate && !FShowTime);
  if (!showTime) date = WholeDays(date);
  if (AFocused)
    vlDateTimeToDisplayText(InputKind() == ikMask, FKind == ckDateTime, false, text, date);
  else
    vlDateTimeToDisplayText(false, false, false, text, date);
  if (InputKind() == ikStandard) {
    // A text that does not read back to the same day takes the four-digit year.
    const TDateTime back = TextToDate(text);
    if (back == vlNullDate || WholeDays(back) != WholeDays(date))
      vlDateTimeToDisplayText(false, false, true, text, date);
  }
  // Trailing blanks and control codes go (as TrimRight), in place.
  size_t end = text.size();
  while (end > 0 && text[end - 1] <= u' ') --end;
  // Cuts in place rather than making a trimmed copy.
  text.resize(end);
  return text;
}

// Empty and soft-null values show the empty text. A string that does not read as a date, or a
// value that is neither a date nor a number, throws EConvertError. Numbers are taken as date-time
// days.
void TvlCustomDateEditProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue,
                                                      Boolean AEditFocused) {
  if (vlIsSoftNullVariant(AEditValue) || VarIsEmpty(AEditValue)) {
    DisplayValue = Variant(EmptyText(AEditFocused));
    return;
  }
  TDateTime date;
  if (VarIsStr(AEditValue)) {
    String buffer;
    date = TextToDate(TextOf(AEditValue, buffer));
    if (date == vlNullDate) throw EConvertError(u"Could not convert to date");
  } else if (vlVarIsDateTime(AEditValue) || vlVarIsNumber(AEditValue)) {
    date = AEditValue.AsDouble();
  } else {
    throw EConvertError(u"Could not convert to date");
  }
  if (date == vlNullDate) {
    DisplayValue = Variant(EmptyText(AEditFocused));
    return;
  }
  String text = DateToText(date, AEditFocused);
  if (AEditFocused && IsMasked()) text = PrepareDisplayText(text, true);
  DisplayValue = Variant(text);
}

// Runs the text through the mask of the base class, without any date reading.
String TvlCustomDateEditProperties::PrepareDisplayText(const String& AEditValue, Boolean AEditFocused) {
  Variant display;
  TvlCustomMaskEditProperties::PrepareDisplayValue(Variant(AEditValue), display, AEditFocused);
  return VarToStr(display);
}

// Non-strings are valid only as Null, a date or a number. A string is valid when it reads to a
// date, and an exception counts as invalid.
Boolean TvlCustomDateEditProperties::IsEditValueValid(Variant& EditValue, Boolean) {
  if (!VarIsStr(EditValue)) return VarIsNull(EditValue) || vlVarIsDateTime(EditValue) || vlVarIsNumber(EditValue);
  try {
    String buffer;
    const TDateTime date = TextToDate(TextOf(EditValue, buffer));
    return date != vlNullDate;
  } catch (const Exception&) {
    return false;
  }
}

// Standard input is checked by reading the date; masked input is left to the mask check of the
// base class.
Boolean TvlCustomDateEditProperties::IsDisplayValueValid(Variant& DisplayValue, Boolean AEditFocused) {
  if (InputKind() == ikStandard) return TextToDate(VarToStr(DisplayValue)) != vlNullDate;
  return inherited::IsDisplayValueValid(DisplayValue, AEditFocused);
}

// Without OnValidate handlers, unreadable text follows DateOnError: deToday takes today and deNull
// clears the value, while deNoChange is an error and restores the old text. With handlers,
// DateOnError is not applied: the text is first normalised so the handler sees canonical text, and
// whatever text it leaves is read again.
void TvlCustomDateEditProperties::ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText,
                                                       Boolean& AError, TvlCustomEdit* AEdit) {
  auto* edit = dynamic_cast<TvlCustomDateEdit*>(AEdit);
  AErrorText = DateErrorText();
  AError = false;
  const String text = VarToStr(ADisplayValue);
  const Boolean empty = IsEmptyText(text);
  TDateTime date = 0;
  if (!empty) AError = !vlTryTextToDate(text, date);
  TvlCustomEditProperties* own = AEdit ? AEdit->InternalProperties() : this;
  TvlCustomEditProperties* item = AEdit ? AEdit->ActiveProperties() : nullptr;
  // Handlers count on the editor's own properties or on differing active properties, such as a
  // repository item's.
  const Boolean handlers = Assigned(own->OnValidate()) || (item && item != own && Assigned(item->OnValidate()));
  Boolean textChangedByHandler = false;
  if (handlers) {
    if (!AError && !empty) ADisplayValue = Variant(DateToText(date, true));
    const String before = VarToStr(ADisplayValue);
    std::optional<TDispatchHold> hold;
    // The dispatch hold is only possible with an editor, hence the optional.
    if (AEdit) hold.emplace(AEdit);
    TvlCustomEditProperties::ValidateDisplayValue(ADisplayValue, AErrorText, AError, AEdit);
    // A handler that freed the editor (and with it, standing alone, these properties) ends the validation.
    if (AEdit && AEdit->IsDestroying()) return;
    // Compared so the failure path keeps a handler's rewritten text instead of restoring the old
    // one.
    textChangedByHandler = VarToStr(ADisplayValue) != before;
    if (!AError) {
      const String after = VarToStr(ADisplayValue);
      if (IsEmptyText(after))
        date = vlNullDate;
      else if (!vlTryTextToDate(after, date))
        AError = true;
    }
  } else if (AError) {
    switch (FDateOnError) {
      case deToday:
        date = TodayValue();
        AError = false;
        break;
      case deNull:
        date = vlNullDate;
        AError = false;
        break;
      default: break;
    }
  }
  // Restores the text of the editor's current edit value, unless a handler changed the text or no
  // editor was given.
  auto failWithOldText = [&] {
    AError = true;
    if (textChangedByHandler || !AEdit) return;
    Variant old;
    PrepareDisplayValue(AEdit->EditValue(), old, true);
    ADisplayValue = old;
  };
  if (AError) {
    failWithOldText();
    return;
  }
  try {
    if (date == vlNullDate || (empty && !handlers) || IsEmptyText(VarToStr(ADisplayValue))) {
      // A cleared date is Null, also where a time part is kept for SaveTime.
      if (edit) edit->SetSavedTime(0);
      ADisplayValue = Variant(EmptyText(true));
      return;
    }
    // Uses the same bound rules as BoundCounts, with the out-of-range error text in place of the
    // date error text.
    if ((BoundCounts(0) && IsBefore(date, MinDate())) || (BoundCounts(1) && IsBefore(MaxDate(), date))) {
      AErrorText = StandardErrorTextOf(1);
      failWithOldText();
      return;
    }
    // Example with ckDate and SaveTime: a saved time of 0.5 and a typed day of 45000 give 45000.5.
    // Typed text that carries a time makes that time the saved one. Without SaveTime the saved
    // time is cleared.
    if (FKind == ckDate && edit) {
      if (TimePart(date) != 0)
        edit->SetSavedTime(TimePart(date));
      else if (FSaveTime)
        date = date + SignOf(date) * edit->SavedTime();
      else
        edit->SetSavedTime(0);
    }
    ADisplayValue = Variant(DateToText(date, true));
  } catch (const Exception&) {
    failWithOldText();
  }
}

// The defaults published here match what Create sets, so unchanged values are not stored.
CL_IMPLEMENT_CLASS_PUBLISHED(TvlDateEditProperties, P) {
  using T = TvlDateEditProperties;
  P.Property(u"Alignment", &T::Alignment, &T::SetAlignment).Stored(&T::IsAlignmentStored);
  P.Property(u"ArrowsForYear", &T::ArrowsForYear, &T::SetArrowsForYear).Default(true);
  P.Property(u"AssignedValues", &T::AssignedValues, &T::SetAssignedValues);
  P.Property(u"AutoSelect", &T::AutoSelect, &T::SetAutoSelect).Default(true);
  P.Property(u"ButtonGlyph", &T::ButtonGlyph, &T::SetButtonGlyph);
  P.Property(u"ClearKey", &T::ClearKey, &T::SetClearKey).Default(Word(0));
  P.Property(u"DateButtons", &T::DateButtons, &T::SetDateButtons).Stored(&T::IsDateButtonsStored);
  P.Property(u"DateOnError", &T::DateOnError, &T::SetDateOnError).Default(deNoChange);
  P.Property(u"ImeMode", &T::ImeMode, &T::SetImeMode).Default(imDontCare);
  P.Property(u"ImeName", &T::ImeName, &T::SetImeName);
  P.Property(u"ImmediatePost", &T::ImmediatePost, &T::SetImmediatePost).Default(false);
  P.Property(u"InputKind", &T::InputKind, &T::SetInputKind).Stored(&T::IsInputKindStored);
  P.Property(u"Kind", &T::Kind, &T::SetKind).Default(ckDate);
  P.Property(u"MaxDate", &T::MaxDate, &T::SetMaxDate).Stored(&T::IsMaxValueStored);
  P.Property(u"MinDate", &T::MinDate, &T::SetMinDate).Stored(&T::IsMinValueStored);
  P.Property(u"PostPopupValueOnTab", &T::PostPopupValueOnTab, &T::SetPostPopupValueOnTab).Default(false);
  P.Property(u"ReadOnly", &T::ReadOnly, &T::SetReadOnly).Stored(&T::IsReadOnlyStored);
  P.Property(u"SaveTime", &T::SaveTime, &T::SetSaveTime).Default(true);
  P.Property(u"ShowTime", &T::ShowTime, &T::SetShowTime).Default(true);
  P.Property(u"UseLeftAlignmentOnEditing", &T::UseLeftAlignmentOnEditing, &T::SetUseLeftAlignmentOnEditing)
      .Stored(&T::IsUseLeftAlignmentOnEditingStored);
  P.Property(u"ValidateOnEnter", &T::ValidateOnEnter, &T::SetValidateOnEnter).Default(true);
  P.Property(u"WeekNumbers", &T::WeekNumbers, &T::SetWeekNumbers).Default(false);
  P.Property(u"YearsInMonthList", &T::YearsInMonthList, &T::SetYearsInMonthList).Default(true);
  P.Property(u"OnChange", &T::OnChange, &T::SetOnChange);
  P.Property(u"OnCloseUp", &T::OnCloseUp, &T::SetOnCloseUp);
  P.Property(u"OnEditValueChanged", &T::OnEditValueChanged, &T::SetOnEditValueChanged);
  P.Property(u"OnInitPopup", &T::OnInitPopup, &T::SetOnInitPopup);
  P.Property(u"OnPopup", &T::OnPopup, &T::SetOnPopup);
  P.Property(u"OnValidate", &T::OnValidate, &T::SetOnValidate);
}

// --- The standard mask mode ------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlDateEditMaskStandardMode)

Char TvlDateEditMaskStandardMode::GetBlankAt(Integer APos) {
  // Applies only to the controller's own standard date-time mask. APos is 0-based while the item
  // lookup is 1-based, hence the +1. Hour, minute and second fields blank to '0', and the time
  // suffix gets Char(0).
  TvlFormatController* fc = vlFormatController();
  if (fc->AssignedStandardDateTimeEditMask() || EditMask() != fc->StandardDateTimeEditMask())
    return GetBlank();
  TvlDateTimeFormatItemInfo info;
  if (!TvlFormatController::GetDateTimeFormatItemStandardMaskInfo(fc->DateTimeFormatInfo(), APos + 1, info))
    return GetBlank();
  switch (info.Kind) {
    case dtikHour:
    case dtikMin:
    case dtikSec: return u'0';
    case dtikTimeSuffix: return Char(0);
    default: return GetBlank();
  }
}

// --- The popup window -----------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlDateEditPopupWindow)

void TvlDateEditPopupWindow::Create(TWinControl* AOwnerControl) {
  // Key preview lets KeyDown see keys before the focused child control.
  inherited::Create(AOwnerControl);
  SetKeyPreview(true);
}

// Escape goes to the calendar when a button, an unmodified time edit or the calendar has focus; so
// do Alt+Up, Alt+Down and F4 without Alt. They are passed only when the calendar is not focused,
// since it would get them itself. Key=0 then consumes the key, unless the window was destroyed
// meanwhile.
void TvlDateEditPopupWindow::KeyDown(Word& Key, TShiftState Shift) {
  auto* edit = dynamic_cast<TvlCustomDateEdit*>(Edit());
  TvlPopupCalendar* calendar = edit ? edit->Calendar() : nullptr;
  if (calendar) {
    Boolean pass = false;
    const Boolean alt = Shift.Contains(ssAlt);
    if (Key == VK_ESCAPE) {
      TWinControl* focused = ActiveControl();
      pass = dynamic_cast<TvlButton*>(focused) != nullptr ||
             (focused == calendar->TimeEdit() && !calendar->TimeEdit()->ModifiedAfterEnter()) ||
             focused == calendar;
    } else if ((Key == VK_UP || Key == VK_DOWN) && alt) {
      pass = true;
    } else if (Key == VK_F4 && !alt) {
      pass = true;
    }
    if (pass && ActiveControl() != calendar) {
      TDispatchHold hold(this);
      calendar->KeyDown(Key, Shift);
      if (ComponentState().Contains(csDestroying)) return;
      Key = 0;
      return;
    }
  }
  inherited::KeyDown(Key, Shift);
}

// A modified time edit keeps Escape, so the key does not close the popup.
Boolean TvlDateEditPopupWindow::FocusedControlKeepsKey(Word AKey) {
  auto* edit = dynamic_cast<TvlCustomDateEdit*>(Edit());
  TvlPopupCalendar* calendar = edit ? edit->Calendar() : nullptr;
  TvlTimeEdit* time = calendar ? calendar->TimeEdit() : nullptr;
  if (AKey == VK_ESCAPE && time && time->Focused() && time->ModifiedAfterEnter()) return true;
  return inherited::FocusedControlKeepsKey(AKey);
}

// --- The editor -----------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomDateEdit)

void TvlCustomDateEdit::Initialize() {
  // No date has been captured at drop-down yet.
  inherited::Initialize();
  FDateDropDown = vlNullDate;
}

void TvlCustomDateEdit::Destroy() {
  // Detaches the calendar so it no longer refers to the editor being destroyed.
  if (FCalendar) FCalendar->SetEdit(nullptr);
  inherited::Destroy();
}

// The hold keeps the editor alive while handlers run, and each step checks IsDestroying. The range
// check needs a binding that allows it and at least one bound that counts. While dropped down, the
// popup control is set again with property updates locked.
void TvlCustomDateEdit::PropertiesChanged(TObject* Sender) {
  TDispatchHold hold(this);
  inherited::PropertiesChanged(Sender);
  if (IsDestroying()) return;
  TvlCustomDateEditProperties* p = ActiveProperties();
  // A value outside new bounds is brought inside them.
  if (DataBinding() && DataBinding()->CanCheckEditorValue() && (p->BoundCounts(0) || p->BoundCounts(1))) {
    RangeCheckHook();
    if (IsDestroying()) return;
  }
  if (!FCalendar || IsDesigning()) return;
  p->LockUpdate(true);
  Finally unlock([&] { p->LockUpdate(false); });
  if (DroppedDown()) p->SetPopupControl(FCalendar);
}

// The date popup runs without a modal loop.
void TvlCustomDateEdit::CreatePopupWindow() {
  inherited::CreatePopupWindow();
  if (PopupWindow()) PopupWindow()->SetModalMode(false);
}

// The calendar is made once, owned by the editor and parented to the popup window. SetPopupControl
// runs with updates locked so it does not raise a properties change.
void TvlCustomDateEdit::InitializePopup() {
  if (!FCalendar) {
    FCalendar = New<TvlPopupCalendar>(static_cast<TComponent*>(this));
    FCalendar->SetParent(PopupWindow());
    FCalendar->SetEdit(this);
    FCalendar->SetOnHidePopup(TvlEditClosePopupEvent(this, &TvlCustomDateEdit::CalendarHidePopup));
    FCalendar->LookAndFeel()->SetMasterLookAndFeel(PopupControlsLookAndFeel());
  }
  TvlCustomDateEditProperties* p = ActiveProperties();
  p->LockUpdate(true);
  {
    Finally unlock([&] { p->LockUpdate(false); });
    p->SetPopupControl(FCalendar);
  }
  inherited::InitializePopup();
}

// The change handler is removed while the calendar is filled, so filling it writes nothing back,
// and it is attached again at the end. An empty editor opens on today, and FDateDropDown keeps the
// value at drop-down for SaveTime.
void TvlCustomDateEdit::SetupPopupWindow() {
  if (FCalendar) {
    TvlCustomDateEditProperties* p = ActiveProperties();
    FCalendar->SetOnDateTimeChanged(TNotifyEvent());
    FCalendar->SetColor(Style()->Color());
    const TvlLookAndFeelKind kind = PopupControlsLookAndFeel()->Kind();
    FCalendar->SetFlat(kind == lfFlat || kind == lfUltraFlat || kind == lfOffice11);
    FCalendar->SetCalendarButtons(p->DateButtons());
    FDateDropDown = CurrentDate();
    TDateTime shown = FDateDropDown;
    if (shown == vlNullDate) shown = p->TodayValue();
    FCalendar->SetKind(p->Kind());
    if (p->Kind() == ckDateTime) FCalendar->TimeEdit()->SetTime(vlExtractTime(shown));
    FCalendar->SetFirstDate(vlExtractDate(shown));
    FCalendar->SetSelectDate(vlExtractDate(shown));
    FCalendar->Font()->Assign(Style()->GetVisibleFont());
    FCalendar->Font()->SetColor(clBtnText);
    FCalendar->SetArrowsForYear(p->ArrowsForYear());
    FCalendar->SetWeekNumbers(p->WeekNumbers());
    FCalendar->SetYearsInMonthList(p->YearsInMonthList());
    const TvlDateTimeFormatInfo& info = vlFormatController()->DateTimeFormatInfo();
    TvlTimeEditTimeFormat format = tfHour;
    Boolean use24 = false;
    // The 24-hour choice comes from the last hour item and is true when its data starts with "24";
    // seconds give the longest time format.
    for (const TvlDateTimeFormatItem& item : info.Items) {
      if (item.Kind == dtikHour) use24 = item.Data.rfind(u"24", 0) == 0;
    }
    if (info.DefinedItems[dtikSec])
      format = tfHourMinSec;
    else if (info.DefinedItems[dtikMin])
      format = tfHourMin;
    FCalendar->SetTimeFormat(format);
    FCalendar->SetUse24HourFormat(use24);
    // A bound that does not count is passed as 0.
    FCalendar->SetDateBounds(p->BoundCounts(0) ? p->MinDate() : 0, p->BoundCounts(1) ? p->MaxDate() : 0);
    // The popup is placed for the calendar's size.
    FCalendar->Recalculate();
    FCalendar->SetOnDateTimeChanged(TNotifyEvent(this, &TvlCustomDateEdit::CalendarDateTimeChanged));
  }
  inherited::SetupPopupWindow();
}

// The calendar is measured again and its hot tracking refreshed once the popup is visible.
void TvlCustomDateEdit::PopupWindowShowed(TObject* Sender) {
  TDispatchHold hold(this);
  inherited::PopupWindowShowed(Sender);
  if (IsDestroying() || !FCalendar) return;
  FCalendar->Recalculate();
  FCalendar->UpdateHotTrack();
}

void TvlCustomDateEdit::PopupWindowClosed(TObject* Sender) {
  TDispatchHold hold(this);
  inherited::PopupWindowClosed(Sender);
  if (!IsDestroying() && FCalendar) FCalendar->UpdateHotTrack();
}

void TvlCustomDateEdit::CalendarHidePopup(TvlControl*, TvlEditCloseUpReason AReason) { ClosePopupWithReason(AReason); }

// In ckDateTime the time edit's time is added; in ckDate with SaveTime the time the value had at
// drop-down is kept. The sign factor keeps days before day zero right. Nothing happens when
// neither value nor text changes, or when DoEditing refuses.
void TvlCustomDateEdit::CalendarDateTimeChanged(TObject*) {
  if (!FCalendar) return;
  TvlCustomDateEditProperties* p = ActiveProperties();
  // The close reason is Enter: the chosen value is kept.
  FCloseUpReason = crEnter;
  TDateTime value = FCalendar->SelectDate();
  if (value != vlNullDate) {
    if (p->Kind() == ckDateTime)
      value = value + SignOf(value) * vlExtractTime(FCalendar->TimeEdit()->Time());
    else if (p->SaveTime() && FDateDropDown != vlNullDate)
      value = value + SignOf(value) * TimePart(FDateDropDown);
    // A day shown (today in an empty editor) may lie outside the bounds: the
    // value stops at them.
    if (p->BoundCounts(0) && IsBefore(value, p->MinDate()))
      value = p->MinDate();
    else if (p->BoundCounts(1) && IsBefore(p->MaxDate(), value))
      value = p->MaxDate();
  }
  String text;
  if (value != vlNullDate) {
    Variant display;
    p->PrepareDisplayValue(Variant(VarFromDateTime(value)), display, true);
    text = VarToStr(display);
  } else {
    text = p->EmptyText(true);
  }
  if (value == CurrentDate() && text == CurrentDisplayText()) return;
  TDispatchHold hold(this);
  if (!DoEditing() || IsDestroying()) return;
  LockChangeEvents(true);
  {
    // Change events stay locked while the date is set and the text is synchronised, and are
    // unlocked even on early return unless the editor is being destroyed.
    Finally unlock([&] {
      if (!IsDestroying()) LockChangeEvents(false);
    });
    SetDate(value);
    if (IsDestroying()) return;
    SetModifiedAfterEnter(true);
    SynchronizeDisplayValue();
  }
  if (!IsDestroying()) SelectAll();
}

// Only ckDate keeps a time. Example: setting 45000.25 records 0.25, while Null or an unreadable
// string records 0.
void TvlCustomDateEdit::RecordSavedTime(const Variant& AValue) {
  TvlCustomDateEditProperties* p = ActiveProperties();
  if (p->Kind() != ckDate) return;
  if (!p->SaveTime()) {
    FSavedTime = 0;
    return;
  }
  if (VarIsStr(AValue)) {
    TDateTime d = vlNullDate;
    FSavedTime = vlTryStrToDateTime(VarToStr(AValue), UseVariantConversion(), d) && d != vlNullDate ? TimePart(d) : 0;
  } else if (vlVarIsDateTime(AValue) || vlVarIsNumber(AValue)) {
    const TDateTime d = AValue.AsDouble();
    FSavedTime = d == vlNullDate ? 0 : TimePart(d);
  } else {
    FSavedTime = 0;
  }
}

// The time is recorded before the value is stored, so later reads already see it.
void TvlCustomDateEdit::InternalSetEditValue(const Variant& AValue, Boolean AValidate) {
  RecordSavedTime(AValue);
  inherited::InternalSetEditValue(AValue, AValidate);
}

// Empty text gives Null, and unreadable text gives today under deToday and Null otherwise. In
// ckDate with SaveTime any typed time is replaced by the saved one.
void TvlCustomDateEdit::PrepareEditValue(const Variant& ADisplayValue, Variant& EditValue, Boolean) {
  TvlCustomDateEditProperties* p = ActiveProperties();
  const String text = VarToStr(ADisplayValue);
  if (p->IsEmptyText(text)) {
    EditValue = Null();
    return;
  }
  TDateTime date = p->TextToDate(text);
  if (date == vlNullDate) {
    if (p->DateOnError() == deToday)
      date = p->TodayValue();
    else {
      EditValue = Null();
      return;
    }
  }
  if (p->Kind() == ckDate && p->SaveTime()) date = WholeDays(date) + SignOf(date) * FSavedTime;
  EditValue = Variant(VarFromDateTime(date));
}

// String values go through PrepareEditValue, so they follow the same empty, error and saved-time
// rules.
TDateTime TvlCustomDateEdit::Date() {
  const Variant& v = EditValue();
  if (VarIsNull(v) || VarIsEmpty(v)) return vlNullDate;
  if (vlVarIsDateTime(v) || vlVarIsNumber(v)) return v.AsDouble();
  if (VarIsStr(v)) {
    Variant value;
    PrepareEditValue(v, value, false);
    return VarIsNull(value) ? vlNullDate : value.AsDouble();
  }
  return vlNullDate;
}

// In ckDate a value without a time part gets the saved time under SaveTime; a value with its own
// time is kept as given.
void TvlCustomDateEdit::SetDate(TDateTime Value) {
  if (Value == vlNullDate) {
    SetEditValue(Null());
    return;
  }
  TvlCustomDateEditProperties* p = ActiveProperties();
  if (p->Kind() == ckDate && TimePart(Value) == 0)
    Value = p->SaveTime() ? WholeDays(Value) + SignOf(Value) * FSavedTime : WholeDays(Value);
  SetEditValue(Variant(VarFromDateTime(Value)));
}

// While focused and edited but not yet validated, the date is read from the text on screen rather
// than the stored value.
TDateTime TvlCustomDateEdit::CurrentDate() {
  if (Focused() && ModifiedAfterEnter() && !IsEditValidated()) {
    Variant value;
    PrepareEditValue(Variant(CurrentDisplayText()), value, true);
    return VarIsNull(value) ? vlNullDate : value.AsDouble();
  }
  return Date();
}

// The keyboard-action flag follows ModifiedAfterEnter for the duration of SetDate and is then
// restored.
void TvlCustomDateEdit::RangeCheckHook() {
  TvlCustomDateEditProperties* p = ActiveProperties();
  const TDateTime date = Date();
  if (date == vlNullDate) return;
  TDateTime bounded = date;
  if (p->BoundCounts(0) && IsBefore(date, p->MinDate()))
    bounded = p->MinDate();
  else if (p->BoundCounts(1) && IsBefore(p->MaxDate(), date))
    bounded = p->MaxDate();
  if (bounded == date) return;
  const Boolean saved = IsKeyboardActionNow();
  SetKeyboardActionNow(ModifiedAfterEnter());
  Finally restore([&] { SetKeyboardActionNow(saved); });
  SetDate(bounded);
}

// Checks only ckDateTime with standard-mask input and the controller's own mask. While a field
// digit is still blank, any digit passes. Example: in the minutes with '5' second, typing '6'
// first gives 65 and is refused, while '5' gives 55 and passes.
Boolean TvlCustomDateEdit::CanTypeChar(Integer APos, Char& AChar) {
  TvlCustomDateEditProperties* p = ActiveProperties();
  TvlFormatController* fc = vlFormatController();
  if (p->Kind() != ckDateTime || p->InputKind() != ikMask || fc->AssignedStandardDateTimeEditMask()) return true;
  TvlDateTimeFormatItemInfo info;
  if (!TvlFormatController::GetDateTimeFormatItemStandardMaskInfo(fc->DateTimeFormatInfo(), APos + 1, info))
    return true;
  if (info.Kind != dtikHour && info.Kind != dtikMin && info.Kind != dtikSec) return true;
  if (AChar < u'0' || AChar > u'9') return false;
  // The two digits of the field with the typed one in place.
  String text = CurrentDisplayText();
  // ItemZoneStart is 1-based.
  const Integer start = info.ItemZoneStart - 1;
  if (start < 0 || start + 2 > Integer(text.size())) return true;
  text[size_t(APos)] = AChar;
  const Integer value = (text[size_t(start)] - u'0') * 10 + (text[size_t(start + 1)] - u'0');
  if (text[size_t(start)] < u'0' || text[size_t(start)] > u'9' || text[size_t(start + 1)] < u'0' ||
      text[size_t(start + 1)] > u'9')
    return true;
  // The first digit may exceed the field only while the second is still to come.
  const Integer limit = info.Kind == dtikHour ? 23 : 59;
  return value <= limit || (APos == start && AChar - u'0' <= limit / 10);
}

// Date is not stored, since EditValue already holds it.
CL_IMPLEMENT_CLASS_PUBLISHED(TvlDateEdit, P) {
  using T = TvlDateEdit;
  P.Property(u"AutoSize", &T::AutoSize, &T::SetAutoSize).Default(true);
  P.Property(u"BeepOnEnter", &T::BeepOnEnter, &T::SetBeepOnEnter).Default(true);
  P.Property(u"EditValue", &T::EditValue, &T::SetEditValue);
  P.Property(u"Properties", &T::Properties, &T::SetProperties);
  P.Property(u"Style", &T::Style, &T::SetStyle);
  P.Property(u"StyleDisabled", &T::StyleDisabled, &T::SetStyleDisabled);
  P.Property(u"StyleFocused", &T::StyleFocused, &T::SetStyleFocused);
  P.Property(u"StyleHot", &T::StyleHot, &T::SetStyleHot);
  P.Property(u"Date", &T::Date, &T::SetDate).Stored(false);
}

// --- Filter helper --------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlFilterDateEditHelper)

TvlCustomEditClass TvlFilterDateEditHelper::GetFilterEditClass() const { return ClassOf<TvlDateEdit>(); }

// Eight basic operators always; the extended set adds every operator from fcoBetween to
// fcoInFuture in enum order.
TvlFilterControlOperators TvlFilterDateEditHelper::GetSupportedFilterOperators(TvlCustomEditProperties*,
                                                                             TvlValueTypeClass,
                                                                             Boolean AExtendedSet) const {
  TvlFilterControlOperators r;
  for (TvlFilterControlOperator o : {fcoEqual, fcoNotEqual, fcoLess, fcoLessEqual, fcoGreater, fcoGreaterEqual,
                                     fcoBlanks, fcoNonBlanks})
    r.Include(o);
  if (AExtendedSet)
    for (Integer o = fcoBetween; o <= fcoInFuture; ++o) r.Include(TvlFilterControlOperator(o));
  return r;
}

// A filter editor offers Clear and Today, clears unreadable dates, takes regular-expression input
// and keeps saved times.
void TvlFilterDateEditHelper::InitializeProperties(TvlCustomEditProperties* AProperties,
                                                   TvlCustomEditProperties* AEditProperties,
                                                   Boolean AHasButtons) const {
  inherited::InitializeProperties(AProperties, AEditProperties, AHasButtons);
  auto* p = dynamic_cast<TvlCustomDateEditProperties*>(AProperties);
  if (!p) return;
  p->SetDateButtons(TDateButtons{btnClear, btnToday});
  p->SetDateOnError(deNull);
  p->SetInputKind(ikRegExpr);
  p->SetSaveTime(true);
}

// --- The unit -------------------------------------------------------------------------------------------

namespace {

// Counts start-up calls so registration happens once, however many times the unit starts.
Integer gStartupCount = 0;

void Startup() {
  if (gStartupCount++ > 0) return;
  vlGetEditPropertiesRegistry()->Register(ClassOf<TvlDateEditProperties>(),
                                          vlGetResourceStringText(svlSEditRepositoryDateItem));
  vlFilterEditsController()->Register(ClassOf<TvlDateEditProperties>(), ClassOf<TvlFilterDateEditHelper>());
  RegisterClasses({ClassOf<TvlDateEdit>(), ClassOf<TvlDateEditProperties>()});
}

void Shutdown() {
  // An unmatched Shutdown does nothing, and only the last one unregisters. The properties registry
  // may already be gone, so it is checked first.
  if (gStartupCount == 0 || --gStartupCount > 0) return;
  vlFilterEditsController()->Unregister(ClassOf<TvlDateEditProperties>(), ClassOf<TvlFilterDateEditHelper>());
  if (TvlRegisteredClasses* registry = vlGetEditPropertiesRegistry())
    registry->Unregister(ClassOf<TvlDateEditProperties>());
}

}  // namespace

// Ties the start-up and shutdown steps to this unit's initialisation.
CL_UNIT_STEPS(vlDateEdit, &Startup, &Shutdown);
