// The record view base: item IDs, indexes and the visible list, the reaction
// to each data-controller notification, the navigator's sixteen buttons, the
// clipboard text of grouped, filtered and selected rows, the filter and its
// remembered filters in a stored layout (bad texts refused), and the styles.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lib/data/vlFilter.h"
#include "lib/foundation/vlStyles.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/records/vlGridRecordView.h"
#include "lib/grid/core/vlGridDataController.h"
#include "lib/grid/core/vlGridLevel.h"
#include "lib/grid/filtering/vlGridRecordViewFiltering.h"
#include "lib/grid/records/vlGridRecordViewItem.h"
#include "lib/grid/records/vlGridRecordViewItemOptions.h"
#include "lib/grid/records/vlGridRecordViewOptions.h"
#include "lib/grid/records/vlGridRecordViewStyles.h"
#include "lib/lookandfeel/vlLookAndFeelPainters.h"
#include "platform/classes/IniFiles.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Variants.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Windows.h"
#include "tests/lib/grid/GridTestTableView.h"
#include "tests/support/TestSupport.h"

namespace {

// Tests a grid's record view by building, for each test, a form that owns a grid with one level
// holding a TView, and then driving that view through its public calls. TView records which
// notification reactions run and creates TNavController as its controller. TNavController records
// each navigator request as a short text line, so expectations compare logged lines rather than
// anything drawn. Fixture subclasses add records and helpers for reading the clipboard, rewriting
// single values in a stored INI layout and making colour styles in a repository. Everything
// created with the form as owner is freed with it in TearDown.
template <class T>
using Owned = std::unique_ptr<T, TObjectFree>;

// Narrows each code unit to a char, so the comparisons are exact only for texts whose characters
// fit in one byte, as all the expected texts here do.
std::string S(const String& A) { return std::string(A.begin(), A.end()); }
// Widens each byte of an ASCII test literal into one code unit; it is the reverse of S for such
// texts.
String U(const std::string& A) { return String(A.begin(), A.end()); }

// The clipboard's text (its Unicode text format).
String ClipboardText() {
  using namespace win;
  // An empty text comes back when the clipboard cannot be opened, so a failed open shows as a
  // mismatched expectation rather than an error.
  String Text;
  if (!OpenClipboard(nullptr)) return Text;
  if (HANDLE H = GetClipboardData(CF_UNICODETEXT))
    if (auto* P = static_cast<const Char*>(GlobalLock(H))) {
      // The length is bounded both by the block size in characters and by the first null, so a
      // block without a terminator is never read past its end.
      const size_t Max = GlobalSize(H) / sizeof(Char);
      size_t N = 0;
      while (N < Max && P[N]) ++N;
      Text.assign(P, N);
      GlobalUnlock(H);
    }
  // Reached whether or not Unicode text was present, so the clipboard is released on every path
  // after a successful open.
  CloseClipboard();
  return Text;
}

// A controller that logs the navigator's requests and answers "may" to all.
class TNavController : public gridtest::TLogController {
  CL_CLASS(TNavController, gridtest::TLogController)
 public:
  // Each override below turns its call into one text line in the inherited Log, which the tests
  // compare as whole vectors.
  void Say(const std::string& A) { Log.push_back(A); }
  Boolean GoToFirst(Boolean ASync) override {
    // Flag adds " 1" or " 0" per boolean, so GoToFirst(true) logs "first 1".
    Say("first" + Flag(ASync));
    return true;
  }
  Boolean GoToLast(Boolean AGoIntoDetail, Boolean ASync) override {
    Say("last" + Flag(AGoIntoDetail) + Flag(ASync));
    return true;
  }
  Boolean GoToNext(Boolean AGoIntoDetail, Boolean ASync) override {
    // Logs whether appending was allowed at the moment of the call; the NBDI_NEXT button gives
    // "next 0 1 noappend", which shows that the button switched appending off for its own step.
    Say("next" + Flag(AGoIntoDetail) + Flag(ASync) + (AllowAppendRecord() ? " append" : " noappend"));
    return true;
  }
  Boolean GoToPrev(Boolean AGoIntoDetail, Boolean ASync) override {
    Say("prev" + Flag(AGoIntoDetail) + Flag(ASync));
    return true;
  }
  void FocusNextPage(Boolean ASync) override { Say("nextpage" + Flag(ASync)); }
  void FocusPrevPage(Boolean ASync) override { Say("prevpage" + Flag(ASync)); }
  void CreateNewRecord(Boolean AtEnd) override { Say(AtEnd ? "append" : "insert"); }
  void DeleteSelection() override { Say("delete"); }
  void FocusedRecordChanged(Integer APrev, Integer AFocused, Boolean ANew) override {
    // Only the row indexes and the new-item flag are logged, so a change from row 0 to 1 with the
    // flag set reads "focus 0>1+new" whatever the record indexes are.
    Say("focus " + std::to_string(APrev) + ">" + std::to_string(AFocused) + (ANew ? "+new" : ""));
  }
  static std::string Flag(Boolean B) { return B ? " 1" : " 0"; }
};
CL_IMPLEMENT_CLASS(TNavController)

// The test view with its notification reactions logged.
class TView : public gridtest::TTestTableView {
  CL_CLASS(TView, gridtest::TTestTableView)
 public:
  std::vector<std::string> Reactions;
  Boolean LogReactions = false;
  // The cast relies on GetControllerClass below naming TNavController as the class of this view's
  // controller.
  TNavController* Nav() const { return static_cast<TNavController*>(Controller()); }
  // Logging is gated by LogReactions so that adding records during setup leaves no entries; the
  // inherited call keeps the view's normal reaction.
  void DataChanged() override {
    if (LogReactions) Reactions.push_back("data");
    inherited::DataChanged();
  }
  void DataLayoutChanged() override {
    if (LogReactions) Reactions.push_back("layout");
    inherited::DataLayoutChanged();
  }
  void RecordChanged(Integer ARecordIndex) override {
    // This override and the three that follow only log and do not call inherited, so in TView
    // these notifications have no further effect; the selection test below calls the base method
    // directly for that reason.
    if (LogReactions) Reactions.push_back("record " + std::to_string(ARecordIndex));
  }
  void SearchChanged() override {
    if (LogReactions) Reactions.push_back("search");
  }
  void SelectionChanged(TvlSelectionChangedInfo* AInfo) override {
    // For an info made with CreateEx(1, 0) this logs "selection 2", as the notification test
    // expects.
    if (LogReactions) Reactions.push_back("selection " + std::to_string(AInfo->Count()));
  }
  void GroupingChanging() override {
    if (LogReactions) Reactions.push_back("grouping");
  }
  void RefreshNavigators() override {
    // The tests expect this entry to come last, after the reaction to each notification.
    if (LogReactions) Reactions.push_back("navigators");
    inherited::RefreshNavigators();
  }

 protected:
  TvlCustomGridControllerClass GetControllerClass() override { return ClassOf<TNavController>(); }
};
CL_IMPLEMENT_CLASS(TView)

class TableViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The form has no owner and is freed in TearDown; the grid has the form as owner, so it goes
    // with the form.
    Form = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
    Form->SetName(u"Form1");
    Grid = New<TvlGrid>(static_cast<TComponent*>(Form));
    Grid->SetName(u"Grid1");
    Grid->SetParent(Form);
    // The view is created through the grid and then set on a new level, which makes it the grid's
    // shown view.
    View = static_cast<TView*>(Grid->CreateView(ClassOf<TView>()));
    View->SetName(u"View1");
    Grid->Levels()->Add()->SetGridView(View);
  }
  // Freeing the form also frees every item that NewItem created with the form as owner.
  void TearDown() override { FreeAndNil(Form); }

  TvlCustomDataController* DC() const { return View->DataController(); }
  void AddRecord(const String& AName, Integer ATotal) {
    // AppendRecord returns the new record's index; the name goes in column 0 and the total in
    // column 1.
    const Integer R = DC()->AppendRecord();
    DC()->SetValue(R, 0, Variant(AName));
    DC()->SetValue(R, 1, ATotal);
  }
  TvlCustomGridTableItem* NewItem(const String& AName) {
    // The item is owned by the form but takes its ID and index from the view it is added to.
    auto* Item = New<TvlCustomGridTableItem>(static_cast<TComponent*>(Form));
    Item->SetName(AName);
    View->AddItem(Item);
    return Item;
  }
  // Total greater than AMin.
  void FilterTotalAbove(TvlDataFilterCriteria* AFilter, Integer AMin) {
    // BeginUpdate and EndUpdate group the clear and the add into one change; Clear drops earlier
    // criteria, so a second call replaces the filter rather than extending it.
    AFilter->BeginUpdate();
    AFilter->Clear();
    // Item 1 is the total column; the second AMin argument is the display text of the criterion.
    AFilter->AddItem(AFilter->Root(), View->Items(1), foGreater, AMin, IntToStr(AMin));
    AFilter->EndUpdate();
  }
  std::string ItemsByIndex() {
    std::string R;
    for (Integer I = 0; I < View->ItemCount(); ++I)
      R += (I ? " " : "") + S(View->Items(I)->Name()) + "#" + std::to_string(View->Items(I)->ID());
    return R;
  }

  TForm* Form{};
  TvlGrid* Grid{};
  TView* View{};
};

// --- Items ------------------------------------------------------------------------------------------

TEST_F(TableViewTest, ItemIDsAreGivenInOrderAndOnlyTheLastIsGivenBack) {
  // The view starts with two unnamed items, IDs 0 and 1.
  TvlCustomGridTableItem* A = NewItem(u"A");
  TvlCustomGridTableItem* B = NewItem(u"B");
  TvlCustomGridTableItem* C = NewItem(u"C");
  // The two starting items hold IDs 0 and 1, so A, B and C get 2, 3 and 4.
  EXPECT_EQ(2, A->ID());
  EXPECT_EQ(4, C->ID());
  // Freeing B moves C's index down from 4 to 3, but the next ID stays 5 because 3 was not the
  // highest ID.
  Free(B);  // a middle ID is not given back
  EXPECT_EQ(2, A->Index());
  EXPECT_EQ(3, C->Index());
  EXPECT_EQ(-1, View->IndexOfItem(B));
  TvlCustomGridTableItem* D = NewItem(u"D");
  EXPECT_EQ(5, D->ID());
  // Freeing D (5) and then C (4) gives both IDs back one after the other, so E gets 4 and F gets
  // 5.
  Free(D);  // the last one is
  Free(C);
  EXPECT_EQ(4, NewItem(u"E")->ID());
  EXPECT_EQ(5, NewItem(u"F")->ID());

  struct TCase {
    String Name;
    const char* Found;
  };
  // Per these cases an item is found by the text of its ID: "2" finds A and "4" finds E, while an
  // empty text, an unused ID and a non-numeric text find nothing.
  for (const TCase& Case : std::vector<TCase>{{u"2", "A"}, {u"4", "E"}, {u"", nullptr}, {u"9", nullptr},
                                              {u"x", nullptr}}) {
    TvlCustomGridTableItem* Found = View->FindItemByObjectName(Case.Name);
    EXPECT_EQ(Case.Found ? std::string(Case.Found) : std::string(), Found ? S(Found->Name()) : std::string())
        << S(Case.Name);
  }
  EXPECT_EQ(A, View->FindItemByName(u"A"));
  EXPECT_EQ(A, View->FindItemByID(2));
  // ID 3 belonged to the freed B, so no item answers it.
  EXPECT_EQ(nullptr, View->FindItemByID(3));
}

TEST_F(TableViewTest, ChangeItemIndexClampsAndKeepsTheVisibleListInItemOrder) {
  NewItem(u"A");
  NewItem(u"B");
  View->Items(0)->SetName(u"N");
  View->Items(1)->SetName(u"T");
  struct TCase {
    const char* Item;
    Integer To;
    const char* Order;
  };
  // B to -5 is clamped to index 0 and B to 7 to the last index 3; moving A to 1 twice gives the
  // same order, so a move to the current index changes nothing; N to 3 goes to the end.
  const TCase Cases[] = {
      {"B", -5, "B#3 N#0 T#1 A#2"},
      {"B", 7, "N#0 T#1 A#2 B#3"},
      {"A", 1, "N#0 A#2 T#1 B#3"},
      {"A", 1, "N#0 A#2 T#1 B#3"},
      {"N", 3, "A#2 T#1 B#3 N#0"},
  };
  for (const TCase& Case : Cases) {
    View->ChangeItemIndex(View->FindItemByName(U(Case.Item)), Case.To);
    EXPECT_EQ(Case.Order, ItemsByIndex()) << Case.Item << " to " << Case.To;
    // After every move each item's Index must equal its position, so every shifted item is
    // renumbered, not just the moved one.
    for (Integer I = 0; I < View->ItemCount(); ++I) EXPECT_EQ(I, View->Items(I)->Index());
  }
  // The hidden T is skipped while the visible list keeps item order, which gives A0 B1 N2, and T's
  // visible index becomes -1.
  View->FindItemByName(u"T")->SetVisible(false);
  std::string Visible;
  for (Integer I = 0; I < View->VisibleItemCount(); ++I)
    Visible += S(View->VisibleItems(I)->Name()) + std::to_string(View->VisibleItems(I)->VisibleIndex());
  EXPECT_EQ("A0B1N2", Visible);
  EXPECT_EQ(-1, View->FindItemByName(u"T")->VisibleIndex());
}

TEST_F(TableViewTest, HidingTheFocusedItemMovesTheFocusAndEndsItsSearch) {
  TvlCustomGridTableItem* Name = View->Items(0);
  TvlCustomGridTableItem* Total = View->Items(1);
  View->Controller()->SetFocusedItem(Name);
  // Name gets both the focus and the incremental search before it is hidden.
  View->Controller()->SetIncSearchingItem(Name);
  // The log is cleared so that only calls caused by hiding Name are counted.
  View->Nav()->Log.clear();
  Name->SetVisible(false);
  // The focus moves to the next visible item, which is Total.
  EXPECT_EQ(Total, View->Controller()->FocusedItem());
  EXPECT_EQ(nullptr, View->Controller()->IncSearchingItem());
  // The view ends the search; the controller ends it again on each focus change.
  EXPECT_LE(1, std::count(View->Nav()->Log.begin(), View->Nav()->Log.end(), "cancelsearch"));

  // With no visible item left the controller has no focused item.
  Total->SetVisible(false);
  EXPECT_EQ(nullptr, View->Controller()->FocusedItem());
  Name->SetVisible(true);  // no item focused: the shown one takes the focus
  EXPECT_EQ(Name, View->Controller()->FocusedItem());
}

// --- Notifications ----------------------------------------------------------------------------------

TEST_F(TableViewTest, EachNotificationHasItsReactionThenTheNavigatorsRefresh) {
  AddRecord(u"a", 1);
  AddRecord(u"b", 2);
  struct TCase {
    // Make builds a fresh info for each case, Reactions lists the entries TView should log, and
    // Controller lists the "focus" lines TNavController should log.
    std::function<TvlUpdateControlInfo*()> Make;
    std::vector<std::string> Reactions;
    std::vector<std::string> Controller;
  };
  const TCase Cases[] = {
      {[] { return New<TvlDataChangedInfo>(); }, {"data", "navigators"}, {}},
      {[] { return New<TvlLayoutChangedInfo>(); }, {"layout", "navigators"}, {}},
      {[] {
         // The focus change causes no view reaction of its own; it reaches the controller, which
         // logs rows 0 and 1 with the new-item flag, while record indexes 5 and 6 do not appear.
         auto* I = New<TvlFocusedRecordChangedInfo>();
         I->PrevFocusedRowIndex = 0;
         I->FocusedRowIndex = 1;
         I->PrevFocusedRecordIndex = 5;
         I->FocusedRecordIndex = 6;
         I->NewItemRowFocusingChanged = true;
         return I;
       },
       {"navigators"},
       {"focus 0>1+new"}},
      {[] { return NewBy<TvlSelectionChangedInfo>(&TvlSelectionChangedInfo::CreateEx, 1, 0); },
       {"selection 2", "navigators"},
       {}},
      {[] { return New<TvlSearchChangedInfo>(); }, {"search", "navigators"}, {}},
      {[] {
         auto* I = New<TvlUpdateRecordInfo>();
         I->RecordIndex = 1;
         return I;
       },
       {"record 1", "navigators"},
       {}},
      {[] { return New<TvlGroupingChangingInfo>(); }, {"grouping", "navigators"}, {}},
      {[] { return New<TvlBookmarkChangedInfo>(); }, {"navigators"}, {}},
  };
  // Logging starts after the two records are added so their notifications are not counted.
  View->LogReactions = true;
  for (const TCase& Case : Cases) {
    View->Reactions.clear();
    View->Nav()->Log.clear();
    // The info is freed through TObjectFree at the end of each case.
    std::unique_ptr<TvlUpdateControlInfo, TObjectFree> Info(Case.Make());
    View->DataControllerUpdate(Info.get());
    EXPECT_EQ(Case.Reactions, View->Reactions) << S(Info->ClassName());
    std::vector<std::string> Focus;
    for (const std::string& L : View->Nav()->Log)
      if (L.rfind("focus", 0) == 0) Focus.push_back(L);
    EXPECT_EQ(Case.Controller, Focus) << S(Info->ClassName());
  }
}

TEST_F(TableViewTest, ASelectionChangeRepaintsItsRowsAndWithoutRowsRelayouts) {
  // Four records, r0 to r3, so rows 1 and 3 both exist.
  for (Integer I = 0; I < 4; ++I) AddRecord(u"r" + IntToStr(I), I);
  Integer Fired = 0;
  // Counts how often OnSelectionChanged runs.
  struct THandler : TObject {
    Integer* Count{};
    void Changed(TObject*) { ++*Count; }
  } Handler;
  Handler.Count = &Fired;
  View->SetOnSelectionChanged(TNotifyEvent(&Handler, &THandler::Changed));
  for (Integer I : {1, 3}) {
    // Rows 1 and 3 are shown and bound to their records, so these are the only drawn rows a
    // selection change can repaint.
    View->Shown()->Show(I);
    View->Shown()->Shown[size_t(I)]->SetGridRecord(View->ViewData()->GetRecordByIndex(I));
  }
  // Cleared so that only rectangles repainted by the selection change are compared.
  View->CountingPainter()->Rects.clear();
  {
    std::unique_ptr<TvlUpdateControlInfo, TObjectFree> Info(
        NewBy<TvlSelectionChangedInfo>(&TvlSelectionChangedInfo::CreateEx, 1, 3));
    // The qualified call skips TView's logging-only override and runs the base reaction; the range
    // 1 to 3 holds shown rows 1 and 3 only, so exactly their two rectangles are repainted.
    View->TvlCustomGridTableView::SelectionChanged(static_cast<TvlSelectionChangedInfo*>(Info.get()));
  }
  std::vector<TRect> Expected{TRect{0, 10, 200, 20}, TRect{0, 30, 200, 40}};
  EXPECT_EQ(Expected, View->CountingPainter()->Rects);
  EXPECT_EQ(1, Fired);
  View->Kinds.clear();
  View->CountingPainter()->Rects.clear();
  {
    // An info without a row range repaints no single rows (the view lays itself out again
    // instead), but the handler still runs a second time.
    std::unique_ptr<TvlUpdateControlInfo, TObjectFree> Info(New<TvlSelectionChangedInfo>());
    View->TvlCustomGridTableView::SelectionChanged(static_cast<TvlSelectionChangedInfo*>(Info.get()));
  }
  EXPECT_TRUE(View->CountingPainter()->Rects.empty());
  EXPECT_EQ(2, Fired);
}

// --- Navigator --------------------------------------------------------------------------------------

TEST_F(TableViewTest, TheSixteenNavigatorButtonsDoTheirActions) {
  for (Integer I = 0; I < 3; ++I) AddRecord(u"r" + IntToStr(I), I);
  // Focus on the middle row, so both prior and next have a row to move to.
  DC()->ChangeFocusedRowIndex(1);
  struct THandler : TObject {
    std::vector<std::string>* Log{};
    // Setting ADone stops the view's own filter dialog; the line goes into the controller's log so
    // every button is checked against one list.
    void Customize(TvlCustomGridTableView*, Boolean& ADone) {
      Log->push_back("filter builder");
      ADone = true;
    }
  } Handler;
  Handler.Log = &View->Nav()->Log;
  View->SetOnFilterCustomization(TvlGridFilterCustomizationEvent(&Handler, &THandler::Customize));
  struct TCase {
    Integer Button;
    const char* Logged;
  };
  // Each button calls one controller method: the moves pass ASync as 1 and AGoIntoDetail as 0, and
  // insert and append differ only in AtEnd.
  const TCase Moves[] = {
      {NBDI_FIRST, "first 1"},       {NBDI_PRIORPAGE, "prevpage 1"}, {NBDI_PRIOR, "prev 0 1"},
      {NBDI_NEXT, "next 0 1 noappend"}, {NBDI_NEXTPAGE, "nextpage 1"}, {NBDI_LAST, "last 0 1"},
      {NBDI_INSERT, "insert"},       {NBDI_APPEND, "append"},       {NBDI_DELETE, "delete"},
      {NBDI_FILTER, "filter builder"},
  };
  for (const TCase& Case : Moves) {
    View->Nav()->Log.clear();
    View->NavigatorButtonClick(Case.Button);
    EXPECT_EQ(std::vector<std::string>{Case.Logged}, View->Nav()->Log) << Case.Button;
  }
  EXPECT_TRUE(View->Controller()->AllowAppendRecord());  // the next button switched it off for its step only

  // The data controller's own buttons.
  View->NavigatorButtonClick(NBDI_EDIT);
  // The edit button puts the data controller into editing on the focused row 1.
  EXPECT_TRUE(DC()->IsEditing());
  DC()->SetEditValue(0, Variant(String(u"changed")), evsValue);
  View->Nav()->Log.clear();
  // Posting writes the editor value into record 1.
  View->NavigatorButtonClick(NBDI_POST);
  EXPECT_FALSE(DC()->IsEditing());
  ASSERT_FALSE(View->Nav()->Log.empty());
  EXPECT_EQ("updaterecord", View->Nav()->Log.front());  // the editor's value first
  EXPECT_EQ(u"changed", VarToStr(DC()->GetValue(1, 0)));
  View->NavigatorButtonClick(NBDI_EDIT);
  DC()->SetEditValue(0, Variant(String(u"dropped")), evsValue);
  // Cancel drops the edit value, so record 1 keeps "changed".
  View->NavigatorButtonClick(NBDI_CANCEL);
  EXPECT_FALSE(DC()->IsEditing());
  EXPECT_EQ(u"changed", VarToStr(DC()->GetValue(1, 0)));
  // The bookmark is saved while row 1 is focused.
  View->NavigatorButtonClick(NBDI_SAVEBOOKMARK);
  EXPECT_TRUE(View->HasSavedBookmark());
  DC()->ChangeFocusedRowIndex(2);
  // The focus was moved to row 2 first, so returning to row 1 proves the saved bookmark was used.
  View->NavigatorButtonClick(NBDI_GOTOBOOKMARK);
  EXPECT_EQ(1, DC()->FocusedRowIndex());
  // Refreshing keeps all three rows and the focus on row 1.
  View->NavigatorButtonClick(NBDI_REFRESH);
  EXPECT_EQ(3, DC()->GetRowCount());
  EXPECT_EQ(1, DC()->FocusedRowIndex());
  // The view is its navigator buttons' control, and does not ask to confirm deletion itself.
  EXPECT_FALSE(View->NavigatorButtons()->ConfirmDelete());
  EXPECT_EQ(static_cast<IvlNavigator*>(View), View->NavigatorButtons()->OnGetControl()());
}

TEST_F(TableViewTest, TheFilterBuilderReadsTheFilterableItems) {
  // An item with filtering switched off is left out of the filter builder's list but stays in the
  // view.
  NewItem(u"Hidden")->Options()->SetFiltering(false);
  View->Items(1)->SetAlternateCaption(u"Sum");
  // The same view is read through its filter-control interface, which counts only the filterable
  // items.
  IvlFilterControl* Control = View;
  ASSERT_EQ(2, Control->ItemCount());  // the view itself still counts three items
  EXPECT_EQ(3, View->ItemCount());
  String Caption, Name;
  // The caption comes from the alternate caption set above.
  Control->ItemCaption(1, Caption);
  EXPECT_EQ(u"Sum", Caption);
  EXPECT_EQ(View->Items(1), Control->ItemLink(1));
  // Here link ID 1 matches the total item's ID, 1.
  EXPECT_EQ(1, Control->ItemLinkID(1));
  EXPECT_EQ(DC()->Filter(), Control->FilterCriteria());
  // The total item's values are reported as integers.
  EXPECT_EQ(ClassOf<TvlIntegerValueType>(), Control->ItemValueType(1));
}

// --- Clipboard --------------------------------------------------------------------------------------

class ClipboardTest : public TableViewTest {
 protected:
  std::string Copy(Boolean ACopyAll) {
    // True copies every row; false copies only the selected rows.
    View->CopyToClipboard(ACopyAll);
    return S(ClipboardText());
  }
  void AddRecords() {
    // Names and totals are not in sorted order, so grouping and filtering below visibly change the
    // output.
    AddRecord(u"b", 7);
    AddRecord(u"a", 3);
    AddRecord(u"b", 9);
    AddRecord(u"a", 1);
  }
};

TEST_F(ClipboardTest, AllRowsWithCaptionsAndNoLineEndAfterTheLast) {
  AddRecords();
  View->Items(1)->SetAlternateCaption(u"Sum");
  // Captions form the first line, cells are split by tabs and rows by CR LF, and no line end
  // follows the last row.
  EXPECT_EQ("Name\tSum\r\nb\t7\r\na\t3\r\nb\t9\r\na\t1", Copy(true));
  View->TableOptionsBehavior()->SetCopyCaptionsToClipboard(false);
  EXPECT_EQ("b\t7\r\na\t3\r\nb\t9\r\na\t1", Copy(true));
  View->Items(0)->SetVisible(false);  // only visible items are copied
  EXPECT_EQ("7\r\n3\r\n9\r\n1", Copy(true));
}

TEST_F(ClipboardTest, AGroupedViewWritesGroupRowsUpToTheirLevel) {
  AddRecords();
  // Grouping by name orders the groups a then b.
  View->Items(0)->SetGroupIndex(0);
  DC()->Groups()->FullExpand();
  // The group rows give only the grouped value, in the first column.
  EXPECT_EQ("Name\tTotal\r\na\r\na\t3\r\na\t1\r\nb\r\nb\t7\r\nb\t9", Copy(true));
  // Collapsed groups show only their group rows, so only these are copied.
  DC()->Groups()->FullCollapse();
  EXPECT_EQ("Name\tTotal\r\na\r\nb", Copy(true));
}

TEST_F(ClipboardTest, AFilteredViewAndTheSelectedRowsOnly) {
  AddRecords();
  View->TableOptionsSelection()->SetMultiSelect(true);
  // Total above 2 hides the record a/1, leaving three rows.
  FilterTotalAbove(DC()->Filter(), 2);
  DC()->Filter()->SetActive(true);
  EXPECT_EQ("Name\tTotal\r\nb\t7\r\na\t3\r\nb\t9", Copy(true));
  // Rows 0 and 2 of the filtered view are b/7 and b/9.
  DC()->ChangeRowSelection(0, true);
  DC()->ChangeRowSelection(2, true);
  EXPECT_EQ("Name\tTotal\r\nb\t7\r\nb\t9", Copy(false));
  View->TableOptionsBehavior()->SetCopyCaptionsToClipboard(false);
  DC()->ClearSelection();
  // With no selection and no captions the copy is an empty text.
  EXPECT_EQ("", Copy(false));
}

TEST_F(ClipboardTest, AnEmptyViewPutsTheCaptionLineAlone) {
  EXPECT_EQ("Name\tTotal", Copy(true));
}

// A copy of many rows is written in pieces into the clipboard's block, whose
// size is estimated from the first rows: rows far longer after those (the
// estimate falls short) and a quoted cell still give the whole text.
TEST_F(ClipboardTest, ALargeCopyOutgrowingItsEstimateKeepsEveryRow) {
  // The first 1500 names are one character long, so an estimate from the first rows is far below
  // the later 60-character names.
  const String Long(60, u'x');
  std::string Expected = "Name\tTotal";
  DC()->BeginUpdate();
  for (Integer I = 0; I < 6000; ++I) {
    // Row 4000 holds a tab and is expected in quotes, so quoting is checked after the block has
    // grown.
    const String Name = I < 1500 ? u"r" : I == 4000 ? u"a\tb" : Long + IntToStr(I);
    AddRecord(Name, I);
    Expected += "\r\n" + (I == 4000 ? std::string("\"a\tb\"") : S(Name)) + "\t" + std::to_string(I);
  }
  DC()->EndUpdate();
  EXPECT_EQ(Expected, Copy(true));
}

// --- Stored filters ---------------------------------------------------------------------------------

class StoredFilterTest : public TableViewTest {
 protected:
  void SetUp() override {
    TableViewTest::SetUp();
    // Each test writes its layout into its own temporary directory.
    Dir = testing_support::MakeTempDir("gridfilter");
    // Six records, r0 to r5, have totals 0 to 5.
    for (Integer I = 0; I < 6; ++I) AddRecord(u"r" + IntToStr(I), I);
  }
  String Ini() const { return U(Dir + "/layout.ini"); }
  // The filter is compared as its stored hex text, so two filters match when they serialize the
  // same way.
  std::string FilterText() { return S(vlGridFilterToHexText(DC()->Filter())); }
  std::vector<std::string> MRUTexts() {
    std::vector<std::string> R;
    TvlGridFilterMRUItems* Items = View->Filtering()->MRUItems();
    for (Integer I = 0; I < Items->Count(); ++I) R.push_back(S(vlGridFilterToHexText(Items->FilterItems(I)->Filter)));
    return R;
  }
  // Rewrites one stored value of the view in the INI file.
  void Replace(const String& AName, const String& AValue) {
    // The whole INI file is loaded, the value is changed in every section that has it, and
    // UpdateFile writes it back; the assertion fails when no section holds the name.
    Owned<TMemIniFile> File(New<TMemIniFile>(Ini()));
    Owned<TStringList> Sections(New<TStringList>());
    File->ReadSections(Sections.get());
    Boolean Found = false;
    for (Integer I = 0; I < Sections->Count(); ++I)
      if (File->ValueExists(Sections->Strings(I), AName)) {
        File->WriteString(Sections->Strings(I), AName, AValue);
        Found = true;
      }
    ASSERT_TRUE(Found) << S(AName);
    File->UpdateFile();
  }
  std::string Dir;
};

TEST_F(StoredFilterTest, TheFilterAndItsRememberedFiltersRoundTripThroughAnIniFile) {
  TvlDataFilterCriteria* F = DC()->Filter();
  // Two filters go into the remembered list in turn; the active filter is the later one, total
  // above 3.
  FilterTotalAbove(F, 1);
  View->Filtering()->AddFilterToMRUItems();
  FilterTotalAbove(F, 3);
  View->Filtering()->AddFilterToMRUItems();
  F->SetActive(true);
  const std::string Filter = FilterText();
  const std::vector<std::string> MRU = MRUTexts();
  ASSERT_EQ(2u, MRU.size());
  EXPECT_EQ(Filter.substr(0, 4), "Hex:");
  View->StoreToIniFile(Ini());

  // The filter, its active flag and the remembered list are all cleared, so only a working restore
  // can bring them back.
  F->Clear();
  F->SetActive(false);
  View->Filtering()->MRUItems()->ClearItems();
  View->RestoreFromIniFile(Ini());
  EXPECT_TRUE(F->Active());
  EXPECT_EQ(Filter, FilterText());
  EXPECT_EQ(MRU, MRUTexts());
  EXPECT_EQ(2, DC()->GetRowCount());  // 4 and 5

  // "FilterActive" takes TRUE and FALSE in any letter case only.
  Replace(u"FilterActive", u"fAlSe");
  View->RestoreFromIniFile(Ini());
  EXPECT_FALSE(F->Active());
  // A rejected text throws and leaves the filter inactive, as the previous restore left it.
  Replace(u"FilterActive", u"yes");
  EXPECT_THROW(View->RestoreFromIniFile(Ini()), EPropertyConvertError);
  EXPECT_FALSE(F->Active());
}

TEST_F(StoredFilterTest, ABadFilterTextIsRefusedAndChangesNothing) {
  TvlDataFilterCriteria* F = DC()->Filter();
  FilterTotalAbove(F, 2);
  View->Filtering()->AddFilterToMRUItems();
  F->SetActive(true);
  View->StoreToIniFile(Ini());
  // Good is the hex text of the filter that every refused text must leave in place.
  const std::string Good = FilterText();
  const String Stored = U(Good);
  const std::vector<std::string> MRU = MRUTexts();

  struct TCase {
    const char* What;
    String Text;
  };
  // Each case is a damaged copy of the stored text: one digit too few, an odd digit count, a
  // non-hex letter in a digit position, two blanks in place of two digits, a stream cut short by
  // four bytes, too few bytes, or bytes that are not a filter.
  const TCase Cases[] = {
      {"odd digit count", Stored.substr(0, Stored.size() - 1)},
      {"odd digit count of three", u"Hex:ABC"},
      {"a non-hex digit", Stored.substr(0, 10) + u"G" + Stored.substr(11)},
      {"a blank in the digits", Stored.substr(0, 8) + u"  " + Stored.substr(10)},
      {"a stream cut short", Stored.substr(0, Stored.size() - 8)},
      {"only a few bytes", u"Hex:0100"},
      {"bytes that are no filter", u"Hex:FFFFFFFFFFFFFFFF"},
  };
  // Every case is tried on the stored filter and on the first remembered filter.
  for (const char16_t* Name : {u"Filter", u"FilterMRUItem0"})
    for (const TCase& Case : Cases) {
      Replace(Name, Case.Text);
      try {
        View->RestoreFromIniFile(Ini());
        ADD_FAILURE() << S(Name) << ": " << Case.What << " was accepted";
      } catch (const EPropertyConvertError& E) {
        // The error message must mention "stored filter" for each refused text.
        EXPECT_NE(std::string::npos, S(E.Message()).find("stored filter")) << S(E.Message());
      }
      // After a refusal the filter, the remembered list and the active flag are exactly as before.
      EXPECT_EQ(Good, FilterText()) << S(Name) << ": " << Case.What;
      EXPECT_EQ(MRU, MRUTexts()) << S(Name) << ": " << Case.What;
      EXPECT_TRUE(F->Active());
      // The good text is written back, so each case starts from a valid layout.
      Replace(Name, Stored);
    }
  // A text of five characters or fewer restores nothing.
  Replace(u"Filter", u"Hex:0");
  View->RestoreFromIniFile(Ini());
  EXPECT_EQ(Good, FilterText());
}

TEST_F(StoredFilterTest, ItemPositionsAndSortIndexesComeBackInOrder) {
  NewItem(u"A");
  NewItem(u"B");
  View->Items(0)->SetName(u"N");
  View->Items(1)->SetName(u"T");
  // T sorts descending first, then N ascending, and B moves to index 0 before the layout is
  // stored.
  View->FindItemByName(u"T")->SetSortOrder(soDescending);
  View->FindItemByName(u"N")->SetSortOrder(soAscending);
  View->ChangeItemIndex(View->FindItemByName(u"B"), 0);
  const std::string Order = ItemsByIndex();
  View->StoreToIniFile(Ini());

  // Sorting and order are changed after storing, so the restore must undo every change.
  View->FindItemByName(u"T")->SetSortOrder(soNone);
  View->FindItemByName(u"N")->SetSortOrder(soNone);
  View->FindItemByName(u"A")->SetSortOrder(soAscending);
  View->ChangeItemIndex(View->FindItemByName(u"N"), 3);
  View->RestoreFromIniFile(Ini());
  EXPECT_EQ(Order, ItemsByIndex());
  ASSERT_EQ(2, View->SortedItemCount());
  // The restored sort order keeps T before N, as they were set.
  EXPECT_EQ(u"T", View->SortedItems(0)->Name());
  EXPECT_EQ(u"N", View->SortedItems(1)->Name());
  // A's sort, set after the layout was stored, is cleared by the restore.
  EXPECT_EQ(soNone, View->FindItemByName(u"A")->SortOrder());
  // Sorted by total descending, the first row holds r5.
  EXPECT_EQ(u"r5", VarToStr(DC()->GetValue(DC()->GetRowInfo(0).RecordIndex, View->FindItemByName(u"N")->Index())));
}

TEST(StoredFilterText, TheTextReaderNeverReadsPastItsEnd) {
  // The bare reader on texts that end at every possible place.
  Owned<TvlDataController> Controller(New<TvlDataController>(static_cast<TComponent*>(nullptr)));
  Owned<TvlDataFilterCriteria> Filter(Controller->CreateFilter());
  const String Text = u"Hex:0102030405060708";
  // Every prefix of the text is tried, from the empty text through the prefix alone to each odd
  // and even digit count.
  for (size_t N = 0; N <= Text.size(); ++N) {
    const String Cut = Text.substr(0, N);
    // A throw is allowed; what counts is that nothing was read into the filter.
    try {
      vlGridReadFilterHexText(Cut, Filter.get());
    } catch (const EPropertyConvertError&) {
    }
    EXPECT_TRUE(Filter->IsEmpty()) << N;
  }
}

// --- Styles -----------------------------------------------------------------------------------------

class StylesTest : public TableViewTest {
 protected:
  void SetUp() override {
    TableViewTest::SetUp();
    for (Integer I = 0; I < 4; ++I) AddRecord(u"r" + IntToStr(I), I);
    // The repository is owned by the form, so styles made from it are freed with the form.
    Repository = New<TvlStyleRepository>(static_cast<TComponent*>(Form));
  }
  TvlStyle* Style(TColor AColor) {
    // Each call makes a new style in the repository with only its colour set.
    TvlStyle* St = static_cast<TvlStyle*>(Repository->CreateItem(ClassOf<TvlStyle>()));
    St->SetColor(AColor);
    return St;
  }
  TColor ContentColor(Integer ARecord) {
    TvlViewParams P;
    // The content parameters are read for column 0 of the given record.
    View->Styles()->GetContentParams(View->ViewData()->GetRecordByIndex(ARecord), View->Items(0), P);
    return P.Color;
  }
  TvlCustomLookAndFeelPainterClass Painter() { return View->LookAndFeelPainter(); }
  TvlStyleRepository* Repository{};
};

TEST_F(StylesTest, RecordsAlternateByParityAndAnAssignedStyleWins) {
  const TColor Even = Painter()->DefaultContentEvenColor(), Odd = Painter()->DefaultContentOddColor();
  struct TCase {
    const char* What;
    TColor Content, ContentEven, ContentOdd;
    TColor Expected[4];
  };
  // A parity style beats Content, and Content beats the painter's parity defaults: with Content
  // blue and ContentEven lime, the even records 0 and 2 are lime and the odd records 1 and 3 are
  // blue.
  const TCase Cases[] = {
      {"nothing assigned", clNone, clNone, clNone, {Even, Odd, Even, Odd}},
      {"only ContentOdd", clNone, clNone, clRed, {Even, clRed, Even, clRed}},
      {"Content and ContentOdd", clBlue, clNone, clRed, {clBlue, clRed, clBlue, clRed}},
      {"Content and ContentEven", clBlue, clLime, clNone, {clLime, clBlue, clLime, clBlue}},
  };
  TvlCustomGridTableViewStyles* St = View->Styles();
  for (const TCase& Case : Cases) {
    // clNone marks an unassigned style, so each case replaces all three styles and none is left
    // from the case before.
    St->SetContent(Case.Content == clNone ? nullptr : Style(Case.Content));
    St->SetContentEven(Case.ContentEven == clNone ? nullptr : Style(Case.ContentEven));
    St->SetContentOdd(Case.ContentOdd == clNone ? nullptr : Style(Case.ContentOdd));
    for (Integer R = 0; R < 4; ++R) EXPECT_EQ(Case.Expected[R], ContentColor(R)) << Case.What << " record " << R;
  }
  // The handler's style wins over the parity styles for the record it answers.
  struct THandler : TObject {
    TvlStyle* Given{};
    void Get(TvlCustomGridTableView*, TvlCustomGridRecord* ARecord, TvlCustomGridTableItem*, TvlStyle*& AStyle) {
      // Only record 1 is answered; other records keep the parity result.
      if (ARecord->Index() == 1) AStyle = Given;
    }
  } Handler;
  Handler.Given = Style(clYellow);
  // Cleared so that only the changes caused by setting the handler are compared.
  View->Kinds.clear();
  St->SetOnGetContentStyle(TvlGridGetContentStyleEvent(&Handler, &THandler::Get));
  // A property change, then a size change: the cells laid out take the handler's look.
  EXPECT_EQ((std::vector<TvlGridViewChangeKind>{vcProperty, vcSize}), View->Kinds);
  EXPECT_EQ(clYellow, ContentColor(1));
  // Record 3 is not answered, so it keeps Content blue from the last case.
  EXPECT_EQ(clBlue, ContentColor(3));
}

TEST_F(StylesTest, ASelectedCellIsInactiveWithoutFocusAndSelectedWhileDragHighlighted) {
  TvlCustomGridTableViewStyles* St = View->Styles();
  St->SetSelection(Style(clNavy));
  St->SetInactive(Style(clGray));
  TvlCustomGridRecord* Record = View->ViewData()->GetRecordByIndex(2);
  TvlViewParams P;
  // The grid does not have the focus, so the selection look is the inactive style, gray and
  // without a bitmap.
  St->GetSelectionParams(Record, View->Items(0), P);
  EXPECT_EQ(clGray, P.Color);
  EXPECT_EQ(nullptr, P.Bitmap);
  // A drag-highlighted record takes the selection style, navy.
  View->Controller()->SetDragHighlightedRecord(Record);
  St->GetSelectionParams(Record, View->Items(0), P);
  EXPECT_EQ(clNavy, P.Color);
  // A drag-highlighted record counts as selected, so its data cell takes the selection look.
  View->TableOptionsSelection()->SetMultiSelect(true);
  St->GetDataCellParams(Record, View->Items(0), P);
  EXPECT_EQ(clNavy, P.Color);
  // With the extra true argument the selection look is not used, and even record 2 gets the
  // painter's even content colour.
  St->GetDataCellParams(Record, View->Items(0), P, true);
  EXPECT_EQ(Painter()->DefaultContentEvenColor(), P.Color);
  View->Controller()->SetDragHighlightedRecord(nullptr);

  // Without styles, the painter's colours; the font stays the content's.
  St->SetSelection(nullptr);
  St->SetInactive(nullptr);
  St->GetSelectionParams(Record, View->Items(0), P);
  EXPECT_EQ(Painter()->DefaultInactiveColor(), P.Color);
  EXPECT_EQ(Painter()->DefaultInactiveTextColor(), P.TextColor);
  EXPECT_EQ(Grid->Font(), P.Font);
  // Incremental search text keeps the cell's colours unless a style is assigned.
  St->GetViewParams(vsIncSearch, nullptr, nullptr, P);
  EXPECT_EQ(clDefault, P.Color);
  EXPECT_EQ(clDefault, P.TextColor);
  St->GetViewParams(vsFilterBox, nullptr, nullptr, P);
  // The filter box, with no style assigned, takes the painter's filter-box colour.
  EXPECT_EQ(Painter()->DefaultFilterBoxColor(), P.Color);
}

TEST_F(TableViewTest, AnEventSetToAnotherHandlerReportsAPropertyChange) {
  struct THandler : TObject {
    void Changed(TObject*) {}
  } Handler;
  View->Kinds.clear();
  // The second call sets the same handler again and reports nothing, so exactly one property
  // change is logged.
  View->SetOnTopRecordIndexChanged(TNotifyEvent(&Handler, &THandler::Changed));
  View->SetOnTopRecordIndexChanged(TNotifyEvent(&Handler, &THandler::Changed));
  EXPECT_EQ(std::vector<TvlGridViewChangeKind>{vcProperty}, View->Kinds);
}


// A cell text with a tab or a line break in it stays one cell where the text
// is pasted: it goes in quotes, its quotes doubled; a text starting with a
// quote is quoted too, any other text is written as it is.
TEST_F(ClipboardTest, TextsWithTabsOrLineBreaksAreQuoted) {
  struct TCase {
    const char* Text;
    const char* Written;
  };
  // The cases show a tab, CR LF and a bare LF all quoted, inner quotes doubled, a leading quote
  // quoted, a quote further in left as it is, and an empty text written empty.
  const TCase Cases[] = {
      {"a\tb", "\"a\tb\""},
      {"two\r\nlines", "\"two\r\nlines\""},
      {"line\n\"quoted\"", "\"line\n\"\"quoted\"\"\""},
      {"\"q\" first", "\"\"\"q\"\" first\""},
      {"5\" disk", "5\" disk"},
      {"", ""},
  };
  View->TableOptionsBehavior()->SetCopyCaptionsToClipboard(false);
  for (const TCase& Case : Cases) {
    // The records are cleared so each case copies exactly one row.
    DC()->SetRecordCount(0);
    AddRecord(U(Case.Text), 1);
    EXPECT_EQ(std::string(Case.Written) + "\t1", Copy(true)) << Case.Text;
  }
  View->TableOptionsBehavior()->SetCopyCaptionsToClipboard(true);
  View->Items(1)->SetAlternateCaption(u"Sum\tof");
  // Captions are quoted by the same rule; the last case's empty name gives an empty first cell.
  EXPECT_EQ("Name\t\"Sum\tof\"\r\n\t1", Copy(true));
}

// --- A handler freeing the grid while a navigator button acts ----------------------------------------

// Its steps select a row, which runs the view's OnSelectionChanged.
class TSelectingController : public gridtest::TLogController {
  CL_CLASS(TSelectingController, gridtest::TLogController)
 public:
  // Moving to the next row selects row 1, which runs the view's OnSelectionChanged during the
  // step.
  Boolean GoToNext(Boolean, Boolean) override {
    Select();
    return true;
  }
  // Posting also selects row 1 while the record is being updated.
  void UpdateRecord() override { Select(); }
  void Select() { GridView()->DataController()->ChangeRowSelection(1, true); }
};
CL_IMPLEMENT_CLASS(TSelectingController)

class TSelectingView : public gridtest::TTestTableView {
  CL_CLASS(TSelectingView, gridtest::TTestTableView)
 protected:
  TvlCustomGridControllerClass GetControllerClass() override { return ClassOf<TSelectingController>(); }
};
CL_IMPLEMENT_CLASS(TSelectingView)

TEST_F(TableViewTest, ANavigatorButtonWhoseStepFreesTheGridStopsThere) {
  struct THandler : TObject {
    // The handler counts its runs and frees the grid from inside the view's own step.
    TvlGrid* G{};
    int Runs = 0;
    void Selected(TObject*) {
      ++Runs;
      FreeAndNil(G);
    }
  };
  // NBDI_NEXT reaches GoToNext and NBDI_POST reaches UpdateRecord, both of which select; NBDI_EDIT
  // reaches neither.
  for (Integer Button : {NBDI_NEXT, NBDI_POST, NBDI_EDIT}) {
    auto* G = New<TvlGrid>(static_cast<TComponent*>(Form));
    G->SetParent(Form);
    auto* V = static_cast<TSelectingView*>(G->CreateView(ClassOf<TSelectingView>()));
    G->Levels()->Add()->SetGridView(V);
    V->TableOptionsSelection()->SetMultiSelect(true);
    // Values go into column 1 only, and each new record index comes from AppendRecord.
    for (Integer I = 0; I < 3; ++I) V->DataController()->SetValue(V->DataController()->AppendRecord(), 1, I);
    V->DataController()->ChangeFocusedRowIndex(0);
    // Posting needs an edit in progress, which is started before the handler is set so it runs
    // nothing.
    if (Button == NBDI_POST) V->NavigatorButtonClick(NBDI_EDIT);
    THandler H;
    H.G = G;
    V->SetOnSelectionChanged(TNotifyEvent(&H, &THandler::Selected));
    if (Button == NBDI_EDIT) {
      V->NavigatorButtonClick(Button);  // no handler runs: the grid stays
      EXPECT_EQ(0, H.Runs);
      FreeAndNil(H.G);
      continue;
    }
    // The handler frees the grid midway through the button's step; the view must stop there rather
    // than go on using the freed grid.
    V->NavigatorButtonClick(Button);
    EXPECT_EQ(1, H.Runs) << Button;
    // FreeAndNil set G to null, which shows that the grid really was freed.
    EXPECT_EQ(nullptr, H.G) << Button;
  }
}


// Freeing a grid whose record view has selected rows runs none of the view's
// handlers (its levels letting go of the view clear the selection).
TEST_F(TableViewTest, FreeingTheGridRunsNoSelectionHandler) {
  auto* G = New<TvlGrid>(static_cast<TComponent*>(Form));
  G->SetParent(Form);
  auto* V = static_cast<TSelectingView*>(G->CreateView(ClassOf<TSelectingView>()));
  G->Levels()->Add()->SetGridView(V);
  V->TableOptionsSelection()->SetMultiSelect(true);
  for (Integer I = 0; I < 3; ++I) V->DataController()->SetValue(V->DataController()->AppendRecord(), 1, I);
  // Row 1 is selected before the handler is set, so this change is not counted.
  V->DataController()->ChangeRowSelection(1, true);
  struct THandler : TObject {
    int Runs = 0;
    void Selected(TObject*) { ++Runs; }
  } H;
  V->SetOnSelectionChanged(TNotifyEvent(&H, &THandler::Selected));
  // Freeing the grid with a row still selected must not run the selection handler.
  Free(G);
  EXPECT_EQ(0, H.Runs);
}
}  // namespace
