// Hit tests: the answer to what lies under a point of a grid, with an integer
// code that callers switch on, the cell under the point, the cursor to show
// and the drag-and-drop object class a drag from there starts.
//
// Hit tests are not made per question: one instance per class lives in the
// process-wide pool (GridHitTests(), made by the view unit's start-up step)
// and is re-initialised by every request for that class. A caller that keeps
// a hit test while further requests may run (hint and drag code, a handler
// called out to) holds it (Hold/Release, or a TvlGridHitTestHold scope): a
// request for the class of a held hit test gets an instance of its own, so
// the held answer stays intact. Unheld, every request for a class gets the
// same instance.
#pragma once

#include <vector>

#include "platform/classes/Classes.h"
#include "platform/rtl/Geometry.h"

class TvlCustomGridView;
class TvlCustomGridCellViewInfo;
class TvlCustomGridDragAndDropObject;
using TvlCustomGridDragAndDropObjectClass = TClassOf<TvlCustomGridDragAndDropObject>;
using TCursor = SmallInt;  // as in platform/vcl/Controls.h

class TvlCustomGridHitTest : public TObject {
  CL_CLASS(TvlCustomGridHitTest, TObject)
 public:
  // Unlinks the cell.
  void Destroy() override;

  // Class operations (called on the class side or on an instance).
  virtual Integer GetHitTestCode() const { return -1; }
  virtual TCursor Cursor() const;
  virtual TvlCustomGridDragAndDropObjectClass DragAndDropObjectClass() const { return nullptr; }
  Integer HitTestCode() const { return GetHitTestCode(); }
  // The pool's free instance of exactly the class this is called on, with
  // Pos = APos; nothing else of it is reset.
  TvlCustomGridHitTest* Instance(const TPoint& APos) const;

  const TPoint& Pos() const { return FPos; }
  TvlCustomGridCellViewInfo* ViewInfo() const { return FViewInfo; }
  // Links the new cell to this hit test and unlinks the previous one.
  void SetViewInfo(TvlCustomGridCellViewInfo* Value);

  // While held, requests for this class get another instance.
  void Hold() { ++FHoldCount; }
  void Release() {
    if (FHoldCount > 0) --FHoldCount;
  }
  Boolean Held() const { return FHoldCount > 0; }

 private:
  TPoint FPos{};
  TvlCustomGridCellViewInfo* FViewInfo{};
  Integer FHoldCount{};
};
using TvlCustomGridHitTestClass = TClassOf<TvlCustomGridHitTest>;

// Holds a hit test for a scope (nil is accepted).
class TvlGridHitTestHold {
 public:
  explicit TvlGridHitTestHold(TvlCustomGridHitTest* AHitTest) : FHitTest(AHitTest) {
    if (FHitTest) FHitTest->Hold();
  }
  ~TvlGridHitTestHold() {
    if (FHitTest) FHitTest->Release();
  }
  TvlGridHitTestHold(const TvlGridHitTestHold&) = delete;
  TvlGridHitTestHold& operator=(const TvlGridHitTestHold&) = delete;

 private:
  TvlCustomGridHitTest* FHitTest;
};

// A hit test on a view: the view info that hands it out sets the view.
class TvlCustomGridViewHitTest : public TvlCustomGridHitTest {
  CL_CLASS(TvlCustomGridViewHitTest, TvlCustomGridHitTest)
 public:
  TvlCustomGridView* GridView() const { return FGridView; }
  void SetGridView(TvlCustomGridView* Value) { FGridView = Value; }

 private:
  TvlCustomGridView* FGridView{};
};

// The point is on no view.
class TvlGridNoneHitTest : public TvlCustomGridHitTest {
  CL_CLASS(TvlGridNoneHitTest, TvlCustomGridHitTest)
 public:
  Integer GetHitTestCode() const override { return 0; }
};

// The point is on a view but on none of its elements.
class TvlGridViewNoneHitTest : public TvlCustomGridViewHitTest {
  CL_CLASS(TvlGridViewNoneHitTest, TvlCustomGridViewHitTest)
 public:
  Integer GetHitTestCode() const override { return 0; }
};

class TvlGridNavigatorHitTest : public TvlCustomGridViewHitTest {
  CL_CLASS(TvlGridNavigatorHitTest, TvlCustomGridViewHitTest)
 public:
  Integer GetHitTestCode() const override { return 1; }
};

class TvlGridCustomizationFormHitTest : public TvlCustomGridViewHitTest {
  CL_CLASS(TvlGridCustomizationFormHitTest, TvlCustomGridViewHitTest)
 public:
  Integer GetHitTestCode() const override { return 2; }
};

// The design-time view selector corner; shows the hand cursor.
class TvlGridDesignSelectorHitTest : public TvlCustomGridViewHitTest {
  CL_CLASS(TvlGridDesignSelectorHitTest, TvlCustomGridViewHitTest)
 public:
  Integer GetHitTestCode() const override { return 3; }
  TCursor Cursor() const override;
};

// The pool: every instance handed out, at least one per class asked for.
class TGridHitTests : public TObject {
  CL_CLASS(TGridHitTests, TObject)
 public:
  // Frees every instance (which unlinks its cell).
  void Destroy() override;
  // The first unheld instance of exactly AClass, made and added when none.
  TvlCustomGridHitTest* GetInstance(TClass AClass);
  // Clears the cell of every instance that names ACell (a cell being freed).
  void ViewInfoDestroyed(TvlCustomGridCellViewInfo* ACell);
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  TvlCustomGridHitTest* Items(Integer AIndex) const { return FItems[size_t(AIndex)]; }

 private:
  std::vector<TvlCustomGridHitTest*> FItems;
};

// The process's pool; nil before the view unit's start-up and after its shut-down.
TGridHitTests* GridHitTests();
void SetGridHitTests(TGridHitTests* Value);
