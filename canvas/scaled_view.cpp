/*
 * Samples the bottom-up 24-bit picture into a top-down 32-bit block by nearest pixel. It maps
 * window pixels to picture pixels with the same truncated division by scale as the mouse does, so
 * the painted picture matches what a click selects.
 */
#include "canvas/scaled_view.h"

#include <algorithm>
#include <vector>

#include "canvas/zoom_scroll.h"
#include "image/image.h"

namespace {

// The picture pixel that displayed pixel u (offset included) shows, or -1
// off the displayed extent.
int64_t SourceOf(int64_t u, int32_t extent, uint32_t size, double scale) {
  if (u < 0 || u >= extent) return -1;
  // Clamping to size - 1 keeps the last displayed pixel inside the picture even if the floating
  // division rounds up to size.
  return std::min<int64_t>(TruncToInt32(static_cast<double>(u) / scale), int64_t{size} - 1);
}

}  // namespace

void ComposeScaledView(const ScaledViewSource& source, int32_t left, int32_t top, int32_t boxWidth,
                       int32_t boxHeight, uint32_t* out) {
  // An empty box, missing pixels, or a zero, negative or NaN scale leaves out untouched.
  if (source.pixels == nullptr || boxWidth <= 0 || boxHeight <= 0 || !(source.scale > 0)) return;
  const int32_t extentX = ScaledExtent(source.width, source.scale);
  const int32_t extentY = ScaledExtent(source.height, source.scale);
  const uint32_t stride = ImageStride(source.width);
  // Byte offsets of the source column of every box column, once per paint.
  std::vector<int64_t> columns(static_cast<size_t>(boxWidth));
  for (int32_t i = 0; i < boxWidth; ++i) {
    const int64_t x = SourceOf(int64_t{left} + i + source.scrollX, extentX, source.width, source.scale);
    // -1 marks a column off the picture. 3 * x is the byte offset of the column in a 24-bit row.
    columns[i] = x < 0 ? -1 : 3 * x;
  }
  for (int32_t j = 0; j < boxHeight; ++j) {
    const int64_t y = SourceOf(int64_t{top} + j + source.scrollY, extentY, source.height, source.scale);
    if (y < 0) continue;
    // Rows are stored bottom-up, so picture row y lies at row height - 1 - y of the buffer.
    const uint8_t* row = source.pixels + static_cast<size_t>(stride) * (source.height - 1 - y);
    uint32_t* target = out + static_cast<size_t>(j) * boxWidth;
    for (int32_t i = 0; i < boxWidth; ++i) {
      if (columns[i] < 0) continue;
      const uint8_t* p = row + columns[i];
      // Bytes are taken as blue, green, red, and the top byte stays 0.
      target[i] = p[0] | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16);
    }
  }
}
