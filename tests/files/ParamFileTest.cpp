// Parameter files: the 800-byte format, the Open, Save and Save as commands,
// their flags and error texts, and the texts the controls show after a load.

#include "files/ParamFile.h"
#include "platform/AtomicFile.h"
#include "platform/Errors.h"
#include "state/ProgramState.h"

#include <gtest/gtest.h>

#include "support/CaseNames.h"
#include "support/TestFolder.h"
#include "support/WriteErrors.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <ostream>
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
using namespace gasflow::files;

using Bytes = std::vector<unsigned char>;

// A file that cannot be opened gives an empty vector, not an error, so callers see it as a wrong
// size or a failed comparison.
Bytes ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // The stream-buffer iterators take every byte as it is; formatted reading would skip those
    // that look like white space.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const Bytes& bytes) {
    // Truncation makes the file exactly as long as the vector, whatever stood there before.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// The little-endian record of one double, built byte by byte from its bits.
Bytes Record(std::uint64_t bits) {
    Bytes record;
    for (int b = 0; b < 8; ++b) {
        // Shifting takes the lowest byte first whatever the host's own byte order. For 1.0,
        // 0x3FF0000000000000, the record is six zero bytes, then F0, then 3F.
        record.push_back(static_cast<unsigned char>(bits >> (8 * b)));
    }
    return record;
}

// Comparing bits tells -0.0 from 0.0 and lets a NaN equal itself, which == on doubles does not.
std::uint64_t Bits(double value) {
    return std::bit_cast<std::uint64_t>(value);
}

// Each test in a fresh folder, with a calculation state of its own.
class ParamFileTest : public testing::Test {
protected:
    void SetUp() override { dir = testing_support::FreshTestFolder("files"); }
    void TearDown() override { fs::remove_all(dir); }

    // The test's own calculation state, and its parts under their names.
    calc::CalcState S;
    // These are references into S, not copies: a value a test puts in ParamVector is what Save(S)
    // writes, and what Open(S, ...) loads shows here at once.
    state::ParamVectorType& ParamVector = S.ParamVector;
    std::string& ParamFileName = S.ParamFileName;
    std::string& ParamFileDir = S.ParamFileDir;
    ParamFileBinding& ParamFile = S.ParamFile;
    std::string PathOf(const std::string& name) const { return (dir / name).string(); }

    // A file of `size` bytes whose record i holds the double i + 0.25 (every
    // selection slot then shows as a whole number at two significant digits).
    std::string NumberedFile(const std::string& name, std::size_t size) const {
        Bytes bytes;
        // Whole records are added until the size is reached, then the surplus is cut. For 801
        // bytes, 101 records make 808 and seven bytes go; for 799, 100 records lose one byte; for
        // 0 the loop does not run.
        for (int i = 0; bytes.size() < size; ++i) {
            const Bytes record = Record(Bits(i + 0.25));
            bytes.insert(bytes.end(), record.begin(), record.end());
        }
        bytes.resize(size);
        WriteBytes(PathOf(name), bytes);
        return PathOf(name);
    }

    fs::path dir;
};

// The golden file: made by scripts/make_examples.py; each record's expected
// bit pattern is written out here from IEEE 754 binary64 by hand.
// Its slots 4 (+infinity) and 6 (NaN) are fields of the window, so Open
// refuses the file itself; with records 0 to 6 swapped into the unused slots
// 30 to 36 it loads, every record bit for bit.
TEST_F(ParamFileTest, GoldenFileLoadsBitForBit) {
    const Bytes golden = ReadBytes(GASFLOW_TEST_DATA_DIR "/paramfile-golden.kvr");
    // The swaps below reach byte 295, so a missing or short file has to stop the test here, before
    // the iterators leave the vector.
    ASSERT_EQ(golden.size(), 800u);
    Bytes swapped = golden;
    for (int i = 0; i < 7; ++i) {
        // For i = 4 this exchanges bytes 32 to 39 with bytes 272 to 279. The numbers 30 to 36 come
        // forward into slots 0 to 6, where whole numbers are valid for the window.
        std::swap_ranges(swapped.begin() + 8 * i, swapped.begin() + 8 * i + 8,
                         swapped.begin() + 8 * (30 + i));
    }
    WriteBytes(PathOf("golden-swapped.kvr"), swapped);
    ASSERT_TRUE(Open(S, PathOf("golden-swapped.kvr"), ','));
    const std::array<std::uint64_t, 7> expected{
        0x4059000000000000, // 100.0
        0x8000000000000000, // -0.0
        0x3FB999999999999A, // 0.1
        0x0000000000000001, // smallest subnormal
        0x7FF0000000000000, // +infinity
        0xFFEFFFFFFFFFFFFF, // lowest finite double
        0x7FF8000000012345, // a quiet NaN with a payload
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // The bits are compared because the list holds a NaN and a negative zero, which == would
        // judge wrongly.
        EXPECT_EQ(Bits(ParamVector[30 + i]), expected[i]) << "slot " << 30 + i;
        EXPECT_EQ(ParamVector[i], static_cast<double>(30 + i)) << "slot " << i;
    }
    // The slots not swapped hold their own index, so a record read at the wrong offset shows up
    // with the number of the slot it came from. Slot 99 is the exception and is checked by itself.
    for (int i = 7; i < 99; ++i) {
        if (i < 30 || i > 36) {
            EXPECT_EQ(ParamVector[i], static_cast<double>(i)) << "slot " << i;
        }
    }
    EXPECT_EQ(ParamVector[99], 12345.6789);

    // The marker value shows whether a refused Open has touched the vector.
    ParamVector.fill(5.0);
    try {
        Open(S, GASFLOW_TEST_DATA_DIR "/paramfile-golden.kvr", ',');
        FAIL() << "opened a file with an infinite roughness";
    } catch (const NonFiniteValue& e) {
        // Slot 4 is infinite and slot 6 is NaN. The message has to name the infinite one, so the
        // lower slot is reported first.
        EXPECT_NE(std::string(e.what()).find(
                      "поле «Эквивал. шероховатость трубопровода, мм» содержит не конечное "
                      "число (INF)"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_EQ(ParamVector[4], 5.0);
}

TEST_F(ParamFileTest, SaveWritesBackEveryByteButTheThreeMarks) {
    const std::string path = PathOf("golden-copy.kvr");
    fs::copy_file(GASFLOW_TEST_DATA_DIR "/paramfile-golden.kvr", path);
    // Open refuses the golden file's infinity and NaN in window fields, so
    // the vector and the binding are set as a successful Open leaves them;
    // Save still writes every slot back bit for bit.
    Bytes expected = ReadBytes(path);
    for (int i = 0; i < state::ParamCount; ++i) {
        std::uint64_t bits = 0;
        for (int b = 7; b >= 0; --b) {
            // The highest byte of a little-endian record is the last one, so the loop runs from 7
            // down to 0 and each step moves the bits gathered so far up by eight.
            bits = (bits << 8) | expected[8 * i + b];
        }
        ParamVector[i] = std::bit_cast<double>(bits);
    }
    // Save takes its target from this binding, so setting it by hand stands in for the Open that
    // would refuse the file.
    ParamFile = ParamFileBinding{true, path};
    // Save puts 1.0 into these three slots whatever they held. The expected bytes are changed in
    // the same places, and the checks after Save show that the vector in memory gets the marks as
    // well.
    for (int mark : {28, 29, 89}) {
        const Bytes one = Record(0x3FF0000000000000); // 1.0
        std::copy(one.begin(), one.end(), expected.begin() + 8 * mark);
    }

    Save(S);

    EXPECT_EQ(ReadBytes(path), expected);
    EXPECT_EQ(ParamVector[28], 1.0);
    EXPECT_EQ(ParamVector[29], 1.0);
    EXPECT_EQ(ParamVector[89], 1.0);
}

TEST_F(ParamFileTest, SaveAsThenOpenRestoresAllSlots) {
    for (int i = 0; i < state::ParamCount; ++i) {
        // Most of these values have no exact binary form, for example 2.2 in slot 2 and -1/6 in
        // slot 3, so a store that went through rounded text would lose bits.
        ParamVector[i] = i % 2 == 0 ? i * 1.1 : -1.0 / (i + 3);
    }
    for (int s : {13, 14, 15, 16, 17, 18, 19, 21, 22, 93}) {
        // Gives 0, 1 or 2: slot 13 gets 1, slot 14 gets 2, slot 93 gets 0. Left at a fraction such
        // as 1.5, a selection would make Open throw ConversionError.
        ParamVector[s] = s % 3; // selections must show as whole numbers
    }
    ParamVector[20] = -0.0;
    // Taken before Save as, which changes the three marks in the vector itself.
    const state::ParamVectorType saved = ParamVector;

    const std::string written = SaveAs(S, PathOf("roundtrip"));
    // Overwrites the vector so that the values compared below can only come from the file.
    ParamVector.fill(7.0);
    ASSERT_TRUE(Open(S, written, ','));

    for (int i = 0; i < state::ParamCount; ++i) {
        const double expected = (i == 28 || i == 29 || i == 89) ? 1.0 : saved[i];
        EXPECT_EQ(Bits(ParamVector[i]), Bits(expected)) << "slot " << i;
    }
    EXPECT_EQ(ReadBytes(written).size(), 800u);
}

struct LengthCase {
    const char* name;
    std::size_t size;
    bool opens;
};

// The parameter is added through WithParamInterface because ParamFileTest already brings in
// testing::Test; TestWithParam would bring it in a second time.
class FileLengthTest : public ParamFileTest, public testing::WithParamInterface<LengthCase> {};

TEST_P(FileLengthTest, OnlyTheFirst800BytesCount) {
    const LengthCase& c = GetParam();
    const std::string path = NumberedFile("numbered.kvr", c.size);
    ParamVector.fill(-2.0);

    if (c.opens) {
        ASSERT_TRUE(Open(S, path, ','));
        // The first and last slots are enough to show the range: in the 816-byte file, records 100
        // and 101 exist but have no slot to go to.
        EXPECT_EQ(ParamVector[0], 0.25);
        EXPECT_EQ(ParamVector[99], 99.25);
        EXPECT_TRUE(S.ParamFileOpen);
    } else {
        try {
            Open(S, path, ',');
            FAIL() << "a short file opened";
        } catch (const FileError& e) {
            // A short file throws, unlike a missing one, for which Open returns false.
            EXPECT_STREQ(e.what(), "Read beyond end of file");
        }
        // Nothing changed: the vector, the flags, the name and the binding.
        for (double value : ParamVector) {
            EXPECT_EQ(value, -2.0);
        }
        EXPECT_FALSE(S.ParamFileOpen);
        EXPECT_TRUE(ParamFileName.empty());
        EXPECT_FALSE(ParamFile.bound);
    }
}

// A full file is 100 records of 8 bytes. 792 is 99 whole records, 799 breaks off inside the last
// one, and the sizes from 800 up all open.
const LengthCase kLengthCases[] = {
    {"Empty", 0, false},  {"OneRecordShort", 792, false}, {"OneByteShort", 799, false},
    {"Exact", 800, true}, {"OneByteOver", 801, true},     {"TwoRecordsOver", 816, true},
};

// The case name becomes part of the test name, so each has to be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Lengths, FileLengthTest, testing::ValuesIn(kLengthCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParamFileTest, SaveLeavesTheTailOfALongerFile) {
    Bytes bytes(1000);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Zero bytes read as 0.0, which every field accepts. The tail runs through changing
        // values, starting at 224 (5600 modulo 256), so a cleared or shifted tail would be
        // noticed.
        bytes[i] = static_cast<unsigned char>(i < 800 ? 0 : i * 7);
    }
    const std::string path = PathOf("long.kvr");
    WriteBytes(path, bytes);
    ASSERT_TRUE(Open(S, path, ','));
    ParamVector[0] = 100.0;

    Save(S);

    const Bytes after = ReadBytes(path);
    ASSERT_EQ(after.size(), 1000u);
    EXPECT_EQ(Bytes(after.begin(), after.begin() + 8), Record(0x4059000000000000));
    // Save has to replace the first 800 bytes and carry the rest over; a file rebuilt from the
    // vector alone would be cut to 800.
    EXPECT_EQ(Bytes(after.begin() + 800, after.end()), Bytes(bytes.begin() + 800, bytes.end()));
}

TEST_F(ParamFileTest, ZeroFileShowsZerosAndTheFirstItems) {
    const std::string path = PathOf("zeros.kvr");
    WriteBytes(path, Bytes(800, 0));
    ASSERT_TRUE(Open(S, path, ','));

    const ParamDisplay display = ShowParamVector(ParamVector, ',');
    // Each edit has its own number of decimals, so even a vector of zeros gives different texts.
    // The comma comes from the separator passed in.
    const std::array<const char*, 13> edits{"0,000000", "0,00",   "0,000",  "0,000000", "0,00",
                                            "0,000000", "0,0000", "0,0000", "0,00",     "0,000",
                                            "0,00",     "0,00",   "0,00"};
    for (std::size_t i = 0; i < edits.size(); ++i) {
        EXPECT_EQ(display.edits[i], edits[i]) << "LabeledEdit" << i + 1;
    }
    for (int box : display.boxes) {
        EXPECT_EQ(box, 0);
    }
    EXPECT_FALSE(display.steels8586); // slot 93 is 0: the GOST 8.563 steels
}

// One slot value and the control that has to show it. Controls are numbered from 1 as in the
// window, the arrays from 0, hence the minus one in the test. A box case uses only index, an edit
// case only text.
struct DisplayCase {
    const char* name;
    int stateSlot;
    double value;
    double standard; // slot 93
    char separator;
    int control; // LabeledEdit<control> for edits, ComboBox<control> for boxes
    bool isBox;
    const char* text; // the edit's text
    int index;        // the box's selection
};

class DisplayTest : public ParamFileTest, public testing::WithParamInterface<DisplayCase> {};

TEST_P(DisplayTest, ShowsTheSlotInItsControl) {
    const DisplayCase& c = GetParam();
    state::ParamVectorType v{};
    // The standard goes in before the slot under test, so that a case about slot 93 itself, such
    // as StandardOutsideItsList, overwrites it with its own value.
    v[state::slot::Standard] = c.standard;
    v[c.stateSlot] = c.value;
    const ParamDisplay display = ShowParamVector(v, c.separator);
    if (c.isBox) {
        // A box gets the slot as a whole number if its list has such an item, otherwise -1. 1.04
        // selects 1; 12.5 rounds to 13, past the tappings, and selects nothing; steel 30 is found
        // only in the longer list used when slot 93 is 1.
        EXPECT_EQ(display.boxes[c.control - 1], c.index);
    } else {
        // Large values turn to exponent form when the digits run out: 24 shows as 24,00 but 720 as
        // 7,2E02. 0.125 is an exact tie in binary and goes up to 0,13.
        EXPECT_EQ(display.edits[c.control - 1], c.text);
    }
}

// Expected texts: the fixed format F(P, D) and the index display, worked by hand.
const DisplayCase kDisplayCases[] = {
    {"PeriodOf720InExponentForm", 12, 720, 1, ',', 13, false, "7,2E02", 0},
    {"PeriodOf24", 12, 24, 1, ',', 13, false, "24,00", 0},
    {"BoreWithPoint", 0, 2.5, 1, '.', 1, false, "2.500000", 0},
    {"DiffPressureRoundsHalfUp", 8, 0.125, 1, ',', 9, false, "0,13", 0},
    {"CheckIntervalOf1000", 2, 1000, 1, ',', 3, false, "1E003", 0},
    {"NegativeTemperature", 11, -5, 1, ',', 12, false, "-5,00", 0},
    {"Steel30OutsideThe8563List", 14, 30, 0, ',', 2, true, nullptr, -1},
    {"Steel30InsideThe8586List", 14, 30, 1, ',', 2, true, nullptr, 30},
    {"Steel40LastOf8586", 15, 40, 1, ',', 3, true, nullptr, 40},
    {"IndexNearlyOne", 13, 1.04, 1, ',', 1, true, nullptr, 1},
    {"IndexRoundsTo13OutsideTappings", 13, 12.5, 1, ',', 1, true, nullptr, -1},
    {"EmptyBarometricItem", 18, 5, 1, ',', 6, true, nullptr, 5},
    {"NoSelection", 16, -1, 1, ',', 4, true, nullptr, -1},
    {"TemperatureUnitIsComboBox7", 21, 1, 1, ',', 7, true, nullptr, 1},
    {"PeriodUnitIsComboBox8", 19, 2, 1, ',', 8, true, nullptr, 2},
    {"StandardOutsideItsList", 93, 2, 1, ',', 10, true, nullptr, -1},
};

INSTANTIATE_TEST_SUITE_P(Display, DisplayTest, testing::ValuesIn(kDisplayCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The box and the steel list read slot 93 differently: the box rounds it, the list compares it
// with 1.0.
TEST_F(ParamFileTest, SteelListFollowsSlot93ExactlyOne) {
    state::ParamVectorType v{};
    v[state::slot::Standard] = 1.0;
    EXPECT_TRUE(ShowParamVector(v, ',').steels8586);
    v[state::slot::Standard] = 1.04; // shows as index 1, but the lists need exactly 1.0
    EXPECT_FALSE(ShowParamVector(v, ',').steels8586);
}

TEST_F(ParamFileTest, OpenRefusesASelectionTheControlsCannotShow) {
    struct Case {
        int stateSlot;
        double value;
        char separator;
        const char* message;
    };
    // What is judged is the shown text, not the number. 1.5 keeps its fraction at two significant
    // digits; 100 is whole but shows as 1E2, which does not read as an integer. The second case
    // shows that the separator reaches the message.
    const Case cases[] = {
        {state::slot::TappingKind, 1.5, ',', "'1,5' is not a valid integer value"},
        {state::slot::Method, 1.5, '.', "'1.5' is not a valid integer value"},
        {state::slot::Standard, 100, ',', "'1E2' is not a valid integer value"},
    };
    for (const Case& c : cases) {
        // All other slots stay zero, which every control can show, so the refusal can only come
        // from the slot under test.
        state::ParamVectorType v{};
        v[c.stateSlot] = c.value;
        Bytes bytes;
        for (double x : v) {
            const Bytes r = Record(Bits(x));
            bytes.insert(bytes.end(), r.begin(), r.end());
        }
        const std::string path = PathOf("bad.kvr");
        WriteBytes(path, bytes);
        ParamVector.fill(3.0);

        try {
            Open(S, path, c.separator);
            // Records the failure without leaving the function, so the remaining cases still run.
            ADD_FAILURE() << "slot " << c.stateSlot << " opened";
        } catch (const ConversionError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        // The refused slot and slot 0 are both looked at, because a load that stopped part-way
        // would already have replaced the earlier slots.
        EXPECT_EQ(ParamVector[c.stateSlot], 3.0);
        EXPECT_EQ(ParamVector[0], 3.0);
        EXPECT_FALSE(S.ParamFileOpen);
        EXPECT_TRUE(ParamFileName.empty());
        EXPECT_FALSE(ParamFile.bound);
    }
}

TEST_F(ParamFileTest, OpenOfAMissingFileChangesNothing) {
    ParamVector[0] = 5.0;
    // A missing file is reported by the return value alone; an exception here would fail the test.
    EXPECT_FALSE(Open(S, PathOf("absent.kvr"), ','));
    EXPECT_EQ(ParamVector[0], 5.0);
    EXPECT_FALSE(S.ParamFileOpen);
    EXPECT_TRUE(ParamFileName.empty());
    EXPECT_FALSE(ParamFile.bound);
}

TEST_F(ParamFileTest, OpenSetsTheFlagsTheBindingAndTheAbsoluteName) {
    const std::string path = PathOf("gas.kvr");
    WriteBytes(path, Bytes(800, 0));
    fs::create_directories(dir / "sub");
    // Set beforehand so that the check below proves Open clears it: results on hand belong to the
    // parameters that were replaced.
    S.ResultsReady = true;

    // The current folder belongs to the whole process. It is put back before the first ASSERT,
    // which may leave the test early, and before TearDown deletes the folder it pointed to.
    const fs::path previous = fs::current_path();
    fs::current_path(dir / "sub");
    // Seen from sub, this leads to gas.kvr in the test folder. The stored name must be absolute
    // and free of dots, or it would stop matching once the current folder changes.
    const bool opened = Open(S, "../sub/./../gas.kvr", ',');
    fs::current_path(previous);

    ASSERT_TRUE(opened);
    EXPECT_TRUE(S.ParamFileOpen);
    EXPECT_FALSE(S.ResultsReady);
    EXPECT_EQ(ParamFileName, (dir / "gas.kvr").string());
    EXPECT_TRUE(ParamFile.bound);
}

TEST_F(ParamFileTest, OpenNeedsOnlyReadAccessAndAnyExtension) {
    const std::string path = NumberedFile("readonly.dat", 800);
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    EXPECT_TRUE(Open(S, path, ','));
    EXPECT_EQ(ParamVector[0], 0.25);
    // Write access is given back so that TearDown can delete the file on platforms that refuse to
    // remove a read-only one. The checks above are EXPECTs, so this line is reached even when they
    // fail.
    fs::permissions(path, fs::perms::owner_all);
}

TEST_F(ParamFileTest, SaveBeforeAnyFileWasBoundIsIoError102) {
    try {
        // A new state has no binding, so Save has no target and must fail without marking a file
        // as open.
        Save(S);
        FAIL() << "saved without a file";
    } catch (const FileError& e) {
        EXPECT_STREQ(e.what(), "I/O error 102");
        EXPECT_EQ(e.code(), 102);
    }
    EXPECT_FALSE(S.ParamFileOpen);
}

TEST_F(ParamFileTest, SaveAfterTheFileWasRemovedIsFileNotFound) {
    const std::string path = SaveAs(S, PathOf("gone"));
    fs::remove(path);
    try {
        // Save updates a file that is there and does not create one: after the removal it must
        // throw, and the path must still be absent afterwards.
        Save(S);
        FAIL() << "saved to a removed file";
    } catch (const FileError& e) {
        EXPECT_STREQ(e.what(), "File not found");
    }
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(ParamFileTest, SaveAsKeepsResultsReadyAndSetsParamFileOpen) {
    // Save as leaves the parameters as they are, so results already computed still hold. Open,
    // which replaces the parameters, clears the same flag.
    S.ResultsReady = true;
    ParamVector[0] = 42.0;
    const std::string path = SaveAs(S, PathOf("new"));
    // The returned path is the one really written, with the extension added, so callers should use
    // it and not the name they passed in.
    EXPECT_EQ(path, PathOf("new.kvr"));
    EXPECT_EQ(ParamFileName, path);
    EXPECT_TRUE(S.ParamFileOpen);
    EXPECT_TRUE(S.ResultsReady);
    EXPECT_EQ(ParamVector[0], 42.0);

    // Save then writes to the same file.
    ParamVector[0] = 43.0;
    Save(S);
    ParamVector[0] = 0.0;
    ASSERT_TRUE(Open(S, path, ','));
    EXPECT_EQ(ParamVector[0], 43.0);
}

// Whether the chosen file exists is passed as a plain flag, so the naming rule is tested with
// paths that need not be on the disk.
struct TargetCase {
    const char* name;
    const char* chosen;
    bool exists;
    const char* target;
};

class SaveAsTargetTest : public testing::TestWithParam<TargetCase> {};

TEST_P(SaveAsTargetTest, BuildsTheName) {
    const TargetCase& c = GetParam();
    // An existing name gets Copy in front of its file part; then .kvr is added unless the name
    // already ends in it, in either case of letters. So an existing /f/gas1.txt becomes
    // /f/Copygas1.txt.kvr, while a new /f/GAS4.KVR stays as it is.
    EXPECT_EQ(SaveAsTarget(c.chosen, c.exists), c.target);
}

const TargetCase kTargetCases[] = {
    {"ExistingGetsCopyName", "/f/gas1.kvr", true, "/f/Copygas1.kvr"},
    {"NewNameGetsExtension", "/f/gas2", false, "/f/gas2.kvr"},
    {"NewNameWithExtensionNotDoubled", "/f/gas3.kvr", false, "/f/gas3.kvr"},
    {"ExtensionInCapitals", "/f/GAS4.KVR", false, "/f/GAS4.KVR"},
    {"ShortExistingNameKeptWhole", "/f/abc", true, "/f/Copyabc.kvr"},
    {"ExistingOtherExtensionKept", "/f/gas1.txt", true, "/f/Copygas1.txt.kvr"},
    {"ExistingWithoutExtension", "/f/gasmain", true, "/f/Copygasmain.kvr"},
    {"BareExistingName", "gas1.kvr", true, "Copygas1.kvr"},
    {"CyrillicName", "/f/замер.kvr", true, "/f/Copyзамер.kvr"},
};

INSTANTIATE_TEST_SUITE_P(Names, SaveAsTargetTest, testing::ValuesIn(kTargetCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParamFileTest, SaveAsOntoAnExistingFileWritesACopyBesideIt) {
    const std::string original = PathOf("gas1.kvr");
    // The pattern lets the test prove, after each of the two saves, that the chosen file itself
    // was not written.
    WriteBytes(original, Bytes(800, 0x11));
    ParamVector[0] = 1.0;

    const std::string copy = SaveAs(S, original);

    EXPECT_EQ(copy, PathOf("Copygas1.kvr"));
    EXPECT_EQ(ReadBytes(original), Bytes(800, 0x11));
    // Joining with an empty name adds the trailing separator that the stored folder carries.
    EXPECT_EQ(ParamFileDir, (dir / "").string()); // with the platform's separator
    EXPECT_EQ(ParamFileName, copy);

    // A second Save as onto gas1.kvr replaces the copy without a question.
    ParamVector[0] = 2.0;
    // The copy's name is built from the chosen name, not from the bound file, so repeating the
    // command gives Copygas1.kvr again and not a copy of the copy.
    EXPECT_EQ(SaveAs(S, original), copy);
    ParamVector[0] = 0.0;
    ASSERT_TRUE(Open(S, copy, ','));
    EXPECT_EQ(ParamVector[0], 2.0);
    EXPECT_EQ(ReadBytes(original), Bytes(800, 0x11));
}

TEST_F(ParamFileTest, SaveAsIntoAMissingFolderFailsAndNamesTheBuiltPath) {
    const std::string chosen = PathOf("no-such-folder/gas");
    try {
        SaveAs(S, chosen);
        FAIL() << "saved into a missing folder";
    } catch (const FileError& e) {
        // Only the start of the message is fixed. The reason after it comes from the system and
        // differs between platforms.
        EXPECT_EQ(std::string(e.what()).rfind("Cannot create file \"" + chosen + ".kvr\". ", 0), 0u)
            << e.what();
    }
    EXPECT_EQ(ParamFileName, "");
    EXPECT_FALSE(ParamFile.bound);
    EXPECT_FALSE(S.ParamFileOpen);
}

// A write that fails part-way (a full disk, an I/O error): the file on disk
// is the old one, whole; no temporary stays; the binding and the name keep
// the last good command's; the message names the file and the real reason.
TEST_F(ParamFileTest, FailedSavesLeaveEveryFileAndTheNameAsTheyWere) {
    const std::string original = NumberedFile("old.kvr", 800);
    const std::string copy = PathOf("Copyold.kvr");
    // 900 bytes of one value, longer than a parameter file, so that a partial overwrite or a cut
    // to 800 bytes would be seen.
    WriteBytes(copy, Bytes(900, 0x22));
    ASSERT_TRUE(Open(S, original, ','));
    // Makes the vector differ from old.kvr, whose slot 0 holds 0.25. Without it, a Save that went
    // through would write the same number there and could go unnoticed.
    ParamVector[0] = 7.0;

    for (const int code : testing_support::WriteErrors()) {
        platform::SetInjectedWriteError(code);
        try {
            SaveAs(S, original);
            FAIL() << "Save as wrote despite error " << code;
        } catch (const FileError& e) {
            // The message has to name the copy, the file that could not be written, and not the
            // name the user chose.
            EXPECT_EQ(std::string(e.what()), "Cannot create file \"" + copy + "\". " +
                                                 testing_support::WriteErrorText(code));
        }
        // The failed Save as has not moved the binding, so this Save aims at old.kvr and meets the
        // same error.
        EXPECT_THROW(Save(S), FileError);
        // The injected code covers more than one write, as the two commands above show, so it has
        // to be set back to zero or later saves would fail as well.
        platform::SetInjectedWriteError(0);

        EXPECT_EQ(ReadBytes(copy), Bytes(900, 0x22));
        // The binding keeps the path as it was given to Open, while ParamFileName holds its
        // absolute, normalised form.
        EXPECT_EQ(ParamFile.path, original);
        EXPECT_EQ(ParamFileName, fs::absolute(original).lexically_normal().string());
    }
    // The same generator builds a fresh reference file for comparison. It is deleted at once
    // because the next check counts the files in the folder.
    EXPECT_EQ(ReadBytes(original), ReadBytes(NumberedFile("expected.kvr", 800)));
    fs::remove(PathOf("expected.kvr"));
    // Only old.kvr and Copyold.kvr may be left; a temporary file forgotten by a failed save would
    // make three.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);

    // A new name on a full disk: no file of that name appears at all.
    platform::SetInjectedWriteError(testing_support::DiskFullError);
    EXPECT_THROW(SaveAs(S, PathOf("fresh")), FileError);
    platform::SetInjectedWriteError(0);
    EXPECT_FALSE(fs::exists(PathOf("fresh.kvr")));
    EXPECT_EQ(ParamFile.path, original);
}

// Open reads regular files only: a FIFO would block the program and a device
// never end; both are refused at once, naming the file, changing nothing.
TEST_F(ParamFileTest, OpenRefusesWhatIsNoRegularFile) {
    ParamVector.fill(3.0);
    // A folder can be tried on every platform; the FIFO and the endless device exist only where
    // POSIX does.
    std::vector<std::string> paths{dir.string()};
#ifndef _WIN32
    const std::string fifo = PathOf("fifo.kvr");
    // Nothing ever writes to this FIFO, so an ordinary open for reading would wait for ever. The
    // kind of file has to be checked before it is opened.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    paths.push_back(fifo);
    paths.push_back("/dev/zero");
#endif
    for (const std::string& path : paths) {
        try {
            Open(S, path, ',');
            FAIL() << "opened " << path;
        } catch (const FileError& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        } catch (const Error& e) {
            // Some other Error, for instance about the contents, would mean that Open had gone on
            // to read the path, so it counts as a failure.
            ADD_FAILURE() << path << ": " << e.what();
        }
    }
    EXPECT_EQ(ParamVector[0], 3.0);
    EXPECT_FALSE(S.ParamFileOpen);
}

// Every field the window shows or the calculation reads must hold a finite
// number; the first that does not is named and the file is not taken in.
TEST_F(ParamFileTest, OpenRefusesANonFiniteFieldByName) {
    struct Case {
        int slot;
        double value;
        const char* text;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The first three are edit fields and must also show the value as NAN, -INF or INF. The last
    // two are selections: they must fail as NonFiniteValue and not as ConversionError, so the
    // finite check has to come before the one for whole numbers.
    const Case cases[] = {
        {1, nan, "поле «Нач.радиус загругл.вход.кромки, мм» содержит не конечное число (NAN)"},
        {2, -inf, "поле «Период поверки» содержит не конечное число (-INF)"},
        {12, inf, "поле «Период измерения» содержит не конечное число (INF)"},
        {22, nan, "поле «Метод расчёта коэффициента сжимаемости»"},
        {93, inf, "поле «Стандарт расчёта»"},
    };
    for (const Case& c : cases) {
        state::ParamVectorType vector{};
        vector[c.slot] = c.value;
        Bytes bytes;
        for (double v : vector) {
            const Bytes record = Record(Bits(v));
            bytes.insert(bytes.end(), record.begin(), record.end());
        }
        const std::string path = PathOf("bad.kvr");
        WriteBytes(path, bytes);
        ParamVector.fill(3.0);
        try {
            Open(S, path, ',');
            ADD_FAILURE() << "opened slot " << c.slot;
        } catch (const NonFiniteValue& e) {
            const std::string text = e.what();
            // The message must begin with the file's path, then name the field.
            EXPECT_EQ(text.rfind("Файл \"" + path + "\": ", 0), 0u) << text;
            EXPECT_NE(text.find(c.text), std::string::npos) << text;
        }
        EXPECT_EQ(ParamVector[c.slot], 3.0);
        EXPECT_FALSE(S.ParamFileOpen);
        EXPECT_FALSE(ParamFile.bound);
    }
    // An unused slot may hold anything.
    state::ParamVectorType vector{};
    vector[50] = nan;
    vector[99] = inf;
    // Slots 50 and 99 belong to no field, so Save as writes them and Open takes them back. isnan
    // is needed below because a NaN is not equal even to itself.
    ParamVector = vector;
    SaveAs(S, PathOf("unused"));
    EXPECT_TRUE(Open(S, PathOf("unused.kvr"), ','));
    EXPECT_TRUE(std::isnan(ParamVector[50]));
}

// Codes without a text of their own fall back to the number, as 103 does here and 102 does in the
// test of Save without a file.
TEST(IoErrorTextTest, NamesTheCommonErrors) {
    EXPECT_EQ(IoErrorText(2), "File not found");
    EXPECT_EQ(IoErrorText(5), "File access denied");
    EXPECT_EQ(IoErrorText(100), "Read beyond end of file");
    EXPECT_EQ(IoErrorText(101), "Disk full");
    EXPECT_EQ(IoErrorText(103), "I/O error 103");
}

} // namespace
