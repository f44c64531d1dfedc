#include "lib/grid/vlGridCustomTableView.h"

#include <algorithm>

#include "lib/foundation/vlVariants.h"
#include "lib/grid/vlGridBackgroundBitmaps.h"
#include "lib/grid/vlGridDataController.h"
#include "lib/grid/vlGridItemDataBinding.h"
#include "lib/grid/vlGridLevel.h"
#include "lib/grid/vlGridTableItemOptions.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/ModuleInit.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Variants.h"

CL_IMPLEMENT_CLASS(TvlCustomGridRecord)
CL_IMPLEMENT_CLASS(TvlCustomGridTableViewData)
CL_IMPLEMENT_CLASS(TvlCustomGridRecordViewInfo)
CL_IMPLEMENT_CLASS(TvlCustomGridRecordsViewInfo)
CL_IMPLEMENT_CLASS(TvlCustomGridTableViewInfo)
CL_IMPLEMENT_CLASS(TvlCustomGridTableController)
CL_IMPLEMENT_CLASS_PUBLISHED(TvlCustomGridTableItem, P) {
  using I = TvlCustomGridTableItem;
  P.Property(u"DataBinding", &I::DataBinding, &I::SetDataBinding);
  P.Property(u"Options", &I::Options, &I::SetOptions);
  P.Property(u"Styles", &I::Styles, &I::SetStyles);
}
CL_IMPLEMENT_CLASS_PUBLISHED(TvlCustomGridTableView, P) {
  using V = TvlCustomGridTableView;
  P.Property(u"DataController", &V::DataController, &V::SetDataController);
}
CL_IMPLEMENT_CLASS(TvlGridFilterMRUValueItem)
CL_IMPLEMENT_CLASS(TvlGridFilterMRUValueItems)
CL_IMPLEMENT_CLASS(TvlGridFilterValueList)

namespace {

// Form files name the items' data binding class.
void Startup() { RegisterClasses({ClassOf<TvlGridItemDataBinding>()}); }
void Shutdown() { UnRegisterClasses({ClassOf<TvlGridItemDataBinding>()}); }

}  // namespace

CL_UNIT_STEPS(vlGridCustomTableView, &Startup, &Shutdown);

// --- Records and view data ----------------------------------------------------------------------

void TvlCustomGridRecord::Create(TvlCustomGridViewData* AViewData, Integer AIndex) {
  FViewData = AViewData;
  FIndex = AIndex;
}

void TvlCustomGridTableViewData::Destroy() {
  Refresh(0);
  inherited::Destroy();
}

void TvlCustomGridTableViewData::Refresh(Integer ARecordCount) {
  for (TvlCustomGridRecord* R : FRecords) Free(R);
  FRecords.clear();
  for (Integer I = 0; I < ARecordCount; ++I)
    FRecords.push_back(CreateFrom(GetRecordClass(), &TvlCustomGridRecord::Create,
                                  static_cast<TvlCustomGridViewData*>(this), I));
}

TvlCustomGridRecord* TvlCustomGridTableViewData::GetRecordByIndex(Integer AIndex) const {
  return AIndex >= 0 && AIndex < RecordCount() ? FRecords[size_t(AIndex)] : nullptr;
}

Integer TvlCustomGridTableViewData::CustomCompareDataValues(TvlCustomDataField* AField,
                                                            const Variant& AValue1, const Variant& AValue2,
                                                            TvlDataControllerComparisonMode AMode) {
  const TvlGridDataOperation Op = AMode == dccmSorting ? doSorting : doGrouping;
  return vlCompareVariants(GetCustomDataValue(AField, AValue1, Op), GetCustomDataValue(AField, AValue2, Op));
}

TvlFilterCriteriaItem* TvlCustomGridTableViewData::AddItemToFilter(TvlFilterCriteriaItemList* AParent,
                                                                   TvlCustomGridTableItem* AItem,
                                                                   TvlFilterOperatorKind AOperatorKind,
                                                                   const Variant& AValue, String ADisplayText,
                                                                   Boolean AReplaceExistent) {
  if (ADisplayText.empty() && !VarIsNull(AValue) && !VarIsArray(AValue)) ADisplayText = VarToStr(AValue);
  AItem->DataBinding()->GetFilterDisplayText(AValue, ADisplayText);
  TvlDataFilterCriteria* Filter = DataController()->Filter();
  if (AReplaceExistent) Filter->RemoveItemByItemLink(AItem);
  return Filter->AddItem(AParent, AItem, AOperatorKind, AValue, ADisplayText);
}

// --- View infos ---------------------------------------------------------------------------------

void TvlCustomGridTableViewInfo::Create(TvlCustomGridView* AGridView) {
  inherited::Create(AGridView);
  FRecordsViewInfo = CreateFrom(GetRecordsViewInfoClass());
}

void TvlCustomGridTableViewInfo::Destroy() {
  FreeAndNil(FRecordsViewInfo);
  inherited::Destroy();
}

// --- The item -----------------------------------------------------------------------------------

void TvlCustomGridTableItem::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  FVisible = true;
  FOptions = CreateFrom(GetOptionsClass(), &TvlCustomGridTableItemOptions::Create, this);
  FStyles = CreateFrom(GetStylesClass(),
                       static_cast<void (TvlCustomGridTableItemStyles::*)(TvlCustomGridTableItem*)>(
                           &TvlCustomGridTableItemStyles::Create),
                       this);
}

void TvlCustomGridTableItem::Destroy() {
  SetGridView(nullptr);
  FreeAndNil(FStyles);
  FreeAndNil(FOptions);
  inherited::Destroy();
}

TClassOf<TvlCustomGridTableItemOptions> TvlCustomGridTableItem::GetOptionsClass() {
  return ClassOf<TvlCustomGridTableItemOptions>();
}

TClassOf<TvlCustomGridTableItemStyles> TvlCustomGridTableItem::GetStylesClass() {
  return ClassOf<TvlCustomGridTableItemStyles>();
}

void TvlCustomGridTableItem::SetGridView(TvlCustomGridTableView* Value) {
  if (FGridView == Value) return;
  if (FGridView) {
    FGridView->RemoveItem(this);
    FreeAndNil(FDataBinding);
  }
  if (Value) {
    Value->AddItem(this);
    CreateDataBinding();
  }
}

void TvlCustomGridTableItem::CreateDataBinding() {
  TvlGridItemDataBindingClass C = FGridView->GetItemDataBindingClass();
  if (!C) return;
  FDataBinding = CreateFrom(C, &TvlGridItemDataBinding::Create, this);
  FDataBinding->SetValueTypeClass(FDataBinding->GetDefaultValueTypeClass());
}

void TvlCustomGridTableItem::SetDataBinding(TvlGridItemDataBinding* Value) {
  if (FDataBinding) FDataBinding->Assign(Value);
}

void TvlCustomGridTableItem::SetOptions(TvlCustomGridTableItemOptions* Value) { FOptions->Assign(Value); }

void TvlCustomGridTableItem::SetStyles(TvlCustomGridTableItemStyles* Value) { FStyles->Assign(Value); }

Integer TvlCustomGridTableItem::Index() { return FGridView ? FGridView->IndexOfItem(this) : -1; }

TvlCustomDataController* TvlCustomGridTableItem::DataController() {
  return FGridView ? FGridView->DataController() : nullptr;
}

void TvlCustomGridTableItem::Changed(TvlGridViewChangeKind AChangeKind) {
  if (FGridView) FGridView->Changed(AChangeKind);
}

void TvlCustomGridTableItem::DoGetDataText(Integer ARecordIndex, String& AText) {
  if (Assigned(FOnGetDataText)) FOnGetDataText(this, ARecordIndex, AText);
}

Boolean TvlCustomGridTableItem::GetSortByDisplayText(Boolean ASortByDisplayText) {
  switch (FOptions->SortByDisplayText()) {
    case isbtOn:
      return true;
    case isbtOff:
      return false;
    default:
      return ASortByDisplayText;
  }
}

Boolean TvlCustomGridTableItem::CanFilterUsingFilteredItemsList() {
  return FGridView && FGridView->FilteringItemFilteredItemsList() && FOptions->FilteringFilteredItemsList();
}

Boolean TvlCustomGridTableItem::CanFilterMRUValueItems() {
  return FGridView && FGridView->FilteringItemMRUItemsList() && FOptions->FilteringMRUItemsList();
}

Boolean TvlCustomGridTableItem::Editing() {
  return FGridView && FGridView->Controller()->EditingItem() == this;
}

void TvlCustomGridTableItem::SetEditing(Boolean Value) {
  if (!FGridView || Editing() == Value) return;
  if (Value) {
    if (FOptions->Editing()) FGridView->Controller()->SetEditingItem(this);
  } else {
    FGridView->Controller()->SetEditingItem(nullptr);
  }
}

Boolean TvlCustomGridTableItem::Focused() {
  return FGridView && FGridView->Controller()->FocusedItem() == this;
}

void TvlCustomGridTableItem::SetFocused(Boolean Value) {
  if (!FGridView || Focused() == Value) return;
  if (Value) {
    if (FOptions->Focusing()) FGridView->Controller()->SetFocusedItem(this);
  } else {
    FGridView->Controller()->SetFocusedItem(nullptr);
  }
}

// --- The view -----------------------------------------------------------------------------------

void TvlCustomGridTableView::Initialize() {
  inherited::Initialize();
  FFilteringItemMRUItemsList = true;
  FFilteringItemMRUItemsListCount = 5;
}

void TvlCustomGridTableView::Destroy() {
  while (!FItems.empty()) FItems.back()->SetGridView(nullptr);
  inherited::Destroy();
}

void TvlCustomGridTableView::SetDataController(TvlCustomDataController* Value) {
  DataController()->Assign(Value);
}

TvlCustomGridOptionsClass TvlCustomGridTableView::GetBackgroundBitmapsClass() {
  return ClassOf<TvlCustomGridTableBackgroundBitmaps>();
}

TClass TvlCustomGridTableView::GetDataControllerClass() { return ClassOf<TvlGridDataController>(); }

void TvlCustomGridTableView::AddItem(TvlCustomGridTableItem* AItem) {
  FItems.push_back(AItem);
  AItem->FGridView = this;
  AItem->FID = FNextItemID++;
  DataController()->AddItem(AItem);
}

void TvlCustomGridTableView::RemoveItem(TvlCustomGridTableItem* AItem) {
  if (Controller()) {
    if (Controller()->EditingItem() == AItem) Controller()->SetEditingItem(nullptr);
    if (Controller()->FocusedItem() == AItem) Controller()->SetFocusedItem(nullptr);
    if (Controller()->IncSearchingItem() == AItem) Controller()->CancelIncSearching();
  }
  DataController()->RemoveItem(AItem);
  FItems.erase(std::find(FItems.begin(), FItems.end(), AItem));
  AItem->FGridView = nullptr;
  DataController()->UpdateItemIndexes();
}

Integer TvlCustomGridTableView::IndexOfItem(TvlCustomGridTableItem* AItem) const {
  auto It = std::find(FItems.begin(), FItems.end(), AItem);
  return It == FItems.end() ? -1 : static_cast<Integer>(It - FItems.begin());
}

Boolean TvlCustomGridTableView::IsItemVisible(TvlCustomGridTableItem* AItem) { return AItem->Visible(); }

Boolean TvlCustomGridTableView::GetItemSortByDisplayText(Integer AItemIndex, Boolean ASortByDisplayText) {
  return Items(AItemIndex)->GetSortByDisplayText(ASortByDisplayText);
}

Integer TvlCustomGridTableView::GetDefaultActiveDetailIndex() {
  TvlGridLevel* L = Level();
  if (!L) return -1;
  for (Integer I = 0; I < L->Count(); ++I)
    if (L->Items(I)->Visible()) return I;
  return -1;
}

void TvlCustomGridTableView::ItemValueTypeClassChanged(Integer AItemIndex) {
  Items(AItemIndex)->ValueTypeClassChanged();
}

void TvlCustomGridTableView::FocusEdit(Integer AItemIndex, Boolean& ADone) {
  TvlCustomGridTableItem* Item = Items(AItemIndex);
  Item->SetEditing(true);
  ADone = Item->Editing();
}

void TvlCustomGridTableView::UpdateRecord() { Controller()->UpdateRecord(); }

TvlGridItemDataBindingClass TvlCustomGridTableView::GetItemDataBindingClass() {
  auto* Services = dynamic_cast<IvlGridDataServices*>(DataController());
  return Services ? ClassAs<TvlGridItemDataBinding>(Services->GetDataBindingClass()) : nullptr;
}

// --- Filter values ------------------------------------------------------------------------------

Boolean TvlGridFilterMRUValueItem::Equals(TvlMRUItem* AItem) {
  auto* Other = static_cast<TvlGridFilterMRUValueItem*>(AItem);
  return vlCompareVariants(Value, Other->Value) == 0;
}

void TvlGridFilterMRUValueItems::Add(const Variant& AValue, const String& ADisplayText) {
  TvlGridFilterMRUValueItem* Item = New<TvlGridFilterMRUValueItem>();
  Item->Value = AValue;
  Item->DisplayText = ADisplayText;
  TvlMRUItems::Add(Item);
}

void TvlGridFilterMRUValueItems::AddItemsTo(TvlDataFilterValueList* AValueList) {
  for (Integer I = 0; I < Count(); ++I) {
    auto* Item = static_cast<TvlGridFilterMRUValueItem*>(Items(I));
    AValueList->Add(fviMRU, Item->Value, Item->DisplayText, false);
  }
}

void TvlGridFilterValueList::Load(TvlCustomGridTableItem* AItem, Boolean AInitSortByDisplayText,
                                  Boolean AUseFilteredValues) {
  Load(AItem->Index(), AInitSortByDisplayText, AUseFilteredValues);
}

void TvlGridFilterValueList::ApplyFilter(TvlCustomGridTableItem* AItem, Integer AIndex,
                                         TvlFilterCriteriaItemList* AFilterList, Boolean AReplaceExistent,
                                         Boolean AAddToMRUItemsList) {
  TvlGridItemDataBinding* Binding = AItem->DataBinding();
  TvlDataFilterCriteria* Filter = Binding->Filter();
  Filter->BeginUpdate();
  Finally End([&] { Filter->EndUpdate(); });
  const TvlFilterValueItem E = Items(AIndex);
  switch (E.Kind) {
    case fviAll:
      Binding->SetFiltered(false);
      break;
    case fviBlanks:
      Binding->AddToFilter(AFilterList, foEqual, E.Value, u"blank", AReplaceExistent);
      break;
    case fviNonBlanks:
      Binding->AddToFilter(AFilterList, foNotEqual, E.Value, u"blank", AReplaceExistent);
      break;
    case fviValue:
    case fviMRU:
      Binding->AddToFilter(AFilterList, foEqual, E.Value, E.DisplayText, AReplaceExistent);
      if (AAddToMRUItemsList) Binding->FilterMRUValueItems()->Add(E.Value, E.DisplayText);
      break;
    default:
      break;
  }
}
