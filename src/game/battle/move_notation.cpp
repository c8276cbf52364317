/*
 * Builds the display text of a move from small fragments, each either a fixed arrow string or a
 * text looked up by key. The list builder makes one entry per move, and each entry pulls in the
 * input, damage and property strings. No state is kept between calls.
 */
#include "game/battle/move_notation.h"

#include "fight/records/texts.h"

namespace velkan {
namespace {

// Arrows for a fighter facing right.
const char* motionArrows(fight::Motion motion) {
  switch (motion) {
    case fight::Motion::Qcf:
      return "↓ ↘ →";
    case fight::Motion::Qcb:
      return "↓ ↙ ←";
    case fight::Motion::Dp:
      return "→ ↓ ↘";
    case fight::Motion::None:
      break;
  }
  return "";
}

// Empty parts are skipped, so callers can push a missing motion or button without leaving a stray
// separator: "", "↓", "Light Kick" becomes "↓ + Light Kick".
std::string joined(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& p : parts) {
    if (p.empty()) continue;
    if (!out.empty()) out += " + ";
    out += p;
  }
  return out;
}

}  // namespace

std::string MoveNotation::motion(fight::Motion m) { return motionArrows(m); }

std::string MoveNotation::buttonName(fight::Button button) {
  static constexpr const char* kKeys[] = {"button.lightPunch", "button.heavyPunch", "button.lightKick",
                                          "button.heavyKick", "button.special"};
  const auto i = static_cast<std::size_t>(button);
  // The keys are indexed by the enum's value, so their order must follow fight::Button. A value
  // past the table gives an empty string instead of reading beyond it.
  return i < std::size(kKeys) ? fight::text(kKeys[i]) : std::string();
}

std::string MoveNotation::input(const fight::Move& move) {
  const fight::MoveInput& in = move.input;
  // Tested first: a super's own motion, stance and button bits are not shown.
  if (in.super) {
    return joined({buttonName(fight::Button::LightPunch), buttonName(fight::Button::HeavyPunch)}) + " " +
           fight::text("moveList.fullGauge");
  }
  std::vector<std::string> parts;
  // Either mark makes it a throw, but only a negative throwInput adds the back arrow.
  if (in.throwInput != 0 || move.grab) {
    if (in.throwInput < 0) parts.push_back("←");
    parts.push_back(buttonName(fight::Button::LightPunch));
    parts.push_back(buttonName(fight::Button::LightKick));
    return joined(parts) + " " + fight::text("moveList.near");
  }
  parts.push_back(motionArrows(in.motion));
  if (in.stance == fight::MoveStance::Crouch) parts.push_back("↓");
  if (in.direction > 0) parts.push_back("→");
  if (in.direction < 0) parts.push_back("←");
  std::vector<std::string> buttons;
  for (int b = 0; b < fight::kButtonCount; ++b) {
    // Bit b stands for button value b. A mask of 5 has bits 0 and 2 set, giving the light punch
    // and light kick names joined by " / ", since any one of them will do.
    if (in.buttons & (1u << b)) buttons.push_back(buttonName(static_cast<fight::Button>(b)));
  }
  std::string pressed;
  for (const std::string& b : buttons) pressed += (pressed.empty() ? "" : " / ") + b;
  parts.push_back(pressed);
  std::string text = joined(parts);
  // Wraps the finished input, because the translated text decides where the air wording goes
  // around it.
  if (in.stance == fight::MoveStance::Air) text = fight::text("moveList.inAir", {{"%input%", text}});
  return text;
}

int MoveNotation::damage(const fight::Move& move) {
  if (move.damage > 0) return move.damage;
  // The move's own damage wins; the two are not added together.
  if (move.projectile && move.projectile->damage > 0) return move.projectile->damage;
  return 0;
}

std::string MoveNotation::properties(const fight::Move& move) {
  // How it is blocked, then what it does.
  std::vector<std::string> props;
  // The key's last part comes from the hit level's name, so each level needs a matching
  // "hitLevel." text.
  if (!move.grab) props.push_back(fight::text(std::string("hitLevel.") + std::string(fight::hitLevelName(move.hit))));
  if (move.grab) props.push_back(fight::text("moveList.throw"));
  if (move.knockdown) props.push_back(fight::text("moveList.knockdown"));
  if (move.juggle) props.push_back(fight::text("moveList.juggles"));
  if (move.projectile) props.push_back(fight::text("moveList.projectile"));
  if (!move.cancels.empty()) props.push_back(fight::text("moveList.cancels"));
  std::string out;
  for (const std::string& p : props) out += (out.empty() ? "" : ", ") + p;
  return out;
}

std::string MoveNotation::line(const fight::Move& move) {
  std::string details;
  // The separator belongs to the damage part, so a move without damage starts directly with its
  // frame data.
  if (const int d = damage(move); d > 0) details = fight::text("moveList.damage", {{"%damage%", std::to_string(d)}}) + "  ·  ";
  details += fight::text("moveList.frames", {{"%startup%", std::to_string(move.startup)},
                                             {"%active%", std::to_string(move.active)},
                                             {"%recovery%", std::to_string(move.recovery)}});
  return (move.name.empty() ? move.id : move.name) + ":  " + input(move) + "\n" + details + "  ·  " + properties(move);
}

std::vector<std::string> MoveNotation::moveList(const fight::FighterData& data) {
  std::vector<std::string> lines;
  for (const fight::Move& m : data.moves) lines.push_back(line(m));
  return lines;
}

}  // namespace velkan
