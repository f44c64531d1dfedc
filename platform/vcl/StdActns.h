// The standard actions of the class framework that the library uses.
#pragma once

#include "platform/vcl/ActnList.h"

// The action the application sends its hints in: a control that shows
// hints (a status bar's panel) takes its Hint in ExecuteAction.
class THintAction : public TCustomAction {
  CL_CLASS(THintAction, TCustomAction)
 public:
  void Create(TComponent* AOwner) override;
};
