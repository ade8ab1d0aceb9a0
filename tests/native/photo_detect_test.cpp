/*
 * Checks DetectPhotos on A4 scans painted by ScanPage. Each painted print must be found within a
 * few pixels, a copy of the page with its rows stored top-down must give the same rectangles, and
 * the options minSide and tolerance must change what counts. Tiny, empty and oddly shaped pages
 * must give no rectangle that lies outside the page. Detect wraps a CImage as a page with its rows
 * bottom-up and the test's smallest side; Describe and Near make failures readable and compare
 * rectangles with some slack.
 */
#include "detect/photo_detect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "tests/native/scan_page.h"

namespace {

// The pages are A4 at 100 dpi: 3.94 pixels to the millimetre.
constexpr uint32_t kPageWidth = 827;
constexpr uint32_t kPageHeight = 1169;
// 20 mm * 3.94 pixels per mm is about 79 pixels.
constexpr uint32_t kMinSide = 79;  // 20 mm

// The final true marks rows stored bottom-up; ReadsBothRowOrders passes false for its top-down
// copy.
std::vector<PixelRect> Detect(const CImage& image, uint32_t tolerance = kDefaultDetectTolerance) {
  DetectOptions options;
  options.tolerance = tolerance;
  options.minSide = kMinSide;
  return DetectPhotos({image.pixels, image.width, image.height, ImageStride(image.width), true}, options);
}

std::string Describe(const std::vector<PixelRect>& rects) {
  std::string text;
  for (const PixelRect& r : rects) {
    text += "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
            std::to_string(r.bottom) + ") ";
  }
  return text;
}

// All four edges must each lie within slack of the true rectangle.
bool Near(const PixelRect& a, const PixelRect& b, int slack) {
  return std::abs(a.left - b.left) <= slack && std::abs(a.top - b.top) <= slack &&
         std::abs(a.right - b.right) <= slack && std::abs(a.bottom - b.bottom) <= slack;
}

struct PageCase {
  const char* name;
  // Paints the page and returns the prints' true rectangles.
  std::function<std::vector<PixelRect>(ScanPage&)> paint;
  // How far, in pixels, each found edge may stray; the tilted cases allow 4.
  int slack = 3;
  // The shade of the lid given to ScanPage; the faint-edge case raises it to 238.
  int lid = 228;
};

TEST(PhotoDetectTest, FindsEachPrintOnPaintedScans) {
  const PageCase cases[] = {
      {"one photo", [](ScanPage& page) { return std::vector<PixelRect>{page.AddPrint({150, 200, 400, 600})}; }},
      {"six photos in a grid",
       [](ScanPage& page) {
         std::vector<PixelRect> truth;
         for (int row = 0; row < 3; ++row) {
           for (int column = 0; column < 2; ++column) {
             // Columns start at 120 and 410 and rows at 100, 450 and 800, with 40 pixels between
             // the 250 x 330 prints across and 20 between them down.
             truth.push_back(page.AddPrint({120.0 + column * 290, 100.0 + row * 350, 250, 330}));
           }
         }
         return truth;
       }},
      {"white-bordered print on a white lid",
       [](ScanPage& page) {
         PrintSpec print{200, 300, 400, 300};
         print.border = 25;
         print.edge = 40;
         return std::vector<PixelRect>{page.AddPrint(print)};
       }},
      {"white-bordered print a shade brighter than the lid, its edge faint",
       [](ScanPage& page) {
         // The page's lid is set to 238 for this case, so the white border is only a shade
         // brighter and the 12 of edge is all that tells the print apart.
         PrintSpec print{150, 250, 450, 330};
         print.border = 30;
         print.edge = 12;
         return std::vector<PixelRect>{page.AddPrint(print), page.AddPrint({200, 700, 300, 300})};
       },
       3, 238},
      {"dark print",
       [](ScanPage& page) {
         PrintSpec print{250, 150, 330, 470};
         print.dark = true;
         return std::vector<PixelRect>{page.AddPrint(print)};
       }},
      {"two prints 3 mm apart stay two",
       [](ScanPage& page) {
         // The gap is 412 - (100 + 300) = 12 pixels, about 3 mm at 3.94 pixels per mm.
         return std::vector<PixelRect>{page.AddPrint({100, 200, 300, 400}), page.AddPrint({412, 200, 300, 400})};
       }},
      {"tilted print",
       [](ScanPage& page) {
         PrintSpec print{200, 250, 350, 500};
         print.angle = 8;
         return std::vector<PixelRect>{page.AddPrint(print)};
       },
       4},
      {"print tilted the other way, with a border",
       [](ScanPage& page) {
         PrintSpec print{250, 300, 300, 420};
         print.angle = -10;
         print.border = 15;
         return std::vector<PixelRect>{page.AddPrint(print)};
       },
       4},
      {"no photo",
       [](ScanPage& page) {
         page.AddDust(300, 400, 2);
         return std::vector<PixelRect>{};
       }},
      {"a speck of dust is not a photo",
       [](ScanPage& page) {
         page.AddDust(600, 1000, 3, 60);
         page.AddDust(90, 90, 1.5, 120);
         return std::vector<PixelRect>{page.AddPrint({150, 200, 350, 250})};
       }},
      {"dark strip along the page edge",
       [](ScanPage& page) {
         page.AddLeftStrip(24, 8);
         return std::vector<PixelRect>{page.AddPrint({48, 300, 400, 300}), page.AddPrint({500, 700, 250, 350})};
       }},
      {"prints pushed into the scanner's corners",
       [](ScanPage& page) {
         // 527 + 300 = 827 and 749 + 420 = 1169, so the second print reaches the page's far corner
         // exactly.
         return std::vector<PixelRect>{page.AddPrint({0, 0, 300, 420}), page.AddPrint({527, 749, 300, 420})};
       }},
      {"wallet print beside a large one",
       [](ScanPage& page) {
         return std::vector<PixelRect>{page.AddPrint({60, 80, 500, 700}), page.AddPrint({600, 100, 200, 280})};
       }},
  };
  for (const PageCase& c : cases) {
    ScanPage page(kPageWidth, kPageHeight, c.lid);
    const std::vector<PixelRect> truth = c.paint(page);
    // Noise is added after painting, so the truth rectangles come from the clean prints.
    page.AddNoise();
    const std::vector<PixelRect> found = Detect(page.image);
    SCOPED_TRACE(std::string(c.name) + ": found " + Describe(found) + " expected " + Describe(truth));
    // The counts must match before each true rectangle is sought among those found.
    ASSERT_EQ(found.size(), truth.size());
    for (const PixelRect& t : truth) {
      EXPECT_TRUE(std::any_of(found.begin(), found.end(), [&](const PixelRect& r) { return Near(r, t, c.slack); }))
          << Describe({t});
    }
  }
}

// The same page stored top-down gives the same rectangles.
TEST(PhotoDetectTest, ReadsBothRowOrders) {
  ScanPage page(kPageWidth, kPageHeight);
  page.AddPrint({100, 150, 300, 200});
  page.AddPrint({450, 600, 300, 450});
  page.AddNoise();
  const uint32_t stride = ImageStride(kPageWidth);
  std::vector<uint8_t> topDown(size_t{stride} * kPageHeight);
  for (uint32_t y = 0; y < kPageHeight; ++y) {
    // Each row is copied whole, padding included, in the order page.Row gives, into a buffer that
    // is then passed with the flag false.
    std::copy_n(page.Row(y), stride, topDown.begin() + size_t{stride} * y);
  }
  DetectOptions options;
  options.minSide = kMinSide;
  const auto flipped = DetectPhotos({topDown.data(), kPageWidth, kPageHeight, stride, false}, options);
  // Comparing descriptions checks the order of the rectangles as well as their values.
  EXPECT_EQ(Describe(flipped), Describe(Detect(page.image)));
  EXPECT_EQ(flipped.size(), 2u);
}

TEST(PhotoDetectTest, SettingsDecideWhatCounts) {
  ScanPage page(kPageWidth, kPageHeight);
  page.AddPrint({100, 150, 300, 200});
  PrintSpec faint{450, 600, 300, 400};
  faint.border = 150;  // all paper, a little brighter than the lid
  faint.edge = 30;
  page.AddPrint(faint);
  page.AddNoise();
  // A print narrower than the smallest side is left out.
  DetectOptions options;
  // The first print is 300 x 200; a smallest side of 250 leaves it out and keeps only the 300 x
  // 400 one.
  options.minSide = 250;
  const DetectPage scan{page.image.pixels, kPageWidth, kPageHeight, ImageStride(kPageWidth), true};
  EXPECT_EQ(DetectPhotos(scan, options).size(), 1u);
  // A tolerance above both the paper's and the edge's difference takes the
  // faint print for lid.
  options.minSide = kMinSide;
  // At the default tolerance the faint print is found as well.
  EXPECT_EQ(DetectPhotos(scan, options).size(), 2u);
  options.tolerance = 60;
  EXPECT_EQ(DetectPhotos(scan, options).size(), 1u);
}

TEST(PhotoDetectTest, EmptyAndTinyPagesFindNothing) {
  DetectOptions options;
  // A null pixel pointer gives no rectangles.
  EXPECT_TRUE(DetectPhotos({nullptr, 100, 100, 300, true}, options).empty());
  CImage tiny;
  tiny.SetPixels(8, 8, nullptr);
  EXPECT_TRUE(DetectPhotos({tiny.pixels, 8, 8, ImageStride(8), true}, options).empty());
  // A page that is all one colour, and one that is all picture.
  ScanPage plain(300, 200, 240, 0, 0.0);
  EXPECT_TRUE(Detect(plain.image).empty());
  ScanPage busy(400, 300);
  busy.AddPrint({0, 0, 400, 300});
  busy.AddNoise();
  // A print that fills the whole page may be reported as one rectangle or not at all.
  EXPECT_LE(Detect(busy.image).size(), 1u);
}

// Pages of odd shapes and contents give rectangles inside the page, each
// with a size, and never read outside the buffer.
TEST(PhotoDetectTest, RectanglesStayInsideOddPages) {
  // Thin strips in both directions and widths whose rows need padding.
  const uint32_t sizes[][2] = {{16, 16}, {17, 900}, {900, 17}, {2100, 40}, {333, 257}, {1025, 1031}};
  uint32_t seed = 7;
  for (const auto& size : sizes) {
    for (int content = 0; content < 3; ++content) {
      CImage image;
      ASSERT_EQ(image.SetPixels(size[0], size[1], nullptr), 1);
      const size_t bytes = size_t{ImageStride(size[0])} * size[1];
      for (size_t i = 0; i < bytes; ++i) {
        seed = seed * 1103515245u + 12345u;
        // Noise, stripes, and a white page with a black block.
        const uint32_t x = static_cast<uint32_t>(i % ImageStride(size[0])) / 3;
        image.pixels[i] = content == 0   ? static_cast<uint8_t>(seed >> 24)
                          : content == 1 ? static_cast<uint8_t>((x / 5) % 2 ? 250 : 20)
                                         : static_cast<uint8_t>(x > size[0] / 3 && x < size[0] / 2 ? 0 : 255);
      }
      DetectOptions options;
      // A smallest side of 10, so even the 16 x 16 page could report a rectangle.
      options.minSide = 10;
      for (const PixelRect& r : DetectPhotos({image.pixels, size[0], size[1], ImageStride(size[0]), true}, options)) {
        EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom &&
                    r.right <= int32_t(size[0]) && r.bottom <= int32_t(size[1]))
            << size[0] << " x " << size[1] << " content " << content << ": " << Describe({r});
      }
    }
  }
}

}  // namespace
