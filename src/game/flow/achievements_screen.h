#pragma once
// AchievementsScreen: every configured achievement as a card
// ("Achieve_<type>"): its title, the next tier's text, its tier marks
// ("Tier_<type>_<idx>": claimed, reached or still to reach), the progress
// against the next tier's goal, its reward, and a claim button
// ("ClaimButton_<type>") once the progress has reached that goal. A claim
// credits the tier's gems and marks the tier in one transaction
// (AchieveClaim); the screen checks the goal itself, the store's Claim does
// not. A claim that cannot be stored tells the player and changes nothing.
// Achievements the game cannot reach (sharing, connecting an account) are
// not shown. Back returns to the main menu. Reached from the main menu.

#include <cstdint>

#include "fight/ports/game_screen.h"
#include "fight/ports/screen_template.h"

namespace engine {
class GameObject;
}

namespace velkan {

struct AchieveConfig;

class AchievementsScreen : public fight::GameScreen {
 public:
  // The text key of the box a claim that cannot be stored shows ("%error%": why).
  static constexpr const char* kNotSaved = "achievements.notSaved";

  static void build(engine::GameObject& root);
  static const fight::ScreenTemplate& screenTemplate();
  // A two-phase change to this screen, as the switcher's.
  static void StartAchievementsScreen(float fadeTime);

  // The progress towards tier `idx` in words: "7 of 10"; the story's
  // achievement names the furthest level ("Furthest: chapter 2, level 1",
  // its tier's text names the goal); a SMALL one gives the best and the
  // goal in seconds.
  static std::string progressText(const AchieveConfig& config, std::int32_t progress, std::int32_t idx);
  // Whether the game can reach it at all (nothing shares or connects an
  // account, so those are not offered).
  static bool offered(const AchieveConfig& config);
  // The title and the text of tier `idx` in the player's language.
  static std::string titleOf(const AchieveConfig& config);
  static std::string tierText(const AchieveConfig& config, std::int32_t idx);
  // "chapter 2, level 1".
  static std::string levelText(std::int32_t code);

  // Claims the next tier of achievement `type` when its goal is reached.
  bool ClaimNext(std::int32_t type);
  void Refresh();
  void GoBack();

 protected:
  void start() override;

 private:
  void refreshCard(const AchieveConfig& config);
  bool closing_ = false;
};

}  // namespace velkan
