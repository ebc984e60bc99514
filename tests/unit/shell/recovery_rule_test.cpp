#include "recovery_rule.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace shell {
namespace {

using enum ProcessFailure;
using enum Recovery;

struct Step {
  ProcessFailure failure;
  double at_seconds;
  Recovery expected;
};

void play(const char* name, const std::vector<Step>& steps) {
  RecoveryRule rule;
  const auto start = RecoveryRule::Clock::time_point{} + std::chrono::hours{1};
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const auto at = start + std::chrono::duration_cast<RecoveryRule::Clock::duration>(
                                std::chrono::duration<double>{steps[i].at_seconds});
    EXPECT_EQ(rule.decide(steps[i].failure, at), steps[i].expected) << name << ", step " << i;
  }
}

TEST(RecoveryRule, ReloadsAndRemakesWithinOneBudgetThenGivesUp) {
  play("a page that keeps crashing", {{page_ended, 0, reload},
                                      {page_ended, 1, reload},
                                      {page_ended, 2, reload},
                                      {page_ended, 3, give_up},
                                      {page_ended, 200, nothing},
                                      {browser_ended, 300, nothing}});
  play("browser and page failures share the budget", {{browser_ended, 0, remake},
                                                       {page_ended, 5, reload},
                                                       {browser_ended, 10, remake},
                                                       {browser_ended, 15, give_up}});
  play("failures spread over a day are each recovered",
       {{page_ended, 0, reload}, {browser_ended, 43'200, remake}, {page_ended, 86'400, reload},
        {page_ended, 129'600, reload}, {browser_ended, 172'800, remake}});
  play("the period slides", {{page_ended, 0, reload},
                             {page_ended, 30, reload},
                             {page_ended, 59, reload},
                             {page_ended, 60, reload},
                             {page_ended, 61, give_up}});
  play("the first failure after a full period", {{page_ended, 0, reload},
                                                 {page_ended, 1, reload},
                                                 {page_ended, 2, reload},
                                                 {page_ended, 62, reload}});
}

TEST(RecoveryRule, AnUnresponsivePageIsReportedOnceAndNotReloaded) {
  play("reported once", {{page_unresponsive, 0, report_unresponsive},
                         {page_unresponsive, 1, nothing},
                         {page_unresponsive, 2, nothing}});
  play("its process then ends", {{page_unresponsive, 0, report_unresponsive},
                                 {page_ended, 10, reload},
                                 {page_unresponsive, 20, report_unresponsive}});
  play("it spends nothing of the budget", {{page_unresponsive, 0, report_unresponsive},
                                           {page_ended, 1, reload},
                                           {page_unresponsive, 2, report_unresponsive},
                                           {page_ended, 3, reload},
                                           {page_unresponsive, 4, report_unresponsive},
                                           {page_ended, 5, reload},
                                           {page_unresponsive, 6, report_unresponsive},
                                           {page_ended, 7, give_up},
                                           {page_unresponsive, 8, nothing}});
}

}  // namespace
}  // namespace shell
