// How the transforms and filters change a picture: they write the new
// picture into a fresh block and keep the old block as the Undo snapshot.
// That is exactly the snapshot SaveUndo would copy, without copying it, and
// the fresh block is usually the old snapshot's block handed back by
// AllocatePixels, so a page-sized change touches no new memory.
#pragma once

#include <cstdint>

#include "image/image.h"
#include "image/pixel_memory.h"

// Gives up the old snapshot, as SaveUndo does, and returns a block for a
// newWidth x newHeight picture; or null (nothing else changed, no snapshot)
// when it cannot be allocated or would not fit in 32 bits.
inline uint8_t* BeginReplacement(CImage& image, uint32_t newWidth, uint32_t newHeight) {
  uint32_t size = 0;
  image.DiscardUndo();
  if (!ImageBufferSize(newWidth, newHeight, &size)) return nullptr;
  return AllocatePixels(size);
}

// Makes block the picture and the old picture the snapshot. `scale` is left
// to the caller.
inline void FinishReplacement(CImage& image, uint32_t newWidth, uint32_t newHeight, uint8_t* block) {
  image.undoWidth = image.width;
  image.undoHeight = image.height;
  image.undoPixels = image.pixels;
  image.width = newWidth;
  image.height = newHeight;
  image.pixels = block;
}
