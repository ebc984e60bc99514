#include "refused_navigation.hpp"

#include "url/url.hpp"

namespace shell {

RefusedNavigation refused_navigation(std::string_view address, bool redirect,
                                     const std::optional<TopLevelAllowances>& barred_except) {
  const auto parsed = url::parse(address);
  if (!parsed) {
    return RefusedNavigation::refuse;
  }
  const std::string_view scheme = parsed->scheme();
  if (scheme == "http" || scheme == "https") {
    return barred_except && !allows(*barred_except, *parsed) ? RefusedNavigation::go_ahead_barred
                                                             : RefusedNavigation::refuse;
  }
  // A server sends a page on to a network address, not to local content; the
  // top level reached such a redirect's target past its response check.
  if (redirect) {
    return RefusedNavigation::refuse;
  }
  // A frame's initial and srcdoc documents, and local content: none sends a
  // request, and the shell stops each at the top level (the response of data:
  // and blob:, the failure of any, the commit of about:).
  if (scheme == "about") {
    return parsed->pathname() == "blank" || parsed->pathname() == "srcdoc"
               ? RefusedNavigation::go_ahead
               : RefusedNavigation::refuse;
  }
  if (scheme == "data" || scheme == "blob") {
    return RefusedNavigation::go_ahead;
  }
  // Any other scheme is no page's to embed (file:, the shell's own) or has no
  // handler and would end in an error page.
  return RefusedNavigation::refuse;
}

}  // namespace shell
