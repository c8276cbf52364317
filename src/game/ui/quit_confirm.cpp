/*
 * Asks for confirmation before quitting. Warnings are kept in one list shared by the whole
 * program; ask composes the question from it and opens a ConfirmPanel whose confirm button runs
 * the given callback.
 */
#include "game/ui/quit_confirm.h"

#include <algorithm>
#include <utility>

#include "engine/game_object.h"
#include "engine/ui/ui_button.h"
#include "fight/records/texts.h"
#include "game/ui/confirm_panel.h"
#include "game/ui/ui_controller.h"

namespace velkan {

std::vector<QuitConfirm::Entry>& QuitConfirm::warnings() {
  static std::vector<Entry> list;
  return list;
}

void QuitConfirm::addWarning(const std::string& id, Warning warning) {
  // Adding an id again replaces its warning and moves it to the end, which keeps ids unique.
  removeWarning(id);
  warnings().push_back({id, std::move(warning)});
}

void QuitConfirm::removeWarning(const std::string& id) {
  std::erase_if(warnings(), [&id](const Entry& e) { return e.id == id; });
}

std::string QuitConfirm::question() {
  std::string text = fight::text("quit.question");
  for (const Entry& entry : warnings()) {
    // Evaluated each time the question is built, so the text follows the present state; an unset
    // warning or an empty result adds no line.
    const std::string line = entry.warning ? entry.warning() : std::string();
    if (!line.empty()) text += "\n" + line;
  }
  return text;
}

ConfirmPanel* QuitConfirm::ask(std::function<void()> quit) {
  if (UIController::instance == nullptr) return nullptr;
  ConfirmPanel* panel =
      UIController::instance->ShowConfirmDialog(nullptr, fight::text("quit.title"), question(), [quit = std::move(quit)] {
        if (quit) quit();
      });
  if (panel == nullptr) return nullptr;
  if (engine::GameObject* cancel = panel->gameObject().findDescendant("CancelButton")) {
    // Cancel gets the primary navigation role, the one MessageDialog gives its OK button.
    if (auto* button = cancel->getComponent<engine::UiButton>()) button->setNavRole(engine::UiNavRole::Primary);
  }
  return panel;
}

}  // namespace velkan
