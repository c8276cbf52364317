/*
 * Turns drawing calls into a list of DrawCall entries, each stamped with the clip on top of the
 * clip stack. beginFrame empties both the list and the stack, so a frame's calls can still be read
 * after endFrame until the next one begins. Radius, line thickness and the source part of a
 * texture are not kept. Clips are tracked and text is measured in every mode; only the recording
 * depends on it.
 */
#include "engine/null_renderer.h"

#include <algorithm>

#include "engine/log.h"

namespace engine {
namespace {

// Smallest rectangle around the points: (3, 5) and (1, 9) give corners (1, 5) and (3, 9). The list
// must hold at least one point, since the first one seeds both corners.
Rect bounds(std::initializer_list<Vec2> points) {
  Vec2 lo = *points.begin();
  Vec2 hi = lo;
  for (Vec2 p : points) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  return Rect::fromCorners(lo, hi);
}

// Code points in UTF-8 text (continuation bytes do not count).
std::size_t codePoints(std::string_view text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Width comes from the longest line, height from the number of lines: "ab\ncde" at size 20 is 3 *
// 20 * 0.5 = 30 wide and 2 * 20 = 40 high. A trailing newline counts as one more, empty line.
Vec2 defaultMeasure(std::string_view text, float size) {
  if (text.empty()) return {0.0f, 0.0f};
  std::size_t widest = 0;
  std::size_t lines = 1;
  std::size_t start = 0;
  while (true) {
    std::size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    widest = std::max(widest, codePoints(line));
    if (end == std::string_view::npos) break;
    ++lines;
    start = end + 1;
  }
  return {static_cast<float>(widest) * size * NullRenderer::kDefaultAdvance, static_cast<float>(lines) * size};
}

}  // namespace

void NullRenderer::beginFrame(Color clear) {
  ++framesBegun_;
  clear_ = clear;
  calls_.clear();
  // A push left without its pop in the last frame must not clip this one.
  clips_.clear();
}

void NullRenderer::endFrame() { ++framesEnded_; }

void NullRenderer::record(DrawKind kind, const Rect& rect, Color color, std::string text) {
  std::optional<Rect> clip;
  // The top entry is already intersected with those below it, so this one copy describes the whole
  // clip.
  if (!clips_.empty()) clip = clips_.back();
  calls_.push_back({kind, rect, color, std::move(text), clip});
}

// Every drawing call returns at once when nothing is kept, before building
// what it would record (bounds, a copy of the text).
void NullRenderer::fillRect(const Rect& rect, Color color) {
  if (forgets()) return;
  record(DrawKind::FillRect, rect, color);
}

void NullRenderer::strokeRect(const Rect& rect, Color color, float) {
  if (forgets()) return;
  record(DrawKind::StrokeRect, rect, color);
}

void NullRenderer::fillRoundedRect(const Rect& rect, float, Color color) {
  if (forgets()) return;
  record(DrawKind::FillRoundedRect, rect, color);
}

void NullRenderer::strokeRoundedRect(const Rect& rect, float, Color color, float) {
  if (forgets()) return;
  record(DrawKind::StrokeRoundedRect, rect, color);
}

void NullRenderer::fillTriangle(Vec2 a, Vec2 b, Vec2 c, Color color) {
  if (forgets()) return;
  record(DrawKind::FillTriangle, bounds({a, b, c}), color);
}

void NullRenderer::drawLine(Vec2 from, Vec2 to, Color color, float) {
  if (forgets()) return;
  record(DrawKind::Line, bounds({from, to}), color);
}

void NullRenderer::fillCircle(Vec2 center, float radius, Color color) {
  if (forgets()) return;
  // Recorded as the enclosing square: centre (10, 10) with radius 4 gives x 6, y 6, width 8,
  // height 8.
  record(DrawKind::FillCircle, {center.x - radius, center.y - radius, radius * 2, radius * 2}, color);
}

void NullRenderer::strokeCircle(Vec2 center, float radius, Color color, float) {
  if (forgets()) return;
  record(DrawKind::StrokeCircle, {center.x - radius, center.y - radius, radius * 2, radius * 2}, color);
}

void NullRenderer::drawText(std::string_view text, const Rect& box, const TextStyle& style) {
  if (forgets()) return;
  record(DrawKind::Text, box, style.color, std::string(text));
}

Vec2 NullRenderer::measureText(std::string_view text, float size) {
  return measure_ ? measure_(text, size) : defaultMeasure(text, size);
}

void NullRenderer::drawTexture(std::string_view name, const Rect& dest, Color tint, const std::optional<Rect>&) {
  // Nothing kept, nothing to check: the frame is never read.
  if (forgets()) return;
  if (provider_ != nullptr && !provider_->textureSize(name)) {
    // insert() reports true only for a new name, and beginFrame leaves the set alone, so a texture
    // missing in every frame is warned about once per renderer.
    if (warnedTextures_.insert(std::string(name)).second) {
      Log::warning("Renderer: unknown texture \"" + std::string(name) + "\"");
    }
    return;
  }
  record(DrawKind::Texture, dest, tint, std::string(name));
}

std::optional<Vec2> NullRenderer::textureSize(std::string_view name) {
  if (provider_ == nullptr) return std::nullopt;
  return provider_->textureSize(name);
}

void NullRenderer::pushClip(const Rect& rect) {
  // Storing the intersection lets popClip restore the outer clip by just dropping the top entry.
  clips_.push_back(clips_.empty() ? rect : clips_.back().intersect(rect));
}

void NullRenderer::popClip() {
  // A pop without a matching push is ignored.
  if (!clips_.empty()) clips_.pop_back();
}

std::size_t NullRenderer::count(DrawKind kind) const {
  return static_cast<std::size_t>(
      std::count_if(calls_.begin(), calls_.end(), [kind](const DrawCall& c) { return c.kind == kind; }));
}

std::vector<DrawCall> NullRenderer::textCalls(std::string_view text) const {
  std::vector<DrawCall> out;
  for (const DrawCall& c : calls_) {
    // The kind is checked too because texture calls keep their name in the same field.
    if (c.kind == DrawKind::Text && c.text == text) out.push_back(c);
  }
  return out;
}

}  // namespace engine
