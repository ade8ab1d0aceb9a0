// The in-memory picture: an uncompressed 24-bit bottom-up pixel buffer
// (blue, green, red; rows padded to 4 bytes), its zoom factor and a
// one-level undo snapshot. The buffer is byte for byte the pixel array of a
// bottom-up 24-bit BI_RGB device-independent bitmap.
#pragma once

#include <cstdint>

// A rectangle in picture pixels, lines counted from the top, right and
// bottom exclusive. Same layout as the platform's RECT.
struct PixelRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

// Bytes per buffer row: width * 3 rounded up to a multiple of 4.
// Only meaningful for widths whose row fits in 32 bits (see ImageBufferSize).
inline uint32_t ImageStride(uint32_t width) { return (width * 3u + 3u) & ~3u; }

// Stores stride(width) * height in *size and returns 1, or returns 0 when
// that buffer would not fit in 32 bits.
int ImageBufferSize(uint32_t width, uint32_t height, uint32_t* size);

class CImage {
 public:
  CImage() = default;
  virtual ~CImage();
  CImage(const CImage&) = delete;
  CImage& operator=(const CImage&) = delete;

  // Replaces the picture with a new width x height buffer, copied from
  // source when it is not null. Returns 1, or 0 (picture unchanged) when the
  // buffer cannot be allocated or would not fit in 32 bits.
  int SetPixels(uint32_t newWidth, uint32_t newHeight, const uint8_t* source);

  // Snapshots the picture for Undo. Returns 1, or 0 when the snapshot could
  // not be allocated: then there is no snapshot at all and the caller must
  // not change the picture.
  int SaveUndo();
  // Puts the snapshot back as the picture (no redo); no snapshot afterwards.
  void Undo();
  // Drops the snapshot, if any.
  void DiscardUndo();
  // Drops the picture, leaving an empty image with scale 1.0.
  void Clear();

  // Reading, writing and drawing picture files are the platform's:
  // image/picture_file_win.h.

  // Geometric transforms. Each does nothing to an empty image; otherwise the
  // picture before it becomes the Undo snapshot. When the new picture cannot
  // be allocated the picture stays as it was and no snapshot is left.
  //
  // Scales to newWidth x newHeight by nearest pixels and resets scale to 1.0.
  // A width or height of 0 leaves the picture as it is (snapshot taken).
  void Resize(uint32_t newWidth, uint32_t newHeight);
  // Mirrors the picture left-right.
  void FlipHorizontal();
  // Mirrors the picture top-bottom.
  void FlipVertical();
  // Turns the picture anticlockwise by angle degrees: 90, 180 and 270 exactly,
  // any other angle by nearest pixel onto a canvas that holds the turned
  // picture, empty places filled with background (0x00RRGGBB). An angle that
  // is a multiple of 360 changes nothing and keeps the snapshot.
  void Rotate(uint32_t angle, uint32_t background);

  // Colour filters; the size stays, the snapshot works as for the transforms.
  //
  // Every pixel becomes grey (11 blue + 30 red + 59 green) / 100.
  void Decolourize();
  // Every channel value v <= threshold becomes 255 - v.
  void Invert(uint8_t threshold);
  // Every channel becomes 128 plus its difference to the pixel two places to
  // the right; the last two pixels of a row take the difference between them.
  void Emboss();
  // Adds the offsets to the channels, clamped to 0 ... 255.
  void AdjustColor(int32_t red, int32_t green, int32_t blue);
  // Paints a pixel black when its differences to the pixels on its right and
  // above it (per channel the smaller of those to the pixels one and two
  // away, summed over channels and both directions) exceed threshold, white
  // otherwise; the last two columns and rows keep their colours.
  void EdgeMap(uint8_t threshold);

  // Makes block (stride(w) * h bytes, from AllocatePixels) the picture with
  // scale 1.0, freeing the old one. The snapshot is not touched.
  void AdoptPixels(uint32_t newWidth, uint32_t newHeight, uint8_t* block);

  // The page's resolution in dots per metre: what its file stated, scaled
  // as the picture has been resized since; 0 when the file stated none.
  uint32_t DotsPerMetre() const;

  uint32_t width = 0;
  uint32_t height = 0;
  uint8_t* pixels = nullptr;
  double scale = 1.0;
  // The resolution the picture's file stated (0: none), and the long side
  // of the picture it was stated for. Set by whoever loads the picture.
  uint32_t fileDotsPerMetre = 0;
  uint32_t fileLongSide = 0;
  uint32_t undoWidth = 0;
  uint32_t undoHeight = 0;
  uint8_t* undoPixels = nullptr;
};
