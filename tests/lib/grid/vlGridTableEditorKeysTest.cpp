// Keys inside the grid's in-place editor and characters typed on a record
// being edited, over a real SQLite table: Delete and Backspace edit the
// editor's text and never the records (only Ctrl+Delete reaches the grid,
// which asks before deleting), and a character typed while the record is
// being edited opens the editor with it instead of searching.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lib/data/vlDBData.h"
#include "lib/editors/framework/vlEdit.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridLevel.h"
#include "lib/grid/records/vlGridRecordViewController.h"
#include "platform/db/ADODB.h"
#include "platform/db/LogDatabase.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Variants.h"
#include "platform/vcl/Forms.h"
#include "tests/lib/grid/GridRowsTestView.h"
#include "tests/lib/lookandfeel/ControlFixture.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace win;
using gridrows::ColumnWidth;
using gridrows::RowHeight;
using gridrows::TRowsView;

constexpr int kKeyRecords = 4;

// Notes whether a form other than the test's became active (the delete
// confirmation) and answers it with Escape.
class TDialogWatch : public TObject {
  CL_CLASS(TDialogWatch, TObject)
 public:
  TForm* Owner{};
  backend::THeadlessBackend* Display{};
  int Shown = 0;
  void Changed(TObject*) {
    TCustomForm* F = Screen->ActiveForm();
    if (!F || F == Owner) return;
    ++Shown;
    Display->KeyPress(VK_ESCAPE);
  }
};
CL_IMPLEMENT_CLASS(TDialogWatch)

class GridEditorKeysTest : public controltest::ControlFixture {
 protected:
  void SetUp() override {
    ControlFixture::SetUp();
    File = UTF8ToUTF16(testing_support::MakeTempDir("grid_editor_keys") + "/sales.mdb");
    CreateLogDatabase(File);
    Conn = New<TADOConnection>(Owner.get());
    Conn->SetLoginPrompt(false);
    Conn->SetConnectionString(LogConnectionString(File));
    Conn->Open();
    Conn->Execute(u"CREATE TABLE sale (Id INTEGER PRIMARY KEY, Customer VARCHAR(20), Amount INTEGER)");
    const char16_t* Names[kKeyRecords] = {u"Ada", u"Bea", u"Cem", u"Abe"};
    for (int I = 0; I < kKeyRecords; ++I)
      Conn->Execute(Format(u"INSERT INTO sale VALUES (%d, '%s', %d)", {I + 1, String(Names[I]), (I + 1) * 10}));
    Set = New<TADODataSet>(Owner.get());
    Set->SetConnection(Conn);
    Set->SetCursorType(ctStatic);
    Set->SetLockType(ltOptimistic);
    Set->SetCommandText(u"select * from sale order by Id");
    Source = New<TDataSource>(Owner.get());
    Source->SetDataSet(Set);
    Grid = Add<TvlGrid>(0, 0, 2 * ColumnWidth, 5 * RowHeight);
    Grid->SetBorderStyle(vlcbsNone);
    View = static_cast<TRowsView*>(Grid->CreateView(ClassOf<TRowsView>()));
    Grid->Levels()->Add()->SetGridView(View);
    Customer = View->AddField(u"Customer");
    Amount = View->AddField(u"Amount");
    View->DB()->SetKeyFieldNames(u"Id");
    View->DB()->SetDataSource(Source);
    Set->Open();
    Grid->SetFocusedView(View);
    Pump();
    View->Site()->SetFocus();
    Pump();
    Watch.reset(New<TDialogWatch>());
    Watch->Owner = Form;
    Watch->Display = &Display;
    Screen->SetOnActiveFormChange(TNotifyEvent(Watch.get(), &TDialogWatch::Changed));
  }
  void TearDown() override {
    Screen->SetOnActiveFormChange(TNotifyEvent());
    FreeAndNil(Form);
    Owner.reset();
    Watch.reset();
    ControlFixture::TearDown();
  }
  TvlCustomGridTableController* C() const { return View->Controller(); }
  TvlCustomDataController* DC() const { return View->DataController(); }
  TvlGridEditingController* Editing() const { return C()->EditingController(); }
  void Press(UINT Key, std::vector<UINT> Held = {}) {
    for (UINT H : Held) Display.KeyDown(H);
    Display.KeyPress(Key);
    for (auto It = Held.rbegin(); It != Held.rend(); ++It) Display.KeyUp(*It);
    Pump();
  }
  Boolean EditorShown() {
    TvlCustomEdit* E = Editing()->Edit();
    return E && E->Visible() && Editing()->EditingItem();
  }
  String EditorText() {
    TvlCustomEdit* E = Editing()->Edit();
    return E ? VarToStr(E->EditingValue()) : String(u"<none>");
  }
  Integer StoredCount() {
    auto* Q = New<TADODataSet>(Owner.get());
    Q->SetConnection(Conn);
    Q->SetCommandText(u"select count(*) as N from sale");
    Q->Open();
    const Integer N = Q->FieldByName(u"N")->AsInteger();
    Free(Q);
    return N;
  }

  std::unique_ptr<TComponent, TObjectFree> Owner{New<TComponent>(nullptr)};
  String File;
  TADOConnection* Conn{};
  TADODataSet* Set{};
  TDataSource* Source{};
  TvlGrid* Grid{};
  TRowsView* View{};
  TvlCustomGridTableItem* Customer{};
  TvlCustomGridTableItem* Amount{};
  std::unique_ptr<TDialogWatch, TObjectFree> Watch;
};

}  // namespace

// The editor is opened on "Bea" by Enter, and End puts the caret after the
// text; each key then acts on that text. Only Ctrl+Delete reaches the
// grid, whose delete asks first (answered No here): no key in the editor
// deletes a record.
TEST_F(GridEditorKeysTest, DeleteAndBackspaceInTheEditorEditTheTextNotTheRecords) {
  const struct {
    const char* Name;
    std::vector<UINT> Keys;  // the last one pressed with Held
    std::vector<UINT> Held;
    const char16_t* Text;  // the editor's text after them
    int Dialogs;           // confirmations asked
  } cases[] = {
      {"Delete at the end", {VK_DELETE}, {}, u"Bea", 0},
      {"Home, Delete", {VK_HOME, VK_DELETE}, {}, u"ea", 0},
      {"Backspace", {VK_BACK}, {}, u"Be", 0},
      {"Ctrl+Delete", {VK_DELETE}, {VK_CONTROL}, nullptr, 1},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Name);
    Watch->Shown = 0;
    C()->FocusRecord(1, true);
    Customer->SetFocused(true);
    Press(VK_RETURN);
    Press(VK_END);
    ASSERT_TRUE(EditorShown());
    ASSERT_EQ(u"Bea", EditorText());
    for (size_t I = 0; I < k.Keys.size(); ++I) Press(k.Keys[I], I + 1 == k.Keys.size() ? k.Held : std::vector<UINT>{});
    EXPECT_EQ(k.Dialogs, Watch->Shown);
    if (k.Text) {
      EXPECT_TRUE(EditorShown());
      EXPECT_EQ(k.Text, EditorText());
    }
    EXPECT_EQ(kKeyRecords, DC()->GetRowCount());
    if (EditorShown()) Press(VK_ESCAPE);
    if (DC()->IsEditing()) DC()->Cancel();
    Pump();
    EXPECT_EQ(kKeyRecords, StoredCount());
  }
}

// A character typed on the grid searches while the record is browsed, and
// opens the editor with that character while the record is being edited.
TEST_F(GridEditorKeysTest, ACharacterTypedWhileTheRecordIsEditedGoesToTheEditor) {
  View->TableOptionsBehavior()->SetIncSearch(true);
  View->TableOptionsBehavior()->SetImmediateEditor(false);
  View->TableOptionsSelection()->SetCellSelect(false);
  Display.TypeText(u"c");
  Pump();
  EXPECT_EQ(2, C()->FocusedRecordIndex());  // "Cem"
  EXPECT_EQ(u"c", C()->IncSearchingText());
  EXPECT_FALSE(EditorShown());
  Press(VK_ESCAPE);
  ASSERT_FALSE(C()->IsIncSearching());

  // The record in edit: a value typed, posted into the record by Enter.
  View->TableOptionsSelection()->SetCellSelect(true);
  Customer->SetFocused(true);
  Press(VK_RETURN);
  ASSERT_TRUE(EditorShown());
  Display.TypeText(u"Cen");
  Press(VK_RETURN);
  ASSERT_FALSE(EditorShown());
  ASSERT_TRUE(DC()->IsEditing());
  Display.TypeText(u"a");
  Pump();
  EXPECT_FALSE(C()->IsIncSearching());
  EXPECT_EQ(2, C()->FocusedRecordIndex());
  ASSERT_TRUE(EditorShown());
  EXPECT_EQ(u"a", EditorText());
  Press(VK_ESCAPE);  // drops only the typed value
  EXPECT_TRUE(DC()->IsEditing());
  EXPECT_EQ(u"Cen", View->ViewData()->GetRecord(2)->GetDisplayText(Customer->Index()));
}
