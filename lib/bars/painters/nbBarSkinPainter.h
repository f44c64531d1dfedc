// The skin bar painter: bars, docks, menus, item controls and screen tips
// drawn from the elements of the current skin (the skin information its
// look-and-feel painter registered), editor buttons, size grips, progress
// bars and buttons by that look-and-feel painter itself. It answers the
// painter fading interface, so marks, MDI buttons and buttons fade.
// nbBarSkinPainter.cpp (element lookup, metrics, colours, bars, docks,
// captions, marks), nbBarSkinPainterItems.cpp (menus, item controls,
// screen tips). The unit's start-up step makes it the painter of the
// look-and-feel style (nbBarSkinPainterClass).
#pragma once

#include "lib/bars/painters/nbBarFadingPainter.h"
#include "lib/bars/painters/nbBarPainters.h"

// Paints bars, menus and item controls by looking up skin elements through GetSkinInfo and the
// Get...Element lookups, then handing them to the static Draw helpers. Those helpers draw nothing
// for a nil element, so without skin information the overrides either draw nothing skinned or fall
// back to the inherited painter. Editor buttons, progress bars, date-navigator buttons and some
// border colours come instead from the look-and-feel painter class held in FSkinPainter. Many
// metric overrides return fixed numbers inline, so those sizes do not depend on the active skin.
// The forward declarations let the header name the skin types and the two Byte-based enums without
// including their headers.
class TnbSkinElement;
class TnbSkinInfo;
class TnbSkinElementCacheList;
enum TnbSkinElementState : Byte;
enum TvlEditStateColorKind : Byte;

// Takes the ordinary bar-painter slots from TnbBarPainter and also implements InbBarFadingPainter.
// This lets the fader ask it for opaque frames of marks and buttons.
class TnbBarSkinPainter : public TnbBarPainter, public InbBarFadingPainter {
  CL_CLASS(TnbBarSkinPainter, TnbBarPainter)
 public:
  // Receives the look-and-feel painter class this painter works with. The items code reaches it
  // through FSkinPainter and tests it for null before each call.
  void Create(TvlCustomLookAndFeelPainterClass AData) override;
  void Destroy() override;
  // Unconditionally true, so highlight changes on this painter's controls are offered to the
  // fading interface below.
  Boolean IsFadingSupported() override { return true; }

  // --- Painter fading interface ---
  Boolean NeedsOpaqueFadingImages() override { return true; }
  void DrawFadingMark(TnbBarControl* ABarControl, win::HDC DC, const TRect& R, Integer AState) override;
  // Repaints a button for a fade frame through DrawGlyphEdge over the item bounds. For a split
  // drop-down, the second part's width is left off those bounds, and the arrow is then drawn over
  // the full bounds.
  void DrawFadingButton(const TnbBarButtonLikeControlDrawParams& ADrawParams) override;

  // --- Overrides, in slot order ---
  Boolean BarNeedsDoubleBuffering() override { return true; }
  // In menus, ANeedBorder and ABrush play no part; only the check image is drawn. Elsewhere a
  // running fade replaces both the background and the frame. Without a fade, the background is
  // painted and then a frame element is drawn whose state is picked from the selected, downed,
  // drawn-down and dropped-down flags.
  void DrawGlyphEdge(TnbBarItemControl* ABarItemControl, win::HDC DC, win::HBRUSH ABrush, Boolean ANeedBorder,
                     const TRect& R, TnbBarPaintType APaintType, Boolean AGlyphEmpty, Boolean ASelected,
                     Boolean ADowned, Boolean ADrawDowned, Boolean ADroppedDown, Boolean AIsSplit) override;
  // Draws the skin's check image, centred in R, only for downed items in menus. Every other case
  // goes to the inherited painter.
  void DrawMenuItemCheck(TnbBarItemControl* ABarItemControl, win::HDC DC, const TRect& R, TnbBarPaintType APaintType,
                         Boolean ADowned) override;
  TColor GetSystemTextColor(TnbBarItemControl* ABarItemControl, Boolean ASelected, Boolean AFlat) override;
  void GetDisabledTextColorPair(TnbBarItemControl* ABarItemControl, Boolean ASelected, Boolean AFlat,
                                TColor& AColor1, TColor& AColor2) override;
  // Returning true makes arrows take the item's text colour rather than a separate arrow colour.
  Boolean UseTextColorForArrows() override { return true; }
  // Passes straight through to the inherited painter with unchanged arguments.
  TnbBarHintViewInfo* CreateHintViewInfo(TnbBarManager* ABarManager, const String& AHint, const String& AShortCut,
                                         TnbBarScreenTip* AScreenTip) override;
  TColor GetBarCaptionTextColor(TnbBarControl* ABarControl) override;
  void DrawStatusBarSizeGrip(TnbBarControl* ABarControl, win::HDC DC, const TRect& R,
                             win::HBRUSH AToolbarBrush) override;
  void DrawBarMarkBackground(TnbBarControl* ABarControl, win::HDC DC, const TRect& R,
                             win::HBRUSH AToolbarBrush) override;
  // Empty, so this slot adds nothing on top of the skinned mark.
  void BarDrawMarkElements(TnbBarControl*, win::HDC, TRect) override {}
  void AdjustFloatingCaptionTextStart(TnbBarControl* ABarControl, Integer& X, TRect& R) override;
  // A fixed 17 pixels, whatever the paint type or rectangle.
  Integer GetCustomColorButtonWidth(TnbBarPaintType, const TRect&) override { return 17; }
  void SubMenuControlDrawMarkContent(TnbBarSubMenuControl* ABarSubMenuControl, win::HDC DC, TRect R,
                                     Boolean ASelected) override;
  void SubMenuControlDrawMarkFrame(TnbBarSubMenuControl* ABarSubMenuControl, win::HDC DC, const TRect& R) override;
  void CalculateSpinEditParts(const TnbBarSpinEditDrawParams& ADrawParams, TRect* AParts, Integer APartCount,
                              const TRect& AItemRect) override;
  // Popup windows get a one-pixel border regardless of the skin.
  Integer GetPopupWindowBorderWidth() const override { return 1; }
  void DrawItemBackgroundInSubMenu(const TnbBarButtonLikeControlDrawParams& ADrawParams, TRect R) override;
  Boolean IsFlatGlyphImage() const override { return true; }
  Boolean IsFlatItemText() const override { return true; }
  Boolean IsCustomSelectedTextColorExists(TnbBarItemControl* ABarItemControl) override;
  Integer BorderSizeX() const override { return 2; }
  Integer BorderSizeY() const override { return 2; }
  // Fingers and gripper share one size, so a change to GripperSize moves both.
  Integer FingersSize(TnbBarControl* ABarControl) override { return GripperSize(ABarControl); }
  Integer GripperSize(TnbBarControl* ABarControl) override;
  Integer SubMenuBeginGroupIndent() const override;
  void DockControlFillBackground(TnbDockControl* ADockControl, win::HDC DC, TRect ADestR, TRect ASourceR,
                                 TRect AWholeR, win::HBRUSH ABrush, TColor AColor) override;
  Boolean IsNativeBackground() const override { return true; }
  Integer BarDockedGetRowIndent() const override { return 1; }
  void BarDrawDockedBackground(TnbBarControl* ABarControl, win::HDC DC, TRect ADestR, TRect ASourceR,
                               win::HBRUSH ABrush, TColor AColor) override;
  void BarDrawFloatingBackground(TCustomnbBarControl* ABarControl, win::HDC DC, TRect ADestR, TRect ASourceR,
                                 win::HBRUSH ABrush, TColor AColor) override;
  // Widens the caller's arrow width by 11. For example, a 7-pixel arrow gives an 18-pixel arrow
  // area.
  Integer ComboBoxArrowWidth(TCustomnbBarControl*, Integer AArrowWidth) override { return AArrowWidth + 11; }
  Integer BarBeginGroupSize() override;
  void BarBorderPaintSizes(TnbBarControl* ABarControl, TRect& R) override;
  void BarBorderSizes(TnbBar* ABar, TnbBarDockingStyle AStyle, TRect& R) override;
  void BarCaptionFillBackground(TnbBarControl* ABarControl, win::HDC DC, TRect R, win::HBRUSH AToolbarBrush) override;
  Boolean BarCaptionTransparent() const override { return true; }
  void BarDrawBeginGroup(TCustomnbBarControl* ABarControl, win::HDC DC, TRect ABeginGroupRect,
                         win::HBRUSH AToolbarBrush, Boolean AHorz) override;
  void BarDrawCloseButton(TnbBarControl* ABarControl, win::HDC DC, TRect R) override;
  void BarDrawDockedBarBorder(TnbBarControl* ABarControl, win::HDC DC, TRect R, win::HBRUSH AToolbarBrush) override;
  void BarDrawFloatingBarBorder(TnbBarControl* ABarControl, win::HDC DC, TRect R, TRect CR,
                                win::HBRUSH AToolbarBrush) override;
  void BarDrawFloatingBarCaption(TnbBarControl* ABarControl, win::HDC DC, TRect R, TRect CR,
                                 win::HBRUSH AToolbarBrush) override;
  void BarDrawMark(TnbBarControl* ABarControl, win::HDC DC, TRect MarkR) override;
  void BarDrawMDIButton(TnbBarControl* ABarControl, TnbBarMDIButton AButton, Integer AState, win::HDC DC,
                        TRect R) override;
  void BarDrawStatusBarBorder(TnbBarControl* ABarControl, win::HDC DC, TRect R, win::HBRUSH AToolbarBrush) override;
  TRect BarMarkRect(TnbBarControl* ABarControl) override;
  TRect BarMarkItemRect(TnbBarControl* ABarControl) override;
  void BarMarkRectInvalidate(TnbBarControl* ABarControl) override;
  Integer MarkSizeX(TnbBarControl* ABarControl) override;
  void StatusBarFillBackground(TnbBarControl* ABarControl, win::HDC DC, TRect ADestR, TRect ASourceR, TRect AWholeR,
                               win::HBRUSH ABrush, TColor AColor) override;
  TRect StatusBarBorderOffsets() override;
  Integer StatusBarTopBorderSize() const override { return 0; }
  TSize StatusBarGripSize(TnbBarManager* ABarManager) override;
  Boolean IsQuickControlPopupOnRight() const override { return true; }
  // Keeps the arrow part of button-like controls non-opaque and never in the selected look.
  // DrawButtonControlArrowBackground draws its own frame instead.
  Boolean IsButtonControlArrowBackgroundOpaque(const TnbBarButtonLikeControlDrawParams&) override { return false; }
  Boolean IsButtonControlArrowDrawSelected(const TnbBarButtonLikeControlDrawParams&) override { return false; }
  Boolean IsDropDownRepaintNeeded() override { return false; }
  // Adds 5 pixels to the default height and 9 to the default width. For example, a 22 by 23
  // default becomes 27 by 32.
  void CorrectButtonControlDefaultHeight(Integer& DefaultHeight) const override { DefaultHeight += 5; }
  void CorrectButtonControlDefaultWidth(Integer& DefaultWidth) const override { DefaultWidth += 9; }
  void DrawButtonControlArrowBackground(const TnbBarButtonLikeControlDrawParams& ADrawParams, TRect& R1,
                                        win::HBRUSH ABrush) override;
  Integer ComboControlArrowOffset() const override { return 0; }
  void ComboControlDrawArrowButton(const TnbBarEditLikeControlDrawParams& ADrawParams, TRect ARect,
                                   Boolean AInClientArea) override;
  void DropDownListBoxDrawBorder(win::HDC DC, TColor AColor, TRect ARect) override;
  Boolean SubMenuControlHasBand() const override { return true; }
  Integer SubMenuControlArrowsOffset() const override { return 1; }
  Integer SubMenuControlBeginGroupSize() override;
  void SubMenuControlCalcDrawingConsts(TvlCanvas* ACanvas, Integer ATextSize, Integer& AMenuArrowWidth,
                                       Integer& AMarkSize) override;
  Integer SubMenuControlDetachCaptionAreaSize(TnbBarSubMenuControl* ABarSubMenuControl) const override;
  Integer SubMenuControlGetItemTextIndent(const TnbBarItemControlDrawParams& ADrawParams) const override;
  TRect SubMenuControlBeginGroupRect(TnbBarSubMenuControl* ABarSubMenuControl, TnbBarItemControl* AControl,
                                     const TRect& AItemRect) override;
  void SubMenuControlOffsetDetachCaptionRect(TnbBarSubMenuControl* ABarSubMenuControl, TRect& R) const override;
  void SubMenuControlDrawBackground(TnbBarSubMenuControl* ABarSubMenuControl, TvlCanvas* ACanvas, TRect ARect,
                                    win::HBRUSH ABrush, TColor AColor) override;
  void SubMenuControlDrawBorder(TnbBarSubMenuControl* ABarSubMenuControl, win::HDC DC, TRect R) override;
  // Empty: the skin's menu element frame drawn by SubMenuControlDrawBorder is the only border.
  void SubMenuControlDrawClientBorder(TnbBarSubMenuControl*, win::HDC, const TRect&, win::HBRUSH) override {}
  void SubMenuControlDrawDetachCaption(TnbBarSubMenuControl* ABarSubMenuControl, win::HDC DC, TRect R) override;
  void SubMenuControlDrawBeginGroup(TnbBarSubMenuControl* ABarSubMenuControl, TnbBarItemControl* AControl,
                                    TvlCanvas* ACanvas, const TRect& ABeginGroupRect) override;
  void SubMenuControlDrawSeparator(TvlCanvas* ACanvas, const TRect& ARect) override;
  Cardinal EditGetEnabledBkColor(TnbBarCustomEditControl* ABarItemControl) override;
  Cardinal EditGetDisabledBkColor(TnbBarCustomEditControl* ABarItemControl) override;
  Cardinal EditGetEnabledTextColor() override;
  Cardinal EditGetDisabledTextColor() override;
  void CustomComboDrawItem(TnbBarCustomCombo* ABarCustomCombo, TCanvas* ACanvas, Integer AIndex, TRect ARect,
                           TOwnerDrawState AState, Boolean AInteriorIsDrawing) const override;
  TRect EditControlBorderOffsets(TnbBarPaintType APaintType) const override;
  void EditControlDrawBackground(const TnbBarEditLikeControlDrawParams& ADrawParams) override;
  void EditControlDrawBorder(const TnbBarEditLikeControlDrawParams& ADrawParams, TRect& ARect) override;
  void EditControlDrawSelectionFrame(const TnbBarEditLikeControlDrawParams& ADrawParams,
                                     const TRect& ARect) override;
  // The caption background is never opaque, and the right indent follows the same answer.
  Boolean EditControlCaptionBackgroundIsOpaque(const TnbBarEditLikeControlDrawParams&) const override {
    return false;
  }
  Boolean EditControlCaptionRightIndentIsOpaque(const TnbBarEditLikeControlDrawParams& ADrawParams) const override {
    return EditControlCaptionBackgroundIsOpaque(ADrawParams);
  }
  Integer EditControlCaptionAbsoluteLeftIndent(const TnbBarEditLikeControlDrawParams& ADrawParams) const override;
  Boolean ColorComboHasCompleteFrame() override { return true; }
  TRect GetCustomColorButtonIndents(TnbBarPaintType APaintType) override;
  void ColorComboDrawCustomButton(const TnbBarColorComboControlDrawParams& ADrawParams, TRect ARect) override;
  void ColorComboDrawCustomButtonAdjacentZone(const TnbBarColorComboControlDrawParams& ADrawParams,
                                              TRect ARect) override;
  Boolean IsDateNavigatorFlat() const override { return true; }
  void DateNavigatorDrawButton(TnbBarItem* ABarItem, win::HDC DC, TRect R, const String& ACaption,
                               Boolean APressed) override;
  TColor DateNavigatorHeaderColor() override;
  // Empty, so the spin edit frame keeps the rectangle the caller computed.
  void SpinEditCorrectFrameRect(const TnbBarItemControlDrawParams&, TRect&) override {}
  TRect GetSpinEditButtonIndents(TnbBarPaintType APaintType) override;
  // A fixed 17 pixels, matching the custom colour button width.
  Integer GetSpinEditButtonWidth(TnbBarPaintType, const TRect&) override { return 17; }
  void SpinEditControlDrawButton(const TnbBarSpinEditDrawParams& ADrawParams, TRect ARect,
                                 Integer AButtonIndex) override;
  void SpinEditControlDrawButtonsAdjacentZone(const TnbBarSpinEditDrawParams& ADrawParams,
                                              const TRect& ARect) override;
  // A fixed 24 pixels for every progress control.
  Integer ProgressControlBarHeight(TnbBarItemControl*) override { return 24; }
  Integer ProgressControlIndent(const TnbBarItemControlDrawParams& ADrawParams) const override;
  void ProgressControlDrawBackground(const TnbBarItemControlDrawParams& ADrawParams, TRect& BarR) override;
  void ProgressControlFillContent(const TnbBarItemControlDrawParams& ADrawParams, const TRect& R,
                                  win::HBRUSH ABarBrush) override;
  Boolean InPlaceSubItemControlIsArrowSelected(const TnbBarInPlaceSubItemControlDrawParams&) override {
    return false;
  }
  void InPlaceSubItemControlDrawBackground(const TnbBarInPlaceSubItemControlDrawParams& ADrawParams,
                                           TRect ARect) override;
  void DrawStaticBackground(const TnbBarStaticLikeControlDrawParams& ADrawParams, TRect ARect) override;
  void DrawStaticBorder(const TnbBarStaticLikeControlDrawParams& ADrawParams, TRect& ARect) override;
  TRect StaticControlGetBorderOffsets(TCustomnbBarControl* AParent, TnbBarStaticBorderStyle ABorderStyle) override;
  Integer SubMenuGetSeparatorSize() override;
  void DrawSeparatorGlyphAndCaption(const TnbBarSeparatorControlDrawParams& ADrawParams, const TRect& ARect) override;
  TColor ScreenTipGetDescriptionTextColor() override;
  TColor ScreenTipGetTitleTextColor() override;
  Integer ScreenTipGetFooterLineSize() override;
  void ScreenTipDrawBackground(TvlCanvas* ACanvas, TRect ARect) override;
  void ScreenTipDrawFooterLine(TvlCanvas* ACanvas, const TRect& ARect) override;

  // --- Element lookup (no skin information: every element is nil) ---
  Boolean GetSkinInfo(TnbSkinInfo*& ASkinInfo) const;
  // Element lookups for a bar, its window, its text and its mark. A result may be nil, which the
  // Draw helpers accept.
  TnbSkinElement* GetBarElement(TCustomnbBarControl* ABarControl, Boolean AVertical) const;
  TnbSkinElement* GetBarWindowElement(TCustomnbBarControl* ABarControl) const;
  Boolean HasBarWindowElement(TCustomnbBarControl* ABarControl) const;
  TnbSkinElement* GetBarTextElement(TCustomnbBarControl* ABarControl) const;
  TnbSkinElement* GetMarkElement(Boolean AMainMenu, Boolean AVertical) const;
  // The element's MinSize when set, else one frame of its image; (0, 0)
  // for nil.
  static TSize GetElementMinSize(TnbSkinElement* AElement);
  // The element's "TextColorHot" when it has one that is neither clDefault
  // nor clNone; False otherwise.
  static Boolean GetTextColorHot(TnbSkinElement* AElement, TColor& AColor);
  TColor GetEditorBackgroundColor(TvlEditStateColorKind AKind) const;
  TColor GetEditorTextColor(TvlEditStateColorKind AKind) const;

  // --- Drawing helpers ---
  // Nothing and False for nil; the image index is kept inside the
  // element's images.
  static Boolean DrawSkinElement(TnbSkinElement* AElement, win::HDC DC, const TRect& R, Integer AImageIndex = 0,
                                 TnbSkinElementState AState = TnbSkinElementState(0));
  void FillParentBackgroundUnder(win::HDC DC, const TRect& R, TnbSkinElement* AElement,
                                 TCustomnbBarControl* ABarControl);
  // Used where only an element's interior is wanted. DrawSeparatorBackground first enlarges the
  // rectangle by the element's margins or borders so that the edges fall outside the clip.
  static Boolean DrawElementInside(TnbSkinElement* AElement, win::HDC DC, const TRect& R, Integer AImageIndex = 0,
                                   TnbSkinElementState AState = TnbSkinElementState(0));
  static Boolean DrawElementBorder(TnbSkinElement* AElement, win::HDC DC, const TRect& R, Integer AImageIndex = 0,
                                   TnbSkinElementState AState = TnbSkinElementState(0));
  // Draws the element in the given state within R on the canvas. It is used for the frame over a
  // button's arrow part.
  static void DrawElementClipped(TnbSkinElement* AElement, TvlCanvas* ACanvas, TnbSkinElementState AState,
                                 const TRect& R);
  void DrawCaptionButton(win::HDC DC, const TRect& R, TnbBarMarkState AMarkState, Integer AGlyphIndex);
  // Turns a button's draw parameters into the element state used for selected menu items and arrow
  // frames.
  static TnbSkinElementState GetButtonElementState(const TnbBarButtonLikeControlDrawParams& ADrawParams);
  // The whole-window picture of a toolbar's background, copied onto ACanvas
  // at R (the caller's clip cuts it).
  void DrawToolbarBackground(TnbBarControl* ABarControl, TvlCanvas* ACanvas, const TRect& R, Boolean APartial);
  // The menu background behind an alpha separator.
  void DrawSeparatorBackground(TvlCanvas* ACanvas, const TRect& R);

  // The look-and-feel painter class this painter was created with. It may be null.
  TvlCustomLookAndFeelPainterClass SkinPainter() const { return FSkinPainter; }
  TnbSkinElementCacheList* BarElementCacheList() const { return FBarElementCacheList; }

 private:
  // Starts null through value initialization; BarElementCacheList exposes it.
  TnbSkinElementCacheList* FBarElementCacheList{};
  // The items file tests it before every use. When it is null, it skips the look-and-feel drawing
  // or uses clBtnShadow for border colours.
  TvlCustomLookAndFeelPainterClass FSkinPainter;
};
