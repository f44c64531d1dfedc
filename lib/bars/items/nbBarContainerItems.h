// The container items: sub-items whose entries are generated when a menu
// shows them. A list item turns its strings into numbered buttons, a
// container item copies the links of its own collection, and the
// extra-pane list item shows a recent-documents list.
#pragma once

#include "lib/bars/items/nbBarItems.h"

class TStrings;
class TStringList;
class TnbBarComponentList;
using TnbBarExtraPaneGetDisplayTextEvent = TDelegate<void(TObject* Sender, Integer AIndex, String& ADisplayText)>;

class TCustomnbBarContainerItem : public TCustomnbBarSubItem {
  CL_CLASS(TCustomnbBarContainerItem, TCustomnbBarSubItem)
 public:
  // OnGetData is assigned.
  Boolean HasVisibleContent() override;

  // The menu windows expand the item's link ALink of ALinks from AIndex on
  // (clearing the generated items first when asked; OnGetData with
  // AFireGetData) and take the generated links out again.
  virtual void AddListedItemLinks(TnbBarItemLinks* ALinks, Integer AIndex, TnbBarItemLink* ALink,
                                  Boolean AFireGetData);
  virtual void DeleteListedItemLinks(TnbBarItemLinks* ALinks, Integer AIndex) {}
  virtual void ClearItemList() {}
  virtual Boolean BeginsGroupOnFirst() { return true; }
  // The item's visibility is evaluated again (not inside OnGetData).
  virtual void ItemsChanged(TObject* Sender);

  TNotifyEvent OnGetData;

 protected:
  Boolean FInOnGetData{};
  Boolean FNeedClearItemList{};
};

class TnbBarListItem : public TCustomnbBarContainerItem {
  CL_CLASS(TnbBarListItem, TCustomnbBarContainerItem)
 public:
  void Create(TComponent* AOwner) override;
  void Destroy() override;

  Boolean HasVisibleContent() override;
  void AddListedItemLinks(TnbBarItemLinks* ALinks, Integer AIndex, TnbBarItemLink* ALink,
                          Boolean AFireGetData) override;
  void DeleteListedItemLinks(TnbBarItemLinks* ALinks, Integer AIndex) override;
  // Frees the generated items unless the first is still linked somewhere.
  void ClearItemList() override;

  virtual String GetItemHint(const String& AText) { return String(); }
  virtual String GetDisplayText(const String& AText) { return AText; }
  virtual String GetItemDisplayText(Integer AIndex);

  // The position of the selected entry among those that are not "-".
  Integer DataIndex();
  void SetDataIndex(Integer Value);
  Integer ItemIndex() const { return FItemIndex; }
  void SetItemIndex(Integer Value) { FItemIndex = Value; }
  TStrings* Items() const;
  void SetItems(TStrings* Value);
  TnbBarComponentList* ItemList() const { return FItemList; }
  Boolean ShowCheck() const { return FShowCheck; }
  void SetShowCheck(Boolean Value) { FShowCheck = Value; }
  Boolean ShowNumbers() const { return FShowNumbers; }
  void SetShowNumbers(Boolean Value) { FShowNumbers = Value; }

 protected:
  // A generated button was clicked: its entry becomes ItemIndex and the
  // list item is clicked, once.
  void EntryClick(TObject* Sender);
  void ListChanged(TObject* Sender) { ItemsChanged(Sender); }
  // The entries that are not "-".
  Integer RealEntryCount() const;

  Integer FItemIndex{};
  TnbBarComponentList* FItemList{};
  TStringList* FItems{};
  Boolean FShowCheck{};
  Boolean FShowNumbers{};
};

class TnbBarContainerItem : public TCustomnbBarContainerItem {
  CL_CLASS(TnbBarContainerItem, TCustomnbBarContainerItem)
 public:
  void Create(TComponent* AOwner) override;

  Boolean HasVisibleContent() override;
  Boolean CanMergeWith(TnbBarItem* AItem) override;
  void AddListedItemLinks(TnbBarItemLinks* ALinks, Integer AIndex, TnbBarItemLink* ALink,
                          Boolean AFireGetData) override;
  void DeleteListedItemLinks(TnbBarItemLinks* ALinks, Integer AIndex) override;
  // The collection is not empty and either no link has an item or some
  // linked item is actually visible.
  virtual Boolean HasVisibleLinks();
};
