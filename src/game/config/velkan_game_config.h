// VelkanGameConfig: the long-lived holder of the game data. At creation it reads the five
// game-data documents ("Config/LevelsData", "Config/AvatarsData", "Config/HeroesData",
// "Config/AchievesData", "Config/ItemsData") and keeps the records for the run; nothing
// writes them back. A document that is absent or not a JSON object stops the start-up: one
// error line naming it (and the parser's byte position), then the App quits with code 1.
// A holder created while one exists destroys itself, so records handed out stay valid.
// It also names the stored-preference keys the screens share and the server's base address.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/component.h"
#include "game/config/game_config_data.h"

namespace velkan {

class VelkanGameConfig : public engine::Component, public GameConfigData {
 public:
  static inline VelkanGameConfig* instance = nullptr;

  static constexpr const char* PREF_SOUND_VOL = "sound_vol";
  static constexpr const char* PREF_MUSIC_VOL = "music_vol";
  static constexpr const char* PREF_VIBRATE = "vibrate";
  static constexpr const char* PREF_NOTI_TIME = "noti_time";
  static constexpr const char* PREF_LEVELS_PAGE = "levels_page";
  static constexpr const char* PREF_SELECTED_HERO = "selected_hero";
  static constexpr const char* PREF_SELECTED_OPPONENT = "selected_opponent";
  static constexpr const char* PREF_SELECTED_STAGE = "selected_stage";
  static constexpr int32_t ITEM_ID_BOOSTER_TIME = 2;
  static constexpr const char* kDefaultHomeUrl = "http://127.0.0.1:8780";

  // Reads the documents from the App's assets at creation.
  VelkanGameConfig() = default;
  // Uses the given records instead of reading documents (tests, tools).
  explicit VelkanGameConfig(GameConfigData data) : GameConfigData(std::move(data)), preset_(true) {}

  // The game server's base address: the "server" setting, else kDefaultHomeUrl.
  static std::string homeUrl();
  // The live holder's records; throws std::logic_error when no holder has loaded them.
  static const GameConfigData& config();

  // True once every document was read.
  bool loaded() const { return loaded_; }

 protected:
  void awake() override;

 private:
  bool readDocuments();
  // heroPrefabs from the fighter files: element id - 1 is the resource name of fighter id.
  void assignHeroPrefabs();

  bool preset_ = false;
  bool loaded_ = false;
};

}  // namespace velkan
