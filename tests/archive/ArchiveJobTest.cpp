// The whole job: the same output for any number of threads and any batch
// size, and the sums by hour and by gas day across a day start.

#include "archive/ArchiveJob.h"
#include "archive/ArchiveOutput.h"
#include "archive/ArchiveTotals.h"
#include "files/ParamFile.h"
#include "run/CalcRun.h"
#include "state/ProgramState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace gasflow;
using namespace gasflow::archive;

const std::string Reference8586 = std::string(GASFLOW_EXAMPLES_DIR) + "/reference-gost8586.kvr";

calc::CalcState OpenedReference() {
    calc::CalcState base;
    EXPECT_TRUE(files::Open(base, Reference8586, ','));
    return base;
}

// Every record of `archive` in JSON lines, computed with `threads` threads
// in batches of `batch` records, followed by the totals.
std::string JsonOutput(const calc::CalcState& base, const std::string& archive, int threads,
                       std::size_t batch, Grouping grouping = Grouping::Record, int dayStart = 0) {
    std::istringstream in(archive);
    ArchiveReader reader(in, ParamFilePeriodSeconds(base.ParamVector));
    std::ostringstream out;
    ArchiveOutput output(out, OutputFormat::Json, grouping, reader.Layout(), ',');
    ArchiveTotals totals(grouping, dayStart, [&output](const GroupRow& row) { output.Row(row); });
    JobOptions options;
    options.threads = threads;
    options.batchRecords = batch;
    EXPECT_TRUE(RunArchiveJob(base, reader, options, [&](const ArchiveRecord& record) {
        const long double cumulative = totals.Add(record);
        if (grouping == Grouping::Record) {
            output.Record(record, cumulative);
        }
    }));
    totals.Finish();
    output.Totals(totals.Totals());
    return out.str();
}

// Minute records with varied inputs; some give a zero Δp (refused), a
// negative Δp (a fault in the flow calculation), a pressure outside the
// compressibility method's range (refused), or cannot be read.
std::string VariedArchive(int records) {
    std::mt19937_64 random(14);
    std::uniform_real_distribution<double> unit(0, 1);
    std::ostringstream a;
    a << "time;dp;p;t;rho;n2;co2\n";
    for (int i = 0; i < records; ++i) {
        const int minute = i;
        char time[40];
        std::snprintf(time, sizeof time, "2025-03-%02d %02d:%02d", 1 + minute / 1440,
                      minute / 60 % 24, minute % 60);
        double dp = 0.05 + 0.4 * unit(random);
        double p = 1 + 40 * unit(random);
        const double pick = unit(random);
        std::string line;
        if (pick < 0.01) {
            dp = 0;
        } else if (pick < 0.02) {
            dp = -0.1;
        } else if (pick < 0.03) {
            p = 900;
        }
        std::ostringstream l;
        l.precision(6);
        l << time << ';' << dp << ';' << p << ';' << -20 + 60 * unit(random) << ';'
          << (unit(random) < 0.5 ? "" : "0.7") << ';' << 3 * unit(random) << ';'
          << 2 * unit(random);
        line = l.str();
        for (char& c : line) {
            c = c == '.' ? ',' : c;
        }
        if (pick > 0.99) {
            line = "garbage;" + line;
        }
        a << line << '\n';
    }
    return a.str();
}

TEST(ArchiveJob, OutputIsTheSameForAnyThreadCountAndBatch) {
    const calc::CalcState base = OpenedReference();
    const std::string archive = VariedArchive(3000);
    const std::string single = JsonOutput(base, archive, 1, 4096);
    // Every kind of outcome is there to compare.
    for (const char* status : {"\"ok\"", "\"refused\"", "\"error\""}) {
        EXPECT_NE(single.find(std::string("\"status\": ") + status), std::string::npos) << status;
    }
    for (const auto& [threads, batch] :
         std::vector<std::pair<int, std::size_t>>{{2, 4096}, {3, 7}, {4, 64}, {8, 1000}, {2, 1}}) {
        EXPECT_EQ(JsonOutput(base, archive, threads, batch), single)
            << threads << " threads, batches of " << batch;
    }
}

// The window's state has run calculations before; what they left in its
// records does not reach the archive's records.
TEST(ArchiveJob, EarlierCalculationsOfTheBaseDoNotCarryOver) {
    const calc::CalcState fresh = OpenedReference();
    calc::CalcState used = OpenedReference();
    used.ParamVector[state::slot::DiffPressure] = -0.3; // a fault half-way through the flow
    calc::RunOptions options;
    options.writeListings = false;
    ASSERT_EQ(calc::RunCalculation(used, options).status, calc::RunStatus::Error);
    used.ParamVector = fresh.ParamVector;
    const std::string archive = VariedArchive(300);
    EXPECT_EQ(JsonOutput(used, archive, 2, 64), JsonOutput(fresh, archive, 2, 64));
}

// The findings of the limits of application reach each computed record's
// warnings, from the state that record's run left.
TEST(ArchiveJob, WarningsComeFromTheFindingsOfEachComputedState) {
    const calc::CalcState base = OpenedReference();
    std::istringstream in("time;dp;p;t\n2025-01-01 00:00;0,2;9;10\n2025-01-01 01:00;0;9;10\n"
                          "2025-01-01 02:00;0,2;0,5;10\n");
    ArchiveReader reader(in, 3600);
    JobOptions options;
    options.findings = [](const calc::CalcState& s, const std::vector<limits::Finding>&,
                          std::vector<std::string>& codes) {
        // At 0.5 kgf/cm² gauge Δp/p exceeds 0.1 (a made-up finding).
        codes = s.RunValues.DiffPressure / s.RunValues.Pressure > 0.1
                    ? std::vector<std::string>{"dp-over-p"}
                    : std::vector<std::string>{};
    };
    std::vector<std::vector<std::string>> warnings;
    ASSERT_TRUE(RunArchiveJob(base, reader, options, [&warnings](const ArchiveRecord& r) {
        warnings.push_back(r.warnings);
    }));
    EXPECT_EQ(warnings, (std::vector<std::vector<std::string>>{{}, {}, {"dp-over-p"}}));
}

TEST(ArchiveJob, CancelStopsBetweenBatches) {
    const calc::CalcState base = OpenedReference();
    std::istringstream in(VariedArchive(500));
    ArchiveReader reader(in, 3600);
    std::atomic<bool> cancel{false};
    JobOptions options;
    options.threads = 2;
    options.batchRecords = 50;
    options.cancel = &cancel;
    std::size_t handed = 0;
    options.progress = [&cancel](const JobProgress& p) {
        if (p.records >= 100) {
            cancel = true;
        }
    };
    EXPECT_FALSE(
        RunArchiveJob(base, reader, options, [&handed](const ArchiveRecord&) { ++handed; }));
    EXPECT_EQ(handed, 100u);
}

// Per-record volumes summed by hand into the gas days that start at 10:00.
// The CSV heading by record names each input column in Russian with the key
// of the archive's header in brackets, in the order of the columns.
TEST(ArchiveOutput, CsvHeadingNamesEveryInputColumn) {
    ArchiveLayout layout;
    for (int i = 0; i < ColumnCount; ++i) {
        layout.fieldOf[i] = i;
    }
    std::ostringstream out;
    ArchiveOutput(out, OutputFormat::Csv, Grouping::Record, layout, ',').Begin();
    EXPECT_EQ(out.str(), "\xEF\xBB\xBF"
                         "Строка;Время;Интервал, с;Перепад давления (dp);Избыточное давление (p);"
                         "Температура (t);Барометрическое давление (baro);"
                         "Плотность при с.у., кг/м3 (rho);Азот, % (n2);"
                         "Диоксид углерода, % (co2);Период, с (period);"
                         "Статус;Причина;Сообщение;qc, м3/с;Объём, м3;Нарастающий объём, м3;"
                         "Замечания\r\n");
}

TEST(ArchiveTotals, GasDaysAcrossTheDayStart) {
    const calc::CalcState base = OpenedReference();
    // Three-hourly records over two days, one of them refused (zero Δp) and
    // one line unreadable.
    std::ostringstream a;
    a << "time;dp;p;t\n";
    for (int hour = 0; hour < 48; hour += 3) {
        a << "2025-01-0" << 1 + hour / 24 << ' ' << hour % 24 << ":00;"
          << (hour == 12 ? "0" : "0,2") << ";9;" << hour % 7 << '\n';
        if (hour == 30) {
            a << "2025-01-02 7:0;0,2;9;10\n";
        }
    }
    // The records one by one.
    std::istringstream in(a.str());
    ArchiveReader reader(in, 3 * 3600);
    std::map<std::string, Sums> expected;
    Sums all;
    JobOptions options;
    RunArchiveJob(base, reader, options, [&](const ArchiveRecord& r) {
        all.Add(r);
        // Records before 10:00 belong to the gas day that began the day before;
        // the unreadable line to the day of the record before it (2025-01-02 06:00).
        const std::string day =
            !r.time                                           ? "2025-01-01T10:00:00"
            : FormatWallTime(*r.time) < "2025-01-01T10:00:00" ? "2024-12-31T10:00:00"
            : FormatWallTime(*r.time) < "2025-01-02T10:00:00" ? "2025-01-01T10:00:00"
                                                              : "2025-01-02T10:00:00";
        expected[day].Add(r);
    });
    ASSERT_EQ(all.records, 17u);
    ASSERT_EQ(all.excluded, 2u);
    EXPECT_EQ(all.excludedSeconds, 3 * 3600.0L);

    std::vector<GroupRow> rows;
    ArchiveTotals totals(Grouping::Day, 10, [&rows](const GroupRow& row) { rows.push_back(row); });
    std::istringstream again(a.str());
    ArchiveReader reader2(again, 3 * 3600);
    RunArchiveJob(base, reader2, options, [&totals](const ArchiveRecord& r) { totals.Add(r); });
    totals.Finish();
    ASSERT_EQ(rows.size(), expected.size());
    for (const GroupRow& row : rows) {
        const Sums& e = expected.at(FormatWallTime(row.start));
        EXPECT_EQ(row.sums.records, e.records) << FormatWallTime(row.start);
        EXPECT_EQ(row.sums.excluded, e.excluded) << FormatWallTime(row.start);
        EXPECT_EQ(row.sums.excludedSeconds, e.excludedSeconds) << FormatWallTime(row.start);
        EXPECT_EQ(row.sums.volume, e.volume) << FormatWallTime(row.start);
    }
    EXPECT_EQ(rows[0].sums.records, 4u); // 00:00, 03:00, 06:00, 09:00 of the first day
    EXPECT_EQ(totals.Totals().volume, all.volume);
    EXPECT_EQ(FormatWallTime(*totals.Totals().first), "2025-01-01T00:00:00");
    EXPECT_EQ(FormatWallTime(*totals.Totals().last), "2025-01-02T21:00:00");
}

TEST(ArchiveTotals, HoursOfMinuteRecords) {
    const calc::CalcState base = OpenedReference();
    std::ostringstream a;
    a << "time;dp;p;t\n";
    for (int minute = 50; minute < 130; minute += 10) {
        a << "2025-01-01 0" << minute / 60 << ':' << (minute % 60 < 10 ? "0" : "") << minute % 60
          << ";0,2;9;10\n";
    }
    const std::string json = JsonOutput(base, a.str(), 2, 3, Grouping::Hour);
    std::istringstream lines(json);
    std::vector<std::string> got;
    for (std::string line; std::getline(lines, line);) {
        got.push_back(line.substr(0, line.find(", \"volume\"")));
    }
    ASSERT_EQ(got.size(), 4u) << json;
    EXPECT_EQ(got[0], "{\"start\": \"2025-01-01T00:00:00\"");
    EXPECT_EQ(got[1], "{\"start\": \"2025-01-01T01:00:00\"");
    EXPECT_EQ(got[2], "{\"start\": \"2025-01-01T02:00:00\"");
    EXPECT_NE(json.find("\"records\": 6, \"excluded\": 0"), std::string::npos) << json;
    EXPECT_EQ(got[3].rfind("{\"totals\": ", 0), 0u);
}

} // namespace
