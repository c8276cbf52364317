/*
 * Plays synthesized clips through SDL2_mixer. create opens the device and records the format it
 * really got; registerClip renders samples to that format and keeps them in clips_, from which
 * playMusic and playEffect start channels by name. The mixer reads those buffers directly, so a
 * channel must be halted before its clip is freed. Music state is held in started_, paused_ and
 * loop_ along with millisecond timestamps, and update has to be called regularly for a change to
 * looping to take effect.
 */
#include "frontend/sdl_audio.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/log.h"

namespace frontend {
namespace {

// Scales 0..1 to the mixer's integer range, where the maximum is 128: 0.5 gives 64.
int mixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

}  // namespace

std::unique_ptr<SdlAudio> SdlAudio::create() {
  std::unique_ptr<SdlAudio> a(new SdlAudio());
  a->system_ = std::make_unique<SdlSystem>(SDL_INIT_AUDIO);
  if (!a->system_->ok()) return nullptr;
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    engine::Log::warning(std::string("No audio device (") + Mix_GetError() + "); sound is off");
    return nullptr;
  }
  int rate = 0;
  Uint16 format = 0;
  int channels = 0;
  // The device may have been opened with other values than requested, and clips must be rendered
  // to the actual ones.
  Mix_QuerySpec(&rate, &format, &channels);
  a->rate_ = rate;
  a->format_ = format;
  a->channels_ = channels;
  Mix_AllocateChannels(kChannels);
  Mix_ReserveChannels(1);  // channel 0 never takes an effect
  engine::Log::info("Audio: " + std::to_string(rate) + " Hz, " + std::to_string(channels) + " channels");
  return a;
}

// Channels stop first because they read the clips' buffers, and chunks go before the bytes they
// point to. system_ is destroyed after this body, so SDL audio outlasts the mixer.
SdlAudio::~SdlAudio() {
  Mix_HaltChannel(-1);
  for (auto& [name, clip] : clips_) Mix_FreeChunk(clip.chunk);
  clips_.clear();
  Mix_CloseAudio();
}

std::vector<std::uint8_t> SdlAudio::convert(const std::vector<float>& samples, SDL_AudioFormat format) {
  const int bytes = SDL_AUDIO_BITSIZE(format) / 8;
  std::vector<std::uint8_t> out(samples.size() * static_cast<std::size_t>(bytes));
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const float s = std::clamp(samples[i], -1.0f, 1.0f);
    std::uint8_t* at = out.data() + i * static_cast<std::size_t>(bytes);
    if (SDL_AUDIO_ISFLOAT(format)) {
      std::memcpy(at, &s, sizeof(float));
    } else if (bytes == 4) {
      // The factor is the largest float below 2^31, so a sample of 1.0 still fits in 32 bits.
      const auto v = static_cast<std::int32_t>(std::lround(s * 2147483520.0));
      std::memcpy(at, &v, 4);
    } else if (bytes == 2) {
      if (SDL_AUDIO_ISSIGNED(format)) {
        const auto v = static_cast<std::int16_t>(std::lround(s * 32767.0f));
        std::memcpy(at, &v, 2);
      } else {
        // Unsigned formats centre silence in mid-range: -1 becomes 0, 0 becomes 32768 and 1
        // becomes 65535.
        const auto v = static_cast<std::uint16_t>(std::lround((s + 1.0f) * 32767.5f));
        std::memcpy(at, &v, 2);
      }
    } else {
      *at = SDL_AUDIO_ISSIGNED(format) ? static_cast<std::uint8_t>(static_cast<std::int8_t>(std::lround(s * 127.0f)))
                                       : static_cast<std::uint8_t>(std::lround((s + 1.0f) * 127.5f));
    }
    // Big-endian formats: swap in place.
    if (SDL_AUDIO_ISBIGENDIAN(format) != (SDL_BYTEORDER == SDL_BIG_ENDIAN) && bytes > 1) std::reverse(at, at + bytes);
  }
  return out;
}

void SdlAudio::haltChunk(Mix_Chunk* chunk) {
  for (int ch = 0; ch < kChannels; ++ch) {
    // The mixer can still report a chunk on a channel that has finished with it, hence the second
    // test.
    if (Mix_GetChunk(ch) == chunk && Mix_Playing(ch)) Mix_HaltChannel(ch);
  }
}

void SdlAudio::registerClip(std::string name, double lengthSeconds, engine::ClipSynthesizer synthesize) {
  Clip clip;
  clip.length = lengthSeconds;
  if (synthesize) clip.bytes = convert(synthesize(rate_, channels_), format_);
  if (!clip.bytes.empty()) {
    // The chunk points into clip.bytes without copying it. Moving the Clip into the map below
    // keeps the vector's heap buffer, so the pointer stays valid; changing bytes afterwards would
    // break it.
    clip.chunk = Mix_QuickLoad_RAW(clip.bytes.data(), static_cast<Uint32>(clip.bytes.size()));
  }
  if (auto it = clips_.find(name); it != clips_.end()) {
    haltChunk(it->second.chunk);
    if (it->second.chunk) Mix_FreeChunk(it->second.chunk);
    clips_.erase(it);
  }
  if (!clip.chunk) engine::Log::warning("Audio: clip \"" + name + "\" has no samples");
  // A clip without samples is stored too: hasClip and clipLength know it, while playing it fails
  // with a warning.
  clips_.emplace(std::move(name), std::move(clip));
}

bool SdlAudio::hasClip(std::string_view name) const { return clips_.find(name) != clips_.end(); }

double SdlAudio::clipLength(std::string_view name) const {
  auto it = clips_.find(name);
  return it == clips_.end() ? 0.0 : it->second.length;
}

bool SdlAudio::playMusic(std::string_view name, bool loop) {
  auto it = clips_.find(name);
  if (it == clips_.end() || !it->second.chunk) {
    engine::Log::warning("Audio: no music clip \"" + std::string(name) + "\"");
    // A failed request also silences the music that was playing.
    stopMusic();
    return false;
  }
  music_ = std::string(name);
  loop_ = loop;
  paused_ = false;
  started_ = true;
  Mix_HaltChannel(kMusicChannel);
  Mix_Volume(kMusicChannel, mixVolume(musicVolume_));
  Mix_PlayChannel(kMusicChannel, it->second.chunk, loop ? -1 : 0);
  musicStartMs_ = SDL_GetTicks();
  return true;
}

// music_ is kept, so currentMusic still names the last clip after a stop.
void SdlAudio::stopMusic() {
  Mix_HaltChannel(kMusicChannel);
  started_ = false;
  paused_ = false;
}

void SdlAudio::pauseMusic() {
  if (!started_ || paused_) return;
  Mix_Pause(kMusicChannel);
  paused_ = true;
  pausedAtMs_ = SDL_GetTicks();
}

void SdlAudio::resumeMusic() {
  if (!started_ || !paused_) return;
  Mix_Resume(kMusicChannel);
  paused_ = false;
  // Shifting the start by the length of the pause leaves it out of the elapsed time: started at
  // 1000, paused at 3000 and resumed at 8000, the start becomes 6000 and 2000 ms have been played.
  musicStartMs_ += SDL_GetTicks() - pausedAtMs_;
}

bool SdlAudio::isMusicPlaying() const { return started_ && !paused_ && Mix_Playing(kMusicChannel) != 0; }

// While paused, time stands still at pausedAtMs_. Unsigned subtraction stays right when the tick
// counter wraps.
Uint32 SdlAudio::elapsedMusicMs() const { return (paused_ ? pausedAtMs_ : SDL_GetTicks()) - musicStartMs_; }

void SdlAudio::setMusicLooping(bool loop) {
  if (loop == loop_) return;
  loop_ = loop;
  if (!started_ || !Mix_Playing(kMusicChannel)) return;
  if (!loop) {
    // Let the pass in progress finish, then stop.
    const auto length = static_cast<Uint32>(clipLength(music_) * 1000.0);
    // The channel was started with endless repeats, so it is timed to expire at the end of the
    // pass: 23000 ms into a 10000 ms clip leaves 7000.
    if (length > 0) Mix_ExpireChannel(kMusicChannel, static_cast<int>(length - elapsedMusicMs() % length));
  }
  // Turning looping on is picked up by update() when the pass ends.
}

bool SdlAudio::playEffect(std::string_view name, float volumeScale) {
  auto it = clips_.find(name);
  if (it == clips_.end() || !it->second.chunk) {
    engine::Log::warning("Audio: no clip \"" + std::string(name) + "\"");
    return false;
  }
  // -1 picks a free unreserved channel, which keeps effects off the music channel.
  const int ch = Mix_PlayChannel(-1, it->second.chunk, 0);
  if (ch < 0) return true;  // every channel busy: this one is dropped
  // Remembered per channel so that setVolume can rescale effects already sounding.
  effectScale_[static_cast<std::size_t>(ch)] = std::clamp(volumeScale, 0.0f, 1.0f);
  Mix_Volume(ch, mixVolume(effectsVolume_ * effectScale_[static_cast<std::size_t>(ch)]));
  return true;
}

void SdlAudio::stopEffects() {
  for (int ch = 1; ch < kChannels; ++ch) Mix_HaltChannel(ch);
}

bool SdlAudio::isEffectPlaying() const {
  for (int ch = 1; ch < kChannels; ++ch) {
    if (Mix_Playing(ch)) return true;
  }
  return false;
}

void SdlAudio::setVolume(engine::AudioChannel channel, float v) {
  v = std::clamp(v, 0.0f, 1.0f);
  if (channel == engine::AudioChannel::Music) {
    musicVolume_ = v;
    Mix_Volume(kMusicChannel, mixVolume(v));
    return;
  }
  effectsVolume_ = v;
  // An effect started at scale 0.5 under a new volume of 0.8 plays at 0.4, which is 51 of 128.
  for (int ch = 1; ch < kChannels; ++ch) Mix_Volume(ch, mixVolume(v * effectScale_[static_cast<std::size_t>(ch)]));
}

float SdlAudio::volume(engine::AudioChannel channel) const {
  return channel == engine::AudioChannel::Music ? musicVolume_ : effectsVolume_;
}

void SdlAudio::update(double) {
  // A clip switched to looping while it played once starts again at its end.
  if (started_ && !paused_ && loop_ && !Mix_Playing(kMusicChannel)) {
    if (auto it = clips_.find(music_); it != clips_.end() && it->second.chunk) {
      Mix_PlayChannel(kMusicChannel, it->second.chunk, -1);
      musicStartMs_ = SDL_GetTicks();
    }
  }
}

}  // namespace frontend
