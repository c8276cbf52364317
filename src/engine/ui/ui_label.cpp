/*
 * Draws a label's text and breaks it into lines between words. Drawing goes through a one-entry
 * cache when wrapping is on, so the word-by-word measuring in wrap runs again only after one of
 * its inputs changes.
 */
#include "engine/ui/ui_label.h"

#include "engine/app.h"

namespace engine {

Vec2 UiLabel::preferredSize() const { return app().renderer().measureText(text_, style_.size); }

void UiLabel::drawElement(Renderer& renderer, const Rect& rect) {
  if (text_.empty() || style_.color.a == 0) return;
  if (wordWrap_) {
    renderer.drawText(wrapped(renderer, rect.w), rect, style_);
  } else {
    renderer.drawText(text_, rect, style_);
  }
}

const std::string& UiLabel::wrapped(Renderer& renderer, float width) {
  WrapCache& c = wrapCache_;
  // The key holds just what wrap reads; colour and alignment do not move a break. The null
  // renderer of a fresh cache makes the first call miss.
  if (c.renderer != &renderer || c.width != width || c.size != style_.size || c.source != text_) {
    c.lines = wrap(renderer, text_, style_.size, width);
    c.source = text_;
    c.width = width;
    c.size = style_.size;
    c.renderer = &renderer;
  }
  return c.lines;
}

std::string UiLabel::wrap(Renderer& renderer, std::string_view text, float size, float maxWidth) {
  std::string out;
  std::size_t lineStart = 0;
  while (lineStart <= text.size()) {
    std::size_t lineEnd = text.find('\n', lineStart);
    std::string_view line =
        text.substr(lineStart, lineEnd == std::string_view::npos ? text.size() - lineStart : lineEnd - lineStart);
    // Greedy: add words while the line still fits.
    std::string current;
    std::size_t pos = 0;
    while (pos < line.size()) {
      std::size_t wordStart = line.find_first_not_of(' ', pos);
      if (wordStart == std::string_view::npos) break;
      std::size_t wordEnd = line.find(' ', wordStart);
      if (wordEnd == std::string_view::npos) wordEnd = line.size();
      std::string_view word = line.substr(wordStart, wordEnd - wordStart);
      std::string candidate = current.empty() ? std::string(word) : current + " " + std::string(word);
      // If "one two" measures 70 and "one two three" 120, a width of 100 gives "one two", a break,
      // then "three". An empty line takes any word, so an overwide word cannot loop. Runs of
      // spaces shrink to one, and leading spaces go.
      if (!current.empty() && renderer.measureText(candidate, size).x > maxWidth) {
        out += current;
        out += '\n';
        current = std::string(word);
      } else {
        current = std::move(candidate);
      }
      pos = wordEnd;
    }
    out += current;
    if (lineEnd == std::string_view::npos) break;
    out += '\n';
    lineStart = lineEnd + 1;
  }
  return out;
}

}  // namespace engine
