#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include <thread>
#include <vector>

#include "reports/automation/error.h"
#include "reports/automation/store.h"
#include "test_support.h"

namespace zel::automation {
namespace {

using test::readFile;
using test::TemporaryFolder;

TEST(NumberedStore, TakesTheFirstFreeNumber) {
  TemporaryFolder temp;
  const auto folder = temp.path() / "Отчеты";  // made on the first store
  EXPECT_EQ(storeNumbered(folder, "Отчет РП ОНК-140К", ".xlsx", "one"), folder / "Отчет РП ОНК-140К1.xlsx");
  EXPECT_EQ(storeNumbered(folder, "Отчет РП ОНК-140К", ".xlsx", "two"), folder / "Отчет РП ОНК-140К2.xlsx");
  std::filesystem::remove(folder / "Отчет РП ОНК-140К1.xlsx");
  EXPECT_EQ(storeNumbered(folder, "Отчет РП ОНК-140К", ".xlsx", "three"), folder / "Отчет РП ОНК-140К1.xlsx");
  EXPECT_EQ(readFile(folder / "Отчет РП ОНК-140К1.xlsx"), "three");
  EXPECT_EQ(readFile(folder / "Отчет РП ОНК-140К2.xlsx"), "two");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 2);  // no temporary left
}

TEST(NumberedStore, NeverReplacesAFileWhenReportsStoreAtOnce) {
  TemporaryFolder temp;
  constexpr int kReports = 8;
  std::vector<std::filesystem::path> stored(kReports);
  std::vector<std::thread> threads;
  for (int i = 0; i < kReports; ++i)
    threads.emplace_back([&, i] { stored[i] = storeNumbered(temp.path(), "R", ".xlsx", std::to_string(i)); });
  for (auto& t : threads) t.join();
  for (int i = 0; i < kReports; ++i) EXPECT_EQ(readFile(stored[i]), std::to_string(i));
  // Appended rather than "R" + string: GCC 12 at -O3 reports a false -Wrestrict inside the latter.
  for (int n = 1; n <= kReports; ++n)
    EXPECT_TRUE(std::filesystem::exists(temp.path() / std::string("R").append(std::to_string(n)).append(".xlsx")));
}

std::vector<std::string> namesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(NumberedStore, RemovesTemporariesThatAKilledStoreLeftButNotOnesInUse) {
  TemporaryFolder temp;
  test::writeFile(temp.path() / ".zel-store-a1B2c3", "killed before its rename");
  test::writeFile(temp.path() / ".zel-store-not-a-temporary", "not of the store's pattern");
  test::writeFile(temp.path() / ".zel-store-Xy9Zz0", "being written");
  const int writing = ::open((temp.path() / ".zel-store-Xy9Zz0").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(writing, 0);
  ASSERT_EQ(::flock(writing, LOCK_EX), 0);
  storeNumbered(temp.path(), "R", ".xlsx", "x");
  EXPECT_EQ(namesIn(temp.path()),
            (std::vector<std::string>{".zel-store-Xy9Zz0", ".zel-store-not-a-temporary", "R1.xlsx"}));
  ::close(writing);
}

TEST(NumberedStore, NamesThatFitTheFileSystemAreStoredWithoutADot) {
  const struct {
    std::string stem;
    std::string stored;
  } cases[] = {
      {".", "1.xlsx"},
      {"..Отчет", "Отчет1.xlsx"},
      // 255 bytes with the number and the extension: the longest name a folder takes.
      {std::string(249, 'a'), std::string(249, 'a') + "1.xlsx"},
  };
  for (const auto& c : cases) {
    TemporaryFolder temp;
    EXPECT_EQ(storeNumbered(temp.path(), c.stem, ".xlsx", "x"), temp.path() / c.stored) << c.stem;
    EXPECT_EQ(namesIn(temp.path()), std::vector<std::string>{c.stored});
  }
}

TEST(NumberedStore, FailuresSayWhichFile) {
  TemporaryFolder temp;
  test::writeFile(temp.path() / "file", "x");
  try {
    storeNumbered(temp.path() / "file" / "Отчеты", "R", ".xlsx", "x");
    FAIL();
  } catch (const AutomationError& e) {
    EXPECT_NE(std::string(e.what()).find("cannot create folder " + (temp.path() / "file" / "Отчеты").string()),
              std::string::npos)
        << e.what();
  }
}

TEST(NumberedStore, FullDiskIsAnError) {
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (full < 0) GTEST_SKIP() << "no /dev/full";
  try {
    detail::writeWhole(full, std::string(100000, 'x'), "/reports/R1.xlsx");
    ADD_FAILURE();
  } catch (const AutomationError& e) {
    EXPECT_STREQ(e.what(), "cannot store /reports/R1.xlsx: No space left on device (the disk is full)");
    EXPECT_EQ(e.kind(), AutomationError::Kind::StoreFailed);
    EXPECT_EQ(e.place(), "/reports/R1.xlsx");
    EXPECT_EQ(e.number(), std::uint64_t{ENOSPC});
  }
  ::close(full);
}

}  // namespace
}  // namespace zel::automation
