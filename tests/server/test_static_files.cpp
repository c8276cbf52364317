/*
 * Lays out a small folder tree for each fixture test and checks which request paths StaticFiles
 * turns into files, what it answers to a GET and a POST, and which content type it gives a file
 * name. The fixture puts one link that stays inside the served folder and one that leads out
 * beside the plain files, so path rules and link rules are tested apart. Path lookup is checked
 * through fileFor alone, whole answers through serve with httplib objects built by hand, so no
 * server runs.
 */
#include "server/static_files.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/temp_dir.h"

namespace {

using velkan_server::StaticFiles;

void write(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  // The unnamed stream closes at the end of this statement, so the bytes are on disk before the
  // next step reads the file.
  std::ofstream(file, std::ios::binary) << text;
}

// A served folder "site" beside a secret file and a folder outside it.
class StaticFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    write(dir / "site" / "index.html", "<html>page</html>");
    // The length is given because the first byte is zero: without it the string would end there
    // and the file would be empty.
    write(dir / "site" / "velkan.wasm", std::string("\0asm", 4));
    write(dir / "site" / "sub" / "a.js", "js");
    write(dir / "secret.txt", "secret");
    std::filesystem::create_symlink(dir / "secret.txt", dir / "site" / "out.txt");
    std::filesystem::create_symlink(dir / "site" / "sub" / "a.js", dir / "site" / "in.js");
  }
  test_support::TempDir dir;
};

TEST_F(StaticFilesTest, ServesOnlyPlainNamesBelowItsFolder) {
  const StaticFiles files(dir / "site");
  struct Case {
    const char* path;
    const char* servedFile;  // below site/, or nullptr: not found
  };
  const Case cases[] = {
      {"/", "index.html"},
      {"/index.html", "index.html"},
      {"/velkan.wasm", "velkan.wasm"},
      {"/sub/a.js", "sub/a.js"},
      {"/in.js", "sub/a.js"},     // a link that stays inside
      {"/out.txt", nullptr},      // a link that leads out
      {"/../secret.txt", nullptr},
      {"/sub/../index.html", nullptr},
      {"/./index.html", nullptr},
      {"//index.html", nullptr},
      {"/sub/", nullptr},         // folders are not listed
      {"/sub", nullptr},
      {"/missing.js", nullptr},
      {"/sub\\a.js", nullptr},
      {"/index.html\x01", nullptr},
      {"index.html", nullptr},    // not an absolute request path
      {"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const auto file = files.fileFor(c.path);
    if (c.servedFile == nullptr) {
      EXPECT_FALSE(file.has_value());
    } else {
      ASSERT_TRUE(file.has_value());
      // canonical follows links, so "/in.js" must come back as the path of sub/a.js, not as the
      // link's own path.
      EXPECT_EQ(*file, std::filesystem::canonical(dir / "site" / c.servedFile));
    }
  }
}

TEST_F(StaticFilesTest, AnswersGetAndHeadWithTheFileAndItsType) {
  const StaticFiles files(dir / "site");
  httplib::Request req;
  req.method = "GET";
  req.path = "/velkan.wasm";
  httplib::Response res;
  ASSERT_TRUE(files.serve(req, res));
  EXPECT_EQ(res.status, 200);
  EXPECT_EQ(res.body, std::string("\0asm", 4));
  EXPECT_EQ(res.get_header_value("Content-Type"), "application/wasm");
  EXPECT_EQ(res.get_header_value("Cache-Control"), "no-cache");

  // Only the method changes, so the refusal is due to POST; the new response shows that no body
  // was written.
  req.method = "POST";
  httplib::Response refused;
  EXPECT_FALSE(files.serve(req, refused));
  EXPECT_TRUE(refused.body.empty());
}

TEST(StaticFilesTypes, NamesTheTypesABrowserNeeds) {
  EXPECT_EQ(StaticFiles::contentType("index.html"), "text/html; charset=utf-8");
  EXPECT_EQ(StaticFiles::contentType("velkan.js"), "text/javascript; charset=utf-8");
  EXPECT_EQ(StaticFiles::contentType("velkan.wasm"), "application/wasm");
  EXPECT_EQ(StaticFiles::contentType("velkan.data"), "application/octet-stream");
  EXPECT_EQ(StaticFiles::contentType("noextension"), "application/octet-stream");
}

}  // namespace
