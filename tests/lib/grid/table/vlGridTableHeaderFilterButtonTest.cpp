// The column header's filter button with the real mouse on the headless
// screen, over a real SQLite card-load log: it opens the column's filter
// popup below itself, a second click closes it, a picked value filters the
// rows, a remade header keeps the open popup, and a column that leaves the
// header (hidden, freed, its view freed) closes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "lib/data/vlDataController.h"
#include "lib/data/vlFilter.h"
#include "lib/grid/table/vlGridDBTableView.h"
#include "lib/grid/table/vlGridTableHeaderViewInfo.h"
#include "lib/grid/table/vlGridTableViewController.h"
#include "lib/grid/table/vlGridTableViewInfo.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/filtering/vlGridFilterPopup.h"
#include "lib/grid/core/vlGridLevel.h"
#include "lib/grid/filtering/vlGridRecordViewFiltering.h"
#include "lib/grid/records/vlGridRecordViewOptions.h"
#include "platform/db/ADODB.h"
#include "platform/db/LogDatabase.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Strings.h"
#include "platform/win/Windows.h"
#include "tests/lib/grid/GridTestFilterPopups.h"
#include "tests/lib/lookandfeel/ControlFixture.h"
#include "tests/support/TestSupport.h"

namespace {

class HeaderFilterButtonTest : public controltest::ControlFixture {
 protected:
  void SetUp() override {
    ControlFixture::SetUp();
    const String File = UTF8ToUTF16(testing_support::MakeTempDir("grid_header_filter_button") + "/log.mdb");
    CreateLogDatabase(File);
    Conn = New<TADOConnection>(static_cast<TComponent*>(Form));
    Conn->SetLoginPrompt(false);
    Conn->SetConnectionString(LogConnectionString(File));
    Conn->Open();
    // Six loads on three meters.
    for (Integer I = 0; I < 6; ++I)
      Conn->Execute(Format(u"INSERT INTO log (Kontor, SeriNo, FaturaNo, YuklemeTS, KartSeriNo) "
                           u"VALUES (%d, '%d', 'F%d', 46300.5, 'K%d')",
                           {100 + I, 10000001 + I % 3, I, I}));
    Set = New<TADODataSet>(static_cast<TComponent*>(Form));
    Set->SetConnection(Conn);
    Set->SetCursorType(ctStatic);
    Set->SetCommandText(u"select \"Index\", SeriNo, Kontor from log order by \"Index\"");
    Source = New<TDataSource>(static_cast<TComponent*>(Form));
    Source->SetDataSet(Set);
    Grid = Add<TvlGrid>(0, 0, 400, 300);
    View = static_cast<TvlGridDBTableView*>(Grid->CreateView(ClassOf<TvlGridDBTableView>()));
    Grid->Levels()->Add()->SetGridView(View);
    View->DataController()->SetKeyFieldNames(u"Index");
    View->DataController()->SetDataSource(Source);
    Set->Open();
    static_cast<IvlGridOwnerLink*>(View->DataController())->CreateAllItems(false);
    View->OptionsView()->SetShowColumnFilterButtons(sfbAlways);
    // One click picks one value.
    View->Filtering()->ColumnPopup()->SetMultiSelect(false);
    Pump();
  }

  TvlGridDBColumn* SeriNo() { return View->GetColumnByFieldName(u"SeriNo"); }
  TvlGridColumnHeaderViewInfo* Header(TvlGridColumn* AColumn) {
    return static_cast<TvlGridTableViewInfo*>(View->ViewInfo())->GetColumnHeaderViewInfo(AColumn);
  }
  TvlGridColumnHeaderFilterButtonViewInfo* Button(TvlGridColumn* AColumn) {
    TvlGridColumnHeaderViewInfo* H = Header(AColumn);
    for (Integer I = 0; H && I < H->AreaViewInfoCount(); ++I)
      if (auto* B = dynamic_cast<TvlGridColumnHeaderFilterButtonViewInfo*>(H->AreaViewInfos(I))) return B;
    return nullptr;
  }
  TPoint ButtonPoint(TvlGridColumn* AColumn) {
    TvlGridColumnHeaderFilterButtonViewInfo* B = Button(AColumn);
    EXPECT_NE(nullptr, B);
    if (!B) return TPoint{};
    return View->Site()->ClientToScreen(
        TPoint{(B->Bounds.Left + B->Bounds.Right) / 2, (B->Bounds.Top + B->Bounds.Bottom) / 2});
  }
  void ClickButton(TvlGridColumn* AColumn) {
    const TPoint P = ButtonPoint(AColumn);
    Display.MouseMove(P.X, P.Y);
    Pump();
    Display.Click(P.X, P.Y);
    Pump();
  }
  TvlCustomGridPopup* Popup() { return View->Controller()->FilterPopup(); }
  Boolean Open() { return View->Controller()->HasFilterPopup() && Popup()->Visible(); }
  void ClickEntry(const std::string& AText) {
    const std::vector<std::string> E = gridtest::PopupEntries(Popup());
    const auto It = std::find(E.begin(), E.end(), AText);
    ASSERT_NE(E.end(), It) << AText;
    const TPoint P = gridtest::PopupEntryPoint(Popup(), Integer(It - E.begin()));
    Display.MouseMove(P.X, P.Y);
    Pump();
    Display.Click(P.X, P.Y);
    Pump();
  }

  TADOConnection* Conn{};
  TADODataSet* Set{};
  TDataSource* Source{};
  TvlGrid* Grid{};
  TvlGridDBTableView* View{};
};

// A click on the button opens the column's values below it, aligned with the
// header's right edge; a second click closes it; a click on a value filters.
TEST_F(HeaderFilterButtonTest, AClickOpensTheColumnsValuesASecondClosesAPickFilters) {
  ClickButton(SeriNo());
  ASSERT_TRUE(Open()) << "the filter button opened nothing";
  const std::vector<std::string> E = gridtest::PopupEntries(Popup());
  for (const char* V : {"(All)", "(Custom...)", "10000001", "10000002", "10000003"})
    EXPECT_NE(E.end(), std::find(E.begin(), E.end(), std::string(V))) << V;
  EXPECT_EQ(SeriNo(), static_cast<TvlGridFilterPopup*>(Popup())->Item());
  EXPECT_TRUE(View->Controller()->IsFilterPopupOpenedFromHeader());
  const TRect Screen = gridtest::PopupScreenBounds(Popup());
  const TRect HeaderR = Header(SeriNo())->Bounds, ButtonR = Button(SeriNo())->Bounds;
  EXPECT_EQ(View->Site()->ClientToScreen(TPoint{0, ButtonR.Bottom}).Y, Screen.Top);
  EXPECT_EQ(View->Site()->ClientToScreen(TPoint{HeaderR.Right, 0}).X, Screen.Right);

  ClickButton(SeriNo());
  EXPECT_FALSE(Open()) << "a second click left the popup open";
  EXPECT_NE(gcsPressed, Button(SeriNo())->State());

  ClickButton(SeriNo());
  ASSERT_TRUE(Open()) << "a third click did not open it again";
  ClickEntry("10000002");
  EXPECT_FALSE(Open());
  TvlGridDBDataController* DC = View->DataController();
  ASSERT_EQ(2, DC->GetRowCount());
  for (Integer I = 0; I < DC->GetRowCount(); ++I)
    EXPECT_EQ("10000002", UTF16ToUTF8(DC->GetRowDisplayText(DC->GetRowInfo(I), SeriNo()->Index())));
  EXPECT_TRUE(Button(SeriNo())->Active());
}

// Another column's button moves the popup to that column; a header remade
// while the popup is open (the columns sized anew) keeps it open for the new
// button, which closes it with the next click.
TEST_F(HeaderFilterButtonTest, TheOpenPopupFollowsItsColumnThroughARemadeHeader) {
  TvlGridDBColumn* Kontor = View->GetColumnByFieldName(u"Kontor");
  ClickButton(SeriNo());
  ASSERT_TRUE(Open());
  ClickButton(Kontor);
  ASSERT_TRUE(Open()) << "the other column's button closed the popup only";
  EXPECT_EQ(Kontor, static_cast<TvlGridFilterPopup*>(Popup())->Item());

  Kontor->SetWidth(Kontor->Width() + 20);
  Pump();
  ASSERT_TRUE(Open());
  auto* Owner = Popup()->Owner();
  ASSERT_NE(nullptr, Owner);
  EXPECT_EQ(dynamic_cast<void*>(Button(Kontor)), dynamic_cast<void*>(Owner));
  EXPECT_EQ(gcsPressed, Button(Kontor)->State());
  ClickButton(Kontor);
  EXPECT_FALSE(Open());
}

// The filter's change handler frees the column whose popup made the change:
// the popup forgets it and the grid goes on.
class TColumnFreer : public TObject {
  CL_CLASS(TColumnFreer, TObject)
 public:
  TvlGridColumn* Column{};
  void Changed(TObject*) {
    if (TvlGridColumn* C = Column) {
      Column = nullptr;
      Free(C);
    }
  }
};
CL_IMPLEMENT_CLASS(TColumnFreer)

TEST_F(HeaderFilterButtonTest, TheFilterChangeHandlerFreesTheColumn) {
  for (const Boolean MultiSelect : {false, true}) {
    SCOPED_TRACE(MultiSelect ? "checks" : "a pick");
    View->Filtering()->ColumnPopup()->SetMultiSelect(MultiSelect);
    View->DataController()->Filter()->Clear();
    TvlGridDBColumn* Column = SeriNo();
    if (!Column) {
      Column = static_cast<TvlGridDBColumn*>(View->CreateColumn());
      Column->DataBinding()->SetFieldName(u"SeriNo");
    }
    Pump();
    TColumnFreer Freer;
    Freer.Column = Column;
    View->DataController()->Filter()->SetOnChanged(TNotifyEvent(&Freer, &TColumnFreer::Changed));
    ClickButton(Column);
    ASSERT_TRUE(Open());
    ClickEntry("10000003");
    View->DataController()->Filter()->SetOnChanged(TNotifyEvent());
    EXPECT_EQ(nullptr, SeriNo()) << "the handler did not run";
    EXPECT_EQ(nullptr, static_cast<TvlGridFilterPopup*>(Popup())->Item());
    EXPECT_FALSE(Open());
    Pump();
  }
}

// Runs a change once when the view's filter changes.
class TFilterChangeAction : public TObject {
  CL_CLASS(TFilterChangeAction, TObject)
 public:
  std::function<void()> Action;
  void Changed(TObject*) {
    if (auto A = std::exchange(Action, nullptr)) A();
  }
};
CL_IMPLEMENT_CLASS(TFilterChangeAction)

// The column whose popup is open leaves the header (hidden, or its view or
// grid freed), by the program or from the filter's change handler as a check is
// clicked: the popup closes, and a click where its entries stood filters
// nothing (a freed column: the tests above). A grouped column the header
// still shows keeps the popup. The grid goes on: the other column's popup
// opens and filters.
TEST_F(HeaderFilterButtonTest, ThePopupClosesWhenItsColumnLeavesTheHeader) {
  View->Filtering()->ColumnPopup()->SetMultiSelect(true);
  const struct {
    const char* Change;
    std::function<void(TvlGridColumn*)> Apply;
    Boolean FromHandlerToo;
  } Changes[] = {
      {"hidden", [](TvlGridColumn* C) { C->SetVisible(false); }, true},
      {"view freed", [this](TvlGridColumn*) { FreeAndNil(View); }, true},
      {"grid freed",
       [this](TvlGridColumn*) {
         View = nullptr;
         FreeAndNil(Grid);
       },
       true},
      {"grouped", [](TvlGridColumn* C) { C->SetGroupIndex(0); }, true},
  };
  for (const auto& C : Changes)
    for (const Boolean FromHandler : {false, true}) {
      if (FromHandler && !C.FromHandlerToo) continue;
      SCOPED_TRACE(std::string(C.Change) + (FromHandler ? ", from the filter's handler" : ", by the program"));
      if (!Grid) {
        Grid = Add<TvlGrid>(0, 0, 400, 300);
        Grid->Levels()->Add();
      }
      if (!View) {
        View = static_cast<TvlGridDBTableView*>(Grid->CreateView(ClassOf<TvlGridDBTableView>()));
        Grid->Levels()->Items(0)->SetGridView(View);
        View->DataController()->SetKeyFieldNames(u"Index");
        View->DataController()->SetDataSource(Source);
        View->OptionsView()->SetShowColumnFilterButtons(sfbAlways);
      }
      if (View->ItemCount() < 3) {
        View->ClearItems();
        static_cast<IvlGridOwnerLink*>(View->DataController())->CreateAllItems(false);
      }
      View->DataController()->Filter()->Clear();
      Pump();
      TvlGridColumn* Column = SeriNo();
      ASSERT_NE(nullptr, Column);
      ClickButton(Column);
      ASSERT_TRUE(Open());
      TvlGridDBTableView* OpenView = View;
      const std::vector<std::string> Entries = gridtest::PopupEntries(Popup());
      const auto It = std::find(Entries.begin(), Entries.end(), std::string("10000002"));
      ASSERT_NE(Entries.end(), It);
      const TPoint Entry = gridtest::PopupEntryPoint(Popup(), Integer(It - Entries.begin()));
      Integer Rows = View->DataController()->GetRowCount();
      if (FromHandler) {
        auto* Action = New<TFilterChangeAction>();
        Finally Done([&] { Free(Action); });
        Action->Action = [&] { C.Apply(Column); };
        View->DataController()->Filter()->SetOnChanged(TNotifyEvent(Action, &TFilterChangeAction::Changed));
        ClickEntry("10000001");
        if (View) {
          View->DataController()->Filter()->SetOnChanged(TNotifyEvent());
          Rows = View->DataController()->GetRowCount();
        }
      } else {
        C.Apply(Column);
        Pump();
      }
      if (View != OpenView) {
        // The popup went with its view: a click where it stood reaches nothing.
        Display.MouseMove(Entry.X, Entry.Y);
        Display.Click(Entry.X, Entry.Y);
        Pump();
        continue;
      }
      if (Open() && Popup()->Owner()) {
        // A grouped column the header still shows keeps its popup: it follows the column's new button.
        EXPECT_EQ(std::string("grouped"), C.Change);
        EXPECT_EQ(SeriNo(), static_cast<TvlGridFilterPopup*>(Popup())->Item());
        Display.KeyPress(win::VK_ESCAPE);
        Pump();
      } else {
        EXPECT_FALSE(Open()) << "the popup stayed open for a column out of the header";
        const String FilterText = View->DataController()->Filter()->FilterText();
        Display.MouseMove(Entry.X, Entry.Y);
        Pump();
        Display.Click(Entry.X, Entry.Y);
        Pump();
        EXPECT_EQ(FilterText, View->DataController()->Filter()->FilterText()) << "a click acted on the column";
        EXPECT_EQ(Rows, View->DataController()->GetRowCount());
      }
      if (TvlGridDBColumn* S = SeriNo()) {
        S->SetGroupIndex(-1);
        S->SetVisible(true);
      }
      Pump();
      // The other column's popup still works.
      View->DataController()->Filter()->Clear();
      TvlGridDBColumn* Kontor = View->GetColumnByFieldName(u"Kontor");
      ClickButton(Kontor);
      ASSERT_TRUE(Open());
      ClickEntry("100");
      EXPECT_EQ(1, View->DataController()->GetRowCount());
      Display.KeyPress(win::VK_ESCAPE);
      Pump();
    }
}


// The program frees a column after an earlier change of it in the same view
// (hidden and shown again, grouped and ungrouped), with its filter popup
// open or not: the rows and the header are laid out again without it. A
// record's repaint queued before the removal must not lay out the record's
// old cells, the freed column's among them.
TEST_F(HeaderFilterButtonTest, AColumnChangedEarlierIsFreedByTheProgram) {
  const struct {
    const char* Change;
    std::function<void(TvlGridColumn*)> Apply;
  } Changes[] = {
      {"hidden and shown", [](TvlGridColumn* C) { C->SetVisible(false); C->SetVisible(true); }},
      {"hidden and shown apart",
       [this](TvlGridColumn* C) {
         C->SetVisible(false);
         Pump();
         EXPECT_EQ(nullptr, Header(C)) << "a hidden column has a header";
         C->SetVisible(true);
       }},
      {"grouped and ungrouped", [](TvlGridColumn* C) { C->SetGroupIndex(0); C->SetGroupIndex(-1); }},
      {"grouped and ungrouped apart",
       [this](TvlGridColumn* C) { C->SetGroupIndex(0); Pump(); C->SetGroupIndex(-1); }},
  };
  for (const auto& C : Changes)
    for (const Boolean PopupOpen : {false, true}) {
      SCOPED_TRACE(std::string(C.Change) + (PopupOpen ? ", its popup open" : ""));
      View->ClearItems();
      static_cast<IvlGridOwnerLink*>(View->DataController())->CreateAllItems(false);
      View->DataController()->Filter()->Clear();
      Pump();
      TvlGridColumn* Column = SeriNo();
      ASSERT_NE(nullptr, Column);
      C.Apply(Column);
      Pump();
      if (PopupOpen) {
        ClickButton(Column);
        ASSERT_TRUE(Open());
      }
      Free(Column);
      Pump();
      EXPECT_EQ(nullptr, SeriNo());
      EXPECT_FALSE(Open());
      EXPECT_EQ(6, View->DataController()->GetRowCount());
      // The other columns show, and their popup filters.
      TvlGridDBColumn* Kontor = View->GetColumnByFieldName(u"Kontor");
      ASSERT_NE(nullptr, Header(Kontor));
      ClickButton(Kontor);
      ASSERT_TRUE(Open());
      ClickEntry("100");
      EXPECT_EQ(1, View->DataController()->GetRowCount());
      Display.KeyPress(win::VK_ESCAPE);
      Pump();
    }
}

}  // namespace

// The log's load time column with its year and month entries: a month
// picked with the mouse filters the rows and is the checked entry when the
// popup opens again, a year picked then replaces it; a load of 1 December
// 1899 06:00 is found under its month and year. The column hidden while its
// popup is open, or the view freed by the filter's handler as a month
// applies, closes the popup.
class TViewFreer : public TObject {
  CL_CLASS(TViewFreer, TObject)
 public:
  TvlGridDBTableView** View{};
  void Changed(TObject*) { FreeAndNil(*View); }
};
CL_IMPLEMENT_CLASS(TViewFreer)

TEST_F(HeaderFilterButtonTest, ADateColumnsMonthAndYearEntriesWithTheMouse) {
  Set->Close();
  const TDateTime Loads[] = {EncodeDateTime(2011, 3, 14, 9, 0, 0, 0), EncodeDate(2011, 3, 20),
                             EncodeDateTime(2011, 4, 1, 12, 0, 0, 0), EncodeDate(2012, 1, 2),
                             EncodeDateTime(1899, 12, 1, 6, 0, 0, 0), EncodeDateTime(2011, 4, 30, 18, 0, 0, 0)};
  for (Integer I = 0; I < 6; ++I)
    Conn->Execute(Format(u"UPDATE log SET YuklemeTS = %s WHERE FaturaNo = 'F%d'",
                         {UTF8ToUTF16(std::to_string(Loads[I])), I}));
  Set->SetCommandText(u"select \"Index\", FaturaNo, YuklemeTS from log order by \"Index\"");
  View->ClearItems();
  Set->Open();
  static_cast<IvlGridOwnerLink*>(View->DataController())->CreateAllItems(false);
  View->DateTimeHandling()->SetMonthFormat(u"mm.yyyy");
  View->DateTimeHandling()->SetFilters({dtfMonths, dtfYears});
  TvlGridDBDataController* DC = View->DataController();
  auto Rows = [&] {
    std::vector<std::string> R;
    for (Integer I = 0; I < DC->GetRowCount(); ++I)
      R.push_back(
          UTF16ToUTF8(DC->GetRowDisplayText(DC->GetRowInfo(I), View->GetColumnByFieldName(u"FaturaNo")->Index())));
    std::sort(R.begin(), R.end());
    return R;
  };
  auto Loaded = [&] { return View->GetColumnByFieldName(u"YuklemeTS"); };
  auto IndexOf = [&](const char* AText) {
    const std::vector<std::string> E = gridtest::PopupEntries(Popup());
    return Integer(std::find(E.begin(), E.end(), std::string(AText)) - E.begin());
  };
  Pump();

  View->Filtering()->ColumnPopup()->SetMultiSelect(true);
  ClickButton(Loaded());
  ASSERT_TRUE(Open());
  const std::vector<std::string> E = gridtest::PopupEntries(Popup());
  const std::vector<std::string> Dates(E.begin() + 2, E.begin() + 9);  // after (All), (Custom...)
  EXPECT_EQ(std::vector<std::string>({"1899", "2011", "2012", "12.1899", "03.2011", "04.2011", "01.2012"}), Dates);
  ClickEntry("04.2011");
  EXPECT_EQ(std::vector<std::string>({"F2", "F5"}), Rows());
  ClickButton(Loaded());
  EXPECT_FALSE(Open());
  ClickButton(Loaded());
  ASSERT_TRUE(Open());
  EXPECT_EQ(std::vector<int>({int(IndexOf("04.2011"))}), gridtest::PopupCheckedEntries(Popup()));
  ClickButton(Loaded());

  View->Filtering()->ColumnPopup()->SetMultiSelect(false);
  for (const auto& [Entry, Expected] : std::vector<std::pair<const char*, std::vector<std::string>>>{
           {"2011", {"F0", "F1", "F2", "F5"}}, {"12.1899", {"F4"}}, {"1899", {"F4"}}}) {
    SCOPED_TRACE(Entry);
    ClickButton(Loaded());
    ASSERT_TRUE(Open());
    ClickEntry(Entry);
    EXPECT_FALSE(Open());
    EXPECT_EQ(Expected, Rows());
  }

  ClickButton(Loaded());
  ASSERT_TRUE(Open());
  Loaded()->SetVisible(false);
  Pump();
  EXPECT_FALSE(Open()) << "the hidden column's popup stayed open";
  Loaded()->SetVisible(true);
  Pump();

  TViewFreer Freer;
  Freer.View = &View;
  DC->Filter()->SetOnChanged(TNotifyEvent(&Freer, &TViewFreer::Changed));
  ClickButton(Loaded());
  ASSERT_TRUE(Open());
  ClickEntry("03.2011");
  EXPECT_EQ(nullptr, View) << "the handler did not run";
  Pump();
}
