#pragma once
// ShadowAiController: player 2's controller in a free fight against the
// Shadow. When the battle scene is built with the free mode's opponent set
// to "shadow", it trains a ShadowProfile from the player's saved replays
// (ReplayArchive in the data directory, the newest 50), takes player 2's
// CPU seat and plays by ShadowAiLogic, with the normal CPU at the free
// mode's difficulty (Very hard) where the profile knows too little. With no
// usable replay it leaves the seat to the normal CPU (the selection screen
// has said so) and logs "ShadowAiController: no replays; the CPU fights".

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "fight/session/input_controller.h"
#include "game/battle/shadow_ai_logic.h"
#include "game/battle/shadow_profile.h"

namespace velkan {

class ShadowAiController : public fight::InputController {
 public:
  // The free mode's opponent preference value that asks for the Shadow.
  static constexpr const char* kOpponentShadow = "shadow";

  // Whether the next battle is a free fight against the Shadow.
  static bool wanted();
  // The hero the Shadow of the replays in `dataDir` fights with (the one
  // the player used most), or none when there is no usable replay.
  static std::optional<int> shadowHero(const std::filesystem::path& dataDir);

  bool trained() const { return profile_ != nullptr; }
  const ShadowProfile* profile() const { return profile_.get(); }
  // Decisions made from the profile in the fight so far.
  int modelDecisions() const { return logic_ ? logic_->modelDecisions() : 0; }

  fight::InputCommand readCommand(fight::FightSim& sim, int player) override;

 protected:
  void awake() override;
  void start() override;

 private:
  std::unique_ptr<ShadowProfile> profile_;
  std::optional<ShadowAiLogic> logic_;
  std::uint64_t logicSeed_ = 0;
};

}  // namespace velkan
