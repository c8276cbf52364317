/*
 * Flattens the active scene into a list of buttons, texts and pictures with their canvas
 * rectangles, then reports layout faults as readable lines. The constructor walks the object tree
 * parents first, taking that order as the drawing order, and notes opaque rectangles along the
 * way; what they wholly cover is then dropped. The fault checks work on the remaining list, using
 * the opaque rectangles again to ignore collisions that nobody can see. The list is a snapshot
 * holding plain pointers to scene objects, and the button check also queries the live app, so the
 * scene must stay alive and unchanged between construction and checking.
 */
#include "tests/game/ui/screen_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/app.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_hit_test.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_panel.h"
#include "engine/ui/ui_picture.h"
#include "engine/ui/ui_slider.h"
#include "fight/battle_view/battle_gui.h"
#include "frontend/font_cache.h"
#include "sdk/ads/ad_types.h"

namespace velkan::testing {
namespace {

// Overlaps below this many canvas pixels (rounding of whole-pixel glyphs) pass.
constexpr float kSlack = 1.0f;
// What a tap or a text keeps clear of the banner: a widget that touches it
// reads as part of it and a finger aimed at its edge lands on the ad.
constexpr float kBannerClearance = 8.0f;

// The slack makes this stricter than plain intersection: the rectangles must share more than one
// pixel on both axes. With one ending at x 100, another starting at 99 passes, while one starting
// at 98.5 overlaps.
bool overlap(const engine::Rect& a, const engine::Rect& b) {
  return a.x < b.x + b.w - kSlack && b.x < a.x + a.w - kSlack && a.y < b.y + b.h - kSlack && b.y < a.y + a.h - kSlack;
}

// Here the slack is lenient: the inner rectangle may stick out by up to one pixel on each side.
bool contains(const engine::Rect& outer, const engine::Rect& inner) {
  return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
         inner.x + inner.w <= outer.x + outer.w + kSlack && inner.y + inner.h <= outer.y + outer.h + kSlack;
}

// An object counts as its own ancestor, which callers rely on to accept a hit on the button
// itself. A null object gives false.
bool isAncestor(const engine::GameObject* ancestor, const engine::GameObject* object) {
  for (const engine::GameObject* o = object; o != nullptr; o = o->parent()) {
    if (o == ancestor) return true;
  }
  return false;
}

std::string describe(const engine::Rect& r) {
  auto n = [](float v) { return std::to_string(static_cast<int>(std::lround(v))); };
  return "(" + n(r.x) + "," + n(r.y) + " " + n(r.w) + "x" + n(r.h) + ")";
}

// Keeps a report on one line: long text is cut at 40 bytes and line breaks become bars.
std::string name(const LayoutItem& item) {
  std::string text = item.text.substr(0, 40) + (item.text.size() > 40 ? "..." : "");
  std::replace(text.begin(), text.end(), '\n', '|');
  return item.path + (text.empty() ? "" : " \"" + text + "\"") + " " + describe(item.rect);
}

}  // namespace

engine::Rect bannerOnCanvas() {
  // The front-end's banner: bottom centre of the canvas at the banner's pixel size.
  const sdk::AdSizePixels px = sdk::pixelsOf(sdk::AdSize::Banner);
  // The numbers below are the middle and bottom of the 1280x720 canvas. A 320x50 banner, for
  // example, would get x 480 and y 670.
  const float w = static_cast<float>(px.width);
  const float h = static_cast<float>(px.height);
  return {640.0f - w * 0.5f, 720.0f - h, w, h};
}

// The window size matters only for the scale, which decides the pixel size at which text is
// measured; rectangles stay in canvas units. Occlusion waits until all roots are walked, because a
// later root can cover an earlier one.
ScreenLayout::ScreenLayout(engine::App& app, frontend::FontCache& fonts, engine::Vec2 window)
    : app_(app), fonts_(fonts), scale_(engine::Letterbox::fit(window.x, window.y).scale) {
  for (engine::GameObject* root : app.scene().roots()) walk(*root, root->name(), false, nullptr, false, nullptr);
  dropOccluded();
}

// Returns the area the lines of text take up, which can be larger or smaller than the label's box.
// The width spans the outermost line edges, and the height counts blank lines too.
engine::Rect ScreenLayout::ink(frontend::FontCache& fonts, const std::string& text, const engine::Rect& box,
                               const engine::TextStyle& style, float scale) {
  // As the window renderer draws: glyphs at the rounded window pixel size,
  // shrunk back by the scale; lines at the canvas line height.
  const float pixelSize = std::max(1.0f, std::round(style.size * scale));
  const float lineH = fonts.lineHeight(style.size);
  const float lines = 1.0f + static_cast<float>(std::count(text.begin(), text.end(), '\n'));
  const float blockH = lineH * lines;
  float y = box.y;
  if (style.valign == engine::TextVAlign::Middle) y = box.y + (box.h - blockH) * 0.5f;
  if (style.valign == engine::TextVAlign::Bottom) y = box.y + box.h - blockH;
  // These start values are inverted on purpose: if no line has any characters, right stays below
  // left and the result is an empty rectangle.
  float left = 1e9f;
  float right = -1e9f;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\n', start);
    const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty()) {
      const float w = fonts.measure(line, pixelSize).x / scale;
      float x = box.x;
      // A line wider than its box spills out on both sides: 140 pixels centred in 100 start 20 to
      // the left of the box. Such overflow is kept so that the checks can see it.
      if (style.align == engine::TextAlign::Center) x = box.x + (box.w - w) * 0.5f;
      if (style.align == engine::TextAlign::Right) x = box.x + box.w - w;
      left = std::min(left, x);
      right = std::max(right, x + w);
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  if (right < left) return {box.x, y, 0.0f, 0.0f};
  return {left, y, right - left, blockH};
}

// Canvas state, nearest button, HUD membership and clip area are handed down from parent to child.
// A null clip means that no ancestor clips.
void ScreenLayout::walk(engine::GameObject& object, const std::string& path, bool underCanvas,
                        const engine::GameObject* button, bool hud, const engine::Rect* clip) {
  if (!object.activeInHierarchy()) return;
  // A nested canvas replaces the inherited state instead of combining with it. Objects with no
  // canvas above them are walked but record nothing.
  if (auto* canvas = object.getComponent<engine::UiCanvas>()) underCanvas = canvas->isActiveAndEnabled();
  hud = hud || object.getComponent<fight::BattleGUI>() != nullptr;
  const engine::Rect box = engine::uiRect(object);
  const engine::Rect shown = clip ? box.intersect(*clip) : box;
  // An object that is not visible itself still has its children walked, since a child may lie
  // outside an empty parent rectangle.
  const bool visible = underCanvas && shown.w > 0.0f && shown.h > 0.0f;
  LayoutItem base;
  base.path = path;
  base.box = box;
  base.rect = shown;
  base.object = &object;
  base.button = button;
  base.hud = hud;
  const std::string& objectName = object.name();
  // The length is tested first because the subtraction is unsigned and would wrap for names
  // shorter than five characters.
  base.overlayTitle = !hud && objectName.size() >= 5 && objectName.compare(objectName.size() - 5, 5, "Title") == 0;
  for (engine::UiElement* element : object.getComponents<engine::UiElement>()) {
    if (!visible || !element->isActiveAndEnabled()) continue;
    LayoutItem item = base;
    if (auto* b = dynamic_cast<engine::UiButton*>(element)) {
      item.kind = LayoutItem::Kind::Button;
      item.button = &object;
      items_.push_back(item);
      // The stored number tells how many earlier items the rectangle can hide. The button was just
      // added, so one is subtracted to keep it from hiding itself. A textured button is left out,
      // as its colour alone does not show that it is opaque.
      if (b->currentColor().a == 255 && b->texture().empty()) opaque_.emplace_back(box, items_.size() - 1);
    } else if (dynamic_cast<engine::UiSlider*>(element) != nullptr) {
      // Sliders share the button kind for the banner and overlap checks, but having no button
      // component they skip the hit test later.
      item.kind = LayoutItem::Kind::Button;
      items_.push_back(item);
    } else if (auto* picture = dynamic_cast<engine::UiPicture*>(element)) {
      if (picture->texture().empty() || picture->tint().a == 0) continue;
      item.kind = LayoutItem::Kind::Picture;
      items_.push_back(item);
    } else if (auto* panel = dynamic_cast<engine::UiPanel*>(element)) {
      // A panel adds no item, only a cover for what was recorded before it. If three items exist,
      // the stored number is 3 and items 0 to 2 can be hidden.
      if (panel->color().a == 255) opaque_.emplace_back(shown, items_.size());
    } else if (dynamic_cast<engine::UiLabel*>(element) != nullptr) {
      addText(object, path, box, item);
    }
  }
  const engine::GameObject* childButton = object.getComponent<engine::UiButton>() ? &object : button;
  // The clip starts as a copy of the inherited one and is narrowed by this object's box if an
  // element clips. It affects the children, not the object itself, and the local copy outlives the
  // recursive calls that point to it.
  std::optional<engine::Rect> childClip = clip ? std::optional<engine::Rect>(*clip) : std::nullopt;
  for (engine::UiElement* element : object.getComponents<engine::UiElement>()) {
    if (element->isActiveAndEnabled() && element->clipsChildren())
      childClip = childClip ? childClip->intersect(box) : box;
  }
  for (engine::GameObject* child : object.children()) {
    walk(*child, path + "/" + child->name(), underCanvas, childButton, hud, childClip ? &*childClip : nullptr);
  }
}

void ScreenLayout::addText(engine::GameObject& object, const std::string& path, const engine::Rect& box,
                           const LayoutItem& base) {
  auto* label = object.getComponent<engine::UiLabel>();
  if (label == nullptr || label->text().empty() || label->style().color.a == 0) return;
  // Wrapping must happen first, because the measuring code breaks lines only at newline
  // characters. The item keeps the unwrapped text for the reports.
  const std::string text = label->wordWrap()
                               ? engine::UiLabel::wrap(app_.renderer(), label->text(), label->style().size, box.w)
                               : label->text();
  LayoutItem item = base;
  item.kind = LayoutItem::Kind::Text;
  item.text = label->text();
  // The measured area replaces the clipped box and is not clipped itself, so text running past its
  // label can be detected. The box's visible part serves just to drop text lying wholly outside
  // it.
  item.rect = ink(fonts_, text, box, label->style(), scale_);
  if (!overlap(item.rect, base.rect) && item.rect.w > 0.0f) return;  // clipped away
  (void)path;
  items_.push_back(item);
}

void ScreenLayout::dropOccluded() {
  std::vector<bool> hidden(items_.size(), false);
  // One rectangle must cover an item completely to hide it; two panels covering half each leave it
  // in the list.
  for (const auto& [rect, before] : opaque_) {
    for (std::size_t i = 0; i < before && i < items_.size(); ++i) {
      if (contains(rect, items_[i].rect)) hidden[i] = true;
    }
  }
  std::vector<LayoutItem> kept;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    // The original index is saved before the list is compacted, because the numbers stored with
    // the opaque rectangles refer to the old positions.
    items_[i].order = i;
    if (!hidden[i]) kept.push_back(items_[i]);
  }
  items_ = std::move(kept);
}

// Tells whether an opaque rectangle drawn after the lower item covers the whole area where the two
// meet. The pair is sorted by drawing order first, so the arguments may come either way round.
bool ScreenLayout::hiddenBetween(const LayoutItem& below, const LayoutItem& above) const {
  const LayoutItem& first = below.order < above.order ? below : above;
  const LayoutItem& last = below.order < above.order ? above : below;
  const engine::Rect meet = first.rect.intersect(last.rect);
  for (const auto& [rect, before] : opaque_) {
    // For items 4 and 9, a panel stored with 6 lies between them and counts. One stored with 4 was
    // drawn before item 4, so it cannot cover it.
    if (before > first.order && before <= last.order && contains(rect, meet)) return true;
  }
  return false;
}

std::vector<std::string> ScreenLayout::faults(const engine::Rect& banner) const {
  std::vector<std::string> out;
  // The banner and the margin around it (the canvas ends below it).
  const engine::Rect kept{banner.x - kBannerClearance, banner.y - kBannerClearance, banner.w + 2.0f * kBannerClearance,
                          banner.h + kBannerClearance};
  // Pictures may lie under the banner; buttons, sliders and texts may not. Real overlap is tested
  // before the margin, so an item gets at most one of the two messages.
  for (const LayoutItem& item : items_) {
    const bool interactive = item.kind == LayoutItem::Kind::Button || item.kind == LayoutItem::Kind::Text;
    if (!interactive) continue;
    if (overlap(item.rect, banner)) {
      out.push_back(name(item) + " lies under the banner");
    } else if (overlap(item.rect, kept)) {
      out.push_back(name(item) + " touches the banner (keep " + std::to_string(static_cast<int>(kBannerClearance)) +
                    " px clear)");
    }
  }
  textFaults(out);
  buttonFaults(out);
  return out;
}

namespace {
// A caption's dark copy drawn under it ("<name>Shadow" beside "<name>").
bool isShadowOf(const LayoutItem& shadow, const LayoutItem& face) {
  // The order of the arguments matters, so the caller tries both. Requiring the same parent keeps
  // equal names elsewhere in the scene from matching.
  return shadow.object != nullptr && face.object != nullptr && shadow.object->parent() == face.object->parent() &&
         shadow.object->name() == face.object->name() + "Shadow";
}
}  // namespace

void ScreenLayout::textFaults(std::vector<std::string>& out) const {
  const engine::Rect canvas{0.0f, 0.0f, 1280.0f, 720.0f};
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const LayoutItem& text = items_[i];
    if (text.kind != LayoutItem::Kind::Text) continue;
    if (!contains(canvas, text.rect)) out.push_back(name(text) + " runs off the canvas");
    // The smallest window the game is made for draws the canvas at 800x480.
    if (const auto* label = text.object->getComponent<engine::UiLabel>()) {
      // The factor is 0.625, so 19.2 is the smallest size that passes. A size of 19 gives 11.875
      // and is reported as 11.8.
      const float smallest = label->style().size * (800.0f / 1280.0f);
      if (smallest < 12.0f) {
        out.push_back(name(text) + " is " + std::to_string(smallest).substr(0, 4) + " px high at 800x480 (12 at least)");
      }
    }
    // Compared with the button's full rectangle rather than its visible part, so scrolling a
    // button half out of view does not count as text overflow.
    if (text.button != nullptr && !contains(engine::uiRect(*text.button), text.rect)) {
      out.push_back(name(text) + " runs out of its button");
    }
    for (std::size_t j = 0; j < items_.size(); ++j) {
      const LayoutItem& other = items_[j];
      if (j == i || other.object == text.object || !overlap(text.rect, other.rect)) continue;
      // Two texts would meet twice in this double loop, so the pair is reported from the earlier
      // one. Buttons and pictures never take the outer role and need no such rule.
      if (other.kind == LayoutItem::Kind::Text && j < i) continue;  // each pair once
      if (isShadowOf(text, other) || isShadowOf(other, text)) continue;  // a caption's own shadow
      if (other.kind == LayoutItem::Kind::Panel) continue;
      if (other.kind == LayoutItem::Kind::Button && other.object == text.button) continue;
      // Text placed inside a slider or a picture is meant to lie on it, so an ancestor is no
      // collision.
      if (other.kind == LayoutItem::Kind::Button && isAncestor(other.object, text.object)) continue;
      if (other.kind == LayoutItem::Kind::Picture && isAncestor(other.object, text.object)) continue;
      if (text.hud != other.hud) continue;  // an overlay above the fight: the title rule below
      if (hiddenBetween(text, other)) continue;
      out.push_back(name(text) + " runs into " + name(other));
    }
    if (!text.overlayTitle) continue;
    for (const LayoutItem& other : items_) {
      // Uses the HUD item's whole box, not the measured text, so a title may not enter even the
      // empty part of a HUD label.
      if (other.hud && overlap(text.rect, other.box)) out.push_back(name(text) + " lies over the HUD's " + name(other));
    }
  }
}

void ScreenLayout::buttonFaults(std::vector<std::string>& out) const {
  const engine::Rect canvas{0.0f, 0.0f, 1280.0f, 720.0f};
  std::vector<const LayoutItem*> buttons;
  for (const LayoutItem& item : items_) {
    if (item.kind == LayoutItem::Kind::Button) buttons.push_back(&item);
  }
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const LayoutItem& b = *buttons[i];
    // The unclipped box is tested, so a button that reaches past the canvas is reported even where
    // a clipping parent hides that part.
    if (!contains(canvas, b.box)) out.push_back(name(b) + " is not wholly on the canvas");
    auto* button = b.object->getComponent<engine::UiButton>();
    if (button != nullptr && button->interactable()) {
      // The middle of the visible part is probed, since the middle of a partly clipped button
      // could lie where it cannot be tapped.
      const engine::Vec2 centre{b.rect.x + b.rect.w * 0.5f, b.rect.y + b.rect.h * 0.5f};
      engine::GameObject* hit = engine::hitTest(app_, centre);
      // A dialog or an overlay above takes the taps on purpose: its dim,
      // its box or a backdrop over the whole canvas.
      bool blockedByModal = false;
      // Climbs from the object that took the tap and stops at the first ancestor shared with the
      // button, so a panel holding both is not mistaken for a dialog. A hit on a dialog's label,
      // for example, climbs to the dialog's modal panel and excuses the button.
      for (engine::GameObject* o = hit; o != nullptr && !isAncestor(o, b.object); o = o->parent()) {
        auto* panel = o->getComponent<engine::UiPanel>();
        blockedByModal =
            blockedByModal || (panel != nullptr && (panel->modal() || contains(engine::uiRect(*o), canvas)));
      }
      // A hit on a child of the button, such as its caption, counts as reaching the button. If
      // nothing was hit, the climb never runs and the button is reported.
      if (!blockedByModal && (hit == nullptr || !isAncestor(b.object, hit))) {
        out.push_back(name(b) + " is covered by " + (hit ? hit->name() : std::string("nothing")));
      }
    }
    for (std::size_t j = i + 1; j < buttons.size(); ++j) {
      const LayoutItem& o = *buttons[j];
      // Nested controls overlap by design, and a HUD button is not compared with one outside the
      // HUD, as overlays are drawn above the fight.
      if (isAncestor(b.object, o.object) || isAncestor(o.object, b.object) || b.hud != o.hud) continue;
      if (hiddenBetween(b, o)) continue;
      if (overlap(b.rect, o.rect)) out.push_back(name(b) + " overlaps " + name(o));
    }
  }
}

}  // namespace velkan::testing
