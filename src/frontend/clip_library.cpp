#include "frontend/clip_library.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <set>

#include "base/whole_file.h"

namespace frontend {
namespace {

constexpr double kTau = 2.0 * std::numbers::pi;

// A mono voice written into interleaved frames of any channel count.
struct Buffer {
  int rate;
  int channels;
  std::vector<float> samples;
  // A loop's buffer: what sounds past its end sounds at its start, so the
  // clip played over and over is one continuous piece.
  bool wrap = false;

  Buffer(int sampleRate, int channelCount, double seconds)
      : rate(sampleRate),
        channels(std::max(1, channelCount)),
        samples(static_cast<std::size_t>(std::max(0.0, seconds) * sampleRate) *
                    static_cast<std::size_t>(std::max(1, channelCount)),
                0.0f) {}
  std::size_t frames() const { return samples.size() / static_cast<std::size_t>(channels); }
  void add(std::size_t frame, float value, float pan = 0.0f) {
    if (frame >= frames()) {
      if (!wrap || frames() == 0) return;
      frame %= frames();
    }
    for (int c = 0; c < channels; ++c) {
      float gain = 1.0f;
      if (channels >= 2) gain = c == 0 ? std::min(1.0f, 1.0f - pan) : std::min(1.0f, 1.0f + pan);
      samples[frame * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] += value * gain;
    }
  }
  std::vector<float> done() {
    for (float& s : samples) s = std::tanh(s);  // soft clip, never past -1..1
    return std::move(samples);
  }
};

// Deterministic noise for the synthesizers (sound is presentation: it never
// draws from the game's random streams).
struct Noise {
  std::uint32_t state;
  float next() {
    state = state * 1664525u + 1013904223u;
    // The upper 24 bits, which a float holds exactly, map to -1 up to just below 1. The lowest
    // bits are dropped because they repeat soonest in this kind of generator.
    return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
  }
};

// Note 69 is 440 Hz and 12 notes double the frequency, so note 57 is 220 Hz.
double midiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// A tone with an attack/decay envelope and optional pitch glide.
void tone(Buffer& b, double start, double length, double hz, double hzEnd, float gain, double attack = 0.005,
          int shape = 0, float pan = 0.0f) {
  const auto first = static_cast<std::size_t>(start * b.rate);
  const auto count = static_cast<std::size_t>(length * b.rate);
  double phase = 0.0;
  for (std::size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / b.rate;
    const double f = hz + (hzEnd - hz) * (t / length);
    // Phase is summed step by step because the frequency may glide; computing it from t times the
    // current frequency would bend the pitch wrongly.
    phase += f / b.rate;
    const double p = phase - std::floor(phase);
    double v = 0.0;
    switch (shape) {
      case 0:
        v = std::sin(kTau * p);
        break;  // sine
      case 1:
        // Runs from -1 at p = 0 up to 1 at p = 0.5 and back.
        v = 1.0 - 4.0 * std::abs(p - 0.5);
        break;  // triangle
      case 2:
        v = p < 0.5 ? 0.6 : -0.6;
        break;  // soft square
      default:
        v = std::sin(kTau * p) + 0.35 * std::sin(2 * kTau * p);
        break;  // warm
    }
    // A linear attack, an exponential decay and a straight fade that brings the end to zero, so
    // the note stops without a click. Halfway through, after the attack, the level is exp(-2) *
    // 0.5, about 0.07.
    const double env = std::min(1.0, t / attack) * std::exp(-4.0 * t / length) * (1.0 - t / length);
    b.add(first + i, static_cast<float>(v * env * gain), pan);
  }
}

// A held chord tone: fades in and out over `fade` seconds and holds between,
// so a pad a little longer than its bar overlaps the next one and the music
// never falls silent between chords.
void padTone(Buffer& b, double start, double length, double hz, float gain, double fade, float pan) {
  const auto first = static_cast<std::size_t>(start * b.rate);
  const auto count = static_cast<std::size_t>(length * b.rate);
  double phase = 0.0;
  for (std::size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / b.rate;
    phase += hz / b.rate;
    const double p = phase - std::floor(phase);
    const double v = 1.0 - 4.0 * std::abs(p - 0.5);
    const double env = std::min({1.0, t / fade, (length - t) / fade});
    b.add(first + i, static_cast<float>(v * env * gain), pan);
  }
}

void noiseBurst(Buffer& b, double start, double length, float gain, float brightness, std::uint32_t seed) {
  Noise n{seed};
  const auto first = static_cast<std::size_t>(start * b.rate);
  const auto count = static_cast<std::size_t>(length * b.rate);
  float low = 0.0f;
  for (std::size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / b.rate;
    const float raw = n.next();
    // `brightness` runs from 0 to 1: at 1 the noise passes unchanged, and smaller values follow it
    // more slowly, which removes the high part.
    low += (raw - low) * brightness;  // one-pole filter: lower is darker
    const double env = std::exp(-6.0 * t / length) * (1.0 - t / length);
    b.add(first + i, static_cast<float>(low * env * gain));
  }
}

// A whoosh: filtered noise swelling and fading, with the filter opening.
void whoosh(Buffer& b, double length, float gain, std::uint32_t seed) {
  Noise n{seed};
  float low = 0.0f;
  const auto count = static_cast<std::size_t>(length * b.rate);
  for (std::size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / count;
    // The filter factor climbs from 0.04 to 0.34, so the sound brightens as it goes.
    low += (n.next() - low) * static_cast<float>(0.04 + 0.3 * t);
    const double env = std::sin(std::numbers::pi * t);
    // `env` is applied twice, so the swell is a squared sine: zero at both ends and full in the
    // middle.
    b.add(i, static_cast<float>(low * env * env * gain * 2.2));
  }
}

// Wraps a drawing function as a synthesizer. Both values are captured by copy because the result
// is called long after this function has returned.
engine::ClipSynthesizer effect(double seconds, std::function<void(Buffer&)> body) {
  return [seconds, body](int rate, int channels) {
    Buffer b(rate, channels, seconds);
    body(b);
    return b.done();
  };
}

// A looping theme: bass, chords, a melody walking a scale and drums.
struct Theme {
  double bpm;
  int root;                 // MIDI note of the key
  std::vector<int> scale;   // semitones above the root
  std::vector<int> chords;  // scale degree of each bar's chord
  std::uint32_t seed;
  bool drums;
  int melodyShape;
};

double themeSeconds(const Theme& th) { return ClipLibrary::kThemeBars * 4 * 60.0 / th.bpm; }

engine::ClipSynthesizer theme(Theme th) {
  return [th](int rate, int channels) {
    // Whole bars, and the notes that ring past the end ring into the start:
    // the loop has no seam.
    Buffer b(rate, channels, themeSeconds(th));
    b.wrap = true;
    const double beat = 60.0 / th.bpm;
    const int bars = ClipLibrary::kThemeBars;
    auto degree = [&](int d) {
      const int n = static_cast<int>(th.scale.size());
      const int octave = (d >= 0 ? d / n : (d - n + 1) / n);
      return th.root + th.scale[static_cast<std::size_t>(((d % n) + n) % n)] + 12 * octave;
    };
    for (int bar = 0; bar < bars; ++bar) {
      const int chord = th.chords[static_cast<std::size_t>(bar) % th.chords.size()];
      const double barStart = bar * 4 * beat;
      // Bass on every beat, root and fifth.
      for (int k = 0; k < 4; ++k) {
        const int note = degree(chord + (k % 2 == 0 ? 0 : 4)) - 24;
        tone(b, barStart + k * beat, beat * 0.95, midiHz(note), midiHz(note), 0.30f, 0.01, 3);
      }
      // A soft pad of the chord, held across the bar into the next.
      constexpr double kFade = 0.25;
      for (int v : {0, 2, 4}) {
        padTone(b, barStart, beat * 4 + kFade, midiHz(degree(chord + v)), 0.07f, kFade,
                v == 2 ? -0.4f : 0.4f);
      }
      // Melody: eighth notes, a random walk over the scale with rests. The
      // second half of the theme answers the first: the same walk for two
      // bars, then its own.
      const int phraseBar = bar % (bars / 2);
      Noise n{th.seed + static_cast<std::uint32_t>(phraseBar < 2 ? phraseBar : bar) * 977u};
      int walk = 7 + (bar >= bars / 2 && phraseBar >= 2 ? 2 : 0);
      for (int e = 0; e < 8; ++e) {
        const float roll = (n.next() + 1.0f) * 0.5f;
        if (roll < 0.28f) continue;
        walk += roll < 0.55f ? -1 : (roll < 0.82f ? 1 : (roll < 0.91f ? 2 : -2));
        walk = std::clamp(walk, 3, 13);
        const double length = beat * (roll > 0.93f ? 1.0 : 0.48);
        tone(b, barStart + e * beat * 0.5, length, midiHz(degree(walk)), midiHz(degree(walk)), 0.16f, 0.008,
             th.melodyShape, 0.15f);
      }
      if (!th.drums) continue;
      for (int k = 0; k < 4; ++k) {
        const double at = barStart + k * beat;
        if (k % 2 == 0) tone(b, at, 0.18, 120.0, 45.0, 0.55f, 0.002);  // kick
        if (k % 2 == 1) noiseBurst(b, at, 0.16, 0.28f, 0.5f, th.seed + static_cast<std::uint32_t>(bar * 4 + k));
        noiseBurst(b, at + beat * 0.5, 0.05, 0.10f, 0.9f, th.seed * 7u + static_cast<std::uint32_t>(k));
      }
    }
    return b.done();
  };
}

void addTheme(std::vector<ClipSpec>& clips, std::string name, Theme th) {
  const double seconds = themeSeconds(th);
  clips.push_back({std::move(name), seconds, theme(std::move(th))});
}

std::vector<std::string> deathSounds(const std::filesystem::path& assetsDir) {
  // The set drops duplicates and sorts the names, so the order in which the directory lists its
  // files does not matter.
  std::set<std::string> names;
  std::error_code ec;
  if (assetsDir.empty() || !std::filesystem::is_directory(assetsDir / "fighters", ec)) return {};
  for (const auto& entry : std::filesystem::directory_iterator(assetsDir / "fighters", ec)) {
    if (entry.path().extension() != ".json") continue;
    // Parsing without exceptions: an unreadable or malformed file gives a value that is not an
    // object, and is skipped.
    const nlohmann::json doc = nlohmann::json::parse(base::readWholeFile(entry.path()).value_or(""), nullptr, false);
    if (doc.is_object() && doc.contains("deathSound") && doc["deathSound"].is_string()) {
      names.insert(doc["deathSound"].get<std::string>());
    }
  }
  return {names.begin(), names.end()};
}

// `pitch` scales only the cry; the thump and the noise are the same for each fighter.
engine::ClipSynthesizer knockOut(double pitch) {
  return effect(1.0, [pitch](Buffer& b) {
    tone(b, 0.0, 0.35, 90.0, 35.0, 0.9f, 0.002);
    noiseBurst(b, 0.0, 0.3, 0.6f, 0.35f, 77);
    // A falling cry, its pitch the hero's own.
    tone(b, 0.05, 0.8, 320.0 * pitch, 150.0 * pitch, 0.35f, 0.02, 3);
    tone(b, 0.05, 0.8, 480.0 * pitch, 220.0 * pitch, 0.12f, 0.02, 1);
  });
}

// Leaves a step of silence after the last note. Four notes at 0.35 give 1.9 seconds, while the
// last one starts at 1.05 and ends at 1.55.
double jingleSeconds(std::size_t notes, double step) { return step * static_cast<double>(notes) + 0.5; }

// Returns the length together with the synthesizer, so the length listed for the clip matches the
// one rendered.
std::pair<double, engine::ClipSynthesizer> jingle(std::vector<int> notes, double step, int shape, float gain) {
  const double seconds = jingleSeconds(notes.size(), step);
  return {seconds, effect(seconds, [notes, step, shape, gain](Buffer& b) {
            for (std::size_t i = 0; i < notes.size(); ++i) {
              const double hz = midiHz(notes[i]);
              // Each note but the last rings for 1.6 steps, overlapping the start of the next.
              tone(b, step * static_cast<double>(i), i + 1 == notes.size() ? 0.5 : step * 1.6, hz, hz, gain, 0.005,
                   shape);
            }
          })};
}

void add(std::vector<ClipSpec>& clips, std::string name, double seconds, engine::ClipSynthesizer s) {
  clips.push_back({std::move(name), seconds, std::move(s)});
}

void addJingle(std::vector<ClipSpec>& clips, std::string name, std::pair<double, engine::ClipSynthesizer> j) {
  add(clips, std::move(name), j.first, std::move(j.second));
}

// Hits, blocks, swings, throws and projectiles, and a knock-out for every
// death sound a fighter names.
void addFightEffects(std::vector<ClipSpec>& clips, const std::filesystem::path& assetsDir) {
  auto light = effect(0.14, [](Buffer& b) {
    noiseBurst(b, 0.0, 0.09, 0.7f, 0.6f, 11);
    tone(b, 0.0, 0.12, 180.0, 90.0, 0.6f, 0.001);
  });
  add(clips, "hit", 0.14, light);
  add(clips, "hit_light", 0.14, light);
  add(clips, "hit_heavy", 0.3, effect(0.3, [](Buffer& b) {
        noiseBurst(b, 0.0, 0.18, 0.9f, 0.45f, 23);
        tone(b, 0.0, 0.28, 110.0, 40.0, 0.95f, 0.001);
      }));
  add(clips, "super", 0.7, effect(0.7, [](Buffer& b) {
        tone(b, 0.0, 0.6, 200.0, 900.0, 0.35f, 0.02, 2);
        whoosh(b, 0.7, 0.5f, 5);
        noiseBurst(b, 0.45, 0.25, 0.7f, 0.5f, 9);
      }));
  add(clips, "block", 0.16, effect(0.16, [](Buffer& b) {
        tone(b, 0.0, 0.14, 950.0, 900.0, 0.35f, 0.001);
        tone(b, 0.0, 0.12, 1430.0, 1400.0, 0.22f, 0.001);
        noiseBurst(b, 0.0, 0.04, 0.5f, 0.9f, 31);
      }));
  add(clips, "swing", 0.2, effect(0.2, [](Buffer& b) { whoosh(b, 0.2, 0.8f, 41); }));
  add(clips, "throw", 0.4, effect(0.4, [](Buffer& b) {
        whoosh(b, 0.4, 0.7f, 43);
        tone(b, 0.0, 0.35, 300.0, 700.0, 0.18f, 0.01, 1);
      }));
  add(clips, "projectile", 0.4, effect(0.4, [](Buffer& b) {
        whoosh(b, 0.4, 0.7f, 47);
        tone(b, 0.0, 0.35, 260.0, 620.0, 0.2f, 0.01, 1);
      }));
  add(clips, "ko", 1.0, knockOut(1.0));
  std::uint32_t i = 0;
  for (const std::string& name : deathSounds(assetsDir)) {
    // "ko" was already added above, so a fighter naming it gets no second clip. The others take
    // pitches 0.80, 0.87 and so on to 1.22 in name order, and the eighth starts again at 0.80; a
    // new name can therefore shift the pitch of those after it.
    if (name != "ko") add(clips, name, 1.0, knockOut(0.8 + 0.07 * static_cast<double>(i++ % 7)));
  }
}

// Buttons, the countdown's tick and the menus' jingles.
void addMenuSounds(std::vector<ClipSpec>& clips) {
  add(clips, "button", 0.07, effect(0.07, [](Buffer& b) { tone(b, 0.0, 0.06, 1250.0, 1100.0, 0.4f, 0.001, 1); }));
  add(clips, "cursor", 0.06, effect(0.06, [](Buffer& b) { tone(b, 0.0, 0.05, 880.0, 990.0, 0.35f, 0.001, 1); }));
  add(clips, "tictac", 0.08, effect(0.08, [](Buffer& b) {
        tone(b, 0.0, 0.03, 2100.0, 2000.0, 0.4f, 0.0005);
        noiseBurst(b, 0.0, 0.02, 0.2f, 0.95f, 3);
      }));
  addJingle(clips, "game_over", jingle({67, 63, 60, 55}, 0.35, 3, 0.4f));
  addJingle(clips, "loss", jingle({64, 60, 57}, 0.3, 1, 0.4f));
  addJingle(clips, "new_record", jingle({60, 64, 67, 72}, 0.16, 2, 0.25f));
  addJingle(clips, "bonus_open", jingle({72, 76, 79}, 0.1, 1, 0.35f));
  addJingle(clips, "level_start", jingle({60, 67, 72}, 0.15, 2, 0.25f));
  addJingle(clips, "claim_reward", jingle({67, 71, 74, 79}, 0.1, 1, 0.35f));
  addJingle(clips, "buy", jingle({76, 83}, 0.08, 1, 0.35f));
}

// The home screen's theme and one per stage.
void addMusic(std::vector<ClipSpec>& clips) {
  addTheme(clips, "music_home", {90, 57, {0, 2, 4, 7, 9}, {0, 3, 4, 2}, 101, false, 1});
  addTheme(clips, "stage_bamboo", {120, 57, {0, 2, 4, 7, 9}, {0, 0, 3, 4}, 202, true, 1});
  addTheme(clips, "stage_harbour", {105, 52, {0, 2, 3, 5, 7, 8, 10}, {0, 5, 3, 4}, 303, true, 3});
  addTheme(clips, "stage_summit", {135, 55, {0, 3, 5, 7, 10}, {0, 2, 3, 1}, 404, true, 2});
  addTheme(clips, "stage_temple", {90, 50, {0, 1, 5, 7, 8}, {0, 1, 0, 3}, 505, true, 3});
}

}  // namespace

// Reads the fighter files on each call, because their death sounds add clips of their own.
std::vector<ClipSpec> ClipLibrary::all(const std::filesystem::path& assetsDir) {
  std::vector<ClipSpec> clips;
  addFightEffects(clips, assetsDir);
  addMenuSounds(clips);
  addMusic(clips);
  return clips;
}

void ClipLibrary::registerAll(engine::Audio& audio, const std::filesystem::path& assetsDir) {
  // The list is a temporary used only here, so each synthesizer can be moved out of it.
  for (ClipSpec& clip : all(assetsDir)) audio.registerClip(clip.name, clip.lengthSeconds, std::move(clip.synthesize));
}

}  // namespace frontend
