/*
 * Implements the borderless platform edit window inside a text editor, the adapter the editor
 * drives it through, and a key path shared with the memo's window. Each key reaches the window's
 * KeyDown, KeyUp or KeyPress, which hand it to TvlInnerEditKeys; the editor's handler runs first,
 * and TvlInnerEditState records whether the editor zeroed the key. WM_KEYDOWN and WM_CHAR snapshot
 * the text and selection before dispatch, so a key that changed nothing can go on to
 * OnAfterKeyDown. TvlCustomInnerEditHelper forwards most settings to the window and keeps IME and
 * selection-change settings in the shared state. After editor code has run, the handlers check
 * csDestroying before they touch the window again.
 */
#include "lib/editors/text/vlInnerTextEdit.h"

#include "lib/editors/text/vlTextEdit.h"
#include "lib/lookandfeel/vlControlServices.h"
#include "lib/lookandfeel/vlWindowUtils.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Windows.h"

using namespace win;

namespace {

// True only for a character above 0xFF whose high byte is a DBCS lead byte in the active code
// page; the low byte is then the trail byte that WM_IME_CHAR stores.
Boolean IsLeadByte(Char C) { return C > 0xFF && IsDBCSLeadByte(Byte(C >> 8)); }

// The text edit's window tells a typed key by its text compared without regard to case.
constexpr Boolean kTextEditIgnoresCase = true;

}  // namespace

// --- The key path of either window ---------------------------------------------------------------------

namespace {

// The editor's handler runs; the window's mark follows the key.
template <class TKey, class THandler>
TvlInnerKeyOutcome OfferKeyToEditor(TCustomEdit* AWindow, TvlInnerEditState& AState, TKey& Key, THandler AHandler) {
  // Runs when the handler returns or throws. It marks a zeroed key as taken only while the window
  // lives, because AState can be the window's own member (the text edit passes its FState).
  Finally consumed([&] {
    if (!AWindow->ComponentState().Contains(csDestroying) && Key == 0) AState.InternalUpdating = true;
  });
  AHandler();
  // Checked only after the handler returns: the editor may free its inner window from inside its
  // own key handler.
  if (AWindow->ComponentState().Contains(csDestroying)) return TvlInnerKeyOutcome::WindowGone;
  return Key == 0 ? TvlInnerKeyOutcome::Taken : TvlInnerKeyOutcome::PassOn;
}

// The same with the window held for the length of the handler, or not.
template <class TKey, class THandler>
TvlInnerKeyOutcome OfferKey(TCustomEdit* AWindow, TvlInnerEditState& AState, TvlInnerKeyHold AHold, TKey& Key,
                            THandler AHandler) {
  // Cleared before the editor runs, so the flag set by the Finally describes this key alone.
  AState.InternalUpdating = false;
  if (AHold == TvlInnerKeyHold::None) return OfferKeyToEditor(AWindow, AState, Key, AHandler);
  // The hold lasts until OfferKeyToEditor returns, and so covers both the editor's handler and the
  // Finally.
  TDispatchHold hold(AWindow);
  return OfferKeyToEditor(AWindow, AState, Key, AHandler);
}

}  // namespace

TvlInnerKeyOutcome TvlInnerEditKeys::KeyDown(TCustomEdit* AWindow, TvlInnerEditState& AState,
                                             TvlCustomTextEdit* AEditor, TvlInnerKeyHold AHold, Word& Key,
                                             TShiftState Shift) {
  return OfferKey(AWindow, AState, AHold, Key, [&] { AEditor->KeyDown(Key, Shift); });
}

TvlInnerKeyOutcome TvlInnerEditKeys::KeyUp(TCustomEdit* AWindow, TvlInnerEditState& AState,
                                           TvlCustomTextEdit* AEditor, TvlInnerKeyHold AHold, Word& Key,
                                           TShiftState Shift) {
  return OfferKey(AWindow, AState, AHold, Key, [&] { AEditor->KeyUp(Key, Shift); });
}

TvlInnerKeyOutcome TvlInnerEditKeys::KeyPress(TCustomEdit* AWindow, TvlInnerEditState& AState,
                                              TvlCustomTextEdit* AEditor, TvlInnerKeyHold AHold, Char& Key) {
  return OfferKey(AWindow, AState, AHold, Key, [&] { AEditor->KeyPress(Key); });
}

TvlInnerEditSnapshot TvlInnerEditKeys::Snapshot(TCustomEdit* AWindow) {
  // Copies the text, so a later Changed compares against the value as it was before dispatch.
  return TvlInnerEditSnapshot{AWindow->Text(), AWindow->SelStart(), AWindow->SelLength()};
}

Boolean TvlInnerEditKeys::Changed(TCustomEdit* AWindow, const TvlInnerEditSnapshot& ABefore, Boolean AIgnoreCase) {
  // A moved caret or a changed selection counts as a change even when the text is the same.
  if (ABefore.SelStart != AWindow->SelStart() || ABefore.SelLength != AWindow->SelLength()) return true;
  // With AIgnoreCase, a case-only difference is not a change: "ab" before and "AB" after, with the
  // same selection, gives false.
  return AIgnoreCase ? AnsiCompareText(ABefore.Text, AWindow->Text()) != 0 : ABefore.Text != AWindow->Text();
}

Boolean TvlInnerEditKeys::AfterKeyDown(TCustomEdit* AWindow, const TvlInnerEditState& AState,
                                       TvlCustomTextEdit* AEditor, const TvlInnerEditSnapshot& ABefore,
                                       Boolean AIgnoreCase, TWMKey& Key, TShiftState Shift) {
  // For WM_KEYDOWN this is the virtual-key code, not a character.
  Word k = Key.CharCode();
  // Nothing goes on to OnAfterKeyDown for a key that was zeroed, taken by the editor, or that
  // visibly changed text or selection; that case still reports true because nothing was freed.
  if (k == 0 || AState.InternalUpdating || Changed(AWindow, ABefore, AIgnoreCase)) return true;
  // The editor's handler receives k by reference and may rewrite it or zero it.
  AEditor->DoAfterKeyDown(k, Shift);
  // Both owners are checked, because the handler may have freed either one; Key is left unwritten
  // in that case.
  if (AEditor->IsDestroying() || AWindow->ComponentState().Contains(csDestroying)) return false;
  Key.SetCharCode(k);
  return true;
}

// --- The adapter of either window -----------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomInnerEditHelper)

void TvlCustomInnerEditHelper::Create(TCustomEdit* AEdit, TvlInnerEditState* AState) {
  // Created with no owner; the window that creates the adapter frees it.
  inherited::Create(nullptr);
  FWindow = AEdit;
  // The state is not owned here and must outlive the adapter; the text edit frees its adapter in
  // Destroy while its FState still exists.
  FState = AState;
}

TWinControl* TvlCustomInnerEditHelper::GetInnerControl() { return FWindow; }
TvlContainer* TvlCustomInnerEditHelper::GetOwnerContainer() { return GetControlContainer(); }
TWinControl* TvlCustomInnerEditHelper::GetControl() { return FWindow; }

void TvlCustomInnerEditHelper::CallDefWndProc(TMessage& Message) {
  // Calls the window's default procedure directly, bypassing the component's Dispatch and its
  // overrides, and hands the window's answer back in Message.Result.
  Message.Result = CallWindowProcW(FWindow->DefWndProc(), FWindow->WindowHandle(), UINT(Message.Msg), Message.WParam,
                                   Message.LParam);
}

Variant TvlCustomInnerEditHelper::GetEditValue() { return Variant(FWindow->Text()); }
void TvlCustomInnerEditHelper::SetEditValue(const Variant& Value) { FWindow->SetTextProp(VarToStr(Value)); }
TNotifyEvent TvlCustomInnerEditHelper::GetOnChange() { return FWindow->OnChange(); }
void TvlCustomInnerEditHelper::SetOnChange(const TNotifyEvent& Value) { FWindow->SetOnChange(Value); }
Boolean TvlCustomInnerEditHelper::GetReadOnly() { return FWindow->ReadOnly(); }
void TvlCustomInnerEditHelper::SetReadOnly(Boolean Value) { FWindow->SetReadOnly(Value); }
void TvlCustomInnerEditHelper::SetParent(TWinControl* Value) { FWindow->SetParent(Value); }

// Locks nest as a count, and SetBounds is ignored while the count is above 0. An unlock at 0 is
// ignored, so unbalanced unlocks cannot drive the count negative.
void TvlCustomInnerEditHelper::LockBounds(Boolean ALock) {
  if (ALock)
    ++FState->LockBoundsCount;
  else if (FState->LockBoundsCount > 0)
    --FState->LockBoundsCount;
}

// AutoSelect is off during SetFocus, so focusing does not select the whole text; the Finally
// restores it even if SetFocus throws.
void TvlCustomInnerEditHelper::SafelySetFocus() {
  const Boolean autoSelect = FWindow->AutoSelect();
  FWindow->SetAutoSelect(false);
  Finally restore([&] { FWindow->SetAutoSelect(autoSelect); });
  FWindow->SetFocus();
}

Integer TvlCustomInnerEditHelper::GetSelStart() { return FWindow->SelStart(); }
Integer TvlCustomInnerEditHelper::GetSelLength() { return FWindow->SelLength(); }

// Without a window handle the request is dropped rather than forcing a handle into existence;
// SetSelLength and SelectAll behave the same way.
void TvlCustomInnerEditHelper::SetSelStart(Integer Value) {
  if (FWindow->HandleAllocated()) FWindow->SetSelStart(Value);
}

void TvlCustomInnerEditHelper::SetSelLength(Integer Value) {
  if (FWindow->HandleAllocated()) FWindow->SetSelLength(Value);
}

String TvlCustomInnerEditHelper::GetSelText() { return FWindow->SelText(); }
void TvlCustomInnerEditHelper::SetSelText(const String& Value) { FWindow->SetSelText(Value); }
void TvlCustomInnerEditHelper::ClearSelection() { FWindow->ClearSelection(); }
void TvlCustomInnerEditHelper::CopyToClipboard() { FWindow->CopyToClipboard(); }

void TvlCustomInnerEditHelper::SelectAll() {
  if (FWindow->HandleAllocated()) FWindow->SelectAll();
}

Integer TvlCustomInnerEditHelper::GetFirstVisibleCharIndex() {
  if (!FWindow->HandleAllocated()) return 0;
  // The low word of EM_CHARFROMPOS at the client's top-left point is the index of the first
  // visible character; the answer is 0 while no handle exists.
  return Integer(LOWORD(SendMessageW(FWindow->WindowHandle(), EM_CHARFROMPOS, 0, MAKELPARAM(0, 0))));
}

TAlignment TvlCustomInnerEditHelper::GetAlignment() { return FWindow->Alignment(); }
void TvlCustomInnerEditHelper::SetAlignment(TAlignment Value) { FWindow->SetAlignment(Value); }
Boolean TvlCustomInnerEditHelper::GetAutoSelect() { return FWindow->AutoSelect(); }
void TvlCustomInnerEditHelper::SetAutoSelect(Boolean Value) { FWindow->SetAutoSelect(Value); }
TEditCharCase TvlCustomInnerEditHelper::GetCharCase() { return FWindow->CharCase(); }
void TvlCustomInnerEditHelper::SetCharCase(TEditCharCase Value) { FWindow->SetCharCase(Value); }
Boolean TvlCustomInnerEditHelper::GetHideSelection() { return FWindow->HideSelection(); }
void TvlCustomInnerEditHelper::SetHideSelection(Boolean Value) { FWindow->SetHideSelection(Value); }
// IME mode and name are kept only in the shared state; nothing here applies them to the window.
TImeMode TvlCustomInnerEditHelper::GetImeMode() { return FState->ImeMode; }
void TvlCustomInnerEditHelper::SetImeMode(TImeMode Value) { FState->ImeMode = Value; }
TImeName TvlCustomInnerEditHelper::GetImeName() { return FState->ImeName; }
void TvlCustomInnerEditHelper::SetImeName(const TImeName& Value) { FState->ImeName = Value; }
Boolean TvlCustomInnerEditHelper::GetInternalUpdating() { return FState->InternalUpdating; }
void TvlCustomInnerEditHelper::SetInternalUpdating(Boolean Value) { FState->InternalUpdating = Value; }
Integer TvlCustomInnerEditHelper::GetMaxLength() { return FWindow->MaxLength(); }
void TvlCustomInnerEditHelper::SetMaxLength(Integer Value) { FWindow->SetMaxLength(Value); }
Boolean TvlCustomInnerEditHelper::GetOEMConvert() { return FWindow->OEMConvert(); }
void TvlCustomInnerEditHelper::SetOEMConvert(Boolean Value) { FWindow->SetOEMConvert(Value); }
TNotifyEvent TvlCustomInnerEditHelper::GetOnSelChange() { return FState->OnSelChange; }
void TvlCustomInnerEditHelper::SetOnSelChange(const TNotifyEvent& Value) { FState->OnSelChange = Value; }
String TvlCustomInnerEditHelper::GetTextHint() { return FWindow->TextHint(); }
void TvlCustomInnerEditHelper::SetTextHint(const String& Value) { FWindow->SetTextHint(Value); }

// --- The text editor's adapter ----------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomInnerTextEditHelper)

void TvlCustomInnerTextEditHelper::Create(TvlCustomInnerTextEdit* AEdit) {
  // Passes the window's own FState, so the base adapter's accessors and the window read and write
  // one state.
  inherited::Create(AEdit, &AEdit->FState);
  FEdit = AEdit;
}

TvlCustomEdit* TvlCustomInnerTextEditHelper::GetControlContainer() { return FEdit->Container(); }

void TvlCustomInnerTextEditHelper::SetEditValue(const Variant& Value) {
  const String old = FEdit->Text(), text = VarToStr(Value);
  FEdit->SetText(text);
  // Change is called here only at design time and only when the text really differed; at run time
  // nothing beyond what SetText itself triggers happens.
  if (FEdit->ComponentState().Contains(csDesigning) && old != text) FEdit->Change();
}

void TvlCustomInnerTextEditHelper::SaveSelection() {
  // Reads the window's live selection, before the IME character's WM_CHAR messages move it.
  FSelStart = FEdit->SelStart();
  FSelLength = FEdit->SelLength();
}

void TvlCustomInnerTextEditHelper::RestoreSelection() {
  FEdit->SetSelStart(FSelStart);
  FEdit->SetSelLength(FSelLength);
}

// While an IME character is pending (FImeCharCount > 0), the selection is read from the kept copy.
// Writes go to that copy too, so RestoreSelection later puts back what the editor set in the
// meantime.
Integer TvlCustomInnerTextEditHelper::GetSelStart() { return FEdit->FImeCharCount > 0 ? FSelStart : FEdit->SelStart(); }
Integer TvlCustomInnerTextEditHelper::GetSelLength() {
  return FEdit->FImeCharCount > 0 ? FSelLength : FEdit->SelLength();
}

void TvlCustomInnerTextEditHelper::SetSelStart(Integer Value) {
  // With no handle the value is dropped, even from the kept copy.
  if (!FEdit->HandleAllocated()) return;
  if (FEdit->FImeCharCount > 0)
    FSelStart = Value;
  else
    FEdit->SetSelStart(Value);
}

void TvlCustomInnerTextEditHelper::SetSelLength(Integer Value) {
  if (!FEdit->HandleAllocated()) return;
  if (FEdit->FImeCharCount > 0)
    FSelLength = Value;
  else
    FEdit->SetSelLength(Value);
}

// Only a two-byte IME character stores a trail byte; a one-byte or finished character reports 0.
Char TvlCustomInnerTextEditHelper::GetImeLastChar() { return FEdit->FImeCharCount == 2 ? FEdit->FImeLastChar : Char(0); }
TAlignment TvlCustomInnerTextEditHelper::GetAlignment() { return FEdit->FAlignment; }
TvlEditEchoMode TvlCustomInnerTextEditHelper::GetEchoMode() { return FEdit->FEchoMode; }
Char TvlCustomInnerTextEditHelper::GetPasswordChar() { return FEdit->FPasswordChar; }

void TvlCustomInnerTextEditHelper::SetAlignment(TAlignment Value) {
  // Calls re-entered while RecreateWnd runs below return at once.
  if (FAlignmentLock) return;
  TvlCustomTextEdit* editor = FEdit->Container();
  // An in-place editor with UseLeftAlignmentOnEditing gets taLeftJustify whatever value is
  // requested, including the configured one sent on focus loss.
  if (editor && editor->ActiveProperties()->UseLeftAlignmentOnEditing() && editor->IsInplace()) Value = taLeftJustify;
  if (Value == FEdit->FAlignment) return;
  FEdit->FAlignment = Value;
  FAlignmentLock = true;
  Finally unlock([&] { FAlignmentLock = false; });
  // The alignment reaches the window only as an ES_ style in CreateParams, so the window has to be
  // recreated.
  FEdit->RecreateWnd();
  // If recreation left no handle, one is created only where vlCanAllocateHandle allows it.
  if (!FEdit->HandleAllocated() && vlCanAllocateHandle(FEdit)) FEdit->HandleNeeded();
}

void TvlCustomInnerTextEditHelper::SetEchoMode(TvlEditEchoMode Value) {
  if (Value == FEdit->FEchoMode) return;
  FEdit->FEchoMode = Value;
  // ES_PASSWORD and the password character are applied only during window creation, so a new echo
  // mode needs a new window.
  FEdit->RecreateWnd();
}

void TvlCustomInnerTextEditHelper::SetPasswordChar(Char Value) {
  if (Value == FEdit->FPasswordChar) return;
  FEdit->FPasswordChar = Value;
  // Outside password mode the character is only stored, and it takes effect at the next recreation
  // in that mode.
  if (FEdit->FEchoMode == eemPassword) FEdit->RecreateWnd();
}

// --- The inner edit: life --------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomInnerTextEdit)

void TvlCustomInnerTextEdit::Create(TComponent* AOwner) {
  // Makes SetBounds ignore every call made during inherited::Create.
  FIsCreating = true;
  inherited::Create(AOwner);
  // Ownerless and freed in Destroy. Its interval is the system double-click time, so a running
  // timer means a press happened within that time.
  FDblClickTimer = New<TvlTimer>(static_cast<TComponent*>(nullptr));
  FDblClickTimer->SetEnabled(false);
  FDblClickTimer->SetInterval(GetDoubleClickTime());
  FDblClickTimer->SetOnTimer(TNotifyEvent(this, &TvlCustomInnerTextEdit::DblClickTimerTick));
  FHelper = New<TvlCustomInnerTextEditHelper>(this);
  TControlStyle style = ControlStyle();
  style.Include(csDoubleClicks);
  SetControlStyle(style);
  SetParentColor(true);
  SetParentFont(false);
  FAlignment = taLeftJustify;
  FState.InternalUpdating = false;
  FEchoMode = eemNormal;
  FIsCreating = false;
}

// The adapter is freed before inherited::Destroy, while the FState it points into still exists.
void TvlCustomInnerTextEdit::Destroy() {
  // The message handlers hold weak links to the edit: an editor freed from
  // its own handler frees this edit under them.
  vlClearObjectLinks(this);
  FreeAndNil(FHelper);
  FreeAndNil(FDblClickTimer);
  inherited::Destroy();
}

IvlCustomInnerEdit* TvlCustomInnerTextEdit::GetHelper() { return FHelper; }

// Nil when the owner is missing or is not a text editor; every forwarding method below checks for
// that.
TvlCustomTextEdit* TvlCustomInnerTextEdit::Container() const { return dynamic_cast<TvlCustomTextEdit*>(Owner()); }

Boolean TvlCustomInnerTextEdit::DblClickTimerRunning() const { return FDblClickTimer && FDblClickTimer->Enabled(); }

// The timer acts as a one-shot: its first tick closes the double-click window.
void TvlCustomInnerTextEdit::DblClickTimerTick(TObject*) { FDblClickTimer->SetEnabled(false); }

Boolean TvlCustomInnerTextEdit::CanFocus() {
  TvlCustomTextEdit* editor = Container();
  // The editor decides focusability for its inner window.
  return editor ? editor->CanFocus() : inherited::CanFocus();
}

void TvlCustomInnerTextEdit::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  // Ignored while the window is being created or while LockBounds holds a lock.
  if (FIsCreating || FState.LockBoundsCount > 0) return;
  TvlCustomTextEdit* editor = Container();
  // The editor's child alignment stays locked during the move; the Finally releases it even if
  // inherited::SetBounds throws.
  if (editor) editor->LockAlignControls(true);
  Finally unlock([&] {
    if (editor) editor->LockAlignControls(false);
  });
  inherited::SetBounds(ALeft, ATop, AWidth, AHeight);
}

// --- Window creation ----------------------------------------------------------------------------------------

void TvlCustomInnerTextEdit::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  // Clears every alignment and frame style the base set, so exactly one ES_ alignment style is
  // added below.
  Params.Style &= ~DWORD(ES_LEFT | ES_RIGHT | ES_CENTER | WS_BORDER | WS_DLGFRAME | WS_THICKFRAME);
  // Maps FAlignment to a style: taRightJustify gives ES_RIGHT, taCenter gives ES_CENTER, and
  // anything else gives ES_LEFT.
  Params.Style |= FAlignment == taRightJustify ? ES_RIGHT : FAlignment == taCenter ? ES_CENTER : ES_LEFT;
  // Lets the text scroll sideways past the window's width instead of stopping at its edge.
  Params.Style |= ES_AUTOHSCROLL;
  TvlCustomTextEdit* editor = Container();
  // The password style follows the editor's active properties, whereas CreateHandle below checks
  // the window's own FEchoMode.
  if (editor && editor->ActiveProperties()->EchoMode() == eemPassword) Params.Style |= ES_PASSWORD;
  Params.ExStyle &= ~DWORD(WS_EX_CLIENTEDGE);
}

void TvlCustomInnerTextEdit::CreateWindowHandle(const TCreateParams& Params) {
  // The kept text is taken before the window exists: asked afterwards, the
  // new window would answer with its own empty text.
  const String text = Params.Caption ? String(Params.Caption) : String();
  TCreateParams p = Params;
  // The window is created with an empty caption; the text is set afterwards.
  p.Caption = u"";
  inherited::CreateWindowHandle(p);
  if (!HandleAllocated()) return;
  // The text goes in through the default procedure: no change notification reaches the editor.
  CallWindowProcW(DefWndProc(), WindowHandle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void TvlCustomInnerTextEdit::CreateHandle() {
  TvlCustomTextEdit* editor = Container();
  // Saved inner regions are cleared before each new handle.
  if (editor) editor->ClearSavedInnerRegions();
  inherited::CreateHandle();
  if (!editor || FEchoMode != eemPassword) return;
  Char c = editor->ActiveProperties()->PasswordChar();
  // A character of 0 becomes '*', except with an active theme and native style. Example: 0 with a
  // theme on and native style sends nothing, so the window keeps its own default.
  if (c == 0 && (!IsThemeActive() || !editor->UsesNativeStyle())) c = u'*';
  if (c != 0) SendMessageW(WindowHandle(), EM_SETPASSWORDCHAR, WPARAM(c), 0);
}

void TvlCustomInnerTextEdit::CreateWnd() {
  inherited::CreateWnd();
  // Margins are set after each window creation, because a recreated window starts without them.
  ApplyMargins();
}

void TvlCustomInnerTextEdit::ApplyMargins() {
  // The left margin is 0 pixels and the right margin is 1 pixel.
  if (HandleAllocated())
    SendMessageW(WindowHandle(), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(0, 1));
}

// --- Alignment while editing ----------------------------------------------------------------------------------

Boolean TvlCustomInnerTextEdit::LeftAlignmentRuleApplies() {
  TvlCustomTextEdit* editor = Container();
  // Applies only when the configured horizontal alignment is not already left, so there is
  // something to switch.
  return editor && editor->ActiveProperties()->UseLeftAlignmentOnEditing() &&
         editor->ActiveProperties()->Alignment()->Horz() != taLeftJustify;
}

void TvlCustomInnerTextEdit::UpdateEditingAlignment() {
  if (!LeftAlignmentRuleApplies()) return;
  TvlCustomTextEdit* editor = Container();
  // Left while the editor is the active control, otherwise the configured alignment; SetAlignment
  // recreates the window only when the value differs.
  FHelper->SetAlignment(editor->IsActiveControlNow() ? taLeftJustify : editor->ActiveProperties()->Alignment()->Horz());
  editor->ShortRefreshContainer(false);
}

// --- Messages -------------------------------------------------------------------------------------------------------

void TvlCustomInnerTextEdit::WndProc(TMessage& Message) {
  TvlCustomTextEdit* editor = Container();
  // The editor may consume a message before the window's own processing sees it.
  if (editor && editor->InnerMenuHandler(Message)) return;
  inherited::WndProc(Message);
}

void TvlCustomInnerTextEdit::DefaultHandler(TMessage& Message) {
  TvlCustomTextEdit* editor = Container();
  if (editor && editor->InnerControlDefaultHandler(Message)) return;
  inherited::DefaultHandler(Message);
}

void TvlCustomInnerTextEdit::WMKeyDown(TMessage& Message) {
  TvlCustomTextEdit* editor = Container();
  TWMKey key(Message);
  const TShiftState shift = KeyDataToShiftState(key.KeyData());
  // With the popup open, keys that the properties forward go to the lookup list. A zero answer
  // from the list ends the key there; a nonzero answer lets the edit handle it too.
  if (editor && editor->HasPopupWindow() && editor->ActiveProperties()->ForwardsKeyToList(key.CharCode(), shift)) {
    TWinControl* list = editor->LookupListControl();
    if (list && list->HandleAllocated()) {
      Message.Result = SendMessageW(list->WindowHandle(), UINT(Message.Msg), Message.WParam, Message.LParam);
      if (Message.Result == 0) return;
    }
  }
  TDispatchHold hold(this);
  // Taken before dispatch, because dispatch runs KeyDown, the editor's handlers and the edit's own
  // processing of the key.
  const TvlInnerEditSnapshot before = TvlInnerEditKeys::Snapshot(this);
  FState.InternalUpdating = false;
  inherited::Dispatch(Message);
  // A handler of the key may have freed the editor or taken it off its parent
  // (a grid hiding its in-place editor): the key ends with the editor shown.
  if (ComponentState().Contains(csDestroying) || !editor || !vlCanAllocateHandle(this)) return;
  // Its result is not needed: nothing after it touches the window.
  TvlInnerEditKeys::AfterKeyDown(this, FState, editor, before, kTextEditIgnoresCase, key, shift);
}

void TvlCustomInnerTextEdit::WMChar(TMessage& Message) {
  TvlCustomTextEdit* editor = Container();
  TDispatchHold hold(this);
  const TvlInnerEditSnapshot before = TvlInnerEditKeys::Snapshot(this);
  FState.InternalUpdating = false;
  // Dispatch runs KeyPress, which may zero the character and mark it as not typed.
  inherited::Dispatch(Message);
  if (ComponentState().Contains(csDestroying) || !editor || !vlCanAllocateHandle(this)) return;
  // Each WM_CHAR of a pending IME character counts down; the selection is restored only when the
  // count reaches 0 and the editor is in find-selection mode. Example: a two-byte character goes
  // from 2 to 1, then to 0, then restores.
  if (FImeCharCount > 0 && --FImeCharCount == 0 && editor->FindSelection()) {
    FHelper->RestoreSelection();
  }
  editor->SetLookupDataTextChangedLocked(false);
  // A typed character that changed the text or selection ends find-selection mode.
  if (!FState.InternalUpdating && TvlInnerEditKeys::Changed(this, before, kTextEditIgnoresCase))
    editor->SetFindSelection(false);
}

void TvlCustomInnerTextEdit::WMLButtonDown(TMessage& Message) {
  TvlCustomTextEdit* editor = Container();
  // A press on a window still showing its non-left alignment is dispatched, then the alignment
  // switch recreates the window. The timer then turns a second press within the double-click time
  // into WM_LBUTTONDBLCLK further down.
  if (LeftAlignmentRuleApplies() && FAlignment != taLeftJustify) {
    inherited::Dispatch(Message);
    if (!Destroying()) UpdateEditingAlignment();
    FDblClickTimer->SetEnabled(true);
    FDblClickLock = true;
    return;
  }
  // Automatic dragging starts in place of any edit handling of the press.
  if (editor && editor->DragMode() == dmAutomatic && !editor->IsDesigning()) {
    editor->BeginDrag(false);
    return;
  }
  if (FDblClickTimer->Enabled()) {
    // This emulated double click goes to inherited::Dispatch directly, so the WM_LBUTTONDBLCLK
    // case in Dispatch never swallows it.
    Message.Msg = WM_LBUTTONDBLCLK;
    FDblClickTimer->SetEnabled(false);
    // Restarting the timer keeps the double-click window open for further presses.
    FDblClickTimer->SetEnabled(true);
  }
  FDblClickLock = false;
  inherited::Dispatch(Message);
}

void TvlCustomInnerTextEdit::WMSetFocus(TMessage& Message) {
  // With the left button down, the alignment is left to WMLButtonDown, which switches it after
  // dispatching the press.
  if (!Destroying() && !(GetKeyState(VK_LBUTTON) < 0)) UpdateEditingAlignment();
  TDispatchHold hold(this);
  inherited::Dispatch(Message);
  if (ComponentState().Contains(csDestroying)) return;
  TvlCustomTextEdit* editor = Container();
  // In WM_SETFOCUS, WParam is the window that lost focus.
  const HWND from = reinterpret_cast<HWND>(Message.WParam);
  // Focus that moves from the editor's own window into its inner edit does not count as a focus
  // change of the editor.
  if (editor && (!editor->HandleAllocated() || from != editor->WindowHandle())) editor->FocusChanged();
}

void TvlCustomInnerTextEdit::WMKillFocus(TMessage& Message) {
  TDispatchHold hold(this);
  inherited::Dispatch(Message);
  if (ComponentState().Contains(csDestroying) || Destroying()) return;
  // Losing focus ends any pending emulated double click.
  FDblClickTimer->SetEnabled(false);
  TvlCustomTextEdit* editor = Container();
  if (!editor) return;
  // Asks for the configured alignment again; SetAlignment still keeps it left for an in-place
  // editor under the rule.
  FHelper->SetAlignment(editor->ActiveProperties()->Alignment()->Horz());
  editor->FocusChanged();
}

void TvlCustomInnerTextEdit::Dispatch(TMessage& Message) {
  TvlCustomTextEdit* editor = Container();
  switch (Message.Msg) {
    case WM_KEYDOWN: WMKeyDown(Message); return;
    case WM_CHAR: WMChar(Message); return;
    case WM_LBUTTONDOWN: WMLButtonDown(Message); return;
    case WM_LBUTTONDBLCLK:
      if (editor && editor->DragMode() == dmAutomatic && !editor->IsDesigning()) {
        editor->BeginDrag(false);
        return;
      }
      // A real double click is dropped while the timer runs, because the press handler supplies
      // the emulated one.
      if (FDblClickTimer->Enabled()) return;
      break;
    case WM_SETFOCUS: WMSetFocus(Message); return;
    case WM_KILLFOCUS: WMKillFocus(Message); return;
    case WM_GETDLGCODE: {
      inherited::Dispatch(Message);
      // Characters are always wanted. Tab is wanted in in-place mode only while Ctrl is up, so
      // Ctrl+Tab still moves focus.
      Message.Result |= DLGC_WANTCHARS;
      if (editor && editor->InPlaceMode() && GetKeyState(VK_CONTROL) >= 0) Message.Result |= DLGC_WANTTAB;
      if (editor && (editor->IsInplace() || editor->HasPopupWindow())) Message.Result |= DLGC_WANTALLKEYS;
      return;
    }
    case WM_IME_CHAR:
      // Only a non-Unicode window receives the character as bytes that need counting; the kept
      // selection then covers the WM_CHAR messages that follow.
      if (!IsWindowUnicode(WindowHandle())) {
        const Char c = Char(Message.WParam);
        FImeCharCount = IsLeadByte(c) ? 2 : 1;
        if (FImeCharCount == 2) FImeLastChar = Char(c & 0xFF);
        FHelper->SaveSelection();
      }
      // Goes through DefaultHandler, so the editor's InnerControlDefaultHandler sees the message
      // first.
      DefaultHandler(Message);
      return;
    case WM_IME_COMPOSITION:
      // Composition stops when the editor refuses to enter editing.
      if (editor && !editor->DoEditing()) return;
      DefaultHandler(Message);
      return;
    case EM_REPLACESEL:
      // Only a focused editor can refuse; a replacement made while the editor is unfocused goes
      // through.
      if (editor && editor->Focused() && !editor->DoEditing()) return;
      break;
    case WM_CLEAR:
      if (ReadOnly()) return;
      if (editor) {
        // The editor performs the deletion on its own keyboard path, so editing rules apply to it
        // as they do to a deleting key.
        editor->ClearSelectionByKeyboard();
        return;
      }
      break;
    case WM_UNDO:
      DefaultHandler(Message);
      if (editor) editor->AfterUndo();
      return;
    case EM_SETSEL:
      DefaultHandler(Message);
      // The event fires after each selection change made by EM_SETSEL, once the window has applied
      // it.
      vlCallNotifyEvent(FState.OnSelChange, this);
      return;
    // Reports the background as erased without painting it.
    case WM_ERASEBKGND: Message.Result = 1; return;
    // The non-client area is not painted, so no frame is drawn.
    case WM_NCPAINT: Message.Result = 0; return;
    case WM_SIZE:
    case CM_FONTCHANGED:
      inherited::Dispatch(Message);
      // Margins are sent again after each resize or font change.
      ApplyMargins();
      return;
    case CM_MOUSELEAVE:
      inherited::Dispatch(Message);
      if (editor) editor->ShortRefreshContainer(true);
      return;
    default: break;
  }
  inherited::Dispatch(Message);
}

// --- Forwarded input ----------------------------------------------------------------------------------------

void TvlCustomInnerTextEdit::Change() {
  inherited::Change();
}

// The editor sees each key first, under a dispatch hold. Tab never reaches
// the window's own KeyUp or KeyPress (the editor's KeyPress sees it zeroed);
// Return and Escape end there in an in-place editor, just after its popup
// closed, and Return too when the editor does not beep on it.
void TvlCustomInnerTextEdit::KeyDown(Word& Key, TShiftState Shift) {
  // Any key ends a pending emulated double click.
  FDblClickTimer->SetEnabled(false);
  FState.InternalUpdating = false;
  if (TvlCustomTextEdit* editor = Container()) {
    if (TvlInnerEditKeys::KeyDown(this, FState, editor, TvlInnerKeyHold::Hold, Key, Shift) ==
        TvlInnerKeyOutcome::WindowGone)
      return;
  }
  // A key the editor zeroed goes no further.
  if (Key != 0) inherited::KeyDown(Key, Shift);
}

void TvlCustomInnerTextEdit::KeyUp(Word& Key, TShiftState Shift) {
  // Zeroed before the editor sees it, so the editor's KeyUp receives 0 for Tab.
  if (Key == VK_TAB) Key = 0;
  FDblClickTimer->SetEnabled(false);
  FState.InternalUpdating = false;
  if (TvlCustomTextEdit* editor = Container()) {
    if (TvlInnerEditKeys::KeyUp(this, FState, editor, TvlInnerKeyHold::Hold, Key, Shift) ==
        TvlInnerKeyOutcome::WindowGone)
      return;
  }
  if (Key != 0) inherited::KeyUp(Key, Shift);
}

void TvlCustomInnerTextEdit::KeyPress(Char& Key) {
  FState.InternalUpdating = false;
  if (Key == Char(VK_TAB)) Key = 0;
  if (TvlCustomTextEdit* editor = Container()) {
    if (TvlInnerEditKeys::KeyPress(this, FState, editor, TvlInnerKeyHold::Hold, Key) ==
        TvlInnerKeyOutcome::WindowGone)
      return;
    // Example: Return in an in-place editor is zeroed here, the just-closed flag is cleared, and
    // the branch below marks the key as not typed.
    if ((Key == Char(VK_RETURN) || Key == Char(VK_ESCAPE)) &&
        (editor->IsInplace() || editor->IsPopupWindowJustClosed() ||
         (!editor->BeepOnEnter() && Key == Char(VK_RETURN)))) {
      Key = 0;
      editor->SetPopupWindowJustClosed(false);
    }
  }
  // A key zeroed here or by the editor is marked, so WMChar does not treat its character as typed.
  if (Key == 0)
    FState.InternalUpdating = true;
  else
    inherited::KeyPress(Key);
}

void TvlCustomInnerTextEdit::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TDispatchHold hold(this);
  inherited::MouseDown(Button, Shift, X, Y);
  TvlCustomTextEdit* editor = Container();
  if (ComponentState().Contains(csDestroying) || !editor) return;
  // The flag is up only for the editor's MouseDown; the Finally lowers it even if that call
  // throws.
  editor->SetInnerControlMouseDown(true);
  Finally up([&] { editor->SetInnerControlMouseDown(false); });
  // Coordinates move into the editor's space by the window's offset: X 5 with Left 3 reaches the
  // editor as 8.
  editor->MouseDown(Button, Shift, X + Left(), Y + Top());
}

void TvlCustomInnerTextEdit::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TDispatchHold hold(this);
  inherited::MouseMove(Shift, X, Y);
  if (!ComponentState().Contains(csDestroying))
    if (TvlCustomTextEdit* editor = Container()) editor->MouseMove(Shift, X + Left(), Y + Top());
}

void TvlCustomInnerTextEdit::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TDispatchHold hold(this);
  inherited::MouseUp(Button, Shift, X, Y);
  if (!ComponentState().Contains(csDestroying))
    if (TvlCustomTextEdit* editor = Container()) editor->MouseUp(Button, Shift, X + Left(), Y + Top());
}

void TvlCustomInnerTextEdit::Click() {
  inherited::Click();
  if (TvlCustomTextEdit* editor = Container()) editor->Click();
}

void TvlCustomInnerTextEdit::DblClick() {
  inherited::DblClick();
  if (TvlCustomTextEdit* editor = Container()) editor->DblClick();
}

void TvlCustomInnerTextEdit::DragOver(TObject* Source, Integer X, Integer Y, TDragState State, Boolean& Accept) {
  // With an editor, the editor alone answers the drag and sets Accept; the window's own handler is
  // not called.
  if (TvlCustomTextEdit* editor = Container())
    editor->DragOver(Source, X + Left(), Y + Top(), State, Accept);
  else
    inherited::DragOver(Source, X, Y, State, Accept);
}

void TvlCustomInnerTextEdit::DragDrop(TObject* Source, Integer X, Integer Y) {
  if (TvlCustomTextEdit* editor = Container())
    editor->DragDrop(Source, X + Left(), Y + Top());
  else
    inherited::DragDrop(Source, X, Y);
}
