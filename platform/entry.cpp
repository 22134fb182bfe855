// The process entry: the platform's own start-up, then the program's start
// routine, then the exit with the message loop's quit code.
#include <windows.h>

#include "platform/framework.h"
#include "platform/program.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // The command line is ignored; the start routine always returns 0.
  qingwu::StartRoutine();
  return qingwu::platform::Shutdown();
}
