#include "pelvane/paths.hpp"

#include "pelvane/values.hpp"

namespace pelvane {

Path join(std::u16string_view base, std::u16string_view component) {
  Path joined(base);
  for (char16_t& unit : joined) {
    if (unit == u'/') unit = u'\\';
  }
  // A trailing separator in the base (a user's "C:\Users\me\AppData\Local\")
  // must not turn into an empty component.
  while (!joined.empty() && joined.back() == u'\\') joined.pop_back();
  joined.push_back(u'\\');
  joined.append(component);
  return joined;
}

namespace {

bool is_separator(char16_t unit) { return unit == u'\\' || unit == u'/'; }

bool is_drive_letter(char16_t unit) { return (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z'); }

// The length of the path's first component, up to the next separator.
std::size_t component_length(std::u16string_view path) {
  std::size_t length = 0;
  while (length < path.size() && !is_separator(path[length])) ++length;
  return length;
}

}  // namespace

bool is_absolute(std::u16string_view path) {
  if (path.size() >= 3 && is_drive_letter(path[0]) && path[1] == u':' && is_separator(path[2])) return true;
  if (path.size() < 2 || !is_separator(path[0]) || !is_separator(path[1])) return false;
  const std::u16string_view rest = path.substr(2);
  const std::size_t server = component_length(rest);
  // "\\?\" and "\\.\" lead into the device namespace, not to a share.
  if (server == 0 || rest.substr(0, server) == u"?" || rest.substr(0, server) == u".") return false;
  if (server == rest.size()) return false;
  return component_length(rest.substr(server + 1)) > 0;
}

Path install_folder(std::u16string_view local_app_data) {
  return join(join(local_app_data, VENDOR_FOLDER), PRODUCT_FOLDER);
}

}  // namespace pelvane
