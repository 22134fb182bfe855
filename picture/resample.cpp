#include "picture/resample.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qingwu {
namespace {

struct Share {
  int index;
  double weight;  // fraction of the new pixel that this old one covers
};

// For each new pixel along one axis, the old pixels under it.
std::vector<std::vector<Share>> Shares(int from, int to) {
  std::vector<std::vector<Share>> shares(static_cast<std::size_t>(to));
  const double step = static_cast<double>(from) / to;
  for (int i = 0; i < to; ++i) {
    const double begin = i * step, end = (i + 1) * step;
    for (int j = static_cast<int>(std::floor(begin)); j < from && j < end; ++j) {
      const double covered = std::min(end, j + 1.0) - std::max(begin, static_cast<double>(j));
      if (covered > 0) shares[static_cast<std::size_t>(i)].push_back({j, covered / step});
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
      double sum[3] = {0, 0, 0}, solid = 0, holes = 0;
      for (const Share& row : rows[static_cast<std::size_t>(y)]) {
        for (const Share& column : columns[static_cast<std::size_t>(x)]) {
          const std::uint8_t* p =
              &source.pixels[(static_cast<std::size_t>(row.index) * source.width + column.index) * 4];
          const double weight = row.weight * column.weight;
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
      for (int c = 0; c < 3; ++c) {
        q[c] = static_cast<std::uint8_t>(std::clamp(std::lround(sum[c] / solid), 0L, 255L));
      }
      if (key && q[0] == key_b && q[1] == key_g && q[2] == key_r) q[0] ^= 1;  // not a hole
    }
  }
  return out;
}

}  // namespace qingwu
