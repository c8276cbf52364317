/*
 * Plays named clips by keeping their samples in a table and handing them to a mixer that SDL's
 * audio callback drains. The callback runs on SDL's own thread, so the methods here take a Lock on
 * the device before they touch the mixer. Names, lengths and the music flags are kept outside the
 * mixer and are not read by the callback.
 */
#include "frontend/sdl_audio.h"

#include <algorithm>

#include "engine/log.h"

namespace frontend {

std::unique_ptr<SdlAudio> SdlAudio::create() {
  std::unique_ptr<SdlAudio> a(new SdlAudio());
  a->system_ = std::make_unique<SdlSystem>(SDL_INIT_AUDIO);
  if (!a->system_->ok()) return nullptr;
  SDL_AudioSpec want{};
  want.freq = 44100;
  want.format = AUDIO_F32SYS;  // the mixer's own; SDL converts for the device
  want.channels = 2;
  want.samples = 1024;
  want.callback = &SdlAudio::callback;
  want.userdata = a.get();
  SDL_AudioSpec have{};
  // Rate and channel count may come back different from those asked for, so the mixer is built
  // from `have`. The sample format may not change, which lets callback() treat the buffer as
  // floats.
  a->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                   SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (a->device_ == 0) {
    engine::Log::warning(std::string("No audio device (") + SDL_GetError() + "); sound is off");
    return nullptr;
  }
  a->mixer_ = std::make_unique<AudioMixer>(have.freq, have.channels);
  // SDL opens a device paused. It is started after mixer_ exists, because callback() uses the
  // mixer without a check.
  SDL_PauseAudioDevice(a->device_, 0);
  engine::Log::info("Audio: " + std::to_string(have.freq) + " Hz, " + std::to_string(have.channels) + " channels");
  return a;
}

SdlAudio::~SdlAudio() {
  // Closed in the destructor body, before the members are destroyed, so no callback can run on a
  // mixer that is gone.
  if (device_ != 0) SDL_CloseAudioDevice(device_);
}

void SdlAudio::callback(void* self, Uint8* stream, int bytes) {
  auto* audio = static_cast<SdlAudio*>(self);
  // A frame is one sample per channel: 8192 bytes in stereo are 2048 floats, or 1024 frames.
  const auto frames = static_cast<std::size_t>(bytes) / sizeof(float) /
                      static_cast<std::size_t>(audio->mixer_->channels());
  audio->mixer_->render(reinterpret_cast<float*>(stream), frames);
}

const SdlAudio::Clip* SdlAudio::find(std::string_view name) const {
  auto it = clips_.find(name);
  // A clip registered without samples counts as not found for playback, though hasClip() and
  // clipLength() still report it.
  return it == clips_.end() || !it->second.samples ? nullptr : &it->second;
}

void SdlAudio::registerClip(std::string name, double lengthSeconds, engine::ClipSynthesizer synthesize) {
  Clip clip;
  clip.length = lengthSeconds;
  if (synthesize) {
    // Synthesis and clamping happen before the lock is taken, so a long clip does not hold up the
    // sound already playing.
    auto samples = std::make_shared<std::vector<float>>(synthesize(sampleRate(), channelCount()));
    for (float& s : *samples) s = std::clamp(s, -1.0f, 1.0f);
    if (!samples->empty()) clip.samples = std::move(samples);
  }
  if (!clip.samples) engine::Log::warning("Audio: clip \"" + name + "\" has no samples");
  Lock lock(device_);
  clips_.insert_or_assign(std::move(name), std::move(clip));
}

bool SdlAudio::hasClip(std::string_view name) const { return clips_.find(name) != clips_.end(); }

double SdlAudio::clipLength(std::string_view name) const {
  auto it = clips_.find(name);
  return it == clips_.end() ? 0.0 : it->second.length;
}

bool SdlAudio::playMusic(std::string_view name, bool loop) {
  const Clip* clip = find(name);
  if (!clip) {
    engine::Log::warning("Audio: no music clip \"" + std::string(name) + "\"");
    // An unknown name also ends the current track, so the old music does not run on after a failed
    // change.
    stopMusic();
    return false;
  }
  music_ = std::string(name);
  loop_ = loop;
  paused_ = false;
  started_ = true;
  Lock lock(device_);
  mixer_->playMusic(clip->samples, loop);
  return true;
}

void SdlAudio::stopMusic() {
  started_ = false;
  paused_ = false;
  Lock lock(device_);
  mixer_->stopMusic();
}

void SdlAudio::pauseMusic() {
  // Does nothing without started music or when already paused, so repeated calls are harmless;
  // resumeMusic() mirrors this.
  if (!started_ || paused_) return;
  paused_ = true;
  Lock lock(device_);
  mixer_->setMusicPaused(true);
}

void SdlAudio::resumeMusic() {
  if (!started_ || !paused_) return;
  paused_ = false;
  Lock lock(device_);
  mixer_->setMusicPaused(false);
}

bool SdlAudio::isMusicPlaying() const {
  if (!started_ || paused_) return false;
  Lock lock(device_);
  // The flags do not tell whether a track without looping has run out, so the mixer is asked.
  return mixer_->musicSounding();
}

void SdlAudio::setMusicLooping(bool loop) {
  loop_ = loop;
  Lock lock(device_);
  mixer_->setMusicLooping(loop);
}

bool SdlAudio::playEffect(std::string_view name, float volumeScale) {
  const Clip* clip = find(name);
  if (!clip) {
    engine::Log::warning("Audio: no clip \"" + std::string(name) + "\"");
    return false;
  }
  Lock lock(device_);
  mixer_->playEffect(clip->samples, volumeScale);  // every voice busy: this one is dropped
  // True means the clip was found, not that it is heard.
  return true;
}

void SdlAudio::stopEffects() {
  Lock lock(device_);
  mixer_->stopEffects();
}

bool SdlAudio::isEffectPlaying() const {
  Lock lock(device_);
  return mixer_->effectSounding();
}

void SdlAudio::setVolume(engine::AudioChannel channel, float v) {
  Lock lock(device_);
  mixer_->setVolume(channel, v);
}

float SdlAudio::volume(engine::AudioChannel channel) const {
  Lock lock(device_);
  return mixer_->volume(channel);
}

}  // namespace frontend
