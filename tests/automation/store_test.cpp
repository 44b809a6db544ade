/*
 * Tests storeNumbered, which puts report bytes into a folder under the first free name of the form
 * stem, number, extension. It writes to a temporary file and then gives that file its name. The
 * tests use a TemporaryFolder for each case. StoreCallsSeam replaces the process-wide
 * detail::storeCalls table, so that chosen write, fsync, close, rename or link calls fail with a
 * given errno or are only counted; its destructor puts the system calls back. The checks cover the
 * number chosen, concurrent stores, leftover temporaries, stems with dots, the error kinds and
 * places, and exactly which files remain afterwards.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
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
  // Removing R1 makes 1 the lowest free number again, so the third store takes 1 rather than 3.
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
  // Every returned path still holds its own thread's content, so no two stores ended on the same
  // name.
  for (int i = 0; i < kReports; ++i) EXPECT_EQ(readFile(stored[i]), std::to_string(i));
  // Appended rather than "R" + string: GCC 12 at -O3 reports a false -Wrestrict inside the latter.
  for (int n = 1; n <= kReports; ++n)
    EXPECT_TRUE(std::filesystem::exists(temp.path() / std::string("R").append(std::to_string(n)).append(".xlsx")));
}

std::vector<std::string> namesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  // Sorted so the comparisons do not depend on directory iteration order.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(NumberedStore, RemovesTemporariesThatAKilledStoreLeftButNotOnesInUse) {
  TemporaryFolder temp;
  test::writeFile(temp.path() / ".zel-store-a1B2c3", "killed before its rename");
  test::writeFile(temp.path() / ".zel-store-not-a-temporary", "not of the store's pattern");
  // This name fits the store's temporary pattern, like the one above it, but the exclusive flock
  // taken below marks it as in use, so the store must leave it.
  test::writeFile(temp.path() / ".zel-store-Xy9Zz0", "being written");
  const int writing = ::open((temp.path() / ".zel-store-Xy9Zz0").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(writing, 0);
  ASSERT_EQ(::flock(writing, LOCK_EX), 0);
  storeNumbered(temp.path(), "R", ".xlsx", "x");
  // Only the unlocked temporary that fits the pattern is removed.
  EXPECT_EQ(namesIn(temp.path()),
            (std::vector<std::string>{".zel-store-Xy9Zz0", ".zel-store-not-a-temporary", "R1.xlsx"}));
  ::close(writing);
}

// Leading dots of the stem are dropped: "." becomes an empty stem, so the file is "1.xlsx".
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

TEST(NumberedStore, AFolderThatCannotBeMadeIsNamed) {
  TemporaryFolder temp;
  // A plain file where a folder component is expected makes the folder creation fail with ENOTDIR.
  test::writeFile(temp.path() / "file", "x");
  try {
    storeNumbered(temp.path() / "file" / "Отчеты", "R", ".xlsx", "x");
    FAIL();
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.kind(), AutomationError::Kind::FolderFailed);
    EXPECT_EQ(e.place(), (temp.path() / "file" / "Отчеты").string());
    EXPECT_EQ(e.number(), std::uint64_t{ENOTDIR});
  }
}

// The system calls of stores made to fail or counted: the nth call of a kind (every one for 0) fails with an
// error; the system's calls are back when it ends.
class StoreCallsSeam {
 public:
  // kCalls is the number of call kinds and sizes counts_.
  enum Call { Write, Fsync, Close, Rename, Link, kCalls };
  struct Failure {
    Call call;
    int nth;
    int error;
  };

  // The lambdas capture nothing, so they reach the failures and counts through static members; the
  // constructor resets both because they are shared.
  explicit StoreCallsSeam(std::vector<Failure> failures = {}) {
    failures_ = std::move(failures);
    counts_ = {};
    detail::storeCalls() = {
        [](int fd, const void* bytes, std::size_t size) -> ssize_t {
          return fails(Write) ? -1 : detail::systemStoreCalls().write(fd, bytes, size);
        },
        [](int fd) { return fails(Fsync) ? -1 : detail::systemStoreCalls().fsync(fd); },
        [](int fd) {
          // An injected close failure still really closes the descriptor, then restores the errno
          // that fails() set, since the real close may change it.
          if (!fails(Close)) return detail::systemStoreCalls().close(fd);
          const int error = errno;
          detail::systemStoreCalls().close(fd);  // the descriptor goes all the same
          errno = error;
          return -1;
        },
        [](const char* from, const char* to) {
          return fails(Rename) ? -1 : detail::systemStoreCalls().renameNoReplace(from, to);
        },
        [](const char* from, const char* to) { return fails(Link) ? -1 : detail::systemStoreCalls().link(from, to); },
    };
  }
  ~StoreCallsSeam() { detail::storeCalls() = detail::systemStoreCalls(); }
  StoreCallsSeam(const StoreCallsSeam&) = delete;
  // Copies are deleted so each replacement of the table is undone exactly once.
  StoreCallsSeam& operator=(const StoreCallsSeam&) = delete;

  static int count(Call call) { return counts_[call]; }

 private:
  static bool fails(Call call) {
    // The count is raised before the check, so nth is 1-based. For example, {Fsync, 2} lets the
    // first fsync succeed and fails the second.
    ++counts_[call];
    for (const Failure& f : failures_) {
      if (f.call == call && (f.nth == 0 || f.nth == counts_[call])) {
        errno = f.error;
        return true;
      }
    }
    return false;
  }
  static inline std::vector<Failure> failures_;
  static inline std::array<int, kCalls> counts_{};
};

TEST(NumberedStore, EveryFailureSaysWhatIsTrueOfTheFolderAfterwards) {
  using Kind = AutomationError::Kind;
  using Seam = StoreCallsSeam;
  const struct {
    const char* what;
    Seam::Failure failure;
    Kind kind;
  } cases[] = {
      {"a full disk", {Seam::Write, 1, ENOSPC}, Kind::StoreFailed},
      {"the file not synced", {Seam::Fsync, 1, EIO}, Kind::StoreFailed},
      {"the file not closed", {Seam::Close, 1, EIO}, Kind::StoreFailed},
      {"the name not given", {Seam::Rename, 1, EACCES}, Kind::StoreFailed},
      // Once the file has its name, it is stored, and the failure says so.
      {"the folder not synced", {Seam::Fsync, 2, EIO}, Kind::StoredUnconfirmed},
      {"the lock not let go", {Seam::Close, 2, EIO}, Kind::StoredUnconfirmed},
  };
  for (const auto& c : cases) {
    TemporaryFolder temp;
    // With R1 taken, every case attempts R2.
    test::writeFile(temp.path() / "R1.xlsx", "another report");
    const Seam seam({c.failure});
    try {
      storeNumbered(temp.path(), "R", ".xlsx", "report");
      ADD_FAILURE() << c.what;
    } catch (const AutomationError& e) {
      EXPECT_EQ(e.kind(), c.kind) << c.what;
      // The file attempted, with its number.
      EXPECT_EQ(e.place(), (temp.path() / "R2.xlsx").string()) << c.what;
      EXPECT_EQ(e.number(), static_cast<std::uint64_t>(c.failure.error)) << c.what;
    }
    const bool stored = c.kind == Kind::StoredUnconfirmed;
    const std::vector<std::string> left =
        stored ? std::vector<std::string>{"R1.xlsx", "R2.xlsx"} : std::vector<std::string>{"R1.xlsx"};
    EXPECT_EQ(namesIn(temp.path()), left) << c.what;
    if (stored) {
      EXPECT_EQ(readFile(temp.path() / "R2.xlsx"), "report") << c.what;
    }
    EXPECT_EQ(readFile(temp.path() / "R1.xlsx"), "another report") << c.what;
  }
}

TEST(NumberedStore, WithoutAnExclusiveRenameAHardLinkGivesTheName) {
  TemporaryFolder temp;
  test::writeFile(temp.path() / "R1.xlsx", "another report");
  // Rename fails every time (nth 0), so the name has to come from link.
  const StoreCallsSeam seam({{StoreCallsSeam::Rename, 0, EINVAL}});
  EXPECT_EQ(storeNumbered(temp.path(), "R", ".xlsx", "report"), temp.path() / "R2.xlsx");
  EXPECT_EQ(namesIn(temp.path()), (std::vector<std::string>{"R1.xlsx", "R2.xlsx"}));
  EXPECT_EQ(readFile(temp.path() / "R2.xlsx"), "report");
}

TEST(NumberedStore, AFileSystemWithNeitherExclusiveWayStoresNothing) {
  TemporaryFolder temp;
  test::writeFile(temp.path() / "R1.xlsx", "another report");
  // With both rename and link failing, nothing is stored and no temporary remains.
  const StoreCallsSeam seam({{StoreCallsSeam::Rename, 0, EINVAL}, {StoreCallsSeam::Link, 0, EPERM}});
  try {
    storeNumbered(temp.path(), "R", ".xlsx", "report");
    ADD_FAILURE();
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.kind(), AutomationError::Kind::NoExclusiveStore);
    EXPECT_EQ(e.place(), (temp.path() / "R2.xlsx").string());
  }
  EXPECT_EQ(namesIn(temp.path()), std::vector<std::string>{"R1.xlsx"});
}

TEST(NumberedStore, TheFreeNumberIsFoundWithoutTryingNamesOneByOne) {
  TemporaryFolder temp;
  for (int n = 1; n <= 40; ++n)
    if (n != 7) test::writeFile(temp.path() / std::string("R").append(std::to_string(n)).append(".xlsx"), "x");
  // Names that this store never makes do not take a number.
  for (const char* other : {"R07.xlsx", "R+7.xlsx", "R-7.xlsx", "Rx.xlsx", "R.xlsx", "R7.xls"})
    test::writeFile(temp.path() / other, "x");
  const StoreCallsSeam seam;
  EXPECT_EQ(storeNumbered(temp.path(), "R", ".xlsx", "a"), temp.path() / "R7.xlsx");
  // The seam injects no failures here and only counts. One rename per store shows the number was
  // chosen before renaming, not found by trying R1, R2 and onward.
  EXPECT_EQ(StoreCallsSeam::count(StoreCallsSeam::Rename), 1);
  // Only R1 to R40 fill the numbers, so after R7 the next free one is R41.
  EXPECT_EQ(storeNumbered(temp.path(), "R", ".xlsx", "b"), temp.path() / "R41.xlsx");
  EXPECT_EQ(StoreCallsSeam::count(StoreCallsSeam::Rename), 2);
}

TEST(NumberedStore, ANameTakenWhileTheReportIsWrittenIsLeftAlone) {
  TemporaryFolder temp;
  const auto stored = storeNumbered(temp.path(), "R", ".xlsx", [&](ByteSink& sink) {
    // R1 appears while the report is still being written, after the folder was already looked at;
    // the store does not replace it and takes R2.
    test::writeFile(temp.path() / "R1.xlsx", "stored by another process meanwhile");
    sink.write("report");
  });
  EXPECT_EQ(stored, temp.path() / "R2.xlsx");
  EXPECT_EQ(readFile(temp.path() / "R1.xlsx"), "stored by another process meanwhile");
  EXPECT_EQ(readFile(stored), "report");
}

}  // namespace
}  // namespace zel::automation
