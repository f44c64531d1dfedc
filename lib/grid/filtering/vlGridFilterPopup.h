// The drop-down lists of a table view's filtering: the column filter popup
// (an item's filter values, picked one at a time or checked, applied at once
// or by an "Apply Filter" button) and the filter MRU popup (the remembered
// filters of the filter box). The popup opens for an owner that names the
// item (IvlGridFilterPopupOwner).
#pragma once

#include "lib/grid/customization/vlGridPopup.h"

class TStringList;
class TvlButton;
class TvlCustomGridTableItem;
class TvlGridFilterPopup;
class TvlGridFilterValueList;

// The filter popup's list: check boxes for all entries but the separator,
// checks only on values, blanks and date entries; the separator drawn as
// two lines. The list holds no texts of its own (a virtual owner-drawn
// list): it knows how many entries the popup lists and asks the popup's
// strings for an entry's text or value-list entry only when it paints,
// searches or reads that entry, so that a column of many values opens
// without copying each text into the list.
class TvlGridFilterPopupListBox : public TvlGridPopupListBox {
  CL_CLASS(TvlGridFilterPopupListBox, TvlGridPopupListBox)
 public:
  TvlGridFilterPopup* FilterPopup() const;
  Boolean IsCheckItem(Integer AIndex) override;

 protected:
  Boolean GetShowChecks(Integer AIndex) override;
  void DrawItem(TvlCanvas* ACanvas, Integer AIndex, const TRect& R, TOwnerDrawState AState) override;
  void InitStyle() override;

 private:
  void GetData(TWinControl* Control, Integer AIndex, String& AData);
  void GetDataObject(TWinControl* Control, Integer AIndex, TObject*& AObject);
  // The first entry whose text starts with AText (case-insensitive), -1 when none.
  Integer FindData(TWinControl* Control, String AText);
};

class TvlGridFilterPopup : public TvlCustomGridPopup {
  CL_CLASS(TvlGridFilterPopup, TvlCustomGridPopup)
 public:
  void Create(TvlCustomGridView* AGridView) override;
  void Destroy() override;
  // Opens for the owner's item; a handler that frees the grid or the item
  // while the values are gathered ends the opening quietly.
  void Popup() override;
  void CloseUp() override;

  TvlButton* Button() const { return FButton; }
  Boolean FilterChangedByCheck() const { return FFilterChangedByCheck; }
  TvlCustomGridTableItem* Item() const { return FItem; }
  TvlGridFilterPopupListBox* ListBox() const { return FListBox; }
  TStringList* ListBoxItems() const { return FListBoxItems; }
  TvlGridFilterValueList* ValueList() const { return FValueList; }

  // The view lost AItem: open for it, the popup closes and forgets it.
  void ItemRemoved(TvlCustomGridTableItem* AItem);
  // The kind of entry AIndex (a TvlFilterValueItemKind).
  Integer ValueKind(Integer AIndex);
  virtual Boolean IsCheckableValue(Integer AIndex);
  virtual Boolean IsMultiSelect();

 protected:
  virtual void GetFilterValues();
  virtual void InitListBox();
  virtual void SetFilterActiveValueIndexes(const std::vector<Integer>& AIndexes);
  virtual void ApplyFilter(Integer AIndex);
  virtual Boolean ApplyChangesImmediately();
  virtual std::vector<Integer> GetFilterActiveValueIndexes();
  virtual Integer GetFocusedValueIndex();
  virtual void SetupButton();
  virtual void InitFilterValues();
  virtual Boolean NeedsApplyButton();
  virtual void UpdateButtonState();

  void InitPopup() override;
  // The item's filter button left the layout (hidden, moved away).
  Boolean CloseWithoutSuccessor() override { return true; }

 private:
  // The popup lost its owner while open: it closes instead of applying.
  Boolean RefusesToAct();
  void ApplyButtonClick(TObject* Sender);
  void ListBoxAction(TvlGridPopupListBox* Sender, Integer AIndex);
  void SetFilterChangedByCheck(Boolean Value);

  TvlButton* FButton{};
  Boolean FFilterChangedByCheck{};
  TvlCustomGridTableItem* FItem{};
  // A handler freed the grid or the item while the popup was opening.
  Boolean FOpeningLost{};
  TvlGridFilterPopupListBox* FListBox{};
  TStringList* FListBoxItems{};
  TvlGridFilterValueList* FValueList{};
};

class TvlGridFilterMRUItemsPopup : public TvlCustomGridPopup {
  CL_CLASS(TvlGridFilterMRUItemsPopup, TvlCustomGridPopup)
 public:
  void Create(TvlCustomGridView* AGridView) override;
  TvlGridPopupListBox* ListBox() const { return FListBox; }
  Integer TextOffsetHorz() { return GetTextOffsetHorz(); }
  // How far the texts stand right of the popup's left edge (its border and
  // its text offset), so that they can line up with another text.
  Integer TextIndent();

 protected:
  virtual void FillItems(TStrings* AStrings);
  virtual void ApplyItem(Integer AIndex);
  virtual Integer GetTextOffsetHorz();

  void InitPopup() override;

 private:
  void ListBoxAction(TvlGridPopupListBox* Sender, Integer AIndex) { ApplyItem(AIndex); }

  TvlGridPopupListBox* FListBox{};
};
