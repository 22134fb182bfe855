// The tab control kind (选择夹): a system tab control whose pages show and
// hide the units the definition lists on them.
#pragma once

#include <functional>

#include "platform/gdi_helpers.h"
#include "platform/unit.h"

namespace qingwu::platform {

class TabUnit : public Unit {
 public:
  TabUnit(const UnitEntry& entry, const TabSettings& settings, FormWindow& form);

  bool Create(HWND parent, DWORD style) override;
  void ForgetOtherScales() override;
  void OnWindowShown() override;
  bool OnReflected(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;
  bool CanTakeFocus() const override { return true; }

  int current_page() const;

  // Ctrl+Tab and its kin: the next (`step` 1) or previous (-1) page,
  // wrapping, the same way as a click on its header.
  void StepPage(int step);

  // Events of the kind.
  static constexpr EventIndex kTabClicked = 0;
  static constexpr EventIndex kPageChanging = 1;
  static constexpr EventIndex kPageChanged = 2;

 protected:
  void OnDpiChanged(int old_dpi) override;
  PropertyValue ReadOwn(PropertyIndex property) override;
  void WriteOwn(PropertyIndex property, PropertyValue value) override;
  bool OnMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;

 private:
  enum class Focus { kOntoPage, kStays };
  // Shows `page`'s units (those whose visible property is set), hides the
  // other pages' and, with kOntoPage, moves the focus onto the page.
  void ApplyPage(int page, Focus focus = Focus::kOntoPage);
  // Calls fn(unit, page) for each unit in the child list, in list order.
  void ForEachPageUnit(const std::function<void(Unit&, int)>& fn);
  void ScalePadding();
  // Paints the control, for its own WM_PAINT or a page unit's PRF_CLIENT
  // request (DrawThemeParentBackground), from its drawing for this scale,
  // made once within the rescales; false at rest or when that drawing may
  // be out of date.
  bool PrintFromDrawing(HDC dc);

  // The control's client area as it drew itself at one scale.
  struct Drawing {
    int dpi = 0;
    SIZE size{};
    UniqueBitmap bitmap;
  };

  const TabSettings& settings_;
  UnitFont font_;
  // The control as it drew itself within the rescales; a paint outside one
  // drops it.
  UniqueMemoryDc drawing_dc_;
  Drawing drawing_;
  bool drawing_valid_ = false;
  // Its drawing at the scale it left last, as long as nothing it shows has
  // changed since: a move back shows it again instead of drawing anew.
  Drawing kept_;
  bool painting_ = false;  // inside its own WM_PAINT's BeginPaint
};

}  // namespace qingwu::platform
