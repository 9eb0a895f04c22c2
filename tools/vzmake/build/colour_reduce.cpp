/*
 * Reduces true-colour pixels to palette indexes by median cut. ReduceColours counts the distinct
 * colours, divides the list into boxes, writes each box's weighted mean to one of the `free`
 * entries and then maps the pixels with NearestEntry. Boxes are index ranges over one shared
 * vector, so sorting inside one box leaves the others as they were.
 */
#include "tools/vzmake/build/colour_reduce.h"

#include <algorithm>
#include <map>

namespace vzmake {
namespace {

struct Counted {
  Rgb colour;
  uint64_t count;
};

// A box of distinct colours [begin, end) in the working list.
struct Box {
  size_t begin, end;
  int axis = 0;
  int range = 0;
  uint64_t weight = 0;
};

// Finds the channel with the widest spread and the number of pixels in the box. Starting `range`
// at -1 lets a box of one colour, with spread 0, still choose an axis; on a tie the earlier
// channel stays.
void Measure(Box& box, const std::vector<Counted>& colours) {
  Rgb lo{255, 255, 255}, hi{0, 0, 0};
  box.weight = 0;
  for (size_t i = box.begin; i < box.end; ++i) {
    for (int c = 0; c < 3; ++c) {
      lo[c] = std::min(lo[c], colours[i].colour[c]);
      hi[c] = std::max(hi[c], colours[i].colour[c]);
    }
    box.weight += colours[i].count;
  }
  box.range = -1;
  for (int c = 0; c < 3; ++c) {
    if (hi[c] - lo[c] > box.range) box.range = hi[c] - lo[c], box.axis = c;
  }
}

// A weighted squared distance in which green counts most and blue least: a difference of 10 costs
// 400 in green, 300 in red and 200 in blue. The largest result, 585225, fits an int.
int Distance(const Rgb& a, const uint8_t* b) {
  const int dr = a[0] - b[0], dg = a[1] - b[1], db = a[2] - b[2];
  return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

}  // namespace

uint8_t NearestEntry(const Rgb& colour, const std::array<uint8_t, 768>& palette,
                     std::span<const uint8_t> candidates) {
  // Needs at least one candidate. Because the comparison below is strict, the earliest of equally
  // near candidates wins.
  uint8_t best = candidates.front();
  int best_distance = Distance(colour, &palette[best * 3]);
  for (uint8_t entry : candidates) {
    const int d = Distance(colour, &palette[entry * 3]);
    if (d < best_distance) best = entry, best_distance = d;
  }
  return best;
}

IndexedPicture ReduceColours(std::span<const uint8_t> rgb, std::span<const uint8_t> free) {
  std::map<Rgb, uint64_t> histogram;  // ordered: the result does not depend on hashing
  // The bound drops an incomplete pixel at the end; the mapping loop below uses the same one.
  for (size_t i = 0; i + 2 < rgb.size(); i += 3) ++histogram[{rgb[i], rgb[i + 1], rgb[i + 2]}];
  std::vector<Counted> colours;
  for (const auto& [colour, count] : histogram) colours.push_back({colour, count});

  // Split the box with the widest spread (weighted by its pixels) at its
  // median pixel until there are as many boxes as free entries.
  std::vector<Box> boxes;
  if (!colours.empty()) {
    boxes.push_back({0, colours.size()});
    Measure(boxes[0], colours);
  }
  while (boxes.size() < free.size()) {
    size_t pick = boxes.size();
    uint64_t best = 0;
    for (size_t b = 0; b < boxes.size(); ++b) {
      const uint64_t score = static_cast<uint64_t>(boxes[b].range) * boxes[b].weight;
      // A box of one colour cannot be split. `pick == boxes.size()` means that none has been
      // chosen yet.
      if (boxes[b].end - boxes[b].begin > 1 && (pick == boxes.size() || score > best)) {
        pick = b, best = score;
      }
    }
    if (pick == boxes.size()) break;  // every box holds one colour
    Box box = boxes[pick];
    const int axis = box.axis;
    // std::sort is not stable, so ties on the axis are settled by the whole colour to keep the
    // result repeatable.
    std::sort(colours.begin() + box.begin, colours.begin() + box.end,
              [axis](const Counted& a, const Counted& b) {
                return a.colour[axis] != b.colour[axis] ? a.colour[axis] < b.colour[axis]
                                                        : a.colour < b.colour;
              });
    uint64_t half = 0;
    size_t split = box.begin + 1;
    // Stopping before the last colour keeps `high` from being empty. With counts 5, 1, 1, 1 the
    // split falls after the first colour (10 >= 8); with 1, 1, 6 the loop runs out and the last
    // colour stands alone.
    for (size_t i = box.begin; i < box.end - 1; ++i) {
      half += colours[i].count;
      split = i + 1;
      if (half * 2 >= box.weight) break;
    }
    Box low{box.begin, split}, high{split, box.end};
    Measure(low, colours);
    Measure(high, colours);
    boxes[pick] = low;
    boxes.push_back(high);
  }

  IndexedPicture out;
  std::vector<uint8_t> used;
  for (size_t b = 0; b < boxes.size(); ++b) {
    uint64_t sum[3] = {0, 0, 0};
    for (size_t i = boxes[b].begin; i < boxes[b].end; ++i) {
      for (int c = 0; c < 3; ++c) sum[c] += uint64_t{colours[i].colour[c]} * colours[i].count;
    }
    const uint8_t entry = free[b];
    // Adding half the weight rounds to nearest: values 10, 11, 11 give (32 + 1) / 3 = 11. The
    // weight is at least 1, as no box is empty.
    for (int c = 0; c < 3; ++c) {
      out.palette[entry * 3 + c] =
          static_cast<uint8_t>((sum[c] + boxes[b].weight / 2) / boxes[b].weight);
    }
    used.push_back(entry);
  }
  out.pixels.reserve(rgb.size() / 3);
  // Remembers the answer for each distinct colour, so the search runs once per colour and not per
  // pixel. Searching `used` instead of `free` keeps pixels off entries that no box has filled.
  std::map<Rgb, uint8_t> chosen;
  for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
    const Rgb colour{rgb[i], rgb[i + 1], rgb[i + 2]};
    auto [it, fresh] = chosen.try_emplace(colour, 0);
    if (fresh) it->second = NearestEntry(colour, out.palette, used);
    out.pixels.push_back(it->second);
  }
  return out;
}

}  // namespace vzmake
