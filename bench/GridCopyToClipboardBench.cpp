// Copying a record view of 1,000,000 records (a text and a number column,
// captions on) to the clipboard builds one text. The floor writes the same
// cell texts, made before the timing, with the same separators into one
// buffer of the final size whose pages were touched before the timing (the
// least any copy of these texts must do: write their characters once), in
// the same run. Goal: within 2 times the floor.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "lib/data/vlDataController.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridLevel.h"
#include "lib/grid/records/vlGridRecordViewItem.h"
#include "platform/classes/ModuleInit.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Variants.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Windows.h"
#include "tests/lib/grid/GridTestTableView.h"

using gridtest::TTestTableView;

namespace {

constexpr Integer kRecords = 1000000;

TModulesScope* Modules() {
  static TModulesScope Scope;
  return &Scope;
}

struct TFixture {
  TFixture() {
    Form = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
    Grid = New<TvlGrid>(static_cast<TComponent*>(Form));
    Grid->SetParent(Form);
    View = static_cast<TTestTableView*>(Grid->CreateView(ClassOf<TTestTableView>()));
    Grid->Levels()->Add()->SetGridView(View);
    TvlCustomDataController* DC = View->DataController();
    DC->BeginUpdate();
    DC->SetRecordCount(kRecords);
    for (Integer R = 0; R < kRecords; ++R) {
      DC->SetValue(R, 0, Variant(String(u"Card ") + IntToStr(R % 9973)));
      DC->SetValue(R, 1, Variant(R));
    }
    DC->EndUpdate();
  }
  ~TFixture() { FreeAndNil(Form); }
  TForm* Form{};
  TvlGrid* Grid{};
  TTestTableView* View{};
};

// The length of the clipboard's text (its Unicode text format).
size_t ClipboardTextLength() {
  using namespace win;
  size_t N = 0;
  if (!OpenClipboard(nullptr)) return 0;
  if (HANDLE H = GetClipboardData(CF_UNICODETEXT))
    if (auto* P = static_cast<const Char*>(GlobalLock(H))) {
      const size_t Max = GlobalSize(H) / sizeof(Char);
      while (N < Max && P[N]) ++N;
      GlobalUnlock(H);
    }
  CloseClipboard();
  return N;
}

TFixture* Fixture() {
  static TFixture* F = [] {
    Modules();
    return new TFixture;
  }();
  return F;
}

void BM_CopyToClipboard(benchmark::State& State) {
  TFixture* F = Fixture();
  for (auto _ : State) F->View->CopyToClipboard(true);
  State.counters["records"] = kRecords;
  State.counters["chars"] = double(ClipboardTextLength());
}
BENCHMARK(BM_CopyToClipboard)->Unit(benchmark::kMillisecond)->Iterations(5);

// The floor: the same cell texts, made once before the timing, written with
// the same separators into one buffer of the final size, allocated and its
// pages touched before the timing (a fresh buffer's page faults are a cost
// of the allocator, which the copy may avoid: the floor of before took them
// in every run and came out slower than the copy).
void BM_Floor_JoinMadeTexts(benchmark::State& State) {
  TFixture* F = Fixture();
  TvlCustomDataController* DC = F->View->DataController();
  std::vector<String> Cells;
  const Integer Rows = DC->GetRowCount();
  Cells.reserve(size_t(Rows) * 2 + 2);
  Cells.push_back(F->View->Items(0)->AlternateCaption());
  Cells.push_back(F->View->Items(1)->AlternateCaption());
  for (Integer Row = 0; Row < Rows; ++Row) {
    const TvlRowInfo Info = DC->GetRowInfo(Row);
    Cells.push_back(DC->GetRowDisplayText(Info, 0));
    Cells.push_back(DC->GetRowDisplayText(Info, 1));
  }
  size_t Size = 0;
  for (const String& S : Cells) Size += S.size() + 1;
  Size += Cells.size() / 2;  // CR LF after each row, one tab within it
  std::vector<Char> Buffer(Size + 2, Char(1));
  for (auto _ : State) {
    Char* Out = Buffer.data();
    auto Put = [&](const Char* AText, size_t N) {
      std::memcpy(Out, AText, N * sizeof(Char));
      Out += N;
    };
    for (size_t I = 0; I < Cells.size(); I += 2) {
      if (I) Put(u"\r\n", 2);
      Put(Cells[I].data(), Cells[I].size());
      Put(u"\t", 1);
      Put(Cells[I + 1].data(), Cells[I + 1].size());
    }
    benchmark::DoNotOptimize(Buffer.data());
    benchmark::ClobberMemory();
  }
  State.counters["chars"] = double(Size);
}
BENCHMARK(BM_Floor_JoinMadeTexts)->Unit(benchmark::kMillisecond)->Iterations(6);

// For reference, not a floor: the texts as the data controller makes them
// for each row, written into one buffer sized beforehand.
void BM_Reference_RowTextsIntoOneBuffer(benchmark::State& State) {
  TFixture* F = Fixture();
  TvlCustomDataController* DC = F->View->DataController();
  size_t Size = 0;
  auto Write = [&] {
    DC->BeginUpdate();  // as during the copy: the row list stays as it is
    String Text;
    Text.reserve(Size);
    Text += F->View->Items(0)->AlternateCaption();
    Text += u'\t';
    Text += F->View->Items(1)->AlternateCaption();
    Text += u"\r\n";
    const Integer Rows = DC->GetRowCount();
    for (Integer Row = 0; Row < Rows; ++Row) {
      const TvlRowInfo Info = DC->GetRowInfo(Row);
      Text += DC->GetRowDisplayText(Info, 0);
      Text += u'\t';
      Text += DC->GetRowDisplayText(Info, 1);
      Text += u"\r\n";
    }
    Text.resize(Text.size() - 2);
    Size = Text.size();
    benchmark::DoNotOptimize(Text.data());
    DC->EndUpdate();
  };
  Write();  // measures the final size
  for (auto _ : State) Write();
  State.counters["chars"] = double(Size);
}
BENCHMARK(BM_Reference_RowTextsIntoOneBuffer)->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace

BENCHMARK_MAIN();
