// A minimal view kind for the grid tests: a data controller that knows its
// view and hands detail clones out through the level, a view info that counts
// its layout passes and a painter that counts its repaints.
#pragma once

#include "lib/data/vlCustomData.h"
#include "lib/data/vlDataController.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridCustomView.h"
#include "lib/grid/core/vlGridLevel.h"

namespace gridtest {

// Shared tallies that the view owns and hands to its view info and painter by pointer, so a test
// reads layout passes and repaints in one place.
struct TCounters {
  int Calculations = 0;
  int Repaints = 0;
};

// A data controller with no items, links or data source of its own; it reports that it keeps its
// own records and reaches the grid through its owner.
class TTestDataController : public TvlCustomDataController, public IvlGridOwnerLink {
  CL_CLASS(TTestDataController, TvlCustomDataController)
 public:
  void CopyDataFrom(TvlCustomDataController*) override {}
  void CreateAllItems(Boolean) override {}
  void RemoveAllItems() override {}
  void AddLinkedComponents(TList*) override {}
  Boolean HasAllItems() override { return true; }
  Boolean KeepsOwnRecords() override { return true; }
  Boolean IsDataLinked() override { return false; }
  Boolean CanCreateAllItems() override { return false; }
  // The owner is cast to a grid view without a check, so this controller must be created with a
  // grid view as its owner.
  TvlCustomGridView* GetGridView() override { return static_cast<TvlCustomGridView*>(Owner()); }
  // Every interface query fails and clears the out pointer; _AddRef and _Release return -1 and
  // keep no count.
  HRESULT QueryInterface(const TGUID&, void** Obj) override {
    *Obj = nullptr;
    return E_NOINTERFACE;
  }
  Integer _AddRef() override { return -1; }
  Integer _Release() override { return -1; }
  // The relation's item is taken to be a grid level, and that level makes the link object for the
  // record.
  TObject* CreateDetailLinkObject(TvlCustomDataRelation* ARelation, Integer ARecordIndex) override {
    return static_cast<TvlGridLevel*>(ARelation->Item())->CreateLinkObject(ARelation, ARecordIndex);
  }
  // A link object that is a grid view yields that view's data controller; any other object, or
  // null, yields null.
  IvlDataController* GetDetailDataControllerByLinkObject(TObject* ALinkObject) override {
    auto* V = dynamic_cast<TvlCustomGridView*>(ALinkObject);
    return V ? V->DataController() : nullptr;
  }
};

class TTestViewInfo : public TvlCustomGridViewInfo {
  CL_CLASS(TTestViewInfo, TvlCustomGridViewInfo)
 public:
  TCounters* Counters = nullptr;

 protected:
  // A pass is counted only after the inherited calculation returns; with no counters attached,
  // nothing is counted.
  void Calculate() override {
    inherited::Calculate();
    if (Counters) ++Counters->Calculations;
  }
};

class TTestPainter : public TvlCustomGridPainter {
  CL_CLASS(TTestPainter, TvlCustomGridPainter)
 public:
  TCounters* Counters = nullptr;
  // Each of the three Invalidate overloads counts one repaint, whatever area it names, and passes
  // nothing on.
  void Invalidate() override {
    if (Counters) ++Counters->Repaints;
  }
  void Invalidate(const TRect&) override {
    if (Counters) ++Counters->Repaints;
  }
  void Invalidate(TvlRegion*) override {
    if (Counters) ++Counters->Repaints;
  }
};

class TTestView : public TvlCustomGridView {
  CL_CLASS(TTestView, TvlCustomGridView)
 public:
  TCounters Counters;
  // Whether a master shows its details (all or none here).
  Boolean DetailsShown = false;
  // Runs the inherited Initialize first, then points the view info and painter at this view's
  // counters; the static casts rely on GetViewInfoClass and GetPainterClass below returning the
  // test classes.
  void Initialize() override {
    inherited::Initialize();
    static_cast<TTestViewInfo*>(ViewInfo())->Counters = &Counters;
    static_cast<TTestPainter*>(Painter())->Counters = &Counters;
  }
  // Every detail view gets the same answer, which a test sets through DetailsShown.
  Boolean IsDetailVisible(TvlCustomGridView*) override { return DetailsShown; }

 protected:
  TvlCustomGridControllerClass GetControllerClass() override { return ClassOf<TvlCustomGridController>(); }
  // The data controller class is given as a plain class, so the view gets the test data controller
  // above.
  TClass GetDataControllerClass() override { return TTestDataController::StaticClass(); }
  TvlCustomGridPainterClass GetPainterClass() override { return ClassOf<TTestPainter>(); }
  TvlCustomGridViewDataClass GetViewDataClass() override { return ClassOf<TvlCustomGridViewData>(); }
  TvlCustomGridViewInfoClass GetViewInfoClass() override { return ClassOf<TTestViewInfo>(); }
};

}  // namespace gridtest
