// The status bar: a control at the bottom of a form showing a row of panels.
// Each panel (an item of the Panels collection) draws through its panel
// style, an object of a class found by name in the panel-style registry;
// the frame, bevels, separators, backgrounds and the size grip are drawn by
// a painter class chosen from the paint style (nbStatusBarPainters.h). The
// view info lays the visible panels out inside the painter's borders and
// keeps the widths until the next recalculation; painting never lays out.
//
// Subclassing a panel style: override the virtual operations of
// TnbStatusBarPanelStyle; DrawContent's base part fills the background and
// every style calls it first. A style that sizes its panel itself answers
// CanChangeSize False and its minimum width through GetMinWidth.
#pragma once

#include "lib/lookandfeel/vlControls.h"
#include "lib/lookandfeel/vlLookAndFeels.h"

class TChangeLink;
class TCustomImageList;
class TList;
class TvlRegisteredClasses;
class TnbCustomStatusBar;
class TnbStatusBarPanel;
class TnbStatusBarContainerControl;
class TnbStatusBarPanelStyle;
class TnbStatusBarPainter;
class TnbThemeChangedNotificator;

CL_ENUM(TnbStatusBarPaintStyle, Byte, stpsStandard, stpsFlat, stpsXP, stpsOffice11, stpsUseLookAndFeel)
CL_ENUM(TnbStatusBarPanelBevel, Byte, nbpbNone, nbpbLowered, nbpbRaised)

using TnbStatusBarPanelStyleClass = TClassOf<TnbStatusBarPanelStyle>;
using TnbStatusBarPainterClass = TClassOf<TnbStatusBarPainter>;

using TnbStatusBarDrawPanelEvent =
    TDelegate<void(TnbStatusBarPanel* Sender, TvlCanvas* ACanvas, const TRect& ARect, Boolean& ADone)>;
CL_EVENT_TYPEINFO(TnbStatusBarDrawPanelEvent)
using TnbStatusBarTextEvent = TDelegate<void(TObject* Sender, const TRect& R, String& AText)>;
CL_EVENT_TYPEINFO(TnbStatusBarTextEvent)

// The process-wide registry of panel styles (made on the first call, freed
// at the unit's shut-down); a panel finds its style class here by its exact
// class name.
TvlRegisteredClasses* nbGetRegisteredStatusBarPanelStyles();

// --- The panel style base ------------------------------------------------------------------

class TnbStatusBarPanelStyle : public TPersistent {
  CL_CLASS(TnbStatusBarPanelStyle, TPersistent)
 public:
  virtual void Create(TnbStatusBarPanel* AOwner);
  void Destroy() override;
  void Assign(TPersistent* Source) override;

  void BeginUpdate();
  void EndUpdate();
  virtual void RestoreDefaults();

  virtual void AdjustDefaultTextColor(TColor& AColor, Boolean AActive);
  virtual Boolean CanDelete() { return true; }
  virtual Boolean CanChangeSize() { return true; }
  // A change of the owning panel.
  virtual void Changed();
  // Narrows R by the grip area when the panel is the collection's last and
  // the grip is visible.
  virtual void AdjustRectForSizeGrip(TRect& R);
  virtual TColor GetDefaultColor();
  virtual void DoAssign(TnbStatusBarPanelStyle* ASource);
  virtual void DrawContent(TvlCanvas* ACanvas, const TRect& R, TnbStatusBarPainterClass APainter);
  virtual Integer GetMinWidth() { return 20; }
  // Non-nil for a style the bar refuses (CanAcceptPanelStyle).
  virtual TObject* GetSpecialStyleInfo() const { return nullptr; }
  virtual Boolean HasOwnBorders() { return false; }
  virtual void Loaded() {}
  virtual void VisibleChanged() {}
  virtual void ParentFontChanged();

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  TColor Color();
  void SetColor(TColor Value);
  Boolean IsColorStored() const { return FIsColorAssigned; }
  TFont* Font() const { return FFont; }
  void SetFont(TFont* Value);
  Boolean IsFontStored() const { return !FParentFont; }
  TnbStatusBarPanel* Owner() const { return FOwner; }
  Boolean ParentFont() const { return FParentFont; }
  void SetParentFont(Boolean Value);
  TnbCustomStatusBar* StatusBarControl() const;

 private:
  void FontChanged(TObject* Sender);

  TAlignment FAlignment{};
  TColor FColor{};
  TFont* FFont{};
  Boolean FIsColorAssigned{};
  TnbStatusBarPanel* FOwner{};
  Boolean FParentFont{};
};

// --- Panels ---------------------------------------------------------------------------------

class TnbStatusBarPanel : public TCollectionItem {
  CL_CLASS(TnbStatusBarPanel, TCollectionItem)
 public:
  void Create(TCollection* Collection) override;
  void Destroy() override;
  void Assign(TPersistent* Source) override;

  virtual void Click();
  virtual void CreatePanelStyle();
  virtual void DblClick();
  virtual Integer GetDefaultMinWidth();
  virtual Integer GetDefaultWidth();
  virtual void DestroyPanelStyle();
  virtual Integer GetCalculatedMinWidth();
  virtual Integer GetCalculatedWidth();
  // The style's frame and, on the collection's last panel, the grip area.
  virtual void CorrectWidth(Integer& AWidth);
  virtual void StyleChanged();
  virtual void RestoreDefaults();

  void ParentBiDiModeChanged();
  Boolean UseRightToLeftAlignment();
  Boolean UseRightToLeftReading();

  TnbStatusBarPanelBevel Bevel() const { return FBevel; }
  void SetBevel(TnbStatusBarPanelBevel Value);
  TBiDiMode BiDiMode() const { return FBiDiMode; }
  void SetBiDiMode(TBiDiMode Value);
  Boolean IsBiDiModeStored() const { return !FParentBiDiMode; }
  // The effective values (a style that sizes its panel decides them).
  Boolean Fixed();
  void SetFixed(Boolean Value);
  Integer MinWidth();
  void SetMinWidth(Integer Value);
  Boolean IsMinWidthStored() const { return FIsMinWidthAssigned; }
  Integer Width();
  void SetWidth(Integer Value);
  Boolean IsWidthStored() const { return FIsWidthAssigned; }
  Boolean ParentBiDiMode() const { return FParentBiDiMode; }
  void SetParentBiDiMode(Boolean Value);
  TnbStatusBarPanelStyle* PanelStyle() const { return FPanelStyle; }
  void SetPanelStyle(TnbStatusBarPanelStyle* Value);
  TnbStatusBarPanelStyleClass PanelStyleClass() const { return FPanelStyleClass; }
  void SetPanelStyleClass(TnbStatusBarPanelStyleClass Value);
  String PanelStyleClassName() const;
  void SetPanelStyleClassName(const String& Value);
  const TNotifyEvent& PanelStyleEvents() const { return FPanelStyleEvents; }
  void SetPanelStyleEvents(const TNotifyEvent& Value) { FPanelStyleEvents = Value; }
  const String& Text() const { return FText; }
  void SetText(const String& Value);
  Boolean Visible() const { return FVisible; }
  void SetVisible(Boolean Value);
  const TNotifyEvent& OnClick() const { return FOnClick; }
  void SetOnClick(const TNotifyEvent& Value) { FOnClick = Value; }
  const TNotifyEvent& OnDblClick() const { return FOnDblClick; }
  void SetOnDblClick(const TNotifyEvent& Value) { FOnDblClick = Value; }
  const TnbStatusBarDrawPanelEvent& OnDrawPanel() const { return FOnDrawPanel; }
  void SetOnDrawPanel(const TnbStatusBarDrawPanelEvent& Value) { FOnDrawPanel = Value; }

  TnbCustomStatusBar* StatusBarControl() const;

 protected:
  String GetDisplayName() override;

 private:
  Boolean StyleSizesPanel();

  TnbStatusBarPanelBevel FBevel{};
  TBiDiMode FBiDiMode{};
  Boolean FFixed{};
  Boolean FIsMinWidthAssigned{};
  Boolean FIsWidthAssigned{};
  Integer FMinWidth{};
  TnbStatusBarPanelStyle* FPanelStyle{};
  TnbStatusBarPanelStyleClass FPanelStyleClass;
  TNotifyEvent FPanelStyleEvents;
  Boolean FParentBiDiMode{};
  String FText;
  Boolean FVisible{};
  Integer FWidth{};
  TNotifyEvent FOnClick, FOnDblClick;
  TnbStatusBarDrawPanelEvent FOnDrawPanel;
};

class TnbStatusBarPanels : public TCollection {
  CL_CLASS(TnbStatusBarPanels, TCollection)
 public:
  virtual void Create(TnbCustomStatusBar* AStatusBarControl);
  TnbStatusBarPanel* Add();
  // The index is clamped to 0 .. Count.
  TnbStatusBarPanel* Insert(Integer Index);
  TnbStatusBarPanel* Items(Integer Index) const;
  void Loaded();
  TPersistent* GetOwner() override;
  TnbCustomStatusBar* StatusBarControl() const { return FStatusBarControl; }

 protected:
  void Update(TCollectionItem* Item) override;

 private:
  TnbCustomStatusBar* FStatusBarControl{};
};

// --- Layout ---------------------------------------------------------------------------------

class TnbStatusBarViewInfo : public TObject {
  CL_CLASS(TnbStatusBarViewInfo, TObject)
 public:
  virtual void Create(TnbCustomStatusBar* AOwner);
  void Destroy() override;

  // Lays the visible panels out across ABounds: panel 0, separator 0,
  // panel 1, ... in Widths.
  virtual void Calculate(const TRect& ABounds);
  // The panel whose rectangle (walked from R.Left) holds the point; nil on
  // a separator or outside every panel.
  TnbStatusBarPanel* FindPanel(const TRect& R, Integer X, Integer Y);
  TnbStatusBarPanel* GetPanel(Integer Index) const;
  // 0 for an index outside the list.
  Integer GetWidth(Integer Index) const;
  Integer WidthCount() const;
  Integer PanelCount() const;
  Boolean SizeGripOvelapped() const { return FSizeGripOvelapped; }
  TnbCustomStatusBar* StatusBar() const { return FStatusBar; }

 private:
  TList* FPanels{};
  std::vector<Integer> FWidths;
  Boolean FSizeGripOvelapped{};
  TnbCustomStatusBar* FStatusBar{};
};

// --- The bar --------------------------------------------------------------------------------

class TnbCustomStatusBar : public TvlControl, public IvlSkinnableControl {
  CL_CLASS(TnbCustomStatusBar, TvlControl)
 public:
  void Create(TComponent* AOwner) override;
  void Destroy() override;

  virtual void AdjustDefaultTextColor(TColor& AColor, Boolean AActive) {}
  virtual TnbStatusBarViewInfo* CreateViewInfo();
  virtual void CalculateViewInfo();
  virtual TnbStatusBarPanel* CreatePanel();
  virtual TnbStatusBarPanels* CreatePanels();
  virtual Boolean DoHint();
  // The text style once it is registered (nil until then).
  virtual TnbStatusBarPanelStyleClass GetDefaultPanelStyleClass();
  virtual TnbStatusBarPainterClass GetPainterClass();
  virtual TnbStatusBarPaintStyle GetEffectivePaintStyle();
  virtual TCollectionItemClass GetPanelClass();
  virtual void InitPainterClass();
  virtual void PaintStyleChanged();
  // Only for a sizeable, non-maximized, non-minimized form whose client
  // bottom-right corner the bar reaches.
  virtual Boolean IsSizeGripVisible();
  virtual void ThemeChanged();
  virtual void Recalculate();
  virtual Boolean CanAcceptPanelStyle(TnbStatusBarPanelStyleClass Value);
  virtual TnbStatusBarPanel* GetPanelAt(Integer X, Integer Y);

  Boolean ExecuteAction(TBasicAction* Action) override;
  // The client bounds less the painter's borders: where the panels lie.
  TRect GetPanelsBounds();
  void UpdateViewInfo();
  // The first child container control of that name (case ignored); nil
  // when none.
  TnbStatusBarContainerControl* FindContainerControl(const String& AName);

  Integer BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(Integer Value);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  TnbStatusBarPaintStyle PaintStyle() const { return FPaintStyle; }
  void SetPaintStyle(TnbStatusBarPaintStyle Value);
  TnbStatusBarPainterClass Painter() const { return FPainter; }
  TnbStatusBarPanels* Panels() const { return FPanels; }
  void SetPanels(TnbStatusBarPanels* Value);
  Boolean SizeGrip() const { return FSizeGrip; }
  void SetSizeGrip(Boolean Value);
  Boolean ThemeAvailable() const { return FThemeAvailable; }
  TnbStatusBarViewInfo* ViewInfo() const { return FViewInfo; }
  void SetStatusBarLookAndFeel(TvlLookAndFeel* Value);
  const TNotifyEvent& OnHint() const { return FOnHint; }
  void SetOnHint(const TNotifyEvent& Value) { FOnHint = Value; }

  void Dispatch(TMessage& Message) override;

 protected:
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Paint() override;
  Boolean ErasesBackground() override { return false; }
  Boolean HasScrollBars() override { return false; }
  Boolean MayFocus() override { return false; }
  void FontChanged() override;
  void LookAndFeelChanged(TvlLookAndFeel* Sender, TvlLookAndFeelValues AChangedValues) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void Resize() override;

 private:
  void ImageListChanged(TObject* Sender);
  void CMBiDiModeChanged(TMessage& Message);
  void CMColorChanged(TMessage& Message);
  void CMEnabledChanged(TMessage& Message);
  void CMParentFontChanged(TMessage& Message);
  void CMSysColorChange(TMessage& Message);
  void CMWinIniChange(TMessage& Message);
  void WMNCHitTest(TMessage& Message);

  Integer FBorderWidth{};
  TCustomImageList* FImages{};
  TChangeLink* FImageChangeLink{};
  TnbStatusBarPainterClass FPainter;
  TnbStatusBarPaintStyle FPaintStyle{};
  TnbStatusBarPanels* FPanels{};
  Boolean FSizeGrip{};
  Boolean FThemeAvailable{};
  TnbThemeChangedNotificator* FThemeChangedNotificator{};
  TnbStatusBarViewInfo* FViewInfo{};
  TNotifyEvent FOnHint;
};

// The status bar of form files.
class TnbStatusBar : public TnbCustomStatusBar {
  CL_CLASS(TnbStatusBar, TnbCustomStatusBar)
};
