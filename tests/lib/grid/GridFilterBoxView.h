// A table view whose view info lays out its filter box before its rows and
// whose painter paints it, as the table view's own layout and painter do
// (the filter box tests and the freed-from-handler table).
#pragma once

#include "lib/grid/table/vlGridTableStandIns.h"
#include "lib/grid/table/vlGridTableView.h"

class TFilterBoxViewInfo : public TvlGridTableViewInfo {
  CL_CLASS(TFilterBoxViewInfo, TvlGridTableViewInfo)
 public:
  void Calculate() override;
};

class TFilterBoxPainter : public TvlGridTablePainter {
  CL_CLASS(TFilterBoxPainter, TvlGridTablePainter)
 protected:
  void PaintContent() override;
};

class TFilterBoxTableView : public TvlGridTableView {
  CL_CLASS(TFilterBoxTableView, TvlGridTableView)
 protected:
  TvlCustomGridViewInfoClass GetViewInfoClass() override { return ClassOf<TFilterBoxViewInfo>(); }
  TvlCustomGridPainterClass GetPainterClass() override { return ClassOf<TFilterBoxPainter>(); }
};
