// A unit's own drawings, kept by what they were drawn from, for the paints
// of the rescales that come while the form keeps other scales: a move back
// to a display of the scale the window left copies each look instead of
// drawing it again.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>

#include "platform/handles.h"

namespace qingwu::platform {

class KeptDrawings {
 public:
  // Everything a drawing depends on besides the unit's fixed settings: its
  // scale, size and state. Equal keys draw equal pixels.
  struct Key {
    int dpi = 0;
    SIZE size{};
    std::uint32_t state = 0;
    friend bool operator==(const Key& a, const Key& b) {
      return a.dpi == b.dpi && a.size.cx == b.size.cx && a.size.cy == b.size.cy && a.state == b.state;
    }
  };

  // Copies the drawing kept under `key` to `area` of `dc`, first making it
  // with `draw` when there is none. `draw` is given a DC with a 32-bit
  // section (MakeDrawingSection) of the key's size and must cover all of
  // it; what it draws must not depend on the target's format. False, with
  // nothing drawn, when no bitmap can be made.
  bool Show(HDC dc, const RECT& area, const Key& key, const std::function<void(HDC)>& draw);

  // What the drawings depend on has changed (colours, theme), or they are
  // no longer worth their memory.
  void Forget();

 private:
  struct Drawing {
    Key key;
    UniqueBitmap bitmap;
  };
  // The last two, one for each scale of a move back and forth; the one
  // shown last first.
  Drawing drawings_[2];
};

}  // namespace qingwu::platform
