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
  // The first available link whose item handles AShortCut runs it.
  Boolean IsShortCut(TShortCut AShortCut);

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
};

class TnbBarPopupMenu : public TnbBarCustomPopupMenu {
  CL_CLASS(TnbBarPopupMenu, TnbBarCustomPopupMenu)
};

// The live popup menus of the process, in creation order.
Integer nbPopupMenuCount();
TnbBarCustomPopupMenu* nbPopupMenus(Integer AIndex);
// The first popup menu of the manager whose links run the shortcut.
Boolean nbPopupMenusHandleShortCut(TnbBarManager* AManager, TShortCut AShortCut);
