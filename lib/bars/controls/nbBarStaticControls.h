// The item controls that show text or a dividing line and are never
// clicked: the label's control and the separator's, which in a drop-down
// menu may show a bold caption above its line. Neither is selectable nor
// fires the item's click outside customizing.
#pragma once

#include "lib/bars/controls/nbBarItemControls.h"

class TnbBarCustomStaticControl : public TnbBarItemControl {
  CL_CLASS(TnbBarCustomStaticControl, TnbBarItemControl)
 public:
  Boolean FiresItemClick() override { return false; }
  // A click on a label or a line leaves the menu open.
  Boolean ClosesMenusOnClick() override { return false; }
  // Only while the manager is customizing (then it is dragged like any item).
  Boolean IsSelectable() override;
  TnbBarItemControlViewStructure GetDefaultViewStructure() override;
  void DoPaint(const TRect& ARect, TnbBarPaintType APaintType) override;

  TnbBarStaticLikeControlDrawParams* StaticDrawParams() const;

 protected:
  TnbBarItemControlDrawParams* CreateDrawParams() override;
};

class TnbBarSeparatorControl : public TnbBarCustomStaticControl {
  CL_CLASS(TnbBarSeparatorControl, TnbBarCustomStaticControl)
 public:
  // The caption is given only in drop-down menus.
  TnbBarItemControlViewStructure GetDefaultViewStructure() override;
  TnbBarMenuItemSize GetItemSize() override;
  // IsTop: the separator is the first visible entry.
  void CalcDrawParams(Boolean AFull) override;
  void DoPaint(const TRect& ARect, TnbBarPaintType APaintType) override;
  // The caption is measured and painted bold.
  void SelectFont(win::HFONT AFontHandle, TvlStyle* AStyle, TnbBarSavedFont& ASaved) override;
  void RestoreFont(TnbBarSavedFont& ASaved) override;
  TRect GetIndents(Integer AArea) override;
  Integer GetIconAreaWidth() override { return 0; }
  Integer GetMenuItemHeight() override;
  Integer GetMinWidth() override;
  Integer GetToolbarHeight() override { return GetTextSize(); }
  Integer GetToolbarWidth() override { return GroupDividerSize(); }

  TnbBarSeparatorControlDrawParams* SeparatorDrawParams() const;

 protected:
  TnbBarItemControlDrawParams* CreateDrawParams() override;

 private:
  // The bar window's group divider: a toolbar's or a drop-down menu's.
  Integer GroupDividerSize();
};
