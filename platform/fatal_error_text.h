// The text of the fatal runtime error box. Kept free of windows.h so that
// its layout is unit-tested on the host.
#pragma once

#include <cstdint>
#include <string>

namespace qingwu::platform {

struct FatalErrorDetails {
  const char* message = "";      // GBK; may be empty
  std::int32_t first = 0;        // the window ID, when the error concerns a window
  std::int32_t second = 0;       // the unit ID
  bool first_is_window = false;  // adds the lines naming window and unit
  const char* window_name = "";
  const char* unit_name = "";
};

// GBK text, lines ending in CR LF.
std::string ComposeFatalErrorText(const FatalErrorDetails& details);

}  // namespace qingwu::platform
