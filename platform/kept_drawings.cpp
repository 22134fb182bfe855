#include "platform/kept_drawings.h"

#include <utility>

#include "platform/device_bitmap.h"

namespace qingwu::platform {

bool KeptDrawings::Show(HDC dc, const RECT& area, const Key& key, const std::function<void(HDC)>& draw) {
  const auto holds = [&key](const Drawing& drawing) { return drawing.bitmap && drawing.key == key; };
  UniqueMemoryDc memory(::CreateCompatibleDC(dc));
  if (!memory) return false;
  if (!holds(drawings_[0])) {
    std::swap(drawings_[0], drawings_[1]);
    if (!holds(drawings_[0])) {
      Drawing made{key, MakeDrawingSection(dc, key.size)};
      if (!made.bitmap) return false;
      SelectObjectScope select(memory.get(), made.bitmap.get());
      draw(memory.get());
      drawings_[0] = std::move(made);  // in place of the older one
    }
  }
  SelectObjectScope select(memory.get(), drawings_[0].bitmap.get());
  return ::BitBlt(dc, area.left, area.top, key.size.cx, key.size.cy, memory.get(), 0, 0, SRCCOPY) != FALSE;
}

void KeptDrawings::Forget() {
  drawings_[0] = {};
  drawings_[1] = {};
}

}  // namespace qingwu::platform
