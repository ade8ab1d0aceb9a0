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
