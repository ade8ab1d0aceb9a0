#include "image/pixel_memory.h"

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define PICSELLE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PICSELLE_ASAN 1
#endif
#endif
#if defined(PICSELLE_ASAN)
#include <sanitizer/asan_interface.h>
#endif

namespace {

// Each block starts with a header holding its usable size; the picture
// bytes follow, 16-byte aligned like the block itself.
constexpr size_t kHeaderBytes = 16;
// Smaller blocks are not worth keeping.
constexpr uint32_t kSpareMinimum = 1u << 20;

PixelAllocationGate gGate = nullptr;
uint8_t* gSpare = nullptr;  // a freed block kept for reuse, or null

uint8_t* Base(uint8_t* block) { return block - kHeaderBytes; }
uint32_t Capacity(uint8_t* block) { return *reinterpret_cast<uint32_t*>(Base(block)); }

// A kept block must not be touched by anyone; under AddressSanitizer any
// access to it is reported as a use after free would be.
void Poison(uint8_t* block, bool poisoned) {
#if defined(PICSELLE_ASAN)
  if (poisoned) {
    ASAN_POISON_MEMORY_REGION(block, Capacity(block));
  } else {
    ASAN_UNPOISON_MEMORY_REGION(block, Capacity(block));
  }
#else
  (void)block;
  (void)poisoned;
#endif
}

void SystemFree(uint8_t* block) { SystemFreePixels(Base(block)); }

}  // namespace

uint8_t* AllocatePixels(uint32_t bytes) {
  if (gGate != nullptr && !gGate(bytes)) return nullptr;
  if (gSpare != nullptr) {
    uint8_t* spare = gSpare;
    gSpare = nullptr;
    // Reuse the kept block when the request fits without wasting half of it.
    if (Capacity(spare) >= bytes && Capacity(spare) / 2 <= bytes) {
      Poison(spare, false);
      return spare;
    }
    // Otherwise give it back first, so both never exist at once.
    Poison(spare, false);
    SystemFree(spare);
  }
  void* base = SystemAllocatePixels(uint64_t{bytes} + kHeaderBytes);
  if (base == nullptr) return nullptr;
  *static_cast<uint32_t*>(base) = bytes;
  return static_cast<uint8_t*>(base) + kHeaderBytes;
}

void FreePixels(uint8_t* block) {
  if (block == nullptr) return;
  if (Capacity(block) < kSpareMinimum) {
    SystemFree(block);
    return;
  }
  ReleaseSparePixels();
  gSpare = block;
  Poison(gSpare, true);
}

void ReleaseSparePixels() {
  if (gSpare == nullptr) return;
  Poison(gSpare, false);
  SystemFree(gSpare);
  gSpare = nullptr;
}

void SetPixelAllocationGate(PixelAllocationGate permit) { gGate = permit; }
