// Replaceable system services, for the in-process tests. Only test builds
// of the platform (QINGWU_TEST_SEAMS) have them; in the shipped program this
// header declares nothing.
#pragma once

#ifdef QINGWU_TEST_SEAMS

#include <oleacc.h>

namespace qingwu::platform::seams {

// The accessible-property service the units annotate through; null puts
// the system's back. The caller keeps the object alive while it is in use.
void SetAccPropServices(IAccPropServices* services);

}  // namespace qingwu::platform::seams

#endif
