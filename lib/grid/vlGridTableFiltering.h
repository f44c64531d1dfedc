// The filter options of a record view: the filter box settings and the
// filtering object with its list of recently used filters (kept with the
// view's stored layout), and the filter settings its items ask for.
#pragma once

#include "lib/foundation/vlClasses.h"
#include "lib/grid/vlGridCustomView.h"

class TvlCustomGridTableView;
class TvlCustomGridTableItem;
class TvlDataFilterCriteria;
class TMemoryStream;

CL_ENUM(TvlGridFilterPosition, Byte, fpTop, fpBottom)
CL_ENUM(TvlGridFilterVisible, Byte, fvNever, fvNonEmpty, fvAlways)

class TvlGridFilterBox : public TvlCustomGridOptions {
  CL_CLASS(TvlGridFilterBox, TvlCustomGridOptions)
 public:
  void Create(TvlCustomGridView* AGridView) override;
  void Assign(TPersistent* Source) override;

  Boolean CustomizeDialog() const { return FCustomizeDialog; }
  void SetCustomizeDialog(Boolean Value);
  Integer MRUItemsListDropDownCount() const { return FMRUItemsListDropDownCount; }
  void SetMRUItemsListDropDownCount(Integer Value);
  TvlGridFilterPosition Position() const { return FPosition; }
  void SetPosition(TvlGridFilterPosition Value);
  TvlGridFilterVisible Visible() const { return FVisible; }
  void SetVisible(TvlGridFilterVisible Value);

 private:
  Boolean FCustomizeDialog{true};
  Integer FMRUItemsListDropDownCount{};
  TvlGridFilterPosition FPosition{fpBottom};
  TvlGridFilterVisible FVisible{fvNonEmpty};
};

class TvlCustomGridTableFiltering;

// One remembered filter: a copy of a view filter.
class TvlGridFilterMRUItem : public TvlMRUItem {
  CL_CLASS(TvlGridFilterMRUItem, TvlMRUItem)
 public:
  void Destroy() override;
  Boolean Equals(TvlMRUItem* AItem) override;
  Boolean FilterEquals(TvlDataFilterCriteria* AFilter);
  void AssignTo(TvlDataFilterCriteria* AFilter);
  String Caption();
  // A new memory stream holding the filter (the caller frees it).
  TMemoryStream* GetStream();
  TvlDataFilterCriteria* Filter{};  // owned
};

// The remembered filters, most recent first; the visible ones leave out the
// filter in force.
class TvlGridFilterMRUItems : public TvlMRUItems {
  CL_CLASS(TvlGridFilterMRUItems, TvlMRUItems)
 public:
  virtual void Create(TvlCustomGridTableFiltering* AFiltering);
  TvlCustomGridTableFiltering* Filtering() const { return FFiltering; }
  void RefreshVisibleItemsList();
  void DeleteEmptyItems();
  Integer VisibleCount() const { return Integer(FVisibleItems.size()); }
  TvlGridFilterMRUItem* VisibleItems(Integer AIndex) const { return FVisibleItems[size_t(AIndex)]; }
  TvlGridFilterMRUItem* FilterItems(Integer AIndex) const {
    return static_cast<TvlGridFilterMRUItem*>(Items(AIndex));
  }

 private:
  TvlCustomGridTableFiltering* FFiltering{};
  std::vector<TvlGridFilterMRUItem*> FVisibleItems;
};

class TvlCustomGridTableFiltering : public TvlCustomGridOptions {
  CL_CLASS(TvlCustomGridTableFiltering, TvlCustomGridOptions)
 public:
  void Create(TvlCustomGridView* AGridView) override;
  void Destroy() override;
  void Assign(TPersistent* Source) override;
  TvlCustomGridTableView* TableView() const;

  // Remembers AFilter (nil: the view's filter); an empty filter is not kept.
  void AddFilterToMRUItems(TvlDataFilterCriteria* AFilter = nullptr);
  virtual void FilterChanged();
  virtual Boolean IsMRUItemsListAvailable();
  virtual void MRUItemsVisibleCountChanged(Integer AOldCount, Integer ANewCount);
  // The filter builder for no item or the custom filter dialog for AItem,
  // unless the view's handlers take over.
  void RunCustomizeDialog(TvlCustomGridTableItem* AItem);

  Boolean ItemFilteredItemsList() const { return FItemFilteredItemsList; }
  void SetItemFilteredItemsList(Boolean Value);
  Boolean ItemMRUItemsList() const { return FItemMRUItemsList; }
  void SetItemMRUItemsList(Boolean Value);
  Integer ItemMRUItemsListCount() const { return FItemMRUItemsListCount; }
  void SetItemMRUItemsListCount(Integer Value);
  // The items' filter drop-downs are check lists.
  Boolean ItemPopupMultiSelect() const { return FItemPopupMultiSelect; }
  void SetItemPopupMultiSelect(Boolean Value);
  TvlGridFilterMRUItems* MRUItems() const { return FMRUItems; }
  Boolean MRUItemsList() const { return FMRUItemsList; }
  void SetMRUItemsList(Boolean Value);
  Integer MRUItemsListCount() const { return FMRUItemsListCount; }
  void SetMRUItemsListCount(Integer Value);

 protected:
  virtual TClassOf<TvlGridFilterMRUItems> GetFilterMRUListClass() { return ClassOf<TvlGridFilterMRUItems>(); }

 private:
  void SetBoolean(Boolean& AField, Boolean Value, TvlGridViewChangeKind AKind);
  Boolean FItemFilteredItemsList{};
  Boolean FItemMRUItemsList{true};
  Integer FItemMRUItemsListCount{5};
  Boolean FItemPopupMultiSelect{true};
  TvlGridFilterMRUItems* FMRUItems{};
  Boolean FMRUItemsList{true};
  Integer FMRUItemsListCount{10};
};
