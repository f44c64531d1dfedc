// An item's data binding (value type, filter criteria and the active entries
// of its filter drop-down) and its options and styles with their side effects.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lib/data/vlFilterConsts.h"
#include "lib/data/vlValueTypes.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/filtering/vlGridRecordViewFiltering.h"
#include "lib/grid/records/vlGridRecordViewBackgroundBitmaps.h"
#include "lib/grid/core/vlGridDataController.h"
#include "lib/grid/core/vlGridItemDataBinding.h"
#include "lib/grid/core/vlGridLevel.h"
#include "lib/grid/records/vlGridRecordViewItemOptions.h"
#include "lib/grid/records/vlGridRecordViewStyles.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Filer.h"
#include "platform/classes/FormText.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/ResStrings.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "tests/lib/grid/GridTestTableView.h"

namespace {

// Counts each DoChanged call in Changes, indexed by the change kind, so every kind the tests use
// must lie in 0 to 2; the count comes first and the inherited handling still runs.
class TBindingView : public gridtest::TTestTableView {
  CL_CLASS(TBindingView, gridtest::TTestTableView)
 public:
  int Changes[3] = {};

 protected:
  void DoChanged(TvlGridViewChangeKind AChangeKind) override {
    ++Changes[AChangeKind];
    inherited::DoChanged(AChangeKind);
  }
};
CL_IMPLEMENT_CLASS(TBindingView)

class ItemBindingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Registers the view class by name; the value-type test writes an item to a stream and reads
    // it back.
    RegisterClasses({ClassOf<TBindingView>()});
    Form = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
    Form->SetName(u"Form1");
    auto* Grid = New<TvlGrid>(static_cast<TComponent*>(Form));
    Grid->SetName(u"Grid1");
    Grid->SetParent(Form);
    View = static_cast<TBindingView*>(Grid->CreateView(ClassOf<TBindingView>()));
    View->SetName(u"Grid1View1");
    Grid->Levels()->Add()->SetGridView(View);
    // A: "Total", integers 1 to 4; B: "Name", texts "10" to "40".
    A = View->Items(1);
    B = View->Items(0);
    TvlCustomDataController* DC = View->DataController();
    DC->SetRecordCount(4);
    for (Integer R = 0; R < 4; ++R) {
      DC->SetValue(R, 1, R + 1);
      DC->SetValue(R, 0, Variant(IntToStr(10 * (R + 1))));
    }
    // With the filter active, criteria set by the tests really drop records, which
    // FilteredRecordCount checks later.
    DC->Filter()->SetActive(true);
  }
  void TearDown() override { FreeAndNil(Form); }

  TvlDataFilterCriteria* Filter() { return View->DataController()->Filter(); }
  // A's filter drop-down, values only.
  TvlGridFilterValueList* ListOf(TvlCustomGridTableItem* AItem) {
    // Each list is built against the view's filter criteria and kept in Lists, so the fixture's
    // destructor frees it.
    auto* L = New<TvlGridFilterValueList>(static_cast<TvlFilterCriteria*>(Filter()));
    Lists.push_back(L);
    AItem->DataBinding()->GetFilterValues(L, false, false, false);
    return L;
  }
  Integer EntryOf(TvlGridFilterValueList* AList, const Variant& AValue) {
    // Gives the index of the value entry, or a negative number when the value is not offered,
    // which the tests reject with ASSERT_GE.
    return AList->FindItemByKind(fviValue, AValue);
  }
  // Zeroes all three counters so a check counts only the changes made after it.
  void Reset() { View->Changes[0] = View->Changes[1] = View->Changes[2] = 0; }

  TForm* Form{};
  TBindingView* View{};
  TvlCustomGridTableItem* A{};
  TvlCustomGridTableItem* B{};
  std::vector<TvlGridFilterValueList*> Lists;

 public:
  ~ItemBindingTest() override {
    // Frees every list made by ListOf or pushed by a test body.
    for (auto* L : Lists) Free(L);
  }
};

// The default "String" is not stored. A recognised name reaches the data controller's value type
// for column 0. An unknown name leaves no class and an empty name.
TEST_F(ItemBindingTest, ValueTypeIsStoredOnlyWhenNotTheDefault) {
  TvlGridItemDataBinding* Binding = B->DataBinding();
  EXPECT_EQ(u"String", Binding->ValueType());
  EXPECT_FALSE(Binding->IsValueTypeStored());
  Binding->SetValueType(u"DateTime");
  EXPECT_EQ(ClassOf<TvlDateTimeValueType>(), View->DataController()->GetItemValueTypeClass(0));
  EXPECT_TRUE(Binding->IsValueTypeStored());
  Binding->SetValueType(u"NoSuchType");
  EXPECT_EQ(nullptr, Binding->ValueTypeClass());
  EXPECT_EQ(u"", Binding->ValueType());

  // The published ValueType travels with the item, written only when not "String".
  auto Write = [&] {
    // Streams B in binary into memory and copies the bytes out, so ObjectBinaryToText can search
    // the written text.
    std::unique_ptr<TMemoryStream, TObjectFree> S(New<TMemoryStream>());
    WriteComponentToStream(S.get(), B);
    return RawByteString(static_cast<const char*>(S->Memory()), size_t(S->Size()));
  };
  Binding->SetValueType(u"String");
  EXPECT_EQ(std::string::npos, ObjectBinaryToText(Write()).find("ValueType"));
  Binding->SetValueType(u"Currency");
  const RawByteString Written = Write();
  EXPECT_NE(std::string::npos, ObjectBinaryToText(Written).find("DataBinding.ValueType = 'Currency'"))
      << ObjectBinaryToText(Written);
  // Set back to the default before reading, so the read alone must restore "Currency".
  Binding->SetValueType(u"String");
  std::unique_ptr<TMemoryStream, TObjectFree> In(New<TMemoryStream>());
  In->WriteBuffer(Written.data(), Integer(Written.size()));
  In->SetPosition(0);
  ReadComponentFromStream(In.get(), B);
  EXPECT_EQ(u"Currency", Binding->ValueType());
  // Reading B leaves A's own value type as it was.
  EXPECT_EQ(u"Integer", A->DataBinding()->ValueType());
}

TEST_F(ItemBindingTest, FilteredAndTheDisplayFormat) {
  TvlGridItemDataBinding* Binding = A->DataBinding();
  EXPECT_FALSE(Binding->Filtered());
  // Filtered turns on only through AddToFilter; setting it false does remove the criteria.
  Binding->SetFiltered(true);  // does nothing
  EXPECT_FALSE(Binding->Filtered());
  Binding->AddToFilter(Filter()->Root(), foEqual, 2);
  EXPECT_TRUE(Binding->Filtered());
  EXPECT_EQ(u"2", Binding->FilterCriteriaItem()->DisplayValue());
  Binding->SetFiltered(false);
  EXPECT_FALSE(Binding->Filtered());

  EXPECT_FALSE(Binding->IsDisplayFormatDefined(true));
  struct THandler {
    void GetDataText(TvlCustomGridTableItem*, Integer, String&) {}
  } Handler;
  // Even an empty OnGetDataText handler counts as a defined display format, and the default values
  // provider agrees.
  A->SetOnGetDataText(TvlGetDataTextEvent(&Handler, &THandler::GetDataText));
  EXPECT_TRUE(Binding->IsDisplayFormatDefined(true));
  EXPECT_TRUE(Binding->GetDefaultValuesProvider()->IsDisplayFormatDefined(true));
}

TEST_F(ItemBindingTest, ActiveValueIndexesMapToAndFromCriteria) {
  TvlGridFilterValueList* ListA = ListOf(A);
  const Integer One = EntryOf(ListA, 1), Two = EntryOf(ListA, 2);
  ASSERT_GE(One, 0);
  ASSERT_GE(Two, 0);
  TvlGridIndexes Indexes;

  // One index under an AND root: one leaf on the root.
  A->DataBinding()->SetFilterActiveValueIndexes(ListA, {Two});
  EXPECT_EQ(1, Filter()->Root()->Count());
  EXPECT_FALSE(Filter()->Root()->Items(0)->IsGroup());
  A->DataBinding()->GetFilterActiveValueIndexes(ListA, Indexes);
  EXPECT_EQ(TvlGridIndexes{Two}, Indexes);

  // Two indexes: an OR group of two leaves, which maps back to both.
  A->DataBinding()->SetFilterActiveValueIndexes(ListA, {One, Two});
  ASSERT_EQ(1, Filter()->Root()->Count());
  auto* Group = dynamic_cast<TvlFilterCriteriaItemList*>(Filter()->Root()->Items(0));
  ASSERT_NE(nullptr, Group);
  EXPECT_EQ(fboOr, Group->BoolOperatorKind());
  EXPECT_EQ(2, Group->Count());
  A->DataBinding()->GetFilterActiveValueIndexes(ListA, Indexes);
  EXPECT_EQ((TvlGridIndexes{One, Two}), Indexes);
  // A in {1, 2} keeps rows 0 and 1 of the four, so two records pass.
  EXPECT_EQ(2, View->DataController()->FilteredRecordCount());

  // A = 1 and B = 20 on an AND root: A maps only its own leaf.
  A->DataBinding()->SetFilterActiveValueIndexes(ListA, {});
  // An empty index list removes A's criteria altogether.
  EXPECT_FALSE(A->DataBinding()->Filtered());
  A->DataBinding()->SetFilterActiveValueIndexes(ListA, {One});
  TvlGridFilterValueList* ListB = ListOf(B);
  // B's entries are texts, so the entry is looked up by the string "20", not by the integer 20.
  B->DataBinding()->SetFilterActiveValueIndexes(ListB, {EntryOf(ListB, Variant(u"20"))});
  // The root now holds two leaves: A = 1 and B = "20".
  EXPECT_EQ(2, Filter()->Root()->Count());
  A->DataBinding()->GetFilterActiveValueIndexes(ListA, Indexes);
  EXPECT_EQ(TvlGridIndexes{One}, Indexes);

  // Under a NOT group nothing maps.
  Filter()->Root()->SetBoolOperatorKind(fboNotAnd);
  A->DataBinding()->GetFilterActiveValueIndexes(ListA, Indexes);
  EXPECT_TRUE(Indexes.empty());
}

// The drop-down's (Blanks) and (NonBlanks) entries write conditions shown
// with the translated "blank" text.
TEST_F(ItemBindingTest, BlanksEntriesShowTheTranslatedBlankText) {
  static const auto Translate = [](PResStringRec R) -> String {
    // Only the blank caption is replaced; every other resource string comes from the default
    // loader.
    return R == &vlSFilterBlankCaption ? String(u"bo\u015F") : DefaultLoadResString(R);
  };
  TResStringLoaders Old = SetResStringLoaders({Translate, nullptr, nullptr});
  // Restores the old loaders even when an ASSERT in the loop ends the test early.
  Finally Restore([&] { SetResStringLoaders(Old); });
  // Row 3 of A becomes Null, which puts blank entries into the drop-down.
  View->DataController()->SetValue(3, 1, Null());  // the list offers blanks with a Null among the values
  auto* L = New<TvlGridFilterValueList>(static_cast<TvlFilterCriteria*>(Filter()));
  Lists.push_back(L);
  A->DataBinding()->GetFilterValues(L, false, false, false);
  const struct {
    TvlFilterValueItemKind Kind;
    TvlFilterOperatorKind Operator;
  } Cases[] = {{fviBlanks, foEqual}, {fviNonBlanks, foNotEqual}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(int(C.Kind));
    const Integer Index = L->FindItemByKind(C.Kind);
    ASSERT_GE(Index, 0);
    // Each pass replaces A's criteria, so the item read back belongs to the current case: (Blanks)
    // gives equal and (NonBlanks) gives not equal.
    L->ApplyFilter(A, Index, Filter()->Root(), true, false);
    TvlFilterCriteriaItem* Item = A->DataBinding()->FilterCriteriaItem();
    ASSERT_NE(nullptr, Item);
    EXPECT_EQ(C.Operator, Item->OperatorKind());
    EXPECT_EQ(u"bo\u015F", Item->DisplayValue());
  }
}

// --- Options and styles ---------------------------------------------------------------------------

TEST_F(ItemBindingTest, EachOptionReportsItsChangeKind) {
  TvlCustomGridTableItemOptions* O = A->Options();
  struct TRow {
    const char* Name;
    std::function<void(Boolean)> Set;
    int Kind;  // -1: no view change
  };
  // The first Set(true) must change nothing, so every option starts out true. For ShowEditButtons
  // true means isebDefault and false isebNever. For SortByDisplayText true means isbtDefault and
  // false isbtOn.
  const std::vector<TRow> Rows = {
      {"Editing", [&](Boolean V) { O->SetEditing(V); }, vcLayout},
      {"Filtering", [&](Boolean V) { O->SetFiltering(V); }, vcLayout},
      {"FilteringFilteredItemsList", [&](Boolean V) { O->SetFilteringFilteredItemsList(V); }, vcProperty},
      {"FilteringMRUItemsList", [&](Boolean V) { O->SetFilteringMRUItemsList(V); }, vcProperty},
      {"FilteringPopup", [&](Boolean V) { O->SetFilteringPopup(V); }, vcSize},
      {"FilteringPopupMultiSelect", [&](Boolean V) { O->SetFilteringPopupMultiSelect(V); }, vcProperty},
      {"Focusing", [&](Boolean V) { O->SetFocusing(V); }, vcProperty},
      {"Grouping", [&](Boolean V) { O->SetGrouping(V); }, vcProperty},
      {"IgnoreTimeForFiltering", [&](Boolean V) { O->SetIgnoreTimeForFiltering(V); }, -1},
      {"IncSearch", [&](Boolean V) { O->SetIncSearch(V); }, vcProperty},
      {"Moving", [&](Boolean V) { O->SetMoving(V); }, vcProperty},
      {"ShowCaption", [&](Boolean V) { O->SetShowCaption(V); }, vcSize},
      {"ShowEditButtons", [&](Boolean V) { O->SetShowEditButtons(V ? isebDefault : isebNever); }, vcSize},
      {"SortByDisplayText", [&](Boolean V) { O->SetSortByDisplayText(V ? isbtDefault : isbtOn); }, -1},
      {"Sorting", [&](Boolean V) { O->SetSorting(V); }, vcProperty},
  };
  for (const TRow& Row : Rows) {
    SCOPED_TRACE(Row.Name);
    Reset();
    Row.Set(true);  // unchanged: nothing
    EXPECT_EQ(0, View->Changes[0] + View->Changes[1] + View->Changes[2]);
    Row.Set(false);
    // A Kind of -1 matches no K, so such a row expects zero changes of every kind.
    for (int K = 0; K < 3; ++K) EXPECT_EQ(K == Row.Kind ? 1 : 0, View->Changes[K]) << K;
    // Restores the default, so the next row starts unchanged.
    Row.Set(true);
  }
}

TEST_F(ItemBindingTest, OptionsEndEditingFocusAndSearchOfTheirItem) {
  TvlCustomGridTableController* C = View->Controller();
  A->SetEditing(true);
  A->SetFocused(true);
  ASSERT_TRUE(A->Editing());
  // Turning Editing off ends an edit already running on the item.
  A->Options()->SetEditing(false);
  EXPECT_FALSE(A->Editing());

  // Incremental search ends only for the item being searched.
  C->SetIncSearchingItem(A);
  B->Options()->SetIncSearch(false);
  EXPECT_EQ(A, C->IncSearchingItem());
  // Only the item being searched ends the search; B's change at 441 left A searching.
  A->Options()->SetIncSearch(false);
  EXPECT_EQ(nullptr, C->IncSearchingItem());

  // Options assigned from another item with Focusing off take the focus away.
  B->Options()->SetFocusing(false);
  ASSERT_TRUE(A->Focused());
  // Assign copies B's Focusing and IncSearch, both off by now, and with Focusing off A loses the
  // focus.
  A->Options()->Assign(B->Options());
  EXPECT_FALSE(A->Focused());
  EXPECT_FALSE(A->Options()->Focusing());
  EXPECT_FALSE(A->Options()->IncSearch());
}

TEST_F(ItemBindingTest, ContentStylesComeFromTheEventTheItemOrTheDefaults) {
  TvlCustomGridTableItemStyles* S = A->Styles();
  std::unique_ptr<TvlStyle, TObjectFree> Red(New<TvlStyle>(static_cast<TComponent*>(nullptr)));
  std::unique_ptr<TvlStyle, TObjectFree> Blue(New<TvlStyle>(static_cast<TComponent*>(nullptr)));
  Red->SetColor(clRed);
  Blue->SetColor(clBlue);
  // Refresh(2) gives the view data two records, reached by index 0 and 1.
  View->ViewData()->Refresh(2);
  TvlCustomGridRecord* First = View->ViewData()->GetRecordByIndex(0);
  TvlCustomGridRecord* Second = View->ViewData()->GetRecordByIndex(1);
  TvlViewParams P;
  // With no event and no item style, the colour comes from the defaults; it is saved to compare
  // after the item style is cleared.
  S->GetContentParams(First, P);
  const TColor Default = P.Color;
  S->SetContent(Red.get());
  S->GetContentParams(First, P);
  EXPECT_EQ(clRed, P.Color);

  struct THandler {
    TvlStyle* ForSecond;
    void GetStyle(TvlCustomGridView*, TvlCustomGridRecord* ARecord, TvlCustomGridTableItem*,
                  TvlStyle*& AStyle) {
      // The handler sets a style only for the record with index 1 and leaves AStyle as given for
      // any other record.
      if (ARecord->Index() == 1) AStyle = ForSecond;
    }
  } Handler{Blue.get()};
  Reset();
  S->SetOnGetContentStyle(TvlGridGetCellStyleEvent(&Handler, &THandler::GetStyle));
  // Setting the event handler counts as one property change of the view.
  EXPECT_EQ(1, View->Changes[vcProperty]);
  S->GetContentParams(Second, P);
  EXPECT_EQ(clBlue, P.Color);
  S->GetContentParams(First, P);  // the handler gives nil: the item's style
  EXPECT_EQ(clRed, P.Color);
  // Once the item style is cleared, the colour falls back to the saved default.
  S->SetContent(nullptr);
  S->GetContentParams(First, P);
  EXPECT_EQ(Default, P.Color);
}

}  // namespace

namespace {

TEST_F(ItemBindingTest, TableBackgroundBitmapsFallBackToTheViewsStyles) {
  auto* Bitmaps = dynamic_cast<TvlCustomGridTableBackgroundBitmaps*>(View->BackgroundBitmaps());
  ASSERT_NE(nullptr, Bitmaps);
  // Each bitmap gets its own width, 3, 4 or 5, so the checks can tell which source GetBitmap
  // returned.
  auto Filled = [](Integer AWidth) {
    TBitmap* B = New<TBitmap>();
    B->SetSize(AWidth, 2);
    return B;
  };
  std::unique_ptr<TBitmap, TObjectFree> ForContentStyle(Filled(3)), ForFilterBoxStyle(Filled(4)),
      Own(Filled(5));
  std::unique_ptr<TvlStyle, TObjectFree> ContentStyle(New<TvlStyle>(static_cast<TComponent*>(nullptr)));
  std::unique_ptr<TvlStyle, TObjectFree> FilterBoxStyle(New<TvlStyle>(static_cast<TComponent*>(nullptr)));
  ContentStyle->SetBitmap(ForContentStyle.get());
  FilterBoxStyle->SetBitmap(ForFilterBoxStyle.get());
  // With no own bitmap and no view style, the content has no bitmap.
  EXPECT_EQ(nullptr, Bitmaps->GetBitmap(TvlCustomGridTableBackgroundBitmaps::bbContent));
  // View style index 1 feeds the content bitmap and index 4 the filter box bitmap.
  View->Styles()->SetIndexedStyle(1, ContentStyle.get());
  View->Styles()->SetIndexedStyle(4, FilterBoxStyle.get());
  EXPECT_EQ(3, Bitmaps->GetBitmap(TvlCustomGridTableBackgroundBitmaps::bbContent)->Width());
  EXPECT_EQ(4, Bitmaps->GetBitmap(TvlCustomGridTableBackgroundBitmaps::bbFilterBox)->Width());

  Reset();
  Bitmaps->SetContent(Own.get());
  // The view's own bitmap overrides the style's, width 5 against 3, and setting it counts as one
  // layout change.
  EXPECT_EQ(1, View->Changes[vcLayout]);
  EXPECT_EQ(5, Bitmaps->GetBitmap(TvlCustomGridTableBackgroundBitmaps::bbContent)->Width());
  // Assigned to another view's bitmaps: the content and the filter box travel.
  auto* Other = static_cast<TBindingView*>(View->Grid()->CreateView(ClassOf<TBindingView>()));
  Other->BackgroundBitmaps()->Assign(Bitmaps);
  EXPECT_EQ(
      5, static_cast<TvlCustomGridTableBackgroundBitmaps*>(Other->BackgroundBitmaps())->Content()->Width());
  // Clears the view's styles before the local styles are freed at the end of the test, so the view
  // no longer refers to them when TearDown frees the form.
  View->Styles()->SetIndexedStyle(1, nullptr);
  View->Styles()->SetIndexedStyle(4, nullptr);
}

}  // namespace
