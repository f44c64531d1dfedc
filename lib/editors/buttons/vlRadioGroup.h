// The radio button and the radio group.
//
// TvlRadioButton is an owner-drawn platform radio button painted through the
// look-and-feel painters, with hot and pressed states tracked from the mouse.
// TvlRadioGroup is the concrete button group: an editor whose edit value
// selects one of its items (by the item's Value, or by its Caption when the
// Value is Null); each item is shown by a TvlCustomRadioGroupButton that
// defers its input to the group. The edit value is the source of truth once
// loaded: every value change re-synchronizes the checked button; while
// loading, reading, updating or designing, ItemIndex lives in
// FLoadedItemIndex and is applied after Loaded and Updated.
//
// Files: vlRadioGroup.cpp (the radio button, the group's buttons, items and
// properties, the group, start-up), vlRadioGroupView.cpp (view data and view
// info: metrics and painting of buttons drawn without a control).
#pragma once

#include "lib/editors/buttons/vlButtonGroup.h"
#include "lib/editors/dropdowns/vlComboBox.h"
#include "platform/vcl/StdCtrls.h"

// Declares the radio group editor and its parts: a stand-alone owner-drawn radio button, a
// per-item button subclass, the item collection and properties, view data and view info for
// drawing the group without child controls, and a filter helper. The properties hold items,
// columns and default caption and value, and GetRadioGroupItemIndex maps an edit value to an item
// index. The view info carries such an index for painting, while the live group keeps its buttons
// in FButtons. A button the user checks reports to the group through ButtonChecked, while the
// friend-accessible InternalSetChecked sets a button without reporting. The static_cast accessors
// assume each properties, items and button object was made from the class returned by
// GetPropertiesClass, CreateItems and CreateButton.
class TControlCanvas;
class TvlCustomRadioGroup;

// Painted state of a TvlRadioButton, held in FState and read through State(); UpdateState receives
// the shift state and point from which the hot and pressed states are derived.
CL_ENUM(TvlRadioButtonState, Byte, rbsDisabled, rbsHot, rbsNormal, rbsPressed)

// --- The radio button ---------------------------------------------------------------------------------

class TvlRadioButton : public TRadioButton,
                       public IvlLookAndFeelOwner,
                       public IvlMouseTrackingCaller,
                       public IvlSkinnableControl {
  CL_CLASS(TvlRadioButton, TRadioButton)
 public:
  void Create(TComponent* AOwner) override;
  void Destroy() override;
  void Dispatch(TMessage& Message) override;
  Boolean Focused() override;
  void Invalidate() override;

  // AdjustTextRect and DrawCaption take ANativeStyle, so one caption path serves native-themed and
  // painter-drawn buttons; the group button overrides the Is* queries below, so their answers can
  // differ inside a group.
  virtual void AdjustTextRect(TRect& ARect, Boolean ANativeStyle);
  virtual void DrawBackground();
  virtual void DrawCaption(TvlCanvas* ACanvas, Boolean ANativeStyle);
  // A stand-alone button is never in-place; TvlCustomRadioGroupButton overrides this answer.
  virtual Boolean IsInplace() { return false; }
  virtual Boolean IsNativeBackground();
  virtual Boolean IsNativeStyle();
  // Painting code should ask this virtual rather than Transparent(), which always reports the
  // stored flag even where a subclass answers differently.
  virtual Boolean IsTransparent() { return FTransparent; }
  virtual Boolean IsTransparentBackground();
  virtual void DrawItem(Boolean AFocusOnly);
  virtual void UpdateState(TShiftState AShift, const TPoint& APoint);

  TvlLookAndFeel* LookAndFeel() const { return FLookAndFeel; }
  // The argument is passed to Assign on the button's own FLookAndFeel and is not stored, so the
  // caller keeps ownership of Value.
  void SetLookAndFeel(TvlLookAndFeel* Value) { FLookAndFeel->Assign(Value); }
  TComponent* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TComponent* Value);
  Boolean Transparent() const { return FTransparent; }
  void SetTransparent(Boolean Value);
  TvlRadioButtonState State() const { return FState; }
  const TRect& ButtonRect() const { return FButtonRect; }
  // Grid cell of the button inside a group; both start at 0, which is also what a stand-alone
  // button reports.
  Integer Column() const { return FColumn; }
  Integer Row() const { return FRow; }
  TvlCanvas* LibraryCanvas() const { return FCanvas; }

  // IvlLookAndFeelOwner
  TvlLookAndFeel* GetLookAndFeelValue() override { return FLookAndFeel; }
  // IvlMouseTrackingCaller
  void MouseLeave() override { MouseLeave(nullptr); }

 protected:
  virtual void LookAndFeelChanged(TvlLookAndFeel* Sender, TvlLookAndFeelValues AChangedValues);
  virtual void EnabledChanged();
  virtual void MouseEnter(TControl* AControl);
  virtual void MouseLeave(TControl* AControl);
  // The group the button belongs to (nil for a stand-alone button).
  virtual TvlCustomRadioGroup* Group() { return nullptr; }
  virtual void DoShowPopupMenu(TComponent* APopupMenu, Integer X, Integer Y);
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void CreateHandle() override;
  void CreateParams(TCreateParams& Params) override;
  void DoEnter() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void DoContextPopup(TPoint MousePos, Boolean& Handled) override;
  TvlCustomLookAndFeelPainterClass Painter();
  TColor GlyphBackgroundColor();

  // Exposed read-only by ButtonRect(); starts as an all-zero rectangle until the button computes
  // it.
  TRect FButtonRect{};
  // Both canvases start null and LibraryCanvas() returns FCanvas as is, so a caller must not rely
  // on a canvas before one is assigned.
  TvlCanvas* FCanvas{};
  // Protected, and TvlCustomRadioGroup is a friend, so only subclasses and the group can move a
  // button within the grid.
  Integer FColumn{};
  TControlCanvas* FControlCanvas{};
  Integer FRow{};

 private:
  void CNDrawItem(TMessage& Message);
  void CNMeasureItem(TMessage& Message);
  void WMContextMenu(TMessage& Message);
  void CNKeyDown(TMessage& Message);

  // Starts null but SetLookAndFeel dereferences it unconditionally, so it must be assigned before
  // that setter is called.
  TvlLookAndFeel* FLookAndFeel{};
  TComponent* FPopupMenu{};
  TvlRadioButtonState FState{};
  Boolean FTransparent{};

  // Gives the group access to the button's private look-and-feel, popup menu, state and
  // transparency members.
  friend class TvlCustomRadioGroup;
};

// One item's button inside a radio group.
class TvlCustomRadioGroupButton : public TvlRadioButton, public IvlContainerInnerControl {
  CL_CLASS(TvlCustomRadioGroupButton, TvlRadioButton)
 public:
  void Create(TComponent* AOwner) override;
  void Destroy() override;
  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  void DefaultHandler(TMessage& Message) override;
  Boolean CanFocus() override;
  Boolean ExecuteAction(TBasicAction* Action) override;
  Boolean UpdateAction(TBasicAction* Action) override;

  Boolean IsInplace() override;
  Boolean IsNativeBackground() override;
  Boolean IsNativeStyle() override;
  Boolean IsTransparent() override;
  Boolean IsTransparentBackground() override;
  void DrawBackground() override;
  void DrawItem(Boolean AFocusOnly) override;
  // Checks the button as the user would (not internal): the group takes the value.
  void SetCheckedByUser() { SetChecked(true); }

  // IvlContainerInnerControl
  TWinControl* GetInnerControl() override { return this; }
  TvlContainer* GetOwnerContainer() override;

 protected:
  // Replaces the stand-alone nullptr answer, giving the button a way to reach the group it belongs
  // to.
  TvlCustomRadioGroup* Group() override;
  // Unlike the private InternalSetChecked, this is the path that reports to the group;
  // SetCheckedByUser goes through it with true.
  void SetChecked(Boolean Value) override;
  void KeyPress(Char& Key) override;
  void DoEnter() override;
  void DoExit() override;
  void Click() override;

 private:
  void CNCommand(TMessage& Message);
  void WMGetDlgCode(TMessage& Message);
  void WMFocusChanged(TMessage& Message);
  // Sets the button's checked state without reporting to the group.
  void InternalSetChecked(Boolean Value);

  Boolean FFocusingByMouse{};
  Boolean FInternalSettingChecked{};
  Boolean FIsClickLocked{};

  // Lets the group call the private InternalSetChecked and read the focus and click flags.
  friend class TvlCustomRadioGroup;
};

// --- Items and properties ---------------------------------------------------------------------------

class TvlRadioGroupItem : public TvlButtonGroupItem {
  CL_CLASS(TvlRadioGroupItem, TvlButtonGroupItem)
 public:
  void Create(TCollection* Collection) override;
  void Assign(TPersistent* Source) override;
  const Variant& Value() const { return FValue; }
  void SetValue(const Variant& Value);
  // Null is the default; an item with a Null Value is matched by its Caption instead, and such a
  // Value is not streamed.
  Boolean IsValueStored() { return !VarIsNull(FValue); }

 private:
  Variant FValue;
};

class TvlRadioGroupItems : public TvlButtonGroupItems {
  CL_CLASS(TvlRadioGroupItems, TvlButtonGroupItems)
 public:
  // Both casts assume the collection's item class is TvlRadioGroupItem; Index follows the
  // collection's 0-based range.
  TvlRadioGroupItem* Add() { return static_cast<TvlRadioGroupItem*>(TCollection::Add()); }
  TvlRadioGroupItem* Items(Integer Index) const {
    return static_cast<TvlRadioGroupItem*>(TCollection::Items(Index));
  }
};

class TvlCustomRadioGroupProperties : public TvlCustomButtonGroupProperties {
  CL_CLASS(TvlCustomRadioGroupProperties, TvlCustomButtonGroupProperties)
 public:
  void Create(TPersistent* AOwner) override;
  void Assign(TPersistent* Source) override;
  TvlCustomEditViewDataClass EditViewDataClass() const override;
  Boolean ValueChangeReportedSeparately() const override { return true; }
  Boolean CanCompareEditValue() override { return true; }
  TvlCustomEditClass GetContainerClass() const override;
  TvlCustomEditViewInfoClass GetViewInfoClass() const override;
  Boolean CompareDisplayValues(const Variant& AEditValue1, const Variant& AEditValue2) override;
  String GetDisplayText(const Variant& AEditValue, Boolean AFullText = false, Boolean AIsInplace = true) override;
  TvlEditSupportedOperations GetSupportedOperations() override;
  Boolean IsResetEditClass() override { return true; }
  void PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue, Boolean AEditFocused) override;
  TvlButtonGroupItems* CreateItems() override;
  // min(Columns, item count), at least 1: empty columns are possible.
  Integer GetColumnCount() override;

  // The first item whose Value equals the edit value (an item without a
  // Value: whose Caption equals it as a string, case-sensitively), -1 when none.
  Integer GetRadioGroupItemIndex(const Variant& AEditValue);

  // The cast assumes the collection was made by CreateItems; SetItems passes the collection to the
  // base setter unchanged.
  TvlRadioGroupItems* Items() const { return static_cast<TvlRadioGroupItems*>(TvlCustomButtonGroupProperties::Items()); }
  void SetItems(TvlRadioGroupItems* Value) { TvlCustomButtonGroupProperties::SetItems(Value); }
  const String& DefaultCaption() const { return FDefaultCaption; }
  void SetDefaultCaption(const String& Value);
  Boolean IsDefaultCaptionStored();
  const Variant& DefaultValue() const { return FDefaultValue; }
  void SetDefaultValue(const Variant& Value);
  // A Null DefaultValue is the unset state and, like a Null item Value, is left out of the stream.
  Boolean IsDefaultValueStored() { return !VarIsNull(FDefaultValue); }

 private:
  String FDefaultCaption;
  Variant FDefaultValue;
};

// Adds no members; it exists so TvlRadioGroup::GetPropertiesClass can return a class distinct from
// the custom group's.
class TvlRadioGroupProperties : public TvlCustomRadioGroupProperties {
  CL_CLASS(TvlRadioGroupProperties, TvlCustomRadioGroupProperties)
};

class TvlRadioGroupButtonViewInfo : public TvlGroupBoxButtonViewInfo {
  CL_CLASS(TvlRadioGroupButtonViewInfo, TvlGroupBoxButtonViewInfo)
 public:
  TRect GetGlyphRect(const TSize& AGlyphSize, TAlignment AAlignment, Boolean AIsPaintCopy) override;
};

class TvlCustomRadioGroupViewInfo : public TvlButtonGroupViewInfo {
  CL_CLASS(TvlCustomRadioGroupViewInfo, TvlButtonGroupViewInfo)
 public:
  void Create() override;
  TvlEditButtonViewInfoClass ButtonViewInfoClass() const override;
  void DrawButtonCaption(TvlCanvas* ACanvas, TvlGroupBoxButtonViewInfo* AButtonViewInfo,
                         const TRect& AGlyphRect) override;
  void DrawButtonGlyph(TvlCanvas* ACanvas, TvlGroupBoxButtonViewInfo* AButtonViewInfo,
                       const TRect& AGlyphRect) override;
  Boolean IsButtonGlyphTransparent(TvlGroupBoxButtonViewInfo* AButtonViewInfo) override;

  // Starts at -1, the same no-item result GetRadioGroupItemIndex returns, so a fresh view info
  // refers to no item.
  Integer ItemIndex{-1};
};

class TvlCustomRadioGroupViewData : public TvlButtonGroupViewData {
  CL_CLASS(TvlCustomRadioGroupViewData, TvlButtonGroupViewData)
 public:
  void Calculate(TvlCanvas* ACanvas, const TRect& ABounds, const TPoint& P, TvlMouseButton Button,
                 TShiftState Shift, TvlCustomEditViewInfo* AViewInfo, Boolean AIsMouseEvent) override;
  void EditValueToDrawValue(TvlCanvas* ACanvas, const Variant& AEditValue, TvlCustomEditViewInfo* AViewInfo) override;
  void GetButtonMetrics(TvlCanvas* ACanvas, TvlButtonMetrics& AMetrics) override;
  void CalculateButtonNativeInfo(TvlCustomEditViewInfo* AViewInfo,
                                 TvlGroupBoxButtonViewInfo* AButtonViewInfo) override;

  // The cast is valid only when this view data was built for radio-group properties.
  TvlCustomRadioGroupProperties* RadioProperties() const {
    return static_cast<TvlCustomRadioGroupProperties*>(Properties());
  }
};

// --- The group ----------------------------------------------------------------------------------------

class TvlCustomRadioGroup : public TvlCustomButtonGroup {
  CL_CLASS(TvlCustomRadioGroup, TvlCustomButtonGroup)
 public:
  // TvlRadioGroup overrides this with the narrower TvlRadioGroupProperties; the Properties() and
  // ActiveProperties() casts rely on the properties object being of the class returned here.
  TvlCustomEditPropertiesClass GetPropertiesClass() const override {
    return ClassOf<TvlCustomRadioGroupProperties>();
  }
  TvlCustomRadioGroupProperties* Properties() const {
    return static_cast<TvlCustomRadioGroupProperties*>(TvlCustomEdit::Properties());
  }
  void SetProperties(TvlCustomRadioGroupProperties* Value) { TvlCustomEdit::SetProperties(Value); }
  TvlCustomRadioGroupProperties* ActiveProperties() {
    return static_cast<TvlCustomRadioGroupProperties*>(TvlCustomEdit::ActiveProperties());
  }
  // AIndex must lie from 0 to the button count minus 1, and the cast assumes every element was
  // made by CreateButton.
  TvlCustomRadioGroupButton* Buttons(Integer AIndex) const {
    return static_cast<TvlCustomRadioGroupButton*>(FButtons[size_t(AIndex)]);
  }

  Integer ItemIndex();
  void SetItemIndex(Integer Value);
  // -1 means no selection and is not streamed, matching the initial value of FLoadedItemIndex.
  Boolean IsItemIndexStored() { return ItemIndex() != -1; }
  Boolean SkinsPaintCopy() const { return FSkinsPaintCopy; }

  void Activate(TvlCustomEditData*& AEditData) override;
  void Clear() override;
  void PrepareEditValue(const Variant& ADisplayValue, Variant& EditValue, Boolean AEditFocused) override;
  void SetFocus() override;
  void Loaded() override;
  void SetDragMode(TDragMode Value) override;
  void SetDragKind(TDragKind Value) override;
  void GetTabOrderList(std::vector<TWinControl*>& List) override;
  // Reports no children, so the item buttons are never written out as owned components of the
  // group.
  void GetChildren(TGetChildProc Proc, TComponent* Root) override {}
  void Dispatch(TMessage& Message) override;
  void UpdateButtons() override;

  // Called by a button the user has just checked.
  void ButtonChecked(TvlCustomRadioGroupButton* AButton);
  // A button's focus came or went from outside the group.
  void ButtonFocusChanged() { FocusChanged(); }

 protected:
  void Initialize() override;
  void InternalSetEditValue(const Variant& AValue, Boolean AValidate) override;
  Boolean PaintsStoredValue() override;
  Boolean IsInternalControl(TControl* AControl) override;
  void ParentBackgroundChanged() override;
  Boolean IsContainerFocused() override;
  void Updated() override;
  void CursorChanged() override;
  void Resize() override;
  void SetButtonsPosition() override;
  win::HDC GetButtonDC(Integer AIndex) override;
  TWinControl* CreateButton() override;
  void UpdateButtonsStyle() override;

 private:
  void SetEditValueByIndex(const Variant& AValue, Boolean AForced);
  void SynchronizeButtons(Integer AIndex, Boolean AForced);
  void ApplyLoadedItemIndex();
  Boolean IsLoadingState();
  void CMDialogChar(TMessage& Message);

  Integer FLoadedItemIndex{-1};
  Boolean FSkinsPaintCopy{};

  // Lets a button reach the group's private members, such as SetEditValueByIndex and
  // FLoadedItemIndex.
  friend class TvlCustomRadioGroupButton;
};

// Only narrows the properties type to TvlRadioGroupProperties; all behaviour is inherited from
// TvlCustomRadioGroup.
class TvlRadioGroup : public TvlCustomRadioGroup {
  CL_CLASS(TvlRadioGroup, TvlCustomRadioGroup)
 public:
  TvlCustomEditPropertiesClass GetPropertiesClass() const override { return ClassOf<TvlRadioGroupProperties>(); }
  TvlRadioGroupProperties* Properties() const {
    return static_cast<TvlRadioGroupProperties*>(TvlCustomEdit::Properties());
  }
  void SetProperties(TvlRadioGroupProperties* Value) { TvlCustomEdit::SetProperties(Value); }
};

// The filter builder edits a radio group's value in a fixed-list combo box
// of the item captions.
class TvlFilterRadioGroupHelper : public TvlFilterComboBoxHelper {
  CL_CLASS(TvlFilterRadioGroupHelper, TvlFilterComboBoxHelper)
 public:
  void GetFilterValue(TvlCustomEdit* AEdit, TvlCustomEditProperties* AEditProperties, Variant& V,
                      String& S) const override;
  TvlFilterControlOperators GetSupportedFilterOperators(TvlCustomEditProperties* AProperties,
                                                        TvlValueTypeClass AValueTypeClass,
                                                        Boolean AExtendedSet = false) const override;
  void InitializeProperties(TvlCustomEditProperties* AProperties, TvlCustomEditProperties* AEditProperties,
                            Boolean AHasButtons) const override;
  void SetFilterValue(TvlCustomEdit* AEdit, TvlCustomEditProperties* AEditProperties,
                      const Variant& AValue) const override;
  // The helper works with display values rather than edit values, which fits a list that shows
  // item captions.
  Boolean UseDisplayValue() const override { return true; }
};
