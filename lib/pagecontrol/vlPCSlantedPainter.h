// The Slanted style (id 9): tabs drawn as polygons whose ends are slanted or
// have cut corners (the control's TabSlants), with a one-pixel outline, a
// two-colour gradient fill and a highlight band on the hot and the selected
// tab; slanted neighbours overlap. The OneNote style derives from it.
#pragma once

#include <vector>

#include "lib/pagecontrol/vlPCPainters.h"

class TvlPCSlantedPainter : public TvlPCStandardPainter {
  CL_CLASS(TvlPCSlantedPainter, TvlPCStandardPainter)
 public:
  TvlPCStyleID GetStyleID() const override { return 9; }
  String GetStyleName() const override { return u"Slanted"; }
  TvlPCStandardStyle GetStandardStyle() const override { return tsTabs; }
  Boolean IsStandardStyle() const override { return false; }
  Boolean HasLookAndFeel(TvlLookAndFeel* ALookAndFeel) const override { return false; }
  Boolean IsDefault(TvlLookAndFeel* ALookAndFeel) const override { return false; }
  Boolean AllowRotate() const override { return true; }
  Boolean IsTabPressable() const override { return false; }

  Integer CutValue() const { return FCutValue; }

  Integer CalculateTabNormalWidth(TvlTab* ATab) override;
  Integer GetMinTabNormalWidth(Integer ATabVisibleIndex) override { return GetTabContentExtent(ATabVisibleIndex); }
  Integer GetMinTabNormalHeight() override { return 0; }
  Integer GetFrameWidth() override { return 1; }
  Integer GetImageTextDistance(Integer ATabVisibleIndex) override { return 3; }
  Integer GetTabContentExtent(Integer ATabVisibleIndex) override;
  Integer GetTabContentHeight() override;
  void GetImageAreaMargins(Integer ATabVisibleIndex, TRect& AMargins) override;
  void GetTextAreaMargins(Integer ATabVisibleIndex, TRect& AMargins) override;
  void GetTextHorzMargins(Integer ATabVisibleIndex, TvlPCMarginPair& AMargins) override;
  void GetCutTextHorzMargins(Integer ATabVisibleIndex, TvlPCMarginPair& AMargins) override;
  void GetTabsDistance(TPoint& ADistance) override;
  void GetTabsContainerOffsets(TRect& R) override;
  void GetTabsRectExtension(TRect& AInsets) override;
  void GetClientRectOffsets(TRect& R) override;
  TColor GetClientColor() override;
  TColor GetTabColor(Integer ATabVisibleIndex) override;
  Boolean UsePageColorForTab() override { return true; }
  Boolean IsTabPaintedSelected(Integer ATabVisibleIndex) override { return false; }
  Boolean IsTabAtPos(Integer ATabVisibleIndex, Integer X, Integer Y) override;
  TvlRegion* GetTabClipRegion(Integer ATabVisibleIndex) override;
  Integer GetButtonHeight() override { return 17; }
  Integer GetButtonWidth(TvlPCNavigatorButton AButton) override;
  Integer GetButtonsDistance(TvlPCNavigatorButton AButton1, TvlPCNavigatorButton AButton2) override;
  Integer GetButtonsToTabsDistance() override { return 1; }
  Integer GetButtonsRegionSideOffset() override;
  Integer GetButtonsRegionEndOffset() override;
  TColor GetButtonColor(TvlPCNavigatorButtonState AState) override;
  TColor GetButtonGlyphColor(TvlPCNavigatorButtonState AState) override;
  void GetButtonGlyphColors(TvlPCNavigatorButton AButton, TvlPCButtonGlyphColors& AColors) override;
  void DrawButtonBorder(TRect& R, TvlPCNavigatorButtonState AState) override;
  void DrawClientArea() override;
  void DrawFrame() override;
  void PrepareLayout() override { FCutValue = CalculateCutValue(); }
  void PaintTabs() override;
  void DrawTab(TvlTab* ATab, Integer ATabVisibleIndex) override;
  void DrawTextBitmapBackground(TBitmap* ABitmap, const TRect& ARect, Integer ATabVisibleIndex) override;

  // New operations, in slot order.
  virtual Boolean IsMainTabHotTracked() { return false; }
  virtual void FillTabShape(TvlCanvas* ACanvas, const TRect& R, Boolean ASwapColors, Boolean AHorizontalGradient,
                            Integer ATabVisibleIndex);
  virtual void DrawMainTabBase(Integer ATabVisibleIndex);
  virtual void GetTabGradientColors(Integer ATabVisibleIndex, TColor& AColor1, TColor& AColor2);
  virtual Integer GetMinTabExtent();
  virtual TColor GetTabBorderColor() { return clBtnShadow; }
  virtual TvlTabSlantPositions GetSlantedSides();
  virtual void GetImageExtent(TSize& ASize);
  virtual Integer CalculateCutValue();
  // The tab's shape: inner leaves out the outline's pixels, outer includes them.
  virtual TvlRegion* GetTabRegion(Integer ATabVisibleIndex, Boolean AInner);
  virtual void DrawTabOutline(Integer ATabVisibleIndex, const TRect& R);
  virtual void DrawTabHighlight(Integer ATabVisibleIndex);

  // The outline's points in the tab's shape frame (s along the row from the
  // tab's start, d from the page side outward), from the page side up the
  // start edge, across the outer edge and down the end edge.
  std::vector<TPoint> GetTabOutlinePoints(Integer AWidth, Integer AHeight);
  // A point (s, d) of the shape frame on the control, for the tab's full rectangle.
  TPoint ShapeToControl(TvlTab* ATab, Integer S, Integer D);

 protected:
  // The shape frame's width (along the row) and height of the tab.
  TSize ShapeSize(TvlTab* ATab);
  // The one-pixel strip just beyond the tab's visible rectangle toward the page.
  TRect BaseStrip(TvlTab* ATab);

 private:
  Integer FCutValue{};
};
