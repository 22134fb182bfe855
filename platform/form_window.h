// The window kind (窗口): the top-level window built from a window
// definition, and the host of the units on it. It loads the definition,
// passes its units' messages back to them, and routes their events to the
// bound handlers. Its parts: form_window.cpp (creation, load, teardown),
// form_messages.cpp, form_scale.cpp, form_keys.cpp, form_tooltip.cpp.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

#include "model/event_dispatch.h"
#include "model/unit_table.h"
#include "platform/gdi_helpers.h"
#include "platform/unit.h"

namespace qingwu::platform {

// Whether `key` was down when the message being handled was sent.
inline bool KeyDown(int key) {
  return (::GetKeyState(key) & 0x8000) != 0;
}
// Ctrl, Shift or Alt: a key with one of them held means something else.
inline bool ModifierDown() {
  return KeyDown(VK_CONTROL) || KeyDown(VK_SHIFT) || KeyDown(VK_MENU);
}

// Whether the user can resize a window of this border.
inline bool IsResizable(WindowBorder border) {
  return border == WindowBorder::kNormalResizable || border == WindowBorder::kNarrowTitleResizable ||
         border == WindowBorder::kSunkenResizable;
}

class FormWindow : public Unit {
 public:
  FormWindow(const WindowDefinition& definition, EventDispatcher& dispatcher);
  ~FormWindow() override;

  // Builds the window and its units and shows it. Returns false, leaving
  // the process to report it, when the window or a unit cannot be made.
  bool Load();

  // A top-level window, without parent or owner: `parent` is unused. Load
  // calls this.
  bool Create(HWND parent, DWORD style) override;

  WindowId window_id() const { return definition_.id; }
  // The DPI the window is laid out for: its display's, from creation on.
  int dpi() const { return dpi_; }
  Unit* FindUnit(UnitId id);
  Unit* FindUnit(HWND hwnd);
  template <typename Fn>
  void ForEachUnit(Fn fn) {
    for (auto& unit : units_) fn(*unit);
  }

  // Hands a control's message (WM_COMMAND, WM_NOTIFY, WM_CTLCOLOR*,
  // WM_DRAWITEM) to the unit it concerns. Parents of units call this.
  bool ReflectToUnit(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result);

  // Keystrokes meant for the window or any unit pass here first.
  bool PreTranslate(const MSG& msg);

  // A unit's window has taken the focus: it gets it back when the window
  // returns from being inactive or minimised.
  void UnitFocused(HWND unit) { focus_to_restore_ = unit; }

  // Runs the bound handler, then tells the units it has returned.
  void RaiseEvent(UnitId unit, EventIndex event);
  bool InHandler() const { return handler_depth_ > 0; }

  // Fills `area` (client coordinates) with the window's background, as its
  // paint does; units that draw over the background use it.
  void PaintBackground(HDC dc, const RECT& area) const;
  // Moves on with each change of the system's looks the window hears of
  // (colours, settings, theme, display, fonts): only top-level windows hear
  // of some of them, and units that keep a drawing must know.
  unsigned system_look_changes() const { return system_look_changes_; }
  // The background colour setting (0xFF000000: the system's button face).
  Colour background_setting() const { return settings_.background_colour; }
  // Whether `unit` sits on a tab page that is not the tab's current one:
  // it stays hidden then, whatever its visible property.
  bool OnHiddenPage(const Unit& unit);

  // Focus moves (Tab, arrows) rank the units that `accept` takes by focus
  // order and, among equal orders, from the last list entry to the first.
  // The unit after `from` (before it, going back), wrapping around; the
  // first (last) when `from` is not ranked; null when none is.
  Unit* NextInFocusOrder(const std::function<bool(Unit&)>& accept, const Unit* from, bool forward);

  // The window's one tooltip control, made on first use; every unit with a
  // tooltip adds its own tool to it. It lives as long as the window.
  HWND SharedTooltip();

  // The name of the unit that could not be created, for the error report.
  const char* failed_unit_name() const { return failed_unit_name_; }

  // Called at the window's WM_NCDESTROY. The object outlives its window:
  // whoever made it (the framework, a test) deletes it, never its window
  // procedure.
  void SetDestroyedCallback(void (*callback)(FormWindow*)) { on_destroyed_ = callback; }

 private:
  bool OnMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;
  // The handlers OnMessage calls, one per message.
  LRESULT OnEraseBackground(HDC dc);
  void OnPrintClient(HDC dc, LPARAM flags);
  void OnGetMinMaxInfo(MINMAXINFO* info) const;
  void OnPaint();
  // True when the focus was given back (the message is answered).
  bool OnActivate(WORD state, bool minimised);
  void OnSize(WPARAM kind);
  // Back to the unit that had the focus last, if it can still take it;
  // whether it did.
  bool GiveFocusBack();
  void OnSystemColoursChanged(UINT message, WPARAM wparam, LPARAM lparam);
  void OnDestroy();
  void PaintClientBackground(HDC dc) const;
  // The outer size at `dpi`: the definition's client area scaled, in the
  // frame the system draws at that DPI.
  SIZE OuterSize(int dpi) const;
  // Where the window of size_ starts, by its start position.
  POINT Origin() const;
  // Load's steps after the window itself.
  void SetUpLook();  // icons, background brush, font
  bool CreateUnits();
  void StackUnits();
  void ShowUnits();
  void Show();
  void TellUnitsShown();  // OnWindowShown, last entry first
  // The icons for the window's DPI.
  void SetIcons();
  // WM_DPICHANGED: everything that depends on the scale, at the place the
  // system suggests.
  void Rescale(int dpi, const RECT& suggested);
  // The corner of the rectangle the system suggests with a new scale.
  POINT SuggestedCorner(const RECT& suggested) const;
  void ScaleTooltip();
  void DestroyUnits();
  bool MoveFocusByTab(bool backwards);
  bool StepPage(int step);
  void InitialiseUiState();
  void ShowKeyboardCues();

  const WindowDefinition& definition_;
  const WindowSettings& settings_;
  EventDispatcher& dispatcher_;
  std::vector<std::unique_ptr<Unit>> units_;  // list order, entries 2…N
  UniqueIcon large_icon_;
  UniqueIcon small_icon_;
  UniqueBrush background_;   // only when the colour is not the system's
  UniqueFont tooltip_font_;  // outlives the tooltip
  class Tooltip;
  struct TooltipDeleter {
    void operator()(Tooltip* tooltip) const;
  };
  std::unique_ptr<Tooltip, TooltipDeleter> tooltip_;
  HWND focus_to_restore_ = nullptr;
  HFONT font_ = nullptr;                // set by WM_SETFONT: not owned
  std::unique_ptr<UnitFont> gui_font_;  // the window's font for its DPI
  int dpi_ = 96;
  DWORD style_ = 0, ex_style_ = 0;  // as created
  SIZE size_{};                     // the outer size the window keeps, for its DPI
  void (*on_destroyed_)(FormWindow*) = nullptr;
  const char* failed_unit_name_ = "";
  bool in_paint_ = false;   // inside WM_PAINT's BeginPaint
  bool rescaling_ = false;  // inside WM_DPICHANGED
  unsigned system_look_changes_ = 0;
  int handler_depth_ = 0;  // handlers running (one runs another's window messages)
};

}  // namespace qingwu::platform
