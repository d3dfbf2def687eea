// The program-wide state: the folders derived from the executable's path and
// the return to the values at program start.

#include "state/ProgramState.h"

#include <gtest/gtest.h>

#include "support/CaseNames.h"

#include <filesystem>
#include <ostream>
#include <string>

namespace {

using gasflow::testing_support::PrintTo; // test cases print as their names

using namespace gasflow::state;

class ProgramStateTest : public testing::Test {
protected:
    void SetUp() override { ResetProgramState(); }
    void TearDown() override { ResetProgramState(); }
};

TEST_F(ProgramStateTest, StartsWithEverySlotZeroAndBothFlagsFalse) {
    ParamVector[slot::Standard] = 1.0;
    ParamVector[99] = -3.5;
    ParamFileOpen = true;
    ResultsReady = true;
    ProgramDir = "/x/";
    DataDir = "/x/Data/";

    ResetProgramState();

    for (double value : ParamVector) {
        EXPECT_EQ(value, 0.0);
    }
    EXPECT_FALSE(ParamFileOpen);
    EXPECT_FALSE(ResultsReady);
    EXPECT_TRUE(ProgramDir.empty());
    EXPECT_TRUE(DataDir.empty());
}

struct FolderCase {
    const char* name;
    const char* executable;
    const char* programDir;
};

class ProgramFoldersTest : public ProgramStateTest,
                           public testing::WithParamInterface<FolderCase> {};

TEST_P(ProgramFoldersTest, DataFolderLiesBesideTheExecutable) {
    const FolderCase& c = GetParam();
    SetProgramFolders(c.executable);
    EXPECT_EQ(ProgramDir, c.programDir);
    EXPECT_EQ(DataDir, std::string(c.programDir) + "Data/");
}

const FolderCase kFolderCases[] = {
    {"AbsolutePath", "/opt/gasflow/bin/gasflow-calc", "/opt/gasflow/bin/"},
    {"DotSegmentsResolved", "/opt/gasflow/tools/../bin/./gasflow", "/opt/gasflow/bin/"},
    {"CyrillicFolder", "/home/инженер/Расход/gasflow", "/home/инженер/Расход/"},
    {"ProgramInRoot", "/gasflow", "/"},
};

INSTANTIATE_TEST_SUITE_P(Folders, ProgramFoldersTest, testing::ValuesIn(kFolderCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgramStateTest, RelativeExecutablePathIsTakenFromTheCurrentFolder) {
    SetProgramFolders("bin/gasflow");
    std::string expected = (std::filesystem::current_path() / "bin").generic_string() + "/";
    EXPECT_EQ(ProgramDir, expected);
    EXPECT_EQ(DataDir, expected + "Data/");
}

} // namespace
