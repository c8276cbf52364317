#pragma once
// ReplaysScreen: the list of saved replays, newest first, a page of kRows
// at a time: each row ("Replay_1", ...) shows the date, both fighters, the
// stage and the result, and plays that replay in the ReplayViewerScreen; a
// file that cannot be read shows why, and cannot be chosen. "PreviousPage"
// and "NextPage" turn the pages; "BackButton" returns to the main menu.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "fight/ports/game_screen.h"
#include "game/battle/replay_archive.h"

namespace engine {
class GameObject;
}

namespace fight {
struct ScreenTemplate;
}

namespace velkan {

class ReplaysScreen : public fight::GameScreen {
 public:
  static constexpr std::size_t kRows = 7;

  static void build(engine::GameObject& root);
  static const fight::ScreenTemplate& screenTemplate();
  // The menu change to this screen (a fade like the other menus).
  static void Start();
  // One row's text for a readable replay.
  static std::string describe(const fight::Replay& replay);

  std::size_t page() const { return page_; }
  const std::vector<ReplayArchive::Entry>& entries() const { return entries_; }

  void NextPage();
  void PreviousPage();
  void Play(std::size_t index);
  void GoBack();

 protected:
  void start() override;

 private:
  void showPage();

  std::vector<ReplayArchive::Entry> entries_;
  std::size_t page_ = 0;
};

}  // namespace velkan
