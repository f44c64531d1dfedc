// The thread hooks of the bars through injected input on the headless
// screen: the main window's form with its menu bar, the menu key, the
// accelerators, the outside click, the wheel, shortcuts from another form,
// the blocked keyboard and the hook's exception boundary.
#include <gtest/gtest.h>

#include "lib/bars/input/nbBarHints.h"
#include "lib/bars/input/nbBarHooks.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/lib/bars/windows/SubMenuFixture.h"

namespace submenutest {
namespace {

// Records the key releases and wheel turns that reach it.
class TRecordingEdit : public TEdit {
  CL_CLASS(TRecordingEdit, TEdit)
 public:
  std::vector<Word> KeyUps, KeyDowns;
  Integer Wheels = 0, RightUps = 0;

 protected:
  void WndProc(TMessage& Message) override {
    if (Message.Msg == win::WM_KEYUP || Message.Msg == win::WM_SYSKEYUP) KeyUps.push_back(Word(Message.WParam));
    if (Message.Msg == win::WM_KEYDOWN || Message.Msg == win::WM_SYSKEYDOWN) KeyDowns.push_back(Word(Message.WParam));
    if (Message.Msg == win::WM_MOUSEWHEEL) ++Wheels;
    if (Message.Msg == win::WM_RBUTTONUP) ++RightUps;
    inherited::WndProc(Message);
  }
};
CL_IMPLEMENT_CLASS(TRecordingEdit)

class BarHooksTest : public SubMenuFixture {
 protected:
  void SetUp() override {
    SubMenuFixture::SetUp();
    ShowMainWindow();
    Edit = New<TRecordingEdit>(static_cast<TComponent*>(MainForm));
    Edit->SetParent(MainForm);
    Edit->SetBounds(100, 200, 120, 24);
    Edit->SetFocus();
    Pump();
  }
  void TearDown() override {
    nbBarNavigationCalls() = TnbBarNavigationCalls{};
    SubMenuFixture::TearDown();
  }
  void Press(win::UINT AKey) {
    Display.KeyPress(AKey);
    Pump();
  }
  // The keys are pressed in order and released in reverse.
  void Chord(std::initializer_list<win::UINT> AKeys) {
    for (win::UINT k : AKeys) Display.KeyDown(k);
    Pump();
    for (auto it = std::rbegin(AKeys); it != std::rend(AKeys); ++it) Display.KeyUp(*it);
    Pump();
  }
  TnbBarControl* MenuWindow() { return MenuBar->Control(); }
  TnbBarItemControl* Selected() { return MenuWindow()->GetSelectedControl(); }
  TEdit* EditOn(TForm* AForm) {
    TEdit* e = New<TEdit>(static_cast<TComponent*>(AForm));
    e->SetParent(AForm);
    e->SetBounds(10, 10, 100, 24);
    return e;
  }

  TRecordingEdit* Edit{};
};

TEST_F(BarHooksTest, HooksLiveWithTheManagers) {
  EXPECT_TRUE(nbBarHooksInstalled());
  EXPECT_NE(nbBarHintWindow(), nullptr);
  // The fixture's own form has no manager; the main window's is the only one.
  FreeAndNil(MainForm);
  EXPECT_EQ(nbBarManagerCount(), 0);
  EXPECT_FALSE(nbBarHooksInstalled());
  EXPECT_EQ(nbBarHintWindow(), nullptr);
}

// The menu key alone selects the first entry without opening it; with
// another modifier, or F10 without UseF10ForMenu, nothing is selected.
TEST_F(BarHooksTest, MenuKeySelectsTheFirstEntry) {
  struct Case {
    const char* Name;
    std::vector<win::UINT> Keys;
    Boolean UseF10;
    Boolean Selects;
  };
  const Case cases[] = {
      {"Alt", {win::VK_MENU}, true, true},
      {"F10", {win::VK_F10}, true, true},
      {"F10 without UseF10ForMenu", {win::VK_F10}, false, false},
      {"Shift+F10", {win::VK_SHIFT, win::VK_F10}, true, false},
      {"Ctrl+Alt", {win::VK_CONTROL, win::VK_MENU}, true, false},
      {"Alt+X (no accelerator)", {win::VK_MENU, 'X'}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Manager->SetUseF10ForMenu(c.UseF10);
    for (win::UINT k : c.Keys) Display.KeyDown(k);
    Pump();
    for (auto it = c.Keys.rbegin(); it != c.Keys.rend(); ++it) Display.KeyUp(*it);
    Pump();
    if (c.Selects) {
      EXPECT_EQ(nbGetActiveBarControl(), MenuWindow());
      EXPECT_EQ(Selected(), EntryControl(0));
      EXPECT_EQ(MenuOf(SubItem(0)), nullptr);  // selected, not open
      // The release of the menu key never reached the edit.
      EXPECT_TRUE(Edit->KeyUps.empty() || Edit->KeyUps.back() != c.Keys.back());
    } else {
      EXPECT_EQ(nbGetActiveBarControl(), nullptr);
    }
    EXPECT_FALSE(nbBarAltPending());
    if (nbGetActiveBarControl()) Press(win::VK_ESCAPE);
    EXPECT_EQ(nbGetActiveBarControl(), nullptr);
    Edit->KeyUps.clear();
  }
}

TEST_F(BarHooksTest, AltAndTheAcceleratorOpensTheMenu) {
  Chord({win::VK_MENU, 'S'});
  TnbBarSubMenuControl* menu = MenuOf(SubItem(0));
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(nbGetActiveBarControl(), menu);
  // Keys now go to the open menu: Escape closes it (the bar keeps its
  // entry selected), and its release is swallowed.
  Edit->KeyUps.clear();
  Press(win::VK_ESCAPE);
  EXPECT_EQ(MenuOf(SubItem(0)), nullptr);
  EXPECT_TRUE(std::find(Edit->KeyUps.begin(), Edit->KeyUps.end(), Word(win::VK_ESCAPE)) == Edit->KeyUps.end());
  EXPECT_FALSE(nbBarKeyPending());
  while (nbGetActiveBarControl()) Press(win::VK_ESCAPE);
}

TEST_F(BarHooksTest, TwoEntriesWithOneAcceleratorAreOnlySelected) {
  TnbBarItem* third = Manager->AddSubItem();
  third->SetCaption(u"&Servis");
  MenuBar->ItemLinks()->Add()->SetItem(third);
  Pump();
  Chord({win::VK_MENU, 'S'});
  EXPECT_EQ(MenuOf(SubItem(0)), nullptr);
  EXPECT_EQ(nbGetActiveBarControl(), MenuWindow());
  EXPECT_EQ(Selected(), EntryControl(0));
  Press(win::VK_ESCAPE);
}

TEST_F(BarHooksTest, AClickOutsideClosesTheMenusAndReachesItsTarget) {
  ASSERT_NE(OpenFirst(), nullptr);
  const TPoint onEdit = Edit->ClientToScreen(TPoint{5, 5});
  Display.Click(onEdit.X, onEdit.Y);
  Pump();
  EXPECT_EQ(MenuOf(SubItem(0)), nullptr);
  EXPECT_EQ(nbGetActiveBarControl(), nullptr);
}

TEST_F(BarHooksTest, ARightReleaseOutsideAndTheWheelAreSwallowedWhileAMenuIsOpen) {
  ASSERT_NE(OpenFirst(), nullptr);
  const TPoint onEdit = Edit->ClientToScreen(TPoint{5, 5});
  Display.Wheel(onEdit.X, onEdit.Y, 120);
  Pump();
  EXPECT_EQ(Edit->Wheels, 0);
  // A right release whose press opened the menu (a context menu) does not
  // reach the window under it.
  Display.MouseUp(onEdit.X, onEdit.Y, win::VK_RBUTTON);
  Pump();
  EXPECT_EQ(Edit->RightUps, 0);
  EXPECT_NE(MenuOf(SubItem(0)), nullptr);
  while (nbGetActiveBarControl()) Press(win::VK_ESCAPE);
  Display.Wheel(onEdit.X, onEdit.Y, 120);
  Display.Click(onEdit.X, onEdit.Y, win::VK_RBUTTON);
  Pump();
  EXPECT_EQ(Edit->Wheels, 1);
  EXPECT_EQ(Edit->RightUps, 1);
}

// A shortcut typed in an edit of a form without a manager reaches the main
// form's manager only with AllowCallFromAnotherForm.
TEST_F(BarHooksTest, AShortCutFromAnotherFormNeedsAllowCallFromAnotherForm) {
  // The main window becomes the application's main form.
  FreeAndNil(MainForm);
  TForm* main = nullptr;
  Application->CreateForm(main);
  Finally freeMain([&] { Free(main); });
  {
    const RawByteString binary = ObjectTextToBinary(kMainWindow);
    TMemoryStream* in = New<TMemoryStream>();
    Finally freeIn([&] { Free(in); });
    in->WriteBuffer(binary.data(), Integer(binary.size()));
    in->SetPosition(0);
    ReadComponentFromStream(in, main);
  }
  main->SetBounds(50, 50, 615, 440);
  main->Show();
  Pump();
  TnbBarManager* manager = ManagerOf(main);
  TnbBarItem* button = nullptr;
  for (Integer i = 0; i < manager->ItemCount(); ++i)
    if (manager->Items(i)->Name() == u"nbBarButton2") button = manager->Items(i);
  ASSERT_NE(button, nullptr);
  button->SetShortCut(Word('K') | 0x4000);  // Ctrl+K
  button->OnClick = TNotifyEvent(Log, &TEventLog::Click);

  TForm* other = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
  Finally freeOther([&] { Free(other); });
  other->SetBounds(700, 100, 200, 120);
  TEdit* edit = EditOn(other);
  other->Show();
  edit->SetFocus();
  Pump();
  for (Boolean allow : {false, true}) {
    SCOPED_TRACE(allow ? "allowed" : "not allowed");
    manager->SetAllowCallFromAnotherForm(allow);
    Log->Events.clear();
    Chord({win::VK_CONTROL, 'K'});
    EXPECT_EQ(Log->Count(u"click"), allow ? 1 : 0);
  }
}

TEST_F(BarHooksTest, BlockedKeysAreSwallowedUntilTheCaptureGoes) {
  nbSetKeysBlocked(true);
  Press('A');
  EXPECT_TRUE(Edit->KeyDowns.empty());
  // The holder never saw its release: losing the capture unblocks.
  win::SetCapture(Edit->Handle());
  win::ReleaseCapture();
  Pump();
  EXPECT_FALSE(nbKeysBlocked());
  Press('A');
  EXPECT_EQ(Edit->KeyDowns, (std::vector<Word>{Word('A')}));
  nbSetKeysBlocked(true);
  win::SendMessageW(Edit->Handle(), win::WM_CANCELMODE, 0, 0);
  EXPECT_FALSE(nbKeysBlocked());
}

TEST_F(BarHooksTest, AnExceptionInAHookStepGoesToTheApplicationOnceAndTheKeyPassesOn) {
  static Integer handled = 0;
  handled = 0;
  auto* saved = ApplicationHandleException;
  ApplicationHandleException = [](TObject*) { ++handled; };
  Finally restore([&] { ApplicationHandleException = saved; });
  nbBarNavigationCalls().NeedsKey = [](Word AKey, TShiftState) -> Boolean {
    if (AKey == 'Q') throw Exception(u"navigation failed");
    return false;
  };
  Display.KeyDown('Q');
  Pump();
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(Edit->KeyDowns, (std::vector<Word>{Word('Q')}));
  Display.KeyUp('Q');
  Pump();
}

TEST_F(BarHooksTest, TheEditWindowsDirectCallAnswersZero) {
  // Escape with an open menu is taken by the bars, yet the direct call
  // answers 0 and the menu still closed.
  ASSERT_NE(OpenFirst(), nullptr);
  EXPECT_EQ(nbBarCallKeyboardHookDirectly(win::VK_ESCAPE, 1), 0);
  EXPECT_EQ(MenuOf(SubItem(0)), nullptr);
  while (nbGetActiveBarControl()) Press(win::VK_ESCAPE);
}

// A shortcut whose item frees the form: the hook touches nothing of it
// afterwards.
TEST_F(BarHooksTest, AFormFreedFromAShortCut) {
  TnbBarItem* button = Item(u"nbBarButton2");
  button->SetShortCut(Word('K') | 0x4000);
  Log->Drop = [&] { FreeAndNil(MainForm); };
  button->OnClick = TNotifyEvent(Log, &TEventLog::Click);
  Chord({win::VK_CONTROL, 'K'});
  EXPECT_EQ(MainForm, nullptr);
  EXPECT_EQ(nbBarManagerCount(), 0);
}

}  // namespace
}  // namespace submenutest

namespace submenutest {
namespace {

struct TSeenMessage {
  TnbBarManager* Manager;
  win::UINT Msg;
};
std::vector<TSeenMessage> gSeen;
std::function<void()> gOnSeen;

void RecordMessage(TnbBarManager* AManager, win::HWND, win::UINT AMsg, WPARAM, LPARAM) {
  if (AMsg != win::WM_SYSCOLORCHANGE && AMsg != win::WM_USER + 7) return;
  gSeen.push_back({AManager, AMsg});
  if (auto f = std::move(gOnSeen)) {
    gOnSeen = nullptr;
    f();
  }
}

// The messages of the windows a manager serves reach it.
TEST_F(BarHooksTest, WindowMessagesReachTheManagers) {
  nbBarManagerMessageCalls().HandleMessage = &RecordMessage;
  Finally reset([&] { nbBarManagerMessageCalls() = TnbBarManagerMessageCalls{}; });
  gSeen.clear();
  win::SendMessageW(MainForm->Handle(), win::WM_USER + 7, 0, 0);
  win::SendMessageW(MainForm->Handle(), win::WM_SYSCOLORCHANGE, 0, 0);
  ASSERT_EQ(gSeen.size(), 2u);
  EXPECT_EQ(gSeen[0].Manager, Manager);
  EXPECT_EQ(gSeen[1].Manager, Manager);
  // A form without a manager: nobody.
  gSeen.clear();
  win::SendMessageW(Form->Handle(), win::WM_USER + 7, 0, 0);
  EXPECT_TRUE(gSeen.empty());
  // The handler frees the form: the hook stops there.
  gOnSeen = [&] { FreeAndNil(MainForm); };
  win::SendMessageW(MainForm->Handle(), win::WM_SYSCOLORCHANGE, 0, 0);
  EXPECT_EQ(MainForm, nullptr);
}

}  // namespace
}  // namespace submenutest
