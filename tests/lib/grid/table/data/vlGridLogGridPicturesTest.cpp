// Reference pictures of the program's log grid: the grid and its style
// sheet read from the main window's form file over a real SQLite log,
// grouped by meter, filtered, and with the header's built-in menu open.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "lib/data/vlDataController.h"
#include "lib/data/vlFilter.h"
#include "lib/editors/buttons/vlNavigator.h"
#include "lib/grid/menus/vlGridPopupMenu.h"
#include "lib/grid/menus/vlGridStdPopupMenu.h"
#include "lib/grid/table/vlGridDBTableView.h"
#include "lib/grid/table/vlGridTableRowsViewInfo.h"
#include "lib/grid/table/vlGridTableViewController.h"
#include "lib/grid/table/vlGridTableViewData.h"
#include "lib/grid/table/vlGridTableViewInfo.h"
#include "lib/grid/table/vlGridTableHeaderViewInfo.h"
#include "lib/grid/core/vlGrid.h"
#include "platform/classes/Filer.h"
#include "platform/classes/FormText.h"
#include "platform/classes/Streams.h"
#include "platform/db/ADODB.h"
#include "platform/db/LogDatabase.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Locale.h"
#include "platform/vcl/Menus.h"
#include "lib/grid/filtering/vlGridFilterPopup.h"
#include "tests/lib/foundation/ReferencePicture.h"
#include "tests/lib/grid/GridTestFilterPopups.h"
#include "tests/lib/lookandfeel/ControlFixture.h"
#include "tests/support/ReferencePictures.h"
#include "tests/support/TestSupport.h"

namespace {

// The block of the form file that starts with the line AHead (indented as
// in the file) and ends with the "end" at the same indent.
std::string FormBlock(const std::string& AText, const std::string& AHead) {
  const size_t Start = AText.find(AHead);
  if (Start == std::string::npos) return {};
  const size_t LineStart = AText.rfind('\n', Start) + 1;
  const std::string Indent = AText.substr(LineStart, Start - LineStart);
  const std::string End = "\n" + Indent + "end\n";
  const size_t Stop = AText.find(End, Start);
  if (Stop == std::string::npos) return {};
  return AText.substr(LineStart, Stop + End.size() - LineStart);
}

class LogGridPicturesTest : public controltest::ControlFixture {
 protected:
  void SetUp() override {
    if (!foundation_test::ReferenceFontAvailable()) GTEST_SKIP() << "the fixed test font is not installed";
    Font = std::make_unique<foundation_test::TReferenceFont>();
    SetSystemLocale(TSystemLocale::Turkish);
    ControlFixture::SetUp();
    const String File = UTF8ToUTF16(testing_support::MakeTempDir("grid_log_pictures") + "/log.mdb");
    CreateLogDatabase(File);
    Conn = New<TADOConnection>(static_cast<TComponent*>(Form));
    Conn->SetLoginPrompt(false);
    Conn->SetConnectionString(LogConnectionString(File));
    Conn->Open();
    // Twelve loads on three meters, one in three on several tariffs.
    for (Integer I = 0; I < 12; ++I)
      Conn->Execute(Format(u"INSERT INTO log (Kontor, SeriNo, FaturaNo, T1, T2, CokluTarife, YuklemeTS, KartSeriNo, "
                           u"CihazID) VALUES (%d, '%d', 'F%d', %d.25, 1.5, %d, %d.5, 'K%d', 3)",
                           {100 + 10 * I, 10000001 + I % 3, 200 + I, I, I % 3 == 0 ? 1 : 0, 46300 + I, 5000 + I}));
    Set = New<TADODataSet>(static_cast<TComponent*>(Form));
    Set->SetConnection(Conn);
    Set->SetCursorType(ctStatic);
    Set->SetCommandText(u"select * from log order by \"Index\"");
    Source = New<TDataSource>(static_cast<TComponent*>(Form));
    Source->SetDataSet(Set);
    ReadLogGrid();
  }
  void TearDown() override {
    if (!Font) return;
    FreeAndNil(Form);
    ControlFixture::TearDown();
    Font.reset();
  }

  // The main window's grid and style repository, read from its form file
  // into the shown form; the data source is the test's (the form file names
  // a component of the main window).
  void ReadLogGrid() {
    std::ifstream In(std::string(CL_SOURCE_DIR) + "/resources/app/MainForm.dfm", std::ios::binary);
    std::stringstream Whole;
    Whole << In.rdbuf();
    const std::string Text = Whole.str();
    std::string GridBlock = FormBlock(Text, "object Grid: TvlGrid");
    const std::string Styles = FormBlock(Text, "object vlStyleRepository1: TvlStyleRepository");
    ASSERT_FALSE(GridBlock.empty());
    ASSERT_FALSE(Styles.empty());
    const std::string SourceLine = "      DataController.DataSource = aSource\n";
    const size_t At = GridBlock.find(SourceLine);
    ASSERT_NE(At, std::string::npos);
    GridBlock.erase(At, SourceLine.size());
    const std::string FormText = "object Form1: TForm\n" + GridBlock + Styles + "end\n";
    const RawByteString Binary = ObjectTextToBinary(RawByteString(FormText));
    std::unique_ptr<TMemoryStream, TObjectFree> Stream(New<TMemoryStream>());
    Stream->WriteBuffer(Binary.data(), Integer(Binary.size()));
    Stream->SetPosition(0);
    ReadComponentFromStream(Stream.get(), Form);
    Grid = static_cast<TvlGrid*>(Form->FindComponent(u"Grid"));
    View = static_cast<TvlGridDBTableView*>(Form->FindComponent(u"twGrid"));
    ASSERT_NE(nullptr, Grid);
    ASSERT_NE(nullptr, View);
    // What the program sets in code: smart refresh and the navigator's buttons.
    View->DataController()->DataModeController()->SetSmartRefresh(true);
    auto* Buttons = View->NavigatorButtons();
    for (Integer I = 0; I < Buttons->ButtonCount(); ++I)
      Buttons->Buttons(I)->SetVisible(I <= NBDI_LAST || I == NBDI_SAVEBOOKMARK || I == NBDI_GOTOBOOKMARK ||
                                      I == NBDI_FILTER);
    // The grid's popup menu component, which gives it the built-in menus.
    Menu = New<TvlGridPopupMenu>(static_cast<TComponent*>(Form));
    Menu->SetGrid(Grid);
    Form->SetBounds(20, 20, 607, 290);
    View->DataController()->SetDataSource(Source);
    Set->Open();
    Grid->SetFocusedView(View);
    Pump();
  }
  TvlGridDBColumn* Column(const String& AFieldName) { return View->GetColumnByFieldName(AFieldName); }

  // Grouped by Seri No with the sum of the credits in the footer and in the
  // group footers; loads of 150 credits and more only.
  void GroupAndFilter() {
    TvlGridDBColumn* Kontor = Column(u"Kontor");
    View->DataController()->Summary()->FooterSummaryItems()->Add(Kontor, spFooter, skSum);
    View->DataController()->Summary()->DefaultGroupSummaryItems()->Add(Kontor, spFooter, skSum);
    View->DataController()->Summary()->DefaultGroupSummaryItems()->Add(Kontor, spGroup, skCount);
    Column(u"SeriNo")->SetGroupIndex(0);
    View->OptionsView()->SetGroupByBox(true);
    Kontor->DataBinding()->AddToFilter(nullptr, foGreaterEqual, Variant(150), u"150");
    View->DataController()->Filter()->SetActive(true);
    View->DataController()->Groups()->FullExpand();
    View->DataController()->ChangeFocusedRowIndex(2);
    Pump();
    View->Site()->SetFocus();
    Pump();
  }

  // The form's pixels, and beside them those of every shown menu window;
  // white elsewhere.
  void Capture(std::vector<uint32_t>& APixels, TRect& AArea, const std::vector<TRect>& AMoreWindows = {}) {
    std::vector<TRect> Windows{Form->BoundsRect()};
    Windows.insert(Windows.end(), AMoreWindows.begin(), AMoreWindows.end());
    win::EnumWindows(
        [](win::HWND h, win::LPARAM p) -> win::BOOL {
          win::WCHAR Class[32];
          if (win::GetClassNameW(h, Class, 32) && String(Class) == u"#32768" && win::IsWindowVisible(h)) {
            win::UpdateWindow(h);
            win::RECT R;
            win::GetWindowRect(h, &R);
            reinterpret_cast<std::vector<TRect>*>(p)->push_back(R);
          }
          return win::TRUE;
        },
        reinterpret_cast<win::LPARAM>(&Windows));
    AArea = Windows[0];
    for (const TRect& R : Windows)
      AArea = TRect{std::min(AArea.Left, R.Left), std::min(AArea.Top, R.Top), std::max(AArea.Right, R.Right),
                    std::max(AArea.Bottom, R.Bottom)};
    Display.Compose();
    for (int y = AArea.Top; y < AArea.Bottom; ++y)
      for (int x = AArea.Left; x < AArea.Right; ++x) {
        const bool Inside = std::any_of(Windows.begin(), Windows.end(), [&](const TRect& R) {
          return x >= R.Left && x < R.Right && y >= R.Top && y < R.Bottom;
        });
        APixels.push_back(Inside ? Display.Pixels()[size_t(y) * size_t(Display.Width()) + size_t(x)] : 0xFFFFFFFFu);
      }
  }
  // The site's pixels on the screen.
  std::vector<uint32_t> SitePixels() {
    Display.Compose();
    const TPoint Origin = View->Site()->ClientToScreen(TPoint{0, 0});
    std::vector<uint32_t> Result;
    for (int y = 0; y < View->Site()->ClientHeight(); ++y)
      for (int x = 0; x < View->Site()->ClientWidth(); ++x)
        Result.push_back(Display.Pixels()[size_t(Origin.Y + y) * Display.Width() + size_t(Origin.X + x)]);
    return Result;
  }
  // The site's pixels equal those of a whole repaint that follows.
  void ExpectAsWholeRepaint() {
    const std::vector<uint32_t> Shown = SitePixels();
    View->Site()->Invalidate();
    Pump();
    const std::vector<uint32_t> Whole = SitePixels();
    const int W = View->Site()->ClientWidth();
    int Changed = 0, Top = -1, Bottom = -1;
    for (size_t I = 0; I < Whole.size(); ++I)
      if (Whole[I] != Shown[I]) {
        if (Top < 0) Top = int(I) / W;
        Bottom = int(I) / W;
        ++Changed;
      }
    EXPECT_EQ(0, Changed) << "pixels differ from the whole painting, rows " << Top << " to " << Bottom;
  }
  void Expect(const std::vector<uint32_t>& APixels, const TRect& AArea, const std::string& AName) {
    testing_support::ExpectMatchesReference(
        APixels.data(), AArea.Width(), AArea.Height(),
        std::string(CL_SOURCE_DIR) + "/tests/lib/grid/table/reference/" + AName + ".png", AName);
  }

  std::unique_ptr<foundation_test::TReferenceFont> Font;
  TADOConnection* Conn{};
  TADODataSet* Set{};
  TDataSource* Source{};
  TvlGrid* Grid{};
  TvlGridDBTableView* View{};
  TvlGridPopupMenu* Menu{};
};

// The log grid grouped by Seri No and filtered: the group-by box with
// "Seri No", a group row per meter with its count, the loads of 150 credits
// and more, the group footers and the footer with the sums, the filter box
// with the condition, the navigator at the bottom.
TEST_F(LogGridPicturesTest, GroupedByMeterAndFiltered) {
  GroupAndFilter();
  Integer Groups = 0;
  for (Integer I = 0; I < View->ViewData()->RowCount(); ++I) Groups += !View->ViewData()->Rows(I)->IsData();
  ASSERT_EQ(3, Groups);
  View->Site()->Invalidate();
  Pump();
  std::vector<uint32_t> Pixels;
  TRect Area;
  Capture(Pixels, Area);
  Expect(Pixels, Area, "log-grid-grouped-filtered");
}

// The mouse over a header shows its filter button, and the header's new
// text room lays the view out again, measuring the rows' heights from
// their wrapped texts. That measuring draws nothing: the site looks as when
// painted whole afterwards. (Measuring a row count drew the texts of the
// rows at the site's top-left corner.)
TEST_F(LogGridPicturesTest, MeasuringTheRowsOnAHeaderHoverDrawsNothing) {
  GroupAndFilter();
  TvlGridTableViewInfo* Info = static_cast<TvlGridTableViewInfo*>(View->ViewInfo());
  const TRect Header = Info->GetColumnHeaderViewInfo(Column(u"Kontor"))->Bounds;
  const TPoint P = View->Site()->ClientToScreen(
      TPoint{(Header.Left + Header.Right) / 2, (Header.Top + Header.Bottom) / 2});
  Display.MouseMove(P.X, P.Y);
  Pump();
  ExpectAsWholeRepaint();
}

// The log read again after a load, one row more than before, and a click on
// the navigator's "Last" button: the grid scrolls to the new row and every
// row it shows, the group-by box and the rest of the site look as when
// painted whole afterwards.
TEST_F(LogGridPicturesTest, TheLastButtonAfterARowWasAddedPaintsTheSiteWhole) {
  // Seven rows two lines high shown, the log holding seven loads.
  Form->SetHeight(Form->Height() + 31);
  Conn->Execute(u"DELETE FROM log WHERE \"Index\" > 7");
  Set->Close();
  Set->Open();
  View->Site()->SetFocus();
  Pump();
  View->Site()->Update();
  Conn->Execute(u"INSERT INTO log (Kontor, SeriNo, FaturaNo, T1, CokluTarife, YuklemeTS, KartSeriNo) "
                u"VALUES (250, '10000009', 'F300', 4.25, 0, 46400.5, 'K6000')");
  Set->Close();
  Set->Open();
  Pump();
  ASSERT_EQ(8, View->DataController()->RecordCount());
  TvlNavigatorViewInfo* Navigator = static_cast<TvlGridTableViewInfo*>(View->ViewInfo())->NavigatorViewInfo();
  ASSERT_NE(nullptr, Navigator);
  TvlNavigatorButtonViewInfo* Last = Navigator->GetButtonViewInfoByButton(View->NavigatorButtons()->Buttons(NBDI_LAST));
  ASSERT_NE(nullptr, Last);
  const TPoint P = View->Site()->ClientToScreen(
      TPoint{(Last->Bounds.Left + Last->Bounds.Right) / 2, (Last->Bounds.Top + Last->Bounds.Bottom) / 2});
  Display.Click(P.X, P.Y);
  Pump();
  ASSERT_EQ(7, View->Controller()->FocusedRecordIndex());
  ASSERT_GT(View->Controller()->TopRecordIndex(), 0) << "the grid did not scroll";
  // The rows kept on the screen were asked their heights again (the data
  // change emptied the height cache): their cells stay where the rows are.
  TvlGridRowsViewInfo* Rows = static_cast<TvlGridTableViewInfo*>(View->ViewInfo())->RowsViewInfo();
  for (Integer I = 0; I < Rows->Count(); ++I) {
    auto* Row = dynamic_cast<TvlGridDataRowViewInfo*>(Rows->Items(I));
    ASSERT_NE(nullptr, Row) << I;
    for (Integer C = 0; C < Row->CellViewInfoCount(); ++C)
      if (TvlGridDataCellViewInfo* Cell = Row->InternalCellViewInfo(C); Cell && Cell->Calculated()) {
        EXPECT_EQ(Row->Bounds.Top, Cell->Bounds.Top) << "row " << I << ", cell " << C;
        EXPECT_EQ(Row->Bounds.Bottom, Cell->Bounds.Bottom) << "row " << I << ", cell " << C;
      }
  }
  ExpectAsWholeRepaint();
}

// The same grid with the header menu of "Yüklenen Kontör" open.
TEST_F(LogGridPicturesTest, TheHeaderMenuOpenOverTheGroupedGrid) {
  GroupAndFilter();
  TvlGridColumnHeaderViewInfo* H =
      static_cast<TvlGridTableViewInfo*>(View->ViewInfo())->GetColumnHeaderViewInfo(Column(u"Kontor"));
  ASSERT_NE(nullptr, H);
  const TPoint P = View->Site()->ClientToScreen(
      TPoint{(H->Bounds.Left + H->Bounds.Right) / 2, (H->Bounds.Top + H->Bounds.Bottom) / 2});
  std::vector<uint32_t> Pixels;
  TRect Area{};
  struct TTimerWindow : TObject {
    std::function<void()> Run;
    void Timer(TMessage& M) {
      if (M.Msg == win::WM_TIMER) {
        win::KillTimer(Wnd, 1);
        Run();
      } else {
        M.Result = win::DefWindowProcW(Wnd, M.Msg, M.WParam, M.LParam);
      }
    }
    win::HWND Wnd{};
  } Timer;
  Timer.Wnd = win::AllocateHWnd(TWndMethod(&Timer, &TTimerWindow::Timer));
  Finally FreeWnd([&] { win::DeallocateHWnd(Timer.Wnd); });
  Timer.Run = [&] {
    Capture(Pixels, Area);
    Display.KeyPress(win::VK_ESCAPE);
  };
  auto* HeaderMenu = static_cast<TPopupMenu*>(Menu->GetBuiltInPopupMenuByClass(ClassOf<TvlGridStdHeaderMenu>()));
  ASSERT_NE(nullptr, HeaderMenu);
  struct TOnPopup : TObject {
    TTimerWindow* T{};
    void Popup(TObject*) {
      win::SetTimer(T->Wnd, 1, win::USER_TIMER_MINIMUM, nullptr);
      win::AdvanceManualClock(50);
    }
  } OnPopup;
  OnPopup.T = &Timer;
  HeaderMenu->SetOnPopup(TNotifyEvent(&OnPopup, &TOnPopup::Popup));
  Display.Click(P.X, P.Y, win::VK_RBUTTON);
  Pump();
  HeaderMenu->SetOnPopup(TNotifyEvent());
  ASSERT_FALSE(Pixels.empty()) << "the header menu did not show";
  Expect(Pixels, Area, "log-grid-header-menu");
}

// The log grid with the filter popup of "Seri No" open from its header's
// filter button, clicked with the mouse: the three meters listed under the
// button, the popup's right edge at the header's.
TEST_F(LogGridPicturesTest, TheFilterPopupOpenFromAHeaderButton) {
  TvlGridColumnHeaderViewInfo* H =
      static_cast<TvlGridTableViewInfo*>(View->ViewInfo())->GetColumnHeaderViewInfo(Column(u"SeriNo"));
  ASSERT_NE(nullptr, H);
  TPoint P = View->Site()->ClientToScreen(TPoint{(H->Bounds.Left + H->Bounds.Right) / 2, H->Bounds.Top + 4});
  Display.MouseMove(P.X, P.Y);
  Pump();
  TvlCustomGridCellViewInfo* Button = nullptr;
  for (Integer I = 0; I < H->AreaViewInfoCount(); ++I)
    if (auto* B = dynamic_cast<TvlGridColumnHeaderFilterButtonViewInfo*>(H->AreaViewInfos(I))) Button = B;
  ASSERT_NE(nullptr, Button) << "no filter button on the hot header";
  P = View->Site()->ClientToScreen(
      TPoint{(Button->Bounds.Left + Button->Bounds.Right) / 2, (Button->Bounds.Top + Button->Bounds.Bottom) / 2});
  Display.MouseMove(P.X, P.Y);
  Pump();
  Display.Click(P.X, P.Y);
  Pump();
  TvlCustomGridPopup* Popup = View->Controller()->FilterPopup();
  ASSERT_TRUE(Popup->Visible());
  std::vector<uint32_t> Pixels;
  TRect Area{};
  Capture(Pixels, Area, {gridtest::PopupScreenBounds(Popup)});
  Expect(Pixels, Area, "log-grid-header-filter-popup");
}

// The log grid painted with a row's equal cell backgrounds filled once
// equals the grid painted cell by cell (a view handler that draws nothing
// keeps every cell to itself): plain, grouped, a focused row being edited,
// scrolled sideways, and one row repainted after the data set changed it.
TEST_F(LogGridPicturesTest, SharedCellFillsPaintAsCellByCell) {
  struct TNoDraw {
    void Draw(TvlCustomGridTableView*, TvlCanvas*, TvlCustomGridCellViewInfo*, Boolean&) {}
  } NoDraw;
  auto Whole = [&] {
    View->Site()->Invalidate();
    Pump();
    return SitePixels();
  };
  auto ExpectCellByCell = [&](const char* AName) {
    SCOPED_TRACE(AName);
    const std::vector<uint32_t> Shared = Whole();
    View->SetOnCustomDrawCell(TvlGridTableCustomDrawEvent(&NoDraw, &TNoDraw::Draw));
    const std::vector<uint32_t> Alone = Whole();
    View->SetOnCustomDrawCell(TvlGridTableCustomDrawEvent());
    EXPECT_TRUE(Shared == Alone);
  };
  View->Site()->SetFocus();
  View->DataController()->ChangeFocusedRowIndex(3);
  Pump();
  ExpectCellByCell("plain");
  View->Controller()->SetLeftPos(90);
  Pump();
  ExpectCellByCell("scrolled sideways");
  View->Controller()->SetLeftPos(0);
  GroupAndFilter();
  ExpectCellByCell("grouped and filtered");
  View->Controller()->EditingController()->ShowEdit();
  Pump();
  ExpectCellByCell("editing");
  View->Controller()->EditingController()->HideEdit(false);
  Pump();
  Whole();
  Set->Edit();
  Set->FieldByName(u"KartSeriNo")->SetAsString(u"K99");
  Set->Post();
  Pump();
  ExpectAsWholeRepaint();
}

}  // namespace
