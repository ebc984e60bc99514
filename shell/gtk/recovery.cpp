/*
 * Reacts to a web process that ends or stops answering. Two signal handlers turn WebKit's reports
 * into a ProcessFailure, and act asks the view's RecoveryRule whether to reload, print a report or
 * do nothing. Both handlers share one Recovering, so one rule judges both kinds of failure.
 */
#include "recovery.hpp"

#include <cstdio>

#include "recovery_rule.hpp"

namespace shell::backend {
namespace {

struct Recovering {
  std::string label;
  RecoveryRule rule;
};

void act(WebKitWebView* view, Recovering& recovering, ProcessFailure failure) {
  switch (recovering.rule.decide(failure, RecoveryRule::Clock::now())) {
    case Recovery::reload:
    case Recovery::remake:  // the web process is the page's and the engine's at once
      webkit_web_view_reload(view);
      return;
    case Recovery::report_unresponsive:
      std::fprintf(stderr, "%s\n", unresponsive_report(recovering.label).c_str());
      return;
    case Recovery::give_up:
      std::fprintf(stderr, "%s\n", recovery_spent_report(recovering.label).c_str());
      return;
    case Recovery::nothing:
      return;
  }
}

void on_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer data) {
  // An end requested through WebKit's own API is no crash and does not reach the rule.
  if (reason != WEBKIT_WEB_PROCESS_TERMINATED_BY_API) {
    act(view, *static_cast<Recovering*>(data), ProcessFailure::page_ended);
  }
}

void on_responsiveness(WebKitWebView* view, GParamSpec*, gpointer data) {
  // The notification comes for changes both ways; a process that answers again is no failure.
  if (webkit_web_view_get_is_web_process_responsive(view) == FALSE) {
    act(view, *static_cast<Recovering*>(data), ProcessFailure::page_unresponsive);
  }
}

}  // namespace

Result<> recover_crashed_pages(WebKitWebView* view, const std::string& label) {
  auto* recovering = new Recovering{label, {}};
  // The view owns this state and the handlers only borrow it. Call this once per view: setting the
  // key again would free what the earlier handlers still point to.
  g_object_set_data_full(G_OBJECT(view), "shell-recovery", recovering,
                         [](gpointer data) { delete static_cast<Recovering*>(data); });
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_terminated), recovering);
  g_signal_connect(view, "notify::is-web-process-responsive", G_CALLBACK(on_responsiveness),
                   recovering);
  return {};
}

}  // namespace shell::backend
