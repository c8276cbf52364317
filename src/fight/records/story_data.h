#pragma once
// Story data of the framework: a character's story (its opening and ending
// screens and its battles in groups) and the story-progress record of the
// story being played. The game's story is its chapter list, so the stories
// may be empty; the screens that show them log and skip what is missing.

#include <set>
#include <string>
#include <vector>

#include "fight/ports/screen_template.h"

namespace fight {

struct StoryBattle {
  std::string opponentCharacterName;
  int stageIndex = 0;  // 0-based index into the stage list
  ScreenTemplate conversationBeforeBattle;
  ScreenTemplate conversationAfterBattle;
};

struct CharacterStory {
  std::string characterName;
  ScreenTemplate opening;
  ScreenTemplate ending;
  std::vector<std::vector<StoryBattle>> groups;
};

struct StoryProgress {
  const CharacterStory* currentCharacterStory = nullptr;
  bool canFightAgainstHimself = false;
  int currentGroup = -1;
  int currentBattle = -1;
  const StoryBattle* currentBattleInformation = nullptr;
  std::set<std::string> defeatedOpponents;
};

}  // namespace fight
