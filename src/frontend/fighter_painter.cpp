/*
 * Draws one fighter as capsules, discs and polygons laid over each other, so the order of calls
 * decides what covers what. draw() builds a Figure for the call, and its part methods take bone
 * positions through at() and from(), widths through w() and colours through col(). Figure holds
 * references to the caller's objects and must not outlive the call.
 */
#include "frontend/fighter_painter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "frontend/paint.h"

namespace frontend {
namespace {

using engine::Color;
using engine::Vec2;
using fight::Bone;

Vec2 lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
float length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
// Vectors too short to divide by give (0, -1), which is up on the canvas, so coinciding bone ends
// still yield a usable direction.
Vec2 unit(Vec2 v) {
  const float l = length(v);
  return l > 1e-5f ? v * (1.0f / l) : Vec2{0.0f, -1.0f};
}

// One figure being drawn: canvas positions of the bone ends and the
// colours after the flash.
struct Figure {
  engine::Renderer& r;
  const fight::CameraView& view;
  const FighterLook& look;
  const FighterPose& pose;
  Quality quality;
  float zoom;
  bool outline;

  // at() is the far end of a bone and from() its near end: for a thigh, from() is the hip and at()
  // the knee.
  Vec2 at(Bone b) const {
    const auto& p = pose.bones[b];
    return view.worldToCanvas(p.x, p.y);
  }
  Vec2 from(Bone b) const {
    const auto p = pose.bones.start(b);
    return view.worldToCanvas(p.x, p.y);
  }
  // Shading comes before the flash, so the flash whitens the shaded colour. The colour's own alpha
  // is kept.
  Color col(Color c, float darken = 0.0f) const {
    Color out = darken != 0.0f ? paint::shade(c, darken) : c;
    return pose.flash > 0.0f ? Color::lerp(out, Color{255, 255, 255, out.a}, pose.flash) : out;
  }
  Color ink() const { return Color{22, 18, 28, 235}; }
  // Body widths scale with both zoom and build: 20 units at zoom 1 and scale 1.25 become 25. Ink
  // margins do not go through here and keep their canvas thickness.
  float w(float units) const { return units * zoom * look.limbScale; }

  // Inside its ink the fill's own edge borders only the ink: the ink's
  // edge is the one smoothed.
  paint::Edge inked() const { return outline ? paint::Edge::Hard : paint::Edge::Smooth; }
  // The ink is a wider capsule underneath. Its 3 extra units of width leave 1.5 showing on each
  // side, which matches the 1.5 added to the radius in disc().
  void limb(Vec2 a, Vec2 b, float width, Color c) const {
    if (outline) paint::capsule(r, a, b, width + 3.0f, ink());
    paint::capsule(r, a, b, width, c, inked());
  }
  void disc(Vec2 c, float radius, Color colour) const {
    if (outline) r.fillCircle(c, radius + 1.5f, ink());
    paint::disc(r, c, radius, colour, inked());
  }

  void leg(Bone thigh, Bone shin, float darken) const {
    const Vec2 hip = from(thigh);
    const Vec2 knee = at(thigh);
    const Vec2 ankle = at(shin);
    limb(hip, knee, w(17), col(look.gi, darken));
    limb(knee, ankle, w(14), col(look.gi, darken - 0.04f));
    // Bare foot pointing the way the shin's end faces.
    const Vec2 toe = ankle + Vec2{static_cast<float>(pose.facing) * w(11), w(1.5f)};
    limb(ankle, toe, w(8), col(look.skin, darken));
  }

  void arm(Bone upper, Bone fore, float darken) const {
    const Vec2 shoulder = from(upper);
    const Vec2 elbow = at(upper);
    const Vec2 hand = at(fore);
    limb(shoulder, elbow, w(13), col(look.gi, darken));
    limb(elbow, hand, w(10.5f), col(look.skin, darken));
    // The sleeve's trim at the elbow, then the fist.
    paint::capsule(r, lerp(shoulder, elbow, 0.78f), lerp(shoulder, elbow, 0.92f), w(13.5f), col(look.trim, darken));
    disc(hand, w(7.5f), col(look.skin, darken - 0.05f));
    r.fillCircle(hand + Vec2{static_cast<float>(pose.facing) * w(2.5f), -w(1.5f)}, w(3.5f),
                 col(look.skin, darken + 0.12f));
  }

  void torso() const {
    const Vec2 hip = at(Bone::Hip);
    const Vec2 neck = at(Bone::Torso);
    const Vec2 d = unit(neck - hip);
    // p is at right angles to the spine direction d. Building the torso from p and d alone makes
    // it lean with the body.
    const Vec2 p{-d.y, d.x};
    const float hw = w(15);
    const float sw = w(20);
    const Vec2 shoulderTop = neck - d * w(2);
    // The corners run round the outline in order, from 30 units wide at the hip to 40 at the
    // shoulders; swapping two would make the sides cross.
    std::vector<Vec2> body = {hip + p * hw, shoulderTop + p * sw, shoulderTop - p * sw, hip - p * hw};
    if (outline) {
      // Each corner moves 1.5 outwards both across and along the spine. As d points to the neck,
      // the hip corners subtract it and the shoulder corners add it.
      std::vector<Vec2> rim = {hip + p * (hw + 1.5f) - d * 1.5f, shoulderTop + p * (sw + 1.5f) + d * 1.5f,
                               shoulderTop - p * (sw + 1.5f) + d * 1.5f, hip - p * (hw + 1.5f) - d * 1.5f};
      paint::polygon(r, rim, ink());
    }
    paint::polygon(r, body, col(look.gi, 0.08f), col(look.gi, -0.10f), inked());
    r.fillCircle(shoulderTop, sw * 0.98f, col(look.gi, 0.06f));
    // Skin at the collar, the lapels crossing to the belt, the belt itself.
    r.fillCircle(neck + d * w(2), w(7), col(look.skin));
    const Vec2 cross = lerp(hip, neck, 0.42f);
    r.drawLine(neck + p * w(7), cross, col(look.trim), w(3.5f));
    r.drawLine(neck - p * w(7), cross, col(look.trim), w(3.5f));
    const Vec2 beltAt = lerp(hip, neck, 0.1f);
    paint::capsule(r, beltAt + p * (hw + w(1)), beltAt - p * (hw + w(1)), w(8), col(look.belt));
    // With the body upright p points right, so multiplying by facing moves the knot to the side
    // the fighter faces.
    const Vec2 knot = beltAt + p * (hw * 0.2f * static_cast<float>(pose.facing));
    const Vec2 down = d * -1.0f;
    paint::capsule(r, knot, knot + down * w(16) + p * w(4), w(4.5f), col(look.belt, -0.1f));
    paint::capsule(r, knot, knot + down * w(14) - p * w(5), w(4.5f), col(look.belt, -0.1f));
  }

  void head() const {
    const Vec2 neck = at(Bone::Torso);
    const Vec2 top = at(Bone::Head);
    const Vec2 u = unit(top - neck);                                   // up along the head
    // For an upright head u is (0, -1), which makes this (1, 0) before facing mirrors it. Hair,
    // face and headband are all placed by f and u, so they turn and tilt together.
    const Vec2 f = Vec2{-u.y, u.x} * static_cast<float>(pose.facing);  // towards the face
    // The floor of 4 keeps the head visible when the camera is far out; the parts below scale with
    // rad and follow it.
    const float rad = std::max(w(13.5f), 4.0f);
    const Vec2 c = lerp(neck, top, 0.55f) + u * (rad * 0.35f);
    const Color hair = col(look.hair);
    const Color skin = col(look.skin);
    // Hair behind the head first.
    switch (look.hairStyle) {
      case HairStyle::Ponytail:
        limb(c - f * rad * 0.8f + u * rad * 0.3f, c - f * rad * 1.9f - u * rad * 0.9f, rad * 0.55f, hair);
        break;
      case HairStyle::Long:
        limb(c - f * rad * 0.5f, c - f * rad * 0.9f - u * rad * 1.6f, rad * 0.9f, hair);
        break;
      case HairStyle::Bun:
        disc(c - f * rad * 0.55f + u * rad * 0.85f, rad * 0.5f, hair);
        break;
      default:
        break;
    }
    // A shaved head fills this disc with skin, so no cap remains around the face circle.
    disc(c, rad, look.hairStyle == HairStyle::Shaved ? skin : hair);
    // The face: skin offset forward and down leaves the hair as a cap.
    const Vec2 face = c + f * rad * 0.16f - u * rad * 0.14f;
    r.fillCircle(face, rad * 0.86f, skin);
    if (look.hairStyle == HairStyle::Spiky) {
      // The spikes run from just ahead of the crown to the back: the base shifts from 0.05 rad
      // forward to 0.55 back, while the backward lean grows from 0.35 to 0.7.
      for (int i = 0; i < 4; ++i) {
        const float t = static_cast<float>(i) / 3.0f;
        const Vec2 base = c + u * rad * (0.55f - 0.25f * t) - f * rad * (0.6f * t - 0.05f);
        const Vec2 tip = base + u * rad * 0.7f - f * rad * (0.35f + 0.35f * t);
        r.fillTriangle(base + f * rad * 0.28f, base - f * rad * 0.28f, tip, hair);
      }
    }
    if (look.hairStyle != HairStyle::Shaved) {
      // Fringe over the brow.
      r.fillTriangle(c + u * rad * 0.95f, c + f * rad * 0.95f + u * rad * 0.25f, c + u * rad * 0.2f, hair);
    }
    if (look.headband) {
      const Vec2 a = c + f * rad * 0.95f + u * rad * 0.32f;
      const Vec2 b = c - f * rad * 0.95f + u * rad * 0.32f;
      r.drawLine(a, b, col(look.trim), rad * 0.3f);
      // The loose tail starts at b, the band's rear end, and hangs back and down.
      r.drawLine(b, b - f * rad * 0.8f - u * rad * 0.5f, col(look.trim), rad * 0.22f);
    }
    // Eye and brow on the facing side.
    const Vec2 eye = face + f * rad * 0.45f + u * rad * 0.1f;
    // The minimum of 1 keeps the eye from shrinking away on small figures, as the one below does
    // for the brow.
    r.fillCircle(eye, std::max(rad * 0.12f, 1.0f), col(Color{25, 20, 20, 255}));
    r.drawLine(eye + u * rad * 0.22f - f * rad * 0.2f, eye + u * rad * 0.28f + f * rad * 0.15f,
               col(paint::shade(look.hair, -0.2f)), std::max(rad * 0.1f, 1.0f));
  }
};

}  // namespace

void FighterPainter::draw(engine::Renderer& renderer, const fight::CameraView& view, const FighterLook& look,
                          const FighterPose& pose, Quality quality) {
  Figure fig{renderer, view, look, pose, quality, view.zoom, quality != Quality::Fastest};
  if (pose.shadow) {
    const auto hip = pose.bones[Bone::Hip];
    // A hip up to 90 units above the floor counts as grounded. At 290 the height is 200 and the
    // spread 0.5, so at zoom 1 the shadow's first radius is 23 and its alpha 45. The lower clamp
    // of 0.45 keeps some shadow under the highest jumps.
    const float height = std::max(0.0f, hip.y - pose.floorY - 90.0f);
    const float spread = std::clamp(1.0f - height / 400.0f, 0.45f, 1.0f);
    const Vec2 ground = view.worldToCanvas(hip.x, pose.floorY);
    paint::ellipse(renderer, ground, 46.0f * view.zoom * spread, 10.0f * view.zoom * spread,
                   Color{0, 0, 0, static_cast<std::uint8_t>(90 * spread)});
  }
  // The right limbs go behind the torso with a shade of -0.28 that sets them apart; the left ones
  // come last, unshaded, and cover the body.
  fig.leg(Bone::ThighR, Bone::ShinR, -0.28f);
  fig.arm(Bone::UpperArmR, Bone::ForeArmR, -0.28f);
  fig.torso();
  fig.head();
  fig.leg(Bone::ThighL, Bone::ShinL, 0.0f);
  fig.arm(Bone::UpperArmL, Bone::ForeArmL, 0.0f);
}

}  // namespace frontend
