// A test style on the standard painter: its own tab shape is a plain
// raised bevel filled with the tab colour, so that the pictures show what
// the standard painter itself does (buttons, glyphs, frame, content).
#pragma once

#include "lib/pagecontrol/vlPCPainters.h"

namespace pagecontrol_test {

// Style id 30, "StandardTest"; the standard style is chosen by the class side.
class TStandardTestPainter : public TvlPCStandardPainter {
  CL_CLASS(TStandardTestPainter, TvlPCStandardPainter)
 public:
  TvlPCStyleID GetStyleID() const override { return 30; }
  String GetStyleName() const override { return u"StandardTest"; }
  void GetTextHorzMargins(Integer ATabVisibleIndex, TvlPCMarginPair& AMargins) override { AMargins = {6, 6}; }
  void GetCutTextHorzMargins(Integer ATabVisibleIndex, TvlPCMarginPair& AMargins) override { AMargins = {4, 2}; }
  TColor GetTabColor(Integer ATabVisibleIndex) override;
  void DrawTab(TvlTab* ATab, Integer ATabVisibleIndex) override;
};

// The same as the Buttons standard style (pressable tabs, gaps), id 31.
class TStandardButtonsTestPainter : public TStandardTestPainter {
  CL_CLASS(TStandardButtonsTestPainter, TStandardTestPainter)
 public:
  TvlPCStyleID GetStyleID() const override { return 31; }
  String GetStyleName() const override { return u"StandardButtonsTest"; }
  TvlPCStandardStyle GetStandardStyle() const override { return tsButtons; }
};

}  // namespace pagecontrol_test
