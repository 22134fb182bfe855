// The window definitions this program carries.
#include "forms/main_window.h"
#include "platform/program.h"

namespace qingwu {

std::span<const WindowDefinition* const> ProgramWindowDefinitions() {
  static const WindowDefinition* const kDefinitions[] = {&MainWindowDefinition()};
  return kDefinitions;
}

}  // namespace qingwu
