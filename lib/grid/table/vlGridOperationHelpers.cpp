/*
 * Runs named grid operations (navigation, insert and delete, and on/off view options) on whichever
 * view of a grid has the focus. One helper instance per view class is kept in a registry filled at
 * unit startup; a lookup returns the helper whose served class matches the view class most
 * closely. Each helper keeps a list of operation indexes with handlers, and subclasses extend it
 * by calling the inherited registration first. TvlCustomGridOperationHelper is the component side:
 * it tracks a grid, forwards its notifications to events, and wraps each call in a parameter
 * object that either performs the operation or, for on/off options, only reports the current
 * state.
 */
#include "lib/grid/table/vlGridOperationHelpers.h"

#include <functional>
#include <memory>

#include "lib/data/vlDataController.h"
#include "lib/grid/card/vlGridCardView.h"
#include "lib/grid/table/vlGridTableView.h"
#include "lib/grid/records/vlGridRecordView.h"
#include "lib/grid/core/vlGridCustomView.h"
#include "platform/classes/ModuleInit.h"
#include "platform/classes/TypInfoBuild.h"

// Each class is registered with the class system so that class references such as ClassOf and
// CreateFrom can reach it; only TvlGridOperationHelper publishes properties.
CL_IMPLEMENT_CLASS(TvlCustomGridOperationHelperParameters)
CL_IMPLEMENT_CLASS(TvlShowingGridOperationHelperParameters)
CL_IMPLEMENT_CLASS(TvlCustomGridViewOperationHelper)
CL_IMPLEMENT_CLASS(TvlGridCustomTableViewOperationHelper)
CL_IMPLEMENT_CLASS(TvlGridCardViewOperationHelper)
CL_IMPLEMENT_CLASS(TvlGridTableViewOperationHelper)
CL_IMPLEMENT_CLASS(TvlGridNotifications)
CL_IMPLEMENT_CLASS(TvlCustomGridOperationHelper)
CL_IMPLEMENT_CLASS_PUBLISHED(TvlGridOperationHelper, P) {
  using H = TvlGridOperationHelper;
  // Assigning the grid goes through SetGrid, which moves the free and grid notifications from the
  // old grid to the new one.
  P.Property(u"Grid", &H::Grid, &H::SetGrid);
  P.Property(u"OnUpdateOperations", &H::OnUpdateOperations, &H::SetOnUpdateOperations);
}

namespace {

// The registered helpers, one instance per class, in registration order.
std::vector<TvlCustomGridViewOperationHelper*>* Helpers = nullptr;

// The vector may already exist if a registration ran before this unit's startup; registering the
// base helper first puts it at the front of the registry.
void Startup() {
  if (!Helpers) Helpers = new std::vector<TvlCustomGridViewOperationHelper*>();
  vlRegisterGridViewOperationHelper(ClassOf<TvlCustomGridViewOperationHelper>());
  vlRegisterGridViewOperationHelper(ClassOf<TvlGridCustomTableViewOperationHelper>());
  vlRegisterGridViewOperationHelper(ClassOf<TvlGridCardViewOperationHelper>());
  vlRegisterGridViewOperationHelper(ClassOf<TvlGridTableViewOperationHelper>());
}

// The registry owns every helper it created, so each one is freed here before the vector itself is
// deleted.
void Shutdown() {
  if (!Helpers) return;
  for (TvlCustomGridViewOperationHelper* H : *Helpers) Free(H);
  delete Helpers;
  Helpers = nullptr;
}

// Returns nil when the parameter's view is not a table-like view.
TvlCustomGridTableView* TableLike(TvlCustomGridOperationHelperParameters* AParameter) {
  return dynamic_cast<TvlCustomGridTableView*>(AParameter->View());
}

// Returns nil when the parameter's view is not a TvlGridTableView or one of its descendants.
TvlGridTableView* Table(TvlCustomGridOperationHelperParameters* AParameter) {
  return dynamic_cast<TvlGridTableView*>(AParameter->View());
}

// Sets a view's state from the parameter (perform), or reports whether it
// is shown into the parameter (query).
void ShowOrReport(TvlCustomGridViewOperationHelper* AHelper, TvlCustomGridOperationHelperParameters* AParameter,
                  Boolean AShown, const std::function<void(Boolean)>& ASet) {
  // In perform mode the wanted state is read from the parameter and handed to the setter. In query
  // mode the view's current state, AShown, is written into the parameter for IsShowing to return.
  if (AParameter->IsPerform())
    ASet(AHelper->GetShowing(AParameter));
  else
    AHelper->SetShowing(AParameter, AShown);
}

}  // namespace

// Startup fills the registry when the unit initializes, and Shutdown frees it when the unit
// finalizes.
CL_UNIT_STEPS(vlGridOperationHelpers, &Startup, &Shutdown);

// --- Parameters ---------------------------------------------------------------------------------

void TvlCustomGridOperationHelperParameters::Create(TvlCustomGridView* AView, Boolean AIsPerform) {
  // The view may be nil when the grid has no focused view. The parameter holds the view without
  // owning it.
  FView = AView;
  FIsPerform = AIsPerform;
}

// --- The registry -------------------------------------------------------------------------------

void vlRegisterGridViewOperationHelper(TvlCustomGridViewOperationHelperClass AClass) {
  // CreateFrom runs the helper's Create, which calls the virtual RegisterOperations, so the new
  // helper's operation list is already filled when it is stored.
  if (!Helpers) Helpers = new std::vector<TvlCustomGridViewOperationHelper*>();
  Helpers->push_back(static_cast<TvlCustomGridViewOperationHelper*>(
      CreateFrom(AClass, &TvlCustomGridViewOperationHelper::Create)));
}

// Nil class or empty registry yields nil.
TvlCustomGridViewOperationHelper* vlGetGridViewOperationHelper(TClass AViewClass) {
  if (!Helpers || !AViewClass) return nullptr;
  TvlCustomGridViewOperationHelper* Result = nullptr;
  for (TvlCustomGridViewOperationHelper* H : *Helpers) {
    // Tests each served class in registration order. An exact match returns at once.
    TClass Served = H->GetViewClass();
    if (Served == AViewClass) return H;
    // Otherwise the match is the most derived served class that the view class inherits from. A
    // later candidate replaces the current one only when its served class descends from the
    // current one's. Any view class falls back to the base helper, which serves TvlCustomGridView.
    if (AViewClass->InheritsFrom(Served) && (!Result || Served->InheritsFrom(Result->GetViewClass()))) Result = H;
  }
  return Result;
}

// --- TvlCustomGridViewOperationHelper -----------------------------------------------------------

void TvlCustomGridViewOperationHelper::Create() { RegisterOperations(); }

void TvlCustomGridViewOperationHelper::Destroy() {
  // Drops the handler entries, which hold bound member handlers of this object, before the object
  // goes away.
  FList.clear();
  inherited::Destroy();
}

// Base helper: serves every grid view class, so it is the last fallback of the lookup.
TClass TvlCustomGridViewOperationHelper::GetViewClass() const { return ClassOf<TvlCustomGridView>(); }

void TvlCustomGridViewOperationHelper::RegisterOperation(Integer AOperationIndex,
                                                         const TvlGridOperationHandler& AHandler) {
  // Entries are kept in registration order and duplicates are allowed. Lookups stop at the first
  // entry with the index.
  FList.push_back({AOperationIndex, AHandler});
}

void TvlCustomGridViewOperationHelper::RegisterOperations() {
  using H = TvlCustomGridViewOperationHelper;
  // The six navigation and edit operations that every view kind shares. IsOperationEnabled checks
  // these six against the data controller.
  RegisterOperation(vlGridOperationFirst, TvlGridOperationHandler(this, &H::DoFirst));
  RegisterOperation(vlGridOperationLast, TvlGridOperationHandler(this, &H::DoLast));
  RegisterOperation(vlGridOperationNext, TvlGridOperationHandler(this, &H::DoNext));
  RegisterOperation(vlGridOperationPrev, TvlGridOperationHandler(this, &H::DoPrev));
  RegisterOperation(vlGridOperationInsert, TvlGridOperationHandler(this, &H::DoInsert));
  RegisterOperation(vlGridOperationDelete, TvlGridOperationHandler(this, &H::DoDelete));
}

// An operation is accessible when it has an entry, whether or not it is enabled right now.
Boolean TvlCustomGridViewOperationHelper::IsOperationAccessible(Integer AOperationIndex) {
  for (const TEntry& E : FList)
    if (E.OperationIndex == AOperationIndex) return true;
  return false;
}

Boolean TvlCustomGridViewOperationHelper::IsOperationEnabled(TvlCustomGridView* AView, Integer AOperationIndex) {
  // Any index above vlGridOperationDelete is taken as enabled here. Subclasses narrow this by
  // overriding IsOperationEnabled.
  if (AOperationIndex > vlGridOperationDelete) return true;
  TvlCustomDataController* DC = AView->DataController();
  // Without an active data controller none of the six shared operations can run.
  if (!DC || !DC->Active()) return false;
  auto* TableView = dynamic_cast<TvlCustomGridTableView*>(AView);
  switch (AOperationIndex) {
    case vlGridOperationFirst:
    case vlGridOperationPrev:
      // First and Prev are disabled at the start of the data, Last and Next at its end.
      return !DC->IsBOF();
    case vlGridOperationLast:
    case vlGridOperationNext:
      return !DC->IsEOF();
    case vlGridOperationInsert:
      // Insert needs the controller's dceoInsert flag. A table-like view must also allow inserting
      // in its data options; other views only need the flag.
      return (DC->EditOperations() & dceoInsert) != 0 && (!TableView || TableView->TableOptionsData()->Inserting());
    case vlGridOperationDelete:
      return (DC->EditOperations() & dceoDelete) != 0 && (!TableView || TableView->TableOptionsData()->Deleting());
  }
  // Reached only for an index at or below vlGridOperationDelete that is none of the six shared
  // operations.
  return false;
}

void TvlCustomGridViewOperationHelper::PerformOperation(Integer AOperationIndex,
                                                        TvlCustomGridOperationHelperParameters* AParameter) {
  // Runs only the first entry registered for the index. An index with no entry does nothing.
  for (const TEntry& E : FList)
    if (E.OperationIndex == AOperationIndex) {
      E.Handler(AParameter);
      return;
    }
}

// False for a parameter that is not a showing parameter, so a showing handler performed with plain
// parameters switches its option off.
Boolean TvlCustomGridViewOperationHelper::GetShowing(TvlCustomGridOperationHelperParameters* AParameter) {
  auto* P = dynamic_cast<TvlShowingGridOperationHelperParameters*>(AParameter);
  return P && P->Showing();
}

// A parameter that is not a showing parameter is left unchanged, so a query with it reports
// nothing.
void TvlCustomGridViewOperationHelper::SetShowing(TvlCustomGridOperationHelperParameters* AParameter,
                                                  Boolean AValue) {
  if (auto* P = dynamic_cast<TvlShowingGridOperationHelperParameters*>(AParameter)) P->SetShowing(AValue);
}

void TvlCustomGridViewOperationHelper::DoFirst(TvlCustomGridOperationHelperParameters* AParameter) {
  // The four moves act on the focused view's data controller.
  AParameter->View()->DataController()->GotoFirst();
}

void TvlCustomGridViewOperationHelper::DoLast(TvlCustomGridOperationHelperParameters* AParameter) {
  AParameter->View()->DataController()->GotoLast();
}

void TvlCustomGridViewOperationHelper::DoNext(TvlCustomGridOperationHelperParameters* AParameter) {
  AParameter->View()->DataController()->GotoNext();
}

void TvlCustomGridViewOperationHelper::DoPrev(TvlCustomGridOperationHelperParameters* AParameter) {
  AParameter->View()->DataController()->GotoPrev();
}

void TvlCustomGridViewOperationHelper::DoInsert(TvlCustomGridOperationHelperParameters* AParameter) {
  AParameter->View()->DataController()->Insert();
}

void TvlCustomGridViewOperationHelper::DoDelete(TvlCustomGridOperationHelperParameters* AParameter) {
  TvlCustomDataController* DC = AParameter->View()->DataController();
  // With any records selected the whole selection is deleted; otherwise only the focused record
  // is.
  if (DC->GetSelectedCount() > 0)
    DC->DeleteSelection();
  else
    DC->DeleteFocused();
}

// --- TvlGridCustomTableViewOperationHelper ------------------------------------------------------

TClass TvlGridCustomTableViewOperationHelper::GetViewClass() const { return ClassOf<TvlCustomGridTableView>(); }

// Adds the edit-button and clipboard operations on top of the six shared ones.
void TvlGridCustomTableViewOperationHelper::RegisterOperations() {
  using H = TvlGridCustomTableViewOperationHelper;
  inherited::RegisterOperations();
  RegisterOperation(vlGridOperationEditButtons, TvlGridOperationHandler(this, &H::DoShowEditButtons));
  RegisterOperation(vlGridOperationCopyToClipboard, TvlGridOperationHandler(this, &H::DoCopyToClipboard));
}

void TvlGridCustomTableViewOperationHelper::DoShowEditButtons(TvlCustomGridOperationHelperParameters* AParameter) {
  // Shown means gsebAlways. Setting true gives gsebAlways and false gives gsebNever, so any other
  // setting reads as not shown.
  TvlCustomGridTableOptionsView* Options = TableLike(AParameter)->TableOptionsView();
  ShowOrReport(this, AParameter, Options->ShowEditButtons() == gsebAlways,
               [Options](Boolean AShow) { Options->SetShowEditButtons(AShow ? gsebAlways : gsebNever); });
}

void TvlGridCustomTableViewOperationHelper::DoCopyToClipboard(TvlCustomGridOperationHelperParameters* AParameter) {
  // The false argument is passed on to the view's CopyToClipboard as is.
  TableLike(AParameter)->CopyToClipboard(false);
}

// --- TvlGridCardViewOperationHelper -------------------------------------------------------------

TClass TvlGridCardViewOperationHelper::GetViewClass() const { return ClassOf<TvlGridCardView>(); }

// The card view's customization form is registered under the columns-customizing index.
void TvlGridCardViewOperationHelper::RegisterOperations() {
  using H = TvlGridCardViewOperationHelper;
  inherited::RegisterOperations();
  // On means vertical layout; off means horizontal.
  RegisterOperation(vlGridOperationVertLayoutDirection, TvlGridOperationHandler(this, &H::DoLayoutDirection));
  RegisterOperation(vlGridOperationColumnsCustomizing, TvlGridOperationHandler(this, &H::DoRowsCustomizing));
}

void TvlGridCardViewOperationHelper::DoLayoutDirection(TvlCustomGridOperationHelperParameters* AParameter) {
  // The helper is looked up for card view classes, so the view is cast without a check.
  auto* View = static_cast<TvlGridCardView*>(AParameter->View());
  ShowOrReport(this, AParameter, View->LayoutDirection() == ldVertical,
               [View](Boolean AShow) { View->SetLayoutDirection(AShow ? ldVertical : ldHorizontal); });
}

void TvlGridCardViewOperationHelper::DoRowsCustomizing(TvlCustomGridOperationHelperParameters* AParameter) {
  // On or off is the grid controller's customization state, the same state the table helper
  // toggles.
  TvlCustomGridController* Controller = AParameter->View()->Controller();
  ShowOrReport(this, AParameter, Controller->Customization(),
               [Controller](Boolean AShow) { Controller->SetCustomization(AShow); });
}

// --- TvlGridTableViewOperationHelper ------------------------------------------------------------

TClass TvlGridTableViewOperationHelper::GetViewClass() const { return ClassOf<TvlGridTableView>(); }

// The inherited list comes first, so the navigation, edit-button and clipboard entries win any
// lookup by index.
void TvlGridTableViewOperationHelper::RegisterOperations() {
  using H = TvlGridTableViewOperationHelper;
  inherited::RegisterOperations();
  RegisterOperation(vlGridOperationColumnsCustomizing, TvlGridOperationHandler(this, &H::DoColumnsCustomizing));
  RegisterOperation(vlGridOperationGroupingPanel, TvlGridOperationHandler(this, &H::DoGroupingPanel));
  RegisterOperation(vlGridOperationSummaryFooter, TvlGridOperationHandler(this, &H::DoSummaryFooter));
  RegisterOperation(vlGridOperationGridLines, TvlGridOperationHandler(this, &H::DoGridLines));
  RegisterOperation(vlGridOperationColumnAutoWidth, TvlGridOperationHandler(this, &H::DoColumnAutoWidth));
  RegisterOperation(vlGridOperationPreview, TvlGridOperationHandler(this, &H::DoPreview));
  RegisterOperation(vlGridOperationHeaders, TvlGridOperationHandler(this, &H::DoHeaders));
  // A second entry for the customization form, hidden by the first.
  RegisterOperation(vlGridOperationColumnsCustomizing, TvlGridOperationHandler(this, &H::DoColumnsCustomizing));
  RegisterOperation(vlGridOperationInvertSelect, TvlGridOperationHandler(this, &H::DoInvertSelect));
  RegisterOperation(vlGridOperationIndicator, TvlGridOperationHandler(this, &H::DoIndicator));
}

// Indicator and Preview get their own rule; every other index falls through to the inherited
// check.
Boolean TvlGridTableViewOperationHelper::IsOperationEnabled(TvlCustomGridView* AView, Integer AOperationIndex) {
  auto* View = static_cast<TvlGridTableView*>(AView);
  switch (AOperationIndex) {
    case vlGridOperationIndicator:
      // The indicator shows regardless of the option while the columns'
      // quick customization needs its button.
      return !View->OptionsCustomize()->ItemsQuickCustomization();
    // Preview can only be toggled once a column has been chosen to supply the preview text.
    case vlGridOperationPreview:
      return View->Preview()->Column() != nullptr;
  }
  return inherited::IsOperationEnabled(AView, AOperationIndex);
}

// Toggles or reports whether the grid controller's customization form is shown.
void TvlGridTableViewOperationHelper::DoColumnsCustomizing(TvlCustomGridOperationHelperParameters* AParameter) {
  TvlCustomGridController* Controller = AParameter->View()->Controller();
  ShowOrReport(this, AParameter, Controller->Customization(),
               [Controller](Boolean AShow) { Controller->SetCustomization(AShow); });
}


// The option for the grouping box above the table.
void TvlGridTableViewOperationHelper::DoGroupingPanel(TvlCustomGridOperationHelperParameters* AParameter) {
  TvlGridTableOptionsView* Options = Table(AParameter)->OptionsView();
  ShowOrReport(this, AParameter, Options->GroupByBox(), [Options](Boolean AShow) { Options->SetGroupByBox(AShow); });
}

// The footer row that shows the summaries.
void TvlGridTableViewOperationHelper::DoSummaryFooter(TvlCustomGridOperationHelperParameters* AParameter) {
  TvlGridTableOptionsView* Options = Table(AParameter)->OptionsView();
  ShowOrReport(this, AParameter, Options->Footer(), [Options](Boolean AShow) { Options->SetFooter(AShow); });
}

// Shown means glBoth. Setting true gives glBoth and false gives glNone, so horizontal-only or
// vertical-only lines read as not shown.
void TvlGridTableViewOperationHelper::DoGridLines(TvlCustomGridOperationHelperParameters* AParameter) {
  TvlGridTableOptionsView* Options = Table(AParameter)->OptionsView();
  ShowOrReport(this, AParameter, Options->GridLines() == glBoth,
               [Options](Boolean AShow) { Options->SetGridLines(AShow ? glBoth : glNone); });
}

// The table option that fits the columns to the view's width.
void TvlGridTableViewOperationHelper::DoColumnAutoWidth(TvlCustomGridOperationHelperParameters* AParameter) {
  TvlGridTableOptionsView* Options = Table(AParameter)->OptionsView();
  ShowOrReport(this, AParameter, Options->ColumnAutoWidth(),
               [Options](Boolean AShow) { Options->SetColumnAutoWidth(AShow); });
}

// The preview object's own visibility, not an options flag.
void TvlGridTableViewOperationHelper::DoPreview(TvlCustomGridOperationHelperParameters* AParameter) {
  TvlGridPreview* Preview = Table(AParameter)->Preview();
  ShowOrReport(this, AParameter, Preview->Visible(), [Preview](Boolean AShow) { Preview->SetVisible(AShow); });
}

// The column header row.
void TvlGridTableViewOperationHelper::DoHeaders(TvlCustomGridOperationHelperParameters* AParameter) {
  TvlGridTableOptionsView* Options = Table(AParameter)->OptionsView();
  ShowOrReport(this, AParameter, Options->Header(), [Options](Boolean AShow) { Options->SetHeader(AShow); });
}

// The selection option of the table view.
void TvlGridTableViewOperationHelper::DoInvertSelect(TvlCustomGridOperationHelperParameters* AParameter) {
  TvlGridTableOptionsSelection* Options = Table(AParameter)->OptionsSelection();
  ShowOrReport(this, AParameter, Options->InvertSelect(),
               [Options](Boolean AShow) { Options->SetInvertSelect(AShow); });
}

// The indicator column's option. IsOperationEnabled decides whether it may be changed.
void TvlGridTableViewOperationHelper::DoIndicator(TvlCustomGridOperationHelperParameters* AParameter) {
  TvlGridTableOptionsView* Options = Table(AParameter)->OptionsView();
  ShowOrReport(this, AParameter, Options->Indicator(), [Options](Boolean AShow) { Options->SetIndicator(AShow); });
}

// --- TvlGridNotifications -----------------------------------------------------------------------

void TvlGridNotifications::Create(TvlCustomGridOperationHelper* AGridOperationHelper) {
  // Holds the owning helper without owning it; the helper creates and frees this object.
  FGridOperationHelper = AGridOperationHelper;
}

TvlGridNotificationKinds TvlGridNotifications::GetKinds() {
  // Only these four kinds are delivered to Notify; Notify ignores any other kind.
  return {gnkFocusedViewChanged, gnkFocusedRecordChanged, gnkRecordCountChanged, gnkCustomization};
}

void TvlGridNotifications::Notify(TvlGridNotificationKind AKind, TObject* AData, Boolean& AHandled) {
  // Each branch ends in the helper's event: its handler may free the helper
  // and with it this object.
  TvlCustomGridOperationHelper* H = FGridOperationHelper;
  switch (AKind) {
    case gnkFocusedViewChanged: {
      // The update event fires only at run time, with both the helper and its grid still alive and
      // a grid assigned.
      const Boolean Designing = H->ComponentState().Contains(csDesigning);
      TvlCustomGrid* G = H->Grid();
      if (!H->ComponentState().Contains(csDestroying) && !Designing && G &&
          !G->ComponentState().Contains(csDestroying))
        H->DoUpdateOperations();
      break;
    }
    case gnkFocusedRecordChanged:
    case gnkRecordCountChanged:
      // A new focused record and a new record count share one event, since either can change what
      // the navigation operations allow.
      H->DoFocusedRecordChanged();
      break;
    case gnkCustomization:
      H->DoCustomizationFormVisibleChanged();
      break;
    default:
      break;
  }
}

// --- TvlCustomGridOperationHelper ---------------------------------------------------------------

void TvlCustomGridOperationHelper::Create(TComponent* AOwner) {
  // The notification object is created once here and registered with whichever grid SetGrid
  // assigns.
  inherited::Create(AOwner);
  FFocusedViewChangedNotification = NewBy<TvlGridNotifications>(&TvlGridNotifications::Create, this);
}

void TvlCustomGridOperationHelper::Destroy() {
  // The grid drops the notification object before it is freed.
  SetGrid(nullptr);
  FreeAndNil(FFocusedViewChangedNotification);
  inherited::Destroy();
}

// Setting the same grid again does nothing.
void TvlCustomGridOperationHelper::SetGrid(TvlCustomGrid* Value) {
  if (FGrid == Value) return;
  // A grid that is being destroyed is not asked to unregister.
  if (FGrid && !FGrid->ComponentState().Contains(csDestroying)) {
    FGrid->RemoveFreeNotification(this);
    FGrid->UnregisterNotification(FFocusedViewChangedNotification);
  }
  FGrid = Value;
  if (FGrid) {
    // FreeNotification makes the grid call Notification when it is removed, so FGrid never refers
    // to a freed grid.
    FGrid->FreeNotification(this);
    FGrid->RegisterNotification(FFocusedViewChangedNotification);
  }
}

void TvlCustomGridOperationHelper::Notification(TComponent* AComponent, TOperation AOperation) {
  inherited::Notification(AComponent, AOperation);
  // FGrid is cleared directly; the grid is going away, so nothing is unregistered.
  if (AOperation == opRemove && AComponent == FGrid) FGrid = nullptr;
}

TvlCustomGridView* TvlCustomGridOperationHelper::FocusedView() const {
  // Nil without a grid or without a focused view.
  return FGrid ? FGrid->FocusedView() : nullptr;
}

TClass TvlCustomGridOperationHelper::FocusedViewClass() const {
  TvlCustomGridView* View = FocusedView();
  return View ? View->ClassType() : nullptr;
}

Boolean TvlCustomGridOperationHelper::IsOperationAccessible(Integer AOperationIndex) {
  // The helper is chosen afresh on each call from the focused view's class, so a change of focus
  // switches the set of operations.
  TvlCustomGridViewOperationHelper* Helper = vlGetGridViewOperationHelper(FocusedViewClass());
  return Helper && Helper->IsOperationAccessible(AOperationIndex);
}

Boolean TvlCustomGridOperationHelper::IsOperationEnabled(Integer AOperationIndex) {
  // The accessibility check runs first, so the second lookup, for the same class, finds a helper
  // and FocusedView is not nil.
  return IsOperationAccessible(AOperationIndex) &&
         vlGetGridViewOperationHelper(FocusedViewClass())->IsOperationEnabled(FocusedView(), AOperationIndex);
}

void TvlCustomGridOperationHelper::PerformOperation(Integer AOperationIndex,
                                                    TvlCustomGridOperationHelperParameters* AParameters) {
  // A disabled or unknown operation is ignored without notice.
  if (IsOperationEnabled(AOperationIndex))
    vlGetGridViewOperationHelper(FocusedViewClass())->PerformOperation(AOperationIndex, AParameters);
}

void TvlCustomGridOperationHelper::PerformStandardOperation(Integer AOperationIndex) {
  // The parameter is freed on return. These are plain, not showing, parameters.
  std::unique_ptr<TvlCustomGridOperationHelperParameters, TObjectFree> P(NewBy<TvlCustomGridOperationHelperParameters>(
      &TvlCustomGridOperationHelperParameters::Create, FocusedView(), true));
  PerformOperation(AOperationIndex, P.get());
}

void TvlCustomGridOperationHelper::PerformShowingOperation(Integer AOperationIndex, Boolean AShow) {
  // Perform mode: the handler reads AShow from the parameter and applies it.
  std::unique_ptr<TvlShowingGridOperationHelperParameters, TObjectFree> P(
      NewBy<TvlShowingGridOperationHelperParameters>(&TvlCustomGridOperationHelperParameters::Create,
                                                     FocusedView(), true));
  P->SetShowing(AShow);
  PerformOperation(AOperationIndex, P.get());
}

Boolean TvlCustomGridOperationHelper::IsShowing(Integer AOperationIndex) {
  // Query mode: a showing handler writes the view's state into the parameter instead of changing
  // it.
  std::unique_ptr<TvlShowingGridOperationHelperParameters, TObjectFree> P(
      NewBy<TvlShowingGridOperationHelperParameters>(&TvlCustomGridOperationHelperParameters::Create,
                                                     FocusedView(), false));
  // Starts from false, so an operation that is disabled, missing or not an on/off option reports
  // not shown.
  P->SetShowing(false);
  PerformOperation(AOperationIndex, P.get());
  return P->Showing();
}

// Fired from the focused-view notification. An unassigned handler does nothing.
void TvlCustomGridOperationHelper::DoUpdateOperations() {
  if (Assigned(FOnUpdateOperations)) FOnUpdateOperations(this);
}

// Fired on a new focused record or a new record count.
void TvlCustomGridOperationHelper::DoFocusedRecordChanged() {
  if (Assigned(FOnFocusedRecordChanged)) FOnFocusedRecordChanged(this);
}

// Fired when the grid reports a customization notification.
void TvlCustomGridOperationHelper::DoCustomizationFormVisibleChanged() {
  if (Assigned(FOnCustomizationFormVisibleChanged)) FOnCustomizationFormVisibleChanged(this);
}
