// The image button kind (超级按钮): an owner-drawn button that paints its
// own face, edge, picture and caption, lights up under the mouse in the flat
// style, and shows a tooltip.
#pragma once

#include "platform/device_bitmap.h"
#include "platform/gdi_helpers.h"
#include "platform/unit.h"

namespace qingwu::platform {

class SuperBtnUnit : public Unit {
 public:
  SuperBtnUnit(const UnitEntry& entry, const SuperBtnSettings& settings, FormWindow& form);
  ~SuperBtnUnit() override;

  bool Create(HWND parent, DWORD style) override;
  void OnDpiChanged(int old_dpi) override;
  bool OnReflected(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;
  bool CanTakeFocus() const override { return true; }

  bool lit() const { return lit_; }
  // The window's tooltip control that holds this button's tool, or null.
  HWND tooltip() const { return tooltip_; }

 protected:
  bool OnMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;

 private:
  void Draw(const DRAWITEMSTRUCT& item);
  void SetLit(bool lit);
  // The background colours from the system's; again after it changes them.
  void ResolveColours();
  bool AddTool();
  void MakePictures();  // for the window's DPI

  const SuperBtnSettings& settings_;
  UnitFont font_;
  COLORREF bk_out_ = 0, bk_in_ = 0, bk_focus_ = 0;  // resolved at creation and on colour changes
  DeviceBitmap pic_out_;
  DeviceBitmap pic_in_;
  HWND tooltip_ = nullptr;  // the form's, not owned
  bool lit_ = false;
};

}  // namespace qingwu::platform
