/*
 * Runs shared case tables through base::parseDecimal and base::shortestDecimal, and checks that
 * each float survives being written and read back.
 */
#include "base/decimal_text.h"

#include <gtest/gtest.h>

#include <cstring>

#include "decimal_text_cases.h"

namespace {

TEST(DecimalText, ReadsExactlyTheWholeTextOfItsForm) {
  for (const decimal_cases::ParseCase& c : decimal_cases::kParseCases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    EXPECT_EQ(base::parseDecimal(c.text, c.form), c.expected);
  }
}

TEST(DecimalText, WritesTheShortestTextThatReadsBackTheSameValue) {
  for (const decimal_cases::FloatCase& c : decimal_cases::kFloatCases) {
    SCOPED_TRACE(c.text);
    const std::string text = base::shortestDecimal(c.value);
    EXPECT_EQ(text, c.text);
    // Narrowed to float first, because the text is the shortest for the float and may read as a
    // slightly different double.
    EXPECT_EQ(static_cast<float>(*base::parseDecimal(text)), c.value);
  }
  EXPECT_EQ(base::shortestDecimal(0.1), "0.1");
  EXPECT_EQ(base::shortestDecimal(1.0 / 3.0), "0.3333333333333333");
}

}  // namespace
