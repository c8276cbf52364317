/*
 * Turns script text into a list of runs and plays them back one step at a time. load() reads the
 * file and hands its text to parse(), which cuts each line into words and lets parseRun() check
 * and convert them. next() then walks the runs with line_ and stepInLine_, which rewind() sets
 * back to zero. Directions are stored relative to the player and only become screen directions in
 * next(), so one script works on either side.
 */
#include "fight/sim/input_script.h"

#include <charconv>

#include "base/whole_file.h"

namespace fight {

namespace {

constexpr std::uint32_t kMaxRunSteps = 1000000;

struct ButtonName {
  std::string_view name;
  Button button;
};
constexpr ButtonName kScriptButtons[] = {
    {"lp", Button::LightPunch}, {"hp", Button::HeavyPunch}, {"lk", Button::LightKick},
    {"hk", Button::HeavyKick},  {"sp", Button::Special},
};

// The returned views point into the caller's text, so that text must outlive them. Carriage
// returns count as blanks, so a line ending in one gives the same words as a line without.
std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

// "-" or "lp+hk"; false names the first unknown part in `bad`.
bool parseButtons(std::string_view text, std::uint8_t& out, std::string& bad) {
  out = 0;
  if (text == "-") return true;
  while (true) {
    // Each pass takes the part before the next plus sign. A trailing plus, as in "lp+", leaves an
    // empty last part, which matches no button and is refused; a repeated button just sets the
    // same bit again.
    const std::size_t plus = text.find('+');
    const std::string_view part = text.substr(0, plus);
    bool found = false;
    for (const ButtonName& b : kScriptButtons) {
      if (b.name == part) {
        out = static_cast<std::uint8_t>(out | buttonBit(b.button));
        found = true;
      }
    }
    if (!found) {
      bad = std::string(part);
      return false;
    }
    if (plus == std::string_view::npos) return true;
    text.remove_prefix(plus + 1);
  }
}

// The problem with one line's words, or empty when they make a run.
std::string parseRun(const std::vector<std::string_view>& w, InputScript::Run& run) {
  if (w.size() != 3) return "expected COUNT DIRECTION BUTTONS, found " + std::to_string(w.size()) + " fields";
  std::uint32_t count = 0;
  const auto [end, ec] = std::from_chars(w[0].data(), w[0].data() + w[0].size(), count);
  // The end check refuses trailing characters such as "12x", and ec catches text that is no number
  // or does not fit in 32 bits.
  if (ec != std::errc() || end != w[0].data() + w[0].size() || count < 1 || count > kMaxRunSteps) {
    return "COUNT \"" + std::string(w[0]) + "\" is not a whole number from 1 to " + std::to_string(kMaxRunSteps);
  }
  if (w[1].size() != 1 || w[1][0] < '1' || w[1][0] > '9') {
    return "DIRECTION \"" + std::string(w[1]) + "\" is not a numpad digit 1 to 9";
  }
  const int digit = w[1][0] - '0';
  std::string bad;
  std::uint8_t buttons = 0;
  if (!parseButtons(w[2], buttons, bad)) {
    return "BUTTONS \"" + std::string(w[2]) + "\": unknown button \"" + bad +
           "\" (expected - or lp, hp, lk, hk, sp joined by +)";
  }
  run.count = count;
  // The keypad has three digits to a row, so the remainder gives the column and the quotient the
  // row. Digit 6 gives 5 % 3 - 1 = 1 and 5 / 3 - 1 = 0; digit 1 gives -1 and -1.
  run.forward = static_cast<std::int8_t>((digit - 1) % 3 - 1);
  run.y = static_cast<std::int8_t>((digit - 1) / 3 - 1);
  run.buttons = buttons;
  return {};
}

}  // namespace

std::optional<InputScript> InputScript::parse(std::string_view text, std::string_view source,
                                              std::vector<std::string>& problems) {
  InputScript script;
  bool ok = true;
  std::size_t lineNo = 0;
  while (!text.empty()) {
    // Counted before blank lines are skipped, so the numbers in messages match the file.
    ++lineNo;
    const std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    line = line.substr(0, line.find('#'));
    const std::vector<std::string_view> w = words(line);
    if (w.empty()) continue;
    Run run;
    const std::string problem = parseRun(w, run);
    if (!problem.empty()) {
      problems.push_back(std::string(source) + ":" + std::to_string(lineNo) + ": " + problem);
      ok = false;
      // Carries on after a bad line so that one pass reports the problems of the whole script.
      continue;
    }
    script.runs_.push_back(run);
  }
  // Reported only when no line was malformed; otherwise the messages already added explain the
  // failure.
  if (ok && script.runs_.empty()) {
    problems.push_back(std::string(source) + ": the script has no line of steps");
    ok = false;
  }
  if (!ok) return std::nullopt;
  return script;
}

std::optional<InputScript> InputScript::load(const std::filesystem::path& file, std::vector<std::string>& problems) {
  const std::optional<std::string> text = base::readWholeFile(file);
  if (!text) {
    problems.push_back(file.string() + ": cannot be read");
    return std::nullopt;
  }
  // The text dies with this call, which is fine because runs hold plain numbers and no views into
  // it.
  return parse(*text, file.string(), problems);
}

InputCommand InputScript::next(int facing) {
  // Also keeps the modulo below from dividing by zero.
  if (runs_.empty()) return {};
  const Run& run = runs_[line_];
  const InputCommand c = makeCommand(run.forward * (facing < 0 ? -1 : 1), run.y, run.buttons);
  // A run of count 2 is returned twice: the first call leaves stepInLine_ at 1, the second reaches
  // 2 and moves on to the next run.
  if (++stepInLine_ >= run.count) {
    stepInLine_ = 0;
    line_ = (line_ + 1) % runs_.size();
  }
  return c;
}

void InputScript::rewind() {
  line_ = 0;
  stepInLine_ = 0;
}

}  // namespace fight
