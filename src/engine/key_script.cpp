#include "engine/key_script.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <system_error>

#include "base/whole_file.h"
#include "engine/app.h"
#include "engine/log.h"

namespace engine {
namespace {

std::string trimKeyLine(const std::string& text) {
  const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
  auto begin = std::find_if(text.begin(), text.end(), notSpace);
  // On blank text begin is text.end() and end is text.begin(), so the comparison below fails and
  // the result is empty.
  auto end = std::find_if(text.rbegin(), text.rend(), notSpace).base();
  return begin < end ? std::string(begin, end) : std::string();
}

std::string lowerKeyText(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// "Pad A", "pad lb": a pad button by its stored name after "pad ".
std::optional<PadButton> padFromName(const std::string& name) {
  const std::string key = lowerKeyText(name);
  if (key.rfind("pad ", 0) != 0) return std::nullopt;
  return padButtonFromName(trimKeyLine(key.substr(4)));
}

}  // namespace

std::optional<KeyScript> KeyScript::parse(const std::string& text, std::string& error) {
  KeyScript script;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    // Cut before trimming, so a line holding only a comment counts as blank; it still advances the
    // line number.
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    line = trimKeyLine(line);
    if (line.empty()) continue;
    const std::string where = "key script line " + std::to_string(number) + ": ";
    std::size_t digits = 0;
    while (digits < line.size() && std::isdigit(static_cast<unsigned char>(line[digits]))) ++digits;
    // Twelve digits at most keep stoull below from overflowing. "12" alone and "12a" both fail
    // here.
    if (digits == 0 || digits > 12 || digits == line.size() ||
        !std::isspace(static_cast<unsigned char>(line[digits]))) {
      error = where + "expected \"FRAME KEY\", got \"" + line + "\"";
      return std::nullopt;
    }
    ScriptedPress press;
    press.frame = std::stoull(line.substr(0, digits));
    // The rest of the line is the name, inner spaces included: "30 Left Shift" gives frame 30 and
    // "Left Shift".
    press.name = trimKeyLine(line.substr(digits));
    if (press.frame == 0) {
      error = where + "frames count from 1";
      return std::nullopt;
    }
    if (auto pad = padFromName(press.name)) {
      press.pad = true;
      press.padButton = *pad;
    } else if (auto key = keyFromName(press.name); key && *key != Key::Unknown) {
      press.key = *key;
    } else {
      error = where + "unknown key \"" + press.name + "\"";
      return std::nullopt;
    }
    script.presses_.push_back(std::move(press));
  }
  // Lines "5 A", "3 B", "5 C" play as B, A, C.
  std::stable_sort(script.presses_.begin(), script.presses_.end(),
                   [](const ScriptedPress& a, const ScriptedPress& b) { return a.frame < b.frame; });
  return script;
}

std::optional<KeyScript> KeyScript::load(const std::filesystem::path& file, std::string& error) {
  std::error_code ec;
  const std::optional<std::string> text = base::readWholeFile(file, ec);
  if (!text) {
    error = "cannot read the key script " + file.string() + ": " + ec.message();
    return std::nullopt;
  }
  std::optional<KeyScript> script = parse(*text, error);
  // The parse names the line; the file is named here.
  if (!script) error = "key script " + file.string() + error.substr(std::string_view("key script").size());
  return script;
}

void KeyScriptPlayer::awake() {
  gameObject().setSurviveSceneLoad(true);
  hookId_ = app().addFrameStartHook([this] { beforeFrame(); });
}

void KeyScriptPlayer::onDestroy() {
  // An id of 0 means no hook is registered.
  if (hookId_ != 0) app().removeFrameStartHook(hookId_);
  hookId_ = 0;
}

void KeyScriptPlayer::beforeFrame() {
  Input& input = app().input();
  // Releasing first lets the same key on consecutive frames count twice, as Input counts only
  // up-to-down changes.
  for (const ScriptedPress& p : toRelease_) p.pad ? input.padUp(p.padButton) : input.keyUp(p.key);
  toRelease_.clear();
  const std::uint64_t frame = app().frameCount();
  const auto& presses = script_.presses();
  // The <= also makes presses whose frame had passed before the player started.
  while (next_ < presses.size() && presses[next_].frame <= frame) {
    const ScriptedPress& p = presses[next_++];
    // A press already down (two lines for one frame) is released first.
    if (p.pad ? input.isPadDown(p.padButton) : input.isKeyDown(p.key)) {
      p.pad ? input.padUp(p.padButton) : input.keyUp(p.key);
    }
    p.pad ? input.padDown(p.padButton) : input.keyDown(p.key);
    Log::info("Key script: frame " + std::to_string(frame) + " presses " + p.name);
    // A key pressed twice in one frame is listed twice; the second release changes nothing.
    toRelease_.push_back(p);
  }
}

}  // namespace engine
