#include "recovery_gtk.hpp"

#include <cstdio>
#include <deque>

namespace shell::backend {
namespace {

// A page whose process ends this often within the window below is not
// reloaded again: it would only end again, and keep the machine busy.
constexpr std::size_t kMaxRecoveries = 3;
constexpr gint64 kRecoveryWindowMicroseconds = gint64{60} * G_USEC_PER_SEC;

struct Recovery {
  std::string label;
  std::deque<gint64> recent;  // monotonic times of recent reloads
  bool given_up = false;
};

void on_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer data) {
  auto* recovery = static_cast<Recovery*>(data);
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API || recovery->given_up) {
    return;
  }
  const gint64 now = g_get_monotonic_time();
  while (!recovery->recent.empty() && now - recovery->recent.front() > kRecoveryWindowMicroseconds) {
    recovery->recent.pop_front();
  }
  if (recovery->recent.size() >= kMaxRecoveries) {
    recovery->given_up = true;
    std::fprintf(stderr,
                 "window \"%s\": the page's process ended %zu times within a minute; "
                 "the page is left as it is\n",
                 recovery->label.c_str(), recovery->recent.size() + 1);
    return;
  }
  recovery->recent.push_back(now);
  webkit_web_view_reload(view);
}

}  // namespace

Result<> recover_crashed_pages(WebKitWebView* view, const std::string& label) {
  g_signal_connect_data(view, "web-process-terminated", G_CALLBACK(on_terminated),
                        new Recovery{label, {}, false},
                        [](gpointer data, GClosure*) { delete static_cast<Recovery*>(data); },
                        GConnectFlags{});
  return {};
}

}  // namespace shell::backend
