/*
 * Reads the command line of size, dp or range, runs the matching inverse calculation and prints
 * the answer as text or as one JSON object. RunSizingCli drives the order: it parses and checks
 * the options, opens the parameter file, reads the uncertainty file for a --dp-ranges table, then
 * calls SolveDpRanges or Solve. Those two write the answer and return an Outcome, from which the
 * exit status is made. A bad option travels as WrongCommandLine and ends in the usage text, while
 * later failures are reported with a reason word and a message.
 */
#include "cli/SizingCli.h"

#include "cli/CalcCli.h"
#include "cli/DpRangeCli.h"
#include "cli/FindingsJson.h"
#include "cli/SizingJson.h"
#include "cli/TextColumns.h"
#include "files/ParamFile.h"
#include "limits/ApplicationLimits.h"
#include "platform/Errors.h"
#include "platform/JsonText.h"
#include "platform/NumberText.h"
#include "run/CalcState.h"
#include "sizing/DpRangeChoice.h"
#include "sizing/OrificeSizing.h"
#include "state/ProgramState.h"
#include "uncertainty/UncertaintyInputs.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

namespace gasflow::cli {

namespace {

enum class Command { Size, Dp, Range };

struct SizingArguments {
    std::string paramFile;
    // An empty string means the option was not given; ReadOptional and the checks in
    // ParseArguments and RunSizingCli rely on that. The numbers stay text here because they may
    // carry a decimal comma.
    std::string qMax, dpMax, qMin, q; // as typed; read by ReadNumber
    std::string dpRanges;             // --dp-ranges as typed; read by ParseDpRanges
    std::string uncertaintyPath;      // --uncertainty FILE
    std::string format = "text";
    // When this stays empty, RunSizingCli uses the locale's separator.
    std::string separator;
    bool strict = false;
};

// Has no base class, so a handler for Error does not catch it. The one handler for it is around
// the first stage of RunSizingCli, and that is why the option checks have to run there, before the
// parameter file is opened.
struct WrongCommandLine {
    std::string message;
};

// A word other than "size" and "dp" falls through to Range without complaint, so the word has to
// pass IsSizingCommand before it gets here.
Command CommandOf(const std::string& word) {
    if (word == "size") {
        return Command::Size;
    }
    return word == "dp" ? Command::Dp : Command::Range;
}

const char* const CommonOptions =
    "  --format text|json      таблица с подписями по-русски (по умолчанию) или один\n"
    "                          объект JSON в строке: file, status (ok|refused|error),\n"
    "                          reason, message и числа с полной точностью; warnings -\n"
    "                          нарушенные условия применения (code, severity, message,\n"
    "                          value, limit), как у расчёта\n"
    "  --decimal-separator C   десятичный разделитель текста (по умолчанию - из\n"
    "                          региональных настроек)\n"
    "  --strict                код завершения 3, если ответ нарушает условие\n"
    "                          применения стандарта (предупреждение)\n";

// Shared by the usage texts of the three commands. The numbers are written out by hand, so a
// change to the exit statuses returned by RunSizingCli has to be repeated here.
const char* const ExitCodes =
    "Числа - с точкой или запятой. Расход - в м3/ч при стандартных условиях, перепад -\n"
    "в единицах перепада файла параметров.\n"
    "\n"
    "Код завершения: 0 - задача решена; 1 - решения нет или расчёт не выполнен\n"
    "(сообщение называет причину); 2 - файл параметров не прочитан или ошибка\n"
    "расчёта; 3 - с --strict: решение нарушает условие применения стандарта;\n"
    "64 - неверная командная строка.\n";

void AddCommonOptions(CLI::App& app, SizingArguments& a) {
    app.add_option("params", a.paramFile)->required();
    // Other words fail the parse, which lets RunSizingCli take whatever is not "json" as text.
    app.add_option("--format", a.format)->check(CLI::IsMember({"text", "json"}));
    app.add_option("--decimal-separator", a.separator);
    app.add_flag("--strict", a.strict);
}

// CLI11 writes each value straight into `a` through the references given to add_option. Options
// are registered per command, so --q after size is a parse error rather than a value silently
// dropped. Checks that concern several options at once follow the parse.
SizingArguments ParseArguments(Command command, const std::vector<std::string>& args) {
    SizingArguments a;
    CLI::App app;
    // Called without a name, this removes CLI11's built-in help option; RunSizingCli answers
    // --help before it parses.
    app.set_help_flag();
    // Options are written "--name" on every platform: a path such as "/data/a.kvr"
    // must stay a path on Windows too.
    app.allow_windows_style_options(false);
    AddCommonOptions(app, a);
    switch (command) {
    case Command::Size:
        app.add_option("--q-max", a.qMax)->required();
        app.add_option("--dp-max", a.dpMax);
        app.add_option("--dp-ranges", a.dpRanges);
        app.add_option("--uncertainty", a.uncertaintyPath);
        app.add_option("--q-min", a.qMin);
        break;
    case Command::Dp:
        app.add_option("--q", a.q)->required();
        break;
    case Command::Range:
        app.add_option("--dp-max", a.dpMax)->required();
        app.add_option("--q-min", a.qMin);
        break;
    }
    // CLI11 takes a vector of arguments in reverse order, last word first, and consumes it while
    // parsing, hence a reversed copy.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& e) {
        throw WrongCommandLine{e.what()};
    }
    if (!a.separator.empty()) {
        const char c = a.separator[0];
        // One printable ASCII character is accepted, and not one that could be read as part of a
        // number. "," passes; "5", "e", a space and the two-character ",," are refused. Where char
        // is signed, bytes above 0x7F are negative and fail the first comparison; where it is
        // unsigned, they fail the second.
        if (a.separator.size() != 1 || c <= 0x20 || c >= 0x7F ||
            std::string_view("0123456789+-eE").find(c) != std::string_view::npos) {
            throw WrongCommandLine{"десятичный разделитель должен быть одним знаком (',' или "
                                   "'.'), а не \"" +
                                   a.separator + "\""};
        }
    }
    if (command == Command::Size) {
        // The two sides are equal when both options are missing and also when both are given, so
        // one test covers both mistakes and the message then tells them apart.
        if (a.dpMax.empty() == a.dpRanges.empty()) {
            throw WrongCommandLine{a.dpMax.empty()
                                       ? "нужен верхний предел перепада: --dp-max DP или "
                                         "--dp-ranges СПИСОК"
                                       : "--dp-max и --dp-ranges не указываются вместе"};
        }
        // The opposite case, --dp-ranges without --uncertainty, is let through here: RunSizingCli
        // reports it as a calculation error with its own reason word, not as a wrong command line.
        if (!a.uncertaintyPath.empty() && a.dpRanges.empty()) {
            throw WrongCommandLine{"--uncertainty относится к таблице --dp-ranges"};
        }
    }
    return a;
}

// The number of an option, written with a point or a comma: a positive finite number.
double ReadNumber(const std::string& text, const char* option) {
    // The point is tried first and the comma after that conversion has failed, so "0.25" and
    // "0,25" are both accepted whatever separator the output uses. The option name serves the
    // error messages alone.
    double value = 0.0;
    try {
        value = text::TextToFloat(text, '.');
    } catch (const ConversionError&) {
        try {
            value = text::TextToFloat(text, ',');
        } catch (const ConversionError&) {
            throw WrongCommandLine{std::string(option) + ": \"" + text + "\" - не число"};
        }
    }
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused together with zero and negative numbers. Infinity passes that test and needs the
    // second one.
    if (!(value > 0.0) || !std::isfinite(value)) {
        throw WrongCommandLine{std::string(option) + ": нужно положительное число, а не " + text};
    }
    return value;
}

// Text that is present goes through the same checks as a required number; an empty optional
// therefore means "not given", never "wrong".
std::optional<double> ReadOptional(const std::string& text, const char* option) {
    return text.empty() ? std::nullopt : std::optional<double>(ReadNumber(text, option));
}

// --- JSON -----------------------------------------------------------------

std::string Json(double value) {
    return text::ShortestText(value);
}

// The object is left open on purpose: the caller appends its own members, each starting with a
// comma, and the closing brace. A null `reason` or `message` becomes a JSON null. `status` is
// inserted without escaping, so it must be a plain word.
std::string JsonHead(const std::string& file, const char* status, const char* reason,
                     const std::string* message) {
    return "{\"file\": " + text::JsonString(file) + ", \"status\": \"" + status +
           "\", \"reason\": " + (reason ? text::JsonString(reason) : "null") +
           ", \"message\": " + (message ? text::JsonString(*message) : "null");
}

// --- text -----------------------------------------------------------------

// Labelled lines with their values in one column.
class Lines {
public:
    void Add(std::string label, std::string value) {
        rows_.emplace_back(std::move(label), std::move(value));
    }
    void Write(std::ostream& out) const {
        // Two passes, because the padding depends on the widest label. Widths are counted in
        // characters, not bytes, since the Russian and Greek letters of the labels take more than
        // one byte in UTF-8. With a widest label of 10 characters, a label of 4 gets 10 - 4 + 2 =
        // 8 spaces, so both values start after column 12.
        std::size_t width = 0;
        for (const auto& row : rows_) {
            width = std::max(width, CharacterCount(row.first));
        }
        for (const auto& row : rows_) {
            out << row.first << std::string(width - CharacterCount(row.first) + 2, ' ')
                << row.second << '\n';
        }
    }

private:
    std::vector<std::pair<std::string, std::string>> rows_;
};

std::string G(long double value, char sep) {
    return text::FormatGeneral(value, 15, sep);
}

// An empty list is reported as conditions met, on the heading's own line. A list without a single
// warning is still printed item by item, because a finding of another severity is shown as
// information.
void WriteFindings(std::ostream& out, const std::vector<limits::Finding>& findings,
                   const std::string& heading) {
    if (findings.empty()) {
        out << heading << ": соблюдены\n";
        return;
    }
    out << heading << ":\n";
    for (const limits::Finding& f : findings) {
        out << (f.severity == limits::Severity::Warning ? "  предупреждение: " : "  сведение: ")
            << f.message << '\n';
    }
}

// Appends to whatever `lines` already holds, which is how size puts d20 above these rows and the
// pressure loss below them. `dpUnit` goes into the label and converts nothing: p.dp must already
// be in that unit.
void AddPointLines(Lines& lines, const sizing::OperatingPoint& p, const std::string& dpUnit,
                   char sep) {
    const flow::FlowResultsRecord& r = p.flow;
    lines.Add("Δp, перепад давления, " + dpUnit, G(p.dp, sep));
    lines.Add("Δp/p", G(p.dpRatio, sep));
    lines.Add("qc, расход при ст. усл., м3/с", G(p.qc, sep));
    lines.Add("Расход при ст. усл., м3/ч", G(p.qcHourly, sep));
    lines.Add("d, диаметр отверстия при раб. темп., мм", G(r.BoreDiameter, sep));
    lines.Add("Бета, относительный диаметр отверстия d/D", G(r.Beta, sep));
    lines.Add("С, коэффициент истечения", G(r.DischargeCoefficient, sep));
    lines.Add("Эпсилон, коэффициент расширения газа", G(r.Expansibility, sep));
    lines.Add("Re, число Рейнольдса", G(r.Reynolds, sep));
    lines.Add("Кш, поправка на шероховатость", G(r.RoughnessCorrection, sep));
    lines.Add("Кп, поправка на притупление кромки", G(r.EdgeCorrection, sep));
}

// How the answer meets the asked flow, in words.
std::string MatchText(const sizing::FlowMatch& m, const std::string& unknown,
                      const std::string& unit, char sep) {
    // The calculation rounds its flow, so a whole interval of the unknown can give the same qc;
    // the answer is then the middle of low..high. When other rounded quantities make the flow jump
    // past the target, no value meets it, and the text says that the smallest value with a greater
    // flow was taken.
    if (m.exact) {
        // The step is put together around `sep` so that it reads 0,000001 or 0.000001 like the
        // other numbers in the sentence.
        return std::string("Расчёт хранит расход с точностью 0") + sep +
               "000001 м3/с: qc = " + G(m.qcTarget, sep) + " м3/с дают все " + unknown + " от " +
               G(m.low, sep) + " до " + G(m.high, sep) + unit +
               "; указана середина этого диапазона.";
    }
    return "Ни одно значение не даёт qc = " + G(m.qcTarget, sep) +
           " м3/с точно (округлённые величины расчёта меняются скачком); указано наименьшее " +
           unknown + ", при котором расход больше.";
}

// The two are kept apart because a broken limit of application does not change the status by
// itself: RunSizingCli combines them, and does so under --strict.
struct Outcome {
    int status = ExitOk;
    bool warned = false;
};

// In each branch the sizing call comes before the first write to `out`. When it throws,
// RunSizingCli can still print a complete JSON object of its own, with no half-written answer
// ahead of it. Keep that order when adding output.
Outcome Solve(Command command, const SizingArguments& a, const calc::CalcState& state, char sep,
              bool json, std::ostream& out) {
    Outcome outcome;
    const std::string dpUnit =
        sizing::DpUnitText(static_cast<int>(state.ParamVector[state::slot::DiffPressureUnit]));
    // Once set, the flag stays set: a single point beyond the limits marks the whole answer, be it
    // the one at qc,min or one row of a range. SolveDpRanges judges its rows the other way round.
    const auto note = [&outcome](const sizing::OperatingPoint& p) {
        outcome.warned = outcome.warned || !p.withinLimits;
    };
    if (command == Command::Size) {
        const double qMax = ReadNumber(a.qMax, "--q-max");
        // The text cannot be empty here: ParseArguments demands either --dp-max or --dp-ranges for
        // size, and a command line with --dp-ranges goes to SolveDpRanges instead.
        const double dpMax = ReadNumber(a.dpMax, "--dp-max");
        const std::optional<double> qMin = ReadOptional(a.qMin, "--q-min");
        const sizing::BoreSizing s = sizing::SizeBore(state, qMax, dpMax, qMin, sep);
        note(s.atMax);
        if (s.atMin) {
            note(*s.atMin);
        }
        if (json) {
            out << JsonHead(a.paramFile, "ok", nullptr, nullptr) << ", \"q_max\": " << Json(qMax)
                << ", \"dp_max\": " << Json(dpMax) << ", \"q_min\": " << JsonNumber(qMin)
                << ", \"dp_unit\": " << text::JsonString(dpUnit) << ", \"d20\": " << Json(s.d20)
                << ", " << JsonMatch(s.match, "d20_low", "d20_high")
                << ", \"pressure_loss\": " << Json(s.pressureLoss)
                << ", \"pressure_loss_ratio\": " << Json(s.pressureLossRatio)
                << ", \"at_max\": " << JsonPoint(s.atMax)
                << ", \"at_min\": " << (s.atMin ? JsonPoint(*s.atMin) : "null") << "}\n";
            return outcome;
        }
        out << "Файл: " << a.paramFile << '\n'
            << "Подбор диаметра отверстия диафрагмы: qc,max = " << G(qMax, sep)
            << " м3/ч при Δp,max = " << G(dpMax, sep) << ' ' << dpUnit << "\n";
        Lines lines;
        lines.Add("d20, диаметр отверстия при 20 °C, мм", text::FormatFixed(s.d20, 15, 3, sep));
        AddPointLines(lines, s.atMax, dpUnit, sep);
        lines.Add("Потеря давления на диафрагме, " + dpUnit, G(s.pressureLoss, sep));
        lines.Add("Потеря давления, доля Δp,max", G(s.pressureLossRatio, sep));
        lines.Write(out);
        out << MatchText(s.match, "d20", " мм", sep) << '\n';
        WriteFindings(out, s.atMax.findings, "Условия применения при qc,max");
        if (s.atMin) {
            // Reading *qMin relies on SizeBore filling atMin only when it was given a smallest
            // flow.
            out << "При qc,min = " << G(*qMin, sep) << " м3/ч:\n";
            Lines low;
            AddPointLines(low, *s.atMin, dpUnit, sep);
            low.Write(out);
            WriteFindings(out, s.atMin->findings, "Условия применения при qc,min");
        }
        out << '\n';
        return outcome;
    }
    if (command == Command::Dp) {
        const double q = ReadNumber(a.q, "--q");
        const sizing::DpSolution s = sizing::DpForFlow(state, q, sep);
        note(s.point);
        if (json) {
            out << JsonHead(a.paramFile, "ok", nullptr, nullptr) << ", \"q\": " << Json(q)
                << ", \"dp_unit\": " << text::JsonString(dpUnit) << ", \"dp\": " << Json(s.dp)
                << ", " << JsonMatch(s.match, "dp_low", "dp_high")
                << ", \"point\": " << JsonPoint(s.point) << "}\n";
            return outcome;
        }
        out << "Файл: " << a.paramFile << '\n'
            << "Перепад давления при qc = " << G(q, sep) << " м3/ч, d20 = " << G(s.point.d20, sep)
            << " мм\n";
        Lines lines;
        AddPointLines(lines, s.point, dpUnit, sep);
        lines.Write(out);
        out << MatchText(s.match, "Δp", " " + dpUnit, sep) << '\n';
        WriteFindings(out, s.point.findings, "Условия применения");
        out << '\n';
        return outcome;
    }
    // What remains is the range command, which evaluates a series of points instead of solving for
    // one unknown.
    const double dpMax = ReadNumber(a.dpMax, "--dp-max");
    const std::optional<double> qMin = ReadOptional(a.qMin, "--q-min");
    const std::vector<sizing::RangeRow> rows = sizing::FlowRange(state, dpMax, qMin, sep);
    for (const sizing::RangeRow& row : rows) {
        note(row.point);
    }
    if (json) {
        out << JsonHead(a.paramFile, "ok", nullptr, nullptr) << ", \"dp_max\": " << Json(dpMax)
            << ", \"q_min\": " << JsonNumber(qMin) << ", \"dp_unit\": " << text::JsonString(dpUnit)
            << ", \"rows\": [";
        for (std::size_t i = 0; i < rows.size(); ++i) {
            out << (i > 0 ? ", " : "") << "{\"percent\": " << JsonNumber(rows[i].percent)
                << ", \"point\": " << JsonPoint(rows[i].point) << "}";
        }
        out << "]}\n";
        return outcome;
    }
    out << "Файл: " << a.paramFile << '\n'
        << "Диапазон расхода: d20 = " << G(rows.front().point.d20, sep)
        << " мм, Δp,max = " << G(dpMax, sep) << ' ' << dpUnit << "\n";
    // Columns: the share of the range, Δp, qc, Re, Δp/p, the mark.
    std::vector<std::vector<std::string>> cells{
        {"Δp, %", "Δp, " + dpUnit, "qc, м3/ч", "Re", "Δp/p", "Условия применения"}};
    for (const sizing::RangeRow& row : rows) {
        const sizing::OperatingPoint& p = row.point;
        // A row without a percentage is the one asked for with --q-min, and is named after it.
        cells.push_back({row.percent ? G(*row.percent, sep) : "qc,min", G(p.dp, sep),
                         G(p.qcHourly, sep), text::FormatFixed(p.flow.Reynolds, 15, 0, sep),
                         text::FormatGeneral(p.dpRatio, 6, sep),
                         p.withinLimits ? "соблюдены" : "НАРУШЕНЫ"});
    }
    WriteColumns(out, cells);
    // The table has room just for a mark, so the reasons follow below it, each under the name its
    // row has in the first column. Findings that are not warnings are left out here, unlike in
    // WriteFindings.
    for (const sizing::RangeRow& row : rows) {
        if (row.point.withinLimits) {
            continue;
        }
        const std::string name = row.percent ? G(*row.percent, sep) + " %" : "qc,min";
        for (const limits::Finding& f : row.point.findings) {
            if (f.severity == limits::Severity::Warning) {
                out << "  " << name << ": " << f.message << '\n';
            }
        }
    }
    out << '\n';
    return outcome;
}

// The table of --dp-ranges: each candidate sized, its U' at qc,max. Exit
// status 1 when no candidate could be sized, 2 when a candidate's
// calculation failed; with --strict, 3 when no row is within the limits.
Outcome SolveDpRanges(const SizingArguments& a, const calc::CalcState& state,
                      const uncertainty::UncertaintyInputs& inputs, char sep, bool json,
                      std::ostream& out) {
    const double qMax = ReadNumber(a.qMax, "--q-max");
    const std::optional<double> qMin = ReadOptional(a.qMin, "--q-min");
    // RunSizingCli has already parsed this same text and turned a bad list into a wrong command
    // line. Without that earlier check, the std::invalid_argument would be thrown from here,
    // outside the handler that names the option.
    const std::vector<double> candidates = ParseDpRanges(a.dpRanges);
    const sizing::DpRangeChoice choice =
        sizing::ChooseDpRange(state, qMax, candidates, inputs, qMin, sep);
    const DpRangeHeading heading{
        a.paramFile, a.uncertaintyPath, qMax, qMin,
        sizing::DpUnitText(static_cast<int>(state.ParamVector[state::slot::DiffPressureUnit]))};

    Outcome outcome;
    bool sized = false;
    bool failed = false;
    bool within = false;
    // Each flag asks whether at least one row has the property, so the order of the rows does not
    // matter.
    for (const sizing::DpRangeRow& row : choice.rows) {
        sized = sized || row.sizing.has_value();
        failed = failed || row.failedWithError;
        within = within || row.withinLimits;
    }
    // A failed calculation outweighs the rows that succeeded: of three candidates, two sized and
    // one failed give ExitError. Without a failure, one sized row is enough for ExitOk.
    outcome.status = failed ? ExitError : sized ? ExitOk : ExitRefused;
    // One row within the limits is enough to clear the warning, since the table offers a choice
    // and the other rows need not be taken. With no row sized this may be set as well, but the
    // status is then not ExitOk and --strict leaves it alone.
    outcome.warned = !within;
    if (json) {
        const std::string message =
            failed ? "расчёт при одном из пределов перепада завершился ошибкой"
                   : "диаметр отверстия не подобран ни для одного предела перепада";
        // These choices must follow the same order as outcome.status above, failure first, or the
        // JSON status and the exit status would disagree. The table's members are written in all
        // three cases, so the other rows remain readable when one has failed.
        out << JsonHead(a.paramFile,
                        failed  ? "error"
                        : sized ? "ok"
                                : "refused",
                        failed  ? "error"
                        : sized ? nullptr
                                : "no-row-sized",
                        failed || !sized ? &message : nullptr)
            << DpRangeJsonMembers(choice, inputs, heading) << "}\n";
    } else {
        WriteDpRangeText(out, choice, inputs, heading, sep);
    }
    return outcome;
}

} // namespace

bool IsSizingCommand(const std::string& word) {
    // Keep this list in step with CommandOf, which takes an unknown word for range.
    return word == "size" || word == "dp" || word == "range";
}

std::string SizingUsage(const std::string& command) {
    switch (CommandOf(command)) {
    case Command::Size:
        // The conversion to std::string makes the additions below possible: two plain character
        // pointers cannot be added.
        return std::string(
                   "Использование: gasflow-calc size ПАРАМЕТРЫ.kvr --q-max Q --dp-max DP\n"
                   "         [--q-min Q] [--format text|json] [--decimal-separator C] "
                   "[--strict]\n"
                   "       gasflow-calc size ПАРАМЕТРЫ.kvr --q-max Q --dp-ranges СПИСОК\n"
                   "         --uncertainty U.json [--q-min Q] [--format text|json] [...]\n"
                   "\n"
                   "Подбирает диаметр отверстия диафрагмы d20, при котором расчёт расхода по\n"
                   "файлу параметров (все его поправки: Ксу, Кш, Кп, ε, зависимость C от Re)\n"
                   "при перепаде DP даёт расход Q, и показывает расчёт при этом d20: d, β, C,\n"
                   "ε, Re, потерю давления на диафрагме (ISO 5167-2, 5.4) и условия применения;\n"
                   "с --q-min - также перепад и условия применения при наименьшем расходе.\n"
                   "\n"
                   "С --dp-ranges - таблица для выбора верхнего предела датчика перепада: для\n"
                   "каждого предела из списка d20, β, расширенная неопределённость U' объёма\n"
                   "при Q (бюджет ГОСТ 8.586.5 расчёта с этим d20 и перепадом, входные данные\n"
                   "из U.json), потеря давления и условия применения; строка без решения\n"
                   "показана с причиной, строка наименьшей U' среди соблюдающих условия\n"
                   "применения отмечена «*». Приведённая погрешность датчика перепада\n"
                   "({\"reduced\": x, \"range\": [lo, hi]} для \"dp\") относится к диапазону\n"
                   "0…предел каждой строки: датчик выбирается под этот предел; другие формы -\n"
                   "как в файле. Для ГОСТ 8.563 U' не оценивается (оценка неопределённости\n"
                   "выполняется по ГОСТ 8.586.5): таблица показывает диаметры.\n"
                   "\n"
                   "  --q-max Q               наибольший расход, м3/ч\n"
                   "  --dp-max DP             верхний предел перепада давления\n"
                   "  --dp-ranges СПИСОК      верхние пределы перепада через запятую с точкой\n"
                   "                          в числах (0.25,0.4,0.63) или через точку с\n"
                   "                          запятой (0,25;0,4;0,63)\n"
                   "  --uncertainty U.json    неопределённости входных данных (обязателен с\n"
                   "                          --dp-ranges; формат - как у gasflow-calc\n"
                   "                          --uncertainty)\n"
                   "  --q-min Q               наименьший расход, м3/ч\n") +
               CommonOptions + "\n" + ExitCodes +
               "С --dp-ranges: 0 - подобран хотя бы один диаметр; 1 - ни один; 2 - также\n"
               "без --uncertainty, при отвергнутом файле неопределённостей или ошибке\n"
               "расчёта строки; 3 - с --strict: ни одна строка не соблюдает условия\n"
               "применения.\n";
    case Command::Dp:
        return std::string(
                   "Использование: gasflow-calc dp ПАРАМЕТРЫ.kvr --q Q [--format text|json]\n"
                   "         [--decimal-separator C] [--strict]\n"
                   "\n"
                   "Находит перепад давления, при котором расчёт по файлу параметров (его\n"
                   "диаметр отверстия) даёт расход Q, и показывает расчёт при нём: Δp/p, Re,\n"
                   "C, ε и условия применения.\n"
                   "\n"
                   "  --q Q                   расход, м3/ч\n") +
               CommonOptions + "\n" + ExitCodes;
    case Command::Range:
        // Range leaves the switch and takes the return below, so the function ends in a return for
        // any value.
        break;
    }
    return std::string(
               "Использование: gasflow-calc range ПАРАМЕТРЫ.kvr --dp-max DP [--q-min Q]\n"
               "         [--format text|json] [--decimal-separator C] [--strict]\n"
               "\n"
               "Диапазон расхода диафрагмы файла параметров для датчика перепада с верхним\n"
               "пределом DP: расход, Re, Δp/p и условия применения при 100, 75, 50, 30, 20\n"
               "и 10 % предела (и при расходе Q с --q-min); строки, нарушающие условия\n"
               "применения стандарта, отмечены.\n"
               "\n"
               "  --dp-max DP             верхний предел перепада давления\n"
               "  --q-min Q               наименьший расход, м3/ч\n") +
           CommonOptions + "\n" + ExitCodes;
}

int RunSizingCli(const std::string& commandWord, const std::vector<std::string>& args,
                 char localeSeparator, std::ostream& out, std::ostream& err) {
    const Command command = CommandOf(commandWord);
    const std::string prefix = "gasflow-calc " + commandWord + ": ";
    // Looked for before parsing, at any position, so that "size --help" works without the
    // parameter file and the options that are otherwise required.
    if (std::find(args.begin(), args.end(), "--help") != args.end() ||
        std::find(args.begin(), args.end(), "-h") != args.end()) {
        out << SizingUsage(commandWord);
        return ExitOk;
    }
    // Declared outside the try block because `fail` and the later stages use the parsed values.
    SizingArguments a;
    try {
        a = ParseArguments(command, args);
        // The numbers are read before the file, so a wrong one is a wrong command line.
        for (const auto& [text, option] :
             {std::pair{a.qMax, "--q-max"}, std::pair{a.dpMax, "--dp-max"},
              std::pair{a.qMin, "--q-min"}, std::pair{a.q, "--q"}}) {
            // The result is dropped; the call matters for what it throws. Options that were not
            // given, including those of the other commands, are empty and pass.
            ReadOptional(text, option);
        }
        if (!a.dpRanges.empty()) {
            try {
                ParseDpRanges(a.dpRanges);
            } catch (const std::invalid_argument& e) {
                throw WrongCommandLine{std::string("--dp-ranges: ") + e.what()};
            }
        }
        // Equal flows are allowed; --q-min 500 with --q-max 400 is refused. The range command has
        // no --q-max, so the comparison does not apply to it.
        if (!a.qMin.empty() && !a.qMax.empty() &&
            ReadNumber(a.qMin, "--q-min") > ReadNumber(a.qMax, "--q-max")) {
            throw WrongCommandLine{"--q-min больше --q-max"};
        }
    } catch (const WrongCommandLine& e) {
        // A wrong command line is reported on `err` alone, even with --format json, so `out` then
        // stays empty.
        err << prefix << e.message << "\n\n" << SizingUsage(commandWord);
        return ExitUsage;
    }
    const char sep = a.separator.empty() ? localeSeparator : a.separator[0];
    const bool json = a.format == "json";

    // With JSON the failure goes to both streams, the object to `out` and the message to `err`; in
    // text mode `out` gets nothing from here. It does not choose the exit status: each caller
    // returns its own right after the call.
    const auto fail = [&](const char* status, const char* reason, const std::string& message) {
        if (json) {
            out << JsonHead(a.paramFile, status, reason, &message) << "}\n";
        }
        err << prefix << a.paramFile << ": " << message << '\n';
    };
    // Checked before the parameter file is opened, so this message comes first even when that file
    // is missing too.
    if (!a.dpRanges.empty() && a.uncertaintyPath.empty()) {
        fail("error", "no-uncertainty-inputs",
             "таблице --dp-ranges нужен файл неопределённостей --uncertainty U.json: без него "
             "U' не оценивается (значений по умолчанию нет)");
        return ExitError;
    }
    calc::CalcState state;
    try {
        // Open can fail by returning false or by throwing. Throwing here gives the first way the
        // same report as the second.
        if (!files::Open(state, a.paramFile, sep)) {
            throw FileError(files::IoErrorText(2), 2);
        }
    } catch (const Error& e) {
        fail("error", "file", e.what());
        return ExitError;
    }
    // Also selects the kind of answer: it is filled for --dp-ranges and stays empty otherwise, and
    // the choice between SolveDpRanges and Solve below is made on that alone.
    std::optional<uncertainty::UncertaintyInputs> inputs;
    if (!a.dpRanges.empty()) {
        try {
            inputs = uncertainty::ReadUncertaintyInputs(a.uncertaintyPath);
        } catch (const uncertainty::UncertaintyInputError& e) {
            // The reason word differs from "file" so that a reader of the JSON can tell which of
            // the two input files was at fault.
            fail("error", "uncertainty-inputs", e.what());
            return ExitError;
        }
    }
    try {
        const Outcome outcome = inputs ? SolveDpRanges(a, state, *inputs, sep, json, out)
                                       : Solve(command, a, state, sep, json, out);
        out.flush();
        // --strict replaces nothing but ExitOk. A table with a failed row and no row within the
        // limits keeps ExitError, so a warning cannot hide a graver result.
        return a.strict && outcome.warned && outcome.status == ExitOk ? ExitWarnings
                                                                      : outcome.status;
    } catch (const NoSolution& e) {
        // Handled ahead of Error so that a problem without a solution keeps its own reason word
        // and ExitRefused, apart from a calculation that broke down.
        fail("refused", e.reason().c_str(), e.what());
        return ExitRefused;
    } catch (const Error& e) {
        fail("error", "error", e.what());
        return ExitError;
    }
}

} // namespace gasflow::cli
