#include "navigation.hpp"

#include <string>
#include <utility>

#include "navigation_rule.hpp"
#include "refused_navigation.hpp"
#include "top_level_bar.hpp"

namespace shell::backend {
namespace {

constexpr const char* kGuardKey = "shell-navigation-guard";
// The script world in which the shell moves a refused document on; the page's
// own scripts do not reach into it.
constexpr const char* kReturnWorld = "shell-navigation-return";

// How often in a row the top level is taken back to its last admitted address
// before it is given an empty page there instead: each return loads that
// address again, which must not go round for ever.
constexpr int kMaxReturns = 3;

struct Guard {
  NavigationFilter filter;
  /// The address of the last top-level document the filter admitted.
  std::string admitted;
  int returns = 0;
};

Guard& guard_of(WebKitWebView* view) {
  return *static_cast<Guard*>(g_object_get_data(G_OBJECT(view), kGuardKey));
}

bool allowed(WebKitWebView* view, const char* address) {
  return navigation_allowed(guard_of(view).filter, address != nullptr ? address : "");
}

/// Loads `address` in `view` once the current signal has returned: loading
/// from inside a policy, create or load handler re-enters WebKit.
void load_later(WebKitWebView* view, const std::string& address) {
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

/// Takes the top level from the refused document it shows to `address` once
/// the current signal has returned, as the document itself would with
/// location.replace(): `address` takes the place of the refused document's
/// history entry, so that going back or forward never reaches it again
/// (WebKitGTK has no call that removes an entry). Where the script cannot
/// run, `address` is loaded as a new entry after it.
void replace_later(WebKitWebView* view, const std::string& address) {
  struct Replace {
    WebKitWebView* view;
    std::string address;
  };
  auto* replace = new Replace{WEBKIT_WEB_VIEW(g_object_ref(view)), address};
  g_idle_add(
      [](gpointer data) -> gboolean {
        auto* pending = static_cast<Replace*>(data);
        GVariantDict arguments;
        g_variant_dict_init(&arguments, nullptr);
        g_variant_dict_insert(&arguments, "address", "s", pending->address.c_str());
        // Held here whether or not WebKit takes the floating reference.
        GVariant* values = g_variant_ref_sink(g_variant_dict_end(&arguments));
        webkit_web_view_call_async_javascript_function(
            pending->view, "location.replace(address);", -1, values, kReturnWorld, nullptr,
            nullptr,
            [](GObject* source, GAsyncResult* result, gpointer done) {
              auto* replaced = static_cast<Replace*>(done);
              GError* error = nullptr;
              JSCValue* value = webkit_web_view_call_async_javascript_function_finish(
                  WEBKIT_WEB_VIEW(source), result, &error);
              if (value != nullptr) {
                g_object_unref(value);
              } else {
                g_error_free(error);
                webkit_web_view_load_uri(replaced->view, replaced->address.c_str());
              }
              g_object_unref(replaced->view);
              delete replaced;
            },
            pending);
        g_variant_unref(values);
        return G_SOURCE_REMOVE;
      },
      replace);
}

const char* target_of(WebKitNavigationAction* action) {
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  return uri != nullptr ? uri : "";
}

// WebKitGTK asks about a frame's navigation exactly as about the web view's
// own. The view's own navigations must meet the filter before any request is
// sent, and frames must not: an address the filter refuses goes ahead only
// where the top level is sure to be stopped on the way (see
// refused_navigation.hpp).
gboolean decide_navigation(WebKitWebView* view, WebKitPolicyDecision* decision,
                           WebKitNavigationAction* action) {
  const char* target = target_of(action);
  if (allowed(view, target)) {
    // Redirects come here as a second decision, so they meet the filter too.
    const auto parsed = url::parse(target);
    return parsed ? go_ahead_admitted(view, decision, *parsed) : FALSE;
  }
  const bool redirect = webkit_navigation_action_is_redirect(action) != FALSE;
  switch (refused_navigation(target, redirect, barred_except(view))) {
    case RefusedNavigation::go_ahead:
    case RefusedNavigation::go_ahead_barred:
      return FALSE;
    case RefusedNavigation::refuse:
      break;
  }
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

// The top level's stop for addresses that send no request: the view's
// document is not replaced by a response that the filter refuses.
gboolean decide_response(WebKitWebView* view, WebKitPolicyDecision* decision) {
  auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
  if (!webkit_response_policy_decision_is_main_frame_main_resource(response)) {
    return FALSE;
  }
  if (allowed(view, webkit_uri_response_get_uri(
                        webkit_response_policy_decision_get_response(response)))) {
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
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    return decide_navigation(view, decision, action);
  }
  // A new window never opens: an admitted address is shown in this one.
  webkit_policy_decision_ignore(decision);
  if (const char* target = target_of(action); allowed(view, target)) {
    load_later(view, target);
  }
  return TRUE;
}

/// Takes `view` back a page once the current signal has returned.
void go_back_later(WebKitWebView* view) {
  g_idle_add(
      [](gpointer data) -> gboolean {
        auto* pending = static_cast<WebKitWebView*>(data);
        webkit_web_view_go_back(pending);
        g_object_unref(pending);
        return G_SOURCE_REMOVE;
      },
      g_object_ref(view));
}

// A top-level load that fails at an address the filter refuses (one the bar
// blocked, an undecodable data: address, a missing blob:, a refused port)
// shows no error page at that address; a refusal at the response interrupts
// the load, for which WebKit shows no error page of its own. Where the
// failure came after the commit (the service's redirect to local content,
// which WebKit follows without a policy decision, commits the redirect's
// empty answer first), the view goes back to the page it came from. A
// failure on an admitted address is the engine's to show.
gboolean on_load_failed(WebKitWebView* view, WebKitLoadEvent event, gchar* address,
                        GError* error, gpointer) {
  if (stopped_by_bar(error)) {
    return TRUE;
  }
  if (allowed(view, address)) {
    return FALSE;
  }
  if (event != WEBKIT_LOAD_STARTED && webkit_web_view_can_go_back(view) != FALSE) {
    go_back_later(view);
  }
  return TRUE;
}

// The last stop: a top-level document at an address the filter refuses (one
// of the about: documents, which neither send a request nor get a response
// decision) is never left standing. The view goes back to the last address it
// was admitted at, in the refused document's place in the history.
void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_COMMITTED) {
    return;
  }
  Guard& guard = guard_of(view);
  const char* address = webkit_web_view_get_uri(view);
  if (allowed(view, address)) {
    guard.admitted = address;
    guard.returns = 0;
    return;
  }
  webkit_web_view_stop_loading(view);
  if (++guard.returns <= kMaxReturns) {
    replace_later(view, guard.admitted);
    return;
  }
  // An empty document under the admitted address: no request goes out.
  webkit_web_view_load_alternate_html(view, "", guard.admitted.c_str(), nullptr);
}

GtkWidget* on_create(WebKitWebView* view, WebKitNavigationAction* action, gpointer) {
  // window.open() from a user gesture comes here without a policy decision.
  if (const char* target = target_of(action); allowed(view, target)) {
    load_later(view, target);
  }
  return nullptr;
}

}  // namespace

Result<> guard_navigation(WebKitWebView* view, NavigationFilter filter, const url::Url& start) {
  if (!filter) {
    return {};  // every navigation goes ahead
  }
  g_object_set_data_full(G_OBJECT(view), kGuardKey, new Guard{std::move(filter), start.href()},
                         [](gpointer data) { delete static_cast<Guard*>(data); });
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  g_signal_connect(view, "create", G_CALLBACK(on_create), nullptr);
  g_signal_connect(view, "load-failed", G_CALLBACK(on_load_failed), nullptr);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
  add_top_level_bar(view, start);
  return {};
}

}  // namespace shell::backend
