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

}  // namespace vl_data_controller
