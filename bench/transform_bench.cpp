// Full-page costs of the transforms and filters, each next to a memcpy of
// the same buffer in the same run. A 600 dpi letter page: 5100 x 7000
// pixels, 107 MB.
//
// Each iteration applies the operation and then Undo, which only swaps the
// blocks back, so every iteration starts from the same page and reuses the
// block the last one gave back, as the program does from one change to the
// next. The Adjust Color step is the dialog's preview: Undo, then AdjustColor.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/bench_page.h"
#include "image/image.h"

namespace {

template <typename Apply>
void RunThenUndo(benchmark::State& state, Apply apply) {
  CImage& page = Page();
  // Once untimed, so that no timed iteration pays for a fresh block.
  apply(page);
  page.Undo();
  for (auto _ : state) {
    apply(page);
    benchmark::DoNotOptimize(page.pixels);
    page.Undo();
  }
  state.SetBytesProcessed(state.iterations() * PageBytes());
}

void BM_Decolourize(benchmark::State& state) { RunThenUndo(state, [](CImage& p) { p.Decolourize(); }); }
void BM_InvertNegative(benchmark::State& state) { RunThenUndo(state, [](CImage& p) { p.Invert(255); }); }
void BM_InvertExpose(benchmark::State& state) { RunThenUndo(state, [](CImage& p) { p.Invert(128); }); }
void BM_Emboss(benchmark::State& state) { RunThenUndo(state, [](CImage& p) { p.Emboss(); }); }
void BM_AdjustColor(benchmark::State& state) { RunThenUndo(state, [](CImage& p) { p.AdjustColor(30, -20, 10); }); }
void BM_EdgeMap(benchmark::State& state) { RunThenUndo(state, [](CImage& p) { p.EdgeMap(64); }); }
void BM_FlipHorizontal(benchmark::State& state) { RunThenUndo(state, [](CImage& p) { p.FlipHorizontal(); }); }
void BM_FlipVertical(benchmark::State& state) { RunThenUndo(state, [](CImage& p) { p.FlipVertical(); }); }
void BM_Rotate90(benchmark::State& state) { RunThenUndo(state, [](CImage& p) { p.Rotate(90, 0xFFFFFF); }); }
void BM_Rotate180(benchmark::State& state) { RunThenUndo(state, [](CImage& p) { p.Rotate(180, 0xFFFFFF); }); }
void BM_Rotate270(benchmark::State& state) { RunThenUndo(state, [](CImage& p) { p.Rotate(270, 0xFFFFFF); }); }
void BM_Rotate33(benchmark::State& state) { RunThenUndo(state, [](CImage& p) { p.Rotate(33, 0xFFFFFF); }); }
void BM_ResizeHalf(benchmark::State& state) {
  RunThenUndo(state, [](CImage& p) { p.Resize(kWidth / 2, kHeight / 2); });
}
void BM_ResizeDouble(benchmark::State& state) {
  RunThenUndo(state, [](CImage& p) { p.Resize(kWidth * 2, kHeight * 2); });
}

void BM_AdjustColorPreviewStep(benchmark::State& state) {
  CImage& page = Page();
  page.SaveUndo();  // as the dialog does when it opens
  int step = 0;
  for (auto _ : state) {
    page.Undo();
    ++step;
    page.AdjustColor(step % 100, -(step % 50), 20);
    benchmark::DoNotOptimize(page.pixels);
  }
  page.Undo();
  state.SetBytesProcessed(state.iterations() * PageBytes());
}

#define PAGE_BENCHMARK(name) BENCHMARK(name)->Unit(benchmark::kMillisecond)->UseRealTime()
PAGE_BENCHMARK(BM_MemcpyPage);
PAGE_BENCHMARK(BM_Decolourize);
PAGE_BENCHMARK(BM_InvertNegative);
PAGE_BENCHMARK(BM_InvertExpose);
PAGE_BENCHMARK(BM_Emboss);
PAGE_BENCHMARK(BM_AdjustColor);
PAGE_BENCHMARK(BM_EdgeMap);
PAGE_BENCHMARK(BM_FlipHorizontal);
PAGE_BENCHMARK(BM_FlipVertical);
PAGE_BENCHMARK(BM_Rotate90);
PAGE_BENCHMARK(BM_Rotate180);
PAGE_BENCHMARK(BM_Rotate270);
PAGE_BENCHMARK(BM_Rotate33);
PAGE_BENCHMARK(BM_ResizeHalf);
PAGE_BENCHMARK(BM_ResizeDouble);
PAGE_BENCHMARK(BM_AdjustColorPreviewStep);

}  // namespace

BENCHMARK_MAIN();
