// The themed bar painter: its theme metrics (at two theme sizes, the
// Windows 7 combo arrow rule, the standard values where the theme gives no
// size, measured again on a theme change while a toolbar is shown), and the
// theme part and state each operation draws, heard through the theme
// engine's draw observer: glyph edges (a disabled split button stays
// disabled when downed), arrow parts, combo and spin buttons, MDI, close
// and mark buttons, grips by side, separators, edit borders, progress bars,
// the status grip and the dock's row lines.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lib/bars/controls/nbBarItemControls.h"
#include "lib/bars/docks/nbDockControls.h"
#include "lib/bars/painters/nbBarPainters.h"
#include "lib/foundation/nbCore.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/lookandfeel/vlLookAndFeelPainters.h"
#include "platform/rtl/Finally.h"
#include "platform/win/Gdi.h"
#include "platform/win/UxTheme.h"
#include "platform/win/UxThemeEngine.h"
#include "platform/win/Windows.h"
#include "tests/lib/bars/BarsTestSupport.h"
#include "tests/lib/bars/painters/PainterFakes.h"
#include "tests/lib/bars/windows/ToolbarFixture.h"
#include "tests/support/ReferencePictures.h"

namespace {

using bars_test::TTestPicture;

struct TDrawn {
  std::u16string Class;
  int Part, State;
  TRect Rect;
};

// Hears every theme part drawn while it lives.
class TThemeSpy {
 public:
  TThemeSpy() {
    win::SetThemeDrawObserver(
        [](void* AData, const char16_t* AClass, int APart, int AState, const win::RECT& R) {
          static_cast<TThemeSpy*>(AData)->Drawn.push_back({AClass, APart, AState, TRect{R.left, R.top, R.right, R.bottom}});
        },
        this);
  }
  ~TThemeSpy() { win::SetThemeDrawObserver(nullptr, nullptr); }
  TThemeSpy(const TThemeSpy&) = delete;
  TThemeSpy& operator=(const TThemeSpy&) = delete;
  // "CLASS part/state" of each part drawn, in order.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const TDrawn& d : Drawn)
      names.push_back(std::string(d.Class.begin(), d.Class.end()) + " " + std::to_string(d.Part) + "/" +
                      std::to_string(d.State));
    return names;
  }
  std::vector<TDrawn> Drawn;
};

std::string One(const char* AClass, int APart, int AState) {
  return std::string(AClass) + " " + std::to_string(APart) + "/" + std::to_string(AState);
}

using TNames = std::vector<std::string>;

// An item control shown as a menu item on a bar.
class TMenuLikeItem : public paintertest::FakeItemControl {
  CL_CLASS(TMenuLikeItem, paintertest::FakeItemControl)
 public:
  Boolean IsShownAsMenuItem() override { return true; }
};

class XPPainterTest : public toolbartest::ToolbarFixture {
 protected:
  void SetUp() override {
    ToolbarFixture::SetUp();
    SavedWindows7 = nbOSWindows7;
    XP = New<TnbBarXPPainter>(TvlCustomLookAndFeelPainterClass());
    Picture = std::make_unique<TTestPicture>(80, 60, clFuchsia);
  }
  void TearDown() override {
    Picture.reset();
    Free(XP);
    win::SetThemesActive(true);
    win::SetThemeSizePercent(100);
    nbOSWindows7 = SavedWindows7;
    TnbBarXPPainter::MeasureMetrics();
    ToolbarFixture::TearDown();
  }
  TnbBarControl* Toolbar(TnbBarDockingStyle ASide = dsTop) { return Show(NewToolbar({{30, 22}}), ASide); }
  template <class T>
  T* ItemOn(TnbBarControl* ABar) {
    return NewBy<T>(&TnbBarItemControl::CreateEx, static_cast<TCustomnbBarControl*>(ABar));
  }
  TnbBarXPPainter* XP{};
  std::unique_ptr<TTestPicture> Picture;
  Boolean SavedWindows7{};
};

}  // namespace

CL_IMPLEMENT_CLASS(TMenuLikeItem)

// The metrics and what derives from them, at the engine's own size and at a
// theme half as large again (part sizes and margins grow by half).
TEST_F(XPPainterTest, MetricsComeFromTheTheme) {
  TnbBarControl* bar = Toolbar();
  struct Case {
    int Percent;
    Integer Separator, SeparatorSide, CloseButton, BorderHeight, EditBorder, Gripper, Fingers, Progress,
        MenuSeparator, StatusGrip, Panel;
  };
  const Case cases[] = {
      // progress: the chunk's 14 + the bar's margins 1 + 1; panel: the
      // close button 13 + 4 against the size box 13 + 2 + 1.
      {100, 6, 2, 13, 4, 1, 6, 8, 16, 6, 13, 17},
      {150, 9, 4, 19, 6, 1, 9, 11, 23, 9, 19, 23},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Percent);
    win::SetThemeSizePercent(k.Percent);
    TnbBarXPPainter* p = New<TnbBarXPPainter>(TvlCustomLookAndFeelPainterClass());
    Finally freeP([&] { Free(p); });
    EXPECT_EQ(p->BarBeginGroupSize(), k.Separator);
    EXPECT_EQ(p->BarBeginGroupSideSize(), k.SeparatorSide);
    EXPECT_EQ(p->BarCloseButtonSize(), (TSize{k.CloseButton, k.CloseButton}));
    EXPECT_EQ(p->GetButtonBorderHeight(), k.BorderHeight);
    EXPECT_EQ(p->GetButtonBorderWidth(), k.BorderHeight);
    EXPECT_EQ(p->EditControlBorderOffsets(ptHorz), (TRect{k.EditBorder, k.EditBorder, k.EditBorder, k.EditBorder}));
    EXPECT_EQ(p->GripperSize(bar), k.Gripper);
    EXPECT_EQ(p->FingersSize(bar), k.Fingers);
    EXPECT_EQ(p->ProgressControlBarHeight(nullptr), k.Progress);
    EXPECT_EQ(p->SubMenuGetSeparatorSize(), k.MenuSeparator);
    EXPECT_EQ(p->SubMenuControlBeginGroupSize(), k.MenuSeparator);
    EXPECT_EQ(TnbBarXPPainter::StatusBarNativeGripSize(Manager), (TSize{k.StatusGrip, k.StatusGrip}));
    EXPECT_EQ(p->SysPanelSize(), k.Panel);
  }
  EXPECT_EQ(XP->RealButtonArrowWidth(Manager), XP->TnbBarPainter::RealButtonArrowWidth(Manager) + 3);
  EXPECT_EQ(XP->RealLargeButtonArrowWidth(Manager), XP->TnbBarPainter::RealLargeButtonArrowWidth(Manager) + 3);
  EXPECT_EQ(XP->BeforeFingersSize(), 0);
  EXPECT_EQ(XP->BarBorderSize(), 0);
  EXPECT_EQ(XP->GlyphDownShift(nullptr), 1);
  EXPECT_EQ(XP->GlyphDrawDownedShift(nullptr, true), 0);
  EXPECT_EQ(XP->GlyphDrawDownedShift(nullptr, false), 1);
  Integer h = 20;
  XP->CorrectButtonControlDefaultHeight(h);
  EXPECT_EQ(h, 21);
}

// On Windows 7 the combo arrow is as wide as a horizontal scroll bar is
// high, whatever the theme's drop-down button measures.
TEST_F(XPPainterTest, ComboArrowWidthRuleOfWindows7) {
  struct Case {
    Boolean Windows7;
    int Percent;
    Integer Width;
  };
  const Integer scrollBar = win::GetSystemMetrics(win::SM_CYHSCROLL);
  for (const Case& k : {Case{true, 150, scrollBar}, Case{false, 150, 25}, Case{false, 100, 17}, Case{true, 50, scrollBar}}) {
    SCOPED_TRACE(std::to_string(k.Windows7) + " at " + std::to_string(k.Percent));
    nbOSWindows7 = k.Windows7;
    win::SetThemeSizePercent(k.Percent);
    TnbBarXPPainter::MeasureMetrics();
    EXPECT_EQ(XP->ComboBoxArrowWidth(nullptr, 7), k.Width);
  }
}

// A theme part without a size gives the standard look's value, not the
// value an earlier theme left.
TEST_F(XPPainterTest, PartsWithoutSizeGiveTheStandardValues) {
  TnbBarControl* bar = Toolbar();
  win::SetThemeSizePercent(150);
  TnbBarXPPainter::MeasureMetrics();
  ASSERT_EQ(XP->GripperSize(bar), 9);
  TnbBarPainter* standard =
      CreateFrom(ClassOf<TnbBarStandardPainter>(), &TnbBarPainter::Create, TvlCustomLookAndFeelPainterClass());
  Finally freeStandard([&] { Free(standard); });
  // Themes off: no part has a size.
  win::SetThemesActive(false);
  TnbBarXPPainter::MeasureMetrics();
  EXPECT_EQ(XP->GripperSize(bar), standard->GripperSize(bar));
  EXPECT_EQ(XP->BarBeginGroupSize(), standard->BarBeginGroupSize());
  EXPECT_EQ(XP->BarCloseButtonSize(), standard->BarCloseButtonSize());
  EXPECT_EQ(XP->GetButtonBorderHeight(), standard->GetButtonBorderHeight());
  EXPECT_EQ(XP->EditControlBorderOffsets(ptHorz), standard->EditControlBorderOffsets(ptHorz));
  EXPECT_EQ(XP->ProgressControlBarHeight(nullptr), standard->ProgressControlBarHeight(nullptr));
  EXPECT_EQ(XP->SubMenuGetSeparatorSize(), standard->SubMenuGetSeparatorSize());
  EXPECT_EQ(XP->SubMenuControlBeginGroupSize(), standard->SubMenuControlBeginGroupSize());
  nbOSWindows7 = false;
  TnbBarXPPainter::MeasureMetrics();
  EXPECT_EQ(XP->ComboBoxArrowWidth(nullptr, 7), standard->ComboBoxArrowWidth(nullptr, 7));
  EXPECT_EQ(TnbBarXPPainter::StatusBarNativeGripSize(Manager),
            (TSize{win::GetSystemMetrics(win::SM_CXHSCROLL), win::GetSystemMetrics(win::SM_CYHSCROLL)}));
}

// A theme switched while a toolbar is shown: its grip and the shared sizes
// follow at once, in the themed look and in a look that only borrows the
// themed status grip.
TEST_F(XPPainterTest, ThemeChangeWhileAToolbarIsShownResizes) {
  struct Case {
    TnbBarManagerStyle Style;
    const char* Name;
  };
  for (const Case& k : {Case{bmsXP, "themed"}, Case{bmsOffice11, "office 2003"}}) {
    SCOPED_TRACE(k.Name);
    Manager->SetStyle(k.Style);
    TnbBar* bar = NewToolbar({{30, 22}});
    TnbBarControl* c = Show(bar, dsTop);
    const Integer width = c->Width();
    ASSERT_EQ(TnbBarXPPainter::StatusBarNativeGripSize(Manager), (TSize{13, 13}));
    win::SetThemeSizePercent(150);
    Pump();
    EXPECT_EQ(TnbBarXPPainter::StatusBarNativeGripSize(Manager), (TSize{19, 19}));
    if (k.Style == bmsXP) {
      EXPECT_EQ(Manager->DefaultPainter()->GripperSize(bar->Control()), 9);
      EXPECT_EQ(bar->Control()->Width(), width + 3) << "the grip is 3 pixels wider";
    }
    win::SetThemeSizePercent(100);
    Pump();
    EXPECT_EQ(TnbBarXPPainter::StatusBarNativeGripSize(Manager), (TSize{13, 13}));
    bar->SetVisible(false);
  }
}

// Glyph edges: toolbar part 3 for a split button, else 1, in the state of
// the Part's order (disabled first, so a disabled downed split button stays
// disabled); a menu item without glyph, selected, is only filled; an item
// shown as a menu item on a bar is filled with the highlight when active.
TEST_F(XPPainterTest, GlyphEdgeStates) {
  TnbBarControl* bar = Toolbar();
  auto* item = ItemOn<paintertest::FakeItemControl>(bar);
  auto* menuLike = ItemOn<TMenuLikeItem>(bar);
  Finally freeItems([&] {
    Free(item);
    Free(menuLike);
  });
  struct Case {
    const char* Name;
    bool MenuLike, Enabled;
    TnbBarPaintType Type;
    bool GlyphEmpty, Selected, Downed, DrawDowned, DroppedDown, Split;
    TNames Drawn;
    bool Highlight;
  };
  const Case cases[] = {
      {"normal", false, true, ptHorz, false, false, false, false, false, false, {One("TOOLBAR", 1, 1)}, false},
      {"hot", false, true, ptHorz, false, true, false, false, false, false, {One("TOOLBAR", 1, 2)}, false},
      {"pressed", false, true, ptHorz, false, true, true, true, false, false, {One("TOOLBAR", 1, 3)}, false},
      {"checked", false, true, ptHorz, false, true, true, false, false, false, {One("TOOLBAR", 1, 5)}, false},
      {"dropped down", false, true, ptHorz, false, false, false, false, true, false, {One("TOOLBAR", 1, 5)}, false},
      {"split dropped down", false, true, ptHorz, false, true, false, false, true, true, {One("TOOLBAR", 3, 2)}, false},
      {"split checked", false, true, ptHorz, false, false, true, false, false, true, {One("TOOLBAR", 3, 5)}, false},
      {"disabled", false, false, ptHorz, false, true, false, false, false, false, {One("TOOLBAR", 1, 4)}, false},
      {"disabled split, downed", false, false, ptHorz, false, false, true, false, false, true, {One("TOOLBAR", 3, 4)}, false},
      {"menu, no glyph, selected", false, true, ptMenu, true, true, false, false, false, false, {}, false},
      {"menu, glyph, selected", false, true, ptMenu, false, true, false, false, false, false, {One("TOOLBAR", 1, 2)}, false},
      {"menu-like on a bar, hot", true, true, ptHorz, false, true, false, false, false, false, {}, true},
      {"menu-like on a bar, normal", true, true, ptHorz, false, false, false, false, false, false, {One("TOOLBAR", 1, 1)}, false},
  };
  const win::HBRUSH green = win::CreateSolidBrush(win::RGB(0, 128, 0));
  Finally freeBrush([&] { win::DeleteObject(green); });
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    paintertest::FakeItemControl* control = k.MenuLike ? menuLike : item;
    control->SetEnabledForTest(k.Enabled);
    Picture->Fill(clFuchsia);
    TThemeSpy spy;
    XP->DrawGlyphEdge(control, Picture->DC(), green, true, TRect{10, 10, 34, 32}, k.Type, k.GlyphEmpty, k.Selected,
                      k.Downed, k.DrawDowned, k.DroppedDown, k.Split);
    EXPECT_EQ(spy.Names(), k.Drawn);
    if (k.Highlight) EXPECT_EQ(Picture->Pixel(20, 20), TTestPicture::RGBOf(clHighlight));
    if (k.Drawn.empty() && !k.Highlight) EXPECT_EQ(Picture->Pixel(20, 20), 0x008000u) << "filled with the brush";
  }
}

// The arrow part of a button: toolbar part 4 on bars, 1 in menus; the arrow
// sign itself only in menus.
TEST_F(XPPainterTest, ArrowPartStates) {
  TnbBarControl* bar = Toolbar();
  auto* item = ItemOn<paintertest::FakeItemControl>(bar);
  Finally freeItem([&] { Free(item); });
  TvlCanvas* canvas = New<TvlCanvas>(Picture->Bitmap()->Canvas());
  Finally freeCanvas([&] { Free(canvas); });
  auto* p = New<TnbBarButtonLikeControlDrawParams>(static_cast<TnbBarItemControl*>(item));
  Finally freeParams([&] { Free(p); });
  struct Case {
    const char* Name;
    TnbBarPaintType Type;
    bool Enabled, DropDownEnabled, DroppedDown, Pressed, Downed, Selected;
    TNames Drawn;
  };
  const Case cases[] = {
      {"normal", ptHorz, true, true, false, false, false, false, {One("TOOLBAR", 4, 1)}},
      {"hot", ptHorz, true, true, false, false, false, true, {One("TOOLBAR", 4, 2)}},
      {"dropped down", ptHorz, true, true, true, false, false, true, {One("TOOLBAR", 4, 3)}},
      {"pressed", ptHorz, true, true, false, true, false, true, {One("TOOLBAR", 4, 3)}},
      {"downed", ptHorz, true, true, false, false, true, false, {One("TOOLBAR", 4, 5)}},
      {"drop-down disabled", ptHorz, true, false, true, false, false, true, {One("TOOLBAR", 4, 4)}},
      {"disabled", ptHorz, false, true, false, false, false, false, {One("TOOLBAR", 4, 4)}},
      {"menu, pressed", ptMenu, true, true, false, true, true, true, {One("TOOLBAR", 1, 2)}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    p->Canvas = canvas;
    p->PaintType = k.Type;
    p->Enabled = k.Enabled;
    p->DropDownEnabled = k.DropDownEnabled;
    p->DroppedDown = k.DroppedDown;
    p->IsPressed = k.Pressed;
    p->Downed = k.Downed;
    p->DrawSelected = k.Selected;
    p->ArrowSize = TSize{5, 3};
    TThemeSpy spy;
    TRect r{40, 10, 51, 32};
    XP->DrawButtonControlArrowBackground(*p, r, XP->BarToolbarBrush(bar));
    EXPECT_EQ(spy.Names(), k.Drawn);
    // No arrow sign on bars: the themed part shows it.
    Picture->Fill(clFuchsia);
    XP->DrawButtonControlArrow(*p, TRect{0, 0, 11, 22});
    bool drawn = false;
    for (int y = 0; y < 22; ++y)
      for (int x = 0; x < 11; ++x) drawn = drawn || Picture->Pixel(x, y) != TTestPicture::RGBOf(clFuchsia);
    EXPECT_EQ(drawn, k.Type == ptMenu);
  }
}

// Combo buttons, spin buttons, MDI buttons, the caption close button and
// the docked mark by state.
TEST_F(XPPainterTest, ButtonPartsByState) {
  TnbBarControl* bar = Toolbar();
  auto* edit = ItemOn<paintertest::FakeEditControl>(bar);
  Finally freeEdit([&] { Free(edit); });
  TvlCanvas* canvas = New<TvlCanvas>(Picture->Bitmap()->Canvas());
  Finally freeCanvas([&] { Free(canvas); });
  auto* combo = New<TnbBarEditLikeControlDrawParams>(static_cast<TnbBarItemControl*>(edit));
  auto* spin = New<TnbBarSpinEditDrawParams>(static_cast<TnbBarItemControl*>(edit));
  Finally freeParams([&] {
    Free(combo);
    Free(spin);
  });
  combo->Canvas = spin->Canvas = canvas;
  const TRect r{5, 5, 22, 22};
  struct ComboCase {
    bool Enabled, DroppedDown, Selected;
    int State;
  };
  for (const ComboCase& k : {ComboCase{true, false, false, 1}, ComboCase{true, false, true, 2},
                             ComboCase{true, true, true, 3}, ComboCase{false, true, true, 4}}) {
    combo->Enabled = k.Enabled;
    combo->DroppedDown = k.DroppedDown;
    combo->DrawSelected = k.Selected;
    TThemeSpy spy;
    XP->ComboControlDrawArrowButton(*combo, r, true);
    EXPECT_EQ(spy.Names(), TNames{One("COMBOBOX", 1, k.State)}) << k.State;
  }
  struct SpinCase {
    bool Enabled;
    Integer Active, Hot, Button;
    TNames Drawn;
  };
  const SpinCase spins[] = {
      {true, -1, -1, nbSpinUpPart, {One("SPIN", 1, 1)}},
      {true, -1, nbSpinDownPart, nbSpinDownPart, {One("SPIN", 2, 2)}},
      {true, nbSpinUpPart, nbSpinUpPart, nbSpinUpPart, {One("SPIN", 1, 3)}},
      {false, nbSpinUpPart, -1, nbSpinUpPart, {One("SPIN", 1, 4)}},
  };
  for (const SpinCase& k : spins) {
    spin->Enabled = k.Enabled;
    spin->ActiveButtonIndex = k.Active;
    spin->HotPartIndex = k.Hot;
    TThemeSpy spy;
    XP->SpinEditControlDrawButton(*spin, r, k.Button);
    EXPECT_EQ(spy.Names(), k.Drawn);
  }
  struct MdiCase {
    TnbBarMDIButton Button;
    Integer State;
    TNames Drawn;
  };
  for (const MdiCase& k : {MdiCase{mdibMinimize, 0, {One("WINDOW", 16, 1)}}, MdiCase{mdibRestore, 1, {One("WINDOW", 22, 4)}},
                           MdiCase{mdibClose, 2, {One("WINDOW", 20, 2)}}, MdiCase{mdibClose, 4, {One("WINDOW", 20, 3)}},
                           MdiCase{mdibMinimize, 3, {One("WINDOW", 16, 1)}}}) {
    TThemeSpy spy;
    XP->BarDrawMDIButton(bar, k.Button, k.State, Picture->DC(), r);
    EXPECT_EQ(spy.Names(), k.Drawn);
  }
  auto* fake = New<paintertest::FakeBar>(static_cast<TComponent*>(Manager));
  Finally freeFake([&] { Free(fake); });
  for (const TnbBarMarkState state : {msNone, msSelected, msPressed}) {
    fake->SetMarkState(state);
    TThemeSpy spy;
    XP->DrawBarMarkBackground(fake, Picture->DC(), TRect{50, 2, 62, 30}, XP->BarToolbarBrush(fake));
    EXPECT_EQ(spy.Names(), TNames{One("TOOLBAR", 1, int(state) + 1)});
  }
}

// The grip of a docked bar: rebar part 1 along a horizontal bar's left end,
// part 2 across the top of a bar docked left or right; none for a bar that
// may not move. The separators: part 6 for a horizontal line, else 5.
TEST_F(XPPainterTest, GripsBySideAndSeparators) {
  struct Case {
    const char* Name;
    TnbBarDockingStyle Side;
    bool Unmovable;
    TNames Drawn;
    TRect Rect;
  };
  const Case cases[] = {
      {"top", dsTop, false, {One("REBAR", 1, 1)}, TRect{2, 2, 8, 38}},
      {"bottom", dsBottom, false, {One("REBAR", 1, 1)}, TRect{2, 2, 8, 38}},
      {"left", dsLeft, false, {One("REBAR", 2, 1)}, TRect{2, 2, 38, 8}},
      {"right", dsRight, false, {One("REBAR", 2, 1)}, TRect{2, 2, 38, 8}},
      {"top, unmovable", dsTop, true, {}, TRect{}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    TnbBar* bar = NewToolbar({{30, 22}});
    if (k.Unmovable) bar->SetNotDocking(TnbBarDockingStyles{dsNone, dsLeft, dsTop, dsRight, dsBottom});
    TnbBarControl* c = Show(bar, k.Side);
    TThemeSpy spy;
    XP->BarDrawDockedBarBorder(c, Picture->DC(), TRect{0, 0, 40, 40}, XP->BarToolbarBrush(c));
    EXPECT_EQ(spy.Names(), k.Drawn);
    if (!spy.Drawn.empty()) EXPECT_EQ(spy.Drawn[0].Rect, k.Rect);
    bar->SetVisible(false);
  }
  TnbBarControl* bar = Toolbar();
  for (const bool horizontal : {true, false}) {
    TThemeSpy spy;
    XP->BarDrawBeginGroup(bar, Picture->DC(), TRect{10, 10, 16, 40}, XP->BarToolbarBrush(bar), horizontal);
    EXPECT_EQ(spy.Names(), TNames{One("TOOLBAR", horizontal ? 6 : 5, 1)});
  }
  TThemeSpy spy;
  XP->BarDrawCloseButton(bar, Picture->DC(), TRect{0, 0, 13, 13});
  EXPECT_EQ(spy.Names(), TNames{One("WINDOW", 19, 1)});
}

// The edit border: the caller's rectangle becomes the theme's content
// rectangle; the themed border shows when the edit is hot, disabled or in a
// menu, a plain background otherwise or when the edit is transparent.
TEST_F(XPPainterTest, EditBorderByState) {
  TnbBarControl* bar = Toolbar();
  auto* edit = ItemOn<paintertest::FakeEditControl>(bar);
  Finally freeEdit([&] { Free(edit); });
  TvlCanvas* canvas = New<TvlCanvas>(Picture->Bitmap()->Canvas());
  Finally freeCanvas([&] { Free(canvas); });
  auto* p = New<TnbBarEditLikeControlDrawParams>(static_cast<TnbBarItemControl*>(edit));
  Finally freeParams([&] { Free(p); });
  p->Canvas = canvas;
  struct Case {
    const char* Name;
    TnbBarPaintType Type;
    bool Enabled, Selected, Transparent;
    TNames Drawn;
  };
  const Case cases[] = {
      {"on a bar", ptHorz, true, false, false, {}},
      {"hot", ptHorz, true, true, false, {One("EDIT", 1, 1)}},
      {"disabled", ptHorz, false, false, false, {One("EDIT", 1, 4)}},
      {"in a menu", ptMenu, true, false, false, {One("EDIT", 1, 1)}},
      {"hot, transparent", ptHorz, true, true, true, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    p->PaintType = k.Type;
    p->Enabled = k.Enabled;
    p->DrawSelected = k.Selected;
    p->IsTransparent = k.Transparent;
    Picture->Fill(clFuchsia);
    TRect r{10, 10, 60, 30};
    TThemeSpy spy;
    XP->EditControlDrawBorder(*p, r);
    EXPECT_EQ(spy.Names(), k.Drawn);
    EXPECT_EQ(r, (TRect{11, 11, 59, 29}));
    EXPECT_EQ(Picture->Pixel(30, 20), TTestPicture::RGBOf(clFuchsia)) << "the inside is the caller's";
  }
}

// Progress bars: the bar part (vertical for a vertical bar) whose content
// rectangle the chunks fill.
TEST_F(XPPainterTest, ProgressParts) {
  TnbBarControl* bar = Toolbar();
  auto* item = ItemOn<paintertest::FakeItemControl>(bar);
  Finally freeItem([&] { Free(item); });
  TvlCanvas* canvas = New<TvlCanvas>(Picture->Bitmap()->Canvas());
  Finally freeCanvas([&] { Free(canvas); });
  auto* p = New<TnbBarItemControlDrawParams>(static_cast<TnbBarItemControl*>(item));
  Finally freeParams([&] { Free(p); });
  p->Canvas = canvas;
  for (const TnbBarPaintType type : {ptHorz, ptVert}) {
    p->PaintType = type;
    TThemeSpy spy;
    TRect r{5, 5, 45, 21};
    XP->ProgressControlDrawBackground(*p, r);
    EXPECT_EQ(r, (TRect{6, 6, 44, 20}));
    XP->ProgressControlDrawChunks(*p, r, nullptr);
    const bool v = type == ptVert;
    EXPECT_EQ(spy.Names(), (TNames{One("PROGRESS", v ? 2 : 1, 0), One("PROGRESS", v ? 4 : 3, 0)}));
  }
  EXPECT_EQ(XP->ProgressControlBarBrushColor(), Cardinal(win::GetSysColor(win::COLOR_HIGHLIGHT)));
}

// The status grip: status part 3 in state 0 for a look with the native
// background while themes are on, the classic grip otherwise.
TEST_F(XPPainterTest, StatusGripIsThemedWhileThemesAreOn) {
  TnbBarControl* bar = Toolbar();
  TnbBarPainter* standard =
      CreateFrom(ClassOf<TnbBarStandardPainter>(), &TnbBarPainter::Create, TvlCustomLookAndFeelPainterClass());
  Finally freeStandard([&] { Free(standard); });
  struct Case {
    const char* Name;
    TnbBarPainter* Painter;
    bool Themes;
    TNames Drawn;
  };
  for (const Case& k : {Case{"themed", XP, true, {One("STATUS", 3, 0)}}, Case{"themes off", XP, false, {}},
                        Case{"standard", standard, true, {}}}) {
    SCOPED_TRACE(k.Name);
    win::SetThemesActive(k.Themes);
    TThemeSpy spy;
    k.Painter->DrawStatusBarSizeGrip(bar, Picture->DC(), TRect{40, 30, 53, 43}, nullptr);
    EXPECT_EQ(spy.Names(), k.Drawn);
  }
}

// The dock's background: the rebar background, then per row a highlight
// line on top and a shadow line at the bottom, none above the first row of
// a top dock and none below its last.
TEST_F(XPPainterTest, DockRowLines) {
  Manager->SetStyle(bmsXP);
  TnbBar* first = NewToolbar({{30, 22}});
  TnbBar* second = NewToolbar({{30, 22}});
  second->SetRow(1);
  Show(first, dsTop);
  Show(second, dsTop);
  TnbDockControl* dock = nullptr;
  for (Integer i = 0; i < Manager->DockControlCount(); ++i)
    if (Manager->DockControls(i)->DockingStyle() == dsTop) dock = Manager->DockControls(i);
  ASSERT_NE(dock, nullptr);
  ASSERT_EQ(dock->RowCount(), 2);
  dock->ClearBackgroundCache();
  const TRect row0 = dock->GetRowBounds(0), row1 = dock->GetRowBounds(1);
  const TRect whole{0, 0, dock->ClientWidth(), dock->ClientHeight()};
  TTestPicture picture(whole.Right, whole.Bottom, clFuchsia);
  TThemeSpy spy;
  XP->DockControlFillBackground(dock, picture.DC(), whole, whole, whole, nullptr, clNone);
  EXPECT_EQ(spy.Names(), TNames{One("REBAR", 0, 1)});
  const uint32_t light = TTestPicture::RGBOf(clBtnHighlight), shadow = TTestPicture::RGBOf(clBtnShadow);
  const int x = 5;
  EXPECT_NE(picture.Pixel(x, row0.Top), light) << "no line above the first row";
  EXPECT_EQ(picture.Pixel(x, row0.Bottom - 1), shadow);
  EXPECT_EQ(picture.Pixel(x, row1.Top), light);
  EXPECT_NE(picture.Pixel(x, row1.Bottom - 1), shadow) << "no line below the last row";
}

// A picture of the themed items drawn through the painter, enlarged three
// times: edit borders (on a bar, hot, disabled, in a menu), combo buttons
// and spin buttons by state, a half-done progress bar across and one up, the
// status background with its grip.
TEST_F(XPPainterTest, PictureOfTheThemedItems) {
  TnbBarControl* bar = Toolbar();
  auto* edit = ItemOn<paintertest::FakeEditControl>(bar);
  Finally freeEdit([&] { Free(edit); });
  TTestPicture picture(200, 100, clBtnFace);
  TvlCanvas* canvas = New<TvlCanvas>(picture.Bitmap()->Canvas());
  Finally freeCanvas([&] { Free(canvas); });
  auto* e = New<TnbBarEditLikeControlDrawParams>(static_cast<TnbBarItemControl*>(edit));
  auto* spin = New<TnbBarSpinEditDrawParams>(static_cast<TnbBarItemControl*>(edit));
  auto* progress = New<TnbBarProgressControlDrawParams>(static_cast<TnbBarItemControl*>(edit));
  Finally freeParams([&] {
    Free(e);
    Free(spin);
    Free(progress);
  });
  e->Canvas = spin->Canvas = progress->Canvas = canvas;
  const win::HDC dc = picture.DC();
  struct EditCase {
    TnbBarPaintType Type;
    bool Enabled, Selected;
  };
  const EditCase edits[] = {{ptHorz, true, false}, {ptHorz, true, true}, {ptHorz, false, false}, {ptMenu, true, false}};
  for (Integer i = 0; i < 4; ++i) {
    e->PaintType = edits[i].Type;
    e->Enabled = edits[i].Enabled;
    e->DrawSelected = edits[i].Selected;
    TRect r{4 + i * 48, 4, 48 + i * 48, 22};
    XP->EditControlDrawBorder(*e, r);
    win::FillRect(dc, &r, win::GetSysColorBrush(edits[i].Enabled ? win::COLOR_WINDOW : win::COLOR_BTNFACE));
  }
  for (Integer i = 0; i < 4; ++i) {
    e->Enabled = i != 3;
    e->DroppedDown = i == 2;
    e->DrawSelected = i == 1 || i == 2;
    XP->ComboControlDrawArrowButton(*e, TRect{4 + i * 22, 28, 21 + i * 22, 48}, true);
    spin->Enabled = i != 3;
    spin->ActiveButtonIndex = i == 2 ? nbSpinUpPart : -1;
    spin->HotPartIndex = i == 1 || i == 2 ? nbSpinUpPart : -1;
    XP->SpinEditControlDrawButton(*spin, TRect{100 + i * 22, 28, 117 + i * 22, 38}, nbSpinUpPart);
    XP->SpinEditControlDrawButton(*spin, TRect{100 + i * 22, 38, 117 + i * 22, 48}, nbSpinDownPart);
  }
  progress->Min = 0;
  progress->Max = 100;
  progress->Position = 50;
  progress->PaintType = ptHorz;
  XP->ProgressControlDrawBar(*progress, TRect{4, 56, 124, 72}, XP->ProgressControlBarBrushColor());
  progress->PaintType = ptVert;
  XP->ProgressControlDrawBar(*progress, TRect{132, 54, 148, 96}, XP->ProgressControlBarBrushColor());
  TnbBarXPPainter::StatusBarFillNativeBackground(bar, dc, TRect{4, 78, 124, 96}, TRect{0, 0, 120, 18},
                                                 TRect{0, 0, 120, 18}, nullptr, clNone);
  XP->DrawStatusBarSizeGrip(bar, dc, TRect{111, 83, 124, 96}, nullptr);
  const int scale = 3, w = picture.Width() * scale, h = picture.Height() * scale;
  std::vector<uint32_t> big(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) big[size_t(y) * size_t(w) + size_t(x)] = picture.Pixel(x / scale, y / scale);
  testing_support::ExpectMatchesReference(big.data(), w, h,
                                          std::string(CL_SOURCE_DIR) + "/tests/lib/bars/reference/items-xp.png",
                                          "items-xp");
}
