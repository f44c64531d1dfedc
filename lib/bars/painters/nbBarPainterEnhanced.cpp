// The enhanced bar painter, the default style of every bar manager: the
// standard look with a grip of one finger, a mark framed by its state, the
// one-colour chevrons and quick customization.
#include "lib/bars/painters/nbBarPainters.h"
#include "lib/bars/painters/nbBarPaintersInternal.h"
#include "lib/bars/windows/nbBarControls.h"
#include "platform/win/Gdi.h"
#include "platform/win/Windows.h"

Integer TnbBarEnhancedPainter::FingersSize(TnbBarControl* ABarControl) {
  return GripperSize(ABarControl) + BeforeFingersSize() + 2;
}

void TnbBarEnhancedPainter::BarDrawDockedBarBorder(TnbBarControl* ABarControl, win::HDC DC, TRect R, win::HBRUSH) {
  DrawDockedBorderAndGrip(ABarControl, DC, R, 1);
}

void TnbBarEnhancedPainter::DrawBarChevronSign(TnbBarControl* ABarControl, win::HDC DC, const TRect& R,
                                               Integer APosition) {
  TnbBarPainter::DrawBarChevronSign(ABarControl, DC, R, APosition);
}

void TnbBarEnhancedPainter::DrawBarMarkBackground(TnbBarControl* ABarControl, win::HDC DC, const TRect& R,
                                                  win::HBRUSH AToolbarBrush) {
  if (!ABarControl || nb_painters::IsEmptyRect(R)) return;
  TRect edge = R;
  switch (ABarControl->MarkState()) {
    case msSelected: win::DrawEdge(DC, &edge, win::BDR_RAISEDINNER, win::BF_RECT); break;
    case msPressed: win::DrawEdge(DC, &edge, win::BDR_SUNKENOUTER, win::BF_RECT); break;
    default:
      if (AToolbarBrush) win::FrameRect(DC, &edge, AToolbarBrush);
      break;
  }
  const TRect inner{R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1};
  if (!nb_painters::IsEmptyRect(inner)) ABarControl->DrawBackground(DC, inner, AToolbarBrush, clNone, true);
}
