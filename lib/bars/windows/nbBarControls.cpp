#include "lib/bars/windows/nbBarControls.h"

#include <algorithm>

#include "lib/bars/core/nbBarUtils.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/manager/nbBars.h"
#include "platform/vcl/Forms.h"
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

// --- TnbBarControl ------------------------------------------------------------------

void TnbBarControl::CreateEx(TnbBarManager* ABarManager, TnbBar* ABar) {
  inherited::Create(ABarManager);
  FBar = ABar;
  SetVisible(false);
  nbAddLiveBarControl(this);
}

void TnbBarControl::Destroy() {
  nbRemoveLiveBarControl(this);
  // Freed with its dock (a child of it): the bar forgets its window.
  if (FBar && FBar->FControl == this) FBar->FControl = nullptr;
  FBar = nullptr;
  inherited::Destroy();
}

void TnbBarControl::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  if (FDockingStyle == dsNone) {
    Params.Style = (Params.Style & ~win::WS_CHILD) | win::WS_POPUP;
    Params.ExStyle |= win::WS_EX_TOOLWINDOW;
  }
}

void TnbBarControl::MoveToDockControl(TnbDockControl* ADockControl, TnbBarDockingStyle ADockingStyle) {
  const Boolean wasFloating = FDockingStyle == dsNone;
  FDockControl = ADockControl;
  FDockingStyle = ADockControl ? ADockingStyle : dsNone;
  if (FBar) {
    FBar->FDockingStyle = FDockingStyle;
    FBar->FDockControl = ADockControl && ADockControl->DockingStyle() == dsNone ? ADockControl : nullptr;
  }
  if (ADockControl) {
    SetParent(ADockControl);
  } else {
    SetParent(nullptr);
    TnbBarManager* manager = BarManager();
    TCustomForm* form = manager ? manager->ParentForm() : nullptr;
    if (form) SetParentWindow(form->Handle());
  }
  // The window's kind changes between child and floating: a new handle.
  if (wasFloating != (FDockingStyle == dsNone) && HandleAllocated()) RecreateWnd();
  FrameChanged();
}

TPoint TnbBarControl::CalcSize(TnbBarDockingStyle ADockingStyle) {
  const Boolean vertical = ADockingStyle == dsLeft || ADockingStyle == dsRight;
  Integer length = DefaultBarWidth;
  if (ADockingStyle == dsNone && FBar) length = std::max(FBar->FloatClientWidth(), DefaultBarWidth);
  if (FBar && FBar->WholeRow() && FDockControl && ADockingStyle != dsNone)
    length = vertical ? FDockControl->ClientHeight() : FDockControl->ClientWidth();
  return vertical ? TPoint{DefaultBarHeight, length} : TPoint{length, DefaultBarHeight};
}

void TnbBarControl::UpdateFont() {
  if (FBar && FBar->Font()) Font()->Assign(FBar->Font());
  Perform(CM_FONTCHANGED, 0, 0);
}

void TnbBarControl::StorePosition() {
  if (!FBar || FStoringPosition) return;
  FStoringPosition = true;
  if (FDockControl)
    FDockControl->AssignPositions();
  else {
    FBar->SetFloatLeft(Left());
    FBar->SetFloatTop(Top());
  }
  FStoringPosition = false;
}

void TnbBarControl::ShowWithoutActivation() {
  SetVisible(true);
  if (HandleAllocated())
    win::SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                      win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOZORDER | win::SWP_NOACTIVATE | win::SWP_SHOWWINDOW);
}
