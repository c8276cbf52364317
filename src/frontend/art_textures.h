#pragma once
// ArtTextures: the TextureProvider that paints every picture the menus ask
// for, in code: hero portraits (small head-and-shoulders tiles and big
// full-height pictures, from each hero's skeleton, pose and palette), stage
// pictures (the stage painter with a fixed camera), and the icons of the UI
// skin (stars, lock, check mark, upgrade mark, coin, gem, booster items).
// Heroes and stages come from the framework's roster (loaded from the
// App's assets when the framework has not loaded it yet).

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/renderer.h"
#include "fight/records/roster.h"

namespace frontend {

class ArtTextures : public engine::TextureProvider {
 public:
  // `roster` may be null: it is then found or loaded on first need.
  explicit ArtTextures(std::shared_ptr<const fight::Roster> roster = nullptr) : roster_(std::move(roster)) {}

  std::optional<engine::Vec2> textureSize(std::string_view name) override;
  void paint(std::string_view name, engine::Renderer& target) override;

 private:
  enum class Kind {
    None,
    PortraitSmall,
    PortraitBig,
    Stage,
    StarOn,
    StarOff,
    Lock,
    Check,
    UpgradeMark,
    Coin,
    Gem,
    Item
  };
  struct Parsed {
    Kind kind = Kind::None;
    int id = 0;
  };
  Parsed parse(std::string_view name);
  const fight::Roster* roster();
  const fight::FighterData* heroByPortrait(std::string_view name, bool big);

  std::shared_ptr<const fight::Roster> roster_;
  bool triedLoad_ = false;
};

}  // namespace frontend
