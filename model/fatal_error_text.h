// The text of the fatal runtime error box. Kept free of windows.h so that
// its layout is unit-tested on the host.
#pragma once

#include <cstdint>
#include <string>

namespace qingwu {

struct FatalErrorDetails {
  const char* message = "";  // GBK; may be empty
  // The two numbers the error concerns, 0 when it concerns no window.
  std::int32_t window_id = 0;
  std::int32_t unit_id = 0;
  bool names_window = false;  // window_id is a window's: adds the lines naming window and unit
  const char* window_name = "";
  const char* unit_name = "";
};

// GBK text, lines ending in CR LF.
std::string ComposeFatalErrorText(const FatalErrorDetails& details);

}  // namespace qingwu
