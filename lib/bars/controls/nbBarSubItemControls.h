// The sub-item control: the entry that opens a drop-down menu holding its
// sub-item's own links, at once on a press, after the open delay when
// hovered in a menu, or by Enter, Down (toolbars) and Right (menus) with the
// menu's first entry selected. It opens below its entry on a horizontal bar
// and beside it in a menu or on a vertical bar.
#pragma once

#include "lib/bars/controls/nbBarItemControls.h"

class TCustomnbBarSubItem;

class TnbBarSubItemControl : public TnbBarItemControl {
  CL_CLASS(TnbBarSubItemControl, TnbBarItemControl)
 public:
  // The menu (when it still names this control as its opener) is hidden.
  void Destroy() override;

  TCustomnbBarSubItem* SubItem() const;
  // The bar window of the item's links (nil before a menu was made).
  TnbBarSubMenuControl* SubMenuControl() const;

  Boolean FiresItemClick() override { return false; }
  Boolean ClosesMenusOnClick() override { return false; }
  Boolean HasDropDownPart() override { return true; }
  Boolean OwnsSubMenu() override { return true; }
  Boolean IsShownAsMenuItem() override;
  Boolean IsDroppedDown() override;
  TCustomnbBarControl* GetOwnedSubMenu() override;
  // Opens the menu at once (AImmediately) or after the open delay.
  void Activate(Boolean AImmediately, Boolean AByMouse) override;
  // Closes the menu at once (AImmediately) or after the close delay.
  void Inactivate(Boolean AImmediately) override;
  // A press opens the menu (by the keyboard with its first entry selected);
  // a second press on an open entry closes it only while customizing or in
  // the standard style.
  void Pressed(Boolean AByMouse) override;
  Boolean WantsKey(Word AKey) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  TnbBarItemViewLevels GetPossibleViewLevels() override;
  TnbBarItemControlViewStructure GetDefaultViewStructure() override;
  Integer GetCaptionMargin() override;
  Integer GetCaptionAreaWidth() override;
  void CalcDrawParams(Boolean AFull) override;

  virtual Boolean CanDropDown();
  virtual Boolean IsDropDownAllowed() { return true; }
  // Makes the menu of the item's links (the links' bar window).
  virtual void CreateSubMenu();
  virtual void PrepareSubMenu();
  // Where the menu opens (screen): beside the entry in a menu or on a
  // vertical bar (AOwnerWidth the entry's width), below it otherwise
  // (AOwnerHeight its height).
  virtual void CalcSubMenuPosition(TPoint& P, Integer& AOwnerWidth, Integer& AOwnerHeight);
  // OnPopup, then the item's click, then the menu made and shown.
  virtual void DropDown(Boolean AByMouse);
  // AHideSubMenu: the menu forgets this control, is hidden, and the item's
  // OnCloseUp runs.
  virtual void CloseUp(Boolean AHideSubMenu);
  void ShowSubMenu();
  Boolean IsPressedLook();

  // The open and close delays of entries hovered in a menu (ms).
  static constexpr Cardinal OpenDelay = 400;
  static constexpr Cardinal CloseDelay = 400;
  // The bar window's timer of those delays: answers whether AId was one.
  static Boolean HandleDelayTimer(TCustomnbBarControl* ABarControl, win::UINT_PTR AId);

 protected:
  TnbBarItemControlDrawParams* CreateDrawParams() override;
  Boolean FShowAnimation{};
};
