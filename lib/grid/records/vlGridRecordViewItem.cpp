/*
 * Implements the grid table item, a column-like member of a record view. It registers the
 * published properties and resolves the item's editor properties: its own, an explicit repository
 * item's, or the data binding's default repository item. The resolved value is kept in
 * FPropertiesValue and recomputed by RefreshPropertiesValue whenever the view, class or repository
 * item changes. Visibility, focus, editing, sorting and grouping go through the view's controller
 * and data controller, so most of them do nothing until the item has a view. Cells share one
 * reference-counted edit style and one shared view data. Best-fit widths are measured over the
 * view's records, and a small set of layout values is stored and restored with range checks.
 */
#include "lib/grid/records/vlGridRecordViewItem.h"
#include "lib/grid/filtering/vlGridRecordViewFiltering.h"

#include <algorithm>

#include "lib/data/vlValueTypes.h"
#include "lib/editors/framework/vlEditProperties.h"
#include "lib/editors/framework/vlEditRepository.h"
#include "lib/editors/framework/vlEdit.h"
#include "lib/editors/framework/vlEditStyles.h"
#include "lib/editors/framework/vlEditViewInfo.h"
#include "lib/lookandfeel/vlLookAndFeels.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/grid/records/vlGridRecordView.h"
#include "lib/grid/core/vlGridItemDataBinding.h"
#include "lib/grid/records/vlGridRecordViewCells.h"
#include "lib/grid/records/vlGridRecordViewItemOptions.h"
#include "lib/grid/records/vlGridRecordViewOptions.h"
#include "lib/grid/records/vlGridRecordViewRecords.h"
#include "lib/lookandfeel/vlWindowUtils.h"
#include "platform/classes/Filer.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/Conversions.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Variants.h"

// Caption and AlternateCaption are written only when their Stored predicates hold. Visible is
// written only per IsVisibleStored, against a default of true.
CL_IMPLEMENT_CLASS_PUBLISHED(TvlCustomGridTableItem, P) {
  using I = TvlCustomGridTableItem;
  P.Property(u"AlternateCaption", &I::AlternateCaption, &I::SetAlternateCaption)
      .Stored(&I::IsAlternateCaptionStored);
  P.Property(u"Caption", &I::Caption, &I::SetCaption).Stored(&I::IsCaptionStored);
  P.Property(u"DataBinding", &I::DataBinding, &I::SetDataBinding);
  // PropertiesClassName is registered before Properties. On load the class is set first, which
  // creates the properties object; SetProperties can only copy into an existing object.
  P.Property(u"PropertiesClassName", &I::PropertiesClassName, &I::SetPropertiesClassName);
  P.Property(u"Properties", &I::Properties, &I::SetProperties);
  P.Property(u"RepositoryItem", &I::RepositoryItem, &I::SetRepositoryItem);
  P.Property(u"Visible", &I::Visible, &I::SetVisible).Default(true).Stored(&I::IsVisibleStored);
  P.Property(u"Options", &I::Options, &I::SetOptions);
  P.Property(u"Styles", &I::Styles, &I::SetStyles);
  P.Property(u"OnCustomDrawCell", &I::OnCustomDrawCell, &I::SetOnCustomDrawCell);
  P.Property(u"OnGetCellHint", &I::OnGetCellHint, &I::SetOnGetCellHint);
  P.Property(u"OnGetDataText", &I::OnGetDataText, &I::SetOnGetDataText);
  P.Property(u"OnGetDisplayText", &I::OnGetDisplayText, &I::SetOnGetDisplayText);
  P.Property(u"OnGetFilterDisplayText", &I::OnGetFilterDisplayText, &I::SetOnGetFilterDisplayText);
  P.Property(u"OnGetFilterValues", &I::OnGetFilterValues, &I::SetOnGetFilterValues);
  P.Property(u"OnGetProperties", &I::OnGetProperties, &I::SetOnGetProperties);
  P.Property(u"OnGetPropertiesForEdit", &I::OnGetPropertiesForEdit, &I::SetOnGetPropertiesForEdit);
  P.Property(u"OnGetStoredProperties", &I::OnGetStoredProperties, &I::SetOnGetStoredProperties);
  P.Property(u"OnGetStoredPropertyValue", &I::OnGetStoredPropertyValue, &I::SetOnGetStoredPropertyValue);
  P.Property(u"OnInitFilteringDateRanges", &I::OnInitFilteringDateRanges, &I::SetOnInitFilteringDateRanges);
  P.Property(u"OnSetStoredPropertyValue", &I::OnSetStoredPropertyValue, &I::SetOnSetStoredPropertyValue);
  P.Property(u"OnUserFiltering", &I::OnUserFiltering, &I::SetOnUserFiltering);
}

// --- The item's editor styles, view data and repository items -------------------------------------

namespace {

// An ownerless style of the properties' style class in direct-access mode
// (it uses the fonts it is given), its look-and-feel under AMaster when given.
TvlCustomEditStyle* vlGridCreateEditStyle(TvlCustomEditProperties* AProperties, TvlLookAndFeel* AMaster) {
  // Without properties the base edit style class is used, so callers always get a style.
  TvlCustomEditStyleClass C = AProperties ? AProperties->GetStyleClass() : ClassOf<TvlCustomEditStyle>();
  // The static_cast picks the four-argument TvlContainerStyle::Create overload, which is called as
  // (owner nil, true, parent nil, csNormal).
  TvlCustomEditStyle* Result = static_cast<TvlCustomEditStyle*>(CreateFrom(
      C, static_cast<void (TvlContainerStyle::*)(TPersistent*, Boolean, TvlContainerStyle*, TvlContainerStateItem)>(
             &TvlContainerStyle::Create),
      static_cast<TPersistent*>(nullptr), true, static_cast<TvlContainerStyle*>(nullptr), csNormal));
  // Only CreateEditStyle passes a master, and it does so only when the view has a grid. Otherwise
  // the style keeps its own look-and-feel.
  if (AMaster) Result->LookAndFeel()->SetMasterLookAndFeel(AMaster);
  return Result;
}

void vlGridFreeEditStyle(TvlCustomEditStyle* AStyle) { Free(AStyle); }

void vlGridInitEditStyle(TvlCustomEditStyle* AStyle, TColor AColor, TFont* AFont, TColor ATextColor,
                         Boolean AShowButtons) {
  // Init fills the values a direct-access style reads, not only its assigned ones.
  TvlViewParams Params{};
  Params.Color = AColor;
  Params.Font = AFont;
  Params.TextColor = ATextColor;
  // With buttons shown nothing is hidden. Otherwise the editor buttons are hidden while inactive.
  const TvlEditButtonTransparency Transparency = AShowButtons ? ebtNone : ebtHideInactive;
  // A column's cells share the style: most set-ups (a cell's second, the
  // next row's of the same look) find it holding these values already.
  if (AStyle->HoldsInit(Params, Transparency, true)) return;
  // Reached only when HoldsInit found a difference. The three calls set what HoldsInit was given:
  // the params, the transparency and hot tracking (true).
  AStyle->Init(Params);
  AStyle->SetButtonTransparency(Transparency);
  AStyle->SetHotTrack(true);
}

void vlGridSetEditStyleFont(TvlCustomEditStyle* AStyle, TFont* AFont) {
  AStyle->StyleData.Font = AFont;  // what a direct-access style reads
  AStyle->SetFont(AFont);
}

// An in-place view data on AStyle whose display-text request goes to AGetDisplayText.
TvlCustomEditViewData* vlGridCreateEditViewData(TvlCustomEditProperties* AProperties, TvlCustomEditStyle* AStyle,
                                                const TvlEditViewDataGetDisplayTextEvent& AGetDisplayText) {
  // The second argument true creates the view data for in-place use on the given style, which the
  // caller owns.
  TvlCustomEditViewData* Result = AProperties->CreateViewData(AStyle, true);
  Result->SetOnGetDisplayText(AGetDisplayText);
  return Result;
}

TObject* vlGridEditViewDataObject(TvlCustomEditViewData* AViewData) { return AViewData->DataObject(); }

void vlGridFreeEditViewData(TvlCustomEditViewData* AViewData) { Free(AViewData); }

TvlCustomEditStyle* vlGridEditViewDataStyle(TvlCustomEditViewData* AViewData) { return AViewData->Style(); }

// Lets the view data size to its content with at most AMaxLineCount lines.
void vlGridSetEditViewDataAutoHeight(TvlCustomEditViewData* AViewData, Integer AMaxLineCount) {
  // The auto-height flag and the line limit are set together. CalculateBestFitWidth passes the
  // view's cell text line limit here.
  AViewData->PaintOptions.Include(epoAutoHeight);
  AViewData->MaxLineCount = AMaxLineCount;
}

Integer vlGridEditContentWidth(TvlCustomEditViewData* AViewData, TvlCanvas* ACanvas, const Variant& AValue,
                               Integer AMaxLineCount, TObject* AData) {
  // The data object is set before measuring so that a display-text request made during the measure
  // can find the record. EditViewDataGetDisplayText reads it back as a record.
  AViewData->SetDataObject(AData);
  TvlEditSizeProperties Size;
  Size.MaxLineCount = AMaxLineCount;
  // Only the width (cx) of the content size is used.
  return AViewData->GetEditContentSize(ACanvas, AValue, Size).cx;
}

void vlGridEditConstantPartSize(TvlCustomEditViewData* AViewData, TvlCanvas* ACanvas, Integer AMaxLineCount,
                                TSize& AConstantPartSize, TSize& AMinContentSize) {
  TvlEditSizeProperties Size;
  Size.MaxLineCount = AMaxLineCount;
  // Fills both out-parameters. CalculateBestFitWidth adds MinContentSize.cx to the larger of the
  // content width and ConstantPartSize.cx.
  AViewData->GetEditConstantPartSize(ACanvas, Size, AConstantPartSize, AMinContentSize);
}

// The editor's height for an empty value (no width or line limit).
Integer vlGridEditEmptyHeight(TvlCustomEditProperties* AProperties, TvlCanvas* ACanvas,
                              TvlCustomEditStyle* AStyle) {
  TvlEditSizeProperties Size;
  // A Null value gives the height of an empty editor; only cy is returned.
  return AProperties->GetEditSize(ACanvas, AStyle, true, Null(), Size).cy;
}

void vlGridClearEditData(TvlCustomEditData* AEditData) {
  // Nil edit data is tolerated, so callers need not check for it.
  if (AEditData) AEditData->Clear();
}

void vlGridItemFreeEditData(TvlCustomEditData* AEditData) { Free(AEditData); }

// --- Following repository items ------------------------------------------------------------------

// The item's listener on the repository items it uses: forwards the
// notifications to the item.
class TvlGridItemRepositoryListener : public TvlIUnknownObject, public IvlEditRepositoryItemListener {
  // Holds two delegates to the item's methods and forwards each repository notification to them.
  // The item owns the listener through an untyped pointer.
  CL_CLASS(TvlGridItemRepositoryListener, TvlIUnknownObject)
 public:
  using TNotify = TDelegate<void(TvlEditRepositoryItem* Sender)>;
  void Create(const TNotify& AFreed, const TNotify& APropertiesChanged) {
    FFreed = AFreed;
    FPropertiesChanged = APropertiesChanged;
  }
  // Both forwards call the delegate unconditionally, so the item must stop listening
  // (RemoveListener) before it frees this listener.
  void RepositoryItemFreed(TvlEditRepositoryItem* Sender) override { FFreed(Sender); }
  void RepositoryItemPropertiesChanged(TvlEditRepositoryItem* Sender) override { FPropertiesChanged(Sender); }

 private:
  TNotify FFreed;
  TNotify FPropertiesChanged;
};
CL_IMPLEMENT_CLASS(TvlGridItemRepositoryListener)

TObject* vlGridCreateRepositoryListener(const TDelegate<void(TvlEditRepositoryItem* Sender)>& AFreed,
                                        const TDelegate<void(TvlEditRepositoryItem* Sender)>& APropertiesChanged) {
  // Returned as TObject* so the item holds it without naming the listener class; New passes both
  // delegates on to Create.
  return New<TvlGridItemRepositoryListener>(AFreed, APropertiesChanged);
}

void vlGridFreeRepositoryListener(TObject* AListener) { Free(AListener); }

void vlGridListenToRepositoryItem(TvlEditRepositoryItem* AItem, TObject* AListener, Boolean AListen) {
  // AListener must be an object made by vlGridCreateRepositoryListener; the static_cast does not
  // check this.
  auto* L = static_cast<TvlGridItemRepositoryListener*>(AListener);
  if (AListen)
    AItem->AddListener(L);
  else
    AItem->RemoveListener(L);
}

}  // namespace

namespace {

// The names offered for layout storing. Index 0 (AlignmentHorz) is offered only when the item has
// properties; GetStoredProperties adds names 1 to 5 unconditionally.
const char16_t* const kStoredNames[] = {u"AlignmentHorz", u"Index", u"Visible",
                                        u"SortOrder", u"SortIndex", u"WasVisibleBeforeGrouping"};

// The hourglass for the data controller's work.
struct TWaitCursor {
  // Begins the wait cursor on construction and ends it on destruction, so every exit path,
  // including an exception, ends it. Copying is deleted so the begin/end pairs stay balanced.
  TWaitCursor() { vlBeginWaitCursor(); }
  ~TWaitCursor() { vlEndWaitCursor(); }
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;
};

// An integer stored value in [ALow, AHigh]; False for anything else (a stored
// layout is outside data: a value of the wrong kind or out of range is ignored).
Boolean StoredOrdinal(const Variant& AValue, Integer ALow, Integer AHigh, Integer& AResult) {
  if (!VarIsOrdinal(AValue)) return false;
  // The value is read as 64-bit before the range check, so a value beyond Integer's range is
  // rejected instead of truncated. For example, stored Index -2 with the range [-1, MaxInt]
  // returns False and leaves AResult unchanged.
  const Int64 V = AValue.AsInt64();
  if (V < ALow || V > AHigh) return false;
  AResult = Integer(V);
  return true;
}

// A Boolean stored value: a Boolean, an integer, or the text "True" or "False"
// (the layout storage writes Booleans as those texts, so every stored Boolean
// that is not a published property comes back as one of them).
Boolean StoredBoolean(const Variant& AValue, Boolean& AResult) {
  // Any nonzero ordinal counts as true. For example, 2 gives True and 0 gives False.
  if (VarIsType(AValue, varBoolean) || VarIsOrdinal(AValue)) {
    AResult = AValue.AsInt64() != 0;
    return true;
  }
  if (!VarIsStr(AValue)) return false;
  const String Text = AValue.AsString();
  // SameText ignores case, so "true" and "FALSE" are accepted. "yes" or "1" as text return False.
  if (SameText(Text, u"True") || SameText(Text, u"False")) {
    AResult = SameText(Text, u"True");
    return true;
  }
  return false;
}

}  // namespace

// --- Creation and destruction ---------------------------------------------------------------------

void TvlCustomGridTableItem::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  // Index and VisibleIndex -1 mark an item not yet placed in a view's lists. MinWidth starts at 20
  // pixels.
  FIndex = -1;
  FMinWidth = 20;
  FVisibleIndex = -1;
  FVisibleForCustomization = true;
  using TNotify = TDelegate<void(TvlEditRepositoryItem*)>;
  // The listener is created before the sub-objects and lives until Destroy frees it, after all
  // repository items have stopped calling it.
  FRepositoryListener =
      vlGridCreateRepositoryListener(TNotify(this, &TvlCustomGridTableItem::RepositoryItemFreed),
                                     TNotify(this, &TvlCustomGridTableItem::RepositoryItemPropertiesChanged));
  // The sub-object classes come from virtual getters, so a descendant item can supply its own
  // options, styles and date ranges.
  CreateSubObjects();
}

void TvlCustomGridTableItem::Destroy() {
  // The teardown order matters. The repository item is dropped first, while the view can still
  // remove its editor. The item then leaves the view and the sub-objects and editor data are
  // freed. The default repository item stops listening before the listener itself is freed, or it
  // would call a freed object.
  auto Parts = [this] {
    SetRepositoryItem(nullptr);
    if (FGridView) FGridView->RemoveItem(this);
    DestroySubObjects();
    vlGridItemFreeEditData(FEditData);
    FEditData = nullptr;
    if (FEditViewData) {
      vlGridFreeEditViewData(FEditViewData);
      FEditViewData = nullptr;
    }
    // The use counter is zeroed because the style is freed here whatever uses remain. A later
    // ReleaseCellStyle then finds zero and frees nothing twice.
    FCellStyleUseCounter = 0;
    vlGridFreeEditStyle(FCellStyle);
    FCellStyle = nullptr;
    // The data cells still showing the item forget it (the view frees them later).
    for (TvlCustomGridCellViewInfo* Cell : std::vector<TvlCustomGridCellViewInfo*>(FCells))
      if (auto* DataCell = dynamic_cast<TvlGridTableDataCellViewInfo*>(Cell)) DataCell->ItemDestroyed();
    FCells.clear();
    if (FLastUsedDefaultRepositoryItem) vlGridListenToRepositoryItem(FLastUsedDefaultRepositoryItem, FRepositoryListener, false);
    FLastUsedDefaultRepositoryItem = nullptr;
    vlGridFreeRepositoryListener(FRepositoryListener);
    FRepositoryListener = nullptr;
    inherited::Destroy();
  };
  // Leaving the view may move the focus: a handler freeing the view or its
  // form has that done once this item is gone from both.
  TvlCustomGridTableView* View = FGridView;
  // The hold is taken only for a live view. While the view itself is being destroyed, the parts
  // run directly.
  if (View && !View->IsDestroying() && !View->ComponentState().Contains(csDestroying)) {
    TDispatchHold Hold(View, TDispatchHold::Contents);
    Parts();
    return;
  }
  Parts();
}

void TvlCustomGridTableItem::CreateSubObjects() {
  // Each sub-object is built from the class its virtual getter names; DestroySubObjects frees them
  // in reverse, after the properties.
  FFilteringDateRanges =
      static_cast<TvlGridFilteringDateRanges*>(CreateFrom(GetFilteringDateRangesClass(), &TvlGridDateRanges::Create));
  FGroupingDateRanges =
      static_cast<TvlGridGroupingDateRanges*>(CreateFrom(GetGroupingDateRangesClass(), &TvlGridDateRanges::Create));
  FOptions = CreateFrom(GetOptionsClass(), &TvlCustomGridTableItemOptions::Create, this);
  FStyles = CreateFrom(GetStylesClass(),
                       static_cast<void (TvlCustomGridTableItemStyles::*)(TvlCustomGridTableItem*)>(
                           &TvlCustomGridTableItemStyles::Create),
                       this);
}

void TvlCustomGridTableItem::DestroySubObjects() {
  DestroyProperties();
  FreeAndNil(FStyles);
  FreeAndNil(FOptions);
  FreeAndNil(FGroupingDateRanges);
  FreeAndNil(FFilteringDateRanges);
}

TvlGridFilteringDateRangesClass TvlCustomGridTableItem::GetFilteringDateRangesClass() {
  return ClassOf<TvlGridFilteringDateRanges>();
}
TvlGridGroupingDateRangesClass TvlCustomGridTableItem::GetGroupingDateRangesClass() {
  return ClassOf<TvlGridGroupingDateRanges>();
}
TClassOf<TvlCustomGridTableItemOptions> TvlCustomGridTableItem::GetOptionsClass() {
  return ClassOf<TvlCustomGridTableItemOptions>();
}
TClassOf<TvlCustomGridTableItemStyles> TvlCustomGridTableItem::GetStylesClass() {
  return ClassOf<TvlCustomGridTableItemStyles>();
}

TComponent* TvlCustomGridTableItem::GetParentComponent() { return FGridView; }

Boolean TvlCustomGridTableItem::HasParent() { return FGridView != nullptr; }

void TvlCustomGridTableItem::SetParentComponent(TComponent* AParent) {
  // A parent that is not a table view is ignored, so the item stays without a view.
  if (auto* V = dynamic_cast<TvlCustomGridTableView*>(AParent)) V->AddItem(this);
}

void TvlCustomGridTableItem::SetGridView(TvlCustomGridTableView* AView) {
  // On joining a view the binding is created before RefreshPropertiesValue, which can then find
  // the binding's default repository item. On leaving, the binding goes first and the properties
  // resolve to nil. Grouping date ranges are initialized only with a view, since they read its
  // date-time handling.
  FGridView = AView;
  if (AView)
    CreateDataBinding();
  else
    DestroyDataBinding();
  RefreshPropertiesValue();
  if (AView) InitGroupingDateRanges();
}

void TvlCustomGridTableItem::CreateDataBinding() {
  // Idempotent. It also returns when the view names no binding class; the item then stays without
  // a binding, and caption and width fall back to their built-in defaults.
  if (FDataBinding) return;
  TvlGridItemDataBindingClass C = FGridView->GetItemDataBindingClass();
  if (!C) return;
  FDataBinding = CreateFrom(C, &TvlGridItemDataBinding::Create, this);
  // A new binding starts with the value type its own class names as default.
  FDataBinding->SetValueTypeClass(FDataBinding->GetDefaultValueTypeClass());
}

void TvlCustomGridTableItem::DestroyDataBinding() { FreeAndNil(FDataBinding); }

TvlCustomDataController* TvlCustomGridTableItem::DataController() const {
  // Nil without a view. Callers that use the result directly check FGridView first.
  return FGridView ? FGridView->DataController() : nullptr;
}

void TvlCustomGridTableItem::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  // Answers the free notification requested in SetRepositoryItem: a freed explicit repository item
  // is dropped.
  if (Operation == opRemove && AComponent == FRepositoryItem) SetRepositoryItem(nullptr);
}

// --- Form-file extras -----------------------------------------------------------------------------

void TvlCustomGridTableItem::DefineProperties(TFiler* Filer) {
  inherited::DefineProperties(Filer);
  // Written only when the caption was assigned as empty text, the one case where the text cannot
  // show the assigned flag. ReadIsCaptionAssigned restores the flag on load.
  Filer->DefineProperty(u"IsCaptionAssigned", TReaderProc(this, &TvlCustomGridTableItem::ReadIsCaptionAssigned),
                        TWriterProc(this, &TvlCustomGridTableItem::WriteIsCaptionAssigned),
                        FIsCaptionAssigned && FCaption.empty());
  // Hidden is read when present but never written: there is no writer and the write condition is
  // false.
  Filer->DefineProperty(u"Hidden", TReaderProc(this, &TvlCustomGridTableItem::ReadHidden), TWriterProc(), false);
}

void TvlCustomGridTableItem::ReadIsCaptionAssigned(TReader* Reader) { FIsCaptionAssigned = Reader->ReadBoolean(); }
void TvlCustomGridTableItem::WriteIsCaptionAssigned(TWriter* Writer) { Writer->WriteBoolean(FIsCaptionAssigned); }
void TvlCustomGridTableItem::ReadHidden(TReader* Reader) { SetHidden(Reader->ReadBoolean()); }

// --- Editor properties ----------------------------------------------------------------------------

void TvlCustomGridTableItem::CreateProperties() {
  // Without a class the item has no properties of its own, and resolution falls to the repository
  // items.
  if (!FPropertiesClass) return;
  FProperties = CreateFrom(FPropertiesClass, &TvlCustomEditProperties::Create, static_cast<TPersistent*>(this));
  // Changes made inside the item's own properties reach PropertiesChanged through this handler.
  FProperties->SetOnPropertiesChanged(TNotifyEvent(this, &TvlCustomGridTableItem::PropertiesChangedHandler));
}

void TvlCustomGridTableItem::DestroyProperties() { FreeAndNil(FProperties); }

void TvlCustomGridTableItem::PropertiesChangedHandler(TObject*) { PropertiesChanged(); }

void TvlCustomGridTableItem::SetPropertiesClass(TvlCustomEditPropertiesClass Value) {
  if (FPropertiesClass == Value) return;
  // Before the class changes, the controller drops any editor built on the old properties object.
  if (FProperties && FGridView) FGridView->Controller()->RemoveEdit(FProperties);
  FPropertiesClass = Value;
  // Free, recreate, re-resolve, then notify: RefreshPropertiesValue must see the new object before
  // PropertiesChanged refreshes the view.
  DestroyProperties();
  CreateProperties();
  RefreshPropertiesValue();
  PropertiesChanged();
}

String TvlCustomGridTableItem::PropertiesClassName() {
  return FProperties ? FProperties->ClassName() : String();
}

void TvlCustomGridTableItem::SetPropertiesClassName(const String& Value) {
  // An unknown class name finds no class, which sets a nil class and frees the item's own
  // properties.
  TClass C = vlGetEditPropertiesRegistry()->FindByClassName(Value);
  SetPropertiesClass(C ? ClassAs<TvlCustomEditProperties>(C) : nullptr);
}

void TvlCustomGridTableItem::SetProperties(TvlCustomEditProperties* Value) {
  // Copies values only; it never replaces the object or changes its class. It does nothing when
  // either side is nil.
  if (FProperties && Value) FProperties->Assign(Value);
}

void TvlCustomGridTableItem::SetRepositoryItem(TvlEditRepositoryItem* Value) {
  if (FRepositoryItem == Value) return;
  if (FRepositoryItem) {
    vlGridListenToRepositoryItem(FRepositoryItem, FRepositoryListener, false);
    FRepositoryItem->RemoveFreeNotification(this);
    // The controller drops any editor built on the old repository item's properties.
    if (FGridView) FGridView->Controller()->RemoveEdit(FRepositoryItem->Properties());
  }
  FRepositoryItem = Value;
  if (Value) {
    vlGridListenToRepositoryItem(Value, FRepositoryListener, true);
    // Ensures Notification(opRemove) clears this reference if the repository item is freed.
    Value->FreeNotification(this);
  }
  RefreshPropertiesValue();
  PropertiesChanged();
}

TvlEditRepositoryItem* TvlCustomGridTableItem::GetRepositoryItem() {
  // An explicit repository item wins. Without one the data binding's default is used, and while
  // destroying or without a binding there is none.
  if (FRepositoryItem) return FRepositoryItem;
  if (IsDestroying() || !FDataBinding) return nullptr;
  TvlEditRepositoryItem* Result = FDataBinding->DefaultRepositoryItem();
  // A default being freed still answers for its value type until the registry
  // hears of it: listening to it again would keep its destruction calling back.
  if (Result && Result->ComponentState().Contains(csDestroying)) Result = nullptr;
  // The default is listened to and remembered so RefreshPropertiesValue can stop listening to it
  // on the next resolution, and RepositoryItemFreed can recognize it.
  if (Result) {
    vlGridListenToRepositoryItem(Result, FRepositoryListener, true);
    FLastUsedDefaultRepositoryItem = Result;
  }
  return Result;
}

void TvlCustomGridTableItem::RefreshPropertiesValue() {
  // Stops listening to the previous default before resolving. GetRepositoryItem starts listening
  // again to whatever default it returns now.
  if (FLastUsedDefaultRepositoryItem) {
    vlGridListenToRepositoryItem(FLastUsedDefaultRepositoryItem, FRepositoryListener, false);
    FLastUsedDefaultRepositoryItem = nullptr;
  }
  TvlCustomEditProperties* Result = nullptr;
  if (FGridView) {
    // Precedence: the item's own properties only while no explicit repository item is set,
    // otherwise the repository item's (explicit or default) properties. For example, an item with
    // both its own properties and a repository item uses the repository item's. Without a view the
    // result is nil.
    if (FProperties && !FRepositoryItem)
      Result = FProperties;
    else if (TvlEditRepositoryItem* R = GetRepositoryItem())
      Result = R->Properties();
  }
  FPropertiesValue = Result;
  // A change of properties can change display texts, so the data controller re-checks sorting by
  // display text.
  if (Result && !IsDestroying())
    if (TvlCustomDataController* DC = DataController()) DC->SortByDisplayTextChanged();
}

void TvlCustomGridTableItem::RepositoryItemFreed(TvlEditRepositoryItem* Sender) {
  // A freed default only needs a new resolution, since the binding may offer another default or
  // none. A freed explicit item is cleared through SetRepositoryItem, which also re-resolves and
  // notifies.
  if (Sender == FLastUsedDefaultRepositoryItem) {
    FLastUsedDefaultRepositoryItem = nullptr;  // it no longer holds our listener
    RefreshPropertiesValue();
  } else {
    SetRepositoryItem(nullptr);
  }
}

void TvlCustomGridTableItem::RepositoryItemPropertiesChanged(TvlEditRepositoryItem*) {
  // Pattern views do not react to repository property changes.
  if (FGridView && FGridView->IsPattern()) return;
  PropertiesChanged();
}

void TvlCustomGridTableItem::PropertiesChanged() {
  // Nothing while the view, or a clone's pattern view, ignores the changes.
  if (FGridView) {
    auto* Pattern = static_cast<TvlCustomGridTableView*>(FGridView->PatternGridView());
    if (FGridView->IgnoresPropertiesChanges() || Pattern->IgnoresPropertiesChanges()) return;
  }
  // The filterable items list is refreshed and the cached edit data cleared before the data
  // controller is told. The cache is cleared even without a view.
  if (!IsDestroying() && FGridView) FGridView->RefreshFilterableItemsList();
  vlGridClearEditData(FEditData);
  if (IsDestroying() || !FGridView) return;
  // If the data controller does not handle the change (returns false), the view is told its sizes
  // changed.
  if (!DataController()->ItemPropertiesChanged(FIndex)) Changed(vcSize);
}

void TvlCustomGridTableItem::InitProperties(TvlCustomEditProperties* AProperties) {
  // Needs both properties and a binding; the provider comes from the binding for these properties.
  if (!AProperties || !FDataBinding) return;
  // Asked for every cell a view paints or copies: with the provider set
  // already nothing would change.
  IvlEditDefaultValuesProvider* Provider = FDataBinding->GetDefaultValuesProvider(AProperties);
  if (AProperties->IDefaultValuesProvider() == Provider) return;
  // The provider is set inside a LockUpdate pair, and Finally unlocks it even if the setter
  // throws.
  AProperties->LockUpdate(true);
  Finally Unlock([&] { AProperties->LockUpdate(false); });
  AProperties->SetIDefaultValuesProvider(Provider);
}

TvlCustomEditProperties* TvlCustomGridTableItem::GetProperties() {
  // Returns the resolved properties with this item's defaults provider set on them, since shared
  // properties may hold another item's.
  InitProperties(FPropertiesValue);
  return FPropertiesValue;
}

TvlCustomEditProperties* TvlCustomGridTableItem::GetProperties(TvlCustomGridRecord* ARecord) {
  // Freed earlier in a paint or layout that still holds it (TvlGridUse): it
  // is laid out to the end of that with its own properties, which stay until
  // it is destroyed; its handler runs no more.
  if (FreePending()) return GetProperties();
  // The hold keeps the object valid while OnGetProperties runs. A handler that frees the item
  // makes this return nil.
  TDispatchHold Hold(this);  // OnGetProperties may free the item
  TvlCustomEditProperties* Result = DoGetProperties(ARecord);
  if (IsDestroying()) return nullptr;  // its own properties go with it
  InitProperties(Result);
  return Result;
}

TvlCustomEditProperties* TvlCustomGridTableItem::GetProperties(Integer ARecordIndex) {
  // The record is looked up only when there is a handler to receive it. Otherwise, or when the
  // index finds no record, the item's resolved properties are returned.
  if (Assigned(FOnGetProperties) && FGridView)
    if (TvlCustomGridRecord* R = FGridView->ViewData()->GetRecordByRecordIndex(ARecordIndex))
      return GetProperties(R);
  return GetProperties();
}

TvlCustomEditProperties* TvlCustomGridTableItem::GetPropertiesForEdit() {
  TDispatchHold Hold(this);  // the handlers may free the item
  // Without a view or a focused record, the handlers get a nil record.
  TvlCustomGridRecord* Focused = FGridView ? FGridView->Controller()->FocusedRecord() : nullptr;
  TvlCustomEditProperties* Result = GetProperties(Focused);
  if (IsDestroying()) return nullptr;  // its own properties go with it
  // OnGetPropertiesForEdit may replace what OnGetProperties chose. Each handler is followed by a
  // destruction check, since either may free the item.
  DoGetPropertiesForEdit(Focused, Result);
  if (IsDestroying()) return nullptr;
  InitProperties(Result);
  return Result;
}

TvlCustomEditProperties* TvlCustomGridTableItem::GetEditingProperties() {
  // While an editor is open, the controller's editing properties win over anything the handlers
  // would choose.
  if (FGridView)
    if (TvlCustomEditProperties* P = FGridView->Controller()->EditingProperties()) return P;
  return GetPropertiesForEdit();
}

void TvlCustomGridTableItem::ValueTypeClassChanged() {
  if (!FDataBinding) return;
  // MRU filter values of the old value type no longer apply, so they are cleared before the
  // provider is rebuilt.
  if (FDataBinding->FilterMRUValueItems()) FDataBinding->FilterMRUValueItems()->ClearItems();
  FDataBinding->InitDefaultValuesProvider();
  RefreshPropertiesValue();
  // Own properties are told they changed, which reaches PropertiesChanged through their handler.
  if (FProperties) FProperties->Changed();
}

void TvlCustomGridTableItem::DataChanged() {
  if (FDataBinding) FDataBinding->InitDefaultValuesProvider();
}

// --- Caption, width, alignment --------------------------------------------------------------------

String TvlCustomGridTableItem::GetDefaultCaption() { return FDataBinding ? FDataBinding->DefaultCaption() : String(); }

// An unassigned caption follows the binding's default, so it tracks a renamed field.
String TvlCustomGridTableItem::Caption() { return FIsCaptionAssigned ? FCaption : GetDefaultCaption(); }

// Stored only when assigned and different from the default. A caption assigned equal to the
// default "Name" is not written.
Boolean TvlCustomGridTableItem::IsCaptionStored() { return FIsCaptionAssigned && FCaption != GetDefaultCaption(); }

void TvlCustomGridTableItem::SetCaption(const String& Value) {
  // Compares with the effective caption, so setting the default text on an unassigned caption
  // changes nothing and leaves it unassigned.
  if (Value == Caption()) return;
  FCaption = Value;
  FIsCaptionAssigned = true;
  CaptionChanged();
}

void TvlCustomGridTableItem::CaptionChanged() {
  if (FGridView) FGridView->ItemCaptionChanged(this);
}

String TvlCustomGridTableItem::AlternateCaption() {
  // An empty alternate caption falls back to the default alternate caption.
  return FAlternateCaption.empty() ? GetDefaultAlternateCaption() : FAlternateCaption;
}

void TvlCustomGridTableItem::SetAlternateCaption(const String& Value) {
  if (FAlternateCaption == Value) return;
  FAlternateCaption = Value;
  CaptionChanged();
}

void TvlCustomGridTableItem::SetBestFitMaxWidth(Integer Value) {
  // Negative values become 0, and 0 means no cap in GetBestFitWidth.
  if (Value < 0) Value = 0;
  if (FBestFitMaxWidth == Value) return;
  FBestFitMaxWidth = Value;
  Changed(vcProperty);
}

// Without a binding the default width is 64.
Integer TvlCustomGridTableItem::GetDefaultWidth() { return FDataBinding ? FDataBinding->DefaultWidth(true) : 64; }

Integer TvlCustomGridTableItem::Width() { return FIsWidthAssigned ? FWidth : GetDefaultWidth(); }

void TvlCustomGridTableItem::SetWidth(Integer Value) {
  // A fixed width allows any non-negative width, because MinWidth of a fixed item returns its
  // current width, which would block any shrinking.
  const Integer Min = IsWidthFixed() ? 0 : MinWidth();
  if (Value < Min) Value = Min;
  // While loading, the value is assigned even when it equals the current width, so a stored width
  // equal to the default (64 for 64) still sets the assigned flag.
  if (!IsLoading() && Value == Width()) return;
  FWidth = Value;
  FIsWidthAssigned = true;
  Changed(vcSize);
}

Integer TvlCustomGridTableItem::MinWidth() const {
  auto* Self = const_cast<TvlCustomGridTableItem*>(this);
  // While fixed, the minimum is the current width.
  return Self->IsWidthFixed() ? Self->Width() : FMinWidth;
}

void TvlCustomGridTableItem::SetMinWidth(Integer Value) {
  if (Value < 0) Value = 0;
  if (FMinWidth == Value) return;
  FMinWidth = Value;
  // Outside loading the width follows a larger minimum. For example, MinWidth 50 on width 40 sets
  // width 50; MinWidth 30 on width 40 only reports a size change.
  if (IsLoading()) return;
  if (Width() < Value)
    SetWidth(Value);
  else
    Changed(vcSize);
}

void TvlCustomGridTableItem::ForceWidth(Integer AWidth) {
  if (!FGridView) {
    SetWidth(AWidth);
    return;
  }
  // The controller marks this item as forcing its width, so IsWidthFixed is true during SetWidth
  // and the minimum becomes 0. With MinWidth 20, ForceWidth(10) gives width 10. Finally clears the
  // mark on every exit.
  TvlCustomGridTableController* C = FGridView->Controller();
  C->SetForcingWidthItem(this);
  Finally Clear([&] { C->SetForcingWidthItem(nullptr); });
  SetWidth(AWidth);
}

Boolean TvlCustomGridTableItem::IsWidthFixed() {
  // Fixed while the controller is forcing this item's width, or when the item has a fixed width of
  // its own.
  return (FGridView && FGridView->Controller()->ForcingWidthItem() == this) || HasFixedWidth();
}

TAlignment TvlCustomGridTableItem::HeaderAlignmentHorz() const {
  return FIsHeaderAlignmentHorzAssigned ? FHeaderAlignmentHorz : taLeftJustify;
}

void TvlCustomGridTableItem::SetHeaderAlignmentHorz(TAlignment Value) {
  // Setting the default value on an unassigned alignment still assigns it. For example,
  // SetHeaderAlignmentHorz(taLeftJustify) marks it assigned even though the value does not change.
  if (Value == HeaderAlignmentHorz() && FIsHeaderAlignmentHorzAssigned) return;
  FHeaderAlignmentHorz = Value;
  FIsHeaderAlignmentHorzAssigned = true;
  Changed(vcLayout);
}

TvlAlignmentVert TvlCustomGridTableItem::HeaderAlignmentVert() const {
  return FIsHeaderAlignmentVertAssigned ? FHeaderAlignmentVert : vaTop;
}

void TvlCustomGridTableItem::SetHeaderAlignmentVert(TvlAlignmentVert Value) {
  if (Value == HeaderAlignmentVert() && FIsHeaderAlignmentVertAssigned) return;
  FHeaderAlignmentVert = Value;
  FIsHeaderAlignmentVertAssigned = true;
  Changed(vcLayout);
}

void TvlCustomGridTableItem::RestoreDefaults() {
  // Only the assigned flags are cleared: the stored values remain but are ignored until assigned
  // again.
  FIsCaptionAssigned = false;
  FIsHeaderAlignmentHorzAssigned = false;
  FIsHeaderAlignmentVertAssigned = false;
  FIsWidthAssigned = false;
  Changed(vcSize);
}

Boolean TvlCustomGridTableItem::IsLoading() const {
  // FIgnoreLoadingStatus makes the item act as loaded even while it or its view is loading.
  if (FIgnoreLoadingStatus) return false;
  return ComponentState().Contains(csLoading) ||
         (FGridView && FGridView->ComponentState().Contains(csLoading));
}

// --- Visibility, focus, editing -------------------------------------------------------------------

void TvlCustomGridTableItem::SetVisible(Boolean Value) {
  if (FVisible == Value) return;
  // The hold is taken only while the view is alive. Without a view, or while it is being
  // destroyed, the change runs directly.
  if (FGridView && !FGridView->IsDestroying()) {
    // Hiding the focused item moves the focus: a handler of that may free
    // the view, its grid or this item, which then waits until this is over.
    TDispatchHold Hold(FGridView, TDispatchHold::Contents);
    SetVisibleNow(Value);
    return;
  }
  SetVisibleNow(Value);
}

void TvlCustomGridTableItem::SetVisibleNow(Boolean Value) {
  // The view hears of the change before and after the flag flips, and the customization form is
  // refreshed last, once the view has its new layout.
  if (FGridView) FGridView->ItemVisibilityChanging(this);
  FVisible = Value;
  VisibilityChanged();
  if (FGridView) {
    FGridView->ItemVisibilityChanged(this);
    FGridView->RefreshCustomizationForm();
  }
}

void TvlCustomGridTableItem::SetVisibleForCustomization(Boolean Value) {
  if (FVisibleForCustomization == Value) return;
  FVisibleForCustomization = Value;
  VisibleForCustomizationChanged();
}

void TvlCustomGridTableItem::VisibleForCustomizationChanged() {
  if (FGridView) FGridView->RefreshCustomizationForm();
  Changed(vcProperty);
}

Boolean TvlCustomGridTableItem::IsLast() const {
  // True for the last visible index of the view; false without a view or while not visible (index
  // -1).
  return FGridView && FVisibleIndex == FGridView->VisibleItemCount() - 1;
}

Boolean TvlCustomGridTableItem::Focused() { return FGridView && FGridView->Controller()->FocusedItem() == this; }

void TvlCustomGridTableItem::SetFocused(Boolean Value) {
  if (!FGridView) return;
  TvlCustomGridTableController* C = FGridView->Controller();
  if (Value) {
    C->SetFocusedItem(this);
  } else if (Focused()) {
    // Unfocusing the focused item moves focus to the next item, or to none when there is no next
    // item. Unfocusing an item that is not focused does nothing.
    if (!C->FocusNextItem(this)) C->SetFocusedItem(nullptr);
  }
}

Boolean TvlCustomGridTableItem::Editing() { return FGridView && FGridView->Controller()->EditingItem() == this; }

void TvlCustomGridTableItem::SetEditing(Boolean Value) {
  if (!FGridView) return;
  TvlCustomGridTableController* C = FGridView->Controller();
  if (Value)
    C->SetEditingItem(this);
  else if (Editing())
    C->SetEditingItem(nullptr);
}

Boolean TvlCustomGridTableItem::IncSearching() {
  return FGridView && FGridView->Controller()->IncSearchingItem() == this;
}

void TvlCustomGridTableItem::MakeVisible() {
  if (FGridView) FGridView->Controller()->MakeItemVisible(this);
}

Variant TvlCustomGridTableItem::EditValue() {
  // Without a focused record there is no edit value, and an empty Variant is returned.
  if (!FGridView || !FGridView->Controller()->FocusedRecord()) return Variant();
  TDispatchHold Hold(this);  // the properties handlers may free the item
  TvlCustomEditProperties* P = GetEditingProperties();
  if (IsDestroying()) return Variant();
  // The edit-value source comes from the editing properties, with evsValue when there are none.
  const auto Source = P ? TvlDataEditValueSource(P->GetEditValueSource(true)) : evsValue;
  return DataController()->GetEditValue(FIndex, Source);
}

void TvlCustomGridTableItem::SetEditValue(const Variant& Value) {
  if (!FGridView) return;
  TDispatchHold Hold(this);  // the properties handlers may free the item
  TvlCustomEditProperties* P = GetEditingProperties();
  if (IsDestroying()) return;
  const auto Source = P ? TvlDataEditValueSource(P->GetEditValueSource(true)) : evsValue;
  DataController()->SetEditValue(FIndex, Value, Source);
}

Boolean TvlCustomGridTableItem::Filtered() { return FDataBinding && FDataBinding->Filtered(); }

// --- Sorting, grouping, index ---------------------------------------------------------------------

TvlDataSortOrder TvlCustomGridTableItem::SortOrder() {
  return FGridView ? DataController()->GetItemSortOrder(FIndex) : soNone;
}

void TvlCustomGridTableItem::SetSortOrder(TvlDataSortOrder Value) {
  // An unchanged sort order is skipped. The wait cursor covers the re-sort by the data controller.
  if (!FGridView || SortOrder() == Value) return;
  TWaitCursor Wait;
  DataController()->ChangeSorting(FIndex, Value);
}

// A sort order is written only when the item is sorted and holds a sorting index.
Boolean TvlCustomGridTableItem::IsSortOrderStored() { return SortOrder() != soNone && SortIndex() != -1; }

Integer TvlCustomGridTableItem::SortIndex() { return FGridView ? DataController()->GetItemSortingIndex(FIndex) : -1; }

void TvlCustomGridTableItem::SetSortIndex(Integer Value) {
  if (!FGridView) return;
  // While the view assigns items, a non -1 index is collected by the view and applied later; -1 is
  // applied at once. SetGroupIndex does the same.
  if (FGridView->IsAssigningItems() && Value != -1) {
    FGridView->AddItemSortIndex(this, Value);
    return;
  }
  if (SortIndex() == Value) return;
  TWaitCursor Wait;
  DataController()->ChangeItemSortingIndex(FIndex, Value);
}

Integer TvlCustomGridTableItem::GroupIndex() {
  return FGridView ? DataController()->Groups()->GetItemGroupIndex(FIndex) : -1;
}

void TvlCustomGridTableItem::SetGroupIndex(Integer Value) {
  if (!FGridView) return;
  if (FGridView->IsAssigningItems() && Value != -1) {
    FGridView->AddItemGroupIndex(this, Value);
    return;
  }
  if (GroupIndex() == Value) return;
  // The visibility is remembered only when the item first joins the grouping (from -1), and not
  // while the view finishes an items assignment.
  if (GroupIndex() == -1 && !FGridView->IsFinishingItemsAssignment()) FWasVisibleBeforeGrouping = Visible();
  TWaitCursor Wait;
  DataController()->ChangeGrouping(FIndex, Value);
}

void TvlCustomGridTableItem::SetIndex(Integer Value) {
  if (!FGridView) return;
  // While restoring a layout the new index is collected by the view instead of moving the item at
  // once.
  if (FGridView->IsRestoring()) {
    FGridView->AddItemRestoredIndex(this, Value);
    return;
  }
  FGridView->ChangeItemIndex(this, Value);
}

void TvlCustomGridTableItem::SetDateTimeGrouping(TvlGridDateTimeGrouping Value) {
  if (FDateTimeGrouping == Value) return;
  FDateTimeGrouping = Value;
  DateTimeGroupingChanged();
}

void TvlCustomGridTableItem::DateTimeGroupingChanged() {
  // The hold lets a handler free the item; the data controller refreshes only if the item
  // survives.
  TDispatchHold Hold(this);  // OnInitGroupingDateRanges may free the item
  InitGroupingDateRanges();
  if (IsDestroying()) return;
  if (TvlCustomDataController* DC = DataController()) DC->Refresh();
}

void TvlCustomGridTableItem::SetDataBinding(TvlGridItemDataBinding* Value) {
  // Copies into the existing binding; with no binding (no view) nothing happens.
  if (FDataBinding) FDataBinding->Assign(Value);
}

void TvlCustomGridTableItem::SetOptions(TvlCustomGridTableItemOptions* Value) { FOptions->Assign(Value); }

void TvlCustomGridTableItem::SetStyles(TvlCustomGridTableItemStyles* Value) { FStyles->Assign(Value); }

void TvlCustomGridTableItem::Changed(TvlGridViewChangeKind AChangeKind) {
  if (FGridView) FGridView->Changed(AChangeKind);
}

// --- Assignment -----------------------------------------------------------------------------------

void TvlCustomGridTableItem::Assign(TPersistent* Source) {
  // Sources that are not table items go to the inherited Assign.
  auto* S = dynamic_cast<TvlCustomGridTableItem*>(Source);
  if (!S) {
    inherited::Assign(Source);
    return;
  }
  SetAlternateCaption(S->FAlternateCaption);
  SetBestFitMaxWidth(S->BestFitMaxWidth());
  SetDataBinding(S->DataBinding());
  // The flag is copied first and the caption set only when the source's caption is assigned. An
  // unassigned source leaves this item's FCaption in place but ignored.
  FIsCaptionAssigned = S->FIsCaptionAssigned;
  if (S->FIsCaptionAssigned) SetCaption(S->FCaption);
  SetDateTimeGrouping(S->DateTimeGrouping());
  SetGroupIndex(S->GroupIndex());
  FIsHeaderAlignmentHorzAssigned = S->FIsHeaderAlignmentHorzAssigned;
  FHeaderAlignmentHorz = S->FHeaderAlignmentHorz;
  FIsHeaderAlignmentVertAssigned = S->FIsHeaderAlignmentVertAssigned;
  FHeaderAlignmentVert = S->FHeaderAlignmentVert;
  SetMinWidth(S->FMinWidth);
  SetOptions(S->Options());
  // Class, then values, then repository item: SetProperties can only copy into the object that
  // SetPropertiesClass created.
  SetPropertiesClass(S->PropertiesClass());
  SetProperties(S->Properties());
  SetRepositoryItem(S->RepositoryItem());
  SetSortOrder(S->SortOrder());
  SetSortIndex(S->SortIndex());
  SetStyles(S->Styles());
  SetTag(S->Tag());
  SetVisible(S->Visible());
  SetVisibleForCustomization(S->VisibleForCustomization());
  // Width, like caption, is copied only when assigned; SetWidth then applies this item's minimum.
  FIsWidthAssigned = S->FIsWidthAssigned;
  if (S->FIsWidthAssigned) SetWidth(S->FWidth);
  // Handlers are copied directly, without the Changed notifications their setters would send.
  FOnCustomDrawCell = S->FOnCustomDrawCell;
  FOnGetCellHint = S->FOnGetCellHint;
  FOnGetDataText = S->FOnGetDataText;
  FOnGetDisplayText = S->FOnGetDisplayText;
  FOnGetFilterDisplayText = S->FOnGetFilterDisplayText;
  FOnGetFilterValues = S->FOnGetFilterValues;
  FOnGetProperties = S->FOnGetProperties;
  FOnGetPropertiesForEdit = S->FOnGetPropertiesForEdit;
  FOnGetStoredProperties = S->FOnGetStoredProperties;
  FOnGetStoredPropertyValue = S->FOnGetStoredPropertyValue;
  FOnInitFilteringDateRanges = S->FOnInitFilteringDateRanges;
  FOnInitGroupingDateRanges = S->FOnInitGroupingDateRanges;
  FOnSetStoredPropertyValue = S->FOnSetStoredPropertyValue;
  FOnUserFiltering = S->FOnUserFiltering;
}

// --- Events ---------------------------------------------------------------------------------------

#define CL_ITEM_EVENT_SETTER(Type, Name, Kind)                        \
  void TvlCustomGridTableItem::Set##Name(const Type& Value) {         \
    if (F##Name == Value) return;                                     \
    F##Name = Value;                                                  \
    Changed(Kind);                                                    \
  }
// Each setter returns on an unchanged handler, otherwise stores it and notifies the view.
// OnGetProperties reports a layout change because it can change properties per record; the other
// handlers report vcProperty.
CL_ITEM_EVENT_SETTER(TvlGridTableDataCellCustomDrawEvent, OnCustomDrawCell, vcProperty)
CL_ITEM_EVENT_SETTER(TvlGridGetCellHintEvent, OnGetCellHint, vcProperty)
CL_ITEM_EVENT_SETTER(TvlGetDataTextEvent, OnGetDataText, vcProperty)
CL_ITEM_EVENT_SETTER(TvlGetDisplayTextEvent, OnGetDisplayText, vcProperty)
CL_ITEM_EVENT_SETTER(TvlGetFilterDisplayTextEvent, OnGetFilterDisplayText, vcProperty)
CL_ITEM_EVENT_SETTER(TvlGetFilterValuesEvent, OnGetFilterValues, vcProperty)
CL_ITEM_EVENT_SETTER(TvlGetPropertiesEvent, OnGetProperties, vcLayout)
CL_ITEM_EVENT_SETTER(TvlGetPropertiesEvent, OnGetPropertiesForEdit, vcProperty)
CL_ITEM_EVENT_SETTER(TvlGridItemGetStoredPropertiesEvent, OnGetStoredProperties, vcProperty)
CL_ITEM_EVENT_SETTER(TvlGridItemGetStoredPropertyValueEvent, OnGetStoredPropertyValue, vcProperty)
CL_ITEM_EVENT_SETTER(TvlGridInitDateRangesEvent, OnInitFilteringDateRanges, vcProperty)
CL_ITEM_EVENT_SETTER(TvlGridInitDateRangesEvent, OnInitGroupingDateRanges, vcProperty)
CL_ITEM_EVENT_SETTER(TvlGridItemSetStoredPropertyValueEvent, OnSetStoredPropertyValue, vcProperty)
CL_ITEM_EVENT_SETTER(TvlGridUserFilteringEvent, OnUserFiltering, vcProperty)
#undef CL_ITEM_EVENT_SETTER

void TvlCustomGridTableItem::DoCustomDrawCell(TvlCanvas* ACanvas, TObject* AViewInfo, Boolean& ADone) {
  // Unlike the other item events, the custom-draw handler receives the view as sender.
  if (Assigned(FOnCustomDrawCell)) FOnCustomDrawCell(FGridView, ACanvas, AViewInfo, ADone);
}

void TvlCustomGridTableItem::DoGetCellHint(TvlCustomGridRecord* ARecord, TObject* ACellViewInfo,
                                           const TPoint& AMousePos, String& AHintText, Boolean& AIsHintMultiLine,
                                           TRect& AHintTextRect) {
  if (Assigned(FOnGetCellHint))
    FOnGetCellHint(this, ARecord, ACellViewInfo, AMousePos, AHintText, AIsHintMultiLine, AHintTextRect);
}

void TvlCustomGridTableItem::DoGetDataText(Integer ARecordIndex, String& AText) {
  if (Assigned(FOnGetDataText)) FOnGetDataText(this, ARecordIndex, AText);
}

void TvlCustomGridTableItem::DoGetDisplayText(TvlCustomGridRecord* ARecord, String& AText) {
  if (Assigned(FOnGetDisplayText)) FOnGetDisplayText(this, ARecord, AText);
}

void TvlCustomGridTableItem::DoGetFilterDisplayText(const Variant& AValue, String& ADisplayText) {
  if (Assigned(FOnGetFilterDisplayText)) FOnGetFilterDisplayText(this, AValue, ADisplayText);
}

void TvlCustomGridTableItem::DoGetFilterValues(TvlDataFilterValueList* AValueList) {
  if (Assigned(FOnGetFilterValues)) FOnGetFilterValues(this, AValueList);
}

TvlCustomEditProperties* TvlCustomGridTableItem::DoGetProperties(TvlCustomGridRecord* ARecord) {
  TvlCustomEditProperties* Result = FPropertiesValue;
  // The handler starts from the item's resolved properties and may replace them; a handler that
  // leaves Result unchanged yields FPropertiesValue.
  if (Assigned(FOnGetProperties)) FOnGetProperties(this, ARecord, Result);
  return Result;
}

void TvlCustomGridTableItem::DoGetPropertiesForEdit(TvlCustomGridRecord* ARecord,
                                                    TvlCustomEditProperties*& AProperties) {
  if (Assigned(FOnGetPropertiesForEdit)) FOnGetPropertiesForEdit(this, ARecord, AProperties);
}

void TvlCustomGridTableItem::DoInitFilteringDateRanges() {
  TDispatchHold Hold(this);
  // The view's handler runs before the item's. If the view's handler frees the item, the item's
  // handler is skipped.
  if (FGridView && Assigned(FGridView->OnInitFilteringDateRanges()))
    FGridView->OnInitFilteringDateRanges()(this, FFilteringDateRanges);
  if (IsDestroying()) return;
  if (Assigned(FOnInitFilteringDateRanges)) FOnInitFilteringDateRanges(this, FFilteringDateRanges);
}

void TvlCustomGridTableItem::DoInitGroupingDateRanges() {
  TDispatchHold Hold(this);
  // Same order as for filtering: the view's handler first, then the item's if the item still
  // exists.
  if (FGridView && Assigned(FGridView->OnInitGroupingDateRanges()))
    FGridView->OnInitGroupingDateRanges()(this, FGroupingDateRanges);
  if (IsDestroying()) return;
  if (Assigned(FOnInitGroupingDateRanges)) FOnInitGroupingDateRanges(this, FGroupingDateRanges);
}

void TvlCustomGridTableItem::DoUserFiltering(const Variant& AValue, const String& ADisplayText) {
  if (Assigned(FOnUserFiltering)) FOnUserFiltering(this, AValue, ADisplayText);
}

// --- Capabilities ---------------------------------------------------------------------------------

namespace {

Boolean Supports(TvlCustomEditProperties* AProperties, TvlEditSupportedOperation AOperation) {
  // Nil properties support no operation, so every capability that needs one is false without
  // properties.
  return AProperties && AProperties->GetSupportedOperations().Contains(AOperation);
}

Boolean IsDateTimeValueType(TvlGridItemDataBinding* ABinding) {
  return ABinding && ABinding->ValueTypeClass() &&
         ABinding->ValueTypeClass()->InheritsFrom(ClassOf<TvlDateTimeValueType>());
}

}  // namespace

Boolean TvlCustomGridTableItem::CanAutoHeight() { return Supports(GetProperties(), esoAutoHeight); }

Boolean TvlCustomGridTableItem::CanFilter(Boolean AVisually) {
  // A non-visual check needs only the properties' support and the item's filtering option. A
  // visual one also needs the view's item-filtering option and the item's popup option.
  if (!Supports(GetProperties(), esoFiltering) || !FOptions->Filtering()) return false;
  if (!AVisually) return true;
  return FGridView && FGridView->OptionsCustomize()->ItemFiltering() && FOptions->FilteringPopup();
}

Boolean TvlCustomGridTableItem::CanFilterUsingChecks() {
  return FGridView && FGridView->FilteringItemPopupMultiSelect() && FOptions->FilteringPopupMultiSelect();
}

Boolean TvlCustomGridTableItem::CanFilterMRUValueItems() {
  // MRU items are never offered when filtering uses checks (multi-select).
  return FGridView && FGridView->FilteringItemMRUItemsList() && FOptions->FilteringMRUItemsList() &&
         !CanFilterUsingChecks();
}

Boolean TvlCustomGridTableItem::CanUseFilteredValuesList() {
  return FGridView && FGridView->FilteringItemFilteredItemsList() && FOptions->FilteringFilteredItemsList();
}

Boolean TvlCustomGridTableItem::CanFocus(TvlCustomGridRecord* ARecord) {
  if (!FGridView || !ActuallyVisible() || !FOptions->Focusing()) return false;
  // With no record, the view's cell-select option decides; with one, the record decides.
  if (!ARecord) return FGridView->TableOptionsSelection()->CellSelect();
  return ARecord->CanFocusCells();
}

Boolean TvlCustomGridTableItem::CanGroup() {
  return Supports(GetProperties(), esoSorting) && FGridView && FGridView->OptionsCustomize()->ItemGrouping() &&
         FOptions->Grouping();
}

Boolean TvlCustomGridTableItem::CanSort() {
  return Supports(GetProperties(), esoSorting) && FGridView && FGridView->OptionsCustomize()->ItemSorting() &&
         FOptions->Sorting();
}

Boolean TvlCustomGridTableItem::CanMove() {
  // At design time items can always be moved.
  if (IsDesigning()) return true;
  return FGridView && FGridView->OptionsCustomize()->ItemMoving() && FOptions->Moving();
}

// An item both first and last is the only visible one and cannot be hidden.
Boolean TvlCustomGridTableItem::CanHide() { return !(IsFirst() && IsLast()) && CanMove(); }

Boolean TvlCustomGridTableItem::CanHorzSize() { return !HasFixedWidth(); }

Boolean TvlCustomGridTableItem::CanIgnoreTimeForFiltering() {
  return IsDateTimeValueType(FDataBinding) && FGridView && FGridView->DateTimeHandling()->IgnoreTimeForFiltering() &&
         FOptions->IgnoreTimeForFiltering();
}

Boolean TvlCustomGridTableItem::CanIncSearch() {
  return Supports(GetProperties(), esoIncSearch) && FGridView && FGridView->TableOptionsBehavior()->IncSearch() &&
         FOptions->IncSearch();
}

Boolean TvlCustomGridTableItem::CanDataInitEditing() {
  return FGridView && DataController()->CanInitEditing(FIndex);
}

Boolean TvlCustomGridTableItem::GetEditable() {
  return FGridView && FGridView->TableOptionsData()->Editing() && FOptions->Editing();
}

Boolean TvlCustomGridTableItem::CanInitEditing() {
  if (!FGridView) return false;
  // Every condition must hold, including a cell view info for the focused record and dceoShowEdit
  // in the data controller's edit operations.
  return CanFocus(FGridView->Controller()->FocusedRecord()) && GetEditable() && GetFocusedCellViewInfo() &&
         (DataController()->EditOperations() & dceoShowEdit) != 0;
}

TvlCustomGridCellViewInfo* TvlCustomGridTableItem::GetFocusedCellViewInfo() {
  if (!FGridView || !FGridView->Controller()->CanFocusCells()) return nullptr;
  TvlCustomGridRecord* R = FGridView->Controller()->FocusedRecord();
  if (!R || !R->ViewInfo()) return nullptr;
  return R->ViewInfo()->GetCellViewInfoByItem(this);
}

TvlGridDateTimeFilters TvlCustomGridTableItem::GetDateTimeFilters() {
  return FGridView ? FGridView->DateTimeHandling()->Filters() : TvlGridDateTimeFilters{};
}

Boolean TvlCustomGridTableItem::ShowButtons(Boolean AIsFocusedRecord) {
  // The item's option wins when it is Always or Never. Otherwise the view's option decides, and
  // without a view the buttons are not shown.
  switch (FOptions->ShowEditButtons()) {
    case isebAlways:
      return true;
    case isebNever:
      return false;
    default:
      break;
  }
  if (!FGridView) return false;
  switch (FGridView->TableOptionsView()->ShowEditButtons()) {
    case gsebAlways:
      return true;
    case gsebForFocusedRecord:
      return AIsFocusedRecord;
    default:
      return false;
  }
}

Boolean TvlCustomGridTableItem::UsesDateTimeFilters(Boolean ARelative) {
  if (!IsDateTimeValueType(FDataBinding)) return false;
  const TvlGridDateTimeFilters F = GetDateTimeFilters();
  // Relative filters count when any relative kind is enabled. Absolute ones count for months or
  // years, or when either level sets an init handler.
  if (ARelative)
    return F.Contains(dtfRelativeDays) || F.Contains(dtfRelativeDayPeriods) || F.Contains(dtfRelativeWeeks) ||
           F.Contains(dtfRelativeMonths) || F.Contains(dtfRelativeYears) || F.Contains(dtfPastFuture);
  return F.Contains(dtfMonths) || F.Contains(dtfYears) || Assigned(FOnInitFilteringDateRanges) ||
         (FGridView && Assigned(FGridView->OnInitFilteringDateRanges()));
}

Boolean TvlCustomGridTableItem::UsesGroupingDateRanges(Boolean AByEvent) {
  if (!IsDateTimeValueType(FDataBinding)) return false;
  if (AByEvent)
    return Assigned(FOnInitGroupingDateRanges) || (FGridView && Assigned(FGridView->OnInitGroupingDateRanges()));
  // Without events, grouping ranges count only when the initialized ranges are not empty.
  return !FGroupingDateRanges->IsEmpty();
}

Boolean TvlCustomGridTableItem::GetSortByDisplayText(Boolean ADefault) {
  // An explicit item option wins. Otherwise an OnGetDataText handler forces sorting by display
  // text, and failing that the default applies only when the properties support it.
  switch (FOptions->SortByDisplayText()) {
    case isbtOn:
      return true;
    case isbtOff:
      return false;
    default:
      break;
  }
  if (Assigned(FOnGetDataText)) return true;
  return ADefault && Supports(GetProperties(), esoSortingByDisplayText);
}

void TvlCustomGridTableItem::InitFilteringDateRanges() {
  // Initialization precedes the handlers, so they see and may change the ranges built from the
  // view's filters.
  FFilteringDateRanges->Init(FGridView ? FGridView->DateTimeHandling() : nullptr, GetDateTimeFilters());
  DoInitFilteringDateRanges();
}

void TvlCustomGridTableItem::InitGroupingDateRanges() {
  TvlCustomGridTableDateTimeHandling* H = FGridView ? FGridView->DateTimeHandling() : nullptr;
  TvlGridDateTimeGrouping G = FDateTimeGrouping;
  // dtgDefault resolves to the view's grouping. Without a view it stays dtgDefault when passed to
  // Init.
  if (G == dtgDefault && H) G = H->Grouping();
  FGroupingDateRanges->Init(H, G);
  DoInitGroupingDateRanges();
}

void TvlCustomGridTableItem::CheckGroupingDateRanges() {
  // Ranges are re-initialized only when a handler may produce them.
  if (UsesGroupingDateRanges(true)) InitGroupingDateRanges();
}

// --- Cells, styles, best fit ----------------------------------------------------------------------

void TvlCustomGridTableItem::AddCell(TvlCustomGridCellViewInfo* ACell) { FCells.push_back(ACell); }

void TvlCustomGridTableItem::RemoveCell(TvlCustomGridCellViewInfo* ACell) {
  // Removing a cell the item does not hold does nothing.
  auto It = std::find(FCells.begin(), FCells.end(), ACell);
  if (It != FCells.end()) FCells.erase(It);
}

TvlCustomEditStyle* TvlCustomGridTableItem::CreateEditStyle() {
  // The style follows the view's look-and-feel only when the view sits in a grid.
  return vlGridCreateEditStyle(GetProperties(), FGridView && FGridView->Grid() ? FGridView->LookAndFeel() : nullptr);
}

TvlCustomEditStyle* TvlCustomGridTableItem::AcquireCellStyle() {
  // Reference-counted: the first acquire creates the style, and each acquire needs one release.
  // With two acquires and one release the style stays; the second release frees it.
  if (!FCellStyle) FCellStyle = CreateEditStyle();
  ++FCellStyleUseCounter;
  return FCellStyle;
}

void TvlCustomGridTableItem::ReleaseCellStyle() {
  // Releasing at a zero count does nothing, so an extra release cannot free a style twice.
  if (FCellStyleUseCounter > 0 && --FCellStyleUseCounter == 0) {
    vlGridFreeEditStyle(FCellStyle);
    FCellStyle = nullptr;
  }
}

void TvlCustomGridTableItem::EditViewDataGetDisplayText(TvlCustomEditViewData* Sender, String& AText) {
  if (!Assigned(FOnGetDisplayText)) return;  // every cell asks: no record looked up for nothing
  // The record comes from the view data's data object set in vlGridEditContentWidth. A data object
  // that is not a record reaches the handler as nil.
  DoGetDisplayText(dynamic_cast<TvlCustomGridRecord*>(vlGridEditViewDataObject(Sender)), AText);
}

TvlCustomEditViewData* TvlCustomGridTableItem::CreateEditViewData(TvlCustomEditProperties* AProperties) {
  // Every view data made here holds one cell-style use. ReleaseEditViewData, FreeCellsEditViewData
  // and the best-fit cleanup each release it.
  return vlGridCreateEditViewData(
      AProperties, AcquireCellStyle(),
      TDelegate<void(TvlCustomEditViewData*, String&)>(this, &TvlCustomGridTableItem::EditViewDataGetDisplayText));
}

TvlCustomEditViewData* TvlCustomGridTableItem::GetEditViewData(TvlCustomEditProperties* AProperties,
                                                               Boolean& AIsLocal) {
  // A local view data is made when OnGetProperties can vary the properties per record, or when no
  // shared one exists. The caller must pass AIsLocal back to ReleaseEditViewData.
  AIsLocal = Assigned(FOnGetProperties) || !FEditViewData;
  if (!AIsLocal) return FEditViewData;
  // Properties shared by several items (a repository item's, the default ones)
  // hold the defaults provider of the item that asked last: the view data
  // takes its alignment and formats from them, so they are this item's first.
  InitProperties(AProperties);
  return CreateEditViewData(AProperties);
}

void TvlCustomGridTableItem::ReleaseEditViewData(TvlCustomEditViewData*& AViewData, Boolean AIsLocal) {
  // Only a local view data is freed with its style use; a shared one is left alone, and the
  // caller's pointer is cleared either way.
  if (AIsLocal) {
    vlGridFreeEditViewData(AViewData);
    ReleaseCellStyle();
  }
  AViewData = nullptr;
}

void TvlCustomGridTableItem::CreateCellsEditViewData() {
  if (FEditViewData) return;
  // Shared content params cached for the previous view data no longer apply.
  FSharedContentParams[0].Valid = FSharedContentParams[1].Valid = false;
  if (TvlCustomEditProperties* P = GetProperties()) FEditViewData = CreateEditViewData(P);
}

void TvlCustomGridTableItem::FreeCellsEditViewData() {
  if (!FEditViewData) return;
  FSharedContentParams[0].Valid = FSharedContentParams[1].Valid = false;
  vlGridFreeEditViewData(FEditViewData);
  FEditViewData = nullptr;
  ReleaseCellStyle();
}

Boolean TvlCustomGridTableItem::SharedContentParams(Integer AParity, Integer AStamp, TvlViewParams& AParams) const {
  // Two slots selected by parity: parity 3 uses slot 1. A hit needs a shared view data, a valid
  // slot and the same stamp.
  const TSharedContentParams& Shared = FSharedContentParams[AParity & 1];
  if (!FEditViewData || !Shared.Valid || Shared.Stamp != AStamp) return false;
  AParams = Shared.Params;
  return true;
}

void TvlCustomGridTableItem::SetSharedContentParams(Integer AParity, Integer AStamp, const TvlViewParams& AParams) {
  if (!FEditViewData) return;
  // Nothing is cached without a shared view data, matching the lookup above.
  FSharedContentParams[AParity & 1] = TSharedContentParams{AParams, AStamp, true};
}

void TvlCustomGridTableItem::InitStyle(TvlCustomEditStyle* AStyle, const TvlViewParams& AParams,
                                       Boolean AIsFocusedRecord) {
  // Only color, font and text color from the params reach the style; the buttons follow
  // ShowButtons for a non-focused or focused record.
  vlGridInitEditStyle(AStyle, AParams.Color, AParams.Font, AParams.TextColor, ShowButtons(AIsFocusedRecord));
}

Integer TvlCustomGridTableItem::CalculateBestFitWidth() {
  TDispatchHold Hold(this);  // the text events may free the item
  TvlCustomEditProperties* P = GetProperties();
  if (!FGridView || !P) return 0;
  TvlCanvas* Canvas = vlGetScreenCanvas();
  // Measures raw values when the properties edit values, otherwise display texts.
  const Boolean ByValue = P->GetEditValueSource(false) == evsValue;
  TvlCustomEditViewData* ViewData = CreateEditViewData(P);
  // The temporary view data and its style use are released on every exit, including the early
  // returns in the loop.
  Finally Release([&] {
    vlGridFreeEditViewData(ViewData);
    ReleaseCellStyle();
  });
  Integer MaxLines = 0;
  // When the record height depends on the data, text is measured wrapped to the view's line limit.
  if (FGridView->IsRecordHeightDependsOnData()) {
    MaxLines = FGridView->TableOptionsView()->CellTextMaxLineCount();
    vlGridSetEditViewDataAutoHeight(ViewData, MaxLines);
  }
  TvlCustomGridTableViewData* Records = FGridView->ViewData();
  Integer First = 0;
  Integer Last = Records->RecordCount() - 1;
  const Integer N = FGridView->TableOptionsBehavior()->BestFitMaxRecordCount();
  // A positive limit measures only N records from the top record. With top 10, N 5 and 100 records
  // it measures 10 to 14; with 12 records, 10 to 11. A limit of zero or less measures all records.
  if (N > 0) {
    First = std::max(FGridView->Controller()->TopRecordIndex(), 0);
    Last = std::min(Last, First + N - 1);
  }
  Integer Widest = 0;
  TvlViewParams Params;
  for (Integer I = First; I <= Last; ++I) {
    TvlCustomGridRecord* R = Records->GetRecord(I);
    // Records without cells take no part in the width.
    if (!R->HasCells()) continue;
    FStyles->GetContentParams(R, Params);
    InitStyle(vlGridEditViewDataStyle(ViewData), Params, false);
    const Variant Value = ByValue ? R->GetValue(FIndex) : Variant(R->GetDisplayText(FIndex));
    // Reading the value or text can run handlers that free the item; the loop stops with 0.
    if (IsDestroying()) return 0;
    Widest = std::max(Widest, vlGridEditContentWidth(ViewData, Canvas, Value, MaxLines, R));
  }
  // The constant part is measured with the params for no record.
  FStyles->GetContentParams(nullptr, Params);
  InitStyle(vlGridEditViewDataStyle(ViewData), Params, false);
  TSize Constant{}, MinContent{};
  vlGridEditConstantPartSize(ViewData, Canvas, MaxLines, Constant, MinContent);
  // For example, widest content 80, constant part 10 and minimum content 4 give max(80, 10) + 4 +
  // 2 = 86. A zero result stays zero.
  Integer Result = std::max(Widest, Integer(Constant.cx)) + MinContent.cx;
  if (Result != 0) Result += 2;
  return Result;
}

Integer TvlCustomGridTableItem::GetBestFitWidth() {
  const Integer W = CalculateBestFitWidth();
  // A non-zero cap limits the measured width: width 120 with cap 100 gives 100.
  return FBestFitMaxWidth != 0 ? std::min(W, FBestFitMaxWidth) : W;
}

void TvlCustomGridTableItem::ApplyBestFit(Boolean ACheckSizingAbility, Boolean AFireEvents) {
  // Pattern views are never fitted, and the sizing check is skipped when the caller asks for it.
  if (!FGridView || FGridView->IsPattern()) return;
  if (ACheckSizingAbility && !CanHorzSize()) return;
  TDispatchHold Hold(this);  // the text events may free the item
  // BestFitApplied runs on every exit, including the early return, unless the item is being
  // destroyed.
  Finally Applied([&] {
    if (!IsDestroying()) BestFitApplied(AFireEvents);
  });
  TWaitCursor Wait;
  const Integer W = GetBestFitWidth();
  if (IsDestroying()) return;
  // ForceWidth lets the fitted width go below MinWidth.
  ForceWidth(W);
  Changed(vcSize);
}

Integer TvlCustomGridTableItem::CalculateDefaultCellHeight(TvlCanvas* ACanvas, TFont* AFont) {
  TvlCustomEditProperties* P = GetProperties();
  if (!P) return 0;
  TvlCustomEditStyle* Style = AcquireCellStyle();
  Finally Release([&] { ReleaseCellStyle(); });
  vlGridSetEditStyleFont(Style, AFont);
  const Integer H = vlGridEditEmptyHeight(P, ACanvas, Style);
  // An empty editor of height 0 gives 0; any other height gets 2 more, matching the best-fit width
  // padding.
  return H != 0 ? H + 2 : 0;
}

// --- Layout storing -------------------------------------------------------------------------------

String TvlCustomGridTableItem::GetStoredObjectName() {
  // With a view storing name, items are stored under their numeric ID instead of their component
  // name.
  if (FGridView && !FGridView->StoringName().empty()) return IntToStr(FID);
  return Name();
}

Boolean TvlCustomGridTableItem::GetStoredProperties(TStrings* AProperties) {
  // Handlers may add names after the six built-in ones; the item always reports that it has stored
  // properties.
  if (GetProperties()) AProperties->Add(kStoredNames[0]);
  for (size_t I = 1; I < std::size(kStoredNames); ++I) AProperties->Add(kStoredNames[I]);
  if (Assigned(FOnGetStoredProperties)) FOnGetStoredProperties(this, AProperties);
  return true;
}

Variant TvlCustomGridTableItem::GetStoredPropertyValue(const String& AName) {
  // Values are returned as ordinals or Booleans; names not handled here go to
  // OnGetStoredPropertyValue, leaving an empty Variant without a handler.
  if (AName == u"AlignmentHorz") {
    TvlCustomEditProperties* P = GetProperties();
    return P ? Variant(Integer(P->Alignment()->Horz())) : Variant();
  }
  if (AName == u"Index") return Variant(FIndex);
  if (AName == u"Visible") return Variant(Visible());
  if (AName == u"SortOrder") return Variant(Integer(SortOrder()));
  if (AName == u"SortIndex") return Variant(SortIndex());
  if (AName == u"WasVisibleBeforeGrouping") return Variant(FWasVisibleBeforeGrouping);
  Variant Result;
  if (Assigned(FOnGetStoredPropertyValue)) FOnGetStoredPropertyValue(this, AName, Result);
  return Result;
}

void TvlCustomGridTableItem::SetStoredPropertyValue(const String& AName, const Variant& AValue) {
  Integer V = 0;
  if (AName == u"AlignmentHorz") {
    TvlCustomEditProperties* P = GetProperties();
    // Ignored without properties, for a value outside taLeftJustify..taCenter, or for an unchanged
    // alignment.
    if (!P || !StoredOrdinal(AValue, taLeftJustify, taCenter, V) || TAlignment(V) == P->Alignment()->Horz()) return;
    // Shared properties (a repository item's or the default) are not changed: the item first gets
    // its own copy of the same class. With no repository item, GetProperties then returns that
    // copy, so only this item's alignment changes.
    if (!FRepositoryItem && !FProperties) {
      SetPropertiesClass(ClassAs<TvlCustomEditProperties>(P->ClassType()));
      FProperties->Assign(P);
    }
    GetProperties()->Alignment()->SetHorz(TAlignment(V));
  } else if (AName == u"Index") {
    // Each value passes a kind and range check first; a rejected value leaves the item unchanged.
    if (StoredOrdinal(AValue, -1, MaxInt, V)) SetIndex(V);
  } else if (AName == u"Visible") {
    Boolean B = false;
    if (StoredBoolean(AValue, B)) SetVisible(B);
  } else if (AName == u"SortOrder") {
    if (StoredOrdinal(AValue, soNone, soDescending, V)) SetSortOrder(TvlDataSortOrder(V));
  } else if (AName == u"SortIndex") {
    if (StoredOrdinal(AValue, -1, MaxInt, V)) SetSortIndex(V);
  } else if (AName == u"WasVisibleBeforeGrouping") {
    Boolean B = false;
    // Written directly, without notifying the view.
    if (StoredBoolean(AValue, B)) FWasVisibleBeforeGrouping = B;
  } else if (Assigned(FOnSetStoredPropertyValue)) {
    // Names not handled above go to the handler; without one they are ignored.
    FOnSetStoredPropertyValue(this, AName, AValue);
  }
}
