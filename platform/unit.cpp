#include "platform/unit.h"

#include <commctrl.h>

#include "platform/form_window.h"

namespace qingwu::platform {

namespace {
constexpr UINT_PTR kSubclassId = 1;
}

Unit::~Unit() { Destroy(); }

void Unit::Destroy() {
  if (subclassed_ && window_) ::RemoveWindowSubclass(window_.get(), &Unit::SubclassProc, kSubclassId);
  subclassed_ = false;
  window_.reset();
}

bool Unit::CreateChild(DWORD ex_style, const wchar_t* window_class, const wchar_t* text, DWORD style,
                       HWND parent, bool subclass) {
  const UnitRect& r = entry_.rect;
  window_.reset(::CreateWindowExW(ex_style, window_class, text, style | WS_CHILD, r.left, r.top,
                                  r.width, r.height, parent, nullptr, ::GetModuleHandleW(nullptr),
                                  nullptr));
  if (!window_) return false;
  visible_ = entry_.visible;
  if (subclass) {
    subclassed_ = ::SetWindowSubclass(window_.get(), &Unit::SubclassProc, kSubclassId,
                                      reinterpret_cast<DWORD_PTR>(this)) != FALSE;
  }
  return true;
}

LRESULT CALLBACK Unit::SubclassProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                    DWORD_PTR data) {
  auto* unit = reinterpret_cast<Unit*>(data);
  LRESULT result = 0;
  if (unit->OnSubclassMessage(message, wparam, lparam, &result)) return result;
  return ::DefSubclassProc(hwnd, message, wparam, lparam);
}

bool Unit::OnSubclassMessage(UINT, WPARAM, LPARAM, LRESULT*) { return false; }

bool Unit::OnReflected(UINT, WPARAM, LPARAM, LRESULT*) { return false; }

void Unit::RaiseEvent(EventIndex event) { form_.RaiseEvent(entry_.id, event); }

void Unit::ShowWindowNoActivate(bool show) {
  if (window_) ::ShowWindow(window_.get(), show ? SW_SHOWNA : SW_HIDE);
}

PropertyValue Unit::Read(PropertyIndex property) {
  RECT rect{};
  if (property >= kLeft && property <= kHeight && window_) {
    // The live rectangle, relative to the parent's client area (for a
    // top-level window, to the screen).
    ::GetWindowRect(window_.get(), &rect);
    if (HWND parent = ::GetAncestor(window_.get(), GA_PARENT); parent && parent != ::GetDesktopWindow()) {
      ::MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rect), 2);
    }
  }
  switch (property) {
    case kLeft: return PropertyValue::Integer(rect.left);
    case kTop: return PropertyValue::Integer(rect.top);
    case kWidth: return PropertyValue::Integer(rect.right - rect.left);
    case kHeight: return PropertyValue::Integer(rect.bottom - rect.top);
    case kTag: return PropertyValue::Text(entry_.tag);
    case kVisible: return PropertyValue::Boolean(visible_);
    case kDisable: return PropertyValue::Boolean(window_ && !::IsWindowEnabled(window_.get()));
    case kMousePointer: return PropertyValue::Integer(static_cast<std::int32_t>(entry_.mouse_pointer));
    default: return ReadOwn(property);
  }
}

void Unit::Write(PropertyIndex property, PropertyValue value) {
  if (property >= kLeft && property <= kHeight) {
    if (!window_) return;
    const std::int32_t v[4] = {Read(kLeft).AsInteger(), Read(kTop).AsInteger(), Read(kWidth).AsInteger(),
                               Read(kHeight).AsInteger()};
    std::int32_t next[4] = {v[0], v[1], v[2], v[3]};
    next[property] = value.AsInteger();
    ::SetWindowPos(window_.get(), nullptr, next[0], next[1], next[2], next[3],
                   SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  switch (property) {
    case kVisible:
      visible_ = value.AsBoolean();
      ShowWindowNoActivate(visible_);
      return;
    case kDisable:
      if (window_) ::EnableWindow(window_.get(), !value.AsBoolean());
      return;
    case kTag:
    case kMousePointer:
      return;  // fixed by the definition in this program
    default:
      WriteOwn(property, value);
  }
}

PropertyValue Unit::ReadOwn(PropertyIndex) { return {}; }
void Unit::WriteOwn(PropertyIndex, PropertyValue) {}

}  // namespace qingwu::platform
