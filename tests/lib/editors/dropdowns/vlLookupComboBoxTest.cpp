// The lookup combo box over a real SQLite list table: typed text located
// with its tail, the incremental filter of the open list, stepping with
// and without wrapping, key to text and back, grid mode (the text cache and
// case-sensitive search), the binding to a lookup field of another table,
// the circular-link check, and the list table changing or closing under it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "lib/data/vlDBData.h"
#include "lib/data/vlDataStorage.h"
#include "lib/editors/dropdowns/vlLookupComboBox.h"
#include "lib/editors/dropdowns/vlLookupDBGrid.h"
#include "lib/editors/framework/vlDBEditDefaultValuesProvider.h"
#include "lib/lookandfeel/vlLookAndFeels.h"
#include "platform/db/ADODB.h"
#include "platform/db/LogDatabase.h"
#include "platform/db/MemData.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Variants.h"
#include "tests/lib/editors/ScreenSheet.h"
#include "tests/lib/lookandfeel/ControlFixture.h"
#include "tests/support/TestSupport.h"

using namespace win;

namespace {

// The table "item": Id the key, Name and Code.
struct TItemDb {
  TADOConnection* Conn{};
  TADODataSet* Set{};
  TDataSource* Source{};
  TItemDb(TComponent* AOwner, const char* ADir) {
    String File = UTF8ToUTF16(testing_support::MakeTempDir(ADir) + "/items.mdb");
    CreateLogDatabase(File);
    Conn = New<TADOConnection>(AOwner);
    Conn->SetLoginPrompt(false);
    Conn->SetConnectionString(LogConnectionString(File));
    Conn->Open();
    Conn->Execute(u"CREATE TABLE item (Id INTEGER PRIMARY KEY, Name VARCHAR(20), Code VARCHAR(4))");
    Conn->Execute(
        u"INSERT INTO item VALUES (1, 'ABCD', 'a'), (2, 'Apple', 'b'), (3, 'Banana', 'c'), (4, 'Berry', 'd'), "
        u"(5, 'Cherry', 'e')");
    Set = New<TADODataSet>(AOwner);
    Set->SetConnection(Conn);
    Set->SetCursorType(ctStatic);
    Set->SetCommandText(u"select * from item order by Id");
    Set->Open();
    Source = New<TDataSource>(AOwner);
    Source->SetDataSet(Set);
  }
};

// A data set with a master data source of its own choosing.
class TMasteredSet : public TMemDataSet {
  CL_CLASS(TMasteredSet, TMemDataSet)
 public:
  TDataSource* Master{};

 protected:
  TDataSource* GetDataSource() const override { return Master; }
};
CL_IMPLEMENT_CLASS(TMasteredSet)

using ProviderPtr = std::unique_ptr<TvlCustomDBEditDefaultValuesProvider, TObjectFree>;

ProviderPtr NewProvider(TField* AField) {
  ProviderPtr p(New<TvlCustomDBEditDefaultValuesProvider>(static_cast<TPersistent*>(nullptr)));
  p->SetField(AField);
  return p;
}

Integer KeyOf(const Variant& V) { return VarIsNull(V) || VarIsEmpty(V) ? -1 : V.AsInteger(); }

class LookupComboBox : public controltest::ControlFixture {
 protected:
  TvlLookupComboBox* MakeCombo(TItemDb& Db, const String& AListFields = u"Name;Code") {
    auto* C = Add<TvlLookupComboBox>(10, 10, 150, 21);
    C->Style()->LookAndFeel()->SetKind(lfStandard);
    C->Style()->LookAndFeel()->SetNativeStyle(false);
    TvlLookupComboBoxProperties* P = C->Properties();
    P->SetListSource(Db.Source);
    P->SetKeyFieldNames(u"Id");
    P->SetListFieldNames(AListFields);
    Pump();
    return C;
  }
  TvlCustomLookupEditLookupData* Data(TvlLookupComboBox* C) { return C->LookupEditData(); }
  Integer Rows(TvlLookupComboBox* C) { return C->Properties()->DataController()->GetRowCount(); }
  void Open(TvlLookupComboBox* C) {
    C->SetFocus();
    C->SetDroppedDown(true);
    Pump();
  }
};

}  // namespace

// Typed text finds the first row that starts with it, ignoring case: the
// typed part comes back in the row's own letter case with the rest as the
// tail, and the row's key becomes the current key. A text no row starts
// with finds nothing and selects no row.
TEST_F(LookupComboBox, LocateGivesThePrefixInTheRowsCaseAndTheTail) {
  TItemDb Db(Form, "lookupcombo-locate");
  TvlLookupComboBox* C = MakeCombo(Db);
  const struct {
    const char16_t* typed;
    const char16_t* text;
    const char16_t* tail;
    Integer key;
  } cases[] = {{u"ab", u"AB", u"CD", 1}, {u"b", u"B", u"anana", 3}, {u"BE", u"Be", u"rry", 4},
               {u"cherry", u"Cherry", u"", 5}, {u"zz", u"zz", u"", -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(UTF16ToUTF8(c.typed));
    String text = c.typed, tail = u"?";
    const Boolean found = Data(C)->Locate(text, tail, false);
    EXPECT_EQ(found, c.key != -1);
    if (!found) {
      EXPECT_EQ(C->Properties()->DataController()->GetSelectedCount(), 0);
      continue;
    }
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(tail, c.tail);
    EXPECT_EQ(KeyOf(Data(C)->GetCurrentKey()), c.key);
  }
}

// Without list columns nothing is located or stepped and the list counts
// as empty; any text makes the null value.
TEST_F(LookupComboBox, WithoutColumnsThereIsNoList) {
  TItemDb Db(Form, "lookupcombo-nocolumns");
  TvlLookupComboBox* C = MakeCombo(Db, u"");
  String text = u"a", tail;
  EXPECT_FALSE(Data(C)->Locate(text, tail, false));
  EXPECT_TRUE(Data(C)->IsEmpty());
  Data(C)->Go(egdNext, true);
  EXPECT_TRUE(VarIsNull(Data(C)->GetCurrentKey()));
  Variant v;
  C->PrepareEditValueOf(Variant(u"ABCD"), v);
  EXPECT_TRUE(VarIsNull(v));
}

// With the list open, typed text filters it. A text that matches no row
// keeps the previous filter under the fixed-list style (the list does not
// empty itself); free text (lsEditList) may empty it. Closing the list
// drops the filter.
TEST_F(LookupComboBox, TheIncrementalFilterIsKeptUnderTheFixedListStyle) {
  TItemDb Db(Form, "lookupcombo-filter");
  for (TvlEditDropDownListStyle style : {lsEditFixedList, lsEditList}) {
    SCOPED_TRACE(Integer(style));
    TvlLookupComboBox* C = MakeCombo(Db);
    C->Properties()->SetDropDownListStyle(style);
    Open(C);
    ASSERT_TRUE(C->DroppedDown());
    String text = u"b", tail;
    EXPECT_TRUE(Data(C)->Locate(text, tail, false));
    EXPECT_EQ(Rows(C), 2);
    text = u"bx";
    EXPECT_FALSE(Data(C)->Locate(text, tail, false));
    EXPECT_EQ(Rows(C), style == lsEditList ? 0 : 2);
    C->SetDroppedDown(false);
    Pump();
    EXPECT_EQ(Rows(C), 5);
    Free(C);
  }
}

// Stepping through the list: Begin and End, Next and Prev, wrapping only
// when asked; the shown text follows.
TEST_F(LookupComboBox, GoWrapsOnlyWhenCircular) {
  TItemDb Db(Form, "lookupcombo-go");
  TvlLookupComboBox* C = MakeCombo(Db);
  const struct {
    TvlEditLookupDataGoDirection direction;
    Boolean circular;
    Integer key;
  } steps[] = {{egdEnd, false, 5},  {egdNext, false, 5}, {egdNext, true, 1},    {egdPrev, true, 5},
               {egdBegin, false, 1}, {egdPrev, false, 1}, {egdPageDown, false, 5}, {egdNext, false, 5}};
  for (const auto& s : steps) {
    Data(C)->Go(s.direction, s.circular);
    EXPECT_EQ(KeyOf(Data(C)->GetCurrentKey()), s.key) << Integer(s.direction) << " " << s.circular;
  }
  EXPECT_EQ(KeyOf(C->EditValue()), 5);
  EXPECT_EQ(C->Text(), u"Cherry");
}

// The value is the key; the text the list field of its row. A text equal to
// a row's (ignoring case) makes that row's key, any other text the null value.
TEST_F(LookupComboBox, KeyToTextAndBack) {
  TItemDb Db(Form, "lookupcombo-key");
  TvlLookupComboBox* C = MakeCombo(Db);
  C->SetEditValue(Variant(3));
  Pump();
  EXPECT_EQ(C->Text(), u"Banana");
  C->Properties()->SetListFieldIndex(1);
  EXPECT_EQ(C->Properties()->DisplayTextOfKey(Variant(3)), u"c");
  C->Properties()->SetListFieldIndex(0);
  EXPECT_EQ(C->Properties()->DisplayTextOfKey(Variant(99)), u"");
  const struct {
    const char16_t* text;
    Integer key;
  } cases[] = {{u"apple", 2}, {u"BERRY", 4}, {u"App", -1}, {u"", -1}};
  for (const auto& c : cases) {
    Variant v;
    C->PrepareEditValueOf(Variant(c.text), v);
    EXPECT_EQ(KeyOf(v), c.key) << UTF16ToUTF8(c.text);
  }
}

// Two key fields make a null value of two Nulls. A key field that is also
// the list field (a string) shows the value itself while not focused.
TEST_F(LookupComboBox, NullValueOfSeveralKeysAndTheKeyShownAsText) {
  TItemDb Db(Form, "lookupcombo-keys");
  TvlLookupComboBox* C = MakeCombo(Db);
  TvlLookupComboBoxProperties* P = C->Properties();
  P->SetKeyFieldNames(u"Id;Code");
  const Variant null2 = P->GetNullEditValue();
  ASSERT_TRUE(VarIsArray(null2));
  EXPECT_EQ(VarArrayHighBound(null2, 1) - VarArrayLowBound(null2, 1) + 1, 2);
  EXPECT_TRUE(VarIsNull(null2.GetElement(VarArrayLowBound(null2, 1))));

  P->SetKeyFieldNames(u"Name");
  ASSERT_TRUE(P->IsKeyFieldListField());
  Variant shown;
  P->PrepareDisplayValue(Variant(u"Zebra"), shown, false);
  EXPECT_EQ(VarToStr(shown), u"Zebra");
  P->PrepareDisplayValue(Variant(u"Zebra"), shown, true);
  EXPECT_EQ(VarToStr(shown), u"") << "focused, the key is looked up";
}

// A key set after the list columns of a loaded list finds its rows: one
// key field, or two of which one is also a list column, in the loaded list
// and in grid mode, whichever of key and columns was set first.
TEST_F(LookupComboBox, AKeySetBeforeOrAfterTheColumnsFindsItsText) {
  TItemDb Db(Form, "lookupcombo-twokeys");
  for (Boolean keyFirst : {false, true}) {
    for (Boolean grid : {false, true}) {
      SCOPED_TRACE(std::string(keyFirst ? "key first" : "list first") + (grid ? ", grid mode" : ", loaded"));
      auto* C = Add<TvlLookupComboBox>(10, 10, 150, 21);
      Finally freeC([&] { Free(C); });
      TvlLookupComboBoxProperties* P = C->Properties();
      P->SetListSource(Db.Source);
      P->SetGridMode(grid);
      if (keyFirst) P->SetKeyFieldNames(u"Id");
      P->SetListFieldNames(u"Name;Code");
      if (!keyFirst) P->SetKeyFieldNames(u"Id");
      EXPECT_EQ(P->DisplayTextOfKey(Variant(3)), u"Banana");
      // Two key fields, one of them also a list column. (Changed straight
      // from "Id" the key loses its fields: cleared first.)
      P->SetKeyFieldNames(u"Id;Code");
      EXPECT_EQ(P->DisplayTextOfKey(VarArrayOf({Variant(3), Variant(u"c")})), u"Banana");
      EXPECT_EQ(P->DisplayTextOfKey(VarArrayOf({Variant(3), Variant(u"d")})), u"");
      Variant v;
      C->PrepareEditValueOf(Variant(u"berry"), v);
      ASSERT_TRUE(VarIsArray(v));
      EXPECT_EQ(VarToStr(v.GetElement(VarArrayLowBound(v, 1))), u"4");
      EXPECT_EQ(VarToStr(v.GetElement(VarArrayLowBound(v, 1) + 1)), u"d");
    }
  }
}

// Grid mode: texts are looked up on the data set once and cached, a
// missing key with an empty text; the list is never filtered; the case of
// typed text counts only with CaseSensitiveSearch.
TEST_F(LookupComboBox, GridModeCachesTextsAndSearchesByCase) {
  TItemDb Db(Form, "lookupcombo-gridmode");
  TvlLookupComboBox* C = MakeCombo(Db);
  TvlLookupComboBoxProperties* P = C->Properties();
  P->SetGridMode(true);
  ASSERT_NE(P->LookupList(), nullptr);
  EXPECT_TRUE(P->DataController()->IsGridMode());
  EXPECT_FALSE(P->GetIncrementalFiltering());
  // The editor's own (null) value may be cached already.
  const Integer cached = P->LookupList()->Count();
  EXPECT_EQ(P->DisplayTextOfKey(Variant(4)), u"Berry");
  EXPECT_EQ(P->DisplayTextOfKey(Variant(4)), u"Berry");
  EXPECT_EQ(P->LookupList()->Count(), cached + 1);
  EXPECT_EQ(P->DisplayTextOfKey(Variant(99)), u"");
  EXPECT_EQ(P->LookupList()->Count(), cached + 2);
  EXPECT_EQ(P->DisplayTextOfKey(Variant(u"not a number")), u"");

  const struct {
    Boolean caseSensitive;
    const char16_t* text;
    Boolean partial;
    Boolean found;
  } cases[] = {{false, u"abcd", false, true}, {true, u"abcd", false, false}, {true, u"ABCD", false, true},
               {false, u"ber", true, true},   {true, u"ber", true, false},    {false, u"zz", true, false}};
  for (const auto& c : cases) {
    P->SetCaseSensitiveSearch(c.caseSensitive);
    EXPECT_EQ(P->FindByText(0, c.text, c.partial) != -1, c.found)
        << UTF16ToUTF8(c.text) << " case-sensitive " << c.caseSensitive;
  }
  // Typed text is located on the data set, and the value follows it.
  P->SetCaseSensitiveSearch(false);
  Variant v;
  C->PrepareEditValueOf(Variant(u"cherry"), v);
  EXPECT_EQ(KeyOf(v), 5);
  P->SetGridMode(false);
  EXPECT_EQ(P->LookupList(), nullptr);
}

// A text changed in the list table shows at once, in grid mode (the cache
// is emptied when the list's data changes) and with the list loaded.
TEST_F(LookupComboBox, AChangedListRowShowsItsNewText) {
  TItemDb Db(Form, "lookupcombo-stale");
  TvlLookupComboBox* C = MakeCombo(Db);
  TvlLookupComboBoxProperties* P = C->Properties();
  const char16_t* names[] = {u"Abacus", u"Acorn"};
  for (Boolean grid : {true, false}) {
    SCOPED_TRACE(grid ? "grid mode" : "loaded");
    P->SetGridMode(grid);
    C->SetEditValue(Variant(1));
    Pump();
    const String before = P->DisplayTextOfKey(Variant(1));
    ASSERT_FALSE(before.empty());
    ASSERT_TRUE(Db.Set->Locate(u"Id", Variant(1), TLocateOptions{}));
    Db.Set->Edit();
    Db.Set->FieldByName(u"Name")->SetAsString(names[grid ? 0 : 1]);
    Db.Set->Post();
    Pump();
    EXPECT_EQ(P->DisplayTextOfKey(Variant(1)), names[grid ? 0 : 1]);
    C->SetEditValue(Null());
    C->SetEditValue(Variant(1));
    EXPECT_EQ(C->Text(), names[grid ? 0 : 1]);
  }
}

// Bound to a lookup field of another table, the field defines the list:
// its lookup data set, key fields and result field; the properties it
// defines cannot be set.
TEST_F(LookupComboBox, ALookupFieldDefinesTheList) {
  TItemDb Db(Form, "lookupcombo-field");
  auto* Main = New<TMemDataSet>(static_cast<TComponent*>(Form));
  auto* ItemId = New<TIntegerField>(static_cast<TComponent*>(Main));
  ItemId->SetFieldName(u"ItemId");
  ItemId->SetDataSet(Main);
  auto* ItemName = New<TStringField>(static_cast<TComponent*>(Main));
  ItemName->SetFieldName(u"ItemName");
  ItemName->SetFieldKind(fkLookup);
  ItemName->SetKeyFields(u"ItemId");
  ItemName->SetLookupDataSet(Db.Set);
  ItemName->SetLookupKeyFields(u"Id");
  ItemName->SetLookupResultField(u"Name");
  ItemName->SetDataSet(Main);
  Main->Open();

  auto* P = New<TvlLookupComboBoxProperties>(static_cast<TPersistent*>(nullptr));
  Finally freeP([&] { Free(P); });
  ProviderPtr provider = NewProvider(ItemName);
  // An editor's properties hear of their provider through Changed; these have no editor.
  P->SetIDefaultValuesProvider(provider.get());
  P->Changed();
  Finally unbind([&] { P->SetIDefaultValuesProvider(nullptr); });
  ASSERT_TRUE(P->IsLookupField());
  EXPECT_TRUE(P->IsDefinedByLookup());
  EXPECT_EQ(P->KeyFieldNames(), u"Id");
  EXPECT_EQ(P->ListFieldNames(), u"Name");
  EXPECT_EQ(P->ListFieldIndex(), 0);
  EXPECT_EQ(P->ListSource(), nullptr);
  EXPECT_EQ(P->DataController()->DataSet(), Db.Set);
  EXPECT_EQ(P->DisplayTextOfKey(Variant(3)), u"Banana");
  EXPECT_EQ(P->GetEditValueSource(true), evsKey);
  EXPECT_EQ(P->GetEditValueSource(false), evsText);
  const struct {
    const char* what;
    std::function<void()> set;
  } setters[] = {{"KeyFieldNames", [&] { P->SetKeyFieldNames(u"Code"); }},
                 {"ListFieldIndex", [&] { P->SetListFieldIndex(1); }},
                 {"ListSource", [&] { P->SetListSource(Db.Source); }}};
  for (const auto& s : setters) {
    try {
      s.set();
      ADD_FAILURE() << s.what << " was set";
    } catch (const EDatabaseError& E) {
      EXPECT_EQ(E.Message(), u"Property already defined by lookup field") << s.what;
    }
  }
  EXPECT_EQ(P->KeyFieldNames(), u"Id");
  // Unbound, the properties forget the lookup source.
  P->SetIDefaultValuesProvider(nullptr);
  P->Changed();
  EXPECT_FALSE(P->IsLookupField());
  EXPECT_EQ(P->DataController()->DataSource(), nullptr);
}

// A list source whose data set is the edited one, or one of its masters,
// is refused; a cyclic chain of masters ends the walk instead of looping.
TEST_F(LookupComboBox, CircularLinksAreRefusedAndACyclicMasterChainEnds) {
  TItemDb Db(Form, "lookupcombo-circular");
  auto* A = New<TMasteredSet>(static_cast<TComponent*>(Form));
  auto* B = New<TMasteredSet>(static_cast<TComponent*>(Form));
  auto* Field = New<TIntegerField>(static_cast<TComponent*>(A));
  Field->SetFieldName(u"ItemId");
  Field->SetDataSet(A);
  auto* SourceA = New<TDataSource>(static_cast<TComponent*>(Form));
  SourceA->SetDataSet(A);
  auto* SourceB = New<TDataSource>(static_cast<TComponent*>(Form));
  SourceB->SetDataSet(B);
  A->Master = SourceB;

  auto* P = New<TvlLookupComboBoxProperties>(static_cast<TPersistent*>(nullptr));
  Finally freeP([&] { Free(P); });
  ProviderPtr provider = NewProvider(Field);
  P->SetIDefaultValuesProvider(provider.get());
  Finally unbind([&] { P->SetIDefaultValuesProvider(nullptr); });
  for (TDataSource* source : {SourceA, SourceB}) {
    try {
      P->SetListSource(source);
      ADD_FAILURE() << "a circular link was accepted";
    } catch (const EDatabaseError& E) {
      EXPECT_EQ(E.Message(), u"Circular datalinks are not allowed");
    }
  }
  EXPECT_EQ(P->ListSource(), nullptr);
  // A and B are each other's masters: the walk stops at A seen again.
  B->Master = SourceA;
  P->SetListSource(Db.Source);
  EXPECT_EQ(P->ListSource(), Db.Source);
  A->Master = nullptr;
  B->Master = nullptr;
}

// An empty list source, and the list data set closed while the list is
// open: nothing is found, nothing crashes, and the editor goes on working.
TEST_F(LookupComboBox, EmptyAndClosedListSources) {
  TItemDb Db(Form, "lookupcombo-empty");
  Db.Conn->Execute(u"CREATE TABLE emptylist (Id INTEGER PRIMARY KEY, Name VARCHAR(20))");
  auto* Empty = New<TADODataSet>(static_cast<TComponent*>(Form));
  Empty->SetConnection(Db.Conn);
  Empty->SetCursorType(ctStatic);
  Empty->SetCommandText(u"select * from emptylist");
  Empty->Open();
  auto* EmptySource = New<TDataSource>(static_cast<TComponent*>(Form));
  EmptySource->SetDataSet(Empty);
  TvlLookupComboBox* C = MakeCombo(Db, u"Name");
  C->Properties()->SetListSource(EmptySource);
  EXPECT_TRUE(Data(C)->IsEmpty());
  EXPECT_FALSE(C->CanDropDown());
  String text = u"a", tail;
  EXPECT_FALSE(Data(C)->Locate(text, tail, false));
  C->SetEditValue(Variant(1));
  EXPECT_EQ(C->Text(), u"");

  C->Properties()->SetListSource(Db.Source);
  C->SetEditValue(Variant(2));
  Open(C);
  ASSERT_TRUE(C->DroppedDown());
  Db.Set->Close();
  Pump();
  text = u"b";
  EXPECT_FALSE(Data(C)->Locate(text, tail, false));
  Data(C)->Go(egdNext, true);
  C->SetDroppedDown(false);
  Pump();
  EXPECT_FALSE(C->DroppedDown());
  Db.Set->Open();
  C->SetEditValue(Variant(4));
  EXPECT_EQ(C->Text(), u"Berry");
}

// Every row of the list table deleted while the list is open and filtered:
// typing, stepping and the arrow keys find nothing, the value typed makes
// the null value, and closing and reopening the list works.
TEST_F(LookupComboBox, TheListEmptiedWhileOpen) {
  TItemDb Db(Form, "lookupcombo-emptied");
  TvlLookupComboBox* C = MakeCombo(Db);
  C->SetEditValue(Variant(2));
  Open(C);
  ASSERT_TRUE(C->DroppedDown());
  String text = u"b", tail;
  ASSERT_TRUE(Data(C)->Locate(text, tail, false));
  Db.Set->First();
  while (!Db.Set->IsEmpty()) Db.Set->Delete();
  Pump();
  EXPECT_EQ(Rows(C), 0);
  text = u"be";
  EXPECT_FALSE(Data(C)->Locate(text, tail, false));
  Data(C)->Go(egdNext, true);
  for (UINT key : {VK_DOWN, VK_UP, VK_NEXT, VK_END}) Display.KeyPress(key);
  Pump();
  Variant v;
  C->PrepareEditValueOf(Variant(u"Banana"), v);
  EXPECT_TRUE(VarIsNull(v));
  C->SetDroppedDown(false);
  Pump();
  EXPECT_FALSE(C->DroppedDown());
  Db.Set->AppendRecord({Variant(7), Variant(u"Date"), Variant(u"f")});
  Pump();
  C->SetEditValue(Variant(7));
  EXPECT_EQ(C->Text(), u"Date");
}

// The open lookup combo: the edit with the drop-down grid of two columns
// under it, the current row highlighted.
TEST_F(LookupComboBox, Picture) {
  TItemDb Db(Form, "lookupcombo-picture");
  TvlLookupComboBox* C = MakeCombo(Db);
  C->Style()->Font()->SetName(u"Tahoma");
  C->Style()->Font()->SetSize(8);
  C->SetEditValue(Variant(3));
  Open(C);
  ASSERT_TRUE(C->DroppedDown());
  editors_test::TScreenSheet Sheet(260, 150, 1, 1);
  Sheet.PutArea(Display, C->ClientToScreen(TPoint{0, 0}), 0, 0);
  Sheet.Expect("lookup-combo-open");
}
