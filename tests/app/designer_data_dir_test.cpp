// Finding the designer data beside the executable: the installed layout, the build directory's
// link and a build directory inside the checkout, in that order, and a clear error otherwise.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "designer_data_dir.h"

namespace fs = std::filesystem;

namespace {

struct LookupCase {
  const char* what;
  std::vector<const char*> folders;  // made under the root; a name ending in /scenes marks data
  const char* exe_dir;
  const char* expected;  // relative to the root; nullptr: not found
};

void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.what; }

class DesignerDataDirTest : public ::testing::TestWithParam<LookupCase> {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("mw-data-lookup-" + std::to_string(::getpid()));
    fs::remove_all(root);
  }
  void TearDown() override { fs::remove_all(root); }
  fs::path root;
};

TEST_P(DesignerDataDirTest, FindsTheFirstFolderWithScenes) {
  const LookupCase& c = GetParam();
  for (const char* f : c.folders) fs::create_directories(root / f);
  fs::create_directories(root / c.exe_dir);
  auto found = mw::app::find_designer_data((root / c.exe_dir).string());
  if (!c.expected) {
    ASSERT_FALSE(found.ok()) << c.what << ": " << found.value();
    EXPECT_NE(found.error().find((root / "usr/share/marrowind/data").lexically_normal().string()), std::string::npos)
        << found.error();
    EXPECT_NE(found.error().find("--data DIR"), std::string::npos) << found.error();
    return;
  }
  ASSERT_TRUE(found.ok()) << c.what << ": " << found.error();
  EXPECT_EQ(*found, (root / c.expected).lexically_normal().string()) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, DesignerDataDirTest,
    ::testing::Values(
        LookupCase{"installed", {"usr/share/marrowind/data/scenes"}, "usr/bin", "usr/share/marrowind/data"},
        LookupCase{"installed wins over a data folder beside the binary",
                   {"usr/share/marrowind/data/scenes", "usr/bin/data/scenes"}, "usr/bin", "usr/share/marrowind/data"},
        LookupCase{"build directory link", {"out/data/scenes"}, "out", "out/data"},
        LookupCase{"build directory inside the checkout", {"src/data/scenes"}, "src/build", "src/data"},
        LookupCase{"a data folder without scenes is not the game's", {"usr/bin/data", "usr/data/scenes"}, "usr/bin",
                   "usr/data"},
        LookupCase{"nothing anywhere", {"usr/share/marrowind/data"}, "usr/bin", nullptr}));

}  // namespace
