// The OneNote style's main tab is painted over the end of the tab before it
// (at a side with text running top to bottom, over the start of the tab
// after it): that tab's caption keeps (with an ellipsis) to the part the
// main tab's slope leaves visible, instead of running under it ("Gene" cut
// by the slope), on every side of the control.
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

// The tabs at either side, their text running bottom to top and top to
// bottom: no ink of the covered caption lies on the main tab's slope or
// within a pixel of it, and the caption still shows. Once another tab is
// the main one, the caption shows whole again (its turned picture is made
// anew).
TEST_F(PCOneNoteCaptions, TheCoveredCaptionKeepsClearOfTheSlopeAtTheSides) {
  struct TCase {
    const char* Name;
    TvlTabPosition Position;
    bool TopToBottom;
  };
  const TCase cases[] = {
      {"left, bottom to top", tpLeft, false},
      {"right, bottom to top", tpRight, false},
      {"left, top to bottom", tpLeft, true},
      {"right, top to bottom", tpRight, true},
  };
  TSheet sheet(120, 200, 4, 1);
  for (int i = 0; i < 4; ++i) {
    const TCase& k = cases[i];
    SCOPED_TRACE(k.Name);
    TvlTabControl* c = AddTabControl({u"General", u"Options", u"Help"});
    c->SetStyle(10);
    c->SetBounds(10, 10, 120, 200);
    c->SetTabPosition(k.Position);
    if (k.TopToBottom) c->SetOptions(c->Options() + pcoTopToBottomText);
    c->SetTabIndex(1);
    Pump();
    Display.Compose();
    const TRect m = c->Tabs()->Tabs(1)->FullRect();
    // The shapes start at their bottom: the tab below the main one is covered.
    const Integer coveredIndex = k.TopToBottom ? 2 : 0;
    const TRect own = c->Tabs()->Tabs(coveredIndex)->FullRect();
    ASSERT_GT(own.Bottom, m.Bottom);
    ASSERT_LT(own.Top, m.Bottom) << "the tabs overlap";
    // s: rows into the main tab from its start; d: columns from the page side.
    auto along = [&](Integer y) { return m.Bottom - 1 - y; };
    auto across = [&](Integer x) { return k.Position == tpLeft ? m.Right - 1 - x : x - m.Left; };
    Integer inkOnSlope = 0, inkShown = 0;
    for (Integer y = own.Top; y < own.Bottom - 1; ++y)
      for (Integer x = own.Left + 2; x < own.Right - 2; ++x) {
        if (!IsInk(Pixel(c, x, y))) continue;
        if (along(y) >= 0 && along(y) >= across(x) - 2)
          ++inkOnSlope;
        else
          ++inkShown;
      }
    EXPECT_EQ(inkOnSlope, 0) << "no caption ink on the main tab's slope";
    EXPECT_GT(inkShown, 0) << "the caption shows";
    sheet.Put(Display, c, i, 0);

    // The tab at the other side becomes the main one: nothing covers the
    // caption, which reaches where the slope was.
    c->SetTabIndex(k.TopToBottom ? 0 : 2);
    Pump();
    Display.Compose();
    Integer inkThere = 0;
    for (Integer y = own.Top; y < m.Bottom; ++y)
      for (Integer x = own.Left + 2; x < own.Right - 2; ++x)
        if (along(y) >= across(x) - 2) inkThere += IsInk(Pixel(c, x, y));
    EXPECT_GT(inkThere, 0) << "the whole caption is shown again";
    Free(c);
    Pump();
  }
  sheet.Expect("onenote-caption-at-sides");
}

}  // namespace pagecontrol_test
