// Colour contrast arithmetic, kept free of windows.h so it is unit-tested on
// the host.
#pragma once

#include <cmath>
#include <cstdint>

namespace qingwu {

// Below this a text colour is taken as unreadable on its background: the
// ratio asked of user-interface text that is not body copy (WCAG 2).
inline constexpr double kMinimumContrast = 3.0;

// The relative luminance of a COLORREF (red in the low byte), 0 to 1.
inline double RelativeLuminance(std::uint32_t colour) {
  auto channel = [](std::uint32_t value) {
    const double c = static_cast<double>(value & 0xFF) / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(colour) + 0.7152 * channel(colour >> 8) + 0.0722 * channel(colour >> 16);
}

// The contrast ratio of two colours, 1 (the same) to 21 (black on white).
inline double ContrastRatio(std::uint32_t a, std::uint32_t b) {
  const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
  return (std::fmax(la, lb) + 0.05) / (std::fmin(la, lb) + 0.05);
}

}  // namespace qingwu
