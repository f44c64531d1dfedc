// The manager and its owner's window: activation (floating bars hidden and
// shown, open menus closed), system colours, fonts and work area, help,
// creation and destruction (the layout stored once), the restoring list of
// bars waiting for their dock's window, and MDI: the active child's system
// menu on the main menu bar and its menu merged while it is maximized.
//
// The messages come from the window hooks; any handler they reach
// (OnBarVisibleChange, OnMenuMerge, OnMerge, the MDI-state handlers) may
// free the manager or the form: each step holds the manager and stops.
#include <algorithm>
#include <vector>

#include "lib/bars/core/nbBarUtils.h"
#include "lib/bars/items/nbBarItemLinks.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/manager/nbBarMerging.h"
#include "lib/bars/manager/nbBarSystemMenu.h"
#include "lib/bars/manager/nbBars.h"
#include "lib/bars/controls/nbBarItemControls.h"
#include "lib/bars/windows/nbBarControls.h"
#include "lib/foundation/nbCore.h"
#include "lib/foundation/vlClasses.h"
#include "platform/classes/Lists.h"
#include "platform/classes/WeakRef.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Forms.h"

namespace {

// Asks HandleAllocated first so that only an existing window is returned; a nil form, or one
// without a window, gives nullptr.
win::HWND FormHandle(TCustomForm* AForm) { return AForm && AForm->HandleAllocated() ? AForm->Handle() : nullptr; }

// The active bar window when it belongs to AManager.
TCustomnbBarControl* ActiveBarControlOf(TnbBarManager* AManager) {
  // The active bar window is kept only when this manager owns it, so an open menu of another
  // manager is left alone.
  TCustomnbBarControl* active = nbGetActiveBarControl();
  return active && active->BarManager() == AManager ? active : nullptr;
}

// The floating bar windows of the manager.
std::vector<TnbBarControl*> FloatingBarControls(TnbBarManager* AManager) {
  // Keeps only bars with dsNone that have a control; a floating bar whose window does not exist
  // yet is skipped.
  std::vector<TnbBarControl*> result;
  for (Integer i = 0; i < AManager->Bars()->Count(); ++i) {
    TnbBar* bar = AManager->Bars()->Bars(i);
    if (bar->Control() && bar->DockingStyle() == dsNone) result.push_back(bar->Control());
  }
  return result;
}

// A window of another manager's bar whose main form is AForm.
Boolean IsBarWindowOfSameForm(win::HWND AWnd, TCustomForm* AForm) {
  // A nil window never matches; the window is found with FindControl and counts only when its bar
  // manager's MainForm is AForm.
  if (!AWnd) return false;
  auto* control = dynamic_cast<TCustomnbBarControl*>(FindControl(AWnd));
  return control && control->BarManager() && control->BarManager()->MainForm() == AForm;
}

}  // namespace

// --- Restoring list ------------------------------------------------------------------------

void TnbBarManager::AddToRestoringList(TnbBar* ABar) {
  // A nil bar is ignored. The list is created on the first add, and the IndexOf check keeps each
  // bar in it at most once.
  if (!ABar) return;
  if (!FBarRestoringList) FBarRestoringList = New<TList>();
  if (FBarRestoringList->IndexOf(ABar) < 0) FBarRestoringList->Add(ABar);
}

// The list is freed as soon as it is empty, so a non-nil FBarRestoringList always holds at least
// one waiting bar; the WM_CREATE handler tests only the pointer.
void TnbBarManager::RemoveFromRestoringList(TnbBar* ABar) {
  if (!FBarRestoringList) return;
  FBarRestoringList->Remove(ABar);
  if (FBarRestoringList->Count() == 0) FreeAndNil(FBarRestoringList);
}

Boolean TnbBarManager::IsInRestoringList(TnbBar* ABar) const {
  return FBarRestoringList && FBarRestoringList->IndexOf(ABar) >= 0;
}

void TnbBarManager::ShowRestoringBars(TnbDockControl* ADockControl) {
  if (!FBarRestoringList) return;
  // The hold keeps the manager's memory valid, so nbFreedInDispatch can still be asked after
  // SetVisible runs handlers that may free it.
  TDispatchHold hold(this);
  // The list is copied into weak references because RemoveFromRestoringList changes it (and frees
  // it when empty) and SetVisible may free bars. The copy runs from the last index, so the bar
  // added most recently is shown first.
  std::vector<TWeakRef<TnbBar>> waiting;
  for (Integer i = FBarRestoringList->Count() - 1; i >= 0; --i)
    waiting.emplace_back(static_cast<TnbBar*>(FBarRestoringList->Items(i)));
  for (auto& ref : waiting) {
    TnbBar* bar = ref.Get();
    if (!bar) continue;
    TnbDockControl* dock = bar->RealDockControl();
    // With a dock given, only bars whose RealDockControl is that dock are shown. With nil, every
    // bar is shown except one whose dock has no window yet; for example, a floating bar with no
    // dock is shown, while a bar whose dock has no handle keeps waiting.
    if (ADockControl ? dock != ADockControl : dock && !dock->HandleAllocated()) continue;
    RemoveFromRestoringList(bar);
    // The stored flag is cleared directly so that SetVisible(true) sees a change from false to
    // true.
    bar->FVisible = false;
    bar->SetVisible(true);
    if (nbFreedInDispatch(this)) return;
  }
}

// --- Internal items -----------------------------------------------------------------------

Integer TnbBarManager::InternalItemCount() const { return FInternalItems ? FInternalItems->Count() : 0; }

TnbBarItem* TnbBarManager::InternalItems(Integer AIndex) const {
  return static_cast<TnbBarItem*>(FInternalItems->Items(AIndex));
}

// The list is tested on every pass. Each item is taken from the end and removed from the list
// before it is freed, and its free notification is dropped first, so the manager is not told about
// an item it has already removed.
void TnbBarManager::FreeInternalItems() {
  while (FInternalItems && FInternalItems->Count() > 0) {
    auto* item = static_cast<TnbBarItem*>(FInternalItems->Last());
    FInternalItems->Delete(FInternalItems->Count() - 1);
    item->RemoveFreeNotification(this);
    Free(item);
  }
}

// --- Floating bars -------------------------------------------------------------------------

void TnbBarManager::SetMainFormActive(Boolean AShow, Boolean AForced, win::HWND AOtherWnd) {
  // Unless the call is forced, a repeated state does nothing. The new state is stored even when
  // the guard below stops a nested call, so the newest state is kept.
  if (!AForced && AShow == FMainFormActive) return;
  FMainFormActive = AShow;
  if (FInternalState.Contains(bisToolbarsVisibleChanging)) return;
  // The flag stops reentrance, because showing and hiding windows sends activation messages that
  // lead back here.
  FInternalState.Include(bisToolbarsVisibleChanging);
  TDispatchHold hold(this);
  // The flag is cleared on every exit except when the manager was freed, since its fields are gone
  // then.
  Finally done([&] {
    if (!nbFreedInDispatch(this)) FInternalState.Exclude(bisToolbarsVisibleChanging);
  });
  // Floating bars that stay visible while inactive repaint their frames for the new state.
  if (!FHideFloatingBarsWhenInactive && !AForced)
    for (TnbBarControl* control : FloatingBarControls(this)) control->FrameChanged();
  TCustomForm* form = ParentForm();
  if (AShow) {
    TWinControl* owner = Owner();
    TCustomForm* master = MasterForm();
    const Boolean onMDIChild = master && master->FormStyle() == fsMDIChild;
    // Floating bars are shown when the owner is visible and the parent form is not minimized, or
    // at any time when the master is an MDI child. Only bars that are Visible are shown, and
    // without taking activation.
    if ((owner && owner->Visible() && !(form && form->WindowState() == wsMinimized)) || onMDIChild)
      for (TnbBarControl* control : FloatingBarControls(this))
        if (control->Bar() && control->Bar()->Visible()) control->ShowWithoutActivation();
    return;
  }
  // Activation moving to a direct child window of the parent form's window is not treated as
  // leaving the form.
  if (AOtherWnd && form && form->HandleAllocated() && win::GetParent(AOtherWnd) == form->Handle()) return;
  // On deactivation, an open menu of this manager is closed even when the floating bars stay
  // visible.
  if (TCustomnbBarControl* active = ActiveBarControlOf(this)) {
    active->HideAll();
    if (nbFreedInDispatch(this)) return;
  }
  if (!FHideFloatingBarsWhenInactive && !AForced) return;
  // When the other window belongs to this program, is not the application window, and is not a
  // form, the floating bars stay. A form, a foreign window or the application window lets them be
  // hidden.
  if (AOtherWnd && win::IsWindow(AOtherWnd) && FindControl(AOtherWnd) &&
      (!Application || AOtherWnd != Application->Handle())) {
    auto* otherForm = dynamic_cast<TCustomForm*>(FindControl(AOtherWnd));
    // A window of this program that is not a form (a drop-down, a hint)
    // leaves the floating bars where they are.
    if (!otherForm) return;
  }
  for (TnbBarControl* control : FloatingBarControls(this))
    if (control->HandleAllocated() && win::IsWindowVisible(control->Handle()))
      win::ShowWindow(control->Handle(), win::SW_HIDE);
  // WM_NCACTIVATE with wParam 0 makes the form paint its caption as inactive; forced calls skip
  // this.
  if (!AForced && form && form->HandleAllocated()) win::SendMessageW(form->Handle(), win::WM_NCACTIVATE, 0, 0);
}

// Moves floating bars into the work area of the monitor nearest the owner window's centre. Without
// a handle the centre stays (0,0), and the monitor nearest that point is used.
void TnbBarManager::CheckFloatingBarsInWorkArea() {
  TWinControl* owner = Owner();
  if (!owner || !FBars) return;
  win::POINT centre{};
  if (owner->HandleAllocated()) {
    win::RECT r{};
    win::GetWindowRect(owner->Handle(), &r);
    centre = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  win::MONITORINFO info{};
  info.cbSize = sizeof(info);
  if (!win::GetMonitorInfoW(win::MonitorFromPoint(centre, win::MONITOR_DEFAULTTONEAREST), &info)) return;
  const win::RECT work = info.rcWork;
  for (Integer i = 0; i < FBars->Count(); ++i) {
    TnbBar* bar = FBars->Bars(i);
    if (bar->DockingStyle() != dsNone) continue;
    TnbBarControl* control = bar->Control();
    // A bar without a window uses its stored float position, with its client size plus content
    // offsets.
    TRect r;
    if (control)
      r = control->BoundsRect();
    else
      r = TRect{bar->FloatLeft(), bar->FloatTop(),
                bar->FloatLeft() + bar->FloatClientWidth() + bar->GetContentOffsetsWidth(),
                bar->FloatTop() + bar->FloatClientHeight() + bar->GetContentOffsetsHeight()};
    const TRect before = r;
    auto offset = [&](Integer dx, Integer dy) {
      r.Left += dx;
      r.Right += dx;
      r.Top += dy;
      r.Bottom += dy;
    };
    // Bottom is fixed before top and right before left, so a bar larger than the work area ends
    // aligned to the top and left. Example: work area 0..600, bar 500..1300: the bottom shift of
    // -700 gives -200..600, then the top shift of +200 gives 0..800.
    if (r.Bottom > work.bottom) offset(0, work.bottom - r.Bottom);
    if (r.Top < work.top) offset(0, work.top - r.Top);
    if (r.Right > work.right) offset(work.right - r.Right, 0);
    if (r.Left < work.left) offset(work.left - r.Left, 0);
    // Only the position is compared, because the shifts never change the size.
    if (r.Left == before.Left && r.Top == before.Top) continue;
    if (control) {
      control->SetBoundsRect(r);
    } else {
      // A bar without a window gets only its float origin updated.
      bar->SetFloatLeft(r.Left);
      bar->SetFloatTop(r.Top);
    }
  }
}

// --- Owner messages ---------------------------------------------------------------------

void TnbBarManager::HandleOwnerMessage(win::HWND AWnd, win::UINT AMsg, win::WPARAM AWParam, win::LPARAM ALParam) {
  TWinControl* owner = Owner();
  // While the manager or its owner is being destroyed, only WM_DESTROY acts, and it writes the
  // stored layout; every other message is ignored.
  if (IsDestroying() || (owner && owner->ComponentState().Contains(csDestroying))) {
    if (AMsg == win::WM_DESTROY) WriteStoredLayout();
    return;
  }
  if (!FBars) return;
  // Handlers reached below may free the manager; the hold keeps the later nbFreedInDispatch checks
  // valid.
  TDispatchHold hold(this);
  TCustomForm* form = MainForm();
  const win::HWND formWnd = FormHandle(form);
  switch (AMsg) {
    case win::WM_ACTIVATE: {
      TCustomForm* master = MasterForm();
      // For an MDI child master, WM_ACTIVATE is handled only while this child is the active MDI
      // child.
      if (master && master->FormStyle() == fsMDIChild && ActiveMDIChild() != FormHandle(master)) break;
      FInternalState.Include(bisFormActivating);
      Finally done([&] {
        if (!nbFreedInDispatch(this)) FInternalState.Exclude(bisFormActivating);
      });
      const win::UINT state = win::LOWORD(AWParam);
      const auto other = reinterpret_cast<win::HWND>(ALParam);
      // Deactivation toward a bar window of the same main form is ignored, so clicking a floating
      // bar does not hide the bars.
      if (state != win::WA_INACTIVE || !IsBarWindowOfSameForm(other, form)) {
        // Show is true when the form is being activated, when the other window is the form itself,
        // or when the bars were active and the form is disabled outside design time. Example:
        // WA_INACTIVE while the form is disabled and FMainFormActive is set keeps show true.
        const Boolean show = (FMainFormActive && formWnd && !win::IsWindowEnabled(formWnd) && !Designing()) ||
                             state != win::WA_INACTIVE || (other && other == formWnd);
        SetMainFormActive(show, false, other);
      }
      break;
    }
    case win::WM_SYSCOLORCHANGE:
      nbRefreshDisplayBitsPerPixel();
      nbCreateCheckerBrush();
      SystemColorsChanged();
      for (TnbBarControl* control : FloatingBarControls(this)) control->UpdateCaption();
      break;
    case win::WM_SETTINGCHANGE:
      if (AWParam == win::SPI_SETNONCLIENTMETRICS)
        UpdateSystemFont();
      else if (AWParam == win::SPI_SETWORKAREA)
        CheckFloatingBarsInWorkArea();
      break;
    case win::WM_DISPLAYCHANGE:
      CheckFloatingBarsInWorkArea();
      break;
    case win::WM_ACTIVATEAPP:
      // App activation is ignored while modal activation is under way.
      if (FInternalState.Contains(bisModalActivating)) break;
      if (!AWParam) {
        // bisWasActive records leaving the app while the form was disabled; the next app
        // activation shows the bars and clears it.
        if (FMainFormActive && formWnd && !win::IsWindowEnabled(formWnd)) FInternalState.Include(bisWasActive);
        SetMainFormActive(false);
        if (nbFreedInDispatch(this)) return;
        // The active bar is looked up again because SetMainFormActive may already have closed it.
        if (TCustomnbBarControl* active = ActiveBarControlOf(this)) active->HideAll();
      } else if (FInternalState.Contains(bisWasActive)) {
        SetMainFormActive(true);
        if (nbFreedInDispatch(this)) return;
        FInternalState.Exclude(bisWasActive);
      } else {
        SetMainFormActive(true);
      }
      break;
    case win::WM_CHILDACTIVATE:
      SetMainFormActive(true);
      break;
    case win::WM_WINDOWPOSCHANGING: {
      const auto* pos = reinterpret_cast<const win::WINDOWPOS*>(ALParam);
      // Hiding the owner window forces the floating bars hidden, whatever
      // FHideFloatingBarsWhenInactive says.
      if (pos && (pos->flags & win::SWP_HIDEWINDOW)) SetMainFormActive(false, true);
      break;
    }
    case win::WM_WINDOWPOSCHANGED: {
      const auto* pos = reinterpret_cast<const win::WINDOWPOS*>(ALParam);
      TCustomForm* master = MasterForm();
      // Showing the owner window forces them shown, except for an MDI child master.
      if (pos && (pos->flags & win::SWP_SHOWWINDOW) && !(master && master->FormStyle() == fsMDIChild))
        SetMainFormActive(true, true);
      break;
    }
    case win::WM_SYSCOMMAND:
      // The low four bits of the wParam of WM_SYSCOMMAND are masked off before comparing it with
      // SC_CLOSE.
      if ((AWParam & 0xFFF0) == win::SC_CLOSE && Designing())
        if (TCustomnbBarControl* active = ActiveBarControlOf(this)) active->HideAll();
      break;
    case win::WM_MDIACTIVATE:
      // The lParam of WM_MDIACTIVATE is the child being activated; the bars are active only when
      // it is this window.
      SetMainFormActive(reinterpret_cast<win::HWND>(ALParam) == AWnd);
      break;
    case win::WM_CREATE:
      // Docks that have a parent get their windows first, so ShowRestoringBars(nullptr) finds them
      // with handles and shows the bars waiting for them.
      if (FBarRestoringList) {
        FInternalState.Include(bisHandleCreating);
        Finally done([&] {
          if (!nbFreedInDispatch(this)) FInternalState.Exclude(bisHandleCreating);
        });
        for (Integer i = 0; i < DockControlCount(); ++i)
          if (TnbDockControl* dock = DockControls(i); dock->Parent()) dock->HandleNeeded();
        ShowRestoringBars(nullptr);
      }
      break;
    case win::WM_CANCELMODE:
      if (FInternalState.Contains(bisModalActivating))
        if (TCustomnbBarControl* active = ActiveBarControlOf(this)) active->HideAll();
      break;
    case win::WM_HELP:
      if (!Designing()) HandleHelp(ALParam);
      break;
    case win::WM_DESTROY:
      break;
    default:
      break;
  }
}

void TnbBarManager::HandleHelp(win::LPARAM ALParam) {
  const auto* info = reinterpret_cast<const win::HELPINFO*>(ALParam);
  // Only help for a window is handled; any other context type is ignored.
  if (!info || info->iContextType != win::HELPINFO_WINDOW) return;
  TnbBarItemControl* itemControl = nullptr;
  TCustomnbBarControl* lastBar = nullptr;
  // With a menu open, the chain from the active bar up through its parent bars is searched for the
  // first selected control whose item has a non-zero HelpContext. When none is found, the whole
  // chain is closed from its topmost bar and no help is shown.
  if (TCustomnbBarControl* active = ActiveBarControlOf(this)) {
    for (TCustomnbBarControl* bar = active; bar; bar = bar->ParentBar()) {
      lastBar = bar;
      TnbBarItemControl* candidate = bar == active ? bar->GetSelectedControl() : bar->GetSelectedControl();
      if (candidate && candidate->Item() && candidate->Item()->HelpContext() != 0) {
        itemControl = candidate;
        break;
      }
    }
    if (!itemControl) {
      lastBar->HideAll();
      return;
    }
  } else {
    // With no menu open, the bar window under the help message's handle is hit-tested at the mouse
    // point, converted to client coordinates.
    auto* bar = dynamic_cast<TCustomnbBarControl*>(FindControl(reinterpret_cast<win::HWND>(info->hItemHandle)));
    if (bar) itemControl = bar->ItemAtPos(bar->ScreenToClient(TPoint{info->MousePos.x, info->MousePos.y}));
  }
  if (!itemControl || !itemControl->Item()) return;
  const Integer context = itemControl->Item()->HelpContext();
  // Open menus are closed before help is asked for, and a context of 0 asks for none.
  if (TCustomnbBarControl* active = ActiveBarControlOf(this)) active->HideAll();
  if (context != 0 && Application) Application->HelpContext(context);
}

// --- MDI ------------------------------------------------------------------------------

win::HWND TnbBarManager::ActiveMDIChild() {
  TCustomForm* form = MainForm();
  // Only a form with a window and an MDI client window can answer; otherwise the result is
  // nullptr.
  if (!form || !form->HandleAllocated() || !form->ClientHandle()) return nullptr;
  return reinterpret_cast<win::HWND>(win::SendMessageW(form->ClientHandle(), win::WM_MDIGETACTIVE, 0, 0));
}

void TnbBarManager::DoMDIButtonCommand(TnbBarMDIButton AButton) {
  // The array is indexed by AButton, so the enum must list minimize, restore and close in this
  // order. Without an active child nothing is sent.
  static const win::WPARAM commands[] = {win::SC_MINIMIZE, win::SC_RESTORE, win::SC_CLOSE};
  if (win::HWND child = ActiveMDIChild()) win::SendMessageW(child, win::WM_SYSCOMMAND, commands[AButton], 0);
}

void TnbBarManager::UpdateMDIState() {
  TDispatchHold hold(this);
  const Boolean wasMaximized = FIsMDIMaximized;
  const win::HWND active = ActiveMDIChild();
  // The state counts as maximized only when an active child exists and is zoomed.
  FIsMDIMaximized = active && win::IsZoomed(active);
  // Updates stay locked while the handlers change bars. The release runs once, and not after a
  // free. It ends the update with EndUpdate(true) when any bar IsChanged; otherwise it only lowers
  // the count.
  ++FLockUpdateCount;
  Boolean released = false;
  auto release = [&] {
    if (released || nbFreedInDispatch(this)) return;
    released = true;
    Boolean changed = false;
    // The || stops asking once one bar has changed.
    for (Integer i = 0; i < FBars->Count(); ++i) changed = changed || FBars->Bars(i)->IsChanged();
    if (changed) {
      EndUpdate(true);
    } else {
      --FLockUpdateCount;
    }
  };
  {
    Finally unlock([&] { release(); });
    // A new active child gives a deactivation of the previous one, then an activation; the same
    // child gives a call only when the maximized state changed.
    if (active != FPrevActiveMDIChild) {
      MDIStateChanged(nbMDIChildDeactivated, FPrevActiveMDIChild);
      if (nbFreedInDispatch(this)) return;
      MDIStateChanged(nbMDIChildActivated, active);
    } else if (wasMaximized != FIsMDIMaximized) {
      MDIStateChanged(nbMDIMaximizedChanged, active);
    }
  }
  if (nbFreedInDispatch(this)) return;
  // The message is posted, so the main menu bar's window handles it after this update has
  // finished.
  if (FIsMDIMaximized)
    if (TnbBar* menu = MainMenuBar(); menu && menu->Control() && menu->Control()->HandleAllocated())
      win::PostMessageW(menu->Control()->Handle(), win::WM_APP + 101, 0, 0);
  FPrevActiveMDIChild = active;
}

namespace {
TnbBarManager* ManagerOfWindow(win::HWND AWnd) {
  TWinControl* control = AWnd ? FindControl(AWnd) : nullptr;
  return control ? nbGetBarManagerForComponent(control) : nullptr;
}
}  // namespace

void TnbBarManager::MDIStateChanged(Integer AChange, win::HWND AChild) {
  TnbBar* mainMenu = MainMenuBar();
  if (mainMenu) {
    // The system menu item is added only once while maximized, only when no internal item exists
    // and the child has a system menu; it goes to index 0 of the main menu.
    if (AChange != nbMDIChildDeactivated && FIsMDIMaximized && InternalItemCount() == 0 && AChild &&
        win::GetSystemMenu(AChild, false)) {
      auto* item = New<TSystemMenuSubItem>(TComponent::Owner());
      FInternalItems->Add(item);
      // The form owns the item and may free it first (its destruction).
      item->FreeNotification(this);
      item->SetMDIChildHandle(AChild);
      if (TnbBarItemLink* link = mainMenu->ItemLinks()->Add(item)) link->SetIndex(0);
      if (nbFreedInDispatch(this)) return;
    } else if ((AChange == nbMDIChildDeactivated || (AChange == nbMDIMaximizedChanged && !FIsMDIMaximized)) &&
               InternalItemCount() > 0) {
      FreeInternalItems();
    }
  }
  TnbBarManager* child = ManagerOfWindow(AChild);
  // A child form served by this same manager counts as no child.
  if (child == this) child = nullptr;
  // The weak reference tells, after the handlers have run, whether the child manager still exists.
  TWeakRef<TComponent> childRef(child);
  enum { None, DoMerge, DoUnmerge } decision = None;
  // With FAlwaysMerge, a change of maximized state neither merges nor unmerges. Activation merges
  // when FAlwaysMerge is set or the child is maximized. Example: FAlwaysMerge false and a restore
  // (no longer maximized) gives DoUnmerge.
  if (AChange == nbMDIMaximizedChanged && FAlwaysMerge)
    decision = None;
  else if (AChange != nbMDIChildDeactivated && (FAlwaysMerge || FIsMDIMaximized))
    decision = DoMerge;
  else if (AChange == nbMDIChildDeactivated || (AChange == nbMDIMaximizedChanged && !FIsMDIMaximized))
    decision = DoUnmerge;
  TnbBar* childMenu = child ? child->MainMenuBar() : nullptr;
  if (mainMenu && childMenu && decision != None) {
    TDispatchHold childHold(child);
    if (decision == DoMerge) {
      // OnMenuMerge does the merge itself. Both menu bars are then read again, since the handler
      // may free or replace them; merge data is recorded only when the child menu is not already
      // merged, and the child menu is hidden.
      if (OnMenuMerge.Assigned()) {
        OnMenuMerge(this, child, true);
        if (nbFreedInDispatch(this) || nbFreedInDispatch(child) || !(mainMenu = MainMenuBar()) ||
            !(childMenu = child->MainMenuBar()))
          return;
        TnbBarMergeData* data = childMenu->MergeData();
        if (!data->MergedWith) {
          data->MergedWith = mainMenu;
          mainMenu->MergeData()->MergedBarList()->Add(childMenu);
          data->VisibleBeforeMerging = childMenu->Visible();
        }
        childMenu->SetVisible(false);
      } else if (childMenu->MergeData()->MergedWith != mainMenu) {
        mainMenu->MergeBar(childMenu, true);
      }
    } else {
      // The merged bars are held weakly before UnmergeBar, so afterwards each one still alive that
      // was visible before merging is shown again.
      std::vector<TWeakRef<TnbBar>> merged;
      for (Integer i = 0; i < mainMenu->MergeData()->MergedBarCount(); ++i)
        merged.emplace_back(mainMenu->MergeData()->MergedBars(i));
      mainMenu->UnmergeBar(nullptr, false);
      if (nbFreedInDispatch(this)) return;
      if (OnMenuMerge.Assigned()) {
        OnMenuMerge(this, child, false);
        if (nbFreedInDispatch(this)) return;
      }
      for (auto& ref : merged)
        if (TnbBar* bar = ref.Get(); bar && bar->MergeData()->VisibleBeforeMerging) {
          bar->SetVisible(true);
          if (nbFreedInDispatch(this)) return;
        }
    }
    if (nbFreedInDispatch(this)) return;
  }
  // OnMerge runs only when a decision was made and the child manager still exists.
  if (OnMerge.Assigned() && childRef.Get() && decision != None) {
    OnMerge(this, child, decision == DoMerge);
    if (nbFreedInDispatch(this)) return;
  }
  TnbBarMDIStateChangeEventData data;
  data.Change = AChange;
  data.Wnd = AChild;
  // The registered handlers get the change and the child window after the menu work has finished.
  FMDIStateChangedHandlers->CallEvents(this, &data);
}
