/*
 * Builds a modal message box that closes by its button or by a timer. build creates the pieces and
 * keeps handles to them; the caller then fills in the texts and may set a countdown, which is read
 * once in start and so has to be set before then. Button and timer both end in Close, which
 * destroys the whole dialog.
 */
#include "game/ui/message_dialog.h"

#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_panel.h"
#include "fight/screens/screen_widgets.h"
#include "game/ui/menu_widgets.h"
#include "fight/records/texts.h"

namespace velkan {

void MessageDialog::build(engine::GameObject& root) {
  engine::RectTransform::of(root).stretch();
  root.addComponent<engine::UiPanel>(engine::Color{0, 0, 0, 150}).setModal(true);
  engine::GameObject& box = menu::addBox(root, "Box", {640.0f, 360.0f}, {620.0f, 320.0f}, menu::kDialogColor, 18.0f);
  MessageDialog& dialog = root.addComponent<MessageDialog>();
  dialog.title = &menu::addText(box, "Title", fight::text("common.message"), {310.0f, 45.0f}, {580.0f, 60.0f}, 36.0f, menu::kGold);
  engine::UiLabel& text = menu::addText(box, "Message", "", {310.0f, 145.0f}, {560.0f, 130.0f}, 28.0f);
  text.setWordWrap(true);
  dialog.message = &text;
  // Captured by the button callback, which does nothing if the dialog no longer exists.
  engine::Handle<MessageDialog> self(&dialog);
  dialog.buttonClose = &fight::addButton(box, "CloseButton", fight::text("common.ok"), {310.0f, 260.0f},
                                         [self] {
                                           if (MessageDialog* d = self.get()) d->Close();
                                         },
                                         {220.0f, 60.0f})
                            .setNavRole(engine::UiNavRole::Primary)
                            .gameObject();
}

void MessageDialog::SetTitle(const std::string& str) {
  // If the label is already gone, the new text is dropped.
  if (auto* label = title.get()) label->setText(str);
}

void MessageDialog::SetContent(const std::string& content) {
  if (auto* label = message.get()) label->setText(content);
}

void MessageDialog::setCountDown(std::int32_t second) {
  closeCountdown = second;
}

void MessageDialog::start() {
  // A countdown of 3 at time scale 0.5 waits 1.5 game seconds, which last 3 real seconds; the wait
  // is not recomputed if the scale changes later.
  if (closeCountdown > 0) startTask(closeLater(closeCountdown * engine::Time::timeScale()));
}

engine::Task MessageDialog::closeLater(double seconds) {
  co_await engine::waitSeconds(seconds);
  Close();
}

void MessageDialog::Close() { gameObject().destroy(); }

}  // namespace velkan
