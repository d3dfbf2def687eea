// Nothing is lost through an output's name or a failed write: each hostile
// output name of gasflow-calc (--report) and gasflow-calc archive (--out) is
// refused with exit status 2 and every file left as it was; a write that
// fails (a full disk, a closed pipe) is exit status 2, never a success.

#include "archive/ArchiveJob.h"
#include "cli/CalcCli.h"
#include "platform/AtomicFile.h"

#include <gtest/gtest.h>

#include "support/CaseNames.h"
#include "support/TestFolder.h"
#include "support/WriteErrors.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <streambuf>
#include <string>
#include <system_error>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

using gasflow::testing_support::PrintTo; // test cases print as their names

namespace fs = std::filesystem;
using namespace gasflow;
using namespace gasflow::cli;

const std::string Examples = GASFLOW_EXAMPLES_DIR;

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// An output that takes `room` bytes and then fails as a full disk does.
class FullDisk : public std::streambuf {
public:
    explicit FullDisk(std::size_t room) : room_(room) {}
    std::string taken;

protected:
    int_type overflow(int_type c) override {
        if (c == traits_type::eof()) {
            return traits_type::not_eof(c);
        }
        if (taken.size() >= room_) {
            errno = ENOSPC;
            return traits_type::eof();
        }
        taken += traits_type::to_char_type(c);
        return c;
    }

private:
    std::size_t room_;
};

class OutputSafetyTest : public testing::Test {
protected:
    void SetUp() override {
        dir = testing_support::FreshTestFolder("cli-output");
        fs::create_directories(dir / "Data");
        fs::copy_file(GASFLOW_TEST_DATA_DIR "/../../data/dorvik.txt", dir / "Data/dorvik.txt");
        fs::copy_file(GASFLOW_TEST_DATA_DIR "/../../data/Report", dir / "Data/Report");
        params = dir / "P.kvr";
        archive = dir / "A.csv";
        fs::copy_file(Examples + "/reference-gost8586.kvr", params);
        fs::copy_file(Examples + "/archive-2025-01.csv", archive);
        paramBytes = ReadBytes(params);
        archiveBytes = ReadBytes(archive);
    }
    void TearDown() override {
        platform::SetInjectedWriteError(0);
        archive::SetInjectedThreadLimit(-1);
        fs::remove_all(dir);
    }

    int Run(const std::vector<std::string>& args, std::ostream& output) {
        err.str("");
        return RunCli(args, (dir / "gasflow-calc").string(), ',', output, err);
    }
    int Run(const std::vector<std::string>& args) {
        out.str("");
        return Run(args, out);
    }

    fs::path dir, params, archive;
    std::string paramBytes, archiveBytes;
    std::ostringstream out, err;
};

// A hostile output name: "P" the parameter file, "A" the archive, "T" the
// report template; anything else a name in the test's folder, prepared by
// `prepare`.
struct HostileOutput {
    const char* name;
    bool report; // --report of the plain calculation, else --out of archive
    const char* output;
    const char* reason; // in the message
    int prepare;        // 0 nothing, 1 folder, 2 FIFO, 3 link to P, 4 hard link to A
};

const HostileOutput HostileOutputs[] = {
    {"ReportOverTheParameterFile", true, "P", "It is the input file", 0},
    {"ReportOverTheTemplate", true, "T", "It is the input file", 0},
    {"ReportIntoAFolder", true, "out", "It is a folder", 1},
    {"ArchiveOutOverTheArchive", false, "A", "It is the input file", 0},
    {"ArchiveOutOverTheParameterFile", false, "P", "It is the input file", 0},
    {"ArchiveOutOverAHardLinkOfTheArchive", false, "hard.csv", "It is the input file", 4},
    {"ArchiveOutIntoAFolder", false, "out", "It is a folder", 1},
#ifndef _WIN32
    {"ReportOverALinkToTheParameterFile", true, "link.xlsx", "It is the input file", 3},
    {"ReportOntoAFifo", true, "fifo", "Not a regular file", 2},
    {"ReportOntoADevice", true, "/dev/null", "Not a regular file", 0},
    {"ArchiveOutOverALinkToTheParameterFile", false, "link.xlsx", "It is the input file", 3},
    {"ArchiveOutOntoAFifo", false, "fifo", "Not a regular file", 2},
    {"ArchiveOutOntoADevice", false, "/dev/full", "Not a regular file", 0},
#endif
};

class HostileOutputTest : public OutputSafetyTest,
                          public testing::WithParamInterface<HostileOutput> {};

TEST_P(HostileOutputTest, RefusedWithExit2AndNothingChanged) {
    const HostileOutput& c = GetParam();
    std::string output = c.output;
    if (output == "P") {
        output = params.string();
    } else if (output == "A") {
        output = archive.string();
    } else if (output == "T") {
        output = (dir / "Data/Report").string();
    } else if (output[0] != '/') {
        output = (dir / output).string();
    }
    switch (c.prepare) {
    case 1:
        fs::create_directory(output);
        break;
#ifndef _WIN32
    case 2:
        ASSERT_EQ(::mkfifo(output.c_str(), 0600), 0);
        break;
#endif
    case 3:
        fs::create_symlink(params, output);
        break;
    case 4:
        fs::create_hard_link(archive, output);
        break;
    default:
        break;
    }
    const std::string templateBytes = ReadBytes(dir / "Data/Report");
    const int status =
        c.report ? Run({"--report", output, params.string()})
                 : Run({"archive", params.string(), archive.string(), "--out", output, "--quiet"});
    EXPECT_EQ(status, ExitError) << err.str();
    EXPECT_TRUE(Contains(err.str(), output)) << err.str();
    EXPECT_TRUE(Contains(err.str(), c.reason)) << err.str();
    EXPECT_EQ(out.str(), "") << "a refused job calculates nothing";
    EXPECT_EQ(ReadBytes(params), paramBytes);
    EXPECT_EQ(ReadBytes(archive), archiveBytes);
    EXPECT_EQ(ReadBytes(dir / "Data/Report"), templateBytes);
    if (c.prepare == 1) {
        EXPECT_TRUE(fs::is_directory(output));
    }
#ifndef _WIN32
    if (c.prepare == 2) {
        EXPECT_TRUE(fs::is_fifo(output));
    }
#endif
    if (c.prepare == 3) {
        EXPECT_TRUE(fs::is_symlink(output));
    }
}

INSTANTIATE_TEST_SUITE_P(Names, HostileOutputTest, testing::ValuesIn(HostileOutputs),
                         [](const auto& info) { return std::string(info.param.name); });

// A write that fails is exit status 2 with the system's reason, whatever the
// format and wherever it fails (the first file, a later one, the last bytes).
TEST_F(OutputSafetyTest, AFullOutputIsAnErrorNeverASuccess) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::size_t room;
    };
    const std::string p = params.string();
    const std::string a = archive.string();
    const Case cases[] = {
        {"text, nothing written", {p}, 0},
        {"text, cut in the table", {p}, 300},
        {"json, second file", {"--format", "json", p, p}, 2000},
        {"archive csv, cut", {"archive", p, a, "--quiet"}, 5000},
        {"archive json, nothing written", {"archive", p, a, "--quiet", "--format", "json"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FullDisk disk(c.room);
        std::ostream output(&disk);
        EXPECT_EQ(Run(c.args, output), ExitError);
        EXPECT_TRUE(Contains(err.str(), "вывод не записан")) << err.str();
        // The stream's failure comes as an errno value on every platform.
        EXPECT_TRUE(Contains(err.str(), std::generic_category().message(ENOSPC))) << err.str();
    }
}

// --out is written under a temporary name: a job that fails at the end
// leaves the previous file whole and no temporary beside it; one that
// succeeds replaces it.
TEST_F(OutputSafetyTest, ArchiveOutTakesItsNameOnlyWhole) {
    const fs::path days = dir / "days.jsonl";
    std::ofstream(days, std::ios::binary) << "previous";
    const std::vector<std::string> args{"archive",  params.string(), archive.string(), "--quiet",
                                        "--format", "json",          "--by",           "day",
                                        "--out",    days.string()};
    const auto entries = [this] {
        return std::distance(fs::directory_iterator(dir), fs::directory_iterator());
    };
    const auto before = entries();
    for (const int error : testing_support::WriteErrors()) {
        platform::SetInjectedWriteError(error);
        EXPECT_EQ(Run(args), ExitError);
        EXPECT_TRUE(Contains(err.str(), testing_support::WriteErrorText(error))) << err.str();
        EXPECT_EQ(ReadBytes(days), "previous");
        EXPECT_EQ(entries(), before);
    }
    platform::SetInjectedWriteError(0);
    EXPECT_EQ(Run(args), 1); // the example's faulty lines
    EXPECT_TRUE(Contains(ReadBytes(days), "{\"totals\": ")) << ReadBytes(days);
    EXPECT_EQ(entries(), before);
}

// Threads the system refuses: the job goes on with those it got (the
// calling thread standing in), says so once, and writes the same output.
TEST_F(OutputSafetyTest, ThreadsTheSystemRefusesLeaveTheOutputAlone) {
    const std::vector<std::string> args{"archive", params.string(), archive.string(),
                                        "--quiet", "--threads",     "8"};
    ASSERT_EQ(Run(args), 1);
    const std::string expected = out.str();
    for (const int limit : {0, 1, 3}) {
        SCOPED_TRACE(limit);
        archive::SetInjectedThreadLimit(limit);
        EXPECT_EQ(Run(args), 1);
        EXPECT_EQ(out.str(), expected);
        EXPECT_TRUE(Contains(err.str(),
                             "потоков расчёта " + std::to_string(std::max(1, limit)) + " вместо 8"))
            << err.str();
    }
}

struct ArgumentCase {
    const char* name;
    std::vector<std::string> args;
    const char* words;
};

// The archive's argument errors read like the plain calculation's, and the
// plain calculation says what it took a lone parameter file for.
const ArgumentCase ArgumentCases[] = {
    {"OptionLikeParameterFile", {"archive", "-x.kvr", "A.csv"}, "неизвестный параметр -x.kvr"},
    {"WordsAfterDoubleDashAreFiles",
     {"archive", "--", "P", "A", "--quiet"},
     "лишний аргумент --quiet"},
    {"EmptyOut", {"archive", "P", "A", "--out", ""}, "пустое имя файла вывода"},
    {"EmptyOutWithEquals", {"archive", "P", "A", "--out="}, "пустое имя файла вывода"},
    {"EmptySeparator", {"archive", "P", "A", "--decimal-separator", ""}, "а не \"\""},
    {"OutWithoutValue", {"archive", "P", "A", "--out"}, "нет значения у параметра --out"},
    {"NoArchive", {"archive", "P"}, "не задан архив"},
    {"ReportWithoutItsName", {"--report", "P.kvr"}, "\"P.kvr\" - имя отчёта"},
    {"EmptySeparatorPlain", {"--decimal-separator", "", "P.kvr"}, "а не \"\""},
};

class ArgumentTest : public OutputSafetyTest, public testing::WithParamInterface<ArgumentCase> {};

TEST_P(ArgumentTest, Exit64WithAPlainMessage) {
    EXPECT_EQ(Run(GetParam().args), ExitUsage);
    EXPECT_TRUE(Contains(err.str(), GetParam().words)) << err.str();
    EXPECT_EQ(out.str(), "");
}

INSTANTIATE_TEST_SUITE_P(Arguments, ArgumentTest, testing::ValuesIn(ArgumentCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
