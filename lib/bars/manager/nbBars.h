// Bars and the bar collection as far as the manager needs them: a bar with
// its caption, main-menu flag and refused sides, and the collection that
// holds the manager's bars and creates the four built-in dock controls
// (left, top, right, bottom) on the manager's owner. Bar windows, rows,
// positions, moving and resetting come with the bars' own area.
#pragma once

#include "lib/bars/docks/nbDockControls.h"
#include "lib/foundation/vlClasses.h"

class TnbBarManager;
class TnbBars;

class TnbBar : public TvlComponentCollectionItem {
  CL_CLASS(TnbBar, TvlComponentCollectionItem)
 public:
  TnbBarManager* BarManager() const;
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value) { FCaption = Value; }
  Boolean IsMainMenu() const { return FIsMainMenu; }
  void SetIsMainMenu(Boolean Value) { FIsMainMenu = Value; }
  TnbBarDockingStyles NotDocking() const { return FNotDocking; }
  void SetNotDocking(TnbBarDockingStyles Value) { FNotDocking = Value; }
  TnbBarDockingStyle DockingStyle() const { return FDockingStyle; }
  void SetDockingStyle(TnbBarDockingStyle Value) { FDockingStyle = Value; }
  Boolean Visible() const { return FVisible; }
  void SetVisible(Boolean Value) { FVisible = Value; }
  // Changed since the last end of a manager update.
  Boolean IsChanged() const { return FChanged; }
  void SetChanged(Boolean Value) { FChanged = Value; }

 protected:
  TvlComponentCollection* GetCollectionFromParent(TComponent* AParent) override;

 private:
  String FCaption;
  Boolean FIsMainMenu{};
  TnbBarDockingStyles FNotDocking;
  TnbBarDockingStyle FDockingStyle{};
  Boolean FVisible{};
  Boolean FChanged{};
};

class TnbBars : public TvlComponentCollection {
  CL_CLASS(TnbBars, TvlComponentCollection)
 public:
  using TvlComponentCollection::Create;
  // Creates the four built-in dock controls, parented to the manager's owner.
  virtual void Create(TnbBarManager* ABarManager);
  void Destroy() override;

  TnbBar* Bars(Integer AIndex) const;
  TnbBarManager* BarManager() const { return FBarManager; }
  // The built-in dock of a side; nil for dsNone and once it was freed.
  TnbDockControl* DockControls(TnbBarDockingStyle ASide) const;
  Integer DockingZoneSize() const { return FDockingZoneSize; }

 private:
  void DockControlDestroyed(TnbDockControl* AControl);

  TnbDockControl* FDockControls[5]{};
  Integer FDockingZoneSize{};
  TnbBarManager* FBarManager{};

  friend class TnbBarManager;
};
