#include "lib/bars/docks/nbDockControls.h"

#include "lib/bars/manager/nbBarManager.h"

CL_IMPLEMENT_CLASS(TnbDockControl)

namespace {
constexpr TAlign SideAlign[] = {alNone, alLeft, alTop, alRight, alBottom};
}  // namespace

void TnbDockControl::CreateEx(TComponent* AOwner, TnbBarDockingStyle ADockingStyle, TnbBarManager* ABarManager) {
  inherited::Create(AOwner);
  FAllowDocking = true;
  FDockingStyle = ADockingStyle;
  FBarManager = ABarManager;
  if (FBarManager) {
    FBarManager->AddDockControl(this);
    if (ADockingStyle != dsNone) {
      SetAlign(SideAlign[ADockingStyle]);
      // An empty built-in dock takes no room until bars or stored sizes come.
      if (ADockingStyle == dsLeft || ADockingStyle == dsRight)
        SetWidth(0);
      else
        SetHeight(0);
      SetParent(FBarManager->Owner());
    }
  }
}

void TnbDockControl::Destroy() {
  // Freed with its parent before the manager (children go before owned
  // components): the manager forgets it.
  if (FBarManager) FBarManager->RemoveDockControl(this);
  FBarManager = nullptr;
  inherited::Destroy();
}

void TnbDockControl::UpdateDock() {
  if (FDockingStyle != dsNone) Realign();
}
