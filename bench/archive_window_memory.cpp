// Peak resident memory of the archive window over a long archive, headless.
//
// Usage: QT_QPA_PLATFORM=offscreen archive_window_memory [records] [archive.csv] [export.csv]
//        [threads]
//
// Writes an archive of `records` lines (10^6 by default) to `archive.csv` (a
// temporary file when not given) by repeating examples/archive-2025-01.csv,
// each repetition 744 hours later than the one before (its excluded lines
// with it), then opens the archive window over
// examples/reference-gost8586.kvr, lets it run to its end on all cores (or
// on `threads`) and
// prints the peak resident memory of the process (VmHWM of
// /proc/self/status) before the run and after it; with `export.csv` the
// window then saves its CSV there (or its workbook, for a name ending in
// .xlsx, with the time it takes) and the peak is printed again. The
// archive is kept when named, so that `gasflow-calc archive` can be measured
// on the same file (bench/archive_memory.sh does both).

#include "archive/WallTime.h"
#include "calcwindow/ArchiveWindow.h"
#include "files/ParamFile.h"
#include "run/CalcState.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace gasflow;

// A line of /proc/self/status such as "VmHWM:  123456 kB", in kB (-1 when missing).
long StatusKilobytes(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0) {
            return std::stol(line.substr(prefix.size()));
        }
    }
    return -1;
}

void PrintMemory(const char* when) {
    std::printf("%-28s VmHWM %7.1f MB, VmRSS %7.1f MB\n", when, StatusKilobytes("VmHWM") / 1024.0,
                StatusKilobytes("VmRSS") / 1024.0);
    std::fflush(stdout);
}

// The example archive repeated to `records` lines, each repetition shifted
// by 744 hours; a line whose time cannot be read is copied as it is.
bool WriteLongArchive(const std::string& path, long records) {
    std::ifstream example(GASFLOW_EXAMPLES_DIR "/archive-2025-01.csv", std::ios::binary);
    std::string header;
    std::vector<std::string> lines;
    std::string line;
    std::getline(example, header);
    while (std::getline(example, line)) {
        lines.push_back(line);
    }
    if (lines.empty()) {
        std::cerr << "the example archive was not read\n";
        return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << header << '\n';
    constexpr long long Shift = 744LL * 3600;
    for (long i = 0; i < records; ++i) {
        const std::string& source = lines[static_cast<std::size_t>(i) % lines.size()];
        const long long repetition = i / static_cast<long>(lines.size());
        const std::size_t field = source.find(';');
        const auto time = archive::ParseWallTime(source.substr(0, field));
        if (time) {
            out << archive::FormatWallTime(*time + repetition * Shift) << source.substr(field)
                << '\n';
        } else {
            out << source << '\n';
        }
    }
    out.flush();
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const long records = argc > 1 ? std::stol(argv[1]) : 1000000;
    QTemporaryDir folder;
    const std::string archivePath =
        argc > 2 ? std::string(argv[2]) : folder.filePath(QStringLiteral("long.csv")).toStdString();
    if (!WriteLongArchive(archivePath, records)) {
        std::cerr << "the archive " << archivePath << " was not written\n";
        return 1;
    }
    calc::CalcState state;
    calc::SetProgramFolders(state, QCoreApplication::applicationFilePath().toStdString());
    if (!files::Open(state, GASFLOW_EXAMPLES_DIR "/reference-gost8586.kvr", ',')) {
        std::cerr << "the reference parameter file was not opened\n";
        return 1;
    }
    PrintMemory("before the window:");
    QElapsedTimer clock;
    clock.start();
    const int threads = argc > 4 ? std::stoi(argv[4]) : 0;
    auto* window =
        new calcwindow::ArchiveWindow(nullptr, state, QString::fromStdString(archivePath), threads);
    while (window->Running()) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    QApplication::processEvents();
    const archive::Sums& totals = window->Totals();
    std::printf("%llu records, %llu excluded, %.1f s\n",
                static_cast<unsigned long long>(totals.records),
                static_cast<unsigned long long>(totals.excluded), clock.elapsed() / 1000.0);
    PrintMemory("after the run:");
    const QString exportPath = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    if (exportPath.endsWith(QStringLiteral(".xlsx"))) {
        calcwindow::ArchiveWindow::hooks().chooseXlsxPath = [&](QWidget*) { return exportPath; };
        clock.restart();
        window->ExportXlsx();
        std::printf("workbook export: %.1f s\n", clock.elapsed() / 1000.0);
        PrintMemory("after the workbook export:");
    } else if (!exportPath.isEmpty()) {
        calcwindow::ArchiveWindow::hooks().chooseCsvPath = [&](QWidget*) { return exportPath; };
        window->ExportCsv();
        PrintMemory("after the CSV export:");
    }
    window->close();
    QApplication::processEvents();
    return 0;
}
