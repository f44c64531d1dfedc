#include "lib/grid/banded/vlGridBandedTableController.h"

#include "lib/grid/banded/vlGridBands.h"

CL_IMPLEMENT_CLASS(TvlGridBandedTableController)

Boolean TvlGridBandedTableController::IsBandFixedDuringSizing(TvlGridBand* ABand) {
  TvlGridBand* Forcing = FForcingWidthBand;
  if (!Forcing || !ABand) return false;
  if (ABand == Forcing) return true;
  if (Forcing->IsLastAsChild() || ABand->ParentBand() != Forcing->ParentBand()) return false;
  return ABand->Position()->VisibleColIndex() < Forcing->Position()->VisibleColIndex();
}
