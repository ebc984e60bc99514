#include "pelvane/slots.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace pelvane {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Slots that record which handles they cut off.
struct Recorded {
  std::vector<ConnectionSlots::Handle> cut;
  ConnectionSlots slots;
  explicit Recorded(std::size_t capacity)
      : slots(capacity, [this](ConnectionSlots::Handle handle) { cut.push_back(handle); }) {}
};

TEST(ConnectionSlots, AFullSetGivesTheOldestIdleSlotToTheNewcomer) {
  Recorded r(3);
  const auto first = r.slots.admit(101);
  const auto second = r.slots.admit(102);
  ASSERT_TRUE(r.slots.admit(103));
  ASSERT_TRUE(first && second);
  EXPECT_THAT(r.cut, IsEmpty());

  r.slots.set_answering(*first, true);
  ASSERT_TRUE(r.slots.admit(104));
  EXPECT_THAT(r.cut, ElementsAre(102)) << "the oldest that is not answering gives way";
  EXPECT_EQ(r.slots.size(), 3u);

  r.slots.release(*second);  // its thread ends after the cut: nothing more to free
  EXPECT_EQ(r.slots.size(), 3u);
  r.slots.release(*first);
  EXPECT_EQ(r.slots.size(), 2u);
  ASSERT_TRUE(r.slots.admit(105));
  EXPECT_THAT(r.cut, ElementsAre(102)) << "a free slot cuts nobody off";
}

TEST(ConnectionSlots, ANewcomerIsRefusedOnlyWhileEverySlotAnswers) {
  Recorded r(2);
  const auto a = r.slots.admit(1);
  const auto b = r.slots.admit(2);
  ASSERT_TRUE(a && b);
  r.slots.set_answering(*a, true);
  r.slots.set_answering(*b, true);
  EXPECT_FALSE(r.slots.admit(3));
  EXPECT_THAT(r.cut, IsEmpty());

  r.slots.set_answering(*b, false);  // answered, now only draining
  EXPECT_TRUE(r.slots.admit(3));
  EXPECT_THAT(r.cut, ElementsAre(2));
}

// One client holds every slot with idle connections and opens a new one each
// time one of its own is cut off; a request that arrives among them is read
// and answered before the flood has cycled through all the slots.
TEST(ConnectionSlots, AFloodOfIdleConnectionsCannotLockAnotherClientOut) {
  constexpr std::size_t kSlots = 32;
  Recorded r(kSlots);
  ConnectionSlots::Handle next_flood = 1000;
  for (std::size_t i = 0; i < kSlots; ++i) ASSERT_TRUE(r.slots.admit(next_flood++));

  const std::optional<ConnectionSlots::Id> fresh = r.slots.admit(7);
  ASSERT_TRUE(fresh) << "the fresh client is let in";
  for (std::size_t i = 0; i + 1 < kSlots; ++i) ASSERT_TRUE(r.slots.admit(next_flood++));
  r.slots.set_answering(*fresh, true);  // its request arrived: it is answering
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(r.slots.admit(next_flood++));

  EXPECT_EQ(std::count(r.cut.begin(), r.cut.end(), 7u), 0) << "the fresh client was cut off";
  EXPECT_EQ(r.slots.size(), kSlots);
}

}  // namespace
}  // namespace pelvane
