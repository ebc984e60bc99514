#include "environment.hpp"

#include <string>

#include "packaged_requests.hpp"

namespace shell::backend {

WebKitWebContext* make_web_context(AppState& state, const std::filesystem::path& data_folder) {
  const std::string data = data_folder.string();
  const std::string cache = (data_folder / "cache").string();
  WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
  // Without a cookie file WebKit keeps cookies in memory only, and a sign-in
  // would not survive a restart.
  const std::string cookies = (data_folder / "cookies.sqlite").string();
  webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(manager),
                                               cookies.c_str(),
                                               WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  // A certificate that cannot be verified fails the load, with no way past
  // it: WebKit's default, stated so that the WebView2 build's answer is
  // plainly the same. The one certificate a development build trusts is
  // allowed for its host alone.
  webkit_website_data_manager_set_tls_errors_policy(manager, WEBKIT_TLS_ERRORS_POLICY_FAIL);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
  g_object_unref(manager);

  const std::string scheme{kAppScheme};
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), &serve_packaged, &state, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
  return context;
}

std::string_view app_origin() { return kAppOrigin; }

}  // namespace shell::backend
