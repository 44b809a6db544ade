// The identification that a loaded file puts into the edits, the type name and the badge.

#include "formats/image_ident.h"
#include "loader_fixture.h"
#include "tools/samplegen/sample_image.h"

namespace loader_test {
namespace {

using namespace zel::formats;
using zel::app::ChartWidget;

// The edit of each identification line.
struct EditLine {
  const char* edit;
  PassportLine line;
};
// Maps each identification edit to the passport line the generator stores for it. The branch test
// walks only this list, so an edit left out here is checked neither for its value nor for staying
// empty.
const EditLine kEditLines[] = {
    {"Edit_O_Marka", plLimiterBrand},
    {"Edit_O_ZN", plLimiterSerial},
    {"Edit_O_KN", plLimiterNo2},
    {"Edit_K_Marka", plCraneBrand},
    {"Edit_K_ZN", plCraneSerial},
    {"Edit_K_RN", plCraneRegNo},
    {"Edit_K_God", plCraneYear},
    {"Edit_K_A", plCraneGroup},
    {"Edit_K_Izg", plCraneMaker},
    {"Edit_K_Vlad", plCraneOwner},
    {"Edit_CO_Org", plServiceOrg},
    {"Edit_CO_FIO", plOperator},
    {"Edit_CO_NUd", plCertificateNo},
    {"Edit_CO_DateUd", plCertificateDate},
    {"Edit_CO_DataSchit", plDiagnosticDate},
};

// One loader branch: the sample kind it loads, the type name and the single lit badge it must
// show, and the edits it fills.
struct BranchCase {
  SampleKind kind;
  const char* typeName;
  const char* badge;
  std::vector<std::string> edits;  // the edits the branch sets; the others stay empty
};

// The two ONK-140 layouts fill the same edits, except that the Windows one also fills the owner
// edit.
const BranchCase kBranches[] = {
    {SampleKind::Bin140Dos,
     "ОНК-140",
     "Label_140K",
     {"Edit_K_Marka", "Edit_K_ZN", "Edit_O_Marka", "Edit_O_ZN", "Edit_O_KN", "Edit_CO_FIO", "Edit_CO_DataSchit"}},
    {SampleKind::Bin140Win,
     "ОНК-140",
     "Label_140K",
     {"Edit_K_Marka", "Edit_K_ZN", "Edit_O_Marka", "Edit_O_ZN", "Edit_O_KN", "Edit_CO_FIO", "Edit_K_Vlad",
      "Edit_CO_DataSchit"}},
    {SampleKind::Sai140M,
     "ОНК-140М",
     "Label_140M",
     {"Edit_CO_Org", "Edit_CO_FIO", "Edit_CO_NUd", "Edit_CO_DateUd", "Edit_CO_DataSchit", "Edit_K_Marka", "Edit_K_ZN",
      "Edit_K_God", "Edit_K_A", "Edit_K_Izg", "Edit_K_Vlad", "Edit_O_Marka", "Edit_O_ZN"}},
    {SampleKind::Sai160C,
     "ОНК-160С",
     "Label_160C",
     {"Edit_K_Vlad", "Edit_CO_Org", "Edit_CO_FIO", "Edit_CO_NUd", "Edit_CO_DateUd", "Edit_CO_DataSchit", "Edit_O_ZN",
      "Edit_O_Marka", "Edit_K_ZN", "Edit_K_God", "Edit_K_A", "Edit_K_Marka", "Edit_K_Izg"}},
    {SampleKind::Qir160M,
     "ОНК-160М",
     "Label_160M",
     {"Edit_CO_FIO", "Edit_CO_NUd", "Edit_CO_Org", "Edit_CO_DataSchit", "Edit_K_ZN", "Edit_K_God", "Edit_O_ZN",
      "Edit_K_A"}},
    {SampleKind::Qir160B,
     "ОНК-160Б",
     "Label_160B",
     {"Edit_CO_Org", "Edit_CO_FIO", "Edit_CO_NUd", "Edit_CO_DataSchit", "Edit_K_ZN", "Edit_K_God", "Edit_K_A",
      "Edit_K_Marka", "Edit_O_ZN", "Edit_O_Marka"}},
};

// Every DORMEX kind fills the same fourteen edits: every identification line except the limiter's
// second number.
const std::vector<std::string> kDormexEdits = {
    "Edit_O_Marka", "Edit_O_ZN",   "Edit_K_Marka", "Edit_K_ZN",   "Edit_K_RN",   "Edit_K_God",     "Edit_K_A",
    "Edit_K_Izg",   "Edit_K_Vlad", "Edit_CO_Org",  "Edit_CO_FIO", "Edit_CO_NUd", "Edit_CO_DateUd", "Edit_CO_DataSchit"};
// DORMEX kinds show the type name and badge of the ONK type whose image they hold.
const BranchCase kDormexBranches[] = {
    {SampleKind::Dmx140M, "ОНК-140М", "Label_140M", kDormexEdits},
    {SampleKind::Dmx160C, "ОНК-160С", "Label_160C", kDormexEdits},
    {SampleKind::Dmx160M, "ОНК-160М", "Label_160M", kDormexEdits},
    {SampleKind::Dmx160B, "ОНК-160Б", "Label_160B", kDormexEdits},
};

// Runs once for each case of both instantiations below, and each case gets a fresh window from the
// fixture.
class Branch : public LoaderWindow, public ::testing::WithParamInterface<BranchCase> {};

// Every edit of the branch holds the line the generator stored (the header and the image agree), and the
// others stay empty.
TEST_P(Branch, SetsTheEditsItsFormatCarries) {
  const BranchCase& c = GetParam();
  // Loads with the fixture's default seed 3 and no damage. The expected texts come from the
  // generator's passport lines for the same image, so none is spelled out here.
  const auto sample = load(c.kind);
  EXPECT_EQ(form().TypeName, QString::fromUtf8(c.typeName));
  EXPECT_EQ(litBadges(), std::vector<std::string>{c.badge});

  const auto lines = zel::tools::passportLines(sample.image.type, sample.image.identity, sample.image.bytes);
  for (const EditLine& e : kEditLines) {
    const bool set = std::find(c.edits.begin(), c.edits.end(), e.edit) != c.edits.end();
    // An edit outside the branch's list must stay empty, so a branch that fills an edit its format
    // does not carry also fails.
    std::string expected = set ? lines[e.line] : "";
    // The DOS layout keeps the operator's name in three parts, joined with blanks even when empty.
    if (c.kind == SampleKind::Bin140Dos && e.line == plOperator) expected += "  ";
    // Streaming the edit name shows which of the fifteen edits failed.
    EXPECT_EQ(editText(e.edit).toStdString(), expected) << e.edit;
  }
}

// Names each case by its kind's extension without the first character, followed by the case index,
// so names stay unique within a suite even if two kinds share an extension.
std::string branchLabel(const ::testing::TestParamInfo<BranchCase>& info) {
  const auto& kind = zel::tools::sampleKindInfo(info.param.kind);
  return std::string(kind.extension.substr(1)) + std::to_string(info.index);
}

// Two suites run the same test, first over the own formats and then over the DORMEX files.
INSTANTIATE_TEST_SUITE_P(OwnFormats, Branch, ::testing::ValuesIn(kBranches), branchLabel);
INSTANTIATE_TEST_SUITE_P(Dormex, Branch, ::testing::ValuesIn(kDormexBranches), branchLabel);

// Files of a sample changed at chosen bytes; offsets below are file offsets.
class Examples : public LoaderWindow {
 protected:
  // Returns a freshly generated file of `kind` with seed 9. Each test changes bytes in it at file
  // offsets and then loads it with the selector of the same kind.
  std::vector<std::uint8_t> sampleBytes(SampleKind kind) { return zel::tools::makeSampleFile(kind, 9).bytes; }
};

// The decoy text "99.99.99" at 0x50 must not reach the edit. The expected "03.15.09" takes byte
// 0xB5 first, then 0xB4, then 0xB6, each shown as its two hex digits.
TEST_F(Examples, WindowsOnk140SecondNumberIsTheInstallationDate) {
  auto file = sampleBytes(SampleKind::Bin140Win);
  putText(file, 0x50, 20, "99.99.99");
  file[0xB4] = 0x15;
  file[0xB5] = 0x03;
  file[0xB6] = 0x09;
  load(SampleKind::Bin140Win, file);
  EXPECT_EQ(form().Edit_O_KN->text(), QStringLiteral("03.15.09"));
}

TEST_F(Examples, DosOnk140TextsAreCodePage866AndTheOperatorHasThreeParts) {
  // The brand goes at the file's start. The operator's three 4-byte parts go 20 bytes apart, at
  // 0x64, 0x78 and 0x8C. The edits must show them decoded from code page 866, with the parts
  // joined by single blanks.
  auto file = sampleBytes(SampleKind::Bin140Dos);
  const std::uint8_t crane[] = {0x8A, 0xE0, 0xA0, 0xAD, '-', '1', 0};  // "Кран-1" in code page 866
  std::copy(std::begin(crane), std::end(crane), file.begin());
  const std::uint8_t parts[3][4] = {{0x8B, 0xA0, 0xAF, 0}, {0x91, '.', 0, 0}, {0x82, '.', 0, 0}};  // Лап С. В.
  for (int i = 0; i < 3; ++i) std::copy(parts[i], parts[i] + 4, file.begin() + 0x64 + 20 * i);
  load(SampleKind::Bin140Dos, file);
  EXPECT_EQ(form().Edit_K_Marka->text(), QStringLiteral("Кран-1"));
  EXPECT_EQ(form().Edit_CO_FIO->text(), QStringLiteral("Лап С. В."));
}

TEST_F(Examples, Onk160CModelNumberAndGroup) {
  // Model bytes 0, 7, 10 and 12 give a two-digit suffix ("-00", "-07", "-10", "-12"), and the text
  // for 0xFF is pinned as shown. Group byte 3 gives "A3" on every round. Each round starts from a
  // fresh sample, so the changes do not build up.
  const std::pair<std::uint8_t, const char*> models[] = {
      {7, "ОНК-160С-07"}, {12, "ОНК-160С-12"}, {0xFF, "ОНК-160С-0-1"}, {0, "ОНК-160С-00"}, {10, "ОНК-160С-10"}};
  for (const auto& [model, brand] : models) {
    auto file = sampleBytes(SampleKind::Sai160C);
    file[onk160c::kModelNumber.offset] = model;
    file[onk160c::kCraneGroup.offset] = 3;
    load(SampleKind::Sai160C, file);
    EXPECT_EQ(form().Edit_O_Marka->text(), QString::fromUtf8(brand)) << int(model);
    EXPECT_EQ(form().Edit_K_A->text(), QStringLiteral("A3"));
  }
}

TEST_F(Examples, Onk160MSerialNumbersAreBcdHighByteFirst) {
  // The serial is the four bytes at the start, read from the last one: 78 56 34 12 shows as
  // "12345678". The year takes byte 7 and then byte 6, so 0x20 and 0x09 give "2009". Byte 8, 0xC8,
  // is read unsigned as 200.
  auto file = sampleBytes(SampleKind::Qir160M);
  const std::uint8_t serial[] = {0x78, 0x56, 0x34, 0x12};
  std::copy(std::begin(serial), std::end(serial), file.begin());
  file[0x06] = 0x09;
  file[0x07] = 0x20;
  file[0x08] = 0xC8;
  load(SampleKind::Qir160M, file);
  EXPECT_EQ(form().Edit_K_ZN->text(), QStringLiteral("12345678"));
  EXPECT_EQ(form().Edit_K_God->text(), QStringLiteral("2009"));
  EXPECT_EQ(form().Edit_K_A->text(), QStringLiteral("A200"));  // unsigned
}

TEST_F(Examples, Onk160BGroupIsSignedAndBrandKeepsItsOwnLetterCodes) {
  // Here the group byte 0xC8 at offset 6 is read signed: 200 − 256 = −56, shown as "A-56". The
  // 13-byte brand at 0x07 is zero-filled after "-16". The limiter brand still follows the type.
  auto file = sampleBytes(SampleKind::Qir160B);
  file[0x06] = 0xC8;
  const std::uint8_t brand[13] = {0xCA, 0xA0, 0xA8, '-', '1', '6'};  // К, then the codes of Б and П
  std::copy(std::begin(brand), std::end(brand), file.begin() + 0x07);
  load(SampleKind::Qir160B, file);
  EXPECT_EQ(form().Edit_K_A->text(), QStringLiteral("A-56"));
  EXPECT_EQ(form().Edit_K_Marka->text(), QStringLiteral("КБП-16"));
  EXPECT_EQ(form().Edit_O_Marka->text(), QStringLiteral("ОНК-160Б"));
}

// DORMEX header fields (file offset, width) that an ONK-160 image also holds.
constexpr std::size_t kDmxLimiterSerial = 0x4203D, kDmxCraneSerial = 0x42079, kDmxCraneYear = 0x420A1,
                      kDmxCraneGroup = 0x420A6, kDmxRegNo = 0x4208D, kDmxOwner = 0x42141, kDmxOrg = 0x421D7;

TEST_F(Examples, DormexHeaderThatDisagreesWithTheImageGivesWayToIt) {
  // For each ONK-160 DORMEX kind, the header fields that the image also holds are overwritten with
  // other texts. The edits must show the image's values, as the passport lines of the unchanged
  // image give them.
  for (SampleKind kind : {SampleKind::Dmx160C, SampleKind::Dmx160M, SampleKind::Dmx160B}) {
    SCOPED_TRACE(std::string(zel::formats::limiterTypeText(zel::tools::sampleKindInfo(kind).type)));
    auto sample = zel::tools::makeSampleFile(kind, 11);
    putText(sample.bytes, kDmxLimiterSerial, 20, "LIM-HEADER");
    putText(sample.bytes, kDmxCraneSerial, 20, "CRANE-HEADER");
    putText(sample.bytes, kDmxCraneYear, 5, "1900");
    putText(sample.bytes, kDmxCraneGroup, 5, "A9");
    // The registration number is not held in the image, so this header text must reach its edit.
    putText(sample.bytes, kDmxRegNo, 20, "РН-из-заголовка");
    load(kind, sample.bytes);
    const auto lines = zel::tools::passportLines(sample.image.type, sample.image.identity, sample.image.bytes);
    EXPECT_EQ(form().Edit_O_ZN->text().toStdString(), lines[plLimiterSerial]);
    EXPECT_EQ(form().Edit_K_ZN->text().toStdString(), lines[plCraneSerial]);
    EXPECT_EQ(form().Edit_K_God->text().toStdString(), lines[plCraneYear]);
    EXPECT_EQ(form().Edit_K_A->text().toStdString(), lines[plCraneGroup]);
    EXPECT_NE(form().Edit_K_ZN->text(), QStringLiteral("CRANE-HEADER"));
    // What the image does not hold stays as the header has it.
    EXPECT_EQ(form().Edit_K_RN->text(), QStringLiteral("РН-из-заголовка"));
  }
}

TEST_F(Examples, DormexOnk140MStoredAsOnk140LoadsAsOnk140M) {
  // The assert checks that the 7-character type text at 0x42001 ends right after "ОНК-140". The
  // load must still give ONK-140M, with its badge, its six table rows and an image of 0x42000
  // bytes read.
  const auto sample = load(SampleKind::Dmx140M);
  ASSERT_EQ(sample.bytes[0x42001 + 7], 0);  // the file says "ОНК-140"
  EXPECT_EQ(form().TypeName, QStringLiteral("ОНК-140М"));
  EXPECT_EQ(litBadges(), std::vector<std::string>{"Label_140M"});
  EXPECT_EQ(form().ListView_Ks->rowCount(), 6);
  EXPECT_EQ(form().BytesRead, 0x42000);
}

TEST_F(Examples, DormexWithAnyOtherTypeTextLoadsWithoutBadgeOrCheck) {
  // Any other type text, including one in different letter case, becomes the type name but lights
  // no badge, builds no table and leaves every chart at default data. BytesRead is preset to 1234
  // to show that the load leaves it alone.
  for (const char* text : {"ОНК-140М", "ОНК-160", "онк-160С"}) {
    SCOPED_TRACE(text);
    auto sample = zel::tools::makeSampleFile(SampleKind::Dmx160C, 4);
    putText(sample.bytes, 0x42001, 20, text);
    form().BytesRead = 1234;
    load(SampleKind::Dmx160C, sample.bytes);
    EXPECT_EQ(form().TypeName, QString::fromUtf8(text));
    EXPECT_TRUE(litBadges().empty());
    EXPECT_EQ(form().ListView_Ks->rowCount(), 0);
    for (ChartWidget* widget : form().Charts()) EXPECT_EQ(widget->data(), ChartData{});
    EXPECT_EQ(form().BytesRead, 1234);
    // The header and the image are loaded all the same.
    EXPECT_EQ(form().Edit_K_Marka->text().toStdString(), sample.image.identity.craneBrand);
    // The first 0x42000 bytes of the file are the image, and they must be copied into the window's
    // Image unchanged.
    EXPECT_TRUE(std::equal(sample.bytes.begin(), sample.bytes.begin() + 0x42000, form().Image.begin()));
  }
}

TEST_F(Examples, LongTextsAreSetWholeWhateverTheTypingLimit) {
  // Both 150-byte fields are filled to their last byte with no terminator, and each Cyrillic
  // letter takes one Windows-1251 byte. The edits must hold all 150 characters, and the trailing
  // '!' shows where the organisation field ends.
  auto sample = zel::tools::makeSampleFile(SampleKind::Dmx160M, 4);
  const QString owner = QString(150, QChar(u'В'));
  const QString org = QString(149, QChar(u'О')) + QChar(u'!');
  putText(sample.bytes, kDmxOwner, 150, owner.toUtf8().constData());
  putText(sample.bytes, kDmxOrg, 150, org.toUtf8().constData());
  load(SampleKind::Dmx160M, sample.bytes);
  EXPECT_EQ(form().Edit_K_Vlad->text(), owner);
  EXPECT_EQ(form().Edit_CO_Org->text(), org);  // and nothing of the operator field after it
}

}  // namespace
}  // namespace loader_test
