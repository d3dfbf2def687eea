/*
 * Turns the words of a gasflow-calc command line into gas volume calculations and an exit status.
 * RunCli hands the archive and sizing commands to their own runners; for other command lines it
 * parses the words into Arguments, prepares one starting state with folders and row labels, and
 * calculates each parameter file on a copy of it. Each result goes out as text or as one JSON
 * line, optionally followed by an uncertainty evaluation and a spreadsheet report made by a
 * separate program. A local status and a warning flag gather the outcomes over the files, and the
 * exit code comes from them at the end. A failed write to the output ends the run early.
 */
#include "cli/CalcCli.h"

#include "cli/ArchiveCli.h"
#include "cli/FindingsJson.h"
#include "cli/ProgressBar.h"
#include "cli/ReportRequest.h"
#include "cli/RunProgram.h"
#include "cli/SizingCli.h"
#include "cli/UncertaintyCli.h"

#include "files/FileCalculation.h"
#include "files/Report.h"
#include "files/UncertaintyBlock.h"
#include "limits/ApplicationLimits.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/JsonText.h"
#include "platform/NumberText.h"
#include "platform/OutputPath.h"
#include "run/CalcRun.h"
#include "run/ResultsTable.h"
#include "state/DataFolders.h"
#include "state/ProgramState.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <ostream>
#include <system_error>

namespace gasflow::cli {

namespace {

enum class Format { Text, Json };

// The command line after parsing. ParseArguments fills it and checks which options go together, so
// RunCli can rely on the combinations: for instance, a non-empty reportPath comes with exactly one
// file. An empty path means that the option was not given, which is why empty values are refused
// during parsing.
struct Arguments {
    Format format = Format::Text;
    // Only a placeholder: ParseArguments replaces it at once with the locale's separator, and
    // --decimal-separator may then replace that.
    char separator = ',';
    std::string dataDir;
    std::string reportPath;
    bool help = false;
    bool strict = false; // exit status 3 when a limit of application is passed
    UncertaintyRequest uncertainty;
    // Kept apart from the seed because every 64-bit number is a valid seed, so no value is left to
    // mean "not given".
    bool seedGiven = false;
    // In command line order; a name given twice is kept twice and calculated twice.
    std::vector<std::string> files;
};

// The most Monte Carlo trials one run takes (16 bytes of memory each).
constexpr std::uint64_t MaxTrials = 10000000;

// A whole number of the command line, 0 … max; nullopt for anything else.
std::optional<std::uint64_t> WholeNumber(const std::string& text, std::uint64_t max) {
    std::uint64_t value = 0;
    // from_chars skips no blanks and takes no "+", and for an unsigned type no "-" either, so "
    // 5", "+5" and "-5" all fail. "12x" parses as 12 but stops before the "x", which the
    // comparison of `end` with the end of the text catches. A number too large for 64 bits comes
    // back as an error in `ec`, not as a wrapped value.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value > max) {
        return std::nullopt;
    }
    return value;
}

// Thrown for a command line that cannot be run; what() tells why.
struct UsageError {
    // Without program name or line end: RunCli puts "gasflow-calc: " before it and the usage text
    // after it.
    std::string message;
};

// Reads the words from left to right, so options and files may be mixed and the last of several
// equal options wins. Each value is checked where it is read; the rules that join options to each
// other or to the number of files wait until the loop is over, so the order of the words does not
// matter to them. Throws UsageError at the first rule broken.
Arguments ParseArguments(const std::vector<std::string>& args, char localeSeparator) {
    Arguments parsed;
    parsed.separator = localeSeparator;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        // An empty word and a lone "-" count as file names, as does everything after "--". That is
        // the way to name a file that begins with a dash: "-- -a.kvr".
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            parsed.files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // Parsing goes on after --help, so an unknown option later in the line is still a usage
        // error.
        if (arg == "--help" || arg == "-h") {
            parsed.help = true;
            continue;
        }
        if (arg == "--strict") {
            parsed.strict = true;
            continue;
        }
        // Options with a value: "--name value" or "--name=value".
        std::string name = arg;
        std::string value;
        bool hasValue = false;
        // Only the first "=" divides, so the value may hold more of them: "--report=a=b.xlsx"
        // gives the name "--report" and the value "a=b.xlsx". "--strict=1" did not match the exact
        // comparison above and ends as an unknown option below.
        if (const std::size_t eq = arg.find('='); eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            hasValue = true;
        }
        // Tested before a value is fetched, so that an unknown option at the end of the line is
        // reported as unknown and not as lacking a value. The last branch of the chain below
        // relies on this list too: a name added here without a branch of its own would be taken
        // for --data-dir.
        if (name != "--format" && name != "--decimal-separator" && name != "--data-dir" &&
            name != "--report" && name != "--uncertainty" && name != "--monte-carlo" &&
            name != "--seed") {
            throw UsageError{"неизвестный параметр " + arg};
        }
        // "--name=" counts as having a value, an empty one, and does not reach for the next word.
        // Without "=", the next word is taken whatever it looks like: in "--seed --strict" the
        // value is "--strict", which the number check then refuses.
        if (!hasValue) {
            if (i + 1 >= args.size()) {
                throw UsageError{"нет значения у параметра " + name};
            }
            // Moving `i` on keeps the loop from reading the value again as a file name.
            value = args[++i];
        }
        if (name == "--format") {
            if (value == "text") {
                parsed.format = Format::Text;
            } else if (value == "json") {
                parsed.format = Format::Json;
            } else {
                throw UsageError{"формат должен быть text или json, а не " + value};
            }
        } else if (name == "--decimal-separator") {
            // One byte of printable ASCII other than the blank, and none of the characters that
            // numbers themselves are written with: with "e" or "-" as the separator a number could
            // be read in two ways. A Cyrillic letter fails on its size, being two bytes in UTF-8.
            const bool usable =
                value.size() == 1 && static_cast<unsigned char>(value[0]) > 0x20 &&
                static_cast<unsigned char>(value[0]) < 0x7F &&
                std::string_view("0123456789+-eE").find(value[0]) == std::string_view::npos;
            if (!usable) {
                throw UsageError{"десятичный разделитель должен быть одним знаком (',' или "
                                 "'.'), а не \"" +
                                 value + "\""};
            }
            parsed.separator = value[0];
        } else if (name == "--report") {
            if (value.empty()) {
                throw UsageError{"пустое имя файла отчёта"};
            }
            parsed.reportPath = value;
        } else if (name == "--uncertainty") {
            if (value.empty()) {
                throw UsageError{"пустое имя файла неопределённостей (--uncertainty)"};
            }
            parsed.uncertainty.inputsPath = value;
        } else if (name == "--monte-carlo") {
            // The lower bound also refuses "--monte-carlo 0", which matters because a trial count
            // of 0 stands for "no Monte Carlo asked for" in the check after the loop.
            const auto n = WholeNumber(value, MaxTrials);
            if (!n || *n < uncertainty::MinTrials) {
                throw UsageError{"число испытаний --monte-carlo должно быть целым от " +
                                 std::to_string(uncertainty::MinTrials) + " до " +
                                 std::to_string(MaxTrials) + ", а не \"" + value + "\""};
            }
            // Loses nothing even where size_t has 32 bits, since the value is at most MaxTrials,
            // ten million.
            parsed.uncertainty.trials = static_cast<std::size_t>(*n);
        } else if (name == "--seed") {
            const auto s = WholeNumber(value, std::numeric_limits<std::uint64_t>::max());
            if (!s) {
                throw UsageError{"--seed должно быть целым неотрицательным числом, а не \"" +
                                 value + "\""};
            }
            parsed.uncertainty.seed = *s;
            parsed.seedGiven = true;
        } else {
            // Only --data-dir can get here. An empty name must be refused: RunCli takes an empty
            // dataDir as "not given".
            if (value.empty()) {
                throw UsageError{"пустое имя папки данных"};
            }
            parsed.dataDir = value;
        }
    }
    // Has to stand before the general check for missing files, which would otherwise catch the
    // same case with its less helpful message.
    if (!parsed.help && parsed.files.empty() && !parsed.reportPath.empty()) {
        // "--report FILE.kvr" alone: the file was taken as the report's name.
        throw UsageError{"не задан файл параметров: \"" + parsed.reportPath +
                         "\" - имя отчёта (--report ОТЧЁТ.xlsx ФАЙЛ.kvr)"};
    }
    if (!parsed.help && parsed.files.empty()) {
        throw UsageError{"не задан ни один файл параметров"};
    }
    // There is one output path, so the report of a second file would take the place of the first
    // one's.
    if (!parsed.help && !parsed.reportPath.empty() && parsed.files.size() != 1) {
        throw UsageError{"отчёт (--report) строится по одному файлу параметров"};
    }
    if (!parsed.help && !parsed.uncertainty.inputsPath.empty() && parsed.files.size() != 1) {
        throw UsageError{"файл неопределённостей (--uncertainty) относится к одному файлу "
                         "параметров"};
    }
    // Counts on `trials` being 0 until --monte-carlo sets it; the seed has its own flag, since 0
    // is a seed like any other.
    if ((parsed.uncertainty.trials != 0 || parsed.seedGiven) &&
        parsed.uncertainty.inputsPath.empty()) {
        throw UsageError{"--monte-carlo и --seed требуют --uncertainty FILE"};
    }
    return parsed;
}

// The number of characters (not bytes) of a UTF-8 text.
std::size_t CharacterCount(std::string_view text) {
    // Counts the bytes that are not UTF-8 continuation bytes (binary 10xxxxxx). "м3" is D0 BC 33:
    // BC masked with C0 gives 80 and is left out, so the count is 2. A combining mark counts as a
    // character of its own.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0u) != 0x80u;
    }));
}

using files::FileOutcome;

// Writes one object on one line, so a reader can take the output line by line. The keys are the
// same for every outcome, except `uncertainty`, which is left out when the pointer is null.
// `status` is written without escaping and so must stay a plain word.
void WriteJson(std::ostream& out, const calc::CalcState& state, const std::string& file,
               const FileOutcome& outcome, const UncertaintyOutcome* uncertainty) {
    const auto& cells = state.ResultsTable.cells;
    out << "{\"file\": " << text::JsonString(file) << ", \"status\": \"" << outcome.status
        << "\", \"reason\": " << (outcome.reason ? text::JsonString(outcome.reason) : "null")
        << ", \"message\": " << (outcome.hasMessage ? text::JsonString(outcome.message) : "null")
        << ", \"rows\": {";
    // A file that was not calculated shows no figures at all.
    const auto shown = [&outcome](const std::string& text) {
        // The keys stay and their values become empty strings, so a reader finds the same rows
        // whatever the outcome.
        return text::JsonString(outcome.tableShown ? text : std::string());
    };
    // The keys are the row's own index in the table, and column 1 holds the value (column 0 is the
    // label). Renumbering the table's rows would therefore change the JSON that others read.
    for (int row = 2; row <= 40; ++row) {
        out << (row > 2 ? ", " : "") << '"' << row << "\": " << shown(cells[row][1]);
    }
    out << "}, \"volume\": " << shown(state.ResultsTable.volume)
        << ", \"warnings\": " << JsonFindings(outcome.findings);
    if (uncertainty != nullptr) {
        out << ", " << UncertaintyJsonMember(*uncertainty);
    }
    out << "}\n";
}

// The limits of application after the table: one line per finding, or
// "соблюдены".
void WriteFindingsText(std::ostream& out, const std::vector<limits::Finding>& findings) {
    // An empty list is printed as "all conditions met", so the caller must pass only the findings
    // of a calculation that was really checked; WriteText does so for the status "ok" alone.
    if (findings.empty()) {
        out << "Условия применения: соблюдены\n";
        return;
    }
    out << "Условия применения:\n";
    for (const limits::Finding& f : findings) {
        out << (f.severity == limits::Severity::Warning ? "  предупреждение: " : "  сведение: ")
            << f.message << '\n';
    }
}

// Writes the table to `out` and the calculation's message to `err`, so redirected output holds no
// messages. A blank line closes the block of each file, also when there is no table to show.
void WriteText(std::ostream& out, std::ostream& err, const calc::CalcState& state,
               const std::string& file, const FileOutcome& outcome,
               const UncertaintyOutcome* uncertainty, char separator) {
    out << "Файл: " << file << '\n';
    if (outcome.hasMessage) {
        err << file << ": " << outcome.message << '\n';
    }
    if (!outcome.tableShown) {
        if (uncertainty != nullptr) {
            WriteUncertaintyText(out, *uncertainty, separator);
        }
        out << '\n';
        return;
    }
    const auto& cells = state.ResultsTable.cells;
    std::size_t width = 0;
    // A first pass finds the widest label, so that the second can line up the values. Widths are
    // in characters: Cyrillic letters take two bytes each, and padding by bytes would shift the
    // column.
    for (const auto& row : cells) {
        width = std::max(width, CharacterCount(row[0]));
    }
    for (const auto& row : cells) {
        // Rows with neither label nor value leave no blank line; a label without a value is
        // printed alone, with no trailing blanks.
        if (row[0].empty() && row[1].empty()) {
            continue;
        }
        out << row[0];
        if (!row[1].empty()) {
            // With a widest label of 10 characters, a label of 7 gets 10 - 7 + 2 = 5 blanks. The
            // unsigned subtraction cannot go below zero, since `width` is the maximum over these
            // same rows.
            out << std::string(width - CharacterCount(row[0]) + 2, ' ') << row[1];
        }
        out << '\n';
    }
    out << "Расход газа, м3: " << state.ResultsTable.volume << '\n';
    // A refused calculation may show its table too, but its empty list of findings would print as
    // "conditions met", so the section is left out for it.
    if (std::string_view(outcome.status) == "ok") {
        WriteFindingsText(out, outcome.findings);
    }
    if (uncertainty != nullptr) {
        WriteUncertaintyText(out, *uncertainty, separator);
    }
    out << '\n';
}

// A fresh name in the temporary folder for the report program's message.
// Throws Error naming the folder when there is no usable temporary folder.
std::filesystem::path MessageFilePath() {
    static int counter = 0;
    // The clock reading makes names from different runs differ, and the counter separates two
    // calls that fall into the same tick. Only a name is made here; no file is created.
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    std::error_code ec;
    // The error_code form keeps the library from throwing its own exception, so the failure can be
    // reported with the value of TMPDIR, which is often its cause.
    const std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
    if (ec) {
        const char* tmpdir = std::getenv("TMPDIR");
        throw Error(
            "нет временной папки для сообщения программы отчёта" +
            (tmpdir != nullptr ? " (TMPDIR=\"" + std::string(tmpdir) + "\")" : std::string()) +
            ": " + ec.message());
    }
    return folder /
           ("gasflow-report-" + std::to_string(ticks) + "-" + std::to_string(++counter) + ".txt");
}

// The spreadsheet report of the calculation just run, as the window's button
// "ОТЧЁТ" makes it, saved as `outputPath` by the report program beside this
// one. Throws the report's error with its text.
void WriteReport(const calc::CalcState& state, const std::string& outputPath, char separator,
                 const report::CheckedFindings& findings, const std::string& executablePath,
                 std::vector<report::ReportBlock> blocks) {
    // Collects all that the report needs into one request, passes it as arguments to
    // gasflow-report and waits for its exit status. The child explains a failure through a
    // temporary message file, which is read and removed before the status is judged, so it is
    // cleaned up on both paths. Each failure leaves here as an exception, which RunCli prints.
    ReportRequest request;
    report::ReportInput& input = request.input;
    input.paramFileName = state.ParamFileName;
    // The slot holds a code, not a measurement, hence the exact comparison. Any value other than
    // 1.0 selects the second text.
    input.standardText = state.ParamVector[state::slot::Standard] == 1.0
                             ? std::string(report::StandardText8586)
                             : std::string(report::StandardText8563);
    input.separator = separator;
    input.blocks = std::move(blocks);
    // Only the values are sent, not the labels. The position in `tableTexts` is the table's row
    // number, with the heading in row 0, so empty rows must be sent as well or the later ones
    // would move up.
    for (int row = 0; row <= report::LastTableRow; ++row) {
        input.tableTexts.push_back(state.ResultsTable.cells[row][1]);
    }
    if (state.CalculatedAt) {
        request.calculatedAt = state.CalculatedAt;
    }
    request.findings = findings;
    request.templatePath = report::TemplatePath(state.DataDir);
    request.outputPath = outputPath;
    const std::filesystem::path messageFile = MessageFilePath();
    request.messagePath = codepage::PathToUtf8(messageFile);

    const int status =
        RunProgram(SiblingProgram(executablePath, "gasflow-report"), ReportArguments(request));
    std::string message;
    {
        // The inner block closes the file before it is removed, which Windows requires. If the
        // child left no file, the stream fails to open and `message` simply stays empty.
        std::ifstream file(messageFile, std::ios::binary);
        message.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    // A leftover temporary file is no reason to fail the report, so the result of the removal is
    // dropped.
    std::error_code ignored;
    std::filesystem::remove(messageFile, ignored);
    if (status == ReportOk) {
        std::error_code missing;
        // An exit status of success is not enough: the file itself must be there. The look goes
        // through OutputTarget because a symbolic link is not replaced but written through. The
        // error_code form returns false for a missing file instead of throwing.
        if (!std::filesystem::is_regular_file(
                platform::OutputTarget(codepage::PathFromUtf8(outputPath)), missing)) {
            throw Error("отчёт " + outputPath +
                        " не записан: gasflow-report завершилась без ошибки, но файла нет");
        }
        return;
    }
    // Covers a child that ended without writing its message; its status is then the only clue.
    if (message.empty()) {
        message = "отчёт " + outputPath + " не записан: gasflow-report завершилась с кодом " +
                  std::to_string(status);
    }
    throw Error(message);
}

// Flushes `out` and tells whether everything written to it arrived; when not,
// says so on `err` with the system's reason (a full disk, a closed pipe).
bool OutputWritten(std::ostream& out, std::ostream& err) {
    // The stream may still hold text in its buffer, so a full disk or a closed pipe can stay
    // unnoticed until the flush.
    out.flush();
    if (out) {
        return true;
    }
    // The failed write's own reason: nothing since it touched errno (a bad
    // stream makes no more calls).
    const int code = errno != 0 ? errno : EIO;
    err << "gasflow-calc: вывод не записан (стандартный вывод): "
        << std::generic_category().message(code) << '\n';
    return false;
}

// The files that the report must not replace: the parameter file, the row
// labels and the report template.
std::vector<std::filesystem::path> ReportInputs(const Arguments& arguments,
                                                const calc::CalcState& fresh) {
    // The names are appended to DataDir directly, so it must already end in a separator; RunCli
    // sees to that before it calls this.
    std::vector<std::filesystem::path> inputs;
    for (const std::string& file : arguments.files) {
        inputs.push_back(codepage::PathFromUtf8(file));
    }
    inputs.push_back(codepage::PathFromUtf8(fresh.DataDir + calc::RowLabelFileName));
    inputs.push_back(codepage::PathFromUtf8(report::TemplatePath(fresh.DataDir)));
    return inputs;
}

} // namespace

// Works from the program's own path alone, so --help shows the default folders even when
// --data-dir is on the same line.
std::string FoldersText(const std::string& executablePath) {
    const state::DataFolders folders = state::ResolveProgramFolders(executablePath);
    return "Папки этой программы:\n"
           "  данные (названия строк, шаблон отчёта): " +
           folders.dataDir +
           "\n"
           "  перечни сталей:                         " +
           folders.listingDir + "\n";
}

// Printed to the output for --help and to the error stream after a usage error. The limits and
// exit codes are written out as plain text, such as the 100 for the fewest trials, so a change to
// the constants in the code has to be repeated here by hand.
std::string UsageText() {
    return "Использование: gasflow-calc [--format text|json] [--decimal-separator C]\n"
           "                    [--data-dir DIR] [--strict] FILE.kvr [FILE.kvr ...]\n"
           "       gasflow-calc [...] --report OUT.xlsx FILE.kvr\n"
           "       gasflow-calc [...] --uncertainty U.json [--monte-carlo N [--seed S]] "
           "FILE.kvr\n"
           "       gasflow-calc archive FILE.kvr ARCHIVE.csv [...]   (см. archive --help)\n"
           "       gasflow-calc size FILE.kvr --q-max Q --dp-max DP [--q-min Q] [...]\n"
           "       gasflow-calc dp FILE.kvr --q Q [...]\n"
           "       gasflow-calc range FILE.kvr --dp-max DP [--q-min Q] [...]\n"
           "                    (подбор диафрагмы, перепад при расходе, диапазон расхода;\n"
           "                    см. size --help, dp --help, range --help)\n"
           "\n"
           "Рассчитывает расход газа по файлам параметров (*.kvr) так же, как кнопка\n"
           "\"РАСЧЁТ РАСХОДА\" окна расчёта, файл за файлом.\n"
           "\n"
           "  --format text         таблица результатов с названиями строк (по умолчанию)\n"
           "  --format json         по одному объекту JSON на файл, по одному на строку:\n"
           "                        file, status (ok|refused|error), reason, message,\n"
           "                        rows (строки 2-40 таблицы), volume, warnings\n"
           "                        (нарушенные условия применения стандарта: code,\n"
           "                        severity (warning|info), message, value, limit); у\n"
           "                        файла, который не рассчитан (error), rows и volume\n"
           "                        пусты. Байты имени файла, не образующие UTF-8,\n"
           "                        записываются как \\udc80-\\udcff (по байту; как\n"
           "                        surrogateescape в Python: os.fsencode(имя) возвращает\n"
           "                        исходные байты)\n"
           "  --decimal-separator C десятичный разделитель чисел (по умолчанию - из\n"
           "                        региональных настроек пользователя)\n"
           "  --data-dir DIR        папка данных: названия строк dorvik.txt, шаблон отчёта\n"
           "                        и файлы перечней сталей (по умолчанию - см. ниже)\n"
           "  --report OUT.xlsx     записать отчёт (книгу .xlsx) по рассчитанному файлу;\n"
           "                        символьная ссылка не заменяется: пишется файл, на\n"
           "                        который она указывает. Файл параметров, шаблон\n"
           "                        отчёта, папка, канал (FIFO) или устройство не\n"
           "                        заменяются (код 2, ничего не рассчитано)\n"
           "  --uncertainty U.json  оценить неопределённость объёма по ГОСТ 8.586.5 с\n"
           "                        неопределённостями измерений из файла U.json (ключи\n"
           "                        dp, p, baro, t, d20, D20, rho_c, K, Ksh, Kp, kappa, у\n"
           "                        каждого одна форма: {\"u\": %}, {\"limit\": %},\n"
           "                        {\"reduced\": %, \"range\": [lo, hi]} или\n"
           "                        {\"absolute\": x}); таблица «Бюджет\n"
           "                        неопределённости», в JSON - член uncertainty (status\n"
           "                        ok|unavailable|refused, message, coverage_factor,\n"
           "                        budget, u, U, U_volume, U_hourly, monte_carlo)\n"
           "  --monte-carlo N       проверить бюджет методом Монте-Карло: N испытаний\n"
           "                        (от 100) через весь расчёт, на всех ядрах\n"
           "  --seed S              начальное число генератора для --monte-carlo\n"
           "                        (по умолчанию 1; тот же S - тот же результат)\n"
           "  --strict              код завершения 3, если нарушено условие применения\n"
           "                        стандарта (предупреждение), а расчёт выполнен\n"
           "  --help                эта справка\n"
           "\n"
           "Папки данных: Data/ рядом с программой, если в неё можно писать (так в\n"
           "папке сборки). Иначе (установленная программа) названия строк и шаблон\n"
           "отчёта берутся из share/gasflow/ рядом с папкой bin/ программы, а перечни\n"
           "сталей записываются в $XDG_DATA_HOME/gasflow/ (без этой переменной - в\n"
           "~/.local/share/gasflow/; в Windows - в %LOCALAPPDATA%\\gasflow\\).\n"
           "\n"
           "Код завершения: 0 - все файлы рассчитаны; 1 - расчёт не выполнен из-за\n"
           "нулевых или недопустимых для метода данных; 2 - ошибка (также отвергнутый\n"
           "файл неопределённостей, сбой испытания Монте-Карло или вывод не записан:\n"
           "диск полон, канал закрыт); 64 - неверная\n"
           "командная строка; 3 - с --strict: все файлы рассчитаны, но есть\n"
           "предупреждения об условиях применения.\n";
}

// Switches the numeric locale to the user's just long enough to read its separator. Since
// setlocale acts on the whole process, this belongs before any other thread starts. The answer is
// "," when the user's locale cannot be set or its separator is not a single byte.
char LocaleDecimalSeparator() {
    char separator = ',';
    if (std::setlocale(LC_NUMERIC, "") != nullptr) {
        const std::lconv* conventions = std::localeconv();
        // The rest of the program handles the separator as one char. A longer one, such as the
        // two-byte U+066B in UTF-8, is passed over and "," stays.
        if (conventions != nullptr && conventions->decimal_point != nullptr &&
            conventions->decimal_point[0] != '\0' && conventions->decimal_point[1] == '\0') {
            separator = conventions->decimal_point[0];
        }
    }
    // Back to "C", whatever was set before, so that the C library's number functions read and
    // write "." from here on. The separator was copied first, because this call may overwrite what
    // localeconv returned.
    std::setlocale(LC_NUMERIC, "C");
    return separator;
}

// The first word alone selects a command; otherwise the line is parsed as options and files. The
// exit status follows a ranking: an error outranks a refusal, which outranks a --strict warning,
// so the order of the files does not change the result. Only a failed write stops the loop over
// the files; other failures are noted and the next file is taken.
int RunCli(const std::vector<std::string>& args, const std::string& executablePath,
           char localeSeparator, std::ostream& out, std::ostream& err) {
    // A parameter file that is itself called "archive" can still be given as "./archive" or after
    // "--".
    if (!args.empty() && args.front() == "archive") {
        return RunArchiveCli(std::vector<std::string>(args.begin() + 1, args.end()),
                             localeSeparator, out, err, IsTerminalStderr(err));
    }
    if (!args.empty() && IsSizingCommand(args.front())) {
        return RunSizingCli(args.front(), std::vector<std::string>(args.begin() + 1, args.end()),
                            localeSeparator, out, err);
    }
    Arguments arguments;
    try {
        arguments = ParseArguments(args, localeSeparator);
    } catch (const UsageError& e) {
        err << "gasflow-calc: " << e.message << "\n\n" << UsageText();
        return ExitUsage;
    }
    if (arguments.help) {
        out << UsageText() << '\n' << FoldersText(executablePath);
        return ExitOk;
    }

    // Every file is calculated from this fresh state (folders and row labels
    // only), so no file's results can carry over into the next one's output.
    calc::CalcState fresh;
    calc::SetProgramFolders(fresh, executablePath);
    // One folder given by the user replaces both the data folder and the listing folder. File
    // names are appended to it directly, so "data" becomes "data/", while "data/" and "data\" stay
    // as they are. The call of back() is valid because ParseArguments refuses an empty name.
    if (!arguments.dataDir.empty()) {
        fresh.DataDir = arguments.dataDir;
        if (fresh.DataDir.back() != '/' && fresh.DataDir.back() != '\\') {
            fresh.DataDir += '/';
        }
        fresh.ListingDir = fresh.DataDir;
    }
    // Missing labels do not stop the run, since the calculation itself can go on without them. The
    // message appears in text format only: the JSON output numbers its rows and shows no labels.
    // The heading is set after the loading, so it is missing too when that fails.
    try {
        calc::LoadRowLabels(fresh.ResultsTable, fresh.DataDir + calc::RowLabelFileName);
        fresh.ResultsTable.cells[0][1] = calc::ValuesHeading;
    } catch (const Error& e) {
        if (arguments.format == Format::Text) {
            err << "gasflow-calc: " << e.what() << '\n';
        }
    }

    if (!arguments.reportPath.empty()) {
        // Nothing is calculated or written when the report would take the
        // place of an input or of what is no regular file.
        try {
            platform::CheckOutputPath(codepage::PathFromUtf8(arguments.reportPath),
                                      ReportInputs(arguments, fresh));
        } catch (const FileError& e) {
            err << "gasflow-calc: отчёт не записан: " << e.what() << '\n';
            return ExitError;
        }
    }

    int status = ExitOk;
    // Kept apart from `status` because a warning counts only with --strict and only if nothing
    // worse happened in the whole batch.
    bool warned = false;
    for (const std::string& file : arguments.files) {
        calc::CalcState state = fresh;
        const FileOutcome outcome = files::CalculateFile(state, file, arguments.separator);
        std::optional<UncertaintyOutcome> uncertainty;
        if (!arguments.uncertainty.inputsPath.empty()) {
            // Called for a failed calculation too, with false as the flag, so the output has its
            // uncertainty part whenever the option was given.
            uncertainty = EvaluateUncertainty(state, std::string_view(outcome.status) == "ok",
                                              arguments.uncertainty, err, IsTerminalStderr(err));
        }
        // Points into this pass's optional and is valid only until the pass ends; null tells the
        // writers to leave the part out.
        const UncertaintyOutcome* shownUncertainty = uncertainty ? &*uncertainty : nullptr;
        if (arguments.format == Format::Json) {
            WriteJson(out, state, file, outcome, shownUncertainty);
        } else {
            WriteText(out, err, state, file, outcome, shownUncertainty, arguments.separator);
        }
        // Sets the exit status but does not end the pass: the report is still made.
        if (uncertainty && uncertainty->failed) {
            status = ExitError;
        }
        // Each file's output is on its way before the next file starts: a
        // full disk or a closed pipe stops the batch as an error.
        if (!OutputWritten(out, err)) {
            return ExitError;
        }
        // Without a calculation there is nothing to report and no warning to count. A refused
        // calculation goes on and does get its report.
        if (std::string_view(outcome.status) == "error") {
            status = ExitError;
            continue;
        }
        if (!arguments.reportPath.empty()) {
            try {
                // The findings go along only for "ok". For a refused calculation nullopt is
                // passed, which differs from an empty list: the first says that no check stands
                // behind it, the second that nothing was found.
                WriteReport(state, arguments.reportPath, arguments.separator,
                            std::string_view(outcome.status) == "ok"
                                ? report::CheckedFindings(outcome.findings)
                                : std::nullopt,
                            executablePath,
                            uncertainty ? std::vector<report::ReportBlock>{report::UncertaintyBlock(
                                              uncertainty->budget, uncertainty->inputs,
                                              uncertainty->monteCarlo, arguments.separator)}
                                        : std::vector<report::ReportBlock>{});
            } catch (const std::exception& e) {
                err << "gasflow-calc: " << e.what() << '\n';
                status = ExitError;
                continue;
            }
        }
        // Replaces only ExitOk, so a refusal cannot hide an error. With one file in error and one
        // refused, the result is ExitError in either order.
        if (std::string_view(outcome.status) == "refused" && status == ExitOk) {
            status = ExitRefused;
        }
        warned = warned || limits::WarningCount(outcome.findings) > 0;
    }
    // Warnings change the exit code only when every file was calculated; after a refusal or an
    // error the more serious code stays.
    if (arguments.strict && warned && status == ExitOk) {
        status = ExitWarnings;
    }
    // A failed write outranks whatever status was found, since the reader did not get the whole
    // result.
    return OutputWritten(out, err) ? status : ExitError;
}

} // namespace gasflow::cli
