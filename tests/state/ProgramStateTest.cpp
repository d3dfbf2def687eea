// A fresh calculation state, and the folders derived from the executable's path.

#include "run/CalcState.h"

#include <gtest/gtest.h>

#include "support/CaseNames.h"

#include <filesystem>
#include <ostream>
#include <string>

namespace {

using gasflow::testing_support::PrintTo; // test cases print as their names

using namespace gasflow::calc;

TEST(CalcStateTest, StartsWithEverySlotZeroBothFlagsFalseAndNoFolders) {
    const CalcState fresh;
    for (double value : fresh.ParamVector) {
        EXPECT_EQ(value, 0.0);
    }
    EXPECT_FALSE(fresh.ParamFileOpen);
    EXPECT_FALSE(fresh.ResultsReady);
    EXPECT_TRUE(fresh.ProgramDir.empty());
    EXPECT_TRUE(fresh.DataDir.empty());
}

struct FolderCase {
    const char* name;
    const char* executable;
    const char* programDir;
};

class ProgramFoldersTest : public testing::TestWithParam<FolderCase> {
protected:
    CalcState S;
};

TEST_P(ProgramFoldersTest, DataFolderLiesBesideTheExecutable) {
    const FolderCase& c = GetParam();
    SetProgramFolders(S, c.executable);
    EXPECT_EQ(S.ProgramDir, c.programDir);
    EXPECT_EQ(S.DataDir, std::string(c.programDir) + "Data/");
}

const FolderCase kFolderCases[] = {
    {"AbsolutePath", "/opt/gasflow/bin/gasflow-calc", "/opt/gasflow/bin/"},
    {"DotSegmentsResolved", "/opt/gasflow/tools/../bin/./gasflow", "/opt/gasflow/bin/"},
    {"CyrillicFolder", "/home/инженер/Расход/gasflow", "/home/инженер/Расход/"},
    {"ProgramInRoot", "/gasflow", "/"},
};

INSTANTIATE_TEST_SUITE_P(Folders, ProgramFoldersTest, testing::ValuesIn(kFolderCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProgramFolders, RelativeExecutablePathIsTakenFromTheCurrentFolder) {
    const gasflow::state::ProgramFolders folders = gasflow::state::ProgramFoldersOf("bin/gasflow");
    std::string expected = (std::filesystem::current_path() / "bin").generic_string() + "/";
    EXPECT_EQ(folders.ProgramDir, expected);
    EXPECT_EQ(folders.DataDir, expected + "Data/");
}

} // namespace
