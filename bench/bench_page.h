// The page every full-page benchmark works on, a 600 dpi letter page of
// 5100 x 7000 pixels (107 MB), and the baseline each one is read against: a
// memcpy of the same buffer in the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "image/image.h"

constexpr uint32_t kWidth = 5100;
constexpr uint32_t kHeight = 7000;

inline size_t PageBytes() { return size_t{ImageStride(kWidth)} * kHeight; }

inline CImage& Page() {
  static CImage* page = [] {
    auto* image = new CImage;
    image->SetPixels(kWidth, kHeight, nullptr);
    for (size_t i = 0; i < PageBytes(); ++i) image->pixels[i] = static_cast<uint8_t>(i * 31 + (i >> 11));
    return image;
  }();
  return *page;
}

inline void BM_MemcpyPage(benchmark::State& state) {
  CImage& page = Page();
  std::vector<uint8_t> copy(PageBytes());
  for (auto _ : state) {
    std::memcpy(copy.data(), page.pixels, PageBytes());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * PageBytes());
}
