// The toolbar window's frame on the headless screen: where the content
// starts for each look and side, the hit codes of a floating and a docked
// window (borders with their corners, caption, close button, mark, items,
// the gaps between them, a status-bar grip), a press on an empty place that
// starts the bars' own drag, the hatched look while another manager
// customizes, and reference pictures of docked, truncated, floating and
// status-bar-like bars in the enhanced and the standard look.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "lib/bars/controls/nbBarItemControls.h"
#include "lib/bars/painters/nbBarPainters.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/lookandfeel/vlLookAndFeelPainters.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/FontMap.h"
#include "platform/win/Gdi.h"
#include "tests/lib/bars/windows/ToolbarFixture.h"
#include "tests/support/ReferencePictures.h"

namespace {

using toolbartest::TTestButton;

const char* const kPictureFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// An item whose control frames its bounds and writes its caption, so that
// the pictures show where the frame puts the items.
class TFramedItem : public TnbBarButton {
  CL_CLASS(TFramedItem, TnbBarButton)
};

// An item that wants to know when its control is not shown.
class THidingItem : public TFramedItem {
  CL_CLASS(THidingItem, TFramedItem)
 public:
  Boolean NeedsHideControl() override { return true; }
  void HideControl(TObject*) override { ++Hidden; }
  int Hidden = 0;
};

class TFramedControl : public TnbBarItemControl {
  CL_CLASS(TFramedControl, TnbBarItemControl)
 public:
  void DoPaint(const TRect& ARect, TnbBarPaintType) override {
    TvlCanvas* canvas = GetCanvas();
    Painter()->DrawBackground(this, canvas->Handle(), ARect, GetBkBrush(), false);
    canvas->FrameRect(ARect, clBtnShadow);
    canvas->Brush()->SetStyle(bsClear);
    canvas->Font()->SetColor(clBtnText);
    if (!IsVertical()) canvas->DrawTexT(Item()->Caption(), ARect, taCenter, vaCenter, false, false);
  }
};

// A window that says another manager customizes.
class THatchedToolbar : public TnbBarControl {
  CL_CLASS(THatchedToolbar, TnbBarControl)
 public:
  Boolean IsOtherManagerCustomizing() override { return true; }
};

class THatchedBar : public TnbBar {
  CL_CLASS(THatchedBar, TnbBar)
 public:
  TnbBarControlClassRef GetBarControlClass() override { return ClassOf<THatchedToolbar>(); }
};

// A window that ends the bars' moving loop as soon as it starts, noting it.
class TDragNotingToolbar : public TnbBarControl {
  CL_CLASS(TDragNotingToolbar, TnbBarControl)
 public:
  void MovingChanged(Boolean AMoving) override {
    inherited::MovingChanged(AMoving);
    if (AMoving) {
      ++Drags;
      win::ReleaseCapture();
    }
  }
  static inline int Drags = 0;
};

class TDragNotingBar : public TnbBar {
  CL_CLASS(TDragNotingBar, TnbBar)
 public:
  TnbBarControlClassRef GetBarControlClass() override { return ClassOf<TDragNotingToolbar>(); }
};

}  // namespace

CL_IMPLEMENT_CLASS(TFramedItem)
CL_IMPLEMENT_CLASS(THidingItem)
CL_IMPLEMENT_CLASS(TFramedControl)
CL_IMPLEMENT_CLASS(THatchedToolbar)
CL_IMPLEMENT_CLASS(THatchedBar)
CL_IMPLEMENT_CLASS(TDragNotingToolbar)
CL_IMPLEMENT_CLASS(TDragNotingBar)

namespace {

class ToolbarFrameTest : public toolbartest::ToolbarFixture {
 protected:
  void SetUp() override {
    ToolbarFixture::SetUp();
    Manager->SetHideFloatingBarsWhenInactive(false);
    nbRegisterItemControlClass(TFramedItem::StaticClass(), ClassOf<TFramedControl>());
    // The items get their controls as the real measure gives them.
    nbSetToolbarItemMeasure([](TnbBarControl* ABarControl, TnbBarItemLink* ALink) {
      ALink->CreateControl();
      return toolbartest::SizeFromTag(ABarControl, ALink);
    });
  }
  void TearDown() override {
    ToolbarFixture::TearDown();
    nbUnregisterItemControlClass(TFramedItem::StaticClass());
  }
  // A bar of the given class with framed buttons named A, B, C ...
  template <class TBarClass = TnbBar>
  TnbBar* FramedBar(const char16_t* ACaption, std::initializer_list<TTestButton> AButtons) {
    TnbBar* bar = New<TBarClass>(static_cast<TComponent*>(Form));
    bar->SetParentComponent(Manager);
    bar->SetCaption(ACaption);
    Char name = u'A';
    for (const TTestButton& b : AButtons) {
      auto* item = New<TFramedItem>(static_cast<TComponent*>(Form));
      item->SetCategory(0);
      item->SetCaption(String(1, name++));
      item->SetTag(b.Width * 1000 + b.Height);
      bar->ItemLinks()->Add(item)->SetBeginGroup(b.BeginGroup);
    }
    return bar;
  }
  // The hit code the window system gets at a window point, and the window's
  // own code.
  struct THit {
    Integer Result;
    Integer Own;
    bool operator==(const THit&) const = default;
  };
  static THit HitAt(TnbBarControl* AControl, Integer X, Integer Y) {
    win::RECT w{};
    win::GetWindowRect(AControl->Handle(), &w);
    const Integer result = Integer(win::SendMessageW(AControl->Handle(), win::WM_NCHITTEST, 0,
                                                     win::MAKELPARAM(w.left + X, w.top + Y)));
    return THit{result, AControl->HitTestCode()};
  }
  // A window point of a client point.
  static TPoint InWindow(TnbBarControl* AControl, Integer X, Integer Y) {
    const TPoint o = AControl->ClientOriginInWindow();
    return TPoint{o.X + X, o.Y + Y};
  }
};

constexpr Integer Client = 1, Caption = 2, Close = 20, Left = 10, Right = 11, Top = 12, Bottom = 15,
                  BottomRight = 17;

}  // namespace

TEST_F(ToolbarFrameTest, ContentOffsetsByLookAndSide) {
  struct Case {
    const char* Name;
    TnbBarManagerStyle Style;
    TnbBarDockingStyle Side;
    bool StatusBar;
    TRect Offsets;
  };
  // Frame 4, caption 20 + 1; the looks add 4 at the sides, 2 above and 1
  // below the caption's area. Docked: 2 on every side and the grip's fingers
  // on the leading side (standard 2 x 3 + 2 + 1, enhanced 3 + 1 + 2).
  const Case cases[] = {
      {"enhanced top", bmsEnhanced, dsTop, false, {8, 2, 2, 2}},
      {"enhanced bottom", bmsEnhanced, dsBottom, false, {8, 2, 2, 2}},
      {"enhanced left", bmsEnhanced, dsLeft, false, {2, 8, 2, 2}},
      {"enhanced right", bmsEnhanced, dsRight, false, {2, 8, 2, 2}},
      {"enhanced floating", bmsEnhanced, dsNone, false, {8, 4 + 21 + 2, 8, 5}},
      {"standard top", bmsStandard, dsTop, false, {11, 2, 2, 2}},
      {"standard left", bmsStandard, dsLeft, false, {2, 11, 2, 2}},
      {"standard floating", bmsStandard, dsNone, false, {8, 27, 8, 5}},
      // No border, at the bottom across the row: the top border and the
      // size grip's width (a horizontal scroll bar's arrow).
      {"status bar", bmsEnhanced, dsBottom, true, {0, 2, 17, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Manager->SetStyle(c.Style);
    TnbBar* bar = NewToolbar({{30, 22}});
    if (c.StatusBar) {
      bar->SetBorderStyle(bbsNone);
      bar->SetWholeRow(true);
      bar->SetSizeGrip(true);
    }
    TnbBarControl* control = Show(bar, c.Side);
    ASSERT_NE(control, nullptr);
    TnbBarPainter* painter = control->GetPainter();
    EXPECT_EQ(painter->GetToolbarContentOffsets(bar, c.Side, control->HasSizeGrip()), c.Offsets);
    // The window's client area lies there.
    EXPECT_EQ(control->ClientOriginInWindow(), (TPoint{c.Offsets.Left, c.Offsets.Top}));
    EXPECT_EQ(control->Width() - control->ClientWidth(), c.Offsets.Left + c.Offsets.Right);
    EXPECT_EQ(control->Height() - control->ClientHeight(), c.Offsets.Top + c.Offsets.Bottom);
    Free(bar);
    Pump();
  }
}

TEST_F(ToolbarFrameTest, FloatingHitCodes) {
  // 30, 30, a group, 30: the gap of the group between the second and third.
  TnbBar* bar = FramedBar(u"Araçlar", {{30, 22}, {30, 22}, {30, 22, true}});
  bar->SetFloatClientWidth(96);
  TnbBarControl* c = Show(bar, dsNone);
  ASSERT_NE(c, nullptr);
  ASSERT_TRUE(c->IsMarkVisible());
  ASSERT_TRUE(c->HasCloseButton());
  const Integer w = c->Width(), h = c->Height();
  TRect caption{}, mark{};
  c->GetCaptionRect(caption);
  c->GetMarkRect(mark);
  const TRect close = c->GetCloseButtonRect();
  const TPoint onMark = InWindow(c, mark.Left + 3, mark.Top + 3);
  const TPoint onClose = InWindow(c, close.Left + 3, close.Top + 3);
  const TPoint gap = InWindow(c, 62, 10);
  const TPoint onItem = InWindow(c, 10, 10);
  struct Case {
    const char* Name;
    TPoint At;
    THit Hit;
  };
  // Top, right, bottom, left: the first strip that holds the point wins.
  const Case cases[] = {
      {"top-left corner", {0, 0}, {Top, Top}},
      {"top-right corner", {w - 1, 0}, {Top, Top}},
      {"bottom-right corner", {w - 1, h - 1}, {Right, Right}},
      {"bottom-left corner", {0, h - 1}, {Bottom, Bottom}},
      {"left border", {1, h / 2}, {Left, Left}},
      {"right border", {w - 2, h / 2}, {Right, Right}},
      {"top border", {w / 2, 3}, {Top, Top}},
      {"bottom border", {w / 2, h - 4}, {Bottom, Bottom}},
      {"caption", {caption.Left + 40, caption.Top + 5}, {Client, Caption}},
      {"below the caption", {caption.Left + 40, caption.Bottom + 1}, {Client, Caption}},
      {"mark", onMark, {Client, Client}},
      // The look lets the window system handle the close button.
      {"close button", onClose, {Close, Client}},
      {"gap of a group", gap, {Client, Caption}},
      {"item", onItem, {Client, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    EXPECT_EQ(HitAt(c, k.At.X, k.At.Y), k.Hit);
  }
  // The base look draws its close button itself.
  TnbBarPainter* base = New<TnbBarPainter>(TvlCustomLookAndFeelPainterClass());
  c->SetPainter(base);
  const TRect baseClose = c->GetCloseButtonRect();
  const TPoint at = InWindow(c, baseClose.Left + 2, baseClose.Top + 2);
  EXPECT_EQ(HitAt(c, at.X, at.Y), (THit{Client, Close}));
  c->SetPainter(nullptr);
  Free(base);
}

TEST_F(ToolbarFrameTest, DockedHitCodes) {
  TnbBar* bar = FramedBar(u"Dosya", {{30, 22}, {30, 22}, {30, 22, true}});
  TnbBarControl* c = Show(bar, dsTop);
  ASSERT_TRUE(c->IsMarkVisible());
  TRect mark{};
  c->GetMarkRect(mark);
  const TPoint onMark = InWindow(c, mark.Left + 2, 5);
  struct Case {
    const char* Name;
    TPoint At;
    THit Hit;
  };
  const Case cases[] = {
      {"grip", {4, 10}, {Client, Caption}},
      {"top border", {20, 0}, {Client, Caption}},
      {"bottom border", {20, c->Height() - 1}, {Client, Caption}},
      {"gap of a group", InWindow(c, 62, 10), {Client, Caption}},
      {"item", InWindow(c, 10, 10), {Client, Client}},
      // The mark keeps the default answer for its own handling.
      {"mark", onMark, {Client, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    EXPECT_EQ(HitAt(c, k.At.X, k.At.Y), k.Hit);
  }
}

TEST_F(ToolbarFrameTest, AStatusBarLikeBarsGripAnswersBottomRight) {
  TnbBar* bar = FramedBar(u"Durum", {{60, 20}});
  bar->SetBorderStyle(bbsNone);
  bar->SetWholeRow(true);
  bar->SetSizeGrip(true);
  TnbBarControl* c = Show(bar, dsBottom);
  ASSERT_TRUE(bar->IsStatusBarLike());
  ASSERT_TRUE(c->HasSizeGrip());
  const TRect grip = c->GetSizeGripRect();
  EXPECT_EQ(grip.Width(), 17);
  EXPECT_EQ(grip.Right, c->ClientWidth() + 17);
  EXPECT_EQ(grip.Bottom, c->ClientHeight());
  const TPoint onGrip = InWindow(c, grip.Right - 3, grip.Bottom - 3);
  EXPECT_EQ(HitAt(c, onGrip.X, onGrip.Y), (THit{BottomRight, BottomRight}));
  // The top border above the grip drags the bar like any empty place.
  EXPECT_EQ(HitAt(c, onGrip.X, 0), (THit{Client, Caption}));
  const TPoint empty = InWindow(c, 100, 5);
  EXPECT_EQ(HitAt(c, empty.X, empty.Y), (THit{Client, Caption}));
}

// A press on an empty place arrives as a client press and starts the bars'
// own moving loop; the window system never moves the window itself.
TEST_F(ToolbarFrameTest, APressOnAnEmptyPlaceStartsTheBarsDrag) {
  struct Case {
    const char* Name;
    TnbBarDockingStyle Side;
    bool OnGrip;
  };
  const Case cases[] = {
      {"docked, between items", dsTop, false},
      {"docked, on the grip", dsTop, true},
      {"floating, between items", dsNone, false},
      {"floating, on the caption", dsNone, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    TnbBar* bar = FramedBar<TDragNotingBar>(u"Sürükle", {{30, 22}, {30, 22}, {30, 22, true}});
    bar->SetFloatClientWidth(96);
    TnbBarControl* c = Show(bar, k.Side);
    ASSERT_NE(c, nullptr);
    TDragNotingToolbar::Drags = 0;
    const win::RECT before = [&] {
      win::RECT r{};
      win::GetWindowRect(c->Handle(), &r);
      return r;
    }();
    TPoint at = c->ClientToScreen(TPoint{62, 10});
    if (k.OnGrip) at = k.Side == dsNone ? TPoint{before.left + 40, before.top + 10} : TPoint{before.left + 4, before.top + 10};
    Display.MouseMove(at.X, at.Y);
    Pump();
    Display.MouseDown(at.X, at.Y);
    Pump();
    Display.MouseUp(at.X, at.Y);
    Pump();
    EXPECT_EQ(TDragNotingToolbar::Drags, 1);
    EXPECT_EQ(c->HitTestCode(), Caption);
    Free(bar);
    Pump();
  }
}

// Painting tells the items that ask for it that their controls are not
// shown: a personalized toolbar shows only the most recently used items that
// fit.
TEST_F(ToolbarFrameTest, ItemsNotShownAreToldTheirControlIsHidden) {
  nbRegisterItemControlClass(THidingItem::StaticClass(), ClassOf<TFramedControl>());
  Finally unregister([] { nbUnregisterItemControlClass(THidingItem::StaticClass()); });
  TnbBar* bar = Manager->Bars()->Add();
  bar->SetCaption(u"Gizli");
  std::vector<THidingItem*> items;
  for (int i = 0; i < 6; ++i) {
    auto* item = New<THidingItem>(static_cast<TComponent*>(Form));
    item->SetCategory(0);
    item->SetTag(40 * 1000 + 22);
    bar->ItemLinks()->Add(item);
    items.push_back(item);
  }
  bar->SetDockedLeft(0);
  TnbBarControl* c = Show(bar, dsTop);
  // The most recent items that fit in 150 pixels.
  c->GetSizeForWidth(dsTop, 150);
  ASSERT_GT(bar->ItemLinks()->RecentItemCount(), 0);
  for (THidingItem* item : items) item->Hidden = 0;
  win::RedrawWindow(c->Handle(), nullptr, nullptr, win::RDW_INVALIDATE | win::RDW_UPDATENOW);
  Pump();
  int told = 0;
  for (Integer i = 0; i < bar->ItemLinks()->Count(); ++i) {
    TnbBarItemLink* link = bar->ItemLinks()->Items(i);
    const int hidden = static_cast<THidingItem*>(link->Item())->Hidden;
    EXPECT_EQ(hidden > 0, link->VisibleIndex() == -1) << i;
    told += hidden > 0 ? 1 : 0;
  }
  EXPECT_GT(told, 0);
}

// While another manager customizes, the frame and the client area are drawn
// hatched.
TEST_F(ToolbarFrameTest, HatchedWhileAnotherManagerCustomizes) {
  TnbBar* plain = FramedBar(u"Düz", {{30, 22}});
  TnbBar* hatched = FramedBar<THatchedBar>(u"Tar", {{30, 22}});
  TnbBarControl* a = Show(plain, dsNone);
  TnbBarControl* b = Show(hatched, dsNone);
  b->SetBounds(a->Left() + a->Width() + 20, a->Top(), a->Width(), a->Height());
  Pump();
  for (TnbBarControl* c : {a, b})
    win::RedrawWindow(c->Handle(), nullptr, nullptr, win::RDW_INVALIDATE | win::RDW_FRAME | win::RDW_UPDATENOW);
  Pump();
  Display.Compose();
  // Both bars are alike but for their captions: the pixels that differ at
  // the same place of the two windows are the hatch's.
  win::RECT ra{}, rb{};
  win::GetWindowRect(a->Handle(), &ra);
  win::GetWindowRect(b->Handle(), &rb);
  ASSERT_EQ(ra.right - ra.left, rb.right - rb.left);
  const TPoint o = a->ClientOriginInWindow();
  auto pixel = [&](const win::RECT& AWindow, Integer X, Integer Y) {
    return Display.Pixels()[size_t(AWindow.top + Y) * size_t(Display.Width()) + size_t(AWindow.left + X)] & 0xFFFFFF;
  };
  auto differing = [&](const TRect& AArea) {
    int n = 0;
    for (Integer y = AArea.Top; y < AArea.Bottom; ++y)
      for (Integer x = AArea.Left; x < AArea.Right; ++x) n += pixel(ra, x, y) != pixel(rb, x, y) ? 1 : 0;
    return n;
  };
  const Integer h = a->Height(), w = a->Width();
  EXPECT_GT(differing(TRect{o.X, o.Y, o.X + a->ClientWidth(), o.Y + a->ClientHeight()}), 20) << "client area";
  EXPECT_GT(differing(TRect{0, h - 4, w, h}), 10) << "frame below the client area";
}

// --- Pictures --------------------------------------------------------------------------------

namespace {

class ToolbarFramePicturesTest : public ToolbarFrameTest {
 protected:
  void SetUp() override {
    if (access(kPictureFont, R_OK) != 0) GTEST_SKIP() << "picture font missing: " << kPictureFont;
    win::fontmap::SetFontFileOverride(kPictureFont);
    ToolbarFrameTest::SetUp();
    Form->SetBounds(0, 0, 360, 220);
    Form->SetColor(clAppWorkSpace);
    Manager->Font()->SetName(u"Tahoma");
    Manager->Font()->SetHeight(-11);
  }
  void TearDown() override {
    ToolbarFrameTest::TearDown();
    win::fontmap::SetFontFileOverride("");
  }
  // The scene: two bars in the top dock (the second truncated), a vertical
  // bar in the left dock, a status-bar-like bar with its grip at the bottom
  // and a floating bar with caption, mark and close button.
  void BuildScene() {
    TnbBar* file = FramedBar(u"Dosya", {{30, 22}, {30, 22}, {30, 22, true}});
    file->SetDockedLeft(0);
    Show(file, dsTop);
    TnbBar* edit = FramedBar(u"Düzen", {{40, 22}, {40, 22}, {40, 22}, {40, 22}, {40, 22}, {40, 22}});
    edit->SetDockedLeft(150);
    Show(edit, dsTop);
    TnbBar* side = FramedBar(u"Yan", {{30, 22}, {30, 22, true}});
    side->SetDockedTop(10);
    Show(side, dsLeft);
    TnbBar* status = FramedBar(u"Durum", {{80, 20}});
    status->SetBorderStyle(bbsNone);
    status->SetWholeRow(true);
    status->SetSizeGrip(true);
    Show(status, dsBottom);
    TnbBar* tools = FramedBar(u"Araçlar", {{30, 22}, {30, 22}, {30, 22, true}});
    tools->SetFloatClientWidth(96);
    TnbBarControl* floating = Show(tools, dsNone);
    floating->SetBounds(140, 70, floating->Width(), floating->Height());
    ASSERT_TRUE(edit->Control()->Truncated());
  }
  // A screen area, enlarged.
  void ExpectArea(const std::string& AName, const TRect& AArea, int AScale) {
    Form->Invalidate();
    win::RedrawWindow(nullptr, nullptr, nullptr,
                      win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_FRAME | win::RDW_ALLCHILDREN | win::RDW_UPDATENOW);
    Pump();
    Display.Compose();
    const int w = AArea.Width(), h = AArea.Height();
    std::vector<uint32_t> big(size_t(w * AScale) * size_t(h * AScale));
    const std::vector<uint32_t>& screen = Display.Pixels();
    for (int y = 0; y < h * AScale; ++y)
      for (int x = 0; x < w * AScale; ++x)
        big[size_t(y) * size_t(w * AScale) + size_t(x)] =
            screen[size_t(AArea.Top + y / AScale) * size_t(Display.Width()) + size_t(AArea.Left + x / AScale)];
    testing_support::ExpectMatchesReference(big.data(), w * AScale, h * AScale,
                                            std::string(CL_SOURCE_DIR) + "/tests/lib/bars/reference/" + AName + ".png",
                                            AName);
  }
};

}  // namespace

TEST_F(ToolbarFramePicturesTest, TheEnhancedLook) {
  BuildScene();
  ExpectArea("toolbar-frames-enhanced", TRect{0, 0, 360, 220}, 2);
}

TEST_F(ToolbarFramePicturesTest, TheStandardLook) {
  Manager->SetStyle(bmsStandard);
  BuildScene();
  ExpectArea("toolbar-frames-standard", TRect{0, 0, 360, 220}, 2);
}

// The small marks enlarged: the grip and the truncated bar's mark with its
// customize arrow and chevrons, and the floating caption's mark.
TEST_F(ToolbarFramePicturesTest, MarksAndGripsEnlarged) {
  BuildScene();
  TnbBarControl* edit = nullptr;
  TnbBarControl* tools = nullptr;
  for (Integer i = 0; i < Manager->Bars()->Count(); ++i) {
    TnbBar* bar = Manager->Bars()->Bars(i);
    if (bar->Caption() == u"Düzen") edit = bar->Control();
    if (bar->Caption() == u"Araçlar") tools = bar->Control();
  }
  ASSERT_NE(edit, nullptr);
  ASSERT_NE(tools, nullptr);
  win::RECT e{}, t{};
  win::GetWindowRect(edit->Handle(), &e);
  win::GetWindowRect(tools->Handle(), &t);
  ExpectArea("toolbar-mark-enhanced", TRect{e.right - 24, e.top, e.right, e.bottom}, 8);
  ExpectArea("toolbar-grip-enhanced", TRect{e.left, e.top, e.left + 24, e.bottom}, 8);
  ExpectArea("toolbar-caption-enhanced", TRect{t.left, t.top, t.left + 60, t.top + 30}, 6);
}
