#include "platform/radio_box.h"

#include <uxtheme.h>

#include <algorithm>

#include "platform/button.h"
#include "platform/form_window.h"
#include "platform/text.h"

namespace qingwu::platform {

RadioBoxUnit::RadioBoxUnit(const UnitEntry& entry, const RadioBoxSettings& settings, FormWindow& form)
    : Unit(entry, form), settings_(settings), font_(settings.font, form.dpi()) {}

bool RadioBoxUnit::Create(HWND parent, DWORD style) {
  style |= BS_AUTORADIOBUTTON | BS_MULTILINE | WS_CLIPSIBLINGS;
  style |= ButtonAlignmentStyle(settings_.horizontal_alignment, settings_.vertical_alignment);
  if (IsTrue(settings_.push_like)) style |= BS_PUSHLIKE;
  if (IsTrue(settings_.flat)) style |= BS_FLAT;
  if (IsTrue(settings_.text_on_left)) style |= BS_LEFTTEXT;
  if (!CreateChild(0, L"BUTTON", Widen(settings_.caption).c_str(), style, parent, true)) return false;

  ::SendMessageW(hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
  background_.reset(::CreateSolidBrush(ResolveBackground(settings_.background_colour)));
  // Visual styles draw a radio button's caption in the theme's colour and
  // ignore the one the parent answers; a box with a colour of its own is
  // drawn classic so that its colour shows.
  if (settings_.text_colour != 0x000000) ::SetWindowTheme(hwnd(), L"", L"");
  SetChecked(settings_.checked == 1);
  return true;
}

void RadioBoxUnit::OnDpiChanged(int old_dpi) {
  Unit::OnDpiChanged(old_dpi);
  font_.Rescale(hwnd(), settings_.font, form().dpi());
}

bool RadioBoxUnit::checked() const {
  return ::SendMessageW(hwnd(), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void RadioBoxUnit::SetChecked(bool checked) {
  ::SendMessageW(hwnd(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool RadioBoxUnit::OnReflected(UINT message, WPARAM wparam, LPARAM, LRESULT* result) {
  switch (message) {
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      const HDC dc = reinterpret_cast<HDC>(wparam);
      ::SetTextColor(dc, static_cast<COLORREF>(settings_.text_colour));
      ::SetBkColor(dc, ResolveBackground(settings_.background_colour));
      *result = reinterpret_cast<LRESULT>(background_.get());
      return true;
    }
    case WM_COMMAND:
      if (HIWORD(wparam) == BN_CLICKED && !focus_arriving_) RaiseEvent(kClickEvent);
      return false;
    default: return false;
  }
}

bool RadioBoxUnit::OnMessage(HWND, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
  switch (message) {
    case WM_KEYDOWN: {
      const bool modifier =
          ((::GetKeyState(VK_CONTROL) | ::GetKeyState(VK_SHIFT) | ::GetKeyState(VK_MENU)) & 0x8000) != 0;
      if (modifier) return false;
      if (wparam == VK_UP || wparam == VK_LEFT || wparam == VK_DOWN || wparam == VK_RIGHT) {
        MoveByArrow(wparam == VK_DOWN || wparam == VK_RIGHT);
        *result = 0;
        return true;
      }
      return false;
    }
    case WM_SETFOCUS: {
      // The system checks an unchecked automatic radio button that gets the
      // focus other than by a click; here focus alone never checks a box.
      // As a plain radio button for the moment, the control draws its focus
      // as usual but leaves the check alone.
      if (checked() || ::GetCapture() == hwnd()) return false;
      const LONG_PTR style = ::GetWindowLongPtrW(hwnd(), GWL_STYLE);
      ::SetWindowLongPtrW(hwnd(), GWL_STYLE, (style & ~BS_TYPEMASK) | BS_RADIOBUTTON);
      focus_arriving_ = true;
      *result = ::DefSubclassProc(hwnd(), message, wparam, lparam);
      focus_arriving_ = false;
      ::SetWindowLongPtrW(hwnd(), GWL_STYLE, style);
      return true;
    }
    default: return false;
  }
}

void RadioBoxUnit::MoveByArrow(bool forward) {
  const HWND parent = ::GetParent(hwnd());
  auto* target = static_cast<RadioBoxUnit*>(form().NextInFocusOrder(
      [parent](Unit& unit) {
        return unit.entry().kind() == UnitKind::kRadioBox && ::GetParent(unit.hwnd()) == parent &&
               unit.entry().tab_stop && ::IsWindowVisible(unit.hwnd()) && ::IsWindowEnabled(unit.hwnd());
      },
      this, forward));
  if (target == nullptr) return;

  // Every checked box of the parent is unchecked first, those on hidden
  // pages included.
  form().ForEachUnit([parent](Unit& unit) {
    if (unit.entry().kind() == UnitKind::kRadioBox && ::GetParent(unit.hwnd()) == parent) {
      auto& radio = static_cast<RadioBoxUnit&>(unit);
      if (radio.checked()) radio.SetChecked(false);
    }
  });
  target->SetChecked(true);
  target->RaiseEvent(kClickEvent);
  ::SetFocus(target->hwnd());
}

PropertyValue RadioBoxUnit::ReadOwn(PropertyIndex property) {
  if (property == KindProperty(10)) return PropertyValue::Boolean(checked());
  return {};
}

void RadioBoxUnit::WriteOwn(PropertyIndex property, PropertyValue value) {
  if (property == KindProperty(10)) SetChecked(value.AsBoolean());
}

}  // namespace qingwu::platform
