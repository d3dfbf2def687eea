#pragma once
// The results table of the calculation window: 55 rows of two texts, column 0
// the row labels of the file "dorvik.txt", column 1 the values a calculation
// writes, and the volume text of the result field. The window shows it, the
// report copies it.

#include <array>
#include <cstddef>
#include <string>

namespace gasflow::calc {

inline constexpr int ResultRows = 55;

struct ResultsTableRecord {
    // cells[row][0] label, cells[row][1] value; UTF-8.
    std::array<std::array<std::string, 2>, ResultRows> cells;
    // The volume as the result field shows it.
    std::string volume;
};

// The heading of the values column (row 0, column 1).
inline constexpr const char* ValuesHeading = "Значения";

// The name of the row-label file in the data folder.
inline constexpr const char* RowLabelFileName = "dorvik.txt";

// The largest row-label file read: far more than 55 lines of labels need.
inline constexpr std::size_t MaxRowLabelFileBytes = 1 << 20;

// Reads the row labels from the Windows-1251 text file `path` (UTF-8): line k
// (from 1) becomes the label of row k-1 of `table`; lines past the 55th are not shown;
// rows without a line keep their labels. Lines end in CR LF or LF. Throws
// FileError "Cannot open file "<path>". <reason>" when the file cannot be read
// or is no regular file, and FileError for a file longer than
// MaxRowLabelFileBytes; the labels are then unchanged.
void LoadRowLabels(ResultsTableRecord& table, const std::string& path);

// The steel name as rows 5 and 6 show it: at most its first 15 characters
// (UTF-8 characters, not bytes) between two double quotes.
std::string QuotedSteelName(const std::string& name);

} // namespace gasflow::calc
