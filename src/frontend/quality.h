#pragma once
// Quality: the rendering quality preset the front-end honours, read from
// the running App's device ("Fastest", "Simple", "Fantastic"). Fastest
// draws hard edges and the fewest effects; Fantastic smooths every edge
// and adds every effect (shadows, glows, more particles).

#include <string_view>

namespace frontend {

enum class Quality { Fastest = 0, Simple = 1, Fantastic = 2 };

// The preset named `name` (blanks around it ignored); Simple for any other.
Quality qualityFromName(std::string_view name);
// The active preset of engine::App::current(), Fantastic without an App.
Quality currentQuality();

}  // namespace frontend
