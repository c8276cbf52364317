#pragma once
// SoundController: the game's one audio service, a long-lived controller of
// the menu scene. It plays over the engine's two audio channels (music and
// effects), keeps their volumes in the stored preferences ("music_vol",
// "sound_vol"), indexes the background-music clips by name and offers play,
// stop and pause. The fighting framework sends all its music and effects
// through it (it is the framework's SoundPort), so the framework's music and
// sound-effect switches and its effects volume act here. Clips are named
// clips of the engine's audio; a name the audio does not know counts as a
// missing clip and plays nothing. Main thread only.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/random.h"
#include "fight/ports/sound_port.h"

namespace engine {
class Audio;
}

namespace velkan {

class SoundController : public engine::Component, public fight::SoundPort {
 public:
  static constexpr const char* KEY_MUSIC_VOL = "music_vol";
  static constexpr const char* KEY_SOUND_VOL = "sound_vol";

  static SoundController* instance;

  // --- clips assigned in the scene (clip names; empty: none) ---
  std::vector<std::string> bgMusics{"stage_bamboo", "stage_harbour", "stage_summit", "stage_temple"};
  std::string homeMusic = "music_home";
  std::string loss = "loss";
  std::string newRecord = "new_record";
  std::string gameOver = "game_over";
  std::string button = "button";
  std::string tictac = "tictac";
  std::string bonusOpen = "bonus_open";
  std::string levelStart = "level_start";
  std::string claimReward = "claim_reward";
  std::string buy = "buy";

  // --- state ---
  std::map<std::string, std::string> bgMusicsDic;
  bool inited = false;

  // --- volumes ---
  void setBgVolume(float vol) override;
  void setSoundVolume(float vol) override;
  float bgVolume() const override;
  float soundVolume() const override;

  // --- music ---
  std::optional<std::string> getBgMusicClipByName(const std::string& name) const;
  void PlayHomeBgMusic();
  // The menus' music: `homeMusic` on the channel, looping, playing while
  // the music switch is on (already playing: left as it is).
  void CueHomeMusic();
  void PlayBgMusicWithName(const std::string& name);
  void StopMusic();
  void PauseMusic();
  void UnPauseMusic();
  // The clip on the music channel ("" when none).
  const std::string& GetMusicClip() const { return musicClip_; }
  bool IsPlayingMusic() const;
  bool IsMusicLooped() const { return musicLoop_; }
  void LoopMusic(bool loop);
  // Plays the channel's clip when the music switch is on, it is not playing
  // and a clip is set.
  void PlayMusic();
  // Puts `music` on the channel (unless it is already there) and plays it
  // while the switch is on; the music already playing is not restarted.
  void PlayMusic(const std::string& music) override;
  void SetMusic(bool on) override;

  // --- effects ---
  void StopSound();
  void PlayOneShot(const std::string& clip, float volumeScale);
  void PlaySound(const std::vector<std::string>& sounds) override;
  void PlaySound(const std::string& soundFX) override;
  void PlaySound(const std::string& soundFX, float volume) override;
  // The game's own effects, heard whatever the framework's switches say.
  void playLoss() { PlayOneShot(loss, 1.0f); }
  void playNewRecord() { PlayOneShot(newRecord, 1.0f); }
  void playButton() { PlayOneShot(button, 1.0f); }
  void playTictac() { PlayOneShot(tictac, 1.0f); }
  void playGameOver() { PlayOneShot(gameOver, 1.0f); }

 protected:
  void awake() override;
  void start() override;
  void onDestroy() override;

 private:
  engine::Audio& audio() const;
  bool hasClip(const std::string& clip) const;
  void putOnMusicChannel(const std::string& clip, bool loop);

  std::string musicClip_;
  // The music channel loops unless told otherwise, so a theme the
  // framework starts with PlayMusic(music) goes on for the whole fight.
  bool musicLoop_ = true;
  // Presentation stream: never a simulation one.
  engine::Random random_;
};

}  // namespace velkan
