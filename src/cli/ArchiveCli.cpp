#include "cli/ArchiveCli.h"

#include "archive/ArchiveJob.h"
#include "archive/ArchiveOutput.h"
#include "archive/ArchiveReader.h"
#include "archive/ArchiveTotals.h"
#include "cli/ProgressBar.h"
#include "files/ParamFile.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/RegularFile.h"
#include "run/CalcRun.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <thread>

namespace gasflow::cli {

namespace {

constexpr int ExitAllComputed = 0;
constexpr int ExitSomeExcluded = 1;
constexpr int ExitJobFailed = 2;
constexpr int ExitWrongCommandLine = 64;

struct ArchiveArguments {
    std::string paramFile;
    std::string archiveFile;
    std::string outFile;
    std::string format = "csv";
    std::string by = "record";
    int dayStart = 0;
    int threads = 0;
    bool quiet = false;
    std::string separator;
};

std::string Usage() {
    return "Использование: gasflow-calc archive ПАРАМЕТРЫ.kvr АРХИВ.csv [--out ФАЙЛ]\n"
           "         [--format csv|json] [--by record|hour|day] [--day-start ЧАС]\n"
           "         [--threads N] [--decimal-separator C] [--quiet]\n"
           "\n"
           "Пересчитывает архив измерений (время, перепад, давление, температура) по файлу\n"
           "параметров: каждая запись рассчитывается как файл параметров со значениями\n"
           "записи и периодом, равным интервалу записи (до времени следующей записи;\n"
           "у последней - её period или период из файла параметров). Строка, время\n"
           "которой не прочитано или не больше предыдущего, исключается, и интервал\n"
           "записи перед ней длится до следующего прочитанного времени.\n"
           "\n"
           "Архив: текст в UTF-8 или Windows-1251, разделитель ';', табуляция или ','.\n"
           "Столбцы (в любом порядке, по-русски или по-английски): time/время,\n"
           "dp/перепад, p/давление (избыточное), t/температура - обязательные;\n"
           "baro/барометр, rho/плотность, n2/азот, co2, period/период (с) - по желанию\n"
           "(пустое поле - значение из файла параметров). Значения в единицах файла\n"
           "параметров. Время: ГГГГ-ММ-ДД чч:мм[:сс], ГГГГ-ММ-ДДTчч:мм[:сс] или\n"
           "ДД.ММ.ГГГГ чч:мм[:сс].\n"
           "\n"
           "  --out ФАЙЛ              куда писать (по умолчанию - стандартный вывод)\n"
           "  --format csv|json       CSV (';', UTF-8 с BOM; итоги - в поток ошибок) или\n"
           "                          строки JSON с последней строкой {\"totals\": ...}\n"
           "  --by record|hour|day    по записям (по умолчанию), по часам, по газовым суткам\n"
           "  --day-start ЧАС         час начала газовых суток, 0-23 (по умолчанию 0);\n"
           "                          запись относится к часу (суткам) начала её интервала\n"
           "                          (окно программы делит объём записи между часами и\n"
           "                          сутками её интервала пропорционально времени)\n"
           "  --threads N             потоков расчёта (по умолчанию - число ядер)\n"
           "  --decimal-separator C   десятичный разделитель CSV (по умолчанию - из\n"
           "                          региональных настроек)\n"
           "  --quiet                 без индикатора хода работы\n"
           "\n"
           "Код завершения: 0 - все записи рассчитаны; 1 - часть записей исключена\n"
           "(нечитаемые строки, отказ или ошибка расчёта; они указаны в выводе с номером\n"
           "строки и причиной и не входят в итоги); 2 - файл параметров или архив не\n"
           "прочитан; 64 - неверная командная строка.\n";
}

struct WrongCommandLine {
    std::string message;
};

ArchiveArguments ParseArguments(const std::vector<std::string>& args, bool& help) {
    ArchiveArguments a;
    CLI::App app{"gasflow-calc archive", "gasflow-calc archive"};
    app.set_help_flag();
    // Options are written "--name" on every platform: a path such as "/data/a.csv"
    // must stay a path on Windows too.
    app.allow_windows_style_options(false);
    bool helpFlag = false;
    app.add_flag("-h,--help", helpFlag);
    app.add_option("params", a.paramFile)->required();
    app.add_option("archive", a.archiveFile)->required();
    app.add_option("--out", a.outFile);
    app.add_option("--format", a.format)->check(CLI::IsMember({"csv", "json"}));
    app.add_option("--by", a.by)->check(CLI::IsMember({"record", "hour", "day"}));
    app.add_option("--day-start", a.dayStart)->check(CLI::Range(0, 23));
    app.add_option("--threads", a.threads)->check(CLI::Range(1, 1024));
    app.add_option("--decimal-separator", a.separator);
    app.add_flag("--quiet", a.quiet);
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    const bool asksHelp = std::find(args.begin(), args.end(), "--help") != args.end() ||
                          std::find(args.begin(), args.end(), "-h") != args.end();
    if (asksHelp) {
        help = true;
        return a;
    }
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& e) {
        throw WrongCommandLine{e.what()};
    }
    if (!a.separator.empty()) {
        const char c = a.separator[0];
        if (a.separator.size() != 1 || c <= 0x20 || c >= 0x7F ||
            std::string_view("0123456789+-eE;\"").find(c) != std::string_view::npos) {
            throw WrongCommandLine{"десятичный разделитель должен быть одним знаком (',' или "
                                   "'.'), а не \"" +
                                   a.separator + "\""};
        }
    }
    return a;
}

archive::Grouping GroupingOf(const std::string& by) {
    if (by == "hour") {
        return archive::Grouping::Hour;
    }
    return by == "day" ? archive::Grouping::Day : archive::Grouping::Record;
}

// Opens the parameter file into `base` and checks that its selections can be
// computed at all. Throws gasflow::Error naming the file.
void OpenParamFile(calc::CalcState& base, const std::string& path, char separator) {
    try {
        if (!files::Open(base, path, separator)) {
            throw FileError(files::IoErrorText(2), 2);
        }
    } catch (const Error& e) {
        throw Error("Файл параметров " + path + ": " + e.what());
    }
    // A selection that no record could be computed with stops the job here.
    calc::CalcState trial = base;
    calc::RunOptions options;
    options.separator = separator;
    options.writeListings = false;
    options.showResults = false;
    options.reportMethodError = [](const std::string&) {};
    const calc::RunOutcome outcome = calc::RunCalculation(trial, options);
    if (outcome.status == calc::RunStatus::Error && outcome.error) {
        try {
            std::rethrow_exception(outcome.error);
        } catch (const ConversionError& e) {
            throw Error("Файл параметров " + path + ": " + e.what());
        } catch (const InvalidSelection& e) {
            throw Error("Файл параметров " + path + ": " + e.what());
        } catch (...) {
            // Other errors depend on the measured values, which the records replace.
        }
    }
}

} // namespace

int RunArchiveCli(const std::vector<std::string>& args, char localeSeparator, std::ostream& out,
                  std::ostream& err, bool errIsTerminal) {
    ArchiveArguments a;
    bool help = false;
    try {
        a = ParseArguments(args, help);
    } catch (const WrongCommandLine& e) {
        err << "gasflow-calc archive: " << e.message << "\n\n" << Usage();
        return ExitWrongCommandLine;
    }
    if (help) {
        out << Usage();
        return ExitAllComputed;
    }
    const char separator = a.separator.empty() ? localeSeparator : a.separator[0];
    const int threads = a.threads > 0
                            ? a.threads
                            : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));

    calc::CalcState base;
    try {
        OpenParamFile(base, a.paramFile, separator);
    } catch (const Error& e) {
        err << "gasflow-calc archive: " << e.what() << '\n';
        return ExitJobFailed;
    }

    std::ifstream archiveStream;
    try {
        archiveStream = platform::OpenRegularFile(codepage::PathFromUtf8(a.archiveFile));
    } catch (const FileError& e) {
        err << "gasflow-calc archive: архив не открыт: " << e.what() << '\n';
        return ExitJobFailed;
    }
    std::error_code sizeError;
    const auto archiveBytes =
        std::filesystem::file_size(codepage::PathFromUtf8(a.archiveFile), sizeError);

    std::ofstream outFile;
    std::ostream* target = &out;
    if (!a.outFile.empty()) {
        outFile.open(codepage::PathFromUtf8(a.outFile), std::ios::binary | std::ios::trunc);
        if (!outFile) {
            err << "gasflow-calc archive: файл вывода " << a.outFile << " не создан\n";
            return ExitJobFailed;
        }
        target = &outFile;
    }

    const archive::OutputFormat format =
        a.format == "json" ? archive::OutputFormat::Json : archive::OutputFormat::Csv;
    const archive::Grouping grouping = GroupingOf(a.by);
    try {
        archive::ArchiveReader reader(archiveStream,
                                      archive::ParamFilePeriodSeconds(base.ParamVector));
        archive::ArchiveOutput output(*target, format, grouping, reader.Layout(), separator);
        archive::ArchiveTotals totals(grouping, a.dayStart,
                                      [&output](const archive::GroupRow& row) { output.Row(row); });
        output.Begin();

        ProgressBar bar(err, sizeError ? 0 : static_cast<std::uint64_t>(archiveBytes));
        archive::JobOptions options;
        options.threads = threads;
        options.separator = separator;
        if (errIsTerminal && !a.quiet) {
            options.progress = [&bar](const archive::JobProgress& p) {
                bar.Update(p.records, p.bytesRead);
            };
        }
        archive::RunArchiveJob(base, reader, options, [&](const archive::ArchiveRecord& record) {
            const long double cumulative = totals.Add(record);
            if (grouping == archive::Grouping::Record) {
                output.Record(record, cumulative);
            }
        });
        bar.Finish();
        totals.Finish();
        output.Totals(totals.Totals());
        target->flush();
        if (!*target) {
            err << "gasflow-calc archive: вывод не записан"
                << (a.outFile.empty() ? std::string() : " в " + a.outFile) << '\n';
            return ExitJobFailed;
        }
        if (format == archive::OutputFormat::Csv) {
            err << archive::TotalsText(totals.Totals(), separator) << '\n';
        }
        return totals.Totals().excluded > 0 ? ExitSomeExcluded : ExitAllComputed;
    } catch (const Error& e) {
        err << "gasflow-calc archive: архив " << a.archiveFile << ": " << e.what() << '\n';
        return ExitJobFailed;
    }
}

} // namespace gasflow::cli
