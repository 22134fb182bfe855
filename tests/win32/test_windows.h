// Small window definitions that show faults the real one cannot.
#pragma once

#include "model/unit_table.h"

namespace qingwu::testing {

inline constexpr WindowId kBrokenPictureWindow = 0x52010002;
inline constexpr UnitId kBrokenPictureBox = 0x16010001;

// A picture box whose picture bytes cannot be decoded.
const WindowDefinition& BrokenPictureWindow();

}  // namespace qingwu::testing
