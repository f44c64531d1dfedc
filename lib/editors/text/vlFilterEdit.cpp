/*
 * Supplies the filter builder with value editors and operator logic. A helper class is used only
 * through its class: it picks the editor class for a filter value, copies the column's edit
 * properties onto that editor with filter-specific overrides, and reads and writes the editor's
 * value. The text helper adds text-edit settings on top. A global controller, made on first use,
 * maps a properties class to its helper through the parent class and frees itself when its last
 * pair is unregistered. Free functions give operator captions, convert between control operators
 * and filter-criteria kinds, and check a typed value.
 */
#include "lib/editors/text/vlFilterEdit.h"

#include "lib/data/vlFilterConsts.h"
#include "lib/editors/framework/vlFilterControlConsts.h"
#include "lib/editors/text/vlTextEdit.h"
#include "lib/foundation/vlVariants.h"
#include "platform/rtl/Finally.h"

namespace {

// Made by vlFilterEditsController on first call and reset to null by Unregister when the
// controller frees itself, so a later call builds a fresh one.
TvlFilterEditsController* gController = nullptr;

// Indexed directly by TvlFilterControlOperator, so its order must match the enum's; fcoNone has no
// caption and yields an empty text.
const TResStringRec* const kCaptions[] = {
    nullptr,
    &vlSFilterOperatorEqual,
    &vlSFilterOperatorNotEqual,
    &vlSFilterOperatorLess,
    &vlSFilterOperatorLessEqual,
    &vlSFilterOperatorGreater,
    &vlSFilterOperatorGreaterEqual,
    &vlSFilterOperatorLike,
    &vlSFilterOperatorNotLike,
    &vlSFilterOperatorIsNull,
    &vlSFilterOperatorIsNotNull,
    &vlSFilterOperatorBetween,
    &vlSFilterOperatorNotBetween,
    &vlSFilterOperatorInList,
    &vlSFilterOperatorNotInList,
    &vlSFilterOperatorYesterday,
    &vlSFilterOperatorToday,
    &vlSFilterOperatorTomorrow,
    &vlSFilterOperatorLast7Days,
    &vlSFilterOperatorLastWeek,
    &vlSFilterOperatorLast14Days,
    &vlSFilterOperatorLastTwoWeeks,
    &vlSFilterOperatorLast30Days,
    &vlSFilterOperatorLastMonth,
    &vlSFilterOperatorLastYear,
    &vlSFilterOperatorPast,
    &vlSFilterOperatorThisWeek,
    &vlSFilterOperatorThisMonth,
    &vlSFilterOperatorThisYear,
    &vlSFilterOperatorNext7Days,
    &vlSFilterOperatorNextWeek,
    &vlSFilterOperatorNext14Days,
    &vlSFilterOperatorNextTwoWeeks,
    &vlSFilterOperatorNext30Days,
    &vlSFilterOperatorNextMonth,
    &vlSFilterOperatorNextYear,
    &vlSFilterOperatorFuture,
};
// Breaks the build if an operator is added or removed without a matching caption.
static_assert(sizeof(kCaptions) / sizeof(kCaptions[0]) == fcoInFuture + 1, "one caption per operator");

}  // namespace

// --- Helpers ---------------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomFilterEditHelper)

void TvlCustomFilterEditHelper::ClearPropertiesEvents(TvlCustomEditProperties* AProperties) const {
  // Assign copies the source properties' handlers too; resetting them keeps the filter editor from
  // firing the column editor's button, change and validation events.
  AProperties->SetOnButtonClick(TvlEditButtonClickEvent());
  AProperties->SetOnChange(TNotifyEvent());
  AProperties->SetOnEditValueChanged(TNotifyEvent());
  AProperties->SetOnValidate(TvlEditValidateEvent());
}

void TvlCustomFilterEditHelper::InitializeFilterEdit(TvlCustomEdit* AEdit,
                                                     TvlCustomEditProperties* AEditProperties) const {
  InitializeProperties(AEdit->ActiveProperties(), AEditProperties, EditPropertiesHasButtons());
}

void TvlCustomFilterEditHelper::GetFilterValue(TvlCustomEdit* AEdit, TvlCustomEditProperties* AEditProperties,
                                               Variant& V, String& S) const {
  // V is the raw edit value; S is that value's display text from AEditProperties.
  V = AEdit->EditValue();
  S = AEditProperties->GetDisplayText(V, false, true);
}

TvlFilterControlOperators TvlCustomFilterEditHelper::GetSupportedFilterOperators(TvlCustomEditProperties*,
                                                                               TvlValueTypeClass AValueTypeClass,
                                                                               Boolean AExtendedSet) const {
  // Builds a contiguous range from fcoEqual. Without AExtendedSet it stops at fcoNonBlanks: the
  // six comparisons, like, not like and the two blank tests. With AExtendedSet it runs to
  // fcoNotInList, which adds between and in-list with their negations.
  TvlFilterControlOperators r;
  const TvlFilterControlOperator last = AExtendedSet ? fcoNotInList : fcoNonBlanks;
  for (Integer o = fcoEqual; o <= last; ++o) r.Include(TvlFilterControlOperator(o));
  // Pattern matching applies only to strings; a null value type counts as non-string, so it also
  // loses like and not like.
  if (!AValueTypeClass || !AValueTypeClass->IsString()) {
    r.Exclude(fcoLike);
    r.Exclude(fcoNotLike);
  }
  return r;
}

void TvlCustomFilterEditHelper::InitializeProperties(TvlCustomEditProperties* AProperties,
                                                     TvlCustomEditProperties* AEditProperties,
                                                     Boolean AHasButtons) const {
  // Starts from a full copy of the column's properties, then overrides what a filter editor needs:
  // left and top alignment, no beep, editable even when the column is read-only, and validation on
  // Enter.
  AProperties->Assign(AEditProperties);
  AProperties->Alignment()->SetHorz(taLeftJustify);
  AProperties->Alignment()->SetVert(taTopJustify);
  AProperties->SetBeepOnError(false);
  // Buttons survive only when AHasButtons is set; InitializeFilterEdit passes
  // EditPropertiesHasButtons, which is false in the base helper.
  if (!AHasButtons) AProperties->Buttons()->Clear();
  AProperties->SetReadOnly(false);
  AProperties->SetValidateOnEnter(true);
  if (!KeepsDefaultValuesProvider(AEditProperties)) AProperties->DropDefaultValuesProvider();
  // Done last so that handlers brought in by Assign are gone.
  ClearPropertiesEvents(AProperties);
}

Boolean TvlCustomFilterEditHelper::IsValueValid(TvlValueTypeClass AValueTypeClass, Variant& AValue) const {
  // AValueTypeClass must not be null; vlValidateFilterValue returns before reaching this call in
  // that case.
  return AValueTypeClass->IsValueValid(AValue);
}

TvlCustomEdit* TvlCustomFilterEditHelper::GetFilterEdit(TvlCustomEditProperties* AEditProperties,
                                                        TvlInplaceEditList* AInplaceEditList) const {
  TvlCustomEditClass cls = GetFilterEditClass();
  // The base helper names no editor class, so only helpers that override GetFilterEditClass
  // produce an editor.
  if (!cls) return nullptr;
  // A list's editor is its own (the list frees it); otherwise the caller's.
  TvlCustomEdit* edit = AInplaceEditList ? AInplaceEditList->GetEdit(cls->GetPropertiesClass())
                                         : CreateFrom(cls, static_cast<TComponent*>(nullptr));
  InitializeFilterEdit(edit, AEditProperties);
  return edit;
}

CL_IMPLEMENT_CLASS(TvlFilterTextEditHelper)

TvlCustomEditClass TvlFilterTextEditHelper::GetFilterEditClass() const { return ClassOf<TvlTextEdit>(); }

void TvlFilterTextEditHelper::InitializeProperties(TvlCustomEditProperties* AProperties,
                                                   TvlCustomEditProperties* AEditProperties,
                                                   Boolean AHasButtons) const {
  inherited::InitializeProperties(AProperties, AEditProperties, AHasButtons);
  auto* p = dynamic_cast<TvlCustomTextEditProperties*>(AProperties);
  if (!p) return;
  p->SetAutoSelect(true);
  p->SetHideSelection(true);
  p->SetViewStyle(vsNormal);
}

void TvlFilterTextEditHelper::SetFilterValue(TvlCustomEdit* AEdit, TvlCustomEditProperties*,
                                             const Variant& AValue) const {
  // The value goes in unchanged; the base helper's SetFilterValue ignores it.
  AEdit->SetEditValue(AValue);
}

// --- The controller ----------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlFilterEditsController)

TvlFilterEditsController* vlFilterEditsController() {
  if (!gController) gController = New<TvlFilterEditsController>();
  return gController;
}

void TvlFilterEditsController::Register(TClass APropertiesClass, TClass AHelperClass) {
  // Stored under the parent of APropertiesClass; FindHelper looks up the parent the same way, so
  // the pair is found again from the registered class.
  inherited::Register(APropertiesClass->ClassParent(), AHelperClass);
}

void TvlFilterEditsController::Unregister(TClass APropertiesClass, TClass AHelperClass) {
  inherited::Unregister(APropertiesClass->ClassParent(), AHelperClass);
  // Only the global instance frees itself, and only once it is empty; gController is cleared first
  // so that vlFilterEditsController never returns the freed object.
  if (Count() == 0 && gController == this) {
    gController = nullptr;
    Free(this);
  }
}

TvlCustomFilterEditHelperClass TvlFilterEditsController::FindHelper(TClass APropertiesClass) {
  TClass c = FindClass(APropertiesClass->ClassParent());
  return c ? ClassAs<TvlCustomFilterEditHelper>(c) : TvlCustomFilterEditHelperClass();
}

// --- Operators -----------------------------------------------------------------------------------------------

String vlGetFilterControlOperatorText(TvlFilterControlOperator AOperator) {
  const TResStringRec* caption = kCaptions[AOperator];
  return caption ? vlGetResourceStringText(*caption) : String();
}

TvlFilterControlOperators vlOrderedValueFilterOperators(Boolean AExtendedSet) {
  TvlFilterControlOperators r;
  for (TvlFilterControlOperator o : {fcoEqual, fcoNotEqual, fcoLess, fcoLessEqual, fcoGreater, fcoGreaterEqual,
                                     fcoBlanks, fcoNonBlanks})
    r.Include(o);
  if (AExtendedSet)
    for (TvlFilterControlOperator o : {fcoBetween, fcoNotBetween, fcoInList, fcoNotInList}) r.Include(o);
  return r;
}

TvlFilterControlOperator vlFilterOperatorToControlOperator(TvlFilterOperatorKind AKind, Boolean AValueIsNull) {
  // Criteria kinds up to foNotLike shift up by fcoEqual to skip fcoNone; every later kind lands
  // three places further on in the control enum.
  TvlFilterControlOperator r = AKind <= foNotLike ? TvlFilterControlOperator(Integer(AKind) + Integer(fcoEqual))
                                                  : TvlFilterControlOperator(Integer(AKind) + 3);
  // A null value turns equal into blanks and not equal into non-blanks; other operators keep their
  // mapping.
  if (AValueIsNull) {
    if (r == fcoEqual) r = fcoBlanks;
    else if (r == fcoNotEqual) r = fcoNonBlanks;
  }
  return r;
}

TvlFilterOperatorKind vlFilterControlOperatorToKind(TvlFilterControlOperator AOperator) {
  switch (AOperator) {
    // Blank tests are stored as equal or not equal against null, so blanks round-trip: foEqual
    // with a null value maps to fcoBlanks, which maps back to foEqual. fcoNone also falls back to
    // foEqual.
    case fcoNone:
    case fcoBlanks: return foEqual;
    case fcoNonBlanks: return foNotEqual;
    default:
      return AOperator <= fcoNotLike ? TvlFilterOperatorKind(AOperator - fcoEqual)
                                     : TvlFilterOperatorKind(AOperator - 3);
  }
}

void vlValidateFilterValue(TvlCustomEdit*, Variant& AValue, TvlFilterControlOperator AOperator,
                           TvlCustomFilterEditHelperClass AHelperClass, TvlValueTypeClass AValueTypeClass) {
  if (!AValueTypeClass) return;
  // An empty string in a non-string field means no value, so it becomes Null and passes; for a
  // string type the empty string is kept and checked.
  if (VarIsStr(AValue) && VarToStr(AValue).empty() && !AValueTypeClass->IsString()) AValue = Null();
  // Null values and like patterns are not checked against the type.
  if (VarIsNull(AValue) || AOperator == fcoLike || AOperator == fcoNotLike) return;
  Boolean valid = false;
  try {
    // An exception from the type check counts as invalid, so the caller sees only
    // EvlFilterControlError.
    valid = AHelperClass->IsValueValid(AValueTypeClass, AValue);
  } catch (const Exception&) {
    valid = false;
  }
  if (!valid) throw EvlFilterControlError(vlGetResourceStringText(vlSFilterDialogInvalidValue));
}
