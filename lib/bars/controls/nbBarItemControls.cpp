#include "lib/bars/controls/nbBarItemControls.h"

#include "lib/bars/core/nbBarUtils.h"
#include "lib/bars/windows/nbBarControls.h"
#include "platform/vcl/Graphics.h"

CL_IMPLEMENT_CLASS(TnbBarItemControl)
CL_IMPLEMENT_CLASS(TnbBarCustomEditControl)
CL_IMPLEMENT_CLASS(TnbBarEditControl)
CL_IMPLEMENT_CLASS(TnbBarItemControlDrawParams)
CL_IMPLEMENT_CLASS(TnbBarButtonLikeControlDrawParams)
CL_IMPLEMENT_CLASS(TnbBarApplicationMenuButtonControlDrawParams)
CL_IMPLEMENT_CLASS(TnbBarInPlaceSubItemControlDrawParams)
CL_IMPLEMENT_CLASS(TnbBarEditLikeControlDrawParams)
CL_IMPLEMENT_CLASS(TnbBarColorComboControlDrawParams)
CL_IMPLEMENT_CLASS(TnbBarSpinEditDrawParams)
CL_IMPLEMENT_CLASS(TnbBarStaticLikeControlDrawParams)
CL_IMPLEMENT_CLASS(TnbBarSeparatorControlDrawParams)
CL_IMPLEMENT_CLASS(TnbBarProgressControlDrawParams)

void TnbBarItemControl::CreateEx(TCustomnbBarControl* AParent) {
  inherited::Create();
  FParent = AParent;
  FDrawParams = CreateDrawParams();
}

void TnbBarItemControl::Destroy() {
  nbFreeGdiObject(FBkBrush);
  FreeAndNil(FDrawParams);
  FParent = nullptr;
  inherited::Destroy();
}

TnbBarItemControlDrawParams* TnbBarItemControl::CreateDrawParams() {
  return New<TnbBarItemControlDrawParams>(this);
}

TnbBarManager* TnbBarItemControl::BarManager() const { return FParent ? FParent->BarManager() : nullptr; }

TnbBarPainter* TnbBarItemControl::Painter() { return FParent ? FParent->GetPainter() : nullptr; }

Boolean TnbBarItemControl::Enabled() { return true; }

win::HBRUSH TnbBarItemControl::GetBkBrush() const {
  if (FBkBrush) return FBkBrush;
  return FParent ? FParent->BkBrush() : nullptr;
}

void TnbBarItemControl::SetOwnBkBrush(win::HBRUSH Value) {
  if (FBkBrush == Value) return;
  nbFreeGdiObject(FBkBrush);
  FBkBrush = Value;
}

TnbBarSubMenuControl* TnbBarItemControl::GetSubMenuParent() const {
  return dynamic_cast<TnbBarSubMenuControl*>(FParent);
}

TRect TnbBarItemControl::Part(Integer AIndex) const {
  return AIndex >= 0 && AIndex < PartCount() ? FParts[size_t(AIndex)] : TRect{};
}

Boolean TnbBarItemControl::IsTransparent() { return false; }

void TnbBarItemControl::GetItemStyleColors(TColor& ATextColor, TColor& ABkColor) {
  ATextColor = clDefault;
  ABkColor = clDefault;
}

void TnbBarCustomEditControl::GetEditStyleColors(TColor& ATextColor, TColor& ABkColor) {
  ATextColor = clDefault;
  ABkColor = clDefault;
}

TnbBarItemControlDrawParams* TnbBarCustomEditControl::CreateDrawParams() {
  return New<TnbBarEditLikeControlDrawParams>(this);
}

void TnbBarItemControlDrawParams::Create(TnbBarItemControl* ABarItemControl) {
  inherited::Create();
  FBarItemControl = ABarItemControl;
}

TnbBarCustomEditControl* TnbBarEditLikeControlDrawParams::BarEditControl() const {
  return dynamic_cast<TnbBarCustomEditControl*>(BarItemControl());
}
