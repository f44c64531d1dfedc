// The item controls as far as the bar painter reads them: the control's bar
// window and painter, its own background brush, its non-recent mark, the
// colours of its item's style, and the draw parameters that a control fills
// before it asks the painter to measure or draw it. Links, view levels,
// measurement, the glyph cache and the click come with the item controls'
// own area.
#pragma once

#include "lib/bars/painters/nbBarPainterTypes.h"
#include "lib/foundation/vlClasses.h"
#include "platform/win/WinTypes.h"

class TvlCanvas;
class TnbBarManager;
class TnbBarPainter;
class TCustomnbBarControl;
class TnbBarSubMenuControl;
class TnbBarItemControlDrawParams;
using TColor = Integer;

class TnbBarItemControl : public TvlIUnknownObject {
  CL_CLASS(TnbBarItemControl, TvlIUnknownObject)
 public:
  // AParent: the bar window the control sits in.
  virtual void CreateEx(TCustomnbBarControl* AParent);
  void Destroy() override;

  TCustomnbBarControl* Parent() const { return FParent; }
  TnbBarManager* BarManager() const;
  // The bar window's painter (nil without a bar window).
  virtual TnbBarPainter* Painter();
  TnbBarItemControlDrawParams* DrawParams() const { return FDrawParams; }
  virtual Boolean Enabled();

  // The control's own brush (from its item's style colour), else the bar
  // window's.
  win::HBRUSH GetBkBrush() const;
  Boolean HasOwnBkBrush() const { return FBkBrush != nullptr; }
  // Replaces the own brush (the control owns and deletes it).
  void SetOwnBkBrush(win::HBRUSH Value);
  Boolean NonRecent() const { return FNonRecent; }
  void SetNonRecent(Boolean Value) { FNonRecent = Value; }
  // The bar window as a drop-down menu (nil elsewhere).
  TnbBarSubMenuControl* GetSubMenuParent() const;
  virtual Boolean IsTransparent();
  // The text and background colours of the item's style, clDefault where
  // the style sets none.
  virtual void GetItemStyleColors(TColor& ATextColor, TColor& ABkColor);
  // The part rectangles the painter computed for the control (see
  // nbBarPainterTypes.h); an index outside them gives the empty rectangle.
  Integer PartCount() const { return Integer(FParts.size()); }
  TRect Part(Integer AIndex) const;

 protected:
  // The class of the draw parameters this control fills.
  virtual TnbBarItemControlDrawParams* CreateDrawParams();

  win::HBRUSH FBkBrush{};
  Boolean FNonRecent{};
  TCustomnbBarControl* FParent{};
  TnbBarItemControlDrawParams* FDrawParams{};
  std::vector<TRect> FParts;
};

// Edit-like controls (edits, combos, spin edits, colour combos).
class TnbBarCustomEditControl : public TnbBarItemControl {
  CL_CLASS(TnbBarCustomEditControl, TnbBarItemControl)
 public:
  // The text and background colours of the edit item's edit style,
  // clDefault where the style sets none.
  virtual void GetEditStyleColors(TColor& ATextColor, TColor& ABkColor);

 protected:
  TnbBarItemControlDrawParams* CreateDrawParams() override;
};

class TnbBarEditControl : public TnbBarCustomEditControl {
  CL_CLASS(TnbBarEditControl, TnbBarCustomEditControl)
};

// --- Draw parameters -------------------------------------------------------------------

class TnbBarItemControlDrawParams : public TObject {
  CL_CLASS(TnbBarItemControlDrawParams, TObject)
 public:
  virtual void Create(TnbBarItemControl* ABarItemControl);

  TnbBarItemControl* BarItemControl() const { return FBarItemControl; }
  TnbBarItemControlViewSize ViewSize() const { return FViewSize; }
  void SetViewSize(TnbBarItemControlViewSize Value) { FViewSize = Value; }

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
