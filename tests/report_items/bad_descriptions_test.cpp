// Every file in bad_descriptions/ is a description that a report must refuse: its first line is the error
// text the interpreter must end with, the rest of the file is the description itself (so description line
// n is line n + 1 of the file). Each is interpreted against a generated ONK-160М image.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "reports/core/interpreter.h"
#include "tests/reports/recording_output.h"
#include "tools/samplegen/sample_image.h"

namespace zel::reports {
namespace {

struct BadDescription {
  std::filesystem::path path;
  std::string error;
  std::string description;
};

BadDescription readBadDescription(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t end = text.find('\n');
  return {path, text.substr(0, end), end == std::string::npos ? std::string() : text.substr(end + 1)};
}

TEST(BadDescriptions, EachEndsTheReportWithTheErrorItStates) {
  std::vector<std::filesystem::path> paths;
  for (const auto& entry : std::filesystem::directory_iterator(ZEL_BAD_DESCRIPTIONS)) paths.push_back(entry.path());
  std::sort(paths.begin(), paths.end());
  ASSERT_FALSE(paths.empty());
  const tools::SampleImage image = tools::makeSampleImage(formats::LimiterType::Onk160M, 7);
  for (const auto& path : paths) {
    const BadDescription bad = readBadDescription(path);
    test::ReaderFixture f(bad.description, image.bytes);
    f.ctx.typeText = "ОНК-160М";
    try {
      interpretDescription(f.ctx);
      ADD_FAILURE() << path.filename() << " gave no error";
    } catch (const DescriptionError& error) {
      EXPECT_EQ(error.what(), bad.error) << path.filename();
    }
  }
}

}  // namespace
}  // namespace zel::reports
