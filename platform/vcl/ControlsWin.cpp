// TWinControl, TGraphicControl and TCustomControl.
#include <algorithm>
#include <cstdio>
#include <functional>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Numbers.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/ControlsInternal.h"
#include "platform/win/WinControls.h"

using namespace win;
using namespace controls_detail;

namespace {

// The control whose window is being created: its first message installs
// the control's object instance as the window procedure.
TWinControl* gCreationControl = nullptr;

LRESULT InitWndProc(HWND h, UINT m, WPARAM w, LPARAM l);

// Writes an exception no application handler took to standard error.
void DefaultHandleException() {
  // Rethrows the exception in flight, so this works only when called from inside a catch handler,
  // as MainWndProc does. An EAbort is swallowed without output; other exceptions are printed with
  // their class name or message.
  try {
    throw;
  } catch (const EAbort&) {
  } catch (const Exception& e) {
    // ClassName is a UTF-16 String, so it is converted to UTF-8 before it goes to the
    // byte-oriented fprintf.
    std::fprintf(stderr, "%s: %s\n", UTF16ToUTF8(e.ClassName()).c_str(), e.what());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "unknown exception in a message handler\n");
  }
}

// Half-open test: Left and Top are inside, Right and Bottom are not. With R = {0,0,10,10}, the
// point (9,5) is inside and (10,5) is outside.
bool PtIn(const TRect& R, const TPoint& P) {
  return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom;
}

}  // namespace

// Binds a new window to its control on the window's first message. It writes the control's FHandle
// and hands the window over to the control's object instance.
struct TWinControlAccess {
  static LRESULT Init(HWND h, UINT m, WPARAM w, LPARAM l) {
    // CreateWnd sets gCreationControl just before creating the window, and CreateWindowExW
    // delivers the first message here. Clearing it at once lets only that first message bind. A
    // window of the same class that arrives with no creation pending falls back to DefWindowProcW.
    TWinControl* c = gCreationControl;
    if (!c) return DefWindowProcW(h, m, w, l);
    gCreationControl = nullptr;
    c->FHandle = h;
    // The handle is mapped before any message reaches the control, so handle lookups (FindControl,
    // DoControlMsg) already find it while creation messages are still running.
    HandleMap()[h] = c;
    // After subclassing, later messages go straight to the object instance. This first message
    // would otherwise be lost, so it is forwarded by hand.
    SetWindowLongPtrW(h, GWLP_WNDPROC, c->FObjectInstance.ToLongPtr());
    return c->FObjectInstance(h, m, w, l);
  }
};

namespace {
// Every window class that CreateWnd registers names this procedure. CreateWnd also compares an
// existing registration against it to decide whether to register again.
LRESULT InitWndProc(HWND h, UINT m, WPARAM w, LPARAM l) { return TWinControlAccess::Init(h, m, w, l); }
}  // namespace

// --- TWinControl ------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TWinControl)

void TWinControl::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  // Wraps MainWndProc as a callable window procedure. Init installs it on the window, and Destroy
  // frees it after the window is gone.
  FObjectInstance = MakeObjectInstance(TWndMethod(this, &TWinControl::MainWndProc));
  FBrush = New<TBrush>();
  // The brush follows Color (see CMColorChanged). WMEraseBkgnd and the reflected CTLCOLOR answer
  // in DefaultHandler paint with it.
  FBrush->SetColor(Color());
  FCtl3D = true;
  FParentCtl3D = true;
  FParentDoubleBuffered = true;
  // -1 means no tab order was stored while reading. FixupTabList ignores negative values.
  FTabOrder = -1;
}

void TWinControl::CreateParented(HWND ParentWindow) {
  // The foreign parent window is stored before Create, so it is in place when a window is first
  // needed. The control has no owner.
  FParentWindow = ParentWindow;
  Create(nullptr);
}

void TWinControl::Destroy() {
  // Marks the control as destroying first. Code that checks csDestroying, such as HandleNeeded,
  // SetBounds and the key handlers, then stops acting on it.
  Destroying();
  if (FParent || FParentWindow) {
    SetParent(nullptr);
    FParentWindow = nullptr;
  }
  // The window goes before the children are freed. DestroyHandle takes the children's windows down
  // first, so each child keeps its text.
  if (HandleAllocated()) DestroyHandle();
  // Children go with their parent (they are owned elsewhere; the platform frees them).
  while (!FControls.empty() || !FWinControls.empty()) {
    // Windowed children are taken from the back first, then graphic ones. Remove runs before Free
    // so that the child's own destruction no longer finds itself in this control's lists.
    TControl* c = !FWinControls.empty() ? static_cast<TControl*>(FWinControls.back()) : FControls.back();
    Remove(c);
    Free(c);
  }
  FreeAndNil(FBrush);
  // The object instance is freed only after DestroyHandle, so no window still points at it as its
  // procedure.
  if (FObjectInstance) {
    FreeObjectInstance(FObjectInstance);
    FObjectInstance = nullptr;
  }
  inherited::Destroy();
}

namespace {

// Marks the controls within AParent, and theirs, as being destroyed.
void MarkControlsDestroying(TWinControl* AParent) {
  // Recurses through windowed children, so every descendant, graphic or windowed, is marked.
  // Unlike Destroy, nothing is freed here.
  for (Integer i = 0; i < AParent->ControlCount(); ++i) {
    TControl* c = AParent->Controls(i);
    c->Destroying();
    if (auto* w = dynamic_cast<TWinControl*>(c)) MarkControlsDestroying(w);
  }
}

}  // namespace

void TWinControl::Detach() {
  // The controls within go with it when the dispatch lets go; a handler of
  // one of them may have freed it (a "close" that frees its panel): they are
  // marked as being destroyed now, so that the code still running on them
  // stops as on a freed control, and asks nothing of the parent gone.
  MarkControlsDestroying(this);
  if (FParent || FParentWindow) {
    SetParent(nullptr);
    FParentWindow = nullptr;
  }
  if (HandleAllocated()) DestroyHandle();
  inherited::Detach();
}

// The message layers.

void TWinControl::MainWndProc(TMessage& Message) {
  // The hold keeps this control alive while the message runs. A free requested by a handler
  // meanwhile only detaches it (see the comments in AlignControl and SetBounds).
  TDispatchHold hold(this);
  try {
    WindowProc()(Message);
  } catch (...) {
    // The count rises before the handler runs. SendFocusMessage compares it before and after a
    // focus step and ends the focus move when it changed.
    ++HandledExceptionCount;
    if (ApplicationHandleException)
      ApplicationHandleException(this);
    else
      DefaultHandleException();
  }
}

void TWinControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SETFOCUS: {
      // The focus root runs the CM_EXIT/CM_ENTER chain. When that returns false (the focus moved
      // on meanwhile, a handler raised, or this control is already being focused), the message is
      // dropped, so no WMSetFocus and no default focus handling run for it.
      TWinControl* root = FocusRoot(this);
      if (root && !root->SetFocusedControl(this)) return;
      break;
    }
    case WM_KILLFOCUS:
      // csFocusing is set on a control only while SetFocusedControl moves the focus to it. A
      // WM_KILLFOCUS arriving in that window is swallowed, so the interrupted move is not also
      // reported as a loss of focus.
      if (FControlState.Contains(csFocusing)) return;
      break;
    case WM_NCHITTEST: {
      // The default answer comes first. Only a transparent answer is upgraded: when a child lies
      // under the point, the window claims the click as client area so IsControlMouseMsg can route
      // it. m.Pos is in screen coordinates.
      inherited::WndProc(Message);
      if (Message.Result == HTTRANSPARENT) {
        TWMNCHitTest m(Message);
        if (ControlAtPos(ScreenToClient(m.Pos()), false)) Message.Result = HTCLIENT;
      }
      return;
    }
    case WM_MOUSELEAVE:
      // The leave notice comes from the TrackMouseEvent request made on mouse moves. Tracking is
      // cleared only when this control or one of its graphic children was the mouse control,
      // because a windowed child tracks its own window.
      if (MouseControl == this || (MouseControl && MouseControl->Parent() == this &&
                                   !Is<TWinControl>(MouseControl)))
        SetMouseControl(nullptr);
      break;
    case WM_CANCELMODE:
      // A graphic child that holds the capture through this window is told too, so it can end a
      // press or drag it was tracking.
      if (GetCapture() == FHandle && CaptureControl && CaptureControl->Parent() == this)
        CaptureControl->Perform(WM_CANCELMODE, 0, 0);
      break;
    default:
      // Mouse messages other than the wheels are position-routed. Wheel messages are not passed to
      // graphic children by position.
      if (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST && Message.Msg != WM_MOUSEWHEEL &&
          Message.Msg != WM_MOUSEHWHEEL) {
        if (Message.Msg == WM_MOUSEMOVE && FHandle) {
          // Mouse-over tracking: the graphic child under the mouse, or this control.
          TControl* over = GetCapture() == FHandle && CaptureControl && CaptureControl->Parent() == this
                               ? CaptureControl
                               : nullptr;
          if (!over) {
            TWMMouse m(Message);
            over = ControlAtPos(m.Pos(), false);
          }
          if (!over) over = this;
          // The leave request is renewed on every move, because tracking ends each time a
          // WM_MOUSELEAVE is posted.
          TRACKMOUSEEVENT t{};
          t.cbSize = sizeof t;
          t.dwFlags = TME_LEAVE;
          t.hwndTrack = FHandle;
          TrackMouseEvent(&t);
          if (over != MouseControl) {
            // The enter and leave events may free this control (the
            // window procedure holds it).
            SetMouseControl(over);
            // If the enter or leave events freed this control or took its window, nothing more is
            // done with the message.
            if (ComponentState().Contains(csDestroying) || !HandleAllocated()) return;
          }
        }
        if (IsControlMouseMsg(Message)) {
          // The child took the message, so this control's own mouse handling is skipped. When the
          // child left Result at 0, the window's default processing still runs on the original
          // message.
          if (Message.Result == 0 && HandleAllocated())
            DefWindowProcW(FHandle, Message.Msg, Message.WParam, Message.LParam);
          return;
        }
      } else if (Message.Msg >= WM_KEYFIRST && Message.Msg <= WM_KEYLAST) {
        // Keys are ignored while a drag is in progress.
        if (Dragging()) return;
      }
  }
  inherited::WndProc(Message);
}

Boolean TWinControl::IsControlMouseMsg(TMessage& Message) {
  // With the capture on this window, only the capturing graphic child gets the message, with no
  // hit test, so a press that started on it keeps reaching it. A capture held for this control
  // itself routes nothing.
  TControl* control = nullptr;
  TWMMouse m(Message);
  if (GetCapture() == FHandle) {
    if (CaptureControl && CaptureControl->Parent() == this) control = CaptureControl;
  } else {
    control = ControlAtPos(m.Pos(), false);
  }
  if (!control) return false;
  // Coordinates are made relative to the child. A click at (50,30) over a child at Left 40, Top 20
  // arrives at the child as (10,10).
  TPoint p{m.XPos() - control->Left(), m.YPos() - control->Top()};
  Message.Result = control->Perform(Message.Msg, Message.WParam, PointToLParam(p));
  return true;
}

void TWinControl::Dispatch(TMessage& Message) {
  // Maps each message to its handler. Handlers that do not consume a message pass it on through
  // inherited::Dispatch, and unlisted messages go straight there.
  switch (Message.Msg) {
    case WM_PAINT: WMPaint(Message); break;
    case WM_COMMAND: WMCommand(Message); break;
    case WM_NOTIFY: WMNotify(Message); break;
    case WM_SYSCOLORCHANGE: WMSysColorChange(Message); break;
    case WM_HSCROLL: WMHScroll(Message); break;
    case WM_VSCROLL: WMVScroll(Message); break;
    case WM_COMPAREITEM: WMCompareItem(Message); break;
    case WM_DELETEITEM: WMDeleteItem(Message); break;
    case WM_DRAWITEM: WMDrawItem(Message); break;
    case WM_MEASUREITEM: WMMeasureItem(Message); break;
    case WM_ERASEBKGND: WMEraseBkgnd(Message); break;
    case WM_WINDOWPOSCHANGED: WMWindowPosChanged(Message); break;
    case WM_WINDOWPOSCHANGING: WMWindowPosChanging(Message); break;
    case WM_SIZE: WMSize(Message); break;
    case WM_MOVE: WMMove(Message); break;
    case WM_SETCURSOR: WMSetCursor(Message); break;
    case WM_KEYDOWN: WMKeyDown(Message); break;
    case WM_SYSKEYDOWN: WMSysKeyDown(Message); break;
    case WM_KEYUP: WMKeyUp(Message); break;
    case WM_SYSKEYUP: WMSysKeyUp(Message); break;
    case WM_CHAR: WMChar(Message); break;
    case WM_SYSCHAR: WMSysChar(Message); break;
    case WM_CHARTOITEM: WMCharToItem(Message); break;
    case WM_PARENTNOTIFY: WMParentNotify(Message); break;
    case WM_VKEYTOITEM: WMVKeyToItem(Message); break;
    case WM_SETFOCUS: WMSetFocus(Message); break;
    case WM_KILLFOCUS: WMKillFocus(Message); break;
    case WM_NCDESTROY: WMNCDestroy(Message); break;
    case WM_NCHITTEST: WMNCHitTest(Message); break;
    case WM_NCPAINT: WMNCPaint(Message); break;
    case WM_WININICHANGE: WMWinIniChange(Message); break;
    case WM_FONTCHANGE: WMFontChange(Message); break;
    case WM_TIMECHANGE: WMTimeChange(Message); break;
    case WM_CONTEXTMENU: WMContextMenu(Message); break;
    case CM_CHANGED: CMChanged(Message); break;
    case CM_CHILDKEY: CMChildKey(Message); break;
    case CM_DIALOGKEY: CMDialogKey(Message); break;
    case CM_DIALOGCHAR: CMDialogChar(Message); break;
    case CM_FOCUSCHANGED: CMFocusChanged(Message); break;
    case CM_VISIBLECHANGED: CMVisibleChanged(Message); break;
    case CM_ENABLEDCHANGED: CMEnabledChanged(Message); break;
    case CM_COLORCHANGED: CMColorChanged(Message); break;
    case CM_FONTCHANGED: CMFontChanged(Message); break;
    case CM_BORDERCHANGED: CMBorderChanged(Message); break;
    case CM_CURSORCHANGED: CMCursorChanged(Message); break;
    case CM_CTL3DCHANGED: CMCtl3DChanged(Message); break;
    case CM_PARENTCTL3DCHANGED: CMParentCtl3DChanged(Message); break;
    case CM_SHOWINGCHANGED: CMShowingChanged(Message); break;
    case CM_SHOWHINTCHANGED: CMShowHintChanged(Message); break;
    case CM_ENTER: CMEnter(Message); break;
    case CM_EXIT: CMExit(Message); break;
    case CM_SYSCOLORCHANGE: CMSysColorChange(Message); break;
    case CM_SYSFONTCHANGED: CMSysFontChanged(Message); break;
    case CM_WININICHANGE: CMWinIniChange(Message); break;
    case CM_FONTCHANGE: CMFontChange(Message); break;
    case CM_TIMECHANGE: CMTimeChange(Message); break;
    case CM_DRAG: CMDrag(Message); break;
    case CN_KEYDOWN: CNKeyDown(Message); break;
    case CN_KEYUP: CNKeyUp(Message); break;
    case CN_CHAR: CNChar(Message); break;
    case CN_SYSKEYDOWN: CNSysKeyDown(Message); break;
    case CN_SYSCHAR: CNSysChar(Message); break;
    case CM_MOUSEWHEEL: CMMouseWheel(Message); break;
    case CM_INVALIDATE: CMInvalidate(Message); break;
    case CM_BIDIMODECHANGED: CMBiDiModeChanged(Message); break;
    case CM_TEXTCHANGED: CMTextChanged(Message); break;
    case CM_DOUBLEBUFFEREDCHANGED: CMDoubleBufferedChanged(Message); break;
    case CM_PARENTDOUBLEBUFFEREDCHANGED: CMParentDoubleBufferedChanged(Message); break;
    case CM_RECREATEWND: CMRecreateWnd(Message); break;
    case CM_TABSTOPCHANGED: CMTabStopChanged(Message); break;
    case CM_DESTROYHANDLE: CMDestroyHandle(Message); break;
    default: inherited::Dispatch(Message);
  }
}

void TWinControl::DefaultHandler(TMessage& Message) {
  // Without a window there is no class procedure to call, so TControl's default handling is used.
  if (!FHandle) {
    inherited::DefaultHandler(Message);
    return;
  }
  // The parent is offered the context menu first. A nonzero result means it showed one, and the
  // window's default handling is skipped.
  if (Message.Msg == WM_CONTEXTMENU && FParent) {
    Message.Result = static_cast<TControl*>(FParent)->Perform(Message.Msg, Message.WParam, Message.LParam);
    if (Message.Result != 0) return;
  }
  // A CTLCOLOR request is reflected to the child window named in LParam as CN_BASE plus the
  // message. The child then answers with its own colours through the branch below.
  if (Message.Msg >= WM_CTLCOLORMSGBOX && Message.Msg <= WM_CTLCOLORSTATIC) {
    Message.Result = SendMessageW(reinterpret_cast<HWND>(Message.LParam), CN_BASE + Message.Msg, Message.WParam,
                                  Message.LParam);
    return;
  }
  if (Message.Msg >= CN_CTLCOLORMSGBOX && Message.Msg <= CN_CTLCOLORSTATIC) {
    // WParam carries the child's DC. The text gets the font colour, the background gets the brush
    // colour, and the brush handle is the answer.
    HDC dc = reinterpret_cast<HDC>(Message.WParam);
    SetTextColor(dc, COLORREF(ColorToRGB(Font()->Color())));
    SetBkColor(dc, COLORREF(ColorToRGB(FBrush->Color())));
    Message.Result = reinterpret_cast<LRESULT>(FBrush->Handle());
    return;
  }
  // Falls back to the class's original procedure, which CreateWnd recorded as FDefWndProc before
  // swapping in InitWndProc.
  Message.Result = CallWindowProcW(FDefWndProc, FHandle, Message.Msg, Message.WParam, Message.LParam);
}

// Window creation.

HWND TWinControl::Handle() {
  // Creates the window on first use, parents first.
  HandleNeeded();
  return FHandle;
}

void TWinControl::HandleNeeded() {
  // A control on its way out makes no window: one freed by a handler of a
  // message still running on it is detached, and the code after the
  // handler reads a nil handle.
  if (FHandle || ComponentState().Contains(csDestroying)) return;
  // The parent's window must exist first, because CreateParams names it as this window's parent.
  if (FParent) FParent->HandleNeeded();
  CreateHandle();
}

void TWinControl::CreateParams(TCreateParams& Params) {
  // Starts from blank parameters. GetText refreshes FText, and Caption points into it, so FText
  // must not change until CreateWindowExW runs.
  Params = TCreateParams{};
  GetText();
  Params.Caption = FText.c_str();
  Params.Style = WS_CHILD | WS_CLIPSIBLINGS;
  AddBiDiModeExStyle(Params.ExStyle);
  if (FControlStyle.Contains(csAcceptsControls)) {
    Params.Style |= WS_CLIPCHILDREN;
    Params.ExStyle |= WS_EX_CONTROLPARENT;
  }
  // Disabled only at run time. At design time the window stays enabled so it can be clicked and
  // selected.
  if (!ComponentState().Contains(csDesigning) && !Enabled()) Params.Style |= WS_DISABLED;
  if (FTabStop) Params.Style |= WS_TABSTOP;
  Params.X = Left();
  Params.Y = Top();
  Params.Width = Width();
  Params.Height = Height();
  Params.WndParent = FParent ? FParent->Handle() : FParentWindow;
  Params.WindowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  // This procedure becomes FDefWndProc unless CreateSubClass replaces the class. CreateWnd
  // registers InitWndProc in its place.
  Params.WindowClass.lpfnWndProc = WNDPROC(&DefWindowProcW);
  Params.WindowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  Params.WindowClass.hbrBackground = nullptr;
  Params.WindowClass.hInstance = HInstance;
  String name = ClassName();
  // The class name is truncated to 63 characters and terminated. A 70-character class name keeps
  // its first 63 characters.
  size_t n = std::min(name.size(), size_t(63));
  std::copy(name.begin(), name.begin() + ptrdiff_t(n), Params.WinClassName);
  Params.WinClassName[n] = 0;
}

void TWinControl::CreateSubClass(TCreateParams& Params, const Char* ControlClassName) {
  WNDCLASSW cls{};
  // Takes over a class that GetClassInfoW finds under HInstance, so its procedure becomes the
  // default one. The class is re-registered under this control's name in this module, so the
  // module handle is kept and the DC-sharing and global flags are dropped. An unknown name leaves
  // Params unchanged.
  if (ControlClassName && GetClassInfoW(HInstance, ControlClassName, &cls)) {
    WNDCLASSW keep = Params.WindowClass;
    Params.WindowClass = cls;
    Params.WindowClass.hInstance = keep.hInstance;
    Params.WindowClass.style &= ~UINT(CS_OWNDC | CS_CLASSDC | CS_PARENTDC | CS_GLOBALCLASS);
  }
}

void TWinControl::AddBiDiModeExStyle(DWORD& ExStyle) {
  // Each right-to-left setting adds its own extended style. These are fixed at creation, which is
  // why CMBiDiModeChanged may recreate the window.
  if (UseRightToLeftReading()) ExStyle |= WS_EX_RTLREADING;
  if (UseRightToLeftScrollBar()) ExStyle |= WS_EX_LEFTSCROLLBAR;
  if (UseRightToLeftAlignment()) ExStyle |= WS_EX_RIGHT;
}

void TWinControl::CreateWnd() {
  TCreateParams params;
  CreateParams(params);
  // A child window with no parent can still be made while its owner is being streamed, by
  // borrowing the owner's window for now. In any other case there is nothing to create it under,
  // so an exception is thrown.
  if (!params.WndParent && (params.Style & WS_CHILD)) {
    if (Owner() && Owner()->ComponentState().Contains(csReading) && Is<TWinControl>(Owner()))
      params.WndParent = static_cast<TWinControl*>(Owner())->Handle();
    else
      throw EInvalidOperation(u"Control '" + Name() + u"' has no parent window");
  }
  // Recorded before the class's procedure is replaced by InitWndProc. DefaultHandler forwards to
  // it.
  FDefWndProc = params.WindowClass.lpfnWndProc;
  WNDCLASSW temp{};
  bool registered = GetClassInfoW(params.WindowClass.hInstance, params.WinClassName, &temp);
  // The class is registered once per name. An existing registration whose procedure is not
  // InitWndProc is replaced, or the new window would never bind to its control.
  if (!registered || !(temp.lpfnWndProc == WNDPROC(&InitWndProc))) {
    if (registered) UnregisterClassW(params.WinClassName, params.WindowClass.hInstance);
    params.WindowClass.lpfnWndProc = WNDPROC(&InitWndProc);
    params.WindowClass.lpszClassName = params.WinClassName;
    if (!RegisterClassW(&params.WindowClass))
      throw EOSError(u"Cannot register the window class " + String(params.WinClassName));
  }
  gCreationControl = this;
  {
    // Cleared even when CreateWindowHandle throws, or when the window never sends a message, so a
    // stale control cannot be bound to a later window.
    Finally reset([&] { gCreationControl = nullptr; });
    CreateWindowHandle(params);
  }
  // FHandle is set by Init during CreateWindowExW, or by the fallback in CreateWindowHandle.
  if (!FHandle) throw EOSError(u"Cannot create the window of " + Name());
  // A child window with ID 0 is given the current map size as its ID. WMMeasureItem finds item
  // windows by ID through GetDlgItem. With 5 handles mapped, the new child gets ID 5.
  if ((GetWindowLongW(FHandle, GWL_STYLE) & WS_CHILD) && GetWindowLongW(FHandle, GWL_ID) == 0)
    SetWindowLongW(FHandle, GWL_ID, LONG_PTR(HandleMap().size()));
  // The window's real position is read back into the fields, and the font is set with redraw on.
  // AdjustSize then runs when AutoSize is on.
  UpdateBounds();
  Perform(WM_SETFONT, WPARAM(Font()->Handle()), 1);
  if (AutoSize()) AdjustSize();
}

void TWinControl::CreateWindowHandle(const TCreateParams& Params) {
  HWND h = CreateWindowExW(Params.ExStyle, Params.WinClassName, Params.Caption, Params.Style, Params.X, Params.Y,
                           Params.Width, Params.Height, Params.WndParent, nullptr, Params.WindowClass.hInstance,
                           Params.Param);
  // Normally the first message has already bound the window through Init.
  if (h && !FHandle) {
    // A window whose procedure never saw a message (should not happen).
    FHandle = h;
    HandleMap()[h] = this;
  }
}

void TWinControl::CreateHandle() {
  // CreateWnd itself does not guard against an existing window, so this check must stay.
  if (FHandle) return;
  CreateWnd();
  if (FParent) {
    // Later windowed siblings are above: the new window goes below the next
    // one that has a window, or on top when none has.
    auto& list = FParent->FWinControls;
    // FWinControls runs from bottom to top. With [A,B,C], B's new window goes below C's window, or
    // on top when C has none.
    auto it = std::find(list.begin(), list.end(), this);
    HWND after = HWND_TOP;
    if (it != list.end())
      for (auto j = it + 1; j != list.end(); ++j)
        if ((*j)->FHandle) {
          after = (*j)->FHandle;
          break;
        }
    SetWindowPos(FHandle, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  // Children recompute their anchor rules now that the parent's client size is real.
  for (Integer i = 0; i < ControlCount(); ++i) Controls(i)->UpdateAnchorRules();
}

void TWinControl::DestroyHandle() {
  if (!FHandle) return;
  // Depth first: each child's DestroyWnd (and GetText) runs while its window still exists.
  // DestroyWindow on the parent would otherwise take the child windows without saving anything.
  for (TWinControl* c : FWinControls) c->DestroyHandle();
  DestroyWnd();
}

void TWinControl::DestroyWnd() {
  // A control's canvas gives back the window's DC before the window goes:
  // kept, it would name a DC that no longer exists once a new window is made.
  if (auto* Custom = dynamic_cast<TCustomControl*>(this))
    if (auto* Canvas = dynamic_cast<TControlCanvas*>(Custom->Canvas())) Canvas->FreeHandle();
  GetText();  // keep the text while there is no window
  DestroyWindowHandle();
}

void TWinControl::DestroyWindowHandle() {
  // While set, WMWindowPosChanged does not read bounds back from the dying window. It is cleared
  // on both paths.
  FControlState.Include(csDestroyingHandle);
  // The handle is copied because WMNCDestroy clears FHandle during DestroyWindow. The map entry
  // and fields are cleared again here for the case where that message did not do it.
  HWND h = FHandle;
  if (!DestroyWindow(h)) {
    FControlState.Exclude(csDestroyingHandle);
    throw EOSError(u"Cannot destroy the window of " + Name());
  }
  FControlState.Exclude(csDestroyingHandle);
  HandleMap().erase(h);
  FHandle = nullptr;
  FShowing = false;
}

void TWinControl::WMNCDestroy(TMessage& Message) {
  // Also covers windows that go by another path, such as a parent window being destroyed, so the
  // control never keeps a dead handle or map entry.
  inherited::Dispatch(Message);
  HandleMap().erase(FHandle);
  FHandle = nullptr;
  FShowing = false;
}

void TWinControl::RecreateWnd() {
  // Only a control with a window is recreated. Without one, the window is made when it is next
  // needed.
  if (FHandle) Perform(CM_RECREATEWND, 0, 0);
}

void TWinControl::CMRecreateWnd(TMessage&) {
  // Focus is read before the window goes. csRecreating stays set until the new window is made,
  // even if an exception occurs.
  bool wasFocused = Focused();
  FControlState.Include(csRecreating);
  {
    Finally recreated([&] { FControlState.Exclude(csRecreating); });
    DestroyHandle();
    // Recreates the window through UpdateShowing when the control and its chain are showing.
    // Otherwise FHandle stays null and the focus is not restored.
    UpdateControlState();
  }
  if (wasFocused && FHandle) win::SetFocus(FHandle);
}

void TWinControl::CMDestroyHandle(TMessage&) { DestroyHandle(); }

HWND TWinControl::GetParentHandle() {
  if (FParent) return FParent->Handle();
  return FParentWindow;
}

HWND TWinControl::GetTopParentHandle() {
  // Climbs to the top framework control. When that control sits in a foreign window, the native
  // parents are followed to the top; otherwise the top control's own window is returned, created
  // if needed.
  TWinControl* c = this;
  while (c->FParent) c = c->FParent;
  HWND h = c->FParentWindow;
  if (!h) return c->Handle();
  while (::win::GetParent(h)) h = ::win::GetParent(h);
  return h;
}

void TWinControl::SetParentWindow(HWND Value) {
  // A foreign parent window applies only to controls without a framework parent.
  if (FParent || FParentWindow == Value) return;
  // An existing window moves directly from one foreign parent to another. Any other change
  // destroys the window so that it is remade under the new parent, or not at all.
  if (FHandle && FParentWindow && Value) {
    ::win::SetParent(FHandle, Value);
  } else {
    DestroyHandle();
  }
  FParentWindow = Value;
  UpdateControlState();
}

// Showing.

void TWinControl::UpdateControlState() {
  TWinControl* c = this;
  // Any hidden ancestor stops the update. Showing starts only from a form or from a control hosted
  // in a foreign window, so a loose control without either creates no window here.
  while (c->FParent) {
    c = c->FParent;
    if (!c->FShowing) return;
  }
  if (c->IsFormControl() || c->FParentWindow) UpdateShowing();
}

void TWinControl::UpdateShowing() {
  // Shown only when Visible, not still reading its state, and at design time only if not marked
  // csNoDesignVisible.
  bool show = (Visible() && (!ComponentState().Contains(csDesigning) || !FControlStyle.Contains(csNoDesignVisible))) &&
              !FControlState.Contains(csReadingState);
  if (show) {
    // The window is made before the children are shown, because their windows need it as parent.
    // The child list is copied since their showing handlers may add or remove children.
    if (!FHandle) CreateHandle();
    std::vector<TWinControl*> children = FWinControls;
    for (TWinControl* w : children) w->UpdateShowing();
  }
  // On hiding, the children are left as they are: their windows go out of sight with this one.
  if (FHandle && FShowing != show) {
    FShowing = show;
    try {
      Perform(CM_SHOWINGCHANGED, 0, 0);
    } catch (...) {
      // The flag is rolled back on failure so that it keeps matching the window's real state.
      FShowing = !show;
      throw;
    }
  }
}

void TWinControl::CMShowingChanged(TMessage&) {
  const UINT flags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
  // Shows or hides the window without moving, sizing, reordering or activating it.
  SetWindowPos(FHandle, nullptr, 0, 0, 0, 0, flags | (FShowing ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

void TWinControl::CMVisibleChanged(TMessage&) {
  // A hidden control asks its focus root to give up the focus. With Removing false, the base
  // DefocusControl changes nothing; only overrides act on it.
  if (!Visible() && FParent) RemoveFocus(false);
  if (!ComponentState().Contains(csDesigning) || !FControlStyle.Contains(csNoDesignVisible)) UpdateControlState();
}

void TWinControl::CMEnabledChanged(TMessage&) {
  if (!Enabled() && FParent) RemoveFocus(false);
  // At design time the window stays enabled so it can still be selected.
  if (FHandle && !ComponentState().Contains(csDesigning)) EnableWindow(FHandle, Enabled());
}

void TWinControl::RemoveFocus(Boolean Removing) {
  if (TWinControl* root = FocusRoot(this)) root->DefocusControl(this, Removing);
}

void TWinControl::DefocusControl(TWinControl* Control, Boolean Removing) {
  // The focus mark is cleared only for a control that is leaving for good. When the focused
  // control lies inside Control, the mark moves to Control's parent.
  if (Removing && Control->ContainsControl(FFocusedControl)) FFocusedControl = Control->FParent;
}

// Children.

Integer TWinControl::ControlCount() const { return Integer(FControls.size() + FWinControls.size()); }

TControl* TWinControl::Controls(Integer Index) const {
  // Index space: graphic children first, then windowed ones. With 2 graphic and 3 windowed
  // children, index 3 is FWinControls[1].
  if (Index < 0 || Index >= ControlCount()) TList::Error(u"List index out of bounds (%d)", Index);
  size_t i = size_t(Index);
  if (i < FControls.size()) return FControls[i];
  return FWinControls[i - FControls.size()];
}

void TWinControl::Insert(TControl* AControl) {
  if (!AControl) return;
  // A windowed child joins the z-order list and the tab list at the end, so it is topmost and last
  // in tab order. A null control is ignored.
  if (auto* w = dynamic_cast<TWinControl*>(AControl)) {
    FWinControls.push_back(w);
    FTabList.push_back(w);
  } else {
    FControls.push_back(AControl);
  }
  AControl->FParent = this;
}

void TWinControl::Remove(TControl* AControl) {
  if (auto* w = dynamic_cast<TWinControl*>(AControl)) {
    // The focus root forgets the leaving control, and what within it had the
    // focus, for good: the focus may have come back into it on its way out
    // (its window going closes a popup it owns, which gives the focus back
    // to it), and nothing else clears that mark when the control is freed.
    if (TWinControl* root = FocusRoot(this); root && w->ContainsControl(root->FFocusedControl))
      root->FFocusedControl = this;
    FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), w), FTabList.end());
    FWinControls.erase(std::remove(FWinControls.begin(), FWinControls.end(), w), FWinControls.end());
  } else {
    FControls.erase(std::remove(FControls.begin(), FControls.end(), AControl), FControls.end());
  }
  // The mouse-over and capture trackers must not keep pointing at a control that is no longer a
  // child here.
  if (MouseControl == AControl) MouseControl = nullptr;
  if (CaptureControl == AControl) CaptureControl = nullptr;
  AControl->FParent = nullptr;
}

void TWinControl::InsertControl(TControl* AControl) {
  // CM_CONTROLLISTCHANGING goes out before the insert, and CM_CONTROLCHANGE and
  // CM_CONTROLLISTCHANGE after it, all with 1 for inserting.
  AControl->ValidateContainer(this);
  Perform(CM_CONTROLLISTCHANGING, WPARAM(AControl), 1);
  Insert(AControl);
  // While the child is being streamed, the inherited properties and the alignment are left to
  // ReadState and Loaded.
  if (!AControl->ComponentState().Contains(csReading)) {
    AControl->Perform(CM_PARENTCOLORCHANGED, 0, 0);
    AControl->Perform(CM_PARENTFONTCHANGED, 0, 0);
    AControl->Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
    AControl->Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
    AControl->Perform(CM_PARENTDOUBLEBUFFEREDCHANGED, 0, 0);
    if (auto* w = dynamic_cast<TWinControl*>(AControl)) {
      AControl->Perform(CM_PARENTCTL3DCHANGED, 0, 0);
      // A windowed child may need its window now, if this chain is showing. A graphic child only
      // needs its area on this window repainted.
      w->UpdateControlState();
    } else if (FHandle) {
      AControl->Invalidate();
    }
    AlignControl(AControl);
  }
  Perform(CM_CONTROLCHANGE, WPARAM(AControl), 1);
  Perform(CM_CONTROLLISTCHANGE, WPARAM(AControl), 1);
}

void TWinControl::RemoveControl(TControl* AControl) {
  Perform(CM_CONTROLCHANGE, WPARAM(AControl), 0);
  if (auto* w = dynamic_cast<TWinControl*>(AControl)) {
    // Removing true drops any focus mark inside the child for good. Its window goes before it is
    // unlinked.
    w->RemoveFocus(true);
    w->DestroyHandle();
  } else if (FHandle) {
    // The area the graphic child covered on this window is repainted.
    AControl->InvalidateControl(AControl->Visible(), false);
  }
  Remove(AControl);
  Perform(CM_CONTROLLISTCHANGE, WPARAM(AControl), 0);
  // The remaining children close the gap.
  Realign();
}

void TWinControl::SetParent(TWinControl* AParent) {
  // A framework parent takes the place of any foreign parent window.
  if (AParent && FParentWindow) FParentWindow = nullptr;
  inherited::SetParent(AParent);
}

Boolean TWinControl::ContainsControl(TControl* Control) {
  while (Control && Control != this) Control = Control->Parent();
  return Control != nullptr;
}

TControl* TWinControl::ControlAtPos(const TPoint& Pos, Boolean AllowDisabled, Boolean AllowWinControls,
                                    Boolean AllLevels) {
  // Pos is in this control's client coordinates. Each candidate is tested at the point relative to
  // its own top-left corner.
  TControl* found = nullptr;
  auto test = [&](TControl* c) {
    TPoint p{Pos.X - c->Left(), Pos.Y - c->Top()};
    // A hit needs the point inside the child's client rectangle. At design time, visible or not
    // hidden by csNoDesignVisible is enough; at run time the child must be visible, enabled unless
    // AllowDisabled, and answer CM_HITTEST with nonzero.
    bool hit = PtIn(c->ClientRect(), p) &&
               ((c->ComponentState().Contains(csDesigning) &&
                 (c->Visible() || !c->ControlStyle().Contains(csNoDesignVisible))) ||
                (c->Visible() && (c->Enabled() || AllowDisabled) && c->Perform(CM_HITTEST, 0, PointToLParam(p)) != 0));
    if (hit) found = c;
    return hit;
  };
  // Each list is searched from its end, because later children lie above earlier ones. Windowed
  // children are tried first, since they are drawn over graphic ones.
  if (AllowWinControls)
    for (auto it = FWinControls.rbegin(); it != FWinControls.rend(); ++it)
      if (test(*it)) break;
  if (!found)
    for (auto it = FControls.rbegin(); it != FControls.rend(); ++it)
      if (test(*it)) break;
  if (AllLevels && found) {
    if (auto* w = dynamic_cast<TWinControl*>(found)) {
      // Descends into a windowed hit with the point made relative to it. Pos (100,50) over a panel
      // at (80,40) asks the panel about (20,10); the outer hit stays when nothing deeper is found.
      TControl* inner =
          w->ControlAtPos(TPoint{Pos.X - w->Left(), Pos.Y - w->Top()}, AllowDisabled, AllowWinControls, true);
      if (inner) found = inner;
    }
  }
  return found;
}

TControl* TWinControl::FindChildControl(const String& ControlName) {
  // Searches direct children only, ignoring case. The first match wins.
  for (Integer i = 0; i < ControlCount(); ++i)
    if (SameText(Controls(i)->Name(), ControlName)) return Controls(i);
  return nullptr;
}

void TWinControl::Broadcast(TMessage& Message) {
  for (Integer i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    // The child gets the message through its own WindowProc chain. The first nonzero Result stops
    // the broadcast, so an earlier child can claim a dialog key or character.
    TDispatchHold hold(c);  // a message like any other: its handlers may free it
    c->WindowProc()(Message);
    if (Message.Result != 0) return;
  }
}

void TWinControl::NotifyControls(Word Msg) {
  TMessage m;
  m.Msg = Msg;
  Broadcast(m);
}

void TWinControl::GetChildren(TGetChildProc Proc, TComponent* Root) {
  for (Integer i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    // Only children whose owner is Root are reported, in Controls order.
    if (c->Owner() == Root) Proc(c);
  }
}

void TWinControl::SetChildOrder(TComponent* Child, Integer Order) {
  auto* c = dynamic_cast<TControl*>(Child);
  if (!c || c->Parent() != this) return;
  if (auto* w = dynamic_cast<TWinControl*>(c)) {
    // Order is in the combined index space, graphic first. With 2 graphic children, Order 3
    // becomes z-position 1.
    w->SetZOrderPosition(Order - Integer(FControls.size()));
  } else {
    auto it = std::find(FControls.begin(), FControls.end(), c);
    FControls.erase(it);
    // Out-of-range orders are clamped to the ends of the graphic list.
    size_t pos = size_t(std::clamp<Integer>(Order, 0, Integer(FControls.size())));
    FControls.insert(FControls.begin() + ptrdiff_t(pos), c);
  }
}

void TWinControl::SetZOrderPosition(Integer Position) {
  if (!FParent) return;
  auto& list = FParent->FWinControls;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  // The position is clamped. With [A,B,C], moving C to position 0 gives [C,A,B], and C's window
  // goes below A's.
  size_t pos = size_t(std::clamp<Integer>(Position, 0, Integer(list.size())));
  list.insert(list.begin() + ptrdiff_t(pos), this);
  if (FHandle) {
    HWND after = HWND_BOTTOM;
    // Later siblings are above: the window goes below the next sibling with a window.
    for (size_t j = pos + 1; j < list.size(); ++j)
      if (list[j]->FHandle) {
        after = list[j]->FHandle;
        break;
      }
    // HWND_BOTTOM marked "no later sibling has a window", so the window goes to the top of the
    // sibling windows.
    if (after == HWND_BOTTOM) after = HWND_TOP;
    SetWindowPos(FHandle, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

void TWinControl::FlipChildren(Boolean AllLevels) {
  if (ControlCount() == 0) return;
  // Alignment is held off while children move, so only one realign runs, when the Finally
  // re-enables it.
  DisableAlign();
  Finally enableAlign([&] { EnableAlign(); });
  TRect r = GetClientRect();
  AdjustClientRect(r);
  std::vector<TControl*> list;
  for (Integer i = 0; i < ControlCount(); ++i) list.push_back(Controls(i));
  for (TControl* c : list) {
    if (c->Align() == alLeft)
      c->SetAlign(alRight);
    else if (c->Align() == alRight)
      c->SetAlign(alLeft);
    else
      c->SetBounds(r.Right - (c->Left() - r.Left) - c->Width(), c->Top(), c->Width(), c->Height());
    if (AllLevels)
      if (auto* w = dynamic_cast<TWinControl*>(c)) w->FlipChildren(true);
  }
}

void TWinControl::SetZOrder(Boolean TopMost) {
  if (!FParent) {
    // A control with no framework parent moves in the native z-order only.
    if (FHandle)
      SetWindowPos(FHandle, TopMost ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return;
  }
  // The size of the list is clamped to the last index by SetZOrderPosition, which makes it
  // topmost.
  SetZOrderPosition(TopMost ? Integer(FParent->FWinControls.size()) : 0);
}

// Alignment.

void TWinControl::DisableAlign() { ++FAlignLevel; }

void TWinControl::EnableAlign() {
  // The level never goes below zero. When it reaches zero, a realign runs only if a request was
  // recorded meanwhile.
  if (FAlignLevel > 0) --FAlignLevel;
  if (FAlignLevel == 0 && FControlState.Contains(csAlignmentNeeded)) Realign();
}

void TWinControl::Realign() { AlignControl(nullptr); }

void TWinControl::AlignControl(TControl* AControl) {
  // Nothing is aligned without a window or during destruction. While alignment is disabled, the
  // request is only recorded.
  if (!FHandle || ComponentState().Contains(csDestroying)) return;
  if (FAlignLevel != 0) {
    FControlState.Include(csAlignmentNeeded);
    return;
  }
  // The children's handlers (OnResize, OnCanResize, OnConstrainedResize) may
  // free a child, a sibling still to be placed, this control or its form:
  // what is freed meanwhile is only detached until the alignment ends.
  TDispatchHold hold(this, TDispatchHold::Contents);
  DisableAlign();
  // Requests raised by handlers during the pass are absorbed: the flag is cleared before
  // EnableAlign, so none of them starts a second pass. That is why a child count change is handled
  // below.
  Finally aligned([&] {
    FControlState.Exclude(csAlignmentNeeded);
    EnableAlign();
  });
  const Integer count = ControlCount();
  TRect r = GetClientRect();
  AlignControls(AControl, r);
  // A child that left meanwhile (freed by a handler) leaves its place to the
  // others: the request its leaving made was taken by this alignment.
  if (ControlCount() != count && FHandle && !ComponentState().Contains(csDestroying)) {
    r = GetClientRect();
    AlignControls(nullptr, r);
  }
}

void TWinControl::AdjustClientRect(TRect& Rect) {
  // Shrinks the rectangle on every side. A border of 4 on a 100×60 client leaves 4,4,96,56.
  Rect.Left += FBorderWidth;
  Rect.Top += FBorderWidth;
  Rect.Right -= FBorderWidth;
  Rect.Bottom -= FBorderWidth;
}

Boolean TWinControl::CustomAlignInsertBefore(TControl* C1, TControl* C2) {
  // Without a handler, custom-aligned children keep the order in which they are found.
  if (Assigned(FOnAlignInsertBefore)) return FOnAlignInsertBefore(this, C1, C2);
  return false;
}

void TWinControl::CustomAlignPosition(TControl*, Integer&, Integer&, Integer&, Integer&, TRect&) {}

Boolean TWinControl::AlignWork() {
  // Any alignment, or anchors other than left and top, needs the alignment passes. Otherwise
  // AlignControls skips them.
  for (Integer i = ControlCount() - 1; i >= 0; --i)
    if (Controls(i)->Align() != alNone || Controls(i)->Anchors() != TAnchors{akLeft, akTop}) return true;
  return false;
}

namespace {

bool InsertBefore(TWinControl* Self, TControl* C1, TControl* C2, TAlign AAlign,
                  const std::function<bool(TControl*, TControl*)>& Custom) {
  // The sort key for each alignment. alTop and alLeft put the smaller coordinate first. alBottom
  // and alRight put the further edge first, so that control is placed nearest that side.
  switch (AAlign) {
    case alTop: return C1->Top() < C2->Top();
    case alBottom: return C1->Top() + C1->Height() >= C2->Top() + C2->Height();
    case alLeft: return C1->Left() < C2->Left();
    case alRight: return C1->Left() + C1->Width() >= C2->Left() + C2->Width();
    case alCustom: return Custom(C1, C2);
    default: return false;
  }
  (void)Self;
}

// One entry per TAlign value, indexed by that value. A control whose anchors equal its alignment's
// entry skips the anchor step in DoAlign.
const TAnchors kAnchorAlign[] = {TAnchors{akLeft, akTop},
                                 TAnchors{akLeft, akTop, akRight},
                                 TAnchors{akLeft, akRight, akBottom},
                                 TAnchors{akLeft, akTop, akBottom},
                                 TAnchors{akRight, akTop, akBottom},
                                 TAnchors{akLeft, akTop, akRight, akBottom},
                                 TAnchors{akLeft, akTop}};

}  // namespace

void TWinControl::DoAlign(TControl* AControl, TAlign AAlign, TRect& Rect) {
  std::vector<TControl*> list;
  auto visibleEnough = [](TControl* c) {
    return c->Visible() ||
           (c->ComponentState().Contains(csDesigning) && !c->ControlStyle().Contains(csNoDesignVisible));
  };
  // The control that asked for the alignment is put first, so it keeps its place ahead of siblings
  // with the same key. alNone takes controls whether visible or not.
  if (AControl && (AAlign == alNone || visibleEnough(AControl)) && AControl->Align() == AAlign)
    list.push_back(AControl);
  auto custom = [this](TControl* a, TControl* b) { return CustomAlignInsertBefore(a, b); };
  for (Integer i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (c->Align() != AAlign || !(AAlign == alNone || visibleEnough(c))) continue;
    if (c == AControl) continue;
    // An insertion sort by InsertBefore. Ties go after the controls already listed, so the
    // Controls order breaks them.
    size_t j = 0;
    while (j < list.size() && !InsertBefore(this, c, list[j], AAlign, custom)) ++j;
    list.insert(list.begin() + ptrdiff_t(j), c);
  }
  // A control freed (detached) or moved elsewhere by a handler run meanwhile
  // is left out; its leaving asked for another alignment.
  const auto gone = [this](TControl* c) { return c->Parent() != this || ComponentState().Contains(csDestroying); };
  for (TControl* control : list) {
    if (gone(control)) continue;
    // Anchor step: controls with alNone, or whose anchors differ from their alignment's defaults,
    // are moved against the parent's current size.
    if (AAlign == alNone || control->Anchors() != kAnchorAlign[AAlign]) {
      // No original parent size has been recorded yet, so there is nothing to scale from. This
      // also keeps the MulDiv divisors nonzero.
      if (control->FOriginalParentSize.X != 0 && control->FOriginalParentSize.Y != 0) {
        Integer newLeft = control->Left(), newTop = control->Top();
        Integer newWidth = control->Width(), newHeight = control->Height();
        TPoint parentSize;
        if (FHandle) {
          TRect cr = ClientRect();
          parentSize = TPoint{cr.Right, cr.Bottom};
        } else {
          parentSize = TPoint{Width(), Height()};
        }
        TAnchors a = control->Anchors();
        const TPoint& orig = control->FOriginalParentSize;
        const TPoint& rules = control->FAnchorRules;
        // Right-anchored only: the distance orig.X − rules.X to the right edge is kept. With
        // orig.X 400, rules.X 300 and a parent now 500 wide, newLeft is 400.
        if (a.Contains(akRight)) {
          if (a.Contains(akLeft))
            newWidth = parentSize.X - (orig.X - rules.X);
          else
            newLeft = parentSize.X - (orig.X - rules.X);
        } else if (!a.Contains(akLeft)) {
          // Anchored on neither side: the position scales with the parent. rules.X 200, orig.X
          // 400, parent 600 and width 50 give 300 − 25 = 275.
          newLeft = MulDiv(rules.X, parentSize.X, orig.X) - newWidth / 2;
        }
        if (a.Contains(akBottom)) {
          if (a.Contains(akTop))
            newHeight = parentSize.Y - (orig.Y - rules.Y);
          else
            newTop = parentSize.Y - (orig.Y - rules.Y);
        } else if (!a.Contains(akTop)) {
          newTop = MulDiv(rules.Y, parentSize.Y, orig.Y) - newHeight / 2;
        }
        control->FAnchorMove = true;
        // FAnchorMove is raised for this SetBounds only and lowered even if it throws.
        Finally reset([&] { control->FAnchorMove = false; });
        control->SetBounds(newLeft, newTop, newWidth, newHeight);
      }
      // alNone controls are finished after the anchor step, as is any control a handler removed.
      if (AAlign == alNone || gone(control)) continue;
    }
    Integer newWidth = Rect.Right - Rect.Left;
    // Left, right and custom controls keep their own width, and top and bottom ones their own
    // height. A negative remaining space also falls back to the control's own size.
    if (newWidth < 0 || AAlign == alLeft || AAlign == alRight || AAlign == alCustom) newWidth = control->Width();
    Integer newHeight = Rect.Bottom - Rect.Top;
    if (newHeight < 0 || AAlign == alTop || AAlign == alBottom || AAlign == alCustom) newHeight = control->Height();
    Integer newLeft = Rect.Left, newTop = Rect.Top;
    switch (AAlign) {
      // Each strip is cut from Rect. With Rect 0,0,300,200, an alTop control 30 high gets
      // 0,0,300,30 and Rect.Top becomes 30. An alBottom control 20 high then gets Top 180 and
      // Rect.Bottom 180.
      case alTop: Rect.Top += newHeight; break;
      case alBottom:
        Rect.Bottom -= newHeight;
        newTop = Rect.Bottom;
        break;
      case alLeft: Rect.Left += newWidth; break;
      case alRight:
        Rect.Right -= newWidth;
        newLeft = Rect.Right;
        break;
      case alCustom:
        newLeft = control->Left();
        newTop = control->Top();
        // Custom placement starts from the control's current position. The override may change any
        // value and Rect.
        CustomAlignPosition(control, newLeft, newTop, newWidth, newHeight, Rect);
        if (gone(control)) continue;
        break;
      default: break;
    }
    control->FAnchorMove = true;
    {
      Finally reset([&] { control->FAnchorMove = false; });
      control->SetBounds(newLeft, newTop, newWidth, newHeight);
    }
    if (gone(control)) continue;
    // A control that did not take the size asked gives the difference back.
    if (control->Width() != newWidth || control->Height() != newHeight) switch (AAlign) {
        case alTop: Rect.Top -= newHeight - control->Height(); break;
        case alBottom: Rect.Bottom += newHeight - control->Height(); break;
        case alLeft: Rect.Left -= newWidth - control->Width(); break;
        case alRight: Rect.Right += newWidth - control->Width(); break;
        case alClient:
          Rect.Right += newWidth - control->Width();
          Rect.Bottom += newHeight - control->Height();
          break;
        default: break;
      }
  }
}

void TWinControl::AlignControls(TControl* AControl, TRect& Rect) {
  if (AlignWork()) {
    AdjustClientRect(Rect);
    // Top and bottom strips take the full width first, left and right fit between them, the client
    // control fills what remains, then custom, then anchors.
    for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient, alCustom, alNone}) DoAlign(AControl, a, Rect);
    ControlsAligned();
  }
  // Only a showing control pushes its size to the window afterwards.
  if (FShowing) AdjustSize();
}

void TWinControl::SetBorderWidth(TBorderWidth Value) {
  if (FBorderWidth == Value) return;
  FBorderWidth = Value;
  Perform(CM_BORDERCHANGED, 0, 0);
}

void TWinControl::CMBorderChanged(TMessage&) {
  // The border changes the adjusted client rectangle, so the children are realigned and repainted.
  Realign();
  Invalidate();
}

void TWinControl::AdjustSize() {
  if (!ComponentState().Contains(csLoading) && FHandle) {
    // Pushes Width and Height to the window, passing through the WM_WINDOWPOSCHANGING checks, then
    // asks the parent to realign. Skipped while loading.
    SetWindowPos(FHandle, nullptr, 0, 0, Width(), Height(), SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOZORDER);
    RequestAlign();
  }
}

Boolean TWinControl::CanAutoSize(Integer& NewWidth, Integer& NewHeight) {
  // Without a window or with no visible children, the proposed size is left as it is.
  if (!FHandle) return true;
  // The extents of the visible children, moved to the client rectangle's corner.
  bool any = false;
  TRect ext{INT32_MAX, INT32_MAX, 0, 0};
  for (Integer i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (!c->Visible() && !ComponentState().Contains(csDesigning)) continue;
    any = true;
    ext.Left = std::min(ext.Left, c->Left());
    ext.Top = std::min(ext.Top, c->Top());
    ext.Right = std::max(ext.Right, c->Left() + c->Width());
    ext.Bottom = std::max(ext.Bottom, c->Top() + c->Height());
  }
  if (!any) return true;
  TRect client = GetClientRect();
  TRect adjusted = client;
  AdjustClientRect(adjusted);
  // Non-aligned children are shifted so that their extent starts at the adjusted client corner.
  // csAlignmentNeeded is cleared before EnableAlign, so this shift starts no realign.
  Integer dx = adjusted.Left - ext.Left, dy = adjusted.Top - ext.Top;
  if (dx != 0 || dy != 0) {
    DisableAlign();
    for (Integer i = 0; i < ControlCount(); ++i) {
      TControl* c = Controls(i);
      if (c->Align() == alNone) c->SetBounds(c->Left() + dx, c->Top() + dy, c->Width(), c->Height());
    }
    FControlState.Exclude(csAlignmentNeeded);
    EnableAlign();
  }
  // Extent plus frame plus border. With no frame, border 0 and children spanning Left 10..110,
  // they move by −10 and NewWidth is 100. With border 4, they move by −6 and NewWidth is 108.
  NewWidth = (ext.Right - ext.Left) + (Width() - client.Right) + (client.Right - adjusted.Right) + adjusted.Left;
  NewHeight = (ext.Bottom - ext.Top) + (Height() - client.Bottom) + (client.Bottom - adjusted.Bottom) + adjusted.Top;
  return true;
}

void TWinControl::ConstrainedResize(Integer& MinWidth, Integer& MinHeight, Integer& MaxWidth, Integer& MaxHeight) {
  inherited::ConstrainedResize(MinWidth, MinHeight, MaxWidth, MaxHeight);
}

void TWinControl::ChangeScale(Integer M, Integer D) {
  // Children are scaled before this control, with alignment held until both are done.
  DisableAlign();
  Finally enableAlign([&] { EnableAlign(); });
  ScaleControls(M, D);
  inherited::ChangeScale(M, D);
}

void TWinControl::ScaleControls(Integer M, Integer D) {
  for (Integer i = 0; i < ControlCount(); ++i) Controls(i)->ChangeScale(M, D);
}

void TWinControl::ScaleBy(Integer M, Integer D) {
  DisableAlign();
  {
    Finally enableAlign([&] { EnableAlign(); });
    // Only the children are scaled. Realign runs explicitly, because EnableAlign realigns only
    // when a request was recorded.
    ScaleControls(M, D);
  }
  Realign();
}

void TWinControl::ScrollBy(Integer DeltaX, Integer DeltaY) {
  // Window content is scrolled by the delta. Graphic children get their fields shifted directly,
  // without SetBounds or realign per child.
  if (FHandle && (DeltaX || DeltaY)) ScrollWindow(FHandle, DeltaX, DeltaY, nullptr, nullptr);
  for (TControl* c : FControls) {
    c->FLeft += DeltaX;
    c->FTop += DeltaY;
  }
  for (TWinControl* w : FWinControls) {
    if (w->FHandle) {
      // Windowed children with a window move through SetBounds, so the window and fields stay in
      // step. Those without a window move in their fields only.
      w->SetBounds(w->Left() + DeltaX, w->Top() + DeltaY, w->Width(), w->Height());
    } else {
      w->FLeft += DeltaX;
      w->FTop += DeltaY;
    }
  }
  Realign();
}

TPoint TWinControl::GetClientOrigin() {
  POINT p{0, 0};
  ::win::ClientToScreen(Handle(), &p);
  return p;
}

TRect TWinControl::GetClientRect() {
  // Without a window, TControl's rectangle is used.
  if (!FHandle) return TControl::GetClientRect();
  RECT r;
  ::win::GetClientRect(FHandle, &r);
  return r;
}

void TWinControl::SetClientSizeCore(Integer AWidth, Integer AHeight) {
  // The non-client size is kept. Width 120 with client width 116, asked for 200, gives 204.
  TRect client = GetClientRect();
  SetBounds(Left(), Top(), Width() - client.Right + AWidth, Height() - client.Bottom + AHeight);
}

void TWinControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  // The size is clamped first, so an unchanged request returns before any handler runs.
  ClampBounds(ALeft, ATop, AWidth, AHeight);
  if (ALeft == Left() && ATop == Top() && AWidth == Width() && AHeight == Height()) return;
  // OnCanResize, OnConstrainedResize, the window's OnResize and those of the
  // children aligned in it may free this control or its form.
  TDispatchHold hold(this);
  const bool wasDestroying = ComponentState().Contains(csDestroying);
  // Distinguishes a control freed during this call from one that was already being destroyed
  // before it.
  const auto freed = [&] { return !wasDestroying && ComponentState().Contains(csDestroying); };
  // A refused size keeps the current size, but the move still applies.
  if (!CheckNewSize(AWidth, AHeight)) {
    AWidth = Width();
    AHeight = Height();
  }
  if (freed()) return;
  if (ALeft == Left() && ATop == Top() && AWidth == Width() && AHeight == Height()) return;
  // A minimized window is not moved; its fields change instead. Otherwise the fields come back
  // from the window through WMWindowPosChanged and WMMove.
  if (FHandle && !IsIconic(FHandle)) {
    SetWindowPos(FHandle, nullptr, ALeft, ATop, AWidth, AHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    if (freed()) return;
  } else {
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
  }
  UpdateAnchorRules();
  RequestAlign();
}

void TWinControl::UpdateBounds() {
  RECT r;
  // The window rectangle is in screen coordinates. A child window's rectangle is converted to its
  // parent's client coordinates, while a top-level window keeps screen coordinates.
  GetWindowRect(FHandle, &r);
  if (GetWindowLongW(FHandle, GWL_STYLE) & WS_CHILD) {
    HWND p = ::win::GetParent(FHandle);
    if (p) {
      POINT tl{r.left, r.top}, br{r.right, r.bottom};
      ::win::ScreenToClient(p, &tl);
      ::win::ScreenToClient(p, &br);
      r = RECT{tl.x, tl.y, br.x, br.y};
    }
  }
  UpdateBoundsRect(r);
}

void TWinControl::WMWindowPosChanged(TMessage& Message) {
  // Bounds are not read from a window that DestroyWindowHandle is taking down.
  if (!FControlState.Contains(csDestroyingHandle) && FHandle) UpdateBounds();
  inherited::Dispatch(Message);
}

void TWinControl::WMWindowPosChanging(TMessage& Message) {
  // Sizes from outside (SetWindowPos, AdjustSize) pass the same checks as SetBounds.
  TWMWindowPosChanging m(Message);
  WINDOWPOS* pos = m.WindowPos();
  // Only real resizes are checked, outside streaming and destruction. A refused size becomes
  // SWP_NOSIZE, so any move in the same call still happens.
  if (pos && !ComponentState().Contains(csReading) && !ComponentState().Contains(csDestroying) &&
      !(pos->flags & SWP_NOSIZE)) {
    Integer w = pos->cx, h = pos->cy;
    if (CheckNewSize(w, h)) {
      pos->cx = w;
      pos->cy = h;
    } else {
      pos->flags |= SWP_NOSIZE;
    }
  }
  inherited::Dispatch(Message);
}

void TWinControl::WMSize(TMessage& Message) {
  // The fields follow the window before the children are realigned to the new client size.
  // OnResize comes last and not while loading.
  if (FHandle) UpdateBounds();
  inherited::Dispatch(Message);
  // A control freed by a handler of the alignment (held by the message, so
  // only detached) tells no OnResize.
  const bool wasDestroying = ComponentState().Contains(csDestroying);
  Realign();
  if (!wasDestroying && ComponentState().Contains(csDestroying)) return;
  if (!ComponentState().Contains(csLoading)) Resize();
}

void TWinControl::WMMove(TMessage& Message) {
  if (FHandle) UpdateBounds();
  inherited::Dispatch(Message);
}

// Painting.

void TWinControl::Invalidate() { Perform(CM_INVALIDATE, 0, 0); }

void TWinControl::CMInvalidate(TMessage& Message) {
  if (!FHandle || ComponentState().Contains(csDestroying)) return;
  // Each ancestor is told with WParam 1, which here only passes the notice further up. Only the
  // control that asked (WParam 0) invalidates its own window.
  if (FParent) static_cast<TControl*>(FParent)->Perform(CM_INVALIDATE, 1, 0);
  if (Message.WParam == 0) {
    // An opaque control's background is not erased. Graphic children that draw with the parent's
    // background are invalidated too.
    InvalidateRect(FHandle, nullptr, !FControlStyle.Contains(csOpaque));
    for (TControl* c : FControls)
      if (c->ControlStyle().Contains(csParentBackground)) c->Invalidate();
  }
}

void TWinControl::Update() {
  if (FHandle) UpdateWindow(FHandle);
}

void TWinControl::Repaint() {
  Invalidate();
  Update();
}

void TWinControl::WMPaint(TMessage& Message) {
  TWMPaint m(Message);
  // A supplied DC (from PaintTo, PaintControls or the memory pass of PaintDoubleBuffered) or no
  // double buffering paints directly. A plain window with no children and no custom paint uses the
  // default handling.
  if (!FDoubleBuffered || m.DC()) {
    if (!FControlState.Contains(csCustomPaint) && ControlCount() == 0)
      inherited::Dispatch(Message);
    else
      PaintHandler(Message);
  } else {
    PaintDoubleBuffered(Message);
  }
}

void TWinControl::WMPaintCustom(TMessage& Message) {
  // csCustomPaint forces PaintHandler, so a TCustomControl without children still reaches its
  // Paint. It is cleared even if painting throws.
  FControlState.Include(csCustomPaint);
  Finally clear([this] { FControlState.Exclude(csCustomPaint); });
  WMPaint(Message);
}

namespace {

// The off-screen picture of PaintDoubleBuffered, kept between paints in the
// screen's format and grown as needed, and whether a paint draws into it.
struct TDoubleBufferPicture {
  // Bitmap is the shared picture, Width and Height its size, and Busy is set while a paint draws
  // into it.
  HBITMAP Bitmap{};
  int Width = 0, Height = 0;
  bool Busy = false;
};
TDoubleBufferPicture gDoubleBuffer;

}  // namespace

void controls_detail::FreeDoubleBufferPicture() {
  if (gDoubleBuffer.Bitmap) DeleteObject(gDoubleBuffer.Bitmap);
  // Reset to empty, so the next double-buffered paint makes a new picture.
  gDoubleBuffer = TDoubleBufferPicture();
}

// Paints the window off screen and copies that to the screen, so the window
// never shows half-painted. Only the update area is cleared (black, as a
// fresh picture is), erased, painted (the memory DC is clipped to it) and
// copied, into a picture of the screen's format kept for every control; a
// paint inside a paint takes a picture of its own.
void TWinControl::PaintDoubleBuffered(TMessage& Message) {
  const TRect client = GetClientRect();
  // At least 1×1, so a window with an empty client area still gets a bitmap.
  const int width = std::max(1, client.Right), height = std::max(1, client.Bottom);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(FHandle, &ps);
  Finally endPaint([&] {
    // WParam is cleared so that the message does not carry the memory DC out. EndPaint runs even
    // if painting throws.
    Message.WParam = 0;
    EndPaint(FHandle, &ps);
  });
  TRect area;
  // No overlap gives an empty area, so the clear and the copy cover nothing.
  if (!IntersectRect(&area, &ps.rcPaint, &client)) area = TRect();
  // A paint that runs while the shared picture is busy must not draw into it, so it makes a
  // temporary one.
  const bool shared = !gDoubleBuffer.Busy;
  HDC screen = GetDC(nullptr);
  HBITMAP bmp = nullptr;
  if (shared) {
    TDoubleBufferPicture& p = gDoubleBuffer;
    // The picture only grows, per dimension. A 300×200 picture meeting a 400×150 window is remade
    // at 400×200.
    if (p.Bitmap && (width > p.Width || height > p.Height)) {
      DeleteObject(p.Bitmap);
      p.Bitmap = nullptr;
    }
    if (!p.Bitmap) {
      p.Width = std::max(p.Width, width);
      p.Height = std::max(p.Height, height);
      // The bitmap is made from the screen DC: one made from a fresh memory DC would be
      // monochrome.
      p.Bitmap = CreateCompatibleBitmap(screen, p.Width, p.Height);
    }
    bmp = p.Bitmap;
  } else {
    bmp = CreateCompatibleBitmap(screen, width, height);
  }
  ReleaseDC(nullptr, screen);
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, bmp);
  if (shared) gDoubleBuffer.Busy = true;
  Finally release([&] {
    SelectObject(mem, old);
    DeleteDC(mem);
    if (shared)
      gDoubleBuffer.Busy = false;
    else
      DeleteObject(bmp);
  });
  // Only the update area is cleared and clipped, so the rest of the shared picture is left as it
  // is.
  PatBlt(mem, area.Left, area.Top, area.Width(), area.Height(), BLACKNESS);
  IntersectClipRect(mem, area.Left, area.Top, area.Right, area.Bottom);
  // WParam equal to LParam marks the memory pass. WMEraseBkgnd fills only then, or when double
  // buffering is off.
  Perform(WM_ERASEBKGND, WPARAM(mem), LPARAM(mem));
  Message.WParam = WPARAM(mem);
  // With the memory DC in WParam, this takes WMPaint's direct branch instead of returning here.
  WMPaint(Message);
  BitBlt(dc, area.Left, area.Top, area.Width(), area.Height(), mem, area.Left, area.Top, SRCCOPY);
}

void TWinControl::PaintHandler(TMessage& Message) {
  TWMPaint m(Message);
  HDC dc = m.DC();
  PAINTSTRUCT ps;
  bool own = dc == nullptr;
  // Without a supplied DC, the paint is begun here and ended even if painting throws.
  if (own) dc = BeginPaint(FHandle, &ps);
  Finally endPaint([&] { if (own) EndPaint(FHandle, &ps); });
  if (FControls.empty()) {
    PaintWindow(dc);
  } else {
    // Opaque graphic children hide the window's own painting beneath them.
    int save = SaveDC(dc);
    int clip = SIMPLEREGION;
    for (TControl* c : FControls)
      if ((c->Visible() ||
           (c->ComponentState().Contains(csDesigning) && !c->ControlStyle().Contains(csNoDesignVisible))) &&
          c->ControlStyle().Contains(csOpaque)) {
        clip = ExcludeClipRect(dc, c->Left(), c->Top(), c->Left() + c->Width(), c->Top() + c->Height());
        // Once the opaque children cover everything, the window's own painting is skipped.
        if (clip == NULLREGION) break;
      }
    if (clip != NULLREGION) PaintWindow(dc);
    RestoreDC(dc, save);
  }
  // Graphic children are painted over the window's own painting.
  PaintControls(dc, nullptr);
}

void TWinControl::PaintWindow(HDC DC) {
  TMessage m;
  m.Msg = WM_PAINT;
  m.WParam = WPARAM(DC);
  // The default WM_PAINT handling paints into the given DC. TCustomControl overrides PaintWindow
  // to call its Paint.
  DefaultHandler(m);
}

void TWinControl::PaintControls(HDC DC, TControl* First) {
  size_t i = 0;
  if (First) {
    auto it = std::find(FControls.begin(), FControls.end(), First);
    // Painting starts at First, or from the first child when First is null or not found.
    if (it != FControls.end()) i = size_t(it - FControls.begin());
  }
  // The list is copied so that a paint handler changing the children does not disturb the loop.
  std::vector<TControl*> list = FControls;
  for (; i < list.size(); ++i) {
    TControl* c = list[i];
    if (!(c->Visible() ||
          (c->ComponentState().Contains(csDesigning) && !c->ControlStyle().Contains(csNoDesignVisible))))
      continue;
    RECT r = c->BoundsRect();
    // Children outside the DC's clip region are skipped.
    if (!RectVisible(DC, &r)) continue;
    // csPaintCopy is passed on to the child for this paint only.
    if (FControlState.Contains(csPaintCopy)) c->FControlState.Include(csPaintCopy);
    int save = SaveDC(DC);
    POINT org;
    GetWindowOrgEx(DC, &org);
    // The child paints at its own origin. A child at (40,20) on a DC whose origin is (0,0) gets
    // the origin (−40,−20) and a clip of its own size.
    SetWindowOrgEx(DC, org.x - c->Left(), org.y - c->Top(), nullptr);
    IntersectClipRect(DC, 0, 0, c->Width(), c->Height());
    c->Perform(WM_PAINT, WPARAM(DC), 0);
    RestoreDC(DC, save);
    c->FControlState.Exclude(csPaintCopy);
  }
  for (TWinControl* w : FWinControls)
    if (w->FCtl3D && w->ControlStyle().Contains(csFramed) && w->Visible()) {
      HBRUSH shadow = CreateSolidBrush(COLORREF(ColorToRGB(clBtnShadow)));
      HBRUSH light = CreateSolidBrush(COLORREF(ColorToRGB(clBtnHighlight)));
      // Framed 3-D windowed children get a one-pixel frame just outside them: shadow along the
      // outer top and left, highlight along the outer bottom and right. The brushes are made and
      // deleted per child.
      RECT a{w->Left() - 1, w->Top() - 1, w->Left() + w->Width(), w->Top() + w->Height()};
      RECT b{w->Left(), w->Top(), w->Left() + w->Width() + 1, w->Top() + w->Height() + 1};
      FrameRect(DC, &a, shadow);
      FrameRect(DC, &b, light);
      DeleteObject(shadow);
      DeleteObject(light);
    }
}

void TWinControl::PaintTo(HDC DC, Integer X, Integer Y) {
  if (!FHandle) return;
  int save = SaveDC(DC);
  POINT org;
  GetViewportOrgEx(DC, &org);
  // Draws this control into a foreign DC at X,Y: viewport shifted, clipped to the control's size,
  // erased, then painted with csPaintCopy set.
  SetViewportOrgEx(DC, org.x + X, org.y + Y, nullptr);
  IntersectClipRect(DC, 0, 0, Width(), Height());
  // LParam 0 marks this as not the memory pass, so a double-buffered control does not fill its
  // background here.
  Perform(WM_ERASEBKGND, WPARAM(DC), 0);
  FControlState.Include(csPaintCopy);
  Perform(WM_PAINT, WPARAM(DC), 0);
  FControlState.Exclude(csPaintCopy);
  RestoreDC(DC, save);
  for (TWinControl* w : FWinControls)
    if (w->Visible()) w->PaintTo(DC, X + w->Left(), Y + w->Top());
}

void TWinControl::WMEraseBkgnd(TMessage& Message) {
  TWMEraseBkgnd m(Message);
  bool memory = Message.WParam == WPARAM(Message.LParam);
  // A double-buffered window's screen erase is skipped. Its background is filled only in
  // PaintDoubleBuffered's memory pass, which avoids flicker.
  if (!FDoubleBuffered || memory) {
    // With ParentBackground the parent's colour shows through.
    TBrush* brush = FBrush;
    if (FParent && FControlStyle.Contains(csParentBackground)) brush = FParent->FBrush;
    RECT r = GetClientRect();
    FillRect(m.DC(), &r, brush->Handle());
  }
  // 1 reports the background as erased, so Windows does not erase it again.
  Message.Result = 1;
}

void TWinControl::WMNCPaint(TMessage& Message) { inherited::Dispatch(Message); }

HDC TWinControl::GetDeviceContext(HWND& WindowHandle) {
  WindowHandle = Handle();
  // The window is created if needed. A failing GetDC throws, and the caller must release the DC.
  HDC dc = GetDC(WindowHandle);
  if (!dc) throw EOutOfResources(u"Out of system resources");
  return dc;
}

void TWinControl::SetDoubleBuffered(Boolean Value) {
  if (FDoubleBuffered == Value) return;
  FDoubleBuffered = Value;
  // An explicit setting stops following the parent. CMDoubleBufferedChanged tells the children,
  // who may follow it.
  FParentDoubleBuffered = false;
  Perform(CM_DOUBLEBUFFEREDCHANGED, 0, 0);
}

void TWinControl::SetParentDoubleBuffered(Boolean Value) {
  if (FParentDoubleBuffered == Value) return;
  FParentDoubleBuffered = Value;
  if (FParent) Perform(CM_PARENTDOUBLEBUFFEREDCHANGED, 0, 0);
}

void TWinControl::CMDoubleBufferedChanged(TMessage&) {
  NotifyControls(CM_PARENTDOUBLEBUFFEREDCHANGED);
  Invalidate();
}

void TWinControl::CMParentDoubleBufferedChanged(TMessage&) {
  if (!FParentDoubleBuffered || !FParent) return;
  SetDoubleBuffered(FParent->FDoubleBuffered);
  // SetDoubleBuffered turns off following the parent, so it is turned back on after copying the
  // parent's value.
  FParentDoubleBuffered = true;
}

void TWinControl::SetParentBackground(Boolean Value) {
  if (ParentBackground() == Value) return;
  // Background drawing changes, so the control is repainted.
  if (Value)
    FControlStyle.Include(csParentBackground);
  else
    FControlStyle.Exclude(csParentBackground);
  Invalidate();
}

void TWinControl::SetCtl3D(Boolean Value) {
  if (FCtl3D == Value) return;
  FCtl3D = Value;
  // An explicit setting stops following the parent, and the children are told.
  FParentCtl3D = false;
  Perform(CM_CTL3DCHANGED, 0, 0);
}

void TWinControl::SetParentCtl3D(Boolean Value) {
  if (FParentCtl3D == Value) return;
  FParentCtl3D = Value;
  // While reading, no notice is sent. ReadState sends CM_PARENTCTL3DCHANGED once reading ends.
  if (FParent && !ComponentState().Contains(csReading)) Perform(CM_PARENTCTL3DCHANGED, 0, 0);
}

void TWinControl::CMCtl3DChanged(TMessage&) { NotifyControls(CM_PARENTCTL3DCHANGED); }

void TWinControl::CMParentCtl3DChanged(TMessage&) {
  if (!FParentCtl3D || !FParent) return;
  SetCtl3D(FParent->FCtl3D);
  // SetCtl3D turns off following the parent, so it is turned back on after copying the parent's
  // value.
  FParentCtl3D = true;
}

void TWinControl::CMColorChanged(TMessage& Message) {
  TControl::CMColorChanged(Message);
  // The brush follows the new colour before the children are told.
  FBrush->SetColor(Color());
  NotifyControls(CM_PARENTCOLORCHANGED);
}

void TWinControl::CMFontChanged(TMessage& Message) {
  TControl::CMFontChanged(Message);
  // The font is set on the existing window without redrawing.
  if (FHandle) Perform(WM_SETFONT, WPARAM(Font()->Handle()), 0);
  NotifyControls(CM_PARENTFONTCHANGED);
}

void TWinControl::CMShowHintChanged(TMessage& Message) {
  inherited::Dispatch(Message);
  NotifyControls(CM_PARENTSHOWHINTCHANGED);
}

void TWinControl::CMBiDiModeChanged(TMessage& Message) {
  inherited::Dispatch(Message);
  // Right-to-left styles are fixed at creation, so the window is remade, but only in a Middle East
  // locale and only for WParam 0.
  if (SysLocaleMiddleEast && Message.WParam == 0) RecreateWnd();
  NotifyControls(CM_PARENTBIDIMODECHANGED);
}

void TWinControl::CMTextChanged(TMessage& Message) { inherited::Dispatch(Message); }

void TWinControl::CMCursorChanged(TMessage&) {
  POINT p;
  GetCursorPos(&p);
  // When the pointer is over this control, WM_SETCURSOR runs again so the new cursor shows without
  // a mouse move.
  if (FHandle && FindDragTarget(p, false) == this) Perform(WM_SETCURSOR, WPARAM(FHandle), HTCLIENT);
}

void TWinControl::WMSetCursor(TMessage& Message) {
  TWMSetCursor m(Message);
  // A forced screen cursor wins. Otherwise the cursor of the child under the pointer is used, then
  // this control's own; design time uses the arrow.
  if (m.CursorWnd() == FHandle && m.HitTest() == HTCLIENT) {
    TCursor cursor = ScreenCursor();
    if (cursor == crDefault) {
      POINT p;
      GetCursorPos(&p);
      TControl* c = ControlAtPos(ScreenToClient(p), false);
      if (c) cursor = c->ComponentState().Contains(csDesigning) ? TCursor(crArrow) : c->Cursor();
      if (cursor == crDefault) cursor = ComponentState().Contains(csDesigning) ? TCursor(crArrow) : Cursor();
    }
    if (cursor != crDefault) {
      ::win::SetCursor(CursorHandle(cursor));
      // Result 1 stops the class's default cursor from replacing the one just set.
      Message.Result = 1;
      return;
    }
  }
  inherited::Dispatch(Message);
}

void TWinControl::WMNCHitTest(TMessage& Message) { inherited::Dispatch(Message); }

// Reflected notifications.

Boolean TWinControl::DoControlMsg(HWND ControlHandle, TMessage& Message) {
  TWinControl* c = FindControl(ControlHandle);
  if (!c) return false;
  // The message is reflected to the framework control owning the child window, as Msg + CN_BASE.
  // Returns false when the handle belongs to no framework control.
  Message.Result = c->Perform(Message.Msg + CN_BASE, Message.WParam, Message.LParam);
  return true;
}

void TWinControl::WMCommand(TMessage& Message) {
  if (!DoControlMsg(reinterpret_cast<HWND>(Message.LParam), Message)) inherited::Dispatch(Message);
}

void TWinControl::WMNotify(TMessage& Message) { inherited::Dispatch(Message); }

void TWinControl::WMHScroll(TMessage& Message) {
  if (!DoControlMsg(reinterpret_cast<HWND>(Message.LParam), Message)) inherited::Dispatch(Message);
}

void TWinControl::WMVScroll(TMessage& Message) {
  if (!DoControlMsg(reinterpret_cast<HWND>(Message.LParam), Message)) inherited::Dispatch(Message);
}

void TWinControl::WMCompareItem(TMessage& Message) {
  auto* s = reinterpret_cast<COMPAREITEMSTRUCT*>(Message.LParam);
  // Item messages name the item window in their structures. A null structure falls through to
  // default handling.
  if (!s || !DoControlMsg(s->hwndItem, Message)) inherited::Dispatch(Message);
}

void TWinControl::WMDeleteItem(TMessage& Message) {
  auto* s = reinterpret_cast<DELETEITEMSTRUCT*>(Message.LParam);
  if (!s || !DoControlMsg(s->hwndItem, Message)) inherited::Dispatch(Message);
}

void TWinControl::WMDrawItem(TMessage& Message) {
  auto* s = reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam);
  if (!s || !DoControlMsg(s->hwndItem, Message)) inherited::Dispatch(Message);
}

void TWinControl::WMMeasureItem(TMessage& Message) {
  auto* s = reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam);
  // The measure structure has no window handle, so the item window is found by its ID. CreateWnd
  // gives child windows nonzero IDs for this.
  HWND item = s && FHandle ? GetDlgItem(FHandle, int(s->CtlID)) : nullptr;
  if (!item || !DoControlMsg(item, Message)) inherited::Dispatch(Message);
}

void TWinControl::WMCharToItem(TMessage& Message) {
  if (!DoControlMsg(reinterpret_cast<HWND>(Message.LParam), Message)) inherited::Dispatch(Message);
}

void TWinControl::WMVKeyToItem(TMessage& Message) {
  if (!DoControlMsg(reinterpret_cast<HWND>(Message.LParam), Message)) inherited::Dispatch(Message);
}

void TWinControl::WMParentNotify(TMessage& Message) {
  // Only create and destroy notices carry a child handle in LParam, so only those are reflected.
  Word event = Word(Message.WParam & 0xFFFF);
  if ((event == WM_CREATE || event == WM_DESTROY) &&
      DoControlMsg(reinterpret_cast<HWND>(Message.LParam), Message))
    return;
  inherited::Dispatch(Message);
}

void TWinControl::WMCtlColor(TMessage& Message) { inherited::Dispatch(Message); }

void TWinControl::WMSysColorChange(TMessage& Message) {
  // Children are told through CMSysColorChange before the default handling.
  Perform(CM_SYSCOLORCHANGE, 0, 0);
  inherited::Dispatch(Message);
}

void TWinControl::CMSysColorChange(TMessage&) { NotifyControls(CM_SYSCOLORCHANGE); }
void TWinControl::CMSysFontChanged(TMessage&) { NotifyControls(CM_SYSFONTCHANGED); }

void TWinControl::WMWinIniChange(TMessage& Message) {
  inherited::Dispatch(Message);
  Perform(CM_WININICHANGE, Message.WParam, Message.LParam);
}

void TWinControl::WMFontChange(TMessage& Message) {
  inherited::Dispatch(Message);
  Perform(CM_FONTCHANGE, 0, 0);
}

void TWinControl::WMTimeChange(TMessage& Message) {
  inherited::Dispatch(Message);
  Perform(CM_TIMECHANGE, 0, 0);
}

// These system notices go to every child until one answers with a nonzero Result.
void TWinControl::CMWinIniChange(TMessage& Message) { Broadcast(Message); }
void TWinControl::CMFontChange(TMessage& Message) { Broadcast(Message); }
void TWinControl::CMTimeChange(TMessage& Message) { Broadcast(Message); }
void TWinControl::CMChanged(TMessage& Message) { inherited::Dispatch(Message); }

void TWinControl::WMContextMenu(TMessage& Message) {
  // Another handler has already answered, for example the parent in DefaultHandler.
  if (Message.Result != 0) return;
  TWMContextMenu m(Message);
  TPoint pt = m.Pos();
  // (−1,−1) means the menu was asked for from the keyboard, with no position, so no child lookup
  // is made. A graphic child under the point gets the first chance.
  if (!(pt.X == -1 && pt.Y == -1)) {
    TControl* c = ControlAtPos(ScreenToClient(pt), false);
    if (c && !Is<TWinControl>(c)) {
      Message.Result = c->Perform(WM_CONTEXTMENU, Message.WParam, Message.LParam);
      if (Message.Result != 0) return;
    }
  }
  TControl::WMContextMenu(Message);
}

void TWinControl::CMMouseWheel(TMessage& Message) { TControl::CMMouseWheel(Message); }

void TWinControl::CMDrag(TMessage& Message) { TControl::CMDrag(Message); }

// Focus.

Boolean TWinControl::CanFocus() {
  TWinControl* form = GetParentFormControl(this);
  TControl* c = this;
  // Every control from this one up to, but not including, its form must be visible and enabled.
  // Without a form, the whole chain up to the top is checked.
  while (c && c != form) {
    if (!(c->Visible() && c->Enabled())) return false;
    c = c->Parent();
  }
  return true;
}

// True only when this window holds the native focus.
Boolean TWinControl::Focused() { return FHandle && GetFocus() == FHandle; }

void TWinControl::SetFocus() {
  // Goes through the focus root's FocusControl, whose resulting WM_SETFOCUS runs the exit and
  // enter chain. Without a root, the native focus is set directly.
  TWinControl* root = FocusRoot(this);
  if (root)
    root->FocusControl(this);
  else
    ::win::SetFocus(Handle());
}

void TWinControl::FocusControl(TWinControl* Control) {
  if (Control) ::win::SetFocus(Control->Handle());
}

namespace {

// Counts the focus changes, so that a step can tell that the focus moved on
// while its message ran.
int gFocusCount = 0;

// Sends a focus step; false when the focus moved on meanwhile or the
// handler raised (the application's hook took the exception).
// A control freed by its own handler moved the focus only by leaving: the
// focus goes on to where it was going.
bool SendFocusMessage(TWinControl* Control, Cardinal Msg) {
  // Snapshots of both counters. The focus count changes when a handler starts another focus move,
  // and the error count changes when MainWndProc caught an exception.
  int focus = gFocusCount, errors = HandledExceptionCount;
  TDispatchHold hold(Control);
  // With a window, the step goes through the window procedure, so MainWndProc catches and counts
  // exceptions. Without one, it is performed directly.
  if (Control->HandleAllocated())
    SendMessageW(Control->WindowHandle(), Msg, 0, 0);
  else
    Control->Perform(Msg, 0, 0);
  const bool freed = Control->ComponentState().Contains(csDestroying);
  return (focus == gFocusCount || freed) && errors == HandledExceptionCount;
}

}  // namespace

Boolean TWinControl::SetFocusedControl(TWinControl* Control) {
  // Raised on every call, including early returns, so an outer move sees that a nested one
  // happened.
  ++gFocusCount;
  // A control outside this root is not this root's concern and is accepted without change.
  if (!Control || (Control != this && !ContainsControl(Control))) return true;
  // A second move to a control already being focused is refused.
  if (Control->FControlState.Contains(csFocusing)) return false;
  Control->FControlState.Include(csFocusing);
  // Held: the control may be freed by its own CM_ENTER.
  TDispatchHold hold(Control);
  Finally focusing([&] { Control->FControlState.Exclude(csFocusing); });
  // With no focused control yet, the move starts from this root.
  if (!FFocusedControl) FFocusedControl = this;
  if (FFocusedControl == Control) return true;
  // The focus leaves the old control and its parents up to one that holds
  // the new control, then enters from there down to the new one.
  // A handler on the way that frees the new control (or what holds it) ends
  // the move: the control left the form.
  auto gone = [&] { return Control->ComponentState().Contains(csDestroying) || !ContainsControl(Control); };
  // Leaving climbs from the old control until it reaches one that holds the new control. The mark
  // is updated before each CM_EXIT, so a handler sees the new position.
  while (FFocusedControl && !FFocusedControl->ContainsControl(Control)) {
    TWinControl* leaving = FFocusedControl;
    FFocusedControl = leaving->FParent;
    if (!SendFocusMessage(leaving, CM_EXIT) || gone()) return false;
  }
  while (FFocusedControl && FFocusedControl != Control) {
    // Entering goes down one level at a time, from just below the mark. Edit1 in Panel1 to Edit2
    // in Panel2, both on F, sends: CM_EXIT to Edit1, then Panel1, then CM_ENTER to Panel2, then
    // Edit2.
    TWinControl* step = Control;
    while (step->FParent && step->FParent != FFocusedControl) step = step->FParent;
    FFocusedControl = step;
    if (!SendFocusMessage(step, CM_ENTER) || gone()) return false;
  }
  // The children hear of the change only after the whole move succeeded.
  Perform(CM_FOCUSCHANGED, 0, LPARAM(Control));
  return true;
}

void TWinControl::WMSetFocus(TMessage& Message) { inherited::Dispatch(Message); }
void TWinControl::WMKillFocus(TMessage& Message) { inherited::Dispatch(Message); }

void TWinControl::CMFocusChanged(TMessage& Message) { Broadcast(Message); }

void TWinControl::CMEnter(TMessage&) { DoEnter(); }
void TWinControl::CMExit(TMessage&) { DoExit(); }

void TWinControl::DoEnter() {
  if (Assigned(FOnEnter)) FOnEnter(this);
}

void TWinControl::DoExit() {
  if (Assigned(FOnExit)) FOnExit(this);
}

void TWinControl::SetTabStop(Boolean Value) {
  if (FTabStop == Value) return;
  FTabStop = Value;
  if (FHandle) {
    // The window style follows live. CM_TABSTOPCHANGED goes out whether or not a window exists.
    LONG_PTR style = GetWindowLongW(FHandle, GWL_STYLE);
    SetWindowLongW(FHandle, GWL_STYLE, Value ? (style | WS_TABSTOP) : (style & ~LONG_PTR(WS_TABSTOP)));
  }
  Perform(CM_TABSTOPCHANGED, 0, 0);
}

TTabOrder TWinControl::TabOrder() {
  // The tab order is the position in the parent's tab list. It is −1 without a parent or when not
  // listed.
  if (!FParent) return -1;
  auto& list = FParent->FTabList;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? TTabOrder(-1) : TTabOrder(it - list.begin());
}

void TWinControl::SetTabOrder(TTabOrder Value) {
  // While reading, siblings may still be missing, so the value is stored for FixupTabList.
  if (FControlState.Contains(csReadingState))
    FTabOrder = Value;
  else
    UpdateTabOrder(Value);
}

void TWinControl::UpdateTabOrder(TTabOrder Value) {
  if (!FParent) return;
  TTabOrder cur = TabOrder();
  if (cur < 0) return;
  auto& list = FParent->FTabList;
  Integer count = Integer(list.size());
  // Clamped to the list. With 3 entries, Value 10 becomes 2.
  Integer v = std::clamp<Integer>(Value, 0, count - 1);
  if (v == cur) return;
  list.erase(list.begin() + cur);
  list.insert(list.begin() + v, this);
}

void TWinControl::FixupTabList() {
  // Stored orders fill their slots, and out-of-range ones are ignored. Applying them in ascending
  // order settles each lower position first: A=2, B=0, C=1 gives B, C, A.
  std::vector<TWinControl*> order(FWinControls.size(), nullptr);
  for (TWinControl* w : FWinControls) {
    Integer j = w->FTabOrder;
    if (j >= 0 && size_t(j) < order.size()) order[size_t(j)] = w;
  }
  for (size_t i = 0; i < order.size(); ++i)
    if (order[i]) order[i]->UpdateTabOrder(TTabOrder(i));
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List) {
  // Depth-first pre-order: each child, then its descendants. Entries are appended to List without
  // clearing it.
  for (TWinControl* w : FTabList) {
    List.push_back(w);
    w->GetTabOrderList(List);
  }
}

void TWinControl::GetTabOrderList(TList* List) {
  std::vector<TWinControl*> v;
  GetTabOrderList(v);
  for (TWinControl* w : v) List->Add(w);
}

TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, Boolean GoForward, Boolean CheckTabStop,
                                          Boolean CheckParent) {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  if (list.empty()) return nullptr;
  Integer count = Integer(list.size());
  auto found = std::find(list.begin(), list.end(), CurControl);
  // Unknown CurControl: forward starts at the last entry so the first step wraps to 0, and
  // backward starts at 0 so the first step goes to the last.
  Integer start = found == list.end() ? (GoForward ? count - 1 : 0) : Integer(found - list.begin());
  Integer i = start;
  do {
    if (GoForward) {
      if (++i == count) i = 0;
    } else {
      if (i == 0) i = count;
      --i;
    }
    TWinControl* c = list[size_t(i)];
    // The walk wraps once around the list, trying start itself last. CheckParent limits hits to
    // direct children.
    if (c->CanFocus() && (!CheckTabStop || c->TabStop()) && (!CheckParent || c->FParent == this)) return c;
  } while (i != start);
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, Boolean GoForward, Boolean CheckTabStop) {
  // Without tab-stop checks, only direct children are taken.
  TWinControl* c = FindNextControl(CurControl, GoForward, CheckTabStop, !CheckTabStop);
  if (c) c->SetFocus();
}

void TWinControl::SelectFirst() {
  // A tab stop is preferred. Otherwise any focusable control is taken.
  TWinControl* c = FindNextControl(nullptr, true, true, false);
  if (!c) c = FindNextControl(nullptr, true, false, false);
  if (c) c->SetFocus();
}

// Keys.

TWinControl* TWinControl::ParentFormOf() { return GetParentFormControl(this); }

Boolean TWinControl::DoKeyDown(TWMKey& Message) {
  TWinControl* form = ParentFormOf();
  // A form with key preview sees the key first, and its handling stops the key here when it claims
  // it.
  if (form && form != this && form->FormKeyPreview() && form->DoKeyDown(Message)) return true;
  if (!FControlStyle.Contains(csNoStdEvents)) {
    Word key = Message.CharCode();
    KeyDown(key, KeyDataToShiftState(Message.KeyData()));
    // Changes made by the handler are written back. A key set to 0 is swallowed.
    Message.SetCharCode(key);
    if (key == 0) return true;
  }
  return false;
}

Boolean TWinControl::DoKeyUp(TWMKey& Message) {
  TWinControl* form = ParentFormOf();
  if (form && form != this && form->FormKeyPreview() && form->DoKeyUp(Message)) return true;
  if (!FControlStyle.Contains(csNoStdEvents)) {
    Word key = Message.CharCode();
    KeyUp(key, KeyDataToShiftState(Message.KeyData()));
    Message.SetCharCode(key);
    if (key == 0) return true;
  }
  return false;
}

Boolean TWinControl::DoKeyPress(TWMKey& Message) {
  TWinControl* form = ParentFormOf();
  if (form && form != this && form->FormKeyPreview() && form->DoKeyPress(Message)) return true;
  if (!FControlStyle.Contains(csNoStdEvents)) {
    Char c = Char(Message.CharCode());
    KeyPress(c);
    // The character is written back. A character set to 0 is swallowed.
    Message.SetCharCode(Word(c));
    if (c == 0) return true;
  }
  return false;
}

void TWinControl::KeyDown(Word& Key, TShiftState Shift) {
  if (Assigned(FOnKeyDown)) FOnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(Word& Key, TShiftState Shift) {
  if (Assigned(FOnKeyUp)) FOnKeyUp(this, Key, Shift);
}

void TWinControl::KeyPress(Char& Key) {
  if (Assigned(FOnKeyPress)) FOnKeyPress(this, Key);
}

void TWinControl::WMKeyDown(TMessage& Message) {
  TWMKey m(Message);
  // A key handler may free this control: it is then destroying.
  if (!DoKeyDown(m) && !ComponentState().Contains(csDestroying)) inherited::Dispatch(Message);
}

void TWinControl::WMSysKeyDown(TMessage& Message) {
  TWMKey m(Message);
  // A key handler may free this control: it is then destroying.
  if (!DoKeyDown(m) && !ComponentState().Contains(csDestroying)) inherited::Dispatch(Message);
}

void TWinControl::WMKeyUp(TMessage& Message) {
  TWMKey m(Message);
  if (!DoKeyUp(m) && !ComponentState().Contains(csDestroying)) inherited::Dispatch(Message);
}

void TWinControl::WMSysKeyUp(TMessage& Message) {
  TWMKey m(Message);
  if (!DoKeyUp(m) && !ComponentState().Contains(csDestroying)) inherited::Dispatch(Message);
}

void TWinControl::WMChar(TMessage& Message) {
  TWMKey m(Message);
  if (!DoKeyPress(m) && !ComponentState().Contains(csDestroying)) inherited::Dispatch(Message);
}

void TWinControl::WMSysChar(TMessage& Message) { inherited::Dispatch(Message); }

Boolean TWinControl::IsMenuKey(TWMKey& Message) {
  if (!ComponentState().Contains(csDesigning)) {
    // The popup menus of this control and its ancestors get the shortcut first, then the form.
    // Skipped at design time.
    for (TControl* c = this; c; c = c->Parent())
      if (c->FPopupMenu && PopupMenuIsShortCutHook && PopupMenuIsShortCutHook(c->FPopupMenu, Message)) return true;
    TWinControl* form = ParentFormOf();
    if (form && form->IsShortCut(Message)) return true;
  }
  return false;
}

void TWinControl::CNKeyDown(TMessage& Message) {
  TWMKey m(Message);
  // Result 1 means the key was taken. It is reset to 0 only when nobody took it.
  Message.Result = 1;
  if (IsMenuKey(m)) return;
  if (!ComponentState().Contains(csDesigning)) {
    // CM_CHILDKEY bubbles up through the parents (CMChildKey).
    if (Perform(CM_CHILDKEY, Message.WParam, LPARAM(this)) != 0) return;
    LRESULT mask = 0;
    switch (m.CharCode()) {
      case VK_TAB: mask = DLGC_WANTTAB; break;
      case VK_LEFT:
      case VK_RIGHT:
      case VK_UP:
      case VK_DOWN: mask = DLGC_WANTARROWS; break;
      case VK_RETURN:
      case VK_EXECUTE:
      case VK_ESCAPE:
      case VK_CANCEL: mask = DLGC_WANTALLKEYS; break;
    }
    // A navigation key goes to the root as a dialog key only when the control neither claims it
    // through CM_WANTSPECIALKEY nor asks for it in its dialog code. Tab on a control without
    // DLGC_WANTTAB moves the focus this way.
    if (mask != 0 && Perform(CM_WANTSPECIALKEY, Message.WParam, Message.LParam) == 0 &&
        (Perform(WM_GETDLGCODE, 0, 0) & mask) == 0) {
      TWinControl* root = FocusRoot(this);
      if (root && root->Perform(CM_DIALOGKEY, Message.WParam, Message.LParam) != 0) return;
    }
  }
  Message.Result = 0;
}

void TWinControl::CNKeyUp(TMessage& Message) {
  if (ComponentState().Contains(csDesigning)) return;
  switch (Word(Message.WParam & 0xFFFF)) {
    case VK_TAB:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_RETURN:
    case VK_EXECUTE:
    case VK_ESCAPE:
    // Navigation key releases report whether the control wants them. Other keys leave Result as it
    // is.
    case VK_CANCEL: Message.Result = Perform(CM_WANTSPECIALKEY, Message.WParam, Message.LParam); break;
  }
}

void TWinControl::CNChar(TMessage& Message) {
  if (ComponentState().Contains(csDesigning)) return;
  Message.Result = 1;
  // Characters the control does not ask for go to the root as dialog characters.
  if ((Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTCHARS) == 0) {
    TWinControl* root = FocusRoot(this);
    if (root && root->Perform(CM_DIALOGCHAR, Message.WParam, Message.LParam) != 0) return;
  }
  Message.Result = 0;
}

void TWinControl::CNSysKeyDown(TMessage& Message) {
  TWMKey m(Message);
  Message.Result = 1;
  if (IsMenuKey(m)) return;
  if (!ComponentState().Contains(csDesigning)) {
    if (Perform(CM_CHILDKEY, Message.WParam, LPARAM(this)) != 0) return;
    TWinControl* root = FocusRoot(this);
    // With Alt held, the key goes to the root as a dialog key after the menu and parent checks,
    // with no dialog-code test.
    if (root && root->Perform(CM_DIALOGKEY, Message.WParam, Message.LParam) != 0) return;
  }
  Message.Result = 0;
}

void TWinControl::CNSysChar(TMessage& Message) {
  if (ComponentState().Contains(csDesigning)) return;
  // Alt+Space is left alone, since it opens the window menu.
  if (Word(Message.WParam & 0xFFFF) != VK_SPACE) {
    TWinControl* root = FocusRoot(this);
    if (root) Message.Result = root->Perform(CM_DIALOGCHAR, Message.WParam, Message.LParam);
  }
}

void TWinControl::CMChildKey(TMessage& Message) {
  // Passes up to the top. With no parent, Result stays as it was.
  if (FParent) Message.Result = static_cast<TControl*>(FParent)->Perform(CM_CHILDKEY, Message.WParam, Message.LParam);
}

void TWinControl::CMDialogKey(TMessage& Message) {
  // A top control without a form moves the focus with Tab itself, as a form does.
  if (!FParent && !IsFormControl() && Word(Message.WParam & 0xFFFF) == VK_TAB && GetKeyState(VK_MENU) >= 0 &&
      GetKeyState(VK_CONTROL) >= 0) {
    SelectNext(FFocusedControl, GetKeyState(VK_SHIFT) >= 0, true);
    Message.Result = 1;
    return;
  }
  // Other dialog keys go to the children until one answers.
  Broadcast(Message);
}

void TWinControl::CMDialogChar(TMessage& Message) { Broadcast(Message); }

// Components.

void TWinControl::ReadState(TReader* Reader) {
  // Alignment is held off while reading. Then the stored tab orders are applied, the 3-D setting
  // the reader skipped is inherited, and the control shows when its chain does.
  DisableAlign();
  {
    Finally enableAlign([&] { EnableAlign(); });
    inherited::ReadState(Reader);
  }
  FixupTabList();
  if (FParent) Perform(CM_PARENTCTL3DCHANGED, 0, 0);
  UpdateControlState();
}

void TWinControl::Loaded() {
  inherited::Loaded();
  // One realign once loading is done.
  Realign();
}

void TWinControl::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
}

TControlActionLinkClass TWinControl::GetActionLinkClass() { return inherited::GetActionLinkClass(); }

void TWinControl::AssignTo(TPersistent* Dest) { inherited::AssignTo(Dest); }

// --- TGraphicControl --------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TGraphicControl)

void TGraphicControl::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  auto* canvas = New<TControlCanvas>();
  // The canvas draws for this control. It gets a DC only while a paint lends one.
  canvas->SetControl(this);
  FCanvas = canvas;
}

void TGraphicControl::Destroy() {
  // The canvas releases its DC only while the parent's window still exists.
  if (Parent() && Parent()->HandleAllocated()) static_cast<TControlCanvas*>(FCanvas)->FreeHandle();
  FreeAndNil(FCanvas);
  inherited::Destroy();
}

void TGraphicControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PAINT: WMPaint(Message); break;
    case CM_FONTCHANGED: CMFontChanged(Message); break;
    default: inherited::Dispatch(Message);
  }
}

void TGraphicControl::WMPaint(TMessage& Message) {
  TWMPaint m(Message);
  // Paints only into a supplied DC, such as the origin-shifted one from PaintControls. The DC is
  // lent to the canvas for Paint and taken back even on an exception.
  if (!m.DC() || ComponentState().Contains(csDestroying)) return;
  TCanvasPaintScope scope(FCanvas, m.DC());
  Paint();
}

void TGraphicControl::CMFontChanged(TMessage& Message) { inherited::Dispatch(Message); }

// --- TCustomControl ---------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TCustomControl)

void TCustomControl::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  auto* canvas = New<TControlCanvas>();
  // The canvas draws for this control's window.
  canvas->SetControl(this);
  FCanvas = canvas;
}

void TCustomControl::Destroy() {
  FreeAndNil(FCanvas);
  inherited::Destroy();
}

void TCustomControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    // Goes through WMPaintCustom, so PaintHandler runs and PaintWindow reaches Paint.
    case WM_PAINT: WMPaintCustom(Message); break;
    default: inherited::Dispatch(Message);
  }
}

void TCustomControl::PaintWindow(HDC DC) {
  // The window's DC is lent to the canvas for Paint, after its text flags are updated.
  TCanvasPaintScope scope(FCanvas, DC);
  static_cast<TControlCanvas*>(FCanvas)->UpdateTextFlags();
  Paint();
}
