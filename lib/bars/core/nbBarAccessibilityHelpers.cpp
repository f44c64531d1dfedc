/*
 * Implements the concrete helpers of the bar objects and the factory that makes them. The tree
 * they form: a dock lists its toolbars row by row; a bar window lists the item controls it shows
 * and, on a toolbar, one caption-buttons group after them, which lists its buttons in reverse
 * order; a mark helper (kind hkMark) hangs under its toolbar. Every helper reaches its owner only
 * while the owner is live, so after the owner goes its answers become nil, empty or invisible.
 * Keys travel from an item helper to its window helper, which rotates them on vertical bars or
 * turns them into menu navigation. The factory is installed at unit startup and the previous one
 * is put back at shutdown.
 */
#include "lib/bars/core/nbBarAccessibilityHelpers.h"

#include <unicode/uchar.h>

#include "lib/bars/controls/nbBarButtonControls.h"
#include "lib/bars/controls/nbBarItemControls.h"
#include "lib/bars/controls/nbBarSubItemControls.h"
#include "lib/bars/input/nbBarNavigation.h"
#include "lib/bars/items/nbBarItemLinks.h"
#include "lib/bars/items/nbBarItems.h"
#include "lib/bars/manager/nbBarCategories.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/manager/nbBars.h"
#include "lib/bars/windows/nbBarControls.h"
#include "lib/foundation/nbCore.h"
#include "platform/classes/ModuleInit.h"
#include "platform/vcl/Controls.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Menus.h"
#include "platform/win/Windows.h"

CL_IMPLEMENT_CLASS(TnbDockControlAccessibilityHelper)
CL_IMPLEMENT_CLASS(TCustomnbBarControlAccessibilityHelper)
CL_IMPLEMENT_CLASS(TnbBarControlAccessibilityHelper)
CL_IMPLEMENT_CLASS(TnbBarSubMenuControlAccessibilityHelper)
CL_IMPLEMENT_CLASS(TnbBarControlMarkAccessibilityHelper)
CL_IMPLEMENT_CLASS(TnbBarCaptionButtonsAccessibilityHelper)
CL_IMPLEMENT_CLASS(TnbBarCaptionButtonAccessibilityHelper)
CL_IMPLEMENT_CLASS(TnbBarItemControlAccessibilityHelper)
CL_IMPLEMENT_CLASS(TnbBarButtonLikeControlAccessibilityHelper)
CL_IMPLEMENT_CLASS(TnbBarButtonControlAccessibilityHelper)
CL_IMPLEMENT_CLASS(TnbBarSubItemControlAccessibilityHelper)
CL_IMPLEMENT_CLASS(TnbBarWinControlAccessibilityHelper)

namespace {

// Raised where a helper has no answer (GetHiddenItemsHelper of the base window helper), with an
// empty message.
[[noreturn]] void NoHelperAnswer() { throw EnbException(String()); }

// Empty when the width or height is zero or negative: {5,5,5,9} is empty.
Boolean IsEmptyRect(const TRect& R) { return R.Right <= R.Left || R.Bottom <= R.Top; }

TRect OffsetRect(const TRect& R, const TPoint& P) {
  return TRect{R.Left + P.X, R.Top + P.Y, R.Right + P.X, R.Bottom + P.Y};
}

// The window's rectangle on the screen (empty without a shown window).
TRect WindowScreenRect(TWinControl* AControl) {
  // An empty rectangle without a handle or while the window is hidden; otherwise GetWindowRect's
  // whole-window rectangle in screen coordinates.
  if (!AControl || !AControl->HandleAllocated() || !win::IsWindowVisible(AControl->Handle())) return TRect{};
  win::RECT r{};
  win::GetWindowRect(AControl->Handle(), &r);
  return TRect{r.left, r.top, r.right, r.bottom};
}

Boolean WindowShown(TWinControl* AControl) {
  return AControl && AControl->HandleAllocated() && win::IsWindowVisible(AControl->Handle());
}

// 0 when shown, else the MSAA STATE_SYSTEM_INVISIBLE flag.
Integer InvisibleUnless(Boolean AShown) { return AShown ? 0 : STATE_SYSTEM_INVISIBLE; }

// Nil when the link or its control is missing, so callers can pass the answer of a link search
// straight through.
TnbBarAccessibilityHelper* ItemHelperOf(TnbBarItemLink* ALink) {
  return ALink && ALink->Control() ? nbGetBarHelper(ALink->Control()) : nullptr;
}

TnbBarNavigationController* Controller() { return nbGetNavigationController(); }

}  // namespace

// --- Dock ----------------------------------------------------------------------------------

TnbDockControl* TnbDockControlAccessibilityHelper::DockControl() {
  // The owner is cast only while it is live, so every method below gets nil after the dock is
  // gone.
  return IsOwnerObjectLive() ? static_cast<TnbDockControl*>(OwnerObject()) : nullptr;
}

// Children are numbered row by row through the columns: with rows of 2 and 3 bars, index 3 is
// reduced to 1 in row 1 and gives that row's second bar.
TvlAccessibilityHelper* TnbDockControlAccessibilityHelper::GetChildHelper(Integer AIndex) {
  TnbDockControl* dock = DockControl();
  if (!dock) return nullptr;
  for (Integer r = 0; r < dock->RowCount(); ++r) {
    TnbDockRow* row = dock->GetRow(r);
    if (AIndex < row->ColCount()) return nbGetBarHelper(row->GetColControl(AIndex));
    AIndex -= row->ColCount();
  }
  return nullptr;
}

Integer TnbDockControlAccessibilityHelper::GetChildCount() {
  TnbDockControl* dock = DockControl();
  Integer count = 0;
  if (dock)
    for (Integer r = 0; r < dock->RowCount(); ++r) count += dock->GetRow(r)->ColCount();
  return count;
}

// The same row-by-row numbering as GetChildHelper; -1 when the child is not there or the dock is
// gone.
Integer TnbDockControlAccessibilityHelper::IndexOfChild(TvlAccessibilityHelper* AChild) {
  TnbDockControl* dock = DockControl();
  if (!dock || !AChild) return -1;
  Integer position = 0;
  for (Integer r = 0; r < dock->RowCount(); ++r) {
    TnbDockRow* row = dock->GetRow(r);
    for (Integer c = 0; c < row->ColCount(); ++c, ++position)
      if (TnbBarControl* window = row->GetColControl(c); window && nbGetBarHelper(window) == AChild) return position;
  }
  return -1;
}

win::HWND TnbDockControlAccessibilityHelper::GetOwnerObjectWindow() {
  TnbDockControl* dock = DockControl();
  return dock && dock->HandleAllocated() ? dock->Handle() : nullptr;
}

TRect TnbDockControlAccessibilityHelper::GetScreenRect(Integer) { return WindowScreenRect(DockControl()); }

Integer TnbDockControlAccessibilityHelper::GetState(Integer) { return InvisibleUnless(WindowShown(DockControl())); }

TnbBarManager* TnbDockControlAccessibilityHelper::OwnerBarManager() {
  TnbDockControl* dock = DockControl();
  return dock ? dock->BarManager() : nullptr;
}

// A dock is always a key-tip root: it answers the global key-tip windows manager and supports key
// tips only when one exists.
Boolean TnbDockControlAccessibilityHelper::SupportsKeyTips(InbBarKeyTipWindowsManager*& AKeyTipWindowsManager) {
  AKeyTipWindowsManager = nbGetKeyTipWindowsManager();
  return AKeyTipWindowsManager != nullptr;
}

// --- Bar windows ---------------------------------------------------------------------------

TCustomnbBarControl* TCustomnbBarControlAccessibilityHelper::GetBarWindow() {
  return IsOwnerObjectLive() ? static_cast<TCustomnbBarControl*>(OwnerObject()) : nullptr;
}

// Only visible links whose control sits on this window count; AIndex-- counts the matches down, so
// index 1 gives the second such control.
TnbBarItemControl* TCustomnbBarControlAccessibilityHelper::ItemControl(Integer AIndex) {
  TCustomnbBarControl* window = GetBarWindow();
  TnbBarItemLinks* links = window ? window->ItemLinks() : nullptr;
  if (!links || AIndex < 0) return nullptr;
  for (Integer i = 0; i < links->VisibleItemCount(); ++i) {
    TnbBarItemControl* control = links->VisibleItems(i)->Control();
    if (control && control->Parent() == window && AIndex-- == 0) return control;
  }
  return nullptr;
}

// The same filter as ItemControl; the Boolean adds 0 or 1.
Integer TCustomnbBarControlAccessibilityHelper::ItemControlCount() {
  TCustomnbBarControl* window = GetBarWindow();
  TnbBarItemLinks* links = window ? window->ItemLinks() : nullptr;
  Integer count = 0;
  if (links)
    for (Integer i = 0; i < links->VisibleItemCount(); ++i) {
      TnbBarItemControl* control = links->VisibleItems(i)->Control();
      count += control && control->Parent() == window;
    }
  return count;
}

TvlAccessibilityHelper* TCustomnbBarControlAccessibilityHelper::GetChildHelper(Integer AIndex) {
  return nbGetBarHelper(ItemControl(AIndex));
}

Integer TCustomnbBarControlAccessibilityHelper::GetChildCount() { return ItemControlCount(); }

// Only item helpers can be children; the index is found by comparing controls, which calls
// ItemControl once per position.
Integer TCustomnbBarControlAccessibilityHelper::IndexOfChild(TvlAccessibilityHelper* AChild) {
  auto* item = dynamic_cast<TnbBarItemControlAccessibilityHelper*>(AChild);
  if (!item) return -1;
  for (Integer i = 0, count = ItemControlCount(); i < count; ++i)
    if (ItemControl(i) == item->ItemControl()) return i;
  return -1;
}

win::HWND TCustomnbBarControlAccessibilityHelper::GetOwnerObjectWindow() {
  TCustomnbBarControl* window = GetBarWindow();
  return window && window->HandleAllocated() ? window->Handle() : nullptr;
}

TRect TCustomnbBarControlAccessibilityHelper::GetScreenRect(Integer) { return WindowScreenRect(GetBarWindow()); }

Integer TCustomnbBarControlAccessibilityHelper::GetState(Integer) {
  return InvisibleUnless(WindowShown(GetBarWindow()));
}

TnbBarManager* TCustomnbBarControlAccessibilityHelper::OwnerBarManager() {
  TCustomnbBarControl* window = GetBarWindow();
  return window ? window->BarManager() : nullptr;
}

// Child navigation is refused while the selected control has a window and the focused window is a
// child of it, so the arrow keys stay with that window.
Boolean TCustomnbBarControlAccessibilityHelper::AllowsChildNavigation(Word) {
  TCustomnbBarControl* window = GetBarWindow();
  TnbBarItemControl* selected = window ? window->GetSelectedControl() : nullptr;
  return !(selected && selected->HasWindow() && win::GetFocus() && selected->IsChildWindow(win::GetFocus()));
}

// A window with a key-tip parent (a menu under its opener) defers to the inherited climb; a
// top-level window asks the global manager.
Boolean TCustomnbBarControlAccessibilityHelper::SupportsKeyTips(InbBarKeyTipWindowsManager*& AKeyTipWindowsManager) {
  if (KeyTipParent()) return inherited::SupportsKeyTips(AKeyTipWindowsManager);
  AKeyTipWindowsManager = nbGetKeyTipWindowsManager();
  return AKeyTipWindowsManager != nullptr;
}

TnbBarAccessibilityHelper* TCustomnbBarControlAccessibilityHelper::GetHiddenItemsHelper() { NoHelperAnswer(); }

void TCustomnbBarControlAccessibilityHelper::GetItemControlKeyTipPosition(TnbBarItemControl* AItemControl,
                                                                          TPoint& ABasePoint,
                                                                          TvlAlignmentVert& AVertAlign,
                                                                          TAlignment& AHorzAlign) {
  // The item control's helper is dereferenced without a nil test, so AItemControl must have one.
  // The tip is centred on the item both ways.
  const TRect r = nbGetBarHelper(AItemControl)->GetScreenRect(0);
  ABasePoint = TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  AVertAlign = vaCenter;
  AHorzAlign = taCenter;
}

void TCustomnbBarControlAccessibilityHelper::GetNextItemControlObject(TnbBarItemControl* AItemControl,
                                                                      TvlNavigationDirection ADirection,
                                                                      TnbBarAccessibilityHelper*& AObject) {
  AObject = nullptr;
  TnbBarAccessibilityHelper* from = nbGetBarHelper(AItemControl);
  // A spatial search from the item among this window's descendants, without wrapping.
  if (from) AObject = from->SearchAmong(this, ADirection);
}

void TCustomnbBarControlAccessibilityHelper::UnselectSelectedItemControl() {
  TCustomnbBarControl* window = GetBarWindow();
  if (!window) return;
  auto* toolbar = dynamic_cast<TnbBarControl*>(window);
  // A toolbar holding bar focus loses the focus altogether; any other window only drops its
  // key-selected control.
  if (toolbar && toolbar->HasBarFocus())
    toolbar->BarLostFocus();
  else
    window->SetKeySelectedControl(nullptr);
}

// --- Toolbar and menu-bar windows ----------------------------------------------------------

TnbBarControl* TnbBarControlAccessibilityHelper::BarControl() { return static_cast<TnbBarControl*>(GetBarWindow()); }

TvlAccessibilityHelper* TnbBarControlAccessibilityHelper::GetParent() {
  TnbBarControl* window = BarControl();
  // A floating or undocked toolbar has no parent helper, which makes it a navigation root of its
  // own.
  if (!window || window->IsFloating() || !window->DockControl()) return nullptr;
  return nbGetBarHelper(window->DockControl());
}

// Item controls come first; the caption-buttons group follows at index ItemControlCount.
TvlAccessibilityHelper* TnbBarControlAccessibilityHelper::GetChildHelper(Integer AIndex) {
  const Integer items = ItemControlCount();
  if (AIndex < items) return inherited::GetChildHelper(AIndex);
  TnbBarControl* window = BarControl();
  if (AIndex == items && window && window->Bar()) return nbGetBarHelper(window->Bar()->CaptionButtons());
  return nullptr;
}

// The extra slot is always counted, even when the window has no bar, in which case that child is
// nil.
Integer TnbBarControlAccessibilityHelper::GetChildCount() { return ItemControlCount() + 1; }

Integer TnbBarControlAccessibilityHelper::IndexOfChild(TvlAccessibilityHelper* AChild) {
  // Any caption-buttons helper is placed after the items.
  if (AChild && dynamic_cast<TnbBarCaptionButtonsAccessibilityHelper*>(AChild)) return ItemControlCount();
  return inherited::IndexOfChild(AChild);
}

TnbBarManager* TnbBarControlAccessibilityHelper::OwnerBarManager() {
  TnbBarControl* window = BarControl();
  // The bar's manager is preferred; the window's serves when there is no bar.
  return window && window->Bar() ? window->Bar()->BarManager() : inherited::OwnerBarManager();
}

Boolean TnbBarControlAccessibilityHelper::ProcessNavigationKey(Word& AKey) {
  if (inherited::ProcessNavigationKey(AKey)) return true;
  TnbBarControl* window = BarControl();
  if (!window) return false;
  // On a vertical bar the arrows are rotated: Left to Up, Up to Left, Right to Down, Down to
  // Right.
  if (window->IsRealVertical()) switch (AKey) {
      case win::VK_LEFT: AKey = win::VK_UP; break;
      case win::VK_UP: AKey = win::VK_LEFT; break;
      case win::VK_RIGHT: AKey = win::VK_DOWN; break;
      case win::VK_DOWN: AKey = win::VK_RIGHT; break;
      default: break;
    }
  TnbBarItemControl* selected = window->GetSelectedControl();
  // A key the selected control does not want is left unhandled (False), so the controller deals
  // with it.
  if (!selected || !selected->WantsKey(AKey)) return false;
  selected->KeyDown(AKey, TShiftState{});
  return true;
}

void TnbBarControlAccessibilityHelper::MakeSelected(Boolean ASetFocus) {
  inherited::MakeSelected(ASetFocus);
  // After the controller's selection is set, the window takes bar focus.
  if (TnbBarControl* window = BarControl()) window->BarGetFocus();
}

void TnbBarControlAccessibilityHelper::DropSelection(TnbBarAccessibilityHelper* ANextSelectedObject) {
  inherited::DropSelection(ANextSelectedObject);
  if (TnbBarControl* window = BarControl()) window->HideAll();
}

// Ctrl+Tab moves to the next toolbar, or the previous one with Shift. Plain Tab is a directional
// step from the current child; the direction picked here then goes through the rotation in
// GetNextItemControlObject on vertical bars.
TnbBarAccessibilityHelper* TnbBarControlAccessibilityHelper::NextTabChild(Integer AIndex, TShiftState AShift) {
  TnbBarControl* window = BarControl();
  if (!window) return nullptr;
  if (AShift.Contains(ssCtrl)) {
    TnbBarControl* next = window->FindNextToolbar(!AShift.Contains(ssShift));
    return next ? nbGetBarHelper(next) : nullptr;
  }
  const Boolean back = AShift.Contains(ssShift);
  TvlNavigationDirection direction;
  if (window->IsRealVertical())
    direction = back ? ndDown : ndUp;
  else
    direction = back ? ndLeft : ndRight;
  TnbBarAccessibilityHelper* child = NavigationChild(AIndex);
  TnbBarAccessibilityHelper* result = nullptr;
  // Nil when there is no child at AIndex.
  if (child) child->FindNeighbour(direction, result);
  return result;
}

void TnbBarControlAccessibilityHelper::GetNextItemControlObject(TnbBarItemControl* AItemControl,
                                                                TvlNavigationDirection ADirection,
                                                                TnbBarAccessibilityHelper*& AObject) {
  AObject = nullptr;
  TnbBarControl* window = BarControl();
  if (!window || !window->ItemLinks()) return;
  // The same rotation as ProcessNavigationKey, applied to directions.
  if (window->IsRealVertical()) switch (ADirection) {
      case ndLeft: ADirection = ndUp; break;
      case ndUp: ADirection = ndLeft; break;
      case ndRight: ADirection = ndDown; break;
      case ndDown: ADirection = ndRight; break;
      default: break;
    }
  TnbBarItemLink* link = AItemControl ? AItemControl->ItemLink() : nullptr;
  // Left takes the previous selectable link and Right (the default case) the next one; Up and Down
  // use the spatial search among this window's items.
  switch (ADirection) {
    case ndLeft: AObject = ItemHelperOf(window->ItemLinks()->GetPrevSelectableLink(link, false)); break;
    case ndUp:
    case ndDown: inherited::GetNextItemControlObject(AItemControl, ADirection, AObject); break;
    default: AObject = ItemHelperOf(window->ItemLinks()->GetNextSelectableLink(link, false)); break;
  }
}

// Answers a screen Y: the window's top plus the middle of the caption buttons, which are measured
// from the window's top. Window top 100 with buttons from 4 to 20 gives 112. Without a bar or
// handle it answers 0.
Integer TnbBarControlAccessibilityHelper::GetCaptionButtonsKeyTipPosition() {
  TnbBarControl* window = BarControl();
  if (!window || !window->Bar() || !window->HandleAllocated()) return 0;
  const TRect r = window->Bar()->CaptionButtons()->Rect();
  const TRect w = WindowScreenRect(window);
  return w.Top + (r.Top + r.Bottom) / 2;
}

// --- Drop-down menus -----------------------------------------------------------------------

TnbBarSubMenuControl* TnbBarSubMenuControlAccessibilityHelper::SubMenu() {
  return static_cast<TnbBarSubMenuControl*>(GetBarWindow());
}

// Returns True even when the menu is gone, so a menu swallows every key it gets. Tab becomes Down,
// and Up when any shift-state key is held; a key that came from Tab selects with focus.
Boolean TnbBarSubMenuControlAccessibilityHelper::ProcessNavigationKey(Word& AKey) {
  if (inherited::ProcessNavigationKey(AKey)) return true;
  TnbBarSubMenuControl* menu = SubMenu();
  if (!menu) return true;
  const TShiftState shift = KeyboardStateToShiftState();
  const Boolean fromTab = AKey == win::VK_TAB;
  if (fromTab) AKey = shift.Empty() ? win::VK_DOWN : win::VK_UP;
  TvlObjectLinkScope self(menu);
  // The selected control gets the key first when it wants it; only then do the arrows move the
  // selection.
  if (TnbBarItemControl* selected = menu->GetSelectedControl(); selected && selected->WantsKey(AKey)) {
    selected->KeyDown(AKey, TShiftState{});
    return true;
  }
  switch (AKey) {
    case win::VK_LEFT:
    case win::VK_RIGHT: NavigateHorizontally(AKey == win::VK_LEFT); break;
    case win::VK_UP:
    case win::VK_DOWN: NavigateVertically(AKey == win::VK_UP, fromTab); break;
    default: break;
  }
  return true;
}

// The opener item control's helper, so key-tip climbs go from a menu to the item that opened it.
TnbBarAccessibilityHelper* TnbBarSubMenuControlAccessibilityHelper::KeyTipParent() {
  TnbBarSubMenuControl* menu = SubMenu();
  return menu ? nbGetBarHelper(menu->ParentItemControl()) : nullptr;
}

void TnbBarSubMenuControlAccessibilityHelper::LeaveKeyTips() {
  TnbBarNavigationController* controller = Controller();
  if (!controller) return;
  // The container is found and held before the Escape closes the menu, and it is checked live
  // afterwards before its key tips are shown again.
  TInterfacePtr<InbBarAccessibilityHelper> container(nbGetKeyTipContainerParent(this));
  TnbBarSubMenuControl* menu = SubMenu();
  // Escape closes this menu only; its opener stays selected on its bar.
  if (menu && menu->HandleAllocated()) win::SendMessageW(menu->Handle(), win::WM_KEYDOWN, win::VK_ESCAPE, 0);
  TnbBarAccessibilityHelper* above = container ? container->BarHelperObject() : nullptr;
  if (above && above->IsOwnerObjectLive())
    controller->SetKeyTipsShowingState(above, String());
  else
    controller->StopKeyboardHandling();
}

// X: the menu's client origin on the screen, plus the side bar's right edge, plus half the band
// size. Y: the middle of the item. The tip is right-justified and bottom-aligned on that point.
void TnbBarSubMenuControlAccessibilityHelper::GetItemControlKeyTipPosition(TnbBarItemControl* AItemControl,
                                                                           TPoint& ABasePoint,
                                                                           TvlAlignmentVert& AVertAlign,
                                                                           TAlignment& AHorzAlign) {
  TnbBarSubMenuControl* menu = SubMenu();
  const TRect r = nbGetBarHelper(AItemControl)->GetScreenRect(0);
  const TPoint origin = menu && menu->HandleAllocated() ? menu->ClientToScreen(TPoint{0, 0}) : TPoint{};
  const Integer itemsLeft = menu ? menu->GetSideBarRect().Right : 0;
  ABasePoint = TPoint{origin.X + itemsLeft + (menu ? menu->GetBandSize() : 0) / 2, (r.Top + r.Bottom) / 2};
  AHorzAlign = taRightJustify;
  AVertAlign = vaBottom;
}

// An empty menu gives nil; a nil link gives the first selectable link.
TnbBarItemLink* TnbBarSubMenuControlAccessibilityHelper::GetNextLink(TnbBarItemLink* ALink, Boolean AGoForward) {
  TnbBarSubMenuControl* menu = SubMenu();
  TnbBarItemLinks* links = menu ? menu->ItemLinks() : nullptr;
  if (!links || links->VisibleItemCount() == 0) return nullptr;
  if (!ALink) return links->GetFirstSelectableLink();
  return AGoForward ? links->GetNextSelectableLink(ALink, false) : links->GetPrevSelectableLink(ALink, false);
}

void TnbBarSubMenuControlAccessibilityHelper::NavigateHorizontally(Boolean AGoLeft) {
  TnbBarSubMenuControl* menu = SubMenu();
  if (!menu) return;
  TnbBarItemControl* selected = menu->GetSelectedControl();
  // A horizontal neighbour of the selected item that lies on another window is selected without
  // focus, and nothing else happens.
  if (selected) {
    TnbBarAccessibilityHelper* neighbour = nullptr;
    nbGetBarHelper(selected)->FindNeighbour(AGoLeft ? ndLeft : ndRight, neighbour);
    auto* item = dynamic_cast<TnbBarItemControlAccessibilityHelper*>(neighbour);
    if (item && item->ItemControl() && item->ItemControl()->Parent() != menu) {
      if (TnbBarNavigationController* controller = Controller()) controller->ChangeSelectedObject(false, item, nullptr);
      return;
    }
  }
  TnbBarControl* root = nbGetRootToolbarControl(menu);
  // The root toolbar receives arrow keys only when it lacks bboMouseCantUnselectNavigationItem.
  const Boolean rootTakesArrows = root && !root->GetBehaviorOptions().Contains(bboMouseCantUnselectNavigationItem);
  // Right is passed to the root toolbar as a Right key press.
  if (!AGoLeft) {
    if (rootTakesArrows && root->HandleAllocated()) win::SendMessageW(root->Handle(), win::WM_KEYDOWN, win::VK_RIGHT, 0);
    return;
  }
  TCustomnbBarControl* parent = menu->ParentBar();
  // Left from a nested menu deactivates the opener in the parent menu at once; under a vertical
  // root the menu gets Escape; else the root toolbar gets a Left key press.
  if (parent && parent->Kind() == bkSubMenu) {
    if (TnbBarItemControl* opener = parent->GetSelectedControl()) opener->Inactivate(true);
  } else if (root && root->IsRealVertical()) {
    if (menu->HandleAllocated()) win::SendMessageW(menu->Handle(), win::WM_KEYDOWN, win::VK_ESCAPE, 0);
  } else if (rootTakesArrows && root->HandleAllocated())
    win::SendMessageW(root->Handle(), win::WM_KEYDOWN, win::VK_LEFT, 0);
}

void TnbBarSubMenuControlAccessibilityHelper::NavigateVertically(Boolean AGoUp, Boolean ASetFocus) {
  TnbBarSubMenuControl* menu = SubMenu();
  if (!menu) return;
  // Up steps back from the selected link and Down forward; with no link selected the first
  // selectable link is taken. Nothing changes when no next helper is found.
  TnbBarItemLink* link = GetNextLink(menu->SelectedLink(), !AGoUp);
  TnbBarAccessibilityHelper* next = ItemHelperOf(link);
  if (TnbBarNavigationController* controller = Controller(); controller && next)
    controller->ChangeSelectedObject(ASetFocus, next, nullptr);
}

// --- Mark ----------------------------------------------------------------------------------

TnbBarControl* TnbBarControlMarkAccessibilityHelper::BarControl() {
  // The mark helper is made for a toolbar (kind hkMark), so its owner is the toolbar itself.
  return IsOwnerObjectLive() ? static_cast<TnbBarControl*>(OwnerObject()) : nullptr;
}

// The toolbar's ordinary helper (kind hkObject) is the parent.
TvlAccessibilityHelper* TnbBarControlMarkAccessibilityHelper::GetParent() { return nbGetBarHelper(BarControl()); }

win::HWND TnbBarControlMarkAccessibilityHelper::GetOwnerObjectWindow() {
  TvlAccessibilityHelper* parent = GetParent();
  return parent ? parent->OwnerObjectWindow() : nullptr;
}

// The mark rectangle is in client coordinates, moved by the client origin on the screen.
TRect TnbBarControlMarkAccessibilityHelper::GetScreenRect(Integer) {
  TnbBarControl* window = BarControl();
  if (!window || !Visible() || !window->HandleAllocated()) return TRect{};
  TRect mark{};
  window->GetMarkRect(mark);
  return OffsetRect(mark, window->ClientToScreen(TPoint{0, 0}));
}

Integer TnbBarControlMarkAccessibilityHelper::GetState(Integer) {
  TnbBarControl* window = BarControl();
  TvlAccessibilityHelper* parent = GetParent();
  // Starts from the parent's state and adds STATE_SYSTEM_INVISIBLE when the mark is hidden or its
  // rectangle is empty; without a parent it is invisible.
  Integer state = parent ? parent->GetState(0) : STATE_SYSTEM_INVISIBLE;
  TRect mark{};
  if (window) window->GetMarkRect(mark);
  if (!window || !window->IsMarkVisible() || IsEmptyRect(mark)) state |= STATE_SYSTEM_INVISIBLE;
  return state;
}

TnbBarManager* TnbBarControlMarkAccessibilityHelper::OwnerBarManager() {
  TnbBarControl* window = BarControl();
  return window ? window->BarManager() : nullptr;
}

// Esc is accepted but not processed here, so it falls through ProcessNavigationKey as unhandled.
Boolean TnbBarControlMarkAccessibilityHelper::AcceptsNavigationKey(Word AKey) {
  return AKey == win::VK_RETURN || AKey == win::VK_SPACE || AKey == win::VK_ESCAPE;
}

Boolean TnbBarControlMarkAccessibilityHelper::ProcessNavigationKey(Word& AKey) {
  if (inherited::ProcessNavigationKey(AKey)) return true;
  if (AKey != win::VK_RETURN && AKey != win::VK_SPACE) return false;
  TnbBarControl* window = BarControl();
  // The selection is dropped first, which also resets a selected mark; the mark is pressed only if
  // the toolbar survived that.
  DropSelection(nullptr);
  if (window && nbIsBarControlAlive(window)) window->SetMarkState(msPressed);
  return true;
}

void TnbBarControlMarkAccessibilityHelper::MakeSelected(Boolean ASetFocus) {
  inherited::MakeSelected(ASetFocus);
  if (TnbBarControl* window = BarControl()) window->SetMarkState(msSelected);
}

void TnbBarControlMarkAccessibilityHelper::DropSelection(TnbBarAccessibilityHelper* ANextSelectedObject) {
  inherited::DropSelection(ANextSelectedObject);
  TnbBarControl* window = BarControl();
  // Only a mark still in msSelected is reset, so a pressed mark keeps its state.
  if (window && window->MarkState() == msSelected) window->SetMarkState(msNone);
}

// --- Caption buttons -----------------------------------------------------------------------

TnbBarCaptionButtons* TnbBarCaptionButtonsAccessibilityHelper::CaptionButtons() {
  return IsOwnerObjectLive() ? static_cast<TnbBarCaptionButtons*>(OwnerObject()) : nullptr;
}

TnbBarControl* TnbBarCaptionButtonsAccessibilityHelper::BarControl() {
  TnbBarCaptionButtons* buttons = CaptionButtons();
  return buttons && buttons->Bar() ? buttons->Bar()->Control() : nullptr;
}

TvlAccessibilityHelper* TnbBarCaptionButtonsAccessibilityHelper::GetParent() { return nbGetBarHelper(BarControl()); }

TvlAccessibilityHelper* TnbBarCaptionButtonsAccessibilityHelper::GetChildHelper(Integer AIndex) {
  TnbBarCaptionButtons* buttons = CaptionButtons();
  if (!buttons || AIndex < 0 || AIndex >= buttons->Count()) return nullptr;
  // Children are reversed: with 3 buttons, index 0 is Items(2).
  return nbGetBarHelper(buttons->Items(buttons->Count() - AIndex - 1));
}

Integer TnbBarCaptionButtonsAccessibilityHelper::GetChildCount() {
  TnbBarCaptionButtons* buttons = CaptionButtons();
  return buttons ? buttons->Count() : 0;
}

Integer TnbBarCaptionButtonsAccessibilityHelper::IndexOfChild(TvlAccessibilityHelper* AChild) {
  auto* button = dynamic_cast<TnbBarCaptionButtonAccessibilityHelper*>(AChild);
  TnbBarCaptionButtons* buttons = CaptionButtons();
  if (!button || !buttons || !button->CaptionButton()) return -1;
  const Integer index = button->CaptionButton()->Index();
  // The inverse of GetChildHelper: with 3 buttons, Index 2 gives 0; a negative Index gives -1.
  return index < 0 ? -1 : buttons->Count() - index - 1;
}

win::HWND TnbBarCaptionButtonsAccessibilityHelper::GetOwnerObjectWindow() {
  TvlAccessibilityHelper* parent = GetParent();
  return parent ? parent->OwnerObjectWindow() : nullptr;
}

TRect TnbBarCaptionButtonsAccessibilityHelper::GetScreenRect(Integer) {
  TnbBarCaptionButtons* buttons = CaptionButtons();
  if (!buttons || !Visible()) return TRect{};
  const TRect w = WindowScreenRect(BarControl());
  // The buttons' Rect is measured from the window's top-left corner, including the non-client
  // area.
  return OffsetRect(buttons->Rect(), TPoint{w.Left, w.Top});
}

Integer TnbBarCaptionButtonsAccessibilityHelper::GetState(Integer) {
  auto* parent = dynamic_cast<TCustomnbBarControlAccessibilityHelper*>(GetParent());
  TnbBarCaptionButtons* buttons = CaptionButtons();
  Integer state = parent ? parent->GetState(0) : STATE_SYSTEM_INVISIBLE;
  // parent is dereferenced only when the state is not already invisible, which a nil parent always
  // makes it.
  if (!(state & STATE_SYSTEM_INVISIBLE) && (!buttons || IsEmptyRect(buttons->Rect()) || parent->AreChildrenHidden()))
    state |= STATE_SYSTEM_INVISIBLE;
  return state;
}

TnbBarManager* TnbBarCaptionButtonsAccessibilityHelper::OwnerBarManager() {
  TnbBarCaptionButtons* buttons = CaptionButtons();
  return buttons && buttons->Bar() ? buttons->Bar()->BarManager() : nullptr;
}

void TnbBarCaptionButtonsAccessibilityHelper::UpdateButtonStates(Integer AKeyboardSelected) {
  TnbBarCaptionButtons* buttons = CaptionButtons();
  TnbBarControl* window = BarControl();
  if (!buttons || !window || !window->HandleAllocated()) return;
  win::POINT cursor{};
  win::GetCursorPos(&cursor);
  const TRect w = WindowScreenRect(window);
  // The cursor is turned into window coordinates; a keyboard index of -1 means no button is
  // keyboard-selected.
  buttons->UpdateButtonStates(TPoint{cursor.x - w.Left, cursor.y - w.Top}, false, AKeyboardSelected);
  // The caption buttons are drawn in the non-client area, hence the non-client repaint.
  window->RepaintNonClient();
}

void TnbBarCaptionButtonsAccessibilityHelper::MakeSelected(Boolean ASetFocus) {
  inherited::MakeSelected(ASetFocus);
  // Selecting the group itself highlights none of its buttons.
  UpdateButtonStates(-1);
}

void TnbBarCaptionButtonsAccessibilityHelper::DropSelection(TnbBarAccessibilityHelper* ANextSelectedObject) {
  inherited::DropSelection(ANextSelectedObject);
  UpdateButtonStates(-1);
}

TnbBarCaptionButton* TnbBarCaptionButtonAccessibilityHelper::CaptionButton() {
  return IsOwnerObjectLive() ? static_cast<TnbBarCaptionButton*>(OwnerObject()) : nullptr;
}

TvlAccessibilityHelper* TnbBarCaptionButtonAccessibilityHelper::GetParent() {
  TnbBarCaptionButton* button = CaptionButton();
  return button ? nbGetBarHelper(button->Collection()) : nullptr;
}

win::HWND TnbBarCaptionButtonAccessibilityHelper::GetOwnerObjectWindow() {
  TvlAccessibilityHelper* parent = GetParent();
  return parent ? parent->OwnerObjectWindow() : nullptr;
}

TRect TnbBarCaptionButtonAccessibilityHelper::GetScreenRect(Integer) {
  auto* parent = dynamic_cast<TnbBarCaptionButtonsAccessibilityHelper*>(GetParent());
  TnbBarCaptionButton* button = CaptionButton();
  if (!parent || !button || !Visible()) return TRect{};
  const TRect w = WindowScreenRect(parent->BarControl());
  return OffsetRect(button->Rect(), TPoint{w.Left, w.Top});
}

Integer TnbBarCaptionButtonAccessibilityHelper::GetState(Integer) {
  TvlAccessibilityHelper* parent = GetParent();
  TnbBarCaptionButton* button = CaptionButton();
  Integer state = parent ? parent->GetState(0) : STATE_SYSTEM_INVISIBLE;
  if (!button || IsEmptyRect(button->Rect())) state |= STATE_SYSTEM_INVISIBLE;
  return state;
}

TnbBarManager* TnbBarCaptionButtonAccessibilityHelper::OwnerBarManager() {
  auto* parent = dynamic_cast<TnbBarAccessibilityHelper*>(GetParent());
  return parent ? parent->OwnerBarManager() : nullptr;
}

Boolean TnbBarCaptionButtonAccessibilityHelper::AcceptsNavigationKey(Word AKey) {
  return AKey == win::VK_RETURN || AKey == win::VK_SPACE || AKey == win::VK_ESCAPE;
}

Boolean TnbBarCaptionButtonAccessibilityHelper::ProcessNavigationKey(Word& AKey) {
  if (inherited::ProcessNavigationKey(AKey)) return true;
  TnbBarCaptionButton* button = CaptionButton();
  auto* parent = dynamic_cast<TnbBarCaptionButtonsAccessibilityHelper*>(GetParent());
  TnbBarControl* window = parent ? parent->BarControl() : nullptr;
  if (!button || !window) return false;
  // Enter and Space drop the selection, then click the button.
  if (AKey == win::VK_RETURN || AKey == win::VK_SPACE) {
    DropSelection(nullptr);
    button->Click();
    return true;
  }
  if (AKey == win::VK_ESCAPE) {
    DropSelection(nullptr);
    if (nbIsBarControlAlive(window)) {
      // CloseByEscape can end the window, so it is checked alive again before hiding.
      window->CloseByEscape();
      if (nbIsBarControlAlive(window)) window->Hide();
    }
    return true;
  }
  return false;
}

void TnbBarCaptionButtonAccessibilityHelper::MakeSelected(Boolean ASetFocus) {
  inherited::MakeSelected(ASetFocus);
  auto* parent = dynamic_cast<TnbBarCaptionButtonsAccessibilityHelper*>(GetParent());
  // The button's Index is the keyboard-selected one.
  if (parent && CaptionButton()) parent->UpdateButtonStates(CaptionButton()->Index());
}

void TnbBarCaptionButtonAccessibilityHelper::DropSelection(TnbBarAccessibilityHelper* ANextSelectedObject) {
  inherited::DropSelection(ANextSelectedObject);
  if (auto* parent = dynamic_cast<TnbBarCaptionButtonsAccessibilityHelper*>(GetParent()))
    parent->UpdateButtonStates(-1);
}

void TnbBarCaptionButtonAccessibilityHelper::AssignedKeyTipText(String& AKeyTip) {
  TnbBarCaptionButton* button = CaptionButton();
  AKeyTip = button ? button->KeyTip() : String();
}

void TnbBarCaptionButtonAccessibilityHelper::FillKeyTipInfo(TnbBarKeyTipInfo& AKeyTipInfo) {
  inherited::FillKeyTipInfo(AKeyTipInfo);
  auto* parent = dynamic_cast<TnbBarCaptionButtonsAccessibilityHelper*>(GetParent());
  auto* window = parent ? dynamic_cast<TnbBarControlAccessibilityHelper*>(parent->BarParent()) : nullptr;
  const TRect r = GetScreenRect(0);
  // X is the button's centre; Y comes from the toolbar's caption-buttons position when the group's
  // parent is a toolbar helper, else the button's middle.
  AKeyTipInfo.BasePoint =
      TPoint{(r.Left + r.Right) / 2, window ? window->GetCaptionButtonsKeyTipPosition() : (r.Top + r.Bottom) / 2};
  AKeyTipInfo.HorzAlign = taCenter;
  AKeyTipInfo.VertAlign = vaCenter;
  AKeyTipInfo.Enabled = CaptionButton() && CaptionButton()->Enabled();
}

void TnbBarCaptionButtonAccessibilityHelper::ExecuteKeyTip(TObject*) {
  // The interface reference keeps this helper referenced while the navigation ends; the click
  // happens only if the owner is still live.
  TInterfacePtr<InbBarAccessibilityHelper> hold(this);
  TnbBarCaptionButton* button = CaptionButton();
  if (TnbBarNavigationController* controller = Controller()) controller->StopKeyboardHandling();
  if (button && IsOwnerObjectLive()) button->Click();
}

// --- Item controls -------------------------------------------------------------------------

TnbBarItemControl* TnbBarItemControlAccessibilityHelper::ItemControl() {
  return IsOwnerObjectLive() ? static_cast<TnbBarItemControl*>(OwnerObject()) : nullptr;
}

TCustomnbBarControlAccessibilityHelper* TnbBarItemControlAccessibilityHelper::WindowHelper() {
  return dynamic_cast<TCustomnbBarControlAccessibilityHelper*>(GetParent());
}

TvlAccessibilityHelper* TnbBarItemControlAccessibilityHelper::GetParent() {
  TnbBarItemControl* control = ItemControl();
  return control ? nbGetBarHelper(control->Parent()) : nullptr;
}

win::HWND TnbBarItemControlAccessibilityHelper::GetOwnerObjectWindow() {
  TnbBarItemControl* control = ItemControl();
  TCustomnbBarControl* window = control ? control->Parent() : nullptr;
  return window && window->HandleAllocated() ? window->Handle() : nullptr;
}

TRect TnbBarItemControlAccessibilityHelper::GetScreenRect(Integer) {
  TnbBarItemControl* control = ItemControl();
  TCustomnbBarControl* window = control ? control->Parent() : nullptr;
  if (!window || !Visible() || !window->HandleAllocated()) return TRect{};
  // ItemBounds are client coordinates of the window, moved by its client origin on the screen.
  return OffsetRect(control->ItemBounds(), window->ClientToScreen(TPoint{0, 0}));
}

Integer TnbBarItemControlAccessibilityHelper::GetState(Integer) {
  TnbBarItemControl* control = ItemControl();
  TCustomnbBarControlAccessibilityHelper* parent = WindowHelper();
  // Shown only with a control whose window is shown and whose window helper does not hide its
  // children.
  return InvisibleUnless(control && WindowShown(control->Parent()) && parent && !parent->AreChildrenHidden());
}

Boolean TnbBarItemControlAccessibilityHelper::GetSelectable() {
  TnbBarItemControl* control = ItemControl();
  return control && Visible() && control->IsSelectable();
}

TnbBarManager* TnbBarItemControlAccessibilityHelper::OwnerBarManager() {
  TnbBarItemControl* control = ItemControl();
  return control ? control->BarManager() : nullptr;
}

Boolean TnbBarItemControlAccessibilityHelper::ProcessNavigationKey(Word& AKey) {
  if (inherited::ProcessNavigationKey(AKey)) return true;
  TnbBarAccessibilityHelper* parent = BarParent();
  // Keys this helper does not handle go to the window helper.
  return parent && parent->ProcessNavigationKey(AKey);
}

void TnbBarItemControlAccessibilityHelper::FindNeighbour(TvlNavigationDirection ADirection,
                                                         TnbBarAccessibilityHelper*& AObject) {
  AObject = nullptr;
  // The window helper's rule decides neighbours, including the rotation on vertical bars.
  if (TCustomnbBarControlAccessibilityHelper* parent = WindowHelper())
    parent->GetNextItemControlObject(ItemControl(), ADirection, AObject);
}

void TnbBarItemControlAccessibilityHelper::MakeSelected(Boolean ASetFocus) {
  inherited::MakeSelected(ASetFocus);
  TnbBarItemControl* control = ItemControl();
  TCustomnbBarControl* window = control ? control->Parent() : nullptr;
  if (!window) return;
  TvlObjectLinkScope alive(control);
  // An active window takes the control as its key selection; an inactive toolbar takes bar focus
  // with the control; any other window only sets the key selection.
  if (window->IsActive())
    window->SetKeySelectedControl(control);
  else if (auto* toolbar = dynamic_cast<TnbBarControl*>(window))
    toolbar->BarGetFocus(control);
  else
    window->SetKeySelectedControl(control);
  // Stops when the control or window died in those calls or the selection did not land on the
  // control.
  if (!alive.Alive() || !nbIsBarControlAlive(window) || window->GetSelectedControl() != control) return;
  // The control is activated at once, not by mouse, when enabled and either focus is asked or the
  // window lacks bboAllowSelectWindowItemsWithoutFocusing.
  if (control->Enabled() &&
      (ASetFocus || !window->GetBehaviorOptions().Contains(bboAllowSelectWindowItemsWithoutFocusing)))
    control->Activate(true, false);
}

void TnbBarItemControlAccessibilityHelper::DropSelection(TnbBarAccessibilityHelper* ANextSelectedObject) {
  inherited::DropSelection(ANextSelectedObject);
  TnbBarItemControl* control = ItemControl();
  // A move to another item on the same window leaves the window's selection alone, since the next
  // selection replaces it.
  if (auto* next = dynamic_cast<TnbBarItemControlAccessibilityHelper*>(ANextSelectedObject))
    if (control && next->ItemControl() && next->ItemControl()->Parent() == control->Parent()) return;
  if (TCustomnbBarControlAccessibilityHelper* parent = WindowHelper()) parent->UnselectSelectedItemControl();
}

void TnbBarItemControlAccessibilityHelper::AssignedKeyTipText(String& AKeyTip) {
  TnbBarItemControl* control = ItemControl();
  TnbBarItem* item = control ? control->Item() : nullptr;
  AKeyTip = item ? item->KeyTip() : String();
}

void TnbBarItemControlAccessibilityHelper::DefaultKeyTipText(String& AKeyTip) {
  // "Y" stays when no other source gives a tip.
  AKeyTip = u"Y";
  TnbBarItemControl* control = ItemControl();
  TnbBarItem* item = control ? control->Item() : nullptr;
  if (!item) return;
  const TShortCut shortCut = item->ShortCut();
  // A shortcut within this range contributes the last character of its text, when that text is not
  // empty.
  if (shortCut >= 16449 && shortCut <= 16474) {
    const String text = ShortCutToText(shortCut);
    if (!text.empty()) {
      AKeyTip = String(1, text.back());
      return;
    }
  }
  String caption = control->ItemLink() ? control->ItemLink()->Caption() : item->Caption();
  // Else the caption's accelerator character, upper-cased; the position is used as one-based. A
  // character whose upper case lies above 0xFFFF is kept as it was.
  if (const Integer position = nbProcessAccelChar(caption, false); position > 0) {
    const UChar32 u = u_toupper(UChar32(caption[size_t(position - 1)]));
    AKeyTip = String(1, u <= 0xFFFF ? Char(u) : caption[size_t(position - 1)]);
  }
}

void TnbBarItemControlAccessibilityHelper::FillKeyTipInfo(TnbBarKeyTipInfo& AKeyTipInfo) {
  inherited::FillKeyTipInfo(AKeyTipInfo);
  TnbBarItemControl* control = ItemControl();
  AKeyTipInfo.Enabled = control && control->Enabled();
  if (TCustomnbBarControlAccessibilityHelper* parent = WindowHelper(); parent && control)
    parent->GetItemControlKeyTipPosition(control, AKeyTipInfo.BasePoint, AKeyTipInfo.VertAlign,
                                         AKeyTipInfo.HorzAlign);
  // A hidden control that needs a visible control for its key tip has its execution redirected to
  // HiddenKeyTipExecute.
  if (!AKeyTipInfo.Visible && NeedsVisibleControlForKeyTip())
    AKeyTipInfo.OnExecute = TNotifyEvent(this, &TnbBarItemControlAccessibilityHelper::HiddenKeyTipExecute);
}

void TnbBarItemControlAccessibilityHelper::HiddenKeyTipExecute(TObject* Sender) {
  TCustomnbBarControlAccessibilityHelper* parent = WindowHelper();
  if (!parent) return;
  // The control at the same index among the hidden-items helper's children executes the tip; the
  // base window helper raises EnbException from GetHiddenItemsHelper.
  const Integer index = parent->IndexOfChild(this);
  TnbBarAccessibilityHelper* hidden = parent->GetHiddenItemsHelper();
  TnbBarAccessibilityHelper* twin = hidden ? hidden->NavigationChild(index) : nullptr;
  if (twin) twin->ExecuteKeyTip(Sender);
}

// A plain item control does nothing when its key tip is executed.
void TnbBarItemControlAccessibilityHelper::ExecuteKeyTip(TObject*) {}

void TnbBarButtonLikeControlAccessibilityHelper::ExecuteKeyTip(TObject*) {
  TInterfacePtr<InbBarAccessibilityHelper> hold(this);
  TnbBarNavigationController* controller = Controller();
  if (!controller) return;
  // A button that does not drop down is clicked; a drop-down one is selected with focus and
  // opened, then the active bar window's key tips are shown.
  if (!IsDropDown()) {
    DoClick();
    return;
  }
  controller->ChangeSelectedObject(true, this, nullptr);
  if (!IsOwnerObjectLive() || !DropDown()) return;
  if (TCustomnbBarControl* active = nbGetActiveBarControl())
    controller->SetKeyTipsShowingState(nbGetBarHelper(active), String());
}

void TnbBarButtonLikeControlAccessibilityHelper::DoClick() {
  TInterfacePtr<InbBarAccessibilityHelper> hold(this);
  TnbBarItemControl* control = ItemControl();
  TnbBarItem* item = control ? control->Item() : nullptr;
  if (!item) return;
  // Ending the navigation may close the menu of the control; the item is
  // clicked then by itself. A handler may free the item.
  TvlObjectLinkScope aliveItem(item);
  TvlObjectLinkScope aliveControl(control);
  if (TnbBarNavigationController* controller = Controller()) controller->StopKeyboardHandling();
  if (!aliveItem.Alive()) return;
  // The item is clicked without staying pressed.
  const Boolean unclick = item->UnclickAfterDoing();
  item->SetUnclickAfterDoing(false);
  Finally restore([&] {
    if (aliveItem.Alive()) item->SetUnclickAfterDoing(unclick);
  });
  // The control is clicked when it and the owner still live; else the item is clicked directly.
  if (aliveControl.Alive() && IsOwnerObjectLive())
    control->Click(false);
  else
    item->Click();
}

Boolean TnbBarButtonLikeControlAccessibilityHelper::DropDown() {
  auto* control = dynamic_cast<TnbBarButtonLikeControl*>(ItemControl());
  if (!control) return false;
  TvlObjectLinkScope alive(control);
  // Opened with AByMouse False; the answer is whether the control is live and dropped down
  // afterwards.
  control->OpenDropDown(false);
  return alive.Alive() && IsOwnerObjectLive() && control->IsDroppedDown();
}

Boolean TnbBarButtonControlAccessibilityHelper::IsDropDown() {
  TnbBarItemControl* control = ItemControl();
  auto* button = control ? dynamic_cast<TnbBarButton*>(control->Item()) : nullptr;
  // Only the two drop-down button styles open instead of clicking.
  return button && (button->ButtonStyle() == bsDropDown || button->ButtonStyle() == bsCheckedDropDown);
}

Boolean TnbBarSubItemControlAccessibilityHelper::DropDown() {
  auto* control = dynamic_cast<TnbBarButtonLikeControl*>(ItemControl());
  if (!control) return false;
  TvlObjectLinkScope alive(control);
  // A menu that is already open is not opened a second time.
  if (!control->IsDroppedDown()) control->OpenDropDown(true);
  return alive.Alive() && IsOwnerObjectLive() && control->IsDroppedDown();
}

void TnbBarWinControlAccessibilityHelper::ExecuteKeyTip(TObject*) {
  TnbBarNavigationController* controller = Controller();
  if (!controller) return;
  TInterfacePtr<InbBarAccessibilityHelper> hold(this);
  // The keyboard handling ends first, then the control is selected with focus if its owner is
  // still live.
  controller->StopKeyboardHandling();
  if (IsOwnerObjectLive()) controller->ChangeSelectedObject(true, this, nullptr);
}

// --- The root of a window ------------------------------------------------------------------

namespace {

TnbRootAccessibleObjectHook gRootObjectHook = nullptr;

}  // namespace

TnbRootAccessibleObjectHook nbSetRootAccessibleObjectHook(TnbRootAccessibleObjectHook AHook) {
  TnbRootAccessibleObjectHook previous = gRootObjectHook;
  gRootObjectHook = AHook;
  return previous;
}

TnbBarAccessibilityHelper* nbGetRootAccessibleObject(win::HWND AWnd) {
  // The hook's answer wins; else the helper of the main menu bar window of the manager found for
  // the handle.
  TnbBarAccessibilityHelper* result = gRootObjectHook ? gRootObjectHook(AWnd) : nullptr;
  if (result) return result;
  TnbBarManager* manager = nbGetBarManagerByHandle(AWnd);
  TnbBar* menuBar = manager ? manager->MainMenuBar() : nullptr;
  return menuBar ? nbGetBarHelper(menuBar->Control()) : nullptr;
}

// --- The factory ---------------------------------------------------------------------------

namespace {

TnbBarAccessibilityHelper* MakeBarHelper(TObject* AOwner, TnbBarHelperKind AKind) {
  // A mark helper is made only for a toolbar; any other owner gets nil for hkMark.
  if (AKind == hkMark) return dynamic_cast<TnbBarControl*>(AOwner) ? New<TnbBarControlMarkAccessibilityHelper>(AOwner) : nullptr;
  if (dynamic_cast<TnbDockControl*>(AOwner)) return New<TnbDockControlAccessibilityHelper>(AOwner);
  if (dynamic_cast<TnbBarControl*>(AOwner)) return New<TnbBarControlAccessibilityHelper>(AOwner);
  if (dynamic_cast<TnbBarSubMenuControl*>(AOwner)) return New<TnbBarSubMenuControlAccessibilityHelper>(AOwner);
  if (dynamic_cast<TnbBarCaptionButtons*>(AOwner)) return New<TnbBarCaptionButtonsAccessibilityHelper>(AOwner);
  if (dynamic_cast<TnbBarCaptionButton*>(AOwner)) return New<TnbBarCaptionButtonAccessibilityHelper>(AOwner);
  // Sub-item controls are button-like as well, so the more specific classes are tested first; item
  // controls with a window get the window-control helper.
  if (auto* control = dynamic_cast<TnbBarItemControl*>(AOwner)) {
    if (dynamic_cast<TnbBarSubItemControl*>(control)) return New<TnbBarSubItemControlAccessibilityHelper>(AOwner);
    if (dynamic_cast<TnbBarButtonControl*>(control)) return New<TnbBarButtonControlAccessibilityHelper>(AOwner);
    if (dynamic_cast<TnbBarButtonLikeControl*>(control))
      return New<TnbBarButtonLikeControlAccessibilityHelper>(AOwner);
    if (control->HasWindow()) return New<TnbBarWinControlAccessibilityHelper>(AOwner);
    return New<TnbBarItemControlAccessibilityHelper>(AOwner);
  }
  return nullptr;
}

TnbBarHelperFactory gPreviousFactory = nullptr;

// The previous factory is saved at startup and put back at shutdown.
void HelpersStartup() { gPreviousFactory = nbSetBarHelperFactory(&MakeBarHelper); }

void HelpersShutdown() { nbSetBarHelperFactory(gPreviousFactory); }

}  // namespace

// Registers the startup and shutdown steps with the unit initialisation.
CL_UNIT_STEPS(nbBarAccessibilityHelpers, &HelpersStartup, &HelpersShutdown);
