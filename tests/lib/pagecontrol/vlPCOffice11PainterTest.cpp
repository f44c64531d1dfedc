// The Office11 style: the main tab's frame and the row line in the scheme's
// frame colour in every position (themes off and on), solid blends without
// the gradient option, a tab of its own colour, the far-edge line.
#include <gtest/gtest.h>

#include "lib/lookandfeel/nbOffice11.h"
#include "lib/pagecontrol/vlPC.h"
#include "lib/pagecontrol/vlPCOffice11Painter.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/UxTheme.h"
#include "tests/lib/pagecontrol/TabControlFixture.h"

namespace pagecontrol_test {
namespace {

class PCOffice11Style : public TabControlFixture {
 protected:
  void SetUp() override {
    TabControlFixture::SetUp();
    for (TvlPCPainterClass c : kTestStyles) UnregisterPCPainterClass(c);
    for (const TvlPCPainterClass& c : vlPCRegisteredStyleOrder()) RegisterPCPainterClass(c);
  }
  void TearDown() override {
    for (const TvlPCPainterClass& c : vlPCRegisteredStyleOrder()) UnregisterPCPainterClass(c);
    for (TvlPCPainterClass c : kTestStyles) RegisterPCPainterClass(c);
    win::SetThemesActive(true);
    TabControlFixture::TearDown();
  }
  TColor Pixel(TControl* AControl, Integer X, Integer Y) {
    Display.Compose();
    const TPoint o = AControl->ClientToScreen(TPoint{X, Y});
    const uint32_t argb = Display.Pixels()[size_t(o.Y) * size_t(Display.Width()) + size_t(o.X)];
    return TColor(((argb >> 16) & 0xFF) | (argb & 0xFF00) | ((argb & 0xFF) << 16));
  }
  static TColor RGB(TColor AColor) { return ColorToRGB(AColor); }
  TvlTabControl* AddOffice11(TvlTabPosition APosition) {
    TvlTabControl* c = AddTabControl({u"One", u"Two", u"Three"});
    c->SetStyle(8);
    c->SetBounds(10, 10, 260, 200);
    c->SetTabPosition(APosition);
    c->SetTabIndex(1);
    Pump();
    return c;
  }

  const TvlPCPainterClass kTestStyles[4] = {ClassOf<TTestTabsPainter>(), ClassOf<TTestButtonsPainter>(),
                                            ClassOf<TTestUltraFlatPainter>(), ClassOf<TTestOneNotePainter>()};
};

// The main tab's three sides in the frame colour, open toward the page,
// where the row line runs in the frame colour too.
TEST_F(PCOffice11Style, MainTabFrameInEveryPosition) {
  const TvlTabPosition positions[] = {tpTop, tpBottom, tpLeft, tpRight};
  for (Boolean themes : {false, true}) {
    win::SetThemesActive(themes);
    for (TvlTabPosition position : positions) {
      SCOPED_TRACE(testing::Message() << "position " << int(position) << " themes " << themes);
      TvlTabControl* c = AddOffice11(position);
      const TRect r = c->Tabs()->Tabs(1)->FullRect();
      const TColor frame = RGB(nbOffice11FrameColor);
      const Integer mx = (r.Left + r.Right) / 2, my = (r.Top + r.Bottom) / 2;
      // Outer side, the two ends, and the page side (open).
      TPoint outer, end1, end2, page;
      switch (position) {
        case tpTop: outer = {mx, r.Top}, end1 = {r.Left, my}, end2 = {r.Right - 1, my}, page = {mx, r.Bottom - 1}; break;
        case tpBottom:
          outer = {mx, r.Bottom - 1}, end1 = {r.Left, my}, end2 = {r.Right - 1, my}, page = {mx, r.Top};
          break;
        case tpLeft: outer = {r.Left, my}, end1 = {mx, r.Top}, end2 = {mx, r.Bottom - 1}, page = {r.Right - 1, my}; break;
        case tpRight: outer = {r.Right - 1, my}, end1 = {mx, r.Top}, end2 = {mx, r.Bottom - 1}, page = {r.Left, my}; break;
      }
      EXPECT_EQ(frame, Pixel(c, outer.X, outer.Y));
      EXPECT_EQ(frame, Pixel(c, end1.X, end1.Y));
      EXPECT_EQ(frame, Pixel(c, end2.X, end2.Y));
      EXPECT_NE(frame, Pixel(c, page.X, page.Y));
      Free(c);
    }
  }
}

// Without pcoGradient the rows and the selected tab are solid: the blends of
// their two colours; a tab of its own colour is solid with a line of the
// row's second colour under it.
TEST_F(PCOffice11Style, SolidBlendsAndOwnColours) {
  TvlTabControl* c = AddOffice11(tpTop);
  c->Tabs()->Tabs(2)->SetColor(clRed);
  c->SetOptions(c->Options() - TvlPCOptions{pcoGradient});
  Pump();
  const TRect main = c->Tabs()->Tabs(1)->FullRect();
  EXPECT_EQ(RGB(nbBlendColors(nbOffice11SelectedColor1, nbOffice11SelectedColor2, 50)),
            Pixel(c, main.Left + 3, main.Top + 3));
  // The row to the right of the last tab.
  const TRect last = c->Tabs()->Tabs(2)->FullRect();
  const TColor blend = RGB(nbBlendColors(nbOffice11BackgroundColor1, nbOffice11BackgroundColor2, 50));
  EXPECT_EQ(blend, Pixel(c, last.Right + 10, last.Top + 2));
  EXPECT_EQ(blend, Pixel(c, last.Right + 10, last.Bottom - 3));
  // The own-coloured tab: solid red, its page side line the row's colour.
  EXPECT_EQ(RGB(clRed), Pixel(c, (last.Left + last.Right) / 2, last.Top + 2));
  TRect body;
  static_cast<TvlPCOffice11Painter*>(c->Painter())->GetTabRowRect(2, false, body);
  EXPECT_EQ(blend, Pixel(c, last.Left + 3, body.Bottom - 2));
  // With the gradient the row runs from its first colour to its second.
  c->SetOptions(c->Options() + TvlPCOptions{pcoGradient});
  Pump();
  EXPECT_NE(Pixel(c, last.Right + 10, last.Top + 1), Pixel(c, last.Right + 10, last.Bottom - 3));
  EXPECT_EQ(RGB(nbOffice11BackgroundColor2), Pixel(c, last.Left + 3, body.Bottom - 2));
}

// With ShowFrame off: tabs on top only leave the page reaching the
// control's far edge, without a line; rows on both sides of the page get a
// line in the frame colour along its far edge, one pixel inside.
TEST_F(PCOffice11Style, FarEdgeLineWithRowsOnBothSides) {
  TvlTabControl* c = AddTabControl({u"One", u"Two", u"Three", u"Four", u"Five", u"Six"});
  c->SetStyle(8);
  c->SetBounds(10, 10, 150, 200);
  c->SetMultiLine(true);
  c->SetTabIndex(0);
  Pump();
  ASSERT_FALSE(c->ShowFrame());
  ASSERT_GE(c->RowCount(), 2);
  TvlPCCustomPainter* p = c->Painter();
  EXPECT_EQ(c->Height(), p->GetClientRect().Bottom);
  c->SetScrollOpposite(true);
  Pump();
  ASSERT_NE(c->TopOrLeftPartRowCount(), c->RowCount());
  const TRect client = p->GetClientRect();
  EXPECT_LT(client.Bottom, c->Height());
  EXPECT_EQ(RGB(nbOffice11FrameColor), Pixel(c, (client.Left + client.Right) / 2, client.Bottom));
  EXPECT_NE(RGB(nbOffice11FrameColor), Pixel(c, (client.Left + client.Right) / 2, client.Bottom - 1));
}

}  // namespace
}  // namespace pagecontrol_test
