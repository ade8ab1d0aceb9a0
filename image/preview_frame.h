// Fitting a picture into the open dialog's preview frame.
#pragma once

#include <cstdint>

#include "image/image.h"

// The zoom factor that fits a width x height picture into frame with a
// margin of 5 pixels on each side; small pictures are enlarged. 1.0 for an
// empty picture.
double PreviewScale(const PixelRect& frame, uint32_t width, uint32_t height);
// Where a width x height picture drawn at scale stands centred in frame.
void PreviewOrigin(const PixelRect& frame, uint32_t width, uint32_t height, double scale, int32_t* x, int32_t* y);
// Fills target with source's nearest pixels at width x height (source
// column x * source width / width, rows alike). Returns false, target
// unchanged, for an empty source or size or when the block cannot be had.
bool SampleNearest(const CImage& source, uint32_t width, uint32_t height, CImage& target);
