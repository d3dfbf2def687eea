#pragma once
// Tables of UTF-8 texts in columns for the command line's text output.

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace gasflow::cli {

// The number of characters of a UTF-8 text (its width on a terminal for the
// Cyrillic, Greek and Latin letters the tables hold).
std::size_t CharacterCount(std::string_view text);

// The lines `cells` in columns, each as wide as its widest cell and `gap`
// spaces from the next; no spaces after the last cell of a line.
void WriteColumns(std::ostream& out, const std::vector<std::vector<std::string>>& cells,
                  std::size_t gap = 2);

} // namespace gasflow::cli
