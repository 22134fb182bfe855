#include "picture/resample.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace qingwu {
namespace {

// Integers throughout: on i686 a compiler may keep doubles in x87
// registers with excess precision or round them to memory, and the pixels
// would depend on which it chose.
struct Share {
  int index;
  std::int64_t weight;  // how much of the new pixel this old one covers
};

// For each new pixel along one axis, the old pixels under it. Measured in
// units of 1 / (from * to) of the whole axis, an old pixel is `to` units
// long and a new one `from`, so every overlap is a whole number.
std::vector<std::vector<Share>> Shares(int from, int to) {
  std::vector<std::vector<Share>> shares(static_cast<std::size_t>(to));
  for (int i = 0; i < to; ++i) {
    const std::int64_t begin = static_cast<std::int64_t>(i) * from, end = begin + from;
    for (std::int64_t j = begin / to; j < from && j * to < end; ++j) {
      const std::int64_t covered = std::min(end, (j + 1) * to) - std::max(begin, j * to);
      if (covered > 0) shares[static_cast<std::size_t>(i)].push_back({static_cast<int>(j), covered});
    }
  }
  return shares;
}

}  // namespace

Picture Resample(const Picture& source, int width, int height, std::optional<std::uint32_t> key) {
  Picture out;
  if (width <= 0 || height <= 0 || source.width <= 0 || source.height <= 0) return out;
  out.width = width;
  out.height = height;
  out.pixels.resize(static_cast<std::size_t>(width) * height * 4);
  const auto columns = Shares(source.width, width);
  const auto rows = Shares(source.height, height);
  const std::uint8_t key_b = key ? (*key >> 16) & 0xFF : 0, key_g = key ? (*key >> 8) & 0xFF : 0,
                     key_r = key ? *key & 0xFF : 0;

  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::int64_t sum[3] = {0, 0, 0}, solid = 0, holes = 0;
      for (const Share& row : rows[static_cast<std::size_t>(y)]) {
        for (const Share& column : columns[static_cast<std::size_t>(x)]) {
          const std::uint8_t* p =
              &source.pixels[(static_cast<std::size_t>(row.index) * source.width + column.index) * 4];
          const std::int64_t weight = row.weight * column.weight;
          if (key && p[0] == key_b && p[1] == key_g && p[2] == key_r) {
            holes += weight;
            continue;
          }
          for (int c = 0; c < 3; ++c) sum[c] += p[c] * weight;
          solid += weight;
        }
      }
      std::uint8_t* q = &out.pixels[(static_cast<std::size_t>(y) * width + x) * 4];
      q[3] = 255;
      if (key && (holes >= solid || solid == 0)) {
        q[0] = key_b, q[1] = key_g, q[2] = key_r;
        continue;
      }
      // The mean, rounded half up; it lies within 0..255 already.
      for (int c = 0; c < 3; ++c) q[c] = static_cast<std::uint8_t>((2 * sum[c] + solid) / (2 * solid));
      if (key && q[0] == key_b && q[1] == key_g && q[2] == key_r) q[0] ^= 1;  // not a hole
    }
  }
  return out;
}

}  // namespace qingwu
