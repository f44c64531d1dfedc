/*
 * Implements the table view. It publishes its properties for streaming, registers the view kind at
 * unit start-up, and creates and frees the filter row, new-item row and preview options alongside
 * the base options. It answers the base class's factory queries with the table's own controller,
 * painter, view info, column and option classes. The typed accessors can then cast the base
 * collaborators with static_cast. Its overrides narrow the base rules for offsetting, cell
 * merging, equal-height records, clipboard copying and selected-cell drawing. It also reads and
 * writes four layout values by name and fires each table event only when a handler is assigned.
 */
#include "lib/grid/table/vlGridTableView.h"

#include "lib/grid/table/vlGridTableFooterViewInfo.h"
#include "lib/grid/table/vlGridTablePainter.h"
#include "lib/grid/table/vlGridTableViewInfo.h"
#include "lib/grid/table/vlGridTableViewController.h"
#include "lib/grid/table/vlGridTableViewData.h"
#include "lib/grid/table/vlGridTableViewStyles.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridDataController.h"
#include "lib/grid/core/vlGridRegisteredViews.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/ModuleInit.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Variants.h"

// These names are what streamed forms and the property system see. Each pairs a getter with its
// setter; renaming one breaks forms already stored under the old name.
CL_IMPLEMENT_CLASS_PUBLISHED(TvlGridTableView, P) {
  using V = TvlGridTableView;
  P.Property(u"BackgroundBitmaps", &V::BackgroundBitmaps, &V::SetBackgroundBitmaps);
  P.Property(u"DateTimeHandling", &V::DateTimeHandling, &V::SetDateTimeHandling);
  P.Property(u"Filtering", &V::Filtering, &V::SetFiltering);
  P.Property(u"FilterRow", &V::FilterRow, &V::SetFilterRow);
  P.Property(u"NewItemRow", &V::NewItemRow, &V::SetNewItemRow);
  P.Property(u"OptionsBehavior", &V::OptionsBehavior, &V::SetOptionsBehavior);
  P.Property(u"OptionsCustomize", &V::OptionsCustomize, &V::SetOptionsCustomize);
  P.Property(u"OptionsData", &V::OptionsData, &V::SetOptionsData);
  P.Property(u"OptionsSelection", &V::OptionsSelection, &V::SetOptionsSelection);
  P.Property(u"OptionsView", &V::OptionsView, &V::SetOptionsView);
  P.Property(u"Preview", &V::Preview, &V::SetPreview);
  P.Property(u"Styles", &V::Styles, &V::SetStyles);
  P.Property(u"OnColumnHeaderClick", &V::OnColumnHeaderClick, &V::SetOnColumnHeaderClick);
  P.Property(u"OnColumnPosChanged", &V::OnColumnPosChanged, &V::SetOnColumnPosChanged);
  P.Property(u"OnColumnSizeChanged", &V::OnColumnSizeChanged, &V::SetOnColumnSizeChanged);
  P.Property(u"OnCustomDrawColumnHeader", &V::OnCustomDrawColumnHeader, &V::SetOnCustomDrawColumnHeader);
  P.Property(u"OnCustomDrawFooterCell", &V::OnCustomDrawFooterCell, &V::SetOnCustomDrawFooterCell);
  P.Property(u"OnCustomDrawGroupCell", &V::OnCustomDrawGroupCell, &V::SetOnCustomDrawGroupCell);
  P.Property(u"OnCustomDrawGroupSummaryCell", &V::OnCustomDrawGroupSummaryCell,
             &V::SetOnCustomDrawGroupSummaryCell);
  P.Property(u"OnCustomDrawIndicatorCell", &V::OnCustomDrawIndicatorCell, &V::SetOnCustomDrawIndicatorCell);
  P.Property(u"OnCustomization", &V::OnCustomization, &V::SetOnCustomization);
  P.Property(u"OnInitGroupingDateRanges", &V::OnInitGroupingDateRanges, &V::SetOnInitGroupingDateRanges);
  P.Property(u"OnLeftPosChanged", &V::OnLeftPosChanged, &V::SetOnLeftPosChanged);
}

namespace {

// The table's names in a stored layout. GetStoredProperties lists them and both the get and set
// methods match on them, so changing one stops older stored layouts from being read back.
const char16_t kStoredFooter[] = u"Footer";
const char16_t kStoredGroupByBox[] = u"GroupByBox";
const char16_t kStoredGroupFooters[] = u"GroupFooters";
const char16_t kStoredNewItemRow[] = u"NewItemRow";

// The view kind registers once however often the start-up step runs.
Integer StartupCount = 0;

// Only the first call registers; later calls only count. For example, two calls give a count of 2
// with one registration under "Table", plus the column and style sheet classes.
void Startup() {
  if (StartupCount++ > 0) return;
  vlGridRegisteredViews()->Register(ClassOf<TvlGridTableView>(), u"Table");
  RegisterClasses({ClassOf<TvlGridColumn>(), ClassOf<TvlGridTableViewStyleSheet>()});
}

void Shutdown() {
  // Mirrors Startup. It does nothing if Startup never ran, so the count never goes below zero, and
  // it unregisters only when the count returns to 0. The registry pointer is tested before use.
  if (StartupCount == 0 || --StartupCount > 0) return;
  if (TvlGridRegisteredViews* Views = vlGridRegisteredViews()) Views->Unregister(ClassOf<TvlGridTableView>());
}

// A layout value that is a Boolean ("True", "False" or a Boolean).
Boolean StoredBoolean(const Variant& AValue, Boolean& AResult) {
  // A Variant Boolean is read through its integer value, so any non-zero value counts as true.
  if (VarIsType(AValue, varBoolean)) {
    AResult = AValue.AsInt64() != 0;
    return true;
  }
  // Only "True" or "False", in any letter case, is accepted. Other text such as "yes" or "1"
  // returns false and leaves AResult untouched, so callers keep their current setting.
  if (!VarIsStr(AValue)) return false;
  const String Text = AValue.AsString();
  if (!SameText(Text, u"True") && !SameText(Text, u"False")) return false;
  AResult = SameText(Text, u"True");
  return true;
}

}  // namespace

// Binds Startup and Shutdown to this unit's start-up and shut-down steps, so they run as a pair.
CL_UNIT_STEPS(vlGridTableView, &Startup, &Shutdown);

// --- Creation -------------------------------------------------------------------------------

void TvlGridTableView::Initialize() {
  // Set before inherited::Initialize, so merging is already allowed while the base sets itself up.
  // PrepareLayoutCopy turns it off again for layout copies.
  FAllowCellMerging = true;
  inherited::Initialize();
}

void TvlGridTableView::CreateOptions() {
  // The base options are made first. The three table-only objects are then made from the classes
  // the virtual Get...Class methods return, so a descendant view can supply its own classes.
  inherited::CreateOptions();
  FFilterRow = static_cast<TvlGridFilterRowOptions*>(
      CreateFrom(GetFilterRowOptionsClass(), &TvlCustomGridOptions::Create, static_cast<TvlCustomGridView*>(this)));
  FNewItemRow = static_cast<TvlGridNewItemRowOptions*>(CreateFrom(
      GetNewItemRowOptionsClass(), &TvlCustomGridOptions::Create, static_cast<TvlCustomGridView*>(this)));
  FPreview = static_cast<TvlGridPreview*>(
      CreateFrom(GetPreviewClass(), &TvlCustomGridOptions::Create, static_cast<TvlCustomGridView*>(this)));
}

void TvlGridTableView::DestroyOptions() {
  // Freed in reverse order of creation, before the base options. FreeAndNil leaves each field
  // null.
  FreeAndNil(FPreview);
  FreeAndNil(FNewItemRow);
  FreeAndNil(FFilterRow);
  inherited::DestroyOptions();
}

void TvlGridTableView::AssignProperties(TvlCustomGridView* ASource) {
  // Handlers are copied only from another table view. For any other source, only the base
  // properties are assigned.
  auto* S = dynamic_cast<TvlGridTableView*>(ASource);
  if (S) {
    FOnColumnHeaderClick = S->FOnColumnHeaderClick;
    FOnColumnPosChanged = S->FOnColumnPosChanged;
    FOnColumnSizeChanged = S->FOnColumnSizeChanged;
    FOnCustomDrawColumnHeader = S->FOnCustomDrawColumnHeader;
    FOnCustomDrawFooterCell = S->FOnCustomDrawFooterCell;
    FOnCustomDrawGroupCell = S->FOnCustomDrawGroupCell;
    FOnCustomDrawGroupSummaryCell = S->FOnCustomDrawGroupSummaryCell;
    FOnCustomDrawIndicatorCell = S->FOnCustomDrawIndicatorCell;
    FOnLeftPosChanged = S->FOnLeftPosChanged;
  }
  inherited::AssignProperties(ASource);
  if (S) {
    // The three table-only option objects are copied after the base properties, and only from a
    // table view source.
    FFilterRow->Assign(S->FilterRow());
    FNewItemRow->Assign(S->NewItemRow());
    FPreview->Assign(S->Preview());
  }
}

// --- Class-returning operations -------------------------------------------------------------

TvlCustomGridControllerClass TvlGridTableView::GetControllerClass() { return ClassOf<TvlGridTableController>(); }
TClass TvlGridTableView::GetDataControllerClass() { return ClassOf<TvlGridDataController>(); }
TvlCustomGridPainterClass TvlGridTableView::GetPainterClass() { return ClassOf<TvlGridTablePainter>(); }
TvlCustomGridViewDataClass TvlGridTableView::GetViewDataClass() { return ClassOf<TvlGridViewData>(); }
TvlCustomGridViewInfoClass TvlGridTableView::GetViewInfoClass() { return ClassOf<TvlGridTableViewInfo>(); }
// The cache keeps one item per row across recalculations.
TvlCustomGridViewInfoCacheClass TvlGridTableView::GetViewInfoCacheClass() {
  return ClassOf<TvlCustomGridTableViewInfoCache>();
}
TvlCustomGridOptionsClass TvlGridTableView::GetBackgroundBitmapsClass() {
  return ClassOf<TvlGridTableBackgroundBitmaps>();
}
TvlCustomGridOptionsClass TvlGridTableView::GetOptionsBehaviorClass() { return ClassOf<TvlGridTableOptionsBehavior>(); }
TvlCustomGridOptionsClass TvlGridTableView::GetOptionsDataClass() { return ClassOf<TvlGridTableOptionsData>(); }
TvlCustomGridOptionsClass TvlGridTableView::GetOptionsSelectionClass() {
  return ClassOf<TvlGridTableOptionsSelection>();
}
TvlCustomGridOptionsClass TvlGridTableView::GetOptionsViewClass() { return ClassOf<TvlGridTableOptionsView>(); }
TvlCustomGridStylesClass TvlGridTableView::GetStylesClass() { return ClassOf<TvlGridTableViewStyles>(); }
TvlCustomGridOptionsClass TvlGridTableView::GetDateTimeHandlingClass() {
  return ClassOf<TvlGridTableDateTimeHandling>();
}
TvlCustomGridOptionsClass TvlGridTableView::GetFilteringClass() { return ClassOf<TvlGridTableFiltering>(); }
TvlCustomGridOptionsClass TvlGridTableView::GetOptionsCustomizeClass() {
  return ClassOf<TvlGridTableOptionsCustomize>();
}
// Every item CreateItem makes is of this class, which is what lets CreateColumn, Columns,
// VisibleColumns and GroupedColumns cast with static_cast.
TClassOf<TvlCustomGridTableItem> TvlGridTableView::GetItemClass() { return ClassOf<TvlGridColumn>(); }
TClassOf<TvlDataSummaryItem> TvlGridTableView::GetSummaryItemClass() { return ClassOf<TvlGridTableSummaryItem>(); }
TClassOf<TvlDataSummaryGroupItemLink> TvlGridTableView::GetSummaryGroupItemLinkClass() {
  return ClassOf<TvlGridTableSummaryGroupItemLink>();
}
// CreateOptions builds the special rows' options and the preview from these three defaults. A
// descendant overrides them to supply its own classes.
TvlGridSpecialRowOptionsClass TvlGridTableView::GetFilterRowOptionsClass() {
  return ClassOf<TvlGridFilterRowOptions>();
}
TvlGridSpecialRowOptionsClass TvlGridTableView::GetNewItemRowOptionsClass() {
  return ClassOf<TvlGridNewItemRowOptions>();
}
TvlCustomGridOptionsClass TvlGridTableView::GetPreviewClass() { return ClassOf<TvlGridPreview>(); }

// --- Columns and typed accessors ------------------------------------------------------------

TvlGridColumn* TvlGridTableView::CreateColumn() { return static_cast<TvlGridColumn*>(CreateItem()); }
TvlGridColumn* TvlGridTableView::Columns(Integer AIndex) const { return static_cast<TvlGridColumn*>(Items(AIndex)); }
// Copies Value's settings into the column already at AIndex; the column object itself stays the
// same.
void TvlGridTableView::SetColumns(Integer AIndex, TvlGridColumn* Value) { Columns(AIndex)->Assign(Value); }
TvlGridColumn* TvlGridTableView::VisibleColumns(Integer AIndex) const {
  return static_cast<TvlGridColumn*>(VisibleItems(AIndex));
}
TvlGridColumn* TvlGridTableView::GroupedColumns(Integer AIndex) const {
  return static_cast<TvlGridColumn*>(GroupedItems(AIndex));
}

TvlGridTableController* TvlGridTableView::Controller() const {
  // The cast holds because GetControllerClass picks the table controller. Painter, ViewData and
  // ViewInfo rely on their own Get...Class methods in the same way.
  return static_cast<TvlGridTableController*>(TvlCustomGridView::Controller());
}
TvlGridTablePainter* TvlGridTableView::Painter() const {
  return static_cast<TvlGridTablePainter*>(TvlCustomGridView::Painter());
}
TvlGridViewData* TvlGridTableView::ViewData() const {
  return static_cast<TvlGridViewData*>(TvlCustomGridView::ViewData());
}
TvlGridTableViewInfo* TvlGridTableView::ViewInfo() const {
  return static_cast<TvlGridTableViewInfo*>(TvlCustomGridView::ViewInfo());
}
void TvlGridTableView::SetDataController(TvlGridDataController* Value) {
  TvlCustomGridTableView::SetDataController(Value);
}
TvlGridTableBackgroundBitmaps* TvlGridTableView::BackgroundBitmaps() const {
  return static_cast<TvlGridTableBackgroundBitmaps*>(TvlCustomGridView::BackgroundBitmaps());
}
void TvlGridTableView::SetBackgroundBitmaps(TvlGridTableBackgroundBitmaps* Value) {
  // Setters like this one copy Value into the view's existing object instead of storing the
  // pointer, so the view's own object stays in place.
  BackgroundBitmaps()->Assign(Value);
}
TvlGridTableDateTimeHandling* TvlGridTableView::DateTimeHandling() const {
  return static_cast<TvlGridTableDateTimeHandling*>(TvlCustomGridTableView::DateTimeHandling());
}
void TvlGridTableView::SetDateTimeHandling(TvlGridTableDateTimeHandling* Value) {
  // DateTimeHandling, Filtering and OptionsCustomize are handed to the base class setter instead
  // of being assigned here.
  TvlCustomGridTableView::SetDateTimeHandling(Value);
}
TvlGridTableFiltering* TvlGridTableView::Filtering() const {
  return static_cast<TvlGridTableFiltering*>(TvlCustomGridTableView::Filtering());
}
void TvlGridTableView::SetFiltering(TvlGridTableFiltering* Value) { TvlCustomGridTableView::SetFiltering(Value); }
// FilterRow, NewItemRow and Preview belong to this class, so their setters assign straight into
// the objects CreateOptions made.
void TvlGridTableView::SetFilterRow(TvlGridFilterRowOptions* Value) { FFilterRow->Assign(Value); }
void TvlGridTableView::SetNewItemRow(TvlGridNewItemRowOptions* Value) { FNewItemRow->Assign(Value); }
TvlGridTableOptionsBehavior* TvlGridTableView::OptionsBehavior() const {
  return static_cast<TvlGridTableOptionsBehavior*>(TvlCustomGridView::OptionsBehavior());
}
void TvlGridTableView::SetOptionsBehavior(TvlGridTableOptionsBehavior* Value) { OptionsBehavior()->Assign(Value); }
TvlGridTableOptionsCustomize* TvlGridTableView::OptionsCustomize() const {
  return static_cast<TvlGridTableOptionsCustomize*>(TvlCustomGridTableView::OptionsCustomize());
}
void TvlGridTableView::SetOptionsCustomize(TvlGridTableOptionsCustomize* Value) {
  TvlCustomGridTableView::SetOptionsCustomize(Value);
}
TvlGridTableOptionsData* TvlGridTableView::OptionsData() const {
  return static_cast<TvlGridTableOptionsData*>(TvlCustomGridView::OptionsData());
}
void TvlGridTableView::SetOptionsData(TvlGridTableOptionsData* Value) { OptionsData()->Assign(Value); }
TvlGridTableOptionsSelection* TvlGridTableView::OptionsSelection() const {
  return static_cast<TvlGridTableOptionsSelection*>(TvlCustomGridView::OptionsSelection());
}
void TvlGridTableView::SetOptionsSelection(TvlGridTableOptionsSelection* Value) {
  OptionsSelection()->Assign(Value);
}
TvlGridTableOptionsView* TvlGridTableView::OptionsView() const {
  return static_cast<TvlGridTableOptionsView*>(TvlCustomGridView::OptionsView());
}
void TvlGridTableView::SetOptionsView(TvlGridTableOptionsView* Value) { OptionsView()->Assign(Value); }
void TvlGridTableView::SetPreview(TvlGridPreview* Value) { FPreview->Assign(Value); }
TvlGridTableViewStyles* TvlGridTableView::Styles() const {
  return static_cast<TvlGridTableViewStyles*>(TvlCustomGridView::Styles());
}
void TvlGridTableView::SetStyles(TvlGridTableViewStyles* Value) { Styles()->Assign(Value); }

// --- What the table view changes of the base ------------------------------------------------

Boolean TvlGridTableView::CanCellMerging() {
  // All three conditions must hold. For example, an active preview or a RowSeparatorWidth of 1
  // turns merging off even while it is allowed.
  return FAllowCellMerging && !FPreview->Active() && OptionsView()->RowSeparatorWidth() == 0;
}

Boolean TvlGridTableView::CanOffset(Integer ARecordCountDelta) {
  // A master view never offsets by records; any other view follows the base rule.
  return !IsMaster() && inherited::CanOffset(ARecordCountDelta);
}

Boolean TvlGridTableView::CanOffsetHorz() {
  // With no grid, only the master test applies. A master without grouped columns can still offset
  // horizontally.
  return !(Grid() && Grid()->UpdateLocked()) && !(IsMaster() && GroupedColumnCount() > 0);
}

Boolean TvlGridTableView::HideExpandButtonsForEmptyDetails() { return !OptionsView()->ExpandButtonsForEmptyDetails(); }

void TvlGridTableView::DetailDataChanged(TvlCustomGridView* ADetail) {
  inherited::DetailDataChanged(ADetail);
  // A detail's data change is escalated to a size change only when expand buttons of empty details
  // are hidden.
  if (HideExpandButtonsForEmptyDetails()) Changed(vcSize);
}

Boolean TvlGridTableView::IsSizeDependentOnBounds() {
  // The size follows the bounds when columns fit the width, the preview is active or the view is a
  // master, on top of the base reasons.
  return inherited::IsSizeDependentOnBounds() || OptionsView()->ColumnAutoWidth() || FPreview->Active() ||
         IsMaster();
}

Boolean TvlGridTableView::IsEqualHeightRecords() {
  TvlGridTableOptionsView* View = OptionsView();
  // The base must agree, and none of these may apply: vertical-only grid lines with no row
  // separator, an active preview, grouping, or being a master. For example, glVertical with
  // RowSeparatorWidth 0 gives false, while glVertical with width 2 passes that test.
  return inherited::IsEqualHeightRecords() &&
         !(View->GridLines() == glVertical && View->RowSeparatorWidth() == 0) && !FPreview->Active() &&
         GroupedColumnCount() == 0 && !IsMaster();
}

Boolean TvlGridTableView::IsRecordHeightDependsOnData() {
  // A record's height depends on data only when the preview is both active and auto-height.
  return inherited::IsRecordHeightDependsOnData() || (FPreview->Active() && FPreview->AutoHeight());
}

void TvlGridTableView::GetItemsListForClipboard(std::vector<TvlCustomGridTableItem*>& AList) {
  // The list is rebuilt from scratch: columns in visible order, then the preview column if any.
  AList.clear();
  // Without cell multi-select, or when copying all, every visible column goes. Otherwise only
  // selected ones do; for example, 5 visible columns with 2 selected give those 2.
  const Boolean AllColumns = IsCopyingAllToClipboard() || !OptionsSelection()->CellMultiSelect();
  for (Integer I = 0; I < VisibleColumnCount(); ++I)
    if (AllColumns || VisibleColumns(I)->Selected()) AList.push_back(VisibleColumns(I));
  // Active means the preview is visible with a column, so the pushed column is non-null.
  if (OptionsBehavior()->CopyPreviewToClipboard() && FPreview->Active()) AList.push_back(FPreview->Column());
}

void TvlGridTableView::ItemVisibilityToggled(TvlCustomGridTableItem* AItem, Boolean AVisible) {
  TvlGridTableController* C = Controller();
  // Hiding the column that anchors a cell selection moves the anchor to the focused column first,
  // so the base call already sees the new anchor.
  if (!AVisible && C && static_cast<TvlCustomGridTableItem*>(C->CellSelectionAnchor()) == AItem)
    C->SetCellSelectionAnchor(C->FocusedColumn());
  inherited::ItemVisibilityToggled(AItem, AVisible);
}

Boolean TvlGridTableView::DrawDataCellSelected(TvlCustomGridRecord* ARecord, TvlCustomGridTableItem* AItem,
                                               TvlCustomGridCellViewInfo* ACellViewInfo, Boolean AUseViewInfo) {
  // The table's rule applies only with cell multi-select on and a row that supports it; otherwise
  // the base decides.
  if (!OptionsSelection()->CellMultiSelect())
    return inherited::DrawDataCellSelected(ARecord, AItem, ACellViewInfo, AUseViewInfo);
  auto* Row = dynamic_cast<TvlCustomGridRow*>(ARecord);
  if (!Row || !Row->SupportsCellMultiSelect())
    return inherited::DrawDataCellSelected(ARecord, AItem, ACellViewInfo, AUseViewInfo);
  auto* Column = dynamic_cast<TvlGridColumn*>(AItem);
  // A cell of an unselected column, or of an item that is not a table column, is drawn as not
  // selected.
  if (!Column || !Column->Selected()) return false;
  Boolean Editing;
  // The cell's view info tells editing when asked for and given. Otherwise the editing controller
  // does: it must be editing AItem and ARecord must be focused.
  if (AUseViewInfo && ACellViewInfo) {
    Editing = ACellViewInfo->IsEditing();
  } else {
    TvlGridEditingController* E = Controller() ? Controller()->EditingController() : nullptr;
    Editing = E && E->IsEditing() && E->EditingItem() == AItem && ARecord->Focused();
  }
  // A selected cell shows as selected except while it is being edited.
  return !Editing;
}

void TvlGridTableView::AssignLayoutFrom(TvlCustomGridTableView* AView) {
  // The update bracket merges base and table changes into one update. Finally runs EndUpdate even
  // if an assignment throws.
  BeginUpdate();
  Finally End([&] { EndUpdate(); });
  inherited::AssignLayoutFrom(AView);
  // Only another table view supplies the five view settings copied here: data row height, footer,
  // group-by box, group footers and group row height.
  if (auto* From = dynamic_cast<TvlGridTableView*>(AView)) {
    TvlGridTableOptionsView* S = From->OptionsView();
    TvlGridTableOptionsView* D = OptionsView();
    D->SetDataRowHeight(S->DataRowHeight());
    D->SetFooter(S->Footer());
    D->SetGroupByBox(S->GroupByBox());
    D->SetGroupFooters(S->GroupFooters());
    D->SetGroupRowHeight(S->GroupRowHeight());
  }
}

void TvlGridTableView::PrepareLayoutCopy(TvlCustomGridTableView* AView) {
  inherited::PrepareLayoutCopy(AView);
  // A layout copy never merges cells, whatever the source allows.
  if (auto* Copy = dynamic_cast<TvlGridTableView*>(AView)) Copy->FAllowCellMerging = false;
}

String TvlGridTableView::GetLayoutCustomizationFormCaption() { return u"Columns customization"; }

// --- Stored layouts -------------------------------------------------------------------------

Boolean TvlGridTableView::GetStoredProperties(TStrings* AProperties) {
  // The table's names come before those the base adds. The result is the base's answer.
  AProperties->Add(kStoredFooter);
  AProperties->Add(kStoredGroupByBox);
  AProperties->Add(kStoredGroupFooters);
  AProperties->Add(kStoredNewItemRow);
  return inherited::GetStoredProperties(AProperties);
}

Variant TvlGridTableView::GetStoredPropertyValue(const String& AName) {
  if (AName == kStoredFooter) return Variant(OptionsView()->Footer());
  if (AName == kStoredGroupByBox) return Variant(OptionsView()->GroupByBox());
  // Group footers are stored as the mode's ordinal, which SetStoredPropertyValue checks against
  // the range gfInvisible to gfAlwaysVisible.
  if (AName == kStoredGroupFooters) return Variant(Integer(OptionsView()->GroupFooters()));
  if (AName == kStoredNewItemRow) return Variant(FNewItemRow->Visible());
  return inherited::GetStoredPropertyValue(AName);
}

void TvlGridTableView::SetStoredPropertyValue(const String& AName, const Variant& AValue) {
  // B is only a scratch value: a setting changes only when StoredBoolean accepts the value, so an
  // unreadable value keeps the current one.
  Boolean B = false;
  if (AName == kStoredFooter) {
    if (StoredBoolean(AValue, B)) OptionsView()->SetFooter(B);
  } else if (AName == kStoredGroupByBox) {
    if (StoredBoolean(AValue, B)) OptionsView()->SetGroupByBox(B);
  } else if (AName == kStoredGroupFooters) {
    // Older layouts hold a Boolean as text; newer ones the mode's ordinal.
    if (VarIsStr(AValue)) {
      // Text "True" becomes gfVisibleWhenExpanded and "False" becomes gfInvisible, so
      // gfAlwaysVisible can only come from an ordinal.
      if (StoredBoolean(AValue, B)) OptionsView()->SetGroupFooters(B ? gfVisibleWhenExpanded : gfInvisible);
    } else if (VarIsOrdinal(AValue)) {
      const Int64 Mode = AValue.AsInt64();
      // An ordinal outside the enum's range, such as -1 or 7, is ignored.
      if (Mode >= gfInvisible && Mode <= gfAlwaysVisible) OptionsView()->SetGroupFooters(TvlGridGroupFootersMode(Mode));
    }
  } else if (AName == kStoredNewItemRow) {
    if (StoredBoolean(AValue, B)) FNewItemRow->SetVisible(B);
  } else {
    // Names the table does not own go to the base, which handles its own stored values.
    inherited::SetStoredPropertyValue(AName, AValue);
  }
}

// --- Event firers ---------------------------------------------------------------------------

void TvlGridTableView::DoColumnHeaderClick(TvlGridColumn* AColumn) {
  // Each firer calls its handler only when one is assigned; otherwise nothing happens.
  if (Assigned(FOnColumnHeaderClick)) FOnColumnHeaderClick(this, AColumn);
}

void TvlGridTableView::DoColumnPosChanged(TvlGridColumn* AColumn) {
  if (Assigned(FOnColumnPosChanged)) FOnColumnPosChanged(this, AColumn);
}

void TvlGridTableView::DoColumnSizeChanged(TvlGridColumn* AColumn) {
  if (Assigned(FOnColumnSizeChanged)) FOnColumnSizeChanged(this, AColumn);
}

void TvlGridTableView::DoCustomDrawColumnHeader(TvlCanvas* ACanvas, TvlCustomGridCellViewInfo* AViewInfo,
                                                Boolean& ADone) {
  // ADone is passed to the handler by reference. With no handler it stays as the caller set it.
  if (HasCustomDrawColumnHeader()) FOnCustomDrawColumnHeader(this, ACanvas, AViewInfo, ADone);
}

void TvlGridTableView::DoCustomDrawFooterCell(TvlCanvas* ACanvas, TvlCustomGridCellViewInfo* AViewInfo,
                                              Boolean& ADone) {
  if (HasCustomDrawFooterCell()) FOnCustomDrawFooterCell(this, ACanvas, AViewInfo, ADone);
}

void TvlGridTableView::DoCustomDrawGroupCell(TvlCanvas* ACanvas, TvlGridTableCellViewInfo* AViewInfo,
                                             Boolean& ADone) {
  if (HasCustomDrawGroupCell()) FOnCustomDrawGroupCell(this, ACanvas, AViewInfo, ADone);
}

void TvlGridTableView::DoCustomDrawGroupSummaryCell(TvlCanvas* ACanvas, TvlGridGroupRow* ARow,
                                                    TvlGridColumn* AColumn, TvlDataSummaryItem* ASummaryItem,
                                                    TvlCustomGridCellViewInfo* AViewInfo, Boolean& ADone) {
  if (HasCustomDrawGroupSummaryCell())
    FOnCustomDrawGroupSummaryCell(this, ACanvas, ARow, AColumn, ASummaryItem, AViewInfo, ADone);
}

void TvlGridTableView::DoCustomDrawIndicatorCell(TvlCanvas* ACanvas, TvlCustomGridIndicatorItemViewInfo* AViewInfo,
                                                 Boolean& ADone) {
  if (HasCustomDrawIndicatorCell()) FOnCustomDrawIndicatorCell(this, ACanvas, AViewInfo, ADone);
}

void TvlGridTableView::DoSelectionChanged() {
  // While the controller defers selection reports, nothing is reported here.
  if (TvlGridTableController* C = Controller(); C && C->DeferSelectionReport()) return;
  inherited::DoSelectionChanged();
}

void TvlGridTableView::DoLeftPosChanged() {
  if (Assigned(FOnLeftPosChanged)) FOnLeftPosChanged(this);
}

// --- Access ---------------------------------------------------------------------------------

void TvlGridTableViewAccess::DoColumnPosChanged(TvlGridTableView* AInstance, TvlGridColumn* AColumn) {
  // These forwarders let other units reach the view's protected operations through the friend
  // class, without making those operations public.
  AInstance->DoColumnPosChanged(AColumn);
}
void TvlGridTableViewAccess::DoCustomDrawGroupCell(TvlGridTableView* AInstance, TvlCanvas* ACanvas,
                                                   TvlGridTableCellViewInfo* AViewInfo, Boolean& ADone) {
  AInstance->DoCustomDrawGroupCell(ACanvas, AViewInfo, ADone);
}
void TvlGridTableViewAccess::DoCustomDrawGroupSummaryCell(TvlGridTableView* AInstance, TvlCanvas* ACanvas,
                                                          TvlGridGroupRow* ARow, TvlGridColumn* AColumn,
                                                          TvlDataSummaryItem* ASummaryItem,
                                                          TvlCustomGridCellViewInfo* AViewInfo, Boolean& ADone) {
  AInstance->DoCustomDrawGroupSummaryCell(ACanvas, ARow, AColumn, ASummaryItem, AViewInfo, ADone);
}
Boolean TvlGridTableViewAccess::HasCustomDrawGroupCell(TvlGridTableView* AInstance) {
  return AInstance->HasCustomDrawGroupCell();
}
Boolean TvlGridTableViewAccess::HasCustomDrawGroupSummaryCell(TvlGridTableView* AInstance) {
  return AInstance->HasCustomDrawGroupSummaryCell();
}
