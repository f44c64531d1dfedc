#include "lib/bars/items/nbBarPopupMenus.h"

#include "lib/bars/items/nbBarItems.h"
#include "lib/bars/manager/nbBarManager.h"
#include "platform/classes/WeakRef.h"
#include "platform/rtl/Finally.h"

CL_IMPLEMENT_CLASS(TnbBarCustomPopupMenu)
CL_IMPLEMENT_CLASS(TnbBarPopupMenu)

void TnbBarCustomPopupMenu::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  FBarManager = nbBarManagerForOwner(AOwner);
  if (FBarManager) FBarManager->FreeNotification(this);
  FEnabled = true;
  FVisible = ivAlways;
  const TnbBarItemLinkHooks& hooks = nbBarItemLinkHooks();
  if (hooks.CreateOwnedLinks) FItemLinks = hooks.CreateOwnedLinks(FBarManager, this);
}

void TnbBarCustomPopupMenu::Destroy() {
  TnbBarItemLinks* links = FItemLinks;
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
