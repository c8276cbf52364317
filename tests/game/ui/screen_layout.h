// ScreenLayout: what a player sees of the live UI tree at one window size,
// as rectangles on the 1280x720 canvas, and the layout faults found in it.
// Texts are measured the way the renderer draws them: wrapped by the label
// with the game's font, rasterised at the font size the window's scale
// rounds to and laid into the label's box by its alignment; so a text that
// fits at one size can run into its neighbour at another. Items hidden by a
// later opaque panel (a dialog's box) or clipped away (a pager's other
// pages) are left out.
#pragma once

#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/renderer.h"

namespace engine {
class App;
class GameObject;
}  // namespace engine

namespace frontend {
class FontCache;
}

namespace velkan::testing {

struct LayoutItem {
  enum class Kind { Text, Button, Picture, Panel };
  Kind kind = Kind::Panel;
  std::string path;   // object names from the root, joined by '/'
  engine::Rect rect;  // the ink for a text, else the (clipped) rectangle
  engine::Rect box;   // the object's own rectangle
  std::string text;
  const engine::GameObject* object = nullptr;
  const engine::GameObject* button = nullptr;  // the button a text or picture belongs to
  bool hud = false;                            // part of the fight's HUD
  bool overlayTitle = false;                   // the title of a screen shown over the fight
  std::size_t order = 0;                       // place in the drawing order
};

class ScreenLayout {
 public:
  ScreenLayout(engine::App& app, frontend::FontCache& fonts, engine::Vec2 window);

  const std::vector<LayoutItem>& items() const { return items_; }
  // Every fault: interactive widgets or texts under `banner` or within a
  // few pixels of it, texts under 12 px high at 800x480, texts running into other texts, buttons, pictures or
  // out of their button or the canvas, buttons overlapping or covered,
  // overlay titles over the HUD.
  std::vector<std::string> faults(const engine::Rect& banner) const;

  // The ink of `text` in `box` at `fontSize` with the window scale `scale`.
  static engine::Rect ink(frontend::FontCache& fonts, const std::string& text, const engine::Rect& box,
                          const engine::TextStyle& style, float scale);

 private:
  void walk(engine::GameObject& object, const std::string& path, bool underCanvas, const engine::GameObject* button,
            bool hud, const engine::Rect* clip);
  void addText(engine::GameObject& object, const std::string& path, const engine::Rect& box, const LayoutItem& base);
  void dropOccluded();
  // Whether an opaque panel drawn after `below` and not after `above` hides
  // the part where the two meet.
  bool hiddenBetween(const LayoutItem& below, const LayoutItem& above) const;
  void textFaults(std::vector<std::string>& out) const;
  void buttonFaults(std::vector<std::string>& out) const;

  engine::App& app_;
  frontend::FontCache& fonts_;
  float scale_ = 1.0f;
  std::vector<LayoutItem> items_;
  std::vector<std::pair<engine::Rect, std::size_t>> opaque_;  // opaque panels and the item count before them
};

// The banner's rectangle on the canvas as the front-end places it.
engine::Rect bannerOnCanvas();

}  // namespace velkan::testing
