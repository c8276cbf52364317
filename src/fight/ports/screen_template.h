#pragma once
// ScreenTemplate: a named UI template that fills a fresh object with one
// screen's subtree, including its GameScreen (or StoryScreen) component. The
// screen-set record GameGUI holds one per screen; an empty template (no
// factory) is a missing screen.

#include <string>
#include <utility>

#include "engine/ui/ui_template.h"

namespace engine {
class App;
class GameObject;
}  // namespace engine

namespace fight {

class GameScreen;

struct ScreenTemplate {
  ScreenTemplate() = default;
  ScreenTemplate(std::string templateName, engine::UiTemplate builder)
      : name(std::move(templateName)), build(std::move(builder)) {}

  std::string name;
  engine::UiTemplate build;

  bool present() const { return static_cast<bool>(build); }
  explicit operator bool() const { return present(); }

  // Builds a copy of the screen as a new root object named after the
  // template and returns its GameScreen; nullptr when the template is
  // missing or the copy carries no GameScreen (the copy is then destroyed
  // and an error logged).
  GameScreen* instantiate(engine::App& app) const;
};

}  // namespace fight
