#include "detect/photo_detect.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

// How the page is read. The lid of a flatbed scanner is a smooth, bright
// surface whose brightness drifts slowly across the page (the lamp); a print
// is anything that differs from it, and the thin dark line of a print's cut
// edge closes it off even where its white border matches the lid. So:
//
// 1. The page is reduced to cells of f x f pixels (about a thousand cells
//    along its long side), keeping each cell's mean colour and the darkest
//    and brightest pixel in it, in one pass over the buffer.
// 2. The lid's colour is fitted over the page as a quadratic surface to the
//    smooth cells near the commonest smooth colour.
// 3. A cell is lid when its mean and its extremes all stay within the
//    tolerance of the lid there. Dark strips along the page's edges (the
//    scanner's frame, a lid not quite closed) are peeled off line by line.
// 4. The lid is flooded from the page's edges, one cell short of anything
//    that is not lid, so a one-cell break in an edge line does not let the
//    flood into a print. Whatever the flood does not reach forms the prints.
// 5. Each print's rectangle, known to a cell, is then refined side by side
//    at full resolution: the outermost line near the side with a few pixels
//    off the lid colour.

namespace {

constexpr uint32_t kCellsAlongLongSide = 1024;
constexpr uint32_t kMinPageSide = 16;

using Colour = std::array<uint8_t, 3>;  // blue, green, red

struct Cells {
  uint32_t f = 1;  // pixels per cell side
  uint32_t w = 0;
  uint32_t h = 0;
  std::vector<Colour> mean;
  std::vector<Colour> low;   // per channel, the darkest value in the cell
  std::vector<Colour> high;  // per channel, the brightest
  size_t At(uint32_t x, uint32_t y) const { return size_t{y} * w + x; }
};

const uint8_t* TopDownRow(const DetectPage& page, uint32_t y) {
  const uint32_t row = page.bottomUp ? page.height - 1 - y : y;
  return page.pixels + size_t{page.stride} * row;
}

// Folds the running sums, minimums and maximums of cells first .. first +
// count - 1, each n pixels wide (N when it is known at compile time), into
// the cells' records.
template <uint32_t N, typename Sum>
void FoldCells(const Sum* sums, const uint8_t* low, const uint8_t* high, uint32_t first, uint32_t count, uint32_t n,
               uint32_t rows, Cells* cells) {
  const uint32_t width = N != 0 ? N : n;
  const float inverse = 1.0f / static_cast<float>(width * rows);
  for (uint32_t cx = first; cx < first + count; ++cx) {
    const size_t base = size_t{cx} * cells->f * 3;
    Colour mean, lows, highs;
    for (uint32_t k = 0; k < 3; ++k) {
      uint32_t total = 0;
      uint8_t lo = 255, hi = 0;
      for (uint32_t i = 0; i < width; ++i) {
        const size_t at = base + i * 3 + k;
        total += sums[at];
        lo = std::min(lo, low[at]);
        hi = std::max(hi, high[at]);
      }
      mean[k] = static_cast<uint8_t>(static_cast<float>(total) * inverse + 0.5f);
      lows[k] = lo;
      highs[k] = hi;
    }
    cells->mean.push_back(mean);
    cells->low.push_back(lows);
    cells->high.push_back(highs);
  }
}

// One pass over the page. Each row is folded byte by byte into running
// sums, minimums and maximums (loops the compiler turns into vector
// instructions); every f rows those are folded across each cell's columns.
template <typename Sum>
void ReduceRows(const DetectPage& page, Cells* cells) {
  const uint32_t f = cells->f, bytes = page.width * 3;
  std::vector<Sum> sums(bytes);
  std::vector<uint8_t> low(bytes), high(bytes);
  for (uint32_t cy = 0; cy < cells->h; ++cy) {
    const uint32_t y0 = cy * f, y1 = std::min(page.height, y0 + f);
    {
      const uint8_t* p = TopDownRow(page, y0);
      for (uint32_t i = 0; i < bytes; ++i) sums[i] = p[i];
      std::copy_n(p, bytes, low.data());
      std::copy_n(p, bytes, high.data());
    }
    for (uint32_t y = y0 + 1; y < y1; ++y) {
      const uint8_t* __restrict p = TopDownRow(page, y);
      Sum* __restrict sum = sums.data();
      uint8_t* __restrict lo = low.data();
      uint8_t* __restrict hi = high.data();
      for (uint32_t i = 0; i < bytes; ++i) {
        sum[i] = static_cast<Sum>(sum[i] + p[i]);
        lo[i] = std::min(lo[i], p[i]);
        hi[i] = std::max(hi[i], p[i]);
      }
    }
    const uint32_t rows = y1 - y0, fullCells = page.width / f;
    switch (f) {  // the common cell sizes unrolled
      case 2: FoldCells<2>(sums.data(), low.data(), high.data(), 0, fullCells, f, rows, cells); break;
      case 3: FoldCells<3>(sums.data(), low.data(), high.data(), 0, fullCells, f, rows, cells); break;
      case 4: FoldCells<4>(sums.data(), low.data(), high.data(), 0, fullCells, f, rows, cells); break;
      case 5: FoldCells<5>(sums.data(), low.data(), high.data(), 0, fullCells, f, rows, cells); break;
      case 6: FoldCells<6>(sums.data(), low.data(), high.data(), 0, fullCells, f, rows, cells); break;
      case 7: FoldCells<7>(sums.data(), low.data(), high.data(), 0, fullCells, f, rows, cells); break;
      case 8: FoldCells<8>(sums.data(), low.data(), high.data(), 0, fullCells, f, rows, cells); break;
      default: FoldCells<0>(sums.data(), low.data(), high.data(), 0, fullCells, f, rows, cells); break;
    }
    // The last cell of the row may be narrower.
    if (fullCells < cells->w) {
      FoldCells<0>(sums.data(), low.data(), high.data(), fullCells, 1, page.width - fullCells * f, rows, cells);
    }
  }
}

Cells ReduceToCells(const DetectPage& page) {
  Cells cells;
  const uint32_t longSide = std::max(page.width, page.height);
  cells.f = std::max<uint32_t>(1, (longSide + kCellsAlongLongSide - 1) / kCellsAlongLongSide);
  cells.w = (page.width + cells.f - 1) / cells.f;
  cells.h = (page.height + cells.f - 1) / cells.f;
  const size_t count = size_t{cells.w} * cells.h;
  // Filled in order, cell row by cell row.
  cells.mean.reserve(count);
  cells.low.reserve(count);
  cells.high.reserve(count);
  // Sixteen rows of bytes still fit 16-bit sums.
  if (cells.f <= 16) {
    ReduceRows<uint16_t>(page, &cells);
  } else {
    ReduceRows<uint32_t>(page, &cells);
  }
  return cells;
}

int Sum(const Colour& c) { return c[0] + c[1] + c[2]; }

int MaxChannelDifference(const Colour& a, const Colour& b) {
  return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

// The lid's colour over the page: per channel, c0 + c1 x + c2 y + c3 x^2 +
// c4 x y + c5 y^2 with x and y running from -1 to 1 across the cells.
struct LidSurface {
  std::array<std::array<double, 6>, 3> c{};
};

std::array<double, 6> Terms(const Cells& cells, uint32_t cx, uint32_t cy) {
  const double x = cells.w > 1 ? 2.0 * cx / (cells.w - 1) - 1.0 : 0.0;
  const double y = cells.h > 1 ? 2.0 * cy / (cells.h - 1) - 1.0 : 0.0;
  return {1.0, x, y, x * x, x * y, y * y};
}

// A smooth cell the lid's surface is fitted to.
struct Sample {
  uint32_t cx, cy;
};

// The lid never strays far from its commonest colour: a surface pulled
// away by something else is held to within reach of it.
struct LidRange {
  Colour centre;
  int reach;
  uint8_t Hold(int k, double v) const {
    const double low = std::max(0, centre[k] - reach), high = std::min(255, centre[k] + reach);
    return static_cast<uint8_t>(std::clamp(v + 0.5, low, high + 0.49));
  }
};

Colour SurfaceAt(const LidSurface& surface, const LidRange& range, const std::array<double, 6>& terms) {
  Colour out;
  for (int k = 0; k < 3; ++k) {
    double v = 0;
    for (int i = 0; i < 6; ++i) v += surface.c[k][i] * terms[i];
    out[k] = range.Hold(k, v);
  }
  return out;
}

// Least squares over the chosen samples; false when they do not pin the
// surface down (too few, or all in a line).
bool FitSurface(const Cells& cells, const std::vector<Sample>& samples, const std::vector<uint8_t>& chosen,
                LidSurface* surface) {
  double a[6][6] = {};
  double rhs[3][6] = {};
  size_t n = 0;
  for (size_t s = 0; s < samples.size(); ++s) {
    if (!chosen[s]) continue;
    ++n;
    const auto t = Terms(cells, samples[s].cx, samples[s].cy);
    const Colour& mean = cells.mean[cells.At(samples[s].cx, samples[s].cy)];
    for (int i = 0; i < 6; ++i) {
      for (int j = i; j < 6; ++j) a[i][j] += t[i] * t[j];
      for (int k = 0; k < 3; ++k) rhs[k][i] += t[i] * mean[k];
    }
  }
  if (n < 32) return false;
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < i; ++j) a[i][j] = a[j][i];
  }
  // Gaussian elimination with partial pivoting, three right-hand sides.
  for (int col = 0; col < 6; ++col) {
    int pivot = col;
    for (int row = col + 1; row < 6; ++row) {
      if (std::fabs(a[row][col]) > std::fabs(a[pivot][col])) pivot = row;
    }
    if (std::fabs(a[pivot][col]) < 1e-9 * static_cast<double>(n)) return false;
    std::swap(a[pivot], a[col]);
    for (auto& r : rhs) std::swap(r[pivot], r[col]);
    for (int row = col + 1; row < 6; ++row) {
      const double m = a[row][col] / a[col][col];
      for (int j = col; j < 6; ++j) a[row][j] -= m * a[col][j];
      for (auto& r : rhs) r[row] -= m * r[col];
    }
  }
  for (int k = 0; k < 3; ++k) {
    for (int row = 5; row >= 0; --row) {
      double v = rhs[k][row];
      for (int j = row + 1; j < 6; ++j) v -= a[row][j] * surface->c[k][j];
      surface->c[k][row] = v / a[row][row];
    }
  }
  return true;
}

// The surface cell by cell: along a row it is a quadratic in x alone.
std::vector<Colour> EvaluateSurface(const Cells& cells, const LidSurface& surface, const LidRange& range) {
  std::vector<Colour> lid(cells.mean.size());
  std::vector<float> xs(cells.w);
  for (uint32_t cx = 0; cx < cells.w; ++cx) xs[cx] = static_cast<float>(Terms(cells, cx, 0)[1]);
  float low[3], high[3];
  for (int k = 0; k < 3; ++k) {
    low[k] = static_cast<float>(std::max(0, range.centre[k] - range.reach));
    high[k] = static_cast<float>(std::min(255, range.centre[k] + range.reach));
  }
  for (uint32_t cy = 0; cy < cells.h; ++cy) {
    const double y = Terms(cells, 0, cy)[2];
    Colour* row = lid.data() + cells.At(0, cy);
    for (int k = 0; k < 3; ++k) {
      const auto& c = surface.c[k];
      const float c0 = static_cast<float>(c[0] + c[2] * y + c[5] * y * y);
      const float c1 = static_cast<float>(c[1] + c[4] * y), c2 = static_cast<float>(c[3]);
      for (uint32_t cx = 0; cx < cells.w; ++cx) {
        const float v = c0 + (c1 + c2 * xs[cx]) * xs[cx];
        row[cx][k] = static_cast<uint8_t>(std::clamp(v, low[k], high[k]) + 0.5f);
      }
    }
  }
  return lid;
}

// Whether a colour could be the lid's: the lid is white or a light grey,
// at most slightly tinted.
bool LidLike(const Colour& c, int tolerance) {
  const int low = std::min({c[0], c[1], c[2]}), high = std::max({c[0], c[1], c[2]});
  return low >= 96 && high - low <= tolerance;
}

// The lid colour of every cell, fitted to the smooth cells of every fourth
// row and column (plenty for a surface of six terms).
std::vector<Colour> FitLid(const Cells& cells, int tolerance) {
  constexpr uint32_t kStep = 4;
  std::vector<Sample> samples;
  samples.reserve((size_t{cells.w} / kStep + 1) * (cells.h / kStep + 1));
  // Brightness histograms of the smooth samples: all of them, and those of
  // a lid's colour, which count four times near the page's edges, where
  // there is lid around the prints.
  std::array<uint32_t, 256> all{}, lidLike{};
  uint32_t lidLikeCount = 0;
  const uint32_t bandX = std::max<uint32_t>(1, cells.w / 16), bandY = std::max<uint32_t>(1, cells.h / 16);
  for (uint32_t cy = 0; cy < cells.h; cy += kStep) {
    for (uint32_t cx = 0; cx < cells.w; cx += kStep) {
      const size_t at = cells.At(cx, cy);
      if (MaxChannelDifference(cells.high[at], cells.low[at]) > 2 * tolerance) continue;
      samples.push_back({cx, cy});
      const int brightness = Sum(cells.mean[at]) / 3;
      ++all[brightness];
      if (LidLike(cells.mean[at], tolerance)) {
        const bool band = cx < bandX || cy < bandY || cx + bandX >= cells.w || cy + bandY >= cells.h;
        lidLike[brightness] += band ? 4 : 1;
        ++lidLikeCount;
      }
    }
  }
  const auto& histogram = lidLikeCount * 50 >= samples.size() ? lidLike : all;
  // The commonest brightness, over a window of five levels.
  int peak = 255;
  uint32_t best = 0;
  for (int v = 0; v < 256; ++v) {
    uint32_t window = 0;
    for (int d = -2; d <= 2; ++d) {
      if (v + d >= 0 && v + d < 256) window += histogram[v + d];
    }
    if (window >= best) {
      best = window;
      peak = v;
    }
  }
  // Its colour: the per-channel median of the samples of that brightness.
  std::array<std::array<uint32_t, 256>, 3> channels{};
  uint32_t near = 0;
  for (const Sample& sample : samples) {
    const Colour& mean = cells.mean[cells.At(sample.cx, sample.cy)];
    if (std::abs(Sum(mean) / 3 - peak) <= tolerance / 2 && (&histogram == &all || LidLike(mean, tolerance))) {
      ++near;
      for (int k = 0; k < 3; ++k) ++channels[k][mean[k]];
    }
  }
  Colour colour = {static_cast<uint8_t>(peak), static_cast<uint8_t>(peak), static_cast<uint8_t>(peak)};
  for (int k = 0; k < 3 && near > 0; ++k) {
    uint32_t seen = 0;
    for (int v = 0; v < 256; ++v) {
      seen += channels[k][v];
      if (2 * seen >= near) {
        colour[k] = static_cast<uint8_t>(v);
        break;
      }
    }
  }

  // The surface through the samples near the lid, three times, each later
  // time only through the samples close to the surface before.
  const LidRange range = {colour, 2 * tolerance};
  std::vector<Colour> expected(samples.size(), colour);
  std::vector<uint8_t> chosen(samples.size());
  LidSurface surface;
  bool fitted = false;
  for (int pass = 0; pass < 3; ++pass) {
    const int limit = pass == 0 ? tolerance : std::max(2, tolerance / 2);
    for (size_t i = 0; i < samples.size(); ++i) {
      chosen[i] = MaxChannelDifference(cells.mean[cells.At(samples[i].cx, samples[i].cy)], expected[i]) <= limit;
    }
    LidSurface next;
    if (!FitSurface(cells, samples, chosen, &next)) break;
    surface = next;
    fitted = true;
    for (size_t i = 0; i < samples.size(); ++i) {
      expected[i] = SurfaceAt(surface, range, Terms(cells, samples[i].cx, samples[i].cy));
    }
  }
  if (!fitted) return std::vector<Colour>(cells.mean.size(), colour);
  return EvaluateSurface(cells, surface, range);
}

// Every pixel of the cell within the tolerance of the lid, channel by channel.
bool IsLidCell(const Cells& cells, const std::vector<Colour>& lid, size_t at, int tolerance) {
  for (int k = 0; k < 3; ++k) {
    if (lid[at][k] - cells.low[at][k] > tolerance || cells.high[at][k] - lid[at][k] > tolerance) return false;
  }
  return true;
}

// The part of the page inside the dark strips along its edges, in cells,
// right and bottom exclusive.
struct CellBox {
  uint32_t left, top, right, bottom;
};

// A strip along an edge is a line of cells nearly all off the lid; the
// peeling goes on through its softer inner side while most of each line
// stays off the lid, and never deeper than a sixteenth of the page.
CellBox PeelEdgeStrips(const Cells& cells, const std::vector<uint8_t>& isLid) {
  CellBox box = {0, 0, cells.w, cells.h};
  auto offShare = [&](bool column, uint32_t line) {
    uint32_t off = 0, n = 0;
    const uint32_t from = column ? box.top : box.left, to = column ? box.bottom : box.right;
    for (uint32_t i = from; i < to; ++i, ++n) {
      off += !isLid[column ? cells.At(line, i) : cells.At(i, line)];
    }
    return n == 0 ? 0.0 : static_cast<double>(off) / n;
  };
  const uint32_t maxDepthX = cells.w / 16, maxDepthY = cells.h / 16;
  bool peeling[4] = {};
  for (bool changed = true; changed;) {
    changed = false;
    auto tryPeel = [&](int side, bool column, uint32_t line, uint32_t depth, uint32_t maxDepth) {
      if (depth >= maxDepth) return false;
      const double share = offShare(column, line);
      if (share >= 0.9 || (peeling[side] && share >= 0.7)) {
        peeling[side] = true;
        return true;
      }
      return false;
    };
    if (box.right - box.left > 2 && tryPeel(0, true, box.left, box.left, maxDepthX)) ++box.left, changed = true;
    if (box.right - box.left > 2 && tryPeel(1, true, box.right - 1, cells.w - box.right, maxDepthX)) {
      --box.right, changed = true;
    }
    if (box.bottom - box.top > 2 && tryPeel(2, false, box.top, box.top, maxDepthY)) ++box.top, changed = true;
    if (box.bottom - box.top > 2 && tryPeel(3, false, box.bottom - 1, cells.h - box.bottom, maxDepthY)) {
      --box.bottom, changed = true;
    }
  }
  return box;
}

// Cells the flood reaches from the edges of the box: lid cells with no
// off-lid cell beside them (outside the box counts as lid).
std::vector<uint8_t> FloodLid(const Cells& cells, const std::vector<uint8_t>& isLid, const CellBox& box) {
  // 1 where the flood may go, 2 where it has been.
  std::vector<uint8_t> state(cells.mean.size());
  for (uint32_t y = box.top; y < box.bottom; ++y) {
    const uint8_t* row = isLid.data() + cells.At(0, y);
    const uint8_t* above = y > box.top ? row - cells.w : row;
    const uint8_t* below = y + 1 < box.bottom ? row + cells.w : row;
    uint8_t* out = state.data() + cells.At(0, y);
    for (uint32_t x = box.left; x < box.right; ++x) {
      const uint8_t left = x > box.left ? row[x - 1] : 1, right = x + 1 < box.right ? row[x + 1] : 1;
      out[x] = row[x] & above[x] & below[x] & left & right;
    }
  }
  std::vector<uint32_t> stack;
  auto push = [&](uint32_t x, uint32_t y) {
    const size_t at = cells.At(x, y);
    if (state[at] == 1) {
      state[at] = 2;
      stack.push_back(static_cast<uint32_t>(at));
    }
  };
  for (uint32_t x = box.left; x < box.right; ++x) {
    push(x, box.top);
    push(x, box.bottom - 1);
  }
  for (uint32_t y = box.top; y < box.bottom; ++y) {
    push(box.left, y);
    push(box.right - 1, y);
  }
  while (!stack.empty()) {
    const uint32_t at = stack.back();
    stack.pop_back();
    const uint32_t x = at % cells.w, y = at / cells.w;
    if (x > box.left) push(x - 1, y);
    if (x + 1 < box.right) push(x + 1, y);
    if (y > box.top) push(x, y - 1);
    if (y + 1 < box.bottom) push(x, y + 1);
  }
  for (uint8_t& v : state) v = v == 2;
  return state;
}

// One print as the cells see it: the box of its off-lid cells.
struct Blob {
  CellBox box;
  uint32_t offCells;
};

std::vector<Blob> FindBlobs(const Cells& cells, const std::vector<uint8_t>& isLid, const std::vector<uint8_t>& reached,
                            const CellBox& box) {
  std::vector<uint8_t> seen(reached);
  std::vector<Blob> blobs;
  std::vector<uint32_t> stack;
  for (uint32_t y = box.top; y < box.bottom; ++y) {
    for (uint32_t x = box.left; x < box.right; ++x) {
      if (seen[cells.At(x, y)]) continue;
      Blob blob = {{UINT32_MAX, UINT32_MAX, 0, 0}, 0};
      seen[cells.At(x, y)] = 1;
      stack.push_back(static_cast<uint32_t>(cells.At(x, y)));
      while (!stack.empty()) {
        const uint32_t at = stack.back();
        stack.pop_back();
        const uint32_t cx = at % cells.w, cy = at / cells.w;
        if (!isLid[at]) {
          ++blob.offCells;
          blob.box.left = std::min(blob.box.left, cx);
          blob.box.top = std::min(blob.box.top, cy);
          blob.box.right = std::max(blob.box.right, cx + 1);
          blob.box.bottom = std::max(blob.box.bottom, cy + 1);
        }
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            const int64_t nx = int64_t{cx} + dx, ny = int64_t{cy} + dy;
            if (nx < box.left || nx >= box.right || ny < box.top || ny >= box.bottom) continue;
            const size_t next = cells.At(static_cast<uint32_t>(nx), static_cast<uint32_t>(ny));
            if (!seen[next]) {
              seen[next] = 1;
              stack.push_back(static_cast<uint32_t>(next));
            }
          }
        }
      }
      if (blob.offCells > 0) blobs.push_back(blob);
    }
  }
  return blobs;
}

// Full-resolution refinement of one side: counts the pixels off the lid on
// each line of a narrow window across the side, from the outside in.
class SideRefiner {
 public:
  SideRefiner(const DetectPage& page, const Cells& cells, const std::vector<Colour>& lid, int tolerance)
      : page_(page), cells_(cells), lid_(lid), tolerance_(tolerance) {}

  bool OffLid(uint32_t x, uint32_t y, const uint8_t* row) const {
    const auto& base = lid_[cells_.At(x / cells_.f, y / cells_.f)];
    const uint8_t* p = row + size_t{x} * 3;
    return std::abs(p[0] - base[0]) > tolerance_ || std::abs(p[1] - base[1]) > tolerance_ ||
           std::abs(p[2] - base[2]) > tolerance_;
  }

  // Pixels off the lid on row y between x0 and x1.
  uint32_t CountRow(uint32_t y, uint32_t x0, uint32_t x1) const {
    const uint8_t* row = TopDownRow(page_, y);
    uint32_t n = 0;
    for (uint32_t x = x0; x < x1; ++x) n += OffLid(x, y, row);
    return n;
  }

  // For each column of [x0, x1), the pixels off the lid between rows y0 and y1.
  std::vector<uint32_t> CountColumns(uint32_t x0, uint32_t x1, uint32_t y0, uint32_t y1) const {
    std::vector<uint32_t> counts(x1 - x0);
    for (uint32_t y = y0; y < y1; ++y) {
      const uint8_t* row = TopDownRow(page_, y);
      for (uint32_t x = x0; x < x1; ++x) counts[x - x0] += OffLid(x, y, row);
    }
    return counts;
  }

 private:
  const DetectPage& page_;
  const Cells& cells_;
  const std::vector<Colour>& lid_;
  int tolerance_;
};

uint32_t LineThreshold(uint32_t span) { return std::max<uint32_t>(4, span / 64); }

// The print's rectangle in pixels: the blob's cells, each side moved to the
// outermost line within a cell and a bit of it that has a few pixels off
// the lid. A side with no such line keeps the cells' edge.
PixelRect RefineRect(const SideRefiner& refiner, const Cells& cells, const CellBox& blob, const CellBox& limits,
                     const DetectPage& page) {
  const uint32_t f = cells.f, reach = f + 2;
  const uint32_t minX = limits.left * f, maxX = std::min(page.width, limits.right * f);
  const uint32_t minY = limits.top * f, maxY = std::min(page.height, limits.bottom * f);
  uint32_t left = blob.left * f, right = std::min(page.width, blob.right * f);
  uint32_t top = blob.top * f, bottom = std::min(page.height, blob.bottom * f);

  {  // top and bottom, across the cells' columns
    const uint32_t need = LineThreshold(right - left);
    const uint32_t from = top > minY + reach ? top - reach : minY;
    const uint32_t to = std::min(bottom, top + reach);
    for (uint32_t y = from; y < to; ++y) {
      if (refiner.CountRow(y, left, right) >= need) {
        top = y;
        break;
      }
    }
    const uint32_t last = std::min(maxY, bottom + reach);
    const uint32_t first = bottom > top + reach ? bottom - reach : top + 1;
    for (uint32_t y = last; y > first; --y) {
      if (refiner.CountRow(y - 1, left, right) >= need) {
        bottom = y;
        break;
      }
    }
  }
  {  // left and right, down the refined rows
    const uint32_t need = LineThreshold(bottom - top);
    const uint32_t from = left > minX + reach ? left - reach : minX;
    const uint32_t to = std::min(right, left + reach);
    const auto leftCounts = refiner.CountColumns(from, to, top, bottom);
    for (uint32_t x = from; x < to; ++x) {
      if (leftCounts[x - from] >= need) {
        left = x;
        break;
      }
    }
    const uint32_t last = std::min(maxX, right + reach);
    const uint32_t first = right > left + reach ? right - reach : left + 1;
    const auto rightCounts = refiner.CountColumns(first, last, top, bottom);
    for (uint32_t x = last; x > first; --x) {
      if (rightCounts[x - 1 - first] >= need) {
        right = x;
        break;
      }
    }
  }
  return {static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right),
          static_cast<int32_t>(bottom)};
}

// A white paper frame around a print's picture, on a lid of nearly the same
// white, with a faint cut edge: the cells may see only the picture. Lines
// averaged along a whole side show what single pixels cannot: beyond the
// picture, a run of uniform lines a little brighter than the lid (the
// paper), then the cut edge (a darker line) or a step down to the lid.
class PaperFrame {
 public:
  PaperFrame(const DetectPage& page, const Cells& cells, const std::vector<Colour>& lid, int tolerance)
      : page_(page), cells_(cells), lid_(lid), tolerance_(tolerance) {}

  // How far the side (0 left, 1 top, 2 right, 3 bottom) of rect moves out
  // to take in a paper frame, within limits (pixels); 0 when there is none.
  uint32_t Extension(const PixelRect& rect, int side, const PixelRect& limits) const {
    const bool vertical = side == 0 || side == 2;  // the side is a column
    const int32_t from = vertical ? rect.top : rect.left, to = vertical ? rect.bottom : rect.right;
    const int32_t trim = (to - from) / 8;
    const int32_t spanFrom = from + trim, spanTo = to - trim;
    if (spanTo - spanFrom < 16) return 0;
    const int32_t edge = side == 0 ? rect.left : side == 1 ? rect.top : side == 2 ? rect.right - 1 : rect.bottom - 1;
    const int32_t step = side < 2 ? -1 : 1;
    const int32_t room = side == 0 ? rect.left - limits.left : side == 1 ? rect.top - limits.top
                         : side == 2 ? limits.right - rect.right : limits.bottom - rect.bottom;
    const int32_t shortSide = std::min(rect.right - rect.left, rect.bottom - rect.top);
    // A frame is at most about a third of the picture's short side.
    const int32_t reach = std::min(room, shortSide / 3);
    if (reach < 8) return 0;

    // Lines are measured as the search comes to them: most sides have lid
    // right beyond them, and the search ends at the first line.
    std::vector<Line> lines(static_cast<size_t>(reach));
    std::vector<uint8_t> measured(static_cast<size_t>(reach));
    auto line = [&](int32_t i) -> const Line& {
      if (!measured[i]) {
        lines[i] = Measure(vertical, edge + step * (i + 1), spanFrom, spanTo);
        measured[i] = 1;
      }
      return lines[i];
    };
    auto paper = [&](int32_t i) { return line(i).uniform && line(i).deviation >= 3; };
    int32_t d = 0;
    // The picture's own edge may blur into the first lines.
    const int32_t blur = std::max<int32_t>(4, static_cast<int32_t>(cells_.f) + 1);
    while (d < blur && d < reach && !paper(d)) ++d;
    const int32_t paperFrom = d;
    while (d < reach && paper(d)) ++d;
    if (d - paperFrom < 2) return 0;
    const int32_t paperEnd = d;
    // The cut edge: the darkest line soon after the paper, when darker than
    // the lid; the lid must follow.
    const int32_t zoneEnd = std::min(reach, paperEnd + std::max<int32_t>(6, 2 * static_cast<int32_t>(cells_.f)));
    int32_t darkest = -1;
    for (int32_t i = paperEnd; i < zoneEnd; ++i) {
      if (line(i).deviation <= -4 && (darkest < 0 || line(i).deviation < line(darkest).deviation)) darkest = i;
    }
    const int32_t end = darkest >= 0 ? darkest + 1 : paperEnd;
    for (int32_t i = end; i < std::min(reach, zoneEnd + 4); ++i) {
      if (line(i).uniform && std::fabs(line(i).deviation) <= 3) return static_cast<uint32_t>(end);
    }
    return 0;
  }

 private:
  struct Line {
    double deviation = 0;  // mean brightness above the lid's
    bool uniform = false;  // nearly every pixel close to the mean
  };

  Line Measure(bool column, int32_t at, int32_t from, int32_t to) const {
    Line line;
    std::vector<int> values;
    values.reserve(static_cast<size_t>(to - from));
    double lidSum = 0;
    for (int32_t i = from; i < to; ++i) {
      const uint32_t x = static_cast<uint32_t>(column ? at : i), y = static_cast<uint32_t>(column ? i : at);
      const uint8_t* p = TopDownRow(page_, y) + size_t{x} * 3;
      values.push_back(p[0] + p[1] + p[2]);
      lidSum += Sum(lid_[cells_.At(x / cells_.f, y / cells_.f)]);
    }
    double sum = 0;
    for (int v : values) sum += v;
    const double mean = sum / values.size();
    size_t close = 0;
    for (int v : values) close += std::fabs(v - mean) <= 1.5 * tolerance_;
    line.deviation = (mean - lidSum / values.size()) / 3;
    line.uniform = close * 100 >= values.size() * 97;
    return line;
  }

  const DetectPage& page_;
  const Cells& cells_;
  const std::vector<Colour>& lid_;
  int tolerance_;
};

bool Overlap(const PixelRect& a, const PixelRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Each side of each rectangle moved out over a paper frame, unless that
// would reach another rectangle.
void TakeInPaperFrames(const PaperFrame& frame, const PixelRect& limits, std::vector<PixelRect>* rects) {
  for (size_t i = 0; i < rects->size(); ++i) {
    PixelRect grown = (*rects)[i];
    const PixelRect rect = grown;
    grown.left -= static_cast<int32_t>(frame.Extension(rect, 0, limits));
    grown.top -= static_cast<int32_t>(frame.Extension(rect, 1, limits));
    grown.right += static_cast<int32_t>(frame.Extension(rect, 2, limits));
    grown.bottom += static_cast<int32_t>(frame.Extension(rect, 3, limits));
    bool clear = true;
    for (size_t j = 0; j < rects->size() && clear; ++j) clear = j == i || !Overlap(grown, (*rects)[j]);
    if (clear) (*rects)[i] = grown;
  }
}

bool Contains(const CellBox& outer, const CellBox& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

}  // namespace

std::vector<PixelRect> DetectPhotos(const DetectPage& page, const DetectOptions& options) {
  std::vector<PixelRect> found;
  if (page.pixels == nullptr || page.width < kMinPageSide || page.height < kMinPageSide) return found;
  const int tolerance = static_cast<int>(std::clamp(options.tolerance, kMinDetectTolerance, kMaxDetectTolerance));

  const Cells cells = ReduceToCells(page);
  const auto lid = FitLid(cells, tolerance);
  std::vector<uint8_t> isLid(cells.mean.size());
  for (size_t i = 0; i < isLid.size(); ++i) isLid[i] = IsLidCell(cells, lid, i, tolerance);
  const CellBox box = PeelEdgeStrips(cells, isLid);
  const auto reached = FloodLid(cells, isLid, box);

  std::vector<Blob> blobs = FindBlobs(cells, isLid, reached, box);
  const uint64_t minSide = std::max<uint32_t>(options.minSide, 1);
  std::vector<CellBox> prints;
  for (const Blob& blob : blobs) {
    const uint32_t w = blob.box.right - blob.box.left, h = blob.box.bottom - blob.box.top;
    if (uint64_t{w} * cells.f < minSide || uint64_t{h} * cells.f < minSide) continue;
    // Hairs and the curled ends of strips cover little of their box.
    if (uint64_t{blob.offCells} * 10 < uint64_t{w} * h * 3) continue;
    prints.push_back(blob.box);
  }
  const SideRefiner refiner(page, cells, lid, tolerance);
  for (size_t i = 0; i < prints.size(); ++i) {
    bool nested = false;
    for (size_t j = 0; j < prints.size() && !nested; ++j) {
      nested = j != i && Contains(prints[j], prints[i]) && (!Contains(prints[i], prints[j]) || j < i);
    }
    if (!nested) found.push_back(RefineRect(refiner, cells, prints[i], box, page));
  }
  const PixelRect limits = {static_cast<int32_t>(box.left * cells.f), static_cast<int32_t>(box.top * cells.f),
                            static_cast<int32_t>(std::min(page.width, box.right * cells.f)),
                            static_cast<int32_t>(std::min(page.height, box.bottom * cells.f))};
  TakeInPaperFrames(PaperFrame(page, cells, lid, tolerance), limits, &found);
  return found;
}
