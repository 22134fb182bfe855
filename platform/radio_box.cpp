#include "platform/radio_box.h"

#include <commctrl.h>
#include <uxtheme.h>
#include <vssym32.h>

#include <algorithm>

#include "platform/button.h"
#include "platform/form_window.h"
#include "bench/phase_times.h"
#include "model/geometry.h"
#include "model/line_breaks.h"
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

namespace {

// Between the circle and the caption, in 96-DPI pixels.
constexpr int kCaptionGap = 3;

// The circle's state in the theme's numbering.
int ThemeState(bool on, UINT item) {
  if (item & CDIS_DISABLED) return on ? RBS_CHECKEDDISABLED : RBS_UNCHECKEDDISABLED;
  if (item & CDIS_SELECTED) return on ? RBS_CHECKEDPRESSED : RBS_UNCHECKEDPRESSED;
  if (item & CDIS_HOT) return on ? RBS_CHECKEDHOT : RBS_UNCHECKEDHOT;
  return on ? RBS_CHECKEDNORMAL : RBS_UNCHECKEDNORMAL;
}

// How wide one line of text is drawn in the DC's font, its last glyph's
// overhang past its advance included.
int InkWidth(HDC dc, std::wstring_view line) {
  if (line.empty()) return 0;
  SIZE size{};
  ::GetTextExtentPoint32W(dc, line.data(), static_cast<int>(line.size()), &size);
  ABC abc{};
  if (::GetCharABCWidthsW(dc, line.back(), line.back(), &abc) && abc.abcC < 0) size.cx -= abc.abcC;
  return size.cx;
}

}  // namespace

SIZE RadioBoxUnit::CircleSize(HDC dc) const {
  SIZE glyph{ToDevice(13, form().dpi()), ToDevice(13, form().dpi())};
  if (const HTHEME theme = Theme()) {
    ::GetThemePartSize(theme, dc, BP_RADIOBUTTON, RBS_UNCHECKEDNORMAL, nullptr, TS_DRAW, &glyph);
  }
  return glyph;
}

HTHEME RadioBoxUnit::Theme() const {
  return ::IsAppThemed() ? ::GetWindowTheme(hwnd()) : nullptr;
}

RadioBoxUnit::CaptionLayout RadioBoxUnit::LayOutCaption(HDC dc) const {
  RECT client;
  ::GetClientRect(hwnd(), &client);
  const SIZE glyph = CircleSize(dc);
  CaptionLayout layout;
  layout.circle = {client.left, client.top + (client.bottom - client.top - glyph.cy) / 2, 0, 0};
  if (IsTrue(settings_.text_on_left)) layout.circle.left = client.right - glyph.cx;
  layout.circle.right = layout.circle.left + glyph.cx;
  layout.circle.bottom = layout.circle.top + glyph.cy;

  // The caption has the rest of the box but for a pixel on the right and at
  // the bottom, so that no glyph touches the box's edges.
  const int gap = ToDevice(kCaptionGap, form().dpi());
  RECT room{client.left, client.top, client.right - 1, client.bottom - 1};
  if (IsTrue(settings_.text_on_left)) {
    room.right = layout.circle.left - gap;
  } else {
    room.left = layout.circle.right + gap;
  }

  const SelectObjectScope font(dc, font_.get());
  const std::wstring caption = Widen(settings_.caption);
  int widest = 0;
  for (const LineSpan& span : BreakLines(caption, room.right - room.left,
                                         [dc](std::wstring_view line) { return InkWidth(dc, line); })) {
    const std::wstring_view line = std::wstring_view(caption).substr(span.begin, span.end - span.begin);
    widest = std::max(widest, InkWidth(dc, line));
    if (!layout.text.empty()) layout.text += L"\r\n";
    layout.text += line;
    ++layout.lines;
  }
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(dc, &metrics);
  const int height = std::min<int>(layout.lines * metrics.tmHeight, room.bottom - room.top);
  layout.text_area = room;
  switch (std::clamp(settings_.vertical_alignment, 0, 2)) {
    case 0: layout.text_area.bottom = room.top + height; break;
    case 1:
      layout.text_area.top += (room.bottom - room.top - height) / 2;
      layout.text_area.bottom = layout.text_area.top + height;
      break;
    default: layout.text_area.top = room.bottom - height; break;
  }
  layout.text_width = widest;
  return layout;
}

RadioBoxUnit::CaptionLayout RadioBoxUnit::LayOutCaption() const {
  const WindowDc dc(hwnd());
  return LayOutCaption(dc.get());
}

const RadioBoxUnit::CaptionLayout& RadioBoxUnit::CachedLayout(HDC dc) {
  RECT client;
  ::GetClientRect(hwnd(), &client);
  const LayoutKey key{client.right, client.bottom, font_.get(), Theme() != nullptr};
  if (!(layout_key_ == key)) {
    layout_ = LayOutCaption(dc);
    layout_key_ = key;
  }
  return layout_;
}

void RadioBoxUnit::DrawCircle(HDC dc, const RECT& circle, UINT item) const {
  const bool on = checked();
  if (const HTHEME theme = Theme()) {
    ::DrawThemeBackground(theme, dc, BP_RADIOBUTTON, ThemeState(on, item), &circle, nullptr);
    return;
  }
  UINT state = DFCS_BUTTONRADIO;
  if (on) state |= DFCS_CHECKED;
  if (item & CDIS_SELECTED) state |= DFCS_PUSHED;
  if (item & CDIS_DISABLED) state |= DFCS_INACTIVE;
  RECT r = circle;
  ::DrawFrameControl(dc, &r, DFC_BUTTON, state);
}

void RadioBoxUnit::DrawCaption(HDC dc, const CaptionLayout& layout, UINT item) const {
  static constexpr UINT kHorizontal[] = {DT_LEFT, DT_CENTER, DT_RIGHT};
  const UINT format = DT_NOCLIP | kHorizontal[std::clamp(settings_.horizontal_alignment, 0, 2)];
  const COLORREF colour = (item & CDIS_DISABLED)
                              ? ::GetSysColor(COLOR_GRAYTEXT)
                              : SchemeText(settings_.text_colour, settings_.background_colour);
  const SelectObjectScope font(dc, font_.get());
  RECT area = layout.text_area;
  if (const HTHEME theme = Theme()) {
    // Visual styles draw a radio button's caption in the theme's colour;
    // this one is drawn in the box's own.
    DTTOPTS options{sizeof options};
    options.dwFlags = DTT_TEXTCOLOR;
    options.crText = colour;
    ::DrawThemeTextEx(theme, dc, BP_RADIOBUTTON, ThemeState(checked(), item), layout.text.c_str(), -1, format,
                      &area, &options);
    return;
  }
  ::SetTextColor(dc, colour);
  ::SetBkMode(dc, TRANSPARENT);
  ::DrawTextW(dc, layout.text.c_str(), -1, &area, format);
}

// The focus as the system draws it: around the caption, unless the keyboard
// cues are hidden.
void RadioBoxUnit::DrawFocus(HDC dc, const CaptionLayout& layout, UINT item) const {
  const bool cues_hidden = ::SendMessageW(hwnd(), WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS;
  if (!(item & CDIS_FOCUS) || cues_hidden) return;
  RECT client;
  ::GetClientRect(hwnd(), &client);
  const RECT& area = layout.text_area;
  RECT focus{area.left - 1, area.top - 1, std::min<LONG>(area.left + layout.text_width + 1, client.right),
             std::min<LONG>(area.bottom + 1, client.bottom)};
  ::SetTextColor(dc, RGB(0, 0, 0));
  ::SetBkColor(dc, RGB(255, 255, 255));
  ::DrawFocusRect(dc, &focus);
}

bool RadioBoxUnit::Draw(const NMCUSTOMDRAW& draw) {
  // A push-like box keeps the system's drawing.
  if (IsTrue(settings_.push_like)) return false;
  const HDC dc = draw.hdc;
  const CaptionLayout& layout = CachedLayout(dc);
  ::FillRect(dc, &draw.rc, background_.get());
  DrawCircle(dc, layout.circle, draw.uItemState);
  DrawCaption(dc, layout, draw.uItemState);
  DrawFocus(dc, layout, draw.uItemState);
  return true;
}

bool RadioBoxUnit::OnReflected(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
  switch (message) {
    case WM_NOTIFY: {
      const auto& draw = *reinterpret_cast<const NMCUSTOMDRAW*>(lparam);
      if (draw.hdr.code != NM_CUSTOMDRAW) return false;
      if (draw.dwDrawStage == CDDS_PREPAINT && Draw(draw)) {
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
