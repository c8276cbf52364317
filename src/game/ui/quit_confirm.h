#pragma once
// QuitConfirm: the question asked before the game closes ("Quit the
// game?", OK and Cancel, the focus on Cancel so a stray Return keeps the
// game open). Whatever would be lost by quitting now adds its own line to
// the question through a warning, registered while it applies (a result
// not saved yet, say): each warning gives the line to show, or nothing.

#include <functional>
#include <string>
#include <vector>

namespace velkan {

class ConfirmPanel;

class QuitConfirm {
 public:
  using Warning = std::function<std::string()>;

  // Adds (or replaces) the warning known as `id`.
  static void addWarning(const std::string& id, Warning warning);
  static void removeWarning(const std::string& id);

  // The question in the player's language, each current warning on a line below it.
  static std::string question();
  // Shows the confirmation; OK runs `quit`, Cancel only closes it. Null
  // when the dialog host is missing (then nothing is asked and nothing quits).
  static ConfirmPanel* ask(std::function<void()> quit);

 private:
  struct Entry {
    std::string id;
    Warning warning;
  };
  static std::vector<Entry>& warnings();
};

}  // namespace velkan
