/*
 * Turns the header line of an archive into an ArchiveLayout that says which field holds which
 * column, and splits lines into fields. DetectEncoding judges the raw header bytes, LineToUtf8
 * converts a line by that encoding, and ParseHeader expects text already converted. ParseHeader
 * picks the delimiter, splits the header with SplitFields and matches each name against the table
 * Names. A header that cannot be used ends in an ArchiveError whose text names the column or
 * quotes the line. Nothing here keeps state between calls.
 */
#include "archive/ArchiveLayout.h"
#include "archive/FieldText.h"

#include "platform/CodePage.h"

#include <algorithm>

namespace gasflow::archive {

namespace {

// ParseHeader accepts the english or russian spelling of a column; heading is not compared there.
struct ColumnNames {
    Column column;
    const char* english;
    const char* russian;
    const char* heading;
    bool required;
};

// The rows must stand in the order of the values of Column, because ColumnKey, ColumnRussianName
// and ColumnHeading use the value as an index.
constexpr std::array<ColumnNames, ColumnCount> Names{{
    {Column::Time, "time", "время", "Время", true},
    {Column::DiffPressure, "dp", "перепад", "Перепад давления", true},
    {Column::GaugePressure, "p", "давление", "Избыточное давление", true},
    {Column::Temperature, "t", "температура", "Температура", true},
    {Column::BaroPressure, "baro", "барометр", "Барометрическое давление", false},
    {Column::DensityStd, "rho", "плотность", "Плотность при с.у., кг/м3", false},
    {Column::Nitrogen, "n2", "азот", "Азот, %", false},
    {Column::CarbonDioxide, "co2", "co2", "Диоксид углерода, %", false},
    {Column::Period, "period", "период", "Период, с", false},
}};

// A UTF-8 text with Latin and Cyrillic capitals made small (А-Я, Ё; two-byte
// sequences D0 90 - D0 AF and D0 81), and the Cyrillic letters "с" and "о"
// that look like Latin ones made Latin, so that "СО2" typed in Cyrillic is "co2".
std::string Folded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b >= 'A' && b <= 'Z') {
            out += static_cast<char>(b - 'A' + 'a');
        } else if (b == 0xD0 && i + 1 < text.size()) {
            auto c = static_cast<unsigned char>(text[++i]);
            // The low six bits of the second byte give the letter: D0 A1 (С) is 0x421, which
            // becomes 0x441 below and leaves as Latin "c".
            unsigned code = 0x400 + (c & 0x3Fu);
            if (code >= 0x410 && code <= 0x42F) {
                code += 0x20;
            } else if (code == 0x401) {
                code = 0x451;
            }
            if (code == 0x441) {
                out += 'c';
            } else if (code == 0x43E) {
                out += 'o';
            } else {
                // Both bytes are built anew because a small letter may need another lead byte: Р
                // is D0 A0 (0x420), but р is D1 80 (0x440).
                out += static_cast<char>(0xC0 | (code >> 6));
                out += static_cast<char>(0x80 | (code & 0x3F));
            }
        } else if (b == 0xD1 && i + 1 < text.size()) {
            const auto c = static_cast<unsigned char>(text[i + 1]);
            const unsigned code = 0x440 + (c & 0x3Fu);
            // D1 80 - D1 8F are р-я; "с" (D1 81) reads as Latin "c".
            if (code == 0x441) {
                out += 'c';
            } else {
                out += text[i];
                out += text[i + 1];
            }
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace

// ASCII bytes mean the same in both encodings and are copied as they are. In an archive taken for
// UTF-8, a line that is not valid UTF-8 is still read as CP1251, so the choice is made line by
// line.
std::string LineToUtf8(std::string_view bytes, Encoding encoding) {
    const bool ascii = std::all_of(bytes.begin(), bytes.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii || (encoding == Encoding::Utf8 && codepage::IsValidUtf8(bytes))) {
        return std::string(bytes);
    }
    return codepage::Cp1251ToUtf8(bytes);
}

const char* ColumnKey(Column column) {
    return Names[static_cast<int>(column)].english;
}

const char* ColumnRussianName(Column column) {
    return Names[static_cast<int>(column)].russian;
}

const char* ColumnHeading(Column column) {
    return Names[static_cast<int>(column)].heading;
}

// A header of ASCII letters only counts as UTF-8; LineToUtf8 then settles later lines one by one.
Encoding DetectEncoding(std::string_view headerBytes) {
    return codepage::IsValidUtf8(headerBytes) ? Encoding::Utf8 : Encoding::Cp1251;
}

// The most frequent candidate wins. On a tie the earlier one in the list stays, as a later one
// must be strictly more frequent: with two ';' and two ',' the result is ';'.
char DetectDelimiter(std::string_view headerLine) {
    const char candidates[] = {';', '\t', ','};
    char best = 0;
    long bestCount = 0;
    for (char c : candidates) {
        const long count = std::count(headerLine.begin(), headerLine.end(), c);
        if (count > bestCount) {
            best = c;
            bestCount = count;
        }
    }
    if (best == 0) {
        // The first 80 bytes, cut back to the start of a letter: the message
        // never ends in half a UTF-8 sequence.
        std::size_t shown = std::min<std::size_t>(headerLine.size(), 80);
        while (shown > 0 && shown < headerLine.size() &&
               (static_cast<unsigned char>(headerLine[shown]) & 0xC0u) == 0x80u) {
            --shown;
        }
        throw ArchiveError("В строке заголовка архива нет разделителя столбцов (';', табуляция "
                           "или ','): \"" +
                           std::string(headerLine.substr(0, shown)) +
                           (shown < headerLine.size() ? "…" : "") + "\"");
    }
    return best;
}

// An empty line gives one empty field, and "1;2;" gives three, the last one empty. Blanks around
// an unquoted field are kept for the caller to trim.
void SplitFields(std::string_view line, char delimiter, std::vector<std::string>& fields) {
    // The strings of `fields` are written over in place and the ones left
    // over dropped at the end: a line of as many fields as the one before
    // takes no new storage.
    std::size_t count = 0;
    // The reference returned holds only until the next call, which may grow the vector and move
    // its strings.
    const auto nextField = [&fields, &count]() -> std::string& {
        if (count == fields.size()) {
            fields.emplace_back();
        }
        std::string& field = fields[count++];
        field.clear();
        return field;
    };
    std::size_t i = 0;
    while (true) {
        std::string& field = nextField();
        // A quoted field: the quotes may stand after blanks.
        std::size_t start = i;
        while (start < line.size() && line[start] == ' ') {
            ++start;
        }
        // Inside quotes the delimiter is plain text and a doubled quote stands for one: "a;b""c";2
        // gives the fields a;b"c and 2. Without a closing quote the field runs to the end of the
        // line.
        if (start < line.size() && line[start] == '"') {
            std::size_t k = start + 1;
            while (k < line.size()) {
                if (line[k] == '"') {
                    if (k + 1 < line.size() && line[k + 1] == '"') {
                        field += '"';
                        k += 2;
                        continue;
                    }
                    ++k;
                    break;
                }
                field += line[k++];
            }
            // Anything between the closing quote and the delimiter is kept.
            while (k < line.size() && line[k] != delimiter) {
                field += line[k++];
            }
            i = k;
        } else {
            const std::size_t end = line.find(delimiter, i);
            const std::size_t stop = end == std::string_view::npos ? line.size() : end;
            field.assign(line.substr(i, stop - i));
            i = stop;
        }
        if (i >= line.size()) {
            break;
        }
        ++i; // the delimiter
        // A delimiter at the very end is followed by one more, empty field, which the loop would
        // otherwise not reach.
        if (i == line.size()) {
            nextField();
            break;
        }
    }
    fields.resize(count);
}

ArchiveLayout ParseHeader(std::string_view headerUtf8, Encoding encoding) {
    ArchiveLayout layout;
    layout.encoding = encoding;
    layout.delimiter = DetectDelimiter(headerUtf8);
    // -1 marks a column the header does not have; the checks for repeated and for required columns
    // both rely on it.
    layout.fieldOf.fill(-1);
    std::vector<std::string> fields;
    SplitFields(headerUtf8, layout.delimiter, fields);
    // Blank names at the end are dropped, so "time;dp;p;t;;" has four named fields. A blank name
    // further left is an error, since its values would belong to no column.
    while (!fields.empty() && TrimBlanks(fields.back()).empty()) {
        fields.pop_back();
    }
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string_view raw = TrimBlanks(fields[i]);
        const std::string name = Folded(raw);
        if (name.empty()) {
            throw ArchiveError("В заголовке архива у столбца " + std::to_string(i + 1) +
                               " нет названия");
        }
        // The russian name is folded too, because folding puts Latin "c" and "o" into it:
        // "плотность" from the table would not equal the folded header text otherwise.
        const auto known = std::find_if(Names.begin(), Names.end(), [&name](const ColumnNames& n) {
            return name == n.english || name == Folded(n.russian);
        });
        if (known == Names.end()) {
            throw ArchiveError("Неизвестный столбец архива «" + std::string(raw) + "» (столбец " +
                               std::to_string(i + 1) +
                               "); известны time, dp, p, t, baro, rho, n2, co2, period "
                               "и их русские названия");
        }
        int& field = layout.fieldOf[static_cast<int>(known->column)];
        if (field >= 0) {
            throw ArchiveError("Столбец архива «" + std::string(known->english) +
                               "» задан дважды (столбцы " + std::to_string(field + 1) + " и " +
                               std::to_string(i + 1) + ")");
        }
        // Field indices count from 0, while the messages count columns from 1.
        field = static_cast<int>(i);
    }
    layout.namedFields = static_cast<int>(fields.size());
    // Checked after all the names are placed, as columns may come in any order; the first one
    // absent in table order is reported.
    for (const ColumnNames& n : Names) {
        if (n.required && layout.fieldOf[static_cast<int>(n.column)] < 0) {
            throw ArchiveError(std::string("В архиве нет обязательного столбца «") + n.english +
                               "» («" + n.russian + "»)");
        }
    }
    return layout;
}

} // namespace gasflow::archive
