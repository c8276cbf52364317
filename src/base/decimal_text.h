// Decimal numbers as text, the same on every build: the browser toolchain's
// C++ library has no floating-point to_chars/from_chars, so every reading
// and writing of a fractional number in stored files, settings, game data
// and server replies goes through here.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace base {

enum class DecimalForm {
  General,  // an optional exponent is allowed: "1e3", "2.5E-2"
  Fixed,    // digits and one point only: "12", "-0.25", "3."
};

// The number the whole text spells: an optional '-', digits with at most one
// '.', (General) an exponent; at least one digit. No blanks, no '+', no
// "inf" or "nan", nothing after the number; a result too large for a double
// is refused. Correctly rounded.
std::optional<double> parseDecimal(std::string_view text, DecimalForm form = DecimalForm::General);

// The shortest decimal text that reads back as exactly `value` ("0.1", not
// "0.10000000149011612"); finite values only.
std::string shortestDecimal(float value);
std::string shortestDecimal(double value);

}  // namespace base
