/*
 * Checks DateTime, a count of microseconds from 1970-01-01 00:00:00 that converts to and from text
 * and calendar fields. The parsing tests run one table through both the strict and the lenient
 * parser, and the formatting tests feed their output back to the strict one. Values before 1970
 * appear throughout, because negative counts must round down and not toward zero. Expected values
 * mostly come from the helper at(), which itself relies on fromFields, so a fault there shows up
 * in many tests at once.
 */
#include "engine/date_time.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using engine::DateTime;

// Builds an expected value from fields. Impossible fields fail the test, and the epoch is returned
// so that the remaining checks can still run.
DateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  const auto value = DateTime::fromFields(y, mo, d, h, mi, s);
  EXPECT_TRUE(value.has_value());
  return value.value_or(DateTime{});
}

// A text and which parsers take it. In the table every text that passes strictly also passes
// leniently.
struct ParseCase {
  const char* text;
  bool strict;   // parses with parse()
  bool lenient;  // parses with parseLenient()
};

// The strict form is exactly the pattern that format writes, with full-width fields that name a
// real date and time. The lenient form adds blanks around it, a date alone and a fraction of a
// second, but still refuses a bare point or a letter in the fraction.
const ParseCase kParseCases[] = {
    {"2019-05-01 08:00:00", true, true},
    {"1970-01-01 00:00:00", true, true},
    {"2020-02-29 23:59:59", true, true},  // leap day
    {"1999-12-31 00:00:00", true, true},
    {"2019-05-01T08:00:00", false, false},  // ISO separator
    {"01/05/2019 08:00:00", false, false},  // day/month/year
    {"05/01/2019 08:00:00", false, false},
    {"01-05-2019 08:00:00", false, false},
    {"2019/05/01 08:00:00", false, false},
    {"2019-02-30 10:00:00", false, false},  // no such day
    {"2019-02-29 10:00:00", false, false},  // not a leap year
    {"2019-04-31 10:00:00", false, false},
    {"2019-13-01 00:00:00", false, false},
    {"2019-00-10 00:00:00", false, false},
    {"2019-05-00 00:00:00", false, false},
    {"2019-05-01 24:00:00", false, false},
    {"2019-05-01 08:60:00", false, false},
    {"2019-05-01 08:00:60", false, false},   // leap second
    {"2019-05-01 08:00:00Z", false, false},  // trailing text
    {"2019-05-01 08:00:00 PM", false, false},
    {"2019-05-01 08:00:00x", false, false},
    {"2019-5-1 8:00:00", false, false},      // short fields
    {"2019-05-01  08:00:00", false, false},  // two blanks
    {"2019-05-01 08:00", false, false},
    {"19-05-01 08:00:00", false, false},
    {"+019-05-01 08:00:00", false, false},
    {"", false, false},
    {"garbage", false, false},
    {" 2019-05-01 08:00:00", false, true},  // blanks around: only when read back
    {"2019-05-01 08:00:00 ", false, true},
    {"2019-05-01", false, true},  // a date alone
    {"2019-05-01 08:00:00.250", false, true},
    {"2019-02-30", false, false},
    {"2019-05-01 08:00:00.", false, false},
    {"2019-05-01 08:00:00.12a", false, false},
};

TEST(DateTimeParse, StrictAndLenientForms) {
  for (const ParseCase& c : kParseCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(DateTime::parse(c.text).has_value(), c.strict);
    EXPECT_EQ(DateTime::parseLenient(c.text).has_value(), c.lenient);
  }
}

TEST(DateTimeParse, ReadsTheRightInstant) {
  EXPECT_EQ(DateTime::parse("1970-01-01 00:00:00"), DateTime{});
  // One day and one second: 86'400 + 1 seconds, times a million.
  EXPECT_EQ(DateTime::parse("1970-01-02 00:00:01")->micros(), 86'401'000'000);
  EXPECT_EQ(DateTime::parse("2019-05-01 08:00:00"), at(2019, 5, 1, 8, 0, 0));
  // One second before the epoch is a negative count, not a parse failure.
  EXPECT_EQ(DateTime::parse("1969-12-31 23:59:59")->micros(), -1'000'000);
  // A date alone is midnight.
  EXPECT_EQ(DateTime::parseLenient("1970-01-01"), DateTime{});
  EXPECT_EQ(DateTime::parseLenient("2019-05-01"), at(2019, 5, 1));
  // The digits are a decimal fraction, so .25 means 250'000 microseconds and not 25 units of
  // something.
  EXPECT_EQ(DateTime::parseLenient("2019-05-01 08:00:00.25"), at(2019, 5, 1, 8).addMicros(250'000));
  EXPECT_EQ(DateTime::parseLenient(" 2019-05-01 08:00:00 "), at(2019, 5, 1, 8));
}

TEST(DateTimeFormat, WritesTheFixedPatternAndRoundTrips) {
  const struct {
    DateTime value;
    const char* text;
  } cases[] = {
      {DateTime{}, "1970-01-01 00:00:00"},
      {at(2019, 5, 1, 8, 0, 0), "2019-05-01 08:00:00"},
      {at(2019, 12, 31, 23, 59, 59), "2019-12-31 23:59:59"},
      {at(2019, 5, 1, 8).addMicros(999'999), "2019-05-01 08:00:00"},  // fraction dropped
      {DateTime::fromMicros(-1), "1969-12-31 23:59:59"},              // rounded down, not toward 0
      {at(1, 1, 1), "0001-01-01 00:00:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.value.format(), c.text);
    // Text carries no fraction, so the round trip is compared with the value cut to whole seconds.
    // For -1 microsecond that is second -1, which is 23:59:59 of the day before.
    EXPECT_EQ(DateTime::parse(c.value.format()), DateTime::fromSeconds(c.value.seconds()));
  }
}

TEST(DateTimeFields, ValidatesAndSplits) {
  EXPECT_FALSE(DateTime::fromFields(2019, 2, 29).has_value());
  // Hour 24 is refused, so the end of a day can only be written as 00:00:00 of the next one.
  EXPECT_FALSE(DateTime::fromFields(2019, 1, 1, 24).has_value());
  EXPECT_FALSE(DateTime::fromFields(2019, 0, 1).has_value());
  // 2000 is divisible by 400 and so keeps its leap day, although most century years have none.
  EXPECT_TRUE(DateTime::fromFields(2000, 2, 29).has_value());

  // The extra 123 microseconds must not disturb any field, and startOfDay must drop them with the
  // time.
  const DateTime t = at(2024, 3, 9, 17, 45, 30).addMicros(123);
  EXPECT_EQ(t.year(), 2024);
  EXPECT_EQ(t.month(), 3);
  EXPECT_EQ(t.day(), 9);
  EXPECT_EQ(t.hour(), 17);
  EXPECT_EQ(t.minute(), 45);
  EXPECT_EQ(t.second(), 30);
  EXPECT_EQ(t.startOfDay(), at(2024, 3, 9));
  // Before the epoch the day still starts at midnight, not after it.
  EXPECT_EQ(DateTime::fromMicros(-1).startOfDay(), at(1969, 12, 31));
  // Rounded down: cutting toward zero would give second 0, which lies after the instant.
  EXPECT_EQ(DateTime::fromMicros(-1).seconds(), -1);
}

TEST(DateTimeArithmetic, AddsAndMeasuresAcrossCalendarEdges) {
  const DateTime feb28 = at(2019, 2, 28, 12);
  // 2019 has no 29 February, so 24 hours later is already March, while the 2020 case below lands
  // on the leap day.
  EXPECT_EQ(feb28.addSeconds(86'400).format(), "2019-03-01 12:00:00");
  EXPECT_EQ(at(2020, 2, 28, 12).addDays(1).format(), "2020-02-29 12:00:00");
  EXPECT_EQ(at(2019, 12, 31, 23, 59, 59).addSeconds(1).format(), "2020-01-01 00:00:00");
  EXPECT_EQ(at(2019, 5, 3).addDays(-2), at(2019, 5, 1));
  // Fractions of a second are kept, not cut to whole seconds before adding.
  EXPECT_EQ(feb28.addSeconds(0.5).microsSince(feb28), 500'000);
  EXPECT_DOUBLE_EQ(at(2019, 5, 1, 20).secondsSince(at(2019, 5, 1, 8)), 12 * 3600.0);
  // The difference is signed, negative when the argument is the later instant.
  EXPECT_DOUBLE_EQ(at(2019, 5, 1, 8).secondsSince(at(2019, 5, 1, 20)), -12 * 3600.0);
  EXPECT_LT(at(2019, 5, 1), at(2019, 5, 1).addMicros(1));
}

TEST(DateTimeClock, LocalNowIsUtcShiftedByTheZoneOffset) {
  const DateTime utc = DateTime::nowUtc();
  const DateTime local = DateTime::nowLocal();
  // Zone offsets lie within -12 h .. +14 h; the clock is well after 2020.
  EXPECT_LE(std::abs(local.secondsSince(utc)), 15 * 3600.0);
  EXPECT_GT(utc, at(2020, 1, 1));
  EXPECT_TRUE(DateTime::parse(local.format()).has_value());
}

}  // namespace
