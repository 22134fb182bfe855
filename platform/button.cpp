#include "platform/button.h"

#include <algorithm>
#include <cstdint>

#include "platform/form_window.h"
#include "platform/text.h"

namespace qingwu::platform {

ButtonUnit::ButtonUnit(const UnitEntry& entry, const ButtonSettings& settings, FormWindow& form)
    : Unit(entry, form), settings_(settings), font_(settings.font, form.dpi()) {}

DWORD ButtonAlignmentStyle(Choice horizontal, Choice vertical) {
  static constexpr DWORD kHorizontal[] = {BS_LEFT, BS_CENTER, BS_RIGHT};
  static constexpr DWORD kVertical[] = {BS_TOP, BS_VCENTER, BS_BOTTOM};
  return kHorizontal[std::clamp(horizontal, 0, 2)] | kVertical[std::clamp(vertical, 0, 2)];
}

bool ButtonUnit::Create(HWND parent, DWORD style) {
  style |= (settings_.button_type == 1 ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | BS_MULTILINE | WS_CLIPSIBLINGS;
  style |= ButtonAlignmentStyle(settings_.horizontal_alignment, settings_.vertical_alignment);
  return CreateChild({.window_class = L"BUTTON",
                      .text = Widen(settings_.caption).c_str(),
                      .style = style,
                      .parent = parent,
                      .font = font_.get()});
}

void ButtonUnit::OnDpiChanged(int old_dpi) {
  Unit::OnDpiChanged(old_dpi);
  font_.Rescale(hwnd(), settings_.font, form().dpi());
}

bool ButtonUnit::OnMessage(UINT message, WPARAM, LPARAM, LRESULT* result) {
  switch (message) {
    case WM_PAINT:
      if (!form().KeepsOtherScales()) return false;
      PaintKept();
      *result = 0;
      return true;
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:
    case WM_THEMECHANGED: looks_.Forget(); return false;
    default: return false;
  }
}

void ButtonUnit::PaintKept() {
  PaintScope paint(hwnd());
  RECT client;
  ::GetClientRect(hwnd(), &client);
  // What the control draws from: its state (pressed, focused, hot), being
  // the default button, enabled, focus cues and theme.
  const auto style = static_cast<DWORD>(::GetWindowLongW(hwnd(), GWL_STYLE));
  const std::uint32_t state = static_cast<std::uint32_t>(::SendMessageW(hwnd(), BM_GETSTATE, 0, 0) & 0xFFFF) |
                              ((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON ? 1u << 16 : 0) |
                              (style & WS_DISABLED ? 1u << 17 : 0) |
                              (FocusCuesHidden(hwnd()) ? 1u << 18 : 0) | (ThemeOf(hwnd()) ? 1u << 19 : 0);
  const auto draw = [this](HDC dc) {
    CallBaseProc(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  };
  if (!looks_.Show(paint.dc(), client, {form().dpi(), {client.right, client.bottom}, state}, draw)) {
    draw(paint.dc());
  }
}

bool ButtonUnit::OnReflected(UINT message, WPARAM wparam, LPARAM, LRESULT*) {
  // The system reports a click on release over the button or on the space bar.
  if (message == WM_COMMAND && HIWORD(wparam) == BN_CLICKED) RaiseEvent(kClickEvent);
  return false;
}

}  // namespace qingwu::platform
