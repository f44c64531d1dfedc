#include "lib/grid/table/vlGridTableStandIns.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "lib/foundation/vlGraphicsUtils.h"
#include "lib/grid/table/vlGridTableColumn.h"
#include "lib/grid/table/vlGridTableView.h"
#include "lib/grid/table/vlGridTableViewData.h"
#include "lib/grid/table/vlGridTableViewHitTests.h"
#include "lib/grid/table/vlGridTableViewStyles.h"
#include "lib/grid/vlGrid.h"
#include "lib/grid/vlGridCustomTableView.h"
#include "lib/grid/vlGridTableItem.h"
#include "lib/grid/vlGridTableStyles.h"
#include "platform/rtl/Finally.h"

CL_IMPLEMENT_CLASS(TvlGridRowsViewInfo)
CL_IMPLEMENT_CLASS(TvlGridFooterViewInfo)
CL_IMPLEMENT_CLASS(TvlGridFooterPainter)
CL_IMPLEMENT_CLASS(TvlGridIndicatorViewInfo)
CL_IMPLEMENT_CLASS(TvlGridIndicatorHeaderItemViewInfo)
CL_IMPLEMENT_CLASS(TvlGridTablePainter)
CL_IMPLEMENT_CLASS(TvlCustomGridIndicatorItemViewInfo)
CL_IMPLEMENT_CLASS(TvlGridDataRowViewInfo)
CL_IMPLEMENT_CLASS(TvlGridMasterDataRowViewInfo)
CL_IMPLEMENT_CLASS(TvlGridGroupRowViewInfo)

// --- Rows view info -------------------------------------------------------------------------

Integer TvlGridRowsViewInfo::CalculateRowDefaultHeight() {
  TvlViewParams Params{};
  GridView()->Styles()->GetContentParams(nullptr, nullptr, Params);
  Integer Height = Params.Font ? vlMeasureTextHeight(Params.Font, u"Wg") : 0;
  vlGridAddTextOffsets(Height);
  return GetCellHeight(Height);
}

Integer TvlGridRowsViewInfo::CalculateGroupRowDefaultHeight(Boolean) { return CalculateRowDefaultHeight(); }

Integer TvlGridRowsViewInfo::RowWidth() { return static_cast<TvlGridTableViewInfo*>(GridViewInfo())->DataWidth(); }

// --- Footer and indicator -------------------------------------------------------------------

Boolean TvlGridFooterViewInfo::GetVisible() { return GridView()->OptionsView()->Footer(); }

TClass TvlGridFooterViewInfo::GetHitTestClass() { return TvlGridFooterHitTest::StaticClass(); }

TvlCustomGridCellPainterClass TvlGridFooterViewInfo::GetPainterClass() {
  return GridViewInfo()->GetFooterPainterClass();
}

void TvlGridFooterViewInfo::GetViewParams(TvlViewParams& AParams) {
  GridView()->Styles()->GetFooterParams(nullptr, nullptr, -1, nullptr, AParams);
}

Boolean TvlGridIndicatorViewInfo::GetVisible() {
  return static_cast<TvlGridTableView*>(GridView())->OptionsView()->Indicator();
}

Integer TvlGridIndicatorViewInfo::CalculateWidth() {
  return Visible() ? static_cast<TvlGridTableView*>(GridView())->OptionsView()->IndicatorWidth() : 0;
}

Integer TvlGridIndicatorViewInfo::CalculateHeight() {
  auto* VI = static_cast<TvlGridTableViewInfo*>(GridViewInfo());
  return VI->ClientHeight() + VI->HeaderViewInfo()->PartHeight() + VI->FooterViewInfo()->PartHeight();
}

TClass TvlGridIndicatorViewInfo::GetHitTestClass() { return TvlGridIndicatorHitTest::StaticClass(); }

// --- Table painter --------------------------------------------------------------------------

void TvlGridTablePainter::PaintContent() {
  auto* VI = static_cast<TvlGridTableViewInfo*>(ViewInfo());
  VI->GroupByBoxViewInfo()->Paint(Canvas());
  DrawFilterBar();
  VI->HeaderViewInfo()->Paint(Canvas());
  VI->FooterViewInfo()->Paint(Canvas());
  inherited::PaintContent();
}
