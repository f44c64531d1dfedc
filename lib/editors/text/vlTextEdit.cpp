/*
 * Implements the single-line text editor that wraps an inner edit window and keeps three things in
 * step: the editor's edit value, the inner window's text, and an optional lookup item list. Module
 * startup registers the properties class, its filter helper and two window messages; the
 * registrations are reference-counted. Typed text flows from the inner window through
 * HandleInnerEditChange and SynchronizeEditValue into FEditValue. Values flow back through
 * SynchronizeDisplayValue, the data binding and ShowDisplayValue. Selection, clipboard and
 * insertion changes pass PrepareInsertion and the properties' validation, with the keyboard-action
 * flag saved and restored around each one. TDispatchHold and IsDestroying checks protect the steps
 * that follow handlers which may free the editor.
 */
#include "lib/editors/text/vlTextEdit.h"

#include <algorithm>

#include "lib/editors/framework/vlEditConsts.h"
#include "lib/editors/text/vlFilterEdit.h"
#include "lib/editors/text/vlInnerTextEdit.h"
#include "lib/foundation/vlGeometry.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/foundation/vlVariants.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/ModuleInit.h"
#include "platform/classes/StringLists.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/ControlsPublish.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Windows.h"

using namespace win;

namespace {

// Both message ids are registered by the first Startup; until then they are zero.
UINT gRedrawMisspellingsMessage = 0;
UINT gSpellCheckerAutoCorrectMessage = 0;
// Counts nested startups: only the first one registers, and only the shutdown that brings the
// count back to zero unregisters.
Integer gStartupCount = 0;

void Startup() {
  if (gStartupCount++ > 0) return;
  vlGetEditPropertiesRegistry()->Register(ClassOf<TvlTextEditProperties>(),
                                          vlGetResourceStringText(svlSEditRepositoryTextItem));
  vlFilterEditsController()->Register(ClassOf<TvlTextEditProperties>(), ClassOf<TvlFilterTextEditHelper>());
  gRedrawMisspellingsMessage = RegisterWindowMessageW(u"WM_REDRAWMISSPELLINGS");
  gSpellCheckerAutoCorrectMessage = RegisterWindowMessageW(u"WM_SPELLCHECKERAUTOCORRECT");
  RegisterClasses({ClassOf<TvlTextEdit>(), ClassOf<TvlTextEditProperties>()});
}

void Shutdown() {
  // A shutdown with no startup outstanding does nothing and leaves the count at zero.
  if (gStartupCount == 0 || --gStartupCount > 0) return;
  vlFilterEditsController()->Unregister(ClassOf<TvlTextEditProperties>(), ClassOf<TvlFilterTextEditHelper>());
  if (TvlRegisteredClasses* registry = vlGetEditPropertiesRegistry())
    registry->Unregister(ClassOf<TvlTextEditProperties>());
}

// Any code from space upward counts as text, except DEL.
Boolean IsTextChar(Char C) { return C >= 0x20 && C != 0x7F; }

}  // namespace

CL_UNIT_STEPS(vlTextEdit, &Startup, &Shutdown);

// --- Life -----------------------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomTextEdit)

void TvlCustomTextEdit::Initialize() {
  inherited::Initialize();
  FBeepOnEnter = true;
  FFindSelection = false;
  if (TvlCustomInnerTextEdit* inner = InnerTextControl()) {
    inner->SetColor(clWindow);
    // Selection changes in the inner window are reported to the editor.
    inner->SetOnSelChange(TNotifyEvent(this, &TvlCustomTextEdit::InnerSelectionChanged));
  }
  // The default size is 121 by 21 at the current position.
  SetBounds(Left(), Top(), 121, 21);
  // Lookup data exists only when the active properties name a lookup class; methods below test
  // FLookupData before using it.
  if (TvlCustomTextEditLookupDataClass cls = ActiveProperties()->LookupDataClass()) {
    FLookupData = CreateFrom(cls, static_cast<TPersistent*>(this));
    FLookupData->SetOnSelectItem(TNotifyEvent(this, &TvlCustomTextEdit::LookupItemSelected));
  }
  // FListening records the registration, so Destroy removes the listener only if it was added.
  vlFormatController()->AddListener(this);
  FListening = true;
}

void TvlCustomTextEdit::Destroy() {
  // The last shown text is kept in FText; WMGetText and WMGetTextLength answer with it once
  // FProperties is gone.
  if (FProperties && InnerEdit()) FText = CurrentDisplayText();
  if (FListening)
    if (TvlFormatController* c = vlExistingFormatController()) c->RemoveListener(this);
  FListening = false;
  FreeAndNil(FLookupData);
  inherited::Destroy();
}

void TvlCustomTextEdit::Loaded() {
  inherited::Loaded();
  ShortRefreshContainer(false);
}

TClass TvlCustomTextEdit::InnerControlClass() const { return ClassOf<TvlCustomInnerTextEdit>(); }

TvlCustomInnerTextEdit* TvlCustomTextEdit::InnerTextControl() const {
  return InnerEdit() ? dynamic_cast<TvlCustomInnerTextEdit*>(InnerEdit()->GetControl()) : nullptr;
}

IvlInnerTextEdit* TvlCustomTextEdit::InnerTextEdit() const { return dynamic_cast<IvlInnerTextEdit*>(InnerEdit()); }

IvlTextEditLookupData* TvlCustomTextEdit::ILookupData() const { return FLookupData; }

TWinControl* TvlCustomTextEdit::LookupListControl() { return FLookupData ? FLookupData->GetActiveControl() : nullptr; }

void TvlCustomTextEdit::LocaleFormatsChanged() {
  ActiveProperties()->Changed();
  SynchronizeDisplayValue();
}

Boolean TvlCustomTextEdit::IsEditClass() {
  const TvlEditEditingStyle style = ActiveProperties()->GetTextEditingStyle();
  // Only editable styles that have an inner edit count as edit class; for the others
  // CalcInnerControlRegion gives the inner control an empty rectangle.
  return style != esFixedList && style != esNoEdit && InnerEdit();
}

Boolean TvlCustomTextEdit::EditingPossible() { return ActiveProperties()->GetTextEditingStyle() != esNoEdit; }

String TvlCustomTextEdit::CurrentDisplayText() {
  return InnerEdit() ? VarToStr(InnerEdit()->GetEditValue()) : String();
}

void TvlCustomTextEdit::PrepareEditValue(const Variant& ADisplayValue, Variant& EditValue, Boolean) {
  EditValue = ADisplayValue;
}

Integer TvlCustomTextEdit::GetTextBaseLine() {
  return static_cast<TvlCustomTextEditViewInfo*>(ViewInfo())->GetTextBaseLine();
}

Boolean TvlCustomTextEdit::IsCharAcceptable(Char AChar) {
  // The whole code decides: a character beyond the 8-bit range is never one of ValidChars.
  return inherited::IsCharAcceptable(AChar) || (AChar < 256 && ActiveProperties()->ValidChars().Contains(Byte(AChar)));
}

Boolean TvlCustomTextEdit::KeyDownModifiesValue(Word Key, TShiftState Shift) {
  // Delete always changes the value. With lookup navigation allowed and items present, Page Up and
  // Page Down change it when no popup is open, and Up and Down do too unless Alt is held.
  if (inherited::KeyDownModifiesValue(Key, Shift) || Key == VK_DELETE) return true;
  if (!ActiveProperties()->UsesLookupData() || !FLookupData || FLookupData->IsEmpty() ||
      !AllowsLookupNavigation(false))
    return false;
  if (Key == VK_PRIOR || Key == VK_NEXT) return !HasPopupWindow();
  if (Key == VK_UP || Key == VK_DOWN) return !HasPopupWindow() && !Shift.Contains(ssAlt);
  return false;
}

Boolean TvlCustomTextEdit::KeyPressModifiesValue(Char Key) {
  // Codes 8, 22 and 24, and every text character, count as changing the value.
  return Key == 8 || Key == 22 || Key == 24 || IsTextChar(Key);
}

void TvlCustomTextEdit::AutoSizeLimits(TvlEditSizeProperties& AEditSizeProperties) {
  inherited::AutoSizeLimits(AEditSizeProperties);
  // A width and height of -1 leave both free, and the line count is capped at one.
  AEditSizeProperties.Height = -1;
  AEditSizeProperties.MaxLineCount = 1;
  AEditSizeProperties.Width = -1;
}

// --- Value and text ------------------------------------------------------------------------------------------

void TvlCustomTextEdit::ShowDisplayValue(const Variant& ADisplayValue) {
  if (InnerEdit()) InnerEdit()->SetEditValue(ADisplayValue);
}

void TvlCustomTextEdit::SynchronizeDisplayValue() {
  TvlCustomTextEditProperties* p = ActiveProperties();
  const Boolean focused = InternalFocused();
  Variant value = EditValue(), display;
  // The shown text depends on validity. A valid value is prepared for display; an invalid one
  // shows the empty display while focused. Otherwise it shows its raw text: a date-time formatted
  // with DateTimeToStr, and a value that fails to convert as an empty string.
  if (p->ValidationSupported()) {
    const Boolean valid = p->IsEditValueValid(value, focused);
    if (valid)
      PrepareDisplayValueOf(value, display, focused);
    else if (focused)
      display = p->GetEmptyDisplayValue();
    else {
      try {
        display = Variant(vlVarIsDateTime(value) ? DateTimeToStr(VarToDateTime(value)) : VarToStr(value));
      } catch (const EVariantError&) {
        display = Variant(String());
      }
    }
  } else {
    PrepareDisplayValueOf(value, display, focused);
  }
  // The Finally blocks run in reverse order: the modified state is restored and the flag cleared
  // first, then the find selection is cleared and the view refreshed.
  TDispatchHold hold(this);
  Finally refresh([&] {
    if (IsDestroying()) return;
    ClearFindSelectionOnValue();
    RefreshAfterFocusChange();
  });
  // Saving the modified state first keeps the display change from counting as the user's edit.
  SaveModifiedState();
  // HandleInnerEditChange reads this flag so the change it sees here does not alter the modified
  // state.
  FIsDisplayValueSynchronizing = true;
  Finally restore([&] {
    if (IsDestroying()) return;
    FIsDisplayValueSynchronizing = false;
    RestoreModifiedState();
  });
  DataBinding()->SetDisplayValue(display);
}

void TvlCustomTextEdit::SynchronizeEditValue() {
  TvlCustomTextEditProperties* p = ActiveProperties();
  // The old value is read only when values can be compared; otherwise it is Null and no events
  // fire below.
  const Variant old = p->CanCompareEditValue() ? EditValue() : Null();
  Variant value;
  PrepareEditValue(Variant(CurrentDisplayText()), value, InternalFocused());
  // The text is the value's source here: the value is stored without showing it again.
  FEditValue = value;
  // A keyboard action marks the editor as modified since entry; a change from any other source
  // clears the modified flag.
  if (IsKeyboardActionNow())
    SetModifiedAfterEnter(true);
  else
    SetEditModified(false);
  // Events fire only when the new value strictly differs. OnChange is also skipped when the
  // properties report value changes separately, or when the first handler destroyed the editor.
  if (p->CanCompareEditValue() && !vlVarEqualsStrict(value, old)) {
    TDispatchHold hold(this);
    RaiseEditValueChanged();
    if (!IsDestroying() && !p->ValueChangeReportedSeparately()) RaiseChange();
  }
}

void TvlCustomTextEdit::StoreValidatedDisplayValue(const Variant& ADisplayValue) {
  DataBinding()->SetDisplayValue(ADisplayValue);
  // During a keyboard action only the display is set; the edit value is not synchronised here.
  if (IsKeyboardActionNow()) return;
  ClearFindSelectionOnValue();
  SynchronizeEditValue();
  SetEditModified(false);
}

void TvlCustomTextEdit::CommitValidatedDisplayValue(const Variant& ADisplayValue) {
  Variant value = ADisplayValue;
  TvlCustomTextEditProperties* p = ActiveProperties();
  if (p->GetTextEditingStyle() == esEdit && p->UsesLookupData() && FLookupData) {
    // With a find selection, the found item is selected and its text replaces the typed one.
    if (FFindSelection) {
      FLookupData->SelectItem();
      value = Variant(CurrentDisplayText());
    }
    // Text that matches no lookup item raises OnNewLookupDisplayText with the text as typed,
    // before the value is committed.
    if (!FLookupData->Find(VarToStr(ADisplayValue))) RaiseNewLookupDisplayText(VarToStr(ADisplayValue));
  }
  inherited::CommitValidatedDisplayValue(value);
}

Boolean TvlCustomTextEdit::AcceptsDisplayText(const String& AText) {
  Variant value(AText);
  // Validation may rewrite the value in place; a keyboard change must also pass DoEditing before
  // it is stored.
  Boolean valid = ActiveProperties()->IsDisplayValueValid(value, InternalFocused());
  if (valid && IsKeyboardActionNow()) valid = DoEditing();
  if (valid) StoreValidatedDisplayValue(value);
  return valid;
}

void TvlCustomTextEdit::HandleInnerEditChange(TObject* Sender) {
  TDispatchHold hold(this);
  LockChangeEvents(true);
  Finally unlock([&] {
    if (!IsDestroying()) LockChangeEvents(false);
  });
  // The flag is read once, on entry. When the change comes from SynchronizeDisplayValue, the
  // modified state is saved and put back around the inherited handling.
  const Boolean synchronizing = FIsDisplayValueSynchronizing;
  if (synchronizing) SaveModifiedState();
  {
    Finally restore([&] {
      if (!IsDestroying() && synchronizing) RestoreModifiedState();
    });
    inherited::HandleInnerEditChange(Sender);
  }
  if (IsDestroying()) return;
  // Styles without an inner edit repaint their drawn text.
  if (!static_cast<TvlCustomTextEditViewInfo*>(ViewInfo())->IsEditClass) RefreshAfterFocusChange();
  TvlCustomTextEditProperties* p = ActiveProperties();
  // Digit grouping while typing runs only for a focused numeric editor whose properties ask for
  // it.
  if (Focused() && p->EditsNumbers() && p->GroupsDigitsWhileEditing(FIsDisplayValueSynchronizing)) RegroupDigits();
}

void TvlCustomTextEdit::RegroupDigits() {
  const String text = CurrentDisplayText(), grouped = vlInsertThousandSeparators(text);
  double number = 0;
  // Nothing changes when grouping adds nothing, or when the grouped text does not read as a
  // number.
  if (grouped == text || !TryStrToFloat(Trim(vlRemoveThousandSeparators(grouped)), number)) return;
  const Char sep = FormatSettings().ThousandSeparator;
  const Integer caret = SelStart();
  Integer digits = 0;
  // The caret stays among the same characters: the non-separator characters before it are counted,
  // and the same count is walked in the grouped text. Example, with separator ',' and the caret at
  // 3 in "12345": three characters precede it. In "12,345" the walk passes '1', '2', ',' and '3',
  // so the caret lands at 4, after "12,3".
  for (Integer i = 0; i < caret && i < Integer(text.size()); ++i)
    if (text[size_t(i)] != sep) ++digits;
  ShowDisplayValue(Variant(grouped));
  Integer pos = 0;
  while (pos < Integer(grouped.size()) && digits > 0) {
    if (grouped[size_t(pos)] != sep) --digits;
    ++pos;
  }
  SetSelStart(pos);
}

void TvlCustomTextEdit::RaiseNewLookupDisplayText(const String& AText) {
  TDispatchHold hold(this);
  // The editor's own handler runs first. Then, for an editor bound to a repository item, the
  // active properties' handler runs, unless the first handler destroyed the editor.
  if (Assigned(Properties()->OnNewLookupDisplayText())) Properties()->OnNewLookupDisplayText()(this, AText);
  if (!IsDestroying() && RepositoryItem() && Assigned(ActiveProperties()->OnNewLookupDisplayText()))
    ActiveProperties()->OnNewLookupDisplayText()(this, AText);
}

Boolean TvlCustomTextEdit::IsBoundToField() {
  return !IsInplace() && !DataBinding()->IDefaultValuesProvider()->IsDataStorage();
}

void TvlCustomTextEdit::ClearFindSelectionOnValue() {
  if (ActiveProperties()->UsesLookupData()) SetFindSelection(false);
}

void TvlCustomTextEdit::SetEditingText(const String& Value) {
  if (!DoEditing()) return;
  SetTextProp(Value);
  SetModifiedAfterEnter(true);
}

void TvlCustomTextEdit::CheckRangeAfterChange() {
  TvlCustomTextEditProperties* p = ActiveProperties();
  if (DataBinding()->CanCheckEditorValue() && p->EditsNumbers() && InnerEdit() && p->HasRangeCheck()) RangeCheckHook();
}

void TvlCustomTextEdit::RefreshDisplayAfterChange() {
  if (!InnerEdit()) return;
  TvlCustomTextEditProperties* p = ActiveProperties();
  const TvlEditEditingStyle style = p->GetTextEditingStyle();
  // Edit and no-edit styles only reload the display, and only when nothing was typed since entry.
  if (style == esEdit || style == esNoEdit) {
    if (!ModifiedAfterEnter()) DataBinding()->UpdateDisplayValue();
    return;
  }
  // Other styles act only on typed text that is not being validated now, or when bound to a field.
  if (!((ModifiedAfterEnter() && !IsEditValidatedNow()) || IsBoundToField())) return;
  Variant text(CurrentDisplayText());
  // Invalid text becomes the empty display while the modified state is kept. The edit value
  // follows only when nothing was typed.
  if (!p->IsDisplayValueValid(text, InternalFocused())) {
    SaveModifiedState();
    {
      Finally restore([&] { RestoreModifiedState(); });
      DataBinding()->SetDisplayValue(p->GetEmptyDisplayValue());
    }
    if (!ModifiedAfterEnter()) SynchronizeEditValue();
  } else {
    SynchronizeDisplayValue();
  }
}

// --- Messages -------------------------------------------------------------------------------------------------

void TvlCustomTextEdit::WMGetText(TMessage& Message) {
  const Integer size = Integer(Message.WParam);
  Message.Result = 0;
  // WParam is the buffer size in characters, terminator included. With 4 and the text "hello",
  // "hel" is copied and terminated, and 3 is returned. A size below 1 or a null buffer copies
  // nothing and returns 0.
  if (size < 1 || !Message.LParam) return;
  const String text = FProperties ? GetTextForMessage() : FText;
  const Integer n = std::min(Integer(text.size()), size - 1);
  Char* buffer = reinterpret_cast<Char*>(Message.LParam);
  std::copy(text.begin(), text.begin() + n, buffer);
  buffer[n] = 0;
  Message.Result = n;
}

void TvlCustomTextEdit::WMGetTextLength(TMessage& Message) {
  Message.Result = LRESULT((FProperties ? GetTextForMessage() : FText).size());
}

void TvlCustomTextEdit::WMSetText(TMessage& Message) {
  // A WM_SETTEXT arriving while one is being handled goes to the default handler, so
  // SetTextFromMessage is not entered twice.
  if (FInternalTextSetting) {
    DefaultHandler(Message);
    return;
  }
  Message.Result = 0;
  FInternalTextSetting = true;
  TDispatchHold hold(this);
  Finally done([&] {
    if (!IsDestroying()) FInternalTextSetting = false;
  });
  const Char* text = reinterpret_cast<const Char*>(Message.LParam);
  // The result is 1 only when SetTextFromMessage accepts the text.
  if (SetTextFromMessage(text ? String(text) : String())) Message.Result = 1;
}

void TvlCustomTextEdit::WMClear(TMessage& Message) {
  if (ActiveProperties()->ReadOnly() || !DataBinding()->IsDataAvailable()) return;
  ClearSelectionByKeyboard();
  Message.Result = 0;
}

void TvlCustomTextEdit::WMSetFocus(TMessage& Message) {
  if (TvlCustomInnerTextEdit* inner = InnerTextControl())
    if (!IsInplace() && !FIsCreating) inner->HandleNeeded();
  inherited::Dispatch(Message);
}

void TvlCustomTextEdit::WMCommand(TMessage& Message) {
  // Spell checking is not installed in this system; the notifications need no more.
  inherited::Dispatch(Message);
}

void TvlCustomTextEdit::WndProc(TMessage& Message) { inherited::WndProc(Message); }

void TvlCustomTextEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETTEXT: WMGetText(Message); break;
    case WM_GETTEXTLENGTH: WMGetTextLength(Message); break;
    case WM_SETTEXT: WMSetText(Message); break;
    case WM_CLEAR: WMClear(Message); break;
    case WM_SETFOCUS: WMSetFocus(Message); break;
    case WM_COMMAND: WMCommand(Message); break;
    default: inherited::Dispatch(Message);
  }
}

// --- Selection and the clipboard -----------------------------------------------------------------------------------

Integer TvlCustomTextEdit::SelStart() {
  const TvlEditEditingStyle style = ActiveProperties()->GetTextEditingStyle();
  // A no-edit editor, or a fixed list without a find selection, has no selection: 0 or empty text
  // is returned. The same holds in SelLength and SelText.
  if (style == esNoEdit || (style == esFixedList && !FFindSelection) || !InnerTextEdit()) return 0;
  return InnerTextEdit()->GetSelStart();
}

Integer TvlCustomTextEdit::SelLength() {
  const TvlEditEditingStyle style = ActiveProperties()->GetTextEditingStyle();
  if (style == esNoEdit || (style == esFixedList && !FFindSelection) || !InnerTextEdit()) return 0;
  return InnerTextEdit()->GetSelLength();
}

String TvlCustomTextEdit::SelText() {
  const TvlEditEditingStyle style = ActiveProperties()->GetTextEditingStyle();
  if (style == esNoEdit || (style == esFixedList && !FFindSelection) || !InnerTextEdit()) return String();
  return InnerTextEdit()->GetSelText();
}

void TvlCustomTextEdit::SetSelStart(Integer Value) {
  if (ActiveProperties()->GetTextEditingStyle() != esNoEdit && InnerTextEdit()) InnerTextEdit()->SetSelStart(Value);
}

void TvlCustomTextEdit::SetSelLength(Integer Value) {
  if (ActiveProperties()->GetTextEditingStyle() != esNoEdit && InnerTextEdit())
    InnerTextEdit()->SetSelLength(Value);
}

void TvlCustomTextEdit::SetSelection(Integer ASelStart, Integer ASelLength) {
  SetSelStart(ASelStart);
  SetSelLength(ASelLength);
}

void TvlCustomTextEdit::SelectAll() {
  if (InnerTextEdit()) InnerTextEdit()->SelectAll();
}

void TvlCustomTextEdit::SetFindSelection(Boolean Value) {
  // Nothing happens without a window, when the value is already set, or while refresh is disabled;
  // a real change repaints.
  if (!HandleAllocated() || FFindSelection == Value || FDisableRefresh) return;
  FFindSelection = Value;
  RefreshAfterFocusChange();
}

Integer TvlCustomTextEdit::CursorPos() {
  TvlCustomInnerTextEdit* inner = InnerTextControl();
  if (!inner || !inner->HandleAllocated()) return 0;
  POINT caret{};
  GetCaretPos(&caret);
  const Integer len = Integer(CurrentDisplayText().size());
  auto xOf = [&](Integer i) {
    // EM_POSFROMCHAR packs the point into its result; the low word, read as a signed 16-bit
    // number, is the character's x.
    return Integer(SmallInt(LOWORD(SendMessageW(inner->WindowHandle(), EM_POSFROMCHAR, WPARAM(i), 0))));
  };
  // The caret stands at one end of the selection. The ends are tried first:
  // positions are 16-bit, so in a long text the far characters' positions
  // wrap around and would mislead the search below.
  IvlInnerTextEdit* edit = InnerTextEdit();
  const Integer selStart = std::clamp(edit->GetSelStart(), 0, len);
  const Integer selEnd = std::clamp(selStart + edit->GetSelLength(), selStart, len);
  // An empty selection gives its position directly. Otherwise the caret's x is matched against
  // each end, and a selection that reaches the end of the text is taken to end at the caret.
  if (selStart == selEnd) return selStart;
  if (selEnd < len && xOf(selEnd) == caret.x) return selEnd;
  if (xOf(selStart) == caret.x) return selStart;
  if (selEnd == len) return selEnd;
  // Binary search over character x positions: lo moves right while its x is left of the caret,
  // until lo and hi are neighbours. An exact x match on either one returns it.
  Integer lo = 0, hi = std::max(0, len - 1);
  while (hi - lo >= 2) {
    const Integer mid = (lo + hi) / 2;
    if (xOf(mid) < caret.x)
      lo = mid;
    else
      hi = mid;
  }
  if (xOf(lo) == caret.x) return lo;
  if (xOf(hi) == caret.x) return hi;
  // With no exact match, the caret is taken to stand just after hi.
  return hi + 1;
}

Boolean TvlCustomTextEdit::PrepareInsertion(const String& AText, String& ANewText, Integer& ACaretPos) {
  TvlCustomTextEditProperties* p = ActiveProperties();
  const TvlEditEditingStyle style = p->GetTextEditingStyle();
  const Boolean keyboard = IsKeyboardActionNow();
  // From the keyboard a no-edit editor accepts nothing; from code it does.
  if (keyboard && style == esNoEdit) return false;
  // Fixed-list and no-edit styles always replace the whole text.
  if (style == esFixedList || style == esNoEdit) SelectAll();
  const String text = CurrentDisplayText();
  const Integer selStart = std::clamp(SelStart(), 0, Integer(text.size()));
  const Integer selEnd = std::clamp(selStart + SelLength(), selStart, Integer(text.size()));
  const String before = text.substr(0, size_t(selStart)), after = text.substr(size_t(selEnd));
  const Integer maxLength = p->MaxLength();
  // MaxLength applies only to keyboard input in edit style with a limit of at least 1; every other
  // case builds the text without a limit.
  if (!keyboard || (style != esEdit && style != esNoEdit) || maxLength < 1) {
    // A fixed list takes the inserted text as its whole value; other styles splice it into the
    // selection.
    ANewText = style == esFixedList ? AText : before + AText + after;
    ACaretPos = selStart + Integer(AText.size());
  } else {
    // Example: MaxLength 5, text "abcd" with "c" selected, and "XYZ" typed. "ab" plus "XYZ" is
    // "abXYZ" and the caret goes to 5. Then "d" is appended and the result is cut back to "abXYZ".
    // If the text before the selection alone passes the limit, the caret would fall before the
    // selection start, and the insertion is refused.
    ANewText = before + AText;
    ACaretPos = std::min(Integer(ANewText.size()), maxLength);
    ANewText.resize(size_t(ACaretPos));
    if (ACaretPos < selStart) return false;
    ANewText += after;
    if (Integer(ANewText.size()) > maxLength) ANewText.resize(size_t(maxLength));
  }
  Variant value(ANewText);
  Boolean accepted = p->IsDisplayValueValid(value, InternalFocused());
  if (accepted && keyboard) accepted = DoEditing();
  // The validated, possibly rewritten value becomes the new text.
  if (accepted) ANewText = VarToStr(value);
  return accepted;
}

void TvlCustomTextEdit::SetSelText(const String& AText) {
  const Boolean saved = IsKeyboardActionNow();
  // The change counts as a keyboard action only when the editor is focused; the Finally restores
  // the earlier flag.
  SetKeyboardActionNow(Focused());
  Finally restore([&] { SetKeyboardActionNow(saved); });
  String text;
  Integer caret = 0;
  if (!PrepareInsertion(AText, text, caret)) return;
  StoreValidatedDisplayValue(Variant(text));
  SetSelStart(caret);
}

void TvlCustomTextEdit::ClearSelection() {
  if (SelLength() == 0) return;
  const Boolean saved = IsKeyboardActionNow();
  SetKeyboardActionNow(Focused());
  Finally restore([&] { SetKeyboardActionNow(saved); });
  String text = CurrentDisplayText();
  const Integer start = SelStart();
  text.erase(size_t(start), size_t(SelLength()));
  if (AcceptsDisplayText(text)) SetSelStart(start);
}

void TvlCustomTextEdit::ClearSelectionByKeyboard() {
  const Boolean saved = IsKeyboardActionNow();
  SetKeyboardActionNow(true);
  Finally restore([&] { SetKeyboardActionNow(saved); });
  ClearSelection();
}

String vlGetClipboardText(HWND AOwner) {
  String s;
  if (!OpenClipboard(AOwner)) return s;
  if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
    if (auto* p = static_cast<const Char*>(GlobalLock(h))) {
      // The scan stops at the first null or at the end of the block, so it never reads past the
      // locked memory.
      const size_t max = GlobalSize(h) / sizeof(Char);
      size_t n = 0;
      while (n < max && p[n]) ++n;
      s.assign(p, n);
      GlobalUnlock(h);
    }
  }
  CloseClipboard();
  return s;
}

String TvlCustomTextEdit::ClipboardText() {
  // Without a line break the whole text is kept; "a\r\nb" gives "a".
  const String s = vlGetClipboardText(HandleAllocated() ? WindowHandle() : nullptr);
  // A single-line editor takes the first line.
  return s.substr(0, std::min(s.find(u'\r'), s.find(u'\n')));
}

void TvlCustomTextEdit::CopyToClipboard() {
  const TvlEditEditingStyle style = ActiveProperties()->GetTextEditingStyle();
  if (style == esFixedList || style == esNoEdit) SelectAll();
  if (SelLength() > 0 && InnerTextEdit()) InnerTextEdit()->CopyToClipboard();
}

void TvlCustomTextEdit::CutToClipboard() {
  if (SelLength() == 0) return;
  // When unfocused, the cut is a copy followed by replacing the selection through SetSelText's
  // validation.
  if (!Focused()) {
    CopyToClipboard();
    SetSelText(String());
    return;
  }
  const Boolean saved = IsKeyboardActionNow();
  SetKeyboardActionNow(true);
  Finally restore([&] { SetKeyboardActionNow(saved); });
  String text;
  Integer caret = 0;
  // The empty insertion is validated, and DoEditing asked, before the window's own cut runs.
  // WM_CUT goes straight to the default window procedure, not through Dispatch.
  if (!PrepareInsertion(String(), text, caret)) return;
  TMessage m{WM_CUT, 0, 0, 0};
  InnerEdit()->CallDefWndProc(m);
}

// A paste the text limit would cut keeps what PrepareInsertion made of it:
// the part after the selection start is replaced by the prepared text's, so
// the window's own limit and undo still apply.
void TvlCustomTextEdit::PasteFromClipboard() {
  if (!IsClipboardFormatAvailable(CF_UNICODETEXT)) return;
  const String clip = ClipboardText();
  if (!Focused()) {
    SetSelText(clip);
    return;
  }
  const Boolean saved = IsKeyboardActionNow();
  SetKeyboardActionNow(true);
  Finally restore([&] { SetKeyboardActionNow(saved); });
  String text;
  Integer caret = 0;
  if (!PrepareInsertion(clip, text, caret) || !InnerEdit()) return;
  // Example: "abcdef" with "c" selected and "XY" pasted gives "abXYdef". The start is 2, the tail
  // "XYdef" replaces positions 2 through 6, and the caret goes to 4.
  const Integer start = std::min(SelStart(), Integer(text.size()));
  const Integer length = Integer(CurrentDisplayText().size());
  const String tail = text.substr(size_t(start));
  TMessage select{EM_SETSEL, WPARAM(start), LPARAM(length), 0};
  InnerEdit()->CallDefWndProc(select);
  // WParam 1 lets the replacement be undone.
  TMessage replace{EM_REPLACESEL, 1, reinterpret_cast<LPARAM>(tail.c_str()), 0};
  InnerEdit()->CallDefWndProc(replace);
  TMessage place{EM_SETSEL, WPARAM(caret), LPARAM(caret), 0};
  InnerEdit()->CallDefWndProc(place);
}

void TvlCustomTextEdit::Activate(TvlCustomEditData*& AEditData) {
  inherited::Activate(AEditData);
  if (!HandleAllocated()) return;
  SetSelStart(0);
  if (ActiveProperties()->AutoSelect()) SelectAll();
}

// --- Properties and painting ------------------------------------------------------------------------------------------

void TvlCustomTextEdit::PropertiesChanged(TObject* Sender) {
  TvlCustomTextEditProperties* p = ActiveProperties();
  IvlInnerTextEdit* inner = InnerTextEdit();
  const Boolean wasModified = ModifiedAfterEnter();
  // Locked while it has the focus, the field keeps what was typed: the text
  // becomes the edit value before the value is shown again. A text that is
  // no valid value (a date that cannot be read) is not taken: the value
  // stays and is shown again, rather than turning into an empty one.
  if (inner && wasModified && IsReadOnlyNow() && !IsPosting()) {
    Variant display(CurrentDisplayText());
    if (p->IsDisplayValueValid(display, true)) {
      TDispatchHold hold(this);
      SynchronizeEditValue();
      if (IsDestroying()) return;
    }
  }
  if (inner) inner->SetAlignment(p->Alignment()->Horz());
  // SetItemIndex and LookupItemSelected set FLookupDataTextChangedLocked while they assign the
  // value, so the lookup text is not matched again then.
  if (p->UsesLookupData() && FLookupData) {
    FLookupData->PropertiesChanged();
    if (!FLookupDataTextChangedLocked) FLookupData->TextChanged();
  }
  if (inner && !IsEditClass()) RefreshAfterFocusChange();
  if (inner) {
    inner->SetAlignment(p->Alignment()->Horz());
    // The inner window selects its text on entry only outside a grid.
    inner->SetAutoSelect(p->AutoSelect() && !IsInplace());
    inner->SetCharCase(p->CharCase());
    inner->SetEchoMode(p->EchoMode());
    inner->SetHideSelection(p->HideSelection());
    inner->SetImeMode(p->ImeMode());
    inner->SetImeName(p->ImeName());
    inner->SetMaxLength(p->MaxLength());
    inner->SetOEMConvert(p->OEMConvert());
    inner->SetPasswordChar(p->PasswordChar());
    CheckRangeAfterChange();
    if (!IsPosting()) RefreshDisplayAfterChange();
    RefreshAfterFocusChange();
  }
  inherited::PropertiesChanged(Sender);
  // The framework drops an unposted change when the editor turns read-only:
  // the text shows the value again now, not at some later refresh.
  if (inner && wasModified && !ModifiedAfterEnter() && !IsPosting()) RefreshDisplayAfterChange();
  if (inner) inner->GetControl()->Invalidate();
}

void TvlCustomTextEdit::StyleChanged(TObject* Sender) {
  TvlCustomInnerTextEdit* inner = InnerTextControl();
  if (inner && !IsDestroying() && !FIsCreating && ActiveProperties()->EchoMode() == eemPassword &&
      ActiveProperties()->PasswordChar() == 0)
    inner->RecreateWnd();
  inherited::StyleChanged(Sender);
}

Boolean TvlCustomTextEdit::DoRefreshContainer(const TPoint& P, TvlMouseButton Button, TShiftState Shift,
                                              Boolean AIsMouseEvent) {
  const Boolean r = inherited::DoRefreshContainer(P, Button, Shift, AIsMouseEvent);
  if (r) ApplyStyleToInnerEdit();
  return r;
}

void TvlCustomTextEdit::ApplyStyleToInnerEdit() {
  TvlCustomInnerTextEdit* inner = InnerTextControl();
  if (!inner || inner->ControlState().Contains(csCreating) || !InnerEdit()) return;
  // Bounds stay locked while colour and font change; the Finally unlocks them on every exit.
  InnerEdit()->LockBounds(true);
  Finally unlock([&] { InnerEdit()->LockBounds(false); });
  TvlCustomEditViewInfo* vi = ViewInfo();
  inner->SetColor(vi->BackgroundColor());
  // A temporary font copies the visible font with the view's text colour, so the visible font
  // itself is left unchanged.
  TFont* font = New<TFont>();
  Finally freeFont([&] { Free(font); });
  font->Assign(GetVisibleFont());
  font->SetColor(vi->TextColor);
  inner->Font()->Assign(font);
}

void TvlCustomTextEdit::CalcInnerControlRegion(const TRect& AClientRect, TControl* AControl,
                                               TvlContainerInnerControlBounds& ABounds) {
  if (IsEditClass()) {
    inherited::CalcInnerControlRegion(AClientRect, AControl, ABounds);
    return;
  }
  ABounds.IsEmpty = false;
  ABounds.Rect = TRect{};
}

Integer TvlCustomTextEdit::InnerTextHeight() {
  TvlScreenCanvas* canvas = vlGetScreenCanvas();
  // The shared screen canvas is put to rest on every exit.
  Finally dormant([&] { canvas->Dormant(); });
  TWinControl* inner = InnerEdit() ? InnerEdit()->GetControl() : nullptr;
  canvas->SetFont(inner ? inner->Font() : GetVisibleFont());
  return canvas->TextHeight(u"Wg");
}

void TvlCustomTextEdit::PlaceInnerControl() {
  if (!InnerEdit() || FInnerEditPositionAdjusting) return;
  FInnerEditPositionAdjusting = true;
  Finally done([&] { FInnerEditPositionAdjusting = false; });
  const Integer h = InnerTextHeight();
  const TRect client = ViewInfo()->ClientRect;
  const TRect off = ContentParams.Offsets;
  Integer top;
  // Example: client top 0 and height 21, offsets 1 above and below, text height 15. The centred
  // top is 0 + 1 + (21 - 15 - 2) / 2 = 3.
  switch (ActiveProperties()->Alignment()->Vert()) {
    case taTopJustify: top = client.Top + off.Top; break;
    case taBottomJustify: top = client.Bottom - h - off.Bottom; break;
    default: top = client.Top + off.Top + (client.Height() - h - off.Top - off.Bottom) / 2;
  }
  // The top never rises above the top offset, even for text taller than the client area.
  top = std::max(top, client.Top + off.Top);
  const Integer left = client.Left + off.Left;
  const Integer width = client.Right - client.Left + 1 - off.Left - off.Right;
  TWinControl* inner = InnerEdit()->GetControl();
  if (inner->Left() != left || inner->Top() != top || inner->Width() != width || inner->Height() != h)
    inner->SetBounds(left, top, width, h);
}

void TvlCustomTextEdit::AlignControls(TControl* AControl, TRect& Rect) {
  TRect r = ViewInfo()->ClientRect;
  const TvlEditEditingStyle style = ActiveProperties()->GetTextEditingStyle();
  auto* vi = static_cast<TvlCustomTextEditViewInfo*>(ViewInfo());
  // In place, the client area loses a pixel at top and bottom. With a native combo-box look in
  // edit or edit-list style, it loses one at right and bottom.
  if (IsInplace()) {
    ++r.Top;
    --r.Bottom;
  } else if (vi->NativeStyle && vi->ComboBoxStyle && (style == esEdit || style == esEditList)) {
    --r.Right;
    --r.Bottom;
  }
  inherited::AlignControls(AControl, r);
}

void TvlCustomTextEdit::RefreshAfterFocusChange() {
  if (IsDestroying() || !FProperties) return;
  auto* vi = static_cast<TvlCustomTextEditViewInfo*>(ViewInfo());
  // Temporary view data turns the current text into the view info's drawn text, and the cached
  // text output is marked stale.
  TvlCustomEditViewData* data = MakeViewData();
  Finally freeData([&] { Free(data); });
  static_cast<TvlCustomTextEditViewData*>(data)->DisplayValueToDrawValue(Variant(CurrentDisplayText()), vi);
  vi->TextOutData.Initialized = false;
  if (!HandleAllocated()) return;
  TvlCustomTextEditProperties* p = ActiveProperties();
  const TvlEditEditingStyle style = p->GetTextEditingStyle();
  // The drawn selection is cleared first.
  vi->SelLength = 0;
  if ((style == esFixedList || style == esNoEdit) && style != esNoEdit && FFindSelection && p->FixedListSelection()) {
    const Integer len = Integer(vi->Text.size());
    if (vi->DrawSelectionBar) {
      vi->SelStart = 0;
      vi->SelLength = len - SelLength();
      vi->SelTextColor = clHighlight;
      vi->SelBackgroundColor = clHighlightText;
    } else {
      vi->SelStart = SelStart();
      vi->SelLength = SelLength();
      vi->SelTextColor = clHighlightText;
      vi->SelBackgroundColor = clHighlight;
    }
  }
  Invalidate();
}

// --- Lookup items on the editor's side -----------------------------------------------------------------------------------

Variant TvlCustomTextEdit::LookupKeyToEditValue(const Variant& AKey) {
  Variant v;
  PrepareEditValue(Variant(FLookupData ? FLookupData->GetDisplayText(AKey) : String()), v, false);
  return v;
}

Integer TvlCustomTextEdit::ItemIndex() { return FLookupData ? LookupKeyToItemIndex(FLookupData->GetCurrentKey()) : -1; }

TObject* TvlCustomTextEdit::ItemObject() {
  const Integer i = ItemIndex();
  return i == -1 ? nullptr : ActiveProperties()->LookupItems()->Objects(i);
}

void TvlCustomTextEdit::SetItemObject(TObject* Value) {
  // An object not in the list gives index -1.
  SetItemIndex(ActiveProperties()->LookupItems()->IndexOfObject(Value));
}

void TvlCustomTextEdit::SetItemIndex(Integer Value) {
  if (!FLookupData) return;
  // The change's handlers may free the editor: held to the end.
  TDispatchHold hold(this);
  const Integer old = ItemIndex();
  {
    // Clicks are locked while the key and value change, so Click fires once, below, and only when
    // the index really changed.
    LockClick(true);
    Finally unlock([&] { LockClick(false); });
    FLookupData->SetCurrentKey(ItemIndexToLookupKey(Value));
    if (IsDestroying()) return;
    const Variant v = LookupKeyToEditValue(FLookupData->GetCurrentKey());
    if (!vlVarEqualsStrict(v, EditValue())) {
      FLookupDataTextChangedLocked = true;
      Finally unlockText([&] { FLookupDataTextChangedLocked = false; });
      SetEditValue(v);
    }
  }
  if (IsDestroying()) return;
  if (ItemIndex() != old) {
    SetEditModified(false);
    Click();
  }
}

void TvlCustomTextEdit::LookupItemSelected(TObject*) {
  const Variant v = LookupKeyToEditValue(FLookupData->GetCurrentKey());
  const Boolean differs = !vlVarEqualsStrict(v, EditValue());
  // DoEditing is asked only when the value would actually change.
  if (differs && !DoEditing()) return;
  // The quiet assignment runs with the modified state saved and restored, so the assignment alone
  // neither marks nor clears it. A differing value then marks the editor modified.
  SaveModifiedState();
  FLookupDataTextChangedLocked = true;
  {
    Finally restore([&] {
      FLookupDataTextChangedLocked = false;
      RestoreModifiedState();
    });
    AssignEditValueQuietly(v);
  }
  if (differs) SetModifiedAfterEnter(true);
  SelectAll();
  ShortRefreshContainer(false);
}

void TvlCustomTextEdit::DoAfterKeyDown(Word& Key, TShiftState Shift) {
  if (Assigned(OnAfterKeyDown())) OnAfterKeyDown()(this, Key, Shift);
}

// --- The published editor ---------------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS_PUBLISHED(TvlTextEdit, P) {
  using T = TvlTextEdit;
  // Each call adds published properties; Default(true) gives the default value for AutoSize,
  // BeepOnEnter and TabStop.
  PublishControlProperties(P, {u"Anchors"});
  P.Property(u"AutoSize", &T::AutoSize, &T::SetAutoSize).Default(true);
  P.Property(u"BeepOnEnter", &T::BeepOnEnter, &T::SetBeepOnEnter).Default(true);
  PublishControlProperties(P, {u"Constraints", u"DragCursor", u"DragKind", u"DragMode", u"Enabled"});
  PublishControlProperties(P, {u"ParentColor", u"ParentFont", u"ParentShowHint", u"PopupMenu"});
  P.Property(u"Properties", &T::Properties, &T::SetProperties);
  PublishControlProperties(P, {u"ShowHint"});
  P.Property(u"Style", &T::Style, &T::SetStyle);
  P.Property(u"StyleDisabled", &T::StyleDisabled, &T::SetStyleDisabled);
  P.Property(u"StyleFocused", &T::StyleFocused, &T::SetStyleFocused);
  P.Property(u"StyleHot", &T::StyleHot, &T::SetStyleHot);
  PublishControlProperties(P, {u"TabOrder"});
  P.Property(u"TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(true);
  P.Property(u"Text", &T::Text, &T::SetTextProp);
  PublishControlProperties(P, {u"Visible", u"OnClick", u"OnContextPopup", u"OnDblClick", u"OnDragDrop",
                               u"OnDragOver", u"OnEndDock", u"OnEndDrag", u"OnEnter", u"OnExit", u"OnKeyDown",
                               u"OnKeyPress", u"OnKeyUp", u"OnMouseDown", u"OnMouseEnter", u"OnMouseLeave",
                               u"OnMouseMove", u"OnMouseUp", u"OnStartDock", u"OnStartDrag"});
}
