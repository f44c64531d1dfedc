// The owner side of a grid popup (a cell that opens it) and the few popup
// operations the cells call. The popup itself lives with the list boxes
// (vlGridPopup.h), whose container headers cannot meet the view's style
// values in one unit; the cells reach it through these routines.
#pragma once

#include "platform/classes/Interfaces.h"
#include "platform/rtl/Geometry.h"

class TvlCustomGridPopup;

// The popup a cell may open (the view owns it): it opens for an owner and
// tells the owner when it closes.
class IvlCustomGridPopupOwner : public virtual IInterface {
  CL_INTERFACE(IvlCustomGridPopupOwner, "{5A1C3E2B-7D94-4B06-8F21-3C6E9A0B4D17}")
 public:
  // Whether the popup closes when it loses this owner.
  virtual Boolean ClosePopupWhenOwnerLost() = 0;
  // The rectangle the popup is placed against.
  virtual TRect GetOwnerBounds() = 0;
  // The popup closed.
  virtual void PopupClosed() = 0;
};

// Whether the popup is shown.
Boolean vlGridPopupVisible(TvlCustomGridPopup* APopup);
IvlCustomGridPopupOwner* vlGridPopupOwner(TvlCustomGridPopup* APopup);
void vlGridPopupSetOwner(TvlCustomGridPopup* APopup, IvlCustomGridPopupOwner* AOwner);
// Opens the popup for its owner.
void vlGridPopupOpen(TvlCustomGridPopup* APopup);
void vlGridPopupClose(TvlCustomGridPopup* APopup);
