/*
 * Decides how a window reacts to a process failure by counting recent recoveries in a sliding
 * period, and words the two reports. Times must not run backwards, since only the oldest entries
 * are dropped.
 */
#include "recovery_rule.hpp"

namespace shell {

Recovery RecoveryRule::decide(ProcessFailure failure, Clock::time_point now) {
  if (given_up_) {
    return Recovery::nothing;
  }
  if (failure == ProcessFailure::page_unresponsive) {
    if (unresponsive_reported_) {
      return Recovery::nothing;
    }
    unresponsive_reported_ = true;
    return Recovery::report_unresponsive;
  }
  while (!recent_.empty() && now - recent_.front() >= kRecoveryPeriod) {
    recent_.pop_front();
  }
  // After recoveries at 0, 10 and 20 seconds, a failure at 30 gives up for good; at 60 the first
  // would have expired.
  if (recent_.size() >= kMaxRecoveries) {
    given_up_ = true;
    return Recovery::give_up;
  }
  recent_.push_back(now);
  // The page comes back anew: should it stop answering again, that is said again.
  unresponsive_reported_ = false;
  return failure == ProcessFailure::browser_ended ? Recovery::remake : Recovery::reload;
}

std::string recovery_spent_report(std::string_view label) {
  // The failure that found the budget spent counts too: 3 + 1 = 4.
  return "error in window \"" + std::string{label} + "\": the web view's processes failed " +
         std::to_string(kMaxRecoveries + 1) + " times within " +
         std::to_string(kRecoveryPeriod.count()) +
         " seconds; the window is left as it is for you to close";
}

std::string unresponsive_report(std::string_view label) {
  return "window \"" + std::string{label} +
         "\": the page is not answering; it is left to the engine, and reloaded only if its "
         "process ends";
}

}  // namespace shell
