#pragma once
// Layout helpers the game's screens and widgets share, on top of the
// framework's screen widgets (backdrop, title, caption, button, picture):
// boxes placed by their centre in the 1280x720 reference canvas, star rows
// and the button click sound. Every piece gets an object name, so tests and
// the autoplay find it.

#include <array>
#include <functional>
#include <string>

#include "engine/color.h"
#include "engine/geometry.h"

namespace engine {
class GameObject;
class UiLabel;
class UiPicture;
}  // namespace engine

namespace velkan::menu {

inline constexpr engine::Color kPanelColor{34, 38, 62, 235};
// A dialog's box: opaque, so the screen below never shows through its text.
inline constexpr engine::Color kDialogColor{34, 38, 62, 255};
inline constexpr engine::Color kTileColor{52, 58, 92, 255};
inline constexpr engine::Color kGold{250, 206, 84, 255};

// A child named `name` with a fixed size centred at `center` of its parent
// (parent-relative pixels from the top-left); filled with `color` when it
// is not transparent.
engine::GameObject& addBox(engine::GameObject& parent, const std::string& name, engine::Vec2 center, engine::Vec2 size,
                           engine::Color color = engine::colors::kTransparent, float cornerRadius = 0.0f);
// A label filling a new child box.
engine::UiLabel& addText(engine::GameObject& parent, const std::string& name, const std::string& text,
                         engine::Vec2 center, engine::Vec2 size, float fontSize = 26.0f,
                         engine::Color color = engine::colors::kWhite);
// A picture of `texture` filling a new child box (taps pass through it).
engine::UiPicture& addImage(engine::GameObject& parent, const std::string& name, const std::string& texture,
                            engine::Vec2 center, engine::Vec2 size);
// A lock icon child named "LockIcon" covering `size` at `center`.
engine::GameObject& addLockIcon(engine::GameObject& parent, engine::Vec2 center, engine::Vec2 size);

// Three star marks "Star1".."Star3" in a row under a new child `name`; each
// mark is a lit star picture (hidden marks show the unlit outline behind).
engine::GameObject& addStarRow(engine::GameObject& parent, const std::string& name, engine::Vec2 center, float starSize,
                               std::array<engine::GameObject*, 3>& marks);

// The frame of a menu screen that spends or earns gems: the gem balance at
// the top right and "BackButton" at the bottom left running `onBack`.
void addGemsAndBack(engine::GameObject& root, std::function<void()> onBack);

// The button click of every menu button (through the framework's sound port).
void playButton();

}  // namespace velkan::menu
