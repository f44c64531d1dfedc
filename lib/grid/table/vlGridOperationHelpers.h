// One set of commands for whatever view has the focus in a grid: record
// navigation, insert, delete, copy, and switching view features on or off.
// Each command has a fixed operation index. A per-view-kind helper, chosen
// from a process-wide registry by the focused view's class, decides which
// commands a view offers, whether they are enabled now and what they do.
// The component TvlGridOperationHelper tells its owner when the focused
// view, the focused record, the record count or the customization form
// changes, so that command states can be refreshed.
#pragma once

#include <vector>

#include "lib/grid/core/vlGrid.h"
#include "platform/classes/Classes.h"

class TvlCustomGridView;
class TvlCustomGridOperationHelper;

// Operation indexes.
constexpr Integer vlGridOperationFirst = 0;
constexpr Integer vlGridOperationLast = 1;
constexpr Integer vlGridOperationPrev = 2;
constexpr Integer vlGridOperationNext = 3;
constexpr Integer vlGridOperationInsert = 4;
constexpr Integer vlGridOperationDelete = 5;
constexpr Integer vlGridOperationCopyToClipboard = 6;
constexpr Integer vlGridOperationColumnsCustomizing = 100;
constexpr Integer vlGridOperationGroupingPanel = 101;
constexpr Integer vlGridOperationIndicator = 102;
constexpr Integer vlGridOperationInvertSelect = 103;
constexpr Integer vlGridOperationHeaders = 104;
constexpr Integer vlGridOperationSummaryFooter = 105;
constexpr Integer vlGridOperationBandHeaders = 106;
constexpr Integer vlGridOperationGridLines = 107;
constexpr Integer vlGridOperationColumnAutoWidth = 108;
constexpr Integer vlGridOperationPreview = 109;
constexpr Integer vlGridOperationEditButtons = 110;
constexpr Integer vlGridOperationVertLayoutDirection = 111;

// What an operation's handler is given: the view, and whether to carry the
// operation out or only report its state.
class TvlCustomGridOperationHelperParameters : public TObject {
  CL_CLASS(TvlCustomGridOperationHelperParameters, TObject)
 public:
  virtual void Create(TvlCustomGridView* AView, Boolean AIsPerform);
  TvlCustomGridView* View() const { return FView; }
  Boolean IsPerform() const { return FIsPerform; }

 private:
  TvlCustomGridView* FView{};
  Boolean FIsPerform{};
};

// A showing operation's state: the one to set, or the one reported.
class TvlShowingGridOperationHelperParameters : public TvlCustomGridOperationHelperParameters {
  CL_CLASS(TvlShowingGridOperationHelperParameters, TvlCustomGridOperationHelperParameters)
 public:
  Boolean Showing() const { return FShowing; }
  void SetShowing(Boolean Value) { FShowing = Value; }

 private:
  Boolean FShowing{};
};

using TvlGridOperationHandler = TDelegate<void(TvlCustomGridOperationHelperParameters* AParameter)>;

// The operations of one view kind. A descendant names the view class it
// serves (GetViewClass) and adds its entries in RegisterOperations after
// calling the inherited one; a later entry with an index already listed is
// never reached (the first entry of an index runs). IsOperationEnabled may
// narrow the base's rules for the indexes it knows.
class TvlCustomGridViewOperationHelper : public TObject {
  CL_CLASS(TvlCustomGridViewOperationHelper, TObject)
 public:
  virtual void Create();
  void Destroy() override;
  // The view class served.
  virtual TClass GetViewClass() const;
  virtual Boolean IsOperationAccessible(Integer AOperationIndex);
  virtual Boolean IsOperationEnabled(TvlCustomGridView* AView, Integer AOperationIndex);
  // Runs the handler of the first entry with that index.
  virtual void PerformOperation(Integer AOperationIndex, TvlCustomGridOperationHelperParameters* AParameter);
  // The parameter's Showing when it is a showing parameter, else False.
  Boolean GetShowing(TvlCustomGridOperationHelperParameters* AParameter);
  // Stores into a showing parameter; others are left alone.
  void SetShowing(TvlCustomGridOperationHelperParameters* AParameter, Boolean AValue);

 protected:
  virtual void RegisterOperations();
  void RegisterOperation(Integer AOperationIndex, const TvlGridOperationHandler& AHandler);

 private:
  void DoFirst(TvlCustomGridOperationHelperParameters* AParameter);
  void DoLast(TvlCustomGridOperationHelperParameters* AParameter);
  void DoNext(TvlCustomGridOperationHelperParameters* AParameter);
  void DoPrev(TvlCustomGridOperationHelperParameters* AParameter);
  void DoInsert(TvlCustomGridOperationHelperParameters* AParameter);
  void DoDelete(TvlCustomGridOperationHelperParameters* AParameter);

  struct TEntry {
    Integer OperationIndex;
    TvlGridOperationHandler Handler;
  };
  std::vector<TEntry> FList;
};
using TvlCustomGridViewOperationHelperClass = TClassOf<TvlCustomGridViewOperationHelper>;

// Views with records and items: edit buttons and copying.
class TvlGridCustomTableViewOperationHelper : public TvlCustomGridViewOperationHelper {
  CL_CLASS(TvlGridCustomTableViewOperationHelper, TvlCustomGridViewOperationHelper)
 public:
  TClass GetViewClass() const override;

 protected:
  void RegisterOperations() override;

 private:
  void DoShowEditButtons(TvlCustomGridOperationHelperParameters* AParameter);
  void DoCopyToClipboard(TvlCustomGridOperationHelperParameters* AParameter);
};

// The card view's layout direction and customization form.
class TvlGridCardViewOperationHelper : public TvlGridCustomTableViewOperationHelper {
  CL_CLASS(TvlGridCardViewOperationHelper, TvlGridCustomTableViewOperationHelper)
 public:
  TClass GetViewClass() const override;

 protected:
  void RegisterOperations() override;

 private:
  void DoLayoutDirection(TvlCustomGridOperationHelperParameters* AParameter);
  void DoRowsCustomizing(TvlCustomGridOperationHelperParameters* AParameter);
};

// The table view's showing operations.
class TvlGridTableViewOperationHelper : public TvlGridCustomTableViewOperationHelper {
  CL_CLASS(TvlGridTableViewOperationHelper, TvlGridCustomTableViewOperationHelper)
 public:
  TClass GetViewClass() const override;
  // The indicator only while it is not always shown; the preview only with a column.
  Boolean IsOperationEnabled(TvlCustomGridView* AView, Integer AOperationIndex) override;

 protected:
  void RegisterOperations() override;

 private:
  void DoColumnsCustomizing(TvlCustomGridOperationHelperParameters* AParameter);
  void DoGroupingPanel(TvlCustomGridOperationHelperParameters* AParameter);
  void DoSummaryFooter(TvlCustomGridOperationHelperParameters* AParameter);
  void DoGridLines(TvlCustomGridOperationHelperParameters* AParameter);
  void DoColumnAutoWidth(TvlCustomGridOperationHelperParameters* AParameter);
  void DoPreview(TvlCustomGridOperationHelperParameters* AParameter);
  void DoHeaders(TvlCustomGridOperationHelperParameters* AParameter);
  void DoInvertSelect(TvlCustomGridOperationHelperParameters* AParameter);
  void DoIndicator(TvlCustomGridOperationHelperParameters* AParameter);
};

// Makes one instance of AClass and appends it to the registry.
void vlRegisterGridViewOperationHelper(TvlCustomGridViewOperationHelperClass AClass);
// The registered helper of a view class: the one serving exactly that class,
// else the one serving its nearest ancestor; nil when none.
TvlCustomGridViewOperationHelper* vlGetGridViewOperationHelper(TClass AViewClass);

// The grid's notifications the helper component listens to.
class TvlGridNotifications : public TvlCustomGridNotification {
  CL_CLASS(TvlGridNotifications, TvlCustomGridNotification)
 public:
  virtual void Create(TvlCustomGridOperationHelper* AGridOperationHelper);
  TvlGridNotificationKinds GetKinds() override;
  void Notify(TvlGridNotificationKind AKind, TObject* AData, Boolean& AHandled) override;

 private:
  TvlCustomGridOperationHelper* FGridOperationHelper{};
};

class TvlCustomGridOperationHelper : public TComponent {
  CL_CLASS(TvlCustomGridOperationHelper, TComponent)
 public:
  void Create(TComponent* AOwner) override;
  void Destroy() override;

  TvlCustomGrid* Grid() const { return FGrid; }
  void SetGrid(TvlCustomGrid* Value);
  // The grid's focused view (nil without a grid) and its class (nil without a view).
  TvlCustomGridView* FocusedView() const;
  TClass FocusedViewClass() const;

  // Runs the operation when the focused view's helper offers and enables it.
  void PerformOperation(Integer AOperationIndex, TvlCustomGridOperationHelperParameters* AParameters);
  void PerformStandardOperation(Integer AOperationIndex);
  void PerformShowingOperation(Integer AOperationIndex, Boolean AShow);

  void DoFirst() { PerformStandardOperation(vlGridOperationFirst); }
  void DoLast() { PerformStandardOperation(vlGridOperationLast); }
  void DoNext() { PerformStandardOperation(vlGridOperationNext); }
  void DoPrev() { PerformStandardOperation(vlGridOperationPrev); }
  void DoInsert() { PerformStandardOperation(vlGridOperationInsert); }
  void DoDelete() { PerformStandardOperation(vlGridOperationDelete); }
  void CopyToClipboard() { PerformStandardOperation(vlGridOperationCopyToClipboard); }
  void DoShowColumnCustomizing(Boolean AShow) { PerformShowingOperation(vlGridOperationColumnsCustomizing, AShow); }
  void DoShowGroupingPanel(Boolean AShow) { PerformShowingOperation(vlGridOperationGroupingPanel, AShow); }
  void DoShowIndicator(Boolean AShow) { PerformShowingOperation(vlGridOperationIndicator, AShow); }
  void DoInvertSelect(Boolean AShow) { PerformShowingOperation(vlGridOperationInvertSelect, AShow); }
  void DoShowHeaders(Boolean AShow) { PerformShowingOperation(vlGridOperationHeaders, AShow); }
  void DoShowSummaryFooter(Boolean AShow) { PerformShowingOperation(vlGridOperationSummaryFooter, AShow); }
  void DoShowBands(Boolean AShow) { PerformShowingOperation(vlGridOperationBandHeaders, AShow); }
  void DoShowGrid(Boolean AShow) { PerformShowingOperation(vlGridOperationGridLines, AShow); }
  void DoColumnAutoWidth(Boolean AShow) { PerformShowingOperation(vlGridOperationColumnAutoWidth, AShow); }
  void DoShowPreview(Boolean AShow) { PerformShowingOperation(vlGridOperationPreview, AShow); }
  void DoShowEditButtons(Boolean AShow) { PerformShowingOperation(vlGridOperationEditButtons, AShow); }
  void DoLayoutDirection(Boolean AShow) { PerformShowingOperation(vlGridOperationVertLayoutDirection, AShow); }

  // Queries: False when the operation is not enabled for the focused view.
  Boolean IsColumnsCustomizingShowing() { return IsShowing(vlGridOperationColumnsCustomizing); }
  Boolean IsGroupingPanelShowing() { return IsShowing(vlGridOperationGroupingPanel); }
  Boolean IsShowIndicator() { return IsShowing(vlGridOperationIndicator); }
  Boolean IsInvertSelect() { return IsShowing(vlGridOperationInvertSelect); }
  Boolean IsHeadersShowing() { return IsShowing(vlGridOperationHeaders); }
  Boolean IsSummaryFooterShowing() { return IsShowing(vlGridOperationSummaryFooter); }
  Boolean IsBandsShowing() { return IsShowing(vlGridOperationBandHeaders); }
  Boolean IsGridShowing() { return IsShowing(vlGridOperationGridLines); }
  Boolean IsColumnAutoWidth() { return IsShowing(vlGridOperationColumnAutoWidth); }
  Boolean IsShowPreview() { return IsShowing(vlGridOperationPreview); }
  Boolean IsShowEditButtons() { return IsShowing(vlGridOperationEditButtons); }
  Boolean IsVertLayoutDirection() { return IsShowing(vlGridOperationVertLayoutDirection); }

  // The operation is offered by the focused view's helper / also enabled now.
  Boolean IsOperationAccessible(Integer AOperationIndex);
  Boolean IsOperationEnabled(Integer AOperationIndex);

  const TNotifyEvent& OnUpdateOperations() const { return FOnUpdateOperations; }
  void SetOnUpdateOperations(const TNotifyEvent& Value) { FOnUpdateOperations = Value; }
  const TNotifyEvent& onFocusedRecordChanged() const { return FOnFocusedRecordChanged; }
  void SetonFocusedRecordChanged(const TNotifyEvent& Value) { FOnFocusedRecordChanged = Value; }
  const TNotifyEvent& OnCustomizationFormVisibleChanged() const { return FOnCustomizationFormVisibleChanged; }
  void SetOnCustomizationFormVisibleChanged(const TNotifyEvent& Value) {
    FOnCustomizationFormVisibleChanged = Value;
  }

 protected:
  void Notification(TComponent* AComponent, TOperation AOperation) override;
  // The three events, fired when assigned.
  virtual void DoUpdateOperations();
  virtual void DoFocusedRecordChanged();
  virtual void DoCustomizationFormVisibleChanged();

 private:
  friend class TvlGridNotifications;
  Boolean IsShowing(Integer AOperationIndex);
  TvlCustomGridNotification* FFocusedViewChangedNotification{};
  TvlCustomGrid* FGrid{};
  TNotifyEvent FOnUpdateOperations;
  TNotifyEvent FOnFocusedRecordChanged;
  TNotifyEvent FOnCustomizationFormVisibleChanged;
};

class TvlGridOperationHelper : public TvlCustomGridOperationHelper {
  CL_CLASS(TvlGridOperationHelper, TvlCustomGridOperationHelper)
};
