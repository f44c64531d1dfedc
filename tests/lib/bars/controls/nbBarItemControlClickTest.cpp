// The item control's click, hot part, selection and notifications against
// a real toolbar window: the order a click runs in, the pressed state, the
// recent lists, the part under the mouse and what each change repaints.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "lib/bars/windows/nbBarControls.h"
#include "lib/foundation/nbCore.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Forms.h"
#include "tests/lib/bars/controls/ItemControlsFixture.h"

using namespace controlstest;

namespace {

class TClickRecorder : public TObject {
  CL_CLASS(TClickRecorder, TObject)
 public:
  TnbBarItemLink* Link{};
  void Clicked(TObject* Sender) {
    TnbBarItem* item = static_cast<TnbBarItem*>(Sender);
    Log().push_back(std::string("click") + (item->ClickItemLink() == Link ? " with its link" : " without link") +
                    (Link && Link->Control() && Link->Control()->IsPressed() ? " pressed" : ""));
    if (Raise) throw Exception(u"handler failed");
  }
  void ClickItem(TnbBarManager*, TnbBarItem*) { Log().push_back("manager told"); }
  void Failed(TObject*, const Exception& E) { Log().push_back("failed: " + Narrow(E.Message())); }
  Boolean Raise{};
};

}  // namespace

CL_IMPLEMENT_CLASS(TClickRecorder)

namespace {

class ItemControlClickTest : public ItemControlsFixture {
 protected:
  void SetUp() override {
    ItemControlsFixture::SetUp();
    Recorder = New<TClickRecorder>();
  }
  void TearDown() override {
    ItemControlsFixture::TearDown();
    Free(Recorder);
  }
  TClickRecorder* Recorder{};
};

// The pressed state while the handler runs (a keyboard click): any control
// but a button that does not unclick after doing, unless the click closes
// menus on a bar window that vanishes on a command.
TEST_F(ItemControlClickTest, PressedWhileTheHandlerRuns) {
  struct Row {
    const char* Name;
    Boolean NotAButton;
    Boolean UnclickAfterDoing;
    Boolean Popup;
    const char* Seen;
  };
  const Row rows[] = {
      {"button", false, true, false, "click with its link pressed"},
      {"button without unclick after doing", false, false, false, "click with its link"},
      {"application menu button", true, false, false, "click with its link pressed"},
      {"button on a bar that vanishes on a command", false, true, true, "click with its link"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    Log().clear();
    Window()->Popup = row.Popup;
    TnbBarItemLink* link = row.NotAButton ? AddItem<TnbBarApplicationMenuButtonItem>(u"Menu") : AddItem(u"Run");
    link->Item()->SetUnclickAfterDoing(row.UnclickAfterDoing);
    link->Item()->OnClick = TNotifyEvent(Recorder, &TClickRecorder::Clicked);
    Recorder->Link = link;
    const Integer uses = link->UseCount();
    link->Control()->Click(false);
    const auto clicked = std::find_if(Log().begin(), Log().end(), [](const std::string& S) { return S.rfind("click", 0) == 0; });
    ASSERT_NE(clicked, Log().end());
    EXPECT_EQ(*clicked, row.Seen);
    EXPECT_FALSE(link->Control()->IsPressed());
    EXPECT_EQ(link->Item()->ClickItemLink(), nullptr);
    EXPECT_EQ(link->UseCount(), uses + 1);
  }
}

// A failing handler goes to the application's handler; the pressed state
// and the click link are cleared all the same.
TEST_F(ItemControlClickTest, FailingHandlerLeavesNoPressedState) {
  TnbBarItemLink* link = AddItem(u"Fail");
  link->Item()->OnClick = TNotifyEvent(Recorder, &TClickRecorder::Clicked);
  Manager->OnClickItem = TnbBarClickItemEvent(Recorder, &TClickRecorder::ClickItem);
  Recorder->Link = link;
  Recorder->Raise = true;
  Application->SetOnException(TExceptionEvent(Recorder, &TClickRecorder::Failed));
  Finally restore([] { Application->SetOnException(TExceptionEvent()); });
  link->Control()->Click(false);
  // The button closes what it opened first (a repaint); the unpressed
  // control repaints last.
  EXPECT_EQ(Log(), (std::vector<std::string>{"repaint Fail", "manager told", "click with its link pressed",
                                              "failed: handler failed", "repaint Fail"}));
  EXPECT_FALSE(link->Control()->IsPressed());
  EXPECT_EQ(link->Item()->ClickItemLink(), nullptr);
}

// Press presses and clicks an enabled control; a disabled one does nothing.
TEST_F(ItemControlClickTest, PressClicksEnabledControlsOnly) {
  TnbBarItemLink* link = AddItem(u"Go");
  link->Item()->OnClick = TNotifyEvent(Recorder, &TClickRecorder::Clicked);
  Recorder->Link = link;
  link->Control()->Press(false);
  EXPECT_EQ(Log(), (std::vector<std::string>{"repaint Go", "click with its link pressed", "repaint Go"}));
  link->Item()->SetEnabled(false);
  Log().clear();
  link->Control()->Press(false);
  EXPECT_TRUE(Log().empty());
}

// The part under the mouse: -1 outside, the first part holding the point,
// 100 inside but over no part; a disabled control keeps -1 and is not
// repainted by moves.
TEST_F(ItemControlClickTest, HotPart) {
  TnbBarItemLink* link = AddItem(u"Hot");
  link->SetItemRect(TRect{10, 2, 50, 24});
  TnbBarItemControl* control = link->Control();
  control->CalcParts();
  EXPECT_EQ(control->PartCount(), 1);
  struct Row {
    TPoint Point;
    Integer Part;
  };
  const Row rows[] = {{{9, 10}, -1}, {{10, 2}, 0}, {{49, 23}, 0}, {{50, 10}, -1}, {{30, 24}, -1}};
  for (const Row& row : rows) EXPECT_EQ(control->GetPartAt(row.Point), row.Part) << row.Point.X << "," << row.Point.Y;

  // No parts: every inside point is over no part.
  link->SetItemRect(TRect{10, 2, 50, 24});
  control->GetPartCount();
  Log().clear();
  control->MouseEnter({}, 20, 10);
  EXPECT_EQ(control->HotPartIndex(), 0);
  control->MouseMove({}, 21, 10);
  EXPECT_EQ(Log(), (std::vector<std::string>{"repaint Hot"}));
  control->MouseLeave();
  EXPECT_EQ(control->HotPartIndex(), -1);
  link->SetItemRect(TRect{10, 2, 80, 24});
  control->MouseMove({}, 60, 10);
  EXPECT_EQ(control->HotPartIndex(), 100);

  control->MouseLeave();
  link->Item()->SetEnabled(false);
  Log().clear();
  control->MouseEnter({}, 20, 10);
  control->MouseMove({}, 22, 10);
  EXPECT_EQ(control->HotPartIndex(), -1);
  EXPECT_TRUE(Log().empty());
}

// What each change repaints: the control alone, or the bar (a new layout).
TEST_F(ItemControlClickTest, RepaintOrRelayoutPerChange) {
  TnbBarItemLink* link = AddItem(u"Look", 0);
  TnbBarItemControl* control = link->Control();
  struct Row {
    const char* Name;
    std::function<void()> Change;
    std::vector<std::string> Seen;
  };
  const Row rows[] = {
      {"caption", [&] { control->CaptionChanged(); }, {"repaint bar"}},
      {"caption of a client-aligned control on a stretching bar",
       [&] {
         Window()->AlignItems = true;
         Window()->Options.Include(bboExtendItemWhenAlignedToClient);
         link->Item()->SetAlign(iaClient);
         Log().clear();
         control->CaptionChanged();
       },
       {"repaint Look"}},
      {"begin group", [&] { control->BeginGroupChanged(); }, {"repaint bar"}},
      {"width on a toolbar", [&] { control->WidthChanged(); }, {"repaint bar"}},
      {"visibility", [&] { control->VisibilityChanged(); }, {"repaint bar"}},
      {"enabled", [&] { control->EnabledChanged(); }, {"repaint Look"}},
      {"glyph of the same shape", [&] { control->GlyphChanged(); }, {"repaint Look"}},
      {"large glyph at the small size", [&] { control->LargeGlyphChanged(); }, {}},
      {"item look", [&] { control->ItemLookChanged(); }, {"repaint Look"}},
      {"hot glyph", [&] { control->HotGlyphChanged(); }, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    Log().clear();
    row.Change();
    EXPECT_EQ(Log(), row.Seen);
  }
}

// What the link's own values and the item's tell the control: each change
// reaches it once, and an item's value that the link overrides does not.
TEST_F(ItemControlClickTest, LinkAndItemChangesReachTheControl) {
  TnbBarItemLink* link = AddItem(u"Look", 0);
  TnbBarItemControl* control = link->Control();
  TBitmap* picture = New<TBitmap>();
  Finally freePicture([&] { Free(picture); });
  picture->SetSize(16, 16);
  struct Row {
    const char* Name;
    std::function<void()> Change;
    std::vector<std::string> Seen;
    bool CacheReset;
  };
  const Row rows[] = {
      {"the link's caption", [&] { link->SetUserCaption(u"Own"); }, {"repaint bar"}, false},
      {"the item's caption under the link's", [&] { link->Item()->SetCaption(u"Item's"); }, {}, false},
      {"the link's caption dropped", [&] { link->SetUserDefine(link->UserDefine() - TnbBarUserDefines{udCaption}); },
       {"repaint bar"}, false},
      {"the item's caption again", [&] { link->Item()->SetCaption(u"Look"); }, {"repaint bar"}, false},
      {"begin group", [&] { link->SetBeginGroup(true); }, {"repaint bar"}, false},
      {"the same begin group", [&] { link->SetBeginGroup(true); }, {}, false},
      {"the link's width", [&] { link->SetUserWidth(40); }, {"repaint bar"}, false},
      {"the link's glyph", [&] { link->SetUserGlyph(picture); }, {"repaint bar"}, true},
      {"the item's glyph under the link's", [&] { link->Item()->SetImageIndex(1); }, {}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    control->CachedImageOptions()->SetCached(true);
    Log().clear();
    row.Change();
    EXPECT_EQ(Log(), row.Seen);
    EXPECT_EQ(!control->CachedImageOptions()->Cached(), row.CacheReset);
  }
}

// The selected control's destruction: moved outside customizing, kept while
// customizing.
TEST_F(ItemControlClickTest, SelectionWhenTheSelectedControlGoes) {
  TnbBarItemLink* first = AddItem(u"First");
  Window()->SetSelectedControl(first->Control());
  first->Control()->Activate(false, true);
  EXPECT_TRUE(first->Control()->IsSelected());
  first->DestroyControl();
  EXPECT_EQ(Window()->SelectedLink(), nullptr);

  first->CreateControl();
  Window()->SetSelectedControl(first->Control());
  Manager->SetDesigning(true, false);
  first->DestroyControl();
  EXPECT_EQ(Window()->SelectedLink(), first);
  first->CreateControl();
  EXPECT_TRUE(first->Control()->IsSelected());
  // The link itself going leaves no selection behind.
  Free(first);
  EXPECT_EQ(Window()->SelectedLink(), nullptr);
  Manager->SetDesigning(false, false);
}

// A disabled control selected by the mouse does not count as selected.
TEST_F(ItemControlClickTest, DisabledControlSelectedByMouse) {
  TnbBarItemLink* link = AddItem(u"Off");
  Window()->SetSelectedControl(link->Control());
  link->Control()->SetSelectedByMouse(true);
  EXPECT_TRUE(link->Control()->IsSelected());
  link->Item()->SetEnabled(false);
  // Disabling drops the selection of the bar window.
  EXPECT_EQ(Window()->SelectedLink(), nullptr);
  Window()->SetSelectedLink(link);
  EXPECT_FALSE(link->Control()->IsSelected());
  link->Control()->SetSelectedByMouse(false);
  EXPECT_TRUE(link->Control()->IsSelected());
}

// The hint texts: the part before "|", the shortcut in brackets.
TEST_F(ItemControlClickTest, HintTexts) {
  TnbBarItemLink* link = AddItem(u"Save");
  link->Item()->SetHint(u"Save the card|Writes the card to the database");
  link->Item()->SetShortCut(0x4053);  // Ctrl+S
  String hint, shortCut;
  link->Control()->GetHintTexts(hint, shortCut);
  EXPECT_EQ(hint, u"Save the card");
  EXPECT_EQ(shortCut, u" (Ctrl+S)");
  link->Item()->SetHint(u"Plain");
  link->Item()->SetShortCut(0);
  link->Control()->GetHintTexts(hint, shortCut);
  EXPECT_EQ(hint, u"Plain");
  EXPECT_EQ(shortCut, u"");
  EXPECT_TRUE(link->Control()->ShowsHintOnBar());
}

}  // namespace
