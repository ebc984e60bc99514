// Windows whose client area is a web view, and the builder that makes them.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "shell/app.hpp"
#include "shell/result.hpp"
#include "url/url.hpp"

namespace shell {

/// Answers whether a navigation to the parsed address may go ahead. The shell
/// may call it from any thread, at once: it may read only what it holds by
/// value and never changes.
using NavigationFilter = std::function<bool(const url::Url&)>;

/// Everything a window is built from.
struct WindowSpec {
  std::string label;
  url::Url start;
  std::string title;
  double width = 800;
  double height = 600;
  std::optional<double> min_width;
  std::optional<double> min_height;
  NavigationFilter filter;
  std::string trusted_certificate_pem;
};

/// Describes one window; `build` hands it to the shell.
class WindowBuilder {
 public:
  /// A window labelled `label` (window and web view) that loads `start` from the network.
  WindowBuilder(App& app, std::string label, url::Url start);

  /// The window's title; the page's own title never replaces it.
  WindowBuilder& title(std::string text);
  /// The client area's size in logical pixels.
  WindowBuilder& inner_size(double width, double height);
  /// The smallest client area the user can resize the window to, in logical pixels.
  WindowBuilder& min_inner_size(double width, double height);
  /// Put to every navigation of the web view before it starts; a refusal cancels it silently.
  WindowBuilder& on_navigation(NavigationFilter filter);
  /// Development only: trusts this PEM certificate for the start address's host
  /// and for the hosts and addresses that the certificate itself names.
  WindowBuilder& trust_certificate(std::string pem);
  /// Creates the window and its web view, or says why it cannot. The shell
  /// keeps the window; it is known by its label.
  Result<> build();

 private:
  App& app_;
  WindowSpec spec_;
};

/// The address at which the shell serves the packaged content under `key`.
Result<url::Url> packaged_url(std::string_view key);

}  // namespace shell
