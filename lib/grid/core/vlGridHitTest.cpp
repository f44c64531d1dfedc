// Hit tests and their pool.
#include "lib/grid/core/vlGridHitTest.h"

#include <algorithm>

#include "lib/foundation/nbCore.h"
#include "lib/grid/core/vlGridCustomView.h"
#include "lib/lookandfeel/vlControlServices.h"
#include "platform/vcl/Controls.h"

namespace {
// The pool that Instance draws from. It stays null until SetGridHitTests is given one, and
// Instance throws while it is null.
TGridHitTests* gGridHitTests = nullptr;
}  // namespace

TGridHitTests* GridHitTests() { return gGridHitTests; }
void SetGridHitTests(TGridHitTests* Value) { gGridHitTests = Value; }

CL_IMPLEMENT_CLASS(TvlCustomGridHitTest)
CL_IMPLEMENT_CLASS(TvlCustomGridViewHitTest)
CL_IMPLEMENT_CLASS(TvlGridNoneHitTest)
CL_IMPLEMENT_CLASS(TvlGridViewNoneHitTest)
CL_IMPLEMENT_CLASS(TvlGridNavigatorHitTest)
CL_IMPLEMENT_CLASS(TvlGridCustomizationFormHitTest)
CL_IMPLEMENT_CLASS(TvlGridDesignSelectorHitTest)
CL_IMPLEMENT_CLASS(TGridHitTests)

void TvlCustomGridHitTest::Destroy() {
  // Clearing the cell before the base destroy also clears the cell's back-link to this hit test,
  // so the cell is left naming nothing.
  SetViewInfo(nullptr);
  inherited::Destroy();
}

TCursor TvlCustomGridHitTest::Cursor() const { return crDefault; }

TvlCustomGridHitTest* TvlCustomGridHitTest::Instance(const TPoint& APos) const {
  if (!gGridHitTests) throw EnbException(u"The hit-test pool does not exist");
  // GetInstance matches the class exactly and skips held instances. Calling Instance on a held hit
  // test therefore yields a different object. Only the position is set; the cell and any subclass
  // fields keep what the previous request left.
  TvlCustomGridHitTest* Result = gGridHitTests->GetInstance(ClassType());
  Result->FPos = APos;
  return Result;
}

void TvlCustomGridHitTest::SetViewInfo(TvlCustomGridCellViewInfo* Value) {
  if (FViewInfo == Value) return;
  // The old cell is unlinked only if it still names this hit test, because another hit test may
  // have linked itself to that cell since.
  if (FViewInfo && FViewInfo->LinkedHitTest() == this) FViewInfo->SetLinkedHitTest(nullptr);
  FViewInfo = Value;
  if (FViewInfo) FViewInfo->SetLinkedHitTest(this);
}

TCursor TvlGridDesignSelectorHitTest::Cursor() const { return crvlHandPoint; }

void TGridHitTests::Destroy() {
  for (TvlCustomGridHitTest* Item : FItems) Free(Item);
  FItems.clear();
  inherited::Destroy();
}

TvlCustomGridHitTest* TGridHitTests::GetInstance(TClass AClass) {
  // A linear scan returns the first unheld instance whose class equals AClass; subclasses do not
  // match. When every such instance is held, a new one is made and kept, so the pool grows by one
  // for each instance held at the same time.
  for (TvlCustomGridHitTest* Item : FItems)
    if (Item->ClassType() == AClass && !Item->Held()) return Item;
  TvlCustomGridHitTest* Result = CreateFrom(TvlCustomGridHitTestClass(AClass));
  FItems.push_back(Result);
  return Result;
}

void TGridHitTests::ViewInfoDestroyed(TvlCustomGridCellViewInfo* ACell) {
  // A hit test that names the dying cell is cleared through SetViewInfo, so the link is broken on
  // both sides.
  for (TvlCustomGridHitTest* Item : FItems)
    if (Item->ViewInfo() == ACell) Item->SetViewInfo(nullptr);
}
