#include "lib/bars/windows/nbBarControls.h"

#include "lib/bars/core/nbBarUtils.h"
#include "lib/bars/manager/nbBarManager.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"

CL_IMPLEMENT_CLASS(TCustomnbBarControl)
CL_IMPLEMENT_CLASS(TnbBarControl)
CL_IMPLEMENT_CLASS(TnbBarSubMenuControl)

void TCustomnbBarControl::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  SetColor(clBtnFace);
  FRatio = 1;
}

TnbBarManager* TCustomnbBarControl::BarManager() const { return dynamic_cast<TnbBarManager*>(Owner()); }

TnbBarPainter* TCustomnbBarControl::GetPainter() {
  if (FPainter) return FPainter;
  if (FParentBar) return FParentBar->GetPainter();
  TnbBarManager* manager = BarManager();
  return manager ? manager->DefaultPainter() : nullptr;
}

Boolean TCustomnbBarControl::UsesLargeMenuItems() { return false; }

TnbBarPaintType TCustomnbBarControl::GetPaintType() { return ptHorz; }

void TCustomnbBarControl::DrawBackground(win::HDC DC, const TRect& ARect, win::HBRUSH ABrush, TColor AColor,
                                         Boolean /*AToClient*/) {
  nbFillRectBackground(DC, ARect, ARect, ABrush, AColor, GetBackgroundBitmap());
}

Boolean TCustomnbBarControl::HasBackground() { return false; }

TBitmap* TCustomnbBarControl::GetBackgroundBitmap() { return nullptr; }

TRect TCustomnbBarControl::GetOwnerLinkRect() { return TRect{}; }

win::HBRUSH TCustomnbBarControl::GetOwnerBrush() { return win::GetSysColorBrush(win::COLOR_BTNFACE); }

void TCustomnbBarControl::GetMarkRect(TRect& ARect) { ARect = TRect{}; }

Integer TnbBarSubMenuControl::DetachCaptionHeight() { return 0; }

win::HBRUSH TnbBarSubMenuControl::ContentBrush() { return FBkBrush; }
