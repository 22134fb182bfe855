// Replaceable system services, for the in-process tests. Only test builds
// of the platform (QINGWU_TEST_SEAMS) have them; in the shipped program this
// header declares nothing.
#pragma once

#ifdef QINGWU_TEST_SEAMS

#include <oleacc.h>

#include "platform/dpi_calls.h"

namespace qingwu::platform::seams {

// The accessible-property service the units annotate through; null puts
// the system's back. The caller keeps the object alive while it is in use.
void SetAccPropServices(IAccPropServices* services);

// The DPI calls the platform makes from now on, in place of the system's
// own (null: the system's again). `calls` must outlive its use. Declaring
// the awareness again (DeclareDpiAwareness) makes the platform take the
// path those calls offer.
void UseDpiCalls(const DpiCalls* calls);

}  // namespace qingwu::platform::seams

#endif
