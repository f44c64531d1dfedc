// The tab that the keyboard tracks in a pressable style (the arrows move
// the tracking, Return chooses): how each button style paints it, whether
// it is the main tab or not, against the look of a tab that is not tracked.
#include <gtest/gtest.h>

#include <cstdint>

#include "lib/pagecontrol/vlPC.h"
#include "lib/pagecontrol/vlPCPainters.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Windows.h"
#include "tests/lib/pagecontrol/TabControlFixture.h"

namespace pagecontrol_test {
namespace {

class TTrackedTabControl : public TvlTabControl {
  CL_CLASS(TTrackedTabControl, TvlTabControl)
 public:
  using TvlTabControl::HandleKeyDown;
};
CL_IMPLEMENT_CLASS(TTrackedTabControl)

// The real styles only, without the fixture's test styles.
class PCTrackedTab : public TabControlFixture {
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
  TColor Pixel(TControl* AControl, Integer X, Integer Y) {
    Display.Compose();
    const TPoint o = AControl->ClientToScreen(TPoint{X, Y});
    const uint32_t argb = Display.Pixels()[size_t(o.Y) * size_t(Display.Width()) + size_t(o.X)];
    return TColor(((argb >> 16) & 0xFF) | (argb & 0xFF00) | ((argb & 0xFF) << 16));
  }
  static TColor RGB(TColor AColor) { return ColorToRGB(AColor); }
  void Key(TTrackedTabControl* AControl, Word AKey) {
    Word k = AKey;
    EXPECT_TRUE(AControl->HandleKeyDown(k, TShiftState()));
    Pump();
  }

  const TvlPCPainterClass kTestStyles[4] = {ClassOf<TTestTabsPainter>(), ClassOf<TTestButtonsPainter>(),
                                            ClassOf<TTestUltraFlatPainter>(), ClassOf<TTestOneNotePainter>()};
};

// Buttons draws the tracked tab pushed in, like the main tab; FlatButtons
// draws it with the thin raised edge of a hot tab and not sunk, even when it
// is the main tab. The pixels are the outer edge's top-left and
// bottom-right corners.
TEST_F(PCTrackedTab, EachButtonStylePaintsTheTrackedTab) {
  const struct {
    TvlPCStyleID Style;
    Integer Tracked;  // visible index tracked; tab 0 is the main tab
    Boolean PaintedSelected;
    TColor TopLeft, BottomRight;
  } cases[] = {
      {2, 1, true, cl3DDkShadow, clBtnHighlight},   // Buttons: a tracked tab is down
      {2, 0, true, cl3DDkShadow, clBtnHighlight},   // and so is the tracked main tab
      {3, 1, false, clBtnHighlight, clBtnShadow},   // FlatButtons: raised, not sunk
      {3, 0, false, clBtnHighlight, clBtnShadow},   // even the main tab, while tracked
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << "style " << k.Style << ", tracked " << k.Tracked);
    TTrackedTabControl* c = AddTabControl<TTrackedTabControl>({u"One", u"Two", u"Three"});
    c->SetStyle(k.Style);
    c->SetBounds(10, 10, 240, 100);
    c->SetTabIndex(0);
    Pump();
    ASSERT_TRUE(c->Painter()->IsTabPressable());
    // Home tracks the first tab, Right the next; neither chooses it.
    Key(c, win::VK_HOME);
    if (k.Tracked == 1) Key(c, win::VK_RIGHT);
    ASSERT_EQ(k.Tracked, c->TrackingTabVisibleIndex());
    EXPECT_EQ(0, c->TabIndex());
    EXPECT_EQ(k.PaintedSelected, c->Painter()->IsTabPaintedSelected(k.Tracked));
    const TRect r = c->Tabs()->Tabs(k.Tracked)->FullRect();
    EXPECT_EQ(RGB(k.TopLeft), Pixel(c, r.Left, r.Top));
    EXPECT_EQ(RGB(k.BottomRight), Pixel(c, r.Right - 1, r.Bottom - 1));
    // A tab neither tracked nor main is up in both styles.
    const Integer other = 2;
    EXPECT_FALSE(c->Painter()->IsTabPaintedSelected(other));
    // Return chooses the tracked tab: it is then the main tab, still tracked.
    Key(c, win::VK_RETURN);
    EXPECT_EQ(k.Tracked, c->TabIndex());
    Free(c);
  }
}

}  // namespace
}  // namespace pagecontrol_test
