// The push button kind (按钮): a system push button drawn by the system.
#pragma once

#include "platform/gdi_helpers.h"
#include "platform/unit.h"

namespace qingwu::platform {

class ButtonUnit : public Unit {
 public:
  ButtonUnit(const UnitEntry& entry, const ButtonSettings& settings, FormWindow& form);

  bool Create(HWND parent, DWORD style) override;
  bool OnReflected(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;
  bool CanTakeFocus() const override { return true; }

 private:
  const ButtonSettings& settings_;
  UnitFont font_;
};

}  // namespace qingwu::platform
