// The program's start-up to the first painted frame of its main window,
// with its menu bar and status bar (`with_bars_ms`) and the same window
// without them (`without_bars_ms`, the floor), each in a fresh process of
// this program: from before the process is started until its window is
// shown and composed on the headless screen (the units started, the
// application set up as the program sets it up, the window read from its
// form resource, the settings read and an empty log opened). The window
// without bars is the same form resource without the bar manager (its bar
// and items) and the status bar. Goal: within 1.05.
//
// Medians and bests of the rounds (the two kinds alternate): on a busy
// machine the bests are the steadier figure; the machine's load is printed
// beside.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "LogBenchSupport.h"
#include "app/MainForm.h"
#include "platform/backend/Headless.h"
#include "platform/classes/FormText.h"
#include "platform/db/ADODB.h"
#include "platform/classes/ModuleInit.h"
#include "platform/classes/Resources.h"
#include "platform/rtl/CodePages.h"
#include "platform/vcl/Forms.h"

extern char** environ;

namespace {

std::string gSelf;

double Monotonic() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

double LoadAverage() {
  double load = 0;
  std::ifstream("/proc/loadavg") >> load;
  return load;
}

// The form resource's text without the objects whose first line is one of
// Starts (each up to its "end" at the same indentation).
std::string Without(const std::string& Text, const std::vector<std::string>& Starts) {
  std::string out;
  size_t pos = 0;
  std::string skipUntil;
  while (pos < Text.size()) {
    size_t end = Text.find('\n', pos);
    if (end == std::string::npos) end = Text.size();
    std::string line = Text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    pos = end + 1;
    if (!skipUntil.empty()) {
      if (line == skipUntil) skipUntil.clear();
      continue;
    }
    bool starts = false;
    for (const std::string& s : Starts)
      if (line == s) {
        starts = true;
        skipUntil = std::string(line.find_first_not_of(' '), ' ') + "end";
      }
    if (!starts) out += line + "\n";
  }
  return out;
}

// The child: the program's start-up up to the window's first frame; writes
// the monotonic time of that frame to the pipe. With Bars false the window
// is read from its form resource less the manager and the status bar.
int StartChild(bool Bars, const std::string& LogPath, int Fd) {
  TModulesScope modules;
  backend::THeadlessBackend display;
  // Both kinds read the form through the same conversion.
  HRSRC res = FindResourceW(HInstance, u"TMAINFORM", RT_RCDATA);
  if (!res) return 3;
  const RawByteString binary(static_cast<const char*>(LoadResource(HInstance, res)), SizeofResource(HInstance, res));
  std::string text = ObjectBinaryToText(binary);
  if (!Bars) text = Without(text, {"  object Manager: TnbBarManager", "  object nbStatusBar1: TnbStatusBar"});
  static RawByteString form;
  form = ObjectTextToBinary(RawByteString(text));
  static TResourceEntry entry{nullptr, 10, u"TMAINFORM", 0, reinterpret_cast<const Byte*>(form.data()), form.size()};
  RegisterResources(&entry, 1);

  TMainForm::SetMessageBoxProc([](const String&, Integer) { return Integer(1); });
  Application->Initialize();
  Application->SetMainFormOnTaskBar(true);
  Application->SetTitle(u"ZEVRA Ön Ödemeli Sayaç Kart Yükleme");
  TMainForm* window = New<TMainForm>(static_cast<TComponent*>(nullptr));
  window->SettingsFile = UTF8ToUTF16(LogPath + ".ini");
  window->LogFile = UTF8ToUTF16(LogPath);
  window->Show();
  Application->ProcessMessages();
  display.Compose();
  const double at = Monotonic();
  const bool right = (window->Manager != nullptr) == Bars && (window->nbStatusBar1 != nullptr) == Bars &&
                     window->aSet->Active();
  if (::write(Fd, &at, sizeof at) != sizeof at) return 4;
  // What follows is not measured.
  Free(window);
  return right ? 0 : 5;
}

// One fresh process: the seconds from before its start to its first frame;
// negative when it failed.
double StartUp(bool Bars, const std::string& LogPath) {
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  const std::string fd = std::to_string(fds[1]);
  std::vector<std::string> args = {gSelf, "--start-child", Bars ? "with" : "without", LogPath, fd};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const double t0 = Monotonic();
  pid_t pid = 0;
  if (posix_spawn(&pid, gSelf.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return -1;
  }
  ::close(fds[1]);
  double at = 0;
  const ssize_t n = ::read(fds[0], &at, sizeof at);
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (n != sizeof at || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return at - t0;
}

double Median(std::vector<double> V) {
  std::sort(V.begin(), V.end());
  return V[V.size() / 2];
}

void BM_StartUpToFirstFrame(benchmark::State& state) {
  TTempLog log("startupbench");
  if (!log.Ok()) return state.SkipWithError("no log");
  std::vector<double> with, without;
  for (auto _ : state) {
    const double a = StartUp(true, log.Path());
    const double b = StartUp(false, log.Path());
    if (a < 0 || b < 0) return state.SkipWithError("a start-up failed");
    with.push_back(a);
    without.push_back(b);
  }
  state.counters["with_bars_ms"] = Median(with) * 1e3;
  state.counters["without_bars_ms"] = Median(without) * 1e3;
  state.counters["ratio"] = Median(with) / Median(without);
  state.counters["best_with_bars_ms"] = *std::min_element(with.begin(), with.end()) * 1e3;
  state.counters["best_without_bars_ms"] = *std::min_element(without.begin(), without.end()) * 1e3;
  state.counters["best_ratio"] =
      *std::min_element(with.begin(), with.end()) / *std::min_element(without.begin(), without.end());
  state.counters["goal_ratio"] = 1.05;
  state.counters["load_average"] = LoadAverage();
}
BENCHMARK(BM_StartUpToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(15);

}  // namespace

int main(int argc, char** argv) {
  char buf[4096];
  const ssize_t len = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  gSelf = len > 0 ? std::string(buf, size_t(len)) : std::string(argv[0]);
  if (argc == 5 && std::strcmp(argv[1], "--start-child") == 0)
    return StartChild(std::strcmp(argv[2], "with") == 0, argv[3], std::atoi(argv[4]));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
