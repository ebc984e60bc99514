// How the install flow ends at each step, and what each ending leaves behind.
#include <functional>
#include <optional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "flow_fixture.hpp"
#include "pelvane/flow.hpp"

namespace pelvane::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// One row of the precondition table. prepare spoils a complete fake system in one respect, and
// text is the failure's own wording without the heading that failure_box puts before it. name ends
// up in the test's name, where GoogleTest accepts only letters, digits and underscores and wants
// each one unique in the suite.
struct EarlyFailure {
  const char* name;
  std::function<void(FakeSystem&)> prepare;
  std::u16string text;
  // GoogleTest finds this friend by argument-dependent lookup and prints the row's name in its
  // messages; without it the row would appear as a dump of raw bytes.
  friend void PrintTo(const EarlyFailure& c, std::ostream* os) { *os << c.name; }
};

class FailsBeforeAnyChange : public ::testing::TestWithParam<EarlyFailure> {};

// A precondition unmet (no usable LOCALAPPDATA, a damaged package): one
// error box with the failure's fixed text, and nothing on disk, in the
// registry or among the processes has changed.
TEST_P(FailsBeforeAnyChange, ShowsItsTextAndChangesNothing) {
  FakeSystem system = FakeSystem::with_package();
  // A bridge already runs from the target, so a flow that stopped processes before checking its
  // preconditions would show up as a changed process list in the comparison below.
  system.run({kTarget, {}, kInstallFolder});
  GetParam().prepare(system);
  // Taken after prepare, which itself edits the fake: in the ExecutableMissing row an earlier
  // snapshot would still hold the erased file and the comparison would fail for the wrong reason.
  const Snapshot before = system.state;

  const Outcome outcome = pelvane::main(system);

  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error().kind, FailureKind::installer);
  EXPECT_EQ(system.state, before);
  // The log holds the box alone, so no create_folders or taskkill entry precedes it. Comparing the
  // state would not notice a step that ran and happened to change nothing.
  EXPECT_THAT(system.log, ElementsAre("box 16"));
  // ASSERT rather than EXPECT, because the next lines index the first box and must not run when
  // there is none.
  ASSERT_EQ(system.boxes.size(), 1u);
  EXPECT_EQ(system.boxes[0].text, failure_box(GetParam().text));
  EXPECT_EQ(system.boxes[0].title, kTitle);
}

// The five LOCALAPPDATA rows share one text, since an unset, empty or not fully absolute value is
// equally unusable. The package rows name the file that is missing.
INSTANTIATE_TEST_SUITE_P(
    Preconditions, FailsBeforeAnyChange,
    ::testing::Values(
        EarlyFailure{"LocalAppDataUnset", [](FakeSystem& s) { s.local_app_data.reset(); },
                     u"Windows не предоставила путь LOCALAPPDATA."},
        EarlyFailure{"LocalAppDataEmpty", [](FakeSystem& s) { s.local_app_data = u""; },
                     u"Windows не предоставила путь LOCALAPPDATA."},
        // A relative value would install under the working folder and register
        // paths that lead nowhere at the next logon.
        EarlyFailure{"LocalAppDataRelative", [](FakeSystem& s) { s.local_app_data = u"relative\\place"; },
                     u"Windows не предоставила путь LOCALAPPDATA."},
        EarlyFailure{"LocalAppDataDriveRelative", [](FakeSystem& s) { s.local_app_data = u"C:Users\\user"; },
                     u"Windows не предоставила путь LOCALAPPDATA."},
        EarlyFailure{"LocalAppDataRootedWithoutDrive", [](FakeSystem& s) { s.local_app_data = u"\\Users\\user"; },
                     u"Windows не предоставила путь LOCALAPPDATA."},
        EarlyFailure{"ExecutableMissing", [](FakeSystem& s) { s.state.files.erase(s.package + u"\\Pelvane.exe"); },
                     u"Установочный пакет повреждён: Pelvane.exe отсутствует."},
        EarlyFailure{"BothMissing",
                     [](FakeSystem& s) {
                       // With both files gone the expected text names only Pelvane.exe. This row
                       // therefore pins the order of the checks: executable first, script second,
                       // and the first miss ends the flow.
                       s.state.files.erase(s.package + u"\\Pelvane.exe");
                       s.state.files.erase(s.package + u"\\PELVANE-START.cmd");
                     },
                     u"Установочный пакет повреждён: Pelvane.exe отсутствует."},
        EarlyFailure{"ExecutableIsAFolder",
                     [](FakeSystem& s) {
                       // Files and folders are kept in separate containers, so the file has to be
                       // erased before the folder is added, or the path would be both at once. The
                       // row shows that a mere entry of that name is not enough.
                       s.state.files.erase(s.package + u"\\Pelvane.exe");
                       s.add_folder(s.package + u"\\Pelvane.exe");
                     },
                     u"Установочный пакет повреждён: Pelvane.exe отсутствует."},
        EarlyFailure{"ScriptMissing", [](FakeSystem& s) { s.state.files.erase(s.package + u"\\PELVANE-START.cmd"); },
                     u"Установочный пакет повреждён: PELVANE-START.cmd отсутствует."}),
    [](const auto& test) { return std::string(test.param.name); });

// Off Windows the program has only its messages: the platform check fails
// with its fixed text in one error box.
TEST(OffWindows, FailsAtTheFirstStepWithItsText) {
  // The package is complete, so a missing file cannot be the cause of the failure and the fixed
  // text must come from the platform check.
  FakeSystem system = FakeSystem::with_package();
  const Snapshot before = system.state;

  const Outcome outcome = pelvane::main_off_windows(system);

  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error().kind, FailureKind::installer);
  EXPECT_EQ(system.state, before);
  EXPECT_THAT(system.log, ElementsAre("box 16"));
  ASSERT_EQ(system.boxes.size(), 1u);
  EXPECT_EQ(system.boxes[0].text, failure_box(u"Установщик предназначен только для Windows."));
  EXPECT_EQ(system.boxes[0].title, kTitle);
}

// An earlier install, running, with its registry entries.
FakeSystem earlier_install() {
  FakeSystem system = FakeSystem::with_package();
  // The content marks the version: 1.0 here, 2.0 in the package. One string then tells whether the
  // executable at the target has been replaced.
  system.add_file(kTarget, {"MZ bridge 1.0", 1'600'000'000, 0x20});
  system.add_file(kScript, {"old script", 1'600'000'000, 0x20});
  // The old entries point to C:\Old and not to kTarget, so a registry that was left alone can be
  // told from one that was rewritten. With the same path in both, the two would compare equal.
  system.state.registry = registered(u"C:\\Old\\Pelvane.exe");
  system.run({kTarget, {}, kInstallFolder});
  return system;
}

// Checks a failure reported by the system: the same own text must stand in the outcome and, under
// the common heading, in the single error box. A failed ASSERT leaves only this function, not the
// calling test, so the checks after the call still run.
void expect_failure_box(const FakeSystem& system, const Outcome& outcome, std::u16string_view own_text) {
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error().kind, FailureKind::system);
  EXPECT_EQ(outcome.error().text, own_text);
  ASSERT_EQ(system.boxes.size(), 1u);
  EXPECT_EQ(system.boxes[0].text, failure_box(own_text));
  EXPECT_EQ(system.boxes[0].icon, 16u);
}

TEST(FailsCreatingTheInstallFolder, KeepsTheParentFoldersCreatedSoFar) {
  FakeSystem system = FakeSystem::with_package();
  // The fault names the last level only. Dromik above it is created normally, which gives the test
  // a folder tree that is half built when the disk is full.
  system.faults.push_back({Operation::create_folders, u"\\Pelvane", disk_full()});

  const Outcome outcome = pelvane::main(system);

  expect_failure_box(system, outcome,
                     u"Создание папки «" + kInstallFolder + u"»: Недостаточно места на диске. (код 112)");
  // Nothing is rolled back: the level created before the failure stays, and only the level that
  // failed is absent.
  EXPECT_TRUE(system.state.folders.contains(u"C:\\Users\\user\\AppData\\Local\\Dromik"));
  EXPECT_FALSE(system.state.folders.contains(kInstallFolder));
  EXPECT_THAT(system.state.registry, IsEmpty());
}

TEST(FailsCreatingTheInstallFolder, NamesTheLevelThatIsAFileNotTheInstallFolder) {
  FakeSystem system = FakeSystem::with_package();
  // The obstacle sits one level above the install folder, where a file occupies the name that the
  // flow needs for a folder.
  const Path in_the_way = u"C:\\Users\\user\\AppData\\Local\\Dromik";
  system.add_file(in_the_way, {"not a folder", 1'600'000'000, kFakeArchive});

  const Outcome outcome = pelvane::main(system);

  // The text names Dromik, the level that could not be created, so the user learns which entry is
  // in the way. Naming the full install folder would point to a path that does not exist yet.
  expect_failure_box(system, outcome, u"Создание папки «" + in_the_way + u"»: Файл уже существует. (код 183)");
  EXPECT_EQ(system.state.files.at(in_the_way).content, "not a folder");
  EXPECT_THAT(system.state.registry, IsEmpty());
}

TEST(FailsStoppingTheRunningBridge, WhenTheTaskKillToolCannotStart) {
  FakeSystem system = earlier_install();
  const Snapshot before = system.state;
  system.faults.push_back({Operation::run_hidden, u"taskkill.exe", OsError{kFakeFileNotFound, u"Файл не найден."}});

  const Outcome outcome = pelvane::main(system);

  expect_failure_box(system, outcome, u"Запуск «C:\\windows\\system32\\taskkill.exe»: Файл не найден. (код 2)");
  // The stop comes before any file is replaced, so a failure here leaves everything as it was, the
  // old bridge still running included. The folder step did run first, but it had nothing to add.
  EXPECT_EQ(system.state, before);
}

// system_text is only the end of the message, the system's description with its code. The test
// builds the part before it, with both paths, because that part is the same in each row.
struct ScriptFailure {
  const char* name;
  std::function<void(FakeSystem&)> prepare;
  std::u16string system_text;
  friend void PrintTo(const ScriptFailure& c, std::ostream* os) { *os << c.name; }
};

class FailsCopyingTheStartScript : public ::testing::TestWithParam<ScriptFailure> {};

// Gives the script's content, time and attributes, or nothing when no file stands there. The
// FolderInItsPlace row has no such file, and files.at would throw for it; with an optional, one
// comparison serves every row.
std::optional<FakeFile> script_in(const Snapshot& state) {
  const auto found = state.files.find(kScript);
  return found == state.files.end() ? std::nullopt : std::optional(found->second);
}

// One attempt, no retry: the new executable stays installed, whatever stood
// at the script's place stays as it was, and nothing is registered or started.
TEST_P(FailsCopyingTheStartScript, KeepsTheNewExecutableAndWhatStoodThere) {
  FakeSystem system = earlier_install();
  GetParam().prepare(system);
  const Snapshot before = system.state;

  const Outcome outcome = pelvane::main(system);

  expect_failure_box(system, outcome,
                     u"Копирование «" + system.package + u"\\PELVANE-START.cmd» → «" + kScript + u"»: " +
                         GetParam().system_text);
  // The executable is replaced before the script is copied and is not put back when the script
  // fails, so the folder ends with the new executable beside whatever was at the script's place.
  EXPECT_EQ(system.state.files.at(kTarget).content, "MZ bridge 2.0");
  EXPECT_EQ(script_in(system.state), script_in(before));
  // script_in sees files only, so a folder needs its own check: true on both sides in the
  // FolderInItsPlace row, false on both in the others.
  EXPECT_EQ(system.state.folders.contains(kScript), before.folders.contains(kScript));
  EXPECT_EQ(system.state.registry, before.registry);
  // The old bridge was stopped before the first copy, and the new one would start only after the
  // registry is written, so a failure between the two leaves no bridge running.
  EXPECT_THAT(system.state.processes, IsEmpty());
}

// All rows expect the text of a failed copy, even AttributesRefused, which fails in
// make_overwritable before the copy itself: preparing the place is reported as part of copying.
INSTANTIATE_TEST_SUITE_P(
    EarlierInstall, FailsCopyingTheStartScript,
    ::testing::Values(
        ScriptFailure{"DiskFull", [](FakeSystem& s) { s.faults.push_back({Operation::copy_file, kScript, disk_full()}); },
                      u"Недостаточно места на диске. (код 112)"},
        // A folder is no file a copy could replace, and waiting changes nothing.
        ScriptFailure{"FolderInItsPlace",
                      [](FakeSystem& s) {
                        // earlier_install has put a script file here; it has to go before a folder
                        // can take its path.
                        s.state.files.erase(kScript);
                        s.add_folder(kScript);
                      },
                      u"Файл уже существует. (код 183)"},
        // The earlier script's attributes cannot be changed (another user's file).
        ScriptFailure{"AttributesRefused",
                      [](FakeSystem& s) { s.faults.push_back({Operation::make_overwritable, kScript, denied()}); },
                      u"Отказано в доступе. (код 5)"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(FailsWritingTheRegistry, KeepsTheEntriesWrittenBeforeTheFailingOne) {
  FakeSystem system = FakeSystem::with_package();
  // DefaultIcon is the third of the four keys, so there are entries both before and after the
  // failing one for the test to look at.
  system.faults.push_back({Operation::write_registry, u"DefaultIcon", denied()});

  const Outcome outcome = pelvane::main(system);

  expect_failure_box(system, outcome,
                     u"Запись в реестр «HKEY_CURRENT_USER\\Software\\Classes\\dromik-bridge\\DefaultIcon»: "
                     u"Отказано в доступе. (код 5)");
  // Built by subtraction: the full set less the failing key and the command key that follows it.
  // Run and dromik-bridge remain, which shows that written entries are kept and that the flow
  // stops at the first failure.
  Registry expected = registered(kTarget);
  expected.erase(u"Software\\Classes\\dromik-bridge\\DefaultIcon");
  expected.erase(u"Software\\Classes\\dromik-bridge\\shell\\open\\command");
  EXPECT_EQ(system.state.registry, expected);
  EXPECT_TRUE(system.state.files.contains(kTarget));
  EXPECT_TRUE(system.state.files.contains(kScript));
  EXPECT_THAT(system.state.processes, IsEmpty());
}

TEST(FailsStartingTheBridge, KeepsFilesAndRegistryButRunsNoBridgeAndOpensNoBrowser) {
  FakeSystem system = earlier_install();
  system.faults.push_back({Operation::start_detached, u"", OsError{193, u"Не является приложением Win32."}});

  const Outcome outcome = pelvane::main(system);

  expect_failure_box(system, outcome, u"Запуск «" + kTarget + u"»: Не является приложением Win32. (код 193)");
  // The entries have moved from C:\Old to the new target, so registration is complete before the
  // start is tried, and a failed start does not undo it.
  EXPECT_EQ(system.state.registry, registered(kTarget));
  EXPECT_EQ(system.state.files.at(kScript).content, "@echo off\r\nstart Pelvane.exe\r\n");
  EXPECT_THAT(system.state.processes, IsEmpty());
  EXPECT_THAT(system.opened_addresses, IsEmpty());
  // The total covers every pause of the run. Zero means that the replacement needed no retry and
  // that the 800 ms wait between start and browser was not reached.
  EXPECT_EQ(system.paused.count(), 0);
}

}  // namespace
}  // namespace pelvane::testing
