#pragma once
// UIController: the single long-lived host of the shared dialogs. It keeps
// the templates of the message and the confirmation dialog and creates
// dialogs from them, sized to the whole screen. A host created while another
// lives destroys itself; the host survives scene loads.

#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/ui/ui_template.h"
#include "game/ui/confirm_panel.h"

namespace engine {
class GameObject;
}

namespace velkan {

class MessageDialog;

class UIController : public engine::Component {
 public:
  static UIController* instance;

  engine::UiTemplate msgDialogTemplate;
  engine::UiTemplate confirmDialogTemplate;

  // The templates default to MessageDialog::build and ConfirmPanel::build.
  UIController();

  MessageDialog* ShowMsgDialog(const std::string& msg, std::int32_t countDown);
  // `parent` none: the dialog is a top-level object with its own canvas.
  MessageDialog* ShowMsgDialog(engine::GameObject* parent, const std::string& msg, std::int32_t countDown);
  ConfirmPanel* ShowConfirmDialog(engine::GameObject* parent, const std::string& title, const std::string& msg,
                                  ConfirmPanel::ConfirmAction onConfirm);

 protected:
  void awake() override;

 private:
  engine::GameObject& createDialog(const engine::UiTemplate& dialogTemplate, engine::GameObject* parent,
                                   const std::string& name);
};

}  // namespace velkan
