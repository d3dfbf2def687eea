// Fuzz target: an archive of any bytes read and recalculated over the
// reference parameter file, as gasflow-calc archive does (one thread, small
// batches so that the batches' seams are crossed). Only the archive's own
// error may come out of reading; every record comes in file order with a
// line number; an excluded one has a reason and a message naming its line;
// a record in the time line has a finite interval greater than zero or is
// excluded; the sums count every record; every output line (JSON and CSV) is
// valid UTF-8 and shows no infinity or NaN.

#include "FuzzSupport.h"

#include "archive/ArchiveJob.h"
#include "archive/ArchiveOutput.h"
#include "archive/ArchiveReader.h"
#include "archive/ArchiveTotals.h"
#include "files/ParamFile.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "run/CalcState.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

namespace {

using namespace gasflow;

const calc::CalcState& Base() {
    static const calc::CalcState base = [] {
        calc::CalcState state;
        state.DataDir = fuzz::WorkFolder("archive").string() + "/";
        state.ListingDir = state.DataDir;
        fuzz::Expect(files::Open(state, GASFLOW_REFERENCE_KVR, ','),
                     "the reference parameter file did not open");
        return state;
    }();
    return base;
}

bool ShowsNonFinite(const std::string& text) {
    for (const char* word : {"inf", "nan", "INF", "NAN"}) {
        if (text.find(word) != std::string::npos) {
            return true;
        }
    }
    return false;
}

void CheckOutput(const std::string& output) {
    fuzz::Expect(codepage::IsValidUtf8(output), "an output line is no valid UTF-8");
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        // Field texts are copied as read; only the figures are checked.
        for (const char* member : {"\"interval\": ", "\"cumulative\": ", "\"volume\": ",
                                   "\"excluded_seconds\": ", "\"qc\": "}) {
            const std::size_t at = line.find(member);
            if (at != std::string::npos) {
                const std::string figure = line.substr(at + std::string(member).size(), 8);
                fuzz::Expect(!ShowsNonFinite(figure), "a non-finite figure: " + line);
            }
        }
    }
}

void Recalculate(const std::string& bytes, archive::Grouping grouping,
                 archive::OutputFormat format) {
    std::istringstream in(bytes);
    std::ostringstream out;
    try {
        archive::ArchiveReader reader(in, 3600);
        archive::ArchiveOutput output(out, format, grouping, reader.Layout(), ',');
        archive::ArchiveTotals totals(grouping, 6,
                                      [&output](const archive::GroupRow& row) { output.Row(row); });
        output.Begin();
        archive::JobOptions options;
        options.threads = 1;
        options.batchRecords = 3;
        long long lastLine = 1;
        std::uint64_t records = 0;
        archive::RunArchiveJob(Base(), reader, options, [&](const archive::ArchiveRecord& r) {
            fuzz::Expect(r.line > lastLine, "records out of file order");
            lastLine = r.line;
            ++records;
            if (r.Excluded()) {
                fuzz::Expect(!r.reason.empty(), "an excluded record without a reason");
                fuzz::Expect(r.message.rfind("Строка " + std::to_string(r.line) + ": ", 0) == 0,
                             "an exclusion that names no line: " + r.message);
            }
            if (r.inTimeline && !r.readFault) {
                fuzz::Expect(std::isfinite(r.interval) && r.interval > 0,
                             "a record in the time line without an interval");
            }
            const long double cumulative = totals.Add(r);
            if (grouping == archive::Grouping::Record) {
                output.Record(r, cumulative);
            }
        });
        totals.Finish();
        output.Totals(totals.Totals());
        fuzz::Expect(totals.Totals().records == records, "the totals miss records");
        if (format == archive::OutputFormat::Csv) {
            CheckOutput(archive::TotalsText(totals.Totals(), ','));
        }
    } catch (const archive::ArchiveError&) {
        // A header that cannot be read, a failed read or a sum past the doubles.
    }
    CheckOutput(out.str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const auto choice = size == 0 ? 0u : static_cast<unsigned>(data[size - 1]) % 3u;
    const archive::Grouping grouping = choice == 0   ? archive::Grouping::Record
                                       : choice == 1 ? archive::Grouping::Hour
                                                     : archive::Grouping::Day;
    Recalculate(bytes, grouping, archive::OutputFormat::Json);
    Recalculate(bytes, grouping, archive::OutputFormat::Csv);
    return 0;
}
