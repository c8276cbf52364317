/*
 * Shows a tip on request and counts its time down in the frame update until it hides again.
 */
#include "game/battle/revive_panel.h"

#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/ui/ui_label.h"
#include "fight/records/texts.h"

namespace velkan {

void RevivePanel::showTipAdLoading() { showTip(kTipAdLoading); }

void RevivePanel::showTip(const std::string& text) {
  if (engine::GameObject* tip = tipAdLoading.get()) {
    if (auto* label = tip->getComponent<engine::UiLabel>()) label->setText(fight::text(text));
    tip->setActive(true);
  }
  // Set anew on each call, so a second tip replaces the text and gets its full time.
  tipAdLoadingCdMs = kTipMs;
}

void RevivePanel::update() {
  if (tipAdLoadingCdMs <= 0) return;
  tipAdLoadingCdMs -= static_cast<std::int32_t>(engine::Time::deltaTime() * 1000.0);
  if (tipAdLoadingCdMs <= 0) {
    // Brings an overshoot back to 0, the value that means no countdown.
    tipAdLoadingCdMs = 0;
    if (engine::GameObject* tip = tipAdLoading.get()) tip->setActive(false);
  }
}

}  // namespace velkan
