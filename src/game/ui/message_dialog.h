#pragma once
// MessageDialog: a message box with a title, a text and an OK button that
// holds the keyboard focus ("CloseButton": Return or Escape close the box
// and nothing else). With a countdown above 0 it also closes itself after
// that many seconds of real time at the time scale it started with (it
// waits countdown x time scale seconds of game time); with 0 or less it
// stays until closed. A box without a button would trap a keyboard player.

#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/task.h"

namespace engine {
class GameObject;
class UiLabel;
}  // namespace engine

namespace velkan {

class MessageDialog : public engine::Component {
 public:
  // The default template: a dimmed modal backdrop, a box with "Title"
  // ("Message"), "Message" and "CloseButton".
  static void build(engine::GameObject& root);

  engine::Handle<engine::UiLabel> title;
  engine::Handle<engine::UiLabel> message;
  engine::Handle<engine::GameObject> buttonClose;
  std::int32_t closeCountdown = 0;

  void SetTitle(const std::string& str);
  void SetContent(const std::string& content);
  void setCountDown(std::int32_t second);
  void Close();

 protected:
  void start() override;

 private:
  engine::Task closeLater(double seconds);
};

}  // namespace velkan
