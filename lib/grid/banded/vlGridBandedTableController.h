// The banded view's controller: so far the band whose width ForceWidth is
// assigning, and which bands keep their widths meanwhile.
#pragma once

#include "lib/grid/table/vlGridTableViewController.h"

class TvlGridBand;

class TvlGridBandedTableController : public TvlGridTableController {
  CL_CLASS(TvlGridBandedTableController, TvlGridTableController)
 public:
  // Whether ABand keeps its width while the forcing band's width is forced:
  // the forcing band itself, and a sibling to its left unless the forcing
  // band is the last of its siblings.
  virtual Boolean IsBandFixedDuringSizing(TvlGridBand* ABand);

  TvlGridBand* ForcingWidthBand() const { return FForcingWidthBand; }
  void SetForcingWidthBand(TvlGridBand* Value) { FForcingWidthBand = Value; }

 private:
  TvlGridBand* FForcingWidthBand{};
};
