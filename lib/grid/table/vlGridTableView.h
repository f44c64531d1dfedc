// The grid's table view: records shown as rows under a header of columns,
// with an optional group-by box, footer, group footers, indicator, preview,
// new-item row and filter row. Its option objects (view, behavior,
// customize, data, selection, filtering, date-time handling), the special
// rows' options and the preview live here too; every setter ignores an
// unchanged value and reports a real change to the view as a property,
// layout or size change. Styles are in vlGridTableViewStyles.h, columns in
// vlGridTableColumn.h, rows in vlGridTableViewData.h.
#pragma once

#include "lib/grid/records/vlGridRecordView.h"
#include "lib/grid/filtering/vlGridRecordViewFiltering.h"
#include "lib/grid/records/vlGridRecordViewOptions.h"
#include "lib/grid/table/vlGridTableColumn.h"

class TvlCanvas;
class TvlDataSummaryItem;
class TvlGridColumn;
class TvlGridDataController;
class TvlGridGroupRow;
class TvlGridTableCellViewInfo;
class TvlGridTableController;
class TvlGridTablePainter;
class TvlGridTableView;
class TvlGridTableViewInfo;
class TvlGridTableViewStyles;
class TvlGridTableBackgroundBitmaps;
class TvlGridViewData;
class TvlCustomGridIndicatorItemViewInfo;

CL_ENUM(TvlGridLines, Byte, glBoth, glNone, glVertical, glHorizontal)
CL_ENUM(TvlGridGroupFootersMode, Byte, gfInvisible, gfVisibleWhenExpanded, gfAlwaysVisible)
CL_ENUM(TvlGridGroupRowStyle, Byte, grsStandard, grsOffice11)
CL_ENUM(TvlGridGroupSummaryLayout, Byte, gslStandard, gslAlignWithColumns, gslAlignWithColumnsAndDistribute)
CL_ENUM(TvlGridPreviewPlace, Byte, ppBottom, ppTop)
CL_ENUM(TvlGridFilterRowApplyChangesMode, Byte, fracOnCellExit, fracImmediately)

// --- Event types (the header, footer and group summary ones are the columns') ----------------

using TvlGridColumnEvent = TDelegate<void(TvlGridTableView* Sender, TvlGridColumn* AColumn)>;
using TvlGridTableCellCustomDrawEvent = TDelegate<void(TvlCustomGridTableView* Sender, TvlCanvas* ACanvas,
                                                       TvlGridTableCellViewInfo* AViewInfo, Boolean& ADone)>;
using TvlGridIndicatorCellCustomDrawEvent =
    TDelegate<void(TvlGridTableView* Sender, TvlCanvas* ACanvas, TvlCustomGridIndicatorItemViewInfo* AViewInfo,
                   Boolean& ADone)>;

// --- Special rows ----------------------------------------------------------------------------

// A row shown above the data rows (the filter row, the new-item row): its
// visibility, its info text and the separator below it.
class TvlGridSpecialRowOptions : public TvlCustomGridOptions {
  CL_CLASS(TvlGridSpecialRowOptions, TvlCustomGridOptions)
 public:
  static constexpr Integer DefaultSeparatorWidth = 6;
  static constexpr Integer MinSeparatorWidth = 2;

  void Create(TvlCustomGridView* AGridView) override;
  void Assign(TPersistent* Source) override;

  // The assigned text, else the class's default text.
  String InfoText() const;
  // Assigned only when it differs from the default text; a layout change.
  void SetInfoText(const String& Value);
  Boolean IsInfoTextAssigned() const { return FIsInfoTextAssigned; }
  Boolean IsInfoTextStored() { return FIsInfoTextAssigned; }
  // clDefault reads as the painter's default header colour; a layout change.
  TColor SeparatorColor() const;
  void SetSeparatorColor(TColor Value);
  TColor StoredSeparatorColor() const { return FSeparatorColor; }
  Integer SeparatorWidth() const { return FSeparatorWidth; }
  // Raised to at least MinSeparatorWidth; a size change.
  void SetSeparatorWidth(Integer Value);
  Boolean Visible() const { return FVisible; }
  void SetVisible(Boolean Value);

  TvlGridTableView* GridView() const;

 protected:
  virtual String DefaultInfoText() const;
  virtual void VisibleChanged();

 private:
  String FInfoText;
  Boolean FIsInfoTextAssigned{};
  TColor FSeparatorColor{};
  Integer FSeparatorWidth{};
  Boolean FVisible{};
};
using TvlGridSpecialRowOptionsClass = TClassOf<TvlGridSpecialRowOptions>;

class TvlGridFilterRowOptions : public TvlGridSpecialRowOptions {
  CL_CLASS(TvlGridFilterRowOptions, TvlGridSpecialRowOptions)
 public:
  void Assign(TPersistent* Source) override;
  TvlGridFilterRowApplyChangesMode ApplyChanges() const { return FApplyChanges; }
  void SetApplyChanges(TvlGridFilterRowApplyChangesMode Value);

 protected:
  String DefaultInfoText() const override;
  // Rebuilds the filter row in the view data, then a size change.
  void VisibleChanged() override;

 private:
  TvlGridFilterRowApplyChangesMode FApplyChanges{};
};

class TvlGridNewItemRowOptions : public TvlGridSpecialRowOptions {
  CL_CLASS(TvlGridNewItemRowOptions, TvlGridSpecialRowOptions)
 protected:
  String DefaultInfoText() const override;
  // Makes or frees the new-item record; the data controller edits through it while visible.
  void VisibleChanged() override;
};

// --- Preview ---------------------------------------------------------------------------------

// A column's text shown across the row below (or above) its cells.
class TvlGridPreview : public TvlCustomGridOptions {
  CL_CLASS(TvlGridPreview, TvlCustomGridOptions)
 public:
  void Create(TvlCustomGridView* AGridView) override;
  void Assign(TPersistent* Source) override;
  void Notification(TComponent* AComponent, TOperation AOperation) override;

  // Visible with a column.
  Boolean Active() const;
  Boolean AutoHeight() const { return FAutoHeight; }
  void SetAutoHeight(Boolean Value);
  TvlGridColumn* Column() const { return FColumn; }
  // A column of another view is taken as none.
  void SetColumn(TvlGridColumn* Value);
  Integer LeftIndent() const { return FLeftIndent; }
  void SetLeftIndent(Integer Value);
  Integer MaxLineCount() const { return FMaxLineCount; }
  void SetMaxLineCount(Integer Value);
  TvlGridPreviewPlace Place() const { return FPlace; }
  void SetPlace(TvlGridPreviewPlace Value);
  Integer RightIndent() const { return FRightIndent; }
  void SetRightIndent(Integer Value);
  Boolean Visible() const { return FVisible; }
  void SetVisible(Boolean Value);

  TvlGridTableView* GridView() const;
  // The preview's column is being destroyed.
  void ColumnDestroyed(TvlGridColumn* AColumn);

 private:
  // A size change while visible, else a property change.
  void PropertyChanged();
  void SetInteger(Integer& AField, Integer Value);
  Boolean FAutoHeight{};
  TvlGridColumn* FColumn{};
  Integer FLeftIndent{};
  Integer FMaxLineCount{};
  TvlGridPreviewPlace FPlace{};
  Integer FRightIndent{};
  Boolean FVisible{};
};

// --- Option objects --------------------------------------------------------------------------

class TvlGridTableOptionsBehavior : public TvlCustomGridTableOptionsBehavior {
  CL_CLASS(TvlGridTableOptionsBehavior, TvlCustomGridTableOptionsBehavior)
 public:
  void Create(TvlCustomGridView* AGridView) override;
  void Assign(TPersistent* Source) override;
  Boolean ColumnHeaderHints() const { return FColumnHeaderHints; }
  void SetColumnHeaderHints(Boolean Value) { SetBoolean(FColumnHeaderHints, Value); }
  Boolean CopyPreviewToClipboard() const { return FCopyPreviewToClipboard; }
  void SetCopyPreviewToClipboard(Boolean Value) { SetBoolean(FCopyPreviewToClipboard, Value); }
  Boolean ExpandMasterRowOnDblClick() const { return FExpandMasterRowOnDblClick; }
  void SetExpandMasterRowOnDblClick(Boolean Value) { SetBoolean(FExpandMasterRowOnDblClick, Value); }

 private:
  void SetBoolean(Boolean& AField, Boolean Value);
  Boolean FColumnHeaderHints{};
  Boolean FCopyPreviewToClipboard{};
  Boolean FExpandMasterRowOnDblClick{};
};

class TvlGridTableOptionsCustomize : public TvlCustomGridTableOptionsCustomize {
  CL_CLASS(TvlGridTableOptionsCustomize, TvlCustomGridTableOptionsCustomize)
 public:
  void Create(TvlCustomGridView* AGridView) override;
  void Assign(TPersistent* Source) override;
  Boolean ColumnHidingOnGrouping() const { return FColumnHidingOnGrouping; }
  void SetColumnHidingOnGrouping(Boolean Value) { SetBoolean(FColumnHidingOnGrouping, Value, vcProperty); }
  Boolean ColumnHorzSizing() const { return FColumnHorzSizing; }
  void SetColumnHorzSizing(Boolean Value) { SetBoolean(FColumnHorzSizing, Value, vcLayout); }
  Boolean DataRowSizing() const { return FDataRowSizing; }
  void SetDataRowSizing(Boolean Value) { SetBoolean(FDataRowSizing, Value, vcProperty); }
  Boolean GroupBySorting() const { return FGroupBySorting; }
  // Inside one update bracket: grouping and sorting cleared, then a property change.
  void SetGroupBySorting(Boolean Value);
  Boolean GroupRowSizing() const { return FGroupRowSizing; }
  void SetGroupRowSizing(Boolean Value) { SetBoolean(FGroupRowSizing, Value, vcProperty); }

  TvlGridTableView* GridView() const;

 private:
  void SetBoolean(Boolean& AField, Boolean Value, TvlGridViewChangeKind AKind);
  Boolean FColumnHidingOnGrouping{};
  Boolean FColumnHorzSizing{};
  Boolean FDataRowSizing{};
  Boolean FGroupBySorting{};
  Boolean FGroupRowSizing{};
};

class TvlGridTableOptionsData : public TvlCustomGridTableOptionsData {
  CL_CLASS(TvlGridTableOptionsData, TvlCustomGridTableOptionsData)
};

// CellMultiSelect: cells of several columns selected across selected rows.
// Turning it on or off sets CellSelect on, InvertSelect to its opposite and
// MultiSelect to its value; while it is on, CellSelect off, InvertSelect on
// and MultiSelect off are refused, and the three are not written to forms.
class TvlGridTableOptionsSelection : public TvlCustomGridTableOptionsSelection {
  CL_CLASS(TvlGridTableOptionsSelection, TvlCustomGridTableOptionsSelection)
 public:
  void Assign(TPersistent* Source) override;
  Boolean CellMultiSelect() const { return FCellMultiSelect; }
  void SetCellMultiSelect(Boolean Value);
  void SetCellSelect(Boolean Value) override;
  void SetInvertSelect(Boolean Value) override;
  void SetMultiSelect(Boolean Value) override;
  Boolean IsCellSelectStored() { return !FCellMultiSelect && !CellSelect(); }
  Boolean IsInvertSelectStored() override { return !FCellMultiSelect && inherited::IsInvertSelectStored(); }
  Boolean IsMultiSelectStored() override { return !FCellMultiSelect && inherited::IsMultiSelectStored(); }
  // The not-stored alias of HideFocusRectOnExit.
  Boolean HideFocusRect() const { return HideFocusRectOnExit(); }
  void SetHideFocusRect(Boolean Value) { SetHideFocusRectOnExit(Value); }

 private:
  Boolean FCellMultiSelect{};
};

class TvlGridTableOptionsView : public TvlCustomGridTableOptionsView {
  CL_CLASS(TvlGridTableOptionsView, TvlCustomGridTableOptionsView)
 public:
  void Create(TvlCustomGridView* AGridView) override;
  void Assign(TPersistent* Source) override;

  Boolean ColumnAutoWidth() const { return FColumnAutoWidth; }
  void SetColumnAutoWidth(Boolean Value) { SetBoolean(FColumnAutoWidth, Value, vcSize); }
  Integer DataRowHeight() const { return FDataRowHeight; }
  // Negative gives 0 (automatic); a positive height is raised to the rows' least.
  void SetDataRowHeight(Integer Value);
  // AValue as SetDataRowHeight would store it.
  void CheckDataRowHeight(Integer& AValue) const { AValue = CheckRowHeight(AValue, false); }
  // True only when set and the view's level (if any) shows tabs for empty details.
  Boolean ExpandButtonsForEmptyDetails() const;
  void SetExpandButtonsForEmptyDetails(Boolean Value);
  Boolean StoredExpandButtonsForEmptyDetails() const { return FExpandButtonsForEmptyDetails; }
  Boolean Footer() const { return FFooter; }
  void SetFooter(Boolean Value) { SetBoolean(FFooter, Value, vcSize); }
  Boolean FooterAutoHeight() const { return FFooterAutoHeight; }
  void SetFooterAutoHeight(Boolean Value) { SetBoolean(FFooterAutoHeight, Value, vcSize); }
  Boolean FooterMultiSummaries() const { return FFooterMultiSummaries; }
  void SetFooterMultiSummaries(Boolean Value) { SetBoolean(FFooterMultiSummaries, Value, vcSize); }
  // clDefault reads as the painter's default grid line colour.
  TColor GridLineColor() const;
  void SetGridLineColor(TColor Value);
  TColor StoredGridLineColor() const { return FGridLineColor; }
  TvlGridLines GridLines() const { return FGridLines; }
  void SetGridLines(TvlGridLines Value);
  Boolean GroupByBox() const { return FGroupByBox; }
  void SetGroupByBox(Boolean Value) { SetBoolean(FGroupByBox, Value, vcSize); }
  Boolean GroupFooterMultiSummaries() const { return FGroupFooterMultiSummaries; }
  void SetGroupFooterMultiSummaries(Boolean Value) { SetBoolean(FGroupFooterMultiSummaries, Value, vcSize); }
  TvlGridGroupFootersMode GroupFooters() const { return FGroupFooters; }
  // The value replaced is kept in PrevGroupFooters.
  void SetGroupFooters(TvlGridGroupFootersMode Value);
  TvlGridGroupFootersMode PrevGroupFooters() const { return FPrevGroupFooters; }
  void SetPrevGroupFooters(TvlGridGroupFootersMode Value) { FPrevGroupFooters = Value; }
  Integer GroupRowHeight() const { return FGroupRowHeight; }
  // Validated like DataRowHeight against the rows' least group row height.
  void SetGroupRowHeight(Integer Value);
  TvlGridGroupRowStyle GroupRowStyle() const { return FGroupRowStyle; }
  void SetGroupRowStyle(TvlGridGroupRowStyle Value);
  // gslStandard when the view info lays no group summaries out under columns.
  TvlGridGroupSummaryLayout GroupSummaryLayout() const;
  void SetGroupSummaryLayout(TvlGridGroupSummaryLayout Value);
  Boolean Header() const { return FHeader; }
  void SetHeader(Boolean Value) { SetBoolean(FHeader, Value, vcSize); }
  Boolean HeaderAutoHeight() const { return ItemCaptionAutoHeight(); }
  void SetHeaderAutoHeight(Boolean Value) { SetItemCaptionAutoHeight(Value); }
  Boolean HeaderEndEllipsis() const { return ItemCaptionEndEllipsis(); }
  void SetHeaderEndEllipsis(Boolean Value) { SetItemCaptionEndEllipsis(Value); }
  Integer HeaderHeight() const { return FHeaderHeight; }
  void SetHeaderHeight(Integer Value) { SetNonNegative(FHeaderHeight, Value); }
  Boolean Indicator() const { return FIndicator; }
  void SetIndicator(Boolean Value) { SetBoolean(FIndicator, Value, vcSize); }
  Integer IndicatorWidth() const { return FIndicatorWidth; }
  void SetIndicatorWidth(Integer Value) { SetNonNegative(FIndicatorWidth, Value); }
  // clDefault reads as the painter's default record separator colour.
  TColor RowSeparatorColor() const;
  void SetRowSeparatorColor(TColor Value);
  TColor StoredRowSeparatorColor() const { return FRowSeparatorColor; }
  Integer RowSeparatorWidth() const { return FRowSeparatorWidth; }
  void SetRowSeparatorWidth(Integer Value) { SetNonNegative(FRowSeparatorWidth, Value); }
  TvlGridShowItemFilterButtons ShowColumnFilterButtons() const { return ShowItemFilterButtons(); }
  void SetShowColumnFilterButtons(TvlGridShowItemFilterButtons Value) { SetShowItemFilterButtons(Value); }

  // The new-item row's options under older names.
  Boolean NewItemRow() const;
  void SetNewItemRow(Boolean Value);
  String NewItemRowInfoText() const;
  void SetNewItemRowInfoText(const String& Value);
  TColor NewItemRowSeparatorColor() const;
  void SetNewItemRowSeparatorColor(TColor Value);
  Integer NewItemRowSeparatorWidth() const;
  void SetNewItemRowSeparatorWidth(Integer Value);

  Boolean CanShowFooterMultiSummaries() const;
  Boolean CanShowGroupFooterMultiSummaries() const;

  TvlGridTableView* GridView() const;

 protected:
  // Forms of older versions keep the new-item row's options here; they are read, never written.
  void DefineProperties(TFiler* Filer) override;
  // The header's auto height changes the layout.
  void ItemCaptionAutoHeightChanged() override;

 private:
  void SetBoolean(Boolean& AField, Boolean Value, TvlGridViewChangeKind AKind);
  void SetNonNegative(Integer& AField, Integer Value);
  Integer CheckRowHeight(Integer Value, Boolean AGroupRow) const;
  void ReadNewItemRow(TReader* Reader);
  void ReadNewItemRowInfoText(TReader* Reader);
  void ReadNewItemRowSeparatorColor(TReader* Reader);
  void ReadNewItemRowSeparatorWidth(TReader* Reader);

  Boolean FColumnAutoWidth{};
  Integer FDataRowHeight{};
  Boolean FExpandButtonsForEmptyDetails{};
  Boolean FFooter{};
  Boolean FFooterAutoHeight{};
  Boolean FFooterMultiSummaries{};
  TColor FGridLineColor{};
  TvlGridLines FGridLines{};
  Boolean FGroupByBox{};
  Boolean FGroupFooterMultiSummaries{};
  TvlGridGroupFootersMode FGroupFooters{};
  Integer FGroupRowHeight{};
  TvlGridGroupRowStyle FGroupRowStyle{};
  TvlGridGroupSummaryLayout FGroupSummaryLayout{};
  Boolean FHeader{};
  Integer FHeaderHeight{};
  Boolean FIndicator{};
  Integer FIndicatorWidth{};
  TvlGridGroupFootersMode FPrevGroupFooters{};
  TColor FRowSeparatorColor{};
  Integer FRowSeparatorWidth{};
};

class TvlGridTableFiltering : public TvlCustomGridTableFiltering {
  CL_CLASS(TvlGridTableFiltering, TvlCustomGridTableFiltering)
 public:
  static constexpr Integer DefaultMaxDropDownItemCount = 15;
  void Create(TvlCustomGridView* AGridView) override;
  void Assign(TPersistent* Source) override;
  Boolean ColumnFilteredItemsList() const { return ItemFilteredItemsList(); }
  void SetColumnFilteredItemsList(Boolean Value) { SetItemFilteredItemsList(Value); }
  Boolean ColumnMRUItemsList() const { return ItemMRUItemsList(); }
  void SetColumnMRUItemsList(Boolean Value) { SetItemMRUItemsList(Value); }
  Integer ColumnMRUItemsListCount() const { return ItemMRUItemsListCount(); }
  void SetColumnMRUItemsListCount(Integer Value) { SetItemMRUItemsListCount(Value); }
  // The column filter popups' options (the filtering object's ItemPopup),
  // with their width (0: automatic) and the lines shown before they scroll.
  TvlGridItemFilterPopupOptions* ColumnPopup() const { return ItemPopup(); }
  void SetColumnPopup(TvlGridItemFilterPopupOptions* Value) { SetItemPopup(Value); }
  Integer ColumnPopupDropDownWidth() const { return ItemPopup()->DropDownWidth(); }
  void SetColumnPopupDropDownWidth(Integer Value) { ItemPopup()->SetDropDownWidth(Value); }
  Integer ColumnPopupMaxDropDownItemCount() const { return ItemPopup()->MaxDropDownItemCount(); }
  void SetColumnPopupMaxDropDownItemCount(Integer Value) { ItemPopup()->SetMaxDropDownItemCount(Value); }
  Integer DropDownWidth() const { return ColumnPopupDropDownWidth(); }
  void SetDropDownWidth(Integer Value) { SetColumnPopupDropDownWidth(Value); }
  Integer MaxDropDownCount() const { return ColumnPopupMaxDropDownItemCount(); }
  void SetMaxDropDownCount(Integer Value) { SetColumnPopupMaxDropDownItemCount(Value); }

 protected:
  // Older forms hold the popup's two values under their own names; read, never written.
  void DefineProperties(TFiler* Filer) override;

 private:
  void ReadDropDownWidth(TReader* Reader);
  void ReadMaxDropDownItemCount(TReader* Reader);
};

class TvlGridTableDateTimeHandling : public TvlCustomGridTableDateTimeHandling {
  CL_CLASS(TvlGridTableDateTimeHandling, TvlCustomGridTableDateTimeHandling)
};

// --- The view --------------------------------------------------------------------------------

class TvlGridTableView : public TvlCustomGridTableView {
  CL_CLASS(TvlGridTableView, TvlCustomGridTableView)
 public:
  // Columns.
  TvlGridColumn* CreateColumn();
  Integer ColumnCount() const { return ItemCount(); }
  TvlGridColumn* Columns(Integer AIndex) const;
  void SetColumns(Integer AIndex, TvlGridColumn* Value);
  Integer VisibleColumnCount() const { return VisibleItemCount(); }
  TvlGridColumn* VisibleColumns(Integer AIndex) const;
  Integer GroupedColumnCount() const { return GroupedItemCount(); }
  TvlGridColumn* GroupedColumns(Integer AIndex) const;

  // Typed collaborators and options.
  TvlGridTableController* Controller() const;
  TvlGridTablePainter* Painter() const;
  TvlGridViewData* ViewData() const;
  TvlGridTableViewInfo* ViewInfo() const;
  // The controller as every table view has it: the grid's own one here, the
  // data-set one in a bound view (which answers its own typed accessor), so
  // code serving all table views never takes one for the other.
  TvlCustomDataController* DataController() const { return TvlCustomGridView::DataController(); }
  void SetDataController(TvlGridDataController* Value);
  TvlGridTableBackgroundBitmaps* BackgroundBitmaps() const;
  void SetBackgroundBitmaps(TvlGridTableBackgroundBitmaps* Value);
  TvlGridTableDateTimeHandling* DateTimeHandling() const;
  void SetDateTimeHandling(TvlGridTableDateTimeHandling* Value);
  TvlGridTableFiltering* Filtering() const;
  void SetFiltering(TvlGridTableFiltering* Value);
  TvlGridFilterRowOptions* FilterRow() const { return FFilterRow; }
  void SetFilterRow(TvlGridFilterRowOptions* Value);
  TvlGridNewItemRowOptions* NewItemRow() const { return FNewItemRow; }
  void SetNewItemRow(TvlGridNewItemRowOptions* Value);
  TvlGridTableOptionsBehavior* OptionsBehavior() const;
  void SetOptionsBehavior(TvlGridTableOptionsBehavior* Value);
  TvlGridTableOptionsCustomize* OptionsCustomize() const;
  void SetOptionsCustomize(TvlGridTableOptionsCustomize* Value);
  TvlGridTableOptionsData* OptionsData() const;
  void SetOptionsData(TvlGridTableOptionsData* Value);
  TvlGridTableOptionsSelection* OptionsSelection() const;
  void SetOptionsSelection(TvlGridTableOptionsSelection* Value);
  TvlGridTableOptionsView* OptionsView() const;
  void SetOptionsView(TvlGridTableOptionsView* Value);
  TvlGridPreview* Preview() const { return FPreview; }
  void SetPreview(TvlGridPreview* Value);
  TvlGridTableViewStyles* Styles() const;
  void SetStyles(TvlGridTableViewStyles* Value);

  // --- What the table view changes of the base ---
  Boolean AllowCellMerging() const { return FAllowCellMerging; }
  // The view takes another view's settings (AssignSettings) now.
  Boolean IsAssigningSettings() const { return AssigningSettings(); }
  // Cell merging is on, the preview inactive and no row separator.
  virtual Boolean CanCellMerging();
  // Refused while the grid is update-locked or for a master with grouped columns.
  virtual Boolean CanOffsetHorz();
  // The master hides expand buttons of empty details.
  virtual Boolean HideExpandButtonsForEmptyDetails();
  Boolean CanOffset(Integer ARecordCountDelta) override;
  void DetailDataChanged(TvlCustomGridView* ADetail) override;
  Boolean IsEqualHeightRecords() override;
  Boolean IsRecordHeightDependsOnData() override;
  void ItemVisibilityToggled(TvlCustomGridTableItem* AItem, Boolean AVisible) override;
  Boolean DrawDataCellSelected(TvlCustomGridRecord* ARecord, TvlCustomGridTableItem* AItem,
                               TvlCustomGridCellViewInfo* ACellViewInfo = nullptr,
                               Boolean AUseViewInfo = false) override;
  Boolean CanBeLookupList() override { return true; }
  void AssignLayoutFrom(TvlCustomGridTableView* AView) override;
  void PrepareLayoutCopy(TvlCustomGridTableView* AView) override;
  // The caption of the layout customization.
  virtual String GetLayoutCustomizationFormCaption();
  TClassOf<TvlDataSummaryItem> GetSummaryItemClass() override;
  TClassOf<TvlDataSummaryGroupItemLink> GetSummaryGroupItemLinkClass() override;

  // --- Stored layouts ---
  Boolean GetStoredProperties(TStrings* AProperties) override;
  Variant GetStoredPropertyValue(const String& AName) override;
  void SetStoredPropertyValue(const String& AName, const Variant& AValue) override;

  // --- Event firers ---
  virtual void DoColumnHeaderClick(TvlGridColumn* AColumn);
  virtual void DoColumnPosChanged(TvlGridColumn* AColumn);
  virtual void DoColumnSizeChanged(TvlGridColumn* AColumn);
  virtual void DoCustomDrawColumnHeader(TvlCanvas* ACanvas, TvlCustomGridCellViewInfo* AViewInfo,
                                        Boolean& ADone);
  virtual void DoCustomDrawFooterCell(TvlCanvas* ACanvas, TvlCustomGridCellViewInfo* AViewInfo, Boolean& ADone);
  virtual void DoCustomDrawGroupCell(TvlCanvas* ACanvas, TvlGridTableCellViewInfo* AViewInfo, Boolean& ADone);
  virtual void DoCustomDrawGroupSummaryCell(TvlCanvas* ACanvas, TvlGridGroupRow* ARow, TvlGridColumn* AColumn,
                                            TvlDataSummaryItem* ASummaryItem,
                                            TvlCustomGridCellViewInfo* AViewInfo, Boolean& ADone);
  virtual void DoCustomDrawIndicatorCell(TvlCanvas* ACanvas, TvlCustomGridIndicatorItemViewInfo* AViewInfo,
                                         Boolean& ADone);
  virtual void DoLeftPosChanged();
  // Held by the controller while one selection step changes rows and columns: reported once at its end.
  void DoSelectionChanged() override;
  Boolean HasCustomDrawColumnHeader() const { return Assigned(FOnCustomDrawColumnHeader); }
  Boolean HasCustomDrawFooterCell() const { return Assigned(FOnCustomDrawFooterCell); }
  Boolean HasCustomDrawGroupCell() const { return Assigned(FOnCustomDrawGroupCell); }
  Boolean HasCustomDrawGroupSummaryCell() const { return Assigned(FOnCustomDrawGroupSummaryCell); }
  Boolean HasCustomDrawIndicatorCell() const { return Assigned(FOnCustomDrawIndicatorCell); }

  // --- Events (a handler with other code reports a property change) ---
#define CL_GRID_TABLE_VIEW_EVENT(Type, Name)             \
  const Type& Name() const { return F##Name; }           \
  void Set##Name(const Type& Value) {                    \
    const Boolean Differs = !SameCode(F##Name, Value);   \
    F##Name = Value;                                     \
    if (Differs) Changed(vcProperty);                    \
  }
  CL_GRID_TABLE_VIEW_EVENT(TvlGridColumnEvent, OnColumnHeaderClick)
  CL_GRID_TABLE_VIEW_EVENT(TvlGridColumnEvent, OnColumnPosChanged)
  CL_GRID_TABLE_VIEW_EVENT(TvlGridColumnEvent, OnColumnSizeChanged)
  CL_GRID_TABLE_VIEW_EVENT(TvlGridColumnCustomDrawHeaderEvent, OnCustomDrawColumnHeader)
  CL_GRID_TABLE_VIEW_EVENT(TvlGridColumnCustomDrawHeaderEvent, OnCustomDrawFooterCell)
  CL_GRID_TABLE_VIEW_EVENT(TvlGridTableCellCustomDrawEvent, OnCustomDrawGroupCell)
  CL_GRID_TABLE_VIEW_EVENT(TvlGridGroupSummaryCellCustomDrawEvent, OnCustomDrawGroupSummaryCell)
  CL_GRID_TABLE_VIEW_EVENT(TvlGridIndicatorCellCustomDrawEvent, OnCustomDrawIndicatorCell)
  CL_GRID_TABLE_VIEW_EVENT(TNotifyEvent, OnLeftPosChanged)
#undef CL_GRID_TABLE_VIEW_EVENT

 protected:
  void Initialize() override;
  void CreateOptions() override;
  void DestroyOptions() override;
  void AssignProperties(TvlCustomGridView* ASource) override;
  Boolean IsSizeDependentOnBounds() override;
  void GetItemsListForClipboard(std::vector<TvlCustomGridTableItem*>& AList) override;

  // Class-returning operations.
  TvlCustomGridControllerClass GetControllerClass() override;
  TClass GetDataControllerClass() override;
  TvlCustomGridPainterClass GetPainterClass() override;
  TvlCustomGridViewDataClass GetViewDataClass() override;
  TvlCustomGridViewInfoClass GetViewInfoClass() override;
  // The record views' cache: one item per row (its height, preview height
  // and a master row's details site) kept across recalculations.
  TvlCustomGridViewInfoCacheClass GetViewInfoCacheClass() override;
  TvlCustomGridOptionsClass GetBackgroundBitmapsClass() override;
  TvlCustomGridOptionsClass GetOptionsBehaviorClass() override;
  TvlCustomGridOptionsClass GetOptionsDataClass() override;
  TvlCustomGridOptionsClass GetOptionsSelectionClass() override;
  TvlCustomGridOptionsClass GetOptionsViewClass() override;
  TvlCustomGridStylesClass GetStylesClass() override;
  TvlCustomGridOptionsClass GetDateTimeHandlingClass() override;
  TvlCustomGridOptionsClass GetFilteringClass() override;
  TvlCustomGridOptionsClass GetOptionsCustomizeClass() override;
  TClassOf<TvlCustomGridTableItem> GetItemClass() override;
  virtual TvlGridSpecialRowOptionsClass GetFilterRowOptionsClass();
  virtual TvlGridSpecialRowOptionsClass GetNewItemRowOptionsClass();
  virtual TvlCustomGridOptionsClass GetPreviewClass();

 private:
  friend class TvlGridTableViewAccess;
  Boolean FAllowCellMerging{};
  TvlGridFilterRowOptions* FFilterRow{};
  TvlGridNewItemRowOptions* FNewItemRow{};
  TvlGridPreview* FPreview{};
  TvlGridColumnEvent FOnColumnHeaderClick;
  TvlGridColumnEvent FOnColumnPosChanged;
  TvlGridColumnEvent FOnColumnSizeChanged;
  TvlGridColumnCustomDrawHeaderEvent FOnCustomDrawColumnHeader;
  TvlGridColumnCustomDrawHeaderEvent FOnCustomDrawFooterCell;
  TvlGridTableCellCustomDrawEvent FOnCustomDrawGroupCell;
  TvlGridGroupSummaryCellCustomDrawEvent FOnCustomDrawGroupSummaryCell;
  TvlGridIndicatorCellCustomDrawEvent FOnCustomDrawIndicatorCell;
  TNotifyEvent FOnLeftPosChanged;
};

// The table view's protected operations other units need.
class TvlGridTableViewAccess {
 public:
  static void DoColumnPosChanged(TvlGridTableView* AInstance, TvlGridColumn* AColumn);
  static void DoCustomDrawGroupCell(TvlGridTableView* AInstance, TvlCanvas* ACanvas,
                                    TvlGridTableCellViewInfo* AViewInfo, Boolean& ADone);
  static void DoCustomDrawGroupSummaryCell(TvlGridTableView* AInstance, TvlCanvas* ACanvas, TvlGridGroupRow* ARow,
                                           TvlGridColumn* AColumn, TvlDataSummaryItem* ASummaryItem,
                                           TvlCustomGridCellViewInfo* AViewInfo, Boolean& ADone);
  static Boolean HasCustomDrawGroupCell(TvlGridTableView* AInstance);
  static Boolean HasCustomDrawGroupSummaryCell(TvlGridTableView* AInstance);
};
