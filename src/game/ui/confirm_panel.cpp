/*
 * Builds a modal question dialog and handles its two answers. The buttons reach the panel through
 * a handle, and both answers check for destruction first, so the first one given wins and later
 * taps have no effect.
 */
#include "game/ui/confirm_panel.h"

#include "engine/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_panel.h"
#include "fight/screens/screen_widgets.h"
#include "game/ui/menu_widgets.h"
#include "fight/records/texts.h"

namespace velkan {

void ConfirmPanel::build(engine::GameObject& root) {
  engine::RectTransform::of(root).stretch();
  root.addComponent<engine::UiPanel>(engine::Color{0, 0, 0, 150}).setModal(true);
  engine::GameObject& box = menu::addBox(root, "Box", {640.0f, 360.0f}, {620.0f, 340.0f}, menu::kDialogColor, 18.0f);
  ConfirmPanel& panel = root.addComponent<ConfirmPanel>();
  panel.title = &menu::addText(box, "Title", "", {310.0f, 50.0f}, {580.0f, 60.0f}, 38.0f, menu::kGold);
  engine::UiLabel& content = menu::addText(box, "Content", "", {310.0f, 150.0f}, {560.0f, 120.0f}, 28.0f);
  content.setWordWrap(true);
  panel.content = &content;
  // The callbacks hold a handle, not a raw pointer, so a tap arriving after the panel is gone
  // finds null and does nothing.
  engine::Handle<ConfirmPanel> self(&panel);
  // Positions are relative to the 620 wide box: centres 170 and 450 with width 220 span 60 to 280
  // and 340 to 560, leaving 60 at both edges and between.
  fight::addButton(box, "ConfirmButton", fight::text("common.ok"), {170.0f, 275.0f},
                   [self] {
                     if (ConfirmPanel* p = self.get()) p->OnConfirm();
                   },
                   {220.0f, 64.0f});
  fight::addButton(box, "CancelButton", fight::text("common.cancel"), {450.0f, 275.0f},
                   [self] {
                     if (ConfirmPanel* p = self.get()) p->Close();
                   },
                   {220.0f, 64.0f});
}

void ConfirmPanel::setTitle(const std::string& t) {
  if (auto* label = title.get()) label->setText(t);
}

void ConfirmPanel::setContent(const std::string& c) {
  if (auto* label = content.get()) label->setText(c);
}

void ConfirmPanel::OnConfirm() {
  if (gameObject().isDestroyed()) return;  // a second tap in the same frame
  menu::playButton();
  if (OnConfirmAction.hasSubscribers()) OnConfirmAction();
  gameObject().destroy();
}

void ConfirmPanel::Close() {
  // A cancel after a confirm in the same frame ends here, without a second click sound.
  if (gameObject().isDestroyed()) return;
  menu::playButton();
  gameObject().destroy();
}

}  // namespace velkan
