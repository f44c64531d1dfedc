/*
 * Binds a grid table item to its field in the view's data controller. The value type is not kept
 * here: it is read and written through the data controller by the item's index, and it is streamed
 * as its caption only when it differs from the string default. Create needs the item, because
 * every accessor reaches the view, data controller and filter through it. The filter methods read
 * and change the criteria linked to the item. The filter-value methods call the item's events,
 * which may free the item, so they hold it and stop as soon as it is destroying.
 */
#include "lib/grid/core/vlGridItemDataBinding.h"
#include "lib/grid/filtering/vlGridRecordViewFiltering.h"

#include "lib/grid/records/vlGridRecordViewItem.h"

#include "lib/editors/framework/vlEditProperties.h"
#include "lib/editors/framework/vlEditRegisteredRepositoryItems.h"
#include "lib/grid/core/vlGridDataController.h"
#include "lib/grid/records/vlGridRecordViewItemOptions.h"
#include "platform/classes/StringLists.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/rtl/Finally.h"

CL_IMPLEMENT_CLASS_PUBLISHED(TvlGridItemDataBinding, P) {
  using B = TvlGridItemDataBinding;
  // The value type is streamed as its caption text and is left out while the class equals
  // GetDefaultValueTypeClass.
  P.Property(u"ValueType", &B::ValueType, &B::SetValueType).Stored(&B::IsValueTypeStored);
}

void TvlGridItemDataBinding::Create(TvlCustomGridTableItem* AItem) {
  FItem = AItem;
  IvlGridDataServices* Services = nullptr;
  // Services stays null without a view or data controller, or when the controller does not
  // implement IvlGridDataServices. In that case no provider is made and FDefaultValuesProvider
  // stays null.
  if (TvlCustomDataController* DC = DataController()) Services = dynamic_cast<IvlGridDataServices*>(DC);
  if (Services)
    if (auto C = ClassAs<TvlCustomEditDefaultValuesProvider>(Services->GetValuesProviderClass()))
      FDefaultValuesProvider = CreateFrom(C, static_cast<TPersistent*>(this));
  // This runs whether or not a provider was made.
  InitDefaultValuesProvider();
  FFilterMRUValueItems = CreateFrom(GetFilterMRUValueItemsClass());
  // The recent-values list takes its maximum from the view's setting as it is at creation.
  FFilterMRUValueItems->SetMaxCount(GridView()->FilteringItemMRUItemsListCount());
}

void TvlGridItemDataBinding::Destroy() {
  FreeAndNil(FFilterMRUValueItems);
  FreeAndNil(FDefaultValuesProvider);
  inherited::Destroy();
}

TPersistent* TvlGridItemDataBinding::GetOwner() { return FItem; }

void TvlGridItemDataBinding::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TvlGridItemDataBinding*>(Source)) {
    // The data object and value type class are copied. The class change is applied to this item's
    // field in this item's data controller.
    SetData(S->Data());
    SetValueTypeClass(S->ValueTypeClass());
    return;
  }
  inherited::Assign(Source);
}

TvlValueTypeClass TvlGridItemDataBinding::GetDefaultValueTypeClass() { return ClassOf<TvlStringValueType>(); }

TClassOf<TvlGridFilterMRUValueItems> TvlGridItemDataBinding::GetFilterMRUValueItemsClass() {
  return ClassOf<TvlGridFilterMRUValueItems>();
}

// With the default string class the property is not written.
Boolean TvlGridItemDataBinding::IsValueTypeStored() { return ValueTypeClass() != GetDefaultValueTypeClass(); }

TvlEditRepositoryItem* TvlGridItemDataBinding::DefaultRepositoryItem() {
  return vlGetDataRepositoryItems()->GetItem(ValueTypeClass());
}

TvlCustomGridTableView* TvlGridItemDataBinding::GridView() const { return FItem->GridView(); }

TvlCustomDataController* TvlGridItemDataBinding::DataController() {
  return GridView() ? GridView()->DataController() : nullptr;
}

TvlDataFilterCriteria* TvlGridItemDataBinding::Filter() { return DataController()->Filter(); }

TvlFilterCriteriaItem* TvlGridItemDataBinding::FilterCriteriaItem() {
  // Returns the criterion linked to this item, or null when the item is unfiltered; Filtered
  // depends on this.
  return Filter()->FindItemByItemLink(FItem);
}

Boolean TvlGridItemDataBinding::Filtered() { return FilterCriteriaItem() != nullptr; }

void TvlGridItemDataBinding::SetFiltered(Boolean Value) {
  // Only false acts, by removing this item's criteria. True is ignored because there is no value
  // to filter on.
  if (!Value) Filter()->RemoveItemByItemLink(FItem);
}

void TvlGridItemDataBinding::SetData(TObject* Value) {
  if (FData == Value) return;
  FData = Value;
  // The item is notified only on a real change.
  FItem->Changed(vcProperty);
}

TvlValueTypeClass TvlGridItemDataBinding::ValueTypeClass() {
  return DataController()->GetItemValueTypeClass(FItem->Index());
}

void TvlGridItemDataBinding::SetValueTypeClass(TvlValueTypeClass Value) {
  DataController()->ChangeValueTypeClass(FItem->Index(), Value);
}

String TvlGridItemDataBinding::ValueType() {
  TvlValueTypeClass C = ValueTypeClass();
  return C ? C->Caption() : String();
}

void TvlGridItemDataBinding::SetValueType(const String& Value) {
  // A caption equal to the current one does nothing. Any other caption is looked up in the
  // registry and its class is set.
  if (ValueType() == Value) return;
  SetValueTypeClass(vlGetValueTypeRegistry()->ItemByCaption(Value));
}

IvlEditDefaultValuesProvider* TvlGridItemDataBinding::GetDefaultValuesProvider(TvlCustomEditProperties*) {
  return FDefaultValuesProvider;
}

Boolean TvlGridItemDataBinding::IsDisplayFormatDefined(Boolean AIsCurrencyValueAccepted) {
  // A format counts as defined if the data controller has one for this field (the currency flag is
  // passed inverted) or if the item has an OnGetDataText handler.
  return DataController()->IsDisplayFormatDefined(FItem->Index(), !AIsCurrencyValueAccepted) ||
         Assigned(FItem->OnGetDataText());
}

TvlFilterCriteriaItem* TvlGridItemDataBinding::AddToFilter(TvlFilterCriteriaItemList* AParent,
                                                           TvlFilterOperatorKind AOperatorKind,
                                                           const Variant& AValue, const String& ADisplayText,
                                                           Boolean AReplaceExistent) {
  return GridView()->ViewData()->AddItemToFilter(AParent, FItem, AOperatorKind, AValue, ADisplayText,
                                                 AReplaceExistent);
}

void TvlGridItemDataBinding::GetFilterDisplayText(const Variant& AValue, String& ADisplayText) {
  FItem->DoGetFilterDisplayText(AValue, ADisplayText);
}

void TvlGridItemDataBinding::GetFilterValues(TvlGridFilterValueList* AValueList, Boolean AValuesOnly,
                                             Boolean AInitSortByDisplayText, Boolean ACanUseFilteredValues) {
  TDispatchHold Hold(FItem);  // OnGetFilterValues may free the item (and this binding with it)
  // The filtered-values list is used only when the caller allows it and the item can use it.
  AValueList->Load(FItem, AInitSortByDisplayText,
                   ACanUseFilteredValues && FItem->CanUseFilteredValuesList());
  FItem->DoGetFilterValues(AValueList);
  // The events may have started freeing the item, and this binding with it, so nothing more of
  // this object is touched.
  if (FItem->IsDestroying()) return;
  if (AValuesOnly) {
    // Deleting from the end keeps the remaining indexes valid. Only value entries stay; for
    // example, kinds [custom, value, value] leave the two value entries.
    for (Integer I = AValueList->Count() - 1; I >= 0; --I)
      if (AValueList->Items(I).Kind != fviValue) AValueList->Delete(I);
  } else if (FItem->CanFilterMRUValueItems()) {
    // Recently used values are added only to the full list, and only when the item allows it.
    FFilterMRUValueItems->AddItemsTo(AValueList);
  }
}

void TvlGridItemDataBinding::GetFilterStrings(TStrings* AStrings, TvlGridFilterValueList* AValueList) {
  TDispatchHold Hold(FItem);  // the filter events may free the item (and this binding with it)
  // The full list is loaded, sorted by display text, with filtered values allowed.
  GetFilterValues(AValueList, false, true, true);
  if (FItem->IsDestroying()) return;
  AStrings->BeginUpdate();
  // EndUpdate runs on every exit, including the early return inside the loop.
  Finally End([&] { AStrings->EndUpdate(); });
  AStrings->Clear();
  AStrings->SetCapacity(AValueList->Count());
  String Text;  // one buffer for every entry's text; the list keeps a copy
  for (Integer I = 0; I < AValueList->Count(); ++I) {
    const TvlFilterValueItem& E = AValueList->Items(I);
    Text.assign(E.DisplayText);
    // The text starts as the entry's own display text, and the item's handler may replace it.
    GetFilterDisplayText(E.Value, Text);
    if (FItem->IsDestroying()) return;
    // Each string carries the address of its entry in AValueList, so these objects stay valid only
    // while that list is left unchanged.
    AStrings->AddObject(Text, reinterpret_cast<TObject*>(const_cast<TvlFilterValueItem*>(&E)));
  }
}

void TvlGridItemDataBinding::GetFilterActiveValueIndexes(TvlGridFilterValueList* AValueList,
                                                         TvlGridIndexes& AIndexes) {
  // The list is cleared first, so an unfiltered item yields an empty list.
  AIndexes.clear();
  TvlFilterCriteriaItem* Leaf = FilterCriteriaItem();
  if (!Leaf) return;
  auto Map = [&](TvlCustomFilterCriteriaItem* ANode) {
    auto* L = dynamic_cast<TvlFilterCriteriaItem*>(ANode);
    if (!L || L->ItemLink() != FItem) return;
    const Integer Index = AValueList->GetIndexByCriteriaItem(L);
    // A criterion with no matching entry, or one that matches a custom entry, adds no index.
    if (Index == -1 || AValueList->Items(Index).Kind == fviCustom) return;
    AIndexes.push_back(Index);
  };
  TvlFilterCriteriaItemList* Group = Leaf->Parent();
  // In an AND group only the found criterion counts. In an OR group every sibling linked to this
  // item counts; for example, OR(item=1, item=2, other=3) gives two indexes. Other group kinds
  // give none.
  switch (Group->BoolOperatorKind()) {
    case fboAnd:
      Map(Leaf);
      break;
    case fboOr:
      for (Integer I = 0; I < Group->Count(); ++I) Map(Group->Items(I));
      break;
    default:
      break;
  }
}

void TvlGridItemDataBinding::SetFilterActiveValueIndexes(TvlGridFilterValueList* AValueList,
                                                         const TvlGridIndexes& AIndexes) {
  TvlDataFilterCriteria* F = Filter();
  // All changes run inside one filter update, which is closed on every exit.
  F->BeginUpdate();
  Finally End([&] { F->EndUpdate(); });
  F->RemoveItemByItemLink(FItem);
  // An empty index list only clears this item's filter.
  if (AIndexes.empty()) return;
  TvlFilterCriteriaItemList* Root = F->Root();
  TvlFilterCriteriaItemList* Target = Root;
  // Values go straight into the root when the root is OR, or when it is AND and there is a single
  // value. Otherwise a new OR group is added under the root so that the values are alternatives;
  // for example, an AND root with indexes {2, 5} gets an OR group holding two criteria.
  const Boolean UseRoot =
      Root->BoolOperatorKind() == fboOr || (Root->BoolOperatorKind() == fboAnd && AIndexes.size() == 1);
  if (!UseRoot) Target = Root->AddItemList(fboOr);
  for (Integer Index : AIndexes) AValueList->ApplyFilter(FItem, Index, Target, false, false);
}
