#include "navigation_gtk.hpp"

#include <string>
#include <utility>

#include "../src/navigation_rule.hpp"
#include "../src/unnamed_frame.hpp"
#include "top_level_bar_gtk.hpp"

namespace shell::backend {
namespace {

constexpr const char* kFilterKey = "shell-navigation-filter";

const NavigationFilter& filter_of(WebKitWebView* view) {
  return *static_cast<const NavigationFilter*>(g_object_get_data(G_OBJECT(view), kFilterKey));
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

// WebKitGTK asks about a frame's navigation exactly as about the web view's
// own. The view's own navigations must meet the filter before any request is
// sent, and frames must not: an address the filter refuses is therefore
// handled by what reaching it could do (see unnamed_frame.hpp).
gboolean decide_navigation(WebKitWebView* view, WebKitPolicyDecision* decision,
                           const char* target) {
  if (navigation_allowed(filter_of(view), target)) {
    // Redirects come here as a second decision, so they meet the filter too.
    return FALSE;
  }
  switch (refused_navigation(target)) {
    case RefusedNavigation::go_ahead:
      return FALSE;
    case RefusedNavigation::go_ahead_in_frames:
      go_ahead_in_frames(view, decision, target);
      return TRUE;
    case RefusedNavigation::refuse:
      break;
  }
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

// The top level's last stop, for addresses that send no request: the view's
// document is not replaced by a response that the filter refuses.
gboolean decide_response(WebKitWebView* view, WebKitPolicyDecision* decision) {
  auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
  if (!webkit_response_policy_decision_is_main_frame_main_resource(response)) {
    return FALSE;
  }
  const char* address =
      webkit_uri_response_get_uri(webkit_response_policy_decision_get_response(response));
  if (navigation_allowed(filter_of(view), address != nullptr ? address : "")) {
    return FALSE;
  }
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    return decide_response(view, decision);
  }
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* target = target_of(action);
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    return decide_navigation(view, decision, target);
  }
  // A new window never opens: an admitted address is shown in this one.
  webkit_policy_decision_ignore(decision);
  if (navigation_allowed(filter_of(view), target)) {
    load_later(view, target);
  }
  return TRUE;
}

// A top-level navigation that the bar stops fails its load, under the address
// the load began with (a redirect's first hop, say): the page stays as it was,
// with no error page over it. A refusal at the response interrupts the load,
// for which WebKit shows no error page of its own.
gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error, gpointer) {
  return stopped_by_bar(error) ? TRUE : FALSE;
}

GtkWidget* on_create(WebKitWebView* view, WebKitNavigationAction* action, gpointer) {
  // window.open() from a user gesture comes here without a policy decision.
  const char* target = target_of(action);
  if (navigation_allowed(filter_of(view), target)) {
    load_later(view, target);
  }
  return nullptr;
}

}  // namespace

Result<> guard_navigation(WebKitWebView* view, NavigationFilter filter) {
  g_object_set_data_full(G_OBJECT(view), kFilterKey, new NavigationFilter(std::move(filter)),
                         [](gpointer data) { delete static_cast<NavigationFilter*>(data); });
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  g_signal_connect(view, "create", G_CALLBACK(on_create), nullptr);
  g_signal_connect(view, "load-failed", G_CALLBACK(on_load_failed), nullptr);
  add_top_level_bar(view);
  return {};
}

}  // namespace shell::backend
