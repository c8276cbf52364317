#pragma once
// UiLabel: a text drawn inside the object's rectangle with a font size,
// colour and alignment, optionally wrapped at word breaks to its width.
// It does not catch taps (a tap on a button's label goes to the button).
// A wrapped text is measured and broken once, then kept while the text,
// width, size and renderer stay the same.

#include <string>
#include <string_view>

#include "engine/renderer.h"
#include "engine/ui/ui_element.h"

namespace engine {

class UiLabel : public UiElement {
 public:
  UiLabel() = default;
  explicit UiLabel(std::string text, float size = 24.0f, Color color = colors::kWhite,
                   TextAlign align = TextAlign::Center)
      : text_(std::move(text)) {
    style_.size = size;
    style_.color = color;
    style_.align = align;
  }

  const std::string& text() const { return text_; }
  UiLabel& setText(std::string text) {
    text_ = std::move(text);
    return *this;
  }
  const TextStyle& style() const { return style_; }
  UiLabel& setFontSize(float size) {
    style_.size = size;
    return *this;
  }
  UiLabel& setColor(Color color) {
    style_.color = color;
    return *this;
  }
  UiLabel& setAlignment(TextAlign align, TextVAlign valign = TextVAlign::Middle) {
    style_.align = align;
    style_.valign = valign;
    return *this;
  }

  // Breaks lines between words so each fits the label's width (a word wider
  // than the label keeps a line of its own).
  bool wordWrap() const { return wordWrap_; }
  UiLabel& setWordWrap(bool wrap) {
    wordWrap_ = wrap;
    return *this;
  }

  // Size the text takes unwrapped, measured by the app's renderer.
  Vec2 preferredSize() const;

  // `text` with line breaks put between words so that every line measures
  // at most `maxWidth` at `size`; existing line breaks are kept.
  static std::string wrap(Renderer& renderer, std::string_view text, float size, float maxWidth);

 protected:
  void drawElement(Renderer& renderer, const Rect& rect) override;
  bool defaultRaycastTarget() const override { return false; }

 private:
  // The wrapped text of the last frame, made again only when the text, the
  // width, the size or the renderer measuring it changes.
  const std::string& wrapped(Renderer& renderer, float width);

  std::string text_;
  TextStyle style_;
  bool wordWrap_ = false;
  struct WrapCache {
    std::string source;
    float width = -1.0f;
    float size = -1.0f;
    const Renderer* renderer = nullptr;
    std::string lines;
  };
  WrapCache wrapCache_;
};

}  // namespace engine
