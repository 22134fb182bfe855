// Built into the test build of the platform only (see seams.h).
#include "platform/seams.h"

namespace qingwu::platform::seams {
namespace {

// One GUI thread: no locking.
WindowLongCall g_set_window_long = &::SetWindowLongPtrW;
ShellOpen g_shell_open = nullptr;
IAccPropServices* g_acc_prop_services = nullptr;
const DpiCalls* g_dpi_calls = nullptr;
LiveHandles g_live;

}  // namespace

LONG_PTR SetWindowLongPtr(HWND window, int index, LONG_PTR value) {
  return g_set_window_long(window, index, value);
}
void ReplaceSetWindowLongPtr(WindowLongCall call) {
  g_set_window_long = call ? call : &::SetWindowLongPtrW;
}

ShellOpen ShellOpenOr(ShellOpen system) {
  return g_shell_open ? g_shell_open : system;
}
void ReplaceShellOpen(ShellOpen open) {
  g_shell_open = open;
}

void SetAccPropServices(IAccPropServices* services) {
  g_acc_prop_services = services;
}
IAccPropServices* ReplacedAccPropServices() {
  return g_acc_prop_services;
}

void UseDpiCalls(const DpiCalls* calls) {
  g_dpi_calls = calls;
}
const DpiCalls* ReplacedDpiCalls() {
  return g_dpi_calls;
}

void CountGdi(int delta) {
  g_live.gdi += delta;
}
void CountUser(int delta) {
  g_live.user += delta;
}
void CountDeadFree() {
  ++g_live.dead_frees;
}
LiveHandles CountLiveHandles() {
  return g_live;
}

}  // namespace qingwu::platform::seams
