// The Office11 style (id 8): the ExtraFlat machinery in the colours of the
// Office 2003 scheme: rows and page in two-colour gradients, the selected
// tab in the scheme's selected gradient, every line in the frame colour;
// solid 50 per cent blends without the gradient option.
#pragma once

#include "lib/pagecontrol/vlPCExtraFlatPainter.h"

class TvlPCOffice11Painter : public TvlPCUltraFlatPainter {
  CL_CLASS(TvlPCOffice11Painter, TvlPCUltraFlatPainter)
 public:
  TvlPCStyleID GetStyleID() const override { return 8; }
  String GetStyleName() const override { return u"Office11"; }
  Boolean HasLookAndFeel(TvlLookAndFeel* ALookAndFeel) const override;
  Boolean IsDefault(TvlLookAndFeel* ALookAndFeel) const override { return false; }

  // The scheme's palette is held while the painter lives.
  void Create(TvlCustomTabControl* AParent) override;
  void Destroy() override;

  TColor GetBackgroundColor() override { return GetFrameColor(); }
  TColor GetTabColor(Integer ATabVisibleIndex) override;
  Boolean IsTabTransparent(Integer ATabVisibleIndex) override;
  Boolean NeedRedrawOnResize() override;
  Boolean IsOuterFrameDrawn() override { return IsFrameDrawn(); }
  Integer GetRowBorderLineCount() override { return 1; }
  Integer GetTabSeparatorWidth() override { return 2; }
  void GetTabSeparatorIndents(TvlPCMarginPair& AIndents) override;
  void GetMainTabFrameRect(TRect& R) override;
  void CorrectClientRectOffsets(TRect& R) override {}
  void GetClientRectOffsets(TRect& R) override;
  TColor GetButtonGlyphColor(TvlPCNavigatorButtonState AState) override;
  void DrawButtonBorder(TRect& R, TvlPCNavigatorButtonState AState) override;
  void FillButton(const TRect& R, TvlPCNavigatorButtonState AState) override;
  void DrawMainTabFrame(TRect& R) override;
  void DrawRowBottomLines(TRect R, Integer ARow) override;
  void DrawTabSeparator(const TRect& R) override;
  void GetMainRowAreaRect(TRect& R) override;
  TColor GetMainTabRowColor() override;
  void DrawFrame() override;
  void PaintPageArea() override;
  void DrawClientArea() override;
  void FillTabBackground(TvlCanvas* ACanvas, TRect R, Integer ATabVisibleIndex) override;
  void DrawTextBitmapBackground(TBitmap* ABitmap, const TRect& ARect, Integer ATabVisibleIndex) override;

  // New operation, in the last slot.
  virtual TColor GetFrameColor();

 protected:
  // The tab fill (index -1: a row): gradient or solid colour, the gradient
  // running across (AHorizontal) or down, its colours exchanged by ASwap.
  void FillOffice11Tab(TvlCanvas* ACanvas, TRect R, Integer ATabVisibleIndex, Boolean AHorizontal, Boolean ASwap);
  // A gradient, or the blend of its colours without the gradient option.
  void FillGradient(TvlCanvas* ACanvas, const TRect& R, TColor AColor1, TColor AColor2, Boolean AHorizontal);
  // The frame is not drawn and tab rows lie on both sides of the page.
  Boolean NeedsFarEdgeLine();
};
