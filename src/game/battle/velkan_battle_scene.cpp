/*
 * Assembles the battle scene object by object. The framework object and the ports come first, then
 * missing stage templates are filled in, and the battle driver is created switched off. The HUD,
 * touch controls and revive panel are then hung on the canvas and the driver is given its
 * references to them, and only after that is it switched on. The revive buttons store no driver:
 * each click looks up VelkanBattle::instance and calls the bound operation on it.
 */
#include "game/battle/velkan_battle_scene.h"

#include <string>

#include "engine/app.h"
#include "engine/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_panel.h"
#include "fight/battle_view/battle_gui.h"
#include "fight/records/fight_globals.h"
#include "fight/main/fight_main.h"
#include "fight/ports/game_screen.h"
#include "fight/session/touch_controls.h"
#include "fight/session/touch_controls_bridge.h"
#include "game/battle/battle_ad_port.h"
#include "game/battle/focus_pause.h"
#include "game/battle/logging_screen_flow.h"
#include "game/battle/replay_recorder.h"
#include "game/battle/revive_panel.h"
#include "game/battle/first_fight_hints.h"
#include "game/battle/training_room.h"
#include "game/battle/shadow_ai_controller.h"
#include "game/battle/velkan_battle.h"
#include "fight/records/texts.h"
#include "game/config/setting_keys.h"

namespace velkan {
namespace {

constexpr engine::Color kPanelBack{10, 10, 20, 230};
constexpr engine::Color kTipBack{60, 60, 80, 240};

// Stages of the roster are built by the game: an object per stage that the
// front-end paints from the stage's data.
void installStageTemplates(fight::GlobalConfig& config) {
  // Empty slots are skipped and a stage that already has a prefab keeps it, so a second run over
  // the same config changes nothing. The callback holds its own copy of the name because it
  // outlives the loop variable.
  for (const auto& stage : config.stages) {
    if (!stage || stage->prefab) continue;
    const std::string name = "Stage_" + stage->stageName;
    stage->prefab = [name](engine::GameObject& parent) { parent.createChild(name); };
  }
}

// Binds a button to an operation of the live driver.
void bind(engine::GameObject& object, void (VelkanBattle::*operation)()) {
  auto* button = object.getComponent<engine::UiButton>();
  if (!button) return;
  // The driver is looked up at each click rather than captured, so a click while there is no live
  // instance does nothing.
  button->onClick.add([operation] {
    if (VelkanBattle* battle = VelkanBattle::instance) (battle->*operation)();
  });
}

engine::GameObject& addButton(engine::GameObject& parent, const std::string& name, const std::string& caption,
                              engine::Vec2 position) {
  engine::GameObject& object = parent.createChild(name);
  // Buttons are 70 high and buildRevivePanel places them 90 apart (-60, 30, 120), which leaves 20
  // between rows. A taller button needs wider steps there.
  engine::RectTransform::of(object).place({0.5f, 0.5f}, {320.0f, 70.0f}, position);
  object.addComponent<engine::UiButton>().setLabel(caption, 28.0f);
  return object;
}

engine::GameObject& buildRevivePanel(engine::GameObject& canvas) {
  engine::GameObject& panel = canvas.createChild("RevivePanel");
  engine::RectTransform::of(panel).stretch();
  panel.addComponent<engine::UiPanel>(kPanelBack);
  engine::GameObject& title = panel.createChild("ReviveTitle");
  // Below the battle HUD, whose pause button ends at y 180.
  engine::RectTransform::of(title).place({0.5f, 0.5f}, {800.0f, 80.0f}, {0.0f, -148.0f});
  title.addComponent<engine::UiLabel>(fight::text("revive.title"), 48.0f);
  bind(addButton(panel, "ReviveButton", fight::text("revive.watchAd"), {0.0f, -60.0f}), &VelkanBattle::PressReviveButton);
  // The number in the caption comes from REVIVE_GEM_PRICE, so the text follows the constant.
  bind(addButton(panel, "ReviveGemButton", fight::text("revive.withGems", {{"%gems%", fight::format::count(VelkanBattle::REVIVE_GEM_PRICE)}}), {0.0f, 30.0f}), &VelkanBattle::PressReviveButtonGem);
  bind(addButton(panel, "GiveupButton", fight::text("revive.giveUp"), {0.0f, 120.0f}), &VelkanBattle::PressGiveupButton);
  engine::GameObject& tip = panel.createChild("TipAdLoading");
  engine::RectTransform::of(tip).place({0.5f, 0.5f}, {600.0f, 60.0f}, {0.0f, 220.0f});
  tip.addComponent<engine::UiPanel>(kTipBack, 12.0f);
  tip.addComponent<engine::UiLabel>(RevivePanel::kTipAdLoading, 26.0f);
  tip.setActive(false);
  panel.addComponent<RevivePanel>().tipAdLoading = &tip;
  return panel;
}

// Prefers the HUD template from the config and moves its screen under the canvas. The built-in HUD
// is used when no template is present, when it yields no screen, or when that screen is not a
// BattleGUI. The final lookup returns a pointer, so callers check it for null.
fight::BattleGUI* buildHud(engine::App& app, engine::GameObject& canvas) {
  const fight::ScreenTemplate& tpl = fight::FightMain::config().gameGUI.battleGUI;
  if (tpl.present()) {
    if (fight::GameScreen* screen = tpl.instantiate(app)) {
      screen->gameObject().setParent(&canvas);
      if (auto* gui = dynamic_cast<fight::BattleGUI*>(screen)) return gui;
    }
  }
  engine::GameObject& root = canvas.createChild("BattleGUI");
  fight::BattleGUI::build(root);
  return root.getComponent<fight::BattleGUI>();
}

}  // namespace

void buildVelkanBattleScene(engine::App& app) {
  // The framework's main object first: the canvas, the input dispatcher and
  // both players' seats exist before the driver wakes.
  app.createObject("FightMain").addComponent<fight::FightMain>(false);
  engine::GameObject& ports = app.createObject("BattlePorts");
  ports.addComponent<LoggingScreenFlow>();
  ports.addComponent<BattleAdPort>();
  installStageTemplates(fight::FightMain::config());

  // Created inactive so that components can be added and references assigned before the driver
  // starts. Anything it needs on waking must be set above the setActive call at the end.
  engine::GameObject& driverObject = app.createObject("VelkanBattle", false);
  engine::GameObject& gameEngine = driverObject.createChild("GameEngine");
  VelkanBattle& battle = driverObject.addComponent<VelkanBattle>();
  driverObject.addComponent<ReplayRecorder>();
  driverObject.addComponent<FocusPause>();
  if (TrainingRoom::wanted()) driverObject.addComponent<TrainingRoom>();
  if (ShadowAiController::wanted()) driverObject.addComponent<ShadowAiController>();
  driverObject.addComponent<FirstFightHints>();  // shows itself in the first story fight only
  battle.gameEngine = &gameEngine;
  battle.showAdDelayMs = static_cast<std::int32_t>(SettingKeys::integer(app.settings(), kShowAdDelaySetting));

  engine::GameObject* canvas = fight::FightMain::mainCanvas();
  // FightMain may offer no canvas; a plain object then takes its place, so the steps below always
  // have a parent.
  if (!canvas) canvas = &app.createObject("MainCanvas");
  fight::BattleGUI* gui = buildHud(app, *canvas);
  battle.battleGUIRef = gui;
  if (gui) battle.opNode = &gui->gameObject();
  // Created only when the fight globals hold no touch controls yet, which avoids a second set on
  // screen.
  if (!fight::FightGlobals::getInstance().touchControls) fight::TouchControls::create(*canvas);
  canvas->addComponent<fight::TouchControlsBridge>();
  battle.revivePanel = &buildRevivePanel(*canvas);

  driverObject.setActive(true);
}

}  // namespace velkan
