// The table view's columns: their options' defaults and change kinds, the
// column summary over the data controller's summary collections, grouping
// by a column, the cell-merge comparison, the preview column, the summary
// items' stored column, and the stored layout names round-tripping through a
// form file and an INI file (also with the keys' case changed under Turkish
// settings: identifiers compare invariantly).
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "lib/data/vlValueTypes.h"
#include "lib/editors/framework/vlEditProperties.h"
#include "lib/grid/table/vlGridTableColumn.h"
#include "lib/grid/table/vlGridTableViewController.h"
#include "lib/grid/table/vlGridTableView.h"
#include "lib/grid/table/vlGridTableViewData.h"
#include "lib/grid/table/vlGridTableViewStyles.h"
#include "lib/grid/core/vlGridDataController.h"
#include "lib/grid/core/vlGridItemDataBinding.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Filer.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/Variants.h"
#include "tests/lib/grid/table/TableViewFixture.h"
#include "tests/support/TestSupport.h"

namespace {

using gridtabletest::TableViewTest;
using TStreamPtr = std::unique_ptr<TMemoryStream, TObjectFree>;

// The fixture switches to the Turkish locale before TableViewTest::SetUp runs, so the view and
// every column are built under it. It then adds two columns. SeriNo is created first with integer
// values, and Fiyat second with float values. AddRecord and SetLayout reach these two columns by
// the indices 0 and 1, so this creation order must be kept.
class ColumnTest : public TableViewTest {
 protected:
  void SetUp() override {
    // The locale is set before the base SetUp, so everything the base creates already runs under
    // Turkish settings. The INI test's lower-cased keys depend on that to exercise invariant
    // identifier comparison.
    SetSystemLocale(TSystemLocale::Turkish);
    TableViewTest::SetUp();
    // SeriNo is created first and so has item index 0; Fiyat gets index 1. The data controller's
    // values, GetDataItem and Columns(0)/Columns(1) all rely on these positions.
    SeriNo = View->CreateColumn();
    SeriNo->SetName(u"colSeriNo");
    SeriNo->SetCaption(u"Seri No");
    SeriNo->DataBinding()->SetValueTypeClass(ClassOf<TvlIntegerValueType>());
    Fiyat = View->CreateColumn();
    Fiyat->SetName(u"colFiyati");
    Fiyat->SetCaption(u"Fiyatı");
    Fiyat->DataBinding()->SetValueTypeClass(ClassOf<TvlFloatValueType>());
  }
  TvlCustomDataController* DC() const { return View->DataController(); }
  // Appends one record and writes item 0 (SeriNo) and item 1 (Fiyat) by index. For example,
  // AddRecord(11, 1) leaves a record with SeriNo 11 and Fiyat 1.0.
  void AddRecord(Integer ASeriNo, Double AFiyat) {
    const Integer R = DC()->AppendRecord();
    DC()->SetValue(R, 0, ASeriNo);
    DC()->SetValue(R, 1, AFiyat);
  }

  // Both columns belong to the view. A test that frees one sets the pointer to null so no later
  // step uses a freed column.
  TvlGridColumn* SeriNo{};
  TvlGridColumn* Fiyat{};
};

// --- Options ----------------------------------------------------------------------------------------

TEST_F(ColumnTest, OptionsAddedByTheColumnHaveTheirDefaultsAndChangeKinds) {
  // These are the three defaults the cases below start from; each case sets the opposite value.
  TvlGridColumnOptions* O = SeriNo->Options();
  EXPECT_FALSE(O->CellMerging());
  EXPECT_TRUE(O->GroupFooters());
  EXPECT_TRUE(O->HorzSizing());
  // Each case pairs an option's setter with a value that differs from its default. Kind is the
  // single change kind KindsOf must record when that value is set.
  struct Case {
    const char* Name;
    std::function<void(Boolean)> Set;
    Boolean Value;
    TvlGridViewChangeKind Kind;
  };
  const Case Cases[] = {
      {"CellMerging", [&](Boolean V) { O->SetCellMerging(V); }, true, vcLayout},
      {"GroupFooters", [&](Boolean V) { O->SetGroupFooters(V); }, false, vcSize},
      {"HorzSizing", [&](Boolean V) { O->SetHorzSizing(V); }, false, vcLayout},
  };
  // The cases run in order and each leaves its option changed. Afterwards CellMerging is true,
  // GroupFooters is false and HorzSizing is false, which is the state the Assign check below
  // starts from.
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The first call changes the option and must report exactly one change of C.Kind. The repeated
    // call sets the same value again and must report nothing.
    EXPECT_EQ(std::vector<TvlGridViewChangeKind>{C.Kind}, KindsOf([&] { C.Set(C.Value); }));
    EXPECT_TRUE(KindsOf([&] { C.Set(C.Value); }).empty()) << "an unchanged value reports nothing";
  }
  // Assign copies the three.
  O->SetHorzSizing(true);
  // O now holds CellMerging true and GroupFooters false from the cases, and HorzSizing true from
  // the reset just above. All three must reach Fiyat's options.
  Fiyat->Options()->Assign(O);
  EXPECT_TRUE(Fiyat->Options()->CellMerging());
  EXPECT_FALSE(Fiyat->Options()->GroupFooters());
  EXPECT_TRUE(Fiyat->Options()->HorzSizing());
  // With HorzSizing on, the width is not fixed. Turning HorzSizing off on the next line is the
  // only change, so IsWidthFixed follows that option alone.
  EXPECT_TRUE(Fiyat->IsWidthFixed() == false);
  Fiyat->Options()->SetHorzSizing(false);
  EXPECT_TRUE(Fiyat->IsWidthFixed()) << "a column that may not be sized has a fixed width";
}

// --- Column summary ---------------------------------------------------------------------------------

TEST_F(ColumnTest, SummaryReadsAndWritesTheDataControllersCollections) {
  // A fresh column has no footer kind, no group kind, an empty format and no sort flag.
  TvlGridColumnSummary* S = Fiyat->Summary();
  EXPECT_EQ(skNone, S->FooterKind());
  EXPECT_EQ(u"", S->FooterFormat());
  EXPECT_EQ(skNone, S->GroupKind());
  EXPECT_FALSE(S->SortByGroupSummary());

  // These setters keep nothing in the column itself. They create or change items in the data
  // controller's summary: the footer kind and format go to FooterSummaryItems, while the group
  // footer kind and the group kind go to DefaultGroupSummaryItems.
  S->SetFooterKind(skSum);
  S->SetFooterFormat(u"0.00");
  S->SetGroupFooterKind(skMax);
  S->SetGroupKind(skAverage);
  S->SetSortByGroupSummary(true);
  TvlDataSummary* Summary = DC()->Summary();
  ASSERT_EQ(1, Summary->FooterSummaryItems()->Count());
  TvlDataSummaryItem* Footer = Summary->FooterSummaryItems()->Items(0);
  EXPECT_EQ(Fiyat, Footer->ItemLink());
  EXPECT_EQ(skSum, Footer->Kind());
  EXPECT_EQ(u"0.00", Footer->Format());
  TvlDataSummaryItems* Groups = Summary->DefaultGroupSummaryItems();
  // The two group items for one column are told apart by position. SetGroupFooterKind made the
  // spFooter item and SetGroupKind made the spGroup item, each linked to Fiyat's index.
  ASSERT_EQ(2, Groups->Count());
  EXPECT_EQ(skMax, Groups->GetDataItem(Fiyat->Index(), spFooter)->Kind());
  EXPECT_EQ(skAverage, Groups->GetDataItem(Fiyat->Index(), spGroup)->Kind());
  // SortByGroupSummary sets Sorted only on the spGroup item. That is why SortByGroupFooterSummary,
  // which reads the spFooter item, stays false.
  EXPECT_TRUE(Groups->GetDataItem(Fiyat->Index(), spGroup)->Sorted());
  EXPECT_FALSE(S->SortByGroupFooterSummary());
  EXPECT_TRUE(dynamic_cast<TvlGridTableSummaryItem*>(Footer)) << "the view's summary item class";

  // Assign copies the kinds, formats and sort flags onto another column.
  SeriNo->Summary()->Assign(S);
  // Assign creates SeriNo's own items in the same collections, linked to SeriNo's index, with the
  // kinds and format copied from Fiyat.
  EXPECT_EQ(skSum, SeriNo->Summary()->FooterKind());
  EXPECT_EQ(u"0.00", SeriNo->Summary()->FooterFormat());
  EXPECT_EQ(skMax, SeriNo->Summary()->GroupFooterKind());
  EXPECT_TRUE(SeriNo->Summary()->SortByGroupSummary());
  // The sort flag moves with the Assign: once SeriNo's group item is sorted, Fiyat's is no longer
  // sorted.
  EXPECT_FALSE(S->SortByGroupSummary()) << "one sorted group item at a time";

  // Setting the kind back to skNone and the format to empty is the "empty setting" the message
  // below refers to.
  S->SetFooterKind(skNone);
  S->SetFooterFormat(u"");
  EXPECT_EQ(1, Summary->FooterSummaryItems()->Count()) << "the empty setting drops the column's item";
}

TEST_F(ColumnTest, SummaryItemsKeepDisplayTextAndStoreTheirColumnByName) {
  // Add on the footer collection creates an item of the view's summary item class, as the previous
  // test checked, so the static_cast is sound here.
  auto* Item = static_cast<TvlGridTableSummaryItem*>(DC()->Summary()->FooterSummaryItems()->Add());
  EXPECT_TRUE(Item->VisibleForCustomization());
  // Each property setter reports one vcProperty change when the value changes and nothing when it
  // is set to the same value again.
  EXPECT_EQ(std::vector<TvlGridViewChangeKind>{vcProperty}, KindsOf([&] { Item->SetDisplayText(u"Toplam"); }));
  EXPECT_TRUE(KindsOf([&] { Item->SetDisplayText(u"Toplam"); }).empty());
  EXPECT_EQ(std::vector<TvlGridViewChangeKind>{vcProperty},
            KindsOf([&] { Item->SetVisibleForCustomization(false); }));
  // The item is queried for the interface through Supports, and the interface's getters return the
  // values the setters above stored.
  IvlGridSummaryItem* Intf = nullptr;
  ASSERT_TRUE(Supports(static_cast<TObject*>(Item), Intf));
  EXPECT_EQ(u"Toplam", Intf->GetDisplayText());
  EXPECT_FALSE(Intf->GetVisibleForCustomization());

  IvlStoredPropertiesProvider* Stored = nullptr;
  ASSERT_TRUE(Supports(static_cast<TObject*>(Item), Stored));
  // A return of -1 from _AddRef shows the interface does no reference counting, so the item's
  // lifetime stays with its collection.
  EXPECT_EQ(-1, Stored->_AddRef()) << "not reference counted";
  EXPECT_EQ(u"", Stored->GetStoredObjectName());
  // With no column set, the stored value is an empty String variant rather than an empty variant.
  EXPECT_EQ(Variant(String()), Stored->GetStoredPropertyValue(u"Column")) << "no column: an empty name";
  Item->SetColumn(Fiyat);
  // What gets stored is the column's stored object name, not a reference. Writing that name back
  // later resolves it to the column again.
  const Variant Name = Stored->GetStoredPropertyValue(u"Column");
  EXPECT_EQ(Variant(Fiyat->GetStoredObjectName()), Name);
  Item->SetColumn(nullptr);
  // The property name is given in lower case and still matches "Column", so stored property names
  // compare without regard to case.
  Stored->SetStoredPropertyValue(u"column", Name);
  EXPECT_EQ(Fiyat, Item->Column()) << "restored by the stored name, the property name in any case";
  // A name that matches no column sets the column to null rather than keeping Fiyat.
  Stored->SetStoredPropertyValue(u"Column", Variant(String(u"nosuchcolumn")));
  EXPECT_EQ(nullptr, Item->Column());
}

// --- Alignments -------------------------------------------------------------------------------------

TEST_F(ColumnTest, AnAlignmentEqualToTheProvidersIsNotWritten) {
  // The test reads whatever default the provider gives instead of assuming one, and picks its
  // other values relative to it.
  const TAlignment Default = Fiyat->FooterAlignmentHorz();
  EXPECT_FALSE(Fiyat->IsFooterAlignmentHorzStored());
  // This picks a value sure to differ from Default: taLeftJustify when Default is taCenter,
  // taCenter otherwise.
  Fiyat->SetFooterAlignmentHorz(Default == taCenter ? taLeftJustify : taCenter);
  EXPECT_TRUE(Fiyat->IsFooterAlignmentHorzStored());
  // Whether the value is stored is decided by comparing it with the provider's value, not by
  // whether a setter ran. Setting the default back therefore makes it unstored again.
  Fiyat->SetFooterAlignmentHorz(Default);
  EXPECT_FALSE(Fiyat->IsFooterAlignmentHorzStored()) << "assigned, but equal to the default";
  EXPECT_EQ(std::vector<TvlGridViewChangeKind>{vcLayout},
            KindsOf([&] { Fiyat->SetGroupSummaryAlignment(taRightJustify == Default ? taCenter : taRightJustify); }));
  EXPECT_TRUE(Fiyat->IsGroupSummaryAlignmentStored());
}

// --- Grouping ---------------------------------------------------------------------------------------

TEST_F(ColumnTest, GroupByHidesAndShowsAsTheViewAndThePreviousVisibilitySay) {
  // Three records: I=0 gives SeriNo 10 and Fiyat 0, I=1 gives 11 and 1, I=2 gives 10 and 2.
  // Grouping by SeriNo therefore makes two groups.
  for (Integer I = 0; I < 3; ++I) AddRecord(10 + I % 2, I);
  // Each case gives the view's ColumnHidingOnGrouping option, SeriNo's visibility before grouping,
  // the CanShow argument used when ungrouping, and the visibility expected while grouped and
  // after.
  struct Case {
    const char* Name;
    Boolean HidingOnGrouping;
    Boolean VisibleBefore;
    Boolean CanShow;
    Boolean VisibleWhileGrouped;
    Boolean VisibleAfter;
  };
  const Case Cases[] = {
      {"hiding off", false, true, true, true, true},
      {"hidden by grouping, shown again", true, true, true, false, true},
      {"hidden by grouping, not to be shown", true, true, false, false, false},
      {"hidden before grouping stays hidden", true, false, true, false, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    View->OptionsCustomize()->SetColumnHidingOnGrouping(C.HidingOnGrouping);
    SeriNo->SetVisible(C.VisibleBefore);
    // GroupBy(0) makes SeriNo the first grouping column and returns true when the grouping took
    // place.
    ASSERT_TRUE(SeriNo->GroupBy(0));
    EXPECT_EQ(0, SeriNo->GroupIndex());
    EXPECT_EQ(C.VisibleWhileGrouped, SeriNo->Visible());
    // Ungrouping with CanShow false leaves a column hidden by grouping hidden. A column already
    // hidden before grouping stays hidden even with CanShow true, as the last case shows.
    ASSERT_TRUE(SeriNo->GroupBy(-1, C.CanShow));
    EXPECT_EQ(-1, SeriNo->GroupIndex());
    EXPECT_EQ(C.VisibleAfter, SeriNo->Visible());
    // Visibility is reset for the next case. The hiding option is not reset, so it stays on after
    // the last case.
    SeriNo->SetVisible(true);
  }
  // With the Grouping option off, GroupBy refuses: it returns false and the group index stays -1.
  SeriNo->Options()->SetGrouping(false);
  EXPECT_FALSE(SeriNo->GroupBy(0)) << "a column that cannot be grouped";
  EXPECT_EQ(-1, SeriNo->GroupIndex());
}

// --- Cell merging -----------------------------------------------------------------------------------

class TMergeHandlers : public TObject {
  // Each handler logs the AAreEqual value it receives and replaces it only when its Set flag is
  // on. Comparing the log with the result shows what the column decided before each event and
  // which event decided last.
  CL_CLASS(TMergeHandlers, TObject)
 public:
  std::vector<std::string> Log;
  Boolean ValuesAnswer = true;
  Boolean RowsAnswer = true;
  Boolean SetValues = false;
  Boolean SetRows = false;
  void Values(TvlGridColumn*, TvlCustomEditProperties*, const Variant&, TvlCustomEditProperties*, const Variant&,
              Boolean& AAreEqual) {
    Log.push_back(AAreEqual ? "values:equal" : "values:different");
    // Left unchanged when SetValues is off, so the column's own verdict passes on to the rows
    // event.
    if (SetValues) AAreEqual = ValuesAnswer;
  }
  void Rows(TvlGridColumn*, TvlGridDataRow*, TvlCustomEditProperties*, const Variant&, TvlGridDataRow*,
            TvlCustomEditProperties*, const Variant&, Boolean& AAreEqual) {
    // Runs after Values, so the logged value is whatever the values event left behind.
    Log.push_back(AAreEqual ? "rows:equal" : "rows:different");
    if (SetRows) AAreEqual = RowsAnswer;
  }
};

TEST_F(ColumnTest, CellMergingComparesThroughOneEditorThenTheEvents) {
  TvlCustomEditProperties* P = SeriNo->GetProperties();
  ASSERT_NE(nullptr, P);
  // A second edit properties object of the same class as P, created with no owner and freed by
  // FreeOther. It is a different object, so the comparison sees two editors.
  TvlCustomEditProperties* Other = CreateFrom(ClassAs<TvlCustomEditProperties>(P->ClassType()),
                                              &TvlCustomEditProperties::Create, static_cast<TPersistent*>(nullptr));
  Finally FreeOther([&] { Free(Other); });
  TMergeHandlers* H = New<TMergeHandlers>();
  Finally FreeH([&] { Free(H); });
  // Second is the editor for the second value, compared against P with the value 5. The Set and
  // Answer fields drive the handlers, Log is the expected handler log and Expected is the final
  // verdict.
  struct Case {
    const char* Name;
    TvlCustomEditProperties* Second;
    Variant Value2;
    Boolean SetValues, ValuesAnswer, SetRows, RowsAnswer;
    std::vector<std::string> Log;
    Boolean Expected;
  };
  // Tracing the fourth case: Other with 5 makes the column report different, Values logs that and
  // sets true, and Rows sees equal and keeps it, giving true. In the fifth case Values keeps equal
  // and Rows overrides it with false.
  const Case Cases[] = {
      {"one editor, equal", P, Variant(5), false, false, false, false, {"values:equal", "rows:equal"}, true},
      {"one editor, different", P, Variant(6), false, false, false, false, {"values:different", "rows:different"},
       false},
      {"two editors never merge", Other, Variant(5), false, false, false, false,
       {"values:different", "rows:different"}, false},
      {"the values event merges two editors", Other, Variant(5), true, true, false, false,
       {"values:different", "rows:equal"}, true},
      {"the rows event has the last word", P, Variant(5), true, true, true, false, {"values:equal", "rows:equal"},
       false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    H->Log.clear();
    H->SetValues = C.SetValues;
    H->ValuesAnswer = C.ValuesAnswer;
    H->SetRows = C.SetRows;
    H->RowsAnswer = C.RowsAnswer;
    // Both events are rebound in every case, while the same H object carries the per-case flags.
    SeriNo->SetOnCompareValuesForCellMerging(TvlGridColumnCompareValuesEvent(H, &TMergeHandlers::Values));
    SeriNo->SetOnCompareRowValuesForCellMerging(TvlGridColumnCompareRowValuesEvent(H, &TMergeHandlers::Rows));
    // The rows are passed as null. The first side is always P with 5, so only the second editor
    // and value vary between cases.
    EXPECT_EQ(C.Expected, SeriNo->DoCompareValuesForCellMerging(nullptr, P, Variant(5), nullptr, C.Second, C.Value2));
    EXPECT_EQ(C.Log, H->Log);
  }
  // Empty events clear both handlers.
  SeriNo->SetOnCompareValuesForCellMerging({});
  SeriNo->SetOnCompareRowValuesForCellMerging({});
  // Without handlers the verdict rests on the editor check alone, so the same value 5 does not
  // merge across two editors.
  EXPECT_FALSE(SeriNo->DoCompareValuesForCellMerging(nullptr, P, Variant(5), nullptr, Other, Variant(5)))
      << "without handlers two editors never merge";
}

// --- Preview ----------------------------------------------------------------------------------------

TEST_F(ColumnTest, ThePreviewColumnIsNoOrdinaryColumn) {
  // Clearing the flag on a column that is not the preview column, while there is no preview
  // column, leaves the preview column unset.
  Fiyat->SetIsPreview(false);
  EXPECT_EQ(nullptr, View->Preview()->Column());
  // The view's preview tracks the column whose flag is set; clearing another column's flag does
  // not take the preview away.
  SeriNo->SetIsPreview(true);
  EXPECT_EQ(SeriNo, View->Preview()->Column());
  EXPECT_TRUE(SeriNo->IsPreview());
  Fiyat->SetIsPreview(false);
  EXPECT_EQ(SeriNo, View->Preview()->Column()) << "clearing another column leaves the preview column";
  // A preview column keeps its stored Visible value true, yet it is not actually shown, not
  // offered for customization, and its Visible value is not written.
  EXPECT_TRUE(SeriNo->Visible()) << "what is stored";
  EXPECT_FALSE(SeriNo->ActuallyVisible());
  EXPECT_FALSE(SeriNo->GetVisibleForCustomization());
  EXPECT_FALSE(SeriNo->IsVisibleStored());
  // Clearing the flag unsets the preview and shows the column again.
  SeriNo->SetIsPreview(false);
  EXPECT_EQ(nullptr, View->Preview()->Column());
  EXPECT_TRUE(SeriNo->ActuallyVisible());
}

TEST_F(ColumnTest, AFreedColumnLeavesThePreviewAndTheSelection) {
  // The freed columns must be dropped from the preview and from the controller's selected columns.
  SeriNo->SetIsPreview(true);
  Fiyat->SetSelected(true);
  auto* C = static_cast<TvlGridTableController*>(View->Controller());
  ASSERT_EQ(1, C->SelectedColumnCount());
  // The pointer is set to null so nothing later in the test touches the freed column.
  Free(SeriNo);
  SeriNo = nullptr;
  EXPECT_EQ(nullptr, View->Preview()->Column());
  Free(Fiyat);
  Fiyat = nullptr;
  EXPECT_EQ(0, C->SelectedColumnCount());
}

TEST_F(ColumnTest, FocusWithSelectionMakesTheColumnTheOnlySelectedOneAndTheAnchor) {
  // A record is added so there is a data row whose cell can take the focus.
  AddRecord(1, 1.5);
  SeriNo->SetSelected(true);
  // Fiyat must become the only selected column, replacing SeriNo's selection, and also the cell
  // selection anchor.
  Fiyat->FocusWithSelection();
  auto* C = static_cast<TvlGridTableController*>(View->Controller());
  EXPECT_FALSE(SeriNo->Selected());
  EXPECT_TRUE(Fiyat->Selected());
  ASSERT_EQ(1, C->SelectedColumnCount());
  EXPECT_EQ(Fiyat, C->SelectedColumns(0));
  EXPECT_EQ(Fiyat, C->CellSelectionAnchor());
}

// --- Capabilities ---------------------------------------------------------------------------------

TEST_F(ColumnTest, SizingAndFocusInTheFilterRowFollowTheViewAndTheColumn) {
  // A record is added so the filter row check below has data cells to compare with.
  AddRecord(1, 1.5);
  struct Case {
    Boolean ViewSizing, ColumnSizing, Sizable;
  };
  // A column can be sized only when both the view option and the column option allow it; turning
  // off either one gives false.
  for (const Case& C : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}}) {
    View->OptionsCustomize()->SetColumnHorzSizing(C.ViewSizing);
    Fiyat->Options()->SetHorzSizing(C.ColumnSizing);
    EXPECT_EQ(C.Sizable, Fiyat->CanHorzSize()) << C.ViewSizing << C.ColumnSizing;
  }
  // The filter row is made visible so that ViewData offers a filter row object to focus in.
  View->FilterRow()->SetVisible(true);
  TvlGridFilterRow* Row = View->ViewData()->FilterRow();
  ASSERT_NE(nullptr, Row);
  // Focus in the filter row needs both the column's Filtering option and its visibility. Each of
  // the two checks below turns one of them off.
  EXPECT_TRUE(Fiyat->CanFocus(Row));
  Fiyat->Options()->SetFiltering(false);
  EXPECT_FALSE(Fiyat->CanFocus(Row)) << "a column that may not filter";
  Fiyat->Options()->SetFiltering(true);
  Fiyat->SetVisible(false);
  EXPECT_FALSE(Fiyat->CanFocus(Row)) << "a hidden column";
}

// Frees the grid from a column's handler and notes which handlers ran.
class TGridFreeingHandlers : public TObject {
  // The grid is held in a member. FreeGrid frees it and sets the member to null, which the
  // DisplayText handler checks before doing anything.
  CL_CLASS(TGridFreeingHandlers, TObject)
 public:
  TvlGrid* Grid{};
  std::vector<std::string> Ran;
  void FreeGrid() { FreeAndNil(Grid); }
  // Frees the grid from the column's own click handler. Had the view's handler run afterwards,
  // "view click" would show up in Ran.
  void HeaderClick(TObject*) {
    Ran.push_back("column click");
    FreeGrid();
  }
  void ViewHeaderClick(TvlGridTableView*, TvlGridColumn*) { Ran.push_back("view click"); }
  void DisplayText(TvlCustomGridTableItem*, TvlCustomGridRecord*, String&) {
    // After the first call has freed the grid, any later call returns without logging, so "display
    // text" is logged at most once.
    if (!Grid) return;
    Ran.push_back("display text");
    FreeGrid();
  }
  void ViewSizeChanged(TvlGridTableView*, TvlGridColumn*) { Ran.push_back("view size"); }
  // Frees the grid from the values event. Had the rows event run after it, "rows" would be logged
  // too.
  void Values(TvlGridColumn*, TvlCustomEditProperties*, const Variant&, TvlCustomEditProperties*, const Variant&,
              Boolean&) {
    Ran.push_back("values");
    FreeGrid();
  }
  void Rows(TvlGridColumn*, TvlGridDataRow*, TvlCustomEditProperties*, const Variant&, TvlGridDataRow*,
            TvlCustomEditProperties*, const Variant&, Boolean&) {
    Ran.push_back("rows");
  }
};

// Once a column's handler frees the grid, no later handler of the freed
// grid runs.
TEST_F(ColumnTest, NoHandlerRunsAfterAColumnsHandlerFreesTheGrid) {
  // Hook attaches one pair of handlers (a column's and a later one). Fire triggers the event on
  // SeriNo. Ran is the exact list of handlers that may run.
  struct Case {
    const char* Name;
    std::function<void(TGridFreeingHandlers*)> Hook;
    std::function<void(TvlGridColumn*)> Fire;
    std::vector<std::string> Ran;
  };
  const Case Cases[] = {
      {"header click",
       [&](TGridFreeingHandlers* H) {
         SeriNo->SetOnHeaderClick(TNotifyEvent(H, &TGridFreeingHandlers::HeaderClick));
         View->SetOnColumnHeaderClick(TvlGridColumnEvent(H, &TGridFreeingHandlers::ViewHeaderClick));
       },
       [](TvlGridColumn* C) { C->DoHeaderClick(); },
       {"column click"}},
      {"cell merging",
       [&](TGridFreeingHandlers* H) {
         SeriNo->SetOnCompareValuesForCellMerging(
             TvlGridColumnCompareValuesEvent(H, &TGridFreeingHandlers::Values));
         SeriNo->SetOnCompareRowValuesForCellMerging(
             TvlGridColumnCompareRowValuesEvent(H, &TGridFreeingHandlers::Rows));
       },
       [](TvlGridColumn* C) { C->DoCompareValuesForCellMerging(nullptr, nullptr, 1, nullptr, nullptr, 1); },
       {"values"}},
      {"best fit the user asks for",
       [&](TGridFreeingHandlers* H) {
         // A record with a wide value gives best fit some display text to measure, which calls the
         // display text handler.
         AddRecord(123456, 1.5);
         SeriNo->SetOnGetDisplayText(TvlGetDisplayTextEvent(H, &TGridFreeingHandlers::DisplayText));
         View->SetOnColumnSizeChanged(TvlGridColumnEvent(H, &TGridFreeingHandlers::ViewSizeChanged));
       },
       [](TvlGridColumn* C) { C->ApplyBestFit(false, true); },
       {"display text"}},
  };
  for (const Case& C : Cases) {
    // Each case frees the fixture's grid, so every case after the first rebuilds the fixture with
    // TearDown and SetUp to get a fresh grid, view and columns.
    if (C.Name != Cases[0].Name) {
      TearDown();
      SetUp();
    }
    TGridFreeingHandlers* H = New<TGridFreeingHandlers>();
    Finally FreeH([&] { Free(H); });
    // H holds the fixture's grid so its handlers can free it.
    H->Grid = Grid;
    C.Hook(H);
    C.Fire(SeriNo);
    EXPECT_EQ(C.Ran, H->Ran) << C.Name;
    // No component named Grid1 must remain on the form, which shows the grid was really freed.
    EXPECT_EQ(nullptr, Form->FindComponent(u"Grid1")) << C.Name;
  }
}

// Records each column the view reports as resized, in the order the reports come.
class TSizeHandler : public TObject {
  CL_CLASS(TSizeHandler, TObject)
 public:
  std::vector<TvlGridColumn*> Sized;
  void Changed(TvlGridTableView*, TvlGridColumn* AColumn) { Sized.push_back(AColumn); }
};

TEST_F(ColumnTest, ABestFitTheUserAsksForIsReportedAsASizeChange) {
  // A record with a wide value, so best fit has text to measure.
  AddRecord(123456, 1.5);
  TSizeHandler* H = New<TSizeHandler>();
  Finally FreeH([&] { Free(H); });
  View->SetOnColumnSizeChanged(TvlGridColumnEvent(H, &TSizeHandler::Changed));
  // The second argument says whether the user asked for the best fit. Only a user-asked best fit
  // triggers the view's OnColumnSizeChanged.
  SeriNo->ApplyBestFit(false, false);
  EXPECT_TRUE(H->Sized.empty()) << "the program's best fit";
  SeriNo->ApplyBestFit(false, true);
  EXPECT_EQ(std::vector<TvlGridColumn*>{SeriNo}, H->Sized);
}

// --- Styles -----------------------------------------------------------------------------------------

class TStyleHandlers : public TObject {
  // Each handler logs the style it receives and may replace it. The log therefore shows the call
  // order and whether each handler saw the previous handler's choice.
  CL_CLASS(TStyleHandlers, TObject)
 public:
  std::vector<std::string> Log;
  TvlStyle* First{};
  TvlStyle* Second{};
  // Logs whether any style came in, then sets First for the next handler.
  void Footer(TvlCustomGridView*, TvlCustomGridRecord*, TvlCustomGridTableItem*, TvlStyle*& AStyle) {
    Log.push_back(AStyle ? "footer:set" : "footer:none");
    AStyle = First;
  }
  // Logs whether the incoming style is First and which level it was asked for, then replaces it
  // with Second.
  void FooterEx(TvlGridTableView*, TvlCustomGridRow*, TvlGridColumn*, Integer ALevel, TvlStyle*& AStyle) {
    Log.push_back(std::string("ex:") + (AStyle == First ? "first" : "other") + ":" + std::to_string(ALevel));
    AStyle = Second;
  }
  // Logs whether the style it receives is Second and leaves it unchanged, so the footer's final
  // color comes from Second.
  void FooterSummary(TvlGridTableView*, TvlCustomGridRow*, TvlGridColumn*, Integer, TvlDataSummaryItem*,
                     TvlStyle*& AStyle) {
    Log.push_back(std::string("summary:") + (AStyle == Second ? "second" : "other"));
  }
  // Sets First, so the header params come out red.
  void Header(TvlGridTableView*, TvlGridColumn*, TvlStyle*& AStyle) {
    Log.push_back("header");
    AStyle = First;
  }
  void GroupSummary(TvlGridTableView*, TvlGridGroupRow*, TvlGridColumn*, TvlDataSummaryItem*, TvlStyle*&) {
    Log.push_back("group summary");
  }
};

TEST_F(ColumnTest, StyleEventsChooseInTurnAndTheChosenStyleWins) {
  // The repository belongs to the form. Its two styles are told apart by color: red for First and
  // lime for Second.
  auto* Repository = New<TvlStyleRepository>(static_cast<TComponent*>(Form));
  TStyleHandlers* H = New<TStyleHandlers>();
  Finally FreeH([&] { Free(H); });
  H->First = static_cast<TvlStyle*>(Repository->CreateItem(ClassOf<TvlStyle>()));
  H->First->SetColor(clRed);
  H->Second = static_cast<TvlStyle*>(Repository->CreateItem(ClassOf<TvlStyle>()));
  H->Second->SetColor(clLime);
  TvlGridColumnStyles* S = Fiyat->Styles();
  S->SetOnGetFooterStyle(TvlGridGetCellStyleEvent(H, &TStyleHandlers::Footer));
  S->SetOnGetFooterStyleEx(TvlGridGetFooterStyleExEvent(H, &TStyleHandlers::FooterEx));
  S->SetOnGetFooterSummaryStyle(TvlGridGetFooterSummaryStyleEvent(H, &TStyleHandlers::FooterSummary));
  S->SetOnGetHeaderStyle(TvlGridGetHeaderStyleEvent(H, &TStyleHandlers::Header));
  // Setting a style event counts as a property change and reports one vcProperty.
  EXPECT_EQ(std::vector<TvlGridViewChangeKind>{vcProperty},
            KindsOf([&] { S->SetOnGetGroupSummaryStyle(TvlGridGetGroupSummaryStyleEvent(H, &TStyleHandlers::GroupSummary)); }));

  TvlViewParams P{};
  // With no row, level -1 and no summary item, only the footer event and the Ex event run, in that
  // order. The color comes out lime, the style Ex chose.
  S->GetFooterParams(nullptr, -1, nullptr, P);
  EXPECT_EQ((std::vector<std::string>{"footer:none", "ex:first:-1"}), H->Log) << "no summary event without an item";
  EXPECT_EQ(clLime, P.Color);
  H->Log.clear();
  auto* Item = static_cast<TvlDataSummaryItem*>(DC()->Summary()->FooterSummaryItems()->Add());
  H->Log.clear();  // the new item lays the view out, which asks the header's look
  // With level 0 and an item, all three events run in order, and the summary event receives Second
  // from the Ex event.
  S->GetFooterParams(nullptr, 0, Item, P);
  EXPECT_EQ((std::vector<std::string>{"footer:none", "ex:first:0", "summary:second"}), H->Log);
  H->Log.clear();
  // Only the header event has run since the log was cleared. The group summary call below is
  // skipped because it has no row.
  S->GetHeaderParams(P);
  EXPECT_EQ(clRed, P.Color);
  S->GetGroupSummaryParams(nullptr, Item, P);
  EXPECT_EQ(std::vector<std::string>{"header"}, H->Log) << "no group summary event without a row";

  // Without events the view's lookups of the same kind give the defaults.
  TvlGridColumnStyles* Plain = SeriNo->Styles();
  // For a column with no style events, its own header lookup and the view's lookup for that column
  // must give the same colors.
  TvlViewParams Mine{}, Views{};
  Plain->GetHeaderParams(Mine);
  View->Styles()->GetHeaderParams(SeriNo, Views);
  EXPECT_EQ(Views.Color, Mine.Color);
  EXPECT_EQ(Views.TextColor, Mine.TextColor);
  // A header style assigned to the column itself overrides the default, so the color comes out
  // lime.
  Plain->SetHeader(H->Second);
  Plain->GetHeaderParams(Mine);
  EXPECT_EQ(clLime, Mine.Color);
}

// --- Stored names -----------------------------------------------------------------------------------

// The layout this test sets and expects back.
struct Layout {
  // The fields SetLayout writes and ExpectLayout reads back: view options, the new-item row's
  // visibility, both widths and Fiyat's group index.
  Boolean Footer, GroupByBox;
  TvlGridGroupFootersMode GroupFooters;
  Boolean NewItemRow;
  Integer SeriNoWidth, FiyatWidth, FiyatGroupIndex;
};

// Uses Columns(0) and Columns(1) as SeriNo and Fiyat, in the fixture's creation order.
void SetLayout(TvlGridTableView* AView, const Layout& L) {
  AView->OptionsView()->SetFooter(L.Footer);
  AView->OptionsView()->SetGroupByBox(L.GroupByBox);
  AView->OptionsView()->SetGroupFooters(L.GroupFooters);
  AView->NewItemRow()->SetVisible(L.NewItemRow);
  AView->Columns(0)->SetWidth(L.SeriNoWidth);
  AView->Columns(1)->SetWidth(L.FiyatWidth);
  // A group index of 0 groups by Fiyat; -1 leaves it ungrouped.
  AView->Columns(1)->SetGroupIndex(L.FiyatGroupIndex);
}

void ExpectLayout(TvlGridTableView* AView, const Layout& L) {
  EXPECT_EQ(L.Footer, AView->OptionsView()->Footer());
  EXPECT_EQ(L.GroupByBox, AView->OptionsView()->GroupByBox());
  EXPECT_EQ(L.GroupFooters, AView->OptionsView()->GroupFooters());
  EXPECT_EQ(L.NewItemRow, AView->NewItemRow()->Visible());
  // This is an ASSERT so that a missing column stops the check before Columns(1) is used.
  ASSERT_EQ(2, AView->ColumnCount());
  EXPECT_EQ(L.SeriNoWidth, AView->Columns(0)->Width());
  EXPECT_EQ(L.FiyatWidth, AView->Columns(1)->Width());
  EXPECT_EQ(L.FiyatGroupIndex, AView->Columns(1)->GroupIndex());
}

// Footer on, group-by box off, group footers always visible, new-item row shown, widths 120 and
// 75, and Fiyat grouped first.
const Layout kStored{true, false, gfAlwaysVisible, true, 120, 75, 0};

TEST_F(ColumnTest, StoredNamesListTheColumnsBeforeTheItems) {
  TStringList* Names = New<TStringList>();
  Finally FreeNames([&] { Free(Names); });
  // The column's own stored names come first in this list: GroupIndex at 0, Width at 1. Visible
  // comes after position 2.
  SeriNo->GetStoredProperties(Names);
  ASSERT_GE(Names->Count(), 3);
  EXPECT_EQ(u"GroupIndex", Names->Strings(0));
  EXPECT_EQ(u"Width", Names->Strings(1));
  EXPECT_LT(2, Names->IndexOf(u"Visible"));
  // A string where a number is expected is ignored, so the width keeps its earlier nonzero value.
  SeriNo->SetStoredPropertyValue(u"Width", Variant(String(u"wide")));
  EXPECT_NE(0, SeriNo->Width()) << "a value of the wrong kind is ignored";
  // -1 means ungrouped, and a value below it is rejected, leaving the index at -1.
  SeriNo->SetStoredPropertyValue(u"GroupIndex", Variant(-7));
  EXPECT_EQ(-1, SeriNo->GroupIndex()) << "an index below -1 is ignored";
}

TEST_F(ColumnTest, TheLayoutRoundTripsThroughAFormFile) {
  // The fixture's view class is registered so that reading the stream back can create the view by
  // its class.
  RegisterClasses({ClassOf<gridtabletest::TKindsTableView>()});
  AddRecord(1, 2.5);
  SetLayout(View, kStored);
  TStreamPtr Out(New<TMemoryStream>());
  // The whole form is written, including the grid and view. The position is reset so reading
  // starts from the beginning of the stream.
  Out->WriteComponent(Form);
  Out->SetPosition(0);
  // CreateNew gives a new empty form with no owner to read into. FreeAgain frees it.
  TForm* Again = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
  Finally FreeAgain([&] { Free(Again); });
  Out->ReadComponent(Again);
  // The view read back is found by the original view's name.
  auto* V = dynamic_cast<TvlGridTableView*>(Again->FindComponent(View->Name()));
  ASSERT_NE(nullptr, V);
  ExpectLayout(V, kStored);
  EXPECT_EQ(u"Seri No", V->Columns(0)->Caption());
}

// The Boolean parameter chooses whether the stored keys are lower-cased in the file before it is
// restored.
class ColumnIniTest : public ColumnTest, public ::testing::WithParamInterface<Boolean> {};

// With the parameter set the keys come back in another case, which the
// Turkish upper case would turn into other letters ("groupindex" is not
// "GROUPİNDEX"): stored names are identifiers and compare invariantly.
TEST_P(ColumnIniTest, TheLayoutRoundTripsThroughAnIniFile) {
  const std::string File = testing_support::MakeTempDir("column-layout") + "/layout.ini";
  const String Path(File.begin(), File.end());
  SetLayout(View, kStored);
  View->StoreToIniFile(Path);
  // The whole file is read into S, and each listed key, including its "=", is replaced in place by
  // its lower-case form.
  if (GetParam()) {
    std::ifstream In(File);
    std::stringstream Text;
    Text << In.rdbuf();
    In.close();
    std::string S = Text.str();
    for (const char* Key : {"GroupIndex=", "Width=", "Footer=", "GroupByBox=", "GroupFooters=", "NewItemRow="}) {
      std::string Lower(Key);
      for (char& Ch : Lower) Ch = char(std::tolower(static_cast<unsigned char>(Ch)));
      // The search resumes one character past each match, so every occurrence is replaced. The
      // lower-case key has the same length, so later offsets do not move.
      for (size_t At = S.find(Key); At != std::string::npos; At = S.find(Key, At + 1))
        S.replace(At, Lower.size(), Lower);
    }
    // The edited text overwrites the file before RestoreFromIniFile reads it.
    std::ofstream(File, std::ios::trunc) << S;
  }
  // Every field is set to differ from kStored, so only a full restore can make ExpectLayout pass.
  SetLayout(View, Layout{false, true, gfInvisible, false, 60, 60, -1});
  View->RestoreFromIniFile(Path);
  ExpectLayout(View, kStored);
}

// Two instantiations, one per parameter value: keys read as written, and keys lower-cased.
INSTANTIATE_TEST_SUITE_P(KeysAsWritten, ColumnIniTest, ::testing::Values(false));
INSTANTIATE_TEST_SUITE_P(KeysInLowerCase, ColumnIniTest, ::testing::Values(true));

}  // namespace

CL_IMPLEMENT_CLASS(TMergeHandlers)
CL_IMPLEMENT_CLASS(TStyleHandlers)
CL_IMPLEMENT_CLASS(TSizeHandler)
CL_IMPLEMENT_CLASS(TGridFreeingHandlers)
