#include "image/picture_header.h"

#include <algorithm>
#include <cstring>

#include "image/image.h"

namespace {

constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiBitfields = 3;
constexpr uint32_t kBiAlphaBitfields = 6;

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
uint32_t Be32(const uint8_t* p) { return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

// Reads a file forward through a small window, so that walking a JPEG's
// markers or a GIF's blocks costs one read of the file per 4 KB, whatever
// the file holds.
class ForwardReader {
 public:
  ForwardReader(ReadBytesAt read, void* file, uint64_t fileSize, uint64_t at)
      : read_(read), file_(file), fileSize_(fileSize), at_(at) {}

  uint64_t Position() const { return at_; }

  bool Byte(uint8_t* value) {
    if (at_ < windowStart_ || at_ >= windowStart_ + windowLength_) {
      if (at_ >= fileSize_) return false;
      const uint64_t left = fileSize_ - at_;
      const uint32_t length = left < sizeof(window_) ? static_cast<uint32_t>(left) : sizeof(window_);
      if (!read_(file_, at_, window_, length)) return false;
      windowStart_ = at_;
      windowLength_ = length;
    }
    *value = window_[at_ - windowStart_];
    ++at_;
    return true;
  }

  bool Bytes(uint8_t* buffer, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
      if (!Byte(&buffer[i])) return false;
    }
    return true;
  }

  bool Skip(uint64_t count) {
    if (count > fileSize_ - at_) return false;
    at_ += count;
    return true;
  }

 private:
  ReadBytesAt read_;
  void* file_;
  uint64_t fileSize_;
  uint64_t at_;
  uint64_t windowStart_ = 0;
  uint32_t windowLength_ = 0;
  uint8_t window_[4096];
};

// About 25,400 dpi: beyond any scanner, so a file stating more is wrong.
constexpr uint64_t kMostDotsPerMetre = 1000000;

enum class DensityUnit { kNone, kInch, kCentimetre, kMetre };

// Dots per metre of numerator / denominator dots per unit, rounded; 0 for
// no unit, a zero and a value past kMostDotsPerMetre.
uint32_t DotsPerMetre(uint64_t numerator, uint64_t denominator, DensityUnit unit) {
  if (denominator == 0) return 0;
  uint64_t dots = 0;
  switch (unit) {
    case DensityUnit::kNone: return 0;
    case DensityUnit::kInch: dots = (numerator * 10000 + denominator * 127) / (denominator * 254); break;
    case DensityUnit::kCentimetre: dots = (numerator * 100 + denominator / 2) / denominator; break;
    case DensityUnit::kMetre: dots = (numerator + denominator / 2) / denominator; break;
  }
  return dots > kMostDotsPerMetre ? 0 : static_cast<uint32_t>(dots);
}

// The picture the size describes fits one 24-bit buffer.
HeaderVerdict Sized(PictureHeader* header, uint64_t width, uint64_t height) {
  uint32_t bytes = 0;
  if (width == 0 || height == 0 || width > UINT32_MAX || height > UINT32_MAX ||
      !ImageBufferSize(static_cast<uint32_t>(width), static_cast<uint32_t>(height), &bytes)) {
    return HeaderVerdict::kRefused;
  }
  header->width = static_cast<uint32_t>(width);
  header->height = static_cast<uint32_t>(height);
  return HeaderVerdict::kOk;
}

HeaderVerdict ReadBmp(ReadBytesAt read, void* file, uint64_t fileSize, PictureHeader* header) {
  uint8_t bytes[14 + 40] = {};
  if (fileSize < 14 + 12 || !read(file, 0, bytes, fileSize < sizeof(bytes) ? 14 + 12 : sizeof(bytes))) {
    return HeaderVerdict::kRefused;
  }
  header->format = PictureFormat::kBmp;
  header->dataOffset = Le32(bytes + 10);
  const uint32_t infoSize = Le32(bytes + 14);
  int64_t width = 0;
  int64_t height = 0;
  if (infoSize == 12) {  // the OS/2 core header: unsigned 16-bit sides, no compression
    width = Le16(bytes + 18);
    height = Le16(bytes + 20);
    header->bitCount = Le16(bytes + 24);
    header->compression = kBiRgb;
  } else if (infoSize >= 40 && fileSize >= sizeof(bytes)) {
    width = static_cast<int32_t>(Le32(bytes + 18));
    height = static_cast<int32_t>(Le32(bytes + 22));
    header->bitCount = Le16(bytes + 28);
    header->compression = Le32(bytes + 30);
    const int32_t dots = static_cast<int32_t>(Le32(bytes + 38));
    if (dots > 0) header->dotsPerMetre = DotsPerMetre(static_cast<uint32_t>(dots), 1, DensityUnit::kMetre);
  } else {
    return HeaderVerdict::kRefused;
  }
  header->topDown = height < 0;
  if (height < 0) height = -height;
  if (width <= 0) return HeaderVerdict::kRefused;
  const HeaderVerdict sized = Sized(header, static_cast<uint64_t>(width), static_cast<uint64_t>(height));
  if (sized != HeaderVerdict::kOk) return sized;

  // Rows stored as they are must all be in the file: a decoder would
  // otherwise fill the missing ones from whatever its memory held.
  const uint32_t c = header->compression;
  if (c == kBiRgb || c == kBiBitfields || c == kBiAlphaBitfields) {
    const uint16_t bits = header->bitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
      return HeaderVerdict::kRefused;
    }
    const uint64_t stride = (static_cast<uint64_t>(header->width) * bits + 31) / 32 * 4;
    const uint64_t needed = static_cast<uint64_t>(header->dataOffset) + stride * header->height;
    if (needed > fileSize) return HeaderVerdict::kRefused;
  }
  return HeaderVerdict::kOk;
}

struct TiffDirectory {
  uint64_t width = 0;
  uint64_t height = 0;
  uint32_t dotsPerMetre = 0;
};

// Reads the first directory of the TIFF that starts at base and whose
// offsets count from there, within the file's first limit bytes; returns
// false when the directory itself is damaged. A damaged resolution only
// leaves dotsPerMetre 0.
bool ReadFirstTiffDirectory(ReadBytesAt read, void* file, uint64_t base, uint64_t limit, TiffDirectory* directory) {
  uint8_t start[8];
  if (base + sizeof(start) > limit || !read(file, base, start, sizeof(start))) return false;
  const bool little = start[0] == 'I';
  if (start[0] != start[1] || (start[0] != 'I' && start[0] != 'M')) return false;
  auto u16 = [little](const uint8_t* p) { return little ? Le16(p) : Be16(p); };
  auto u32 = [little](const uint8_t* p) { return little ? Le32(p) : Be32(p); };
  const uint64_t at = base + u32(start + 4);
  uint8_t countBytes[2];
  if (at + 2 > limit || !read(file, at, countBytes, 2)) return false;
  const uint16_t count = u16(countBytes);
  if (at + 2 + 12ull * count > limit) return false;
  ForwardReader reader(read, file, limit, at + 2);
  uint64_t resolutionAt = 0;
  uint64_t unit = 2;  // inches unless the file says otherwise
  for (uint16_t i = 0; i < count; ++i) {
    uint8_t entry[12];
    if (!reader.Bytes(entry, sizeof(entry))) return false;
    const uint16_t tag = u16(entry);
    const uint16_t type = u16(entry + 2);
    uint64_t value = 0;
    if (type == 3) {  // SHORT
      value = u16(entry + 8);
    } else if (type == 4 || type == 5) {  // LONG, or where a RATIONAL is
      value = u32(entry + 8);
    } else {
      continue;
    }
    if (tag == 256 && type != 5) directory->width = value;
    if (tag == 257 && type != 5) directory->height = value;
    if (tag == 282 && type == 5) resolutionAt = base + value;
    if (tag == 296 && type != 5) unit = value;
  }
  uint8_t rational[8];
  if (resolutionAt != 0 && resolutionAt + sizeof(rational) <= limit && read(file, resolutionAt, rational, 8)) {
    const DensityUnit density = unit == 2   ? DensityUnit::kInch
                                : unit == 3 ? DensityUnit::kCentimetre
                                            : DensityUnit::kNone;
    directory->dotsPerMetre = DotsPerMetre(u32(rational), u32(rational + 4), density);
  }
  return true;
}

bool IsJpegFrameMarker(uint8_t marker) {
  // SOF0-SOF15 but DHT (C4), JPG (C8) and DAC (CC).
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

HeaderVerdict ReadJpeg(ReadBytesAt read, void* file, uint64_t fileSize, PictureHeader* header) {
  header->format = PictureFormat::kJpeg;
  ForwardReader reader(read, file, fileSize, 2);
  bool jfif = false;
  uint64_t exifAt = 0;  // the TIFF inside the first Exif segment, if any
  uint64_t exifEnd = 0;
  for (;;) {
    uint8_t byte = 0;
    if (!reader.Byte(&byte)) return HeaderVerdict::kRefused;
    if (byte != 0xFF) return HeaderVerdict::kRefused;
    uint8_t marker = 0xFF;
    while (marker == 0xFF) {  // fill bytes
      if (!reader.Byte(&marker)) return HeaderVerdict::kRefused;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
    if (marker == 0xD8 || marker == 0xD9 || marker == 0xDA) return HeaderVerdict::kRefused;  // no frame first
    uint8_t lengthBytes[2];
    if (!reader.Bytes(lengthBytes, 2)) return HeaderVerdict::kRefused;
    const uint16_t length = Be16(lengthBytes);
    if (length < 2) return HeaderVerdict::kRefused;
    if (IsJpegFrameMarker(marker)) {
      // Precision, height, width, the component count, then three bytes
      // per component: its id, sampling factors and table.
      uint8_t frame[6 + 3 * 255];
      if (length < 2 + 6 || length - 2u > sizeof(frame) || !reader.Bytes(frame, length - 2u)) {
        return HeaderVerdict::kRefused;
      }
      const unsigned components = frame[5];
      if (components == 0 || length - 2u < 6 + 3 * components) return HeaderVerdict::kRefused;
      // A height of 0 would come later in a DNL marker, which decoders do
      // not take: refused like any other empty size.
      const HeaderVerdict sized = Sized(header, Be16(frame + 3), Be16(frame + 1));
      if (sized == HeaderVerdict::kOk && !jfif && exifAt != 0) {
        TiffDirectory exif;
        if (ReadFirstTiffDirectory(read, file, exifAt, exifEnd, &exif)) header->dotsPerMetre = exif.dotsPerMetre;
      }
      if (sized != HeaderVerdict::kOk || marker >= 0xC9) return sized;
      // Huffman coding spends at least one bit on every 8 x 8 block of a
      // component (its DC difference). A file too short to hold that for
      // the first component is cut off, and decoding it would only spend
      // time and memory on filler: a 700-byte file claiming 20000 x 20000
      // pixels takes ten seconds and 2 GB.
      unsigned hMax = 1, vMax = 1;
      for (unsigned i = 0; i < components; ++i) {
        hMax = std::max(hMax, static_cast<unsigned>(frame[6 + 3 * i + 1] >> 4));
        vMax = std::max(vMax, static_cast<unsigned>(frame[6 + 3 * i + 1] & 15));
      }
      const unsigned h = std::max(1u, static_cast<unsigned>(frame[7] >> 4));
      const unsigned v = std::max(1u, static_cast<unsigned>(frame[7] & 15));
      const uint64_t columns = (static_cast<uint64_t>(header->width) * h + hMax - 1) / hMax;
      const uint64_t rows = (static_cast<uint64_t>(header->height) * v + vMax - 1) / vMax;
      const uint64_t blocks = ((columns + 7) / 8) * ((rows + 7) / 8);
      if (fileSize * 8 < blocks) return HeaderVerdict::kRefused;
      return sized;
    }
    // The resolution is JFIF's density, or failing a JFIF segment Exif's.
    // Only the segments' openings are read; their ends are skipped as any
    // other segment's.
    uint8_t opening[12];
    uint32_t peeked = 0;
    if (marker == 0xE0 || marker == 0xE1) {
      peeked = std::min<uint32_t>(length - 2u, sizeof(opening));
      if (!reader.Bytes(opening, peeked)) return HeaderVerdict::kRefused;
      const uint64_t segment = reader.Position() - peeked;
      if (marker == 0xE0 && !jfif && peeked >= 12 && std::memcmp(opening, "JFIF", 5) == 0) {
        // The name, the version, the units, then the x and y densities.
        jfif = true;
        const DensityUnit unit = opening[7] == 1   ? DensityUnit::kInch
                                 : opening[7] == 2 ? DensityUnit::kCentimetre
                                                   : DensityUnit::kNone;
        header->dotsPerMetre = DotsPerMetre(Be16(opening + 8), 1, unit);
      }
      if (marker == 0xE1 && exifAt == 0 && peeked >= 6 && std::memcmp(opening, "Exif\0", 6) == 0) {
        exifAt = segment + 6;
        exifEnd = segment + length - 2u;
      }
    }
    if (!reader.Skip(length - 2u - peeked)) return HeaderVerdict::kRefused;
  }
}

// The pHYs chunk, which comes before the first IDAT if at all: the walk from
// the chunk at `at` stops there, and gives up on damage or after more
// chunks than any real file puts first.
uint32_t PngDotsPerMetre(ReadBytesAt read, void* file, uint64_t fileSize, uint64_t at) {
  constexpr int kMostChunksWalked = 4096;
  ForwardReader reader(read, file, fileSize, at);
  for (int i = 0; i < kMostChunksWalked; ++i) {
    uint8_t chunk[8];
    if (!reader.Bytes(chunk, sizeof(chunk))) return 0;
    const uint32_t length = Be32(chunk);
    if (std::memcmp(chunk + 4, "pHYs", 4) == 0) {
      uint8_t phys[9];  // x and y per unit, the unit
      if (length < sizeof(phys) || !reader.Bytes(phys, sizeof(phys))) return 0;
      return DotsPerMetre(Be32(phys), 1, phys[8] == 1 ? DensityUnit::kMetre : DensityUnit::kNone);
    }
    if (std::memcmp(chunk + 4, "IDAT", 4) == 0 || std::memcmp(chunk + 4, "IEND", 4) == 0) return 0;
    if (!reader.Skip(uint64_t{length} + 4)) return 0;  // the data and its CRC
  }
  return 0;
}

HeaderVerdict ReadPng(ReadBytesAt read, void* file, uint64_t fileSize, PictureHeader* header) {
  header->format = PictureFormat::kPng;
  uint8_t bytes[24];
  if (fileSize < sizeof(bytes) || !read(file, 0, bytes, sizeof(bytes))) return HeaderVerdict::kRefused;
  if (std::memcmp(bytes + 12, "IHDR", 4) != 0) return HeaderVerdict::kRefused;
  const HeaderVerdict sized = Sized(header, Be32(bytes + 16), Be32(bytes + 20));
  if (sized == HeaderVerdict::kOk) {
    header->dotsPerMetre = PngDotsPerMetre(read, file, fileSize, 8 + 8 + uint64_t{Be32(bytes + 8)} + 4);
  }
  return sized;
}

// The logical screen and the first image, whose sides can each exceed it.
HeaderVerdict ReadGif(ReadBytesAt read, void* file, uint64_t fileSize, PictureHeader* header) {
  header->format = PictureFormat::kGif;
  ForwardReader reader(read, file, fileSize, 6);
  uint8_t screen[7];
  if (!reader.Bytes(screen, sizeof(screen))) return HeaderVerdict::kRefused;
  if (Sized(header, Le16(screen), Le16(screen + 2)) != HeaderVerdict::kOk) return HeaderVerdict::kRefused;
  if ((screen[4] & 0x80) != 0 && !reader.Skip(3u << ((screen[4] & 7) + 1))) return HeaderVerdict::kRefused;
  for (;;) {
    uint8_t block = 0;
    if (!reader.Byte(&block)) return HeaderVerdict::kRefused;
    if (block == 0x2C) {
      uint8_t image[8];
      if (!reader.Bytes(image, sizeof(image))) return HeaderVerdict::kRefused;
      PictureHeader first;
      return Sized(&first, Le16(image + 4), Le16(image + 6));
    }
    if (block != 0x21) return HeaderVerdict::kRefused;  // the trailer or damage: no image
    uint8_t label = 0;
    if (!reader.Byte(&label)) return HeaderVerdict::kRefused;
    for (;;) {
      uint8_t count = 0;
      if (!reader.Byte(&count)) return HeaderVerdict::kRefused;
      if (count == 0) break;
      if (!reader.Skip(count)) return HeaderVerdict::kRefused;
    }
  }
}

// The first image of the file (a multi-page file opens its first page).
HeaderVerdict ReadTiff(ReadBytesAt read, void* file, uint64_t fileSize, PictureHeader* header) {
  header->format = PictureFormat::kTiff;
  TiffDirectory directory;
  if (!ReadFirstTiffDirectory(read, file, 0, fileSize, &directory)) return HeaderVerdict::kRefused;
  const HeaderVerdict sized = Sized(header, directory.width, directory.height);
  if (sized == HeaderVerdict::kOk) header->dotsPerMetre = directory.dotsPerMetre;
  return sized;
}

}  // namespace

HeaderVerdict ReadPictureHeader(ReadBytesAt read, void* file, uint64_t fileSize, PictureHeader* header) {
  *header = PictureHeader();
  uint8_t magic[8] = {};
  const uint32_t magicLength = fileSize < sizeof(magic) ? static_cast<uint32_t>(fileSize) : sizeof(magic);
  if (magicLength < 2 || !read(file, 0, magic, magicLength)) return HeaderVerdict::kUnknown;

  if (magic[0] == 'B' && magic[1] == 'M') return ReadBmp(read, file, fileSize, header);
  if (magic[0] == 0xFF && magic[1] == 0xD8) return ReadJpeg(read, file, fileSize, header);
  static const uint8_t kPngMagic[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (magicLength == 8 && std::memcmp(magic, kPngMagic, 8) == 0) return ReadPng(read, file, fileSize, header);
  if (magicLength >= 6 && (std::memcmp(magic, "GIF87a", 6) == 0 || std::memcmp(magic, "GIF89a", 6) == 0)) {
    return ReadGif(read, file, fileSize, header);
  }
  if (magicLength == 8 && std::memcmp(magic, "II*\0", 4) == 0) return ReadTiff(read, file, fileSize, header);
  if (magicLength == 8 && std::memcmp(magic, "MM\0*", 4) == 0) return ReadTiff(read, file, fileSize, header);
  return HeaderVerdict::kUnknown;
}

bool IsPlain24BitBmp(const PictureHeader& header) {
  return header.format == PictureFormat::kBmp && header.bitCount == 24 && header.compression == kBiRgb;
}
