// Narrowing with saturation: window coordinates and picture sizes computed
// in wider types come back into 32 bits at the nearest limit, never wrapped.
#pragma once

#include <algorithm>
#include <cstdint>

// A double truncated toward zero into 32 bits, saturating at the limits
// (NaN gives INT32_MIN), so a huge size times a large zoom never overflows.
inline int32_t TruncToInt32(double value) {
  if (!(value > -2147483648.0)) return INT32_MIN;
  if (value >= 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(value);
}

// A 64-bit value clamped into the signed 32-bit range.
inline int32_t ClampToInt32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// A 64-bit value clamped into the unsigned 32-bit range.
inline uint32_t ClampToUint32(uint64_t value) {
  return value > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(value);
}
