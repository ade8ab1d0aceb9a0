// Picture blocks from the C library, for builds outside Windows.
#include <cstdlib>

#include "image/pixel_memory.h"

uint8_t* SystemAllocatePixels(uint32_t bytes) { return static_cast<uint8_t*>(std::malloc(bytes)); }

void SystemFreePixels(uint8_t* block) { std::free(block); }
