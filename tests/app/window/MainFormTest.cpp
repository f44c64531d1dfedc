// The main window end to end on the headless screen (the fixture:
// MainFormFixture.h): its form, start-up and close, loading typed values,
// reading, the seven messages, the workflows' ends, and its pictures.
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/CardReader.h"
#include "app/ComPortForm.h"
#include "app/MainForm.h"
#include "app/ReaderPort.h"
#include "lib/bars/items/nbBarItemLinks.h"
#include "lib/bars/items/nbBarItems.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/manager/nbBars.h"
#include "lib/bars/statusbar/nbStatusBar.h"
#include "lib/editors/buttons/vlButtons.h"
#include "lib/editors/buttons/vlCheckBox.h"
#include "lib/editors/buttons/vlLabel.h"
#include "lib/editors/text/vlTextEdit.h"
#include "lib/data/vlDBData.h"
#include "platform/db/ADODB.h"
#include "platform/db/LogDatabase.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Locale.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Windows.h"
#include "serial/ComPort.h"
#include "tests/app/window/MainFormFixture.h"
#include "tests/app/window/MainFormMenu.h"
#include "tests/support/ReferencePictures.h"

namespace mainform_test {
namespace {

// --- The form -----------------------------------------------------------------------

TEST_F(MainFormTest, TheWindowIsReadFromItsResource) {
  Open();
  EXPECT_EQ(Form->Caption(), kTitle);
  EXPECT_EQ(Form->ClientWidth(), 607);
  EXPECT_EQ(Form->ClientHeight(), 411);
  EXPECT_EQ(Form->Font()->Name(), u"Tahoma");
  EXPECT_EQ(Form->Font()->Height(), -11);
  EXPECT_EQ(Form->Position(), poScreenCenter);
  win::RECT r{};
  win::GetWindowRect(Form->Handle(), &r);
  EXPECT_NEAR((r.left + r.right) / 2, Display.Width() / 2, 1);
  EXPECT_NEAR((r.top + r.bottom) / 2, Display.Height() / 2, 1);
  EXPECT_EQ(Form->Panel1->Align(), alTop);
  EXPECT_EQ(Form->Panel1->Height(), 121);
  // (reached as a control)
  auto* grid = dynamic_cast<TControl*>(Form->FindComponent(u"Grid"));
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->Align(), alClient);
  // (the menu bar above the panel: MainFormMenuTest.cpp)
  EXPECT_EQ(grid->Top(), Form->Panel1->Top() + 121);
  EXPECT_EQ(grid->Height(), 411 - grid->Top() - 20);
  // the empty status bar at the bottom, in its own Tahoma, with the grip
  TnbStatusBar* bar = Form->nbStatusBar1;
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->Parent(), Form);
  EXPECT_EQ(bar->Align(), alBottom);
  EXPECT_EQ(bar->Top(), 411 - 20);
  EXPECT_EQ(bar->Height(), 20);
  EXPECT_EQ(bar->Width(), 607);
  EXPECT_EQ(bar->Panels()->Count(), 0);
  EXPECT_EQ(bar->PaintStyle(), stpsStandard);
  EXPECT_FALSE(bar->ParentFont());
  EXPECT_EQ(bar->Font()->Name(), u"Tahoma");
  EXPECT_EQ(bar->Font()->Height(), -11);
  EXPECT_TRUE(bar->IsSizeGripVisible());

  struct Row {
    TvlTextEdit* Edit;
    const char* Label;
    Integer MaxLength;
    Integer Left, Top, Width;
  };
  const Row rows[] = {
      {Form->e1, "Kontör:", 5, 24, 16, 73},           {Form->e2, "Seri No:", 8, 24, 56, 73},
      {Form->e3, "Fatura No:", 6, 103, 16, 73},       {Form->e4, "T1:", 6, 103, 56, 73},
      {Form->e5, "T2:", 6, 182, 16, 73},              {Form->e6, "T3:", 6, 182, 56, 73},
      {Form->e7, "T4:", 6, 261, 16, 73},              {Form->e8, "T0:", 6, 261, 56, 73},
      {Form->e9, "Tarife Yapısı:", 3, 340, 16, 73},   {Form->e10, "Düşük Alarm:", 3, 419, 16, 73},
      {Form->e11, "Tahsilat Yeri:", 4, 419, 56, 73},  {Form->e12, "Yükleme Tarih Saati", 0, 24, 94, 231},
  };
  for (const Row& row : rows) {
    TvlTextEdit* e = row.Edit;
    const std::string name = UTF16ToUTF8(e->Name());
    EXPECT_EQ(e->Parent(), Form->Panel1) << name;
    EXPECT_EQ(e->Left(), row.Left) << name;
    EXPECT_EQ(e->Top(), row.Top) << name;
    EXPECT_EQ(e->Width(), row.Width) << name;
    EXPECT_EQ(e->Properties()->MaxLength(), row.MaxLength) << name;
    EXPECT_EQ(e->Properties()->ReadOnly(), row.MaxLength == 0) << name;
    EXPECT_EQ(e->Properties()->Alignment()->Horz(), taCenter) << name;
    EXPECT_TRUE(e->Properties()->BeepOnError()) << name;
    EXPECT_TRUE(e->Style()->Font()->Style().Contains(fsBold)) << name;
    // its label stands above it and gives it the focus
    TvlLabel* label = nullptr;
    for (Integer i = 0; i < Form->ComponentCount(); ++i)
      if (auto* l = dynamic_cast<TvlLabel*>(Form->Components(i)); l && l->FocusControl() == e) label = l;
    ASSERT_NE(label, nullptr) << name;
    EXPECT_EQ(UTF16ToUTF8(label->Caption()), row.Label) << name;
    EXPECT_EQ(label->Left(), e->Left()) << name;
    EXPECT_LE(label->Top() + label->Height(), e->Top()) << name;
  }
  EXPECT_EQ(Form->cb1->Caption(), u"Çoklu Tarife");
  EXPECT_EQ(Form->cb1->Left(), 337);
  EXPECT_EQ(Form->cb1->Top(), 56);
  struct ButtonRow {
    TvlButton* Button;
    const char* Caption;
    Integer Top;
  };
  for (const ButtonRow& b : {ButtonRow{Form->vlButton2, "&OKU", 7}, ButtonRow{Form->vlButton1, "&YÜKLE", 53}}) {
    EXPECT_EQ(UTF16ToUTF8(b.Button->Caption()), b.Caption);
    EXPECT_EQ(b.Button->Left(), 520) << b.Caption;
    EXPECT_EQ(b.Button->Top(), b.Top) << b.Caption;
    EXPECT_EQ(b.Button->Width(), 75) << b.Caption;
    EXPECT_EQ(b.Button->Height(), 40) << b.Caption;
  }
  // the port: 9600 8N1 without flow control, all ten events
  EXPECT_EQ(Form->Com->BaudRate(), br9600);
  EXPECT_EQ(Form->Com->DataBits(), dbEight);
  EXPECT_EQ(Form->Com->StopBits(), sbOneStopBit);
  EXPECT_EQ(Form->Com->Parity()->Bits(), prNone);
  EXPECT_EQ(Form->Com->FlowControl()->FlowControl(), fcNone);
  // the log's components
  EXPECT_FALSE(Form->aConn->LoginPrompt());
  EXPECT_EQ(Form->aConn->Mode(), cmShareDenyNone);
  EXPECT_EQ(Form->aSet->CommandText(), u"select * from log");
  EXPECT_EQ(Form->aSource->DataSet(), Form->aSet);
  EXPECT_EQ(Form->sqlEkle->ProcedureName(), u"Ekle");
  EXPECT_EQ(Form->sqlEkle->Parameters()->Count(), 15);
}

// Shown: the "." separator, the settings in the panel, the log open; closed:
// the settings written back, the values typed meanwhile not among them.
TEST_F(MainFormTest, ShowingReadsTheSettingsAndOpensTheLogClosingWritesThem) {
  {
    std::ofstream ini(Ini);
    ini << "[TALVIK]\nCOM=260\nKontor=70000\nSeriNo=4321\nFaturaNo=ABCDEFGH\nT1=1.5\nT2=2,5\n"
           "CokluTarifeAktif=0\nTarifeYapisi=5\nDusukAlarm=20\nTahsilatYeri=XY\n";
  }
  Open();
  EXPECT_EQ(FormatSettings().DecimalSeparator, u'.');
  EXPECT_EQ(ComPortNumber, 4);
  const std::pair<TvlTextEdit*, const char*> shown[] = {
      {Form->e1, "4464"}, {Form->e2, "4321"},  {Form->e3, "ABCDEF"}, {Form->e4, "1.5"},
      {Form->e5, "32.17"}, {Form->e6, "12.97"}, {Form->e7, "23.14"},  {Form->e8, "24.68"},
      {Form->e9, "5"},    {Form->e10, "20"},   {Form->e11, "XY"},     {Form->e12, ""},
  };
  for (const auto& [edit, text] : shown) EXPECT_EQ(Text(edit), text) << UTF16ToUTF8(edit->Name());
  EXPECT_FALSE(Form->cb1->Checked());
  EXPECT_TRUE(Form->aConn->Connected());
  EXPECT_TRUE(Form->aSet->Active());
  EXPECT_TRUE(Shown.empty());

  Type(Form->e1, u"999");
  ComPortNumber = 3;
  Form->Close();
  Pump();
  const std::string written = ReadLines(Ini);
  EXPECT_NE(written.find("COM=3\n"), std::string::npos) << written;
  EXPECT_NE(written.find("Kontor=4464\n"), std::string::npos) << written;
  EXPECT_NE(written.find("T2=32.17\n"), std::string::npos) << written;
  EXPECT_NE(written.find("CokluTarifeAktif=0\n"), std::string::npos) << written;
}

// Settings that cannot be written (their folder gone or read-only): the
// error once, and the window closes all the same.
TEST_F(MainFormTest, ClosingWithSettingsThatCannotBeWrittenStillCloses) {
  Open();
  Form->SettingsFile = UTF8ToUTF16(Dir + "/gone/cardloader.ini");
  EXPECT_NO_THROW(Form->Close());
  Pump();
  EXPECT_FALSE(Form->Visible());
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_NE(Shown[0].find("gone/cardloader.ini"), std::string::npos) << Shown[0];
}

// --- Loading --------------------------------------------------------------------------

// Values typed by keyboard and mouse: the card bytes and the row logged,
// the row read through another connection and shown in the grid's data set.
TEST_F(MainFormTest, LoadingTypedValuesWritesTheCardAndLogsTheLoad) {
  struct Case {
    std::vector<std::pair<int, String>> Typed;  // edit number, text
    bool MultiTariff;
    const char* Card;  // the 56 bytes, the check byte as '?'
    const char* Row;
  };
  const Case cases[] = {
      {{{1, u""}, {2, u"-5"}, {3, u"AB1234"}, {4, u"23,5"}, {5, u"abc"}, {6, u"10"}, {7, u"0.5"}, {8, u""},
        {9, u"200"}, {10, u"300"}, {11, u"X"}},
       true,
       "00FA94967291AB123?092EFFFF03E80032FFFFC82CX   2402290907",
       "250|94967291|AB123?|23.5|655.35|10.0|0.5|655.35|72|1|44|X   |0A1B2C3D4E|0"},
      {{{1, u"70000"}, {2, u"4321"}, {3, u"Z"}, {4, u"1"}, {5, u"2"}, {6, u"3"}, {7, u"4"}, {8, u"5"},
        {9, u"1"}, {10, u"10"}, {11, u"ABCDE"}},
       false,
       "117000004321Z    ?006400C8012C019001F4010AABCD2402290907",
       "4464|4321|Z    ?|1.0|2.0|3.0|4.0|5.0|1|0|10|ABCD|0A1B2C3D4E|0"},
  };
  Plug();
  Open();
  TvlTextEdit* edits[] = {nullptr, Form->e1, Form->e2, Form->e3, Form->e4, Form->e5, Form->e6,
                          Form->e7, Form->e8, Form->e9, Form->e10, Form->e11};
  int logged = 0;
  for (const Case& c : cases) {
    for (const auto& [n, text] : c.Typed) Type(edits[n], text);
    if (Form->cb1->Checked() != c.MultiTariff) ClickAt(Form->cb1);
    ASSERT_EQ(Form->cb1->Checked(), c.MultiTariff);
    Shown.clear();
    ClickAt(Form->vlButton1);
    ASSERT_EQ(Shown, std::vector<std::string>{Message(4)});
    ExpectReady("load");
    std::string card = Server->Card();
    ASSERT_EQ(card.size(), 56u);
    card[17] = '?';
    EXPECT_EQ(card, c.Card);
    ++logged;
    std::string row = Query(
        "select Kontor||'|'||SeriNo||'|'||substr(FaturaNo,1,5)||'?|'||printf('%.1f',T1)||'|'||"
        "(case when T2=655.35 then '655.35' else printf('%.1f',T2) end)||'|'||printf('%.1f',T3)||'|'||"
        "printf('%.1f',T4)||'|'||(case when T0=655.35 then '655.35' else printf('%.1f',T0) end)||'|'||"
        "TarifeYapisi||'|'||CokluTarife||'|'||DusukAlarm||'|'||TahsilatYeri||'|'||KartSeriNo||'|'||CihazID "
        "from log order by \"Index\" desc limit 1");
    EXPECT_EQ(row, c.Row);
    // the check character logged is the card's
    EXPECT_EQ(Query("select substr(FaturaNo,6,1) from log order by \"Index\" desc limit 1"),
              UTF16ToUTF8(AnsiToString(Server->Card().substr(17, 1))));
    EXPECT_EQ(Query("select strftime('%Y-%m-%d %H:%M', YuklemeTS + 2415018.5) from log order by \"Index\" desc "
                    "limit 1"),
              "2024-02-29 09:07");
    EXPECT_EQ(Form->aSet->RecordCount(), logged);  // the grid's data set read again
    // the grid took in only the new row
    for (TvlDBDataProvider* p : TvlDBDataProvider::ProviderList())
      if (p->DataSet() == Form->aSet) {
        EXPECT_TRUE(p->DBDataController()->LastLoadChangedOnly());
        EXPECT_EQ(p->DBDataController()->RecordCount(), logged);
      }
  }
  // the typed values are not kept: the settings written at close are the file's
  Form->Close();
  EXPECT_NE(ReadLines(Ini).find("Kontor=100\n"), std::string::npos);
}

// Each of the seven messages from the device behaviour that gives it; a
// failed load logs nothing.
TEST_F(MainFormTest, EachMessageComesFromItsDeviceBehaviour) {
  struct Case {
    const char* What;
    std::function<void(TCardDeviceOptions&)> Device;
    bool Read;
    Byte Port;
    int Message;
  };
  const Case cases[] = {
      {"no answer", [](TCardDeviceOptions& o) { o.Answer = false; }, false, 1, 1},
      {"no card", [](TCardDeviceOptions& o) { o.CardPresent = false; }, false, 1, 2},
      {"no card (read)", [](TCardDeviceOptions& o) { o.CardPresent = false; }, true, 1, 2},
      {"card text unreadable", [](TCardDeviceOptions& o) { o.Card = "short"; }, true, 1, 3},
      {"written", [](TCardDeviceOptions&) {}, false, 1, 4},
      {"write refused", [](TCardDeviceOptions& o) { o.FailWrite = true; }, false, 1, 5},
      {"read back differs", [](TCardDeviceOptions& o) { o.DifferAt = 20; }, false, 1, 5},
      {"no such port", [](TCardDeviceOptions&) {}, false, 2, 6},
      {"no such port (read)", [](TCardDeviceOptions&) {}, true, 2, 6},
      {"no card serial", [](TCardDeviceOptions& o) { o.Serial = ""; }, false, 1, 7},
  };
  Open();
  for (const Case& c : cases) {
    TCardDeviceOptions options;
    c.Device(options);
    Plug(options);
    ComPortNumber = c.Port;
    const std::string before = Server->Card();
    const std::string rows = Query("select count(*) from log");
    Shown.clear();
    ClickAt(c.Read ? Form->vlButton2 : Form->vlButton1);
    EXPECT_EQ(Shown, std::vector<std::string>{Message(c.Message)}) << c.What;
    ExpectReady(c.What);
    if (c.Message != 4)
      EXPECT_EQ(Query("select count(*) from log"), rows) << c.What;
    else
      EXPECT_EQ(Query("select count(*) from log"), std::to_string(std::stoi(rows) + 1)) << c.What;
    if (c.Message == 1 || c.Message == 2 || c.Message == 6 || c.Message == 7 || c.Read)
      EXPECT_EQ(Server->Card(), before) << c.What;
  }
}

// --- Reading --------------------------------------------------------------------------

TEST_F(MainFormTest, ReadingFillsThePanel) {
  struct Case {
    const char* Card;
    const char* Fields[12];
    bool MultiTariff;
  };
  const Case cases[] = {
      {"006400000000AB123W090A0C910511090A09A4810AABCD1112131405",
       {"100", "0", "AB123", "23.14", "32.17", "12.97", "23.14", "24.68", "1", "10", "ABCD", "13.12.2011 14:05:00"},
       true},
      // a date that is none shows the zero date, without its midnight time
      {"FFFF87654321 Q   W03E800000001FFFF007F7F00 X  1113131405",
       {"65535", "87654321", "Q", "10", "0", "0.01", "655.35", "1.27", "127", "0", "X", "30.12.1899"},
       false},
  };
  Open();
  for (const Case& c : cases) {
    TCardDeviceOptions options;
    options.Card = c.Card;
    Plug(options);
    Shown.clear();
    ClickAt(Form->vlButton2);
    EXPECT_TRUE(Shown.empty()) << c.Card << ": " << (Shown.empty() ? "" : Shown[0]);
    TvlTextEdit* edits[] = {Form->e1, Form->e2, Form->e3, Form->e4, Form->e5,  Form->e6,
                            Form->e7, Form->e8, Form->e9, Form->e10, Form->e11, Form->e12};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(Text(edits[i]), c.Fields[i]) << c.Card << " e" << i + 1;
    EXPECT_EQ(Form->cb1->Checked(), c.MultiTariff) << c.Card;
    ExpectReady(c.Card);
  }
  // a failed read leaves the panel empty
  TCardDeviceOptions options;
  options.CardPresent = false;
  Plug(options);
  ClickAt(Form->vlButton2);
  EXPECT_EQ(Text(Form->e1), "");
  EXPECT_EQ(Text(Form->e12), "");
}

// --- The workflows' ends -------------------------------------------------------------------

// The device unplugged at each step (before the probe is answered, after
// the probe, the card check, the serial, the write, the read command): the
// error once, the window ready, nothing logged; the next load, with the
// device back, works.
TEST_F(MainFormTest, AnUnpluggedDeviceEndsTheWorkflowCleanly) {
  struct Case {
    bool Read;
    unsigned AfterCommands;
  };
  const Case cases[] = {{false, 0}, {false, 1}, {false, 2}, {false, 3}, {false, 4},
                        {true, 0},  {true, 1},  {true, 2}};
  PatientReader();
  for (const Case& c : cases) {
    const std::string what =
        std::string(c.Read ? "read" : "load") + ", unplugged after " + std::to_string(c.AfterCommands);
    TCardDeviceOptions options;
    options.DelayMs = 40;
    Plug(options);
    if (!Form) Open();
    TCardEmulatorServer* server = Server.get();
    TWatch unplug([&] {
      if (server->Commands() < c.AfterCommands) return false;
      server->Hangup();
      return true;
    });
    Shown.clear();
    ClickAt(c.Read ? Form->vlButton2 : Form->vlButton1);
    EXPECT_TRUE(unplug.Done()) << what;
    ASSERT_EQ(Shown.size(), 1u) << what;
    for (int m = 1; m <= 7; ++m) EXPECT_NE(Shown[0], Message(m)) << what << ": a device error, not a message";
    // What happened and what to do first, the port's own error after it.
    EXPECT_EQ(Shown[0].rfind("The card loader device does not answer on COM1: check its cable", 0), 0u)
        << what << ": " << Shown[0];
    EXPECT_NE(Shown[0].find("\n\nDetail: COM Port Error: "), std::string::npos) << what << ": " << Shown[0];
    ExpectReady(what.c_str());
    EXPECT_EQ(Query("select count(*) from log"), "0") << what;
  }
  Plug();
  Shown.clear();
  ClickAt(Form->vlButton1);
  EXPECT_EQ(Shown, std::vector<std::string>{Message(4)});
}

// Another program holds the log's write lock: the load is refused before the
// card is written, once, saying so first (after a wait of a few seconds at
// most, not half a minute); when the lock goes the next load is written and
// logged.
TEST_F(MainFormTest, ALockedLogRefusesTheLoadBeforeTheCardIsWritten) {
  {
    TMainForm* own = New<TMainForm>(static_cast<TComponent*>(nullptr));
    EXPECT_GE(own->aConn->CommandTimeout(), 1);
    EXPECT_LE(own->aConn->CommandTimeout(), 5);
    Free(own);
  }
  Plug();
  Open();
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(Log.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  const std::string before = Server->Card();
  ClickAt(Form->vlButton1);
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_EQ(Shown[0].rfind("The log '" + Log + "' is in use by another program: close it and load again.", 0), 0u)
      << Shown[0];
  EXPECT_NE(Shown[0].find("\n\nDetail: "), std::string::npos) << Shown[0];
  EXPECT_NE(Shown[0].find("locked"), std::string::npos) << Shown[0];
  EXPECT_EQ(Server->Card(), before) << "the card was written";
  ExpectReady("locked");
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  Shown.clear();
  ClickAt(Form->vlButton1);
  EXPECT_EQ(Shown, std::vector<std::string>{Message(4)});
  EXPECT_EQ(Query("select count(*) from log"), "1");
}

// The log refuses the insert after the card was written: message 4, then
// the error once; the load is kept, no further card is written while it
// cannot be logged, and once the log takes rows again both are logged.
TEST_F(MainFormTest, ARefusedInsertKeepsTheLoadAndWritesNoFurtherCard) {
  auto exec = [&](const char* Sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(Log.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, Sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  };
  exec("create trigger refuse before insert on log begin select raise(abort, 'refused by rule'); end");
  Plug();
  Open();
  ClickLoad();
  ASSERT_EQ(Shown.size(), 2u);
  EXPECT_EQ(Shown[0], Message(4));
  EXPECT_NE(Shown[1].find("refused by rule"), std::string::npos) << Shown[1];
  ExpectReady("after the refused insert");

  Type(Form->e1, u"300");
  const std::string written = Server->Card();
  Shown.clear();
  ClickLoad();
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_NE(Shown[0].find("refused by rule"), std::string::npos) << Shown[0];
  EXPECT_EQ(Server->Card(), written) << "a card written while the last load is not logged";
  ExpectReady("after the load refused");

  exec("drop trigger refuse");
  Shown.clear();
  ClickLoad();
  EXPECT_EQ(Shown, std::vector<std::string>{Message(4)});
  EXPECT_EQ(Query("select group_concat(Kontor) from (select Kontor from log order by \"Index\")"), "100,300");
  EXPECT_EQ(Form->aSet->RecordCount(), 2);
}

// Closing with a load written to its card but not logged: the log is tried
// once more; when it still refuses, the operator is told which cards they
// were (their serial and credit) instead of losing them without a word.
TEST_F(MainFormTest, ClosingWithALoadNotLoggedTriesAgainOrNamesIt) {
  struct Case {
    bool LogTakesRowsAgain;
    const char* Rows;
    size_t Messages;  // after the load's two
  };
  const Case cases[] = {{true, "1", 0}, {false, "0", 1}};
  for (const Case& c : cases) {
    Log = Dir + (c.LogTakesRowsAgain ? "/again.mdb" : "/refusing.mdb");
    CreateLogDatabase(UTF8ToUTF16(Log));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(Log.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "create trigger refuse before insert on log begin select raise(abort, 'refused'); end",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    Plug();
    Open();
    Shown.clear();
    ClickLoad();
    ASSERT_EQ(Shown.size(), 2u);
    if (c.LogTakesRowsAgain) sqlite3_exec(db, "drop trigger refuse", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    Form->Close();
    Pump();
    EXPECT_FALSE(Form->Visible());
    EXPECT_EQ(Query("select count(*) from log"), c.Rows) << c.LogTakesRowsAgain;
    ASSERT_EQ(Shown.size(), 2 + c.Messages) << c.LogTakesRowsAgain;
    if (c.Messages) EXPECT_NE(Shown[2].find("0A1B2C3D4E: 100"), std::string::npos) << Shown[2];
    Free(Form);
    Form = nullptr;
    // The load refused at closing waits in the journal beside the log; the
    // next start logs it, once, and the journal goes.
    const std::string journal = Log + ".unlogged";
    EXPECT_EQ(access(journal.c_str(), F_OK) == 0, !c.LogTakesRowsAgain);
    if (c.LogTakesRowsAgain) continue;
    EXPECT_NE(Shown[2].find(journal), std::string::npos) << Shown[2];
    ASSERT_EQ(sqlite3_open(Log.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "drop trigger refuse", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    Shown.clear();
    Open();
    EXPECT_TRUE(Shown.empty()) << Shown[0];
    EXPECT_EQ(Query("select count(*) || ' ' || Kontor || ' ' || KartSeriNo from log"), "1 100 0A1B2C3D4E");
    EXPECT_EQ(Form->aSet->RecordCount(), 1);
    EXPECT_NE(access(journal.c_str(), F_OK), 0);
    Free(Form);
    Form = nullptr;
  }
}

// A damaged journal at start-up: one clear message naming it, the file kept
// aside as it was, and the window loads cards as usual.
TEST_F(MainFormTest, ADamagedJournalAtStartUpIsNamedAndKept) {
  const std::string journal = Log + ".unlogged";
  std::ofstream(journal, std::ios::binary) << "card loads not yet logged 1\n100 4321 zz\n";
  Plug();
  Open();
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_NE(Shown[0].find(journal + "', is damaged"), std::string::npos) << Shown[0];
  EXPECT_EQ(ReadFile(journal + ".damaged"), "card loads not yet logged 1\n100 4321 zz\n");
  Shown.clear();
  ClickLoad();
  EXPECT_EQ(Shown, std::vector<std::string>{Message(4)});
  EXPECT_EQ(Query("select count(*) from log"), "1");
  EXPECT_NE(access(journal.c_str(), F_OK), 0);
  EXPECT_EQ(ReadFile(journal + ".damaged"), "card loads not yet logged 1\n100 4321 zz\n");
}

// A log file that is no database, truncated or damaged: a clear message at
// start-up naming the file; cards are still read, no card is loaded, and
// the file is left as it was.
TEST_F(MainFormTest, ADamagedLogAtStartUpIsReportedAndLeftAlone) {
  // A log of 300 loads, to cut and to damage.
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(Log.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (int i = 0; i < 300; ++i)
      sqlite3_exec(db,
                   "insert into log (Kontor, SeriNo, FaturaNo, T1, T2, T3, T4, T0, TarifeYapisi, CokluTarife, "
                   "DusukAlarm, TahsilatYeri, YuklemeTS, KartSeriNo, CihazID) values (100, '1234', 'AB123W', 1, "
                   "2, 3, 4, 5, 1, 1, 10, 'ABCD', 45000.5, '0A1B2C3D4E', 0)",
                   nullptr, nullptr, nullptr);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  const std::string whole = ReadFile(Log);
  ASSERT_GT(whole.size(), 8192u);
  struct Case {
    const char* What;
    std::string Bytes;
  };
  std::string damaged = whole;
  for (size_t i = 4096; i < damaged.size(); i += 7) damaged[i] = char(0xA5);
  const Case cases[] = {
      {"not a database", "Bu bir veritabanı değil.\n"},
      {"truncated", whole.substr(0, whole.size() / 2)},
      {"damaged", damaged},
  };
  Plug();
  for (const Case& c : cases) {
    {
      std::ofstream out(Log, std::ios::binary | std::ios::trunc);
      out << c.Bytes;
    }
    Shown.clear();
    Open();
    ASSERT_EQ(Shown.size(), 1u) << c.What;
    EXPECT_EQ(Shown[0].rfind("The log file '" + Log + "' is damaged: no card is loaded until it is mended", 0), 0u)
        << c.What << ": " << Shown[0];
    EXPECT_NE(Shown[0].find(Log + ".unlogged"), std::string::npos) << c.What << ": " << Shown[0];
    // cards are read
    Shown.clear();
    ClickAt(Form->vlButton2);
    EXPECT_TRUE(Shown.empty()) << c.What;
    EXPECT_EQ(Text(Form->e1), "100") << c.What;
    // no card is loaded
    Shown.clear();
    const std::string card = Server->Card();
    Type(Form->e1, u"7");
    ClickAt(Form->vlButton1);
    ASSERT_EQ(Shown.size(), 1u) << c.What;
    EXPECT_NE(Shown[0], Message(4)) << c.What;
    EXPECT_EQ(Server->Card(), card) << c.What;
    ExpectReady(c.What);
    Free(Form);
    Form = nullptr;
    EXPECT_TRUE(ReadFile(Log) == c.Bytes) << c.What << ": the file was written";
    EXPECT_NE(access((Log + "-wal").c_str(), F_OK), 0) << c.What;
  }
}

// A missing log file at start-up: the operator reads that it is missing
// and what to do, the detail after; no card is loaded while it is missing,
// and once it is back the next load is logged.
TEST_F(MainFormTest, AMissingLogIsReportedAndALoadWaitsForIt) {
  const std::string aside = Log + ".aside";
  ASSERT_EQ(std::rename(Log.c_str(), aside.c_str()), 0);
  Plug();
  Open();
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_EQ(Shown[0].rfind("The log file '" + Log + "' is missing: no card is loaded until it is there. Put the "
                           "log file (or a copy of it) back in its place and load again; cards can still be read.",
                           0),
            0u)
      << Shown[0];
  EXPECT_NE(Shown[0].find("\n\nDetail: "), std::string::npos) << Shown[0];
  Shown.clear();
  const std::string card = Server->Card();
  ClickAt(Form->vlButton1);
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_EQ(Shown[0].rfind("The log file '" + Log + "' is missing", 0), 0u) << Shown[0];
  EXPECT_EQ(Server->Card(), card) << "a card was written without a log";
  EXPECT_NE(access(Log.c_str(), F_OK), 0) << "a log was made in its place";
  ExpectReady("missing log");
  ASSERT_EQ(std::rename(aside.c_str(), Log.c_str()), 0);
  Shown.clear();
  ClickAt(Form->vlButton1);
  EXPECT_EQ(Shown, std::vector<std::string>{Message(4)});
  EXPECT_EQ(Query("select count(*) from log"), "1");
}

// While one workflow waits for the device, the other button and the port
// dialog do nothing; the window repaints meanwhile.
TEST_F(MainFormTest, AWorkflowRunsAlone) {
  TCardDeviceOptions options;
  options.DelayMs = 40;
  PatientReader();
  Plug(options);
  Open();
  const String typed = Form->e1->Text();
  bool dialogOpened = false;
  int step = 0;
  TWatch other([&] {
    if (!Form->Busy()) return false;
    switch (step++) {
      case 0:
        ClickAt(Form->vlButton2);  // read: would empty the panel
        return false;
      case 1:
        Display.KeyDown(win::VK_MENU);
        Display.KeyPress('O');
        Display.KeyUp(win::VK_MENU);
        return false;
      default: {
        TWatch cancel([&] {
          if (auto* dialog = dynamic_cast<TComPortForm*>(Screen->ActiveForm())) {
            dialogOpened = true;
            dialog->SetModalResult(mrCancel);
          }
          return true;
        });
        Form->nbBarButton2Click(Form);
        return true;
      }
    }
  });
  ClickAt(Form->vlButton1);
  EXPECT_TRUE(other.Done());
  EXPECT_FALSE(dialogOpened);
  EXPECT_EQ(Shown, std::vector<std::string>{Message(4)});
  EXPECT_EQ(Form->e1->Text(), typed) << "the read ran under the load";
  EXPECT_EQ(Server->Commands(), 5u) << "p k s y r and nothing else";
  ExpectReady("after the load");
}

// A message box's handler, or a message pumped while the device is awaited,
// closes or frees the window: the workflow ends without touching what is
// gone, the port closed and the cursor back.
TEST_F(MainFormTest, TheWindowClosedOrFreedFromAWorkflow) {
  struct Case {
    const char* What;
    bool Read;
    bool FreeIt;
    bool WhileWaiting;  // else from the workflow's message box
    std::function<void(TCardDeviceOptions&)> Device;
  };
  const Case cases[] = {
      {"closed from the load's message", false, false, false, [](TCardDeviceOptions&) {}},
      {"freed from the load's message", false, true, false, [](TCardDeviceOptions&) {}},
      {"freed from the read's failure", true, true, false, [](TCardDeviceOptions& o) { o.Card = "short"; }},
      {"freed from a device-failure message", false, true, false,
       [](TCardDeviceOptions& o) { o.CardPresent = false; }},
      {"freed while the load waits", false, true, true, [](TCardDeviceOptions& o) { o.DelayMs = 40; }},
      {"closed while the read waits", true, false, true, [](TCardDeviceOptions& o) { o.DelayMs = 40; }},
  };
  PatientReader();
  for (const Case& c : cases) {
    TCardDeviceOptions options;
    c.Device(options);
    Plug(options);
    Open();
    TMainForm* form = Form;
    auto act = [&] {
      if (c.FreeIt) {
        Free(form);
        Form = nullptr;
      } else {
        form->Close();
      }
    };
    std::unique_ptr<TWatch> waiting;
    if (c.WhileWaiting)
      waiting = std::make_unique<TWatch>([&] {
        if (Server->Commands() < 2) return false;
        act();
        return true;
      });
    else
      OnBox = act;
    ClickAt(c.Read ? form->vlButton2 : form->vlButton1);
    if (waiting) EXPECT_TRUE(waiting->Done()) << c.What;
    EXPECT_LE(Shown.size(), 1u) << c.What;
    EXPECT_EQ(Screen->Cursor(), crDefault) << c.What;
    // the port is free again: another open succeeds
    TDirectReaderPort port;
    port.SetPort(u"COM1");
    EXPECT_NO_THROW(port.Open()) << c.What;
    port.Close();
    if (Form) {
      EXPECT_FALSE(Form->Visible()) << c.What;
      ExpectReady(c.What);
      Free(Form);
      Form = nullptr;
    }
    Shown.clear();
    OnBox = nullptr;
  }
}

// A second window opened and freed again: the first still loads through
// its own port.
TEST_F(MainFormTest, AWindowFreedLeavesAnotherWindowsPort) {
  Plug();
  Open();
  TMainForm* first = Form;
  Open();
  Free(Form);
  Form = first;
  ClickLoad();
  EXPECT_EQ(Shown, std::vector<std::string>{Message(4)});
  ExpectReady("after the load");
}

// --- Pictures ----------------------------------------------------------------------------

// The whole window, with its input panel and log grid; the real message
// boxes. Drawn with the program's faces, as the operator sees it.
class MainFormPictureTest : public MainFormTest {
 protected:
  void SetUp() override {
    if (!testing_support::ProgramFontsInstalled()) GTEST_SKIP() << "Liberation Sans missing";
    MainFormTest::SetUp();
  }
  // The screen's rectangle, each pixel Scale x Scale.
  void ExpectPicture(const win::RECT& R, const std::string& Name, int Scale = 1) {
    Display.Compose();
    std::vector<uint32_t> pixels;
    for (int y = R.top * Scale; y < R.bottom * Scale; ++y)
      for (int x = R.left * Scale; x < R.right * Scale; ++x)
        pixels.push_back(Display.Pixels()[size_t(y / Scale) * Display.Width() + x / Scale]);
    testing_support::ExpectMatchesReference(pixels.data(), (R.right - R.left) * Scale, (R.bottom - R.top) * Scale,
                                            std::string(CL_SOURCE_DIR) + "/tests/app/window/reference/" + Name +
                                                ".png",
                                            Name);
  }
  // The window from its frame down to the panel's bottom edge.
  void ExpectPanelPicture(const std::string& Name) {
    Pump();
    win::RECT r{};
    win::GetWindowRect(Form->Handle(), &r);
    r.bottom = Form->Panel1->ClientToScreen(TPoint{0, Form->Panel1->Height()}).Y;
    ExpectPicture(r, Name);
  }
  void ExpectWindowPicture(const std::string& Name) {
    Pump();
    win::RECT r{};
    win::GetWindowRect(Form->Handle(), &r);
    ExpectPicture(r, Name);
  }
};

// As shown, with the settings' defaults in the panel: over an empty log, and
// over a log of 20 loads (more rows than the grid shows, so it scrolls).
TEST_F(MainFormPictureTest, TheWindow) {
  Open();
  ExpectWindowPicture("main-window");
}

TEST_F(MainFormPictureTest, TheWindowOverTwentyLoads) {
  AddLoads(20);
  Open();
  ExpectWindowPicture("main-window-20-loads");
}

// The menu bar with "&Sistem Ayarları" open, clicked with the mouse, in
// the enhanced look (the manager's own) and the standard one: the window's
// top left corner down to below the menu, enlarged twice.
TEST_F(MainFormPictureTest, TheMenuOpenInEachLook) {
  const struct {
    TnbBarManagerStyle Style;
    const char* Name;
  } looks[] = {{bmsEnhanced, "main-window-menu-enhanced"}, {bmsStandard, "main-window-menu-standard"}};
  for (const auto& look : looks) {
    SCOPED_TRACE(look.Name);
    Open();
    Form->Manager->SetStyle(look.Style);
    Pump();
    const TPoint entry = Middle(LinkScreenRect(Form->ManagerBar1->ItemLinks()->Items(0)));
    Display.Click(entry.X, entry.Y);
    Pump();
    TWinControl* menu = OpenMenu(Form->nbBarSubItem1);
    ASSERT_NE(menu, nullptr);
    win::RECT r{}, m{};
    win::GetWindowRect(Form->Handle(), &r);
    win::GetWindowRect(menu->Handle(), &m);
    r.right = r.left + 240;
    r.bottom = m.bottom + 6;
    ExpectPicture(r, look.Name, 2);
    Display.KeyPress(win::VK_ESCAPE);
    Pump();
    Free(Form);
    Form = nullptr;
    Pump();
  }
}

// Each of the seven messages in the real message box over the window; the
// panel under message 4, its load button still disabled.
TEST_F(MainFormPictureTest, TheWindowsMessageBoxes) {
  TMainForm::SetMessageBoxProc(nullptr);
  Open();
  // 4 first, so that its picture shows the panel's values (a read empties it)
  for (int number : {4, 1, 2, 5, 6, 7, 3}) {
    TCardDeviceOptions options;
    switch (number) {
      case 1: options.Answer = false; break;
      case 2: options.CardPresent = false; break;
      case 3: options.Card = "short"; break;
      case 5: options.FailWrite = true; break;
      case 7: options.Serial = ""; break;
      default: break;
    }
    Plug(options);
    ComPortNumber = number == 6 ? 2 : 1;
    bool pictured = false;
    TWatch box([&] {
      win::HWND active = win::GetActiveWindow();
      if (!active || active == Form->Handle()) return false;
      win::RECT r{};
      win::GetWindowRect(active, &r);
      ExpectPicture(r, "message-box-" + std::to_string(number));
      if (number == 4) ExpectPanelPicture("main-window-under-message-4");
      pictured = true;
      Display.KeyPress(win::VK_RETURN);
      return true;
    });
    ClickAt(number == 3 ? Form->vlButton2 : Form->vlButton1);
    EXPECT_TRUE(pictured) << number;
  }
  ComPortNumber = 1;
}

}  // namespace
}  // namespace mainform_test
