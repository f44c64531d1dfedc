// The program's entry on the headless screen: the units started, the
// application titled, the main window made and shown, the message loop run
// until the window closes, the units shut down. A program of its own, since
// the entry starts and stops the units itself.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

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

// Ends the program with a signal once its window shows, after the port
// number changed (as the port dialog changes it).
class TSignalWhenShown {
 public:
  explicit TSignalWhenShown(int Signal) : FSignal(Signal) {
    FWnd = win::AllocateHWnd(TWndMethod(this, &TSignalWhenShown::WndProc));
    win::SetTimer(FWnd, 1, 10, nullptr);
  }
  ~TSignalWhenShown() { win::DeallocateHWnd(FWnd); }
  bool Sent = false;

 private:
  void WndProc(TMessage& Message) {
    if (Message.Msg != win::WM_TIMER) {
      Message.Result = win::DefWindowProcW(FWnd, Message.Msg, Message.WParam, Message.LParam);
      return;
    }
    if (Sent || !Application || !Application->MainForm() || !Application->MainForm()->Visible()) return;
    Sent = true;
    ComPortNumber = 9;
    ::raise(FSignal);
  }
  int FSignal;
  win::HWND FWnd{};
};

// Waits up to Seconds for the child to end; -1 (the child killed) when it
// does not.
int WaitChild(pid_t Pid, int Seconds) {
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(Seconds);
  while (::waitpid(Pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(Pid, SIGKILL);
      ::waitpid(Pid, &status, 0);
      return -1;
    }
    ::usleep(10000);
  }
  return status;
}

// SIGTERM (a logout), SIGINT (Ctrl+C in the terminal) and SIGHUP (the
// terminal closed) close the window as its close box does: the settings
// are written, the log closed and the program ends normally; afterwards
// the signals do what they did before. Each run in a process of its own,
// since the program starts and stops the units.
TEST(ProgramMainTest, SignalsCloseTheWindowAndKeepTheSettings) {
  const String log = LogDatabaseFileName(ParamStr(0));
  const String ini = SettingsFileName();
  Finally cleanUp([&] {
    ::unlink(UTF16ToUTF8(log).c_str());
    ::unlink(UTF16ToUTF8(ini).c_str());
  });
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(sig);
    ::unlink(UTF16ToUTF8(log).c_str());
    ::unlink(UTF16ToUTF8(ini).c_str());
    EnsureLogDatabase(log);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      struct sigaction before{};
      sigaction(sig, nullptr, &before);
      int code;
      {
        backend::THeadlessBackend display;
        TSignalWhenShown watch(sig);
        code = ProgramMain();
        if (!watch.Sent) code = 10;
      }
      struct sigaction after{};
      sigaction(sig, nullptr, &after);
      if (after.sa_handler != before.sa_handler) code = 11;
      ::_exit(code);
    }
    const int status = WaitChild(pid, 60);
    ASSERT_TRUE(WIFEXITED(status)) << "the program did not end normally: " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: no signal sent, 11: the signal's handling not restored";
    ASSERT_EQ(::access(UTF16ToUTF8(ini).c_str(), F_OK), 0) << "the settings were not written";
    Byte port = 0;
    TCardRecord defaults;
    LoadSettings(ini, port, defaults);
    EXPECT_EQ(port, 9);
    EXPECT_NE(::access((UTF16ToUTF8(log) + "-wal").c_str(), F_OK), 0) << "the log was not closed";
  }
}

#ifdef CARDLOADER_PROGRAM
// Started without a display (over ssh, DISPLAY unset) the program says in
// one line what to set and ends with a failure, at once.
TEST(ProgramMainTest, WithoutADisplayTheProgramSaysSoAndEnds) {
  int err[2];
  ASSERT_EQ(::pipe(err), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::dup2(err[1], 2);
    ::close(err[0]);
    ::close(err[1]);
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    ::execl(CARDLOADER_PROGRAM, CARDLOADER_PROGRAM, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(err[1]);
  std::string text;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    pollfd p{err[0], POLLIN, 0};
    if (left <= 0 || ::poll(&p, 1, int(left)) <= 0) break;
    char buf[256];
    const ssize_t n = ::read(err[0], buf, sizeof buf);
    if (n <= 0) break;
    text.append(buf, size_t(n));
  }
  ::close(err[0]);
  const int status = WaitChild(pid, 5);
  ASSERT_NE(status, -1) << "the program did not end; it said: " << text;
  ASSERT_TRUE(WIFEXITED(status)) << text;
  EXPECT_NE(WEXITSTATUS(status), 0) << text;
  EXPECT_EQ(text.rfind("cardloader: ", 0), 0u) << text;
  EXPECT_NE(text.find("set DISPLAY"), std::string::npos) << text;
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.find('\n'), text.size() - 1) << "one line: " << text;
}
#endif

}  // namespace
