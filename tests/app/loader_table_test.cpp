// What a loaded file shows in the verdict table and the charts of the window.

#include <algorithm>
#include <set>

#include "loader_fixture.h"
#include "tools/samplegen/sample_image.h"

namespace loader_test {
namespace {

using zel::app::ChartWidget;
using zel::app::VerdictTable;
using zel::formats::BlockRef;
using zel::formats::CellIcon;
using zel::formats::ChartId;
using zel::formats::kGreen;
using zel::formats::kRed;
using zel::formats::MemoryMap;
using zel::formats::memoryMap;
using zel::formats::RowGroup;
using zel::formats::RowRole;
using zel::tools::FileDamage;

// Per type: its own file, the badge, and what the table and charts must hold, as the memory maps give it.
struct TypeCase {
  SampleKind kind;
  LimiterType type;
  const char* badge;
  // Number of table rows, as the type's memory map lists them.
  int rows;
  int summaryRow;  // "Данные о параметрах"
  int records;     // operative records plotted, the bottom axis maximum
  // Row of "Данные о перегрузках". The ONK-140 types have none, and their overload count is then
  // 0.
  std::optional<int> overloadRow;
  int overloads;
};

// For example, ONK-160M has 12 rows, its summary at row 10 with 2048 operative records, and 100
// overload records counted at row 9.
const TypeCase kTypeCases[] = {
    {SampleKind::Bin140Win, LimiterType::Onk140, "Label_140K", 5, 4, 1111, std::nullopt, 0},
    {SampleKind::Sai140M, LimiterType::Onk140M, "Label_140M", 6, 5, 11000, std::nullopt, 0},
    {SampleKind::Sai160C, LimiterType::Onk160C, "Label_160C", 9, 7, 7260, 8, 2600},
    {SampleKind::Qir160M, LimiterType::Onk160M, "Label_160M", 12, 10, 2048, 9, 100},
    {SampleKind::Qir160B, LimiterType::Onk160B, "Label_160B", 9, 8, 7168, 7, 3200},
};

// Runs once per limiter type. expectTable checks the whole verdict table against the type's memory
// map and the damage that was applied.
class TypeLoad : public LoaderWindow, public ::testing::WithParamInterface<TypeCase> {
 protected:
  // Every cell as the map and `damage` make it: bad where damaged, good elsewhere, no icon where the block
  // has no copy; the summary and overload rows with their counts.
  void expectTable(const FileDamage& damage) {
    const TypeCase& c = GetParam();
    const MemoryMap& map = memoryMap(c.type);
    const VerdictTable& table = *form().ListView_Ks;
    ASSERT_EQ(table.rowCount(), c.rows);
    for (int row = 0; row < c.rows; ++row) {
      SCOPED_TRACE("row " + std::to_string(row));
      const auto& mapRow = map.rows[std::size_t(row)];
      EXPECT_EQ(table.rowName(row).toStdString(), mapRow.name);
      EXPECT_EQ(table.rowGroup(row), mapRow.group);
      for (int bank = 0; bank < 2; ++bank) {
        // A cell counts as bad when any damaged block names both its row and its bank.
        const bool damaged = std::any_of(damage.blocks.begin(), damage.blocks.end(),
                                         [&](BlockRef b) { return b.row == row && b.bank == bank; });
        // A bank the map gives no copy shows no icon even if the damage names it. Otherwise damage
        // gives Bad and its absence gives Good.
        const CellIcon expected = !mapRow.hasCell(bank) ? CellIcon::None : damaged ? CellIcon::Bad : CellIcon::Good;
        EXPECT_EQ(table.cellIcon(row, bank), expected) << "bank " << bank;
      }
    }
    EXPECT_EQ(table.rowName(c.summaryRow), QStringLiteral("Данные о параметрах"));
    EXPECT_EQ(table.rowGroup(c.summaryRow), RowGroup::Operative);
    EXPECT_EQ(table.cellText(c.summaryRow, 0), QString());
    // Duplicate bad operative records count once. The summary shows records minus distinct bad
    // ones; for ONK-160B with three bad records that is 7168 − 3 = 7165.
    const auto badRecords = std::set<int>(damage.operativeRecords.begin(), damage.operativeRecords.end()).size();
    EXPECT_EQ(table.cellText(c.summaryRow, 1), QString::number(c.records - int(badRecords)));
    if (c.overloadRow) {
      EXPECT_EQ(table.rowName(*c.overloadRow), QStringLiteral("Данные о перегрузках"));
      EXPECT_EQ(table.cellIcon(*c.overloadRow, 0), CellIcon::Good);
      // Overload records are subtracted by list size, without removing duplicates: for ONK-160C,
      // 2600 − 2 = 2598. The bank-0 cell of that row stays Good even when records are damaged.
      EXPECT_EQ(table.cellText(*c.overloadRow, 1), QString::number(c.overloads - int(damage.overloadRecords.size())));
    }
  }
};

TEST_P(TypeLoad, GoodFileShowsEveryBlockGoodAndEveryRecord) {
  const TypeCase& c = GetParam();
  load(c.kind);

  EXPECT_EQ(form().TypeName.toStdString(), zel::formats::limiterTypeText(c.type));
  EXPECT_EQ(litBadges(), std::vector<std::string>{c.badge});
  // A good file reads the full image size given by the map.
  EXPECT_EQ(form().BytesRead, memoryMap(c.type).imageSize);
  expectTable({});

  const MemoryMap& map = memoryMap(c.type);
  for (int id = 0; id < zel::formats::kChartCount; ++id) {
    SCOPED_TRACE("chart " + std::to_string(id));
    const auto& data = chart(ChartId(id));
    // A chart is used when the type's map lists it. A used chart gets a fixed bottom axis from 0
    // to the record count and one point per record, the last at x = records − 1 (for ONK-140: an
    // axis up to 1111, last x 1110). An unused chart keeps default data.
    const bool used = std::find(map.charts.begin(), map.charts.end(), ChartId(id)) != map.charts.end();
    EXPECT_EQ(data.axis, (used ? zel::formats::BottomAxis{false, 0, double(c.records)} : zel::formats::BottomAxis{}));
    ASSERT_EQ(data.line.size(), used ? std::size_t(c.records) : 0u);
    if (used) {
      EXPECT_EQ(data.line.back().x, c.records - 1);
    }
    EXPECT_TRUE(data.errors.empty());
  }
  // The load chart widget shows what the window's Integrity view holds for that chart.
  EXPECT_EQ(chart(ChartId::Load), form().Integrity.chart(ChartId::Load));
}

TEST_P(TypeLoad, DamagedBlocksAndRecordsAreMarked) {
  const TypeCase& c = GetParam();
  FileDamage damage;
  // Where an area gets damage, the cases include edge records: for example record 1110, the last
  // of ONK-140's 1111, and overload record 2599, the last of ONK-160C's 2600.
  switch (c.type) {
    case LimiterType::Onk140:
      damage.blocks = {{0, 0}, {2, 1}, {3, 0}};
      damage.operativeRecords = {5, 1110};
      break;
    case LimiterType::Onk140M:
      damage.blocks = {{1, 0}, {4, 0}};
      damage.operativeRecords = {0, 10999};
      break;
    case LimiterType::Onk160C:
      damage.blocks = {{0, 1}, {3, 1}, {6, 0}};
      damage.operativeRecords = {7259};
      damage.overloadRecords = {0, 2599};
      break;
    case LimiterType::Onk160M:
      damage.blocks = {{0, 0}, {5, 1}, {7, 0}, {11, 0}};
      damage.operativeRecords = {100};
      damage.overloadRecords = {99};
      break;
    case LimiterType::Onk160B:
      damage.blocks = {{0, 1}, {3, 0}, {6, 0}};
      damage.operativeRecords = {10, 11, 5000};
      damage.overloadRecords = {7, 8};
      break;
  }
  const auto sample = load(c.kind, damage);
  expectTable(damage);

  // A red circle at the load value of every bad record, and nowhere else.
  const MemoryMap& map = memoryMap(c.type);
  const auto& area = map.operative.records;
  std::vector<zel::formats::ChartPoint> expected;
  for (int record : damage.operativeRecords) {
    // Each expected red point sits at the stored load byte of its bad record: the record's offset
    // plus the map's load-byte offset in the generated image. The points must come in the order of
    // operativeRecords, which each case lists in ascending order.
    const auto load = sample.image.bytes[std::size_t(area.offsetOf(record) + map.operative.loadByte)];
    expected.push_back({double(record), double(load), kRed});
  }
  EXPECT_EQ(chart(ChartId::Load).errors, expected);
}

std::string typeLabel(const ::testing::TestParamInfo<TypeCase>& info) {
  // Indexed by the LimiterType value, so this array must follow the enum's order.
  constexpr const char* kLabels[] = {"Onk140", "Onk140M", "Onk160C", "Onk160M", "Onk160B"};
  return kLabels[static_cast<int>(info.param.type)];
}

INSTANTIATE_TEST_SUITE_P(Types, TypeLoad, ::testing::ValuesIn(kTypeCases), typeLabel);

// Record values at the colour thresholds, stored into good records of a sample image.
class ChartColours : public LoaderWindow {
 protected:
  // Image of the type with seed 5. Tests change record bytes in it and then wrap it into a file
  // with fileOf.
  zel::tools::SampleImage image(LimiterType type) { return zel::tools::makeSampleImage(type, 5); }

  void setByte(zel::tools::SampleImage& image, int record, int offset, std::uint8_t value) {
    zel::tools::setRecordByte(image.bytes, memoryMap(image.type).operative.records, record, offset, value);
  }
  void setLoad(zel::tools::SampleImage& image, int record, std::uint8_t value) {
    setByte(image, record, memoryMap(image.type).operative.loadByte, value);
  }
  // Sets or clears only the bits of the map's mode mask in the record's mode byte, and keeps the
  // byte's other bits.
  void setModeBit(zel::tools::SampleImage& image, int record, bool on) {
    const auto& op = memoryMap(image.type).operative;
    const std::uint8_t old = image.bytes[std::size_t(op.records.offsetOf(record) + op.mode->offset)];
    setByte(image, record, op.mode->offset, on ? old | op.mode->mask : old & ~op.mode->mask);
  }
};

struct KindOfType {
  SampleKind kind;
  LimiterType type;
};
const KindOfType kKindOfType[] = {{SampleKind::Bin140Win, LimiterType::Onk140},
                                  {SampleKind::Sai140M, LimiterType::Onk140M},
                                  {SampleKind::Sai160C, LimiterType::Onk160C},
                                  {SampleKind::Qir160M, LimiterType::Onk160M},
                                  {SampleKind::Qir160B, LimiterType::Onk160B}};

TEST_F(ChartColours, LoadOf100IsGreenAnd101Red) {
  // On every type, a load of 100 is drawn green and 101 red, so 100 is the last green value. The
  // line index equals the record number.
  for (const auto& [kind, type] : kKindOfType) {
    SCOPED_TRACE(std::string(zel::formats::limiterTypeText(type)));
    auto sample = image(type);
    setLoad(sample, 3, 100);
    setLoad(sample, 4, 101);
    load(kind, fileOf(kind, sample));
    const auto& line = chart(ChartId::Load).line;
    ASSERT_GT(line.size(), 4u);
    EXPECT_EQ(line[3], (zel::formats::ChartPoint{3, 100, kGreen}));
    EXPECT_EQ(line[4], (zel::formats::ChartPoint{4, 101, kRed}));
  }
}

// Error code 0 is green and 82 red on every ONK-160 type, while 83 is green only on ONK-160C.
// ONK-140 types are left out because they have no error chart.
TEST_F(ChartColours, ErrorCodesByModel) {
  struct Case {
    SampleKind kind;
    LimiterType type;
    std::uint32_t colour0, colour82, colour83;
  };
  const Case cases[] = {{SampleKind::Sai160C, LimiterType::Onk160C, kGreen, kRed, kGreen},
                        {SampleKind::Qir160M, LimiterType::Onk160M, kGreen, kRed, kRed},
                        {SampleKind::Qir160B, LimiterType::Onk160B, kGreen, kRed, kRed}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(zel::formats::limiterTypeText(c.type)));
    auto sample = image(c.type);
    const int codeByte = memoryMap(c.type).operative.errorCode->offset;
    setByte(sample, 0, codeByte, 0);
    setByte(sample, 1, codeByte, 82);
    setByte(sample, 2, codeByte, 83);
    load(c.kind, fileOf(c.kind, sample));
    const auto& line = chart(ChartId::Error).line;
    ASSERT_GT(line.size(), 2u);
    EXPECT_EQ(line[0], (zel::formats::ChartPoint{0, 0, c.colour0}));
    EXPECT_EQ(line[1], (zel::formats::ChartPoint{1, 82, c.colour82}));
    EXPECT_EQ(line[2], (zel::formats::ChartPoint{2, 83, c.colour83}));
  }
}

// A set mode bit is plotted as value 1 in green and a clear bit as 0 in red. This is checked on
// ONK-160B and ONK-160C.
TEST_F(ChartColours, ModeBitIsGreenOneOrRedZero) {
  for (const auto& [kind, type] :
       {KindOfType{SampleKind::Qir160B, LimiterType::Onk160B}, KindOfType{SampleKind::Sai160C, LimiterType::Onk160C}}) {
    SCOPED_TRACE(std::string(zel::formats::limiterTypeText(type)));
    auto sample = image(type);
    setModeBit(sample, 0, true);
    setModeBit(sample, 1, false);
    load(kind, fileOf(kind, sample));
    const auto& line = chart(ChartId::Mode).line;
    ASSERT_GT(line.size(), 1u);
    EXPECT_EQ(line[0], (zel::formats::ChartPoint{0, 1, kGreen}));
    EXPECT_EQ(line[1], (zel::formats::ChartPoint{1, 0, kRed}));
  }
}

TEST_F(ChartColours, Onk160MHasNoModeChartAndOnk140NoErrorChart) {
  // ONK-160M leaves the mode chart empty with an automatic axis, and its error chart gets a point
  // for each of 2048 records. Loading ONK-140M next leaves both charts empty, so the second load
  // also clears what the first one drew.
  load(SampleKind::Qir160M);
  EXPECT_TRUE(chart(ChartId::Mode).line.empty());
  EXPECT_TRUE(chart(ChartId::Mode).axis.automatic);
  EXPECT_EQ(chart(ChartId::Error).line.size(), 2048u);
  load(SampleKind::Sai140M);
  EXPECT_TRUE(chart(ChartId::Error).line.empty());
  EXPECT_TRUE(chart(ChartId::Mode).line.empty());
}

TEST_F(LoaderWindow, Onk160MOverloadCountOf100And99) {
  load(SampleKind::Qir160M);
  // Row 9 is ONK-160M's overload row and counts 100 records. One bad record drops the count to 99
  // while the icon stays Good.
  EXPECT_EQ(form().ListView_Ks->cellText(9, 1), QStringLiteral("100"));
  FileDamage oneBad;
  oneBad.overloadRecords = {42};
  load(SampleKind::Qir160M, oneBad);
  EXPECT_EQ(form().ListView_Ks->cellIcon(9, 0), CellIcon::Good);
  EXPECT_EQ(form().ListView_Ks->cellText(9, 1), QStringLiteral("99"));
}

// Calls the check directly, without a load. With BytesRead at 0, the call only builds the view:
// nine rows of ToCheck icons, bank 1 only in rows 0–6, and three charts with a 0–7260 axis but no
// points. The edits stay untouched.
TEST_F(LoaderWindow, FirstCheckCallOnlyBuilds) {
  const auto sample = zel::tools::makeSampleFile(SampleKind::Sai160C, 3);
  std::copy(sample.image.bytes.begin(), sample.image.bytes.end(), form().Image.begin());
  form().TypeName = QStringLiteral("ОНК-160С");
  form().Edit_K_ZN->setText(QStringLiteral("до проверки"));
  form().BytesRead = 0;
  form().CheckIntegrity160C();

  const VerdictTable& table = *form().ListView_Ks;
  ASSERT_EQ(table.rowCount(), 9);
  for (int row = 0; row < 9; ++row) {
    EXPECT_EQ(table.cellIcon(row, 0), CellIcon::ToCheck) << row;
    EXPECT_EQ(table.cellIcon(row, 1), row < 7 ? CellIcon::ToCheck : CellIcon::None) << row;
  }
  for (ChartId id : {ChartId::Load, ChartId::Error, ChartId::Mode}) {
    EXPECT_EQ(chart(id).axis, (zel::formats::BottomAxis{false, 0, 7260}));
    EXPECT_TRUE(chart(id).line.empty());
  }
  EXPECT_EQ(form().Edit_K_ZN->text(), QStringLiteral("до проверки"));

  // The second call completes the view and reads the identification; a third changes nothing.
  form().BytesRead = 0x42000;
  form().CheckIntegrity160C();
  EXPECT_EQ(table.cellIcon(0, 1), CellIcon::Good);
  EXPECT_EQ(form().Edit_K_ZN->text(), QString::number(sample.image.identity.craneSerial));
  const auto complete = form().Integrity;
  form().CheckIntegrity160C();
  EXPECT_EQ(form().Integrity, complete);
}

TEST_F(LoaderWindow, ClearViewEmptiesTableAndChartsAfterALoad) {
  // After a load, ClearView must leave no rows, a default Integrity view and default data in every
  // chart.
  load(SampleKind::Qir160B);
  ASSERT_EQ(form().ListView_Ks->rowCount(), 9);
  form().ClearView();
  EXPECT_EQ(form().ListView_Ks->rowCount(), 0);
  EXPECT_EQ(form().Integrity, zel::formats::IntegrityView{});
  for (ChartWidget* widget : form().Charts()) EXPECT_EQ(widget->data(), zel::formats::ChartData{});
}

TEST_F(LoaderWindow, ChartsNameWhatTheyShow) {
  EXPECT_EQ(form().Chart_M->title(), QStringLiteral("Загрузка крана, %"));
  EXPECT_EQ(form().Chart_ERR->title(), QStringLiteral("Ошибки, код"));
  EXPECT_EQ(form().Chart_RN->title(), QStringLiteral("Режим, настр./раб."));
}

}  // namespace
}  // namespace loader_test
