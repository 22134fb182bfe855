#include "platform/shell.h"

#include <windows.h>
#include <shellapi.h>

#include <string>

namespace qingwu::platform {
namespace {

void CallShell(void* owner, const char* verb, const char* file) {
  ::ShellExecuteA(static_cast<HWND>(owner), verb, file, nullptr, nullptr, SW_SHOWNORMAL);
}

ShellOpen g_open = &CallShell;

}  // namespace

void SetShellOpenForTesting(ShellOpen open) {
  g_open = open ? open : &CallShell;
}

void OpenUrl(const char* url) {
  // A copy of its own, so the caller's text need not outlive the call.
  const std::string copy = url ? url : "";
  // FindWindow compares whole titles, so a title that merely contains the
  // words does not count.
  HWND owner = ::FindWindowA(nullptr, "Microsoft Internet Explorer");
  g_open(owner, "open", copy.c_str());
}

}  // namespace qingwu::platform
