#include "platform/tab.h"

#include <commctrl.h>
#include <uxtheme.h>

#include <algorithm>

#include "platform/device_bitmap.h"
#include "platform/form_window.h"
#include "model/geometry.h"
#include "platform/text.h"

namespace qingwu::platform {

TabUnit::TabUnit(const UnitEntry& entry, const TabSettings& settings, FormWindow& form)
    : Unit(entry, form), settings_(settings), font_(settings.font, form.dpi()) {}

bool TabUnit::Create(HWND parent, DWORD style) {
  static constexpr DWORD kPlacement[] = {0, TCS_BOTTOM, TCS_VERTICAL, TCS_VERTICAL | TCS_RIGHT};
  if (settings_.tab_placement >= 0 && settings_.tab_placement < 4)
    style |= kPlacement[settings_.tab_placement];
  if (IsTrue(settings_.multi_line_tabs)) style |= TCS_MULTILINE;
  // Clipping the page's units keeps page switches from flickering.
  if (!CreateChild({.window_class = WC_TABCONTROLW,
                    .style = style | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                    .parent = parent,
                    .font = font_.get()})) {
    return false;
  }
  if (form().dpi() != kDesignDpi) ScalePadding();

  int index = 0;
  for (Text caption : settings_.pages) {
    std::wstring text = Widen(caption);
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text.data();
    ::SendMessageW(hwnd(), TCM_INSERTITEMW, index++, reinterpret_cast<LPARAM>(&item));
  }
  if (index > 0) {
    const int page = std::clamp(settings_.current_page, 0, index - 1);
    ::SendMessageW(hwnd(), TCM_SETCURSEL, page, 0);
  }
  return true;
}

void TabUnit::ScalePadding() {
  // The control's own room around a header's text is fixed in pixels.
  constexpr int kPaddingX = 6, kPaddingY = 3;  // its default, at 96 DPI
  const int dpi = form().dpi();
  ::SendMessageW(hwnd(), TCM_SETPADDING, 0, MAKELPARAM(ToDevice(kPaddingX, dpi), ToDevice(kPaddingY, dpi)));
}

void TabUnit::OnDpiChanged() {
  own_change_ = true;  // the scale, in the key, says what these change
  ScalePadding();      // before the font, which lays the headers out again
  font_.Rescale(hwnd(), settings_.font, form().dpi());
  own_change_ = false;
  Unit::OnDpiChanged();
  keep_next_paint_ = true;
}

int TabUnit::current_page() const {
  return static_cast<int>(::SendMessageW(hwnd(), TCM_GETCURSEL, 0, 0));
}

void TabUnit::StepPage(int step) {
  const int count = static_cast<int>(::SendMessageW(hwnd(), TCM_GETITEMCOUNT, 0, 0));
  if (count < 2) return;
  const int next = ((current_page() + step) % count + count) % count;
  // A click on a header tells the parent before and after the change; the
  // keyboard goes the same way, so what a click does, this does.
  NMHDR notify{hwnd(), static_cast<UINT_PTR>(::GetDlgCtrlID(hwnd())), static_cast<UINT>(TCN_SELCHANGING)};
  const HWND parent = ::GetParent(hwnd());
  if (::SendMessageW(parent, WM_NOTIFY, notify.idFrom, reinterpret_cast<LPARAM>(&notify)) != FALSE) return;
  ::SendMessageW(hwnd(), TCM_SETCURSEL, next, 0);
  notify.code = static_cast<UINT>(TCN_SELCHANGE);
  ::SendMessageW(parent, WM_NOTIFY, notify.idFrom, reinterpret_cast<LPARAM>(&notify));
}

void TabUnit::OnWindowShown() {
  // The loader would give the focus straight back: leaving it spares a
  // detour through the page's first box, which would draw its focus for a
  // moment.
  ApplyPage(current_page(), Focus::kStays);
}

void TabUnit::ForEachPageUnit(const std::function<void(Unit&, int)>& fn) {
  ForEachPageChild(entry().children, [&](UnitId child, int page) {
    if (Unit* unit = form().FindUnit(child)) fn(*unit, page);
  });
}

void TabUnit::ApplyPage(int page, Focus focus) {
  // The headers are drawn whole for the new selection, wherever they sit:
  // Wine's control repaints only the two headers' rectangles, which at
  // large scales miss a part of the selected header's raised edge.
  RECT client;
  ::GetClientRect(hwnd(), &client);
  RECT pane = client;
  ::SendMessageW(hwnd(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&pane));
  const UniqueRegion headers(::CreateRectRgnIndirect(&client)), inside(::CreateRectRgnIndirect(&pane));
  if (headers && inside && ::CombineRgn(headers.get(), headers.get(), inside.get(), RGN_DIFF) != ERROR) {
    ::InvalidateRgn(hwnd(), headers.get(), TRUE);
  }
  // The other pages' units are hidden before the current page's show.
  ForEachPageUnit([page](Unit& unit, int on) {
    if (on != page) unit.ApplyVisibility(false);
  });
  Unit* focus_target = nullptr;
  ForEachPageUnit([&](Unit& unit, int on) {
    if (on != page) return;
    unit.ApplyVisibility(true);
    // Lowest focus order wins; among equals, the first in the page's list.
    if (focus == Focus::kOntoPage && unit.CanTakeFocus() && ::IsWindowEnabled(unit.hwnd()) &&
        (focus_target == nullptr || unit.entry().focus_order < focus_target->entry().focus_order)) {
      focus_target = &unit;
    }
  });
  if (focus_target) ::SetFocus(focus_target->hwnd());
}

bool TabUnit::OnReflected(UINT message, WPARAM, LPARAM lparam, LRESULT* result) {
  if (message != WM_NOTIFY) return false;
  switch (reinterpret_cast<const NMHDR*>(lparam)->code) {
    case NM_CLICK: RaiseEvent(kTabClicked); return false;
    case TCN_SELCHANGING:
      RaiseEvent(kPageChanging);  // nothing in this program refuses a change
      *result = FALSE;
      return true;
    case TCN_SELCHANGE:
      ApplyPage(current_page());
      RaiseEvent(kPageChanged);
      *result = 0;
      return true;
    default: return false;
  }
}

Annotations TabUnit::AccessibleAnnotations() const {
  return {.name = Widen(entry().accessible_name)};
}

bool TabUnit::OnMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
  NoteMessage(message);
  if (message == WM_PAINT && wparam == 0) {  // with a DC, the caller's drawing: the control's own
    *result = Paint();
    return true;
  }
  // The units on the pages are children of the tab control; their colour
  // requests and notifications go back to them.
  return form().ReflectToUnit(message, wparam, lparam, result);
}

TabUnit::LookKey TabUnit::LookNow() const {
  const HWND tab = hwnd();
  RECT client;
  ::GetClientRect(tab, &client);
  return {.dpi = form().dpi(),
          .width = client.right,
          .height = client.bottom,
          .state = {.selected = ::SendMessageW(tab, TCM_GETCURSEL, 0, 0),
                    .focus_item = ::SendMessageW(tab, TCM_GETCURFOCUS, 0, 0),
                    .ui_state = ::SendMessageW(tab, WM_QUERYUISTATE, 0, 0),
                    .has_focus = ::GetFocus() == tab,
                    .enabled = ::IsWindowEnabled(tab) != FALSE,
                    .style = ::GetWindowLongPtrW(tab, GWL_STYLE),
                    .ex_style = ::GetWindowLongPtrW(tab, GWL_EXSTYLE),
                    .theme = ::GetWindowTheme(tab),
                    .look_changes = look_changes_,
                    .system_changes = form().system_look_changes()}};
}

void TabUnit::NoteMessage(UINT message) {
  switch (message) {
    // What the control answers from its state and leaves as it was.
    case TCM_GETIMAGELIST:
    case TCM_GETITEMCOUNT:
    case TCM_GETITEMA:
    case TCM_GETITEMW:
    case TCM_GETITEMRECT:
    case TCM_GETCURSEL:
    case TCM_HITTEST:
    case TCM_ADJUSTRECT:
    case TCM_GETROWCOUNT:
    case TCM_GETTOOLTIPS:
    case TCM_GETCURFOCUS:
    case TCM_GETEXTENDEDSTYLE:
    case TCM_GETUNICODEFORMAT:
    case CCM_GETVERSION:
    case CCM_GETCOLORSCHEME: return;
    // The hot header follows the mouse, and the control's timer sees it go.
    case WM_MOUSEMOVE:
    case WM_MOUSELEAVE:
    case WM_MOUSEHOVER:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_CAPTURECHANGED:
    case WM_TIMER:
    // A font, colours or a theme the key cannot see.
    case WM_SETFONT:
    case WM_THEMECHANGED:
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE: break;
    default:
      // Every other message of the control's own (items, padding, sizes,
      // images, colours) may change what it draws.
      if ((message >= TCM_FIRST && message < TCM_FIRST + 0x100) ||
          (message >= CCM_FIRST && message < CCM_LAST))
        break;
      return;
  }
  if (own_change_) return;
  ++look_changes_;
  kept_.clear();
}

void TabUnit::DrawSelf(HDC dc) {
  // In BeginPaint's order: the control fills the row beside its headers
  // in its erase.
  CallBaseProc(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  CallBaseProc(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
}

LRESULT TabUnit::Paint() {
  if (kept_.empty() && !keep_next_paint_) return CallBaseProc(WM_PAINT, 0, 0);  // at rest
  const LookKey now = LookNow();
  // Drawings of a look that cannot come back go now.
  std::erase_if(kept_, [&](const KeptDrawing& kept) { return kept.key.state != now.state; });
  auto kept = std::find_if(kept_.begin(), kept_.end(), [&](const KeptDrawing& k) { return k.key == now; });
  if (kept == kept_.end()) {
    RECT update, client{0, 0, now.width, now.height};
    // Only a whole paint after a change of scale is kept: the start and a
    // part the control redraws of itself keep nothing.
    if (!keep_next_paint_ || !::GetUpdateRect(hwnd(), &update, FALSE) || !::EqualRect(&update, &client))
      return CallBaseProc(WM_PAINT, 0, 0);
  }
  PaintScope paint(hwnd());
  const UniqueMemoryDc memory(::CreateCompatibleDC(paint.dc()));
  if (kept == kept_.end()) {
    keep_next_paint_ = false;
    UniqueBitmap bitmap;
    if (memory) bitmap = MakeDrawingSection(paint.dc(), {now.width, now.height});
    if (bitmap) {
      const SelectObjectScope select(memory.get(), bitmap.get());
      DrawSelf(memory.get());
      // This scale's drawing takes the place of one it replaces, else of
      // the older of the two.
      std::erase_if(kept_, [&](const KeptDrawing& k) { return k.key.dpi == now.dpi; });
      if (kept_.size() == 2) kept_.erase(kept_.begin());
      kept = kept_.insert(kept_.end(), {now, std::move(bitmap)});
    }
  }
  if (!memory || kept == kept_.end()) {
    // Nothing to keep it in: the control draws straight into the paint.
    DrawSelf(paint.dc());
    return 0;
  }
  const SelectObjectScope select(memory.get(), kept->bitmap.get());
  const RECT& area = paint.info().rcPaint;
  ::BitBlt(paint.dc(), area.left, area.top, area.right - area.left, area.bottom - area.top, memory.get(),
           area.left, area.top, SRCCOPY);
  return 0;
}

PropertyValue TabUnit::ReadOwn(PropertyIndex property) {
  switch (property) {
    case TabProperty::kTabPlacement: return PropertyValue::Integer(settings_.tab_placement);
    case TabProperty::kMultiLineTabs: return PropertyValue::Integer(settings_.multi_line_tabs);
    case TabProperty::kCurrentPage: return PropertyValue::Integer(current_page());
    case TabProperty::kHideTabHeaders: return PropertyValue::Integer(settings_.hide_tab_headers);
    case TabProperty::kFillBackground: return PropertyValue::Integer(settings_.fill_background);
    case TabProperty::kBackgroundColour:
      return PropertyValue::Integer(static_cast<std::int32_t>(settings_.background_colour));
    default: return {};
  }
}

void TabUnit::WriteOwn(PropertyIndex property, PropertyValue value) {
  if (property != TabProperty::kCurrentPage) return;  // only the current page changes at run time
  const int count = static_cast<int>(::SendMessageW(hwnd(), TCM_GETITEMCOUNT, 0, 0));
  if (count == 0) return;
  ::SendMessageW(hwnd(), TCM_SETCURSEL, std::clamp(value.AsInteger(), 0, count - 1), 0);
  ApplyPage(current_page());
}

}  // namespace qingwu::platform
