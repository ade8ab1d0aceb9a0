// Full-page costs of the picture buffer, each next to its baseline in the
// same run: a memcpy of the same buffer, and one write of the same bytes
// (the two headers and the page's pixel rows).
// A 600 dpi letter page: 5100 x 7000 pixels, 107 MB.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "image/bmp_file.h"
#include "bench/bench_page.h"
#include "image/image.h"

namespace {

std::string ScratchFile() {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir != nullptr ? dir : "/tmp") + "/picselle-bench.bmp";
}

void BM_SaveUndoThenUndo(benchmark::State& state) {
  CImage& page = Page();
  for (auto _ : state) {
    page.SaveUndo();
    page.Undo();
    benchmark::DoNotOptimize(page.pixels);
  }
  state.SetBytesProcessed(state.iterations() * PageBytes());
}

// Plain write(2) calls, as the program makes WriteFile calls.
int WriteToDescriptor(void* sink, const void* bytes, uint32_t count) {
  const int fd = *static_cast<int*>(sink);
  return write(fd, bytes, count) == static_cast<ssize_t>(count);
}

int CreateScratch(const std::string& path) { return open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644); }

void BM_OneWriteOfThePage(benchmark::State& state) {
  CImage& page = Page();
  const std::string path = ScratchFile();
  for (auto _ : state) {
    int fd = CreateScratch(path);
    uint8_t headers[kBmpHeaderBytes];
    ComposeBmpHeaders(headers, kWidth, kHeight);
    benchmark::DoNotOptimize(write(fd, headers, sizeof headers));
    benchmark::DoNotOptimize(write(fd, page.pixels, PageBytes()));
    close(fd);
  }
  std::remove(path.c_str());
  state.SetBytesProcessed(state.iterations() * PageBytes());
}

void BM_WriteBmpWholePage(benchmark::State& state) {
  CImage& page = Page();
  const std::string path = ScratchFile();
  for (auto _ : state) {
    int fd = CreateScratch(path);
    benchmark::DoNotOptimize(WriteBmp(page, {0, 0, int32_t{kWidth}, int32_t{kHeight}}, WriteToDescriptor, &fd));
    close(fd);
  }
  std::remove(path.c_str());
  state.SetBytesProcessed(state.iterations() * PageBytes());
}

// Six selections of the page, 3 x 2 photographs covering most of it, each
// saved as its own file, against one write of all their bytes.
const PixelRect kSix[] = {{100, 100, 1700, 3400},  {1750, 100, 3350, 3400},  {3400, 100, 5000, 3400},
                          {100, 3500, 1700, 6800}, {1750, 3500, 3350, 6800}, {3400, 3500, 5000, 6800}};

size_t SixBytes() {
  size_t bytes = 0;
  for (const PixelRect& r : kSix) {
    bytes += kBmpHeaderBytes + size_t{ImageStride(static_cast<uint32_t>(r.right - r.left))} * (r.bottom - r.top);
  }
  return bytes;
}

void BM_OneWriteOfSixSelections(benchmark::State& state) {
  std::vector<uint8_t> bytes(SixBytes(), 7);
  const std::string path = ScratchFile();
  for (auto _ : state) {
    int fd = CreateScratch(path);
    benchmark::DoNotOptimize(write(fd, bytes.data(), bytes.size()));
    close(fd);
  }
  std::remove(path.c_str());
  state.SetBytesProcessed(state.iterations() * SixBytes());
}

void BM_SaveSixSelections(benchmark::State& state) {
  CImage& page = Page();
  const std::string path = ScratchFile();
  for (auto _ : state) {
    for (const PixelRect& r : kSix) {
      int fd = CreateScratch(path);
      benchmark::DoNotOptimize(WriteBmp(page, r, WriteToDescriptor, &fd));
      close(fd);
    }
  }
  std::remove(path.c_str());
  state.SetBytesProcessed(state.iterations() * SixBytes());
}

BENCHMARK(BM_MemcpyPage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveUndoThenUndo)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OneWriteOfThePage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteBmpWholePage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OneWriteOfSixSelections)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveSixSelections)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
