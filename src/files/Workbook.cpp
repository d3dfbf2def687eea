#include "files/Workbook.h"

#include "files/DeflateStream.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/NumberText.h"
#include "platform/OutputPath.h"
#include "platform/RegularFile.h"

#include <pugixml.hpp>
#include <zip.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <system_error>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#endif

namespace gasflow::xlsx {

namespace fs = std::filesystem;

namespace {

constexpr int MaxColumn = 16384; // XFD
constexpr int MaxRow = 1048576;
// No part of a report template comes near this; a larger entry is no template.
constexpr zip_uint64_t MaxPartSize = 64u * 1024u * 1024u;

struct Part {
    std::string name; // path inside the package, without a leading '/'
    std::string data;
    // Instead of `data`, for a part held compressed: raw deflate data in
    // pieces that join into one stream, and the length and CRC-32 of its text.
    std::vector<std::string_view> deflated;
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
};

std::string Shown(const fs::path& path) {
    return codepage::PathToUtf8(path);
}

[[noreturn]] void ThrowNotWorkbook(const fs::path& path) {
    throw FileError("The template '" + Shown(path) + "' is not a workbook");
}

std::string ReadWholeFile(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        if (fs::exists(path, ec)) {
            ThrowNotWorkbook(path);
        }
        throw FileError("The template '" + Shown(path) + "' does not exist");
    }
    // Read through the stream, never through its buffer directly: a failing
    // device then sets the stream's error state with the system's reason,
    // where a buffer throws the C++ library's own words.
    constexpr std::size_t MaxTemplateBytes = std::size_t{64} << 20;
    try {
        return platform::ReadWholeFile(path, MaxTemplateBytes);
    } catch (const FileError& e) {
        throw FileError("The template '" + Shown(path) + "' cannot be read: " + e.what(), e.code());
    }
}

// --- zip package ---------------------------------------------------------------

std::vector<Part> Unzip(const std::string& bytes, const fs::path& shownPath) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source == nullptr) {
        zip_error_fini(&error);
        ThrowNotWorkbook(shownPath);
    }
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    zip_error_fini(&error);
    if (archive == nullptr) {
        zip_source_free(source);
        ThrowNotWorkbook(shownPath);
    }
    std::unique_ptr<zip_t, decltype(&zip_discard)> owner(archive, &zip_discard);

    std::vector<Part> parts;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive, index, ZIP_FL_ENC_RAW, &stat) != 0 ||
            (stat.valid & ZIP_STAT_NAME) == 0 || (stat.valid & ZIP_STAT_SIZE) == 0 ||
            stat.size > MaxPartSize) {
            ThrowNotWorkbook(shownPath);
        }
        std::string name = stat.name;
        if (name.empty() || name.back() == '/') {
            continue; // folder entries carry nothing
        }
        zip_file_t* file = zip_fopen_index(archive, index, 0);
        if (file == nullptr) {
            ThrowNotWorkbook(shownPath);
        }
        std::string data(static_cast<std::size_t>(stat.size), '\0');
        const zip_int64_t read = zip_fread(file, data.data(), stat.size);
        zip_fclose(file);
        if (read < 0 || static_cast<zip_uint64_t>(read) != stat.size) {
            ThrowNotWorkbook(shownPath);
        }
        parts.push_back({std::move(name), std::move(data), {}, 0, 0});
    }
    return parts;
}

[[noreturn]] void ThrowCannotPack() {
    throw FileError("The workbook cannot be packed into a zip archive");
}

// A zip entry's data handed to libzip already compressed, read from the
// pieces of a Part::deflated in turn; libzip copies them as they are.
struct DeflatedSource {
    std::vector<std::string_view> pieces;
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
    std::size_t piece = 0;
    std::size_t offset = 0;
};

zip_int64_t ReadDeflated(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto& source = *static_cast<DeflatedSource*>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        source.piece = 0;
        source.offset = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        zip_uint64_t copied = 0;
        while (copied < length && source.piece < source.pieces.size()) {
            const std::string_view rest = source.pieces[source.piece].substr(source.offset);
            const auto step =
                static_cast<std::size_t>(std::min<zip_uint64_t>(rest.size(), length - copied));
            std::copy_n(rest.data(), step, static_cast<char*>(data) + copied);
            copied += step;
            source.offset += step;
            if (source.offset == source.pieces[source.piece].size()) {
                ++source.piece;
                source.offset = 0;
            }
        }
        return static_cast<zip_int64_t>(copied);
    }
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_STAT: {
        // Compressed data must state their method, length and checksum.
        auto* stat = static_cast<zip_stat_t*>(data);
        zip_stat_init(stat);
        stat->valid |= ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC;
        stat->size = source.size;
        stat->comp_size = 0;
        for (const std::string_view piece : source.pieces) {
            stat->comp_size += piece.size();
        }
        stat->comp_method = ZIP_CM_DEFLATE;
        stat->crc = source.crc;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return 2 * sizeof(int); // never reports one: its reads cannot fail
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                              -1);
    default:
        return -1;
    }
}

std::string Zip(const std::vector<Part>& parts) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* output = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (output == nullptr) {
        zip_error_fini(&error);
        ThrowCannotPack();
    }
    zip_t* archive = zip_open_from_source(output, ZIP_TRUNCATE, &error);
    zip_error_fini(&error);
    if (archive == nullptr) {
        zip_source_free(output);
        ThrowCannotPack();
    }
    zip_source_keep(output); // the bytes are read from it after the archive is closed
    std::unique_ptr<zip_source_t, decltype(&zip_source_free)> outputOwner(output, &zip_source_free);

    std::vector<std::unique_ptr<DeflatedSource>> deflatedSources;
    for (const Part& part : parts) {
        zip_source_t* data = nullptr;
        if (part.deflated.empty()) {
            data = zip_source_buffer(archive, part.data.data(), part.data.size(), 0);
        } else {
            deflatedSources.push_back(std::make_unique<DeflatedSource>(
                DeflatedSource{part.deflated, part.size, part.crc}));
            data = zip_source_function(archive, &ReadDeflated, deflatedSources.back().get());
        }
        if (data == nullptr) {
            zip_discard(archive);
            ThrowCannotPack();
        }
        if (zip_file_add(archive, part.name.c_str(), data, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(data);
            zip_discard(archive);
            ThrowCannotPack();
        }
    }
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        ThrowCannotPack();
    }

    if (zip_source_open(output) != 0) {
        ThrowCannotPack();
    }
    std::string bytes;
    if (zip_source_seek(output, 0, SEEK_END) == 0) {
        const zip_int64_t size = zip_source_tell(output);
        if (size >= 0 && zip_source_seek(output, 0, SEEK_SET) == 0) {
            bytes.resize(static_cast<std::size_t>(size));
            const zip_int64_t read =
                zip_source_read(output, bytes.data(), static_cast<zip_uint64_t>(size));
            if (read != size) {
                bytes.clear();
            }
        }
    }
    zip_source_close(output);
    if (bytes.empty()) {
        ThrowCannotPack();
    }
    return bytes;
}

// --- package structure ---------------------------------------------------------

// Element names may carry a namespace prefix ("x:row"); the parts are matched by
// their local names.
std::string_view LocalName(std::string_view name) {
    const auto colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

std::string_view Prefix(std::string_view name) {
    const auto colon = name.find(':');
    return colon == std::string_view::npos ? std::string_view{} : name.substr(0, colon + 1);
}

pugi::xml_node Child(pugi::xml_node parent, std::string_view localName) {
    for (pugi::xml_node child : parent.children()) {
        if (child.type() == pugi::node_element && LocalName(child.name()) == localName) {
            return child;
        }
    }
    return {};
}

pugi::xml_node RootElement(const pugi::xml_document& doc, std::string_view localName) {
    const pugi::xml_node root = doc.document_element();
    return LocalName(root.name()) == localName ? root : pugi::xml_node{};
}

bool EndsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Index of the part of that name (part names compare without regard to case).
std::size_t FindPart(const std::vector<Part>& parts, std::string_view name) {
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (SameNameIgnoringCase(parts[i].name, name)) {
            return i;
        }
    }
    return parts.size();
}

// The folder of a part name, with its trailing '/', or "" at the package root.
std::string FolderOf(std::string_view partName) {
    const auto slash = partName.rfind('/');
    return slash == std::string_view::npos ? std::string{}
                                           : std::string(partName.substr(0, slash + 1));
}

// A relationship target resolved against the folder of its source part:
// "/xl/a.xml" is absolute, "../b.xml" goes up one folder.
std::string ResolveTarget(std::string_view sourceFolder, std::string_view target) {
    std::string joined = !target.empty() && target.front() == '/'
                             ? std::string(target.substr(1))
                             : std::string(sourceFolder) + std::string(target);
    std::vector<std::string> segments;
    std::string segment;
    std::istringstream stream(joined);
    while (std::getline(stream, segment, '/')) {
        if (segment == "..") {
            if (!segments.empty()) {
                segments.pop_back();
            }
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
    }
    std::string result;
    for (const std::string& s : segments) {
        result += (result.empty() ? "" : "/") + s;
    }
    return result;
}

bool ParseXml(pugi::xml_document& doc, const std::string& data) {
    return static_cast<bool>(doc.load_buffer(data.data(), data.size(), pugi::parse_full));
}

std::string WriteXml(const pugi::xml_document& doc) {
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw, pugi::encoding_utf8);
    return out.str();
}

// Collects what pugixml prints into a string.
struct StringWriter : pugi::xml_writer {
    std::string text;
    void write(const void* data, std::size_t size) override {
        text.append(static_cast<const char*>(data), size);
    }
};

// The target of the relationship in the .rels part `relsName` whose Id (idValue
// non-empty) or whose type suffix (typeSuffix) matches. Empty when there is none.
struct RelationshipTarget {
    std::string target;
    std::string type;
};

RelationshipTarget FindRelationship(const std::vector<Part>& parts, const std::string& relsName,
                                    std::string_view idValue, std::string_view typeSuffix) {
    const std::size_t index = FindPart(parts, relsName);
    if (index == parts.size()) {
        return {};
    }
    pugi::xml_document doc;
    if (!ParseXml(doc, parts[index].data)) {
        return {};
    }
    const pugi::xml_node root = RootElement(doc, "Relationships");
    for (pugi::xml_node rel : root.children()) {
        if (rel.type() != pugi::node_element || LocalName(rel.name()) != "Relationship") {
            continue;
        }
        const std::string_view id = rel.attribute("Id").value();
        const std::string_view type = rel.attribute("Type").value();
        if ((!idValue.empty() && id == idValue) ||
            (idValue.empty() && EndsWith(type, typeSuffix))) {
            return {rel.attribute("Target").value(), std::string(type)};
        }
    }
    return {};
}

std::string RelsNameOf(std::string_view partName) {
    const std::string folder = FolderOf(partName);
    return folder + "_rels/" + std::string(partName.substr(folder.size())) + ".rels";
}

// --- cell addresses ------------------------------------------------------------

std::string ColumnLetters(int column) {
    std::string letters;
    while (column > 0) {
        const int digit = (column - 1) % 26;
        letters.insert(letters.begin(), static_cast<char>('A' + digit));
        column = (column - 1) / 26;
    }
    return letters;
}

} // namespace

std::string AddressText(CellAddress address) {
    return ColumnLetters(address.column) + std::to_string(address.row);
}

namespace {

// Parses a cell reference of the sheet's own XML; false when it is none.
bool TryParseAddress(std::string_view text, CellAddress& address) {
    std::size_t i = 0;
    int column = 0;
    while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i])) != 0) {
        column = column * 26 + (std::toupper(static_cast<unsigned char>(text[i])) - 'A' + 1);
        if (column > MaxColumn) {
            return false;
        }
        ++i;
    }
    if (i == 0 || i == text.size()) {
        return false;
    }
    int row = 0;
    const auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), row);
    if (ec != std::errc() || end != text.data() + text.size() || text[i] == '+' || row < 1 ||
        row > MaxRow) {
        return false;
    }
    address = {column, row};
    return true;
}

// Characters that XML 1.0 cannot carry (controls other than tab, line feed and
// carriage return) are written as _xHHHH_, the spreadsheet's own escape; an
// underscore that would start such a sequence in the text is escaped as _x005F_.
std::string EscapeForSpreadsheet(std::string_view text) {
    auto isHex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            // Well-formed UTF-8 is copied; any other byte (a file name in a
            // legacy code page, a cut sequence) becomes U+FFFD, the
            // replacement character: the sheet must stay well-formed XML.
            const std::size_t length = codepage::Utf8SequenceLength(text.substr(i));
            // U+FFFE and U+FFFF are no XML characters either.
            const bool notXml = length == 3 && c == 0xEF && text[i + 1] == '\xBF' &&
                                (text[i + 2] == '\xBE' || text[i + 2] == '\xBF');
            if (length == 0 || notXml) {
                out += "\xEF\xBF\xBD";
                i += notXml ? 2 : 0;
            } else {
                out.append(text.substr(i, length));
                i += length - 1;
            }
        } else if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "_x%04X_", static_cast<unsigned>(c));
            out += buffer;
        } else if (c == '_' && i + 6 < text.size() && text[i + 1] == 'x' && isHex(text[i + 2]) &&
                   isHex(text[i + 3]) && isHex(text[i + 4]) && isHex(text[i + 5]) &&
                   text[i + 6] == '_') {
            out += "_x005F_";
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// --- saving --------------------------------------------------------------------

enum class CreateResult { Created, Exists, Failed };

// Creates an empty file, failing when a file of that name exists already: the
// check and the creation are one step of the file system, so two programs
// can never both create the same name.
CreateResult CreateNewFile(const fs::path& path, std::error_code& ec) {
#ifdef _WIN32
    // The C library of mingw-w64 (msvcrt) knows no "x" mode; the exclusive
    // creation is asked of the wide-character open instead.
    const int fd =
        _wopen(path.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd < 0) {
        const int error = errno;
        if (error == EEXIST) {
            return CreateResult::Exists;
        }
        ec = std::error_code(error, std::generic_category());
        return CreateResult::Failed;
    }
    _close(fd);
#else
    std::FILE* file = std::fopen(path.c_str(), "wbx");
    if (file == nullptr) {
        const int error = errno;
        if (error == EEXIST) {
            return CreateResult::Exists;
        }
        ec = std::error_code(error, std::generic_category());
        return CreateResult::Failed;
    }
    std::fclose(file);
#endif
    return CreateResult::Created;
}

[[noreturn]] void ThrowCannotWrite(const fs::path& path, const std::string& reason) {
    throw FileError("The file '" + Shown(path) + "' cannot be written" +
                    (reason.empty() ? std::string{} : ": " + reason));
}

// Writes `bytes` to `target` whole or not at all (see WriteFileAtomically).
// On failure throws FileError naming `target` and the operating system's reason.
void WriteWhole(const std::string& bytes, const fs::path& target) {
    try {
        platform::WriteFileAtomically(target, bytes);
    } catch (const FileError& error) {
        ThrowCannotWrite(target,
                         error.code() == 0
                             ? std::string{}
                             : std::error_code(error.code(), std::system_category()).message());
    }
}

} // namespace

CellAddress ParseCellAddress(std::string_view address) {
    CellAddress parsed;
    if (!TryParseAddress(address, parsed)) {
        throw Error("'" + std::string(address) + "' is not a valid cell address");
    }
    return parsed;
}

// --- the workbook --------------------------------------------------------------

// Stands in the sheet data for the completed rows, kept outside the document;
// the sheet's text is split there when it is saved. Printed as
// "<?gasflow-completed-rows?>", a text no value of the sheet can print as
// (a '<' in a value is printed escaped).
constexpr const char* CompletedRowsMark = "gasflow-completed-rows";

struct Workbook::Impl {
    std::vector<Part> parts;
    std::size_t sheetPart = 0;
    pugi::xml_document sheet;
    pugi::xml_node sheetData;
    std::string prefix; // namespace prefix of the sheet's elements, "" or "x:"
    // The rows above `completedBelow`, printed and compressed, in place of
    // the mark `completedMark` (the first child of the sheet data); null
    // until a row is completed.
    std::unique_ptr<DeflateStream> completed;
    pugi::xml_node completedMark;
    int completedBelow = 1;
    int lastCompletedRow = 0; // the last of them that holds a cell, 0 for none

    pugi::xml_node FindOrMakeCell(CellAddress address);
    void ExtendDimension(CellAddress address);
    pugi::xml_node ClearedCell(std::string_view addressText);
};

Workbook::Workbook(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Workbook::Workbook(Workbook&&) noexcept = default;
Workbook& Workbook::operator=(Workbook&&) noexcept = default;
Workbook::~Workbook() = default;

Workbook Workbook::FromTemplate(const fs::path& templatePath) {
    auto impl = std::make_unique<Impl>();
    impl->parts = Unzip(ReadWholeFile(templatePath), templatePath);
    std::vector<Part>& parts = impl->parts;

    // The workbook part, named by the package's root relationships.
    const RelationshipTarget office = FindRelationship(parts, "_rels/.rels", "", "/officeDocument");
    const std::string workbookName = ResolveTarget("", office.target);
    const std::size_t workbookIndex = FindPart(parts, workbookName);
    if (office.target.empty() || workbookIndex == parts.size()) {
        ThrowNotWorkbook(templatePath);
    }
    pugi::xml_document workbook;
    if (!ParseXml(workbook, parts[workbookIndex].data)) {
        ThrowNotWorkbook(templatePath);
    }
    const pugi::xml_node workbookRoot = RootElement(workbook, "workbook");

    // The active sheet: the sheet at the position activeTab of the first view.
    const pugi::xml_node view = Child(Child(workbookRoot, "bookViews"), "workbookView");
    const int activeTab = view.attribute("activeTab").as_int(0);
    pugi::xml_node sheetEntry;
    int position = 0;
    for (pugi::xml_node sheet : Child(workbookRoot, "sheets").children()) {
        if (sheet.type() == pugi::node_element && LocalName(sheet.name()) == "sheet") {
            if (position++ == activeTab) {
                sheetEntry = sheet;
                break;
            }
        }
    }
    std::string relationshipId;
    for (pugi::xml_attribute attribute : sheetEntry.attributes()) {
        if (LocalName(attribute.name()) == "id" && Prefix(attribute.name()) != "") {
            relationshipId = attribute.value();
        }
    }
    if (relationshipId.empty()) {
        ThrowNotWorkbook(templatePath);
    }
    const RelationshipTarget sheetTarget =
        FindRelationship(parts, RelsNameOf(parts[workbookIndex].name), relationshipId, "");
    if (!EndsWith(sheetTarget.type, "/worksheet")) {
        ThrowNotWorkbook(templatePath); // missing, or a chart sheet: nothing to fill
    }
    impl->sheetPart =
        FindPart(parts, ResolveTarget(FolderOf(parts[workbookIndex].name), sheetTarget.target));
    if (impl->sheetPart == parts.size() || !ParseXml(impl->sheet, parts[impl->sheetPart].data)) {
        ThrowNotWorkbook(templatePath);
    }
    const pugi::xml_node worksheet = RootElement(impl->sheet, "worksheet");
    impl->sheetData = Child(worksheet, "sheetData");
    if (!impl->sheetData) {
        ThrowNotWorkbook(templatePath);
    }
    impl->prefix = std::string(Prefix(worksheet.name()));

    // A template package ("Save as template") becomes an ordinary workbook, as a
    // spreadsheet makes a new workbook from a template.
    const std::size_t typesIndex = FindPart(parts, "[Content_Types].xml");
    pugi::xml_document types;
    if (typesIndex == parts.size() || !ParseXml(types, parts[typesIndex].data)) {
        ThrowNotWorkbook(templatePath);
    }
    bool typesChanged = false;
    for (pugi::xml_node entry : RootElement(types, "Types").children()) {
        if (LocalName(entry.name()) != "Override" ||
            !SameNameIgnoringCase(ResolveTarget("", entry.attribute("PartName").value()),
                                  parts[workbookIndex].name)) {
            continue;
        }
        pugi::xml_attribute type = entry.attribute("ContentType");
        const std::string_view value = type.value();
        if (value ==
            "application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml") {
            type.set_value(
                "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml");
            typesChanged = true;
        } else if (value == "application/vnd.ms-excel.template.macroEnabled.main+xml") {
            type.set_value("application/vnd.ms-excel.sheet.macroEnabled.main+xml");
            typesChanged = true;
        }
    }
    if (typesChanged) {
        parts[typesIndex].data = WriteXml(types);
    }

    // Rows and cells may leave out their reference (it then follows the one
    // before); give every one an explicit reference so that new cells can be
    // placed among them.
    int lastRow = 0;
    for (pugi::xml_node row : impl->sheetData.children()) {
        if (row.type() != pugi::node_element || LocalName(row.name()) != "row") {
            continue;
        }
        pugi::xml_attribute r = row.attribute("r");
        const int rowNumber = r ? r.as_int() : lastRow + 1;
        if (!r) {
            row.append_attribute("r").set_value(rowNumber);
        }
        lastRow = rowNumber;
        int lastColumn = 0;
        for (pugi::xml_node cell : row.children()) {
            if (cell.type() != pugi::node_element || LocalName(cell.name()) != "c") {
                continue;
            }
            CellAddress address;
            if (cell.attribute("r") && TryParseAddress(cell.attribute("r").value(), address)) {
                lastColumn = address.column;
            } else {
                lastColumn += 1;
                const std::string text = AddressText({lastColumn, rowNumber});
                if (cell.attribute("r")) {
                    cell.attribute("r").set_value(text.c_str());
                } else {
                    cell.prepend_attribute("r").set_value(text.c_str());
                }
            }
        }
    }

    // The part is written back in UTF-8 and says so in its declaration.
    pugi::xml_node declaration = impl->sheet.first_child();
    if (declaration.type() != pugi::node_declaration) {
        declaration = impl->sheet.prepend_child(pugi::node_declaration);
        declaration.append_attribute("version").set_value("1.0");
        declaration.append_attribute("standalone").set_value("yes");
    }
    if (!declaration.attribute("encoding")) {
        declaration.insert_attribute_after("encoding", declaration.attribute("version"));
    }
    declaration.attribute("encoding").set_value("UTF-8");
    return Workbook(std::move(impl));
}

pugi::xml_node Workbook::Impl::FindOrMakeCell(CellAddress address) {
    const std::string rowName = prefix + "row";
    const std::string cellName = prefix + "c";

    if (address.row < completedBelow) {
        throw Error("Строка " + std::to_string(address.row) + " листа книги уже записана: ячейку " +
                    AddressText(address) + " в неё не вписать");
    }
    pugi::xml_node row;
    pugi::xml_node rowAfter;
    // Rows are mostly written in order: the last row, or a new one after it,
    // is found without a walk over all of them.
    pugi::xml_node last = sheetData.last_child();
    while (last && (last.type() != pugi::node_element || LocalName(last.name()) != "row")) {
        last = last.previous_sibling();
    }
    const int lastNumber = last ? last.attribute("r").as_int() : 0;
    if (lastNumber == address.row) {
        row = last;
    }
    const bool walk = lastNumber > address.row;
    for (pugi::xml_node candidate = walk ? sheetData.first_child() : pugi::xml_node{}; candidate;
         candidate = candidate.next_sibling()) {
        if (candidate.type() != pugi::node_element || LocalName(candidate.name()) != "row") {
            continue;
        }
        const int number = candidate.attribute("r").as_int();
        if (number == address.row) {
            row = candidate;
            break;
        }
        if (number > address.row) {
            rowAfter = candidate;
            break;
        }
    }
    if (!row) {
        row = rowAfter ? sheetData.insert_child_before(rowName.c_str(), rowAfter)
                       : sheetData.append_child(rowName.c_str());
        row.append_attribute("r").set_value(address.row);
    }

    pugi::xml_node cellAfter;
    for (pugi::xml_node candidate : row.children()) {
        if (candidate.type() != pugi::node_element || LocalName(candidate.name()) != "c") {
            continue;
        }
        CellAddress existing;
        if (!TryParseAddress(candidate.attribute("r").value(), existing)) {
            continue;
        }
        if (existing.column == address.column) {
            return candidate;
        }
        if (existing.column > address.column) {
            cellAfter = candidate;
            break;
        }
    }
    pugi::xml_node cell = cellAfter ? row.insert_child_before(cellName.c_str(), cellAfter)
                                    : row.append_child(cellName.c_str());
    cell.append_attribute("r").set_value(AddressText(address).c_str());

    // A new cell takes the style that the sheet gives its place: the row's style
    // when the row has one of its own, else its column's.
    std::string style;
    if (row.attribute("customFormat").as_bool() && row.attribute("s")) {
        style = row.attribute("s").value();
    } else {
        const pugi::xml_node worksheet = sheetData.parent();
        for (pugi::xml_node col : Child(worksheet, "cols").children()) {
            if (col.type() == pugi::node_element && LocalName(col.name()) == "col" &&
                col.attribute("min").as_int() <= address.column &&
                address.column <= col.attribute("max").as_int() && col.attribute("style")) {
                style = col.attribute("style").value();
                break;
            }
        }
    }
    if (!style.empty() && style != "0") {
        cell.append_attribute("s").set_value(style.c_str());
    }
    // The row's column span is only a hint for readers; a new cell may lie
    // outside it, so it is dropped.
    row.remove_attribute("spans");
    ExtendDimension(address);
    return cell;
}

void Workbook::Impl::ExtendDimension(CellAddress address) {
    pugi::xml_attribute ref = Child(sheetData.parent(), "dimension").attribute("ref");
    if (!ref) {
        return;
    }
    const std::string_view text = ref.value();
    const auto colon = text.find(':');
    CellAddress first;
    CellAddress last;
    if (!TryParseAddress(text.substr(0, colon), first)) {
        return;
    }
    last = first;
    if (colon != std::string_view::npos && !TryParseAddress(text.substr(colon + 1), last)) {
        return;
    }
    first = {std::min(first.column, address.column), std::min(first.row, address.row)};
    last = {std::max(last.column, address.column), std::max(last.row, address.row)};
    const std::string updated = AddressText(first) + ":" + AddressText(last);
    ref.set_value(updated.c_str());
}

// The cell at that address with its value, type and formula removed; only its
// reference and its style stay.
pugi::xml_node Workbook::Impl::ClearedCell(std::string_view addressText) {
    pugi::xml_node cell = FindOrMakeCell(ParseCellAddress(addressText));
    for (pugi::xml_attribute attribute = cell.first_attribute(); attribute;) {
        const pugi::xml_attribute next = attribute.next_attribute();
        const std::string_view name = attribute.name();
        if (name != "r" && name != "s") {
            cell.remove_attribute(attribute);
        }
        attribute = next;
    }
    while (cell.first_child()) {
        cell.remove_child(cell.first_child());
    }
    return cell;
}

void Workbook::SetText(std::string_view address, std::string_view utf8) {
    pugi::xml_node cell = impl_->ClearedCell(address);
    if (utf8.empty()) {
        return;
    }
    cell.append_attribute("t").set_value("inlineStr");
    pugi::xml_node t = cell.append_child((impl_->prefix + "is").c_str())
                           .append_child((impl_->prefix + "t").c_str());
    if (IsBlank(utf8.front()) || IsBlank(utf8.back())) {
        t.append_attribute("xml:space").set_value("preserve");
    }
    const std::string escaped = EscapeForSpreadsheet(utf8);
    t.append_child(pugi::node_pcdata).set_value(escaped.c_str());
}

void Workbook::SetNumber(std::string_view address, double value) {
    if (!std::isfinite(value)) {
        throw Error("A spreadsheet cell cannot hold the number " + std::to_string(value));
    }
    pugi::xml_node cell = impl_->ClearedCell(address);
    const std::string text = text::ShortestText(value);
    cell.append_child((impl_->prefix + "v").c_str())
        .append_child(pugi::node_pcdata)
        .set_value(text.c_str());
}

void Workbook::CompleteRowsAbove(int row) {
    Impl& impl = *impl_;
    if (row <= impl.completedBelow) {
        return;
    }
    if (!impl.completed) {
        impl.completed = std::make_unique<DeflateStream>();
        impl.completedMark = impl.sheetData.prepend_child(pugi::node_pi);
        impl.completedMark.set_name(CompletedRowsMark);
    }
    StringWriter printed;
    for (pugi::xml_node node = impl.completedMark.next_sibling(); node;) {
        const bool isRow = node.type() == pugi::node_element && LocalName(node.name()) == "row";
        const int number = isRow ? node.attribute("r").as_int() : 0;
        if (isRow && number >= row) {
            break;
        }
        if (isRow && Child(node, "c")) {
            impl.lastCompletedRow = number;
        }
        node.print(printed, "", pugi::format_raw, pugi::encoding_utf8);
        const pugi::xml_node next = node.next_sibling();
        impl.sheetData.remove_child(node);
        node = next;
    }
    impl.completed->Write(printed.text);
    impl.completedBelow = row;
}

int Workbook::LastUsedRow() const {
    int last = impl_->lastCompletedRow;
    for (pugi::xml_node row : impl_->sheetData.children()) {
        if (row.type() != pugi::node_element || LocalName(row.name()) != "row") {
            continue;
        }
        for (pugi::xml_node cell : row.children()) {
            if (cell.type() == pugi::node_element && LocalName(cell.name()) == "c") {
                last = std::max(last, row.attribute("r").as_int());
                break;
            }
        }
    }
    return last;
}

// The sheet's elements after the sheet data come in a fixed order; the header
// and footer follow the page margins and the page setup.
void Workbook::SetPageHeader(std::string_view codes) {
    pugi::xml_node worksheet = RootElement(impl_->sheet, "worksheet");
    pugi::xml_node headerFooter = Child(worksheet, "headerFooter");
    if (!headerFooter) {
        pugi::xml_node before;
        for (const char* name : {"printOptions", "pageMargins", "pageSetup"}) {
            if (const pugi::xml_node found = Child(worksheet, name)) {
                before = found;
            }
        }
        if (!before) {
            throw Error("The report template's sheet has no page setup to add a page header to");
        }
        headerFooter =
            worksheet.insert_child_after((impl_->prefix + "headerFooter").c_str(), before);
    }
    pugi::xml_node header = Child(headerFooter, "oddHeader");
    if (!header) {
        header = headerFooter.prepend_child((impl_->prefix + "oddHeader").c_str());
    }
    header.remove_children();
    const std::string text(codes);
    header.append_child(pugi::node_pcdata).set_value(text.c_str());
}

std::string Workbook::Serialize() const {
    std::vector<Part> parts = impl_->parts;
    Part& sheet = parts[impl_->sheetPart];
    if (!impl_->completed) {
        sheet.data = WriteXml(impl_->sheet);
        return Zip(parts);
    }
    // The completed rows are compressed already: the rest of the sheet is
    // compressed before and after them, and the three join into one entry.
    const std::string rest = WriteXml(impl_->sheet);
    const std::string mark = std::string("<?") + CompletedRowsMark + "?>";
    const std::size_t at = rest.find(mark);
    if (at == std::string::npos) {
        ThrowCannotPack();
    }
    DeflateStream head;
    head.Write(std::string_view(rest).substr(0, at));
    head.Flush();
    impl_->completed->Flush();
    DeflateStream tail;
    tail.Write(std::string_view(rest).substr(at + mark.size()));
    tail.Finish();
    sheet.data.clear();
    for (const DeflateStream* stream : {&head, impl_->completed.get(), &tail}) {
        const std::vector<std::string_view> pieces = stream->Bytes();
        sheet.deflated.insert(sheet.deflated.end(), pieces.begin(), pieces.end());
    }
    sheet.size = head.Size() + impl_->completed->Size() + tail.Size();
    sheet.crc = DeflateStream::JoinedCrc({&head, impl_->completed.get(), &tail});
    return Zip(parts);
}

void Workbook::SaveAs(const fs::path& path) const {
    platform::RequireRegularOutput(path);
    const std::string bytes = Serialize();
    WriteWhole(bytes, path);
}

fs::path Workbook::SaveNew(const fs::path& folder, std::string_view stem,
                           std::string_view extension) const {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder)) {
        throw FileError("The folder '" + Shown(folder) + "' cannot be created" +
                        (ec ? ": " + ec.message() : std::string{}));
    }
    const std::string bytes = Serialize();

    // The name is reserved by creating it empty, exclusively; the workbook is
    // written under a temporary name and renamed onto the reservation only when
    // complete, so a file of the final name is either empty or whole.
    constexpr int MaxNumber = 1000000;
    for (int number = 1; number <= MaxNumber; ++number) {
        const fs::path target =
            folder / codepage::PathFromUtf8(std::string(stem) + std::to_string(number) +
                                            std::string(extension));
        if (fs::exists(target, ec)) {
            continue;
        }
        switch (CreateNewFile(target, ec)) {
        case CreateResult::Exists:
            continue;
        case CreateResult::Failed:
            ThrowCannotWrite(target, ec.message());
        case CreateResult::Created:
            break;
        }
        try {
            WriteWhole(bytes, target);
        } catch (...) {
            std::error_code ignored;
            fs::remove(target, ignored);
            throw;
        }
        return target;
    }
    throw FileError("The folder '" + Shown(folder) + "' has no free name for a new file");
}

} // namespace gasflow::xlsx
