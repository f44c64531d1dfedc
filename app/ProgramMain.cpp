#include "app/ProgramMain.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "app/MainForm.h"
#include "platform/classes/ModuleInit.h"
#include "platform/win/Windows.h"

namespace {

// While it lives, SIGTERM, SIGINT and SIGHUP (a logout, Ctrl+C in the
// terminal, the terminal closed) close the main window as its close box
// does, so the settings are written and the log closed. The handler only
// writes a byte to a pipe; a thread of its own reads it and posts WM_CLOSE
// to the window (posting is safe from any thread).
class TCloseOnSignals {
 public:
  explicit TCloseOnSignals(win::HWND Window) : FWindow(Window) {
    if (::pipe2(FPipe, O_CLOEXEC) != 0) return;
    WriteEnd = FPipe[1];
    FThread = std::thread([this] { Watch(); });
    struct sigaction sa{};
    sa.sa_handler = &Handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int i = 0; i < kCount; ++i) sigaction(kSignals[i], &sa, &FOld[i]);
  }
  ~TCloseOnSignals() {
    if (!FThread.joinable()) return;
    for (int i = 0; i < kCount; ++i) sigaction(kSignals[i], &FOld[i], nullptr);
    const char stop = 0;
    while (::write(FPipe[1], &stop, 1) < 0 && errno == EINTR) {
    }
    FThread.join();
    WriteEnd = -1;
    ::close(FPipe[0]);
    ::close(FPipe[1]);
  }
  TCloseOnSignals(const TCloseOnSignals&) = delete;
  TCloseOnSignals& operator=(const TCloseOnSignals&) = delete;

 private:
  static constexpr int kCount = 3;
  static constexpr int kSignals[kCount] = {SIGTERM, SIGINT, SIGHUP};

  static void Handler(int) {
    const int saved = errno;
    const char close = 1;
    if (WriteEnd >= 0) (void)!::write(WriteEnd, &close, 1);
    errno = saved;
  }

  void Watch() {
    for (;;) {
      char b;
      const ssize_t n = ::read(FPipe[0], &b, 1);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0 || b == 0) return;
      win::PostMessageW(FWindow, win::WM_CLOSE, 0, 0);
    }
  }

  static inline volatile sig_atomic_t WriteEnd = -1;
  win::HWND FWindow;
  int FPipe[2]{-1, -1};
  std::thread FThread;
  struct sigaction FOld[kCount]{};
};

}  // namespace

int ProgramMain() {
  TModulesScope modules;
  Application->Initialize();
  Application->SetMainFormOnTaskBar(true);
  Application->SetTitle(u"ZEVRA Ön Ödemeli Sayaç Kart Yükleme");
  TMainForm* mainForm = nullptr;
  Application->CreateForm(mainForm);
  {
    TCloseOnSignals closeOnSignals(mainForm->Handle());
    Application->Run();
  }
  // The windows go while the units they stand on are still there (the
  // application object, which owns them, is freed by a unit's shut-down).
  while (Application->ComponentCount() > 0) Free(Application->Components(0));
  return 0;
}
