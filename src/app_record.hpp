// The application record that the client assembles before the shell runs.
#pragma once

#include <shell/context.hpp>
#include <shell/result.hpp>
#include <string_view>

#include "config_values.hpp"
#include "package_info.hpp"

namespace dromik {

/// The whole application record, immutable once assembled. `context` is what
/// the shell reads, and is handed to it; `config` and `package` are the
/// record's too, but the shell reads none of the version text, frontend
/// directory, packaging icons or package information, so they stay here, with
/// the client. The record has no application icon and the plain command
/// channel: the shell offers neither option, so neither is written down.
struct AppRecord {
  ConfigValues config;
  PackageInfo package;
  shell::Context context;
};

/// Assembles the record from the compiled-in values, with a policy that
/// admits `service_origin` ("https://" host [":" port]); fails only when
/// `version_text` is not a semantic version.
shell::Result<AppRecord> assemble_record(std::string_view service_origin,
                                         std::string_view version_text);

}  // namespace dromik
