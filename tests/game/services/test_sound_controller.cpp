// SoundController over the headless audio backend: music that is not
// restarted, the framework's switches, volumes kept in preferences.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/audio.h"
#include "engine/game_object.h"
#include "engine/null_audio.h"
#include "engine/prefs.h"
#include "fight/records/fight_globals.h"
#include "game/services/sound_controller.h"
#include "tests/support/temp_dir.h"

namespace {

using velkan::SoundController;

// Each test runs a headless app over a temporary data directory. The controller pointer is not
// owning: the component belongs to an object created by the app. The directory is declared before
// the app, so on teardown the app is destroyed first, while its data directory object still
// exists.
class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override { start(); }
  // Also serves as a relaunch in the middle of a test, since the data directory stays the same
  // between calls. A negative volume leaves the stored preference as it is, while 0 counts as a
  // real value and is written.
  void start(float storedMusicVolume = -1.0f) {
    // The pointer is cleared and the old app destroyed before the new one is built. Otherwise the
    // pointer would dangle, and two apps would exist over one directory during the assignment.
    controller = nullptr;
    app.reset();
    engine::AppOptions options;
    options.dataDir = dir.path();
    options.seed = 3;
    options.headless = true;
    app = std::make_unique<engine::App>(options);
    // Written before the controller is created, so the value is already there when the component
    // first looks for it.
    if (storedMusicVolume >= 0.0f) app->prefs().setFloat("music_vol", storedMusicVolume);
    // Registration also comes before the controller. A name missing from this list, such as
    // "no_such_clip", serves the tests as an unknown clip.
    for (const char* clip : {"music_home", "stage_bamboo", "stage_temple", "button", "hit", "block", "game_over"}) {
      app->audio().registerClip(clip, 30.0, nullptr);
    }
    engine::GameObject& root = app->createObject("SoundController");
    root.setSurviveSceneLoad(true);
    controller = &root.addComponent<SoundController>();
    app->stepFrame();
  }
  // The cast to a reference throws std::bad_cast if the app uses another backend, so it relies on
  // the headless option set in start().
  engine::NullAudio& audio() { return dynamic_cast<engine::NullAudio&>(app->audio()); }
  // Returns the singleton's own switches by reference, so tests write the same state that SetMusic
  // changes.
  fight::FrameworkAudio& switches() { return fight::FightGlobals::getInstance().audio; }
  // Counts how often a clip was put on the music channel. A restart would add an entry, so 1 after
  // two requests proves that the second was ignored.
  std::size_t musicRequests(const std::string& clip) {
    std::size_t n = 0;
    for (const auto& played : audio().history())
      n += played.channel == engine::AudioChannel::Music && played.name == clip;
    return n;
  }

  test_support::TempDir dir;
  std::unique_ptr<engine::App> app;
  SoundController* controller = nullptr;
};

TEST_F(SoundTest, AskingForTheMusicThatPlaysDoesNotRestartItAnotherClipSwitches) {
  controller->PlayMusic("stage_bamboo");
  app->runFrames(60);
  // At the 60 frames per second used by the loop test below, 60 frames are about one second, which
  // makes 0.5 a comfortable lower bound.
  const double position = audio().musicPosition();
  EXPECT_GT(position, 0.5);
  controller->PlayMusic("stage_bamboo");
  EXPECT_EQ(musicRequests("stage_bamboo"), 1u);
  EXPECT_GE(audio().musicPosition(), position);
  EXPECT_TRUE(controller->IsPlayingMusic());

  controller->PlayMusic("stage_temple");
  EXPECT_EQ(controller->GetMusicClip(), "stage_temple");
  EXPECT_EQ(audio().currentMusic(), "stage_temple");
  EXPECT_TRUE(audio().isMusicPlaying());
  // Unknown or empty: nothing changes.
  controller->PlayMusic("");
  controller->PlayMusic("no_such_clip");
  EXPECT_EQ(controller->GetMusicClip(), "stage_temple");
}

TEST_F(SoundTest, MusicSwitchStopsAndRestartsTheSameClip) {
  controller->PlayHomeBgMusic();
  EXPECT_TRUE(controller->IsPlayingMusic());
  EXPECT_TRUE(controller->IsMusicLooped());
  controller->SetMusic(false);
  EXPECT_FALSE(switches().musicEnabled);
  EXPECT_FALSE(controller->IsPlayingMusic());
  // With the switch off, asking for music puts it on the channel silently.
  controller->PlayMusic("stage_bamboo");
  EXPECT_FALSE(audio().isMusicPlaying());
  // Switching back on must play the clip asked for during the silence, not the home theme that was
  // playing when the switch went off.
  controller->SetMusic(true);
  EXPECT_TRUE(controller->IsPlayingMusic());
  EXPECT_EQ(audio().currentMusic(), "stage_bamboo");
}

// The framework starts a fight's theme with PlayMusic(music): it loops, so
// the fight is never left silent after one pass of the theme.
TEST_F(SoundTest, AFightThemeStartedByTheFrameworkGoesOnPastItsLength) {
  controller->PlayMusic("stage_bamboo");
  EXPECT_TRUE(controller->IsMusicLooped());
  app->runFrames(60 * 75);  // two and a half passes of a 30-second clip
  EXPECT_TRUE(controller->IsPlayingMusic());
  EXPECT_EQ(musicRequests("stage_bamboo"), 1u) << "looped, not restarted";
}

// The menus' music: the home theme replaces a fight's theme, is left alone
// when it already plays, and with the switch off waits on the channel.
TEST_F(SoundTest, HomeMusicCuedByTheMenusFollowsTheSwitch) {
  controller->PlayMusic("stage_temple");
  controller->CueHomeMusic();
  EXPECT_EQ(audio().currentMusic(), "music_home");
  EXPECT_TRUE(audio().isMusicLooping());
  // Some frames pass between the two cues, so the second one meets music that is already under
  // way.
  app->runFrames(30);
  controller->CueHomeMusic();
  EXPECT_EQ(musicRequests("music_home"), 1u);

  controller->PlayMusic("stage_temple");
  controller->SetMusic(false);
  controller->CueHomeMusic();
  EXPECT_FALSE(audio().isMusicPlaying());
  controller->SetMusic(true);
  EXPECT_EQ(audio().currentMusic(), "music_home");
  EXPECT_TRUE(controller->IsPlayingMusic());
}

TEST_F(SoundTest, EffectsSwitchSilencesFrameworkSoundsButNotTheGamesOwn) {
  switches().soundFXEnabled = false;
  controller->PlaySound("hit");
  controller->PlaySound(std::vector<std::string>{"hit", "block"});
  controller->playButton();
  // Of the three calls above, just the button click leaves an entry: playButton does not obey the
  // framework's effects switch.
  EXPECT_EQ(audio().effectNames(), std::vector<std::string>{"button"});
  switches().soundFXEnabled = true;
  switches().soundFXVolume = 0.5f;
  controller->PlaySound("hit");
  // An assertion rather than an expectation, because the next line reads the last history entry
  // and needs it to be there.
  ASSERT_EQ(audio().effectNames().size(), 2u);
  EXPECT_FLOAT_EQ(audio().history().back().volume, 0.5f);
  // An empty list and an unknown clip are both ignored without a failure, so the count stays at 2.
  controller->PlaySound(std::vector<std::string>{});
  controller->PlaySound("no_such_clip");
  EXPECT_EQ(audio().effectNames().size(), 2u);
  // With a single name in the list, the clip that must sound is known in advance.
  controller->PlaySound(std::vector<std::string>{"block"});
  EXPECT_EQ(audio().effectNames().back(), "block");
}

TEST_F(SoundTest, VolumesComeFromPreferencesAndAreStored) {
  EXPECT_FLOAT_EQ(audio().volume(engine::AudioChannel::Music), 1.0f);
  EXPECT_FLOAT_EQ(audio().volume(engine::AudioChannel::Effects), 1.0f);
  controller->setBgVolume(0.25f);
  controller->setSoundVolume(0.75f);
  EXPECT_FLOAT_EQ(app->prefs().getFloat("music_vol"), 0.25f);
  EXPECT_FLOAT_EQ(app->prefs().getFloat("sound_vol"), 0.75f);
  EXPECT_FLOAT_EQ(controller->bgVolume(), 0.25f);
  // The relaunch overwrites the music volume with 0.4 but leaves the effects volume alone, so the
  // 0.75 below can come only from what the first run stored.
  start(0.4f);
  EXPECT_FLOAT_EQ(audio().volume(engine::AudioChannel::Music), 0.4f);
  EXPECT_FLOAT_EQ(audio().volume(engine::AudioChannel::Effects), 0.75f);
}

TEST_F(SoundTest, BackgroundMusicByNameAndTheSingleInstance) {
  EXPECT_EQ(controller->getBgMusicClipByName("stage_temple"), std::optional<std::string>("stage_temple"));
  EXPECT_EQ(controller->getBgMusicClipByName("nope"), std::nullopt);
  // An unknown name must leave the channel untouched, and as nothing has played yet the clip name
  // is still empty.
  controller->PlayBgMusicWithName("nope");
  EXPECT_EQ(controller->GetMusicClip(), "");
  controller->PlayBgMusicWithName("stage_temple");
  EXPECT_TRUE(controller->IsPlayingMusic());
  EXPECT_TRUE(audio().isMusicLooping());
  controller->StopMusic();
  EXPECT_FALSE(controller->IsPlayingMusic());
  EXPECT_EQ(fight::FightGlobals::getInstance().sound, controller);
  // A second controller (the menu scene loaded again) discards itself.
  app->createObject("SoundController2").addComponent<SoundController>();
  // The newcomer's removal is checked after a full frame, and both global pointers must still name
  // the first controller.
  app->stepFrame();
  EXPECT_EQ(SoundController::instance, controller);
  EXPECT_EQ(app->findByName("SoundController2"), nullptr);
  EXPECT_EQ(fight::FightGlobals::getInstance().sound, controller);
}

}  // namespace
