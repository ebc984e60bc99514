// The entry point of every unit-test executable: GoogleTest's own, but a run
// in which nothing failed and some case was skipped ends with the status that
// CTest is told means "skipped" (DROMIK_SKIP_STATUS, cmake/Testing.cmake).
// Under Wine one executable is one CTest test, and a skip must not pass there
// as a pass.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "dromik/skip_status.hpp"

int main(int argc, char** argv) {
  testing::InitGoogleMock(&argc, argv);
  const int status = RUN_ALL_TESTS();
  if (status == 0 && testing::UnitTest::GetInstance()->skipped_test_count() > 0) {
    return DROMIK_SKIP_STATUS;
  }
  return status;
}
