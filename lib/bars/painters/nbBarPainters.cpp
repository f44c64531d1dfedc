#include "lib/bars/painters/nbBarPainters.h"

CL_IMPLEMENT_CLASS(TnbBarPainter)
CL_IMPLEMENT_CLASS(TnbBarStandardPainter)
CL_IMPLEMENT_CLASS(TnbBarEnhancedPainter)
CL_IMPLEMENT_CLASS(TnbBarFlatPainter)
CL_IMPLEMENT_CLASS(TnbBarXPPainter)
CL_IMPLEMENT_CLASS(TnbBarOffice11Painter)

void TnbBarPainter::Create(TvlCustomLookAndFeelPainterClass AData) { FData = AData; }

TnbBarPainterClass& nbBarSkinPainterClass() {
  static TnbBarPainterClass Value = ClassOf<TnbBarStandardPainter>();
  return Value;
}
