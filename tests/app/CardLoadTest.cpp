// The load workflow with its log: a card is written only when its load can
// be logged, and a load whose append fails after the write is kept and
// logged later.
#include "app/CardLoad.h"

#include <signal.h>
#include <sqlite3.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/CardDeviceEmulator.h"
#include "app/CardReader.h"
#include "app/LoadLog.h"
#include "platform/db/ADODB.h"
#include "platform/db/LogDatabase.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Locale.h"
#include "tests/support/TestSupport.h"

namespace {

// While set, each fsync of the process adds the file's path and text at
// that moment: all that a crash of the system is sure to keep of the file.
std::vector<std::pair<std::string, std::string>>* gSynced = nullptr;

}  // namespace

extern "C" int fsync(int Fd) {
  if (gSynced) {
    char link[40];
    char path[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", Fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    if (n > 0) {
      path[n] = 0;
      std::ifstream in(path, std::ios::binary);
      std::ostringstream text;
      text << in.rdbuf();
      gSynced->emplace_back(path, text.str());
    }
  }
  return static_cast<int>(syscall(SYS_fsync, Fd));
}

namespace {

class CardLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetSystemLocale(TSystemLocale::Turkish);
    TReaderTimings t;
    t.Probe = t.CardPresent = t.CardSerial = 20;
    t.ReadCard = t.WriteCard = 40;
    t.AfterTransaction = 1;
    t.ResetHigh = t.ResetLow = 1;
    SetReaderTimings(t);
    SetCardClock([] { return EncodeDateTime(2024, 2, 29, 9, 7, 0, 0); });
    Dir = testing_support::MakeTempDir("load");
    Path = Dir + "/cardloader.mdb";
    CreateLogDatabase(UTF8ToUTF16(Path));
    Owner = New<TComponent>(nullptr);
    Conn = New<TADOConnection>(Owner);
    Conn->SetConnectionString(LogConnectionString(UTF8ToUTF16(Path)));
    Conn->SetCommandTimeout(0);
    Set = New<TADODataSet>(Owner);
    Set->SetConnection(Conn);
    Set->SetCommandText(u"select * from log");
    Ekle = New<TADOStoredProc>(Owner);
    Ekle->SetConnection(Conn);
    DeclareLogProcedure(Ekle);
    SetReaderPort(&Port);
  }
  void TearDown() override {
    SetReaderPort(nullptr);
    SetReaderIdleCallback(nullptr);
    SetReaderTimings(TReaderTimings{});
    SetCardClock(nullptr);
    Free(Owner);
  }
  static TCardRecord Sample() {
    TCardRecord r;
    r.Kontor = 40000;
    r.SeriNo = 4321;
    r.FaturaNo = "AB1234";
    r.T1 = r.T2 = r.T3 = r.T4 = r.T0 = 1.5;
    r.TarifeYapisi = 1;
    r.DusukAlarm = 10;
    r.TahsilatYeri = "X";
    return r;
  }
  // One value of a query on the log, through a data set of its own.
  std::string Scalar(const char* Sql) {
    TADODataSet* q = New<TADODataSet>(Owner);
    q->SetConnection(Conn);
    q->SetCommandText(UTF8ToUTF16(Sql));
    q->Open();
    const std::string out = UTF16ToUTF8(q->Fields()->Fields(0)->AsString());
    Free(q);
    return out;
  }

  std::string Journal() const { return Path + ".unlogged"; }
  static std::string ReadAll(const std::string& File) {
    std::ifstream in(File, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  // Loads the sample card Count times; answers the journal as it stood,
  // synced, before the last card was written (the load intended).
  std::string IntendedJournalOfLoads(int Count) {
    static std::string kept, path;
    path = Journal();
    TLoadLog log(Conn, Ekle);
    log.SetJournalFile(UTF8ToUTF16(Journal()));
    log.SetStepHook([](TLoadStep Step) {
      if (Step == TLoadStep::Intended) kept = ReadAll(path);
    });
    for (int i = 0; i < Count; ++i) {
      TCardRecord rec = Sample();
      EXPECT_EQ(LoadCard(&Port, 1, rec, log), 4);
    }
    return kept;
  }
  // Puts Text back as the journal and reads it as the next start does,
  // retrying the loads pending; answers the error reading it raised, if any.
  std::string StartOnJournal(const std::string& Text) {
    std::ofstream(Journal(), std::ios::binary) << Text;
    TLoadLog log(Conn, Ekle);
    const std::string error = ReadJournalOf(log);
    EXPECT_TRUE(log.RetryPending());
    return error;
  }
  // Reads the journal into ALog as a start does; answers the error it raised, if any.
  std::string ReadJournalOf(TLoadLog& ALog) {
    ALog.SetJournalFile(UTF8ToUTF16(Journal()));
    try {
      ALog.ReadJournal();
    } catch (const Exception& E) {
      return UTF16ToUTF8(E.Message());
    }
    return std::string();
  }

  std::string Dir, Path;
  TEmulatedReaderPort Port;
  TComponent* Owner{};
  TADOConnection* Conn{};
  TADODataSet* Set{};
  TADOStoredProc* Ekle{};
};

TEST_F(CardLoadTest, LoadIsWrittenAndLogged) {
  Conn->Open();
  Set->Open();
  TLoadLog log(Conn, Ekle, Set);
  TCardRecord rec = Sample();
  EXPECT_EQ(LoadCard(&Port, 1, rec, log), 4);
  EXPECT_FALSE(Port.Connected());
  EXPECT_EQ(log.PendingCount(), 0);
  EXPECT_EQ(Set->RecordCount(), 1);  // the grid's data set was read again
  EXPECT_EQ(Scalar("select Kontor || ' ' || SeriNo || ' ' || TahsilatYeri || '|' || KartSeriNo from log"),
            "40000 4321 X   |0A1B2C3D4E");
  EXPECT_EQ(Scalar("select substr(FaturaNo, 1, 5) from log"), "AB123");
  // The device's other outcomes log nothing.
  Port.Device().Options().CardPresent = false;
  EXPECT_EQ(LoadCard(&Port, 1, rec, log), 2);
  EXPECT_EQ(LoadCard(&Port, 9, rec, log), 6);
  EXPECT_EQ(Scalar("select count(*) from log"), "1");
}

// A log that cannot take the load: the card is not written.
TEST_F(CardLoadTest, NoWriteWhenTheLoadCannotBeLogged) {
  struct Case {
    const char* What;
    std::function<void()> Spoil;
    std::function<void()> Mend;
  };
  sqlite3* other = nullptr;
  const Case cases[] = {
      {"no database", [&] { rename(Path.c_str(), (Path + ".away").c_str()); },
       [&] { rename((Path + ".away").c_str(), Path.c_str()); }},
      {"another writer holds the log",
       [&] {
         sqlite3_open(Path.c_str(), &other);
         sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
       },
       [&] {
         sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
         sqlite3_close(other);
       }},
      {"read-only connection",
       [&] {
         Conn->Close();
         Conn->SetMode(cmRead);
       },
       [&] {
         Conn->Close();
         Conn->SetMode(cmUnknown);
       }},
  };
  for (const Case& c : cases) {
    TLoadLog log(Conn, Ekle);
    const AnsiString before = Port.Device().Card();
    c.Spoil();
    TCardRecord rec = Sample();
    EXPECT_THROW(LoadCard(&Port, 1, rec, log), EDatabaseError) << c.What;
    EXPECT_EQ(Port.Device().Card(), before) << c.What << ": the card was written";
    EXPECT_FALSE(Port.Connected()) << c.What;
    EXPECT_FALSE(log.Reserved()) << c.What;
    c.Mend();
    EXPECT_EQ(LoadCard(&Port, 1, rec, log), 4) << c.What;
  }
  EXPECT_EQ(Scalar("select count(*) from log"), "3");
}

// The log file disappears while the card is being written: the load is
// kept, and logged once the file is back.
TEST_F(CardLoadTest, FailedAppendIsKeptAndRetried) {
  static std::string path;
  static TEmulatedReaderPort* port;
  path = Path;
  port = &Port;
  Conn->Open();
  TLoadLog log(Conn, Ekle);
  log.SetJournalFile(UTF8ToUTF16(Journal()));
  // Once the write command went out ("p", "k", "s", then "y").
  SetReaderIdleCallback([](Boolean&) {
    if (port->Device().Commands() >= 4 && access(path.c_str(), F_OK) == 0)
      rename(path.c_str(), (path + ".away").c_str());
  });
  TCardRecord rec = Sample();
  EXPECT_EQ(LoadCard(&Port, 1, rec, log), 4);  // the card is loaded
  SetReaderIdleCallback(nullptr);
  EXPECT_EQ(log.PendingCount(), 1);
  EXPECT_NE(log.LastError().find(u"moved or deleted"), String::npos) << UTF16ToUTF8(log.LastError());
  // The load waits in the journal, which a later run would read.
  std::vector<TJournalLoad> kept;
  ASSERT_TRUE(ParseJournal(ReadAll(Journal()), kept));
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].Rec.Kontor, 40000);
  EXPECT_EQ(Int64(kept[0].Serial.Value), 0x0A1B2C3D4ELL);
  // No further card while a load waits to be logged.
  EXPECT_THROW(log.Reserve(), EDatabaseError);
  rename((Path + ".away").c_str(), Path.c_str());
  EXPECT_TRUE(log.RetryPending());
  EXPECT_EQ(log.PendingCount(), 0);
  EXPECT_EQ(Scalar("select count(*) || ' ' || Kontor from log"), "1 40000");
  EXPECT_NE(access(Journal().c_str(), F_OK), 0) << "the journal stays after its loads were logged";
}

// The program dies after the card was written, before the log took the
// load (killed inside the append: the log's insert calls a function that
// kills the process). The next run finds the load in the journal and logs it
// once; the journal goes.
TEST_F(CardLoadTest, ALoadWrittenToACardSurvivesAKillBeforeItIsLogged) {
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    try {
      Conn->Open();
      sqlite3_create_function(
          Conn->Handle(), "die", 0, SQLITE_UTF8, nullptr,
          [](sqlite3_context*, int, sqlite3_value**) { kill(getpid(), SIGKILL); }, nullptr, nullptr);
      Conn->Execute(u"CREATE TEMP TRIGGER dies BEFORE INSERT ON main.log BEGIN SELECT die(); END");
      TLoadLog log(Conn, Ekle);
      log.SetJournalFile(UTF8ToUTF16(Journal()));
      TCardRecord rec = Sample();
      LoadCard(&Port, 1, rec, log);
    } catch (...) {
      _exit(2);
    }
    _exit(3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  // The card was written (in the child's device); the log has nothing.
  Conn->Open();
  EXPECT_EQ(Scalar("select count(*) from log"), "0");
  TLoadLog log(Conn, Ekle);
  log.SetJournalFile(UTF8ToUTF16(Journal()));
  log.ReadJournal();
  ASSERT_EQ(log.PendingCount(), 1);
  EXPECT_TRUE(log.RetryPending());
  EXPECT_EQ(Scalar("select count(*) || ' ' || Kontor || ' ' || SeriNo || ' ' || KartSeriNo || ' ' || "
                   "(abs(YuklemeTS - (julianday('2024-02-29 09:07') - julianday('1899-12-30'))) < 1e-6) from log"),
            "1 40000 4321 0A1B2C3D4E 1");
  EXPECT_NE(access(Journal().c_str(), F_OK), 0);
}

// The program died after the log took a load and before the journal let it
// go: the next run finds the load logged and does not log it twice; two
// equal loads kept after the same mark need two rows.
TEST_F(CardLoadTest, ALoadTheLogHoldsAlreadyIsNotLoggedTwice) {
  Conn->Open();
  TCardRecord rec = Sample();
  TCardSerial serial;
  serial.Value = 0x0A1B2C3D4ELL;
  {
    TLoadLog log(Conn, Ekle);
    ASSERT_TRUE(log.Append(rec, serial));  // the log holds it (row 1)
  }
  const TJournalLoad load{rec, serial, 0};
  const struct {
    const char* What;
    std::vector<TJournalLoad> Kept;
    const char* Rows;
  } cases[] = {
      {"one load, logged already", {load}, "1"},
      {"the same load twice, one logged", {load, load}, "2"},
  };
  for (const auto& c : cases) {
    Conn->Execute(u"DELETE FROM log WHERE \"Index\" > 1");
    std::ofstream(Journal(), std::ios::binary) << JournalText(c.Kept);
    TLoadLog log(Conn, Ekle);
    log.SetJournalFile(UTF8ToUTF16(Journal()));
    log.ReadJournal();
    EXPECT_EQ(log.PendingCount(), static_cast<Integer>(c.Kept.size())) << c.What;
    EXPECT_TRUE(log.RetryPending()) << c.What;
    EXPECT_EQ(Scalar("select count(*) from log"), c.Rows) << c.What;
    EXPECT_NE(access(Journal().c_str(), F_OK), 0) << c.What;
  }
}

// A journal that is not whole is kept aside byte for byte under a name of its
// own (a second one does not overwrite the first), named in a clear error,
// and none of its loads is taken in.
TEST_F(CardLoadTest, ADamagedJournalIsKeptAsideAndNamed) {
  TCardRecord rec = Sample();
  TCardSerial serial;
  serial.Value = 0x0A1B2C3D4ELL;
  const std::string whole = JournalText({{rec, serial, 7}, {rec, serial, 8}});
  std::string flipped = whole;
  flipped[flipped.find('\n') + 3] ^= 1;  // a digit of the first load's credit
  const std::pair<const char*, std::string> cases[] = {
      {"a byte changed", flipped},
      {"cut inside a line", whole.substr(0, whole.size() - 9)},
      {"empty", ""},
      {"another file", "PNG\x89\r\n"},
      {"a line lost its check", whole.substr(0, whole.rfind(' ')) + "\n"},
  };
  Conn->Open();
  int n = 0;
  for (const auto& c : cases) {
    std::ofstream(Journal(), std::ios::binary) << c.second;
    TLoadLog log(Conn, Ekle);
    log.SetJournalFile(UTF8ToUTF16(Journal()));
    try {
      log.ReadJournal();
      ADD_FAILURE() << c.first << ": read";
    } catch (const EDatabaseError& E) {
      const std::string msg = UTF16ToUTF8(E.Message());
      EXPECT_NE(msg.find("is damaged"), std::string::npos) << msg;
      EXPECT_NE(msg.find(Journal()), std::string::npos) << msg;
    }
    EXPECT_EQ(log.PendingCount(), 0) << c.first;
    const std::string aside = Journal() + (n ? ".damaged-" + std::to_string(n) : ".damaged");
    EXPECT_EQ(ReadAll(aside), c.second) << c.first;
    EXPECT_NE(access(Journal().c_str(), F_OK), 0) << c.first;
    ++n;
  }
  // The journal's own text reads back exactly.
  std::vector<TJournalLoad> back;
  ASSERT_TRUE(ParseJournal(whole, back));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(JournalText(back), whole);
}

}  // namespace

// The program is killed at each step of a load (the log's step hook kills
// it). The next run logs the load once where its card was known to hold it;
// where that was not known it logs nothing and names the load as uncertain,
// kept in the uncertain file. The journal goes either way; nothing is lost.
TEST_F(CardLoadTest, AKillAtEachStepOfALoadLosesNothingAndLogsNothingTwice) {
  struct Case {
    const char* What;
    int KillAt;  // a TLoadStep; -1: not killed
    const char* Logged;
    bool Uncertain;
  };
  const Case cases[] = {
      {"journaled as intended, the card not written", int(TLoadStep::Intended), "0", true},
      {"the card written, the load not confirmed", int(TLoadStep::Written), "0", true},
      {"confirmed, not logged", int(TLoadStep::Confirmed), "1", false},
      {"logged, the journal not emptied", int(TLoadStep::Logged), "1", false},
      {"not killed", -1, "1", false},
  };
  static int killAt;
  const std::string uncertain = Journal() + ".uncertain";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    killAt = c.KillAt;
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      try {
        Conn->Open();
        TLoadLog log(Conn, Ekle);
        log.SetJournalFile(UTF8ToUTF16(Journal()));
        log.SetStepHook([](TLoadStep Step) {
          if (int(Step) == killAt) kill(getpid(), SIGKILL);
        });
        TCardRecord rec = Sample();
        _exit(LoadCard(&Port, 1, rec, log) == 4 ? 0 : 4);
      } catch (...) {
        _exit(2);
      }
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    if (c.KillAt >= 0)
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    else
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    Conn->Open();
    TLoadLog log(Conn, Ekle);
    const std::string error = ReadJournalOf(log);
    EXPECT_EQ(!error.empty(), c.Uncertain) << error;
    std::vector<TJournalLoad> kept;
    if (c.Uncertain) {
      EXPECT_NE(error.find("0A1B2C3D4E: 40000"), std::string::npos) << error;
      EXPECT_NE(error.find(uncertain), std::string::npos) << error;
      ASSERT_TRUE(ParseJournal(ReadAll(uncertain), kept));
      ASSERT_EQ(kept.size(), 1u);
      EXPECT_TRUE(kept[0].Intended);
      EXPECT_EQ(kept[0].Rec.Kontor, 40000);
    } else {
      EXPECT_NE(access(uncertain.c_str(), F_OK), 0);
    }
    EXPECT_TRUE(log.RetryPending());
    EXPECT_EQ(Scalar("select count(*) from log"), c.Logged);
    EXPECT_NE(access(Journal().c_str(), F_OK), 0) << "the journal stays";
    // The next start finds nothing more to log or to name.
    TLoadLog next(Conn, Ekle);
    next.SetJournalFile(UTF8ToUTF16(Journal()));
    EXPECT_NO_THROW(next.ReadJournal());
    EXPECT_EQ(next.PendingCount(), 0);
    Conn->Execute(u"DELETE FROM log");
    Conn->Close();
    ::unlink(uncertain.c_str());
  }
}

// The confirmation of a load is not synced (the log's commit follows it at
// once): a crash of the system may leave the journal as it was synced before
// the card was written, the load intended, while the log took the load or
// not. The next start finds the load in the log and lets it go (not logged
// twice, not named), or, when the log lacks it, names it as uncertain. With
// the same card loaded twice with the same values in one session, the first
// load's row, before the second's mark, is never taken for the second.
TEST_F(CardLoadTest, AnIntendedLoadTheLogHoldsIsNotNamedNorLoggedTwice) {
  struct Case {
    const char* What;
    int Loads;
    bool LastInTheLog;
  };
  const std::string uncertain = Journal() + ".uncertain";
  for (const Case& c : {Case{"the log took it", 1, true}, Case{"the log did not", 1, false},
                        Case{"the log took the second of two equal", 2, true},
                        Case{"the log did not take the second of two equal", 2, false}}) {
    SCOPED_TRACE(c.What);
    Conn->Open();
    const std::string intended = IntendedJournalOfLoads(c.Loads);
    ASSERT_EQ(Scalar("select count(distinct FaturaNo || Kontor || SeriNo || KartSeriNo) || ' ' || count(*) from log"),
              "1 " + std::to_string(c.Loads));
    std::vector<TJournalLoad> was;
    ASSERT_TRUE(ParseJournal(intended, was));
    ASSERT_EQ(was.size(), 1u);
    ASSERT_TRUE(was[0].Intended);
    if (c.Loads == 2) EXPECT_EQ(std::to_string(was[0].Mark), Scalar("select min(\"Index\") from log"));
    if (!c.LastInTheLog) Conn->Execute(u"DELETE FROM log WHERE \"Index\" = (SELECT max(\"Index\") FROM log)");
    const std::string error = StartOnJournal(intended);
    EXPECT_EQ(error.empty(), c.LastInTheLog) << error;
    EXPECT_EQ(access(uncertain.c_str(), F_OK) == 0, !c.LastInTheLog);
    EXPECT_EQ(Scalar("select count(*) from log"), std::to_string(c.Loads - (c.LastInTheLog ? 0 : 1)));
    EXPECT_NE(access(Journal().c_str(), F_OK), 0) << "the journal stays";
    Conn->Execute(u"DELETE FROM log");
    Conn->Close();
    ::unlink(uncertain.c_str());
  }
}

// A crash of the system keeps of the journal either the last name its
// folder synced or a later one (a rename), and of the file under that name
// no more than its last synced text. At each step of a load the text under
// the journal's name was synced, or the journal's new file (renamed over it
// unsynced) could come back empty and take the intended load with it.
TEST_F(CardLoadTest, TheJournalAtEachStepOfALoadWasSynced) {
  static std::vector<std::pair<std::string, std::string>> synced;
  static std::vector<std::string> unsynced;
  static std::string journalPath;
  journalPath = Journal();
  synced.clear();
  unsynced.clear();
  gSynced = &synced;
  Finally stop([] { gSynced = nullptr; });
  Conn->Open();
  TLoadLog log(Conn, Ekle);
  log.SetJournalFile(UTF8ToUTF16(Journal()));
  log.SetStepHook([](TLoadStep Step) {
    if (access(journalPath.c_str(), F_OK) != 0) return;
    const std::string text = ReadAll(journalPath);
    for (const auto& s : synced)
      if ((s.first == journalPath || s.first == journalPath + ".new") && s.second == text) return;
    unsynced.push_back(std::to_string(int(Step)) + ": " + text);
  });
  TCardRecord rec = Sample();
  ASSERT_EQ(LoadCard(&Port, 1, rec, log), 4);
  EXPECT_TRUE(unsynced.empty()) << "not synced at step " << unsynced.front();
  EXPECT_EQ(Scalar("select count(*) from log"), "1");
}

// A write the device refuses drops the intended load; a write that raises
// (the device gone) names the load as uncertain at once, in the error, and
// keeps it in the uncertain file; neither is logged. A journal that cannot
// take the intended load writes no card.
TEST_F(CardLoadTest, AWriteThatFailsOrRaisesLeavesNoLoadUnnamed) {
  Conn->Open();
  TLoadLog log(Conn, Ekle);
  log.SetJournalFile(UTF8ToUTF16(Journal()));
  const std::string uncertain = Journal() + ".uncertain";
  TCardRecord rec = Sample();
  Port.Device().Options().FailWrite = true;
  EXPECT_EQ(LoadCard(&Port, 1, rec, log), 5);
  EXPECT_NE(access(Journal().c_str(), F_OK), 0);
  EXPECT_NE(access(uncertain.c_str(), F_OK), 0);
  Port.Device().Options().FailWrite = false;

  // Raised while the card is written: armed once the load is journaled.
  log.SetStepHook([](TLoadStep Step) {
    if (Step == TLoadStep::Intended) SetReaderIdleCallback([](Boolean&) { throw ECardError(u"device gone"); });
  });
  try {
    LoadCard(&Port, 1, rec, log);
    ADD_FAILURE() << "no error";
  } catch (const ECardError& E) {
    const std::string msg = UTF16ToUTF8(E.Message());
    EXPECT_EQ(msg.rfind("device gone", 0), 0u) << msg;
    EXPECT_NE(msg.find("0A1B2C3D4E: 40000"), std::string::npos) << msg;
  }
  SetReaderIdleCallback(nullptr);
  log.SetStepHook(nullptr);
  EXPECT_FALSE(Port.Connected());
  EXPECT_FALSE(log.Intending());
  EXPECT_NE(access(Journal().c_str(), F_OK), 0);
  std::vector<TJournalLoad> kept;
  ASSERT_TRUE(ParseJournal(ReadAll(uncertain), kept));
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_TRUE(kept[0].Intended);
  EXPECT_EQ(Scalar("select count(*) from log"), "0");

  // A second uncertain load is added to the same file.
  EXPECT_EQ(log.Abandon(), String());
  log.Intend(rec, TCardSerial{});
  EXPECT_FALSE(log.Abandon().empty());
  ASSERT_TRUE(ParseJournal(ReadAll(uncertain), kept));
  EXPECT_EQ(kept.size(), 2u);

  // The journal's folder cannot be written: Reserve refuses before the card
  // is asked anything; a journal that cannot be replaced refuses in Intend.
  const std::string blocker = Journal() + ".new";
  ASSERT_EQ(mkdir(blocker.c_str(), 0755), 0);
  EXPECT_THROW(log.Intend(rec, TCardSerial{}), EDatabaseError);
  EXPECT_FALSE(log.Intending());
  rmdir(blocker.c_str());
}

// A load that fails before the write command goes out is certainly not on
// its card: the operator is told what to change or what went wrong, and
// nothing is named uncertain. A record whose check byte is a frame byte is
// refused before the log is asked; a port that fails while the write is
// being prepared (the device gone once the load is journaled) drops the
// intended load.
TEST_F(CardLoadTest, AFailureBeforeTheWriteIsSentNamesNoUncertainLoad) {
  Conn->Open();
  TLoadLog log(Conn, Ekle);
  log.SetJournalFile(UTF8ToUTF16(Journal()));
  const std::string uncertain = Journal() + ".uncertain";
  static TEmulatedReaderPort* port;
  port = &Port;
  struct TCase {
    const char* What;
    Byte Check;                      // the record's check byte
    void (*Hook)(TLoadStep);         // stops the load on its way
    const char* Starts;              // the error's first words
  };
  const TCase cases[] = {
      {"check byte 1", 1, nullptr, "The card was not written. Change the invoice number or the credit"},
      {"check byte 2", 2, nullptr, "The card was not written. Change the invoice number or the credit"},
      {"the port fails before the write", 'A',
       [](TLoadStep S) {
         if (S == TLoadStep::Intended) port->Disappear();
       },
       nullptr},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TCardRecord rec = Sample();
    rec.Kontor = Word(c.Check ^ CardCheckValue(0, u"00004321", u"AB123"));
    ASSERT_EQ(CardCheckValue(rec.Kontor, u"00004321", u"AB123"), c.Check);
    log.SetStepHook(c.Hook);
    const size_t commands = Port.Device().Commands();
    try {
      LoadCard(&Port, 1, rec, log);
      ADD_FAILURE() << "no error";
    } catch (const Exception& E) {
      const std::string msg = UTF16ToUTF8(E.Message());
      if (c.Starts) EXPECT_EQ(msg.rfind(c.Starts, 0), 0u) << msg;
      EXPECT_EQ(msg.find("may or may not"), std::string::npos) << msg;
      EXPECT_EQ(msg.find(".uncertain"), std::string::npos) << msg;
    }
    log.SetStepHook(nullptr);
    EXPECT_FALSE(log.Intending());
    EXPECT_FALSE(log.Reserved());
    EXPECT_NE(access(uncertain.c_str(), F_OK), 0) << "nothing is named uncertain";
    EXPECT_NE(access(Journal().c_str(), F_OK), 0) << "no load is left in the journal";
    EXPECT_EQ(Scalar("select count(*) from log"), "0");
    if (!c.Hook) {
      // The device heard the reset, probe, card and serial commands only.
      EXPECT_EQ(Port.Device().Commands() - commands, 3u);
      EXPECT_FALSE(Port.Connected());
    }
    SetReaderPort(&Port);
  }
}

// Journals written before intended loads existed read as they did, and an
// intended load's line survives the trip.
TEST_F(CardLoadTest, JournalLinesOfBothKindsReadBack) {
  const TCardSerial serial{};
  TJournalLoad confirmed{Sample(), serial, 7};
  TJournalLoad intended{Sample(), serial, 8, true};
  const std::string old = JournalText({confirmed});
  EXPECT_EQ(old.find("? "), std::string::npos);
  std::vector<TJournalLoad> back;
  ASSERT_TRUE(ParseJournal(JournalText({confirmed, intended}), back));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_FALSE(back[0].Intended);
  EXPECT_TRUE(back[1].Intended);
  EXPECT_EQ(back[1].Mark, 8);
  // The mark "? " is inside the line's check: taking it away is damage.
  std::string stripped = JournalText({intended});
  stripped.erase(stripped.find("? "), 2);
  EXPECT_FALSE(ParseJournal(stripped, back));
}
