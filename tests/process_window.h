// How the drivers outside the program (the end-to-end tests, the start-up
// error tests, the benchmark) find its windows: the visible top-level window
// of a process with a given class or title.
#pragma once

#include <windows.h>

#include <cwchar>

namespace qingwu::testing {

enum class WindowBy { kClass, kTitle };

namespace process_window_detail {
struct Search {
  DWORD process;
  WindowBy by;
  const wchar_t* name;
  HWND found;
};
inline BOOL CALLBACK Visit(HWND hwnd, LPARAM data) {
  auto* s = reinterpret_cast<Search*>(data);
  DWORD process = 0;
  ::GetWindowThreadProcessId(hwnd, &process);
  if (process != s->process || !::IsWindowVisible(hwnd)) return TRUE;
  wchar_t name[64] = {};
  if (s->by == WindowBy::kClass) {
    ::GetClassNameW(hwnd, name, 64);
  } else {
    ::GetWindowTextW(hwnd, name, 64);
  }
  if (std::wcscmp(name, s->name) != 0) return TRUE;
  s->found = hwnd;
  return FALSE;
}
}  // namespace process_window_detail

// Null when the process shows no such window (yet).
inline HWND FindProcessWindow(DWORD process, WindowBy by, const wchar_t* name) {
  process_window_detail::Search search{process, by, name, nullptr};
  ::EnumWindows(&process_window_detail::Visit, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace qingwu::testing
