// Test builds of the program whose window definitions cannot be used, to
// show the fatal start-up errors. QINGWU_BAD_TEMPLATE picks the unreadable
// definition, otherwise the window cannot be created.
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
// A window class that nothing registered.
constexpr WindowSettings kWindow{.title = "载入失败的窗口", .window_class_name = "NoSuchWindowClass"};
constexpr UnitEntry kUnits[] = {
    {.settings = &kWindow, .id = 0x06010000, .name = "", .rect = {0, 0, 200, 200}},
};
#endif

constexpr WindowDefinition kDefinition{0x52010001, kUnits};

}  // namespace

std::span<const WindowDefinition* const> ProgramWindowDefinitions() {
  static const WindowDefinition* const kDefinitions[] = {&kDefinition};
  return kDefinitions;
}

}  // namespace qingwu
