// The colour and font rules that every unit kind shares.
#pragma once

#include <windows.h>

#include "model/unit_table.h"
#include "platform/handles.h"

namespace qingwu::platform {

// 0xFF000000 means the button-face colour for a background.
inline COLORREF ResolveBackground(Colour colour) {
  return colour == kDefaultColour ? ::GetSysColor(COLOR_BTNFACE) : static_cast<COLORREF>(colour);
}

// A font made from a record, or the stock DEFAULT_GUI_FONT when the record is
// empty or the font cannot be made. Owns the font only when it made it.
class UnitFont {
 public:
  explicit UnitFont(FontRecord record);
  HFONT get() const { return made_ ? made_.get() : stock_; }

 private:
  UniqueFont made_;
  HFONT stock_ = nullptr;
};

}  // namespace qingwu::platform
