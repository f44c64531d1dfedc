// The data-set bound table view over a real SQLite log, its data changed by a
// cell's draw handler while the rows paint (a value posted, a row deleted or
// added, the set read again or closed): the rows still being painted keep
// their records until the paint ends, then the view is laid out and painted
// as a fresh layout paints it.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "lib/grid/table/vlGridDBTableView.h"
#include "lib/grid/table/vlGridTableColumn.h"
#include "lib/grid/table/vlGridTableViewController.h"
#include "lib/grid/table/vlGridTableRowsViewInfo.h"
#include "lib/grid/table/vlGridTableViewInfo.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridLevel.h"
#include "platform/db/ADODB.h"
#include "platform/db/LogDatabase.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/Strings.h"
#include "tests/lib/lookandfeel/ControlFixture.h"
#include "tests/support/TestSupport.h"

namespace {

class DBDataChangedWhilePaintingTest : public controltest::ControlFixture {
 protected:
  void SetUp() override {
    SetSystemLocale(TSystemLocale::Turkish);
    ControlFixture::SetUp();
    const String File = UTF8ToUTF16(testing_support::MakeTempDir("grid_db_changed_while_painting") + "/log.mdb");
    CreateLogDatabase(File);
    Conn = New<TADOConnection>(static_cast<TComponent*>(Form));
    Conn->SetLoginPrompt(false);
    Conn->SetConnectionString(LogConnectionString(File));
    Conn->Open();
    for (Integer I = 0; I < 14; ++I) Insert(100 + 10 * I, I);
    Set = New<TADODataSet>(static_cast<TComponent*>(Form));
    Set->SetConnection(Conn);
    Set->SetCursorType(ctStatic);
    Set->SetCommandText(u"select * from log order by \"Index\"");
    auto* Source = New<TDataSource>(static_cast<TComponent*>(Form));
    Source->SetDataSet(Set);
    Grid = Add<TvlGrid>(0, 0, 390, 280);
    Grid->LookAndFeel()->SetNativeStyle(false);
    View = static_cast<TvlGridDBTableView*>(Grid->CreateView(ClassOf<TvlGridDBTableView>()));
    Grid->Levels()->Add()->SetGridView(View);
    View->OptionsView()->SetIndicator(true);
    View->DataController()->SetKeyFieldNames(u"Index");
    View->DataController()->SetDataSource(Source);
    for (const char16_t* F : {u"Index", u"Kontor", u"SeriNo", u"KartSeriNo"}) {
      TvlGridDBColumn* C = View->CreateColumn();
      C->DataBinding()->SetFieldName(F);
      C->SetWidth(80);
    }
    Set->Open();
    Pump();
  }
  void TearDown() override {
    FreeAndNil(Form);
    ControlFixture::TearDown();
  }

  void Insert(Integer AKontor, Integer AIndex) {
    Conn->Execute(Format(u"INSERT INTO log (Kontor, SeriNo, FaturaNo, T1, CokluTarife, YuklemeTS, KartSeriNo) "
                         u"VALUES (%d, '%d', 'F%d', 1.5, 0, 46300.5, 'K%d')",
                         {AKontor, 10000001 + AIndex % 3, AIndex, 5000 + AIndex}));
  }
  // The site's pixels after the messages waiting ran.
  std::vector<uint32_t> SitePixels() {
    Pump();
    Display.Compose();
    TvlGridSite* S = View->Site();
    const TPoint Origin = S->ClientToScreen(TPoint{0, 0});
    std::vector<uint32_t> P;
    for (int y = 0; y < S->Height(); ++y)
      for (int x = 0; x < S->Width(); ++x)
        P.push_back(Display.Pixels()[size_t(Origin.Y + y) * Display.Width() + size_t(Origin.X + x)] & 0xFFFFFF);
    return P;
  }
  std::vector<uint32_t> Picture() {
    View->Site()->Invalidate();
    return SitePixels();
  }

  struct TChanger {
    std::function<void()> Change;
    Integer Calls{};
    void Run() {
      if (++Calls == 1) Change();
    }
    void DrawCell(TvlCustomGridView*, TvlCanvas*, TObject*, Boolean&) { Run(); }
    void DrawIndicator(TvlGridTableView*, TvlCanvas*, TvlCustomGridIndicatorItemViewInfo*, Boolean&) { Run(); }
  };
  // Runs Change once, when a scroll's entering row asks for the text of
  // record At (the rows below the screen are laid out by the scroll alone).
  struct TTextChanger {
    std::function<void()> Change;
    Integer At{-1};
    Integer Calls{};
    void Text(TvlCustomGridTableItem*, TvlCustomGridRecord* ARecord, String&) {
      if (ARecord && ARecord->Index() == At && ++Calls == 1) Change();
    }
  };

  TADOConnection* Conn{};
  TADODataSet* Set{};
  TvlGrid* Grid{};
  TvlGridDBTableView* View{};
};

TEST_F(DBDataChangedWhilePaintingTest, TheNextPaintIsAFreshLayouts) {
  Integer Kontor = 900;
  const std::pair<const char*, std::function<void()>> Cases[] = {
      {"posted",
       [&] {
         Set->First();
         Set->Next();
         Set->Edit();
         Set->FieldByName(u"Kontor")->SetAsInteger(Kontor++);
         Set->Post();
       }},
      {"deleted",
       [&] {
         Set->First();
         Set->Delete();
       }},
      {"readAgain",
       [&] {
         Conn->Execute(u"DELETE FROM log WHERE \"Index\" % 4 = 1");
         Insert(Kontor++, 77);
         Set->Close();
         Set->Open();
       }},
      {"closed", [&] { Set->Close(); }},
  };
  for (Boolean Indicator : {false, true}) {
    SCOPED_TRACE(Indicator ? "indicator" : "data cell");
    TvlGridDBColumn* Drawn = View->GetColumnByFieldName(u"SeriNo");
    for (const auto& C : Cases) {
      SCOPED_TRACE(C.first);
      const std::vector<uint32_t> Before = Picture();
      TChanger Changer;
      Changer.Change = C.second;
      if (Indicator)
        View->SetOnCustomDrawIndicatorCell(TvlGridIndicatorCellCustomDrawEvent(&Changer, &TChanger::DrawIndicator));
      else
        Drawn->SetOnCustomDrawCell(TvlGridTableDataCellCustomDrawEvent(&Changer, &TChanger::DrawCell));
      View->LayoutChanged();
      Picture();
      ASSERT_GT(Changer.Calls, 0);
      // The repaint the change asked for, after the paint that ran the handler.
      const std::vector<uint32_t> Next = SitePixels();
      EXPECT_NE(Before, Next) << "the change was not shown";
      View->SetOnCustomDrawIndicatorCell(TvlGridIndicatorCellCustomDrawEvent());
      Drawn->SetOnCustomDrawCell(TvlGridTableDataCellCustomDrawEvent());
      View->LayoutChanged();
      EXPECT_EQ(Next, Picture()) << "not as a fresh layout paints it";
    }
    Set->Open();
    Pump();
  }
}

// The same changes made by a display-text handler of a row that a page
// scroll brings in, while the scroll turns the rows that left to the
// records that come in: the scroll ends over records it can still read,
// and the view then paints as a fresh layout does, showing the change.
TEST_F(DBDataChangedWhilePaintingTest, AChangeFromAScrollsEnteringRowShowsAsAFreshLayout) {
  for (Integer I = 14; I < 60; ++I) Insert(100 + 10 * I, I);
  Set->Close();
  Set->Open();
  Pump();
  TvlGridDBColumn* Kontor = View->GetColumnByFieldName(u"Kontor");
  Integer Posted = -1;
  const std::pair<const char*, std::function<void()>> Cases[] = {
      {"posted",
       [&] {
         Set->First();
         Set->MoveBy(View->Controller()->TopRecordIndex() + 2);
         Posted = Set->FieldByName(u"Index")->AsInteger();
         Set->Edit();
         Set->FieldByName(u"Kontor")->SetAsInteger(4321);
         Set->Post();
       }},
      {"deleted",
       [&] {
         Set->First();
         Set->Delete();
       }},
      {"readAgain",
       [&] {
         Conn->Execute(u"DELETE FROM log WHERE \"Index\" % 4 = 1");
         Set->Close();
         Set->Open();
       }},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.first);
    View->Controller()->SetTopRecordIndex(0);
    Picture();
    TvlGridRowsViewInfo* Rows = static_cast<TvlGridTableViewInfo*>(View->ViewInfo())->RowsViewInfo();
    const Integer Page = Rows->VisibleCount();
    ASSERT_GT(Page, 3);
    TTextChanger Changer;
    Changer.Change = C.second;
    Changer.At = Rows->Count() + 1;
    Kontor->SetOnGetDisplayText(TvlGetDisplayTextEvent(&Changer, &TTextChanger::Text));
    View->Controller()->SetTopRecordIndex(Page);
    const std::vector<uint32_t> Shown = SitePixels();
    Kontor->SetOnGetDisplayText(TvlGetDisplayTextEvent());
    ASSERT_GT(Changer.Calls, 0) << "the handler never ran for record " << Changer.At;
    View->LayoutChanged();
    EXPECT_EQ(Shown, Picture()) << "not as a fresh layout paints it";
    if (Posted < 0) continue;
    // The value posted from the handler is the data's and the view's.
    ASSERT_TRUE(Set->Locate(u"Index", Variant(Posted), TLocateOptions{}));
    EXPECT_EQ(4321, Set->FieldByName(u"Kontor")->AsInteger());
    Pump();
    const Integer Row = View->DataController()->FocusedRecordIndex();
    EXPECT_EQ(u"4321", View->DataController()->GetDisplayText(Row, Kontor->Index()));
    Posted = -1;
  }
}

}  // namespace
