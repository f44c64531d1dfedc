// The bar windows' selection by keyboard and by hover, and the mouse over
// their items: a press presses the item under it, a release over the
// selected item clicks it, a move selects the item under it. Each step
// stops once what it ran (an item's handler, a menu closing) freed the
// window.
#include <algorithm>

#include "lib/bars/controls/nbBarButtonControls.h"
#include "lib/bars/controls/nbBarEditControls.h"
#include "lib/bars/controls/nbBarItemControls.h"
#include "lib/bars/core/nbBarUtils.h"
#include "lib/bars/items/nbBarItemLinks.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/windows/nbBarControls.h"
#include "lib/foundation/vlClasses.h"
#include "platform/win/Windows.h"

namespace {

TPoint InputPointOf(const TMessage& Message) {
  return TPoint{Integer(int16_t(Message.LParam & 0xFFFF)), Integer(int16_t((Message.LParam >> 16) & 0xFFFF))};
}

Boolean InputHolds(const TRect& R, const TPoint& P) {
  return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom;
}

}  // namespace

TnbBarItemControl* TCustomnbBarControl::ItemAtPos(const TPoint& AClientPoint) {
  if (!FItemLinks) return nullptr;
  for (Integer i = 0; i < FItemLinks->VisibleItemCount(); ++i) {
    TnbBarItemLink* link = FItemLinks->VisibleItems(i);
    if (link->Control() && link->Control()->Parent() == this && InputHolds(link->ItemRect(), AClientPoint))
      return link->Control();
  }
  return nullptr;
}

void TCustomnbBarControl::SetKeySelectedControl(TnbBarItemControl* AControl) {
  if (FState.Contains(bsDestroying) || AControl == GetSelectedControl()) return;
  TvlObjectLinkScope self(this);
  if (TnbBarItemControl* previous = GetSelectedControl(); previous && previous->IsActive()) {
    previous->Inactivate(true);
    if (!self.Alive()) return;
  }
  if (AControl) AControl->SetSelectedByMouse(false);
  SetSelectedControl(AControl);
}

void TCustomnbBarControl::SetMouseSelectedControl(TnbBarItemControl* AControl) {
  if (!HandleAllocated() || ComponentState().Contains(csDestroying) || AControl == GetSelectedControl()) return;
  TvlObjectLinkScope self(this);
  if (TnbBarItemControl* previous = GetSelectedControl(); previous && previous->IsActive()) {
    previous->Inactivate(false);
    if (!self.Alive()) return;
  }
  if (AControl) AControl->SetSelectedByMouse(true);
  SetSelectedControl(AControl);
  if (!self.Alive()) return;
  // The hover asks for the control's hint (none where hints are not shown;
  // leaving the items hides it and the next one shows at once for a while).
  if (TnbBarManager* manager = BarManager()) {
    manager->ActivateHint(true, String(), AControl && CanShowHints() ? AControl : nullptr);
    if (!self.Alive()) return;
  }
  // Hovering activates (a menu's entry opens after the shared delay, a
  // downed toolbar's at once), showing its menu animated.
  if (AControl && GetSelectedControl() == AControl && (FIsDowned || Kind() == bkSubMenu)) {
    if (auto* buttonLike = dynamic_cast<TnbBarButtonLikeControl*>(AControl)) buttonLike->SetShowAnimation(true);
    AControl->Activate(false, true);
  }
}

void TCustomnbBarControl::ItemMouseDown(TnbBarItemControl* AControl) {
  if (!AControl || !AControl->Enabled() || !AControl->AcceptsMouseClick()) return;
  TvlObjectLinkScope self(this);
  TvlObjectLinkScope alive(AControl);
  SetKeySelectedControl(AControl);
  if (!self.Alive() || !alive.Alive() || GetSelectedControl() != AControl) return;
  AControl->SetSelectedByMouse(true);
  // A menu opened by the press shows animated.
  auto* buttonLike = dynamic_cast<TnbBarButtonLikeControl*>(AControl);
  if (buttonLike) buttonLike->SetShowAnimation(true);
  AControl->Pressed(true);
  if (buttonLike && self.Alive() && alive.Alive()) buttonLike->SetShowAnimation(false);
}

void TCustomnbBarControl::MouseDownHandler(TMouseButton AButton, const TPoint& APoint) {
  if (AButton != mbLeft || IsCustomizing()) return;
  TnbBarItemControl* control = ItemAtPos(APoint);
  // The part pressed is the part under the mouse.
  if (control) control->UpdateHotPart(APoint);
  ItemMouseDown(control);
}

void TCustomnbBarControl::MouseUpHandler(TMouseButton AButton, const TPoint& APoint) {
  if (AButton != mbLeft || !FIsActive || IsCustomizing()) return;
  TnbBarItemControl* control = ItemAtPos(APoint);
  if (!control || !control->AcceptsMouseClick()) return;
  // The part under the release decides what a split button does.
  TvlObjectLinkScope self(this);
  TvlObjectLinkScope alive(control);
  control->UpdateHotPart(APoint);
  if (!self.Alive() || !alive.Alive()) return;
  // A release over the selected control clicks it; over a disabled one that
  // is not selected a toolbar's chain closes (unless a drop-down of the
  // selection is open).
  TnbBarItemControl* selected = GetSelectedControl();
  // A control hosting a window gets the release in its window too (a combo
  // closes its list on the release of a press on its button).
  if (auto* hosting = dynamic_cast<TnbBarWinControl*>(control);
      hosting && control == selected && hosting->HandleAllocated()) {
    win::POINT p{APoint.X, APoint.Y};
    win::MapWindowPoints(Handle(), hosting->Handle(), &p, 1);
    win::SendMessage(hosting->Handle(), win::WM_LBUTTONUP, 0, win::MAKELPARAM(p.x, p.y));
    if (!self.Alive() || !alive.Alive()) return;
  }
  if (control->Enabled() && control == selected)
    control->Click(true);
  else if (!control->Enabled() && control != selected && dynamic_cast<TnbBarControl*>(this) &&
           !(selected && selected->IsDroppedDown()))
    HideAll();
}

void TCustomnbBarControl::MouseMoveHandler(const TPoint& APoint) {
  FLastMousePos = ClientToScreen(APoint);
  TnbBarItemControl* control = ItemAtPos(APoint);
  // The control under the mouse tracks its hot part.
  if (control) {
    TvlObjectLinkScope self(this);
    control->MouseMove(TShiftState{}, APoint.X, APoint.Y);
    if (!self.Alive()) return;
    control = ItemAtPos(APoint);
  }
  if (control && !control->IsSelectableByMouse()) control = nullptr;
  // Leaving the items keeps the selection of an open drop-down's entry.
  if (!control && (FChildBar || Kind() != bkSubMenu)) return;
  SetMouseSelectedControl(control);
}

void TCustomnbBarControl::MouseLeaveHandler() {
  FLastMousePos = TPoint{-1, -1};
  TnbBarItemControl* selected = GetSelectedControl();
  if (selected && !selected->IsDroppedDown() && !IsCustomizing()) SetMouseSelectedControl(nullptr);
}

Boolean TCustomnbBarControl::HandleMouseMessage(TMessage& Message) {
  switch (Message.Msg) {
    case win::WM_LBUTTONDOWN:
    case win::WM_LBUTTONDBLCLK:
    case win::WM_LBUTTONUP:
    case win::WM_MOUSEMOVE: {
      if (FIgnoreMouseClick && Message.Msg != win::WM_MOUSEMOVE) {
        if (Message.Msg == win::WM_LBUTTONUP) FIgnoreMouseClick = false;
        return true;
      }
      inherited::WndProc(Message);
      if (!nbIsBarControlAlive(this) || ComponentState().Contains(csDestroying)) return true;
      const TPoint p = InputPointOf(Message);
      // A second press soon after the first is a press as well.
      if (Message.Msg == win::WM_LBUTTONDOWN || Message.Msg == win::WM_LBUTTONDBLCLK)
        MouseDownHandler(mbLeft, p);
      else if (Message.Msg == win::WM_LBUTTONUP)
        MouseUpHandler(mbLeft, p);
      else
        MouseMoveHandler(p);
      return true;
    }
    case CM_MOUSELEAVE:
      inherited::WndProc(Message);
      if (nbIsBarControlAlive(this) && !ComponentState().Contains(csDestroying)) MouseLeaveHandler();
      return true;
    default: return false;
  }
}
