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
#include "lib/bars/input/nbBarNavigation.h"
#include "lib/bars/items/nbBarItemLinks.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/manager/nbBars.h"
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
  // The keyboard's bar keeps its item under a wandering mouse, and a focused
  // edit keeps the selection.
  if (TnbBarNavigationController* controller = nbGetNavigationController();
      controller && GetBehaviorOptions().Contains(bboMouseCantUnselectNavigationItem) &&
      controller->IsNavigationBarControl(this))
    return;
  if (TnbBarItemControl* selected = GetSelectedControl();
      selected && selected->HasWindow() && win::GetFocus() && selected->IsChildWindow(win::GetFocus()))
    return;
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

// --- The keyboard ------------------------------------------------------------------------------

namespace {

constexpr Word BarKeyTab = 9, BarKeyEnter = 13, BarKeyAlt = 18, BarKeyEnd = 35, BarKeyHome = 36, BarKeyLeft = 37,
               BarKeyUp = 38, BarKeyRight = 39, BarKeyDown = 40, BarKeyF10 = 121;

// The selectable link before (after) ALink, around the visible links; the
// link itself when it is the only selectable one.
TnbBarItemLink* StepLink(TnbBarItemLinks* ALinks, TnbBarItemLink* ALink, Boolean AForward) {
  if (!ALinks) return nullptr;
  TnbBarItemLink* link = AForward ? ALinks->GetNextSelectableLink(ALink, false)
                                  : ALinks->GetPrevSelectableLink(ALink, false);
  if (!link && ALink && ALink->Control() && ALink->Control()->IsSelectable()) link = ALink;
  return link;
}

}  // namespace

void TCustomnbBarControl::SetMarkState(TnbBarMarkState Value) {
  if (FMarkState == Value) return;
  FMarkState = Value;
  if (HandleAllocated()) RepaintNonClient();
}

Boolean TCustomnbBarControl::SelectedControlKeyDown(Word& AKey) {
  TnbBarItemControl* selected = GetSelectedControl();
  if (!selected || !selected->Enabled() || !selected->WantsKey(AKey)) return false;
  selected->KeyDown(AKey, TShiftState{});
  return true;
}

Boolean TCustomnbBarControl::KeyDownHandler(Word& AKey) {
  if (AKey != BarKeyEnter) return false;
  TnbBarItemControl* selected = GetSelectedControl();
  if (!selected) return false;
  if (TnbBarNavigationController* controller = nbGetNavigationController();
      controller && (controller->IsKeyTipsWaiting() || controller->KeyTipsHandlingMode()))
    controller->StopKeyboardHandling();
  if (!nbIsBarControlAlive(this) || GetSelectedControl() != selected) return true;
  AKey = 0;
  selected->Press(false);
  return true;
}

TnbBarItemLink* TCustomnbBarControl::FindLinkWithAccel(Word AKey, TShiftState AShift, Boolean& AAmbiguous,
                                                       TnbBarItemLink* AStartLink) {
  AAmbiguous = false;
  if (!FItemLinks) return nullptr;
  TnbBarItemLink* link = FItemLinks->FindLinkByAccel(AKey, AShift, AStartLink);
  if (!link || !link->Item() || !link->Item()->Enabled()) return nullptr;
  TnbBarItemLink* again = FItemLinks->FindLinkByAccel(AKey, AShift, link);
  AAmbiguous = again && again != link;
  return link;
}

void TCustomnbBarControl::SelectAndPressItem(TnbBarItemControl* AItemControl, Boolean AAmbiguous) {
  TvlObjectLinkScope self(this);
  SetKeySelectedControl(AItemControl);
  if (!AAmbiguous && self.Alive() && HandleAllocated()) win::SendMessageW(Handle(), win::WM_KEYDOWN, BarKeyEnter, 0);
}

TnbBarControl* TCustomnbBarControl::FindNextToolbar(Boolean AForward) {
  TnbBarControl* root = nbGetRootToolbarControl(this);
  TnbBar* start = root ? root->Bar() : nullptr;
  TnbBarManager* manager = start ? start->BarManager() : nullptr;
  if (!manager) return nullptr;
  // The bars of a manager by index, then those of the next (previous)
  // managers that have bars, around the list of managers.
  std::vector<TnbBar*> bars;
  Integer first = 0;
  for (Integer m = 0; m < nbBarManagerCount(); ++m)
    if (nbBarManagers(m) == manager) first = m;
  for (Integer k = 0; k < nbBarManagerCount(); ++k) {
    TnbBarManager* each = nbBarManagers((first + k) % nbBarManagerCount());
    for (Integer i = 0; each->Bars() && i < each->Bars()->Count(); ++i) bars.push_back(each->Bars()->Bars(i));
  }
  const Integer count = Integer(bars.size());
  const Integer at = Integer(std::find(bars.begin(), bars.end(), start) - bars.begin());
  for (Integer step = 1; step < count; ++step) {
    TnbBar* bar = bars[size_t(((at + (AForward ? step : -step)) % count + count) % count)];
    TnbBarControl* window = bar->Control();
    if (window && window->ItemLinks() && window->ItemLinks()->GetFirstSelectableLink()) return window;
  }
  return nullptr;
}

void TCustomnbBarControl::SwitchToolbar(Boolean AForward) {
  TnbBarControl* next = FindNextToolbar(AForward);
  TnbBarControl* root = nbGetRootToolbarControl(this);
  if (!next || !root) return;
  TvlObjectLinkScope alive(next);
  root->BarLostFocus();
  if (!alive.Alive()) return;
  TnbBarItemLink* link = next->ItemLinks() ? next->ItemLinks()->GetFirstSelectableLink() : nullptr;
  next->BarGetFocus(link ? link->Control() : nullptr);
}

void TCustomnbBarControl::HandleKeyDown(Word& AKey, TShiftState AShift) {
  TvlObjectLinkScope self(this);
  // A key sent to a window that is not active is still its own (a program
  // or a test selects and sends).
  const auto gone = [&] { return !self.Alive(); };
  if (gone()) return;
  // The key as the selection reads it.
  Word key = AKey;
  const Boolean menu = Kind() == bkSubMenu;
  if (menu) {
    if (key == BarKeyUp)
      key = BarKeyLeft;
    else if (key == BarKeyDown)
      key = BarKeyRight;
    else if (key == BarKeyLeft || key == BarKeyRight)
      key = 0;  // the menu's own (KeyDownHandler)
  } else if (IsRealVertical()) {
    switch (key) {
      case BarKeyLeft: key = BarKeyUp; break;
      case BarKeyUp: key = BarKeyLeft; break;
      case BarKeyRight: key = BarKeyDown; break;
      case BarKeyDown: key = BarKeyRight; break;
      default: break;
    }
  }
  Boolean fromTab = false, forward = true;
  if (key == BarKeyTab) {
    if (AShift.Contains(ssCtrl))
      forward = !AShift.Contains(ssShift);
    else {
      key = AShift.Contains(ssShift) ? BarKeyLeft : BarKeyRight;
      fromTab = true;
    }
  }
  TnbBarItemLink* target = nullptr;
  Boolean moved = false;
  switch (key) {
    case BarKeyTab:
      AKey = 0;
      SwitchToolbar(forward);
      return;
    case BarKeyEnd:
    case BarKeyHome:
      target = FItemLinks ? (key == BarKeyEnd ? FItemLinks->GetLastSelectableLink() : FItemLinks->GetFirstSelectableLink())
                          : nullptr;
      moved = true;
      break;
    case BarKeyLeft:
    case BarKeyRight:
      target = StepLink(FItemLinks, FSelectedLink, key == BarKeyRight);
      moved = true;
      break;
    case BarKeyAlt:
    case BarKeyF10:
      if (key == BarKeyAlt || (BarManager() && BarManager()->UseF10ForMenu())) {
        AKey = 0;
        HideAll();
        return;
      }
      break;
    default:
      if (key && nbIsKeyTipTextChar(key)) {
        Boolean ambiguous = false;
        if (TnbBarItemLink* link = FindLinkWithAccel(key, AShift, ambiguous, FSelectedLink); link && link->Control()) {
          AKey = 0;
          SelectAndPressItem(link->Control(), ambiguous);
          return;
        }
      }
      break;
  }
  if (moved) {
    // A key that moved the selection goes no further.
    AKey = 0;
    if (!target || !target->Control()) return;
    TnbBarItemControl* control = target->Control();
    SetKeySelectedControl(control);
    if (fromTab && self.Alive() && GetSelectedControl() == control && control->HasWindow()) control->Press(false);
    return;
  }
  if (gone()) return;
  if (!SelectedControlKeyDown(AKey) && self.Alive()) KeyDownHandler(AKey);
}
