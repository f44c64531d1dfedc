// The paint of a page of the program's log grid: the log grid (1200 x 700,
// its sixteen columns bound to a log of 1,000,000 loads) paged down with
// PageDown as in GridDBTableViewBench's page scroll, the CPU of each page
// split into the key with its messages (`before_paint_ms`: the scroll and
// the rows' layout) and the site's paint that follows it (`page_paint_ms`:
// the site's WM_PAINT, timed in its window procedure: the off-screen
// picture, every part and cell painted, the copy to the window). Beside it, per page in the same run, a floor drawn
// straight on pixman and FreeType (TextFloors.h): the page's area filled
// once and each shown cell's text drawn once at its place
// (`paint_floor_ms`), and the memory pass writing every pixel of the site
// once from a ready frame (`memory_floor_ms`). Thread CPU, per page, best
// of the rounds. CL_PAGE_PAINT_PAGES sets the pages of a round (200) for a
// profile.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lib/grid/table/vlGridDBTableView.h"
#include "lib/grid/table/vlGridTableRowsViewInfo.h"
#include "lib/grid/table/vlGridTableViewInfo.h"
#include "lib/grid/table/vlGridTableViewData.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridLevel.h"
#include "lib/grid/table/vlGridTableViewController.h"
#include "lib/grid/records/vlGridRecordViewController.h"
#include "platform/backend/Headless.h"
#include "platform/classes/ModuleInit.h"
#include "platform/db/ADODB.h"
#include "platform/db/LogDatabase.h"
#include "platform/rtl/CodePages.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Backend.h"

#include "LogBenchSupport.h"
#include "TextFloors.h"

namespace {

constexpr int kRows = 1000000, kWidth = 1200, kHeight = 700;
const char16_t* const kFields[] = {u"Index", u"Kontor", u"SeriNo", u"FaturaNo", u"T1", u"T2",
                                   u"T3", u"T4", u"T0", u"TarifeYapisi", u"CokluTarife", u"DusukAlarm",
                                   u"TahsilatYeri", u"YuklemeTS", u"KartSeriNo", u"CihazID"};

// The log grid on a borderless form filling the headless screen, its data
// set open and shown.
struct TPagedLogGrid {
  TForm* Form{};
  TvlGrid* Grid{};
  TvlGridDBTableView* View{};
  explicit TPagedLogGrid(const std::string& APath) {
    Form = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
    auto* Conn = New<TADOConnection>(Form);
    Conn->SetLoginPrompt(false);
    Conn->SetMode(cmShareDenyNone);
    Conn->SetConnectionString(LogConnectionString(UTF8ToUTF16(APath)));
    Conn->Open();
    auto* Set = New<TADODataSet>(Form);
    Set->SetConnection(Conn);
    Set->SetCursorType(ctStatic);
    Set->SetCommandText(u"select * from log");
    auto* Source = New<TDataSource>(static_cast<TComponent*>(Form));
    Source->SetDataSet(Set);
    Grid = New<TvlGrid>(static_cast<TComponent*>(Form));
    Grid->SetParent(Form);
    Grid->SetBounds(0, 0, kWidth, kHeight);
    View = static_cast<TvlGridDBTableView*>(Grid->CreateView(ClassOf<TvlGridDBTableView>()));
    Grid->Levels()->Add()->SetGridView(View);
    for (const char16_t* Name : kFields) View->CreateColumn()->DataBinding()->SetFieldName(Name);
    View->DataController()->SetKeyFieldNames(u"Index");
    View->DataController()->DataModeController()->SetSmartRefresh(true);
    View->DataController()->SetDataSource(Source);
    Form->SetPosition(poDesigned);
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(0, 0, kWidth, kHeight);
    Set->Open();
    Form->Show();
    Application->ProcessMessages();
    View->Site()->SetFocus();
    Application->ProcessMessages();
  }
  ~TPagedLogGrid() { Free(Form); }
};

// The CPU of the site's WM_PAINT messages, counted through its window procedure.
struct TPaintClock : TObject {
  TWndMethod Old;
  double Seconds = 0;
  int Paints = 0;
  void Proc(TMessage& M) {
    if (M.Msg != win::WM_PAINT) {
      Old(M);
      return;
    }
    const double T0 = ThreadCpu();
    Old(M);
    Seconds += ThreadCpu() - T0;
    ++Paints;
  }
};

// A shown cell's text and where it stands.
struct TShownText {
  std::u16string Text;
  int X, Y;
};

void ShownTexts(TvlGridDBTableView* AView, std::vector<TShownText>& ATexts) {
  ATexts.clear();
  TvlGridRowsViewInfo* Rows = AView->ViewInfo()->RowsViewInfo();
  for (Integer I = 0; I < Rows->Count(); ++I) {
    auto* Row = dynamic_cast<TvlGridDataRowViewInfo*>(Rows->Items(I));
    if (!Row) continue;
    for (Integer C = 0; C < Row->CellViewInfoCount(); ++C) {
      TvlGridDataCellViewInfo* Cell = Row->InternalCellViewInfo(C);
      if (!Cell || Cell->Text().empty()) continue;
      const TRect R = Cell->ContentBounds();
      ATexts.push_back({std::u16string(Cell->Text()), int(R.Left) + 2, int(R.Top) + 1});
    }
  }
}

void BM_PagePaint(benchmark::State& state) {
  TModulesScope Modules;
  backend::THeadlessBackend Display(kWidth, kHeight);
  TTempLog File("gridpagepaintbench");
  if (!File.Ok() || !FillLogWithLoads(File.Path(), kRows)) {
    state.SkipWithError("no log");
    return;
  }
  int Pages = 200;
  if (const char* P = std::getenv("CL_PAGE_PAINT_PAGES")) Pages = std::max(1, std::atoi(P));
  TPagedLogGrid Log(File.Path());
  if (Log.View->ViewData()->RecordCount() != kRows) {
    state.SkipWithError("the log grid is not shown");
    return;
  }
  auto* C = Log.View->Controller();
  const int Width = Log.View->Site()->ClientWidth(), Height = Log.View->Site()->ClientHeight();

  // The floors' picture, font and colours.
  std::vector<uint32_t> Bits(size_t(Width) * size_t(Height)), Ready(Bits.size(), 0xFFFFFFu);
  pixman_image_t* Image = pixman_image_create_bits(PIXMAN_x8r8g8b8, Width, Height, Bits.data(), Width * 4);
  pixman_image_t* Black = floors::SolidColour(0);
  floors::TTextFloor Floor(Log.Grid->Font()->Name(), std::abs(Log.Grid->Font()->Height()));
  std::vector<TShownText> Texts;
  TPaintClock Clock;
  Clock.Old = Log.View->Site()->WindowProc();
  Log.View->Site()->SetWindowProc(TWndMethod(&Clock, &TPaintClock::Proc));

  double Page = 1e9, Key = 1e9, Paint = 1e9, TextFloor = 1e9, Memory = 1e9;
  Integer Moved = 0;
  for (auto _ : state) {
    C->FocusRecord(0, false);
    Log.View->Site()->Update();
    double PageSum = 0, FloorSum = 0;
    Clock.Seconds = 0;
    Clock.Paints = 0;
    for (int I = 0; I < Pages; ++I) {
      double T0 = ThreadCpu();
      Display.KeyPress(win::VK_NEXT);
      Application->ProcessMessages();
      Log.View->Site()->Update();
      PageSum += ThreadCpu() - T0;
      // The floor of this page: its texts read and their glyphs made first.
      ShownTexts(Log.View, Texts);
      for (const TShownText& T : Texts) Floor.Prepare(T.Text);
      T0 = ThreadCpu();
      pixman_fill(Bits.data(), Width, 32, 0, 0, Width, Height, 0xFFFFFFFFu);
      for (const TShownText& T : Texts) Floor.Draw(Image, Black, T.X, T.Y, T.Text.data(), T.Text.size());
      FloorSum += ThreadCpu() - T0;
      benchmark::ClobberMemory();
    }
    Page = std::min(Page, PageSum / Pages);
    // The clock's own reads are a part of the paint's figure.
    Key = std::min(Key, (PageSum - Clock.Seconds) / Pages);
    Paint = std::min(Paint, Clock.Seconds / Pages);
    TextFloor = std::min(TextFloor, FloorSum / Pages);
    Moved = C->FocusedRecordIndex();
    for (int I = 0; I < 20; ++I) {
      const double T0 = ThreadCpu();
      std::memcpy(Bits.data(), Ready.data(), Bits.size() * sizeof(uint32_t));
      benchmark::ClobberMemory();
      Memory = std::min(Memory, ThreadCpu() - T0);
      Ready[size_t(I)] ^= 1u;
    }
  }
  Log.View->Site()->SetWindowProc(Clock.Old);
  pixman_image_unref(Black);
  pixman_image_unref(Image);
  if (Moved < Pages * 10) state.SkipWithError("PageDown did not move through the view");
  state.counters["rows_per_page"] = double(Moved) / Pages;
  state.counters["paints_per_page"] = double(Clock.Paints) / Pages;
  state.counters["before_paint_ms"] = Key * 1e3;
  state.counters["page_paint_ms"] = Paint * 1e3;
  state.counters["page_ms"] = Page * 1e3;
  state.counters["paint_floor_ms"] = TextFloor * 1e3;
  state.counters["memory_floor_ms"] = Memory * 1e3;
  state.counters["paint_vs_floor"] = Paint / TextFloor;
}
BENCHMARK(BM_PagePaint)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
