/*
 * Turns the text of a candidate list into numbers and writes a finished DpRangeChoice as JSON
 * members or as a text table; the sizing itself has been done before these writers run.
 * ParseDpRanges splits the list and hands each trimmed item to ReadItem, which reports bad input
 * by throwing. Both writers walk choice.rows: a row with `sizing` has a bore and operating points
 * to show, a row without it has a failure text instead. `choice.minimum`, when set, is an index
 * into those rows and decides which one is marked.
 */
#include "cli/DpRangeCli.h"

#include "cli/FindingsJson.h"
#include "cli/SizingJson.h"
#include "cli/TextColumns.h"
#include "cli/UncertaintyCli.h"
#include "platform/Errors.h"
#include "platform/JsonText.h"
#include "platform/NumberText.h"

#include <cmath>
#include <ostream>
#include <stdexcept>

namespace gasflow::cli {

namespace {

using sizing::DpRangeChoice;
using sizing::DpRangeRow;
using uncertainty::BudgetStatus;
using uncertainty::Form;
using uncertainty::FormEntry;
using uncertainty::Key;

// Added to a refusal when ',' was the delimiter: "0,25" then splits into "0" and "25", and the
// refusal of "0" alone would not tell the user why.
const char* const DecimalCommaHint =
    " (числа с десятичной запятой разделяйте точкой с запятой: 0,25;0,4;0,63)";

// Strips spaces only, not tabs. Text of nothing but spaces becomes empty, which ParseDpRanges
// refuses.
std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        return std::string();
    }
    // The last non-space surely exists here, since a first one was found. For " 0.4 " the
    // positions are 1 and 3, so the length is 3.
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Tries '.' as the decimal separator first and ',' second, the latter only when commas do not
// delimit the list. Thus "0.25;0,4" may mix both forms.
double ReadItem(const std::string& item, bool commaAllowed, bool commaDelimited) {
    double value = 0.0;
    try {
        value = text::TextToFloat(item, '.');
    } catch (const ConversionError&) {
        try {
            if (!commaAllowed) {
                // Rethrown into the catch just below, so that an item refused with or without the
                // second attempt gets the same message.
                throw;
            }
            value = text::TextToFloat(item, ',');
        } catch (const ConversionError&) {
            throw std::invalid_argument("\"" + item + "\" - не число" +
                                        (commaDelimited ? DecimalCommaHint : ""));
        }
    }
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused along with zero and negative numbers.
    if (!(value > 0.0) || !std::isfinite(value)) {
        throw std::invalid_argument("нужны положительные числа, а не " + item +
                                    (commaDelimited ? DecimalCommaHint : ""));
    }
    return value;
}

std::string Json(double value) {
    return text::ShortestText(value);
}

// `failedWithError` counts only when there is no sizing: it separates a calculation that broke
// down from one that refused its inputs.
const char* RowStatus(const DpRangeRow& row) {
    if (row.sizing) {
        return "ok";
    }
    return row.failedWithError ? "error" : "refused";
}

// Writes the same keys for a solved and a failed row, with null where a failed row has no value,
// so that a reader of the JSON need not test which keys exist.
std::string JsonRow(const DpRangeRow& row, bool minimum) {
    std::string json =
        "{\"dp_max\": " + Json(row.dpMax) + ", \"status\": \"" + RowStatus(row) +
        "\", \"reason\": " +
        (row.sizing ? std::string("null") : text::JsonString(row.failureReason)) +
        ", \"message\": " + (row.sizing ? std::string("null") : text::JsonString(row.failure));
    // Taken from the row's own inputs, not from the inputs given for the heading, because the
    // range can differ from row to row. Forms other than Reduced give null.
    const FormEntry& dp = row.inputs[Key::DiffPressure];
    json += ", \"dp_range\": ";
    if (dp.form == Form::Reduced) {
        json.append("[").append(Json(dp.lo)).append(", ").append(Json(dp.hi)).append("]");
    } else {
        json += "null";
    }
    if (row.sizing) {
        const sizing::BoreSizing& s = *row.sizing;
        json += ", \"d20\": " + Json(s.d20) + ", " + JsonMatch(s.match, "d20_low", "d20_high") +
                ", \"beta\": " + Json(s.atMax.flow.Beta) +
                ", \"pressure_loss\": " + Json(s.pressureLoss) +
                ", \"pressure_loss_ratio\": " + Json(s.pressureLossRatio) +
                ", \"at_max\": " + JsonPoint(s.atMax) +
                ", \"at_min\": " + (s.atMin ? JsonPoint(*s.atMin) : std::string("null"));
    } else {
        // These keys must stay in step with the ones written in the branch above.
        json += ", \"d20\": null, \"beta\": null, \"pressure_loss\": null, "
                "\"pressure_loss_ratio\": null, \"at_max\": null, \"at_min\": null";
    }
    // Wraps the row's budget in the type that UncertaintyJsonMember takes; the other members of
    // the outcome keep their defaults.
    UncertaintyOutcome outcome;
    outcome.budget = row.budget;
    // The std::string is needed: both the literal and the chosen "true" or "false" are plain
    // character pointers, which cannot be added.
    json += std::string(", \"within_limits\": ") + (row.withinLimits ? "true" : "false") +
            ", \"minimum\": " + (minimum ? "true" : "false") + ", " +
            UncertaintyJsonMember(outcome) + "}";
    return json;
}

std::string G(long double value, int digits, char sep) {
    return text::FormatGeneral(value, digits, sep);
}

// The cell of the limits of application of a row.
std::string LimitsCell(const DpRangeRow& row) {
    // The failure is tested first, so `withinLimits` is not consulted for a row that has no result
    // to judge.
    if (!row.sizing) {
        return row.failedWithError ? "ошибка расчёта" : "нет решения";
    }
    return row.withinLimits ? "соблюдены" : "НАРУШЕНЫ";
}

// Findings of any other severity are left out of the text; in the table's notes only warnings
// appear.
void WriteWarnings(std::ostream& out, const std::string& name,
                   const std::vector<limits::Finding>& findings) {
    for (const limits::Finding& f : findings) {
        if (f.severity == limits::Severity::Warning) {
            out << "  " << name << ": " << f.message << '\n';
        }
    }
}

// What the rows' cells cannot hold: failures, warnings, a budget not evaluated.
void WriteRowNotes(std::ostream& out, const DpRangeChoice& choice, const std::string& dpUnit,
                   char sep) {
    for (const DpRangeRow& row : choice.rows) {
        const std::string name = "Δp,max = " + G(row.dpMax, 15, sep) + ' ' + dpUnit;
        // A failed row has no operating points, so its failure text is its whole note and the rest
        // must be skipped.
        if (!row.sizing) {
            out << "  " << name << ": " << row.failure << '\n';
            continue;
        }
        WriteWarnings(out, name + ", при qc,max", row.sizing->atMax.findings);
        if (row.sizing->atMin) {
            WriteWarnings(out, name + ", при qc,min", row.sizing->atMin->findings);
        }
        // When `choice.unavailable` is set, the heading has already given the reason for the whole
        // table, and repeating a message under every row would add nothing.
        if (row.budget.status != BudgetStatus::Ok && choice.unavailable.empty()) {
            out << "  " << name << ": U' не оценена: " << row.budget.message << '\n';
        }
    }
}

} // namespace

// A single ';' anywhere makes ';' the delimiter of the whole list. "0,25; 0,4" gives the items
// "0,25" and "0,4", read as 0.25 and 0.4; "0.25,0.4" is split at its comma. The order of the input
// is kept.
std::vector<double> ParseDpRanges(const std::string& text) {
    const bool semicolons = text.find(';') != std::string::npos;
    const char delimiter = semicolons ? ';' : ',';
    std::vector<double> values;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(delimiter, start);
        // After a trailing delimiter `start` equals the text's length, which substr accepts,
        // giving an empty item. So "0.25," is refused just as "0.25,,0.4" and an empty text are.
        const std::string item =
            Trimmed(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (item.empty()) {
            throw std::invalid_argument("пустой элемент в списке \"" + text + "\"");
        }
        const double value = ReadItem(item, semicolons, !semicolons);
        // Compares the numbers, not their spelling, so "0.4,0.40" is refused as a duplicate.
        for (const double earlier : values) {
            if (earlier == value) {
                throw std::invalid_argument(item + " указан дважды");
            }
        }
        values.push_back(value);
        if (end == std::string::npos) {
            return values;
        }
        start = end + 1;
    }
}

std::string DpRangeJsonMembers(const DpRangeChoice& choice,
                               const uncertainty::UncertaintyInputs& inputs,
                               const DpRangeHeading& heading) {
    std::string json =
        ", \"q_max\": " + Json(heading.qcMax) + ", \"q_min\": " + JsonNumber(heading.qcMin) +
        ", \"dp_unit\": " + text::JsonString(heading.dpUnit) +
        ", \"uncertainty_file\": " + text::JsonString(heading.inputsFile) + ", \"dp_form\": \"" +
        uncertainty::FormName(inputs[Key::DiffPressure].form) +
        "\", \"uncertainty_unavailable\": " +
        (choice.unavailable.empty() ? std::string("null") : text::JsonString(choice.unavailable)) +
        ", \"rows\": [";
    for (std::size_t i = 0; i < choice.rows.size(); ++i) {
        // `minimum` is an optional index: when it is empty the comparison is false for each row,
        // and no row is marked.
        json += (i > 0 ? ", " : "") + JsonRow(choice.rows[i], choice.minimum == i);
    }
    json += "], \"minimum_dp_max\": " +
            (choice.minimum ? Json(choice.rows[*choice.minimum].dpMax) : std::string("null"));
    return json;
}

void WriteDpRangeText(std::ostream& out, const DpRangeChoice& choice,
                      const uncertainty::UncertaintyInputs& inputs, const DpRangeHeading& heading,
                      char sep) {
    const std::string& unit = heading.dpUnit;
    out << "Файл: " << heading.paramFile << '\n'
        << "Выбор верхнего предела перепада давления: qc,max = " << G(heading.qcMax, 15, sep)
        << " м3/ч";
    if (heading.qcMin) {
        out << ", qc,min = " << G(*heading.qcMin, 15, sep) << " м3/ч";
    }
    out << "\nНеопределённости: файл " << heading.inputsFile << '\n';
    // The inputs as the file gives them, used for the heading alone.
    const FormEntry& dp = inputs[Key::DiffPressure];
    if (!choice.unavailable.empty()) {
        // An unavailable budget comes before the form of Δp, since how the transmitter's error is
        // applied does not matter when U' is not evaluated at all.
        out << "U' не оценивается: " << choice.unavailable << '\n';
    } else if (dp.form == Form::Reduced) {
        out << "Δp: приведённая погрешность датчика " << G(dp.x, 15, sep)
            << " % отнесена к диапазону 0…Δp,max каждой строки (в файле - " << G(dp.lo, 15, sep)
            << "…" << G(dp.hi, 15, sep) << "): датчик перепада выбирается под этот предел.\n";
    } else {
        out << "Δp: " << uncertainty::FormText(dp, sep) << " (как в файле)\n";
    }
    // The heading fixes seven columns, the first of them for the '*' mark; each row below must
    // supply seven cells too.
    std::vector<std::vector<std::string>> cells{{"", "Δp,max, " + unit, "d20, мм", "β", "U', %",
                                                 "Потеря давления, " + unit, "Условия применения"}};
    for (std::size_t i = 0; i < choice.rows.size(); ++i) {
        const DpRangeRow& row = choice.rows[i];
        std::vector<std::string> line{choice.minimum == i ? "*" : "", G(row.dpMax, 15, sep)};
        if (row.sizing) {
            const sizing::BoreSizing& s = *row.sizing;
            line.push_back(text::FormatFixed(s.d20, 15, 3, sep));
            line.push_back(text::FormatFixed(s.atMax.flow.Beta, 15, 4, sep));
            // A bore can be found although its budget was not evaluated; only the U' cell is then
            // dashed, and WriteRowNotes explains it.
            line.push_back(row.budget.status == BudgetStatus::Ok
                               ? text::FormatFixed(row.budget.U, 15, 4, sep)
                               : "-");
            line.push_back(G(s.pressureLoss, 6, sep));
        } else {
            // Four dashes stand for d20, β, U' and the pressure loss, keeping the last cell in its
            // column.
            line.insert(line.end(), {"-", "-", "-", "-"});
        }
        line.push_back(LimitsCell(row));
        cells.push_back(std::move(line));
    }
    WriteColumns(out, cells);
    if (choice.minimum) {
        out << "* наименьшая U' среди строк, соблюдающих условия применения: Δp,max = "
            << G(choice.rows[*choice.minimum].dpMax, 15, sep) << ' ' << unit << '\n';
    } else if (choice.unavailable.empty()) {
        out << "Ни одна строка с оценённой U' не соблюдает условия применения: наименьшая U' "
               "не отмечена.\n";
    }
    WriteRowNotes(out, choice, unit, sep);
    out << "U' - расширенная относительная неопределённость объёма при qc,max (k = 2); потеря "
           "давления - ISO 5167-2, 5.4.\n\n";
}

} // namespace gasflow::cli
