// The data-set controller taking in only the rows that changed after a
// reopen or refresh, against a real SQLite file: over random appends, rows
// put back under freed keys, edits and deletes, with a sort, a group and a
// filter active, it must end exactly as a controller that read everything.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "lib/data/vlDBData.h"
#include "lib/data/vlFilter.h"
#include "platform/db/ADODB.h"
#include "platform/db/LogDatabase.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Variants.h"
#include "tests/support/TestSupport.h"

namespace {

using TComponentPtr = std::unique_ptr<TComponent, TObjectFree>;

enum { iId, iGrp, iName, iAmount };

// The table "item" (Id the key, a group, a name, an amount) with ACount rows.
// Changes go through Conn, whose data set may read only what changed; the
// reference reads through Other, which sees another connection's commits
// and so reads everything.
struct TItemFile {
  TComponentPtr Owner{New<TComponent>(nullptr)};
  TADOConnection* Conn{};
  TADOConnection* Other{};
  explicit TItemFile(Integer ACount) {
    const String File = UTF8ToUTF16(testing_support::MakeTempDir("changedrows") + "/items.mdb");
    CreateLogDatabase(File);
    Conn = Connect(File);
    Conn->Execute(u"CREATE TABLE item (Id INTEGER PRIMARY KEY, Grp INTEGER, Name VARCHAR(20), Amount INTEGER)");
    Conn->BeginTrans();
    for (Integer I = 1; I <= ACount; ++I)
      Conn->Execute(Format(u"INSERT INTO item VALUES (%d, %d, 'n%d', %d)", {I, I % 4, I, (I * 37) % 100}));
    Conn->CommitTrans();
    Other = Connect(File);
  }
  TADOConnection* Connect(const String& AFile) {
    auto* C = New<TADOConnection>(Owner.get());
    C->SetLoginPrompt(false);
    C->SetConnectionString(LogConnectionString(AFile));
    C->Open();
    return C;
  }
};

// A controller over "select * from item" with the four items, keyed by Id,
// grouped by Grp, sorted by Amount descending, Amount < 80 filtered.
struct TItemView {
  TComponentPtr Owner{New<TComponent>(nullptr)};
  TADODataSet* Set{};
  TvlDBDataController* DC{};
  TItemView(TADOConnection* AConn, Boolean ASmartRefresh) {
    Set = New<TADODataSet>(Owner.get());
    Set->SetConnection(AConn);
    Set->SetCommandText(u"select * from item");
    auto* Source = New<TDataSource>(Owner.get());
    Source->SetDataSet(Set);
    DC = New<TvlDBDataController>(static_cast<TComponent*>(nullptr));
    for (const char16_t* Name : {u"Id", u"Grp", u"Name", u"Amount"})
      DC->AddItemForField(New<TComponent>(Owner.get()), Name);
    DC->SetKeyFieldNames(u"Id");
    DC->DataModeController()->SetSmartRefresh(ASmartRefresh);
    DC->SetDataSource(Source);
    Set->Open();
    DC->ChangeGrouping(iGrp, 0);
    DC->ChangeSorting(iAmount, soDescending);
    DC->Filter()->AddItem(nullptr, DC->GetItemField(iAmount), foLess, Variant(80), String());
    DC->Filter()->SetActive(true);
    DC->FullExpand();
  }
  ~TItemView() { Free(DC); }
  // Reopened as the program's window does, or refreshed.
  void ReadAgain(Boolean ARefresh) {
    if (ARefresh) {
      Set->Refresh();
      return;
    }
    Set->DisableControls();
    Set->Close();
    Set->Open();
    Set->EnableControls();
  }
  // Every row as shown (level, expanded, its record's values), the filtered
  // count and the focus.
  std::string Shown() {
    std::string S = "filtered " + std::to_string(DC->FilteredRecordCount()) + ", focused row " +
                    std::to_string(DC->FocusedRowIndex());
    const Integer F = DC->FocusedRecordIndex();
    S += ", focused Id " + (F >= 0 ? UTF16ToUTF8(VarToStr(DC->GetValue(F, iId))) : std::string("-")) + "\n";
    for (Integer R = 0; R < DC->GetRowCount(); ++R) {
      const TvlRowInfo Info = DC->GetRowInfo(R);
      S += std::to_string(Info.Level) + (Info.Expanded ? "+" : " ");
      if (Info.RecordIndex >= 0)
        for (Integer I = 0; I < DC->GetItemCount(); ++I)
          S += " " + UTF16ToUTF8(VarToStr(DC->GetValue(Info.RecordIndex, I)));
      S += "\n";
    }
    return S;
  }
};

}  // namespace

TEST(vlDBDataChangedRows, EndsAsAWholeReadOverRandomChanges) {
  struct TCase {
    const char* What;
    Boolean SmartRefresh;
    Boolean Refresh;
  };
  const TCase Cases[] = {
      {"reopened", true, false},
      {"refreshed with smart refresh", true, true},
      {"refreshed without smart refresh", false, true},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    TItemFile File(120);
    TItemView Kept(File.Conn, C.SmartRefresh);
    TItemView Whole(File.Other, C.SmartRefresh);
    ASSERT_EQ(Kept.Shown(), Whole.Shown());
    std::mt19937 Random(86);
    std::vector<Int64> Keys, Freed;
    for (Int64 K = 1; K <= 120; ++K) Keys.push_back(K);
    for (Integer Round = 0; Round < 25; ++Round) {
      SCOPED_TRACE("round " + std::to_string(Round));
      // Both stand on the same record, which stays.
      const Int64 Focus = Keys[Random() % Keys.size()];
      ASSERT_TRUE(Kept.Set->Locate(u"Id", Variant(Focus), TLocateOptions()));
      ASSERT_TRUE(Whole.Set->Locate(u"Id", Variant(Focus), TLocateOptions()));
      const Integer Steps = 1 + static_cast<Integer>(Random() % 6);
      for (Integer Step = 0; Step < Steps; ++Step) {
        const Int64 Some = Keys[Random() % Keys.size()];
        switch (Random() % 4) {
          case 0: {  // appended
            const Int64 K = Keys.back() + 1;
            File.Conn->Execute(Format(u"INSERT INTO item VALUES (%d, %d, 'a%d', %d)",
                                      {Integer(K), Integer(Random() % 4), Integer(K), Integer(Random() % 100)}));
            Keys.push_back(K);
            break;
          }
          case 1: {  // put back under a freed key (or a new group value)
            if (Freed.empty()) {
              File.Conn->Execute(Format(u"UPDATE item SET Grp = 7 WHERE Id = %d", {Integer(Some)}));
              break;
            }
            const Int64 K = Freed.back();
            Freed.pop_back();
            File.Conn->Execute(Format(u"INSERT INTO item VALUES (%d, %d, 'b%d', %d)",
                                      {Integer(K), Integer(Random() % 4), Integer(K), Integer(Random() % 100)}));
            Keys.insert(std::lower_bound(Keys.begin(), Keys.end(), K), K);
            break;
          }
          case 2:  // changed: another group, amount (in or out of the filter) and name
            File.Conn->Execute(Format(u"UPDATE item SET Grp = %d, Amount = %d, Name = 'c%d' WHERE Id = %d",
                                      {Integer(Random() % 4), Integer(Random() % 100), Integer(Round), Integer(Some)}));
            break;
          default:  // deleted
            if (Some == Focus || Keys.size() < 10) break;
            File.Conn->Execute(Format(u"DELETE FROM item WHERE Id = %d", {Integer(Some)}));
            Keys.erase(std::find(Keys.begin(), Keys.end(), Some));
            Freed.push_back(Some);
            break;
        }
      }
      Kept.ReadAgain(C.Refresh);
      Whole.ReadAgain(C.Refresh);
      ASSERT_TRUE(Kept.Set->LastReadPartial());
      ASSERT_FALSE(Whole.Set->LastReadPartial());
      EXPECT_TRUE(Kept.DC->LastLoadChangedOnly());
      EXPECT_FALSE(Whole.DC->LastLoadChangedOnly());
      ASSERT_EQ(Kept.DC->RecordCount(), static_cast<Integer>(Keys.size()));
      ASSERT_EQ(Kept.Shown(), Whole.Shown());
      // The focused record is the data set's (unless the filter hides it).
      const Integer F = Kept.DC->FocusedRecordIndex();
      if (F >= 0) EXPECT_EQ(VarToStr(Kept.DC->GetValue(F, iId)), Kept.Set->FieldByName(u"Id")->AsString());
      // Found by key where it now stands.
      const Int64 Last = Keys.back();
      EXPECT_EQ(Kept.DC->FindRecordIndexByKey(Variant(Last)), static_cast<Integer>(Keys.size()) - 1);
    }
  }
}

// What the rows cannot be taken in for reads everything: the data set's own
// edit, an item bound to another field, a filter on the data set.
TEST(vlDBDataChangedRows, ReadsEverythingWhenTheRowsMayDifferOtherwise) {
  TItemFile File(30);
  TItemView View(File.Conn, true);
  auto Append = [&](Integer K) {
    File.Conn->Execute(Format(u"INSERT INTO item VALUES (%d, 1, 'x', 5)", {K}));
    View.ReadAgain(false);
  };
  Append(31);
  ASSERT_TRUE(View.DC->LastLoadChangedOnly());
  // An edit through the data set itself.
  View.Set->Edit();
  View.Set->FieldByName(u"Name")->SetAsString(u"edited");
  View.Set->Post();
  Append(32);
  EXPECT_FALSE(View.DC->LastLoadChangedOnly());
  Append(33);
  EXPECT_TRUE(View.DC->LastLoadChangedOnly());
  // An item bound to another field reads every record's value of it.
  View.DC->ChangeFieldName(iName, u"Amount");
  EXPECT_FALSE(View.DC->LastLoadChangedOnly());
  Append(34);
  for (Integer R : {0, View.DC->RecordCount() - 1})
    EXPECT_EQ(VarToStr(View.DC->GetValue(R, iName)), VarToStr(View.DC->GetValue(R, iAmount)));
  // The data set's filter.
  View.Set->SetFilter(u"Grp = 1");
  View.Set->SetFiltered(true);
  Append(35);
  EXPECT_FALSE(View.DC->LastLoadChangedOnly());
  EXPECT_EQ(View.DC->RecordCount(), View.Set->RecordCount());
}

// A grouped (collapsed), sorted or filtered controller closed and opened
// again, or refreshed, shows the rows it showed before: its groups, order
// and filter are applied to the records read again.
TEST(vlDBDataChangedRows, ReopenedOrRefreshedKeepsGroupsSortingAndFilter) {
  struct TCase {
    const char* Name;
    Boolean Group, Sort, Filter;
  };
  for (const TCase& C : {TCase{"grouped", true, false, false}, TCase{"sorted", false, true, false},
                         TCase{"filtered", false, false, true}, TCase{"grouped+sorted", true, true, false}})
    for (const char* How : {"close+open", "quiet reopen", "refresh"})
      for (Boolean Smart : {false, true}) {
        SCOPED_TRACE(std::string(C.Name) + ", " + How + (Smart ? ", changed rows only" : ", full read"));
        TItemFile File(5);
        TComponentPtr Owner{New<TComponent>(nullptr)};
        auto* Set = New<TADODataSet>(Owner.get());
        Set->SetConnection(File.Conn);
        Set->SetCommandText(u"select * from item order by Id");
        auto* Source = New<TDataSource>(Owner.get());
        Source->SetDataSet(Set);
        auto* DC = New<TvlDBDataController>(static_cast<TComponent*>(nullptr));
        Finally FreeDC([&] { Free(DC); });
        for (const char16_t* Name : {u"Id", u"Grp", u"Name", u"Amount"})
          DC->AddItemForField(New<TComponent>(Owner.get()), Name);
        DC->SetKeyFieldNames(u"Id");
        DC->DataModeController()->SetSmartRefresh(Smart);
        DC->SetDataSource(Source);
        Set->Open();
        if (C.Group) DC->ChangeGrouping(iGrp, 0);
        // Grouped, the data set's first record stays the first of its group.
        if (C.Sort) DC->ChangeSorting(C.Group ? iId : iAmount, C.Group ? soAscending : soDescending);
        if (C.Filter) {
          DC->Filter()->AddItem(nullptr, DC->GetItemField(iAmount), foLess, Variant(80), String());
          DC->Filter()->SetActive(true);
        }
        auto Rows = [&] {
          std::string S = std::to_string(DC->GetRowCount()) + ":";
          for (Integer R = 0; R < DC->GetRowCount(); ++R) {
            const TvlRowInfo Info = DC->GetRowInfo(R);
            S += " " + std::to_string(Info.Level) + "/" +
                 (Info.RecordIndex >= 0 ? UTF16ToUTF8(VarToStr(DC->GetValue(Info.RecordIndex, iId))) : "-");
          }
          return S;
        };
        const std::string Before = Rows();
        for (Integer Time = 0; Time < 2; ++Time) {
          if (std::string(How) == "refresh") {
            Set->Refresh();
          } else {
            const Boolean Quiet = std::string(How) == "quiet reopen";
            if (Quiet) Set->DisableControls();
            Set->Close();
            // Under disabled controls the close reaches the controller at their enabling.
            if (!Quiet) EXPECT_EQ(0, DC->GetRowCount());
            Set->Open();
            if (Quiet) Set->EnableControls();
          }
          EXPECT_EQ(Before, Rows());
        }
      }
}

// A collapsed group stays collapsed when the view reads its data set again,
// also when the data set stands on one of the group's records that its group
// row no longer shows: a new row (a load appended) sorted ahead of it. A
// reopened data set stands on its first row, Id 1. The rows and the focused
// row stay as they were.
TEST(vlDBDataChangedRows, CollapsedGroupStaysCollapsedAroundTheDataSetsRecord) {
  struct TCase {
    const char* What;
    Boolean Partial;  // the new row inserted through the view's connection: only it is taken in
    Boolean Refresh;
  };
  const TCase Cases[] = {
      {"changed rows only, reopened", true, false},
      {"changed rows only, refreshed", true, true},
      {"full read, reopened", false, false},
      {"full read, refreshed", false, true},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    TItemFile File(12);
    TItemView View(File.Conn, true);
    // Group 1 shows Id 1 (amount 37) and 9 (33), in that order.
    auto GroupRow = [&] {
      for (Integer R = 0; R < View.DC->GetRowCount(); ++R) {
        const TvlRowInfo Info = View.DC->GetRowInfo(R);
        if (Info.Level == 0 && Info.RecordIndex >= 0 && VarToStr(View.DC->GetValue(Info.RecordIndex, iGrp)) == u"1")
          return R;
      }
      return -1;
    };
    ASSERT_TRUE(View.Set->Locate(u"Id", Variant(1), TLocateOptions()));
    const Integer Row = GroupRow();
    ASSERT_GE(Row, 0);
    View.DC->ChangeExpanding(Row, false, false);
    ASSERT_FALSE(View.DC->GetRowInfo(Row).Expanded);
    auto Layout = [&] {
      std::string S = "focused row " + std::to_string(View.DC->FocusedRowIndex()) + ":";
      for (Integer R = 0; R < View.DC->GetRowCount(); ++R) {
        const TvlRowInfo Info = View.DC->GetRowInfo(R);
        S += " " + std::to_string(Info.Level) + (Info.Expanded ? "+" : "-");
      }
      return S;
    };
    const std::string Before = Layout();
    ASSERT_EQ(View.DC->FocusedRowIndex(), Row) << Before;
    // A new row of group 1 sorts ahead of the data set's record.
    (C.Partial ? File.Conn : File.Other)->Execute(u"INSERT INTO item VALUES (13, 1, 'new', 79)");
    View.ReadAgain(C.Refresh);
    EXPECT_EQ(C.Partial, View.DC->LastLoadChangedOnly());
    EXPECT_EQ(u"1", View.Set->FieldByName(u"Id")->AsString());
    EXPECT_EQ(Before, Layout());
    // Once more without a change.
    View.ReadAgain(C.Refresh);
    EXPECT_EQ(Before, Layout());
  }
}

// Inside an update of the caller's, the data set moving to a row taken in
// and then back to the focused record leaves the focus where the data set
// ended, not on the row it passed: the focus follows the data set's last
// record once the update ends.
TEST(vlDBDataChangedRows, FocusEndsOnTheDataSetsLastRecordAfterAnUpdate) {
  struct TCase {
    const char* What;
    Boolean Partial;
    const char16_t* EndId;  // where the data set ends inside the update
  };
  const TCase Cases[] = {
      {"changed rows only, back on the focused row", true, u"1"},
      {"full read, back on the focused row", false, u"1"},
      {"changed rows only, on the new row", true, u"13"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    TItemFile File(12);
    TItemView View(File.Conn, true);
    View.DC->Filter()->SetActive(false);
    ASSERT_TRUE(View.Set->Locate(u"Id", Variant(1), TLocateOptions()));
    (C.Partial ? File.Conn : File.Other)->Execute(u"INSERT INTO item VALUES (13, 1, 'new', 79)");
    View.DC->BeginUpdate();
    View.ReadAgain(false);
    ASSERT_TRUE(View.Set->Locate(u"Id", Variant(13), TLocateOptions()));
    ASSERT_TRUE(View.Set->Locate(u"Id", Variant(String(C.EndId)), TLocateOptions()));
    View.DC->EndUpdate();
    EXPECT_EQ(String(C.EndId), View.Set->FieldByName(u"Id")->AsString());
    const Integer F = View.DC->FocusedRecordIndex();
    ASSERT_GE(F, 0);
    EXPECT_EQ(String(C.EndId), VarToStr(View.DC->GetValue(F, iId))) << View.Shown();
  }
}
