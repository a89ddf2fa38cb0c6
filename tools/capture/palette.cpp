// palette.cpp - reduceColours, writePalettePng (through the tools' one PNG writer).
#include "palette.h"

#include <algorithm>

namespace capture {

namespace {

// Reduces a picture to a small palette and writes the result as a palette PNG. Pixels are first
// counted into a coarse histogram, whose occupied bins start out as one box. Boxes are split until
// there are enough of them or none can be split further, and each box then yields one palette
// entry. The bins decide the grouping alone: colours are averaged from the full 8-bit sums, and
// pixels are matched by their exact RGB value. measure must run again whenever a box's bins
// change, as the choice of the next split reads axis and spread.
constexpr int LevelBits = 6;  // histogram bits per channel
constexpr int Levels = 1 << LevelBits;
constexpr int Bins = Levels * Levels * Levels;

struct Bin {
  uint64_t count = 0;
  uint64_t sum[3] = {0, 0, 0};  // of the full 8-bit values
};

// Packs the top six bits of each channel, red highest. For example (255, 128, 0) gives levels 63,
// 32, 0 and bin 63 * 4096 + 32 * 64 = 260096; levelOf takes a level back out.
int binOf(const uint8_t* rgb) {
  const int shift = 8 - LevelBits;
  return ((rgb[0] >> shift) << (2 * LevelBits)) | ((rgb[1] >> shift) << LevelBits) | (rgb[2] >> shift);
}

int levelOf(int bin, int channel) { return (bin >> (LevelBits * (2 - channel))) & (Levels - 1); }

struct Box {
  std::vector<int> bins;  // occupied bins inside
  uint64_t pixels = 0;
  int axis = 0;    // channel with the widest level range
  int spread = 0;  // that range, levels
};

void measure(Box& box) {
  int low[3] = {Levels, Levels, Levels}, high[3] = {-1, -1, -1};
  for (const int bin : box.bins)
    for (int c = 0; c < 3; ++c) {
      low[c] = std::min(low[c], levelOf(bin, c));
      high[c] = std::max(high[c], levelOf(bin, c));
    }
  // Starting below zero lets even a one-bin box, with spread 0, set its axis. On a tie the earlier
  // channel stays.
  box.spread = -1;
  for (int c = 0; c < 3; ++c)
    if (high[c] - low[c] > box.spread) {
      box.spread = high[c] - low[c];
      box.axis = c;
    }
}

}  // namespace

PalettePicture reduceColours(const Picture& picture, int maxColours) {
  PalettePicture reduced;
  if (picture.width <= 0 || picture.height <= 0) return reduced;
  maxColours = std::clamp(maxColours, 1, MaxPaletteColours);
  std::vector<Bin> histogram(Bins);
  const size_t pixels = size_t(picture.width) * size_t(picture.height);
  for (size_t i = 0; i < pixels; ++i) {
    const uint8_t* rgb = &picture.rgb[i * 3];
    Bin& bin = histogram[size_t(binOf(rgb))];
    bin.count += 1;
    for (int c = 0; c < 3; ++c) bin.sum[c] += rgb[c];
  }

  std::vector<Box> boxes(1);
  for (int b = 0; b < Bins; ++b)
    if (histogram[size_t(b)].count) {
      boxes[0].bins.push_back(b);
      boxes[0].pixels += histogram[size_t(b)].count;
    }
  measure(boxes[0]);
  while (int(boxes.size()) < maxColours) {
    // The box whose split gains most: many pixels over a wide range.
    size_t pick = boxes.size();
    // A weight must exceed 0 to be picked, so pick keeps its out-of-range value when no box can be
    // split.
    uint64_t best = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
      const uint64_t weight = boxes[i].pixels * uint64_t(boxes[i].spread);
      if (boxes[i].bins.size() > 1 && boxes[i].spread > 0 && weight > best) {
        best = weight;
        pick = i;
      }
    }
    if (pick == boxes.size()) break;  // every box is one colour
    Box& box = boxes[pick];
    const int axis = box.axis;
    std::sort(box.bins.begin(), box.bins.end(),
              [axis](int a, int b) { return levelOf(a, axis) < levelOf(b, axis); });
    // Split at the weighted median, keeping both halves non-empty.
    uint64_t seen = 0;
    // Starting at 1 keeps the lower half non-empty; the clamp after the loop does the same for the
    // upper. Counts 5, 1, 1 cut at 1, since 5 * 2 >= 7. Counts 1, 1, 5 run to 3 and are clamped to
    // 2.
    size_t cut = 1;
    for (; cut < box.bins.size(); ++cut) {
      seen += histogram[size_t(box.bins[cut - 1])].count;
      if (seen * 2 >= box.pixels) break;
    }
    cut = std::min(cut, box.bins.size() - 1);
    Box upper;
    upper.bins.assign(box.bins.begin() + long(cut), box.bins.end());
    box.bins.resize(cut);
    box.pixels = 0;
    for (const int b : box.bins) box.pixels += histogram[size_t(b)].count;
    for (const int b : upper.bins) upper.pixels += histogram[size_t(b)].count;
    measure(box);
    measure(upper);
    // Adding a box may reallocate the vector and leave the reference box dangling, so both halves
    // are finished before this.
    boxes.push_back(std::move(upper));
  }

  for (const Box& box : boxes) {
    uint64_t sum[3] = {0, 0, 0};
    for (const int b : box.bins)
      for (int c = 0; c < 3; ++c) sum[c] += histogram[size_t(b)].sum[c];
    std::array<uint8_t, 3> colour{};
    // Adding half the divisor rounds to nearest: a sum of 7 over 2 pixels gives 4. The divisor is
    // not zero, as boxes hold occupied bins.
    for (int c = 0; c < 3; ++c) colour[size_t(c)] = uint8_t((sum[c] + box.pixels / 2) / box.pixels);
    reduced.colours.push_back(colour);
  }

  // Nearest colour, remembered per exact RGB value met.
  reduced.width = picture.width;
  reduced.height = picture.height;
  reduced.indices.resize(pixels);
  // One slot for each 24-bit colour, about 32 MB. The signed 16-bit type has room for indices up
  // to 255 and for -1, meaning not yet searched.
  std::vector<int16_t> nearest(size_t(1) << 24, -1);
  for (size_t i = 0; i < pixels; ++i) {
    const uint8_t* rgb = &picture.rgb[i * 3];
    const size_t key = (size_t(rgb[0]) << 16) | (size_t(rgb[1]) << 8) | rgb[2];
    if (nearest[key] < 0) {
      int bestIndex = 0;
      int bestDistance = 1 << 30;
      for (size_t p = 0; p < reduced.colours.size(); ++p) {
        int distance = 0;
        for (int c = 0; c < 3; ++c) {
          const int d = int(rgb[c]) - int(reduced.colours[p][size_t(c)]);
          distance += d * d;
        }
        if (distance < bestDistance) {
          bestDistance = distance;
          bestIndex = int(p);
        }
      }
      nearest[key] = int16_t(bestIndex);
    }
    reduced.indices[i] = uint8_t(nearest[key]);
  }
  return reduced;
}

bool writePalettePng(const std::string& path, const Picture& picture, std::string& error) {
  const PalettePicture reduced = reduceColours(picture, MaxPaletteColours);
  if (reduced.colours.empty()) {
    error = "no picture to write to " + path;
    return false;
  }
  common::PngPixels pixels;
  pixels.width = reduced.width;
  pixels.height = reduced.height;
  pixels.layout = common::PngLayout::Palette;
  // The PNG record borrows pointers into reduced, which must therefore live until writePng
  // returns.
  pixels.pixels = reduced.indices.data();
  static_assert(sizeof(std::array<uint8_t, 3>) == 3, "palette entries must lie packed");
  pixels.palette = reinterpret_cast<const uint8_t*>(reduced.colours.data());
  pixels.paletteSize = int(reduced.colours.size());
  return common::writePng(path, pixels, error);
}

}  // namespace capture
