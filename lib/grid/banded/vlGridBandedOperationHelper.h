// The banded view's operations for the grid operation helper: the table
// view's, and showing or hiding the band headers.
#pragma once

#include "lib/grid/table/vlGridOperationHelpers.h"

class TvlGridBandedTableViewOperationHelper : public TvlGridTableViewOperationHelper {
  CL_CLASS(TvlGridBandedTableViewOperationHelper, TvlGridTableViewOperationHelper)
 public:
  TClass GetViewClass() const override;

 protected:
  void RegisterOperations() override;

 private:
  void DoBandHeaders(TvlCustomGridOperationHelperParameters* AParameter);
};
