// The client's start-up hook: the main window on the service origin.
#pragma once

#include <shell/app.hpp>
#include <shell/result.hpp>
#include <string_view>
#include <url/url.hpp>

namespace dromik {

/// Builds the main window on `service_origin`, filtered to its host, and
/// leaves it in the shell's keeping; a development build's `dev_certificate`
/// (PEM, else empty) is trusted for it. Fails when the window cannot be built.
shell::Result<> set_up(shell::App& app, const url::Url& service_origin,
                       std::string_view dev_certificate);

}  // namespace dromik
