// Where the read-only data and the steel listings go: the build folder, an
// installed program, the user's data folder from the environment, and the
// probe of the real file system.

#include "state/DataFolders.h"

#include <gtest/gtest.h>

#include "support/CaseNames.h"
#include "support/TestFolder.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

using gasflow::testing_support::PrintTo; // test cases print as their names

using namespace gasflow::state;

// A file system described by two sets of folders.
FolderProbe Probe(std::set<std::string> folders, std::set<std::string> writable) {
    // Each lambda captures its set by value, so the returned probe stays usable after the
    // arguments are gone. Lookup is by exact text: a folder listed without its trailing slash
    // would not match a query that has one.
    return FolderProbe{[folders](const std::string& f) { return folders.count(f) != 0; },
                       [writable](const std::string& f) { return writable.count(f) != 0; }};
}

struct ResolveCase {
    const char* name;
    const char* executable;
    std::set<std::string> folders;  // folders that exist
    // Independent of the set above: a folder listed there but not here stands for a read-only one.
    std::set<std::string> writable; // folders a file can be created in
    FolderEnvironment environment;
    const char* dataDir;
    const char* listingDir;
};

class ResolveDataFoldersTest : public testing::TestWithParam<ResolveCase> {};

TEST_P(ResolveDataFoldersTest, FindsTheDataAndTheListingFolder) {
    const ResolveCase& c = GetParam();
    const DataFolders folders =
        ResolveDataFolders(c.executable, c.environment, Probe(c.folders, c.writable));
    EXPECT_EQ(folders.dataDir, c.dataDir);
    EXPECT_EQ(folders.listingDir, c.listingDir);
}

// Only the home folder is set, so listings that cannot go beside the program are expected under
// /home/иван/.local/share/gasflow/.
const FolderEnvironment kUser{"", "/home/иван", ""};

// The rows pin an order of choice. An existing Data folder beside the executable supplies the
// data; otherwise bin gives way to share/gasflow, so /opt/gf/bin/gasflow reads
// /opt/gf/share/gasflow/. Listings stay in that Data folder only if it is writable, else they go
// to the user's folder, where an absolute first environment value beats the home folder and a
// relative one is skipped. With no usable user folder the program's own Data path is returned,
// even though the probe reports it as neither existing nor writable.
const ResolveCase kResolveCases[] = {
    {"BuildFolderKeepsEverythingBesideTheProgram",
     "/src/build/bin/gasflow-calc",
     {"/src/build/bin/Data/"},
     {"/src/build/bin/Data/"},
     kUser,
     "/src/build/bin/Data/",
     "/src/build/bin/Data/"},
    {"InstalledProgramReadsShareAndWritesHome",
     "/usr/bin/gasflow-calc",
     {},
     {},
     kUser,
     "/usr/share/gasflow/",
     "/home/иван/.local/share/gasflow/"},
    {"InstalledUnderAnotherPrefix",
     "/opt/gf/bin/gasflow",
     {},
     {},
     kUser,
     "/opt/gf/share/gasflow/",
     "/home/иван/.local/share/gasflow/"},
    {"ReadOnlyDataBesideTheProgramIsStillRead",
     "/mnt/cd/gasflow.exe",
     {"/mnt/cd/Data/"},
     {},
     kUser,
     "/mnt/cd/Data/",
     "/home/иван/.local/share/gasflow/"},
    {"XdgDataHomeWins",
     "/usr/bin/gasflow",
     {},
     {},
     {"/data/u", "/home/u", ""},
     "/usr/share/gasflow/",
     "/data/u/gasflow/"},
    {"XdgDataHomeWithTrailingSlash",
     "/usr/bin/gasflow",
     {},
     {},
     {"/data/u/", "/home/u", ""},
     "/usr/share/gasflow/",
     "/data/u/gasflow/"},
    {"RelativeXdgDataHomeIsIgnored",
     "/usr/bin/gasflow",
     {},
     {},
     {"data", "/home/u", ""},
     "/usr/share/gasflow/",
     "/home/u/.local/share/gasflow/"},
    {"RelativeHomeIsIgnoredToo",
     "/usr/bin/gasflow",
     {},
     {},
     {"data", ".", ""},
     "/usr/share/gasflow/",
     "/usr/bin/Data/"},
    {"WindowsLocalAppData",
     "/usr/bin/gasflow",
     {},
     {},
     {"", "", "C:\\Users\\Иван\\AppData\\Local"},
     "/usr/share/gasflow/",
     "C:/Users/Иван/AppData/Local/gasflow/"},
    {"NoUserFolderKeepsTheProgramsOwn",
     "/usr/bin/gasflow",
     {},
     {},
     {"", "", ""},
     "/usr/share/gasflow/",
     "/usr/bin/Data/"},
};

// The row name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ResolveDataFoldersTest, testing::ValuesIn(kResolveCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DataFoldersTest, ProgramFolderIsTheExecutablesFolder) {
    // The parent step has to be folded away: /usr/lib/../bin becomes /usr/bin/.
    const DataFolders folders = ResolveDataFolders("/usr/lib/../bin/gasflow", kUser, Probe({}, {}));
    EXPECT_EQ(folders.programDir, "/usr/bin/");
}

// The real file system: a folder the program may write, one that is missing,
// and the probe leaves nothing behind.
TEST(DataFoldersTest, FileSystemProbeTellsWritableFolders) {
    const std::filesystem::path folder = gasflow::testing_support::FreshTestFolder("state");
    const std::string text = folder.generic_string() + "/";
    const FolderProbe probe = FileSystemProbe();
    EXPECT_TRUE(probe.isDirectory(text));
    EXPECT_TRUE(probe.isWritable(text));
    // This must run before the test writes its own file below, or the folder would not be empty.
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    EXPECT_FALSE(probe.isDirectory(text + "нет такой папки/"));
    EXPECT_FALSE(probe.isWritable(text + "нет такой папки/"));
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // next check and can be deleted.
    std::ofstream(folder / "file") << "x";
    // An existing path that is a regular file must not count as a folder.
    EXPECT_FALSE(probe.isDirectory(text + "file/"));
    std::filesystem::remove_all(folder);
}

} // namespace
