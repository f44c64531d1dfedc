// The table view's styles: background bitmaps, style lookups in their order
// of sources, and the defaults each area takes.
#include <gtest/gtest.h>

#include "lib/grid/table/vlGridTableViewStyles.h"
#include "lib/grid/vlGrid.h"
#include "lib/grid/vlGridCustomTableView.h"
#include "platform/vcl/Forms.h"

namespace {

class TBitmapsView : public TvlCustomGridTableView {
  CL_CLASS(TBitmapsView, TvlCustomGridTableView)
 protected:
  TvlCustomGridOptionsClass GetBackgroundBitmapsClass() override { return ClassOf<TvlGridTableBackgroundBitmaps>(); }
};

TEST(GridTableBackgroundBitmaps, EachBitmapFallsBackOnTheStyleOfItsArea) {
  struct Case {
    Integer Bitmap;
    Integer Style;
  };
  using B = TvlGridTableBackgroundBitmaps;
  const Case Cases[] = {
      {0, vsBackground}, {B::bbContent, vsContent}, {B::bbFilterBox, vsFilterBox},
      {B::bbFooter, 9},  {B::bbHeader, 15},         {B::bbGroup, 10},
      {B::bbGroupByBox, 11}, {B::bbIndicator, 17},  {B::bbPreview, 18},
      {9, -1},
  };
  TForm* Form = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
  TvlGrid* Grid = New<TvlGrid>(static_cast<TComponent*>(Form));
  auto* Bitmaps = static_cast<B*>(Grid->CreateView(ClassOf<TBitmapsView>())->BackgroundBitmaps());
  for (const Case& C : Cases) EXPECT_EQ(C.Style, Bitmaps->GetBitmapStyleIndex(C.Bitmap)) << "bitmap " << C.Bitmap;
  Free(Form);
}

}  // namespace

CL_IMPLEMENT_CLASS(TBitmapsView)
