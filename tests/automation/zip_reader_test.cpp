#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "crafted_zip.h"
#include "reports/automation/error.h"
#include "reports/automation/zip_package.h"
#include "test_support.h"

namespace zel::automation {
namespace {

using namespace test::crafted;

std::string readError(std::string_view bytes, const PackageLimits& limits = {}) {
  try {
    ZipPackage::read(bytes, limits);
    return "";
  } catch (const AutomationError& e) {
    return e.what();
  }
}

TEST(ZipReading, HandMadeFilesAreRead) {
  const Entry a = storedEntry("a.xml", "<a/>"), b = emptyBlocksEntry("b.xml", 3);
  const std::string localA = local(a);
  const ZipPackage package = ZipPackage::read(zipFile(localA + local(b), {central(a, 0), central(b, localA.size())}));
  EXPECT_EQ(package.part("a.xml"), "<a/>");
  EXPECT_EQ(package.part("b.xml"), "");
}

// As some writers of workbooks make every file: a 64-bit end record, and directory entries whose sizes and
// local header offset (`offsets`, one per entry) stand in their 64-bit extra field.
std::string zip64File(const std::string& locals, const std::vector<Entry>& entries,
                      const std::vector<std::uint64_t>& offsets) {
  std::string directory;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    put(directory, 0x02014b50, 4);
    put(directory, 45, 2);  // made by
    put(directory, 45, 2);  // needed
    put(directory, 0, 2);
    put(directory, e.method, 2);
    put(directory, 0, 4);
    put(directory, e.crc, 4);
    put(directory, 0xFFFFFFFF, 4);  // compressed size, in the extra field
    put(directory, 0xFFFFFFFF, 4);  // size, likewise
    put(directory, e.name.size(), 2);
    put(directory, 4 + 24, 2);  // extra field
    put(directory, 0, 2 + 2 + 2);
    put(directory, 0, 4);
    put(directory, 0xFFFFFFFF, 4);  // offset, likewise
    directory += e.name;
    put(directory, 0x0001, 2);
    put(directory, 24, 2);
    put(directory, e.size, 8);
    put(directory, e.data.size(), 8);
    put(directory, offsets[i], 8);
  }
  const std::string out = locals + directory;
  return out + end64Records(entries.size(), directory.size(), locals.size(), out.size());
}

TEST(ZipReading, SixtyFourBitFieldsAreReadAndChecked) {
  const Entry a = storedEntry("a.xml", "<a/>"), b = emptyBlocksEntry("b.xml", 3);
  const std::string localA = local(a);
  const std::string locals = localA + local(b);
  const ZipPackage package = ZipPackage::read(zip64File(locals, {a, b}, {0, localA.size()}));
  EXPECT_EQ(package.part("a.xml"), "<a/>");
  EXPECT_EQ(package.part("b.xml"), "");
  Entry again = a;
  again.name = "c.xml";
  EXPECT_EQ(readError(zip64File(locals, {a, b, again}, {0, localA.size(), 0})),
            "zip package damaged: parts a.xml and c.xml share their data");
}

// Entries of the directory that point at data another entry has: a small file would unpack the same
// data again and again, and keep its deflated bytes once per entry.
TEST(ZipReading, PartsThatShareTheirDataOrLieOutsideTheFileAreDamage) {
  const Entry empty = emptyBlocksEntry("a.xml", 20000);
  std::vector<std::string> manyNames{central(empty, 0)};
  for (Entry named = empty; manyNames.size() <= 300;) {
    // Appended, not "b" + text: GCC 12 at -O3 takes that for an overlapping copy (a false -Wrestrict).
    named.name = "b";
    named.name += std::to_string(manyNames.size());
    manyNames.push_back(central(named, 0));
  }
  // b.xml's local entry is the data of the stored a.xml: each part reads on its own.
  const Entry inner = storedEntry("b.xml", "<b/>");
  const Entry outer = storedEntry("a.xml", local(inner));
  const std::string nested = local(outer);
  const std::size_t innerOffset = nested.size() - outer.data.size();
  const Entry small = storedEntry("a.xml", "<a/>");
  const std::string smallLocal = local(small);

  const struct {
    const char* what;
    std::string bytes;
    const char* error;
  } cases[] = {
      {"300 entries naming one entry's empty blocks", zipFile(local(empty), manyNames),
       "zip package damaged: parts a.xml and b1 share their data"},
      {"an entry inside another's data", zipFile(nested, {central(outer, 0), central(inner, innerOffset)}),
       "zip package damaged: parts a.xml and b.xml share their data"},
      {"data reaching into the directory", zipFile(smallLocal, {central(small, 0, small.data.size() + 10)}),
       "zip package damaged: part a.xml lies outside the file"},
      {"a local header past the end", zipFile(smallLocal, {central(small, 0xFFFFFF00)}),
       "zip package damaged: part a.xml lies outside the file"},
      {"no local header", zipFile(smallLocal, {central(small, 4)}),
       "zip package damaged: part a.xml has no local header"},
  };
  for (const auto& c : cases) EXPECT_EQ(readError(c.bytes), c.error) << c.what;
  // Each of them read alone is sound.
  EXPECT_EQ(readError(zipFile(local(empty), {manyNames[0]})), "");
  EXPECT_EQ(readError(zipFile(nested, {central(outer, 0)})), "");
}

// The deflated bytes kept to write a part back unchanged count with the unpacked ones.
TEST(ZipReading, KeptDeflatedBytesCountAgainstTheBudget) {
  std::string text;
  for (int i = 0; text.size() < 200000; ++i) text += "<c r=\"A" + std::to_string(i * 7919 % 100003) + "\"/>";
  ZipPackage package;
  package.set("a.xml", text);
  package.set("b.xml", text);
  const std::string bytes = package.write();
  PackageLimits limits;
  limits.maxTotalSize = 2 * text.size() + (bytes.size() - 200) / 2;  // the parts fit, with their deflated bytes not
  EXPECT_EQ(readError(bytes, limits), "package part b.xml too large");
  limits.maxTotalSize = 2 * text.size() + bytes.size();
  EXPECT_EQ(readError(bytes, limits), "");
}

TEST(ZipReading, DataThatDoesNotMatchItsDirectoryEntryIsDamage) {
  Entry wrongCrc = storedEntry("a.xml", "<a/>");
  wrongCrc.crc ^= 1;
  Entry shortDeflate = emptyBlocksEntry("a.xml", 2);
  shortDeflate.data.resize(7);
  Entry tooLarge = storedEntry("a.xml", "<a/>");
  tooLarge.method = 8;
  tooLarge.data = std::string("\x01\x04\x00\xfb\xff", 5) + "<a/>";  // a stored deflate block of 4 bytes
  tooLarge.size = 3;
  const struct {
    const char* what;
    Entry entry;
    const char* error;
  } cases[] = {
      {"CRC-32", wrongCrc, "package part a.xml damaged: its CRC-32 does not match"},
      {"cut short", shortDeflate, "package part a.xml damaged: its data is cut short or larger than it says"},
      {"larger than said", tooLarge, "package part a.xml damaged: its data is cut short or larger than it says"},
  };
  for (const auto& c : cases) EXPECT_EQ(readError(zipFile(local(c.entry), {central(c.entry, 0)})), c.error) << c.what;
}

}  // namespace
}  // namespace zel::automation
