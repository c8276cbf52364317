#include "base/decimal_text.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace base {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Whether the text is one number of the form; checked here so that strtod
// (which also takes blanks, hex and "inf") never sees anything else.
bool wellFormed(std::string_view text, DecimalForm form) {
  std::size_t at = 0;
  if (at < text.size() && text[at] == '-') ++at;
  std::size_t digits = 0;
  while (at < text.size() && isDigit(text[at])) ++at, ++digits;
  if (at < text.size() && text[at] == '.') {
    ++at;
    while (at < text.size() && isDigit(text[at])) ++at, ++digits;
  }
  if (digits == 0) return false;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    if (form == DecimalForm::Fixed) return false;
    ++at;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
    std::size_t exponentDigits = 0;
    while (at < text.size() && isDigit(text[at])) ++at, ++exponentDigits;
    if (exponentDigits == 0) return false;
  }
  return at == text.size();
}

// The fixed and the scientific spelling of the digits d1..dn times
// 10^exponent (d1 before the point); the shorter one, fixed on a tie.
std::string spell(bool negative, const std::string& digits, int exponent) {
  std::string fixed;
  if (exponent >= 0) {
    const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
    fixed = digits.substr(0, std::min(whole, digits.size()));
    if (digits.size() < whole) fixed.append(whole - digits.size(), '0');
    if (digits.size() > whole) fixed += "." + digits.substr(whole);
  } else {
    fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  }
  std::string scientific = digits.substr(0, 1);
  if (digits.size() > 1) scientific += "." + digits.substr(1);
  char power[16];
  std::snprintf(power, sizeof power, "e%c%02d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
  scientific += power;
  const std::string& best = scientific.size() < fixed.size() ? scientific : fixed;
  return negative ? "-" + best : best;
}

// The fewest significant digits that read back as `value`, then spelled.
template <typename Number>
std::string shortest(Number value, int maxDigits) {
  if (value == 0) return std::signbit(value) ? "-0" : "0";
  char buffer[64];
  for (int digits = 1; digits <= maxDigits; ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, static_cast<double>(value));
    if (static_cast<Number>(std::strtod(buffer, nullptr)) == value) break;
  }
  // buffer: [-]d[.ddd]e[+-]xx
  std::string text(buffer);
  const bool negative = text[0] == '-';
  if (negative) text.erase(0, 1);
  const std::size_t e = text.find('e');
  std::string digits = text.substr(0, e);
  digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  return spell(negative, digits, std::atoi(text.c_str() + e + 1));
}

}  // namespace

std::optional<double> parseDecimal(std::string_view text, DecimalForm form) {
  if (!wellFormed(text, form)) return std::nullopt;
  const std::string copy(text);  // strtod needs the end marked
  errno = 0;
  const double value = std::strtod(copy.c_str(), nullptr);
  if (!std::isfinite(value) || (errno == ERANGE && std::fabs(value) > 1.0)) return std::nullopt;
  return value;
}

std::string shortestDecimal(float value) { return shortest(value, 9); }
std::string shortestDecimal(double value) { return shortest(value, 17); }

}  // namespace base
