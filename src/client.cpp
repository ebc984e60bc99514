#include "client.hpp"

#include <cstdio>
#include <shell/app.hpp>
#include <shell/report.hpp>
#include <string>
#include <url/url.hpp>
#include <utility>

#include "app_record.hpp"
#include "startup.hpp"

namespace dromik {
namespace {

/// The exit status of every failed start.
constexpr int kFailedStart = 101;
constexpr const char* kFailedToStart = "Dromik desktop client failed to start";

shell::Result<url::Url> parse_service_origin(std::string_view text) {
  auto origin = url::parse(text);
  if (!origin) {
    return shell::fail("the service origin \"" + std::string{text} +
                       "\" is not a valid address: " + origin.error().text);
  }
  return *std::move(origin);
}

}  // namespace

int run_client(const BuildValues& values) {
  // Parsed once, here; the policy, the filter and the main window get the result.
  auto origin = parse_service_origin(values.service_origin);

  // An origin that does not parse fails the set-up below, before any page is
  // shown, so the policy that names it as written is never served.
  const std::string policy_origin =
      origin ? origin->origin() : std::string{values.service_origin};
  auto record = assemble_record(policy_origin, values.version_text);
  if (!record) {
    shell::report_context_failure(record.error());
    return kFailedStart;
  }

  shell::Builder builder;
  builder.setup([origin = std::move(origin),
                 certificate = values.dev_tls_certificate](shell::App& app) -> shell::Result<> {
    if (!origin) return std::unexpected(origin.error());
    return set_up(app, *origin, certificate);
  });
  auto ran = builder.run(std::move(record->context));
  if (!ran) {
    // A failed set-up has been reported by the shell in its own words.
    if (!ran.error().setup_failed) {
      std::fprintf(stderr, "%s: %s\n", kFailedToStart, ran.error().error.text.c_str());
    }
    return kFailedStart;
  }
  return 0;
}

}  // namespace dromik
