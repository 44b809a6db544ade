/*
 * Builds sample recorder files. Each kind names a limiter type, an optional file layout and an
 * extension. makeSampleFile makes the memory image from a seed and spoils blocks and ring records
 * in it. It then wraps the image in the layout, with identification lines read back from that
 * damaged image, or keeps the bare image when the kind has no layout. Finally it fills and cuts
 * the file bytes. sampleFolderEntries lists the fixed set of folder files, and writeSampleFolder
 * generates and writes each of them under its name.
 */
#include "tools/samplegen/sample_files.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <stdexcept>
#include <string>

#include "formats/recorder_file.h"

namespace zel::tools {

namespace {

using formats::LimiterType;
using formats::RecorderFormat;

// sampleKindInfo looks a kind up by its enum value, so each row must sit at the index of its kind;
// the static_assert below checks this at compile time.
constexpr std::array<SampleKindInfo, 15> kKinds{{
    {SampleKind::Bin140Dos, LimiterType::Onk140, RecorderFormat::Bin140Dos, ".bin"},
    {SampleKind::Bin140Win, LimiterType::Onk140, RecorderFormat::Bin140Win, ".bin"},
    {SampleKind::Sai140M, LimiterType::Onk140M, RecorderFormat::Sai140M, ".sai"},
    {SampleKind::Sai160C, LimiterType::Onk160C, RecorderFormat::Sai160C, ".sai"},
    {SampleKind::Qir160M, LimiterType::Onk160M, RecorderFormat::Qir160M, ".qir"},
    {SampleKind::Qir160B, LimiterType::Onk160B, RecorderFormat::Qir160B, ".qir"},
    {SampleKind::Dmx140M, LimiterType::Onk140M, RecorderFormat::DmxFile, ".dmx"},
    {SampleKind::Dmx160C, LimiterType::Onk160C, RecorderFormat::DmxFile, ".dmx"},
    {SampleKind::Dmx160M, LimiterType::Onk160M, RecorderFormat::DmxFile, ".dmx"},
    {SampleKind::Dmx160B, LimiterType::Onk160B, RecorderFormat::DmxFile, ".dmx"},
    {SampleKind::Zel140, LimiterType::Onk140, RecorderFormat::Bin140Win, ".zel"},
    {SampleKind::Zel140M, LimiterType::Onk140M, std::nullopt, ".zel"},
    {SampleKind::Zel160C, LimiterType::Onk160C, std::nullopt, ".zel"},
    {SampleKind::Zel160M, LimiterType::Onk160M, std::nullopt, ".zel"},
    {SampleKind::Zel160B, LimiterType::Onk160B, std::nullopt, ".zel"},
}};

constexpr bool kindsInOrder() {
  for (std::size_t i = 0; i < kKinds.size(); ++i) {
    if (kKinds[i].kind != static_cast<SampleKind>(i)) return false;
  }
  return true;
}
// Moving a row, or inserting a kind into the enum without a matching row at the same place, fails
// the build here.
static_assert(kindsInOrder());

// The records that `FileDamage::ringFaults` spoils, counted in listing order.
std::vector<RingRecordDamage> ringFaults(const SampleImage& image) {
  std::vector<RingRecordDamage> faults;
  for (const SampleRing& ring : image.rings) {
    const auto count = static_cast<std::int32_t>(ring.records.size());
    // Maps a listing row (0 is the oldest record) to the ring slot that holds it.
    const auto slotAt = [&](std::int32_t row) { return ring.records[static_cast<std::size_t>(row)].slot; };
    // The spoilt rows are count/7, the row after it, and count/2. For a 700-record ring these are
    // rows 100, 101 and 350.
    for (const std::int32_t row : {count / 7, count / 7 + 1, count / 2}) faults.push_back({ring.id, slotAt(row)});
    // Only rings with a day byte get a fourth spoilt record, at row count/3 (row 233 of 700), with
    // a zeroed day instead of a wrong check byte.
    if (formats::findRing(image.type, ring.id)->dayByte) {
      faults.push_back({ring.id, slotAt(count / 3), RecordFault::Day});
    }
  }
  return faults;
}

// Image-level damage, applied before the file is built so that the header lines are decoded from
// the spoilt image. Blocks go first, then operative and overload records by slot, then explicit
// ring records and the generated ring faults.
void damageImage(SampleImage& image, const FileDamage& damage) {
  for (const formats::BlockRef block : damage.blocks) damageBlock(image.bytes, image.type, block);
  for (const std::int32_t record : damage.operativeRecords) damageRingRecord(image, formats::RingId::Operative, record);
  // Rejects overload damage for a type without an overload ring before any overload record is
  // touched, naming the type in the message.
  if (!damage.overloadRecords.empty() && !formats::findRing(image.type, formats::RingId::Overload)) {
    throw std::invalid_argument(std::string(formats::limiterTypeText(image.type)) + " keeps no overload records");
  }
  for (const std::int32_t record : damage.overloadRecords) damageRingRecord(image, formats::RingId::Overload, record);
  // Copied so that the generated faults can be appended without changing the caller's FileDamage.
  std::vector<RingRecordDamage> records = damage.ringRecords;
  if (damage.ringFaults) {
    // The slots come from the image's record lists, so they follow the random start slot of each
    // ring.
    const std::vector<RingRecordDamage> faults = ringFaults(image);
    records.insert(records.end(), faults.begin(), faults.end());
  }
  for (const RingRecordDamage& record : records) damageRingRecord(image, record.ring, record.slot, record.fault);
}

// File-level damage, applied after the layout is written. Ranges are checked against the size the
// file has now, so the fills come before the cut. A range {10, 12} on a 100-byte file sets bytes
// 10, 11 and 12 to 0xFF.
void damageFile(std::vector<std::uint8_t>& file, const FileDamage& damage) {
  for (const formats::ByteRange range : damage.filledWithFF) {
    if (range.first < 0 || range.last < range.first || static_cast<std::size_t>(range.last) >= file.size()) {
      throw std::invalid_argument("bytes " + std::to_string(range.first) + " to " + std::to_string(range.last) +
                                  " do not lie in the " + std::to_string(file.size()) + "-byte file");
    }
    std::fill(file.begin() + range.first, file.begin() + range.last + 1, 0xFF);
  }
  if (damage.truncateTo) {
    // A cut can only shrink the file; a size equal to the current one leaves it unchanged.
    if (*damage.truncateTo > file.size()) {
      throw std::invalid_argument("cannot cut the " + std::to_string(file.size()) + "-byte file to " +
                                  std::to_string(*damage.truncateTo) + " bytes");
    }
    file.resize(*damage.truncateTo);
  }
}

// Any existing file is truncated. Only the stream state after the write is checked, so a failure
// to open ends in the same error.
void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

std::span<const SampleKindInfo> sampleKinds() { return kKinds; }

// at() throws std::out_of_range for a kind outside the table.
const SampleKindInfo& sampleKindInfo(SampleKind kind) { return kKinds.at(static_cast<std::size_t>(kind)); }

SampleFile makeSampleFile(SampleKind kind, std::uint32_t seed, const FileDamage& damage) {
  const SampleKindInfo& info = sampleKindInfo(kind);
  // The file bytes stay empty until one of the two branches below sets them.
  SampleFile file{kind, makeSampleImage(info.type, seed), {}};
  damageImage(file.image, damage);
  // With a layout, the header lines are derived from the already damaged image. Without one, the
  // file is the image bytes themselves.
  if (info.layout) {
    const formats::PassportLines lines = passportLines(info.type, file.image.identity, file.image.bytes);
    file.bytes = formats::writeRecorderFile(*info.layout, file.image.bytes, lines);
  } else {
    file.bytes = file.image.bytes;
  }
  damageFile(file.bytes, damage);
  return file;
}

std::vector<SampleFolderEntry> sampleFolderEntries(std::uint32_t seed) {
  // Every file as a recorder gives it: a few records of each ring spoilt.
  FileDamage read;
  // ringFaults is the only damage these entries carry, so each differs from a whole image only in
  // a few spoilt ring records.
  read.ringFaults = true;
  // Names repeat across kinds, but the extensions added in writeSampleFolder keep the file names
  // apart (.sai against .dmx, .qir against .dmx). Each seed is 0 here and is set by the loop
  // below.
  std::vector<SampleFolderEntry> entries = {
      {"ОНК-140 (DOS)", SampleKind::Bin140Dos, 0, read}, {"ОНК-140", SampleKind::Bin140Win, 0, read},
      {"ОНК-140М", SampleKind::Sai140M, 0, read},        {"ОНК-160С", SampleKind::Sai160C, 0, read},
      {"ОНК-160М", SampleKind::Qir160M, 0, read},        {"ОНК-160Б", SampleKind::Qir160B, 0, read},
      {"ОНК-140М", SampleKind::Dmx140M, 0, read},        {"ОНК-160С", SampleKind::Dmx160C, 0, read},
      {"ОНК-160М", SampleKind::Dmx160M, 0, read},        {"ОНК-160Б", SampleKind::Dmx160B, 0, read},
      {"qir3_0140", SampleKind::Zel140, 0, read},        {"qir3_0141", SampleKind::Zel140M, 0, read},
      {"qir3_0160", SampleKind::Zel160C, 0, read},       {"qir3_0161", SampleKind::Zel160M, 0, read},
      {"qir3_0162", SampleKind::Zel160B, 0, read},
  };
  FileDamage damaged140;
  damaged140.blocks = {{1, 0}, {2, 1}};
  // Any slot outside the type's operative ring makes makeSampleFile throw std::invalid_argument.
  damaged140.operativeRecords = {5, 300, 301};
  entries.push_back({"ОНК-140 с повреждениями", SampleKind::Bin140Win, 0, damaged140});
  FileDamage damaged160B;
  damaged160B.blocks = {{0, 1}, {3, 0}, {6, 0}};
  damaged160B.operativeRecords = {10, 11, 5000};
  // Overload damage requires the type to keep an overload ring; damageImage rejects it otherwise.
  damaged160B.overloadRecords = {7, 8};
  entries.push_back({"ОНК-160Б с повреждениями", SampleKind::Qir160B, 0, damaged160B});
  // Each file its own seed, one after the other.
  for (SampleFolderEntry& entry : entries) entry.seed = seed++;
  return entries;
}

std::vector<std::filesystem::path> writeSampleFolder(const std::filesystem::path& folder, std::uint32_t seed) {
  // Succeeds when the folder already exists, and throws std::filesystem::filesystem_error when it
  // cannot be created.
  std::filesystem::create_directories(folder);
  std::vector<std::filesystem::path> written;
  for (const SampleFolderEntry& entry : sampleFolderEntries(seed)) {
    const SampleFile file = makeSampleFile(entry.kind, entry.seed, entry.damage);
    const std::string name = std::string(entry.name) + std::string(sampleKindInfo(entry.kind).extension);
    // u8path reads the name as UTF-8, so the Cyrillic names are kept where the native narrow
    // encoding differs.
    written.push_back(folder / std::filesystem::u8path(name));
    // A failed write throws at that entry; the files written before it remain in the folder.
    writeFile(written.back(), file.bytes);
  }
  return written;
}

}  // namespace zel::tools
