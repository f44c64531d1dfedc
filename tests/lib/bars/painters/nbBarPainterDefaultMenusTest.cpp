// What the base bar painter draws of a drop-down menu: the border and client
// border (with and without the detach caption), the begin-group band, the
// expand mark's two chevrons and the bottom scroll button with its recent
// line, checked pixel by pixel on a bitmap.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "lib/bars/painters/nbBarPainters.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/lookandfeel/vlLookAndFeelPainters.h"
#include "platform/win/Gdi.h"
#include "tests/lib/bars/BarsTestSupport.h"
#include "tests/lib/bars/manager/ManagerFixture.h"
#include "tests/lib/bars/painters/PainterFakes.h"

namespace {

using bars_test::TTestPicture;
using paintertest::FakeItemControl;
using paintertest::FakeMenu;

uint32_t Sys(int AIndex) { return TTestPicture::RGBOf(TColor(win::GetSysColor(AIndex))); }

class DefaultMenuDrawingTest : public managertest::ManagerFixture {
 protected:
  void SetUp() override {
    ManagerFixture::SetUp();
    Manager = NewManager();
    Painter = New<TnbBarPainter>(TvlCustomLookAndFeelPainterClass());
    Menu = New<FakeMenu>(static_cast<TComponent*>(Manager));
    Menu->SetMetrics(21, 26, 1);
    Menu->SetBkBrush(win::GetSysColorBrush(win::COLOR_BTNFACE));
    Control = NewBy<FakeItemControl>(&TnbBarItemControl::CreateEx, static_cast<TCustomnbBarControl*>(Menu));
  }
  void TearDown() override {
    Free(Control);
    Free(Menu);
    Free(Painter);
    Free(Manager);
    ManagerFixture::TearDown();
  }
  TnbBarManager* Manager{};
  TnbBarPainter* Painter{};
  FakeMenu* Menu{};
  FakeItemControl* Control{};
};

TEST_F(DefaultMenuDrawingTest, BorderIsTwoPixelsOnEverySide) {
  TTestPicture picture(30, 30, clWhite);
  Painter->SubMenuControlDrawBorder(Menu, picture.DC(), TRect{0, 0, 30, 30});
  Painter->SubMenuControlDrawClientBorder(Menu, picture.DC(), TRect{1, 1, 29, 29}, Menu->BkBrush());
  const uint32_t face = Sys(win::COLOR_BTNFACE), dark = Sys(win::COLOR_3DDKSHADOW), light = Sys(win::COLOR_BTNHIGHLIGHT),
                 shadow = Sys(win::COLOR_BTNSHADOW), white = 0xFFFFFF;
  struct Case {
    const char* Name;
    int X, Y;
    uint32_t Color;
  };
  const Case cases[] = {
      {"outer left", 0, 10, face},    {"outer top", 10, 0, face},     {"outer right", 29, 10, dark},
      {"outer bottom", 10, 29, dark}, {"inner left", 1, 10, light},   {"inner top", 10, 1, light},
      {"inner right", 28, 10, shadow}, {"inner bottom", 10, 28, shadow}, {"frame left", 2, 10, face},
      {"frame top", 10, 2, face},     {"frame right", 27, 10, face},  {"content", 3, 10, white},
  };
  for (const Case& c : cases) EXPECT_EQ(picture.Pixel(c.X, c.Y), c.Color) << c.Name;
}

TEST_F(DefaultMenuDrawingTest, ADetachableMenuShowsItsCaptionAboveTheItems) {
  Menu->Detachable = true;
  Menu->DetachHeight = 7;
  Menu->SetBounds(0, 0, 40, 40);
  TTestPicture picture(40, 40, clWhite);
  Painter->SubMenuControlDrawBorder(Menu, picture.DC(), TRect{0, 0, 40, 40});
  const TRect caption = Menu->GetDetachCaptionRect();
  ASSERT_FALSE(caption.Right <= caption.Left || caption.Bottom <= caption.Top);
  EXPECT_EQ(picture.Pixel(caption.Left, caption.Top), Sys(win::COLOR_INACTIVECAPTION));
  EXPECT_EQ(picture.Pixel(caption.Right - 1, caption.Bottom - 1), Sys(win::COLOR_INACTIVECAPTION));
  // The raised inner edge left, top and right of it.
  EXPECT_EQ(picture.Pixel(1, 3), Sys(win::COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(picture.Pixel(38, 3), Sys(win::COLOR_BTNSHADOW));
}

TEST_F(DefaultMenuDrawingTest, ExpandMarkOfSize14IsTwoChevronsOfTwoStrokes) {
  Menu->SetMarkSize(14);
  TTestPicture picture(14, 14, clWhite);
  Painter->SubMenuControlDrawMarkContent(Menu, picture.DC(), TRect{0, 0, 14, 14}, false);
  // N = 4: X = 4, the first stroke at 3, the lower chevron 4 rows below.
  std::set<std::pair<int, int>> expected;
  for (int y : {3, 4, 7, 8})
    for (int i = 0; i < 5; ++i) expected.insert({4 + i, y + (i <= 2 ? i : 4 - i)});
  std::set<std::pair<int, int>> drawn;
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < 14; ++x)
      if (picture.Pixel(x, y) != 0xFFFFFF) {
        drawn.insert({x, y});
        EXPECT_EQ(picture.Pixel(x, y), Sys(win::COLOR_BTNTEXT)) << x << "," << y;
      }
  EXPECT_EQ(drawn, expected);
}

TEST_F(DefaultMenuDrawingTest, BeginGroupBandByRecentGroup) {
  struct Case {
    const char* Name;
    bool NonRecent, ChangeRecentGroup;
    TRect Band;  // what is filled for the item at (10, 30, 90, 49)
  };
  const Case cases[] = {
      {"a recent item", false, false, {10, 20, 90, 30}},
      {"a non-recent item inside the group: one more left, two right", true, false, {9, 20, 92, 30}},
      {"the first non-recent item: one row higher", true, true, {10, 19, 90, 29}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Control->SetNonRecent(c.NonRecent);
    Control->SetChangeRecentGroup(c.ChangeRecentGroup);
    Menu->Filled.clear();
    TTestPicture picture(100, 60, clWhite);
    TvlCanvas* canvas = New<TvlCanvas>(picture.Bitmap()->Canvas());
    const TRect band = Painter->SubMenuControlBeginGroupRect(Menu, Control, TRect{10, 30, 90, 49});
    Painter->SubMenuControlDrawBeginGroup(Menu, Control, canvas, band);
    Free(canvas);
    ASSERT_EQ(Menu->Filled.size(), 1u);
    EXPECT_EQ(Menu->Filled[0], c.Band);
    // The etched line 4 rows into the band: shadow, then highlight.
    EXPECT_EQ(picture.Pixel(40, c.Band.Top + 4), Sys(win::COLOR_BTNSHADOW));
    EXPECT_EQ(picture.Pixel(40, c.Band.Top + 5), Sys(win::COLOR_BTNHIGHLIGHT));
  }
}

TEST_F(DefaultMenuDrawingTest, BottomScrollButtonShowsTheArrowAndTheRecentLine) {
  Menu->SetItemsRect(TRect{2, 2, 80, 100});
  FakeItemControl* last = Control;
  Menu->LastControl = last;
  last->SetChangeRecentGroup(true);
  last->SetNonRecent(true);
  TTestPicture picture(100, 110, clWhite);
  TvlCanvas* canvas = New<TvlCanvas>(picture.Bitmap()->Canvas());
  // The last item's rectangle comes from its link; without one, empty: the
  // line is then one pixel at its top corner row, two wide.
  Painter->SubMenuControlPaintScrollButton(Menu, canvas, adDown);
  Free(canvas);
  const TRect button = Painter->SubMenuControlScrollButtonRect(Menu, adDown);
  EXPECT_EQ(button, (TRect{2, 79, 80, 100}));
  // The arrow in the middle in the text colour, the rest in the menu brush.
  const int mx = (button.Left + button.Right) / 2;
  int textPixels = 0;
  for (int y = button.Top; y < button.Bottom; ++y)
    for (int x = button.Left; x < button.Right; ++x) {
      const uint32_t p = picture.Pixel(x, y);
      if (p == Sys(win::COLOR_BTNTEXT)) ++textPixels;
      else EXPECT_EQ(p, Sys(win::COLOR_BTNFACE)) << x << "," << y;
    }
  EXPECT_GT(textPixels, 0);
  EXPECT_EQ(picture.Pixel(mx, (button.Top + button.Bottom) / 2), Sys(win::COLOR_BTNTEXT));
  // The recent line at the non-recent last item's top, in the shadow colour.
  EXPECT_EQ(picture.Pixel(0, 0), Sys(win::COLOR_BTNSHADOW));
}

}  // namespace
