/*
 * Manages the picture's pixel buffer and its one-level undo snapshot. It sizes buffers, replaces
 * or adopts them, snapshots and restores them, and scales the file's stated resolution to the
 * current size. Buffers come from AllocatePixels and go back through FreePixels, and CImage owns
 * both pixels and undoPixels. SaveUndo must run before any change that Undo is to reverse, and
 * Undo hands the snapshot buffer itself over to the picture rather than copying it.
 */
#include "image/image.h"

#include <cstring>

#include "image/pixel_memory.h"

int ImageBufferSize(uint32_t width, uint32_t height, uint32_t* size) {
  // Worked in 64 bits so that width * 3 cannot wrap; for example, width 5 gives 15 + 3 = 18,
  // masked down to 16 bytes, and height 2 then gives 32.
  const uint64_t stride = (static_cast<uint64_t>(width) * 3u + 3u) & ~uint64_t{3};
  const uint64_t total = stride * height;
  if (total > UINT32_MAX) return 0;
  *size = static_cast<uint32_t>(total);
  return 1;
}

CImage::~CImage() {
  // Frees the picture and the snapshot, so neither buffer outlives the image.
  Clear();
  DiscardUndo();
}

int CImage::SetPixels(uint32_t newWidth, uint32_t newHeight, const uint8_t* source) {
  uint32_t size = 0;
  if (!ImageBufferSize(newWidth, newHeight, &size)) return 0;
  // Allocating before freeing anything means a failure returns with the old picture and size
  // intact.
  uint8_t* block = AllocatePixels(size);
  if (block == nullptr) return 0;
  if (pixels != nullptr) {
    FreePixels(pixels);
    width = height = 0;
    scale = 1.0;
  }
  width = newWidth;
  height = newHeight;
  pixels = block;
  // memcpy copies stride(newWidth) * newHeight bytes, so source must hold a whole padded buffer.
  if (source != nullptr) std::memcpy(pixels, source, size);
  return 1;
}

void CImage::AdoptPixels(uint32_t newWidth, uint32_t newHeight, uint8_t* block) {
  FreePixels(pixels);
  width = newWidth;
  height = newHeight;
  pixels = block;
  scale = 1.0;
}

int CImage::SaveUndo() {
  // Dropped first, so a failed snapshot leaves none rather than an older one.
  DiscardUndo();
  if (pixels == nullptr) return 0;
  uint32_t size = 0;
  // The picture's own buffer fitted, so its size does too.
  ImageBufferSize(width, height, &size);
  uint8_t* block = AllocatePixels(size);
  if (block == nullptr) return 0;
  std::memcpy(block, pixels, size);
  undoWidth = width;
  undoHeight = height;
  undoPixels = block;
  return 1;
}

void CImage::Undo() {
  if (undoPixels != nullptr) {
    FreePixels(pixels);
    width = undoWidth;
    height = undoHeight;
    // Ownership of the snapshot buffer moves to the picture; nulling undoPixels below keeps it
    // from being freed twice.
    pixels = undoPixels;
  }
  undoPixels = nullptr;
}

void CImage::DiscardUndo() {
  if (undoPixels == nullptr) return;
  FreePixels(undoPixels);
  undoPixels = nullptr;
  undoWidth = undoHeight = 0;
}

uint32_t CImage::DotsPerMetre() const {
  if (fileDotsPerMetre == 0 || fileLongSide == 0) return 0;
  const uint64_t longSide = width > height ? width : height;
  // Rounds to nearest: 3780 stated for a long side of 1000, now 500, gives (1890000 + 500) / 1000
  // = 1890.
  const uint64_t scaled = (uint64_t{fileDotsPerMetre} * longSide + fileLongSide / 2) / fileLongSide;
  // A stated resolution never scales down to 0, which would read as none.
  return scaled == 0 ? 1 : scaled > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(scaled);
}

void CImage::Clear() {
  fileDotsPerMetre = fileLongSide = 0;
  if (pixels == nullptr) return;
  FreePixels(pixels);
  pixels = nullptr;
  width = height = 0;
  scale = 1.0;
}
