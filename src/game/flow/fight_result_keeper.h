#pragma once
// FightResultKeeper: a long-lived component (it survives scene loads) that
// looks after the fight results a database error left waiting
// (FightResultStore). It tells the player at once when a result cannot be
// stored (a dialog that stays up to kNoticeSeconds), retries every
// kRetrySeconds of real time while any waits and tells the player once they
// are stored. Quitting from the menu while a result waits asks first
// (quitOrAsk), and the program's exit stores what it can and names what it
// could not (finishBeforeExit).

#include <string>

#include "engine/component.h"
#include "engine/handle.h"

namespace velkan {

class MessageDialog;

class FightResultKeeper : public engine::Component {
 public:
  static FightResultKeeper* instance;
  static constexpr double kRetrySeconds = 2.0;
  // Real seconds the "not saved yet" dialog stays unless closed sooner.
  static constexpr double kNoticeSeconds = 6.0;
  // Text keys (fight::text) of what the player is told.
  static constexpr const char* kNotSavedKey = "fightResult.notSaved";
  static constexpr const char* kNotSavedTitleKey = "fightResult.notSavedTitle";
  static constexpr const char* kStoredKey = "fightResult.saved";
  static constexpr const char* kQuitTitleKey = "quit.unsavedTitle";
  static constexpr const char* kQuitQuestionKey = "quit.unsavedQuestion";

  // Quits the game, unless a fight result still cannot be stored: then the
  // player is asked whether to quit all the same.
  static void quitOrAsk();
  // At the program's end: stores what waits; when something still cannot be
  // stored, logs an error naming each result and returns a non-zero code
  // (`code` when it is one already); else returns `code`.
  static int finishBeforeExit(int code);

 protected:
  void awake() override;
  void update() override;

 private:
  void tellNotSaved(const std::string& reason);

  double lastTry_ = 0.0;
  double noticeShownAt_ = 0.0;
  engine::Handle<MessageDialog> notice_;
};

}  // namespace velkan
