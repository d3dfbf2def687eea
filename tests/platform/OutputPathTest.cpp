// Outputs that would take the place of an input or of what is no regular
// file are refused before anything is written; a link is followed to its
// target; a streamed output takes its name only when complete.

#include "platform/OutputPath.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

#include "support/TestFolder.h"
#include "support/WriteErrors.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using namespace gasflow;
using namespace gasflow::platform;

// Checks output naming and replacement against real files, links and pipes in a scratch folder.
// The fixture sets up that folder with one input file for each test and removes it afterwards. The
// refusal test runs a table of names through CheckOutputPath and compares outcome and message; the
// other two write through WriteFileAtomically or StreamedReplacement and read the files back, the
// last also counting folder entries to spot leftovers. Injected write errors live outside the
// fixture, so they have to be cleared before the next ordinary write.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Counts the direct entries of the folder, whatever their kind, so a temporary file left beside
// the output shows up as one too many.
std::size_t EntryCount(const fs::path& folder) {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

class OutputPathTest : public testing::Test {
protected:
    void SetUp() override {
        dir = testing_support::FreshTestFolder("platform");
        input = dir / "Замер 1.kvr";
        WriteText(input, "parameters");
    }
    // Runs even after a failed assertion, so an injected error cannot reach the next test.
    // remove_all deletes links themselves and does not follow them.
    void TearDown() override {
        SetInjectedWriteError(0);
        fs::remove_all(dir);
    }
    fs::path dir;
    fs::path input;
};

// One hostile output name: how the folder is prepared, the name given, and
// the reason the refusal must carry ("" when the output is allowed).
struct HostileName {
    const char* name;
    std::function<fs::path(const fs::path& dir, const fs::path& input)> prepare;
    const char* reason;
    // Needed besides the #ifndef in the table: the symbolic link cases compile on Windows too and
    // are skipped there at run time.
    bool posixOnly;
};

TEST_F(OutputPathTest, RefusesEveryNameOfAnInputAndEveryNonRegularFile) {
    const HostileName cases[] = {
        {"the input itself", [](const fs::path&, const fs::path& in) { return in; },
         "It is the input file", false},
        {"the input through ./ and ..",
         [](const fs::path& d, const fs::path& in) {
             // sub has to exist, since POSIX resolves sub/.. through the real folder.
             fs::create_directory(d / "sub");
             return d / "sub" / ".." / "." / in.filename();
         },
         "It is the input file", false},
        {"a relative name of the input",
         [](const fs::path& d, const fs::path& in) {
             fs::current_path(d);
             return fs::path(in.filename());
         },
         "It is the input file", false},
        {"a symbolic link to the input",
         [](const fs::path& d, const fs::path& in) {
             fs::create_symlink(in, d / "link.xlsx");
             return d / "link.xlsx";
         },
         "It is the input file", true},
        {"a chain of links to the input",
         [](const fs::path& d, const fs::path& in) {
             fs::create_symlink(in, d / "one");
             // The relative target counts from the folder of the link, so two leads to one and
             // from there to the input.
             fs::create_symlink("one", d / "two");
             return d / "two";
         },
         "It is the input file", true},
        {"a hard link to the input",
         [](const fs::path& d, const fs::path& in) {
             // There is no link to follow here: both names are equal entries for one file, so only
             // the identity of the file, not its resolved path, gives it away.
             fs::create_hard_link(in, d / "hard.csv");
             return d / "hard.csv";
         },
         "It is the input file", false},
        {"a folder",
         [](const fs::path& d, const fs::path&) {
             fs::create_directory(d / "folder.xlsx");
             return d / "folder.xlsx";
         },
         "It is a folder", false},
        {"a link to a folder",
         [](const fs::path& d, const fs::path&) {
             fs::create_directory(d / "folder");
             fs::create_symlink(d / "folder", d / "to-folder.xlsx");
             return d / "to-folder.xlsx";
         },
         "It is a folder", true},
#ifndef _WIN32
        {"a FIFO",
         [](const fs::path& d, const fs::path&) {
             ::mkfifo((d / "fifo.xlsx").c_str(), 0600);
             // Opening a FIFO for writing normally blocks until a reader comes, so a check that
             // opened the output would hang here.
             return d / "fifo.xlsx";
         },
         "Not a regular file", true},
        {"a link to a FIFO",
         [](const fs::path& d, const fs::path&) {
             ::mkfifo((d / "fifo").c_str(), 0600);
             fs::create_symlink(d / "fifo", d / "to-fifo.csv");
             return d / "to-fifo.csv";
         },
         "Not a regular file", true},
        {"a device", [](const fs::path&, const fs::path&) { return fs::path("/dev/null"); },
         "Not a regular file", true},
        {"a link loop",
         [](const fs::path& d, const fs::path&) {
             fs::create_symlink("loop-b", d / "loop-a");
             fs::create_symlink("loop-a", d / "loop-b");
             return d / "loop-a";
         },
         "symbolic link", true},
#endif
        {"a new file", [](const fs::path& d, const fs::path&) { return d / "Отчёт 1.xlsx"; }, "",
         false},
        {"another regular file",
         [](const fs::path& d, const fs::path&) {
             WriteText(d / "old.csv", "old");
             return d / "old.csv";
         },
         "", false},
    };
    const fs::path cwd = fs::current_path();
    for (const HostileName& c : cases) {
        SCOPED_TRACE(c.name);
#ifdef _WIN32
        if (c.posixOnly) {
            continue;
        }
#endif
        // input keeps the path built in SetUp, so the folder must come back under the same path
        // for the cases that look for the input's name under dir.
        dir = testing_support::FreshTestFolder("platform");
        WriteText(input, "parameters");
        const fs::path output = c.prepare(dir, input);
        try {
            // archive.csv is not created by any case, so the check also has to cope with a listed
            // input that does not exist.
            CheckOutputPath(output, {dir / "archive.csv", input});
            EXPECT_STREQ(c.reason, "") << "not refused";
        } catch (const FileError& e) {
            const std::string text = e.what();
            // An allowed output that is refused is caught here; the search for an empty reason
            // further down would succeed on any text.
            EXPECT_NE(std::string(c.reason), "") << text;
            // rfind with position 0 is a starts-with test. The message has to name the path as
            // given, not the target a link leads to.
            EXPECT_EQ(text.rfind("Cannot write file \"" + codepage::PathToUtf8(output) + "\". ", 0),
                      0u)
                << text;
            EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        }
        // The relative-name case moved the whole process into dir. It has to leave before the next
        // case, since Windows does not remove a folder that is in use as a working folder.
        fs::current_path(cwd);
        EXPECT_EQ(ReadText(input), "parameters");
    }
}

#ifndef _WIN32
TEST_F(OutputPathTest, ALinkIsFollowedAndItsTargetReplaced) {
    const fs::path target = dir / "real.xlsx";
    WriteText(target, "old");
    fs::create_symlink("real.xlsx", dir / "link.xlsx");
    // The link holds the bare name real.xlsx, which counts from the link's folder and not from the
    // working folder.
    EXPECT_EQ(OutputTarget(dir / "link.xlsx"), dir / "real.xlsx");

    WriteFileAtomically(dir / "link.xlsx", "new");
    // A rename onto the link's own name would have left a regular file here.
    EXPECT_TRUE(fs::is_symlink(dir / "link.xlsx"));
    EXPECT_EQ(ReadText(target), "new");

    // A dangling link: its target is created, the link stays.
    fs::create_symlink("later.csv", dir / "dangling.csv");
    {
        StreamedReplacement out(dir / "dangling.csv");
        out.Stream() << "rows";
        out.Commit();
    }
    EXPECT_TRUE(fs::is_symlink(dir / "dangling.csv"));
    EXPECT_EQ(ReadText(dir / "later.csv"), "rows");

    // Nothing is ever renamed over a FIFO or a device.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    EXPECT_THROW(WriteFileAtomically(dir / "fifo", "x"), FileError);
    EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
    EXPECT_THROW(StreamedReplacement{dir / "fifo"}, FileError);
}
#endif

TEST_F(OutputPathTest, AStreamedOutputTakesItsNameOnlyWhole) {
    const fs::path target = dir / "days.csv";
    WriteText(target, "previous");
    {
        StreamedReplacement out(target);
        out.Stream() << "half";
        // Not committed (the job failed): the previous file stays, no temporary.
    }
    EXPECT_EQ(ReadText(target), "previous");
    // The two are the input from SetUp and days.csv; a third entry would be a leftover temporary.
    EXPECT_EQ(EntryCount(dir), 2u);

    for (const int error : testing_support::WriteErrors()) {
        SCOPED_TRACE(error);
        StreamedReplacement out(target);
        out.Stream() << "whole";
        // Set only after the text has been streamed, so that the failure falls to Commit.
        SetInjectedWriteError(error);
        try {
            out.Commit();
            ADD_FAILURE() << "committed despite the write error";
        } catch (const FileError& e) {
            EXPECT_NE(std::string(e.what()).find(testing_support::WriteErrorText(error)),
                      std::string::npos)
                << e.what();
        }
        SetInjectedWriteError(0);
        EXPECT_EQ(ReadText(target), "previous");
        // out is still alive here, so the failed Commit itself must have removed the temporary,
        // not the destructor.
        EXPECT_EQ(EntryCount(dir), 2u);
    }

    StreamedReplacement out(target);
    out.Stream() << "whole";
    out.Commit();
    EXPECT_EQ(ReadText(target), "whole");
    EXPECT_EQ(EntryCount(dir), 2u);
}

} // namespace
