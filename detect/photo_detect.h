// Finding the photographs on a scanned page: each print lying on the
// scanner's lid becomes one rectangle. Portable: the page comes in as the
// picture buffer, the rectangles go out in picture pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "image/image.h"

// The lid-colour difference that still counts as lid, and its limits.
constexpr uint32_t kDefaultDetectTolerance = 20;
constexpr uint32_t kMinDetectTolerance = 4;
constexpr uint32_t kMaxDetectTolerance = 128;

struct DetectOptions {
  // A pixel within this much of the lid in every channel (0..255) is lid.
  uint32_t tolerance = kDefaultDetectTolerance;
  // Neither side of a photograph is shorter than this many pixels.
  uint32_t minSide = 100;
};

// A page as the detector reads it: 24-bit blue-green-red rows of stride
// bytes. With bottomUp the first row in memory is the bottom line, as in
// CImage; otherwise the top line.
struct DetectPage {
  const uint8_t* pixels;
  uint32_t width;
  uint32_t height;
  uint32_t stride;
  bool bottomUp;
};

// The photographs on the page, one bounding rectangle each (lines counted
// from the top, right and bottom exclusive, inside the page), in no
// particular order. Empty when none is found or the page is too small.
std::vector<PixelRect> DetectPhotos(const DetectPage& page, const DetectOptions& options);
