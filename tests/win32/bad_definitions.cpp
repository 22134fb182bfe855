// Test builds of the program whose window definitions cannot be used, to
// show the fatal start-up errors. QINGWU_BAD_TEMPLATE picks the unreadable
// definition, otherwise the window cannot be created.
#include <windows.h>

#include "platform/program.h"

namespace qingwu {
namespace {

#ifdef QINGWU_BAD_TEMPLATE
// A tab child list naming a unit that does not exist.
constexpr UnitId kChildren[] = {0x16019999};
constexpr WindowSettings kWindow{.title = "载入失败的窗口"};
constexpr TabSettings kTab{};
constexpr UnitEntry kUnits[] = {
    {.settings = &kWindow, .id = 0x06010000, .name = "", .rect = {0, 0, 200, 200}},
    {.settings = &kTab, .id = 0x16010008, .name = "选择夹", .rect = {0, 0, 100, 100}, .children = kChildren},
};
#else
// The window's class, registered before the platform registers it, by a
// procedure that refuses every window: the window cannot be created.
LRESULT CALLBACK RefuseEveryWindow(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  return message == WM_NCCREATE ? FALSE : ::DefWindowProcW(hwnd, message, wparam, lparam);
}
void RegisterRefusingClass() {
  WNDCLASSEXW wc{sizeof wc};
  wc.lpfnWndProc = &RefuseEveryWindow;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = L"QingwuForm";
  ::RegisterClassExW(&wc);
}
constexpr WindowSettings kWindow{.title = "载入失败的窗口"};
constexpr UnitEntry kUnits[] = {
    {.settings = &kWindow, .id = 0x06010000, .name = "", .rect = {0, 0, 200, 200}},
};
#endif

constexpr WindowDefinition kDefinition{0x52010001, kUnits};

}  // namespace

std::span<const WindowDefinition* const> ProgramWindowDefinitions() {
#ifndef QINGWU_BAD_TEMPLATE
  RegisterRefusingClass();  // asked for before the window is loaded
#endif
  static const WindowDefinition* const kDefinitions[] = {&kDefinition};
  return kDefinitions;
}

}  // namespace qingwu
