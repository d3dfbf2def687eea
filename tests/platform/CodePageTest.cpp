// Windows-1251 to and from UTF-8, and UTF-8 file-system paths. The table of the
// upper half (tests/data/cp1251_upper_half.txt: byte, code point, character)
// was made with Python's cp1251 codec, with U+FFFD for the undefined byte 0x98.

#include "platform/CodePage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

using namespace gasflow::codepage;

// The 33 letters of the Russian alphabet in order, capital and small, and their
// Windows-1251 bytes: А..Я are 0xC0..0xDF, а..я 0xE0..0xFF, Ё 0xA8, ё 0xB8.
const std::string CapitalLetters = "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ";
const std::string SmallLetters = "абвгдеёжзийклмнопрстуфхцчшщъыьэюя";

std::string LetterBytes(unsigned char first, unsigned char yo) {
    std::string bytes;
    for (int i = 0; i < 32; ++i) {
        bytes += static_cast<char>(first + i);
        if (i == 5) { // Ё follows Е
            bytes += static_cast<char>(yo);
        }
    }
    return bytes;
}

TEST(CodePage, AllCyrillicLettersBothWays) {
    const std::string capitals = LetterBytes(0xC0, 0xA8);
    const std::string smalls = LetterBytes(0xE0, 0xB8);
    ASSERT_EQ(capitals.size(), 33u);
    EXPECT_EQ(Cp1251ToUtf8(capitals), CapitalLetters);
    EXPECT_EQ(Cp1251ToUtf8(smalls), SmallLetters);
    EXPECT_EQ(Utf8ToCp1251(CapitalLetters), capitals);
    EXPECT_EQ(Utf8ToCp1251(SmallLetters), smalls);
    EXPECT_EQ(Cp1251ToUtf8("\xA8\xB8"), "Ёё");
    EXPECT_EQ(Utf8ToCp1251("Ёё"), "\xA8\xB8");
}

TEST(CodePage, UpperHalfMatchesTheReferenceTable) {
    std::ifstream table(GASFLOW_TEST_DATA_DIR "/cp1251_upper_half.txt", std::ios::binary);
    ASSERT_TRUE(table) << "missing reference table";
    std::string line;
    int rows = 0;
    while (std::getline(table, line)) {
        // "XX U+XXXX c": the byte, the code point, the character in UTF-8.
        const auto byte = static_cast<char>(std::stoi(line.substr(0, 2), nullptr, 16));
        const std::string character = line.substr(10);
        SCOPED_TRACE(line.substr(0, 9));
        EXPECT_EQ(Cp1251ToUtf8(std::string(1, byte)), character);
        if (line.substr(3, 6) != "U+FFFD") {
            EXPECT_EQ(Utf8ToCp1251(character), std::string(1, byte));
        }
        ++rows;
    }
    EXPECT_EQ(rows, 128);
}

TEST(CodePage, ByteWithoutCharacter) {
    EXPECT_EQ(Cp1251ToUtf8("a\x98z"), "a\xEF\xBF\xBDz"); // U+FFFD
    EXPECT_EQ(Utf8ToCp1251("\xEF\xBF\xBD"), "?");
}

TEST(CodePage, AsciiUnchanged) {
    std::string ascii;
    for (int c = 0; c < 0x80; ++c) {
        ascii += static_cast<char>(c);
    }
    EXPECT_EQ(Cp1251ToUtf8(ascii), ascii);
    EXPECT_EQ(Utf8ToCp1251(ascii), ascii);
}

TEST(CodePage, EveryDefinedByteRoundTrips) {
    std::string bytes;
    for (int c = 0; c < 0x100; ++c) {
        if (c != 0x98) {
            bytes += static_cast<char>(c);
        }
    }
    EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(bytes)), bytes);
}

TEST(CodePage, CharactersWithoutByteBecomeQuestionMarks) {
    const struct {
        const char* name;
        const char* utf8;
        const char* expected;
    } cases[] = {
        {"Latin e acute", "caf\xC3\xA9", "caf?"},
        {"CJK", "\xE6\xBC\xA2", "?"},
        {"Emoji, four bytes", "a\xF0\x9F\x98\x80z", "a?z"},
        {"Ukrainian letters have bytes", "\xD0\x86\xD1\x97", "\xB2\xBF"}, // І ї
        {"Stray continuation byte", "a\x80z", "a?z"},
        {"Truncated at the end", "a\xD0", "a?"},
        {"Truncated before ASCII", "\xD0z", "?z"},
        {"Overlong slash", "\xC0\xAF", "??"},
        {"Invalid lead byte", "\xFF", "?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf8ToCp1251(c.utf8), c.expected);
    }
}

// The boundaries of well-formed UTF-8 (the table of well-formed byte
// sequences of the Unicode Standard, chapter 3, table 3-7).
TEST(CodePage, WellFormedUtf8) {
    const struct {
        const char* name;
        std::string bytes;
        bool valid;
        std::size_t firstLength; // of the sequence at the start
    } cases[] = {
        {"ASCII", "az", true, 1},
        {"Cyrillic", "\xD0\xB0\xD1\x8F", true, 2}, // ая
        {"Smallest two-byte", "\xC2\x80", true, 2},
        {"Overlong two-byte", "\xC1\xBF", false, 0},
        {"Smallest three-byte", "\xE0\xA0\x80", true, 3},
        {"Overlong three-byte", "\xE0\x9F\xBF", false, 0},
        {"Last before the surrogates", "\xED\x9F\xBF", true, 3},
        {"Surrogate", "\xED\xA0\x80", false, 0},
        {"Smallest four-byte", "\xF0\x90\x80\x80", true, 4},
        {"Overlong four-byte", "\xF0\x8F\xBF\xBF", false, 0},
        {"U+10FFFF", "\xF4\x8F\xBF\xBF", true, 4},
        {"Above U+10FFFF", "\xF4\x90\x80\x80", false, 0},
        {"Lead byte F5", "\xF5\x80\x80\x80", false, 0},
        {"Stray continuation byte", "\x80", false, 0},
        {"Cut sequence", "\xE2\x82", false, 0},
        {"Cut at the end", "a\xD0", false, 1},
        {"Windows-1251", "\xCF\xF0\xE8", false, 0}, // При
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsValidUtf8(c.bytes), c.valid);
        EXPECT_EQ(Utf8SequenceLength(c.bytes), c.firstLength);
    }
    EXPECT_TRUE(IsValidUtf8(""));
}

TEST(CodePage, CyrillicPathsReachTheFileSystem) {
    const std::string folderName = "Сохранение";
    const std::string fileName = "газ-Ёё 1.kvr";
    const auto root = std::filesystem::temp_directory_path() /
                      ("gasflow_codepage_" + std::to_string(std::random_device()()));
    std::filesystem::remove_all(root);
    const auto folder = root / PathFromUtf8(folderName);
    std::filesystem::create_directories(folder);
    { std::ofstream(folder / PathFromUtf8(fileName)) << "x"; }

    {
        // Closed before the removal below: Windows removes no open folder.
        std::filesystem::directory_iterator entries(folder);
        ASSERT_NE(entries, std::filesystem::directory_iterator());
        EXPECT_EQ(PathToUtf8(entries->path().filename()), fileName);
    }
    EXPECT_EQ(PathToUtf8(PathFromUtf8(folderName + "/" + fileName)), folderName + "/" + fileName);
    std::filesystem::remove_all(root);
}

} // namespace
