// dromik_desktop: runs the shell with the client's context and start-up hook.
#include <cstdio>
#include <shell/app.hpp>
#include <shell/report.hpp>

#include "context.hpp"
#include "startup.hpp"

namespace {

/// The exit status of every failed start.
constexpr int kFailedStart = 101;
constexpr const char* kFailedToStart = "Dromik desktop client failed to start";

}  // namespace

// The client takes no options: whatever stands on the command line is ignored.
int main() {
  shell::Builder builder;
  builder.setup(&dromik::set_up);

  auto context = dromik::assemble_context();
  if (!context) {
    shell::report_context_failure(context.error());
    return kFailedStart;
  }
  auto ran = builder.run(*std::move(context));
  if (!ran) {
    // A failed set-up has been reported by the shell in its own words.
    if (!ran.error().setup_failed) {
      std::fprintf(stderr, "%s: %s\n", kFailedToStart, ran.error().error.text.c_str());
    }
    return kFailedStart;
  }
  return 0;
}
