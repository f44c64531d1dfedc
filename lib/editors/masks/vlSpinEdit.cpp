/*
 * A numeric spin editor whose value is a 64-bit integer or a double, stepped by buttons, arrow and
 * page keys, the mouse wheel and a repeat timer. TvlCustomSpinEditProperties holds the settings
 * and converts between text and value within the bounds. TvlCustomSpinEdit keeps the text, an
 * internal value and the pressed-button state, and sends every step through Increment, which
 * computes it with StepInt or StepFloat and pushes the new text through the data binding.
 * OnGetValue handlers may free the editor, so each path that can run them holds dispatch and
 * checks IsDestroying afterwards.
 */
#include "lib/editors/masks/vlSpinEdit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "lib/editors/framework/vlEditConsts.h"
#include "lib/editors/text/vlInnerTextEdit.h"
#include "lib/foundation/vlVariants.h"
#include "lib/lookandfeel/vlControlServices.h"
#include "lib/lookandfeel/vlWindowUtils.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Filer.h"
#include "platform/classes/ModuleInit.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/Numbers.h"
#include "platform/win/Windows.h"

using namespace win;

namespace {

// Counts Startup calls so only the first registers and only the matching last Shutdown
// unregisters.
Integer gStartupCount = 0;

void Startup() {
  if (gStartupCount++ > 0) return;
  vlGetEditPropertiesRegistry()->Register(ClassOf<TvlSpinEditProperties>(),
                                          vlGetResourceStringText(svlSEditRepositorySpinItem));
  vlFilterEditsController()->Register(ClassOf<TvlSpinEditProperties>(), ClassOf<TvlFilterSpinEditHelper>());
  RegisterClasses({ClassOf<TvlSpinEdit>(), ClassOf<TvlSpinEditProperties>()});
}

void Shutdown() {
  // A Shutdown with nothing started does nothing.
  if (gStartupCount == 0 || --gStartupCount > 0) return;
  vlFilterEditsController()->Unregister(ClassOf<TvlSpinEditProperties>(), ClassOf<TvlFilterSpinEditHelper>());
  if (TvlRegisteredClasses* registry = vlGetEditPropertiesRegistry())
    registry->Unregister(ClassOf<TvlSpinEditProperties>());
}

// Delays for a held spin button: a longer wait before the first repeat, then steps at the shorter
// interval.
constexpr Integer kFirstRepeatDelay = 400, kRepeatInterval = 100;

using Wide = __int128;

// A double as a 64-bit integer: rounded half to even, held to the range.
Int64 DoubleToInt64(Double AValue) {
  // NaN has no integer and gives 0. The bounds are tested before Round because 2^63 as a double
  // already lies beyond INT64_MAX; 1e19 gives INT64_MAX.
  if (std::isnan(AValue)) return 0;
  if (AValue >= 9223372036854775807.0) return INT64_MAX;
  if (AValue <= -9223372036854775808.0) return INT64_MIN;
  return Round(AValue);
}

Boolean IsForward(TvlSpinEditButton AButton) { return AButton == sebForward || AButton == sebFastForward; }

// A positive remainder of a division by a positive period.
Wide PositiveMod(Wide A, Wide APeriod) {
  // The C++ remainder keeps the sign of A: -3 % 5 is -3, moved here to 2.
  Wide r = A % APeriod;
  return r < 0 ? r + APeriod : r;
}

// One step from V by S inside [Min, Max] (the rules of the editor's
// Increment); False when the step ends without a value.
Boolean StepInt(Int64 V, Int64 Min, Int64 Max, Int64 S, Boolean AForward, TvlSpinBoundsMode AMode, Int64& AResult) {
  // A value below the range: stepping forward enters at Min, stepping back only wraps to Max and
  // otherwise has no result. Example: Min 0, V -5, backward without wrap gives False.
  if (V < Min) {
    if (!AForward && AMode != sbmWrap) return false;
    AResult = AForward ? Min : Max;
    return true;
  }
  if (V > Max) {
    if (AForward && AMode != sbmWrap) return false;
    AResult = AForward ? Min : Max;
    return true;
  }
  // The room to each bound, exact for the whole 64-bit range.
  const Wide lo = Wide(Min) - V, hi = Wide(Max) - V;
  // Here lo is at most 0 and hi at least 0, so a step inside [lo, hi] lands in range. Example: Min
  // 0, Max 9, V 8 gives lo -8 and hi 1; S 1 gives 9.
  if (lo <= S && S <= hi) {
    AResult = Int64(Wide(V) + S);
    return true;
  }
  switch (AMode) {
    case sbmNone: return false;
    // Clip stops at the bound on the side the step left.
    case sbmClip: AResult = S < lo ? Min : Max; return true;
    default: break;
  }
  // Wrap treats Max and Min as neighbours one step apart, the overshoot continuing from the other
  // end. Example: [0, 9], V 2, S -5: lo -2, r = 9 - 5 + 1 + 2 = 7; V 8, S 5: hi 1, r = 0 + 5 - 1 -
  // 1 = 3.
  Wide r = S < lo ? Wide(Max) + S + 1 - lo : Wide(Min) + S - 1 - hi;
  // A step longer than the range wraps as often as it needs.
  const Wide period = Wide(Max) - Min + 1;
  // Example: [0, 9], V 8, S 25 gives r 23, then 0 + (23 mod 10) = 3. Wide keeps the period exact
  // even for the whole Int64 range, where it is 2^64.
  if ((r < Min || r > Max) && period > 0) r = Wide(Min) + PositiveMod(r - Min, period);
  AResult = Int64(r);
  return true;
}

// The Double counterpart of StepInt, with the same out-of-range and bounds-mode rules; the room to
// each bound is held to plus or minus vlSpinMaxFloatValue so that wide bounds still give finite
// room.
Boolean StepFloat(Double V, Double Min, Double Max, Double S, Boolean AForward, TvlSpinBoundsMode AMode,
                  Double& AResult) {
  if (V < Min) {
    if (!AForward && AMode != sbmWrap) return false;
    AResult = AForward ? Min : Max;
    return true;
  }
  if (V > Max) {
    if (AForward && AMode != sbmWrap) return false;
    AResult = AForward ? Min : Max;
    return true;
  }
  const Double lo = std::max(Min - V, -vlSpinMaxFloatValue), hi = std::min(Max - V, vlSpinMaxFloatValue);
  if (lo <= S && S <= hi) {
    AResult = V + S;
    return true;
  }
  switch (AMode) {
    case sbmNone: return false;
    case sbmClip: AResult = S < lo ? Min : Max; return true;
    default: break;
  }
  // Same whole-unit wrap as StepInt: [0, 10], V 9, S 3 has hi 1 and gives 0 + 3 - 1 - 1 = 1.
  Double r = S < lo ? Max + S + 1 - lo : Min + S - 1 - hi;
  // Outside the bounds (a step or range shorter than the whole unit the
  // formula adds, or a step longer than the range): the range is
  // continuous, so the step wraps round it ([0, 1]: 1 + 0.1 gives 0.1).
  if (r < Min || r > Max) {
    const Double period = Max - Min;
    const Double moved = (V - Min) + S;
    // With an infinite or zero period, or an infinite move, r keeps the formula's value and only
    // the clamp below holds it to the range.
    if (std::isfinite(period) && period > 0 && std::isfinite(moved)) {
      Double m = std::fmod(moved, period);
      if (m < 0) m += period;
      r = Min + m;
    }
  }
  // Every path thus ends inside [Min, Max], including those where the period could not be used.
  AResult = std::clamp(r, Min, Max);
  return true;
}

}  // namespace

CL_UNIT_STEPS(vlSpinEdit, &Startup, &Shutdown);

// --- Spin buttons settings ---------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS_PUBLISHED(TvlSpinEditButtons, P) {
  using T = TvlSpinEditButtons;
  // Create sets the same values as these defaults.
  P.Property(u"Position", &T::Position, &T::SetPosition).Default(sbpVert);
  P.Property(u"ShowFastButtons", &T::ShowFastButtons, &T::SetShowFastButtons).Default(false);
  P.Property(u"Visible", &T::Visible, &T::SetVisible).Default(true);
}

// AOwner must not be null: every setter notifies it.
void TvlSpinEditButtons::Create(TvlCustomSpinEditProperties* AOwner) {
  FOwner = AOwner;
  FPosition = sbpVert;
  FVisible = true;
}

TPersistent* TvlSpinEditButtons::GetOwner() { return FOwner; }

void TvlSpinEditButtons::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TvlSpinEditButtons*>(Source);
  if (!src) {
    inherited::Assign(Source);
    return;
  }
  // The three setters run inside one update of the owner, so their changes end in a single
  // notification; the Finally ends the update even if a setter raises.
  FOwner->BeginUpdate();
  Finally done([&] { FOwner->EndUpdate(true); });
  SetPosition(src->Position());
  SetShowFastButtons(src->ShowFastButtons());
  SetVisible(src->Visible());
}

void TvlSpinEditButtons::SetPosition(TvlSpinEditButtonsPosition Value) {
  if (FPosition == Value) return;
  FPosition = Value;
  FOwner->Changed();
}

void TvlSpinEditButtons::SetShowFastButtons(Boolean Value) {
  if (FShowFastButtons == Value) return;
  FShowFastButtons = Value;
  FOwner->Changed();
}

void TvlSpinEditButtons::SetVisible(Boolean Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  FOwner->Changed();
}

// --- Assigned flags --------------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS_PUBLISHED(TvlSpinEditPropertiesValues, P) {
  using T = TvlSpinEditPropertiesValues;
  P.Property(u"ValueType", &T::ValueType, &T::SetValueType).Default(false);
}

void TvlSpinEditPropertiesValues::Assign(TPersistent* Source) {
  inherited::Assign(Source);
  // The inherited Assign handles the other assigned flags; the ValueType flag is copied here, and
  // only from the same class.
  if (auto* src = dynamic_cast<TvlSpinEditPropertiesValues*>(Source)) SetValueType(src->ValueType());
}

void TvlSpinEditPropertiesValues::RestoreDefaults() {
  inherited::RestoreDefaults();
  SetValueType(false);
}

// Marks whether ValueType was set explicitly; while False the properties take the type from the
// default values provider.
void TvlSpinEditPropertiesValues::SetValueType(Boolean Value) {
  if (FValueType == Value) return;
  FValueType = Value;
  if (Properties()) Properties()->Changed();
}

// --- Properties ---------------------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomSpinEditProperties)

void TvlCustomSpinEditProperties::Create(TPersistent* AOwner) {
  inherited::Create(AOwner);
  BeginUpdate();
  Finally done([&] { EndUpdate(false); });
  // The two buttons are added before FSpinButtons exists; SyncButtonCount leaves the buttons alone
  // until it does.
  Buttons()->Add();
  Buttons()->Add();
  FSpinButtons = New<TvlSpinEditButtons>(this);
  FCanEdit = true;
  // Steps of 1 and 10; zero steps are streamed specially, see DefineProperties.
  FIncrement = 1.0;
  FLargeIncrement = 10.0;
}

void TvlCustomSpinEditProperties::Destroy() {
  FreeAndNil(FSpinButtons);
  inherited::Destroy();
}

void TvlCustomSpinEditProperties::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TvlCustomSpinEditProperties*>(Source);
  if (!src) {
    inherited::Assign(Source);
    return;
  }
  BeginUpdate();
  Finally done([&] { EndUpdate(true); });
  SetIDefaultValuesProvider(src->IDefaultValuesProvider());
  // The own flag is cleared first and the type copied only when the source set it, so an unset
  // source leaves this one following the provider too.
  AssignedValues()->SetValueType(false);
  if (src->AssignedValues()->ValueType()) SetValueType(src->ValueType());
  inherited::Assign(Source);
  SetCanEdit(src->CanEdit());
  SetCircular(src->Circular());
  SetExceptionOnInvalidInput(src->ExceptionOnInvalidInput());
  SetIncrement(src->Increment());
  SetLargeIncrement(src->LargeIncrement());
  FSpinButtons->Assign(src->SpinButtons());
  SetUseCtrlIncrement(src->UseCtrlIncrement());
  // The handler is copied directly, without a change notification.
  FOnGetValue = src->OnGetValue();
}

// Zero increments are not written as Doubles: a Boolean marks them.
void TvlCustomSpinEditProperties::DefineProperties(TFiler* Filer) {
  inherited::DefineProperties(Filer);
  auto* ancestor = dynamic_cast<TvlCustomSpinEditProperties*>(Filer->Ancestor());
  // Written only when the increment is zero and differs from the ancestor's, or there is no
  // ancestor.
  Filer->DefineProperty(u"ZeroIncrement", TReaderProc(this, &TvlCustomSpinEditProperties::ReadZeroIncrement),
                        TWriterProc(this, &TvlCustomSpinEditProperties::WriteZeroIncrement),
                        FIncrement == 0 && (!ancestor || ancestor->Increment() != 0));
  Filer->DefineProperty(u"ZeroLargeIncrement",
                        TReaderProc(this, &TvlCustomSpinEditProperties::ReadZeroLargeIncrement),
                        TWriterProc(this, &TvlCustomSpinEditProperties::WriteZeroLargeIncrement),
                        FLargeIncrement == 0 && (!ancestor || ancestor->LargeIncrement() != 0));
}

void TvlCustomSpinEditProperties::ReadZeroIncrement(TReader* Reader) {
  // The stored Boolean is read to keep the reader in step; its presence alone means zero, its
  // value is ignored.
  Reader->ReadBoolean();
  SetIncrement(0);
}

void TvlCustomSpinEditProperties::ReadZeroLargeIncrement(TReader* Reader) {
  Reader->ReadBoolean();
  SetLargeIncrement(0);
}

void TvlCustomSpinEditProperties::WriteZeroIncrement(TWriter* Writer) { Writer->WriteBoolean(true); }
void TvlCustomSpinEditProperties::WriteZeroLargeIncrement(TWriter* Writer) { Writer->WriteBoolean(true); }

TvlCustomEditViewDataClass TvlCustomSpinEditProperties::EditViewDataClass() const {
  return ClassOf<TvlSpinEditViewData>();
}
TvlCustomEditClass TvlCustomSpinEditProperties::GetContainerClass() const { return ClassOf<TvlSpinEdit>(); }
TvlCustomEditViewInfoClass TvlCustomSpinEditProperties::GetViewInfoClass() const {
  return ClassOf<TvlSpinEditViewInfo>();
}

void TvlCustomSpinEditProperties::SyncButtonCount() {
  if (!FSpinButtons) return;
  // Button count follows SpinButtons: 0 when hidden, 4 with fast buttons, else 2. Example: turning
  // fast buttons off with 4 present deletes the first button twice.
  const Integer wanted = !FSpinButtons->Visible() ? 0 : FSpinButtons->ShowFastButtons() ? 4 : 2;
  if (Buttons()->Count() == wanted) return;
  BeginUpdate();
  // Adding or deleting several buttons happens inside one update.
  Finally done([&] { EndUpdate(false); });
  while (Buttons()->Count() < wanted) Buttons()->Add();
  while (Buttons()->Count() > wanted) Buttons()->Delete(0);
}

void TvlCustomSpinEditProperties::FirePropertiesChanged() {
  // Buttons are matched to the settings before listeners hear of the change.
  SyncButtonCount();
  inherited::FirePropertiesChanged();
}

TvlSpinEditValueType TvlCustomSpinEditProperties::ValueType() {
  // Explicit type first, then the provider's float flag, else Double.
  if (AssignedValues()->ValueType()) return FValueType;
  if (IvlEditDefaultValuesProvider* provider = IDefaultValuesProvider())
    return provider->DefaultIsFloatValue() ? vtFloat : vtInt;
  return vtFloat;
}

void TvlCustomSpinEditProperties::SetValueType(TvlSpinEditValueType Value) {
  // A repeated value returns early only if the type was already explicit; otherwise the call still
  // marks it explicit.
  if (AssignedValues()->ValueType() && FValueType == Value) return;
  FValueType = Value;
  BeginUpdate();
  // The flag setter's Changed and this one fall inside one update.
  Finally done([&] { EndUpdate(true); });
  AssignedValues()->SetValueType(true);
  Changed();
}

#define CL_SPIN_PROPERTY_SETTER(Name, Type, Field)   \
  void TvlCustomSpinEditProperties::Set##Name(Type Value) { \
    if (Field == Value) return;                            \
    Field = Value;                                         \
    Changed();                                             \
  }
CL_SPIN_PROPERTY_SETTER(CanEdit, Boolean, FCanEdit)
CL_SPIN_PROPERTY_SETTER(Circular, Boolean, FCircular)
CL_SPIN_PROPERTY_SETTER(ExceptionOnInvalidInput, Boolean, FExceptionOnInvalidInput)
CL_SPIN_PROPERTY_SETTER(Increment, Double, FIncrement)
CL_SPIN_PROPERTY_SETTER(LargeIncrement, Double, FLargeIncrement)
CL_SPIN_PROPERTY_SETTER(UseCtrlIncrement, Boolean, FUseCtrlIncrement)
#undef CL_SPIN_PROPERTY_SETTER

TvlSpinBoundsMode TvlCustomSpinEditProperties::GetBoundsMode() {
  // Circular wins over clipping; with neither, a step past a bound does nothing.
  if (FCircular) return sbmWrap;
  return ClipsToBounds() ? sbmClip : sbmNone;
}

void TvlCustomSpinEditProperties::GetMaxBound(Variant& AValue) {
  // Without a MaxValue an integer is bounded only by INT64_MAX and a float by vlSpinMaxFloatValue;
  // GetMinBound mirrors this.
  if (HasBound(1))
    AValue = ToValueType(Variant(MaxValue()));
  else
    AValue = ValueType() == vtInt ? Variant(Int64(INT64_MAX)) : Variant(vlSpinMaxFloatValue);
}

void TvlCustomSpinEditProperties::GetMinBound(Variant& AValue) {
  if (HasBound(0))
    AValue = ToValueType(Variant(MinValue()));
  else
    AValue = ValueType() == vtInt ? Variant(Int64(INT64_MIN)) : Variant(-vlSpinMaxFloatValue);
}

void TvlCustomSpinEditProperties::NormalizeValue(const Variant& AValue, Variant& AResult) {
  // A soft null reads as 0, converted to the value type.
  AResult = vlIsSoftNullVariant(AValue) ? ToValueType(Variant(0)) : ToValueType(AValue);
}

Double TvlCustomSpinEditProperties::GetIncrement(TvlSpinEditButton AButton) {
  switch (AButton) {
    case sebBackward: return -FIncrement;
    case sebForward: return FIncrement;
    case sebFastBackward: return -FLargeIncrement;
    case sebFastForward: return FLargeIncrement;
    // Only the four spin buttons have a step; any other value raises.
    default: throw EnbException(u"TvlCustomSpinEditProperties.GetIncrement fails");
  }
}

Boolean TvlCustomSpinEditProperties::TryTextToValue(const String& AText, Variant& AValue) {
  // Spaces around the number are trimmed. Integers must read as Int64, so "1.5" or "1e3" fail;
  // doubles must be finite and within plus or minus vlSpinMaxFloatValue.
  const String text = Trim(AText);
  if (ValueType() == vtInt) {
    Int64 v = 0;
    if (!TryStrToInt64(text, v)) return false;
    AValue = Variant(v);
    return true;
  }
  Double v = 0;
  if (!TryStrToFloat(text, v) || !std::isfinite(v) || std::fabs(v) > vlSpinMaxFloatValue) return false;
  AValue = Variant(v);
  return true;
}

Variant TvlCustomSpinEditProperties::ToValueType(const Variant& AValue) {
  // Null and Empty pass through unchanged, so a cleared value stays cleared.
  if (VarIsNull(AValue) || VarIsEmpty(AValue)) return AValue;
  const Boolean isInt = ValueType() == vtInt;
  if (VarIsStr(AValue)) {
    Variant v;
    if (TryTextToValue(VarToStr(AValue), v)) return v;
    // A text TryTextToValue rejects is handed to the variant conversion instead.
    return VarAsType(AValue, isInt ? varInt64 : varDouble);
  }
  if (isInt) {
    // Ordinals go straight to Int64, keeping precision past 2^53 that a Double would lose; UInt64
    // goes through DoubleToInt64, so values above INT64_MAX saturate.
    if (VarIsOrdinal(AValue) && VarType(AValue) != varUInt64) return Variant(AValue.AsInt64());
    // Other values round and saturate: 1e30 gives INT64_MAX, NaN gives 0.
    return Variant(DoubleToInt64(AValue.AsDouble()));
  }
  // Float values are held to plus or minus vlSpinMaxFloatValue.
  return Variant(std::clamp(AValue.AsDouble(), -vlSpinMaxFloatValue, vlSpinMaxFloatValue));
}

Variant TvlCustomSpinEditProperties::ClipValue(const Variant& AValue) {
  if (!vlVarIsNumber(AValue)) return AValue;
  // Bounds are compared as Doubles and only where MinValue or MaxValue is set; the bound returned
  // is converted to the value type. Example: bounds [5, 10], 20 gives 10.
  if (HasBound(0) && AValue.AsDouble() < MinValue()) return ToValueType(Variant(MinValue()));
  if (HasBound(1) && AValue.AsDouble() > MaxValue()) return ToValueType(Variant(MaxValue()));
  return AValue;
}

// Zero held into the bounds: [5, 10] gives 5, [-10, -5] gives -5.
Variant TvlCustomSpinEditProperties::ClippedZero() { return ToValueType(ClipValue(Variant(0))); }

// Focused, a whole number is shown with all its digits: the general
// notation of 15 digits would turn 2^63 - 1 into a text that no longer reads
// back as the same integer.
void TvlCustomSpinEditProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue,
                                                      Boolean AEditFocused) {
  inherited::PrepareDisplayValue(AEditValue, DisplayValue, AEditFocused);
  // Every other case keeps the inherited text.
  if (ValueType() != vtInt || !AEditFocused || !EditsNumbers() || !VarIsOrdinal(AEditValue) ||
      VarType(AEditValue) == varUInt64)
    return;
  Boolean isCurrency = false, byOnGetText = false;
  // An edit format or currency formatting keeps its own text.
  if (!ResolveEditFormat(isCurrency, byOnGetText, nullptr).empty() || isCurrency) return;
  String text = IntToStr(AEditValue.AsInt64());
  if (GroupsDigitsWhileEditing(false)) text = vlInsertThousandSeparators(text);
  DisplayValue = Variant(text);
}

String TvlCustomSpinEditProperties::ValueToText(const Variant& AValue) {
  Variant display;
  // Always formatted as when focused, so integers keep all their digits.
  PrepareDisplayValue(AValue, display, true);
  return VarToStr(display);
}

Boolean TvlCustomSpinEditProperties::IsOutOfBounds(const Variant& AValue) {
  // Non-numbers, null included, are never out of bounds.
  if (!vlVarIsNumber(AValue)) return false;
  Variant min, max;
  GetMinBound(min);
  GetMaxBound(max);
  const Variant v = ToValueType(AValue);
  // Compared in the value type against the effective bounds, so an unbounded integer is never out.
  return v < min || max < v;
}

void TvlCustomSpinEditProperties::RunGetValue(TObject* Sender, const String& AText, Variant& AValue,
                                             String& ErrorText, Boolean& Error) {
  if (Assigned(FOnGetValue)) FOnGetValue(Sender, AText, AValue, ErrorText, Error);
}

// An empty editor shows the clipped zero.
Variant TvlCustomSpinEditProperties::GetEmptyDisplayValue() { return Variant(ValueToText(ClippedZero())); }

Integer TvlCustomSpinEditProperties::GetEditValueSource(Boolean AEditFocused) {
  IvlEditDefaultValuesProvider* provider = IDefaultValuesProvider();
  // Unfocused, the field's display text is used when the field defines a display format and these
  // properties set none of their own.
  if (!AEditFocused && !AssignedValues()->DisplayFormat() && provider && provider->IsDisplayFormatDefined(true))
    return 1;  // the field's display text
  return 0;    // the value
}

Boolean TvlCustomSpinEditProperties::IsEditValueValid(Variant& EditValue, Boolean AEditFocused) {
  try {
    // Numbers are turned into text and reparsed so they meet the same checks as typed text: in
    // integer mode a fractional Double fails TryStrToInt64.
    if (VarIsStr(EditValue) || vlVarIsNumber(EditValue)) {
      Variant parsed;
      if (!TryTextToValue(VarToStr(EditValue), parsed)) return false;
      EditValue = parsed;
    } else if (!vlIsSoftNullVariant(EditValue) && !vlVarIsDateTime(EditValue)) {
      return false;
    }
    Variant normal;
    NormalizeValue(EditValue, normal);
    EditValue = ToValueType(normal);
    return true;
  } catch (const Exception&) {
    return false;
  }
}

Boolean TvlCustomSpinEditProperties::IsDisplayValueValid(Variant& DisplayValue, Boolean AEditFocused) {
  if (!inherited::IsDisplayValueValid(DisplayValue, AEditFocused)) return false;
  // Range checking of the text is optional; without it only the inherited check applies.
  if (!ChecksDisplayValueRange()) return true;
  const String text = Trim(VarToStr(DisplayValue));
  // An empty text is valid: it clears the value.
  if (text.empty()) return true;
  Variant v;
  if (!TryTextToValue(text, v)) return false;
  // An out-of-bounds number stays valid here, its text rewritten in canonical form; clamping is
  // left to ValidateDisplayValue.
  if (IsOutOfBounds(v)) DisplayValue = Variant(ValueToText(v));
  return true;
}

void TvlCustomSpinEditProperties::ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, Boolean& AError,
                                                       TvlCustomEdit* AEdit) {
  // Reads typed text, or for text the editor set, its internal value, then clamps or reports it:
  // with ExceptionOnInvalidInput an unreadable or out-of-bounds value sets AError, without it the
  // value is corrected and the editor beeps. Example: bounds [0, 100], 150 typed, no exceptions:
  // the text becomes 100.
  auto* edit = dynamic_cast<TvlCustomSpinEdit*>(AEdit);
  Variant value;
  Boolean corrected = false, emptyText = false;
  if (!edit || edit->IsCustomText()) {
    const String text = VarToStr(ADisplayValue);
    emptyText = Trim(text).empty();
    String error;
    Boolean read;
    if (edit) {
      // An OnGetValue handler may free the editor and these properties with it.
      TDispatchHold hold(edit);
      // On failure TextToEditValue hands back the previous internal value, which the corrected
      // text then shows.
      read = edit->TextToEditValue(text, false, value, error);
      if (edit->IsDestroying()) return;
    } else {
      // Without an editor an empty text is read as no value, and an unreadable one leaves value
      // empty, which becomes the clipped zero below.
      read = emptyText || TryTextToValue(text, value);
      if (!read && FExceptionOnInvalidInput) error = vlGetResourceStringText(vlSSpinEditInvalidNumericValue);
    }
    if (!read) {
      if (FExceptionOnInvalidInput) {
        AError = true;
        AErrorText = error;
      } else
        corrected = true;  // the previous value comes back
    }
  } else
    value = edit->InternalValue();
  if (!AError) {
    // A non-empty text that gave no value shows the clipped zero; only an empty text may stay
    // empty.
    if ((VarIsNull(value) || VarIsEmpty(value)) && !emptyText) value = ClippedZero();
    if (VarIsNull(value) || VarIsEmpty(value))
      ADisplayValue = Variant(String());
    else {
      value = ToValueType(value);
      if (!FExceptionOnInvalidInput) {
        Variant min, max;
        GetMinBound(min);
        GetMaxBound(max);
        // Clamped only when no exception is wanted; otherwise the value stays and is reported just
        // below.
        if (value < min) {
          value = min;
          corrected = true;
        } else if (max < value) {
          value = max;
          corrected = true;
        }
      }
      ADisplayValue = Variant(ValueToText(value));
      if (FExceptionOnInvalidInput && IsOutOfBounds(value)) {
        AError = true;
        AErrorText = vlGetResourceStringText(vlSEditValueOutOfBounds);
      }
    }
  }
  // A text the editor replaced (not a number, or outside the bounds) is not
  // replaced silently: the user hears it.
  if (corrected && edit) MessageBeep(0);
  // The inherited validation runs last, on the text as corrected here.
  inherited::ValidateDisplayValue(ADisplayValue, AErrorText, AError, AEdit);
}

CL_IMPLEMENT_CLASS_PUBLISHED(TvlSpinEditProperties, P) {
  using T = TvlSpinEditProperties;
  P.Property(u"Alignment", &T::Alignment, &T::SetAlignment).Stored(&T::IsAlignmentStored);
  P.Property(u"AssignedValues", &T::AssignedValues, &T::SetAssignedValues);
  P.Property(u"AutoSelect", &T::AutoSelect, &T::SetAutoSelect).Default(true);
  P.Property(u"BeepOnError", &T::BeepOnError, &T::SetBeepOnError).Default(false);
  P.Property(u"CanEdit", &T::CanEdit, &T::SetCanEdit).Default(true);
  P.Property(u"ClearKey", &T::ClearKey, &T::SetClearKey).Default(Word(0));
  P.Property(u"DisplayFormat", &T::DisplayFormat, &T::SetDisplayFormat).Stored(&T::IsDisplayFormatStored);
  P.Property(u"EchoMode", &T::EchoMode, &T::SetEchoMode).Default(eemNormal);
  P.Property(u"EditFormat", &T::EditFormat, &T::SetEditFormat).Stored(&T::IsEditFormatStored);
  P.Property(u"ExceptionOnInvalidInput", &T::ExceptionOnInvalidInput, &T::SetExceptionOnInvalidInput)
      .Default(false);
  P.Property(u"HideSelection", &T::HideSelection, &T::SetHideSelection).Default(true);
  P.Property(u"ImeMode", &T::ImeMode, &T::SetImeMode).Default(imDontCare);
  P.Property(u"ImeName", &T::ImeName, &T::SetImeName);
  P.Property(u"ImmediatePost", &T::ImmediatePost, &T::SetImmediatePost).Default(false);
  P.Property(u"Increment", &T::Increment, &T::SetIncrement).Stored(&T::IsIncrementStored);
  P.Property(u"LargeIncrement", &T::LargeIncrement, &T::SetLargeIncrement).Stored(&T::IsLargeIncrementStored);
  P.Property(u"MaxValue", &T::MaxValue, &T::SetMaxValue).Stored(&T::IsMaxValueStored);
  P.Property(u"MinValue", &T::MinValue, &T::SetMinValue).Stored(&T::IsMinValueStored);
  P.Property(u"PasswordChar", &T::PasswordChar, &T::SetPasswordChar).Default(Char(0));
  P.Property(u"ReadOnly", &T::ReadOnly, &T::SetReadOnly).Stored(&T::IsReadOnlyStored);
  P.Property(u"SpinButtons", &T::SpinButtons, &T::SetSpinButtons);
  P.Property(u"UseCtrlIncrement", &T::UseCtrlIncrement, &T::SetUseCtrlIncrement).Default(false);
  P.Property(u"UseDisplayFormatWhenEditing", &T::UseDisplayFormatWhenEditing, &T::SetUseDisplayFormatWhenEditing)
      .Default(false);
  P.Property(u"UseLeftAlignmentOnEditing", &T::UseLeftAlignmentOnEditing, &T::SetUseLeftAlignmentOnEditing)
      .Stored(&T::IsUseLeftAlignmentOnEditingStored);
  P.Property(u"ValidateOnEnter", &T::ValidateOnEnter, &T::SetValidateOnEnter).Default(true);
  P.Property(u"ValueType", &T::ValueType, &T::SetValueType).Stored(&T::IsValueTypeStored);
  P.Property(u"OnChange", &T::OnChange, &T::SetOnChange);
  P.Property(u"OnEditValueChanged", &T::OnEditValueChanged, &T::SetOnEditValueChanged);
  P.Property(u"OnGetValue", &T::OnGetValue, &T::SetOnGetValue);
  P.Property(u"OnValidate", &T::OnValidate, &T::SetOnValidate);
}

// --- The editor: values -------------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomSpinEdit)

void TvlCustomSpinEdit::Initialize() {
  inherited::Initialize();
  // Starts at 0 both internally and as the edit value, so GetValue has a number before any text
  // exists.
  FInternalValue = Variant(0);
  FPressedState = epsNone;
  SetInternalEditValue(Variant(0));
}

void TvlCustomSpinEdit::Destroy() {
  FreeAndNil(FTimer);
  inherited::Destroy();
}

TvlCustomEditViewData* TvlCustomSpinEdit::MakeViewData() {
  TvlCustomEditViewData* data = inherited::MakeViewData();
  // The pressed spin button is carried into the view data so the view can show it held.
  if (auto* spin = dynamic_cast<TvlSpinEditViewData*>(data)) spin->PressedState = FPressedState;
  return data;
}

// In integer mode the step is rounded to a whole number: 2.6 gives 3, while 0.3 and -0.3 give 1
// and -1 instead of 0.
Double TvlCustomSpinEdit::GetRoundedIncrement(TvlSpinEditButton AButton) {
  TvlCustomSpinEditProperties* p = ActiveProperties();
  const Double step = p->GetIncrement(AButton);
  if (p->ValueType() != vtInt) return step;
  const Double rounded = Double(DoubleToInt64(step));
  // A fractional step that rounds to nothing would leave the value where it
  // is without a word: it moves by the smallest whole step instead.
  if (rounded == 0 && step != 0) return step > 0 ? 1.0 : -1.0;
  return rounded;
}

Variant TvlCustomSpinEdit::GetValue() {
  TvlCustomSpinEditProperties* p = ActiveProperties();
  Variant v;
  // Focused, the value comes from the text typed so far or, when the editor set the text, from
  // FInternalValue.
  if (InternalFocused()) {
    // Typed text is read without raising: a text that is not a number yet
    // ("-") gives the last value; only validation reports it.
    String error;
    if (FIsCustomText) {
      // An OnGetValue handler may free the editor: nothing of it is read then.
      TDispatchHold hold(this);
      TextToEditValue(CurrentDisplayText(), false, v, error);
      // 0 is returned without touching the freed editor.
      if (IsDestroying()) return Variant(0);
    } else
      v = FInternalValue;
    // A text that read as no number, such as an empty one, gives the clipped zero.
    if (!vlVarIsNumber(v)) v = p->ClippedZero();
  } else {
    // Unfocused, the stored edit value is used; a string that does not parse, an empty one or any
    // other type gives the clipped zero.
    const Variant& edit = EditValue();
    if (vlVarIsNumber(edit))
      v = edit;
    else if (VarIsStr(edit) && !VarToStr(edit).empty()) {
      if (!p->TryTextToValue(VarToStr(edit), v)) v = p->ClippedZero();
    } else
      v = p->ClippedZero();
  }
  return p->ToValueType(v);
}

void TvlCustomSpinEdit::GetDisplayTextForValue(const Variant& AValue, String& AText) {
  Variant display;
  ActiveProperties()->PrepareDisplayValue(AValue, display, InternalFocused());
  AText = VarToStr(display);
}

void TvlCustomSpinEdit::SetValue(const Variant& AValue) {
  // Non-numbers, null included, are ignored, so this setter cannot clear the value; values
  // IsEditValueValid refuses are ignored too.
  if (!vlVarIsNumber(AValue)) return;
  Variant v = AValue;
  if (!ActiveProperties()->IsEditValueValid(v, InternalFocused())) return;
  SetInternalEditValue(v);
}

Boolean TvlCustomSpinEdit::TextToEditValue(const String& AText, Boolean AStrict, Variant& AValue,
                                          String& AErrorText) {
  // Reads text into a value of the value type and returns whether it was readable. Empty text
  // gives Null, or the clipped zero if the provider requires a value. Text the parser rejects goes
  // to the OnGetValue handlers, the editor's own first, then the repository item's if different.
  // On failure the value falls back to FInternalValue; AStrict raises instead, but only with
  // ExceptionOnInvalidInput.
  TvlCustomSpinEditProperties* p = ActiveProperties();
  AErrorText = String();
  const String text = Trim(AText);
  if (text.empty()) {
    IvlEditDefaultValuesProvider* provider = p->IDefaultValuesProvider();
    AValue = provider && provider->DefaultRequired() ? p->ClippedZero() : Null();
    return true;
  }
  Variant v;
  Boolean error = !p->TryTextToValue(text, v);
  String errorText;
  TvlCustomSpinEditProperties* own = Properties();
  if (error && (Assigned(own->OnGetValue()) || Assigned(p->OnGetValue()))) {
    TDispatchHold hold(this);
    try {
      if (Assigned(own->OnGetValue())) own->RunGetValue(this, text, v, errorText, error);
      // The repository handler runs only if the own one left an error and the editor still exists.
      if (error && !IsDestroying() && RepositoryItem() && p != own && Assigned(p->OnGetValue()))
        p->RunGetValue(this, text, v, errorText, error);
    } catch (const Exception& E) {
      // Strict reading lets the handler's exception through; lenient reading turns it into an
      // error with its message.
      if (AStrict) throw;
      errorText = E.Message();
      error = true;
    }
    // A handler freed the editor: nothing more is read or written.
    if (IsDestroying()) return false;
    // What the handler gave must be a number.
    if (!error && !vlVarIsNumber(v) && !(VarIsStr(v) && p->TryTextToValue(VarToStr(v), v))) error = true;
  }
  if (error) {
    if (errorText.empty()) errorText = vlGetResourceStringText(vlSSpinEditInvalidNumericValue);
    // Without ExceptionOnInvalidInput the message is dropped, so callers see no error text.
    if (!p->ExceptionOnInvalidInput())
      errorText = String();
    else if (AStrict)
      throw EvlEditError(errorText);
    v = FInternalValue;
  }
  AErrorText = errorText;
  AValue = p->ToValueType(v);
  return !error;
}

void TvlCustomSpinEdit::PrepareEditValue(const Variant& ADisplayValue, Variant& EditValue, Boolean AEditFocused) {
  String error;
  // Strict unless SynchronizeEditValue is reading text still being typed.
  TextToEditValue(VarToStr(ADisplayValue), !FLenientPreparing, EditValue, error);
}

void TvlCustomSpinEdit::SynchronizeDisplayValue() {
  TvlCustomSpinEditProperties* p = ActiveProperties();
  Variant v = EditValue();
  // An edit value that fails validation leaves the clipped zero as the internal value; the text
  // shown afterwards counts as set by the editor.
  FInternalValue = p->IsEditValueValid(v, InternalFocused()) ? v : p->ClippedZero();
  FIsCustomText = false;
  inherited::SynchronizeDisplayValue();
}

void TvlCustomSpinEdit::SynchronizeEditValue() {
  // The text typed so far is read without raising: typing "-" is not an error yet.
  const Boolean saved = FLenientPreparing;
  FLenientPreparing = true;
  TDispatchHold hold(this);
  {
    // The flag is restored even if the inherited sync raises, but never into a freed editor.
    Finally restore([&] {
      if (!IsDestroying()) FLenientPreparing = saved;
    });
    inherited::SynchronizeEditValue();
  }
  // The internal value follows what was just read.
  if (!IsDestroying()) FInternalValue = EditValue();
}

void TvlCustomSpinEdit::HandleInnerEditChange(TObject* Sender) {
  // A text change counts as typed only if FIsCustomTextAction was set for it; the flag lasts one
  // change, and Increment clears it before setting its own text.
  FIsCustomText = FIsCustomTextAction;
  FIsCustomTextAction = false;
  inherited::HandleInnerEditChange(Sender);
}

void TvlCustomSpinEdit::RangeCheckHook() {
  // Brings the current value back inside MinValue and MaxValue when it lies outside; typed text is
  // read leniently.
  TvlCustomSpinEditProperties* p = ActiveProperties();
  // Reading typed text may run an OnGetValue handler that frees the editor.
  TDispatchHold hold(this);
  const Variant v = GetValue();
  if (IsDestroying()) return;
  const Variant clipped = p->ClipValue(v);
  // Only a value that clipping or conversion changed is written back, so a value in range is left
  // as typed.
  if (!vlVarEqualsStrict(p->ToValueType(clipped), v)) SetValue(clipped);
}

void TvlCustomSpinEdit::PropertiesChanged(TObject* Sender) {
  inherited::PropertiesChanged(Sender);
  if (!DataBinding() || !InnerEdit()) return;
  // After a settings change such as new bounds, a value edited since entering is checked again
  // when the data binding cannot do it.
  if (!DataBinding()->CanCheckEditorValue() && ModifiedAfterEnter()) RangeCheckHook();
}

// --- Stepping --------------------------------------------------------------------------------------------------

Boolean TvlCustomSpinEdit::Increment(TvlSpinEditButton AButton) {
  // Steps the value once for AButton and shows it, returning True only when the displayed text
  // changed; change events are held back for the whole step. Example: integer, [0, 10], circular,
  // value 9, step 3: StepInt gives 1.
  TDispatchHold hold(this);
  LockChangeEvents(true);
  Finally unlock([&] {
    if (!IsDestroying()) LockChangeEvents(false);
  });
  // DoEditing may refuse the edit or free the editor.
  if (!DoEditing() || IsDestroying()) return false;
  TvlCustomSpinEditProperties* p = ActiveProperties();
  Variant min, max;
  p->GetMinBound(min);
  p->GetMaxBound(max);
  const Variant v = GetValue();
  if (IsDestroying()) return false;
  const Boolean forward = IsForward(AButton);
  const TvlSpinBoundsMode mode = p->GetBoundsMode();
  // In integer mode the step is already whole and is passed on as Int64.
  const Double step = GetRoundedIncrement(AButton);
  Variant next;
  if (p->ValueType() == vtInt) {
    Int64 r = 0;
    if (!StepInt(v.AsInt64(), min.AsInt64(), max.AsInt64(), DoubleToInt64(step), forward, mode, r)) return false;
    next = Variant(r);
  } else {
    Double r = 0;
    if (!StepFloat(v.AsDouble(), min.AsDouble(), max.AsDouble(), step, forward, mode, r)) return false;
    next = Variant(r);
  }
  next = p->ToValueType(next);

  // Text and selection before the step decide whether anything changed and where the selection
  // goes afterwards.
  const String oldText = CurrentDisplayText();
  const Integer selStart = SelStart(), selLength = SelLength();
  FInternalValue = next;
  String text;
  GetDisplayTextForValue(next, text);
  {
    // The text set below counts as set by the editor, not typed, and as a keyboard action.
    FIsCustomTextAction = false;
    const Boolean saved = IsKeyboardActionNow();
    SetKeyboardActionNow(true);
    Finally restore([&] {
      if (!IsDestroying()) SetKeyboardActionNow(saved);
    });
    DataBinding()->SetDisplayValue(Variant(text));
    // The shown value is the edit value at once, focused or not.
    if (!IsDestroying() && CurrentDisplayText() != oldText) SynchronizeEditValue();
  }
  if (IsDestroying()) return false;
  // Set again because SynchronizeEditValue replaced it with the value read back from the text,
  // which may differ from the exact step result.
  FInternalValue = next;
  FIsCustomText = false;
  const Boolean changed = CurrentDisplayText() != oldText;
  // Example: with clipping, a forward step at MaxValue gives MaxValue again and returns False.
  if (!changed) return false;
  SetModifiedAfterEnter(true);
  if (p->KeepsSelectionOnSpin())
    SetSelection(selStart, selLength);
  else
    SetSelection(Integer(CurrentDisplayText().size()), 0);
  // With ImmediatePost the value is validated and posted at once, then the display is synced with
  // what was posted.
  if (p->ImmediatePost() && CanPostEditValue() && ValidateEdit(false) && !IsDestroying()) {
    InternalPostEditValue(false);
    if (!IsDestroying()) SynchronizeDisplayValue();
  }
  return true;
}

// --- Keys ----------------------------------------------------------------------------------------------------------

namespace {

Boolean SpinButtonOfKey(Word AKey, TvlSpinEditButton& AButton) {
  // Up and Page Up step forward, Down and Page Down backward, the page keys by LargeIncrement.
  switch (AKey) {
    case VK_UP: AButton = sebForward; return true;
    case VK_DOWN: AButton = sebBackward; return true;
    case VK_PRIOR: AButton = sebFastForward; return true;
    case VK_NEXT: AButton = sebFastBackward; return true;
    default: return false;
  }
}

}  // namespace

void TvlCustomSpinEdit::DoEditKeyDown(Word& Key, TShiftState Shift) {
  TvlCustomSpinEditProperties* p = ActiveProperties();
  TvlSpinEditButton button = sebForward;
  // With UseCtrlIncrement the spin keys step only with Ctrl held; without it they reach the
  // inherited handling.
  if (SpinButtonOfKey(Key, button) && (!p->UseCtrlIncrement() || Shift.Contains(ssCtrl))) {
    // The key is consumed even when the step is refused.
    Key = 0;
    if (!DataBinding()->GetModified() && !DoEditing()) return;
    // The pressed state is the button's ordinal plus one; the refresh shows that button held while
    // the key is down.
    FPressedState = TvlSpinEditPressedState(Integer(button) + 1);
    if (HandleAllocated() && GetCapture() == WindowHandle()) ReleaseCapture();
    ShortRefreshContainer(false);
    if (!IsDestroying()) Increment(button);
    return;
  }
  // Any other key first ends a held spin button.
  ReleaseSpinState();
  if (Key != VK_ESCAPE) StartUserTextAction();
  const Boolean pasteKey = Key == VK_INSERT && Shift.Contains(ssShift);
  // When the text may not be edited, keys that would change it, Shift+Insert paste and Backspace
  // are consumed after the after-key-down processing.
  if (!p->CanEdit() && (KeyDownModifiesValue(Key, Shift) || pasteKey || Key == VK_BACK)) {
    DoAfterKeyDown(Key, Shift);
    Key = 0;
    return;
  }
  inherited::DoEditKeyDown(Key, Shift);
}

void TvlCustomSpinEdit::DoEditKeyUp(Word& Key, TShiftState Shift) {
  TvlSpinEditButton button = sebForward;
  // Letting go of a spin key releases the pressed state it set.
  if (SpinButtonOfKey(Key, button)) ReleaseSpinState();
  inherited::DoEditKeyUp(Key, Shift);
}

Boolean TvlCustomSpinEdit::IsCharAcceptable(Char AChar) {
  TvlCustomSpinEditProperties* p = ActiveProperties();
  // With CanEdit off only control characters pass, and not Backspace.
  if (!p->CanEdit()) return AChar < 32 && AChar != Char(VK_BACK);
  if (AChar < 32) return true;
  // With an OnGetValue handler any text may be readable, so no character is refused.
  if (Assigned(p->OnGetValue()) || Assigned(Properties()->OnGetValue())) return true;
  // ValidChars covers single-byte characters only.
  if (AChar < 256 && p->ValidChars().Contains(Byte(AChar))) return true;
  // No exponent in integer mode: "1e5" never reads as a 64-bit integer.
  return vlIsNumericInputChar(AChar, p->ValueType() == vtFloat ? vlnkFloatWithExponent : vlnkInteger);
}

void TvlCustomSpinEdit::DoEditKeyPress(Char& Key) {
  // Both '.' and ',' type the locale's decimal separator.
  if (Key == u'.' || Key == u',') Key = FormatSettings().DecimalSeparator;
  if (Key >= 32 || Key == Char(VK_BACK)) {
    // A refused character is dropped with a beep.
    if (!IsCharAcceptable(Key)) {
      Key = 0;
      MessageBeep(0);
      return;
    }
    StartUserTextAction();
  }
  inherited::DoEditKeyPress(Key);
}

// --- Clipboard ------------------------------------------------------------------------------------------------------

void TvlCustomSpinEdit::ClearSelection() {
  // Focused with CanEdit off, clipboard edits that change the text are ignored; unfocused they go
  // through. Cut and paste below keep the same rule.
  if (InternalFocused() && !ActiveProperties()->CanEdit()) return;
  StartUserTextAction();
  inherited::ClearSelection();
}

void TvlCustomSpinEdit::CutToClipboard() {
  if (InternalFocused() && !ActiveProperties()->CanEdit()) return;
  StartUserTextAction();
  inherited::CutToClipboard();
}

void TvlCustomSpinEdit::PasteFromClipboard() {
  if (InternalFocused() && !ActiveProperties()->CanEdit()) return;
  StartUserTextAction();
  inherited::PasteFromClipboard();
}

// --- Mouse, wheel and the repeat timer ---------------------------------------------------------------------------

Boolean TvlCustomSpinEdit::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
  // The inherited handling gets the wheel first; otherwise the wheel steps once per message
  // whatever the delta's size, and a delta of zero or less steps backward.
  if (inherited::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  if (!ActiveProperties()->UseMouseWheel() || HasPopupWindow()) return false;
  Increment(WheelDelta > 0 ? sebForward : sebBackward);
  return true;
}

void TvlCustomSpinEdit::ButtonDown(Integer AButtonIndex) {
  inherited::ButtonDown(AButtonIndex);
  // Only a spin button starts stepping, and only when no step is already held.
  if (FPressedState != epsNone || FTimer || AButtonIndex < 0 || AButtonIndex > Integer(sebFastForward)) return;
  TDispatchHold hold(this);
  Increment(TvlSpinEditButton(AButtonIndex));
  // No repeat when the step freed the editor, the editor is read-only, or there is no data.
  if (IsDestroying() || ActiveProperties()->ReadOnly() || !DataBinding()->IsDataAvailable()) return;
  // Let go meanwhile (a handler moved the focus, the refresh found no button held).
  if (ViewInfo()->PressedButton < 0 && CaptureButtonVisibleIndex() < 0) return;
  // The timer has no owner component; ReleaseSpinState and Destroy free it.
  FTimer = New<TvlTimer>(static_cast<TComponent*>(nullptr));
  FTimer->SetInterval(kFirstRepeatDelay);
  FTimer->SetOnTimer(TNotifyEvent(this, &TvlCustomSpinEdit::TimerTick));
  FTimer->SetEnabled(true);
}

void TvlCustomSpinEdit::TimerTick(TObject*) {
  if (!FTimer) return;
  // After the first tick the repeat moves from the first delay to the shorter interval.
  FTimer->SetInterval(kRepeatInterval);
  TvlCustomEditViewInfo* vi = ViewInfo();
  const Integer pressed = vi->PressedButton;
  // No step while the mouse is off the held button.
  if (pressed < 0 || pressed >= vi->ButtonCount()) return;
  // The view's button maps to its own index, which is the TvlSpinEditButton value.
  const Integer index = vi->ButtonsInfo[size_t(pressed)]->Index;
  if (index < 0 || index > Integer(sebFastForward)) return;
  // A step that raises ends the repeat: the failure is reported once.
  TDispatchHold hold(this);
  Boolean stepped = false;
  Finally stop([&] {
    // stepped stays False only when Increment raised, and the Finally then ends the repeat.
    if (!stepped && !IsDestroying()) ReleaseSpinState();
  });
  Increment(TvlSpinEditButton(index));
  stepped = true;
}

void TvlCustomSpinEdit::ReleaseSpinState() {
  // The timer and pressed state are always cleared; capture and refresh follow only when something
  // was held, so a second call does nothing more.
  const Boolean held = FTimer || FPressedState != epsNone;
  FreeAndNil(FTimer);
  FPressedState = epsNone;
  if (!held) return;
  CancelButtonPress();
  if (HandleAllocated() && GetCapture() == WindowHandle()) ReleaseCapture();
  ShortRefreshContainer(false);
}

void TvlCustomSpinEdit::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // A press outside the buttons ends any held spin.
  if (GetButtonIndexAt(TPoint{X, Y}) < 0) ReleaseSpinState();
  inherited::MouseDown(Button, Shift, X, Y);
}

void TvlCustomSpinEdit::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseUp(Button, Shift, X, Y);
  // Released after the inherited handling has processed the button going up.
  if (!IsDestroying()) ReleaseSpinState();
}

Boolean TvlCustomSpinEdit::DoRefreshContainer(const TPoint& P, TvlMouseButton Button, TShiftState Shift,
                                              Boolean AIsMouseEvent) {
  const Boolean result = inherited::DoRefreshContainer(P, Button, Shift, AIsMouseEvent);
  // A refresh that finds no button pressed or captured stops the repeat.
  if (FTimer && ViewInfo()->PressedButton < 0 && CaptureButtonVisibleIndex() < 0) ReleaseSpinState();
  return result;
}

void TvlCustomSpinEdit::HandleFocusChange() {
  // Focus moving in or out ends any held spin.
  ReleaseSpinState();
  inherited::HandleFocusChange();
}

// --- The published editor -------------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS_PUBLISHED(TvlSpinEdit, P) {
  using T = TvlSpinEdit;
  P.Property(u"AutoSize", &T::AutoSize, &T::SetAutoSize).Default(true);
  P.Property(u"BeepOnEnter", &T::BeepOnEnter, &T::SetBeepOnEnter).Default(true);
  P.Property(u"Properties", &T::Properties, &T::SetProperties);
  P.Property(u"Style", &T::Style, &T::SetStyle);
  P.Property(u"StyleDisabled", &T::StyleDisabled, &T::SetStyleDisabled);
  P.Property(u"StyleFocused", &T::StyleFocused, &T::SetStyleFocused);
  P.Property(u"StyleHot", &T::StyleHot, &T::SetStyleHot);
  P.Property(u"Value", &T::PublishedValue, &T::SetPublishedValue).Stored(&T::IsValueStored);
}

Boolean TvlSpinEdit::IsValueStored() {
  // Zero, the initial value, and non-numbers are not written.
  const Variant v = Value();
  return vlVarIsNumber(v) && v.AsDouble() != 0;
}

// --- The filter helper ----------------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlFilterSpinEditHelper)

TvlCustomEditClass TvlFilterSpinEditHelper::GetFilterEditClass() const { return ClassOf<TvlSpinEdit>(); }

TvlFilterControlOperators TvlFilterSpinEditHelper::GetSupportedFilterOperators(TvlCustomEditProperties*,
                                                                             TvlValueTypeClass,
                                                                             Boolean AExtendedSet) const {
  // Numbers are ordered, so the ordered comparison operators apply.
  return vlOrderedValueFilterOperators(AExtendedSet);
}

void TvlFilterSpinEditHelper::InitializeProperties(TvlCustomEditProperties* AProperties,
                                                   TvlCustomEditProperties* AEditProperties,
                                                   Boolean AHasButtons) const {
  inherited::InitializeProperties(AProperties, AEditProperties, AHasButtons);
  // CanEdit is forced on in the filter's properties whatever the inherited setup left.
  if (auto* p = dynamic_cast<TvlCustomSpinEditProperties*>(AProperties)) p->SetCanEdit(true);
}
