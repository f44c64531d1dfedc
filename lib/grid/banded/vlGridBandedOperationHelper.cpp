/*
 * Registers the banded view's operation helper when the unit starts and adds one operation to the
 * table view's set: the band headers toggle, which either applies a requested showing state to the
 * view's options or reports the current one back.
 */
#include "lib/grid/banded/vlGridBandedOperationHelper.h"

#include "lib/grid/banded/vlGridBandedTableView.h"
#include "platform/classes/ModuleInit.h"

CL_IMPLEMENT_CLASS(TvlGridBandedTableViewOperationHelper)

namespace {

// Registered after the helpers of the other view kinds (the helper unit's list is freed at its shut-down).
void Startup() { vlRegisterGridViewOperationHelper(ClassOf<TvlGridBandedTableViewOperationHelper>()); }

}  // namespace

CL_UNIT_STEPS(vlGridBandedOperationHelper, &Startup, nullptr);

TClass TvlGridBandedTableViewOperationHelper::GetViewClass() const { return ClassOf<TvlGridBandedTableView>(); }

void TvlGridBandedTableViewOperationHelper::RegisterOperations() {
  inherited::RegisterOperations();
  RegisterOperation(vlGridOperationBandHeaders,
                    TvlGridOperationHandler(this, &TvlGridBandedTableViewOperationHelper::DoBandHeaders));
}

void TvlGridBandedTableViewOperationHelper::DoBandHeaders(TvlCustomGridOperationHelperParameters* AParameter) {
  auto* View = static_cast<TvlGridBandedTableView*>(AParameter->View());
  // Perform writes the parameter's showing state into OptionsView; any other call reads
  // BandHeaders back into the parameter.
  if (AParameter->IsPerform())
    View->OptionsView()->SetBandHeaders(GetShowing(AParameter));
  else
    SetShowing(AParameter, View->OptionsView()->BandHeaders());
}
