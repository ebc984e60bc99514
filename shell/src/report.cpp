/*
 * Writes start-up failures to standard error as one line, context and error text together, flushed
 * at once so that a later abrupt exit cannot lose it.
 */
#include "shell/report.hpp"

#include <cstdio>

namespace shell {
namespace {

void report(const char* what, const Error& error) {
  std::fprintf(stderr, "%s: %s\n", what, error.text.c_str());
  std::fflush(stderr);
}

}  // namespace

void report_context_failure(const Error& error) {
  report("error while building the application context", error);
}

void report_setup_failure(const Error& error) {
  report("error while setting up the application", error);
}

}  // namespace shell
