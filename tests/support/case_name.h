// caseName: a readable GoogleTest name for a parameterised case made from any
// text (a label, a JSON body, a value): letters and digits kept, every other
// run of characters one '_', with the case's index in front so names stay
// unique and never empty ("3_v_1234" for case 3, {"v":1234}).
#pragma once

#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

namespace test_support {

inline std::string caseName(std::size_t index, std::string_view text, std::size_t maxLength = 40) {
  std::string name = std::to_string(index);
  bool gap = true;
  for (char c : text) {
    if (name.size() >= maxLength) break;
    if (std::isalnum(static_cast<unsigned char>(c))) {
      if (gap) name += '_';
      name += c;
      gap = false;
    } else {
      gap = true;
    }
  }
  if (name.find('_') == std::string::npos) name += "_empty";
  return name;
}

}  // namespace test_support
