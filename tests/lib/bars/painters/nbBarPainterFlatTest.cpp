// The flat and the Office 2003 bar painters: their metrics and offsets side
// by side, the menu mark's arrow size, the striped grip of the flat look by
// side (none for a bar that may not move, corners in button face), the
// floating border rings, the selection frame under a high-contrast black
// scheme, the one-colour check sign, the disabled spin arrow drawn once, the
// separator of item groups, the mark of a docked bar by state and the
// joined owner whose link strip replaces the frame where the drop-down
// window touches it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "lib/bars/controls/nbBarItemControls.h"
#include "lib/bars/painters/nbBarPainters.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/lookandfeel/nbOffice11.h"
#include "lib/lookandfeel/vlLookAndFeelPainters.h"
#include "platform/rtl/Finally.h"
#include "platform/win/Gdi.h"
#include "platform/win/Windows.h"
#include "tests/lib/bars/BarsTestSupport.h"
#include "tests/lib/bars/painters/PainterFakes.h"
#include "tests/lib/bars/windows/ToolbarFixture.h"

namespace {

using bars_test::TTestPicture;

// Sets one system colour for the scope.
class TSysColorScope {
 public:
  TSysColorScope(int AIndex, win::COLORREF AColor) : FIndex(AIndex), FOld(win::GetSysColor(AIndex)) {
    win::SetSysColors(1, &FIndex, &AColor);
  }
  ~TSysColorScope() { win::SetSysColors(1, &FIndex, &FOld); }

 private:
  int FIndex;
  win::COLORREF FOld;
};

class FlatPainterTest : public toolbartest::ToolbarFixture {
 protected:
  void SetUp() override {
    ToolbarFixture::SetUp();
    Flat = New<TnbBarFlatPainter>(TvlCustomLookAndFeelPainterClass());
    Office = New<TnbBarOffice11Painter>(TvlCustomLookAndFeelPainterClass());
    Picture = std::make_unique<TTestPicture>(60, 60, clBtnFace);
  }
  void TearDown() override {
    Picture.reset();
    Free(Office);
    Free(Flat);
    ToolbarFixture::TearDown();
  }
  uint32_t Px(int X, int Y) { return Picture->Pixel(X, Y); }
  static uint32_t Rgb(TColor AColor) { return TTestPicture::RGBOf(AColor); }
  static uint32_t RgbOfBrush(win::HBRUSH ABrush) {
    win::LOGBRUSH lb{};
    win::GetObject(ABrush, sizeof(lb), &lb);
    return TTestPicture::RGBOf(TColor(lb.lbColor));
  }
  TnbBarFlatPainter* Flat{};
  TnbBarOffice11Painter* Office{};
  std::unique_ptr<TTestPicture> Picture;
};

}  // namespace

TEST_F(FlatPainterTest, MetricsOfBothLooks) {
  TnbBarControl* c = Show(NewToolbar({{30, 22}}), dsTop);
  const Integer grip = Flat->GripperSize(c);
  struct Case {
    const char* Name;
    std::function<Integer(TnbBarFlatPainter*)> Ask;
    Integer FlatValue, OfficeValue;
  };
  const Case cases[] = {
      {"border size", [](TnbBarFlatPainter* p) { return p->GetBorderSize(); }, 1, 1},
      {"before fingers", [](TnbBarFlatPainter* p) { return p->BeforeFingersSize(); }, 1, 3},
      {"fingers", [&](TnbBarFlatPainter* p) { return p->FingersSize(c); }, grip + 3, grip + 5},
      {"empty fingers", [](TnbBarFlatPainter* p) { return p->EmptyFingersSize(); }, 0, 2},
      {"begin group", [](TnbBarFlatPainter* p) { return p->BarBeginGroupSize(); }, 5, 5},
      {"begin group side", [](TnbBarFlatPainter* p) { return p->BarBeginGroupSideSize(); }, 2, 2},
      {"menu begin group", [](TnbBarFlatPainter* p) { return p->SubMenuControlBeginGroupSize(); }, 5, 5},
      {"menu begin group indent", [](TnbBarFlatPainter* p) { return p->SubMenuBeginGroupIndent(); }, 8, 8},
      {"menu item height", [](TnbBarFlatPainter* p) { return p->SubMenuControlNormalItemHeight(); }, 20, 20},
      {"menu arrows offset", [](TnbBarFlatPainter* p) { return p->SubMenuControlArrowsOffset(); }, 1, 1},
      {"container sub-menu offset", [](TnbBarFlatPainter* p) { return p->ContainerControlSubMenuOffset(); }, 9, 9},
      {"lowered border", [](TnbBarFlatPainter* p) { return p->LoweredBorderSize(nullptr); }, 1, 1},
      {"caption right indent", [](TnbBarFlatPainter* p) { return p->EditControlCaptionRightIndent(); }, 5, 5},
      {"button height + ", [](TnbBarFlatPainter* p) { Integer h = 10; p->CorrectButtonControlDefaultHeight(h); return h; }, 12, 12},
      {"button width + ", [](TnbBarFlatPainter* p) { Integer w = 10; p->CorrectButtonControlDefaultWidth(w); return w; }, 19, 19},
      {"edit border offsets", [](TnbBarFlatPainter* p) { return p->EditControlBorderOffsets(ptHorz).Left * 1000 + p->EditControlBorderOffsets(ptMenu).Bottom; }, 1001, 1001},
      {"flat glyph, glyph shadow", [](TnbBarFlatPainter* p) { return Integer(p->IsFlatGlyphImage()) * 10 + Integer(p->IsGlyphImageHasShadow()); }, 11, 0},
      {"native background, band", [](TnbBarFlatPainter* p) { return Integer(p->IsNativeBackground()) * 10 + Integer(p->SubMenuControlHasBand()); }, 0, 11},
      {"paints non-recent items", [](TnbBarFlatPainter* p) { return Integer(p->SubMenuPaintsNonRecentItems()); }, 0, 1},
      {"quick popup on the right", [](TnbBarFlatPainter* p) { return Integer(p->IsQuickControlPopupOnRight()); }, 1, 1},
      {"children have shadows", [&](TnbBarFlatPainter* p) { return Integer(p->BarChildrenHaveShadows(c)); }, 1, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    EXPECT_EQ(k.Ask(Flat), k.FlatValue);
    EXPECT_EQ(k.Ask(Office), k.OfficeValue);
  }
  EXPECT_EQ(Office->ComboBoxArrowWidth(nullptr, 11), 13);
  EXPECT_EQ(Office->BorderSizeX(), 3);
  EXPECT_EQ(Office->BorderSizeY(), 3);
  EXPECT_FALSE(Flat->IsStandardLook());
}

// n = (mark size - 4) div 2, an odd n above 4 one less; the menu's mark
// size then comes out so that the arrow of (mark size - 2) is even.
TEST_F(FlatPainterTest, MenuMarkArrowSize) {
  struct Case {
    Integer MarkSize, Arrow;
  };
  for (const Case& k : {Case{14, 4}, Case{12, 4}, Case{16, 6}, Case{18, 6}, Case{10, 3}, Case{4, 0}}) {
    SCOPED_TRACE(k.MarkSize);
    EXPECT_EQ(Flat->SubMenuControlMarkArrowSize(k.MarkSize), k.Arrow);
  }
}

// The docked border: button face ring, its inner corners in button face; a
// movable bar's grip striped across its length (shadow on even rows of a
// column grip, even columns of a row grip), none on a bar that may not move.
TEST_F(FlatPainterTest, StripedGripBySide) {
  const uint32_t face = Rgb(clBtnFace), shadow = Rgb(clBtnShadow), red = 0xFF0000;
  struct Case {
    const char* Name;
    TnbBarDockingStyle Side;
    bool Unmovable;
  };
  for (const Case& k : {Case{"top", dsTop, false}, Case{"left", dsLeft, false}, Case{"left, unmovable", dsLeft, true}}) {
    SCOPED_TRACE(k.Name);
    TnbBar* bar = NewToolbar({{30, 22}});
    if (k.Unmovable) bar->SetNotDocking(TnbBarDockingStyles{dsNone, dsLeft, dsTop, dsRight, dsBottom});
    TnbBarControl* c = Show(bar, k.Side);
    Picture->Fill(clRed);
    const win::HBRUSH toolbar = win::GetSysColorBrush(win::COLOR_WINDOW);
    Flat->BarDrawDockedBarBorder(c, Picture->DC(), TRect{0, 0, 40, 40}, toolbar);
    EXPECT_EQ(Px(0, 20), face) << "the ring";
    EXPECT_EQ(Px(1, 1), face) << "an inner corner";
    EXPECT_EQ(Px(2, 1), red) << "beside the corner";
    // The grip starts BeforeFingersSize (1) in from the inner rectangle
    // (2, 2), 3 pixels shorter at both ends.
    const bool top = k.Side == dsTop;
    auto at = [&](Integer Across, Integer Along) { return top ? Px(Across, Along) : Px(Along, Across); };
    if (k.Unmovable) {
      EXPECT_EQ(at(3, 10), red);
      continue;
    }
    EXPECT_EQ(at(3, 5), shadow) << "first stripe";
    EXPECT_EQ(at(3, 6), Rgb(clWindow)) << "second stripe in the toolbar brush";
    EXPECT_EQ(at(5, 8), Rgb(clWindow));
    EXPECT_EQ(at(5, 33), shadow);
    EXPECT_EQ(at(5, 34), Rgb(clWindow)) << "the last row (40 - 2 - 3 - 1)";
    EXPECT_EQ(at(5, 35), red);
    EXPECT_EQ(at(3, 4), red) << "shortened by 3";
    EXPECT_EQ(at(6, 5), red) << "three pixels across";
    bar->SetVisible(false);
  }
}

// Floating border: the manager's border colour, button highlight, then rings
// in the toolbar brush up to one pixel outside the client rectangle.
TEST_F(FlatPainterTest, FloatingBorderRings) {
  TnbBarControl* c = Show(NewToolbar({{30, 22}}), dsNone);
  Picture->Fill(clRed);
  Flat->BarDrawFloatingBarBorder(c, Picture->DC(), TRect{0, 0, 40, 40}, TRect{5, 5, 35, 35},
                                 win::GetSysColorBrush(win::COLOR_WINDOW));
  EXPECT_EQ(Px(0, 10), Rgb(Manager->FlatToolbarsBorderColor()));
  EXPECT_EQ(Px(1, 10), Rgb(clBtnHighlight));
  EXPECT_EQ(Px(2, 10), Rgb(clWindow));
  EXPECT_EQ(Px(4, 10), Rgb(clWindow));
  EXPECT_EQ(Px(5, 10), 0xFF0000u) << "the client area is left alone";
}

// The selection frame: highlight; the highlight text colour when the button
// face is black.
TEST_F(FlatPainterTest, SelectionFrameUnderHighContrastBlack) {
  struct Case {
    const char* Name;
    bool BlackFace;
    TColor Expected;
  };
  for (const Case& k : {Case{"normal", false, clHighlight}, Case{"black face", true, clHighlightText}}) {
    SCOPED_TRACE(k.Name);
    std::unique_ptr<TSysColorScope> black;
    if (k.BlackFace) black = std::make_unique<TSysColorScope>(win::COLOR_BTNFACE, 0);
    Picture->Fill(clRed);
    Flat->FrameSelectedRect(Picture->DC(), TRect{10, 10, 20, 20});
    EXPECT_EQ(Px(10, 15), Rgb(k.Expected));
    EXPECT_EQ(Px(15, 15), 0xFF0000u);
  }
}

// The check sign: 2 strokes in one colour from Y + 2 at X + 1 (scale 1):
// black, white on a white button face; disabled one stroke lower in shadow.
TEST_F(FlatPainterTest, CheckSignInOneColour) {
  auto* item = NewBy<paintertest::FakeItemControl>(&TnbBarItemControl::CreateEx,
                                                   static_cast<TCustomnbBarControl*>(Show(NewToolbar({{30, 22}}), dsTop)));
  struct Case {
    const char* Name;
    bool Enabled, WhiteFace;
    uint32_t AtY2, AtY3, AtY4;
  };
  const uint32_t red = 0xFF0000;
  const Case cases[] = {
      {"enabled", true, false, 0x000000, 0x000000, red},
      {"white face", true, true, 0xFFFFFF, 0xFFFFFF, red},
      {"disabled", false, false, red, Rgb(clBtnShadow), Rgb(clBtnShadow)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    std::unique_ptr<TSysColorScope> white;
    if (k.WhiteFace) white = std::make_unique<TSysColorScope>(win::COLOR_BTNFACE, 0xFFFFFF);
    item->SetEnabledForTest(k.Enabled);
    Picture->Fill(clRed);
    Flat->DrawCheckSign(item, Picture->DC(), 10, 10, 1);
    EXPECT_EQ(Px(11, 12), k.AtY2);
    EXPECT_EQ(Px(11, 13), k.AtY3);
    EXPECT_EQ(Px(11, 14), k.AtY4);
  }
  Free(item);
}

// A disabled spin arrow is one triangle in button shadow: no highlight copy
// one pixel down and right.
TEST_F(FlatPainterTest, DisabledSpinArrowOnce) {
  auto* item = NewBy<paintertest::FakeEditControl>(&TnbBarItemControl::CreateEx,
                                                   static_cast<TCustomnbBarControl*>(Show(NewToolbar({{30, 22}}), dsTop)));
  TvlCanvas* canvas = New<TvlCanvas>(Picture->Bitmap()->Canvas());
  auto* p = New<TnbBarSpinEditDrawParams>(static_cast<TnbBarItemControl*>(item));
  TnbBarSpinEditDrawParams& params = *p;
  params.Canvas = canvas;
  params.ArrowSize = TSize{5, 3};
  struct Case {
    bool Enabled;
    uint32_t Color;
  };
  for (const Case& k : {Case{true, Rgb(clBtnText)}, Case{false, Rgb(clBtnShadow)}}) {
    SCOPED_TRACE(k.Enabled);
    params.Enabled = k.Enabled;
    Picture->Fill(clRed);
    Flat->DrawSpinArrow(params, TPoint{10, 10}, nbSpinDownPart);
    EXPECT_EQ(Px(10, 10), k.Color) << "the base's left end";
    EXPECT_EQ(Px(12, 12), k.Color) << "the apex";
    EXPECT_EQ(Px(13, 13), 0xFF0000u) << "nothing below and right of the apex";
    EXPECT_EQ(Px(15, 11), 0xFF0000u);
  }
  Free(p);
  Free(canvas);
  Free(item);
}

// The separator of item groups: side bands of 2 in the toolbar brush, the
// line in button shadow on the first pixel after them.
TEST_F(FlatPainterTest, SeparatorOfItemGroups) {
  for (const bool horizontal : {true, false}) {
    SCOPED_TRACE(horizontal);
    Picture->Fill(clRed);
    const TRect r = horizontal ? TRect{10, 10, 40, 15} : TRect{10, 10, 15, 40};
    Flat->BarDrawBeginGroup(nullptr, Picture->DC(), r, win::GetSysColorBrush(win::COLOR_WINDOW), horizontal);
    auto at = [&](Integer Across) { return horizontal ? Px(20, 10 + Across) : Px(10 + Across, 20); };
    EXPECT_EQ(at(0), Rgb(clWindow));
    EXPECT_EQ(at(1), Rgb(clWindow));
    EXPECT_EQ(at(2), Rgb(clBtnShadow));
    EXPECT_EQ(at(3), Rgb(clWindow));
    EXPECT_EQ(at(4), Rgb(clWindow));
  }
}

// The mark of a docked bar: hot, a selection frame around the manager's
// hot brush; otherwise a frame and inside in the bar's background; pressed
// with no drop-down open, the joined owner's frame around the owner brush.
TEST_F(FlatPainterTest, DockedMarkByState) {
  auto* bar = New<paintertest::FakeBar>(static_cast<TComponent*>(Manager));
  const win::HBRUSH toolbar = win::GetSysColorBrush(win::COLOR_WINDOW);
  bar->SetBkBrush(toolbar);
  struct Case {
    TnbBarMarkState State;
    uint32_t Frame, Inside;
  };
  const Case cases[] = {
      {msNone, Rgb(clWindow), Rgb(clWindow)},
      {msSelected, Rgb(clHighlight), Rgb(Manager->FlatToolbarsSelColor())},
      {msPressed, Rgb(Manager->FlatToolbarsBorderColor()), Rgb(Manager->FlatToolbarsColor())},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(int(k.State));
    Picture->Fill(clRed);
    bar->SetMarkState(k.State);
    Flat->DrawBarMarkBackground(bar, Picture->DC(), TRect{10, 10, 21, 32}, toolbar);
    EXPECT_EQ(Px(10, 20), k.Frame);
    EXPECT_EQ(Px(15, 20), k.Inside);
  }
  Free(bar);
}

// A joined owner: where the open drop-down window touches it, the link strip
// (one pixel shorter at both ends, on the owner's side) is filled with the
// owner brush instead of the frame; elsewhere the frame. The owner's mark at
// (10, 2, 30, 16) of a docked bar, the drop-down right under it.
TEST_F(FlatPainterTest, JoinedOwnerLinkStrip) {
  TnbBarControl* owner = Show(NewToolbar({{30, 22}}), dsTop);
  auto* menu = New<paintertest::FakeMenu>(static_cast<TComponent*>(Manager));
  menu->SetParentWindow(Form->Handle());
  menu->HandleNeeded();
  win::POINT origin{0, 0};
  win::ClientToScreen(owner->Handle(), &origin);
  // The menu's window starts right under the owner's bottom row (15); a
  // drop-down is a top-level popup, placed in screen coordinates.
  win::POINT at{origin.x + 10, origin.y + 16};
  if (win::GetWindowLongW(menu->Handle(), win::GWL_STYLE) & win::WS_CHILD)
    if (const win::HWND parent = win::GetParent(menu->Handle())) win::ScreenToClient(parent, &at);
  win::SetWindowPos(menu->Handle(), nullptr, at.x, at.y, 60, 40,
                    win::SWP_NOZORDER | win::SWP_NOACTIVATE);
  menu->OwnerLinkRect = TRect{1, 0, 19, 1};
  Picture->Fill(clRed);
  Flat->BarDrawBarControlOwnerBorder(owner, Picture->DC(), TRect{10, 2, 30, 16}, nullptr, menu);
  const uint32_t border = Rgb(Manager->FlatToolbarsBorderColor()), link = Rgb(Manager->FlatToolbarsColor());
  EXPECT_EQ(Px(10, 2), border) << "top left";
  EXPECT_EQ(Px(10, 15), border) << "the bottom row's end outside the strip";
  EXPECT_EQ(Px(11, 15), link) << "the strip, moved one row onto the owner";
  EXPECT_EQ(Px(28, 15), link);
  EXPECT_EQ(Px(29, 15), border);
  EXPECT_EQ(Px(20, 8), 0xFF0000u) << "inside left alone";
  Free(menu);
}
