#include "tests/lib/grid/GridTestPopupHost.h"

#include "lib/grid/vlGrid.h"
#include "lib/grid/vlGridCustomView.h"
#include "lib/grid/vlGridLevel.h"
#include "tests/lib/grid/GridTestView.h"

namespace gridtest {

TvlCustomGridView* NewHostView(TWinControl* AParent, int Left, int Top, int Width, int Height) {
  TvlGrid* Grid = New<TvlGrid>(static_cast<TComponent*>(AParent));
  Grid->SetBounds(Left, Top, Width, Height);
  Grid->SetParent(AParent);
  TvlCustomGridView* View = Grid->CreateView(ClassOf<TTestView>());
  Grid->Levels()->Add()->SetGridView(View);
  return View;
}

}  // namespace gridtest
