// The display scale: the process's DPI awareness and the system calls that
// take a DPI. Each Windows version offers its own set (dpi_calls.h); what
// one lacks is made up from older calls, as that version's own programs do.
#pragma once

// clang-format off
#include <windows.h>
#include <uxtheme.h>
// clang-format on

namespace qingwu::platform {

// How the system scales this process's windows.
enum class DpiAwareness {
  kUnaware,       // drawn at 96 DPI and stretched (or, on 7, given bigger fonts)
  kSystem,        // Vista to 8: one DPI for every monitor
  kPerMonitor,    // 8.1, 10 1607: per monitor, the frame at the system's DPI
  kPerMonitorV2,  // 10 1703 on: per monitor, the frame scaled too
};

// Takes the awareness the manifest gave the process; where it gave none
// (a system that reads no entry of it, or a host without it), asks for
// per-monitor (v2 where offered) or at least system awareness. Call before
// the first window is made. Answers what the process's windows get.
DpiAwareness DeclareDpiAwareness();

// Whether the process's windows are scaled per monitor (the DPI of each
// monitor to be asked, and askable): only then does a change of scale
// reach them.
bool MonitorsHaveTheirOwnDpi();

// The DPI that system-wide objects (the stock fonts, GetSystemMetrics) are
// made for.
int SystemDpi();
// The DPI of the monitor that holds `point` (screen pixels): where a window
// about to open there will be.
int DpiAt(POINT point);
// The DPI of the monitor that holds the window.
int WindowDpi(HWND window);

// Grows a client rectangle by the frame the system draws around this
// process's windows at `dpi`: scaled with the DPI under per-monitor v2,
// else the system DPI's frame on every monitor.
void AdjustWindowRectForDpi(RECT* rect, DWORD style, DWORD ex_style, int dpi);
// The same for the frame at 96 DPI, the scale window definitions are made
// for. Where the system knows only its own DPI's frame, that scaled.
void AdjustWindowRectForDesignDpi(RECT* rect, DWORD style, DWORD ex_style);
// GetSystemMetrics for a window at `dpi`.
int SystemMetricForDpi(int index, int dpi);
// Theme data of `classes` for a window at `dpi` (its metrics are that
// DPI's), or null; close it with CloseThemeData. Tied to no window: theme
// data opened for a window becomes the one GetWindowTheme gives for it,
// in place of the control's own.
HTHEME OpenThemeForDpi(const wchar_t* classes, int dpi);
// The system's non-client metrics (its fonts among them) for a window at
// `dpi`.
NONCLIENTMETRICSW NonClientMetricsForDpi(int dpi);

}  // namespace qingwu::platform
