// The ExtraFlat style (id 5): flat tabs on light row bands with thin
// separators, the selected tab framed white and black and joined to the
// page; and the UltraFlat style (id 6): black frames, the default style of
// the ultra-flat look and feel.
#pragma once

#include "lib/pagecontrol/vlPCPainters.h"

// Painter for the ExtraFlat style. Most overrides return fixed pixel measures. Painting runs
// PaintContent, then PaintPageArea for the main-row band, then buttons, then PaintTabs, which
// paints each row's tabs, separators, lines and remaining background. The new virtuals let a
// subclass change frames, lines and colors while keeping this layout.
class TvlPCExtraFlatPainter : public TvlPCStandardPainter {
  CL_CLASS(TvlPCExtraFlatPainter, TvlPCStandardPainter)
 public:
  TvlPCStyleID GetStyleID() const override { return 5; }
  String GetStyleName() const override { return u"ExtraFlat"; }
  TvlPCStandardStyle GetStandardStyle() const override { return tsTabs; }
  Boolean IsStandardStyle() const override { return false; }
  // True here: DrawSideFrame leaves the tab side of the page open and the main tab's frame closes
  // it.
  Boolean IsMainTabBoundWithClient() const override { return true; }
  Boolean IsMultiSelectionAccepted() const override { return false; }
  Boolean IsTabPressable() const override { return false; }

  Integer CalculateTabNormalHeight() override;
  Integer CalculateTabNormalWidth(TvlTab* ATab) override;
  // The frame width also widens the tabs insets and the button end offset when the outer frame is
  // drawn.
  Integer GetFrameWidth() override { return 1; }
  // CalculateTabNormalHeight also uses a literal 17 as its TabHeight threshold, so the two values
  // must change together.
  Integer GetMinTabNormalHeight() override { return 17; }
  Integer GetTabContentHeight() override { return inherited::GetTabContentHeight() - 3; }
  Integer GetTabContentExtent(Integer ATabVisibleIndex) override;
  // The minimum width is just the image extent, and 0 when there are no images.
  Integer GetMinTabNormalWidth(Integer ATabVisibleIndex) override { return GetTabContentExtent(ATabVisibleIndex); }
  void GetImageAreaMargins(Integer ATabVisibleIndex, TRect& AMargins) override;
  void GetTextAreaMargins(Integer ATabVisibleIndex, TRect& AMargins) override;
  void GetTextHorzMargins(Integer ATabVisibleIndex, TvlPCMarginPair& AMargins) override;
  void GetCutTextHorzMargins(Integer ATabVisibleIndex, TvlPCMarginPair& AMargins) override;
  void GetTabRectCorrection(Integer ATabVisibleIndex, TvlPCRectCorrection& ACorrection) override;
  void GetTabsDistance(TPoint& ADistance) override;
  TColor GetBackgroundColor() override { return clBtnFace; }
  TColor GetDefaultClientColor() override;
  TColor GetTabColor(Integer ATabVisibleIndex) override;
  Integer GetButtonHeight() override { return 13; }
  // One width for every button; UltraFlat sets it per button.
  Integer GetButtonWidth(TvlPCNavigatorButton AButton) override { return 13; }
  Integer GetButtonsDistance(TvlPCNavigatorButton AButton1, TvlPCNavigatorButton AButton2) override;
  Integer GetButtonsRegionSideOffset() override { return 6; }
  Integer GetButtonsRegionEndOffset() override;
  TColor GetButtonColor(TvlPCNavigatorButtonState AState) override;
  TColor GetButtonGlyphColor(TvlPCNavigatorButtonState AState) override;
  void GetButtonGlyphColors(TvlPCNavigatorButton AButton, TvlPCButtonGlyphColors& AColors) override;
  TvlPCNavigatorButtonState GetButtonGlyphPosition(TvlPCNavigatorButton AButton, TPoint& APosition) override;
  void DrawButtonBorder(TRect& R, TvlPCNavigatorButtonState AState) override;
  void GetTabsRectOffsets(TRect& R) override;
  void GetClientRectOffsets(TRect& R) override;
  void CalculateTabsPosition(TvlPCNavigatorButtons AButtons, TvlPCTabsPosition& P) override;
  void PaintContent() override;
  void PaintPageArea() override;
  void PaintTabs() override;
  void DrawFrame() override;
  void DrawTab(TvlTab* ATab, Integer ATabVisibleIndex) override;
  void RepaintTab(Integer ATabVisibleIndex, TvlPCTabChangeReason AReason) override;

  // New operations, in slot order.
  virtual Integer GetRowBorderLineCount() { return 3; }
  // The main tab's focus rect; empty when there is no main tab.
  virtual void GetMainTabFrameRect(TRect& R);
  // The separator stops 2 pixels short of each end of the tab.
  virtual void GetTabSeparatorIndents(TvlPCMarginPair& AIndents) { AIndents = TvlPCMarginPair{2, 2}; }
  // Index -1: the row's remaining background.
  virtual void FillTabBackground(TvlCanvas* ACanvas, TRect R, Integer ATabVisibleIndex);
  virtual void CorrectClientRectOffsets(TRect& R);
  virtual TColor GetMainTabRowColor();
  // The 2-pixel band between page and tabs, filled with GetMainTabRowColor.
  virtual void GetMainRowAreaRect(TRect& R);
  virtual void GetTabRowRect(Integer ATabVisibleIndex, Boolean AWholeRow, TRect& R);
  // This width is also the horizontal gap between tabs in GetTabsDistance.
  virtual Integer GetTabSeparatorWidth() { return 1; }
  virtual TColor GetLightColor();
  // False here; when true, the tabs insets, the row rects and the button end offset all step in by
  // the frame width.
  virtual Boolean IsOuterFrameDrawn() { return false; }
  // Draws the three sides and narrows R inside them.
  virtual void DrawMainTabFrame(TRect& R);
  virtual void DrawTabSeparator(const TRect& R);
  virtual void DrawRowBottomLines(TRect R, Integer ARow);

 protected:
  // Both styles' frame overrides call these with their own colors.
  void DrawMainTabFrameIn(TRect& R, TColor ALight, TColor ADark);
  void DrawSideFrame(TColor ALight, TColor ADark);
  // The row nearest the page.
  Integer PageRow();
};

// UltraFlat: keeps ExtraFlat's layout and painting but draws black frames, bordered buttons and
// one black row line whose place marks the page row.
class TvlPCUltraFlatPainter : public TvlPCExtraFlatPainter {
  CL_CLASS(TvlPCUltraFlatPainter, TvlPCExtraFlatPainter)
 public:
  TvlPCStyleID GetStyleID() const override { return 6; }
  String GetStyleName() const override { return u"UltraFlat"; }
  Boolean HasLookAndFeel(TvlLookAndFeel* ALookAndFeel) const override;

  Integer GetButtonHeight() override { return 15; }
  Integer GetButtonWidth(TvlPCNavigatorButton AButton) override;
  Integer GetButtonsDistance(TvlPCNavigatorButton AButton1, TvlPCNavigatorButton AButton2) override;
  Integer GetButtonsRegionSideOffset() override { return 3; }
  TColor GetButtonColor(TvlPCNavigatorButtonState AState) override;
  void GetButtonGlyphColors(TvlPCNavigatorButton AButton, TvlPCButtonGlyphColors& AColors) override;
  TvlPCNavigatorButtonState GetButtonGlyphPosition(TvlPCNavigatorButton AButton, TPoint& APosition) override;
  void DrawButtonBorder(TRect& R, TvlPCNavigatorButtonState AState) override;
  void DrawFrame() override;
  void DrawMainTabFrame(TRect& R) override;
  void GetMainTabFrameRect(TRect& R) override;
  void DrawRowBottomLines(TRect R, Integer ARow) override;
};
