// One 1920 x 1080 frame of a rows view of the card-load log's sixteen
// columns (integers, short Turkish texts, floats, a Boolean shown as check
// boxes, a date-time), about 50 visible rows, painted through the view's
// painter: every value through its data cell's editor view info
// (`frame_ms`, the view laid out beforehand) and with the layout
// (`layout_and_frame_ms`). Beside it, in the same run, two floors on the
// same bitmap: the frame filled from memory (a ready 1920 x 1080 picture
// copied row by row, `memory_floor_ms`), and the frame filled once and the
// same texts drawn into the same rectangles with the canvas's plain text
// call (`plain_text_ms`). Reported: thread CPU ms (best of the rounds),
// `ratio_to_plain_text` (goal: within 1.5) and `ratio_to_memory`. The
// view's parts paint on the site's canvas, pointed at the bitmap for the
// frame as a WM_PAINT points it at its off-screen picture; the frame in the
// bitmap is checked against the window's picture (`pixels_unlike_window`,
// 0 when right). The frame as the window paints it on WM_PAINT, into the
// control's kept off-screen 24-bit picture and copied to the screen
// (`window_paint_ms`, best of the three iterations). With
// CellAutoHeight on, a page scroll's rows laid out (`page_rows_made`) and
// measured (`page_rows_measured`) beside the rows it shows
// (`page_rows_shown`).
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "lib/data/vlValueTypes.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridLevel.h"
#include "lib/grid/records/vlGridRecordViewItem.h"
#include "lib/grid/records/vlGridRecordViewOptions.h"
#include "platform/backend/Headless.h"
#include "platform/classes/ModuleInit.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "tests/lib/grid/GridTestRows.h"
#include "CpuClock.h"

using gridtest::TRowsView;

namespace {

constexpr int kWidth = 1920, kHeight = 1080, kRecords = 200;

const char16_t* const kTexts[] = {u"Kontör", u"Sayaç", u"Fatura", u"Yükleme", u"Şebeke", u"Ödeme", u"İptal",
                                  u"Tamam", u"Kredi", u"Çalışıyor"};
constexpr int kTextCount = int(sizeof(kTexts) / sizeof(kTexts[0]));

TRowsView* MakeView(TvlGrid* AGrid) {
  auto* View = static_cast<TRowsView*>(AGrid->CreateView(ClassOf<TRowsView>()));
  AGrid->Levels()->Add()->SetGridView(View);
  const struct {
    const char16_t* Caption;
    TClass Type;
    Integer Width;
  } Columns[] = {
      {u"Index", ClassOf<TvlIntegerValueType>(), 80},       {u"Kontor", ClassOf<TvlIntegerValueType>(), 90},
      {u"SeriNo", ClassOf<TvlStringValueType>(), 130},      {u"FaturaNo", ClassOf<TvlStringValueType>(), 120},
      {u"T1", ClassOf<TvlFloatValueType>(), 100},           {u"T2", ClassOf<TvlFloatValueType>(), 100},
      {u"T3", ClassOf<TvlFloatValueType>(), 100},           {u"T4", ClassOf<TvlFloatValueType>(), 100},
      {u"T0", ClassOf<TvlFloatValueType>(), 100},           {u"TarifeYapisi", ClassOf<TvlIntegerValueType>(), 90},
      {u"CokluTarife", ClassOf<TvlBooleanValueType>(), 80}, {u"DusukAlarm", ClassOf<TvlIntegerValueType>(), 90},
      {u"TahsilatYeri", ClassOf<TvlStringValueType>(), 130}, {u"YuklemeTS", ClassOf<TvlDateTimeValueType>(), 180},
      {u"KartSeriNo", ClassOf<TvlStringValueType>(), 150},  {u"CihazID", ClassOf<TvlIntegerValueType>(), 80},
  };
  for (const auto& C : Columns) View->AddColumn(C.Caption, C.Type, C.Width);
  View->SetRecordCount(kRecords);
  for (Integer R = 0; R < kRecords; ++R) {
    const Variant Values[] = {R + 1,
                              1000 + 25 * R,
                              Variant(String(kTexts[R % kTextCount])),
                              Variant(String(kTexts[(R + 3) % kTextCount])),
                              12.5 + R,
                              3.25 * (R % 7),
                              0.5,
                              100.0 / (R + 1),
                              7.75,
                              1 + R % 3,
                              R % 3 == 0,
                              20 + R % 50,
                              Variant(String(kTexts[(R + 5) % kTextCount])),
                              46000.5 + R / 24.0,
                              Variant(String(kTexts[(R + 7) % kTextCount])),
                              -3 + R % 9};
    for (Integer I = 0; I < 16; ++I) View->DataController()->SetValue(R, I, Values[I]);
  }
  View->DataController()->ChangeFocusedRowIndex(3);
  return View;
}

// The cells' texts and rectangles as the frame shows them (check boxes have none).
struct TTextCell {
  String Text;
  TRect Bounds;
};

std::vector<TTextCell> TextCells(TRowsView* AView) {
  std::vector<TTextCell> Result;
  gridtest::TRowsViewInfo* Rows = AView->Rows();
  for (Integer I = 0; I < Rows->Count(); ++I) {
    auto* Row = static_cast<gridtest::TRowViewInfo*>(Rows->GetItem(I));
    for (TvlGridTableDataCellViewInfo* Cell : Row->Cells)
      if (!Cell->Text().empty()) Result.push_back({Cell->Text(), Cell->ContentBounds()});
  }
  return Result;
}

void BM_GridTableFrame(benchmark::State& state) {
  TModulesScope modules;
  backend::THeadlessBackend display(kWidth, kHeight);
  TForm* Form = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
  Form->SetPosition(poDesigned);
  Form->SetBorderStyle(bsNone);
  Form->SetBounds(0, 0, kWidth, kHeight);
  TvlGrid* Grid = New<TvlGrid>(static_cast<TComponent*>(Form));
  Grid->SetBounds(0, 0, kWidth, kHeight);
  Grid->SetParent(Form);
  TRowsView* View = MakeView(Grid);
  Form->Show();
  Application->ProcessMessages();
  View->ViewInfo()->Recalculate();

  TBitmap* Bitmap = New<TBitmap>();
  Bitmap->SetPixelFormat(pf32bit);
  Bitmap->SetSize(kWidth, kHeight);
  TvlCanvas* Canvas = New<TvlCanvas>(Bitmap->Canvas());
  Bitmap->Canvas()->Lock();
  // The view's parts paint on the site's canvas (as in a WM_PAINT): for the
  // frame it draws into the bitmap's DC, as during a paint into the
  // off-screen picture.
  TvlCanvas* SiteCanvas = View->Site()->Canvas();
  auto Frame = [&] {
    TCanvas* C = SiteCanvas->Canvas();
    C->Lock();
    C->SetHandle(Bitmap->Canvas()->Handle());
    Finally restore([&] {
      C->SetHandle(nullptr);
      C->Unlock();
    });
    View->Painter()->Paint(SiteCanvas, View->ViewInfo());
  };
  auto LayoutAndFrame = [&] {
    View->ViewInfo()->Recalculate();
    Frame();
  };
  // The memory floor: a ready picture of the frame copied row by row.
  Frame();
  std::vector<uint32_t> Ready(size_t(kWidth) * kHeight);
  for (int Y = 0; Y < kHeight; ++Y)
    std::memcpy(&Ready[size_t(Y) * kWidth], Bitmap->ScanLine(Y), size_t(kWidth) * 4);
  auto MemoryFloor = [&] {
    for (int Y = 0; Y < kHeight; ++Y)
      std::memcpy(Bitmap->ScanLine(Y), &Ready[size_t(Y) * kWidth], size_t(kWidth) * 4);
  };
  // The plain text floor: the frame filled, the same texts in the same
  // rectangles, single line, vertically centred.
  const std::vector<TTextCell> Texts = TextCells(View);
  auto PlainText = [&] {
    Canvas->FillRect(TRect{0, 0, kWidth, kHeight}, clWindow);
    Canvas->Font()->Assign(Grid->Font());
    Canvas->Font()->SetColor(clWindowText);
    Canvas->Brush()->SetStyle(bsClear);
    for (const TTextCell& C : Texts) Canvas->DrawTexT(C.Text, C.Bounds, vlSingleLine | vlAlignVCenter | vlAlignLeft);
    Canvas->Brush()->SetStyle(bsSolid);
  };
  LayoutAndFrame();
  PlainText();
  MemoryFloor();
  // The frame as the window paints it: WM_PAINT through the control's
  // off-screen bitmap, copied to the screen.
  auto WindowPaint = [&] {
    View->Site()->Invalidate();
    View->Site()->Update();
  };
  WindowPaint();
  // The frame in the bitmap is the picture the window shows.
  Frame();
  display.Compose();
  size_t Differ = 0;
  const TPoint Origin = View->Site()->ClientToScreen(TPoint{0, 0});
  const int SiteWidth = std::min(View->Site()->ClientWidth(), kWidth - int(Origin.X));
  const int SiteHeight = std::min(View->Site()->ClientHeight(), kHeight - int(Origin.Y));
  for (int Y = 0; Y < SiteHeight; ++Y) {
    const uint32_t* Row = static_cast<const uint32_t*>(Bitmap->ScanLine(Y));
    for (int X = 0; X < SiteWidth; ++X) {
      const uint32_t C = display.Pixel(Origin.X + X, Origin.Y + Y);  // 0x00BBGGRR
      Differ += (Row[X] & 0xFFFFFF) != (((C & 0xFF) << 16) | (C & 0xFF00) | ((C >> 16) & 0xFF));
    }
  }
  state.counters["pixels_unlike_window"] = double(Differ);

  double Best[5] = {1e9, 1e9, 1e9, 1e9, 1e9};
  for (auto _ : state) {
    {
      const double T0 = ThreadCpuSeconds();
      WindowPaint();
      Best[4] = std::min(Best[4], ThreadCpuSeconds() - T0);
    }
    for (int Round = 0; Round < 20; ++Round) {
      double T0 = ThreadCpuSeconds();
      Frame();
      Best[0] = std::min(Best[0], ThreadCpuSeconds() - T0);
      T0 = ThreadCpuSeconds();
      LayoutAndFrame();
      Best[1] = std::min(Best[1], ThreadCpuSeconds() - T0);
      T0 = ThreadCpuSeconds();
      PlainText();
      Best[2] = std::min(Best[2], ThreadCpuSeconds() - T0);
      T0 = ThreadCpuSeconds();
      MemoryFloor();
      Best[3] = std::min(Best[3], ThreadCpuSeconds() - T0);
      benchmark::ClobberMemory();
    }
  }
  state.counters["rows_shown"] = View->Rows()->VisibleCount();
  state.counters["text_cells"] = double(Texts.size());
  state.counters["frame_ms"] = Best[0] * 1e3;
  state.counters["layout_and_frame_ms"] = Best[1] * 1e3;
  state.counters["plain_text_ms"] = Best[2] * 1e3;
  state.counters["memory_floor_ms"] = Best[3] * 1e3;
  state.counters["ratio_to_plain_text"] = Best[0] / Best[2];
  state.counters["ratio_to_memory"] = Best[0] / Best[3];
  state.counters["window_paint_ms"] = Best[4] * 1e3;

  // A page scroll with CellAutoHeight: rows made and measured beside the rows shown.
  View->TableOptionsView()->SetCellAutoHeight(true);
  Application->ProcessMessages();
  View->ViewInfo()->Recalculate();
  const int Made = View->Counters.Made, Measured = View->Counters.Measured;
  View->SetTop(View->Rows()->VisibleCount());
  View->ViewInfo()->Recalculate();
  state.counters["page_rows_shown"] = View->Rows()->Count();
  state.counters["page_rows_made"] = View->Counters.Made - Made;
  state.counters["page_rows_measured"] = View->Counters.Measured - Measured;

  Bitmap->Canvas()->Unlock();
  Free(Canvas);
  Free(Bitmap);
  Free(Form);
  Application->ProcessMessages();
}
BENCHMARK(BM_GridTableFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
