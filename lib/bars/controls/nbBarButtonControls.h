// The clickable item controls: the button-like base (delayed opening and
// closing of drop-downs in menus, the keys that open a drop-down, the arrow
// size, the fade images), the button (commands, check buttons, split
// buttons whose arrow part opens the item's drop-down menu), the large
// button and the application-menu button.
//
// nbBarButtonControls.cpp: the button-like base and its delays;
// nbBarButtonControlsKinds.cpp: the button, large-button and
// application-menu-button controls and the kinds' registration.
#pragma once

#include "lib/bars/controls/nbBarItemControls.h"

class TnbBarButton;
class TnbBarLargeButton;
enum TnbBarPaintStyle : Byte;

class TnbBarButtonLikeControl : public TnbBarItemControl {
  CL_CLASS(TnbBarButtonLikeControl, TnbBarItemControl)
 public:
  // Cancels the pending delays of the control and hides what it opened.
  void Destroy() override;

  Boolean CanFade() override;
  // Outside menus, with a fading painter: the normal and the hot look drawn
  // into two bitmaps of the control's size (the caller owns them; both nil
  // otherwise).
  void GetFadingImages(TBitmap*& AFadeOutImage, TBitmap*& AFadeInImage) override;
  Boolean CanBeInButtonGroup() override { return true; }
  // Activation opens the drop-down: at once on a toolbar that is downed or
  // customizing, after the open delay in a drop-down menu.
  void Activate(Boolean AImmediately, Boolean AByMouse) override;
  // Deactivation closes it: at once on a toolbar (or when asked), after the
  // close delay in a drop-down menu.
  void Inactivate(Boolean AImmediately) override;
  void PressAgain(Boolean ASameControl, Boolean& AHandled) override;
  Boolean WantsKey(Word AKey) override;
  void CalcDrawParams(Boolean AFull) override;
  void DoPaint(const TRect& ARect, TnbBarPaintType APaintType) override;
  void KeyDown(Word& Key, TShiftState Shift) override;

  virtual Integer GetArrowWidth();
  virtual Boolean CanDropDown();
  virtual void OpenDropDown(Boolean AByMouse);
  // The menu window the control opens (nil here).
  virtual TnbBarSubMenuControl* SubMenuControl() { return nullptr; }
  virtual Boolean IsFlatText();
  virtual Boolean IsTextSelected();
  // The drop-down closed (by the control or by the menu itself): the
  // pending delays are cancelled, the menu hidden when AHideSubMenu.
  virtual void CloseUp(Boolean AHideSubMenu);
  virtual void DropDown(Boolean AByMouse) {}

  TnbBarButtonLikeControlDrawParams* ButtonDrawParams() const;
  Boolean ShowAnimation() const { return FShowAnimation; }
  void SetShowAnimation(Boolean Value) { FShowAnimation = Value; }

  // --- The process-wide delays (400 ms each; one pending open and one
  // pending close at a time) ---
  static constexpr Cardinal DropDownDelay = 400;
  // Open: a pending close of this control is cancelled, any pending open
  // replaced by this control's. Close: a pending open of this control is
  // cancelled; a dropped-down control replaces any pending close.
  void StartDelay(Boolean AOpen);
  void CancelDelays();
  // The pending close runs at once (before a drop-down opens immediately).
  static void CloseNow();
  static TnbBarButtonLikeControl* PendingOpenControl();
  static TnbBarButtonLikeControl* PendingCloseControl();

 protected:
  TnbBarItemControlDrawParams* CreateDrawParams() override;

  Boolean FShowAnimation{};

 private:
  Boolean FDestroying{};
};

class TnbBarButtonControl : public TnbBarButtonLikeControl {
  CL_CLASS(TnbBarButtonControl, TnbBarButtonLikeControl)
 public:
  void PaintStyleChanged() override { RepaintBar(); }
  void PressAgain(Boolean ASameControl, Boolean& AHandled) override;
  // On a toolbar that is not downed nothing; the arrow part pressed by the
  // mouse opens the drop-down; else a toolbar or split button repaints.
  void Pressed(Boolean AByMouse) override;
  // A mouse click counts on the main part only; a check button's Down
  // changes before the item's click runs.
  void Click(Boolean AByMouse) override;
  Boolean GetDrawSelected() override;
  TnbBarItemControlViewStructure GetViewStructure() override;
  TnbBarItemControlViewStructure GetDefaultViewStructure() override;
  Integer GetPartCount() override { return HasDropDownPart() ? 2 : 1; }
  void CalcDrawParams(Boolean AFull) override;
  void CalcParts() override;
  TCustomnbBarControl* GetOwnedSubMenu() override;
  Integer GetDefaultHeight() override;
  Integer GetDefaultWidth() override;
  Integer GetSmallHeight() override;
  Boolean ClosesMenusOnClick() override;
  Boolean HasDropDownPart() override;
  Boolean CapturesMouseOnPress() override;
  Boolean IsDroppedDown() override;
  void OpenDropDown(Boolean AByMouse) override;
  TnbBarSubMenuControl* SubMenuControl() override;
  Boolean IsFlatText() override;
  Boolean IsTextSelected() override;
  void CloseUp(Boolean AHideSubMenu) override;
  // Pops the item's drop-down menu up beside the control (nothing when
  // already dropped down, disabled, or without an enabled menu).
  void DropDown(Boolean AByMouse) override;

  virtual TnbBarPaintStyle GetPaintStyle();
  virtual void AdjustPaintStyle(TnbBarPaintStyle& APaintStyle);

  TnbBarButton* ButtonItem() const;
  Boolean DroppedDown() const { return FDroppedDown; }
  // Pressed look: drawn selected while the bar is active and the mouse
  // holds the main part, or held pressed by a click (not a check button).
  Boolean IsPressedLook();

 protected:
  Boolean FDroppedDown{};
};

class TnbBarLargeButtonControl : public TnbBarButtonControl {
  CL_CLASS(TnbBarLargeButtonControl, TnbBarButtonControl)
 public:
  void HotGlyphChanged() override { LargeGlyphChanged(); }
  void LargeGlyphChanged() override;
  TnbBarItemViewLevels GetPossibleViewLevels() override;
  TnbBarItemControlViewStructure GetDefaultViewStructure() override;
  TnbBarItemControlViewSize GetDefaultViewSize() override;
  Boolean IsGrayScale() override;
  // At the large size: the hot image first when AHot, else the large one;
  // the lists and index -1 when neither is there.
  Boolean GetImageParams(TnbBarItemControlViewSize AViewSize, Boolean AHot, Integer& AImageIndex,
                         TCustomImageList*& AImages, TBitmap*& AGlyph) override;
  Integer GetToolbarHeight() override;
  Integer GetToolbarWidth() override;
  Boolean IsVertical() override;
  Integer GetArrowWidth() override;
  void AdjustPaintStyle(TnbBarPaintStyle& APaintStyle) override;

  TnbBarLargeButton* LargeItem() const;
};

class TnbBarApplicationMenuButtonControl : public TnbBarButtonLikeControl {
  CL_CLASS(TnbBarApplicationMenuButtonControl, TnbBarButtonLikeControl)
 public:
  void CaptionChanged() override;
  void GlyphChanged() override;
  void VisibilityChanged() override;
  void WidthChanged() override;
  TnbBarItemControlViewStructure GetDefaultViewStructure() override;
  TnbBarPaintType GetPaintType() override { return ptHorz; }
  void CalcDrawParams(Boolean AFull) override;
  void DoPaint(const TRect& ARect, TnbBarPaintType APaintType) override;
  Integer GetToolbarWidth() override;

 protected:
  TnbBarItemControlDrawParams* CreateDrawParams() override;
};
