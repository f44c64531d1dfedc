/*
 * Creates the hint action so it is not disabled for lacking an execute handler.
 */
#include "platform/vcl/StdActns.h"

CL_IMPLEMENT_CLASS(THintAction)

void THintAction::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  SetDisableIfNoHandler(false);
}
