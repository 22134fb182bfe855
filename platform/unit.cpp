#include "platform/unit.h"

#include "platform/form_window.h"
#include "model/geometry.h"
#include "platform/seams.h"

namespace qingwu::platform {

bool RegisterWindowClass(const WindowClass& window_class) {
  const HINSTANCE instance = ::GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{sizeof wc};
  if (::GetClassInfoExW(instance, window_class.name, &wc)) return true;
  wc = {sizeof wc};
  wc.style = window_class.style;
  wc.lpfnWndProc = window_class.procedure ? window_class.procedure : &Unit::OwnClassProc;
  wc.hInstance = instance;
  wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = window_class.background;
  wc.lpszClassName = window_class.name;
  if (window_class.program_icon) {
    // In the class, which costs less than a WM_SETICON for each icon of
    // each window; the class, registered once, keeps them for the life of
    // the process. Not LR_SHARED: the system would hand out the first size
    // loaded for the second too. A missing resource leaves the system's
    // default.
    const auto load = [instance](int width_metric, int height_metric) {
      return static_cast<HICON>(::LoadImageW(instance, L"DEFAULT_ICON", IMAGE_ICON,
                                             ::GetSystemMetrics(width_metric),
                                             ::GetSystemMetrics(height_metric), LR_DEFAULTCOLOR));
    };
    wc.hIcon = load(SM_CXICON, SM_CYICON);
    wc.hIconSm = load(SM_CXSMICON, SM_CYSMICON);
  }
  return ::RegisterClassExW(&wc) != 0;
}

Unit::~Unit() {
  Destroy();
}

void Unit::Destroy() {
  // A window the system has destroyed was forgotten at its WM_NCDESTROY;
  // only a live one is left here, and its WM_NCDESTROY unhooks it.
  window_.reset();
}

bool Unit::CreateChild(const ChildArgs& args) {
  const RECT r = DeviceRect();
  const HWND window = ::CreateWindowExW(args.ex_style, args.window_class, args.text, args.style | WS_CHILD,
                                        r.left, r.top, r.right - r.left, r.bottom - r.top, args.parent,
                                        nullptr, ::GetModuleHandleW(nullptr), nullptr);
  if (!window) return false;
  visible_ = entry_.visible;
  if (!Bind(window, Hook::kWindowProc)) return false;
  if (args.font) ::SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(args.font), FALSE);
  return true;
}

bool Unit::CreateOwnChild(const WindowClass& own_class, DWORD ex_style, const wchar_t* text, DWORD style,
                          HWND parent) {
  if (!RegisterWindowClass(own_class)) return false;
  const HINSTANCE instance = ::GetModuleHandleW(nullptr);
  const RECT r = DeviceRect();
  // Bound at WM_NCCREATE; a window the system destroys again before
  // returning it was forgotten at its WM_NCDESTROY.
  ::CreateWindowExW(ex_style, own_class.name, text, style | WS_CHILD, r.left, r.top, r.right - r.left,
                    r.bottom - r.top, parent, nullptr, instance, this);
  visible_ = entry_.visible;
  return static_cast<bool>(window_);
}

bool Unit::Bind(HWND window, Hook hook) {
  window_.reset(window);
  hook_ = hook;
  laid_out_dpi_ = form_.dpi();
  if (hook == Hook::kOwnClass) {
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return true;
  }
  // Subclassed by replacing the window procedure rather than with
  // SetWindowSubclass: that looks its chain up in a window property for
  // every message, which under Wine is a server round trip and made a
  // click on a radio box twice as slow. Nothing else subclasses these
  // windows, so no chain can be cut.
  ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  base_proc_ = reinterpret_cast<WNDPROC>(
      seams::SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Unit::WindowProcHook)));
  if (base_proc_ == nullptr) window_.reset();  // destroyed with its own procedure alone
  return base_proc_ != nullptr;
}

LRESULT CALLBACK Unit::OwnClassProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  // Bound as early as the system allows.
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    static_cast<Unit*>(create->lpCreateParams)->Bind(hwnd, Hook::kOwnClass);
  }
  auto* unit = reinterpret_cast<Unit*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  return unit ? unit->Dispatch(hwnd, message, wparam, lparam)
              : ::DefWindowProcW(hwnd, message, wparam, lparam);
}

LRESULT CALLBACK Unit::WindowProcHook(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  return reinterpret_cast<Unit*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA))
      ->Dispatch(hwnd, message, wparam, lparam);
}

LRESULT Unit::Dispatch(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // A control's notice comes from a control of this thread. Windows does
  // not marshal WM_NOTIFY: one sent from another thread or process points
  // into its sender's memory, and nothing here, nor in a system control,
  // may read it.
  if (message == WM_NOTIFY && (::InSendMessageEx(nullptr) & ISMEX_SEND)) {
    return ::DefWindowProcW(window, message, wparam, lparam);
  }
  if (message == WM_SETFOCUS && this != &form_) form_.UnitFocused(window);
  if (message == WM_GETOBJECT && !annotated_) {
    // Not at start: the service would be loaded for every run without a
    // screen reader.
    annotated_ = true;
    Annotate(window, AccessibleAnnotations());
  }
  LRESULT result = 0;
  const bool answered = OnMessage(message, wparam, lparam, &result);
  if (message != WM_NCDESTROY) return answered ? result : PassOn(window, message, wparam, lparam);
  // The window's last message: it loses its hook and the unit forgets the
  // handle, which the system may give to another window.
  if (hook_ == Hook::kWindowProc) {
    ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(base_proc_));
  }
  ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  window_.forget();
  result = PassOn(window, message, wparam, lparam);
  base_proc_ = nullptr;
  return result;
}

LRESULT Unit::PassOn(HWND window, UINT message, WPARAM wparam, LPARAM lparam) const {
  if (hook_ == Hook::kWindowProc) return ::CallWindowProcW(base_proc_, window, message, wparam, lparam);
  return ::DefWindowProcW(window, message, wparam, lparam);
}

LRESULT Unit::CallBaseProc(UINT message, WPARAM wparam, LPARAM lparam) {
  return PassOn(hwnd(), message, wparam, lparam);
}

bool Unit::OnMessage(UINT, WPARAM, LPARAM, LRESULT*) {
  return false;
}

bool Unit::OnReflected(UINT, WPARAM, LPARAM, LRESULT*) {
  return false;
}

void Unit::RaiseEvent(EventIndex event) {
  form_.RaiseEvent(entry_.id, event);
}

void Unit::ShowWindowNoActivate(bool show) {
  if (!window_) return;
  if (show) CatchUpScale();
  ::ShowWindow(window_.get(), show ? SW_SHOWNA : SW_HIDE);
}

void Unit::FollowScale() {
  // Its own style bit: the form's may be off while it rescales.
  if (window_ && (::GetWindowLongW(window_.get(), GWL_STYLE) & WS_VISIBLE)) CatchUpScale();
}

int Unit::laid_out_dpi() const {
  return this == &form_ ? form_.dpi() : laid_out_dpi_;
}

void Unit::CatchUpScale() {
  if (laid_out_dpi() == form_.dpi()) return;
  laid_out_dpi_ = form_.dpi();
  OnDpiChanged();
}

RECT Unit::DeviceRect() const {
  const Box box = ScaleBox(design_, kDesignDpi, form_.dpi());
  return {box.left, box.top, box.left + box.width, box.top + box.height};
}

RECT Unit::LiveRect() const {
  // Relative to the parent's client area (for a top-level window, to the
  // screen), in the definition's 96-DPI units: handlers see the same
  // geometry at every display scale.
  RECT rect{};
  if (!window_) return rect;
  ::GetWindowRect(window_.get(), &rect);
  if (HWND parent = ::GetAncestor(window_.get(), GA_PARENT); parent && parent != ::GetDesktopWindow()) {
    ::MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rect), 2);
  }
  const int dpi = laid_out_dpi();
  return {FromDevice(rect.left, dpi), FromDevice(rect.top, dpi), FromDevice(rect.right, dpi),
          FromDevice(rect.bottom, dpi)};
}

void Unit::OnDpiChanged() {
  if (!window_) return;
  // From its place in 96-DPI units, never from its last place: however many
  // scales a window has been through, it lies where a fresh start puts it.
  const Box box = ScaleBox(design_, kDesignDpi, laid_out_dpi());
  ::SetWindowPos(window_.get(), nullptr, box.left, box.top, box.width, box.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

PropertyValue Unit::Read(PropertyIndex property) {
  const RECT rect = property >= kLeft && property <= kHeight ? LiveRect() : RECT{};
  switch (property) {
    case kLeft: return PropertyValue::Integer(rect.left);
    case kTop: return PropertyValue::Integer(rect.top);
    case kWidth: return PropertyValue::Integer(rect.right - rect.left);
    case kHeight: return PropertyValue::Integer(rect.bottom - rect.top);
    case kTag: return PropertyValue::Text(entry_.tag);
    case kVisible:  // the unit's own visibility, whatever its parent's
      return PropertyValue::Boolean(window_ && (::GetWindowLongW(window_.get(), GWL_STYLE) & WS_VISIBLE));
    case kDisable: return PropertyValue::Boolean(window_ && !::IsWindowEnabled(window_.get()));
    case kMousePointer: return PropertyValue::Integer(static_cast<std::int32_t>(entry_.mouse_pointer));
    default: return ReadOwn(property);
  }
}

void Unit::Write(PropertyIndex property, PropertyValue value) {
  if (property >= kLeft && property <= kHeight) {
    if (!window_) return;
    const RECT r = LiveRect();
    std::int32_t next[4] = {r.left, r.top, r.right - r.left, r.bottom - r.top};
    next[property] = value.AsInteger();
    design_ = {next[0], next[1], next[2], next[3]};
    const Box box = ScaleBox(design_, kDesignDpi, laid_out_dpi());
    ::SetWindowPos(window_.get(), nullptr, box.left, box.top, box.width, box.height,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  switch (property) {
    case kVisible:
      visible_ = value.AsBoolean();
      ApplyVisibility(!form_.OnHiddenPage(*this));
      return;
    case kDisable:
      if (window_) ::EnableWindow(window_.get(), !value.AsBoolean());
      return;
    case kTag:
    case kMousePointer: return;  // fixed by the definition in this program
    default: WriteOwn(property, value);
  }
}

PropertyValue Unit::ReadOwn(PropertyIndex) {
  return {};
}
void Unit::WriteOwn(PropertyIndex, PropertyValue) {}

}  // namespace qingwu::platform
