// The painter fading interface: a painter that answers it draws the looks
// a toolbar's mark, its MDI buttons and the buttons fade between (only the
// skin painter does).
#pragma once

#include "platform/classes/Interfaces.h"
#include "platform/win/WinTypes.h"

class TnbBarControl;
class TnbBarButtonLikeControlDrawParams;

class InbBarFadingPainter : public virtual IInterface {
  CL_INTERFACE(InbBarFadingPainter, "{A3E4C2D1-7B5F-4E6A-9C8D-1F2E3D4C5B6A}")
 public:
  // Whether the fading images must be made opaque.
  virtual Boolean NeedsOpaqueFadingImages() = 0;
  // The mark of a bar window in R: state 0 normal, 1 hot.
  virtual void DrawFadingMark(TnbBarControl* ABarControl, win::HDC DC, const TRect& R, Integer AState) = 0;
  // A button control's glyph edge (and a split button's arrow part).
  virtual void DrawFadingButton(const TnbBarButtonLikeControlDrawParams& ADrawParams) = 0;
};
