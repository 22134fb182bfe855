#include "platform/dpi.h"

#include <initializer_list>

#include "platform/dpi_calls.h"
#include "model/geometry.h"
#include "platform/seams.h"

namespace qingwu::platform {
namespace {

// From the Windows 10 SDK; older headers may lack them.
const auto kPerMonitorAwareV2 = reinterpret_cast<DPI_AWARENESS_CONTEXT>(-4);
const auto kPerMonitorAware = reinterpret_cast<DPI_AWARENESS_CONTEXT>(-3);
constexpr int kProcessPerMonitorDpiAware = 2;
constexpr int kEffectiveDpi = 0;

template <typename Fn>
void Lookup(Fn* fn, HMODULE module, const char* name) {
  *fn = module ? reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(module, name))) : nullptr;
}

DpiCalls ResolveSystemCalls() {
  DpiCalls calls;
  const HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
  Lookup(&calls.set_process_context, user32, "SetProcessDpiAwarenessContext");
  Lookup(&calls.thread_context, user32, "GetThreadDpiAwarenessContext");
  Lookup(&calls.contexts_equal, user32, "AreDpiAwarenessContextsEqual");
  Lookup(&calls.awareness_of_context, user32, "GetAwarenessFromDpiAwarenessContext");
  Lookup(&calls.dpi_for_window, user32, "GetDpiForWindow");
  Lookup(&calls.adjust_rect_for_dpi, user32, "AdjustWindowRectExForDpi");
  Lookup(&calls.metric_for_dpi, user32, "GetSystemMetricsForDpi");
  Lookup(&calls.parameters_for_dpi, user32, "SystemParametersInfoForDpi");
  Lookup(&calls.set_process_dpi_aware, user32, "SetProcessDPIAware");
  Lookup(&calls.is_process_dpi_aware, user32, "IsProcessDPIAware");
  Lookup(&calls.open_theme_for_dpi, ::GetModuleHandleW(L"uxtheme.dll"), "OpenThemeDataForDpi");
  // shcore stays loaded for the process's life. The flag keeps the search
  // to the system folder; where it is unknown (Windows 7 without the loader
  // update), loading fails, and 7 has no shcore anyway.
  const HMODULE shcore = ::LoadLibraryExW(L"shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  Lookup(&calls.set_process_awareness, shcore, "SetProcessDpiAwareness");
  Lookup(&calls.process_awareness, shcore, "GetProcessDpiAwareness");
  Lookup(&calls.dpi_for_monitor, shcore, "GetDpiForMonitor");
  return calls;
}

// What the process's windows get: set by DeclareDpiAwareness.
DpiAwareness awareness = DpiAwareness::kUnaware;

const DpiCalls& Calls() {
  static const DpiCalls system = ResolveSystemCalls();
  const DpiCalls* replaced = seams::ReplacedDpiCalls();
  return replaced ? *replaced : system;
}

int MonitorDpi(HMONITOR monitor) {
  UINT x = 0, y = 0;
  if (monitor && SUCCEEDED(Calls().dpi_for_monitor(monitor, kEffectiveDpi, &x, &y)) && y > 0) {
    return static_cast<int>(y);
  }
  return SystemDpi();
}

// What this thread's windows get now, by the newest call that tells; the
// thread's context is the process's unless someone has changed it.
DpiAwareness CurrentAwareness(const DpiCalls& calls) {
  if (calls.thread_context && calls.awareness_of_context) {
    const DPI_AWARENESS_CONTEXT context = calls.thread_context();
    switch (calls.awareness_of_context(context)) {
      case 1: return DpiAwareness::kSystem;
      case 2:
        return calls.contexts_equal && calls.contexts_equal(context, kPerMonitorAwareV2)
                   ? DpiAwareness::kPerMonitorV2
                   : DpiAwareness::kPerMonitor;
      default: return DpiAwareness::kUnaware;
    }
  }
  if (int value = 0; calls.process_awareness && SUCCEEDED(calls.process_awareness(nullptr, &value))) {
    return value == 2   ? DpiAwareness::kPerMonitor
           : value == 1 ? DpiAwareness::kSystem
                        : DpiAwareness::kUnaware;
  }
  if (calls.is_process_dpi_aware && calls.is_process_dpi_aware()) return DpiAwareness::kSystem;
  return DpiAwareness::kUnaware;
}

// Asks for the best awareness this system offers. Refused as "set
// already" (the user's compatibility setting, a host that declared one),
// what was set stands.
DpiAwareness RequestAwareness(const DpiCalls& calls) {
  // Windows 10 1703 on: per-monitor v2; 1607 knows only the v1 context.
  if (calls.set_process_context) {
    if (calls.set_process_context(kPerMonitorAwareV2)) return DpiAwareness::kPerMonitorV2;
    if (::GetLastError() == ERROR_INVALID_PARAMETER && calls.set_process_context(kPerMonitorAware)) {
      return DpiAwareness::kPerMonitor;
    }
    if (::GetLastError() == ERROR_ACCESS_DENIED) return CurrentAwareness(calls);
  }
  // Windows 8.1: shcore's per-monitor awareness.
  if (calls.set_process_awareness) {
    const HRESULT result = calls.set_process_awareness(kProcessPerMonitorDpiAware);
    if (SUCCEEDED(result)) return DpiAwareness::kPerMonitor;
    if (result == E_ACCESSDENIED) return CurrentAwareness(calls);
  }
  // Vista and 7: system aware.
  if (calls.set_process_dpi_aware && calls.set_process_dpi_aware()) return DpiAwareness::kSystem;
  return CurrentAwareness(calls);
}

}  // namespace

bool MonitorsHaveTheirOwnDpi() {
  return (awareness == DpiAwareness::kPerMonitor || awareness == DpiAwareness::kPerMonitorV2) &&
         Calls().dpi_for_monitor;
}

DpiAwareness DeclareDpiAwareness() {
  const DpiCalls& calls = Calls();
  // The manifest's entries have set it before any DLL started, as they
  // must: the calls below come after user32, comctl32 and gdi32 have
  // started, and what they cached at the old scale stays stale.
  awareness = CurrentAwareness(calls);
  if (awareness == DpiAwareness::kUnaware) awareness = RequestAwareness(calls);
  return awareness;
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

int DpiAt(POINT point) {
  if (!MonitorsHaveTheirOwnDpi()) return SystemDpi();
  return MonitorDpi(::MonitorFromPoint(point, MONITOR_DEFAULTTOPRIMARY));
}

int WindowDpi(HWND window) {
  if (window == nullptr) return SystemDpi();
  if (Calls().dpi_for_window) {
    if (const UINT dpi = Calls().dpi_for_window(window)) return static_cast<int>(dpi);
  }
  // Windows 8.1: the window's monitor says.
  if (!MonitorsHaveTheirOwnDpi()) return SystemDpi();
  return MonitorDpi(::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST));
}

void AdjustWindowRectForDpi(RECT* rect, DWORD style, DWORD ex_style, int dpi) {
  // Only v2 windows get a frame for their monitor's DPI; a v1 window keeps
  // the frame of the system's DPI wherever it is, as does every window of a
  // system-aware process.
  if (awareness == DpiAwareness::kPerMonitorV2 && Calls().adjust_rect_for_dpi) {
    Calls().adjust_rect_for_dpi(rect, style, FALSE, ex_style, static_cast<UINT>(dpi));
    return;
  }
  ::AdjustWindowRectEx(rect, style, FALSE, ex_style);
}

void AdjustWindowRectForDesignDpi(RECT* rect, DWORD style, DWORD ex_style) {
  if (Calls().adjust_rect_for_dpi) {
    Calls().adjust_rect_for_dpi(rect, style, FALSE, ex_style, kDesignDpi);
    return;
  }
  RECT frame{};
  ::AdjustWindowRectEx(&frame, style, FALSE, ex_style);
  rect->left += FromDevice(frame.left, SystemDpi());
  rect->top += FromDevice(frame.top, SystemDpi());
  rect->right += FromDevice(frame.right, SystemDpi());
  rect->bottom += FromDevice(frame.bottom, SystemDpi());
}

int SystemMetricForDpi(int index, int dpi) {
  if (Calls().metric_for_dpi) return Calls().metric_for_dpi(index, static_cast<UINT>(dpi));
  return ScaleBetween(::GetSystemMetrics(index), SystemDpi(), dpi);
}

HTHEME OpenThemeForDpi(const wchar_t* classes, int dpi) {
  if (Calls().open_theme_for_dpi) {
    // It fails for a DPI no display has (one unplugged since, or a scale
    // another program sent): the process's theme data then, rather than none.
    if (const auto theme =
            static_cast<HTHEME>(Calls().open_theme_for_dpi(nullptr, classes, static_cast<UINT>(dpi)))) {
      return theme;
    }
  }
  // Before 1703 a process has one DPI for its themes, the system's.
  return ::OpenThemeData(nullptr, classes);
}

NONCLIENTMETRICSW NonClientMetricsForDpi(int dpi) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (Calls().parameters_for_dpi && Calls().parameters_for_dpi(SPI_GETNONCLIENTMETRICS, sizeof metrics,
                                                               &metrics, 0, static_cast<UINT>(dpi))) {
    return metrics;
  }
  ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  // The fonts are what a program sees at another scale; the rest it does
  // not use.
  for (LOGFONTW* font : {&metrics.lfCaptionFont, &metrics.lfSmCaptionFont, &metrics.lfMenuFont,
                         &metrics.lfStatusFont, &metrics.lfMessageFont}) {
    font->lfHeight = ScaleBetween(font->lfHeight, SystemDpi(), dpi);
    font->lfWidth = ScaleBetween(font->lfWidth, SystemDpi(), dpi);
  }
  return metrics;
}

}  // namespace qingwu::platform
