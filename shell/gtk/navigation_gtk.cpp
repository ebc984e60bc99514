#include "navigation_gtk.hpp"

#include <string>

#include "../src/navigation_rule.hpp"

namespace shell::backend {
namespace {

constexpr const char* kFilterKey = "shell-navigation-filter";

NavigationFilter filter_of(WebKitWebView* view) {
  return *static_cast<NavigationFilter*>(g_object_get_data(G_OBJECT(view), kFilterKey));
}

/// Loads `address` in `view` once the current signal has returned: loading
/// from inside a policy or create handler re-enters WebKit.
void load_later(WebKitWebView* view, const char* address) {
  struct Load {
    WebKitWebView* view;
    std::string address;
  };
  auto* load = new Load{WEBKIT_WEB_VIEW(g_object_ref(view)), address};
  g_idle_add(
      [](gpointer data) -> gboolean {
        auto* pending = static_cast<Load*>(data);
        webkit_web_view_load_uri(pending->view, pending->address.c_str());
        g_object_unref(pending->view);
        delete pending;
        return G_SOURCE_REMOVE;
      },
      load);
}

const char* target_of(WebKitNavigationAction* action) {
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  return uri != nullptr ? uri : "";
}

gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return FALSE;
  }
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* target = target_of(action);
  const bool admitted = admits(filter_of(view), target);
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    // Redirects come here as a second decision, so they meet the filter too.
    if (!admitted) {
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    return FALSE;
  }
  // A new window never opens: an admitted address is shown in this one.
  webkit_policy_decision_ignore(decision);
  if (admitted) {
    load_later(view, target);
  }
  return TRUE;
}

GtkWidget* on_create(WebKitWebView* view, WebKitNavigationAction* action, gpointer) {
  // window.open() from a user gesture comes here without a policy decision.
  const char* target = target_of(action);
  if (admits(filter_of(view), target)) {
    load_later(view, target);
  }
  return nullptr;
}

}  // namespace

void guard_navigation(WebKitWebView* view, NavigationFilter filter) {
  g_object_set_data_full(G_OBJECT(view), kFilterKey, new NavigationFilter(filter),
                         [](gpointer data) { delete static_cast<NavigationFilter*>(data); });
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  g_signal_connect(view, "create", G_CALLBACK(on_create), nullptr);
}

}  // namespace shell::backend
