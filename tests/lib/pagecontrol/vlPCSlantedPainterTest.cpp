// The Slanted style: the outline's pixels as the slant settings give them in
// every position, the regions inside and around it, overlaps of slanted
// neighbours and the hit test that prefers the selected neighbour.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "lib/pagecontrol/vlPC.h"
#include "lib/lookandfeel/nbOffice11.h"
#include "lib/pagecontrol/vlPCOneNotePainter.h"
#include "lib/pagecontrol/vlPCSlantedPainter.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/UxTheme.h"
#include "tests/lib/pagecontrol/TabControlFixture.h"

namespace pagecontrol_test {
namespace {

class PCSlantedStyle : public TabControlFixture {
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
  TvlTabControl* AddSlanted(TvlTabPosition APosition, TvlTabSlantKind AKind, TvlTabSlantPositions APositions) {
    TvlTabControl* c = AddTabControl({u"One", u"Two", u"Three", u"Four"});
    c->SetStyle(9);
    c->SetBounds(10, 10, 300, 220);
    c->SetTabPosition(APosition);
    c->TabSlants()->SetKind(AKind);
    c->TabSlants()->SetPositions(APositions);
    c->SetTabIndex(1);
    Pump();
    return c;
  }

  const TvlPCPainterClass kTestStyles[4] = {ClassOf<TTestTabsPainter>(), ClassOf<TTestButtonsPainter>(),
                                            ClassOf<TTestUltraFlatPainter>(), ClassOf<TTestOneNotePainter>()};
};

using TPixels = std::set<std::pair<Integer, Integer>>;

// The outline's pixels in the shape frame (s along the row, d from the page
// side), as the slant settings give them: the start edge, the outer edge and
// the end edge, each segment with its end pixels.
TPixels ShapeOutline(TvlTabSlantKind AKind, TvlTabSlantPositions APositions, Integer W, Integer H) {
  std::vector<TPoint> p;
  auto cut = [&](Integer a) { p.insert(p.end(), {{0, 0}, {0, H - 1 - a}, {a, H - 1}}); };
  auto endCut = [&](Integer b) { p.insert(p.end(), {{W - b - 1, H - 1}, {W - 1, H - 1 - b}, {W - 1, 0}}); };
  if (APositions.Contains(spLeft) && AKind == skSlant)
    p.insert(p.end(), {{0, 0}, {H - 1, H - 1}});
  else if (APositions.Contains(spLeft))
    cut(6);
  else if (AKind == skCutCorner && !APositions.Empty())
    p.insert(p.end(), {{0, 0}, {0, H - 1}});
  else
    cut(2);
  if (APositions.Contains(spRight) && AKind == skSlant)
    p.insert(p.end(), {{W - H, H - 1}, {W - 1, 0}});
  else if (APositions.Contains(spRight))
    endCut(6);
  else if (AKind == skCutCorner && !APositions.Empty())
    p.insert(p.end(), {{W - 1, H - 1}, {W - 1, 0}});
  else
    endCut(2);
  TPixels result;
  TPoint at = p[0];
  result.insert({at.X, at.Y});
  for (size_t i = 1; i < p.size(); ++i)
    while (at.X != p[i].X || at.Y != p[i].Y) {
      at.X += (p[i].X > at.X) - (p[i].X < at.X);
      at.Y += (p[i].Y > at.Y) - (p[i].Y < at.Y);
      result.insert({at.X, at.Y});
    }
  return result;
}

// A shape point on the control for a tab's full rectangle.
TPoint ToControl(TvlTabPosition APosition, const TRect& F, Integer S, Integer D) {
  switch (APosition) {
    case tpTop: return {F.Left + S, F.Bottom - 1 - D};
    case tpBottom: return {F.Left + S, F.Top + D};
    case tpLeft: return {F.Right - 1 - D, F.Bottom - 1 - S};
    case tpRight: return {F.Left + D, F.Bottom - 1 - S};
  }
  return {};
}

// Every slant setting in the four positions, themes off and on: the main
// tab's outline pixels are drawn in the border colour; the outer region is
// exactly the outline and what it encloses, the inner region what it
// encloses only.
TEST_F(PCSlantedStyle, OutlinesAndRegionsAsPixelSets) {
  const struct {
    TvlTabSlantKind Kind;
    TvlTabSlantPositions Positions;
  } slants[] = {{skSlant, {spLeft}},           {skSlant, {spRight}},     {skSlant, {spLeft, spRight}},
                {skSlant, {}},                 {skCutCorner, {spLeft}},  {skCutCorner, {spLeft, spRight}},
                {skCutCorner, {}}};
  const TvlTabPosition positions[] = {tpTop, tpBottom, tpLeft, tpRight};
  for (Boolean themes : {false, true}) {
    win::SetThemesActive(themes);
    for (const auto& slant : slants)
      for (TvlTabPosition position : positions) {
        SCOPED_TRACE(testing::Message() << "kind " << int(slant.Kind) << " left " << slant.Positions.Contains(spLeft)
                                        << " right " << slant.Positions.Contains(spRight) << " position "
                                        << int(position) << " themes " << themes);
        TvlTabControl* c = AddSlanted(position, slant.Kind, slant.Positions);
        auto* painter = static_cast<TvlPCSlantedPainter*>(c->Painter());
        TvlTab* main = c->Tabs()->Tabs(1);
        const TRect f = main->FullRect();
        const Boolean across = position == tpTop || position == tpBottom;
        const Integer w = across ? f.Width() : f.Height(), h = across ? f.Height() : f.Width();
        const TPixels shape = ShapeOutline(slant.Kind, slant.Positions, w, h);
        TPixels outline;
        for (const auto& [s, d] : shape) {
          const TPoint p = ToControl(position, f, s, d);
          outline.insert({p.X, p.Y});
        }
        Integer wrong = 0;
        for (const auto& [x, y] : outline)
          if (Pixel(c, x, y) != ColorToRGB(clBtnShadow) && ++wrong <= 3)
            ADD_FAILURE() << "outline pixel (" << x << ", " << y << ") is " << std::hex << Pixel(c, x, y);
        TvlRegion* outer = painter->GetTabRegion(1, false);
        TvlRegion* inner = painter->GetTabRegion(1, true);
        // Inside: a row of the shape between its start and end edges.
        for (Integer d = 0; d < h; ++d) {
          Integer first = w, lastS = -1;
          for (Integer s = 0; s < w; ++s)
            if (shape.count({s, d})) first = std::min(first, s), lastS = std::max(lastS, s);
          for (Integer s = 0; s < w; ++s) {
            const TPoint p = ToControl(position, f, s, d);
            const Boolean onOutline = outline.count({p.X, p.Y}) > 0;
            const Boolean enclosed = !onOutline && d < h - 1 && s > first && s < lastS;
            if (outer->PtInRegion(p) != (onOutline || enclosed) && ++wrong <= 6)
              ADD_FAILURE() << "outer region at (" << s << ", " << d << ")";
            if (inner->PtInRegion(p) != enclosed && ++wrong <= 6)
              ADD_FAILURE() << "inner region at (" << s << ", " << d << ")";
          }
        }
        Free(outer);
        Free(inner);
        Free(c);
      }
  }
}

// Slanted neighbours overlap by half the cut per slanted side: tabs 20
// pixels high cut 19 and overlap 9 (18 with both sides slanted); corner
// cuts never overlap. The least extent is 8 + cut - 2.
TEST_F(PCSlantedStyle, CutAndOverlap) {
  const struct {
    TvlTabSlantKind Kind;
    TvlTabSlantPositions Positions;
    Integer Overlap;
  } cases[] = {{skSlant, {spLeft}, 9}, {skSlant, {spLeft, spRight}, 18}, {skCutCorner, {spLeft}, -1}};
  for (const auto& t : cases) {
    TvlTabControl* c = AddSlanted(tpTop, t.Kind, t.Positions);
    c->SetTabHeight(20);
    Pump();
    auto* painter = static_cast<TvlPCSlantedPainter*>(c->Painter());
    ASSERT_EQ(20, c->Tabs()->Tabs(0)->NormalRect().Height());
    EXPECT_EQ(t.Kind == skSlant ? 19 : 6, painter->CutValue());
    EXPECT_EQ(t.Overlap, c->Tabs()->Tabs(0)->NormalRect().Right - c->Tabs()->Tabs(1)->NormalRect().Left)
        << int(t.Kind);
    if (t.Kind == skSlant && t.Positions == TvlTabSlantPositions{spLeft}) EXPECT_EQ(25, painter->GetMinTabExtent());
    Free(c);
  }
}

// A point in the overlap of a tab and the selected tab after it belongs to
// the selected tab; without a selected neighbour it stays with the first.
TEST_F(PCSlantedStyle, HitTestPrefersTheSelectedNeighbour) {
  TvlTabControl* c = AddSlanted(tpTop, skSlant, {spLeft});
  auto* painter = static_cast<TvlPCSlantedPainter*>(c->Painter());
  const TRect one = c->Tabs()->Tabs(0)->VisibleRect(), two = c->Tabs()->Tabs(1)->VisibleRect();
  ASSERT_LT(two.Left, one.Right);
  // Near the page side of the overlap, inside both shapes.
  const TPoint p{one.Right - 3, one.Bottom - 3};
  TvlRegion* a = painter->GetTabClipRegion(0);
  TvlRegion* b = painter->GetTabClipRegion(1);
  ASSERT_TRUE(a->PtInRegion(p));
  ASSERT_TRUE(b->PtInRegion(p));
  Free(a);
  Free(b);
  EXPECT_FALSE(painter->IsTabAtPos(0, p.X, p.Y));
  EXPECT_TRUE(painter->IsTabAtPos(1, p.X, p.Y));
  c->SetTabIndex(3);
  Pump();
  EXPECT_TRUE(painter->IsTabAtPos(0, p.X, p.Y));
}

// OneNote's lines on the selected tab in the four positions, themes off and
// on: the outline in the border colour, the inner line and the end line in
// their blends of the tab colour; the first pixel blends with the red tab
// before it (the pixel where the curve starts blends with whatever lies
// beyond and is left out).
TEST_F(PCSlantedStyle, OneNoteLinesAsPixelSets) {
  const TvlTabPosition positions[] = {tpTop, tpBottom, tpLeft, tpRight};
  for (Boolean themes : {false, true}) {
    win::SetThemesActive(themes);
    for (TvlTabPosition position : positions) {
      SCOPED_TRACE(testing::Message() << "position " << int(position) << " themes " << themes);
      TvlTabControl* c = AddSlanted(position, skSlant, {spLeft});
      c->SetStyle(10);
      c->Tabs()->Tabs(0)->SetColor(clRed);
      Pump();
      auto* painter = static_cast<TvlPCOneNotePainter*>(c->Painter());
      const TRect f = c->Tabs()->Tabs(1)->FullRect();
      const Boolean across = position == tpTop || position == tpBottom;
      const Integer w = across ? f.Width() : f.Height(), h = across ? f.Height() : f.Width();
      const TColor face = painter->GetTabColor(1);
      const TColor outline = OneNoteBorderColor(), inner = nbBlendColors(clWhite, face, 60),
                   endLine = nbBlendColors(inner, face, 70);
      // Lines in shape points (s, d), painted in order; a segment's pixels
      // are the nearest to it along its major axis (the curve's segments
      // rise 3 over 5).
      std::map<std::pair<Integer, Integer>, TColor> expected;
      auto line = [&](std::vector<TPoint> APoints, TColor AColor) {
        expected[{APoints[0].X, APoints[0].Y}] = AColor;
        for (size_t i = 1; i < APoints.size(); ++i) {
          const TPoint a = APoints[i - 1], b = APoints[i];
          const Integer dx = b.X - a.X, dy = b.Y - a.Y, n = std::max(std::abs(dx), std::abs(dy));
          auto nearest = [](Integer ANum, Integer ADen) {
            return ANum >= 0 ? (2 * ANum + ADen) / (2 * ADen) : -((-2 * ANum + ADen) / (2 * ADen));
          };
          for (Integer k = 1; k <= n; ++k)
            expected[{a.X + nearest(dx * k, n), a.Y + nearest(dy * k, n)}] = AColor;
        }
      };
      expected[{0, 0}] = nbBlendColors(outline, clRed, 25);
      line({{1, 0}, {h - 3, h - 4}, {h + 2, h - 1}, {w - 3, h - 1}, {w - 1, h - 3}, {w - 1, 0}}, outline);
      expected.erase({h + 2, h - 1});
      line({{2, 0}, {h - 3, h - 5}, {h + 2, h - 2}, {w - 4, h - 2}}, inner);
      line({{w - 3, h - 2}, {w - 2, h - 3}, {w - 2, 0}}, endLine);
      Integer wrong = 0;
      for (const auto& [sd, color] : expected) {
        const TPoint p = ToControl(position, f, sd.first, sd.second);
        if (Pixel(c, p.X, p.Y) != ColorToRGB(color) && ++wrong <= 4)
          ADD_FAILURE() << "(" << sd.first << ", " << sd.second << ") is " << std::hex << Pixel(c, p.X, p.Y)
                        << ", not " << ColorToRGB(color);
      }
      Free(c);
    }
  }
}

// OneNote: tabs 20 pixels high cut 22, so captions start 22 pixels in,
// neighbours overlap by 17 and the least extent is 26; the control's slant
// settings do not matter.
TEST_F(PCSlantedStyle, OneNoteCutAndOverlap) {
  for (TvlTabSlantKind kind : {skSlant, skCutCorner}) {
    TvlTabControl* c = AddSlanted(tpTop, kind, {spRight});
    c->SetStyle(10);
    c->SetTabHeight(20);
    Pump();
    auto* painter = static_cast<TvlPCSlantedPainter*>(c->Painter());
    EXPECT_EQ(u"OneNote", painter->GetStyleName());
    EXPECT_EQ(22, painter->CutValue());
    EXPECT_EQ(26, painter->GetMinTabExtent());
    EXPECT_EQ(17, c->Tabs()->Tabs(0)->NormalRect().Right - c->Tabs()->Tabs(1)->NormalRect().Left);
    TvlPCMarginPair margins;
    painter->GetTextHorzMargins(0, margins);
    EXPECT_EQ(22, margins.First);
    EXPECT_EQ(4, margins.Second);
    Free(c);
  }
}

// The first pixel of the selected tab's outline takes a quarter of the
// outline colour and three quarters of the neighbour's colour before it;
// the point just before the curve blends likewise with what lies beyond.
TEST_F(PCSlantedStyle, OneNoteBlendsWithTheNeighbour) {
  const TvlTabPosition positions[] = {tpTop, tpBottom, tpLeft, tpRight};
  for (TvlTabPosition position : positions) {
    SCOPED_TRACE(int(position));
    TvlTabControl* c = AddSlanted(position, skSlant, {spLeft});
    c->SetStyle(10);
    c->Tabs()->Tabs(0)->SetColor(clRed);
    c->SetTabIndex(1);
    Pump();
    auto* painter = static_cast<TvlPCOneNotePainter*>(c->Painter());
    TvlTab* main = c->Tabs()->Tabs(1);
    const TRect f = main->FullRect();
    const Boolean across = position == tpTop || position == tpBottom;
    const Integer w = across ? f.Width() : f.Height();
    const TPoint first = ToControl(position, f, 0, 0);
    EXPECT_EQ(ColorToRGB(nbBlendColors(OneNoteBorderColor(), clRed, 25)), Pixel(c, first.X, first.Y));
    // The outer edge runs in the border colour; the base under the tab is
    // the tab's colour, its first pixel half the border colour.
    const Integer h = across ? f.Height() : f.Width();
    const TPoint top = ToControl(position, f, w / 2 + h / 2, h - 1);
    EXPECT_EQ(ColorToRGB(OneNoteBorderColor()), Pixel(c, top.X, top.Y));
    const TPoint base0 = ToControl(position, f, 0, -1), base1 = ToControl(position, f, w / 2, -1);
    const TColor face = painter->GetTabColor(1);
    EXPECT_EQ(ColorToRGB(nbBlendColors(OneNoteBorderColor(), face, 50)), Pixel(c, base0.X, base0.Y));
    EXPECT_EQ(ColorToRGB(face), Pixel(c, base1.X, base1.Y));
    Free(c);
  }
}

// Every style takes over a control whose tab is hot and whose button is
// hot, and the mouse leaving afterwards clears the hot tab.
TEST_F(PCSlantedStyle, StyleSwitchedWhileATabIsHot) {
  TvlTabControl* c = AddSlanted(tpTop, skSlant, {spLeft});
  c->SetHotTrack(true);
  for (TvlPCStyleID style : {1, 2, 3, 5, 6, 7, 8, 10, 9}) {
    const TRect r = c->Tabs()->Tabs(2)->VisibleRect();
    const TPoint p = c->ClientToScreen(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    Display.MouseMove(p.X, p.Y);
    Pump();
    c->SetStyle(style);
    Pump();
    Display.Compose();
    const TRect q = c->Tabs()->Tabs(2)->VisibleRect();
    const TPoint o = c->ClientToScreen(TPoint{(q.Left + q.Right) / 2, (q.Top + q.Bottom) / 2});
    Display.MouseMove(o.X, o.Y);
    Pump();
    EXPECT_EQ(2, c->HotTrackTabVisibleIndex()) << style;
    Display.MouseMove(1000, 700);
    Pump();
    EXPECT_EQ(-1, c->HotTrackTabVisibleIndex());
  }
  Free(c);
}

}  // namespace
}  // namespace pagecontrol_test
