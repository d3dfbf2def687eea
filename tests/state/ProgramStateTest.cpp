// A fresh calculation state, and the folders derived from the executable's path.

#include "state/ProgramState.h"
#include "run/CalcState.h"
#include "state/DataFolders.h"

#include <gtest/gtest.h>

#include "support/CaseNames.h"

#include <filesystem>
#include <ostream>
#include <string>

namespace {

using gasflow::testing_support::PrintTo; // test cases print as their names

using namespace gasflow::state;

TEST(CalcStateTest, StartsWithEverySlotZeroBothFlagsFalseAndNoFolders) {
    const gasflow::calc::CalcState fresh;
    for (double value : fresh.ParamVector) {
        EXPECT_EQ(value, 0.0);
    }
    EXPECT_FALSE(fresh.ParamFileOpen);
    EXPECT_FALSE(fresh.ResultsReady);
    EXPECT_TRUE(fresh.ProgramDir.empty());
    EXPECT_TRUE(fresh.DataDir.empty());
    EXPECT_TRUE(fresh.ListingDir.empty());
}

struct FolderCase {
    const char* name;
    const char* executable;
    const char* programDir;
};

class ProgramFoldersTest : public testing::TestWithParam<FolderCase> {};

// A program whose "Data/" beside it can be written keeps everything there.
TEST_P(ProgramFoldersTest, DataFolderLiesBesideTheExecutable) {
    const FolderCase& c = GetParam();
    const FolderProbe writableData{[](const std::string&) { return true; },
                                   [](const std::string&) { return true; }};
    const DataFolders folders =
        ResolveDataFolders(c.executable, FolderEnvironment{"/xdg", "/home/u", ""}, writableData);
    EXPECT_EQ(folders.programDir, c.programDir);
    EXPECT_EQ(folders.dataDir, std::string(c.programDir) + "Data/");
    EXPECT_EQ(folders.listingDir, folders.dataDir);
}

const FolderCase kFolderCases[] = {
    {"AbsolutePath", "/opt/gasflow/bin/gasflow-calc", "/opt/gasflow/bin/"},
    {"DotSegmentsResolved", "/opt/gasflow/tools/../bin/./gasflow", "/opt/gasflow/bin/"},
    {"CyrillicFolder", "/home/инженер/Расход/gasflow", "/home/инженер/Расход/"},
    {"ProgramInRoot", "/gasflow", "/"},
};

INSTANTIATE_TEST_SUITE_P(Folders, ProgramFoldersTest, testing::ValuesIn(kFolderCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The real file system: a relative path is taken from the current folder, and
// a writable "Data/" beside the program holds both the data and the listings.
TEST(ProgramFolders, RelativeExecutablePathIsTakenFromTheCurrentFolder) {
    // Inside the current folder, so that a relative path reaches it on every
    // platform (the temporary folder may lie on another drive).
    const std::filesystem::path relative = "relative-program-test";
    const std::filesystem::path folder = std::filesystem::current_path() / relative;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "bin" / "Data");
    gasflow::calc::CalcState S;
    gasflow::calc::SetProgramFolders(S, (relative / "bin" / "gasflow").generic_string());
    const std::string expected =
        std::filesystem::weakly_canonical(folder / "bin").generic_string() + "/";
    EXPECT_EQ(std::filesystem::weakly_canonical(S.ProgramDir).generic_string() + "/", expected);
    EXPECT_EQ(S.DataDir, S.ProgramDir + "Data/");
    EXPECT_EQ(S.ListingDir, S.DataDir);
    std::filesystem::remove_all(folder);
}

} // namespace
