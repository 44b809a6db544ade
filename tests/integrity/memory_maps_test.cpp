// The rows of the verdict table, as the user reads them.

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "formats/memory_maps.h"

namespace zel::formats {
namespace {

// One expected table per type: the row names in display order, and where the operative group
// begins.
struct RowNames {
  LimiterType type;
  std::vector<std::string_view> names;
  std::size_t firstOperative;  // the rows from here on belong to the operative group
};

// ONK-160М lists "Общая масса поднятых грузов" twice, so rows are compared by position, never
// looked up by name.
const RowNames kRowNames[] = {
    {LimiterType::Onk140,
     {"Дата установки", "Наработка крана", "Рабочие циклы", "Введенные ограничения", "Данные о параметрах"},
     4},
    {LimiterType::Onk140M,
     {"Дата установки", "Наработка крана", "Рабочие циклы", "Введенные ограничения", "Дополнительная информация",
      "Данные о параметрах"},
     5},
    {LimiterType::Onk160C,
     {"Идентификация ОНК-160C", "Идентификация крана", "Характеристическое число", "Циклы нагружения", "Рабочие циклы",
      "Время работы механизмов", "Наработка в моточасах", "Данные о параметрах", "Данные о перегрузках"},
     7},
    {LimiterType::Onk160M,
     {"Идентификация ОНК-160М", "Характеристическое число №1", "Характеристическое число №2", "Циклы нагружения №1",
      "Циклы нагружения №2", "Время работы механизмов", "Наработка в моточасах", "Общая масса поднятых грузов",
      "Общая масса поднятых грузов", "Данные о перегрузках", "Данные о параметрах", "Настройки"},
     7},
    {LimiterType::Onk160B,
     {"Идентификация ОНК-160Б", "Характеристическое число", "Циклы нагружения", "Рабочие циклы",
      "Время работы механизмов", "Наработка в моточасах", "Координатная защита", "Данные о перегрузках",
      "Данные о параметрах"},
     6},
};

TEST(MemoryMap, RowNamesAndGroups) {
  for (const RowNames& expected : kRowNames) {
    const MemoryMap& map = memoryMap(expected.type);
    ASSERT_EQ(map.rows.size(), expected.names.size()) << limiterTypeText(expected.type);
    for (std::size_t i = 0; i < map.rows.size(); ++i) {
      EXPECT_EQ(map.rows[i].name, expected.names[i]) << limiterTypeText(expected.type) << " row " << i;
      // For ONK-140 with firstOperative 4, rows 0 to 3 are long-term and "Данные о параметрах" is
      // operative.
      EXPECT_EQ(map.rows[i].group, i < expected.firstOperative ? RowGroup::LongTerm : RowGroup::Operative)
          << limiterTypeText(expected.type) << " row " << i;
    }
  }
}

TEST(MemoryMap, Onk160CIdentificationRowEndsInALatinC) {
  const std::string_view name = memoryMap(LimiterType::Onk160C).rows[0].name;
  // name.back() can test the letter because Latin C is a single byte. The type's text ends in a
  // two-byte sequence, so it is compared with ends_with.
  EXPECT_EQ(name.back(), 'C');                                               // Latin
  EXPECT_TRUE(limiterTypeText(LimiterType::Onk160C).ends_with("\xD0\xA1"));  // the type's name: Cyrillic С
}

// Every type's text maps back to that type. A look-alike spelling with a Latin C and the empty
// text both give no type.
TEST(LimiterTypeName, RoundTripsAndRefusesOtherTexts) {
  for (LimiterType type :
       {LimiterType::Onk140, LimiterType::Onk140M, LimiterType::Onk160C, LimiterType::Onk160M, LimiterType::Onk160B}) {
    EXPECT_EQ(limiterTypeFromText(limiterTypeText(type)), type);
  }
  EXPECT_EQ(limiterTypeText(LimiterType::Onk160C), "ОНК-160С");
  EXPECT_FALSE(limiterTypeFromText("ОНК-160C").has_value());  // Latin C
  EXPECT_FALSE(limiterTypeFromText("").has_value());
}

}  // namespace
}  // namespace zel::formats
