/*
 * Publishes and implements the view-wide option groups of a table view: date and time handling,
 * behavior, customization, data, selection and view appearance. Each group is created with the
 * grid view and sets its defaults in Create. In Assign it copies another group of its kind through
 * its setters, so their side effects run. It reports changes through Changed with a change kind
 * that says how much must be redone. The helpers below reach the table view and its controller
 * through a dynamic cast, so they give null for a view of another kind; some setters also act on
 * the controller, the data controller, the grid site or the navigators.
 */
#include "lib/grid/records/vlGridRecordViewOptions.h"

#include "lib/data/vlDataController.h"
#include "lib/foundation/nbCore.h"
#include "lib/grid/core/vlGridConsts.h"
#include "lib/grid/records/vlGridRecordView.h"
#include "lib/grid/records/vlGridRecordViewItem.h"
#include "platform/classes/Filer.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Locale.h"

CL_IMPLEMENT_CLASS_PUBLISHED(TvlCustomGridTableDateTimeHandling, P) {
  using O = TvlCustomGridTableDateTimeHandling;
  // DateFormat, Grouping, HourFormat, UseLongDateFormat and UseShortTimeFormat are copied by
  // Assign but not published in this list.
  P.Property(u"Filters", &O::Filters, &O::SetFilters).Default(Integer(0));
  P.Property(u"IgnoreTimeForFiltering", &O::IgnoreTimeForFiltering, &O::SetIgnoreTimeForFiltering)
      .Default(false);
  P.Property(u"MonthFormat", &O::MonthFormat, &O::SetMonthFormat);
  P.Property(u"YearFormat", &O::YearFormat, &O::SetYearFormat);
}
CL_IMPLEMENT_CLASS_PUBLISHED(TvlCustomGridTableOptionsBehavior, P) {
  using O = TvlCustomGridTableOptionsBehavior;
  // The true defaults match the five fields Create turns on. BestFitMaxRecordCount,
  // FocusCellOnCycle, IncSearchItem and PullFocusing are copied by Assign but not published here.
  P.Property(u"AlwaysShowEditor", &O::AlwaysShowEditor, &O::SetAlwaysShowEditor).Default(false);
  P.Property(u"CellHints", &O::CellHints, &O::SetCellHints).Default(false);
  P.Property(u"CopyCaptionsToClipboard", &O::CopyCaptionsToClipboard, &O::SetCopyCaptionsToClipboard)
      .Default(true);
  P.Property(u"DragDropText", &O::DragDropText, &O::SetDragDropText).Default(false);
  P.Property(u"DragFocusing", &O::DragFocusing, &O::SetDragFocusing).Default(dfNone);
  P.Property(u"DragHighlighting", &O::DragHighlighting, &O::SetDragHighlighting).Default(true);
  P.Property(u"DragOpening", &O::DragOpening, &O::SetDragOpening).Default(true);
  P.Property(u"DragScrolling", &O::DragScrolling, &O::SetDragScrolling).Default(true);
  P.Property(u"FocusCellOnTab", &O::FocusCellOnTab, &O::SetFocusCellOnTab).Default(false);
  P.Property(u"FocusFirstCellOnNewRecord", &O::FocusFirstCellOnNewRecord, &O::SetFocusFirstCellOnNewRecord)
      .Default(false);
  P.Property(u"GoToNextCellOnEnter", &O::GoToNextCellOnEnter, &O::SetGoToNextCellOnEnter).Default(false);
  P.Property(u"ImmediateEditor", &O::ImmediateEditor, &O::SetImmediateEditor).Default(true);
  P.Property(u"IncSearch", &O::IncSearch, &O::SetIncSearch).Default(false);
  P.Property(u"NavigatorHints", &O::NavigatorHints, &O::SetNavigatorHints).Default(false);
}
// The customization options are registered here without published properties.
CL_IMPLEMENT_CLASS(TvlCustomGridTableOptionsCustomize)
CL_IMPLEMENT_CLASS_PUBLISHED(TvlCustomGridTableOptionsData, P) {
  using O = TvlCustomGridTableOptionsData;
  // Only Appending defaults to false; the other five start true in Create.
  P.Property(u"Appending", &O::Appending, &O::SetAppending).Default(false);
  P.Property(u"CancelOnExit", &O::CancelOnExit, &O::SetCancelOnExit).Default(true);
  P.Property(u"Deleting", &O::Deleting, &O::SetDeleting).Default(true);
  P.Property(u"DeletingConfirmation", &O::DeletingConfirmation, &O::SetDeletingConfirmation).Default(true);
  P.Property(u"Editing", &O::Editing, &O::SetEditing).Default(true);
  P.Property(u"Inserting", &O::Inserting, &O::SetInserting).Default(true);
}
CL_IMPLEMENT_CLASS_PUBLISHED(TvlCustomGridTableOptionsSelection, P) {
  using O = TvlCustomGridTableOptionsSelection;
  P.Property(u"CellSelect", &O::CellSelect, &O::SetCellSelect).Default(true);
  P.Property(u"HideFocusRectOnExit", &O::HideFocusRectOnExit, &O::SetHideFocusRectOnExit).Default(true);
  P.Property(u"HideSelection", &O::HideSelection, &O::SetHideSelection).Default(false);
  // InvertSelect and MultiSelect are stored by predicate instead of by default. MultiSelect has no
  // field here and lives in the data controller.
  P.Property(u"InvertSelect", &O::InvertSelect, &O::SetInvertSelect).Stored(&O::IsInvertSelectStored);
  P.Property(u"MultiSelect", &O::MultiSelect, &O::SetMultiSelect).Stored(&O::IsMultiSelectStored);
  P.Property(u"UnselectFocusedRecordOnExit", &O::UnselectFocusedRecordOnExit,
             &O::SetUnselectFocusedRecordOnExit)
      .Default(true);
}
CL_IMPLEMENT_CLASS_PUBLISHED(TvlCustomGridTableOptionsView, P) {
  using O = TvlCustomGridTableOptionsView;
  P.Property(u"CellEndEllipsis", &O::CellEndEllipsis, &O::SetCellEndEllipsis).Default(false);
  P.Property(u"FocusRect", &O::FocusRect, &O::SetFocusRect).Default(true);
  P.Property(u"Navigator", &O::Navigator, &O::SetNavigator).Default(false);
  // 50 matches the offset that Create sets.
  P.Property(u"NavigatorOffset", &O::NavigatorOffset, &O::SetNavigatorOffset).Default(50);
  // Stored only when the text differs from the resource text Create puts in, so an untouched text
  // is not written.
  P.Property(u"NoDataToDisplayInfoText", &O::NoDataToDisplayInfoText, &O::SetNoDataToDisplayInfoText)
      .Stored(&O::IsNoDataToDisplayInfoTextStored);
  P.Property(u"ShowEditButtons", &O::ShowEditButtons, &O::SetShowEditButtons).Default(gsebNever);
}

namespace {

TvlCustomGridTableView* TableViewOf(TvlCustomGridOptions* AOptions) {
  // Null when the options' view is not a table view, which makes the helpers below do nothing.
  return dynamic_cast<TvlCustomGridTableView*>(AOptions->GridView());
}

TvlCustomGridTableController* ControllerOf(TvlCustomGridOptions* AOptions) {
  TvlCustomGridTableView* V = TableViewOf(AOptions);
  return V ? V->Controller() : nullptr;
}

void RefreshNavigatorsOf(TvlCustomGridOptions* AOptions) {
  if (TvlCustomGridTableView* V = TableViewOf(AOptions)) V->RefreshNavigators();
}

}  // namespace

// --- Date-time handling ---------------------------------------------------------------------------

void TvlCustomGridTableDateTimeHandling::Create(TvlCustomGridView* AGridView) {
  inherited::Create(AGridView);
  // Grouping starts at the concrete dtgByDateAndTime, never dtgDefault, matching what SetGrouping
  // stores.
  FGrouping = dtgByDateAndTime;
  FUseLongDateFormat = true;
  FUseShortTimeFormat = true;
}

void TvlCustomGridTableDateTimeHandling::Assign(TPersistent* Source) {
  // The inherited part comes first, then each value goes through its setter. A differing grouping
  // therefore renotifies the items, and a differing time flag refreshes the data controller.
  inherited::Assign(Source);
  if (auto* S = dynamic_cast<TvlCustomGridTableDateTimeHandling*>(Source)) {
    SetDateFormat(S->DateFormat());
    SetFilters(S->Filters());
    SetGrouping(S->Grouping());
    SetHourFormat(S->HourFormat());
    SetIgnoreTimeForFiltering(S->IgnoreTimeForFiltering());
    SetMonthFormat(S->MonthFormat());
    SetUseLongDateFormat(S->UseLongDateFormat());
    SetUseShortTimeFormat(S->UseShortTimeFormat());
    SetYearFormat(S->YearFormat());
  }
}

TvlCustomGridTableView* TvlCustomGridTableDateTimeHandling::TableView() const {
  // Null for a view of another kind; GroupingChanged then only reports a property change.
  return dynamic_cast<TvlCustomGridTableView*>(GridView());
}

String TvlCustomGridTableDateTimeHandling::GetDateFormat() {
  // An explicit format wins. Otherwise UseLongDateFormat picks the locale's long date format or an
  // empty string: an empty FDateFormat with the flag on gives FormatSettings().LongDateFormat.
  if (!FDateFormat.empty()) return FDateFormat;
  return FUseLongDateFormat ? FormatSettings().LongDateFormat : String();
}

String TvlCustomGridTableDateTimeHandling::GetHourFormat() {
  // Same order for time: the explicit format, then the locale's short time format when
  // UseShortTimeFormat is on, else an empty string.
  if (!FHourFormat.empty()) return FHourFormat;
  return FUseShortTimeFormat ? FormatSettings().ShortTimeFormat : String();
}

String TvlCustomGridTableDateTimeHandling::GetMonthFormat() {
  // An empty field stands for the grid's resource format, while the field itself stays empty.
  return FMonthFormat.empty() ? vlGetResourceStringText(svlGridMonthFormat) : FMonthFormat;
}

String TvlCustomGridTableDateTimeHandling::GetYearFormat() {
  return FYearFormat.empty() ? vlGetResourceStringText(svlGridYearFormat) : FYearFormat;
}

void TvlCustomGridTableDateTimeHandling::SetFormat(String& AField, const String& Value) {
  // All four format setters share this: equal text does nothing, and a new text reports vcSize.
  if (AField == Value) return;
  AField = Value;
  Changed(vcSize);
}

void TvlCustomGridTableDateTimeHandling::SetDateFormat(const String& Value) { SetFormat(FDateFormat, Value); }
void TvlCustomGridTableDateTimeHandling::SetHourFormat(const String& Value) { SetFormat(FHourFormat, Value); }
void TvlCustomGridTableDateTimeHandling::SetMonthFormat(const String& Value) { SetFormat(FMonthFormat, Value); }
void TvlCustomGridTableDateTimeHandling::SetYearFormat(const String& Value) { SetFormat(FYearFormat, Value); }

void TvlCustomGridTableDateTimeHandling::SetUseLongDateFormat(Boolean Value) {
  if (FUseLongDateFormat == Value) return;
  FUseLongDateFormat = Value;
  Changed(vcSize);
}

void TvlCustomGridTableDateTimeHandling::SetUseShortTimeFormat(Boolean Value) {
  if (FUseShortTimeFormat == Value) return;
  FUseShortTimeFormat = Value;
  Changed(vcSize);
}

void TvlCustomGridTableDateTimeHandling::SetFilters(TvlGridDateTimeFilters Value) {
  if (FFilters == Value) return;
  FFilters = Value;
  Changed(vcProperty);
}

void TvlCustomGridTableDateTimeHandling::SetIgnoreTimeForFiltering(Boolean Value) {
  if (FIgnoreTimeForFiltering == Value) return;
  FIgnoreTimeForFiltering = Value;
  // Reports no change; the data controller is refreshed instead, with the view and its data
  // controller taken as present.
  GridView()->DataController()->Refresh();
}

void TvlCustomGridTableDateTimeHandling::SetGrouping(TvlGridDateTimeGrouping Value) {
  // dtgDefault is stored as dtgByDateAndTime. So setting dtgDefault when the field already holds
  // dtgByDateAndTime returns at the next check, and no grouping notice goes out.
  if (Value == dtgDefault) Value = dtgByDateAndTime;
  if (FGrouping == Value) return;
  FGrouping = Value;
  GroupingChanged();
}

void TvlCustomGridTableDateTimeHandling::GroupingChanged() {
  TvlCustomGridTableView* V = TableView();
  // Without a table view, or with no items, there is nothing to renotify, so only a property
  // change is reported.
  if (!V || V->ItemCount() == 0) {
    Changed(vcProperty);
    return;
  }
  // The items' updates are batched. Finally ends the update even if an item throws, and this
  // branch reports no Changed of its own.
  V->BeginUpdate();
  Finally End([&] { V->EndUpdate(); });
  for (Integer I = 0; I < V->ItemCount(); ++I) V->Items(I)->DateTimeGroupingChanged();
}

// --- Behavior -------------------------------------------------------------------------------------

void TvlCustomGridTableOptionsBehavior::Create(TvlCustomGridView* AGridView) {
  inherited::Create(AGridView);
  // Only these five flags are turned on here; the others keep their initial values.
  FCopyCaptionsToClipboard = true;
  FDragHighlighting = true;
  FDragOpening = true;
  FDragScrolling = true;
  FImmediateEditor = true;
}

void TvlCustomGridTableOptionsBehavior::Assign(TPersistent* Source) {
  // Copies the incremental-search item too, which registers it for free notification through
  // SetIncSearchItem.
  if (auto* S = dynamic_cast<TvlCustomGridTableOptionsBehavior*>(Source)) {
    SetAlwaysShowEditor(S->AlwaysShowEditor());
    SetBestFitMaxRecordCount(S->BestFitMaxRecordCount());
    SetCellHints(S->CellHints());
    SetCopyCaptionsToClipboard(S->CopyCaptionsToClipboard());
    SetDragDropText(S->DragDropText());
    SetDragFocusing(S->DragFocusing());
    SetDragHighlighting(S->DragHighlighting());
    SetDragOpening(S->DragOpening());
    SetDragScrolling(S->DragScrolling());
    SetFocusCellOnCycle(S->FocusCellOnCycle());
    SetFocusCellOnTab(S->FocusCellOnTab());
    SetFocusFirstCellOnNewRecord(S->FocusFirstCellOnNewRecord());
    SetGoToNextCellOnEnter(S->GoToNextCellOnEnter());
    SetImmediateEditor(S->ImmediateEditor());
    SetIncSearch(S->IncSearch());
    SetIncSearchItem(S->IncSearchItem());
    SetNavigatorHints(S->NavigatorHints());
    SetPullFocusing(S->PullFocusing());
  }
  inherited::Assign(Source);
}

void TvlCustomGridTableOptionsBehavior::Notification(TComponent* AComponent, TOperation AOperation) {
  // SetIncSearchItem registers the item for free notification with the grid view. A removal of
  // that item reported here clears the pointer, so the option does not keep a freed item.
  if (AOperation == opRemove && AComponent == FIncSearchItem) FIncSearchItem = nullptr;
}

void TvlCustomGridTableOptionsBehavior::SetBoolean(Boolean& AField, Boolean Value) {
  if (AField == Value) return;
  AField = Value;
  Changed(vcProperty);
}

void TvlCustomGridTableOptionsBehavior::SetBestFitMaxRecordCount(Integer Value) {
  // Negative counts clamp to 0: -5 stores 0, and if the count is already 0 nothing is reported.
  if (Value < 0) Value = 0;
  if (FBestFitMaxRecordCount == Value) return;
  FBestFitMaxRecordCount = Value;
  Changed(vcProperty);
}

void TvlCustomGridTableOptionsBehavior::SetDragFocusing(TvlGridDragFocusing Value) {
  if (FDragFocusing == Value) return;
  FDragFocusing = Value;
  Changed(vcProperty);
}

void TvlCustomGridTableOptionsBehavior::SetFocusCellOnTab(Boolean Value) {
  if (FFocusCellOnTab == Value) return;
  FFocusCellOnTab = Value;
  // The site's key set is copied, kTab is added or removed, and the set is written back, so kTab
  // is in the site's keys exactly while this option is on.
  if (TvlGridSite* Site = GridView()->Site()) {
    TvlKeys Keys = Site->Keys();
    if (Value)
      Keys.Include(kTab);
    else
      Keys.Exclude(kTab);
    Site->SetKeys(Keys);
  }
  Changed(vcProperty);
}

void TvlCustomGridTableOptionsBehavior::SetIncSearch(Boolean Value) {
  if (FIncSearch == Value) return;
  // A running search is cancelled before the flag goes off, and only when the view is a table
  // view.
  if (!Value)
    if (TvlCustomGridTableController* C = ControllerOf(this)) C->CancelIncSearching();
  FIncSearch = Value;
  Changed(vcProperty);
}

void TvlCustomGridTableOptionsBehavior::SetIncSearchItem(TvlCustomGridTableItem* Value) {
  if (FIncSearchItem == Value) return;
  FIncSearchItem = Value;
  // Only the new item is registered; clearing it with null registers nothing.
  if (Value) Value->FreeNotification(GridView());
  Changed(vcProperty);
}

// --- Customize ------------------------------------------------------------------------------------

void TvlCustomGridTableOptionsCustomize::Create(TvlCustomGridView* AGridView) {
  inherited::Create(AGridView);
  // Filtering, grouping, moving and sorting start on; hiding and the quick-customization values
  // are not set here.
  FItemFiltering = true;
  FItemGrouping = true;
  FItemMoving = true;
  FItemSorting = true;
}

void TvlCustomGridTableOptionsCustomize::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TvlCustomGridTableOptionsCustomize*>(Source)) {
    SetItemFiltering(S->ItemFiltering());
    SetItemGrouping(S->ItemGrouping());
    SetItemHiding(S->ItemHiding());
    SetItemMoving(S->ItemMoving());
    SetItemSorting(S->ItemSorting());
    SetItemsQuickCustomization(S->ItemsQuickCustomization());
    SetItemsQuickCustomizationMaxDropDownCount(S->ItemsQuickCustomizationMaxDropDownCount());
    SetItemsQuickCustomizationReordering(S->ItemsQuickCustomizationReordering());
  }
  inherited::Assign(Source);
}

void TvlCustomGridTableOptionsCustomize::SetBoolean(Boolean& AField, Boolean Value, TvlGridViewChangeKind AKind) {
  if (AField == Value) return;
  AField = Value;
  Changed(AKind);
}

void TvlCustomGridTableOptionsCustomize::SetItemsQuickCustomizationMaxDropDownCount(Integer Value) {
  // Negative counts clamp to 0, as in SetBestFitMaxRecordCount.
  if (Value < 0) Value = 0;
  if (FItemsQuickCustomizationMaxDropDownCount == Value) return;
  FItemsQuickCustomizationMaxDropDownCount = Value;
  Changed(vcProperty);
}

void TvlCustomGridTableOptionsCustomize::SetItemsQuickCustomizationReordering(
    TvlGridQuickCustomizationReordering Value) {
  if (FItemsQuickCustomizationReordering == Value) return;
  FItemsQuickCustomizationReordering = Value;
  Changed(vcProperty);
}

Boolean TvlCustomGridTableOptionsCustomize::SupportsItemsQuickCustomizationReordering() {
  // At design time reordering is always offered. Otherwise qcrEnabled allows it, qcrDefault
  // follows ItemMoving, and any other value refuses it: qcrDefault with FItemMoving false gives
  // false.
  if (GridView()->ComponentState().Contains(csDesigning)) return true;
  switch (FItemsQuickCustomizationReordering) {
    case qcrEnabled:
      return true;
    case qcrDefault:
      return FItemMoving;
    default:
      return false;
  }
}

// --- Data -----------------------------------------------------------------------------------------

void TvlCustomGridTableOptionsData::Create(TvlCustomGridView* AGridView) {
  inherited::Create(AGridView);
  FCancelOnExit = true;
  FDeleting = true;
  FDeletingConfirmation = true;
  FEditing = true;
  FInserting = true;
}

void TvlCustomGridTableOptionsData::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TvlCustomGridTableOptionsData*>(Source)) {
    SetAppending(S->Appending());
    SetCancelOnExit(S->CancelOnExit());
    SetDeleting(S->Deleting());
    SetDeletingConfirmation(S->DeletingConfirmation());
    SetEditing(S->Editing());
    SetInserting(S->Inserting());
  }
  inherited::Assign(Source);
}

void TvlCustomGridTableOptionsData::SetAppending(Boolean Value) {
  if (FAppending == Value) return;
  FAppending = Value;
  Changed(vcProperty);
}

void TvlCustomGridTableOptionsData::SetCancelOnExit(Boolean Value) {
  if (FCancelOnExit == Value) return;
  FCancelOnExit = Value;
  Changed(vcProperty);
}

void TvlCustomGridTableOptionsData::SetDeleting(Boolean Value) {
  if (FDeleting == Value) return;
  FDeleting = Value;
  // Navigators are refreshed whenever deleting, editing or inserting changes, before the change is
  // reported.
  RefreshNavigatorsOf(this);
  Changed(vcProperty);
}

void TvlCustomGridTableOptionsData::SetDeletingConfirmation(Boolean Value) {
  if (FDeletingConfirmation == Value) return;
  FDeletingConfirmation = Value;
  Changed(vcProperty);
}

void TvlCustomGridTableOptionsData::SetEditing(Boolean Value) {
  if (FEditing == Value) return;
  FEditing = Value;
  // Turning editing off clears the controller's editing item. This setter reports vcLayout, unlike
  // the other data flags.
  if (!Value)
    if (TvlCustomGridTableController* C = ControllerOf(this)) C->SetEditingItem(nullptr);
  RefreshNavigatorsOf(this);
  Changed(vcLayout);
}

void TvlCustomGridTableOptionsData::SetInserting(Boolean Value) {
  if (FInserting == Value) return;
  FInserting = Value;
  RefreshNavigatorsOf(this);
  Changed(vcProperty);
}

// --- Selection ------------------------------------------------------------------------------------

void TvlCustomGridTableOptionsSelection::Create(TvlCustomGridView* AGridView) {
  inherited::Create(AGridView);
  // MultiSelect is not set here, since it lives in the data controller.
  FCellSelect = true;
  FHideFocusRectOnExit = true;
  FInvertSelect = true;
  FUnselectFocusedRecordOnExit = true;
}

void TvlCustomGridTableOptionsSelection::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TvlCustomGridTableOptionsSelection*>(Source)) {
    SetCellSelect(S->CellSelect());
    SetHideFocusRectOnExit(S->HideFocusRectOnExit());
    SetHideSelection(S->HideSelection());
    SetInvertSelect(S->InvertSelect());
    SetMultiSelect(S->MultiSelect());
    SetUnselectFocusedRecordOnExit(S->UnselectFocusedRecordOnExit());
  }
  inherited::Assign(Source);
}

void TvlCustomGridTableOptionsSelection::DefineProperties(TFiler* Filer) {
  inherited::DefineProperties(Filer);
  // Reads a stored HideFocusRect value into HideFocusRectOnExit. With no writer and the data flag
  // false, it is never written back.
  Filer->DefineProperty(u"HideFocusRect", TReaderProc(this, &TvlCustomGridTableOptionsSelection::ReadHideFocusRect),
                        TWriterProc(), false);
}

void TvlCustomGridTableOptionsSelection::ReadHideFocusRect(TReader* Reader) {
  SetHideFocusRectOnExit(Reader->ReadBoolean());
}

void TvlCustomGridTableOptionsSelection::SetCellSelect(Boolean Value) {
  if (FCellSelect == Value) return;
  FCellSelect = Value;
  // With a table view, turning cell selection on focuses the first available item and turning it
  // off clears the focused item, both before the change is reported.
  if (TvlCustomGridTableController* C = ControllerOf(this)) {
    if (Value)
      C->FocusFirstAvailableItem();
    else
      C->SetFocusedItem(nullptr);
  }
  Changed(vcProperty);
}

void TvlCustomGridTableOptionsSelection::SetHideFocusRectOnExit(Boolean Value) {
  if (FHideFocusRectOnExit == Value) return;
  FHideFocusRectOnExit = Value;
  Changed(vcLayout);
}

void TvlCustomGridTableOptionsSelection::SetHideSelection(Boolean Value) {
  if (FHideSelection == Value) return;
  FHideSelection = Value;
  Changed(vcLayout);
}

void TvlCustomGridTableOptionsSelection::SetInvertSelect(Boolean Value) {
  if (FInvertSelect == Value) return;
  FInvertSelect = Value;
  Changed(vcLayout);
}

Boolean TvlCustomGridTableOptionsSelection::MultiSelect() const {
  // There is no field, so the value is always the data controller's, and the view needs one
  // whenever this is read.
  return GridView()->DataController()->MultiSelect();
}

void TvlCustomGridTableOptionsSelection::SetMultiSelect(Boolean Value) {
  // Compares with the data controller's own value, so a value already set there directly produces
  // no report.
  if (MultiSelect() == Value) return;
  GridView()->DataController()->SetMultiSelect(Value);
  Changed(vcProperty);
}

void TvlCustomGridTableOptionsSelection::SetUnselectFocusedRecordOnExit(Boolean Value) {
  if (FUnselectFocusedRecordOnExit == Value) return;
  FUnselectFocusedRecordOnExit = Value;
  Changed(vcProperty);
}

// --- View -----------------------------------------------------------------------------------------

void TvlCustomGridTableOptionsView::Create(TvlCustomGridView* AGridView) {
  inherited::Create(AGridView);
  // The info text starts as the resource text that IsNoDataToDisplayInfoTextStored compares
  // against. Item filter buttons start at sfbWhenSelected.
  FFocusRect = true;
  FNavigatorOffset = 50;
  FNoDataToDisplayInfoText = vlGetResourceStringText(svlGridNoDataInfoText);
  FShowEditButtons = gsebNever;
  FShowItemFilterButtons = sfbWhenSelected;
}

void TvlCustomGridTableOptionsView::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TvlCustomGridTableOptionsView*>(Source)) {
    SetCellAutoHeight(S->CellAutoHeight());
    SetCellEndEllipsis(S->CellEndEllipsis());
    SetCellTextMaxLineCount(S->CellTextMaxLineCount());
    SetFocusRect(S->FocusRect());
    SetItemCaptionAutoHeight(S->ItemCaptionAutoHeight());
    SetItemCaptionEndEllipsis(S->ItemCaptionEndEllipsis());
    SetNavigator(S->Navigator());
    SetNavigatorOffset(S->NavigatorOffset());
    SetNoDataToDisplayInfoText(S->NoDataToDisplayInfoText());
    SetShowEditButtons(S->ShowEditButtons());
    SetShowItemFilterButtons(S->ShowItemFilterButtons());
  }
  inherited::Assign(Source);
}

void TvlCustomGridTableOptionsView::SetBoolean(Boolean& AField, Boolean Value, TvlGridViewChangeKind AKind) {
  if (AField == Value) return;
  AField = Value;
  Changed(AKind);
}

void TvlCustomGridTableOptionsView::SetCellTextMaxLineCount(Integer Value) {
  // Negative line counts clamp to 0.
  if (Value < 0) Value = 0;
  if (FCellTextMaxLineCount == Value) return;
  FCellTextMaxLineCount = Value;
  Changed(vcSize);
}

void TvlCustomGridTableOptionsView::SetItemCaptionAutoHeight(Boolean Value) {
  if (FItemCaptionAutoHeight == Value) return;
  FItemCaptionAutoHeight = Value;
  // Goes through ItemCaptionAutoHeightChanged, which here reports vcSize.
  ItemCaptionAutoHeightChanged();
}

void TvlCustomGridTableOptionsView::ItemCaptionAutoHeightChanged() { Changed(vcSize); }

void TvlCustomGridTableOptionsView::SetNavigatorOffset(Integer Value) {
  if (Value < 0) Value = 0;
  if (FNavigatorOffset == Value) return;
  FNavigatorOffset = Value;
  Changed(vcSize);
}

void TvlCustomGridTableOptionsView::SetNoDataToDisplayInfoText(const String& Value) {
  if (FNoDataToDisplayInfoText == Value) return;
  FNoDataToDisplayInfoText = Value;
  Changed(vcLayout);
}

Boolean TvlCustomGridTableOptionsView::IsNoDataToDisplayInfoTextStored() {
  // Compared with the current resource text, so a text equal to it counts as the default and is
  // not stored.
  return FNoDataToDisplayInfoText != vlGetResourceStringText(svlGridNoDataInfoText);
}

void TvlCustomGridTableOptionsView::SetShowEditButtons(TvlGridShowEditButtons Value) {
  if (FShowEditButtons == Value) return;
  FShowEditButtons = Value;
  Changed(vcSize);
}

void TvlCustomGridTableOptionsView::SetShowItemFilterButtons(TvlGridShowItemFilterButtons Value) {
  if (FShowItemFilterButtons == Value) return;
  FShowItemFilterButtons = Value;
  Changed(vcSize);
}
