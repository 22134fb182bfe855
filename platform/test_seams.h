// Where tests reach past the system: compiled only into the test build of
// the platform (QINGWU_TEST_SEAMS); the shipped program has none of it.
#pragma once

#ifdef QINGWU_TEST_SEAMS

#include "platform/dpi_calls.h"

namespace qingwu::platform::seams {

// The DPI calls the platform makes from now on, in place of the system's
// own (null: the system's again). `calls` must outlive its use. Declaring
// the awareness again (DeclareDpiAwareness) makes the platform take the
// path those calls offer.
void UseDpiCalls(const DpiCalls* calls);

}  // namespace qingwu::platform::seams

#endif
