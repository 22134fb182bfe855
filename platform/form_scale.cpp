// The window at its display's scale: its outer size and place, its icons,
// and a change of scale as the system reports it.
#include "platform/form_window.h"

#include <cstdlib>

#include "model/geometry.h"
#include "platform/dpi.h"

namespace qingwu::platform {

POINT FormWindow::Origin() const {
  if (settings_.start_position == StartPosition::kCentred) {
    const Point centred =
        CentredOrigin(::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN), size_.cx, size_.cy);
    return {centred.x, centred.y};
  }
  return {ToDevice(entry().rect.left, dpi_), ToDevice(entry().rect.top, dpi_)};
}

SIZE FormWindow::OuterSize(int dpi) const {
  const UnitRect& r = entry().rect;
  // The definition's size is the outer one at 96 DPI; its client area is
  // what scales.
  RECT frame{};
  AdjustWindowRectForDesignDpi(&frame, style_, ex_style_);
  RECT outer{0, 0, ToDevice(r.width - (frame.right - frame.left), dpi),
             ToDevice(r.height - (frame.bottom - frame.top), dpi)};
  AdjustWindowRectForDpi(&outer, style_, ex_style_, dpi);
  return {outer.right - outer.left, outer.bottom - outer.top};
}

POINT FormWindow::SuggestedCorner(const RECT& suggested) const {
  // Where the system wants the window: on the display it moves to. A
  // rectangle on no display came from some other program; the window stays.
  constexpr LONG kFar = 1 << 20;
  const RECT at{suggested.left, suggested.top, suggested.left + size_.cx, suggested.top + size_.cy};
  if (std::abs(suggested.left) < kFar && std::abs(suggested.top) < kFar &&
      ::MonitorFromRect(&at, MONITOR_DEFAULTTONULL)) {
    return {suggested.left, suggested.top};
  }
  RECT now;
  ::GetWindowRect(hwnd(), &now);
  return {now.left, now.top};
}

void FormWindow::Rescale(int dpi, const RECT& suggested) {
  const int old_dpi = dpi_;
  const bool changed = dpi != old_dpi;
  dpi_ = dpi;
  // The system's rectangle scales the whole window; only the client area
  // scales, in the frame the system draws at the new DPI.
  size_ = OuterSize(dpi_);
  if (!gui_font_) {
    // Still being made (a window placed across two displays hears of the
    // scale from its first move): Load makes the rest for the new scale.
    ::SetWindowPos(hwnd(), nullptr, suggested.left, suggested.top, size_.cx, size_.cy,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  rescaling_ = true;
  if (::IsIconic(hwnd())) {
    // Minimised, the rectangle is the icon's: the window keeps its
    // restored place and takes the new size there when it is restored.
    WINDOWPLACEMENT placement{sizeof placement};
    ::GetWindowPlacement(hwnd(), &placement);
    RECT& normal = placement.rcNormalPosition;
    normal.right = normal.left + size_.cx;
    normal.bottom = normal.top + size_.cy;
    ::SetWindowPlacement(hwnd(), &placement);
  }
  // Nothing shows until everything is in place, then all of it in one
  // paint: no unit is seen at its old place or size in the new window. A
  // hidden window stays hidden (redraw on sets WS_VISIBLE).
  const bool shown = (::GetWindowLongW(hwnd(), GWL_STYLE) & WS_VISIBLE) != 0;
  if (shown) ::SendMessageW(hwnd(), WM_SETREDRAW, FALSE, 0);
  if (!::IsIconic(hwnd())) {
    const POINT corner = SuggestedCorner(suggested);
    ::SetWindowPos(hwnd(), nullptr, corner.x, corner.y, size_.cx, size_.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (changed) {
    SetIcons();
    gui_font_->Rescale(hwnd(), nullptr, dpi_);
    ScaleTooltip();
    for (auto& unit : units_) unit->FollowScale();
  }
  if (shown) {
    ::SendMessageW(hwnd(), WM_SETREDRAW, TRUE, 0);
    ::RedrawWindow(hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  }
  rescaling_ = false;
}

void FormWindow::SetIcons() {
  if (!settings_.icon.empty()) return;
  if (dpi_ == SystemDpi()) {
    // The class's icons are the ones for the system's DPI.
    ::SendMessageW(hwnd(), WM_SETICON, ICON_BIG, 0);
    ::SendMessageW(hwnd(), WM_SETICON, ICON_SMALL, 0);
    large_icon_ = {};
    small_icon_ = {};
    return;
  }
  // The program icon at the sizes the system asks for at this DPI; a
  // missing resource leaves the system's default.
  const HINSTANCE instance = ::GetModuleHandleW(nullptr);
  const auto load = [&](int width_metric, int height_metric) {
    return UniqueIcon(static_cast<HICON>(
        ::LoadImageW(instance, L"DEFAULT_ICON", IMAGE_ICON, SystemMetricForDpi(width_metric, dpi_),
                     SystemMetricForDpi(height_metric, dpi_), LR_DEFAULTCOLOR)));
  };
  UniqueIcon large = load(SM_CXICON, SM_CYICON), small = load(SM_CXSMICON, SM_CYSMICON);
  // Null for one that could not be made: the class's then. The old icons
  // go once the window no longer holds them.
  ::SendMessageW(hwnd(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(large.get()));
  ::SendMessageW(hwnd(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small.get()));
  large_icon_ = std::move(large);
  small_icon_ = std::move(small);
}

}  // namespace qingwu::platform
