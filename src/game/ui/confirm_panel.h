#pragma once
// ConfirmPanel: the confirmation dialog. It shows a title and a question
// with a confirm and a cancel button; confirming plays the click, runs every
// subscriber of OnConfirmAction once and closes the dialog; cancelling plays
// the click and closes it without running them. The dialog is modal: taps
// outside it do nothing.

#include <functional>

#include "engine/component.h"
#include "engine/handle.h"
#include "fight/session/multicast.h"

namespace engine {
class GameObject;
class UiLabel;
}  // namespace engine

namespace velkan {

class ConfirmPanel : public engine::Component {
 public:
  using ConfirmAction = std::function<void()>;

  // The dialog's default template: a dimmed full-screen modal backdrop, a
  // box with "Title", "Content", "ConfirmButton" and "CancelButton".
  static void build(engine::GameObject& root);

  engine::Handle<engine::UiLabel> title;
  engine::Handle<engine::UiLabel> content;
  fight::Multicast<> OnConfirmAction;

  void setTitle(const std::string& t);
  void setContent(const std::string& c);
  void OnConfirm();
  void Close();
};

}  // namespace velkan
