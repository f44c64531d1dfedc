// The standard and the enhanced bar painters: what they answer differently
// from the base, the docked border with its grip fingers on each side (none
// for a bar that may not move), the floating mark at the caption's left, the
// enhanced mark's frame by state, the chevrons of both looks and the check
// mark's strokes (a disabled mark one stroke lower, black and white passes
// swapped on a black button face), the edges of a split item's arrow part.
#include <gtest/gtest.h>

#include <memory>

#include "lib/bars/painters/nbBarPainters.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/lookandfeel/vlLookAndFeelPainters.h"
#include "platform/rtl/Finally.h"
#include "platform/win/Gdi.h"
#include "tests/lib/bars/BarsTestSupport.h"
#include "tests/lib/bars/painters/PainterFakes.h"
#include "tests/lib/bars/windows/ToolbarFixture.h"

namespace {

using bars_test::TTestPicture;

class StandardPainterTest : public toolbartest::ToolbarFixture {
 protected:
  void SetUp() override {
    ToolbarFixture::SetUp();
    Standard = New<TnbBarStandardPainter>(TvlCustomLookAndFeelPainterClass());
    Enhanced = New<TnbBarEnhancedPainter>(TvlCustomLookAndFeelPainterClass());
    Picture = std::make_unique<TTestPicture>(60, 60, clBtnFace);
  }
  void TearDown() override {
    Picture.reset();
    Free(Enhanced);
    Free(Standard);
    ToolbarFixture::TearDown();
  }
  uint32_t Px(int X, int Y) { return Picture->Pixel(X, Y); }
  TnbBarStandardPainter* Standard{};
  TnbBarEnhancedPainter* Enhanced{};
  std::unique_ptr<TTestPicture> Picture;
  const uint32_t Face = TTestPicture::RGBOf(clBtnFace);
  const uint32_t Highlight = TTestPicture::RGBOf(clBtnHighlight);
  const uint32_t Shadow = TTestPicture::RGBOf(clBtnShadow);
  const uint32_t Text = TTestPicture::RGBOf(clBtnText);
};

}  // namespace

TEST_F(StandardPainterTest, WhatTheLooksAnswer) {
  TnbBarControl* c = Show(NewToolbar({{30, 22}}), dsTop);
  struct Case {
    TnbBarPainter* Painter;
    Integer Fingers, BeforeFingers, BeginGroupIndent;
    Boolean QuickCustomizing;
  };
  for (const Case& k : {Case{Standard, 9, 2, 2, false}, Case{Enhanced, 6, 1, 12, true}}) {
    SCOPED_TRACE(k.Fingers);
    TnbBarPainter* p = k.Painter;
    EXPECT_EQ(p->FingersSize(c), k.Fingers);
    EXPECT_EQ(p->BeforeFingersSize(), k.BeforeFingers);
    EXPECT_EQ(p->SubMenuBeginGroupIndent(), k.BeginGroupIndent);
    EXPECT_EQ(p->BarAllowQuickCustomizing(), k.QuickCustomizing);
    EXPECT_TRUE(p->IsStandardLook());
    EXPECT_FALSE(p->IsBarRectSmall(c, TRect{0, 0, 10, 10}));
    EXPECT_FALSE(p->BarAllowHotTrack());
    EXPECT_TRUE(p->BarUseSystemClose());
    EXPECT_EQ(p->GetBorderSize(), 2);
    EXPECT_EQ(p->GetCaptionOffsets(), (TRect{2, 1, 2, 1}));
    EXPECT_EQ((TPoint{p->BarHorSize(), p->BarTopSize()}), (TPoint{4, 2}));
    EXPECT_EQ(p->BarBottomSize(), 1);
    Integer top = -1, bottom = -1;
    p->GetEditTextVerticalOffsets(top, bottom);
    EXPECT_EQ((TPoint{top, bottom}), (TPoint{0, 2}));
  }
}

// The grip: standard two fingers 3 pixels thick 2 pixels after the inner
// edge, enhanced one finger 1 pixel after it and a pixel shorter at both
// ends; none for a bar whose docking is refused on every side.
TEST_F(StandardPainterTest, GripFingersBySideAndLook) {
  struct Case {
    const char* Name;
    bool Enhanced;
    TnbBarDockingStyle Side;
    bool Unmovable;
    std::vector<Integer> FingerStarts;  // across the grip, from the window's edge
    Integer ShorterBy;                  // along the grip, at both ends
  };
  const Case cases[] = {
      {"standard, top", false, dsTop, false, {4, 7}, 0},
      {"standard, left", false, dsLeft, false, {4, 7}, 0},
      {"enhanced, top", true, dsTop, false, {3}, 1},
      {"enhanced, left", true, dsLeft, false, {3}, 1},
      {"enhanced, unmovable", true, dsTop, true, {}, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    TnbBar* bar = NewToolbar({{30, 22}});
    if (k.Unmovable) bar->SetNotDocking(TnbBarDockingStyles{dsNone, dsLeft, dsTop, dsRight, dsBottom});
    TnbBarControl* c = Show(bar, k.Side);
    ASSERT_NE(c, nullptr);
    Picture->Fill(clBtnFace);
    TnbBarPainter* painter = k.Enhanced ? static_cast<TnbBarPainter*>(Enhanced) : Standard;
    const TRect r{0, 0, 40, 40};
    const win::HDC dc = Picture->DC();
    const Integer saved = win::SaveDC(dc);
    painter->BarDrawDockedBarBorder(c, dc, r, nullptr);
    win::RestoreDC(dc, saved);
    const bool top = k.Side == dsTop;
    // A pixel across the grip at A and along it at B.
    auto at = [&](Integer A, Integer B) { return top ? Px(A, B) : Px(B, A); };
    // The raised border all around.
    EXPECT_EQ(at(0, 20), Highlight);
    EXPECT_EQ(at(39, 20), Shadow);
    std::vector<Integer> starts;
    for (Integer a = 2; a < 12; ++a)
      if (at(a, 20) == Highlight && at(a - 1, 20) != Highlight) starts.push_back(a);
    EXPECT_EQ(starts, k.FingerStarts);
    if (k.FingerStarts.empty()) continue;
    const Integer a = k.FingerStarts[0];
    EXPECT_EQ(at(a + 2, 20), Shadow) << "three pixels thick";
    EXPECT_EQ(at(a + 1, 20), Face);
    EXPECT_EQ(at(a, 2 + k.ShorterBy), Highlight) << "from the inner edge";
    EXPECT_NE(at(a + 1, 2 + k.ShorterBy - 1), Highlight);
    Free(bar);
    Pump();
  }
}

TEST_F(StandardPainterTest, FloatingMarkAtTheCaptionsLeft) {
  for (TnbBarPainter* painter : {static_cast<TnbBarPainter*>(Standard), static_cast<TnbBarPainter*>(Enhanced)}) {
    SCOPED_TRACE(painter == Standard ? "standard" : "enhanced");
    TnbBar* bar = NewToolbar({{30, 22}});
    TnbBarControl* c = Show(bar, dsNone);
    const TRect caption = c->GetCaptionRectInClient();
    EXPECT_EQ(painter->BarMarkItemRect(c), (TRect{caption.Left, caption.Top, caption.Left + 13, caption.Bottom}));
    // Docked (a new window): the base's rightmost columns.
    c = Show(bar, dsTop);
    EXPECT_EQ(painter->BarMarkItemRect(c).Right, c->ClientWidth());
    bar->SetVisible(false);
  }
}

TEST_F(StandardPainterTest, EnhancedMarkFramedByState) {
  auto* bar = New<paintertest::FakeBar>(static_cast<TComponent*>(Manager));
  bar->SetBkBrush(win::GetSysColorBrush(win::COLOR_BTNFACE));
  struct Case {
    TnbBarMarkState State;
    uint32_t TopLeft, BottomRight;
  };
  // Drawn over red: without a state the frame is the toolbar brush.
  for (const Case& k : {Case{msNone, Face, Face}, Case{msSelected, Highlight, Shadow}, Case{msPressed, Shadow, Highlight}}) {
    SCOPED_TRACE(int(k.State));
    Picture->Fill(clRed);
    bar->SetMarkState(k.State);
    Enhanced->DrawBarMarkBackground(bar, Picture->DC(), TRect{10, 10, 21, 32}, win::GetSysColorBrush(win::COLOR_BTNFACE));
    EXPECT_EQ(Px(10, 10), k.TopLeft);
    EXPECT_EQ(Px(20, 31), k.BottomRight);
    EXPECT_EQ(Px(15, 20), Face) << "the bar's background inside";
  }
  Free(bar);
}

// The chevrons at P = 10: the enhanced (the base's) one colour, 4 pixels
// down, 3 on a mark lower than 17 even though the look says no bar is
// small; the standard in highlight and shadow.
TEST_F(StandardPainterTest, Chevrons) {
  TnbBarControl* c = Show(NewToolbar({{30, 22}}), dsTop);
  struct Case {
    TnbBarPainter* Painter;
    Integer MarkHeight;
    TPoint First;
    uint32_t Color;
  };
  const Case cases[] = {
      {Enhanced, 22, {10, 4}, Text},
      {Enhanced, 16, {10, 3}, Text},
      {Standard, 22, {9, 1}, Highlight},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.MarkHeight);
    Picture->Fill(clBtnFace);
    k.Painter->DrawBarChevronSign(c, Picture->DC(), TRect{8, 0, 19, k.MarkHeight}, 10);
    EXPECT_EQ(Px(k.First.X, k.First.Y), k.Color);
    EXPECT_EQ(Px(k.First.X, k.First.Y - 1), Face);
  }
  // The standard's shadow stroke beside its highlight one.
  Picture->Fill(clBtnFace);
  Standard->DrawBarChevronSign(c, Picture->DC(), TRect{8, 0, 19, 22}, 10);
  EXPECT_EQ(Px(10, 1), Shadow);
}

// The check mark at X 10, Y 10, scale 1: enabled, stroke 0 silver, 1 and 2
// black, 3 white; disabled, shadow strokes from 1 on. With a black button
// face the black and white passes swap.
TEST_F(StandardPainterTest, CheckMarkStrokes) {
  auto* item = NewBy<paintertest::FakeItemControl>(&TnbBarItemControl::CreateEx,
                                                   static_cast<TCustomnbBarControl*>(Show(NewToolbar({{30, 22}}), dsTop)));
  struct Case {
    const char* Name;
    bool Enabled;
    bool BlackFace;
    uint32_t Stroke0, Stroke1, Stroke3;
  };
  const uint32_t white = 0xFFFFFF, black = 0x000000, silver = 0xC0C0C0, red = 0xFF0000;
  const Case cases[] = {
      {"enabled", true, false, silver, black, white},
      {"enabled on a black face", true, true, silver, white, black},
      {"disabled: one stroke lower", false, false, red, Shadow, red},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    const win::COLORREF oldFace = win::GetSysColor(win::COLOR_BTNFACE);
    const int index = win::COLOR_BTNFACE;
    const win::COLORREF blackRef = 0;
    if (k.BlackFace) win::SetSysColors(1, &index, &blackRef);
    Finally restore([&] {
      if (k.BlackFace) win::SetSysColors(1, &index, &oldFace);
    });
    Picture->Fill(clRed);
    item->SetEnabledForTest(k.Enabled);
    Standard->DrawCheckSign(item, Picture->DC(), 10, 10, 1);
    // The first segment's start (X + 1, Y + k + 2) for strokes 0, 1 and 3.
    EXPECT_EQ(Px(11, 12), k.Stroke0);
    EXPECT_EQ(Px(11, 13), k.Stroke1);
    EXPECT_EQ(Px(11, 15), k.Stroke3);
  }
  Free(item);
}

// A split item's arrow part at (20, 10, 30, 30), drawn on the canvas being
// painted (not the bar window's own): selected, a raised inner edge (sunken
// when dropped down); not selected, an etched strip from one pixel left of
// it in a menu, nothing on a toolbar.
TEST_F(StandardPainterTest, ArrowPartEdges) {
  auto* item = NewBy<paintertest::FakeItemControl>(&TnbBarItemControl::CreateEx,
                                                   static_cast<TCustomnbBarControl*>(Show(NewToolbar({{30, 22}}), dsTop)));
  TvlCanvas* canvas = New<TvlCanvas>(Picture->Bitmap()->Canvas());
  struct Case {
    const char* Name;
    TnbBarPaintType PaintType;
    bool Selected, DroppedDown;
    uint32_t Top, LeftOfPart;
  };
  const Case cases[] = {
      {"selected", ptHorz, true, false, Highlight, Face},
      {"selected, dropped down", ptMenu, true, true, Shadow, Face},
      {"in a menu", ptMenu, false, false, Face, Shadow},
      {"on a toolbar", ptHorz, false, false, Face, Face},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    Picture->Fill(clBtnFace);
    auto& p = *static_cast<TnbBarButtonLikeControlDrawParams*>(item->DrawParams());
    p.Canvas = canvas;
    p.PaintType = k.PaintType;
    p.DrawSelected = k.Selected;
    p.DroppedDown = k.DroppedDown;
    TRect r{20, 10, 30, 30};
    Standard->DrawButtonControlArrowBackground(p, r, win::GetSysColorBrush(win::COLOR_BTNFACE));
    EXPECT_EQ(Px(25, 10), k.Top) << "the part's top row";
    EXPECT_EQ(Px(19, 20), k.LeftOfPart);
    EXPECT_EQ(Px(31, 20), Face) << "nothing right of the part";
  }
  item->DrawParams()->Canvas = nullptr;
  Free(canvas);
  Free(item);
}
