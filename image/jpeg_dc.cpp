/*
 * Produces a one-eighth-size picture from a JPEG by decoding only each block's DC coefficient.
 * DcDecoder::Run walks the marker segments in order. It reads quantisation and Huffman tables, the
 * frame header and the restart interval into its members, and runs Scan on each scan as it is met.
 * Scan uses a BitReader over the entropy-coded data and calls Block for every block, which stores
 * that block's DC in its component's grid. Output may run only after Run succeeds: it turns the
 * grids into one BGR pixel per 8 x 8 block and hands them to the image.
 */
#include "image/jpeg_dc.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "image/pixel_memory.h"

namespace {

// Codes up to 9 bits long are resolved with one table read; longer codes fall back to the
// bit-by-bit search.
constexpr int kLookupBits = 9;

// A Huffman table in the form of the JPEG standard's decoding procedure
// (F.2.2.3), with a lookup of the codes up to kLookupBits long.
struct HuffmanTable {
  bool defined = false;
  uint8_t symbols[256] = {};
  int32_t maxCode[18] = {};  // by length; -1 when no code has it
  int32_t valueOffset[17] = {};
  uint16_t lookup[1 << kLookupBits] = {};  // length << 8 | symbol; 0: longer or none

  // Assigns canonical codes in length order: each code is the previous one plus one, doubled at
  // each new length. Example: counts 0, 2, 1 give codes 00 and 01 at length 2, then 100 at length
  // 3, so valueOffset[3] = 2 - 4 = -2 and code 4 maps to symbols[2].
  bool Build(const uint8_t (&counts)[16], const uint8_t* values, int total) {
    std::memcpy(symbols, values, static_cast<size_t>(total));
    std::memset(lookup, 0, sizeof(lookup));
    int32_t code = 0;
    int k = 0;
    for (int length = 1; length <= 16; ++length) {
      valueOffset[length] = k - code;
      if (counts[length - 1] == 0) {
        maxCode[length] = -1;
      } else {
        for (int i = 0; i < counts[length - 1]; ++i, ++k, ++code) {
          if (length <= kLookupBits) {
            const int shift = kLookupBits - length;
            for (int fill = 0; fill < (1 << shift); ++fill) {
              // A code of length L fills 2^(9 - L) lookup entries, one for each possible tail of
              // bits; code 00 fills entries 0 to 127. An entry is never 0 for a real code, because
              // its length is at least 1.
              lookup[(code << shift) | fill] = static_cast<uint16_t>(length << 8 | symbols[k]);
            }
          }
        }
        maxCode[length] = code - 1;
      }
      // code is now the next unused code. For example, three codes of length 1 leave code at 3,
      // which is more than 2, so the table is rejected.
      if (code > (1 << length)) return false;  // more codes than the length holds
      code <<= 1;
    }
    maxCode[17] = INT32_MAX;
    defined = true;
    return true;
  }
};

// The entropy-coded bits of a scan: stuffed zero bytes dropped, and zeros
// supplied once a marker (or the end of the data) is reached.
class BitReader {
 public:
  BitReader(const uint8_t* data, size_t size, size_t at) : data_(data), size_(size), at_(at) {}

  size_t Position() const { return at_; }
  bool AtMarker() const { return marker_; }

  // Keeps bits_ left-aligned and tops it up a byte at a time until it holds 25 to 32 bits, so any
  // Peek of up to 16 bits finds them buffered.
  void Fill() {
    while (count_ <= 24) {
      uint32_t byte = 0;
      if (!marker_ && at_ < size_) {
        byte = data_[at_];
        if (byte == 0xFF) {
          // A 0xFF that is the last byte of the data is treated as the start of a marker.
          const uint8_t next = at_ + 1 < size_ ? data_[at_ + 1] : 0xD9;
          if (next == 0x00) {
            at_ += 2;
          } else {
            marker_ = true;  // stays before the marker
            byte = 0;
          }
        } else {
          ++at_;
        }
      }
      // Past the end of the data the byte stays 0, so a truncated scan reads as zero bits without
      // marker_ being set.
      bits_ |= byte << (24 - count_);
      count_ += 8;
    }
  }

  uint32_t Peek(int n) {
    Fill();
    return bits_ >> (32 - n);
  }
  void Skip(int n) {
    bits_ <<= n;
    count_ -= n;
  }
  uint32_t Get(int n) {
    // n of zero is handled here because Peek(0) would shift a 32-bit value by 32.
    if (n == 0) return 0;
    const uint32_t value = Peek(n);
    Skip(n);
    return value;
  }

  // Returns the symbol, or -1 for a code the table lacks.
  int Decode(const HuffmanTable& table) {
    const uint16_t entry = table.lookup[Peek(kLookupBits)];
    if (entry != 0) {
      Skip(entry >> 8);
      return entry & 0xFF;
    }
    // This is the slow path of the standard's DECODE procedure: the code grows by one bit until it
    // is no larger than the greatest code of its length.
    int32_t code = static_cast<int32_t>(Get(1));
    int length = 1;
    while (code > table.maxCode[length]) {
      code = (code << 1) | static_cast<int32_t>(Get(1));
      if (++length > 16) return -1;
    }
    const int index = code + table.valueOffset[length];
    return index >= 0 && index < 256 ? table.symbols[index] : -1;
  }

  // The restart marker after an interval: the bits start afresh behind it.
  bool Restart() {
    // Any bits left in the buffer are the interval's padding and are discarded. at_ was left on
    // the marker by Fill, so the RSTn is expected exactly there.
    bits_ = 0;
    count_ = 0;
    if (at_ + 1 < size_ && data_[at_] == 0xFF && data_[at_ + 1] >= 0xD0 && data_[at_ + 1] <= 0xD7) {
      at_ += 2;
      marker_ = false;
      return true;
    }
    return false;
  }

  // Leaves the scan: position at the marker that ends it.
  size_t EndOfScan() {
    // Skips stuffed 0xFF 0x00 pairs and restart markers. It stops at the first 0xFF followed by
    // any other byte, including a fill 0xFF, which Run then steps over.
    while (at_ < size_) {
      if (data_[at_] == 0xFF && at_ + 1 < size_ && data_[at_ + 1] != 0x00 &&
          !(data_[at_ + 1] >= 0xD0 && data_[at_ + 1] <= 0xD7)) {
        break;
      }
      ++at_;
    }
    return at_;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_;
  uint32_t bits_ = 0;
  int count_ = 0;
  bool marker_ = false;
};

// The sign-extended difference of s bits (F.2.2.1).
int32_t Extend(uint32_t value, int s) {
  // Example with s = 3: a value of 2 is below 4, giving 2 - 7 = -5; a value of 5 stays 5.
  return s == 0 ? 0 : (value < (1u << (s - 1)) ? static_cast<int32_t>(value) - ((1 << s) - 1)
                                                : static_cast<int32_t>(value));
}

struct Component {
  int id = 0;
  int h = 1, v = 1;
  int quantTable = 0;
  int blocksWide = 0, blocksHigh = 0;  // of the padded MCU grid
  // The quantised DC of each block, row by row over the padded grid of blocksWide x blocksHigh.
  std::vector<int32_t> dc;
  // The running DC sum. Each block's decoded difference is added to it, and it is reset at the
  // start of each scan and at each restart.
  int32_t predictor = 0;
  int dcTable = 0, acTable = 0;
};

class DcDecoder {
 public:
  DcDecoder(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  bool Run() {
    // The data must start with SOI (0xFF 0xD8).
    if (size_ < 4 || data_[0] != 0xFF || data_[1] != 0xD8) return false;
    size_t at = 2;
    while (at + 4 <= size_) {
      // Where a marker is expected but another byte is found, the walk ends. It succeeds only if a
      // frame and at least one scan were already read.
      if (data_[at] != 0xFF) return framed_ && scans_ > 0;
      const uint8_t marker = data_[at + 1];
      if (marker == 0xFF) {  // fill
        ++at;
        continue;
      }
      if (marker == 0xD9) break;
      // TEM and RST0 to RST7 carry no length field.
      if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
        at += 2;
        continue;
      }
      // The length counts its own two bytes, so the payload starts at at + 4 and is length - 2
      // bytes long.
      const size_t length = static_cast<size_t>(data_[at + 2]) << 8 | data_[at + 3];
      if (length < 2 || at + 2 + length > size_) return framed_ && scans_ > 0;
      const uint8_t* segment = data_ + at + 4;
      const size_t segmentSize = length - 2;
      at += 2 + length;
      switch (marker) {
        case 0xDB:
          if (!ReadQuantization(segment, segmentSize)) return false;
          break;
        case 0xC4:
          if (!ReadHuffman(segment, segmentSize)) return false;
          break;
        case 0xC0:
        case 0xC1:
        case 0xC2:
          // Only the first frame header is accepted; a second one fails the decode.
          if (framed_ || !ReadFrame(segment, segmentSize, marker == 0xC2)) return false;
          break;
        case 0xDD:
          if (segmentSize < 2) return false;
          restartInterval_ = segment[0] << 8 | segment[1];
          break;
        case 0xDA:
          if (!framed_) return false;
          // Scan returns the position of the marker that ends its entropy-coded data, which is
          // where the walk resumes.
          at = Scan(segment, segmentSize, at);
          ++scans_;
          break;
        default:
          // Other frames (lossless, arithmetic coding, hierarchical) are not
          // for this decoder; everything else is skipped.
          if (marker >= 0xC3 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) return false;
          break;
      }
    }
    return framed_ && scans_ > 0;
  }

  bool Output(CImage& image, uint32_t* fullWidth, uint32_t* fullHeight) {
    // One output pixel per 8 x 8 block of the picture's own extent. For example, 1000 x 750 gives
    // 125 x 94, and the blocks of the padded MCU grid that lie beyond it are not shown.
    const uint32_t outWidth = (width_ + 7) / 8;
    const uint32_t outHeight = (height_ + 7) / 8;
    uint32_t bytes = 0;
    if (!ImageBufferSize(outWidth, outHeight, &bytes)) return false;
    uint8_t* block = AllocatePixels(bytes);
    if (block == nullptr) return false;
    const uint32_t stride = ImageStride(outWidth);
    std::memset(block, 0, bytes);
    // The level of each component's blocks: the dequantised DC is eight
    // times the block's mean, offset by 128.
    auto level = [this](const Component& c, uint32_t x, uint32_t y) {
      // The output pixel is mapped into this component's block grid by its share of the maximum
      // sampling. In 4:2:0, where Y has h = 2 and Cb has h = 1, pixel x = 5 reads Cb block 2.
      const uint32_t bx = std::min<uint32_t>(x * static_cast<uint32_t>(c.h) / static_cast<uint32_t>(hMax_),
                                             static_cast<uint32_t>(c.blocksWide - 1));
      const uint32_t by = std::min<uint32_t>(y * static_cast<uint32_t>(c.v) / static_cast<uint32_t>(vMax_),
                                             static_cast<uint32_t>(c.blocksHigh - 1));
      const int64_t dc = static_cast<int64_t>(c.dc[static_cast<size_t>(by) * c.blocksWide + bx]) *
                         quant_[c.quantTable];
      return static_cast<double>(dc) / 8.0 + 128.0;
    };
    auto clamp = [](double value) {
      // Values below 0 become 0 and values above 255 become 255. Anything else is rounded by
      // adding 0.5 before truncation.
      return static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value + 0.5);
    };
    for (uint32_t y = 0; y < outHeight; ++y) {
      // Rows are written from the bottom of the buffer up, so picture row 0 lands in the last
      // stored row.
      uint8_t* row = block + static_cast<size_t>(outHeight - 1 - y) * stride;
      for (uint32_t x = 0; x < outWidth; ++x) {
        uint8_t* pixel = row + 3 * x;
        if (components_.size() == 1) {
          pixel[0] = pixel[1] = pixel[2] = clamp(level(components_[0], x, y));
        } else {
          const double luma = level(components_[0], x, y);
          const double cb = level(components_[1], x, y) - 128.0;
          const double cr = level(components_[2], x, y) - 128.0;
          // The JFIF YCbCr-to-RGB conversion, stored in blue, green, red order in pixel[0],
          // pixel[1] and pixel[2].
          pixel[2] = clamp(luma + 1.402 * cr);
          pixel[1] = clamp(luma - 0.344136 * cb - 0.714136 * cr);
          pixel[0] = clamp(luma + 1.772 * cb);
        }
      }
    }
    image.AdoptPixels(outWidth, outHeight, block);
    *fullWidth = width_;
    *fullHeight = height_;
    return true;
  }

 private:
  bool ReadQuantization(const uint8_t* segment, size_t size) {
    size_t at = 0;
    while (at < size) {
      const int precision = segment[at] >> 4;
      const int id = segment[at] & 15;
      const size_t tableSize = precision == 0 ? 64 : 128;
      if (id > 3 || precision > 1 || at + 1 + tableSize > size) return false;
      // Only the first entry of each table is kept, because only the DC quantiser is needed. It is
      // one byte at 8-bit precision and two bytes big-endian at 16-bit precision.
      quant_[id] = precision == 0 ? segment[at + 1] : (segment[at + 1] << 8 | segment[at + 2]);
      at += 1 + tableSize;
    }
    return true;
  }

  bool ReadHuffman(const uint8_t* segment, size_t size) {
    size_t at = 0;
    while (at < size) {
      // Each table is its class/id byte, then 16 code-length counts, then total symbol bytes.
      // Class 0 is DC and class 1 is AC.
      if (at + 17 > size) return false;
      const int tableClass = segment[at] >> 4;
      const int id = segment[at] & 15;
      if (tableClass > 1 || id > 3) return false;
      uint8_t counts[16];
      int total = 0;
      for (int i = 0; i < 16; ++i) total += counts[i] = segment[at + 1 + i];
      if (total > 256 || at + 17 + static_cast<size_t>(total) > size) return false;
      HuffmanTable& table = tableClass == 0 ? dcTables_[id] : acTables_[id];
      if (!table.Build(counts, segment + at + 17, total)) return false;
      at += 17 + static_cast<size_t>(total);
    }
    return true;
  }

  bool ReadFrame(const uint8_t* segment, size_t size, bool progressive) {
    // The sample precision must be 8 bits. Height comes before width in the header.
    if (size < 6 || segment[0] != 8) return false;
    height_ = static_cast<uint32_t>(segment[1] << 8 | segment[2]);
    width_ = static_cast<uint32_t>(segment[3] << 8 | segment[4]);
    const int count = segment[5];
    if (width_ == 0 || height_ == 0 || (count != 1 && count != 3) || size < 6 + 3 * static_cast<size_t>(count)) {
      return false;
    }
    progressive_ = progressive;
    components_.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      Component& c = components_[static_cast<size_t>(i)];
      c.id = segment[6 + 3 * i];
      c.h = segment[7 + 3 * i] >> 4;
      c.v = segment[7 + 3 * i] & 15;
      c.quantTable = segment[8 + 3 * i];
      if (c.h < 1 || c.h > 4 || c.v < 1 || c.v > 4 || c.quantTable > 3) return false;
      hMax_ = std::max(hMax_, c.h);
      vMax_ = std::max(vMax_, c.v);
    }
    // The number of MCUs is rounded up. A width of 1000 with hMax = 2 gives ceil(1000 / 16) = 63
    // MCUs, so Y is 126 blocks wide and Cb is 63 blocks wide.
    mcusWide_ = (width_ + 8u * hMax_ - 1) / (8u * hMax_);
    mcusHigh_ = (height_ + 8u * vMax_ - 1) / (8u * vMax_);
    for (Component& c : components_) {
      c.blocksWide = static_cast<int>(mcusWide_) * c.h;
      c.blocksHigh = static_cast<int>(mcusHigh_) * c.v;
      c.dc.assign(static_cast<size_t>(c.blocksWide) * static_cast<size_t>(c.blocksHigh), 0);
    }
    framed_ = true;
    return true;
  }

  // Decodes one block's DC (and, in a sequential scan, walks past its AC).
  // False when the data is damaged.
  bool Block(BitReader& bits, Component& c, int32_t* dc, int ss, int se, int ah, int al) {
    // In a progressive DC refinement scan, one bit is ORed in at position al. This holds only if
    // the first scan already set the higher bits.
    if (progressive_ && ah != 0) {  // a DC refinement: one bit
      *dc |= static_cast<int32_t>(bits.Get(1)) << al;
      return true;
    }
    const int s = bits.Decode(dcTables_[c.dcTable]);
    if (s < 0 || s > 16) return false;
    c.predictor += Extend(bits.Get(s), s);
    *dc = progressive_ ? c.predictor * (1 << al) : c.predictor;
    if (progressive_) return true;
    // In a sequential scan the AC coefficients are decoded only so the reader can step past them:
    // a run/size symbol, then size magnitude bits.
    for (int k = std::max(ss, 1); k <= se;) {
      const int rs = bits.Decode(acTables_[c.acTable]);
      if (rs < 0) return false;
      const int r = rs >> 4, size = rs & 15;
      if (size == 0) {
        // Size 0 with a run of 15 is a run of 16 zeros. Any other run with size 0 ends the block.
        if (r != 15) break;
        k += 16;
      } else {
        bits.Get(size);
        k += r + 1;
      }
    }
    return true;
  }

  size_t Scan(const uint8_t* segment, size_t size, size_t dataAt) {
    if (size < 1) return dataAt;
    const int count = segment[0];
    // The scan header is the component count, then an id and table-selector pair per component,
    // then the Ss, Se and Ah/Al bytes. A malformed header leaves the position unchanged.
    if (count < 1 || count > 4 || size < 1 + 2 * static_cast<size_t>(count) + 3) return dataAt;
    std::vector<Component*> scan;
    for (int i = 0; i < count; ++i) {
      const int id = segment[1 + 2 * i];
      Component* found = nullptr;
      for (Component& c : components_) {
        if (c.id == id) found = &c;
      }
      if (found == nullptr) return dataAt;
      // The high nibble selects the DC table and the low nibble the AC table. Only the low two
      // bits are used, so each stays within the four tables.
      found->dcTable = segment[2 + 2 * i] >> 4 & 3;
      found->acTable = segment[2 + 2 * i] & 3;
      scan.push_back(found);
    }
    const int ss = segment[1 + 2 * count];
    const int se = segment[2 + 2 * count];
    const int ah = segment[3 + 2 * count] >> 4;
    const int al = segment[3 + 2 * count] & 15;
    BitReader bits(data_, size_, dataAt);
    // Only the DC of a progressive picture is wanted: its AC scans are
    // passed over whole.
    if (progressive_ && ss != 0) return bits.EndOfScan();
    for (Component* c : scan) {
      // A scan that needs an undefined table is passed over whole, and the blocks it would have
      // set stay as they are.
      if ((ah == 0 || !progressive_) && !dcTables_[c->dcTable].defined) return bits.EndOfScan();
      if (!progressive_ && !acTables_[c->acTable].defined) return bits.EndOfScan();
      c->predictor = 0;
    }
    // One component alone is coded block by block over its own extent;
    // several are interleaved in MCUs.
    const bool single = scan.size() == 1;
    const Component& first = *scan[0];
    // A single-component scan covers only that component's own extent, rounded up to blocks. Y
    // 1000 wide gives 125 units although its grid is 126 wide, and Cb with h = 1 of hMax = 2 gives
    // ceil(500 / 8) = 63.
    const uint32_t unitsWide = single ? (((width_ * first.h + hMax_ - 1) / hMax_) + 7) / 8 : mcusWide_;
    const uint32_t unitsHigh = single ? (((height_ * first.v + vMax_ - 1) / vMax_) + 7) / 8 : mcusHigh_;
    uint32_t untilRestart = restartInterval_;
    for (uint32_t unitY = 0; unitY < unitsHigh; ++unitY) {
      for (uint32_t unitX = 0; unitX < unitsWide; ++unitX) {
        // After every restartInterval_ units an RSTn must follow. If it is missing, the rest of
        // the scan is abandoned and its blocks keep the values they had.
        if (restartInterval_ != 0 && untilRestart == 0) {
          if (!bits.Restart()) return bits.EndOfScan();
          for (Component* c : scan) c->predictor = 0;
          untilRestart = restartInterval_;
        }
        for (Component* c : scan) {
          const int across = single ? 1 : c->h;
          const int down = single ? 1 : c->v;
          for (int by = 0; by < down; ++by) {
            for (int bx = 0; bx < across; ++bx) {
              const uint32_t x = single ? unitX : unitX * static_cast<uint32_t>(c->h) + static_cast<uint32_t>(bx);
              const uint32_t y = single ? unitY : unitY * static_cast<uint32_t>(c->v) + static_cast<uint32_t>(by);
              int32_t* dc = &c->dc[static_cast<size_t>(y) * static_cast<size_t>(c->blocksWide) + x];
              if (!Block(bits, *c, dc, ss, se, ah, al)) return bits.EndOfScan();
            }
          }
        }
        if (restartInterval_ != 0) --untilRestart;
        // Cut short: what was decoded stands, the rest stays level.
        if (bits.AtMarker() && bits.Position() >= size_) return size_;
      }
    }
    return bits.EndOfScan();
  }

  const uint8_t* data_;
  size_t size_;
  bool framed_ = false;
  bool progressive_ = false;
  int scans_ = 0;
  uint32_t width_ = 0, height_ = 0;
  int hMax_ = 1, vMax_ = 1;
  uint32_t mcusWide_ = 0, mcusHigh_ = 0;
  uint32_t restartInterval_ = 0;
  int32_t quant_[4] = {1, 1, 1, 1};
  HuffmanTable dcTables_[4];
  HuffmanTable acTables_[4];
  std::vector<Component> components_;
};

}  // namespace

bool DecodeJpegDc(const uint8_t* data, size_t size, CImage& image, uint32_t* fullWidth, uint32_t* fullHeight) {
  // The decoder holds eight Huffman tables, each with a 512-entry lookup. A failure to allocate
  // it, or any of the vectors it grows, returns false before AdoptPixels is reached, so the image
  // is left unchanged.
  std::unique_ptr<DcDecoder> decoder(new (std::nothrow) DcDecoder(data, size));
  if (decoder == nullptr) return false;
  try {
    if (!decoder->Run()) return false;
    return decoder->Output(image, fullWidth, fullHeight);
  } catch (const std::bad_alloc&) {
    return false;
  }
}
