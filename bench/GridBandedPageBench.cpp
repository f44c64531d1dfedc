// A page of the banded view over the program's log of 1,000,000 loads (read
// from SQLite into the view's data controller before timing): "Kart"
// left-fixed (Seri No, Kart No), "Yükleme" with two rows (Kontör, Fatura |
// T0) and "Tarifeler" (T1 to T4), wider than the 900 x 700 site. Timed,
// thread CPU, best of the rounds:
// - `first_page_ms`: the first page laid out and painted from nothing (the
//   view infos made anew and calculated, and the site's whole paint);
// - `page_scroll_ms`: PageDown with its messages and the paint that follows
//   (CL_BANDED_PAGES pages a round, 100 by default);
// - `horz_scroll_ms`: the horizontal scroll bar clicked beside its thumb,
//   paging right, then left, with the paint that follows.
// Beside each, in the same run, the floor (TextFloors.h): the visible cells'
// values fetched from the data controller as display texts, then the site
// filled once, every header and cell framed by its two grid lines and its
// text drawn straight with pixman and FreeType (`*_floor_ms`).
#include <benchmark/benchmark.h>
#include <pixman.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "lib/data/vlValueTypes.h"
#include "lib/grid/banded/vlGridBandedHeaderViewInfo.h"
#include "lib/grid/banded/vlGridBandedTableController.h"
#include "lib/grid/banded/vlGridBandedTableView.h"
#include "lib/grid/banded/vlGridBandedTableViewInfo.h"
#include "lib/grid/banded/vlGridBands.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridDataController.h"
#include "lib/grid/core/vlGridItemDataBinding.h"
#include "lib/grid/core/vlGridLevel.h"
#include "lib/grid/records/vlGridRecordViewRecords.h"
#include "lib/grid/table/vlGridTableRowsViewInfo.h"
#include "lib/grid/table/vlGridTableViewData.h"
#include "platform/backend/Headless.h"
#include "platform/classes/ModuleInit.h"
#include "platform/rtl/CodePages.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Backend.h"

#include "LogBenchSupport.h"
#include "TextFloors.h"

namespace {

constexpr int kRows = 1000000, kWidth = 900, kHeight = 700;

struct TColumnDef {
  const char16_t* Caption;
  const char* Field;
  bool Text;
  int Band, Row, Width;
};
const TColumnDef kColumns[] = {
    {u"Seri No", "SeriNo", true, 0, 0, 100},  {u"Kart No", "KartSeriNo", true, 0, 0, 100},
    {u"Kontör", "Kontor", false, 1, 0, 110},  {u"Fatura", "FaturaNo", true, 1, 0, 110},
    {u"T0", "T0", false, 1, 1, 220},          {u"T1", "T1", false, 2, 0, 150},
    {u"T2", "T2", false, 2, 0, 150},          {u"T3", "T3", false, 2, 0, 150},
    {u"T4", "T4", false, 2, 0, 150},
};
constexpr int kColumnCount = int(sizeof(kColumns) / sizeof(kColumns[0]));

// The log's loads read by SQLite into the view's data controller.
bool LoadIntoView(const std::string& APath, TvlGridBandedTableView* AView) {
  sqlite3* Db = nullptr;
  if (sqlite3_open_v2(APath.c_str(), &Db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return false;
  std::string Sql = "select ";
  for (int C = 0; C < kColumnCount; ++C) Sql += std::string(C ? ", " : "") + kColumns[C].Field;
  Sql += " from log order by \"Index\"";
  sqlite3_stmt* St = nullptr;
  if (sqlite3_prepare_v2(Db, Sql.c_str(), -1, &St, nullptr) != SQLITE_OK) {
    sqlite3_close(Db);
    return false;
  }
  TvlCustomDataController* DC = AView->DataController();
  DC->BeginUpdate();
  DC->SetRecordCount(kRows);
  Integer R = 0;
  while (sqlite3_step(St) == SQLITE_ROW && R < kRows) {
    for (int C = 0; C < kColumnCount; ++C) {
      if (sqlite3_column_type(St, C) == SQLITE_NULL) continue;
      if (kColumns[C].Text)
        DC->SetValue(R, C, Variant(UTF8ToUTF16(reinterpret_cast<const char*>(sqlite3_column_text(St, C)))));
      else
        DC->SetValue(R, C, Variant(sqlite3_column_double(St, C)));
    }
    ++R;
  }
  sqlite3_finalize(St);
  sqlite3_close(Db);
  DC->EndUpdate();
  return R == kRows;
}

// The floor of the page shown: the visible cells' display texts fetched from
// the data controller, then the site filled, every header and cell framed
// by its right and bottom grid lines and its text drawn.
struct TBandedFloor {
  TvlGridBandedTableView* View{};
  floors::TTextFloor* Font{};
  pixman_image_t* Image{};
  pixman_image_t* Black{};
  std::vector<uint32_t>* Bits{};
  int Width{}, Height{};
  struct TCell {
    TRect Bounds;
    Integer Record, Column;  // Record -1: a header with its caption in Text
    std::u16string Text;
  };
  std::vector<TCell> Cells;
  // Where the headers and cells stand (read outside the timing; the view laid them out).
  void ReadPlaces() {
    Cells.clear();
    TvlGridBandedTableViewInfo* VI = View->ViewInfo();
    TvlGridBandsViewInfo* Bands = VI->HeaderViewInfo()->BandsViewInfo();
    for (Integer I = 0; I < View->Bands()->VisibleCount(); ++I) {
      TvlGridBand* B = View->Bands()->VisibleItems(I);
      if (TvlGridBandViewInfo* BI = Bands->ItemOf(B))
        Cells.push_back({BI->HeaderViewInfo()->Bounds, -1, -1, B->Caption()});
    }
    for (Integer C = 0; C < View->VisibleColumnCount(); ++C) {
      TRect R{};
      if (VI->GetColumnHeaderBounds(View->VisibleColumns(C), R)) Cells.push_back({R, -1, -1, View->VisibleColumns(C)->Caption()});
    }
    TvlCustomGridRecordsViewInfo* Records = VI->RecordsViewInfo();
    for (Integer I = 0; I < Records->Count(); ++I) {
      auto* Row = dynamic_cast<TvlGridDataRowViewInfo*>(Records->Items(I));
      if (!Row) continue;
      for (Integer C = 0; C < View->VisibleColumnCount(); ++C)
        if (TvlCustomGridCellViewInfo* Cell = Row->GetCellViewInfoByItem(View->VisibleColumns(C)))
          Cells.push_back({Cell->Bounds, Row->GridRecord()->RecordIndex(), View->VisibleColumns(C)->Index(), {}});
    }
    for (const TCell& C : Cells) Font->Prepare(C.Text);
  }
  double Run() {
    TvlCustomDataController* DC = View->DataController();
    const double T0 = ThreadCpu();
    for (TCell& C : Cells)
      if (C.Record >= 0) C.Text = DC->GetDisplayText(C.Record, C.Column);
    const double Fetch = ThreadCpu() - T0;
    for (const TCell& C : Cells) Font->Prepare(C.Text);
    const double T1 = ThreadCpu();
    pixman_fill(Bits->data(), Width, 32, 0, 0, Width, Height, 0xFFFFFFFFu);
    for (const TCell& C : Cells) {
      const TRect B = C.Bounds;
      const int L = std::max(0, B.Left), R = std::min(Width, B.Right);
      const int T = std::max(0, B.Top), Bo = std::min(Height, B.Bottom);
      if (L >= R || T >= Bo) continue;
      pixman_fill(Bits->data(), Width, 32, L, Bo - 1, R - L, 1, 0xFFC0C0C0u);
      pixman_fill(Bits->data(), Width, 32, R - 1, T, 1, Bo - T, 0xFFC0C0C0u);
      Font->Draw(Image, Black, B.Left + 2, B.Top + 1, C.Text.data(), C.Text.size());
    }
    benchmark::ClobberMemory();
    return Fetch + (ThreadCpu() - T1);
  }
};

void BM_BandedPage(benchmark::State& state) {
  TModulesScope Modules;
  backend::THeadlessBackend Display(kWidth, kHeight);
  TTempLog File("gridbandedpagebench");
  if (!File.Ok() || !FillLogWithLoads(File.Path(), kRows)) {
    state.SkipWithError("no log");
    return;
  }
  int Pages = 100;
  if (const char* P = std::getenv("CL_BANDED_PAGES")) Pages = std::max(1, std::atoi(P));
  TForm* Form = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
  auto* Grid = New<TvlGrid>(static_cast<TComponent*>(Form));
  Grid->SetParent(Form);
  Grid->SetBounds(0, 0, kWidth, kHeight);
  auto* View = static_cast<TvlGridBandedTableView*>(Grid->CreateView(ClassOf<TvlGridBandedTableView>()));
  Grid->Levels()->Add()->SetGridView(View);
  View->BeginUpdate();
  const char16_t* BandCaptions[] = {u"Kart", u"Yükleme", u"Tarifeler"};
  for (const char16_t* Caption : BandCaptions) View->Bands()->Add()->SetCaption(Caption);
  View->Bands()->Items(0)->SetFixedKind(fkLeft);
  for (const TColumnDef& D : kColumns) {
    TvlGridBandedColumn* C = View->CreateColumn();
    C->SetCaption(D.Caption);
    C->DataBinding()->SetValueTypeClass(D.Text ? TvlValueTypeClass(ClassOf<TvlStringValueType>())
                                               : TvlValueTypeClass(ClassOf<TvlFloatValueType>()));
    C->SetWidth(D.Width);
    C->Position()->SetBandIndex(D.Band);
    C->Position()->SetRowIndex(D.Row);
  }
  View->EndUpdate();
  if (!LoadIntoView(File.Path(), View)) {
    state.SkipWithError("the log did not load");
    Free(Form);
    return;
  }
  Form->SetPosition(poDesigned);
  Form->SetBorderStyle(bsNone);
  Form->SetBounds(0, 0, kWidth, kHeight);
  Form->Show();
  Application->ProcessMessages();
  View->Site()->SetFocus();
  Application->ProcessMessages();
  TvlGridBandedTableController* C = View->Controller();
  TvlGridSite* Site = View->Site();
  const int Width = Site->ClientWidth(), Height = Site->ClientHeight();

  std::vector<uint32_t> Bits(size_t(Width) * size_t(Height));
  pixman_image_t* Image = pixman_image_create_bits(PIXMAN_x8r8g8b8, Width, Height, Bits.data(), Width * 4);
  pixman_image_t* Black = floors::SolidColour(0);
  floors::TTextFloor Font(Grid->Font()->Name(), std::abs(Grid->Font()->Height()));
  TBandedFloor Floor{View, &Font, Image, Black, &Bits, Width, Height, {}};

  double First = 1e9, FirstFloor = 1e9, Scroll = 1e9, ScrollFloor = 1e9, Horz = 1e9, HorzFloor = 1e9;
  Integer Moved = 0, CellsShown = 0, LeftPosReached = 0;
  for (auto _ : state) {
    C->SetLeftPos(0);
    C->FocusRecord(0, false);
    Application->ProcessMessages();
    Site->Update();
    // The first page from nothing: the view infos made anew.
    double T0 = ThreadCpu();
    View->ViewInfo()->RecreateViewInfos();
    View->LayoutChanged();
    Application->ProcessMessages();
    Site->Invalidate();
    Site->Update();
    First = std::min(First, ThreadCpu() - T0);
    Floor.ReadPlaces();
    CellsShown = Integer(Floor.Cells.size());
    FirstFloor = std::min(FirstFloor, Floor.Run());
    // Pages scrolled down.
    double Sum = 0, FloorSum = 0;
    for (int I = 0; I < Pages; ++I) {
      T0 = ThreadCpu();
      Display.KeyPress(win::VK_NEXT);
      Application->ProcessMessages();
      Site->Update();
      Sum += ThreadCpu() - T0;
      Floor.ReadPlaces();
      FloorSum += Floor.Run();
    }
    Scroll = std::min(Scroll, Sum / Pages);
    ScrollFloor = std::min(ScrollFloor, FloorSum / Pages);
    Moved = C->FocusedRecordIndex();
    // Paged right and back left by the horizontal bar.
    Sum = 0;
    FloorSum = 0;
    TControl* Bar = Site->HScrollBar();
    for (int I = 0; I < Pages; ++I) {
      // Right of the thumb (it stands left), then left of it.
      const TPoint At = Bar->ClientToScreen(TPoint{I % 2 == 0 ? Bar->Width() - 24 : 24, Bar->Height() / 2});
      T0 = ThreadCpu();
      Display.Click(At.X, At.Y);
      Application->ProcessMessages();
      Site->Update();
      Sum += ThreadCpu() - T0;
      if (I == 0) LeftPosReached = C->LeftPos();
      Floor.ReadPlaces();
      FloorSum += Floor.Run();
    }
    Horz = std::min(Horz, Sum / Pages);
    HorzFloor = std::min(HorzFloor, FloorSum / Pages);
  }
  pixman_image_unref(Black);
  pixman_image_unref(Image);
  Free(Form);
  if (Moved < Pages) state.SkipWithError("PageDown did not move through the records");
  if (LeftPosReached == 0) state.SkipWithError("the horizontal bar did not scroll");
  state.counters["cells_per_page"] = double(CellsShown);
  state.counters["left_pos_paged_to"] = double(LeftPosReached);
  state.counters["first_page_ms"] = First * 1e3;
  state.counters["first_page_floor_ms"] = FirstFloor * 1e3;
  state.counters["first_page_vs_floor"] = First / FirstFloor;
  state.counters["page_scroll_ms"] = Scroll * 1e3;
  state.counters["page_scroll_floor_ms"] = ScrollFloor * 1e3;
  state.counters["page_scroll_vs_floor"] = Scroll / ScrollFloor;
  state.counters["horz_scroll_ms"] = Horz * 1e3;
  state.counters["horz_scroll_floor_ms"] = HorzFloor * 1e3;
  state.counters["horz_scroll_vs_floor"] = Horz / HorzFloor;
}
BENCHMARK(BM_BandedPage)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
