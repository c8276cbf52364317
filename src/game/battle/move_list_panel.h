#pragma once
// MoveListPanel: the move list of player 1's hero over a fight, opened from
// the pause menu of every fight and from the training room's menu. A modal
// panel: the title, a legend of the arrows, kVisibleRows rows of moves
// (MoveNotation), the arrows' buttons and Up / Down keys that scroll them
// (a long list is never cut off), and Close in a strip of its own under
// the rows, so no row lies under it.

#include <functional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/ui/ui_label.h"

namespace engine {
class GameObject;
}

namespace velkan {

class MoveListPanel : public engine::Component {
 public:
  static constexpr int kVisibleRows = 8;
  // Where the rows end and the Close strip begins (canvas y).
  static constexpr float kRowsTop = 162.0f;
  static constexpr float kRowHeight = 50.0f;
  static constexpr float kCloseTop = kRowsTop + kVisibleRows * kRowHeight + 10.0f;

  // Builds the panel (hidden) under `parent`; `onClose` runs when it closes.
  static MoveListPanel& build(engine::GameObject& parent, std::function<void()> onClose = {});

  // Shows `lines`, from the first; player 1's hero's moves when none given.
  void open(std::vector<std::string> lines);
  void openForPlayerOne();
  void close();
  bool isOpen() const;
  // Moves the rows by `delta`, kept within the list.
  void scroll(int delta);
  int firstRow() const { return first_; }
  const std::vector<std::string>& lines() const { return lines_; }
  // The rows' first lines (move and input) as shown now.
  std::vector<std::string> shownRows() const;

 protected:
  void update() override;

 private:
  void refresh();
  std::vector<std::string> lines_;
  // Per row: the move and its input, and under it its details.
  std::vector<engine::Handle<engine::UiLabel>> rows_;
  std::vector<engine::Handle<engine::UiLabel>> details_;
  engine::Handle<engine::UiLabel> position_;
  std::function<void()> onClose_;
  int first_ = 0;
  std::uint64_t upSeen_ = 0;
  std::uint64_t downSeen_ = 0;
};

}  // namespace velkan
