#pragma once
// An archive's recalculation as a spreadsheet workbook (.xlsx), made from the
// template "ArchiveReport" of the data folder: the records one per row, then
// the totals by gas day.

#include "archive/ArchiveLayout.h"
#include "archive/ArchiveRecord.h"
#include "archive/ArchiveTotals.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace gasflow::archive {

// The name of the template in the data folder.
inline constexpr const char* ArchiveTemplateName = "ArchiveReport";

struct ArchiveWorkbookInput {
    std::string paramFileName; // cell A1
    std::string archiveName;   // cell A2
    ArchiveLayout layout;      // which input columns to write
    const std::vector<ArchiveRecord>* records = nullptr;
    const std::vector<double>* cumulative = nullptr; // after each record [m³]
    // Instead of `records` and `cumulative` (both null): the number of
    // records, and a function that hands each record with its cumulative
    // volume, in file order, to the function it is given; for records that
    // are kept in another form than ArchiveRecord.
    std::size_t recordCount = 0;
    std::function<void(const std::function<void(const ArchiveRecord&, double)>&)> eachRecord;
    std::vector<GroupRow> days;
    int dayStartHour = 0;
    // What the records were computed from, {name, value}: written as a block
    // «Исходные данные пересчёта» after the days.
    std::vector<std::pair<std::string, std::string>> inputs;
};

// Writes the workbook and saves it as `output` (replacing a file of that
// name). Numbers are stored as numbers (the volumes in full), texts as texts.
// Throws FileError for a missing template, an output that names the
// parameter file, the archive or the template, or is no regular file
// (platform::CheckOutputPath), or a file that cannot be written,
// Error when the rows do not fit into a sheet.
void WriteArchiveWorkbook(const ArchiveWorkbookInput& input,
                          const std::filesystem::path& templatePath,
                          const std::filesystem::path& output);

} // namespace gasflow::archive
