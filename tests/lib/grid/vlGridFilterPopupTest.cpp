// The column filter popup and the filter MRU popup of a table view on the
// headless screen, driven by the mouse and keys, over loads read from a real
// SQLite table: single-select, multi-select applied at once and by the
// "Apply Filter" button, "(Custom...)", and the remembered filters' list.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "lib/grid/table/vlGridDBTableView.h"
#include "lib/grid/table/vlGridTableColumn.h"
#include "lib/grid/table/vlGridTableView.h"
#include "lib/grid/table/vlGridTableViewController.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridDataController.h"
#include "lib/grid/filtering/vlGridFilterPopup.h"
#include "lib/grid/core/vlGridItemDataBinding.h"
#include "lib/grid/core/vlGridLevel.h"
#include "lib/grid/filtering/vlGridRecordViewFiltering.h"
#include "lib/lookandfeel/vlLookAndFeels.h"
#include "platform/db/ADODB.h"
#include "platform/db/LogDatabase.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Forms.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Variants.h"
#include "tests/lib/foundation/ReferencePicture.h"
#include "tests/lib/grid/GridTestFilterPopups.h"
#include "tests/lib/lookandfeel/ControlFixture.h"
#include "tests/support/ReferencePictures.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace gridtest;
using namespace win;

// The filter button of a column: the popup is placed against it and lists its column.
class TFilterButton : public TComponent, public IvlGridFilterPopupOwner {
  CL_CLASS(TFilterButton, TComponent)
 public:
  TvlCustomGridTableItem* Item{};
  TRect Bounds{};
  int Closed = 0;
  Boolean ClosePopupWhenOwnerLost() override { return true; }
  TRect GetOwnerBounds() override { return Bounds; }
  void PopupClosed() override { ++Closed; }
  TvlCustomGridTableItem* GetItem() override { return Item; }
};
CL_IMPLEMENT_CLASS(TFilterButton)

class TDialogs : public TObject {
  CL_CLASS(TDialogs, TObject)
 public:
  std::vector<TvlCustomGridTableItem*> Items;
  void Show(TvlCustomGridTableView*, TvlCustomGridTableItem* AItem, Boolean& ADone) {
    Items.push_back(AItem);
    ADone = true;
  }
};
CL_IMPLEMENT_CLASS(TDialogs)

// Filter handlers of an item that raise on demand.
class TRaisingFilterHandlers : public TObject {
  CL_CLASS(TRaisingFilterHandlers, TObject)
 public:
  Boolean Raise = true;
  void Values(TvlCustomGridTableItem*, TvlDataFilterValueList*) {
    if (Raise) throw Exception(u"no values");
  }
  void Text(TvlCustomGridTableItem*, const Variant&, String&) {
    if (Raise) throw Exception(u"no text");
  }
  // Frees the item whose values are being gathered.
  void FreeItem(TvlCustomGridTableItem* Sender, TvlDataFilterValueList*) { Free(Sender); }
};
CL_IMPLEMENT_CLASS(TRaisingFilterHandlers)

class FilterPopupTest : public controltest::ControlFixture {
 protected:
  void SetUp() override {
    ControlFixture::SetUp();
    if (!foundation_test::ReferenceFontAvailable()) GTEST_SKIP() << "the fixed test font is not installed";
    Font = std::make_unique<foundation_test::TReferenceFont>();
    File = UTF8ToUTF16(testing_support::MakeTempDir("grid_filter_popup") + "/loads.mdb");
    CreateLogDatabase(File);
    Conn = New<TADOConnection>(static_cast<TComponent*>(Form));
    Conn->SetLoginPrompt(false);
    Conn->SetConnectionString(LogConnectionString(File));
    Conn->Open();
    Conn->Execute(u"CREATE TABLE loads (Id INTEGER PRIMARY KEY, Sehir VARCHAR(20), Kredi INTEGER)");
    const struct {
      const char16_t* Sehir;
      int Kredi;
    } Rows[] = {{u"İzmir", 50}, {u"Isparta", 20}, {u"Ankara", 70}, {u"Bursa", 20},
                {u"İzmir", 10}, {u"Adana", 90},   {u"Ankara", 30}};
    int Id = 0;
    for (const auto& R : Rows)
      Conn->Execute(Format(u"INSERT INTO loads VALUES (%d, '%s', %d)", {++Id, String(R.Sehir), R.Kredi}));

    Grid = Add<TvlGrid>(0, 0, 300, 200);
    View = static_cast<TvlGridTableView*>(Grid->CreateView(ClassOf<TvlGridTableView>()));
    Grid->Levels()->Add()->SetGridView(View);
    Sehir = AddColumn(u"Sehir", ClassOf<TvlStringValueType>());
    Kredi = AddColumn(u"Kredi", ClassOf<TvlIntegerValueType>());
    auto* Set = New<TADODataSet>(static_cast<TComponent*>(Form));
    Set->SetConnection(Conn);
    Set->SetCommandText(u"select * from loads order by Id");
    Set->Open();
    for (; !Set->Eof(); Set->Next()) {
      const Integer R = DC()->AppendRecord();
      DC()->SetValue(R, 0, Variant(Set->FieldByName(u"Sehir")->AsString()));
      DC()->SetValue(R, 1, Set->FieldByName(u"Kredi")->AsInteger());
    }
    Button = New<TFilterButton>(static_cast<TComponent*>(Form));
    Button->Item = Sehir;
    Button->Bounds = TRect{0, 0, 80, 18};
    Grid->SetFocusedView(View);
    Pump();
    View->Site()->SetFocus();
    Pump();
  }
  void TearDown() override {
    FreeAndNil(Form);
    Free(Dialogs);
    Font.reset();
    ControlFixture::TearDown();
  }
  TvlGridColumn* AddColumn(const String& ACaption, TvlValueTypeClass AType) {
    TvlGridColumn* C = View->CreateColumn();
    C->SetCaption(ACaption);
    C->DataBinding()->SetValueTypeClass(AType);
    C->SetWidth(80);
    return C;
  }
  TvlCustomDataController* DC() const { return View->DataController(); }
  TvlCustomGridPopup* Popup() { return View->Controller()->FilterPopup(); }
  void Open(TvlCustomGridTableItem* AItem) {
    Button->Item = AItem;
    Popup()->SetOwner(Button);
    Popup()->Popup();
    Pump();
  }
  int Entry(const char* AText) {
    const std::vector<std::string> E = PopupEntries(Popup());
    const auto It = std::find(E.begin(), E.end(), AText);
    EXPECT_NE(It, E.end()) << AText;
    return int(It - E.begin());
  }
  void ClickAt(const TPoint& P) {
    Display.Click(P.X, P.Y);
    Pump();
    Wait(1000);  // the next click is no double click
  }
  void ClickEntry(const char* AText) { ClickAt(PopupEntryPoint(Popup(), Entry(AText))); }
  // The towns the view's filter lets through, sorted.
  std::vector<std::string> Shown() {
    std::vector<std::string> R;
    for (Integer Row = 0; Row < DC()->GetRowCount(); ++Row)
      R.push_back(UTF16ToUTF8(VarToStr(DC()->GetValue(DC()->GetRowInfo(Row).RecordIndex, 0))));
    std::sort(R.begin(), R.end());
    return R;
  }
  // The towns SQLite's own WHERE lets through, sorted the same way.
  std::vector<std::string> Selected(const String& AWhere) {
    std::vector<std::string> R;
    auto* Q = New<TADODataSet>(static_cast<TComponent*>(Form));
    Q->SetConnection(Conn);
    Q->SetCommandText(u"select Sehir from loads where " + AWhere);
    Q->Open();
    for (; !Q->Eof(); Q->Next()) R.push_back(UTF16ToUTF8(Q->FieldByName(u"Sehir")->AsString()));
    Free(Q);
    std::sort(R.begin(), R.end());
    return R;
  }
  std::string MRUTop() {
    TvlGridFilterMRUItems* M = View->Filtering()->MRUItems();
    return M->Count() ? UTF16ToUTF8(M->FilterItems(0)->Caption()) : std::string();
  }
  std::string FilterCaption() { return UTF16ToUTF8(DC()->Filter()->FilterCaption()); }

  String File;
  TADOConnection* Conn{};
  TvlGrid* Grid{};
  TvlGridTableView* View{};
  TvlGridColumn* Sehir{};
  TvlGridColumn* Kredi{};
  TFilterButton* Button{};
  TDialogs* Dialogs{};
  // The lists measure their entries in the fixed test font.
  std::unique_ptr<foundation_test::TReferenceFont> Font;
};

// Single-select: no check column and no button; a click closes the popup,
// filters on the value and puts the filter on top of the remembered ones.
TEST_F(FilterPopupTest, SingleSelectFiltersOnTheClickedValueAndClosesThePopup) {
  View->Filtering()->ColumnPopup()->SetMultiSelect(false);
  Open(Sehir);
  ASSERT_TRUE(Popup()->Visible());
  // The list has the focus; the open popup keeps the view's.
  EXPECT_FALSE(View->Site()->Focused());
  EXPECT_TRUE(View->Controller()->HasFocusedControls());
  EXPECT_FALSE(PopupShowsChecks(Popup()));
  EXPECT_FALSE(PopupApplyButtonShown(Popup()));
  const std::vector<std::string> Expected = {"(All)", "(Custom...)", "Adana", "Ankara", "Bursa", "Isparta", "İzmir"};
  EXPECT_EQ(Expected, PopupEntries(Popup()));
  EXPECT_EQ(-1, PopupFocusedEntry(Popup()));
  // The popup's right edge stands at its owner's.
  EXPECT_EQ(View->Site()->ClientToScreen(TPoint{80, 0}).X, PopupScreenBounds(Popup()).Right);

  ClickEntry("Ankara");
  EXPECT_FALSE(Popup()->Visible());
  EXPECT_EQ(1, Button->Closed);
  EXPECT_EQ(Selected(u"Sehir = 'Ankara'"), Shown());
  EXPECT_EQ(FilterCaption(), MRUTop());

  // Reopened, the entry of the item's condition is focused; "(All)" removes it.
  Open(Sehir);
  EXPECT_EQ(Entry("Ankara"), PopupFocusedEntry(Popup()));
  ClickEntry("(All)");
  EXPECT_EQ(Selected(u"1 = 1"), Shown());
  EXPECT_FALSE(Sehir->DataBinding()->Filtered());
}

// Multi-select applied at once (the default): each click toggles a check and
// refilters, the popup stays open; closing it remembers the filter once.
TEST_F(FilterPopupTest, MultiSelectRefiltersAtEachCheckAndRemembersTheFilterOnClosing) {
  Open(Sehir);
  EXPECT_TRUE(PopupShowsChecks(Popup()));
  EXPECT_FALSE(PopupApplyButtonShown(Popup()));
  ClickEntry("Bursa");
  EXPECT_TRUE(Popup()->Visible());
  EXPECT_EQ(Selected(u"Sehir = 'Bursa'"), Shown());
  ClickEntry("İzmir");
  EXPECT_EQ(Selected(u"Sehir in ('Bursa', 'İzmir')"), Shown());
  EXPECT_EQ(std::vector<int>({Entry("Bursa"), Entry("İzmir")}), PopupCheckedEntries(Popup()));
  // Nothing is remembered while the popup is open.
  EXPECT_EQ(0, View->Filtering()->MRUItems()->Count());
  ClickEntry("Bursa");
  EXPECT_EQ(Selected(u"Sehir = 'İzmir'"), Shown());
  ClickEntry("Bursa");
  Display.KeyPress(VK_ESCAPE);
  Pump();
  EXPECT_FALSE(Popup()->Visible());
  EXPECT_EQ(1, View->Filtering()->MRUItems()->Count());
  EXPECT_EQ(FilterCaption(), MRUTop());

  // Reopened: the item's values are checked and no entry is focused.
  Open(Sehir);
  EXPECT_EQ(std::vector<int>({Entry("Bursa"), Entry("İzmir")}), PopupCheckedEntries(Popup()));
  EXPECT_EQ(-1, PopupFocusedEntry(Popup()));
  // Closed without a change, nothing more is remembered.
  Display.KeyPress(VK_ESCAPE);
  Pump();
  EXPECT_EQ(1, View->Filtering()->MRUItems()->Count());

  // Keys: Down to an entry and Space toggles its check as a click does.
  Open(Kredi);
  const int Twenty = Entry("20");
  for (int I = 0; I <= Twenty; ++I) Display.KeyPress(VK_DOWN);
  Display.KeyPress(VK_SPACE);
  Pump();
  EXPECT_EQ(Selected(u"Sehir in ('Bursa', 'İzmir') and Kredi = 20"), Shown());
}

// Multi-select by the button: checks change nothing until "Apply Filter";
// the button is disabled until the first check change.
TEST_F(FilterPopupTest, MultiSelectByTheButtonAppliesOnlyWhenTheButtonIsClicked) {
  View->Filtering()->ColumnPopup()->SetApplyMultiSelectChanges(fpacOnButtonClick);
  Open(Sehir);
  ASSERT_TRUE(PopupApplyButtonShown(Popup()));
  EXPECT_FALSE(PopupApplyButtonEnabled(Popup()));
  ClickEntry("Adana");
  ClickEntry("Isparta");
  EXPECT_TRUE(Popup()->Visible());
  EXPECT_EQ(Selected(u"1 = 1"), Shown());
  EXPECT_TRUE(PopupApplyButtonEnabled(Popup()));
  ClickAt(PopupApplyButtonPoint(Popup()));
  EXPECT_FALSE(Popup()->Visible());
  EXPECT_EQ(Selected(u"Sehir in ('Adana', 'Isparta')"), Shown());
  EXPECT_EQ(1, View->Filtering()->MRUItems()->Count());
  EXPECT_EQ(FilterCaption(), MRUTop());

  // Checks changed and the popup closed without the button: nothing happens.
  Open(Sehir);
  EXPECT_FALSE(PopupApplyButtonEnabled(Popup()));
  ClickEntry("Adana");
  Display.KeyPress(VK_ESCAPE);
  Pump();
  EXPECT_EQ(Selected(u"Sehir in ('Adana', 'Isparta')"), Shown());
  EXPECT_EQ(1, View->Filtering()->MRUItems()->Count());
}

// "(Custom...)" opens the custom filter dialog (the view's handler takes it
// here) and is not remembered; the same in both modes.
TEST_F(FilterPopupTest, CustomOpensTheDialogAndIsNotRemembered) {
  Dialogs = New<TDialogs>();
  View->SetOnFilterDialogShow(TvlGridFilterDialogShowEvent(Dialogs, &TDialogs::Show));
  for (const Boolean Multi : {false, true}) {
    View->Filtering()->ColumnPopup()->SetMultiSelect(Multi);
    Open(Kredi);
    ClickEntry("(Custom...)");
    EXPECT_FALSE(Popup()->Visible()) << Multi;
  }
  EXPECT_EQ(std::vector<TvlCustomGridTableItem*>({Kredi, Kredi}), Dialogs->Items);
  EXPECT_EQ(0, View->Filtering()->MRUItems()->Count());
}

// The item freed while its popup is open (by the program): the popup closes
// and forgets it; a later click where its entries stood reaches nothing.
TEST_F(FilterPopupTest, TheItemFreedWhileItsPopupIsOpenClosesThePopup) {
  Open(Kredi);
  ASSERT_TRUE(Popup()->Visible());
  const TPoint Entry = PopupEntryPoint(Popup(), 2);
  Free(Kredi);
  Pump();
  EXPECT_FALSE(Popup()->Visible());
  EXPECT_EQ(std::vector<std::string>{}, PopupEntries(Popup()));
  ClickAt(Entry);
  EXPECT_EQ(Selected(u"1 = 1"), Shown());
  // Open again for the item still there.
  Open(Sehir);
  EXPECT_TRUE(Popup()->Visible());
  ClickEntry("Bursa");
  EXPECT_EQ(Selected(u"Sehir = 'Bursa'"), Shown());
}

// The grid freed by the program while the popup is open: the popup goes with
// it, and the form forgets the grid's site the popup gave the focus back to
// as the site's window went; a click where the popup stood and a key reach
// nothing freed.
TEST_F(FilterPopupTest, TheGridFreedWhileThePopupIsOpen) {
  Open(Sehir);
  ASSERT_TRUE(Popup()->Visible());
  const TPoint Entry = PopupEntryPoint(Popup(), 2);
  FreeAndNil(Grid);
  Pump();
  EXPECT_EQ(Form, Form->FocusedControl());
  ClickAt(Entry);
  Display.KeyPress(VK_ESCAPE);
  Pump();
}

// A filter handler of the item that raises while the popup opens: the
// error reaches the caller, the popup stays closed, the wait cursor is
// gone, and the next opening lists the entries whole.
TEST_F(FilterPopupTest, AFilterHandlerRaisingAtOpeningLeavesThePopupClosed) {
  auto* Raiser = New<TRaisingFilterHandlers>();
  Finally Done([&] { Free(Raiser); });
  const TCursor Before = Screen->Cursor();
  for (const Boolean ByText : {false, true}) {
    if (ByText)
      Sehir->SetOnGetFilterDisplayText(TvlGetFilterDisplayTextEvent(Raiser, &TRaisingFilterHandlers::Text));
    else
      Sehir->SetOnGetFilterValues(TvlGetFilterValuesEvent(Raiser, &TRaisingFilterHandlers::Values));
    Raiser->Raise = true;
    Button->Item = Sehir;
    Popup()->SetOwner(Button);
    EXPECT_ANY_THROW(Popup()->Popup()) << ByText;
    Pump();
    EXPECT_FALSE(Popup()->Visible()) << ByText;
    EXPECT_EQ(Before, Screen->Cursor()) << ByText;
    Raiser->Raise = false;
    Open(Sehir);
    ASSERT_TRUE(Popup()->Visible()) << ByText;
    EXPECT_EQ(std::vector<std::string>({"(All)", "(Custom...)", "Adana", "Ankara", "Bursa", "Isparta", "İzmir"}),
              PopupEntries(Popup()))
        << ByText;
    ClickEntry("Adana");
    EXPECT_EQ(Selected(u"Sehir = 'Adana'"), Shown()) << ByText;
    Display.KeyPress(VK_ESCAPE);
    Pump();
    Sehir->DataBinding()->SetFiltered(false);
  }
}

// The item freed by its own filter handler while its popup opens: the popup
// stays closed (no empty list), and opens for another item as before.
TEST_F(FilterPopupTest, TheItemFreedByItsHandlerWhileThePopupOpens) {
  auto* Handlers = New<TRaisingFilterHandlers>();
  Finally Done([&] { Free(Handlers); });
  Kredi->SetOnGetFilterValues(TvlGetFilterValuesEvent(Handlers, &TRaisingFilterHandlers::FreeItem));
  Open(Kredi);
  EXPECT_EQ(1, View->ItemCount());
  EXPECT_FALSE(Popup()->Visible());
  Open(Sehir);
  ASSERT_TRUE(Popup()->Visible());
  ClickEntry("Bursa");
  EXPECT_EQ(Selected(u"Sehir = 'Bursa'"), Shown());
}

// Frees a column when the view's filter changes.
class TColumnFreer : public TObject {
  CL_CLASS(TColumnFreer, TObject)
 public:
  TvlGridColumn* Victim{};
  void Changed(TObject*) {
    if (Victim) Free(std::exchange(Victim, nullptr));
  }
};
CL_IMPLEMENT_CLASS(TColumnFreer)

// The listed column freed by the filter's change handler as a check, a
// pick or the "Apply Filter" button applies it: the popup closes and
// forgets the column, the grid goes on with the other one.
TEST_F(FilterPopupTest, TheColumnFreedByTheFiltersHandlerWhileItsPopupApplies) {
  auto* Freer = New<TColumnFreer>();
  Finally Done([&] { Free(Freer); });
  DC()->Filter()->SetOnChanged(TNotifyEvent(Freer, &TColumnFreer::Changed));
  const struct {
    const char* Mode;
    Boolean Multi;
    TvlGridItemFilterPopupApplyChangesMode Apply;
  } Modes[] = {{"check", true, fpacImmediately}, {"pick", false, fpacImmediately}, {"button", true, fpacOnButtonClick}};
  for (const auto& M : Modes) {
    TvlGridColumn* Column = AddColumn(u"Ek", ClassOf<TvlStringValueType>());
    for (Integer R = 0; R < DC()->RecordCount(); ++R) DC()->SetValue(R, Column->Index(), Variant(String(u"x")));
    View->Filtering()->ColumnPopup()->SetMultiSelect(M.Multi);
    View->Filtering()->ColumnPopup()->SetApplyMultiSelectChanges(M.Apply);
    Freer->Victim = Column;
    Open(Column);
    ASSERT_TRUE(Popup()->Visible()) << M.Mode;
    ClickEntry("x");
    if (M.Apply == fpacOnButtonClick) ClickAt(PopupApplyButtonPoint(Popup()));
    EXPECT_EQ(nullptr, Freer->Victim) << M.Mode;
    EXPECT_FALSE(Popup()->Visible()) << M.Mode;
    EXPECT_EQ(2, View->ItemCount()) << M.Mode;
    DC()->Filter()->Clear();
  }
  DC()->Filter()->SetOnChanged(TNotifyEvent());
  View->Filtering()->ColumnPopup()->SetApplyMultiSelectChanges(fpacImmediately);
  Open(Sehir);
  ClickEntry("Bursa");
  EXPECT_EQ(Selected(u"Sehir = 'Bursa'"), Shown());
}

// A second opening while the popup is open changes nothing: the entries are
// not listed twice and the checks stay.
TEST_F(FilterPopupTest, ASecondOpeningWhileOpenKeepsTheList) {
  Open(Sehir);
  ClickEntry("Bursa");
  const std::vector<std::string> Entries = PopupEntries(Popup());
  Open(Sehir);
  EXPECT_TRUE(Popup()->Visible());
  EXPECT_EQ(Entries, PopupEntries(Popup()));
  EXPECT_EQ(std::vector<int>({Entry("Bursa")}), PopupCheckedEntries(Popup()));
  Display.KeyPress(VK_ESCAPE);
  Pump();
  EXPECT_EQ(1, View->Filtering()->MRUItems()->Count());
}

// A column without records lists the fixed entries only (a date column also
// its relative entries, with nothing after their separator); choosing them
// filters nothing away and breaks nothing.
TEST_F(FilterPopupTest, AColumnWithoutRecordsListsOnlyTheFixedEntries) {
  TvlGridColumn* Tarih = AddColumn(u"Tarih", ClassOf<TvlDateTimeValueType>());
  View->DateTimeHandling()->SetFilters({dtfRelativeDays, dtfMonths, dtfYears});
  View->Filtering()->ColumnPopup()->SetMultiSelect(false);
  DC()->SetRecordCount(0);
  Pump();
  Open(Sehir);
  EXPECT_EQ(std::vector<std::string>({"(All)", "(Custom...)"}), PopupEntries(Popup()));
  ClickEntry("(All)");
  EXPECT_FALSE(Popup()->Visible());
  Open(Tarih);
  EXPECT_EQ(std::vector<std::string>({"(All)", "(Custom...)", "Yesterday", "Today", "Tomorrow", ""}),
            PopupEntries(Popup()));
  ClickEntry("Today");
  EXPECT_EQ(0, DC()->GetRowCount());
  EXPECT_TRUE(Tarih->DataBinding()->Filtered());
  // Enter on the separator applies nothing.
  Open(Tarih);
  Display.KeyPress(VK_END);
  Display.KeyPress(VK_RETURN);
  Pump();
  EXPECT_TRUE(Tarih->DataBinding()->Filtered());
  Display.KeyPress(VK_ESCAPE);
  Pump();
}

// The data set of a bound view closed while the popup is open: a check
// still applies to the view's filter, which takes effect when the data set
// opens again; the popup reopened on the closed set lists no values.
TEST_F(FilterPopupTest, TheDataSetClosedWhileThePopupIsOpen) {
  auto* Set = New<TADODataSet>(static_cast<TComponent*>(Form));
  Set->SetConnection(Conn);
  Set->SetCursorType(ctStatic);
  Set->SetCommandText(u"select * from loads order by Id");
  auto* Source = New<TDataSource>(static_cast<TComponent*>(Form));
  Source->SetDataSet(Set);
  auto* G = Add<TvlGrid>(0, 210, 300, 200);
  auto* V = static_cast<TvlGridDBTableView*>(G->CreateView(ClassOf<TvlGridDBTableView>()));
  G->Levels()->Add()->SetGridView(V);
  V->DataController()->SetKeyFieldNames(u"Id");
  V->DataController()->SetDataSource(Source);
  Set->Open();
  static_cast<IvlGridOwnerLink*>(V->DataController())->CreateAllItems(false);
  Pump();
  TvlCustomGridPopup* P = V->Controller()->FilterPopup();
  auto OpenSehir = [&] {
    Button->Item = V->GetColumnByFieldName(u"Sehir");
    P->SetOwner(Button);
    P->Popup();
    Pump();
  };
  auto Click = [&](const std::string& AText) {
    const std::vector<std::string> E = PopupEntries(P);
    const auto It = std::find(E.begin(), E.end(), AText);
    ASSERT_NE(It, E.end()) << AText;
    ClickAt(PopupEntryPoint(P, int(It - E.begin())));
  };
  OpenSehir();
  ASSERT_TRUE(P->Visible());
  Click("Ankara");
  EXPECT_EQ(2, V->DataController()->GetRowCount());
  const TPoint Bursa = PopupEntryPoint(P, 4);
  ASSERT_EQ("Bursa", PopupEntries(P).at(4));
  Set->Close();
  Pump();
  EXPECT_EQ(0, V->DataController()->GetRowCount());
  ClickAt(Bursa);
  Display.KeyPress(VK_ESCAPE);
  Pump();
  EXPECT_FALSE(P->Visible());
  OpenSehir();
  EXPECT_EQ(std::vector<std::string>({"(All)", "(Custom...)"}), PopupEntries(P));
  Display.KeyPress(VK_ESCAPE);
  Pump();
  Set->Open();
  Pump();
  EXPECT_EQ(3, V->DataController()->GetRowCount());
}

// The remembered filters' popup: which lines it lists and how many show
// before it scrolls; picking a line makes it the view's filter and moves it
// to the top.
TEST_F(FilterPopupTest, TheMRUPopupListsTheRememberedFiltersAndAppliesThePickedOne) {
  TvlDataFilterCriteria* F = DC()->Filter();
  std::map<std::u16string, std::string> Captions;
  auto Remember = [&](const char16_t* ATown) {
    F->Clear();
    Sehir->DataBinding()->AddToFilter(nullptr, foEqual, Variant(String(ATown)), ATown);
    F->SetActive(true);
    View->Filtering()->AddFilterToMRUItems();
    Captions[ATown] = FilterCaption();
  };
  const struct {
    int DropDownCount;
    std::vector<const char16_t*> Remembered;
    std::vector<const char16_t*> Lines;  // most recent first; the filter in force is not listed
    int ShownLines;
  } Cases[] = {
      {0, {u"Adana", u"Bursa", u"İzmir"}, {u"Bursa", u"Adana"}, 2},
      {1, {u"Adana", u"Bursa", u"İzmir"}, {u"Bursa", u"Adana"}, 1},
      {5, {u"Adana", u"Bursa", u"Adana"}, {u"Bursa"}, 1},
      {0, {u"Adana"}, {}, 0},
  };
  TvlCustomGridPopup* M = View->Controller()->FilterMRUItemsPopup();
  for (const auto& C : Cases) {
    View->Filtering()->MRUItems()->ClearItems();
    for (const char16_t* T : C.Remembered) Remember(T);
    View->FilterBox()->SetMRUItemsListDropDownCount(C.DropDownCount);
    M->SetOwner(Button);
    M->Popup();
    Pump();
    std::vector<std::string> Lines;
    for (const char16_t* T : C.Lines) Lines.push_back(Captions[T]);
    EXPECT_EQ(Lines, PopupEntries(M)) << C.DropDownCount;
    EXPECT_EQ(C.ShownLines, PopupShownLines(M)) << C.DropDownCount;
    M->CloseUp();
    Pump();
  }

  // Picking the second line makes it the filter (switched on) and moves it to the top.
  View->Filtering()->MRUItems()->ClearItems();
  for (const char16_t* T : {u"Adana", u"Bursa", u"İzmir"}) Remember(T);
  F->SetActive(false);
  M->Popup();
  Pump();
  ClickAt(PopupEntryPoint(M, 1));
  EXPECT_FALSE(M->Visible());
  EXPECT_TRUE(F->Active());
  EXPECT_EQ(Selected(u"Sehir = 'Adana'"), Shown());
  EXPECT_EQ(Captions[u"Adana"], MRUTop());
  EXPECT_EQ(3, View->Filtering()->MRUItems()->Count());
}

// The remembered filters shortened by a smaller count or cleared by the
// program: the popup lists only those still kept, the filter box's arrow
// goes with the last of them; cleared while the popup is open, its lines
// apply nothing.
TEST_F(FilterPopupTest, TheMRUPopupAfterTheRememberedFiltersAreCutOrCleared) {
  TvlDataFilterCriteria* F = DC()->Filter();
  for (const char16_t* T : {u"Adana", u"Bursa", u"İzmir", u"Ankara"}) {
    F->Clear();
    Sehir->DataBinding()->AddToFilter(nullptr, foEqual, Variant(String(T)), T);
    View->Filtering()->AddFilterToMRUItems();
  }
  F->Clear();
  TvlCustomGridPopup* M = View->Controller()->FilterMRUItemsPopup();
  M->SetOwner(Button);
  const struct {
    const char* Step;
    std::function<void()> Change;
    size_t Lines;
  } Steps[] = {
      {"count 1", [&] { View->Filtering()->SetMRUItemsListCount(1); }, 2},
      {"one deleted", [&] { View->Filtering()->MRUItems()->Delete(0); }, 1},
      {"cleared", [&] { View->Filtering()->MRUItems()->ClearItems(); }, 0},
  };
  for (const auto& S : Steps) {
    S.Change();
    EXPECT_EQ(S.Lines > 0, View->Filtering()->IsMRUItemsListAvailable()) << S.Step;
    M->Popup();
    Pump();
    EXPECT_EQ(S.Lines, PopupEntries(M).size()) << S.Step;
    M->CloseUp();
    Pump();
  }

  // Cleared while the popup is open: a click on a line that stood there applies nothing.
  F->Clear();
  Sehir->DataBinding()->AddToFilter(nullptr, foEqual, Variant(String(u"Bursa")), u"Bursa");
  View->Filtering()->AddFilterToMRUItems();
  F->Clear();
  M->Popup();
  Pump();
  ASSERT_EQ(1u, PopupEntries(M).size());
  View->Filtering()->MRUItems()->ClearItems();
  ClickAt(PopupEntryPoint(M, 0));
  EXPECT_FALSE(M->Visible());
  EXPECT_TRUE(F->IsEmpty());
  EXPECT_EQ(Selected(u"1 = 1"), Shown());
}

// The popup in the standard look, multi-select by the button: the check
// column, "Bursa" and "İzmir" checked (the selection colours), the
// "Apply Filter" button enabled under the list; the popup's right edge at
// the owner's.
TEST_F(FilterPopupTest, TheFilterPopupPicture) {
  Grid->LookAndFeel()->SetNativeStyle(false);
  Grid->LookAndFeel()->SetKind(lfStandard);
  View->Filtering()->ColumnPopup()->SetApplyMultiSelectChanges(fpacOnButtonClick);
  Open(Sehir);
  ClickEntry("Bursa");
  ClickEntry("İzmir");
  Display.MouseMove(0, 0);
  Pump();
  Display.Compose();
  const TRect R = PopupScreenBounds(Popup());
  testing_support::ExpectRegionMatchesReference(
      Display.Pixels().data(), Display.Width(), R.Left, R.Top, R.Width(), R.Height(),
      std::string(CL_SOURCE_DIR) +
                                              "/tests/lib/grid/reference/grid-filter-popup.png",
                                          "grid-filter-popup");
}

}  // namespace
