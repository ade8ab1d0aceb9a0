// Makes picture allocations fail in tests: while a guard lives, only the
// first `allowed` allocations succeed.
#pragma once

#include "image/pixel_memory.h"

inline int gAllowedAllocations = 0;
inline bool AllowCounted(uint32_t) { return gAllowedAllocations-- > 0; }

struct GateGuard {
  explicit GateGuard(int allowed) {
    gAllowedAllocations = allowed;
    SetPixelAllocationGate(AllowCounted);
  }
  ~GateGuard() { SetPixelAllocationGate(nullptr); }
};
