/*
 * Binds a table view to a data set. TvlGridDBDataController answers the DB data controller's
 * questions by asking its owning view about items, display text, custom comparison, selection and
 * grid-mode scrolling, and passes its notifications on to that view. TvlGridItemDBDataBinding ties
 * each item to a field name, which the controller keeps by item index. TvlGridDBColumn refreshes
 * its defaults when its field or the data layout changes, and TvlGridDBTableSummaryItem links a
 * summary to a column and streams that link by the column's stored name. Module start-up registers
 * the binding and column classes and the view kind.
 */
#include "lib/grid/table/vlGridDBTableView.h"

#include <algorithm>

#include "lib/editors/framework/vlDBEditRegisteredRepositoryItems.h"
#include "lib/foundation/vlClasses.h"
#include "lib/grid/table/vlGridTableColumn.h"
#include "lib/grid/table/vlGridTableViewData.h"
#include "lib/grid/core/vlGridLevel.h"
#include "lib/grid/core/vlGridRegisteredViews.h"
#include "lib/grid/records/vlGridRecordViewController.h"
#include "lib/grid/filtering/vlGridRecordViewFiltering.h"
#include "lib/grid/records/vlGridRecordViewItem.h"
#include "lib/grid/records/vlGridRecordViewItemOptions.h"
#include "lib/grid/records/vlGridRecordViewRecords.h"
#include "lib/grid/records/vlGridRecordViewInfo.h"
#include "lib/lookandfeel/vlWindowUtils.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Lists.h"
#include "platform/classes/ModuleInit.h"
#include "platform/classes/StringLists.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/db/DB.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Variants.h"

CL_EVENT_TYPEINFO(TvlDBDataDetailHasChildrenEvent)

CL_IMPLEMENT_CLASS_PUBLISHED(TvlGridDBDataController, P) {
  using D = TvlGridDBDataController;
  P.Property(u"DataModeController", &D::DataModeController, &D::SetDataModeController);
  P.Property(u"DataSource", &D::DataSource, &D::SetDataSource);
  P.Property(u"DetailKeyFieldNames", &D::DetailKeyFieldNames, &D::SetDetailKeyFieldNames);
  P.Property(u"Filter", &D::Filter, &D::SetFilter);
  P.Property(u"KeyFieldNames", &D::KeyFieldNames, &D::SetKeyFieldNames);
  P.Property(u"MasterKeyFieldNames", &D::MasterKeyFieldNames, &D::SetMasterKeyFieldNames);
  // The default matches this option set, so a controller with these options need not store them.
  P.Property(u"Options", &D::Options, &D::SetOptions)
      .Default(TvlDataControllerOptions{dcoAssignGroupingValues, dcoAssignMasterDetailKeys, dcoSaveExpanding}
                   .ToInt());
  P.Property(u"Summary", &D::Summary, &D::SetSummary);
  P.Property(u"OnCompare", &D::OnCompare, &D::SetOnCompare);
  P.Property(u"OnDataChanged", &D::OnDataChanged, &D::SetOnDataChanged);
  P.Property(u"OnDetailCollapsing", &D::OnDetailCollapsing, &D::SetOnDetailCollapsing);
  P.Property(u"OnDetailCollapsed", &D::OnDetailCollapsed, &D::SetOnDetailCollapsed);
  P.Property(u"OnDetailExpanding", &D::OnDetailExpanding, &D::SetOnDetailExpanding);
  P.Property(u"OnDetailExpanded", &D::OnDetailExpanded, &D::SetOnDetailExpanded);
  P.Property(u"OnDetailHasChildren", &D::OnDetailHasChildren, &D::SetOnDetailHasChildren);
  P.Property(u"OnFilterRecord", &D::OnFilterRecord, &D::SetOnFilterRecord);
  P.Property(u"OnGroupingChanged", &D::OnGroupingChanged, &D::SetOnGroupingChanged);
  P.Property(u"OnSortingChanged", &D::OnSortingChanged, &D::SetOnSortingChanged);
}
CL_IMPLEMENT_CLASS(TvlGridDBDefaultValuesProvider)
CL_IMPLEMENT_CLASS_PUBLISHED(TvlGridItemDBDataBinding, P) {
  using B = TvlGridItemDBDataBinding;
  P.Property(u"FieldName", &B::FieldName, &B::SetFieldName);
}
CL_IMPLEMENT_CLASS_PUBLISHED(TvlGridDBColumn, P) {
  using C = TvlGridDBColumn;
  P.Property(u"DataBinding", &C::DataBinding, &C::SetDataBinding);
}
CL_IMPLEMENT_CLASS_PUBLISHED(TvlGridDBTableSummaryItem, P) {
  using S = TvlGridDBTableSummaryItem;
  P.Property(u"Column", &S::Column, &S::SetColumn);
  P.Property(u"DisplayText", &S::DisplayText, &S::SetDisplayText);
  P.Property(u"Sorted", &S::Sorted, &S::SetSorted).Default(false);
  P.Property(u"VisibleForCustomization", &S::VisibleForCustomization, &S::SetVisibleForCustomization)
      .Default(true);
}
CL_IMPLEMENT_CLASS_PUBLISHED(TvlGridDBTableView, P) {
  using V = TvlGridDBTableView;
  P.Property(u"DataController", &V::DataController, &V::SetDataController);
}

namespace {

// The view kind registers once however often the start-up step runs.
Integer StartupCount = 0;

void Startup() {
  // Only the first call registers.
  if (StartupCount++ > 0) return;
  RegisterClasses({ClassOf<TvlGridItemDBDataBinding>(), ClassOf<TvlGridDBColumn>()});
  vlGridRegisteredViews()->Register(ClassOf<TvlGridDBTableView>(), u"DB Table");
}

void Shutdown() {
  // Only the call balancing the first Startup unregisters. A Shutdown with no Startup does
  // nothing, and the registry is checked for null.
  if (StartupCount == 0 || --StartupCount > 0) return;
  if (TvlGridRegisteredViews* Views = vlGridRegisteredViews()) Views->Unregister(ClassOf<TvlGridDBTableView>());
}

// The one stored property name a summary item reports, used for its column link.
const char16_t kStoredColumn[] = u"Column";

}  // namespace

CL_UNIT_STEPS(vlGridDBTableView, &Startup, &Shutdown);

// --- TvlGridDBDataController: the grid's questions ----------------------------------------------

TvlCustomGridTableView* TvlGridDBDataController::GridView() const {
  // The owner is taken to be the table view without a check.
  return static_cast<TvlCustomGridTableView*>(Owner());
}

// This setter and the next two copy into the owned object with Assign and keep it, rather than
// replacing it.
void TvlGridDBDataController::SetFilter(TvlDBDataFilterCriteria* Value) { Filter()->Assign(Value); }

void TvlGridDBDataController::SetSummary(TvlDataSummary* Value) { Summary()->Assign(Value); }

void TvlGridDBDataController::SetDataModeController(TvlDBDataModeController* Value) {
  DataModeController()->Assign(Value);
}

HRESULT TvlGridDBDataController::QueryInterface(const TGUID& IID, void** Obj) {
  // Returns S_OK when GetInterface finds the interface, else E_NOINTERFACE.
  return GetInterface(IID, Obj) ? S_OK : E_NOINTERFACE;
}

Boolean TvlGridDBDataController::IsRecordsScrollMode() {
  TDataSet* Set = DataSet();
  // Records-scroll mode needs grid mode, a data set with sequenced record numbers and equal-height
  // records. The scroll methods below work in record numbers only in that mode and otherwise
  // return -1 or false.
  return IsGridMode() && Set && Set->IsSequenced() && GridView()->IsEqualHeightRecords();
}

void TvlGridDBDataController::RefreshGridModeBufferCount() { UpdateGridModeBufferCount(); }

Boolean TvlGridDBDataController::ScrollByRecord(Boolean AForward) {
  if (!IsRecordsScrollMode()) return false;
  TvlCustomGridTableController* C = GridView()->Controller();
  // Returns whatever the controller's step returns.
  return AForward ? C->GoToNext(false, false) : C->GoToPrev(false, false);
}

Boolean TvlGridDBDataController::ScrollByPage(Boolean AForward) {
  // Paging the focus pages the controller's rows when the focus stands on
  // the page's edge, which asks here again: that inner page is the
  // controller's own.
  if (!IsRecordsScrollMode() || FScrollingByPage) return false;
  // The flag stops the nested request. The Finally clears it even if paging throws.
  FScrollingByPage = true;
  Finally Done([this] { FScrollingByPage = false; });
  TvlCustomGridTableController* C = GridView()->Controller();
  if (AForward)
    C->FocusNextPage(false);
  else
    C->FocusPrevPage(false);
  // Reports the page as handled whether or not the focus moved.
  return true;
}

TClass TvlGridDBDataController::GetDataBindingClass() { return ClassOf<TvlGridItemDBDataBinding>(); }

TClass TvlGridDBDataController::GetValuesProviderClass() { return ClassOf<TvlGridDBDefaultValuesProvider>(); }

Boolean TvlGridDBDataController::IsNavigatorAtStart() { return GridView()->Controller()->IsStart(); }

Boolean TvlGridDBDataController::IsNavigatorAtEnd() { return GridView()->Controller()->IsFinish(); }

Integer TvlGridDBDataController::GetScrollPosition() {
  if (!IsRecordsScrollMode()) return -1;
  // While a record is inserted the data set's number means nothing yet.
  // An empty data set has no record number (-1): its position is the first.
  if (!(EditState() & dceInsert)) FPrevScrollBarPos = std::max(DataSet()->RecNo() - 1, 0);
  // While inserting, the last stored position is returned. Otherwise RecNo 1 gives 0, and RecNo -1
  // on an empty set gives 0.
  return FPrevScrollBarPos;
}

Integer TvlGridDBDataController::GetScrollRecordCount() {
  if (!IsRecordsScrollMode()) return -1;
  // For example, 100 records with 20 visible give 119.
  return DataSet()->RecordCount() + GridView()->ViewInfo()->VisibleRecordCount() - 1;
}

Boolean TvlGridDBDataController::SetScrollPosition(Integer APosition) {
  if (!IsRecordsScrollMode()) return false;
  // Positions start at 0 and record numbers at 1, so position 5 sets RecNo 6.
  DataSet()->SetRecNo(APosition + 1);
  return true;
}

// --- TvlGridDBDataController: the view's items --------------------------------------------------

void TvlGridDBDataController::CreateAllItems(Boolean AMissingItemsOnly) {
  TDataSet* Set = DataSet();
  // Without a data set, no items are made.
  if (!Set) return;
  TvlCustomGridTableView* View = GridView();
  // The wait cursor, the view update and the field update are opened in that order. The Finally
  // objects close them in reverse, also when an exception is thrown.
  vlBeginWaitCursor();
  Finally EndWait([] { vlEndWaitCursor(); });
  View->BeginUpdate();
  Finally EndView([&] { View->EndUpdate(); });
  BeginUpdateFields();
  Finally EndFields([&] { EndUpdateFields(); });
  TFields* Fields = Set->Fields();
  for (Integer I = 0; I < Fields->Count(); ++I) {
    TField* F = Fields->Fields(I);
    // With AMissingItemsOnly, fields already bound to an item are skipped.
    if (AMissingItemsOnly && GetItemByFieldName(F->FieldName()) != -1) continue;
    TvlCustomGridTableItem* Item = View->CreateItem();
    // The field name is set only when the new item's binding is a DB binding.
    if (auto* Binding = dynamic_cast<TvlGridItemDBDataBinding*>(Item->DataBinding()))
      Binding->SetFieldName(F->FieldName());
    String Name;
    // vlMakeUniqueComponentName fills Name from the field name, with the view's owner, the view
    // and the item passed in.
    vlMakeUniqueComponentName(View->Owner(), View, Item, Name, F->FieldName(), u"TvlGrid");
    Item->SetName(Name);
    // The item's visibility follows the field's Visible.
    Item->SetVisible(F->Visible());
  }
}

void TvlGridDBDataController::RemoveAllItems() { GridView()->ClearItems(); }

void TvlGridDBDataController::AddLinkedComponents(TList* AList) {
  TDataSource* Source = DataSource();
  // The data source's owner is added, once, only when it exists and differs from the view's owner.
  if (!Source || !Source->Owner() || Source->Owner() == GridView()->Owner()) return;
  if (AList->IndexOf(Source->Owner()) == -1) AList->Add(Source->Owner());
}

TvlCustomGridView* TvlGridDBDataController::GetGridView() { return GridView(); }

Boolean TvlGridDBDataController::HasAllItems() {
  TDataSet* Set = DataSet();
  // A view without a data set counts as having all its items.
  if (!Set) return true;
  TFields* Fields = Set->Fields();
  for (Integer I = 0; I < Fields->Count(); ++I)
    if (GetItemByFieldName(Fields->Fields(I)->FieldName()) == -1) return false;
  return true;
}

// --- TvlGridDBDataController: the data controller's operations through the view -----------------

TObject* TvlGridDBDataController::GetItem(Integer AIndex) { return GridView()->Items(AIndex); }

Integer TvlGridDBDataController::GetItemID(TObject* AItem) {
  auto* Item = dynamic_cast<TvlCustomGridTableItem*>(AItem);
  // Anything that is not a table item gives -1.
  return Item ? Item->ID() : -1;
}

String TvlGridDBDataController::GetFilterItemFieldCaption(TObject* AItem) {
  // Unchecked cast: the caller must pass a table item.
  return static_cast<TvlCustomGridTableItem*>(AItem)->AlternateCaption();
}

Boolean TvlGridDBDataController::GetItemSortByDisplayText(Integer AItemIndex, Boolean ASortByDisplayText) {
  return GridView()->GetItemSortByDisplayText(AItemIndex, ASortByDisplayText);
}

TvlDataEditValueSource TvlGridDBDataController::GetItemValueSource(Integer AItemIndex) {
  return GridView()->GetItemValueSource(AItemIndex);
}

String TvlGridDBDataController::GetDisplayText(Integer ARecordIndex, Integer AItemIndex) {
  TvlCustomGridTableView* View = GridView();
  String Result;
  // The view data's own text wins, and the inherited text is used only without it. Either way, the
  // item's DoGetDataText may then change the result.
  if (!View->ViewData()->GetDisplayText(ARecordIndex, AItemIndex, Result))
    Result = inherited::GetDisplayText(ARecordIndex, AItemIndex);
  View->Items(AItemIndex)->DoGetDataText(ARecordIndex, Result);
  return Result;
}

String TvlGridDBDataController::GetFilterValueDisplayText(Integer ARecordIndex, Integer AItemIndex) {
  TvlCustomGridTableViewData* ViewData = GridView()->ViewData();
  // Only fields with custom filtering handling take the view data's display text.
  if (!ViewData->HasCustomDataHandling(GetItemField(AItemIndex), doFiltering))
    return inherited::GetFilterValueDisplayText(ARecordIndex, AItemIndex);
  return ViewData->GetCustomDataDisplayText(ARecordIndex, AItemIndex, doFiltering);
}

Variant TvlGridDBDataController::GetFilterDataValue(Integer ARecordIndex, TvlCustomDataField* AField) {
  Variant Value = inherited::GetFilterDataValue(ARecordIndex, AField);
  TvlCustomGridTableViewData* ViewData = GridView()->ViewData();
  // The inherited value is passed through the view data only when it handles the field for
  // filtering.
  return ViewData->HasCustomDataHandling(AField, doFiltering)
             ? ViewData->GetCustomDataValue(AField, Value, doFiltering)
             : Value;
}

TvlValueDef* TvlGridDBDataController::GetFilterValueDef(TvlCustomDataField* AField) {
  // Values the view data changes for filtering are not the stored ones.
  return GridView()->ViewData()->HasCustomDataHandling(AField, doFiltering) ? nullptr
                                                                            : inherited::GetFilterValueDef(AField);
}

Integer TvlGridDBDataController::CompareByField(Integer ARecordIndex1, Integer ARecordIndex2,
                                                TvlCustomDataField* AField,
                                                TvlDataControllerComparisonMode AMode) {
  TvlCustomGridTableViewData* ViewData = GridView()->ViewData();
  // Custom comparison gets both records' compared values; otherwise the inherited comparison runs.
  if (ViewData->NeedsCustomDataComparison(AField, AMode))
    return ViewData->CustomCompareDataValues(AField, GetComparedValue(ARecordIndex1, AField),
                                             GetComparedValue(ARecordIndex2, AField), AMode);
  return inherited::CompareByField(ARecordIndex1, ARecordIndex2, AField, AMode);
}

Boolean TvlGridDBDataController::NeedsValueComparison(TvlCustomDataField* AField) {
  if (inherited::NeedsValueComparison(AField)) return true;
  // Internal fields never get custom comparison. The check comes after the inherited answer, so
  // that answer can still be true for them.
  if (AField->IsInternal()) return false;
  TvlCustomGridTableViewData* ViewData = GridView()->ViewData();
  return ViewData->NeedsCustomDataComparison(AField, dccmSorting) ||
         ViewData->NeedsCustomDataComparison(AField, dccmGrouping);
}

Boolean TvlGridDBDataController::HasCustomComparison(TvlCustomDataField* AField) {
  TvlCustomGridTableViewData* ViewData = GridView()->ViewData();
  // Unlike NeedsValueComparison, this asks neither the inherited answer nor whether the field is
  // internal.
  return ViewData->NeedsCustomDataComparison(AField, dccmSorting) ||
         ViewData->NeedsCustomDataComparison(AField, dccmGrouping);
}

// A grid-mode walk asks about a record the window does not show as row -1,
// with a copy of it kept as an internal record: the handler gets a record
// standing for that copy.
Boolean TvlGridDBDataController::CanSelectRow(Integer ARowIndex) {
  TvlCustomGridTableView* View = GridView();
  // With no walked record (index 0), a negative row goes to CanSelectRecord unchanged.
  if (ARowIndex < 0 && WalkedRecordIndex() != 0)
    return View->CanSelectRecord(View->ViewData()->RecordOutsideRows(WalkedRecordIndex()));
  return View->CanSelectRecord(ARowIndex);
}

Integer TvlGridDBDataController::GetDefaultActiveRelationIndex() { return GridView()->GetDefaultActiveDetailIndex(); }

Boolean TvlGridDBDataController::IsDetailsFocusSynchronized() { return GridView()->Synchronization(); }

TvlDataSummaryItemClass TvlGridDBDataController::GetSummaryItemClass() {
  // A class from the view wins; a null one falls back to the inherited class.
  if (TvlDataSummaryItemClass ViewClass = GridView()->GetSummaryItemClass()) return ViewClass;
  return inherited::GetSummaryItemClass();
}

TvlDataSummaryGroupItemLinkClass TvlGridDBDataController::GetSummaryGroupItemLinkClass() {
  if (TvlDataSummaryGroupItemLinkClass ViewClass = GridView()->GetSummaryGroupItemLinkClass()) return ViewClass;
  return inherited::GetSummaryGroupItemLinkClass();
}

TvlSortingBySummaryEngineClass TvlGridDBDataController::GetSortingBySummaryEngineClass() {
  // The engine class comes from the view data; the grid's view data gives
  // TvlGridSortingBySummaryEngine.
  return GridView()->ViewData()->GetSortingBySummaryEngineClass();
}

void TvlGridDBDataController::FilterChanged() {
  inherited::FilterChanged();
  // The controller's own filter handling runs before the view hears of it.
  GridView()->FilterChanged();
}

void TvlGridDBDataController::ItemValueTypeClassChanged(Integer AItemIndex) {
  inherited::ItemValueTypeClassChanged(AItemIndex);
  GridView()->ItemValueTypeClassChanged(AItemIndex);
}

void TvlGridDBDataController::FocusControl(Integer AItemIndex, Boolean& ADone) {
  inherited::FocusControl(AItemIndex, ADone);
  GridView()->FocusEdit(AItemIndex, ADone);
}

void TvlGridDBDataController::UpdateData() {
  inherited::UpdateData();
  GridView()->UpdateRecord();
}

void TvlGridDBDataController::BeginFullUpdate() {
  // The view's update opens before the controller's and closes after it in EndFullUpdate, so the
  // view's update brackets the controller's.
  GridView()->BeginUpdate();
  inherited::BeginFullUpdate();
}

void TvlGridDBDataController::EndFullUpdate() {
  TvlCustomGridTableView* View = GridView();
  // The view's update is closed even if the inherited EndFullUpdate throws.
  Finally EndView([&] { View->EndUpdate(); });
  inherited::EndFullUpdate();
}

TObject* TvlGridDBDataController::CreateDetailLinkObject(TvlCustomDataRelation* ARelation, Integer ARecordIndex) {
  // Unchecked cast: the relation's item must be a grid level.
  return static_cast<TvlGridLevel*>(ARelation->Item())->CreateLinkObject(ARelation, ARecordIndex);
}

IvlDataController* TvlGridDBDataController::GetDetailDataControllerByLinkObject(TObject* ALinkObject) {
  auto* View = dynamic_cast<TvlCustomGridView*>(ALinkObject);
  // A link object that is not a view gives no controller.
  return View ? View->DataController() : nullptr;
}

Integer TvlGridDBDataController::GetDefaultGridModeBufferCount() {
  const Integer Count = GridView()->ViewInfo()->GetDefaultGridModeBufferCount();
  // Zero from the view info means the inherited default is used.
  return Count != 0 ? Count : inherited::GetDefaultGridModeBufferCount();
}

void TvlGridDBDataController::DataSetCurrentChanged(Boolean AValue) {
  inherited::DataSetCurrentChanged(AValue);
  // Navigators are refreshed after the inherited handling.
  GridView()->RefreshNavigators();
}

void TvlGridDBDataController::SequencedScrolled() { GridView()->Controller()->UpdateScrollBars(); }

// --- TvlGridDBDefaultValuesProvider ---------------------------------------------------------------

Boolean TvlGridDBDefaultValuesProvider::DefaultCanModify() {
  // With no field name the value is always modifiable; otherwise the inherited rule decides.
  return FFieldName.empty() || inherited::DefaultCanModify();
}

Boolean TvlGridDBDefaultValuesProvider::IsDisplayFormatDefined(Boolean AIsCurrencyValueAccepted) {
  auto* Binding = dynamic_cast<TvlGridItemDataBinding*>(Owner());
  // False when the owner is not an item data binding.
  return Binding && Binding->IsDisplayFormatDefined(AIsCurrencyValueAccepted);
}

// --- TvlGridItemDBDataBinding ---------------------------------------------------------------------

TvlGridDBDataController* TvlGridItemDBDataBinding::DataController() {
  return dynamic_cast<TvlGridDBDataController*>(TvlGridItemDataBinding::DataController());
}

String TvlGridItemDBDataBinding::FieldName() {
  TvlGridDBDataController* DC = DataController();
  const Integer Index = Item()->Index();
  // The field name lives in the controller under the item's index. An item with no controller, or
  // an index outside 0..GetItemCount()-1, gives an empty name.
  return DC && Index >= 0 && Index < DC->GetItemCount() ? DC->GetItemFieldName(Index) : String();
}

void TvlGridItemDBDataBinding::SetFieldName(const String& Value) {
  // An unchanged name returns early and keeps the MRU filter values.
  if (FieldName() == Value) return;
  TvlGridDBDataController* DC = DataController();
  if (!DC || Item()->Index() < 0) return;
  // The remembered filter values belong to the old field, so they are dropped before the name
  // changes.
  if (FilterMRUValueItems()) FilterMRUValueItems()->ClearItems();
  DC->ChangeFieldName(Item()->Index(), Value);
}

TField* TvlGridItemDBDataBinding::Field() {
  TvlGridDBDataController* DC = DataController();
  const Integer Index = Item()->Index();
  // The same range check as FieldName; out of range gives a null field.
  return DC && Index >= 0 && Index < DC->GetItemCount() ? DC->GetItemDBField(Index) : nullptr;
}

String TvlGridItemDBDataBinding::GetFilterFieldName() {
  TField* F = Field();
  return F ? F->FieldName() : String();
}

void TvlGridItemDBDataBinding::InitDefaultValuesProvider() {
  inherited::InitDefaultValuesProvider();
  auto* Provider = dynamic_cast<TvlGridDBDefaultValuesProvider*>(GetDefaultValuesProvider());
  if (!Provider) return;
  TvlGridDBDataController* DC = DataController();
  Provider->SetDataSource(DC ? DC->DataSource() : nullptr);
  Provider->SetField(Field());
  Provider->SetFieldName(FieldName());
}

// The value type is stored only while the item has no field name.
Boolean TvlGridItemDBDataBinding::IsValueTypeStored() { return FieldName().empty(); }

void TvlGridItemDBDataBinding::Assign(TPersistent* Source) {
  // The field name is copied before the inherited Assign runs.
  if (auto* S = dynamic_cast<TvlGridItemDBDataBinding*>(Source)) SetFieldName(S->FieldName());
  inherited::Assign(Source);
}

String TvlGridItemDBDataBinding::DefaultCaption() {
  TField* F = Field();
  // Without a field, the caption is the bare field name.
  return F ? F->DisplayName() : FieldName();
}

TvlEditRepositoryItem* TvlGridItemDBDataBinding::DefaultRepositoryItem() {
  return vlGetDBRepositoryItems()->GetItemByField(Field());
}

Integer TvlGridItemDBDataBinding::DefaultWidth(Boolean ATakeHeaderIntoAccount) {
  TField* F = Field();
  TvlCustomGridTableView* View = GridView();
  if (!F || !View) return inherited::DefaultWidth(ATakeHeaderIntoAccount);
  TvlViewParams Params;
  // The content font is taken with no record, so no record's parity or handler takes part.
  Item()->Styles()->GetContentParams(nullptr, Params);
  TvlCanvas* Canvas = View->ViewInfo()->Canvas();
  Canvas->SetFont(Params.Font);
  // Digit width times the field's DisplayWidth, plus 4. A 7-pixel digit with DisplayWidth 10 gives
  // 74, raised to MinWidth when that is larger.
  const Integer Width = Canvas->TextWidth(u"0") * F->DisplayWidth() + 4;
  return std::max(Width, Item()->MinWidth());
}

// --- TvlGridDBColumn --------------------------------------------------------------------------------

TvlGridItemDBDataBinding* TvlGridDBColumn::DataBinding() const {
  // Unchecked cast: DB columns are created with a DB binding.
  return static_cast<TvlGridItemDBDataBinding*>(TvlGridColumn::DataBinding());
}

// Copies into the existing binding rather than replacing it.
void TvlGridDBColumn::SetDataBinding(TvlGridItemDBDataBinding* Value) { DataBinding()->Assign(Value); }

void TvlGridDBColumn::DataChanged() {
  inherited::DataChanged();
  FieldChanged();
}

void TvlGridDBColumn::FieldChanged() {
  // Nothing is refreshed without a binding or while the column is being destroyed.
  if (!DataBinding() || IsDestroying()) return;
  DataBinding()->InitDefaultValuesProvider();
  TvlEditRepositoryItem* Default = DataBinding()->DefaultRepositoryItem();
  // Properties are refreshed only when the field's default repository item differs from the last
  // one seen.
  if (Default == FLastDefaultRepositoryItem) return;
  FLastDefaultRepositoryItem = Default;
  RefreshPropertiesValue();
}

// --- TvlGridDBTableSummaryItem ----------------------------------------------------------------------

void TvlGridDBTableSummaryItem::Create(TCollection* Collection) {
  inherited::Create(Collection);
  // Starts true, matching the published default.
  FVisibleForCustomization = true;
}

void TvlGridDBTableSummaryItem::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TvlGridDBTableSummaryItem*>(Source)) {
    // The display text and visibility are copied before the inherited Assign.
    SetDisplayText(S->DisplayText());
    SetVisibleForCustomization(S->VisibleForCustomization());
  }
  inherited::Assign(Source);
}

HRESULT TvlGridDBTableSummaryItem::QueryInterface(const TGUID& IID, void** Obj) {
  return GetInterface(IID, Obj) ? S_OK : E_NOINTERFACE;
}

TvlGridColumn* TvlGridDBTableSummaryItem::Column() const { return dynamic_cast<TvlGridColumn*>(ItemLink()); }

void TvlGridDBTableSummaryItem::SetColumn(TvlGridColumn* Value) { SetItemLink(Value); }

TvlGridTableView* TvlGridDBTableSummaryItem::GridView() { return vlGridTableViewOf(DataController()); }

void TvlGridDBTableSummaryItem::SetDisplayText(const String& Value) {
  if (FDisplayText == Value) return;
  FDisplayText = Value;
  // The view is notified only when one is found for the controller.
  if (TvlGridTableView* View = GridView()) View->Changed(vcProperty);
}

void TvlGridDBTableSummaryItem::SetVisibleForCustomization(Boolean Value) {
  if (FVisibleForCustomization == Value) return;
  FVisibleForCustomization = Value;
  if (TvlGridTableView* View = GridView()) View->Changed(vcProperty);
}

Boolean TvlGridDBTableSummaryItem::GetStoredProperties(TStrings* AProperties) {
  // Reports the single stored property, Column, and returns true.
  AProperties->Add(kStoredColumn);
  return true;
}

Variant TvlGridDBTableSummaryItem::GetStoredPropertyValue(const String& AName) {
  // Any other name gives an empty Variant.
  if (!SameText(AName, kStoredColumn)) return Variant();
  TvlGridColumn* C = Column();
  // The column is saved by its stored object name, or as an empty string when none is linked.
  return Variant(C ? C->GetStoredObjectName() : String());
}

void TvlGridDBTableSummaryItem::SetStoredPropertyValue(const String& AName, const Variant& AValue) {
  // Only string values are used; the column found by that stored name becomes the link.
  if (SameText(AName, kStoredColumn) && VarIsStr(AValue))
    SetColumn(vlGridFindColumnByStoredName(DataController(), AValue.AsString()));
}

// --- TvlGridDBTableView -------------------------------------------------------------------------------

TvlGridDBDataController* TvlGridDBTableView::DataController() const {
  return static_cast<TvlGridDBDataController*>(TvlCustomGridView::DataController());
}

void TvlGridDBTableView::SetDataController(TvlGridDBDataController* Value) {
  // Calls the table view's setter directly with the DB controller.
  TvlCustomGridTableView::SetDataController(Value);
}

TvlGridDBColumn* TvlGridDBTableView::GetColumnByFieldName(const String& AFieldName) {
  const Integer Index = DataController()->GetItemByFieldName(AFieldName);
  // Null when no item has the field, or when the item found is not a DB column.
  return Index == -1 ? nullptr : dynamic_cast<TvlGridDBColumn*>(Items(Index));
}

// CreateItem makes a TvlGridDBColumn here because GetItemClass names that class.
TvlGridDBColumn* TvlGridDBTableView::CreateColumn() { return static_cast<TvlGridDBColumn*>(CreateItem()); }

TvlGridDBColumn* TvlGridDBTableView::Columns(Integer AIndex) const {
  return static_cast<TvlGridDBColumn*>(Items(AIndex));
}

void TvlGridDBTableView::DataLayoutChanged() {
  inherited::DataLayoutChanged();
  // After a layout change, every DB column refreshes its default values provider and repository
  // item.
  for (Integer I = 0; I < ItemCount(); ++I)
    if (auto* Column = dynamic_cast<TvlGridDBColumn*>(Items(I))) Column->FieldChanged();
}

// This hook and the two after it make the view create the DB controller, DB columns and DB summary
// items.
TClass TvlGridDBTableView::GetDataControllerClass() { return ClassOf<TvlGridDBDataController>(); }

TClassOf<TvlCustomGridTableItem> TvlGridDBTableView::GetItemClass() { return ClassOf<TvlGridDBColumn>(); }

TClassOf<TvlDataSummaryItem> TvlGridDBTableView::GetSummaryItemClass() {
  return ClassOf<TvlGridDBTableSummaryItem>();
}
