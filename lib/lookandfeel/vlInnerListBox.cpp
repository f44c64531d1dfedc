// The inner list box: container cooperation, emulated scroll bars, type-ahead.
#include "lib/lookandfeel/vlInnerListBox.h"

#include <algorithm>

#include "lib/foundation/vlGeometry.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/lookandfeel/vlScrollBar.h"
#include "lib/lookandfeel/vlWindowUtils.h"
#include "platform/classes/WeakRef.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Backend.h"
#include "platform/win/Gdi.h"
#include "platform/win/Windows.h"

using namespace win;

CL_IMPLEMENT_CLASS(TvlCustomInnerListBox)

Integer vlFindListBoxItem(TvlCustomInnerListBox* AListBox, const String& AText) {
  // A virtual list searches through DoFindData. Otherwise LB_FINDSTRING with -1 searches the whole
  // list for the first item beginning with the text, ignoring case, and answers -1 when there is
  // none.
  if (AListBox->IsVirtual()) return AListBox->DoFindData(AText);
  return Integer(SendMessageW(AListBox->Handle(), LB_FINDSTRING, WPARAM(-1), LPARAM(AText.c_str())));
}

// --- Life ---------------------------------------------------------------------------------------

void TvlCustomInnerListBox::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  // FCanvas wraps the inherited canvas; DrawItemMessage draws rows through it.
  FCanvas = New<TvlCanvas>(inherited::Canvas());
  CreateScrollBars();
  FLookAndFeel = New<TvlLookAndFeel>(static_cast<TPersistent*>(this));
  FLookAndFeel->SetOnChanged(TvlLookAndFeelChangedEvent(this, &TvlCustomInnerListBox::LookAndFeelChanged));
  // Both bars take their look and feel from the list's.
  FHScrollBar->LookAndFeel()->SetMasterLookAndFeel(FLookAndFeel);
  FVScrollBar->LookAndFeel()->SetMasterLookAndFeel(FLookAndFeel);
  SetBorderStyle(bsNone);
  TControlStyle style = ControlStyle();
  style.Exclude(csOpaque);
  style.Include(csDoubleClicks);
  SetControlStyle(style);
  SetParentColor(false);
  SetParentFont(true);
}

void TvlCustomInnerListBox::CreateScrollBars() {
  // Each bar is owned by the list, and FreeNotification makes Notification clear the pointer if
  // the bar is freed elsewhere. Bars start hidden until PlaceScrollBar shows them.
  auto make = [&](TScrollBarKind AKind, void (TvlCustomInnerListBox::*AScroll)(TObject*, TScrollCode, Integer&)) {
    TvlScrollBar* bar = New<TvlScrollBar>(static_cast<TComponent*>(this));
    bar->FreeNotification(this);
    bar->SetKind(AKind);
    bar->SetOnScroll(TScrollEvent(this, AScroll));
    bar->SetSmallChange(1);
    bar->SetVisible(false);
    return bar;
  };
  FHScrollBar = make(sbHorizontal, &TvlCustomInnerListBox::HScrollBarScroll);
  FVScrollBar = make(sbVertical, &TvlCustomInnerListBox::VScrollBarScroll);
}

void TvlCustomInnerListBox::Destroy() {
  // A bar placed on the container goes later with the other owned components.
  if (FHScrollBar && !FHScrollBar->Parent()) FreeAndNil(FHScrollBar);
  if (FVScrollBar && !FVScrollBar->Parent()) FreeAndNil(FVScrollBar);
  FreeAndNil(FLookAndFeel);
  FreeAndNil(FCanvas);
  inherited::Destroy();
}

void TvlCustomInnerListBox::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Every later use of a bar checks its pointer for null, so clearing it here keeps a freed bar
  // from being touched.
  if (AComponent == FHScrollBar) FHScrollBar = nullptr;
  if (AComponent == FVScrollBar) FVScrollBar = nullptr;
}

void TvlCustomInnerListBox::DestroyWindowHandle() {
  // The redraw lock belonged to the old window; a new handle starts unlocked.
  FIsRedrawLocked = false;
  inherited::DestroyWindowHandle();
}

Boolean TvlCustomInnerListBox::ItemVisible(Integer Index) {
  // Visible when any corner of the row lies in the list's 0,0,Width,Height box; a row at -10..5
  // counts because its bottom corners are inside.
  const TRect r = ItemRect(Index);
  const TRect client{0, 0, Width(), Height()};
  const TPoint corners[4] = {{r.Left, r.Top}, {r.Right, r.Top}, {r.Left, r.Bottom}, {r.Right, r.Bottom}};
  for (const TPoint& p : corners)
    if (vlPointInRect(client, p)) return true;
  return false;
}

void TvlCustomInnerListBox::LookAndFeelChanged(TvlLookAndFeel*, TvlLookAndFeelValues) {
  if (HandleAllocated()) Invalidate();
}

// With an owner-draw handler, no focus rectangle is drawn.
Boolean TvlCustomInnerListBox::DrawsFocusRect() { return !Assigned(OnDrawItem()); }

// --- Emulated scroll bars ------------------------------------------------------------------------------

void TvlCustomInnerListBox::SetExternalScrollBarsParameters() {
  // Skipped while destroying, inside a bar lock, when own bars are off, or while redraw is locked;
  // unlocking redraw through WM_SETREDRAW runs it again.
  if (Destroying() || FScrollBarsLockCount > 0 || !vlUseOwnScrollBars() || FIsRedrawLocked) return;
  // The flag stops the WM_NCCALCSIZE that placing the bars causes from starting this again.
  FScrollBarsCalculating = true;
  Finally done([&] { FScrollBarsCalculating = false; });
  for (TvlScrollBar* bar : {FHScrollBar, FVScrollBar}) {
    if (!bar) continue;
    PlaceScrollBar(bar);
    UpdateScrollBar(bar);
  }
}

void TvlCustomInnerListBox::PlaceScrollBar(TvlScrollBar* ABar) {
  SCROLLBARINFO info{};
  if (!Parent() || !HandleAllocated() ||
      !vlQueryScrollBarInfo(WindowHandle(), ABar->Kind() == sbHorizontal ? OBJID_HSCROLL : OBJID_VSCROLL, info))
    return;
  // The own bar covers the native bar. It is shown only when the native bar is visible and on
  // screen, and enabled only when the native bar is available and the bar's parent is enabled.
  Boolean show = (info.rgstate[0] & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN)) == 0;
  ABar->SetEnabledProp((info.rgstate[0] & STATE_SYSTEM_UNAVAILABLE) == 0 &&
                       (!ABar->Parent() || ABar->Parent()->Enabled()));
  TRect r = info.rcScrollBar;
  // Converted to the parent's client coordinates, where the bar lives: a native bar at screen
  // (300,150) with the parent's client origin at screen (250,100) lands at (50,50).
  const TPoint p = Parent()->ScreenToClient(TPoint{r.Left, r.Top});
  r = TRect{p.X, p.Y, p.X + r.Width(), p.Y + r.Height()};
  // A rect starting left of or above the parent's origin, or larger than the list, hides the bar.
  if (r.Left < 0 || r.Top < 0 || r.Width() > Width() || r.Height() > Height()) show = false;
  if (show) {
    ABar->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    if (ABar->Parent() != Parent()) {
      // Reparenting causes messages that would place the bars again, so the lock makes
      // SetExternalScrollBarsParameters return meanwhile.
      ++FScrollBarsLockCount;
      Finally unlock([&] { --FScrollBarsLockCount; });
      ABar->SetParent(Parent());
    }
    ABar->SetCtl3D(false);
    ABar->BringToFront();
  } else {
    // A hidden bar is collapsed to an empty rect.
    ABar->SetBounds(0, 0, 0, 0);
  }
  ABar->SetVisible(show);
}

void TvlCustomInnerListBox::UpdateScrollBar(TvlScrollBar* ABar) {
  if (!ABar->Visible() || !HandleAllocated()) return;
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
  GetScrollInfo(WindowHandle(), ABar->Kind() == sbHorizontal ? SB_HORZ : SB_VERT, &si);
  // The page is capped at nMax: nPage 20 with nMax 10 gives 10.
  const Integer page = std::min(Integer(si.nPage), si.nMax);
  ABar->SetScrollParams(si.nMin, si.nMax, si.nPos, page, true);
}

void TvlCustomInnerListBox::HScrollBarScroll(TObject*, TScrollCode ScrollCode, Integer& ScrollPos) {
  if (!FHScrollBar || !FHScrollBar->HandleAllocated()) return;
  // WM_HSCROLL carries the position in the high word and the code in the low word. The list
  // handles it as if sent by the bar, and the position is read back because the list may adjust
  // it.
  TMessage m{WM_HSCROLL, WPARAM(ScrollPos) * 65536 + WPARAM(ScrollCode),
             reinterpret_cast<LPARAM>(FHScrollBar->Handle()), 0};
  inherited::DefaultHandler(m);
  ScrollPos = GetScrollPos(WindowHandle(), SB_HORZ);
}

void TvlCustomInnerListBox::VScrollBarScroll(TObject*, TScrollCode ScrollCode, Integer& ScrollPos) {
  if (!FVScrollBar || !FVScrollBar->HandleAllocated()) return;
  // Line, position and track moves go through SetTopIndex, so the list scrolls by whole items;
  // other codes go to the default handler as a WM_VSCROLL.
  switch (ScrollCode) {
    case scLineUp:
    case scLineDown: SetTopIndex(ScrollPos); break;
    case scPosition:
    case scTrack:
      SetTopIndex(ScrollPos);
      ScrollPos = GetScrollPos(WindowHandle(), SB_VERT);
      break;
    default: {
      TMessage m{WM_VSCROLL, WPARAM(ScrollPos) * 65536 + WPARAM(ScrollCode),
                 reinterpret_cast<LPARAM>(FVScrollBar->Handle()), 0};
      inherited::DefaultHandler(m);
      ScrollPos = GetScrollPos(WindowHandle(), SB_VERT);
    }
  }
}

TRect TvlCustomInnerListBox::GetSizeGripBounds() {
  // Empty unless both bars are visible and the list has a parent and a handle.
  if (!FHScrollBar || !FVScrollBar || !FHScrollBar->Visible() || !FVScrollBar->Visible() || !Parent() ||
      !HandleAllocated())
    return TRect{};
  // The grip sits where the vertical bar's left edge meets the horizontal bar's top, taken from
  // parent coordinates to screen coordinates and then made relative to the list's window rect for
  // non-client painting.
  TPoint p = Parent()->ClientToScreen(TPoint{FVScrollBar->Left(), FHScrollBar->Top()});
  RECT window{};
  GetWindowRect(WindowHandle(), &window);
  p.X -= window.left;
  p.Y -= window.top;
  return TRect{p.X, p.Y, p.X + FVScrollBar->Width(), p.Y + FHScrollBar->Height()};
}

void TvlCustomInnerListBox::DrawSizeGrip() {
  if (!FContainer || !vlUseOwnScrollBars()) return;
  const TRect r = GetSizeGripBounds();
  if (!vlIsRectEmpty(r)) vlFillSizeGripArea(FContainer, r);
}

void TvlCustomInnerListBox::Click() {
  inherited::Click();
  // After a click the vertical bar follows the top index, and the container gets the click too.
  if (FVScrollBar) FVScrollBar->SetPosition(TopIndex());
  if (FContainer) FContainer->Click();
}

// --- Type-ahead ------------------------------------------------------------------------------------

void TvlCustomInnerListBox::DoAutoComplete(Char& Key) {
  if (!AutoComplete()) return;
  // Unsigned subtraction keeps the elapsed time right when the tick counter wraps.
  const Cardinal now = Cardinal(MessageClock());  // the tick counter (tests drive it by hand)
  // A pause of at least the delay starts a new filter: with a delay of 500, keys at 1000 and 1300
  // build a two-letter filter, and a key at 2000 starts over.
  if (now - FPrevKeyPressTime >= AutoCompleteDelay()) FAutoCompleteFilter.clear();
  FPrevKeyPressTime = now;
  if (Key == Char(VK_BACK)) {
    if (!FAutoCompleteFilter.empty()) {
      FAutoCompleteFilter.pop_back();
      // a surrogate pair goes as a whole
      if (!FAutoCompleteFilter.empty() && FAutoCompleteFilter.back() >= 0xD800 && FAutoCompleteFilter.back() < 0xDC00)
        FAutoCompleteFilter.pop_back();
    }
  } else {
    // Characters are UTF-16 here: there are no double-byte lead bytes to pair.
    FAutoCompleteFilter += Key;
  }
  // An empty filter, for example after backspacing everything, selects the first item.
  if (FAutoCompleteFilter.empty()) {
    SetItemIndex(0);
    Click();
  } else if (HandleAllocated()) {
    const Integer index = vlFindListBoxItem(this, FAutoCompleteFilter);
    if (index >= 0) {
      // In a multi-select list, every item from 0 to Count - 1 is deselected first, then only the
      // match is selected.
      if (MultiSelect()) {
        SendMessageW(WindowHandle(), LB_SELITEMRANGE, 0, MAKELPARAM(0, std::max<Integer>(Count() - 1, 0)));
        SendMessageW(WindowHandle(), LB_SELITEMRANGE, 1, MAKELPARAM(index, index));
      }
      SetItemIndex(index);
      Click();
    }
  }
  // Keys used for type-ahead are consumed; Backspace, Return and Escape go on.
  if (Key != Char(VK_BACK) && Key != Char(VK_RETURN) && Key != Char(VK_ESCAPE)) Key = 0;
}

// --- Keyboard ------------------------------------------------------------------------------------------

void TvlCustomInnerListBox::KeyDown(Word& Key, TShiftState Shift) {
  // The container sees the key first and may zero it.
  if (FContainer) FContainer->KeyDown(Key, Shift);
  if (Key != 0) inherited::KeyDown(Key, Shift);
}

void TvlCustomInnerListBox::KeyPress(Char& Key) {
  // Tab never reaches the list. The container sees the key next, Return is swallowed after it,
  // then the user's OnKeyPress runs, and whatever survives drives type-ahead.
  if (Key == Char(VK_TAB)) Key = 0;
  if (Key != 0 && FContainer) FContainer->KeyPress(Key);
  if (Key == Char(VK_RETURN)) Key = 0;
  if (Key != 0 && Assigned(OnKeyPress())) OnKeyPress()(this, Key);
  if (Key != 0) DoAutoComplete(Key);
}

void TvlCustomInnerListBox::KeyUp(Word& Key, TShiftState Shift) {
  if (Key == VK_TAB) Key = 0;
  if (FContainer) FContainer->KeyUp(Key, Shift);
  if (Key != 0) inherited::KeyUp(Key, Shift);
}

// --- Mouse, menus, drag and drop ----------------------------------------------------------------------------

void TvlCustomInnerListBox::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseDown(Button, Shift, X, Y);
  if (!FContainer) return;
  // The flag is set only while the container handles the press; coordinates are offset by the
  // list's Left and Top.
  FContainer->SetInnerControlMouseDown(true);
  Finally done([&] { FContainer->SetInnerControlMouseDown(false); });
  FContainer->MouseDown(Button, Shift, X + Left(), Y + Top());
}

void TvlCustomInnerListBox::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseMove(Shift, X, Y);
  if (FContainer) FContainer->MouseMove(Shift, X + Left(), Y + Top());
}

void TvlCustomInnerListBox::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseUp(Button, Shift, X, Y);
  if (FContainer) FContainer->MouseUp(Button, Shift, X + Left(), Y + Top());
}

Boolean TvlCustomInnerListBox::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
  // The container gets the wheel first, and the list scrolls only if the container did not handle
  // it.
  if (FContainer && FContainer->DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  return inherited::DoMouseWheel(Shift, WheelDelta, MousePos);
}

void TvlCustomInnerListBox::MouseLeave(TControl*) {
  if (FContainer) FContainer->ShortRefreshContainer(true);
}

void TvlCustomInnerListBox::DblClick() {
  inherited::DblClick();
  if (FContainer) FContainer->DblClick();
}

TPopupMenu* TvlCustomInnerListBox::GetPopupMenu() {
  // Inside a container, the container's menu is used.
  return FContainer ? FContainer->GetPopupMenu() : inherited::GetPopupMenu();
}

void TvlCustomInnerListBox::DragOver(TObject* Source, Integer X, Integer Y, TDragState State, Boolean& Accept) {
  if (FContainer)
    FContainer->DragOver(Source, X + Left(), Y + Top(), State, Accept);
  else
    inherited::DragOver(Source, X, Y, State, Accept);
}

void TvlCustomInnerListBox::DragDrop(TObject* Source, Integer X, Integer Y) {
  if (FContainer)
    FContainer->DragDrop(Source, X + Left(), Y + Top());
  else
    inherited::DragDrop(Source, X, Y);
}

void TvlCustomInnerListBox::LeftButtonDown(TMessage& Message) {
  const TDragMode saved = DragMode();
  // Drag mode is forced to manual while the press is handled, so the platform's automatic drag of
  // the list does not start; it is restored afterwards.
  SetDragModeProp(dmManual);
  Finally restore([&] { SetDragModeProp(saved); });
  const TShiftState shift = vlGetShiftStateNow();
  const Boolean shiftDown = shift.Contains(ssShift), ctrlDown = shift.Contains(ssCtrl);
  // In a multi-select list, a press on a selected item without Shift, or with Ctrl, starts
  // dragging the container without passing the press on, so the selection stays.
  if (MultiSelect() && (!shiftDown || ctrlDown)) {
    const TPoint p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
    const Integer index = ItemAtPos(p, true);
    if (index >= 0 && Selected(index)) {
      // keep the selection: the whole selection is dragged
      FContainer->BeginDrag(false);
      return;
    }
  }
  inherited::WndProc(Message);
  // Otherwise the press is handled normally, and the container drag starts unless Ctrl or Shift is
  // extending a multi-selection.
  if (!(MultiSelect() && (ctrlDown || shiftDown))) FContainer->BeginDrag(false);
}

// --- Messages -----------------------------------------------------------------------------------------------

void TvlCustomInnerListBox::WndProc(TMessage& Message) {
  // The container's menu handler takes the message first.
  if (FContainer && FContainer->InnerControlMenuHandler(Message)) return;
  // The platform starts an automatic drag of the control itself here; inside
  // a container the container is dragged instead.
  if (Message.Msg == WM_LBUTTONDOWN && DragMode() == dmAutomatic && FContainer && !FContainer->IsDesigning())
    LeftButtonDown(Message);
  else
    inherited::WndProc(Message);
}

void TvlCustomInnerListBox::DefaultHandler(TMessage& Message) {
  if (FContainer && FContainer->InnerControlDefaultHandler(Message)) return;
  inherited::DefaultHandler(Message);
}

void TvlCustomInnerListBox::DrawItemMessage(TMessage& Message) {
  auto* dis = TWMDrawItem(Message).DrawItemStruct();
  // A focused list being freed loses the focus after its canvas went: the
  // focus change still redraws the focused row.
  if (!dis || !FCanvas) return;
  TOwnerDrawState state;
  if (dis->itemState & ODS_SELECTED) state.Include(odSelected);
  if (dis->itemState & ODS_FOCUS) state.Include(odFocused);
  if (dis->itemState & ODS_DISABLED) state.Include(odDisabled);
  TCanvas* canvas = FCanvas->Canvas();
  // The DC state is saved and the canvas borrows the DC; the Finally block gives it back and
  // restores the state, clearing the handle only if the list was not freed.
  const Integer saved = SaveDC(dis->hDC);
  canvas->SetHandle(dis->hDC);
  // A draw handler may free the list with its owner.
  Finally release([&] {
    if (!ComponentState().Contains(csDestroying)) canvas->SetHandle(nullptr);
    RestoreDC(dis->hDC, saved);
  });
  canvas->SetFont(Font());
  canvas->SetBrush(Brush());
  // Selected rows get highlight colours before DrawItem, which may still change them.
  if (state.Contains(odSelected)) {
    canvas->Brush()->SetColor(clHighlight);
    canvas->Font()->SetColor(clHighlightText);
  }
  // A negative item id, as for an empty list, only fills the background.
  if (Integer(dis->itemID) < 0)
    canvas->FillRect(dis->rcItem);
  else
    DrawItem(Integer(dis->itemID), dis->rcItem, state);
  // If a draw handler freed the list, nothing more of it is read.
  if (ComponentState().Contains(csDestroying)) return;
  if (state.Contains(odFocused) && DrawsFocusRect()) canvas->DrawFocusRect(dis->rcItem);
  Message.Result = 1;
}

void TvlCustomInnerListBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CN_DRAWITEM: DrawItemMessage(Message); return;
    case WM_SETREDRAW:
      inherited::Dispatch(Message);
      // wParam 0 locks redraw; unlocking syncs the bars again.
      FIsRedrawLocked = Message.WParam == 0;
      if (!FIsRedrawLocked && !Destroying()) SetExternalScrollBarsParameters();
      return;
    // Sent to DefaultHandler, where the container can handle it first.
    case WM_PRINTCLIENT: DefaultHandler(Message); return;
    case WM_GETDLGCODE:
      inherited::Dispatch(Message);
      if (FContainer) {
        // Inside a container the list wants characters, and Tab too while Ctrl is up; GetKeyState
        // is negative while the key is down.
        Message.Result |= DLGC_WANTCHARS;
        if (GetKeyState(VK_CONTROL) >= 0) Message.Result |= DLGC_WANTTAB;
      }
      return;
    case WM_SETFOCUS:
      inherited::Dispatch(Message);
      // The container is told of the focus change unless the focus came from the container's own
      // window.
      if (FContainer && !FContainer->ComponentState().Contains(csDestroying) && !Destroying() &&
          (!FContainer->HandleAllocated() || reinterpret_cast<HWND>(Message.WParam) != FContainer->WindowHandle()))
        FContainer->FocusChanged();
      return;
    case WM_KILLFOCUS:
      inherited::Dispatch(Message);
      if (FContainer && !FContainer->ComponentState().Contains(csDestroying)) FContainer->FocusChanged();
      return;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      inherited::Dispatch(Message);
      vlNotifyMouseEnterLeave(this, this, Message);
      return;
    case WM_NCPAINT:
      inherited::Dispatch(Message);
      DrawSizeGrip();
      return;
    case WM_PRINT:
      // Non-client printing is done by the size grip, and the flag is removed so the inherited
      // print leaves that area alone.
      if (Message.LParam & PRF_NONCLIENT) {
        DrawSizeGrip();
        Message.LParam &= ~LPARAM(PRF_NONCLIENT);
      }
      break;
    case WM_NCCALCSIZE:
      inherited::Dispatch(Message);
      // Not while the bars are being placed, which itself causes WM_NCCALCSIZE.
      if (!FScrollBarsCalculating) SetExternalScrollBarsParameters();
      return;
    case WM_WINDOWPOSCHANGED:
      inherited::Dispatch(Message);
      SetExternalScrollBarsParameters();
      if (HandleAllocated() && FHScrollBar && FVScrollBar && FHScrollBar->Visible() && FVScrollBar->Visible()) {
        // After a move or resize, the grip area is repainted through WM_NCPAINT with that region,
        // and the region is deleted once the send returns.
        const TRect r = GetSizeGripBounds();
        HRGN rgn = CreateRectRgnIndirect(&r);
        SendMessageW(WindowHandle(), WM_NCPAINT, reinterpret_cast<WPARAM>(rgn), 0);
        DeleteObject(rgn);
      }
      return;
    case WM_HSCROLL:
    case WM_VSCROLL:
    // Each of these messages can change the contents or the scroll state, so the bars are synced
    // afterwards.
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
    case LB_DELETESTRING:
    case LB_RESETCONTENT:
    case LB_SETCURSEL:
    case LB_SETHORIZONTALEXTENT:
    case LB_SETTOPINDEX:
    case LB_SETCARETINDEX:
    case WM_MOUSEWHEEL:
    case CM_WININICHANGE:
      inherited::Dispatch(Message);
      SetExternalScrollBarsParameters();
      return;
  }
  inherited::Dispatch(Message);
}
