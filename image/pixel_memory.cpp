#include "image/pixel_memory.h"

namespace {
PixelAllocationGate gGate = nullptr;
}

uint8_t* AllocatePixels(uint32_t bytes) {
  if (gGate != nullptr && !gGate(bytes)) return nullptr;
  // A picture may be 0 pixels wide (a free rotation of a 1-pixel picture);
  // its buffer still has to be a real block.
  return SystemAllocatePixels(bytes != 0 ? bytes : 1);
}

void FreePixels(uint8_t* block) {
  if (block != nullptr) SystemFreePixels(block);
}

void SetPixelAllocationGate(PixelAllocationGate permit) { gGate = permit; }
