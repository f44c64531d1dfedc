// The bar painter: the one interface through which docks, toolbars, the
// menu bar, drop-down menus, hints and every item control measure and draw.
// Callers ask it for sizes and offsets and hand it a device context or a
// canvas, a rectangle and the state of what is drawn; the concrete looks
// (standard, enhanced, flat, Office 2003, themed, skinned) derive from
// TnbBarPainter and override some operations.
//
// The base painter keeps no state: every operation reads only its
// arguments, the system metrics and colours and the objects it is handed,
// so one instance serves every bar window of its manager. Operations that
// need no instance (item controls reach them through their bar window's
// painter) are const. An operation that calls others calls them through
// the painter, so an override of a small operation changes every drawing
// that uses it. No operation raises; an empty rectangle, a missing glyph or
// a bar without window draws nothing.
//
// The operations are implemented by area: nbBarPainters.cpp (creation,
// metrics, bars, docks, captions, marks, status bars, hints),
// nbBarPaintersMenus.cpp (drop-down menus), nbBarPaintersItems.cpp (glyphs,
// text, colours, buttons, arrows) and nbBarPaintersEdits.cpp (edits,
// combos, colour combos, spin edits, progress bars, in-place sub-items,
// static items, drop-down windows, date navigator buttons). The drawing of
// the operations that only say "Background of a toolbar", "Combo parts" and
// the like comes with the bar windows and item controls that use them; until
// then they draw nothing, return their rectangle unchanged (or the item
// rectangle as the first part) and answer 0.
#pragma once

#include "lib/bars/painters/nbBarPainterTypes.h"
#include "lib/foundation/vlClasses.h"
#include "platform/win/WinTypes.h"

// Each class declared here is named in this header only through pointers, references or the
// class-of alias below, so a declaration without its definition is enough; code that calls members
// on these classes must include their own headers.
class TCanvas;
class TBitmap;
class TCustomImageList;
class TvlCanvas;
class TvlLookAndFeel;
class TvlCustomLookAndFeelPainter;
using TvlCustomLookAndFeelPainterClass = TClassOf<TvlCustomLookAndFeelPainter>;
// Several operations come in pairs that differ only in taking TCustomnbBarControl* or
// TnbBarControl*, for example BarToolbarBrush and BarToolbarBrushEx, or BarDrawFloatingBackground
// and BarDrawDockedBackground; callers choose by the pointer type they hold.
class TnbBarManager;
class TnbBar;
class TnbBarItem;
class TnbBarItemLink;
class TnbBarEdit;
class TnbBarCustomCombo;
class TnbBarScreenTip;
class TnbBarHintViewInfo;
class TnbDockControl;
class TCustomnbBarControl;
class TnbBarControl;
class TnbBarSubMenuControl;
class TnbBarItemControl;
class TnbBarEditControl;
class TnbBarCustomEditControl;
// Every draw-parameter class is taken by const reference, so an operation reads the drawing state
// from it but cannot change it; results come back through separate outputs such as TRect&
// arguments or the AParts array.
class TnbBarItemControlDrawParams;
class TnbBarButtonLikeControlDrawParams;
class TnbBarApplicationMenuButtonControlDrawParams;
class TnbBarInPlaceSubItemControlDrawParams;
class TnbBarEditLikeControlDrawParams;
class TnbBarColorComboControlDrawParams;
class TnbBarSpinEditDrawParams;
class TnbBarStaticLikeControlDrawParams;
class TnbBarSeparatorControlDrawParams;
class TnbBarProgressControlDrawParams;
// An opaque enum declaration must repeat the underlying type of the enum's definition, so each of
// these must stay Byte for as long as the definitions say Byte; a mismatch is a compile error
// wherever both are seen.
enum TnbBarDockingStyle : Byte;
enum TnbBarGlyphLayout : Byte;
enum TvlArrowDirection : Byte;
enum TvlButtonState : Byte;
enum TvlRegionOperation : Byte;
// TOwnerDrawStateItem is the element type of the TOwnerDrawState set that CustomComboDrawItem
// receives.
enum TOwnerDrawStateItem : Byte;
using TOwnerDrawState = TSet<TOwnerDrawStateItem, 2>;
using TvlArrowPoints = TPoint[3];
using TColor = Integer;

// Every operation before the last block is virtual. Each derived look below marks its overrides
// with override, so a changed base signature stops their build rather than quietly adding a second
// virtual. Only TnbBarFlatPainter and TnbBarOffice11Painter add virtual operations of their own.
class TnbBarPainter : public TvlIUnknownObject {
  // Given the class and the base named in its base list, as in the CL_CLASS line of each painter
  // class below.
  CL_CLASS(TnbBarPainter, TvlIUnknownObject)
 public:
  // --- Creation and general metrics ---------------------------------------

  // AData: the look and feel's skin painter class (nil when none); only the
  // skin painter uses it.
  virtual void Create(TvlCustomLookAndFeelPainterClass AData);
  // Returns the private FData; derived painters can reach the stored class only through this
  // accessor.
  TvlCustomLookAndFeelPainterClass Data() const { return FData; }

  // None of the five painters below overrides CanUseLargeIcons, so all of them give the base
  // answer.
  virtual Boolean CanUseLargeIcons();
  // TnbBarStandardPainter answers true and TnbBarEnhancedPainter inherits that answer; the flat,
  // themed and Office 2003 painters keep the base answer.
  virtual Boolean IsStandardLook();
  // True when the painter answers the fading interface.
  virtual Boolean IsFadingSupported();
  // Not overridden below, so every look here shares the base rule for the bar, its docking style
  // and the size-grip flag.
  virtual TRect GetToolbarContentOffsets(TnbBar* ABar, TnbBarDockingStyle ADockingStyle, Boolean AHasSizeGrip);
  virtual Integer GetToolbarsOffsetForAutoAlign();
  // The standard look fixes this at 2, which the enhanced look inherits; the flat look supplies
  // its own value, which the Office 2003 look inherits; the themed look keeps the base value.
  virtual Integer GetBorderSize();
  // Measured per bar control; SubMenuControlGetItemIconRect takes an icon area size as a plain
  // Integer instead of the control.
  virtual Integer GetIconAreaSize(TCustomnbBarControl* ABarControl);
  // Overridden only by the flat look, and so also used by the Office 2003 look, which derives from
  // it.
  virtual Integer GetControlCaptionOffset(TnbBarItemControl* ABarItemControl) const;
  // The height of "Wg" in the canvas font + 6 (a nil canvas gives 6).
  virtual Integer GetDefaultTextSize(TvlCanvas* ACanvas) const;
  virtual Integer GetPopupWindowBorderWidth() const;
  // The window is passed as a Cardinal handle, unlike SysPanelDraw and EditControlUpdateWndText,
  // which take win::HWND; a caller holding an HWND converts it.
  virtual void SetWindowRgn(Cardinal AHandle, const TRect& AWindowRect, Boolean ARedraw) const;
  // The standard look answers true for every bar, and the enhanced look inherits it; the flat look
  // decides for itself, which the Office 2003 look inherits; the themed look keeps the base
  // answer.
  virtual Boolean CanUpdateBarPartly();

  // --- Bar and dock backgrounds, brushes, borders and shadows -------------

  virtual void BarFillClientArea(TCustomnbBarControl* ABarControl, TvlCanvas* ACanvas);
  // Neither BarHasCustomBackground nor BarNeedsDoubleBuffering is overridden by any painter below.
  virtual Boolean BarHasCustomBackground();
  virtual Boolean BarNeedsDoubleBuffering();
  // TnbBarStandardPainter ignores both arguments and answers false, and the enhanced look inherits
  // that.
  virtual Boolean IsBarRectSmall(TnbBarControl* ABarControl, const TRect& R);
  // BorderSizeX and BorderSizeY form a horizontal and vertical pair; only the Office 2003 look
  // overrides them, and it overrides both.
  virtual Integer BorderSizeX() const;
  virtual Integer BorderSizeY() const;
  // Takes the same destination, source and whole rectangles and brush-and-colour pair as
  // StatusBarFillBackground, all rectangles by value so the painter can shrink its copies. The
  // themed and Office 2003 looks override it.
  virtual void DockControlFillBackground(TnbDockControl* ADockControl, win::HDC DC, TRect ADestR, TRect ASourceR,
                                         TRect AWholeR, win::HBRUSH ABrush, TColor AColor);
  // The themed look answers true for any call; the Office 2003 look works its answer out; the
  // standard, enhanced and flat looks keep the base answer.
  virtual Boolean IsNativeBackground() const;
  // BarChildrenHaveShadows is const and is overridden by the flat look; the neighbouring
  // BarHasShadow is non-const and overridden only by the Office 2003 look; BarLinkedOwnerHasShadow
  // is overridden by none.
  virtual Boolean BarChildrenHaveShadows(TCustomnbBarControl* ABarControl) const;
  virtual Boolean BarHasShadow(TCustomnbBarControl* ABarControl);
  virtual Boolean BarLinkedOwnerHasShadow(TCustomnbBarControl* ABarControl);
  // Keyed by the manager only, so every bar of one manager gets the same owner brush from one
  // painter; the Office 2003 look overrides it.
  virtual win::HBRUSH BarControlOwnerBrush(TnbBarManager* ABarManager) const;
  virtual Integer BarDockedGetRowIndent() const;
  // The docked form accepts TnbBarControl* while the floating form below accepts
  // TCustomnbBarControl*; the Office 2003 look overrides both.
  virtual void BarDrawDockedBackground(TnbBarControl* ABarControl, win::HDC DC, TRect ADestR, TRect ASourceR,
                                       win::HBRUSH ABrush, TColor AColor);
  virtual void BarDrawFloatingBackground(TCustomnbBarControl* ABarControl, win::HDC DC, TRect ADestR, TRect ASourceR,
                                         win::HBRUSH ABrush, TColor AColor);
  // Gets only the control and a device context, so whatever it draws is located from the control
  // alone; the Office 2003 look overrides it.
  virtual void BarDrawOwnerLink(TCustomnbBarControl* ABarControl, win::HDC DC) const;
  // The flat, themed and Office 2003 looks each override this brush and the Ex, downed,
  // downed-selected and selected brushes; BarToolbarBrushEx2 is overridden only by the flat and
  // Office 2003 looks, so the themed look gets the base Ex2 brush.
  virtual win::HBRUSH BarToolbarBrush(TCustomnbBarControl* ABarControl) const;
  virtual win::HBRUSH BarToolbarBrushEx(TnbBarControl* ABarControl) const;
  virtual win::HBRUSH BarToolbarDownedBrush(TCustomnbBarControl* ABarControl) const;
  virtual win::HBRUSH BarToolbarDownedSelBrush(TCustomnbBarControl* ABarControl) const;
  virtual win::HBRUSH BarToolbarSelBrush(TCustomnbBarControl* ABarControl) const;
  // The standard look answers false, and the enhanced look inherits that, so hot tracking stays
  // off in both.
  virtual Boolean BarAllowHotTrack() const;
  // The standard look answers false; the enhanced look answers true, turning back on what its
  // parent switches off.
  virtual Boolean BarAllowQuickCustomizing() const;
  // R is in and out: the caller's rectangle comes back with the paint sizes. The Office 2003 look
  // overrides this together with BarBorderSizes.
  virtual void BarBorderPaintSizes(TnbBarControl* ABarControl, TRect& R);
  // The themed look answers 0.
  virtual Integer BarBorderSize() const;
  // Keyed by the bar and a docking style rather than by a bar window, so it can be asked for a
  // style the bar is not in yet; R is in and out.
  virtual void BarBorderSizes(TnbBar* ABar, TnbBarDockingStyle AStyle, TRect& R);
  // Takes both rectangles by const reference, unlike the docked and floating background
  // operations, which take theirs by value.
  virtual void BarDrawBackground(TnbBarControl* ABarControl, win::HDC ADC, const TRect& ADestRect,
                                 const TRect& ASourceRect, win::HBRUSH ABrush, TColor AColor);
  // All five painters below override this operation; the standard look also has a protected
  // DrawDockedBorderAndGrip for it, which the enhanced override can call as a derived class.
  virtual void BarDrawDockedBarBorder(TnbBarControl* ABarControl, win::HDC DC, TRect R, win::HBRUSH AToolbarBrush);
  // Both R and CR are passed by value, so the operation can narrow its copies while drawing
  // without changing the caller's rectangles. The standard, flat, themed and Office 2003 looks
  // override it; the enhanced look inherits the standard one.
  virtual void BarDrawFloatingBarBorder(TnbBarControl* ABarControl, win::HDC DC, TRect R, TRect CR,
                                        win::HBRUSH AToolbarBrush);
  // The standard look answers 4 here, 2 for BarTopSize and 1 for BarBottomSize; the enhanced look
  // inherits all three.
  virtual Integer BarHorSize() const;
  virtual Integer BarTopSize() const;
  virtual Integer BarBottomSize() const;
  // The standard look answers true; the flat, themed and Office 2003 looks keep the base answer.
  virtual Boolean BarUseSystemNCBorder() const;
  virtual win::HBRUSH BarToolbarBrushEx2(TnbBarControl* ABarControl) const;

  // --- Captions of floating bars, close and MDI buttons ------------------

  virtual TRect BarFloatingCaptionRect(const TRect& AWindowRect);
  // AActive selects between the two caption states. The flat look overrides only this background
  // colour; the Office 2003 look overrides both this and the text colour below.
  virtual TColor GetBarCaptionBackgroundColor(TnbBarControl* ABarControl, Boolean AActive);
  virtual TColor GetBarCaptionTextColor(TnbBarControl* ABarControl);
  // X and R are both in and out; the caller reads the text start back from X. Overridden by the
  // flat look, which the Office 2003 look inherits, and by the themed look.
  virtual void AdjustFloatingCaptionTextStart(TnbBarControl* ABarControl, Integer& X, TRect& R);
  // BarCaptionAreaSize and BarCaptionSize are separate sizes and neither is overridden below.
  virtual Integer BarCaptionAreaSize() const;
  // The themed look overrides this fill and also answers BarCaptionTransparent true.
  virtual void BarCaptionFillBackground(TnbBarControl* ABarControl, win::HDC DC, TRect R, win::HBRUSH AToolbarBrush);
  virtual Integer BarCaptionSize() const;
  virtual Boolean BarCaptionTransparent() const;
  // The themed look overrides this; its shared TMetrics carries a CaptionCloseButton size of the
  // same TSize type.
  virtual TSize BarCloseButtonSize() const;
  // Takes a mark state as well as the rectangle; only the Office 2003 look overrides it.
  virtual void BarDrawCaptionElement(TnbBarControl* ABarControl, win::HDC DC, TRect R, TnbBarMarkState AState) const;
  // Overridden by the standard, flat and themed looks; the standard look also answers
  // BarUseSystemClose true.
  virtual void BarDrawCloseButton(TnbBarControl* ABarControl, win::HDC DC, TRect R);
  virtual void BarDrawFloatingBarCaption(TnbBarControl* ABarControl, win::HDC DC, TRect R, TRect CR,
                                         win::HBRUSH AToolbarBrush);
  // AButton says which MDI button and AState is a plain Integer; the standard, flat and themed
  // looks override it.
  virtual void BarDrawMDIButton(TnbBarControl* ABarControl, TnbBarMDIButton AButton, Integer AState, win::HDC DC,
                                TRect R);
  virtual Boolean BarUseSystemClose() const;

  // --- Bar mark, fingers and quick customization --------------------------

  virtual TColor GetBarMarkSignColor(TnbBarControl* ABarControl, TnbBarMarkState AState);
  virtual void DrawBarCaptionMarkSign(TnbBarControl* ABarControl, win::HDC DC, const TRect& R);
  // APosition is a plain Integer; the standard and enhanced looks each give their own chevron.
  virtual void DrawBarChevronSign(TnbBarControl* ABarControl, win::HDC DC, const TRect& R, Integer APosition);
  // Each of the five painters below overrides this, so the base body runs only for a painter that
  // derives from TnbBarPainter directly without overriding it.
  virtual void DrawBarMarkBackground(TnbBarControl* ABarControl, win::HDC DC, const TRect& R,
                                     win::HBRUSH AToolbarBrush);
  // ItemRect is passed by value; only the Office 2003 look overrides it.
  virtual void BarDrawMarkElements(TnbBarControl* ABarControl, win::HDC DC, TRect ItemRect);
  // Overridden only by the flat look; the flat and Office 2003 looks both override
  // GetBarMarkSignColor.
  virtual Integer GetMarkSignColorIndex(TnbBarControl* ABarControl);
  // Values by look: standard 2, enhanced 1, themed 0; the flat look computes its own, and the
  // Office 2003 look overrides that again.
  virtual Integer BeforeFingersSize();
  // Only the Office 2003 look overrides it.
  virtual Integer EmptyFingersSize() const;
  // The standard, enhanced, flat and themed looks override it; the Office 2003 look inherits the
  // flat one.
  virtual Integer FingersSize(TnbBarControl* ABarControl);
  // Overridden only by the themed look, whose shared TMetrics has a GripperSize field.
  virtual Integer GripperSize(TnbBarControl* ABarControl);
  // Draws into MarkR passed by value; the flat look overrides it, and the Office 2003 look
  // inherits that override.
  virtual void BarDrawMark(TnbBarControl* ABarControl, win::HDC DC, TRect MarkR);
  // Works on a canvas with an item rectangle and toolbar brush, while BarDrawMark above works on a
  // device context.
  virtual void BarDrawMarks(TnbBarControl* ABarControl, TvlCanvas* ACanvas, const TRect& AItemRect,
                            win::HBRUSH AToolbarBrush);
  // The Office 2003 look overrides both BarMarkRect and BarMarkRectInvalidate; the standard look
  // overrides BarMarkItemRect instead.
  virtual TRect BarMarkRect(TnbBarControl* ABarControl);
  virtual TRect BarMarkItemRect(TnbBarControl* ABarControl);
  virtual void BarMarkRectInvalidate(TnbBarControl* ABarControl);
  virtual Integer MarkSizeX(TnbBarControl* ABarControl);
  // R and ARect are both in and out and may come back changed. Overridden by the flat look, which
  // the Office 2003 look inherits.
  virtual void DrawQuickCustItemFrame(TnbBarItemControl* ABarItemControl, win::HDC DC, TRect& R, TRect& ARect,
                                      Boolean Selected) const;
  // Unlike DrawQuickCustItemFrame, both rectangles are by value here; the flat and Office 2003
  // looks override it.
  virtual void DrawQuickCustItemFrameSelected(TnbBarItemControl* ABarItemControl, win::HDC DC, TRect WholeR,
                                              TRect R, Boolean Selected) const;
  // The themed look answers true; the flat look computes its answer, which the Office 2003 look
  // inherits.
  virtual Boolean IsQuickControlPopupOnRight() const;

  // --- Begin groups and separators ----------------------------------------

  virtual Integer BarBeginGroupSideSize();
  // The flat and themed looks override both BarBeginGroupSideSize and BarBeginGroupSize.
  virtual Integer BarBeginGroupSize();
  // AHorz selects a horizontal or vertical group line; the flat, themed and Office 2003 looks
  // override it.
  virtual void BarDrawBeginGroup(TCustomnbBarControl* ABarControl, win::HDC DC, TRect ABeginGroupRect,
                                 win::HBRUSH AToolbarBrush, Boolean AHorz);
  // Canvas-based, unlike BarDrawBeginGroup, which takes a device context; no look below overrides
  // it.
  virtual void ExtraMenuControlDrawBeginGroup(TCustomnbBarControl* AExtraMenuControl, TvlCanvas* ACanvas,
                                              TRect ABeginGroupRect, win::HBRUSH AToolbarBrush, Boolean AHorz);
  // Takes the same part enum as ItemControlGetIndents and EditControlIndents, so each part of an
  // item can get its own indents.
  virtual TRect SeparatorControlGetIndents(const TnbBarSeparatorControlDrawParams& ADrawParams,
                                           TnbBarItemControlPart ADrawAreaType) const;
  // The themed look overrides it; its TMetrics has a MenuSeparatorSize field.
  virtual Integer SubMenuGetSeparatorSize();
  // The Office 2003 look overrides only this part of separator drawing, not DrawSeparatorControl.
  virtual void DrawSeparatorGlyphAndCaption(const TnbBarSeparatorControlDrawParams& ADrawParams, const TRect& ARect);
  virtual void DrawSeparatorControl(const TnbBarSeparatorControlDrawParams& ADrawParams, const TRect& ARect);

  // --- Status-bar-like bars -----------------------------------------------

  virtual void DrawStatusBarSizeGrip(TnbBarControl* ABarControl, win::HDC DC, const TRect& R,
                                     win::HBRUSH AToolbarBrush);
  // Takes the same arguments as DrawStatusBarSizeGrip; no look below overrides either.
  virtual void BarDrawStatusBarGrip(TnbBarControl* ABarControl, win::HDC DC, const TRect& R,
                                    win::HBRUSH AToolbarBrush);
  virtual void BarDrawStatusBarBorder(TnbBarControl* ABarControl, win::HDC DC, TRect R, win::HBRUSH AToolbarBrush);
  // Its parameters match the themed look's static StatusBarFillNativeBackground, which takes the
  // rectangles by const reference and a TnbBarControl*.
  virtual void StatusBarFillBackground(TnbBarControl* ABarControl, win::HDC DC, TRect ADestR, TRect ASourceR,
                                       TRect AWholeR, win::HBRUSH ABrush, TColor AColor);
  // Takes no arguments, so a painter gives the same offsets for every status bar.
  virtual TRect StatusBarBorderOffsets();
  virtual Integer StatusBarTopBorderSize() const;
  // Keyed by the manager, as the themed look's static StatusBarNativeGripSize is.
  virtual TSize StatusBarGripSize(TnbBarManager* ABarManager);

  // --- Menus ----------------------------------------------------------------

  virtual Boolean SubMenuPaintsNonRecentItems();
  // The colour and direction come from the caller, so a menu's up and down arrows are two calls.
  virtual void DrawScrollArrow(TnbBarSubMenuControl* ABarSubMenuControl, TvlCanvas* ACanvas, const TRect& R,
                               TColor AColor, TvlArrowDirection ADirection);
  // Paint, fill, recent-line and rectangle operations for menu scroll buttons are each keyed by
  // the arrow direction; of these, only the flat look overrides one,
  // SubMenuControlDrawScrollRecentLine.
  virtual void SubMenuControlPaintScrollButton(TnbBarSubMenuControl* ABarSubMenuControl, TvlCanvas* ACanvas,
                                               TvlArrowDirection ADirection);
  virtual void SubMenuControlFillScrollButton(TnbBarSubMenuControl* ABarSubMenuControl, TvlCanvas* ACanvas,
                                              TvlArrowDirection ADirection);
  virtual void SubMenuControlDrawScrollRecentLine(TnbBarSubMenuControl* ABarSubMenuControl, TvlCanvas* ACanvas,
                                                  TvlArrowDirection ADirection);
  virtual TRect SubMenuControlScrollButtonRect(TnbBarSubMenuControl* ABarSubMenuControl,
                                               TvlArrowDirection ADirection);
  virtual Integer SubMenuControlScrollButtonHeight(TnbBarSubMenuControl* ABarSubMenuControl);
  // Scales from a text size alone, with no canvas or control.
  virtual Integer GetScrollArrowSize(Integer ATextSize);
  // R is by value and ASelected picks the selected form; only the Office 2003 look overrides it.
  virtual void SubMenuControlDrawMarkContent(TnbBarSubMenuControl* ABarSubMenuControl, win::HDC DC, TRect R,
                                             Boolean ASelected);
  virtual void SubMenuControlDrawExpandMark(TnbBarSubMenuControl* ABarSubMenuControl, const TRect& R,
                                            Boolean ASelected);
  virtual void SubMenuControlDrawMarkFrame(TnbBarSubMenuControl* ABarSubMenuControl, win::HDC DC, const TRect& R);
  virtual Boolean SubMenuScrollButtonsTakeSpace();
  // R is passed by value. The standard, flat, themed and Office 2003 looks override it, and the
  // enhanced look inherits the standard one.
  virtual void DrawItemBackgroundInSubMenu(const TnbBarButtonLikeControlDrawParams& ADrawParams, TRect R);
  // Standard 2, enhanced 12; the flat look computes its own, and the Office 2003 look inherits
  // that.
  virtual Integer SubMenuBeginGroupIndent() const;
  // Only the Office 2003 look answers for itself; SubMenuControlGetBandSize gives the band's size.
  virtual Boolean SubMenuControlHasBand() const;
  // The standard look answers true, and the enhanced look inherits it.
  virtual Boolean SubMenuControlIsOffsetRecentGroupNeeded() const;
  // The themed look answers 1; the flat look computes its own.
  virtual Integer SubMenuControlArrowsOffset() const;
  // Takes only a text size; SubMenuControlCalcDrawingConsts also hands back an arrow width,
  // through AMenuArrowWidth.
  virtual Integer SubMenuControlArrowWidth(Integer ATextSize) const;
  // The flat and themed looks override it; the themed TMetrics has a MenuBeginGroupSize field.
  virtual Integer SubMenuControlBeginGroupSize();
  virtual Integer SubMenuControlBorderSize() const;
  virtual Integer SubMenuControlNCBorderSize() const;
  // The standard look answers 2, and the enhanced look inherits it.
  virtual Integer SubMenuControlClientBorderSize() const;
  // Both AMenuArrowWidth and AMarkSize are outputs by reference, worked out from the canvas and
  // text size; the flat and Office 2003 looks override it.
  virtual void SubMenuControlCalcDrawingConsts(TvlCanvas* ACanvas, Integer ATextSize, Integer& AMenuArrowWidth,
                                               Integer& AMarkSize);
  // Only the standard look overrides it, and the enhanced look inherits that.
  virtual TRect SubMenuControlContentRectOffset(TnbBarSubMenuControl* ABarSubMenuControl) const;
  // The flat, themed and Office 2003 looks override both this and
  // SubMenuControlOffsetDetachCaptionRect, so each look that changes one changes the other.
  virtual Integer SubMenuControlDetachCaptionAreaSize(TnbBarSubMenuControl* ABarSubMenuControl) const;
  virtual Integer SubMenuControlGetBandSize(TnbBarSubMenuControl* ABarSubMenuControl) const;
  virtual Integer SubMenuControlGetControlContentIndent(TnbBarSubMenuControl* ABarSubMenuControl) const;
  virtual Integer SubMenuControlInternalBorderSize() const;
  virtual Integer SubMenuControlInternalBorderOffset() const;
  // Derives from a mark size such as the AMarkSize output of SubMenuControlCalcDrawingConsts; the
  // flat look overrides it.
  virtual Integer SubMenuControlMarkArrowSize(Integer AMarkSize) const;
  virtual Integer SubMenuControlNormalItemHeight() const;
  // The flat look overrides this icon rectangle and the text rectangle and text indent below it.
  virtual TRect SubMenuControlGetItemIconRect(const TRect& AItemRect, Integer AIconAreaSize) const;
  virtual TRect SubMenuControlGetItemTextRect(const TnbBarButtonLikeControlDrawParams& ADrawParams,
                                              const TRect& AItemRect) const;
  virtual Integer SubMenuControlGetItemTextIndent(const TnbBarItemControlDrawParams& ADrawParams) const;
  // Non-const, unlike most menu metrics; the flat and themed looks override it.
  virtual TRect SubMenuControlBeginGroupRect(TnbBarSubMenuControl* ABarSubMenuControl, TnbBarItemControl* AControl,
                                             const TRect& AItemRect);
  // R is in and out.
  virtual void SubMenuControlOffsetDetachCaptionRect(TnbBarSubMenuControl* ABarSubMenuControl, TRect& R) const;
  virtual void SubMenuControlDrawScrollButton(TnbBarSubMenuControl* ABarSubMenuControl, TvlCanvas* ACanvas,
                                              TvlArrowDirection AArrowDirection);
  // ARect is by value and both a brush and a colour are given; only the Office 2003 look overrides
  // it.
  virtual void SubMenuControlDrawBackground(TnbBarSubMenuControl* ABarSubMenuControl, TvlCanvas* ACanvas,
                                            TRect ARect, win::HBRUSH ABrush, TColor AColor);
  // The flat, themed and Office 2003 looks override both this border and the client border below.
  virtual void SubMenuControlDrawBorder(TnbBarSubMenuControl* ABarSubMenuControl, win::HDC DC, TRect R);
  virtual void SubMenuControlDrawClientBorder(TnbBarSubMenuControl* ABarSubMenuControl, win::HDC DC, const TRect& R,
                                              win::HBRUSH ABrush);
  // The flat and Office 2003 looks override it.
  virtual void SubMenuControlDrawDetachCaption(TnbBarSubMenuControl* ABarSubMenuControl, win::HDC DC, TRect R);
  // Overridden by the flat and themed looks.
  virtual void SubMenuControlDrawBeginGroup(TnbBarSubMenuControl* ABarSubMenuControl, TnbBarItemControl* AControl,
                                            TvlCanvas* ACanvas, const TRect& ABeginGroupRect);
  // AIndex is a plain Integer passed with the item control; only the standard look overrides it.
  virtual void SubMenuControlDrawItemFrame(TnbBarSubMenuControl* ABarSubMenuControl, TnbBarItemControl* AControl,
                                           win::HDC DC, TRect AItemRect, Integer AIndex) const;
  // Gets no menu control, only a canvas and rectangle, so nothing per menu reaches it; the flat
  // and themed looks override it.
  virtual void SubMenuControlDrawSeparator(TvlCanvas* ACanvas, const TRect& ARect);
  // ABkBrush is in and out: the caller's brush handle can come back replaced.
  virtual void SubMenuControlPrepareBkBrush(TnbBarSubMenuControl* ABarSubMenuControl, win::HBRUSH& ABkBrush) const;
  // The flat look overrides it.
  virtual Integer SubMenuControlTextSize(TvlCanvas* ACanvas) const;
  // The flat, themed and Office 2003 looks override it.
  virtual win::HBRUSH SubMenuControlToolbarItemsBrush(TnbBarSubMenuControl* ABarSubMenuControl) const;
  // None of the application menu operations is overridden by the painters below.
  virtual void ApplicationMenuDrawBorder(TnbBarSubMenuControl* ABarSubMenuControl, win::HDC DC, const TRect& ARect);
  // R is in and out.
  virtual void ApplicationMenuDrawButton(const TnbBarApplicationMenuButtonControlDrawParams& ADrawParams, TRect& R);
  virtual void ApplicationMenuDrawContentArea(TnbBarSubMenuControl* ABarSubMenuControl, TvlCanvas* ACanvas,
                                              const TRect& AContentRect, const TRect& AItemsArea);
  virtual TRect ApplicationMenuGetFrameSizes();
  // Canvas-based with both a brush and a colour; not overridden below.
  virtual void ExtraMenuControlDrawBackground(TCustomnbBarControl* AExtraMenuControl, TvlCanvas* ACanvas,
                                              TRect ARect, win::HBRUSH ABrush, TColor AColor);

  // --- Hints and screen tips ------------------------------------------------

  virtual void CalculateHintPosition(TCustomnbBarControl* ABarControl, const TRect& AItemRect,
                                     const TPoint& ACursorPos, Integer AHintHeight, TPoint& APosition);
  // The caller owns the result (nil until the hint windows come).
  virtual TnbBarHintViewInfo* CreateHintViewInfo(TnbBarManager* ABarManager, const String& AHint,
                                                 const String& AShortCut, TnbBarScreenTip* AScreenTip);
  // None of the screen-tip colours, footer size or drawing operations is overridden by the
  // painters below.
  virtual TColor ScreenTipGetDescriptionTextColor();
  virtual TColor ScreenTipGetTitleTextColor();
  virtual Integer ScreenTipGetFooterLineSize();
  virtual void ScreenTipDrawBackground(TvlCanvas* ACanvas, TRect ARect);
  virtual void ScreenTipDrawFooterLine(TvlCanvas* ACanvas, const TRect& ARect);

  // --- Item controls: glyphs, text and colours ----------------------------

  virtual void CalculateButtonCaptionRect(const TnbBarButtonLikeControlDrawParams& ADrawParams, TRect& ARect,
                                          const TRect& AImageBounds, Cardinal& AAlignment);
  // The standard, flat, themed and Office 2003 looks override it. The run of Boolean flags has to
  // be passed in this exact order; a swap between two of them still compiles.
  virtual void DrawGlyphEdge(TnbBarItemControl* ABarItemControl, win::HDC DC, win::HBRUSH ABrush, Boolean ANeedBorder,
                             const TRect& R, TnbBarPaintType APaintType, Boolean AGlyphEmpty, Boolean ASelected,
                             Boolean ADowned, Boolean ADrawDowned, Boolean ADroppedDown, Boolean AIsSplit);
  // X, Y and AScale are plain Integers. The standard, flat and themed looks override it, and the
  // Office 2003 look inherits the flat one.
  virtual void DrawCheckSign(TnbBarItemControl* ABarItemControl, win::HDC DC, Integer X, Integer Y, Integer AScale);
  virtual void DrawMenuItemCheck(TnbBarItemControl* ABarItemControl, win::HDC DC, const TRect& R,
                                 TnbBarPaintType APaintType, Boolean ADowned);
  // Takes no item control; the flat and Office 2003 looks override it.
  virtual void FrameSelectedRect(win::HDC DC, const TRect& R);
  // The Office 2003 look overrides this and GetDisabledTextColorPair, but not GetEnabledTextColor.
  virtual TColor GetSystemTextColor(TnbBarItemControl* ABarItemControl, Boolean ASelected, Boolean AFlat);
  // Both colours are outputs by reference.
  virtual void GetDisabledTextColorPair(TnbBarItemControl* ABarItemControl, Boolean ASelected, Boolean AFlat,
                                        TColor& AColor1, TColor& AColor2);
  virtual TColor GetEnabledTextColor(TnbBarItemControl* ABarItemControl, Boolean ASelected, Boolean AFlat);
  virtual TColor GetDropDownArrowColor(const TnbBarButtonLikeControlDrawParams& ADrawParams);
  // The themed look answers true for any bar control; the Office 2003 look decides for itself.
  virtual Boolean UseFadedDisabledImages(TCustomnbBarControl* ABarControl);
  // Only the themed look overrides it.
  virtual Boolean IsItemControlFlatHighlighted(TnbBarItemControl* ABarItemControl);
  virtual Boolean UseTextColorForArrows();
  // Alignment and format are Cardinal flags passed through unchanged by the signature; no look
  // below overrides it.
  virtual void DrawButtonCaptionText(const TnbBarButtonLikeControlDrawParams& ADrawParams, const TRect& ARect,
                                     Cardinal AAlignment, Cardinal AFormat);
  // ARect is in and out; takes the general item draw parameters, not the button-like ones.
  virtual void CalculateButtonTextRect(const TnbBarItemControlDrawParams& ADrawParams, TRect& ARect);
  // AParts holds APartCount rectangles (the item control's part array).
  virtual void CalculateButtonParts(const TnbBarButtonLikeControlDrawParams& ADrawParams, TRect* AParts,
                                    Integer APartCount, const TRect& AItemRect);
  // AEnabled selects the enabled or disabled case; both colours come back by reference.
  virtual void GetTextColors(TnbBarItemControl* ABarItemControl, Boolean AEnabled, Boolean ASelected, Boolean AFlat,
                             TColor& AColor1, TColor& AColor2);
  // Virtual, while GetSmallImageBounds is not, so a look can change where large images go but not
  // small ones.
  virtual TRect GetLargeImageBounds(TnbBarItemControl* AItemControl, const TSize& AImageSize,
                                    const TRect& ADrawRect, TnbBarPaintType APaintType,
                                    TnbBarItemControlViewStructure AViewStructure, TnbBarGlyphLayout AGlyphLayout);
  // AOpaque is a flag the caller passes in; no look below overrides it or the frame-rectangle
  // form.
  virtual void DrawBackground(TnbBarItemControl* ABarItemControl, win::HDC DC, const TRect& R, win::HBRUSH ABrush,
                              Boolean AOpaque) const;
  virtual void DrawBackgroundFrameRect(TnbBarItemControl* ABarItemControl, win::HDC DC, TRect R, win::HBRUSH ABrush,
                                       Boolean AOpaque) const;
  // Only the standard look overrides it.
  virtual void DrawDisabledShadowRect(TnbBarItemControl* ABarItemControl, win::HDC DC, TRect R) const;
  virtual void DrawItemBackground(TnbBarItemControl* ABarItemControl, TvlCanvas* ACanvas, const TRect& ASourceRect,
                                  win::HBRUSH ABrush);
  // AImageBounds is an output by reference; AFullBounds is read only. Looks below do not override
  // this long form.
  virtual void DrawGlyph(TnbBarItemControl* ABarItemControl, win::HDC ADC, TRect ADrawRect, const TRect& AFullBounds,
                         TRect& AImageBounds, TnbBarPaintType APaintType, TnbBarItemControlViewStructure AViewStructure,
                         TnbBarItemControlViewSize AViewSize, Boolean AGlyphEmpty, Boolean ASelected, Boolean ADowned,
                         Boolean ADrawDowned, Boolean ADroppedDown, Boolean ACenter, Boolean AForceUseBkBrush,
                         Boolean AGrayScale, Boolean AIsSplit);
  // AGlyph, AImages and AImageIndex are the same triple that GetImageParams hands back through
  // ACurrentGlyph, ACurrentImages and ACurrentImageIndex.
  virtual void DrawGlyphAndBkgnd(TnbBarItemControl* ABarItemControl, win::HDC ADC, const TRect& R,
                                 const TRect& AGlyphRect, TnbBarPaintType APaintType, TBitmap* AGlyph,
                                 TCustomImageList* AImages, Integer AImageIndex, Boolean AGlyphEmpty,
                                 Boolean ASelected, Boolean ADowned, Boolean ADrawDowned, Boolean ADroppedDown,
                                 Boolean AForceUseBkBrush, Boolean AGrayScale, Boolean AIsSplit);
  // APaintRect is by value; AEnabled, ASelected, ARotated, AClipped and AFlatText are separate
  // Boolean flags in this order.
  virtual void DrawItemText(TnbBarItemControl* ABarItemControl, win::HDC ADC, const String& S, TRect APaintRect,
                            Cardinal AAlignment, Boolean AEnabled, Boolean ASelected, Boolean ARotated,
                            Boolean AClipped, Boolean AFlatText, Cardinal AFormat);
  // R is taken by non-const reference, so the caller's rectangle can come back changed; the flat
  // look overrides it.
  virtual void DrawLowered(win::HDC DC, TRect& R) const;
  // R is in and out. The standard, flat and Office 2003 looks override it.
  virtual void FrameAndFillRect(TnbBarItemControl* ABarItemControl, win::HDC DC, TRect& R, Boolean Enabled,
                                Boolean Selected, Boolean Pressed) const;
  // The standard look fixes these; GetEditTextParams starts from them.
  virtual TRect GetCaptionOffsets() const;
  // Takes the glyph state flags of DrawGlyph except the centring, split, view and bounds
  // arguments; the standard, flat and themed looks override it.
  virtual win::HBRUSH GlyphBkgndBrush(TnbBarItemControl* ABarItemControl, TnbBarPaintType APaintType,
                                      Boolean AGlyphEmpty, Boolean ASelected, Boolean ADowned, Boolean ADrawDowned,
                                      Boolean ADroppedDown, Boolean AForceUseBkBrush, Boolean AGrayScale) const;
  // Standard gives 1 for both shifts; the themed look gives 1 here and 0 or 1 for the drawn-downed
  // shift.
  virtual Integer GlyphDownShift(TnbBarItemControl* ABarItemControl) const;
  virtual Integer GlyphDrawDownedShift(TnbBarItemControl* ABarItemControl, Boolean ADown) const;
  // The themed look answers true; the flat and Office 2003 looks each compute their own.
  virtual Boolean IsFlatGlyphImage() const;
  virtual Boolean IsFlatItemText() const;
  virtual Boolean IsFlatItemTextForMenu() const;
  virtual Boolean IsCustomSelectedTextColorExists(TnbBarItemControl* ABarItemControl);
  // The flat look overrides it, and the Office 2003 look inherits that.
  virtual Boolean IsGlyphImageBackgroundOpaque(TnbBarItemControl* ABarItemControl, Boolean ADown,
                                               Boolean ADrawDowned, Boolean ASelected, Boolean AGlyphEmpty) const;
  // The flat and Office 2003 looks each override it.
  virtual Boolean IsGlyphImageHasShadow() const;
  virtual Boolean IsGlyphImageTransparent(TnbBarItemControl* ABarItemControl) const;
  // Only the Office 2003 look overrides it.
  virtual Boolean IsItemTextSelectedInverted() const;
  // The standard look answers 1; the flat look computes its own.
  virtual Integer LoweredBorderSize(TnbBarItemControl* ABarItemControl) const;
  virtual Integer TextAreaOffset(TnbBarItemControl* ABarItemControl) const;
  virtual Integer GetTailAreaSize(const TnbBarItemControlDrawParams& ADrawParams) const;
  // One call per part, keyed by the same part enum as SeparatorControlGetIndents and
  // EditControlIndents.
  virtual TRect ItemControlGetIndents(const TnbBarItemControlDrawParams& ADrawParams,
                                      TnbBarItemControlPart ADrawAreaType) const;

  // --- Buttons and drop-down arrows ---------------------------------------

  virtual void DrawSmallArrow(win::HDC DC, const TRect& R, TvlArrowDirection ADirection, Boolean AEnabled,
                              Boolean ASelected, Boolean AFlat, TColor AColor);
  // The Boolean order here is ASelected then AEnabled, the reverse of DrawSmallArrow; both are
  // Boolean, so a call with them swapped still compiles. The Office 2003 look overrides both arrow
  // operations.
  virtual void DrawSizedArrow(win::HDC DC, const TRect& R, TvlArrowDirection ADirection, Integer ASize,
                              Boolean ASelected, Boolean AEnabled, Boolean AFlat, TColor AColor);
  virtual TRect GetControlArrowIndents();
  // AWidth is in and out: the caller passes a width and reads back the width with the arrow space.
  virtual void AddDropDownArrowSpace(const TnbBarButtonLikeControlDrawParams& ADrawParams, Integer& AWidth);
  // The flat and themed looks override both this and the large-button width.
  virtual Integer RealButtonArrowWidth(TnbBarManager* ABarManager) const;
  virtual Integer RealLargeButtonArrowWidth(TnbBarManager* ABarManager) const;
  // The flat and Office 2003 looks override it.
  virtual win::HBRUSH ButtonControlArrowBrush(const TnbBarItemControlDrawParams& ADrawParams);
  virtual Boolean IsButtonControlArrowBackgroundOpaque(const TnbBarButtonLikeControlDrawParams& ADrawParams);
  virtual Boolean IsButtonControlArrowDrawSelected(const TnbBarButtonLikeControlDrawParams& ADrawParams);
  // The themed look answers true.
  virtual Boolean IsButtonControlArrowFlat();
  virtual Boolean IsDropDownRepaintNeeded();
  // The themed look overrides the height and answers the width by calling GetButtonBorderHeight,
  // so a look derived from it that changes the height changes the width too.
  virtual Integer GetButtonBorderHeight();
  virtual Integer GetButtonBorderWidth();
  virtual Integer GetButtonHeight(Integer AIconSize, Integer ATextSize);
  virtual Integer GetButtonWidth(Integer AIconSize, Integer ATextSize);
  // Width, height and size all take an icon size and a text size; no look below overrides any of
  // the three.
  virtual TSize GetButtonSize(Integer AIconSize, Integer ATextSize);
  virtual TSize GetDefaultArrowSignSize() const;
  // DefaultHeight is in and out. The themed look adds 1 to it; the flat look overrides both this
  // and the width correction.
  virtual void CorrectButtonControlDefaultHeight(Integer& DefaultHeight) const;
  virtual void CorrectButtonControlDefaultWidth(Integer& DefaultWidth) const;
  // R is in and out.
  virtual void OffsetCaptionBounds(Boolean ADowned, Boolean ADrawDowned, TRect& R);
  virtual void OffsetEllipsisBounds(Boolean APressed, TRect& R) const;
  // ARect is by value.
  virtual void DrawButtonLikeControl(const TnbBarButtonLikeControlDrawParams& ADrawParams, TRect ARect);
  // AImageBounds is only read here; DrawGlyph is the operation that hands back a rectangle under
  // that name.
  virtual void DrawButtonLikeControlCaption(const TnbBarButtonLikeControlDrawParams& ADrawParams, const TRect& ARect,
                                            const TRect& AImageBounds);
  // R1 is by value; the themed look overrides it.
  virtual void DrawButtonControlArrow(const TnbBarButtonLikeControlDrawParams& ADrawParams, TRect R1);
  // R1 is in and out. The standard, flat and themed looks override it.
  virtual void DrawButtonControlArrowBackground(const TnbBarButtonLikeControlDrawParams& ADrawParams, TRect& R1,
                                                win::HBRUSH ABrush);
  virtual void DrawSplitControlArrow(const TnbBarButtonLikeControlDrawParams& ADrawParams, TRect ARect);
  virtual void DrawAssociateControlArrow(const TnbBarButtonLikeControlDrawParams& ADrawParams, TRect ARect);

  // --- Edits and combos -----------------------------------------------------

  virtual void DrawComboDropDownArrow(const TnbBarEditLikeControlDrawParams& ADrawParams, const TRect& R,
                                      TColor AColor, Integer ASize);
  virtual void EditControlCorrectTextRect(TnbBarEditControl* ABarEditControl, TRect& R);
  // AParts is filled like in CalculateButtonParts, with APartCount rectangles from the item
  // rectangle; CalculateEditParts below takes the same shape.
  virtual void CalculateComboParts(const TnbBarEditLikeControlDrawParams& ADrawParams, TRect* AParts,
                                   Integer APartCount, const TRect& AItemRect);
  virtual void CalculateEditParts(const TnbBarEditLikeControlDrawParams& ADrawParams, TRect* AParts,
                                  Integer APartCount, const TRect& AItemRect);
  // The themed and Office 2003 looks override it; the caller supplies the arrow width to start
  // from.
  virtual Integer ComboBoxArrowWidth(TCustomnbBarControl* ABarControl, Integer AArrowWidth);
  virtual Integer EditTextSize(TCustomnbBarControl* ABarControl, Integer ATextHeight) const;
  // Both are outputs by reference; the standard look overrides it, and the enhanced look inherits
  // that.
  virtual void GetEditTextVerticalOffsets(Integer& ATop, Integer& ABottom) const;
  // The flat and Office 2003 looks override both this colour and the button brush below.
  virtual TColor ComboControlArrowColor(const TnbBarItemControlDrawParams& ADrawParams);
  virtual win::HBRUSH ComboControlButtonBrush(const TnbBarItemControlDrawParams& ADrawParams);
  // The themed look answers 0.
  virtual Integer ComboControlArrowOffset() const;
  virtual TRect ComboControlButtonOffsets(TnbBarPaintType APaintType) const;
  // AInClientArea is passed by the caller; the themed look overrides it.
  virtual void ComboControlDrawArrowButton(const TnbBarEditLikeControlDrawParams& ADrawParams, TRect ARect,
                                           Boolean AInClientArea);
  // ARect is in and out. The standard, flat and Office 2003 looks override it.
  virtual void ComboControlDrawSimpleButton(const TnbBarEditLikeControlDrawParams& ADrawParams, TRect& ARect,
                                            win::HBRUSH ABrush) const;
  virtual Integer DropDownListBoxBorderSize() const;
  // The standard and Office 2003 looks override it.
  virtual void DropDownListBoxDrawBorder(win::HDC DC, TColor AColor, TRect ARect);
  // Uses a TCanvas, not the TvlCanvas most operations take.
  virtual void EditDrawInterior(TnbBarEditControl* ABarEditControl, TnbBarEdit* ABarEdit, TCanvas* ACanvas, TRect R,
                                TnbBarItemLink* ItemLink) const;
  // Fills ALookAndFeel for the manager rather than returning a value.
  virtual void EditGetRealLookAndFeel(TnbBarManager* ABarManager, TvlLookAndFeel* ALookAndFeel);
  // Edit colours are Cardinal, not TColor. The themed look overrides the enabled and disabled
  // background and text colours; the Office 2003 look overrides only the disabled ones.
  virtual Cardinal EditGetEnabledBkColor(TnbBarCustomEditControl* ABarItemControl);
  virtual Cardinal EditGetDisabledBkColor(TnbBarCustomEditControl* ABarItemControl);
  virtual Cardinal EditGetBkColor(const TnbBarEditLikeControlDrawParams& ADrawParams);
  virtual Cardinal EditGetEnabledTextColor();
  virtual Cardinal EditGetDisabledTextColor();
  virtual Cardinal EditGetTextColor(TnbBarCustomEditControl* ABarItemControl);
  // Both colours come back by reference.
  virtual void EditGetColors(TnbBarCustomEditControl* ABarItemControl, Cardinal& ATextColor, Cardinal& ABkColor);
  virtual Boolean EditButtonAllowOffsetContent();
  virtual Boolean EditButtonAllowCompositeFrame();
  virtual Boolean EditButtonAllowHotTrack(const TnbBarItemControlDrawParams& ADrawParams) const;
  virtual Boolean EditButtonIsCustomBorder();
  // AState is a plain Integer; the Office 2003 look overrides this together with
  // EditButtonDrawBackground.
  virtual Boolean EditButtonIsCustomBackground(Integer AState);
  virtual void EditButtonCorrectDefaultWidth(Integer& ADefaultWidth);
  virtual void EditButtonDrawBackground(const TnbBarEditLikeControlDrawParams& ADrawParams, Integer AState,
                                        TRect ARect, win::HBRUSH ABrush);
  // ADrawRect and AContentRect are both in and out.
  virtual void EditButtonDrawBorder(const TnbBarItemControlDrawParams& ADrawParams, Integer AState,
                                    TRect& ADrawRect, TRect& AContentRect);
  // Uses a TCanvas and the owner-draw state set; the flat and themed looks override it.
  virtual void CustomComboDrawItem(TnbBarCustomCombo* ABarCustomCombo, TCanvas* ACanvas, Integer AIndex, TRect ARect,
                                   TOwnerDrawState AState, Boolean AInteriorIsDrawing) const;
  virtual void DrawEditLikeControl(const TnbBarEditLikeControlDrawParams& ADrawParams, TRect ARect);
  // The flat, themed and Office 2003 looks override it; the themed TMetrics carries an
  // EditBorderOffsets rectangle.
  virtual TRect EditControlBorderOffsets(TnbBarPaintType APaintType) const;
  virtual void EditControlDrawBackground(const TnbBarEditLikeControlDrawParams& ADrawParams);
  // ARect is in and out. The flat, themed and Office 2003 looks override it.
  virtual void EditControlDrawBorder(const TnbBarEditLikeControlDrawParams& ADrawParams, TRect& ARect);
  virtual void EditControlDrawCaption(const TnbBarEditLikeControlDrawParams& ADrawParams, const TRect& ARect);
  // Only the flat look overrides it.
  virtual void EditControlDrawSelectionFrame(const TnbBarEditLikeControlDrawParams& ADrawParams, const TRect& ARect);
  virtual void EditControlDrawGlyph(const TnbBarEditLikeControlDrawParams& ADrawParams, TRect ARect);
  virtual Boolean EditControlCaptionBackgroundIsOpaque(const TnbBarEditLikeControlDrawParams& ADrawParams) const;
  // The flat, themed and Office 2003 looks override it.
  virtual Boolean EditControlCaptionRightIndentIsOpaque(const TnbBarEditLikeControlDrawParams& ADrawParams) const;
  virtual void EditControlDrawTextField(TnbBarEditControl* ABarEditControl, TvlCanvas* ACanvas, const TRect& ARect);
  // Only the Office 2003 look overrides it.
  virtual Boolean EditControlShowIconDefault(const TnbBarEditLikeControlDrawParams& ADrawParams) const;
  // Keyed by the part enum shared with ItemControlGetIndents.
  virtual TRect EditControlIndents(const TnbBarEditLikeControlDrawParams& ADrawParams,
                                   TnbBarItemControlPart ADrawAreaType) const;
  virtual Integer EditControlCaptionLeftIndent(const TnbBarEditLikeControlDrawParams& ADrawParams) const;
  // Only the flat look overrides the relative indent.
  virtual Integer EditControlCaptionRelativeLeftIndent(const TnbBarEditLikeControlDrawParams& ADrawParams) const;
  // The themed look answers 6 for any parameters; the flat and Office 2003 looks compute their
  // own.
  virtual Integer EditControlCaptionAbsoluteLeftIndent(const TnbBarEditLikeControlDrawParams& ADrawParams) const;
  // The themed look answers 5; the flat look computes its own.
  virtual Integer EditControlCaptionRightIndent() const;
  // The themed look answers a rectangle with 5 in its first field and 0 in the others; the flat
  // and Office 2003 looks compute their own.
  virtual TRect EditControlSubMenuGlyphIndents(const TnbBarEditLikeControlDrawParams& ADrawParams) const;
  virtual win::HBRUSH EditControlGetRightCaptionIndentBrush(TnbBarCustomEditControl* ABarEditControl) const;
  virtual Boolean EditControlGlyphIsDrawSelected(TnbBarCustomEditControl* ABarEditControl) const;
  // Takes the window as win::HWND and a flag from the caller.
  virtual void EditControlUpdateWndText(TnbBarEditControl* ABarEditControl, win::HWND AHandle,
                                        Boolean ANotEqual) const;
  // The flat look overrides it.
  virtual Boolean HasEditControlExternalFrame(TnbBarPaintType APaintType, Boolean ASelected) const;

  // --- Colour combos --------------------------------------------------------

  virtual Integer CustomColorButtonDotOffset(Integer ADotSize);
  // No look below overrides it.
  virtual TRect CalculateCustomColorButtonRect(const TnbBarColorComboControlDrawParams& ADrawParams,
                                               const TRect& ARect);
  virtual Integer GetCustomColorButtonWidth(TnbBarPaintType APaintType, const TRect& ARect);
  // The themed look overrides the single dot, not DrawCustomColorButtonDots.
  virtual void DrawCustomColorButtonDot(const TnbBarColorComboControlDrawParams& ADrawParams, const TRect& R);
  virtual void DrawCustomColorButtonDots(const TnbBarColorComboControlDrawParams& ADrawParams, const TRect& ARect);
  virtual void FillArrowRect(TvlCanvas* ACanvas, const TRect& R, TColor AColor);
  // Fills AParts like the other part calculators.
  virtual void CalculateColorComboParts(const TnbBarColorComboControlDrawParams& ADrawParams, TRect* AParts,
                                        Integer APartCount, const TRect& AItemRect);
  virtual Boolean ColorComboHasCompleteFrame();
  virtual Boolean IsCustomColorButtonVisible(const TnbBarColorComboControlDrawParams& ADrawParams);
  // ARect is in and out.
  virtual void ColorComboCorrectFrameRect(const TnbBarColorComboControlDrawParams& ADrawParams, TRect& ARect);
  // The themed look answers a rectangle with 1 in every field, for any paint type.
  virtual TRect GetCustomColorButtonIndents(TnbBarPaintType APaintType);
  // The themed look overrides both the custom button and its adjacent zone.
  virtual void ColorComboDrawCustomButton(const TnbBarColorComboControlDrawParams& ADrawParams, TRect ARect);
  virtual void ColorComboDrawCustomButtonAdjacentZone(const TnbBarColorComboControlDrawParams& ADrawParams,
                                                      TRect ARect);

  // --- Spin edits -----------------------------------------------------------

  virtual void DrawSpinArrow(const TnbBarSpinEditDrawParams& ADrawParams, const TPoint& P, Integer AButtonIndex);
  // Fills AParts like the other part calculators; the flat look overrides it and DrawSpinArrow.
  virtual void CalculateSpinEditParts(const TnbBarSpinEditDrawParams& ADrawParams, TRect* AParts, Integer APartCount,
                                      const TRect& AItemRect);
  // ARect is by value; the returned point is the kind DrawSpinArrow takes as P.
  virtual TPoint GetSpinEditArrowPos(const TnbBarSpinEditDrawParams& ADrawParams, TRect ARect, Integer AButtonIndex);
  // ARect is in and out.
  virtual void SpinEditCorrectFrameRect(const TnbBarItemControlDrawParams& ADrawParams, TRect& ARect);
  virtual TSize GetSpinEditArrowSize(Integer AHeight);
  // Selects the button by the TnbBarSpinEditButton enum, while the other spin operations take an
  // Integer index.
  virtual TRect GetSpinEditButtonBounds(const TnbBarSpinEditDrawParams& ADrawParams, const TRect& ARect,
                                        TnbBarSpinEditButton AButton);
  // The themed look answers an empty-initialised rectangle for any paint type.
  virtual TRect GetSpinEditButtonIndents(TnbBarPaintType APaintType);
  virtual Integer GetSpinEditButtonWidth(TnbBarPaintType APaintType, const TRect& ARect);
  virtual TvlButtonState GetSpinEditButtonState(const TnbBarSpinEditDrawParams& ADrawParams, Integer AButtonIndex);
  // The flat and themed looks override it.
  virtual void SpinEditControlDrawButton(const TnbBarSpinEditDrawParams& ADrawParams, TRect ARect,
                                         Integer AButtonIndex);
  virtual void SpinEditControlDrawButtonsAdjacentZone(const TnbBarSpinEditDrawParams& ADrawParams,
                                                      const TRect& ARect);

  // --- Progress bars --------------------------------------------------------

  virtual Cardinal ProgressControlBarBrushColor() const;
  // The themed look overrides it; its TMetrics has a ProgressBarHeight field.
  virtual Integer ProgressControlBarHeight(TnbBarItemControl* ABarItemControl);
  // Only the Office 2003 look overrides it.
  virtual Integer ProgressControlIndent(const TnbBarItemControlDrawParams& ADrawParams) const;
  // BarR is by value; the colour is a Cardinal, the type ProgressControlBarBrushColor returns.
  virtual void ProgressControlDrawBar(const TnbBarProgressControlDrawParams& ADrawParams, TRect BarR,
                                      Cardinal ABarBrushColor);
  // BarR is in and out; the themed look overrides it.
  virtual void ProgressControlDrawBackground(const TnbBarItemControlDrawParams& ADrawParams, TRect& BarR);
  // BarR is by value; the themed look overrides it.
  virtual void ProgressControlDrawChunks(const TnbBarItemControlDrawParams& ADrawParams, TRect BarR,
                                         win::HBRUSH ABarBrush);
  virtual void ProgressControlFillContent(const TnbBarItemControlDrawParams& ADrawParams, const TRect& R,
                                          win::HBRUSH ABarBrush);
  virtual void ProgressControlFillDiscreteContent(const TnbBarItemControlDrawParams& ADrawParams, const TRect& R,
                                                  win::HBRUSH ABarBrush);

  // --- In-place sub-items and containers ----------------------------------

  virtual Integer ContainerControlSubMenuOffset() const;
  // Takes no arguments; only the Office 2003 look overrides it.
  virtual win::HBRUSH InPlaceSubItemControlBrush() const;
  virtual Integer InPlaceSubItemGetArrowWidth(const TnbBarInPlaceSubItemControlDrawParams& ADrawParams) const;
  virtual Integer InPlaceSubItemGetTextIndent() const;
  // The flat look overrides both flat-text and arrow-selected queries.
  virtual Boolean InPlaceSubItemControlIsFlatItemText(const TnbBarInPlaceSubItemControlDrawParams& ADrawParams);
  virtual Boolean InPlaceSubItemControlIsArrowSelected(const TnbBarInPlaceSubItemControlDrawParams& ADrawParams);
  virtual void InPlaceSubItemControlDrawArrow(const TnbBarInPlaceSubItemControlDrawParams& ADrawParams,
                                              TvlArrowDirection ADirection, TRect ARect);
  virtual void InPlaceSubItemControlDrawBackground(const TnbBarInPlaceSubItemControlDrawParams& ADrawParams,
                                                   TRect ARect);
  virtual void InPlaceSubItemControlDrawInMenu(const TnbBarInPlaceSubItemControlDrawParams& ADrawParams,
                                               TRect ARect);

  // --- Static items ---------------------------------------------------------

  virtual void DrawStaticBackground(const TnbBarStaticLikeControlDrawParams& ADrawParams, TRect ARect);
  // ARect is in and out; the flat look overrides it.
  virtual void DrawStaticBorder(const TnbBarStaticLikeControlDrawParams& ADrawParams, TRect& ARect);
  virtual void DrawStaticGlyphAndCaption(const TnbBarStaticLikeControlDrawParams& ADrawParams, const TRect& ARect);
  // ARect is in and out; AIndentsRect is read only.
  virtual void DrawStaticLikeControl(const TnbBarStaticLikeControlDrawParams& ADrawParams, TRect& ARect,
                                     const TRect& AIndentsRect);
  virtual Boolean StaticBackgroundIsOpaque(const TnbBarItemControlDrawParams& ADrawParams) const;
  // Non-const; takes the same border style type as the flat look's StaticBorderBrush.
  virtual TRect StaticControlGetBorderOffsets(TCustomnbBarControl* AParent, TnbBarStaticBorderStyle ABorderStyle);

  // --- Drop-down windows ----------------------------------------------------

  virtual void SysPanelCalcSize(win::HWND AHandle, TRect& ARect, TnbCorner& Corner, TnbBarItem* Combo,
                                Boolean AllowResizing) const;
  // CloseButtonRect and GripRect are outputs by reference. The flat and themed looks override it.
  virtual void SysPanelDraw(win::HWND AHandle, Boolean AllowResizing, Boolean MouseAboveCloseButton,
                            Boolean CloseButtonIsTracking, TRect& CloseButtonRect, TRect& GripRect,
                            TnbCorner Corner) const;
  // Only the themed look overrides it.
  virtual Integer SysPanelSize() const;

  // --- Date navigator buttons -----------------------------------------------

  virtual void DrawCenteredText(win::HDC DC, const TRect& R, Boolean AOpaque, const String& AText, Integer AOffset);
  // The themed look answers true; the flat look decides for itself.
  virtual Boolean IsDateNavigatorFlat() const;
  // The flat, themed and Office 2003 looks override it; the themed static
  // DateNavigatorDrawNativeButton takes the same arguments with R by const reference.
  virtual void DateNavigatorDrawButton(TnbBarItem* ABarItem, win::HDC DC, TRect R, const String& ACaption,
                                       Boolean APressed);
  // Only the Office 2003 look overrides it.
  virtual TColor DateNavigatorHeaderColor();

  // --- Not overridable --------------------------------------------------------

  // The look-and-feel painter's arrow points for the rectangle, size and
  // direction.
  void CalculateArrowPoints(const TRect& ARect, Integer AArrowSize, TvlArrowDirection AArrowDirection,
                            TvlArrowPoints& P) const;
  // The bounding rectangle of the three points.
  TRect GetArrowRectByPoints(const TvlArrowPoints& P, TvlArrowDirection AArrowDirection) const;
  // Combines the canvas clip region with the arrow triangle.
  void SetArrowRegion(TvlCanvas* ACanvas, TvlArrowDirection AArrowDirection, const TvlArrowPoints& P,
                      TvlRegionOperation AOperation) const;
  // Which image to draw and where (nothing until the item controls come:
  // AGlyphEmpty stays, no glyph, no images, index -1, the draw rectangle).
  void GetImageParams(TnbBarItemControl* AItemControl, const TRect& ADrawRect, TnbBarPaintType APaintType,
                      TnbBarItemControlViewStructure AViewStructure, TnbBarItemControlViewSize AViewSize,
                      Boolean ACenter, Boolean ASelected, Boolean ADowned, Boolean ADrawDowned, Boolean& AGlyphEmpty,
                      TBitmap*& ACurrentGlyph, TCustomImageList*& ACurrentImages, Integer& ACurrentImageIndex,
                      TRect& AImageBounds);
  // Not virtual, so every look uses the same small-image placement.
  TRect GetSmallImageBounds(TnbBarItemControl* AItemControl, const TSize& AImageSize, const TRect& ADrawRect,
                            TnbBarPaintType APaintType, TnbBarItemControlViewStructure AViewStructure,
                            Boolean ACenter, Boolean AGlyphEmpty, Boolean AStretchGlyph, Boolean ADowned,
                            Boolean ADrawDowned) const;
  // The short form of DrawGlyph: view structure and size from the item
  // control, no grey scale.
  void DrawGlyph(TnbBarItemControl* ABarItemControl, win::HDC ADC, TRect ADrawRect, const TRect& AFullBounds,
                 TnbBarPaintType APaintType, Boolean AGlyphEmpty, Boolean ASelected, Boolean ADowned,
                 Boolean ADrawDowned, Boolean ADroppedDown, Boolean ACenter, Boolean AForceUseBkBrush,
                 Boolean AIsSplit);
  // Not virtual, so a look changes menu items only through the virtual operations it calls.
  void DrawGlyphAndTextInSubMenu(const TnbBarButtonLikeControlDrawParams& ADrawParams, const TRect& R);
  // AMaxLineCount is a plain Integer bound on the lines drawn.
  void DrawItemMultilineText(const TnbBarItemControlDrawParams& ADrawParams, const String& AText,
                             const TRect& ATextRect, Cardinal AAlignment, Integer AMaxLineCount);
  // R is by value.
  void DrawItemTextInSubMenu(const TnbBarButtonLikeControlDrawParams& ADrawParams, TRect R);
  // FingersSize of the bar's window when it shows fingers, else
  // EmptyFingersSize.
  Integer BarFingersSize(TnbBar* ABar);
  // Not virtual; takes rectangles by const reference.
  void BarFillParentBackground(TCustomnbBarControl* ABarControl, win::HDC DC, const TRect& ADestR,
                               const TRect& ASourceR, win::HBRUSH ABrush, TColor AColor);
  // Offsets: GetCaptionOffsets with top and bottom from
  // GetEditTextVerticalOffsets; the height correction is what the new top
  // and bottom take away.
  void GetEditTextParams(TRect& AOffsets, Integer& AHeightCorrection) const;
  // Not virtual; takes the paint type as the border offsets do.
  TRect EditControlGetContentRect(TnbBarPaintType APaintType, const TRect& ARect) const;

 private:
  // Private, so derived painters read it only through Data.
  TvlCustomLookAndFeelPainterClass FData;
};

using TnbBarPainterClass = TClassOf<TnbBarPainter>;

// The classic three-dimensional look drawn with edges, frame controls and
// system colours only (the style bmsStandard). nbBarPainterStandard.cpp.
class TnbBarStandardPainter : public TnbBarPainter {
  // Given the class and its base, as in each painter class here.
  CL_CLASS(TnbBarStandardPainter, TnbBarPainter)
 public:
  void DrawGlyphEdge(TnbBarItemControl* ABarItemControl, win::HDC DC, win::HBRUSH ABrush, Boolean ANeedBorder,
                     const TRect& R, TnbBarPaintType APaintType, Boolean AGlyphEmpty, Boolean ASelected,
                     Boolean ADowned, Boolean ADrawDowned, Boolean ADroppedDown, Boolean AIsSplit) override;
  void DrawCheckSign(TnbBarItemControl* ABarItemControl, win::HDC DC, Integer X, Integer Y, Integer AScale) override;
  // Inherited unchanged by TnbBarEnhancedPainter.
  Boolean IsStandardLook() override { return true; }
  // Both parameters are unnamed, so the answer cannot depend on them.
  Boolean IsBarRectSmall(TnbBarControl*, const TRect&) override { return false; }
  void DrawBarChevronSign(TnbBarControl* ABarControl, win::HDC DC, const TRect& R, Integer APosition) override;
  void DrawBarMarkBackground(TnbBarControl* ABarControl, win::HDC DC, const TRect& R,
                             win::HBRUSH AToolbarBrush) override;
  // A constant; the enhanced look inherits it.
  Integer GetBorderSize() override { return 2; }
  void DrawDisabledShadowRect(TnbBarItemControl* ABarItemControl, win::HDC DC, TRect R) const override;
  void DrawItemBackgroundInSubMenu(const TnbBarButtonLikeControlDrawParams& ADrawParams, TRect R) override;
  void FrameAndFillRect(TnbBarItemControl* ABarItemControl, win::HDC DC, TRect& R, Boolean Enabled,
                        Boolean Selected, Boolean Pressed) const override;
  // A constant rectangle: 2 in the first and third fields, 1 in the second and fourth.
  TRect GetCaptionOffsets() const override { return TRect{2, 1, 2, 1}; }
  win::HBRUSH GlyphBkgndBrush(TnbBarItemControl* ABarItemControl, TnbBarPaintType APaintType, Boolean AGlyphEmpty,
                              Boolean ASelected, Boolean ADowned, Boolean ADrawDowned, Boolean ADroppedDown,
                              Boolean AForceUseBkBrush, Boolean AGrayScale) const override;
  // Both shifts are 1, whatever the item control or the down flag.
  Integer GlyphDownShift(TnbBarItemControl*) const override { return 1; }
  Integer GlyphDrawDownedShift(TnbBarItemControl*, Boolean) const override { return 1; }
  Integer LoweredBorderSize(TnbBarItemControl*) const override { return 1; }
  Integer BeforeFingersSize() override { return 2; }
  // Out of line, unlike the constant BeforeFingersSize; the enhanced look overrides it again.
  Integer FingersSize(TnbBarControl* ABarControl) override;
  Integer SubMenuBeginGroupIndent() const override { return 2; }
  // GetEditTextParams uses this pair for the top and bottom of the edit text offsets.
  void GetEditTextVerticalOffsets(Integer& ATop, Integer& ABottom) const override;
  // Both constant false here; the enhanced look turns quick customizing back on but leaves hot
  // tracking off.
  Boolean BarAllowHotTrack() const override { return false; }
  Boolean BarAllowQuickCustomizing() const override { return false; }
  void BarDrawCloseButton(TnbBarControl* ABarControl, win::HDC DC, TRect R) override;
  // The enhanced look overrides this again.
  void BarDrawDockedBarBorder(TnbBarControl* ABarControl, win::HDC DC, TRect R, win::HBRUSH AToolbarBrush) override;
  void BarDrawFloatingBarBorder(TnbBarControl* ABarControl, win::HDC DC, TRect R, TRect CR,
                                win::HBRUSH AToolbarBrush) override;
  void BarDrawMDIButton(TnbBarControl* ABarControl, TnbBarMDIButton AButton, Integer AState, win::HDC DC,
                        TRect R) override;
  // The bar sizes, horizontal 4, top 2 and bottom 1; the enhanced look inherits all three.
  Integer BarHorSize() const override { return 4; }
  TRect BarMarkItemRect(TnbBarControl* ABarControl) override;
  Integer BarTopSize() const override { return 2; }
  Integer BarBottomSize() const override { return 1; }
  Boolean BarUseSystemClose() const override { return true; }
  Boolean BarUseSystemNCBorder() const override { return true; }
  void DrawButtonControlArrowBackground(const TnbBarButtonLikeControlDrawParams& ADrawParams, TRect& R1,
                                        win::HBRUSH ABrush) override;
  void ComboControlDrawSimpleButton(const TnbBarEditLikeControlDrawParams& ADrawParams, TRect& ARect,
                                    win::HBRUSH ABrush) const override;
  void DropDownListBoxDrawBorder(win::HDC DC, TColor AColor, TRect ARect) override;
  Boolean SubMenuControlIsOffsetRecentGroupNeeded() const override { return true; }
  // A constant client border of 2 pixels; the enhanced look inherits it.
  Integer SubMenuControlClientBorderSize() const override { return 2; }
  TRect SubMenuControlContentRectOffset(TnbBarSubMenuControl* ABarSubMenuControl) const override;
  void SubMenuControlDrawItemFrame(TnbBarSubMenuControl* ABarSubMenuControl, TnbBarItemControl* AControl,
                                   win::HDC DC, TRect AItemRect, Integer AIndex) const override;
  // Constant true; the enhanced look inherits it.
  Boolean CanUpdateBarPartly() override { return true; }

 protected:
  // One grip finger in AR (its corner pixel unless AEnhanced).
  void DrawFinger(TnbBarControl* ABarControl, win::HDC DC, const TRect& AR, Boolean AEnhanced);
  // The docked border and the grip with AFingers fingers.
  void DrawDockedBorderAndGrip(TnbBarControl* ABarControl, win::HDC DC, TRect R, Integer AFingers);
};

// The default style of every bar manager (bmsEnhanced): the standard look
// with one grip finger, a framed mark and quick customization.
// nbBarPainterEnhanced.cpp.
class TnbBarEnhancedPainter : public TnbBarStandardPainter {
  // Given the class and its base, as in each painter class here.
  CL_CLASS(TnbBarEnhancedPainter, TnbBarStandardPainter)
 public:
  void DrawBarChevronSign(TnbBarControl* ABarControl, win::HDC DC, const TRect& R, Integer APosition) override;
  void DrawBarMarkBackground(TnbBarControl* ABarControl, win::HDC DC, const TRect& R,
                             win::HBRUSH AToolbarBrush) override;
  // One less than the standard look's 2.
  Integer BeforeFingersSize() override { return 1; }
  Integer FingersSize(TnbBarControl* ABarControl) override;
  // Larger than the standard look's 2.
  Integer SubMenuBeginGroupIndent() const override { return 12; }
  Boolean BarAllowQuickCustomizing() const override { return true; }
  void BarDrawDockedBarBorder(TnbBarControl* ABarControl, win::HDC DC, TRect R, win::HBRUSH AToolbarBrush) override;
};

// The flat look (bmsFlat): flat bars and menus without three-dimensional
// edges, a light toolbar colour from the manager's flat brushes, a menu face
// in the window colour with a tinted glyph column, selection as a one-pixel
// frame around a tinted fill, shadows under drop-down windows that join the
// element they drop from. nbBarPainterFlat.cpp (bars, marks, captions),
// nbBarPainterFlatItems.cpp (items, menus, edits).
class TnbBarFlatPainter : public TnbBarPainter {
  // Given the class and its base; the Office 2003 look derives from this class.
  CL_CLASS(TnbBarFlatPainter, TnbBarPainter)
 public:
  void DrawGlyphEdge(TnbBarItemControl* ABarItemControl, win::HDC DC, win::HBRUSH ABrush, Boolean ANeedBorder, const TRect& R, TnbBarPaintType APaintType, Boolean AGlyphEmpty, Boolean ASelected, Boolean ADowned, Boolean ADrawDowned, Boolean ADroppedDown, Boolean AIsSplit) override;
  void DrawCheckSign(TnbBarItemControl* ABarItemControl, win::HDC DC, Integer X, Integer Y, Integer AScale) override;
  void FrameSelectedRect(win::HDC DC, const TRect& R) override;
  TColor GetBarCaptionBackgroundColor(TnbBarControl* ABarControl, Boolean AActive) override;
  TColor GetBarMarkSignColor(TnbBarControl* ABarControl, TnbBarMarkState AState) override;
  void DrawBarMarkBackground(TnbBarControl* ABarControl, win::HDC DC, const TRect& R, win::HBRUSH AToolbarBrush) override;
  void AdjustFloatingCaptionTextStart(TnbBarControl* ABarControl, Integer& X, TRect& R) override;
  Integer GetMarkSignColorIndex(TnbBarControl* ABarControl) override;
  // The only menu scroll-button operation this look overrides.
  void SubMenuControlDrawScrollRecentLine(TnbBarSubMenuControl* ABarSubMenuControl, TvlCanvas* ACanvas, TvlArrowDirection ADirection) override;
  void SubMenuControlDrawMarkFrame(TnbBarSubMenuControl* ABarSubMenuControl, win::HDC DC, const TRect& R) override;
  void DrawSpinArrow(const TnbBarSpinEditDrawParams& ADrawParams, const TPoint& P, Integer AButtonIndex) override;
  void CalculateSpinEditParts(const TnbBarSpinEditDrawParams& ADrawParams, TRect* AParts, Integer APartCount, const TRect& AItemRect) override;
  Integer GetBorderSize() override;
  Integer GetControlCaptionOffset(TnbBarItemControl* ABarItemControl) const override;
  void DrawItemBackgroundInSubMenu(const TnbBarButtonLikeControlDrawParams& ADrawParams, TRect R) override;
  void DrawLowered(win::HDC DC, TRect& R) const override;
  void FrameAndFillRect(TnbBarItemControl* ABarItemControl, win::HDC DC, TRect& R, Boolean Enabled, Boolean Selected, Boolean Pressed) const override;
  win::HBRUSH GlyphBkgndBrush(TnbBarItemControl* ABarItemControl, TnbBarPaintType APaintType, Boolean AGlyphEmpty, Boolean ASelected, Boolean ADowned, Boolean ADrawDowned, Boolean ADroppedDown, Boolean AForceUseBkBrush, Boolean AGrayScale) const override;
  Boolean IsFlatGlyphImage() const override;
  Boolean IsFlatItemText() const override;
  Boolean IsGlyphImageBackgroundOpaque(TnbBarItemControl* ABarItemControl, Boolean ADown, Boolean ADrawDowned, Boolean ASelected, Boolean AGlyphEmpty) const override;
  Boolean IsGlyphImageHasShadow() const override;
  Integer LoweredBorderSize(TnbBarItemControl* ABarItemControl) const override;
  Integer TextAreaOffset(TnbBarItemControl* ABarItemControl) const override;
  // Out of line here; the Office 2003 look overrides it again.
  Integer BeforeFingersSize() override;
  Integer FingersSize(TnbBarControl* ABarControl) override;
  Integer RealButtonArrowWidth(TnbBarManager* ABarManager) const override;
  Integer RealLargeButtonArrowWidth(TnbBarManager* ABarManager) const override;
  Integer SubMenuBeginGroupIndent() const override;
  Boolean BarChildrenHaveShadows(TCustomnbBarControl* ABarControl) const override;
  // This look overrides all five bar brushes and BarToolbarBrushEx2; the Office 2003 look
  // overrides all six again.
  win::HBRUSH BarToolbarBrush(TCustomnbBarControl* ABarControl) const override;
  win::HBRUSH BarToolbarBrushEx(TnbBarControl* ABarControl) const override;
  win::HBRUSH BarToolbarDownedBrush(TCustomnbBarControl* ABarControl) const override;
  win::HBRUSH BarToolbarDownedSelBrush(TCustomnbBarControl* ABarControl) const override;
  win::HBRUSH BarToolbarSelBrush(TCustomnbBarControl* ABarControl) const override;
  Integer BarBeginGroupSideSize() override;
  Integer BarBeginGroupSize() override;
  void BarDrawBeginGroup(TCustomnbBarControl* ABarControl, win::HDC DC, TRect ABeginGroupRect, win::HBRUSH AToolbarBrush, Boolean AHorz) override;
  void BarDrawCloseButton(TnbBarControl* ABarControl, win::HDC DC, TRect R) override;
  void BarDrawDockedBarBorder(TnbBarControl* ABarControl, win::HDC DC, TRect R, win::HBRUSH AToolbarBrush) override;
  void BarDrawFloatingBarBorder(TnbBarControl* ABarControl, win::HDC DC, TRect R, TRect CR, win::HBRUSH AToolbarBrush) override;
  void BarDrawMark(TnbBarControl* ABarControl, win::HDC DC, TRect MarkR) override;
  void BarDrawMDIButton(TnbBarControl* ABarControl, TnbBarMDIButton AButton, Integer AState, win::HDC DC, TRect R) override;
  win::HBRUSH BarToolbarBrushEx2(TnbBarControl* ABarControl) const override;
  void DrawQuickCustItemFrame(TnbBarItemControl* ABarItemControl, win::HDC DC, TRect& R, TRect& ARect, Boolean Selected) const override;
  void DrawQuickCustItemFrameSelected(TnbBarItemControl* ABarItemControl, win::HDC DC, TRect WholeR, TRect R, Boolean Selected) const override;
  Boolean IsQuickControlPopupOnRight() const override;
  win::HBRUSH ButtonControlArrowBrush(const TnbBarItemControlDrawParams& ADrawParams) override;
  void CorrectButtonControlDefaultHeight(Integer& DefaultHeight) const override;
  void CorrectButtonControlDefaultWidth(Integer& DefaultWidth) const override;
  void DrawButtonControlArrowBackground(const TnbBarButtonLikeControlDrawParams& ADrawParams, TRect& R1, win::HBRUSH ABrush) override;
  TColor ComboControlArrowColor(const TnbBarItemControlDrawParams& ADrawParams) override;
  win::HBRUSH ComboControlButtonBrush(const TnbBarItemControlDrawParams& ADrawParams) override;
  void ComboControlDrawSimpleButton(const TnbBarEditLikeControlDrawParams& ADrawParams, TRect& ARect, win::HBRUSH ABrush) const override;
  // Out of line here; the themed look uses the constant 1 instead.
  Integer SubMenuControlArrowsOffset() const override;
  Integer SubMenuControlBeginGroupSize() override;
  void SubMenuControlCalcDrawingConsts(TvlCanvas* ACanvas, Integer ATextSize, Integer& AMenuArrowWidth, Integer& AMarkSize) override;
  Integer SubMenuControlDetachCaptionAreaSize(TnbBarSubMenuControl* ABarSubMenuControl) const override;
  Integer SubMenuControlMarkArrowSize(Integer AMarkSize) const override;
  Integer SubMenuControlNormalItemHeight() const override;
  TRect SubMenuControlGetItemIconRect(const TRect& AItemRect, Integer AIconAreaSize) const override;
  TRect SubMenuControlGetItemTextRect(const TnbBarButtonLikeControlDrawParams& ADrawParams, const TRect& AItemRect) const override;
  Integer SubMenuControlGetItemTextIndent(const TnbBarItemControlDrawParams& ADrawParams) const override;
  TRect SubMenuControlBeginGroupRect(TnbBarSubMenuControl* ABarSubMenuControl, TnbBarItemControl* AControl, const TRect& AItemRect) override;
  void SubMenuControlOffsetDetachCaptionRect(TnbBarSubMenuControl* ABarSubMenuControl, TRect& R) const override;
  void SubMenuControlDrawBorder(TnbBarSubMenuControl* ABarSubMenuControl, win::HDC DC, TRect R) override;
  void SubMenuControlDrawClientBorder(TnbBarSubMenuControl* ABarSubMenuControl, win::HDC DC, const TRect& R, win::HBRUSH ABrush) override;
  void SubMenuControlDrawDetachCaption(TnbBarSubMenuControl* ABarSubMenuControl, win::HDC DC, TRect R) override;
  void SubMenuControlDrawBeginGroup(TnbBarSubMenuControl* ABarSubMenuControl, TnbBarItemControl* AControl, TvlCanvas* ACanvas, const TRect& ABeginGroupRect) override;
  void SubMenuControlDrawSeparator(TvlCanvas* ACanvas, const TRect& ARect) override;
  Integer SubMenuControlTextSize(TvlCanvas* ACanvas) const override;
  win::HBRUSH SubMenuControlToolbarItemsBrush(TnbBarSubMenuControl* ABarSubMenuControl) const override;
  void CustomComboDrawItem(TnbBarCustomCombo* ABarCustomCombo, TCanvas* ACanvas, Integer AIndex, TRect ARect, TOwnerDrawState AState, Boolean AInteriorIsDrawing) const override;
  TRect EditControlBorderOffsets(TnbBarPaintType APaintType) const override;
  void EditControlDrawBorder(const TnbBarEditLikeControlDrawParams& ADrawParams, TRect& ARect) override;
  void EditControlDrawSelectionFrame(const TnbBarEditLikeControlDrawParams& ADrawParams, const TRect& ARect) override;
  Boolean EditControlCaptionRightIndentIsOpaque(const TnbBarEditLikeControlDrawParams& ADrawParams) const override;
  Integer EditControlCaptionRelativeLeftIndent(const TnbBarEditLikeControlDrawParams& ADrawParams) const override;
  Integer EditControlCaptionAbsoluteLeftIndent(const TnbBarEditLikeControlDrawParams& ADrawParams) const override;
  Integer EditControlCaptionRightIndent() const override;
  TRect EditControlSubMenuGlyphIndents(const TnbBarEditLikeControlDrawParams& ADrawParams) const override;
  win::HBRUSH EditControlGetRightCaptionIndentBrush(TnbBarCustomEditControl* ABarEditControl) const override;
  Boolean EditControlGlyphIsDrawSelected(TnbBarCustomEditControl* ABarEditControl) const override;
  Boolean HasEditControlExternalFrame(TnbBarPaintType APaintType, Boolean ASelected) const override;
  void SysPanelDraw(win::HWND AHandle, Boolean AllowResizing, Boolean MouseAboveCloseButton, Boolean CloseButtonIsTracking, TRect& CloseButtonRect, TRect& GripRect, TnbCorner Corner) const override;
  Boolean IsDateNavigatorFlat() const override;
  void DateNavigatorDrawButton(TnbBarItem* ABarItem, win::HDC DC, TRect R, const String& ACaption, Boolean APressed) override;
  void SpinEditControlDrawButton(const TnbBarSpinEditDrawParams& ADrawParams, TRect ARect, Integer AButtonIndex) override;
  Boolean CanUpdateBarPartly() override;
  Integer ContainerControlSubMenuOffset() const override;
  Boolean InPlaceSubItemControlIsFlatItemText(const TnbBarInPlaceSubItemControlDrawParams& ADrawParams) override;
  Boolean InPlaceSubItemControlIsArrowSelected(const TnbBarInPlaceSubItemControlDrawParams& ADrawParams) override;
  void DrawStaticBorder(const TnbBarStaticLikeControlDrawParams& ADrawParams, TRect& ARect) override;

  // The frame of a button's arrow part.
  virtual void DrawButtonArrowFrame(TnbBarItemControl* ABarItemControl, win::HDC DC, Boolean ADowned,
                                    Boolean ADrawSelected, TnbBarPaintType APaintType, win::HBRUSH ABrush,
                                    const TRect& R);
  // New virtual in this look; the Office 2003 look overrides it.
  virtual win::HBRUSH GetMenuGlyphAreaBrush(TnbBarItemControl* ABarItemControl);
  // New virtual; the Office 2003 look overrides it.
  virtual win::HBRUSH StaticBorderBrush(TnbBarItemControl* ABarItemControl, TnbBarStaticBorderStyle ABorderStyle);
  // The element that opened the drop-down window ABarControl, drawn joined
  // with it: border and link, then the inside in the owner brush.
  virtual void BarDrawBarControlOwner(TCustomnbBarControl* ACustomBarControl, win::HDC DC, TRect R,
                                      TCustomnbBarControl* ABarControl);
  // New virtual like its frame and link siblings; the Office 2003 look overrides the frame and
  // link but not this border.
  virtual void BarDrawBarControlOwnerBorder(TCustomnbBarControl* ACustomBarControl, win::HDC DC, TRect R,
                                            TnbBarItemControl* ABarItemControl, TCustomnbBarControl* ABarControl);
  // Takes only the control, device context and rectangle.
  virtual void BarDrawBarControlOwnerFrame(TCustomnbBarControl* ACustomBarControl, win::HDC DC, TRect R);
  // ALinkR is the link rectangle; both rectangles are by value.
  virtual void BarDrawBarControlOwnerLink(TCustomnbBarControl* ACustomBarControl, win::HDC DC, TRect R,
                                          TRect ALinkR, TnbBarItemControl* ABarItemControl);
  // New virtual; the Office 2003 look overrides it.
  virtual TColor SubMenuControlGetSeparatorColor();
};

// The look drawn with the platform's visual themes (bmsXP while themes are
// available): grips, separators, buttons, caption and MDI buttons, edits,
// combo and spin buttons, progress bars, docks and the status grip are theme
// parts; the rest uses system colours. nbBarPainterXP.cpp (metrics, bars,
// docks, captions, the drop-down panel), nbBarPainterXPItems.cpp (items,
// menus, edits, spin edits, progress bars).
class TnbBarXPPainter : public TnbBarPainter {
  // Given the class and its base.
  CL_CLASS(TnbBarXPPainter, TnbBarPainter)
 public:
  // The theme sizes every themed painter shares. Each starts from the
  // standard look's value, which stays when the theme gives no size.
  struct TMetrics {
    // ComboArrowWidth 0: the standard rule from the caller's arrow width.
    Integer SeparatorSize, ButtonBorderHeight, ComboArrowWidth, GripperSize, ProgressBarHeight, MenuSeparatorSize,
        MenuBeginGroupSize;
    // Sizes given as TSize, width and height together.
    TSize CaptionCloseButton, StatusGripSize;
    // Offsets for an edit border, held as a rectangle.
    TRect EditBorderOffsets;
  };
  // Measures the shared metrics again (creation and theme changes).
  static void MeasureMetrics();
  // Returns a read-only reference, not a copy, so callers cannot change the shared sizes through
  // it.
  static const TMetrics& Metrics();

  // The only look here that overrides Create.
  void Create(TvlCustomLookAndFeelPainterClass AData) override;
  void DrawGlyphEdge(TnbBarItemControl* ABarItemControl, win::HDC DC, win::HBRUSH ABrush, Boolean ANeedBorder, const TRect& R, TnbBarPaintType APaintType, Boolean AGlyphEmpty, Boolean ASelected, Boolean ADowned, Boolean ADrawDowned, Boolean ADroppedDown, Boolean AIsSplit) override;
  void DrawCheckSign(TnbBarItemControl* ABarItemControl, win::HDC DC, Integer X, Integer Y, Integer AScale) override;
  // True for any bar control.
  Boolean UseFadedDisabledImages(TCustomnbBarControl*) override { return true; }
  Boolean IsItemControlFlatHighlighted(TnbBarItemControl* ABarItemControl) override;
  void DrawBarMarkBackground(TnbBarControl* ABarControl, win::HDC DC, const TRect& R, win::HBRUSH AToolbarBrush) override;
  void AdjustFloatingCaptionTextStart(TnbBarControl* ABarControl, Integer& X, TRect& R) override;
  Integer CustomColorButtonDotOffset(Integer ADotSize) override;
  void DrawCustomColorButtonDot(const TnbBarColorComboControlDrawParams& ADrawParams, const TRect& R) override;
  void DrawItemBackgroundInSubMenu(const TnbBarButtonLikeControlDrawParams& ADrawParams, TRect R) override;
  win::HBRUSH GlyphBkgndBrush(TnbBarItemControl* ABarItemControl, TnbBarPaintType APaintType, Boolean AGlyphEmpty, Boolean ASelected, Boolean ADowned, Boolean ADrawDowned, Boolean ADroppedDown, Boolean AForceUseBkBrush, Boolean AGrayScale) const override;
  Integer GlyphDownShift(TnbBarItemControl*) const override { return 1; }
  // 0 when ADown is true, else 1.
  Integer GlyphDrawDownedShift(TnbBarItemControl*, Boolean ADown) const override { return ADown ? 0 : 1; }
  Boolean IsFlatGlyphImage() const override { return true; }
  // A constant 0.
  Integer BeforeFingersSize() override { return 0; }
  Integer FingersSize(TnbBarControl* ABarControl) override;
  Integer GripperSize(TnbBarControl* ABarControl) override;
  Integer RealButtonArrowWidth(TnbBarManager* ABarManager) const override;
  Integer RealLargeButtonArrowWidth(TnbBarManager* ABarManager) const override;
  void DockControlFillBackground(TnbDockControl* ADockControl, win::HDC DC, TRect ADestR, TRect ASourceR, TRect AWholeR, win::HBRUSH ABrush, TColor AColor) override;
  // A constant true.
  Boolean IsNativeBackground() const override { return true; }
  win::HBRUSH BarToolbarBrush(TCustomnbBarControl* ABarControl) const override;
  win::HBRUSH BarToolbarBrushEx(TnbBarControl* ABarControl) const override;
  win::HBRUSH BarToolbarDownedBrush(TCustomnbBarControl* ABarControl) const override;
  win::HBRUSH BarToolbarDownedSelBrush(TCustomnbBarControl* ABarControl) const override;
  win::HBRUSH BarToolbarSelBrush(TCustomnbBarControl* ABarControl) const override;
  Integer ComboBoxArrowWidth(TCustomnbBarControl* ABarControl, Integer AArrowWidth) override;
  Integer BarBeginGroupSideSize() override;
  Integer BarBeginGroupSize() override;
  // A constant 0.
  Integer BarBorderSize() const override { return 0; }
  void BarCaptionFillBackground(TnbBarControl* ABarControl, win::HDC DC, TRect R, win::HBRUSH AToolbarBrush) override;
  Boolean BarCaptionTransparent() const override { return true; }
  TSize BarCloseButtonSize() const override;
  void BarDrawBeginGroup(TCustomnbBarControl* ABarControl, win::HDC DC, TRect ABeginGroupRect, win::HBRUSH AToolbarBrush, Boolean AHorz) override;
  void BarDrawCloseButton(TnbBarControl* ABarControl, win::HDC DC, TRect R) override;
  void BarDrawDockedBarBorder(TnbBarControl* ABarControl, win::HDC DC, TRect R, win::HBRUSH AToolbarBrush) override;
  void BarDrawFloatingBarBorder(TnbBarControl* ABarControl, win::HDC DC, TRect R, TRect CR, win::HBRUSH AToolbarBrush) override;
  void BarDrawMDIButton(TnbBarControl* ABarControl, TnbBarMDIButton AButton, Integer AState, win::HDC DC, TRect R) override;
  Boolean IsQuickControlPopupOnRight() const override { return true; }
  Boolean IsButtonControlArrowFlat() override { return true; }
  Integer GetButtonBorderHeight() override;
  // Returns GetButtonBorderHeight through a virtual call, so width always follows height.
  Integer GetButtonBorderWidth() override { return GetButtonBorderHeight(); }
  // Adds 1 to the caller's value.
  void CorrectButtonControlDefaultHeight(Integer& DefaultHeight) const override { DefaultHeight += 1; }
  void DrawButtonControlArrow(const TnbBarButtonLikeControlDrawParams& ADrawParams, TRect R1) override;
  void DrawButtonControlArrowBackground(const TnbBarButtonLikeControlDrawParams& ADrawParams, TRect& R1, win::HBRUSH ABrush) override;
  // A constant 0.
  Integer ComboControlArrowOffset() const override { return 0; }
  void ComboControlDrawArrowButton(const TnbBarEditLikeControlDrawParams& ADrawParams, TRect ARect, Boolean AInClientArea) override;
  // A constant 1.
  Integer SubMenuControlArrowsOffset() const override { return 1; }
  Integer SubMenuControlBeginGroupSize() override;
  Integer SubMenuControlDetachCaptionAreaSize(TnbBarSubMenuControl* ABarSubMenuControl) const override;
  TRect SubMenuControlBeginGroupRect(TnbBarSubMenuControl* ABarSubMenuControl, TnbBarItemControl* AControl, const TRect& AItemRect) override;
  void SubMenuControlOffsetDetachCaptionRect(TnbBarSubMenuControl* ABarSubMenuControl, TRect& R) const override;
  void SubMenuControlDrawBorder(TnbBarSubMenuControl* ABarSubMenuControl, win::HDC DC, TRect R) override;
  void SubMenuControlDrawClientBorder(TnbBarSubMenuControl* ABarSubMenuControl, win::HDC DC, const TRect& R, win::HBRUSH ABrush) override;
  void SubMenuControlDrawBeginGroup(TnbBarSubMenuControl* ABarSubMenuControl, TnbBarItemControl* AControl, TvlCanvas* ACanvas, const TRect& ABeginGroupRect) override;
  void SubMenuControlDrawSeparator(TvlCanvas* ACanvas, const TRect& ARect) override;
  win::HBRUSH SubMenuControlToolbarItemsBrush(TnbBarSubMenuControl* ABarSubMenuControl) const override;
  Cardinal EditGetEnabledBkColor(TnbBarCustomEditControl* ABarItemControl) override;
  Cardinal EditGetDisabledBkColor(TnbBarCustomEditControl* ABarItemControl) override;
  Cardinal EditGetEnabledTextColor() override;
  Cardinal EditGetDisabledTextColor() override;
  void CustomComboDrawItem(TnbBarCustomCombo* ABarCustomCombo, TCanvas* ACanvas, Integer AIndex, TRect ARect, TOwnerDrawState AState, Boolean AInteriorIsDrawing) const override;
  TRect EditControlBorderOffsets(TnbBarPaintType APaintType) const override;
  void EditControlDrawBorder(const TnbBarEditLikeControlDrawParams& ADrawParams, TRect& ARect) override;
  Boolean EditControlCaptionRightIndentIsOpaque(const TnbBarEditLikeControlDrawParams& ADrawParams) const override;
  // Ignores its parameters and gives 6.
  Integer EditControlCaptionAbsoluteLeftIndent(const TnbBarEditLikeControlDrawParams&) const override { return 6; }
  // A constant 5.
  Integer EditControlCaptionRightIndent() const override { return 5; }
  TRect EditControlSubMenuGlyphIndents(const TnbBarEditLikeControlDrawParams&) const override { return TRect{5, 0, 0, 0}; }
  win::HBRUSH EditControlGetRightCaptionIndentBrush(TnbBarCustomEditControl* ABarEditControl) const override;
  TRect GetCustomColorButtonIndents(TnbBarPaintType) override { return TRect{1, 1, 1, 1}; }
  void ColorComboDrawCustomButton(const TnbBarColorComboControlDrawParams& ADrawParams, TRect ARect) override;
  void ColorComboDrawCustomButtonAdjacentZone(const TnbBarColorComboControlDrawParams& ADrawParams, TRect ARect) override;
  void SysPanelDraw(win::HWND AHandle, Boolean AllowResizing, Boolean MouseAboveCloseButton, Boolean CloseButtonIsTracking, TRect& CloseButtonRect, TRect& GripRect, TnbCorner Corner) const override;
  Integer SysPanelSize() const override;
  Boolean IsDateNavigatorFlat() const override { return true; }
  void DateNavigatorDrawButton(TnbBarItem* ABarItem, win::HDC DC, TRect R, const String& ACaption, Boolean APressed) override;
  // Empty-initialised, so no indents for any paint type.
  TRect GetSpinEditButtonIndents(TnbBarPaintType) override { return TRect{}; }
  void SpinEditControlDrawButton(const TnbBarSpinEditDrawParams& ADrawParams, TRect ARect, Integer AButtonIndex) override;
  Cardinal ProgressControlBarBrushColor() const override;
  Integer ProgressControlBarHeight(TnbBarItemControl* ABarItemControl) override;
  void ProgressControlDrawBackground(const TnbBarItemControlDrawParams& ADrawParams, TRect& BarR) override;
  void ProgressControlDrawChunks(const TnbBarItemControlDrawParams& ADrawParams, TRect BarR, win::HBRUSH ABarBrush) override;
  // Overridden here only.
  Integer SubMenuGetSeparatorSize() override;

  // The status grip size metric.
  static TSize StatusBarNativeGripSize(TnbBarManager* ABarManager);
  // ADestR of DC from the status theme background laid over AWholeR (ASourceR
  // is where ADestR lies in it).
  static void StatusBarFillNativeBackground(TnbBarControl* ABarControl, win::HDC DC, const TRect& ADestR,
                                            const TRect& ASourceR, const TRect& AWholeR, win::HBRUSH ABrush,
                                            TColor AColor);
  // Static, so it needs no painter instance.
  static void DateNavigatorDrawNativeButton(TnbBarItem* ABarItem, win::HDC DC, const TRect& R,
                                            const String& ACaption, Boolean APressed);
};

// The Office 2003 look (bmsOffice11): gradient docks and toolbars with a
// rounded outline drawn pixel by pixel, a gradient mark, grip dots, menus
// with a gradient band; every colour from the Office 2003 scheme, read on
// each call. nbBarPainterOffice2003.cpp (bars, docks, marks),
// nbBarPainterOffice2003Items.cpp (items, menus, edits).
class TnbBarOffice11Painter : public TnbBarFlatPainter {
  // Given the class and its base.
  CL_CLASS(TnbBarOffice11Painter, TnbBarFlatPainter)
 public:
  void DrawGlyphEdge(TnbBarItemControl* ABarItemControl, win::HDC DC, win::HBRUSH ABrush, Boolean ANeedBorder, const TRect& R, TnbBarPaintType APaintType, Boolean AGlyphEmpty, Boolean ASelected, Boolean ADowned, Boolean ADrawDowned, Boolean ADroppedDown, Boolean AIsSplit) override;
  void DrawSmallArrow(win::HDC DC, const TRect& R, TvlArrowDirection ADirection, Boolean AEnabled, Boolean ASelected, Boolean AFlat, TColor AColor) override;
  void DrawSizedArrow(win::HDC DC, const TRect& R, TvlArrowDirection ADirection, Integer ASize, Boolean ASelected, Boolean AEnabled, Boolean AFlat, TColor AColor) override;
  void FrameSelectedRect(win::HDC DC, const TRect& R) override;
  TColor GetSystemTextColor(TnbBarItemControl* ABarItemControl, Boolean ASelected, Boolean AFlat) override;
  void GetDisabledTextColorPair(TnbBarItemControl* ABarItemControl, Boolean ASelected, Boolean AFlat, TColor& AColor1, TColor& AColor2) override;
  Boolean UseFadedDisabledImages(TCustomnbBarControl* ABarControl) override;
  Boolean SubMenuPaintsNonRecentItems() override;
  TColor GetBarCaptionBackgroundColor(TnbBarControl* ABarControl, Boolean AActive) override;
  TColor GetBarCaptionTextColor(TnbBarControl* ABarControl) override;
  TColor GetBarMarkSignColor(TnbBarControl* ABarControl, TnbBarMarkState AState) override;
  void DrawBarMarkBackground(TnbBarControl* ABarControl, win::HDC DC, const TRect& R, win::HBRUSH AToolbarBrush) override;
  void BarDrawMarkElements(TnbBarControl* ABarControl, win::HDC DC, TRect ItemRect) override;
  void SubMenuControlDrawMarkContent(TnbBarSubMenuControl* ABarSubMenuControl, win::HDC DC, TRect R, Boolean ASelected) override;
  void DrawItemBackgroundInSubMenu(const TnbBarButtonLikeControlDrawParams& ADrawParams, TRect R) override;
  void FrameAndFillRect(TnbBarItemControl* ABarItemControl, win::HDC DC, TRect& R, Boolean Enabled, Boolean Selected, Boolean Pressed) const override;
  Boolean IsFlatGlyphImage() const override;
  Boolean IsGlyphImageHasShadow() const override;
  Boolean IsItemTextSelectedInverted() const override;
  // Overrides the flat look's computed value.
  Integer BeforeFingersSize() override;
  Integer BorderSizeX() const override;
  Integer BorderSizeY() const override;
  Integer EmptyFingersSize() const override;
  void DockControlFillBackground(TnbDockControl* ADockControl, win::HDC DC, TRect ADestR, TRect ASourceR, TRect AWholeR, win::HBRUSH ABrush, TColor AColor) override;
  Boolean IsNativeBackground() const override;
  Boolean BarHasShadow(TCustomnbBarControl* ABarControl) override;
  win::HBRUSH BarControlOwnerBrush(TnbBarManager* ABarManager) const override;
  void BarDrawDockedBackground(TnbBarControl* ABarControl, win::HDC DC, TRect ADestR, TRect ASourceR, win::HBRUSH ABrush, TColor AColor) override;
  void BarDrawFloatingBackground(TCustomnbBarControl* ABarControl, win::HDC DC, TRect ADestR, TRect ASourceR, win::HBRUSH ABrush, TColor AColor) override;
  void BarDrawOwnerLink(TCustomnbBarControl* ABarControl, win::HDC DC) const override;
  win::HBRUSH BarToolbarBrush(TCustomnbBarControl* ABarControl) const override;
  win::HBRUSH BarToolbarBrushEx(TnbBarControl* ABarControl) const override;
  win::HBRUSH BarToolbarDownedBrush(TCustomnbBarControl* ABarControl) const override;
  win::HBRUSH BarToolbarDownedSelBrush(TCustomnbBarControl* ABarControl) const override;
  win::HBRUSH BarToolbarSelBrush(TCustomnbBarControl* ABarControl) const override;
  Integer ComboBoxArrowWidth(TCustomnbBarControl* ABarControl, Integer AArrowWidth) override;
  void BarBorderPaintSizes(TnbBarControl* ABarControl, TRect& R) override;
  void BarBorderSizes(TnbBar* ABar, TnbBarDockingStyle AStyle, TRect& R) override;
  void BarDrawBeginGroup(TCustomnbBarControl* ABarControl, win::HDC DC, TRect ABeginGroupRect, win::HBRUSH AToolbarBrush, Boolean AHorz) override;
  // Const, with a mark state argument.
  void BarDrawCaptionElement(TnbBarControl* ABarControl, win::HDC DC, TRect R, TnbBarMarkState AState) const override;
  void BarDrawDockedBarBorder(TnbBarControl* ABarControl, win::HDC DC, TRect R, win::HBRUSH AToolbarBrush) override;
  void BarDrawFloatingBarBorder(TnbBarControl* ABarControl, win::HDC DC, TRect R, TRect CR, win::HBRUSH AToolbarBrush) override;
  void BarDrawFloatingBarCaption(TnbBarControl* ABarControl, win::HDC DC, TRect R, TRect CR, win::HBRUSH AToolbarBrush) override;
  TRect BarMarkRect(TnbBarControl* ABarControl) override;
  void BarMarkRectInvalidate(TnbBarControl* ABarControl) override;
  win::HBRUSH BarToolbarBrushEx2(TnbBarControl* ABarControl) const override;
  void DrawQuickCustItemFrameSelected(TnbBarItemControl* ABarItemControl, win::HDC DC, TRect WholeR, TRect R, Boolean Selected) const override;
  win::HBRUSH ButtonControlArrowBrush(const TnbBarItemControlDrawParams& ADrawParams) override;
  TColor ComboControlArrowColor(const TnbBarItemControlDrawParams& ADrawParams) override;
  win::HBRUSH ComboControlButtonBrush(const TnbBarItemControlDrawParams& ADrawParams) override;
  void ComboControlDrawSimpleButton(const TnbBarEditLikeControlDrawParams& ADrawParams, TRect& ARect, win::HBRUSH ABrush) const override;
  void DropDownListBoxDrawBorder(win::HDC DC, TColor AColor, TRect ARect) override;
  // Only this look overrides it.
  Boolean SubMenuControlHasBand() const override;
  void SubMenuControlCalcDrawingConsts(TvlCanvas* ACanvas, Integer ATextSize, Integer& AMenuArrowWidth, Integer& AMarkSize) override;
  Integer SubMenuControlDetachCaptionAreaSize(TnbBarSubMenuControl* ABarSubMenuControl) const override;
  void SubMenuControlOffsetDetachCaptionRect(TnbBarSubMenuControl* ABarSubMenuControl, TRect& R) const override;
  void SubMenuControlDrawBackground(TnbBarSubMenuControl* ABarSubMenuControl, TvlCanvas* ACanvas, TRect ARect, win::HBRUSH ABrush, TColor AColor) override;
  void SubMenuControlDrawBorder(TnbBarSubMenuControl* ABarSubMenuControl, win::HDC DC, TRect R) override;
  void SubMenuControlDrawClientBorder(TnbBarSubMenuControl* ABarSubMenuControl, win::HDC DC, const TRect& R, win::HBRUSH ABrush) override;
  void SubMenuControlDrawDetachCaption(TnbBarSubMenuControl* ABarSubMenuControl, win::HDC DC, TRect R) override;
  win::HBRUSH SubMenuControlToolbarItemsBrush(TnbBarSubMenuControl* ABarSubMenuControl) const override;
  Cardinal EditGetDisabledBkColor(TnbBarCustomEditControl* ABarItemControl) override;
  Cardinal EditGetDisabledTextColor() override;
  Boolean EditButtonIsCustomBackground(Integer AState) override;
  void EditButtonDrawBackground(const TnbBarEditLikeControlDrawParams& ADrawParams, Integer AState, TRect ARect, win::HBRUSH ABrush) override;
  TRect EditControlBorderOffsets(TnbBarPaintType APaintType) const override;
  void EditControlDrawBorder(const TnbBarEditLikeControlDrawParams& ADrawParams, TRect& ARect) override;
  Boolean EditControlCaptionBackgroundIsOpaque(const TnbBarEditLikeControlDrawParams& ADrawParams) const override;
  Boolean EditControlCaptionRightIndentIsOpaque(const TnbBarEditLikeControlDrawParams& ADrawParams) const override;
  Boolean EditControlShowIconDefault(const TnbBarEditLikeControlDrawParams& ADrawParams) const override;
  Integer EditControlCaptionAbsoluteLeftIndent(const TnbBarEditLikeControlDrawParams& ADrawParams) const override;
  TRect EditControlSubMenuGlyphIndents(const TnbBarEditLikeControlDrawParams& ADrawParams) const override;
  void DateNavigatorDrawButton(TnbBarItem* ABarItem, win::HDC DC, TRect R, const String& ACaption, Boolean APressed) override;
  TColor DateNavigatorHeaderColor() override;
  Integer ProgressControlIndent(const TnbBarItemControlDrawParams& ADrawParams) const override;
  win::HBRUSH InPlaceSubItemControlBrush() const override;
  void DrawSeparatorGlyphAndCaption(const TnbBarSeparatorControlDrawParams& ADrawParams, const TRect& ARect) override;
  // Overrides the flat look's new virtual.
  void DrawButtonArrowFrame(TnbBarItemControl* ABarItemControl, win::HDC DC, Boolean ADowned, Boolean ADrawSelected,
                            TnbBarPaintType APaintType, win::HBRUSH ABrush, const TRect& R) override;
  win::HBRUSH GetMenuGlyphAreaBrush(TnbBarItemControl* ABarItemControl) override;
  win::HBRUSH StaticBorderBrush(TnbBarItemControl* ABarItemControl, TnbBarStaticBorderStyle ABorderStyle) override;
  void BarDrawBarControlOwnerFrame(TCustomnbBarControl* ACustomBarControl, win::HDC DC, TRect R) override;
  void BarDrawBarControlOwnerLink(TCustomnbBarControl* ACustomBarControl, win::HDC DC, TRect R, TRect ALinkR,
                                  TnbBarItemControl* ABarItemControl) override;
  TColor SubMenuControlGetSeparatorColor() override;

  // Grip dots: a column for a bar docked at the top or bottom, else a row.
  virtual void DrawGripDots(TCustomnbBarControl* ABarControl, win::HDC DC, Boolean AVertical, const TRect& R);
  // Inline and virtual: 2 unless overridden.
  virtual Integer BarBeforeFingersIndent() { return 2; }

  // A menu with a background bitmap, or whose owner shows a side band.
  static Boolean SubMenuControlIsSingleMenuBorder(TnbBarSubMenuControl* ABarSubMenuControl);
};

// The painter class of the look-and-feel style (the skin style): the
// standard painter until the skin painter's module stores its own class here
// at start-up (and puts the standard one back at shut-down).
TnbBarPainterClass& nbBarSkinPainterClass();
