/*
 * Invents the identity of a sample recorder from the seeded random source and turns it into the
 * identification lines of a file header. makeIdentity draws the crane, limiter, people and dates
 * one after another from fixed lists and ranges, so the order of the draws decides the identity a
 * seed gives. passportLines first fills every line from the identity. It then overwrites the lines
 * for items the image holds with what the image decodes to, and the DORMEX lines when the image
 * yields them.
 */
#include "tools/samplegen/sample_identity.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

#include "formats/image_ident.h"
#include "formats/image_identification.h"

namespace zel::tools {

namespace {

using formats::LimiterType;

constexpr std::string_view kCraneBrands[] = {"КСТ-3271", "МКГ-2504", "АКР-25.4", "КПС-1627", "ТКМ-32"};
// ONK-160Б recorders store Б and П in their own codes; these brands carry both.
constexpr std::string_view kCraneBrands160B[] = {"ПКБ-16.2", "КПБ-2506", "ТПБ-40.1"};
constexpr std::string_view kMakers[] = {"ООО «Кранмаш-Приволжье»", "АО «Северокранмаш»", "ЗАО «Краностроитель»",
                                        "ООО «Тайгакран»"};
constexpr std::string_view kOwners[] = {"ООО «Стройресурс-Запад»", "МУП «Горводстрой»", "ООО «Логистик-Терминал»",
                                        "АО «Речной порт Заречье»"};
constexpr std::string_view kServiceOrgs[] = {"ООО «Техэкспертиза-Кран»", "ООО «Диагностика подъёмных машин»"};
constexpr std::string_view kOperators[] = {"Лаптев С.В.", "Котова Н.А.", "Горелов Д.И.", "Шубина Е.П."};

// Last two digits, zero-padded: 7 gives "07" and 2024 gives "24".
std::string twoDigits(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", value % 100);
  return text;
}

std::string dateText(const Stamp& s) {
  // Day, month and four-digit year: day 5, month 3, year 2025 gives "05.03.2025".
  return twoDigits(s.day) + "." + twoDigits(s.month) + "." + std::to_string(s.year);
}

std::string digits(SampleRandom& random, int count) {
  std::string text;
  // Each character is a random decimal digit, so leading zeros can occur.
  for (int i = 0; i < count; ++i) text.push_back(static_cast<char>('0' + random.between(0, 9)));
  return text;
}

// Days stop at 28 so that every month is valid; hours fall between 7 and 18.
Stamp randomDate(SampleRandom& random, int firstYear, int lastYear) {
  return {random.between(firstYear, lastYear),
          random.between(1, 12),
          random.between(1, 28),
          random.between(7, 18),
          random.between(0, 59),
          random.between(0, 59)};
}

// The ONK-140 and ONK-140М brands end in the last digit of the model number, so 14 gives "-04".
// The ONK-160С brand comes from the formats code. Every other type uses the type's own text.
std::string limiterBrand(LimiterType type, int modelNumber) {
  switch (type) {
    case LimiterType::Onk140: return "ОНК-140-0" + std::to_string(modelNumber % 10);
    case LimiterType::Onk140M: return "ОНК-140М-0" + std::to_string(modelNumber % 10);
    case LimiterType::Onk160C: return formats::limiterBrand160C(static_cast<std::int8_t>(modelNumber));
    case LimiterType::Onk160M:
    case LimiterType::Onk160B: break;
  }
  return std::string(formats::limiterTypeText(type));
}

std::string picked(SampleRandom& random, std::span<const std::string_view> choices) {
  return std::string(random.pick(choices));
}

}  // namespace

SampleIdentity makeIdentity(LimiterType type, SampleRandom& random) {
  SampleIdentity id;
  // ONK-160Б draws from its own list of brands; every other type draws from the common list.
  id.craneBrand = type == LimiterType::Onk160B ? picked(random, kCraneBrands160B) : picked(random, kCraneBrands);
  id.craneMaker = picked(random, kMakers);
  id.craneOwner = picked(random, kOwners);
  id.craneRegNo = std::to_string(random.between(10000, 99999)) + "-ПС";
  // Only ONK-160М draws up to seven digits. The other types stay between 100 and 65000, which fits
  // in 16 bits.
  id.craneSerial = type == LimiterType::Onk160M ? random.between(1000, 9999999) : random.between(100, 65000);
  id.craneYear = random.between(2004, 2021);
  id.craneGroup = random.between(3, 6);
  // Between 1 and 14; the ONK-160С image stores this number as a single byte.
  id.modelNumber = random.between(1, 14);
  id.limiterBrand = limiterBrand(type, id.modelNumber);
  id.limiterSerial = digits(random, type == LimiterType::Onk160B ? 9 : 8);
  // Versions 31 to 33. The ONK-160С operative records choose their boom-angle unit by whether this
  // equals 33.
  id.versionByte = random.between(31, 33);
  id.serviceOrg = picked(random, kServiceOrgs);
  id.operatorName = picked(random, kOperators);
  id.certificateNo = twoDigits(random.between(1, 99)) + "/" + std::to_string(random.between(100, 999));
  // The installation year lies between the crane's year and 2022.
  id.installDate = randomDate(random, id.craneYear, 2022);
  id.readDate = randomDate(random, 2024, 2026);
  // After this line the month is 2 to 12. For ONK-140М the next step folds it to 1 to 5: 7 becomes
  // 2, 6 becomes 1, and 2 stays 2.
  id.readDate.month = std::max(id.readDate.month, 2);  // the operative records of the last days stay in one year
  // The ONK-140М ring of about half a year, read from January to May, reaches back over a new year.
  if (type == LimiterType::Onk140M) id.readDate.month = 1 + (id.readDate.month - 1) % 5;
  // Two years after the read date. Days are at most 28, so the date exists in every month.
  id.certificateDate = dateText({id.readDate.year + 2, id.readDate.month, id.readDate.day});
  id.diagnosticDate = dateText(id.readDate) + " " + twoDigits(id.readDate.hour) + ":" + twoDigits(id.readDate.minute);
  return id;
}

formats::PassportLines passportLines(LimiterType type, const SampleIdentity& id, std::span<const std::uint8_t> image) {
  using namespace formats;
  // Every line is filled from the identity first, so a line the image cannot decode still has a
  // value.
  PassportLines lines;
  lines[plTypeName] = std::string(limiterTypeText(type));
  lines[plDeviceByte] = std::to_string(id.versionByte);
  lines[plLimiterBrand] = id.limiterBrand;
  lines[plLimiterSerial] = id.limiterSerial;
  lines[plReadDate] = dateText(id.readDate);
  lines[plCraneBrand] = id.craneBrand;
  lines[plCraneSerial] = std::to_string(id.craneSerial);
  lines[plCraneRegNo] = id.craneRegNo;
  lines[plCraneYear] = std::to_string(id.craneYear);
  lines[plCraneGroup] = craneGroupText(id.craneGroup);
  lines[plCraneMaker] = id.craneMaker;
  lines[plCraneOwner] = id.craneOwner;
  lines[plServiceOrg] = id.serviceOrg;
  lines[plOperator] = id.operatorName;
  lines[plCertificateNo] = id.certificateNo;
  lines[plCertificateDate] = id.certificateDate;
  lines[plDiagnosticDate] = id.diagnosticDate;
  // The second limiter number shows the installation date of the first long-term block.
  lines[plLimiterNo2] =
      twoDigits(id.installDate.day) + "." + twoDigits(id.installDate.month) + "." + twoDigits(id.installDate.year);

  // Items the image does not yield come back as empty optionals, and take leaves the identity's
  // line for them.
  const ImageIdentification fromImage = imageIdentification(type, image);
  const auto take = [&](PassportLine line, const std::optional<std::string>& text) {
    if (text) lines[line] = *text;
  };
  take(plLimiterSerial, fromImage.limiterSerial);
  take(plLimiterBrand, fromImage.limiterBrand);
  take(plCraneSerial, fromImage.craneSerial);
  take(plCraneYear, fromImage.craneYear);
  take(plCraneGroup, fromImage.craneGroup);
  take(plCraneBrand, fromImage.craneBrand);
  take(plCraneMaker, fromImage.craneMaker);
  // When DORMEX lines can be derived from the image, its type name, device byte and read date
  // replace those taken from the identity.
  if (const auto dormex = dormexLinesFromImage(type, image)) {
    lines[plTypeName] = dormex->typeName;
    lines[plDeviceByte] = dormex->deviceByte;
    lines[plReadDate] = dormex->readDate;
  }
  return lines;
}

}  // namespace zel::tools
