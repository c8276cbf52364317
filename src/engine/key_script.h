#pragma once
// KeyScript: key presses to make at given frames, read from a small text
// file so a headless run walks the menus with the keyboard (or a pad)
// exactly as a player does. One press per line, "FRAME KEY": FRAME the
// frame number (1 is the first frame), KEY an SDL key name such as
// "Return", "Down", "Escape", "Left Shift" or "F1", or a pad button "Pad A",
// "Pad B", "Pad X", "Pad Y", "Pad Start", "Pad Back", "Pad Up", "Pad Down",
// "Pad Left", "Pad Right", "Pad LB", "Pad RB", "Pad LT", "Pad RT". '#' starts a comment; blank lines are skipped.
// KeyScriptPlayer presses each key at the start of its frame (before any
// component of that frame) and releases it one frame later.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/input.h"
#include "engine/key.h"

namespace engine {

struct ScriptedPress {
  std::uint64_t frame = 0;
  bool pad = false;
  Key key = Key::Unknown;
  PadButton padButton = PadButton::Count;
  // How the line wrote it (for the log).
  std::string name;
};

class KeyScript {
 public:
  // A parse error names the line and what is wrong with it ("key script
  // line 3: ..."); one from load() names the file too ("key script FILE
  // line 3: ...").
  static std::optional<KeyScript> parse(const std::string& text, std::string& error);
  static std::optional<KeyScript> load(const std::filesystem::path& file, std::string& error);

  // In frame order (stable for presses of one frame).
  const std::vector<ScriptedPress>& presses() const { return presses_; }

 private:
  std::vector<ScriptedPress> presses_;
};

class KeyScriptPlayer : public Component {
 public:
  explicit KeyScriptPlayer(KeyScript script) : script_(std::move(script)) {}

  // Presses made so far.
  std::size_t pressesMade() const { return next_; }
  bool finished() const { return next_ >= script_.presses().size() && toRelease_.empty(); }

 protected:
  void awake() override;
  void onDestroy() override;

 private:
  void beforeFrame();

  KeyScript script_;
  std::size_t next_ = 0;
  std::vector<ScriptedPress> toRelease_;
  std::size_t hookId_ = 0;
};

}  // namespace engine
