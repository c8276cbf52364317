// The table of decimal texts both builds must read and write alike: the
// native test suite runs it, and the browser build runs it under node
// (web/checks/decimal_text_check.cpp).
#pragma once

#include <optional>

#include "base/decimal_text.h"

namespace decimal_cases {

struct ParseCase {
  const char* text;
  base::DecimalForm form;
  std::optional<double> expected;
};

inline constexpr base::DecimalForm kGeneral = base::DecimalForm::General;
inline constexpr base::DecimalForm kFixed = base::DecimalForm::Fixed;

inline const ParseCase kParseCases[] = {
    {"0", kGeneral, 0.0},
    {"12", kGeneral, 12.0},
    {"-0.25", kGeneral, -0.25},
    {"3.", kGeneral, 3.0},
    {".5", kGeneral, 0.5},
    {"0.1", kGeneral, 0.1},
    {"1e3", kGeneral, 1000.0},
    {"2.5E-2", kGeneral, 0.025},
    {"1e+2", kGeneral, 100.0},
    {"1e3", kFixed, std::nullopt},  // no exponent in the fixed form
    {"-12.75", kFixed, -12.75},
    {"1.7976931348623157e308", kGeneral, 1.7976931348623157e308},
    {"1e309", kGeneral, std::nullopt},  // too large for a double
    {"", kGeneral, std::nullopt},
    {"-", kGeneral, std::nullopt},
    {".", kGeneral, std::nullopt},
    {"+1", kGeneral, std::nullopt},
    {" 1", kGeneral, std::nullopt},
    {"1 ", kGeneral, std::nullopt},
    {"1e", kGeneral, std::nullopt},
    {"1.2.3", kGeneral, std::nullopt},
    {"0x10", kGeneral, std::nullopt},
    {"inf", kGeneral, std::nullopt},
    {"nan", kGeneral, std::nullopt},
    {"1,5", kGeneral, std::nullopt},
};

struct FloatCase {
  float value;
  const char* text;
};

inline const FloatCase kFloatCases[] = {
    {0.0f, "0"}, {0.5f, "0.5"}, {0.1f, "0.1"}, {1.0f / 3.0f, "0.33333334"}, {-2.75f, "-2.75"},
    {100.0f, "100"}, {1e-7f, "1e-07"}, {1234567.0f, "1234567"}, {1.5e10f, "1.5e+10"}, {-0.001f, "-0.001"},
};

}  // namespace decimal_cases
