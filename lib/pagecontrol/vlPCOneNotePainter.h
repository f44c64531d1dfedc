// The OneNote style (id 10): notebook tabs with a long sloping start edge
// ending in a soft curve, a flat outer edge and a rounded end, outlined in
// the Office 2003 scheme's OneNote colours and blended with the neighbour
// they overlap. It keeps the Slanted style's painting sequence and ignores
// the control's TabSlants; tabs do not rotate.
#pragma once

#include "lib/pagecontrol/vlPCSlantedPainter.h"

class TvlPCOneNotePainter : public TvlPCSlantedPainter {
  CL_CLASS(TvlPCOneNotePainter, TvlPCSlantedPainter)
 public:
  TvlPCStyleID GetStyleID() const override { return 10; }
  String GetStyleName() const override { return u"OneNote"; }
  Boolean AllowRotate() const override { return false; }

  Integer CalculateCutValue() override { return CalculateTabNormalHeight() + 2; }
  Integer GetMinTabExtent() override { return CutValue() + 4; }
  TvlTabSlantPositions GetSlantedSides() override { return TvlTabSlantPositions{spLeft}; }
  TColor GetTabBorderColor() override { return OneNoteBorderColor(); }
  Boolean IsMainTabHotTracked() override { return true; }
  void GetImageAreaMargins(Integer ATabVisibleIndex, TRect& AMargins) override { AMargins = TRect{0, 3, 0, 1}; }
  void GetTextAreaMargins(Integer ATabVisibleIndex, TRect& AMargins) override { AMargins = TRect{0, 4, 0, 1}; }
  void GetTextHorzMargins(Integer ATabVisibleIndex, TvlPCMarginPair& AMargins) override;
  void GetCutTextHorzMargins(Integer ATabVisibleIndex, TvlPCMarginPair& AMargins) override;
  void GetTabsDistance(TPoint& ADistance) override { ADistance = TPoint{5 - CutValue(), -3}; }
  void GetTabsRectExtension(TRect& AInsets) override;
  void GetTabsContainerOffsets(TRect& R) override;
  Integer GetButtonsRegionSideOffset() override;
  TvlRegion* GetTabRegion(Integer ATabVisibleIndex, Boolean AInner) override;
  void DrawTabOutline(Integer ATabVisibleIndex, const TRect& R) override;
  void DrawTabHighlight(Integer ATabVisibleIndex) override {}
  void DrawMainTabBase(Integer ATabVisibleIndex) override;
  // The caption of the tab whose end the main tab's slope covers keeps to
  // the part left visible (shortened with an ellipsis): the tab before the
  // main tab, or at a side with text running top to bottom the tab after it,
  // whose caption then starts below the slope.
  void DrawTabText(TCanvas* ACanvas, const String& AText, Integer ATabVisibleIndex, const TRect& R) override;

 protected:
  // A point (x, y) of the top form of rectangle R on the control, for a tab
  // painted at APosition.
  static TPoint TurnPoint(TvlTabPosition APosition, const TRect& R, const TPoint& P);
  // The colour under a point of the control: the colour of the tab there,
  // or the control's colour.
  TColor ColorAt(const TPoint& P);
  // How much of the caption in ATextRect, whose letters stand from
  // ALetterTop to the base line ABaseLine (from the rectangle's top, before
  // any turn), the main tab painted over this tab covers: 0 for none. The
  // part lies at the caption's end, or at its start when AAtStart.
  Integer CoveredCaptionPart(Integer ATabVisibleIndex, const TRect& ATextRect, Integer ABaseLine, Integer ALetterTop,
                             Boolean& AAtStart);
};
