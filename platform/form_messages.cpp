// The window's own messages, and its background.
#include "platform/form_window.h"

#include <algorithm>

#include "platform/dpi.h"
#include "platform/gdi_helpers.h"

namespace qingwu::platform {

bool FormWindow::OnMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
  if (ReflectToUnit(message, wparam, lparam, result)) return true;
  switch (message) {
    case WM_SETTINGCHANGE:
    case WM_SYSCOLORCHANGE:
    case WM_THEMECHANGED:
    case WM_DISPLAYCHANGE:
    case WM_FONTCHANGE: ++system_look_changes_; break;
    default: break;
  }
  switch (message) {
    case WM_ERASEBKGND: *result = OnEraseBackground(reinterpret_cast<HDC>(wparam)); return true;
    case WM_PRINTCLIENT: OnPrintClient(reinterpret_cast<HDC>(wparam), lparam); return true;
    case WM_SETFONT:
      // DefWindowProc keeps no font; the window's font is asked for by units.
      font_ = reinterpret_cast<HFONT>(wparam);
      return true;
    case WM_GETFONT: *result = reinterpret_cast<LRESULT>(font_); return true;
    case WM_GETMINMAXINFO:
      if (lparam == 0) return false;
      OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lparam));
      return true;
    case WM_WINDOWPOSCHANGING:
      // A rescale sets the size the window must have: the track sizes that
      // DefWindowProc would ask for (WM_GETMINMAXINFO) allow exactly it, and
      // working them out costs Wine about half a millisecond.
      return rescaling_;
    case WM_PAINT: OnPaint(); return true;
    case WM_GETDPISCALEDSIZE:
      // Per-monitor v2, before a move to a display of another scale: the
      // outer size there, so that the rectangle the system then suggests
      // holds exactly the scaled client area. Any program can send this:
      // a scale Windows never uses is left to DefWindowProc, which answers
      // FALSE and changes nothing.
      if (!IsDisplayDpi(static_cast<int>(wparam)) || lparam == 0) return false;
      *reinterpret_cast<SIZE*>(lparam) = OuterSize(static_cast<int>(wparam));
      *result = TRUE;
      return true;
    case WM_DPICHANGED:
      // Moved to a display of another scale. The system sends it only to
      // windows scaled per monitor, with one scale for both axes within what
      // it offers; anything else came from another program and is ignored.
      if (!MonitorsHaveTheirOwnDpi() || LOWORD(wparam) != HIWORD(wparam) || !IsDisplayDpi(HIWORD(wparam)) ||
          lparam == 0) {
        return true;
      }
      Rescale(HIWORD(wparam), *reinterpret_cast<const RECT*>(lparam));
      return true;
    case WM_ACTIVATE: return OnActivate(LOWORD(wparam), HIWORD(wparam) != 0);
    case WM_SETFOCUS:
      // The system puts the focus on the window itself (a restore, an
      // activation): it goes on to the unit that had it.
      return GiveFocusBack();
    case WM_SIZE: OnSize(wparam); return false;
    case WM_SYSCOLORCHANGE: OnSystemColoursChanged(message, wparam, lparam); return false;
    case WM_SETTINGCHANGE:
      // A switch to or from high contrast comes as a setting change.
      if (wparam == SPI_SETHIGHCONTRAST) OnSystemColoursChanged(message, wparam, lparam);
      return false;
    case WM_DESTROY: OnDestroy(); return false;
    case WM_NCDESTROY:
      if (on_destroyed_) on_destroyed_(this);
      return false;
    default: return false;
  }
}

void FormWindow::OnPaint() {
  in_paint_ = true;  // BeginPaint's erase: the paint itself fills
  PaintScope paint(hwnd());
  in_paint_ = false;
  PaintBackground(paint.dc(), paint.info().rcPaint);
}

LRESULT FormWindow::OnEraseBackground(HDC dc) {
  // Inside our own paint the fill comes with the rest, without flicker.
  // Otherwise someone asks for the background: a themed control drawing
  // its rounded corners (DrawThemeParentBackground) sends this and then
  // WM_PRINTCLIENT with its own DC.
  if (!in_paint_) PaintClientBackground(dc);
  return 1;
}

void FormWindow::OnPrintClient(HDC dc, LPARAM flags) {
  if (flags & (PRF_CLIENT | PRF_ERASEBKGND)) PaintClientBackground(dc);
}

void FormWindow::PaintClientBackground(HDC dc) const {
  RECT client;
  ::GetClientRect(hwnd(), &client);
  PaintBackground(dc, client);
}

void FormWindow::PaintBackground(HDC dc, const RECT& area) const {
  const HBRUSH brush = background_ && FixedBackgroundShows(settings_.background_colour)
                           ? background_.get()
                           : ::GetSysColorBrush(COLOR_BTNFACE);
  ::FillRect(dc, &area, brush);
}

void FormWindow::OnGetMinMaxInfo(MINMAXINFO* info) const {
  // The system clamps a window to the screen unless it says its size
  // itself: on a screen smaller than the window, the units at the
  // bottom would fall outside the client area. A fixed window keeps
  // its own size; a resizable one may still grow to at least it.
  if (IsResizable(settings_.border)) {
    info->ptMaxTrackSize.x = std::max<LONG>(info->ptMaxTrackSize.x, size_.cx);
    info->ptMaxTrackSize.y = std::max<LONG>(info->ptMaxTrackSize.y, size_.cy);
  } else {
    info->ptMinTrackSize = info->ptMaxTrackSize = POINT{size_.cx, size_.cy};
  }
}

void FormWindow::OnSystemColoursChanged(UINT message, WPARAM wparam, LPARAM lparam) {
  // Only top-level windows hear of these from the system; the common
  // controls and the units that resolved a system colour must be told.
  for (auto& unit : units_) {
    if (unit && unit->hwnd()) ::SendMessageW(unit->hwnd(), message, wparam, lparam);
  }
  ::RedrawWindow(hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

}  // namespace qingwu::platform
