/*
 * Fills the label column of the results table from a text file and, independently of that,
 * prepares steel names for display.
 */
#include "run/ResultsTable.h"

#include "platform/CodePage.h"
#include "platform/RegularFile.h"

#include <string_view>

namespace gasflow::calc {

void LoadRowLabels(ResultsTableRecord& table, const std::string& path) {
    // The whole file is in memory before the first label is assigned, so a failed read changes
    // nothing.
    const std::string bytes =
        platform::ReadWholeFile(codepage::PathFromUtf8(path), MaxRowLabelFileBytes);
    int row = 0;
    std::size_t start = 0;
    while (row < ResultRows && start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) {
            end = bytes.size();
        }
        std::string_view line(bytes.data() + start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        table.cells[row][0] = codepage::Cp1251ToUtf8(line);
        ++row;
        // After a last line without a line feed, end is bytes.size(), so start passes the size and
        // the loop ends.
        start = end + 1;
    }
}

std::string QuotedSteelName(const std::string& name) {
    constexpr int MaxCharacters = 15;
    std::size_t end = 0;
    for (int characters = 0; characters < MaxCharacters && end < name.size(); ++characters) {
        // Step over one UTF-8 character: its lead byte and continuation bytes.
        ++end;
        // Continuation bytes have the form 10xxxxxx: 15 two-byte Cyrillic letters give end = 30,
        // and no letter is cut in half.
        while (end < name.size() && (static_cast<unsigned char>(name[end]) & 0xC0u) == 0x80u) {
            ++end;
        }
    }
    std::string quoted;
    quoted.reserve(end + 2);
    quoted += '"';
    quoted.append(name, 0, end);
    quoted += '"';
    return quoted;
}

} // namespace gasflow::calc
