// The fading objects of a toolbar window's mark and of its three MDI
// buttons, and of the item controls: they give the fader the two looks
// (drawn by a painter that answers the painter fading interface) and
// repaint the element while it fades. The toolbar window makes its objects
// when it is made and frees them first when it goes; an item control's is
// made on its first fade and freed with the control. An object freed while
// it fades leaves the fader first.
#pragma once

#include "lib/bars/effects/nbFader.h"
#include "lib/bars/painters/nbBarPainterTypes.h"

class TnbBarControl;
class TnbBarItemControl;

class TnbBarControlMarkFadingHelper : public TnbFadingObjectHelper {
  CL_CLASS(TnbBarControlMarkFadingHelper, TnbFadingObjectHelper)
 public:
  virtual void Create(TnbBarControl* AOwner);
  void Destroy() override;
  // The owner can fade, shows its mark and the mark is not pressed.
  Boolean CanFade() override;
  void FadingRepaint() override;
  void GetFadingImages(TBitmap*& AFadeOutImage, TBitmap*& AFadeInImage) override;
  TnbBarControl* Owner() const { return FOwner; }

 private:
  TnbBarControl* FOwner{};
};

class TnbBarControlMDIButtonFadingHelper : public TnbFadingObjectHelper {
  CL_CLASS(TnbBarControlMDIButtonFadingHelper, TnbFadingObjectHelper)
 public:
  virtual void Create(TnbBarControl* AOwner, TnbBarMDIButton AMDIButton);
  void Destroy() override;
  Boolean CanFade() override;
  void FadingRepaint() override;
  void GetFadingImages(TBitmap*& AFadeOutImage, TBitmap*& AFadeInImage) override;
  void FadeIn();
  void FadeOut();
  TnbBarMDIButton MDIButton() const { return FMDIButton; }
  TnbBarControl* Owner() const { return FOwner; }

 private:
  TnbBarMDIButton FMDIButton{};
  TnbBarControl* FOwner{};
};

// --- The toolbar window's side (nbBarToolbarWindow.cpp calls the first two) ---

void nbBarControlCreateFadingHelpers(TnbBarControl* ABarControl);
void nbBarControlFreeFadingHelpers(TnbBarControl* ABarControl);
TnbBarControlMarkFadingHelper* nbBarControlMarkFadingHelper(TnbBarControl* ABarControl);
TnbBarControlMDIButtonFadingHelper* nbBarControlMDIButtonFadingHelper(TnbBarControl* ABarControl,
                                                                      TnbBarMDIButton AButton);
// The process-wide fader (nil outside its unit's life).
TnbFader* nbBarControlGetFader(TnbBarControl* ABarControl);
// The painter draws the looks of a fade and the fader is ready.
Boolean nbBarControlIsFadingAvailable(TnbBarControl* ABarControl);
// The painter repaints the mark.
void nbBarControlInvalidateMark(TnbBarControl* ABarControl);
// Whether the window shows MDI buttons or a close button (none are shown yet).
Boolean nbBarControlHasCloseButtonArea(TnbBarControl* ABarControl);
// An MDI button's rectangle in client coordinates (empty: none shown yet).
TRect nbBarControlGetMDIButtonRect(TnbBarControl* ABarControl, TnbBarMDIButton AButton);
// The window's mark state changed from AOld: a normal mark fades in, a hot
// one fades out, a pressed one ends its fade; the mark is repainted.
void nbBarControlMarkStateChanged(TnbBarControl* ABarControl, TnbBarMarkState AOld);
// The hot MDI button changed (-1: none): the old one fades out, the new one in.
void nbBarControlHotMDIButtonChanged(TnbBarControl* ABarControl, Integer AOld, Integer ANew);

// --- Item controls ---

// Fades the control in (hot) or out.
void nbFadeItemControl(TnbBarItemControl* AControl, Boolean AIn);
// The control goes: its fade ends and its fading object is freed.
void nbItemControlFadingDestroyed(TnbBarItemControl* AControl);
// The fading object of a control (nil before its first fade).
TnbFadingObjectHelper* nbItemControlFadingObject(TnbBarItemControl* AControl);
