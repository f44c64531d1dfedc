// Keys and scroll-bar pages over a lookup list in grid mode, on an SQLite
// table of 50 rows: Page Down and Page Up move one page through the data set
// in the stand-alone lookup grid and in the open list of a lookup combo, and
// Up and Down in the closed combo step to the next and previous record.
#include <gtest/gtest.h>

#include "lib/data/vlDBData.h"
#include "lib/editors/dropdowns/vlLookupComboBox.h"
#include "lib/editors/dropdowns/vlLookupDBGrid.h"
#include "lib/lookandfeel/vlLookAndFeels.h"
#include "lib/lookandfeel/vlScrollBar.h"
#include "platform/db/ADODB.h"
#include "platform/db/LogDatabase.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Variants.h"
#include "tests/lib/lookandfeel/ControlFixture.h"
#include "tests/support/TestSupport.h"

using namespace win;

namespace {

constexpr Integer CityCount = 50;

// The table "city": Id 1..50 the key, Name "City<Id>".
struct TCities {
  TADOConnection* Conn{};
  TADODataSet* Set{};
  TDataSource* Source{};
  TCities(TComponent* AOwner, const char* ADir, Integer ACount = CityCount) {
    String File = UTF8ToUTF16(testing_support::MakeTempDir(ADir) + "/cities.mdb");
    CreateLogDatabase(File);
    Conn = New<TADOConnection>(AOwner);
    Conn->SetLoginPrompt(false);
    Conn->SetConnectionString(LogConnectionString(File));
    Conn->Open();
    Conn->Execute(u"CREATE TABLE city (Id INTEGER PRIMARY KEY, Name VARCHAR(20))");
    Conn->BeginTrans();
    for (Integer I = 1; I <= ACount; ++I) Conn->Execute(Format(u"INSERT INTO city VALUES (%d, 'City%d')", {I, I}));
    Conn->CommitTrans();
    Set = New<TADODataSet>(AOwner);
    Set->SetConnection(Conn);
    Set->SetCursorType(ctStatic);
    Set->SetCommandText(u"select * from city order by Id");
    Set->Open();
    Source = New<TDataSource>(AOwner);
    Source->SetDataSet(Set);
  }
  Integer CurrentId() const { return Set->FieldByName(u"Id")->AsInteger(); }
};

class LookupGridModeKeys : public controltest::ControlFixture {
 protected:
  void Press(UINT AKey) {
    Display.KeyPress(AKey);
    Pump();
  }
};

}  // namespace

// The stand-alone grid: the first Page Down goes to the last row shown, each
// further one a page on (one row fewer than the rows shown) through the data
// set; Page Up mirrors it. A page step on the scroll bar's track does the same.
TEST_F(LookupGridModeKeys, PageKeysAndTrackPagesMoveOnePageInTheStandAloneGrid) {
  TCities Db(Form, "lookup-gridmode-dbgrid");
  TvlLookupDBGrid* G = Add<TvlLookupDBGrid>(10, 10, 240, 120);
  G->LookAndFeel()->SetKind(lfStandard);
  G->LookAndFeel()->SetNativeStyle(false);
  G->SetKeyFieldNames(u"Id");
  G->DataController()->DataModeController()->SetGridModeBufferCount(20);
  G->DataController()->DataModeController()->SetGridMode(true);
  G->SetDataSource(Db.Source);
  G->CreateColumnsByFieldNames(u"Name");
  Pump();
  ASSERT_TRUE(G->IsSequencedGridMode());
  const Integer Visible = G->VisibleRowCount();
  ASSERT_GT(Visible, 2);
  const Integer Page = Visible - 1;
  G->SetFocus();
  Pump();
  ASSERT_EQ(Db.CurrentId(), 1);

  Press(VK_NEXT);
  EXPECT_EQ(Db.CurrentId(), Visible);
  Press(VK_NEXT);
  EXPECT_EQ(Db.CurrentId(), Visible + Page);
  Press(VK_PRIOR);
  EXPECT_EQ(Db.CurrentId(), Visible + Page - (Visible - 1));
  Press(VK_PRIOR);
  EXPECT_EQ(Db.CurrentId(), Visible + Page - (Visible - 1) - Page);

  // The track below and above the thumb: the same steps as the keys.
  TvlScrollBar* Bar = G->VScrollBar();
  ASSERT_NE(Bar, nullptr);
  const Integer Before = Db.CurrentId();
  Integer Pos = Bar->Position();
  Bar->OnScroll()(Bar, scPageDown, Pos);
  Pump();
  const Integer AfterFirst = Db.CurrentId();
  EXPECT_GT(AfterFirst, Before);
  Pos = Bar->Position();
  Bar->OnScroll()(Bar, scPageDown, Pos);
  Pump();
  EXPECT_EQ(Db.CurrentId(), AfterFirst + Page);
  EXPECT_EQ(Pos, Db.Set->RecNo() - 1);
  Pos = Bar->Position();
  Bar->OnScroll()(Bar, scPageUp, Pos);
  Pump();
  Pos = Bar->Position();
  Bar->OnScroll()(Bar, scPageUp, Pos);
  Pump();
  EXPECT_EQ(Db.CurrentId(), AfterFirst + Page - (Visible - 1) - Page);

  // Many pages reach the end of the table and stop there; as many back, the start.
  for (Integer I = 0; I < CityCount; ++I) Press(VK_NEXT);
  EXPECT_EQ(Db.CurrentId(), CityCount);
  for (Integer I = 0; I < CityCount; ++I) Press(VK_PRIOR);
  EXPECT_EQ(Db.CurrentId(), 1);
}

// The lookup combo in grid mode: Alt+Down opens the list, Page Down moves the
// list's focus one page at a time through the table and Enter takes the key.
TEST_F(LookupGridModeKeys, PageKeysInTheOpenListOfAGridModeCombo) {
  TCities Db(Form, "lookup-gridmode-combo-open");
  auto* C = Add<TvlLookupComboBox>(10, 10, 150, 21);
  TvlLookupComboBoxProperties* P = C->Properties();
  P->SetListSource(Db.Source);
  P->SetKeyFieldNames(u"Id");
  P->SetListFieldNames(u"Name");
  P->SetGridMode(true);
  P->SetDropDownRows(8);
  Pump();
  C->SetFocus();
  Pump();
  Display.KeyDown(VK_MENU);
  Press(VK_DOWN);
  Display.KeyUp(VK_MENU);
  Pump();
  ASSERT_TRUE(C->DroppedDown());
  Press(VK_NEXT);
  const Integer First = Db.CurrentId();
  EXPECT_GT(First, 1);
  Press(VK_NEXT);
  const Integer Second = Db.CurrentId();
  EXPECT_GT(Second, First);
  Press(VK_NEXT);
  EXPECT_EQ(Db.CurrentId() - Second, Second - First) << "each page moves as far as the one before";
  Press(VK_PRIOR);
  Press(VK_PRIOR);
  EXPECT_LT(Db.CurrentId(), Second);
  const Integer Chosen = Db.CurrentId();
  Press(VK_RETURN);
  EXPECT_FALSE(C->DroppedDown());
  EXPECT_EQ(VarToStr(C->EditValue()), IntToStr(Chosen));
  EXPECT_EQ(C->Text(), u"City" + IntToStr(Chosen));
}

// Up and Down in the closed combo step to the next and previous record, in
// grid mode as with the list loaded, across the loaded buffer's end.
TEST_F(LookupGridModeKeys, UpAndDownInTheClosedComboStepRecords) {
  TCities Db(Form, "lookup-gridmode-combo-closed");
  for (const bool grid : {false, true}) {
    SCOPED_TRACE(grid ? "grid mode" : "loaded list");
    auto* C = Add<TvlLookupComboBox>(10, 10, 150, 21);
    TvlLookupComboBoxProperties* P = C->Properties();
    P->SetListSource(Db.Source);
    P->SetKeyFieldNames(u"Id");
    P->SetListFieldNames(u"Name");
    P->SetGridMode(grid);
    Pump();
    C->SetFocus();
    Pump();
    C->SetEditValue(Variant(3));
    Pump();
    ASSERT_TRUE(C->Focused());
    ASSERT_EQ(C->Text(), u"City3");
    Press(VK_DOWN);
    EXPECT_EQ(VarToStr(C->EditValue()), u"4");
    EXPECT_EQ(C->Text(), u"City4");
    Press(VK_DOWN);
    EXPECT_EQ(VarToStr(C->EditValue()), u"5");
    Press(VK_UP);
    EXPECT_EQ(VarToStr(C->EditValue()), u"4");
    EXPECT_EQ(C->Text(), u"City4");
    // Past what a grid-mode buffer holds.
    C->SetEditValue(Variant(CityCount - 1));
    Pump();
    Press(VK_DOWN);
    EXPECT_EQ(VarToStr(C->EditValue()), IntToStr(CityCount));
    Press(VK_DOWN);
    EXPECT_EQ(VarToStr(C->EditValue()), IntToStr(CityCount)) << "the last record stays";
    Press(VK_UP);
    EXPECT_EQ(VarToStr(C->EditValue()), IntToStr(CityCount - 1));
    Free(C);
    Pump();
  }
}

// A table of fewer rows than a page, in grid mode and loaded: Page Down goes
// to the last row and stays there, Page Up to the first, by key and on the
// scroll bar's track of the stand-alone grid, and in the open list of the
// combo, opened a second time; in the closed combo too.
TEST_F(LookupGridModeKeys, PageKeysOnATableOfFewerRowsThanAPage) {
  constexpr Integer Few = 3;
  TCities Db(Form, "lookup-gridmode-few", Few);
  for (const bool grid : {true, false}) {
    SCOPED_TRACE(grid ? "grid mode" : "loaded list");
    TvlLookupDBGrid* G = Add<TvlLookupDBGrid>(10, 10, 240, 160);
    G->LookAndFeel()->SetKind(lfStandard);
    G->LookAndFeel()->SetNativeStyle(false);
    G->SetKeyFieldNames(u"Id");
    G->DataController()->DataModeController()->SetGridModeBufferCount(20);
    G->DataController()->DataModeController()->SetGridMode(grid);
    G->SetDataSource(Db.Source);
    G->CreateColumnsByFieldNames(u"Name");
    Pump();
    ASSERT_EQ(G->VisibleRowCount(), Few) << "every row shown, room left below";
    G->SetFocus();
    Pump();
    for (Integer I = 0; I < 2; ++I) {
      Press(VK_NEXT);
      // A loaded list leaves the data set's record alone (no sync mode).
      if (grid) EXPECT_EQ(Db.CurrentId(), Few);
      EXPECT_EQ(G->FocusedRowIndex(), Few - 1);
      EXPECT_EQ(G->TopRowIndex(), 0);
    }
    for (Integer I = 0; I < 2; ++I) {
      Press(VK_PRIOR);
      if (grid) EXPECT_EQ(Db.CurrentId(), 1);
      EXPECT_EQ(G->FocusedRowIndex(), 0);
      EXPECT_EQ(G->TopRowIndex(), 0);
    }
    if (TvlScrollBar* Bar = G->VScrollBar()) {
      for (const TScrollCode Code : {scPageDown, scPageDown, scPageUp, scPageUp}) {
        Integer Pos = Bar->Position();
        Bar->OnScroll()(Bar, Code, Pos);
        Pump();
        EXPECT_EQ(G->TopRowIndex(), 0);
        EXPECT_GE(G->FocusedRowIndex(), 0);
        EXPECT_LT(G->FocusedRowIndex(), Few);
      }
    }
    Free(G);
    Pump();

    auto* C = Add<TvlLookupComboBox>(10, 10, 150, 21);
    TvlLookupComboBoxProperties* P = C->Properties();
    P->SetListSource(Db.Source);
    P->SetKeyFieldNames(u"Id");
    P->SetListFieldNames(u"Name");
    P->SetGridMode(grid);
    P->SetDropDownRows(8);
    Pump();
    C->SetFocus();
    Pump();
    for (const Integer Key : {Integer(VK_NEXT), Integer(VK_PRIOR)}) {
      Display.KeyDown(VK_MENU);
      Press(VK_DOWN);
      Display.KeyUp(VK_MENU);
      Pump();
      ASSERT_TRUE(C->DroppedDown());
      Press(Key);
      Press(Key);
      Press(VK_RETURN);
      EXPECT_FALSE(C->DroppedDown());
      const Integer Expected = Key == VK_NEXT ? Few : 1;
      EXPECT_EQ(VarToStr(C->EditValue()), IntToStr(Expected));
      EXPECT_EQ(C->Text(), u"City" + IntToStr(Expected));
    }
    for (const Integer Key : {Integer(VK_NEXT), Integer(VK_NEXT), Integer(VK_PRIOR), Integer(VK_PRIOR)}) {
      Press(Key);
      const Integer Expected = Key == VK_NEXT ? Few : 1;
      EXPECT_EQ(VarToStr(C->EditValue()), IntToStr(Expected)) << "closed";
      EXPECT_EQ(C->Text(), u"City" + IntToStr(Expected));
    }
    Free(C);
    Pump();
  }
}
