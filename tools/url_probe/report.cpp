/*
 * Builds the JSON line for one input, starting with the input itself. Text that is not UTF-8 ends
 * in an error with the byte and its offset, and text that does not parse ends in a bare failure.
 * Otherwise the parsed URL's parts follow, then the filter's verdict.
 */
#include "report.hpp"

#include <dromik/service_origin.hpp>
#include <shell/command.hpp>
#include <url/url.hpp>

#include "navigation_filter.hpp"

namespace url_probe {
namespace {

// The main window's filter as this build's client makes it.
bool admitted(const url::Url& target) {
  // Built once, on the first call, and reused for later lines. The filter is tested before it is
  // called, so one that tests false admits nothing.
  static const shell::NavigationFilter filter = [] {
    const auto origin = url::parse(dromik::kServiceOrigin);
    return origin ? dromik::main_window_filter(*origin) : shell::NavigationFilter{};
  }();
  return filter && filter(target);
}

}  // namespace

using shell::first_invalid_utf8;
using shell::json_string;

std::string report(std::string_view line) {
  // The object is left open here; each return below must add its closing brace.
  const std::string input = "{\"input\":" + json_string(line);
  if (const auto offset = first_invalid_utf8(line)) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const auto byte = static_cast<unsigned char>(line[*offset]);
    const std::string detail = std::string("the input is not valid UTF-8 (byte 0x") + kHex[byte >> 4] + kHex[byte & 0xF] +
                               " at offset " + std::to_string(*offset) + ")";
    return input + ",\"error\":" + json_string(detail) + ",\"failure\":true,\"admitted\":false}";
  }
  const auto parsed = url::parse(line);
  if (!parsed) return input + ",\"failure\":true,\"admitted\":false}";
  std::string out = input;
  out += ",\"href\":" + json_string(parsed->href());
  out += ",\"protocol\":" + json_string(parsed->protocol());
  out += ",\"host\":" + json_string(parsed->host());
  out += ",\"hostname\":" + json_string(parsed->hostname());
  out += ",\"port\":" + json_string(parsed->port());
  out += admitted(*parsed) ? ",\"admitted\":true}" : ",\"admitted\":false}";
  return out;
}

}  // namespace url_probe
