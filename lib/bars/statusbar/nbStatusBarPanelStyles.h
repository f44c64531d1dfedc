// The registered panel styles of the status bar: the text style (a text
// with an optional image of the bar's Images, the default style of a new
// panel), the container style (a control placed over the panel, which can
// hold other controls) and the state-indicator style (a row of small
// coloured lamps). The keyboard-state style is in nbStatusBarKeyboardState.h.
//
// The unit's start-up registers the four styles in the panel-style registry
// and the container control for form data; the shut-down unregisters them.
#pragma once

#include "lib/bars/statusbar/nbStatusBar.h"

class TBitmap;
class TnbStatusBarContainerPanelStyle;

CL_ENUM(TnbStatusBarEllipsisType, Byte, nbetNone, nbetTruncate, nbetSmartPath)
CL_ENUM(TnbStatusBarStateIndicatorType, Byte, sitOff, sitYellow, sitBlue, sitGreen, sitRed, sitTeal, sitPurple)

// --- Text ---------------------------------------------------------------------------------

class TnbStatusBarTextPanelStyle : public TnbStatusBarPanelStyle {
  CL_CLASS(TnbStatusBarTextPanelStyle, TnbStatusBarPanelStyle)
 public:
  void Create(TnbStatusBarPanel* AOwner) override;
  void DoAssign(TnbStatusBarPanelStyle* ASource) override;
  void DrawContent(TvlCanvas* ACanvas, const TRect& R, TnbStatusBarPainterClass APainter) override;
  void RestoreDefaults() override;

  // At most one text panel of a bar has it: setting it clears the others.
  Boolean AutoHint() const { return FAutoHint; }
  void SetAutoHint(Boolean Value);
  TnbStatusBarEllipsisType EllipsisType() const { return FEllipsisType; }
  void SetEllipsisType(TnbStatusBarEllipsisType Value);
  Integer ImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer Value);
  const TnbStatusBarTextEvent& OnGetText() const { return FOnGetText; }
  void SetOnGetText(const TnbStatusBarTextEvent& Value) { FOnGetText = Value; }

 private:
  Boolean FAutoHint{};
  TnbStatusBarEllipsisType FEllipsisType{};
  Integer FImageIndex{};
  TnbStatusBarTextEvent FOnGetText;
};

// --- Container ----------------------------------------------------------------------------

// The control a container panel places over itself; it belongs to the form.
// Destroying it leaves its panel without a style.
class TnbStatusBarContainerControl : public TvlControl {
  CL_CLASS(TnbStatusBarContainerControl, TvlControl)
 public:
  void Create(TComponent* AOwner) override;
  void Destroy() override;

  TnbStatusBarContainerPanelStyle* PanelStyle() const { return FPanelStyle; }

 protected:
  Boolean HasScrollBars() override { return false; }
  Boolean MayFocus() override { return false; }
  void Paint() override;

 private:
  TnbStatusBarContainerPanelStyle* FPanelStyle{};

  friend class TnbStatusBarContainerPanelStyle;
};

class TnbStatusBarContainerPanelStyle : public TnbStatusBarPanelStyle {
  CL_CLASS(TnbStatusBarContainerPanelStyle, TnbStatusBarPanelStyle)
 public:
  void Create(TnbStatusBarPanel* AOwner) override;
  void Destroy() override;
  Boolean CanDelete() override;
  void DoAssign(TnbStatusBarPanelStyle* ASource) override;
  void DrawContent(TvlCanvas* ACanvas, const TRect& R, TnbStatusBarPainterClass APainter) override;
  void VisibleChanged() override;
  void RestoreDefaults() override;

  Boolean AlignControl() const { return FAlignControl; }
  void SetAlignControl(Boolean Value) { FAlignControl = Value; }
  TnbStatusBarContainerControl* Container() const { return FContainer; }
  // A control linked to another style leaves it; the control replaced is
  // unlinked (it stays, painting as a plain control); nil frees the current
  // one unless the bar is loading, reading, being destroyed or updating.
  void SetContainer(TnbStatusBarContainerControl* Value);

 private:
  Boolean FAlignControl{};
  TnbStatusBarContainerControl* FContainer{};

  friend class TnbStatusBarContainerControl;
};

// --- State indicators ---------------------------------------------------------------------

class TnbStatusBarStateIndicatorItem : public TCollectionItem {
  CL_CLASS(TnbStatusBarStateIndicatorItem, TCollectionItem)
 public:
  void Create(TCollection* Collection) override;
  void Destroy() override;
  void Assign(TPersistent* Source) override;

  // The lamp picture (empty when its resource is missing).
  TBitmap* IndicatorBitmap() const { return FIndicatorBitmap; }
  TnbStatusBarStateIndicatorType IndicatorType() const { return FIndicatorType; }
  // A value outside the types shows the gray lamp.
  void SetIndicatorType(TnbStatusBarStateIndicatorType Value);
  Boolean Visible() const { return FVisible; }
  void SetVisible(Boolean Value);

 private:
  void LoadBitmap();

  TBitmap* FIndicatorBitmap{};
  TnbStatusBarStateIndicatorType FIndicatorType{};
  Boolean FVisible{};
};

class TnbStatusBarStateIndicators : public TCollection {
  CL_CLASS(TnbStatusBarStateIndicators, TCollection)
 public:
  virtual void Create();
  TnbStatusBarStateIndicatorItem* Add();
  // The index is clamped to 0 .. Count.
  TnbStatusBarStateIndicatorItem* Insert(Integer Index);
  TnbStatusBarStateIndicatorItem* Items(Integer Index) const;

  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(const TNotifyEvent& Value) { FOnChange = Value; }

 protected:
  void Update(TCollectionItem* Item) override;

 private:
  TNotifyEvent FOnChange;
};

class TnbStatusBarStateIndicatorPanelStyle : public TnbStatusBarPanelStyle {
  CL_CLASS(TnbStatusBarStateIndicatorPanelStyle, TnbStatusBarPanelStyle)
 public:
  void Create(TnbStatusBarPanel* AOwner) override;
  void Destroy() override;
  Boolean CanChangeSize() override { return false; }
  void DoAssign(TnbStatusBarPanelStyle* ASource) override;
  void DrawContent(TvlCanvas* ACanvas, const TRect& R, TnbStatusBarPainterClass APainter) override;
  Integer GetMinWidth() override;
  void RestoreDefaults() override;

  TnbStatusBarStateIndicators* Indicators() const { return FIndicators; }
  void SetIndicators(TnbStatusBarStateIndicators* Value);
  Integer Spacing() const { return FSpacing; }
  void SetSpacing(Integer Value);

 private:
  void IndicatorChangeHandler(TObject* Sender);

  Integer FSpacing{};
  TnbStatusBarStateIndicators* FIndicators{};
};
