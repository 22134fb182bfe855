// Delivery of unit events to the handlers that the window definition binds.
#pragma once

#include <vector>

#include "model/binding.h"
#include "model/ids.h"
#include "model/unit_table.h"

namespace qingwu {

class EventDispatcher {
 public:
  // Resolves every binding's handler reference once; a reference to no
  // handler, or to one the table leaves empty, becomes an empty binding.
  EventDispatcher(const WindowDefinition& definition, const HandlerTable& handlers);

  // Delivery is suspended while a window loads and while a fatal error is
  // reported; suspensions nest.
  void Suspend() { ++suspended_; }
  void Resume() {
    if (suspended_ > 0) --suspended_;
  }
  bool suspended() const { return suspended_ > 0; }

  // Calls the handler bound to (unit, event), if delivery is not suspended
  // and there is one. Returns whether a handler ran.
  bool Raise(UnitId unit, EventIndex event) const;

 private:
  struct Resolved {
    UnitId unit;
    EventIndex event;
    Handler handler;
  };
  std::vector<Resolved> bindings_;
  int suspended_ = 0;
};

}  // namespace qingwu
