#include "platform/dpi.h"

#include "model/geometry.h"

namespace qingwu::platform {
namespace {

// From the Windows 10 SDK; older headers may lack them.
const HANDLE kPerMonitorAwareV2 = reinterpret_cast<HANDLE>(-4);
const HANDLE kPerMonitorAware = reinterpret_cast<HANDLE>(-3);
constexpr int kProcessPerMonitorDpiAware = 2;

template <typename Fn>
Fn Lookup(const wchar_t* module, const char* name) {
  const HMODULE handle = ::GetModuleHandleW(module);
  return handle ? reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(handle, name))) : nullptr;
}

struct DpiCalls {
  UINT(WINAPI* get_dpi_for_window)
  (HWND) = Lookup<decltype(get_dpi_for_window)>(L"user32.dll", "GetDpiForWindow");
  BOOL(WINAPI* adjust_for_dpi)
  (RECT*, DWORD, BOOL, DWORD, UINT) = Lookup<decltype(adjust_for_dpi)>(L"user32.dll",
                                                                       "AdjustWindowRectExForDpi");
  int(WINAPI* metric_for_dpi)(int, UINT) = Lookup<decltype(metric_for_dpi)>(L"user32.dll",
                                                                            "GetSystemMetricsForDpi");
};

const DpiCalls& Calls() {
  static const DpiCalls calls;
  return calls;
}

}  // namespace

void DeclareDpiAwareness() {
  // Windows 10 1703 on: per-monitor v2 (the system scales the title bar and
  // frame too); 1607 knows only per-monitor v1 contexts.
  using SetContext = BOOL(WINAPI*)(HANDLE);
  if (auto set_context = Lookup<SetContext>(L"user32.dll", "SetProcessDpiAwarenessContext")) {
    if (!set_context(kPerMonitorAwareV2) && ::GetLastError() == ERROR_INVALID_PARAMETER) {
      set_context(kPerMonitorAware);
    }
    return;  // or already declared, which stands
  }
  // Windows 8.1: shcore's per-monitor awareness. The flag keeps the search
  // to the system folder; where it is unknown (Windows 7 without the
  // loader update), loading fails and the next way is taken.
  if (HMODULE shcore = ::LoadLibraryExW(L"shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) {
    using SetAwareness = HRESULT(WINAPI*)(int);
    auto set_awareness = reinterpret_cast<SetAwareness>(
        reinterpret_cast<void*>(::GetProcAddress(shcore, "SetProcessDpiAwareness")));
    const bool declared = set_awareness && SUCCEEDED(set_awareness(kProcessPerMonitorDpiAware));
    ::FreeLibrary(shcore);  // the awareness stays with the process
    if (declared) return;
  }
  // Vista and 7: system aware.
  using SetAware = BOOL(WINAPI*)();
  if (auto set_aware = Lookup<SetAware>(L"user32.dll", "SetProcessDPIAware")) set_aware();
}

int SystemDpi() {
  static const int dpi = [] {
    const HDC screen = ::GetDC(nullptr);
    const int value = screen ? ::GetDeviceCaps(screen, LOGPIXELSY) : kDesignDpi;
    if (screen) ::ReleaseDC(nullptr, screen);
    return value > 0 ? value : kDesignDpi;
  }();
  return dpi;
}

int WindowDpi(HWND window) {
  if (Calls().get_dpi_for_window && window) {
    if (const UINT dpi = Calls().get_dpi_for_window(window)) return static_cast<int>(dpi);
  }
  return SystemDpi();
}

void AdjustWindowRectForDpi(RECT* rect, DWORD style, DWORD ex_style, int dpi) {
  if (Calls().adjust_for_dpi) {
    Calls().adjust_for_dpi(rect, style, FALSE, ex_style, static_cast<UINT>(dpi));
    return;
  }
  // The frame at the system's DPI, scaled: close enough where the system
  // knows only one DPI.
  RECT frame{};
  ::AdjustWindowRectEx(&frame, style, FALSE, ex_style);
  rect->left += ScaleBetween(frame.left, SystemDpi(), dpi);
  rect->top += ScaleBetween(frame.top, SystemDpi(), dpi);
  rect->right += ScaleBetween(frame.right, SystemDpi(), dpi);
  rect->bottom += ScaleBetween(frame.bottom, SystemDpi(), dpi);
}

int SystemMetricForDpi(int index, int dpi) {
  if (Calls().metric_for_dpi) return Calls().metric_for_dpi(index, static_cast<UINT>(dpi));
  return ScaleBetween(::GetSystemMetrics(index), SystemDpi(), dpi);
}

}  // namespace qingwu::platform
