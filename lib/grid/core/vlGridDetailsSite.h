// The details site: the area that shows a level's detail views (the whole
// grid for the root level, the expanded area under a master record for a
// detail level). With tabs, a real tab control (TvlGridLevelTabControl) sits
// on the site's left or top side as a child window of the site's container,
// one tab per child level; the rest of the site shows the active level's
// view inside an optional frame.
#pragma once

#include "lib/foundation/vlClasses.h"
#include "lib/grid/core/vlGridHitTest.h"
#include "lib/pagecontrol/vlPC.h"

class TvlCanvas;
class TvlControl;
class TvlCustomGridDesignController;
class TvlCustomGridRecord;
class TvlCustomGridView;
class TvlGridLevel;
class TvlGridLevelTabControl;
class TvlCustomGridDetailsSiteViewInfo;
class TvlCustomGridDetailsSiteTabsViewInfo;
struct TvlViewParams;

// The level tab under a point (code 50). Owner: what the site names (the
// grid for the top site).
class TvlGridDetailsSiteTabHitTest : public TvlCustomGridHitTest {
  CL_CLASS(TvlGridDetailsSiteTabHitTest, TvlCustomGridHitTest)
 public:
  Integer GetHitTestCode() const override { return 50; }
  TvlGridLevel* Level{};
  TObject* Owner{};
};
using TvlGridDetailsSiteTabHitTestClass = TClassOf<TvlGridDetailsSiteTabHitTest>;

// What survives the recreation of a site view info: the scrolled tab row.
class TvlCustomGridDetailsSiteViewInfoCachedInfo : public TObject {
  CL_CLASS(TvlCustomGridDetailsSiteViewInfoCachedInfo, TObject)
 public:
  Integer FirstVisibleTabIndex{};
};
using TvlCustomGridDetailsSiteViewInfoCachedInfoClass = TClassOf<TvlCustomGridDetailsSiteViewInfoCachedInfo>;

// The tab control of a details site: one tab per child level (the tab's
// object), never focused; its mouse input goes on to the container.
class TvlGridLevelTabControl : public TvlTabControl {
  CL_CLASS(TvlGridLevelTabControl, TvlTabControl)
 public:
  using inherited::Create;
  virtual void Create(TvlCustomGridDetailsSiteViewInfo* ASiteViewInfo);
  void Destroy() override;

  virtual void AddLevel(TvlGridLevel* ALevel);
  // The tab under P (the control's client coordinates), nil when none.
  virtual TvlCustomGridHitTest* GetHitTest(const TPoint& P);
  virtual void GetLevelDisplayText(TvlGridLevel* ALevel, String& AText);
  virtual TvlGridDetailsSiteTabHitTestClass GetHitTestClass();

  // The accelerators of the captions (the site hands the characters over).
  Boolean HandleDialogChar(Integer Key) override;

  // The level of the selected tab (nil for none); setting a level without a
  // tab selects tab 0.
  TvlGridLevel* ActiveLevel();
  void SetActiveLevel(TvlGridLevel* Value);
  Integer LevelCount() { return Tabs()->Count(); }
  TvlGridLevel* Levels(Integer AIndex);
  TvlCustomGridDetailsSiteViewInfo* SiteViewInfo() const { return FSiteViewInfo; }
  // Forgets the site (its view info goes before the control).
  void ClearSiteViewInfo() { FSiteViewInfo = nullptr; }
  Boolean UnderlineHotKeys() const { return FUnderlineHotKeys; }
  void SetUnderlineHotKeys(Boolean Value);
  // Set while an accelerator is handled and the site's view had the focus.
  Boolean FocusActiveViewOnChange{};

  void Change() override;
  void PrepareTabCanvasFont(TvlTab* ATab, TCanvas* ACanvas) override;
  void Dispatch(TMessage& Message) override;

 protected:
  void AfterPaintTab(TCanvas* ACanvas, TvlTab* ATab, const TRect& AImageRect, const TRect& ATextRect) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  Boolean DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) override;
  void DblClick() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  Integer IndexOfLevel(TvlGridLevel* ALevel);
  TControl* ForwardTarget();

  TvlCustomGridDetailsSiteViewInfo* FSiteViewInfo{};
  Boolean FUnderlineHotKeys{};
};
using TvlGridLevelTabControlClass = TClassOf<TvlGridLevelTabControl>;

// Paints a site for one paint: frame, tabs, background.
class TvlGridDetailsSitePainter : public TObject {
  CL_CLASS(TvlGridDetailsSitePainter, TObject)
 public:
  virtual void Create(TvlCanvas* ACanvas, TvlCustomGridDetailsSiteViewInfo* AViewInfo);
  virtual void Paint();
  TvlCanvas* Canvas() const { return FCanvas; }
  TvlCustomGridDetailsSiteViewInfo* ViewInfo() const { return FViewInfo; }

 protected:
  virtual void DrawBackground();
  virtual void DrawFrame();
  virtual void DrawTabs();

 private:
  TvlCanvas* FCanvas{};
  TvlCustomGridDetailsSiteViewInfo* FViewInfo{};
};
using TvlGridDetailsSitePainterClass = TClassOf<TvlGridDetailsSitePainter>;

// Lets the tab control paint itself inside the tabs' bounds of the canvas.
class TvlGridDetailsSiteTabsPainter : public TObject {
  CL_CLASS(TvlGridDetailsSiteTabsPainter, TObject)
 public:
  virtual void Create(TvlCanvas* ACanvas, TvlCustomGridDetailsSiteTabsViewInfo* AViewInfo);
  virtual void Paint();
  TvlCanvas* Canvas() const { return FCanvas; }
  TvlCustomGridDetailsSiteTabsViewInfo* ViewInfo() const { return FViewInfo; }

 private:
  TvlCanvas* FCanvas{};
  TvlCustomGridDetailsSiteTabsViewInfo* FViewInfo{};
};
using TvlGridDetailsSiteTabsPainterClass = TClassOf<TvlGridDetailsSiteTabsPainter>;

// The tabs of a site: makes and places the level tab control.
class TvlCustomGridDetailsSiteTabsViewInfo : public TObject {
  CL_CLASS(TvlCustomGridDetailsSiteTabsViewInfo, TObject)
 public:
  virtual void Create(TvlCustomGridDetailsSiteViewInfo* ASiteViewInfo);
  // Takes the tab control off its parent and frees it.
  void Destroy() override;

  virtual void BeforeRecalculation();
  virtual void Calculate(const TRect& ABounds);
  // ABounds minus the tabs.
  virtual void GetClientBounds(TRect& ABounds);  // abstract
  // ACharCode as a caption accelerator; True when a tab took it.
  virtual Boolean ProcessDialogChar(Word ACharCode);
  // P in the container's client coordinates.
  virtual TvlCustomGridHitTest* GetHitTest(const TPoint& P);
  virtual void AdjustSiteHeight(Integer& AHeight) {}
  virtual void AdjustSiteWidth(Integer& AWidth) {}
  virtual TvlGridDetailsSiteTabsPainterClass GetPainterClass();

  TvlGridLevel* ActiveLevel();
  TColor BkColor() { return GetBkColor(); }
  Integer FirstVisibleTabIndex() { return GetFirstVisibleTabIndex(); }
  void SetFirstVisibleTabIndex(Integer Value) { DoSetFirstVisibleTabIndex(Value); }
  // Computed on first use, kept until the tabs view info is recreated.
  Integer Height();
  Integer Width();
  TvlCustomGridDetailsSiteViewInfo* SiteViewInfo() const { return FSiteViewInfo; }
  TvlGridLevelTabControl* TabControl() const { return FTabControl; }
  TRect Bounds{};

 protected:
  virtual void AdjustBounds();  // abstract
  virtual Integer CalculateHeight();
  virtual Integer CalculateWidth();
  virtual TColor GetBkColor();
  virtual Integer GetFirstVisibleTabIndex();
  virtual void DoSetFirstVisibleTabIndex(Integer Value);
  virtual Boolean IsVertical();  // abstract
  virtual Boolean GetRotate() { return IsVertical(); }
  virtual TRect GetTabControlBounds() { return Bounds; }
  virtual TvlGridLevelTabControlClass GetTabControlClass();
  virtual TvlTabPosition GetTabPosition();  // abstract
  virtual void InitTabControl();
  virtual void InitTabs();
  virtual void InitUnderlineHotKeys();
  virtual void InitOrientation();
  virtual void InitStyle();
  virtual void InitTabColors();

 private:
  Integer FHeight{};
  Integer FWidth{};
  TvlCustomGridDetailsSiteViewInfo* FSiteViewInfo{};
  TvlGridLevelTabControl* FTabControl{};
};
using TvlCustomGridDetailsSiteTabsViewInfoClass = TClassOf<TvlCustomGridDetailsSiteTabsViewInfo>;

// Tabs on the left: horizontal captions stacked down the left side.
class TvlGridDetailsSiteLeftTabsViewInfo : public TvlCustomGridDetailsSiteTabsViewInfo {
  CL_CLASS(TvlGridDetailsSiteLeftTabsViewInfo, TvlCustomGridDetailsSiteTabsViewInfo)
 public:
  void GetClientBounds(TRect& ABounds) override;
  void AdjustSiteHeight(Integer& AHeight) override;

 protected:
  void AdjustBounds() override;
  Integer CalculateHeight() override;
  Integer CalculateWidth() override;
  Boolean IsVertical() override { return true; }
  TvlTabPosition GetTabPosition() override { return tpLeft; }
};

// Tabs on top.
class TvlGridDetailsSiteTopTabsViewInfo : public TvlCustomGridDetailsSiteTabsViewInfo {
  CL_CLASS(TvlGridDetailsSiteTopTabsViewInfo, TvlCustomGridDetailsSiteTabsViewInfo)
 public:
  void GetClientBounds(TRect& ABounds) override;
  void AdjustSiteWidth(Integer& AWidth) override;

 protected:
  void AdjustBounds() override;
  Integer CalculateHeight() override;
  Integer CalculateWidth() override;
  Boolean IsVertical() override { return false; }
  TvlTabPosition GetTabPosition() override { return tpTop; }
};

// The geometry of a details site. Descendants supply the canvas, the
// hosting control, the master record, the maximum sizes, the active level
// and view, the tab hit test's owner and the reaction to a tab change.
class TvlCustomGridDetailsSiteViewInfo : public TvlComponent {
  CL_CLASS(TvlCustomGridDetailsSiteViewInfo, TvlComponent)
 public:
  using inherited::Create;
  virtual void Create(TvlGridLevel* ALevel);
  // Reports the site invisible, then frees the tabs.
  void Destroy() override;

  virtual void BeforeRecalculation();
  virtual void Calculate(Integer ALeftBound, Integer ATopBound);
  virtual void ChangeActiveTab(TvlGridLevel* ALevel, Boolean AFocusView);  // abstract
  virtual Boolean DetailHasData(TvlGridLevel* ALevel);  // abstract
  // P in the container's client coordinates: the tabs, then the active view.
  virtual TvlCustomGridHitTest* GetHitTest(const TPoint& P);
  virtual Boolean IsTabVisible(TvlGridLevel* ALevel);
  virtual Boolean SupportsTabAccelerators() { return false; }
  virtual void VisibilityChanged(Boolean AVisible);
  virtual TvlControl* GetContainer();  // abstract
  virtual TvlCustomGridDesignController* GetDesignController();  // abstract
  virtual TvlCanvas* GetCanvas();  // abstract
  virtual void InitTabHitTest(TvlGridDetailsSiteTabHitTest* AHitTest);  // abstract
  virtual void GetTabDefaultParams(TvlViewParams& AParams);
  virtual void GetTabParams(TvlGridLevel* ALevel, TvlViewParams& AParams);

  // Saves what survives a recreation into a new object (the caller owns it).
  TvlCustomGridDetailsSiteViewInfoCachedInfo* GetCachedInfo();
  // Restores and frees AInfo (nil does nothing).
  void SetCachedInfo(TvlCustomGridDetailsSiteViewInfoCachedInfo*& AInfo);

  void Paint(TvlCanvas* ACanvas);
  Boolean ProcessDialogChar(Word ACharCode);

  TvlGridLevel* ActiveLevel() { return GetActiveLevel(); }
  TvlCustomGridView* ActiveGridView() { return GetActiveGridView(); }
  TColor BkColor() { return GetBkColor(); }
  TRect ClientBounds() { return GetClientBounds(); }
  TRect FrameBounds();
  TColor FrameColor() { return GetFrameColor(); }
  Integer FrameWidth() { return GetFrameWidth(); }
  Boolean FullyVisible() { return GetFullyVisible(); }
  Integer Height() { return GetHeight(); }
  TvlGridLevel* Level() const { return FLevel; }
  TvlCustomGridRecord* MasterRecord() { return GetMasterRecord(); }
  Integer NormalHeight() { return GetNormalHeight(); }
  TvlCustomGridDetailsSiteTabsViewInfo* TabsViewInfo() const { return FTabsViewInfo; }
  Boolean Visible() { return GetVisible(); }
  Integer Width() { return GetWidth(); }
  TRect Bounds{};

 protected:
  virtual Integer CalculateHeight();
  virtual Integer CalculateWidth();
  virtual TColor GetBkColor();
  virtual TRect GetClientBounds();
  virtual Integer GetEmptyClientHeight() { return 100; }
  virtual Integer GetEmptyClientWidth() { return 200; }
  virtual TColor GetFrameColor();
  virtual Integer GetFrameWidth();
  virtual Boolean GetFullyVisible() { return FFullyVisible; }
  virtual Integer GetHeight() { return CalculateHeight(); }
  virtual TvlCustomGridRecord* GetMasterRecord();  // abstract
  virtual Integer GetMaxHeight();  // abstract
  virtual Integer GetMaxNormalHeight();
  virtual Integer GetMaxWidth();  // abstract
  virtual Integer GetMinWidth() { return GetMaxWidth(); }
  virtual Integer GetNormalHeight() { return FNormalHeight; }
  virtual Integer GetWidth() { return CalculateWidth(); }
  virtual TvlGridDetailsSitePainterClass GetPainterClass();
  virtual TvlCustomGridDetailsSiteTabsViewInfoClass GetTabsViewInfoClass();
  virtual TvlCustomGridView* FindActiveGridView();  // abstract
  virtual Boolean IsActiveGridViewAlive();
  virtual TvlCustomGridView* GetActiveGridView();
  virtual TvlGridLevel* GetActiveLevel();  // abstract
  virtual Boolean GetVisible() { return true; }
  virtual TvlCustomGridDetailsSiteViewInfoCachedInfoClass GetCachedInfoClass();
  void Notification(TComponent* AComponent, TOperation Operation) override;

  // The size left for the view: the maximum minus the frame and the tabs.
  TPoint GetFreeSize();

 private:
  void CreateTabsViewInfo();

  TvlCustomGridView* FActiveGridView{};
  Boolean FActiveGridViewFound{};
  Boolean FFullyVisible{};
  TvlGridLevel* FLevel{};
  Integer FNormalHeight{};
  TvlCustomGridDetailsSiteTabsViewInfo* FTabsViewInfo{};
};
using TvlCustomGridDetailsSiteViewInfoClass = TClassOf<TvlCustomGridDetailsSiteViewInfo>;

// A level caption shown literally: the accelerator markers removed, every
// remaining ampersand doubled.
String vlGridLiteralLevelCaption(const String& ACaption);
