// The installer built off Windows: its flow stops at the platform check, and
// the failure message goes to standard error, since there is no message box.
#include <cstdlib>

#include "pelvane/flow.hpp"
#include "posix_system.hpp"

int main() {
  pelvane::posix::PosixSystem system;
  return pelvane::main(system) ? EXIT_SUCCESS : EXIT_FAILURE;
}
