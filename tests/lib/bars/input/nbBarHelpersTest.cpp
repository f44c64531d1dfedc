// The helpers of docks, toolbars, caption buttons and item controls on
// real windows: their children in order, a vertical toolbar's turned keys,
// the caption buttons' keys, the default key tips (on the Turkish layout
// too) and typing them.
#include "lib/bars/core/nbBarAccessibilityHelpers.h"
#include "lib/bars/input/nbBarNavigation.h"
#include "platform/vcl/Menus.h"
#include "platform/win/Windows.h"
#include "tests/lib/bars/input/NavigationFakes.h"
#include "tests/lib/bars/windows/SubMenuFixture.h"
#include "tests/lib/bars/windows/ToolbarFixture.h"

namespace {

using navtest::Narrow;

// The toolbar fixture plus a click log and the recording key-tip manager, installed and restored
// as in NavigationFixture.
class HelpersTest : public toolbartest::ToolbarFixture {
 protected:
  void SetUp() override {
    ToolbarFixture::SetUp();
    Log = New<submenutest::TEventLog>();
    Windows = New<navtest::TRecordingKeyTipWindows>();
    FKeepWindows = static_cast<InbBarKeyTipWindowsManager*>(Windows);
    FSavedWindows = nbSetKeyTipWindowsManager(Windows);
  }
  void TearDown() override {
    if (TnbBarNavigationController* c = Controller()) {
      c->StopKeyboardHandling();
      c->ClearNavigationMode();
    }
    nbAltPending() = false;
    nbSetKeyTipWindowsManager(FSavedWindows);
    FKeepWindows = nullptr;
    // The global active bar control is cleared before the toolbar fixture tears down the bars.
    nbSetActiveBarControl(nullptr);
    ToolbarFixture::TearDown();
    // The log is freed last because the items' OnClick handlers point at it.
    Free(Log);
  }
  static TnbBarNavigationController* Controller() { return nbGetNavigationController(); }
  // Adds a 20×22 button whose click is logged, with the given caption and shortcut.
  TnbBarItemLink* AddCaptioned(TnbBar* ABar, const String& ACaption, TShortCut AShortCut = 0) {
    TnbBarItemLink* link = AddButton(ABar, {20, 22});
    link->Item()->SetCaption(ACaption);
    link->Item()->SetShortCut(AShortCut);
    link->Item()->OnClick = TNotifyEvent(Log, &submenutest::TEventLog::Click);
    return link;
  }
  TnbBarAccessibilityHelper* HelperOf(TnbBarItemLink* ALink) { return nbGetBarHelper(ALink->Control()); }
  // The hook's part for a key.
  void Press(Word AKey, TShiftState AShift = {}) {
    // The controller takes a key first when it asks for it; otherwise the key goes to the active
    // bar window as WM_KEYDOWN. Pump then runs whatever that posted.
    if (Controller()->NeedsKey(AKey, AShift))
      Controller()->HandleKey(AKey, AShift);
    else if (TCustomnbBarControl* active = nbGetActiveBarControl(); active && active->HandleAllocated())
      win::SendMessageW(active->Handle(), win::WM_KEYDOWN, AKey, 0);
    Pump();
  }
  // The selected link's index in its bar (-1: none).
  static Integer SelectedIndex(TnbBar* ABar) {
    // A bar without a window, or with nothing selected, gives -1.
    TnbBarItemLink* link = ABar->Control() ? ABar->Control()->SelectedLink() : nullptr;
    return link ? ABar->ItemLinks()->IndexOf(link) : -1;
  }

  submenutest::TEventLog* Log{};
  navtest::TRecordingKeyTipWindows* Windows{};

 private:
  TInterfacePtr<InbBarKeyTipWindowsManager> FKeepWindows;
  InbBarKeyTipWindowsManager* FSavedWindows{};
};

TEST_F(HelpersTest, ADocksChildrenAreItsBarsRowByRow) {
  TnbBar* a = NewToolbar({{30, 22}});
  TnbBar* b = NewToolbar({{30, 22}});
  TnbBar* c = NewToolbar({{30, 22}});
  // a is alone on row 0; b and c share row 1, and c is docked at 200, so it comes after b. The
  // dock's children therefore run row by row, then column by column: a, b, c.
  a->SetRow(0);
  a->SetOneOnRow(true);
  b->SetRow(1);
  c->SetRow(1);
  c->SetDockedLeft(200);
  for (TnbBar* bar : {a, b, c}) Show(bar, dsTop);
  TnbDockControl* dock = a->Control()->DockControl();
  ASSERT_EQ(dock->RowCount(), 2);
  TnbBarAccessibilityHelper* helper = nbGetBarHelper(dock);
  ASSERT_EQ(helper->ChildCount(), 3);
  EXPECT_EQ(helper->GetChildHelper(0), nbGetBarHelper(a->Control()));
  EXPECT_EQ(helper->GetChildHelper(1), nbGetBarHelper(dock->GetRow(1)->GetColControl(0)));
  EXPECT_EQ(helper->IndexOfChild(nbGetBarHelper(dock->GetRow(1)->GetColControl(0))), 1);
  EXPECT_EQ(helper->IndexOfChild(nbGetBarHelper(dock->GetRow(1)->GetColControl(1))), 2);
  // A helper is not its own child, so looking itself up gives -1.
  EXPECT_EQ(helper->IndexOfChild(helper), -1);
  EXPECT_EQ(helper->OwnerBarManager(), Manager);
  EXPECT_EQ(nbGetBarHelper(b->Control())->Parent(), helper);
}

TEST_F(HelpersTest, AToolbarsChildrenAreItsItemsAndItsCaptionButtons) {
  TnbBar* bar = NewToolbar({{30, 22}, {30, 22}, {30, 22}, {30, 22}, {30, 22}});
  for (Integer i = 0; i < 3; ++i) bar->CaptionButtons()->Add();
  Show(bar, dsNone);
  TnbBarAccessibilityHelper* helper = nbGetBarHelper(bar->Control());
  // The five items come first, then a single helper for the group of three caption buttons, giving
  // six children.
  ASSERT_EQ(helper->ChildCount(), 6);
  for (Integer i = 0; i < 5; ++i) EXPECT_EQ(helper->GetChildHelper(i), HelperOf(bar->ItemLinks()->Items(i))) << i;
  auto* buttons = dynamic_cast<TnbBarCaptionButtonsAccessibilityHelper*>(helper->GetChildHelper(5));
  ASSERT_NE(buttons, nullptr);
  EXPECT_EQ(helper->IndexOfChild(buttons), 5);
  EXPECT_EQ(helper->IndexOfChild(HelperOf(bar->ItemLinks()->Items(3))), 3);
  // A floating toolbar has no parent helper.
  EXPECT_EQ(helper->Parent(), nullptr);
  // The caption buttons in reverse order.
  ASSERT_EQ(buttons->ChildCount(), 3);
  // The group lists its buttons in reverse, so child 0 is the last button, Items(2).
  EXPECT_EQ(buttons->GetChildHelper(0), nbGetBarHelper(bar->CaptionButtons()->Items(2)));
  EXPECT_EQ(buttons->GetChildHelper(2), nbGetBarHelper(bar->CaptionButtons()->Items(0)));
  EXPECT_EQ(buttons->IndexOfChild(nbGetBarHelper(bar->CaptionButtons()->Items(0))), 2);
  EXPECT_EQ(nbGetBarHelper(bar->CaptionButtons()->Items(1))->Parent(), buttons);
  // Hidden, the window and its items are invisible.
  bar->SetVisible(false);
  Pump();
  // Hiding the bar frees its window, so Control() becomes nullptr.
  EXPECT_EQ(bar->Control(), nullptr);
}

TEST_F(HelpersTest, AVerticalToolbarTurnsTheArrowsAndTab) {
  TnbBar* bar = NewToolbar({{30, 22}, {30, 22}, {30, 22}});
  Show(bar, dsLeft);
  Controller()->SelectDefaultObject(nbGetBarHelper(bar->Control()));
  ASSERT_EQ(SelectedIndex(bar), 0);
  struct TStep {
    Word Key;
    TShiftState Shift;
    Integer Expected;
  };
  // On a left dock, from item 0: Down gives 1, Down 2, Up 1, Tab 0, Shift+Tab 1, Right 2 and Left
  // 1.
  const TStep steps[] = {
      {win::VK_DOWN, {}, 1},  // Down is the transposed Right
      {win::VK_DOWN, {}, 2},         {win::VK_UP, {}, 1},           {win::VK_TAB, {}, 0},  // Tab moves up
      {win::VK_TAB, {ssShift}, 1}, {win::VK_RIGHT, {}, 2},  // Right is the spatial Down
      {win::VK_LEFT, {}, 1},                                // and Left the previous link
  };
  for (const TStep& s : steps) {
    Press(s.Key, s.Shift);
    EXPECT_EQ(SelectedIndex(bar), s.Expected) << "key " << s.Key;
  }
  // The window's own keys: Up the previous item, Down the next.
  Controller()->SetKeyTipsShowingState(nullptr, String());
  win::SendMessageW(bar->Control()->Handle(), win::WM_KEYDOWN, win::VK_UP, 0);
  EXPECT_EQ(SelectedIndex(bar), 0);
  win::SendMessageW(bar->Control()->Handle(), win::WM_KEYDOWN, win::VK_DOWN, 0);
  EXPECT_EQ(SelectedIndex(bar), 1);
}

TEST_F(HelpersTest, CaptionButtonKeys) {
  TnbBar* bar = NewToolbar({{30, 22}});
  TnbBarCaptionButton* button = bar->CaptionButtons()->Add();
  button->OnClick = TNotifyEvent(Log, &submenutest::TEventLog::Click);
  Show(bar, dsNone);
  // The button is given a rectangle so that it has bounds; the assertion then checks that it is
  // selectable.
  button->SetRect(TRect{2, 2, 14, 14});
  auto* helper = nbGetBarHelper(button);
  ASSERT_TRUE(helper->Selectable());
  for (const Word key : {Word(win::VK_RETURN), Word(win::VK_SPACE)}) EXPECT_TRUE(helper->AcceptsNavigationKey(key));
  EXPECT_TRUE(helper->AcceptsNavigationKey(win::VK_ESCAPE));
  EXPECT_FALSE(helper->AcceptsNavigationKey(win::VK_DOWN));
  Controller()->ChangeSelectedObject(false, helper, nullptr);
  // Enter on the selected caption button runs its click once and leaves the bar shown.
  Press(win::VK_RETURN);
  EXPECT_EQ(Log->Count(u"click"), 1);
  EXPECT_TRUE(bar->Visible());
  // The caption button's tip: its own, else "Y".
  String tip;
  helper->KeyTipText(tip);
  EXPECT_EQ(tip, u"Y");
  button->SetKeyTip(u"K");
  helper->KeyTipText(tip);
  EXPECT_EQ(tip, u"K");
  Controller()->ChangeSelectedObject(false, helper, nullptr);
  // Escape runs no click and hides the floating bar or frees its window.
  Press(win::VK_ESCAPE);
  EXPECT_EQ(Log->Count(u"click"), 1);
  EXPECT_TRUE(bar->Control() == nullptr || !bar->Control()->Visible());
}

TEST_F(HelpersTest, APopupClosedByEscapeSelectsTheMarkAgain) {
  TnbBar* bar = NewToolbar({{30, 22}});
  TnbBarControl* parent = Show(bar, dsTop);
  TnbBarAccessibilityHelper* mark = nbGetBarHelper(parent, hkMark);
  // The mark's helper is visible and selectable while the mark shows.
  ASSERT_TRUE(parent->IsMarkVisible());
  EXPECT_TRUE(mark->Selectable());
  TRect markRect{};
  // The mark rectangle is in client coordinates; the helper's screen rectangle is it shifted by
  // the client origin in screen coordinates.
  parent->GetMarkRect(markRect);
  const TPoint origin = parent->ClientToScreen(TPoint{0, 0});
  EXPECT_EQ(mark->GetScreenRect(0), (TRect{markRect.Left + origin.X, markRect.Top + origin.Y,
                                           markRect.Right + origin.X, markRect.Bottom + origin.Y}));
  // With the mark hidden, its helper stays a child of the bar's helper but is neither visible nor
  // selectable and has an empty rectangle.
  bar->SetShowMark(false);
  Pump();
  EXPECT_FALSE(mark->Visible());
  EXPECT_FALSE(mark->Selectable());
  EXPECT_EQ(mark->GetScreenRect(0), TRect{});
  EXPECT_EQ(mark->Parent(), nbGetBarHelper(parent));
  // Each round opens a popup from the bar while navigating; only closing it by Escape gives the
  // selection back to the mark.
  for (const Boolean escape : {false, true}) {
    SCOPED_TRACE(escape ? "by Escape" : "otherwise");
    Controller()->SelectDefaultObject(nbGetBarHelper(parent));
    ASSERT_TRUE(Controller()->NavigationMode());
    auto* popup = NewBy<TnbBarControl>(&TnbBarControl::CreateForPopup, static_cast<TCustomnbBarControl*>(parent), bar);
    popup->PopupEx(TRect{100, 100, 120, 120}, xdRight);
    if (escape)
      popup->CloseByEscape();
    else
      popup->HideAll();
    Pump();
    EXPECT_EQ(Controller()->AssignedSelectedObject() == mark, escape);
    // The popup may already have been freed when it closed, so it is freed only while still alive.
    if (nbIsBarControlAlive(popup)) Free(popup);
    // Handling is stopped each round so the next round starts again from SelectDefaultObject.
    Controller()->StopKeyboardHandling();
  }
}

TEST_F(HelpersTest, DefaultKeyTipsOfItems) {
  struct TCase {
    const char16_t* Caption;
    TShortCut ShortCut;
    const char16_t* Assigned;
    const char16_t* Expected;
  };
  // Expected results: a Ctrl+letter shortcut gives that letter, and Ctrl+Shift or F2 do not count.
  // Otherwise the accelerator is upper-cased, with ı and i both giving I. With no accelerator,
  // "&&" included, the tip is "Y". A non-empty assigned tip wins and is cut to three characters.
  const TCase cases[] = {
      {u"Kaydet", TShortCut(16384 + 'S'), u"", u"S"},  // Ctrl+S
      {u"Kaydet", TShortCut(16384 + 'A'), u"", u"A"},  // Ctrl+A, the first letter
      {u"Kaydet", TShortCut(16384 + 'Z'), u"", u"Z"},  // Ctrl+Z, the last
      {u"&Kaydet", TShortCut(8192 + 16384 + 'S'), u"", u"K"},  // Ctrl+Shift+S is no Ctrl-letter key
      {u"K&aydet", win::VK_F2, u"", u"A"},
      {u"Y&eni", 0, u"", u"E"},
      {u"Kart", 0, u"", u"Y"},
      {u"&Kart", 0, u"Q", u"Q"},
      {u"&Kart", 0, u"WXYZ", u"WXY"},
      {u"&ışık", 0, u"", u"I"},
      {u"&şube", 0, u"", u"Ş"},
      {u"&çay", 0, u"", u"Ç"},
      {u"Da&ğ", 0, u"", u"Ğ"},
      {u"&iş", 0, u"", u"I"},  // never the dotted capital
      {u"A&&B", 0, u"", u"Y"},
  };
  TnbBar* bar = NewToolbar({});
  // One item per case, in order, so item i is checked against cases[i].
  for (const TCase& c : cases) AddCaptioned(bar, c.Caption, c.ShortCut)->Item()->SetKeyTip(c.Assigned);
  Show(bar, dsTop);
  for (Integer i = 0; i < Integer(std::size(cases)); ++i) {
    String tip;
    HelperOf(bar->ItemLinks()->Items(i))->KeyTipText(tip);
    EXPECT_EQ(tip, String(cases[i].Expected)) << Narrow(cases[i].Caption);
  }
}

TEST_F(HelpersTest, TurkishKeysTypeTheirTips) {
  // The Turkish Q layout is active for the test, and Finally restores the previous layout at scope
  // exit, including when an ASSERT returns early.
  const win::HKL previous = win::ActivateKeyboardLayout(win::HKL_TURKISH_Q, 0);
  Finally restore([&] { win::ActivateKeyboardLayout(previous, 0); });
  struct TCase {
    Char Typed;
    const char16_t* Clicked;
  };
  const TCase cases[] = {
      {u'ş', u"&şube"}, {u'ç', u"&çay"}, {u'ğ', u"Da&ğ"}, {u'ı', u"&ılık"},
      {u'i', u"&ılık"},  // "i" upper-cased without the locale is "I" too
      {u'I', u"&ılık"},
  };
  TnbBar* bar = NewToolbar({});
  for (const char16_t* caption : {u"&şube", u"&çay", u"Da&ğ", u"&ılık"}) AddCaptioned(bar, caption);
  Show(bar, dsTop);
  for (const TCase& c : cases) {
    // The low byte of VkKeyScanW is the virtual key; the shift state in the high byte is dropped.
    const Word key = Word(win::VkKeyScanW(c.Typed) & 0xFF);
    ASSERT_TRUE(nbIsKeyTipTextChar(key)) << Narrow(String(1, c.Typed));
    for (Integer i = 0; i < bar->ItemLinks()->Count(); ++i) {
      TnbBarItem* item = bar->ItemLinks()->Items(i)->Item();
      item->OnClick = TNotifyEvent(Log, &submenutest::TEventLog::Click);
      item->SetTag(i);
    }
    Log->Events.clear();
    Controller()->SetKeyTipsShowingState(nbGetBarHelper(bar->Control()), String());
    ASSERT_TRUE(Controller()->NeedsKey(key, {}));
    Controller()->HandleKey(key, {});
    Pump();
    EXPECT_EQ(Log->Count(u"click"), 1) << Narrow(String(1, c.Typed));
    Controller()->StopKeyboardHandling();
  }
  // The accelerators of the bar's window match the same keys.
  TnbBarControl* window = bar->Control();
  window->BarGetFocus();
  Log->Events.clear();
  win::SendMessageW(window->Handle(), win::WM_KEYDOWN, win::VkKeyScanW(u'ç') & 0xFF, 0);
  Pump();
  EXPECT_EQ(Log->Count(u"click"), 1);
}

TEST_F(HelpersTest, SharedAcceleratorsStepThroughTheirItems) {
  TnbBar* bar = NewToolbar({});
  for (const char16_t* caption : {u"&Kart", u"&Port", u"&Kayıt"}) AddCaptioned(bar, caption);
  Show(bar, dsTop);
  TnbBarControl* window = bar->Control();
  window->BarGetFocus();
  ASSERT_EQ(SelectedIndex(bar), 0);
  // K is shared by Kart and Kayıt, so each press moves the selection between them (0 → 2 → 0 → 2)
  // without clicking.
  const std::pair<Word, Integer> steps[] = {{'K', 2}, {'K', 0}, {'K', 2}};
  for (const auto& [key, expected] : steps) {
    win::SendMessageW(window->Handle(), win::WM_KEYDOWN, key, 0);
    Pump();
    EXPECT_EQ(SelectedIndex(bar), expected);
  }
  EXPECT_EQ(Log->Count(u"click"), 0);
  // A single accelerator selects and runs its item.
  win::SendMessageW(window->Handle(), win::WM_KEYDOWN, 'P', 0);
  Pump();
  EXPECT_EQ(Log->Count(u"click"), 1);
}

}  // namespace
