#include "tools/samplegen/working_life.h"

#include <numeric>
#include <stdexcept>
#include <string>

#include "formats/passport.h"

namespace zel::tools::detail {

namespace {

// `whole` × `perMille` / 1000, give or take a tenth.
int aboutShare(int whole, int perMille, SampleRandom& random) {
  const int share = static_cast<int>(static_cast<std::int64_t>(whole) * perMille / 1000);
  return share + random.between(-share / 10, share / 10);
}

}  // namespace

std::vector<int> cyclesByLoad(int total, std::span<const int> perMille, SampleRandom& random) {
  std::vector<int> cycles(perMille.size(), 0);
  for (std::size_t i = 1; i < perMille.size(); ++i) cycles[i] = aboutShare(total, perMille[i], random);
  cycles[0] = total - std::accumulate(cycles.begin() + 1, cycles.end(), 0);
  return cycles;
}

std::vector<int> mechanismMinutes(int hours, std::span<const int> perMille, SampleRandom& random) {
  std::vector<int> minutes;
  for (const int share : perMille) minutes.push_back(aboutShare(hours * 60, share, random));
  return minutes;
}

void writeCounters(ImageWriter& image, std::int64_t at, std::span<const int> values) {
  for (const int value : values) {
    image.u16(at, value);
    at += 2;
  }
}

std::int64_t blockStart(formats::LimiterType type, std::string_view name) {
  for (const formats::MapRow& row : formats::memoryMap(type).rows) {
    if (row.name == name && row.bank[0]) return row.bank[0]->first;
  }
  throw std::invalid_argument(std::string(formats::limiterTypeText(type)) + " keeps no block " + std::string(name));
}

void writeWorkingLife160(ImageWriter& image, formats::LimiterType type, std::span<const int> mechanismShares,
                         SampleRandom& random) {
  // Engine hours stay low enough for the lifting time to fit its 16-bit count of minutes.
  const int hours = random.between(1000, 4000);
  const int all = hours * random.between(4, 12);
  const std::vector<int> classes = cyclesByLoad(all, kSixLoadClasses, random);
  writeCounters(image, blockStart(type, "Циклы нагружения"), classes);
  // Lifts of the empty hook count among the lightest class; the limiter stops every overload and now and
  // then a lift close to the rated load.
  const int loaded = all - classes[0] * random.between(30, 70) / 100;
  const int trips = classes[5] + random.between(0, classes[4] / 10);
  writeCounters(image, blockStart(type, "Рабочие циклы"), std::vector{all, loaded, trips});
  writeCounters(image, blockStart(type, "Время работы механизмов"), mechanismMinutes(hours, mechanismShares, random));
  image.u16(blockStart(type, "Наработка в моточасах"), hours);
}

}  // namespace zel::tools::detail
