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

Path install_folder(std::u16string_view local_app_data) {
  return join(join(local_app_data, VENDOR_FOLDER), PRODUCT_FOLDER);
}

}  // namespace pelvane
