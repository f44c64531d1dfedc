// The lookup combo as the in-place editor of a data-set bound table view over
// real SQLite tables: a key chosen by the user's keys whose post the
// database refuses (a trigger) is reported, the cell shows what the record
// holds, nothing is lost, and a key the database takes is posted. The
// column's editor is named and set through its published properties, as a
// form file does.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lib/data/vlDBData.h"
#include "lib/editors/framework/vlEdit.h"
#include "lib/grid/table/vlGridDBTableView.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridLevel.h"
#include "lib/grid/table/vlGridTableViewController.h"
#include "lib/grid/records/vlGridRecordViewController.h"
#include "platform/classes/TypInfo.h"
#include "platform/db/ADODB.h"
#include "platform/db/LogDatabase.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Variants.h"
#include "platform/vcl/Forms.h"
#include "tests/lib/lookandfeel/ControlFixture.h"
#include "tests/support/TestSupport.h"

using namespace win;

namespace {

// Notes the exceptions that reach the application.
class TRefusals : public TObject {
  CL_CLASS(TRefusals, TObject)
 public:
  std::vector<std::string> Messages;
  void Failed(TObject*, const Exception& E) { Messages.push_back(UTF16ToUTF8(E.Message())); }
};
CL_IMPLEMENT_CLASS(TRefusals)

class LookupComboInGrid : public controltest::ControlFixture {
 protected:
  void SetUp() override {
    ControlFixture::SetUp();
    Refusals = New<TRefusals>();
    Application->SetOnException(TExceptionEvent(Refusals, &TRefusals::Failed));
    File = UTF8ToUTF16(testing_support::MakeTempDir("lookup_combo_grid") + "/cards.mdb");
    CreateLogDatabase(File);
    Conn = New<TADOConnection>(Owner.get());
    Conn->SetLoginPrompt(false);
    Conn->SetConnectionString(LogConnectionString(File));
    Conn->Open();
    Conn->Execute(u"CREATE TABLE tariff (Id INTEGER PRIMARY KEY, Name VARCHAR(20))");
    Conn->Execute(u"INSERT INTO tariff VALUES (1, 'Tek zamanlı'), (2, 'Çok zamanlı'), (3, 'Gece')");
    Conn->Execute(u"CREATE TABLE card (Id INTEGER PRIMARY KEY, TariffId INTEGER)");
    Conn->Execute(u"INSERT INTO card VALUES (1, 1), (2, 2), (3, 1)");
    Conn->Execute(u"CREATE TRIGGER refuse BEFORE UPDATE ON card WHEN NEW.TariffId = 3 "
                  u"BEGIN SELECT RAISE(ABORT, 'Gece tarifesi kapalı'); END");
    ListSet = Open(u"select * from tariff order by Id");
    ListSource = New<TDataSource>(Owner.get());
    ListSource->SetDataSet(ListSet);
    Set = Open(u"select * from card order by Id");
    Source = New<TDataSource>(Owner.get());
    Source->SetDataSet(Set);

    Grid = Add<TvlGrid>(0, 0, 300, 160);
    View = static_cast<TvlGridDBTableView*>(Grid->CreateView(ClassOf<TvlGridDBTableView>()));
    Grid->Levels()->Add()->SetGridView(View);
    View->DataController()->SetKeyFieldNames(u"Id");
    View->DataController()->SetDataSource(Source);
    static_cast<IvlGridOwnerLink*>(View->DataController())->CreateAllItems(false);
    Tariff = View->GetColumnByFieldName(u"TariffId");
    Tariff->SetPropertiesClassName(u"TvlLookupComboBoxProperties");
    TObject* p = Tariff->GetProperties();
    ASSERT_EQ(p->ClassName(), u"TvlLookupComboBoxProperties");
    SetObjectProp(p, u"ListSource", ListSource);
    SetStrProp(p, u"KeyFieldNames", u"Id");
    SetStrProp(p, u"ListFieldNames", u"Name");
    Grid->SetFocusedView(View);
    Pump();
    View->Site()->SetFocus();
    Tariff->SetFocused(true);
    Pump();
  }
  void TearDown() override {
    FreeAndNil(Grid);
    Owner.reset();
    Application->SetOnException(TExceptionEvent());
    Free(Refusals);
    ControlFixture::TearDown();
  }

  TADODataSet* Open(const String& ASql) {
    auto* s = New<TADODataSet>(Owner.get());
    s->SetConnection(Conn);
    s->SetCursorType(ctStatic);
    s->SetLockType(ltOptimistic);
    s->SetCommandText(ASql);
    s->Open();
    return s;
  }
  void Press(UINT AKey) {
    Display.KeyPress(AKey);
    Pump();
  }
  TvlGridDBDataController* DC() const { return View->DataController(); }
  String CellText(Integer ARecord) { return DC()->GetDisplayText(ARecord, Tariff->Index()); }
  // The card's tariff as SQLite itself reads it.
  Integer Stored(Integer ACard) {
    std::unique_ptr<TADOQuery, TObjectFree> q(New<TADOQuery>(static_cast<TComponent*>(nullptr)));
    q->SetConnection(Conn);
    q->SQL()->SetText(u"select TariffId from card where Id = " + IntToStr(ACard));
    q->Open();
    return q->Fields()->Fields(0)->AsInteger();
  }
  TvlCustomEdit* Editor() { return View->Controller()->EditingController()->Edit(); }
  // Opens the focused cell's editor and types APrefix, which drops the list
  // down on its row; Enter closes the list with that row chosen.
  void Choose(const String& APrefix) {
    Press(VK_RETURN);
    ASSERT_NE(Editor(), nullptr);
    ASSERT_EQ(Editor()->ClassName(), u"TvlLookupComboBox");
    Display.TypeText(APrefix);
    Pump();
    ASSERT_TRUE(static_cast<TWinControl*>(Editor())->Focused());
    Press(VK_RETURN);
  }

  std::unique_ptr<TComponent, TObjectFree> Owner{New<TComponent>(nullptr)};
  TRefusals* Refusals{};
  String File;
  TADOConnection* Conn{};
  TADODataSet* ListSet{};
  TDataSource* ListSource{};
  TADODataSet* Set{};
  TDataSource* Source{};
  TvlGrid* Grid{};
  TvlGridDBTableView* View{};
  TvlGridDBColumn* Tariff{};
};

}  // namespace

TEST_F(LookupComboInGrid, TheCellsShowTheListTexts) {
  EXPECT_EQ(CellText(0), u"Tek zamanlı");
  EXPECT_EQ(CellText(1), u"Çok zamanlı");
}

// The user chooses "Gece" in the first card's cell and leaves the record:
// the trigger refuses the post. The error reaches the user, the record stays
// in its edit holding the chosen key (its cell shows "Gece"), the file keeps
// the old key; Escape gives the old text back; a key the trigger accepts
// posts. With ImmediatePost the choice itself reaches the record; without,
// Enter puts it there.
TEST_F(LookupComboInGrid, ARefusedKeyIsReportedShownAndKeptUntilCancelled) {
  for (const bool immediate : {false, true}) {
    SCOPED_TRACE(immediate ? "ImmediatePost" : "Enter");
    SetOrdProp(Tariff->GetProperties(), u"ImmediatePost", immediate);
    Conn->Execute(u"UPDATE card SET TariffId = 1 WHERE Id = 1");
    Set->Refresh();
    View->Controller()->SetFocusedRecordIndex(0);
    Pump();
    Refusals->Messages.clear();

    Choose(u"Gec");
    if (!immediate) {
      EXPECT_EQ(VarToStr(Editor()->EditingValue()), u"Gece");
      Press(VK_RETURN);  // into the record
    }
    ASSERT_TRUE(DC()->IsEditing());
    EXPECT_EQ(Set->FieldByName(u"TariffId")->AsInteger(), 3);
    EXPECT_EQ(CellText(0), u"Gece");
    EXPECT_TRUE(Refusals->Messages.empty());
    Press(VK_DOWN);  // leaving the record posts it: refused
    ASSERT_FALSE(Refusals->Messages.empty());
    EXPECT_NE(Refusals->Messages.back().find("Gece tarifesi kapalı"), std::string::npos) << Refusals->Messages.back();
    EXPECT_EQ(View->Controller()->FocusedRecordIndex(), 0);
    EXPECT_TRUE(DC()->IsEditing());
    EXPECT_EQ(CellText(0), u"Gece");
    EXPECT_EQ(Set->FieldByName(u"TariffId")->AsInteger(), 3);
    EXPECT_EQ(Stored(1), 1);

    Press(VK_ESCAPE);
    if (Editor() && Editor()->Visible()) Press(VK_ESCAPE);
    EXPECT_FALSE(DC()->IsEditing());
    EXPECT_EQ(CellText(0), u"Tek zamanlı");
    EXPECT_EQ(Stored(1), 1);

    const size_t refused = Refusals->Messages.size();
    Choose(u"Çok");
    if (!immediate) Press(VK_RETURN);
    Press(VK_DOWN);
    EXPECT_EQ(Refusals->Messages.size(), refused);
    EXPECT_FALSE(DC()->IsEditing());
    EXPECT_EQ(View->Controller()->FocusedRecordIndex(), 1);
    EXPECT_EQ(Stored(1), 2);
    EXPECT_EQ(CellText(0), u"Çok zamanlı");
  }
}
