#pragma once
// LanguageOptions: the framework's own texts (round calls, fight, knock-out,
// time over, revived, combo counter, alerts, pause and menu captions) in one
// language, read from assets/lang/<name>.json. "%round%" and "%number%" in a
// text are replaced by the round number and the hit count where they are
// shown. A missing key keeps the English text.

#include <string>
#include <string_view>
#include <vector>

namespace fight {

struct LanguageOptions {
  std::string languageName = "English";
  std::string round = "Round %round%";
  std::string finalRound = "Final Round";
  std::string fight = "Fight!";
  std::string ko = "K.O.";
  std::string timeOver = "Time Over";
  std::string draw = "Draw";
  std::string perfect = "Perfect";
  std::string revived = "Revived!";
  std::string combo = "%number% Hits";
  std::string firstHit = "First Hit";
  std::string counterHit = "Counter";
  std::string secondWind = "Second Wind";
  std::string parry = "Parry!";
  std::string player1Wins = "Player 1 Wins";
  std::string player2Wins = "Player 2 Wins";
  std::string paused = "Paused";
  std::string resume = "Resume";
  std::string mainMenu = "Main Menu";
  std::string back = "Back";
  std::string options = "Options";
  std::string music = "Music";
  std::string soundEffects = "Sound Effects";
  std::string musicVolume = "Music Volume";
  std::string soundVolume = "Effects Volume";
  std::string on = "On";
  std::string off = "Off";
  std::string congratulations = "Victory!";
  std::string versusMode = "Versus";
  std::string playerVsPlayer = "Player vs Player";
  std::string playerVsCpu = "Player vs CPU";
  std::string cpuVsCpu = "CPU vs CPU";
  std::string selectStage = "Select Stage";
  std::string playAgain = "Play Again";
  std::string selectCharacters = "Select Fighters";

  // Reads a language document (an object of text values keyed by the field
  // names above; its other keys are the game's own texts, read by Texts).
  // Non-text values are logged as warnings and skipped; unreadable text gives false with an error line and leaves every
  // text unchanged.
  bool readJson(std::string_view documentText, std::string_view sourceName);
  // Reads <langDir>/<fileName>.json; false (and a logged error) when the file
  // cannot be read.
  bool loadFile(const std::string& langDir, const std::string& fileName);

  // Names of the languages found in langDir (file names without .json), sorted.
  static std::vector<std::string> available(const std::string& langDir);
};

// Replaces every "%round%" (or the given key) in text with value.
std::string formatText(std::string text, std::string_view key, std::string_view value);

}  // namespace fight
