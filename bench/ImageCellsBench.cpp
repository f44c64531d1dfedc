// A grid of picture cells: 1,000 records, each a different 64 x 64 JPEG
// picture, painted as in-place image cells (value to picture, layout, paint)
// into a 32-bit bitmap, twice. The first pass decodes every picture; the
// second finds each record's decoded picture kept and only draws it. Floors
// in the same run, none of the project's code: libjpeg decoding the same
// 1,000 pictures into memory and copying each into the target's pixels
// (first pass), and copying 1,000 decoded 64 x 64 blocks into the target
// (second pass). Reported: thread CPU ms of each pass and floor (the best of
// the rounds), and their ratios.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "lib/editors/framework/vlEditStyles.h"
#include "lib/editors/images/vlImage.h"
#include "lib/foundation/vlGraphics.h"
#include "platform/backend/Headless.h"
#include "platform/classes/Streams.h"
#include "platform/classes/ModuleInit.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/JPEG.h"

#include "LogBenchSupport.h"

// After the platform headers: libjpeg defines TRUE and FALSE as macros.
#include <cstdio>
#include <jpeglib.h>

namespace {

constexpr int kCells = 1000, kSize = 64, kColumns = 20;

// The saved JPEG bytes of a 64 x 64 picture of two colours and a diagonal,
// different for each AIndex.
AnsiString JpegBytes(int AIndex) {
  TBitmap* b = New<TBitmap>();
  Finally freeBitmap([&] { Free(b); });
  b->SetPixelFormat(pf24bit);
  b->SetSize(kSize, kSize);
  b->Canvas()->Brush()->SetColor(TColor((AIndex * 2654435761u) & 0xFFFFFF));
  b->Canvas()->FillRect(TRect{0, 0, kSize, kSize});
  b->Canvas()->Brush()->SetColor(TColor((AIndex * 40503u + 0x3050A0) & 0xFFFFFF));
  b->Canvas()->FillRect(TRect{AIndex % 32, 8, AIndex % 32 + 24, 40});
  for (int k = 0; k < kSize; ++k) b->Canvas()->SetPixels(k, (k + AIndex) % kSize, clBlack);
  TJPEGImage* j = New<TJPEGImage>();
  Finally freeJpeg([&] { Free(j); });
  j->Assign(b);
  TMemoryStream* s = New<TMemoryStream>();
  Finally freeStream([&] { Free(s); });
  j->SaveToStream(s);
  return AnsiString(static_cast<const char*>(s->Memory()), size_t(s->Size()));
}

// libjpeg decoding ABytes into AOut (RGB rows); false on an error.
bool DecodeJpeg(const AnsiString& ABytes, std::vector<unsigned char>& AOut, int& AWidth, int& AHeight) {
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr jerr{};
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(ABytes.data()), (unsigned long)ABytes.size());
  jpeg_read_header(&cinfo, TRUE);
  cinfo.out_color_space = JCS_EXT_BGRX;
  jpeg_start_decompress(&cinfo);
  AWidth = int(cinfo.output_width);
  AHeight = int(cinfo.output_height);
  AOut.resize(size_t(AWidth) * AHeight * 4);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = AOut.data() + size_t(cinfo.output_scanline) * AWidth * 4;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

void BM_ImageCells(benchmark::State& state) {
  TModulesScope modules;
  backend::THeadlessBackend display(1280, 1024);
  std::vector<Variant> values;
  std::vector<AnsiString> bytes;
  for (int i = 0; i < kCells; ++i) {
    bytes.push_back(JpegBytes(i));
    values.emplace_back(bytes.back());
  }
  const int rows = (kCells + kColumns - 1) / kColumns;
  TBitmap* target = New<TBitmap>();
  Finally freeTarget([&] { Free(target); });
  target->SetPixelFormat(pf32bit);
  target->SetSize(kColumns * kSize, rows * kSize);
  TvlCanvas* canvas = New<TvlCanvas>(target->Canvas());
  Finally freeCanvas([&] { Free(canvas); });
  std::vector<unsigned char> pixels(size_t(kColumns) * kSize * rows * kSize * 4);
  const size_t stride = size_t(kColumns) * kSize * 4;

  double bestFirst = 1e9, bestSecond = 1e9, bestDecodeFloor = 1e9, bestCopyFloor = 1e9;
  long long sink = 0;
  for (auto _ : state) {
    // Fresh properties each round, so that the first pass decodes every picture.
    TvlImageProperties* props = New<TvlImageProperties>(static_cast<TPersistent*>(nullptr));
    Finally freeProps([&] { Free(props); });
    props->SetGraphicClassName(u"TJPEGImage");
    props->SetCenter(true);
    TvlEditStyle* style = New<TvlEditStyle>(static_cast<TPersistent*>(nullptr), false);
    Finally freeStyle([&] { Free(style); });
    auto* data = static_cast<TvlImageViewData*>(props->CreateViewData(style, true));
    Finally freeData([&] { Free(data); });
    auto* vi = static_cast<TvlImageViewInfo*>(CreateFrom(props->GetViewInfoClass()));
    Finally freeViewInfo([&] { Free(vi); });
    TObject* column = props;
    auto paintAll = [&] {
      for (int r = 0; r < kCells; ++r) {
        const TRect bounds{r % kColumns * kSize, r / kColumns * kSize, r % kColumns * kSize + kSize,
                           r / kColumns * kSize + kSize};
        data->InplaceEditParams.Position = TvlInplaceEditPosition{column, r};
        data->EditValueToDrawValue(canvas, values[r], vi);
        data->Calculate(canvas, bounds, TPoint{-1, -1}, vlmbNone, TShiftState{}, vi, false);
        vi->Paint(canvas);
      }
    };
    double t0 = ThreadCpu();
    paintAll();
    bestFirst = std::min(bestFirst, ThreadCpu() - t0);
    t0 = ThreadCpu();
    paintAll();
    bestSecond = std::min(bestSecond, ThreadCpu() - t0);

    // The floors: decode each picture and copy it into the target's pixels; then the copies alone.
    std::vector<std::vector<unsigned char>> decoded(kCells);
    t0 = ThreadCpu();
    for (int r = 0; r < kCells; ++r) {
      int w = 0, h = 0;
      DecodeJpeg(bytes[r], decoded[r], w, h);
      unsigned char* dst = pixels.data() + size_t(r / kColumns) * kSize * stride + size_t(r % kColumns) * kSize * 4;
      for (int y = 0; y < h; ++y) std::memcpy(dst + y * stride, decoded[r].data() + size_t(y) * w * 4, size_t(w) * 4);
    }
    bestDecodeFloor = std::min(bestDecodeFloor, ThreadCpu() - t0);
    t0 = ThreadCpu();
    for (int r = 0; r < kCells; ++r) {
      unsigned char* dst = pixels.data() + size_t(r / kColumns) * kSize * stride + size_t(r % kColumns) * kSize * 4;
      for (int y = 0; y < kSize; ++y)
        std::memcpy(dst + y * stride, decoded[r].data() + size_t(y) * kSize * 4, size_t(kSize) * 4);
    }
    bestCopyFloor = std::min(bestCopyFloor, ThreadCpu() - t0);
    sink += pixels[pixels.size() / 2];
  }
  benchmark::DoNotOptimize(sink);
  state.counters["first_paint_ms"] = bestFirst * 1e3;
  state.counters["decode_and_copy_floor_ms"] = bestDecodeFloor * 1e3;
  state.counters["ratio_first_to_floor"] = bestFirst / bestDecodeFloor;
  state.counters["second_paint_ms"] = bestSecond * 1e3;
  state.counters["copy_floor_ms"] = bestCopyFloor * 1e3;
  state.counters["ratio_second_to_floor"] = bestSecond / bestCopyFloor;
  state.counters["ratio_first_to_second"] = bestFirst / bestSecond;
}
BENCHMARK(BM_ImageCells)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
