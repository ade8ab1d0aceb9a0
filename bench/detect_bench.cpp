// Auto Select's cost on a scanned page, next to a memcpy of the same page
// buffer in the same run: an A4 page at 300 dpi (2480 x 3508) with six
// prints, and a 600 dpi letter page (5100 x 7000) with the same layout.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "detect/photo_detect.h"
#include "tests/native/scan_page.h"

namespace {

// Six 4 x 6 inch prints (one tilted, one with a white border) laid out as
// on a scanner; dpi scales the layout.
ScanPage* PaintPage(uint32_t width, uint32_t height, double dpi) {
  auto* page = new ScanPage(width, height);
  const double mm = dpi / 25.4;
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 2; ++column) {
      PrintSpec print{(8 + column * 100) * mm, (10 + row * 95) * mm, 89 * mm, 76 * mm};
      if (row == 1 && column == 0) print.angle = 6;
      if (row == 2 && column == 1) print.border = 5 * mm;
      page->AddPrint(print);
    }
  }
  page->AddDust(100 * mm, 290 * mm, 0.5 * mm);
  page->AddNoise();
  return page;
}

CImage& A4Page() {
  static ScanPage* page = PaintPage(2480, 3508, 300);
  return page->image;
}

CImage& LetterPage() {
  static ScanPage* page = PaintPage(5100, 7000, 600);
  return page->image;
}

size_t Bytes(const CImage& page) { return size_t{ImageStride(page.width)} * page.height; }

void Memcpy(benchmark::State& state, CImage& page) {
  std::vector<uint8_t> copy(Bytes(page));
  for (auto _ : state) {
    std::memcpy(copy.data(), page.pixels, copy.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * Bytes(page));
}

void Detect(benchmark::State& state, CImage& page, double dpi) {
  DetectOptions options;
  options.minSide = static_cast<uint32_t>(20 * dpi / 25.4);
  size_t found = 0;
  for (auto _ : state) {
    found = DetectPhotos({page.pixels, page.width, page.height, ImageStride(page.width), true}, options).size();
    benchmark::DoNotOptimize(found);
  }
  state.counters["photos"] = static_cast<double>(found);
  state.SetBytesProcessed(state.iterations() * Bytes(page));
}

void BM_MemcpyA4At300(benchmark::State& state) { Memcpy(state, A4Page()); }
void BM_DetectA4At300(benchmark::State& state) { Detect(state, A4Page(), 300); }
void BM_MemcpyLetterAt600(benchmark::State& state) { Memcpy(state, LetterPage()); }
void BM_DetectLetterAt600(benchmark::State& state) { Detect(state, LetterPage(), 600); }

}  // namespace

BENCHMARK(BM_MemcpyA4At300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetectA4At300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyLetterAt600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetectLetterAt600)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
