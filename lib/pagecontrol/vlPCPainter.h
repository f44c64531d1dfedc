// The tab painter base and the registry of tab painter styles. A tab
// control owns one painter object, made from the class of its style and
// bound to it; the registry holds the classes in registration order and
// answers which style a control with style 0 gets for its look and feel.
// The base draws a tab's image and caption for every style; the shapes of
// tabs, buttons and frames are the styles' (abstract operations below).
#pragma once

#include <vector>

#include "lib/pagecontrol/vlPC.h"

class TvlLookAndFeel;
class TvlRegion;

// The image and caption rectangles of the tab being drawn.
struct TvlPCOutTabImageAndTextData {
  TRect TabImageRect{};
  TRect TabTextRect{};
  Integer TabVisibleIndex{};
};

// Two margins along a row (near, far).
struct TvlPCMarginPair {
  Integer First{};
  Integer Second{};
};

// The painter's read-only window onto its control.
class TvlPCPainterParentInfo : public TObject {
  CL_CLASS(TvlPCPainterParentInfo, TObject)
 public:
  virtual void Create(TvlCustomTabControl* AParent);

  TObject* ActivePage();
  TvlCanvas* Canvas();
  TColor Color();
  TRect ExtendedBottomOrRightTabsRect();
  TRect ExtendedTopOrLeftTabsRect();
  TFont* Font();
  Integer Height();
  Boolean HideTabs();
  Integer ImageBorder();
  Boolean IsTabsContainer();
  Integer MainTabVisibleIndex();
  Boolean MultiLine();
  TvlPCNavigatorButtons NavigatorButtons();
  TvlPCNavigatorPosition NavigatorPosition();
  TvlPCOptions Options();
  Boolean RaggedRight();
  Boolean Rotate();
  Integer RowCount();
  Boolean ScrollOpposite();
  Boolean ShowFrame();
  SmallInt TabHeight();
  SmallInt TabWidth();
  TvlTabPosition TabPosition();
  TvlTabSlants* TabSlants();
  Integer TopOrLeftPartRowCount();
  Integer Width();
  // Rows on both sides of the page area.
  Boolean TabsOnBothSides();

  TvlTab* GetTab(Integer ATabVisibleIndex);
  // 0 normal, 1 pressed, 2 hot, 3 disabled.
  Integer GetNavigatorButtonState(TvlPCNavigatorButton AButton);
  TObject* GetTabPage(Integer ATabVisibleIndex);
  // The tab's Color; clDefault takes its page's colour where asked for.
  TColor GetTabColor(Integer ATabVisibleIndex);

 private:
  TvlCustomTabControl* FParent{};
};

class TvlPCCustomPainter : public TObject {
  CL_CLASS(TvlPCCustomPainter, TObject)
 public:
  // Class side.
  virtual Boolean AllowRotate() const { return true; }
  virtual TvlPCStandardStyle GetStandardStyle() const { return tsTabs; }
  virtual TvlPCStyleID GetStyleID() const { return -1; }
  virtual String GetStyleName() const { return String(); }
  // Whether this style is the one a look and feel asks for.
  virtual Boolean HasLookAndFeel(TvlLookAndFeel* ALookAndFeel) const { return false; }
  // Whether this style is the default for a look and feel.
  virtual Boolean IsDefault(TvlLookAndFeel* ALookAndFeel) const { return false; }
  // The row holding the main tab stays next to the page area.
  virtual Boolean IsMainTabBoundWithClient() const { return true; }
  virtual Boolean IsMultiSelectionAccepted() const { return false; }
  virtual Boolean IsStandardStyle() const { return false; }
  // A tab is pressed on mouse down and chosen on mouse up.
  virtual Boolean IsTabPressable() const { return false; }

  virtual void Create(TvlCustomTabControl* AParent);
  void Destroy() override;
  TvlCustomTabControl* ParentControl() const { return FParentControl; }
  TvlPCPainterParentInfo* ParentInfo() const { return FParentInfo; }
  const TvlPCOutTabImageAndTextData& OutTabImageAndTextData() const { return FOutTabImageAndTextData; }

  // Measures (abstract in the base).
  virtual Integer CalculateTabNormalWidth(TvlTab* ATab);
  virtual Integer CalculateTabNormalHeight();
  // The least tab width of one tab (-1: any tab).
  virtual Integer GetMinTabNormalWidth(Integer ATabVisibleIndex);
  // The correction of a tab's full rectangle: 0 on every side.
  virtual void GetTabRectCorrection(Integer ATabVisibleIndex, TvlPCRectCorrection& ACorrection);
  virtual void PrepareLayout() {}
  // The gap between neighbouring tabs (X) and rows (Y).
  virtual void GetTabsDistance(TPoint& ADistance) { ADistance = TPoint{}; }
  // The tab area for a set of navigator buttons.
  virtual void CalculateTabsPosition(TvlPCNavigatorButtons AButtons, TvlPCTabsPosition& ATabsPosition);
  virtual Integer GetButtonsDistance(TvlPCNavigatorButton AButton1, TvlPCNavigatorButton AButton2) { return 0; }
  virtual Integer GetButtonsToTabsDistance() { return 0; }
  virtual Integer GetButtonsRegionSideOffset() { return 0; }
  virtual Integer GetButtonsRegionEndOffset() { return 0; }
  virtual void GetTabsContainerOffsets(TRect& R) { R = TRect{}; }

  // Image and caption margins, given for horizontal text.
  virtual void GetImageAreaMargins(Integer ATabVisibleIndex, TRect& AMargins);
  virtual void GetImageOnlyMargins(Integer ATabVisibleIndex, TvlPCMarginPair& AMargins);
  virtual void GetTextAreaMargins(Integer ATabVisibleIndex, TRect& AMargins);
  virtual void GetTextHorzMargins(Integer ATabVisibleIndex, TvlPCMarginPair& AMargins);
  virtual void GetCutTextHorzMargins(Integer ATabVisibleIndex, TvlPCMarginPair& AMargins);
  virtual Integer GetImageTextDistance(Integer ATabVisibleIndex);
  virtual void SetTabImageAndTextRects(Integer ATabVisibleIndex, const TRect& AImageRect, const TRect& ATextRect);

  // The page area.
  virtual TColor GetClientColor();
  virtual TColor GetDefaultClientColor();
  virtual void GetClientRectOffsets(TRect& R);
  virtual void GetTabsRectOffsets(TRect& R);
  virtual Integer GetFrameWidth() { return 0; }
  virtual Boolean IsFrameDrawn();
  virtual void GetNativeContentOffsets(TRect& R);
  // (0, 0, Width, Height) deflated by the offsets turned to the tab position.
  TRect GetClientRect();
  TRect GetPageFrameRect();

  // Colours.
  virtual TColor GetTabColor(Integer ATabVisibleIndex);
  virtual TColor GetTabOwnColor(Integer ATabVisibleIndex);
  virtual TColor GetTabTextColor(Integer ATabVisibleIndex);
  virtual Boolean UsePageColorForTab() { return false; }
  TColor GetHighlightedTextColor(Integer ATabVisibleIndex, TColor AFallback);
  TColor GetHotTrackTextColor();
  TColor GetHighlightColor() { return clHighlight; }
  TColor GetDisabledTextLightColor() { return clBtnHighlight; }
  TColor GetDisabledTextDarkColor() { return clBtnShadow; }

  // Navigator buttons and the go dialog.
  virtual Boolean GetButtonAtPos(Integer X, Integer Y, TvlPCNavigatorButton& AButton);
  virtual TRect GetGoDialogButtonBounds();
  virtual void GetGoDialogPosition(const TSize& AMenuSize, TPoint& APosition);
  virtual void RepaintButton(TvlPCNavigatorButton AButton, Integer AOldState) {}
  virtual void RepaintButtonsRegion() {}

  // Tabs.
  virtual Boolean IsTabAtPos(Integer ATabVisibleIndex, Integer X, Integer Y) { return true; }
  // The tab is drawn in its selected form (image and caption one pixel off).
  virtual Boolean IsTabPaintedSelected(Integer ATabVisibleIndex);
  virtual Boolean IsTabTransparent(Integer ATabVisibleIndex) { return false; }
  virtual Boolean IsDisabledTextEmbossed() { return true; }
  virtual TvlRegion* GetTabClipRegion(Integer ATabVisibleIndex);
  virtual TvlRegionOperation GetTabClipOperation(Integer ATabVisibleIndex) { return roIntersect; }
  virtual void GetNativeTabPartAndState(Integer ATabVisibleIndex, Integer& APart, Integer& AState);
  virtual Boolean IsHotTrackAllowed() { return IsNativePainting(); }
  virtual Boolean IsNativePainting() { return false; }
  virtual Boolean NeedDoubleBuffering() { return false; }
  virtual Boolean NeedRedrawOnResize() { return IsNativePainting(); }

  // Painting.
  virtual void Paint() { PaintContent(); }
  virtual void PaintContent();
  virtual void PaintButtons();
  virtual void PaintTabs();
  virtual void PaintPageArea();
  virtual void DrawFrame();
  virtual void DrawClientArea();
  virtual void DrawTabSheetBackground() { DrawClientArea(); }
  virtual void DrawNativeTabSheetBackground(win::HDC DC, TObject* APage) {}
  virtual void DrawTabImageAndText(TvlTab* ATab, Integer ATabVisibleIndex);
  virtual void DrawTabText(TCanvas* ACanvas, const String& AText, Integer ATabVisibleIndex, const TRect& R);
  virtual void DrawTextBitmapBackground(TBitmap* ABitmap, const TRect& ARect, Integer ATabVisibleIndex) {}
  virtual void NotifyTabPainted(Integer ATabVisibleIndex);
  virtual void InvalidateTab(Integer ATabVisibleIndex);
  virtual void RepaintTab(Integer ATabVisibleIndex, TvlPCTabChangeReason AChangedType) {}

  // Shared by the styles.
  Boolean DoCustomDrawTab(Integer ATabVisibleIndex);
  Boolean IsOwnerDraw();
  Boolean HasImages();
  Boolean HasTabImage(Integer ATabVisibleIndex);
  TSize GetImageSize();
  TSize GetRotatedImageSize();
  Integer GetMaxTabTextHeight();
  // 3 main tab, 2 hot tab, else 1.
  Integer GetTabNativeState(Integer ATabVisibleIndex);
  void SaveClipRegion();
  void RestoreClipRegion();
  // False for an empty rectangle or, when intersecting, one not visible;
  // else saves the clip and intersects it with (or sets it to) R.
  Boolean ClipToRect(const TRect& R, Boolean AIntersect = true);
  void InvalidateRect(const TRect& R);
  void InvalidateTabsArea(Integer ATabVisibleIndex);
  void ExcludeTabContentFromClip(Integer ATabVisibleIndex);
  // Points given for tabs on top within ABounds, turned to APosition.
  void DrawPolyline(const TRect& ABounds, const TPoint* APoints, Integer ACount, TColor AColor,
                    TvlTabPosition APosition);
  void DrawPolylineWithEnd(const std::vector<TPoint>& APoints, TColor AColor);
  TPoint RotatePoint(const TRect& R, const TPoint& P, TvlTabPosition APosition);

 protected:
  TvlCanvas* Canvas();

  TvlPCOutTabImageAndTextData FOutTabImageAndTextData{};

 private:
  // The image and caption rectangles of a tab (horizontal-text margins
  // mapped by the text painting kind).
  void CalculateTabImageAndTextRects(TvlTab* ATab, Integer ATabVisibleIndex, TRect& AImageRect, TRect& ATextRect);
  Integer AlignmentOffset(Integer AWidth, Integer ASpace);
  void DrawCaption(TvlTab* ATab, Integer ATabVisibleIndex, const TRect& ATextRect, TColor ABackgroundColor);
  void DrawCaptionText(TCanvas* ACanvas, TvlTab* ATab, Integer ATabVisibleIndex, const TRect& R);

  TvlPCPainterParentInfo* FParentInfo{};
  TvlCustomTabControl* FParentControl{};
};

class TvlPCPaintersFactory : public TObject {
  CL_CLASS(TvlPCPaintersFactory, TObject)
 public:
  void Destroy() override;

  // A class already present is not added again.
  void RegisterPCPainterClass(TvlPCPainterClass APainterClass);
  void UnregisterPCPainterClass(TvlPCPainterClass APainterClass);
  Integer GetPainterClassCount() const { return Integer(FPainterClassList.size()); }
  TvlPCPainterClass GetPainterClass(Integer AIndex) const { return FPainterClassList[size_t(AIndex)]; }
  // The first registered class answering the standard style, the id or the
  // name (compared upper-cased by the locale); nil when none.
  TvlPCPainterClass GetPainterClass(TvlPCStandardStyle AStandardStyle);
  TvlPCPainterClass GetPainterClassByID(TvlPCStyleID AStyleID);
  TvlPCPainterClass GetPainterClass(const String& AStyleName);
  // From the last registered class to the first: the first whose
  // HasLookAndFeel holds; -1 when none.
  TvlPCStyleID GetStyleID(TvlLookAndFeel* ALookAndFeel);
  // From the last registered class to the first: the first whose IsDefault
  // holds; else the first registered class. Raises on an empty registry.
  TvlPCStyleID GetDefaultStyleID(TvlLookAndFeel* ALookAndFeel);
  TvlPCCustomPainter* GetPainterInstance(TvlPCPainterClass APainterClass, TvlCustomTabControl* AParent);
  void FreePainterInstance(TvlPCCustomPainter*& APainter);

 private:
  std::vector<TvlPCPainterClass> FPainterClassList;
};

// Creates the registry on first use, then registers.
void RegisterPCPainterClass(TvlPCPainterClass APainterClass);
// Unregisters; frees the registry when its list becomes empty.
void UnregisterPCPainterClass(TvlPCPainterClass APainterClass);
// The registry, or nil.
TvlPCPaintersFactory* PaintersFactory();
