// The blocks that hold picture buffers. On Windows they come from the
// process heap; elsewhere from the C library.
//
// A scanned page is about 100 MB, and every undoable change allocates a
// snapshot of it while Undo frees the picture it replaces. Fresh blocks of
// that size cost a page fault per 4 KB on first touch, many times the copy
// itself, so the one most recently freed large block is kept and handed out
// again for a request it fits.
#pragma once

#include <cstdint>

// Returns a block of at least `bytes` bytes (contents undefined), or null.
uint8_t* AllocatePixels(uint32_t bytes);
// Frees a block from AllocatePixels; null is ignored.
void FreePixels(uint8_t* block);
// Gives the kept block, if any, back to the system.
void ReleaseSparePixels();

// The platform's allocator behind AllocatePixels and FreePixels.
void* SystemAllocatePixels(uint64_t bytes);
void SystemFreePixels(void* block);

// Lets tests make allocations fail: while installed, every allocation asks
// `permit` first and fails when it returns false. Pass null to remove it.
using PixelAllocationGate = bool (*)(uint32_t bytes);
void SetPixelAllocationGate(PixelAllocationGate permit);
