// A native window whose only child is a web view.
#include <gtk/gtk.h>

#include <cmath>
#include <string>
#include <string_view>

#include "app_state.hpp"
#include "backend.hpp"
#include "command_channel.hpp"
#include "life_cycle.hpp"
#include "navigation.hpp"
#include "recovery.hpp"

namespace shell::backend {
namespace {

int pixels(double logical) { return static_cast<int>(std::lround(logical)); }

struct WindowData {
  AppState* state;
  std::string label;
};

void on_destroy(GtkWidget*, gpointer data) {
  auto* window = static_cast<WindowData*>(data);
  window->state->windows.erase(window->label);
  life_cycle::window_closed(*window->state);
}

// WebKit connects to the host of a link as soon as the link is clicked (the
// page's own link, or one to a new window from any frame), ahead of the
// navigation's policy decision and past the content rule lists: a host the
// filter refuses would learn of the click all the same. The engine's feature
// of that name also serves <link rel=preconnect>, a hint that only saves time.
constexpr std::string_view kLinkPreconnect = "LinkPreconnect";

/// Turns off the engine feature `identifier` in `settings`; false if the
/// engine has no feature of that name.
bool turn_off_feature(WebKitSettings* settings, std::string_view identifier) {
  WebKitFeatureList* features = webkit_settings_get_all_features();
  bool found = false;
  for (gsize i = 0; i < webkit_feature_list_get_length(features); ++i) {
    WebKitFeature* feature = webkit_feature_list_get(features, i);
    if (identifier == webkit_feature_get_identifier(feature)) {
      webkit_settings_set_feature_enabled(settings, feature, FALSE);
      found = true;
    }
  }
  webkit_feature_list_unref(features);
  return found;
}

Result<WebKitSettings*> view_settings() {
  WebKitSettings* settings = webkit_settings_new();
  // Without the feature to turn off the shell cannot tell what the engine
  // connects to ahead: no window rather than one that may.
  if (!turn_off_feature(settings, kLinkPreconnect)) {
    g_object_unref(settings);
    return fail("the web engine offers no \"" + std::string{kLinkPreconnect} +
                "\" feature to turn off");
  }
#ifdef NDEBUG
  webkit_settings_set_enable_developer_extras(settings, FALSE);
#else
  webkit_settings_set_enable_developer_extras(settings, TRUE);
#endif
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  return settings;
}

Result<> prepare_view(AppState& state, WebKitWebView* view, const WindowSpec& spec) {
  if (auto guarded = guard_navigation(view, spec.filter, spec.start); !guarded) {
    return guarded;
  }
  if (auto watched = recover_crashed_pages(view, spec.label); !watched) {
    return watched;
  }
  return attach_command_channel(view, state.context, spec.label);
}

}  // namespace

bool has_windows(const AppState& state) { return !state.windows.empty(); }

bool has_window(const AppState& state, const std::string& label) {
  return state.windows.contains(label);
}

Result<> trust_certificate(AppState& state, const WindowSpec& spec) {
  GError* error = nullptr;
  GTlsCertificate* certificate = g_tls_certificate_new_from_pem(
      spec.trusted_certificate_pem.data(), static_cast<gssize>(spec.trusted_certificate_pem.size()),
      &error);
  if (certificate == nullptr) {
    auto failure = fail("window \"" + spec.label + "\": the certificate to trust is unusable: " +
                        error->message);
    g_error_free(error);
    return failure;
  }
  const std::string host = spec.start.hostname();
  webkit_web_context_allow_tls_certificate_for_host(state.web_context, certificate, host.c_str());
  // A development service may serve more than one host under its certificate
  // (frames of another host in its pages): trust it for the names it carries.
  if (GPtrArray* names = g_tls_certificate_get_dns_names(certificate); names != nullptr) {
    for (guint i = 0; i < names->len; ++i) {
      auto* name = static_cast<GBytes*>(g_ptr_array_index(names, i));
      gsize size = 0;
      const auto* bytes = static_cast<const char*>(g_bytes_get_data(name, &size));
      const std::string text(bytes, size);
      webkit_web_context_allow_tls_certificate_for_host(state.web_context, certificate, text.c_str());
    }
    g_ptr_array_unref(names);
  }
  if (GPtrArray* addresses = g_tls_certificate_get_ip_addresses(certificate); addresses != nullptr) {
    for (guint i = 0; i < addresses->len; ++i) {
      gchar* text = g_inet_address_to_string(G_INET_ADDRESS(g_ptr_array_index(addresses, i)));
      webkit_web_context_allow_tls_certificate_for_host(state.web_context, certificate, text);
      g_free(text);
    }
    g_ptr_array_unref(addresses);
  }
  g_object_unref(certificate);
  return {};
}

Result<> build_window(AppState& state, const WindowSpec& spec) {
  auto made = view_settings();
  if (!made) {
    return fail("window \"" + spec.label + "\": " + made.error().text);
  }
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), spec.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window), pixels(spec.width), pixels(spec.height));
  if (spec.min_width && spec.min_height) {
    GdkGeometry geometry{};
    geometry.min_width = pixels(*spec.min_width);
    geometry.min_height = pixels(*spec.min_height);
    gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &geometry, GDK_HINT_MIN_SIZE);
  }

  WebKitSettings* settings = *made;
  WebKitUserContentManager* scripts = webkit_user_content_manager_new();
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", state.web_context,
                                            "user-content-manager", scripts, "settings", settings,
                                            nullptr));
  g_object_unref(scripts);
  g_object_unref(settings);
  gtk_widget_set_name(window, spec.label.c_str());
  gtk_widget_set_name(view, spec.label.c_str());
  gtk_container_add(GTK_CONTAINER(window), view);
  if (auto prepared = prepare_view(state, WEBKIT_WEB_VIEW(view), spec); !prepared) {
    gtk_widget_destroy(window);
    return prepared;
  }

  state.windows.emplace(spec.label, window);
  g_signal_connect_data(window, "destroy", G_CALLBACK(on_destroy),
                        new WindowData{&state, spec.label},
                        [](gpointer data, GClosure*) { delete static_cast<WindowData*>(data); },
                        GConnectFlags{});
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), spec.start.href().c_str());
  gtk_widget_show_all(window);
  return {};
}

}  // namespace shell::backend
