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
  HWND tooltip() const { return tooltip_.get(); }

  static constexpr Choice kFlat = 0;
  static constexpr Choice kRaised = 1;

 protected:
  bool OnMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;

 private:
  void Draw(const DRAWITEMSTRUCT& item);
  void SetLit(bool lit);
  void CreateTooltip();
  void MakePictures();  // for the window's DPI

  const SuperBtnSettings& settings_;
  UnitFont font_;
  COLORREF bk_out_ = 0, bk_in_ = 0, bk_focus_ = 0;  // resolved once, at creation
  DeviceBitmap pic_out_;
  DeviceBitmap pic_in_;
  UniqueWindow tooltip_;
  bool lit_ = false;
};

}  // namespace qingwu::platform
