/*
 * Lays out rows of UTF-8 cells in two passes: the first finds the widest cell of each column, the
 * second writes the cells padded to it. Both passes measure with CharacterCount, so the padding
 * cannot come out negative.
 */
#include "cli/TextColumns.h"

#include <algorithm>
#include <ostream>

namespace gasflow::cli {

std::size_t CharacterCount(std::string_view text) {
    // Continuation bytes have the top bits 10 and are skipped, which leaves one byte counted per
    // character: "ГОСТ" is 8 bytes and gives 4.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0u) != 0x80u;
    }));
}

void WriteColumns(std::ostream& out, const std::vector<std::vector<std::string>>& cells,
                  std::size_t gap) {
    std::vector<std::size_t> widths;
    for (const auto& line : cells) {
        // Lines may differ in length; the widths grow to the longest line and never shrink.
        widths.resize(std::max(widths.size(), line.size()), 0);
        for (std::size_t c = 0; c < line.size(); ++c) {
            widths[c] = std::max(widths[c], CharacterCount(line[c]));
        }
    }
    for (const auto& line : cells) {
        for (std::size_t c = 0; c < line.size(); ++c) {
            out << line[c];
            if (c + 1 < line.size()) {
                // With a width of 5, a cell of 3 characters and a gap of 2, this writes 4 spaces.
                out << std::string(widths[c] - CharacterCount(line[c]) + gap, ' ');
            }
        }
        out << '\n';
    }
}

} // namespace gasflow::cli
