// zel-chime OUTPUT.wav: writes the short chime that ends a report: three rising bell tones, mono,
// 16-bit, 22050 samples a second, a little under a second long.

#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kSeconds = 0.9;

void put16(std::string& out, std::uint16_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8);
}

void put32(std::string& out, std::uint32_t value) {
  put16(out, static_cast<std::uint16_t>(value & 0xFFFF));
  put16(out, static_cast<std::uint16_t>(value >> 16));
}

std::vector<std::int16_t> chime() {
  struct Tone {
    double start, frequency;
  };
  // C6, E6, G6, a tenth of a second apart.
  constexpr std::array<Tone, 3> kTones{{{0.0, 1046.5}, {0.1, 1318.5}, {0.2, 1568.0}}};
  const auto count = static_cast<std::size_t>(kSeconds * kRate);
  std::vector<std::int16_t> samples(count);
  for (std::size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kRate;
    double sum = 0;
    for (const Tone& tone : kTones) {
      if (t < tone.start) continue;
      const double age = t - tone.start;
      const double attack = std::min(1.0, age / 0.005);
      const double phase = 2 * std::numbers::pi * tone.frequency * age;
      // A bell: the tone and a quieter overtone, dying away.
      sum += attack * std::exp(-age * 5) * (std::sin(phase) + 0.3 * std::sin(2.76 * phase));
    }
    const double fade = std::min(1.0, (kSeconds - t) / 0.05);
    samples[i] = static_cast<std::int16_t>(std::lround(sum * fade * 7000));
  }
  return samples;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: zel-chime OUTPUT.wav\n";
    return 2;
  }
  const std::vector<std::int16_t> samples = chime();
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::string wav = "RIFF";
  put32(wav, 36 + dataBytes);
  wav += "WAVEfmt ";
  put32(wav, 16);
  put16(wav, 1);  // PCM
  put16(wav, 1);  // mono
  put32(wav, kRate);
  put32(wav, kRate * 2);
  put16(wav, 2);
  put16(wav, 16);
  wav += "data";
  put32(wav, dataBytes);
  for (const std::int16_t sample : samples) put16(wav, static_cast<std::uint16_t>(sample));
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(wav.data(), static_cast<std::streamsize>(wav.size()));
  if (!out.flush()) {
    std::cerr << argv[1] << ": cannot be written\n";
    return 1;
  }
  return 0;
}
