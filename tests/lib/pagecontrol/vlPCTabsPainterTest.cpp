// The Tabs and Flat styles: registration and the default style of a look
// and feel, corrections, the classic outline joining the page frame, and
// pictures in the four positions.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "lib/lookandfeel/vlLookAndFeels.h"
#include "lib/pagecontrol/vlPC.h"
#include "lib/foundation/nbUxTheme.h"
#include "lib/foundation/vlGeometry.h"
#include "lib/lookandfeel/nbThemeManager.h"
#include "lib/pagecontrol/vlPCTabsPainter.h"
#include "platform/vcl/Graphics.h"
#include "tests/lib/foundation/ReferencePicture.h"
#include "tests/lib/pagecontrol/PictureSheet.h"
#include "tests/lib/pagecontrol/TabControlFixture.h"

namespace pagecontrol_test {
namespace {

TRect ExtendTowardPageForTest(TRect R, TvlTabPosition APosition) {
  switch (APosition) {
    case tpTop: ++R.Bottom; break;
    case tpBottom: --R.Top; break;
    case tpLeft: ++R.Right; break;
    case tpRight: --R.Left; break;
  }
  return R;
}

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
  EXPECT_EQ((std::vector<TvlPCStyleID>{1, 2, 3, 5, 6, 7, 8, 9, 10}), ids);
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
      {lfOffice11, false, u"TvlPCOffice11Painter"},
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

// The outlines as lines of points (each segment horizontal, vertical or
// diagonal, both ends included), painted in order into a map of pixels.
struct TLine {
  TColor Color;
  std::vector<TPoint> Points;
};
using TPixelMap = std::map<std::pair<Integer, Integer>, TColor>;

void PaintLines(TPixelMap& AMap, const std::vector<TLine>& ALines) {
  for (const TLine& line : ALines) {
    TPoint p = line.Points[0];
    AMap[{p.X, p.Y}] = line.Color;
    for (size_t i = 1; i < line.Points.size(); ++i) {
      const TPoint q = line.Points[i];
      while (p.X != q.X || p.Y != q.Y) {
        p.X += (q.X > p.X) - (q.X < p.X);
        p.Y += (q.Y > p.Y) - (q.Y < p.Y);
        AMap[{p.X, p.Y}] = line.Color;
      }
    }
  }
}

// The classic (Tabs) outline of a tab's full rectangle.
std::vector<TLine> TabsOutline(TvlTabPosition APosition, Integer L, Integer T, Integer R, Integer B) {
  switch (APosition) {
    case tpTop:
      return {{clBtnHighlight, {{L, B - 1}, {L, T + 2}, {L + 2, T}, {R - 3, T}}},
              {cl3DLight, {{L + 1, B - 1}, {L + 1, T + 2}, {L + 2, T + 1}, {R - 3, T + 1}}},
              {cl3DDkShadow, {{R - 1, B - 1}, {R - 1, T + 2}, {R - 2, T + 1}}},
              {clBtnShadow, {{R - 2, B - 1}, {R - 2, T + 2}}}};
    case tpBottom:
      return {{clBtnHighlight, {{L, T}, {L, B - 3}, {L + 1, B - 2}}},
              {cl3DLight, {{L + 1, T}, {L + 1, B - 3}}},
              {cl3DDkShadow, {{L + 2, B - 1}, {R - 3, B - 1}, {R - 1, B - 3}, {R - 1, T}}},
              {clBtnShadow, {{L + 2, B - 2}, {R - 3, B - 2}, {R - 2, B - 3}, {R - 2, T}}}};
    case tpLeft:
      return {{clBtnHighlight, {{L, B - 3}, {L, T + 2}, {L + 2, T}, {R - 1, T}}},
              {cl3DLight, {{L + 1, B - 3}, {L + 1, T + 2}, {L + 2, T + 1}, {R - 1, T + 1}}},
              {cl3DDkShadow, {{L + 2, B - 2}, {L + 3, B - 1}, {R - 1, B - 1}}},
              {clBtnShadow, {{L + 1, B - 2}, {L + 2, B - 1}, {L + 3, B - 2}, {R - 1, B - 2}}}};
    case tpRight:
      return {{clBtnHighlight, {{L, T}, {R - 3, T}, {R - 2, T + 1}}},
              {cl3DLight, {{L, T + 1}, {R - 3, T + 1}}},
              {cl3DDkShadow, {{L, B - 1}, {R - 3, B - 1}, {R - 1, B - 3}, {R - 1, T + 2}}},
              {clBtnShadow, {{L, B - 2}, {R - 3, B - 2}, {R - 2, B - 3}, {R - 2, T + 2}}}};
  }
  return {};
}

// The Flat outline, E the tab colour lightened.
std::vector<TLine> FlatOutline(TvlTabPosition APosition, Integer L, Integer T, Integer R, Integer B, TColor E) {
  switch (APosition) {
    case tpTop:
      return {{clBtnHighlight, {{L, B - 1}, {L, T + 2}, {L + 2, T}, {R - 3, T}, {R - 2, T + 1}}},
              {clBtnShadow, {{R - 1, T + 2}, {R - 1, B - 1}}},
              {E, {{L + 1, B - 1}, {L + 1, T + 2}, {L + 2, T + 1}, {R - 3, T + 1}, {R - 2, T + 2}, {R - 2, B - 1}}}};
    case tpBottom:
      return {{clBtnHighlight, {{L, T}, {L, B - 3}, {L + 1, B - 2}}},
              {clBtnShadow, {{L + 2, B - 1}, {R - 3, B - 1}, {R - 1, B - 3}, {R - 1, T}}},
              {E, {{L + 1, T}, {L + 1, B - 3}}},
              {clBtnFace, {{L + 2, B - 2}, {R - 3, B - 2}, {R - 2, B - 3}, {R - 2, T}}}};
    case tpLeft:
      return {{clBtnShadow, {{R - 1, B - 1}, {L + 2, B - 1}}},
              {clBtnHighlight, {{L + 1, B - 2}, {L, B - 3}, {L, T + 2}, {L + 2, T}, {R - 1, T}}},
              {E, {{R - 1, B - 2}, {L + 2, B - 2}, {L + 1, B - 3}, {L + 1, T + 2}, {L + 2, T + 1}, {R - 1, T + 1}}}};
    case tpRight:
      return {{clBtnHighlight, {{L, T}, {R - 3, T}, {R - 2, T + 1}}},
              {clBtnShadow, {{R - 1, T + 2}, {R - 1, B - 3}, {R - 3, B - 1}, {L, B - 1}}},
              {E, {{L, T + 1}, {R - 3, T + 1}}},
              {clBtnFace, {{R - 2, T + 2}, {R - 2, B - 3}, {R - 3, B - 2}, {L, B - 2}}}};
  }
  return {};
}

// The corners cut off by the diagonals, in the colour beyond them.
std::vector<TLine> Corners(TvlTabPosition APosition, Integer L, Integer T, Integer R, Integer B, TColor C) {
  switch (APosition) {
    case tpTop: return {{C, {{L, T + 1}, {L, T}, {L + 1, T}}}, {C, {{R - 2, T}, {R - 1, T}, {R - 1, T + 1}}}};
    case tpBottom:
      return {{C, {{L, B - 2}, {L, B - 1}, {L + 1, B - 1}}}, {C, {{R - 2, B - 1}, {R - 1, B - 1}, {R - 1, B - 2}}}};
    case tpLeft: return {{C, {{L, T + 1}, {L, T}, {L + 1, T}}}, {C, {{L, B - 2}, {L, B - 1}, {L + 1, B - 1}}}};
    case tpRight:
      return {{C, {{R - 2, T}, {R - 1, T}, {R - 1, T + 1}}}, {C, {{R - 2, B - 1}, {R - 1, B - 1}, {R - 1, B - 2}}}};
  }
  return {};
}

// The frame line under the main tab of the Tabs style, keeping the frame's
// corners where the tab touches the control's edge (AEdge: the control's
// width for tabs on top or bottom, its height for tabs left or right).
std::vector<TLine> FrameJoin(TvlTabPosition APosition, Integer L, Integer T, Integer R, Integer B, Integer AEdge,
                             TColor ATab) {
  const Boolean across = APosition == tpTop || APosition == tpBottom;
  const Integer start = across ? L : T, end = across ? R : B;
  const Integer at = APosition == tpTop ? B : APosition == tpLeft ? R : APosition == tpBottom ? T - 1 : L - 1;
  std::vector<TLine> lines;
  auto put = [&](TColor AColor, Integer AFrom, Integer ATo) {
    if (AFrom > ATo) return;
    lines.push_back(across ? TLine{AColor, {{AFrom, at}, {ATo, at}}} : TLine{AColor, {{at, AFrom}, {at, ATo}}});
  };
  if (APosition == tpTop || APosition == tpLeft) {
    Integer from = start;
    if (start == 0) put(clBtnHighlight, 0, 0), from = 1;
    put(cl3DLight, from, start + 1);
    if (end == AEdge) {
      put(ATab, start + 2, end - 3);
      put(clBtnShadow, end - 2, end - 2);
      put(cl3DDkShadow, end - 1, end - 1);
    } else {
      put(ATab, start + 2, end - 1);
    }
  } else {
    Integer from = start;
    if (start == 0) put(clBtnHighlight, 0, 0), put(cl3DLight, 1, 1), from = 2;
    put(ATab, from, end - 3);
    if (end == AEdge) {
      put(clBtnShadow, end - 2, end - 2);
      put(cl3DDkShadow, end - 1, end - 1);
    } else {
      put(clBtnShadow, end - 2, end - 1);
    }
  }
  return lines;
}

// Every pixel of the outlines as the styles give them: the main tab (the
// first, joining the frame) and a tab away from it,
// in the four positions, with themes off and on (the look and feel not
// native: the classic outline either way).
TEST_F(PCTabsStyles, OutlinePixelSets) {
  const TvlTabPosition positions[] = {tpTop, tpBottom, tpLeft, tpRight};
  for (Boolean themes : {false, true}) {
    win::SetThemesActive(themes);
    for (TvlPCStyleID style : {1, 7})
      for (TvlTabPosition position : positions)
        for (Boolean scrolled : {false, true}) {
        SCOPED_TRACE(testing::Message() << "style " << style << " position " << int(position) << " themes " << themes
                                        << " scrolled " << scrolled);
        TvlTabControl* c = AddTabControl({u"One", u"Two", u"Three", u"Four", u"Five", u"Six", u"Seven"});
        c->SetStyle(style);
        c->SetColor(clTeal);
        c->SetBounds(10, 10, 200, 200);
        c->SetTabPosition(position);
        // Scrolled: the main tab is the first shown, the row starts at the arrows.
        const Integer main = scrolled ? 1 : 0;
        c->SetTabIndex(main);
        if (scrolled) c->ScrollTabs(vlPCIsReversedRow(c) ? -1 : 1);
        Pump();
        ASSERT_FALSE(c->Painter()->IsNativePainting());
        for (Integer index : {main, main + 2}) {
          const TRect f = c->Tabs()->Tabs(index)->FullRect();
          // A tab away from the main one, whole in view.
          if (index != main && !vlRectsEqual(f, c->Tabs()->Tabs(index)->VisibleRect())) continue;
          TPixelMap expected;
          const TColor face = c->Painter()->GetTabColor(index);
          if (style == 1) {
            PaintLines(expected, TabsOutline(position, f.Left, f.Top, f.Right, f.Bottom));
            const Integer edge = position == tpTop || position == tpBottom ? c->Width() : c->Height();
            if (index == main) PaintLines(expected, FrameJoin(position, f.Left, f.Top, f.Right, f.Bottom, edge, face));
          } else {
            PaintLines(expected, FlatOutline(position, f.Left, f.Top, f.Right, f.Bottom, Light(face, 85)));
          }
          PaintLines(expected, Corners(position, f.Left, f.Top, f.Right, f.Bottom, clTeal));
          Integer wrong = 0;
          for (const auto& [at, color] : expected)
            if (Pixel(c, at.first, at.second) != RGB(color) && ++wrong <= 5)
              ADD_FAILURE() << "tab " << index << " " << f.Left << "," << f.Top << "," << f.Right << "," << f.Bottom
                            << ": pixel (" << at.first << ", " << at.second << ") is " << std::hex
                            << Pixel(c, at.first, at.second) << ", not " << RGB(color);
        }
        Free(c);
      }
  }
  win::SetThemesActive(true);
}

// Themed Tabs: the tab part drawn as a tab on top, turned to each position:
// its outer edge carries the part's border, the main tab is open toward the
// page, the others closed; the pane lies under the frame rectangle.
TEST_F(PCTabsStyles, ThemedTabsInTheFourPositions) {
  win::SetThemesActive(true);
  const TvlTabPosition positions[] = {tpTop, tpBottom, tpLeft, tpRight};
  for (TvlTabPosition position : positions) {
    SCOPED_TRACE(int(position));
    TvlTabControl* c = AddTabControl({u"One", u"Two", u"Three"});
    c->LookAndFeel()->SetNativeStyle(true);
    c->SetStyle(1);
    c->SetBounds(10, 10, 260, 200);
    c->SetTabPosition(position);
    c->SetTabIndex(0);
    Pump();
    ASSERT_TRUE(c->Painter()->IsNativePainting());
    EXPECT_EQ(17, static_cast<TvlPCTabsPainter*>(c->Painter())->GetButtonHeight());
    for (Integer index : {0, 2}) {
      Integer part, state;
      c->Painter()->GetNativeTabPartAndState(index, part, state);
      EXPECT_EQ(index == 0 ? 3 : 1, state);
      // The part drawn alone, as a tab on top.
      TBitmap* b = New<TBitmap>();
      b->SetPixelFormat(pf32bit);
      b->SetSize(40, 20);
      const win::RECT rr{0, 0, 40, 20};
      ::DrawThemeBackground(nbGetThemeHandle(totTab), b->Canvas()->Handle(), part, state, &rr, nullptr);
      const TColor border = b->Canvas()->Pixels(20, 0), pageSide = b->Canvas()->Pixels(20, 19);
      Free(b);
      TRect r = c->Tabs()->Tabs(index)->FullRect();
      if (index == 0) r = ExtendTowardPageForTest(r, position);
      const Integer midX = (r.Left + r.Right) / 2, midY = (r.Top + r.Bottom) / 2;
      TPoint outer, inner;
      switch (position) {
        case tpTop: outer = {midX, r.Top}, inner = {midX, r.Bottom - 1}; break;
        case tpBottom: outer = {midX, r.Bottom - 1}, inner = {midX, r.Top}; break;
        case tpLeft: outer = {r.Left, midY}, inner = {r.Right - 1, midY}; break;
        case tpRight: outer = {r.Right - 1, midY}, inner = {r.Left, midY}; break;
      }
      EXPECT_EQ(RGB(border), Pixel(c, outer.X, outer.Y)) << index;
      EXPECT_EQ(RGB(pageSide), Pixel(c, inner.X, inner.Y)) << index;
    }
    Free(c);
  }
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

// Every style in the four positions (Tabs also themed): scrolled by one tab with the arrows,
// the active tab "Two", "Three" hot under the mouse, a disabled tab "Four"
// and a highlighted "Five";
// below them the same control multi-line.
TEST_F(PCTabsStyles, PicturesInTheFourPositions) {
  if (!foundation_test::ReferenceFontAvailable()) GTEST_SKIP() << "the fixed test font is missing";
  foundation_test::TReferenceFont font;
  Form->SetColor(clBtnFace);
  const struct {
    TvlPCStyleID Style;
    Boolean Native;
    const char* Picture;
  } styles[] = {{1, false, "tabs-style"},          {1, true, "tabs-themed-style"}, {2, false, "buttons-style"},
                {3, false, "flatbuttons-style"},   {5, false, "extraflat-style"},  {6, false, "ultraflat-style"},
                {7, false, "flat-style"},          {8, false, "office11-style"},   {9, false, "slanted-style"},
                {10, false, "onenote-style"}};
  for (const auto& style : styles) {
    SCOPED_TRACE(style.Picture);
    TSheet sheet(180, 130, 4, 2);
    const TvlTabPosition positions[] = {tpTop, tpBottom, tpLeft, tpRight};
    for (int multiLine = 0; multiLine < 2; ++multiLine)
      for (int i = 0; i < 4; ++i) {
        TvlTabControl* c = AddTabControl({u"One", u"Two", u"Three", u"Four", u"Five", u"Six"});
        c->LookAndFeel()->SetNativeStyle(style.Native);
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
