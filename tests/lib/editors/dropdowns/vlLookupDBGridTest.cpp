// The lookup grid bound to a real SQLite table: columns by field name, the
// captions and widths the fields give, and the scroll bar that follows the
// record number in grid mode.
#include <gtest/gtest.h>

#include <memory>

#include "lib/data/vlDBData.h"
#include "lib/editors/dropdowns/vlLookupDBGrid.h"
#include "lib/lookandfeel/vlLookAndFeels.h"
#include "platform/db/ADODB.h"
#include "platform/db/LogDatabase.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Variants.h"
#include "tests/lib/lookandfeel/ControlFixture.h"
#include "tests/support/TestSupport.h"

using namespace win;

namespace {

// The table "city": Id the key, Name and Region; rows Id 1..ACount, Name
// "City<Id>", Region "R<Id mod 3>".
struct TCityDb {
  TADOConnection* Conn{};
  TADODataSet* Set{};
  TDataSource* Source{};
  TCityDb(TComponent* AOwner, const char* ADir, Integer ACount) {
    String File = UTF8ToUTF16(testing_support::MakeTempDir(ADir) + "/cities.mdb");
    CreateLogDatabase(File);
    Conn = New<TADOConnection>(AOwner);
    Conn->SetLoginPrompt(false);
    Conn->SetConnectionString(LogConnectionString(File));
    Conn->Open();
    Conn->Execute(u"CREATE TABLE city (Id INTEGER PRIMARY KEY, Name VARCHAR(20), Region VARCHAR(4))");
    Conn->BeginTrans();
    for (Integer I = 1; I <= ACount; ++I)
      Conn->Execute(Format(u"INSERT INTO city VALUES (%d, 'City%d', 'R%d')", {I, I, I % 3}));
    Conn->CommitTrans();
    Set = New<TADODataSet>(AOwner);
    Set->SetConnection(Conn);
    Set->SetCursorType(ctStatic);
    Set->SetCommandText(u"select * from city order by Id");
    Set->Open();
    Source = New<TDataSource>(AOwner);
    Source->SetDataSet(Set);
  }
};

class LookupDBGrid : public controltest::ControlFixture {
 protected:
  TvlLookupDBGrid* MakeGrid(TCityDb& Db) {
    TvlLookupDBGrid* G = Add<TvlLookupDBGrid>(10, 10, 240, 120);
    G->Font()->SetName(u"Tahoma");
    G->Font()->SetSize(8);
    G->LookAndFeel()->SetKind(lfStandard);
    G->LookAndFeel()->SetNativeStyle(false);
    G->SetKeyFieldNames(u"Id");
    G->SetDataSource(Db.Source);
    Pump();
    return G;
  }
};

}  // namespace

// Columns by field names: captions from the fields, ColumnByFieldName
// ignoring case, the rows of the table, and the default editor of each field.
TEST_F(LookupDBGrid, ColumnsByFieldNames) {
  TCityDb Db(Form, "lookupdbgrid-columns", 20);
  TvlLookupDBGrid* G = MakeGrid(Db);
  G->CreateColumnsByFieldNames(u"Name; Region");
  ASSERT_EQ(G->Columns()->Count(), 2);
  EXPECT_EQ(G->Columns()->Items(0)->FieldName(), u"Name");
  EXPECT_EQ(G->Columns()->Items(1)->Caption(), u"Region");
  EXPECT_EQ(G->Columns()->ColumnByFieldName(u"NAME"), G->Columns()->Items(0));
  EXPECT_EQ(G->Columns()->ColumnByFieldName(u"Id"), nullptr);
  EXPECT_EQ(G->DataController()->RecordCount(), 20);
  EXPECT_EQ(G->DataController()->GetDisplayText(4, 0), u"City5");
  ASSERT_NE(G->Columns()->Items(0)->Field(), nullptr);
  EXPECT_NE(G->Columns()->Items(0)->Properties(), nullptr);
  // The default values provider follows the field.
  auto* P = dynamic_cast<TvlCustomDBEditDefaultValuesProvider*>(G->Columns()->Items(0)->DefaultValuesProvider());
  ASSERT_NE(P, nullptr);
  EXPECT_EQ(P->Field(), G->Columns()->Items(0)->Field());

  G->CreateAllColumns();
  ASSERT_EQ(G->Columns()->Count(), 3);
  EXPECT_EQ(G->Columns()->Items(0)->FieldName(), u"Id");
  EXPECT_EQ(G->DataController()->GetDisplayText(2, 1), u"City3");
  // Keys move the focused record.
  G->SetFocus();
  Pump();
  G->SetFocusedRowIndex(0);
  Display.KeyPress(VK_DOWN);
  Pump();
  EXPECT_EQ(G->DataController()->GetDisplayText(G->DataController()->FocusedRecordIndex(), 1), u"City2");
}

// A column whose field does not exist shows its field name and is 64 wide
// (or its MinWidth); a field's width follows its DisplayWidth, raised to
// the caption's header width only while headers show.
TEST_F(LookupDBGrid, DefaultCaptionAndWidth) {
  TCityDb Db(Form, "lookupdbgrid-widths", 3);
  TvlLookupDBGrid* G = MakeGrid(Db);
  G->CreateColumnsByFieldNames(u"Nothing;Region");
  TvlLookupDBGridColumn* Missing = G->Columns()->Items(0);
  TvlLookupDBGridColumn* Region = G->Columns()->Items(1);
  EXPECT_EQ(Missing->Field(), nullptr);
  EXPECT_EQ(Missing->Caption(), u"Nothing");
  EXPECT_EQ(Missing->Width(), 64);
  Missing->SetMinWidth(80);
  EXPECT_EQ(Missing->Width(), 80);

  TvlCanvas* C = G->Painter()->Canvas();
  C->SetFont(G->Font());
  const Integer ZeroWidth = C->TextWidth(u"0");
  Region->Field()->SetDisplayWidth(2);
  Region->SetMinWidth(0);
  G->Options()->SetShowHeader(false);
  EXPECT_EQ(Region->Width(), ZeroWidth * 2 + 4);
  G->Options()->SetShowHeader(true);
  Region->SetCaption(u"A much longer caption");
  EXPECT_GT(Region->Width(), ZeroWidth * 2 + 4);
  Region->Field()->SetDisplayWidth(40);
  EXPECT_EQ(Region->Width(), ZeroWidth * 40 + 4);
}

// Grid mode over a sequenced data set: the bar runs over the table's
// records with the data set's record number, and a dragged position moves it.
TEST_F(LookupDBGrid, GridModeScrollBarFollowsRecNo) {
  TCityDb Db(Form, "lookupdbgrid-gridmode", 200);
  TvlLookupDBGrid* G = MakeGrid(Db);
  G->DataController()->DataModeController()->SetGridModeBufferCount(20);
  G->DataController()->DataModeController()->SetGridMode(true);
  G->CreateColumnsByFieldNames(u"Name");
  Pump();
  ASSERT_TRUE(G->IsSequencedGridMode());
  TvlScrollBar* Bar = G->VScrollBar();
  EXPECT_EQ(Bar->Max(), 200 + G->VisibleRowCount() - 2);
  EXPECT_EQ(Bar->Position(), Db.Set->RecNo() - 1);
  Integer Pos = 120;
  Bar->OnScroll()(Bar, scPosition, Pos);  // the end of a drag
  Pump();
  EXPECT_EQ(Db.Set->RecNo(), 121);
  EXPECT_EQ(Pos, 120);
  // Down at the end of the loaded buffer scrolls the buffer.
  G->SetFocus();
  Pump();
  for (Integer I = 0; I < 30; ++I) Display.KeyPress(VK_DOWN);
  Pump();
  EXPECT_EQ(Db.Set->FieldByName(u"Name")->AsString(),
            G->DataController()->GetDisplayText(G->DataController()->FocusedRecordIndex(), 0));
}
