/*
 * Shows a recorded fight being played back, with controls for its playback. Open swaps the
 * screens, attaches a ReplayPlayer to the new viewer's object and keeps a handle to it; the
 * control buttons act on that player. Each update reads the player's state afresh and rewrites
 * names, life bars, progress line and pause caption, so the player needs no way to notify the
 * screen. Widgets are looked up by name, so the names in build, addLifeBar and refresh have to
 * match.
 */
#include "game/flow/replay_viewer_screen.h"

#include <cstdio>
#include <string>

#include "engine/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_panel.h"
#include "fight/ports/screen_template.h"
#include "fight/screens/screen_widgets.h"
#include "game/battle/replay_player.h"
#include "game/flow/replays_screen.h"
#include "game/flow/screen_switcher.h"
#include "game/ui/menu_widgets.h"
#include "fight/records/texts.h"

namespace velkan {
namespace {

// Shared by the bar's background, its fill and the scaling in refresh, so a full bar covers its
// background exactly.
constexpr float kLifeBarWidth = 460.0f;
constexpr engine::Color kBarBack{20, 20, 30, 200};
constexpr engine::Color kLife{220, 60, 60, 255};
constexpr engine::Color kControlsBack{0, 0, 0, 150};

void setLabel(engine::GameObject& root, const char* name, const std::string& text) {
  // A missing object or label is skipped silently, so a mistyped name shows up only as a text that
  // does not change.
  if (engine::GameObject* o = root.findDescendant(name)) {
    if (auto* label = o->getComponent<engine::UiLabel>()) label->setText(text);
  }
}

void addLifeBar(engine::GameObject& root, int player) {
  const bool left = player == 1;
  const std::string side = left ? "P1" : "P2";
  // Mirrors the left bar's margin of 40 in a layout 1280 wide: the right bar starts at 1240 - 460
  // = 780.
  const float x = left ? 40.0f : 1240.0f - kLifeBarWidth;
  engine::GameObject& back = root.createChild(side + "LifeBack");
  engine::RectTransform::of(back).place({0.0f, 0.0f}, {kLifeBarWidth, 28.0f}, {x, 30.0f});
  back.addComponent<engine::UiPanel>(kBarBack, 6.0f);
  engine::GameObject& fill = back.createChild(side + "LifeFill");
  // refresh passes the same 0 or 1 when it resizes the fill, so a shrinking bar stays attached to
  // its own side.
  engine::RectTransform::of(fill).place({left ? 0.0f : 1.0f, 0.0f}, {kLifeBarWidth, 28.0f});
  fill.addComponent<engine::UiPanel>(kLife, 6.0f);
  menu::addText(root, side + "Name", "", {x + kLifeBarWidth * 0.5f, 80.0f}, {kLifeBarWidth, 36.0f}, 26.0f);
}

}  // namespace

void ReplayViewerScreen::build(engine::GameObject& root) {
  engine::RectTransform::of(root).stretch();
  ReplayViewerScreen& screen = root.addComponent<ReplayViewerScreen>();
  engine::Handle<ReplayViewerScreen> self(&screen);
  addLifeBar(root, 1);
  addLifeBar(root, 2);
  menu::addText(root, "ReplayTitle", fight::text("replay.title"), {640.0f, 44.0f}, {240.0f, 40.0f}, 30.0f, menu::kGold);
  menu::addBox(root, "ControlsBar", {640.0f, 672.0f}, {1280.0f, 96.0f}, kControlsBack);
  // Below the names, clear of the fighters.
  menu::addText(root, "Progress", "", {640.0f, 124.0f}, {900.0f, 30.0f}, 22.0f);
  // The player does not exist yet while build runs, since Open adds it later. The handler
  // therefore fetches it at the click and does nothing if there is none. The button's address is
  // returned so that a caller can still set its focus role.
  auto control = [&](const char* name, const std::string& caption, float x, void (ReplayPlayer::*action)()) {
    return &fight::addButton(root, name, caption, {x, 672.0f},
                             [self, action] {
                               if (ReplayViewerScreen* s = self.get()) {
                                 if (ReplayPlayer* p = s->player()) (p->*action)();
                               }
                             },
                             {140.0f, 56.0f});
  };
  // Three controls on each side of the banner at the bottom centre.
  control("RestartButton", fight::text("replay.restart"), 95.0f, &ReplayPlayer::restart);
  control("SlowerButton", fight::text("replay.slower"), 245.0f, &ReplayPlayer::slower);
  control("PlayPauseButton", fight::text("replay.pause"), 395.0f, &ReplayPlayer::togglePause)->setNavRole(engine::UiNavRole::Primary);
  control("StepButton", fight::text("replay.step"), 885.0f, &ReplayPlayer::stepFrame);
  control("FasterButton", fight::text("replay.faster"), 1035.0f, &ReplayPlayer::faster);
  fight::addButton(root, "BackButton", fight::text("common.back"), {1185.0f, 672.0f},
                   [self] {
                     if (ReplayViewerScreen* s = self.get()) s->GoBack();
                   },
                   {140.0f, 56.0f});
}

const fight::ScreenTemplate& ReplayViewerScreen::screenTemplate() {
  // A function-local static is built on the first call and lives until the program ends, so the
  // returned reference stays valid.
  static const fight::ScreenTemplate kTemplate("ReplayViewerScreen", &ReplayViewerScreen::build);
  return kTemplate;
}

void ReplayViewerScreen::Open(fight::Replay replay) {
  // The replay arrived by value, so it survives even if hiding the old screen destroys the list it
  // was copied from.
  ScreenSwitcher::HideScreen(ScreenSwitcher::currentScreen.get());
  ScreenSwitcher::ShowScreen(screenTemplate(), nullptr);
  // The new viewer is read back from currentScreen, which must be set by the time ShowScreen
  // returns. If a screen of another type stands there, the replay is dropped and nothing plays.
  auto* viewer = dynamic_cast<ReplayViewerScreen*>(ScreenSwitcher::currentScreen.get());
  if (viewer == nullptr) return;
  // The player is a component of the viewer's object; player_ is only a handle to it and may
  // become null.
  viewer->player_ = &viewer->gameObject().addComponent<ReplayPlayer>(std::move(replay));
  // Fills the labels at once instead of leaving them empty until the first update.
  viewer->refresh();
}

ReplayPlayer* ReplayViewerScreen::player() const { return player_.get(); }

void ReplayViewerScreen::GoBack() { ReplaysScreen::Start(); }

void ReplayViewerScreen::update() { refresh(); }

void ReplayViewerScreen::refresh() {
  ReplayPlayer* p = player();
  // An update that runs before Open has attached the player ends here.
  if (p == nullptr) return;
  engine::GameObject& root = gameObject();
  const fight::ReplayInfo& info = p->replay().info;
  setLabel(root, "P1Name", info.fighter1Name);
  setLabel(root, "P2Name", info.fighter2Name);
  if (const fight::FightSim* sim = p->sim()) {
    for (int player = 1; player <= 2; ++player) {
      const std::string fill = player == 1 ? "P1LifeFill" : "P2LifeFill";
      if (engine::GameObject* bar = root.findDescendant(fill)) {
        // Only the width follows the life: a fraction of 0.25 leaves 460 * 0.25 = 115 units of the
        // bar.
        engine::RectTransform::of(*bar).place({player == 1 ? 0.0f : 1.0f, 0.0f},
                                              {kLifeBarWidth * sim->lifeFraction(player), 28.0f});
      }
    }
  }
  using fight::format::count;
  // The error text stands only while the player is not ready; once it is, the step line replaces
  // it. The mismatch note further down is added in either case.
  std::string progress = p->error();
  if (p->ready()) {
    progress = fight::text("replay.progress", {{"%step%", count(static_cast<long long>(p->stepIndex()))},
                                               {"%steps%", count(static_cast<long long>(p->stepCount()))},
                                               {"%speed%", fight::format::number(p->speed())}});
    // The two suffixes are independent, so a replay that is both paused and finished shows both.
    if (p->paused()) progress += fight::text("replay.paused");
    if (p->finished()) progress += fight::text("replay.end");
  }
  if (p->firstMismatch()) {
    progress += fight::text("replay.desync", {{"%step%", count(static_cast<long long>(*p->firstMismatch()))}});
  }
  setLabel(root, "Progress", progress);
  if (engine::GameObject* button = root.findDescendant("PlayPauseButton")) {
    if (auto* b = button->getComponent<engine::UiButton>()) {
      // The caption names what a press will do, not the present state: a paused replay offers
      // play.
      if (engine::UiLabel* label = b->label()) label->setText(fight::text(p->paused() ? "replay.play" : "replay.pause"));
    }
  }
}

}  // namespace velkan
