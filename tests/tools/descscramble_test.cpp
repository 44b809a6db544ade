// The description tool as service engineers run it: what it accepts, what it refuses and what it leaves
// under the output's name when it cannot finish.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <variant>

#include "reports/core/scrambling.h"

namespace {

namespace fs = std::filesystem;

// The texts one after the other. Appended, not joined with "+": GCC 12 at -O3 takes "literal" + string for
// overlapping copies (a false -Wrestrict).
std::string joined(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (const std::string_view part : parts) text.append(part);
  return text;
}

class DescriptionTool : public testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / joined({"zel-scramble-test-", std::to_string(::getpid())});
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }

  static void write(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::size_t entries() const { return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {})); }

  // Runs the tool through the shell line `prefix` + tool + `arguments`; its exit code, its messages in `errors`.
  int run(const std::string& arguments, const std::string& prefix = "") {
    const std::string line =
        joined({prefix, "'" ZEL_SCRAMBLE_TOOL "' ", arguments, " 2>'", (folder / "errors").string(), "'"});
    const int status = std::system(line.c_str());
    errors = read(folder / "errors");
    fs::remove(folder / "errors");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string quoted(const char* name) const { return joined({"'", (folder / name).string(), "'"}); }

  fs::path folder;
  std::string errors;
};

const std::string kPlain = "0\tОтчет.xltx\r\n1\r\nЯ\t0x10\t0\tChar\t4\t1\t1\tA1\tA1\t\t\t\r\n";

TEST_F(DescriptionTool, AcceptsAUtf8SourceWithAByteOrderMark) {
  write(folder / "source.txt", joined({"\xEF\xBB\xBF", kPlain}));
  ASSERT_EQ(run(joined({"--utf8 ", quoted("source.txt"), " ", quoted("out.dll")})), 0) << errors;
  const std::string installed = read(folder / "out.dll");
  // Windows-1251, without the mark.
  EXPECT_EQ(zel::reports::DescrambleReportLibrary(installed),
            "0\t\xCE\xF2\xF7\xE5\xF2.xltx\r\n1\r\n\xDF\t0x10\t0\tChar\t4\t1\t1\tA1\tA1\t\t\t\r\n");
  EXPECT_EQ(entries(), 2u);  // no temporary left beside it
}

TEST_F(DescriptionTool, RefusalsNameTheLineFromZeroAndLeaveTheOutputAlone) {
  write(folder / "out.dll", "installed before");
  const struct {
    std::string source;
    std::string message;
  } cases[] = {
      {"0\ta\n1\nab\x01", "строка 2, столбец 3: байт 0x1"},
      {"0\ta\n1\n\xE2\x82\xAC\xE2\x80\xA8", "строка 2, столбец 2: знака нет в Windows-1251"},
      {std::string(zel::reports::kDescriptionSizeLimit + 1, 'a'), "1048577 байт, описание не больше 1048576 байт"},
  };
  for (const auto& c : cases) {
    write(folder / "source.txt", c.source);
    EXPECT_EQ(run(joined({"--utf8 ", quoted("source.txt"), " ", quoted("out.dll")})), 1);
    EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
    EXPECT_EQ(read(folder / "out.dll"), "installed before");
  }
}

TEST_F(DescriptionTool, RefusesASourceThatIsNotARegularFileWithoutWaiting) {
  ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
  fs::create_directory(folder / "folder");
  for (const char* source : {"fifo", "folder", "missing"}) {
    EXPECT_EQ(run(joined({quoted(source), " ", quoted("out.dll")}), "timeout 10 "), 1) << source;
    EXPECT_NE(errors.find("нет такого файла"), std::string::npos) << errors;
    EXPECT_FALSE(fs::exists(folder / "out.dll"));
  }
}

TEST_F(DescriptionTool, LeavesTheOldOutputWholeWhenTheDiskIsFull) {
  // A file size limit of 1 KB stands in for a full disk: writing past it fails with EFBIG.
  write(folder / "out.dll", "installed before");
  write(folder / "source.txt", joined({kPlain, std::string(4000, 'x')}));
  EXPECT_EQ(run(joined({quoted("source.txt"), " ", quoted("out.dll")}), "trap '' XFSZ; ulimit -f 1; "), 1);
  EXPECT_NE(errors.find("не записан: файл слишком велик"), std::string::npos) << errors;
  EXPECT_EQ(read(folder / "out.dll"), "installed before");
  EXPECT_EQ(entries(), 2u);  // the source and the old output: no temporary left
}

}  // namespace
