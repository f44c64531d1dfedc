#include "lib/bars/manager/nbBars.h"

#include "lib/bars/manager/nbBarManager.h"
#include "platform/classes/TypInfoBuild.h"

CL_IMPLEMENT_CLASS_PUBLISHED(TnbBar, P) {
  using T = TnbBar;
  P.Property(u"Caption", &T::Caption, &T::SetCaption);
  P.Property(u"DockingStyle", &T::DockingStyle, &T::SetDockingStyle).Default(dsNone);
  P.Property(u"IsMainMenu", &T::IsMainMenu, &T::SetIsMainMenu).Default(false);
  P.Property(u"NotDocking", &T::NotDocking, &T::SetNotDocking).Default(0);
  P.Property(u"Visible", &T::Visible, &T::SetVisible).Default(false);
}

CL_IMPLEMENT_CLASS(TnbBars)

// --- TnbBar -----------------------------------------------------------------

TnbBarManager* TnbBar::BarManager() const {
  auto* bars = static_cast<TnbBars*>(Collection());
  return bars ? bars->BarManager() : nullptr;
}

TvlComponentCollection* TnbBar::GetCollectionFromParent(TComponent* AParent) {
  auto* manager = dynamic_cast<TnbBarManager*>(AParent);
  return manager ? manager->Bars() : nullptr;
}

// --- TnbBars ----------------------------------------------------------------

namespace {
// The size of the zone near a dock where a moved bar docks, in pixels.
constexpr Integer DefaultDockingZoneSize = 23;
}  // namespace

void TnbBars::Create(TnbBarManager* ABarManager) {
  inherited::Create(ABarManager, ClassOf<TnbBar>());
  FBarManager = ABarManager;
  FDockingZoneSize = DefaultDockingZoneSize;
  for (auto side : {dsLeft, dsTop, dsRight, dsBottom})
    FDockControls[side] = NewBy<TnbDockControl>(&TnbDockControl::CreateEx, static_cast<TComponent*>(nullptr), side,
                                                ABarManager);
}

void TnbBars::Destroy() {
  inherited::Destroy();
  // The built-in docks still alive (their parent frees them otherwise).
  for (auto side : {dsLeft, dsTop, dsRight, dsBottom}) {
    TnbDockControl* dock = FDockControls[side];
    FDockControls[side] = nullptr;
    Free(dock);
  }
}

TnbBar* TnbBars::Bars(Integer AIndex) const { return static_cast<TnbBar*>(Items(AIndex)); }

TnbDockControl* TnbBars::DockControls(TnbBarDockingStyle ASide) const {
  return ASide >= dsLeft && ASide <= dsBottom ? FDockControls[ASide] : nullptr;
}

void TnbBars::DockControlDestroyed(TnbDockControl* AControl) {
  for (auto& dock : FDockControls)
    if (dock == AControl) dock = nullptr;
}
