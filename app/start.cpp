// The start routine: initialise the platform, load and show the main window,
// run the message loop until the window is closed.
#include "forms/main_window_ids.h"
#include "platform/framework.h"
#include "platform/program.h"

namespace qingwu {

int StartRoutine() {
  platform::Initialise();
  // The program has no start-up work of its own.
  platform::LoadWindow(ids::kMainWindow);
  platform::RunMessageLoop();
  return 0;
}

}  // namespace qingwu
