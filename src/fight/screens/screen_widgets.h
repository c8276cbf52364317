#pragma once
// Small builders the framework's generic screens share: a full-screen
// backdrop, a title, a caption and a named button wired to an action. The
// screens' templates are made of these, so tests and the autoplay find
// every button by its object name.

#include <functional>
#include <string>

#include "engine/color.h"
#include "engine/geometry.h"

namespace engine {
class GameObject;
class UiButton;
class UiLabel;
class UiPicture;
}  // namespace engine

namespace fight {

// Stretches `root` over its parent and fills it with a backdrop panel.
void addBackdrop(engine::GameObject& root, engine::Color color = engine::Color{18, 20, 34, 235});
engine::UiLabel& addTitle(engine::GameObject& root, const std::string& text);
// A label named `name` centred at `center` (canvas pixels from the top-left).
engine::UiLabel& addCaption(engine::GameObject& root, const std::string& name, const std::string& text,
                            engine::Vec2 center, float fontSize = 30.0f);
// A button named `name` centred at `center` that runs `action` when tapped.
engine::UiButton& addButton(engine::GameObject& root, const std::string& name, const std::string& caption,
                            engine::Vec2 center, std::function<void()> action, engine::Vec2 size = {320.0f, 64.0f});
engine::UiPicture& addPicture(engine::GameObject& root, const std::string& name, engine::Vec2 center,
                              engine::Vec2 size);

}  // namespace fight
