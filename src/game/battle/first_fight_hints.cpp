/*
 * Turns fight events into a four-step checklist and shows the steps still open as lines of text in
 * a box on the main canvas. start() subscribes to the battle's input, move and block events, which
 * feed the lesson, and builds the box. update() then polls the lesson, the input device and
 * whether the box may show, and calls refresh() when one of them differs from what is on screen.
 * The event handlers write only to the lesson, so the labels follow at a later update().
 */
#include "game/battle/first_fight_hints.h"

#include <algorithm>

#include "engine/app.h"
#include "engine/game_object.h"
#include "engine/prefs.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_panel.h"
#include "fight/main/fight_main.h"
#include "fight/records/character_info.h"
#include "fight/records/fight_globals.h"
#include "fight/records/texts.h"
#include "fight/session/battle_hub.h"
#include "fight/session/fight_session.h"
#include "fight/session/touch_controls_bridge.h"
#include "fight/sim/fight_sim.h"
#include "game/battle/move_notation.h"
#include "game/battle/velkan_battle.h"
#include "game/data/data_levels.h"

namespace velkan {
namespace {

// Under the HUD at the upper left, clear of the fighters.
constexpr engine::Rect kBox{30.0f, 190.0f, 590.0f, 166.0f};
// Both the height of a label and the spacing of the hint lines: the four start at y 42, 70, 98 and
// 126, and the last ends at 154, inside the box's 166.
constexpr float kLineHeight = 28.0f;

// Relies on ControlAction listing its button actions in a row from LightPunch, in the order of
// fight::Button: button value 2 maps to the action two places after LightPunch. Reordering either
// enum alone would make the hints name the wrong binding.
ControlAction actionOf(fight::Button button) {
  return static_cast<ControlAction>(static_cast<int>(ControlAction::LightPunch) + static_cast<int>(button));
}

// The hero's first special entered with a motion, if any.
const fight::Move* firstSpecial(const fight::FighterData* hero) {
  if (!hero) return nullptr;
  // The result points into hero->moves, so it holds only while that list is left unchanged. Moves
  // without a button are skipped, since the hint has to name one.
  for (const fight::Move& m : hero->moves) {
    if (m.input.motion != fight::Motion::None && !m.input.super && m.input.buttons != 0) return &m;
  }
  return nullptr;
}

// Tests the mask from bit 0 up, so the lowest button wins: a mask of 6 (bits 1 and 2) gives button
// 1. LightPunch is the answer when no known bit is set.
fight::Button firstButton(const fight::Move& move) {
  for (int b = 0; b < fight::kButtonCount; ++b) {
    if (move.input.buttons & (1u << b)) return static_cast<fight::Button>(b);
  }
  return fight::Button::LightPunch;
}

const char* touchCaption(fight::Button button) {
  // Indexed by the button's value, so the captions must keep the order of fight::Button.
  static constexpr const char* kCaptions[] = {"LP", "HP", "LK", "HK", "SP"};
  return kCaptions[static_cast<int>(button)];
}

// Gives 0 for a null or unmatched character, a number the lesson's handlers ignore. The
// character's own playerNum decides first; failing that, it is compared by address with the two
// configured characters.
int playerOf(const fight::CharacterInfo* character) {
  if (!character) return 0;
  if (character->playerNum == 1 || character->playerNum == 2) return character->playerNum;
  const fight::GlobalConfig& cfg = fight::FightMain::globals().config;
  if (character == cfg.player1Character.get()) return 1;
  if (character == cfg.player2Character.get()) return 2;
  return 0;
}

}  // namespace

// --- the checklist ---

void FirstFightLesson::onInput(const fight::InputCommand& command, int player) {
  if (player == 1 && command.x != 0) done_[kMove] = true;
}

void FirstFightLesson::onMove(const fight::Move& move, int player) {
  if (player != 1) return;
  // Any one of the three marks makes the move a special. A move ticks a single step, so a special
  // leaves kAttack open until a plain attack is started.
  const bool special = move.input.special || move.input.super || move.input.motion != fight::Motion::None;
  done_[special ? kSpecial : kAttack] = true;
}

void FirstFightLesson::onBlocked(int attacker) {
  if (attacker == 2) done_[kBlock] = true;
}

bool FirstFightLesson::finished() const {
  return std::all_of(done_.begin(), done_.end(), [](bool d) { return d; });
}

std::string FirstFightLesson::hint(Step step, engine::InputDevice device, const ControlBindings& bindings,
                                   const fight::FighterData* hero) {
  const bool touch = device == engine::InputDevice::Pointer;
  // Every device but the gamepad, None included, gets the keyboard bindings here; for Pointer the
  // touch texts below are used instead.
  const ControlDevice kind = device == engine::InputDevice::Gamepad ? ControlDevice::Pad : ControlDevice::Keyboard;
  auto bound = [&](ControlAction a) { return bindings.describe(1, kind, a); };
  // With no hero, or none of its moves fitting, the example becomes Qcf with light punch, so the
  // line still names a complete input.
  const fight::Move* special = firstSpecial(hero);
  const fight::Button button = special ? firstButton(*special) : fight::Button::LightPunch;
  const std::string motion = MoveNotation::motion(special ? special->input.motion : fight::Motion::Qcf);
  switch (step) {
    case kMove:
      if (touch) return fight::text("hints.touch.move");
      return fight::text("hints.move", {{"%left%", bound(ControlAction::Left)},
                                        {"%right%", bound(ControlAction::Right)},
                                        {"%up%", bound(ControlAction::Up)},
                                        {"%down%", bound(ControlAction::Down)}});
    case kBlock:
      if (touch) return fight::text("hints.touch.block");
      // Back is shown as the Left binding, which points away from the opponent while player 1
      // stands on the left.
      return fight::text("hints.block", {{"%back%", bound(ControlAction::Left)}, {"%down%", bound(ControlAction::Down)}});
    case kAttack:
      if (touch) return fight::text("hints.touch.attack");
      return fight::text("hints.attack", {{"%lp%", bound(ControlAction::LightPunch)},
                                          {"%hp%", bound(ControlAction::HeavyPunch)},
                                          {"%lk%", bound(ControlAction::LightKick)},
                                          {"%hk%", bound(ControlAction::HeavyKick)}});
    case kSpecial:
      if (touch) return fight::text("hints.touch.special", {{"%motion%", motion}, {"%button%", touchCaption(button)}});
      return fight::text("hints.special", {{"%motion%", motion}, {"%button%", bound(actionOf(button))}});
    case kSteps:
      break;
  }
  return {};
}

std::vector<std::string> FirstFightLesson::hints(engine::InputDevice device, const ControlBindings& bindings,
                                                 const fight::FighterData* hero) const {
  std::vector<std::string> out;
  for (int s = 0; s < kSteps; ++s) {
    // Finished steps leave no gap: with kMove and kAttack done, the list holds the block hint at 0
    // and the special hint at 1.
    if (!done_[static_cast<std::size_t>(s)]) out.push_back(hint(static_cast<Step>(s), device, bindings, hero));
  }
  return out;
}

// --- the component ---

bool FirstFightHints::wanted() {
  const fight::FightGlobals& g = fight::FightMain::globals();
  return fight::FightMain::gameMode() == fight::GameMode::StoryMode && g.currentLevelCode == kFirstLevel &&
         !DataLevels::getInstance().hasPassedLevel(kFirstLevel);
}

void FirstFightHints::start() {
  VelkanBattle* battle = VelkanBattle::instance;
  engine::GameObject* canvas = fight::FightMain::mainCanvas();
  if (!battle || !canvas || !wanted()) return;
  active_ = true;
  // Loaded once, so the hints keep naming the bindings stored when the fight began.
  bindings_ = ControlBindings::load(app().prefs());
  // The handlers hold a handle instead of a bare pointer because they are not removed from the
  // battle's events here: one that runs after this component is gone gets null and does nothing.
  engine::Handle<FirstFightHints> self(this);
  battle->OnInput.add([self](const fight::InputCommand& command, int player) {
    if (FirstFightHints* h = self.get()) h->lesson_.onInput(command, player);
  });
  battle->OnMove.add([self](const fight::Move* move, fight::CharacterInfo* who) {
    if (FirstFightHints* h = self.get(); h && move) h->lesson_.onMove(*move, playerOf(who));
  });
  battle->OnBlock.add([self](const fight::HitBox*, const fight::Move*, fight::CharacterInfo* attacker) {
    if (FirstFightHints* h = self.get()) h->lesson_.onBlocked(playerOf(attacker));
  });
  build(*canvas);
}

void FirstFightHints::onDestroy() {
  // The box hangs under the main canvas, so it is taken down explicitly. The handle is empty if
  // start() returned before building it.
  if (engine::GameObject* box = box_.get()) box->destroy();
}

void FirstFightHints::build(engine::GameObject& canvas) {
  engine::GameObject& box = canvas.createChild("FirstFightHints");
  engine::RectTransform::of(box).place({0.0f, 0.0f}, kBox.size(), kBox.min());
  box.addComponent<engine::UiPanel>(engine::Color{0, 0, 0, 150}, 12.0f).setRaycastTarget(false);
  box_ = &box;
  auto addLine = [&box](const std::string& name, float y, float size) -> engine::UiLabel& {
    engine::GameObject& o = box.createChild(name);
    engine::RectTransform::of(o).place({0.0f, 0.0f}, {kBox.w - 28.0f, kLineHeight}, {14.0f, y});
    engine::UiLabel& label = o.addComponent<engine::UiLabel>("", size);
    label.setAlignment(engine::TextAlign::Left).setWordWrap(false);
    label.setRaycastTarget(false);
    return label;
  };
  addLine("HintsTitle", 8.0f, 20.0f).setText(fight::text("hints.title")).setColor(engine::Color{250, 210, 90, 255});
  for (int i = 0; i < FirstFightLesson::kSteps; ++i) {
    lines_.emplace_back(&addLine("Hint" + std::to_string(i), 42.0f + i * kLineHeight, 20.0f));
  }
  refresh();
}

void FirstFightHints::update() {
  if (!active_) return;
  engine::InputDevice device = app().input().lastDevice();
  if (device == engine::InputDevice::None) device = engine::InputDevice::Keyboard;
  std::array<bool, FirstFightLesson::kSteps> done{};
  for (int s = 0; s < FirstFightLesson::kSteps; ++s) {
    done[static_cast<std::size_t>(s)] = lesson_.done(static_cast<FirstFightLesson::Step>(s));
  }
  const bool visible = box_.get() && box_->activeSelf();
  const bool wanted = !lesson_.finished() && fight::TouchControlsBridge::shouldShow(fight::BattleHub::instance());
  // Setting texts is skipped while nothing differs from the last refresh. The visibility test is
  // needed besides the other two, because a pause changes neither the device nor the checklist.
  // The first update() gets past this line, as shownFor_ starts as None and device no longer can
  // be.
  if (device == shownFor_ && done == shownDone_ && visible == wanted) return;
  // Stored before the call because refresh() reads the device from shownFor_.
  shownFor_ = device;
  shownDone_ = done;
  refresh();
}

void FirstFightHints::refresh() {
  engine::GameObject* box = box_.get();
  if (!box) return;
  // Only over the running fight: never over the pause menu, the revive
  // offer or the results.
  const bool show = !lesson_.finished() && fight::TouchControlsBridge::shouldShow(fight::BattleHub::instance());
  if (box->activeSelf() != show) box->setActive(show);
  if (!show) return;
  fight::FightGlobals& g = fight::FightMain::globals();
  const fight::FighterData* hero = g.session ? &g.session->sim().data(1) : nullptr;
  const engine::InputDevice device = shownFor_ == engine::InputDevice::None ? engine::InputDevice::Keyboard : shownFor_;
  const std::vector<std::string> hints = lesson_.hints(device, bindings_, hero);
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (engine::UiLabel* l = lines_[i].get()) l->setText(i < hints.size() ? hints[i] : "");
  }
}

std::vector<std::string> FirstFightHints::shownHints() const {
  std::vector<std::string> out;
  const engine::GameObject* box = box_.get();
  if (!box || !box->activeSelf()) return out;
  for (const auto& line : lines_) {
    if (const engine::UiLabel* l = line.get(); l && !l->text().empty()) out.push_back(l->text());
  }
  return out;
}

}  // namespace velkan
