// makesounds: synthesises the game's sound effects as WAV files (44.1 kHz,
// 16-bit signed, mono), the format the mixer is opened with.
//
//   makesounds <folder>
//
// "mzllock.wav": a short wooden click for a join; "mzlcomplete.wav": a
// rising four-note chime for a finished puzzle; "mzlrotate.wav",
// "mzlrotateleft.wav", "mzlrotateright.wav": soft swishes of filtered noise
// for turns (a steady one, one falling and one rising in pitch).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "art.h"
#include "foundation/pi_constants.h"

namespace {

const int kRate = 44100;

using Samples = std::vector<double>;

// A fixed linear congruential generator: the same noise in every build.
class Noise {
 public:
  double Next() {
    mState = mState * 1664525u + 1013904223u;
    return (mState >> 8) / 8388608.0 - 1.0;  // -1 .. 1
  }

 private:
  uint32_t mState = 0x2545F491u;
};

Samples Silence(double seconds) { return Samples(static_cast<size_t>(seconds * kRate), 0.0); }

// A sine partial with an exponential decay and a short linear attack.
void AddPartial(Samples& out, double start, double frequency, double amplitude, double decay, double attack = 0.002) {
  const size_t first = static_cast<size_t>(start * kRate);
  for (size_t i = first; i < out.size(); ++i) {
    const double t = static_cast<double>(i - first) / kRate;
    const double rise = t < attack ? t / attack : 1.0;
    out[i] += amplitude * rise * std::exp(-t / decay) * std::sin(2 * kPiDouble * frequency * t);
  }
}

// Scales the peak to the given level and fades the last 5 ms to silence.
void Normalise(Samples& out, double level) {
  double peak = 0;
  for (double v : out) peak = std::fmax(peak, std::fabs(v));
  if (peak == 0) return;
  const size_t fade = kRate / 200;
  for (size_t i = 0; i < out.size(); ++i) {
    double gain = level / peak;
    if (i + fade > out.size()) gain *= static_cast<double>(out.size() - i) / fade;
    out[i] *= gain;
  }
}

Samples Click() {
  Samples s = Silence(0.09);
  AddPartial(s, 0, 420, 0.45, 0.030, 0.001);
  AddPartial(s, 0, 1250, 0.50, 0.020, 0.0005);
  AddPartial(s, 0, 2900, 0.30, 0.008, 0.0005);
  Noise noise;
  double previous = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double n = noise.Next();
    s[i] += 0.35 * (n - previous) * std::exp(-t / 0.004);  // bright tick of the contact
    previous = n;
  }
  Normalise(s, 0.7);
  return s;
}

Samples Chime() {
  Samples s = Silence(2.0);
  const double notes[4] = {523.25, 659.25, 783.99, 1046.50};
  const double partials[4][2] = {{1.0, 1.0}, {2.0, 0.35}, {3.01, 0.15}, {4.2, 0.08}};
  for (int n = 0; n < 4; ++n)
    for (const auto& p : partials) AddPartial(s, 0.12 * n, notes[n] * p[0], p[1], 0.9 / p[0], 0.004);
  Normalise(s, 0.6);
  return s;
}

// Noise through a resonant band-pass whose centre glides from `from` to
// `to` hertz, under a smooth rise and fall.
Samples Swish(double from, double to, uint32_t seed) {
  Samples s = Silence(0.22);
  Noise noise;
  for (uint32_t i = 0; i < seed; ++i) noise.Next();
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  const double q = 2.5;
  for (size_t i = 0; i < s.size(); ++i) {
    const double f = static_cast<double>(i) / s.size();
    const double centre = from * std::pow(to / from, f);
    const double w = 2 * kPiDouble * centre / kRate;
    const double alpha = std::sin(w) / (2 * q);
    // Band-pass biquad (constant peak gain) applied in direct form.
    const double b0 = alpha, a0 = 1 + alpha, a1 = -2 * std::cos(w), a2 = 1 - alpha;
    const double x = noise.Next();
    const double y = (b0 * x - b0 * x2 - a1 * y1 - a2 * y2) / a0;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    const double envelope = std::pow(std::sin(kPiDouble * f), 2);
    s[i] = y * envelope;
  }
  Normalise(s, 0.45);
  return s;
}

void Little(std::string& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

void WriteWav(const std::string& path, const Samples& samples) {
  std::string data;
  for (double v : samples) {
    long q = std::lround(v * 32767.0);
    if (q > 32767) q = 32767;
    if (q < -32768) q = -32768;
    Little(data, static_cast<uint32_t>(q) & 0xFFFF, 2);
  }
  std::string out = "RIFF";
  Little(out, static_cast<uint32_t>(36 + data.size()), 4);
  out += "WAVEfmt ";
  Little(out, 16, 4);
  Little(out, 1, 2);  // PCM
  Little(out, 1, 2);  // mono
  Little(out, kRate, 4);
  Little(out, kRate * 2, 4);  // bytes per second
  Little(out, 2, 2);          // block size
  Little(out, 16, 2);         // bits per sample
  out += "data";
  Little(out, static_cast<uint32_t>(data.size()), 4);
  art::WriteFile(path, out + data);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::string folder = std::string(argv[1]) + "/";
  WriteWav(folder + "mzllock.wav", Click());
  WriteWav(folder + "mzlcomplete.wav", Chime());
  WriteWav(folder + "mzlrotate.wav", Swish(900, 1400, 1));
  WriteWav(folder + "mzlrotateleft.wav", Swish(1800, 700, 2));
  WriteWav(folder + "mzlrotateright.wav", Swish(700, 1800, 3));
  return 0;
}
