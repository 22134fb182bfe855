// The platform's operations for the start routine: initialise, load a
// window, run the message loop; and the fatal runtime error.
#pragma once

#include "model/ids.h"
#include "model/fatal_error_text.h"

namespace qingwu::platform {

class FormWindow;

// Must be the first call. Raises a fatal error if the window definitions
// cannot be read.
void Initialise();

// Builds and shows the window; raises a fatal error if it or one of its
// units cannot be created.
void LoadWindow(WindowId window);

// Returns when the last loaded window has gone.
void RunMessageLoop();

// Releases the platform and gives the process exit code: the quit code.
int Shutdown();

// Reports the error in a message box without owner, then ends the process
// with exit code -1. No handler runs from the moment it is raised.
[[noreturn]] void RaiseFatalError(const FatalErrorDetails& details);

// The loaded window with this ID, or null.
FormWindow* FindLoadedWindow(WindowId window);

}  // namespace qingwu::platform
