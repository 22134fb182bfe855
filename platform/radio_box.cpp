#include "platform/radio_box.h"

#include <commctrl.h>
#include <uxtheme.h>
#include <vssym32.h>

#include <algorithm>

#include "platform/button.h"
#include "platform/form_window.h"
#include "bench/phase_times.h"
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
  if (!CreateChild({.window_class = L"BUTTON",
                    .text = Widen(settings_.caption).c_str(),
                    .style = style,
                    .parent = parent,
                    .font = font_.get()})) {
    return false;
  }
  ResolveColours();
  // A new button is unchecked; each BM_SETCHECK on an automatic radio button
  // also rewrites its style, so only the checked box gets one.
  if (settings_.checked == 1) {
    PhaseSpan span("BM_SETCHECK");
    SetChecked(true);
  }
  return true;
}

void RadioBoxUnit::ResolveColours() {
  background_.reset(::CreateSolidBrush(SchemeBackground(settings_.background_colour)));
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

bool RadioBoxUnit::DrawThemed(const NMCUSTOMDRAW& draw) {
  // Visual styles draw a radio button's caption in the theme's colour and
  // ignore the one the parent answers. A box with a colour of its own draws
  // itself the themed way, with its colour; without a theme the system's
  // plain drawing takes the parent's colours.
  if (settings_.text_colour == 0x000000 || !::IsAppThemed()) return false;
  const HTHEME theme = ::GetWindowTheme(draw.hdr.hwndFrom);
  if (theme == nullptr) return false;

  const HDC dc = draw.hdc;
  const RECT client = draw.rc;
  const bool on = checked();
  const UINT item = draw.uItemState;
  int state = on ? RBS_CHECKEDNORMAL : RBS_UNCHECKEDNORMAL;
  if (item & CDIS_DISABLED) {
    state = on ? RBS_CHECKEDDISABLED : RBS_UNCHECKEDDISABLED;
  } else if (item & CDIS_SELECTED) {
    state = on ? RBS_CHECKEDPRESSED : RBS_UNCHECKEDPRESSED;
  } else if (item & CDIS_HOT) {
    state = on ? RBS_CHECKEDHOT : RBS_UNCHECKEDHOT;
  }

  ::FillRect(dc, &client, background_.get());
  SIZE glyph{13, 13};
  ::GetThemePartSize(theme, dc, BP_RADIOBUTTON, state, nullptr, TS_DRAW, &glyph);
  const bool text_on_left = IsTrue(settings_.text_on_left);
  RECT circle{client.left, client.top + (client.bottom - client.top - glyph.cy) / 2, client.left + glyph.cx,
              0};
  if (text_on_left) circle.left = client.right - glyph.cx;
  circle.right = circle.left + glyph.cx;
  circle.bottom = circle.top + glyph.cy;
  ::DrawThemeBackground(theme, dc, BP_RADIOBUTTON, state, &circle, nullptr);

  // The caption beside the circle, wrapped, aligned as the settings say.
  constexpr int kGap = 3;  // between the circle and the caption
  RECT area = client;
  if (text_on_left) {
    area.right = circle.left - kGap;
  } else {
    area.left = circle.right + kGap;
  }
  static constexpr UINT kHorizontal[] = {DT_LEFT, DT_CENTER, DT_RIGHT};
  const UINT format = DT_WORDBREAK | kHorizontal[std::clamp(settings_.horizontal_alignment, 0, 2)];
  const std::wstring caption = Widen(settings_.caption);
  SelectObjectScope font(dc, font_.get());
  RECT extent{};
  ::GetThemeTextExtent(theme, dc, BP_RADIOBUTTON, state, caption.c_str(), -1, format, &area, &extent);
  const int text_height = std::min<int>(extent.bottom - extent.top, area.bottom - area.top);
  switch (std::clamp(settings_.vertical_alignment, 0, 2)) {
    case 0: area.bottom = area.top + text_height; break;
    case 1:
      area.top += (area.bottom - area.top - text_height) / 2;
      area.bottom = area.top + text_height;
      break;
    default: area.top = area.bottom - text_height; break;
  }
  DTTOPTS options{sizeof options};
  options.dwFlags = DTT_TEXTCOLOR;
  options.crText = (item & CDIS_DISABLED) ? ::GetSysColor(COLOR_GRAYTEXT)
                                          : SchemeText(settings_.text_colour, settings_.background_colour);
  ::DrawThemeTextEx(theme, dc, BP_RADIOBUTTON, state, caption.c_str(), -1, format, &area, &options);

  // The focus as the system draws it: around the caption, unless the
  // keyboard cues are hidden.
  const bool cues_hidden = ::SendMessageW(draw.hdr.hwndFrom, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS;
  if ((item & CDIS_FOCUS) && !cues_hidden) {
    RECT focus{area.left - 1, area.top - 1,
               std::min(area.left + (extent.right - extent.left) + 1, client.right), area.bottom + 1};
    ::SetTextColor(dc, RGB(0, 0, 0));
    ::SetBkColor(dc, RGB(255, 255, 255));
    ::DrawFocusRect(dc, &focus);
  }
  return true;
}

bool RadioBoxUnit::OnReflected(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
  switch (message) {
    case WM_NOTIFY: {
      const auto& draw = *reinterpret_cast<const NMCUSTOMDRAW*>(lparam);
      if (draw.hdr.code != NM_CUSTOMDRAW) return false;
      if (draw.dwDrawStage == CDDS_PREPAINT && DrawThemed(draw)) {
        *result = CDRF_SKIPDEFAULT;
      } else {
        *result = CDRF_DODEFAULT;
      }
      return true;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      const HDC dc = reinterpret_cast<HDC>(wparam);
      ::SetTextColor(dc, SchemeText(settings_.text_colour, settings_.background_colour));
      ::SetBkColor(dc, SchemeBackground(settings_.background_colour));
      *result = reinterpret_cast<LRESULT>(background_.get());
      return true;
    }
    case WM_COMMAND:
      if (HIWORD(wparam) == BN_CLICKED && !focus_arriving_) RaiseEvent(kClickEvent);
      return false;
    default: return false;
  }
}

bool RadioBoxUnit::OnMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
  switch (message) {
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE: ResolveColours(); return false;  // the control refreshes its own colours too
    case WM_KEYDOWN: {
      if (ModifierDown()) return false;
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
      *result = CallBaseProc(message, wparam, lparam);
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
  if (property == RadioBoxProperty::kChecked) return PropertyValue::Boolean(checked());
  return {};
}

void RadioBoxUnit::WriteOwn(PropertyIndex property, PropertyValue value) {
  if (property == RadioBoxProperty::kChecked) SetChecked(value.AsBoolean());
}

}  // namespace qingwu::platform
