// The OneNote style's main tab is painted over the end of the tab before it:
// that tab's caption ends (with an ellipsis) where the main tab's slope
// begins, instead of running under it ("Gene" cut by the slope).
#include <gtest/gtest.h>

#include "lib/pagecontrol/vlPC.h"
#include "lib/pagecontrol/vlPCPainter.h"
#include "lib/pagecontrol/vlPCPainters.h"
#include "platform/vcl/Graphics.h"
#include "tests/lib/pagecontrol/PictureSheet.h"
#include "tests/lib/pagecontrol/TabControlFixture.h"

namespace pagecontrol_test {
namespace {

class PCOneNoteCaptions : public TabControlFixture {
 protected:
  void SetUp() override {
    TabControlFixture::SetUp();
    for (TvlPCPainterClass c : kTestStyles) UnregisterPCPainterClass(c);
    for (const TvlPCPainterClass& c : vlPCRegisteredStyleOrder()) RegisterPCPainterClass(c);
  }
  void TearDown() override {
    for (const TvlPCPainterClass& c : vlPCRegisteredStyleOrder()) UnregisterPCPainterClass(c);
    for (TvlPCPainterClass c : kTestStyles) RegisterPCPainterClass(c);
    TabControlFixture::TearDown();
  }
  // Red, green and blue of a pixel of the control on the composed screen.
  uint32_t Pixel(TControl* AControl, Integer X, Integer Y) {
    const TPoint o = AControl->ClientToScreen(TPoint{X, Y});
    return Display.Pixels()[size_t(o.Y) * size_t(Display.Width()) + size_t(o.X)] & 0xFFFFFF;
  }
  static bool IsInk(uint32_t ARgb) {
    return ((ARgb >> 16) & 0xFF) < 90 && ((ARgb >> 8) & 0xFF) < 90 && (ARgb & 0xFF) < 90;
  }

  const TvlPCPainterClass kTestStyles[4] = {ClassOf<TTestTabsPainter>(), ClassOf<TTestButtonsPainter>(),
                                            ClassOf<TTestUltraFlatPainter>(), ClassOf<TTestOneNotePainter>()};
};

}  // namespace

// Tabs on top and at the bottom, the second tab selected: no ink of the
// first tab's caption lies within the main tab's start (its slope), where
// it used to show cut; the picture shows the shortened caption.
TEST_F(PCOneNoteCaptions, TheCaptionBeforeTheMainTabEndsBeforeItsSlope) {
  TSheet sheet(220, 70, 2, 1);
  const TvlTabPosition positions[] = {tpTop, tpBottom};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i == 0 ? "top" : "bottom");
    TvlTabControl* c = AddTabControl({u"General", u"Options", u"Help"});
    c->SetStyle(10);
    c->SetBounds(10, 10, 220, 70);
    c->SetTabPosition(positions[i]);
    c->SetTabIndex(1);
    Pump();
    Display.Compose();
    const TRect prev = c->Tabs()->Tabs(0)->FullRect();
    const TRect main = c->Tabs()->Tabs(1)->FullRect();
    ASSERT_LT(main.Left, prev.Right) << "the tabs overlap";
    const Integer slope = main.Height();  // the start slope spans about the tab's height
    Integer inkInside = 0, inkBefore = 0;
    for (Integer y = prev.Top + 2; y < prev.Bottom - 1; ++y) {
      for (Integer x = main.Left + 1; x < main.Left + slope - 2; ++x) inkInside += IsInk(Pixel(c, x, y));
      for (Integer x = prev.Left + 1; x < main.Left; ++x) inkBefore += IsInk(Pixel(c, x, y));
    }
    EXPECT_EQ(inkInside, 0) << "no caption ink under the main tab's slope";
    EXPECT_GT(inkBefore, 0) << "the caption's start is shown";
    sheet.Put(Display, c, i, 0);
    Free(c);
    Pump();
  }
  sheet.Expect("onenote-caption-before-main");
}

}  // namespace pagecontrol_test
