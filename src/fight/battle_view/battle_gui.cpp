/*
 * Builds the fight's heads-up display and keeps it in step with the fight. build() creates the
 * named widgets and then the component, which subscribes to the BattleHub; the event handlers only
 * store values such as life, alerts and combos, play sounds or switch screens. Once a frame
 * update() runs the timeouts down and copies the stored values into the widgets, while
 * DoFixedUpdate() handles the pause keys. Widgets are found by name and cached, so the names given
 * in build() and awake() must agree.
 */
#include "fight/battle_view/battle_gui.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/app.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/renderer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_panel.h"
#include "fight/ports/ad_port.h"
#include "fight/session/battle_hub.h"
#include "fight/records/character_info.h"
#include "fight/records/fight_globals.h"
#include "fight/session/fighter_controller.h"
#include "fight/sim/move.h"
#include "fight/ports/screen_flow.h"
#include "fight/ports/screen_template.h"
#include "fight/ports/sound_port.h"

namespace fight {
namespace {

// Read from the configuration on every call, so a language selected later applies to the next text
// made.
const LanguageOptions& texts() { return globals().config.selectedLanguage; }

const engine::Color kBarBack{30, 30, 40, 220};
const engine::Color kLife{240, 200, 40, 255};
const engine::Color kGauge{60, 160, 255, 255};
const engine::Color kMarkerOff{60, 60, 70, 200};
const engine::Color kMarkerOn{250, 80, 60, 255};

// The prefix of every per-player widget name, used both where the widgets are made and where they
// are looked up.
std::string side(int player) { return player == 2 ? "P2" : "P1"; }

// A bar: a back panel with a fill child whose right (or left) anchor moves.
void addBar(engine::GameObject& parent, const std::string& name, engine::Vec2 anchor, engine::Vec2 size,
            engine::Vec2 pos, engine::Color color) {
  // The fill is a child of the back panel, so hiding "<name>Back" hides the whole bar.
  engine::GameObject& back = parent.createChild(name + "Back");
  engine::RectTransform::of(back).place(anchor, size, pos);
  back.addComponent<engine::UiPanel>(kBarBack, 4.0f);
  engine::GameObject& fill = back.createChild(name + "Fill");
  engine::RectTransform::of(fill).stretch(3.0f);
  fill.addComponent<engine::UiPanel>(color, 3.0f);
}

// Fill fraction of a bar; player 1's bar empties towards the centre (its
// right end stays), player 2's mirrors it.
void setFill(engine::GameObject* fill, float fraction, bool fromRight) {
  if (!fill) return;
  fraction = std::clamp(fraction, 0.0f, 1.0f);
  auto& rt = engine::RectTransform::of(*fill);
  // A fraction of 0.25 anchors the fill from 0.75 to 1 when it keeps its right end, and from 0 to
  // 0.25 when it keeps its left.
  if (fromRight) {
    rt.setAnchors({1.0f - fraction, 0.0f}, {1.0f, 1.0f});
  } else {
    rt.setAnchors({0.0f, 0.0f}, {fraction, 1.0f});
  }
  // The same 3-pixel inset addBar gives the fill; change both together.
  rt.setOffsets({3.0f, 3.0f}, {-3.0f, -3.0f});
}

const engine::Color kShadow{0, 0, 0, 230};
constexpr engine::Vec2 kShadowOffset{3.0f, 3.0f};

// A caption readable on any sky, the palest included: a dark copy of the
// text ("<name>Shadow") drawn first, a few pixels down and right, then the
// text itself ("<name>").
engine::GameObject& addShadowedLabel(engine::GameObject& root, const std::string& name, engine::Vec2 anchor,
                                     engine::Vec2 size, engine::Vec2 pos, float fontSize, engine::Color color,
                                     engine::TextAlign align = engine::TextAlign::Center) {
  engine::GameObject& shadow = root.createChild(name + "Shadow");
  engine::RectTransform::of(shadow).place(anchor, size, pos + kShadowOffset);
  shadow.addComponent<engine::UiLabel>("", fontSize, kShadow, align);
  engine::GameObject& face = root.createChild(name);
  engine::RectTransform::of(face).place(anchor, size, pos);
  face.addComponent<engine::UiLabel>("", fontSize, color, align);
  return face;
}

// The shadow a caption made by addShadowedLabel has, or nullptr.
engine::GameObject* shadowOf(engine::GameObject& object) {
  // The shadow is found by name among the caption's siblings, so renaming or moving a caption
  // alone would part it from its shadow.
  engine::GameObject* parent = object.parent();
  return parent ? parent->findChild(object.name() + "Shadow") : nullptr;
}

// Unchanged text returns early, which makes this cheap to call every frame. The shadow is written
// only when the caption changes, so text set on the label directly would leave the two different.
void setText(engine::GameObject* object, const std::string& text) {
  if (!object) return;
  auto* label = object->getComponent<engine::UiLabel>();
  if (label == nullptr || label->text() == text) return;
  label->setText(text);
  if (engine::GameObject* shadow = shadowOf(*object)) {
    if (auto* copy = shadow->getComponent<engine::UiLabel>()) copy->setText(text);
  }
}

// Like setText, this acts only on a change and takes the shadow along. Hiding a caption with
// setActive alone would leave its shadow on screen, and a later call here would see nothing to do.
void setVisible(engine::GameObject* object, bool visible) {
  if (!object || object->activeSelf() == visible) return;
  object->setActive(visible);
  if (engine::GameObject* shadow = shadowOf(*object)) shadow->setActive(visible);
}

}  // namespace

// The component is added last, so all widgets exist before it can look for one.
void BattleGUI::build(engine::GameObject& root) {
  engine::RectTransform::of(root).stretch();
  for (int p = 1; p <= 2; ++p) {
    const bool left = p == 1;
    // Player 2's side mirrors player 1's: the anchor moves to the right edge and x offsets change
    // sign, so a bar 40 units in from the left sits 40 in from the right.
    const float dir = left ? 1.0f : -1.0f;
    const float edge = left ? 0.0f : 1.0f;
    addBar(root, side(p) + "Life", {edge, 0.0f}, {500.0f, 34.0f}, {dir * 40.0f, 30.0f}, kLife);
    addBar(root, side(p) + "Gauge", {edge, 1.0f}, {300.0f, 16.0f}, {dir * 40.0f, -40.0f}, kGauge);
    addShadowedLabel(root, side(p) + "Name", {edge, 0.0f}, {400.0f, 30.0f}, {dir * 40.0f, 70.0f}, 24.0f,
                     engine::colors::kWhite, left ? engine::TextAlign::Left : engine::TextAlign::Right);
    // Markers run outwards from the centre, 26 apart: player 1's at -80, -106 and so on, player
    // 2's at 80, 106. All are made here but hidden; refreshSide shows as many as the round
    // settings need.
    for (int r = 1; r <= kMaxRoundMarkers; ++r) {
      engine::GameObject& marker = root.createChild(side(p) + "Round" + std::to_string(r));
      engine::RectTransform::of(marker).place({0.5f, 0.0f}, {18.0f, 18.0f},
                                              {-dir * (80.0f + 26.0f * static_cast<float>(r - 1)), 110.0f});
      marker.addComponent<engine::UiPanel>(kMarkerOff, 9.0f);
      marker.setActive(false);
    }
    engine::GameObject& combo = addShadowedLabel(root, side(p) + "Combo", {edge, 0.5f}, {300.0f, 60.0f},
                                                 {dir * 60.0f, -100.0f}, 40.0f, engine::Color{255, 230, 90, 255});
    setVisible(&combo, false);
    engine::GameObject& sideAlert = addShadowedLabel(root, side(p) + "Alert", {edge, 0.5f}, {300.0f, 50.0f},
                                                     {dir * 60.0f, -160.0f}, 32.0f, engine::Color{255, 255, 255, 255});
    setVisible(&sideAlert, false);
  }
  engine::GameObject& timer = root.createChild("Timer");
  engine::RectTransform::of(timer).place({0.5f, 0.0f}, {120.0f, 70.0f}, {0.0f, 20.0f});
  timer.addComponent<engine::UiPanel>(kBarBack, 10.0f);
  timer.addComponent<engine::UiLabel>("", 48.0f);
  // "Round 1", "Fight!", "K.O.": over the stage's sky, so shadowed.
  engine::GameObject& alert = addShadowedLabel(root, "Alert", {0.5f, 0.5f}, {900.0f, 120.0f}, {0.0f, -60.0f}, 84.0f,
                                               engine::Color{255, 240, 200, 255});
  setVisible(&alert, false);
  engine::GameObject& pause = root.createChild("PauseButton");
  engine::RectTransform::of(pause).place({0.5f, 0.0f}, {64.0f, 40.0f}, {0.0f, 140.0f});
  engine::UiButton& button = pause.addComponent<engine::UiButton>();
  button.setLabel("II", 24.0f);
  // The fighters' keys must never press it; Escape and Start pause instead.
  button.setNavRole(engine::UiNavRole::Skip);
  BattleGUI& gui = root.addComponent<BattleGUI>();
  // The callback holds a handle, not a plain pointer, so a click after the component is destroyed
  // does nothing.
  button.onClick.add([handle = engine::Handle<BattleGUI>(&gui)] {
    if (BattleGUI* g = handle.get()) g->pressPause();
  });
}

// Only the names are set here; widget() finds the objects when they are first needed. Round
// markers take consecutive slots from Slot::Round1, with r - 1 as the offset.
void BattleGUI::awake() {
  for (int p = 1; p <= 2; ++p) {
    const std::string s = side(p);
    widgets_[slotOf(p, Slot::LifeFill)].name = s + "LifeFill";
    widgets_[slotOf(p, Slot::GaugeBack)].name = s + "GaugeBack";
    widgets_[slotOf(p, Slot::GaugeFill)].name = s + "GaugeFill";
    widgets_[slotOf(p, Slot::Name)].name = s + "Name";
    widgets_[slotOf(p, Slot::Alert)].name = s + "Alert";
    widgets_[slotOf(p, Slot::Combo)].name = s + "Combo";
    for (int r = 1; r <= kMaxRoundMarkers; ++r)
      widgets_[slotOf(p, Slot::Round1, r - 1)].name = s + "Round" + std::to_string(r);
  }
  widgets_[kTimerSlot].name = "Timer";
  widgets_[kAlertSlot].name = "Alert";
  // The latch is resynced and the Start count noted at once, so keys pressed before the display
  // existed do not pause the fight.
  keys_ = std::make_unique<engine::StepLatch>(app().input());
  keys_->resync();
  padStartsSeen_ = app().input().padPressCount(engine::PadButton::Start);
  keysInput_ = &app().input();
}

// Enabling and showing can both happen, in either order; subscribe() and unsubscribe() each do
// nothing when already in the wanted state.
void BattleGUI::onEnable() { subscribe(); }
void BattleGUI::onDisable() { unsubscribe(); }
void BattleGUI::OnShow() { subscribe(); }
void BattleGUI::OnHide() { unsubscribe(); }

// The pause screen may hang under the main canvas rather than under this object, so it has to be
// destroyed separately.
void BattleGUI::onDestroy() {
  unsubscribe();
  if (GameScreen* pause = pauseScreen_.get()) pause->gameObject().destroy();
}

// Without a hub this returns with hub_ still null, and update() and DoFixedUpdate() try again.
// This lets the display be created before the fight.
void BattleGUI::subscribe() {
  if (hub_) return;
  BattleHub* hub = BattleHub::instance();
  if (!hub) return;
  hub_ = hub;
  // Tokens are stored by position, and unsubscribe() walks them in the same order. An event added,
  // removed or moved here needs the same change there, or handlers are removed with another
  // event's token; tokens_ must also have room for it.
  std::size_t i = 0;
  tokens_[i++] = hub->OnLifePointsChange.add([this](float v, CharacterInfo* p) { onLifePoints(v, p); });
  tokens_[i++] = hub->OnRoundBegins.add([this](int r) { onRoundBegins(r); });
  tokens_[i++] = hub->OnNewAlert.add([this](const std::optional<std::string>& t, CharacterInfo* p) { onAlert(t, p); });
  tokens_[i++] = hub->OnHit.add([this](const HitBox* b, const Move* m, CharacterInfo* p) { onHit(b, m, p); });
  tokens_[i++] = hub->OnBlock.add([this](const HitBox* b, const Move* m, CharacterInfo* p) { onBlock(b, m, p); });
  // A parry is treated as a block and plays the same sound.
  tokens_[i++] = hub->OnParry.add([this](const HitBox* b, const Move* m, CharacterInfo* p) { onBlock(b, m, p); });
  tokens_[i++] = hub->OnMove.add([this](const Move* m, CharacterInfo* p) { onMove(m, p); });
  // These events have no effect on the display, but their empty handlers still take a token each,
  // which unsubscribe() counts on.
  tokens_[i++] = hub->OnButton.add([](int, CharacterInfo*) {});
  tokens_[i++] = hub->OnBasicMove.add([](int, CharacterInfo*) {});
  tokens_[i++] = hub->OnBodyVisibilityChange.add([](const Move*, CharacterInfo*, const MoveEffect*, const HitBox*) {});
  tokens_[i++] = hub->OnParticleEffects.add([](const Move*, CharacterInfo*, const MoveEffect*) {});
  tokens_[i++] =
      hub->OnGameBegin.add([this](CharacterInfo* a, CharacterInfo* b, const StageOptions* s) { onGameBegin(a, b, s); });
  tokens_[i++] = hub->OnGameEnds.add([this](CharacterInfo* w, CharacterInfo* l) { onGameEnds(w, l); });
  tokens_[i++] = hub->OnRoundEnds.add([this](CharacterInfo* w, CharacterInfo* l) { onRoundEnds(w, l); });
  tokens_[i++] = hub->OnGamePaused.add([this](bool p) { onGamePaused(p); });
  tokens_[i++] = hub->OnTimer.add([this](float t) { onTimer(t); });
  tokens_[i++] = hub->OnTimeOver.add([this] { onTimeOver(); });
  tokens_[i++] = hub->OnInput.add([this](const InputCommand& c, int p) { onInput(c, p); });
}

void BattleGUI::unsubscribe() {
  if (!hub_) return;
  // The driver may already be gone (scene unload): only touch the live one.
  if (BattleHub::instance() == hub_) {
    BattleHub* h = hub_;
    std::size_t i = 0;
    h->OnLifePointsChange.remove(tokens_[i++]);
    h->OnRoundBegins.remove(tokens_[i++]);
    h->OnNewAlert.remove(tokens_[i++]);
    h->OnHit.remove(tokens_[i++]);
    h->OnBlock.remove(tokens_[i++]);
    h->OnParry.remove(tokens_[i++]);
    h->OnMove.remove(tokens_[i++]);
    h->OnButton.remove(tokens_[i++]);
    h->OnBasicMove.remove(tokens_[i++]);
    h->OnBodyVisibilityChange.remove(tokens_[i++]);
    h->OnParticleEffects.remove(tokens_[i++]);
    h->OnGameBegin.remove(tokens_[i++]);
    h->OnGameEnds.remove(tokens_[i++]);
    h->OnRoundEnds.remove(tokens_[i++]);
    h->OnGamePaused.remove(tokens_[i++]);
    h->OnTimer.remove(tokens_[i++]);
    h->OnTimeOver.remove(tokens_[i++]);
    h->OnInput.remove(tokens_[i++]);
  }
  // Clearing hub_ is what allows a later subscribe(), possibly to a different hub.
  tokens_.fill(0);
  hub_ = nullptr;
}

// Goes by the character's own player number first and by identity with the configured characters
// second. 0 means neither player, and callers must check for it before using p - 1 as an index.
int BattleGUI::playerOf(const CharacterInfo* character) const {
  if (!character) return 0;
  if (character->playerNum == 1 || character->playerNum == 2) return character->playerNum;
  const GlobalConfig& cfg = globals().config;
  if (character == cfg.player1Character.get()) return 1;
  if (character == cfg.player2Character.get()) return 2;
  return 0;
}

// A new alert replaces the current one and restarts its time; alerts do not queue.
void BattleGUI::showAlert(std::string text) {
  alert_ = std::move(text);
  alertLeft_ = kAlertSeconds;
}

void BattleGUI::onLifePoints(float life, CharacterInfo* player) {
  const int p = playerOf(player);
  if (p == 0) return;
  // A character without life points gets a maximum of 1, which avoids a division by zero.
  // Otherwise 250 of 1000 gives a fill of 0.25.
  const float max = player->lifePoints > 0.0f ? player->lifePoints : 1.0f;
  life_[static_cast<std::size_t>(p - 1)] = std::clamp(life / max, 0.0f, 1.0f);
}

void BattleGUI::onRoundBegins(int round) {
  const GlobalConfig& cfg = globals().config;
  // With 3 rounds in total, round 3 is announced as the final one. A fight of a single round gets
  // the plain round text instead.
  if (round >= cfg.roundOptions.totalRounds && cfg.roundOptions.totalRounds > 1) {
    showAlert(texts().finalRound);
  } else {
    showAlert(formatText(texts().round, "%round%", std::to_string(round)));
  }
  // comboLeft_ may still be running, but a count of zero is enough for refreshSide to hide the
  // label.
  combo_ = {0, 0};
}

void BattleGUI::onAlert(const std::optional<std::string>& text, CharacterInfo* player) {
  const int p = playerOf(player);
  if (p != 0) {
    // A fighter's own alert goes to its side and leaves the centre alone.
    const std::size_t i = static_cast<std::size_t>(p - 1);
    // An alert without text clears the side's message at once, as refreshSide hides an empty one.
    sideAlert_[i] = text ? *text : std::string();
    sideAlertLeft_[i] = text ? kAlertSeconds : 0.0;
    return;
  }
  // The same for the centre: no text and no player removes the current alert before its time.
  if (!text) {
    alert_.clear();
    alertLeft_ = 0.0;
    return;
  }
  showAlert(*text);
}

void BattleGUI::onHit(const HitBox* /*box*/, const Move* move, CharacterInfo* player) {
  // The move names its hit sound; a projectile's hit has none of its own.
  if (SoundPort* sound = globals().sound) sound->PlaySound(move && !move->sound.empty() ? move->sound : "hit");
  // The event names the attacker, while the running hit count is kept in the defender's state, so
  // the other fighter is asked for it.
  const int attacker = playerOf(player);
  if (attacker == 0 || !hub_) return;
  const FighterController* defender = hub_->GetFighter(attacker == 1 ? 2 : 1);
  const FighterState* state = defender ? defender->state() : nullptr;
  const int hits = state ? state->comboHits : 0;
  // A single hit is no combo. It also leaves an earlier count in place until its time runs out.
  if (hits >= 2) {
    combo_[static_cast<std::size_t>(attacker - 1)] = hits;
    comboLeft_[static_cast<std::size_t>(attacker - 1)] = kComboSeconds;
  }
}

void BattleGUI::onBlock(const HitBox*, const Move*, CharacterInfo*) {
  if (SoundPort* sound = globals().sound) sound->PlaySound("block");
}

void BattleGUI::onMove(const Move* move, CharacterInfo*) {
  if (!move) return;
  if (SoundPort* sound = globals().sound) sound->PlaySound(move->projectile ? "throw" : "swing");
}

// Bars start full here, before any life event has arrived. Setting running_ is what makes
// pressPause() respond.
void BattleGUI::onGameBegin(CharacterInfo* p1, CharacterInfo* p2, const StageOptions* stage) {
  running_ = true;
  rounds_ = {0, 0};
  life_ = {1.0f, 1.0f};
  combo_ = {0, 0};
  if (auto* n = gameObject().findDescendant("P1Name"); n && p1) setText(n, p1->characterName);
  if (auto* n = gameObject().findDescendant("P2Name"); n && p2) setText(n, p2->characterName);
  if (stage && !stage->music.empty()) {
    if (SoundPort* sound = globals().sound) sound->PlayMusic(stage->music);
  }
}

// Clearing running_ first means the pause keys have no effect once the fight is decided, while the
// next screen is coming up.
void BattleGUI::onGameEnds(CharacterInfo* winner, CharacterInfo* /*loser*/) {
  running_ = false;
  FightGlobals& g = globals();
  // 8: there is no ad controller to ask.
  const int code = g.ads ? g.ads->TryShowInterstitial(false) : 8;
  engine::Log::info("TryShowInterstitial " + std::to_string(code));
  ScreenFlow* flow = g.screenFlow;
  if (!flow) {
    engine::Log::warning("BattleGUI: no screen flow installed; no screen follows the fight");
    return;
  }
  // Versus and network fights go to the same screen whoever won. In the other modes only a win by
  // player 1's character leads to the congratulations; a missing winner counts as a failure.
  if (g.gameMode == GameMode::VersusMode || g.gameMode == GameMode::NetworkGame) {
    flow->StartVersusModeAfterBattleScreen();
  } else if (winner && winner == g.config.player1Character.get()) {
    flow->StartStoryModeCongratulationsScreen();
  } else {
    flow->StartStoryModeFailScreen();
  }
}

// A round without a known winner changes nothing. The fighter's own count is preferred, and adding
// one is the fallback when the hub has no such fighter.
void BattleGUI::onRoundEnds(CharacterInfo* winner, CharacterInfo* /*loser*/) {
  const int p = playerOf(winner);
  if (p == 0) return;
  const FighterController* fighter = hub_ ? hub_->GetFighter(p) : nullptr;
  rounds_[static_cast<std::size_t>(p - 1)] =
      fighter ? fighter->wonRounds() : rounds_[static_cast<std::size_t>(p - 1)] + 1;
}

void BattleGUI::onGamePaused(bool paused) {
  if (paused) {
    // A second pause event while the screen is up must not create another on top of it.
    if (pauseScreen_) return;
    const ScreenTemplate& tpl = globals().config.gameGUI.pauseScreen;
    if (!tpl.present()) {
      engine::Log::warning("BattleGUI: no pause screen template");
      return;
    }
    GameScreen* screen = tpl.instantiate(app());
    if (!screen) return;
    if (engine::GameObject* canvas = FightGlobals::getInstance().mainCanvas.get())
      screen->gameObject().setParent(canvas);
    pauseScreen_ = screen;
    screen->OnShow();
  } else if (GameScreen* screen = pauseScreen_.get()) {
    // The handle is cleared before the screen is told to hide, so a call back into this method
    // finds no screen and cannot close it twice. Destruction comes last, as the calls before it
    // still use the screen.
    pauseScreen_.reset();
    screen->markHidden();
    screen->OnHide();
    screen->gameObject().destroy();
  }
}

void BattleGUI::onTimer(float time) {
  timer_ = time;
  // Until the first timer event, timerText() shows the configured round time instead of the stored
  // value.
  timerKnown_ = true;
}

void BattleGUI::onTimeOver() { showAlert(texts().timeOver); }

void BattleGUI::onInput(const InputCommand& input, int player) {
  if (player == 1 || player == 2) lastInput_[static_cast<std::size_t>(player - 1)] = input;
}

// Any number other than 2 reads player 1's input.
const InputCommand& BattleGUI::lastInput(int player) const { return lastInput_[player == 2 ? 1 : 0]; }

// Ignored outside a running fight. The hub holds the paused state and this only asks for the
// opposite; the pause screen follows from the hub's event in onGamePaused().
void BattleGUI::pressPause() {
  if (!running_) return;
  BattleHub* hub = hub_ ? hub_ : BattleHub::instance();
  if (hub) hub->PauseGame(!hub->isPaused());
}

void BattleGUI::DoFixedUpdate() {
  if (!hub_) subscribe();
  if (!keys_ || keysInput_ != &app().input()) {
    // A new input backend (the window's): presses made before do not count.
    keys_ = std::make_unique<engine::StepLatch>(app().input());
    keys_->resync();
    keysInput_ = &app().input();
  }
  // Escape, P or a pad's Start toggles the pause, once per press.
  // Every latch is taken, so a press of another key is not left for later.
  const engine::Input& input = app().input();
  const std::uint64_t starts = input.padPressCount(engine::PadButton::Start);
  // Comparing counts notices a press even if the button was released again between two steps.
  // Several presses within one step still toggle once.
  const bool startPressed = starts != padStartsSeen_;
  padStartsSeen_ = starts;
  const bool escapePressed = keys_->take(engine::Key::Escape);
  const bool pPressed = keys_->take(engine::Key::P);
  const bool pressed = escapePressed || pPressed || startPressed;
  const bool down = input.isKeyDown(engine::Key::Escape) || input.isKeyDown(engine::Key::P) ||
                    input.isPadDown(engine::PadButton::Start);
  // pauseHeld_ tells whether a pause key was down at the end of the last step, so a second key
  // pressed while the first is held does nothing: with Escape still down, P does not undo the
  // pause. It must be updated after this test, or every press would block itself.
  if (pressed && !pauseHeld_) pressPause();
  pauseHeld_ = down;
}

// The fraction is cut off, so 59.9 shows as "59", and a negative time shows as "0". Without a
// timer, the text is "--".
std::string BattleGUI::timerText() const {
  const GlobalConfig& cfg = globals().config;
  if (!cfg.roundOptions.hasTimer) return "--";
  const float t = timerKnown_ ? timer_ : cfg.roundOptions.roundTime;
  return std::to_string(static_cast<int>(std::max(0.0f, t)));
}

float BattleGUI::lifeFill(int player) const { return life_[player == 2 ? 1 : 0]; }

// Before there is a hub, the fighter is taken from the globals. With no fighter at all, the bar is
// empty.
float BattleGUI::gaugeFill(int player) const {
  const FighterController* f = hub_ ? hub_->GetFighter(player) : globals().fighters[player == 2 ? 1 : 0].get();
  return f ? std::clamp(f->gauge() / static_cast<float>(kMaxGauge), 0.0f, 1.0f) : 0.0f;
}

// The fighter's own count is used while it can be reached; rounds_ serves once the hub is gone, so
// the markers do not drop back to zero.
int BattleGUI::roundsWon(int player) const {
  const FighterController* f = hub_ ? hub_->GetFighter(player) : nullptr;
  return f ? f->wonRounds() : rounds_[player == 2 ? 1 : 0];
}

// The stored count is not cleared when its time runs out; comboLeft_ decides whether it still
// applies.
int BattleGUI::comboHits(int player) const {
  const std::size_t i = player == 2 ? 1 : 0;
  return comboLeft_[i] > 0.0 ? combo_[i] : 0;
}

void BattleGUI::update() {
  if (!hub_) subscribe();
  // Unscaled time lets messages run out even while the game's time is slowed or stopped.
  const double dt = app().unscaledDeltaTime();
  if (alertLeft_ > 0.0) {
    alertLeft_ -= dt;
    // Emptying the text is what hides the alert: refreshWidgets() shows the label only while there
    // is something in it.
    if (alertLeft_ <= 0.0) alert_.clear();
  }
  for (double& left : comboLeft_) left = std::max(0.0, left - dt);
  for (std::size_t i = 0; i < 2; ++i) {
    if (sideAlertLeft_[i] <= 0.0) continue;
    sideAlertLeft_[i] -= dt;
    if (sideAlertLeft_[i] <= 0.0) sideAlert_[i].clear();
  }
  // The widgets only show what the fight says: none are set for a renderer
  // that draws nothing (so a headless fight moves no bar, and the layout
  // stays as it is). The first frame drawn again sets them all.
  if (app().renderer().drawsNothing()) return;
  refreshWidgets();
}

// Returns the cached widget while it lives and searches by name otherwise. A failed search is
// remembered with the layout version it failed at, so a missing widget costs one search per layout
// change rather than one per frame. Callers must accept nullptr.
engine::GameObject* BattleGUI::widget(int slot) {
  WidgetSlot& w = widgets_[static_cast<std::size_t>(slot)];
  if (engine::GameObject* live = w.object.get()) return live;
  const std::uint64_t version = app().layoutVersion();
  if (w.missingSince == version) return nullptr;
  engine::GameObject* found = gameObject().findDescendant(w.name);
  w.object = found;
  w.missingSince = found ? 0 : version;
  return found;
}

void BattleGUI::refreshSide(int p, bool hasGauge, int markersNeeded) {
  setFill(widget(slotOf(p, Slot::LifeFill)), lifeFill(p), p == 1);
  // Hiding the back panel takes the fill with it, so the next line may set the fill either way.
  setVisible(widget(slotOf(p, Slot::GaugeBack)), hasGauge);
  setFill(widget(slotOf(p, Slot::GaugeFill)), gaugeFill(p), p == 1);
  const int won = roundsWon(p);
  for (int r = 1; r <= kMaxRoundMarkers; ++r) {
    engine::GameObject* marker = widget(slotOf(p, Slot::Round1, r - 1));
    // Markers beyond those needed stay hidden but are still coloured, so they are right if the
    // round settings change.
    setVisible(marker, r <= markersNeeded);
    if (marker) {
      if (auto* panel = marker->getComponent<engine::UiPanel>()) panel->setColor(r <= won ? kMarkerOn : kMarkerOff);
    }
  }
  // Names also when the HUD came after the game begin.
  if (const FighterController* f = hub_ ? hub_->GetFighter(p) : nullptr) {
    if (f->character()) setText(widget(slotOf(p, Slot::Name)), f->character()->characterName);
  }
  engine::GameObject* sideAlert = widget(slotOf(p, Slot::Alert));
  const std::string& sideText = sideAlert_[static_cast<std::size_t>(p - 1)];
  setVisible(sideAlert, !sideText.empty());
  // An empty text is never written, since the label is hidden then and keeps its last words
  // unseen.
  if (!sideText.empty()) setText(sideAlert, sideText);
  engine::GameObject* combo = widget(slotOf(p, Slot::Combo));
  const int hits = comboHits(p);
  setVisible(combo, hits >= 2);
  if (hits >= 2) setText(combo, formatText(texts().combo, "%number%", std::to_string(hits)));
}

void BattleGUI::refreshWidgets() {
  const GlobalConfig& cfg = globals().config;
  // The number of wins that decides the fight: 3 rounds need 2 markers and 5 need 3. The clamp
  // keeps at least one and no more than build() created.
  const int needed = std::clamp(cfg.roundOptions.totalRounds / 2 + 1, 1, kMaxRoundMarkers);
  for (int p = 1; p <= 2; ++p) refreshSide(p, cfg.gameGUI.hasGauge, needed);
  setText(widget(kTimerSlot), timerText());
  engine::GameObject* alert = widget(kAlertSlot);
  setVisible(alert, !alert_.empty());
  if (!alert_.empty()) setText(alert, alert_);
}

}  // namespace fight
