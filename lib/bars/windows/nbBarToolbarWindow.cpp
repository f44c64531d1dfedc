// The toolbar window: docked in a dock, floating as a window of its own
// owned by the form, or a popup toolbar under a parent bar window; its
// window messages, the drag area, the double click that floats and docks,
// the bar focus given back, popup placement, the position written back to
// the bar and the floating window's alpha.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "lib/bars/effects/nbBarFadingHelpers.h"
#include "lib/bars/controls/nbBarItemControls.h"
#include "lib/bars/core/nbBarUtils.h"
#include "lib/bars/items/nbBarItemLinks.h"
#include "lib/bars/items/nbBarItems.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/manager/nbBars.h"
#include "lib/bars/painters/nbBarPainters.h"
#include "lib/bars/windows/nbBarControls.h"
#include "lib/foundation/vlClasses.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Numbers.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Windows.h"

CL_IMPLEMENT_CLASS(TnbBarControl)

namespace {

constexpr Byte OpaqueAlpha = 255;
constexpr Word EscapeKey = 27;
constexpr Word EnterKey = 13;

// The window with each manager's bar focus.
struct TFocusEntry {
  TnbBarManager* Manager;
  TnbBarControl* Control;
};
std::vector<TFocusEntry>& FocusEntries() {
  static std::vector<TFocusEntry> entries;
  return entries;
}

void SetFocusedBarControl(TnbBarManager* AManager, TnbBarControl* AControl) {
  auto& entries = FocusEntries();
  auto it = std::find_if(entries.begin(), entries.end(), [&](const TFocusEntry& e) { return e.Manager == AManager; });
  if (!AControl) {
    if (it != entries.end()) entries.erase(it);
  } else if (it != entries.end())
    it->Control = AControl;
  else
    entries.push_back(TFocusEntry{AManager, AControl});
}

// Windows whose window Windows destroyed under them (with their form's
// window): their bar let go of them, and they are freed once the messages
// running now are done.
std::vector<TnbBarControl*>& Orphans() {
  static std::vector<TnbBarControl*> orphans;
  return orphans;
}

void FreeOrphans(win::HWND, win::UINT, win::UINT_PTR AId, win::DWORD) {
  win::KillTimer(nullptr, AId);
  std::vector<TnbBarControl*> orphans;
  orphans.swap(Orphans());
  for (TnbBarControl* c : orphans)
    if (nbIsBarControlAlive(c)) Free(c);
}

void ScheduleFree(TnbBarControl* AControl) {
  if (Orphans().empty()) win::SetTimer(nullptr, 0, 0, &FreeOrphans);
  Orphans().push_back(AControl);
}

void ForgetOrphan(TnbBarControl* AControl) {
  auto& orphans = Orphans();
  orphans.erase(std::remove(orphans.begin(), orphans.end(), AControl), orphans.end());
}

}  // namespace

TnbBarControl* TnbBarControl::GetFocusedBarControl(TnbBarManager* AManager) {
  for (const TFocusEntry& e : FocusEntries())
    if (e.Manager == AManager) return e.Control;
  return nullptr;
}

// --- Life cycle ------------------------------------------------------------------------------

void TnbBarControl::CreateEx(TnbBarManager* ABarManager, TnbBar* ABar) {
  inherited::Create(ABarManager);
  FBar = ABar;
  nbBarControlCreateFadingHelpers(this);
}

TBitmap* TnbBarControl::BackgroundTempBitmap() {
  if (!FBackgroundTempBitmap) FBackgroundTempBitmap = New<TBitmap>();
  return FBackgroundTempBitmap;
}

void TnbBarControl::CreateForPopup(TCustomnbBarControl* AParentBarControl, TnbBar* ABar) {
  CreateEx(ABar->BarManager(), ABar);
  FPopupBar = ABar;
  FDockingStyle = dsNone;
  SetParentBar(AParentBarControl);
  TnbBars* bars = ABar->Bars();
  TnbBar* own = nullptr;
  bars->BeginUpdate();
  {
    Finally endUpdate([&] { bars->EndUpdate(); });
    own = bars->Add();
    own->SetAllowQuickCustomizing(false);
    own->SetHidden(true);
    if (AParentBarControl) own->Font()->Assign(AParentBarControl->Font());
    own->SetUseOwnFont(false);
  }
  FBar = own;
  FOwnBar = own;
  if (TnbBarItemLinks* links = own->ItemLinks()) {
    SetItemLinks(links);
    links->SetBarControl(this);
  }
  CalcDrawingConsts();
}

void TnbBarControl::BeforeDestruction() {
  BarLostFocus();
  nbReleaseObjectLink(FPrevFocusedBarControlLink);
  // A window going while it heads the bar focus of its manager.
  auto& entries = FocusEntries();
  entries.erase(std::remove_if(entries.begin(), entries.end(), [&](const TFocusEntry& e) { return e.Control == this; }),
                entries.end());
  inherited::BeforeDestruction();
}

void TnbBarControl::Detach() {
  // Freed while a message of it runs (its drag, its double click): the bar
  // and the links forget it at once, and it forgets them.
  BarLostFocus();
  if (FBar && FBar->FControl == this) FBar->FControl = nullptr;
  if (FItemLinks && FItemLinks->BarControl() == this) FItemLinks->SetBarControl(nullptr);
  FItemLinks = nullptr;
  FBar = nullptr;
  inherited::Detach();
}

void TnbBarControl::Destroy() {
  // A fade of the mark or an MDI button leaves the fader first.
  nbBarControlFreeFadingHelpers(this);
  ForgetOrphan(this);
  if (FBar && FBar->FControl == this) FBar->FControl = nullptr;
  if (FItemLinks && FItemLinks->BarControl() == this) FItemLinks->SetBarControl(nullptr);
  FBar = nullptr;
  TnbBar* own = FOwnBar;
  FOwnBar = nullptr;
  FreeMeasureCache(FMeasureCache);
  FreeAndNil(FBackgroundTempBitmap);
  inherited::Destroy();
  // The hidden bar of a popup toolbar goes with it.
  if (own && !own->ComponentState().Contains(csDestroying)) Free(own);
}

// --- Window ---------------------------------------------------------------------------------

void TnbBarControl::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  Params.Style = win::WS_CLIPSIBLINGS | win::WS_CLIPCHILDREN;
  Params.WindowClass.style = win::CS_VREDRAW | win::CS_HREDRAW | win::CS_DBLCLKS;
  Params.ExStyle = 0;
  if (FDockingStyle == dsNone) {
    Params.Style |= win::WS_POPUP;
    TnbBarManager* manager = BarManager();
    auto* owner = manager ? dynamic_cast<TWinControl*>(manager->Owner()) : nullptr;
    if (owner && owner->HandleAllocated()) Params.WndParent = win::GetAncestor(owner->Handle(), win::GA_ROOT);
  } else
    Params.Style |= win::WS_CHILD;
}

void TnbBarControl::CreateWnd() {
  inherited::CreateWnd();
  // The text size the items measure with comes from the window's canvas:
  // a window laid out before it had one is laid out again.
  const Integer textSize = TextSize();
  CalcDrawingConsts();
  SetText(GetCaption());
  win::SendMessageW(Handle(), win::WM_NCACTIVATE, 1, 0);
  UpdateLayeredAttributes();
  // A floating window made at a place off every monitor (a stored layout of
  // another screen, or a damaged one) comes back as a moved one does: the
  // window's creation is no move the placing check sees.
  if (IsFloating() && !IsPopup() && !FMoving) {
    Integer x = Left(), y = Top();
    if (KeepOnMonitors(x, y, Width(), Height())) SetBounds(x, y, Width(), Height());
  }
  if (TextSize() != textSize) RepaintBar();
}

Boolean TnbBarControl::IsVertical() { return IsRealVertical() && (!FBar || FBar->RotateWhenVertical()); }

void TnbBarControl::SetDockingStyle(TnbBarDockingStyle Value) {
  if (Value != FDockingStyle) FTruncated = false;
  inherited::SetDockingStyle(Value);
}

void TnbBarControl::MoveToDockControl(TnbDockControl* ADockControl, TnbBarDockingStyle ADockingStyle) {
  if (ComponentState().Contains(csDestroying)) return;
  const Boolean wasFloating = FDockingStyle == dsNone;
  FDockControl = ADockControl;
  const TnbBarDockingStyle oldStyle = FDockingStyle;
  SetDockingStyle(ADockControl ? ADockingStyle : dsNone);
  if (FDockingStyle != oldStyle) Perform(CM_FONTCHANGED, 0, 0);
  if (FBar) {
    FBar->FDockingStyle = FDockingStyle;
    FBar->FDockControl = ADockControl && !ADockControl->IsDocked() ? ADockControl : nullptr;
  }
  if (ADockControl) {
    SetParent(ADockControl);
  } else {
    SetParent(nullptr);
    TnbBarManager* manager = BarManager();
    TCustomForm* form = manager ? manager->ParentForm() : nullptr;
    if (form) SetParentWindow(form->Handle());
  }
  // The window's kind changes between child and floating: a new handle.
  if (wasFloating != (FDockingStyle == dsNone) && HandleAllocated()) RecreateWnd();
  FrameChanged();
}

void TnbBarControl::FrameChanged() {
  nbBarLayoutChanged();
  if (!HandleAllocated()) return;
  win::SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                    win::SWP_NOSIZE | win::SWP_NOMOVE | win::SWP_NOZORDER | win::SWP_NOACTIVATE | win::SWP_FRAMECHANGED);
  UpdateLayeredAttributes();
}

void TnbBarControl::RefreshFrame() {
  FrameChanged();
  RepaintBar();
}

void TnbBarControl::ManagerStyleChanged() {
  CalcDrawingConsts();
  if (!IsFloating()) {
    RefreshFrame();
    return;
  }
  // Hiding the bar frees this window: only locals from here.
  if (TnbBar* bar = FBar; bar && bar->Visible() && !IsPopup()) {
    bar->SetVisible(false);
    bar->SetVisible(true);
  }
}

void TnbBarControl::SetMovingCursor(Boolean AMoving) { SetCursor(AMoving ? crSizeAll : crDefault); }

void TnbBarControl::Hide() {
  if (HandleAllocated())
    win::SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                      win::SWP_NOSIZE | win::SWP_NOMOVE | win::SWP_NOZORDER | win::SWP_NOACTIVATE | win::SWP_HIDEWINDOW);
  SetVisible(false);
}

void TnbBarControl::ShowWithoutActivation() {
  SetVisible(true);
  if (HandleAllocated())
    win::SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                      win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOZORDER | win::SWP_NOACTIVATE | win::SWP_SHOWWINDOW);
}

void TnbBarControl::ApplyNewBounds() {
  if (NewLeft == Left() && NewTop == Top() && NewWidth == Width() && NewHeight == Height()) return;
  SetBounds(NewLeft, NewTop, NewWidth, NewHeight);
}

TFont* TnbBarControl::GetBarFont() {
  if (FBar && FBar->Font()) return FBar->Font();
  return Font();
}

void TnbBarControl::UpdateFont() {
  if (TFont* font = GetBarFont(); font && font != Font()) Font()->Assign(font);
  Perform(CM_FONTCHANGED, 0, 0);
  // The items are measured with the font's text size from the first
  // layout on, also before the window has a handle.
  CalcDrawingConsts();
}

String TnbBarControl::GetCaption() { return FBar ? FBar->Caption() : String(); }

void TnbBarControl::UpdateCaption() {
  SetText(GetCaption());
  if (HandleAllocated()) win::SendMessageW(Handle(), win::WM_NCPAINT, 0, 0);
}

Boolean TnbBarControl::CanMove() {
  if (!FBar) return false;
  const TnbBarDockingStyles all{dsNone, dsLeft, dsTop, dsRight, dsBottom};
  TnbBarManager* manager = BarManager();
  return FBar->NotDocking() != all && !(manager && manager->NotDocking() == all);
}

Boolean TnbBarControl::IsShowing() { return HandleAllocated() && win::IsWindowVisible(Handle()); }

Boolean TnbBarControl::HasCloseButton() {
  return IsFloating() && FBar && FBar->AllowClose() && !FBar->IsMainMenu() && HasCaption();
}

void TnbBarControl::MovingChanged(Boolean AMoving) {
  if (FMoving == AMoving) return;
  FMoving = AMoving;
  SetMovingCursor(AMoving);
  UpdateLayeredAttributes();
  if (!AMoving) StoreBarPosition();
}

void TnbBarControl::SetGrabPoint(const TPoint& AScreenPoint) {
  const TRect r = BoundsRect();
  const TPoint origin = Parent() ? Parent()->ClientToScreen(r.TopLeft()) : r.TopLeft();
  RX = TPoint{AScreenPoint.X - origin.X, std::max(Width(), 1)};
  RY = TPoint{AScreenPoint.Y - origin.Y, std::max(Height(), 1)};
}

TPoint TnbBarControl::GetDragOffset(TnbBarDockingStyle AStyle) {
  TnbBars* bars = FBar ? FBar->Bars() : nullptr;
  if (AStyle != dsNone && bars && bars->MovingBarControl() == this && AStyle == bars->MovingBarOriginalDockingStyle()) {
    const TPoint moving = bars->MovingOffset(), fixed = bars->MovingStaticOffset();
    if (AStyle == dsLeft || AStyle == dsRight) return TPoint{-moving.X, fixed.Y};
    return TPoint{fixed.X, -moving.Y};
  }
  const TPoint size = CalcSize(AStyle);
  return TPoint{MulDiv(size.X, RX.X, RX.Y), MulDiv(size.Y, RY.X, RY.Y)};
}

// --- The position written back to the bar -------------------------------------------------

void TnbBarControl::StoreBarPosition() {
  TnbBarManager* manager = BarManager();
  if (!FBar || !FBar->Visible() || FMoving || FPosSaving || !manager || manager->IsDestroying()) return;
  FPosSaving = true;
  Finally done([&] { FPosSaving = false; });
  if (FDockingStyle != dsNone) {
    if (!FDockControl) return;
    FBar->FDockedDockingStyle = FDockingStyle;
    TnbBars* bars = FBar->Bars();
    const Boolean builtIn = bars && bars->DockControls(FDockControl->DockingStyle()) == FDockControl;
    FBar->FDockedDockControl = builtIn ? nullptr : FDockControl;
    if (TnbDockRow* row = FBar->DockRow()) {
      FBar->FOneOnRow = row->ColCount() == 1;
      FBar->FDockedLeft = Left();
      FBar->FDockedTop = Top();
    }
  } else {
    FBar->FFloatLeft = Left();
    FBar->FFloatTop = Top();
    FBar->FFloatClientWidth = ClientWidth();
    FBar->FFloatClientHeight = ClientHeight();
  }
}

// --- Alpha -------------------------------------------------------------------------------------

void TnbBarControl::UpdateLayeredAttributes() {
  if (!HandleAllocated()) return;
  const Boolean blended = FMoving || (IsFloating() && !BelongsToPopupBar());
  nbSetWindowAlpha(Handle(), blended && FBar ? FBar->AlphaBlendValue() : OpaqueAlpha);
}

// --- Floating and docking by a double click ------------------------------------------------

Boolean TnbBarControl::ToggleDocking() {
  TnbBarManager* manager = BarManager();
  TnbBar* bar = FBar;
  if (!bar || !manager || manager->Designing()) return false;
  TnbBars* bars = bar->Bars();
  if (!bars) return false;
  TnbBarDockingStyle style = dsNone;
  TnbDockControl* dock = nullptr;
  const TnbBarDockingStyle docked = bar->DockedDockingStyle();
  if (!IsFloating()) {
    style = dsNone;
  } else if (docked != dsNone) {
    style = docked;
    dock = bar->DockedDockControl() ? bar->DockedDockControl() : bars->DockControls(style);
  } else {
    style = dsTop;
    dock = bars->DockControls(dsTop);
  }
  {
    TDispatchHold hold(manager);
    if (!manager->DoDocking(bar, style, dock)) return false;
    // OnDocking may have freed the form, the manager or this window.
    if (manager->ComponentState().Contains(csDestroying) || !nbIsBarControlAlive(this) || FBar != bar)
      return false;
  }
  // Hiding the bar frees this window: only locals from here.
  bar->SetVisible(false);
  if (style == dsNone)
    bar->SetDockingStyle(dsNone);
  else {
    bar->ChangeDockingStyle(style, dock);
    if (docked == dsNone && dock) {
      bar->SetOneOnRow(true);
      bar->SetRow(dock->RowCount());
    }
  }
  bar->SetVisible(true);
  return true;
}

// --- The bar focus ---------------------------------------------------------------------------

Boolean TnbBarControl::HasBarFocus() {
  TnbBarManager* manager = BarManager();
  return manager && GetFocusedBarControl(manager) == this;
}

void TnbBarControl::BarGetFocus(TnbBarItemControl* AControl) {
  TnbBarManager* manager = BarManager();
  if (!manager) return;
  const Boolean hadFocus = HasBarFocus();
  if (!hadFocus) FBeforeBarGetFocusFocusedWnd = win::GetFocus();
  // Without a control: the first selectable link's (one with a control).
  if (!AControl && FItemLinks)
    for (TnbBarItemLink* link = FItemLinks->GetFirstSelectableLink(); link && !AControl;) {
      AControl = link->Control();
      TnbBarItemLink* next = FItemLinks->GetNextSelectableLink(link, false);
      if (next == FItemLinks->GetFirstSelectableLink() || next == link) break;
      link = next;
    }
  SetKeySelectedControl(AControl);
  if (!nbIsBarControlAlive(this) || nbFreedInDispatch(this)) return;
  SetIsActive(true);
  if (hadFocus || !nbIsBarControlAlive(this) || nbFreedInDispatch(this)) return;
  nbReleaseObjectLink(FPrevFocusedBarControlLink);
  if (TnbBarControl* previous = GetFocusedBarControl(manager)) FPrevFocusedBarControlLink = vlAddObjectLink(previous);
  SetFocusedBarControl(manager, this);
}

void TnbBarControl::SetKeySelectedControl(TnbBarItemControl* AControl) {
  TnbBarItemControl* before = GetSelectedControl();
  inherited::SetKeySelectedControl(AControl);
  if (!nbIsBarControlAlive(this) || nbFreedInDispatch(this)) return;
  // The new key selection is activated (a sub-item's by a press, which
  // opens its menu), outside customizing.
  TnbBarItemControl* now = GetSelectedControl();
  if (!now || now == before || now->IsActive() || IsCustomizing()) return;
  if (Is<TnbBarSubItem>(now->Item()))
    now->Pressed(false);
  else
    now->Activate(true, false);
}

void TnbBarControl::ItemMouseDown(TnbBarItemControl* AControl) {
  if (!AControl || !AControl->Enabled() || !AControl->AcceptsMouseClick()) {
    SetIsActive(false);
    return;
  }
  TvlObjectLinkScope control(AControl);
  const auto gone = [&] { return !nbIsBarControlAlive(this) || nbFreedInDispatch(this) || !control.Alive(); };
  Boolean cancel = false;
  if (!FIsActive || (GetBehaviorOptions().Contains(bboNeedsFocusWhenActive) && !HasBarFocus()))
    BarGetFocus(AControl);
  else
    AControl->PressAgain(GetSelectedControl() == AControl, cancel);
  if (gone() || cancel) return;
  // Entered by a press: leaving the item's control deactivates the bar.
  if (FIsActive && !AControl->HasWindow()) FIsDowned = true;
  // The press itself, as on any bar window.
  inherited::ItemMouseDown(AControl);
}

void TnbBarControl::MouseDownHandler(TMouseButton AButton, const TPoint& APoint) {
  if (FHitTest == Integer(win::HTCLIENT)) inherited::MouseDownHandler(AButton, APoint);
}

void TnbBarControl::MouseUpHandler(TMouseButton AButton, const TPoint& APoint) {
  if (FHitTest == Integer(win::HTCLIENT)) inherited::MouseUpHandler(AButton, APoint);
}

void TnbBarControl::BarLostFocus() {
  TnbBarManager* manager = BarManager();
  if (!manager || !HasBarFocus()) return;
  TnbBarControl* previous =
      FPrevFocusedBarControlLink ? dynamic_cast<TnbBarControl*>(nbGetObjectOfLink(FPrevFocusedBarControlLink)) : nullptr;
  nbReleaseObjectLink(FPrevFocusedBarControlLink);
  SetFocusedBarControl(manager, previous);
  const win::HWND focused = FBeforeBarGetFocusFocusedWnd;
  FBeforeBarGetFocusFocusedWnd = nullptr;
  SetKeySelectedControl(nullptr);
  if (!nbIsBarControlAlive(this) || nbFreedInDispatch(this)) return;
  SetIsActive(false);
  if (!nbIsBarControlAlive(this)) return;
  // The window that had the focus gets it back, while it is still shown.
  if (focused && win::IsWindow(focused) && win::IsWindowVisible(focused) && win::GetFocus() != focused)
    win::SetFocus(focused);
}

void TnbBarControl::DoSetIsActive(Boolean Value) {
  // A toolbar entered by a press on an item is left once it deactivates.
  if (!Value) FIsDowned = false;
  inherited::DoSetIsActive(Value);
  if (!Value && nbIsBarControlAlive(this)) BarLostFocus();
}

void TnbBarControl::DoHideAll() {
  const Boolean popup = IsPopup();
  BarLostFocus();
  if (!nbIsBarControlAlive(this)) return;
  inherited::DoHideAll();
  if (popup && nbIsBarControlAlive(this)) CloseUp();
}

Boolean TnbBarControl::KeyDownHandler(Word& AKey) {
  if (AKey == EscapeKey) {
    AKey = 0;
    CloseByEscape();
    return true;
  }
  TnbBarItemControl* selected = GetSelectedControl();
  // A key the selected control wants goes to it (a sub-item opens on Enter
  // or Down); Enter presses (and so clicks) any other.
  if (selected && selected->WantsKey(AKey)) {
    selected->KeyDown(AKey, TShiftState{});
    return true;
  }
  if (AKey == EnterKey) {
    if (!selected) return false;
    AKey = 0;
    selected->Press(false);
    return true;
  }
  // Along the bar: the previous or next selectable item; when a menu of the
  // bar was open, the new item opens its own with its first entry selected
  // (the key selection does it).
  const Word previousKey = IsRealVertical() ? 38 : 37, nextKey = IsRealVertical() ? 40 : 39;
  if ((AKey != previousKey && AKey != nextKey) || !FItemLinks) return false;
  TnbBarItemLink* link = AKey == previousKey ? FItemLinks->GetPrevSelectableLink(FSelectedLink, false)
                                             : FItemLinks->GetNextSelectableLink(FSelectedLink, false);
  AKey = 0;
  if (link && link->Control()) SetKeySelectedControl(link->Control());
  return true;
}

void TnbBarControl::DoRefreshBar(Boolean AFull) {
  inherited::DoRefreshBar(AFull);
  if (FDockingStyle != dsNone) {
    if (FDockControl) FDockControl->UpdateDock();
  } else if (HandleAllocated()) {
    const TPoint size = GetSizeForWidth(dsNone, ClientWidth());
    SetClientWidth(size.X);
    SetClientHeight(size.Y);
    CalcViewInfo();
  }
}

// --- Popup toolbars --------------------------------------------------------------------------

TRect TnbBarControl::GetOwnerMarkRect() {
  TRect r{};
  if (!FParentBar) return r;
  FParentBar->GetMarkRect(r);
  if (FParentBar->HandleAllocated()) {
    const TPoint origin = FParentBar->ClientToScreen(TPoint{0, 0});
    r = TRect{r.Left + origin.X, r.Top + origin.Y, r.Right + origin.X, r.Bottom + origin.Y};
  }
  return r;
}

void TnbBarControl::PopupEx(const TRect& AOwnerRect, TXDirection ADirection) {
  FClosedByEscape = false;
  const TPoint size = GetPopupSize();
  const Integer w = size.X, h = size.Y;
  auto* parent = dynamic_cast<TnbBarControl*>(FParentBar);
  const Boolean vertical = parent && parent->IsRealVertical();
  TPoint p;
  if (vertical)
    p = TPoint{AOwnerRect.Right, AOwnerRect.Top};
  else if (ADirection == xdLeft)
    p = TPoint{AOwnerRect.Right - w, AOwnerRect.Bottom};
  else
    p = TPoint{AOwnerRect.Left, AOwnerRect.Bottom};
  const TRect area = nbGetWorkAreaAtPoint(p);
  if (vertical) {
    if (p.X + w > area.Right) p.X = AOwnerRect.Left - w;
    if (p.Y < area.Top) p.Y = area.Top;
    if (p.Y + h > area.Bottom) p.Y = area.Bottom - h;
  } else {
    if (p.X < area.Left) p.X = area.Left;
    if (p.X + w > area.Right) p.X = area.Right - w;
    if (p.Y + h > area.Bottom) p.Y = AOwnerRect.Top - h;
  }
  if (!Parent() && !ParentWindow()) {
    TnbBarManager* manager = BarManager();
    TCustomForm* form = manager ? manager->ParentForm() : nullptr;
    if (form) SetParentWindow(form->Handle());
  }
  SetBounds(p.X, p.Y, w, h);
  ShowWithoutActivation();
}

void TnbBarControl::CloseUp() {
  if (auto* parent = dynamic_cast<TnbBarControl*>(FParentBar)) parent->FMarkState = msNone;
}

// --- Messages --------------------------------------------------------------------------------

Boolean TnbBarControl::ReleaseWaits() {
  win::MSG msg{};
  return win::PeekMessageW(&msg, Handle(), win::WM_LBUTTONUP, win::WM_LBUTTONUP, win::PM_NOREMOVE) != 0;
}

void TnbBarControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case win::WM_GETDLGCODE:
      Message.Result = win::DLGC_WANTARROWS | win::DLGC_WANTTAB | win::DLGC_WANTALLKEYS;
      return;
    case win::WM_GETMINMAXINFO: {
      inherited::WndProc(Message);
      auto* info = reinterpret_cast<win::MINMAXINFO*>(Message.LParam);
      if (info) {
        info->ptMinTrackSize = win::POINT{10, 10};
        info->ptMaxTrackSize = win::POINT{30000, 30000};
        info->ptMaxSize = win::POINT{30000, 30000};
        info->ptMaxPosition = win::POINT{30000, 30000};
      }
      return;
    }
    case win::WM_NCHITTEST: {
      inherited::WndProc(Message);
      const TPoint screen{Integer(int16_t(Message.LParam & 0xFFFF)), Integer(int16_t((Message.LParam >> 16) & 0xFFFF))};
      Message.Result = NonClientHitTest(Integer(Message.Result), screen);
      return;
    }
    case win::WM_NCCALCSIZE: {
      auto* r = reinterpret_cast<win::RECT*>(Message.LParam);
      if (!r) break;
      TRect client{r->left, r->top, r->right, r->bottom};
      CalcNonClientSize(client);
      *r = win::RECT{client.Left, client.Top, client.Right, client.Bottom};
      Message.Result = 0;
      return;
    }
    case win::WM_LBUTTONDOWN:
      inherited::WndProc(Message);
      if (!nbIsBarControlAlive(this) || ComponentState().Contains(csDestroying) || nbFreedInDispatch(this)) return;
      // A press whose release already waits is a click, not a drag.
      if (FHitTest == Integer(win::HTCAPTION) && CanMoving() && FBar && FBar->Bars() && !IsPopup() &&
          !ReleaseWaits()) {
        if (TnbBarManager* manager = BarManager(); manager && !manager->IsCustomizing())
          FBar->Bars()->MoveBarControl(this);
      }
      return;
    case win::WM_SETCURSOR:
      // The grip before the client area shows the moving cursor.
      if (!FMoving && CanMove()) {
        win::POINT cursor{};
        win::GetCursorPos(&cursor);
        const TRect grip = GetGripRect();
        const TPoint p = ScreenToClient(TPoint{cursor.x, cursor.y});
        SetMovingCursor(p.X >= grip.Left && p.X < grip.Right && p.Y >= grip.Top && p.Y < grip.Bottom);
      }
      break;
    case win::WM_MOUSEACTIVATE:
      // Never activated by the mouse; an inactive floating bar comes to the
      // top of the others.
      Message.Result = win::MA_NOACTIVATE;
      if (!FIsActive && IsFloating() && HandleAllocated())
        win::SetWindowPos(Handle(), win::HWND_TOP, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE);
      return;
    case win::WM_LBUTTONDBLCLK:
    case win::WM_NCLBUTTONDBLCLK:
      // A double click that waited while the bar is dragged is dropped.
      if (FMoving) return;
      if (FHitTest == Integer(win::HTCAPTION) && !IsPopup()) {
        Message.Result = 0;
        ToggleDocking();
        return;
      }
      break;
    case win::WM_KEYDOWN: {
      Word key = Word(Message.WParam);
      if (KeyDownHandler(key)) {
        Message.Result = 0;
        return;
      }
      break;
    }
    case win::WM_SIZE:
      if (ComponentState().Contains(csDestroying)) return;
      inherited::WndProc(Message);
      if (nbIsBarControlAlive(this)) CalcViewInfo();
      return;
    case win::WM_SIZING:
      if (IsFloating() && Message.LParam) {
        auto* r = reinterpret_cast<win::RECT*>(Message.LParam);
        TRect bounds{r->left, r->top, r->right, r->bottom};
        SizeFloating(Integer(Message.WParam), bounds);
        *r = win::RECT{bounds.Left, bounds.Top, bounds.Right, bounds.Bottom};
        Message.Result = 1;
        return;
      }
      break;
    case win::WM_WINDOWPOSCHANGING: {
      inherited::WndProc(Message);
      auto* pos = reinterpret_cast<win::WINDOWPOS*>(Message.LParam);
      if (!pos || !IsFloating() || IsPopup()) return;
      if ((pos->flags & win::SWP_NOMOVE) && (pos->flags & win::SWP_NOSIZE)) return;
      Integer x = pos->flags & win::SWP_NOMOVE ? Left() : pos->x;
      Integer y = pos->flags & win::SWP_NOMOVE ? Top() : pos->y;
      const Integer w = pos->flags & win::SWP_NOSIZE ? Width() : pos->cx;
      const Integer h = pos->flags & win::SWP_NOSIZE ? Height() : pos->cy;
      if (KeepOnMonitors(x, y, w, h)) {
        pos->x = x;
        pos->y = y;
        pos->flags &= ~win::SWP_NOMOVE;
      }
      return;
    }
    case win::WM_WINDOWPOSCHANGED: {
      inherited::WndProc(Message);
      if (!nbIsBarControlAlive(this) || !FBar || IsInternalLocked()) return;
      // A docked window's place is stored by its dock, which lays the rows
      // out from the bars' positions (storing here would record a place the
      // layout passes through).
      if (IsFloating()) StoreBarPosition();
      auto* pos = reinterpret_cast<win::WINDOWPOS*>(Message.LParam);
      if (IsPopup() && pos && (pos->flags & win::SWP_HIDEWINDOW) && !ComponentState().Contains(csDestroying))
        CloseUp();
      return;
    }
    case win::WM_DESTROY: {
      inherited::WndProc(Message);
      // A window destroyed by Windows (with its owner form's window) leaves
      // its bar hidden. The parent is still going through its children:
      // the window only lets go of its bar here and is freed afterwards.
      TnbBarManager* manager = BarManager();
      TnbBar* bar = FBar;
      if (bar && bar->FControl == this && !IsInternalLocked() && !BelongsToPopupBar() && bar->Visible() && manager &&
          !manager->IsDestroying() && !ComponentState().Contains(csDestroying) && !FMoving) {
        if (FDockControl && bar->FDockRow) FDockControl->RemoveBarControl(this, false);
        bar->FVisible = false;
        bar->FControl = nullptr;
        // The links' controls go now: the window is freed later, and a link
        // freed meanwhile must not reach it through its control.
        DestroyControls();
        if (FItemLinks && FItemLinks->BarControl() == this) FItemLinks->SetBarControl(nullptr);
        FItemLinks = nullptr;
        FBar = nullptr;
        SetVisible(false);
        ScheduleFree(this);
      }
      return;
    }
    default: break;
  }
  inherited::WndProc(Message);
}
