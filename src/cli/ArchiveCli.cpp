/*
 * Runs the archive subcommand: it checks and parses the words, opens the parameter file and the
 * archive, and passes the computed records to the totals and the output. Results go to the
 * standard output or a temporary file, messages to the error stream, and the outcome becomes an
 * exit code. The steps are ordered so that a failure costs little: the output path is checked
 * before anything is read, the temporary file is created once both inputs are open, and it takes
 * its final name only after the last successful flush.
 */
#include "cli/ArchiveCli.h"

#include "archive/ArchiveJob.h"
#include "archive/ArchiveOutput.h"
#include "archive/ArchiveReader.h"
#include "archive/ArchiveTotals.h"
#include "cli/ProgressBar.h"
#include "files/ParamFile.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/OutputPath.h"
#include "platform/RegularFile.h"
#include "run/CalcRun.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <sstream>
#include <string_view>
#include <system_error>
#include <thread>

namespace gasflow::cli {

namespace {

// These values are promised to callers in the last paragraph of Usage, so the two must change
// together.
constexpr int ExitAllComputed = 0;
constexpr int ExitSomeExcluded = 1;
// Also returned when the output cannot be created or written, not only for unreadable inputs.
constexpr int ExitJobFailed = 2;
constexpr int ExitWrongCommandLine = 64;

// The initial values are the defaults of the options. Empty or zero means "not given": no outFile
// is the standard output, 0 threads the number of cores, and no separator the regional one. The
// parser accepts threads from 1 up, so a user cannot type the 0 that stands for "not given".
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

// The defaults and ranges in this text are written by hand and have to follow those in
// ParseArguments. It goes to the standard output when help is asked for and to the error stream
// after a wrong command line.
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
           "Нарастающий объём, объёмы по часам и суткам и итог - суммы полных объёмов\n"
           "записей, округлённые до знаков, которые показывают объёмы записей (итог\n"
           "может отличаться от суммы показанных объёмов на единицы последнего знака).\n"
           "Сумма, которая превысила бы наибольшее число, останавливает пересчёт (код 2).\n"
           "\n"
           "  --out ФАЙЛ              куда писать (по умолчанию - стандартный вывод);\n"
           "                          файл пишется под временным именем и занимает своё\n"
           "                          только целиком. Символьная ссылка не заменяется:\n"
           "                          пишется файл, на который она указывает. Файл\n"
           "                          параметров, архив, папка, канал (FIFO) или\n"
           "                          устройство не заменяются (код 2)\n"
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

// Has no base class, so handlers for Error do not take it; RunArchiveCli catches it by its own
// type to return the code for a wrong command line.
struct WrongCommandLine {
    std::string message;
};

// The output could not be written; `code` is the system's error number.
struct OutputFailed {
    int code;
};

// Shared by CheckWords, which finds an empty value, and ParseArguments, which finds an unsuitable
// one, so that both report it in the same words.
std::string SeparatorMessage(const std::string& value) {
    return "десятичный разделитель должен быть одним знаком (',' или '.'), а не \"" + value + "\"";
}

// The options that take a value, and the flags.
constexpr std::string_view ValueOptions[] = {"--out",       "--format",  "--by",
                                             "--day-start", "--threads", "--decimal-separator"};
constexpr std::string_view FlagOptions[] = {"--quiet", "--help", "-h"};

bool IsOneOf(std::string_view name, const auto& names) {
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

// Checks the words as the plain calculation does, before CLI11 reads their
// values, so that the messages read the same: an unknown option, an option
// without its value or with an empty one, and the two files (the words after
// "--" are files whatever they look like).
void CheckWords(const std::vector<std::string>& args) {
    std::vector<std::string> files;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An empty word and a lone "-" count as files, not as options.
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // Splits the form with an equals sign: "--by=hour" has it at 4, which gives the name
        // "--by" and the value "hour". Without one, eq is npos and substr returns the whole word.
        const std::size_t eq = arg.find('=');
        const std::string name = arg.substr(0, eq);
        // A flag with a value, such as "--quiet=1", does not pass here and is reported as an
        // unknown option below, because flags are not among ValueOptions.
        if (IsOneOf(name, FlagOptions) && eq == std::string::npos) {
            continue;
        }
        if (!IsOneOf(name, ValueOptions)) {
            throw WrongCommandLine{"неизвестный параметр " + arg};
        }
        std::string value;
        if (eq != std::string::npos) {
            value = arg.substr(eq + 1);
        } else if (i + 1 < args.size()) {
            // The next word is taken as the value even if it begins with a dash. Advancing i keeps
            // it from being counted as a file.
            value = args[++i];
        } else {
            throw WrongCommandLine{"нет значения у параметра " + name};
        }
        if (value.empty() && name == "--decimal-separator") {
            throw WrongCommandLine{SeparatorMessage(value)};
        }
        if (value.empty()) {
            throw WrongCommandLine{name == "--out" ? "пустое имя файла вывода"
                                                   : "пустое значение у параметра " + name};
        }
    }
    if (files.empty()) {
        throw WrongCommandLine{"не заданы файл параметров и архив"};
    }
    if (files.size() == 1) {
        throw WrongCommandLine{"не задан архив (после файла параметров " + files[0] + ")"};
    }
    // The first surplus word, files[2], is the one named in the message.
    if (files.size() > 2) {
        throw WrongCommandLine{"лишний аргумент " + files[2] +
                               " (задаются файл параметров и архив)"};
    }
}

// Throws WrongCommandLine for a line that cannot be used. When help is asked for, it sets the flag
// and returns the defaults unparsed, so the caller has to look at help before using the result.
ArchiveArguments ParseArguments(const std::vector<std::string>& args, bool& help) {
    ArchiveArguments a;
    CLI::App app{"gasflow-calc archive", "gasflow-calc archive"};
    // Removes the built-in help flag of CLI11, which would end the parse with an exception and its
    // own text; help is answered with Usage instead.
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
    // The vector overload of parse takes the words from the back, so they must be passed in
    // reverse: "a.kvr", "b.csv" becomes "b.csv", "a.kvr". In the plain order the two files would
    // be swapped.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    const bool asksHelp = std::find(args.begin(), args.end(), "--help") != args.end() ||
                          std::find(args.begin(), args.end(), "-h") != args.end();
    // Tested before the checks, so that help can be asked for without naming the files.
    if (asksHelp) {
        help = true;
        return a;
    }
    // Must come before parse, otherwise CLI11 would report the same mistakes first in its own
    // wording.
    CheckWords(args);
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& e) {
        // What is left for CLI11 to refuse is mainly values, such as "--by week" or "--day-start
        // 24".
        throw WrongCommandLine{std::string("неверное значение: ") + e.what()};
    }
    if (!a.separator.empty()) {
        const char c = a.separator[0];
        // The length is counted in bytes, so a character that takes two in UTF-8 is refused. A
        // single one must be visible ASCII and must not be part of a number or of the CSV syntax:
        // "," and "." pass, while "5", "-", "E", ";" and the quote would make the fields
        // ambiguous.
        if (a.separator.size() != 1 || c <= 0x20 || c >= 0x7F ||
            std::string_view("0123456789+-eE;\"").find(c) != std::string_view::npos) {
            throw WrongCommandLine{SeparatorMessage(a.separator)};
        }
    }
    return a;
}

// ParseArguments has already limited the word to three values, so what is neither hour nor day is
// record.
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
        // A false result becomes an exception, so that the caller has only one kind of failure to
        // handle.
        if (!files::Open(base, path, separator)) {
            throw FileError(files::IoErrorText(2), 2);
        }
    } catch (const Error& e) {
        throw Error("Файл параметров " + path + ": " + e.what());
    }
    // A selection that no record could be computed with stops the job here.
    calc::CalcState trial = base;
    // The trial run works on a copy with listings, results and method messages switched off, so
    // base stays as it was opened and can serve as the pattern for the records.
    calc::RunOptions options;
    options.separator = separator;
    options.writeListings = false;
    options.showResults = false;
    options.reportMethodError = [](const std::string&) {};
    const calc::RunOutcome outcome = calc::RunCalculation(trial, options);
    if (outcome.status == calc::RunStatus::Error && outcome.error) {
        // Rethrown only to sort the stored exception by type. The two named types come from the
        // parameter file itself and would recur with each record, so they stop the job.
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

// Each stage that fails writes one message to err and returns its code at once, so the later
// stages can rely on the earlier ones. The streams are passed in, and errIsTerminal tells whether
// a moving progress bar makes sense on err.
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
    // The one separator is used for reading the parameter file, for the job and for the output, so
    // the option affects more than how the CSV looks.
    const char separator = a.separator.empty() ? localeSeparator : a.separator[0];
    // hardware_concurrency may return 0 when the number of cores is unknown, hence the lower limit
    // of one thread.
    const int threads = a.threads > 0
                            ? a.threads
                            : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));

    if (!a.outFile.empty()) {
        // Nothing is read or written when the output would take the place of
        // an input or of what is no regular file.
        try {
            platform::CheckOutputPath(
                codepage::PathFromUtf8(a.outFile),
                {codepage::PathFromUtf8(a.paramFile), codepage::PathFromUtf8(a.archiveFile)});
        } catch (const FileError& e) {
            err << "gasflow-calc archive: файл вывода не записан: " << e.what() << '\n';
            return ExitJobFailed;
        }
    }

    calc::CalcState base;
    double lastInterval = 0;
    try {
        OpenParamFile(base, a.paramFile, separator);
        try {
            // The last record has no following time to end its interval, so the period from the
            // parameter file is kept ready for it. It is read here, before the archive is opened,
            // so that an unusable period is reported against the parameter file.
            lastInterval = archive::ParamFilePeriodSeconds(base.ParamVector);
        } catch (const Error& e) {
            throw Error("Файл параметров " + a.paramFile + ": " + e.what());
        }
    } catch (const Error& e) {
        err << "gasflow-calc archive: " << e.what() << '\n';
        return ExitJobFailed;
    }

    std::ifstream archiveStream;
    try {
        // Opened before the output is created, so a missing archive does not leave even a
        // temporary file behind.
        archiveStream = platform::OpenRegularFile(codepage::PathFromUtf8(a.archiveFile));
    } catch (const FileError& e) {
        err << "gasflow-calc archive: архив не открыт: " << e.what() << '\n';
        return ExitJobFailed;
    }
    // With the error code, file_size does not throw. The size only feeds the progress bar, which
    // gets 0 if it is unknown, so a failure here must not stop the job.
    std::error_code sizeError;
    const auto archiveBytes =
        std::filesystem::file_size(codepage::PathFromUtf8(a.archiveFile), sizeError);

    // The --out file is written under a temporary name and takes its own
    // name only when complete: a failed job leaves no file that looks whole.
    std::unique_ptr<platform::StreamedReplacement> outFile;
    // Does not own the stream: it points to out or into outFile, so outFile has to live until the
    // last write.
    std::ostream* target = &out;
    if (!a.outFile.empty()) {
        try {
            outFile =
                std::make_unique<platform::StreamedReplacement>(codepage::PathFromUtf8(a.outFile));
        } catch (const FileError& e) {
            err << "gasflow-calc archive: файл вывода не создан: " << e.what() << '\n';
            return ExitJobFailed;
        }
        target = &outFile->Stream();
    }

    const archive::OutputFormat format =
        a.format == "json" ? archive::OutputFormat::Json : archive::OutputFormat::Csv;
    const archive::Grouping grouping = GroupingOf(a.by);
    try {
        // The order of these three objects matters: the output needs the column layout the reader
        // has found, and the totals hold a reference to the output for writing the hourly or daily
        // rows.
        archive::ArchiveReader reader(archiveStream, lastInterval);
        archive::ArchiveOutput output(*target, format, grouping, reader.Layout(), separator);
        archive::ArchiveTotals totals(grouping, a.dayStart,
                                      [&output](const archive::GroupRow& row) { output.Row(row); });
        output.Begin();

        ProgressBar bar(err, sizeError ? 0 : static_cast<std::uint64_t>(archiveBytes));
        archive::JobOptions options;
        options.threads = threads;
        options.separator = separator;
        // Getting fewer threads than asked for is reported but does not count as a failure; the
        // exit code is not affected.
        options.threadShortfall = [&err](int started, int asked, const std::string& reason) {
            err << "gasflow-calc archive: потоков расчёта " << started << " вместо " << asked
                << ": система не создала больше (" << reason << ")\n";
        };
        // Without a terminal, or with --quiet, the callback stays unset and the bar gets no
        // updates, which keeps redirected error output readable.
        if (errIsTerminal && !a.quiet) {
            options.progress = [&bar](const archive::JobProgress& p) {
                bar.Update(p.records, p.bytesRead);
            };
        }
        // Each record passed in goes through totals.Add, whatever the grouping, since the totals
        // and the group rows depend on it. The returned running sum is written only when the
        // output is by record.
        archive::RunArchiveJob(base, reader, options, [&](const archive::ArchiveRecord& record) {
            const long double cumulative = totals.Add(record);
            if (grouping == archive::Grouping::Record) {
                output.Record(record, cumulative);
            }
            if (!*target) {
                // The output failed (a full disk, a closed pipe): the job stops.
                throw OutputFailed{errno != 0 ? errno : EIO};
            }
        });
        bar.Finish();
        // Finish comes before Totals so that the closing line is written after the last group row.
        totals.Finish();
        output.Totals(totals.Totals());
        // Buffered data may reach the disk or pipe only now, so the stream is tested again after
        // the flush. Without this, a full disk could go unnoticed and the incomplete file would be
        // committed.
        target->flush();
        if (!*target) {
            // A stream can fail without setting errno; EIO then stands in, so that the message
            // does not describe code 0 as success.
            throw OutputFailed{errno != 0 ? errno : EIO};
        }
        if (outFile) {
            try {
                // The last step that can fail for the file. Earlier exits, by return or by
                // exception, leave without Commit, so the target name is not taken by a partial
                // result.
                outFile->Commit();
            } catch (const FileError& e) {
                err << "gasflow-calc archive: вывод не записан: " << e.what() << '\n';
                return ExitJobFailed;
            }
        }
        // In CSV the totals go to err, so that the output holds table rows only; in JSON they are
        // already the last line of the output.
        if (format == archive::OutputFormat::Csv) {
            err << archive::TotalsText(totals.Totals(), separator) << '\n';
        }
        // Excluded records do not stop the job: the output is complete and committed, and the code
        // tells a calling script that some lines are missing from the totals.
        return totals.Totals().excluded > 0 ? ExitSomeExcluded : ExitAllComputed;
    } catch (const OutputFailed& e) {
        // The stored number is turned into text through the generic category, which covers errno
        // values. The message names the --out file or the standard output, so the failure is not
        // blamed on the archive.
        err << "gasflow-calc archive: вывод не записан"
            << (a.outFile.empty() ? std::string(" (стандартный вывод)") : " в " + a.outFile) << ": "
            << std::generic_category().message(e.code) << '\n';
        return ExitJobFailed;
    } catch (const Error& e) {
        // From the reader's creation on, an Error is reported against the archive file, because
        // the parameter file has passed its checks by then.
        err << "gasflow-calc archive: архив " << a.archiveFile << ": " << e.what() << '\n';
        return ExitJobFailed;
    }
}

} // namespace gasflow::cli
