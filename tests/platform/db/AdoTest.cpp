// The ADO-style components on SQLite and the card-load log database, each
// test on a real database file in its own folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "platform/classes/Filer.h"
#include "platform/classes/FormText.h"
#include "platform/classes/Streams.h"
#include "platform/classes/StringLists.h"
#include "platform/classes/TypInfo.h"
#include "platform/db/ADODB.h"
#include "platform/db/LogDatabase.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/DateTime.h"
#include "tests/support/TestSupport.h"

namespace {

class TWatchLink : public TDataLink {
  CL_CLASS(TWatchLink, TDataLink)
 public:
  std::vector<std::string> Log;

 protected:
  void ActiveChanged() override { Log.push_back(Active() ? "active" : "inactive"); }
  void DataSetChanged() override { Log.push_back("changed"); }
  void LayoutChanged() override { Log.push_back("layout"); }
};
CL_IMPLEMENT_CLASS(TWatchLink)

// One load as the program logs it (the record read back from the card).
struct TLoad {
  Integer Kontor;
  Cardinal SeriNo;
  const char16_t* FaturaNo;
  double T[5];
  Integer TarifeYapisi;
  bool Coklu;
  Integer DusukAlarm;
  const char16_t* TahsilatYeri;
  TDateTime When;
  const char16_t* KartSeriNo;
};

class AdoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Dir = testing_support::MakeTempDir("db");
    File = UTF8ToUTF16(Dir + "/cardloader.mdb");
    CreateLogDatabase(File);
    Owner = New<TComponent>(nullptr);
    Conn = New<TADOConnection>(Owner);
    Conn->SetName(u"aConn");
    Conn->SetLoginPrompt(false);
    Conn->SetMode(cmShareDenyNone);
    Conn->SetConnectionString(LogConnectionString(File));
    Set = New<TADODataSet>(Owner);
    Set->SetName(u"aSet");
    Set->SetConnection(Conn);
    Set->SetCursorType(ctStatic);
    Set->SetCommandText(u"select * from log");
    Proc = New<TADOStoredProc>(Owner);
    Proc->SetName(u"sqlEkle");
    Proc->SetConnection(Conn);
    Proc->SetProcedureName(u"Ekle");
  }
  void TearDown() override { Free(Owner); }

  // The program's way of logging a load: parameters by position, prepare, run.
  void AddLog(const TLoad& L) {
    TParameters* p = Proc->Parameters();
    p->Items(0)->SetValue(Variant(static_cast<Word>(L.Kontor)));
    p->Items(1)->SetValue(Variant(UIntToStr(L.SeriNo)));
    p->Items(2)->SetValue(Variant(String(L.FaturaNo)));
    for (int i = 0; i < 5; ++i) p->Items(3 + i)->SetValue(Variant(L.T[i]));
    p->Items(8)->SetValue(Variant(static_cast<Byte>(L.TarifeYapisi)));
    p->Items(9)->SetValue(Variant(L.Coklu));
    p->Items(10)->SetValue(Variant(static_cast<Byte>(L.DusukAlarm)));
    p->Items(11)->SetValue(Variant(String(L.TahsilatYeri)));
    p->Items(12)->SetValue(VarFromDateTime(L.When));
    p->Items(13)->SetValue(Variant(String(L.KartSeriNo)));
    p->Items(14)->SetValue(Variant(0));
    Proc->SetPrepared(true);
    Proc->ExecProc();
  }

  Integer RowCount() {
    sqlite3* db = nullptr;
    sqlite3_open_v2((Dir + "/cardloader.mdb").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "select count(*) from log", -1, &st, nullptr);
    sqlite3_step(st);
    Integer n = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return n;
  }

  // One value of a query on the log, read with SQLite alone.
  std::string Scalar(const char* Sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2((Dir + "/cardloader.mdb").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    std::string out = "(error)";
    if (sqlite3_prepare_v2(db, Sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
      out = sqlite3_column_text(st, 0) ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0)) : "";
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
  }

  // Runs Body in a child process whose files may grow to Limit bytes (a
  // nearly full disk); answers the child's exit code.
  template <class F>
  int InChildWithFileLimit(rlim_t Limit, F Body) {
    pid_t pid = fork();
    if (pid == 0) {
      signal(SIGXFSZ, SIG_IGN);
      rlimit r{Limit, RLIM_INFINITY};
      setrlimit(RLIMIT_FSIZE, &r);
      int code = 100;
      try {
        code = Body();
      } catch (...) {
        code = 101;
      }
      _exit(code);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string Dir;
  String File;
  TComponent* Owner{};
  TADOConnection* Conn{};
  TADODataSet* Set{};
  TADOStoredProc* Proc{};
};

TEST(LogDatabaseNames, FileNameAndConnectionString) {
  EXPECT_EQ(LogDatabaseFileName(u"/opt/kart/KartYukle"), u"/opt/kart/KartYukle.mdb");
  EXPECT_EQ(LogDatabaseFileName(u"/opt/kart.d/KartYukle.exe"), u"/opt/kart.d/KartYukle.mdb");
  EXPECT_EQ(LogConnectionString(u"/x/a.mdb"),
            u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/x/a.mdb;Persist Security Info=False");
  EXPECT_EQ(ConnectionStringValue(u"Provider=P;Data Source=\"C:\\a;b.mdb\";X=1", u"data source"),
            u"C:\\a;b.mdb");
  EXPECT_EQ(ConnectionStringValue(u"Provider=P", u"Data Source"), u"");
}

TEST_F(AdoTest, LogFieldsComeBackWithTheirTypes) {
  Conn->Open();
  Set->Open();
  struct Expect {
    const char16_t* Name;
    TFieldType Type;
    TClass Class;
    Integer Size;
  };
  const Expect fields[] = {
      {u"Index", ftAutoInc, TAutoIncField::StaticClass(), 0},
      {u"Kontor", ftWord, TWordField::StaticClass(), 0},
      {u"SeriNo", ftString, TStringField::StaticClass(), 8},
      {u"FaturaNo", ftString, TStringField::StaticClass(), 6},
      {u"T1", ftFloat, TFloatField::StaticClass(), 0},
      {u"T2", ftFloat, TFloatField::StaticClass(), 0},
      {u"T3", ftFloat, TFloatField::StaticClass(), 0},
      {u"T4", ftFloat, TFloatField::StaticClass(), 0},
      {u"T0", ftFloat, TFloatField::StaticClass(), 0},
      {u"TarifeYapisi", ftWord, TWordField::StaticClass(), 0},
      {u"CokluTarife", ftBoolean, TBooleanField::StaticClass(), 0},
      {u"DusukAlarm", ftWord, TWordField::StaticClass(), 0},
      {u"TahsilatYeri", ftString, TStringField::StaticClass(), 4},
      {u"YuklemeTS", ftDateTime, TDateTimeField::StaticClass(), 0},
      {u"KartSeriNo", ftString, TStringField::StaticClass(), 10},
      {u"CihazID", ftSmallint, TSmallintField::StaticClass(), 0},
  };
  ASSERT_EQ(Set->FieldCount(), 16);
  for (Integer i = 0; i < 16; ++i) {
    TField* f = Set->Fields()->Fields(i);
    EXPECT_EQ(f->FieldName(), fields[i].Name);
    EXPECT_EQ(f->DataType(), fields[i].Type) << i;
    EXPECT_EQ(f->ClassType(), fields[i].Class) << i;
    if (fields[i].Size) {
      EXPECT_EQ(f->Size(), fields[i].Size) << i;
    }
  }
  EXPECT_TRUE(Set->IsEmpty());
  EXPECT_TRUE(Set->Eof());
}

TEST_F(AdoTest, EkleLogsTheEdgeCases) {
  Conn->Open();
  Set->Open();
  TDataSource* source = New<TDataSource>(Owner);
  source->SetDataSet(Set);
  TWatchLink* link = New<TWatchLink>();
  link->SetBufferCount(10);
  link->SetDataSource(source);
  link->Log.clear();

  const TDateTime when = EncodeDateTime(2024, 5, 11, 9, 10, 0, 0);
  const TLoad loads[] = {
      {100, 4321, u"AB123W", {1.5, 2, 3, 4, 0.25}, 3, true, 10, u"X   ", when, u"0012ABCDEF"},
      {65535, 99999999, u"ZZ999?", {0, 0, 0, 0, 0}, 127, false, 255, u"ABCD", 0, u"FFFFFFFFFF"},
  };
  for (const TLoad& l : loads) {
    // As the program does it: the grid is not told until the set is reopened.
    Set->DisableControls();
    AddLog(l);
    Set->Close();
    Set->Open();
    Set->EnableControls();
  }
  EXPECT_EQ(link->Log, (std::vector<std::string>{"layout", "layout"}));
  EXPECT_EQ(link->RecordCount(), 2);
  EXPECT_EQ(Set->RecordCount(), 2);

  Set->First();
  EXPECT_EQ(Set->FieldByName(u"Index")->AsInteger(), 1);
  EXPECT_EQ(Set->FieldByName(u"Kontor")->AsInteger(), 100);
  EXPECT_EQ(Set->FieldByName(u"SeriNo")->AsString(), u"4321");
  EXPECT_EQ(Set->FieldByName(u"FaturaNo")->AsString(), u"AB123W");
  EXPECT_DOUBLE_EQ(Set->FieldByName(u"T1")->AsFloat(), 1.5);
  EXPECT_DOUBLE_EQ(Set->FieldByName(u"T0")->AsFloat(), 0.25);
  EXPECT_EQ(Set->FieldByName(u"TarifeYapisi")->AsInteger(), 3);
  EXPECT_TRUE(Set->FieldByName(u"CokluTarife")->AsBoolean());
  EXPECT_EQ(Set->FieldByName(u"DusukAlarm")->AsInteger(), 10);
  EXPECT_EQ(Set->FieldByName(u"TahsilatYeri")->AsString(), u"X   ");
  EXPECT_DOUBLE_EQ(Set->FieldByName(u"YuklemeTS")->AsDateTime(), when);
  EXPECT_EQ(Set->FieldByName(u"KartSeriNo")->AsString(), u"0012ABCDEF");
  EXPECT_EQ(Set->FieldByName(u"CihazID")->AsInteger(), 0);
  EXPECT_FALSE(Set->FieldByName(u"CihazID")->IsNull());
  Set->Next();
  EXPECT_EQ(Set->FieldByName(u"Index")->AsInteger(), 2);
  // A count above the 16-bit signed range is kept whole, never refused.
  EXPECT_EQ(Set->FieldByName(u"Kontor")->AsInteger(), 65535);
  EXPECT_EQ(Set->FieldByName(u"SeriNo")->AsString(), u"99999999");
  EXPECT_FALSE(Set->FieldByName(u"CokluTarife")->AsBoolean());
  EXPECT_DOUBLE_EQ(Set->FieldByName(u"YuklemeTS")->AsDateTime(), 0);
  EXPECT_EQ(RowCount(), 2);
  Free(link);
}

TEST_F(AdoTest, NavigationBookmarksAndEditsWrittenBack) {
  Conn->Open();
  const TLoad l{1, 1, u"A", {0, 0, 0, 0, 0}, 0, false, 0, u"", 0, u"1"};
  for (int i = 0; i < 5; ++i) AddLog(l);
  Set->Open();
  Set->Last();
  EXPECT_EQ(Set->FieldByName(u"Index")->AsInteger(), 5);
  TBookmark b = Set->Bookmark();
  Set->First();
  Set->GotoBookmark(b);
  EXPECT_EQ(Set->RecNo(), 5);
  EXPECT_TRUE(Set->Locate(u"Index", Variant(3), {}));
  Set->Edit();
  Set->FieldByName(u"SeriNo")->SetAsString(u"777");
  Set->Post();
  Set->Append();
  Set->FieldByName(u"Kontor")->SetAsInteger(9);
  Set->Post();
  EXPECT_EQ(Set->FieldByName(u"Index")->AsInteger(), 6);
  EXPECT_TRUE(Set->Locate(u"Index", Variant(1), {}));
  Set->Delete();
  Set->Close();
  Set->Open();
  EXPECT_EQ(Set->RecordCount(), 5);
  EXPECT_TRUE(Set->Locate(u"Index", Variant(3), {}));
  EXPECT_EQ(Set->FieldByName(u"SeriNo")->AsString(), u"777");
  EXPECT_FALSE(Set->Locate(u"Index", Variant(1), {}));
  Set->Last();
  EXPECT_EQ(Set->FieldByName(u"Kontor")->AsInteger(), 9);
  // Refresh reads rows written by others.
  Conn->Execute(u"UPDATE log SET Kontor = 10 WHERE Kontor = 9");
  Set->Refresh();
  EXPECT_EQ(Set->FieldByName(u"Kontor")->AsInteger(), 10);
  EXPECT_EQ(Set->RecordCount(), 5);
  // The auto-increment key is the database's.
  Set->Edit();
  EXPECT_THROW(Set->FieldByName(u"Index")->SetAsInteger(1), EDatabaseError);
  Set->Cancel();
}

TEST_F(AdoTest, ConnectionErrorsNameTheCause) {
  std::string missing = Dir + "/none.mdb";
  std::string text = Dir + "/text.mdb";
  std::ofstream(text) << "this is not a database file, just some words to fill the header page";
  const std::pair<String, const char16_t*> cases[] = {
      {LogConnectionString(UTF8ToUTF16(missing)), u"Could not find file"},
      {LogConnectionString(UTF8ToUTF16(text)), u"Unrecognized database format"},
      {LogConnectionString(UTF8ToUTF16(Dir)), u"is a folder"},
      {u"Provider=Unknown.Provider;Data Source=" + File, u"Provider cannot be found"},
      {u"Provider=Microsoft.Jet.OLEDB.4.0", u"no data source"},
  };
  for (const auto& c : cases) {
    Conn->SetConnectionString(c.first);
    try {
      Conn->Open();
      FAIL() << "opened " << UTF16ToUTF8(c.first);
    } catch (const EDatabaseError& E) {
      EXPECT_NE(E.Message().find(c.second), String::npos) << UTF16ToUTF8(E.Message());
    }
    EXPECT_FALSE(Conn->Connected());
  }
}

TEST_F(AdoTest, CommandErrorsNameTheCause) {
  Conn->Open();
  Set->SetCommandText(u"select * from nolog");
  try {
    Set->Open();
    FAIL();
  } catch (const EDatabaseError& E) {
    EXPECT_NE(E.Message().find(u"no such table: nolog"), String::npos) << UTF16ToUTF8(E.Message());
  }
  EXPECT_FALSE(Set->Active());
  Proc->SetProcedureName(u"Sil");
  EXPECT_THROW(Proc->ExecProc(), EDatabaseError);
  EXPECT_THROW(Proc->SetPrepared(true), EDatabaseError);
  EXPECT_FALSE(Proc->Prepared());
}

TEST_F(AdoTest, BadParametersWriteNothing) {
  Conn->Open();
  const TLoad l{1, 1, u"A", {0, 0, 0, 0, 0}, 0, false, 0, u"", 0, u"1"};
  AddLog(l);
  // A value of the wrong type.
  Proc->Parameters()->Items(0)->SetValue(Variant(u"abc"));
  try {
    Proc->ExecProc();
    FAIL();
  } catch (const EDatabaseError& E) {
    EXPECT_NE(E.Message().find(u"Kontor"), String::npos) << UTF16ToUTF8(E.Message());
  }
  // A wrong number of parameters.
  Proc->Parameters()->Items(0)->SetValue(Variant(5));
  Proc->Parameters()->CreateParameter(u"Extra", ftInteger, pdInput, 0, Variant(1));
  try {
    Proc->ExecProc();
    FAIL();
  } catch (const EDatabaseError& E) {
    EXPECT_NE(E.Message().find(u"expects 15 parameters, 16 given"), String::npos) << UTF16ToUTF8(E.Message());
  }
  EXPECT_THROW(Proc->Parameters()->Items(40), EListError);
  EXPECT_EQ(RowCount(), 1);
}

TEST_F(AdoTest, ProcedureRunsInOneTransaction) {
  Conn->Open();
  // The second statement fails on the second call (the key 1000 exists):
  // the first statement's row of that call is undone.
  DefineStoredProcedure(
      Conn, u"Twice", u"K:integer",
      u"INSERT INTO log (Kontor) VALUES (:K); INSERT INTO log (\"Index\", Kontor) VALUES (1000, :K)");
  TADOStoredProc* twice = New<TADOStoredProc>(Owner);
  twice->SetConnection(Conn);
  twice->SetProcedureName(u"Twice");
  ASSERT_EQ(twice->Parameters()->Count(), 1);
  twice->Parameters()->Items(0)->SetValue(Variant(7));
  twice->ExecProc();  // both rows go in
  EXPECT_EQ(RowCount(), 2);
  EXPECT_THROW(twice->ExecProc(), EDatabaseError);
  EXPECT_EQ(RowCount(), 2);
  // Inside a caller's transaction the procedure is a savepoint.
  Conn->BeginTrans();
  Proc->Parameters();
  AddLog(TLoad{1, 1, u"A", {0, 0, 0, 0, 0}, 0, false, 0, u"", 0, u"1"});
  Conn->RollbackTrans();
  EXPECT_EQ(RowCount(), 2);
}

TEST_F(AdoTest, LockedDatabaseRaisesAndKeepsNothingHalfWritten) {
  Conn->SetCommandTimeout(0);
  Conn->Open();
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((Dir + "/cardloader.mdb").c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  try {
    AddLog(TLoad{1, 1, u"A", {0, 0, 0, 0, 0}, 0, false, 0, u"", 0, u"1"});
    FAIL();
  } catch (const EDatabaseError& E) {
    EXPECT_NE(E.Message().find(u"locked"), String::npos) << UTF16ToUTF8(E.Message());
  }
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  // Once the lock is gone the same call goes through.
  Proc->ExecProc();
  EXPECT_EQ(RowCount(), 1);
}

TEST_F(AdoTest, CreatingTheLogDatabase) {
  EXPECT_THROW(CreateLogDatabase(File), EDatabaseError);
  EXPECT_FALSE(EnsureLogDatabase(File));
  String other = UTF8ToUTF16(Dir + "/second.mdb");
  EXPECT_TRUE(EnsureLogDatabase(other));
  EXPECT_THROW(CreateLogDatabase(UTF8ToUTF16(Dir + "/no/such/folder/x.mdb")), EDatabaseError);
  Conn->Open();
  TStringList* names = New<TStringList>();
  Conn->GetProcedureNames(names);
  EXPECT_EQ(names->Text(), u"Ekle\r\n");
  Conn->GetTableNames(names);
  EXPECT_EQ(names->Text(), u"log\r\n");
  Free(names);
  EXPECT_EQ(Proc->Parameters()->Count(), 15);
  EXPECT_EQ(Proc->Parameters()->Items(13)->Name(), u"KartSeriNo");
  EXPECT_EQ(Proc->Parameters()->Items(12)->DataType(), ftDateTime);
}

TEST_F(AdoTest, ClosingTheConnectionClosesItsDataSets) {
  Conn->Open();
  Set->Open();
  Proc->SetPrepared(true);
  Conn->Close();
  EXPECT_FALSE(Set->Active());
  EXPECT_FALSE(Proc->Prepared());
  // Opening the data set connects again.
  Set->Open();
  EXPECT_TRUE(Conn->Connected());
  Free(Conn);
  Conn = nullptr;
  EXPECT_EQ(Set->Connection(), nullptr);
  EXPECT_FALSE(Set->Active());
}

TEST_F(AdoTest, NullsLongTextAndBlobsComeBackWholeAndEditsStay) {
  Conn->Open();
  Conn->Execute(u"CREATE TABLE t (id INTEGER PRIMARY KEY, name VARCHAR(5), memo TEXT, data BLOB, n INTEGER)");
  // What each column of row I holds: Null on some rows, text of 0 to 900
  // characters, a name beyond its declared size, blobs with zeros, integers
  // beyond 32 bits.
  auto name = [](Integer I) { return I % 3 == 0 ? String() : u"Kontör-" + IntToStr(I); };
  auto memo = [](Integer I) {
    return String(static_cast<size_t>(I % 100) * 9, static_cast<Char>(u'ş' + I % 3));
  };
  auto blob = [](Integer I) {
    AnsiString b(static_cast<size_t>(I % 20), '\0');
    for (size_t k = 1; k < b.size(); k += 2) b[k] = static_cast<char>(0xF0 + k % 16);
    return b;
  };
  auto hex = [](const AnsiString& B) {
    String h = u"x'";
    for (unsigned char c : B) h += IntToHex(c, 2);
    return h + u"'";
  };
  String sql;
  for (Integer i = 1; i <= 300; ++i)
    sql += u"INSERT INTO t VALUES (" + IntToStr(i) + u", " +
           (name(i).empty() ? String(u"NULL") : u"'" + name(i) + u"'") + u", '" + memo(i) + u"', " +
           (i % 4 == 0 ? String(u"NULL") : hex(blob(i))) + u", " +
           (i % 5 == 0 ? String(u"NULL") : IntToStr(Int64(5000000000LL) * (i % 2 ? 1 : -1) + i)) + u");";
  Conn->Execute(sql);
  TADODataSet* d = New<TADODataSet>(Owner);
  d->SetConnection(Conn);
  d->SetCommandText(u"select * from t");
  auto expectRows = [&](const char* When, Integer Edited, Integer Deleted) {
    SCOPED_TRACE(When);
    Integer seen = 0;
    for (d->First(); !d->Eof(); d->Next(), ++seen) {
      Integer i = d->FieldByName(u"id")->AsInteger();
      ASSERT_NE(i, Deleted);
      EXPECT_EQ(d->FieldByName(u"name")->IsNull(), name(i).empty()) << i;
      EXPECT_EQ(d->FieldByName(u"name")->AsString(), name(i)) << i;
      EXPECT_EQ(d->FieldByName(u"memo")->AsString(), i == Edited ? String(5000, u'ü') : memo(i)) << i;
      EXPECT_EQ(d->FieldByName(u"data")->IsNull(), i % 4 == 0 && i != Edited) << i;
      if (i % 4 && i != Edited) {
        EXPECT_EQ(d->FieldByName(u"data")->AsAnsiString(), blob(i)) << i;
      }
      if (i % 5) {
        EXPECT_EQ(d->FieldByName(u"n")->AsLargeInt(), Int64(5000000000LL) * (i % 2 ? 1 : -1) + i) << i;
      }
    }
    EXPECT_EQ(seen, Deleted ? 299 : 300);
  };
  d->Open();
  EXPECT_EQ(d->FieldByName(u"name")->DataType(), ftString);
  expectRows("read", 0, 0);
  ASSERT_TRUE(d->Locate(u"id", Variant(8), {}));
  d->Edit();
  d->FieldByName(u"memo")->SetAsString(String(5000, u'ü'));
  d->FieldByName(u"data")->SetAsAnsiString(AnsiString("\0\1\0", 3));
  d->Post();
  ASSERT_TRUE(d->Locate(u"id", Variant(150), {}));
  d->Delete();
  expectRows("edited", 8, 150);
  d->Close();
  d->Open();
  expectRows("read again", 8, 150);
  ASSERT_TRUE(d->Locate(u"id", Variant(8), {}));
  EXPECT_EQ(d->FieldByName(u"data")->AsAnsiString(), AnsiString("\0\1\0", 3));
}

TEST_F(AdoTest, RefreshKeepsTheCursorAndBookmarksOnTheirRows) {
  Conn->Open();
  const TLoad l{1, 1, u"A", {0, 0, 0, 0, 0}, 0, false, 0, u"", 0, u"1"};
  for (int i = 0; i < 5; ++i) AddLog(l);
  Set->Open();
  ASSERT_TRUE(Set->Locate(u"Index", Variant(1), {}));
  TBookmark first = Set->Bookmark();
  ASSERT_TRUE(Set->Locate(u"Index", Variant(3), {}));
  TBookmark third = Set->Bookmark();
  ASSERT_TRUE(Set->Locate(u"Index", Variant(4), {}));
  // Others change the table: a row before the cursor goes, rows come, a row changes.
  Conn->Execute(u"DELETE FROM log WHERE \"Index\" = 1; UPDATE log SET Kontor = 42 WHERE \"Index\" = 3");
  AddLog(l);
  AddLog(l);
  Set->Refresh();
  EXPECT_EQ(Set->FieldByName(u"Index")->AsInteger(), 4);
  EXPECT_EQ(Set->RecordCount(), 6);
  EXPECT_FALSE(Set->BookmarkValid(first));
  ASSERT_TRUE(Set->BookmarkValid(third));
  Set->GotoBookmark(third);
  EXPECT_EQ(Set->FieldByName(u"Index")->AsInteger(), 3);
  EXPECT_EQ(Set->FieldByName(u"Kontor")->AsInteger(), 42);
  EXPECT_THROW(Set->GotoBookmark(first), EDatabaseError);
  Set->Last();
  EXPECT_EQ(Set->FieldByName(u"Index")->AsInteger(), 7);
  EXPECT_EQ(Set->CompareBookmarks(third, Set->Bookmark()), -1);
}

TEST_F(AdoTest, CommittedAppendSurvivesACrashOfTheProgram) {
  const TLoad l{100, 4321, u"AB123W", {1, 2, 3, 4, 5}, 1, true, 20, u"X   ", 45000.5, u"0012ABCDEF"};
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The program logs a load and dies on the spot, its connection open.
    try {
      Conn->Open();
      AddLog(l);
    } catch (...) {
      _exit(2);
    }
    kill(getpid(), SIGKILL);
    _exit(3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  auto exists = [&](const char* Suffix) {
    return access((Dir + "/cardloader.mdb" + Suffix).c_str(), F_OK) == 0;
  };
  EXPECT_TRUE(exists("-wal"));  // the commit lives in the write-ahead log
  Conn->Open();
  Set->Open();
  ASSERT_EQ(Set->RecordCount(), 1);
  EXPECT_EQ(Set->FieldByName(u"KartSeriNo")->AsString(), u"0012ABCDEF");
  EXPECT_EQ(Set->FieldByName(u"SeriNo")->AsString(), u"4321");
  Conn->Close();
  // Closed, the log is again the one file the setup made, in rollback-journal
  // mode (header bytes 18 and 19 are 1), readable by any reader.
  EXPECT_FALSE(exists("-wal"));
  EXPECT_FALSE(exists("-shm"));
  EXPECT_FALSE(exists("-journal"));
  std::ifstream f(Dir + "/cardloader.mdb", std::ios::binary);
  char header[20] = {};
  f.read(header, sizeof header);
  EXPECT_EQ(header[18], 1);
  EXPECT_EQ(header[19], 1);
  EXPECT_EQ(RowCount(), 1);
}

// A card holds 0 to 65535 credits: a load above the 16-bit signed range is
// stored, located, filtered and edited like any other.
TEST_F(AdoTest, EveryCreditACardHoldsIsKept) {
  Conn->Open();
  AddLog(TLoad{40000, 1, u"A", {0, 0, 0, 0, 0}, 0, false, 0, u"", 0, u"1"});
  AddLog(TLoad{65535, 2, u"B", {0, 0, 0, 0, 0}, 0, false, 0, u"", 0, u"2"});
  Set->Open();
  ASSERT_TRUE(Set->Locate(u"Kontor", Variant(40000), {}));
  EXPECT_EQ(Set->FieldByName(u"SeriNo")->AsString(), u"1");
  Set->SetFilter(u"Kontor = 65535");
  Set->SetFiltered(true);
  EXPECT_EQ(Set->RecordCount(), 1);
  Set->SetFiltered(false);
  ASSERT_TRUE(Set->Locate(u"Kontor", Variant(40000), {}));
  Set->Edit();
  Set->FieldByName(u"Kontor")->SetAsInteger(50000);
  Set->Post();
  EXPECT_EQ(Scalar("select Kontor from log where SeriNo = '1'"), "50000");
  EXPECT_THROW(Set->FieldByName(u"Kontor")->SetAsInteger(65536), EDatabaseError);
}

// The time of loading is a real number on every row, a whole day included.
TEST_F(AdoTest, TimeOfLoadingIsAlwaysReal) {
  Conn->Open();
  for (TDateTime when : {45000.0, 45000.5, 0.0})
    AddLog(TLoad{1, 1, u"A", {0, 0, 0, 0, 0}, 0, false, 0, u"", when, u"1"});
  EXPECT_EQ(Scalar("select group_concat(typeof(YuklemeTS)) from log"), "real,real,real");
  Set->Open();
  EXPECT_EQ(Set->FieldByName(u"YuklemeTS")->DataType(), ftDateTime);
  EXPECT_DOUBLE_EQ(Set->FieldByName(u"YuklemeTS")->AsDateTime(), 45000.0);
}

// A new log never holds the rows of an old one of the same name, whatever
// the old one left beside it.
TEST_F(AdoTest, NewLogDoesNotReplayTheOldOnesLeftovers) {
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    try {
      Conn->Open();
      AddLog(TLoad{1, 1, u"A", {0, 0, 0, 0, 0}, 0, false, 0, u"", 0, u"1"});
    } catch (...) {
      _exit(2);
    }
    kill(getpid(), SIGKILL);  // a crash: the write-ahead log stays
    _exit(3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_EQ(access((Dir + "/cardloader.mdb-wal").c_str(), F_OK), 0);
  ASSERT_EQ(unlink((Dir + "/cardloader.mdb").c_str()), 0);  // the operator deletes the log
  CreateLogDatabase(File);
  Conn->Open();
  Set->Open();
  EXPECT_EQ(Set->RecordCount(), 0);
  EXPECT_EQ(RowCount(), 0);
}

// A log moved or deleted while connected: the append is reported as failed
// (the row would go to a file nobody opens again).
TEST_F(AdoTest, AppendToAMovedLogFails) {
  const std::string path = Dir + "/cardloader.mdb";
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"moved", [&] { ASSERT_EQ(rename(path.c_str(), (Dir + "/moved.mdb").c_str()), 0); }},
      {"deleted", [&] { ASSERT_EQ(unlink(path.c_str()), 0); }},
  };
  for (const auto& c : cases) {
    Conn->Close();
    for (const char* f : {"", "-wal", "-shm", "/../moved.mdb"}) unlink((path + f).c_str());
    CreateLogDatabase(File);
    Conn->Open();
    AddLog(TLoad{1, 1, u"A", {0, 0, 0, 0, 0}, 0, false, 0, u"", 0, u"1"});
    c.second();
    try {
      AddLog(TLoad{2, 2, u"B", {0, 0, 0, 0, 0}, 0, false, 0, u"", 0, u"2"});
      FAIL() << c.first;
    } catch (const EDatabaseError& E) {
      EXPECT_NE(E.Message().find(u"moved or deleted"), String::npos) << UTF16ToUTF8(E.Message());
    }
  }
}

// A nearly full disk (files may not grow past 8 KB): connecting leaves the log
// readable by everyone, and an append reports a full disk.
TEST_F(AdoTest, FullDiskLeavesTheLogReadable) {
  const int code = InChildWithFileLimit(8192, [&] {
    Conn->Open();
    Set->Open();
    try {
      AddLog(TLoad{1, 1, u"A", {0, 0, 0, 0, 0}, 0, false, 0, u"", 0, u"1"});
      return 1;
    } catch (const EDatabaseError& E) {
      if (E.Message().find(u"disk is full") == String::npos) return 2;
    }
    Conn->Close();
    return 0;
  });
  EXPECT_EQ(code, 0);
  std::ifstream f(Dir + "/cardloader.mdb", std::ios::binary);
  char header[20] = {};
  f.read(header, sizeof header);
  EXPECT_EQ(header[18], 1) << "rollback-journal mode";
  EXPECT_EQ(Scalar("select count(*) from log"), "0");
  // With room again, everything works.
  Conn->Open();
  AddLog(TLoad{1, 1, u"A", {0, 0, 0, 0, 0}, 0, false, 0, u"", 0, u"1"});
  EXPECT_EQ(RowCount(), 1);
}

// Without a database the procedure's parameters still exist (declared as
// the form declares them), and the call fails naming the missing file.
TEST_F(AdoTest, DeclaredParametersWithoutADatabase) {
  Conn->SetConnectionString(LogConnectionString(UTF8ToUTF16(Dir + "/none.mdb")));
  EXPECT_THROW(Conn->Open(), EDatabaseError);
  DeclareLogProcedure(Proc);
  ASSERT_EQ(Proc->Parameters()->Count(), 15);
  EXPECT_EQ(Proc->Parameters()->Items(12)->DataType(), ftDateTime);
  try {
    AddLog(TLoad{1, 1, u"A", {0, 0, 0, 0, 0}, 0, false, 0, u"", 0, u"1"});
    FAIL();
  } catch (const EDatabaseError& E) {
    EXPECT_NE(E.Message().find(u"Could not find file"), String::npos) << UTF16ToUTF8(E.Message());
  }
}

// The parameters are published where the platform publishes them: forms
// store them and later code reads and changes them by name.
TEST(AdoPublished, ParametersOfTheCommandDataSets) {
  for (TClass c : {TADODataSet::StaticClass(), TADOQuery::StaticClass(), TADOStoredProc::StaticClass()})
    EXPECT_TRUE(IsPublishedProp(c, u"Parameters")) << UTF16ToUTF8(c->ClassName());
  // The in-memory data set has the platform's Params (a TParams).
  std::unique_ptr<TMemDataSet, TObjectFree> mem(New<TMemDataSet>(nullptr));
  auto* params = dynamic_cast<TParams*>(GetObjectProp(mem.get(), u"Params"));
  ASSERT_NE(params, nullptr);
  params->CreateParam(ftInteger, u"Kontor", ptInput)->SetAsInteger(40000);
  EXPECT_EQ(mem->Params()->ParamByName(u"Kontor")->AsInteger(), 40000);
  RegisterDataClasses();
  const std::string text =
      "object sqlEkle: TADOStoredProc\n"
      "  ProcedureName = 'Ekle'\n"
      "  Parameters = <\n"
      "    item\n      Name = 'Kontor'\n      DataType = ftInteger\n      Value = Null\n    end\n"
      "    item\n      Name = 'SeriNo'\n      DataType = ftWideString\n    end>\n"
      "end\n";
  const std::string bin = ObjectTextToBinary(text);
  std::unique_ptr<TMemoryStream, TObjectFree> in(New<TMemoryStream>());
  in->WriteBuffer(bin.data(), static_cast<Integer>(bin.size()));
  in->SetPosition(0);
  std::unique_ptr<TComponent, TObjectFree> proc(ReadComponentFromStream(in.get(), nullptr));
  auto* p = dynamic_cast<TADOStoredProc*>(proc.get());
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->Parameters()->Count(), 2);
  EXPECT_EQ(p->Parameters()->Items(1)->Name(), u"SeriNo");
  EXPECT_EQ(p->Parameters()->Items(0)->DataType(), ftInteger);
  auto* read = dynamic_cast<TParameters*>(GetObjectProp(p, u"Parameters"));
  ASSERT_EQ(read, p->Parameters());
  std::unique_ptr<TMemoryStream, TObjectFree> out(New<TMemoryStream>());
  WriteDescendentToStream(out.get(), p, nullptr);
  const std::string saved = ObjectBinaryToText(
      std::string(static_cast<const char*>(out->Memory()), static_cast<size_t>(out->Size())));
  EXPECT_NE(saved.find("Name = 'SeriNo'"), std::string::npos) << saved;
}

}  // namespace

namespace {

// Every row of an open data set, each value with its variant type.
std::vector<std::string> Rows(TDataSet* S) {
  std::vector<std::string> out;
  S->First();
  while (!S->Eof()) {
    std::string row;
    for (Integer f = 0; f < S->FieldCount(); ++f) {
      const Variant v = S->Fields()->Fields(f)->Value();
      row += std::to_string(v.VType()) + ":" + UTF16ToUTF8(VarToStr(v)) + "|";
    }
    out.push_back(row);
    S->Next();
  }
  return out;
}

}  // namespace

// Reopening (or refreshing) the log's data set reads again only the rows its
// own connection changed since the last read; anything it cannot account for
// (another connection's commit, the file replaced, a transaction, too many
// changes, a statement whose rows do not follow the table) reads everything.
// Either way the rows equal a fresh read through the same connection.
TEST_F(AdoTest, AReopenReadsOnlyWhatChangedAndEqualsAFreshRead) {
  const std::string path = Dir + "/cardloader.mdb";
  const TLoad load{7, 1, u"A", {1.25, 0, 0, 0, 0}, 1, true, 10, u"X", 45000.5, u"0012ABCDEF"};
  auto other = [&](const char* Sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_busy_timeout(db, 5000);
    EXPECT_EQ(sqlite3_exec(db, Sql, nullptr, nullptr, nullptr), SQLITE_OK) << Sql;
    sqlite3_close(db);
  };
  // The key of the data set's row N (0 the first), as text.
  auto Key = [&](Integer N) {
    Set->First();
    Set->MoveBy(N);
    return Set->FieldByName(u"Index")->AsString();
  };
  struct Case {
    const char* What;
    std::function<void()> Change;
    bool Partial;
    Integer RowsRead;  // -1: all of them
  };
  const Case cases[] = {
      {"nothing changed", [] {}, true, 0},
      {"a load appended through the procedure", [&] { AddLog(load); }, true, 1},
      {"three loads appended", [&] { AddLog(load), AddLog(load), AddLog(load); }, true, 3},
      // Keys from the first kept one: the rows differ from round to round.
      {"a row deleted", [&] { Conn->Execute(u"DELETE FROM log WHERE \"Index\" = " + Key(1)); }, true, 0},
      {"a row changed", [&] { Conn->Execute(u"UPDATE log SET Kontor = 999 WHERE \"Index\" = " + Key(1)); }, true,
       1},
      {"a row put back under a key freed before",
       [&] { Conn->Execute(u"INSERT INTO log (\"Index\", Kontor) VALUES (" + Key(0) + u" - 1, 5)"); }, true, 1},
      {"a row replaced",
       [&] { Conn->Execute(u"INSERT OR REPLACE INTO log (\"Index\", Kontor) VALUES (" + Key(1) + u", 6)"); }, true,
       1},
      {"another connection appends", [&] { other("INSERT INTO log (Kontor) VALUES (8)"); }, false, -1},
      {"another connection deletes", [&] { other("DELETE FROM log WHERE \"Index\" = (SELECT max(\"Index\") FROM log)"); },
       false, -1},
      {"the schema changed", [&] { Conn->Execute(u"DROP TABLE IF EXISTS extra; CREATE TABLE extra (x)"); }, false, -1},
      {"a load appended, then more changes than are remembered",
       [&] {
         Conn->BeginTrans();
         for (int i = 0; i < 2500; ++i) Conn->Execute(u"INSERT INTO log (Kontor) VALUES (1); DELETE FROM log WHERE "
                                                      u"\"Index\" = last_insert_rowid()");
         Conn->CommitTrans();
         AddLog(load);
       },
       false, -1},
      {"every row deleted at once", [&] { Conn->Execute(u"DELETE FROM log"); }, true, 0},
      {"loads appended to the empty log", [&] { AddLog(load), AddLog(load); }, true, 2},
  };
  Conn->Open();
  for (int i = 0; i < 6; ++i) AddLog(load);
  Conn->Execute(u"DELETE FROM log WHERE \"Index\" < 3");
  Set->Open();
  EXPECT_FALSE(Set->LastReadPartial());
  for (bool refresh : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.What) + (refresh ? " (refresh)" : " (reopen)"));
      c.Change();
      if (refresh) {
        Set->Refresh();
      } else {
        Set->Close();
        Set->Open();
      }
      EXPECT_EQ(Set->LastReadPartial(), c.Partial);
      if (c.RowsRead >= 0) EXPECT_EQ(Set->LastReadRows(), c.RowsRead);
      TADODataSet* fresh = New<TADODataSet>(Owner);
      fresh->SetConnection(Conn);
      fresh->SetCommandText(u"select * from log");
      fresh->Open();
      EXPECT_FALSE(fresh->LastReadPartial());
      EXPECT_EQ(Rows(Set), Rows(fresh));
      EXPECT_EQ(std::to_string(Set->RecordCount()), Scalar("select count(*) from log"));
      Free(fresh);
      // A read after a full one is partial again.
      Set->Close();
      Set->Open();
      EXPECT_TRUE(Set->LastReadPartial());
    }
  }
}

// Which rows changed since a mark, for a reader that keeps every row: each
// key changed, new or gone since then, rising, with its row and bookmark now;
// no answer after a full read, the data set's own writes, a filter or a mark
// it does not know.
TEST_F(AdoTest, ChangedRowsSinceAMark) {
  const std::string path = Dir + "/cardloader.mdb";
  const TLoad load{7, 1, u"A", {1.25, 0, 0, 0, 0}, 1, true, 10, u"X", 45000.5, u"0012ABCDEF"};
  Conn->Open();
  for (int i = 0; i < 5; ++i) AddLog(load);  // Index 1..5
  Set->Open();
  auto changes = [&](UInt64 Mark) {
    String key;
    std::vector<TDataSet::TRowChange> list;
    if (!Set->ChangedRows(Mark, key, list)) return std::string("none");
    std::string out = UTF16ToUTF8(key);
    for (const TDataSet::TRowChange& c : list) {
      out += " " + std::to_string(c.Key) + "@" + std::to_string(c.RecNo);
      if (c.RecNo == 0) continue;
      Set->GotoBookmark(c.Bookmark);
      if (Set->FieldByName(u"Index")->AsLargeInt() != c.Key || Set->RecNo() != c.RecNo) out += "(wrong row)";
    }
    return out;
  };
  const UInt64 m0 = Set->RowsMark();
  ASSERT_NE(m0, 0u);
  EXPECT_EQ(changes(m0), "Index");
  Conn->Execute(u"DELETE FROM log WHERE \"Index\" = 2");
  AddLog(load);  // 6
  Conn->Execute(u"UPDATE log SET Kontor = 9 WHERE \"Index\" = 4");
  Set->Close();
  Set->Open();
  ASSERT_TRUE(Set->LastReadPartial());
  const UInt64 m1 = Set->RowsMark();
  EXPECT_NE(m1, m0);
  EXPECT_EQ(changes(m0), "Index 2@0 4@3 6@5");
  EXPECT_EQ(changes(m1), "Index");
  Conn->Execute(u"INSERT INTO log (\"Index\", Kontor) VALUES (2, 3)");
  Set->Refresh();
  EXPECT_EQ(changes(m0), "Index 2@2 4@4 6@6");
  EXPECT_EQ(changes(m1), "Index 2@2");
  EXPECT_EQ(changes(m1 + 1000), "none");
  // A filter hides rows: no mark while it is on.
  Set->SetFilter(u"Kontor = 7");
  Set->SetFiltered(true);
  EXPECT_EQ(Set->RowsMark(), 0u);
  EXPECT_EQ(changes(m1), "none");
  Set->SetFiltered(false);
  EXPECT_EQ(changes(m1), "Index 2@2");
  // Another connection's commit: the next read is a full one, the old marks go.
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "INSERT INTO log (Kontor) VALUES (8)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  Set->Close();
  Set->Open();
  ASSERT_FALSE(Set->LastReadPartial());
  EXPECT_EQ(changes(m1), "none");
  const UInt64 m2 = Set->RowsMark();
  EXPECT_NE(m2, 0u);
  // The data set's own write: its rows are no longer what any mark says.
  Set->First();
  Set->Edit();
  Set->FieldByName(u"Kontor")->SetAsInteger(11);
  Set->Post();
  EXPECT_EQ(Set->RowsMark(), 0u);
  EXPECT_EQ(changes(m2), "none");
}

// What the connection cannot account for reads everything: a transaction
// rolled back after the rows were read inside it, the file replaced under
// the connection, statements whose rows do not follow the table's rowid.
TEST_F(AdoTest, AReopenReadsEverythingWhenChangesCannotBeAccountedFor) {
  const std::string path = Dir + "/cardloader.mdb";
  const TLoad load{7, 1, u"A", {1.25, 0, 0, 0, 0}, 1, true, 10, u"X", 45000.5, u"0012ABCDEF"};
  Conn->Open();
  for (int i = 0; i < 3; ++i) AddLog(load);
  auto same = [&](TADODataSet* S) {
    TADODataSet* fresh = New<TADODataSet>(Owner);
    fresh->SetConnection(Conn);
    fresh->SetCommandText(S->CommandText());
    fresh->Open();
    EXPECT_EQ(Rows(S), Rows(fresh));
    Free(fresh);
  };
  Set->Open();

  // Read inside a transaction that is then rolled back.
  Conn->BeginTrans();
  Conn->Execute(u"INSERT INTO log (Kontor) VALUES (1)");
  Set->Close();
  Set->Open();
  EXPECT_EQ(Set->RecordCount(), 4);
  Conn->RollbackTrans();
  Set->Close();
  Set->Open();
  EXPECT_FALSE(Set->LastReadPartial());
  EXPECT_EQ(Set->RecordCount(), 3);
  same(Set);

  // The data set's rows emptied in memory (the table keeps them), open or
  // closed: the next read brings every row back.
  for (bool open : {true, false}) {
    SCOPED_TRACE(open ? "emptied while open" : "emptied while closed");
    Set->Close();
    Set->Open();
    if (!open) Set->Close();
    Set->EmptyDataSet();
    AddLog(load);
    Set->Close();
    Set->Open();
    EXPECT_FALSE(Set->LastReadPartial());
    EXPECT_EQ(Set->RecordCount(), 4);
    same(Set);
    Conn->Execute(u"DELETE FROM log WHERE \"Index\" = (SELECT max(\"Index\") FROM log)");
  }

  // The file replaced by another log: the connection keeps the file it opened.
  {
    const std::string copy = Dir + "/other.mdb";
    CreateLogDatabase(UTF8ToUTF16(copy));
    ASSERT_EQ(rename(copy.c_str(), path.c_str()), 0);
    Set->Close();
    Set->Open();
    EXPECT_FALSE(Set->LastReadPartial());
    same(Set);
    Conn->Close();
    Conn->Open();
    Set->Open();
    EXPECT_EQ(Set->RecordCount(), 0);
    for (int i = 0; i < 3; ++i) AddLog(load);
  }

  // Statements read in full every time; a filter on constants is kept.
  const std::pair<const char16_t*, bool> statements[] = {
      {u"select * from log", true},
      {u"select * from log where Kontor = 7", true},
      {u"select * from log limit 2", false},
      {u"select * from log order by Kontor desc", false},
      {u"select * from log where YuklemeTS < julianday('now')", false},
      {u"select Kontor from log", false},  // no key
      {u"select *, Kontor + 1 from log", false},
      {u"select * from log where \"Index\" in (select max(\"Index\") from log)", false},
  };
  for (const auto& s : statements) {
    SCOPED_TRACE(UTF16ToUTF8(s.first));
    Set->Close();
    Set->SetCommandText(s.first);
    Set->Open();
    Conn->Execute(u"DELETE FROM log WHERE \"Index\" = (SELECT min(\"Index\") FROM log)");
    AddLog(load);
    Set->Close();
    Set->Open();
    EXPECT_EQ(Set->LastReadPartial(), s.second);
    same(Set);
  }
}

// A reopened query stands again on the row it stood on, found by its key
// (rows inserted before it move it), on the row that followed it when that
// row is gone, and on nothing in an empty result; the same for a statement
// whose rows do not rise by their key (found by a scan, the place by
// position).
TEST_F(AdoTest, AReopenKeepsTheRowItStoodOn) {
  const std::string path = Dir + "/cardloader.mdb";
  auto other = [&](const std::string& Sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_busy_timeout(db, 5000);
    EXPECT_EQ(sqlite3_exec(db, Sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << Sql;
    sqlite3_close(db);
  };
  struct Case {
    const char* What;
    const char16_t* Statement;
    Integer On;  // the key stood on before
    std::function<void()> Change;
    const char* Key;  // the key stood on after ("" on none)
    Integer RecNo;
  };
  const char16_t* const plain = u"select * from log";
  const char16_t* const down = u"select * from log order by \"Index\" desc";
  const Case cases[] = {
      {"nothing changed", plain, 4, [] {}, "4", 4},
      {"rows put before and after it by another connection", plain, 4,
       [&] { other("INSERT INTO log (\"Index\", Kontor) VALUES (0, 1), (-1, 1), (99, 1)"); }, "4", 6},
      {"rows put before and after it by its own connection", plain, 4,
       [&] { Conn->Execute(u"INSERT INTO log (\"Index\", Kontor) VALUES (0, 1); INSERT INTO log (Kontor) VALUES (2)"); },
       "4", 5},
      {"its row deleted by another connection", plain, 4, [&] { other("DELETE FROM log WHERE \"Index\" = 4"); },
       "5", 4},
      {"its row and the next deleted by its own connection", plain, 4,
       [&] { Conn->Execute(u"DELETE FROM log WHERE \"Index\" IN (4, 5)"); }, "6", 4},
      {"the last row, deleted", plain, 6, [&] { other("DELETE FROM log WHERE \"Index\" = 6"); }, "5", 5},
      {"every row deleted", plain, 4, [&] { other("DELETE FROM log"); }, "", 0},
      {"rows not in key order: rows put ahead of it", down, 4,
       [&] { other("INSERT INTO log (\"Index\", Kontor) VALUES (50, 1)"); }, "4", 4},
      {"rows not in key order: its row deleted", down, 4, [&] { other("DELETE FROM log WHERE \"Index\" = 4"); },
       "3", 3},
  };
  Conn->Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Conn->Execute(u"DELETE FROM log");
    for (int i = 1; i <= 6; ++i) Conn->Execute(u"INSERT INTO log (\"Index\", Kontor) VALUES (" + IntToStr(i) + u", 5)");
    Set->Close();
    Set->SetCommandText(c.Statement);
    Set->Open();
    ASSERT_TRUE(Set->Locate(u"Index", Variant(c.On), TLocateOptions()));
    c.Change();
    Set->Reopen();
    ASSERT_TRUE(Set->Active());
    if (!*c.Key) {
      EXPECT_TRUE(Set->IsEmpty());
      continue;
    }
    EXPECT_EQ(UTF16ToUTF8(Set->FieldByName(u"Index")->AsString()), c.Key);
    EXPECT_EQ(Set->RecNo(), c.RecNo);
    // the rows are a fresh read's
    TADODataSet* fresh = New<TADODataSet>(Owner);
    fresh->SetConnection(Conn);
    fresh->SetCommandText(c.Statement);
    fresh->Open();
    EXPECT_EQ(Rows(Set), Rows(fresh));
    Free(fresh);
  }

  // A closed data set opens on its first row; a closed connection opens
  // again; a file that is no longer a database raises and leaves the data
  // set closed.
  Set->Close();
  Set->SetCommandText(plain);
  Set->Reopen();
  EXPECT_EQ(Set->RecNo(), 1);
  Set->Last();
  Conn->Close();
  EXPECT_FALSE(Set->Active());
  Set->Reopen();
  EXPECT_TRUE(Set->Active());
  EXPECT_EQ(Set->RecNo(), 1);
  Set->Last();
  Conn->Close();
  EXPECT_FALSE(Set->Active());
  {
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("not a database at all, not even close to one", f);
    fclose(f);
  }
  EXPECT_ANY_THROW(Set->Reopen());
  EXPECT_FALSE(Set->Active());
}

// A key search on the rowid key of a query whose rows rise by it halves;
// it finds what a scan finds: the key as a number, text or float (as the
// field takes it); nothing for a key no row holds, Null, or a row the
// filter hides.
TEST_F(AdoTest, AKeySearchOnTheRowidKeyFindsWhatAScanFinds) {
  Conn->Open();
  for (int i = 1; i <= 40; ++i)
    Conn->Execute(u"INSERT INTO log (\"Index\", Kontor) VALUES (" + IntToStr(i * 3) + u", " + IntToStr(i % 4) + u")");
  Set->Open();
  struct Case {
    const char* What;
    Variant Key;
    bool Filtered;
    Integer RecNo;  // 0: not found
  };
  const Case cases[] = {
      {"the first", Variant(3), false, 1},
      {"the last", Variant(120), false, 40},
      {"in between", Variant(Int64(60)), false, 20},
      {"as text", Variant(String(u"33")), false, 11},
      {"as a whole float", Variant(66.0), false, 22},
      {"a fraction, as the field takes it", Variant(66.25), false, 22},
      {"between keys", Variant(4), false, 0},
      {"below every key", Variant(-5), false, 0},
      {"past every key", Variant(Int64(9223372036854775807LL)), false, 0},
      {"Null", Null(), false, 0},
      {"text that is no number", Variant(String(u"x")), false, 0},
      {"a row the filter shows", Variant(24), true, 2},
      {"a row the filter hides", Variant(15), true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Set->SetFilter(u"Kontor = 0");
    Set->SetFiltered(c.Filtered);
    Set->First();
    const bool found = Set->Locate(u"Index", c.Key, TLocateOptions());
    EXPECT_EQ(found, c.RecNo > 0);
    EXPECT_EQ(Set->RecNo(), found ? c.RecNo : 1);
  }
}
