// The sub-item control: the entry that opens a drop-down menu holding its
// sub-item's own links, at once on a press, after the open delay when
// hovered in a menu, or by Enter, Down (toolbars) and Right (menus) with the
// menu's first entry selected. It opens below its entry on a horizontal bar
// and beside it in a menu or on a vertical bar.
#pragma once

#include "lib/bars/controls/nbBarButtonControls.h"

class TCustomnbBarSubItem;

class TnbBarSubItemControl : public TnbBarButtonLikeControl {
  CL_CLASS(TnbBarSubItemControl, TnbBarButtonLikeControl)
 public:
  // The menu (when it still names this control as its opener) is hidden.
  void Destroy() override;

  TCustomnbBarSubItem* SubItem() const;
  // The bar window of the item's links (nil before a menu was made).
  TnbBarSubMenuControl* SubMenuControl() override;

  Boolean FiresItemClick() override { return false; }
  Boolean ClosesMenusOnClick() override { return false; }
  Boolean HasDropDownPart() override { return true; }
  Boolean OwnsSubMenu() override { return true; }
  Boolean IsShownAsMenuItem() override;
  Boolean IsDroppedDown() override;
  TCustomnbBarControl* GetOwnedSubMenu() override;
  // The button-like opening and closing (at once on a downed toolbar or
  // when asked, after the shared delays in a menu), while a drop-down is
  // allowed.
  void Activate(Boolean AImmediately, Boolean AByMouse) override;
  void Inactivate(Boolean AImmediately) override;
  // A press opens the menu (by the keyboard with its first entry selected);
  // a second press on an open entry closes it only while customizing or in
  // the standard style.
  void Pressed(Boolean AByMouse) override;
  // The button-like keys, and Enter.
  Boolean WantsKey(Word AKey) override;
  // The button-like rule (the bar window downed), then a press.
  void OpenDropDown(Boolean AByMouse) override;
  Boolean IsFlatText() override;
  Boolean IsTextSelected() override;
  TnbBarItemViewLevels GetPossibleViewLevels() override;
  TnbBarItemControlViewStructure GetDefaultViewStructure() override;
  Integer GetCaptionMargin() override;
  Integer GetCaptionAreaWidth() override;
  void CalcDrawParams(Boolean AFull) override;

  Boolean CanDropDown() override;
  virtual Boolean IsDropDownAllowed() { return true; }
  // Makes the menu of the item's links (the links' bar window).
  virtual void CreateSubMenu();
  virtual void PrepareSubMenu();
  // Where the menu opens (screen): beside the entry in a menu or on a
  // vertical bar (AOwnerWidth the entry's width), below it otherwise
  // (AOwnerHeight its height).
  virtual void CalcSubMenuPosition(TPoint& P, Integer& AOwnerWidth, Integer& AOwnerHeight);
  // OnPopup, then the item's click, then the menu made and shown.
  void DropDown(Boolean AByMouse) override;
  // AHideSubMenu: the menu forgets this control, is hidden, and the item's
  // OnCloseUp runs.
  void CloseUp(Boolean AHideSubMenu) override;
  void ShowSubMenu();
  Boolean IsPressedLook();
};
