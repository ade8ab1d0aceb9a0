// Picture blocks from the process heap.
#include <windows.h>

#include "image/pixel_memory.h"

uint8_t* SystemAllocatePixels(uint32_t bytes) {
  return static_cast<uint8_t*>(HeapAlloc(GetProcessHeap(), 0, bytes));
}

void SystemFreePixels(uint8_t* block) { HeapFree(GetProcessHeap(), 0, block); }
