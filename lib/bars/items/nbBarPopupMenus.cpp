/*
 * Keeps a process-wide list of live popup menus and builds the popup menu's life cycle on it.
 * Create adds the menu to the list, ties it to the owner's bar manager and gets its item links
 * from the link hooks. Destroy takes the menu out of the list and frees its links through the same
 * hooks. PopupEx holds the opener's data for the span of one Popup call and resets it afterwards.
 * Shortcut lookup walks the list for the menus of one manager and asks their links through the
 * hooks.
 */
#include "lib/bars/items/nbBarPopupMenus.h"

#include <algorithm>
#include <vector>

#include "lib/bars/items/nbBarItems.h"
#include "lib/bars/manager/nbBarManager.h"
#include "platform/classes/WeakRef.h"
#include "platform/rtl/Finally.h"

CL_IMPLEMENT_CLASS(TnbBarCustomPopupMenu)
CL_IMPLEMENT_CLASS(TnbBarPopupMenu)

namespace {

// A function-local static, built on first use; menus join it in Create and leave it in Destroy, so
// it keeps creation order.
std::vector<TnbBarCustomPopupMenu*>& LiveMenus() {
  static std::vector<TnbBarCustomPopupMenu*> menus;
  return menus;
}

}  // namespace

Integer nbPopupMenuCount() { return Integer(LiveMenus().size()); }

TnbBarCustomPopupMenu* nbPopupMenus(Integer AIndex) {
  // Out-of-range indexes, negative ones included, give null instead of failing.
  return AIndex >= 0 && AIndex < nbPopupMenuCount() ? LiveMenus()[size_t(AIndex)] : nullptr;
}

Boolean nbPopupMenusHandleShortCut(TnbBarManager* AManager, TShortCut AShortCut) {
  // A running item may free menus: the list is read anew each step.
  for (size_t i = 0; i < LiveMenus().size(); ++i) {
    TnbBarCustomPopupMenu* menu = LiveMenus()[i];
    // Menus of other managers are skipped, and the first menu whose links take the shortcut ends
    // the search.
    if (menu->BarManager() == AManager && menu->IsShortCut(AShortCut)) return true;
  }
  return false;
}

void TnbBarCustomPopupMenu::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  LiveMenus().push_back(this);
  // May be null; the free notification lets Notification clear the pointer when the manager is
  // freed first.
  FBarManager = nbBarManagerForOwner(AOwner);
  if (FBarManager) FBarManager->FreeNotification(this);
  FEnabled = true;
  FVisible = ivAlways;
  const TnbBarItemLinkHooks& hooks = nbBarItemLinkHooks();
  // Without the hook the menu has no links, and IsShortCut then answers false.
  if (hooks.CreateOwnedLinks) FItemLinks = hooks.CreateOwnedLinks(FBarManager, this);
}

void TnbBarCustomPopupMenu::Destroy() {
  auto& menus = LiveMenus();
  // After the erase-remove, nbPopupMenus no longer returns this menu.
  menus.erase(std::remove(menus.begin(), menus.end(), this), menus.end());
  TnbBarItemLinks* links = FItemLinks;
  // The field is cleared first, so it no longer points at the links while FreeLinks runs.
  FItemLinks = nullptr;
  const TnbBarItemLinkHooks& hooks = nbBarItemLinkHooks();
  if (links && hooks.FreeLinks) hooks.FreeLinks(links);
  inherited::Destroy();
}

void TnbBarCustomPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FBarManager) FBarManager = nullptr;
}

void TnbBarCustomPopupMenu::Popup(Integer X, Integer Y) {
  FPopupPoint = TPoint{X, Y};
  // The handler may free the menu or its form.
  TDispatchHold hold(this);
  if (OnPopup.Assigned()) OnPopup(this);
}

void TnbBarCustomPopupMenu::PopupEx(Integer X, Integer Y, Integer AOwnerWidth, Integer AOwnerHeight,
                                    Boolean AShowAnimation, const TRect* AOwnerBounds, Boolean AUseOwnMessageLoop,
                                    TControl* AOwnerControl) {
  FOwnerWidth = AOwnerWidth;
  FOwnerHeight = AOwnerHeight;
  FShowAnimation = AShowAnimation;
  FOwnerBounds = AOwnerBounds ? *AOwnerBounds : TRect{};
  FUseOwnMessageLoop = AUseOwnMessageLoop;
  FOwnerControl = AOwnerControl;
  // Back to the defaults even when the handlers freed the menu's
  // neighbours or Popup raised.
  TWeakRef<TnbBarCustomPopupMenu> self(this);
  Finally defaults([&] {
    // When the menu was freed during Popup, its fields are gone and are left untouched.
    if (!self) return;
    FOwnerWidth = 0;
    FOwnerHeight = 0;
    FShowAnimation = true;
    FOwnerBounds = TRect{};
    FUseOwnMessageLoop = true;
    FOwnerControl = nullptr;
  });
  Popup(X, Y);
}

Boolean TnbBarCustomPopupMenu::IsShortCut(TShortCut AShortCut) {
  const TnbBarItemLinkHooks& hooks = nbBarItemLinkHooks();
  return FItemLinks && hooks.LinksHandleShortCut && hooks.LinksHandleShortCut(FItemLinks, AShortCut);
}
