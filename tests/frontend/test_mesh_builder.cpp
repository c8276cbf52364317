// The mesh builder's triangles: convex fills as fans, smoothing rims only
// where an edge shows (not under faint fills, a skyline only along its
// top), and arcs with as few sides as keep them round. Drawn by the
// off-screen renderer: a hard edge has no half-covered pixels, a smoothed
// one has, and a skyline fills below and leaves the sky above.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/app.h"
#include "frame_probe.h"
#include "frontend/mesh_builder.h"
#include "frontend/quality.h"
#include "frontend/sdl_renderer.h"
#include "tests/support/temp_dir.h"
#include "velkan_build_paths.h"

namespace frontend {
namespace {

using engine::Color;
using engine::Vec2;

constexpr Color kOpaque{200, 60, 40, 255};
constexpr Color kFaint{200, 60, 40, MeshBuilder::kFaintAlpha - 1};
constexpr Color kJustShows{200, 60, 40, MeshBuilder::kFaintAlpha};

std::vector<Vec2> regularPolygon(int sides) {
  std::vector<Vec2> points;
  circlePoints({300.0f, 200.0f}, 80.0f, sides, points);
  return points;
}

struct ConvexCase {
  const char* name;
  int sides;
  Color colour;
  float feather;
  std::size_t triangles;
};

TEST(MeshBuilderTest, ConvexFillsAreFansAndRimsOnlyEdgesThatShow) {
  const ConvexCase cases[] = {
      {"triangle, hard", 3, kOpaque, 0.0f, 1},
      {"quad, hard", 4, kOpaque, 0.0f, 2},
      {"quad, smoothed: two rim triangles an edge", 4, kOpaque, 1.0f, 2 + 8},
      {"24-gon, smoothed", 24, kOpaque, 1.0f, 22 + 48},
      {"24-gon, faint: its edge does not show", 24, kFaint, 1.0f, 22},
      {"24-gon, just opaque enough to show", 24, kJustShows, 1.0f, 22 + 48},
  };
  for (const ConvexCase& c : cases) {
    MeshBuilder mesh;
    mesh.convex(regularPolygon(c.sides), c.colour, c.feather);
    EXPECT_EQ(mesh.triangleCount(), c.triangles) << c.name;
  }
  // A gradient from faint to opaque shows its edge where it is opaque.
  MeshBuilder mesh;
  mesh.convex(regularPolygon(6), kFaint, kOpaque, 1.0f);
  EXPECT_EQ(mesh.triangleCount(), 4u + 12u);
  // Fewer than three points make no shape.
  mesh.clear();
  mesh.convex(std::vector<Vec2>{{0, 0}, {10, 0}}, kOpaque, 1.0f);
  EXPECT_TRUE(mesh.empty());
}

TEST(MeshBuilderTest, OnlyTheLastShapesRimCanBeDropped) {
  struct Case {
    const char* name;
    std::function<void(MeshBuilder&)> add;
    bool dropped;
    std::size_t triangles;
  };
  const std::vector<Vec2> hexagon = regularPolygon(6);
  const Case cases[] = {
      {"a smoothed fill", [&](MeshBuilder& m) { m.convex(hexagon, kOpaque, 1.0f); }, true, 4},
      {"a hard fill has none", [&](MeshBuilder& m) { m.convex(hexagon, kOpaque, 0.0f); }, false, 4},
      {"a faint fill has none", [&](MeshBuilder& m) { m.convex(hexagon, kFaint, 1.0f); }, false, 4},
      {"a shape after it keeps it",
       [&](MeshBuilder& m) {
         m.convex(hexagon, kOpaque, 1.0f);
         m.triangle({0, 0}, {1, 0}, {0, 1}, kOpaque);
       },
       false, 4 + 12 + 1},
      {"a ring's rim is not a fill's",
       [&](MeshBuilder& m) {
         m.convex(hexagon, kOpaque, 1.0f);
         m.ring(regularPolygon(8), regularPolygon(8), kOpaque, 1.0f);
       },
       false, 4 + 12 + 16 + 16},
  };
  for (const Case& c : cases) {
    MeshBuilder mesh;
    c.add(mesh);
    EXPECT_EQ(mesh.dropLastRim(), c.dropped) << c.name;
    EXPECT_EQ(mesh.triangleCount(), c.triangles) << c.name;
    EXPECT_FALSE(mesh.dropLastRim()) << c.name << ": dropped twice";
  }
}

TEST(MeshBuilderTest, SilhouettesAreSmoothedAlongTheirSkylineOnly) {
  const std::vector<Vec2> skyline = {{0, 100}, {40, 80}, {80, 95}, {120, 70}, {160, 90}};
  MeshBuilder mesh;
  mesh.silhouette(skyline, 200.0f, kOpaque, kOpaque, 0.0f);
  EXPECT_EQ(mesh.triangleCount(), 8u);  // two a column
  mesh.clear();
  mesh.silhouette(skyline, 200.0f, kOpaque, kOpaque, 1.0f);
  EXPECT_EQ(mesh.triangleCount(), 8u + 8u);  // and two a column of skyline
  mesh.clear();
  mesh.silhouette(skyline, 200.0f, kFaint, kOpaque, 1.0f);
  EXPECT_EQ(mesh.triangleCount(), 8u);
  mesh.clear();
  mesh.silhouette(std::vector<Vec2>{{0, 100}}, 200.0f, kOpaque, kOpaque, 1.0f);
  EXPECT_TRUE(mesh.empty());
}

// How far the sides of a regular `sides`-gon sag below its circle.
float sag(float radius, int sides) { return radius * (1.0f - std::cos(std::numbers::pi_v<float> / sides)); }

TEST(MeshBuilderTest, CoveredPixelsCountEveryTriangleAsOftenAsItIsDrawn) {
  struct Case {
    const char* name;
    std::function<void(MeshBuilder&)> build;
    double pixels;
  };
  const Case cases[] = {
      {"nothing", [](MeshBuilder&) {}, 0.0},
      {"a rectangle", [](MeshBuilder& m) { m.gradientRect({10, 10, 40, 20}, kOpaque, kOpaque); }, 800.0},
      {"a triangle either way round",
       [](MeshBuilder& m) {
         m.triangle({0, 0}, {10, 0}, {0, 10}, kOpaque);
         m.triangle({0, 0}, {0, 10}, {10, 0}, kOpaque);
       },
       100.0},
      {"overlaps counted twice",
       [](MeshBuilder& m) {
         m.gradientRect({0, 0, 10, 10}, kOpaque, kOpaque);
         m.gradientRect({5, 5, 10, 10}, kOpaque, kOpaque);
       },
       200.0},
      // The square's fill plus its rim, one pixel wide outside each side.
      {"a rim adds its band", [](MeshBuilder& m) {
         const std::vector<Vec2> square{{0, 0}, {20, 0}, {20, 20}, {0, 20}};
         m.convex(square, kOpaque, 1.0f);
       }, 400.0 + 4 * 20.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MeshBuilder mesh;
    c.build(mesh);
    EXPECT_NEAR(mesh.coveredPixels(), c.pixels, c.pixels * 0.05 + 1e-6);
  }
}

TEST(MeshBuilderTest, ArcsHaveTheFewestSidesThatLookRound) {
  for (float radius : {6.0f, 12.0f, 40.0f, 120.0f, 400.0f}) {
    const int n = segmentsFor(radius);
    EXPECT_GE(n, 8) << radius;
    EXPECT_LE(n, 64) << radius;
    if (n > 8 && n < 64) {
      EXPECT_LE(sag(radius, n), kChordError + 1e-4f) << radius;
      EXPECT_GT(sag(radius, n - 1), kChordError) << radius;
    }
  }
  // Larger circles never get fewer sides.
  for (float radius = 1.0f; radius < 500.0f; radius += 7.0f) EXPECT_LE(segmentsFor(radius), segmentsFor(radius + 7.0f));
  EXPECT_EQ(cornerSegments(0.0f), 0);
  EXPECT_EQ(cornerSegments(3.0f), 2);
  EXPECT_EQ(cornerSegments(2000.0f), 24);
  for (float radius : {10.0f, 30.0f, 90.0f}) {
    const int n = cornerSegments(radius);
    // A quarter circle in n sides sags as a full one in 4n.
    EXPECT_LE(sag(radius, 4 * n), kChordError + 1e-4f) << radius;
  }
}

class MeshDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::AppOptions options;
    options.dataDir = dir.path();
    options.assetsDir = VELKAN_SOURCE_ASSETS;
    app = std::make_unique<engine::App>(options);
    renderer = SdlRenderer::createOffscreen();
    ASSERT_NE(renderer, nullptr);
    renderer->setQualityOverride(Quality::Simple);
  }

  testing::FrameProbe draw(const std::function<void()>& shapes) {
    renderer->beginFrame(engine::colors::kBlack);
    shapes();
    renderer->endFrame();
    return testing::FrameProbe(renderer->captureFrame());
  }

  test_support::TempDir dir;
  std::unique_ptr<engine::App> app;
  std::unique_ptr<SdlRenderer> renderer;
};

TEST_F(MeshDrawingTest, AHardEdgeHasNoHalfCoveredPixelsASmoothOneHas) {
  const testing::FrameProbe smooth = draw([&] { renderer->fillCircle({640, 360}, 200, engine::colors::kWhite); });
  const testing::FrameProbe hard = draw([&] { renderer->fillCircle({640, 360}, 200, engine::colors::kWhite, false); });
  EXPECT_GT(smooth.shadesAtDiscEdge(), 0u);
  EXPECT_EQ(hard.shadesAtDiscEdge(), 0u);
  // Hard or smooth, the disc is filled and nothing beyond it.
  for (const testing::FrameProbe* f : {&smooth, &hard}) {
    EXPECT_EQ(f->at(640, 360).r, 255);
    EXPECT_EQ(f->at(640, 360 - 204).r, 0);
  }
}

TEST_F(MeshDrawingTest, ARingAtADiscsEdgeHidesTheDiscsRim) {
  const Color fill{255, 255, 255, 70};
  auto sent = [&](float fillRadius, Color ring, float thickness) {
    draw([&] {
      renderer->fillCircle({640, 360}, fillRadius, fill);
      renderer->strokeCircle({640, 360}, 200, ring, thickness);
    });
    return renderer->lastFrameStats().triangles;
  };
  const Color solidRing{255, 255, 255, 160};
  const std::size_t button = sent(200, solidRing, 3);
  const std::size_t rims = 2 * static_cast<std::size_t>(segmentsFor(200));
  EXPECT_EQ(sent(199, solidRing, 3), button + rims);                  // a disc of another size keeps its rim
  EXPECT_EQ(sent(200, Color{255, 255, 255, 100}, 3), button + rims);  // so does one under a faint ring
  EXPECT_EQ(sent(200, solidRing, 0.5f), button + rims);               // or a ring thinner than the rim
  // The button's outline is still smoothed outside, and its inside filled.
  const testing::FrameProbe f = draw([&] {
    renderer->fillCircle({640, 360}, 200, fill);
    renderer->strokeCircle({640, 360}, 200, solidRing, 3);
  });
  EXPECT_GT(f.shadesAtDiscEdge(), 0u);
  EXPECT_GT(f.at(640, 360).r, 40);
}

TEST_F(MeshDrawingTest, ASilhouetteFillsBelowItsSkylineAndSmoothsIt) {
  // A ridge from (100, 300) up to (640, 200) and down to (1180, 300), down to the floor at 600.
  const std::vector<Vec2> skyline = {{100, 300}, {640, 200}, {1180, 300}};
  const Color green{30, 200, 60, 255};
  const testing::FrameProbe f = draw([&] { renderer->fillSilhouette(skyline, 600.0f, green, green); });
  EXPECT_EQ(f.at(640, 190).g, 0);    // sky above the peak
  EXPECT_EQ(f.at(640, 205).g, 200);  // ridge just below it
  EXPECT_EQ(f.at(300, 595).g, 200);  // down to the foot
  EXPECT_EQ(f.at(300, 605).g, 0);    // not below it
  std::size_t partial = 0;
  for (int y = 220; y < 300; ++y) {
    const int v = f.at(370, y).g;
    if (v > 10 && v < 190) ++partial;
  }
  EXPECT_GT(partial, 0u);
  renderer->setQualityOverride(Quality::Fastest);
  const testing::FrameProbe hard = draw([&] { renderer->fillSilhouette(skyline, 600.0f, green, green); });
  partial = 0;
  for (int y = 220; y < 300; ++y) {
    const int v = hard.at(370, y).g;
    if (v > 10 && v < 190) ++partial;
  }
  EXPECT_EQ(partial, 0u);
}

}  // namespace
}  // namespace frontend
