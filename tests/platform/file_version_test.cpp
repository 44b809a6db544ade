/*
 * Tests the search for a fixed file-info version structure in raw bytes and the queries built on
 * it. findFileVersionMS scans a buffer for the structure that fixedFileInfoBytes produces and
 * returns its most significant version word, with major in the high 16 bits and minor in the low.
 * queryFileVersionMS does the same for a path, and kNoFileVersion marks data or files that hold no
 * whole structure. splitVersionWord and versionText turn the word into numbers and text.
 */
#include "platform/file_version.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <random>
#include <vector>

namespace zel::platform {
namespace {

using Bytes = std::vector<unsigned char>;

// The same seed always gives the same bytes, so a failing case repeats exactly.
Bytes garbage(std::size_t size, unsigned seed) {
  std::mt19937 generator(seed);
  std::uniform_int_distribution<int> byte(0, 255);
  Bytes bytes(size);
  for (auto& b : bytes) b = static_cast<unsigned char>(byte(generator));
  return bytes;
}

void append(Bytes& bytes, const FixedFileInfoBytes& info) { bytes.insert(bytes.end(), info.begin(), info.end()); }

TEST(FindFileVersion, FindsTheStructureAnywhereInTheData) {
  // The odd length puts the structure at an unaligned offset, with more random bytes after it.
  Bytes data = garbage(1001, 1);
  append(data, fixedFileInfoBytes(5, 3, 0, 0));
  const Bytes tail = garbage(77, 2);
  data.insert(data.end(), tail.begin(), tail.end());
  EXPECT_EQ(findFileVersionMS(data), 0x00050003u);
}

TEST(FindFileVersion, SkipsASignatureWithoutTheStructureVersion) {
  // The signature bytes as they stand in machine code, followed by something else.
  Bytes data = {0x3D, 0xBD, 0x04, 0xEF, 0xFE, 0x75, 0x10, 0x00, 0x00};
  // The scan must move past the earlier partial match and still find the whole structure that
  // follows.
  append(data, fixedFileInfoBytes(7, 12, 1, 2));
  EXPECT_EQ(findFileVersionMS(data), 0x0007000Cu);
}

TEST(FindFileVersion, DataWithoutAWholeStructureHasNoVersion) {
  const FixedFileInfoBytes info = fixedFileInfoBytes(5, 3, 0, 0);
  const Bytes cut(info.begin(), info.end() - 1);
  // Empty data, a partial signature, a structure one byte short and 64 KiB of random bytes all
  // lack a whole structure.
  const Bytes cases[] = {{}, {0xBD, 0x04, 0xEF}, cut, garbage(65536, 3)};
  for (const Bytes& data : cases) EXPECT_EQ(findFileVersionMS(data), kNoFileVersion) << data.size();
}

TEST(QueryFileVersion, ReadsOurOwnExecutable) {
  // The path and the expected numbers are macros supplied by the build.
  const VersionNumbers numbers = splitVersionWord(queryFileVersionMS(QStringLiteral(ZEL_EXECUTABLE)));
  EXPECT_EQ(numbers.major, ZEL_VERSION_MAJOR);
  EXPECT_EQ(numbers.minor, ZEL_VERSION_MINOR);
}

TEST(QueryFileVersion, FilesWithoutVersionGiveAllOnes) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const auto write = [&](const QString& name, const Bytes& bytes) {
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    return file.fileName();
  };
  // Covers a missing path, an empty file, a short prefix, a large random file and a directory.
  const QString paths[] = {dir.filePath(QStringLiteral("missing")), write(QStringLiteral("empty"), {}),
                           write(QStringLiteral("short"), {0xBD, 0x04, 0xEF, 0xFE, 0, 0, 1, 0}),
                           write(QStringLiteral("garbage"), garbage(200000, 4)), dir.path()};
  for (const QString& path : paths) EXPECT_EQ(queryFileVersionMS(path), kNoFileVersion) << path.toStdString();
}

TEST(VersionNumbers, AreTheSignedQuotientAndRemainderBy65536) {
  struct Case {
    std::uint32_t word;
    int major;
    int minor;
    const char* text;
  };
  // The word is read as a signed 32-bit integer and divided by 65536, truncating toward zero. For
  // example, 0x80000003 is -2147483645, which gives -32767 with remainder -65533, and all ones
  // gives 0 and -1.
  const Case cases[] = {
      {0x00050003, 5, 3, "5.3"},
      {kNoFileVersion, 0, -1, "0.-1"},
      {0x80000000, -32768, 0, "-32768.0"},
      {0x80000003, -32767, -65533, "-32767.-65533"},
      {0x7FFFFFFF, 32767, 65535, "32767.65535"},
  };
  for (const Case& c : cases) {
    const VersionNumbers numbers = splitVersionWord(c.word);
    EXPECT_EQ(numbers.major, c.major) << std::hex << c.word;
    EXPECT_EQ(numbers.minor, c.minor) << std::hex << c.word;
    EXPECT_EQ(versionText(c.word), QString::fromLatin1(c.text));
  }
}

}  // namespace
}  // namespace zel::platform
