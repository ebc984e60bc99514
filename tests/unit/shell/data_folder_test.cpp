/*
 * Checks how the data folder path is put together: first the root, from XDG_DATA_HOME or else the
 * home directory, then one folder below it named by the identifier. Both steps return an empty
 * result when no usable path can be formed.
 */
#include "data_folder.hpp"

#include <gtest/gtest.h>

namespace {

namespace data_folder = shell::data_folder;

TEST(DataFolder, XdgDataHomeWinsWhenAbsolute) {
  EXPECT_EQ(data_folder::xdg_data_home("/data", "/home/u").value(), "/data");
  EXPECT_EQ(data_folder::xdg_data_home(nullptr, "/home/u").value(), "/home/u/.local/share");
  // A relative or empty value is to be ignored.
  EXPECT_EQ(data_folder::xdg_data_home("relative", "/home/u").value(), "/home/u/.local/share");
  EXPECT_EQ(data_folder::xdg_data_home("", "/home/u").value(), "/home/u/.local/share");
  EXPECT_FALSE(data_folder::xdg_data_home(nullptr, nullptr).has_value());
  // The fallback must be absolute too, so a relative home gives nothing.
  EXPECT_FALSE(data_folder::xdg_data_home("", "relative").has_value());
}

TEST(DataFolder, IdentifierNamesOneFolderDirectlyUnderTheRoot) {
  EXPECT_EQ(data_folder::for_identifier("/data", "com.example.desktop").value(),
            "/data/com.example.desktop");
  // Separators, dot names and a colon could lead outside the root or name something other than a
  // plain folder.
  for (const char* hostile : {"", ".", "..", "../escape", "a/b", "a\\b", "c:x"}) {
    EXPECT_FALSE(data_folder::for_identifier("/data", hostile).has_value()) << hostile;
  }
  // The explicit length keeps the NUL in the view.
  EXPECT_FALSE(data_folder::for_identifier("/data", std::string_view{"a\0b", 3}).has_value());
}

}  // namespace
