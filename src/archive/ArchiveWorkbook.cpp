/*
 * Lays out one sheet from top to bottom: two name lines, the headings, the records, the gas days
 * and the inputs of the calculation. A single `row` counter runs through all the blocks, and
 * finished rows are released on the way, so cells have to be written in row order. Records come
 * either from a vector or from a callback, and both go through the same writeRecord function.
 */
#include "archive/ArchiveWorkbook.h"

#include "files/Workbook.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/OutputPath.h"

namespace gasflow::archive {

namespace {

// The rows of a sheet.
constexpr std::size_t SheetRows = 1048576;
// The records start in the row below, and the size check counts from here.
constexpr int HeadingRow = 4;

// The codes of a record's findings, separated by blanks as in the CSV.
std::string WarningCodes(const std::vector<std::string>& codes) {
    std::string joined;
    for (const std::string& code : codes) {
        joined += (joined.empty() ? "" : " ") + code;
    }
    return joined;
}

// The inputs of the recalculation from `row` on: a title, then one row
// {name, value} each.
void WriteInputsBlock(xlsx::Workbook& book, int row,
                      const std::vector<std::pair<std::string, std::string>>& inputs) {
    // Without inputs the title is left out as well.
    if (inputs.empty()) {
        return;
    }
    book.SetText(xlsx::AddressText({1, row++}), "Исходные данные пересчёта");
    for (const auto& [name, value] : inputs) {
        book.SetText(xlsx::AddressText({1, row}), name);
        book.SetText(xlsx::AddressText({2, row}), value);
        ++row;
    }
}

} // namespace

void WriteArchiveWorkbook(const ArchiveWorkbookInput& input,
                          const std::filesystem::path& templatePath,
                          const std::filesystem::path& output) {
    // Done before the template is opened, so an output path that names one of the inputs stops the
    // job before any work on the workbook.
    platform::CheckOutputPath(output, {codepage::PathFromUtf8(input.paramFileName),
                                       codepage::PathFromUtf8(input.archiveName), templatePath});
    // With a callback the count is only what the caller states, so it has to match the number of
    // records that eachRecord will deliver.
    const std::size_t recordCount =
        input.records != nullptr ? input.records->size() : input.recordCount;
    // The 5 covers the blank row and headings before the days, the blank row and title before the
    // inputs, and one spare row. With 100 records, 3 days and 2 inputs the last row written is
    // 113, and the sum is 114.
    if (HeadingRow + recordCount + input.days.size() + input.inputs.size() + 5 > SheetRows) {
        throw Error("Записей архива (" + std::to_string(recordCount) +
                    ") больше, чем строк листа книги: выгрузите их в CSV");
    }
    xlsx::Workbook book = xlsx::Workbook::FromTemplate(templatePath);
    book.SetText("A1", "Файл параметров: " + input.paramFileName);
    book.SetText("A2", "Архив: " + input.archiveName);

    // Only columns found in the archive's header are written. This list sets the order for both
    // the headings and the cells of each record, so the two stay aligned.
    std::vector<Column> inputs;
    for (int i = 1; i < ColumnCount; ++i) {
        if (input.layout.fieldOf[i] >= 0) {
            inputs.push_back(static_cast<Column>(i));
        }
    }
    std::vector<std::string> headings{"Строка", "Время", "Интервал, с"};
    for (Column c : inputs) {
        headings.emplace_back(ColumnHeading(c));
    }
    for (const char* h :
         {"Статус", "Причина", "qc, м3/с", "Объём, м3", "Нарастающий объём, м3", "Замечания"}) {
        headings.emplace_back(h);
    }
    for (std::size_t i = 0; i < headings.size(); ++i) {
        book.SetText(xlsx::AddressText({static_cast<int>(i) + 1, HeadingRow}), headings[i]);
    }

    int row = HeadingRow + 1;
    // `column` moves on even where a cell stays empty, or the later values would slip under the
    // wrong headings. With three input columns, the inputs take columns 4 to 6, status 7, reason
    // 8, qc 9, volume 10, the cumulative volume 11 and remarks 12.
    const auto writeRecord = [&](const ArchiveRecord& record, double cumulative) {
        int column = 1;
        book.SetNumber(xlsx::AddressText({column++, row}), static_cast<double>(record.line));
        // A time that could not be read is shown as it stood in the archive.
        book.SetText(xlsx::AddressText({column++, row}),
                     record.time ? FormatWallTime(*record.time)
                                 : record.texts[static_cast<int>(Column::Time)]);
        if (record.inTimeline) {
            book.SetNumber(xlsx::AddressText({column, row}), record.interval);
        }
        ++column;
        for (Column c : inputs) {
            // A field that gave no number keeps its original text, so the user can see what was
            // refused.
            if (record.Has(c)) {
                book.SetNumber(xlsx::AddressText({column, row}), record.Value(c));
            } else {
                book.SetText(xlsx::AddressText({column, row}), record.texts[static_cast<int>(c)]);
            }
            ++column;
        }
        book.SetText(xlsx::AddressText({column++, row}), StatusCode(record.status));
        book.SetText(xlsx::AddressText({column++, row}), record.message);
        if (!record.Excluded()) {
            book.SetNumber(xlsx::AddressText({column, row}), record.qc);
            book.SetNumber(xlsx::AddressText({column + 1, row}), record.volume);
        }
        // Steps over qc and volume whether or not they were written; the cumulative volume is
        // given for excluded records too.
        column += 2;
        book.SetNumber(xlsx::AddressText({column++, row}), cumulative);
        if (!record.warnings.empty()) {
            book.SetText(xlsx::AddressText({column, row}), WarningCodes(record.warnings));
        }
        // Advanced first, so that the call below covers the row just written. The first record
        // also completes the name lines and headings, which therefore have to be in place before
        // it.
        ++row;
        // A finished row leaves the workbook's document for its compressed
        // text: an archive of a million records is not held as a document.
        book.CompleteRowsAbove(row);
    };
    if (input.records != nullptr) {
        // `cumulative` needs one value for each record, as both vectors are read with the same
        // index.
        for (std::size_t r = 0; r < input.records->size(); ++r) {
            writeRecord((*input.records)[r], (*input.cumulative)[r]);
        }
    } else if (input.eachRecord) {
        input.eachRecord(writeRecord);
    }

    // Leaves one blank row between the records and the days.
    row += 1;
    const char* dayHeadings[] = {"Газовые сутки", "Объём, м3", "Записей", "Исключено записей",
                                 "Исключено, с"};
    for (int i = 0; i < 5; ++i) {
        book.SetText(xlsx::AddressText({i + 1, row}), dayHeadings[i]);
    }
    book.SetText(xlsx::AddressText({6, row}),
                 "Начало суток: " + std::to_string(input.dayStartHour) + " ч");
    ++row;
    for (const GroupRow& day : input.days) {
        book.SetText(xlsx::AddressText({1, row}), FormatWallTime(day.start));
        // The cast stays in range because Sums::Add stops the job once a sum passes the largest
        // double.
        book.SetNumber(xlsx::AddressText({2, row}), static_cast<double>(day.sums.volume));
        book.SetNumber(xlsx::AddressText({3, row}), static_cast<double>(day.sums.records));
        book.SetNumber(xlsx::AddressText({4, row}), static_cast<double>(day.sums.excluded));
        book.SetNumber(xlsx::AddressText({5, row}), static_cast<double>(day.sums.excludedSeconds));
        ++row;
        book.CompleteRowsAbove(row);
    }
    // Again one blank row is left before the block.
    WriteInputsBlock(book, row + 1, input.inputs);
    book.SaveAs(output);
}

} // namespace gasflow::archive
