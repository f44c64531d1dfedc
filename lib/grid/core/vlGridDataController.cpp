/*
 * Connects a grid table view that keeps its own records to the generic data controller. Item
 * lookups, display texts, filter values and comparisons ask the view or its view data first and
 * fall back to the inherited code. Filter, value-type, focus and update notifications reach the
 * view after the base has handled them. The records can also live in the form file as the binary
 * "Data" property: ReadData buffers them in FLoadedData, Loaded replays them through
 * LoadFromStream, and WriteData and HasDataToWrite serialize them through SaveToStream.
 */
#include "lib/grid/core/vlGridDataController.h"

#include <cstring>

#include "lib/grid/records/vlGridRecordView.h"
#include "lib/grid/records/vlGridRecordViewItem.h"
#include "lib/grid/core/vlGridItemDataBinding.h"
#include "lib/grid/core/vlGridLevel.h"
#include "platform/classes/Filer.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Finally.h"

CL_IMPLEMENT_CLASS(TvlGridDefaultValuesProvider)
CL_IMPLEMENT_CLASS_PUBLISHED(TvlGridDataController, P) {
  using D = TvlGridDataController;
  P.Property(u"Filter", &D::Filter, &D::SetFilter);
  // The default is the set of these three flags, packed to an integer by ToInt.
  P.Property(u"Options", &D::Options, &D::SetOptions)
      .Default(TvlDataControllerOptions{dcoAssignGroupingValues, dcoAssignMasterDetailKeys, dcoSaveExpanding}
                   .ToInt());
  P.Property(u"Summary", &D::Summary, &D::SetSummary);
  P.Property(u"OnAfterCancel", &D::OnAfterCancel, &D::SetOnAfterCancel);
  P.Property(u"OnAfterDelete", &D::OnAfterDelete, &D::SetOnAfterDelete);
  P.Property(u"OnAfterInsert", &D::OnAfterInsert, &D::SetOnAfterInsert);
  P.Property(u"OnAfterPost", &D::OnAfterPost, &D::SetOnAfterPost);
  P.Property(u"OnBeforeCancel", &D::OnBeforeCancel, &D::SetOnBeforeCancel);
  P.Property(u"OnBeforeDelete", &D::OnBeforeDelete, &D::SetOnBeforeDelete);
  P.Property(u"OnBeforeInsert", &D::OnBeforeInsert, &D::SetOnBeforeInsert);
  P.Property(u"OnBeforePost", &D::OnBeforePost, &D::SetOnBeforePost);
  P.Property(u"OnNewRecord", &D::OnNewRecord, &D::SetOnNewRecord);
  P.Property(u"OnCompare", &D::OnCompare, &D::SetOnCompare);
  P.Property(u"OnDataChanged", &D::OnDataChanged, &D::SetOnDataChanged);
  P.Property(u"OnDetailCollapsing", &D::OnDetailCollapsing, &D::SetOnDetailCollapsing);
  P.Property(u"OnDetailCollapsed", &D::OnDetailCollapsed, &D::SetOnDetailCollapsed);
  P.Property(u"OnDetailExpanding", &D::OnDetailExpanding, &D::SetOnDetailExpanding);
  P.Property(u"OnDetailExpanded", &D::OnDetailExpanded, &D::SetOnDetailExpanded);
  P.Property(u"OnFilterRecord", &D::OnFilterRecord, &D::SetOnFilterRecord);
  P.Property(u"OnGroupingChanged", &D::OnGroupingChanged, &D::SetOnGroupingChanged);
  P.Property(u"OnRecordChanged", &D::OnRecordChanged, &D::SetOnRecordChanged);
  P.Property(u"OnSortingChanged", &D::OnSortingChanged, &D::SetOnSortingChanged);
}

// --- TvlGridDefaultValuesProvider ---------------------------------------------------------------

Boolean TvlGridDefaultValuesProvider::IsDisplayFormatDefined(Boolean AIsCurrencyValueAccepted) {
  // The provider reports a display format only when its owner is an item data binding that has
  // one; any other owner gives false.
  auto* Binding = dynamic_cast<TvlGridItemDataBinding*>(Owner());
  return Binding && Binding->IsDisplayFormatDefined(AIsCurrencyValueAccepted);
}

// --- TvlGridDataController ----------------------------------------------------------------------

void TvlGridDataController::Create(TComponent* AOwner) { inherited::Create(AOwner); }

// FLoadedData is non-null here only when Data was read but Loaded never took it over.
void TvlGridDataController::Destroy() {
  FreeAndNil(FLoadedData);
  inherited::Destroy();
}

// Every forwarding method below reaches the view through this cast of the owner.
TvlCustomGridTableView* TvlGridDataController::GridView() {
  return static_cast<TvlCustomGridTableView*>(Owner());
}

// Assigning copies into the controller's own filter object instead of replacing the pointer;
// SetSummary does the same for the summary.
void TvlGridDataController::SetFilter(TvlDataFilterCriteria* Value) { Filter()->Assign(Value); }

void TvlGridDataController::SetSummary(TvlDataSummary* Value) { Summary()->Assign(Value); }

// Interfaces are found only through GetInterface. _AddRef and _Release return -1, so the
// component's own lifetime rules and not a reference count.
HRESULT TvlGridDataController::QueryInterface(const TGUID& IID, void** Obj) {
  return GetInterface(IID, Obj) ? S_OK : E_NOINTERFACE;
}

TClass TvlGridDataController::GetDataBindingClass() { return ClassOf<TvlGridItemDataBinding>(); }

TClass TvlGridDataController::GetValuesProviderClass() { return ClassOf<TvlGridDefaultValuesProvider>(); }

// The navigator's start and end are the view controller's IsStart and IsFinish.
Boolean TvlGridDataController::IsNavigatorAtStart() { return GridView()->Controller()->IsStart(); }

Boolean TvlGridDataController::IsNavigatorAtEnd() { return GridView()->Controller()->IsFinish(); }

// Copies through a memory stream. The position is reset to 0 because writing left it at the end,
// and LoadFromStream must read from the first byte.
void TvlGridDataController::CopyDataFrom(TvlCustomDataController* ADataController) {
  std::unique_ptr<TMemoryStream, TObjectFree> S(New<TMemoryStream>());
  ADataController->SaveToStream(S.get());
  S->SetPosition(0);
  LoadFromStream(S.get());
}

TvlCustomGridView* TvlGridDataController::GetGridView() { return GridView(); }

TObject* TvlGridDataController::GetItem(Integer AIndex) { return GridView()->Items(AIndex); }

// Any object that is not a table item gets -1.
Integer TvlGridDataController::GetItemID(TObject* AItem) {
  auto* Item = dynamic_cast<TvlCustomGridTableItem*>(AItem);
  return Item ? Item->ID() : -1;
}

// The item must be a table item; the cast is not checked.
String TvlGridDataController::GetFilterItemFieldCaption(TObject* AItem) {
  return static_cast<TvlCustomGridTableItem*>(AItem)->AlternateCaption();
}

Boolean TvlGridDataController::GetItemSortByDisplayText(Integer AItemIndex, Boolean ASortByDisplayText) {
  return GridView()->GetItemSortByDisplayText(AItemIndex, ASortByDisplayText);
}

TvlDataEditValueSource TvlGridDataController::GetItemValueSource(Integer AItemIndex) {
  return GridView()->GetItemValueSource(AItemIndex);
}

// The view data may supply the text; otherwise the base text is used. In both cases the item's
// DoGetDataText can still change the result.
String TvlGridDataController::GetDisplayText(Integer ARecordIndex, Integer AItemIndex) {
  String Result;
  if (!GridView()->ViewData()->GetDisplayText(ARecordIndex, AItemIndex, Result))
    Result = inherited::GetDisplayText(ARecordIndex, AItemIndex);
  GridView()->Items(AItemIndex)->DoGetDataText(ARecordIndex, Result);
  return Result;
}

String TvlGridDataController::GetFilterValueDisplayText(Integer ARecordIndex, Integer AItemIndex) {
  TvlCustomGridTableViewData* ViewData = GridView()->ViewData();
  // Fields whose filtering the view data handles itself take their text from it; all others take
  // the base text.
  if (ViewData->HasCustomDataHandling(GetItemField(AItemIndex), doFiltering))
    return ViewData->GetCustomDataDisplayText(ARecordIndex, AItemIndex, doFiltering);
  return inherited::GetFilterValueDisplayText(ARecordIndex, AItemIndex);
}

Variant TvlGridDataController::GetFilterDataValue(Integer ARecordIndex, TvlCustomDataField* AField) {
  // The stored value comes first; the view data may then replace it by its own filtering value.
  Variant Result = inherited::GetFilterDataValue(ARecordIndex, AField);
  TvlCustomGridTableViewData* ViewData = GridView()->ViewData();
  if (ViewData->HasCustomDataHandling(AField, doFiltering))
    Result = ViewData->GetCustomDataValue(AField, Result, doFiltering);
  return Result;
}

TvlValueDef* TvlGridDataController::GetFilterValueDef(TvlCustomDataField* AField) {
  // Values the view data changes for filtering are not the stored ones.
  if (GridView()->ViewData()->HasCustomDataHandling(AField, doFiltering)) return nullptr;
  return inherited::GetFilterValueDef(AField);
}

// Only fields the view data compares itself in this mode bypass the base. Both records' compared
// values then go to CustomCompareDataValues.
Integer TvlGridDataController::CompareByField(Integer ARecordIndex1, Integer ARecordIndex2,
                                              TvlCustomDataField* AField,
                                              TvlDataControllerComparisonMode AMode) {
  TvlCustomGridTableViewData* ViewData = GridView()->ViewData();
  if (!ViewData->NeedsCustomDataComparison(AField, AMode))
    return inherited::CompareByField(ARecordIndex1, ARecordIndex2, AField, AMode);
  return ViewData->CustomCompareDataValues(AField, GetComparedValue(ARecordIndex1, AField),
                                           GetComparedValue(ARecordIndex2, AField), AMode);
}

// True when the base needs it, or when a field that is not internal has a custom sorting or
// grouping comparison. Internal fields never reach the view data test.
Boolean TvlGridDataController::NeedsValueComparison(TvlCustomDataField* AField) {
  if (inherited::NeedsValueComparison(AField)) return true;
  TvlCustomGridTableViewData* ViewData = GridView()->ViewData();
  return !AField->IsInternal() && (ViewData->NeedsCustomDataComparison(AField, dccmSorting) ||
                                   ViewData->NeedsCustomDataComparison(AField, dccmGrouping));
}

// Unlike NeedsValueComparison, this neither asks the base nor excludes internal fields.
Boolean TvlGridDataController::HasCustomComparison(TvlCustomDataField* AField) {
  TvlCustomGridTableViewData* ViewData = GridView()->ViewData();
  return ViewData->NeedsCustomDataComparison(AField, dccmSorting) ||
         ViewData->NeedsCustomDataComparison(AField, dccmGrouping);
}

Boolean TvlGridDataController::CanSelectRow(Integer ARowIndex) {
  return GridView()->CanSelectRecord(ARowIndex);
}

Integer TvlGridDataController::GetDefaultActiveRelationIndex() {
  return GridView()->GetDefaultActiveDetailIndex();
}

TvlDataSummaryItemClass TvlGridDataController::GetSummaryItemClass() {
  // A null class from the view means the base class is used; GetSummaryGroupItemLinkClass below
  // does the same.
  TvlDataSummaryItemClass Result = GridView()->GetSummaryItemClass();
  return Result ? Result : inherited::GetSummaryItemClass();
}

TvlDataSummaryGroupItemLinkClass TvlGridDataController::GetSummaryGroupItemLinkClass() {
  TvlDataSummaryGroupItemLinkClass Result = GridView()->GetSummaryGroupItemLinkClass();
  return Result ? Result : inherited::GetSummaryGroupItemLinkClass();
}

TvlSortingBySummaryEngineClass TvlGridDataController::GetSortingBySummaryEngineClass() {
  return GridView()->ViewData()->GetSortingBySummaryEngineClass();
}

// The base updates its filtering first, so the view sees the new state. The next four methods keep
// the same base-then-view order.
void TvlGridDataController::FilterChanged() {
  inherited::FilterChanged();
  GridView()->FilterChanged();
}

void TvlGridDataController::ItemValueTypeClassChanged(Integer AItemIndex) {
  inherited::ItemValueTypeClassChanged(AItemIndex);
  GridView()->ItemValueTypeClassChanged(AItemIndex);
}

void TvlGridDataController::FocusControl(Integer AItemIndex, Boolean& ADone) {
  inherited::FocusControl(AItemIndex, ADone);
  GridView()->FocusEdit(AItemIndex, ADone);
}

void TvlGridDataController::UpdateData() {
  inherited::UpdateData();
  GridView()->UpdateRecord();
}

// The view's update bracket encloses the base's: locked before BeginFullUpdate, unlocked after
// EndFullUpdate.
void TvlGridDataController::BeginFullUpdate() {
  GridView()->BeginUpdate();
  inherited::BeginFullUpdate();
}

void TvlGridDataController::EndFullUpdate() {
  inherited::EndFullUpdate();
  GridView()->EndUpdate();
}

TObject* TvlGridDataController::CreateDetailLinkObject(TvlCustomDataRelation* ARelation,
                                                       Integer ARecordIndex) {
  // The relation's item must be a grid level; that level builds the link object for the record.
  return static_cast<TvlGridLevel*>(ARelation->Item())->CreateLinkObject(ARelation, ARecordIndex);
}

IvlDataController* TvlGridDataController::GetDetailDataControllerByLinkObject(TObject* ALinkObject) {
  // A link object that is not a grid view has no detail controller and gives nullptr.
  auto* View = dynamic_cast<TvlCustomGridView*>(ALinkObject);
  return View ? View->DataController() : nullptr;
}

// --- The form-file property "Data" ----------------------------------------------------------------

void TvlGridDataController::Loaded() {
  // Ownership of the buffered stream moves into Data and the field is cleared, so Destroy cannot
  // free it again. The buffer is freed whether or not it is loaded; in provider mode it is dropped
  // unread.
  inherited::Loaded();
  std::unique_ptr<TMemoryStream, TObjectFree> Data(FLoadedData);
  FLoadedData = nullptr;
  if (Data && !IsProviderMode()) LoadFromStream(Data.get());
}

void TvlGridDataController::DefineProperties(TFiler* Filer) {
  inherited::DefineProperties(Filer);
  // In provider mode no "Data" property is defined, so the form neither reads nor writes records.
  if (IsProviderMode()) return;
  // The last argument tells the filer whether the property is written at all.
  Filer->DefineBinaryProperty(u"Data", TStreamProc(this, &TvlGridDataController::ReadData),
                              TStreamProc(this, &TvlGridDataController::WriteData), HasDataToWrite(Filer));
}

void TvlGridDataController::SaveRecords(TMemoryStream* AStream) { SaveToStream(AStream); }

// Without an ancestor, the records are written whenever there are any. With one, as in an
// inherited form, they are written only when the saved bytes differ. For example, two identical
// 120-byte images give false.
Boolean TvlGridDataController::HasDataToWrite(TFiler* Filer) {
  if (!Filer->Ancestor()) return RecordCount() > 0;
  // The ancestor is a view (the controller is written as its sub-object) or
  // the ancestor's controller itself.
  TvlCustomDataController* Other = dynamic_cast<TvlCustomDataController*>(Filer->Ancestor());
  // The ancestor is either the controller itself or the view that writes it as a sub-object.
  if (!Other)
    if (auto* View = dynamic_cast<TvlCustomGridView*>(Filer->Ancestor())) Other = View->DataController();
  auto* Ancestor = dynamic_cast<TvlGridDataController*>(Other);
  if (!Ancestor) return RecordCount() > 0;
  std::unique_ptr<TMemoryStream, TObjectFree> Own(New<TMemoryStream>()), Theirs(New<TMemoryStream>());
  SaveRecords(Own.get());
  Ancestor->SaveRecords(Theirs.get());
  // The sizes are compared first, so memcmp runs only over two buffers of equal length.
  return Own->Size() != Theirs->Size() ||
         std::memcmp(Own->Memory(), Theirs->Memory(), static_cast<size_t>(Own->Size())) != 0;
}

void TvlGridDataController::ReadData(TStream* AStream) {
  // A 32-bit count, then exactly that many bytes of the saved records. A
  // count that is negative or larger than what follows is refused before
  // anything is kept, so a damaged form changes nothing.
  Integer Count = 0;
  if (AStream->Size() - AStream->Position() < static_cast<Int64>(sizeof(Count)))
    throw EReadError(u"Invalid grid data: the byte count is missing");
  Byte Raw[4];
  AStream->ReadBuffer(Raw, 4);
  // Low byte first. For example, bytes 16, 1, 0, 0 give 16 + 256 = 272.
  Count = static_cast<Integer>(Cardinal(Raw[0]) | Cardinal(Raw[1]) << 8 | Cardinal(Raw[2]) << 16 |
                               Cardinal(Raw[3]) << 24);
  // For example, a count of 100 with 40 bytes left raises EReadError before FLoadedData is
  // touched.
  if (Count < 0 || static_cast<Int64>(Count) > AStream->Size() - AStream->Position())
    throw EReadError(u"Invalid grid data: the byte count " + IntToStr(Count) + u" exceeds the " +
                     IntToStr(AStream->Size() - AStream->Position()) + u" bytes that follow");
  // A second Data read reuses the buffer; Clear drops what it held.
  if (!FLoadedData)
    FLoadedData = New<TMemoryStream>();
  else
    FLoadedData->Clear();
  // A count of 0 leaves the buffer empty without calling CopyFrom.
  if (Count > 0) FLoadedData->CopyFrom(AStream, Count);
  // Rewound so that Loaded's LoadFromStream starts at the first record byte.
  FLoadedData->SetPosition(0);
}

void TvlGridDataController::WriteData(TStream* AStream) {
  std::unique_ptr<TMemoryStream, TObjectFree> S(New<TMemoryStream>());
  SaveRecords(S.get());
  // The size is narrowed to Integer and written low byte first, the layout ReadData expects.
  const Integer Count = static_cast<Integer>(S->Size());
  Byte Raw[4] = {Byte(Count & 0xFF), Byte((Count >> 8) & 0xFF), Byte((Count >> 16) & 0xFF),
                 Byte((Count >> 24) & 0xFF)};
  AStream->WriteBuffer(Raw, 4);
  // An empty record image writes only the four zero bytes of the count.
  if (Count > 0) AStream->WriteBuffer(S->Memory(), Count);
}
