// Window placement arithmetic, kept free of windows.h so it is unit-tested
// on the host.
#pragma once

#include <cstdint>

namespace qingwu::platform {

struct Point {
  std::int32_t x, y;
  friend bool operator==(const Point&, const Point&) = default;
};

// Top-left corner that centres a window of the given outer size on a screen
// of the given size. C++ division truncates toward zero, which is the rule
// also for screens smaller than the window (negative results).
constexpr Point CentredOrigin(std::int32_t screen_width, std::int32_t screen_height,
                              std::int32_t window_width, std::int32_t window_height) {
  return {(screen_width - window_width) / 2, (screen_height - window_height) / 2};
}

}  // namespace qingwu::platform
