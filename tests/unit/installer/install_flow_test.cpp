// The install flow on a fake Windows: what a successful run does, in order.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "flow_fixture.hpp"
#include "pelvane/flow.hpp"

namespace pelvane::testing {
namespace {

using ::testing::ElementsAre;

TEST(InstallFlow, FreshInstallRunsEveryStepInOrder) {
  FakeSystem system = FakeSystem::with_package();
  // Kept for the carried files' times and attributes, which the loop further down compares with
  // the installed ones.
  const Snapshot before = system.state;

  ASSERT_TRUE(pelvane::main(system));

  // The log holds narrow strings while the fixture's paths are UTF-16, so the paths are spelled
  // out again here. Raw literals keep the backslashes single.
  const std::string folder = R"(C:\Users\user\AppData\Local\Dromik\Pelvane)";
  const std::string package = R"(C:\Temp\pelvane-setup-1f2e)";
  const std::string quoted = "\"" + folder + R"(\Pelvane.exe")";
  // ElementsAre compares the whole log, so an added, dropped or moved step fails here. The stop
  // precedes the replacement because a running image cannot be overwritten. The registry follows
  // the files, so it never points to a target not yet in place. The box comes last because its
  // text says that the browser is already open. The executable goes through a .new file and a
  // rename, while the script is copied straight to its place.
  EXPECT_THAT(system.log,
              ElementsAre("create_folders " + folder,
                          R"(run C:\windows\system32\taskkill.exe /IM Pelvane.exe /F)",
                          "check_replaceable " + folder + R"(\Pelvane.exe)",
                          "make_overwritable " + folder + R"(\Pelvane.exe.new)",
                          "copy " + package + R"(\Pelvane.exe -> )" + folder + R"(\Pelvane.exe.new)",
                          "clear_read_only " + folder + R"(\Pelvane.exe.new)",
                          "rename " + folder + R"(\Pelvane.exe.new -> )" + folder + R"(\Pelvane.exe)",
                          "make_overwritable " + folder + R"(\PELVANE-START.cmd)",
                          "copy " + package + R"(\PELVANE-START.cmd -> )" + folder + R"(\PELVANE-START.cmd)",
                          "clear_read_only " + folder + R"(\PELVANE-START.cmd)",
                          R"(registry Software\Microsoft\Windows\CurrentVersion\Run [Dromik Pelvane]=)" + quoted,
                          R"(registry Software\Classes\dromik-bridge []=URL:Dromik Bridge Protocol [URL Protocol]=)",
                          R"(registry Software\Classes\dromik-bridge\DefaultIcon []=)" + quoted + ",0",
                          R"(registry Software\Classes\dromik-bridge\shell\open\command []=)" + quoted + R"( "%1")",
                          "start " + folder + R"(\Pelvane.exe in )" + folder,
                          "pause 800",
                          "open " + brenvik_installed(),
                          "box 64"));

  // Both files arrive whole, with the source's modification time and
  // attributes, except that the carried read-only one is not taken over: a
  // read-only installed file would refuse the next update.
  for (const auto& [installed, carried] : {std::pair{kTarget, u"\\Pelvane.exe"}, std::pair{kScript, u"\\PELVANE-START.cmd"}}) {
    // Starting from a copy of the carried file means that content, time and remaining attributes
    // are all compared, and one bit is the only permitted difference.
    FakeFile expected = before.files.at(system.package + carried);
    // A guard for the test itself: if the fixture's files were not read-only, the next check would
    // also pass for a flow that never clears the bit.
    ASSERT_NE(expected.attributes & kFakeReadOnly, 0u) << "the fixture carries read-only files";
    // Clears this one bit and leaves the others, so archive plus read-only becomes archive alone.
    expected.attributes &= ~kFakeReadOnly;
    EXPECT_EQ(system.state.files.at(installed), expected);
  }
  // The rename consumed the temporary file; a copy in place of the rename would leave it behind.
  EXPECT_FALSE(system.state.files.contains(kTarget + u".new"));
  EXPECT_EQ(system.state.registry, registered(kTarget));
  EXPECT_THAT(system.state.processes, ElementsAre(FakeProcess{kTarget, {}, kInstallFolder}));

  ASSERT_EQ(system.boxes.size(), 1u);
  EXPECT_EQ(system.boxes[0].title, kTitle);
  EXPECT_EQ(system.boxes[0].icon, 64u);
  EXPECT_EQ(system.boxes[0].text,
            u"Pelvane установлен, запущен и добавлен в автозапуск.\n\n"
            u"Brenvik уже открыт в браузере. Нажмите там «Проверить подключение».\n\n"
            u"Установка не запускает станок и не включает лазер.");
}

TEST(InstallFlow, UpdateStopsEveryBridgeReplacesBothFilesAndKeepsForeignEntries) {
  FakeSystem system = FakeSystem::with_package();
  system.add_file(kTarget, {"MZ bridge 1.0", 1'600'000'000, 0x20});
  system.add_file(kScript, {"old script", 1'600'000'000, 0x20});
  // Two kinds of foreign entry: a value inside a key that the flow writes, and a subkey beside
  // those it writes. The first catches a flow that empties Run before writing, the second one that
  // deletes the whole dromik-bridge tree.
  system.state.registry[u"Software\\Microsoft\\Windows\\CurrentVersion\\Run"][u"Other"] = u"other.exe";
  system.state.registry[u"Software\\Classes\\dromik-bridge\\shell\\edit"][u""] = u"keep";
  system.run({kTarget, {}, kInstallFolder});
  // A second copy in another folder, with its name in capitals. taskkill goes by image name and
  // ignores both folder and letter case, so this one must be stopped as well.
  system.run({u"D:\\Tools\\PELVANE.EXE", {u"dromik-bridge:x"}, u"D:\\Tools"});
  // A process with another image name, which the stop has to leave running.
  const FakeProcess unrelated{u"C:\\Windows\\notepad.exe", {}, u"C:\\"};
  system.run(unrelated);

  ASSERT_TRUE(pelvane::main(system));

  EXPECT_EQ(system.state.files.at(kTarget).content, "MZ bridge 2.0");
  EXPECT_EQ(system.state.files.at(kScript).content, "@echo off\r\nstart Pelvane.exe\r\n");
  // The first attempt succeeds: the stop released the image before it.
  EXPECT_EQ(system.copy_attempts_to_temporary, 1);
  // ElementsAre also checks the order: notepad was there before and keeps its place, and the
  // restarted bridge comes after it. Both old bridges are gone.
  EXPECT_THAT(system.state.processes, ElementsAre(unrelated, FakeProcess{kTarget, {}, kInstallFolder}));
  Registry expected = registered(kTarget);
  expected[u"Software\\Microsoft\\Windows\\CurrentVersion\\Run"][u"Other"] = u"other.exe";
  expected[u"Software\\Classes\\dromik-bridge\\shell\\edit"][u""] = u"keep";
  EXPECT_EQ(system.state.registry, expected);
}

TEST(InstallFlow, SecondRunWritesTheSameRegistryAndRestartsTheBridge) {
  FakeSystem system = FakeSystem::with_package();
  ASSERT_TRUE(pelvane::main(system));
  const Snapshot after_first = system.state;

  ASSERT_TRUE(pelvane::main(system));

  // The comparison includes the processes: the bridge of the first run was stopped before the
  // second started its own, so there is still one and not two.
  EXPECT_EQ(system.state, after_first);
  // The counter and the list of boxes run on over both runs, so two means one copy attempt and one
  // box for each.
  EXPECT_EQ(system.copy_attempts_to_temporary, 2);
  EXPECT_EQ(system.boxes.size(), 2u);
}

// The parameter is the set of attributes on the script that an earlier install left behind; the
// carried script is the same in each row.
class InstalledScript : public ::testing::TestWithParam<AttributesCase> {};

// A copy refuses to overwrite a read-only or hidden file: an installed script
// left so would fail this run after the bridge was stopped, and every later
// one. It is overwritten all the same, and ends as the carried one, writable.
TEST_P(InstalledScript, IsOverwrittenWhateverItsAttributes) {
  FakeSystem system = FakeSystem::with_package();
  system.add_file(kTarget, {"MZ bridge 1.0", 1'600'000'000, kFakeArchive});
  system.add_file(kScript, {"old script", 1'600'000'000, GetParam().attributes});
  system.run({kTarget, {}, kInstallFolder});

  ASSERT_TRUE(pelvane::main(system));

  // The whole file is compared. The time moves from 1'600'000'000 to the carried 1'700'000'100, a
  // hidden bit on the old script does not survive, and the carried read-only bit is not taken
  // over.
  EXPECT_EQ(system.state.files.at(kScript),
            (FakeFile{"@echo off\r\nstart Pelvane.exe\r\n", 1'700'000'100, kFakeArchive}));
  EXPECT_EQ(system.state.files.at(kTarget).content, "MZ bridge 2.0");
  EXPECT_EQ(system.state.registry, registered(kTarget));
  EXPECT_THAT(system.state.processes, ElementsAre(FakeProcess{kTarget, {}, kInstallFolder}));
  ASSERT_EQ(system.boxes.size(), 1u);
  EXPECT_EQ(system.boxes[0].icon, 64u);
}

// ReadOnlyAndHidden leaves the archive bit out on purpose or not, but it is still expected at the
// end, so there it can only have come from the carried file.
INSTANTIATE_TEST_SUITE_P(EarlierInstall, InstalledScript,
                         ::testing::Values(AttributesCase{"ReadOnly", kFakeArchive | kFakeReadOnly},
                                           AttributesCase{"Hidden", kFakeArchive | kFakeHidden},
                                           AttributesCase{"ReadOnlyAndHidden", kFakeReadOnly | kFakeHidden}),
                         [](const auto& test) { return std::string(test.param.name); });

// local_app_data is the value as Windows might give it, and install_folder is the same place in
// the one spelling the flow must use everywhere.
struct PathCase {
  const char* name;
  std::u16string local_app_data;
  Path install_folder;
  friend void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }
};

class InstallPaths : public ::testing::TestWithParam<PathCase> {};

TEST_P(InstallPaths, FolderAndRegistryDataCarryThePathIntact) {
  const PathCase& c = GetParam();
  FakeSystem system = FakeSystem::with_package();
  system.local_app_data = c.local_app_data;

  ASSERT_TRUE(pelvane::main(system));

  // Built from the row's own folder, since kTarget holds only for the plain path.
  const Path target = c.install_folder + u"\\Pelvane.exe";
  EXPECT_TRUE(system.state.files.contains(target));
  EXPECT_TRUE(system.state.files.contains(c.install_folder + u"\\PELVANE-START.cmd"));
  // registered puts the path in quotes, so the row with a blank in the user's name also checks
  // that the command stays one argument and is not cut at the blank.
  EXPECT_EQ(system.state.registry, registered(target));
  EXPECT_THAT(system.state.processes, ElementsAre(FakeProcess{target, {}, c.install_folder}));
}

INSTANTIATE_TEST_SUITE_P(
    LocalAppData, InstallPaths,
    ::testing::Values(
        PathCase{"Plain", u"C:\\Users\\user\\AppData\\Local", u"C:\\Users\\user\\AppData\\Local\\Dromik\\Pelvane"},
        PathCase{"TrailingBackslash", u"C:\\Users\\user\\AppData\\Local\\",
                 u"C:\\Users\\user\\AppData\\Local\\Dromik\\Pelvane"},
        PathCase{"ForwardSlashes", u"C:/Users/user/AppData/Local/", u"C:\\Users\\user\\AppData\\Local\\Dromik\\Pelvane"},
        PathCase{"BlanksAndCyrillic", u"C:\\Users\\Мария Иванова\\AppData\\Local",
                 u"C:\\Users\\Мария Иванова\\AppData\\Local\\Dromik\\Pelvane"},
        PathCase{"BeyondTheBasicPlane", u"C:\\Users\\u\U0001F600\\Local", u"C:\\Users\\u\U0001F600\\Local\\Dromik\\Pelvane"},
        PathCase{"DriveRoot", u"D:\\", u"D:\\Dromik\\Pelvane"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(InstallFlow, NoBrowserIsNoFailure) {
  FakeSystem system = FakeSystem::with_package();
  // The browser is asked only after the bridge is installed, registered and started, so its
  // refusal takes nothing away from the install: the run still succeeds and ends with icon 64.
  system.faults.push_back({Operation::open_address, u"", OsError{1155, u"Нет сопоставленного приложения."}});

  ASSERT_TRUE(pelvane::main(system));

  EXPECT_TRUE(system.opened_addresses.empty());
  ASSERT_EQ(system.boxes.size(), 1u);
  EXPECT_EQ(system.boxes[0].icon, 64u);
}

// The first call leaves the flag out and the second passes false; equal icons show that false is
// the default. Only true gives icon 16, and the title does not depend on the flag.
TEST(Message, TitleAndIconFollowTheErrorFlag) {
  FakeSystem system;
  message(system, u"first");
  message(system, u"second", false);
  message(system, u"third", true);

  ASSERT_EQ(system.boxes.size(), 3u);
  EXPECT_EQ(system.boxes[0].icon, 64u);
  EXPECT_EQ(system.boxes[1].icon, 64u);
  EXPECT_EQ(system.boxes[2].icon, 16u);
  for (const Box& box : system.boxes) EXPECT_EQ(box.title, kTitle);
  EXPECT_EQ(system.boxes[2].text, u"third");
}

TEST(BundledFile, JoinsThePackageFolderWithoutCheckingTheFile) {
  FakeSystem system;
  // The trailing backslash is the edge case: the joined path must have one separator and not two.
  system.package = u"C:\\pkg\\";
  EXPECT_EQ(bundled_file(system, u"Pelvane.exe"), u"C:\\pkg\\Pelvane.exe");
  // The fake holds no such file, yet the path is returned. Whether a carried file exists is for
  // the flow to check, which has its own text for a missing one.
  EXPECT_EQ(bundled_file(system, u"nothing-here.txt"), u"C:\\pkg\\nothing-here.txt");
}

}  // namespace
}  // namespace pelvane::testing
