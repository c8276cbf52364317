#pragma once
// UiPicture: a named texture stretched over the object's rectangle (or fitted
// inside it keeping its proportions), multiplied by a tint. The texture is
// painted by the renderer's texture provider; an empty name draws nothing.

#include <optional>
#include <string>

#include "engine/color.h"
#include "engine/geometry.h"
#include "engine/ui/ui_element.h"

namespace engine {

class UiPicture : public UiElement {
 public:
  UiPicture() = default;
  explicit UiPicture(std::string texture, Color tint = colors::kWhite) : texture_(std::move(texture)), tint_(tint) {}

  const std::string& texture() const { return texture_; }
  UiPicture& setTexture(std::string texture) {
    texture_ = std::move(texture);
    return *this;
  }
  Color tint() const { return tint_; }
  UiPicture& setTint(Color tint) {
    tint_ = tint;
    return *this;
  }
  // Part of the texture shown, in 0..1 texture coordinates (whole when unset).
  const std::optional<Rect>& sourceUv() const { return sourceUv_; }
  UiPicture& setSourceUv(std::optional<Rect> uv) {
    sourceUv_ = uv;
    return *this;
  }
  // Fit the texture inside the rectangle with its own aspect ratio, centred.
  bool preserveAspect() const { return preserveAspect_; }
  UiPicture& setPreserveAspect(bool keep) {
    preserveAspect_ = keep;
    return *this;
  }

 protected:
  void drawElement(Renderer& renderer, const Rect& rect) override;

 private:
  std::string texture_;
  Color tint_ = colors::kWhite;
  std::optional<Rect> sourceUv_;
  bool preserveAspect_ = false;
};

}  // namespace engine
