#pragma once
// Drawing-order helper: moves an object to the end of its parent's children
// (or of the scene's roots), so it is drawn above its siblings and is the
// first to be hit. Used for overlays such as a fader or a dialog that must
// lie over screens created after it.

namespace engine {

class GameObject;

void bringToFront(GameObject& object);

}  // namespace engine
