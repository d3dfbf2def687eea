#pragma once
// A block of cells under the report's table: a title and rows of texts and
// numbers. The program's front ends build it (the uncertainty of the volume,
// files/UncertaintyBlock.h); the report writes it without knowing what it
// holds, and gasflow-calc hands it to gasflow-report as arguments.

#include <optional>
#include <string>
#include <vector>

namespace gasflow::report {

struct BlockCell {
    std::string text;             // the cell's text when it holds no number
    std::optional<double> number; // a numeric cell
};

struct ReportBlock {
    std::string title;
    std::vector<std::vector<BlockCell>> rows; // columns A, B, C, … of each row
};

inline BlockCell TextCell(std::string text) {
    return BlockCell{std::move(text), std::nullopt};
}
inline BlockCell NumberCell(double number) {
    return BlockCell{{}, number};
}

inline bool operator==(const BlockCell& a, const BlockCell& b) {
    return a.text == b.text && a.number == b.number;
}
inline bool operator==(const ReportBlock& a, const ReportBlock& b) {
    return a.title == b.title && a.rows == b.rows;
}

} // namespace gasflow::report
