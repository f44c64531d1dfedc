// The program's log grid as its form file makes it (the main window read
// from its form resource, its log of 1,000,000 loads opened), on the
// headless screen, through the window's own paint path:
//
// BM_LogGridFrame: the grid's site 1920 x 1080, invalidated and painted
// through its WM_PAINT (`frame_ms`: thread CPU, best of the rounds). Beside
// it, in the same run, two floors on a picture of the same size: the same
// fills, grid lines and texts drawn straight with pixman and FreeType
// (`pixman_floor_ms`: the area filled once, each row's background a box
// where it is not the area's, the grid lines as boxes, each cell's and
// header's text blended from a picture of the whole text made by FreeType
// beforehand, one composite per text), and a memory copy of the frame's
// pixels (`memory_floor_ms`). Goal: under 1 ms and within 1.5 times the
// pixman floor.
//
// BM_LogGridPageDown and BM_LogGridRowStep: the site 1200 x 700; PageDown
// pressed, and Down held (auto-repeated presses) with the focused row at
// the bottom so that every press steps the rows by one, each followed by
// the messages and the site's paint (`page_ms`, `row_step_ms`: CPU per
// page or step, best of the rounds), beside the memory copy of a page's
// pixels (`memory_floor_ms`). Goals: a page under 1 ms, a row step under
// 0.3 ms. Each also reports `pixels_unlike_fresh`: the site's picture on
// the screen after the pages or steps against a fresh paint of the whole
// site (0 when right).
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "LogBenchSupport.h"
#include "TextFloors.h"
#include "app/MainForm.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/grid/table/vlGridDBTableView.h"
#include "lib/grid/table/vlGridTableHeaderViewInfo.h"
#include "lib/grid/table/vlGridTableRowsViewInfo.h"
#include "lib/grid/table/vlGridTableViewController.h"
#include "lib/grid/table/vlGridTableViewData.h"
#include "lib/grid/table/vlGridTableViewInfo.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/records/vlGridRecordViewController.h"
#include "platform/backend/Headless.h"
#include "platform/classes/ModuleInit.h"
#include "platform/db/ADODB.h"
#include "platform/rtl/CodePages.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"

namespace {

constexpr int kRows = 1000000;

struct TWorld {
  TModulesScope Modules;
  backend::THeadlessBackend Display{1920, 1280};
  TTempLog Log{"loggridpaintbench"};
  bool Filled = Log.Ok() && FillLogWithLoads(Log.Path(), kRows);
};

TWorld& World() {
  static TWorld* world = new TWorld();
  return *world;
}

// The main window shown, sized so that its grid's site has the given client size.
TMainForm* ShowLogGrid(int AWidth, int AHeight) {
  TMainForm::SetMessageBoxProc([](const String&, Integer) { return Integer(1); });
  TMainForm* Form = New<TMainForm>(static_cast<TComponent*>(nullptr));
  Form->SettingsFile = UTF8ToUTF16(World().Log.Path() + ".ini");
  Form->LogFile = UTF8ToUTF16(World().Log.Path());
  Form->SetPosition(poDesigned);
  Form->SetBorderStyle(bsNone);
  Form->SetBounds(0, 0, AWidth, AHeight);
  Form->Show();
  Application->ProcessMessages();
  TControl* Site = Form->twGrid->Site();
  for (int Round = 0; Round < 3; ++Round) {
    const int DW = AWidth - Site->ClientWidth(), DH = AHeight - Site->ClientHeight();
    if (DW == 0 && DH == 0) break;
    Form->SetBounds(0, 0, Form->Width() + DW, Form->Height() + DH);
    Application->ProcessMessages();
  }
  Form->twGrid->Site()->SetFocus();
  Application->ProcessMessages();
  Form->twGrid->Site()->Update();
  return Form;
}

void CloseLogGrid(TMainForm* AForm) {
  Free(AForm);
  Application->ProcessMessages();
  TMainForm::SetMessageBoxProc(nullptr);
}

// The site's picture as the screen shows it (COLORREF values).
std::vector<uint32_t> SitePicture(TWinControl* ASite) {
  World().Display.Compose();
  const TPoint O = ASite->ClientToScreen(TPoint{0, 0});
  std::vector<uint32_t> P;
  P.reserve(size_t(ASite->ClientWidth()) * size_t(ASite->ClientHeight()));
  for (int Y = 0; Y < ASite->ClientHeight(); ++Y)
    for (int X = 0; X < ASite->ClientWidth(); ++X) P.push_back(World().Display.Pixel(O.X + X, O.Y + Y));
  return P;
}

// The pixels of the site's picture on the screen unlike a fresh paint of the whole site.
double PixelsUnlikeFresh(TWinControl* ASite) {
  const std::vector<uint32_t> Shown = SitePicture(ASite);
  ASite->Invalidate();
  ASite->Update();
  const std::vector<uint32_t> Fresh = SitePicture(ASite);
  size_t N = 0;
  for (size_t I = 0; I < Shown.size(); ++I) N += Shown[I] != Fresh[I];
  return double(N);
}

double MemoryCopySeconds(size_t APixels) {
  std::vector<uint32_t> From(APixels, 0xFFFFFFu), To(APixels);
  double Best = 1e9;
  for (int I = 0; I < 20; ++I) {
    const double T0 = ThreadCpu();
    std::memcpy(To.data(), From.data(), APixels * sizeof(uint32_t));
    benchmark::ClobberMemory();
    Best = std::min(Best, ThreadCpu() - T0);
    From[size_t(I)] ^= 1u;
  }
  return Best;
}

uint32_t Rgb(TColor AColor) {
  const uint32_t C = uint32_t(ColorToRGB(AColor));  // 0x00BBGGRR
  return ((C & 0xFF) << 16) | (C & 0xFF00) | ((C >> 16) & 0xFF);
}

pixman_color_t PixmanColour(uint32_t ARgb) {
  return pixman_color_t{uint16_t(((ARgb >> 16) & 0xFF) * 0x101), uint16_t(((ARgb >> 8) & 0xFF) * 0x101),
                        uint16_t((ARgb & 0xFF) * 0x101), 0xFFFF};
}

// The frame's fills, lines and texts drawn straight with pixman and
// FreeType: what a program showing this frame must do at least.
class TPixmanFrame {
 public:
  TPixmanFrame(const std::u16string& AFace, int APixels, int AWidth, int AHeight)
      : FText(AFace, APixels), FWidth(AWidth), FHeight(AHeight), FBits(size_t(AWidth) * size_t(AHeight)) {
    FImage = pixman_image_create_bits(PIXMAN_x8r8g8b8, AWidth, AHeight, FBits.data(), AWidth * 4);
  }
  ~TPixmanFrame() {
    for (auto& [Rgb, Image] : FSolids) pixman_image_unref(Image);
    pixman_image_unref(FImage);
  }
  bool Ok() const { return FText.Ok(); }

  // What the frame shows, read from the view info (outside the timing).
  void Read(TvlGridDBTableView* AView) {
    FBoxes.clear();
    FLines.clear();
    FTexts.clear();
    FBase = 0xFFFFFF;
    TvlGridRowsViewInfo* Rows = AView->ViewInfo()->RowsViewInfo();
    bool BaseSet = false;
    for (Integer I = 0; I < Rows->Count(); ++I) {
      auto* Row = dynamic_cast<TvlGridDataRowViewInfo*>(Rows->Items(I));
      if (!Row) continue;
      const TRect RB = Row->Bounds;
      for (Integer C = 0; C < Row->CellViewInfoCount(); ++C) {
        TvlGridDataCellViewInfo* Cell = Row->InternalCellViewInfo(C);
        if (!Cell) continue;
        const uint32_t Colour = Rgb(Cell->Params.Color);
        if (!BaseSet) FBase = Colour, BaseSet = true;
        const TRect B = Cell->Bounds;
        // A row's cells of one colour make one box (a row run).
        if (Colour != FBase) {
          if (!FBoxes.empty() && FBoxes.back().Rgb == Colour && FBoxes.back().Box.y1 == B.Top &&
              FBoxes.back().Box.x2 >= B.Left)
            FBoxes.back().Box.x2 = int(B.Right);
          else
            FBoxes.push_back({Colour, pixman_box32_t{int(B.Left), int(B.Top), int(B.Right), int(B.Bottom)}});
        }
        // The cell's right grid line.
        FLines.push_back(pixman_box32_t{int(B.Right), int(B.Top), int(B.Right) + 1, int(B.Bottom) + 1});
        if (!Cell->Text().empty()) AddText(Cell->Text(), Cell->ContentBounds(), Rgb(Cell->Params.TextColor));
      }
      // The row's bottom grid line.
      FLines.push_back(pixman_box32_t{int(RB.Left), int(RB.Bottom) - 1, int(RB.Right), int(RB.Bottom)});
    }
    if (TvlGridHeaderViewInfo* Header = AView->ViewInfo()->HeaderViewInfo())
      for (Integer I = 0; I < Header->Count(); ++I) {
        TvlGridColumnHeaderViewInfo* H = Header->Items(I);
        FBoxes.push_back({Rgb(H->Params.Color), pixman_box32_t{int(H->Bounds.Left), int(H->Bounds.Top),
                                                              int(H->Bounds.Right), int(H->Bounds.Bottom)}});
        if (!H->Text().empty()) AddText(H->Text(), H->ContentBounds(), Rgb(H->Params.TextColor));
      }
  }

  void Draw() {
    pixman_fill(FBits.data(), FWidth, 32, 0, 0, FWidth, FHeight, FBase);
    for (const TBox& B : FBoxes) {
      const pixman_color_t C = PixmanColour(B.Rgb);
      pixman_image_fill_boxes(PIXMAN_OP_SRC, FImage, &C, 1, &B.Box);
    }
    const pixman_color_t Line = PixmanColour(0xD0D0D0);
    pixman_image_fill_boxes(PIXMAN_OP_SRC, FImage, &Line, int(FLines.size()), FLines.data());
    for (const TText& T : FTexts) floors::TTextPictures::Draw(FImage, T.Colour, *T.Picture, T.X, T.Y);
  }
  size_t TextCount() const { return FTexts.size(); }

 private:
  struct TBox {
    uint32_t Rgb;
    pixman_box32_t Box;
  };
  struct TText {
    const floors::TTextPictures::TPicture* Picture;
    pixman_image_t* Colour;
    int X, Y;
  };

  void AddText(const String& AText, const TRect& ABounds, uint32_t ARgb) {
    const floors::TTextPictures::TPicture& P = FText.Get(std::u16string(AText));
    if (!P.Mask) return;
    const int Top = int(ABounds.Top) + std::max(0, (int(ABounds.Height()) - FText.Height()) / 2);
    FTexts.push_back({&P, Solid(ARgb), int(ABounds.Left) + 2, Top});
  }

  pixman_image_t* Solid(uint32_t ARgb) {
    auto It = FSolids.find(ARgb);
    if (It != FSolids.end()) return It->second;
    return FSolids[ARgb] = floors::SolidColour(ARgb);
  }

  floors::TTextPictures FText;
  int FWidth, FHeight;
  std::vector<uint32_t> FBits;
  pixman_image_t* FImage{};
  uint32_t FBase = 0xFFFFFF;
  std::vector<TBox> FBoxes;
  std::vector<pixman_box32_t> FLines;
  std::vector<TText> FTexts;
  std::map<uint32_t, pixman_image_t*> FSolids;
};

void BM_LogGridFrame(benchmark::State& state) {
  if (!World().Filled) {
    state.SkipWithError("no log");
    return;
  }
  TMainForm* Form = ShowLogGrid(1920, 1080);
  TvlGridDBTableView* View = Form->twGrid;
  TWinControl* Site = View->Site();
  if (View->ViewData()->RecordCount() != kRows || Site->ClientWidth() != 1920 || Site->ClientHeight() != 1080) {
    CloseLogGrid(Form);
    state.SkipWithError("the log grid is not shown at 1920 x 1080");
    return;
  }
  TPixmanFrame Floor(std::u16string(Form->Grid->Font()->Name()), std::abs(Form->Grid->Font()->Height()), 1920,
                     1080);
  if (!Floor.Ok()) {
    CloseLogGrid(Form);
    state.SkipWithError("no font for the floor");
    return;
  }
  Floor.Read(View);
  Floor.Draw();
  auto Frame = [&] {
    Site->Invalidate();
    Site->Update();
  };
  Frame();
  double Best = 1e9, PixmanBest = 1e9;
  for (auto _ : state) {
    for (int Round = 0; Round < 20; ++Round) {
      double T0 = ThreadCpu();
      Frame();
      Best = std::min(Best, ThreadCpu() - T0);
      T0 = ThreadCpu();
      Floor.Draw();
      benchmark::ClobberMemory();
      PixmanBest = std::min(PixmanBest, ThreadCpu() - T0);
    }
  }
  const double Memory = MemoryCopySeconds(size_t(1920) * 1080);
  state.counters["rows_shown"] = View->ViewInfo()->RowsViewInfo()->Count();
  state.counters["texts"] = double(Floor.TextCount());
  state.counters["frame_ms"] = Best * 1e3;
  state.counters["goal_frame_ms"] = 1.0;
  state.counters["pixman_floor_ms"] = PixmanBest * 1e3;
  state.counters["ratio_to_pixman"] = Best / PixmanBest;
  state.counters["goal_ratio_to_pixman"] = 1.5;
  state.counters["memory_floor_ms"] = Memory * 1e3;
  CloseLogGrid(Form);
}
BENCHMARK(BM_LogGridFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LogGridPageDown(benchmark::State& state) {
  if (!World().Filled) {
    state.SkipWithError("no log");
    return;
  }
  TMainForm* Form = ShowLogGrid(1200, 700);
  TvlGridDBTableView* View = Form->twGrid;
  TWinControl* Site = View->Site();
  auto* C = View->Controller();
  constexpr int kPages = 200;
  double Best = 1e9;
  Integer Moved = 0;
  for (auto _ : state) {
    C->FocusRecord(0, false);
    Site->Update();
    const double T0 = ThreadCpu();
    for (int I = 0; I < kPages; ++I) {
      World().Display.KeyPress(win::VK_NEXT);
      Application->ProcessMessages();
      Site->Update();
    }
    Best = std::min(Best, (ThreadCpu() - T0) / kPages);
    Moved = C->FocusedRecordIndex();
  }
  const double Memory = MemoryCopySeconds(size_t(Site->ClientWidth()) * size_t(Site->ClientHeight()));
  state.counters["pixels_unlike_fresh"] = PixelsUnlikeFresh(Site);
  if (Moved < kPages * 10) state.SkipWithError("PageDown did not move through the view");
  state.counters["rows_per_page"] = double(Moved) / kPages;
  state.counters["page_ms"] = Best * 1e3;
  state.counters["goal_page_ms"] = 1.0;
  state.counters["memory_floor_ms"] = Memory * 1e3;
  state.counters["ratio_to_memory"] = Best / Memory;
  CloseLogGrid(Form);
}
BENCHMARK(BM_LogGridPageDown)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LogGridRowStep(benchmark::State& state) {
  if (!World().Filled) {
    state.SkipWithError("no log");
    return;
  }
  TMainForm* Form = ShowLogGrid(1200, 700);
  TvlGridDBTableView* View = Form->twGrid;
  TWinControl* Site = View->Site();
  auto* C = View->Controller();
  constexpr int kSteps = 1000;
  double Best = 1e9;
  Integer Stepped = 0, TopMoved = 0;
  for (auto _ : state) {
    // The focused row at the bottom: each press scrolls by a row.
    C->FocusRecord(0, false);
    Site->Update();
    World().Display.KeyPress(win::VK_NEXT);
    Application->ProcessMessages();
    Site->Update();
    const Integer From = C->FocusedRecordIndex(), TopFrom = View->Controller()->TopRecordIndex();
    const double T0 = ThreadCpu();
    for (int I = 0; I < kSteps; ++I) {
      World().Display.KeyDown(win::VK_DOWN, 1);
      Application->ProcessMessages();
      Site->Update();
    }
    Best = std::min(Best, (ThreadCpu() - T0) / kSteps);
    World().Display.KeyUp(win::VK_DOWN);
    Application->ProcessMessages();
    Stepped = C->FocusedRecordIndex() - From;
    TopMoved = View->Controller()->TopRecordIndex() - TopFrom;
  }
  const double Memory = MemoryCopySeconds(size_t(Site->ClientWidth()) * size_t(Site->ClientHeight()));
  state.counters["pixels_unlike_fresh"] = PixelsUnlikeFresh(Site);
  if (Stepped != kSteps || TopMoved < kSteps - 2) state.SkipWithError("Down did not step the rows by one");
  state.counters["row_step_ms"] = Best * 1e3;
  state.counters["goal_row_step_ms"] = 0.3;
  state.counters["memory_floor_ms"] = Memory * 1e3;
  state.counters["ratio_to_memory"] = Best / Memory;
  CloseLogGrid(Form);
}
BENCHMARK(BM_LogGridRowStep)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
