/*
 * Checks ReadPictureHeader, which recognises BMP, JPEG, PNG, GIF and TIFF files through a read
 * callback and reports format, size, row order, data offset and resolution. It refuses a file
 * whose stated size the file's length cannot back. Each helper builds a small file in memory, and
 * MemoryFile answers reads by offset and counts them. The tables pair bytes with the verdict,
 * format and size to expect, or with the dots per metre to expect.
 */
#include "image/picture_header.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

struct MemoryFile {
  Bytes bytes;
  int reads = 0;
};

// Returns 1 after copying and 0 when the range runs past the end. Testing count > size - offset
// avoids the overflow that offset + count could cause.
int ReadMemory(void* file, uint64_t offset, void* buffer, uint32_t count) {
  auto* memory = static_cast<MemoryFile*>(file);
  ++memory->reads;
  if (offset > memory->bytes.size() || count > memory->bytes.size() - offset) return 0;
  std::memcpy(buffer, memory->bytes.data() + offset, count);
  return 1;
}

// Little-endian unless big is set, so 0x1234 becomes 34 12 or 12 34; the vector grows to fit.
void Put16(Bytes& b, size_t at, uint32_t v, bool big = false) {
  if (b.size() < at + 2) b.resize(at + 2);
  b[at + (big ? 1 : 0)] = static_cast<uint8_t>(v);
  b[at + (big ? 0 : 1)] = static_cast<uint8_t>(v >> 8);
}
void Put32(Bytes& b, size_t at, uint32_t v, bool big = false) {
  if (b.size() < at + 4) b.resize(at + 4);
  // Byte i of the value goes to at + i, or to at + 3 - i when big.
  for (int i = 0; i < 4; ++i) b[at + (big ? 3 - i : i)] = static_cast<uint8_t>(v >> (8 * i));
}

// A BMP of the given header whose pixel data is `dataBytes` long.
Bytes Bmp(int32_t width, int32_t height, uint16_t bits, uint32_t compression, uint64_t dataBytes) {
  // A 14-byte file header and a 40-byte info header: pixel data offset at 10, header size at 14,
  // width at 18, height at 22, planes at 26, bits at 28, compression at 30.
  Bytes b(54, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 10, 54);
  Put32(b, 14, 40);
  Put32(b, 18, static_cast<uint32_t>(width));
  Put32(b, 22, static_cast<uint32_t>(height));
  Put16(b, 26, 1);
  Put16(b, 28, bits);
  Put32(b, 30, compression);
  // Pixel data of 0x11 bytes follows the 54 header bytes.
  b.resize(54 + dataBytes, 0x11);
  return b;
}

// A JPEG up to its frame header (colour, halved chroma), padded to at least
// `bytes` bytes.
Bytes JpegWithFrame(uint16_t width, uint16_t height, bool exifFirst, uint8_t frameMarker = 0xC2,
                    size_t bytes = 0) {
  Bytes b = {0xFF, 0xD8};
  if (exifFirst) {  // an APP1 segment and fill bytes before the frame
    // The segment length 0x1002 covers the 0x1000 fill bytes plus the length field itself.
    b.insert(b.end(), {0xFF, 0xE1, 0x10, 0x02});
    b.resize(b.size() + 0x1000, 'x');
    b.insert(b.end(), {0xFF, 0xFF});
  }
  // Frame length 0x11 = 17 bytes and 8-bit precision, followed by height and width, big-endian.
  b.insert(b.end(), {0xFF, frameMarker, 0x00, 0x11, 0x08});
  b.push_back(static_cast<uint8_t>(height >> 8));
  b.push_back(static_cast<uint8_t>(height));
  b.push_back(static_cast<uint8_t>(width >> 8));
  b.push_back(static_cast<uint8_t>(width));
  // Three components with ids 1 to 3; the first is sampled 0x22, twice the 0x11 of the other two
  // in each direction.
  b.insert(b.end(), {3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1});
  // Leaves at least 64 bytes after the frame, or pads to `bytes` when that is more.
  b.resize(std::max(b.size() + 64, bytes), 0);
  return b;
}

Bytes Png(uint32_t width, uint32_t height) {
  // The signature, then an IHDR chunk stated as 13 bytes long; width sits at 16 and height at 20,
  // big-endian.
  Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  Put32(b, 16, width, true);
  Put32(b, 20, height, true);
  b.resize(40, 0);
  return b;
}

Bytes Gif(uint16_t screenWidth, uint16_t screenHeight, uint16_t imageWidth, uint16_t imageHeight) {
  Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
  Put16(b, 6, screenWidth);
  Put16(b, 8, screenHeight);
  // The flag byte 0x80 announces a global colour table; 6 bytes are 2 colours of 3 bytes each.
  b.insert(b.end(), {0x80, 0, 0});                        // a global table of 2 colours
  b.resize(b.size() + 6, 0);
  b.insert(b.end(), {0x21, 0xF9, 4, 0, 0, 0, 0, 0});      // a graphic control extension
  b.push_back(0x2C);
  const size_t at = b.size();
  // After the 0x2C separator come left and top, 2 bytes each, so width is 4 bytes in and height 6.
  Put16(b, at + 4, imageWidth);
  Put16(b, at + 6, imageHeight);
  b.resize(at + 20, 0);
  return b;
}

// XResolution as numerator / denominator, and ResolutionUnit unless unit is 0.
struct TiffResolution {
  uint32_t numerator, denominator;
  uint16_t unit;
};

// A TIFF of one directory; a resolution's rational follows the directory.
Bytes Tiff(uint32_t width, uint32_t height, bool big, uint16_t widthType, const TiffResolution* resolution = nullptr) {
  struct Entry {
    uint16_t tag, type;
    uint32_t value;
  };
  // Tags 256 and 257 carry width and height; widthType lets the width be a SHORT (3) or a LONG
  // (4).
  std::vector<Entry> entries = {{254, 4, 0}, {256, widthType, width}, {257, 4, height}};
  if (resolution) {
    entries.push_back({282, 5, 0});
    if (resolution->unit != 0) entries.push_back({296, 3, resolution->unit});
  }
  // The entries start at 10, 12 bytes each, and a 4-byte next-directory offset follows them: five
  // entries put the rational at 10 + 60 + 4 = 74.
  const size_t rationalAt = 10 + 12 * entries.size() + 4;
  Bytes b = big ? Bytes{'M', 'M', 0, '*'} : Bytes{'I', 'I', '*', 0};
  Put32(b, 4, 8, big);
  Put16(b, 8, static_cast<uint32_t>(entries.size()), big);
  for (size_t i = 0; i < entries.size(); ++i) {
    const size_t at = 10 + 12 * i;
    Put16(b, at, entries[i].tag, big);
    Put16(b, at + 2, entries[i].type, big);
    Put32(b, at + 4, 1, big);
    // A SHORT sits in the first two bytes of the 4-byte value field.
    if (entries[i].type == 3) {
      Put16(b, at + 8, entries[i].value, big);
      Put16(b, at + 10, 0, big);
    } else {
      // A RATIONAL does not fit in the field, so the field holds its offset.
      Put32(b, at + 8, entries[i].type == 5 ? static_cast<uint32_t>(rationalAt) : entries[i].value, big);
    }
  }
  // A next-directory offset of 0 ends the chain after this one directory.
  Put32(b, rationalAt - 4, 0, big);
  if (resolution) {
    Put32(b, rationalAt, resolution->numerator, big);
    Put32(b, rationalAt + 4, resolution->denominator, big);
  }
  return b;
}

// The OS/2 core header, 12 x 2 24-bit: rows of 36 bytes.
Bytes CoreBmp() {
  Bytes b(26 + 36 * 2, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 10, 26);
  // Header size 12, then a 16-bit width, height, planes and bit count; 12 pixels * 3 = 36 bytes a
  // row, already a multiple of 4.
  Put32(b, 14, 12);
  Put16(b, 18, 12);
  Put16(b, 20, 2);
  Put16(b, 22, 1);
  Put16(b, 24, 24);
  return b;
}

// A 64 x 48 JPEG with one segment before its frame.
Bytes JpegWithSegment(uint8_t marker, const Bytes& body) {
  Bytes b = JpegWithFrame(64, 48, false);
  Bytes segment = {0xFF, marker};
  // The length field counts its own two bytes, hence body + 2.
  Put16(segment, 2, static_cast<uint32_t>(body.size() + 2), true);
  segment.insert(segment.end(), body.begin(), body.end());
  // The segment goes right after the first two bytes, before the frame.
  b.insert(b.begin() + 2, segment.begin(), segment.end());
  return b;
}

Bytes Jfif(uint8_t units, uint16_t density) {
  // Version 1.2 and the units byte, then x and y density big-endian at 8 and 10, then a 0 x 0
  // thumbnail.
  Bytes b = {'J', 'F', 'I', 'F', 0, 1, 2, units};
  Put16(b, 8, density, true);
  Put16(b, 10, density, true);
  b.resize(14, 0);  // no thumbnail
  return JpegWithSegment(0xE0, b);
}

// A 640 x 480 PNG whose IHDR is followed by the chunks, each with an
// (unchecked) CRC of 0.
Bytes PngWithChunks(const std::vector<std::pair<const char*, Bytes>>& chunks) {
  Bytes b = Png(640, 480);
  // 33 = 8 signature bytes + a 25-byte IHDR chunk (4 of length, 4 of type, 13 of data, 4 of CRC),
  // so the chunks follow IHDR directly.
  b.resize(33);
  for (const auto& chunk : chunks) {
    const size_t at = b.size();
    Put32(b, at, static_cast<uint32_t>(chunk.second.size()), true);
    b.insert(b.end(), chunk.first, chunk.first + 4);
    b.insert(b.end(), chunk.second.begin(), chunk.second.end());
    b.resize(b.size() + 4, 0);
  }
  return b;
}

// Pixels per unit for x and then y, followed by the unit byte.
Bytes Phys(uint32_t perUnit, uint8_t unit) {
  Bytes b;
  Put32(b, 0, perUnit, true);
  Put32(b, 4, perUnit, true);
  b.push_back(unit);
  return b;
}

struct HeaderCase {
  const char* name;
  Bytes bytes;
  HeaderVerdict verdict;
  PictureFormat format;
  uint32_t width, height;
};

TEST(PictureHeader, ReadsTheSizeOrRefusesTheFile) {
  Bytes cutPng = Png(10, 10);
  // 20 bytes stop inside IHDR, before the height at 20.
  cutPng.resize(20);
  // A scan segment comes before any frame.
  Bytes noFrame = {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x08, 0, 0, 0, 0, 0, 0};
  Bytes jpegCut = JpegWithFrame(100, 100, true);
  // 300 bytes end inside the 0x1000 bytes of APP1.
  jpegCut.resize(300);
  Bytes gifTrailer = Gif(10, 10, 5, 5);
  // 6 + 4 + 3 + 6 = 19: signature, screen size, flags, and the 2-colour table come first.
  gifTrailer[19] = 0x3B;  // the trailer where the extension was: no image at all

  // Worked sizes: 5 pixels * 3 = 15 bytes padded to 16, times 3 rows is 48; an 8-bit row of 5 pads
  // to 8, so 16 for two rows; 64 x 64 at 32 bits needs 16384 bytes but has 2560; 40000 * 3 * 40000
  // is 4.8 billion bytes; 100000 x 100000 TIFF is likewise past 4 GB.
  const HeaderCase cases[] = {
      {"24-bit BMP, 5 x 3", Bmp(5, 3, 24, 0, 16 * 3), HeaderVerdict::kOk, PictureFormat::kBmp, 5, 3},
      {"top-down BMP", Bmp(5, -3, 24, 0, 16 * 3), HeaderVerdict::kOk, PictureFormat::kBmp, 5, 3},
      {"BMP one byte short", Bmp(5, 3, 24, 0, 16 * 3 - 1), HeaderVerdict::kRefused, PictureFormat::kBmp, 0, 0},
      {"32-bit bit-field BMP cut short", Bmp(64, 64, 32, 3, 64 * 4 * 10), HeaderVerdict::kRefused,
       PictureFormat::kBmp, 0, 0},
      {"8-bit BMP rows padded", Bmp(5, 2, 8, 0, 16), HeaderVerdict::kOk, PictureFormat::kBmp, 5, 2},
      {"RLE BMP: the decoder's to judge", Bmp(5, 2, 8, 1, 4), HeaderVerdict::kOk, PictureFormat::kBmp, 5, 2},
      {"BMP of width 0", Bmp(0, 2, 24, 0, 64), HeaderVerdict::kRefused, PictureFormat::kBmp, 0, 0},
      {"BMP of 7 bits", Bmp(2, 2, 7, 0, 64), HeaderVerdict::kRefused, PictureFormat::kBmp, 0, 0},
      {"BMP over 4 GB", Bmp(40000, 40000, 24, 0, 16), HeaderVerdict::kRefused, PictureFormat::kBmp, 0, 0},
      {"OS/2 core BMP", CoreBmp(), HeaderVerdict::kOk, PictureFormat::kBmp, 12, 2},
      {"JPEG after APP1 and fill", JpegWithFrame(5100, 7000, true, 0xC2, 70000), HeaderVerdict::kOk, PictureFormat::kJpeg, 5100,
       7000},
      {"JPEG claiming 65500 x 65500", JpegWithFrame(65500, 65500, false), HeaderVerdict::kRefused,
       PictureFormat::kJpeg, 0, 0},
      {"JPEG 20000 x 20000 over 64 x 64 of data", JpegWithFrame(20000, 20000, false), HeaderVerdict::kRefused,
       PictureFormat::kJpeg, 0, 0},
      // 2500 x 2500 blocks of the first component: 781250 bytes at one bit each.
      {"JPEG 20000 x 20000 with a bit a block", JpegWithFrame(20000, 20000, false, 0xC0, 781250),
       HeaderVerdict::kOk, PictureFormat::kJpeg, 20000, 20000},
      {"JPEG 20000 x 20000 a byte short of that", JpegWithFrame(20000, 20000, false, 0xC0, 781249),
       HeaderVerdict::kRefused, PictureFormat::kJpeg, 0, 0},
      {"arithmetic-coded JPEG: no such bound", JpegWithFrame(20000, 20000, false, 0xC9), HeaderVerdict::kOk,
       PictureFormat::kJpeg, 20000, 20000},
      {"JPEG of height 0 (DNL)", JpegWithFrame(10, 0, false), HeaderVerdict::kRefused, PictureFormat::kJpeg, 0, 0},
      {"JPEG scan before frame", noFrame, HeaderVerdict::kRefused, PictureFormat::kJpeg, 0, 0},
      {"JPEG cut inside APP1", jpegCut, HeaderVerdict::kRefused, PictureFormat::kJpeg, 0, 0},
      {"PNG", Png(640, 480), HeaderVerdict::kOk, PictureFormat::kPng, 640, 480},
      {"PNG of 2^31 rows", Png(1, 0x80000000u), HeaderVerdict::kRefused, PictureFormat::kPng, 0, 0},
      {"PNG cut in IHDR", cutPng, HeaderVerdict::kRefused, PictureFormat::kPng, 0, 0},
      {"GIF", Gif(30, 20, 30, 20), HeaderVerdict::kOk, PictureFormat::kGif, 30, 20},
      {"GIF image larger than its screen", Gif(10, 10, 65535, 65535), HeaderVerdict::kRefused,
       PictureFormat::kGif, 0, 0},
      {"GIF without an image", gifTrailer, HeaderVerdict::kRefused, PictureFormat::kGif, 0, 0},
      {"TIFF little-endian", Tiff(300, 200, false, 4), HeaderVerdict::kOk, PictureFormat::kTiff, 300, 200},
      {"TIFF big-endian SHORT width", Tiff(300, 200, true, 3), HeaderVerdict::kOk, PictureFormat::kTiff, 300, 200},
      {"TIFF over 4 GB", Tiff(100000, 100000, false, 4), HeaderVerdict::kRefused, PictureFormat::kTiff, 0, 0},
      {"text", Bytes{'h', 'e', 'l', 'l', 'o', '\n'}, HeaderVerdict::kUnknown, PictureFormat::kUnknown, 0, 0},
      {"empty", Bytes{}, HeaderVerdict::kUnknown, PictureFormat::kUnknown, 0, 0},
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryFile file{c.bytes};
    PictureHeader header;
    // The file's length is passed, so a stated size can be weighed against the bytes actually
    // present.
    ASSERT_EQ(ReadPictureHeader(ReadMemory, &file, file.bytes.size(), &header), c.verdict);
    // The format is checked even for a refused file, so it is reported before the refusal.
    EXPECT_EQ(header.format, c.format);
    if (c.verdict == HeaderVerdict::kOk) {
      EXPECT_EQ(header.width, c.width);
      EXPECT_EQ(header.height, c.height);
    }
  }
}

TEST(PictureHeader, TellsThePlain24BitBmpAndItsOrientation) {
  MemoryFile up{Bmp(5, 3, 24, 0, 48)};
  MemoryFile down{Bmp(5, -3, 24, 0, 48)};
  MemoryFile eight{Bmp(5, 3, 8, 0, 48)};
  PictureHeader header;
  ASSERT_EQ(ReadPictureHeader(ReadMemory, &up, up.bytes.size(), &header), HeaderVerdict::kOk);
  EXPECT_TRUE(IsPlain24BitBmp(header));
  EXPECT_FALSE(header.topDown);
  // 54 = 14 + 40, where the pixels follow the two headers.
  EXPECT_EQ(header.dataOffset, 54u);
  ASSERT_EQ(ReadPictureHeader(ReadMemory, &down, down.bytes.size(), &header), HeaderVerdict::kOk);
  EXPECT_TRUE(IsPlain24BitBmp(header));
  EXPECT_TRUE(header.topDown);
  ASSERT_EQ(ReadPictureHeader(ReadMemory, &eight, eight.bytes.size(), &header), HeaderVerdict::kOk);
  EXPECT_FALSE(IsPlain24BitBmp(header));
}

struct ResolutionCase {
  const char* name;
  Bytes bytes;
  uint32_t dotsPerMetre;
};

// What the file states, converted and rounded; none (0) for an aspect ratio
// alone, for nonsense and for damage, which never refuses a file that was
// otherwise fine.
TEST(PictureHeader, ReadsTheResolutionTheFileStates) {
  Bytes bmp300 = Bmp(5, 3, 24, 0, 48);
  // Offset 38 holds the horizontal pixels per metre; 11811 is 300 / 0.0254 rounded.
  Put32(bmp300, 38, 11811);
  Bytes core = CoreBmp();
  Put32(core, 38, 11811);  // pixels where a longer header would keep it
  // The Exif marker and two zero bytes, then a whole TIFF.
  Bytes exif = {'E', 'x', 'i', 'f', 0, 0};
  const TiffResolution inch300 = {300, 1, 2};
  // 1181 / 10 = 118.1 per cm, so 11810 per metre.
  const TiffResolution cm118 = {1181, 10, 3};
  // 600 / 2 = 300, and with no unit given it is read as per inch: 11811.
  const TiffResolution unitless600 = {600, 2, 0};
  const TiffResolution overZero = {300, 0, 2};
  const Bytes exifTiff = Tiff(64, 48, false, 4, &inch300);
  exif.insert(exif.end(), exifTiff.begin(), exifTiff.end());
  Bytes pngHugeChunk = PngWithChunks({{"tEXt", {}}, {"pHYs", Phys(11811, 1)}});
  // Rewrites the tEXt length at 33 to nearly 2^31, so a walk past it would land far beyond the
  // file.
  Put32(pngHugeChunk, 33, 0x7FFFFFF0, true);
  // 5000 empty tEXt chunks put pHYs beyond the walk's limit.
  std::vector<std::pair<const char*, Bytes>> manyChunks(5000, {"tEXt", {}});
  manyChunks.push_back({"pHYs", Phys(11811, 1)});

  // JFIF at 72 per inch gives 72 / 0.0254 = 2834.6, rounded to 2835; 118 per cm gives 11800; 65535
  // per cm is dropped to 0.
  const ResolutionCase cases[] = {
      {"BMP at 300 dpi", bmp300, 11811},
      {"BMP stating none", Bmp(5, 3, 24, 0, 48), 0},
      {"OS/2 core BMP: no such field", core, 0},
      {"JPEG, JFIF at 72 dpi", Jfif(1, 72), 2835},
      {"JPEG, JFIF at 118 dots a cm", Jfif(2, 118), 11800},
      {"JPEG, JFIF aspect only", Jfif(0, 300), 0},
      {"JPEG, JFIF past any scanner", Jfif(2, 65535), 0},
      {"JPEG, Exif at 300 dpi", JpegWithSegment(0xE1, exif), 11811},
      {"JPEG with neither", JpegWithFrame(64, 48, false), 0},
      {"PNG, pHYs per metre", PngWithChunks({{"tEXt", Bytes(20, 'a')}, {"pHYs", Phys(11811, 1)}}), 11811},
      {"PNG, pHYs aspect only", PngWithChunks({{"pHYs", Phys(11811, 0)}}), 0},
      {"PNG, pHYs after IDAT", PngWithChunks({{"IDAT", Bytes(10, 0)}, {"pHYs", Phys(11811, 1)}}), 0},
      {"PNG, a chunk running past the end", pngHugeChunk, 0},
      {"PNG, pHYs after 5000 other chunks: not walked that far", PngWithChunks(manyChunks), 0},
      {"TIFF little-endian, inch", Tiff(30, 20, false, 4, &inch300), 11811},
      {"TIFF big-endian, inch", Tiff(30, 20, true, 4, &inch300), 11811},
      {"TIFF little-endian, cm", Tiff(30, 20, false, 4, &cm118), 11810},
      {"TIFF big-endian, cm", Tiff(30, 20, true, 4, &cm118), 11810},
      {"TIFF little-endian, no unit: inch", Tiff(30, 20, false, 3, &unitless600), 11811},
      {"TIFF big-endian, no unit: inch", Tiff(30, 20, true, 3, &unitless600), 11811},
      {"TIFF over a denominator of 0", Tiff(30, 20, false, 4, &overZero), 0},
      {"TIFF without resolution", Tiff(30, 20, true, 4), 0},
      {"GIF", Gif(30, 20, 30, 20), 0},
  };
  for (const ResolutionCase& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryFile file{c.bytes};
    PictureHeader header;
    // Every file here must still read as kOk: a bad or absent resolution only turns into 0.
    ASSERT_EQ(ReadPictureHeader(ReadMemory, &file, file.bytes.size(), &header), HeaderVerdict::kOk);
    EXPECT_EQ(header.dotsPerMetre, c.dotsPerMetre);
  }
}

// Walking a long run of segments reads the file in windows, not byte by byte.
TEST(PictureHeader, AJpegsSegmentsAreReadInWindows) {
  Bytes b = {0xFF, 0xD8};
  // 2000 comment segments of 6 bytes each make 12000 bytes before the frame.
  for (int i = 0; i < 2000; ++i) b.insert(b.end(), {0xFF, 0xFE, 0x00, 0x04, 'a', 'b'});  // comments
  const Bytes frame = JpegWithFrame(64, 48, false);
  // Skips the frame's own first two bytes, which the file already begins with.
  b.insert(b.end(), frame.begin() + 2, frame.end());
  MemoryFile file{b};
  PictureHeader header;
  ASSERT_EQ(ReadPictureHeader(ReadMemory, &file, file.bytes.size(), &header), HeaderVerdict::kOk);
  EXPECT_EQ(header.width, 64u);
  // Fewer than 10 reads for 2000 segments means many segments come from each read.
  EXPECT_LT(file.reads, 10);
}

}  // namespace
