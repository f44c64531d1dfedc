// The filter options of a record view: the filter box settings and the
// filtering object with its list of recently used filters (kept with the
// view's stored layout), the options of the items' filter drop-downs, and
// the entries those drop-downs list (values, blanks, dates relative to
// today, whole years and months, recently picked values) with how each
// entry applies to the filter.
#pragma once

#include "lib/data/vlCustomData.h"
#include "lib/foundation/vlClasses.h"
#include "lib/grid/core/vlGridCustomView.h"
#include "lib/grid/records/vlGridDateRanges.h"

class TvlCustomGridTableView;
class TvlCustomGridTableItem;
class TvlDataFilterCriteria;
class TvlFilterCriteriaItem;
class TvlFilterCriteriaItemList;
class TMemoryStream;
class TReader;

CL_ENUM(TvlGridItemFilterPopupApplyChangesMode, Byte, fpacImmediately, fpacOnButtonClick)
using TvlFilterOperatorKinds = TSet<TvlFilterOperatorKind, 8>;

// --- Filter value lists -------------------------------------------------------------------------

// A recently used filter value of an item; equal by value (the text is not compared).
class TvlGridFilterMRUValueItem : public TvlMRUItem {
  CL_CLASS(TvlGridFilterMRUValueItem, TvlMRUItem)
 public:
  virtual void Create(const Variant& AValue, const String& ADisplayText);
  Boolean Equals(TvlMRUItem* AItem) override;
  Variant Value;
  String DisplayText;
};

// An item's recently used filter values, most recent first.
class TvlGridFilterMRUValueItems : public TvlMRUItems {
  CL_CLASS(TvlGridFilterMRUValueItems, TvlMRUItems)
 public:
  using TvlMRUItems::Add;
  void Add(const Variant& AValue, const String& ADisplayText);
  TvlGridFilterMRUValueItem* ValueItems(Integer AIndex) const {
    return static_cast<TvlGridFilterMRUValueItem*>(Items(AIndex));
  }
  // Every item, most recent first, as fviMRU entries (above a separator).
  void AddItemsTo(TvlDataFilterValueList* AValueList);
};

// The entries of an item's filter drop-down, and how an entry applies to the
// filter. Date entries are fviSpecial: a relative date entry holds the
// ordinal of its operator kind, a year or month entry a two-element array
// (the first and last moment of the range).
class TvlGridFilterValueList : public TvlDataFilterValueList {
  CL_CLASS(TvlGridFilterValueList, TvlDataFilterValueList)
 public:
  using TvlDataFilterValueList::Load;
  // The item's distinct values with the fixed entries, then its relative
  // date entries and its year and month entries when it uses them.
  void Load(TvlCustomGridTableItem* AItem, Boolean AInitSortByDisplayText, Boolean AUseFilteredValues);
  // Relative date leaves map to their entry, between leaves to the year or
  // month entry of their pair; anything else as the base list maps it.
  Integer GetIndexByCriteriaItem(TvlFilterCriteriaItem* ACriteriaItem) override;
  // Applies entry AIndex to the item's filter; new leaves go under AFilterList.
  void ApplyFilter(TvlCustomGridTableItem* AItem, Integer AIndex, TvlFilterCriteriaItemList* AFilterList,
                   Boolean AReplaceExistent, Boolean AAddToMRUItemsList);

  // An entry added while AddDateRangesEntries gathers ranges comes after
  // the entries of the ranges gathered so far.
  void Add(TvlFilterValueItemKind AKind, const Variant& AValue, const String& ADisplayText,
           Boolean AIsSorted) override;

  // Called by AddDateRangesEntries, it gathers the range, and the entries of
  // all the ranges gathered are made in one walk over the values.
  virtual void AddDateRangeEntries(TvlCustomGridDateRange* ARange, Boolean AIgnoreTime);
  virtual void AddDateRangesEntries(TvlCustomGridTableItem* AItem);
  virtual void AddRelativeDateEntries(TvlCustomGridTableItem* AItem);
  // foYesterday to foInFuture.
  virtual TvlFilterOperatorKinds GetRelativeDateOperators();

 private:
  struct TDateRangeCall {
    TvlCustomGridDateRange* Range;
    Boolean IgnoreTime;
  };
  // The entries of the ranges in their order, as one AddDateRangeEntries
  // after the other would add them, in one walk over the values.
  void AddEntriesOfDateRanges(const std::vector<TDateRangeCall>& ACalls);
  void AddGatheredDateRangesEntries();
  std::vector<TDateRangeCall> FGatheredRanges;
  Boolean FGatheringRanges{};
};

// --- Options ------------------------------------------------------------------------------------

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

// The options of the items' filter drop-downs.
class TvlGridItemFilterPopupOptions : public TvlCustomGridOptions {
  CL_CLASS(TvlGridItemFilterPopupOptions, TvlCustomGridOptions)
 public:
  void Assign(TPersistent* Source) override;

  TvlGridItemFilterPopupApplyChangesMode ApplyMultiSelectChanges() const { return FApplyMultiSelectChanges; }
  void SetApplyMultiSelectChanges(TvlGridItemFilterPopupApplyChangesMode Value);
  // 0: automatic; negative values become 0.
  Integer DropDownWidth() const { return FDropDownWidth; }
  void SetDropDownWidth(Integer Value);
  // Lines shown before the drop-down scrolls; negative values become 0.
  Integer MaxDropDownItemCount() const { return FMaxDropDownItemCount; }
  void SetMaxDropDownItemCount(Integer Value);
  // The drop-downs are check lists where the item's own option allows it.
  Boolean MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(Boolean Value);

 private:
  TvlGridItemFilterPopupApplyChangesMode FApplyMultiSelectChanges{fpacImmediately};
  Integer FDropDownWidth{};
  Integer FMaxDropDownItemCount{15};
  Boolean FMultiSelect{true};
};
using TvlGridItemFilterPopupOptionsClass = TClassOf<TvlGridItemFilterPopupOptions>;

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
  // The list's own changes refresh the visible items, which must not keep
  // the items these free.
  void ClearItems();
  void Delete(Integer AIndex);
  void SetCount(Integer AValue);
  void SetMaxCount(Integer AValue);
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
  TvlGridItemFilterPopupOptions* ItemPopup() const { return FItemPopup; }
  // Assigns AValue into the own popup options.
  void SetItemPopup(TvlGridItemFilterPopupOptions* AValue);
  // The items' filter drop-downs are check lists (ItemPopup's MultiSelect).
  Boolean ItemPopupMultiSelect() const;
  void SetItemPopupMultiSelect(Boolean Value);
  TvlGridFilterMRUItems* MRUItems() const { return FMRUItems; }
  Boolean MRUItemsList() const { return FMRUItemsList; }
  void SetMRUItemsList(Boolean Value);
  Integer MRUItemsListCount() const { return FMRUItemsListCount; }
  void SetMRUItemsListCount(Integer Value);

  // The filter box's settings, through the filtering object.
  Boolean CustomizeDialog() const;
  void SetCustomizeDialog(Boolean Value);
  Integer MRUItemsListDropDownCount() const;
  void SetMRUItemsListDropDownCount(Integer Value);
  TvlGridFilterPosition Position() const;
  void SetPosition(TvlGridFilterPosition Value);
  TvlGridFilterVisible Visible() const;
  void SetVisible(TvlGridFilterVisible Value);

 protected:
  // Old forms stored the filter box's and the drop-downs' settings here:
  // they are read (never written) and handed on.
  void DefineProperties(TFiler* Filer) override;
  virtual TvlGridItemFilterPopupOptionsClass GetItemFilterPopupOptionsClass() {
    return ClassOf<TvlGridItemFilterPopupOptions>();
  }
  virtual TClassOf<TvlGridFilterMRUItems> GetFilterMRUListClass() { return ClassOf<TvlGridFilterMRUItems>(); }

 private:
  void SetBoolean(Boolean& AField, Boolean Value, TvlGridViewChangeKind AKind);
  TvlGridFilterBox* FilterBox() const;
  void ReadCustomizeDialog(TReader* Reader);
  void ReadDropDownWidth(TReader* Reader);
  void ReadMaxDropDownCount(TReader* Reader);
  void ReadMRUItemsListDropDownCount(TReader* Reader);
  void ReadPosition(TReader* Reader);
  void ReadVisible(TReader* Reader);
  Boolean FItemFilteredItemsList{};
  Boolean FItemMRUItemsList{true};
  Integer FItemMRUItemsListCount{5};
  TvlGridItemFilterPopupOptions* FItemPopup{};
  TvlGridFilterMRUItems* FMRUItems{};
  Boolean FMRUItemsList{true};
  Integer FMRUItemsListCount{10};
};
