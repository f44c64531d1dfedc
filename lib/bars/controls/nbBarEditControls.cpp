// The window-hosting base: the window's procedure, rectangle, text, focus,
// keys and mouse. The edit-like layout, the edit and combo controls are in
// nbBarEditControlsKinds.cpp.
#include "lib/bars/controls/nbBarEditControls.h"

#include <optional>

#include "lib/bars/core/nbBarUtils.h"
#include "lib/bars/items/nbBarEditItems.h"
#include "lib/bars/items/nbBarItemLinks.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/windows/nbBarControls.h"
#include "lib/lookandfeel/vlWindowUtils.h"
#include "platform/classes/WeakRef.h"
#include "platform/vcl/Forms.h"

CL_IMPLEMENT_CLASS(TnbBarWinControl)

namespace {

// Escape is down without Ctrl and Alt (the key state of the message being
// handled).
Boolean IsPlainEscapeDown() {
  // GetKeyState returns a negative value while a key is down, so Escape must be down while Ctrl
  // and Alt are both up.
  return win::GetKeyState(win::VK_ESCAPE) < 0 && win::GetKeyState(win::VK_CONTROL) >= 0 &&
         win::GetKeyState(win::VK_MENU) >= 0;
}

Boolean WinInRect(const TRect& R, const TPoint& P) {
  // Right and bottom edges are excluded: (10,5) lies outside (0,0,10,10).
  return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom;
}

Boolean IsVisibleWindow(win::HWND AWnd) { return AWnd && win::IsWindow(AWnd) && win::IsWindowVisible(AWnd); }

}  // namespace

TnbBarWindowItem* TnbBarWinControl::Item() const {
  // Nil while the item is being destroyed: its events no longer run.
  TnbBarItem* item = inherited::Item();
  // A live item that is not a window item also gives null.
  return item && !item->ComponentState().Contains(csDestroying) ? dynamic_cast<TnbBarWindowItem*>(item) : nullptr;
}

void TnbBarWinControl::Destroy() {
  // The window procedure is restored before the inherited destruction, so the window stops calling
  // into this control.
  UnsubclassWindow(true);
  inherited::Destroy();
}

// --- Overrides of the item control --------------------------------------------------------------------

void TnbBarWinControl::EnabledChanged() {
  // Focus is dropped first, which hides the window, so a disabled control is never left holding
  // the keyboard.
  SetFocused(false);
  inherited::EnabledChanged();
}

// Item clicks fire only on vertical bars.
Boolean TnbBarWinControl::FiresItemClick() { return FParent && FParent->IsVertical(); }

Boolean TnbBarWinControl::AllowsDeactivationBy(TnbBarManager* AManager) {
  // Another manager may deactivate this control only when its master form is an MDI parent, this
  // control's master form is an MDI child, and no focusing is under way.
  if (!AllowsDeactivation()) return false;
  TnbBarManager* own = BarManager();
  if (AManager == own) return true;
  TCustomForm* master = AManager ? AManager->MasterForm() : nullptr;
  TCustomForm* ownMaster = own ? own->MasterForm() : nullptr;
  auto* masterForm = dynamic_cast<TForm*>(master);
  auto* ownForm = dynamic_cast<TForm*>(ownMaster);
  return masterForm && ownForm && masterForm->FormStyle() == fsMDIForm && ownForm->FormStyle() == fsMDIChild &&
         !FFocusing;
}

Boolean TnbBarWinControl::IsSelectable() {
  TnbBarWindowItem* item = Item();
  // With no window item only the inherited check decides.
  return inherited::IsSelectable() && (!item || item->CanSelect());
}

void TnbBarWinControl::Inactivate(Boolean AImmediately) {
  inherited::Inactivate(AImmediately);
  // Inactivating also drops the focus and hides the window.
  SetFocused(false);
}

void TnbBarWinControl::Pressed(Boolean AByMouse) {
  TvlObjectLinkScope self(this);
  // Taking the focus can free this control, so the press is forwarded only if it is still alive.
  SetFocused(true);
  if (!self.Alive()) return;
  ForwardClickToWindow(AByMouse);
}

void TnbBarWinControl::PressAgain(Boolean ASameControl, Boolean& AHandled) {
  // Only a second press on this same control while it is focused is handled here.
  if (!(ASameControl && FFocused)) {
    inherited::PressAgain(ASameControl, AHandled);
    return;
  }
  AHandled = true;
  if (!FParent || !FParent->HandleAllocated() || !HandleAllocated()) return;
  win::POINT p{};
  win::GetCursorPos(&p);
  win::ScreenToClient(FParent->Handle(), &p);
  // A press inside the window rectangle is left to the window itself; only a press elsewhere on
  // the item is sent on.
  if (WinInRect(WindowRect(), TPoint{p.x, p.y})) return;
  // The bar window's mouse press goes to the window (at the cursor).
  win::MapWindowPoints(FParent->Handle(), Handle(), &p, 1);
  win::SendMessage(Handle(), win::WM_LBUTTONDOWN, vlShiftStateToMouseKeys(vlGetShiftStateNow()),
                   win::MAKELPARAM(p.x, p.y));
}

Boolean TnbBarWinControl::IsChildWindow(win::HWND AWnd) {
  // True for the window itself and for any of its child windows.
  if (inherited::IsChildWindow(AWnd)) return true;
  const win::HWND window = Handle();
  return window && AWnd && (AWnd == window || win::IsChild(window, AWnd));
}

void TnbBarWinControl::DefaultHandler(TMessage& Message) {
  inherited::DefaultHandler(Message);
  // When a previous window procedure is saved, its result replaces what the inherited handler
  // gave.
  if (const win::HWND window = Handle(); window && FPrevDefWndProc)
    Message.Result = win::CallWindowProc(FPrevDefWndProc, window, Message.Msg, Message.WParam, Message.LParam);
}

// --- The window --------------------------------------------------------------------------------------

win::HWND TnbBarWinControl::GetHandle() { throw EAbstractError(u"Abstract error"); }

// Both GetHandle and HideWindow must be overridden; calling these base versions throws.
void TnbBarWinControl::HideWindow(Boolean) { throw EAbstractError(u"Abstract error"); }

Boolean TnbBarWinControl::WindowVisible() { return HandleAllocated() && win::IsWindowVisible(Handle()); }

// Does nothing without a window or when already subclassed. The previous procedure is kept for
// DefaultHandler and for restoring.
void TnbBarWinControl::SubclassWindow() {
  const win::HWND window = Handle();
  if (!window || FDefWndProc) return;
  FDefWndProc = win::MakeObjectInstance(TWndMethod(this, &TnbBarWinControl::MainWndProc));
  FPrevDefWndProc =
      win::WNDPROC::FromLongPtr(win::SetWindowLongPtrW(window, win::GWLP_WNDPROC, FDefWndProc.ToLongPtr()));
}

void TnbBarWinControl::UnsubclassWindow(Boolean) {
  const win::HWND window = GetHandle();
  if (!window || !FDefWndProc) return;
  // Focus is dropped while the window is still subclassed.
  SetFocused(false);
  // The procedure is restored only while the window still exists; the object instance is freed
  // either way.
  if (win::IsWindow(window)) win::SetWindowLongPtrW(window, win::GWLP_WNDPROC, FPrevDefWndProc.ToLongPtr());
  win::FreeObjectInstance(FDefWndProc);
  FDefWndProc = nullptr;
}

void TnbBarWinControl::MainWndProc(TMessage& Message) {
  // An exception goes to the application's handler; the window stays
  // subclassed and the caller of the window procedure never sees it.
  try {
    WndProc(Message);
  } catch (const Exception&) {
    if (Application) Application->HandleException(this);
  }
}

TRect TnbBarWinControl::WindowRect() {
  TnbBarWindowItem* item = Item();
  // A disabled control, or an item with an empty window, reports an empty rectangle, so the hit
  // tests in this file find no window.
  if (!Enabled() || (item && item->EmptyWindow())) return TRect{};
  return FWindowRect;
}

void TnbBarWinControl::SetWindowRect(const TRect& Value) {
  // The rectangle is always stored; the window moves only when it is visible, the parent has a
  // handle and the window's current place differs.
  FWindowRect = Value;
  if (!WindowVisible() || !FParent || !FParent->HandleAllocated()) return;
  win::RECT wr{};
  win::GetWindowRect(Handle(), &wr);
  // Maps both corners from the screen into the bar's client coordinates.
  win::MapWindowPoints(nullptr, FParent->Handle(), reinterpret_cast<win::POINT*>(&wr), 2);
  const TRect r = WindowRect();
  if (TRect{wr.left, wr.top, wr.right, wr.bottom} == r) return;
  win::SetWindowPos(Handle(), nullptr, r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top,
                    win::SWP_NOACTIVATE | win::SWP_NOZORDER);
  WindowRectChanged();
}

String TnbBarWinControl::GetText() {
  // The whole text of the window (a text longer than 255 characters was
  // cut by a fixed buffer, losing what the user typed).
  const win::HWND window = Handle();
  if (!window) return String();
  // Room is made for the terminating null, then the text is cut to what was read, clamped to
  // 0..length: 300 characters read out of 300 keep all 300.
  const Integer length = Integer(win::SendMessage(window, win::WM_GETTEXTLENGTH, 0, 0));
  if (length <= 0) return String();
  String text(size_t(length) + 1, u'\0');
  const Integer read =
      Integer(win::SendMessage(window, win::WM_GETTEXT, win::WPARAM(length + 1), win::LPARAM(text.data())));
  text.resize(size_t(std::max(0, std::min(read, length))));
  return text;
}

void TnbBarWinControl::SetText(const String& Value) {
  if (const win::HWND window = Handle()) win::SetWindowTextW(window, Value.c_str());
  // An empty-window item has no window to show the text, so the control repaints.
  if (TnbBarWindowItem* item = Item(); item && item->EmptyWindow()) Repaint();
}

void TnbBarWinControl::UpdateWindowText() {
  // Copies item text into the window; UpdateItemText copies the other way.
  if (TnbBarWindowItem* item = Item()) SetText(item->Text());
}

void TnbBarWinControl::UpdateItemText() {
  if (TnbBarWindowItem* item = Item()) item->SetText(Text());
}

void TnbBarWinControl::ForwardClickToWindow(Boolean AByMouse) {
  // Keyboard presses are not forwarded.
  if (!AByMouse || !HandleAllocated() || !FParent || !FParent->HandleAllocated()) return;
  win::POINT p{};
  win::GetCursorPos(&p);
  win::POINT client = p;
  win::ScreenToClient(FParent->Handle(), &client);
  // A press already inside the window rectangle is left to the window.
  if (WinInRect(WindowRect(), TPoint{client.x, client.y})) return;
  win::ScreenToClient(Handle(), &p);
  win::SendMessage(Handle(), win::WM_LBUTTONDOWN, vlShiftStateToMouseKeys(vlGetShiftStateNow()),
                   win::MAKELPARAM(p.x, p.y));
}

// --- Focus ---------------------------------------------------------------------------------------------

void TnbBarWinControl::ShowWindowAndFocus() { FOnGlass = false; }

void TnbBarWinControl::SetFocused(Boolean Value) {
  // Setting the same value again does nothing.
  if (FFocused == Value) return;
  FFocused = Value;
  TnbBarManager* manager = BarManager();
  if (Value) {
    // The window that had the focus is remembered so it can get it back on unfocusing.
    FPrevFocusedControl = win::GetFocus();
    if (!IsActive()) Activate(true, true);
    ShowWindowAndFocus();
    return;
  }
  // The text is saved on hiding only when the manager always saves text, and never on a plain
  // Escape.
  const Boolean save = manager && manager->AlwaysSaveText() && !IsPlainEscapeDown();
  TvlObjectLinkScope self(this);
  HideWindow(save);
  if (!self.Alive()) return;
  const win::HWND previous = FPrevFocusedControl;
  FPrevFocusedControl = nullptr;
  // No focus is restored when there is no manager, the toolbars' visibility is changing or the
  // manager is being destroyed.
  if (!manager || manager->InternalState().Contains(bisToolbarsVisibleChanging) || manager->IsDestroying()) return;
  // The focus goes back where it came from: the remembered window, else
  // the manager's owner window, else the window after it.
  if (IsVisibleWindow(previous))
    win::SetFocus(previous);
  else if (TCustomForm* form = manager->ParentForm(); form && form->HandleAllocated()) {
    // A hidden form cannot take the focus, so the window after it in the window order gets it.
    if (win::IsWindowVisible(form->Handle()))
      win::SetFocus(form->Handle());
    else
      win::SetFocus(win::GetWindow(form->Handle(), win::GW_HWNDNEXT));
  }
}

// --- Keys ----------------------------------------------------------------------------------------------

Boolean TnbBarWinControl::IsMenuKeyDown(Word Key, TShiftState) { return Key == win::VK_F10 || Key == win::VK_MENU; }

// F10 counts as a menu key only on the way down; on the way up only Alt does.
Boolean TnbBarWinControl::IsMenuKeyUp(Word Key, TShiftState) { return Key == win::VK_MENU; }

void TnbBarWinControl::KeyDown(Word& Key, TShiftState Shift) {
  if (IsMenuKeyDown(Key, Shift)) {
    MenuKeyDown(Key, Shift);
    return;
  }
  TvlObjectLinkScope self(this);
  // The item sees the key first; if that frees this control or its window, the key is zeroed so
  // WndProc swallows it.
  if (TnbBarWindowItem* item = Item()) item->KeyDown(Key, Shift);
  if (!self.Alive() || !HandleAllocated()) {
    Key = 0;
    return;
  }
  // Tab, Enter and Escape are handled here and zeroed, so the window never receives them.
  switch (Key) {
    case win::VK_TAB:
      TabPressed(Shift);
      Key = 0;
      break;
    case win::VK_RETURN:
      EnterPressed();
      Key = 0;
      break;
    case win::VK_ESCAPE:
      EscapePressed();
      Key = 0;
      break;
    default: break;
  }
}

void TnbBarWinControl::KeyPress(Char& Key) {
  if (TnbBarWindowItem* item = Item()) item->KeyPress(Key);
}

void TnbBarWinControl::KeyUp(Word& Key, TShiftState Shift) {
  if (IsMenuKeyUp(Key, Shift)) {
    MenuKeyUp(Key, Shift);
    return;
  }
  // A key released with Alt held resets the count of menu key presses.
  if (Shift.Contains(ssAlt)) FKeyPressedInside = 0;
  if (TnbBarWindowItem* item = Item()) item->KeyUp(Key, Shift);
}

void TnbBarWinControl::EnterPressed() {
  TvlObjectLinkScope self(this);
  // On a quick-popup copy, the toolbar link it copies is the one brought to the top of the recent
  // list.
  if (TnbBarItemLink* link = ItemLink(); link && link->OriginalItemLink())
    link->OriginalItemLink()->BringToTopInRecentList(true);
  UpdateItemText();
  if (!self.Alive() || !WindowVisible() || !FParent) return;
  TCustomnbBarControl* bar = FParent;
  bar->SetSelectedControl(nullptr);
  if (!self.Alive()) return;
  // Pending character messages are dropped before the bars hide.
  if (HandleAllocated()) nbDiscardCharMessages(Handle());
  bar->HideAll();
}

void TnbBarWinControl::EscapePressed() {
  if (!FParent) return;
  TvlObjectLinkScope self(this);
  TCustomnbBarControl* bar = FParent;
  // This behavior option keeps the control selected on Escape instead of hiding every bar.
  const Boolean keepSelected = bar->GetBehaviorOptions().Contains(bboAllowSelectWindowItemsWithoutFocusing);
  if (HandleAllocated()) nbDiscardCharMessages(Handle());
  if (keepSelected) {
    // The control stays selected on the bar, without the focus (the text
    // is saved only as losing the focus saves it: not by a plain Escape).
    FFocused = false;
    TnbBarManager* manager = BarManager();
    HideWindow(manager && manager->AlwaysSaveText() && !IsPlainEscapeDown());
    if (self.Alive()) Repaint();
    return;
  }
  bar->SetSelectedControl(nullptr);
  if (!self.Alive()) return;
  bar->HideAll();
}

void TnbBarWinControl::TabPressed(TShiftState Shift) {
  TvlObjectLinkScope self(this);
  UpdateItemText();
  if (!self.Alive() || !WindowVisible() || !FParent) return;
  // Pending character messages are dropped before the keyboard moves on.
  nbDiscardCharMessages(Handle());
  // The keyboard moves on to the next (Shift: the previous) selectable link.
  TnbBarItemLink* link = ItemLink();
  TnbBarItemLinks* links = link ? link->Links() : nullptr;
  if (!links) return;
  TnbBarItemLink* next = Shift.Contains(ssShift) ? links->GetPrevSelectableLink(link, false)
                                                 : links->GetNextSelectableLink(link, false);
  // Nothing moves when there is no other selectable link or it has no control.
  if (!next || next == link || !next->Control()) return;
  TCustomnbBarControl* bar = FParent;
  TnbBarItemControl* control = next->Control();
  bar->SetKeySelectedControl(control);
  if (!self.Alive()) return;
  // A window control reached by Tab also takes the focus.
  if (auto* window = dynamic_cast<TnbBarWinControl*>(control)) window->SetFocused(true);
}

void TnbBarWinControl::MenuKeyDown(Word& Key, TShiftState Shift) {
  // Counts menu key presses inside the window; Alt itself is swallowed.
  ++FKeyPressedInside;
  if (Key == win::VK_MENU) {
    Key = 0;
    return;
  }
  if (Key != win::VK_F10) return;
  // F10 resets the count and hides the bars.
  FKeyPressedInside = 0;
  TvlObjectLinkScope self(this);
  if (FParent) FParent->HideAll();
  // Until the bar keyboard hook comes, F10 with Shift is swallowed and the
  // plain one goes on.
  if (Shift.Contains(ssShift)) Key = 0;
}

void TnbBarWinControl::MenuKeyUp(Word& Key, TShiftState) {
  // A menu key released with no matching press inside the window is swallowed.
  if (FKeyPressedInside <= 0) {
    Key = 0;
    return;
  }
  FKeyPressedInside = 0;
  if (Key != win::VK_MENU) return;
  // After a press inside, releasing Alt hides every bar.
  if (FParent) FParent->HideAll();
}

// --- The window procedure ------------------------------------------------------------------------------

void TnbBarWinControl::WndProc(TMessage& Message) {
  TvlObjectLinkScope self(this);
  // The bar window stays (detached) while the message runs: an item's
  // handler may free it, the control, the manager or the form.
  std::optional<TDispatchHold> holdBar;
  if (FParent) holdBar.emplace(FParent);
  const win::HWND window = Handle();
  switch (Message.Msg) {
    case win::WM_SETFOCUS:
      if (TnbBarWindowItem* item = Item()) item->DoEnter();
      break;
    case win::WM_KILLFOCUS: {
      // The handle of the window getting the focus comes in WParam.
      WindowLostFocus(win::HWND(Message.WParam));
      if (!self.Alive()) return;
      TnbBarWindowItem* item = Item();
      TWeakRef<TnbBarWindowItem> itemRef(item);
      Boolean done = false;
      // A focused control handles the loss itself, then hides every bar.
      if (FFocused) {
        DefaultHandler(Message);
        if (self.Alive() && FParent) FParent->HideAll();
        done = true;
      } else if (auto* toolbar = dynamic_cast<TnbBarControl*>(FParent); toolbar && toolbar->HandleAllocated()) {
        const win::HWND focus = win::HWND(Message.WParam);
        win::HWND owner = focus ? win::GetParent(focus) : nullptr;
        if (owner && owner != toolbar->Handle() && win::GetParent(owner) == toolbar->Handle())
          owner = toolbar->Handle();
        if (focus != toolbar->Handle() && owner != toolbar->Handle()) {
          DefaultHandler(Message);
          if (self.Alive() && HandleAllocated()) nbDiscardCharMessages(Handle());
          if (self.Alive()) toolbar->HideAll();
          done = true;
        }
      }
      // The weak reference lets the item's exit run even when this control was freed, but not
      // after the item itself is gone.
      if (itemRef) itemRef->DoExit();
      if (done || !self.Alive()) return;
      break;
    }
    case win::WM_KEYDOWN:
    case win::WM_SYSKEYDOWN: {
      Word key = Word(Message.WParam);
      KeyDown(key, KeyDataToShiftState(LongInt(Message.LParam)));
      if (!self.Alive()) return;
      // A zeroed key is swallowed; otherwise the possibly changed key goes on to the default
      // handler.
      if (key == 0) return;
      Message.WParam = key;
      break;
    }
    case win::WM_KEYUP:
    case win::WM_SYSKEYUP: {
      Word key = Word(Message.WParam);
      KeyUp(key, KeyDataToShiftState(LongInt(Message.LParam)));
      if (!self.Alive()) return;
      if (key == 0) return;
      Message.WParam = key;
      break;
    }
    case win::WM_CHAR: {
      Char key = Char(Message.WParam);
      KeyPress(key);
      if (!self.Alive()) return;
      if (key == 0) return;
      Message.WParam = key;
      break;
    }
    case win::WM_COMMAND:
      // Text changes made while focusing do not notify the item.
      if (win::HIWORD(Message.WParam) == win::EN_CHANGE && !FFocusing)
        if (TnbBarWindowItem* item = Item()) item->CurChange();
      if (!self.Alive()) return;
      break;
    // The right press is handled here, then sent to the bar at the mapped point and never reaches
    // the window's own default handling.
    case win::WM_RBUTTONDOWN: {
      const TPoint p{win::GET_X_LPARAM(Message.LParam), win::GET_Y_LPARAM(Message.LParam)};
      MouseDown(mbRight, KeysToShiftState(Word(Message.WParam)), p.X, p.Y);
      if (!self.Alive() || !FParent || !FParent->HandleAllocated() || !window) return;
      win::POINT bp{p.X, p.Y};
      win::MapWindowPoints(window, FParent->Handle(), &bp, 1);
      win::SendMessage(FParent->Handle(), win::WM_RBUTTONDOWN, Message.WParam, win::MAKELPARAM(bp.x, bp.y));
      return;
    }
    default:
      if (Message.Msg >= win::WM_LBUTTONDOWN && Message.Msg <= win::WM_MOUSEHWHEEL && window && FParent &&
          FParent->HandleAllocated() && win::GetCapture() != window) {
        win::POINT bp{win::GET_X_LPARAM(Message.LParam), win::GET_Y_LPARAM(Message.LParam)};
        // The wheels carry screen points.
        if (Message.Msg == win::WM_MOUSEWHEEL || Message.Msg == win::WM_MOUSEHWHEEL)
          win::ScreenToClient(FParent->Handle(), &bp);
        else
          win::MapWindowPoints(window, FParent->Handle(), &bp, 1);
        const TPoint p{bp.x, bp.y};
        // A point inside the item but outside the window rectangle is swallowed, so the window
        // never sees it.
        if (!WinInRect(WindowRect(), p) && WinInRect(ItemBounds(), p)) return;
      }
      break;
  }
  // The default handling runs only if the control survived the handlers above.
  if (self.Alive()) DefaultHandler(Message);
}
