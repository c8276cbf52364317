/*
 * Turns a picture's name into a painting. `parse` maps the name to a kind and, for heroes, stages
 * and items, an id; `textureSize` and `paint` both go through it, so the size reported and the box
 * painted agree. Heroes and stages are checked against the roster, which is looked for again on
 * each use until this object holds one of its own. A name that does not resolve becomes
 * `Kind::None`, which has no size and paints nothing.
 */
#include "frontend/art_textures.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "engine/app.h"
#include "fight/records/fight_globals.h"
#include "frontend/fighter_painter.h"
#include "frontend/icon_painter.h"
#include "frontend/paint.h"
#include "frontend/quality.h"
#include "frontend/stage_painter.h"

namespace frontend {
namespace {

using engine::Color;
using engine::Rect;
using engine::Vec2;

constexpr Vec2 kPortraitSmall{128, 128};
constexpr Vec2 kPortraitBig{320, 400};
// A quarter of 1280 x 720 in each direction, which keeps the 16:9 shape.
constexpr Vec2 kStagePicture{320, 180};

// `substr` cuts the count to what is there, so a name shorter than the prefix simply compares
// unequal.
bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// Accepts a string only if all of it is one int: "12" gives 12, while "", "12a" and a number too
// large for an int give nothing. A leading minus is accepted, a leading plus is not.
std::optional<int> number(std::string_view s) {
  int value = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || ptr != s.data() + s.size()) return std::nullopt;
  return value;
}

// The standing pose a portrait shows: the first frame of the idle cycle.
fight::BoneEnds portraitBones(const fight::FighterData& data) {
  const auto& idle = data.basics[static_cast<int>(fight::BasicMove::Idle)];
  // Without idle frames the neutral pose is solved on the hero's own bones, so the proportions are
  // still right.
  if (!idle.frames.empty()) return idle.frames.front();
  return fight::solvePose(fight::neutralPose(), data.bones);
}

// A camera that puts world point (wx, wy) at texture point `at` with `zoom`.
fight::CameraView viewFor(float wx, float wy, Vec2 at, float zoom) {
  // Solves x = 640 + (wx - centerX) * zoom and y = 360 - (wy - centerY) * zoom for the centre;
  // world y grows upwards, texture y downwards. With wx = 0, at.x = 64 and zoom 1.6, centerX is
  // 360.
  fight::CameraView v;
  v.zoom = zoom;
  v.centerX = wx - (at.x - 640.0f) / zoom;
  v.centerY = wy - (360.0f - at.y) / zoom;
  return v;
}

// Paints back to front: backdrop, rays, figure, rim. A near-white outfit would give a pale
// backdrop, so that case takes the trim colour instead.
void portrait(engine::Renderer& r, const fight::FighterData& data, Vec2 size, bool big) {
  const FighterLook look = FighterLook::of(data);
  const Rect box{0, 0, size.x, size.y};
  // Backdrop: the hero's colour fading to night, with rays behind the figure.
  paint::gradientRect(r, box, paint::shade(look.gi == Color{242, 242, 242, 255} ? look.trim : look.gi, -0.1f),
                      paint::shade(look.trim, -0.75f));
  const Vec2 hub{size.x * 0.5f, size.y * (big ? 0.3f : 0.45f)};
  // Every second 30-degree sector is filled, giving six rays with equal gaps. Their length, width
  // plus height, carries them past the corners of the tile.
  for (int i = 0; i < 12; i += 2) {
    const float a0 = static_cast<float>(i) * 3.14159f / 6.0f;
    const float a1 = a0 + 3.14159f / 6.0f;
    const float len = size.x + size.y;
    r.fillTriangle(hub, hub + Vec2{std::cos(a0) * len, std::sin(a0) * len},
                   hub + Vec2{std::cos(a1) * len, std::sin(a1) * len}, Color{255, 255, 255, 22});
  }
  FighterPose pose;
  pose.bones = portraitBones(data);
  pose.facing = 1;
  pose.shadow = big;
  const auto& head = pose.bones[fight::Bone::Head];
  fight::CameraView view;
  if (big) {
    // The big picture fits the whole figure: the head plus 20 units of room takes 86% of the
    // height, and the ground line lies at 95%. At the least height, 120, the zoom is 344 / 120,
    // about 2.87. The minimum keeps a low pose from being blown up.
    const float height = std::max(head.y + 20.0f, 120.0f);
    const float zoom = size.y * 0.86f / height;
    view = viewFor(pose.bones[fight::Bone::Hip].x, 0.0f, {size.x * 0.5f, size.y * 0.95f}, zoom);
  } else {
    const auto& neck = pose.bones[fight::Bone::Torso];
    // The tile shows 80 world units from top to bottom, so 128 pixels give a zoom of 1.6. Aiming 4
    // units below the middle of neck and head lifts the head slightly.
    view = viewFor((neck.x + head.x) * 0.5f, (neck.y + head.y) * 0.5f - 4.0f, {size.x * 0.5f, size.y * 0.45f},
                   size.y / 80.0f);
  }
  FighterPainter::draw(r, view, look, pose, Quality::Fantastic);
  // A dark rim frames the tile.
  r.strokeRect(box, Color{0, 0, 0, 120}, std::max(2.0f, size.x * 0.02f));
}

}  // namespace

// Prefers this object's own roster, then the shared one, then a load from the App's assets. The
// pointer does not own the roster, so callers use it at once and do not store it. May return null.
const fight::Roster* ArtTextures::roster() {
  if (roster_) return roster_.get();
  if (auto shared = fight::FightGlobals::getInstance().roster) return shared.get();
  if (!triedLoad_) {
    // Set before the attempt, so that a failed one is not repeated for each picture asked for.
    triedLoad_ = true;
    if (engine::App* app = engine::App::currentOrNull()) {
      std::vector<std::string> problems;
      roster_ = std::make_shared<const fight::Roster>(fight::Roster::load(app->assetsDir(), problems));
    }
  }
  return roster_.get();
}

// A hero's own picture name wins; only if no hero claims the name is the number after the prefix
// read as a hero id, as in "portrait_small_7". The name must already start with that prefix, which
// `parse` checks before calling.
const fight::FighterData* ArtTextures::heroByPortrait(std::string_view name, bool big) {
  const fight::Roster* r = roster();
  if (!r) return nullptr;
  for (const fight::FighterData& f : r->fighters()) {
    if ((big ? f.portraitBig : f.portraitSmall) == name) return &f;
  }
  const std::string_view prefix = big ? "portrait_big_" : "portrait_small_";
  if (auto id = number(name.substr(prefix.size()))) return r->fighter(*id);
  return nullptr;
}

ArtTextures::Parsed ArtTextures::parse(std::string_view name) {
  if (name == "star_on") return {Kind::StarOn};
  if (name == "star_off") return {Kind::StarOff};
  if (name == "lock") return {Kind::Lock};
  if (name == "check") return {Kind::Check};
  if (name == "upgrade_mark") return {Kind::UpgradeMark};
  if (name == "coin") return {Kind::Coin};
  if (name == "gem") return {Kind::Gem};
  if (startsWith(name, "GUI/buy/item_")) {
    // 13 is the length of "GUI/buy/item_". Any number passes here, while stages and heroes must
    // exist in the roster.
    if (auto id = number(name.substr(13))) return {Kind::Item, *id};
    return {};
  }
  if (startsWith(name, "portrait_small_")) {
    // The id comes from the hero found, not from the name, which need not hold a number.
    if (const auto* f = heroByPortrait(name, false)) return {Kind::PortraitSmall, f->id};
    return {};
  }
  if (startsWith(name, "portrait_big_")) {
    if (const auto* f = heroByPortrait(name, true)) return {Kind::PortraitBig, f->id};
    return {};
  }
  if (startsWith(name, "stage_")) {
    auto id = number(name.substr(6));
    const fight::Roster* r = roster();
    if (id && r && r->stage(*id)) return {Kind::Stage, *id};
    return {};
  }
  return {};
}

std::optional<Vec2> ArtTextures::textureSize(std::string_view name) {
  switch (parse(name).kind) {
    case Kind::None:
      return std::nullopt;
    case Kind::PortraitSmall:
      return kPortraitSmall;
    case Kind::PortraitBig:
      return kPortraitBig;
    case Kind::Stage:
      return kStagePicture;
    case Kind::UpgradeMark:
      return Vec2{32, 32};
    case Kind::Item:
      return Vec2{96, 96};
    default:
      return Vec2{64, 64};
  }
}

void ArtTextures::paint(std::string_view name, engine::Renderer& target) {
  const Parsed p = parse(name);
  const std::optional<Vec2> size = textureSize(name);
  if (!size) return;
  const Rect box{0, 0, size->x, size->y};
  const fight::Roster* r = roster();
  switch (p.kind) {
    case Kind::None:
      break;
    case Kind::StarOn:
      IconPainter::star(target, box, true);
      break;
    case Kind::StarOff:
      IconPainter::star(target, box, false);
      break;
    case Kind::Lock:
      IconPainter::lock(target, box);
      break;
    case Kind::Check:
      IconPainter::check(target, box);
      break;
    case Kind::UpgradeMark:
      IconPainter::upgradeMark(target, box);
      break;
    case Kind::Coin:
      IconPainter::coin(target, box);
      break;
    case Kind::Gem:
      IconPainter::gem(target, box);
      break;
    case Kind::Item:
      IconPainter::item(target, box, p.id);
      break;
    case Kind::PortraitSmall:
    case Kind::PortraitBig:
      // The parsed name carries only the id, so the record is looked up again, and a missing
      // roster or record leaves the texture unpainted.
      if (const auto* f = r ? r->fighter(p.id) : nullptr) portrait(target, *f, *size, p.kind == Kind::PortraitBig);
      break;
    case Kind::Stage:
      if (const auto* s = r ? r->stage(p.id) : nullptr) {
        StagePainter::draw(target, box, StagePainter::pictureView(), *s, 0.0, Quality::Fantastic);
        target.strokeRect(box, Color{0, 0, 0, 110}, 3.0f);
      }
      break;
  }
}

}  // namespace frontend
