#pragma once

// The generator's source of randomness: the same seed gives the same samples on every machine (the
// engine's sequence is fixed by the standard; the ranges are taken by our own arithmetic).

#include <cstdint>
#include <random>
#include <span>

namespace zel::tools {

class SampleRandom {
 public:
  explicit SampleRandom(std::uint32_t seed) : engine_(seed) {}

  // A whole number from `low` to `high`, both included.
  int between(int low, int high) {
    const auto span = static_cast<std::uint32_t>(high - low) + 1;
    return low + static_cast<int>(engine_() % span);
  }

  bool percent(int chance) { return between(0, 99) < chance; }

  template <class T>
  const T& pick(std::span<const T> choices) {
    return choices[static_cast<std::size_t>(between(0, static_cast<int>(choices.size()) - 1))];
  }

  std::uint8_t byte() { return static_cast<std::uint8_t>(engine_()); }

 private:
  std::mt19937 engine_;
};

}  // namespace zel::tools
