// The main window's menu bar end to end on the headless screen: the bar and
// the status bar around the window's panel and grid, the port command by
// mouse (and by keyboard) choosing the card loader's port for the next load
// and the settings file, the command idle while a load waits, and the
// window freed from the menu's handlers or while a menu is open.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/ComPortForm.h"
#include "app/MainForm.h"
#include "lib/bars/docks/nbDockControls.h"
#include "lib/bars/items/nbBarItemLinks.h"
#include "lib/bars/items/nbBarItems.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/manager/nbBars.h"
#include "lib/bars/statusbar/nbStatusBar.h"
#include "lib/editors/buttons/vlButtons.h"
#include "lib/editors/dropdowns/vlComboBox.h"
#include "lib/editors/text/vlTextEdit.h"
#include "platform/rtl/CodePages.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Windows.h"
#include "tests/app/window/MainFormFixture.h"
#include "tests/app/window/MainFormMenu.h"

namespace mainform_test {
namespace {

// A handler the test gives an event: runs what it is told, once per event.
class THandler : public TObject {
  CL_CLASS(THandler, TObject)
 public:
  std::function<void()> Do;
  void Run(TObject*) {
    if (std::function<void()> f = Do) f();
  }
};

class MainFormMenuTest : public MainFormTest {
 public:
  TMainForm*& Window() { return Form; }
  void SetUp() override {
    MainFormTest::SetUp();
    Handler = New<THandler>();
  }
  void TearDown() override {
    MainFormTest::TearDown();
    for (int m : Masters) ::close(m);
    Free(Handler);
  }

  // The system lists these ports: the emulator under DeviceName, the others
  // pseudo-terminals nobody answers on.
  void ListPorts(const std::vector<std::string>& Silent, const std::string& DeviceName,
                 const TCardDeviceOptions& Options = {}) {
    Server = std::make_unique<TCardEmulatorServer>(Options);
    ASSERT_TRUE(Server->Start());
    std::ofstream ports(Dir + "/ports.ini", std::ios::trunc);
    ports << DeviceName << "=" << Server->SlavePath() << "\n";
    for (const std::string& name : Silent) {
      const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
      ASSERT_GE(master, 0);
      ASSERT_EQ(::grantpt(master), 0);
      ASSERT_EQ(::unlockpt(master), 0);
      Masters.push_back(master);
      ports << name << "=" << ::ptsname(master) << "\n";
    }
  }

  TnbBarItemLink* Entry(int Index) { return Form->ManagerBar1->ItemLinks()->Items(Index); }
  TnbBarItemLink* PortCommand() { return Form->nbBarSubItem1->ItemLinks()->Items(0); }
  TnbBarItemLink* AboutCommand() { return Form->nbBarSubItem2->ItemLinks()->Items(0); }

  void ClickLink(TnbBarItemLink* Link) {
    const TRect r = LinkScreenRect(Link);
    ASSERT_GT(r.Width(), 0) << "the item is not on the screen";
    const TPoint p = Middle(r);
    Display.Click(p.X, p.Y);
    Pump();
  }
  // "&Sistem Ayarları" > "Seri Port Seç.." with the mouse.
  void ChoosePortCommand() {
    ClickLink(Entry(0));
    ASSERT_NE(OpenMenu(Form->nbBarSubItem1), nullptr) << "the menu did not open";
    ClickLink(PortCommand());
  }

  // Opens the dialog's list with a click on its button and clicks the item.
  void PickWithMouse(TvlComboBox* Combo, const String& Item) {
    const TRect b = Combo->ViewInfo()->ButtonsInfo[0]->Bounds;
    const TPoint at = Combo->ClientToScreen(TPoint{(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2});
    Display.Click(at.X, at.Y);
    Pump();
    auto* list = dynamic_cast<TListBox*>(Combo->LookupListControl());
    ASSERT_NE(list, nullptr) << "the list did not drop down";
    const Integer index = Combo->Properties()->Items()->IndexOf(Item);
    ASSERT_GE(index, 0) << UTF16ToUTF8(Item);
    const TRect r = list->ItemRect(index);
    const TPoint p = list->ClientToScreen(TPoint{r.Left + 10, (r.Top + r.Bottom) / 2});
    Display.Click(p.X, p.Y);
    Pump();
  }

  // What the dialog showed when it opened, and the port then picked with OK
  // (none: the dialog is cancelled).
  struct TDialogSeen {
    bool Opened = false;
    std::vector<std::string> Items;
    std::string Selected;
  };
  std::unique_ptr<TWatch> AnswerDialog(TDialogSeen& Seen, const String& Pick) {
    return std::make_unique<TWatch>([this, &Seen, Pick] {
      auto* dialog = dynamic_cast<TComPortForm*>(Screen->ActiveForm());
      if (!dialog || !dialog->Visible()) return false;
      Seen.Opened = true;
      TStrings* items = dialog->ComCombo->Properties()->Items();
      for (Integer i = 0; i < items->Count(); ++i) Seen.Items.push_back(UTF16ToUTF8(items->Strings(i)));
      Seen.Selected = UTF16ToUTF8(dialog->ComCombo->Text());
      if (Pick.empty()) {
        dialog->SetModalResult(mrCancel);
        return true;
      }
      PickWithMouse(dialog->ComCombo, Pick);
      ClickAt(dialog->btOK);
      if (dialog->ModalResult() == 0) {
        ADD_FAILURE() << "OK did not close the dialog";
        dialog->SetModalResult(mrCancel);
      }
      return true;
    });
  }

  THandler* Handler{};
  std::unique_ptr<TWatch> Dialog;
  std::vector<int> Masters;
};

// From top to bottom: the menu bar across the client area's top, Panel1
// right below it, the grid filling the rest, the status bar at the bottom;
// the bar and its items as the form file gives them.
TEST_F(MainFormMenuTest, TheMenuBarAndTheStatusBarFrameTheWindow) {
  Open();
  TnbBarManager* m = Form->Manager;
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->UseSystemFont());
  ASSERT_EQ(m->Categories()->Count(), 1);
  EXPECT_EQ(m->Categories()->Strings(0), u"Default");
  EXPECT_EQ(m->Style(), bmsEnhanced);
  TnbBar* bar = Form->ManagerBar1;
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->IsMainMenu());
  EXPECT_TRUE(bar->WholeRow());
  EXPECT_TRUE(bar->MultiLine());
  EXPECT_FALSE(bar->AllowClose());
  EXPECT_FALSE(bar->AllowCustomizing());
  EXPECT_FALSE(bar->AllowQuickCustomizing());
  EXPECT_FALSE(bar->SizeGrip());
  EXPECT_EQ(bar->DockingStyle(), dsTop);
  ASSERT_EQ(bar->ItemLinks()->Count(), 2);
  struct Menu {
    TnbBarItemLink* Entry;
    TCustomnbBarSubItem* SubItem;
    const char* Caption;
    TnbBarButton* Command;
    const char* CommandCaption;
  };
  const Menu menus[] = {
      {Entry(0), Form->nbBarSubItem1, "&Sistem Ayarları", Form->nbBarButton2, "Seri Port Seç.."},
      {Entry(1), Form->nbBarSubItem2, "&Yardım", Form->nbBarButton1, "Program Hakkında.."},
  };
  for (const Menu& menu : menus) {
    ASSERT_NE(menu.SubItem, nullptr) << menu.Caption;
    EXPECT_EQ(menu.Entry->Item(), menu.SubItem) << menu.Caption;
    EXPECT_EQ(UTF16ToUTF8(menu.SubItem->Caption()), menu.Caption);
    ASSERT_EQ(menu.SubItem->ItemLinks()->Count(), 1) << menu.Caption;
    EXPECT_EQ(menu.SubItem->ItemLinks()->Items(0)->Item(), menu.Command) << menu.Caption;
    EXPECT_EQ(UTF16ToUTF8(menu.Command->Caption()), menu.CommandCaption);
    EXPECT_EQ(UTF16ToUTF8(menu.Command->Hint()), menu.CommandCaption);
  }
  EXPECT_TRUE(Form->nbBarButton2->OnClick == TNotifyEvent(Form, &TMainForm::nbBarButton2Click));
  EXPECT_FALSE(Form->nbBarButton1->OnClick);

  const TPoint client = Form->ClientToScreen(TPoint{0, 0});
  TWinControl* barWindow = BarWindow(bar);
  ASSERT_NE(barWindow, nullptr);
  ASSERT_TRUE(barWindow->HandleAllocated());
  EXPECT_TRUE(win::IsWindowVisible(barWindow->Handle()));
  win::RECT b{};
  win::GetWindowRect(barWindow->Handle(), &b);
  EXPECT_EQ(b.left, client.X);
  EXPECT_EQ(b.top, client.Y);
  EXPECT_EQ(b.right - b.left, 607);
  const Integer barHeight = b.bottom - b.top;
  EXPECT_GE(barHeight, 20) << "the entries show whole";
  // the entries side by side on the bar, "&Sistem Ayarları" first
  const TRect first = LinkScreenRect(Entry(0)), second = LinkScreenRect(Entry(1));
  EXPECT_GE(first.Top, b.top);
  EXPECT_LE(first.Bottom, b.bottom);
  EXPECT_GT(first.Height(), 0);
  EXPECT_LE(first.Right, second.Left);
  EXPECT_EQ(first.Top, second.Top);
  // below it the panel, then the grid, then the status bar at the bottom
  auto* grid = dynamic_cast<TControl*>(Form->FindComponent(u"Grid"));
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(Form->Panel1->Top(), barHeight);
  EXPECT_EQ(Form->Panel1->Height(), 121);
  EXPECT_EQ(Form->Panel1->Width(), 607);
  EXPECT_EQ(grid->Top(), barHeight + 121);
  EXPECT_EQ(grid->Top() + grid->Height(), Form->nbStatusBar1->Top());
  EXPECT_EQ(Form->nbStatusBar1->Top() + Form->nbStatusBar1->Height(), 411);
  EXPECT_EQ(Form->nbStatusBar1->Panels()->Count(), 0);
}

// The operator chooses the card loader's port from the menu: the dialog
// opens on the current port, the next load reaches the device on the port
// chosen, and the settings file holds it once the window closes.
TEST_F(MainFormMenuTest, ThePortChosenFromTheMenuServesTheNextLoadAndIsSaved) {
  ListPorts({"COM1"}, "COM5");
  Open();
  ASSERT_EQ(ComPortNumber, 1);
  ClickLoad();
  EXPECT_EQ(Shown, std::vector<std::string>{Message(1)}) << "nobody answers on COM1";
  EXPECT_EQ(Server->Commands(), 0u);
  Shown.clear();

  TDialogSeen seen;
  auto answer = AnswerDialog(seen, u"COM5");
  ChoosePortCommand();
  EXPECT_TRUE(seen.Opened);
  EXPECT_EQ(seen.Items, (std::vector<std::string>{"COM1", "COM5"}));
  EXPECT_EQ(seen.Selected, "COM1") << "the dialog opens on the current port";
  EXPECT_EQ(ComPortNumber, 5);
  EXPECT_EQ(OpenMenu(Form->nbBarSubItem1), nullptr) << "the menu closed with the command";

  ClickLoad();
  EXPECT_EQ(Shown, std::vector<std::string>{Message(4)});
  EXPECT_GT(Server->Commands(), 0u);
  ExpectReady("after the load");

  Form->Close();
  Pump();
  EXPECT_NE(ReadLines(Ini).find("COM=5\n"), std::string::npos) << ReadLines(Ini);

  // Opened again, the window reads the port back and loads through it.
  Free(Form);
  Form = nullptr;
  Shown.clear();
  Open();
  EXPECT_EQ(ComPortNumber, 5);
  ClickLoad();
  EXPECT_EQ(Shown, std::vector<std::string>{Message(4)});
}

// Cancelled, the dialog leaves the port as it was; "Program Hakkında.."
// does nothing at all.
TEST_F(MainFormMenuTest, ACancelledDialogAndTheAboutCommandChangeNothing) {
  ListPorts({"COM1", "COM2"}, "COM5");
  Open();
  ComPortNumber = 2;
  TDialogSeen seen;
  auto answer = AnswerDialog(seen, String());
  ChoosePortCommand();
  EXPECT_TRUE(seen.Opened);
  EXPECT_EQ(seen.Selected, "COM2");
  EXPECT_EQ(ComPortNumber, 2);

  TDialogSeen none;
  auto watch = AnswerDialog(none, String());
  ClickLink(Entry(1));
  ASSERT_NE(OpenMenu(Form->nbBarSubItem2), nullptr);
  ClickLink(AboutCommand());
  EXPECT_FALSE(none.Opened);
  EXPECT_EQ(OpenMenu(Form->nbBarSubItem2), nullptr);
  EXPECT_TRUE(Shown.empty());
  EXPECT_EQ(ComPortNumber, 2);
  EXPECT_TRUE(Form->Visible());
}

// Alt, S opens "&Sistem Ayarları" and Enter runs its first command. Waits
// for the menu bar's keyboard navigation: until it comes, the keys do not
// reach the menu.
TEST_F(MainFormMenuTest, DISABLED_ThePortCommandByKeyboard) {
  ListPorts({"COM1"}, "COM5");
  Open();
  TDialogSeen seen;
  auto answer = AnswerDialog(seen, u"COM5");
  Display.KeyDown(win::VK_MENU);
  Display.KeyPress('S');
  Display.KeyUp(win::VK_MENU);
  Pump();
  EXPECT_NE(OpenMenu(Form->nbBarSubItem1), nullptr);
  Display.KeyPress(win::VK_RETURN);
  Pump();
  EXPECT_TRUE(seen.Opened);
  EXPECT_EQ(seen.Selected, "COM1");
  EXPECT_EQ(ComPortNumber, 5);
}

// While a load waits for the device the port is in use: the menu opens,
// but its port command does nothing; afterwards it works again.
TEST_F(MainFormMenuTest, ThePortCommandDoesNothingWhileALoadWaits) {
  TCardDeviceOptions options;
  options.DelayMs = 40;
  PatientReader();
  ListPorts({"COM2"}, "COM1", options);
  Open();
  TDialogSeen seen;
  auto answer = AnswerDialog(seen, u"COM2");
  bool menuOpened = false, tried = false;
  TWatch during([&] {
    if (!Form->Busy()) return false;
    ClickLink(Entry(0));
    menuOpened = OpenMenu(Form->nbBarSubItem1) != nullptr;
    if (menuOpened) ClickLink(PortCommand());
    tried = true;
    return true;
  });
  ClickLoad();
  EXPECT_TRUE(tried);
  EXPECT_TRUE(menuOpened);
  EXPECT_FALSE(seen.Opened);
  EXPECT_EQ(ComPortNumber, 1);
  EXPECT_EQ(Shown, std::vector<std::string>{Message(4)});
  EXPECT_EQ(Server->Commands(), 5u) << "p k s y r and nothing else";
  ExpectReady("after the load");

  ChoosePortCommand();
  EXPECT_TRUE(seen.Opened);
  EXPECT_EQ(ComPortNumber, 2);
}

// The window freed by a handler of its menu, or while a menu is open, or
// from the port dialog the menu opened: nothing touches what is gone (the
// sanitizers watch), and the screen keeps working.
TEST_F(MainFormMenuTest, TheWindowFreedFromItsMenu) {
  struct Case {
    const char* What;
    // Sets the handler up; answers the link whose click frees the window
    // (nil: the window is freed with the menu open).
    std::function<TnbBarItemLink*(MainFormMenuTest&)> Arrange;
  };
  const Case cases[] = {
      {"the port command's OnClick",
       [](MainFormMenuTest& t) {
         t.Window()->nbBarButton2->OnClick = TNotifyEvent(t.Handler, &THandler::Run);
         return t.PortCommand();
       }},
      {"the about command's OnClick",
       [](MainFormMenuTest& t) {
         t.Window()->nbBarButton1->OnClick = TNotifyEvent(t.Handler, &THandler::Run);
         return t.AboutCommand();
       }},
      {"the entry's OnPopup",
       [](MainFormMenuTest& t) {
         t.Window()->nbBarSubItem1->OnPopup = TNotifyEvent(t.Handler, &THandler::Run);
         return t.Entry(0);
       }},
      {"the entry's OnCloseUp",
       [](MainFormMenuTest& t) {
         t.Window()->nbBarSubItem1->OnCloseUp = TNotifyEvent(t.Handler, &THandler::Run);
         return t.PortCommand();
       }},
      {"the port dialog opened by the menu",
       [](MainFormMenuTest& t) {
         t.Dialog = std::make_unique<TWatch>([&t] {
           auto* dialog = dynamic_cast<TComPortForm*>(Screen->ActiveForm());
           if (!dialog || !dialog->Visible()) return false;
           t.Handler->Run(nullptr);
           dialog->SetModalResult(mrCancel);
           return true;
         });
         return t.PortCommand();
       }},
      {"freed with the menu open", [](MainFormMenuTest&) { return static_cast<TnbBarItemLink*>(nullptr); }},
  };
  ListPorts({"COM1"}, "COM5");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Open();
    bool freed = false;
    Handler->Do = [&] {
      if (!Form) return;
      Free(Form);
      Form = nullptr;
      freed = true;
    };
    TnbBarItemLink* target = c.Arrange(*this);
    const bool fromEntry = target && target == Entry(0);
    TRect menuRect{};
    if (fromEntry) {
      ClickLink(target);
    } else {
      const bool about = target && target == AboutCommand();
      ClickLink(Entry(about ? 1 : 0));
      TWinControl* menu = OpenMenu(about ? Form->nbBarSubItem2 : Form->nbBarSubItem1);
      ASSERT_NE(menu, nullptr);
      menuRect = menu->BoundsRect();
      if (target)
        ClickLink(target);
      else
        Handler->Run(nullptr);
    }
    Pump();
    EXPECT_TRUE(freed);
    EXPECT_EQ(Form, nullptr);
    // the mouse over where the menu was, and a click there
    if (menuRect.Width() > 0) {
      const TPoint p = Middle(menuRect);
      Display.MouseMove(p.X, p.Y);
      Display.Click(p.X, p.Y);
      Pump();
    }
    Dialog.reset();
    Handler->Do = nullptr;
    // another window works as before
    Shown.clear();
    Open();
    ClickLink(Entry(0));
    EXPECT_NE(OpenMenu(Form->nbBarSubItem1), nullptr);
    Display.KeyPress(win::VK_ESCAPE);
    Pump();
    Free(Form);
    Form = nullptr;
    Pump();
  }
}

}  // namespace

CL_IMPLEMENT_CLASS(THandler)

}  // namespace mainform_test
