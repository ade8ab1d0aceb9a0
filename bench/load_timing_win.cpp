// Times opening a page under Wine or Windows, with the baseline of the same
// run: one ReadFile of the BMP into a buffer. bench/load_timing.sh makes
// the page (5100 x 7000, a letter page at 600 dpi) as a BMP and a quality-90
// JPEG and times the host's own JPEG decoder beside this.
//
//   load_timing_win page.bmp page.jpg   medians of Load, the preview's
//                                       reduced decode and the baseline
//   load_timing_win --memory file       one Load in this fresh process: the
//                                       peak working set before and after
#include <windows.h>
#include <psapi.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "app/scoped_win.h"
#include "image/image.h"
#include "image/picture_file_win.h"
#include "bench/timing_win.h"

namespace {

constexpr int kRounds = 7;

bool ReadWhole(const wchar_t* path, std::vector<uint8_t>& buffer) {
  ScopedFile file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN,
                              nullptr));
  LARGE_INTEGER size = {};
  if (!file || !GetFileSizeEx(file.Get(), &size)) return false;
  buffer.resize(static_cast<size_t>(size.QuadPart));
  DWORD read = 0;
  return ReadFile(file.Get(), buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr) &&
         read == buffer.size();
}

double PeakWorkingSetMb() {
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof(counters);
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
  return static_cast<double>(counters.PeakWorkingSetSize) / (1 << 20);
}

int Memory(const wchar_t* path) {
  const double before = PeakWorkingSetMb();
  CImage image;
  if (!Load(image, path)) return 1;
  const double after = PeakWorkingSetMb();
  const double picture = static_cast<double>(ImageStride(image.width)) * image.height / (1 << 20);
  std::printf("%ls: peak working set %.0f MB before, %.0f MB after one Load; picture buffer %.0f MB; "
              "the Load's peak %.2f x the buffer\n",
              path, before, after, picture, (after - before) / picture);
  return 0;
}

int Times(const wchar_t* bmp, const wchar_t* jpeg) {
  bool ok = true;
  std::vector<uint8_t> buffer;
  const double read = MedianMs(kRounds, [&](int) { ok = ReadWhole(bmp, buffer) && ok; });
  buffer = std::vector<uint8_t>();
  auto load = [&ok](const wchar_t* path) {
    return MedianMs(kRounds, [&ok, path](int) {
      CImage image;
      ok = Load(image, path) == 1 && ok;
    });
  };
  auto reduced = [&ok](const wchar_t* path) {
    return MedianMs(kRounds, [&ok, path](int) {
      CImage image;
      uint32_t width = 0, height = 0;
      ok = LoadReduced(image, path, 210, 270, &width, &height) == 1 && ok;
    });
  };
  const double loadBmp = load(bmp);
  const double loadJpeg = load(jpeg);
  const double previewBmp = reduced(bmp);
  const double previewJpeg = reduced(jpeg);
  if (!ok) {
    std::fprintf(stderr, "a read or decode failed\n");
    return 1;
  }
  std::printf("ReadFile of the BMP (baseline)  %8.1f ms\n", read);
  std::printf("Load of the BMP                 %8.1f ms  (%.2f x ReadFile)\n", loadBmp, loadBmp / read);
  std::printf("Load of the JPEG                %8.1f ms\n", loadJpeg);
  std::printf("Preview decode of the BMP       %8.1f ms\n", previewBmp);
  std::printf("Preview decode of the JPEG      %8.1f ms\n", previewJpeg);
  return 0;
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == nullptr) return 2;
  CoInitialize(nullptr);
  int result = 2;
  if (argc == 3 && lstrcmpW(argv[1], L"--memory") == 0) {
    result = Memory(argv[2]);
  } else if (argc == 3) {
    result = Times(argv[1], argv[2]);
  } else {
    std::fprintf(stderr, "usage: load_timing_win page.bmp page.jpg | --memory file\n");
  }
  CoUninitialize();
  LocalFree(argv);
  return result;
}
