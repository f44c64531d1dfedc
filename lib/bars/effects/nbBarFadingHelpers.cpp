/*
 * Gives the fader one fading object for a toolbar window's mark, one for each of its three MDI
 * buttons and one for each item control that fades. The window's objects live in a map keyed by
 * the window, made by nbBarControlCreateFadingHelpers and freed by nbBarControlFreeFadingHelpers;
 * an item control's object is made on its first fade and freed by nbItemControlFadingDestroyed.
 * Each object tells the fader whether it can fade, invalidates its area, and draws its normal and
 * hot looks into bitmaps through FadeHelperImages. Mark state and hot MDI button changes start a
 * fade in, start a fade out or drop the fade.
 */
#include "lib/bars/effects/nbBarFadingHelpers.h"

#include <unordered_map>

#include "lib/bars/controls/nbBarItemControls.h"
#include "lib/bars/painters/nbBarFadingPainter.h"
#include "lib/bars/painters/nbBarPainters.h"
#include "lib/bars/windows/nbBarControls.h"
#include "lib/foundation/vlImages.h"
#include "platform/win/Gdi.h"
#include "platform/win/Windows.h"

namespace {

// The two looks of R (window coordinates) drawn by ADraw(DC, R, hot) into
// bitmaps of R's size whose origin is R's top-left; nothing for an empty
// rectangle.
template <class F>
void FadeHelperImages(InbBarFadingPainter* APainter, const TRect& R, TBitmap*& AFadeOutImage,
                      TBitmap*& AFadeInImage, F ADraw) {
  // The outputs are cleared first, so an early return for a missing painter or an empty rectangle
  // leaves the caller with two nil images.
  AFadeOutImage = nullptr;
  AFadeInImage = nullptr;
  if (!APainter || R.Width() <= 0 || R.Height() <= 0) return;
  TvlBitmap32* out = vlNewBitmap32(R.Width(), R.Height());
  TvlBitmap32* in = vlNewBitmap32(R.Width(), R.Height());
  for (TvlBitmap32* b : {out, in}) {
    const win::HDC dc = b->Canvas()->Handle();
    win::POINT old{};
    // Moving the window origin to R's top-left lets ADraw use window coordinates while the pixels
    // land at the bitmap's origin; for R at (40,2) of size 16x16, point (40,2) is drawn at bitmap
    // pixel (0,0).
    win::SetWindowOrgEx(dc, R.Left, R.Top, &old);
    // Only the fade-in image is drawn in the hot look.
    ADraw(dc, R, b == in);
    win::SetWindowOrgEx(dc, old.x, old.y, nullptr);
  }
  // Opaque images are made only when the painter asks for them.
  if (APainter->NeedsOpaqueFadingImages()) {
    out->MakeOpaque();
    in->MakeOpaque();
  }
  // The outputs are set only after both bitmaps are fully drawn.
  AFadeOutImage = out;
  AFadeInImage = in;
}

// A toolbar window's fading objects.
struct TToolbarFading {
  TnbBarControlMarkFadingHelper* Mark{};
  // One object per MDI button, indexed by the button value.
  TnbBarControlMDIButtonFadingHelper* MDIButtons[3]{};
};

std::unordered_map<TnbBarControl*, TToolbarFading>& ToolbarFadings() {
  // The map is heap allocated on first use and never destroyed, so it stays usable however late it
  // is reached.
  static auto* map = new std::unordered_map<TnbBarControl*, TToolbarFading>();
  return *map;
}

// An item control's fading object: the control's fading role for the fader.
class TnbBarItemControlFadingHelper : public TnbFadingObjectHelper {
  CL_CLASS(TnbBarItemControlFadingHelper, TnbFadingObjectHelper)
 public:
  TnbBarItemControl* Control{};
  // Control is nil once the item control has reported its destruction, so every callback checks it
  // first.
  Boolean CanFade() override { return Control && Control->CanFade(); }
  void FadingRepaint() override {
    if (Control) Control->FadingRepaint();
  }
  void GetFadingImages(TBitmap*& AFadeOutImage, TBitmap*& AFadeInImage) override {
    AFadeOutImage = nullptr;
    AFadeInImage = nullptr;
    if (Control) Control->GetFadingImages(AFadeOutImage, AFadeInImage);
  }
  void FadeStarted(InbFadingElementData* AData) override {
    inherited::FadeStarted(AData);
    // The fader's element data is handed on as a TObject; a non-TObject gives nil.
    if (Control) Control->SetFadingElementData(dynamic_cast<TObject*>(AData));
  }
  void FadeFinished() override {
    // The control drops its element data before the base class ends the fade.
    if (Control) Control->ClearFadingElementData();
    inherited::FadeFinished();
  }
};

std::unordered_map<TnbBarItemControl*, TnbBarItemControlFadingHelper*>& ItemFadings() {
  static auto* map = new std::unordered_map<TnbBarItemControl*, TnbBarItemControlFadingHelper*>();
  return *map;
}

InbBarFadingPainter* FadeHelperPainter(TnbBarControl* AOwner) {
  return AOwner ? dynamic_cast<InbBarFadingPainter*>(AOwner->GetPainter()) : nullptr;
}

Boolean FadeHelperOwnerAlive(TnbBarControl* AOwner) {
  // The window counts as alive while it has a handle and is not being destroyed; repaints are
  // skipped otherwise.
  return AOwner && AOwner->HandleAllocated() && !AOwner->State().Contains(bsDestroying);
}

}  // namespace

CL_IMPLEMENT_CLASS(TnbBarItemControlFadingHelper)
CL_IMPLEMENT_CLASS(TnbBarControlMarkFadingHelper)
CL_IMPLEMENT_CLASS(TnbBarControlMDIButtonFadingHelper)

// --- The mark ------------------------------------------------------------------------------

void TnbBarControlMarkFadingHelper::Create(TnbBarControl* AOwner) { FOwner = AOwner; }

void TnbBarControlMarkFadingHelper::Destroy() {
  // The object takes itself out of the fader before it goes, so the fader keeps no pointer to it.
  if (FOwner && nbBarControlGetFader(FOwner)) nbBarControlGetFader(FOwner)->Remove(this, true);
  inherited::Destroy();
}

Boolean TnbBarControlMarkFadingHelper::CanFade() {
  // The mark never fades while it is pressed.
  return FOwner && nbBarControlIsFadingAvailable(FOwner) && FOwner->IsMarkVisible() && FOwner->MarkState() != msPressed;
}

void TnbBarControlMarkFadingHelper::FadingRepaint() {
  if (FadeHelperOwnerAlive(FOwner)) nbBarControlInvalidateMark(FOwner);
}

void TnbBarControlMarkFadingHelper::GetFadingImages(TBitmap*& AFadeOutImage, TBitmap*& AFadeInImage) {
  InbBarFadingPainter* painter = FadeHelperPainter(FOwner);
  TRect mark{};
  // The mark rectangle is asked for only when a fading painter exists; otherwise it stays empty
  // and no images are made.
  if (painter) FOwner->GetMarkRect(mark);
  FadeHelperImages(painter, mark, AFadeOutImage, AFadeInImage, [&](win::HDC DC, const TRect& R, Boolean AHot) {
    // The painter draws the hot mark with state 1 and the normal one with state 0.
    painter->DrawFadingMark(FOwner, DC, R, AHot ? 1 : 0);
  });
}

// --- The MDI buttons -----------------------------------------------------------------------

void TnbBarControlMDIButtonFadingHelper::Create(TnbBarControl* AOwner, TnbBarMDIButton AMDIButton) {
  FOwner = AOwner;
  FMDIButton = AMDIButton;
}

void TnbBarControlMDIButtonFadingHelper::Destroy() {
  if (FOwner && nbBarControlGetFader(FOwner)) nbBarControlGetFader(FOwner)->Remove(this, true);
  inherited::Destroy();
}

Boolean TnbBarControlMDIButtonFadingHelper::CanFade() {
  // The buttons fade only while the window shows system buttons.
  return FOwner && nbBarControlIsFadingAvailable(FOwner) && nbBarControlHasCloseButtonArea(FOwner);
}

void TnbBarControlMDIButtonFadingHelper::FadingRepaint() {
  if (!FadeHelperOwnerAlive(FOwner)) return;
  const TRect r = nbBarControlGetMDIButtonRect(FOwner, FMDIButton);
  win::InvalidateRect(FOwner->Handle(), &r, true);
}

void TnbBarControlMDIButtonFadingHelper::FadeIn() {
  if (CanFade() && nbBarControlGetFader(FOwner)) nbBarControlGetFader(FOwner)->FadeIn(this);
}

void TnbBarControlMDIButtonFadingHelper::FadeOut() {
  if (CanFade() && nbBarControlGetFader(FOwner)) nbBarControlGetFader(FOwner)->FadeOut(this);
}

void TnbBarControlMDIButtonFadingHelper::GetFadingImages(TBitmap*& AFadeOutImage, TBitmap*& AFadeInImage) {
  InbBarFadingPainter* painter = FadeHelperPainter(FOwner);
  const TRect button = painter ? nbBarControlGetMDIButtonRect(FOwner, FMDIButton) : TRect{};
  FadeHelperImages(painter, button, AFadeOutImage, AFadeInImage, [&](win::HDC DC, const TRect& R, Boolean AHot) {
    // The painter draws the hot button with state 2 and the normal one with state 0.
    FOwner->GetPainter()->BarDrawMDIButton(FOwner, FMDIButton, AHot ? 2 : 0, DC, R);
  });
}

// --- The toolbar window's side ---------------------------------------------------------------

void nbBarControlCreateFadingHelpers(TnbBarControl* ABarControl) {
  if (!ABarControl) return;
  // operator[] adds an empty entry on the first call; later calls keep the objects already made.
  TToolbarFading& f = ToolbarFadings()[ABarControl];
  if (!f.Mark) f.Mark = New<TnbBarControlMarkFadingHelper>(ABarControl);
  for (TnbBarMDIButton b : {mdibMinimize, mdibRestore, mdibClose})
    if (!f.MDIButtons[b]) f.MDIButtons[b] = New<TnbBarControlMDIButtonFadingHelper>(ABarControl, b);
}

void nbBarControlFreeFadingHelpers(TnbBarControl* ABarControl) {
  auto it = ToolbarFadings().find(ABarControl);
  if (it == ToolbarFadings().end()) return;
  // The entry is copied and erased before freeing, so no lookup during Free finds the objects.
  TToolbarFading f = it->second;
  ToolbarFadings().erase(it);
  Free(f.Mark);
  for (auto* helper : f.MDIButtons) Free(helper);
}

TnbBarControlMarkFadingHelper* nbBarControlMarkFadingHelper(TnbBarControl* ABarControl) {
  auto it = ToolbarFadings().find(ABarControl);
  return it == ToolbarFadings().end() ? nullptr : it->second.Mark;
}

TnbBarControlMDIButtonFadingHelper* nbBarControlMDIButtonFadingHelper(TnbBarControl* ABarControl,
                                                                      TnbBarMDIButton AButton) {
  auto it = ToolbarFadings().find(ABarControl);
  return it == ToolbarFadings().end() ? nullptr : it->second.MDIButtons[AButton];
}

// The argument is ignored: every window shares the global fader.
TnbFader* nbBarControlGetFader(TnbBarControl*) { return nbFader(); }

Boolean nbBarControlIsFadingAvailable(TnbBarControl* ABarControl) {
  TnbBarPainter* painter = ABarControl ? ABarControl->GetPainter() : nullptr;
  TnbFader* fader = nbBarControlGetFader(ABarControl);
  // Fading needs a painter that supports it and a fader that is ready.
  return painter && painter->IsFadingSupported() && fader && fader->IsReady();
}

void nbBarControlInvalidateMark(TnbBarControl* ABarControl) {
  if (TnbBarPainter* painter = ABarControl ? ABarControl->GetPainter() : nullptr)
    painter->BarMarkRectInvalidate(ABarControl);
}

Boolean nbBarControlHasCloseButtonArea(TnbBarControl* ABarControl) {
  return ABarControl && ABarControl->HasSystemButtons();
}

TRect nbBarControlGetMDIButtonRect(TnbBarControl*, TnbBarMDIButton) { return TRect{}; }

void nbBarControlMarkStateChanged(TnbBarControl* ABarControl, TnbBarMarkState AOld) {
  if (!ABarControl) return;
  const TnbBarMarkState state = ABarControl->MarkState();
  TnbFader* fader = nbBarControlGetFader(ABarControl);
  TnbBarControlMarkFadingHelper* mark = nbBarControlMarkFadingHelper(ABarControl);
  // Pressed drops the fade; a change from msNone fades in; a change from msSelected fades out. For
  // msNone to msSelected the mark fades in; other changes only repaint.
  if (fader && mark && state != AOld) {
    if (state == msPressed)
      fader->Remove(mark, false);
    else if (AOld == msNone)
      fader->FadeIn(mark);
    else if (AOld == msSelected)
      fader->FadeOut(mark);
  }
  // The mark is invalidated on every call once the window has a handle, even when the state is
  // unchanged.
  if (ABarControl->HandleAllocated()) nbBarControlInvalidateMark(ABarControl);
}

void nbBarControlHotMDIButtonChanged(TnbBarControl* ABarControl, Integer AOld, Integer ANew) {
  // Values outside the MDI button range, such as -1, start no fade.
  if (AOld >= mdibMinimize && AOld <= mdibClose)
    if (auto* helper = nbBarControlMDIButtonFadingHelper(ABarControl, TnbBarMDIButton(AOld))) helper->FadeOut();
  if (ANew >= mdibMinimize && ANew <= mdibClose)
    if (auto* helper = nbBarControlMDIButtonFadingHelper(ABarControl, TnbBarMDIButton(ANew))) helper->FadeIn();
}

// --- Item controls -----------------------------------------------------------------------

void nbFadeItemControl(TnbBarItemControl* AControl, Boolean AIn) {
  TnbFader* fader = nbFader();
  // No object is made unless the fader is ready and the control can fade.
  if (!AControl || !fader || !fader->IsReady() || !AControl->CanFade()) return;
  // A reference into the map entry, so the object made below is stored under the control.
  TnbBarItemControlFadingHelper*& helper = ItemFadings()[AControl];
  if (!helper) {
    helper = New<TnbBarItemControlFadingHelper>();
    helper->Control = AControl;
  }
  if (AIn)
    fader->FadeIn(helper);
  else
    fader->FadeOut(helper);
}

void nbItemControlFadingDestroyed(TnbBarItemControl* AControl) {
  auto it = ItemFadings().find(AControl);
  if (it == ItemFadings().end()) return;
  TnbBarItemControlFadingHelper* helper = it->second;
  ItemFadings().erase(it);
  // The going control is not repainted: its fade just ends.
  helper->Control = nullptr;
  AControl->ClearFadingElementData();
  // The fader drops the object before it is freed, so it holds no pointer to freed memory.
  if (nbFader()) nbFader()->Remove(helper, true);
  Free(helper);
}

TnbFadingObjectHelper* nbItemControlFadingObject(TnbBarItemControl* AControl) {
  auto it = ItemFadings().find(AControl);
  // Nil for a control that has not faded since it was made or has reported its destruction.
  return it == ItemFadings().end() ? nullptr : it->second;
}
