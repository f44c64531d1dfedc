/*
 * Builds a grid with one test view for the popup tests, and stages a drag of an item from a
 * customization form list back into a view. ItemDragParams makes a hit test naming the list and
 * the item. Its drag object class is the moving object, which takes both from it in Init and then
 * records into the shared ItemMove record as the drag begins, moves and ends.
 */
#include "tests/lib/grid/GridTestPopupHost.h"

#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridCustomView.h"
#include "lib/grid/customization/vlGridCustomizationForm.h"
#include "lib/grid/core/vlGridHitTest.h"
#include "lib/grid/core/vlGridLevel.h"
#include "tests/lib/grid/GridTestView.h"

namespace gridtest {
namespace {

// Declared ahead because the hit test's drag object class names it.
class TItemMovingObject;

// Names the item moving object and the item.
class TItemHitTest : public TvlCustomGridViewHitTest {
  CL_CLASS(TItemHitTest, TvlCustomGridViewHitTest)
 public:
  // Both fields are set by ItemDragParams and read by TItemMovingObject::Init.
  TObject* Item{};
  TvlCustomGridItemsListBox* List{};
  TvlCustomGridDragAndDropObjectClass DragAndDropObjectClass() const override;
};
CL_IMPLEMENT_CLASS(TItemHitTest)

// Moves an item of the customization form's list back into the view: any
// place in the view takes it.
class TItemMovingObject : public TvlCustomGridMovingObject {
  CL_CLASS(TItemMovingObject, TvlCustomGridMovingObject)
 public:
  // AParams must be a TItemHitTest, as ItemDragParams makes; the cast is unchecked.
  void Init(const TPoint& P, TvlCustomGridHitTest* AParams) override {
    inherited::Init(P, AParams);
    auto* H = static_cast<TItemHitTest*>(AParams);
    SetSourceItem(H->Item);
    FList = H->List;
    ItemMove().Item = H->Item;
  }
  void BeginDragAndDrop() override {
    inherited::BeginDragAndDrop();
    ++ItemMove().Begun;
  }
  void DragAndDrop(const TPoint& P, Boolean& Accepted) override {
    inherited::DragAndDrop(P, Accepted);
    // Every point is accepted, so a drop anywhere in the view counts as accepted.
    Accepted = true;
    // Set once the image shows and left set for the rest of the drag.
    if (DragImage() && DragImage()->Visible()) ItemMove().ImageShown = true;
  }
  void EndDragAndDrop(Boolean Accepted) override {
    inherited::EndDragAndDrop(Accepted);
    // Counts the end in Drops or Cancels by the accepted flag.
    ++(Accepted ? ItemMove().Drops : ItemMove().Cancels);
  }

 protected:
  // The base class gets the source list from here, the list named by the hit test.
  TvlCustomGridItemsListBox* GetCustomizationFormListBox() override { return FList; }
  Boolean IsSourceCustomizationForm() override { return true; }

 private:
  TvlCustomGridItemsListBox* FList{};
};
CL_IMPLEMENT_CLASS(TItemMovingObject)

TvlCustomGridDragAndDropObjectClass TItemHitTest::DragAndDropObjectClass() const {
  return ClassOf<TItemMovingObject>();
}

}  // namespace

// Function-local static: one record shared by every drag of the test run; nothing here resets it.
TItemMove& ItemMove() {
  static TItemMove Move;
  return Move;
}

TvlCustomGridHitTest* ItemDragParams(TvlCustomGridItemsListBox* AList, TObject* AItem) {
  // Made through its class and filled in afterwards, so the moving object's Init can read Item and
  // List from it.
  auto* H = static_cast<TItemHitTest*>(ClassOf<TItemHitTest>()->Instance(TPoint{}));
  H->Item = AItem;
  H->List = AList;
  return H;
}

bool SiteDragging(TvlCustomGridView* AView) {
  // A view without a site is never dragging.
  return AView->Site() && AView->Site()->DragAndDropState() != ddsNone;
}

// The grid is owned by AParent as a component and also placed in it as a child control.
TvlCustomGridView* NewHostView(TWinControl* AParent, int Left, int Top, int Width, int Height) {
  TvlGrid* Grid = New<TvlGrid>(static_cast<TComponent*>(AParent));
  Grid->SetBounds(Left, Top, Width, Height);
  Grid->SetParent(AParent);
  TvlCustomGridView* View = Grid->CreateView(ClassOf<TTestView>());
  // A new level is added and given the view, linking it into the grid.
  Grid->Levels()->Add()->SetGridView(View);
  return View;
}

}  // namespace gridtest
