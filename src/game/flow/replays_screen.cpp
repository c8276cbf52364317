/*
 * Lists the stored replays a page at a time and opens the one chosen. start reads the archive into
 * entries_, and showPage maps one page of it onto a fixed set of row buttons that build made
 * beforehand; paging changes page_ and draws again. A row button works out its entry from the page
 * current at the click, so the same button serves every page. An entry without a usable replay
 * stays listed as a disabled row with its file name and error.
 */
#include "game/flow/replays_screen.h"

#include <string>

#include "engine/app.h"
#include "engine/game_object.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_label.h"
#include "fight/ports/screen_template.h"
#include "fight/presentation/screen_fader.h"
#include "fight/main/fight_main.h"
#include "fight/screens/screen_widgets.h"
#include "game/flow/replay_viewer_screen.h"
#include "game/flow/screen_switcher.h"
#include "game/ui/menu_widgets.h"
#include "fight/records/texts.h"

namespace velkan {
namespace {

// Rows are 56 high and 66 apart, which leaves a gap of 10; row 2 is placed at 170 + 66 * 2 = 302.
constexpr float kFirstRowY = 170.0f;
constexpr float kRowStep = 66.0f;

// Rows count from 0 in the code but from 1 in the names, so row 0 is Replay_1. build and showPage
// both take the name from here and so find the same objects.
std::string rowName(std::size_t row) { return "Replay_" + std::to_string(row + 1); }

// The winner by name (and seat, when both fighters share one) with the
// winner's rounds first: "Brann won 2-1", "Kaito (P2) won 2-0".
std::string resultText(const fight::ReplayInfo& info) {
  // Only winner 2 swaps the order: rounds of 1 and 2 then read 2-1. With no winner the score keeps
  // fighter 1's rounds first.
  const int mine = info.winner == 2 ? info.roundsWon[1] : info.roundsWon[0];
  const int theirs = info.winner == 2 ? info.roundsWon[0] : info.roundsWon[1];
  const std::string score = fight::format::count(mine) + "-" + fight::format::count(theirs);
  if (info.winner != 1 && info.winner != 2) return fight::text("replays.noWinner", {{"%score%", score}});
  std::string name = info.winner == 1 ? info.fighter1Name : info.fighter2Name;
  // Two fighters of the same name would leave the winner unclear, so the seat number is added to
  // the name.
  if (info.fighter1Name == info.fighter2Name) {
    name = fight::text("replays.seat", {{"%name%", name}, {"%seat%", fight::format::count(info.winner)}});
  }
  std::string text = fight::text("replays.won", {{"%name%", name}, {"%score%", score}});
  // Rounds given back by a revive are not in the score: the revives say so.
  if (info.revives > 0) text += " " + fight::format::counted(info.revives, "replays.revives");
  return text;
}

}  // namespace

std::string ReplaysScreen::describe(const fight::Replay& replay) {
  const fight::ReplayInfo& info = replay.info;
  std::string text = fight::format::dateTime(info.date) + "   " +
                     fight::text("replays.versus", {{"%one%", info.fighter1Name}, {"%two%", info.fighter2Name}});
  // Collects the stage name and the two-player note. The comma appears only when both are present,
  // and with neither the brackets are left out altogether.
  std::string where = info.stageName;
  // A fight of two people on this machine says so.
  if (info.player2Human) where += (where.empty() ? "" : ", ") + fight::text("replays.twoPlayers");
  if (!where.empty()) text += "  (" + where + ")";
  return text + "   " + resultText(info);
}

void ReplaysScreen::build(engine::GameObject& root) {
  fight::addBackdrop(root, engine::Color{14, 18, 32, 255});
  fight::addTitle(root, fight::text("mainMenu.replays"));
  ReplaysScreen& screen = root.addComponent<ReplaysScreen>();
  engine::Handle<ReplaysScreen> self(&screen);
  for (std::size_t row = 0; row < kRows; ++row) {
    engine::UiButton& button = fight::addButton(root, rowName(row), "", {640.0f, kFirstRowY + kRowStep * row},
                                                [self, row] {
                                                  if (ReplaysScreen* s = self.get()) s->Play(s->page_ * kRows + row);
                                                },
                                                {1040.0f, 56.0f});
    button.setLabel("", 22.0f);
    // Rows stay hidden until showPage knows which of them have an entry.
    button.gameObject().setActive(false);
  }
  fight::addCaption(root, "EmptyHint", fight::text("replays.empty"), {640.0f, 360.0f}, 28.0f);
  // The page row sits above the banner at the bottom centre.
  fight::addCaption(root, "PageLabel", "", {640.0f, 630.0f}, 22.0f);
  fight::addButton(root, "PreviousPage", "<", {470.0f, 630.0f},
                   [self] {
                     if (ReplaysScreen* s = self.get()) s->PreviousPage();
                   },
                   {80.0f, 56.0f});
  fight::addButton(root, "NextPage", ">", {810.0f, 630.0f},
                   [self] {
                     if (ReplaysScreen* s = self.get()) s->NextPage();
                   },
                   {80.0f, 56.0f});
  fight::addButton(root, "BackButton", fight::text("common.back"), {130.0f, 660.0f},
                   [self] {
                     if (ReplaysScreen* s = self.get()) s->GoBack();
                   },
                   {200.0f, 60.0f});
}

const fight::ScreenTemplate& ReplaysScreen::screenTemplate() {
  static const fight::ScreenTemplate kTemplate("ReplaysScreen", &ReplaysScreen::build);
  return kTemplate;
}

void ReplaysScreen::Start() { ScreenSwitcher::StartScreen(screenTemplate(), ScreenSwitcher::gui().screenFadeDuration); }

void ReplaysScreen::start() {
  // The last fight's replay may still be on its way to the disk.
  app().backgroundJobs().waitIdle();
  // The list is read once per start, so a replay stored later appears when the screen is next
  // started. No other method here changes the list, so the indexes the rows compute stay valid.
  entries_ = ReplayArchive(app().dataDir()).list();
  showPage();
}

void ReplaysScreen::showPage() {
  engine::GameObject& root = gameObject();
  // Rounds up, so a partly filled last page counts: if kRows were 7, 15 entries would give (15 +
  // 6) / 7 = 3 pages. An empty list still counts as one page, which keeps pages - 1 in the next
  // line from going below zero.
  const std::size_t pages = entries_.empty() ? 1 : (entries_.size() + kRows - 1) / kRows;
  if (page_ >= pages) page_ = pages - 1;
  for (std::size_t row = 0; row < kRows; ++row) {
    engine::GameObject* object = root.findDescendant(rowName(row));
    if (!object) continue;
    const std::size_t index = page_ * kRows + row;
    object->setActive(index < entries_.size());
    // Guards the access to entries_ below; a row past the end is already hidden, so its old label
    // does not matter.
    if (index >= entries_.size()) continue;
    const ReplayArchive::Entry& entry = entries_[index];
    auto* button = object->getComponent<engine::UiButton>();
    // The newest fight first: that is what a player comes to watch.
    button->setNavRole(index == 0 ? engine::UiNavRole::Primary : engine::UiNavRole::Auto);
    // Set on every pass, because the same button may have stood for an unreadable entry on another
    // page.
    button->setInteractable(entry.replay.has_value());
    button->setLabel(entry.replay ? describe(*entry.replay) : entry.file.filename().string() + ": " + entry.error,
                     22.0f);
  }
  if (engine::GameObject* hint = root.findDescendant("EmptyHint")) hint->setActive(entries_.empty());
  if (engine::GameObject* label = root.findDescendant("PageLabel")) {
    if (auto* text = label->getComponent<engine::UiLabel>()) {
      // page_ counts from 0 and the label from 1, hence the added one.
      text->setText(fight::text("replays.page", {{"%page%", fight::format::count(static_cast<long long>(page_) + 1)}, {"%pages%", fight::format::count(static_cast<long long>(pages))}}));
    }
  }
  if (engine::GameObject* prev = root.findDescendant("PreviousPage")) prev->setActive(page_ > 0);
  if (engine::GameObject* next = root.findDescendant("NextPage")) next->setActive(page_ + 1 < pages);
}

void ReplaysScreen::NextPage() {
  // Moves on only if the next page has a first entry: with 14 entries and 7 rows, page_ 1 stays,
  // since 2 * 7 < 14 is false.
  if ((page_ + 1) * kRows < entries_.size()) ++page_;
  showPage();
}

void ReplaysScreen::PreviousPage() {
  // On the first page the number stays at 0 and the rows are simply drawn again.
  if (page_ > 0) --page_;
  showPage();
}

void ReplaysScreen::Play(std::size_t index) {
  // Dereferencing an empty optional is undefined behaviour, so an entry without a replay is turned
  // away here as well as by its disabled button.
  if (index >= entries_.size() || !entries_[index].replay) return;
  // Open takes its argument by value, so the entry is copied before Open hides this screen.
  ReplayViewerScreen::Open(*entries_[index].replay);
}

void ReplaysScreen::GoBack() { ScreenSwitcher::StartMainMenuScreen(); }

}  // namespace velkan
