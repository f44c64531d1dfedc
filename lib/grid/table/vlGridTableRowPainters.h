// Painters of the table view's rows, footer and indicator: the rows painter
// (filter row, new-item row, then the rows), the row painters (cells and
// preview, group footers, level indents, the closing grid line, the
// separator), the data cell painter (its borders become grid lines drawn all
// at once by the table painter), the footer and footer cell painters and the
// indicator with its header, row and footer items.
#pragma once

#include "lib/grid/table/vlGridTableHeaderPainters.h"
#include "lib/grid/records/vlGridRecordViewCells.h"
#include "lib/grid/records/vlGridRecordViewPainters.h"

class TvlCustomGridRowViewInfo;
class TvlGridDataRowViewInfo;
class TvlGridFooterCellViewInfo;
class TvlGridFooterViewInfo;
class TvlGridIndicatorViewInfo;
class TvlGridNewItemRowViewInfo;
class TvlGridRowsViewInfo;

// The filter row, the new-item row, then every calculated row.
class TvlGridRowsPainter : public TvlCustomGridRecordsPainter {
  CL_CLASS(TvlGridRowsPainter, TvlCustomGridRecordsPainter)
 public:
  // Every existing cell of the row in column order, then its cells area.
  static void DrawDataRowCells(TvlGridDataRowViewInfo* ARowViewInfo);
  // The data row painter's cells step (class operation): DrawDataRowCells
  // here; a view's rows painter may paint them in its own order.
  virtual void PaintDataRowCells(TvlGridDataRowViewInfo* ARowViewInfo) const { DrawDataRowCells(ARowViewInfo); }
  TvlGridRowsViewInfo* ViewInfo() const;

 protected:
  void Paint() override;
};

class TvlCustomGridRowPainter : public TvlCustomGridRecordPainter {
  CL_CLASS(TvlCustomGridRowPainter, TvlCustomGridRecordPainter)
 public:
  TvlCustomGridRowViewInfo* RowViewInfo() const;

 protected:
  virtual void DrawFooters();
  virtual void DrawIndents();
  virtual void DrawIndent(Integer AIndex, const TRect& ABounds);
  virtual void DrawLastHorzGridLine();
  virtual void DrawSeparator();
  void BeforePaint() override;
  void DoPaint() override;
};

class TvlGridDataRowPainter : public TvlCustomGridRowPainter {
  CL_CLASS(TvlGridDataRowPainter, TvlCustomGridRowPainter)
 public:
  TvlGridDataRowViewInfo* DataRowViewInfo() const;

 protected:
  virtual void DrawCells();
  virtual Boolean GetShowCells() { return true; }
  void DoPaint() override;
};

// The new-item row and the filter row: their info text on their background
// while not focused, the cells otherwise; the separator drawn as a header.
class TvlGridNewItemRowPainter : public TvlGridDataRowPainter {
  CL_CLASS(TvlGridNewItemRowPainter, TvlGridDataRowPainter)
 public:
  TvlGridNewItemRowViewInfo* NewItemRowViewInfo() const;

 protected:
  Boolean GetShowCells() override;
  void DrawBackground() override;
  using TvlGridDataRowPainter::DrawBackground;
  void DrawSeparator() override;
  void DoPaint() override;
};

// A data cell or the preview: borders go to the table painter's grid lines
// unless the row shows its cells area.
class TvlGridDataCellPainter : public TvlGridTableDataCellPainter {
  CL_CLASS(TvlGridDataCellPainter, TvlGridTableDataCellPainter)
 protected:
  void DrawBorder(TvlBorder ABorder) override;
  void DrawBorders() override;
  Boolean ExcludeFromClipRect() override;
  Boolean CellsAreaVisible();
};

// The footer and every group footer.
class TvlGridFooterPainter : public TvlGridColumnContainerPainter {
  CL_CLASS(TvlGridFooterPainter, TvlGridColumnContainerPainter)
 public:
  TvlGridFooterViewInfo* FooterViewInfo() const;

 protected:
  virtual void DrawSeparator();
  Boolean DrawItemsFirst() override;
  void DrawBackground(const TRect& R) override;
  using TvlGridColumnContainerPainter::DrawBackground;
  void DrawBorders() override;
};

class TvlGridFooterCellPainter : public TvlGridColumnHeaderPainter {
  CL_CLASS(TvlGridFooterCellPainter, TvlGridColumnHeaderPainter)
 public:
  TvlGridFooterCellViewInfo* FooterCellViewInfo() const;

 protected:
  void DrawContent() override;
  void DoPaint() override;
};

class TvlGridIndicatorPainter : public TvlCustomGridCellPainter {
  CL_CLASS(TvlGridIndicatorPainter, TvlCustomGridCellPainter)
 public:
  TvlGridIndicatorViewInfo* IndicatorViewInfo() const;

 protected:
  virtual void DrawItems();
  virtual Boolean DrawItemsFirst();
  void DrawContent() override;
  Boolean ExcludeFromClipRect() override { return true; }
};

class TvlCustomGridIndicatorItemPainter : public TvlCustomGridCellPainter {
  CL_CLASS(TvlCustomGridIndicatorItemPainter, TvlCustomGridCellPainter)
 protected:
  Boolean ExcludeFromClipRect() override { return true; }
};

class TvlGridIndicatorHeaderItemPainter : public TvlCustomGridIndicatorItemPainter {
  CL_CLASS(TvlGridIndicatorHeaderItemPainter, TvlCustomGridIndicatorItemPainter)
 protected:
  // What fills the item's background (the header's items area background).
  virtual TvlDrawBackgroundEvent GetBackgroundDrawer();
  virtual void DrawQuickCustomizationMark();
  void DrawContent() override;
  void DrawBorders() override {}
};

class TvlGridIndicatorRowItemPainter : public TvlCustomGridIndicatorItemPainter {
  CL_CLASS(TvlGridIndicatorRowItemPainter, TvlCustomGridIndicatorItemPainter)
 protected:
  void DrawContent() override;
  void DrawBorders() override {}
};

class TvlGridIndicatorFooterItemPainter : public TvlCustomGridIndicatorItemPainter {
  CL_CLASS(TvlGridIndicatorFooterItemPainter, TvlCustomGridIndicatorItemPainter)
 protected:
  void DrawContent() override;
  void DrawBorders() override;
};
