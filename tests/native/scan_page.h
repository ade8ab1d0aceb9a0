// Painted flatbed scans for the photo detector's tests and benchmark: a
// lid with a lamp gradient and sensor noise, prints with or without a white
// border and with the dark line of their cut edge, tilted prints, dust and a
// dark strip along a page edge. Coordinates are picture pixels counted from
// the top; the picture is stored bottom-up as CImage keeps it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

#include "image/image.h"

struct PrintSpec {
  double left, top, width, height;  // before tilting
  double angle = 0;                 // degrees, about the print's centre
  double border = 0;                // white paper frame, pixels
  bool dark = false;                // a dark picture (values 0..60)
  int edge = 45;                    // how much darker than the lid the cut edge is
  double edgeWidth = 1.5;           // pixels
};

class ScanPage {
 public:
  // A lid of the given brightness, brighter by gradient at the top than at
  // the bottom, with Gaussian noise of sigma (the same in all channels).
  ScanPage(uint32_t width, uint32_t height, int lid = 228, int gradient = 10, double sigma = 2.5, uint32_t seed = 1)
      : lid_(lid), gradient_(gradient), sigma_(sigma), seed_(seed) {
    image.SetPixels(width, height, nullptr);
    for (uint32_t y = 0; y < height; ++y) {
      const uint8_t v = Clamp(LidAt(y));
      uint8_t* row = Row(y);
      for (uint32_t x = 0; x < width * 3; ++x) row[x] = v;
    }
  }

  int LidAt(uint32_t y) const {
    return lid_ + gradient_ / 2 - static_cast<int>(std::lround(static_cast<double>(gradient_) * y / image.height));
  }

  uint8_t* Row(uint32_t y) { return image.pixels + size_t{ImageStride(image.width)} * (image.height - 1 - y); }

  // Paints a print, anti-aliased at its edges; returns its bounding box.
  PixelRect AddPrint(const PrintSpec& print) {
    const double cx = print.left + print.width / 2, cy = print.top + print.height / 2;
    const double a = print.angle * 3.14159265358979323846 / 180, c = std::cos(a), s = std::sin(a);
    const double hw = print.width / 2, hh = print.height / 2;
    const double ex = std::fabs(hw * c) + std::fabs(hh * s), ey = std::fabs(hw * s) + std::fabs(hh * c);
    const PixelRect box = {static_cast<int32_t>(std::floor(cx - ex)), static_cast<int32_t>(std::floor(cy - ey)),
                           static_cast<int32_t>(std::ceil(cx + ex)), static_cast<int32_t>(std::ceil(cy + ey))};
    for (int32_t y = std::max(box.top, 0); y < std::min<int32_t>(box.bottom, image.height); ++y) {
      uint8_t* row = Row(static_cast<uint32_t>(y));
      for (int32_t x = std::max(box.left, 0); x < std::min<int32_t>(box.right, image.width); ++x) {
        double colour[3] = {0, 0, 0};
        int covered = 0;
        for (int sy = 0; sy < 4; ++sy) {
          for (int sx = 0; sx < 4; ++sx) {
            const double px = x + (sx + 0.5) / 4 - cx, py = y + (sy + 0.5) / 4 - cy;
            // Into the print's own frame: u across, v down, from its corner.
            const double u = px * c + py * s + hw, v = -px * s + py * c + hh;
            if (u < 0 || v < 0 || u >= print.width || v >= print.height) continue;
            ++covered;
            double rgb[3];
            PrintColour(print, u, v, rgb);
            for (int k = 0; k < 3; ++k) colour[k] += rgb[k];
          }
        }
        if (covered == 0) continue;
        uint8_t* p = row + size_t(x) * 3;
        for (int k = 0; k < 3; ++k) p[k] = Clamp(std::lround((colour[k] + p[k] * (16 - covered)) / 16));
      }
    }
    return {std::max(box.left, 0), std::max(box.top, 0), std::min<int32_t>(box.right, image.width),
            std::min<int32_t>(box.bottom, image.height)};
  }

  // A round dark speck.
  void AddDust(double x, double y, double radius, int value = 90) {
    for (int32_t py = static_cast<int32_t>(y - radius); py <= y + radius; ++py) {
      for (int32_t px = static_cast<int32_t>(x - radius); px <= x + radius; ++px) {
        if (px < 0 || py < 0 || px >= int32_t(image.width) || py >= int32_t(image.height)) continue;
        if ((px - x) * (px - x) + (py - y) * (py - y) > radius * radius) continue;
        uint8_t* p = Row(static_cast<uint32_t>(py)) + size_t(px) * 3;
        p[0] = p[1] = p[2] = static_cast<uint8_t>(value);
      }
    }
  }

  // A dark strip down the left edge, fading into the lid over fade pixels.
  void AddLeftStrip(uint32_t width, uint32_t fade, int value = 40) {
    for (uint32_t y = 0; y < image.height; ++y) {
      uint8_t* row = Row(y);
      for (uint32_t x = 0; x < std::min(image.width, width + fade); ++x) {
        const double t = x < width ? 0.0 : double(x - width) / fade;
        for (int k = 0; k < 3; ++k) row[x * 3 + k] = Clamp(std::lround(value + (row[x * 3 + k] - value) * t));
      }
    }
  }

  // Sensor noise over the whole page; call last.
  void AddNoise() {
    std::mt19937 random(seed_);
    std::normal_distribution<double> noise(0, sigma_);
    for (uint32_t y = 0; y < image.height; ++y) {
      uint8_t* row = Row(y);
      for (uint32_t x = 0; x < image.width; ++x) {
        const long n = std::lround(noise(random));
        for (int k = 0; k < 3; ++k) row[x * 3 + k] = Clamp(row[x * 3 + k] + n);
      }
    }
  }

  CImage image;

 private:
  static uint8_t Clamp(long v) { return static_cast<uint8_t>(std::clamp(v, 0L, 255L)); }

  // The print at (u, v) in its own frame: edge line, paper frame, picture.
  void PrintColour(const PrintSpec& print, double u, double v, double* bgr) const {
    const double d = std::min(std::min(u, v), std::min(print.width - u, print.height - v));
    if (d < print.edgeWidth) {
      bgr[0] = bgr[1] = bgr[2] = lid_ - print.edge;
      return;
    }
    if (d < print.border) {
      bgr[0] = 244, bgr[1] = 247, bgr[2] = 248;
      return;
    }
    // A smooth picture: two slow waves and a darker disc.
    const double wave = std::sin(u / 23.0) * std::cos(v / 31.0);
    const double du = u / print.width - 0.6, dv = v / print.height - 0.4;
    const bool disc = du * du + dv * dv < 0.04;
    if (print.dark) {
      bgr[0] = 25 + 15 * wave, bgr[1] = 30 + 20 * wave, bgr[2] = disc ? 55 : 20 + 10 * wave;
    } else {
      bgr[0] = 150 + 70 * wave, bgr[1] = disc ? 60 : 120 - 50 * wave, bgr[2] = 90 + 60 * std::cos(u / 17.0);
    }
  }

  int lid_;
  int gradient_;
  double sigma_;
  uint32_t seed_;
};
