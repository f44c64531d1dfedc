// A page of the card view over the program's log of 1,000,000 loads (read
// from SQLite into the view's data controller before timing): six rows a
// card (Kontör, Seri No, Fatura, T1, T2, Kart) on a 1200 x 700 site, cards
// down columns. Timed, thread CPU, best of the rounds:
// - `first_page_ms`: the first page laid out and painted from nothing (the
//   view infos made anew and calculated, and the site's whole paint);
// - `page_scroll_ms`: PageDown with its messages and the paint that follows
//   (CL_CARD_PAGES pages a round, 100 by default); the cards shown are
//   turned to the records that come in; every page must reach the site's
//   WM_PAINT (`page_scroll_paint_ms`: the CPU of that paint alone).
// Beside each, in the same run, the floor (TextFloors.h): the same visible
// cards' values fetched from the data controller as display texts, then the
// site filled once, every card's frame filled and every caption and value
// drawn straight with pixman and FreeType (`first_page_floor_ms`, `page_scroll_floor_ms`; the fetch, the
// data controller's display texts the view shows too, alone in
// `page_scroll_floor_fetch_ms`).
#include <benchmark/benchmark.h>
#include <pixman.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "lib/data/vlValueTypes.h"
#include "lib/grid/card/vlGridCardView.h"
#include "lib/grid/card/vlGridCardViewInfo.h"
#include "lib/grid/card/vlGridCardsViewInfo.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridDataController.h"
#include "lib/grid/core/vlGridItemDataBinding.h"
#include "lib/grid/core/vlGridLevel.h"
#include "lib/grid/records/vlGridRecordViewController.h"
#include "lib/grid/records/vlGridRecordViewRecords.h"
#include "platform/backend/Headless.h"
#include "platform/classes/ModuleInit.h"
#include "platform/rtl/CodePages.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Backend.h"

#include "LogBenchSupport.h"
#include "TextFloors.h"

namespace {

constexpr int kRows = 1000000, kWidth = 1200, kHeight = 700;

struct TRowDef {
  const char16_t* Caption;
  const char* Column;
  bool Text;
};
const TRowDef kCardRows[] = {{u"Kontör", "Kontor", false}, {u"Seri No", "SeriNo", true},
                             {u"Fatura", "FaturaNo", true}, {u"T1", "T1", false},
                             {u"T2", "T2", false},          {u"Kart", "KartSeriNo", true}};

// The log's loads read by SQLite into the view's data controller.
bool LoadIntoView(const std::string& APath, TvlGridCardView* AView) {
  sqlite3* Db = nullptr;
  if (sqlite3_open_v2(APath.c_str(), &Db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return false;
  sqlite3_stmt* St = nullptr;
  sqlite3_prepare_v2(Db, "select Kontor, SeriNo, FaturaNo, T1, T2, KartSeriNo from log order by \"Index\"", -1, &St,
                     nullptr);
  TvlCustomDataController* DC = AView->DataController();
  DC->BeginUpdate();
  DC->SetRecordCount(kRows);
  Integer R = 0;
  while (sqlite3_step(St) == SQLITE_ROW && R < kRows) {
    for (int C = 0; C < 6; ++C) {
      if (sqlite3_column_type(St, C) == SQLITE_NULL) continue;
      if (kCardRows[C].Text)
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

// The CPU of the site's WM_PAINT messages, counted through its window procedure.
struct TPaintClock : TObject {
  TWndMethod Old;
  double Seconds = 0;
  Integer Paints = 0;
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

// The floor of the page shown: the visible cards' values fetched as display
// texts from the data controller, then the page filled, each card framed
// and its captions and values drawn.
struct TCardFloor {
  TvlGridCardView* View{};
  floors::TTextFloor* Font{};
  pixman_image_t* Image{};
  pixman_image_t* Black{};
  std::vector<uint32_t>* Bits{};
  int Width{}, Height{};
  struct TCard {
    TRect Bounds;
    std::vector<std::u16string> Values;
  };
  std::vector<TCard> Cards;
  double LastFetch = 0;
  // Where the cards stand (read outside the timing; the view laid them out).
  void ReadPlaces() {
    Cards.clear();
    TvlGridCardsViewInfo* VI = static_cast<TvlGridCardViewViewInfo*>(View->ViewInfo())->RecordsViewInfo();
    for (Integer I = 0; I < VI->Count(); ++I)
      if (TvlGridCardViewInfo* C = VI->Cards(I)) Cards.push_back({C->Bounds, {}});
    for (const TRowDef& R : kCardRows) Font->Prepare(R.Caption);
  }
  double Run(Integer AFirstRecord) {
    TvlCustomDataController* DC = View->DataController();
    const double T0 = ThreadCpu();
    for (size_t I = 0; I < Cards.size(); ++I) {
      Cards[I].Values.clear();
      for (Integer C = 0; C < 6; ++C) Cards[I].Values.push_back(DC->GetDisplayText(AFirstRecord + Integer(I), C));
    }
    const double Fetch = ThreadCpu() - T0;
    LastFetch = Fetch;
    for (const TCard& C : Cards)
      for (const std::u16string& V : C.Values) Font->Prepare(V);
    const double T1 = ThreadCpu();
    pixman_fill(Bits->data(), Width, 32, 0, 0, Width, Height, 0xFFFFFFFFu);
    const int Line = Font->Height() + 4;
    for (const TCard& C : Cards) {
      const TRect& B = C.Bounds;
      pixman_fill(Bits->data(), Width, 32, B.Left, B.Top, B.Width(), 1, 0xFF808080u);
      pixman_fill(Bits->data(), Width, 32, B.Left, B.Bottom - 1, B.Width(), 1, 0xFF808080u);
      pixman_fill(Bits->data(), Width, 32, B.Left, B.Top, 1, B.Height(), 0xFF808080u);
      pixman_fill(Bits->data(), Width, 32, B.Right - 1, B.Top, 1, B.Height(), 0xFF808080u);
      int Y = B.Top + 3;
      for (size_t R = 0; R < C.Values.size() && Y + Line <= B.Bottom; ++R, Y += Line) {
        const std::u16string Caption = kCardRows[R].Caption;
        Font->Draw(Image, Black, B.Left + 4, Y, Caption.data(), Caption.size());
        Font->Draw(Image, Black, B.Left + 80, Y, C.Values[R].data(), C.Values[R].size());
      }
    }
    benchmark::ClobberMemory();
    return Fetch + (ThreadCpu() - T1);
  }
};

void BM_CardPage(benchmark::State& state) {
  TModulesScope Modules;
  backend::THeadlessBackend Display(kWidth, kHeight);
  TTempLog File("gridcardpagebench");
  if (!File.Ok() || !FillLogWithLoads(File.Path(), kRows)) {
    state.SkipWithError("no log");
    return;
  }
  int Pages = 100;
  if (const char* P = std::getenv("CL_CARD_PAGES")) Pages = std::max(1, std::atoi(P));
  TForm* Form = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
  auto* Grid = New<TvlGrid>(static_cast<TComponent*>(Form));
  Grid->SetParent(Form);
  Grid->SetBounds(0, 0, kWidth, kHeight);
  auto* View = static_cast<TvlGridCardView*>(Grid->CreateView(ClassOf<TvlGridCardView>()));
  Grid->Levels()->Add()->SetGridView(View);
  for (const TRowDef& R : kCardRows) {
    TvlGridCardViewRow* Row = View->CreateRow();
    Row->SetCaption(R.Caption);
    if (R.Text)
      Row->DataBinding()->SetValueTypeClass(ClassOf<TvlStringValueType>());
    else
      Row->DataBinding()->SetValueTypeClass(ClassOf<TvlFloatValueType>());
  }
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
  auto* C = View->Controller();
  TvlGridSite* Site = View->Site();
  const int Width = Site->ClientWidth(), Height = Site->ClientHeight();

  std::vector<uint32_t> Bits(size_t(Width) * size_t(Height));
  pixman_image_t* Image = pixman_image_create_bits(PIXMAN_x8r8g8b8, Width, Height, Bits.data(), Width * 4);
  pixman_image_t* Black = floors::SolidColour(0);
  floors::TTextFloor Font(Grid->Font()->Name(), std::abs(Grid->Font()->Height()));
  TCardFloor Floor{View, &Font, Image, Black, &Bits, Width, Height, {}};
  TPaintClock Clock;
  Clock.Old = Site->WindowProc();
  Site->SetWindowProc(TWndMethod(&Clock, &TPaintClock::Proc));

  double First = 1e9, FirstFloor = 1e9, Scroll = 1e9, ScrollFloor = 1e9, ScrollPaint = 1e9, FloorFetch = 0;
  Boolean Unpainted = false;
  Integer Moved = 0, CardsShown = 0;
  for (auto _ : state) {
    C->FocusRecord(0, false);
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
    CardsShown = Integer(Floor.Cards.size());
    FirstFloor = std::min(FirstFloor, Floor.Run(C->TopRecordIndex()));
    // Pages scrolled (each must reach the window's paint).
    double Sum = 0, FloorSum = 0, FetchSum = 0;
    Clock.Seconds = 0;
    Clock.Paints = 0;
    for (int I = 0; I < Pages; ++I) {
      T0 = ThreadCpu();
      Display.KeyPress(win::VK_NEXT);
      Application->ProcessMessages();
      Site->Update();
      Sum += ThreadCpu() - T0;
      Floor.ReadPlaces();
      FloorSum += Floor.Run(C->TopRecordIndex());
      FetchSum += Floor.LastFetch;
    }
    if (Clock.Paints < Pages) Unpainted = true;
    ScrollPaint = std::min(ScrollPaint, Clock.Seconds / Pages);
    Scroll = std::min(Scroll, Sum / Pages);
    if (FloorSum / Pages < ScrollFloor) FloorFetch = FetchSum / Pages;
    ScrollFloor = std::min(ScrollFloor, FloorSum / Pages);
    Moved = C->FocusedRecordIndex();
  }
  Site->SetWindowProc(Clock.Old);
  pixman_image_unref(Black);
  pixman_image_unref(Image);
  Free(Form);
  if (Moved < Pages) state.SkipWithError("PageDown did not move through the cards");
  if (Unpainted) state.SkipWithError("a page scrolled without the site's paint");
  state.counters["cards_per_page"] = double(CardsShown);
  state.counters["records_per_page_down"] = double(Moved) / Pages;
  state.counters["first_page_ms"] = First * 1e3;
  state.counters["first_page_floor_ms"] = FirstFloor * 1e3;
  state.counters["first_page_vs_floor"] = First / FirstFloor;
  state.counters["page_scroll_ms"] = Scroll * 1e3;
  state.counters["page_scroll_paint_ms"] = ScrollPaint * 1e3;
  state.counters["page_scroll_floor_ms"] = ScrollFloor * 1e3;
  state.counters["page_scroll_floor_fetch_ms"] = FloorFetch * 1e3;
  state.counters["page_scroll_vs_floor"] = Scroll / ScrollFloor;
}
BENCHMARK(BM_CardPage)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
