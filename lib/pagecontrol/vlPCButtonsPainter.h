// The Buttons style (id 2): tabs as raised push buttons, pushed in when
// selected; and the FlatButtons style (id 3): flat buttons raised when hot,
// sunk when selected, with an etched separator between neighbours.
#pragma once

#include "lib/pagecontrol/vlPCPainters.h"

// What both button styles share.
class TvlPCButtonedPainter : public TvlPCStandardPainter {
  CL_CLASS(TvlPCButtonedPainter, TvlPCStandardPainter)
 public:
  TvlPCNavigatorButtonState GetButtonGlyphPosition(TvlPCNavigatorButton AButton, TPoint& APosition) override;
  Integer GetButtonsRegionSideOffset() override;
  Integer GetButtonsRegionEndOffset() override;
  void GetTabsRectOffsets(TRect& R) override;
  TColor GetTabColor(Integer ATabVisibleIndex) override;
  void GetTextHorzMargins(Integer ATabVisibleIndex, TvlPCMarginPair& AMargins) override;
  void GetCutTextHorzMargins(Integer ATabVisibleIndex, TvlPCMarginPair& AMargins) override;
  void GetTabsContainerOffsets(TRect& R) override { R = TRect{2, 2, 2, 0}; }
  // Not tracked, and pressed, Selected or the main tab.
  Boolean IsTabPaintedSelected(Integer ATabVisibleIndex) override;
};

class TvlPCButtonsPainter : public TvlPCButtonedPainter {
  CL_CLASS(TvlPCButtonsPainter, TvlPCButtonedPainter)
 public:
  TvlPCStyleID GetStyleID() const override { return 2; }
  String GetStyleName() const override { return u"Buttons"; }
  TvlPCStandardStyle GetStandardStyle() const override { return tsButtons; }

  // Tracked, pressed, Selected or the main tab.
  Boolean IsTabPaintedSelected(Integer ATabVisibleIndex) override;
  void DrawTab(TvlTab* ATab, Integer ATabVisibleIndex) override;
};

class TvlPCFlatButtonsPainter : public TvlPCButtonedPainter {
  CL_CLASS(TvlPCFlatButtonsPainter, TvlPCButtonedPainter)
 public:
  TvlPCStyleID GetStyleID() const override { return 3; }
  String GetStyleName() const override { return u"FlatButtons"; }
  TvlPCStandardStyle GetStandardStyle() const override { return tsFlatButtons; }

  void DrawTab(TvlTab* ATab, Integer ATabVisibleIndex) override;
  // The standard sequence, then the etched separator after the tab.
  void PaintTab(Integer ATabVisibleIndex) override;

 private:
  Boolean HasNextTabBeside(Integer ATabVisibleIndex);
};
