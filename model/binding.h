// Bindings from (unit, event) to the program's handlers.
#pragma once

#include <cstdint>

#include "model/ids.h"

namespace qingwu {

// Handlers take nothing and return nothing.
using Handler = void (*)();

// How the window definition refers to a handler of the program. The
// definition is pure data, so it names handlers by number; the platform
// resolves the numbers to functions once, when it initialises.
enum class HandlerRef : std::uint32_t {
  kNone = 0,
  kPrice = 1,
  kMediaLink = 2,
  kChatLink = 3,
};
inline constexpr std::uint32_t kHandlerRefCount = 4;

struct Binding {
  EventIndex event;
  HandlerRef handler;
};

// The program's handlers, indexed by HandlerRef.
struct HandlerTable {
  Handler handlers[kHandlerRefCount] = {};
};

}  // namespace qingwu
