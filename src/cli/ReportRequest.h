#pragma once
// What gasflow-calc hands to the report program gasflow-report, as its
// command-line arguments: the report's input, when the calculation ran, the
// limits-of-application findings, the template, the output file and the file
// for an error message. The report code (libzip, pugixml and what they load)
// thus stays out of gasflow-calc and is loaded only when a report is asked for.

#include "files/Report.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace gasflow::cli {

struct ReportRequest {
    report::ReportInput input; // its `calculated` is left to gasflow-report
    // When the calculation ran; gasflow-report turns it into local time.
    std::optional<std::chrono::system_clock::time_point> calculatedAt;
    report::CheckedFindings findings; // none: the report has no findings block
    std::string templatePath;         // UTF-8
    std::string outputPath;           // UTF-8
    std::string messagePath;          // UTF-8: where gasflow-report writes its error message
};

// The arguments (without the program name): the three paths, the separator,
// the parameter file's name, the standard's text, the calculation's time
// (seconds since the epoch, or empty), the number of findings ("-" for no
// block) followed by six arguments per finding (code, severity "warning" or
// "info", quantity, message, value and limit in the shortest round-trip form
// or empty), then, when the input has blocks, BlocksMark, their number and
// each block (its title, its number of rows, and per row its number of cells
// followed by one argument per cell: "n" and the number in the shortest
// round-trip form, or "t" and the text), then one argument per table row
// (empty texts included).
std::vector<std::string> ReportArguments(const ReportRequest& request);

// The argument that opens the blocks: a text no table cell holds (it starts
// with the control character U+001F).
inline constexpr const char* BlocksMark = "\x1F"
                                          "blocks";

// The request back from those arguments; nothing when they are not such a
// list (a calculation time beyond what the system clock holds included).
std::optional<ReportRequest> ParseReportArguments(const std::vector<std::string>& args);

// gasflow-report's exit statuses.
inline constexpr int ReportOk = 0;
inline constexpr int ReportFailed = 2; // the message file holds the error's text
inline constexpr int ReportUsage = 64; // the arguments are no request

} // namespace gasflow::cli
