// The grid data controller fed from a real SQLite table: the records of a
// data-set controller copied in through the owner link, grouped and ordered
// by a summary under the Turkish and the English locale, and kept in the
// form file.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "lib/data/vlDBData.h"
#include "lib/data/vlValueTypes.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridDataController.h"
#include "lib/grid/core/vlGridLevel.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Streams.h"
#include "platform/db/ADODB.h"
#include "platform/db/LogDatabase.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Variants.h"
#include "platform/vcl/Forms.h"
#include "tests/lib/grid/GridTestTableView.h"
#include "tests/support/TestSupport.h"

namespace {

using TComponentPtr = std::unique_ptr<TComponent, TObjectFree>;

// The test view under a plain class name, as a form stream writes it.
class TSalesView : public gridtest::TTestTableView {
  CL_CLASS(TSalesView, gridtest::TTestTableView)
};
CL_IMPLEMENT_CLASS(TSalesView)

// Customers whose totals tie in pairs (30, 30, 12, 12, 30, 7) and whose names
// order differently under the Turkish and the English collation.
struct TSale {
  const char16_t* Customer;
  Integer Amount;
};
const TSale kSales[] = {{u"İpek", 10}, {u"Işık", 30}, {u"ılgın", 5},  {u"Ivy", 12},  {u"ivan", 30},
                        {u"İpek", 20}, {u"Çağrı", 7}, {u"ılgın", 7},  {u"Ivy", 0},   {u"Zeki", 7},
                        {u"zeynep", 2}, {u"zeynep", 10}, {u"Zeki", 0}};

class GridDataFromTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    String File = UTF8ToUTF16(testing_support::MakeTempDir("grid_data_db") + "/sales.mdb");
    CreateLogDatabase(File);
    Conn = New<TADOConnection>(Owner.get());
    Conn->SetLoginPrompt(false);
    Conn->SetConnectionString(LogConnectionString(File));
    Conn->Open();
    Conn->Execute(u"CREATE TABLE sale (Id INTEGER PRIMARY KEY, Customer VARCHAR(20), Amount INTEGER)");
    Integer Id = 0;
    for (const TSale& S : kSales)
      Conn->Execute(Format(u"INSERT INTO sale VALUES (%d, '%s', %d)", {++Id, String(S.Customer), S.Amount}));
    Set = New<TADODataSet>(Owner.get());
    Set->SetConnection(Conn);
    Set->SetCursorType(ctStatic);
    Set->SetCommandText(u"select * from sale order by Id");
    Source = New<TDataSource>(Owner.get());
    Source->SetDataSet(Set);
    Table = New<TvlDBDataController>(nullptr);
    for (const char16_t* Name : {u"Customer", u"Amount"}) {
      Columns.emplace_back(New<TComponent>(nullptr));
      Table->AddItemForField(Columns.back().get(), Name);
    }
    Table->SetDataSource(Source);
    Set->Open();

    RegisterClasses({ClassOf<TSalesView>()});
    Form = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
    Form->SetName(u"Form1");
    auto* Grid = New<TvlGrid>(static_cast<TComponent*>(Form));
    Grid->SetName(u"Grid1");
    Grid->SetParent(Form);
    View = static_cast<TSalesView*>(Grid->CreateView(ClassOf<TSalesView>()));
    View->SetName(u"Grid1View1");
    Grid->Levels()->Add()->SetGridView(View);
  }
  void TearDown() override {
    FreeAndNil(Form);
    FreeAndNil(Table);
    SetSystemLocale(TSystemLocale::Turkish);
  }

  TvlGridDataController* DC() const { return static_cast<TvlGridDataController*>(View->DataController()); }
  // The grid's items take the table's value types, then its records.
  void CopyTable() {
    for (Integer I = 0; I < 2; ++I) DC()->ChangeValueTypeClass(I, Table->GetItemValueTypeClass(I));
    IvlGridOwnerLink* Link = nullptr;
    ASSERT_TRUE(Supports(DC(), IvlGridOwnerLink::IID, reinterpret_cast<void**>(&Link)));
    Link->CopyDataFrom(Table);
  }
  // The top group rows in order: the customer of each.
  std::vector<String> Groups() {
    TvlCustomDataControllerInfo* Info = DC()->DataControllerInfo();
    TvlDataGroups* G = Info->DataGroups();
    std::vector<String> Result;
    for (Integer I = 0; I < G->Count(); ++I)
      Result.push_back(DC()->GetValue(Info->GetInternalRecordIndex(G->GetDataRecordListIndex(I)), 0).AsString());
    return Result;
  }
  void Regroup() {
    DC()->BeginUpdate();
    DC()->ClearGrouping();
    DC()->ChangeGrouping(0, 0);
    DC()->EndUpdate();
  }

  TComponentPtr Owner{New<TComponent>(nullptr)};
  std::vector<TComponentPtr> Columns;
  TADOConnection* Conn{};
  TADODataSet* Set{};
  TDataSource* Source{};
  TvlDBDataController* Table{};
  TForm* Form{};
  TSalesView* View{};
};

TEST_F(GridDataFromTableTest, TableRecordsCopiedInGroupBySummaryUnderEitherLocaleAndStream) {
  ASSERT_EQ(Integer(std::size(kSales)), Table->RecordCount());
  CopyTable();
  ASSERT_EQ(Table->RecordCount(), DC()->RecordCount());
  for (Integer R = 0; R < DC()->RecordCount(); ++R)
    for (Integer I = 0; I < 2; ++I) EXPECT_EQ(Table->GetValue(R, I), DC()->GetValue(R, I)) << R << ":" << I;

  for (TSystemLocale Locale : {TSystemLocale::Turkish, TSystemLocale::EnglishUS})
    for (TvlDataSortOrder Order : {soAscending, soDescending}) {
      SCOPED_TRACE(::testing::Message() << (Locale == TSystemLocale::Turkish ? "tr " : "en ") << int(Order));
      SetSystemLocale(Locale);
      // The totals by the names as the controller gives them under this locale.
      std::map<String, Integer> Totals;
      for (Integer R = 0; R < DC()->RecordCount(); ++R)
        Totals[DC()->GetValue(R, 0).AsString()] += DC()->GetValue(R, 1).AsInteger();
      DC()->SetOptions(DC()->Options() + dcoAnsiSort);
      DC()->Summary()->DefaultGroupSummaryItems()->Clear();
      Regroup();
      DC()->ChangeSorting(0, Order);
      // By the grouping value under this locale; then stably by the totals.
      const std::vector<String> ByName = Groups();
      ASSERT_EQ(Totals.size(), ByName.size());
      for (size_t I = 1; I < ByName.size(); ++I) {
        const Integer C = AnsiCompareStr(ByName[I - 1], ByName[I]);
        EXPECT_TRUE(Order == soAscending ? C < 0 : C > 0) << UTF16ToUTF8(ByName[I - 1]) << " " << UTF16ToUTF8(ByName[I]);
      }
      std::vector<String> Want = ByName;
      std::stable_sort(Want.begin(), Want.end(), [&](const String& A, const String& B) {
        return Order == soAscending ? Totals[A] < Totals[B] : Totals[A] > Totals[B];
      });
      DC()->Summary()->DefaultGroupSummaryItems()->Add(View->Items(1), spGroup, skSum)->SetSorted(true);
      Regroup();
      DC()->ChangeSorting(0, Order);
      EXPECT_EQ(Want, Groups());
      DC()->Refresh();
      EXPECT_EQ(Want, Groups());
    }

  // The copied records are kept in the form and read back.
  TMemoryStream* Out = New<TMemoryStream>();
  Finally freeOut([&] { Free(Out); });
  Out->WriteComponent(Form);
  Out->SetPosition(0);
  TForm* Again = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
  Finally freeAgain([&] { Free(Again); });
  Out->ReadComponent(Again);
  auto* V = static_cast<gridtest::TTestTableView*>(Again->FindComponent(u"Grid1View1"));
  ASSERT_NE(nullptr, V);
  ASSERT_EQ(Table->RecordCount(), V->DataController()->RecordCount());
  for (Integer R = 0; R < Table->RecordCount(); ++R)
    for (Integer I = 0; I < 2; ++I) EXPECT_EQ(Table->GetValue(R, I), V->DataController()->GetValue(R, I));
}

}  // namespace
