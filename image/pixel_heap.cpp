// Picture blocks from the C library, for builds outside Windows.
#include <cstdlib>

#include "image/pixel_memory.h"

void* SystemAllocatePixels(uint64_t bytes) {
  return bytes > SIZE_MAX ? nullptr : std::malloc(static_cast<size_t>(bytes));
}

void SystemFreePixels(void* block) { std::free(block); }
