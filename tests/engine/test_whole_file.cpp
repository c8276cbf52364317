// Whole small files: read as they are, replaced in one step (the new text
// in full or the old one kept, never a temporary file left behind), and set
// aside when unreadable.
#include "base/whole_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(WholeFile, ReadsTheBytesAsTheyAreOrNothingWhenItCannotBeRead) {
  test_support::TempDir dir;
  // The length is passed because of the zero byte: built from the bare literal, the string would
  // end after the "a".
  const std::string binary("a\0b\xff\r\n", 6);
  dir.write("data", binary);
  dir.write("empty", "");
  fs::create_directories(dir / "folder");
  EXPECT_EQ(base::readWholeFile(dir / "data"), binary);
  // An empty file still counts as read: the result holds an empty string, while a missing file or
  // a folder gives a result that tests false.
  EXPECT_EQ(base::readWholeFile(dir / "empty"), std::string());
  EXPECT_FALSE(base::readWholeFile(dir / "absent"));
  EXPECT_FALSE(base::readWholeFile(dir / "folder"));
  // With the system's reason when asked, cleared on success.
  struct Case {
    const char* name;
    std::errc reason;
  };
  // "data/below" treats the regular file written above as a folder, so the path itself cannot be
  // followed.
  for (const Case& c : {Case{"absent", std::errc::no_such_file_or_directory}, Case{"folder", std::errc::is_a_directory},
                        Case{"data/below", std::errc::not_a_directory}}) {
    SCOPED_TRACE(c.name);
    std::error_code ec;
    EXPECT_FALSE(base::readWholeFile(dir / c.name, ec));
    // Two error_code values are equal only when number and category both match, so the reason has
    // to arrive in the generic category that make_error_code(std::errc) uses.
    EXPECT_EQ(ec, std::make_error_code(c.reason)) << ec.message();
  }
  // Starts out holding an error, so that a read which merely left ec untouched would fail the
  // check below.
  std::error_code ec = std::make_error_code(std::errc::io_error);
  EXPECT_EQ(base::readWholeFile(dir / "data", ec), binary);
  EXPECT_FALSE(ec);
}

TEST(AtomicFile, WritesANewFileAndReplacesAnOldOneWhole) {
  test_support::TempDir dir;
  // The result is a std::error_code, so false means the write succeeded.
  EXPECT_FALSE(base::writeFileAtomically(dir / "facts", std::string("first\n")));
  EXPECT_EQ(dir.read("facts"), "first\n");
  // A longer old text leaves no tail behind; bytes are kept as given.
  dir.write("facts", std::string(4096, 'x'));
  const std::string binary("a\0b\xff\n", 5);
  EXPECT_FALSE(base::writeFileAtomically(dir / "facts", binary));
  EXPECT_EQ(dir.read("facts"), binary);
  EXPECT_FALSE(base::writeFileAtomically(dir / "facts", ""));
  EXPECT_EQ(fs::file_size(dir / "facts"), 0u);
  EXPECT_FALSE(fs::exists(dir / "facts.tmp"));
}

TEST(AtomicFile, AStaleTemporaryFileFromAnInterruptedWriteIsOverwritten) {
  test_support::TempDir dir;
  // Lies under the same name the other tests look for after a write, the target's name plus
  // ".tmp"; a write that refused an existing file there would fail from then on.
  dir.write("facts.tmp", "half of an older wri");
  EXPECT_FALSE(base::writeFileAtomically(dir / "facts", "whole\n"));
  EXPECT_EQ(dir.read("facts"), "whole\n");
  EXPECT_FALSE(fs::exists(dir / "facts.tmp"));
}

TEST(AtomicFile, AFailedWriteSaysWhyKeepsTheOldStateAndLeavesNoTemporaryFile) {
  struct Case {
    const char* name;
    const char* target;  // relative to the scratch directory
    void (*prepare)(const test_support::TempDir&);
  };
  // The first two targets have no usable parent folder. Only in the third could facts.tmp be
  // created at all, because there the obstacle is the target itself, a folder that a file cannot
  // replace.
  const Case cases[] = {
      {"missing folder", "absent/facts", [](const test_support::TempDir&) {}},
      {"folder is a file", "blocker/facts", [](const test_support::TempDir& d) { d.write("blocker", "file"); }},
      {"target is a folder", "facts",
       [](const test_support::TempDir& d) { fs::create_directories(d / "facts" / "inside"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh directory for each case, so nothing one prepare() made can affect the next.
    test_support::TempDir dir;
    c.prepare(dir);
    const std::error_code ec = base::writeFileAtomically(dir / c.target, "new\n");
    EXPECT_TRUE(ec);
    EXPECT_FALSE(ec.message().empty());
    EXPECT_FALSE(fs::exists(dir / (std::string(c.target) + ".tmp")));
    // Holds for a missing path and for a folder alike, so one check fits all three cases.
    EXPECT_FALSE(fs::is_regular_file(dir / c.target));
  }
}

TEST(AtomicFile, SettingAsideKeepsEveryEarlierCopy) {
  test_support::TempDir dir;
  for (const char* text : {"first {", "second {", "third {"}) {
    dir.write("prefs.json", text);
    const auto aside = base::setFileAside(dir / "prefs.json");
    // Has to stop the test on failure, since the next line dereferences the result.
    ASSERT_TRUE(aside);
    EXPECT_EQ(aside->parent_path(), dir.path());
    EXPECT_FALSE(fs::exists(dir / "prefs.json"));
  }
  // The oldest copy keeps the plain suffix and later ones take the next number: "second {" finds
  // .corrupt in use and becomes .corrupt.1.
  EXPECT_EQ(dir.read("prefs.json.corrupt"), "first {");
  EXPECT_EQ(dir.read("prefs.json.corrupt.1"), "second {");
  EXPECT_EQ(dir.read("prefs.json.corrupt.2"), "third {");
  EXPECT_FALSE(base::setFileAside(dir / "absent.json"));
}

}  // namespace
