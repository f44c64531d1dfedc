// Private to the data controller's units (vlDataController*.cpp in this
// folder); nothing else includes it.
#pragma once

#include <optional>

#include "lib/data/vlDataController.h"
#include "platform/classes/Classes.h"
#include "platform/rtl/ResStrings.h"

namespace vl_data_controller {

[[noreturn]] inline void DataError(const TResStringRec& AMessage) {
  throw EvlInvalidDataControllerOperation(LoadResString(AMessage));
}

// Holds the controller's owner (its view) for the length of an operation a
// program calls that may notify the view: a handler reached from it that
// frees the view (and this controller with it) leaves the destruction to the
// operation's end, so the rest of the operation finds the controller alive.
class TOwnerHold {
 public:
  explicit TOwnerHold(TComponent* AOwner) {
    if (AOwner) FHold.emplace(AOwner);
  }

 private:
  std::optional<TDispatchHold> FHold;
};

// Whether a walk over the records held by TOwnerHold stops: the owner (the
// view), or what encloses it (its grid, the grid's parents), was freed by a
// handler the walk reached, or is being destroyed.
inline bool OwnerFreed(TComponent* AOwner) {
  for (TComponent* C = AOwner; C; C = C->GetParentComponent())
    if (C->FreePending() || C->ComponentState().Contains(csDestroying)) return true;
  return false;
}

}  // namespace vl_data_controller
