// The program's entry on the headless screen: the units started, the
// application titled, the main window made and shown, the message loop run
// until the window closes, the units shut down. A program of its own, since
// the entry starts and stops the units itself.
#include <unistd.h>

#include <gtest/gtest.h>

#include "app/MainForm.h"
#include "app/ProgramMain.h"
#include "app/Settings.h"
#include "platform/backend/Headless.h"
#include "platform/db/ADODB.h"
#include "platform/db/LogDatabase.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Windows.h"

namespace {

class TCloseWhenShown {
 public:
  TCloseWhenShown() {
    FWnd = win::AllocateHWnd(TWndMethod(this, &TCloseWhenShown::WndProc));
    win::SetTimer(FWnd, 1, 10, nullptr);
  }
  ~TCloseWhenShown() { win::DeallocateHWnd(FWnd); }
  bool Seen = false;
  String Title;
  bool MainIsTheWindow = false, Visible = false, OnTaskBar = false, LogOpen = false;

 private:
  void WndProc(TMessage& Message) {
    if (Message.Msg != win::WM_TIMER) {
      Message.Result = win::DefWindowProcW(FWnd, Message.Msg, Message.WParam, Message.LParam);
      return;
    }
    if (Seen || !Application || !Application->MainForm() || !Application->MainForm()->Visible()) return;
    Seen = true;
    Title = Application->Title();
    auto* form = dynamic_cast<TMainForm*>(Application->MainForm());
    MainIsTheWindow = form != nullptr;
    Visible = form && form->Visible();
    OnTaskBar = Application->MainFormOnTaskBar();
    LogOpen = form && form->aSet->Active();
    Application->MainForm()->Close();
  }
  win::HWND FWnd{};
};

TEST(ProgramMainTest, TheWindowRunsUntilItCloses) {
  backend::THeadlessBackend display;
  const String log = LogDatabaseFileName(ParamStr(0));
  const String ini = SettingsFileName();
  ::unlink(UTF16ToUTF8(log).c_str());
  EnsureLogDatabase(log);
  Finally cleanUp([&] {
    ::unlink(UTF16ToUTF8(log).c_str());
    ::unlink(UTF16ToUTF8(ini).c_str());
  });
  TCloseWhenShown watch;
  EXPECT_EQ(ProgramMain(), 0);
  EXPECT_TRUE(watch.Seen);
  EXPECT_EQ(watch.Title, u"ZEVRA Ön Ödemeli Sayaç Kart Yükleme");
  EXPECT_TRUE(watch.MainIsTheWindow);
  EXPECT_TRUE(watch.Visible);
  EXPECT_TRUE(watch.OnTaskBar);
  EXPECT_TRUE(watch.LogOpen);
  // the units are shut down: the application object is gone
  EXPECT_EQ(Application, nullptr);
  // closing wrote the settings
  EXPECT_EQ(::access(UTF16ToUTF8(ini).c_str(), F_OK), 0);
}

}  // namespace
