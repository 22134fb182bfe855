#include "platform/super_btn.h"

#include <commctrl.h>

#include "platform/form_window.h"
#include "model/geometry.h"
#include "bench/phase_times.h"
#include "platform/text.h"

namespace qingwu::platform {
namespace {

void FillSolid(HDC dc, const RECT& rect, COLORREF colour) {
  ::SetBkColor(dc, colour);
  ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
}

// One line of an edge.
void Line(HDC dc, int left, int top, int right, int bottom, int colour_index) {
  FillSolid(dc, RECT{left, top, right, bottom}, ::GetSysColor(colour_index));
}

// An edge `w` pixels wide (1 at 96 DPI): top and left in one colour, bottom
// and right in another.
void Edge(HDC dc, const RECT& r, int w, int top_left, int bottom_right) {
  Line(dc, r.left, r.top, r.right - w, r.top + w, top_left);
  Line(dc, r.left, r.top, r.left + w, r.bottom - w, top_left);
  Line(dc, r.left, r.bottom - w, r.right, r.bottom, bottom_right);
  Line(dc, r.right - w, r.top, r.right, r.bottom, bottom_right);
}

}  // namespace

SuperBtnUnit::SuperBtnUnit(const UnitEntry& entry, const SuperBtnSettings& settings, FormWindow& form)
    : Unit(entry, form), settings_(settings), font_(settings.font, form.dpi()) {}

// The tool goes with the form's tooltip control, which the form destroys
// right after its units.
SuperBtnUnit::~SuperBtnUnit() = default;

bool SuperBtnUnit::Create(HWND parent, DWORD style) {
  ResolveColours();
  MakePictures();

  // The window text is not drawn (the button paints itself); it names the
  // button for screen readers, so a picture-only button takes its tooltip.
  const Text name = (settings_.caption && *settings_.caption) ? settings_.caption : settings_.tool_tip;
  style |= BS_OWNERDRAW | WS_CLIPSIBLINGS;
  if (!CreateChild({.window_class = L"BUTTON",
                    .text = Widen(name).c_str(),
                    .style = style,
                    .parent = parent,
                    .font = font_.get()})) {
    return false;
  }
  if (settings_.tool_tip && *settings_.tool_tip) {
    PhaseSpan span("tooltips");
    return AddTool();
  }
  return true;
}

void SuperBtnUnit::MakePictures() {
  const RECT device = DeviceRect();
  const SIZE design{entry().rect.width, entry().rect.height};
  const SIZE size{device.right - device.left, device.bottom - device.top};
  pic_out_ = MakeDeviceBitmap(settings_.pic_out, design, size, settings_.trans_color_out);
  pic_in_ = MakeDeviceBitmap(settings_.pic_in, design, size, settings_.trans_color_in);
}

void SuperBtnUnit::OnDpiChanged(int old_dpi) {
  MakePictures();
  font_.Rescale(hwnd(), settings_.font, form().dpi());
  Unit::OnDpiChanged(old_dpi);
  ::InvalidateRect(hwnd(), nullptr, FALSE);
}

// A button whose tooltip control cannot be made is not made either.
bool SuperBtnUnit::AddTool() {
  const HWND tooltip = form().SharedTooltip();
  if (!tooltip) return false;
  std::wstring text = Widen(settings_.tool_tip);
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND;
  tool.hwnd = hwnd();
  tool.uId = reinterpret_cast<UINT_PTR>(hwnd());
  tool.lpszText = text.data();
  if (::SendMessageW(tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool))) tooltip_ = tooltip;
  return true;
}

void SuperBtnUnit::ResolveColours() {
  bk_out_ = SchemeBackground(settings_.bk_color_out);
  bk_in_ = SchemeBackground(settings_.bk_color_in);
  bk_focus_ = SchemeBackground(settings_.bk_color_focus);
}

void SuperBtnUnit::SetLit(bool lit) {
  if (lit_ == lit) return;
  lit_ = lit;
  ::InvalidateRect(hwnd(), nullptr, FALSE);
}

bool SuperBtnUnit::OnMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
  if (tooltip_ && message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) {
    // As the message was taken from the queue: the tooltip reads the
    // cursor position (screen coordinates) and the time from it.
    const DWORD pos = ::GetMessagePos();
    const POINT pt{static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos))};
    MSG relay{hwnd(), message, wparam, lparam, static_cast<DWORD>(::GetMessageTime()), pt};
    ::SendMessageW(tooltip_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relay));
  }
  switch (message) {
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:
      ResolveColours();
      ::InvalidateRect(hwnd(), nullptr, FALSE);
      return false;
    case WM_LBUTTONDBLCLK:
      // Owner-drawn buttons report a quick second click as a double click;
      // every click is a click here.
      *result = CallBaseProc(WM_LBUTTONDOWN, wparam, lparam);
      return true;
    case WM_MOUSEMOVE:
      if (settings_.btn_style == BtnStyle::kFlat && !lit_ && !(wparam & MK_LBUTTON)) {
        SetLit(true);
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, hwnd(), 0};
        ::TrackMouseEvent(&track);
      }
      return false;
    case WM_MOUSELEAVE:
    case WM_KILLFOCUS:
    case WM_CANCELMODE: SetLit(false); return false;
    default: return false;
  }
}

bool SuperBtnUnit::OnReflected(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
  switch (message) {
    case WM_DRAWITEM:
      Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lparam));
      *result = TRUE;
      return true;
    case WM_COMMAND:
      if (HIWORD(wparam) == BN_CLICKED) RaiseEvent(kClickEvent);
      return false;
    default: return false;
  }
}

void SuperBtnUnit::Draw(const DRAWITEMSTRUCT& item) {
  const RECT whole = item.rcItem;
  const int width = whole.right - whole.left;
  const int height = whole.bottom - whole.top;
  const bool pressed = (item.itemState & ODS_SELECTED) != 0;
  const bool focused = (item.itemState & ODS_FOCUS) != 0;
  const bool raised = settings_.btn_style == BtnStyle::kRaised;
  const bool lit = lit_ && !raised;
  const int line = LineWidth(form().dpi());  // of edges, frames and the pressed shift

  // Painted off-screen and copied in one go, so a press does not flicker.
  UniqueMemoryDc dc(::CreateCompatibleDC(item.hDC));
  UniqueBitmap buffer(::CreateCompatibleBitmap(item.hDC, width, height));
  SelectObjectScope select_buffer(dc.get(), buffer.get());
  RECT rect{0, 0, width, height};

  if (raised && focused) {
    FillSolid(dc.get(), rect, SchemeText(0x000000, settings_.bk_color_focus));  // black, or the scheme's text
    ::InflateRect(&rect, -line, -line);
  }
  FillSolid(dc.get(), rect, (lit || pressed) ? bk_in_ : focused ? bk_focus_ : bk_out_);

  if (raised) {
    if (pressed) {
      Edge(dc.get(), rect, line, COLOR_BTNSHADOW, COLOR_BTNSHADOW);
    } else {
      Edge(dc.get(), rect, line, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW);
      RECT inner = rect;
      ::InflateRect(&inner, -line, -line);
      Edge(dc.get(), inner, line, COLOR_3DLIGHT, COLOR_BTNSHADOW);
    }
  } else if (IsTrue(settings_.draw_border)) {
    if (pressed) {
      Edge(dc.get(), rect, line, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
    } else if (lit) {
      Edge(dc.get(), rect, line, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
    }
  }

  const int shift = pressed ? line : 0;  // pressed content moves right and down
  const DeviceBitmap& picture = (lit || pressed) && pic_in_.bitmap ? pic_in_ : pic_out_;
  const bool has_caption = settings_.caption && *settings_.caption;
  RECT text_area{shift, shift, width + shift, height + shift};
  if (picture.bitmap) {
    const Colour transparent = &picture == &pic_in_ ? settings_.trans_color_in : settings_.trans_color_out;
    const COLORREF key =
        transparent == kDefaultColour ? picture.top_left : static_cast<COLORREF>(transparent);
    int x = (width - picture.width) / 2;
    if (has_caption) {
      x = (width - picture.width) / 4;  // picture left, text right
      text_area.left = x + picture.width + shift;
    }
    const int y = (height - picture.height) / 2;
    UniqueMemoryDc source(::CreateCompatibleDC(item.hDC));
    SelectObjectScope select_picture(source.get(), picture.bitmap.get());
    ::GdiTransparentBlt(dc.get(), x + shift, y + shift, picture.width, picture.height, source.get(), 0, 0,
                        picture.width, picture.height, key);
  }

  if (has_caption) {
    const std::wstring caption = Widen(settings_.caption);
    const Colour fg = (lit || pressed) ? settings_.fg_color_in
                      : focused        ? settings_.fg_color_focus
                                       : settings_.fg_color_out;
    const Colour bk = (lit || pressed) ? settings_.bk_color_in
                      : focused        ? settings_.bk_color_focus
                                       : settings_.bk_color_out;
    SelectObjectScope select_font(dc.get(), font_.get());
    ::SetBkMode(dc.get(), TRANSPARENT);
    ::SetTextColor(dc.get(), SchemeText(fg, bk));
    // Word-wrapped, each line centred, the block centred vertically.
    RECT measure = text_area;
    ::DrawTextW(dc.get(), caption.c_str(), -1, &measure, DT_WORDBREAK | DT_CENTER | DT_CALCRECT);
    const int block = measure.bottom - measure.top;
    RECT place = text_area;
    place.top = text_area.top + (text_area.bottom - text_area.top - block) / 2;
    place.bottom = place.top + block;
    ::DrawTextW(dc.get(), caption.c_str(), -1, &place, DT_WORDBREAK | DT_CENTER);
  }

  if (focused && (raised || IsTrue(settings_.draw_focus))) {
    const int inset = ToDevice(3, form().dpi());
    RECT focus{inset, inset, width - inset, height - inset};
    ::SetTextColor(dc.get(), RGB(0, 0, 0));
    ::SetBkColor(dc.get(), RGB(255, 255, 255));
    // A dotted line one pixel wide; as wide as an edge, drawn inwards.
    for (int i = 0; i < line; ++i) {
      ::DrawFocusRect(dc.get(), &focus);
      ::InflateRect(&focus, -1, -1);
    }
  }
  ::BitBlt(item.hDC, whole.left, whole.top, width, height, dc.get(), 0, 0, SRCCOPY);
}

}  // namespace qingwu::platform
