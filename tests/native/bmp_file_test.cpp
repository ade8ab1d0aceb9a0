/*
 * Exercises the BMP writer. ComposeBmpHeaders must produce the 54-byte header for a given size.
 * WriteBmp must emit those headers and then the chosen rectangle's rows bottom-up, each padded to
 * a multiple of four bytes, through a write callback supplied by the caller. RecordingSink and
 * Record keep each callback call as a separate chunk, so a test can check both the joined bytes
 * and how they were split into kBmpWriteChunk pieces. The sink can refuse one numbered write,
 * which shows WriteBmp returning 0 and stopping there.
 */
#include "image/bmp_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Collects the writes; fails the write numbered failAt (0 = the first).
struct RecordingSink {
  // -1 never equals a count of writes, so by default every write succeeds.
  int failAt = -1;
  std::vector<std::vector<uint8_t>> writes;
};

// Has the shape of WriteBmp's callback: it copies count bytes and returns 1, or, when the number
// of writes so far equals failAt, records nothing and returns 0.
int Record(void* sink, const void* bytes, uint32_t count) {
  auto* recording = static_cast<RecordingSink*>(sink);
  if (static_cast<int>(recording->writes.size()) == recording->failAt) return 0;
  const auto* first = static_cast<const uint8_t*>(bytes);
  recording->writes.emplace_back(first, first + count);
  return 1;
}

// A failed ASSERT here returns only from this helper, not from the calling test.
void MakeImage(CImage& image, uint32_t width, uint32_t height) {
  ASSERT_EQ(image.SetPixels(width, height, nullptr), 1);
  const uint32_t stride = ImageStride(width);
  // Fills the whole buffer, padding included, with i * 7 + 1, so neighbouring bytes differ and a
  // shifted row or column shows.
  for (uint32_t i = 0; i < stride * height; ++i) image.pixels[i] = static_cast<uint8_t>(i * 7 + 1);
}

TEST(BmpHeaders, TenByTenMatchesTheFileLayout) {
  uint8_t h[kBmpHeaderBytes];
  ComposeBmpHeaders(h, 10, 10);
  const uint8_t expected[kBmpHeaderBytes] = {
      'B', 'M', 0x76, 0x01, 0, 0,  // file size 374
      0, 0, 0, 0,                  // reserved
      54, 0, 0, 0,                 // pixel data offset
      40, 0, 0, 0,                 // info header size
      10, 0, 0, 0, 10, 0, 0, 0,    // width, height
      1, 0, 24, 0,                 // planes, bits per pixel
      0, 0, 0, 0,                  // BI_RGB
      0x40, 0x01, 0, 0,            // image size 320
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  // Compares byte by byte so that a failure names the offset.
  for (uint32_t i = 0; i < kBmpHeaderBytes; ++i) EXPECT_EQ(h[i], expected[i]) << "byte " << i;
}

std::vector<uint8_t> Joined(const RecordingSink& sink) {
  std::vector<uint8_t> bytes;
  for (const auto& write : sink.writes) bytes.insert(bytes.end(), write.begin(), write.end());
  return bytes;
}

TEST(WriteBmp, HeadersThenRowsBottomUpInOneWrite) {
  CImage image;
  MakeImage(image, 7, 6);
  RecordingSink sink;
  const PixelRect rect = {2, 1, 5, 4};  // 3 x 3: rows of 9 bytes padded to 12
  ASSERT_EQ(WriteBmp(image, rect, Record, &sink), 1);
  ASSERT_EQ(sink.writes.size(), 1u);  // 54 + 36 bytes fit one chunk
  const std::vector<uint8_t> file = Joined(sink);
  ASSERT_EQ(file.size(), 54u + 3u * 12u);
  uint8_t headers[kBmpHeaderBytes];
  ComposeBmpHeaders(headers, 3, 3);
  EXPECT_TRUE(std::equal(headers, headers + kBmpHeaderBytes, file.begin()));
  const uint32_t stride = ImageStride(7);
  for (int i = 0; i < 3; ++i) {
    const uint8_t* row = file.data() + 54 + 12 * i;
    // File row i is picture line bottom - 1 - i, buffer row height - 1 - line.
    const uint32_t bufferRow = 6 - 1 - (rect.bottom - 1 - i);
    // Offset 6 is column 2 at 3 bytes a pixel, and the 9 bytes are the rectangle's three pixels in
    // that row.
    for (int b = 0; b < 9; ++b) EXPECT_EQ(row[b], image.pixels[bufferRow * stride + 6 + b]);
    // The three padding bytes must be zero, not taken from the picture's buffer.
    for (int b = 9; b < 12; ++b) EXPECT_EQ(row[b], 0);
  }
}

TEST(WriteBmp, LargeFilesGoOutInWholeChunksTheSameBytes) {
  CImage image;
  MakeImage(image, 1001, 800);  // rows of 3003 bytes padded to 3004: 2.4 MB
  RecordingSink sink;
  ASSERT_EQ(WriteBmp(image, {0, 0, 1001, 800}, Record, &sink), 1);
  const size_t total = 54u + size_t{3004} * 800u;
  // The total rounded up to whole chunks; every chunk but the last must be full size.
  ASSERT_EQ(sink.writes.size(), (total + kBmpWriteChunk - 1) / kBmpWriteChunk);
  for (size_t i = 0; i + 1 < sink.writes.size(); ++i) EXPECT_EQ(sink.writes[i].size(), kBmpWriteChunk);
  const std::vector<uint8_t> file = Joined(sink);
  ASSERT_EQ(file.size(), total);
  // Every row as the picture holds it, bottom-up, and its padding zero.
  for (uint32_t row = 0; row < 800; ++row) {
    const uint8_t* written = file.data() + 54 + size_t{3004} * row;
    // With the whole picture chosen, file row n is buffer row n, since both run bottom-up. Only
    // the 3003 pixel bytes match, and the file's padding byte is checked for zero on its own.
    ASSERT_TRUE(std::equal(written, written + 3003, image.pixels + size_t{ImageStride(1001)} * row)) << row;
    ASSERT_EQ(written[3003], 0) << row;
  }
}

TEST(WriteBmp, StopsAtTheFirstFailedWrite) {
  CImage image;
  MakeImage(image, 1001, 800);
  // Failing the first, second or third write: WriteBmp returns 0 and attempts nothing more, so
  // exactly failAt writes are kept.
  for (int failAt = 0; failAt < 3; ++failAt) {
    RecordingSink sink;
    sink.failAt = failAt;
    EXPECT_EQ(WriteBmp(image, {0, 0, 1001, 800}, Record, &sink), 0) << failAt;
    EXPECT_EQ(sink.writes.size(), static_cast<size_t>(failAt));
  }
  CImage small;
  MakeImage(small, 4, 4);
  RecordingSink sink;
  sink.failAt = 0;
  // A file that fits one chunk also fails on its single write.
  EXPECT_EQ(WriteBmp(small, {0, 0, 4, 4}, Record, &sink), 0);
}

TEST(WriteBmp, RefusesRectanglesOutsideThePicture) {
  CImage image;
  MakeImage(image, 5, 4);
  const PixelRect refused[] = {{0, 4, 5, 4},  {0, -1, 5, 4}, {0, 0, 5, 5},  {-1, 0, 2, 2},
                               {0, 0, 6, 4},  {3, 0, 2, 4},  {0, 3, 5, 2},  {INT32_MIN, 0, 0, 1},
                               {0, 0, INT32_MAX, 1}};
  for (const PixelRect& r : refused) {
    RecordingSink sink;
    EXPECT_EQ(WriteBmp(image, r, Record, &sink), 0) << r.left << "," << r.top << "," << r.right
                                                     << "," << r.bottom;
    EXPECT_TRUE(sink.writes.empty());
  }
  // A rectangle that is empty but inside the picture is accepted, whether of width zero or height
  // zero, and so is a single pixel at the far corner.
  const PixelRect accepted[] = {{0, 0, 5, 4}, {4, 3, 5, 4}, {2, 0, 2, 4}, {0, 3, 5, 3}};
  for (const PixelRect& r : accepted) {
    RecordingSink sink;
    EXPECT_EQ(WriteBmp(image, r, Record, &sink), 1);
  }
  CImage empty;
  RecordingSink sink;
  // A picture with no pixels refuses even an empty rectangle.
  EXPECT_EQ(WriteBmp(empty, {0, 0, 0, 0}, Record, &sink), 0);
}

}  // namespace
