// Editor layout and painting. A view data (made by the properties for one
// style and one in-place flag) is the layout calculator: from the
// properties, the style, the bounds and the mouse it fills a view info. The
// view info holds the result (rectangles, colours, border, button states),
// paints it, and compares itself with the previous one to tell what must be
// repainted. A grid paints its cells through these two classes without any
// editor; an editor keeps one view info and makes a fresh view data per
// refresh.
#pragma once

#include <vector>

#include "lib/editors/framework/vlEditProperties.h"
#include "lib/lookandfeel/vlContainer.h"

class TvlControlScrollBar;
// Only held as a pointer below (the view data's InnerEdit field), so the forward declaration is
// enough here.
class IvlCustomInnerEdit;
class TvlEditStyle;

// --- Button view info ------------------------------------------------------------------------------

struct TvlEditButtonViewInfoData {
  // The per-button look, kept apart from the geometry fields of the button view info; every member
  // is value-initialised, so a new button starts with zero colours and enum values, empty strings
  // and false flags.
  TColor BackgroundColor{};
  String Caption;
  TAlignment ContentAlignment{};
  Boolean Default{};
  Boolean Gradient{};
  String Hint;
  Boolean IsInplace{};
  TvlEditButtonKind Kind{};
  Boolean LeftAlignment{};
  Boolean Leftmost{};
  Boolean NativeStyle{};
  Boolean Rightmost{};
  TvlEditButtonState State{};
  TvlEditButtonStyle Style{};
  TColor TextColor{};
  Boolean Transparent{};
  String VisibleCaption;
  Boolean BackgroundPartiallyTransparent{};
  Boolean ComboBoxStyle{};
  Integer NativePart{};
  Integer NativeState{};
};

// One button's layout result: its rectangles and width, the look in Data, and an optional glyph.
// The edit view info holds these in ButtonsInfo, and the view data's button calculation fills
// them. GetUpdateRegion and Repaint compare one against the button view info of the previous
// layout.
class TvlEditButtonViewInfo : public TPersistent {
  CL_CLASS(TvlEditButtonViewInfo, TPersistent)
 public:
  // Copies NativeState, BackgroundColor, Bounds, Style and State only.
  void Assign(TPersistent* Source) override;
  // An empty region when nothing that shows changed, else a region of Bounds (the caller frees it).
  virtual TvlRegion* GetUpdateRegion(TvlEditButtonViewInfo* AOldViewInfo);
  // Invalidates Bounds moved by AEditPosition when anything that shows changed.
  virtual Boolean Repaint(TWinControl* AControl, TvlEditButtonViewInfo* AOldViewInfo, const TPoint& AEditPosition);
  // Const comparison with another button view info; it changes neither object.
  Boolean LooksLike(TvlEditButtonViewInfo* AOther) const;

  // Relative to the edit, not the control: Repaint adds AEditPosition before invalidating. An edit
  // placed at (10, 20) with Bounds (0, 0, 16, 21) invalidates (10, 20, 26, 41) on the control.
  TRect Bounds{};
  TvlEditButtonViewInfoData Data{};
  TBitmap* Glyph{};
  Boolean HasBackground{};
  Integer Index{};
  Boolean Stretchable{};
  TRect VisibleBounds{};
  Integer Width{};
};
using TvlEditButtonViewInfoClass = TClassOf<TvlEditButtonViewInfo>;

// --- View info --------------------------------------------------------------------------------------

CL_ENUM(TvlEditViewInfoStateItem, Byte, evsPaintButtons)
using TvlEditViewInfoState = TSet<TvlEditViewInfoStateItem, 1>;

// Declared ahead of its body so the event types below can name it as Sender.
class TvlCustomEditViewInfo;
using TvlEditDrawBackgroundEvent = TDelegate<void(TvlCustomEditViewInfo* Sender, TvlCanvas* ACanvas, Boolean& AHandled)>;
using TvlEditDrawButtonEvent = TDelegate<void(TvlCustomEditViewInfo* Sender, TvlCanvas* ACanvas,
                                              Integer AButtonVisibleIndex, Boolean& AHandled)>;
using TvlEditDrawButtonBackgroundEvent = TDelegate<void(TvlCustomEditViewInfo* Sender, TvlCanvas* ACanvas,
                                                        const TRect& ARect, Integer AButtonVisibleIndex,
                                                        Boolean& AHandled)>;
using TvlEditDrawButtonBorderEvent =
    TDelegate<void(TvlCustomEditViewInfo* Sender, TvlCanvas* ACanvas, Integer AButtonVisibleIndex,
                   TRect& ABackgroundRect, TRect& AContentRect, Boolean& AHandled)>;
using TvlEditGetButtonStateEvent =
    TDelegate<void(TvlCustomEditViewInfo* Sender, Integer AButtonVisibleIndex, TvlEditButtonState& AState)>;
using TvlEditPaintEvent = TDelegate<void(TvlCustomEditViewInfo* Sender, TvlCanvas* ACanvas)>;

// The layout result for one editor and its painter. It extends the container view info with the
// border and shadow rectangles, the inner edit rectangle and the per-button view infos. It also
// holds the pressed and selected button indices, and paint hooks that can take over the
// background, button and overall painting.
class TvlCustomEditViewInfo : public TvlContainerViewInfo {
  CL_CLASS(TvlCustomEditViewInfo, TvlContainerViewInfo)
 public:
  // A plain numeric cast, so each TvlEditBorderStyle value must equal the TvlContainerBorderStyle
  // value meant by it. Reordering either enum silently changes the mapping.
  TvlContainerBorderStyle GetBorderStyleValue() override { return TvlContainerBorderStyle(BorderStyle); }
  void DoPaint(TvlCanvas* ACanvas) override;
  void Create() override;
  void Destroy() override;
  void Assign(TObject* Source) override;
  // The caller frees the region.
  using inherited::GetUpdateRegion;
  // Takes the previous view info to compare against. The using line above keeps the base class
  // overloads of the same name visible; without it this declaration would hide them.
  virtual TvlRegion* GetUpdateRegion(TvlContainerViewInfo* AOldViewInfo);
  void Offset(Integer DX, Integer DY) override;
  void Paint(TvlCanvas* ACanvas) override;
  // Returns the class reference of the plain button view info; a subclass can return a derived
  // button class here instead.
  virtual TvlEditButtonViewInfoClass ButtonViewInfoClass() const { return ClassOf<TvlEditButtonViewInfo>(); }
  virtual void GetEditPainterColors(TColor& ABackground, TColor& ATextColor);
  virtual Integer GetHintPartAt(const TPoint& P);
  virtual TRect GetHintPartBounds(Integer AIndex);
  virtual Boolean RepaintOnStateChange() { return true; }
  virtual void DrawButtonDefault(TvlCanvas* ACanvas, Integer AIndex);
  void SetOnDrawBackground(const TvlEditDrawBackgroundEvent& Value) { FOnDrawBackground = Value; }
  // Copies the current pressed and selected indices into the Last fields. It must run before new
  // states are written to PressedButton and SelectedButton, or the previous values are lost.
  virtual void RememberButtonStates() {
    LastPressedButton = PressedButton;
    LastSelectedButton = SelectedButton;
  }
  // The button border painters: each shrinks ARect, sets the brush and pen colours.
  virtual void Draw3DButtonBorder(TvlCanvas* ACanvas, TRect& ARect, TvlEditButtonState AState, TColor& ABrushColor);
  virtual void DrawFlatButtonBorder(TvlCanvas* ACanvas, TRect& ARect, TvlEditButtonState AState,
                                    TColor& ABrushColor);
  virtual void DrawHotFlatButtonBorder(TvlCanvas* ACanvas, TRect& ARect, Integer AIndex, TColor& ABrushColor,
                                       TColor& APenColor);
  // Unlike the other border painters it takes separate background and content rectangles and hands
  // back no brush or pen colour.
  virtual void DrawThemedButtonBorder(TvlCanvas* ACanvas, Integer AIndex, TRect& ABackgroundRect,
                                      TRect& AContentRect);
  virtual void DrawSimpleButtonBorder(TvlCanvas* ACanvas, TRect& ARect, Integer AIndex, TColor& ABrushColor);
  virtual void DrawUltraFlatButtonBorder(TvlCanvas* ACanvas, TRect& ARect, Integer AIndex, TColor& ABrushColor);
  virtual void DrawThemedButtonBackground(TvlCanvas* ACanvas, Integer AIndex, const TRect& ARect);
  virtual void DrawPlainButtonBackground(TvlCanvas* ACanvas, Integer AIndex, const TRect& ARect, TColor ABrushColor);
  virtual void DrawButton(TvlCanvas* ACanvas, Integer AIndex);
  virtual void DrawNativeStyleEditBackground(TvlCanvas* ACanvas, Boolean AFill, TColor ABackgroundBrush,
                                             TvlEditBackgroundPaintingStyle ABackgroundStyle = bpsSolid);
  // Gives the background and content rectangles, the brush and the pen colour.
  virtual void DrawButtonBorder(TvlCanvas* ACanvas, Integer AIndex, TRect& ABackgroundRect, TRect& AContentRect,
                                TColor& ABrushColor, TColor& APenColor);
  virtual void DrawButtonBackground(TvlCanvas* ACanvas, Integer AIndex, TColor ABrushColor, const TRect& ARect);
  virtual void DrawButtonContent(TvlCanvas* ACanvas, Integer AIndex, Boolean AOffset, TColor ABrushColor,
                                 TColor APenColor, const TRect& AContentRect);
  // Any button hot.
  virtual Boolean IsHotTrack();
  // A button under P (in parent coordinates).
  virtual Boolean IsHotTrack(const TPoint& P);
  // Fills the hint text, the text rectangle and whether the text wraps for the point P. The second
  // overload also returns AVisibleBounds.
  virtual Boolean NeedShowHint(TvlCanvas* ACanvas, const TPoint& P, TRect& ATextRect, Boolean& AIsMultiLine,
                               String& AText);
  virtual Boolean NeedShowHint(TvlCanvas* ACanvas, const TPoint& P, TRect& ATextRect, Boolean& AIsMultiLine,
                               String& AText, TRect& AVisibleBounds);
  // Empty in this class, so the canvas font stays as the caller set it unless a subclass overrides
  // this.
  virtual void PrepareCanvasFont(TvlCanvas* ACanvas) {}
  virtual Boolean Repaint(TWinControl* AControl, TvlContainerViewInfo* AViewInfo = nullptr);
  // Takes the inner edit rectangle as an argument rather than reading InnerEditRect. In both
  // overloads the old view info to compare with is null unless given.
  virtual Boolean Repaint(TWinControl* AControl, const TRect& AInnerEditRect,
                          TvlContainerViewInfo* AViewInfo = nullptr);

  // Painting helpers of the background.
  void DrawButtons(TvlCanvas* ACanvas);
  // 0 custom, 1 full, 2 in-place transparent, 3 solid, 4 transparent, 5 parent background.
  Integer GetBackgroundPaintingStyle();
  Boolean IsBackgroundTransparent();
  // With AExcludeInnerEditRect true, the default, the inner edit rectangle is left out of the
  // painted area.
  void DrawEditBackground(TvlCanvas* ACanvas, const TRect& ARect, const TRect& AInnerEditRect,
                          Boolean AExcludeInnerEditRect = true);
  // The usual (non-native) border, shadow and fill.
  void DrawUsualEditBackground(TvlCanvas* ACanvas, Boolean AFill);
  // Paints with the window origin moved by (-Left, -Top).
  void PaintEx(TvlCanvas* ACanvas);
  // The number of button view infos; changing it makes or frees them.
  Integer ButtonCount() const { return Integer(ButtonsInfo.size()); }
  void SetButtonCount(Integer ACount);
  // The background handler is private and has only a setter, so this test is the only way outside
  // the class to learn whether one is installed.
  Boolean DrawsCustomBackground() const { return Assigned(FOnDrawBackground); }

  TRect BorderExtent{};
  TvlEditBorderStyle BorderStyle{};
  // Raw pointers owned by this view info. SetButtonCount makes and frees the objects, so changing
  // the vector directly would leak buttons or leave size() out of step with them.
  std::vector<TvlEditButtonViewInfo*> ButtonsInfo;
  Boolean Calculated{};
  Integer Data{};
  TvlCustomEditProperties* EditProperties{};
  Boolean Enabled{};
  Boolean Focused{};
  TFont* Font{};
  Boolean HasBackground{};
  Boolean HasContentOffsets{};
  Boolean HasInnerEdit{};
  Boolean HasTextButtons{};
  Integer HitTestInfo{};
  TRect InnerEditRect{};
  Boolean IsButtonReallyPressed{};
  Boolean IsContainerInnerControl{};
  Boolean IsDBEditPaintCopyDrawing{};
  Boolean IsDesigning{};
  Boolean IsInplace{};
  Boolean IsSelected{};
  Integer LastPressedButton{};
  Integer LastSelectedButton{};
  // PaintEx uses Left and Top as this view info's origin on the canvas. With Left 5 and Top 3 the
  // window origin moves by (-5, -3), so what is drawn at (0, 0) lands at (5, 3).
  Integer Left{};
  TvlEditPaintOptions PaintOptions{};
  TvlEditPopupBorderStyle PopupBorderStyle{};
  Integer PressedButton{};
  Integer SelectedButton{};
  TRect ShadowRect{};
  TColor TextColor{};
  Integer Top{};
  Boolean Transparent{};
  win::HWND WindowHandle{};
  // Can be null when painting without an editor, so code reading it must test it first.
  TvlCustomEdit* Edit{};

  // The public paint hooks. The draw events pass AHandled by reference, and OnGetButtonState can
  // change the state a button is drawn in.
  TvlEditDrawButtonEvent OnDrawButton;
  TvlEditDrawButtonBackgroundEvent OnDrawButtonBackground;
  TvlEditDrawButtonBorderEvent OnDrawButtonBorder;
  TvlEditGetButtonStateEvent OnGetButtonState;
  TvlEditPaintEvent OnPaint;

 private:
  // Reached only through SetOnDrawBackground and DrawsCustomBackground; there is no getter.
  TvlEditDrawBackgroundEvent FOnDrawBackground;
  // A one-byte set whose only flag is evsPaintButtons; it is private, so only this class's own
  // methods change it.
  TvlEditViewInfoState FState{};
};

// --- View data ---------------------------------------------------------------------------------------

using TvlEditGetDefaultButtonWidthEvent =
    TDelegate<void(TvlCustomEditViewData* Sender, Integer AIndex, Integer& ADefaultWidth)>;
using TvlEditViewDataGetDisplayTextEvent = TDelegate<void(TvlCustomEditViewData* Sender, String& AText)>;

// The layout calculator. Its properties, data object, in-place flag, button side indices and the
// two events are private behind accessors. The remaining fields, such as Bounds, Enabled, Focused
// and the selection values, are plain public data any caller can set.
class TvlCustomEditViewData : public TPersistent {
  CL_CLASS(TvlCustomEditViewData, TPersistent)
 public:
  virtual void CalculateNativeButtonPart(TvlEditButtonViewInfo* AButtonViewInfo);
  // In this class every button may be pressed; a subclass can refuse it for a given index.
  virtual Boolean ButtonMayBePressed(TvlCustomEditViewInfo* AViewInfo, Integer AIndex) { return true; }
  virtual TvlContainerState CalculateContainerState(const TRect& ABounds, const TPoint& P, TvlMouseButton Button,
                                                    TShiftState Shift);
  virtual TRect DefaultContentOffsets();
  virtual Integer CalculateNativeState();
  virtual void InitializeFromProperties();
  virtual void InitEditContentParams(TvlEditContentParams& AParams);
  virtual void InitDefaults();
  // Yields an empty string here whatever the value holds.
  virtual void DisplayTextOfValue(const Variant& AEditValue, String& AText) { AText = String(); }
  virtual void CalculateButtonsMinSize(TvlCanvas* ACanvas, Boolean AIsInplace, TSize& AConstantSize,
                                       TvlCustomEditViewInfo* AViewInfo, TSize& AMinContentSize,
                                       const TvlEditSizeProperties& AEditSizeProperties);
  // An all-zero size here, whatever the value holds.
  virtual TSize ContentSizeOfValue(TvlCanvas* ACanvas, const Variant& AEditValue,
                                   const TvlEditSizeProperties& AEditSizeProperties) {
    return TSize{};
  }
  // No button reports itself pressed in this class.
  virtual Boolean ButtonIsPressed(TvlCustomEditViewInfo* AViewInfo, Integer AIndex) { return false; }
  // IsInplace reads a flag that has no setter, so it stays as Create leaves it. The style, in
  // contrast, can be swapped later through SetStyle.
  virtual void Create(TvlCustomEditProperties* AProperties, TvlCustomEditStyle* AStyle, Boolean AIsInplace);
  virtual void Calculate(TvlCanvas* ACanvas, const TRect& ABounds, const TPoint& P, TvlMouseButton Button,
                         TShiftState Shift, TvlCustomEditViewInfo* AViewInfo, Boolean AIsMouseEvent);
  virtual void CalculateButtonBounds(TvlCanvas* ACanvas, TvlCustomEditViewInfo* AViewInfo, Integer AIndex,
                                     TRect& AButtonsRect);
  virtual void CalculateButtonsViewInfo(TvlCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                        TvlMouseButton Button, TShiftState Shift, TvlCustomEditViewInfo* AViewInfo,
                                        Boolean AIsMouseEvent);
  virtual void CalculateButtonViewInfo(TvlCanvas* ACanvas, TvlCustomEditViewInfo* AViewInfo,
                                       TRect& AButtonsRect, Integer AIndex);
  virtual void CheckButtonsOnly(TvlCustomEditViewInfo* AViewInfo, Integer APrevButtonsWidth, Integer AButtonsWidth);
  // Does nothing in this class.
  virtual void EditValueToDrawValue(TvlCanvas* ACanvas, const Variant& AEditValue, TvlCustomEditViewInfo* AViewInfo) {}
  virtual TColor GetBorderColor();
  virtual TRect GetBorderExtent();
  virtual TRect GetBorderExtentByEdges(Integer ABorderWidth);
  virtual TRect GetBorderExtentByPainter();
  virtual TvlEditBorderStyle GetBorderStyle();
  virtual TRect GetButtonsExtent(TvlCanvas* ACanvas);
  virtual TRect GetClientExtent(TvlCanvas* ACanvas, TvlCustomEditViewInfo* AViewInfo);
  virtual void GetEditConstantPartSize(TvlCanvas* ACanvas, const TvlEditSizeProperties& AEditSizeProperties,
                                       TSize& ASize, TSize& AMinContentSize, TvlCustomEditViewInfo* AViewInfo = nullptr);
  virtual TSize GetEditContentSize(TvlCanvas* ACanvas, const Variant& AEditValue,
                                   const TvlEditSizeProperties& AEditSizeProperties);
  virtual TSize GetEditContentSizeCorrection();
  virtual Boolean HasShadow();
  // No button is ignored in this class.
  virtual Boolean IgnoreButtonWhileStretching(Integer AIndex) { return false; }
  // Class level: themes are in use for the edit theme class under the look and feel.
  virtual Boolean IsNativeStyle(TvlLookAndFeel* ALookAndFeel) const;

  Boolean DisplayFocused();
  void CalculateEx(TvlCanvas* ACanvas, const TRect& ABounds, const TPoint& P, TvlMouseButton Button,
                   TShiftState Shift, TvlCustomEditViewInfo* AViewInfo, Boolean AIsMouseEvent);
  void CheckSizeConstraints(TSize& AEditSize);
  // Static, so it depends only on AStyle and can be called without a view data.
  static TvlEditBorderStyle CorrectBorderStyle(TvlEditBorderStyle AStyle);
  String EditValueToDisplayText(const Variant& AEditValue);
  TvlEditButtonStyle GetButtonsStyle();
  TSize GetEditSize(TvlCanvas* ACanvas, const Variant& AEditValue, const TvlEditSizeProperties& AEditSizeProperties,
                    TvlCustomEditViewInfo* AViewInfo = nullptr);
  TvlEditPaintOptions GetPaintOptions();

  TvlCustomEditProperties* Properties() const { return FProperties; }
  TvlCustomEditStyle* Style() const { return FStyle; }
  void SetStyle(TvlCustomEditStyle* Value) { FStyle = Value; }
  Boolean IsInplace() const { return FIsInplace; }
  TvlCustomEdit* Edit() const { return FEdit; }
  void SetEdit(TvlCustomEdit* Value) { FEdit = Value; }
  TObject* DataObject() const { return FData; }
  void SetDataObject(TObject* Value) { FData = Value; }
  void SetOnGetDefaultButtonWidth(const TvlEditGetDefaultButtonWidthEvent& Value) {
    FOnGetDefaultButtonWidth = Value;
  }
  void SetOnGetDisplayText(const TvlEditViewDataGetDisplayTextEvent& Value) { FOnGetDisplayText = Value; }
  // The four button side indices are read-only from outside; only this class's own methods can
  // change them.
  Integer LeftSideLeftmostButtonIndex() const { return FLeftSideLeftmostButtonIndex; }
  Integer LeftSideRightmostButtonIndex() const { return FLeftSideRightmostButtonIndex; }
  Integer RightSideLeftmostButtonIndex() const { return FRightSideLeftmostButtonIndex; }
  Integer RightSideRightmostButtonIndex() const { return FRightSideRightmostButtonIndex; }

  TRect Bounds{};
  Boolean ButtonsOnlyStyle{};
  Integer ButtonVisibleCount{};
  TvlContainerState ContainerState{};
  TRect ContentOffset{};
  TvlEditContentParams EditContentParams{};
  Boolean Enabled{};
  Boolean Focused{};
  TAlignment HorzAlignment{};
  TControl* HScrollBar{};
  TControl* VScrollBar{};
  // An interface pointer that stays null until a caller sets it.
  IvlCustomInnerEdit* InnerEdit{};
  TvlInplaceEditParams InplaceEditParams{};
  Boolean IsDesigning{};
  Boolean IsSelected{};
  Boolean IsValueSource{};
  Integer MaxLineCount{};
  Boolean NativeStyle{};
  TvlEditPaintOptions PaintOptions{};
  Boolean PreviewMode{};
  Boolean Selected{};
  Integer SelStart{};
  Integer SelLength{};
  TColor SelTextColor{};
  TColor SelBackgroundColor{};
  TvlEditVertAlignment VertAlignment{};
  win::HWND WindowHandle{};

 protected:
  // The button index the editor captured with the mouse (-1 without an editor).
  Integer CaptureButtonVisibleIndex();
  // Protected, so subclasses can assign it directly as well as through SetStyle, which does
  // nothing but assign it.
  TvlCustomEditStyle* FStyle{};

 private:
  // Private, and takes the previously pressed index as APrevPressed.
  void CalculateButtonStates(const TPoint& P, TvlMouseButton Button, TShiftState Shift,
                             TvlCustomEditViewInfo* AViewInfo, Integer APrevPressed);

  TObject* FData{};
  Boolean FIsInplace{};
  Integer FLeftSideLeftmostButtonIndex{};
  Integer FLeftSideRightmostButtonIndex{};
  Integer FRightSideLeftmostButtonIndex{};
  Integer FRightSideRightmostButtonIndex{};
  // Both events have setters only, so callers can replace a handler but cannot read the current
  // one.
  TvlEditGetDefaultButtonWidthEvent FOnGetDefaultButtonWidth;
  TvlEditViewDataGetDisplayTextEvent FOnGetDisplayText;
  TvlCustomEdit* FEdit{};
  TvlCustomEditProperties* FProperties{};
};

// The look-and-feel kind the editor's buttons imply, for its popups.
TvlLookAndFeelKind vlGetEditButtonsLookAndFeelKind(TvlCustomEdit* AEdit);
