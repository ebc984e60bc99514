// The shell's own reports on standard error, for failures it names itself.
#pragma once

#include "shell/result.hpp"

namespace shell {

/// Reports that the application context failed while it was being built.
void report_context_failure(const Error& error);

/// Reports that setting up the application (the start-up hook) failed.
void report_setup_failure(const Error& error);

}  // namespace shell
