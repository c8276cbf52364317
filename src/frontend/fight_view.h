#pragma once
// FightView: draws the fight in progress under the HUD: the stage's layered
// scenery, both fighters from their bones and current pose in their
// palette or costume, projectiles with trails, hit sparks and block
// flashes, and (when switched on) the hit and hurt boxes. It lives on the
// front-end's root object, which is drawn before any scene object, and
// sees the fight through the BattleView the game handed the front-end. It
// reads the simulation's state and events after each step and never writes
// anything back.

#include <cstdint>
#include <vector>

#include "engine/component.h"
#include "engine/geometry.h"
#include "fight/battle_view/battle_camera.h"

namespace fight {
class FightSim;
}  // namespace fight

namespace velkan {
class BattleView;
}  // namespace velkan

namespace frontend {

class FightView : public engine::Component {
 public:
  enum class SparkKind : std::uint8_t { Hit, HeavyHit, Block, Clash };
  struct Spark {
    SparkKind kind = SparkKind::Hit;
    float x = 0;  // world units
    float y = 0;
    float age = 0;  // seconds
    float life = 0.3f;
    std::uint32_t seed = 0;
  };

  // `battle` outlives the view.
  explicit FightView(const velkan::BattleView& battle) : battle_(battle) {}

  bool showBoxes() const { return showBoxes_; }
  void setShowBoxes(bool show) { showBoxes_ = show; }
  const std::vector<Spark>& sparks() const { return sparks_; }

  // The running fight's simulation, or nullptr outside a fight.
  const fight::FightSim* currentSim() const;
  // The camera the fight is seen through (a framing of the fighters when
  // the battle has no camera).
  fight::CameraView currentView() const;

 protected:
  void fixedUpdate() override;
  void update() override;
  void draw(engine::Renderer& renderer) override;

 private:
  void collectEvents(const fight::FightSim& sim);
  void drawSparks(engine::Renderer& r, const fight::CameraView& view) const;
  void drawProjectiles(engine::Renderer& r, const fight::CameraView& view, const fight::FightSim& sim) const;
  void drawBoxes(engine::Renderer& r, const fight::CameraView& view, const fight::FightSim& sim) const;

  const velkan::BattleView& battle_;
  std::vector<Spark> sparks_;
  const fight::FightSim* lastSim_ = nullptr;
  std::uint32_t lastStep_ = 0;
  std::uint32_t sparkSeed_ = 1;
  bool showBoxes_ = false;
};

}  // namespace frontend
