#include "image/dialog_values.h"

#include "image/saturating.h"

// Products below are taken in 64 bits: a side above 65535 pixels times an
// edit value would wrap in 32 and give a size unrelated to the one asked for.

uint32_t LimitSizeEdit(uint32_t v) {
  if (v == 0) return 1;
  return v > kMaxSizeEdit ? kMaxSizeEdit : v;
}

uint32_t ProportionalSide(uint32_t v, uint32_t editedSide, uint32_t otherSide, bool pixelMode) {
  if (!pixelMode) return v;
  if (editedSide == 0) return 0;
  return ClampToUint32(uint64_t{v} * otherSide / editedSide);
}

uint32_t PercentToPixels(uint32_t percent, uint32_t side) { return ClampToUint32(uint64_t{side} * percent / 100); }

uint32_t PixelsToPercent(uint32_t pixels, uint32_t side) {
  if (side == 0) return 0;
  return ClampToUint32(uint64_t{pixels} * 100 / side);
}

ColourOffsets ChooseColourOffsets(bool together, int32_t moved, int32_t red, int32_t green, int32_t blue) {
  if (together) return {moved, moved, moved};
  return {red, green, blue};
}
