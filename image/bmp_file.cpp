/*
 * Writes a rectangle of a bottom-up 24-bit picture as a BMP file through a caller-supplied write
 * function. WriteBmp checks the rectangle with BmpRectInPicture, fills the 54 header bytes with
 * ComposeBmpHeaders, then pushes the headers and each source row through a ChunkedWriter. The
 * writer gathers bytes into one kBmpWriteChunk buffer and must get a final Flush call. When that
 * buffer cannot be allocated, each Put goes straight to the sink instead.
 */
#include "image/bmp_file.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

// Gathers bytes into one chunk and hands each full chunk to the sink.
class ChunkedWriter {
 public:
  // The chunk is allocated with nothrow; a null chunk_ switches the writer to passing bytes
  // straight through.
  ChunkedWriter(BmpWriteFn write, void* sink)
      : write_(write), sink_(sink), chunk_(new (std::nothrow) uint8_t[kBmpWriteChunk]) {}

  bool Put(const uint8_t* bytes, uint32_t count) {
    if (chunk_ == nullptr) return write_(sink_, bytes, count) != 0;
    while (count > 0) {
      const uint32_t part = std::min(count, kBmpWriteChunk - used_);
      std::memcpy(chunk_.get() + used_, bytes, part);
      used_ += part;
      bytes += part;
      count -= part;
      // A full chunk is written at once, so used_ is always below kBmpWriteChunk between calls.
      if (used_ == kBmpWriteChunk && !Flush()) return false;
    }
    return true;
  }
  // Zero bytes (row padding).
  bool PutZeros(uint32_t count) {
    static const uint8_t zeros[4] = {0, 0, 0, 0};
    // count must not exceed 4, the size of zeros.
    return count == 0 || Put(zeros, count);
  }
  bool Flush() {
    if (chunk_ == nullptr || used_ == 0) return true;
    const bool written = write_(sink_, chunk_.get(), used_) != 0;
    // used_ is reset even when the write fails; callers stop at the first failure.
    used_ = 0;
    return written;
  }
  bool Chunked() const { return chunk_ != nullptr; }

 private:
  BmpWriteFn write_;
  void* sink_;
  std::unique_ptr<uint8_t[]> chunk_;
  uint32_t used_ = 0;
};

void Put16(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

void Put32(uint8_t* at, uint32_t value) {
  Put16(at, value);
  Put16(at + 2, value >> 16);
}

}  // namespace

bool BmpRectInPicture(const CImage& image, const PixelRect& rect) {
  if (image.pixels == nullptr) return false;
  // Coordinates are compared as 64-bit values: width and height are
  // unsigned and may exceed INT32_MAX in principle.
  const int64_t w = image.width, h = image.height;
  return rect.top >= 0 && rect.top < h && rect.bottom <= h && rect.left >= 0 && rect.right <= w &&
         rect.left <= rect.right && rect.top <= rect.bottom;
}

void ComposeBmpHeaders(uint8_t headers[kBmpHeaderBytes], uint32_t width, uint32_t height) {
  // Example: width 5 gives 15 row bytes padded to a 16-byte stride, so height 2 gives imageSize 32
  // and a file size of 86.
  const uint32_t imageSize = ImageStride(width) * height;
  std::memset(headers, 0, kBmpHeaderBytes);
  uint8_t* file = headers;
  Put16(file + 0, 0x4D42);  // "BM"
  Put32(file + 2, kBmpHeaderBytes + imageSize);
  Put32(file + 10, kBmpHeaderBytes);
  uint8_t* info = headers + kBmpFileHeaderBytes;
  Put32(info + 0, kBmpInfoHeaderBytes);
  Put32(info + 4, width);
  Put32(info + 8, height);  // positive: rows run bottom-up
  Put16(info + 12, 1);      // planes
  Put16(info + 14, 24);     // bits per pixel
  Put32(info + 20, imageSize);
}

int WriteBmp(const CImage& image, const PixelRect& rect, BmpWriteFn write, void* sink) {
  if (!BmpRectInPicture(image, rect)) return 0;
  const uint32_t outWidth = static_cast<uint32_t>(rect.right - rect.left);
  const uint32_t outHeight = static_cast<uint32_t>(rect.bottom - rect.top);
  const uint32_t rowBytes = outWidth * 3u;
  const uint32_t outStride = ImageStride(outWidth);

  uint8_t headers[kBmpHeaderBytes];
  ComposeBmpHeaders(headers, outWidth, outHeight);
  ChunkedWriter out(write, sink);
  if (!out.Put(headers, kBmpFileHeaderBytes)) return 0;
  if (!out.Put(headers + kBmpFileHeaderBytes, kBmpInfoHeaderBytes)) return 0;

  // Unchunked, a padded row passes through one row of scratch so that it
  // is still one write with its zero padding.
  std::vector<uint8_t> scratch;
  // Only rowBytes are copied into scratch for each row, so its padding tail stays zero.
  if (!out.Chunked() && outStride != rowBytes) scratch.assign(outStride, 0);

  const uint32_t stride = ImageStride(image.width);
  const uint32_t firstRow = image.height - static_cast<uint32_t>(rect.bottom);
  const uint32_t lastRow = image.height - 1u - static_cast<uint32_t>(rect.top);
  const size_t column = static_cast<size_t>(rect.left) * 3u;
  for (uint32_t row = firstRow; outHeight != 0 && row <= lastRow; ++row) {
    const uint8_t* source = image.pixels + static_cast<size_t>(row) * stride + column;
    if (!scratch.empty()) {
      std::memcpy(scratch.data(), source, rowBytes);
      if (!out.Put(scratch.data(), outStride)) return 0;
    } else if (!out.Put(source, rowBytes) || !out.PutZeros(outStride - rowBytes)) {
      return 0;
    }
  }
  // This writes the last, shorter chunk; the result is 1 only if that write also succeeds.
  return out.Flush() ? 1 : 0;
}
