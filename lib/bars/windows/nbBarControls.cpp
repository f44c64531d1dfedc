/*
 * Implements the window base shared by toolbars, the menu bar and drop-down menus. It keeps the
 * window in a process-wide list of live bar windows, heads or leaves the active chain, and keeps
 * the parent and child pointers of open drop-downs in step. It also looks up the painter and
 * canvas, and filters messages so that mouse input outside the active chain is dropped and the
 * focus is never kept. Many steps check nbIsBarControlAlive again after a call, because handlers
 * run by that call may free the window. BeforeDestruction cuts both sides of the chain before the
 * window goes, and Destroy removes it from the live list last.
 */
#include "lib/bars/windows/nbBarControls.h"

#include <algorithm>

#include "lib/bars/controls/nbBarItemControls.h"
#include "lib/bars/core/nbBarUtils.h"
#include "lib/bars/effects/nbBarFadingHelpers.h"
#include "lib/bars/items/nbBarItemLinks.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/painters/nbBarPainters.h"
#include "lib/foundation/vlClasses.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/bars/manager/nbBars.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/Windows.h"

CL_IMPLEMENT_CLASS(TCustomnbBarControl)

namespace {
constexpr Cardinal EditChangeCode = 0x0300;  // EN_CHANGE
constexpr Cardinal DeferredRepaint = win::WM_APP + 101;

// Covers two ranges of message codes, the second starting at WM_MOUSEFIRST. WndProc answers 0 to
// these when the window is outside the active chain, so only the active chain reacts to the mouse.
Boolean IsMouseMessage(Cardinal Msg) {
  return (Msg >= 0x00A0 && Msg <= 0x00A9) || (Msg >= win::WM_MOUSEFIRST && Msg <= 0x020E);
}
}  // namespace

void TCustomnbBarControl::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  // Registering first lets nbIsBarControlAlive recognise this window until Destroy removes it.
  nbAddLiveBarControl(this);
  SetColor(clBtnFace);
  FRatio = 1;
  FLastMousePos = TPoint{-1, -1};
  FViewState = bvsNormal;
  SetVisible(false);
  SetBounds(100, 100, 30, 50);
}

TnbBarManager* TCustomnbBarControl::BarManager() const { return dynamic_cast<TnbBarManager*>(Owner()); }

void TCustomnbBarControl::BeforeDestruction() {
  // bsDestroying is set first so that RefreshBar, WM_PAINT and a child's own destruction see the
  // window going while the rest of this method runs.
  FState.Include(bsDestroying);
  // Code that ran what freed the window sees it gone.
  vlClearObjectLinks(this);
  // An open drop-down goes first: it still points to this window.
  if (FChildBar && !FChildBar->FState.Contains(bsDestroying)) {
    TCustomnbBarControl* child = FChildBar;
    FChildBar = nullptr;
    child->FParentBar = nullptr;
    Free(child);
  }
  // The parent's link is cleared only while it still points here, so a parent that has since
  // opened another drop-down keeps that one.
  if (FParentBar && FParentBar->FChildBar == this) FParentBar->SetChildBar(nullptr);
  FParentBar = nullptr;
  inherited::BeforeDestruction();
}

void TCustomnbBarControl::Destroy() {
  // OnDestroy fires while the window and its controls still exist.
  DoDestroy();
  // The controls point to this window: they go before it.
  DestroyControls();
  Free(FActiveCanvas);
  FActiveCanvas = nullptr;
  Free(FCanvas);
  FCanvas = nullptr;
  // When this window heads the active chain, the head goes back to the window that was active
  // before it.
  if (nbGetActiveBarControl() == this) nbSetActiveBarControl(FPrevActiveBarControl);
  // Windows activated after this one give back a head that no longer lives.
  nbRemoveLiveBarControl(this);
  FState.Include(bsDestroyed);
  inherited::Destroy();
}

void TCustomnbBarControl::DoDestroy() {
  if (OnDestroy) OnDestroy(this);
}

void TCustomnbBarControl::SetChildBar(TCustomnbBarControl* Value) {
  // SetChildBar and SetParentBar call each other only while the other side does not yet point
  // back, which ends the recursion after one round. For example, A.SetChildBar(B) calls
  // B.SetParentBar(A), which finds A->FChildBar == B and stops.
  if (FChildBar == Value) return;
  // The old drop-down no longer points here: freeing this window later must
  // not reach it.
  if (FChildBar && FChildBar->FParentBar == this) FChildBar->FParentBar = nullptr;
  FChildBar = Value;
  if (Value && Value->FParentBar != this) Value->SetParentBar(this);
}

void TCustomnbBarControl::SetParentBar(TCustomnbBarControl* Value) {
  if (FParentBar == Value) return;
  if (FParentBar && FParentBar->FChildBar == this) FParentBar->FChildBar = nullptr;
  FParentBar = Value;
  if (Value && Value->FChildBar != this) Value->SetChildBar(this);
}

TCustomnbBarControl* TCustomnbBarControl::GetParentBarInChain() {
  // A popup bar's chain stops below the first window that is not part of a popup bar, so the
  // active chain does not climb into the toolbar that opened it.
  if (FParentBar && BelongsToPopupBar() && !FParentBar->BelongsToPopupBar()) return nullptr;
  return FParentBar;
}

Boolean TCustomnbBarControl::IsChildBar(TCustomnbBarControl* AControl) {
  // The walk starts at AControl's parent, so a window is never its own child bar, and nil gives
  // false.
  for (TCustomnbBarControl* c = AControl ? AControl->FParentBar : nullptr; c; c = c->FParentBar)
    if (c == this) return true;
  return false;
}

Boolean TCustomnbBarControl::IsInActiveChain() {
  TCustomnbBarControl* active = nbGetActiveBarControl();
  // With no active window, every window counts as in the chain and mouse input is not filtered.
  if (!active) return true;
  for (TCustomnbBarControl* c = active; c; c = c->GetParentBarInChain())
    if (c == this) return true;
  return false;
}

TnbBarBehaviorOptions TCustomnbBarControl::GetBehaviorOptions() {
  // Options come from the root of the chain; only a window without a parent returns this base set.
  if (FParentBar) return FParentBar->GetBehaviorOptions();
  return TnbBarBehaviorOptions{bboAllowDetach, bboAllowSelectWindowItemsWithoutFocusing,
                               bboExtendItemWhenAlignedToClient};
}

Boolean TCustomnbBarControl::IsCustomizing() {
  TnbBarManager* manager = BarManager();
  return manager && manager->IsCustomizing();
}

Boolean TCustomnbBarControl::IsWindowEnabled() {
  if (!HandleAllocated()) return false;
  // Any disabled window among the handle and its parents makes the answer false.
  for (win::HWND w = Handle(); w; w = win::GetParent(w))
    if (!win::IsWindowEnabled(w)) return false;
  return true;
}

Boolean TCustomnbBarControl::CanActivate() {
  return (Application && Application->Active()) || IsWindowEnabled() || IsCustomizing();
}

void TCustomnbBarControl::SetIsActive(Boolean Value) {
  // Deactivation while customizing skips both CanActivate and the inequality test; DoSetIsActive
  // still returns early when nothing changes.
  if ((Value != FIsActive && CanActivate()) || (!Value && IsCustomizing())) DoSetIsActive(Value);
}

void TCustomnbBarControl::DoSetIsActive(Boolean Value) {
  if (Value == FIsActive) return;
  FIsActive = Value;
  if (Value) {
    // The previous head is kept so that deactivation can restore it.
    FPrevActiveBarControl = nbGetActiveBarControl();
    nbSetActiveBarControl(this);
  } else {
    // The previous head is restored only if it is still alive, since it may have been freed
    // meanwhile; otherwise the chain is left empty.
    if (nbGetActiveBarControl() == this)
      nbSetActiveBarControl(nbIsBarControlAlive(FPrevActiveBarControl) ? FPrevActiveBarControl : nullptr);
    FPrevActiveBarControl = nullptr;
  }
}

void TCustomnbBarControl::HideAll() {
  // bsHideAll refuses re-entry while calls made during hiding come back here.
  if (FState.Contains(bsHideAll)) return;
  FState.Include(bsHideAll);
  DoHideAll();
  // The flag is cleared only when the window survived DoHideAll, so a freed window is not touched.
  if (nbIsBarControlAlive(this)) FState.Exclude(bsHideAll);
}

void TCustomnbBarControl::DoHideAll() {
  SetIsActive(false);
  // SetIsActive and SetKeySelectedControl can each free the window, so it is checked before
  // members are touched.
  if (!nbIsBarControlAlive(this)) return;
  // Closing leaves no item selected (an open entry closes its menu).
  FIsDowned = false;
  if (GetSelectedControl() && !IsCustomizing()) SetKeySelectedControl(nullptr);
  if (!nbIsBarControlAlive(this)) return;
  // After Escape only this window closes; otherwise closing climbs to the parent and on to the
  // root.
  if (FParentBar && !FClosedByEscape) FParentBar->HideAll();
}

void TCustomnbBarControl::CloseByEscape() {
  FClosedByEscape = true;
  HideAll();
}

void TCustomnbBarControl::Hide() { inherited::Hide(); }

Boolean TCustomnbBarControl::IsUpdateLocked() {
  TnbBarManager* manager = BarManager();
  return manager && manager->IsUpdateLocked();
}

void TCustomnbBarControl::RefreshBar(Boolean AFull) {
  // The layout change is recorded even when the repaint below is refused.
  nbBarLayoutChanged();
  if (FState.Contains(bsDestroying) || !HandleAllocated() || FState.Contains(bsCreatingControls) ||
      FState.Contains(bsDestroyingControls) || FState.Contains(bsRepaintBar) || IsUpdateLocked())
    return;
  // bsRepaintBar refuses nested refreshes while DoRefreshBar runs; Finally clears it afterwards,
  // but only if the window still exists.
  FState.Include(bsRepaintBar);
  Finally endRepaint([&] {
    if (nbIsBarControlAlive(this)) FState.Exclude(bsRepaintBar);
  });
  DoRefreshBar(AFull);
}

void TCustomnbBarControl::DoRefreshBar(Boolean /*AFull*/) { Invalidate(); }

void TCustomnbBarControl::DrawNonClient(win::HDC /*DC*/) {}

void TCustomnbBarControl::RepaintNonClient() {
  // A wParam of 1 asks the frame to repaint as a whole.
  if (HandleAllocated()) win::SendMessageW(Handle(), win::WM_NCPAINT, 1, 0);
  Invalidate();
}

void TCustomnbBarControl::SetDockingStyle(TnbBarDockingStyle Value) {
  if (FDockingStyle == Value) return;
  FDockingStyle = Value;
  // Sending CM_FONTCHANGED reuses the WndProc path that re-applies the canvas font, whose
  // orientation depends on IsVertical.
  Perform(CM_FONTCHANGED, 0, 0);
}

void TCustomnbBarControl::CalcDrawingConsts() {
  nbBarLayoutChanged();
  TnbBarPainter* painter = GetPainter();
  if (!painter) return;
  FTextSize = painter->GetDefaultTextSize(GetCanvas());
  const Integer normal = painter->SubMenuControlNormalItemHeight();
  // For example, a text size of 26 with a normal item height of 20 gives 1.3. Smaller text gives
  // 1.0, and a zero or negative height also gives 1.0 instead of dividing by it.
  FRatio = normal > 0 ? std::max(Double(FTextSize) / normal, 1.0) : 1.0;
  // For example, a text size of 13 gives 13/5 = 2, which is raised to 4; a size of 30 gives 6.
  FMenuArrowHeight = std::max(FTextSize / 5, 4);
  FIconAreaSize = painter->GetIconAreaSize(this);
}

void TCustomnbBarControl::UpdateCanvasFont() {
  nbBarLayoutChanged();
  if (FState.Contains(bsUpdatingCanvasFont)) return;
  FState.Include(bsUpdatingCanvasFont);
  Finally done([&] { FState.Exclude(bsUpdatingCanvasFont); });
  TCanvas* canvas = FontCanvas();
  canvas->Font()->Assign(Font());
  if (IsVertical()) canvas->Font()->SetOrientation(-900);
}

TCanvas* TCustomnbBarControl::FontCanvas() {
  // Before the handle exists, the screen canvas is used if it has been made; otherwise the
  // control's own Canvas is used.
  return !HandleAllocated() && FActiveCanvas ? FActiveCanvas->Canvas() : Canvas();
}

TvlCanvas* TCustomnbBarControl::GetCanvas() {
  // Once the handle exists, the screen canvas is freed and the font re-applied, now to the
  // window's own canvas as FontCanvas returns it.
  if (HandleAllocated()) {
    if (FActiveCanvas) {
      Free(FActiveCanvas);
      FActiveCanvas = nullptr;
      UpdateCanvasFont();
    }
    // The wrapper around the control canvas is made once and kept until Destroy.
    if (!FCanvas) FCanvas = New<TvlCanvas>(Canvas());
    return FCanvas;
  }
  if (!FActiveCanvas) {
    FActiveCanvas = New<TvlScreenCanvas>();
    UpdateCanvasFont();
  }
  return FActiveCanvas;
}

TnbBarPainter* TCustomnbBarControl::GetPainter() {
  if (FPainter) return FPainter;
  if (FParentBar) return FParentBar->GetPainter();
  if (FDockControl) return FDockControl->GetPainter();
  TnbBarManager* manager = BarManager();
  return manager ? manager->DefaultPainter() : nullptr;
}

void TCustomnbBarControl::DoSetFocus() {
  // Handing the focus on may activate the form, which gives the focus back
  // to this window: that second time the window lets it go by.
  static Boolean handing = false;
  // handing is static, so this guard is shared by every bar window in the process.
  if (handing) return;
  handing = true;
  Finally done([] { handing = false; });
  TnbBarManager* manager = BarManager();
  auto* owner = manager ? dynamic_cast<TWinControl*>(manager->Owner()) : nullptr;
  // When there is no visible owner window, the focus goes to the next window after this one in Z
  // order.
  if (owner && owner->HandleAllocated() && win::IsWindowVisible(owner->Handle()))
    win::SetFocus(owner->Handle());
  else if (HandleAllocated())
    win::SetFocus(win::GetWindow(Handle(), win::GW_HWNDNEXT));
}

void TCustomnbBarControl::WndProc(TMessage& Message) {
  const Cardinal msg = Message.Msg;
  if (IsMouseMessage(msg) && !IsInActiveChain()) {
    Message.Result = 0;
    return;
  }
  // A mouse message that HandleMouseMessage takes is not passed on.
  if (HandleMouseMessage(Message)) return;
  switch (msg) {
    case win::WM_SETFOCUS:
      DoSetFocus();
      return;
    case win::WM_KILLFOCUS:
      inherited::WndProc(Message);
      // wParam 0 means no window is receiving the focus, so the chain closes; the alive check
      // covers the case where the inherited handler freed the window.
      if (Message.WParam == 0 && nbIsBarControlAlive(this)) HideAll();
      return;
    case win::WM_NCACTIVATE:
      // When this window's frame activates, its parent's frame is drawn active too; forcing WParam
      // to 1 also keeps this window's own frame active.
      if (Message.WParam != 0 && !IsCustomizing() && HandleAllocated()) {
        win::HWND parent = win::GetParent(Handle());
        if (parent) win::SendMessageW(parent, win::WM_NCACTIVATE, 1, 0);
      }
      Message.WParam = 1;
      inherited::WndProc(Message);
      return;
    case win::WM_ERASEBKGND:
      // Answering 1 reports the background as erased, which leaves all drawing to WM_PAINT.
      Message.Result = 1;
      return;
    case win::WM_PAINT:
      if (FState.Contains(bsDestroying)) {
        // Validating the whole client area stops further WM_PAINT messages to a window being
        // destroyed.
        win::ValidateRect(Handle(), nullptr);
        return;
      }
      break;
    case win::WM_NCPAINT:
      inherited::WndProc(Message);
      if (HasNonClientArea() && HandleAllocated()) {
        win::HDC dc = win::GetWindowDC(Handle());
        // Finally releases the window DC even if DrawNonClient throws.
        Finally releaseDc([&] { win::ReleaseDC(Handle(), dc); });
        DrawNonClient(dc);
      }
      return;
    case win::WM_PRINT:
      inherited::WndProc(Message);
      DrawNonClient(reinterpret_cast<win::HDC>(Message.WParam));
      return;
    case win::WM_PRINTCLIENT:
      inherited::WndProc(Message);
      if (Message.WParam != 0) PaintWindow(reinterpret_cast<win::HDC>(Message.WParam));
      return;
    case win::WM_COMMAND: {
      inherited::WndProc(Message);
      // An EN_CHANGE notification left unhandled (Result 0) is sent back to the control whose
      // handle is in LParam, and that control's answer becomes the result.
      if (Message.Result == 0 && (Message.WParam >> 16) == EditChangeCode && Message.LParam != 0)
        Message.Result = win::SendMessageW(reinterpret_cast<win::HWND>(Message.LParam), win::WM_COMMAND,
                                           Message.WParam, Message.LParam);
      return;
    }
    case DeferredRepaint:
      // The private message runs RepaintBar later, from the message loop.
      RepaintBar();
      return;
    case CM_FONTCHANGED:
      // The canvas follows the window's font (turned on a vertical bar).
      inherited::WndProc(Message);
      UpdateCanvasFont();
      return;
    default:
      break;
  }
  inherited::WndProc(Message);
}

Boolean TCustomnbBarControl::UsesLargeMenuItems() { return false; }

TnbBarPaintType TCustomnbBarControl::GetPaintType() { return IsVertical() ? ptVert : ptHorz; }

void TCustomnbBarControl::DrawBackground(win::HDC DC, const TRect& ARect, win::HBRUSH ABrush, TColor AColor,
                                         Boolean /*AToClient*/) {
  nbFillRectBackground(DC, ARect, ARect, ABrush, AColor, GetBackgroundBitmap());
}

Boolean TCustomnbBarControl::HasBackground() { return false; }

TBitmap* TCustomnbBarControl::GetBackgroundBitmap() { return nullptr; }

TRect TCustomnbBarControl::GetOwnerLinkRect() { return TRect{}; }

win::HBRUSH TCustomnbBarControl::GetOwnerBrush() { return win::GetSysColorBrush(win::COLOR_BTNFACE); }

void TCustomnbBarControl::GetMarkRect(TRect& ARect) { ARect = TRect{}; }

// --- What the item controls ask ---

TnbBarItemControl* TCustomnbBarControl::GetSelectedControl() const {
  return FSelectedLink ? FSelectedLink->Control() : nullptr;
}

void TCustomnbBarControl::SetSelectedControl(TnbBarItemControl* AControl) {
  TnbBarItemControl* previous = GetSelectedControl();
  // The early return covers only a real no-op; a nil request still clears a link whose control is
  // already gone.
  if (previous == AControl && (AControl || !FSelectedLink)) return;
  if (previous && previous->IsActive()) previous->Inactivate(false);
  // Inactivating may have freed or changed the selection: read it again.
  previous = GetSelectedControl();
  // On a toolbar the old selection fades out and the new one fades in.
  if (Kind() != bkSubMenu) {
    if (previous && previous != AControl) nbFadeItemControl(previous, false);
    if (AControl) nbFadeItemControl(AControl, true);
  }
  // The link is stored rather than the control, and GetSelectedControl reads the control back
  // through it.
  FSelectedLink = AControl ? AControl->ItemLink() : nullptr;
  if (previous && previous != AControl) previous->Repaint();
  if (AControl) AControl->Repaint();
}

Boolean TCustomnbBarControl::ChildrenHaveShadows() {
  TnbBarPainter* painter = GetPainter();
  return painter && painter->BarChildrenHaveShadows(this);
}

void TCustomnbBarControl::GetItemRect(TnbBarItemControl* AItem, TRect& ARect) {
  ARect = AItem ? AItem->ItemBounds() : TRect();
}

void TCustomnbBarControl::DestroyControls() {
  // The selection is cleared first because the controls it could point to are about to go.
  FSelectedLink = nullptr;
  if (!FItemLinks) return;
  // Only controls parented to this window are destroyed; controls parented elsewhere are left.
  for (Integer i = 0; i < FItemLinks->Count(); ++i)
    if (TnbBarItemLink* link = FItemLinks->Items(i); link->Control() && link->Control()->Parent() == this)
      link->DestroyControl();
}

void TCustomnbBarControl::RepaintItem(TnbBarItemControl* AItemControl) {
  if (!AItemControl || !HandleAllocated()) return;
  const TRect r = AItemControl->ItemBounds();
  // Only the item's rectangle is invalidated, and false leaves the background unerased.
  win::InvalidateRect(Handle(), &r, false);
}
