#include "cli/CalcCli.h"

#include "calcwindow/CalcRun.h"
#include "calcwindow/ResultsTable.h"
#include "files/ParamFile.h"
#include "files/Report.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "state/ProgramState.h"

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <exception>
#include <ostream>

namespace gasflow::cli {

namespace {

enum class Format { Text, Json };

struct Arguments {
    Format format = Format::Text;
    char separator = ',';
    std::string dataDir;
    std::string reportPath;
    bool help = false;
    std::vector<std::string> files;
};

// Thrown for a command line that cannot be run; what() tells why.
struct UsageError {
    std::string message;
};

Arguments ParseArguments(const std::vector<std::string>& args, char localeSeparator) {
    Arguments parsed;
    parsed.separator = localeSeparator;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            parsed.files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            parsed.help = true;
            continue;
        }
        // Options with a value: "--name value" or "--name=value".
        std::string name = arg;
        std::string value;
        bool hasValue = false;
        if (const std::size_t eq = arg.find('='); eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            hasValue = true;
        }
        if (name != "--format" && name != "--decimal-separator" && name != "--data-dir" &&
            name != "--report") {
            throw UsageError{"неизвестный параметр " + arg};
        }
        if (!hasValue) {
            if (i + 1 >= args.size()) {
                throw UsageError{"нет значения у параметра " + name};
            }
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
        } else {
            if (value.empty()) {
                throw UsageError{"пустое имя папки данных"};
            }
            parsed.dataDir = value;
        }
    }
    if (!parsed.help && parsed.files.empty()) {
        throw UsageError{"не задан ни один файл параметров"};
    }
    if (!parsed.help && !parsed.reportPath.empty() && parsed.files.size() != 1) {
        throw UsageError{"отчёт (--report) строится по одному файлу параметров"};
    }
    return parsed;
}

// The number of characters (not bytes) of a UTF-8 text.
std::size_t CharacterCount(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0u) != 0x80u;
    }));
}

// One file's outcome, as the output shows it.
struct FileOutcome {
    const char* status = "ok";
    const char* reason = nullptr;
    std::string message;
    bool hasMessage = false;
    bool tableShown = false;
};

FileOutcome Calculate(const std::string& file, char separator, std::string& methodMessage) {
    FileOutcome result;
    try {
        if (!files::Open(file, separator)) {
            throw FileError(files::IoErrorText(2), 2);
        }
    } catch (const FileError& e) {
        result = FileOutcome{"error", "file", e.what(), true, false};
        return result;
    } catch (const Error& e) {
        // A file whose contents the window could not show.
        result = FileOutcome{"error", "bad-file", e.what(), true, false};
        return result;
    }

    calc::RunOptions options;
    options.separator = separator;
    options.reportMethodError = [&methodMessage](const std::string& message) {
        methodMessage = message;
    };
    const calc::RunOutcome outcome = calc::RunCalculation(options);
    result.reason = calc::ReasonCode(outcome);
    switch (outcome.status) {
    case calc::RunStatus::Ok:
        result.status = "ok";
        result.tableShown = true;
        break;
    case calc::RunStatus::Refused:
        result.status = "refused";
        result.hasMessage = true;
        // The method's own text is what the user sees when it refuses.
        result.message = (outcome.refusal == calc::Refusal::MethodFailed && !methodMessage.empty())
                             ? methodMessage
                             : outcome.message;
        result.tableShown = true;
        break;
    case calc::RunStatus::Error:
        result.status = "error";
        result.hasMessage = true;
        result.message = outcome.message;
        break;
    }
    return result;
}

void WriteJson(std::ostream& out, const std::string& file, const FileOutcome& outcome) {
    const auto& cells = calc::ResultsTable.cells;
    out << "{\"file\": " << JsonString(file) << ", \"status\": \"" << outcome.status
        << "\", \"reason\": " << (outcome.reason ? JsonString(outcome.reason) : "null")
        << ", \"message\": " << (outcome.hasMessage ? JsonString(outcome.message) : "null")
        << ", \"rows\": {";
    // A file that was not calculated shows no figures at all.
    const auto shown = [&outcome](const std::string& text) {
        return JsonString(outcome.tableShown ? text : std::string());
    };
    for (int row = 2; row <= 40; ++row) {
        out << (row > 2 ? ", " : "") << '"' << row << "\": " << shown(cells[row][1]);
    }
    out << "}, \"volume\": " << shown(calc::ResultsTable.volume) << "}\n";
}

void WriteText(std::ostream& out, std::ostream& err, const std::string& file,
               const FileOutcome& outcome) {
    out << "Файл: " << file << '\n';
    if (outcome.hasMessage) {
        err << file << ": " << outcome.message << '\n';
    }
    if (!outcome.tableShown) {
        out << '\n';
        return;
    }
    const auto& cells = calc::ResultsTable.cells;
    std::size_t width = 0;
    for (const auto& row : cells) {
        width = std::max(width, CharacterCount(row[0]));
    }
    for (const auto& row : cells) {
        if (row[0].empty() && row[1].empty()) {
            continue;
        }
        out << row[0];
        if (!row[1].empty()) {
            out << std::string(width - CharacterCount(row[0]) + 2, ' ') << row[1];
        }
        out << '\n';
    }
    out << "Расход газа, м3: " << calc::ResultsTable.volume << "\n\n";
}

// The spreadsheet report of the calculation just run, as the window's button
// "ОТЧЁТ" makes it, saved as `outputPath`.
void WriteReport(const std::string& outputPath, char separator) {
    report::ReportInput input;
    input.paramFileName = files::ParamFileName;
    input.standardText = state::ParamVector[state::slot::Standard] == 1.0
                             ? std::string(report::StandardText8586)
                             : std::string(report::StandardText8563);
    input.separator = separator;
    for (int row = 0; row <= report::LastTableRow; ++row) {
        input.tableTexts.push_back(calc::ResultsTable.cells[row][1]);
    }
    report::WriteReportFile(input, report::TemplatePath(state::DataDir),
                            codepage::PathFromUtf8(outputPath));
}

} // namespace

std::string UsageText() {
    return "Использование: gasflow-calc [--format text|json] [--decimal-separator C]\n"
           "                    [--data-dir DIR] FILE.kvr [FILE.kvr ...]\n"
           "       gasflow-calc [...] --report OUT.xlsx FILE.kvr\n"
           "\n"
           "Рассчитывает расход газа по файлам параметров (*.kvr) так же, как кнопка\n"
           "\"РАСЧЁТ РАСХОДА\" окна расчёта, файл за файлом.\n"
           "\n"
           "  --format text         таблица результатов с названиями строк (по умолчанию)\n"
           "  --format json         по одному объекту JSON на файл, по одному на строку:\n"
           "                        file, status (ok|refused|error), reason, message,\n"
           "                        rows (строки 2-40 таблицы), volume; у файла, который\n"
           "                        не рассчитан (error), rows и volume пусты. Байты имени\n"
           "                        файла, не образующие UTF-8, записываются как \\udc80-\\udcff\n"
           "                        (по байту; как surrogateescape в Python:\n"
           "                        os.fsencode(имя) возвращает исходные байты)\n"
           "  --decimal-separator C десятичный разделитель чисел (по умолчанию - из\n"
           "                        региональных настроек пользователя)\n"
           "  --data-dir DIR        папка данных: названия строк dorvik.txt и файлы\n"
           "                        перечней сталей (по умолчанию Data/ рядом с программой)\n"
           "  --report OUT.xlsx     записать отчёт (книгу .xlsx) по рассчитанному файлу\n"
           "  --help                эта справка\n"
           "\n"
           "Код завершения: 0 - все файлы рассчитаны; 1 - расчёт не выполнен из-за\n"
           "нулевых или недопустимых для метода данных; 2 - ошибка; 64 - неверная\n"
           "командная строка.\n";
}

namespace {

// The length of the well-formed UTF-8 sequence at the start of `text`, 0 when
// its first byte starts none (a stray continuation byte, an overlong form, a
// surrogate, a code point above U+10FFFF or a cut sequence).
std::size_t Utf8SequenceLength(std::string_view text) {
    const auto byte = [&text](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF; // the allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong form
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogate
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;  // no overlong form
        high = lead == 0xF4 ? 0x8F : 0xBF; // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (text.size() < length || byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (std::size_t k = 2; k < length; ++k) {
        if ((byte(k) & 0xC0u) != 0x80u) {
            return 0;
        }
    }
    return length;
}

// The JSON string body of valid UTF-8 text: quotes, backslashes and control
// characters escaped.
std::string EscapedValidText(std::string_view text) {
    std::string json;
    for (char c : text) {
        switch (c) {
        case '"':
            json += "\\\"";
            break;
        case '\\':
            json += "\\\\";
            break;
        case '\n':
            json += "\\n";
            break;
        case '\r':
            json += "\\r";
            break;
        case '\t':
            json += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
                json += escaped;
            } else {
                json += c;
            }
        }
    }
    return json;
}

} // namespace

std::string JsonString(std::string_view text) {
    // Well-formed UTF-8 sequences are copied; every other byte (a name in a
    // legacy code page, a cut sequence) is written as the escape of the lone
    // surrogate U+DC80..U+DCFF, the "surrogateescape" convention, so that the
    // line stays valid UTF-8 and a reader can restore the bytes.
    std::string json;
    json.reserve(text.size() + 2);
    json += '"';
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t length = Utf8SequenceLength(text.substr(i));
        if (length > 0) {
            json += EscapedValidText(text.substr(i, length));
            i += length;
            continue;
        }
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\udc%02x", static_cast<unsigned char>(text[i]));
        json += escaped;
        ++i;
    }
    json += '"';
    return json;
}

char LocaleDecimalSeparator() {
    char separator = ',';
    if (std::setlocale(LC_NUMERIC, "") != nullptr) {
        const std::lconv* conventions = std::localeconv();
        if (conventions != nullptr && conventions->decimal_point != nullptr &&
            conventions->decimal_point[0] != '\0' && conventions->decimal_point[1] == '\0') {
            separator = conventions->decimal_point[0];
        }
    }
    std::setlocale(LC_NUMERIC, "C");
    return separator;
}

int RunCli(const std::vector<std::string>& args, const std::string& executablePath,
           char localeSeparator, std::ostream& out, std::ostream& err) {
    Arguments arguments;
    try {
        arguments = ParseArguments(args, localeSeparator);
    } catch (const UsageError& e) {
        err << "gasflow-calc: " << e.message << "\n\n" << UsageText();
        return ExitUsage;
    }
    if (arguments.help) {
        out << UsageText();
        return ExitOk;
    }

    state::SetProgramFolders(executablePath);
    if (!arguments.dataDir.empty()) {
        state::DataDir = arguments.dataDir;
        if (state::DataDir.back() != '/' && state::DataDir.back() != '\\') {
            state::DataDir += '/';
        }
    }
    calc::ClearResultsTable();
    try {
        calc::LoadRowLabels(state::DataDir + calc::RowLabelFileName);
        calc::ResultsTable.cells[0][1] = calc::ValuesHeading;
    } catch (const Error& e) {
        if (arguments.format == Format::Text) {
            err << "gasflow-calc: " << e.what() << '\n';
        }
    }

    // Every file is calculated from the program state as it is at start (with
    // the folders and the row labels): nothing of one file's run may show in
    // the next file's lines.
    const std::string programDir = state::ProgramDir;
    const std::string dataDir = state::DataDir;
    const calc::ResultsTableRecord labelledTable = calc::ResultsTable;
    int status = ExitOk;
    for (const std::string& file : arguments.files) {
        state::ResetProgramState();
        state::ProgramDir = programDir;
        state::DataDir = dataDir;
        files::ResetParamFileState();
        calc::ResetRunState();
        calc::ResultsTable = labelledTable;

        std::string methodMessage;
        const FileOutcome outcome = Calculate(file, arguments.separator, methodMessage);
        if (arguments.format == Format::Json) {
            WriteJson(out, file, outcome);
        } else {
            WriteText(out, err, file, outcome);
        }
        if (std::string_view(outcome.status) == "error") {
            status = ExitError;
            continue;
        }
        if (!arguments.reportPath.empty()) {
            try {
                WriteReport(arguments.reportPath, arguments.separator);
            } catch (const std::exception& e) {
                err << "gasflow-calc: " << e.what() << '\n';
                status = ExitError;
                continue;
            }
        }
        if (std::string_view(outcome.status) == "refused" && status == ExitOk) {
            status = ExitRefused;
        }
    }
    out.flush();
    return status;
}

} // namespace gasflow::cli
