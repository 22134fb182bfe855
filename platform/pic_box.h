// The picture box kind (图片框): fills itself with a background colour and
// draws one stored picture over it.
#pragma once

#include "platform/device_bitmap.h"
#include "platform/unit.h"

namespace qingwu::platform {

class PicBoxUnit : public Unit {
 public:
  PicBoxUnit(const UnitEntry& entry, const PicBoxSettings& settings, FormWindow& form);

  bool Create(HWND parent, DWORD style) override;

  bool has_picture() const { return static_cast<bool>(picture_.bitmap); }
  void ForgetOtherScales() override;

 private:
  bool OnMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;
  void Paint(HWND hwnd);
  // The background and the picture over it, in a client area of `size`.
  void Draw(HDC dc, SIZE size) const;
  // What Draw makes at the box's size, kept: null if it cannot be made.
  HBITMAP ShownAt(HDC dc, SIZE size);

  const PicBoxSettings& settings_;
  UniqueBrush background_;
  DeviceBitmap picture_;  // decoded once, at creation
  // The box as drawn at the sizes of the last two scales, while the form
  // keeps other scales: a smooth reduction of the picture costs more than
  // the rest of a rescale's paint under Wine. The one in use first.
  struct Shown {
    SIZE size{};
    UniqueBitmap bitmap;
  };
  Shown shown_[2];
};

}  // namespace qingwu::platform
