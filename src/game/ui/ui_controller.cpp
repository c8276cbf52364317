/*
 * Hosts the shared dialogs and creates them on request. A Show method passes its template to
 * createDialog, which builds the object under a parent or as a top-level one, then finds the
 * dialog component on the root and fills it in. The host is reached through the static instance,
 * which awake claims.
 */
#include "game/ui/ui_controller.h"

#include <utility>

#include "engine/app.h"
#include "engine/game_object.h"
#include "engine/singletons.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_canvas.h"
#include "game/ui/message_dialog.h"

namespace velkan {

UIController* UIController::instance = nullptr;

UIController::UIController() : msgDialogTemplate(&MessageDialog::build), confirmDialogTemplate(&ConfirmPanel::build) {}

void UIController::awake() {
  // A duplicate host stops here, so it is not marked to survive scene loads.
  if (!engine::claimInstance(this, instance)) return;
  gameObject().setSurviveSceneLoad(true);
}

engine::GameObject& UIController::createDialog(const engine::UiTemplate& dialogTemplate, engine::GameObject* parent,
                                               const std::string& name) {
  engine::GameObject* root = nullptr;
  if (parent != nullptr) {
    root = &engine::instantiate(dialogTemplate, *parent, name);
  } else {
    // A top-level dialog brings its own canvas, so it is drawn and tapped
    // above the screens made before it.
    root = &app().createObject(name);
    root->addComponent<engine::UiCanvas>();
    // An empty template adds nothing, and the Show methods then find no component and return null.
    // A replacement template must put the dialog component on the root itself, because they look
    // there.
    if (dialogTemplate) dialogTemplate(*root);
  }
  // Unit scale, no offset, the whole screen.
  engine::RectTransform::of(*root).stretch().setLocalScale({1.0f, 1.0f});
  return *root;
}

MessageDialog* UIController::ShowMsgDialog(const std::string& msg, std::int32_t countDown) {
  return ShowMsgDialog(nullptr, msg, countDown);
}

MessageDialog* UIController::ShowMsgDialog(engine::GameObject* parent, const std::string& msg, std::int32_t countDown) {
  engine::GameObject& root = createDialog(msgDialogTemplate, parent, "MessageDialog");
  MessageDialog* dialog = root.getComponent<MessageDialog>();
  if (dialog == nullptr) return nullptr;
  dialog->SetContent(msg);
  // Set before the dialog is handed out, because MessageDialog::start reads the countdown to
  // decide whether to run the timer.
  dialog->setCountDown(countDown);
  return dialog;
}

ConfirmPanel* UIController::ShowConfirmDialog(engine::GameObject* parent, const std::string& title,
                                              const std::string& msg, ConfirmPanel::ConfirmAction onConfirm) {
  engine::GameObject& root = createDialog(confirmDialogTemplate, parent, "ConfirmDialog");
  ConfirmPanel* panel = root.getComponent<ConfirmPanel>();
  if (panel == nullptr) return nullptr;
  // An empty function is not added, since calling an empty std::function throws when the user
  // confirms.
  if (onConfirm) panel->OnConfirmAction.add(std::move(onConfirm));
  panel->setTitle(title);
  panel->setContent(msg);
  return panel;
}

}  // namespace velkan
