// Picture blocks from the process heap.
#include <windows.h>

#include "image/pixel_memory.h"

void* SystemAllocatePixels(uint64_t bytes) {
  if (bytes > SIZE_MAX) return nullptr;
  return HeapAlloc(GetProcessHeap(), 0, static_cast<SIZE_T>(bytes));
}

void SystemFreePixels(void* block) { HeapFree(GetProcessHeap(), 0, block); }
