/*
 * Runs the uncertainty stage of the command line and renders its result in two forms.
 * EvaluateUncertainty goes from the inputs file to the calculation's status, the budget and the
 * optional trials, and returns at the first step that cannot go on, with what was reached kept in
 * the outcome. UncertaintyJsonMember and WriteUncertaintyText read that outcome alone: the
 * budget's status and the presence of the optional parts decide what they print.
 */
#include "cli/UncertaintyCli.h"

#include "cli/ProgressBar.h"
#include "platform/JsonText.h"
#include "platform/NumberText.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

namespace gasflow::cli {

namespace {

using namespace gasflow::uncertainty;

// JSON has no NaN or infinity, so a value that is not finite is written as null.
std::string Json(double value) {
    return std::isfinite(value) ? text::ShortestText(value) : std::string("null");
}

// The character count of a UTF-8 text.
std::size_t Width(const std::string& s) {
    // Bytes of the form 10xxxxxx continue a character and are not counted: "м3" takes 3 bytes and
    // gives 2.
    return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0u) != 0x80u;
    }));
}

// Text output takes the caller's decimal separator here; Json has no such parameter, so the JSON
// numbers do not follow the locale.
std::string G(double value, char separator) {
    return text::FormatGeneral(value, 6, separator);
}

} // namespace

// A calculation that did not succeed, or a budget whose status is not Ok, returns with `failed`
// still false: the reason is then in the budget, and nothing is written to `err` here.
UncertaintyOutcome EvaluateUncertainty(const calc::CalcState& state, bool calculated,
                                       const UncertaintyRequest& request, std::ostream& err,
                                       bool terminal) {
    UncertaintyOutcome outcome;
    // The inputs are read before `calculated` is looked at, so a refused inputs file is reported
    // and marked as failed even when there is no calculation to evaluate. Exceptions of other
    // types pass to the caller.
    try {
        outcome.inputs = ReadUncertaintyInputs(request.inputsPath);
    } catch (const UncertaintyInputError& e) {
        outcome.budget = RefusedBudget(e.what());
        outcome.failed = true;
        err << "gasflow-calc: " << e.what() << '\n';
        return outcome;
    }
    if (!calculated) {
        outcome.budget = RefusedBudget(NotCalculatedText);
        return outcome;
    }
    outcome.budget = EvaluateBudget(state, *outcome.inputs);
    // The trials take the budget as an argument, so they are run only on one with status Ok.
    if (request.trials == 0 || outcome.budget.status != BudgetStatus::Ok) {
        return outcome;
    }
    MonteCarloOptions options;
    options.trials = request.trials;
    options.seed = request.seed;
    // Stays empty when `terminal` is false, and then no progress callback is set either.
    std::optional<ProgressBar> bar;
    if (terminal) {
        bar.emplace(err, request.trials, "исп.");
        // The callback holds a reference to the local `bar`, so it must not be called after this
        // function returns.
        options.progress = [&bar](std::size_t done, std::size_t) {
            bar->Update(done, done);
            return true;
        };
    }
    try {
        // When this throws, monteCarlo stays empty while the inputs and the budget are kept, so
        // the budget can still be printed beside the failure.
        outcome.monteCarlo = RunMonteCarlo(state, *outcome.inputs, outcome.budget, options);
    } catch (const Error& e) {
        outcome.failed = true;
        // The bar and the message share `err`, so the bar is ended before the message is written.
        if (bar) {
            bar->Finish();
        }
        err << "gasflow-calc: " << request.inputsPath << ": " << e.what() << '\n';
        return outcome;
    }
    if (bar) {
        bar->Finish();
    }
    return outcome;
}

std::string UncertaintyJsonMember(const UncertaintyOutcome& outcome) {
    const VolumeBudget& b = outcome.budget;
    // The four totals are numbers only for an Ok budget and null otherwise; the set of keys stays
    // the same for any status.
    const bool ok = b.status == BudgetStatus::Ok;
    std::string json = "\"uncertainty\": {\"status\": \"";
    json += StatusCode(b.status);
    json += "\", \"message\": " +
            (b.message.empty() ? std::string("null") : text::JsonString(b.message));
    // The factor is a literal here and again in the "k = 2" label of the text output; the two must
    // agree.
    json += ", \"coverage_factor\": 2, \"budget\": [";
    for (std::size_t i = 0; i < b.rows.size(); ++i) {
        const BudgetRow& r = b.rows[i];
        // Unlike the message, the quantity's name is not escaped, so it must hold no quotes,
        // backslashes or control characters. The separator comes before every row but the first.
        json += std::string(i ? ", " : "") + "{\"quantity\": \"" + r.quantity +
                "\", \"value\": " + Json(r.value) + ", \"u\": " + Json(r.u) +
                ", \"coefficient\": " + Json(r.coefficient) +
                ", \"contribution\": " + Json(r.contribution) + ", \"share\": " + Json(r.share) +
                "}";
    }
    json += "], \"u\": " + (ok ? Json(b.u) : "null");
    json += ", \"U\": " + (ok ? Json(b.U) : "null");
    json += ", \"U_volume\": " + (ok ? Json(b.UVolume) : "null");
    json += ", \"U_hourly\": " + (ok ? Json(b.UHourly) : "null");
    json += ", \"monte_carlo\": ";
    if (outcome.monteCarlo) {
        const MonteCarloResult& m = *outcome.monteCarlo;
        json += "{\"trials\": " + std::to_string(m.trials) +
                ", \"seed\": " + std::to_string(m.seed) + ", \"mean\": " + Json(m.mean) +
                ", \"u\": " + Json(m.u) + ", \"interval\": [" + Json(m.intervalLow) + ", " +
                Json(m.intervalHigh) + "], \"ratio\": " + Json(m.ratio) + "}";
    } else {
        json += "null";
    }
    return json + "}";
}

void WriteUncertaintyText(std::ostream& out, const UncertaintyOutcome& outcome, char sep) {
    const VolumeBudget& b = outcome.budget;
    out << "Бюджет неопределённости";
    if (outcome.inputs) {
        out << " (файл " << outcome.inputs->fileName << ")";
    }
    out << ":";
    // Without an Ok budget the message completes the heading's line, and no table, inputs or
    // trials follow.
    if (b.status != BudgetStatus::Ok) {
        out << ' ' << b.message << '\n';
        return;
    }
    out << '\n';
    const std::vector<std::string> heads{"Величина",    "Значение",  "u', %",
                                         "Коэффициент", "Вклад, %²", "Доля, %"};
    // The headings are the first line of the table, so they count towards the column widths too.
    std::vector<std::vector<std::string>> lines{heads};
    for (const BudgetRow& r : b.rows) {
        lines.push_back({r.quantity, G(r.value, sep), G(r.u, sep), G(r.coefficient, sep),
                         G(r.contribution, sep), G(r.share, sep)});
    }
    // Sized by the headings: a row must not have more cells than there are headings, or the loop
    // below would index past the end.
    std::vector<std::size_t> widths(heads.size(), 0);
    for (const auto& line : lines) {
        for (std::size_t c = 0; c < line.size(); ++c) {
            widths[c] = std::max(widths[c], Width(line[c]));
        }
    }
    for (const auto& line : lines) {
        out << ' ';
        for (std::size_t c = 0; c < line.size(); ++c) {
            out << ' ' << line[c];
            if (c + 1 < line.size()) {
                // One space here and one before the next cell make a gap of two. In a column 11
                // wide, a cell of 3 characters is followed by 8 + 1 spaces here and 1 more there.
                out << std::string(widths[c] - Width(line[c]) + 1, ' ');
            }
        }
        out << '\n';
    }
    out << "  u'qc, %: " << G(b.u, sep) << "\n  U', % (k = 2): " << G(b.U, sep)
        << "\n  U объёма, м3: " << G(b.UVolume, sep) << "\n  U расхода, м3/ч: " << G(b.UHourly, sep)
        << '\n';
    if (outcome.inputs) {
        out << "  Входные данные:";
        // The index serves both as the Key and as the position in `entries`, so the entries must
        // be stored in the order of the Key values.
        for (std::size_t i = 0; i < KeyCount; ++i) {
            out << (i ? "; " : " ") << KeyName(static_cast<Key>(i)) << ": "
                << FormText(outcome.inputs->entries[i], sep);
        }
        out << '\n';
    }
    out << "  " << DistributionText << '\n';
    if (outcome.monteCarlo) {
        const MonteCarloResult& m = *outcome.monteCarlo;
        out << "  Монте-Карло: " << m.trials << " испытаний, seed " << m.seed << ", среднее "
            << G(m.mean, sep) << " м3, u = " << G(m.u, sep) << " %, интервал 95 % ["
            << G(m.intervalLow, sep) << "; " << G(m.intervalHigh, sep)
            << "] % от номинального объёма, отношение к u'qc " << G(m.ratio, sep) << '\n';
    }
}

} // namespace gasflow::cli
