// Fuzz target: a parameter file of any bytes opened as the window's Open does,
// then calculated as "РАСЧЁТ РАСХОДА" does. Only the program's own errors may
// come out; a calculation that reports ok shows a number in every value row
// and no non-finite text, each number one that the report can take back; a
// refused or failed one says why.
// The separator is ',' for inputs of even length and '.' for odd ones.

#include "FuzzSupport.h"

#include "files/ParamFile.h"
#include "platform/Errors.h"
#include "platform/NumberText.h"
#include "run/CalcRun.h"
#include "run/CalcState.h"
#include "run/ResultsTable.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

namespace {

using namespace gasflow;

bool ShowsNonFinite(const std::string& text) {
    return text.find("NAN") != std::string::npos || text.find("INF") != std::string::npos;
}

bool IsValueRow(int row) {
    return (row >= 2 && row <= 16) || (row >= 18 && row <= 33) || (row >= 35 && row <= 40);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char separator = size % 2 == 0 ? ',' : '.';
    const auto& folder = fuzz::WorkFolder("open-run");
    calc::CalcState state;
    state.DataDir = folder.string() + "/";
    state.ListingDir = state.DataDir;

    const std::string path = (folder / "input.kvr").string();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    try {
        fuzz::Expect(files::Open(state, path, separator),
                     "Open did not find the file just written");
    } catch (const Error& e) {
        fuzz::Expect(*e.what() != '\0', "Open refused without a message");
        fuzz::Expect(!state.ParamFileOpen, "a refused Open set ParamFileOpen");
        return 0;
    }

    calc::RunOptions options;
    options.separator = separator;
    std::string methodMessage;
    options.reportMethodError = [&methodMessage](const std::string& m) { methodMessage = m; };
    const calc::RunOutcome outcome = calc::RunCalculation(state, options);
    const char* reason = calc::ReasonCode(outcome);
    const auto& table = state.ResultsTable;
    switch (outcome.status) {
    case calc::RunStatus::Ok:
        fuzz::Expect(reason == nullptr, "ok with a reason");
        for (int row = 0; row < calc::ResultRows; ++row) {
            const std::string& cell = table.cells[row][1];
            if (IsValueRow(row)) {
                fuzz::Expect(!cell.empty(), "ok with an empty row " + std::to_string(row));
                fuzz::Expect(!ShowsNonFinite(cell),
                             "ok with row " + std::to_string(row) + " " + cell);
                if (row != 5 && row != 6 && row != 12) { // the steels' names, "-"
                    try {
                        text::TextToFloat(cell, separator); // what the report reads
                    } catch (const ConversionError&) {
                        fuzz::Broken("row " + std::to_string(row) + " shows " + cell +
                                     ", which the report cannot take");
                    }
                }
            }
        }
        fuzz::Expect(!table.volume.empty() && !ShowsNonFinite(table.volume),
                     "ok with the volume " + table.volume);
        break;
    case calc::RunStatus::Refused:
        fuzz::Expect(reason != nullptr && !outcome.message.empty(), "a refusal without a reason");
        fuzz::Expect(table.volume == "0", "a refusal with the volume " + table.volume);
        break;
    case calc::RunStatus::Error:
        fuzz::Expect(reason != nullptr && !outcome.message.empty(), "an error without a reason");
        break;
    }
    return 0;
}
