/*
 * Exercises a key-value store that keeps its values in one JSON file inside a data directory. Most
 * tests change values through one Prefs and read them through another on the same directory, so
 * the answer has to come from the file and not from memory. By default each change is written at
 * once, while a batched store waits for flush() or its own end. Tests of damaged files put the
 * file in place before making the Prefs, and start the LogCapture first so that it hears the
 * warnings.
 */
#include "engine/prefs.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <climits>
#include <filesystem>
#include <string>

#include "engine/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::Prefs;

class PrefsTest : public testing::Test {
 protected:
  // GoogleTest builds the fixture anew for each test, so no test sees another's files.
  test_support::TempDir dir;
};

TEST_F(PrefsTest, ValuesSurviveANewInstance) {
  {
    Prefs prefs(dir.path());
    prefs.setInt("graphics", 2);
    prefs.setInt("big", INT_MAX);
    prefs.setInt("negative", INT_MIN);
    prefs.setFloat("sound", 100.0f);
    prefs.setFloat("music_vol", 0.1f);
    prefs.setFloat("tiny", 1e-30f);
    prefs.setString("noti_time", "2019-05-01 08:00:00");
    // Holds a two-byte UTF-8 character, quotes and a backslash, the last two of which JSON has to
    // escape.
    prefs.setString("name", "J\xC3\xBCrgen \"the\" \\ fist");
    prefs.setString("empty", "");
  }
  Prefs prefs(dir.path());
  EXPECT_EQ(prefs.getInt("graphics", -1), 2);
  EXPECT_EQ(prefs.getInt("big"), INT_MAX);
  EXPECT_EQ(prefs.getInt("negative"), INT_MIN);
  EXPECT_EQ(prefs.getFloat("sound"), 100.0f);
  EXPECT_EQ(prefs.getFloat("music_vol"), 0.1f);  // exactly the same float
  EXPECT_EQ(prefs.getFloat("tiny"), 1e-30f);
  EXPECT_EQ(prefs.getString("noti_time"), "2019-05-01 08:00:00");
  EXPECT_EQ(prefs.getString("name"), "J\xC3\xBCrgen \"the\" \\ fist");
  EXPECT_TRUE(prefs.hasKey("empty"));
  EXPECT_EQ(prefs.getString("empty", "default"), "");
  // The file is plain JSON written in full; no temporary file is left.
  const auto stored = nlohmann::json::parse(dir.read("prefs.json"));
  EXPECT_EQ(stored["graphics"], 2);
  // The float is written as its shortest text. Widened to double it would appear as
  // 0.10000000149011612.
  EXPECT_EQ(stored["music_vol"].dump(), "0.1");
  EXPECT_FALSE(std::filesystem::exists(dir / "prefs.json.tmp"));
}

TEST_F(PrefsTest, DefaultsForMissingKeysAndOtherTypes) {
  Prefs prefs(dir.path());
  prefs.setFloat("sound", 55.5f);
  prefs.setInt("levels_page", 3);
  prefs.setString("selected_hero", "4");
  EXPECT_EQ(prefs.getInt("absent", 7), 7);
  EXPECT_EQ(prefs.getFloat("absent", 1.5f), 1.5f);
  EXPECT_EQ(prefs.getString("absent", "x"), "x");
  EXPECT_EQ(prefs.getInt("sound", -1), -1);             // a float is not an int
  EXPECT_EQ(prefs.getString("levels_page", "d"), "d");  // nor a number a text
  EXPECT_EQ(prefs.getInt("selected_hero", -1), -1);
  EXPECT_EQ(prefs.getFloat("levels_page"), 3.0f);  // an int reads as a float
  // Setting another type replaces the value.
  prefs.setInt("sound", 1);
  EXPECT_EQ(prefs.getInt("sound"), 1);
  // Read while the first store is still alive: the change reached the file without waiting for its
  // destructor.
  EXPECT_EQ(Prefs(dir.path()).getInt("sound"), 1);
}

TEST_F(PrefsTest, DeletionsArePersisted) {
  {
    Prefs prefs(dir.path());
    prefs.setInt("a", 1);
    prefs.setInt("b", 2);
    prefs.setInt("c", 3);
    prefs.deleteKey("b");
    // Deleting a key that was never set does nothing and must not disturb the others.
    prefs.deleteKey("never-set");
    EXPECT_FALSE(prefs.hasKey("b"));
  }
  {
    Prefs prefs(dir.path());
    EXPECT_TRUE(prefs.hasKey("a"));
    EXPECT_FALSE(prefs.hasKey("b"));
    EXPECT_EQ(prefs.getInt("b", -1), -1);
    // Done through the second instance, so the third shows that clearing reaches the file too.
    prefs.deleteAll();
  }
  Prefs prefs(dir.path());
  EXPECT_FALSE(prefs.hasKey("a"));
  EXPECT_FALSE(prefs.hasKey("c"));
}

TEST_F(PrefsTest, MissingFileIsASilentEmptyStore) {
  LogCapture capture;
  Prefs prefs(dir.path());
  EXPECT_FALSE(prefs.hasKey("sound"));
  EXPECT_TRUE(capture.lines().empty());
  EXPECT_FALSE(std::filesystem::exists(dir / "prefs.json"));  // nothing written until a change
}

TEST_F(PrefsTest, CorruptFileGivesDefaultsOneWarningAndIsKeptAside) {
  // Broken JSON is not the only case: an array, a text, a number and null parse well but are no
  // object of keys, and count as corrupt too.
  const char* corrupt[] = {"{\"sound\": 5,", "[1, 2, 3]", "", "\"text\"", "42", "\xff\xfe{}", "null"};
  for (const char* content : corrupt) {
    SCOPED_TRACE(content);
    // A new folder for each case, since a second corrupt file in the same one would be kept under
    // a numbered name.
    test_support::TempDir fresh;
    fresh.write("prefs.json", content);
    LogCapture capture;
    Prefs prefs(fresh.path());
    EXPECT_FALSE(prefs.hasKey("sound"));
    EXPECT_EQ(prefs.getInt("sound", 9), 9);
    EXPECT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.count(LogLevel::Warning), 1u);
    EXPECT_EQ(fresh.read("prefs.json.corrupt"), content);

    prefs.setInt("sound", 1);
    // The capture is still listening here, so the warning count below also proves that the
    // rewritten file loads without complaint.
    EXPECT_EQ(Prefs(fresh.path()).getInt("sound"), 1);
    EXPECT_EQ(fresh.read("prefs.json.corrupt"), content);
    EXPECT_EQ(capture.count(LogLevel::Warning), 1u);
  }
}

TEST_F(PrefsTest, AnEarlierCorruptCopyIsNotOverwritten) {
  dir.write("prefs.json", "first {");
  // This short-lived store moves the first bad file aside and writes a good one, which the next
  // line spoils again.
  Prefs(dir.path()).setInt("a", 1);
  dir.write("prefs.json", "second {");
  Prefs again(dir.path());
  EXPECT_FALSE(again.hasKey("a"));
  EXPECT_EQ(dir.read("prefs.json.corrupt"), "first {");
  EXPECT_EQ(dir.read("prefs.json.corrupt.1"), "second {");
}

TEST_F(PrefsTest, ValuesOfForeignTypesAreSkippedWithOneWarning) {
  dir.write("prefs.json", R"({"sound": 50.5, "flag": true, "list": [1], "none": null, "name": "x"})");
  LogCapture capture;
  Prefs prefs(dir.path());
  EXPECT_EQ(prefs.getFloat("sound"), 50.5f);
  EXPECT_EQ(prefs.getString("name"), "x");
  EXPECT_FALSE(prefs.hasKey("flag"));
  // Three values are skipped (a bool, a list and a null), but they share one warning.
  EXPECT_EQ(capture.count(LogLevel::Warning), 1u);
  // An integer outside the 32-bit range reads as the default.
  dir.write("prefs.json", R"({"huge": 9999999999, "low": -9999999999})");
  // 9999999999 is beyond INT_MAX, 2147483647; it must not be cut down to some other number.
  Prefs wide(dir.path());
  EXPECT_EQ(wide.getInt("huge", 5), 5);
  EXPECT_EQ(wide.getInt("low", 5), 5);
}

TEST_F(PrefsTest, UnreadableFileGivesDefaultsAndAWarning) {
  // Something is there but cannot be read, so unlike a missing file it must not pass in silence.
  std::filesystem::create_directories(dir / "prefs.json");  // a folder where the file should be
  LogCapture capture;
  Prefs prefs(dir.path());
  EXPECT_EQ(prefs.getInt("sound", 3), 3);
  EXPECT_EQ(capture.count(LogLevel::Warning), 1u);
}

TEST_F(PrefsTest, FailedWriteIsLoggedAndTheValueKept) {
  dir.write("blocker", "not a folder");
  LogCapture capture;
  Prefs prefs(dir / "blocker");  // the data dir is a file: nothing can be written
  prefs.setInt("sound", 4);
  EXPECT_EQ(prefs.getInt("sound"), 4);
  EXPECT_EQ(capture.count(LogLevel::Error), 1u);
}

TEST_F(PrefsTest, InvalidUtf8TextDoesNotBreakTheFile) {
  {
    Prefs prefs(dir.path());
    // 0xC3 opens a two-byte UTF-8 sequence, but a space follows. The JSON library refuses such
    // text by default when writing, which would lose the other keys as well.
    prefs.setString("name", "bad \xC3 byte");
    prefs.setInt("after", 1);
  }
  LogCapture capture;
  Prefs prefs(dir.path());
  EXPECT_EQ(prefs.getInt("after"), 1);
  // Only the key is checked, as the bad byte need not come back unchanged.
  EXPECT_TRUE(prefs.hasKey("name"));
  EXPECT_TRUE(capture.lines().empty());
}

// A batched store (the App's) writes every change made since the last flush
// in one atomic write, and what is left unsaved when it goes.
TEST_F(PrefsTest, BatchedChangesAreWrittenOnceAtTheFlush) {
  {
    Prefs prefs(dir.path(), Prefs::Writes::Batched);
    for (int i = 0; i < 36; ++i) prefs.setInt("key" + std::to_string(i), i);
    prefs.setFloat("sound", 0.5f);
    prefs.deleteKey("key3");
    EXPECT_TRUE(prefs.unsaved());
    EXPECT_FALSE(std::filesystem::exists(dir / "prefs.json"));  // not before the flush
    prefs.flush();
    EXPECT_EQ(prefs.fileWrites(), 1u);
    EXPECT_FALSE(prefs.unsaved());
    const auto stored = nlohmann::json::parse(dir.read("prefs.json"));
    // 36 keys, plus "sound", minus the deleted "key3".
    EXPECT_EQ(stored.size(), 36u);
    EXPECT_EQ(stored["key35"], 35);
    EXPECT_FALSE(stored.contains("key3"));
    EXPECT_FALSE(std::filesystem::exists(dir / "prefs.json.tmp"));
    prefs.flush();  // nothing changed since: no write
    EXPECT_EQ(prefs.fileWrites(), 1u);
    prefs.setString("name", "after the flush");
  }
  // The change after the flush was written when the store went.
  EXPECT_EQ(Prefs(dir.path()).getString("name"), "after the flush");
}

TEST_F(PrefsTest, WrittenThroughEachChangeIsOneWrite) {
  Prefs prefs(dir.path());
  prefs.setInt("a", 1);
  prefs.setInt("b", 2);
  EXPECT_EQ(prefs.fileWrites(), 2u);
  EXPECT_FALSE(prefs.unsaved());
  EXPECT_EQ(Prefs(dir.path()).getInt("b"), 2);
}

TEST_F(PrefsTest, ABatchedWriteThatFailsIsLoggedOnceAndTriedAgainAfterTheNextChange) {
  dir.write("blocker", "not a folder");
  LogCapture capture;
  Prefs prefs(dir / "blocker", Prefs::Writes::Batched);
  prefs.setInt("sound", 4);
  prefs.flush();
  // Nothing changed since the failed write, so this flush does not try again and adds no second
  // error. The next setInt() makes the store try once more.
  prefs.flush();
  EXPECT_EQ(capture.count(LogLevel::Error), 1u);
  EXPECT_EQ(prefs.getInt("sound"), 4);
  prefs.setInt("music", 5);
  prefs.flush();
  EXPECT_EQ(capture.count(LogLevel::Error), 2u);
}

}  // namespace
