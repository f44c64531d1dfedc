// The visual filter builder. A component offers its items and filter
// criteria through IvlFilterControl; the builder copies those criteria into
// its own (TvlFilterControlCriteria), shows them as a tree of rows (groups
// joined by AND, OR, NOT AND, NOT OR and conditions of item, operator and
// values), writes the rows back and applies them to the component, and
// saves and loads them as filter files (the criteria stream as it stands).
//
// vlFilterControl.cpp: criteria, rows, criteria to rows and back, applying,
// files. vlFilterControlView.cpp: fonts, layout, painting, scrolling, hit
// tests. vlFilterControlCtrl.cpp: the control, its parts and input.
#pragma once

#include <vector>

#include "lib/data/vlFilter.h"
#include "lib/editors/filter/vlFilterControlIntf.h"
#include "lib/editors/text/vlFilterEdit.h"
#include "lib/lookandfeel/vlControls.h"
#include "lib/lookandfeel/vlLookAndFeelPainters.h"
#include "platform/classes/Interfaces.h"

// The control owns one TvlFilterControlCriteria, a tree of row objects rooted at a
// TvlGroupViewInfo built over the criteria's root, a flat row list used for indexing and focus
// moves, and a TvlFilterControlViewInfo that lays out and paints them through a
// TvlFilterControlPainter. Groups keep their child rows in order, and each condition row keeps a
// TvlValuesViewInfo holding TvlValueInfo entries. One TvlFilterControlHitTestInfo shape records
// both the focused part and the part under the mouse. Edits go through a single pick list, an
// action menu and an inplace value editor, and each writes its result into the focused row.
// TvlFilterControl adds the link to a component, which supplies the items.
class TFont;
class TStream;
class TStrings;
class TPopupMenu;
class TvlCanvas;
class TvlComboBox;
class TvlCustomEditData;
class TvlCustomEditProperties;
class TvlCustomEditStyle;
class TvlCustomEditViewInfo;
class TvlCustomFilterControl;
class TvlGroupViewInfo;
class TvlConditionViewInfo;
class TvlInplaceEditList;
class TvlTextEditProperties;
class TBitmap;

// Lets a component be linked from outside. TvlFilterControl implements it, and its
// SetLinkComponent forwards to LinkTo.
class IvlLinkableFilterControl : public virtual IInterface {
  CL_INTERFACE(IvlLinkableFilterControl, "{D2369F8D-3B22-41A8-881E-B01BEB624B7D}")
 public:
  virtual void LinkTo(TComponent* AComponent) = 0;
};

// --- Criteria ------------------------------------------------------------------------------------

// Resolves item links through the control's linked filter; finds nothing
// without one.
class TvlFilterControlCriteria : public TvlFilterCriteria {
  CL_CLASS(TvlFilterControlCriteria, TvlFilterCriteria)
 public:
  // Binds the criteria to its control. The inherited Create is hidden below, so criteria of this
  // class are made only with a control.
  virtual void Create(TvlCustomFilterControl* AControl);
  Integer ItemLinkToID(TObject* AItemLink) override;
  String ItemLinkToName(TObject* AItemLink) override;
  TvlFilterCriteriaItemClass CriteriaItemClass() override;
  TObject* IDToItemLink(Integer AID) override;
  TObject* NameToItemLink(const String& AName) override;
  // Left empty: the source's events are not taken over.
  void AssignEvents(TPersistent* Source) override {}

  TvlCustomFilterControl* Control() const { return FControl; }

 private:
  using TvlFilterCriteria::Create;
  // The control whose linked filter answers the link lookups above. It is null until Create sets
  // it.
  TvlCustomFilterControl* FControl{};
};
using TvlFilterControlCriteriaClass = TClassOf<TvlFilterControlCriteria>;

// Criteria item class for condition leaves. It reaches the control through its criteria.
class TvlFilterControlCriteriaItem : public TvlFilterCriteriaItem {
  CL_CLASS(TvlFilterControlCriteriaItem, TvlFilterCriteriaItem)
 public:
  Variant GetRecordValue(Pointer AData) override;
  String GetFieldCaption() override;
  String GetFieldName() override;
  TvlFilterOperatorClass GetFilterOperatorClass() override;

  // The item link's index among the linked items; -1 without a linked filter
  // or when the link is absent.
  Integer LinkIndex();
  TvlCustomFilterControl* Control();
};

// --- Rows ----------------------------------------------------------------------------------------

CL_ENUM(TvlFilterControlHitTest, Byte, fhtNone, fhtButton, fhtBoolOperator, fhtItem, fhtOperator, fhtValue,
        fhtAddCondition, fhtAddValue)
CL_ENUM(TFilterControlState, Byte, fcsNormal, fcsSelectingAction, fcsSelectingItem, fcsSelectingBoolOperator,
        fcsSelectingCondition, fcsSelectingValue)

class TvlCustomRowViewInfo;

// Describes one part of one row. The control keeps two of these: the focused part and the
// hot-tracked part. Mouse and Shift are copied along into the focus on a click, so a value editor
// opened by that click can be activated at the click point. The control sets ValueIndex to -1 when
// no value is meant.
struct TvlFilterControlHitTestInfo {
  TvlFilterControlHitTest HitTest{};
  TPoint Mouse{};
  TShiftState Shift{};
  TvlCustomRowViewInfo* Row{};
  Integer ValueIndex{};
};

// Base of the group and condition rows. A row knows its control, its parent group (null for the
// root) and the criteria item it stands for, which is null for rows added in the builder.
class TvlCustomRowViewInfo : public TObject {
  CL_CLASS(TvlCustomRowViewInfo, TObject)
 public:
  virtual Integer GetRowWidth();
  virtual void Create(TvlCustomFilterControl* AControl, TvlGroupViewInfo* AParent,
                      TvlCustomFilterCriteriaItem* ACriteriaItem);
  // Lays out the row's parts inside ARowRect.
  virtual void Calc(const TRect& ARowRect);
  virtual void GetHitTestInfo(const TPoint& P, TvlFilterControlHitTestInfo& HitInfo);
  // Whether the row is complete; a plain row always is.
  virtual Boolean Ready() { return true; }
  void Destroy() override;

  Boolean IsLast();
  Boolean IsGroup() { return Is<TvlGroupViewInfo>(this); }
  TvlGroupViewInfo* Group();  // itself when a group, else its parent
  TvlCustomFilterControl* Control() const { return FControl; }
  TvlGroupViewInfo* Parent() const { return FParent; }
  TvlCustomFilterCriteriaItem* CriteriaItem() const { return FCriteriaItem; }
  Integer Level() const { return FLevel; }
  Integer Indent() const { return FIndent; }
  // Every row has a button. Clicking it or activating it opens the action menu, which pops up at
  // the button's bottom-left corner.
  const String& ButtonText() const { return FButtonText; }
  const TRect& ButtonRect() const { return FButtonRect; }
  TvlButtonState ButtonState() const { return FButtonState; }
  // MakeFocusedVisible scrolls until this rectangle's bottom fits in the client area.
  const TRect& RowRect() const { return FRowRect; }

 protected:
  friend class TvlCustomFilterControl;
  friend class TvlFilterControlPainter;
  TvlCustomFilterControl* FControl{};
  TvlGroupViewInfo* FParent{};
  TvlCustomFilterCriteriaItem* FCriteriaItem{};
  Integer FLevel{};
  Integer FIndent{};
  String FButtonText;
  TRect FButtonRect{};
  TvlButtonState FButtonState{};
  TRect FRowRect{};
};

// A group row: its child rows joined by one bool operator.
class TvlGroupViewInfo : public TvlCustomRowViewInfo {
  CL_CLASS(TvlGroupViewInfo, TvlCustomRowViewInfo)
 public:
  Integer GetRowWidth() override;
  void Create(TvlCustomFilterControl* AControl, TvlGroupViewInfo* AParent,
              TvlCustomFilterCriteriaItem* ACriteriaItem) override;
  void Calc(const TRect& ARowRect) override;
  void GetHitTestInfo(const TPoint& P, TvlFilterControlHitTestInfo& HitInfo) override;
  void Destroy() override;

  void Add(TvlCustomRowViewInfo* ARow);
  void Remove(TvlCustomRowViewInfo* ARow);
  // No range check: AIndex must lie in 0..RowCount()-1.
  TvlCustomRowViewInfo* Rows(Integer AIndex) const { return FRows[size_t(AIndex)]; }
  Integer RowCount() const { return Integer(FRows.size()); }

  // One of fboAnd..fboNotOr, picked through the pick list.
  TvlFilterBoolOperatorKind BoolOperator() const { return FBoolOperator; }
  void SetBoolOperator(TvlFilterBoolOperatorKind Value) { FBoolOperator = Value; }
  // Only the root's caption is set here, by Localize.
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value) { FCaption = Value; }
  const String& BoolOperatorText() const { return FBoolOperatorText; }
  const TRect& BoolOperatorRect() const { return FBoolOperatorRect; }
  const TRect& CaptionRect() const { return FCaptionRect; }

 private:
  friend class TvlFilterControlPainter;
  TvlFilterBoolOperatorKind FBoolOperator{};
  String FCaption;
  String FBoolOperatorText;
  TRect FBoolOperatorRect{};
  TRect FCaptionRect{};
  // Child rows in display order. The pointers are used to walk and free the tree.
  std::vector<TvlCustomRowViewInfo*> FRows;
};

// One value of a condition. Value is what the editor edits, ValueText is what is shown, and
// ValueRect gives the editor's bounds.
class TvlValueInfo : public TObject {
  CL_CLASS(TvlValueInfo, TObject)
 public:
  void Destroy() override;
  // Value() and ValueText() return references, so CloseValueEditor writes the accepted value
  // straight into the row.
  Variant& Value() { return FValue; }
  String& ValueText() { return FValueText; }
  const TRect& ValueRect() const { return FValueRect; }
  TvlCustomEditViewInfo* ValueViewInfo() const { return FValueViewInfo; }

 private:
  friend class TvlValuesViewInfo;
  Variant FValue;
  String FValueText;
  TRect FValueRect{};
  TvlCustomEditViewInfo* FValueViewInfo{};
};

// The value list of one condition and the "+" button that adds to it (fhtAddValue), which is
// offered for the in-list operators.
class TvlValuesViewInfo : public TObject {
  CL_CLASS(TvlValuesViewInfo, TObject)
 public:
  virtual void Create(TvlConditionViewInfo* ACondition);
  virtual void GetHitTestInfo(const TPoint& P, TvlFilterControlHitTestInfo& HitInfo);
  void Destroy() override;

  void AddValue();
  // Indexes run 0..Count()-1.
  void RemoveValue(Integer AIndex);  // ignores indexes out of range
  void Clear();
  void Calc();
  Integer Count() const { return Integer(FList.size()); }
  // No range check, so callers test the index against Count() first.
  TvlValueInfo* Values(Integer AIndex) const { return FList[size_t(AIndex)]; }
  const String& Separator() const { return FSeparator; }
  const TRect& AddButtonRect() const { return FAddButtonRect; }
  TvlButtonState AddButtonState() const { return FAddButtonState; }

 private:
  // The condition that owns this list.
  TvlConditionViewInfo* FCondition{};
  std::vector<TvlValueInfo*> FList;
  String FSeparator;
  TRect FAddButtonRect{};
  TvlButtonState FAddButtonState{};
};

// A condition row: an item of the linked filter, an operator and the values that operator takes.
class TvlConditionViewInfo : public TvlCustomRowViewInfo {
  CL_CLASS(TvlConditionViewInfo, TvlCustomRowViewInfo)
 public:
  Integer GetRowWidth() override;
  void Create(TvlCustomFilterControl* AControl, TvlGroupViewInfo* AParent,
              TvlCustomFilterCriteriaItem* ACriteriaItem) override;
  void Calc(const TRect& ARowRect) override;
  void GetHitTestInfo(const TPoint& P, TvlFilterControlHitTestInfo& HitInfo) override;
  Boolean Ready() override;
  // Decides whether the control moves the focus to the first value after an operator is picked,
  // and whether focus moves step into values.
  virtual Boolean ShowsValues();
  virtual void InitEditorProperties();
  void Destroy() override;

  // Keeps or resets the values for the operator.
  void AdjustValueCount(Boolean AKeepValues);
  TvlCustomEditProperties* GetProperties();
  // Value is the linked filter's own item index, taken from the pick list's Objects. It is not the
  // list position, because the list may be sorted and skips items that do not support filtering.
  void SetItemIndex(Integer Value);
  // Sets the operator and its text; the values are left as they are.
  void SetOperator(TvlFilterControlOperator Value);
  // Restricts the supported operators as the control asks.
  void ValidateOperators();
  Integer GetValuesWidth();

  Integer ItemIndex() const { return FItemIndex; }
  TObject* ItemLink() const { return FItemLink; }
  const String& ItemText() const { return FItemText; }
  TvlFilterControlOperator Operator() const { return FOperator; }
  const String& OperatorText() const { return FOperatorText; }
  // The class that supplies the inplace editor for this condition and moves values into and out of
  // it (GetFilterEdit, SetFilterValue, GetFilterValue).
  TvlCustomFilterEditHelperClass EditorHelper() const { return FEditorHelper; }
  TvlCustomEditProperties* EditorProperties() const { return FEditorProperties; }
  TvlValueTypeClass ValueType() const { return FValueType; }
  TvlFilterControlOperators SupportedOperators() const { return FSupportedOperators; }
  TvlValuesViewInfo* Values() const { return FValues; }
  // Returned by reference and passed to every activation of the value editor, so the editor's data
  // stays with the condition.
  TvlCustomEditData*& ValueEditorData() { return FValueEditorData; }
  const TRect& ItemRect() const { return FItemRect; }
  const TRect& OperatorRect() const { return FOperatorRect; }

 private:
  friend class TvlCustomFilterControl;
  friend class TvlValuesViewInfo;
  void BuildFromLeaf(TvlFilterCriteriaItem* ALeaf);
  // The linked filter's item index, as passed to SetItemIndex.
  Integer FItemIndex{};
  TObject* FItemLink{};
  String FItemText;
  TvlFilterControlOperator FOperator{};
  String FOperatorText;
  TvlCustomFilterEditHelperClass FEditorHelper;
  TvlCustomEditProperties* FEditorProperties{};
  TvlValueTypeClass FValueType;
  TvlFilterControlOperators FSupportedOperators;
  TvlValuesViewInfo* FValues{};
  TvlCustomEditData* FValueEditorData{};
  TRect FItemRect{};
  TRect FOperatorRect{};
};

// Whether an operator takes values (all but blanks, non-blanks and the date periods).
Boolean vlFilterControlOperatorShowsValues(TvlFilterControlOperator AOperator);

// --- Layout and painting ---------------------------------------------------------------------------

class TvlFilterControlPainter : public TObject {
  CL_CLASS(TvlFilterControlPainter, TObject)
 public:
  virtual TColor ContentColor();
  virtual void DrawRow(TvlCustomRowViewInfo* ARow);
  virtual void Create(TvlCustomFilterControl* AControl);

  TvlCustomFilterControl* Control() const { return FControl; }

 private:
  void DrawLevelLines(TvlCustomRowViewInfo* ARow);
  TvlCustomFilterControl* FControl{};
};
using TvlFilterControlPainterClass = TClassOf<TvlFilterControlPainter>;

// Keeps the layout (row height, widest row, footer button, focus rectangle) and the bitmap the
// rows are painted into. The control's Paint recalculates first whenever the bitmap's size differs
// from the control's.
class TvlFilterControlViewInfo : public TObject {
  CL_CLASS(TvlFilterControlViewInfo, TObject)
 public:
  // AddCondition calls this alone, after moving the focus without a new layout.
  virtual void CalcFocusRect();
  virtual TvlFilterControlPainterClass GetPainterClass();
  virtual void Create(TvlCustomFilterControl* AControl);
  virtual void GetHitTestInfo(TShiftState AShift, const TPoint& P, TvlFilterControlHitTestInfo& HitInfo);
  void Destroy() override;

  void Calc();
  void Paint();
  // MouseMove uses these two to repaint only the rows whose hot part changed.
  void InvalidateRow(TvlCustomRowViewInfo* ARow);
  void Update();
  void UpdateAddConditionState();
  // Draws a text at (X, Y), twice (embossed) when disabled.
  void DrawTextAt(const String& AText, Integer X, Integer Y);

  TvlCustomFilterControl* Control() const { return FControl; }
  TvlFilterControlPainter* Painter() const { return FPainter; }
  TvlCanvas* Canvas() const { return FBitmapCanvas; }
  TBitmap* Bitmap() const { return FBitmap; }
  // Zero before the first layout, so every control method that divides by it or scrolls by it
  // tests it first.
  Integer RowHeight() const { return FRowHeight; }
  Integer MinValueWidth() const { return FMinValueWidth; }
  // The width the horizontal scroll range and the left-offset clamp are measured against.
  Integer MaxRowWidth() const { return FMaxRowWidth; }
  Boolean Enabled() const { return FEnabled; }
  // The add-condition button below the last row. FitTopRowAndLeftOffset measures the free space
  // beneath it.
  const TRect& AddConditionRect() const { return FAddConditionRect; }
  const String& AddConditionCaption() const { return FAddConditionCaption; }
  void SetAddConditionCaption(const String& Value) { FAddConditionCaption = Value; }
  TvlButtonState ButtonState() const { return FButtonState; }
  const TRect& FocusRect() const { return FFocusRect; }

 private:
  TvlCustomFilterControl* FControl{};
  TvlFilterControlPainter* FPainter{};
  TBitmap* FBitmap{};
  TvlCanvas* FBitmapCanvas{};
  Integer FRowHeight{};
  Integer FMinValueWidth{};
  Integer FMaxRowWidth{};
  Boolean FEnabled{};
  TRect FAddConditionRect{};
  String FAddConditionCaption;
  TvlButtonState FButtonState{};
  TRect FFocusRect{};
};
using TvlFilterControlViewInfoClass = TClassOf<TvlFilterControlViewInfo>;

// Operator and join captions shared by every builder (filled by Localize).
String vlFilterControlOperatorCaption(TvlFilterControlOperator AOperator);
String vlFilterControlBoolOperatorCaption(TvlFilterBoolOperatorKind AOperator);

// --- The control ---------------------------------------------------------------------------------

class TvlCustomFilterControl : public TvlControl {
  // The builder itself. It keeps the row tree and its flat list, the focused and hot parts, and
  // the state of the pick list, menu and value editor, and turns mouse and key input into focus
  // moves and edits.
  CL_CLASS(TvlCustomFilterControl, TvlControl)
 public:
  void Create(TComponent* AOwner) override;
  void Destroy() override;

  // Model (rows and criteria).
  virtual void RebuildRows();
  // ApplyFilter does nothing but call this.
  virtual void ApplyToLinkedFilter();
  virtual TvlCustomEditProperties* DefaultValueProperties();
  // Called from Create before the rows, view info and fonts exist, so an override can only return
  // a class.
  virtual TvlFilterControlCriteriaClass GetCriteriaClass();
  // Also called from Create, right after the criteria and root row are made.
  virtual TvlFilterControlViewInfoClass GetViewInfoClass();
  // Each entry's Object holds the linked filter's item index. Items whose properties lack
  // filtering support are left out. Nothing is filled without a linked filter.
  virtual void FillItemList(TStrings* AStrings);
  // Each entry's Object holds the operator. Entries follow the enum order fcoEqual..fcoInFuture
  // and include only the focused condition's supported operators.
  virtual void FillOperatorList(TStrings* AStrings);
  virtual void AdjustSupportedOperators(TvlConditionViewInfo* ACondition);
  virtual TvlFilterOperatorClass AdjustOperatorClass(TvlFilterOperatorClass AOperatorClass) {
    return AOperatorClass;
  }
  virtual String GetFilterCaption();
  // The base has no linked filter, so FillItemList fills nothing; TvlFilterControl overrides this.
  virtual IvlFilterControl* GetLinkedFilter() { return nullptr; }
  virtual String GetFilterText();
  // The action menu's last item calls this when the root is focused.
  virtual void Clear();
  virtual Boolean IsValid();

  void ApplyFilter() { ApplyToLinkedFilter(); }
  // Every adding, removing and pick-list method returns at once when this is false.
  Boolean HasItems();
  // Raises EvlFilterControlError naming the first incomplete row (and focuses
  // it); otherwise writes the rows into the own criteria.
  void WriteRowsToCriteria();
  void SaveToFile(const String& AFileName);
  void SaveToStream(TStream* AStream);
  // Reads into new criteria and rows and takes them only when both succeed:
  // a damaged or foreign file raises and leaves the filter as it was. A file
  // that cannot be read raises EReadError saying what is wrong with it (not
  // a filter file, from a newer version, cut short, damaged at a byte) and
  // naming it.
  void LoadFromFile(const String& AFileName);
  void LoadFromStream(TStream* AStream);
  // With AAccept true, the editor's value is validated and written to the focused value. A failing
  // validation raises, keeps the editor and sets FWasError. With false, the value is dropped.
  void CloseValueEditor(Boolean AAccept);

  // BeginUpdate and EndUpdate nest through a counter. LayoutChanged does nothing while it is above
  // zero, and EndUpdate never takes it below zero and always asks for a layout.
  void BeginUpdate() { ++FLockCount; }
  void EndUpdate();
  void LayoutChanged();
  virtual void RecalculateLayout();
  void MakeFocusedVisible();
  // Runs whenever the window is created; it resets captions and the null string.
  void Localize();

  // Adding and removing (each needs items).
  void AddCondition(TvlCustomRowViewInfo* ARow);
  void AddGroup();
  void AddListValue();
  // Removes the focused value when a list keeps another, otherwise the focused row.
  void RemoveFocused();
  void RemoveListValue();
  void RemoveRow();

  // Focus.
  void FocusRow(TvlCustomRowViewInfo* ARow);
  void FocusNext(Boolean ATab);
  void FocusPrevious(Boolean ATab);
  void FocusLowerRow(Boolean ATab);
  void FocusUpperRow(Boolean ATab);
  // The value index is taken only for a condition row and only when it lies inside its value list;
  // otherwise the old one stays.
  void SetFocusedPart(TvlFilterControlHitTest APart, Integer AValueIndex = -1);
  // AByMouse tells the value editor to start from the click stored in the focused info.
  void ActivatePart(TvlFilterControlHitTest APart, Boolean AByMouse);
  Boolean HotTrackAllowed();
  // The value editor has the focus.
  Boolean PartHasFocus();
  // The row action menu at the focused row's button (needs items).
  virtual void ShowActionMenu();
  TPopupMenu* ActionMenu() const { return FActionMenu; }
  // Pick lists over the focused part (each needs items).
  virtual void SelectBoolOperator();
  virtual void SelectOperator();
  virtual void SelectItem();
  TvlComboBox* PickList() const { return FComboBox; }
  // AActivation: 0 plainly, 1 by the mouse click that focused the value, 2 by the key AKey.
  virtual void ShowValueEditor(Integer AActivation, Char AKey);

  TvlFilterControlCriteria* Criteria() const { return FCriteria; }
  TvlGroupViewInfo* Root() const { return FRoot; }
  // The flat list starts with the root at index 0, and index order is the order focus moves in:
  // the row above is at index - 1 and the last row is at the back.
  Integer RowCount() const { return Integer(FRows.size()); }
  TvlCustomRowViewInfo* Rows(Integer AIndex) const { return FRows[size_t(AIndex)]; }
  Integer IndexOfRow(TvlCustomRowViewInfo* ARow) const;
  TvlFilterControlViewInfo* ViewInfo() const { return FViewInfo; }
  const TvlFilterControlHitTestInfo& FocusedInfo() const { return FFocusedInfo; }
  const TvlFilterControlHitTestInfo& HotTrack() const { return FHotTrack; }
  TFilterControlState State() const { return FState; }
  TvlInplaceEditList* InplaceEditors() const { return FInplaceEditors; }
  TvlCustomEditStyle* ValueEditorStyle() const { return FValueEditorStyle; }
  TvlCustomEdit* ValueEditor() const { return FValueEditor; }
  // Index in the flat list of the first row drawn.
  Integer TopVisibleRow() const { return FTopVisibleRow; }
  void SetTopVisibleRow(Integer Value);
  // Pixels the rows are shifted left.
  Integer LeftOffset() const { return FLeftOffset; }
  void SetLeftOffset(Integer Value);
  Boolean LockedLayout() const { return FLockCount > 0; }

  // Published properties.
  TFont* FontBoolOperator() const { return FFonts[0]; }
  TFont* FontItem() const { return FFonts[1]; }
  TFont* FontCondition() const { return FFonts[2]; }
  TFont* FontValue() const { return FFonts[3]; }
  TFont* PartFont(Integer AIndex) const { return FFonts[AIndex]; }
  void SetPartFont(Integer AIndex, TFont* Value);
  Boolean IsPartFontStored(Integer AIndex);
  Boolean HotTrackOnUnfocused() const { return FHotTrackOnUnfocused; }
  void SetHotTrackOnUnfocused(Boolean Value) { FHotTrackOnUnfocused = Value; }
  // A change lays the rows out again.
  const String& NullString() const { return FNullString; }
  void SetNullString(const String& Value);
  Boolean ShowLevelLines() const { return FShowLevelLines; }
  void SetShowLevelLines(Boolean Value);
  // Applies to the item pick list only; operators and bool operators keep their enum order.
  Boolean SortItems() const { return FSortItems; }
  void SetSortItems(Boolean Value) { FSortItems = Value; }
  // With it on, Tab moves between parts, and Tab in the value editor accepts it and moves on;
  // Ctrl+Tab still leaves the builder.
  Boolean WantTabs() const { return FWantTabs; }
  void SetWantTabs(Boolean Value);
  const TNotifyEvent& OnApplyFilter() const { return FOnApplyFilter; }
  void SetOnApplyFilter(const TNotifyEvent& Value) { FOnApplyFilter = Value; }
  String FilterCaption() { return GetFilterCaption(); }
  String FilterText() { return GetFilterText(); }

 protected:
  virtual void CreateParts();
  virtual void DestroyParts();
  void CreateWnd() override;
  void Paint() override;
  void BoundsChanged() override;
  void FontChanged() override;
  void FocusChanged() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseLeave(TControl* AControl) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void InitScrollBarsParameters() override;
  void Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, Integer& AScrollPos) override;
  void ClearRows();
  void RebuildRowList();
  void DoApplyFilter();

 private:
  friend class TvlConditionViewInfo;
  friend class TvlFilterControlViewInfo;
  void BuildGroupRows(TvlGroupViewInfo* ARow, TvlFilterCriteriaItemList* AGroup);
  // AFileName names the file in errors (empty for a stream).
  void LoadFrom(TStream* AStream, const String& AFileName);
  void WriteGroup(TvlGroupViewInfo* ARow, TvlFilterCriteriaItemList* AGroup);
  void WriteCondition(TvlConditionViewInfo* ARow, TvlFilterCriteriaItemList* AGroup);
  void PartFontChanged(TObject* Sender);
  // Takes the value editor off without accepting or laying out (its row is going).
  void ForgetValueEditor();
  void ShowList(const TRect& R, const String& AText, Integer AShown);
  void HideList();
  void CloseList();
  void ListClosed(TObject* Sender);
  void ListExit(TObject* Sender);
  void ListKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void ListKeyPress(TObject* Sender, Char& Key);
  void ListPopup(TObject* Sender);
  void UpdateListColor();
  void MenuItemClick(TObject* Sender);
  Boolean TakeFocus();
  void EditorKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void EditorAfterKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void EditorExit(TObject* Sender);
  void FitTopRowAndLeftOffset();

  // Created first in Create and freed after the rows, which point at its items.
  TvlFilterControlCriteria* FCriteria{};
  TvlGroupViewInfo* FRoot{};
  // Non-owning pointers into the tree, rebuilt by RebuildRowList. Destroy clears it before freeing
  // the root.
  std::vector<TvlCustomRowViewInfo*> FRows;
  TvlFilterControlViewInfo* FViewInfo{};
  TvlFilterControlHitTestInfo FFocusedInfo{};
  TvlFilterControlHitTestInfo FHotTrack{};
  // Which pick list, menu or editor is open. It goes back to fcsNormal when that closes.
  TFilterControlState FState{};
  // One pick list reused for items, operators and bool operators. It has no owner and DestroyParts
  // frees it.
  TvlComboBox* FComboBox{};
  // Four items with tags 0..3, read by MenuItemClick: add condition, add group, separator, and
  // remove row or clear all.
  TPopupMenu* FActionMenu{};
  // The text shown when the list opened. ListClosed compares against it to see whether anything
  // changed.
  String FListText;
  TvlInplaceEditList* FInplaceEditors{};
  // Non-null only while a value is being edited.
  TvlCustomEdit* FValueEditor{};
  // Template copied into each value editor's style. It follows FontValue.
  TvlCustomEditStyle* FValueEditorStyle{};
  TvlTextEditProperties* FTextEditProperties{};
  TFont* FFonts[4]{};
  Integer FLockCount{};
  Integer FTopVisibleRow{};
  Integer FLeftOffset{};
  Boolean FSortItems{};
  Boolean FHotTrackOnUnfocused{};
  String FNullString;
  Boolean FShowLevelLines{};
  Boolean FWantTabs{};
  // Set while a value failed validation. MouseDown opens nothing while it is set, and
  // CloseValueEditor clears it.
  Boolean FWasError{};
  TNotifyEvent FOnApplyFilter;
};

// The builder bound to a component, which supplies items and takes the filter.
class TvlFilterControl : public TvlCustomFilterControl, public IvlLinkableFilterControl {
  CL_CLASS(TvlFilterControl, TvlCustomFilterControl)
 public:
  IvlFilterControl* GetLinkedFilter() override;
  void UpdateFilter();
  void LinkTo(TComponent* AComponent) override;

  TComponent* LinkComponent() const { return FLinkComponent; }
  void SetLinkComponent(TComponent* Value) { LinkTo(Value); }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  // Set through LinkTo.
  TComponent* FLinkComponent{};
};
