/*
 * Checks drawing, UI and sound without a window or a sound device. The null renderer records draw
 * calls instead of painting, and the null audio moves its clips on when update() is told how much
 * time has passed. The first tests use colours, rectangles and the renderer directly; the
 * RenderTree tests build objects on a canvas, step a frame and read the recorded calls. That
 * record covers one frame, since beginFrame() empties it, so it has to be read before the next
 * step.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/color.h"
#include "engine/geometry.h"
#include "engine/log_capture.h"
#include "engine/null_audio.h"
#include "engine/null_renderer.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_picture.h"
#include "test_ui_fixture.h"

namespace {

using engine::Color;
using engine::DrawKind;
using engine::Rect;
using engine::Vec2;

TEST(RenderColor, ParsesHexTextAndRejectsAnythingElse) {
  struct Case {
    const char* text;
    // nullopt means the text must be refused.
    std::optional<Color> expected;
  };
  // Six digits give an opaque colour and eight bring their own alpha; any other length, a missing
  // '#' or a character that is no hex digit is refused.
  const Case cases[] = {
      {"#ff8000", Color{255, 128, 0, 255}},
      {"#FF8000", Color{255, 128, 0, 255}},
      {"#12345678", Color{0x12, 0x34, 0x56, 0x78}},
      {"#000000", Color{0, 0, 0, 255}},
      {"ff8000", std::nullopt},
      {"#ff80", std::nullopt},
      {"#ff80000", std::nullopt},
      {"#gg0000", std::nullopt},
      {"#ff 000", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Color::parse(c.text), c.expected);
  }
  EXPECT_EQ((Color{255, 128, 0, 255}).toHex(), "#ff8000ff");
  // Channels below 16 need a leading zero in the hex text, or it would be too short to parse
  // again.
  const Color odd{1, 2, 3, 4};
  EXPECT_EQ(Color::parse(odd.toHex()), odd);
}

TEST(RenderColor, FloatChannelsFadesTintsAndBlends) {
  // Channels round to the nearest value: 0.5 * 255 = 127.5 becomes 128.
  EXPECT_EQ(Color::fromFloats(1.0f, 0.5f, 0.0f), (Color{255, 128, 0, 255}));
  EXPECT_EQ(Color::fromFloats(2.0f, -1.0f, 0.0f, 0.0f), (Color{255, 0, 0, 0}));  // clamped
  EXPECT_EQ((Color{10, 20, 30, 200}).fade(0.5f), (Color{10, 20, 30, 100}));
  EXPECT_EQ((Color{200, 100, 50, 255}).modulate(engine::colors::kWhite), (Color{200, 100, 50, 255}));
  // Each channel is multiplied as a fraction of 255: 200 * 128 / 255 = 100.4 gives 100, and 255
  // leaves a channel as it was.
  EXPECT_EQ((Color{200, 100, 50, 255}).modulate(Color{128, 0, 255, 128}), (Color{100, 0, 50, 128}));
  EXPECT_EQ(Color::lerp(engine::colors::kBlack, engine::colors::kTransparent, 0.5f), (Color{0, 0, 0, 128}));
  // A position past the end is held at 1, so the result is the second colour and does not
  // overshoot.
  EXPECT_EQ(Color::lerp(Color{0, 0, 0, 0}, Color{200, 100, 0, 255}, 2.0f), (Color{200, 100, 0, 255}));
}

TEST(RenderLetterbox, FitsTheCanvasCentredWithBarsOnTheSpareSides) {
  struct Case {
    float w, h;
    float scale;
    Vec2 offset;
  };
  // The canvas is 1280x720 and the smaller of the two ratios wins. For 1000x1000 they are 0.78125
  // and 1.39, so the picture is 562.5 high, and half of the spare 437.5 gives the offset 218.75.
  // An empty window gets scale 1, which keeps the way back to the canvas defined.
  const Case cases[] = {
      {1280, 720, 1.0f, {0, 0}},   {2560, 1440, 2.0f, {0, 0}},
      {1920, 1080, 1.5f, {0, 0}},  {1000, 1000, 0.78125f, {0, 218.75f}},
      {2000, 720, 1.0f, {360, 0}}, {0, 0, 1.0f, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    engine::Letterbox box = engine::Letterbox::fit(c.w, c.h);
    EXPECT_FLOAT_EQ(box.scale, c.scale);
    EXPECT_FLOAT_EQ(box.offset.x, c.offset.x);
    EXPECT_FLOAT_EQ(box.offset.y, c.offset.y);
    Vec2 corner = box.toWindow({1280, 720});
    Vec2 back = box.toCanvas(corner);
    EXPECT_FLOAT_EQ(back.x, 1280);
    EXPECT_FLOAT_EQ(back.y, 720);
  }
}

TEST(RenderRect, IntersectionAndContainment) {
  Rect a{0, 0, 100, 100};
  // Overlap runs from 50 to 100 across and from 60 to 100 down, hence 50x40.
  EXPECT_EQ(a.intersect({50, 60, 100, 100}), (Rect{50, 60, 50, 40}));
  EXPECT_TRUE(a.intersect({100, 0, 10, 10}).empty());  // touching edges do not overlap
  EXPECT_TRUE(a.intersect({300, 300, 10, 10}).empty());
  // The left and top edges belong to the rectangle and the right edge does not, so of two
  // rectangles side by side only one holds a point on their common edge.
  EXPECT_TRUE(a.contains({0, 0}));
  EXPECT_FALSE(a.contains({100, 50}));
}

TEST(RenderNullRenderer, MeasuresTextByLinesAndCodePointsUnlessToldOtherwise) {
  engine::NullRenderer r;
  struct Case {
    const char* text;
    float size;
    Vec2 expected;
  };
  // A code point is half the font size wide and a line is one font size high. "ab\ncdef" at size
  // 10 is as wide as its longest line, 4 * 5 = 20, and two lines make it 20 high.
  const Case cases[] = {
      {"", 20, {0, 0}},
      {"abc", 20, {30, 20}},
      {"ab\ncdef", 10, {20, 20}},
      {"\xC3\xA9t\xC3\xA9", 10, {15, 10}},  // three code points in five bytes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(r.measureText(c.text, c.size), c.expected);
  }
  r.setTextMeasure([](std::string_view text, float size) { return Vec2{static_cast<float>(text.size()), size}; });
  EXPECT_EQ(r.measureText("abcd", 7), (Vec2{4, 7}));
  // A null function brings the built-in measure back: 4 * 5 = 20 wide.
  r.setTextMeasure(nullptr);
  EXPECT_EQ(r.measureText("abcd", 10), (Vec2{20, 10}));
}

// Knows a single texture, twice as wide as high; any other name is unknown. paint() can stay empty
// because the tests look at recorded calls, not pixels.
class SizedTextures : public engine::TextureProvider {
 public:
  std::optional<Vec2> textureSize(std::string_view name) override {
    if (name == "wide") return Vec2{200, 100};
    return std::nullopt;
  }
  void paint(std::string_view, engine::Renderer&) override {}
};

TEST(RenderNullRenderer, RecordsCallsWithTheClipInForceAndWarnsOncePerUnknownTexture) {
  engine::NullRenderer r;
  SizedTextures textures;
  r.setTextureProvider(&textures);
  engine::LogCapture log;
  r.beginFrame(Color{1, 2, 3, 255});
  r.fillRect({0, 0, 10, 10}, engine::colors::kWhite);
  r.pushClip({0, 0, 100, 100});
  // Nested clips intersect, so the one in force is 50x50 from (50, 50), not the full 100x100 asked
  // for.
  r.pushClip({50, 50, 100, 100});
  // Recorded with its bounding box: 60 to 90 across and 60 to 80 down.
  r.fillTriangle({60, 60}, {90, 60}, {70, 80}, engine::colors::kBlack);
  r.popClip();
  // Drawn after one pop, so the outer clip is back in force. The line runs up and to the left, yet
  // its recorded box has a positive size, and the line width is not added to it.
  r.drawLine({10, 20}, {0, 5}, engine::colors::kWhite, 2);
  r.popClip();
  r.popClip();  // one too many is harmless
  r.drawTexture("wide", {0, 0, 20, 10});
  r.drawTexture("missing", {0, 0, 20, 10});
  r.drawTexture("missing", {0, 0, 20, 10});
  r.endFrame();

  // The two draws of the unknown texture are not recorded, and together they give one warning.
  ASSERT_EQ(r.calls().size(), 4u);
  EXPECT_EQ(r.calls()[0].clip, std::nullopt);
  EXPECT_EQ(r.calls()[1].kind, DrawKind::FillTriangle);
  EXPECT_EQ(r.calls()[1].rect, (Rect{60, 60, 30, 20}));
  EXPECT_EQ(r.calls()[1].clip, (Rect{50, 50, 50, 50}));
  EXPECT_EQ(r.calls()[2].rect, (Rect{0, 5, 10, 15}));
  EXPECT_EQ(r.calls()[2].clip, (Rect{0, 0, 100, 100}));
  EXPECT_EQ(r.calls()[3].text, "wide");
  EXPECT_EQ(r.count(DrawKind::Texture), 1u);
  EXPECT_EQ(log.count(engine::LogLevel::Warning, "Renderer: unknown texture \"missing\""), 1u);
  EXPECT_EQ(r.textureSize("wide"), (Vec2{200, 100}));
  EXPECT_EQ(r.lastClearColor(), (Color{1, 2, 3, 255}));
  EXPECT_EQ(r.framesBegun(), 1u);
  EXPECT_EQ(r.framesEnded(), 1u);

  r.beginFrame(engine::colors::kBlack);  // a new frame starts a new record
  EXPECT_TRUE(r.calls().empty());
}

class RenderTree : public ui_test::UiTest {};

// A small screen: a rounded panel holding a picture and a label, then a
// button with its label, then a hidden panel and a canvas-less object.
TEST_F(RenderTree, AFrameDrawsTheTreeInOrderLaterSiblingsOnTop) {
  SizedTextures textures;
  renderer().setTextureProvider(&textures);
  engine::UiPanel& card = panel(*canvas, "Card", {100, 100, 400, 300}, Color{40, 40, 80, 255});
  card.setCornerRadius(16).setOutline(Color{255, 255, 255, 255}, 2);
  // Child positions count from the parent's corner, so this picture lands at (100, 100) on the
  // canvas and the label below it at (100, 300).
  child(card.gameObject(), "Portrait", {0, 0, 400, 200})
      .addComponent<engine::UiPicture>("wide", Color{255, 0, 0, 255})
      .setPreserveAspect(true);
  child(card.gameObject(), "Name", {0, 200, 400, 100}).addComponent<engine::UiLabel>("Kenji", 32, Color{9, 9, 9, 255});
  engine::UiButton& fight = button(*canvas, "Fight", {540, 500, 200, 80});
  fight.setLabel("Fight");
  panel(*canvas, "Hidden", {0, 0, 50, 50}).gameObject().setActive(false);
  child(*canvas, "Silent", {0, 0, 50, 50}).addComponent<engine::UiLabel>("");
  // Not under the canvas, so its panel must not appear among the calls.
  engine::GameObject& loose = app.createObject("Loose");
  loose.addComponent<engine::UiPanel>(Color{1, 1, 1, 255});

  app.stepFrame();
  const std::vector<engine::DrawCall>& calls = renderer().calls();
  struct Expected {
    DrawKind kind;
    Rect rect;
    Color color;
    const char* text;
  };
  // Parents come before their children and a whole subtree before the next sibling. The panel's
  // fill comes before its outline, which would otherwise be partly covered.
  const Expected expected[] = {
      {DrawKind::FillRoundedRect, {100, 100, 400, 300}, {40, 40, 80, 255}, ""},
      {DrawKind::StrokeRoundedRect, {100, 100, 400, 300}, {255, 255, 255, 255}, ""},
      {DrawKind::Texture, {100, 100, 400, 200}, {255, 0, 0, 255}, "wide"},  // 2:1 fits exactly
      {DrawKind::Text, {100, 300, 400, 100}, {9, 9, 9, 255}, "Kenji"},
      {DrawKind::FillRoundedRect, {540, 500, 200, 80}, fight.normalColor(), ""},
      {DrawKind::Text, {540, 500, 200, 80}, engine::colors::kWhite, "Fight"},
  };
  // Stops the test on a mismatch, as the loop below would index past the shorter list.
  ASSERT_EQ(calls.size(), std::size(expected));
  for (std::size_t i = 0; i < calls.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(calls[i].kind, expected[i].kind);
    EXPECT_TRUE(ui_test::rectNear(calls[i].rect, expected[i].rect));
    EXPECT_EQ(calls[i].color, expected[i].color);
    EXPECT_EQ(calls[i].text, expected[i].text);
  }
  EXPECT_EQ(renderer().framesBegun(), 1u);
  EXPECT_EQ(renderer().framesEnded(), 1u);
}

TEST_F(RenderTree, PicturesKeepTheirAspectAndButtonsShowTheirState) {
  SizedTextures textures;
  renderer().setTextureProvider(&textures);
  engine::UiPicture& square = child(*canvas, "Square", {0, 0, 100, 100}).addComponent<engine::UiPicture>("wide");
  square.setPreserveAspect(true);
  engine::UiButton& b = button(*canvas, "Go", {200, 0, 100, 50});
  b.setColors(Color{1, 1, 1, 255}, Color{2, 2, 2, 255}, Color{3, 3, 3, 255});

  // Steps one frame and returns the colours in drawing order: the picture is at 0 and the button
  // at 1.
  auto frameColors = [&] {
    app.stepFrame();
    std::vector<Color> out;
    for (const engine::DrawCall& c : renderer().calls()) out.push_back(c.color);
    return out;
  };
  EXPECT_EQ(frameColors(), (std::vector<Color>{engine::colors::kWhite, Color{1, 1, 1, 255}}));
  // A 200x100 texture is halved to fit the square's width; the 50 pixels left over are split, so
  // it starts at y = 25.
  EXPECT_TRUE(ui_test::rectNear(renderer().calls()[0].rect, {0, 25, 100, 50}));

  // The middle of the button. No Up follows, so the button is still pressed when it is disabled
  // below, and the disabled colour has to win.
  dispatcher->dispatch({engine::PointerPhase::Down, 1, {250, 25}});
  EXPECT_EQ(frameColors()[1], (Color{2, 2, 2, 255}));
  b.setInteractable(false);
  EXPECT_EQ(frameColors()[1], (Color{3, 3, 3, 255}));

  // Half the texture, shown whole in a square: half of 200x100 is 100x100.
  square.setSourceUv(Rect{0, 0, 0.5f, 1});
  // Called for the frame it steps; the colours are not needed.
  frameColors();
  EXPECT_TRUE(ui_test::rectNear(renderer().calls()[0].rect, {0, 0, 100, 100}));
}

TEST_F(RenderTree, LabelsMeasureThroughTheAppsRenderer) {
  engine::UiLabel& label = child(*canvas, "Score", {0, 0, 300, 40}).addComponent<engine::UiLabel>("1000", 20);
  EXPECT_EQ(label.preferredSize(), (Vec2{40, 20}));
  // The label asks the renderer again, so a size remembered from the first call would fail here.
  renderer().setTextMeasure([](std::string_view, float size) { return Vec2{123, size * 2}; });
  EXPECT_EQ(label.preferredSize(), (Vec2{123, 40}));
}

TEST(RenderTextWrap, BreaksBetweenWordsToFitTheWidth) {
  engine::NullRenderer r;  // 10 pixels a character at size 20
  struct Case {
    const char* text;
    float width;
    const char* wrapped;
  };
  // In the first case "Spend 5" takes 70 pixels and "Spend 5 gems" would take 120, so the line
  // breaks at 100. Line breaks already in the text are kept, and runs of spaces shrink to one.
  const Case cases[] = {
      {"Spend 5 gems to buy booster?", 100, "Spend 5\ngems to\nbuy\nbooster?"},
      {"Spend 5 gems to buy booster?", 1000, "Spend 5 gems to buy booster?"},
      {"exactly ten", 110, "exactly ten"},                      // 110 pixels fit in 110
      {"unbreakable-word here", 50, "unbreakable-word\nhere"},  // too wide, kept whole
      {"first line\nsecond line", 60, "first\nline\nsecond\nline"},
      {"  spaced   out  ", 1000, "spaced out"},
      {"", 100, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(engine::UiLabel::wrap(r, c.text, 20, c.width), c.wrapped);
  }
}

TEST_F(RenderTree, AWrappingLabelDrawsItsTextBrokenToItsWidth) {
  child(*canvas, "Message", {0, 0, 100, 200})
      .addComponent<engine::UiLabel>("Spend 5 gems to buy booster?", 20)
      .setWordWrap(true);
  app.stepFrame();
  ASSERT_EQ(renderer().count(DrawKind::Text), 1u);
  EXPECT_EQ(renderer().calls()[0].text, "Spend 5\ngems to\nbuy\nbooster?");
}

TEST_F(RenderTree, AWrappedTextIsMeasuredAgainOnlyWhenWhatItDependsOnChanges) {
  int measured = 0;
  // Gives the same widths as the built-in measure for this plain ASCII text, but counts the calls.
  renderer().setTextMeasure([&measured](std::string_view text, float size) {
    ++measured;
    return Vec2{static_cast<float>(text.size()) * size * 0.5f, size};
  });
  engine::GameObject& box = child(*canvas, "Message", {0, 0, 100, 200});
  engine::UiLabel& label = box.addComponent<engine::UiLabel>("Spend 5 gems to buy booster?", 20);
  label.setWordWrap(true);
  // The counter is reset first, so afterwards it holds the measurements of this one frame.
  const auto drawn = [&] {
    measured = 0;
    app.stepFrame();
    return renderer().calls().at(0).text;
  };
  EXPECT_EQ(drawn(), "Spend 5\ngems to\nbuy\nbooster?");
  EXPECT_GT(measured, 0);
  EXPECT_EQ(drawn(), "Spend 5\ngems to\nbuy\nbooster?");
  EXPECT_EQ(measured, 0);  // the same text, width and size: kept
  struct Change {
    const char* what;
    std::function<void()> apply;
    const char* wrapped;
  };
  // The changes build on each other, so their order matters. At size 10 a character takes 5
  // pixels: "Watch an ad for" needs 75 of the 100, and with " gems?" it would need 105. At 300
  // wide the same text fits on one line.
  const Change changes[] = {
      {"text", [&] { label.setText("Watch an ad for gems?"); }, "Watch an\nad for\ngems?"},
      {"size", [&] { label.setFontSize(10); }, "Watch an ad for\ngems?"},
      {"width", [&] { ui_test::at(box, {0, 0, 300, 200}); }, "Watch an ad for gems?"},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    c.apply();
    EXPECT_EQ(drawn(), c.wrapped);
    EXPECT_GT(measured, 0);
  }
}

TEST(RenderNullAudio, MusicChannelFollowsPlayStopPauseAndItsClipLength) {
  engine::NullAudio audio;
  audio.registerClip("menu", 10.0, {});
  audio.registerClip("jingle", 1.5, {});
  EXPECT_TRUE(audio.hasClip("menu"));
  EXPECT_DOUBLE_EQ(audio.clipLength("jingle"), 1.5);

  EXPECT_TRUE(audio.playMusic("menu", true));
  EXPECT_TRUE(audio.isMusicPlaying());
  EXPECT_EQ(audio.currentMusic(), "menu");
  audio.update(25.0);  // looping music goes on past its length
  EXPECT_TRUE(audio.isMusicPlaying());
  audio.pauseMusic();
  EXPECT_FALSE(audio.isMusicPlaying());
  EXPECT_TRUE(audio.isMusicPaused());
  // Taken while paused: time that passes during a pause must not move the position.
  double at = audio.musicPosition();
  audio.update(5.0);
  EXPECT_DOUBLE_EQ(audio.musicPosition(), at);
  audio.resumeMusic();
  EXPECT_TRUE(audio.isMusicPlaying());
  audio.stopMusic();
  EXPECT_FALSE(audio.isMusicPlaying());
  EXPECT_EQ(audio.currentMusic(), "menu");  // the clip stays on the channel

  EXPECT_TRUE(audio.playMusic("jingle", false));
  audio.update(1.0);
  EXPECT_TRUE(audio.isMusicPlaying());
  // 1.0 + 0.6 is past the clip's 1.5 seconds, and without looping the music ends by itself.
  audio.update(0.6);
  EXPECT_FALSE(audio.isMusicPlaying());
  audio.resumeMusic();  // nothing to resume after it ran out
  EXPECT_FALSE(audio.isMusicPlaying());
  audio.setMusicLooping(true);
  EXPECT_TRUE(audio.isMusicLooping());

  engine::LogCapture log;
  EXPECT_FALSE(audio.playMusic("nope", true));
  EXPECT_FALSE(audio.isMusicPlaying());
  EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "Audio: unknown clip \"nope\""));
}

TEST(RenderNullAudio, EffectsOverlapForTheirLengthAndRecordTheirVolume) {
  engine::NullAudio audio;
  audio.registerClip("hit", 0.2, {});
  audio.registerClip("click", 0.05, {});
  audio.setVolume(engine::AudioChannel::Effects, 0.5f);
  // Volumes are held within range, so 3.0 is stored as 1.0.
  audio.setVolume(engine::AudioChannel::Music, 3.0f);
  EXPECT_FLOAT_EQ(audio.volume(engine::AudioChannel::Music), 1.0f);

  EXPECT_TRUE(audio.playEffect("hit", 0.5f));
  EXPECT_TRUE(audio.playEffect("click"));
  EXPECT_FALSE(audio.playEffect("missing"));
  EXPECT_TRUE(audio.isEffectPlaying());
  // The click's 0.05 seconds are over but the hit's 0.2 are not; the next update brings the total
  // to 0.25 and ends both.
  audio.update(0.1);
  EXPECT_TRUE(audio.isEffectPlaying());  // the hit still sounds
  audio.update(0.15);
  EXPECT_FALSE(audio.isEffectPlaying());

  ASSERT_EQ(audio.history().size(), 3u);
  // The effect's own volume times the channel's: 0.5 * 0.5 = 0.25. The click, played without a
  // volume, gets the channel's 0.5.
  EXPECT_FLOAT_EQ(audio.history()[0].volume, 0.25f);
  EXPECT_FLOAT_EQ(audio.history()[1].volume, 0.5f);
  // A request for an unknown clip fails but is still recorded, marked as not known.
  EXPECT_FALSE(audio.history()[2].known);
  EXPECT_EQ(audio.effectNames(), (std::vector<std::string>{"hit", "click", "missing"}));

  audio.playEffect("hit");
  audio.stopEffects();
  EXPECT_FALSE(audio.isEffectPlaying());
}

// A long headless run (a thousand fights) plays effects without end: the
// history keeps the latest requests, in order, and stays bounded.
TEST(RenderNullAudio, HistoryOfALongRunKeepsTheLatestRequestsOnly) {
  engine::NullAudio audio;
  for (int c = 0; c < 7; ++c) audio.registerClip("clip" + std::to_string(c), 0.1, {});
  // Names repeat every 7 plays and volumes every 101, so a pair comes back only after 707 plays,
  // and a history shifted by a few entries would not match.
  auto nameOf = [](std::size_t play) { return "clip" + std::to_string(play % 7); };
  auto volumeOf = [](std::size_t play) { return static_cast<float>(play % 101) / 100.0f; };
  // Well past the upper bound below, so old entries must have been dropped by the end.
  const std::size_t plays = 5 * engine::NullAudio::kHistoryKept + 7;
  for (std::size_t i = 0; i < plays; ++i) audio.playEffect(nameOf(i), volumeOf(i));
  audio.playMusic("clip0", true);
  const auto& history = audio.history();
  EXPECT_GE(history.size(), engine::NullAudio::kHistoryKept);
  // Size may swing between the kept number and twice that, which leaves room to drop old entries
  // in blocks rather than one at each play.
  EXPECT_LE(history.size(), 2 * engine::NullAudio::kHistoryKept);
  EXPECT_EQ(history.back().channel, engine::AudioChannel::Music);
  // Number of the oldest play still kept; the 1 is the music request. With 10 effects and 4
  // entries left it would be 7: plays 7, 8 and 9, then the music.
  const std::size_t first = plays + 1 - history.size();
  // Stops one short of the end, because the last entry is the music and not an effect.
  for (std::size_t i = 0; i + 1 < history.size(); ++i) {
    ASSERT_EQ(history[i].name, nameOf(first + i)) << i;
    ASSERT_FLOAT_EQ(history[i].volume, volumeOf(first + i)) << i;
  }
}

}  // namespace
