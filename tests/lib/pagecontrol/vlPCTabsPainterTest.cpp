// The Tabs and Flat styles: registration and the default style of a look
// and feel, corrections, the classic outline joining the page frame, and
// pictures in the four positions.
#include <gtest/gtest.h>

#include "lib/lookandfeel/vlLookAndFeels.h"
#include "lib/pagecontrol/vlPC.h"
#include "lib/pagecontrol/vlPCTabsPainter.h"
#include "platform/vcl/Graphics.h"
#include "tests/lib/foundation/ReferencePicture.h"
#include "tests/lib/pagecontrol/PictureSheet.h"
#include "tests/lib/pagecontrol/TabControlFixture.h"

namespace pagecontrol_test {
namespace {

// The real styles only, without the fixture's test styles.
class PCTabsStyles : public TabControlFixture {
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
  // The colour of a pixel of the control on the composed screen.
  TColor Pixel(TControl* AControl, Integer X, Integer Y) {
    Display.Compose();
    const TPoint o = AControl->ClientToScreen(TPoint{X, Y});
    const uint32_t argb = Display.Pixels()[size_t(o.Y) * size_t(Display.Width()) + size_t(o.X)];
    return TColor(((argb >> 16) & 0xFF) | (argb & 0xFF00) | ((argb & 0xFF) << 16));
  }
  static TColor RGB(TColor AColor) { return ColorToRGB(AColor); }

  const TvlPCPainterClass kTestStyles[4] = {ClassOf<TTestTabsPainter>(), ClassOf<TTestButtonsPainter>(),
                                            ClassOf<TTestUltraFlatPainter>(), ClassOf<TTestOneNotePainter>()};
};

TEST_F(PCTabsStyles, RegistrationOrderAndDefaultStyle) {
  std::vector<TvlPCStyleID> ids;
  for (const TvlPCPainterClass& c : vlPCRegisteredStyleOrder()) {
    TvlPCCustomPainter* probe = PaintersFactory()->GetPainterInstance(c, AddTabControl());
    ids.push_back(probe->GetStyleID());
    PaintersFactory()->FreePainterInstance(probe);
  }
  EXPECT_EQ((std::vector<TvlPCStyleID>{1, 2, 3, 5, 6, 7}), ids);
  TvlTabControl* c = AddTabControl({u"a"});
  const struct {
    TvlLookAndFeelKind Kind;
    Boolean Native;
    const char16_t* Painter;
  } cases[] = {
      {lfStandard, false, u"TvlPCTabsPainter"},
      {lfFlat, false, u"TvlPCFlatPainter"},
      {lfFlat, true, u"TvlPCTabsPainter"},
      {lfUltraFlat, false, u"TvlPCUltraFlatPainter"},
  };
  for (const auto& t : cases) {
    c->LookAndFeel()->SetKind(t.Kind);
    c->LookAndFeel()->SetNativeStyle(t.Native);
    EXPECT_EQ(t.Painter, c->Painter()->ClassName()) << int(t.Kind) << t.Native;
    EXPECT_EQ(0, c->Style());
  }
  c->SetStyle(7);
  EXPECT_EQ(u"Flat", c->Painter()->GetStyleName());
}

// The main tab grows by its correction toward the frame; the others sit two
// pixels inside the tab area; the frame is drawn with ShowFrame off.
TEST_F(PCTabsStyles, MainTabCorrectionsAndTheFrameJoin) {
  const struct {
    TvlTabPosition Position;
    TvlPCRectCorrection Correction;
  } cases[] = {
      {tpTop, {-2, -2, 2, 1}}, {tpBottom, {-2, -1, 2, 2}}, {tpLeft, {-2, -2, 1, 2}}, {tpRight, {-1, -2, 2, 2}}};
  for (const auto& t : cases) {
    TvlTabControl* c = AddTabControl({u"One", u"Two"});
    c->SetStyle(1);
    c->SetBounds(10, 10, 200, 120);
    c->SetTabPosition(t.Position);
    c->SetTabIndex(0);
    Pump();
    TvlTab* main = c->Tabs()->Tabs(0);
    const TRect normal = main->NormalRect(), full = main->FullRect();
    EXPECT_EQ(t.Correction.dLeft, full.Left - normal.Left) << int(t.Position);
    EXPECT_EQ(t.Correction.dTop, full.Top - normal.Top) << int(t.Position);
    EXPECT_EQ(t.Correction.dRight, full.Right - normal.Right) << int(t.Position);
    EXPECT_EQ(t.Correction.dBottom, full.Bottom - normal.Bottom) << int(t.Position);
    EXPECT_EQ(c->Tabs()->Tabs(1)->NormalRect().Left, c->Tabs()->Tabs(1)->FullRect().Left);
    Free(c);
  }
  // On top at the control's left edge: the frame's highlight pixel stays at
  // (0, B), the next one is the 3-D light, then the tab's colour.
  TvlTabControl* c = AddTabControl({u"One", u"Two"});
  c->SetStyle(1);
  c->SetBounds(10, 10, 200, 120);
  c->SetTabIndex(0);
  Pump();
  const TRect f = c->Tabs()->Tabs(0)->FullRect();
  ASSERT_EQ(0, f.Left);
  EXPECT_EQ(RGB(clBtnHighlight), Pixel(c, 0, f.Bottom));
  EXPECT_EQ(RGB(cl3DLight), Pixel(c, 1, f.Bottom));
  EXPECT_EQ(RGB(clBtnFace), Pixel(c, f.Left + 2, f.Bottom));
  // Not touching the right edge: the base line is the tab's colour up to R-1.
  EXPECT_EQ(RGB(clBtnFace), Pixel(c, f.Right - 1, f.Bottom));
  // The outline's top-left diagonal and the corner beyond it.
  EXPECT_EQ(RGB(clBtnHighlight), Pixel(c, f.Left + 2, f.Top));
  EXPECT_EQ(RGB(c->Color()), Pixel(c, f.Left, f.Top));
  // The page frame is drawn although ShowFrame is off.
  EXPECT_FALSE(c->ShowFrame());
  EXPECT_EQ(RGB(cl3DDkShadow), Pixel(c, c->Width() - 1, c->Height() - 1));
}

// Highlighted tabs take the highlight colour; tabs of their own colour keep it.
TEST_F(PCTabsStyles, TabColours) {
  TvlTabControl* c = AddTabControl({u"One", u"Two", u"Three"});
  c->SetStyle(1);
  c->Tabs()->Tabs(1)->SetHighlighted(true);
  c->Tabs()->Tabs(2)->SetColor(clRed);
  TvlPCCustomPainter* p = c->Painter();
  EXPECT_EQ(clBtnFace, p->GetTabColor(0));
  EXPECT_EQ(clHighlight, p->GetTabColor(1));
  EXPECT_EQ(clRed, p->GetTabColor(2));
}

// Buttons, FlatButtons and UltraFlat in the four positions: scrolled by one tab with the arrows,
// the active tab "Two", "Three" hot under the mouse, a disabled tab "Four"
// and a highlighted "Five";
// below them the same control multi-line.
TEST_F(PCTabsStyles, PicturesInTheFourPositions) {
  if (!foundation_test::ReferenceFontAvailable()) GTEST_SKIP() << "the fixed test font is missing";
  foundation_test::TReferenceFont font;
  Form->SetColor(clBtnFace);
  const struct {
    TvlPCStyleID Style;
    const char* Picture;
  } styles[] = {{2, "buttons-style"}, {3, "flatbuttons-style"}, {6, "ultraflat-style"}};
  for (const auto& style : styles) {
    TSheet sheet(180, 130, 4, 2);
    const TvlTabPosition positions[] = {tpTop, tpBottom, tpLeft, tpRight};
    for (int multiLine = 0; multiLine < 2; ++multiLine)
      for (int i = 0; i < 4; ++i) {
        TvlTabControl* c = AddTabControl({u"One", u"Two", u"Three", u"Four", u"Five", u"Six"});
        c->SetStyle(style.Style);
        c->SetBounds(10, 10, 180, 130);
        c->SetMultiLine(multiLine == 1);
        c->SetTabPosition(positions[i]);
        c->SetTabIndex(1);
        c->Tabs()->Tabs(3)->SetEnabled(false);
        c->Tabs()->Tabs(4)->SetHighlighted(true);
        c->SetHotTrack(true);
        if (!multiLine) c->ScrollTabs(vlPCIsReversedRow(c) ? -1 : 1);
        Pump();
        // "Three" hot under the mouse.
        const TRect hot = c->Tabs()->Tabs(2)->VisibleRect();
        const TPoint at = c->ClientToScreen(TPoint{(hot.Left + hot.Right) / 2, (hot.Top + hot.Bottom) / 2});
        Display.MouseMove(at.X, at.Y);
        Pump();
        sheet.Put(Display, c, i, multiLine);
        Display.MouseMove(1000, 700);
        Pump();
        Free(c);
      }
    sheet.Expect(style.Picture);
  }
}

// ExtraFlat tabs: TabHeight takes effect from 21 (less 4); separators only
// between two tabs that are not the main tab.
TEST_F(PCTabsStyles, ExtraFlatHeightsAndSeparators) {
  TvlTabControl* c = AddTabControl({u"One", u"Two", u"Three"});
  c->SetStyle(5);
  c->SetBounds(10, 10, 240, 100);
  const Integer natural = c->Tabs()->Tabs(0)->NormalRect().Height();
  c->SetTabHeight(20);
  EXPECT_EQ(natural, c->Tabs()->Tabs(0)->NormalRect().Height());
  c->SetTabHeight(30);
  EXPECT_EQ(std::max(natural, 26), c->Tabs()->Tabs(0)->NormalRect().Height());
  c->SetTabHeight(0);
  c->SetTabIndex(0);
  Pump();
  // A separator after "Two" (before "Three"), none beside the main tab "One".
  const TRect one = c->Tabs()->Tabs(0)->NormalRect();
  const TRect two = c->Tabs()->Tabs(1)->NormalRect();
  EXPECT_EQ(RGB(clBtnShadow), Pixel(c, two.Right, (two.Top + two.Bottom) / 2));
  EXPECT_NE(RGB(clBtnShadow), Pixel(c, one.Right, (one.Top + one.Bottom) / 2));
  // UltraFlat without a main tab: the row nearest the page still ends in black.
  c->SetStyle(6);
  c->SetTabIndex(-1);
  Pump();
  const TRect r = c->Tabs()->Tabs(0)->NormalRect();
  EXPECT_EQ(RGB(clBlack), Pixel(c, r.Left + 5, r.Bottom));
  EXPECT_EQ(RGB(clBtnFace), Pixel(c, r.Left + 5, r.Bottom + 2));
}

// Every Selected tab of a button style is drawn down, not only the main tab.
TEST_F(PCTabsStyles, SelectedButtons) {
  for (TvlPCStyleID style : {2, 3}) {
    TvlTabControl* c = AddTabControl({u"One", u"Two", u"Three"});
    c->SetStyle(style);
    c->SetBounds(10, 10, 200, 100);
    c->SetTabIndex(0);
    c->SetMultiSelect(true);
    c->Tabs()->Tabs(2)->SetSelected(true);
    EXPECT_TRUE(c->Painter()->IsTabPaintedSelected(2)) << style;
    EXPECT_TRUE(c->Painter()->IsTabPaintedSelected(0)) << style;
    EXPECT_FALSE(c->Painter()->IsTabPaintedSelected(1)) << style;
    Free(c);
  }
}

}  // namespace
}  // namespace pagecontrol_test
