/*
 * Builds the stage picker and keeps its position in the configured stage list as an index. The
 * step buttons go through SetHoverIndex(), which checks the index, stores it and has refresh()
 * redraw the name and picture. Browsing leaves the configured stage alone; SelectStage() commits
 * the index and then moves the screen flow on.
 */
#include "fight/screens/stage_selection_screen.h"

#include "engine/game_object.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_picture.h"
#include "fight/records/fight_globals.h"
#include "fight/ports/screen_flow.h"
#include "fight/screens/screen_widgets.h"
#include "fight/ports/sound_port.h"

namespace fight {
namespace {

int stageCount() { return static_cast<int>(globals().config.stages.size()); }

}  // namespace

void StageSelectionScreen::build(engine::GameObject& root) {
  const LanguageOptions& t = globals().config.selectedLanguage;
  addBackdrop(root);
  addTitle(root, t.selectStage);
  StageSelectionScreen& screen = root.addComponent<StageSelectionScreen>();
  engine::Handle<StageSelectionScreen> self(&screen);
  // Wraps a member function for a button. The closure holds a handle instead of a raw pointer, so
  // a tap that comes after the screen component is gone does nothing.
  auto call = [self](void (StageSelectionScreen::*op)()) {
    return [self, op] {
      if (StageSelectionScreen* s = self.get()) (s->*op)();
    };
  };
  addPicture(root, "StageScreenshot", {640.0f, 330.0f}, {560.0f, 315.0f});
  // Starts empty; refresh() finds this label and the picture by their object names, so the names
  // here and there must match.
  addCaption(root, "StageName", "", {640.0f, 520.0f}, 36.0f);
  addButton(root, "PreviousStageButton", "<", {260.0f, 330.0f}, call(&StageSelectionScreen::PreviousStage),
            {80.0f, 80.0f});
  addButton(root, "NextStageButton", ">", {1020.0f, 330.0f}, call(&StageSelectionScreen::NextStage), {80.0f, 80.0f});
  addButton(root, "SelectStageButton", t.selectStage, {800.0f, 620.0f}, call(&StageSelectionScreen::SelectStage));
  addButton(root, "BackButton", t.back, {400.0f, 620.0f}, call(&StageSelectionScreen::GoBack));
}

void StageSelectionScreen::OnShow() {
  // Start on the stage already chosen, if it is in the list.
  const auto& stages = globals().config.stages;
  // Without a match index_ keeps its earlier value; if a stage is listed twice, the last entry
  // wins.
  for (int i = 0; i < stageCount(); ++i) {
    if (stages[static_cast<std::size_t>(i)] == globals().config.selectedStage) index_ = i;
  }
  refresh();
}

void StageSelectionScreen::SetHoverIndex(int index) {
  if (index < 0 || index >= stageCount()) return;
  index_ = index;
  refresh();
}

void StageSelectionScreen::NextStage() {
  // Guards the modulo below against division by zero.
  if (stageCount() == 0) return;
  if (SoundPort* sound = globals().sound) sound->PlaySound("cursor");
  SetHoverIndex((index_ + 1) % stageCount());
}

void StageSelectionScreen::PreviousStage() {
  if (stageCount() == 0) return;
  if (SoundPort* sound = globals().sound) sound->PlaySound("cursor");
  // The count is added before subtracting so the remainder stays non-negative: with 4 stages and
  // index 0, (4 + 0 - 1) % 4 gives 3, whereas -1 % 4 would be -1 and SetHoverIndex() would ignore
  // it.
  SetHoverIndex((stageCount() + index_ - 1) % stageCount());
}

void StageSelectionScreen::SelectStage() {
  // A refused index keeps the player on this screen.
  if (!FightGlobals::getInstance().setStageByIndex(index_)) return;
  if (ScreenFlow* f = globals().screenFlow) f->StartLoadingBattleScreen();
}

void StageSelectionScreen::GoBack() {
  if (ScreenFlow* f = globals().screenFlow) f->StartCharacterSelectionScreen();
}

void StageSelectionScreen::refresh() {
  // Also covers an empty list, where index 0 is already out of range; the widgets then keep what
  // they show.
  if (index_ < 0 || index_ >= stageCount()) return;
  const StageOptions& stage = *globals().config.stages[static_cast<std::size_t>(index_)];
  if (engine::GameObject* o = gameObject().findDescendant("StageName")) {
    if (auto* label = o->getComponent<engine::UiLabel>()) label->setText(stage.stageName);
  }
  if (engine::GameObject* o = gameObject().findDescendant("StageScreenshot")) {
    if (auto* picture = o->getComponent<engine::UiPicture>()) picture->setTexture(stage.screenshot);
  }
}

}  // namespace fight
