#include "lib/grid/table/vlGridTableStandIns.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "lib/foundation/vlGraphicsUtils.h"
#include "lib/grid/table/vlGridTableColumn.h"
#include "lib/grid/table/vlGridTableView.h"
#include "lib/grid/table/vlGridTableViewData.h"
#include "lib/grid/vlGrid.h"
#include "lib/grid/vlGridCustomTableView.h"
#include "lib/grid/vlGridTableItem.h"
#include "lib/grid/vlGridTableStyles.h"
#include "platform/rtl/Finally.h"

CL_IMPLEMENT_CLASS(TvlGridRowsViewInfo)
CL_IMPLEMENT_CLASS(TvlGridTableViewInfo)
CL_IMPLEMENT_CLASS(TvlGridTablePainter)
CL_IMPLEMENT_CLASS(TvlCustomGridIndicatorItemViewInfo)
CL_IMPLEMENT_CLASS(TvlGridDataRowViewInfo)
CL_IMPLEMENT_CLASS(TvlGridMasterDataRowViewInfo)
CL_IMPLEMENT_CLASS(TvlGridGroupRowViewInfo)
CL_IMPLEMENT_CLASS(TvlGridTableViewInfoCacheItem)
CL_IMPLEMENT_CLASS(TvlGridMasterTableViewInfoCacheItem)

// --- Rows view info -------------------------------------------------------------------------

Integer TvlGridRowsViewInfo::CalculateRowDefaultHeight() {
  TvlViewParams Params{};
  GridView()->Styles()->GetContentParams(nullptr, nullptr, Params);
  Integer Height = Params.Font ? vlMeasureTextHeight(Params.Font, u"Wg") : 0;
  vlGridAddTextOffsets(Height);
  return GetCellHeight(Height);
}

Integer TvlGridRowsViewInfo::CalculateGroupRowDefaultHeight(Boolean) { return CalculateRowDefaultHeight(); }

// --- View info ------------------------------------------------------------------------------

TClassOf<TvlCustomGridRecordsViewInfo> TvlGridTableViewInfo::GetRecordsViewInfoClass() {
  return ClassOf<TvlGridRowsViewInfo>();
}

TvlGridRowsViewInfo* TvlGridTableViewInfo::RowsViewInfo() const {
  return static_cast<TvlGridRowsViewInfo*>(RecordsViewInfo());
}

Integer TvlGridTableViewInfo::DataWidth() {
  auto* View = static_cast<TvlGridTableView*>(GridView());
  // Summed wide: a stored layout may give every column the largest width.
  int64_t W = 0;
  for (Integer I = 0; I < View->VisibleColumnCount(); ++I) W += View->VisibleColumns(I)->Width();
  return static_cast<Integer>(std::min<int64_t>(W, MaxInt));
}

Boolean TvlGridTableViewInfo::GetColumnHeaderBounds(TvlGridColumn* AColumn, TRect& R) {
  auto* View = static_cast<TvlGridTableView*>(GridView());
  if (!AColumn || !AColumn->Visible() || AColumn->VisibleIndex() < 0) return false;
  const TRect A = ScrollableAreaBoundsHorz();
  int64_t Left = int64_t{A.Left} - View->Controller()->LeftPos();
  for (Integer I = 0; I < AColumn->VisibleIndex(); ++I) Left += View->VisibleColumns(I)->Width();
  const auto Clamp = [](int64_t V) { return static_cast<Integer>(std::clamp<int64_t>(V, -MaxInt, MaxInt)); };
  R = TRect{Clamp(Left), A.Top, Clamp(Left + AColumn->Width()),
            A.Top + RowsViewInfo()->CalculateRowDefaultHeight()};
  return true;
}

TvlGridColumn* TvlGridTableViewInfo::GetColumnAtHeaderPoint(const TPoint& P) {
  auto* View = static_cast<TvlGridTableView*>(GridView());
  for (Integer I = 0; I < View->VisibleColumnCount(); ++I) {
    TRect R;
    if (GetColumnHeaderBounds(View->VisibleColumns(I), R) && win::PtInRect(&R, P)) return View->VisibleColumns(I);
  }
  return nullptr;
}
