// The table view's styles: one look (bitmap, colour, font, text colour) per
// area, resolved per area and per record. Each lookup first lets its event
// choose a style, then resolves through the styles base: for each value the
// event's style when it assigns it, else the style of the index (or the
// style sheet's), else the index's default (GetDefaultViewParams).
// Also the background bitmaps of the table view and its style sheet.
#pragma once

#include "lib/foundation/vlStyles.h"
#include "lib/grid/records/vlGridRecordViewBackgroundBitmaps.h"
#include "lib/grid/records/vlGridRecordViewStyles.h"
#include "lib/grid/table/vlGridTableColumn.h"

class TvlCustomGridRow;
class TvlDataSummaryItem;
class TvlGridColumn;
class TvlGridGroupRow;
class TvlGridTableView;

constexpr Integer vsFilterRowInfoText = vsTableLast + 1;  // 8
constexpr Integer vsFooter = vsTableLast + 2;
constexpr Integer vsGroup = vsTableLast + 3;
constexpr Integer vsGroupByBox = vsTableLast + 4;
constexpr Integer vsGroupFooterSortedSummary = vsTableLast + 5;
constexpr Integer vsGroupSortedSummary = vsTableLast + 6;
constexpr Integer vsGroupSummary = vsTableLast + 7;
constexpr Integer vsHeader = vsTableLast + 8;
constexpr Integer vsNewItemRowInfoText = vsTableLast + 9;
constexpr Integer vsIndicator = vsTableLast + 10;
constexpr Integer vsPreview = vsTableLast + 11;  // 18
constexpr Integer vsGridTableLast = vsPreview;

// The table view's background bitmaps: those of the record views and the
// footer, header, group rows, group-by box, indicator and preview.
class TvlGridTableBackgroundBitmaps : public TvlCustomGridTableBackgroundBitmaps {
  CL_CLASS(TvlGridTableBackgroundBitmaps, TvlCustomGridTableBackgroundBitmaps)
 public:
  enum : Integer { bbFooter = 3, bbHeader = 4, bbGroup = 5, bbGroupByBox = 6, bbIndicator = 7, bbPreview = 8 };
  void Assign(TPersistent* Source) override;
  Integer GetBitmapStyleIndex(Integer Index) override;

  TBitmap* Footer() { return GetBitmapByIndex(bbFooter); }
  void SetFooter(TBitmap* Value) { SetBitmapByIndex(bbFooter, Value); }
  TBitmap* Header() { return GetBitmapByIndex(bbHeader); }
  void SetHeader(TBitmap* Value) { SetBitmapByIndex(bbHeader, Value); }
  TBitmap* Group() { return GetBitmapByIndex(bbGroup); }
  void SetGroup(TBitmap* Value) { SetBitmapByIndex(bbGroup, Value); }
  TBitmap* GroupByBox() { return GetBitmapByIndex(bbGroupByBox); }
  void SetGroupByBox(TBitmap* Value) { SetBitmapByIndex(bbGroupByBox, Value); }
  TBitmap* Indicator() { return GetBitmapByIndex(bbIndicator); }
  void SetIndicator(TBitmap* Value) { SetBitmapByIndex(bbIndicator, Value); }
  TBitmap* Preview() { return GetBitmapByIndex(bbPreview); }
  void SetPreview(TBitmap* Value) { SetBitmapByIndex(bbPreview, Value); }
};

// The style events, TvlGridRowFooterCellPos and TvlGridGroupSummaryInfo are
// declared with the columns, whose styles share them.

using TvlGridGetGroupStyleEvent =
    TDelegate<void(TvlGridTableView* Sender, TvlCustomGridRecord* ARecord, Integer ALevel, TvlStyle*& AStyle)>;

class TvlGridTableViewStyles : public TvlCustomGridTableViewStyles {
  CL_CLASS(TvlGridTableViewStyles, TvlCustomGridTableViewStyles)
 public:
  using inherited::Create;
  void Create(TPersistent* AOwner) override;
  void Assign(TPersistent* Source) override;
  void GetDefaultViewParams(Integer AIndex, Pointer AData, TvlViewParams& AParams) override;

  // The preview column's content is the preview's look.
  void GetContentParams(TvlCustomGridRecord* ARecord, TvlCustomGridTableItem* AItem,
                        TvlViewParams& AParams) override;
  // A summary item (or a summary item list) is a group summary cell of the row.
  void GetCellContentParams(TvlCustomGridRecord* ARecord, TObject* AItem, TvlViewParams& AParams) override;
  // A data row's cell of a column other than the preview's, with no content
  // or preview handler.
  Boolean IsDataCellContentByParity(TvlCustomGridRecord* ARecord, TvlCustomGridTableItem* AItem) override;
  // A group row takes its group look.
  void GetRecordContentParams(TvlCustomGridRecord* ARecord, TvlCustomGridTableItem* AItem,
                              TvlViewParams& AParams) override;
  virtual void GetFooterParams(TvlCustomGridRow* ARow, TvlGridColumn* AColumn, Integer AFooterGroupLevel,
                               TvlDataSummaryItem* ASummaryItem, TvlViewParams& AParams);
  virtual void GetFooterCellParams(TvlCustomGridRow* ARow, TvlGridColumn* AColumn, Integer AFooterGroupLevel,
                                   TvlDataSummaryItem* ASummaryItem, TvlViewParams& AParams);
  virtual void GetGroupParams(TvlCustomGridRecord* ARecord, Integer ALevel, TvlViewParams& AParams);
  virtual void GetGroupSummaryParams(TvlGridGroupRow* ARow, TvlDataSummaryItem* ASummaryItem,
                                     TvlViewParams& AParams);
  virtual void GetGroupSummaryCellContentParams(TvlGridGroupRow* ARow, TvlDataSummaryItem* ASummaryItem,
                                                TvlViewParams& AParams);
  virtual void GetGroupSummaryCellParams(TvlGridGroupRow* ARow, TvlDataSummaryItem* ASummaryItem,
                                         TvlViewParams& AParams);
  virtual void GetHeaderParams(TvlGridColumn* AColumn, TvlViewParams& AParams);
  // A look that paints a header of its own (Office 2003 and the skins on it,
  // the themed look) leaves a style's header colour unused: the text colour
  // chosen with that colour goes too, and the look's own is taken.
  void UseLookHeaderTextColor(TvlViewParams& AParams);
  virtual void GetPreviewParams(TvlCustomGridRecord* ARecord, TvlCustomGridTableItem* AItem,
                                TvlViewParams& AParams);

  TvlGridTableView* GridView() const;

#define CL_GRID_TABLE_STYLE(Name, Index)                    \
  TvlStyle* Name() { return GetIndexedStyle(Index); }        \
  void Set##Name(TvlStyle* Value) { SetIndexedStyle(Index, Value); }
  CL_GRID_TABLE_STYLE(FilterRowInfoText, vsFilterRowInfoText)
  CL_GRID_TABLE_STYLE(Footer, vsFooter)
  CL_GRID_TABLE_STYLE(Group, vsGroup)
  CL_GRID_TABLE_STYLE(GroupByBox, vsGroupByBox)
  CL_GRID_TABLE_STYLE(GroupFooterSortedSummary, vsGroupFooterSortedSummary)
  CL_GRID_TABLE_STYLE(GroupSortedSummary, vsGroupSortedSummary)
  CL_GRID_TABLE_STYLE(GroupSummary, vsGroupSummary)
  CL_GRID_TABLE_STYLE(Header, vsHeader)
  CL_GRID_TABLE_STYLE(NewItemRowInfoText, vsNewItemRowInfoText)
  CL_GRID_TABLE_STYLE(Indicator, vsIndicator)
  CL_GRID_TABLE_STYLE(Preview, vsPreview)
#undef CL_GRID_TABLE_STYLE

#define CL_GRID_TABLE_STYLE_EVENT(Type, Name)     \
  const Type& Name() const { return F##Name; }    \
  void Set##Name(const Type& Value);
  CL_GRID_TABLE_STYLE_EVENT(TvlGridGetCellStyleEvent, OnGetFooterStyle)
  CL_GRID_TABLE_STYLE_EVENT(TvlGridGetFooterStyleExEvent, OnGetFooterStyleEx)
  CL_GRID_TABLE_STYLE_EVENT(TvlGridGetFooterSummaryStyleEvent, OnGetFooterSummaryStyle)
  CL_GRID_TABLE_STYLE_EVENT(TvlGridGetGroupStyleEvent, OnGetGroupStyle)
  CL_GRID_TABLE_STYLE_EVENT(TvlGridGetGroupSummaryStyleEvent, OnGetGroupSummaryStyle)
  CL_GRID_TABLE_STYLE_EVENT(TvlGridGetHeaderStyleEvent, OnGetHeaderStyle)
  CL_GRID_TABLE_STYLE_EVENT(TvlGridGetCellStyleEvent, OnGetPreviewStyle)
#undef CL_GRID_TABLE_STYLE_EVENT

 private:
  // A property change of the view.
  void EventChanged();
  Boolean FProcessingGroupSortedSummary{};
  TvlGridGetCellStyleEvent FOnGetFooterStyle;
  TvlGridGetFooterStyleExEvent FOnGetFooterStyleEx;
  TvlGridGetFooterSummaryStyleEvent FOnGetFooterSummaryStyle;
  TvlGridGetGroupStyleEvent FOnGetGroupStyle;
  TvlGridGetGroupSummaryStyleEvent FOnGetGroupSummaryStyle;
  TvlGridGetHeaderStyleEvent FOnGetHeaderStyle;
  TvlGridGetCellStyleEvent FOnGetPreviewStyle;
  TvlGridTableView* FGridTableView{};  // the view as a table view, found once
};

// A style sheet of table view styles.
class TvlGridTableViewStyleSheet : public TvlCustomStyleSheet {
  CL_CLASS(TvlGridTableViewStyleSheet, TvlCustomStyleSheet)
 public:
  TvlCustomStylesClass GetStylesClass() const override;
  TvlGridTableViewStyles* Styles() const;
  void SetStyles(TvlGridTableViewStyles* Value);
};
