// The numbers the Image menu's dialogs compute from their controls: the
// Image Size edits (limits, units, keeping the proportions), the Rotate
// Image angle and the Adjust Color offsets.
#pragma once

#include <cstdint>

// The largest value an Image Size edit holds.
constexpr uint32_t kMaxSizeEdit = 65535;

// The value an Image Size edit reading v must show: 1 for 0 (an empty edit
// reads 0), 65535 for anything above it, otherwise v itself.
uint32_t LimitSizeEdit(uint32_t v);

// With "Limit scale." checked, the value for the other edit when one holds
// v: in pixels, the other side scaled as the edited one is, v * otherSide /
// editedSide (truncating; 0 when editedSide is 0); in percent, v itself.
// Sides are the picture's size when the dialog opened.
uint32_t ProportionalSide(uint32_t v, uint32_t editedSide, uint32_t otherSide, bool pixelMode);

// side * percent / 100, truncating: the pixels of a percentage of a side.
uint32_t PercentToPixels(uint32_t percent, uint32_t side);
// pixels * 100 / side, truncating: the percentage of a side; 0 when side is 0.
uint32_t PixelsToPercent(uint32_t pixels, uint32_t side);

// The angle the Rotate Image edit shows for a typed angle: a mod 360.
inline uint32_t ReduceAngle(uint32_t angle) { return angle % 360; }

// The offsets Adjust Color applies: with "Adjust RGB at the same time."
// all three take the moved trackbar's position, else each its own.
struct ColourOffsets {
  int32_t red;
  int32_t green;
  int32_t blue;
};
ColourOffsets ChooseColourOffsets(bool together, int32_t moved, int32_t red, int32_t green, int32_t blue);
