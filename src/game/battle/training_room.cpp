/*
 * Runs the training room on top of a fight: it chooses player 2's commands, lists both players'
 * inputs, shows frame data and the lesson, refills life and gauge, and offers a menu. awake
 * creates the controller, start seats it and builds the interface. After that the controller asks
 * dummyCommand for commands, the battle's input event feeds onInput, fixedUpdate reads the
 * simulation, and update polls the menu key and redraws the texts. The menu's buttons change the
 * same fields that these read. Opening the menu holds the battle's time, and closing it or
 * destroying the room lets it go.
 */
#include "game/battle/training_room.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "engine/app.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_order.h"
#include "engine/ui/ui_panel.h"
#include "engine/prefs.h"
#include "fight/main/fight_main.h"
#include "fight/records/character_info.h"
#include "fight/records/fight_globals.h"
#include "fight/records/texts.h"
#include "fight/screens/screen_widgets.h"
#include "fight/session/fight_session.h"
#include "fight/session/player_controller.h"
#include "fight/sim/fight_sim.h"
#include "game/battle/battle_time.h"
#include "game/battle/move_list_panel.h"
#include "game/battle/move_notation.h"
#include "game/battle/velkan_battle.h"
#include "fight/records/texts.h"

namespace velkan {
namespace {

// Alpha 150 of 255 lets the fight show through the bars, unlike the menu's back.
constexpr engine::Color kPanel{0, 0, 0, 150};
// Opaque: a menu over the fight hides it (and the HUD) while it is open.
constexpr engine::Color kMenuBack{14, 16, 30, 255};
constexpr engine::Key kMenuKey = engine::Key::F4;

engine::UiLabel& addLabel(engine::GameObject& parent, const std::string& name, engine::Rect r, float size,
                          engine::TextAlign align = engine::TextAlign::Left) {
  engine::GameObject& o = parent.createChild(name);
  engine::RectTransform::of(o).place({0.0f, 0.0f}, r.size(), r.min());
  engine::UiLabel& label = o.addComponent<engine::UiLabel>("", size);
  label.setAlignment(align, engine::TextVAlign::Top).setWordWrap(false);
  label.setRaycastTarget(false);
  return label;
}

void setText(engine::GameObject* root, const char* name, const std::string& text) {
  // A missing root or child is passed over, so the refresh methods need not know which parts were
  // built.
  engine::GameObject* o = root ? root->findDescendant(name) : nullptr;
  if (!o) return;
  if (auto* label = o->getComponent<engine::UiLabel>()) label->setText(text);
  // A button's caption is a label of its own, reached through the button and not through the
  // object found by name.
  if (auto* button = o->getComponent<engine::UiButton>()) {
    if (engine::UiLabel* l = button->label()) l->setText(text);
  }
}

const char* difficultyName(fight::AiDifficulty d) {
  // Indexed by the enum's value, so the names must keep the order of AiDifficulty. refreshMenu
  // builds text keys from them, so changing a name changes its key too.
  static constexpr const char* kNames[] = {"very easy", "easy", "normal", "hard", "very hard", "impossible"};
  return kNames[static_cast<int>(d)];
}

}  // namespace

TrainingRoom* TrainingRoom::instance = nullptr;

fight::InputCommand TrainingDummyController::readCommand(fight::FightSim& sim, int player) {
  // The room decides on every call, so switching between dummy, CPU and lesson needs no new
  // controller in the seat.
  return room_->dummyCommand(sim, player);
}

bool TrainingRoom::wanted() {
  engine::App* app = engine::App::currentOrNull();
  // Both the mode and the preference must agree; a player who never chose an opponent gets "cpu"
  // and so no dummy.
  return app && fight::FightMain::gameMode() == fight::GameMode::TrainingRoom &&
         app->prefs().getString(kOpponentPref, "cpu") == "dummy";
}

void TrainingRoom::awake() {
  instance = this;
  controller_ = &gameObject().addComponent<TrainingDummyController>(*this);
  controller_->setPlayer(2);
  // Takes the counts as they stand, so that presses made before the room existed do not open the
  // menu on the first update.
  menuKeysSeen_ = app().input().pressCount(kMenuKey);
  padBackSeen_ = app().input().padPressCount(engine::PadButton::Back);
}

void TrainingRoom::start() {
  if (fight::PlayerController* seat = fight::FightMain::playerController(2)) seat->setCpuController(controller_);
  if (VelkanBattle* battle = VelkanBattle::instance) {
    // The callback keeps a handle and not a bare pointer: onDestroy does not remove it from the
    // battle's event, and once the room is gone the handle gives null and the call does nothing.
    engine::Handle<TrainingRoom> self(this);
    battle->OnInput.add([self](const fight::InputCommand& command, int player) {
      if (TrainingRoom* room = self.get()) room->onInput(command, player);
    });
  }
  if (engine::GameObject* canvas = fight::FightMain::mainCanvas()) buildUi(*canvas);
}

void TrainingRoom::onDestroy() {
  // Cleared only while it still points here, so a room that has taken over meanwhile keeps its
  // place.
  if (instance == this) instance = nullptr;
  // Without this, a room destroyed with its menu open would leave the battle's time paused.
  releaseHold();
  // These objects are children of the canvas, not of the room, so they do not go with it and are
  // destroyed one by one.
  if (engine::GameObject* ui = ui_.get()) ui->destroy();
  if (engine::GameObject* menu = menu_.get()) menu->destroy();
  if (engine::GameObject* list = moveList_.get()) list->destroy();
  if (engine::GameObject* box = lessonBox_.get()) box->destroy();
}

fight::FightSim* TrainingRoom::sim() const {
  fight::FightGlobals& g = fight::FightMain::globals();
  // Looked up on each call and never stored, because there may be no session yet; callers must
  // expect null.
  return g.session ? &g.session->sim() : nullptr;
}

fight::InputCommand TrainingRoom::dummyCommand(fight::FightSim& sim, int player) {
  // The order is the priority: a running lesson overrides both the CPU and the dummy's settings.
  // Once it is finished, the control chosen in the menu takes over again.
  if (lesson_ && !lesson_->finished()) return lesson_->dummyCommand(sim);
  // If the CPU is chosen but was not built, the dummy answers instead.
  if (control_ == Control::Cpu && cpu_) return cpu_->decide(sim, player);
  return dummy_.decide(sim, player);
}

void TrainingRoom::onInput(const fight::InputCommand& command, int player) {
  if (player != 1 && player != 2) return;
  auto& runs = inputs_[static_cast<std::size_t>(player - 1)];
  // Equal commands in a row share one entry. Holding right for 12 steps and then letting go for 3
  // leaves a run of 3 in front of a run of 12.
  if (!runs.empty() && runs.front().command == command) {
    ++runs.front().steps;
  } else {
    runs.push_front({command, 1});
    // Drops the oldest run, which is at the back since new ones enter at the front.
    if (runs.size() > kInputRows) runs.pop_back();
  }
  if (player == 1 && dummy_.recording()) {
    const fight::FightSim* s = sim();
    // The recording is kept relative to facing, so the facing must be that of the same moment; 1
    // is used when there is no simulation.
    dummy_.record(command, s ? s->fighter(1).facing : 1);
  }
}

std::string TrainingRoom::commandText(const fight::InputCommand& c) {
  // Screen directions as arrows, then the buttons.
  static constexpr const char* kArrows[3][3] = {
      {"\u2199", "\u2190", "\u2196"}, {"\u2193", "\u00b7", "\u2191"}, {"\u2198", "\u2192", "\u2197"}};
  // The first index is x, the second y, each shifted from -1..1 to 0..2: right and down (1, -1)
  // reads kArrows[2][0], the arrow down-right. A value outside that range would read past the
  // table.
  std::string text = kArrows[c.x + 1][c.y + 1];
  for (int b = 0; b < fight::kButtonCount; ++b) {
    if (c.held(static_cast<fight::Button>(b)))
      text += " " + std::string(fight::buttonName(static_cast<fight::Button>(b)));
  }
  return text;
}

std::vector<std::string> TrainingRoom::inputRows(int player) const {
  std::vector<std::string> rows;
  // Any number but 2 gives player 1's column. The runs are stored newest first, so the rows need
  // no sorting.
  for (const InputRun& run : inputs_[player == 2 ? 1 : 0]) {
    rows.push_back(std::to_string(run.steps) + "  " + commandText(run.command));
  }
  return rows;
}

std::vector<std::string> TrainingRoom::moveList(const fight::FighterData& data) {
  return MoveNotation::moveList(data);
}

void TrainingRoom::fixedUpdate() {
  fight::FightSim* s = sim();
  if (!s) return;
  // The meter and the lesson read the step before the refill may change life or gauge.
  meter_.observe(*s);
  if (lesson_) lesson_->observe(*s);
  if (refill_) refillIfDue(*s);
}

void TrainingRoom::refillIfDue(fight::FightSim& s) {
  const bool calm = FrameMeter::actionable(s.fighter(1)) && FrameMeter::actionable(s.fighter(2));
  // A single step in which either fighter cannot act starts the count again, so a combo's damage
  // stays visible until both have been free for kRefillAfterSteps steps.
  quietSteps_ = calm ? quietSteps_ + 1 : 0;
  // Player 1's gauge does not wait for the calm: it is filled even in the middle of a combo, so
  // supers can be tried again at once. Player 2's gauge is left alone.
  if (s.fighter(1).gauge < fight::kMaxGauge) s.apply({fight::ControlKind::SetGauge, 1, false, false, fight::kMaxGauge});
  if (quietSteps_ < kRefillAfterSteps) return;
  for (std::uint8_t p = 1; p <= 2; ++p) {
    const std::int32_t full = s.data(p).lifePoints;
    // Compared first, so that no control is applied on the many steps where nothing is missing.
    if (s.fighter(p).life < full) s.apply({fight::ControlKind::SetLife, p, false, false, full});
  }
}

void TrainingRoom::update() {
  const engine::Input& input = app().input();
  const std::uint64_t keys = input.pressCount(kMenuKey);
  const std::uint64_t pad = input.padPressCount(engine::PadButton::Back);
  // Comparing counts catches a press that began and ended between two updates. Key and pad
  // together, or two presses at once (5 to 7), still toggle only once.
  if (keys != menuKeysSeen_ || pad != padBackSeen_) menuOpen() ? closeMenu() : openMenu();
  menuKeysSeen_ = keys;
  padBackSeen_ = pad;
  refreshUi();
}

// --- the menu ---

bool TrainingRoom::menuOpen() const {
  const engine::GameObject* menu = menu_.get();
  const engine::GameObject* list = moveList_.get();
  // The move list hides the menu while it is shown, so it has to count as open as well; otherwise
  // the menu key would open the menu over it instead of closing both.
  return (menu && menu->activeSelf()) || (list && list->activeSelf());
}

void TrainingRoom::openMenu() {
  engine::GameObject* menu = menu_.get();
  if (!menu) return;
  // The menu holds the fight itself: the pause screen, with its advertising,
  // is for leaving a fight, not for changing the dummy. Opened over a paused
  // fight, it leaves the pause as it is.
  if (VelkanBattle* battle = VelkanBattle::instance; battle && !battle->isPaused() && !heldByMenu_) {
    BattleTime::getInstance().setPaused(true);
    // Marks the pause as the menu's own, so that releaseHold never ends a pause made by something
    // else.
    heldByMenu_ = true;
  }
  menu->setActive(true);
  engine::bringToFront(*menu);
  refreshMenu();
}

void TrainingRoom::closeMenu() {
  // Hidden directly and not through the panel's close, which would bring the menu back.
  if (engine::GameObject* list = moveList_.get()) list->setActive(false);
  if (engine::GameObject* menu = menu_.get()) menu->setActive(false);
  releaseHold();
}

void TrainingRoom::releaseHold() {
  // closeMenu can run with nothing held, as in startLesson, where resetPosition has already closed
  // the menu; the second call ends here.
  if (!heldByMenu_) return;
  heldByMenu_ = false;
  BattleTime::getInstance().setPaused(false);
}

void TrainingRoom::showMoveList(bool show) {
  engine::GameObject* list = moveList_.get();
  auto* panel = list ? list->getComponent<MoveListPanel>() : nullptr;
  if (!panel) return;
  // One menu at a time: the list takes the menu's place and its Close brings the menu back.
  if (!show) {
    panel->close();
    return;
  }
  // The menu is hidden without closeMenu, so the hold stays and the fight does not run on behind
  // the list.
  if (engine::GameObject* menu = menu_.get()) menu->setActive(false);
  const fight::FightSim* s = sim();
  // The list shows player 1's moves, and is empty when there is no simulation.
  panel->open(s ? moveList(s->data(1)) : std::vector<std::string>{});
}

void TrainingRoom::cycleStance() {
  // 3 is the number of stances: Jump (2) goes to 3 % 3 = 0, Stand. A new stance needs a larger
  // modulus here, and cycleBlock's 4 depends on DummyBlock in the same way.
  dummy_.stance = static_cast<DummyStance>((static_cast<int>(dummy_.stance) + 1) % 3);
  refreshMenu();
}

void TrainingRoom::cycleBlock() {
  dummy_.block = static_cast<DummyBlock>((static_cast<int>(dummy_.block) + 1) % 4);
  refreshMenu();
}

void TrainingRoom::cycleControl() {
  // Dummy, then the CPU at every difficulty, then the dummy again.
  if (control_ == Control::Dummy) {
    control_ = Control::Cpu;
    // Set on every entry, because difficulty_ still holds the level at which the last round
    // through the CPU ended.
    difficulty_ = fight::AiDifficulty::VeryEasy;
  } else if (static_cast<int>(difficulty_) + 1 < fight::kAiDifficultyCount) {
    difficulty_ = static_cast<fight::AiDifficulty>(static_cast<int>(difficulty_) + 1);
  } else {
    control_ = Control::Dummy;
  }
  // A new CPU is built for each level, so nothing of the old one's state carries over; under dummy
  // control it stays empty.
  cpu_.reset();
  if (control_ == Control::Cpu) {
    const auto& character = fight::FightMain::config().player2Character;
    const fight::AiRuleSet* rules = nullptr;
    // The first rule set of player 2's character is used; with no character or no set, the CPU is
    // built with null rules.
    if (character && !character->aiInstructionsSet().empty()) {
      rules = fight::FightMain::ruleSetFor(character->aiInstructionsSet().front());
    }
    cpu_.emplace(rules, difficulty_, fight::AiBehaviour::Balanced);
  }
  refreshMenu();
}

void TrainingRoom::toggleRecording() {
  dummy_.recording() ? dummy_.stopRecording() : dummy_.startRecording();
  // Recording starts as the menu closes and the fight goes on.
  if (dummy_.recording()) closeMenu();
  refreshMenu();
}

void TrainingRoom::togglePlayback() {
  // With nothing recorded, setPlayback keeps playback off, and the refreshed caption shows that
  // since it reads the dummy's own state.
  dummy_.setPlayback(!dummy_.playback());
  refreshMenu();
}

void TrainingRoom::toggleRefill() {
  refill_ = !refill_;
  refreshMenu();
}

void TrainingRoom::resetPosition(int corner) {
  // The corner is -1 for the left, 0 for the middle and 1 for the right, as buildMenu's reset
  // buttons pass it.
  if (fight::FightSim* s = sim()) s->apply({fight::ControlKind::PlaceFighters, 2, false, false, corner});
  // The input columns start afresh with the new position, even when there was no simulation to
  // move.
  inputs_ = {};
  closeMenu();
}

void TrainingRoom::refreshMenu() {
  engine::GameObject* menu = menu_.get();
  if (!menu) return;
  // The stored names ("Stand", "very hard") pick the text in the player's language.
  auto named = [](const std::string& group, std::string_view name) {
    std::string key = "training." + group + ".";
    // "very hard" in group "level" becomes training.level.very_hard. The cast to unsigned char is
    // needed because tolower is undefined for negative values.
    for (char c : name) key += c == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return fight::textOr(key, name);
  };
  const auto onOff = [](bool on) { return fight::text(on ? "on" : "off"); };
  setText(menu, "DummyStanceButton",
          fight::text("training.stance", {{"%stance%", named("stance", TrainingDummy::stanceName(dummy_.stance))}}));
  setText(menu, "DummyBlockButton",
          fight::text("training.block", {{"%block%", named("block", TrainingDummy::blockName(dummy_.block))}}));
  setText(menu, "DummyControlButton",
          control_ == Control::Dummy
              ? fight::text("training.controlDummy")
              : fight::text("training.controlCpu", {{"%level%", named("level", difficultyName(difficulty_))}}));
  // This caption names what a press will do, while the playback and refill captions show the
  // present state.
  setText(menu, "RecordButton", fight::text(dummy_.recording() ? "training.stopRecording" : "training.record"));
  setText(menu, "PlaybackButton",
          fight::text("training.playback", {{"%state%", onOff(dummy_.playback())},
                                            {"%steps%", fight::format::count(dummy_.recordedSteps())}}));
  setText(menu, "RefillButton", fight::text("training.refill", {{"%state%", onOff(refill_)}}));
}

// --- the overlay ---

void TrainingRoom::refreshUi() {
  engine::GameObject* ui = ui_.get();
  if (!ui) return;
  // Each column says whose inputs it lists, newest first.
  auto join = [](const char* header, const std::vector<std::string>& rows) {
    std::string text = std::string(header) + "\n";
    for (const std::string& r : rows) text += r + "\n";
    return text;
  };
  const std::string p1 = fight::text("training.inputs", {{"%player%", "1"}});
  const std::string p2 = fight::text("training.inputs", {{"%player%", "2"}});
  setText(ui, "TrainingInputs1", join(p1.c_str(), inputRows(1)));
  setText(ui, "TrainingInputs2", join(p2.c_str(), inputRows(2)));
  // The hint stands in until the meter has a first move to describe.
  setText(ui, "TrainingFrameData",
          meter_.lastMove() ? FrameMeter::describe(*meter_.lastMove()) : fight::text("training.frameDataHint"));
  const ComboData& combo = meter_.lastCombo();
  std::string status = fight::text("training.combo", {{"%hits%", fight::format::counted(combo.hits, "training.hits")},
                                                      {"%damage%", fight::format::count(combo.damage)}});
  if (dummy_.recording()) {
    status += fight::text("training.recording", {{"%steps%", fight::format::count(dummy_.recordedSteps())}});
  }
  setText(ui, "TrainingCombo", status + fight::text("training.menuKey"));
  if (engine::GameObject* box = lessonBox_.get()) {
    // A finished lesson still has a value, so the box stays up with its closing text.
    box->setActive(lesson_.has_value());
    if (lesson_) {
      const fight::FightSim* s = sim();
      setText(box, "TrainingLessonTitle", lesson_->title());
      setText(box, "TrainingLessonStep", lesson_->instruction(s ? &s->data(1) : nullptr));
    }
  }
}

void TrainingRoom::startLesson() {
  // Replaces a lesson in progress too, so the button always starts again from the first step.
  lesson_.emplace();
  resetPosition(0);
  closeMenu();
}

void TrainingRoom::buildLessonBox(engine::GameObject& canvas) {
  engine::GameObject& box = canvas.createChild("TrainingLesson");
  engine::RectTransform::of(box).place({0.0f, 0.0f}, {760.0f, 84.0f}, {260.0f, 186.0f});
  box.addComponent<engine::UiPanel>(kPanel, 10.0f).setRaycastTarget(false);
  addLabel(box, "TrainingLessonTitle", {16.0f, 8.0f, 728.0f, 28.0f}, 20.0f, engine::TextAlign::Center)
      .setColor(engine::Color{250, 210, 90, 255});
  addLabel(box, "TrainingLessonStep", {16.0f, 42.0f, 728.0f, 30.0f}, 20.0f, engine::TextAlign::Center);
  lessonBox_ = &box;
  // Hidden until refreshUi finds a lesson.
  box.setActive(false);
}

void TrainingRoom::buildUi(engine::GameObject& canvas) {
  buildLessonBox(canvas);
  buildOverlay(canvas);
  buildMenu(canvas);
  buildMoveList(canvas);
  // Has to come after buildMenu, whose buttons carry only their object names until their captions
  // are filled in here.
  refreshMenu();
}

void TrainingRoom::buildOverlay(engine::GameObject& canvas) {
  engine::GameObject& ui = canvas.createChild("TrainingOverlay");
  engine::RectTransform::of(ui).stretch();
  ui_ = &ui;
  addLabel(ui, "TrainingInputs1", {20.0f, 150.0f, 220.0f, 400.0f}, 20.0f);
  addLabel(ui, "TrainingInputs2", {1040.0f, 150.0f, 220.0f, 400.0f}, 20.0f, engine::TextAlign::Right);
  engine::GameObject& bar = ui.createChild("TrainingDataBar");
  // On the floor below the fighters' feet (they stand on y 600), never over them.
  engine::RectTransform::of(bar).place({0.0f, 0.0f}, {1100.0f, 54.0f}, {90.0f, 610.0f});
  bar.addComponent<engine::UiPanel>(kPanel, 10.0f).setRaycastTarget(false);
  addLabel(bar, "TrainingFrameData", {20.0f, 2.0f, 1060.0f, 26.0f}, 21.0f, engine::TextAlign::Center);
  addLabel(bar, "TrainingCombo", {20.0f, 28.0f, 1060.0f, 24.0f}, 20.0f, engine::TextAlign::Center);
  fight::addButton(ui, "TrainingMenuButton", fight::text("pause.training"), {1180.0f, 120.0f},
                   [self = engine::Handle<TrainingRoom>(this)] {
                     if (TrainingRoom* r = self.get()) r->openMenu();
                   },
                   {150.0f, 44.0f})
      .setNavRole(engine::UiNavRole::Skip);
}

void TrainingRoom::buildMenu(engine::GameObject& canvas) {
  engine::GameObject& menu = canvas.createChild("TrainingMenu");
  engine::RectTransform::of(menu).stretch();
  menu.addComponent<engine::UiPanel>(kMenuBack).setModal(true);
  menu_ = &menu;
  fight::addTitle(menu, fight::text("pause.training"));
  engine::Handle<TrainingRoom> self(this);
  struct Row {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing; the room is passed
    // in when the button is pressed.
    void (*action)(TrainingRoom&);
  };
  const Row rows[] = {
      {"DummyStanceButton", [](TrainingRoom& r) { r.cycleStance(); }},
      {"DummyBlockButton", [](TrainingRoom& r) { r.cycleBlock(); }},
      {"DummyControlButton", [](TrainingRoom& r) { r.cycleControl(); }},
      {"RecordButton", [](TrainingRoom& r) { r.toggleRecording(); }},
      {"PlaybackButton", [](TrainingRoom& r) { r.togglePlayback(); }},
      {"RefillButton", [](TrainingRoom& r) { r.toggleRefill(); }},
      {"MoveListButton", [](TrainingRoom& r) { r.showMoveList(true); }},
      {"HowToPlayButton", [](TrainingRoom& r) { r.startLesson(); }},
  };
  float y = 150.0f;
  for (const Row& row : rows) {
    // Copied for the button's callback, since the rows are local and gone by the time of a press.
    auto action = row.action;
    engine::UiButton& b = fight::addButton(menu, row.name, "", {420.0f, y},
                                           [self, action] {
                                             if (TrainingRoom* r = self.get()) action(*r);
                                           },
                                           {520.0f, 56.0f});
    // The name is a placeholder caption: refreshMenu replaces the first six, and the two lines
    // after the loop the others.
    b.setLabel(row.name, 24.0f);
    // The exact comparison holds for the first row alone: y starts as this same constant and only
    // grows.
    if (y == 150.0f) b.setNavRole(engine::UiNavRole::Primary);
    y += 66.0f;
  }
  setText(&menu, "MoveListButton", fight::text("pause.moveList"));
  setText(&menu, "HowToPlayButton", fight::text("training.howToPlay"));
  const struct {
    const char* name;
    const char* caption;
    int corner;
  } resets[] = {{"ResetMidButton", "training.resetMid", 0},
                {"ResetLeftButton", "training.resetLeft", -1},
                {"ResetRightButton", "training.resetRight", 1}};
  float ry = 150.0f;
  for (const auto& r : resets) {
    const int corner = r.corner;
    fight::addButton(menu, r.name, fight::text(r.caption), {960.0f, ry},
                     [self, corner] {
                       if (TrainingRoom* room = self.get()) room->resetPosition(corner);
                     },
                     {400.0f, 56.0f});
    ry += 66.0f;
  }
  // Level with the last row on the left: 150 + 7 * 66 = 612. A further row there would need this
  // moved to stay in line.
  fight::addButton(menu, "CloseButton", fight::text("common.close"), {960.0f, 612.0f},
                   [self] {
                     if (TrainingRoom* r = self.get()) r->closeMenu();
                   },
                   {400.0f, 56.0f});
  menu.setActive(false);
}

void TrainingRoom::buildMoveList(engine::GameObject& canvas) {
  engine::Handle<TrainingRoom> self(this);
  MoveListPanel& panel = MoveListPanel::build(canvas, [self] {
    // Closing the list returns to the menu with the fight still held; the handle is checked
    // because the menu may already be destroyed.
    if (TrainingRoom* r = self.get(); r && r->menu_.get()) r->menu_->setActive(true);
  });
  moveList_ = &panel.gameObject();
}

}  // namespace velkan
