/*
 * Shows a scrollable window of eight entries over a list of text lines. build() creates the
 * widgets once and leaves them hidden; open() then stores the lines, resets the window and shows
 * the panel. Buttons and keys both go through scroll(), which moves first_ within the list and has
 * refresh() rewrite the fixed set of labels. close() hides the panel and then tells its owner.
 */
#include "game/battle/move_list_panel.h"

#include <algorithm>

#include "engine/app.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_order.h"
#include "engine/ui/ui_panel.h"
#include "fight/main/fight_main.h"
#include "fight/records/fight_globals.h"
#include "fight/records/texts.h"
#include "fight/screens/screen_widgets.h"
#include "fight/session/fight_session.h"
#include "fight/sim/fight_sim.h"
#include "game/battle/move_notation.h"

namespace velkan {
namespace {

constexpr engine::Color kBack{14, 16, 30, 255};

engine::UiLabel& addRow(engine::GameObject& parent, const std::string& name, engine::Rect r, float size) {
  engine::GameObject& o = parent.createChild(name);
  engine::RectTransform::of(o).place({0.0f, 0.0f}, r.size(), r.min());
  engine::UiLabel& label = o.addComponent<engine::UiLabel>("", size);
  label.setAlignment(engine::TextAlign::Left).setWordWrap(false);
  label.setRaycastTarget(false);
  return label;
}

}  // namespace

MoveListPanel& MoveListPanel::build(engine::GameObject& parent, std::function<void()> onClose) {
  engine::GameObject& root = parent.createChild("MoveListPanel");
  engine::RectTransform::of(root).stretch();
  root.addComponent<engine::UiPanel>(kBack).setModal(true);
  fight::addTitle(root, fight::text("moveList.title"));
  MoveListPanel& panel = root.addComponent<MoveListPanel>();
  panel.onClose_ = std::move(onClose);
  addRow(root, "MoveListLegend", {80.0f, 120.0f, 1120.0f, 36.0f}, 20.0f).setColor(engine::Color{250, 210, 90, 255});
  for (int i = 0; i < kVisibleRows; ++i) {
    const float y = kRowsTop + i * kRowHeight;
    panel.rows_.emplace_back(&addRow(root, "MoveListRow" + std::to_string(i), {80.0f, y, 1020.0f, 28.0f}, 22.0f));
    // The details start 27 below the row's top and are 22 high, ending at 49, just inside the 50
    // of a row.
    panel.details_.emplace_back(&addRow(root, "MoveListDetails" + std::to_string(i), {100.0f, y + 27.0f, 1000.0f, 22.0f},
                                        19.25f));  // 12 px high at 800x480
    panel.details_.back()->setColor(engine::Color{190, 196, 215, 255});
  }
  panel.position_ = &addRow(root, "MoveListPosition", {1110.0f, kRowsTop + 3.5f * kRowHeight, 120.0f, kRowHeight}, 20.0f);
  // The button callbacks go through a handle, so a press after the panel is destroyed finds null.
  engine::Handle<MoveListPanel> self(&panel);
  fight::addButton(root, "MoveListUp", "▲", {1170.0f, kRowsTop + 30.0f}, [self] {
    if (MoveListPanel* p = self.get()) p->scroll(-1);
  }, {80.0f, 60.0f});
  fight::addButton(root, "MoveListDown", "▼", {1170.0f, kRowsTop + kVisibleRows * kRowHeight - 30.0f}, [self] {
    if (MoveListPanel* p = self.get()) p->scroll(1);
  }, {80.0f, 60.0f});
  fight::addButton(root, "CloseButton", fight::text("moveList.close"), {640.0f, kCloseTop + 32.0f}, [self] {
    if (MoveListPanel* p = self.get()) p->close();
  }, {300.0f, 56.0f});
  root.setActive(false);
  return panel;
}

void MoveListPanel::open(std::vector<std::string> lines) {
  lines_ = std::move(lines);
  first_ = 0;
  const engine::Input& input = app().input();
  // Presses made before opening are taken as seen; otherwise the first update() would scroll by
  // them.
  upSeen_ = input.pressCount(engine::Key::Up);
  downSeen_ = input.pressCount(engine::Key::Down);
  // Looked up by name, so this must match the name given in build().
  if (auto* legend = gameObject().findDescendant("MoveListLegend")) {
    if (auto* label = legend->getComponent<engine::UiLabel>()) label->setText(fight::text("moveList.legend"));
  }
  gameObject().setActive(true);
  engine::bringToFront(gameObject());
  refresh();
}

void MoveListPanel::openForPlayerOne() {
  fight::FightGlobals& g = fight::FightMain::globals();
  // Without a running session the panel still opens, with no rows filled.
  open(g.session ? MoveNotation::moveList(g.session->sim().data(1)) : std::vector<std::string>{});
}

void MoveListPanel::close() {
  // Keeps onClose_ to one call per opening. The panel is hidden before the callback, which
  // therefore sees it closed and may open it again.
  if (!isOpen()) return;
  gameObject().setActive(false);
  if (onClose_) onClose_();
}

bool MoveListPanel::isOpen() const { return gameObject().activeSelf(); }

void MoveListPanel::scroll(int delta) {
  // With 20 lines the last allowed first row is 12, so scrolling by 3 from 11 stops there. The
  // max() keeps the limit at 0 for lists shorter than the window, as std::clamp needs its upper
  // bound not below the lower.
  const int most = std::max(0, static_cast<int>(lines_.size()) - kVisibleRows);
  first_ = std::clamp(first_ + delta, 0, most);
  refresh();
}

std::vector<std::string> MoveListPanel::shownRows() const {
  std::vector<std::string> shown;
  for (const auto& row : rows_) {
    if (const engine::UiLabel* label = row.get(); label && !label->text().empty()) shown.push_back(label->text());
  }
  return shown;
}

void MoveListPanel::refresh() {
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const std::size_t at = static_cast<std::size_t>(first_) + i;
    // The conditional yields a temporary string, which the const reference keeps alive for the
    // rest of the loop body.
    const std::string& entry = at < lines_.size() ? lines_[at] : std::string();
    // The first newline parts the move and its input from the details. Without one, the whole
    // entry goes to the upper label and the lower one is blanked.
    const std::size_t cut = entry.find('\n');
    if (engine::UiLabel* label = rows_[i].get()) label->setText(entry.substr(0, cut));
    if (engine::UiLabel* label = details_[i].get()) label->setText(cut == std::string::npos ? "" : entry.substr(cut + 1));
  }
  if (engine::UiLabel* p = position_.get()) {
    const int count = static_cast<int>(lines_.size());
    const bool all = count <= kVisibleRows;
    // Rows are numbered from 1 for the player: with 20 lines and first_ at 4 the values are 5, 12
    // and 20. The text stays empty when the whole list fits.
    p->setText(all ? "" : fight::text("moveList.scroll", {{"%first%", std::to_string(first_ + 1)},
                                                           {"%last%", std::to_string(std::min(count, first_ + kVisibleRows))},
                                                           {"%count%", std::to_string(count)}}));
  }
}

void MoveListPanel::update() {
  const engine::Input& input = app().input();
  const std::uint64_t up = input.pressCount(engine::Key::Up);
  const std::uint64_t down = input.pressCount(engine::Key::Down);
  // Scrolls by the number of presses since the last update, so two quick presses between frames
  // move two rows.
  if (up != upSeen_) scroll(-static_cast<int>(up - upSeen_));
  if (down != downSeen_) scroll(static_cast<int>(down - downSeen_));
  upSeen_ = up;
  downSeen_ = down;
}

}  // namespace velkan
