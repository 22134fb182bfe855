// Owning types for GDI and USER handles. Each owns exactly one handle, cannot
// be copied, never converts to the raw handle implicitly, and frees it with
// the matching call. The test build counts the live ones (seams.h) so a soak
// run can show that nothing leaks.
#pragma once

#include <windows.h>

#include <utility>

#include "platform/seams.h"

namespace qingwu::platform {

template <typename Traits>
class Unique {
 public:
  using Handle = typename Traits::Handle;

  Unique() = default;
  explicit Unique(Handle handle) : handle_(handle) {
    if (handle_) Traits::Count(+1);
  }
  ~Unique() { reset(); }
  Unique(Unique&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  Unique& operator=(Unique&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
  }
  Unique(const Unique&) = delete;
  Unique& operator=(const Unique&) = delete;

  Handle get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }

  void reset(Handle handle = nullptr) {
    // Taken out before the free: destroying a window sends WM_NCDESTROY,
    // whose handler may call forget() on this very owner.
    if (Handle old = std::exchange(handle_, nullptr)) {
      if (!Traits::Free(old)) seams::CountDeadFree();
      Traits::Count(-1);
    }
    handle_ = handle;
    if (handle_) Traits::Count(+1);
  }
  // For a handle that the system has already destroyed (a window at its
  // WM_NCDESTROY): forget it without freeing it again.
  void forget() {
    if (handle_) Traits::Count(-1);
    handle_ = nullptr;
  }

 private:
  Handle handle_ = nullptr;
};

template <typename H>
struct GdiTraits {
  using Handle = H;
  static bool Free(H h) { return ::DeleteObject(h) != FALSE; }
  static void Count(int d) { seams::CountGdi(d); }
};
struct DcTraits {
  using Handle = HDC;
  static bool Free(HDC h) { return ::DeleteDC(h) != FALSE; }
  static void Count(int d) { seams::CountGdi(d); }
};
struct WindowTraits {
  using Handle = HWND;
  // Only a live window is destroyed. An owner forgets its window at
  // WM_NCDESTROY, so a dead one here is a fault (counted), and its handle
  // value may already name another window.
  static bool Free(HWND h) { return ::IsWindow(h) && ::DestroyWindow(h); }
  static void Count(int d) { seams::CountUser(d); }
};
struct IconTraits {
  using Handle = HICON;
  static bool Free(HICON h) { return ::DestroyIcon(h) != FALSE; }
  static void Count(int d) { seams::CountUser(d); }
};

using UniqueFont = Unique<GdiTraits<HFONT>>;
using UniqueBrush = Unique<GdiTraits<HBRUSH>>;
using UniqueBitmap = Unique<GdiTraits<HBITMAP>>;
using UniqueRegion = Unique<GdiTraits<HRGN>>;
using UniqueMemoryDc = Unique<DcTraits>;
using UniqueWindow = Unique<WindowTraits>;
using UniqueIcon = Unique<IconTraits>;

// Selects an object into a DC for a scope and puts the previous one back.
class SelectObjectScope {
 public:
  SelectObjectScope(HDC dc, HGDIOBJ object) : dc_(dc), previous_(::SelectObject(dc, object)) {}
  ~SelectObjectScope() { ::SelectObject(dc_, previous_); }
  SelectObjectScope(const SelectObjectScope&) = delete;
  SelectObjectScope& operator=(const SelectObjectScope&) = delete;

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

// A window's (or, for null, the screen's) DC from GetDC, released at the
// end of the scope.
class WindowDc {
 public:
  explicit WindowDc(HWND window) : window_(window), dc_(::GetDC(window)) {}
  ~WindowDc() {
    if (dc_) ::ReleaseDC(window_, dc_);
  }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  HDC get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// BeginPaint/EndPaint as a scope.
class PaintScope {
 public:
  explicit PaintScope(HWND window) : window_(window) { dc_ = ::BeginPaint(window, &ps_); }
  ~PaintScope() { ::EndPaint(window_, &ps_); }
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;
  HDC dc() const { return dc_; }
  const PAINTSTRUCT& info() const { return ps_; }

 private:
  HWND window_;
  HDC dc_;
  PAINTSTRUCT ps_{};
};

}  // namespace qingwu::platform
