// The table view's column: one item of the table view with a header (glyph
// and alignments), an optional footer cell, group summaries and group footer
// cells, selection, preview membership and cell merging; its options, its
// styles (footer, group summary and header looks), the column summary that
// reads and writes the data controller's summary collections for the column,
// and the view's summary item classes that tie those collections to columns.
#pragma once

#include "lib/data/vlDataController.h"
#include "lib/foundation/vlStorage.h"
#include "lib/grid/records/vlGridRecordViewItem.h"
#include "lib/grid/records/vlGridRecordViewItemOptions.h"

class TBitmap;
class TvlCanvas;
class TvlCustomEditProperties;
class TvlCustomGridCellViewInfo;
class TvlCustomGridRow;
class TvlGridColumn;
class TvlGridDataRow;
class TvlGridGroupRow;
class TvlGridTableView;

// --- Event types ------------------------------------------------------------------------------------

using TvlGridColumnCompareValuesEvent =
    TDelegate<void(TvlGridColumn* Sender, TvlCustomEditProperties* AProperties1, const Variant& AValue1,
                   TvlCustomEditProperties* AProperties2, const Variant& AValue2, Boolean& AAreEqual)>;
using TvlGridColumnCompareRowValuesEvent =
    TDelegate<void(TvlGridColumn* Sender, TvlGridDataRow* ARow1, TvlCustomEditProperties* AProperties1,
                   const Variant& AValue1, TvlGridDataRow* ARow2, TvlCustomEditProperties* AProperties2,
                   const Variant& AValue2, Boolean& AAreEqual)>;
// Custom drawing of a header or footer cell (sender: the column's view).
using TvlGridColumnCustomDrawHeaderEvent =
    TDelegate<void(TvlGridTableView* Sender, TvlCanvas* ACanvas, TvlCustomGridCellViewInfo* AViewInfo,
                   Boolean& ADone)>;
// Custom drawing of a group summary cell (sender: the column, or the view for the view's event).
using TvlGridGroupSummaryCellCustomDrawEvent =
    TDelegate<void(TObject* Sender, TvlCanvas* ACanvas, TvlGridGroupRow* ARow, TvlGridColumn* AColumn,
                   TvlDataSummaryItem* ASummaryItem, TvlCustomGridCellViewInfo* AViewInfo, Boolean& ADone)>;

// The style events that the column styles share with the view's styles.
using TvlGridGetFooterStyleExEvent = TDelegate<void(TvlGridTableView* Sender, TvlCustomGridRow* ARow,
                                                    TvlGridColumn* AColumn, Integer AFooterGroupLevel,
                                                    TvlStyle*& AStyle)>;
using TvlGridGetFooterSummaryStyleEvent =
    TDelegate<void(TvlGridTableView* AView, TvlCustomGridRow* ARow, TvlGridColumn* AColumn,
                   Integer AFooterGroupLevel, TvlDataSummaryItem* ASummaryItem, TvlStyle*& AStyle)>;
using TvlGridGetGroupSummaryStyleEvent =
    TDelegate<void(TvlGridTableView* Sender, TvlGridGroupRow* ARow, TvlGridColumn* AColumn,
                   TvlDataSummaryItem* ASummaryItem, TvlStyle*& AStyle)>;
using TvlGridGetHeaderStyleEvent =
    TDelegate<void(TvlGridTableView* Sender, TvlGridColumn* AColumn, TvlStyle*& AStyle)>;

// The data a footer cell's style lookup passes on (level -1: the view's footer).
struct TvlGridRowFooterCellPos {
  TvlGridColumn* Column{};
  Integer FooterGroupLevel{};
  TvlCustomGridRow* Row{};
  TvlDataSummaryItem* SummaryItem{};
};

// The data a group summary cell's style lookup passes on.
struct TvlGridGroupSummaryInfo {
  TvlGridGroupRow* Row{};
  TvlDataSummaryItem* SummaryItem{};
};

// --- Options and styles -----------------------------------------------------------------------------

class TvlGridColumnOptions : public TvlCustomGridTableItemOptions {
  CL_CLASS(TvlGridColumnOptions, TvlCustomGridTableItemOptions)
 public:
  void Create(TvlCustomGridTableItem* AItem) override;
  void Assign(TPersistent* Source) override;

  Boolean CellMerging() const { return FCellMerging; }
  void SetCellMerging(Boolean Value);
  Boolean GroupFooters() const { return FGroupFooters; }
  void SetGroupFooters(Boolean Value);
  Boolean HorzSizing() const { return FHorzSizing; }
  void SetHorzSizing(Boolean Value);

 private:
  Boolean FCellMerging{};
  Boolean FGroupFooters{};
  Boolean FHorzSizing{};
};

class TvlGridColumnStyles : public TvlCustomGridTableItemStyles {
  CL_CLASS(TvlGridColumnStyles, TvlCustomGridTableItemStyles)
 public:
  enum : Integer { csFooter = 1, csGroupSummary = 2, csHeader = 3 };
  void Assign(TPersistent* Source) override;
  // Each index's defaults are the view's lookup of the same kind.
  void GetDefaultViewParams(Integer AIndex, Pointer AData, TvlViewParams& AParams) override;

  void GetFooterParams(TvlCustomGridRow* ARow, Integer AFooterGroupLevel, TvlDataSummaryItem* ASummaryItem,
                       TvlViewParams& AParams);
  void GetGroupSummaryParams(TvlGridGroupRow* ARow, TvlDataSummaryItem* ASummaryItem, TvlViewParams& AParams);
  void GetHeaderParams(TvlViewParams& AParams);

  TvlGridColumn* Column() const;
  TvlGridTableView* TableView() const;

  TvlStyle* Footer() { return GetIndexedStyle(csFooter); }
  void SetFooter(TvlStyle* Value) { SetIndexedStyle(csFooter, Value); }
  TvlStyle* GroupSummary() { return GetIndexedStyle(csGroupSummary); }
  void SetGroupSummary(TvlStyle* Value) { SetIndexedStyle(csGroupSummary, Value); }
  TvlStyle* Header() { return GetIndexedStyle(csHeader); }
  void SetHeader(TvlStyle* Value) { SetIndexedStyle(csHeader, Value); }

#define CL_COLUMN_STYLE_EVENT(Type, Name)           \
  const Type& Name() const { return F##Name; }      \
  void Set##Name(const Type& Value);
  CL_COLUMN_STYLE_EVENT(TvlGridGetCellStyleEvent, OnGetFooterStyle)
  CL_COLUMN_STYLE_EVENT(TvlGridGetFooterStyleExEvent, OnGetFooterStyleEx)
  CL_COLUMN_STYLE_EVENT(TvlGridGetFooterSummaryStyleEvent, OnGetFooterSummaryStyle)
  CL_COLUMN_STYLE_EVENT(TvlGridGetGroupSummaryStyleEvent, OnGetGroupSummaryStyle)
  CL_COLUMN_STYLE_EVENT(TvlGridGetHeaderStyleEvent, OnGetHeaderStyle)
#undef CL_COLUMN_STYLE_EVENT

 private:
  TvlGridGetCellStyleEvent FOnGetFooterStyle;
  TvlGridGetFooterStyleExEvent FOnGetFooterStyleEx;
  TvlGridGetFooterSummaryStyleEvent FOnGetFooterSummaryStyle;
  TvlGridGetGroupSummaryStyleEvent FOnGetGroupSummaryStyle;
  TvlGridGetHeaderStyleEvent FOnGetHeaderStyle;
};

// --- Column summary ---------------------------------------------------------------------------------

// A view onto the data controller's summary collections for the column's
// item index: the footer item, the default group item in the footer (the
// group footer) and in the group row. Nothing of it goes to form data.
class TvlGridColumnSummary : public TvlCustomGridTableItemCustomOptions {
  CL_CLASS(TvlGridColumnSummary, TvlCustomGridTableItemCustomOptions)
 public:
  void Assign(TPersistent* Source) override;

  TvlSummaryKind FooterKind();
  void SetFooterKind(TvlSummaryKind Value);
  String FooterFormat();
  void SetFooterFormat(const String& Value);
  TvlSummaryKind GroupFooterKind();
  void SetGroupFooterKind(TvlSummaryKind Value);
  String GroupFooterFormat();
  void SetGroupFooterFormat(const String& Value);
  TvlSummaryKind GroupKind();
  void SetGroupKind(TvlSummaryKind Value);
  String GroupFormat();
  void SetGroupFormat(const String& Value);
  Boolean SortByGroupFooterSummary();
  void SetSortByGroupFooterSummary(Boolean Value);
  Boolean SortByGroupSummary();
  void SetSortByGroupSummary(Boolean Value);

 private:
  // The footer collection or the default group collection; nil without a data controller.
  TvlDataSummaryItems* SummaryItems(Boolean AFooter) const;
};
using TvlGridColumnSummaryClass = TClassOf<TvlGridColumnSummary>;

// --- The column -------------------------------------------------------------------------------------

class TvlGridColumn : public TvlCustomGridTableItem {
  CL_CLASS(TvlGridColumn, TvlCustomGridTableItem)
 public:
  void Destroy() override;
  void Assign(TPersistent* Source) override;

  // Stored layout: "GroupIndex" and "Width" before the item's names.
  Boolean GetStoredProperties(TStrings* AProperties) override;
  Variant GetStoredPropertyValue(const String& AName) override;
  void SetStoredPropertyValue(const String& AName, const Variant& AValue) override;

  // What the column changes of the item.
  // A width the user set (AFireEvents) is reported to the view's OnColumnSizeChanged.
  void BestFitApplied(Boolean AFireEvents) override;
  Boolean CanFocus(TvlCustomGridRecord* ARecord) override;
  Boolean CanHorzSize() override;
  Boolean CanInitEditing() override;
  void ForceWidth(Integer AWidth) override;
  Integer GetBestFitWidth() override;
  Boolean GetVisible() override;
  Boolean GetVisibleForCustomization() override;
  Boolean GetActuallyVisible() override;
  Boolean IsWidthFixed() override;
  Boolean HasFixedWidth() override;
  Boolean IsVisibleStored() override;
  Boolean IsVisibleForCustomizationStored() override;
  // While the filter row is focused the edit value is the filter row's value for the column.
  Variant EditValue() override;
  void SetEditValue(const Variant& Value) override;
  // The column takes part in LIKE filtering as the user types (its filter helper offers LIKE).
  Boolean CanFilterImmediatelyByLike();

  // New virtual operations, in slot order.
  virtual TvlGridColumnSummaryClass GetSummaryClass();
  // With ColumnAutoWidth the header view info re-assigns the column widths.
  virtual void AssignColumnWidths();
  virtual Boolean CanCellMerging();
  virtual Boolean CanShowGroupFooters();
  virtual Boolean GetIsBottom() { return true; }
  virtual Boolean GetIsLeft() { return IsFirst(); }
  virtual Boolean GetIsMostBottom() { return GetIsBottom(); }
  virtual Boolean GetIsMostLeft() { return GetIsLeft(); }
  virtual Boolean GetIsMostRight() { return GetIsRight(); }
  virtual Boolean GetIsRight() { return IsLast(); }
  virtual Boolean GetIsTop() { return true; }
  virtual Boolean HideOnGrouping();
  virtual void DoCustomDrawFooterCell(TvlCanvas* ACanvas, TvlCustomGridCellViewInfo* AViewInfo, Boolean& ADone);
  // AViewInfo: the group summary cell of ARow showing ASummaryItem.
  virtual void DoCustomDrawGroupSummaryCell(TvlCanvas* ACanvas, TvlGridGroupRow* ARow,
                                            TvlDataSummaryItem* ASummaryItem,
                                            TvlCustomGridCellViewInfo* AViewInfo, Boolean& ADone);
  virtual void DoCustomDrawHeader(TvlCanvas* ACanvas, TvlCustomGridCellViewInfo* AViewInfo, Boolean& ADone);
  virtual void DoHeaderClick();

  Boolean HasCustomDrawFooterCell() const { return Assigned(FOnCustomDrawFooterCell); }
  Boolean HasCustomDrawGroupSummaryCell() const { return Assigned(FOnCustomDrawGroupSummaryCell); }
  Boolean HasCustomDrawHeader() const { return Assigned(FOnCustomDrawHeader); }
  // Whether two cells of the column merge: both rows use one properties
  // object that finds the display values equal, then the two events decide.
  Boolean DoCompareValuesForCellMerging(TvlGridDataRow* ARow1, TvlCustomEditProperties* AProperties1,
                                        const Variant& AValue1, TvlGridDataRow* ARow2,
                                        TvlCustomEditProperties* AProperties2, const Variant& AValue2);
  void FocusWithSelection() override;
  // Groups by the column (-1 ungroups); False when the column cannot be grouped.
  Boolean GroupBy(Integer AGroupIndex, Boolean ACanShow = true);

  // --- Properties ---
  TAlignment FooterAlignmentHorz();
  void SetFooterAlignmentHorz(TAlignment Value);
  Boolean IsFooterAlignmentHorzStored();
  TAlignment GroupSummaryAlignment();
  void SetGroupSummaryAlignment(TAlignment Value);
  Boolean IsGroupSummaryAlignmentStored();
  TBitmap* HeaderGlyph() const { return FHeaderGlyph; }
  void SetHeaderGlyph(TBitmap* Value);
  TAlignment HeaderGlyphAlignmentHorz() const { return FHeaderGlyphAlignmentHorz; }
  void SetHeaderGlyphAlignmentHorz(TAlignment Value);
  TvlAlignmentVert HeaderGlyphAlignmentVert() const { return FHeaderGlyphAlignmentVert; }
  void SetHeaderGlyphAlignmentVert(TvlAlignmentVert Value);
  Boolean IsPreview();
  void SetIsPreview(Boolean Value);
  Boolean Selected() const { return FSelected; }
  void SetSelected(Boolean Value);
  TvlGridColumnSummary* Summary() const { return FSummary; }
  void SetSummary(TvlGridColumnSummary* Value);
  TvlGridColumnOptions* Options() const { return static_cast<TvlGridColumnOptions*>(inherited::Options()); }
  void SetOptions(TvlGridColumnOptions* Value) { inherited::SetOptions(Value); }
  TvlGridColumnStyles* Styles() const { return static_cast<TvlGridColumnStyles*>(inherited::Styles()); }
  void SetStyles(TvlGridColumnStyles* Value) { inherited::SetStyles(Value); }
  TvlGridTableView* GridView() const;
  Boolean IsBottom() { return GetIsBottom(); }
  Boolean IsLeft() { return GetIsLeft(); }
  Boolean IsMostBottom() { return GetIsMostBottom(); }
  Boolean IsMostLeft() { return GetIsMostLeft(); }
  Boolean IsMostRight() { return GetIsMostRight(); }
  Boolean IsRight() { return GetIsRight(); }
  Boolean IsTop() { return GetIsTop(); }

#define CL_COLUMN_EVENT(Type, Name)                 \
  const Type& Name() const { return F##Name; }      \
  void Set##Name(const Type& Value);
  CL_COLUMN_EVENT(TvlGridColumnCompareRowValuesEvent, OnCompareRowValuesForCellMerging)
  CL_COLUMN_EVENT(TvlGridColumnCompareValuesEvent, OnCompareValuesForCellMerging)
  CL_COLUMN_EVENT(TvlGridColumnCustomDrawHeaderEvent, OnCustomDrawFooterCell)
  CL_COLUMN_EVENT(TvlGridGroupSummaryCellCustomDrawEvent, OnCustomDrawGroupSummaryCell)
  CL_COLUMN_EVENT(TvlGridColumnCustomDrawHeaderEvent, OnCustomDrawHeader)
  CL_COLUMN_EVENT(TNotifyEvent, OnHeaderClick)
#undef CL_COLUMN_EVENT

 protected:
  void CreateSubObjects() override;
  void DestroySubObjects() override;
  TClassOf<TvlCustomGridTableItemOptions> GetOptionsClass() override;
  TClassOf<TvlCustomGridTableItemStyles> GetStylesClass() override;

 private:
  // Whether the view went (with its grid, freed by a handler) or is gone.
  Boolean IsViewDestroying();
  // The default alignment of the column's default values provider.
  TAlignment DefaultAlignment();
  void HeaderGlyphChanged(TObject* Sender);

  TAlignment FFooterAlignmentHorz{};
  TAlignment FGroupSummaryAlignment{};
  TBitmap* FHeaderGlyph{};
  TAlignment FHeaderGlyphAlignmentHorz{};
  TvlAlignmentVert FHeaderGlyphAlignmentVert{};
  Boolean FIsFooterAlignmentHorzAssigned{};
  Boolean FIsGroupSummaryAlignmentAssigned{};
  Boolean FSelected{};
  TvlGridColumnSummary* FSummary{};
  TvlGridColumnCompareRowValuesEvent FOnCompareRowValuesForCellMerging;
  TvlGridColumnCompareValuesEvent FOnCompareValuesForCellMerging;
  TvlGridColumnCustomDrawHeaderEvent FOnCustomDrawFooterCell;
  TvlGridGroupSummaryCellCustomDrawEvent FOnCustomDrawGroupSummaryCell;
  TvlGridColumnCustomDrawHeaderEvent FOnCustomDrawHeader;
  TNotifyEvent FOnHeaderClick;
};
using TvlGridColumnClass = TClassOf<TvlGridColumn>;

// Protected operations other units reach.
class TvlGridColumnAccess {
 public:
  static Boolean CanCellMerging(TvlGridColumn* AInstance) { return AInstance->CanCellMerging(); }
  static Boolean CanShowGroupFooters(TvlGridColumn* AInstance) { return AInstance->CanShowGroupFooters(); }
  static void DoCustomDrawGroupSummaryCell(TvlGridColumn* AInstance, TvlCanvas* ACanvas, TvlGridGroupRow* ARow,
                                           TvlDataSummaryItem* ASummaryItem,
                                           TvlCustomGridCellViewInfo* AViewInfo, Boolean& ADone) {
    AInstance->DoCustomDrawGroupSummaryCell(ACanvas, ARow, ASummaryItem, AViewInfo, ADone);
  }
  static Boolean HasCustomDrawGroupSummaryCell(TvlGridColumn* AInstance) {
    return AInstance->HasCustomDrawGroupSummaryCell();
  }
  static void DoCustomDrawFooterCell(TvlGridColumn* AInstance, TvlCanvas* ACanvas, TvlCustomGridCellViewInfo* AViewInfo,
                                     Boolean& ADone) {
    AInstance->DoCustomDrawFooterCell(ACanvas, AViewInfo, ADone);
  }
  static Boolean HasCustomDrawFooterCell(TvlGridColumn* AInstance) { return AInstance->HasCustomDrawFooterCell(); }
};

// --- Summary items of the table view ----------------------------------------------------------------

// What the group-row menu asks of a summary item.
class IvlGridSummaryItem : public virtual IInterface {
  CL_INTERFACE(IvlGridSummaryItem, "{6F3C1B52-8E0A-4C47-9D2B-3A5E7F1C4B90}")
 public:
  virtual String GetDisplayText() = 0;
  virtual Boolean GetVisibleForCustomization() = 0;
};

// A data-controller summary item linked to a column; it stores its column by
// the column's stored name.
class TvlGridTableSummaryItem : public TvlDataSummaryItem,
                                public IvlStoredPropertiesProvider,
                                public IvlGridSummaryItem {
  CL_CLASS(TvlGridTableSummaryItem, TvlDataSummaryItem)
 public:
  void Create(TCollection* Collection) override;
  void Assign(TPersistent* Source) override;
  // Not reference counted.
  HRESULT QueryInterface(const TGUID& IID, void** Obj) override;
  Integer _AddRef() override { return -1; }
  Integer _Release() override { return -1; }

  // IvlStoredPropertiesProvider
  String GetStoredObjectName() override { return String(); }
  Boolean GetStoredProperties(TStrings* AProperties) override;
  Variant GetStoredPropertyValue(const String& AName) override;
  void SetStoredPropertyValue(const String& AName, const Variant& AValue) override;
  // IvlGridSummaryItem
  String GetDisplayText() override { return FDisplayText; }
  Boolean GetVisibleForCustomization() override { return FVisibleForCustomization; }

  TvlGridColumn* Column() const;
  void SetColumn(TvlGridColumn* Value);
  const String& DisplayText() const { return FDisplayText; }
  void SetDisplayText(const String& Value);
  Boolean VisibleForCustomization() const { return FVisibleForCustomization; }
  void SetVisibleForCustomization(Boolean Value);
  // The view of the summary's data controller (nil outside a table view).
  TvlGridTableView* GridView();

  // The message of the failure of the summary's text last reported (empty
  // while the text is produced): a cell reports a failure once, not at every
  // calculation or paint.
  String ReportedTextFailure;

 private:
  String FDisplayText;
  Boolean FVisibleForCustomization{};
};

// The table view of a grid data controller, bound to a data set or not; nil
// for another data controller.
TvlGridTableView* vlGridTableViewOf(TvlCustomDataController* ADataController);
// The column of that view stored under AName (its stored name); nil.
TvlGridColumn* vlGridFindColumnByStoredName(TvlCustomDataController* ADataController, const String& AName);

// A summary group's link to a grouping column.
class TvlGridTableSummaryGroupItemLink : public TvlDataSummaryGroupItemLink, public IvlStoredPropertiesProvider {
  CL_CLASS(TvlGridTableSummaryGroupItemLink, TvlDataSummaryGroupItemLink)
 public:
  HRESULT QueryInterface(const TGUID& IID, void** Obj) override;
  Integer _AddRef() override { return -1; }
  Integer _Release() override { return -1; }

  String GetStoredObjectName() override { return String(); }
  Boolean GetStoredProperties(TStrings* AProperties) override;
  Variant GetStoredPropertyValue(const String& AName) override;
  void SetStoredPropertyValue(const String& AName, const Variant& AValue) override;

  TvlGridColumn* Column() const;
  void SetColumn(TvlGridColumn* Value);
};
