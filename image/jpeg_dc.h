// A JPEG picture at an eighth of its size, read from the DC coefficients
// alone: each pixel is the average colour of one 8 x 8 block. This skips the
// inverse transforms, colour upsampling and nearly all the work a full
// decode does, which makes it the quick way to a preview of a large page.
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/image.h"

// Decodes a baseline, extended or progressive Huffman-coded JPEG of 8-bit
// grey or YCbCr held whole in memory into image (ceil(width / 8) x
// ceil(height / 8) pixels, scale 1.0); fullWidth and fullHeight receive the
// picture's own size. False, with the image unchanged, for anything else
// (other codings, CMYK, damage that leaves no picture) or when the picture
// cannot be allocated. Data cut short decodes as far as it goes.
bool DecodeJpegDc(const uint8_t* data, size_t size, CImage& image, uint32_t* fullWidth, uint32_t* fullHeight);
