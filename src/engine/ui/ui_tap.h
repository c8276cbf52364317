#pragma once
// Test and autoplay helpers that press UI buttons the way a finger does:
// they find the button's object by name, take the centre of its rectangle,
// queue a pointer down and up there in the app's Input and let the UI input
// dispatcher deliver them at once. Whatever would stop a finger (a switched
// off dispatcher, a panel or dialog on top, a hidden or non-interactable
// button) stops the tap.

#include <string_view>

#include "engine/geometry.h"

namespace engine {

class App;
class GameObject;
class UiButton;

// The first active object with exactly this name in the scene (depth first,
// roots in order), or nullptr.
GameObject* findActiveObject(App& app, std::string_view objectName);
// The button on the first active object with this name, or nullptr.
UiButton* findButton(App& app, std::string_view objectName);
// Whether a tap at the button's centre would reach it and run its onClick:
// it exists, is interactable, the dispatcher is on and the topmost target at
// its centre belongs to it.
bool isTappable(App& app, std::string_view objectName);
// Taps the named button's centre; true when that button's onClick ran. A
// missing button or dispatcher logs a warning and returns false.
bool tapButton(App& app, std::string_view objectName);
// Taps a canvas point through the dispatcher (nothing happens without one).
void tapAt(App& app, Vec2 point);
// Drags a finger from `from` to `to` in `moves` even steps and lifts it,
// through Input and the dispatcher, as a swipe across a pager would.
void swipe(App& app, Vec2 from, Vec2 to, int moves = 8);

}  // namespace engine
