#pragma once
// Number-text cases are written with a comma as the decimal separator and run
// once with ',' and once with '.'.

#include <algorithm>
#include <string>

namespace gasflow::testing {

inline constexpr char Separators[] = {',', '.'};

// `text` with every ',' replaced by `separator`.
inline std::string WithSeparator(std::string text, char separator) {
    std::replace(text.begin(), text.end(), ',', separator);
    return text;
}

inline std::string SeparatorName(char separator) {
    return separator == ',' ? "comma" : "dot";
}

} // namespace gasflow::testing
