// The bar popup menu as far as the items and the popup-menu links need it:
// a component of the manager with its own item links that shows itself at
// a screen point. Its window, animation and message loop come with the
// menus' own area.
#pragma once

#include "lib/bars/items/nbBarComponents.h"
#include "platform/classes/Delegates.h"

class TnbBarItemLinks;
class TControl;
using TShortCut = Word;

class TnbBarCustomPopupMenu : public TnbBarComponent, public InbBarLinksOwner {
  CL_CLASS(TnbBarCustomPopupMenu, TnbBarComponent)
 public:
  void Create(TComponent* AOwner) override;
  void Destroy() override;

  // Shows the menu at a screen point: fires OnPopup (the menu's window
  // comes with the menus' area). The point shown last is kept.
  virtual void Popup(Integer X, Integer Y);
  // Popup with the opener's data (the extent of the item it opens beside or
  // below, the animation, the owner's screen rectangle when given, whether
  // Popup keeps its own loop, the owner control); afterwards the menu is
  // back to its defaults, so that a later Popup uses none of them.
  void PopupEx(Integer X, Integer Y, Integer AOwnerWidth, Integer AOwnerHeight, Boolean AShowAnimation,
               const TRect* AOwnerBounds, Boolean AUseOwnMessageLoop, TControl* AOwnerControl);
  // The first available link whose item handles AShortCut runs it.
  Boolean IsShortCut(TShortCut AShortCut);

  // What the opener gave (the defaults outside PopupEx).
  Integer OwnerWidth() const { return FOwnerWidth; }
  Integer OwnerHeight() const { return FOwnerHeight; }
  Boolean ShowAnimation() const { return FShowAnimation; }
  // The owner's screen rectangle (empty: none).
  TRect OwnerBounds() const { return FOwnerBounds; }
  Boolean UseOwnMessageLoop() const { return FUseOwnMessageLoop; }
  TControl* OwnerControl() const { return FOwnerControl; }
  // The item control the menu opens from, while it opens (a split button's).
  TObject* OwnerItemControl() const { return FOwnerItemControl; }
  void SetOwnerItemControl(TObject* Value) { FOwnerItemControl = Value; }

  TnbBarItemLinks* GetItemLinks() override { return FItemLinks; }
  TnbBarItemLinks* ItemLinks() const { return FItemLinks; }
  TPoint PopupPoint() const { return FPopupPoint; }
  Boolean GetEnabled() override { return FEnabled; }
  void SetEnabled(Boolean Value) override { FEnabled = Value; }
  void SetVisible(TnbBarItemVisible Value) override { FVisible = Value; }

  TNotifyEvent OnPopup;

 protected:
  // The manager going first leaves the menu without one.
  void Notification(TComponent* AComponent, TOperation Operation) override;

  TnbBarItemLinks* FItemLinks{};
  TPoint FPopupPoint{};
  Integer FOwnerWidth{};
  Integer FOwnerHeight{};
  Boolean FShowAnimation{true};
  TRect FOwnerBounds{};
  Boolean FUseOwnMessageLoop{true};
  TControl* FOwnerControl{};
  TObject* FOwnerItemControl{};
};

class TnbBarPopupMenu : public TnbBarCustomPopupMenu {
  CL_CLASS(TnbBarPopupMenu, TnbBarCustomPopupMenu)
};

// The live popup menus of the process, in creation order.
Integer nbPopupMenuCount();
TnbBarCustomPopupMenu* nbPopupMenus(Integer AIndex);
// The first popup menu of the manager whose links run the shortcut.
Boolean nbPopupMenusHandleShortCut(TnbBarManager* AManager, TShortCut AShortCut);
