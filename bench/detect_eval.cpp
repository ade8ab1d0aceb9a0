// How well the photo detector does on generated test pages: each page is a
// picture (PNG or JPEG) beside a JSON file that names the photographs on it.
// Prints, per page family, the share of photographs found and how closely,
// the rectangles found where there is no photograph, and the detector's time
// per page. It reports; it does not judge, so it succeeds whatever the figures.
//
// Usage: detect_eval DIR [--tolerance T] [--min-mm M] [--verbose]
#include <cstdio>

// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "detect/photo_detect.h"
#include "image/image.h"

namespace {

// Shortest photograph side asked of the detector when --min-mm is not given; EvaluatePage turns it
// into pixels with each page's dpi, so 20 mm at 300 dpi becomes lround(236.2) = 236.
constexpr double kDefaultMinMm = 20.0;
// A detection this close to a photograph counts as that photograph at all;
// below it the detection is a false rectangle and the photograph is missed.
constexpr double kMatchIou = 0.5;
// A matched photograph with at least this IoU counts as found in the IoU>=.95 column; --verbose
// lists every photograph below it as a miss.
constexpr double kFoundIou = 0.95;
// The looser bar for the IoU>=.90 column. Any photograph found at kFoundIou is also counted here,
// so this column is never lower than the found one.
constexpr double kNearIou = 0.90;
// The page descriptions are a few kilobytes; anything far bigger is not one.
constexpr std::uintmax_t kMaxJsonBytes = 16u << 20;
// Guards the recursive parser's stack against a hostile file.
constexpr int kMaxJsonDepth = 64;

// Families in the order the generator lists them; others follow by name.
const char* const kFamilyOrder[] = {"single", "grid",       "white_border", "dark", "mixed_sizes",
                                    "tilted", "tight_gaps", "edge_strip",   "empty"};

// What the command line sets: the directory of page descriptions, the detector's tolerance, the
// shortest side in millimetres and whether per-page lines are printed. ParseArguments fills it,
// and main passes it unchanged to each EvaluatePage.
struct Settings {
  std::string dir;
  uint32_t tolerance = kDefaultDetectTolerance;
  double minMm = kDefaultMinMm;
  bool verbose = false;
};

// ---------------------------------------------------------------------------
// JSON: just enough for machine-written page descriptions, but any text is
// either parsed or refused with a reason, never a crash.

struct JsonValue {
  // One value per node; only the fields its kind names are meaningful, the others keep their
  // defaults.
  enum class Kind { kNull, kBool, kNumber, kString, kArray, kObject };
  Kind kind = Kind::kNull;
  bool boolean = false;
  double number = 0;
  std::string text;
  // Array elements, or object member values with their names in names.
  std::vector<JsonValue> items;
  // Runs parallel to items for an object, names[i] naming items[i]; empty for an array. Duplicate
  // names are all kept in order.
  std::vector<std::string> names;

  // The member called name of an object, or null when absent or not an object.
  const JsonValue* Find(const char* name) const {
    // A linear search, so with a duplicate name the first occurrence wins.
    if (kind != Kind::kObject) return nullptr;
    for (size_t i = 0; i < names.size(); ++i) {
      if (names[i] == name) return &items[i];
    }
    return nullptr;
  }
};

// A recursive-descent parser over one string, with pos_ as the only cursor. Every Parse* method
// starts at the current byte, advances past what it accepts and either returns true or returns
// Fail(), leaving error_ set. Parse is the only entry point and is meant to be called once per
// parser.
class JsonParser {
 public:
  // Holds the text by reference and copies nothing.
  explicit JsonParser(const std::string& text) : text_(text) {}
  // It keeps a reference to the text, which must outlive it.
  explicit JsonParser(std::string&&) = delete;

  // Parses the whole text as one value. Returns false, with error() saying
  // what and where, when it is not JSON.
  bool Parse(JsonValue* value) {
    // Depth starts at 0 for the outermost value; each nested array or object adds one.
    if (!ParseValue(value, 0)) return false;
    SkipSpace();
    // Whitespace may follow the value, anything else may not, so "1 2" and "{} x" are refused
    // here.
    if (pos_ != text_.size()) return Fail("text after the value");
    return true;
  }
  const std::string& error() const { return error_; }

 private:
  bool Fail(const char* what) {
    // The position is wherever the cursor stopped, which is the byte that broke the grammar or the
    // end of the text.
    error_ = std::string(what) + " at byte " + std::to_string(pos_);
    // Always false, so a caller can report and leave with one return Fail(...).
    return false;
  }

  // Only the four whitespace bytes JSON allows; a form feed or vertical tab ends the skip and then
  // fails as an unexpected character.
  void SkipSpace() {
    while (pos_ < text_.size() &&
           (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' || text_[pos_] == '\r')) {
      ++pos_;
    }
  }

  bool ParseValue(JsonValue* value, int depth) {
    // With kMaxJsonDepth 64, a text of 65 nested '[' still parses its innermost value at depth 64,
    // while 66 fail here before the stack grows further.
    if (depth > kMaxJsonDepth) return Fail("nesting too deep");
    SkipSpace();
    // Also guards the text_[pos_] read below, and ParseNumber relies on it for its first byte.
    if (pos_ >= text_.size()) return Fail("unexpected end");
    const char c = text_[pos_];
    if (c == '{') return ParseObject(value, depth);
    if (c == '[') return ParseArray(value, depth);
    if (c == '"') {
      value->kind = JsonValue::Kind::kString;
      return ParseString(&value->text);
    }
    // Only '-' or a digit starts a number, so "+1" and ".5" fall through to the literals and end
    // as an unexpected character.
    if (c == '-' || (c >= '0' && c <= '9')) {
      value->kind = JsonValue::Kind::kNumber;
      return ParseNumber(&value->number);
    }
    if (Literal("true")) {
      value->kind = JsonValue::Kind::kBool;
      value->boolean = true;
      return true;
    }
    if (Literal("false")) {
      value->kind = JsonValue::Kind::kBool;
      return true;
    }
    // Leaves the kind at kNull, which the fresh value each caller passes in already has.
    if (Literal("null")) return true;
    return Fail("unexpected character");
  }

  bool Literal(const char* word) {
    const size_t length = std::strlen(word);
    // compare clamps the length to the text's end, so a truncated "tru" compares unequal and
    // returns false.
    if (text_.compare(pos_, length, word) != 0) return false;
    pos_ += length;
    return true;
  }

  // Called with the cursor on '{'; the increment steps over it.
  bool ParseObject(JsonValue* value, int depth) {
    value->kind = JsonValue::Kind::kObject;
    ++pos_;
    SkipSpace();
    // An empty object is taken at once; after a member, '}' is only accepted behind its value, so
    // a trailing comma as in {"a":1,} fails with "expected a member name".
    if (pos_ < text_.size() && text_[pos_] == '}') {
      ++pos_;
      return true;
    }
    for (;;) {
      SkipSpace();
      if (pos_ >= text_.size() || text_[pos_] != '"') return Fail("expected a member name");
      std::string name;
      if (!ParseString(&name)) return false;
      SkipSpace();
      if (pos_ >= text_.size() || text_[pos_] != ':') return Fail("expected ':'");
      ++pos_;
      JsonValue member;
      if (!ParseValue(&member, depth + 1)) return false;
      // Name and value are appended together only after the value parsed, keeping names and items
      // the same length.
      value->names.push_back(std::move(name));
      value->items.push_back(std::move(member));
      SkipSpace();
      if (pos_ >= text_.size()) return Fail("unexpected end in an object");
      if (text_[pos_] == '}') {
        ++pos_;
        return true;
      }
      if (text_[pos_] != ',') return Fail("expected ',' or '}'");
      ++pos_;
    }
  }

  // Same shape as ParseObject: '[' is skipped, "[]" returns at once, and otherwise "[1,]" fails
  // because ParseValue meets ']'.
  bool ParseArray(JsonValue* value, int depth) {
    value->kind = JsonValue::Kind::kArray;
    ++pos_;
    SkipSpace();
    if (pos_ < text_.size() && text_[pos_] == ']') {
      ++pos_;
      return true;
    }
    for (;;) {
      JsonValue item;
      if (!ParseValue(&item, depth + 1)) return false;
      value->items.push_back(std::move(item));
      SkipSpace();
      if (pos_ >= text_.size()) return Fail("unexpected end in an array");
      if (text_[pos_] == ']') {
        ++pos_;
        return true;
      }
      if (text_[pos_] != ',') return Fail("expected ',' or ']'");
      ++pos_;
    }
  }

  bool ParseHex4(uint32_t* code) {
    if (text_.size() - pos_ < 4) return Fail("short \\u escape");
    *code = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[pos_++];
      uint32_t digit;
      if (c >= '0' && c <= '9') {
        digit = static_cast<uint32_t>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        digit = static_cast<uint32_t>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        digit = static_cast<uint32_t>(c - 'A' + 10);
      } else {
        return Fail("bad \\u escape");
      }
      *code = *code * 16 + digit;
    }
    return true;
  }

  // Encodes one code point as UTF-8 in one to four bytes; for example 0xE9 becomes 0xC3 0xA9, and
  // 0x1F600 takes the four-byte branch. Surrogates never reach it, since ParseString either
  // combines or refuses them.
  static void AppendUtf8(uint32_t code, std::string* out) {
    if (code < 0x80) {
      out->push_back(static_cast<char>(code));
    } else if (code < 0x800) {
      out->push_back(static_cast<char>(0xC0 | (code >> 6)));
      out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
      out->push_back(static_cast<char>(0xE0 | (code >> 12)));
      out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
      out->push_back(static_cast<char>(0xF0 | (code >> 18)));
      out->push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
  }

  // Called with the cursor on the opening quote. Bytes other than '"', '\\' and controls are
  // copied as they are, so UTF-8 in the text passes through unchecked.
  bool ParseString(std::string* out) {
    ++pos_;
    for (;;) {
      if (pos_ >= text_.size()) return Fail("unterminated string");
      const char c = text_[pos_++];
      if (c == '"') return true;
      // JSON forbids raw control bytes inside strings; a literal newline or tab must be escaped.
      if (static_cast<unsigned char>(c) < 0x20) return Fail("control character in a string");
      if (c != '\\') {
        out->push_back(c);
        continue;
      }
      if (pos_ >= text_.size()) return Fail("unterminated string");
      const char e = text_[pos_++];
      static const char kNames[] = "\"\\/bfnrt";
      static const char kMeanings[] = "\"\\/\b\f\n\r\t";
      // strchr also finds the terminating '\0' when e is '\0', and would map it past the table's
      // escapes, hence the e != '\0' test.
      if (const char* name = std::strchr(kNames, e); name != nullptr && e != '\0') {
        out->push_back(kMeanings[name - kNames]);
        continue;
      }
      if (e != 'u') return Fail("bad escape");
      uint32_t code = 0;
      if (!ParseHex4(&code)) return false;
      if (code >= 0xD800 && code < 0xDC00) {
        uint32_t low = 0;
        if (text_.compare(pos_, 2, "\\u") != 0) return Fail("lone surrogate");
        pos_ += 2;
        if (!ParseHex4(&low)) return false;
        if (low < 0xDC00 || low >= 0xE000) return Fail("lone surrogate");
        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
      } else if (code >= 0xDC00 && code < 0xE000) {
        return Fail("lone surrogate");
      }
      AppendUtf8(code, out);
    }
  }

  // JSON's own number grammar, checked before strtod sees it: strtod would
  // also take "inf", hexadecimal and leading '+'.
  bool ParseNumber(double* out) {
    // The grammar is walked first and strtod only converts the accepted bytes, from start to the
    // cursor.
    const size_t start = pos_;
    auto digits = [&] {
      const size_t from = pos_;
      while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
      return pos_ > from;
    };
    if (text_[pos_] == '-') ++pos_;
    // A leading zero takes no further digits, so "01" stops after "0" and the '1' then fails in
    // the caller, for example as text after the value.
    if (pos_ < text_.size() && text_[pos_] == '0') {
      ++pos_;
    } else if (!digits()) {
      return Fail("bad number");
    }
    if (pos_ < text_.size() && text_[pos_] == '.') {
      ++pos_;
      if (!digits()) return Fail("bad number");
    }
    if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
      ++pos_;
      if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
      if (!digits()) return Fail("bad number");
    }
    const std::string token = text_.substr(start, pos_ - start);
    *out = std::strtod(token.c_str(), nullptr);
    // A syntactically valid "1e999" overflows to infinity in strtod and is refused here.
    if (!std::isfinite(*out)) return Fail("number out of range");
    return true;
  }

  // The text outlives the parser only because the rvalue constructor is deleted; the caller keeps
  // it alive.
  const std::string& text_;
  size_t pos_ = 0;
  std::string error_;
};

// ---------------------------------------------------------------------------
// Page descriptions.

struct TruePhoto {
  // Pixel bounds with right and bottom exclusive, checked by ReadPageTruth to be non-empty.
  PixelRect rect;
  double angle = 0;
  std::string kind;
};

// One parsed page description; its width and height must match the decoded picture, and dpi
// converts --min-mm to pixels.
struct PageTruth {
  std::string file;
  std::string family;
  uint32_t width = 0;
  uint32_t height = 0;
  double dpi = 0;
  std::vector<TruePhoto> photos;
};

// Reads member name of object as a whole number in [low, high]. Returns false
// with *error set when it is missing, not a number, fractional or out of range.
bool WholeMember(const JsonValue& object, const char* name, double low, double high, int64_t* out, std::string* error) {
  const JsonValue* value = object.Find(name);
  if (value == nullptr || value->kind != JsonValue::Kind::kNumber) {
    *error = std::string("no number \"") + name + "\"";
    return false;
  }
  // Comparing with floor rejects 2.5; the range check runs on the double, before the cast, so the
  // cast is always in range.
  if (value->number != std::floor(value->number) || value->number < low || value->number > high) {
    *error = std::string("\"") + name + "\" is not a whole number in range";
    return false;
  }
  *out = static_cast<int64_t>(value->number);
  return true;
}

// Copies the string member into *out, or reports it missing or of another kind.
bool StringMember(const JsonValue& object, const char* name, std::string* out, std::string* error) {
  const JsonValue* value = object.Find(name);
  if (value == nullptr || value->kind != JsonValue::Kind::kString) {
    *error = std::string("no string \"") + name + "\"";
    return false;
  }
  *out = value->text;
  return true;
}

// Fills *page from a parsed description. Returns false with *error set when
// a field the evaluation needs is missing or makes no sense.
bool ReadPageTruth(const JsonValue& root, PageTruth* page, std::string* error) {
  // Fields are read in a fixed order and the first missing or bad one sets *error; *page may
  // already be partly filled when it returns false.
  if (root.kind != JsonValue::Kind::kObject) {
    *error = "not a JSON object";
    return false;
  }
  int64_t width;
  int64_t height;
  // Width and height start at 1, so a zero-sized page is refused and the casts to uint32_t below
  // cannot wrap.
  if (!StringMember(root, "file", &page->file, error) || !StringMember(root, "family", &page->family, error) ||
      !WholeMember(root, "width", 1, INT32_MAX, &width, error) ||
      !WholeMember(root, "height", 1, INT32_MAX, &height, error)) {
    return false;
  }
  page->width = static_cast<uint32_t>(width);
  page->height = static_cast<uint32_t>(height);
  const JsonValue* dpi = root.Find("dpi");
  // Written as !(a && b) so that a NaN would also fail; the parser never makes one, though.
  if (dpi == nullptr || dpi->kind != JsonValue::Kind::kNumber || !(dpi->number > 0 && dpi->number <= 100000)) {
    *error = "no sensible \"dpi\"";
    return false;
  }
  page->dpi = dpi->number;
  const JsonValue* photos = root.Find("photos");
  if (photos == nullptr || photos->kind != JsonValue::Kind::kArray) {
    *error = "no array \"photos\"";
    return false;
  }
  for (size_t i = 0; i < photos->items.size(); ++i) {
    const JsonValue& item = photos->items[i];
    // Prefixes every photograph error with its index, e.g. "photos[2]: no number \"left\"".
    const std::string where = "photos[" + std::to_string(i) + "]: ";
    if (item.kind != JsonValue::Kind::kObject) {
      *error = where + "not an object";
      return false;
    }
    int64_t left, top, right, bottom;
    if (!WholeMember(item, "left", INT32_MIN, INT32_MAX, &left, error) ||
        !WholeMember(item, "top", INT32_MIN, INT32_MAX, &top, error) ||
        !WholeMember(item, "right", INT32_MIN, INT32_MAX, &right, error) ||
        !WholeMember(item, "bottom", INT32_MIN, INT32_MAX, &bottom, error)) {
      *error = where + *error;
      return false;
    }
    // Coordinates may be negative or past the page, but the rectangle must have positive width and
    // height.
    if (right <= left || bottom <= top) {
      *error = where + "empty rectangle";
      return false;
    }
    TruePhoto photo;
    photo.rect = {static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right),
                  static_cast<int32_t>(bottom)};
    // Only shown with --verbose, so their absence is no error.
    if (const JsonValue* angle = item.Find("angle"); angle != nullptr && angle->kind == JsonValue::Kind::kNumber) {
      photo.angle = angle->number;
    }
    if (const JsonValue* kind = item.Find("kind"); kind != nullptr && kind->kind == JsonValue::Kind::kString) {
      photo.kind = kind->text;
    }
    page->photos.push_back(std::move(photo));
  }
  return true;
}

using FileHandle = std::unique_ptr<FILE, int (*)(FILE*)>;

// Reads the whole file into *text in binary mode. The size is checked before opening so a huge
// file is refused without reading it.
bool ReadTextFile(const std::filesystem::path& path, std::string* text, std::string* error) {
  std::error_code code;
  const std::uintmax_t size = std::filesystem::file_size(path, code);
  if (code) {
    *error = code.message();
    return false;
  }
  if (size > kMaxJsonBytes) {
    *error = "too big for a page description";
    return false;
  }
  // The handle closes the file on every return path.
  FileHandle file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) {
    *error = std::strerror(errno);
    return false;
  }
  text->resize(static_cast<size_t>(size));
  // An empty file skips the read and returns an empty text, which the parser then rejects with
  // "unexpected end".
  if (size != 0 && std::fread(text->data(), 1, text->size(), file.get()) != text->size()) {
    *error = "short read";
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Pictures, decoded into the layout the detector reads: 24-bit blue-green-red,
// top line first, rows padded to 4 bytes.

struct Picture {
  // stride is the padded row length in bytes and pixels holds stride * height bytes, the size
  // ImageBufferSize gives.
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t stride = 0;
  std::vector<uint8_t> pixels;
};

// Sizes *picture for width x height; false when the buffer would not fit the
// detector's 32-bit stride and size.
bool ShapePicture(uint32_t width, uint32_t height, Picture* picture) {
  uint32_t size;
  // Zero sizes are refused here because a decoder may report them.
  if (width == 0 || height == 0 || !ImageBufferSize(width, height, &size)) return false;
  picture->width = width;
  picture->height = height;
  picture->stride = ImageStride(width);
  // assign zeroes the padding bytes at the end of each row as well as the pixels.
  picture->pixels.assign(size, 0);
  return true;
}

// libpng and libjpeg leave by longjmp on an error. Each decoder is split in
// two so that the jump stays inside the inner half, which holds no object
// with a destructor and no local it reads after the jump: the libraries'
// state and the message live in the outer half's reader.

struct PngReader {
  // Both pointers stay null until DecodePng creates them; the destructor frees whatever was made.
  png_structp png = nullptr;
  png_infop info = nullptr;
  char message[200] = {};
  // The info pointer is passed only when it exists, as libpng takes a null in its place.
  ~PngReader() { png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr); }
};

// Copies libpng's message into the reader and jumps back to the setjmp in ReadPng; it never
// returns to libpng.
[[noreturn]] void OnPngError(png_structp png, png_const_charp message) {
  // The error pointer is the reader passed to png_create_read_struct in DecodePng.
  auto* reader = static_cast<PngReader*>(png_get_error_ptr(png));
  std::snprintf(reader->message, sizeof reader->message, "%s", message);
  png_longjmp(png, 1);
}

// Warnings (an unknown chunk, an odd colour profile) leave the pixels right.
void OnPngWarning(png_structp, png_const_charp) {}

// The inner half: setjmp is the landing point for every libpng error raised by the calls below.
// Locals here are plain pointers and integers copied before setjmp, so nothing needs unwinding and
// nothing read after a jump was changed.
bool ReadPng(PngReader* reader, FILE* file, Picture* picture) {
  png_structp png = reader->png;
  png_infop info = reader->info;
  // A nonzero return means OnPngError jumped here, with the reason already in reader->message.
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, file);
  png_read_info(png, info);
  const png_byte colourType = png_get_color_type(png, info);
  const png_byte bitDepth = png_get_bit_depth(png, info);
  // Everything becomes 8-bit RGB with the alpha dropped, as PIL's
  // convert("RGB") does, so the pixels match an independent decode.
  if (bitDepth == 16) png_set_strip_16(png);
  if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  if (colourType & PNG_COLOR_MASK_ALPHA) png_set_strip_alpha(png);
  // Puts blue first to match the detector's layout.
  png_set_bgr(png);
  // For an interlaced image libpng needs every row read once per pass; for a plain one this is 1.
  const int passes = png_set_interlace_handling(png);
  // Must run after all the transformations above so the width, depth, channels and row bytes read
  // below describe the converted pixels.
  png_read_update_info(png, info);
  const uint32_t width = png_get_image_width(png, info);
  const uint32_t height = png_get_image_height(png, info);
  // Guards the row reads: each row libpng writes must be exactly width * 3 bytes, which fits
  // inside the padded stride.
  if (png_get_channels(png, info) != 3 || png_get_bit_depth(png, info) != 8 ||
      png_get_rowbytes(png, info) != size_t{width} * 3) {
    std::snprintf(reader->message, sizeof reader->message, "unexpected layout after conversion");
    return false;
  }
  if (!ShapePicture(width, height, picture)) {
    std::snprintf(reader->message, sizeof reader->message, "%u x %u is too big", width, height);
    return false;
  }
  // On later passes libpng fills in the same rows in place, so the same row pointers are passed
  // again.
  for (int pass = 0; pass < passes; ++pass) {
    for (uint32_t y = 0; y < height; ++y)
      png_read_row(png, picture->pixels.data() + size_t{y} * picture->stride, nullptr);
  }
  png_read_end(png, nullptr);
  return true;
}

// The outer half: owns the reader, so the destructor frees libpng's state after any error, and
// builds the error text from the message.
bool DecodePng(FILE* file, Picture* picture, std::string* error) {
  PngReader reader;
  reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader, OnPngError, OnPngWarning);
  // info is created only when png was, so a null info covers both failures.
  if (reader.png != nullptr) reader.info = png_create_info_struct(reader.png);
  if (reader.info == nullptr) {
    *error = "PNG: libpng cannot start";
    return false;
  }
  if (ReadPng(&reader, file, picture)) return true;
  *error = std::string("PNG: ") + reader.message;
  return false;
}

// Holds libjpeg's state, the jump target and the message for the outer half; created tells the
// destructor whether there is anything to destroy.
struct JpegReader {
  jpeg_decompress_struct info{};
  jpeg_error_mgr manager{};
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX] = {};
  bool created = false;
  ~JpegReader() {
    if (created) jpeg_destroy_decompress(&info);
  }
};

// Formats libjpeg's message into the reader, then jumps back to the setjmp in ReadJpeg.
[[noreturn]] void OnJpegError(j_common_ptr info) {
  auto* reader = static_cast<JpegReader*>(info->client_data);
  (*info->err->format_message)(info, reader->message);
  std::longjmp(reader->jump, 1);
}

// libjpeg only warns about corrupt data and fills the gap with grey; a page
// decoded that way would be judged on pixels it does not have.
void OnJpegMessage(j_common_ptr info, int level) {
  // Negative levels are libjpeg's warnings, including corrupt data; trace messages at level 0 and
  // above are ignored.
  if (level < 0) OnJpegError(info);
}

// The inner half, like ReadPng: errors from any libjpeg call below land at the setjmp and return
// false with the message already set.
bool ReadJpeg(JpegReader* reader, FILE* file, Picture* picture) {
  jpeg_decompress_struct* info = &reader->info;
  if (setjmp(reader->jump)) return false;
  jpeg_create_decompress(info);
  // Set right after creation so the destructor never destroys an uncreated decompressor.
  reader->created = true;
  jpeg_stdio_src(info, file);
  jpeg_read_header(info, TRUE);
  // Plain RGB rather than libjpeg-turbo's BGR extension, so any libjpeg will do.
  info->out_color_space = JCS_RGB;
  // output_components and output dimensions are only valid from here on.
  jpeg_start_decompress(info);
  if (info->output_components != 3) {
    std::snprintf(reader->message, sizeof reader->message, "unexpected layout after conversion");
    return false;
  }
  if (!ShapePicture(info->output_width, info->output_height, picture)) {
    std::snprintf(reader->message, sizeof reader->message, "%u x %u is too big", info->output_width,
                  info->output_height);
    return false;
  }
  // One scanline per call, written straight into its padded row; output_scanline advances after
  // each read.
  while (info->output_scanline < info->output_height) {
    JSAMPROW row = picture->pixels.data() + size_t{info->output_scanline} * picture->stride;
    jpeg_read_scanlines(info, &row, 1);
    // Swaps red and blue in place to make the row blue-green-red; the row's padding is left as
    // ShapePicture zeroed it.
    for (uint32_t x = 0; x < picture->width; ++x) std::swap(row[x * 3], row[x * 3 + 2]);
  }
  jpeg_finish_decompress(info);
  return true;
}

// The outer half: sets up error handling before ReadJpeg, then builds the error text from the
// message.
bool DecodeJpeg(FILE* file, Picture* picture, std::string* error) {
  JpegReader reader;
  // jpeg_std_error fills the manager with libjpeg's defaults; the two handlers below then replace
  // exit and message handling.
  reader.info.err = jpeg_std_error(&reader.manager);
  // client_data is how OnJpegError finds this reader again.
  reader.info.client_data = &reader;
  reader.manager.error_exit = OnJpegError;
  reader.manager.emit_message = OnJpegMessage;
  if (ReadJpeg(&reader, file, picture)) return true;
  *error = std::string("JPEG: ") + reader.message;
  return false;
}

// Decodes a PNG or JPEG file, told apart by its first bytes, not its name.
bool DecodePicture(const std::filesystem::path& path, Picture* picture, std::string* error) {
  // Opened in binary mode and closed by the handle on every return.
  FileHandle file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) {
    *error = path.filename().string() + ": " + std::strerror(errno);
    return false;
  }
  // Zero-filled so a file shorter than 8 bytes leaves the rest defined, though got guards the
  // tests anyway.
  uint8_t head[8] = {};
  const size_t got = std::fread(head, 1, sizeof head, file.get());
  // The decoders read the signature again, so the file goes back to its start.
  std::rewind(file.get());
  bool decoded;
  // The PNG test needs all 8 signature bytes; the JPEG test needs the 3-byte start-of-image
  // marker.
  if (got == 8 && png_sig_cmp(head, 0, 8) == 0) {
    decoded = DecodePng(file.get(), picture, error);
  } else if (got >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) {
    decoded = DecodeJpeg(file.get(), picture, error);
  } else {
    *error = "neither PNG nor JPEG";
    decoded = false;
  }
  // Every failure, from either decoder or this function, is prefixed with the file's name.
  if (!decoded) *error = path.filename().string() + ": " + *error;
  return decoded;
}

// ---------------------------------------------------------------------------
// Matching detections to photographs.

int64_t Area(const PixelRect& r) {
  // Negative widths or heights count as zero area; the 64-bit products cannot overflow for 32-bit
  // coordinates.
  return std::max<int64_t>(0, int64_t{r.right} - r.left) * std::max<int64_t>(0, int64_t{r.bottom} - r.top);
}

// Intersection over union of two rectangles with exclusive right and bottom edges. For
// (0,0)-(10,10) and (5,0)-(15,10), the overlap is 5 x 10 = 50 and the union 100 + 100 - 50 = 150,
// so the result is 0.333.
double Iou(const PixelRect& a, const PixelRect& b) {
  const int64_t w = std::min<int64_t>(a.right, b.right) - std::max<int64_t>(a.left, b.left);
  const int64_t h = std::min<int64_t>(a.bottom, b.bottom) - std::max<int64_t>(a.top, b.top);
  // Rectangles that only touch, or are apart, give 0, which also keeps the division below away
  // from a zero union.
  if (w <= 0 || h <= 0) return 0;
  const int64_t overlap = w * h;
  return static_cast<double>(overlap) / static_cast<double>(Area(a) + Area(b) - overlap);
}

// The three vectors describe the same pairs from both sides: detectionOf[t] == d exactly when
// photoOf[d] == t.
struct Matching {
  std::vector<int> detectionOf;  // per photograph: its detection, or -1
  std::vector<double> iouOf;     // per photograph: IoU with that detection, 0 without one
  std::vector<int> photoOf;      // per detection: its photograph, or -1
};

// Greedy one-to-one assignment: the overlapping pairs, best IoU first, each
// taken when neither side is taken yet. Ties go to the earlier photograph,
// then the earlier detection, so the result does not depend on sort order.
Matching MatchByIou(const std::vector<TruePhoto>& photos, const std::vector<PixelRect>& found) {
  // Only pairs with positive overlap are listed, so a photograph no detection touches keeps -1.
  struct Pair {
    double iou;
    int photo;
    int detection;
  };
  std::vector<Pair> pairs;
  for (size_t t = 0; t < photos.size(); ++t) {
    for (size_t d = 0; d < found.size(); ++d) {
      const double iou = Iou(photos[t].rect, found[d]);
      if (iou > 0) pairs.push_back({iou, static_cast<int>(t), static_cast<int>(d)});
    }
  }
  // For photograph 0 with IoU 0.8 against detection 0 and 0.6 against detection 1, and photograph
  // 1 with 0.7 against detection 0, the order is (0.8,0,0), (0.7,1,0), (0.6,0,1); only the first
  // is taken, leaving photograph 1 unmatched and detection 1 a false rectangle.
  std::sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) {
    if (a.iou != b.iou) return a.iou > b.iou;
    if (a.photo != b.photo) return a.photo < b.photo;
    return a.detection < b.detection;
  });
  Matching matching;
  matching.detectionOf.assign(photos.size(), -1);
  matching.iouOf.assign(photos.size(), 0.0);
  matching.photoOf.assign(found.size(), -1);
  for (const Pair& pair : pairs) {
    // Skips a pair once either side has a partner, so each photograph and each detection is used
    // at most once.
    if (matching.detectionOf[pair.photo] >= 0 || matching.photoOf[pair.detection] >= 0) continue;
    matching.detectionOf[pair.photo] = pair.detection;
    matching.iouOf[pair.photo] = pair.iou;
    matching.photoOf[pair.detection] = pair.photo;
  }
  return matching;
}

// ---------------------------------------------------------------------------
// Figures.

struct Tally {
  // Counts for one page or, after Add, for a family or the total. Per page, msSum and msMax both
  // hold that page's time.
  size_t pages = 0;
  size_t photos = 0;
  size_t found = 0;  // at kFoundIou
  size_t near = 0;   // at kNearIou
  // Detections matched to no photograph, or matched below kMatchIou.
  size_t falseRects = 0;
  size_t matched = 0;  // at kMatchIou, for the mean IoU
  double iouSum = 0;
  double msSum = 0;
  double msMax = 0;

  // Sums every count and time but keeps the larger of the two maxima.
  void Add(const Tally& page) {
    pages += page.pages;
    photos += page.photos;
    found += page.found;
    near += page.near;
    falseRects += page.falseRects;
    matched += page.matched;
    iouSum += page.iouSum;
    msSum += page.msSum;
    msMax = std::max(msMax, page.msMax);
  }
};

// Both corners, then width x height; the differences are taken in 64 bits so extreme coordinates
// print correctly.
std::string RectText(const PixelRect& r) {
  char text[96];
  std::snprintf(text, sizeof text, "(%d,%d)-(%d,%d) %lldx%lld", r.left, r.top, r.right, r.bottom,
                static_cast<long long>(int64_t{r.right} - r.left), static_cast<long long>(int64_t{r.bottom} - r.top));
  return text;
}

// The --verbose line for one page, then a line per photograph below kFoundIou and per false
// rectangle, judged with the same thresholds as the tally.
void PrintPageDetails(const PageTruth& truth, const std::vector<PixelRect>& found, const Matching& matching,
                      const Tally& tally) {
  // Starts at 1 so the minimum over iouOf is the worst match; an unmatched photograph brings it to
  // 0.
  double worst = 1;
  for (double iou : matching.iouOf) worst = std::min(worst, iou);
  char worstText[16] = "-";
  // A page without photographs prints "-" instead of the starting 1.
  if (!truth.photos.empty()) std::snprintf(worstText, sizeof worstText, "%.3f", worst);
  std::printf("%s  %s  found %zu/%zu (%zu at %.2f)  false %zu  worst IoU %s  %.1f ms\n", truth.file.c_str(),
              truth.family.c_str(), tally.found, tally.photos, tally.near, kNearIou, tally.falseRects, worstText,
              tally.msSum);
  for (size_t t = 0; t < truth.photos.size(); ++t) {
    if (matching.iouOf[t] >= kFoundIou) continue;
    const TruePhoto& photo = truth.photos[t];
    std::printf("  miss %s angle %.1f %s: ", RectText(photo.rect).c_str(), photo.angle, photo.kind.c_str());
    // Matched but below kFoundIou: shows the detection it got and by how much it fell short.
    if (matching.detectionOf[t] >= 0) {
      std::printf("matched %s IoU %.3f\n", RectText(found[matching.detectionOf[t]]).c_str(), matching.iouOf[t]);
      continue;
    }
    // Unmatched: the closest detection, if any overlaps, went to another photograph.
    int best = -1;
    double bestIou = 0;
    for (size_t d = 0; d < found.size(); ++d) {
      const double iou = Iou(photo.rect, found[d]);
      if (iou > bestIou) {
        bestIou = iou;
        best = static_cast<int>(d);
      }
    }
    if (best < 0) {
      std::printf("no detection overlaps\n");
    } else {
      // The overlapping detection was assigned to another photograph with a higher IoU by the
      // greedy pass.
      std::printf("best %s IoU %.3f, taken by another photo\n", RectText(found[best]).c_str(), bestIou);
    }
  }
  for (size_t d = 0; d < found.size(); ++d) {
    const int photo = matching.photoOf[d];
    // Detections matched at kMatchIou or better are true; every other one is printed, the same set
    // EvaluatePage counts as false.
    if (photo >= 0 && matching.iouOf[photo] >= kMatchIou) continue;
    if (photo >= 0) {
      std::printf("  false %s (IoU %.3f with a photo)\n", RectText(found[d]).c_str(), matching.iouOf[photo]);
    } else {
      std::printf("  false %s\n", RectText(found[d]).c_str());
    }
  }
}

// Evaluates one page. Returns false with *error set when its description or
// picture cannot be read; the detector's findings are never an error.
bool EvaluatePage(const std::filesystem::path& jsonPath, const Settings& settings, std::string* family, Tally* tally,
                  std::string* error) {
  // Steps run in order, each leaving on failure: read the text, parse it, read the fields, decode
  // the picture, compare sizes. Only then is the detector run.
  std::string text;
  if (!ReadTextFile(jsonPath, &text, error)) return false;
  JsonValue root;
  JsonParser parser(text);
  if (!parser.Parse(&root)) {
    *error = "JSON: " + parser.error();
    return false;
  }
  PageTruth truth;
  if (!ReadPageTruth(root, &truth, error)) return false;
  Picture picture;
  // The picture's name is taken relative to the directory that holds the description.
  if (!DecodePicture(jsonPath.parent_path() / truth.file, &picture, error)) return false;
  // A picture of another size would make the description's rectangles meaningless.
  if (picture.width != truth.width || picture.height != truth.height) {
    *error = truth.file + " is " + std::to_string(picture.width) + " x " + std::to_string(picture.height) +
             ", the description says " + std::to_string(truth.width) + " x " + std::to_string(truth.height);
    return false;
  }

  DetectOptions options;
  options.tolerance = settings.tolerance;
  // Millimetres to pixels at the page's dpi, rounded to the nearest pixel.
  options.minSide = static_cast<uint32_t>(std::lround(settings.minMm / 25.4 * truth.dpi));
  // bottomUp is false because both decoders write the top line first.
  const DetectPage page{picture.pixels.data(), picture.width, picture.height, picture.stride, /*bottomUp=*/false};
  // Only DetectPhotos is timed; decoding and matching are left out of the milliseconds.
  const auto start = std::chrono::steady_clock::now();
  const std::vector<PixelRect> found = DetectPhotos(page, options);
  const auto stop = std::chrono::steady_clock::now();
  const double ms = std::chrono::duration<double, std::milli>(stop - start).count();

  const Matching matching = MatchByIou(truth.photos, found);
  *family = truth.family;
  *tally = Tally{};
  tally->pages = 1;
  tally->photos = truth.photos.size();
  tally->msSum = ms;
  tally->msMax = ms;
  // The three thresholds nest: a photograph found at 0.95 also counts at 0.90 and among the
  // matched.
  for (double iou : matching.iouOf) {
    if (iou >= kFoundIou) ++tally->found;
    if (iou >= kNearIou) ++tally->near;
    if (iou >= kMatchIou) {
      ++tally->matched;
      tally->iouSum += iou;
    }
  }
  for (int photo : matching.photoOf) {
    // The same rule as in PrintPageDetails, so the printed false lines and this count agree.
    if (photo < 0 || matching.iouOf[photo] < kMatchIou) ++tally->falseRects;
  }
  if (settings.verbose) PrintPageDetails(truth, found, matching, *tally);
  return true;
}

// One table row. Percentages show "-" for no photographs and the mean IoU "-" for no matches,
// which avoids dividing by zero.
void PrintRow(const char* name, const Tally& t) {
  char found[16] = "-";
  char near[16] = "-";
  char iou[16] = "-";
  if (t.photos != 0) {
    std::snprintf(found, sizeof found, "%.1f%%", 100.0 * t.found / t.photos);
    std::snprintf(near, sizeof near, "%.1f%%", 100.0 * t.near / t.photos);
  }
  if (t.matched != 0) std::snprintf(iou, sizeof iou, "%.4f", t.iouSum / t.matched);
  // false/page and mean ms are per page of the family; max ms is the slowest single page.
  std::printf("%-13s %6zu %7zu %8s %8s %10.2f %9s %9.1f %9.1f\n", name, t.pages, t.photos, found, near,
              t.pages != 0 ? static_cast<double>(t.falseRects) / t.pages : 0.0, iou,
              t.pages != 0 ? t.msSum / t.pages : 0.0, t.msMax);
}

// The index in kFamilyOrder, or the count of known families for any other name, so every unknown
// family ranks last.
int FamilyRank(const std::string& family) {
  const int known = static_cast<int>(sizeof kFamilyOrder / sizeof kFamilyOrder[0]);
  for (int i = 0; i < known; ++i) {
    if (family == kFamilyOrder[i]) return i;
  }
  return known;
}

// The map gives names in alphabetical order; the stable sort then puts known families in generator
// order and leaves unknown ones alphabetical at the end.
void PrintTable(const std::map<std::string, Tally>& families) {
  std::vector<std::string> order;
  for (const auto& entry : families) order.push_back(entry.first);
  std::stable_sort(order.begin(), order.end(),
                   [](const std::string& a, const std::string& b) { return FamilyRank(a) < FamilyRank(b); });
  std::printf("%-13s %6s %7s %8s %8s %10s %9s %9s %9s\n", "family", "pages", "photos", "IoU>=.95", "IoU>=.90",
              "false/page", "mean IoU", "mean ms", "max ms");
  Tally total;
  for (const std::string& family : order) {
    // The total is added up from the same tallies the rows print, so it is their sum.
    PrintRow(family.c_str(), families.at(family));
    total.Add(families.at(family));
  }
  PrintRow("total", total);
}

// The three numbers come from the detector's own limits and defaults, so the text tracks them.
void PrintUsage(FILE* out) {
  std::fprintf(out,
               "Usage: detect_eval DIR [--tolerance T] [--min-mm M] [--verbose]\n"
               "Runs the photo detector on every page described by DIR/*.json and prints\n"
               "how many photographs it found, per page family.\n"
               "  --tolerance T  lid-colour tolerance, %u..%u (default %u)\n"
               "  --min-mm M     shortest photograph side in millimetres (default %g)\n"
               "  --verbose      one line per page, and each miss and false rectangle\n",
               kMinDetectTolerance, kMaxDetectTolerance, kDefaultDetectTolerance, kDefaultMinMm);
}

// Reads the command line into *settings; false on anything it does not know.
bool ParseArguments(int argc, char** argv, Settings* settings) {
  // Takes values as "--name=value" or "--name value"; the first argument without a leading '-' is
  // the directory.
  bool haveDir = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::string value;
    const size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    // Only these two take values; for them the "=value" part is cut from arg so the comparisons
    // below see the bare name.
    if (name == "--tolerance" || name == "--min-mm") {
      if (equals != std::string::npos) {
        value = arg.substr(equals + 1);
        arg.resize(equals);
      } else if (i + 1 < argc) {
        // The next argument is taken as the value even when it starts with '-'.
        value = argv[++i];
      } else {
        std::fprintf(stderr, "detect_eval: %s needs a value\n", arg.c_str());
        return false;
      }
    }
    char* end = nullptr;
    if (arg == "--tolerance") {
      errno = 0;
      // strtoul accepts a leading '-' and wraps it, hence the explicit value[0] check; errno
      // catches overflow.
      const unsigned long tolerance = std::strtoul(value.c_str(), &end, 10);
      if (value.empty() || *end != '\0' || errno != 0 || value[0] == '-' || tolerance < kMinDetectTolerance ||
          tolerance > kMaxDetectTolerance) {
        std::fprintf(stderr, "detect_eval: the tolerance is a whole number from %u to %u\n", kMinDetectTolerance,
                     kMaxDetectTolerance);
        return false;
      }
      settings->tolerance = static_cast<uint32_t>(tolerance);
    } else if (arg == "--min-mm") {
      const double mm = std::strtod(value.c_str(), &end);
      // Written as !(a && b) so that "nan" also fails.
      if (value.empty() || *end != '\0' || !(mm > 0 && mm <= 1000)) {
        std::fprintf(stderr, "detect_eval: --min-mm takes millimetres above 0, up to 1000\n");
        return false;
      }
      settings->minMm = mm;
    } else if (arg == "--verbose") {
      settings->verbose = true;
    } else if (!arg.empty() && arg[0] == '-') {
      std::fprintf(stderr, "detect_eval: unknown option %s\n", arg.c_str());
      return false;
    } else if (!haveDir) {
      settings->dir = arg;
      haveDir = true;
    } else {
      std::fprintf(stderr, "detect_eval: one directory only\n");
      return false;
    }
  }
  if (!haveDir) std::fprintf(stderr, "detect_eval: no directory given\n");
  return haveDir;
}

}  // namespace

// Exit status 2 for usage errors and an unreadable or empty directory; 0 whenever the pages were
// tried, even if some failed.
int main(int argc, char** argv) {
  // Help is looked for before any parsing, so it wins over other bad arguments.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      PrintUsage(stdout);
      return 0;
    }
  }
  Settings settings;
  if (!ParseArguments(argc, argv, &settings)) {
    PrintUsage(stderr);
    return 2;
  }

  std::vector<std::filesystem::path> descriptions;
  std::error_code code;
  std::filesystem::directory_iterator entries(settings.dir, code);
  // Stops at the first error from the iterator; the check below then reports it.
  for (; !code && entries != std::filesystem::directory_iterator(); entries.increment(code)) {
    const std::filesystem::path& path = entries->path();
    if (path.extension() == ".json") descriptions.push_back(path);
  }
  if (code) {
    std::fprintf(stderr, "detect_eval: cannot read %s: %s\n", settings.dir.c_str(), code.message().c_str());
    return 2;
  }
  if (descriptions.empty()) {
    std::fprintf(stderr, "detect_eval: no *.json page descriptions in %s\n", settings.dir.c_str());
    return 2;
  }
  // Sorted paths give the same page order, and the same verbose output, from run to run.
  std::sort(descriptions.begin(), descriptions.end());

  std::map<std::string, Tally> families;
  size_t errors = 0;
  for (const std::filesystem::path& path : descriptions) {
    std::string family;
    Tally tally;
    std::string error;
    bool evaluated;
    try {
      // Each page is evaluated alone; a failure is counted and the loop goes on.
      evaluated = EvaluatePage(path, settings, &family, &tally, &error);
    } catch (const std::exception& e) {
      // Out of memory on a huge page, most likely; the other pages still count.
      error = e.what();
      evaluated = false;
    }
    if (!evaluated) {
      std::printf("error %s: %s\n", path.filename().c_str(), error.c_str());
      ++errors;
      continue;
    }
    // operator[] starts a new family from a zeroed Tally.
    families[family].Add(tally);
  }

  if (settings.verbose) std::printf("\n");
  std::printf("%zu pages in %s; tolerance %u, shortest side %g mm\n", descriptions.size(), settings.dir.c_str(),
              settings.tolerance, settings.minMm);
  // With every page failed there are no families, and the table is left out.
  if (!families.empty()) PrintTable(families);
  std::printf("mean IoU over photographs matched at IoU >= %.2f; a false rectangle matches none at that IoU\n",
              kMatchIou);
  if (errors != 0) std::printf("%zu pages could not be evaluated (see the error lines)\n", errors);
  return 0;
}
