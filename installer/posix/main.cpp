// The installer built off Windows: no system to install on, so the flow stops
// at its first step, and the failure message goes to standard error, since
// there is no message box.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "pelvane/flow.hpp"
#include "pelvane/text.hpp"

namespace {

// A message box becomes its text on a line of standard error.
class StandardError final : public pelvane::Messages {
 public:
  void message_box(std::u16string_view text, std::u16string_view, unsigned) override {
    const std::string line = pelvane::to_utf8(text) + "\n";
    std::fputs(line.c_str(), stderr);
  }
};

}  // namespace

int main() {
  StandardError messages;
  return pelvane::main_off_windows(messages) ? EXIT_SUCCESS : EXIT_FAILURE;
}
