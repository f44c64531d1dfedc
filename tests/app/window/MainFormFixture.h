// The main window's test fixture: the window on the headless screen, the
// card loader emulated on a pseudo-terminal (the ports file maps COM1 to
// it), a real log file read back through a connection of the test's own,
// the settings file beside them. The window's message boxes are recorded.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/CardDeviceEmulator.h"
#include "app/MainForm.h"
#include "platform/backend/Headless.h"

class TvlTextEdit;

namespace mainform_test {

// Runs a check on a 5 ms timer from whatever message loop runs (the
// workflows' idle pumping, a message box's loop) until it answers true.
class TWatch {
 public:
  explicit TWatch(std::function<bool()> Step);
  ~TWatch();
  TWatch(const TWatch&) = delete;
  TWatch& operator=(const TWatch&) = delete;
  bool Done() const { return FDone; }

 private:
  void WndProc(TMessage& Message);
  std::function<bool()> FStep;
  win::HWND FWnd{};
  bool FDone = false;
  bool FRunning = false;
};

// What the window showed in its message boxes, and what the test does from
// inside the next one.
extern std::vector<std::string> Shown;
extern std::function<void()> OnBox;

// The text of the window's message Number (1 to 7).
std::string Message(int Number);
std::string ReadFile(const std::string& Path);
// The settings file's lines, each ended by "\n".
std::string ReadLines(const std::string& Path);

extern const String kTitle;

class MainFormTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The device on COM1.
  void Plug(const TCardDeviceOptions& Options = {});
  // The window as the program shows it, on this test's files.
  void Open();
  void Pump();
  void ClickAt(TControl* C);
  // A click on the load button.
  void ClickLoad();
  void Type(TvlTextEdit* Edit, const String& Text);
  std::string Text(TvlTextEdit* E);
  // One value of the log, read through a connection of the test's own.
  std::string Query(const std::string& Sql);
  // Count loads put straight into the log, the Nth with credit 100 + 25 N.
  void AddLoads(int Count, long FirstSerial = 1000);
  // For a device that answers late: time-outs no late answer reaches.
  static void PatientReader();
  // The window is ready for the next workflow.
  void ExpectReady(const char* What);

  backend::THeadlessBackend Display;
  std::string Dir, Log, Ini;
  std::unique_ptr<TCardEmulatorServer> Server;
  TMainForm* Form{};
};

}  // namespace mainform_test
