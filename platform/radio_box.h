// The radio box kind (单选框): a system automatic radio button.
#pragma once

#include "platform/gdi_helpers.h"
#include "platform/unit.h"

namespace qingwu::platform {

class RadioBoxUnit : public Unit {
 public:
  RadioBoxUnit(const UnitEntry& entry, const RadioBoxSettings& settings, FormWindow& form);

  bool Create(HWND parent, DWORD style) override;
  void OnDpiChanged(int old_dpi) override;
  bool OnReflected(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;
  bool CanTakeFocus() const override { return true; }

  bool checked() const;
  void SetChecked(bool checked);

 protected:
  PropertyValue ReadOwn(PropertyIndex property) override;
  void WriteOwn(PropertyIndex property, PropertyValue value) override;
  bool OnMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;

 private:
  void MoveByArrow(bool forward);
  // The brush of the background colour; again after a system colour change.
  void ResolveColours();
  // Custom draw of a box with a colour of its own while a theme is active;
  // false leaves the drawing to the system.
  bool DrawThemed(const NMCUSTOMDRAW& draw);

  const RadioBoxSettings& settings_;
  UnitFont font_;
  UniqueBrush background_;
  bool focus_arriving_ = false;
};

}  // namespace qingwu::platform
