#pragma once
// Scene: the root objects of the running scene and the name of the scene
// last built. Roots are made with App::createObject; a scene load (App)
// destroys every root not marked to survive and runs the new builder.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class App;
class GameObject;

class Scene {
 public:
  explicit Scene(App& app);
  ~Scene();

  const std::string& name() const { return name_; }
  std::vector<GameObject*> roots() const;
  std::size_t rootCount() const { return roots_.size(); }

  GameObject& createRoot(std::string name, bool active = true);
  // Object by path "Root/Child/Leaf" (a leading '/' is allowed).
  GameObject* findPath(std::string_view path) const;
  // First object anywhere (roots in order, depth first) with this name.
  GameObject* findByName(std::string_view name) const;

 private:
  friend class App;
  friend class GameObject;
  friend class Lifecycle;

  // Takes `object` out of the roots; nullptr when it is not a root.
  std::unique_ptr<GameObject> detachRoot(GameObject& object);
  void adoptRoot(std::unique_ptr<GameObject> object);

  App& app_;
  std::string name_;
  std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace engine
