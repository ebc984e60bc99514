// What a window does when its web view's processes fail, whatever the engine:
// one budget of recoveries, one decision per kind of failure, one report.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace shell {

/// How a web view's process failed.
enum class ProcessFailure {
  /// The page's process ended (crashed, killed, out of memory).
  page_ended,
  /// The page's process stopped answering; it may yet answer again.
  page_unresponsive,
  /// The engine's own browser process ended, and the web view with it.
  browser_ended,
};

/// What the window does about a failure.
enum class Recovery {
  /// Load the page again in the same web view.
  reload,
  /// Make a new web view in the same window, on its start address.
  remake,
  /// Say once that the page is not answering, and leave it to the engine.
  report_unresponsive,
  /// Say that recovery has given up, and leave the window for the user to close.
  give_up,
  /// Nothing more.
  nothing,
};

/// At most this many recoveries (reloads and new web views) in any period of
/// kRecoveryPeriod. A page that takes its process down as it loads comes back
/// within a second or two, so a loop ends after a handful of seconds; failures
/// that a machine's sleep and waking cause, a few a day, are hours apart and
/// each is recovered.
inline constexpr std::size_t kMaxRecoveries = 3;
inline constexpr std::chrono::seconds kRecoveryPeriod{60};

/// One window's recoveries.
class RecoveryRule {
 public:
  using Clock = std::chrono::steady_clock;

  /// What to do about `failure`, which happened at `now`.
  Recovery decide(ProcessFailure failure, Clock::time_point now);

 private:
  std::deque<Clock::time_point> recent_;
  bool unresponsive_reported_ = false;
  bool given_up_ = false;
};

/// The line on standard error once a window's recoveries are spent.
std::string recovery_spent_report(std::string_view label);

/// The line on standard error when a window's page stops answering.
std::string unresponsive_report(std::string_view label);

}  // namespace shell
