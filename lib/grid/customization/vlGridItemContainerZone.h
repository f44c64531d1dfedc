// Where a dragged item of a record view would be dropped in one of the
// view's item containers (a header, a band row, the group-by box).
#pragma once

#include "platform/classes/Classes.h"

// The position among the container's items (0 before the first, the count
// after the last). The views add fields.
class TvlGridItemContainerZone : public TObject {
  CL_CLASS(TvlGridItemContainerZone, TObject)
 public:
  virtual void Create(Integer AItemIndex) { ItemIndex = AItemIndex; }
  // AZone is not nil and stands for the same position.
  virtual Boolean IsEqual(TvlGridItemContainerZone* AZone) { return AZone && AZone->ItemIndex == ItemIndex; }
  // The zone names AObject (an object of the view that is being freed).
  virtual Boolean RefersTo(TObject* AObject) { return false; }
  Integer ItemIndex{};
};
