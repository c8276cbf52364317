// What the fuzz targets for the game's own files do with one input: a
// replay, a language file, prefs.json, notifications.json, analytics.jsonl
// and a --keys script. Shared by the libFuzzer targets and by the test that
// replays every kept input in the normal and sanitizer builds. A broken
// invariant traps: a reader that refuses an input says why, names the file
// it read and never passes on the JSON library's own exception text; what it
// reads, it writes back the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/whole_file.h"
#include "engine/key_script.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/scratch_dir.h"
#include "fight/records/language_options.h"
#include "fight/records/texts.h"
#include "fight/sim/replay.h"
#include "sdk/analytics/analytics_service.h"
#include "sdk/notifications/local_notifications.h"
// The fuzz build defines the assets' path itself; the tests take it from the build's header.
#ifndef VELKAN_SOURCE_ASSETS
#include "velkan_build_paths.h"
#endif

namespace velkan::fuzz {

inline std::string_view inputText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// A message the player or the log gets about an outside file: it names the
// file and is the game's own text (a library's exception text shows only
// where the message quotes the input).
inline void checkMessage(std::string_view message, std::string_view file, std::string_view input) {
  if (message.empty() || message.find(file) == std::string_view::npos) __builtin_trap();
  constexpr std::string_view kLibraryText = "json.exception";
  if (message.find(kLibraryText) != std::string_view::npos && input.find(kLibraryText) == std::string_view::npos)
    __builtin_trap();
}

// Every warning and error logged while it lives must pass checkMessage.
class LogChecker : public engine::LogSink {
 public:
  LogChecker(std::string file, std::string_view input) : file_(std::move(file)), input_(input) {
    engine::Log::addSink(this);
  }
  ~LogChecker() override { engine::Log::removeSink(this); }
  LogChecker(const LogChecker&) = delete;
  LogChecker& operator=(const LogChecker&) = delete;
  void write(engine::LogLevel level, std::string_view text) override {
    if (level == engine::LogLevel::Info) return;
    checkMessage(text, file_, input_);
    ++lines_;
  }
  std::size_t lines() const { return lines_; }

 private:
  std::string file_;
  std::string_view input_;
  std::size_t lines_ = 0;
};

// One scratch folder per process (in memory: the runs measure the readers,
// not the disk's flush), emptied before each input.
inline const std::filesystem::path& freshFolder() {
  static const auto folder = std::make_unique<engine::ScratchDir>("velkan-fuzz", engine::ScratchDir::Where::InMemory);
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder->path(), ec))
    std::filesystem::remove_all(entry.path(), ec);
  return folder->path();
}

inline std::filesystem::path writeInput(std::string_view name, std::string_view text) {
  const std::filesystem::path file = freshFolder() / std::string(name);
  if (base::writeFileAtomically(file, std::string(text))) __builtin_trap();
  return file;
}

// A replay that reads saves to the same text and reads back the same.
inline void readReplayInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path file = writeInput("fight.replay", inputText(data, size));
  std::string error;
  const std::optional<fight::Replay> replay = fight::Replay::load(file, error);
  if (!replay) return checkMessage(error, file.string(), inputText(data, size));
  const std::string text = replay->toText();
  const std::optional<fight::Replay> again = fight::Replay::fromText(text, error);
  if (!again || again->toText() != text || again->steps.size() != replay->steps.size()) __builtin_trap();
}

// A language file, read by both of its readers (the framework's captions
// and the texts by key, beside the shipped English): a refused one is
// logged once, naming the file, and leaves the texts as they were; one that
// reads answers every text it holds.
inline void readLanguageInput(const std::uint8_t* data, std::size_t size) {
  static const std::string english =
      base::readWholeFile(std::string(VELKAN_SOURCE_ASSETS) + "/lang/english.json").value_or("{}");
  const std::filesystem::path file = writeInput("fuzz.json", inputText(data, size));
  if (base::writeFileAtomically(file.parent_path() / "english.json", english)) __builtin_trap();
  {
    LogChecker log(file.string(), inputText(data, size));
    fight::LanguageOptions language;
    const std::string before = language.round;
    if (!language.loadFile(file.parent_path().string(), "fuzz") && (log.lines() != 1 || language.round != before))
      __builtin_trap();
  }
  LogChecker log(file.string(), inputText(data, size));
  fight::Texts texts;
  if (!texts.load(file.parent_path(), "fuzz")) {
    if (log.lines() != 1 || texts.language() != fight::Texts::kEnglish) __builtin_trap();
    return;
  }
  const nlohmann::json doc = nlohmann::json::parse(inputText(data, size), nullptr, false);
  for (const auto& [key, value] : doc.items())
    if (value.is_string() && texts.get(key) != value.get<std::string>()) __builtin_trap();
}

// prefs.json: whatever it held, the store answers and a value set is kept.
inline void readPrefsInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path file = writeInput("prefs.json", inputText(data, size));
  LogChecker log(file.string(), inputText(data, size));
  engine::Prefs prefs(file.parent_path());
  for (const char* key : {"sound", "music", "language", "", "fuzz"}) {
    prefs.getInt(key, 7);
    prefs.getFloat(key, 0.5f);
    prefs.getString(key, "x");
  }
  prefs.setInt("fuzz", 41);
  prefs.setString("fuzz text", inputText(data, size));
  engine::Prefs reread(file.parent_path());
  if (reread.getInt("fuzz") != 41) __builtin_trap();
}

// notifications.json: a file that reads is written back and reads the same.
inline void readNotificationsInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path file = writeInput(sdk::LocalNotifications::kFileName, inputText(data, size));
  LogChecker log(file.string(), inputText(data, size));
  sdk::LocalNotifications notifications(file.parent_path());
  const auto channels = notifications.channels();
  const auto scheduled = notifications.scheduled();
  notifications.registerChannel({"fuzz", "Fuzz", 3, "a channel added after reading"});
  sdk::LocalNotifications reread(file.parent_path());
  if (reread.scheduled() != scheduled || reread.channels().size() < channels.size()) __builtin_trap();
}

// analytics.jsonl: every line is an event or is skipped with a warning.
inline void readAnalyticsInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path file = writeInput("analytics.jsonl", inputText(data, size));
  LogChecker log(file.string(), inputText(data, size));
  sdk::AnalyticsService::readFile(file);
}

// A --keys script: presses in frame order, each from frame 1 on.
inline void readKeyScriptInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path file = writeInput("fuzz.keys", inputText(data, size));
  std::string error;
  const std::optional<engine::KeyScript> script = engine::KeyScript::load(file, error);
  if (!script) return checkMessage(error, file.string(), inputText(data, size));
  std::uint64_t last = 1;
  for (const engine::ScriptedPress& press : script->presses()) {
    if (press.frame < last || press.name.empty()) __builtin_trap();
    last = press.frame;
  }
}

}  // namespace velkan::fuzz
