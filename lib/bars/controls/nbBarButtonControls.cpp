// The button-like control base: activation and deactivation with the
// process-wide open and close delays of drop-downs, the keys that open a
// drop-down, the arrow size and the draw parameters every button-like
// control fills.
#include "lib/bars/controls/nbBarButtonControls.h"

#include "lib/bars/core/nbBarUtils.h"
#include "lib/bars/painters/nbBarFadingPainter.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/foundation/vlImages.h"
#include "platform/rtl/Finally.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/painters/nbBarPainters.h"
#include "lib/bars/windows/nbBarControls.h"
#include "lib/foundation/vlClasses.h"
#include "platform/win/Windows.h"

CL_IMPLEMENT_CLASS(TnbBarButtonLikeControl)

namespace {

// One pending open and one pending close in the whole process.
struct TButtonDelay {
  TnbBarButtonLikeControl* Control{};
  win::UINT_PTR Timer{};
};
TButtonDelay gOpenDelay;
TButtonDelay gCloseDelay;

void StopButtonDelay(TButtonDelay& ADelay) {
  nbStopWindowTimer(nullptr, ADelay.Timer);
  ADelay.Timer = 0;
  ADelay.Control = nullptr;
}

// The delay is one-shot: it is stopped before its control acts, so that
// what the control starts meanwhile (a new delay) is not stopped after it.
void OpenDelayElapsed(win::HWND, win::UINT, win::UINT_PTR, win::DWORD) {
  TnbBarButtonLikeControl* control = gOpenDelay.Control;
  StopButtonDelay(gOpenDelay);
  if (control) control->Activate(true, true);
}

void CloseDelayElapsed(win::HWND, win::UINT, win::UINT_PTR, win::DWORD) {
  TnbBarButtonLikeControl* control = gCloseDelay.Control;
  StopButtonDelay(gCloseDelay);
  if (control) control->Inactivate(true);
}

void StartButtonDelay(TButtonDelay& ADelay, TnbBarButtonLikeControl* AControl, win::TIMERPROC AProc) {
  ADelay.Control = AControl;
  ADelay.Timer = win::SetTimer(nullptr, 0, TnbBarButtonLikeControl::DropDownDelay, AProc);
}

Boolean IsToolbarWindow(TCustomnbBarControl* AWindow) { return dynamic_cast<TnbBarControl*>(AWindow) != nullptr; }

}  // namespace

void TnbBarButtonLikeControl::Destroy() {
  // The base's destruction may inactivate the control: no delay may start
  // for it from here on.
  FDestroying = true;
  CancelDelays();
  if (TnbBarSubMenuControl* menu = SubMenuControl()) {
    // The menu's closing must not come back to this control.
    if (menu->DropDownButton() == this) menu->SetDropDownButton(nullptr);
    menu->Hide();
  }
  inherited::Destroy();
}

TnbBarItemControlDrawParams* TnbBarButtonLikeControl::CreateDrawParams() {
  return New<TnbBarButtonLikeControlDrawParams>(this);
}

TnbBarButtonLikeControlDrawParams* TnbBarButtonLikeControl::ButtonDrawParams() const {
  return static_cast<TnbBarButtonLikeControlDrawParams*>(DrawParams());
}

// --- Fading ------------------------------------------------------------------------------

Boolean TnbBarButtonLikeControl::CanFade() { return IsFadingAvailable() && !IsDroppedDown(); }

void TnbBarButtonLikeControl::GetFadingImages(TBitmap*& AFadeOutImage, TBitmap*& AFadeInImage) {
  AFadeOutImage = nullptr;
  AFadeInImage = nullptr;
  // The normal and the hot look, drawn by a fading painter, outside menus.
  auto* painter = dynamic_cast<InbBarFadingPainter*>(Painter());
  const TRect r = ItemBounds();
  if (!painter || !FParent || FParent->GetPaintType() == ptMenu || r.Right <= r.Left || r.Bottom <= r.Top) return;
  TvlBitmap32* looks[2] = {vlNewBitmap32(r.Width(), r.Height()), vlNewBitmap32(r.Width(), r.Height())};
  for (Integer i = 0; i < 2; ++i) {
    TvlCanvas* canvas = New<TvlCanvas>(looks[i]->Canvas());
    win::SetWindowOrgEx(canvas->Handle(), r.Left, r.Top, nullptr);
    FActiveCanvas = canvas;
    Finally done([&] {
      FActiveCanvas = nullptr;
      CalcDrawParams(false);
      Free(canvas);
    });
    // The bar's own background under the item (the look may leave it).
    FParent->DrawBackground(canvas->Handle(), r, nullptr, clNone, true);
    CalcDrawParams(true);
    TnbBarButtonLikeControlDrawParams* params = ButtonDrawParams();
    params->Canvas = canvas;
    params->DrawSelected = i == 1;
    painter->DrawFadingButton(*params);
    if (painter->NeedsOpaqueFadingImages()) looks[i]->MakeOpaque();
  }
  AFadeOutImage = looks[0];
  AFadeInImage = looks[1];
}

// --- Delays --------------------------------------------------------------------------------

void TnbBarButtonLikeControl::StartDelay(Boolean AOpen) {
  if (FDestroying) return;
  if (AOpen) {
    if (gCloseDelay.Control == this) StopButtonDelay(gCloseDelay);
    StopButtonDelay(gOpenDelay);
    StartButtonDelay(gOpenDelay, this, &OpenDelayElapsed);
    return;
  }
  if (gOpenDelay.Control == this) StopButtonDelay(gOpenDelay);
  if (IsDroppedDown()) {
    StopButtonDelay(gCloseDelay);
    StartButtonDelay(gCloseDelay, this, &CloseDelayElapsed);
  }
}

void TnbBarButtonLikeControl::CancelDelays() {
  if (gOpenDelay.Control == this) StopButtonDelay(gOpenDelay);
  if (gCloseDelay.Control == this) StopButtonDelay(gCloseDelay);
}

void TnbBarButtonLikeControl::CloseNow() { CloseDelayElapsed(nullptr, 0, 0, 0); }

TnbBarButtonLikeControl* TnbBarButtonLikeControl::PendingOpenControl() { return gOpenDelay.Control; }

TnbBarButtonLikeControl* TnbBarButtonLikeControl::PendingCloseControl() { return gCloseDelay.Control; }

// --- Activation ------------------------------------------------------------------------------

void TnbBarButtonLikeControl::Activate(Boolean AImmediately, Boolean AByMouse) {
  if (IsDroppedDown()) {
    CancelDelays();
    return;
  }
  FIsActive = true;
  if (!HasDropDownPart() || !CanDropDown()) return;
  Boolean immediately = AImmediately;
  // Hovering a toolbar button never opens its drop-down: only a toolbar
  // the user pressed (or one that is customized) opens it, at once.
  if (IsToolbarWindow(FParent)) {
    if (!FParent->IsCustomizing() && !FParent->IsDowned()) return;
    immediately = true;
  }
  TnbBarManager* manager = BarManager();
  if (immediately || (manager && manager->IsCustomizing())) {
    // The menu waiting to close may hold this control: it goes with it.
    TvlObjectLinkScope self(this);
    CloseNow();
    if (!self.Alive()) return;
    DropDown(AByMouse);
  } else {
    StartDelay(true);
  }
}

void TnbBarButtonLikeControl::Inactivate(Boolean AImmediately) {
  TnbBarManager* manager = BarManager();
  if (IsToolbarWindow(FParent) || AImmediately || !FParent || FParent->ComponentState().Contains(csDestroying) ||
      FParent->State().Contains(bsDestroying) || (manager && manager->IsCustomizing())) {
    FIsActive = false;
    CloseUp(SubMenuControl() != nullptr);
  } else {
    // In a drop-down menu an opened menu stays a while after the control
    // lost the selection.
    StartDelay(false);
  }
}

void TnbBarButtonLikeControl::PressAgain(Boolean ASameControl, Boolean& AHandled) {
  if (!ASameControl) {
    inherited::PressAgain(ASameControl, AHandled);
    return;
  }
  if (FParent && FParent->IsDowned() && IsDroppedDown())
    if (auto* toolbar = dynamic_cast<TnbBarControl*>(FParent)) toolbar->BarLostFocus();
}

Boolean TnbBarButtonLikeControl::WantsKey(Word AKey) {
  if (!HasDropDownPart()) return false;
  if (GetPaintType() == ptMenu) return AKey == win::VK_RIGHT;
  return AKey == win::VK_UP || AKey == win::VK_DOWN;
}

void TnbBarButtonLikeControl::KeyDown(Word& Key, TShiftState) {
  if (WantsKey(Key)) OpenDropDown(false);
}

Integer TnbBarButtonLikeControl::GetArrowWidth() {
  if (GetPaintType() == ptMenu) return FParent ? FParent->MenuArrowWidth() : 0;
  TnbBarPainter* painter = Painter();
  return painter ? painter->RealButtonArrowWidth(BarManager()) : 0;
}

Boolean TnbBarButtonLikeControl::CanDropDown() {
  TnbBarManager* manager = BarManager();
  return Enabled() || (manager && manager->Designing());
}

void TnbBarButtonLikeControl::OpenDropDown(Boolean) {
  if (FParent) FParent->SetIsDowned(true);
}

Boolean TnbBarButtonLikeControl::IsFlatText() {
  TnbBarPainter* painter = Painter();
  return painter && painter->UseTextColorForArrows();
}

Boolean TnbBarButtonLikeControl::IsTextSelected() {
  TnbBarPainter* painter = Painter();
  return painter && painter->IsCustomSelectedTextColorExists(this);
}

void TnbBarButtonLikeControl::CloseUp(Boolean AHideSubMenu) {
  CancelDelays();
  if (AHideSubMenu)
    if (TnbBarSubMenuControl* menu = SubMenuControl()) menu->Hide();
  Repaint();
}

// --- Drawing -------------------------------------------------------------------------------

void TnbBarButtonLikeControl::CalcDrawParams(Boolean AFull) {
  inherited::CalcDrawParams(AFull);
  TnbBarButtonLikeControlDrawParams* params = ButtonDrawParams();
  if (!params) return;
  if (AFull) {
    params->ButtonGroup = ViewInfo() ? ViewInfo()->RealPositionInButtonGroup() : bgrpNone;
    params->IsTextSelected = IsTextSelected();
    params->IsFlatText = IsFlatText();
    params->IsMenuItem = GetPaintType() == ptMenu;
  }
  params->ArrowSize = TSize{GetArrowWidth(), FParent ? FParent->MenuArrowHeight() : 0};
}

void TnbBarButtonLikeControl::DoPaint(const TRect& ARect, TnbBarPaintType) {
  if (TnbBarPainter* painter = Painter()) painter->DrawButtonLikeControl(*ButtonDrawParams(), ARect);
}
