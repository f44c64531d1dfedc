// The bar routines that read bar windows, item links and item controls:
// the root of a chain of open windows (drop-downs, popup bars, windows being
// destroyed), the active window's manager, the nil-safe link and control
// accessors on real toolbar links, the owner popup window through floating
// bar windows, the item glyph through a control's glyph cache with the
// image-draw hook held off, and the shared flat painter.
#include <gtest/gtest.h>

#include "lib/bars/controls/nbBarItemControls.h"
#include "lib/bars/core/nbBarUtils.h"
#include "lib/bars/manager/nbBarOptions.h"
#include "lib/bars/painters/nbBarPainters.h"
#include "lib/foundation/vlImages.h"
#include "lib/lookandfeel/vlCustomPopup.h"
#include "platform/vcl/ExtCtrls.h"
#include "tests/lib/bars/BarsTestSupport.h"
#include "tests/lib/bars/windows/ToolbarFixture.h"

namespace {

using bars_test::TTestPicture;

// A toolbar window that may say it belongs to a popup bar, counts the item
// repaints it is asked for and may be marked as being destroyed.
class ChainBar : public TnbBarControl {
  CL_CLASS(ChainBar, TnbBarControl)
 public:
  Boolean Popup = false;
  int ItemRepaints = 0;
  Boolean BelongsToPopupBar() override { return Popup; }
  void RepaintItem(TnbBarItemControl* AItemControl) override {
    ++ItemRepaints;
    inherited::RepaintItem(AItemControl);
  }
  void MarkDestroying(bool AOn) { AOn ? FState.Include(bsDestroying) : FState.Exclude(bsDestroying); }
};

// A drop-down menu; with Floating its window is a top-level one of the
// form, as an open drop-down's is.
class ChainMenu : public TnbBarSubMenuControl {
  CL_CLASS(ChainMenu, TnbBarSubMenuControl)
 public:
  Boolean Floating = false;
  void MarkDestroying(bool AOn) { AOn ? FState.Include(bsDestroying) : FState.Exclude(bsDestroying); }

 protected:
  void CreateParams(TCreateParams& Params) override {
    inherited::CreateParams(Params);
    if (Floating) Params.Style = (Params.Style & ~win::WS_CHILD) | win::WS_POPUP;
  }
};

int gHookCalls = 0;
Boolean CountingHook(TCanvas*, TCustomImageList*, Integer, TvlImageDrawMode, const TRect&, TBitmap*) {
  ++gHookCalls;
  return false;
}

class BarRoutines : public toolbartest::ToolbarFixture {
 protected:
  void TearDown() override {
    nbSetActiveBarControl(nullptr);
    vlCustomDrawImageProc = nullptr;
    ToolbarFixture::TearDown();
  }
  template <class T>
  T* NewWindow(TWinControl* AParent = nullptr) {
    T* window = New<T>(static_cast<TComponent*>(Manager));
    if (AParent) window->SetParent(AParent);
    return window;
  }
  ChainMenu* MenuUnder(TCustomnbBarControl* AParentBar) {
    ChainMenu* menu = NewWindow<ChainMenu>(Form);
    menu->SetParentBar(AParentBar);
    return menu;
  }
};

}  // namespace

CL_IMPLEMENT_CLASS(ChainBar)
CL_IMPLEMENT_CLASS(ChainMenu)

TEST_F(BarRoutines, TheRootOfAChainOfOpenWindows) {
  // toolbar <- menu <- sub-menu; popup toolbar <- its menu <- its sub-menu,
  // the popup toolbar opened from another toolbar (a window opens one
  // window at a time).
  ChainBar* toolbar = NewWindow<ChainBar>(Form);
  ChainMenu* menu = MenuUnder(toolbar);
  ChainMenu* sub = MenuUnder(menu);
  ChainBar* opener = NewWindow<ChainBar>(Form);
  ChainBar* popupBar = NewWindow<ChainBar>(Form);
  popupBar->Popup = true;
  popupBar->SetParentBar(opener);
  ChainMenu* popupMenu = MenuUnder(popupBar);
  ChainMenu* popupSub = MenuUnder(popupMenu);
  ChainMenu* lone = NewWindow<ChainMenu>(Form);
  ChainMenu* loneSub = MenuUnder(lone);

  struct Case {
    const char* Name;
    TCustomnbBarControl* From;
    TCustomnbBarControl* Root;
    TnbBarControl* Toolbar;
  };
  const Case cases[] = {
      {"nil", nullptr, nullptr, nullptr},
      {"a toolbar is its own root", toolbar, toolbar, toolbar},
      {"a menu climbs to its toolbar", menu, toolbar, toolbar},
      {"a sub-menu climbs two steps", sub, toolbar, toolbar},
      {"a popup bar stops below a bar that is not one", popupBar, popupBar, popupBar},
      {"a popup bar's menus stop at the popup bar", popupSub, popupBar, popupBar},
      {"a drop-down without a toolbar", loneSub, lone, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(nbGetRootBarControl(c.From), c.Root);
    EXPECT_EQ(nbGetRootToolbarControl(c.From), c.Toolbar);
  }
  // A window being destroyed ends the climb: from itself, and when met.
  menu->MarkDestroying(true);
  EXPECT_EQ(nbGetRootBarControl(menu), menu);
  EXPECT_EQ(nbGetRootBarControl(sub), menu);
  EXPECT_EQ(nbGetRootToolbarControl(sub), nullptr);
  menu->MarkDestroying(false);
  popupMenu->MarkDestroying(true);
  EXPECT_EQ(nbGetRootToolbarControl(popupSub), nullptr);
  popupMenu->MarkDestroying(false);

  // From item controls: nil, a control on the sub-menu, one on the lone
  // drop-down, one whose window is gone with its chain.
  TnbBarItemControl* onSub = NewBy<TnbBarItemControl>(&TnbBarItemControl::CreateEx, static_cast<TCustomnbBarControl*>(sub));
  TnbBarItemControl* onLone = NewBy<TnbBarItemControl>(&TnbBarItemControl::CreateEx, static_cast<TCustomnbBarControl*>(loneSub));
  EXPECT_EQ(nbGetItemControlRootBar(nullptr), nullptr);
  EXPECT_EQ(nbGetItemControlToolbar(nullptr), nullptr);
  EXPECT_EQ(nbGetItemControlRootBar(onSub), toolbar);
  EXPECT_EQ(nbGetItemControlRootBar(onLone), lone);
  EXPECT_EQ(nbGetItemControlToolbar(onLone), nullptr);
  Free(onSub);
  Free(onLone);
  // Freeing a window frees its open drop-downs and unhooks it from its parent.
  Free(lone);
  EXPECT_FALSE(nbIsBarControlAlive(loneSub));
  Free(popupBar);
  EXPECT_FALSE(nbIsBarControlAlive(popupSub));
  EXPECT_EQ(nbGetRootBarControl(opener), opener);
  Free(toolbar);
  EXPECT_FALSE(nbIsBarControlAlive(sub));
  Free(opener);
}

TEST_F(BarRoutines, TheActiveWindowsManagerAndWhetherItTakesInput) {
  ChainBar* bar = NewWindow<ChainBar>();
  bar->SetDockingStyle(dsTop);
  bar->SetBounds(0, 0, 80, 24);
  struct Case {
    const char* Name;
    bool Active, Handle, Enabled;
    bool HasManager, Accessible;
  };
  const Case cases[] = {
      {"none active", false, false, true, false, false},
      {"active without a window", true, false, true, true, false},
      {"active with a window", true, true, true, true, true},
      {"active with a disabled window", true, true, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.Handle && !bar->HandleAllocated()) {
      bar->SetParent(Form);
      bar->HandleNeeded();
    }
    if (bar->HandleAllocated()) win::EnableWindow(bar->Handle(), c.Enabled);
    nbSetActiveBarControl(c.Active ? bar : nullptr);
    EXPECT_EQ(nbGetActiveBarManager(), c.HasManager ? Manager : nullptr);
    EXPECT_EQ(nbIsActiveBarControlAccessible(), c.Accessible);
  }
  // The window freed while active leaves nothing behind.
  win::EnableWindow(bar->Handle(), true);
  Free(bar);
  EXPECT_EQ(nbGetActiveBarManager(), nullptr);
  EXPECT_FALSE(nbIsActiveBarControlAccessible());
  // So does the manager freed while one of its windows is active.
  ChainBar* other = NewWindow<ChainBar>(Form);
  other->HandleNeeded();
  nbSetActiveBarControl(other);
  ASSERT_EQ(nbGetActiveBarManager(), Manager);
  FreeAndNil(Manager);
  EXPECT_EQ(nbGetActiveBarControl(), nullptr);
  EXPECT_EQ(nbGetActiveBarManager(), nullptr);
  EXPECT_FALSE(nbIsActiveBarControlAccessible());
}

TEST_F(BarRoutines, TheActiveChainNeverGivesBackAFreedWindow) {
  // first activated, then second over it; the first freed while second is
  // the head: deactivating or freeing second must not make the freed first
  // the head again.
  for (const bool freeSecond : {false, true}) {
    SCOPED_TRACE(freeSecond ? "second freed" : "second deactivated");
    ChainBar* first = NewWindow<ChainBar>(Form);
    ChainBar* second = NewWindow<ChainBar>(Form);
    first->HandleNeeded();
    second->HandleNeeded();
    first->SetIsActive(true);
    second->SetIsActive(true);
    ASSERT_EQ(nbGetActiveBarControl(), second);
    Free(first);
    EXPECT_EQ(nbGetActiveBarControl(), second);
    if (freeSecond)
      Free(second);
    else
      second->SetIsActive(false);
    EXPECT_EQ(nbGetActiveBarControl(), nullptr);
    EXPECT_EQ(nbGetActiveBarManager(), nullptr);
    EXPECT_FALSE(nbIsActiveBarControlAccessible());
    if (!freeSecond) Free(second);
  }
}

TEST_F(BarRoutines, LinkAndControlAccessorsAcceptNil) {
  TnbBar* bar = NewToolbar({{23, 22}, {23, 22}});
  TnbBarControl* window = Show(bar, dsTop);
  ASSERT_NE(window, nullptr);
  TnbBarItemLink* link = bar->ItemLinks()->Items(1);
  TnbBarItemControl* control = link->Control();
  ASSERT_NE(control, nullptr);
  TnbBarItemControl* linkless =
      NewBy<TnbBarItemControl>(&TnbBarItemControl::CreateEx, static_cast<TCustomnbBarControl*>(window));

  struct Case {
    const char* Name;
    TnbBarItemLink* Link;
    TnbBarItemControl* Control;
    TnbBarItemControl* LinkControl;
    TnbBarItemLink* ControlLink;
    TnbBarItem* Item;
  };
  const Case cases[] = {
      {"nil", nullptr, nullptr, nullptr, nullptr, nullptr},
      {"a shown link and its control", link, control, control, link, link->Item()},
      {"a control without a link", nullptr, linkless, nullptr, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(nbGetItemLinkControl(c.Link), c.LinkControl);
    EXPECT_EQ(nbGetItemLinkItem(c.Link), c.Link ? c.Item : nullptr);
    EXPECT_EQ(nbGetItemControlLink(c.Control), c.ControlLink);
    EXPECT_EQ(nbGetItemControlItem(c.Control), c.Item);
  }
  Free(linkless);

  // A repaint goes to the control's window; nil, and a control whose window
  // has no handle, are ignored.
  nbRepaintItemControl(nullptr);
  ChainBar* handleLess = NewWindow<ChainBar>();
  TnbBarItemControl* unplaced =
      NewBy<TnbBarItemControl>(&TnbBarItemControl::CreateEx, static_cast<TCustomnbBarControl*>(handleLess));
  nbRepaintItemControl(unplaced);
  EXPECT_EQ(handleLess->ItemRepaints, 0);
  ChainBar* placed = NewWindow<ChainBar>(Form);
  placed->SetDockingStyle(dsTop);
  placed->HandleNeeded();
  TnbBarItemControl* onPlaced =
      NewBy<TnbBarItemControl>(&TnbBarItemControl::CreateEx, static_cast<TCustomnbBarControl*>(placed));
  nbRepaintItemControl(onPlaced);
  EXPECT_EQ(placed->ItemRepaints, 1);
  Free(unplaced);
  Free(onPlaced);
  Free(handleLess);
  Free(placed);

  // The links' controls go with their window: the link answers nil then,
  // and still knows its item.
  window->DestroyControls();
  EXPECT_EQ(nbGetItemLinkControl(link), nullptr);
  EXPECT_NE(nbGetItemLinkItem(link), nullptr);
}

TEST_F(BarRoutines, TheOwnerPopupWindowThroughFloatingBarWindows) {
  // A library popup window holding a toolbar; a floating drop-down opened
  // from that toolbar, with a panel inside it.
  TvlCustomPopupWindow* popup = New<TvlCustomPopupWindow>(static_cast<TWinControl*>(Form));
  popup->SetBounds(10, 10, 200, 100);
  popup->HandleNeeded();
  ChainBar* inPopup = NewWindow<ChainBar>(popup);
  inPopup->SetDockingStyle(dsTop);
  inPopup->SetBounds(0, 0, 100, 24);
  inPopup->HandleNeeded();
  ChainMenu* dropDown = NewWindow<ChainMenu>();
  dropDown->Floating = true;
  dropDown->SetParentWindow(Form->Handle());
  dropDown->HandleNeeded();
  ASSERT_EQ(win::GetWindowLongW(dropDown->Handle(), win::GWL_STYLE) & win::WS_CHILD, 0);
  TPanel* inDropDown = New<TPanel>(static_cast<TComponent*>(dropDown));
  inDropDown->SetParent(dropDown);
  inDropDown->HandleNeeded();
  // A floating drop-down whose parent bar has no window.
  ChainBar* handleLess = NewWindow<ChainBar>();
  ChainMenu* orphan = NewWindow<ChainMenu>();
  orphan->Floating = true;
  orphan->SetParentWindow(Form->Handle());
  orphan->HandleNeeded();

  struct Case {
    const char* Name;
    TCustomnbBarControl* ParentBar;
    TWinControl* From;
    bool Follow;
    TvlCustomPopupWindow* Expected;
  };
  const Case cases[] = {
      {"nil", nullptr, nullptr, true, nullptr},
      {"a window without a handle", nullptr, handleLess, true, nullptr},
      {"the toolbar inside the popup", nullptr, inPopup, false, popup},
      {"the popup itself is not its own owner", nullptr, popup, true, nullptr},
      {"the drop-down's panel, following bar owners", inPopup, inDropDown, true, popup},
      {"the drop-down itself, following bar owners", inPopup, dropDown, true, popup},
      {"the drop-down's panel, not following", inPopup, inDropDown, false, nullptr},
      {"a drop-down of a bar without a window", handleLess, orphan, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.ParentBar && c.From != orphan) dropDown->SetParentBar(c.ParentBar);
    if (c.From == orphan) orphan->SetParentBar(c.ParentBar);
    EXPECT_EQ(nbFindOwnerPopupWindow(c.From, c.Follow), c.Expected);
  }
  Free(orphan);
  Free(handleLess);
  Free(dropDown);
  Free(popup);
}

TEST_F(BarRoutines, AnItemGlyphThroughTheControlsGlyphCache) {
  // A glyph whose left half is the transparent colour (red) and right half
  // blue, drawn twice; then the same drawn without a control. The cached
  // picture must look as the direct one, the hook must draw the glyph once
  // when it is cached (not again over the cached picture), and be back
  // afterwards.
  ChainBar* window = NewWindow<ChainBar>(Form);
  TnbBarItemControl* control =
      NewBy<TnbBarItemControl>(&TnbBarItemControl::CreateEx, static_cast<TCustomnbBarControl*>(window));
  TBitmap* glyph = New<TBitmap>();
  glyph->SetPixelFormat(pf24bit);
  glyph->SetSize(8, 8);
  glyph->Canvas()->Brush()->SetColor(clRed);
  glyph->Canvas()->FillRect(TRect{0, 0, 4, 8});
  glyph->Canvas()->Brush()->SetColor(clBlue);
  glyph->Canvas()->FillRect(TRect{4, 0, 8, 8});

  struct Case {
    const char* Name;
    bool WithControl, CacheGlyphs, Shadowed, SecondDisabled;
    int Renders, HookFirst, HookSecond;
  };
  const Case cases[] = {
      {"no control", false, true, false, false, 0, 1, 1},
      {"cached", true, true, false, false, 1, 1, 0},
      {"cached, then another mode", true, true, false, true, 2, 1, 1},
      {"the manager does not cache", true, false, false, false, 0, 1, 1},
      {"a shadowed glyph is never cached", true, true, true, false, 0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Manager->ImageOptions()->SetCacheGlyphs(c.CacheGlyphs);
    control->ResetCaches(false);
    const Integer rendersBefore = control->CachedImageOptions()->RenderCount();
    TnbBarItemControl* with = c.WithControl ? control : nullptr;
    const TRect r{2, 2, 10, 10};
    auto draw = [&](TTestPicture& APicture, TnbBarItemControl* AControl, bool AEnabled) {
      // Shadowed: enabled, effects, selected, shadows, not pressed.
      nbDrawItemGlyph(AControl, APicture.DC(), nullptr, r, r, glyph, nullptr, -1, clRed, AEnabled, false, c.Shadowed,
                      c.Shadowed, false, false, c.Shadowed, false, false, true);
    };
    vlCustomDrawImageProc = &CountingHook;
    TTestPicture first(12, 12, clWhite), second(12, 12, clWhite), direct(12, 12, clWhite);
    gHookCalls = 0;
    draw(first, with, true);
    EXPECT_EQ(gHookCalls, c.HookFirst);
    gHookCalls = 0;
    draw(second, with, !c.SecondDisabled);
    EXPECT_EQ(gHookCalls, c.HookSecond);
    EXPECT_EQ(vlCustomDrawImageProc, &CountingHook);
    EXPECT_EQ(control->CachedImageOptions()->RenderCount() - rendersBefore, c.Renders);
    vlCustomDrawImageProc = nullptr;
    draw(direct, nullptr, true);
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 12; ++x) ASSERT_EQ(first.Pixel(x, y), direct.Pixel(x, y)) << x << "," << y;
    EXPECT_EQ(first.Pixel(3, 5), 0xFFFFFFu);  // red is see-through
    if (!c.Shadowed) EXPECT_EQ(first.Pixel(8, 5), 0x0000FFu);
  }
  // An empty glyph rectangle or no DC draws nothing and renders no cache.
  Manager->ImageOptions()->SetCacheGlyphs(true);
  control->ResetCaches(false);
  const Integer renders = control->CachedImageOptions()->RenderCount();
  TTestPicture untouched(12, 12, clWhite);
  for (const TRect& r : {TRect{4, 4, 4, 10}, TRect{4, 10, 10, 4}})
    nbDrawItemGlyph(control, untouched.DC(), nullptr, r, r, glyph, nullptr, -1, clNone, true, false, false, false,
                    false, false, false, false, false, true);
  nbDrawItemGlyph(control, nullptr, nullptr, TRect{0, 0, 8, 8}, TRect{0, 0, 8, 8}, glyph, nullptr, -1, clNone, true,
                  false, false, false, false, false, false, false, false, true);
  EXPECT_EQ(control->CachedImageOptions()->RenderCount(), renders);
  EXPECT_EQ(untouched.Pixel(6, 6), 0xFFFFFFu);
  Free(glyph);
  Free(control);
  Free(window);
}

TEST_F(BarRoutines, TheSharedFlatPainterIsMadeOnce) {
  TnbBarFlatPainter* painter = nbGetSharedFlatPainter();
  ASSERT_NE(painter, nullptr);
  EXPECT_EQ(painter->ClassType(), TnbBarFlatPainter::StaticClass());
  EXPECT_EQ(nbGetSharedFlatPainter(), painter);
}
