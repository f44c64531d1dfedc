// The option objects of the record views: behavior, customize, data,
// selection and view, and the date-time handling (default grouping of
// date-time items, the date entries of their filter lists, filtering without
// the time of day, the formats of the date-range texts). Every setter ignores
// an unchanged value and reports a real change as a property, layout or size
// change of the view.
#pragma once

#include "lib/grid/core/vlGridCustomView.h"
#include "lib/grid/records/vlGridDateRanges.h"

class TvlCustomGridTableItem;
class TvlCustomGridTableView;
class TReader;

// The four byte-sized enumerations of the options below: drag focusing, quick-customization
// reordering, when edit buttons show, and when item filter buttons show.
CL_ENUM(TvlGridDragFocusing, Byte, dfNone, dfDragOver, dfDragDrop)
CL_ENUM(TvlGridQuickCustomizationReordering, Byte, qcrDefault, qcrEnabled, qcrDisabled)
CL_ENUM(TvlGridShowEditButtons, Byte, gsebNever, gsebForFocusedRecord, gsebAlways)
CL_ENUM(TvlGridShowItemFilterButtons, Byte, sfbAlways, sfbWhenSelected)

// The table view's own option objects answer their view as a record view.
class TvlCustomGridTableDateTimeHandling : public TvlCustomGridOptions {
  // The option getters below return their fields; the formats also have virtual getters, so a
  // subclass can return other text.
  CL_CLASS(TvlCustomGridTableDateTimeHandling, TvlCustomGridOptions)
 public:
  void Create(TvlCustomGridView* AGridView) override;
  void Assign(TPersistent* Source) override;
  // The formats the date ranges show their dates with.
  virtual String GetDateFormat();
  // The hour, month and year formats follow the same pattern as GetDateFormat: a virtual getter
  // beside the plain accessor of the stored string.
  virtual String GetHourFormat();
  virtual String GetMonthFormat();
  virtual String GetYearFormat();

  const String& DateFormat() const { return FDateFormat; }
  void SetDateFormat(const String& Value);
  TvlGridDateTimeFilters Filters() const { return FFilters; }
  void SetFilters(TvlGridDateTimeFilters Value);
  TvlGridDateTimeGrouping Grouping() const { return FGrouping; }
  // dtgDefault is taken as dtgByDateAndTime.
  void SetGrouping(TvlGridDateTimeGrouping Value);
  const String& HourFormat() const { return FHourFormat; }
  void SetHourFormat(const String& Value);
  Boolean IgnoreTimeForFiltering() const { return FIgnoreTimeForFiltering; }
  // When on, a date-time filter compares dates only, so values on the same day match whatever
  // their time.
  void SetIgnoreTimeForFiltering(Boolean Value);
  const String& MonthFormat() const { return FMonthFormat; }
  void SetMonthFormat(const String& Value);
  Boolean UseLongDateFormat() const { return FUseLongDateFormat; }
  void SetUseLongDateFormat(Boolean Value);
  Boolean UseShortTimeFormat() const { return FUseShortTimeFormat; }
  void SetUseShortTimeFormat(Boolean Value);
  const String& YearFormat() const { return FYearFormat; }
  void SetYearFormat(const String& Value);

  TvlCustomGridTableView* TableView() const;

 protected:
  // Every item re-initialises its grouping ranges (a property change without items).
  virtual void GroupingChanged();

 private:
  // Takes the field to change by reference, so one body can serve DateFormat, HourFormat,
  // MonthFormat and YearFormat.
  void SetFormat(String& AField, const String& Value);
  String FDateFormat;
  TvlGridDateTimeFilters FFilters{};
  TvlGridDateTimeGrouping FGrouping{};
  String FHourFormat;
  Boolean FIgnoreTimeForFiltering{};
  String FMonthFormat;
  Boolean FUseLongDateFormat{};
  Boolean FUseShortTimeFormat{};
  String FYearFormat;
};
using TvlCustomGridTableDateTimeHandlingClass = TClassOf<TvlCustomGridTableDateTimeHandling>;

class TvlCustomGridTableOptionsBehavior : public TvlCustomGridOptionsBehavior {
  CL_CLASS(TvlCustomGridTableOptionsBehavior, TvlCustomGridOptionsBehavior)
 public:
  void Create(TvlCustomGridView* AGridView) override;
  void Assign(TPersistent* Source) override;
  // Part of the component notification chain; the behavior options hold an item pointer
  // (FIncSearchItem) besides plain values.
  void Notification(TComponent* AComponent, TOperation AOperation) override;

  Boolean AlwaysShowEditor() const { return FAlwaysShowEditor; }
  // Most Boolean setters here pass their field to SetBoolean; only FocusCellOnTab and IncSearch
  // have their own setters, because each does one more thing than storing the value.
  void SetAlwaysShowEditor(Boolean Value) { SetBoolean(FAlwaysShowEditor, Value); }
  Integer BestFitMaxRecordCount() const { return FBestFitMaxRecordCount; }
  void SetBestFitMaxRecordCount(Integer Value);
  Boolean CellHints() const { return FCellHints; }
  void SetCellHints(Boolean Value) { SetBoolean(FCellHints, Value); }
  Boolean CopyCaptionsToClipboard() const { return FCopyCaptionsToClipboard; }
  void SetCopyCaptionsToClipboard(Boolean Value) { SetBoolean(FCopyCaptionsToClipboard, Value); }
  Boolean DragDropText() const { return FDragDropText; }
  void SetDragDropText(Boolean Value) { SetBoolean(FDragDropText, Value); }
  TvlGridDragFocusing DragFocusing() const { return FDragFocusing; }
  void SetDragFocusing(TvlGridDragFocusing Value);
  Boolean DragHighlighting() const { return FDragHighlighting; }
  void SetDragHighlighting(Boolean Value) { SetBoolean(FDragHighlighting, Value); }
  Boolean DragOpening() const { return FDragOpening; }
  void SetDragOpening(Boolean Value) { SetBoolean(FDragOpening, Value); }
  Boolean DragScrolling() const { return FDragScrolling; }
  void SetDragScrolling(Boolean Value) { SetBoolean(FDragScrolling, Value); }
  Boolean FocusCellOnCycle() const { return FFocusCellOnCycle; }
  void SetFocusCellOnCycle(Boolean Value) { SetBoolean(FFocusCellOnCycle, Value); }
  Boolean FocusCellOnTab() const { return FFocusCellOnTab; }
  // Also lets the view's site take (or leave) the Tab key.
  void SetFocusCellOnTab(Boolean Value);
  Boolean FocusFirstCellOnNewRecord() const { return FFocusFirstCellOnNewRecord; }
  void SetFocusFirstCellOnNewRecord(Boolean Value) { SetBoolean(FFocusFirstCellOnNewRecord, Value); }
  Boolean GoToNextCellOnEnter() const { return FGoToNextCellOnEnter; }
  void SetGoToNextCellOnEnter(Boolean Value) { SetBoolean(FGoToNextCellOnEnter, Value); }
  Boolean ImmediateEditor() const { return FImmediateEditor; }
  void SetImmediateEditor(Boolean Value) { SetBoolean(FImmediateEditor, Value); }
  Boolean IncSearch() const { return FIncSearch; }
  // Switching off first cancels a running incremental search.
  void SetIncSearch(Boolean Value);
  TvlCustomGridTableItem* IncSearchItem() const { return FIncSearchItem; }
  // The item the incremental search types into; it is held only by address.
  void SetIncSearchItem(TvlCustomGridTableItem* Value);
  Boolean NavigatorHints() const { return FNavigatorHints; }
  void SetNavigatorHints(Boolean Value) { SetBoolean(FNavigatorHints, Value); }
  Boolean PullFocusing() const { return FPullFocusing; }
  void SetPullFocusing(Boolean Value) { SetBoolean(FPullFocusing, Value); }

 private:
  // Shared by the one-line Boolean setters above; the field is passed by reference, so each setter
  // names its own field.
  void SetBoolean(Boolean& AField, Boolean Value);
  Boolean FAlwaysShowEditor{};
  Integer FBestFitMaxRecordCount{};
  Boolean FCellHints{};
  Boolean FCopyCaptionsToClipboard{};
  Boolean FDragDropText{};
  TvlGridDragFocusing FDragFocusing{};
  Boolean FDragHighlighting{};
  Boolean FDragOpening{};
  Boolean FDragScrolling{};
  Boolean FFocusCellOnCycle{};
  Boolean FFocusCellOnTab{};
  Boolean FFocusFirstCellOnNewRecord{};
  Boolean FGoToNextCellOnEnter{};
  Boolean FImmediateEditor{};
  Boolean FIncSearch{};
  // Starts as nullptr, so no incremental-search item is set until SetIncSearchItem gives one.
  TvlCustomGridTableItem* FIncSearchItem{};
  Boolean FNavigatorHints{};
  Boolean FPullFocusing{};
};

class TvlCustomGridTableOptionsCustomize : public TvlCustomGridOptions {
  CL_CLASS(TvlCustomGridTableOptionsCustomize, TvlCustomGridOptions)
 public:
  void Create(TvlCustomGridView* AGridView) override;
  void Assign(TPersistent* Source) override;
  // Items may be reordered in the quick-customization popup.
  virtual Boolean SupportsItemsQuickCustomizationReordering();

  Boolean ItemFiltering() const { return FItemFiltering; }
  // ItemFiltering and ItemsQuickCustomization report a size change; grouping, hiding, moving and
  // sorting report only a property change.
  void SetItemFiltering(Boolean Value) { SetBoolean(FItemFiltering, Value, vcSize); }
  Boolean ItemGrouping() const { return FItemGrouping; }
  void SetItemGrouping(Boolean Value) { SetBoolean(FItemGrouping, Value, vcProperty); }
  Boolean ItemHiding() const { return FItemHiding; }
  void SetItemHiding(Boolean Value) { SetBoolean(FItemHiding, Value, vcProperty); }
  Boolean ItemMoving() const { return FItemMoving; }
  void SetItemMoving(Boolean Value) { SetBoolean(FItemMoving, Value, vcProperty); }
  Boolean ItemSorting() const { return FItemSorting; }
  void SetItemSorting(Boolean Value) { SetBoolean(FItemSorting, Value, vcProperty); }
  Boolean ItemsQuickCustomization() const { return FItemsQuickCustomization; }
  void SetItemsQuickCustomization(Boolean Value) { SetBoolean(FItemsQuickCustomization, Value, vcSize); }
  Integer ItemsQuickCustomizationMaxDropDownCount() const { return FItemsQuickCustomizationMaxDropDownCount; }
  // The Integer and enumeration options have their own setters instead of the Boolean helper.
  void SetItemsQuickCustomizationMaxDropDownCount(Integer Value);
  TvlGridQuickCustomizationReordering ItemsQuickCustomizationReordering() const {
    return FItemsQuickCustomizationReordering;
  }
  void SetItemsQuickCustomizationReordering(TvlGridQuickCustomizationReordering Value);

 private:
  // AKind is the change the view is told of when the value really changes; each one-line setter
  // above fixes its own kind.
  void SetBoolean(Boolean& AField, Boolean Value, TvlGridViewChangeKind AKind);
  Boolean FItemFiltering{};
  Boolean FItemGrouping{};
  Boolean FItemHiding{};
  Boolean FItemMoving{};
  Boolean FItemSorting{};
  Boolean FItemsQuickCustomization{};
  Integer FItemsQuickCustomizationMaxDropDownCount{};
  TvlGridQuickCustomizationReordering FItemsQuickCustomizationReordering{};
};

class TvlCustomGridTableOptionsData : public TvlCustomGridOptionsData {
  CL_CLASS(TvlCustomGridTableOptionsData, TvlCustomGridOptionsData)
 public:
  void Create(TvlCustomGridView* AGridView) override;
  void Assign(TPersistent* Source) override;

  // Unlike the other option classes, each Boolean here has its own setter, none through a shared
  // helper.
  Boolean Appending() const { return FAppending; }
  void SetAppending(Boolean Value);
  Boolean CancelOnExit() const { return FCancelOnExit; }
  void SetCancelOnExit(Boolean Value);
  Boolean Deleting() const { return FDeleting; }
  void SetDeleting(Boolean Value);
  Boolean DeletingConfirmation() const { return FDeletingConfirmation; }
  void SetDeletingConfirmation(Boolean Value);
  Boolean Editing() const { return FEditing; }
  // Switching off closes the editor.
  void SetEditing(Boolean Value);
  Boolean Inserting() const { return FInserting; }
  void SetInserting(Boolean Value);

 private:
  Boolean FAppending{};
  Boolean FCancelOnExit{};
  Boolean FDeleting{};
  Boolean FDeletingConfirmation{};
  Boolean FEditing{};
  Boolean FInserting{};
};

class TvlCustomGridTableOptionsSelection : public TvlCustomGridOptionsSelection {
  CL_CLASS(TvlCustomGridTableOptionsSelection, TvlCustomGridOptionsSelection)
 public:
  void Create(TvlCustomGridView* AGridView) override;
  void Assign(TPersistent* Source) override;

  Boolean CellSelect() const { return FCellSelect; }
  // CellSelect, InvertSelect and MultiSelect have virtual setters, so a derived view's options can
  // add their own steps.
  virtual void SetCellSelect(Boolean Value);
  Boolean HideFocusRectOnExit() const { return FHideFocusRectOnExit; }
  void SetHideFocusRectOnExit(Boolean Value);
  Boolean HideSelection() const { return FHideSelection; }
  void SetHideSelection(Boolean Value);
  Boolean InvertSelect() const { return FInvertSelect; }
  virtual void SetInvertSelect(Boolean Value);
  // Kept by the data controller.
  Boolean MultiSelect() const;
  virtual void SetMultiSelect(Boolean Value);
  Boolean UnselectFocusedRecordOnExit() const { return FUnselectFocusedRecordOnExit; }
  void SetUnselectFocusedRecordOnExit(Boolean Value);

  // InvertSelect is written to the form only while it is off.
  virtual Boolean IsInvertSelectStored() { return !FInvertSelect; }
  // MultiSelect is written only while it is on.
  virtual Boolean IsMultiSelectStored() { return MultiSelect(); }

 protected:
  // Forms of older versions hold HideFocusRect; it is read, never written.
  void DefineProperties(TFiler* Filer) override;

 private:
  // Reads the HideFocusRect entry of an older form; it is the reader DefineProperties registers.
  void ReadHideFocusRect(TReader* Reader);
  Boolean FCellSelect{};
  Boolean FHideFocusRectOnExit{};
  Boolean FHideSelection{};
  Boolean FInvertSelect{};
  Boolean FUnselectFocusedRecordOnExit{};
};

class TvlCustomGridTableOptionsView : public TvlCustomGridOptionsView {
  CL_CLASS(TvlCustomGridTableOptionsView, TvlCustomGridOptionsView)
 public:
  void Create(TvlCustomGridView* AGridView) override;
  void Assign(TPersistent* Source) override;

  Boolean CellAutoHeight() const { return FCellAutoHeight; }
  // CellAutoHeight and Navigator report a size change; CellEndEllipsis, FocusRect and
  // ItemCaptionEndEllipsis report only a layout change.
  void SetCellAutoHeight(Boolean Value) { SetBoolean(FCellAutoHeight, Value, vcSize); }
  Boolean CellEndEllipsis() const { return FCellEndEllipsis; }
  void SetCellEndEllipsis(Boolean Value) { SetBoolean(FCellEndEllipsis, Value, vcLayout); }
  Integer CellTextMaxLineCount() const { return FCellTextMaxLineCount; }
  // The Integer, string and enumeration options of the view have their own setters.
  void SetCellTextMaxLineCount(Integer Value);
  Boolean FocusRect() const { return FFocusRect; }
  void SetFocusRect(Boolean Value) { SetBoolean(FFocusRect, Value, vcLayout); }
  Boolean ItemCaptionAutoHeight() const { return FItemCaptionAutoHeight; }
  // Not a one-line setter: a real change goes on to ItemCaptionAutoHeightChanged.
  void SetItemCaptionAutoHeight(Boolean Value);
  Boolean ItemCaptionEndEllipsis() const { return FItemCaptionEndEllipsis; }
  void SetItemCaptionEndEllipsis(Boolean Value) { SetBoolean(FItemCaptionEndEllipsis, Value, vcLayout); }
  Boolean Navigator() const { return FNavigator; }
  void SetNavigator(Boolean Value) { SetBoolean(FNavigator, Value, vcSize); }
  Integer NavigatorOffset() const { return FNavigatorOffset; }
  void SetNavigatorOffset(Integer Value);
  const String& NoDataToDisplayInfoText() const { return FNoDataToDisplayInfoText; }
  void SetNoDataToDisplayInfoText(const String& Value);
  TvlGridShowEditButtons ShowEditButtons() const { return FShowEditButtons; }
  void SetShowEditButtons(TvlGridShowEditButtons Value);
  TvlGridShowItemFilterButtons ShowItemFilterButtons() const { return FShowItemFilterButtons; }
  // Choose between always showing item filter buttons (sfbAlways) and showing them only when
  // selected (sfbWhenSelected).
  void SetShowItemFilterButtons(TvlGridShowItemFilterButtons Value);

  // Written only when it differs from the grid's resource text.
  Boolean IsNoDataToDisplayInfoTextStored();

 protected:
  // ItemCaptionAutoHeight changed (a size change here).
  virtual void ItemCaptionAutoHeightChanged();

 private:
  // Same pattern as the customize options: AKind picks what the view is told when the Boolean
  // really changes.
  void SetBoolean(Boolean& AField, Boolean Value, TvlGridViewChangeKind AKind);
  Boolean FCellAutoHeight{};
  Boolean FCellEndEllipsis{};
  Integer FCellTextMaxLineCount{};
  Boolean FFocusRect{};
  Boolean FItemCaptionAutoHeight{};
  Boolean FItemCaptionEndEllipsis{};
  Boolean FNavigator{};
  Integer FNavigatorOffset{};
  String FNoDataToDisplayInfoText;
  TvlGridShowEditButtons FShowEditButtons{};
  TvlGridShowItemFilterButtons FShowItemFilterButtons{};
};
