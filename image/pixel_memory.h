// The blocks that hold picture buffers. On Windows they come from the
// process heap; elsewhere from the C library.
#pragma once

#include <cstdint>

// Returns a block of at least `bytes` bytes (contents undefined), or null.
uint8_t* AllocatePixels(uint32_t bytes);
// Frees a block from AllocatePixels; null is ignored.
void FreePixels(uint8_t* block);

// The platform's allocator behind AllocatePixels and FreePixels.
uint8_t* SystemAllocatePixels(uint32_t bytes);
void SystemFreePixels(uint8_t* block);

// Lets tests make allocations fail: while installed, every allocation asks
// `permit` first and fails when it returns false. Pass null to remove it.
using PixelAllocationGate = bool (*)(uint32_t bytes);
void SetPixelAllocationGate(PixelAllocationGate permit);
