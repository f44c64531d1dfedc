// The tab control's layout pass with 200 tabs in multi-line mode (captions
// of varied length, a row 640 pixels long, the standard painter's measures,
// 24 rows balanced): CPU microseconds of one relayout, the best of the runs.
// Floor: the least any layout must do, measuring the 200 captions, done as
// a sum of FreeType advances read from a table (bench/TextFloors.h);
// `layout_floor_ratio` is the layout's time over it. The layout also
// prepares each tab's font (OnDrawTabEx may change it) and measures through
// the canvas, which the floor does not.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>

#include "TextFloors.h"
#include "lib/pagecontrol/vlPC.h"
#include "lib/pagecontrol/vlPCPainters.h"
#include "platform/backend/Headless.h"
#include "platform/classes/ModuleInit.h"
#include "platform/rtl/Conversions.h"
#include "platform/vcl/Forms.h"
#include "CpuClock.h"

namespace {

constexpr int kTabs = 200;

// A style on the standard painter whose tab is a plain bevel.
class TBenchPainter : public TvlPCStandardPainter {
  CL_CLASS(TBenchPainter, TvlPCStandardPainter)
 public:
  TvlPCStyleID GetStyleID() const override { return 40; }
  void GetTextHorzMargins(Integer, TvlPCMarginPair& AMargins) override { AMargins = {6, 6}; }
  void GetCutTextHorzMargins(Integer, TvlPCMarginPair& AMargins) override { AMargins = {4, 2}; }
  TColor GetTabColor(Integer) override { return clBtnFace; }
  void DrawTab(TvlTab* ATab, Integer) override { vlPCDraw3DBevel(Canvas(), ATab->FullRect(), false, false); }
};
CL_IMPLEMENT_CLASS(TBenchPainter)

String Caption(int i) {
  static const char16_t* const kWords[] = {u"Meter", u"Card", u"Load", u"Tariff", u"Invoice", u"Serial port",
                                           u"Alarm", u"Collection point", u"Log"};
  return String(kWords[i % 9]) + u" " + IntToStr(i);
}

void BM_MultiLineLayout(benchmark::State& state) {
  TModulesScope modules;
  backend::THeadlessBackend display(1280, 1024);
  RegisterPCPainterClass(ClassOf<TBenchPainter>());
  TForm* form = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
  form->SetPosition(poDesigned);
  form->SetBounds(0, 0, 700, 900);
  form->Show();
  TvlTabControl* control = New<TvlTabControl>(static_cast<TComponent*>(form));
  control->SetParent(form);
  control->SetStyle(40);
  control->SetBounds(0, 0, 640, 880);
  control->SetMultiLine(true);
  control->Tabs()->BeginUpdate();
  for (int i = 0; i < kTabs; ++i) control->Tabs()->Add(Caption(i));
  control->Tabs()->EndUpdate();
  Application->ProcessMessages();

  floors::TTextFloor floor(control->Font()->Name(), -control->Font()->Height());
  std::u16string all;
  for (int i = 0; i < kTabs; ++i) all += Caption(i);
  floor.Prepare(all);
  std::vector<String> captions;
  for (int i = 0; i < kTabs; ++i) captions.push_back(Caption(i));

  double bestLayout = 1e9, bestFloor = 1e9;
  int rows = 0;
  for (auto _ : state) {
    double t0 = ThreadCpuSeconds();
    control->RequestLayout();
    bestLayout = std::min(bestLayout, ThreadCpuSeconds() - t0);
    rows = control->RowCount();
    t0 = ThreadCpuSeconds();
    int sum = 0;
    for (const String& c : captions) sum += floor.Width(c.data(), c.size());
    benchmark::DoNotOptimize(sum);
    bestFloor = std::min(bestFloor, ThreadCpuSeconds() - t0);
  }
  state.counters["layout_us"] = bestLayout * 1e6;
  state.counters["layout_floor_us"] = bestFloor * 1e6;
  state.counters["layout_floor_ratio"] = bestLayout / std::max(bestFloor, 1e-9);
  state.counters["rows"] = rows;
  Free(form);
  UnregisterPCPainterClass(ClassOf<TBenchPainter>());
}
BENCHMARK(BM_MultiLineLayout)->Unit(benchmark::kMicrosecond)->Iterations(500);

}  // namespace

BENCHMARK_MAIN();
