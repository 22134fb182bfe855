// The runtime's default terminate handler prints the exception's demangled
// type, which links the whole C++ demangler into the program. A GUI program
// has nowhere to print it: end the process the same way without it.
#include <cstdlib>

namespace __gnu_cxx {

void __verbose_terminate_handler() {
  std::abort();
}

}  // namespace __gnu_cxx
