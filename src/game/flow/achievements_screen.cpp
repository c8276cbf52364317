/*
 * Shows the achievements as a grid of cards and lets the player claim the next tier of each.
 * build() lays out the fixed widgets with their changing texts left empty; start() posts the owned
 * hero count and then Refresh() fills every card from DataAchieve. Widgets are not kept as
 * pointers but found again by name, so the names made in buildCard and those looked up in
 * refreshCard must stay the same. A click goes through ClaimNext to AchieveClaim and ends in
 * another Refresh(), so the cards follow the stored state.
 */
#include "game/flow/achievements_screen.h"

#include <exception>
#include <string>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_panel.h"
#include "fight/screens/screen_widgets.h"
#include "game/config/level_config.h"
#include "game/config/velkan_game_config.h"
#include "game/data/achieve_claim.h"
#include "game/data/achieve_type.h"
#include "game/data/data_achieve.h"
#include "game/flow/hero_selection_item.h"
#include "game/flow/screen_switcher.h"
#include "game/ui/menu_widgets.h"
#include "game/ui/ui_controller.h"
#include "fight/records/texts.h"

namespace velkan {
namespace {

constexpr engine::Vec2 kCardSize{600.0f, 104.0f};
constexpr engine::Color kClaimed = menu::kGold;
constexpr engine::Color kReached{90, 200, 110, 255};
constexpr engine::Color kOpen{70, 72, 96, 255};

// Two columns, filled row by row: index 3 is column 1, row 1, centred at (950, 302). The steps of
// 620 and 112 leave gaps of 20 and 8 around a 600 by 104 card.
engine::Vec2 cardCenter(std::size_t index) {
  const float column = static_cast<float>(index % 2);
  const float row = static_cast<float>(index / 2);
  return {330.0f + column * 620.0f, 190.0f + row * 112.0f};
}

// The type is the card's identity, so two configs of one type would both refresh the same card.
std::string cardName(std::int32_t type) { return "Achieve_" + std::to_string(type); }

// A missing object or label is skipped silently, so a misspelt name shows up only as a text that
// stays empty.
void setText(engine::GameObject& card, const std::string& name, const std::string& text) {
  if (engine::GameObject* object = card.findDescendant(name)) {
    if (auto* label = object->getComponent<engine::UiLabel>()) label->setText(text);
  }
}

void buildCard(engine::GameObject& root, engine::Handle<AchievementsScreen> screen, const AchieveConfig& config,
               std::size_t index) {
  engine::GameObject& card =
      menu::addBox(root, cardName(config.type), cardCenter(index), kCardSize, menu::kPanelColor, 12.0f);
  // Left: the title with its tier marks, the next tier's text, the progress
  // in words; right: the reward above the claim button (room between them
  // for the button's focus ring).
  menu::addText(card, "CardTitle", AchievementsScreen::titleOf(config), {125.0f, 20.0f}, {230.0f, 30.0f}, 24.0f, menu::kGold)
      .setAlignment(engine::TextAlign::Left);
  for (std::size_t i = 0; i < config.subList.size(); ++i) {
    // The marks start right of the title, which ends at x 240, and sit 20 apart with a width of
    // 14.
    menu::addBox(card, "Tier_" + std::to_string(config.type) + "_" + std::to_string(i),
                 {258.0f + 20.0f * static_cast<float>(i), 20.0f}, {14.0f, 14.0f}, kOpen, 7.0f);
  }
  menu::addText(card, "CardDesc", "", {215.0f, 51.0f}, {410.0f, 26.0f}, 20.0f).setAlignment(engine::TextAlign::Left);
  menu::addText(card, "CardProgress", "", {215.0f, 80.0f}, {410.0f, 26.0f}, 20.0f)
      .setAlignment(engine::TextAlign::Left);
  menu::addText(card, "CardReward", "", {510.0f, 22.0f}, {160.0f, 26.0f}, 20.0f, menu::kGold);
  // The click handler outlives this call, so it captures the type by value instead of the config
  // reference.
  const std::int32_t type = config.type;
  fight::addButton(card, "ClaimButton_" + std::to_string(type), fight::text("achievements.claim"), {510.0f, 72.0f},
                   [screen, type] {
                     // The handle is resolved at click time; when it gives null the click does
                     // nothing.
                     if (AchievementsScreen* s = screen.get()) {
                       menu::playButton();
                       s->ClaimNext(type);
                     }
                   },
                   {150.0f, 40.0f});
  // Shares its centre with the claim button; refreshCard leaves this text empty whenever the
  // button is active, so the two don't overlap.
  menu::addText(card, "CardStatus", "", {510.0f, 72.0f}, {160.0f, 30.0f}, 20.0f);
}

}  // namespace

void AchievementsScreen::build(engine::GameObject& root) {
  fight::addBackdrop(root, engine::Color{20, 24, 40, 255});
  fight::addTitle(root, fight::text("mainMenu.achievements"));
  // Added before the cards because their buttons capture a handle to it.
  AchievementsScreen& screen = root.addComponent<AchievementsScreen>();
  engine::Handle<AchievementsScreen> self(&screen);
  std::size_t shown = 0;
  for (const AchieveConfig& config : VelkanGameConfig::config().AchievesConfig) {
    // A config that is not offered takes no slot, since shown advances only when a card is built.
    // Ten cards make five rows; further configs get no card, and refreshCard returns early for
    // them.
    if (offered(config) && shown < 10) buildCard(root, self, config, shown++);
  }
  menu::addGemsAndBack(root, [self] {
    if (AchievementsScreen* s = self.get()) s->GoBack();
  });
}

const fight::ScreenTemplate& AchievementsScreen::screenTemplate() {
  static const fight::ScreenTemplate kTemplate("AchievementsScreen", &AchievementsScreen::build);
  return kTemplate;
}

void AchievementsScreen::StartAchievementsScreen(float fadeTime) {
  ScreenSwitcher::StartScreen(screenTemplate(), fadeTime);
}

bool AchievementsScreen::offered(const AchieveConfig& config) {
  // Nothing in the game shares it or connects an account: those could never be reached.
  const auto type = static_cast<AchieveType>(config.type);
  return type != AchieveType::FB_SHARE && type != AchieveType::FB_CONNECT;
}

std::string AchievementsScreen::titleOf(const AchieveConfig& config) {
  return fight::textOr("achieve." + std::to_string(config.type) + ".title", config.title);
}

// idx counts from zero but the text keys count from one: type 3 with idx 0 looks for
// "achieve.3.tier1". An idx without a tier means that every tier has been claimed.
std::string AchievementsScreen::tierText(const AchieveConfig& config, std::int32_t idx) {
  const AchieveSubConfig* tier = config.getSub(idx);
  if (tier == nullptr) return fight::text("achievements.allClaimed");
  const std::string prefix = "achieve." + std::to_string(config.type);
  const std::string own = prefix + ".tier" + std::to_string(idx + 1);
  if (fight::Texts::getInstance().has(own)) return fight::text(own);
  // A tier without a text of its own reads the achievement's.
  if (tier->desc.empty() || tier->desc == config.desc) return fight::textOr(prefix + ".desc", config.desc);
  return tier->desc;
}

std::string AchievementsScreen::levelText(std::int32_t code) {
  return fight::text("achievements.levelName", {{"%chapter%", fight::format::count(LevelConfig::chapterOf(code))},
                                                {"%level%", fight::format::count(LevelConfig::numberOf(code))}});
}

// idx is the next unclaimed tier; without one, the count and best-time forms drop the goal.
std::string AchievementsScreen::progressText(const AchieveConfig& config, std::int32_t progress, std::int32_t idx) {
  using fight::format::count;
  const AchieveSubConfig* tier = config.getSub(idx);
  // Tested before countType because progress here is a level code, which would make no sense
  // printed as a count or as seconds.
  if (static_cast<AchieveType>(config.type) == AchieveType::LEVEL_PASS) {
    // The tier's text names the goal ("Finish chapter 2"); the progress names the furthest level.
    const std::string reached = progress > 0 ? levelText(progress) : fight::text("achievements.noLevelYet");
    return fight::text("achievements.levelReached", {{"%reached%", reached}});
  }
  if (config.countType == AchieveCountType::SMALL) {
    // The smallest value posted: seconds of a won fight, none before the first win.
    const std::string best = progress > 0 ? fight::format::seconds(progress) : fight::text("achievements.noneYet");
    if (tier == nullptr) return fight::text("achievements.best", {{"%best%", best}});
    return fight::text("achievements.bestAndGoal", {{"%best%", best}, {"%goal%", fight::format::seconds(tier->goal)}});
  }
  if (tier == nullptr) return fight::text("achievements.count", {{"%count%", count(progress)}});
  return fight::text("achievements.countOfGoal", {{"%count%", count(progress)}, {"%goal%", count(tier->goal)}});
}

void AchievementsScreen::start() {
  // Heroes are won in the story as well as bought: the collector counts every hero the player can fight with.
  DataAchieve::getInstance().Post(AchieveType::BUY_HERO, HeroSelectionItem::ownedHeroCount());
  // Runs after the post, so the cards read the progress as that post left it.
  Refresh();
}

void AchievementsScreen::Refresh() {
  for (const AchieveConfig& config : VelkanGameConfig::config().AchievesConfig) {
    if (offered(config)) refreshCard(config);
  }
}

void AchievementsScreen::refreshCard(const AchieveConfig& config) {
  engine::GameObject* card = gameObject().findDescendant(cardName(config.type));
  const DataAchieveItem* item = DataAchieve::getInstance().getItem(config.type);
  if (card == nullptr) return;
  const std::int32_t progress = item ? item->progress : 0;
  // claimIdx is both the number of tiers claimed and the index of the next one. An achievement
  // without a stored item shows its first tier at zero progress.
  const std::int32_t next = item ? item->claimIdx : 0;
  const AchieveSubConfig* tier = config.getSub(next);
  setText(*card, "CardDesc", tierText(config, next));
  setText(*card, "CardProgress", progressText(config, progress, next));
  setText(*card, "CardReward", tier ? fight::format::counted(tier->reward, "unit.gems") : "");
  for (std::int32_t i = 0; i < static_cast<std::int32_t>(config.subList.size()); ++i) {
    engine::GameObject* mark = card->findDescendant("Tier_" + std::to_string(config.type) + "_" + std::to_string(i));
    auto* panel = mark ? mark->getComponent<engine::UiPanel>() : nullptr;
    if (panel == nullptr) continue;
    // With three tiers, claimIdx 1 and progress that reaches only the second goal, the marks turn
    // claimed, reached and open.
    panel->setColor(i < next ? kClaimed : AchieveClaim::reached(config, progress, i) ? kReached : kOpen);
  }
  // Without a stored item the button stays hidden, in line with ClaimNext, which refuses that
  // case.
  const bool claimable = item != nullptr && AchieveClaim::reached(config, progress, next);
  if (engine::GameObject* button = card->findDescendant("ClaimButton_" + std::to_string(config.type))) {
    button->setActive(claimable);
  }
  setText(*card, "CardStatus", claimable ? "" : fight::text(tier ? "achievements.inProgress" : "achievements.done"));
}

bool AchievementsScreen::ClaimNext(std::int32_t type) {
  const DataAchieveItem* item = DataAchieve::getInstance().getItem(type);
  // Unlike in refreshCard, a missing item gives -1 here, so it is refused rather than taken for
  // the first tier.
  const std::int32_t idx = item ? item->claimIdx : -1;
  // The goal is checked here: the store's Claim only keeps the order.
  if (idx < 0 || AchieveClaim::claimableTier(type) != idx) return false;
  bool claimed = false;
  try {
    // Any other result returns false without a message; only an exception is logged and shown in a
    // dialog, if a UIController exists.
    claimed = AchieveClaim::claim(type, idx) == AchieveClaim::Result::Claimed;
  } catch (const std::exception& e) {
    engine::Log::error(std::string("AchievementsScreen: Could not save the claim: ") + e.what());
    if (UIController::instance) UIController::instance->ShowMsgDialog(fight::text(kNotSaved, {{"%error%", e.what()}}), 3);
  }
  // Also runs after a failed claim, so the card shows what the store holds now.
  Refresh();
  return claimed;
}

void AchievementsScreen::GoBack() {
  // A second press while the switch is under way must not start another one.
  if (closing_) return;
  closing_ = true;
  ScreenSwitcher::StartMainMenuScreen();
}

}  // namespace velkan
