// The table view's hit tests (codes 201 to 215 and 231): the group-by box,
// column headers with their sizing edge and filter button, the footer and
// group footers with their cells, the indicator and its items, row sizing
// edges and level indents, group summaries and the preview. Each is a pooled
// instance per class (the grid core's rule); the column hit tests carry the
// column and the kind of container the column sits in.
#pragma once

#include "lib/grid/records/vlGridRecordViewHitTests.h"
#include "platform/win/WinTypes.h"

class TvlDataSummaryItem;
class TvlGridColumn;

// The grid's select-row cursor (the picture "VL_GRIDSELECTROWCURSOR"): a
// black arrow pointing right at the row, its tip the hot spot. This unit's
// start-up registers it with the screen under this id and its shut-down
// removes it.
constexpr TCursor crvlGridSelectRow = 4007;
// A new 32 x 32 select-row cursor (the caller owns it).
win::HCURSOR vlCreateGridSelectRowCursor();

class TvlGridGroupByBoxHitTest : public TvlCustomGridViewHitTest {
  CL_CLASS(TvlGridGroupByBoxHitTest, TvlCustomGridViewHitTest)
 public:
  Integer GetHitTestCode() const override { return 201; }
};

// A hit on a column in a column container (header, group-by box, footer,
// customization form).
class TvlCustomGridColumnHitTest : public TvlCustomGridViewHitTest {
  CL_CLASS(TvlCustomGridColumnHitTest, TvlCustomGridViewHitTest)
 public:
  TvlGridColumn* Column() const { return FColumn; }
  void SetColumn(TvlGridColumn* Value) { FColumn = Value; }
  // The container's kind (vlGridItemContainer...: 1 customization form, 2
  // header, 3 group-by box; 4 the footer).
  Integer ColumnContainerKind{};

 private:
  TvlGridColumn* FColumn{};
};

// The column's header cell; dragging it moves the column when the column may move.
class TvlGridColumnHeaderHitTest : public TvlCustomGridColumnHitTest {
  CL_CLASS(TvlGridColumnHeaderHitTest, TvlCustomGridColumnHitTest)
 public:
  Integer GetHitTestCode() const override { return 202; }
  TvlCustomGridDragAndDropObjectClass DragAndDropObjectClass() const override;
};

// The 8-pixel edge across a header's right border: dragging it sizes the column.
class TvlGridColumnHeaderHorzSizingEdgeHitTest : public TvlCustomGridColumnHitTest {
  CL_CLASS(TvlGridColumnHeaderHorzSizingEdgeHitTest, TvlCustomGridColumnHitTest)
 public:
  Integer GetHitTestCode() const override { return 203; }
  TCursor Cursor() const override;
  TvlCustomGridDragAndDropObjectClass DragAndDropObjectClass() const override;
};

class TvlGridColumnHeaderFilterButtonHitTest : public TvlCustomGridColumnHitTest {
  CL_CLASS(TvlGridColumnHeaderFilterButtonHitTest, TvlCustomGridColumnHitTest)
 public:
  Integer GetHitTestCode() const override { return 204; }
};

class TvlGridFooterHitTest : public TvlCustomGridViewHitTest {
  CL_CLASS(TvlGridFooterHitTest, TvlCustomGridViewHitTest)
 public:
  Integer GetHitTestCode() const override { return 205; }
};

class TvlGridFooterCellHitTest : public TvlCustomGridColumnHitTest {
  CL_CLASS(TvlGridFooterCellHitTest, TvlCustomGridColumnHitTest)
 public:
  Integer GetHitTestCode() const override { return 206; }
  // The summary shown in the cell (nil: an empty area under a column).
  TvlDataSummaryItem* SummaryItem{};
};

class TvlGridGroupFooterHitTest : public TvlGridFooterHitTest {
  CL_CLASS(TvlGridGroupFooterHitTest, TvlGridFooterHitTest)
 public:
  Integer GetHitTestCode() const override { return 207; }
};

class TvlGridGroupFooterCellHitTest : public TvlGridFooterCellHitTest {
  CL_CLASS(TvlGridGroupFooterCellHitTest, TvlGridFooterCellHitTest)
 public:
  Integer GetHitTestCode() const override { return 208; }
};

// A row's indicator item; with MultiSelect the select-row cursor shows.
class TvlGridRowIndicatorHitTest : public TvlGridRecordHitTest {
  CL_CLASS(TvlGridRowIndicatorHitTest, TvlGridRecordHitTest)
 public:
  Integer GetHitTestCode() const override { return 209; }
  TCursor Cursor() const override;
  Boolean MultiSelect{};
};

// A row's bottom edge in the indicator: dragging it sizes the rows.
class TvlGridRowSizingEdgeHitTest : public TvlGridRecordHitTest {
  CL_CLASS(TvlGridRowSizingEdgeHitTest, TvlGridRecordHitTest)
 public:
  Integer GetHitTestCode() const override { return 210; }
  TCursor Cursor() const override;
  TvlCustomGridDragAndDropObjectClass DragAndDropObjectClass() const override;
};

class TvlGridIndicatorHitTest : public TvlCustomGridViewHitTest {
  CL_CLASS(TvlGridIndicatorHitTest, TvlCustomGridViewHitTest)
 public:
  Integer GetHitTestCode() const override { return 211; }
};

class TvlGridIndicatorHeaderHitTest : public TvlGridIndicatorHitTest {
  CL_CLASS(TvlGridIndicatorHeaderHitTest, TvlGridIndicatorHitTest)
 public:
  Integer GetHitTestCode() const override { return 212; }
};

// A row's level indent: a click there does not focus the row.
class TvlGridRowLevelIndentHitTest : public TvlGridRecordHitTest {
  CL_CLASS(TvlGridRowLevelIndentHitTest, TvlGridRecordHitTest)
 public:
  Integer GetHitTestCode() const override { return 213; }
  Boolean CanClick() const override { return false; }
};

// The header strip outside any column header.
class TvlGridHeaderHitTest : public TvlCustomGridViewHitTest {
  CL_CLASS(TvlGridHeaderHitTest, TvlCustomGridViewHitTest)
 public:
  Integer GetHitTestCode() const override { return 214; }
};

class TvlGridGroupSummaryHitTest : public TvlGridRecordHitTest {
  CL_CLASS(TvlGridGroupSummaryHitTest, TvlGridRecordHitTest)
 public:
  Integer GetHitTestCode() const override { return 215; }
  // The summary item's linked item as a column (nil without summary item).
  TvlGridColumn* Column() const;
  TvlDataSummaryItem* SummaryItem{};
};

class TvlGridPreviewHitTest : public TvlGridRecordCellHitTest {
  CL_CLASS(TvlGridPreviewHitTest, TvlGridRecordCellHitTest)
 public:
  Integer GetHitTestCode() const override { return 231; }
};
