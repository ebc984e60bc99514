/*
 * Collects a window's settings in one spec and hands it to the backend only in build(). The
 * setters check nothing and overwrite earlier values, so they may be called in any order before
 * it. A separate function turns a packaged key into an address at the application's origin.
 */
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "backend.hpp"
#include "shell/window.hpp"

namespace shell {
namespace {

// Both bounds are inclusive, and NaN and infinities are refused.
bool usable_length(double value) { return std::isfinite(value) && value >= 1 && value <= 1e5; }

// As a stream prints doubles by default (six significant digits), without
// the stream: its locale support weighs half a megabyte in a static build.
std::string size_text(double width, double height) {
  // Each "%g" takes at most 13 characters, so both numbers and the separator fit.
  char text[64];
  const int length = std::snprintf(text, sizeof text, "%g x %g", width, height);
  return length < 0 ? std::string() : std::string(text);
}

}  // namespace

WindowBuilder::WindowBuilder(App& app, std::string label, url::Url start)
    : app_(app) {
  spec_.label = std::move(label);
  spec_.start = std::move(start);
}

WindowBuilder& WindowBuilder::title(std::string text) {
  spec_.title = std::move(text);
  return *this;
}

WindowBuilder& WindowBuilder::inner_size(double width, double height) {
  spec_.width = width;
  spec_.height = height;
  return *this;
}

WindowBuilder& WindowBuilder::min_inner_size(double width, double height) {
  spec_.min_width = width;
  spec_.min_height = height;
  return *this;
}

WindowBuilder& WindowBuilder::on_navigation(NavigationFilter filter) {
  spec_.filter = std::move(filter);
  return *this;
}

WindowBuilder& WindowBuilder::trust_certificate(std::string pem) {
  spec_.trusted_certificate_pem = std::move(pem);
  return *this;
}

Result<> WindowBuilder::build() {
  if (spec_.label.empty()) {
    return fail("a window needs a label");
  }
  if (!usable_length(spec_.width) || !usable_length(spec_.height)) {
    return fail("window \"" + spec_.label + "\": the inner size " +
                size_text(spec_.width, spec_.height) + " is not usable");
  }
  // The minimum is optional and is checked only when both lengths are set, as min_inner_size does.
  if (spec_.min_width && spec_.min_height &&
      (!usable_length(*spec_.min_width) || !usable_length(*spec_.min_height))) {
    return fail("window \"" + spec_.label + "\": the minimum inner size " +
                size_text(*spec_.min_width, *spec_.min_height) + " is not usable");
  }
  backend::AppState& state = app_.state();
  // The label is tested before the certificate step, so a duplicate fails without reaching it.
  if (backend::has_window(state, spec_.label)) {
    return fail("a window labelled \"" + spec_.label + "\" exists already");
  }
  // An empty text means that no certificate was given, and the step is skipped.
  if (!spec_.trusted_certificate_pem.empty()) {
    if (auto trusted = backend::trust_certificate(state, spec_); !trusted) {
      return std::unexpected(trusted.error());
    }
  }
  return backend::build_window(state, spec_);
}

Result<url::Url> packaged_url(std::string_view key) {
  std::string text{backend::app_origin()};
  // "index.html" and "/index.html" therefore give the same address.
  if (!key.starts_with('/')) {
    text += '/';
  }
  text += key;
  auto parsed = url::parse(text);
  if (!parsed) {
    return fail("\"" + text + "\" is not a packaged address: " + parsed.error().text);
  }
  return *std::move(parsed);
}

}  // namespace shell
