#pragma once
// Readable names of the rows of the results table (rows 2 to 40), after the
// symbols their labels begin with; the two heading rows (17 and 34) have none.

#include <span>
#include <string>

namespace gasflow::python {

inline constexpr int FirstRow = 2;
inline constexpr int LastRow = 40;

struct RowName {
    int row;
    const char* name;
};

// Every named row, in row order.
std::span<const RowName> RowNames();

// The row of `name`; 0 for a name no row has.
int RowNumber(const std::string& name);

} // namespace gasflow::python
