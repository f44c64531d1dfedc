// The memo's inner multi-line edit window and the adapter through which the
// memo editor drives it.
#include <algorithm>

#include "lib/editors/text/vlMemo.h"
#include "lib/foundation/vlClasses.h"
#include "lib/lookandfeel/vlContainer.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Windows.h"

using namespace win;

namespace {

// The memo's window tells a typed key by its text compared exactly.
constexpr Boolean kMemoIgnoresCase = false;

}  // namespace

// --- The adapter -----------------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomInnerMemoHelper)

void TvlCustomInnerMemoHelper::Create(TvlCustomInnerMemo* AEdit) {
  // The memo's own FState is given to the base helper, so helper and memo share one state record;
  // the memo reads LockBoundsCount, InternalUpdating and OnSelChange from it.
  inherited::Create(AEdit, &AEdit->FState);
  FEdit = AEdit;
}

TvlCustomEdit* TvlCustomInnerMemoHelper::GetControlContainer() { return FEdit->Container(); }

// The edit value is the whole text of the lines, line breaks included.
Variant TvlCustomInnerMemoHelper::GetEditValue() { return Variant(FEdit->Lines()->Text()); }

void TvlCustomInnerMemoHelper::SetEditValue(const Variant& Value) {
  TvlCustomMemo* editor = FEdit->Container();
  // Without a window or an owning memo editor there is nothing to lock and nothing to echo back,
  // so the text property is set directly.
  if (!FEdit->HandleAllocated() || !editor) {
    FEdit->SetTextProp(VarToStr(Value));
    return;
  }
  // The hold keeps the editor alive while change handlers run; change events stay locked until the
  // Finally below.
  TDispatchHold hold(editor);
  editor->LockChangeEvents(true);
  // While this count is above zero, WMSetText does not pass the text back to the editor's
  // SetEditValue, which would call back into this method.
  ++FEdit->FInternalTextSettingCount;
  Finally done([&] {
    --FEdit->FInternalTextSettingCount;
    // The change the value's own showing made is not the user's: it is dropped.
    if (!editor->IsDestroying()) editor->LockChangeEvents(false, false);
  });
  if (editor->IsInplace() && FEdit->WordWrap()) FEdit->Lines()->Clear();
  FEdit->Lines()->SetText(VarToStr(Value));
}

TStrings* TvlCustomInnerMemoHelper::GetLines() { return FEdit->Lines(); }
TScrollStyle TvlCustomInnerMemoHelper::GetScrollBars() { return FEdit->ScrollBars(); }
void TvlCustomInnerMemoHelper::SetScrollBars(TScrollStyle Value) { FEdit->SetScrollBars(Value); }
Boolean TvlCustomInnerMemoHelper::GetWantReturns() { return FEdit->WantReturns(); }
void TvlCustomInnerMemoHelper::SetWantReturns(Boolean Value) { FEdit->SetWantReturns(Value); }
Boolean TvlCustomInnerMemoHelper::GetWantTabs() { return FEdit->WantTabs(); }
void TvlCustomInnerMemoHelper::SetWantTabs(Boolean Value) { FEdit->SetWantTabs(Value); }
Boolean TvlCustomInnerMemoHelper::GetWordWrap() { return FEdit->WordWrap(); }
void TvlCustomInnerMemoHelper::SetWordWrap(Boolean Value) { FEdit->SetWordWrap(Value); }

void TvlCustomInnerMemoHelper::SetCaretPos(const TPoint& P) {
  if (!FEdit->HandleAllocated()) return;
  const LRESULT start = SendMessageW(FEdit->WindowHandle(), EM_LINEINDEX, WPARAM(P.Y), 0);
  if (start < 0) return;
  const LRESULT pos = start + P.X;
  SendMessageW(FEdit->WindowHandle(), EM_SETSEL, WPARAM(pos), LPARAM(pos));
}

// --- The inner memo: life ------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomInnerMemo)

void TvlCustomInnerMemo::Create(TComponent* AOwner) {
  // While FIsCreating is set, SetBounds ignores every call made during the inherited constructor;
  // it is cleared at the end of Create.
  FIsCreating = true;
  inherited::Create(AOwner);
  // The memo owns the helper and frees it in Destroy.
  FHelper = New<TvlCustomInnerMemoHelper>(this);
  TControlStyle style = ControlStyle();
  style.Include(csDoubleClicks);
  SetControlStyle(style);
  // The I-beam cursor is set only at run time, not in the designer.
  if (!ComponentState().Contains(csDesigning)) SetCursor(crIBeam);
  // Colour and font follow the parent until they are set.
  SetParentColor(true);
  SetParentFont(true);
  FIsCreating = false;
}

void TvlCustomInnerMemo::Destroy() {
  // The message handlers hold weak links to the memo: an editor freed from
  // its own handler frees this memo under them.
  vlClearObjectLinks(this);
  // The helper is freed after the links are cleared and before the inherited destructor runs.
  FreeAndNil(FHelper);
  inherited::Destroy();
}

IvlCustomInnerEdit* TvlCustomInnerMemo::GetHelper() { return FHelper; }
TvlContainer* TvlCustomInnerMemo::GetOwnerContainer() { return Container(); }
// Null when the owner is not a memo editor; the methods below test for that before use.
TvlCustomMemo* TvlCustomInnerMemo::Container() const { return dynamic_cast<TvlCustomMemo*>(Owner()); }

Boolean TvlCustomInnerMemo::CanFocus() {
  TvlCustomMemo* editor = Container();
  // Focusability follows the editor whenever there is one.
  return editor ? editor->CanFocus() : inherited::CanFocus();
}

Boolean TvlCustomInnerMemo::ExecuteAction(TBasicAction* Action) {
  // The inner window's own handling comes first. Only an action it does not handle is offered to
  // the editor, and without an editor the result is false.
  if (inherited::ExecuteAction(Action)) return true;
  TvlCustomMemo* editor = Container();
  return editor && editor->ExecuteAction(Action);
}

Boolean TvlCustomInnerMemo::UpdateAction(TBasicAction* Action) {
  if (inherited::UpdateAction(Action)) return true;
  TvlCustomMemo* editor = Container();
  return editor && editor->UpdateAction(Action);
}

void TvlCustomInnerMemo::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  // Calls are dropped while the memo is being created or while the shared state's LockBoundsCount
  // is above zero.
  if (FIsCreating || FState.LockBoundsCount > 0) return;
  TvlCustomMemo* editor = Container();
  // The editor's control alignment is locked during the move; the Finally unlocks it even if
  // SetBounds throws.
  if (editor) editor->LockAlignControls(true);
  Finally unlock([&] {
    if (editor) editor->LockAlignControls(false);
  });
  inherited::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TvlCustomInnerMemo::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  // The window is created without border, dialog frame, thick frame or client edge.
  Params.Style &= ~DWORD(WS_BORDER | WS_DLGFRAME | WS_THICKFRAME);
  Params.ExStyle &= ~DWORD(WS_EX_CLIENTEDGE);
  // CS_VREDRAW is always removed. CS_HREDRAW, a full repaint on width change, is kept only when
  // lines wrap at the window's width: word wrap on and no horizontal bar.
  Params.WindowClass.style &= ~UINT(CS_VREDRAW);
  if (ScrollBars() == ssHorizontal || ScrollBars() == ssBoth || !WordWrap())
    Params.WindowClass.style &= ~UINT(CS_HREDRAW);
}

void TvlCustomInnerMemo::CreateWnd() {
  // The text is read before the window is created again, and written back once the new window
  // exists.
  const String text = Text();
  // The count keeps WMSetText from passing the restored text to the editor; the inner block's
  // Finally lowers it before the margins are set.
  ++FInternalTextSettingCount;
  {
    Finally done([&] { --FInternalTextSettingCount; });
    inherited::CreateWnd();
    if (HandleAllocated()) Lines()->SetText(text);
  }
  // Both margins are set to zero; WM_SETFONT zeroes them again after each font change.
  if (HandleAllocated()) SendMessageW(WindowHandle(), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
  if (TvlCustomMemo* editor = Container()) editor->SetScrollBarsParameters();
}

// --- Messages ---------------------------------------------------------------------------------------------------

void TvlCustomInnerMemo::WndProc(TMessage& Message) {
  TvlCustomMemo* editor = Container();
  // The editor's menu handler sees each message first; a message it handles never reaches the
  // window's own processing.
  if (editor && editor->InnerMenuHandler(Message)) return;
  inherited::WndProc(Message);
}

void TvlCustomInnerMemo::DefaultHandler(TMessage& Message) {
  TvlCustomMemo* editor = Container();
  if (editor && editor->InnerControlDefaultHandler(Message)) return;
  inherited::DefaultHandler(Message);
}

// A key that neither changed the text nor moved the caret tells the editor
// (OnAfterKeyDown), so a grid can move on from a memo that cannot move
// further left or right. Unlike the text edit's window, Up and Down never do
// (they move between lines), texts are compared exactly, and no dispatch hold
// is taken.
void TvlCustomInnerMemo::WMKeyDown(TMessage& Message) {
  TvlCustomMemo* editor = Container();
  TWMKey key(Message);
  const TShiftState shift = KeyDataToShiftState(key.KeyData());
  // The snapshot is taken before the key is processed, so AfterKeyDown can tell whether the text
  // or the caret changed.
  const TvlInnerEditSnapshot before = TvlInnerEditKeys::Snapshot(this);
  // InternalUpdating is reset for each key; the key handlers below set it when they swallow a key.
  FState.InternalUpdating = false;
  inherited::Dispatch(Message);
  // Processing the key may start destroying the memo; nothing more is touched then.
  if (ComponentState().Contains(csDestroying) || !editor) return;
  const Word k = key.CharCode();
  // Up and Down skip AfterKeyDown and always update the scroll bars. Other keys update them only
  // when AfterKeyDown returns true.
  if (k != VK_UP && k != VK_DOWN &&
      !TvlInnerEditKeys::AfterKeyDown(this, FState, editor, before, kMemoIgnoresCase, key, shift))
    return;
  editor->UpdateScrollBarsParameters();
}

void TvlCustomInnerMemo::WMGetDlgCode(TMessage& Message) {
  inherited::Dispatch(Message);
  TvlCustomMemo* editor = Container();
  // GetKeyState is negative while Ctrl is down. So in in-place mode a plain Tab stays with the
  // memo, and Ctrl+Tab is left to the dialog.
  if (editor && editor->InPlaceMode() && GetKeyState(VK_CONTROL) >= 0) Message.Result |= DLGC_WANTTAB;
  // While an Escape is being handled, see the CN_KEYDOWN case in Dispatch, the memo stops claiming
  // all keys.
  if (FEscapePressed) Message.Result &= ~LRESULT(DLGC_WANTALLKEYS);
}

void TvlCustomInnerMemo::WMSetText(TMessage& Message) {
  inherited::Dispatch(Message);
  TvlCustomMemo* editor = Container();
  // Text set by the memo's own code, with the count above zero, is not fed back. Otherwise the new
  // text becomes the editor's edit value.
  if (FInternalTextSettingCount > 0 || !editor || !HandleAllocated()) return;
  editor->SetEditValue(Variant(Text()));
}

// The replacement's line breaks become CR LF, each kind counting once.
void TvlCustomInnerMemo::EMReplaceSel(TMessage& Message) {
  TvlCustomMemo* editor = Container();
  // A focused, writable memo whose editor refuses editing drops the replacement entirely.
  if (editor && editor->Focused() && !ReadOnly() && !editor->DoEditing()) return;
  // A null LParam is taken as empty text.
  const auto* p = reinterpret_cast<const Char*>(Message.LParam);
  const String text = vlNormalizeMemoLineBreaks(p ? String(p) : String());
  // A copy of the message points at the normalized text, which lives until the inherited dispatch
  // returns; its result is copied back to the caller.
  TMessage m{Message.Msg, Message.WParam, reinterpret_cast<LPARAM>(text.c_str()), 0};
  inherited::Dispatch(m);
  Message.Result = m.Result;
  // The editor's edit value is read back from the new text.
  if (editor && !editor->IsDestroying()) editor->SynchronizeEditValue();
}

void TvlCustomInnerMemo::WMClear(TMessage& Message) {
  TvlCustomMemo* editor = Container();
  // During the editor's own clearing, the window's default clear runs directly rather than
  // re-entering ClearSelectionByKeyboard.
  if (editor && editor->FInternalAction) {
    DefaultHandler(Message);
    return;
  }
  if (ReadOnly()) return;
  // With an editor, the clear goes through the editor's keyboard path and its validation; only a
  // memo without an editor clears by default handling.
  if (editor)
    editor->ClearSelectionByKeyboard();
  else
    DefaultHandler(Message);
}

// With both bars the corner between them takes the look and feel's size-grip colour.
void TvlCustomInnerMemo::WMNCPaint(TMessage& Message) {
  inherited::Dispatch(Message);
  TvlCustomMemo* editor = Container();
  // Painting happens only with the look and feel's own scroll bars and both bars shown; an empty
  // corner rectangle draws nothing.
  if (!editor || ScrollBars() != ssBoth || !vlUseOwnScrollBars()) return;
  const TRect r = vlGetSizeGripRectOfInner(this);
  if (r.Width() > 0 && r.Height() > 0) vlFillSizeGripArea(editor, r);
}

void TvlCustomInnerMemo::Dispatch(TMessage& Message) {
  TvlCustomMemo* editor = Container();
  switch (Message.Msg) {
    case WM_KEYDOWN: WMKeyDown(Message); return;
    case CN_KEYDOWN:
      // FEscapePressed is set only during the inherited handling of Escape, which is when
      // WMGetDlgCode reads it. The Finally clears it unless the memo is being destroyed.
      if (Message.WParam == VK_ESCAPE) {
        FEscapePressed = true;
        Finally done([&] {
          if (!ComponentState().Contains(csDestroying)) FEscapePressed = false;
        });
        inherited::Dispatch(Message);
        return;
      }
      break;
    case WM_GETDLGCODE: WMGetDlgCode(Message); return;
    case WM_SETTEXT: WMSetText(Message); return;
    case EM_REPLACESEL: EMReplaceSel(Message); return;
    case EM_SETSEL:
      // The default handler sets the selection, then OnSelChange is raised, so selections set from
      // code are reported too.
      DefaultHandler(Message);
      vlCallNotifyEvent(FState.OnSelChange, this);
      return;
    case WM_CLEAR: WMClear(Message); return;
    case WM_IME_COMPOSITION:
      // IME input is dropped when the editor refuses editing.
      if (editor && !editor->DoEditing()) return;
      break;
    case WM_SETFONT:
      inherited::Dispatch(Message);
      // A font change resets the window's margins, so they are set to zero again.
      SendMessageW(WindowHandle(), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
      return;
    case WM_SETFOCUS: {
      inherited::Dispatch(Message);
      if (ComponentState().Contains(csDestroying) || Destroying() || !editor) return;
      const HWND from = reinterpret_cast<HWND>(Message.WParam);
      // Focus arriving from the editor's own window is not reported. Any other source, or an
      // editor without a window, calls FocusChanged.
      if (!editor->HandleAllocated() || from != editor->WindowHandle()) editor->FocusChanged();
      return;
    }
    case WM_KILLFOCUS: {
      inherited::Dispatch(Message);
      // Losing the focus is always reported, unless either side is being destroyed.
      if (!ComponentState().Contains(csDestroying) && !Destroying() && editor) editor->FocusChanged();
      return;
    }
    case WM_WINDOWPOSCHANGING:
    case WM_WINDOWPOSCHANGED:
      inherited::Dispatch(Message);
      if (editor && !Destroying()) editor->SetScrollBarsParameters();
      return;
    case WM_NCPAINT: WMNCPaint(Message); return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // With automatic dragging outside the designer, a left press or double-click starts the
      // editor's drag and never reaches the window, so the caret and selection stay put.
      if (editor && editor->DragMode() == dmAutomatic && !editor->IsDesigning()) {
        editor->BeginDrag(false);
        return;
      }
      break;
    case CM_MOUSELEAVE:
      inherited::Dispatch(Message);
      // The editor is refreshed when the mouse leaves the inner window.
      if (editor) editor->ShortRefreshContainer(true);
      return;
    default: break;
  }
  inherited::Dispatch(Message);
}

// --- Forwarded input ------------------------------------------------------------------------------------------

// The editor sees each key first, without a dispatch hold. Unlike the text
// edit's window: a Tab goes on as a key when the memo wants tabs (else its
// KeyUp reaches neither the editor nor the window), a key already zeroed is
// not passed to the editor's KeyUp, and Return and Escape are the memo's own.
void TvlCustomInnerMemo::KeyDown(Word& Key, TShiftState Shift) {
  FState.InternalUpdating = false;
  if (TvlCustomMemo* editor = Container()) {
    // The shared key helper runs without a dispatch hold. Any outcome other than PassOn means the
    // key was handled or dropped, and the window never sees it.
    if (TvlInnerEditKeys::KeyDown(this, FState, editor, TvlInnerKeyHold::None, Key, Shift) !=
        TvlInnerKeyOutcome::PassOn)
      return;
  }
  inherited::KeyDown(Key, Shift);
}

void TvlCustomInnerMemo::KeyUp(Word& Key, TShiftState Shift) {
  FState.InternalUpdating = false;
  if (TvlCustomMemo* editor = Container()) {
    // A Tab that the active properties do not want is zeroed and marked internal; neither the
    // helper nor the window gets its KeyUp.
    if (Key == VK_TAB && !editor->ActiveProperties()->WantTabs()) {
      Key = 0;
      FState.InternalUpdating = true;
      return;
    }
    // A key that earlier handling already zeroed is treated the same way.
    if (Key == 0) {
      FState.InternalUpdating = true;
      return;
    }
    if (TvlInnerEditKeys::KeyUp(this, FState, editor, TvlInnerKeyHold::None, Key, Shift) !=
        TvlInnerKeyOutcome::PassOn)
      return;
  }
  inherited::KeyUp(Key, Shift);
}

void TvlCustomInnerMemo::KeyPress(Char& Key) {
  FState.InternalUpdating = false;
  if (TvlCustomMemo* editor = Container()) {
    if (TvlInnerEditKeys::KeyPress(this, FState, editor, TvlInnerKeyHold::None, Key) !=
        TvlInnerKeyOutcome::PassOn)
      return;
  }
  inherited::KeyPress(Key);
}

void TvlCustomInnerMemo::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseDown(Button, Shift, X, Y);
  TvlCustomMemo* editor = Container();
  if (ComponentState().Contains(csDestroying) || !editor) return;
  // The flag is set only while the editor's MouseDown runs; the Finally clears it unless the
  // editor is being destroyed.
  editor->SetInnerControlMouseDown(true);
  Finally up([&] {
    if (!editor->IsDestroying()) editor->SetInnerControlMouseDown(false);
  });
  // Coordinates are shifted by the inner window's Left and Top into the editor's client space. At
  // Left 2 and Top 3, a press at (10, 5) reaches the editor as (12, 8).
  editor->MouseDown(Button, Shift, X + Left(), Y + Top());
}

void TvlCustomInnerMemo::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseMove(Shift, X, Y);
  // The memo's own handling runs first; the editor is skipped once destruction has begun.
  if (!ComponentState().Contains(csDestroying))
    if (TvlCustomMemo* editor = Container()) editor->MouseMove(Shift, X + Left(), Y + Top());
}

void TvlCustomInnerMemo::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseUp(Button, Shift, X, Y);
  if (!ComponentState().Contains(csDestroying))
    if (TvlCustomMemo* editor = Container()) editor->MouseUp(Button, Shift, X + Left(), Y + Top());
}

void TvlCustomInnerMemo::Click() {
  inherited::Click();
  if (!ComponentState().Contains(csDestroying))
    if (TvlCustomMemo* editor = Container()) editor->Click();
}

void TvlCustomInnerMemo::DblClick() {
  inherited::DblClick();
  if (!ComponentState().Contains(csDestroying))
    if (TvlCustomMemo* editor = Container()) editor->DblClick();
}

void TvlCustomInnerMemo::DragOver(TObject* Source, Integer X, Integer Y, TDragState State, Boolean& Accept) {
  // Drag feedback and drops go to the editor, with coordinates shifted as in MouseDown; only a
  // memo without an editor handles them itself.
  if (TvlCustomMemo* editor = Container())
    editor->DragOver(Source, X + Left(), Y + Top(), State, Accept);
  else
    inherited::DragOver(Source, X, Y, State, Accept);
}

void TvlCustomInnerMemo::DragDrop(TObject* Source, Integer X, Integer Y) {
  if (TvlCustomMemo* editor = Container())
    editor->DragDrop(Source, X + Left(), Y + Top());
  else
    inherited::DragDrop(Source, X, Y);
}
