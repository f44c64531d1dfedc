// The table view's rows: the kind of a row by its level and the view's
// details, group row texts and expanding, the keys a row handles, and the
// filter row's conditions (equality or LIKE by the typed text, the
// wildcard added and stripped while filtering as the user types). Texts are
// checked under the Turkish settings the program runs with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/data/vlFilter.h"
#include "lib/data/vlValueTypes.h"
#include "lib/grid/table/vlGridTableColumn.h"
#include "lib/grid/table/vlGridTableView.h"
#include "lib/grid/table/vlGridTableViewData.h"
#include "lib/grid/core/vlGridDataController.h"
#include "lib/grid/core/vlGridItemDataBinding.h"
#include "lib/grid/core/vlGridLevel.h"
#include "lib/grid/records/vlGridRecordViewOptions.h"
#include "lib/grid/table/vlGridTableViewController.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/Variants.h"
#include "platform/win/Windows.h"
#include "tests/lib/grid/table/TableViewFixture.h"

namespace {

using gridtabletest::TableViewTest;

// Fixture of three typed columns whose item indexes 0, 1 and 2 follow the order they are created
// in, with helpers that fill records and reach the view's data controller and view data.
class RowsTest : public TableViewTest {
 protected:
  void SetUp() override {
    // Set before the base fixture's SetUp runs, so everything it builds afterwards runs under the
    // Turkish locale; the decimal comma, the month names and the dotted capital İ expected below
    // depend on it.
    SetSystemLocale(TSystemLocale::Turkish);
    TableViewTest::SetUp();
    // The creation order fixes the indexes that AddRecord writes to: SeriNo 0, Sehir 1, Fiyat 2.
    SeriNo = AddColumn(u"colSeriNo", u"Seri No", ClassOf<TvlIntegerValueType>());
    Sehir = AddColumn(u"colSehir", u"Şehir", ClassOf<TvlStringValueType>());
    Fiyat = AddColumn(u"colFiyati", u"Fiyatı", ClassOf<TvlFloatValueType>());
  }
  // Creates the column through the view, so the column gets the next item index; a column added
  // after SetUp, such as the date column, gets index 3.
  TvlGridColumn* AddColumn(const String& AName, const String& ACaption, TvlValueTypeClass AType) {
    TvlGridColumn* C = View->CreateColumn();
    C->SetName(AName);
    C->SetCaption(ACaption);
    C->DataBinding()->SetValueTypeClass(AType);
    return C;
  }
  TvlCustomDataController* DC() const { return View->DataController(); }
  TvlGridViewData* Data() const { return View->ViewData(); }
  // Writes by fixed item indexes 0 to 2, so any later column of the record stays unset unless a
  // test writes it itself.
  void AddRecord(Integer ASeriNo, const String& ASehir, Double AFiyat) {
    const Integer R = DC()->AppendRecord();
    DC()->SetValue(R, 0, ASeriNo);
    DC()->SetValue(R, 1, Variant(ASehir));
    DC()->SetValue(R, 2, AFiyat);
  }
  // Five loads on meter 1234 in İzmir, two on 99 in Isparta.
  void AddLoads() {
    // Seven records in all: the five loads at 2.5 sum to 12.5 in their group, and the two at 10
    // sum to 20.
    for (Integer I = 0; I < 5; ++I) AddRecord(1234, u"İzmir", 2.5);
    for (Integer I = 0; I < 2; ++I) AddRecord(99, u"Isparta", 10);
  }

  TvlGridColumn* SeriNo{};
  TvlGridColumn* Sehir{};
  TvlGridColumn* Fiyat{};
};

// --- Row kinds --------------------------------------------------------------------------------------

TEST_F(RowsTest, RowsAboveTheGroupingDepthAreGroupRowsTheOthersDataOrMasterRows) {
  AddLoads();
  // One grouping level, so each group row sits at level 0 and its records at level 1.
  SeriNo->SetGroupIndex(0);
  ASSERT_EQ(1, DC()->Groups()->GroupingItemCount());
  ASSERT_GT(Data()->RowCount(), 0);
  EXPECT_TRUE(Data()->Rows(0)->AsGroupRow());
  // Expands only the first group, so its first data row becomes Rows(1).
  Data()->Rows(0)->Expand(false);
  ASSERT_EQ(0, Data()->Rows(1)->Level() - 1);
  EXPECT_EQ(ClassOf<TvlGridDataRow>(), Data()->Rows(1)->ClassType());

  // A view with a detail level is a master: its data rows carry details.
  TvlGridLevel* DetailLevel = Level->Add();
  // Adding a level with a view under the view's level makes the view a master; Refresh rebuilds
  // the rows, so their kinds are read again from fresh row objects.
  DetailLevel->SetGridView(Grid->CreateView(ClassOf<TvlGridTableView>()));
  ASSERT_TRUE(View->IsMaster());
  DC()->Refresh();
  Data()->Rows(0)->Expand(false);
  EXPECT_TRUE(Data()->Rows(0)->AsGroupRow());
  EXPECT_TRUE(Data()->Rows(1)->AsMasterDataRow());
  EXPECT_EQ(nullptr, Data()->Rows(1)->AsGroupRow());
}

// Data rows take part in cell multi-select, while the filter row and the new-item row do not; the
// filter row has no record behind it (index -1) and sits at level 0.
TEST_F(RowsTest, RowsAnswerCellMultiSelectAndRecordKindsByKind) {
  AddLoads();
  View->NewItemRow()->SetVisible(true);
  View->FilterRow()->SetVisible(true);
  ASSERT_NE(nullptr, Data()->NewItemRow());
  ASSERT_NE(nullptr, Data()->FilterRow());
  EXPECT_TRUE(Data()->Rows(0)->SupportsCellMultiSelect());
  EXPECT_FALSE(Data()->NewItemRow()->SupportsCellMultiSelect());
  EXPECT_FALSE(Data()->FilterRow()->SupportsCellMultiSelect());
  EXPECT_TRUE(Data()->FilterRow()->IsFilterRow());
  EXPECT_TRUE(Data()->NewItemRow()->IsNewItemRow());
  EXPECT_FALSE(Data()->NewItemRow()->IsFilterRow());
  EXPECT_EQ(-1, Data()->FilterRow()->RecordIndex());
  EXPECT_EQ(0, Data()->FilterRow()->Level());

  struct Case {
    Integer Kind, Index;
    TvlCustomGridRecord* Record;
  };
  // Each case is looked up by kind and index, and the record found is mapped back to its kind; the
  // index RowCount is one past the last row, so no record answers.
  const Case Cases[] = {{vlGridRecordKindFilterRow, 0, Data()->FilterRow()},
                        {vlGridRecordKindNewItem, 0, Data()->NewItemRow()},
                        {vlGridRecordKindRow, 3, Data()->Rows(3)},
                        {vlGridRecordKindRow, Data()->RowCount(), nullptr}};
  for (const Case& C : Cases) {
    EXPECT_EQ(C.Record, Data()->FindRecordByKind(C.Kind, C.Index)) << C.Kind << " " << C.Index;
    if (C.Record) EXPECT_EQ(C.Kind, Data()->KindOfRecord(C.Record));
  }
  // Hiding the filter row drops its object, so the lookup by kind returns null as well.
  View->FilterRow()->SetVisible(false);
  EXPECT_EQ(nullptr, Data()->FilterRow());
  EXPECT_EQ(nullptr, Data()->FindRecordByKind(vlGridRecordKindFilterRow, 0));
}

// --- Group rows -------------------------------------------------------------------------------------

TEST_F(RowsTest, GroupRowTextsJoinCaptionValueAndSummaries) {
  AddLoads();
  struct Case {
    const char* Name;
    TvlGridColumn* Grouped;
    String Caption, AlternateCaption;
    Boolean Count, Sum;
    String Expected;
  };
  const Case Cases[] = {
      {"caption, value, count", SeriNo, u"Seri No", u"", true, false, u"Seri No : 1234 (5)"},
      {"the alternate caption", SeriNo, u"Seri No", u"Sayaç", true, false, u"Sayaç : 1234 (5)"},
      {"no caption: the value alone", SeriNo, u"", u"", true, false, u"1234 (5)"},
      {"no summary", SeriNo, u"Seri No", u"", false, false, u"Seri No : 1234"},
      {"two summaries, a Turkish decimal comma", SeriNo, u"Seri No", u"", true, true, u"Seri No : 1234 (5, 12,50)"},
      {"a text value with a dotted capital", Sehir, u"Şehir", u"", true, false, u"Şehir : İzmir (5)"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    View->BeginUpdate();
    C.Grouped->SetCaption(C.Caption);
    C.Grouped->SetAlternateCaption(C.AlternateCaption);
    // Clears the summary items that earlier cases added, so each case starts with none; the
    // no-summary text depends on this.
    DC()->Summary()->DefaultGroupSummaryItems()->Clear();
    if (C.Count) {
      C.Grouped->Summary()->SetGroupKind(skCount);
      C.Grouped->Summary()->SetGroupFormat(u"0");
    }
    if (C.Sum) {
      Fiyat->Summary()->SetGroupKind(skSum);
      Fiyat->Summary()->SetGroupFormat(u"0.00");
    }
    // Drops the previous case's grouping before grouping on this case's column, all inside one
    // BeginUpdate/EndUpdate pair.
    View->Controller()->ClearGrouping();
    C.Grouped->SetGroupIndex(0);
    View->EndUpdate();
    // Groups in grouping order: 1234 after 99, İzmir after Isparta.
    TvlGridGroupRow* Row = Data()->Rows(1)->AsGroupRow();
    ASSERT_NE(nullptr, Row);
    EXPECT_EQ(C.Grouped, Row->GroupedColumn());
    EXPECT_EQ(C.Expected, Row->DisplayText());
    EXPECT_EQ(C.Expected, Row->GetDisplayText(0));
  }
}

TEST_F(RowsTest, ADateColumnGroupedByMonthShowsTheMonthsText) {
  // The fourth column, index 3, is filled per record through SetValue after AddRecord.
  TvlGridColumn* Yukleme = AddColumn(u"colYuklemeTS", u"Yükleme", ClassOf<TvlDateTimeValueType>());
  Yukleme->SetDateTimeGrouping(dtgByMonth);
  View->DateTimeHandling()->SetMonthFormat(u"mmmm yyyy");
  // Two days fall in December and one in November; the added fractions of a day show that the time
  // does not split a month's group.
  const TDateTime Days[] = {EncodeDate(2026, 12, 1) + 0.25, EncodeDate(2026, 12, 12) + 0.5,
                            EncodeDate(2026, 11, 30)};
  for (TDateTime D : Days) {
    AddRecord(1, u"İzmir", 1);
    DC()->SetValue(DC()->RecordCount() - 1, Yukleme->Index(), VarFromDateTime(D));
  }
  Yukleme->Summary()->SetGroupKind(skCount);
  Yukleme->Summary()->SetGroupFormat(u"0");
  Yukleme->SetGroupIndex(0);
  // One group row per month and all collapsed, so there are two rows, with November before
  // December because the groups sort ascending.
  ASSERT_EQ(2, Data()->RowCount()) << "two months";
  TvlGridGroupRow* December = Data()->Rows(1)->AsGroupRow();
  ASSERT_NE(nullptr, December);
  EXPECT_EQ(u"Yükleme : Aralık 2026 (2)", December->DisplayText());
  EXPECT_EQ(u"Yükleme : Kasım 2026 (1)", Data()->Rows(0)->AsGroupRow()->DisplayText());
}

TEST_F(RowsTest, AGroupRowsValueAndTextAreNotSet) {
  AddLoads();
  SeriNo->SetGroupIndex(0);
  TvlGridGroupRow* Row = Data()->Rows(1)->AsGroupRow();
  ASSERT_NE(nullptr, Row);
  EXPECT_EQ(Variant(1234), Row->Value());
  // Writing a value or a text to a group row changes neither the group's value nor record 0, which
  // is the first 1234 load.
  Row->SetValue(0, Variant(7));
  Row->SetDisplayText(0, u"7");
  EXPECT_EQ(Variant(1234), Row->Value());
  EXPECT_EQ(Variant(1234), DC()->GetValue(0, 0));
  EXPECT_TRUE(Row->IsParentGroup());
  EXPECT_FALSE(Row->HasCells());
  EXPECT_FALSE(Row->IsData());
}

TEST_F(RowsTest, ArrowKeysExpandAndCollapseGroupRowsUnlessGroupsStayExpanded) {
  AddLoads();
  // Two grouping levels: town, then meter.
  Sehir->SetGroupIndex(0);
  SeriNo->SetGroupIndex(1);
  struct Case {
    const char* Name;
    Boolean AlwaysExpanded;
    Word Key;
    Boolean ExpandedBefore;
    Boolean Consumed;
    Integer RowCountAfter;  // every row shown after the key; -1: not checked
  };
  // Collapsed, two group rows show (Isparta, İzmir); Isparta holds one
  // group (99) of two records.
  const Case Cases[] = {
      {"Right expands", false, win::VK_RIGHT, false, true, 3},
      {"Right on an expanded row does nothing", false, win::VK_RIGHT, true, false, 3},
      {"Left collapses", false, win::VK_LEFT, true, true, 2},
      {"keypad * expands all below", false, win::VK_MULTIPLY, false, true, 5},
      {"always expanded: Left does nothing", true, win::VK_LEFT, true, false, -1},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The option is set or cleared on a copy of the options, which is then written back through
    // SetOptions.
    TvlDataControllerOptions O = DC()->Options();
    if (C.AlwaysExpanded)
      O.Include(dcoGroupsAlwaysExpanded);
    else
      O.Exclude(dcoGroupsAlwaysExpanded);
    DC()->SetOptions(O);
    // Each case starts fully collapsed, and Isparta sorts first, so Rows(0) is Isparta; Right adds
    // its 99 group (2 to 3), Left removes it (3 to 2), and * also opens 99's two records (2 to 5).
    DC()->Groups()->FullCollapse();
    if (C.ExpandedBefore) Data()->Rows(0)->Expand(false);
    TvlCustomGridRow* Row = Data()->Rows(0);
    EXPECT_EQ(!C.AlwaysExpanded, Row->Expandable());
    const Integer Before = Data()->RowCount();
    // Reset before each key, so only the * case must set EatKeyPress.
    View->Controller()->SetEatKeyPress(false);
    Word Key = C.Key;
    Row->KeyDown(Key, TShiftState{});
    // A handled key comes back as 0.
    EXPECT_EQ(C.Consumed, Key == 0);
    if (C.RowCountAfter >= 0) EXPECT_EQ(C.RowCountAfter, Data()->RowCount()) << "before: " << Before;
    EXPECT_EQ(C.Key == win::VK_MULTIPLY, View->Controller()->EatKeyPress());
  }
}

// --- Master rows ------------------------------------------------------------------------------------

TEST_F(RowsTest, AMasterRowWhoseActiveDetailIsEmptySwitchesToTheFirstDetailWithData) {
  AddLoads();
  // The first detail level's view has no columns; the second level's pattern view has one.
  TvlGridLevel* Empty = Level->Add();
  Empty->SetGridView(Grid->CreateView(ClassOf<TvlGridTableView>()));
  TvlGridLevel* Full = Level->Add();
  auto* FullPattern = static_cast<TvlGridTableView*>(Grid->CreateView(ClassOf<TvlGridTableView>()));
  FullPattern->CreateColumn();
  Full->SetGridView(FullPattern);
  DC()->Refresh();
  TvlGridMasterDataRow* Row = Data()->Rows(0)->AsMasterDataRow();
  ASSERT_NE(nullptr, Row);
  EXPECT_EQ(2, Row->DetailGridViewCount());
  // The details of record 0: the first empty, the second with two records.
  auto* Detail = static_cast<TvlGridTableView*>(DC()->GetDetailLinkObject(Row->RecordIndex(), 1));
  ASSERT_NE(nullptr, Detail);
  Detail->DataController()->SetRecordCount(2);
  ASSERT_NE(nullptr, DC()->GetDetailLinkObject(Row->RecordIndex(), 0));

  // A change of the data renews the row objects: the row is asked for again.
  auto Master = [&] { return Data()->Rows(0)->AsMasterDataRow(); };
  // While the empty level shows tabs for empty details, index 0 stays active; once it does not,
  // the row falls back to the first detail with data, which is index 1.
  Empty->Options()->SetTabsForEmptyDetails(true);
  Master()->SetActiveDetailIndex(0);
  EXPECT_EQ(0, Master()->ActiveDetailIndex()) << "the level shows tabs for empty details";
  Empty->Options()->SetTabsForEmptyDetails(false);
  EXPECT_EQ(1, Master()->ActiveDetailIndex());
  EXPECT_EQ(Full, Master()->ActiveDetailLevel());
  EXPECT_EQ(Detail, Master()->ActiveDetailGridView());
  EXPECT_TRUE(Master()->HasChildren());
}

// --- The filter row ---------------------------------------------------------------------------------

class FilterRowTest : public RowsTest {
 protected:
  // Every filter-row test starts with the seven loads and a visible filter row held in Row.
  void SetUp() override {
    RowsTest::SetUp();
    AddLoads();
    View->FilterRow()->SetVisible(true);
    Row = Data()->FilterRow();
    ASSERT_NE(nullptr, Row);
  }
  // The filter condition linked to the column, or null when the column has none.
  TvlFilterCriteriaItem* Condition(TvlGridColumn* AColumn) {
    return DC()->Filter()->FindItemByItemLink(AColumn);
  }
  TvlGridFilterRow* Row{};
};

TEST_F(FilterRowTest, ATypedValueBecomesAnEqualityOrLikeCondition) {
  struct Case {
    const char* Name;
    TvlGridColumn* Column;
    Variant Value;
    Boolean HasCondition;
    TvlFilterOperatorKind Kind;
    Integer Records;  // after filtering
  };
  // A value containing % or _ becomes LIKE and anything else equality; the counts left are 5 İzmir
  // loads, 2 Isparta loads, and all 7 records once the condition is cleared.
  const Case Cases[] = {
      {"a percent wildcard: LIKE", Sehir, Variant(String(u"İz%")), true, foLike, 5},
      {"an underscore wildcard: LIKE", Sehir, Variant(String(u"Ispart_")), true, foLike, 2},
      {"no wildcard: equality", Sehir, Variant(String(u"İzmir")), true, foEqual, 5},
      {"a number: equality", SeriNo, Variant(99), true, foEqual, 2},
      {"cleared: no condition", Sehir, Null(), false, foEqual, 7},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Sets a value first, so that clearing it has a condition to remove.
    if (VarIsNull(C.Value)) Row->SetValue(C.Column->Index(), Variant(String(u"İzmir")));
    Row->SetValue(C.Column->Index(), C.Value);
    TvlFilterCriteriaItem* Item = Condition(C.Column);
    ASSERT_EQ(C.HasCondition, Item != nullptr);
    if (Item) {
      EXPECT_EQ(C.Kind, Item->OperatorKind());
      EXPECT_EQ(C.Value, Item->Value());
      EXPECT_EQ(C.Value, Row->GetValue(C.Column->Index()));
      EXPECT_TRUE(DC()->Filter()->Active());
    } else {
      EXPECT_TRUE(VarIsNull(Row->GetValue(C.Column->Index())));
      EXPECT_EQ(u"", Row->GetDisplayText(C.Column->Index()));
    }
    EXPECT_EQ(C.Records, DC()->GetRowCount());
    // Empties the cell after each case, so the next case starts with no filter; hence the row is
    // empty after the loop.
    Row->SetValue(C.Column->Index(), Null());
  }
  EXPECT_TRUE(Row->IsEmpty());
}

TEST_F(FilterRowTest, TheRowShowsOnlyConditionsItCouldHaveMade) {
  struct Case {
    const char* Name;
    TvlGridColumn* Column;
    TvlFilterOperatorKind Kind;
    Variant Value;
    Boolean Shown;
  };
  // Only equality, or LIKE on a text value with or without wildcards, is shown in the row;
  // greater-than, or LIKE on a number, stays in the filter without showing.
  const Case Cases[] = {
      {"equality", SeriNo, foEqual, Variant(1234), true},
      {"LIKE on a text", Sehir, foLike, Variant(String(u"İz%")), true},
      {"LIKE on a text without wildcards", Sehir, foLike, Variant(String(u"İzmir")), true},
      {"greater than", SeriNo, foGreater, Variant(100), false},
      {"LIKE on a number", SeriNo, foLike, Variant(12), false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    DC()->Filter()->Clear();
    // Every condition carries the display text "shown".
    C.Column->DataBinding()->AddToFilter(nullptr, C.Kind, C.Value, u"shown");
    EXPECT_EQ(C.Shown, Row->GetFilterCriteriaItem(C.Column->Index()) != nullptr);
    EXPECT_EQ(C.Shown ? u"shown" : u"", Row->GetDisplayText(C.Column->Index()));
    // Renaming through the row reaches only the conditions the row shows; the others keep their
    // text.
    Row->SetDisplayText(C.Column->Index(), u"renamed");
    EXPECT_EQ(C.Shown ? u"renamed" : u"shown", Condition(C.Column)->DisplayValue());
  }
}

TEST_F(FilterRowTest, TheDisplayTextOfAValueComesFromTheColumnsValues) {
  EXPECT_EQ(u"İzmir", Row->GetDisplayTextForValue(Sehir->Index(), Variant(String(u"İzmir"))));
  EXPECT_EQ(u"1234", Row->GetDisplayTextForValue(SeriNo->Index(), Variant(1234)));
  // The text is formatted from the value itself, so a value held by no record still shows.
  EXPECT_EQ(u"77", Row->GetDisplayTextForValue(SeriNo->Index(), Variant(77))) << "a value no record holds";
  Row->SetValue(Sehir->Index(), Variant(String(u"İzmir")));
  EXPECT_EQ(u"İzmir", Row->GetDisplayText(Sehir->Index()));
}

TEST_F(FilterRowTest, FilteringAsTheUserTypesAddsAndStripsTheWildcard) {
  // The filter row must be focused so that the column's edit value goes to the row and not to a
  // record.
  Row->SetSelected(true);
  ASSERT_TRUE(View->Controller()->IsFilterRowFocused());
  struct Case {
    const char* Name;
    TvlGridFilterRowApplyChangesMode Mode;
    TvlGridColumn* Column;
    Variant Typed;
    Variant Condition;
    TvlFilterOperatorKind Kind;
    Variant Shown;
  };
  // In immediate mode, a typed text gets % appended for a starts-with LIKE, and the edit value
  // still shows the text as typed, without the added %; a number stays an equality; in
  // on-cell-exit mode, the condition is the typed text, as an equality.
  const Case Cases[] = {
      {"immediately: a starts-with condition", fracImmediately, Sehir, Variant(String(u"İz")),
       Variant(String(u"İz%")), foLike, Variant(String(u"İz"))},
      {"immediately: a typed wildcard is kept", fracImmediately, Sehir, Variant(String(u"%mir")),
       Variant(String(u"%mir%")), foLike, Variant(String(u"%mir"))},
      {"immediately: a number stays equal", fracImmediately, SeriNo, Variant(99), Variant(99), foEqual, Variant(99)},
      {"on cell exit: the text as typed", fracOnCellExit, Sehir, Variant(String(u"İzmir")),
       Variant(String(u"İzmir")), foEqual, Variant(String(u"İzmir"))},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Clearing the filter below moves the focused record, which takes the focus off the row.
    Row->SetSelected(true);
    View->FilterRow()->SetApplyChanges(C.Mode);
    C.Column->SetEditValue(C.Typed);
    TvlFilterCriteriaItem* Item = Condition(C.Column);
    ASSERT_NE(nullptr, Item);
    EXPECT_EQ(C.Condition, Item->Value());
    EXPECT_EQ(C.Kind, Item->OperatorKind());
    EXPECT_EQ(C.Shown, C.Column->EditValue());
    // Clearing the filter each case leaves the next case without a condition on its column.
    DC()->Filter()->Clear();
  }
  // The edit values outside the filter row are the record's.
  Row->SetSelected(false);
  EXPECT_FALSE(View->Controller()->IsFilterRowFocused());
}

TEST_F(FilterRowTest, EscapeTakesTheFocusOffTheRow) {
  Row->SetSelected(true);
  Word Key = win::VK_ESCAPE;
  // The first Escape is handled and takes the selection off the row.
  Row->KeyDown(Key, TShiftState{});
  EXPECT_EQ(0, Key);
  EXPECT_FALSE(Row->Selected());
  // An Escape on the row once it is no longer selected is still handled.
  Key = win::VK_ESCAPE;
  Row->KeyDown(Key, TShiftState{});
  EXPECT_EQ(0, Key);
}

}  // namespace
