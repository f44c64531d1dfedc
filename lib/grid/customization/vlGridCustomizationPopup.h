// The quick customization popup of a record view (a drop-down check list of
// its items: unchecking hides an item, checking shows it, dragging entries
// reorders the items) and the customization form's list of hidden items.
#pragma once

#include <vector>

#include "lib/editors/buttons/vlCheckListBox.h"
#include "lib/foundation/vlClasses.h"
#include "lib/grid/customization/vlGridPopup.h"

class TvlTimer;

// A drop-down check list of objects: fills itself on every opening, empties
// itself on closing; too tall for the screen it lays its entries out in
// several columns. With reordering, selected entries dragged onto another
// entry move their objects before it (after it on its lower half).
class TvlCustomGridCustomizationPopup : public TvlCustomGridPopup {
  CL_CLASS(TvlCustomGridCustomizationPopup, TvlCustomGridPopup)
 public:
  void Create(TvlCustomGridView* AGridView) override;
  void Destroy() override;
  // The view becomes focused, then the popup opens.
  void Popup() override;
  using TvlCustomGridPopup::Popup;
  // The list is cleared and goes back to one column.
  void CloseUp() override;

  TvlCheckListBox* CheckListBox() const { return FCheckListBox; }
  // The entry before which dragged entries would go (-1: none; the entry count: the end).
  Integer DragItemIndex() const { return FDragItemIndex; }
  TvlDirection ScrollDirection() const { return FScrollDirection; }
  TvlTimer* ScrollTimer() const { return FScrollTimer; }
  // The drop place at a point of the list (container coordinates): the entry
  // there, one more on its lower half, the entry count below the last entry; -1 elsewhere.
  Integer GetDropItemIndex(Integer X, Integer Y);
  // The object left its list (the view lost an item): its entry goes.
  void ObjectRemoved(TObject* AObject);
  // The two arrows of the drop place (list client coordinates; empty without one).
  void GetDragItemIndexMarkBounds(TRect& ALeft, TRect& ARight);

  static constexpr Cardinal ScrollTimerInterval = 400;
  // Auto-scrolling starts this close to the list's left and right edges.
  static constexpr Integer ScrollAreaLeft = 14, ScrollAreaRight = 15;

 protected:
  // Adds one entry per object (abstract).
  virtual void AddCheckListBoxItems() {}
  // Sizes the list: rows and columns (AUseCurrentHeight: the height stays).
  virtual void CalculateSize(Boolean AUseCurrentHeight);
  using TvlCustomGridPopup::CalculateSize;
  virtual void SetItemChecked(Integer AIndex, Boolean AChecked);
  virtual void CreateCheckListBox();
  // The width of one column of a list laid out in several.
  virtual Integer GetColumnWidth();
  // Rows shown before the list scrolls (0: all entries; abstract).
  virtual Integer GetDropDownCount() { return 0; }
  // The entries may be dragged to reorder their objects (abstract).
  virtual Boolean IsReorderingAllowed() { return false; }
  virtual void SetObjectChecked(TObject* AObject, Boolean AChecked) {}
  // Whether the object is shown (an entry's check follows it after a change).
  virtual Boolean GetObjectChecked(TObject* AObject) { return true; }
  virtual Integer GetObjectIndex(TObject* AObject) { return -1; }
  virtual void SetObjectIndex(TObject* AObject, Integer AIndex) {}

  void InitPopup() override;
  void CorrectBoundsWithDesktopWorkArea(TPoint& APosition) override;
  // The objects of the selected entries, in list order.
  std::vector<TObject*> SelectedObjects();
  void SelectObjects(const std::vector<TObject*>& AObjects);
  // Refills the list, keeping the top entry.
  void RefillCheckListBox();

 private:
  void CheckListBoxClickCheck(TObject* Sender, Integer AIndex, TvlCheckBoxState APrevState,
                              TvlCheckBoxState ANewState);
  void CheckListBoxDragDrop(TObject* Sender, TObject* Source, Integer X, Integer Y);
  void CheckListBoxDragOver(TObject* Sender, TObject* Source, Integer X, Integer Y, TDragState State,
                            Boolean& Accept);
  void CheckListBoxEndDrag(TObject* Sender, TObject* Target, Integer X, Integer Y);
  void CheckListBoxStartDrag(TObject* Sender, TDragObject*& DragObject);
  void CheckListBoxKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void DoDragOver(Integer X, Integer Y, TDragState State, Boolean& Accept);
  Integer ListBestFitWidth();
  void SetListColumns(Integer AColumns);
  void ListWindowRecreated();
  void HideVerticalScrollBarInColumns();
  void DrawDragItemIndexMark();
  void EraseDragItemIndexMark();
  void SetDragItemIndex(Integer Value);
  void SetScrollDirection(TvlDirection ADirection);
  void ScrollTimerHandler(TObject* Sender);
  TvlCheckListBox* FCheckListBox{};
  Integer FDragItemIndex{-1};
  Boolean FDragRefused{};
  TvlDirection FScrollDirection{dirNone};
  TvlTimer* FScrollTimer{};
};

// The quick customization popup of a record view's items: an entry per item
// visible for customization, checked when the item is visible, captioned
// with its alternate caption.
class TvlCustomGridItemsCustomizationPopup : public TvlCustomGridCustomizationPopup {
  CL_CLASS(TvlCustomGridItemsCustomizationPopup, TvlCustomGridCustomizationPopup)
 protected:
  void AddCheckListBoxItems() override;
  Integer GetDropDownCount() override;
  Boolean IsReorderingAllowed() override;
  void SetObjectChecked(TObject* AObject, Boolean AChecked) override;
  Boolean GetObjectChecked(TObject* AObject) override;
  Integer GetObjectIndex(TObject* AObject) override;
  // The item lands before the entry that stood at AIndex: one less when it stood before it.
  void SetObjectIndex(TObject* AObject, Integer AIndex) override;
  // After an item was shown, hidden or moved by the popup (the views tell their handlers).
  virtual void ItemChanged(TObject* AItem) {}
};

// The customization form's page of the record view's hidden items.
class TvlCustomGridTableItemsListBox : public TvlCustomGridItemsListBox {
  CL_CLASS(TvlCustomGridTableItemsListBox, TvlCustomGridItemsListBox)
 public:
  void GetItems(TStrings* AItems) override;
  // Clears and fills the list with the hidden items that can be moved.
  void FillHiddenItems();
};
