#include "tests/app/window/MainFormFixture.h"

#include <sqlite3.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>

#include "app/CardReader.h"
#include "lib/editors/buttons/vlButtons.h"
#include "lib/editors/text/vlTextEdit.h"
#include "platform/db/ADODB.h"
#include "platform/db/LogDatabase.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Locale.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Windows.h"
#include "serial/ComPort.h"
#include "tests/support/InjectedInput.h"
#include "tests/support/ModulesEnvironment.h"
#include "tests/support/TestSupport.h"

namespace mainform_test {

// The namespace-scope constant registers the environment during static initialisation, before any
// test runs; gtest takes ownership of it.
[[maybe_unused]] ::testing::Environment* const kModules =
    ::testing::AddGlobalTestEnvironment(new testing_support::ModulesEnvironment);

const String kTitle = u"ZEVRA Ön Ödemeli Sayaç Kart Yükleme";

// Timer 1 fires every 5 ms into WndProc, so the step only advances while something pumps messages.
TWatch::TWatch(std::function<bool()> Step) : FStep(std::move(Step)) {
  FWnd = win::AllocateHWnd(TWndMethod(this, &TWatch::WndProc));
  win::SetTimer(FWnd, 1, 5, nullptr);
}

TWatch::~TWatch() { win::DeallocateHWnd(FWnd); }

void TWatch::WndProc(TMessage& Message) {
  if (Message.Msg != win::WM_TIMER) {
    Message.Result = win::DefWindowProcW(FWnd, Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  // FRunning stops re-entry: if the step pumps messages itself, a nested WM_TIMER would otherwise
  // run it again inside itself. Once FDone is set, the timer is killed and later ticks do nothing.
  if (FDone || FRunning) return;
  FRunning = true;
  FDone = FStep();
  FRunning = false;
  if (FDone) win::KillTimer(FWnd, 1);
}

std::vector<std::string> Shown;
std::function<void()> OnBox;

namespace {

// Records each message box text in Shown and answers IDOK. OnBox is moved out and cleared before
// it runs, so it runs at most once, even if its action brings up another box.
Integer RecordingBox(const String& Text, Integer) {
  Shown.push_back(UTF16ToUTF8(Text));
  if (OnBox) {
    auto act = std::move(OnBox);
    OnBox = nullptr;
    act();
  }
  return win::IDOK;
}

}  // namespace

// Number is 1-based: Message(4) returns texts[3], the text ending in (4).
std::string Message(int Number) {
  static const char* const texts[] = {
      "Yükleme cihazı bulunamadı. Seri Portun doğru seçildiğinden ve cihazın hazır takılı ve çalışır halde "
      "olduğundan emin olun (1)",
      "Yükleme cihazı üzerinde kart yok. Kartı cihazın yükleme alanına yerleştirin (2)",
      "Okuma işlemi başarısız. Seri Portun doğru seçildiğinden ve cihazın hazır takılı ve çalışır halde "
      "olduğundan emin olun (3)",
      "Yükleme işlemi başarılı (4)",
      "Yükleme işlemi başarısız. Seri Portun doğru seçildiğinden ve cihazın hazır takılı ve çalışır halde "
      "olduğundan emin olun (5)",
      "Yükleme cihazı resetlenemiyor. Seri Portun doğru seçildiğinden ve cihazın hazır takılı ve çalışır halde "
      "olduğundan emin olun (6)",
      "Yükleme cihazı üzerinde ki kartın Seri Numarası okunamadı (7)",
  };
  return texts[Number - 1];
}

std::string ReadFile(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Drops every carriage return so that files written with CRLF line ends compare as plain newline
// text.
std::string ReadLines(const std::string& Path) {
  std::string text = ReadFile(Path);
  std::erase(text, '\r');
  return text;
}

void MainFormTest::SetUp() {
  SetSystemLocale(TSystemLocale::Turkish);
  Application->SetTitle(kTitle);
  TReaderTimings t;
  // Short timings keep the device tests quick; PatientReader raises only the probe waits when a
  // test needs them longer.
  t.Probe = t.CardPresent = t.CardSerial = 60;
  t.ReadCard = t.WriteCard = 400;
  t.AfterTransaction = 1;
  t.ResetHigh = t.ResetLow = 1;
  SetReaderTimings(t);
  // The card clock returns one fixed moment, so any timestamp taken from it is predictable.
  SetCardClock([] { return EncodeDateTime(2024, 2, 29, 9, 7, 0, 0); });
  Dir = testing_support::MakeTempDir("mainform");
  Log = Dir + "/cardloader.mdb";
  Ini = Dir + "/cardloader.ini";
  CreateLogDatabase(UTF8ToUTF16(Log));
  ::setenv("CL_PORTS_FILE", (Dir + "/ports.ini").c_str(), 1);
  Shown.clear();
  OnBox = nullptr;
  TMainForm::SetMessageBoxProc(&RecordingBox);
  Display.MouseMove(1270, 1010);
}

void MainFormTest::TearDown() {
  // The screenshot is taken before the form is freed, so it shows the window as the failing test
  // left it.
  if (HasFailure()) Display.SaveScreenshot(UTF8ToUTF16(Dir + "/failed.png"));
  if (Form) Free(Form);
  Form = nullptr;
  testing_support::ReleaseInjectedInput();
  TMainForm::SetMessageBoxProc(nullptr);
  OnBox = nullptr;
  // The emulator is reset only after the form is freed.
  Server.reset();
  SetReaderTimings(TReaderTimings{});
  SetCardClock(nullptr);
  ::unsetenv("CL_PORTS_FILE");
}

// A failed ASSERT here returns from Plug only; the calling test goes on unless it checks
// HasFatalFailure.
void MainFormTest::Plug(const TCardDeviceOptions& Options) {
  Server = std::make_unique<TCardEmulatorServer>(Options);
  ASSERT_TRUE(Server->Start());
  std::ofstream ports(Dir + "/ports.ini", std::ios::trunc);
  ports << "COM1=" << Server->SlavePath() << "\n";
}

// SettingsFile and LogFile are set before Show, so the shown form works on the temporary files; a
// command timeout of 1 keeps database stalls short.
void MainFormTest::Open() {
  Form = New<TMainForm>(static_cast<TComponent*>(nullptr));
  Form->SettingsFile = UTF8ToUTF16(Ini);
  Form->LogFile = UTF8ToUTF16(Log);
  Form->aConn->SetCommandTimeout(1);
  Form->Show();
  Pump();
}

void MainFormTest::Pump() { Application->ProcessMessages(); }

// Clicks the control's centre, converted to screen coordinates for the display.
void MainFormTest::ClickAt(TControl* C) {
  const TPoint p = C->ClientToScreen(TPoint{C->Width() / 2, C->Height() / 2});
  Display.Click(p.X, p.Y);
  Pump();
}

void MainFormTest::ClickLoad() { ClickAt(Form->vlButton1); }

// Ctrl+A then Delete clears the field first; an empty Text leaves it cleared.
void MainFormTest::Type(TvlTextEdit* Edit, const String& Text) {
  ClickAt(Edit);
  Display.KeyDown(win::VK_CONTROL);
  Display.KeyPress('A');
  Display.KeyUp(win::VK_CONTROL);
  Display.KeyPress(win::VK_DELETE);
  if (!Text.empty()) Display.TypeText(Text);
  Pump();
}

std::string MainFormTest::Text(TvlTextEdit* E) { return UTF16ToUTF8(E->Text()); }

// Opens the log read-only and returns the first column of the first row, "NULL" for a null value,
// or "error: " with SQLite's message when the query fails or yields no row.
std::string MainFormTest::Query(const std::string& Sql) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(Log.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  std::string out;
  if (sqlite3_prepare_v2(db, Sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(st, 0);
    out = text ? reinterpret_cast<const char*>(text) : "NULL";
  } else {
    out = std::string("error: ") + sqlite3_errmsg(db);
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return out;
}

// Inserts Count rows in one transaction; for i = 2: Kontor 150, SeriNo FirstSerial + 2, FaturaNo
// AB122W, CokluTarife 0, YuklemeTS 45353.375.
void MainFormTest::AddLoads(int Count, long FirstSerial) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(Log.c_str(), &db), SQLITE_OK);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  for (int i = 0; i < Count; ++i) {
    const std::string sql =
        "insert into log (Kontor, SeriNo, FaturaNo, T1, T2, T3, T4, T0, TarifeYapisi, CokluTarife, "
        "DusukAlarm, TahsilatYeri, YuklemeTS, KartSeriNo, CihazID) values (" +
        std::to_string(100 + 25 * i) + ", '" + std::to_string(FirstSerial + i) + "', 'AB12" + std::to_string(i % 10) +
        "W', 23.14, 32.17, 12.97, 23.14, 24.68, 1, " + std::to_string(i % 2) + ", 10, 'ABCD', " +
        std::to_string(45351.375 + i) + ", '0A1B2C3D4E', 0)";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  }
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

// Starts from the current timings, so only the probe, card-present and serial waits change.
void MainFormTest::PatientReader() {
  TReaderTimings t = ReaderTimings();
  t.Probe = t.CardPresent = t.CardSerial = 1000;
  SetReaderTimings(t);
}

// Checks the idle state after an operation: both buttons enabled, default cursor, port closed,
// form not busy; What labels each failure.
void MainFormTest::ExpectReady(const char* What) {
  EXPECT_TRUE(Form->vlButton1->Enabled()) << What;
  EXPECT_TRUE(Form->vlButton2->Enabled()) << What;
  EXPECT_EQ(Screen->Cursor(), crDefault) << What;
  EXPECT_FALSE(Form->Com->Connected()) << What;
  EXPECT_FALSE(Form->Busy()) << What;
}

}  // namespace mainform_test
