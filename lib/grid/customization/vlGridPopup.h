// The grid's list boxes and popups: the item list boxes of the customization
// form (an entry dragged out starts the view's drag and drop), the popup that
// grid cells open, and the owner-drawn popup list box inside such popups.
#pragma once

#include <vector>

#include "lib/editors/buttons/vlListBox.h"
#include "lib/grid/customization/vlGridPopupOwner.h"
#include "lib/lookandfeel/vlCustomPopup.h"

class TvlCustomGridView;
class TvlCustomGridHitTest;
class TvlCustomGridItemsListBox;

// --- Item list boxes -----------------------------------------------------------------------------

// The list inside an item list box: sorted, owner-drawn with a fixed item
// height, an entry dragged out starts the view's drag and drop.
class TvlCustomGridItemsInnerListBox : public TvlInnerListBox {
  CL_CLASS(TvlCustomGridItemsInnerListBox, TvlInnerListBox)
 public:
  void Create(TComponent* AOwner) override;
  Integer DragAndDropItemIndex() const { return FDragAndDropItemIndex; }
  TvlCustomGridItemsListBox* Container() const;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void LookAndFeelChanged(TvlLookAndFeel* Sender, TvlLookAndFeelValues AChangedValues) override;
  void Dispatch(TMessage& Message) override;

 private:
  void CancelDragAndDropItem() { FDragAndDropItemIndex = -1; }
  // A single system border where the look's headers have thick borders;
  // else a frame of one pixel of its own (FOwnFrame).
  Boolean WantsSingleBorder();
  void DrawOwnFrame();
  // Starts the view's drag and drop for the remembered entry.
  void StartDragAndDrop(const TPoint& P);

  Integer FDragAndDropItemIndex{-1};
  TPoint FMouseDownPos{};
  Boolean FOwnFrame{};
};

// The customization form's list of items (strings with the items attached).
class TvlCustomGridItemsListBox : public TvlListBox {
  CL_CLASS(TvlCustomGridItemsListBox, TvlListBox)
 public:
  void Create(TComponent* AOwner) override;
  TvlCustomGridItemsInnerListBox* ItemsInnerListBox() const;
  // The view whose items it lists (set by the form).
  TvlCustomGridView* GridView() const { return FGridView; }
  void SetGridView(TvlCustomGridView* Value);
  Integer IndexOfItem(TObject* AItem);
  // The entry of AItem into R, unfocused, in the list's colour and font.
  void PaintDragAndDropItem(TvlCanvas* ACanvas, const TRect& R, TObject* AItem);
  // Refills the list, keeping the top entry and the selection.
  void RefreshItems();
  TObject* DragAndDropItem();
  TvlInnerListBoxClass GetInnerListBoxClass() override { return ClassOf<TvlCustomGridItemsInnerListBox>(); }

  // The item entries, in any order (the list sorts them).
  virtual void GetItems(TStrings* AItems) {}
  // The hit test whose drag-and-drop object class moves the item (the
  // object's Init gets it as the parameters); nil: no drag.
  virtual TvlCustomGridHitTest* GetDragAndDropParams() { return nullptr; }
  virtual Integer CalculateItemHeight();
  // Paints entry AIndex (the form's look); AFocused: the entry has the focus.
  virtual void PaintItem(TvlCanvas* ACanvas, const TRect& R, Integer AIndex, Boolean AFocused);

 private:
  TvlCustomGridView* FGridView{};
};

// --- The grid popup ---------------------------------------------------------------------------------

// The drop-down window of a grid cell, owned by the view's site and lent to
// the cell that opens it (IvlCustomGridPopupOwner).
class TvlCustomGridPopup : public TvlCustomPopupWindow {
  CL_CLASS(TvlCustomGridPopup, TvlCustomPopupWindow)
 public:
  using inherited::Create;
  virtual void Create(TvlCustomGridView* AGridView);

  // Releases the mouse capture and opens with the first tab-stop control
  // inside focused.
  using inherited::Popup;
  void Popup() override;
  void CloseUp() override;

  TvlCustomGridView* GridView() const { return FGridView; }
  // A new owner replaces the old; losing its owner while open closes the
  // popup when the old owner asks so. Otherwise the popup waits for the
  // old owner's successor (a cell made anew by a relayout takes it over);
  // a popup that CloseWithoutSuccessor closes when none has taken it by the
  // time the posted check arrives (the owner's item left the layout).
  IvlCustomGridPopupOwner* Owner() const { return FOwner; }
  void SetOwner(IvlCustomGridPopupOwner* Value);
  // The owner left the open popup and no successor has taken it over yet
  // (kept after the closing, until the next opening or owner).
  Boolean OwnerLost() const { return FOwnerLost; }
  // Never narrower than the owner cell (its width minus the popup's borders).
  Integer ClientMinWidth() const { return FClientMinWidth; }

 protected:
  void InitPopup() override;
  void Paint() override;
  void VisibleChanged() override;
  void Dispatch(TMessage& Message) override;
  // Closes when its owner leaves it open and no successor takes it over.
  virtual Boolean CloseWithoutSuccessor() { return false; }

 private:
  TvlCustomGridView* FGridView{};
  IvlCustomGridPopupOwner* FOwner{};
  Boolean FOwnerLost{};
  Integer FClientMinWidth{};
};

// --- The popup list box ----------------------------------------------------------------------------

class TvlGridPopupListBox;
using TvlGridPopupListBoxActionEvent = TDelegate<void(TvlGridPopupListBox* Sender, Integer AItemIndex)>;

// The owner-drawn list inside a grid popup: optional check boxes, a pressed
// entry, and an action when an entry is chosen (a check entry toggles and
// keeps the popup open; any other entry closes it).
class TvlGridPopupListBox : public TvlListBox {
  CL_CLASS(TvlGridPopupListBox, TvlListBox)
 public:
  using inherited::Create;
  virtual void Create(TvlCustomGridPopup* APopup);
  void Destroy() override;

  Boolean DrawListItem(Integer AIndex, const TRect& ARect, TOwnerDrawState AState) override;
  // Sizes the list to the entries (the list's own when AItems is nil).
  virtual void AdjustBounds(TStrings* AItems = nullptr);

  TvlCustomGridView* GridView() const;
  TvlCustomGridPopup* Popup() const { return FPopup; }
  Boolean Checked(Integer AIndex) const;
  void SetChecked(Integer AIndex, Boolean Value);
  std::vector<Integer> CheckedIndexes() const { return FCheckedIndexes; }
  void SetCheckedIndexes(const std::vector<Integer>& Value);
  Integer PressedItemIndex() const { return FPressedItemIndex; }
  void SetPressedItemIndex(Integer Value);
  Boolean ShowChecks() const { return FShowChecks; }
  void SetShowChecks(Boolean Value);
  Integer ItemTextOffsetLeft() const { return FItemTextOffsetLeft; }
  Integer ItemTextOffsetRight() const { return FItemTextOffsetRight; }
  Integer ItemTextOffsetVert() const { return FItemTextOffsetVert; }
  void SetItemTextOffsetVert(Integer Value) { FItemTextOffsetVert = Value; }
  Integer MinWidth() const { return FMinWidth; }
  Integer VisibleItemCount() const { return FVisibleItemCount; }
  void SetVisibleItemCount(Integer Value) { FVisibleItemCount = Value; }
  Integer VisibleWidth() const { return FVisibleWidth; }
  void SetVisibleWidth(Integer Value) { FVisibleWidth = Value; }
  const TvlGridPopupListBoxActionEvent& OnAction() const { return FOnAction; }
  void SetOnAction(const TvlGridPopupListBoxActionEvent& Value) { FOnAction = Value; }

  // An entry was chosen (-1: none).
  virtual void DoAction(Integer AIndex);
  // Entries that can be checked (none in the base).
  virtual Boolean IsCheckItem(Integer AIndex) { return false; }
  // The part of an entry kept for its check box.
  Integer CheckAreaWidth();

 protected:
  virtual void DrawItem(TvlCanvas* ACanvas, Integer AIndex, const TRect& R, TOwnerDrawState AState);
  virtual Integer CalculateItemHeight();
  virtual void DrawItemCheck(TvlCanvas* ACanvas, Integer AIndex, TOwnerDrawState AState, const TRect& R);
  virtual void DrawItemText(TvlCanvas* ACanvas, Integer AIndex, TOwnerDrawState AState, const TRect& R);
  virtual Integer GetVisibleItemCount(TStrings* AItems);
  virtual void InitStyle();
  virtual Boolean GetShowChecks(Integer AIndex) { return FShowChecks; }
  virtual void ToggleCheck(Integer AIndex);

  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseLeave(TControl* AControl) override;

 private:
  Integer ItemAt(Integer X, Integer Y);
  void RepaintItem(Integer AIndex);

  std::vector<Integer> FCheckedIndexes;
  Integer FItemTextOffsetLeft{};
  Integer FItemTextOffsetRight{};
  Integer FItemTextOffsetVert{};
  Integer FMinWidth{};
  TvlCustomGridPopup* FPopup{};
  Integer FPressedItemIndex{-1};
  Boolean FShowChecks{};
  Integer FVisibleItemCount{};
  Integer FVisibleWidth{};
  TvlGridPopupListBoxActionEvent FOnAction;
};
