/*
 * Turns music and effect requests into calls on the engine's two audio channels. The music clip
 * and its loop flag are remembered here, so music that was switched off can start again with the
 * same clip; whether music is playing is judged by comparing that clip with the engine's current
 * one. The switches and the effects volume live in the fight globals and are read when a call
 * needs them. awake claims the shared instance and applies the stored volumes, then start indexes
 * the background clips for lookup by name.
 */
#include "game/services/sound_controller.h"

#include "engine/app.h"
#include "engine/audio.h"
#include "engine/prefs.h"
#include "engine/singletons.h"
#include "fight/records/fight_globals.h"

namespace velkan {

SoundController* SoundController::instance = nullptr;

namespace {

fight::FrameworkAudio& switches() { return fight::FightGlobals::getInstance().audio; }

}  // namespace

engine::Audio& SoundController::audio() const { return app().audio(); }

bool SoundController::hasClip(const std::string& clip) const { return !clip.empty() && audio().hasClip(clip); }

void SoundController::awake() {
  // A component that does not get the shared slot stops here, so it neither registers with the
  // fight globals nor touches the volumes.
  if (!engine::claimInstance(this, instance)) return;
  random_ = engine::Random::forPurpose("sound");
  fight::FightGlobals::getInstance().sound = this;
  if (inited) return;
  // The two channels take their stored volumes at once, so anything that
  // plays in the first frame is heard at the player's levels.
  audio().setVolume(engine::AudioChannel::Music, app().prefs().getFloat(KEY_MUSIC_VOL, 1.0f));
  audio().setVolume(engine::AudioChannel::Effects, app().prefs().getFloat(KEY_SOUND_VOL, 1.0f));
}

void SoundController::start() {
  if (instance != this || inited) return;
  // The scene assigns the clips after creation: index them now.
  bgMusicsDic.clear();
  // Each clip is filed under its own name, so duplicates collapse into one entry.
  for (const std::string& clip : bgMusics) {
    if (!clip.empty()) bgMusicsDic[clip] = clip;
  }
  inited = true;
}

void SoundController::onDestroy() {
  if (instance != this) return;
  if (auto* app = engine::App::currentOrNull()) {
    if (auto* g = app->singletons().find<fight::FightGlobals>()) {
      // Cleared only if it still points here, so a port registered by another object is kept.
      if (g->sound == this) g->sound = nullptr;
    }
  }
}

void SoundController::setBgVolume(float vol) {
  audio().setVolume(engine::AudioChannel::Music, vol);
  app().prefs().setFloat(KEY_MUSIC_VOL, vol);
}

void SoundController::setSoundVolume(float vol) {
  audio().setVolume(engine::AudioChannel::Effects, vol);
  app().prefs().setFloat(KEY_SOUND_VOL, vol);
}

float SoundController::bgVolume() const { return audio().volume(engine::AudioChannel::Music); }

float SoundController::soundVolume() const { return audio().volume(engine::AudioChannel::Effects); }

std::optional<std::string> SoundController::getBgMusicClipByName(const std::string& name) const {
  auto found = bgMusicsDic.find(name);
  if (found == bgMusicsDic.end()) return std::nullopt;
  return found->second;
}

// Records the clip and loop flag as well as playing, so IsPlayingMusic and a later PlayMusic()
// refer to this clip. The music switch is not consulted on this path.
void SoundController::putOnMusicChannel(const std::string& clip, bool loop) {
  musicClip_ = clip;
  musicLoop_ = loop;
  audio().playMusic(clip, loop);
}

void SoundController::PlayHomeBgMusic() {
  if (!hasClip(homeMusic)) return;
  putOnMusicChannel(homeMusic, true);
}

void SoundController::CueHomeMusic() {
  if (!hasClip(homeMusic)) return;
  // The loop flag must be set before PlayMusic, which hands it to the engine. If the home clip is
  // already on the channel, its present loop setting is kept.
  if (musicClip_ != homeMusic) LoopMusic(true);
  PlayMusic(homeMusic);
}

void SoundController::PlayBgMusicWithName(const std::string& name) {
  const std::optional<std::string> clip = getBgMusicClipByName(name);
  if (!clip || !hasClip(*clip)) return;
  putOnMusicChannel(*clip, true);
}

void SoundController::StopMusic() {
  // musicClip_ stays set, so PlayMusic() can start the same clip again.
  if (IsPlayingMusic()) audio().stopMusic();
}

void SoundController::PauseMusic() { audio().pauseMusic(); }

void SoundController::UnPauseMusic() { audio().resumeMusic(); }

bool SoundController::IsPlayingMusic() const {
  if (musicClip_.empty()) return false;
  return audio().currentMusic() == musicClip_ && audio().isMusicPlaying();
}

void SoundController::LoopMusic(bool loop) {
  musicLoop_ = loop;
  if (!musicClip_.empty() && audio().currentMusic() == musicClip_) audio().setMusicLooping(loop);
}

void SoundController::PlayMusic() {
  if (!switches().musicEnabled || IsPlayingMusic() || musicClip_.empty()) return;
  audio().playMusic(musicClip_, musicLoop_);
}

void SoundController::PlayMusic(const std::string& music) {
  if (!hasClip(music)) return;
  const bool differs = music != musicClip_;
  if (differs) {
    // A new clip on the channel replaces the one that was sounding.
    if (IsPlayingMusic()) audio().stopMusic();
    musicClip_ = music;
  }
  // With the switch off the clip is still recorded above, and SetMusic(true) starts it later.
  if (switches().musicEnabled && (differs || !IsPlayingMusic())) audio().playMusic(musicClip_, musicLoop_);
}

void SoundController::SetMusic(bool on) {
  // Sampled before anything changes. The switch must then be set before PlayMusic(), which returns
  // at once while it is off.
  const bool wasPlaying = IsPlayingMusic();
  switches().musicEnabled = on;
  if (on && !wasPlaying) {
    PlayMusic();
  } else if (wasPlaying && !on) {
    StopMusic();
  }
}

void SoundController::StopSound() {
  if (audio().isEffectPlaying()) audio().stopEffects();
}

void SoundController::PlayOneShot(const std::string& clip, float volumeScale) {
  if (!hasClip(clip)) return;
  audio().playEffect(clip, volumeScale);
}

void SoundController::PlaySound(const std::vector<std::string>& sounds) {
  if (sounds.empty()) return;
  // Three sounds give an index from 0 to 2; an empty list has no valid index and has already
  // returned.
  const std::uint32_t index = random_.below(static_cast<std::uint32_t>(sounds.size()));
  PlaySound(sounds[index]);
}

void SoundController::PlaySound(const std::string& soundFX) { PlaySound(soundFX, switches().soundFXVolume); }

void SoundController::PlaySound(const std::string& soundFX, float volume) {
  if (!switches().soundFXEnabled || !hasClip(soundFX)) return;
  audio().playEffect(soundFX, volume);
}

}  // namespace velkan
