/*
 * Owns the root objects in an ordered list and searches them by path or name. Roots join at the
 * end through createRoot or adoptRoot and leave through detachRoot, which hands ownership to the
 * caller. Searches try roots in list order and leave the levels below to GameObject.
 */
#include "engine/scene.h"

#include <algorithm>

#include "engine/game_object.h"

namespace engine {

Scene::Scene(App& app) : app_(app) {}

// Defined here because deleting through unique_ptr needs the complete GameObject, which the header
// only declares.
Scene::~Scene() = default;

std::vector<GameObject*> Scene::roots() const {
  std::vector<GameObject*> out;
  out.reserve(roots_.size());
  for (const auto& r : roots_) out.push_back(r.get());
  return out;
}

GameObject& Scene::createRoot(std::string name, bool active) {
  auto owned = std::make_unique<GameObject>(app_, std::move(name));
  GameObject& ref = *owned;
  ref.activeSelf_ = active;
  // A root has no parent to switch it off, so both flags start equal.
  ref.activeInHierarchy_ = active;
  roots_.push_back(std::move(owned));
  return ref;
}

GameObject* Scene::findPath(std::string_view path) const {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  std::size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  for (const auto& r : roots_) {
    if (r->name() != first) continue;
    // A root with the right name but no match below does not end the search; a later root of the
    // same name is still tried.
    if (GameObject* found = r->findPath(rest)) return found;
  }
  return nullptr;
}

GameObject* Scene::findByName(std::string_view name) const {
  for (const auto& r : roots_) {
    if (r->name() == name) return r.get();
    if (GameObject* found = r->findDescendant(name)) return found;
  }
  return nullptr;
}

std::unique_ptr<GameObject> Scene::detachRoot(GameObject& object) {
  auto it = std::find_if(roots_.begin(), roots_.end(), [&](const auto& p) { return p.get() == &object; });
  if (it == roots_.end()) return nullptr;
  std::unique_ptr<GameObject> owned = std::move(*it);
  roots_.erase(it);
  return owned;
}

void Scene::adoptRoot(std::unique_ptr<GameObject> object) { roots_.push_back(std::move(object)); }

}  // namespace engine
