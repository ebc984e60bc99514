// The executable is replaced by copy and rename, retried only while
// the system denies access, 20 times at most with 0.25 s pauses.
#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "flow_fixture.hpp"
#include "pelvane/flow.hpp"

namespace pelvane::testing {
namespace {

using ::testing::IsEmpty;

// denials is how often the operation is refused with code before the target is released. With 20
// attempts in all, 19 is the largest number that can still end in success.
struct DeniedCase {
  const char* name;
  Operation operation;
  std::uint32_t code;
  int denials;
  friend void PrintTo(const DeniedCase& c, std::ostream* os) { *os << c.name; }
};

class ReplacementRetries : public ::testing::TestWithParam<DeniedCase> {};

TEST_P(ReplacementRetries, SucceedsOnceTheTargetIsReleased) {
  const DeniedCase& c = GetParam();
  FakeSystem system = FakeSystem::with_package();
  // The last field limits the fault: after that many refusals the operation goes through again, as
  // when another process lets go of the file.
  system.faults.push_back({c.operation, kTarget, denied(c.code), c.denials});

  ASSERT_TRUE(pelvane::main(system));

  // Copies are counted even where the rename is refused, because each attempt begins with a fresh
  // copy: 4 refused renames make 5 copies.
  EXPECT_EQ(system.copy_attempts_to_temporary, c.denials + 1);
  // One pause of 250 ms follows each denial, and 800 ms lie between start and browser. With 3
  // denials that is 750 + 800 = 1550.
  EXPECT_EQ(system.paused.count(), 250 * c.denials + 800);
  EXPECT_EQ(system.state.files.at(kTarget).content, "MZ bridge 2.0");
  EXPECT_FALSE(system.state.files.contains(kTarget + u".new"));
}

// The rows cover the three codes that count as a denial, across both steps of an attempt. The last
// one sits on the limit: 19 refusals, then success on attempt 20.
INSTANTIATE_TEST_SUITE_P(
    ReplacingTheExecutable, ReplacementRetries,
    ::testing::Values(DeniedCase{"CopySharingViolation", Operation::copy_file, ERROR_CODE_SHARING_VIOLATION, 3},
                      DeniedCase{"CopyLockViolation", Operation::copy_file, ERROR_CODE_LOCK_VIOLATION, 1},
                      DeniedCase{"RenameAccessDenied", Operation::rename_replace, ERROR_CODE_ACCESS_DENIED, 4},
                      DeniedCase{"ReleasedOnTheLastAttempt", Operation::rename_replace, ERROR_CODE_ACCESS_DENIED, 19}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Replacement, GivesUpAfterTwentyDeniedAttemptsAndKeepsTheEarlierInstall) {
  FakeSystem system = FakeSystem::with_package();
  system.add_file(kTarget, {"MZ bridge 1.0", 1'600'000'000, 0x20});
  system.add_file(kScript, {"old script", 1'600'000'000, 0x20});
  system.run({kTarget, {}, kInstallFolder});
  system.run({u"D:\\Other\\Pelvane.exe", {}, u"D:\\Other"});
  // Two faults in a row: the first uses up 19 refusals, and the second, which has no limit,
  // answers the twentieth with a different code. Only so can the test tell whether the first or
  // the last denial is kept as the cause.
  system.faults.push_back({Operation::rename_replace, kTarget, denied(ERROR_CODE_ACCESS_DENIED), 19});
  system.faults.push_back({Operation::rename_replace, kTarget, denied(ERROR_CODE_SHARING_VIOLATION)});

  const Outcome outcome = pelvane::main(system);

  ASSERT_FALSE(outcome);
  // After the last denial the failure is the installer's own, with its fixed text, and the
  // system's error is kept only as the cause.
  EXPECT_EQ(outcome.error().kind, FailureKind::installer);
  ASSERT_TRUE(outcome.error().cause);
  EXPECT_EQ(outcome.error().cause->code, ERROR_CODE_SHARING_VIOLATION);  // the last denial
  EXPECT_EQ(system.copy_attempts_to_temporary, 20);
  // Twenty pauses and not nineteen: the flow also waits after the final denial. 20 × 250 gives the
  // 5000 below, with no 800 because the bridge was never started.
  EXPECT_EQ(std::ranges::count(system.log, std::string("pause 250")), 20);
  EXPECT_EQ(system.paused.count(), 5000);
  ASSERT_EQ(system.boxes.size(), 1u);
  EXPECT_EQ(system.boxes[0].text, u"Не удалось установить Pelvane:\n\nНе удалось остановить старый Pelvane для обновления.");
  EXPECT_EQ(system.boxes[0].icon, 16u);

  // The new version reached only the temporary file, so the target still holds the old one. Script
  // and registry come later in the flow and were not touched.
  EXPECT_EQ(system.state.files.at(kTarget).content, "MZ bridge 1.0");
  EXPECT_EQ(system.state.files.at(kScript).content, "old script");
  EXPECT_THAT(system.state.registry, IsEmpty());
  EXPECT_THAT(system.state.processes, IsEmpty());  // every copy stopped, none started
  EXPECT_THAT(system.opened_addresses, IsEmpty());
}

TEST(Replacement, AReadOnlyTargetIsRetriedAndKeptAsTheUserMadeIt) {
  FakeSystem system = FakeSystem::with_package();
  // No process holds this file; the read-only bit alone gets the replacement refused. The flow
  // removes such bits from its temporary file and from the script but not from the target, so this
  // looks like a held file and uses up all the attempts.
  system.add_file(kTarget, {"MZ bridge 1.0", 1'600'000'000, kFakeArchive | kFakeReadOnly});

  const Outcome outcome = pelvane::main(system);

  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error().text, u"Не удалось остановить старый Pelvane для обновления.");
  EXPECT_EQ(system.copy_attempts_to_temporary, 20);
  EXPECT_EQ(system.paused.count(), 5000);
  // Comparing the whole file shows that the read-only bit is still set, as well as the old content
  // and time.
  EXPECT_EQ(system.state.files.at(kTarget), (FakeFile{"MZ bridge 1.0", 1'600'000'000, kFakeArchive | kFakeReadOnly}));
}

TEST(Replacement, AHiddenCarriedExecutableDoesNotBlockItsOwnNextAttempt) {
  FakeSystem system = FakeSystem::with_package();
  // A copy takes over the source's attributes, so the temporary file becomes hidden too. After a
  // refused rename, that hidden file could block the next copy, which is why the fault below
  // refuses twice.
  system.state.files.at(system.package + u"\\Pelvane.exe").attributes |= kFakeHidden;
  system.faults.push_back({Operation::rename_replace, kTarget, denied(), 2});

  ASSERT_TRUE(pelvane::main(system));

  EXPECT_EQ(system.copy_attempts_to_temporary, 3);
  EXPECT_EQ(system.paused.count(), 250 * 2 + 800);
  // Hidden is carried over to the installed file; only read-only is removed on the way.
  EXPECT_EQ(system.state.files.at(kTarget).attributes, kFakeArchive | kFakeHidden);
}

// A folder where the target goes denies every rename, as a held file does,
// but no waiting frees it: a failure at once that names it, no copy made.
TEST(Replacement, AFolderInTheTargetsPlaceFailsAtOnceNamingIt) {
  FakeSystem system = FakeSystem::with_package();
  system.add_folder(kTarget);

  const Outcome outcome = pelvane::main(system);

  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error().kind, FailureKind::system);
  ASSERT_EQ(system.boxes.size(), 1u);
  EXPECT_EQ(system.boxes[0].text, failure_box(u"Замена «" + kTarget + u"»: Файл уже существует. (код 183)"));
  // check_replaceable comes before the copy and finds the folder there, so neither a copy nor a
  // pause takes place. Left to the rename, the same obstacle would cost 20 attempts and end with a
  // text about a bridge that could not be stopped.
  EXPECT_EQ(system.copy_attempts_to_temporary, 0);
  EXPECT_EQ(system.paused.count(), 0);
  EXPECT_TRUE(system.state.folders.contains(kTarget));
  EXPECT_FALSE(system.state.files.contains(kTarget + u".new"));
  EXPECT_FALSE(system.state.files.contains(kScript));
  EXPECT_THAT(system.state.registry, IsEmpty());
}

// The parameter is the set of attributes on a .new file that is already there when the flow
// begins.
class LeftoverTemporaryFile : public ::testing::TestWithParam<AttributesCase> {};

// A copy refuses to overwrite a read-only or hidden file, and no waiting
// changes that: the leftover loses those attributes before the first attempt.
TEST_P(LeftoverTemporaryFile, IsOverwrittenByTheFirstAttempt) {
  FakeSystem system = FakeSystem::with_package();
  system.add_file(kTarget, {"MZ bridge 1.0", 1'600'000'000, kFakeArchive});
  // Cut-off content and a time of its own make the leftover recognisable: if it were renamed into
  // place in its old state, the comparison with version 2.0 would fail.
  system.add_file(kTarget + u".new", {"MZ half a bri", 1'650'000'000, GetParam().attributes});

  ASSERT_TRUE(pelvane::main(system));

  EXPECT_EQ(system.copy_attempts_to_temporary, 1);
  // 800 is the wait after the start alone; a single retry would make it 1050.
  EXPECT_EQ(system.paused.count(), 800);
  EXPECT_EQ(system.state.files.at(kTarget), (FakeFile{"MZ bridge 2.0", 1'700'000'000, kFakeArchive}));
  EXPECT_FALSE(system.state.files.contains(kTarget + u".new"));
}

INSTANTIATE_TEST_SUITE_P(ReplacingTheExecutable, LeftoverTemporaryFile,
                         ::testing::Values(AttributesCase{"Plain", kFakeArchive},
                                           AttributesCase{"ReadOnly", kFakeArchive | kFakeReadOnly},
                                           AttributesCase{"Hidden", kFakeArchive | kFakeHidden},
                                           AttributesCase{"ReadOnlyAndHidden", kFakeReadOnly | kFakeHidden}),
                         [](const auto& test) { return std::string(test.param.name); });

// prepare sets up an obstacle around the temporary file, and text is the expected failure text,
// which has to name that file and the step that failed.
struct NoAttemptCase {
  const char* name;
  std::function<void(FakeSystem&)> prepare;
  std::u16string text;
  friend void PrintTo(const NoAttemptCase& c, std::ostream* os) { *os << c.name; }
};

class ReplacementNeverAttempted : public ::testing::TestWithParam<NoAttemptCase> {};

// What a stopped bridge cannot cause, waiting cannot mend: a system failure
// naming the path at once, no 20 attempts, the earlier install untouched.
TEST_P(ReplacementNeverAttempted, FailsAtOnceNamingThePath) {
  FakeSystem system = FakeSystem::with_package();
  system.add_file(kTarget, {"MZ bridge 1.0", 1'600'000'000, kFakeArchive});
  GetParam().prepare(system);

  const Outcome outcome = pelvane::main(system);

  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error().kind, FailureKind::system);
  ASSERT_EQ(system.boxes.size(), 1u);
  EXPECT_EQ(system.boxes[0].text, failure_box(GetParam().text));
  // At most one and not none: read-only is cleared after the copy, so that row may have made its
  // copy, while the two leftover rows fail before theirs.
  EXPECT_LE(system.copy_attempts_to_temporary, 1);
  // Two of the rows fail with code 5, which is retried when a rename meets it. Here it ends the
  // run without a pause, so the step that fails matters and not the code alone.
  EXPECT_EQ(system.paused.count(), 0);
  EXPECT_EQ(system.state.files.at(kTarget).content, "MZ bridge 1.0");
  EXPECT_THAT(system.state.registry, IsEmpty());
}

// The rows follow the order of the steps around the temporary file: a folder in its place,
// attributes that cannot be changed before the copy, and a read-only bit that cannot be cleared
// after it.
INSTANTIATE_TEST_SUITE_P(
    ReplacingTheExecutable, ReplacementNeverAttempted,
    ::testing::Values(
        NoAttemptCase{"LeftoverIsAFolder", [](FakeSystem& s) { s.add_folder(kTarget + u".new"); },
                      u"Подготовка временной копии «" + kTarget + u".new»: Файл уже существует. (код 183)"},
        NoAttemptCase{"LeftoverAttributesDenied",
                      [](FakeSystem& s) {
                        s.add_file(kTarget + u".new", {"MZ", 1, kFakeReadOnly});
                        s.faults.push_back({Operation::make_overwritable, kTarget + u".new", denied()});
                      },
                      u"Подготовка временной копии «" + kTarget + u".new»: Отказано в доступе. (код 5)"},
        NoAttemptCase{"CopyCannotLoseReadOnly",
                      [](FakeSystem& s) { s.faults.push_back({Operation::clear_read_only, kTarget + u".new", denied()}); },
                      u"Снятие атрибута «только чтение» «" + kTarget + u".new»: Отказано в доступе. (код 5)"}),
    [](const auto& test) { return std::string(test.param.name); });

// operation picks the step of the attempt that fails, and text is the description expected for it,
// with both paths.
struct OtherFailureCase {
  const char* name;
  Operation operation;
  std::u16string text;
  friend void PrintTo(const OtherFailureCase& c, std::ostream* os) { *os << c.name; }
};

class ReplacementOtherFailure : public ::testing::TestWithParam<OtherFailureCase> {};

TEST_P(ReplacementOtherFailure, EndsAtOnceWithTheSystemsDescription) {
  FakeSystem system = FakeSystem::with_package();
  // The same fault path serves both rows: the copy writes to Pelvane.exe.new, whose path begins
  // with kTarget, and the rename ends at kTarget itself.
  system.faults.push_back({GetParam().operation, kTarget, disk_full()});

  const Outcome outcome = pelvane::main(system);

  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error().kind, FailureKind::system);
  // A full disk is no denial, so the first attempt is also the last: one copy, no pause, and a
  // failure of kind system where repeated denials end as kind installer.
  EXPECT_EQ(system.copy_attempts_to_temporary, 1);
  EXPECT_EQ(system.paused.count(), 0);
  ASSERT_EQ(system.boxes.size(), 1u);
  EXPECT_EQ(system.boxes[0].text, failure_box(GetParam().text));
  EXPECT_THAT(system.state.registry, IsEmpty());
}

// The two texts show how far the attempt got: the copy names the package file and the .new file,
// the rename names the .new file and the target.
INSTANTIATE_TEST_SUITE_P(
    ReplacingTheExecutable, ReplacementOtherFailure,
    ::testing::Values(OtherFailureCase{"Copy", Operation::copy_file,
                                       u"Копирование «C:\\Temp\\pelvane-setup-1f2e\\Pelvane.exe» → «" + kTarget +
                                           u".new»: Недостаточно места на диске. (код 112)"},
                      OtherFailureCase{"Rename", Operation::rename_replace,
                                       u"Переименование «" + kTarget + u".new» → «" + kTarget +
                                           u"»: Недостаточно места на диске. (код 112)"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace pelvane::testing
