#include "lib/grid/banded/vlGridBandedHitTests.h"

#include "lib/lookandfeel/vlControlServices.h"

CL_IMPLEMENT_CLASS(TvlGridColumnHeaderVertSizingEdgeHitTest)
CL_IMPLEMENT_CLASS(TvlGridBandHitTest)
CL_IMPLEMENT_CLASS(TvlGridBandHeaderHitTest)
CL_IMPLEMENT_CLASS(TvlGridBandHeaderSizingEdgeHitTest)
CL_IMPLEMENT_CLASS(TvlGridIndicatorBandHeaderHitTest)

TCursor TvlGridColumnHeaderVertSizingEdgeHitTest::Cursor() const { return crvlVertSize; }

TCursor TvlGridBandHeaderSizingEdgeHitTest::Cursor() const { return crvlHorzSize; }
