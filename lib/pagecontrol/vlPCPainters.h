// The standard tab painter, from which every registered tab style derives:
// navigator buttons (order, rectangles, faces, glyphs), the page frame, tab
// measures and the per-tab paint sequence. Also the colours the styles
// share (the light colour, the OneNote colours, RGB to HSB and back, Light)
// and the start-up step that registers the styles.
#pragma once

#include <vector>

#include "lib/pagecontrol/vlPCPainter.h"

// 0 normal, 1 pressed, 2 hot, 3 disabled.
using TvlPCNavigatorButtonState = Integer;
inline constexpr TvlPCNavigatorButtonState nbsNormal = 0, nbsPressed = 1, nbsHot = 2, nbsDisabled = 3;

struct TvlPCNavigatorButtonPosition {
  TvlPCNavigatorButton Button{};
  TRect ButtonRect{};
};
using TvlPCNavigatorButtonPositions = std::vector<TvlPCNavigatorButtonPosition>;

// How a navigator button's glyph is drawn.
struct TvlPCButtonGlyphColors {
  TColor FillColor{};
  TColor OutlineColor{};
  // Off: the glyph is embossed (disabled look).
  Boolean Coloured{};
  Boolean CompactClose{};
};

// A 3-D bevel of lines that include their end pixels; thick: two lines per side.
void vlPCDraw3DBevel(TvlCanvas* ACanvas, const TRect& R, Boolean ASunken, Boolean AThick);

class TvlPCStandardPainter : public TvlPCCustomPainter {
  CL_CLASS(TvlPCStandardPainter, TvlPCCustomPainter)
 public:
  // Class side.
  Boolean IsStandardStyle() const override { return true; }
  Boolean IsMainTabBoundWithClient() const override { return GetStandardStyle() == tsTabs; }
  Boolean IsMultiSelectionAccepted() const override { return GetStandardStyle() != tsTabs; }
  Boolean IsTabPressable() const override { return GetStandardStyle() != tsTabs; }

  void Create(TvlCustomTabControl* AParent) override;
  void Destroy() override;

  const TvlPCNavigatorButtonPositions& ButtonsQueue() const { return FButtonsQueue; }
  TRect ButtonsRect() const { return FButtonsRect; }

  // Operations of the base.
  Integer CalculateTabNormalHeight() override;
  Integer CalculateTabNormalWidth(TvlTab* ATab) override;
  TRect GetGoDialogButtonBounds() override;
  void GetImageAreaMargins(Integer ATabVisibleIndex, TRect& AMargins) override;
  void GetImageOnlyMargins(Integer ATabVisibleIndex, TvlPCMarginPair& AMargins) override;
  void GetTextAreaMargins(Integer ATabVisibleIndex, TRect& AMargins) override;
  Integer GetFrameWidth() override { return 2; }
  void GetGoDialogPosition(const TSize& AMenuSize, TPoint& APosition) override;
  Integer GetImageTextDistance(Integer ATabVisibleIndex) override { return 6; }
  Integer GetMinTabNormalWidth(Integer ATabVisibleIndex) override;
  void GetTabsDistance(TPoint& ADistance) override;
  void CalculateTabsPosition(TvlPCNavigatorButtons AButtons, TvlPCTabsPosition& ATabsPosition) override;
  void SetTabImageAndTextRects(Integer ATabVisibleIndex, const TRect& AImageRect, const TRect& ATextRect) override;
  Boolean GetButtonAtPos(Integer X, Integer Y, TvlPCNavigatorButton& AButton) override;
  Boolean IsTabPaintedSelected(Integer ATabVisibleIndex) override;
  void Paint() override;
  void PaintButtons() override;
  void DrawFrame() override;
  void PaintTabs() override;
  void RepaintButton(TvlPCNavigatorButton AButton, Integer AOldState) override;
  void RepaintTab(Integer ATabVisibleIndex, TvlPCTabChangeReason AReason) override;

  // New operations, in slot order.
  virtual void PaintTab(Integer ATabVisibleIndex);
  virtual void GetButtonGlyphColors(TvlPCNavigatorButton AButton, TvlPCButtonGlyphColors& AColors);
  virtual void CalculateButtonsRegion(TvlPCNavigatorButtons AButtons);
  virtual void CalculateButtonPositions(TvlPCNavigatorButtons AButtons);
  virtual Integer GetButtonsRegionWidth(TvlPCNavigatorButtons AButtons);
  virtual TColor GetButtonColor(TvlPCNavigatorButtonState AState) { return clBtnFace; }
  virtual TColor GetButtonGlyphColor(TvlPCNavigatorButtonState AState);
  // The glyph's offset from the button's top-left corner; answers the button's state.
  virtual TvlPCNavigatorButtonState GetButtonGlyphPosition(TvlPCNavigatorButton AButton, TPoint& APosition);
  virtual Integer GetButtonHeight() { return 20; }
  virtual Integer GetButtonWidth(TvlPCNavigatorButton AButton);
  virtual Integer GetMinTabNormalHeight();
  virtual Integer GetMinTabWidth() { return 42; }
  virtual TColor GetBackgroundColor();
  virtual Integer GetMinClientSize() { return 2 * GetFrameWidth(); }
  // -1 stands for any tab.
  virtual Integer GetTabContentExtent(Integer ATabVisibleIndex);
  virtual void GetTabsRectExtension(TRect& AInsets) { AInsets = TRect{}; }
  virtual Integer GetTabContentHeight();
  virtual void DrawTabFocusRect(Integer ATabVisibleIndex, const TRect& R);
  virtual void DrawButton(TvlPCNavigatorButton AButton, const TRect& R);
  virtual void FillButton(const TRect& R, TvlPCNavigatorButtonState AState);
  // Draws the border and shrinks R to the face inside it.
  virtual void DrawButtonBorder(TRect& R, TvlPCNavigatorButtonState AState);
  virtual void DrawFrameRect(const TRect& R);
  virtual void DrawTab(TvlTab* ATab, Integer ATabVisibleIndex);
  virtual void PrepareNativeTabBitmap(TvlTab* ATab, Integer ATabVisibleIndex) {}
  virtual void GetButtonsQueue(TvlPCNavigatorButtons AButtons, TvlPCNavigatorButtonPositions& AQueue);

  // The glyph of a button at an origin in the given colours.
  void DrawButtonGlyph(TvlPCNavigatorButton AButton, const TPoint& AOrigin, const TvlPCButtonGlyphColors& AColors);
  // The fixed glyph placement some styles use instead of the centred one.
  TvlPCNavigatorButtonState GetFixedButtonGlyphPosition(TvlPCNavigatorButton AButton, TPoint& APosition);

 private:
  TvlPCNavigatorButtonPositions FButtonsQueue;
  TRect FButtonsRect{};
};

// --- Colours ---------------------------------------------------------------------------------------

// clBtnFace with 20 added to each channel (236 or more gives 255); set at start-up.
TColor vlPCLightColor();
TColor OneNoteBorderColor();
TColor OneNoteOutlineColor();
TColor OneNoteHotColor();
TColor OneNoteTintColor();

// Hue 0..360 degrees, saturation and brightness 0..100.
void RGBToHSB(TColor AColor, double& AHue, double& ASaturation, double& ABrightness);
TColor HSBToRGB(double AHue, double ASaturation, double ABrightness);
// The colour with its brightness raised by APercent per cent (at most 100).
TColor Light(TColor AColor, Integer APercent);

// The tab styles in their registration order: Tabs (1), Buttons (2),
// FlatButtons (3), ExtraFlat (5), UltraFlat (6), Flat (7), Office11 (8),
// Slanted (9), OneNote (10), as far as they are built.
std::vector<TvlPCPainterClass> vlPCRegisteredStyleOrder();

// The unit's start-up and shut-down steps (a counter keeps repeated calls
// from acting twice).
void vlPCPaintersStartup();
void vlPCPaintersShutdown();
