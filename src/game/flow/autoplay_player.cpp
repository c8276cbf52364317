/*
 * Plays the menus by tapping buttons by name, one action at a time with a pause between them. Each
 * update first hooks a newly started battle, then, once input is on, the fader is idle and the
 * pause has passed, picks a handler by the dynamic type of the current screen. The handlers share
 * the fight count, the shop and booster flags and the set of tapped claims, which decide whether a
 * chore, another fight or the closing report comes next. A handler returns true when it acted,
 * which restarts the pause; false lets the next update try again.
 */
#include "game/flow/autoplay_player.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <nlohmann/json.hpp>

#include <exception>
#include <ostream>

#include "engine/app.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/time.h"
#include "engine/ui/ui_page_view.h"
#include "engine/ui/ui_tap.h"
#include "fight/records/character_info.h"
#include "fight/records/fight_globals.h"
#include "fight/main/fight_main.h"
#include "fight/presentation/screen_fader.h"
#include "game/flow/booster_screen.h"
#include "game/flow/results_screen.h"
#include "game/flow/achievements_screen.h"
#include "game/flow/shop_screen.h"
#include "game/flow/booster_item.h"
#include "game/data/achieve_claim.h"
#include "game/data/data_items.h"
#include "game/data/data_player.h"
#include "game/data/db_controller.h"
#include "game/flow/ledger_summary.h"
#include "game/ads/ad_controller.h"
#include "game/battle/velkan_battle.h"
#include "game/config/velkan_game_config.h"
#include "game/data/data_levels.h"
#include "game/flow/chapters_page_manager.h"
#include "game/flow/hero_selection_free_screen.h"
#include "game/flow/hero_selection_screen.h"
#include "game/flow/levels_screen.h"
#include "game/flow/main_menu_screen.h"
#include "game/flow/screen_switcher.h"
#include "sdk/ads/ad_network_service.h"

namespace velkan {

AutoplayPlayer::AutoplayPlayer(Mode mode, int fights, std::ostream& out) : mode_(mode), fights_(fights), out_(out) {}

bool AutoplayPlayer::parseMode(const std::string& text, Mode& mode) {
  if (text == "story") {
    mode = Mode::Story;
  } else if (text == "free") {
    mode = Mode::Free;
  } else {
    return false;
  }
  return true;
}

void AutoplayPlayer::awake() { gameObject().setSurviveSceneLoad(true); }

// Walks chapters and levels in configuration order and stops at the first level that is unlocked
// but not passed. With 101 and 102 passed and 103 unlocked it gives 103; if 103 is still locked it
// gives 102, the last unlocked one, so a long run replays that level. 0 means nothing is unlocked,
// and chooseLevel then does nothing.
std::int32_t AutoplayPlayer::nextStoryLevel() {
  const DataLevels& levels = DataLevels::getInstance();
  std::int32_t lastUnlocked = 0;
  for (const ChapterConfig& chapter : VelkanGameConfig::config().GetChaptersConfig()) {
    for (const LevelConfig& level : chapter.getLevels()) {
      if (!levels.isLevelUnlocked(level.level)) continue;
      if (!levels.hasPassedLevel(level.level)) return level.level;
      lastUnlocked = level.level;
    }
  }
  return lastUnlocked;
}

void AutoplayPlayer::watchBattle() {
  VelkanBattle* battle = VelkanBattle::instance;
  // This runs every update, so a battle already hooked must be skipped; a second listener would
  // count one ending as two fights.
  if (battle == nullptr || battle == watched_.get()) return;
  watched_ = battle;
  // The counter is the app's, not the battle's, so its value here is the base that onGameEnds
  // subtracts to get the steps of this fight.
  beginStep_ = app().fixedStepCount();
  engine::Handle<AutoplayPlayer> self(this);
  battle->OnGameEnds.add([self](fight::CharacterInfo* winner, fight::CharacterInfo*) {
    if (AutoplayPlayer* player = self.get()) player->onGameEnds(winner);
  });
}

void AutoplayPlayer::onGameEnds(fight::CharacterInfo* winner) {
  const VelkanBattle* battle = VelkanBattle::instance;
  if (battle == nullptr) return;
  int roundsWon[2] = {0, 0};
  for (const BattleRoundResult& round : battle->roundsResult) {
    // winnerIdx is 1 or 2 for a won round, and a round with another value counts for neither side.
    // Rounds won by 1, 2 and 1 give {2, 1}.
    if (round.winnerIdx == 1 || round.winnerIdx == 2) ++roundsWon[round.winnerIdx - 1];
  }
  // A null winner is reported as 0. Stars are worked out only when player 1 won; a lost or
  // undecided fight prints 0 stars.
  const int winnerNum = winner ? winner->playerNum : 0;
  const int stars = winnerNum == 1 ? VelkanBattle::CalcStars(battle->roundsResult) : 0;
  nlohmann::ordered_json line;
  line["event"] = "fight_end";
  line["mode"] = mode_ == Mode::Story ? "story" : "free";
  line["level"] = battle->levelCode;
  line["winner"] = winnerNum;
  line["stars"] = stars;
  line["rounds_won"] = {roundsWon[0], roundsWon[1]};
  const std::uint64_t steps = app().fixedStepCount() - beginStep_;
  line["steps"] = steps;
  out_ << line.dump() << std::endl;
  fightSteps_ += steps;
  ++fightsDone_;
}

bool AutoplayPlayer::chooseLevel() {
  const std::int32_t target = nextStoryLevel();
  ChaptersPageManager* pager = ChaptersPageManager::s_instance;
  if (target == 0 || pager == nullptr || !pager->pageView) return false;
  engine::UiPageView& view = *pager->pageView;
  // While the pages move, nothing is tapped or swiped. Returning false leaves lastActionAt_ alone,
  // so the check repeats on the next update and not after a new pause.
  if (view.isScrolling() || view.isDragging()) return false;
  // Chapters count from 1 and pages from 0: a target in chapter 2 is on page 1.
  const int page = LevelConfig::chapterOf(target) - 1;
  const int current = view.getCurrentPageIndex();
  if (current != page) {
    // Swipe the pager one page towards the chapter, as a finger would.
    const engine::Rect rect = view.rect();
    const engine::Vec2 middle = rect.center();
    // The swipe runs from 0.4 of the width on one side of the middle to 0.4 on the other. To reach
    // a later page direction is -1: with a width of 1000 it goes from middle + 400 to middle -
    // 400. A chapter two pages away takes two passes through this method, as each call makes one
    // swipe.
    const float reach = rect.w * 0.4f;
    const float direction = page > current ? -1.0f : 1.0f;
    engine::swipe(app(), middle - engine::Vec2{direction * reach, 0.0f},
                  middle + engine::Vec2{direction * reach, 0.0f});
    return true;
  }
  return engine::tapButton(app(), "Level_" + std::to_string(target));
}

std::int64_t AutoplayPlayer::levelsPassedStored() {
  SQLite::Statement count(DBController::con(), "SELECT COUNT(*) FROM t_level");
  return count.executeStep() ? count.getColumn(0).getInt64() : 0;
}

void AutoplayPlayer::reportLedger() {
  // A failure while reading the ledger is logged and stays in here, so onMainMenu still goes on to
  // quit the app.
  try {
    const DataPlayer& player = DataPlayer::getInstance();
    const std::string ledger =
        LedgerSummary::read(DBController::con(), player.getNumGem(), player.getNumCoin()).json(fightsDone_);
    // The run's own figures after the fight count, then the ledger's.
    const nlohmann::ordered_json summary = nlohmann::ordered_json::parse(ledger);
    // The summary is copied key by key because ordered_json keeps insertion order; that is how the
    // two extra figures land directly after "fights" and before the rest of the ledger.
    nlohmann::ordered_json line;
    for (auto it = summary.begin(); it != summary.end(); ++it) {
      const std::string& key = it.key();
      line[key] = it.value();
      if (key == "fights") {
        line["fight_steps"] = fightSteps_;
        line["levels_passed"] = levelsPassedStored();
      }
    }
    out_ << line.dump() << std::endl;
  } catch (const std::exception& e) {
    engine::Log::error(std::string("Autoplay: the ledger could not be read: ") + e.what());
  }
}

bool AutoplayPlayer::claimTried(int type, int tier) const { return claimsTapped_.count({type, tier}) > 0; }

bool AutoplayPlayer::claimPending() const {
  for (const AchieveConfig& config : VelkanGameConfig::config().AchievesConfig) {
    // A negative tier means nothing can be claimed for this type. Tapped pairs are told apart by
    // tier, so after {3, 0} was tapped a claimable {3, 1} still counts as pending.
    const int tier = AchieveClaim::claimableTier(config.type);
    if (tier >= 0 && !claimTried(config.type, tier)) return true;
  }
  return false;
}

bool AutoplayPlayer::onMainMenu() {
  // The count is checked before the chores, so once the last fight is done the run ends here
  // without another claim or shop visit.
  if (fightsDone_ >= fights_) {
    engine::Log::info("Autoplay: " + std::to_string(fightsDone_) + " fights played");
    reportLedger();
    app().quit(0);
    return true;
  }
  if (mode_ == Mode::Story && claimPending()) return engine::tapButton(app(), "AchievementsButton");
  if (mode_ == Mode::Story && !shopVisited_) return engine::tapButton(app(), "ShopButton");
  return engine::tapButton(app(), mode_ == Mode::Story ? "StoryButton" : "TrainingButton");
}

bool AutoplayPlayer::onAchievements() {
  // Every tier it can, one tap at a time, then back.
  for (const AchieveConfig& config : VelkanGameConfig::config().AchievesConfig) {
    const std::string button = "ClaimButton_" + std::to_string(config.type);
    const int tier = AchieveClaim::claimableTier(config.type);
    if (tier < 0 || claimTried(config.type, tier) || !engine::isTappable(app(), button)) continue;
    // The pair is stored before the tap, so whatever comes of the claim, the next pass moves on to
    // another tier or to BackButton.
    claimsTapped_.insert({config.type, tier});
    return engine::tapButton(app(), button);
  }
  return engine::tapButton(app(), "BackButton");
}

bool AutoplayPlayer::onShop() {
  // One ad per visit while one is ready; then back.
  AdController* ads = AdController::instance;
  // The flag limits the visit to one ad even if another is ready afterwards. With no ad ready the
  // method goes on to leave the shop.
  if (!shopAdWatched_ && ads && ads->isShopRewardedAdLoaded()) {
    shopAdWatched_ = true;
    return engine::tapButton(app(), "WatchAdButton");
  }
  if (ads && sdk::AdNetworkService::current().overlay().has_value()) return false;  // the ad is up
  // Set only when no ad overlay is up, so the shop counts as visited when the player is about to
  // leave it, not when the ad starts.
  shopVisited_ = true;
  return engine::tapButton(app(), "BackButton");
}

bool AutoplayPlayer::onBoosters(BoosterScreen& screen) {
  // The dialog comes first: a tap on a booster that is not owned opens a confirmation over this
  // same screen, and the purchase waits for it.
  if (dialogUp()) return engine::tapButton(app(), "ConfirmButton");
  if (screen.markedItems().empty()) {
    // Take an owned booster, else buy the cheapest one the gems cover.
    BoosterItem* pick = nullptr;
    for (const auto& handle : screen.items) {
      BoosterItem* item = handle.get();
      if (item == nullptr) continue;
      if (DataItems::getInstance().getNum(item->itemId) > 0) {
        pick = item;
        break;
      }
      // Keeps the cheapest affordable booster seen so far. With 20 gems and prices 15, 10 and 25
      // the pick goes from 15 to 10, and 25 is passed over. An owned booster further down the list
      // still replaces it and ends the search.
      if (DataPlayer::getInstance().getNumGem() >= item->itemCfg.getPrice() &&
          (pick == nullptr || item->itemCfg.getPrice() < pick->itemCfg.getPrice())) {
        pick = item;
      }
    }
    // One attempt per fight. If the tap led to no marked booster, the next pass falls through to
    // FightButton instead of trying again.
    if (pick != nullptr && !boosterTried_) {
      boosterTried_ = true;
      return engine::tapButton(app(), pick->gameObject().name());
    }
  }
  return engine::tapButton(app(), "FightButton");
}

bool AutoplayPlayer::dialogUp() { return engine::isTappable(app(), "ConfirmButton"); }

bool AutoplayPlayer::actOnScreen() {
  fight::GameScreen* screen = ScreenSwitcher::currentScreen.get();
  if (screen == nullptr || screen->wasHidden()) return false;
  if (dynamic_cast<MainMenuScreen*>(screen)) return onMainMenu();
  if (dynamic_cast<AchievementsScreen*>(screen)) return onAchievements();
  if (dynamic_cast<ShopScreen*>(screen)) return onShop();
  if (dynamic_cast<LevelsScreen*>(screen)) {
    // Chores first: the menus after a fight go through the main menu.
    if (claimPending() || !shopVisited_) return engine::tapButton(app(), "BackButton");
    return chooseLevel();
  }
  if (dynamic_cast<HeroSelectionScreen*>(screen)) {
    // The story path passes this screen before the boosters, so the single booster attempt is
    // renewed here.
    boosterTried_ = false;
    return engine::tapButton(app(), "FightButton");
  }
  if (auto* boosters = dynamic_cast<BoosterScreen*>(screen)) return onBoosters(*boosters);
  if (auto* free = dynamic_cast<HeroSelectionFreeScreen*>(screen)) {
    if (free->heroId == 0 || free->opponentId == 0) return false;  // choices not applied yet
    return engine::tapButton(app(), "FightButton");
  }
  if (dynamic_cast<ResultsScreen*>(screen)) {
    // Clearing this also steers the story run: LevelsScreen goes back while the shop is unvisited,
    // which leads to the main menu, where the fight count is checked. Otherwise the run could go
    // from the map into another fight past the number asked for.
    shopVisited_ = false;
    shopAdWatched_ = false;
    return engine::tapButton(app(), "MapButton");
  }
  if (dynamic_cast<fight::StoryScreen*>(screen)) return engine::tapButton(app(), "BackToMainButton");
  return false;
}

void AutoplayPlayer::update() {
  // Comes before the early returns below, so a battle is hooked even while input is off or a fade
  // is running.
  watchBattle();
  const double now = engine::Time::realtime();
  const fight::GameScreen* screen = ScreenSwitcher::currentScreen.get();
  if (screen != lastScreen_) {
    lastScreen_ = screen;
    screenSince_ = now;
  }
  // A person waits for the picture and looks before tapping.
  if (!fight::FightMain::inputEnabled()) return;
  if (fight::ScreenFader::instance && fight::ScreenFader::instance->state().busy()) return;
  // Both waits must be over: the one since the screen appeared and the one since the last action.
  // A screen that appears at 10.0 is first tapped at 10.4 or later; after a tap at 10.5 the next
  // one waits until 10.9.
  if (now - screenSince_ < kThinkSeconds || now - lastActionAt_ < kThinkSeconds) return;
  if (actOnScreen()) lastActionAt_ = now;
}

}  // namespace velkan
