// The display scale: the process's DPI awareness and the system calls that
// take a DPI. Newer calls are looked up at run time, so the program still
// loads on systems that lack them (it runs from Vista on); there the
// system-wide DPI stands in for the window's.
#pragma once

#include <windows.h>

namespace qingwu::platform {

// Per-monitor (v2 where offered) or at least system DPI aware; call before
// the first window is made.
void DeclareDpiAwareness();

// The DPI that system-wide objects (the stock fonts, GetSystemMetrics) are
// made for.
int SystemDpi();
// The DPI of the monitor that holds the window.
int WindowDpi(HWND window);

// AdjustWindowRectEx for a window at `dpi`.
void AdjustWindowRectForDpi(RECT* rect, DWORD style, DWORD ex_style, int dpi);
// GetSystemMetrics for a window at `dpi`.
int SystemMetricForDpi(int index, int dpi);

}  // namespace qingwu::platform
