#pragma once
// UiTemplate: a factory that builds a UI subtree into a fresh object (a
// screen, a dialog, a page, a tile). Templates fill the object they are
// given, so the caller decides where the copy lives.

#include <functional>
#include <string>

namespace engine {

class GameObject;

using UiTemplate = std::function<void(GameObject& root)>;

// Creates a child of `parent` named `name` and runs the template on it.
// An empty template leaves the child empty.
GameObject& instantiate(const UiTemplate& uiTemplate, GameObject& parent, std::string name);

}  // namespace engine
