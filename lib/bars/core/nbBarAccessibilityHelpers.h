// The accessibility helpers of the bar objects the keyboard reaches: docks,
// toolbar and menu-bar windows, drop-down menus, a toolbar's mark, a bar's
// caption buttons and each caption button, and the item controls. Each
// reaches its owner as the proper type; their unit installs the factory that
// makes them (nbGetBarHelper).
//
// Key tips: a bar window holds its items' key tips (a drop-down's key-tip
// parent is the helper of the item that opened it); a toolbar is the top of
// its key tips, and the top answers the process's key-tip windows manager.
#pragma once

#include "lib/bars/core/nbBarAccessibility.h"
#include "lib/foundation/vlClasses.h"
#include "platform/classes/Classes.h"

class TnbDockControl;
class TnbBarSubMenuControl;
class TnbBarCaptionButtons;
class TnbBarCaptionButton;
class TnbBarButtonLikeControl;

class TnbDockControlAccessibilityHelper : public TnbBarAccessibilityHelper {
  CL_CLASS(TnbDockControlAccessibilityHelper, TnbBarAccessibilityHelper)
 public:
  TnbDockControl* DockControl();
  TvlAccessibilityHelper* GetChildHelper(Integer AIndex) override;
  Integer GetChildCount() override;
  Integer IndexOfChild(TvlAccessibilityHelper* AChild) override;
  win::HWND GetOwnerObjectWindow() override;
  TRect GetScreenRect(Integer AChildID) override;
  Integer GetState(Integer AChildID) override;
  TnbBarManager* OwnerBarManager() override;
  Boolean SupportsKeyTips(InbBarKeyTipWindowsManager*& AKeyTipWindowsManager) override;
};

class TCustomnbBarControlAccessibilityHelper : public TnbBarAccessibilityHelper {
  CL_CLASS(TCustomnbBarControlAccessibilityHelper, TnbBarAccessibilityHelper)
 public:
  TvlAccessibilityHelper* GetChildHelper(Integer AIndex) override;
  Integer GetChildCount() override;
  Integer IndexOfChild(TvlAccessibilityHelper* AChild) override;
  win::HWND GetOwnerObjectWindow() override;
  TRect GetScreenRect(Integer AChildID) override;
  Integer GetState(Integer AChildID) override;
  TnbBarManager* OwnerBarManager() override;
  Boolean AllowsChildNavigation(Word AKey) override;
  Boolean HoldsKeyTips() override { return true; }
  Boolean SupportsKeyTips(InbBarKeyTipWindowsManager*& AKeyTipWindowsManager) override;

  // The helper of the window showing this window's hidden items: none here
  // (raises EnbException).
  virtual TnbBarAccessibilityHelper* GetHiddenItemsHelper();
  virtual TCustomnbBarControl* GetBarWindow();
  virtual void GetItemControlKeyTipPosition(TnbBarItemControl* AItemControl, TPoint& ABasePoint,
                                            TvlAlignmentVert& AVertAlign, TAlignment& AHorzAlign);
  // The spatial search among the window's items (no wrapping).
  virtual void GetNextItemControlObject(TnbBarItemControl* AItemControl, TvlNavigationDirection ADirection,
                                        TnbBarAccessibilityHelper*& AObject);
  virtual Boolean AreChildrenHidden() { return false; }
  virtual void UnselectSelectedItemControl();

 protected:
  // The window's item controls in their order (visible links of this
  // window with a control).
  TnbBarItemControl* ItemControl(Integer AIndex);
  Integer ItemControlCount();
};

class TnbBarControlAccessibilityHelper : public TCustomnbBarControlAccessibilityHelper {
  CL_CLASS(TnbBarControlAccessibilityHelper, TCustomnbBarControlAccessibilityHelper)
 public:
  TnbBarControl* BarControl();
  TvlAccessibilityHelper* GetParent() override;
  TvlAccessibilityHelper* GetChildHelper(Integer AIndex) override;
  Integer GetChildCount() override;
  Integer IndexOfChild(TvlAccessibilityHelper* AChild) override;
  TnbBarManager* OwnerBarManager() override;
  TnbBarAccessibilityHelper* DefaultSelectionTarget() override { return this; }
  Boolean ProcessNavigationKey(Word& AKey) override;
  void MakeSelected(Boolean ASetFocus) override;
  void DropSelection(TnbBarAccessibilityHelper* ANextSelectedObject) override;
  TnbBarAccessibilityHelper* KeyTipParent() override { return nullptr; }
  TnbBarAccessibilityHelper* NextTabChild(Integer AIndex, TShiftState AShift) override;
  void GetNextItemControlObject(TnbBarItemControl* AItemControl, TvlNavigationDirection ADirection,
                                TnbBarAccessibilityHelper*& AObject) override;
  // Where caption buttons' key tips sit across: the vertical centre of the
  // caption buttons.
  virtual Integer GetCaptionButtonsKeyTipPosition();
};

class TnbBarSubMenuControlAccessibilityHelper : public TCustomnbBarControlAccessibilityHelper {
  CL_CLASS(TnbBarSubMenuControlAccessibilityHelper, TCustomnbBarControlAccessibilityHelper)
 public:
  TnbBarSubMenuControl* SubMenu();
  Boolean ProcessNavigationKey(Word& AKey) override;
  TnbBarAccessibilityHelper* KeyTipParent() override;
  void LeaveKeyTips() override;
  void GetItemControlKeyTipPosition(TnbBarItemControl* AItemControl, TPoint& ABasePoint, TvlAlignmentVert& AVertAlign,
                                    TAlignment& AHorzAlign) override;

  virtual TnbBarItemLink* GetNextLink(TnbBarItemLink* ALink, Boolean AGoForward);
  virtual void NavigateHorizontally(Boolean AGoLeft);
  virtual void NavigateVertically(Boolean AGoUp, Boolean ASetFocus);
};

class TnbBarControlMarkAccessibilityHelper : public TnbBarAccessibilityHelper {
  CL_CLASS(TnbBarControlMarkAccessibilityHelper, TnbBarAccessibilityHelper)
 public:
  TnbBarControl* BarControl();
  TvlAccessibilityHelper* GetParent() override;
  win::HWND GetOwnerObjectWindow() override;
  TRect GetScreenRect(Integer AChildID) override;
  Integer GetState(Integer AChildID) override;
  Boolean GetSelectable() override { return Visible(); }
  TnbBarManager* OwnerBarManager() override;
  Boolean AcceptsNavigationKey(Word AKey) override;
  Boolean ProcessNavigationKey(Word& AKey) override;
  void MakeSelected(Boolean ASetFocus) override;
  void DropSelection(TnbBarAccessibilityHelper* ANextSelectedObject) override;
};

class TnbBarCaptionButtonsAccessibilityHelper : public TnbBarAccessibilityHelper {
  CL_CLASS(TnbBarCaptionButtonsAccessibilityHelper, TnbBarAccessibilityHelper)
 public:
  TnbBarCaptionButtons* CaptionButtons();
  TnbBarControl* BarControl();
  TvlAccessibilityHelper* GetParent() override;
  TvlAccessibilityHelper* GetChildHelper(Integer AIndex) override;
  Integer GetChildCount() override;
  Integer IndexOfChild(TvlAccessibilityHelper* AChild) override;
  win::HWND GetOwnerObjectWindow() override;
  TRect GetScreenRect(Integer AChildID) override;
  Integer GetState(Integer AChildID) override;
  TnbBarManager* OwnerBarManager() override;
  void MakeSelected(Boolean ASetFocus) override;
  void DropSelection(TnbBarAccessibilityHelper* ANextSelectedObject) override;
  // The buttons' states again against the cursor (the keyboard's button
  // AKeyboardSelected stays hot).
  void UpdateButtonStates(Integer AKeyboardSelected);
};

class TnbBarCaptionButtonAccessibilityHelper : public TnbBarAccessibilityHelper {
  CL_CLASS(TnbBarCaptionButtonAccessibilityHelper, TnbBarAccessibilityHelper)
 public:
  TnbBarCaptionButton* CaptionButton();
  TvlAccessibilityHelper* GetParent() override;
  win::HWND GetOwnerObjectWindow() override;
  TRect GetScreenRect(Integer AChildID) override;
  Integer GetState(Integer AChildID) override;
  Boolean GetSelectable() override { return Visible(); }
  TnbBarManager* OwnerBarManager() override;
  Boolean AcceptsNavigationKey(Word AKey) override;
  Boolean ProcessNavigationKey(Word& AKey) override;
  void MakeSelected(Boolean ASetFocus) override;
  void DropSelection(TnbBarAccessibilityHelper* ANextSelectedObject) override;
  void AssignedKeyTipText(String& AKeyTip) override;
  void DefaultKeyTipText(String& AKeyTip) override { AKeyTip = u"Y"; }
  void FillKeyTipInfo(TnbBarKeyTipInfo& AKeyTipInfo) override;
  void ExecuteKeyTip(TObject* Sender) override;
};

class TnbBarItemControlAccessibilityHelper : public TnbBarAccessibilityHelper {
  CL_CLASS(TnbBarItemControlAccessibilityHelper, TnbBarAccessibilityHelper)
 public:
  TnbBarItemControl* ItemControl();
  TvlAccessibilityHelper* GetParent() override;
  win::HWND GetOwnerObjectWindow() override;
  TRect GetScreenRect(Integer AChildID) override;
  Integer GetState(Integer AChildID) override;
  Boolean GetSelectable() override;
  TnbBarManager* OwnerBarManager() override;
  Boolean ProcessNavigationKey(Word& AKey) override;
  void FindNeighbour(TvlNavigationDirection ADirection, TnbBarAccessibilityHelper*& AObject) override;
  void MakeSelected(Boolean ASetFocus) override;
  void DropSelection(TnbBarAccessibilityHelper* ANextSelectedObject) override;
  // An item's key tips show with its window's.
  Boolean HoldsKeyTips() override { return false; }
  void AssignedKeyTipText(String& AKeyTip) override;
  // Ctrl plus a letter gives the letter, else the caption's accelerator
  // upper-cased, else "Y".
  void DefaultKeyTipText(String& AKeyTip) override;
  void FillKeyTipInfo(TnbBarKeyTipInfo& AKeyTipInfo) override;
  void ExecuteKeyTip(TObject* Sender) override;

  virtual Boolean NeedsVisibleControlForKeyTip() { return false; }

 protected:
  TCustomnbBarControlAccessibilityHelper* WindowHelper();
  // The key tip of a hidden item: the item at the same index in the window
  // of the hidden items runs it.
  void HiddenKeyTipExecute(TObject* Sender);
};

class TnbBarButtonLikeControlAccessibilityHelper : public TnbBarItemControlAccessibilityHelper {
  CL_CLASS(TnbBarButtonLikeControlAccessibilityHelper, TnbBarItemControlAccessibilityHelper)
 public:
  Boolean NeedsVisibleControlForKeyTip() override { return IsDropDown(); }
  void ExecuteKeyTip(TObject* Sender) override;

  // Keyboard handling stops and the item is clicked (not left pressed).
  virtual void DoClick();
  virtual Boolean IsDropDown() { return false; }
  // Asks the control to drop down; answers whether it is dropped down.
  virtual Boolean DropDown();
};

class TnbBarButtonControlAccessibilityHelper : public TnbBarButtonLikeControlAccessibilityHelper {
  CL_CLASS(TnbBarButtonControlAccessibilityHelper, TnbBarButtonLikeControlAccessibilityHelper)
 public:
  Boolean IsDropDown() override;
};

class TnbBarSubItemControlAccessibilityHelper : public TnbBarButtonLikeControlAccessibilityHelper {
  CL_CLASS(TnbBarSubItemControlAccessibilityHelper, TnbBarButtonLikeControlAccessibilityHelper)
 public:
  Boolean IsDropDown() override { return true; }
  Boolean DropDown() override;
};

class TnbBarWinControlAccessibilityHelper : public TnbBarItemControlAccessibilityHelper {
  CL_CLASS(TnbBarWinControlAccessibilityHelper, TnbBarItemControlAccessibilityHelper)
 public:
  Boolean NeedsVisibleControlForKeyTip() override { return true; }
  void ExecuteKeyTip(TObject* Sender) override;
};
