// A view's option, background-bitmap and style bases: what each change
// reports to the view, and where defaults and fallbacks come from.
#include <gtest/gtest.h>

#include "lib/foundation/vlStyles.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridCustomView.h"
#include "lib/grid/core/vlGridLevel.h"
#include "lib/lookandfeel/vlLookAndFeelPainters.h"
#include "platform/vcl/Forms.h"
#include "tests/lib/grid/GridTestView.h"

namespace {

class OptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The form is created with no owner. The grid, and the style repositories in the tests, get
    // the form as their owner. TearDown frees only the form.
    Form = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
    Grid = New<TvlGrid>(static_cast<TComponent*>(Form));
    Grid->SetParent(Form);
    View = static_cast<gridtest::TTestView*>(Grid->CreateView(ClassOf<gridtest::TTestView>()));
    Grid->Levels()->Add()->SetGridView(View);
    // The view info is calculated once up front, so values such as ViewInfo()->BackgroundColor()
    // already exist before a test changes anything.
    Grid->ViewInfo()->MainCalculate();
  }
  void TearDown() override { FreeAndNil(Form); }
  // The layout passes a change of the view makes (run at once, unlocked).
  template <class F>
  int LayoutsOf(F AChange) {
    // The counters are zeroed first, so the result counts only the passes that AChange causes. For
    // example, a change that makes one layout pass returns 1.
    View->Counters = {};
    AChange();
    return View->Counters.Calculations;
  }

  TForm* Form{};
  TvlGrid* Grid{};
  gridtest::TTestView* View{};
};

TEST_F(OptionsTest, BackgroundBitmapsGrowOnReadAndFallBackOnTheStyle) {
  TvlCustomGridBackgroundBitmaps* Bitmaps = View->BackgroundBitmaps();
  // Never used: an empty bitmap is made; without a style bitmap there is none.
  ASSERT_NE(nullptr, Bitmaps->Background());
  EXPECT_TRUE(Bitmaps->Background()->Empty());
  // The own bitmap exists but is empty, and no style is set yet, so index 0 yields no bitmap at
  // all.
  EXPECT_EQ(nullptr, Bitmaps->GetBitmap(0));
  // Index 3 has no style mapped to it, which the -1 reports.
  EXPECT_EQ(-1, Bitmaps->GetBitmapStyleIndex(3));
  EXPECT_EQ(nullptr, Bitmaps->GetBitmap(3));  // no style behind index 3

  // The Background style's bitmap serves while the own one is empty.
  TvlStyleRepository* Repository = New<TvlStyleRepository>(static_cast<TComponent*>(Form));
  TvlStyle* Style = static_cast<TvlStyle*>(Repository->CreateItem(ClassOf<TvlStyle>()));
  TBitmap* Picture = New<TBitmap>();
  Picture->SetWidth(4);
  Picture->SetHeight(3);
  Style->SetBitmap(Picture);
  static_cast<TvlCustomGridViewStyles*>(View->Styles())->SetBackground(Style);
  // The own Background is still empty at this point, so GetBitmap(0) falls through to the style's
  // bitmap.
  EXPECT_EQ(Style->Bitmap(), Bitmaps->GetBitmap(0));

  // Loading a picture into Background reports a layout change.
  EXPECT_EQ(1, LayoutsOf([&] { Bitmaps->SetBackground(Picture); }));
  EXPECT_EQ(Bitmaps->Background(), Bitmaps->GetBitmap(0));
  EXPECT_EQ(4, Bitmaps->Background()->Width());
  // Background keeps its own copy. That is why Picture can be freed at the end while Background
  // still reports width 4.
  EXPECT_NE(Picture, Bitmaps->Background());  // a copy

  // Assign copies Background.
  gridtest::TTestView* Other =
      static_cast<gridtest::TTestView*>(Grid->CreateView(ClassOf<gridtest::TTestView>()));
  Other->BackgroundBitmaps()->Assign(Bitmaps);
  // The height 3 comes from Picture, through Bitmaps' copy.
  EXPECT_EQ(3, Other->BackgroundBitmaps()->Background()->Height());
  Free(Picture);
}

TEST_F(OptionsTest, ScrollBarsLiveOnTheSiteAndOnlyAChangeIsReported) {
  TvlCustomGridOptionsView* Options = View->OptionsView();
  Options->SetScrollBars(ssVertical);
  EXPECT_EQ(ssVertical, View->Site()->ScrollBars());
  // Setting the value the site already holds makes no layout pass; only a real change counts.
  EXPECT_EQ(0, LayoutsOf([&] { Options->SetScrollBars(ssVertical); }));
  EXPECT_EQ(1, LayoutsOf([&] { Options->SetScrollBars(ssNone); }));
  EXPECT_EQ(ssNone, Options->ScrollBars());
}

TEST_F(OptionsTest, AClonesPostponedSynchronizationFollowsItsPattern) {
  // The detail level sits under the view's own level, and Pattern becomes the view of that detail
  // level.
  TvlGridLevel* DetailLevel = View->Level()->Add();
  auto* Pattern = static_cast<gridtest::TTestView*>(Grid->CreateView(ClassOf<gridtest::TTestView>()));
  DetailLevel->SetGridView(Pattern);
  auto* Clone =
      static_cast<gridtest::TTestView*>(DetailLevel->CreateLinkObject(DetailLevel->DataRelation(), 0));
  ASSERT_NE(nullptr, Clone);
  EXPECT_TRUE(Clone->OptionsBehavior()->PostponedSynchronization());
  Clone->OptionsBehavior()->SetPostponedSynchronization(false);
  // Writing false on the clone has no effect: the clone still reads true until its pattern
  // changes.
  EXPECT_TRUE(Clone->OptionsBehavior()->PostponedSynchronization());
  Pattern->OptionsBehavior()->SetPostponedSynchronization(false);
  EXPECT_FALSE(Clone->OptionsBehavior()->PostponedSynchronization());
  Free(Clone);
}

TEST_F(OptionsTest, ViewStylesDefaultToThePaintersContentColourAndTheGridsFont) {
  TvlViewParams P{};
  auto* Styles = static_cast<TvlCustomGridViewStyles*>(View->Styles());
  EXPECT_EQ(View, Styles->GridView());
  // The two null arguments ask for the plain view parameters, with no item or record behind them.
  Styles->GetViewParams(vsBackground, nullptr, nullptr, P);
  EXPECT_EQ(View->LookAndFeelPainter()->DefaultContentColor(), P.Color);
  EXPECT_EQ(clGrayText, P.TextColor);
  EXPECT_EQ(Grid->Font(), P.Font);
  // The view info's background colour follows the same Background parameters.
  EXPECT_EQ(P.Color, View->ViewInfo()->BackgroundColor());

  // A style change of the view re-measures it; assigning view styles copies Background.
  TvlStyleRepository* Repository = New<TvlStyleRepository>(static_cast<TComponent*>(Form));
  TvlStyle* Style = static_cast<TvlStyle*>(Repository->CreateItem(ClassOf<TvlStyle>()));
  Style->SetColor(clRed);
  EXPECT_EQ(1, LayoutsOf([&] { Styles->SetBackground(Style); }));
  EXPECT_EQ(clRed, View->ViewInfo()->BackgroundColor());
  // Editing a style that is already assigned also re-measures the view.
  EXPECT_EQ(1, LayoutsOf([&] { Style->SetColor(clBlue); }));
  auto* Other = static_cast<gridtest::TTestView*>(Grid->CreateView(ClassOf<gridtest::TTestView>()));
  Other->Styles()->Assign(Styles);
  EXPECT_EQ(Style, static_cast<TvlCustomGridViewStyles*>(Other->Styles())->Background());

  // A style of another form's repository is a fake link of the view.
  TList* Links = New<TList>();
  Styles->GetFakeComponentLinks(Links);
  // The only style so far comes from the view's own form's repository, so it is not reported as a
  // fake link.
  EXPECT_EQ(0, Links->Count());
  TForm* OtherForm = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
  TvlStyleRepository* Foreign = New<TvlStyleRepository>(static_cast<TComponent*>(OtherForm));
  TvlStyle* ForeignStyle = static_cast<TvlStyle*>(Foreign->CreateItem(ClassOf<TvlStyle>()));
  Styles->SetBackground(ForeignStyle);
  Styles->GetFakeComponentLinks(Links);
  // After the call is repeated, the list still holds the foreign style once.
  Styles->GetFakeComponentLinks(Links);
  ASSERT_EQ(1, Links->Count());
  EXPECT_EQ(static_cast<TObject*>(ForeignStyle), static_cast<TObject*>(Links->Items(0)));
  Free(Links);
  // Background is cleared before OtherForm, which owns the foreign repository, is freed.
  Styles->SetBackground(nullptr);
  Free(OtherForm);
}

}  // namespace
