// AppSettings: text values with typed getters and defaults.

#include <gtest/gtest.h>

#include "engine/app_settings.h"
#include "engine/log_capture.h"

namespace {

using engine::AppSettings;
using engine::LogLevel;

// Everything after the first equals sign belongs to the value, further ones included. A text
// without one, or with nothing before it, is refused and stores nothing, hence the size of 2.
TEST(AppSettings, AssignmentsSplitAtTheFirstEquals) {
  AppSettings s;
  EXPECT_TRUE(s.setFromAssignment("server=http://h:1/?a=b"));
  EXPECT_TRUE(s.setFromAssignment("empty="));
  EXPECT_FALSE(s.setFromAssignment("novalue"));
  EXPECT_FALSE(s.setFromAssignment("=value"));
  EXPECT_EQ(s.getString("server"), "http://h:1/?a=b");
  EXPECT_TRUE(s.has("empty"));
  // A key set to empty text counts as present, so the fallback is not used.
  EXPECT_EQ(s.getString("empty", "fallback"), "");
  EXPECT_EQ(s.getString("missing", "fallback"), "fallback");
  EXPECT_EQ(s.all().size(), 2u);
}

// In all three columns -1 marks a value the getter can't read, so no row can use a real -1.
struct TypedCase {
  const char* value;
  long long asInt;  // with default -1
  double asDouble;  // with default -1
  int asBool;       // with default false; -1: unreadable
};

TEST(AppSettings, TypedGettersFallBackWithOneWarning) {
  const TypedCase cases[] = {
      {"42", 42, 42.0, -1}, {"-7", -7, -7.0, -1}, {"2.5", -1, 2.5, -1}, {"", -1, -1, -1}, {"12abc", -1, -1, -1},
      {"true", -1, -1, 1},  {"OFF", -1, -1, 0},   {"1", 1, 1.0, 1},     {"0", 0, 0.0, 0}, {" 3", -1, -1, -1},
  };
  for (const TypedCase& c : cases) {
    SCOPED_TRACE(c.value);
    AppSettings s;
    s.set("k", c.value);
    engine::LogCapture log;
    EXPECT_EQ(s.getInt("k", -1), c.asInt);
    EXPECT_EQ(s.getDouble("k", -1), c.asDouble);
    EXPECT_EQ(s.getBool("k", false), c.asBool == 1);
    // One warning for each getter that had to fall back: "2.5" gives two, from getInt and getBool,
    // and "" gives three. For getBool this count is what tells a readable false from the default.
    std::size_t unreadable = (c.asInt == -1) + (c.asDouble == -1) + (c.asBool == -1);
    EXPECT_EQ(log.count(LogLevel::Warning), unreadable);
  }
  AppSettings empty;
  engine::LogCapture log;
  EXPECT_EQ(empty.getInt("none", 5), 5);
  EXPECT_EQ(log.count(LogLevel::Warning), 0u) << "a missing key is not a warning";
}

TEST(AppSettings, WarningNamesTheKeyAndValue) {
  AppSettings s;
  s.set("ad_interval", "soon");
  engine::LogCapture log;
  EXPECT_EQ(s.getInt("ad_interval", 30), 30);
  EXPECT_TRUE(
      log.contains(LogLevel::Warning, "Setting \"ad_interval\" is not a whole number: \"soon\"; using the default"));
}

}  // namespace
