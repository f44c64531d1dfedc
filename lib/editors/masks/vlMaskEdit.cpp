/*
 * The masked text editor works in two parts. Its properties hold the mask kind (standard or one of
 * two regular-expression kinds), the mask and the case options. The editor keeps a mode object of
 * the kind's class that checks keys, pasted text and validation against the compiled mask.
 * PropertiesChanged keeps that mode in step, replacing it when the kind or mode class changes and
 * recompiling when the mask changes. Keys, mouse, selection and paste pass through the mode while
 * change events and repainting are held, and the mode reaches the editor back through TModeEditor.
 * Properties without an editor format text through a cached temporary mode.
 */
#include "lib/editors/masks/vlMaskEdit.h"

#include <algorithm>

#include "lib/editors/framework/vlEditConsts.h"
#include "lib/editors/text/vlInnerTextEdit.h"
#include "lib/editors/masks/vlRegExpr.h"
#include "lib/editors/masks/vlStandardMask.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/ModuleInit.h"
#include "platform/classes/TypInfoBuild.h"
#include "lib/foundation/vlClasses.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Menus.h"
#include "platform/win/Windows.h"

using namespace win;

namespace {

Integer gStartupCount = 0;

void Startup() {
  if (gStartupCount++ > 0) return;
  vlGetEditPropertiesRegistry()->Register(ClassOf<TvlMaskEditProperties>(),
                                          vlGetResourceStringText(svlSEditRepositoryMaskItem));
  vlFilterEditsController()->Register(ClassOf<TvlMaskEditProperties>(), ClassOf<TvlFilterMaskEditHelper>());
  RegisterClasses({ClassOf<TvlMaskEdit>(), ClassOf<TvlMaskEditProperties>()});
}

void Shutdown() {
  // A shutdown without a matching startup does nothing. Only the call that brings the count to
  // zero unregisters. The properties registry is checked for null before use.
  if (gStartupCount == 0 || --gStartupCount > 0) return;
  vlFilterEditsController()->Unregister(ClassOf<TvlMaskEditProperties>(), ClassOf<TvlFilterMaskEditHelper>());
  if (TvlRegisteredClasses* registry = vlGetEditPropertiesRegistry())
    registry->Unregister(ClassOf<TvlMaskEditProperties>());
}

// Every kind other than standard, emkRegExpr and emkRegExprEx alike, counts as a regular
// expression.
Boolean IsRegExprKind(TvlEditMaskKind AKind) { return AKind != emkStandard; }

TvlMaskEditCustomMode* NewMode(TvlMaskEditModeClass AClass, IvlMaskEditModeEditor* AEdit,
                               IvlMaskEditModeProperties* AProperties) {
  return CreateFrom(AClass, &TvlMaskEditCustomMode::Create, AEdit, AProperties);
}

}  // namespace

CL_UNIT_STEPS(vlMaskEdit, &Startup, &Shutdown);

// --- Properties -----------------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomMaskEditProperties)

void TvlCustomMaskEditProperties::Create(TPersistent* AOwner) {
  inherited::Create(AOwner);
  // Case-insensitive matching and validation on Enter start on, matching the published defaults of
  // true.
  FCaseInsensitive = true;
  FMaskKind = emkStandard;
  SetValidateOnEnter(true);
}

void TvlCustomMaskEditProperties::Destroy() {
  FreeAndNil(FTempMode);
  inherited::Destroy();
}

// BeginUpdate and EndUpdate collect the setters' changes into one notification at the end. The
// kind is set before the mask, so the mask is compiled in the new kind's language; SetEditMask
// raises on a mask that does not compile.
void TvlCustomMaskEditProperties::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TvlCustomMaskEditProperties*>(Source);
  if (!src) {
    inherited::Assign(Source);
    return;
  }
  BeginUpdate();
  Finally done([&] { EndUpdate(true); });
  inherited::Assign(Source);
  SetMaskKind(src->MaskKind());
  SetEditMask(src->EditMask());
  SetCaseInsensitive(src->CaseInsensitive());
  SetIgnoreMaskBlank(src->IgnoreMaskBlank());
  SetAlwaysShowBlanksAndLiterals(src->AlwaysShowBlanksAndLiterals());
}

void TvlCustomMaskEditProperties::FirePropertiesChanged() {
  // The cached temporary mode is dropped on each change, so the next TempMode builds one with the
  // current settings.
  FreeAndNil(FTempMode);
  inherited::FirePropertiesChanged();
}

Integer TvlCustomMaskEditProperties::FormatOptionFlags() const {
  // Display and edit formats do not apply to a masked text.
  if (const_cast<TvlCustomMaskEditProperties*>(this)->IsMasked()) return 0;
  return inherited::FormatOptionFlags();
}

TvlCustomEditClass TvlCustomMaskEditProperties::GetContainerClass() const { return ClassOf<TvlMaskEdit>(); }

Boolean TvlCustomMaskEditProperties::IsEditValueValid(Variant& EditValue, Boolean AEditFocused) {
  // A masked value always passes this check; masks are checked in ValidateDisplayValue instead.
  return IsMasked() || inherited::IsEditValueValid(EditValue, AEditFocused);
}

// Without a mask both steps are the plain text's (asked per cell shown: the
// mask, which the data may change at any time, is read each time).
Boolean TvlCustomMaskEditProperties::ShowsStringsAsIs() {
  // Only the exact TvlMaskEditProperties class can answer true; every subclass gets false.
  return ClassType() == ClassOf<TvlMaskEditProperties>().Class() && ShowsPlainStrings() && !IsMasked();
}

TvlMaskEditCustomMode* TvlCustomMaskEditProperties::TempMode() {
  const String mask = EditMask();
  // The cached mode is reused while its class and mask still match the current kind and mask.
  // Otherwise a new one is built with no editor, given the case and compiled. A mask that fails to
  // compile still leaves a mode to return.
  if (FTempMode && FTempMode->ClassType() == GetModeClass(FMaskKind).Class() && FTempMode->EditMask() == mask)
    return FTempMode;
  FreeAndNil(FTempMode);
  FTempMode = NewMode(GetModeClass(FMaskKind), nullptr, this);
  FTempMode->SetCharCase(CharCase());
  try {
    FTempMode->Compile(mask);
  } catch (const EvlMaskEditError&) {
    // A mask that came from the data and does not compile formats nothing.
  }
  return FTempMode;
}

void TvlCustomMaskEditProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue,
                                                      Boolean AEditFocused) {
  IvlEditDefaultValuesProvider* provider = IDefaultValuesProvider();
  // Unmasked values, and unfocused values whose provider defines a display format, are formatted
  // the inherited way.
  if (!IsMasked() || (!AEditFocused && provider && provider->IsDisplayFormatDefined(false))) {
    inherited::PrepareDisplayValue(AEditValue, DisplayValue, AEditFocused);
    return;
  }
  const String text = VarIsNull(AEditValue) || VarIsEmpty(AEditValue) ? String() : VarToStr(AEditValue);
  TvlMaskEditCustomMode* mode = TempMode();
  // Focused editors, regular-expression kinds and AlwaysShowBlanksAndLiterals show the mode's
  // formatted text; otherwise its updated text is shown.
  if (AEditFocused || IsRegExprKind(FMaskKind) || FAlwaysShowBlanksAndLiterals)
    DisplayValue = Variant(mode->GetFormattedText(text));
  else
    DisplayValue = Variant(mode->GetUpdatedText(text));
}

String TvlCustomMaskEditProperties::PrepareDisplayText(const String& AEditValue, Boolean AEditFocused) {
  Variant display;
  PrepareDisplayValue(Variant(AEditValue), display, AEditFocused);
  return VarToStr(display);
}

void TvlCustomMaskEditProperties::ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, Boolean& AError,
                                                       TvlCustomEdit* AEdit) {
  if (!AError) {
    if (IsMasked()) {
      auto* edit = dynamic_cast<TvlCustomMaskEdit*>(AEdit);
      // An error found earlier is kept as is. A masked value is checked with the editor's own mode
      // when there is one, else with the temporary mode.
      TvlMaskEditCustomMode* mode = edit && edit->Mode() ? edit->Mode() : TempMode();
      AError = !mode->IsFullValidText(VarToStr(ADisplayValue));
      if (AError) AErrorText = vlGetResourceStringText(svlMaskEditInvalidEditValue);
    } else {
      AError = false;
    }
  }
  inherited::ValidateDisplayValue(ADisplayValue, AErrorText, AError, AEdit);
}

void TvlCustomMaskEditProperties::MaxLengthChanged() {
  if (!IsMasked()) {
    inherited::MaxLengthChanged();
    return;
  }
  // A mask decides the length: MaxLength stays 0.
  if (FMaxLengthSetting) return;
  FMaxLengthSetting = true;
  Finally done([&] { FMaxLengthSetting = false; });
  BeginUpdate();
  Finally update([&] { EndUpdate(true); });
  SetMaxLength(0);
}

void TvlCustomMaskEditProperties::SetCharCase(TEditCharCase Value) {
  // Upper or lower case forces case-insensitive matching. SetCaseInsensitive likewise keeps it
  // true while CharCase is not normal.
  if (Value == ecUpperCase || Value == ecLowerCase) FCaseInsensitive = true;
  inherited::SetCharCase(Value);
}

Boolean TvlCustomMaskEditProperties::UsesLookupData() { return !IsMasked() && inherited::UsesLookupData(); }

TvlMaskEditModeClass TvlCustomMaskEditProperties::GetModeClass(TvlEditMaskKind AMaskKind) const {
  switch (AMaskKind) {
    case emkRegExpr: return ClassOf<TvlMaskEditRegExprMode>();
    case emkRegExprEx: return ClassOf<TvlMaskEditRegExprExMode>();
    // Unknown kinds fall back to the standard mode.
    default: return ClassOf<TvlMaskEditStandardMode>();
  }
}

String TvlCustomMaskEditProperties::EditMask() {
  // A blank standard mask falls back to the provider's default mask, or to an empty string without
  // a provider. Regular-expression masks are returned as set, even when blank.
  if (FMaskKind == emkStandard && vlIsBlankMask(FEditMask)) {
    IvlEditDefaultValuesProvider* provider = IDefaultValuesProvider();
    return provider ? provider->DefaultEditMask() : String();
  }
  return FEditMask;
}

void TvlCustomMaskEditProperties::SetEditMask(const String& Value) {
  // A value equal to the effective mask is stored without compiling or notifying. Writing the
  // provider's default mask thus makes it the own mask without a change event.
  if (Value == EditMask()) {
    FEditMask = Value;
    return;
  }
  // Compiled first: a mask with errors raises here and changes nothing.
  TvlMaskEditCustomMode* mode = NewMode(GetModeClass(FMaskKind), nullptr, this);
  Finally freeMode([&] { Free(mode); });
  mode->Compile(Value);
  FEditMask = Value;
  Changed();
}

void TvlCustomMaskEditProperties::SetMaskKind(TvlEditMaskKind Value) {
  if (FMaskKind == Value) return;
  FMaskKind = Value;
  Changed();
}

void TvlCustomMaskEditProperties::SetAlwaysShowBlanksAndLiterals(Boolean Value) {
  if (FAlwaysShowBlanksAndLiterals == Value) return;
  FAlwaysShowBlanksAndLiterals = Value;
  Changed();
}

void TvlCustomMaskEditProperties::SetCaseInsensitive(Boolean Value) {
  // With CharCase ecUpperCase, SetCaseInsensitive(false) still leaves the flag true. Changed fires
  // even when the flag keeps its value.
  FCaseInsensitive = Value || CharCase() != ecNormal;
  Changed();
}

void TvlCustomMaskEditProperties::SetIgnoreMaskBlank(Boolean Value) {
  if (FIgnoreMaskBlank == Value) return;
  FIgnoreMaskBlank = Value;
  Changed();
}

CL_IMPLEMENT_CLASS_PUBLISHED(TvlMaskEditProperties, P) {
  using T = TvlMaskEditProperties;
  P.Property(u"Alignment", &T::Alignment, &T::SetAlignment).Stored(&T::IsAlignmentStored);
  P.Property(u"AlwaysShowBlanksAndLiterals", &T::AlwaysShowBlanksAndLiterals, &T::SetAlwaysShowBlanksAndLiterals)
      .Default(false);
  P.Property(u"AssignedValues", &T::AssignedValues, &T::SetAssignedValues);
  P.Property(u"AutoSelect", &T::AutoSelect, &T::SetAutoSelect).Default(true);
  P.Property(u"BeepOnError", &T::BeepOnError, &T::SetBeepOnError).Default(false);
  P.Property(u"CaseInsensitive", &T::CaseInsensitive, &T::SetCaseInsensitive).Default(true);
  P.Property(u"CharCase", &T::CharCase, &T::SetCharCase).Default(ecNormal);
  P.Property(u"ClearKey", &T::ClearKey, &T::SetClearKey).Default(Word(0));
  P.Property(u"EchoMode", &T::EchoMode, &T::SetEchoMode).Default(eemNormal);
  P.Property(u"HideSelection", &T::HideSelection, &T::SetHideSelection).Default(true);
  P.Property(u"IgnoreMaskBlank", &T::IgnoreMaskBlank, &T::SetIgnoreMaskBlank).Default(false);
  P.Property(u"ImeMode", &T::ImeMode, &T::SetImeMode).Default(imDontCare);
  P.Property(u"ImeName", &T::ImeName, &T::SetImeName);
  P.Property(u"IncrementalSearch", &T::IncrementalSearch, &T::SetIncrementalSearch).Default(true);
  P.Property(u"LookupItems", &T::LookupItems, &T::SetLookupItems);
  P.Property(u"LookupItemsSorted", &T::LookupItemsSorted, &T::SetLookupItemsSorted).Default(false);
  // The kind before the mask: a form file sets the kind first, so the mask
  // is compiled in its own language.
  P.Property(u"MaskKind", &T::MaskKind, &T::SetMaskKind).Default(emkStandard);
  P.Property(u"EditMask", &T::OwnEditMask, &T::SetEditMask).Stored(&T::IsEditMaskStored);
  P.Property(u"MaxLength", &T::MaxLength, &T::SetMaxLength).Stored(&T::IsMaxLengthStored);
  P.Property(u"MaxValue", &T::MaxValue, &T::SetMaxValue).Stored(&T::IsMaxValueStored);
  P.Property(u"MinValue", &T::MinValue, &T::SetMinValue).Stored(&T::IsMinValueStored);
  P.Property(u"OEMConvert", &T::OEMConvert, &T::SetOEMConvert).Default(false);
  P.Property(u"PasswordChar", &T::PasswordChar, &T::SetPasswordChar).Default(Char(0));
  P.Property(u"ReadOnly", &T::ReadOnly, &T::SetReadOnly).Stored(&T::IsReadOnlyStored);
  P.Property(u"UseLeftAlignmentOnEditing", &T::UseLeftAlignmentOnEditing, &T::SetUseLeftAlignmentOnEditing)
      .Stored(&T::IsUseLeftAlignmentOnEditingStored);
  P.Property(u"ValidateOnEnter", &T::ValidateOnEnter, &T::SetValidateOnEnter).Default(true);
  P.Property(u"OnChange", &T::OnChange, &T::SetOnChange);
  P.Property(u"OnEditValueChanged", &T::OnEditValueChanged, &T::SetOnEditValueChanged);
  P.Property(u"OnNewLookupDisplayText", &T::OnNewLookupDisplayText, &T::SetOnNewLookupDisplayText);
  P.Property(u"OnValidate", &T::OnValidate, &T::SetOnValidate);
}

// --- The editor: life and the mode ------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomMaskEdit)

void TvlCustomMaskEdit::Initialize() {
  inherited::Initialize();
  // PropertiesChanged puts a mode of the right kind in place.
  FMode = NewMode(ClassOf<TvlMaskEditStandardMode>(), &FModeEditor, nullptr);
  FShiftOn = false;
  RefreshEmptyString();
}

void TvlCustomMaskEdit::Destroy() {
  // FMode outlives the inherited destruction and is freed last.
  inherited::Destroy();
  FreeAndNil(FMode);
}

void TvlCustomMaskEdit::ReplaceMode(TvlEditMaskKind AKind) {
  TvlMaskEditCustomMode* old = FMode;
  // The new mode is built before the old one is freed, so FMode never points at a freed mode.
  FMode = NewMode(ActiveProperties()->GetModeClass(AKind), &FModeEditor, nullptr);
  Free(old);
}

void TvlCustomMaskEdit::RefreshEmptyString() {
  if (FMode) ActiveProperties()->SetEmptyString(FMode->GetEmptyString());
}

void TvlCustomMaskEdit::Loaded() {
  inherited::Loaded();
  // After loading, a masked editor's text is set again through the mode with change events locked,
  // so that reapplying fires none of them.
  if (!IsMasked()) return;
  LockChangeEvents(true);
  Finally unlock([&] { LockChangeEvents(false, false); });
  ReapplyText();
}

void TvlCustomMaskEdit::ReapplyText() {
  if (!FMode) return;
  SetEditText(CurrentDisplayText());
}

void TvlCustomMaskEdit::ShowTextQuietly(const String& AText) {
  // Nothing happens without an inner edit or when the text is already shown. The modified flag is
  // saved and restored around the update, so showing text leaves it as it was.
  if (!InnerEdit() || CurrentDisplayText() == AText) return;
  SaveModifiedState();
  Finally restore([&] { RestoreModifiedState(); });
  InnerEdit()->SetEditValue(Variant(AText));
}

void TvlCustomMaskEdit::PropertiesChanged(TObject* Sender) {
  TvlCustomMaskEditProperties* p = ActiveProperties();
  Boolean kindChanged = false, maskChanged = false, caseChanged = false;
  // While the properties' updates are locked, the mode is compared with them in three respects:
  // mask, kind or mode class, and character case. Each change is then applied in that fixed order:
  // kind, mask, case.
  if (FMode) {
    p->LockUpdate(true);
    Finally unlock([&] { p->LockUpdate(false); });
    const String mask = p->EditMask();
    // FormatChanging forces a recompile even when the mask text is unchanged.
    maskChanged = FMode->EditMask() != mask || p->FormatChanging();
    // A properties class with its own mode class (the time editor's) gets it
    // as it would get a new kind.
    kindChanged = FMode->GetMaskKind() != Integer(p->MaskKind()) ||
                  FMode->ClassType() != p->GetModeClass(p->MaskKind()).Class();
    caseChanged = p->CharCase() != FMode->CharCase();
    SaveModifiedState();
    Finally restore([&] { RestoreModifiedState(); });
    // A mask that does not compile in the kind's language (one of the other
    // language carried into it inside a change, say a field's standard mask
    // followed by the expression kind) is dropped as a kind change drops
    // masks of the other language: the editor goes on without a mask rather
    // than raising from its change handling.
    auto compile = [&](const String& AMask) {
      try {
        FMode->Compile(AMask);
        return true;
      } catch (const EvlMaskEditError&) {
        FMode->Compile(String());
        if (!p->OwnEditMask().empty()) p->SetEditMask(String());
        return false;
      }
    };
    Boolean maskCleared = false;
    if (kindChanged) {
      // Whether the old mode used a regular expression is read before ReplaceMode replaces it.
      const Boolean regExprBefore = FMode->GetMaskKind() != 0;
      ReplaceMode(p->MaskKind());
      if (regExprBefore != IsRegExprKind(p->MaskKind()) && !p->OwnEditMask().empty()) {
        // A mask of one language means nothing in the other.
        p->SetEditMask(String());
        maskCleared = true;
      }
      // Compiled after a mask of the other language may have been cleared, so a standard mask
      // carried over is never compiled as an expression.
      compile(p->EditMask());
      // Only a real mask rewrites the edit value through the new mode.
      if (!vlIsBlankMask(FMode->EditMask())) FMode->SynchronizeEditValue();
      RefreshEmptyString();
    }
    if (maskChanged) {
      // A mask decides the length, so MaxLength goes back to 0.
      if (p->MaxLength() != 0) p->SetMaxLength(0);
      FMode->SetCharCase(p->CharCase());
      // If the kind change cleared the own mask but the new mask compiles in the new language, the
      // mask is set again. Say one update moves from a standard mask to an expression kind with a
      // new expression: the clearing above removes it, and this line restores it.
      if (compile(mask) && maskCleared) p->SetEditMask(mask);
      if (!vlIsBlankMask(FMode->EditMask()))
        FMode->SynchronizeEditValue();
      else if (!IsRegExprKind(p->MaskKind()) && SelLength() == 1)
        SetSelLength(0);
      RefreshEmptyString();
    }
    if (caseChanged) {
      // Returning to normal case, the inner edit stops converting and the mode syncs the value
      // before it takes the new case.
      if (p->CharCase() == ecNormal) {
        if (IvlInnerTextEdit* inner = InnerTextEdit()) inner->SetCharCase(ecNormal);
        FMode->SynchronizeEditValue();
      }
      FMode->SetCharCase(p->CharCase());
    }
    // A masked, non-null value is brought into line with the mode's current mask.
    if (IsMasked() && !VarIsNull(EditValue())) FMode->UpdateEditValue();
  }
  // The expression's case sensitivity follows CaseInsensitive on every properties change, not only
  // when the mask changes.
  if (auto* regExpr = dynamic_cast<TvlMaskEditRegExprMode*>(FMode))
    regExpr->RegExpr()->SetCaseInsensitive(p->CaseInsensitive());
  // A new echo mode or password character rebuilds the inner window, which
  // keeps its text but comes back with the caret at the start: the selection
  // is put back and the mode told that the cursor moved.
  IvlInnerTextEdit* inner = InnerTextEdit();
  const Boolean rebuilds = IsMasked() && FMode && inner && FModeEditor.HandleAllocated() &&
                           (inner->GetEchoMode() != p->EchoMode() ||
                            (p->EchoMode() == eemPassword && inner->GetPasswordChar() != p->PasswordChar()));
  // The selection and the caret's side are read before inherited::PropertiesChanged rebuilds the
  // window.
  const Integer keptStart = rebuilds ? SelStart() : 0, keptLength = rebuilds ? SelLength() : 0;
  const Boolean keptCaretAtStart = rebuilds && FModeEditor.CaretAtSelStart();
  if (FMode) FMode->SetEchoMode(p->EchoMode());
  inherited::PropertiesChanged(Sender);
  if (rebuilds && IsMasked() && FModeEditor.HandleAllocated()) {
    const Boolean saved = FInternalSelSetting;
    FInternalSelSetting = true;
    Finally restoreFlag([&] { FInternalSelSetting = saved; });
    // EM_SETSEL puts the caret at its second position. Kept start 2 and length 3 send (5, 2):
    // characters 2 to 5 are selected with the caret at 2, as the user left it.
    if (keptCaretAtStart)
      SendMessageW(InnerEdit()->GetControl()->WindowHandle(), EM_SETSEL, WPARAM(keptStart + keptLength),
                   LPARAM(keptStart));
    else
      SetSelection(keptStart, keptLength);
    FMode->LMouseDown();
  }
  // FText holds the mode's updated version of the shown text. It is refreshed here and wherever
  // the shown text changes: HandleInnerEditChange, ShowDisplayValue and SetEditText.
  if ((kindChanged || maskChanged || caseChanged) && FMode)
    FText = FMode->GetUpdatedText(CurrentDisplayText());
}

// --- Value and text -----------------------------------------------------------------------------------------------------

void TvlCustomMaskEdit::PrepareEditValue(const Variant& ADisplayValue, Variant& EditValue, Boolean AEditFocused) {
  // While focused, or with a regular expression, the edit value is the mode's updated text. An
  // unfocused standard mask converts the inherited way. The exception is a mask that does not save
  // its literals while literals are always shown; that case also uses the mode's updated text.
  if (!IsMasked() || !FMode) {
    inherited::PrepareEditValue(ADisplayValue, EditValue, AEditFocused);
    return;
  }
  const Boolean regExpr = IsRegExprKind(ActiveProperties()->MaskKind());
  if (AEditFocused || regExpr) {
    EditValue = Variant(FMode->GetUpdatedText(VarToStr(ADisplayValue)));
    return;
  }
  auto* standard = dynamic_cast<TvlMaskEditStandardMode*>(FMode);
  const Boolean keepsLiterals = standard && standard->Mask() && standard->Mask()->SaveLiteralCharacters();
  if (!keepsLiterals && ActiveProperties()->AlwaysShowBlanksAndLiterals())
    EditValue = Variant(FMode->GetUpdatedText(VarToStr(ADisplayValue)));
  else
    inherited::PrepareEditValue(ADisplayValue, EditValue, AEditFocused);
}

void TvlCustomMaskEdit::HandleInnerEditChange(TObject* Sender) {
  if (IsMasked() && FMode) FText = FMode->GetUpdatedText(CurrentDisplayText());
  inherited::HandleInnerEditChange(Sender);
}

// The mode learns the shown text: what it knew of the text before (the part
// before the cursor it had matched) no longer holds.
void TvlCustomMaskEdit::ShowDisplayValue(const Variant& ADisplayValue) {
  inherited::ShowDisplayValue(ADisplayValue);
  // Loading skips this; Loaded reapplies the text once loading is done.
  if (!IsMasked() || !FMode || ComponentState().Contains(csLoading)) return;
  FText = FMode->GetUpdatedText(CurrentDisplayText());
  if (ModeFollowsText()) FMode->SetText(CurrentDisplayText());
}

// A text written (WM_SETTEXT, Text) is shown by the display rule: focused,
// a standard mask keeps its slots and literals.
Boolean TvlCustomMaskEdit::SetTextFromMessage(const String& AText) {
  if (!IsMasked() || !FMode || ComponentState().Contains(csLoading)) return inherited::SetTextFromMessage(AText);
  return inherited::SetTextFromMessage(ActiveProperties()->PrepareDisplayText(AText, InternalFocused()));
}

void TvlCustomMaskEdit::SynchronizeDisplayValue() {
  // Showing the value runs the change handlers, which may free the editor.
  TDispatchHold hold(this);
  inherited::SynchronizeDisplayValue();
  if (IsDestroying()) return;
  if (IsMasked() && FMode && ModeFollowsText()) FMode->SetText(CurrentDisplayText());
}

void TvlCustomMaskEdit::SetEditText(const String& Value) {
  // An unmasked editor only shows the value. A masked one goes in this order: format the text by
  // the display rule, show it in the inner edit, refresh FText, give the mode the shown text, then
  // derive the edit value.
  if (!IsMasked() || !FMode) {
    ShowDisplayValue(Variant(Value));
    return;
  }
  String text = ActiveProperties()->PrepareDisplayText(Value, InternalFocused());
  if (InnerEdit()) InnerEdit()->SetEditValue(Variant(text));
  FText = FMode->GetUpdatedText(CurrentDisplayText());
  FMode->SetText(CurrentDisplayText());
  SynchronizeEditValue();
}

void TvlCustomMaskEdit::LockInnerEditRepainting(Boolean ALock) {
  if (ALock) {
    // Locks nest. Only the first lock of a masked editor with a visible window turns redraw off
    // and records the window. The count still rises in the other cases, so unlocks stay balanced;
    // the window stays null then, and the last unlock sends nothing.
    if (FRepaintLockCount++ > 0 || !IsMasked() || !FModeEditor.HandleAllocated()) return;
    const HWND wnd = InnerEdit()->GetControl()->WindowHandle();
    // A hidden edit stays hidden: turning redraw on again would show it.
    if (!IsWindowVisible(wnd)) return;
    SendMessageW(wnd, WM_SETREDRAW, 0, 0);
    FRepaintLockedWnd = wnd;
    return;
  }
  if (FRepaintLockCount == 0 || --FRepaintLockCount > 0) return;
  const HWND wnd = FRepaintLockedWnd;
  FRepaintLockedWnd = nullptr;
  // The window may have been rebuilt meanwhile: only the one locked is released.
  if (!wnd || !IsWindow(wnd)) return;
  SendMessageW(wnd, WM_SETREDRAW, 1, 0);
  // Redraw was off, so the whole window is invalidated to paint what changed meanwhile.
  win::InvalidateRect(wnd, nullptr, TRUE);
}

namespace {

// Holds the inner edit's repainting for a scope; the editor may be freed
// inside (a handler), then nothing is released.
class TRepaintLock {
 public:
  explicit TRepaintLock(TvlCustomMaskEdit* AEdit) : FEdit(AEdit), FAlive(AEdit) {
    FEdit->LockInnerEditRepainting(true);
  }
  ~TRepaintLock() {
    if (FAlive.Alive()) FEdit->LockInnerEditRepainting(false);
  }
  TRepaintLock(const TRepaintLock&) = delete;
  TRepaintLock& operator=(const TRepaintLock&) = delete;

 private:
  TvlCustomMaskEdit* FEdit;
  TvlObjectLinkScope FAlive;
};

}  // namespace

// --- Keys ------------------------------------------------------------------------------------------------------------

// Keys the editor sends itself for the mode go straight to the inner edit.
void TvlCustomMaskEdit::KeyDown(Word& Key, TShiftState Shift) {
  // TModeEditor::SendKey and SendChar set FInternalKeySending, so keys the mode sends skip this
  // editor's handling and events.
  if (!FInternalKeySending) inherited::KeyDown(Key, Shift);
}

void TvlCustomMaskEdit::KeyPress(Char& Key) {
  if (!FInternalKeySending) inherited::KeyPress(Key);
}

void TvlCustomMaskEdit::KeyUp(Word& Key, TShiftState Shift) {
  if (!FInternalKeySending) inherited::KeyUp(Key, Shift);
}

// Unmasked editors, cleared keys, the clear shortcut and the click key go the inherited way. Keys
// that cannot modify run only the after-key-down handling and are eaten, while Tab passes on.
// Arrows, Home, End and Delete go to the mode first; when the mode returns false the key is eaten.
void TvlCustomMaskEdit::DoEditKeyDown(Word& Key, TShiftState Shift) {
  TvlCustomMaskEditProperties* p = ActiveProperties();
  if (!IsMasked() || !FMode || Key == 0 || (p->ClearKey() != 0 && ShortCut(Key, Shift) == p->ClearKey()) ||
      IsClickKey(Key, Shift)) {
    inherited::DoEditKeyDown(Key, Shift);
    return;
  }
  if (!CanKeyDownModify(Key, Shift)) {
    DoAfterKeyDown(Key, Shift);
    Key = 0;
    return;
  }
  if (Key == VK_TAB) {
    inherited::DoEditKeyDown(Key, Shift);
    return;
  }
  // FShiftOn records for the mode whether Shift is held during this key.
  FShiftOn = Shift.Contains(ssShift);
  // The mode changes the text in several steps: the change events wait until
  // it is done, since their handlers may free the editor.
  auto byMode = [&](Boolean (TvlMaskEditCustomMode::*AOperation)()) {
    TRepaintLock repaint(this);
    LockChangeEvents(true);
    Finally unlock([&] {
      if (!IsDestroying()) LockChangeEvents(false);
    });
    return (FMode->*AOperation)();
  };
  Boolean pass = true;
  switch (Key) {
    case VK_UP:
    case VK_DOWN:
      // With a popup open, Up and Down take the normal path. Without one they run only the
      // after-key-down handling and never reach the text.
      if (HasPopupWindow()) break;
      DoAfterKeyDown(Key, Shift);
      if (!IsDestroying()) Key = 0;
      return;
    case VK_LEFT:
    case VK_RIGHT: {
      const Boolean left = Key == VK_LEFT;
      // Ctrl+Left or Ctrl+Right acts as Home or End. When the mode allows it, that key is sent to
      // the inner edit itself, and the original key is eaten in every case.
      if (Shift.Contains(ssCtrl)) {
        pass = byMode(left ? &TvlMaskEditCustomMode::PressHome : &TvlMaskEditCustomMode::PressEnd);
        if (pass) FModeEditor.SendKey(left ? VK_HOME : VK_END);
        Key = 0;
        return;
      }
      // The edge is read before the mode moves the cursor. A refused move at the start (left) or
      // the end (right) goes to the after-key-down handling, on a copy of the key so that Key
      // stays for the check below.
      const Boolean atEdge = left ? FMode->IsCursorBegin() : FMode->IsCursorEnd();
      pass = byMode(left ? &TvlMaskEditCustomMode::PressLeft : &TvlMaskEditCustomMode::PressRight);
      if (!pass && atEdge) {
        Word key = Key;
        DoAfterKeyDown(key, Shift);
        if (IsDestroying()) return;
      }
      break;
    }
    case VK_DELETE:
      // Shift+Delete with no selection deletes backwards like Backspace. Shift+Delete with a
      // selection keeps pass true and goes the inherited way.
      if (!Shift.Contains(ssShift))
        pass = byMode(&TvlMaskEditCustomMode::PressDelete);
      else if (SelLength() == 0)
        pass = byMode(&TvlMaskEditCustomMode::PressBackSpace);
      break;
    case VK_HOME: pass = byMode(&TvlMaskEditCustomMode::PressHome); break;
    case VK_END: pass = byMode(&TvlMaskEditCustomMode::PressEnd); break;
    default: break;
  }
  // The mode's handlers may have freed the editor; if so, nothing more is touched.
  if (IsDestroying()) return;
  if (!pass) {
    Key = 0;
    return;
  }
  inherited::DoEditKeyDown(Key, Shift);
}

void TvlCustomMaskEdit::DoEditKeyPress(Char& Key) {
  if (!IsMasked() || !FMode || Key == 0) {
    inherited::DoEditKeyPress(Key);
    return;
  }
  // Tab and Escape characters are dropped in a masked editor. Enter returns with Key unchanged and
  // skips the inherited handling.
  if (Key == Char(VK_TAB) || Key == Char(VK_ESCAPE)) {
    Key = 0;
    return;
  }
  if (Key == Char(VK_RETURN)) return;
  // These control characters skip the mode and go to the inherited handling.
  if (Key == 3 || Key == 22 || Key == 24 || Key == 26) {  // Ctrl+C, Ctrl+V, Ctrl+X, Ctrl+Z
    inherited::DoEditKeyPress(Key);
    return;
  }
  if (!CanKeyPressModify(Key)) {
    Key = 0;
    return;
  }
  // The keyboard-action flag is on while the mode changes the text, so TModeEditor::SetDisplayText
  // replaces the text as one undoable step. The old value is put back unless the editor is being
  // destroyed.
  const Boolean saved = IsKeyboardActionNow();
  SetKeyboardActionNow(true);
  Finally restore([&] {
    if (!IsDestroying()) SetKeyboardActionNow(saved);
  });
  Boolean pass;
  {
    // The change events wait until the mode is done (see DoEditKeyDown).
    TRepaintLock repaint(this);
    LockChangeEvents(true);
    Finally unlock([&] {
      if (!IsDestroying()) LockChangeEvents(false);
    });
    // Backspace arrives as a character and goes to the mode's backspace; any other character is
    // offered to the mode as a symbol.
    pass = Key == Char(VK_BACK) ? FMode->PressBackSpace() : FMode->PressSymbol(Key);
  }
  if (!IsDestroying() && !pass) Key = 0;
}

// --- Mouse, focus and selection -----------------------------------------------------------------------------------

void TvlCustomMaskEdit::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // A left click tells the mode that the cursor moved.
  if (Button == mbLeft && IsMasked() && FMode) FMode->LMouseDown();
  inherited::MouseDown(Button, Shift, X, Y);
}

void TvlCustomMaskEdit::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  // Dragging with the left button is reported with FShiftOn set, as if Shift were held. The
  // previous value is put back afterwards.
  if (Shift.Contains(ssLeft) && IsMasked() && FMode) {
    const Boolean saved = FShiftOn;
    FShiftOn = true;
    Finally restore([&] { FShiftOn = saved; });
    FMode->LMouseDown();
  }
  inherited::MouseMove(Shift, X, Y);
}

void TvlCustomMaskEdit::InnerSelectionChanged(TObject* Sender) {
  inherited::InnerSelectionChanged(Sender);
  // Selection changes made by the editor itself, or by keys it sends, are not reported. The mode's
  // own selection setting through TModeEditor thus does not call it back.
  if (!FInternalSelSetting && !FInternalKeySending && IsMasked() && FMode) FMode->LMouseDown();
}

void TvlCustomMaskEdit::DblClick() {
  // A double click, and entering with AutoSelect on, call the mode's GotoEnd before the inherited
  // handling.
  if (IsMasked() && FMode) FMode->GotoEnd();
  inherited::DblClick();
}

void TvlCustomMaskEdit::DoEnter() {
  if (IsMasked() && FMode && ActiveProperties()->AutoSelect()) FMode->GotoEnd();
  inherited::DoEnter();
}

// --- The clipboard ----------------------------------------------------------------------------------------------------

// A standard mask takes the text into its slots from the cursor on: a
// literal typed where it stands is passed over, a character its slot refuses
// is left out. A regular expression keeps the characters it accepts.
void TvlCustomMaskEdit::InsertThroughMode(const String& AText) {
  // Nothing is inserted without an inner edit or when DoEditing refuses.
  if (!InnerEdit() || !DoEditing()) return;
  // The text changes in steps: the change events wait until it is done,
  // since their handlers may free the editor.
  TDispatchHold hold(this);
  TRepaintLock repaint(this);
  LockChangeEvents(true);
  Finally unlock([&] {
    if (!IsDestroying()) LockChangeEvents(false);
  });
  // The mode knows the inserted text's length for the whole call. The Finally sets it back to 0,
  // even when something raises.
  FMode->SetClipboardTextLength(Integer(AText.size()));
  Finally cleared([&] { FMode->SetClipboardTextLength(0); });
  FMode->PrePasteFromClipboard();
  String text = CurrentDisplayText();
  // The selection is clamped to the text. With 5 characters, SelStart 7 and SelLength 2, this
  // gives start 5 and length 0.
  const Integer start = std::clamp(SelStart(), 0, Integer(text.size()));
  const Integer length = std::clamp(SelLength(), 0, Integer(text.size()) - start);
  // show writes the text with FInternalSelSetting on, so the caret move is not reported to the
  // mode. It leaves a collapsed caret at ACaret, no further than the text's end.
  auto show = [&](const String& AShown, Integer ACaret) {
    const Boolean saved = FInternalSelSetting;
    FInternalSelSetting = true;
    Finally restore([&] { FInternalSelSetting = saved; });
    InnerEdit()->SetEditValue(Variant(AShown));
    SetSelStart(std::min(ACaret, Integer(AShown.size())));
    SetSelLength(0);
  };
  if (auto* standard = dynamic_cast<TvlMaskEditStandardMode*>(FMode)) {
    TvlStandardMask* mask = standard->Mask();
    // The characters are written over the slots from the selection's start; the selected
    // characters are not removed first. Only positions that both the mask and the shown text have
    // are filled.
    const Integer count = std::min(mask->Count(), Integer(text.size()));
    Integer pos = start;
    for (Char c : AText) {
      Boolean consumed = false;
      // Literal positions are passed over, and a character that a passed literal's Check accepts
      // is used up by it. Take two digit slots, a '-' literal and two digit slots. Pasting 12-34
      // at 0 fills 1 and 2, the '-' is taken by the literal, and 3 and 4 follow; pasting 1234
      // skips the literal and gives the same text.
      while (pos < count && mask->Items(pos)->InheritsFrom(TvlStandardMaskLiteralItem::StaticClass())) {
        Char literal = c;
        consumed = mask->Items(pos++)->Check(literal);
        if (consumed) break;
      }
      if (consumed) continue;
      // Characters beyond the last slot are dropped.
      if (pos >= count) break;
      Char symbol = c;
      // A character refused by the slot or by CanTypeChar is skipped without moving on, so the
      // next character tries the same slot.
      if (mask->Items(pos)->Check(symbol) && CanTypeChar(pos, symbol) && symbol != 0) text[size_t(pos++)] = symbol;
    }
    show(text, pos);
    FMode->SetText(CurrentDisplayText());
    return;
  }
  // An expression kind first replaces the selection plainly, then lets the mode cut the text back
  // to what it accepts.
  text.replace(size_t(start), size_t(length), AText);
  show(text, start + Integer(AText.size()));
  FMode->SetText(CurrentDisplayText());
  FMode->AfterPasteFromClipboard();
  // What the expression refuses goes: the accepted characters stay.
  const String accepted = FMode->GetFormattedText(CurrentDisplayText());
  if (accepted != CurrentDisplayText()) show(accepted, Integer(accepted.size()));
  FMode->SetClipboardTextLength(0);
  FMode->SetText(CurrentDisplayText());
}

void TvlCustomMaskEdit::PasteFromClipboard() {
  if (!IsMasked() || !FMode) {
    inherited::PasteFromClipboard();
    return;
  }
  // Only Unicode text on the clipboard is pasted; anything else leaves the editor unchanged.
  if (!IsClipboardFormatAvailable(CF_UNICODETEXT)) return;
  const Boolean saved = IsKeyboardActionNow();
  SetKeyboardActionNow(true);
  TDispatchHold hold(this);
  Finally restore([&] {
    if (!IsDestroying()) SetKeyboardActionNow(saved);
  });
  InsertThroughMode(ClipboardText());
}

void TvlCustomMaskEdit::SetSelText(const String& AText) {
  if (!IsMasked() || !FMode) {
    inherited::SetSelText(AText);
    return;
  }
  InsertThroughMode(AText);
}

void TvlCustomMaskEdit::CutToClipboard() {
  if (!IsMasked() || !FMode) {
    inherited::CutToClipboard();
    return;
  }
  // A focused editor that refuses editing does not even copy.
  if (Focused() && !DoEditing()) return;
  CopyToClipboard();
  // A read-only editor's text stays: the cut is a copy.
  if (ActiveProperties()->ReadOnly()) return;
  TRepaintLock repaint(this);
  // When the mode's delete returns true, a Backspace character is also sent to the inner edit.
  if (FMode->PressDelete()) FModeEditor.SendKey(VK_BACK);
}

// --- What the mode sees ------------------------------------------------------------------------------------------------

Boolean TvlCustomMaskEdit::TModeEditor::HandleAllocated() {
  // A window exists only when there is an inner edit and its control has a handle.
  return FEdit->InnerEdit() && FEdit->InnerEdit()->GetControl()->HandleAllocated();
}

void TvlCustomMaskEdit::TModeEditor::SetDisplayText(const String& AText) {
  if (!FEdit->InnerEdit()) return;
  // What the user types replaces the text as one step Ctrl+Z can take back,
  // as typing in an editor without a mask does.
  if (HandleAllocated() && FEdit->IsKeyboardActionNow() && FEdit->Focused()) {
    const HWND wnd = FEdit->InnerEdit()->GetControl()->WindowHandle();
    if (FEdit->InnerEdit()->GetControl()->Text() == AText) return;
    // Unchanged text sends nothing. EM_SETSEL 0, -1 selects the whole text, and EM_REPLACESEL with
    // TRUE makes the replacement undoable.
    SendMessageW(wnd, EM_SETSEL, 0, -1);
    SendMessageW(wnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(AText.c_str()));
    return;
  }
  // Without a window, keyboard action or focus, the inner edit's value is set directly.
  FEdit->InnerEdit()->SetEditValue(Variant(AText));
}

String TvlCustomMaskEdit::TModeEditor::GetEditValueText() {
  const Variant& v = FEdit->EditValue();
  // A null or empty variant gives an empty string instead of being converted.
  return VarIsNull(v) || VarIsEmpty(v) ? String() : VarToStr(v);
}

void TvlCustomMaskEdit::TModeEditor::SetEditValueText(const String& AText) {
  FEdit->AssignEditValueQuietly(Variant(AText));
}

void TvlCustomMaskEdit::TModeEditor::SetSelStart(Integer Value) {
  if (!HandleAllocated()) return;  // a selection exists only in a window
  // The flag keeps InnerSelectionChanged from reporting this change back to the mode. Its previous
  // value is restored, so nested calls keep the outer setting.
  const Boolean saved = FEdit->FInternalSelSetting;
  FEdit->FInternalSelSetting = true;
  Finally restore([&] { FEdit->FInternalSelSetting = saved; });
  FEdit->SetSelStart(Value);
}

void TvlCustomMaskEdit::TModeEditor::SetSelLength(Integer Value) {
  if (!HandleAllocated()) return;
  const Boolean saved = FEdit->FInternalSelSetting;
  FEdit->FInternalSelSetting = true;
  Finally restore([&] { FEdit->FInternalSelSetting = saved; });
  FEdit->SetSelLength(Value);
}

Boolean TvlCustomMaskEdit::TModeEditor::CaretAtSelStart() {
  // True only with a selection whose caret sits at its start, that is, a selection made backwards.
  return HandleAllocated() && FEdit->SelLength() > 0 && FEdit->CursorPos() == FEdit->SelStart();
}

void TvlCustomMaskEdit::TModeEditor::SendKey(Word AKey) {
  if (!HandleAllocated()) return;
  // Keys sent with FInternalKeySending on skip this editor's KeyDown, KeyPress and KeyUp.
  const Boolean saved = FEdit->FInternalKeySending;
  FEdit->FInternalKeySending = true;
  Finally restore([&] { FEdit->FInternalKeySending = saved; });
  const HWND wnd = FEdit->InnerEdit()->GetControl()->WindowHandle();
  // The edit control takes Backspace as a character.
  if (AKey == VK_BACK)
    SendMessageW(wnd, WM_CHAR, WPARAM(VK_BACK), 0);
  else
    SendMessageW(wnd, WM_KEYDOWN, WPARAM(AKey), 0);
}

void TvlCustomMaskEdit::TModeEditor::SendChar(Char AChar) {
  if (!HandleAllocated()) return;
  const Boolean saved = FEdit->FInternalKeySending;
  FEdit->FInternalKeySending = true;
  Finally restore([&] { FEdit->FInternalKeySending = saved; });
  SendMessageW(FEdit->InnerEdit()->GetControl()->WindowHandle(), WM_CHAR, WPARAM(AChar), 0);
}

void TvlCustomMaskEdit::TModeEditor::Beep() { MessageBeep(0); }

// --- The published editor -------------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS_PUBLISHED(TvlMaskEdit, P) {
  using T = TvlMaskEdit;
  P.Property(u"AutoSize", &T::AutoSize, &T::SetAutoSize).Default(true);
  P.Property(u"BeepOnEnter", &T::BeepOnEnter, &T::SetBeepOnEnter).Default(true);
  P.Property(u"Properties", &T::Properties, &T::SetProperties);
  P.Property(u"Style", &T::Style, &T::SetStyle);
  P.Property(u"StyleDisabled", &T::StyleDisabled, &T::SetStyleDisabled);
  P.Property(u"StyleFocused", &T::StyleFocused, &T::SetStyleFocused);
  P.Property(u"StyleHot", &T::StyleHot, &T::SetStyleHot);
  P.Property(u"Text", &T::Text, &T::SetTextProp);
}

// --- The filter helper --------------------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlFilterMaskEditHelper)

TvlCustomEditClass TvlFilterMaskEditHelper::GetFilterEditClass() const { return ClassOf<TvlMaskEdit>(); }

TvlFilterControlOperators TvlFilterMaskEditHelper::GetSupportedFilterOperators(TvlCustomEditProperties* AProperties,
                                                                             TvlValueTypeClass AValueTypeClass,
                                                                             Boolean AExtendedSet) const {
  // The ordered-value operators are always offered. Like and Not Like are added only for string
  // values, and only when the properties are not mask-edit properties or have no mask.
  TvlFilterControlOperators r = vlOrderedValueFilterOperators(AExtendedSet);
  auto* p = dynamic_cast<TvlCustomMaskEditProperties*>(AProperties);
  if ((!p || !p->IsMasked()) && AValueTypeClass && AValueTypeClass->IsString()) {
    r.Include(fcoLike);
    r.Include(fcoNotLike);
  }
  return r;
}

void TvlFilterMaskEditHelper::InitializeProperties(TvlCustomEditProperties* AProperties,
                                                   TvlCustomEditProperties* AEditProperties,
                                                   Boolean AHasButtons) const {
  inherited::InitializeProperties(AProperties, AEditProperties, AHasButtons);
  auto* p = dynamic_cast<TvlCustomMaskEditProperties*>(AProperties);
  if (!p) return;
  // A column's regular-expression mask completes its fixed characters in a filter row.
  if (p->MaskKind() == emkRegExpr) {
    // The mask is read before the kind changes and written back after it, inside one update that
    // notifies once at the end.
    const String mask = p->EditMask();
    p->BeginUpdate();
    Finally done([&] { p->EndUpdate(true); });
    p->SetMaskKind(emkRegExprEx);
    p->SetEditMask(mask);
  }
  // AutoSelect is on only for filter editors without a mask.
  p->SetAutoSelect(!p->IsMasked());
}
