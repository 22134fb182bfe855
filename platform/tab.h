// The tab control kind (选择夹): a system tab control whose pages show and
// hide the units the definition lists on them.
#pragma once

#include <functional>
#include <vector>

#include "platform/gdi_helpers.h"
#include "platform/unit.h"

namespace qingwu::platform {

class TabUnit : public Unit {
 public:
  TabUnit(const UnitEntry& entry, const TabSettings& settings, FormWindow& form);

  bool Create(HWND parent, DWORD style) override;
  void OnWindowShown() override;
  bool OnReflected(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;
  bool CanTakeFocus() const override { return true; }
  // The proxy gives the pages; the control itself has no text to name it.
  Annotations AccessibleAnnotations() const override;

  int current_page() const;
  // How many of the control's drawings are kept (see KeptDrawing).
  int kept_drawings() const { return static_cast<int>(kept_.size()); }

  // Ctrl+Tab and its kin: the next (`step` 1) or previous (-1) page,
  // wrapping, the same way as a click on its header.
  void StepPage(int step);

  // Events of the kind.
  static constexpr EventIndex kTabClicked = 0;
  static constexpr EventIndex kPageChanging = 1;
  static constexpr EventIndex kPageChanged = 2;

 protected:
  void OnDpiChanged() override;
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

  // The control's drawing of itself is kept for the scales the window has
  // been at since its look last changed otherwise: a window dragged back
  // and forth between a display at 100 % and one at 150 % shows its tab at
  // once, where Wine 8's theme takes over 10 ms to draw it. The key
  // holds every state the control's look depends on; what cannot be asked
  // of the control (its hot header, its items, a font or padding given by
  // another program, the system's looks) counts in `look_changes_`, moved
  // on by each message that may change one.
  struct LookState {  // all but the scale
    LRESULT selected = 0, focus_item = 0, ui_state = 0;
    bool has_focus = false, enabled = false;
    LONG_PTR style = 0, ex_style = 0;
    HTHEME theme = nullptr;
    unsigned look_changes = 0, system_changes = 0;
    bool operator==(const LookState&) const = default;
  };
  struct LookKey {
    int dpi = 0, width = 0, height = 0;
    LookState state;  // the same in a drawing that may be shown again
    bool operator==(const LookKey&) const = default;
  };
  struct KeptDrawing {
    LookKey key;
    UniqueBitmap bitmap;
  };
  LookKey LookNow() const;
  void NoteMessage(UINT message);
  // WM_PAINT: from a kept drawing of the look as it is, else, for the
  // first whole paint after a change of scale, the control's own drawing
  // kept, else the control's own paint.
  LRESULT Paint();
  // The control's own drawing of itself into `dc`.
  void DrawSelf(HDC dc);

  const TabSettings& settings_;
  UnitFont font_;
  std::vector<KeptDrawing> kept_;  // at most two: this scale's and the last other one's
  unsigned look_changes_ = 0;
  bool own_change_ = false;  // our own font and padding for a new scale
  bool keep_next_paint_ = false;
};

}  // namespace qingwu::platform
