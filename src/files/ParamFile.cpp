#include "files/ParamFile.h"

#include "flow/SteelTables.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/NumberText.h"
#include "platform/RegularFile.h"
#include "state/SlotFields.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace gasflow::files {

namespace {

namespace fs = std::filesystem;
using state::ParamVectorType;

// Input/output error codes of the file commands.
constexpr int IoFileNotFound = 2;
constexpr int IoAccessDenied = 5;
constexpr int IoReadBeyondEnd = 100;
constexpr int IoDiskFull = 101;
constexpr int IoFileNotAssigned = 102;

[[noreturn]] void ThrowIo(int code) {
    throw FileError(IoErrorText(code), code);
}

// The I/O error code of a failed open, from the C library's errno.
int OpenErrorCode(int err) {
    switch (err) {
    case ENOENT:
        return IoFileNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
        return IoAccessDenied;
    case ENOSPC:
        return IoDiskFull;
    default:
        return err > 0 ? err : IoAccessDenied;
    }
}

// Rows of the lists whose size does not depend on the standard, by box
// (element i is ComboBox<i+1>); the two steel boxes are filled in from the table.
constexpr std::array<int, 10> FixedListSizes{3, 0, 0, 3, 3, 6, 2, 3, 2, 2};
// Slot of each box, in the order the boxes are filled.
constexpr std::array<int, 10> BoxSlots{
    state::slot::TappingKind,      state::slot::PlateSteel,        state::slot::PipeSteel,
    state::slot::DiffPressureUnit, state::slot::GaugePressureUnit, state::slot::BaroPressureUnit,
    state::slot::TemperatureUnit,  state::slot::PeriodUnit,        state::slot::Method,
    state::slot::Standard};

void DecodeRecords(const unsigned char* bytes, ParamVectorType& vector) {
    for (int i = 0; i < state::ParamCount; ++i) {
        std::uint64_t bits = 0;
        for (int b = 7; b >= 0; --b) {
            bits = (bits << 8) | bytes[8 * i + b];
        }
        vector[i] = std::bit_cast<double>(bits);
    }
}

void EncodeRecords(const ParamVectorType& vector, unsigned char* bytes) {
    for (int i = 0; i < state::ParamCount; ++i) {
        std::uint64_t bits = std::bit_cast<std::uint64_t>(vector[i]);
        for (int b = 0; b < 8; ++b) {
            bytes[8 * i + b] = static_cast<unsigned char>(bits & 0xFFu);
            bits >>= 8;
        }
    }
}

// Reads the first 800 bytes of the file at `path` into `vector`.
void ReadRecords(const fs::path& path, ParamVectorType& vector) {
    // A folder has nothing to read; a FIFO or a device would block or never end.
    platform::RequireRegularFile(path);
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ThrowIo(OpenErrorCode(errno));
    }
    std::array<unsigned char, ParamFileSize> bytes{};
    in.read(reinterpret_cast<char*>(bytes.data()), ParamFileSize);
    if (in.bad()) {
        // A device that fails (EIO) is no refusal of access: the system's reason.
        const int code = errno != 0 ? errno : EIO;
        throw FileError(std::generic_category().message(code), code);
    }
    if (in.gcount() != ParamFileSize) {
        ThrowIo(IoReadBeyondEnd);
    }
    DecodeRecords(bytes.data(), vector);
}

// The bytes of the parameter file for `vector`.
std::string EncodedFile(const ParamVectorType& vector) {
    std::array<unsigned char, ParamFileSize> bytes{};
    EncodeRecords(vector, bytes.data());
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Refuses a vector with NaN or an infinity in a field the window shows or the
// calculation reads, naming the field and the file.
void RequireFiniteFields(const ParamVectorType& vector, const std::string& path) {
    if (const auto field = state::FirstNonFiniteSlot(vector)) {
        throw NonFiniteValue("Файл \"" + path +
                             "\": " + state::NonFiniteFieldText(*field, vector[field->slot]));
    }
}

void MarkSaved(ParamVectorType& vector) {
    vector[state::slot::SavedMark1] = 1.0;
    vector[state::slot::SavedMark2] = 1.0;
    vector[state::slot::SavedMark3] = 1.0;
}

bool EndsWithKvr(const std::string& name) {
    if (name.size() < 4) {
        return false;
    }
    std::string tail = name.substr(name.size() - 4);
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return tail == ".kvr";
}

// The folder part of a path with its trailing separator ("" for a bare name).
std::string FolderOf(const std::string& path) {
    std::size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

} // namespace

std::string IoErrorText(int code) {
    switch (code) {
    case IoFileNotFound:
        return "File not found";
    case IoAccessDenied:
        return "File access denied";
    case IoReadBeyondEnd:
        return "Read beyond end of file";
    case IoDiskFull:
        return "Disk full";
    default:
        return "I/O error " + std::to_string(code);
    }
}

ParamDisplay ShowParamVector(const ParamVectorType& vector, char separator, int digits,
                             int precision) {
    // Display formats of LabeledEdit1 ... LabeledEdit13: {precision, decimals}.
    const std::array<std::array<int, 2>, 13> formats{{
        {precision, digits}, // d [mm]
        {precision, 2},      // rн [mm]
        {3, 3},              // interval between checks [years]
        {precision, digits}, // D [mm]
        {2, 2},              // Rш [mm]
        {precision, digits}, // ρс [kg/m³]
        {precision, 4},      // xa [mole %]
        {precision, 4},      // xy [mole %]
        {precision, 2},      // Δp
        {precision, 3},      // gauge pressure
        {precision, 2},      // barometric pressure
        {precision, 2},      // temperature
        {2, 2},              // measurement period
    }};
    ParamDisplay display;
    for (std::size_t i = 0; i < display.edits.size(); ++i) {
        display.edits[i] = text::FormatFixed(vector[i], formats[i][0], formats[i][1], separator);
    }
    display.steels8586 = vector[state::slot::Standard] == 1.0;
    const int steelCount = static_cast<int>(display.steels8586 ? flow::SteelTable8586.size()
                                                               : flow::SteelTable8563.size());
    for (std::size_t box = 0; box < BoxSlots.size(); ++box) {
        const int index = text::DisplayIndex(vector[BoxSlots[box]], separator);
        const int size = (box == 1 || box == 2) ? steelCount : FixedListSizes[box];
        display.boxes[box] = (index >= 0 && index < size) ? index : -1;
    }
    return display;
}

void CheckShowable(const ParamVectorType& vector, const std::string& path, char separator) {
    RequireFiniteFields(vector, path);
    ShowParamVector(vector, separator); // refuses a selection the controls cannot show
}

bool Open(calc::CalcState& state, const std::string& path, char separator) {
    const fs::path file = codepage::PathFromUtf8(path);
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        return false;
    }
    ParamVectorType loaded{};
    ReadRecords(file, loaded);
    CheckShowable(loaded, path, separator);

    fs::path absolute = fs::absolute(file, ec);
    state.ParamVector = loaded;
    state.ParamFile.bound = true;
    state.ParamFile.path = path;
    state.ParamFileName = ec ? path : codepage::PathToUtf8(absolute.lexically_normal());
    state.ParamFileOpen = true;
    state.ResultsReady = false;
    return true;
}

void Save(calc::CalcState& state) {
    if (!state.ParamFile.bound) {
        ThrowIo(IoFileNotAssigned);
    }
    const fs::path file = codepage::PathFromUtf8(state.ParamFile.path);
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        ThrowIo(IoFileNotFound);
    }
    if (fs::is_directory(file, ec)) {
        ThrowIo(IoAccessDenied);
    }
    platform::RequireRegularFile(file);
    // The whole file is written anew and replaces the old one only once it is
    // complete: its first 800 bytes are the vector, any bytes after them stay.
    std::string bytes;
    {
        errno = 0;
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            ThrowIo(OpenErrorCode(errno));
        }
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad()) {
            ThrowIo(IoAccessDenied);
        }
    }
    MarkSaved(state.ParamVector);
    const std::string records = EncodedFile(state.ParamVector);
    bytes.replace(0, std::min(bytes.size(), records.size()), records);
    platform::WriteFileAtomically(file, bytes);
    state.ParamFileOpen = true;
}

std::string SaveAsTarget(const std::string& chosenPath, bool chosenExists) {
    if (!chosenExists) {
        return EndsWithKvr(chosenPath) ? chosenPath : chosenPath + ".kvr";
    }
    const std::string folder = FolderOf(chosenPath);
    std::string name = chosenPath.substr(folder.size());
    if (EndsWithKvr(name)) {
        name.resize(name.size() - 4);
    }
    return folder + "Copy" + name + ".kvr";
}

std::string SaveAs(calc::CalcState& state, const std::string& chosenPath) {
    std::error_code ec;
    const bool chosenExists = fs::exists(codepage::PathFromUtf8(chosenPath), ec);
    if (chosenExists) {
        state.ParamFileDir = FolderOf(chosenPath);
    }
    const std::string target = SaveAsTarget(chosenPath, chosenExists);
    const fs::path file = codepage::PathFromUtf8(target);
    if (fs::is_directory(file, ec)) {
        throw FileError("Cannot create file \"" + target + "\". " +
                            std::generic_category().message(EISDIR),
                        IoAccessDenied);
    }
    // Written whole into a temporary beside the target and renamed over it:
    // a failure leaves any earlier file of that name, and the binding and the
    // file name of the last good command, as they were.
    MarkSaved(state.ParamVector);
    platform::WriteFileAtomically(file, EncodedFile(state.ParamVector));
    state.ParamFileName = target;
    state.ParamFile.bound = true;
    state.ParamFile.path = target;

    ParamVectorType readBack{};
    ReadRecords(file, readBack);
    state.ParamVector = readBack;
    state.ParamFileOpen = true;
    return target;
}

} // namespace gasflow::files
