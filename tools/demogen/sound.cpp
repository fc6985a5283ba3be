// The sample game's sound effects and voices: a pop for a key, a wind that
// loops between loop points, two spoken-like voices (the second higher, in
// Ogg Vorbis form), two tunes for the music (the first streamed from Ogg
// Vorbis), and the interface sounds the
// engine loads at start-up.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "demogen.h"
#include "imagewrite.h"
#include "oggwrite.h"

namespace {

int16_t Sample(double v) { return static_cast<int16_t>(std::lround(std::fmax(-1.0, std::fmin(1.0, v)) * 32000)); }

// A falling tone with a quick decay, stereo.
std::vector<int16_t> Blip(int rate, double seconds, double fromHz, double toHz, double level) {
  std::vector<int16_t> s;
  const int n = static_cast<int>(rate * seconds);
  double phase = 0;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / n;
    phase += 2 * M_PI * (fromHz + (toHz - fromHz) * t) / rate;
    const double v = level * std::exp(-5 * t) * std::min(1.0, i / 40.0) * std::sin(phase);
    s.push_back(Sample(v));
    s.push_back(Sample(v));
  }
  return s;
}

// Two seconds of wind at 22,050 Hz mono: filtered noise whose strength
// swells and falls twice, so the loop from 0.5 s to the end sounds whole.
std::vector<int16_t> Wind() {
  const int rate = 22050, n = 2 * rate;
  std::vector<int16_t> s;
  uint32_t seed = 12345;
  double low = 0, lower = 0;
  for (int i = 0; i < n; ++i) {
    seed = seed * 1664525u + 1013904223u;
    const double noise = static_cast<double>(seed >> 8) / (1 << 24) * 2 - 1;
    low += 0.08 * (noise - low);
    lower += 0.3 * (low - lower);
    const double swell = 0.55 + 0.45 * std::sin(2 * M_PI * i / rate);
    s.push_back(Sample(2.2 * lower * swell));
  }
  return s;
}

// One second of a voice at 44.1 kHz mono: two syllables of a gliding pitch
// whose harmonics are shaped by two formants.
std::vector<int16_t> Voice(double tone) {
  const int rate = 44100, n = rate;
  std::vector<int16_t> s;
  double phase = 0;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / rate;
    const double pitch = tone * (t < 0.45 ? 190 - 40 * t : 150 + 30 * (t - 0.5));
    phase += 2 * M_PI * pitch / rate;
    const double f1 = t < 0.45 ? 700 : 400, f2 = t < 0.45 ? 1200 : 2000;
    double v = 0;
    for (int h = 1; h <= 20; ++h) {
      const double f = h * pitch;
      const double w = std::exp(-std::pow((f - f1) / 180, 2)) + 0.6 * std::exp(-std::pow((f - f2) / 250, 2)) + 0.05;
      v += w * std::sin(h * phase) / h;
    }
    const double syl = t < 0.45 ? std::sin(M_PI * t / 0.45) : t > 0.5 && t < 0.95 ? std::sin(M_PI * (t - 0.5) / 0.45) : 0;
    s.push_back(Sample(0.5 * v * syl));
  }
  return s;
}

// A short tune at 22,050 Hz mono: eight notes of the given pitches (in
// semitones above A3), each with a soft attack and decay, four seconds in
// all so that it loops in time.
std::vector<int16_t> Tune(const int (&notes)[8]) {
  const int rate = 22050, per = rate / 2;
  std::vector<int16_t> s;
  for (int n : notes) {
    const double f = 220.0 * std::pow(2.0, n / 12.0);
    for (int i = 0; i < per; ++i) {
      const double t = static_cast<double>(i) / rate;
      const double env = std::min(1.0, i / 300.0) * std::exp(-3.0 * t);
      const double v = 0.35 * env * (std::sin(2 * M_PI * f * t) + 0.3 * std::sin(4 * M_PI * f * t));
      s.push_back(Sample(v));
    }
  }
  return s;
}

}  // namespace

DEMOGEN_WRITER(SoundEffects) {
  const std::string dir = outDir + "/Sound/";
  return WriteFileBytes(dir + "SEpop.wav", WavEncode(Blip(44100, 0.18, 900, 380, 0.8), 2, 44100)) &&
         WriteFileBytes(dir + "SEwind.wav", WavEncode(Wind(), 1, 22050)) &&
         WriteFileBytes(dir + "vo_hello.wav", WavEncode(Voice(1.0), 1, 44100)) &&
         WriteFileBytes(dir + "vo_hey.ogg", OggEncode(Voice(1.35), 1, 44100)) &&
         WriteFileBytes(dir + "bgm_a.ogg", OggEncode(Tune({0, 4, 7, 12, 7, 4, 5, 2}), 1, 22050)) &&
         WriteFileBytes(dir + "bgm_b.wav", WavEncode(Tune({-3, 0, 4, 9, 7, 4, 2, -1}), 1, 22050)) &&
         WriteFileBytes(dir + "SEcmove.wav", WavEncode(Blip(44100, 0.05, 1500, 1400, 0.3), 2, 44100)) &&
         WriteFileBytes(dir + "SEok.wav", WavEncode(Blip(44100, 0.12, 1000, 1500, 0.5), 2, 44100)) &&
         WriteFileBytes(dir + "SEcancel.wav", WavEncode(Blip(44100, 0.12, 700, 350, 0.5), 2, 44100));
}
