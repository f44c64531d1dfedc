// The status bar's painters: classes whose operations are all class methods
// (const members called on the class side); a status bar keeps a class
// reference and never makes a painter object. Rectangles passed by
// reference shrink to the area left inside what was drawn.
//
// The base painter draws a 2-pixel top band in the bar's colour, the
// BorderWidth frame and the classic grip; standard adds sunken or raised
// panel edges and colour fills, flat one-pixel shadow frames; Office 2003
// draws the palette's gradient under everything; the themed painter draws
// the status theme's parts; the skin painter draws the skin's elements and
// falls back to the standard look where the skin has none.
#pragma once

#include "lib/bars/statusbar/nbStatusBar.h"

class TnbSkinElement;
class TnbStatusBarContainerPanelStyle;
class TnbSkinInfo;

class TnbStatusBarPainter : public TObject {
  CL_CLASS(TnbStatusBarPainter, TObject)
 public:
  // The background of a container panel's control: the bar's border and
  // the panel's background as seen through the control.
  virtual void DrawContainerControl(TnbStatusBarContainerPanelStyle* APanelStyle) const;
  virtual Boolean IsSizeGripAreaExcluded(TnbCustomStatusBar* AStatusBar) const { return true; }
  virtual void AdjustTextColor(TnbCustomStatusBar* AStatusBar, TColor& AColor, Boolean Active) const {}
  // Left, top, right and bottom border widths.
  virtual TRect BorderSizes(TnbCustomStatusBar* AStatusBar) const;
  virtual Boolean DrawSizeGripFirst() const { return true; }
  virtual TSize GripAreaSize() const { return TSize{16, 16}; }
  virtual TSize GripSize() const { return TSize{12, 12}; }
  virtual Boolean IsNativeBackground() const { return false; }
  virtual Integer SeparatorSize() const { return 2; }
  virtual Integer SeparatorSizeEx(TnbCustomStatusBar* AStatusBar) const { return SeparatorSize(); }
  virtual Integer TopBorderSize() const { return 2; }
  virtual void DrawBorder(TnbCustomStatusBar* AStatusBar, TvlCanvas* ACanvas, TRect& R) const;
  virtual void DrawEmptyPanel(TnbCustomStatusBar* AStatusBar, TvlCanvas* ACanvas, TRect R) const;
  // One panel through its bevel, OnDrawPanel and its style; the same for
  // every painter.
  virtual void DrawPanel(TnbCustomStatusBar* AStatusBar, TnbStatusBarPanel* APanel, TvlCanvas* ACanvas,
                         TRect R) const;
  virtual void DrawPanelBorder(TnbCustomStatusBar* AStatusBar, TnbStatusBarPanelBevel ABevel, TvlCanvas* ACanvas,
                               TRect& R) const {}
  virtual void DrawPanelSeparator(TnbCustomStatusBar* AStatusBar, TvlCanvas* ACanvas, const TRect& R) const {}
  virtual void DrawSizeGrip(TnbCustomStatusBar* AStatusBar, TvlCanvas* ACanvas, TRect R, Boolean AOverlapped) const;
  virtual void DrawTopBorder(TnbCustomStatusBar* AStatusBar, TvlCanvas* ACanvas, const TRect& R) const;
  virtual void FillBackground(TnbCustomStatusBar* AStatusBar, TnbStatusBarPanel* APanel, TvlCanvas* ACanvas,
                              const TRect& R) const {}
  virtual TnbStatusBarPanelBevel GetPanelBevel(TnbStatusBarPanel* APanel) const;
  virtual TColor GetPanelColor(TnbCustomStatusBar* AStatusBar, TnbStatusBarPanel* APanel) const;
  virtual TRect ValidatePanelTextRect(TnbCustomStatusBar* AStatusBar, TnbStatusBarPanel* APanel,
                                      const TRect& R) const {
    return R;
  }
};

class TnbStatusBarStandardPainter : public TnbStatusBarPainter {
  CL_CLASS(TnbStatusBarStandardPainter, TnbStatusBarPainter)
 public:
  void DrawPanelBorder(TnbCustomStatusBar* AStatusBar, TnbStatusBarPanelBevel ABevel, TvlCanvas* ACanvas,
                       TRect& R) const override;
  void DrawPanelSeparator(TnbCustomStatusBar* AStatusBar, TvlCanvas* ACanvas, const TRect& R) const override;
  void FillBackground(TnbCustomStatusBar* AStatusBar, TnbStatusBarPanel* APanel, TvlCanvas* ACanvas,
                      const TRect& R) const override;
};

class TnbStatusBarFlatPainter : public TnbStatusBarStandardPainter {
  CL_CLASS(TnbStatusBarFlatPainter, TnbStatusBarStandardPainter)
 public:
  void DrawPanelBorder(TnbCustomStatusBar* AStatusBar, TnbStatusBarPanelBevel ABevel, TvlCanvas* ACanvas,
                       TRect& R) const override;
};

class TnbStatusBarOffice11Painter : public TnbStatusBarPainter {
  CL_CLASS(TnbStatusBarOffice11Painter, TnbStatusBarPainter)
 public:
  TRect BorderSizes(TnbCustomStatusBar* AStatusBar) const override;
  void DrawBorder(TnbCustomStatusBar* AStatusBar, TvlCanvas* ACanvas, TRect& R) const override;
  void DrawPanelBorder(TnbCustomStatusBar* AStatusBar, TnbStatusBarPanelBevel ABevel, TvlCanvas* ACanvas,
                       TRect& R) const override;
  void DrawPanelSeparator(TnbCustomStatusBar* AStatusBar, TvlCanvas* ACanvas, const TRect& R) const override {}
  void DrawSizeGrip(TnbCustomStatusBar* AStatusBar, TvlCanvas* ACanvas, TRect R, Boolean AOverlapped) const override;
};

class TnbStatusBarXPPainter : public TnbStatusBarPainter {
  CL_CLASS(TnbStatusBarXPPainter, TnbStatusBarPainter)
 public:
  TRect BorderSizes(TnbCustomStatusBar* AStatusBar) const override;
  TSize GripAreaSize() const override;
  Integer SeparatorSize() const override;
  void DrawBorder(TnbCustomStatusBar* AStatusBar, TvlCanvas* ACanvas, TRect& R) const override;
  void DrawPanelSeparator(TnbCustomStatusBar* AStatusBar, TvlCanvas* ACanvas, const TRect& R) const override;
  void DrawSizeGrip(TnbCustomStatusBar* AStatusBar, TvlCanvas* ACanvas, TRect R, Boolean AOverlapped) const override;
};

class TnbStatusBarSkinPainter : public TnbStatusBarStandardPainter {
  CL_CLASS(TnbStatusBarSkinPainter, TnbStatusBarStandardPainter)
 public:
  void DrawContainerControl(TnbStatusBarContainerPanelStyle* APanelStyle) const override;
  Boolean IsSizeGripAreaExcluded(TnbCustomStatusBar* AStatusBar) const override;
  void AdjustTextColor(TnbCustomStatusBar* AStatusBar, TColor& AColor, Boolean Active) const override;
  Boolean DrawSizeGripFirst() const override { return false; }
  Integer SeparatorSize() const override { return 1; }
  void DrawBorder(TnbCustomStatusBar* AStatusBar, TvlCanvas* ACanvas, TRect& R) const override;
  void DrawEmptyPanel(TnbCustomStatusBar* AStatusBar, TvlCanvas* ACanvas, TRect R) const override;
  void DrawPanelBorder(TnbCustomStatusBar* AStatusBar, TnbStatusBarPanelBevel ABevel, TvlCanvas* ACanvas,
                       TRect& R) const override;
  void DrawPanelSeparator(TnbCustomStatusBar* AStatusBar, TvlCanvas* ACanvas, const TRect& R) const override;
  void DrawSizeGrip(TnbCustomStatusBar* AStatusBar, TvlCanvas* ACanvas, TRect R, Boolean AOverlapped) const override;
  void FillBackground(TnbCustomStatusBar* AStatusBar, TnbStatusBarPanel* APanel, TvlCanvas* ACanvas,
                      const TRect& R) const override;

  // R with its left edge moved left by the element's left content offset
  // and its right and bottom edges out by the right and bottom offsets, so
  // that only the element's top edge shows inside R.
  TRect CalculateElementRect(TnbSkinElement* AElement, const TRect& R) const;
  // Draws the element in ARect with the clip set to AClipRegion combined
  // with the current clip by ARegionOperation; the clip is restored.
  void DrawClippedElement(TnbSkinElement* AElement, TvlCanvas* ACanvas, const TRect& ARect,
                          const TRect& AClipRegion, TvlRegionOperation ARegionOperation) const;
  Boolean GetSkinInfo(TnbCustomStatusBar* AStatusBar, TnbSkinInfo*& ASkinInfo) const;
  Boolean IsSkinUsed(TnbCustomStatusBar* AStatusBar) const;
};

// The skin painter class while the skin painter's unit runs, nil before
// its start-up and after its shut-down.
extern TnbStatusBarPainterClass nbStatusBarSkinPainterClass;
