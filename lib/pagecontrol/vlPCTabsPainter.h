// The Tabs style (id 1): the classic raised 3-D tabs in system colours, and
// the Flat style (id 7): the same geometry with one-pixel frames and lighter
// edges.
#pragma once

#include "lib/pagecontrol/vlPCPainters.h"

// Answers the base painter's layout and painting questions for style 1. The flat painter below
// inherits most of this geometry and replaces the frame, border, button, clip and native-painting
// parts.
class TvlPCTabsPainter : public TvlPCStandardPainter {
  CL_CLASS(TvlPCTabsPainter, TvlPCStandardPainter)
 public:
  // Class side.
  TvlPCStyleID GetStyleID() const override { return 1; }
  String GetStyleName() const override { return u"Tabs"; }
  TvlPCStandardStyle GetStandardStyle() const override { return tsTabs; }
  Boolean HasLookAndFeel(TvlLookAndFeel* ALookAndFeel) const override;
  Boolean IsDefault(TvlLookAndFeel* ALookAndFeel) const override;
  Boolean AllowRotate() const override { return true; }

  // The frame around the page area is drawn for every control of this style.
  Boolean IsFrameDrawn() override { return true; }
  // Answers true for every point, so no shape test narrows hits within a tab's area.
  Boolean IsTabAtPos(Integer ATabVisibleIndex, Integer X, Integer Y) override { return true; }
  void GetTabRectCorrection(Integer ATabVisibleIndex, TvlPCRectCorrection& ACorrection) override;
  void GetTabsRectOffsets(TRect& R) override;
  void GetClientRectOffsets(TRect& R) override;
  Integer GetButtonsRegionSideOffset() override;
  Integer GetButtonsRegionEndOffset() override;
  // Themed painting uses 17-pixel buttons and classic painting 20; the flat painter fixes its own
  // at 18.
  Integer GetButtonHeight() override { return IsNativePainting() ? 17 : 20; }
  Integer GetButtonWidth(TvlPCNavigatorButton AButton) override;
  TvlPCNavigatorButtonState GetButtonGlyphPosition(TvlPCNavigatorButton AButton, TPoint& APosition) override;
  Integer GetMinClientSize() override;
  Integer GetTabContentHeight() override;
  void GetImageAreaMargins(Integer ATabVisibleIndex, TRect& AMargins) override;
  void GetImageOnlyMargins(Integer ATabVisibleIndex, TvlPCMarginPair& AMargins) override;
  void GetTextAreaMargins(Integer ATabVisibleIndex, TRect& AMargins) override;
  void GetTextHorzMargins(Integer ATabVisibleIndex, TvlPCMarginPair& AMargins) override;
  void GetCutTextHorzMargins(Integer ATabVisibleIndex, TvlPCMarginPair& AMargins) override;
  TColor GetTabColor(Integer ATabVisibleIndex) override;
  TvlRegion* GetTabClipRegion(Integer ATabVisibleIndex) override;
  TvlRegionOperation GetTabClipOperation(Integer ATabVisibleIndex) override;
  void GetNativeTabPartAndState(Integer ATabVisibleIndex, Integer& APart, Integer& AState) override;
  Boolean IsNativePainting() override;
  // Two pixels on the left, top and right of the tabs container, none on the bottom.
  void GetTabsContainerOffsets(TRect& R) override { R = TRect{2, 2, 2, 0}; }
  void CalculateTabsPosition(TvlPCNavigatorButtons AButtons, TvlPCTabsPosition& P) override;
  void SetTabImageAndTextRects(Integer ATabVisibleIndex, const TRect& AImageRect, const TRect& ATextRect) override;
  void InvalidateTab(Integer ATabVisibleIndex) override;
  void RepaintTab(Integer ATabVisibleIndex, TvlPCTabChangeReason AReason) override;
  void PaintTabs() override;
  void PaintPageArea() override;
  void DrawFrame() override;
  void DrawButton(TvlPCNavigatorButton AButton, const TRect& R) override;
  void DrawNativeTabSheetBackground(win::HDC DC, TObject* APage) override;
  void DrawTab(TvlTab* ATab, Integer ATabVisibleIndex) override;
  void PrepareNativeTabBitmap(TvlTab* ATab, Integer ATabVisibleIndex) override;

  // New operations, in slot order.
  virtual TRect CalculateFocusRect(const TRect& R);
  // The themed tab part on R of the device context, drawn as a tab on top.
  virtual void DrawNativeTab(win::HDC DC, Integer ATabVisibleIndex, const TRect& R);
  // New virtual slots that subclasses can replace; the flat painter overrides DrawTabBorder among
  // them.
  virtual void FillNativeTabBitmapBackground(TBitmap* ABitmap, const TRect& R, TvlTab* ATab);
  virtual void GetTabCornerColors(Integer ATabVisibleIndex, TColor& ALeftColor, TColor& ARightColor);
  virtual void DrawTabCorners(Integer ATabVisibleIndex);
  virtual void DrawTabBorder(Integer ATabVisibleIndex);
  virtual void DrawNativePane(TvlCanvas* ACanvas);

 protected:
  // The tab's full rectangle reaching one pixel further toward the page.
  TRect ExtendedTowardPage(Integer ATabVisibleIndex);
  // The rectangle of a themed tab: the main tab reaches one pixel toward the page.
  TRect NativeTabRect(Integer ATabVisibleIndex);
};

// Style 7 keeps this geometry but is never themed, draws a one-pixel frame and always intersects
// its tab clip region.
class TvlPCFlatPainter : public TvlPCTabsPainter {
  CL_CLASS(TvlPCFlatPainter, TvlPCTabsPainter)
 public:
  TvlPCStyleID GetStyleID() const override { return 7; }
  String GetStyleName() const override { return u"Flat"; }
  Boolean HasLookAndFeel(TvlLookAndFeel* ALookAndFeel) const override;
  // Never the default style for any look and feel.
  Boolean IsDefault(TvlLookAndFeel* ALookAndFeel) const override { return false; }

  // With native painting off, the themed branches of the base class never apply to this style.
  Boolean IsNativePainting() override { return false; }
  Integer GetFrameWidth() override { return 1; }
  Integer GetButtonHeight() override { return 18; }
  Integer GetButtonWidth(TvlPCNavigatorButton AButton) override;
  TvlPCNavigatorButtonState GetButtonGlyphPosition(TvlPCNavigatorButton AButton, TPoint& APosition) override;
  TvlRegion* GetTabClipRegion(Integer ATabVisibleIndex) override;
  // Always intersects, where the base class picks the operation per tab.
  TvlRegionOperation GetTabClipOperation(Integer ATabVisibleIndex) override { return roIntersect; }
  void DrawFrameRect(const TRect& R) override;
  void DrawButtonBorder(TRect& R, TvlPCNavigatorButtonState AState) override;
  // Overrides the virtual slot the base class added for the tab outline.
  void DrawTabBorder(Integer ATabVisibleIndex) override;
};
