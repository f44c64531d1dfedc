// The bar windows' own keys (WM_KEYDOWN): a menu's Down and Up, Home and
// End; Tab along a toolbar starting an edit; Ctrl+Tab from toolbar to
// toolbar across managers; and the commands reached by the keyboard that
// free their form, manager, bar or item.
#include "lib/bars/controls/nbBarItemControls.h"
#include "platform/classes/WeakRef.h"
#include "platform/win/Windows.h"
#include "tests/lib/bars/input/KeyboardFixture.h"
#include "tests/lib/bars/windows/ToolbarFixture.h"

namespace {

using keyboardtest::KeyboardFixture;

// An item whose control hosts a window (as an edit does): Tab onto it
// presses it, which starts the editing.
class TWindowedTestItem : public TnbBarButton {
  CL_CLASS(TWindowedTestItem, TnbBarButton)
};

// Pairs with TWindowedTestItem through nbRegisterItemControlClass. HasWindow returning true makes
// Tab press the control, and Press only counts. Presses is a static inline counter, so the test
// can reset and read it without reaching the control instance the bar creates.
class TWindowedTestControl : public TnbBarItemControl {
  CL_CLASS(TWindowedTestControl, TnbBarItemControl)
 public:
  static inline Integer Presses = 0;
  Boolean HasWindow() override { return true; }
  void Press(Boolean) override { ++Presses; }
};

}  // namespace

CL_IMPLEMENT_CLASS(TWindowedTestItem)
CL_IMPLEMENT_CLASS(TWindowedTestControl)

namespace {

class MenuKeysTest : public KeyboardFixture {};

// The steps assume the menu holds the fixture's "Seri Port Seç.." followed by the two items added
// here. Down from nothing reaches the first item. Up from the first wraps to the last, "İki", and
// Down from the last wraps back to the first.
TEST_F(MenuKeysTest, DownArrivesAsRightAndHomeEndWrap) {
  ShowMainWindow();
  TnbBarItemLinks* links = SubItem(0)->ItemLinks();
  for (const char16_t* caption : {u"Bir", u"İki"}) {
    // The items are owned by MainForm, so they go when the form is freed and need no freeing of
    // their own.
    auto* item = New<TnbBarButton>(static_cast<TComponent*>(MainForm));
    item->SetCaption(caption);
    links->Add(item);
  }
  TnbBarSubMenuControl* menu = OpenFirst();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(Selected(), u"-");  // opened by the mouse
  const std::pair<Word, const char16_t*> steps[] = {
      {win::VK_DOWN, u"Seri Port Seç.."}, {win::VK_DOWN, u"Bir"}, {win::VK_UP, u"Seri Port Seç.."},
      {win::VK_UP, u"İki"},  // around
      {win::VK_HOME, u"Seri Port Seç.."}, {win::VK_END, u"İki"},  {win::VK_DOWN, u"Seri Port Seç.."},
  };
  for (const auto& [key, expected] : steps) {
    Key(menu, key);
    EXPECT_EQ(Selected(), String(expected)) << key;
  }
  // Left and Right stay the menu's: Right goes on to the menu bar's next
  // entry, whose menu opens.
  Key(menu, win::VK_RIGHT);
  // Right closes the first entry's menu and opens the second entry's, so the menu bar's selection
  // moved rather than the menu's.
  EXPECT_EQ(MenuOf(SubItem(0)), nullptr);
  EXPECT_NE(MenuOf(SubItem(1)), nullptr);
}

class ToolbarKeysTest : public toolbartest::ToolbarFixture {
 protected:
  // Releases Shift and Ctrl in case an assertion ended a test between Send's KeyDown and KeyUp. It
  // also unregisters the control class so later tests get the default control for
  // TWindowedTestItem, and clears the active bar control before the fixture frees the bars.
  void TearDown() override {
    for (Word key : {Word(win::VK_SHIFT), Word(win::VK_CONTROL)}) Display.KeyUp(key);
    Pump();
    nbUnregisterItemControlClass(TWindowedTestItem::StaticClass());
    nbSetActiveBarControl(nullptr);
    ToolbarFixture::TearDown();
  }
  // The held keys go down on the fake display and are pumped first, so the window reads them as
  // down while SendMessageW delivers WM_KEYDOWN synchronously. They are released and pumped again
  // afterwards.
  void Send(TnbBarControl* AWindow, Word AKey, std::initializer_list<Word> AHeld = {}) {
    for (Word held : AHeld) Display.KeyDown(held);
    Pump();
    win::SendMessageW(AWindow->Handle(), win::WM_KEYDOWN, AKey, 0);
    for (Word held : AHeld) Display.KeyUp(held);
    Pump();
  }
  // Gives -1 both when the bar has no control window and when nothing is selected on it.
  static Integer SelectedIndex(TnbBar* ABar) {
    TnbBarItemLink* link = ABar->Control() ? ABar->Control()->SelectedLink() : nullptr;
    return link ? ABar->ItemLinks()->IndexOf(link) : -1;
  }
};

TEST_F(ToolbarKeysTest, TabMovesAlongAndStartsAnEdit) {
  nbRegisterItemControlClass(TWindowedTestItem::StaticClass(), ClassOf<TWindowedTestControl>());
  TnbBar* bar = NewToolbar({{30, 22}});
  auto* edit = New<TWindowedTestItem>(static_cast<TComponent*>(Form));
  edit->SetTag(60 * 1000 + 22);
  bar->ItemLinks()->Add(edit);
  AddButton(bar, {30, 22});
  Show(bar, dsTop);
  TnbBarControl* window = bar->Control();
  window->BarGetFocus();
  ASSERT_EQ(SelectedIndex(bar), 0);
  TWindowedTestControl::Presses = 0;
  // The bar holds the plain button, the windowed item and a button at indexes 0, 1 and 2. Tab from
  // 0 lands on 1, which presses the windowed control once.
  Send(window, win::VK_TAB);
  EXPECT_EQ(SelectedIndex(bar), 1);
  EXPECT_EQ(TWindowedTestControl::Presses, 1);
  Send(window, win::VK_TAB);
  EXPECT_EQ(SelectedIndex(bar), 2);
  Send(window, win::VK_TAB, {win::VK_SHIFT});
  EXPECT_EQ(SelectedIndex(bar), 1);
  // Shift+Tab from 2 back onto 1 presses the windowed control a second time. The next two
  // Shift+Tabs go 1 to 0, then wrap from 0 to 2.
  EXPECT_EQ(TWindowedTestControl::Presses, 2);
  Send(window, win::VK_TAB, {win::VK_SHIFT});
  Send(window, win::VK_TAB, {win::VK_SHIFT});  // around
  EXPECT_EQ(SelectedIndex(bar), 2);
  // Home and End.
  Send(window, win::VK_HOME);
  EXPECT_EQ(SelectedIndex(bar), 0);
  Send(window, win::VK_END);
  EXPECT_EQ(SelectedIndex(bar), 2);
}

TEST_F(ToolbarKeysTest, CtrlTabGoesToTheNextToolbarAcrossManagers) {
  TnbBar* first = NewToolbar({{30, 22}, {30, 22}});
  TnbBar* empty = NewToolbar({});
  Show(first, dsTop);
  Show(empty, dsTop);
  // A second form with its own manager and toolbar.
  TForm* other = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
  // Guarded because FreeAndNil below leaves other null, and the form must not be freed twice.
  Finally freeOther([&] {
    if (other) Free(other);
  });
  other->SetBounds(500, 100, 300, 200);
  other->Show();
  auto* otherManager = New<TnbBarManager>(static_cast<TComponent*>(other));
  TnbBar* second = otherManager->Bars()->Add();
  second->SetCaption(u"Other");
  auto* button = New<TnbBarButton>(static_cast<TComponent*>(other));
  button->SetTag(30 * 1000 + 22);
  second->ItemLinks()->Add(button);
  Show(second, dsTop);
  first->Control()->BarGetFocus();
  ASSERT_TRUE(first->Control()->HasBarFocus());
  // The toolbar "empty" has no items and is passed over. Ctrl+Tab leaves "first" for the other
  // form's toolbar, whose first link is selected.
  Send(first->Control(), win::VK_TAB, {win::VK_CONTROL});
  EXPECT_FALSE(first->Control()->HasBarFocus());
  ASSERT_TRUE(second->Control()->HasBarFocus());
  EXPECT_EQ(SelectedIndex(second), 0);
  Send(second->Control(), win::VK_TAB, {win::VK_CONTROL});
  EXPECT_TRUE(first->Control()->HasBarFocus());
  // With only two toolbars reachable, Ctrl+Shift+Tab from "first" also lands on "second".
  Send(first->Control(), win::VK_TAB, {win::VK_CONTROL, win::VK_SHIFT});
  EXPECT_TRUE(second->Control()->HasBarFocus());
  Send(second->Control(), win::VK_TAB, {win::VK_CONTROL});
  // Alone, the walk comes back to the first and stops there.
  FreeAndNil(other);
  Pump();
  Send(first->Control(), win::VK_TAB, {win::VK_CONTROL});
  EXPECT_TRUE(first->Control()->HasBarFocus());
  // Once the other form is gone, no other toolbar is found in either walk, so focus stays on
  // "first".
  EXPECT_EQ(first->Control()->FindNextToolbar(true), nullptr);
}

// --- Freed from a handler reached by the keyboard -------------------------------------------

enum class TKeyVictim { Form, Manager, MenuBar, Item };
// Indexed by the TKeyVictim value, so the order must match the enum.
const char* const KeyVictimNames[] = {"form", "manager", "menu bar", "item"};

class KeyboardFreedFromHandlerTest : public KeyboardFixture {
 public:
  struct TPath {
    const char* Name;
    // The handler of the item ("nbBarButton2") or of the entry (OnPopup).
    bool OfEntry;
    void (KeyboardFreedFromHandlerTest::*Fire)();
  };
  void EnterInTheMenu() {
    AltTap();
    // Given no container, the key tips are left, so the Down and Return that follow act as
    // navigation keys rather than typed tips.
    Controller()->SetKeyTipsShowingState(nullptr, String());
    Press(win::VK_DOWN);
    Press(win::VK_RETURN);
  }
  void KeyTipInTheMenu() {
    AltTap();
    Press('S');
    Press('Y');
  }
  void KeyTipOfTheEntry() {
    AltTap();
    Press('S');
  }
  void DownOnTheEntry() {
    AltTap();
    Controller()->SetKeyTipsShowingState(nullptr, String());
    Press(win::VK_DOWN);
  }
  void AcceleratorOnTheBar() {
    MenuBar->Control()->BarGetFocus();
    Key(MenuBar->Control(), 'S');
  }
};

// Five paths times four victims make twenty runs. Each run re-shows the main window, fires the
// path once, and lets the handler free its victim through Log->Drop.
TEST_F(KeyboardFreedFromHandlerTest, EveryPathAndVictim) {
  using T = KeyboardFreedFromHandlerTest;
  const TPath paths[] = {
      {"Enter on the menu's item", false, &T::EnterInTheMenu},
      {"the menu item's key tip", false, &T::KeyTipInTheMenu},
      {"the entry's key tip", true, &T::KeyTipOfTheEntry},
      {"Down on the entry", true, &T::DownOnTheEntry},
      {"the entry's accelerator", true, &T::AcceleratorOnTheBar},
  };
  for (const TPath& p : paths)
    for (Integer v = 0; v <= Integer(TKeyVictim::Item); ++v) {
      SCOPED_TRACE(std::string(p.Name) + " frees the " + KeyVictimNames[v]);
      ShowMainWindow();
      Log->Events.clear();
      // Entry paths hook SubItem(0)'s OnPopup; the others hook the menu button's OnClick.
      TnbBarItem* item = p.OfEntry ? static_cast<TnbBarItem*>(SubItem(0)) : Item(u"nbBarButton2");
      if (p.OfEntry)
        SubItem(0)->OnPopup = TNotifyEvent(Log, &submenutest::TEventLog::Popup);
      else
        item->OnClick = TNotifyEvent(Log, &submenutest::TEventLog::Click);
      // The pointers are copied before firing, so each Drop lambda captures the object by value.
      // The weak reference tells whether the form really went.
      TWeakRef<TForm> formRef(MainForm);
      TForm* form = MainForm;
      TnbBarManager* manager = Manager;
      TnbBar* bar = MenuBar;
      switch (TKeyVictim(v)) {
        case TKeyVictim::Form: Log->Drop = [form] { Free(form); }; break;
        case TKeyVictim::Manager: Log->Drop = [manager] { Free(manager); }; break;
        case TKeyVictim::MenuBar: Log->Drop = [bar] { Free(bar); }; break;
        case TKeyVictim::Item: Log->Drop = [item] { Free(item); }; break;
      }
      (this->*p.Fire)();
      Pump();
      EXPECT_EQ(Log->Events.size(), 1u);
      // An empty Drop afterwards shows the drop was taken from inside the handler.
      EXPECT_FALSE(Log->Drop);
      if (TKeyVictim(v) == TKeyVictim::Form) EXPECT_FALSE(formRef);
      // The keyboard goes on: another key reaches nothing freed.
      Press(win::VK_ESCAPE);
      Press(win::VK_RIGHT);
      // Frees the form only if it survived the run, and clears MainForm so the next run's
      // ShowMainWindow starts fresh.
      if (formRef) Free(MainForm);
      MainForm = nullptr;
      Controller()->StopKeyboardHandling();
      nbSetActiveBarControl(nullptr);
    }
}

}  // namespace
