// The owner side of a grid popup (a cell that opens it); the popup itself is
// in vlGridPopup.h. Light, so that the cells' headers can name their popups.
#pragma once

#include "platform/classes/Interfaces.h"
#include "platform/rtl/Geometry.h"

class TvlCustomGridPopup;
class TvlCustomGridTableItem;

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

// The owner of a column filter popup names the item whose values it lists.
class IvlGridFilterPopupOwner : public virtual IvlCustomGridPopupOwner {
  CL_INTERFACE(IvlGridFilterPopupOwner, "{8E3B5D21-4C6A-4F0E-9A17-2B5C7D9E1F43}")
 public:
  virtual TvlCustomGridTableItem* GetItem() = 0;
};
