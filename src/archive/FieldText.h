#pragma once
// Small helpers for the fields of an archive's lines.

#include <string_view>

namespace gasflow::archive {

// `text` without the blanks (spaces, tabs) at its ends.
inline std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

} // namespace gasflow::archive
