// An item's link to its field in the view's data controller: the field's
// value type, the item's data-dependent defaults, the default-values
// provider handed to its editor properties, and the item's door to the
// view's filter (its criteria, the active entries of its filter drop-down,
// its recently used filter values).
#pragma once

#include <vector>

#include "lib/data/vlValueTypes.h"
#include "lib/grid/records/vlGridRecordView.h"

class TStrings;
class TvlCustomEditDefaultValuesProvider;
class TvlCustomEditProperties;
class TvlEditRepositoryItem;
class IvlEditDefaultValuesProvider;
class TvlGridFilterMRUValueItems;

using TvlGridIndexes = std::vector<Integer>;

class TvlGridItemDataBinding : public TPersistent {
  CL_CLASS(TvlGridItemDataBinding, TPersistent)
 public:
  void Assign(TPersistent* Source) override;
  virtual TvlValueTypeClass GetDefaultValueTypeClass();
  virtual String GetFilterFieldName() { return String(); }
  virtual TClassOf<TvlGridFilterMRUValueItems> GetFilterMRUValueItemsClass();
  // Hands the data source, field and field name to the provider (data-set bindings).
  virtual void InitDefaultValuesProvider() {}
  virtual Boolean IsValueTypeStored();
  virtual void Create(TvlCustomGridTableItem* AItem);
  void Destroy() override;
  virtual String DefaultCaption() { return String(); }
  virtual TvlEditRepositoryItem* DefaultRepositoryItem();
  virtual Integer DefaultWidth(Boolean ATakeHeaderIntoAccount = true) { return 64; }
  TPersistent* GetOwner() override;

  IvlEditDefaultValuesProvider* GetDefaultValuesProvider(TvlCustomEditProperties* AProperties = nullptr);
  Boolean IsDisplayFormatDefined(Boolean AIsCurrencyValueAccepted);
  TvlFilterCriteriaItem* AddToFilter(TvlFilterCriteriaItemList* AParent, TvlFilterOperatorKind AOperatorKind,
                                     const Variant& AValue, const String& ADisplayText = String(),
                                     Boolean AReplaceExistent = true);
  void GetFilterDisplayText(const Variant& AValue, String& ADisplayText);
  void GetFilterValues(TvlGridFilterValueList* AValueList, Boolean AValuesOnly,
                       Boolean AInitSortByDisplayText, Boolean ACanUseFilteredValues);
  void GetFilterStrings(TStrings* AStrings, TvlGridFilterValueList* AValueList);
  void GetFilterActiveValueIndexes(TvlGridFilterValueList* AValueList, TvlGridIndexes& AIndexes);
  void SetFilterActiveValueIndexes(TvlGridFilterValueList* AValueList, const TvlGridIndexes& AIndexes);

  TObject* Data() const { return FData; }
  void SetData(TObject* Value);
  TvlCustomDataController* DataController();
  TvlDataFilterCriteria* Filter();
  TvlFilterCriteriaItem* FilterCriteriaItem();
  Boolean Filtered();
  void SetFiltered(Boolean Value);
  String FilterFieldName() { return GetFilterFieldName(); }
  TvlGridFilterMRUValueItems* FilterMRUValueItems() const { return FFilterMRUValueItems; }
  TvlCustomGridTableView* GridView() const;
  TvlCustomGridTableItem* Item() const { return FItem; }
  TvlValueTypeClass ValueTypeClass();
  void SetValueTypeClass(TvlValueTypeClass Value);
  // The value type's caption ("String", "DateTime"); empty without one.
  String ValueType();
  void SetValueType(const String& Value);

 private:
  TObject* FData{};
  TvlCustomEditDefaultValuesProvider* FDefaultValuesProvider{};
  TvlGridFilterMRUValueItems* FFilterMRUValueItems{};
  TvlCustomGridTableItem* FItem{};
};
