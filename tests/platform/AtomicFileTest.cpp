// Whole-or-nothing file writes and the reading of regular files only: a failed
// write leaves the old file and no temporary, the reason is the system's own,
// an unchanged file is not touched, a FIFO or a folder is refused at once.

#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/RegularFile.h"

#include <gtest/gtest.h>

#include "support/TestFolder.h"
#include "support/WriteErrors.h"

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

namespace fs = std::filesystem;
using namespace gasflow;
using namespace gasflow::platform;

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> FolderNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(codepage::PathToUtf8(entry.path().filename()));
    }
    return names;
}

class AtomicFileTest : public testing::Test {
protected:
    void SetUp() override { dir = testing_support::FreshTestFolder("platform"); }
    void TearDown() override {
        SetInjectedWriteError(0);
        // A file made read-only by a test can be removed on Windows only once
        // it is writable again.
        std::error_code ec;
        for (const auto& entry : fs::recursive_directory_iterator(dir, ec)) {
            fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add, ec);
        }
        fs::remove_all(dir);
    }
    fs::path dir;
};

TEST_F(AtomicFileTest, CreatesAndReplacesLeavingNoTemporary) {
    const fs::path target = dir / codepage::PathFromUtf8("листинг.txt");
    WriteFileAtomically(target, "first");
    EXPECT_EQ(ReadText(target), "first");
    WriteFileAtomically(target, "second, longer");
    EXPECT_EQ(ReadText(target), "second, longer");
    WriteFileAtomically(target, "");
    EXPECT_EQ(ReadText(target), "");
    EXPECT_EQ(FolderNames(dir), std::vector<std::string>{"листинг.txt"});
}

// A write that fails part-way (a full disk, a failing device) leaves the old
// file whole and no temporary, and says what the system said.
TEST_F(AtomicFileTest, FailedWriteKeepsTheOldFileAndNamesTheRealReason) {
    const fs::path target = dir / "old.kvr";
    WriteText(target, "old contents");
    for (const int code : testing_support::WriteErrors()) {
        SetInjectedWriteError(code);
        try {
            WriteFileAtomically(target, "new contents");
            FAIL() << "no FileError for " << code;
        } catch (const FileError& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot create file \"" + target.string() + "\". " +
                                                 testing_support::WriteErrorText(code));
            EXPECT_EQ(e.code(), code);
        }
        EXPECT_EQ(ReadText(target), "old contents");
        EXPECT_EQ(FolderNames(dir), std::vector<std::string>{"old.kvr"});
    }
    // A new file that cannot be written leaves nothing at all.
    EXPECT_THROW(WriteFileAtomically(dir / "new.kvr", "x"), FileError);
    EXPECT_EQ(FolderNames(dir), std::vector<std::string>{"old.kvr"});
}

TEST_F(AtomicFileTest, RefusesAFolderAReadOnlyFileAndAMissingFolder) {
    const fs::path folder = dir / "folder";
    fs::create_directory(folder);
    EXPECT_THROW(WriteFileAtomically(folder, "x"), FileError);
    EXPECT_TRUE(fs::is_directory(folder));

    // Protected by its permissions (checked by the writer itself, so also
    // when the tests run as root).
    const fs::path readOnly = dir / "read-only.txt";
    WriteText(readOnly, "kept");
    fs::permissions(readOnly,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    EXPECT_THROW(WriteFileAtomically(readOnly, "x"), FileError);
    EXPECT_EQ(ReadText(readOnly), "kept");

    EXPECT_THROW(WriteFileAtomically(dir / "missing" / "a.txt", "x"), FileError);
    EXPECT_EQ(FolderNames(dir).size(), 2u);
}

TEST_F(AtomicFileTest, EqualBytesLeaveTheFileUntouched) {
    const fs::path target = dir / "stal.txt";
    WriteText(target, "0. 8 = 1\r\n");
    fs::last_write_time(target, fs::file_time_type::clock::now() - std::chrono::hours(24));
    // As the file system keeps it (Windows keeps times to 100 ns).
    const fs::file_time_type old = fs::last_write_time(target);

    EXPECT_FALSE(WriteFileIfChanged(target, "0. 8 = 1\r\n"));
    EXPECT_EQ(fs::last_write_time(target), old);

    EXPECT_TRUE(WriteFileIfChanged(target, "0. 8 = 2\r\n"));
    EXPECT_EQ(ReadText(target), "0. 8 = 2\r\n");
    EXPECT_TRUE(WriteFileIfChanged(dir / "new.txt", ""));
    EXPECT_TRUE(fs::exists(dir / "new.txt"));
}

TEST_F(AtomicFileTest, ReadWholeFileTakesOnlyRegularFilesWithinTheBound) {
    const fs::path file = dir / "labels.txt";
    WriteText(file, "12345");
    EXPECT_EQ(ReadWholeFile(file, 5), "12345");
    try {
        ReadWholeFile(file, 4);
        FAIL() << "read past the bound";
    } catch (const FileError& e) {
        EXPECT_EQ(std::string(e.what()), "File \"" + file.string() + "\" is larger than 4 bytes");
    }
    try {
        ReadWholeFile(dir, 100);
        FAIL() << "read a folder";
    } catch (const FileError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot open file \"" + dir.string() + "\". Not a regular file");
    }
#ifndef _WIN32
    // A FIFO with no writer would block a reader for ever: refused before opening.
    const fs::path fifo = dir / "fifo.kvr";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_THROW(RequireRegularFile(fifo), FileError);
    EXPECT_THROW(ReadWholeFile(fifo, 100), FileError);
    // A device is no regular file either.
    EXPECT_THROW(ReadWholeFile("/dev/zero", 100), FileError);
#endif
    EXPECT_NO_THROW(RequireRegularFile(dir / "absent"));
}

// Files read in growing chunks: sizes on and around the chunk steps and the
// bound come back whole, and only a file past the bound is refused.
TEST_F(AtomicFileTest, ReadWholeFileReadsEveryByteAcrossChunks) {
    struct Case {
        std::size_t size;
        std::size_t bound;
        bool refused;
    };
    const Case cases[] = {{0, 0, false},           {1, 0, true},          {8191, 8192, false},
                          {8192, 8192, false},     {8193, 8192, true},    {8193, 1 << 20, false},
                          {16384, 16384, false},   {40000, 40000, false}, {40001, 40000, true},
                          {100000, 1 << 20, false}};
    for (const Case& c : cases) {
        std::string text(c.size, '\0');
        for (std::size_t i = 0; i < text.size(); ++i) {
            text[i] = static_cast<char>('a' + i % 23);
        }
        const fs::path file = dir / "chunks.txt";
        WriteText(file, text);
        SCOPED_TRACE(testing::Message() << c.size << " bytes, bound " << c.bound);
        if (c.refused) {
            EXPECT_THROW(ReadWholeFile(file, c.bound), FileError);
        } else {
            EXPECT_EQ(ReadWholeFile(file, c.bound), text);
        }
    }
}

} // namespace
