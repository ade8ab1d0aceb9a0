// Reading picture files, writing BMP files and drawing, on the real
// platform decoder and GDI.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "image/image.h"
#include "image/picture_file_win.h"
#include "test_support_win.h"

namespace {

// The program decodes on threads that have joined COM, as its own start-up
// does for the main thread.
class ComEnvironment : public testing::Environment {
 public:
  void SetUp() override { CoInitialize(nullptr); }
  void TearDown() override { CoUninitialize(); }
};
testing::Environment* const kCom = testing::AddGlobalTestEnvironment(new ComEnvironment);

struct Rgb {
  int r, g, b;
};

// The pattern of tools/make_fixtures.py (and of check_saved_bmps.py).
Rgb Pattern(int x, int y) {
  return {(x * 37 + y * 11) & 255, (x * 5 + y * 53 + 20) & 255, ((x * 17) ^ (y * 29)) & 255};
}
Rgb Gradient(int x, int y) { return {x * 4, y * 8, 128}; }

// Pixel (x, y), y counted from the top, of a bottom-up blue-green-red buffer.
Rgb PixelAt(const CImage& image, uint32_t x, uint32_t y) {
  const uint8_t* p = image.pixels + (image.height - 1 - y) * ImageStride(image.width) + 3 * x;
  return {p[2], p[1], p[0]};
}

void MakePatternImage(CImage& image, uint32_t width, uint32_t height) {
  ASSERT_EQ(image.SetPixels(width, height, nullptr), 1);
  const uint32_t stride = ImageStride(width);
  for (uint32_t y = 0; y < height; ++y) {
    uint8_t* row = image.pixels + (height - 1 - y) * stride;
    for (uint32_t x = 0; x < width; ++x) {
      const Rgb c = Pattern(static_cast<int>(x), static_cast<int>(y));
      row[3 * x] = static_cast<uint8_t>(c.b);
      row[3 * x + 1] = static_cast<uint8_t>(c.g);
      row[3 * x + 2] = static_cast<uint8_t>(c.r);
    }
    for (uint32_t pad = width * 3; pad < stride; ++pad) row[pad] = 0xA5;  // must never reach a file
  }
}

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint32_t Le16(const std::vector<uint8_t>& b, size_t at) { return b[at] | b[at + 1] << 8; }

struct LoadCase {
  const wchar_t* file;
  uint32_t width, height;
  Rgb (*expected)(int, int);
  int tolerance;
};

TEST(Load, DecodesBmpGifAndJpeg) {
  const LoadCase cases[] = {
      {L"pattern24.bmp", 7, 5, Pattern, 0},
      {L"pattern8.bmp", 7, 5, Pattern, 0},
      {L"pattern.gif", 7, 5, Pattern, 0},
      {L"gradient.jpg", 64, 32, Gradient, 6},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "file " << std::string(c.file, c.file + wcslen(c.file)));
    CImage image;
    image.scale = 3.0;
    ASSERT_EQ(Load(image, FixturePath(c.file).c_str()), 1);
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.height);
    EXPECT_EQ(image.scale, 1.0);
    EXPECT_EQ(image.undoPixels, nullptr);
    int worst = 0;
    for (uint32_t y = 0; y < image.height; ++y) {
      for (uint32_t x = 0; x < image.width; ++x) {
        const Rgb got = PixelAt(image, x, y);
        const Rgb want = c.expected(static_cast<int>(x), static_cast<int>(y));
        worst = std::max({worst, std::abs(got.r - want.r), std::abs(got.g - want.g),
                          std::abs(got.b - want.b)});
      }
    }
    EXPECT_LE(worst, c.tolerance);
  }
}

TEST(Load, KeepsTheSnapshot) {
  CImage image;
  MakePatternImage(image, 3, 3);
  ASSERT_EQ(image.SaveUndo(), 1);
  uint8_t* const snapshot = image.undoPixels;
  ASSERT_EQ(Load(image, FixturePath(L"pattern24.bmp").c_str()), 1);
  EXPECT_EQ(image.undoPixels, snapshot);
  EXPECT_EQ(image.undoWidth, 3u);
}

TEST(Load, FailureLeavesTheImageAsItWas) {
  const std::wstring longPath = L"C:\\" + std::wstring(300, L'a') + L".bmp";
  const std::wstring failures[] = {
      FixturePath(L"not-a-picture.bmp"), FixturePath(L"empty.jpg"), FixturePath(L"truncated.jpg"),
      FixturePath(L""),  // the fixtures folder itself
      FixturePath(L"no-such-file.bmp"),  longPath,
  };
  CImage image;
  MakePatternImage(image, 9, 4);
  image.scale = 0.75;
  uint8_t* const buffer = image.pixels;
  for (const std::wstring& path : failures) {
    SCOPED_TRACE(testing::Message() << "path " << std::string(path.begin(), path.end()));
    EXPECT_EQ(Load(image, path.c_str()), 0);
    EXPECT_EQ(image.pixels, buffer);
    EXPECT_EQ(image.width, 9u);
    EXPECT_EQ(image.height, 4u);
    EXPECT_EQ(image.scale, 0.75);
    EXPECT_EQ(PixelAt(image, 8, 3).r, Pattern(8, 3).r);
  }
}

// The pixels PIL decoded from a fixture (tools/make_fixtures.py), top row
// first, red-green-blue.
struct Expected {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

Expected ReadPpm(const std::wstring& path) {
  const std::vector<uint8_t> bytes = ReadFileBytes(path);
  Expected e;
  unsigned width = 0, height = 0, maximum = 0;
  int consumed = 0;
  const std::string text(bytes.begin(), bytes.begin() + std::min<size_t>(bytes.size(), 32));
  if (std::sscanf(text.c_str(), "P6 %u %u %u%n", &width, &height, &maximum, &consumed) != 3) return e;
  e.width = width;
  e.height = height;
  e.rgb.assign(bytes.begin() + consumed + 1, bytes.end());
  return e;
}

// The largest difference of any channel of any pixel, or -1 when the sizes
// differ.
int WorstDifference(const CImage& image, const Expected& e) {
  if (image.width != e.width || image.height != e.height || e.rgb.size() < size_t{3} * e.width * e.height) return -1;
  int worst = 0;
  for (uint32_t y = 0; y < e.height; ++y) {
    for (uint32_t x = 0; x < e.width; ++x) {
      const Rgb got = PixelAt(image, x, y);
      const uint8_t* want = &e.rgb[3 * (static_cast<size_t>(y) * e.width + x)];
      worst = std::max({worst, std::abs(got.r - want[0]), std::abs(got.g - want[1]), std::abs(got.b - want[2])});
    }
  }
  return worst;
}

struct FormatCase {
  const wchar_t* file;
  int tolerance;  // 0 where the format is lossless
  uint32_t dotsPerMetre = 0;  // the resolution the file states
};

// Every format and kind the program opens, against an independent decoder.
// JPEG decoders differ by their rounding (and, for CMYK, their formulas,
// which agree without black ink); a 16-bit PNG keeps its upper bytes.
TEST(Load, DecodesEveryFormatAsAnIndependentDecoderDoes) {
  const FormatCase cases[] = {
      {L"bmp24.bmp", 0, 3780},    {L"bmp24-top-down.bmp", 0, 2835}, {L"bmp8.bmp", 0, 3780}, {L"gif.gif", 0},
      {L"jpeg-baseline.jpg", 4},  {L"jpeg-progressive.jpg", 4}, {L"jpeg-grey.jpg", 3},  {L"jpeg-cmyk.jpg", 6},
      {L"png-rgb.png", 0},        {L"png-rgba.png", 0},       {L"png-palette.png", 0},  {L"png-16bit.png", 1},
      {L"tiff-plain.tif", 0},     {L"tiff-lzw.tif", 0},       {L"tiff-pages.tif", 0},
  };
  for (const FormatCase& c : cases) {
    const std::wstring path = FixturePath((std::wstring(L"formats\\") + c.file).c_str());
    SCOPED_TRACE(testing::Message() << "file " << std::string(path.begin(), path.end()));
    CImage image;
    ASSERT_EQ(Load(image, path.c_str()), 1);
    const int worst = WorstDifference(image, ReadPpm(path + L".ppm"));
    EXPECT_GE(worst, 0) << image.width << " x " << image.height;
    EXPECT_LE(worst, c.tolerance);
    EXPECT_EQ(image.DotsPerMetre(), c.dotsPerMetre);
    // Nothing but the file's pixels: the rows' padding is zero.
    const uint32_t stride = ImageStride(image.width);
    for (uint32_t y = 0; y < image.height; ++y) {
      for (uint32_t pad = image.width * 3; pad < stride; ++pad) ASSERT_EQ(image.pixels[y * stride + pad], 0);
    }
  }
}

// A header claiming a picture beyond one buffer never reaches a decoder, and
// a BMP whose rows stop short is refused, whatever decoder would take it.
TEST(Load, RefusesHostileHeadersAndMissingRows) {
  const wchar_t* files[] = {L"refused-65500.jpg", L"refused-20000.jpg", L"refused-short-bitfields.bmp"};
  CImage image;
  MakePatternImage(image, 9, 4);
  image.scale = 0.5;
  uint8_t* const buffer = image.pixels;
  for (const wchar_t* file : files) {
    const std::wstring path = FixturePath((std::wstring(L"formats\\") + file).c_str());
    SCOPED_TRACE(testing::Message() << "file " << std::string(path.begin(), path.end()));
    EXPECT_EQ(Load(image, path.c_str()), 0);
    EXPECT_EQ(image.pixels, buffer);
    EXPECT_EQ(image.width, 9u);
    EXPECT_EQ(image.scale, 0.5);
    uint32_t fullWidth = 0, fullHeight = 0;
    EXPECT_EQ(LoadReduced(image, path.c_str(), 100, 100, &fullWidth, &fullHeight), 0);
    EXPECT_EQ(image.pixels, buffer);
  }
}

// The reduced copy: the page's nearest pixels fitted into the box, the
// page's own size reported; a picture smaller than the box stays whole.
TEST(LoadReduced, FitsThePictureIntoTheBox) {
  CImage page;
  MakePatternImage(page, 301, 157);
  const std::wstring path = TestOutputPath(L"reduced_page.bmp");
  ASSERT_EQ(SaveBmp(page, path.c_str(), {0, 0, 301, 157}), 1);
  struct {
    uint32_t maxWidth, maxHeight, width, height;
  } boxes[] = {{100, 100, 100, 52}, {301, 40, 76, 40}, {400, 400, 301, 157}};
  for (const auto& box : boxes) {
    CImage reduced;
    uint32_t fullWidth = 0, fullHeight = 0;
    ASSERT_EQ(LoadReduced(reduced, path.c_str(), box.maxWidth, box.maxHeight, &fullWidth, &fullHeight), 1);
    EXPECT_EQ(fullWidth, 301u);
    EXPECT_EQ(fullHeight, 157u);
    ASSERT_EQ(reduced.width, box.width);
    ASSERT_EQ(reduced.height, box.height);
    for (uint32_t y = 0; y < reduced.height; y += 7) {
      for (uint32_t x = 0; x < reduced.width; x += 5) {
        const Rgb got = PixelAt(reduced, x, y);
        const Rgb want = Pattern(static_cast<int>(x * 301 / reduced.width), static_cast<int>(y * 157 / reduced.height));
        ASSERT_EQ(got.r, want.r) << x << ", " << y;
        ASSERT_EQ(got.b, want.b) << x << ", " << y;
      }
    }
  }
  // A JPEG whose eighth is at least the box comes from its block means: a
  // smooth picture matches the full decode's nearest pixels closely.
  {
    const std::wstring fixture = FixturePath(L"formats\\jpeg-large.jpg");
    CImage reduced, full;
    uint32_t fullWidth = 0, fullHeight = 0;
    ASSERT_EQ(LoadReduced(reduced, fixture.c_str(), 40, 40, &fullWidth, &fullHeight), 1);
    EXPECT_EQ(fullWidth, 400u);
    EXPECT_EQ(fullHeight, 240u);
    ASSERT_EQ(reduced.width, 40u);
    ASSERT_EQ(reduced.height, 24u);
    ASSERT_EQ(Load(full, fixture.c_str()), 1);
    int worst = 0;
    for (uint32_t y = 0; y < 24; ++y) {
      for (uint32_t x = 0; x < 40; ++x) {
        const Rgb got = PixelAt(reduced, x, y);
        const Rgb want = PixelAt(full, x * 10 + 4, y * 10 + 4);
        worst = std::max({worst, std::abs(got.r - want.r), std::abs(got.g - want.g), std::abs(got.b - want.b)});
      }
    }
    EXPECT_LE(worst, 12);
  }
  // Through the imaging component: a JPEG and a PNG of 40 x 24 into 20 x 20.
  for (const wchar_t* file : {L"jpeg-baseline.jpg", L"png-rgb.png"}) {
    const std::wstring fixture = FixturePath((std::wstring(L"formats\\") + file).c_str());
    CImage reduced;
    uint32_t fullWidth = 0, fullHeight = 0;
    ASSERT_EQ(LoadReduced(reduced, fixture.c_str(), 20, 20, &fullWidth, &fullHeight), 1);
    EXPECT_EQ(fullWidth, 40u);
    EXPECT_EQ(fullHeight, 24u);
    EXPECT_EQ(reduced.width, 20u);
    EXPECT_EQ(reduced.height, 12u);
  }
}

class SaveBmpTest : public testing::Test {
 protected:
  void SetUp() override { MakePatternImage(image_, 13, 9); }
  CImage image_;
};

// Each file is also read back by an independent decoder (check_saved_bmps.py).
TEST_F(SaveBmpTest, WritesHeadersAndRowsAsSpecified) {
  const PixelRect rects[] = {
      {5, 2, 6, 8},    // width 1: 3 pixel bytes, 1 padding byte
      {9, 0, 13, 4},   // width 4: no padding; reaches the right edge and the top line
      {1, 3, 11, 9},   // width 10: rows of 32 bytes; reaches the bottom
      {0, 0, 13, 9},   // the whole picture
  };
  for (const PixelRect& r : rects) {
    const std::wstring name = L"save_" + std::to_wstring(r.left) + L"_" + std::to_wstring(r.top) +
                              L"_" + std::to_wstring(r.right) + L"_" + std::to_wstring(r.bottom) +
                              L".bmp";
    SCOPED_TRACE(testing::Message() << std::string(name.begin(), name.end()));
    const std::wstring path = TestOutputPath(name.c_str());
    ASSERT_EQ(SaveBmp(image_, path.c_str(), r), 1);

    const uint32_t w = r.right - r.left, h = r.bottom - r.top;
    const uint32_t outStride = (w * 3 + 3) & ~3u;
    const std::vector<uint8_t> file = ReadFileBytes(path);
    ASSERT_EQ(file.size(), 54 + outStride * h);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(Le32(file, 2), 54 + outStride * h);
    EXPECT_EQ(Le32(file, 6), 0u);
    EXPECT_EQ(Le32(file, 10), 54u);
    EXPECT_EQ(Le32(file, 14), 40u);
    EXPECT_EQ(Le32(file, 18), w);
    EXPECT_EQ(Le32(file, 22), h);
    EXPECT_EQ(Le16(file, 26), 1u);
    EXPECT_EQ(Le16(file, 28), 24u);
    EXPECT_EQ(Le32(file, 30), 0u);
    EXPECT_EQ(Le32(file, 34), outStride * h);
    for (size_t at = 38; at < 54; ++at) EXPECT_EQ(file[at], 0) << "header byte " << at;

    for (uint32_t i = 0; i < h; ++i) {  // file row i holds picture line bottom - 1 - i
      const uint8_t* row = file.data() + 54 + i * outStride;
      const int y = r.bottom - 1 - static_cast<int>(i);
      for (uint32_t x = 0; x < w; ++x) {
        const Rgb c = Pattern(r.left + static_cast<int>(x), y);
        ASSERT_EQ(row[3 * x], c.b);
        ASSERT_EQ(row[3 * x + 1], c.g);
        ASSERT_EQ(row[3 * x + 2], c.r);
      }
      for (uint32_t pad = w * 3; pad < outStride; ++pad) ASSERT_EQ(row[pad], 0);
    }
  }
}

TEST_F(SaveBmpTest, WholePictureRowsAreTheBufferRows) {
  const std::wstring path = ScratchFolder(L"save") + L"\\whole.bmp";
  ASSERT_EQ(SaveBmp(image_, path.c_str(), {0, 0, 13, 9}), 1);
  const std::vector<uint8_t> file = ReadFileBytes(path);
  const uint32_t stride = ImageStride(13);
  ASSERT_EQ(file.size(), 54 + stride * 9);
  for (uint32_t row = 0; row < 9; ++row) {
    EXPECT_EQ(0, memcmp(file.data() + 54 + row * stride, image_.pixels + row * stride, 13 * 3));
  }
}

TEST_F(SaveBmpTest, ReplacesAnExistingFile) {
  const std::wstring path = ScratchFolder(L"save") + L"\\replace.bmp";
  ASSERT_TRUE(WriteFileBytes(path, std::string(10000, 'x')));
  ASSERT_EQ(SaveBmp(image_, path.c_str(), {0, 0, 10, 10 - 1}), 1);
  EXPECT_EQ(ReadFileBytes(path).size(), 54u + 32u * 9u);
}

TEST_F(SaveBmpTest, UnwritablePathFails) {
  const std::wstring folder = ScratchFolder(L"save");
  EXPECT_EQ(SaveBmp(image_, (folder + L"\\no-such-folder\\a.bmp").c_str(), {0, 0, 2, 2}), 0);
  EXPECT_EQ(SaveBmp(image_, folder.c_str(), {0, 0, 2, 2}), 0);  // a folder, not a file
}

TEST_F(SaveBmpTest, RectangleOutsideThePictureCreatesNoFile) {
  const PixelRect outside[] = {
      {0, 9, 13, 9},   // top = height
      {0, -1, 13, 9},  // above the picture
      {0, 0, 13, 10},  // below it
      {-1, 0, 5, 5},   // left of it
      {0, 0, 14, 5},   // right of it
      {6, 0, 5, 5},    // turned inside out: right < left
      {0, 5, 5, 4},    // bottom < top
  };
  const std::wstring path = ScratchFolder(L"save") + L"\\outside.bmp";
  for (const PixelRect& r : outside) {
    DeleteFileW(path.c_str());
    EXPECT_EQ(SaveBmp(image_, path.c_str(), r), 0)
        << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    EXPECT_FALSE(FileExists(path));
  }
  CImage empty;
  EXPECT_EQ(SaveBmp(empty, path.c_str(), {0, 0, 0, 0}), 0);
  EXPECT_FALSE(FileExists(path));
}

constexpr COLORREF kWhite = RGB(255, 255, 255);

TEST(Draw, PaintsTheTruncatedScaledSize) {
  CImage image;
  ASSERT_EQ(image.SetPixels(101, 51, nullptr), 1);
  const uint32_t stride = ImageStride(101);
  for (uint32_t row = 0; row < 51; ++row) {
    for (uint32_t x = 0; x < 101; ++x) {
      uint8_t* p = image.pixels + row * stride + 3 * x;
      p[0] = 0x30, p[1] = 0xC0, p[2] = 0x10;  // blue, green, red
    }
  }
  image.scale = 0.5;
  PixelSurface canvas(120, 60);
  Draw(image, canvas.Dc(), 0, 0);

  const COLORREF colour = RGB(0x10, 0xC0, 0x30);
  int paintedWidth = 0, paintedHeight = 0;
  for (int x = 0; x < 120 && canvas.At(x, 0) == colour; ++x) paintedWidth = x + 1;
  for (int y = 0; y < 60 && canvas.At(0, y) == colour; ++y) paintedHeight = y + 1;
  EXPECT_EQ(paintedWidth, 50);
  EXPECT_EQ(paintedHeight, 25);
  EXPECT_EQ(120 * 60 - canvas.Count(kWhite, {0, 0, 120, 60}), 50 * 25);
}

TEST(Draw, EnlargesWithNearestPixelsAtTheGivenCorner) {
  CImage image;
  MakePatternImage(image, 3, 2);
  image.scale = 2.0;
  PixelSurface canvas(20, 10);
  Draw(image, canvas.Dc(), 5, 3);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 6; ++x) {
      const Rgb c = Pattern(x / 2, y / 2);
      EXPECT_EQ(canvas.At(5 + x, 3 + y), RGB(c.r, c.g, c.b)) << x << "," << y;
    }
  }
  EXPECT_EQ(canvas.At(4, 3), kWhite);
  EXPECT_EQ(canvas.At(11, 3), kWhite);
  EXPECT_EQ(canvas.At(5, 7), kWhite);

  CImage empty;
  Draw(empty, canvas.Dc(), 0, 0);  // nothing to paint
  EXPECT_EQ(canvas.At(0, 0), kWhite);
}

}  // namespace
