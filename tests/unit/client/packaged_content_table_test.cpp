// Lookups in the packaged content, over the build's table and a small fixture.
#include <gtest/gtest.h>

#include "file_bytes.hpp"
#include "packaged_files.hpp"
#include "packaged_content_table.hpp"

#include <array>
#include <string>

namespace {

std::string text_of(const std::vector<std::uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

dromik::PackagedContentTable built_table() {
  return dromik::PackagedContentTable(dromik::packaged_files(), dromik::global_csp_hashes());
}

TEST(PackagedContent, LaunchPageIsTheWholeDocument) {
  const auto page = built_table().get("/index.html");
  ASSERT_TRUE(page);
  EXPECT_EQ(*page, dromik::test::file_bytes(DROMIK_FRONTEND_DIR "/index.html"));
  const std::string html = text_of(*page);
  EXPECT_TRUE(html.starts_with("<!doctype html>")) << html;
  EXPECT_NE(html.find("<html lang=\"ru\">"), std::string::npos);
  EXPECT_NE(html.find("<meta charset=\"utf-8\""), std::string::npos);
  EXPECT_NE(html.find("content=\"width=device-width, initial-scale=1\""), std::string::npos);
  EXPECT_NE(html.find("<title>Dromik</title>"), std::string::npos);
  EXPECT_NE(html.find("<p>\xD0\x97\xD0\xB0\xD0\xBF\xD1\x83\xD1\x81\xD0\xBA Dromik...</p>"),
            std::string::npos);
  for (std::string_view absent : {"<script", "<link", "<img", "<style", "<a "}) {
    EXPECT_EQ(html.find(absent), std::string::npos) << absent;
  }
}

TEST(PackagedContent, EveryKeyBeginsWithASlash) {
  ASSERT_FALSE(dromik::packaged_files().empty());
  for (const dromik::PackagedFile& file : dromik::packaged_files()) {
    EXPECT_TRUE(file.key.starts_with("/")) << file.key;
  }
}

TEST(PackagedContent, AnyOtherKeyYieldsNothing) {
  const dromik::PackagedContentTable table = built_table();
  for (std::string_view key :
       {"index.html", "", "/", "/INDEX.HTML", "/index.html/", "//index.html", "/./index.html",
        "/ui/index.html", "/../ui/index.html", "/index.htm", "/index.html ", "/index.html?x=1",
        "/index.html#top", "/%69ndex.html", "\\index.html"}) {
    EXPECT_FALSE(table.get(key)) << "\"" << key << "\"";
  }
  EXPECT_FALSE(table.get(std::string_view("/index.html\0", 12)));
}

TEST(PackagedContent, LaunchPageCarriesNoPolicyHashes) {
  const dromik::PackagedContentTable table = built_table();
  EXPECT_TRUE(table.csp_hashes("/index.html").empty());
  EXPECT_TRUE(dromik::global_csp_hashes().empty());
}

// A fixture table with hashes, to show the order: global first, then the page's.
constexpr std::uint8_t kPage[] = {'<', 'p', '>'};
constexpr std::array<std::string_view, 1> kPageHashes = {"'sha256-page'"};
constexpr std::array<std::string_view, 2> kGlobalHashes = {"'sha256-g1'", "'sha256-g2'"};
constexpr std::array<dromik::PackagedFile, 2> kFixture = {{
    {"/a.html", kPage, kPageHashes},
    {"/empty.txt", {}, {}},
}};

TEST(PackagedContentTable, ReturnsFreshCopiesAndGlobalHashesBeforeThePages) {
  const dromik::PackagedContentTable table(kFixture, kGlobalHashes);

  auto first = table.get("/a.html");
  ASSERT_TRUE(first);
  EXPECT_EQ(text_of(*first), "<p>");
  (*first)[0] = 'X';  // the caller owns its buffer; the table is untouched
  EXPECT_EQ(text_of(*table.get("/a.html")), "<p>");

  const auto empty = table.get("/empty.txt");
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());

  EXPECT_EQ(table.csp_hashes("/a.html"),
            (std::vector<std::string>{"'sha256-g1'", "'sha256-g2'", "'sha256-page'"}));
  EXPECT_EQ(table.csp_hashes("/missing.html"),
            (std::vector<std::string>{"'sha256-g1'", "'sha256-g2'"}));
}

}  // namespace
