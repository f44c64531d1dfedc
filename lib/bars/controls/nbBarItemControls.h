// Item controls: the visual instance of one item link on one bar window (a
// toolbar, the menu bar or a drop-down menu). The base class chooses the
// control's view level, measures it at every level (widths cached per
// level), chooses and caches its image, selects its item's style font
// around every measurement and paint, fills the draw parameters the painter
// reads, tracks the part under the mouse and runs the click.
//
// nbBarItemControls.cpp: creation, destruction, notifications, painting,
// parts, hot part, click, hints, the view info and the item-to-control
// table; nbBarItemControlsMeasure.cpp: view size and structure, images, the
// glyph cache, fonts, draw parameters and the sizes.
#pragma once

#include <vector>

#include "lib/bars/painters/nbBarPainterTypes.h"
#include "lib/foundation/vlClasses.h"
#include "platform/vcl/Controls.h"
#include "platform/win/Gdi.h"

class TBitmap;
class TCustomImageList;
class TvlAlphaBitmap;
class TvlCanvas;
class TvlStyle;
class TnbBarItem;
class TnbBarItemLink;
class TnbBarManager;
class TnbBarPainter;
class TCustomnbBarControl;
class TnbBarSubMenuControl;
class TnbBarItemControl;
class TnbBarItemControlDrawParams;
enum TnbBarItemAlign : Byte;
enum TnbBarMenuItemSize : Byte;
enum TnbBarItemLinkNotification : Byte;
enum TvlImageDrawMode : Byte;
using TColor = Integer;

// The real view levels (ivlDefault excluded), largest first.
constexpr TnbBarItemViewLevel nbFirstRealViewLevel = ivlLargeIconWithText;
constexpr TnbBarItemViewLevel nbLastRealViewLevel = ivlControlOnly;

// --- View info ---------------------------------------------------------------------------

// What the bar windows' layout reads and writes of a control.
struct InbBarItemControlViewInfo : public virtual IInterface {
  CL_INTERFACE(InbBarItemControlViewInfo, "{8B3D6D4E-5F0A-4C57-9E39-3C7A4B1E2D61}")
 public:
  virtual void Calculate() = 0;
  virtual TnbBarItemAlign GetAlignment() = 0;
  virtual TnbBarItemViewLevels GetAllowedViewLevels() = 0;
  virtual TRect GetBounds() = 0;
  virtual Integer GetColumnRowCount() = 0;
  virtual Boolean GetDistributed() = 0;
  virtual Integer GetPosition() = 0;
  virtual Integer GetPositionInButtonGroup() = 0;
  virtual TnbBarButtonGroupRealPosition GetRealPositionInButtonGroup() = 0;
  virtual Integer GetRow() = 0;
  virtual TnbBarItemViewLevel GetViewLevel() = 0;
  virtual TnbBarItemViewLevel GetViewLevelForButtonGroup() = 0;
  virtual Integer GetWidth(TnbBarItemViewLevel AViewLevel) = 0;
  virtual Boolean GetBeginGroup() = 0;
  virtual Boolean IsPrimaryForDistribution() = 0;
  virtual void SetBounds(const TRect& AValue) = 0;
  virtual void SetColumnRowCount(Integer AValue) = 0;
  virtual void SetDistributed(Boolean AValue) = 0;
  virtual void SetRealPositionInButtonGroup(TnbBarButtonGroupRealPosition AValue) = 0;
  virtual void SetRow(Integer AValue) = 0;
  virtual void SetViewLevel(TnbBarItemViewLevel AValue) = 0;
};

class TnbBarItemControlViewInfo : public TvlInterfacedPersistent, public InbBarItemControlViewInfo {
  CL_CLASS(TnbBarItemControlViewInfo, TvlInterfacedPersistent)
 public:
  // The allowed levels are fixed here: an empty set of possible levels
  // raises EnbException "<class>.GetPossibleViewLevels = []".
  virtual void Create(TnbBarItemControl* AControl);
  void Destroy() override;
  // Invalidates the four cached widths.
  virtual void ResetCachedValues();

  TnbBarItemControl* Control() const { return FControl; }
  TnbBarItemViewLevel MinPossibleViewLevel() const { return FMinPossibleViewLevel; }
  TRect ImageBounds() const { return FImageBounds; }
  void SetImageBounds(const TRect& Value) { FImageBounds = Value; }
  TnbBarItemViewLevel ViewLevel() const { return FViewLevel; }
  TRect Bounds() const { return FBounds; }
  TnbBarButtonGroupRealPosition RealPositionInButtonGroup() const { return FRealPositionInButtonGroup; }
  // The cached widths taken (tests): how often a width was measured.
  Integer MeasuredWidthCount() const { return FMeasuredWidthCount; }

  // InbBarItemControlViewInfo
  void Calculate() override {}
  TnbBarItemAlign GetAlignment() override;
  TnbBarItemViewLevels GetAllowedViewLevels() override { return FAllowedViewLevels; }
  TRect GetBounds() override { return FBounds; }
  Integer GetColumnRowCount() override { return FColumnRowCount; }
  Boolean GetDistributed() override;
  Integer GetPosition() override;
  Integer GetPositionInButtonGroup() override;
  TnbBarButtonGroupRealPosition GetRealPositionInButtonGroup() override { return FRealPositionInButtonGroup; }
  Integer GetRow() override { return FRow; }
  TnbBarItemViewLevel GetViewLevel() override { return FViewLevel; }
  TnbBarItemViewLevel GetViewLevelForButtonGroup() override { return FViewLevelForButtonGroup; }
  // The control's width at AViewLevel (cached); a level outside the allowed
  // ones raises EnbException "Testing! The level is not allowed".
  Integer GetWidth(TnbBarItemViewLevel AViewLevel) override;
  Boolean GetBeginGroup() override;
  Boolean IsPrimaryForDistribution() override { return false; }
  void SetBounds(const TRect& AValue) override { FBounds = AValue; }
  void SetColumnRowCount(Integer AValue) override { FColumnRowCount = AValue; }
  void SetDistributed(Boolean AValue) override;
  void SetRealPositionInButtonGroup(TnbBarButtonGroupRealPosition AValue) override {
    FRealPositionInButtonGroup = AValue;
  }
  void SetRow(Integer AValue) override { FRow = AValue; }
  void SetViewLevel(TnbBarItemViewLevel AValue) override { FViewLevel = AValue; }

 private:
  struct TLevelInfo {
    Boolean IsValid{};
    Integer Width{};
  };
  TnbBarItemViewLevels FAllowedViewLevels{};
  TRect FBounds{};
  Integer FColumnRowCount{};
  TRect FImageBounds{};
  TnbBarItemViewLevel FMinPossibleViewLevel{};
  TnbBarButtonGroupRealPosition FRealPositionInButtonGroup{};
  Integer FRow{};
  TnbBarItemViewLevel FViewLevel{};
  TnbBarItemViewLevel FViewLevelForButtonGroup{};
  TLevelInfo FViewLevelInfos[4]{};
  TnbBarItemControl* FControl{};
  Integer FMeasuredWidthCount{};
};

using TnbBarItemControlViewInfoClass = TClassOf<TnbBarItemControlViewInfo>;

// --- Glyph cache -------------------------------------------------------------------------

// The control's glyph rendered once in a draw mode, keyed by the draw mode
// and the glyph or image list it came from.
class TnbCachedImageOptions : public TObject {
  CL_CLASS(TnbCachedImageOptions, TObject)
 public:
  void Create();
  void Destroy() override;

  Boolean Cached() const { return FCached; }
  void SetCached(Boolean Value) { FCached = Value; }
  TvlAlphaBitmap* Glyph() const { return FGlyph; }
  // The rendering matches: same draw mode, and the given glyph is the cached
  // one or, without a glyph, the image list is; the bitmap is not empty.
  Boolean IsCached(TvlImageDrawMode ADrawMode, TBitmap* AGlyph, TCustomImageList* AImages) const;
  // Renders the glyph (or image AImageIndex of AImages) at ARect's size;
  // ATransparentColor (unless clNone) and, with AUseGlyphTransparency, the
  // glyph's own transparent colour are see-through.
  void Cache(const TRect& ARect, TBitmap* AGlyph, TCustomImageList* AImages, Integer AImageIndex,
             TvlImageDrawMode ADrawMode, Boolean ASmoothImage, TColor ATransparentColor = clNone,
             Boolean AUseGlyphTransparency = true);
  // How often Cache rendered (tests).
  Integer RenderCount() const { return FRenderCount; }

 private:
  Boolean FCached{};
  TvlAlphaBitmap* FGlyph{};
  TvlImageDrawMode FCachedDrawMode{};
  TCustomImageList* FCachedImages{};
  TBitmap* FCachedGlyph{};
  Integer FRenderCount{};
};

// The canvas font saved by SelectFont for RestoreFont.
struct TnbBarSavedFont {
  win::LOGFONTW LogFont{};
  Boolean Changed{};
};

// --- The control -------------------------------------------------------------------------

class TnbBarItemControl : public TvlIUnknownObject {
  CL_CLASS(TnbBarItemControl, TvlIUnknownObject)
 public:
  // The link's control on the link's bar window (the link's CreateControl).
  virtual void Create(TnbBarItemLink* AItemLink);
  // A control without a link on AParent (the painter's tests).
  virtual void CreateEx(TCustomnbBarControl* AParent);
  void Destroy() override;

  // --- Fading role ---
  virtual Boolean CanFade();
  virtual void FadingRepaint();
  virtual void SetFadingElementData(TObject* AData) { FFadingElementData = AData; }
  virtual void ClearFadingElementData() { FFadingElementData = nullptr; }
  virtual void GetFadingImages(TBitmap*& AFadeOutImage, TBitmap*& AFadeInImage);
  TObject* FadingElementData() const { return FFadingElementData; }

  // --- Hint role ---
  // False (the outputs cleared) unless the bar window shows hints now and
  // the mouse is over this control; a refusing action vetoes.
  virtual Boolean GetHintText(Boolean& AVetoed, String& AHint, String& AShortCut);
  virtual Boolean GetEnabled();
  // The hint position: the painter's, for the control's bounds.
  virtual TPoint CalcHintPosition();

  // --- Notifications from the item and the link ---
  virtual void BeginGroupChanged();
  virtual void CaptionChanged();
  virtual void EnabledChanged();
  virtual void GlyphChanged();
  virtual void HotGlyphChanged() {}
  virtual void LargeGlyphChanged();
  virtual void ItemLookChanged();
  virtual void PaintStyleChanged() {}
  virtual void PressedChanged();
  virtual void VisibilityChanged();
  virtual void WidthChanged();

  // --- Behaviour ---
  virtual Boolean CanBeInButtonGroup() { return false; }
  virtual Boolean FiresItemClick() { return true; }
  virtual Boolean IsCustomizable();
  virtual Boolean AllowsDeactivationBy(TnbBarManager*) { return AllowsDeactivation(); }
  virtual Boolean AllowsDeactivation() { return true; }
  virtual Boolean IsSelectableByMouse() { return IsSelectable(); }
  virtual Boolean IsSelectable() { return !IsCustomizingForeignItem(); }
  // The part under APoint becomes hot (-1 outside, 100 inside but over no
  // part); a disabled control stays at -1 and is not repainted.
  virtual void UpdateHotPart(const TPoint& APoint);
  // Presses (when enabled) and then clicks, while the bar window still
  // holds this control.
  virtual void Press(Boolean AByMouse);
  virtual void Activate(Boolean AImmediately, Boolean AByMouse) { FIsActive = true; }
  virtual void Inactivate(Boolean AImmediately) { FIsActive = false; }
  virtual void Pressed(Boolean AByMouse) {}
  // The click: menu sound, recent lists, pressed state, closing the menus
  // and the item's click. The item's handler may free this control, its
  // bar window, the manager or the form: nothing freed is touched after it.
  virtual void Click(Boolean AByMouse);
  virtual void PressAgain(Boolean ASameControl, Boolean& AHandled);
  virtual Boolean GetDrawSelected() { return IsSelected(); }
  virtual Boolean WantsKey(Word AKey) { return false; }
  virtual TnbBarItemViewLevels GetPossibleViewLevels();
  virtual TnbBarItemControlViewStructure GetViewStructure();
  virtual TnbBarItemControlViewStructure GetDefaultViewStructure() { return {}; }
  virtual TnbBarItemControlViewSize GetDefaultViewSize();
  virtual TnbBarPaintType GetPaintType();
  virtual Integer GetPartCount() { return 1; }
  virtual TnbBarItemControlViewInfoClass GetViewInfoClass();
  virtual Boolean IsGrayScale() { return false; }
  virtual void GetCaption(String& ACaption);
  virtual TBitmap* GetGlyph();
  virtual Boolean HasEnabledLookImage();
  virtual Integer GetImageIndex();
  virtual TCustomImageList* GetImages(TnbBarItemControlViewSize AViewSize);
  virtual TCustomImageList* GetNormalImages();
  virtual void GetHint(String& AHint);
  virtual void GetHintTexts(String& AHint, String& AShortCut);
  virtual TCustomImageList* GetHotImages();
  virtual TBitmap* GetLargeGlyph();
  virtual Integer GetLargeImageIndex();
  virtual TCustomImageList* GetLargeImages();
  virtual TnbBarMenuItemSize GetItemSize();
  virtual TnbBarPainter* GetPainter();
  virtual Word GetShortCut();
  virtual Integer GetTextAreaOffset();
  // AFull: every field, before painting; otherwise only the canvas, view
  // size, structure and default button size (before every measurement).
  virtual void CalcDrawParams(Boolean AFull);
  virtual void CalcParts();
  virtual void CalcFontDependentValues();
  virtual void CalcStyleValues();
  virtual void DoPaint(const TRect& ARect, TnbBarPaintType APaintType) {}
  virtual Boolean IsPaintedWhole() { return true; }
  // Brackets a measurement or a paint with the style's font (or the font
  // of AFontHandle); the rotation of the canvas font is kept.
  virtual void SelectFont(win::HFONT AFontHandle, TvlStyle* AStyle, TnbBarSavedFont& ASaved);
  virtual void RestoreFont(TnbBarSavedFont& ASaved);
  virtual TCustomnbBarControl* GetOwnedSubMenu() { return nullptr; }
  virtual void GetTextFieldRect(TRect& R) { R = TRect{}; }
  virtual Integer GetCaptionWidth();
  virtual Boolean GetImageParams(TnbBarItemControlViewSize AViewSize, Boolean AHot, Integer& AImageIndex,
                                 TCustomImageList*& AImages, TBitmap*& AGlyph);
  virtual Integer GetImageIndexFor(TnbBarItemControlViewSize AViewSize);
  virtual void GetGlyphSize(TnbBarItemControlViewSize AViewSize, Boolean AHot, TSize& ASize);
  virtual TRect GetIndents(Integer AArea);
  virtual Integer GetCaptionAreaWidth();
  virtual Integer GetControlAreaWidth() { return 0; }
  virtual Integer GetIconAreaWidth();
  virtual Integer GetCaptionMargin();
  virtual Integer GetDefaultHeight();
  virtual Integer GetDefaultWidth();
  virtual Integer GetContentWidth();
  virtual Integer GetLargeWidth();
  virtual Integer GetMenuItemHeight();
  virtual Integer GetMenuItemWidth();
  virtual Integer GetMinHeight() { return 1; }
  virtual Integer GetMinWidth() { return 1; }
  virtual Integer GetLargeHeight();
  virtual Integer GetSmallHeight();
  virtual Integer GetToolbarHeight();
  virtual Integer GetToolbarWidth();
  virtual Boolean ShowsHintOnBar();
  virtual Boolean NeedsOwnerRect();
  virtual Boolean AcceptsMouseClick() { return IsSelectable() || FiresItemClick(); }
  virtual Boolean IsChildWindow(win::HWND AWnd);
  virtual Boolean ClosesMenusOnClick() { return true; }
  virtual Boolean HasDropDownPart() { return false; }
  virtual Boolean IsTransparent() { return false; }
  virtual Boolean OwnsSubMenu() { return false; }
  virtual Boolean IgnoredWhileCustomizing() { return false; }
  virtual Boolean IsShownAsMenuItem() { return false; }
  virtual Boolean IsVertical();
  virtual Boolean CapturesMouseOnPress() { return false; }
  virtual void BeginResize(const TPoint&) {}
  virtual Boolean IsResizeHandle(const TPoint&) { return false; }
  virtual void EndResize(Boolean) {}
  virtual void Resize(const TPoint&) {}
  virtual Boolean HasWindow() { return false; }
  virtual Boolean IsDroppedDown() { return false; }
  // Asks the bar window to repaint this control only.
  virtual void Repaint();

  // --- Mouse and keys, from the bar window ---
  virtual void DoubleClick() {}
  virtual Boolean WantsDoubleClick();
  virtual void KeyDown(Word& Key, TShiftState Shift) {}
  virtual void KeyUp(Word& Key, TShiftState Shift) {}
  virtual void KeyPress(Char& Key) {}
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {}
  virtual void MouseEnter(TShiftState Shift, Integer X, Integer Y) { UpdateHotPart(TPoint{X, Y}); }
  virtual void MouseLeave() { UpdateHotPart(TPoint{-1, -1}); }
  virtual void MouseMove(TShiftState Shift, Integer X, Integer Y) { UpdateHotPart(TPoint{X, Y}); }
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {}

  // --- Painting ---
  // Saves the canvas state, selects the style font, fills the draw
  // parameters and paints; everything is restored also on an exception.
  // An empty rectangle paints nothing.
  void Paint(TvlCanvas* ACanvas, const TRect& ARect, TnbBarPaintType APaintType);

  // --- Non-virtual operations ---
  TnbBarManager* BarManager() const;
  Boolean Enabled() { return GetEnabled(); }
  Boolean IsActive() const { return FIsActive; }
  // The bar window's selected control is this one, unless the control is
  // disabled and was selected by the mouse.
  Boolean IsSelected();
  TnbBarItem* Item() const;
  TRect ItemBounds() const;
  TnbBarItemLink* ItemLink() const { return FItemLink; }
  TnbBarPainter* Painter() { return GetPainter(); }
  TClass PainterClass();
  TCustomnbBarControl* Parent() const { return FParent; }
  TnbBarItemControlViewInfo* ViewInfo() const { return FViewInfo; }
  TnbBarItemControlDrawParams* DrawParams() const { return FDrawParams; }
  TnbCachedImageOptions* CachedImageOptions() const { return FCachedImageOptions; }
  Integer HotPartIndex() const { return FHotPartIndex; }
  Boolean IsPressed() const { return FPressed; }
  Boolean SelectedByMouse() const { return FSelectedByMouse; }
  void SetSelectedByMouse(Boolean Value) { FSelectedByMouse = Value; }
  Boolean BreakingRow() const { return FBreakingRow; }
  void SetBreakingRow(Boolean Value) { FBreakingRow = Value; }
  Boolean LastInRow() const { return FLastInRow; }
  void SetLastInRow(Boolean Value) { FLastInRow = Value; }
  Boolean ChangeRecentGroup() const { return FChangeRecentGroup; }
  void SetChangeRecentGroup(Boolean Value) { FChangeRecentGroup = Value; }
  Boolean NonRecent() const { return FNonRecent; }
  void SetNonRecent(Boolean Value) { FNonRecent = Value; }

  // -1 outside ItemBounds; the first part holding the point; 100 when none.
  Integer GetPartAt(const TPoint& APoint) const;
  // The item's alignment, iaLeft unless the bar window accepts it.
  TnbBarItemAlign GetAlign();
  win::HBRUSH GetBkBrush() const;
  TvlCanvas* GetCanvas();
  // The extents the layout uses at the current view level.
  Integer GetHeight();
  Integer GetWidth();
  TnbBarItemControlViewSize GetViewSize();
  Boolean HasImage(TnbBarItemControlViewSize AViewSize);
  Boolean UseLargeImages(TnbBarItemControlViewSize AViewSize);
  Boolean UseLargeGlyph(TnbBarItemControlViewSize AViewSize);
  Boolean IsLargeImageAvailable(TnbBarItemControlViewSize AViewSize);
  Boolean LargeIconsEnabled();
  Integer GetTextSize();
  Integer TextHeight();
  Integer TextWidth(const String& AText);
  Boolean IsMousePressedInside();
  Boolean IsCustomizingForeignItem();
  void SetPressed(Boolean AValue);
  // Drops the cached glyph; AResetViewInfo: the cached widths too.
  void ResetCaches(Boolean AResetViewInfo);
  Boolean IsFadingAvailable();
  Boolean ShowsShortCuts();
  Boolean ShowsDescriptions();
  // What the painters ask.
  Boolean HasOwnBkBrush() const { return FBkBrush != nullptr; }
  // Replaces the own brush (the control owns and deletes it).
  void SetOwnBkBrush(win::HBRUSH Value);
  Boolean HasImageStructure(TnbBarItemControlViewSize AViewSize, TnbBarItemControlViewStructure AStructure);
  TnbBarSubMenuControl* GetSubMenuParent() const;
  void ApplyNonRecentMark() {}
  void ClearNonRecentMark() {}
  // The text and background colours of the item's style, clDefault where
  // the style sets none.
  virtual void GetItemStyleColors(TColor& ATextColor, TColor& ABkColor);
  // The part rectangles (see nbBarPainterTypes.h); an index outside them
  // gives the empty rectangle.
  Integer PartCount() const { return Integer(FParts.size()); }
  TRect Part(Integer AIndex) const;
  // The bar window's layout: a repaint of the whole bar (a new layout).
  void RepaintBar();

 protected:
  // The class of the draw parameters this control fills.
  virtual TnbBarItemControlDrawParams* CreateDrawParams();
  // The bar window vanishes when a command runs (drop-down menus).
  Boolean ParentShowsAsPopup();
  // The bar window still holds this control among its links' controls.
  Boolean ParentHoldsControl();

  TvlCanvas* FActiveCanvas{};
  win::HBRUSH FBkBrush{};
  Boolean FBreakingRow{};
  Boolean FLastInRow{};
  TnbCachedImageOptions* FCachedImageOptions{};
  Boolean FChangeRecentGroup{};
  Boolean FNonRecent{};
  TObject* FFadingElementData{};
  Boolean FIsActive{};
  TnbBarItemLink* FItemLink{};
  TCustomnbBarControl* FParent{};
  Boolean FPressed{};
  Boolean FSelectedByMouse{};
  Integer FTextSize{};
  TnbBarItemControlDrawParams* FDrawParams{};
  Integer FHotPartIndex{-1};
  std::vector<TRect> FParts;
  TnbBarItemControlViewInfo* FViewInfo{};

 private:
  void Init(TnbBarItemLink* AItemLink, TCustomnbBarControl* AParent);
  TvlStyle* ItemStyle() const;
  TvlCanvas* FBarCanvas{};
};

using TnbBarItemControlClass = TClassOf<TnbBarItemControl>;

// The item-to-control table: the control class registered for exactly an
// item class (not its descendants). The standard kinds are registered at
// start-up; nil for an item class without one.
void nbRegisterItemControlClass(TClass AItemClass, TnbBarItemControlClass AControlClass);
void nbUnregisterItemControlClass(TClass AItemClass);
TnbBarItemControlClass nbGetItemControlClass(TClass AItemClass);
// Draws a glyph (or image AImageIndex of AImages) into AGlyphRect of DC in
// the draw mode. With a control whose manager caches glyphs, and a mode
// other than idmShadowed, the control's cached picture is drawn (rendered
// first when it does not match the mode and source).
void nbDrawItemGlyph(TnbBarItemControl* AControl, win::HDC DC, const TRect& AGlyphRect, TBitmap* AGlyph,
                     TCustomImageList* AImages, Integer AImageIndex, TvlImageDrawMode ADrawMode);
// Tells AControl what its item changed (the links' hook).
void nbNotifyItemControl(TnbBarItemControl* AControl, TnbBarItemLinkNotification ANotification);

// The edit-like controls (TnbBarCustomEditControl and its kinds) are in
// nbBarEditControls.h.
class TnbBarCustomEditControl;

// --- Draw parameters -------------------------------------------------------------------

class TnbBarItemControlDrawParams : public TObject {
  CL_CLASS(TnbBarItemControlDrawParams, TObject)
 public:
  virtual void Create(TnbBarItemControl* ABarItemControl);

  TnbBarItemControl* BarItemControl() const { return FBarItemControl; }
  TnbBarItemControlViewSize ViewSize() const { return FViewSize; }
  // A new size drops the control's cached glyph.
  void SetViewSize(TnbBarItemControlViewSize Value);

  TvlCanvas* Canvas{};
  String Caption;
  String Description;
  String ShortCut;
  TnbBarPaintType PaintType{};
  TnbBarItemControlViewStructure ViewStructure{};
  Boolean Enabled{};
  Boolean CanSelect{};
  Boolean DrawSelected{};
  Boolean DroppedDown{};
  Boolean IsDropDown{};
  Integer HotPartIndex{};
  Boolean IsCustomizing{};
  Boolean IsPressed{};
  Boolean SelectedByKey{};
  TSize DefaultButtonSize{};

 private:
  TnbBarItemControlViewSize FViewSize{};
  TnbBarItemControl* FBarItemControl{};
};

class TnbBarButtonLikeControlDrawParams : public TnbBarItemControlDrawParams {
  CL_CLASS(TnbBarButtonLikeControlDrawParams, TnbBarItemControlDrawParams)
 public:
  Boolean Downed{};
  Boolean DrawDowned{};
  Boolean DroppedDownFlat{};
  Boolean SplitDropDown{};
  Boolean DropDownEnabled{};
  Boolean IsTextSelected{};
  Boolean IsFlatText{};
  Boolean GrayScale{};
  Boolean IsLowered{};
  Boolean IsMenuItem{};
  TSize ArrowSize{};
  TnbBarButtonGroupRealPosition ButtonGroup{};
};

class TnbBarApplicationMenuButtonControlDrawParams : public TnbBarButtonLikeControlDrawParams {
  CL_CLASS(TnbBarApplicationMenuButtonControlDrawParams, TnbBarButtonLikeControlDrawParams)
 public:
  Integer ContentWidth{};
};

class TnbBarInPlaceSubItemControlDrawParams : public TnbBarButtonLikeControlDrawParams {
  CL_CLASS(TnbBarInPlaceSubItemControlDrawParams, TnbBarButtonLikeControlDrawParams)
 public:
  Boolean IsExpanded{};
};

class TnbBarEditLikeControlDrawParams : public TnbBarItemControlDrawParams {
  CL_CLASS(TnbBarEditLikeControlDrawParams, TnbBarItemControlDrawParams)
 public:
  // The control as an edit-like control (nil for another kind).
  TnbBarCustomEditControl* BarEditControl() const;

  Boolean Focused{};
  Boolean IsTransparent{};
};

class TnbBarColorComboControlDrawParams : public TnbBarEditLikeControlDrawParams {
  CL_CLASS(TnbBarColorComboControlDrawParams, TnbBarEditLikeControlDrawParams)
 public:
  Boolean IsShowCustomColorButton{};
};

class TnbBarSpinEditDrawParams : public TnbBarEditLikeControlDrawParams {
  CL_CLASS(TnbBarSpinEditDrawParams, TnbBarEditLikeControlDrawParams)
 public:
  TSize ArrowSize{};
  Integer ActiveButtonIndex{};
};

class TnbBarStaticLikeControlDrawParams : public TnbBarItemControlDrawParams {
  CL_CLASS(TnbBarStaticLikeControlDrawParams, TnbBarItemControlDrawParams)
 public:
  TAlignment Alignment{};
  Boolean AllowCenter{};
  TRect BorderOffsets{};
  TnbBarStaticBorderStyle BorderStyle{};
};

class TnbBarSeparatorControlDrawParams : public TnbBarStaticLikeControlDrawParams {
  CL_CLASS(TnbBarSeparatorControlDrawParams, TnbBarStaticLikeControlDrawParams)
 public:
  Boolean IsTop{};
};

class TnbBarProgressControlDrawParams : public TnbBarStaticLikeControlDrawParams {
  CL_CLASS(TnbBarProgressControlDrawParams, TnbBarStaticLikeControlDrawParams)
 public:
  Boolean Smooth{};
  Integer Position{};
  Integer Min{};
  Integer Max{};
};
