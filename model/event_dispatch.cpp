#include "model/event_dispatch.h"

namespace qingwu {

EventDispatcher::EventDispatcher(const WindowDefinition& definition, const HandlerTable& handlers) {
  for (const UnitEntry& unit : definition.units) {
    for (const Binding& binding : unit.bindings) {
      const auto ref = static_cast<std::uint32_t>(binding.handler);
      const Handler handler = ref < kHandlerRefCount ? handlers.handlers[ref] : nullptr;
      bindings_.push_back({unit.id, binding.event, handler});
    }
  }
}

bool EventDispatcher::Raise(UnitId unit, EventIndex event) const {
  if (suspended()) return false;
  for (const Resolved& binding : bindings_) {
    if (binding.unit != unit || binding.event != event) continue;
    if (binding.handler == nullptr) return false;
    binding.handler();
    return true;
  }
  return false;
}

}  // namespace qingwu
