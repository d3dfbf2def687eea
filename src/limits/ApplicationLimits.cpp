#include "limits/ApplicationLimits.h"

#include "flow/SteelTables.h"
#include "platform/Errors.h"
#include "platform/NumberText.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace gasflow::limits {

namespace {

// The limits are doubles, as the results are stored: a result that reads as its limit
// (β = 0.56 is the double nearest to 0.56, a little above 0.56) is on the limit. Each
// comparison promotes both to extended precision.

// Orifice plates by GOST 8.586.2-2005, the modified adoption of ISO 5167-2:2003: the values
// of ISO 5167-2:2003 clause 5.3.1; the scope of GOST 8.586.2 excludes pipes "внутренним
// диаметром менее 0,05 м или более 1 м". d and D are the diameters at working
// temperature, as ISO 5167 defines them (flowing conditions).
constexpr double BoreMinMm = 12.5;   // d ≥ 12.5 mm
constexpr double PipeMinMm = 50.0;   // D ≥ 50 mm
constexpr double PipeMaxMm = 1000.0; // D ≤ 1000 mm
constexpr double BetaMin = 0.1;      // β ≥ 0.1
constexpr double BetaMax = 0.75;     // β ≤ 0.75

// Lowest Reynolds number of the scope of GOST 8.563.1-97: turbulent flow "при числах
// Рейнольдса от 3,2х10³ до 10⁸" (the whole standard, all devices).
constexpr double ReMin8563 = 3200.0;

// Highest Reynolds number of the roughness limits Ra_max, Ra_min of GOST 8.586.2-2005
// (formulas 5.10, 5.11): their coefficient tables end at Re = 10⁸; the upper end of the
// scope of GOST 8.563.1-97 is the same 10⁸. Applied under both standards.
constexpr double ReMax = 1.0e8;

// Expansibility ε = 1 - (0.351 + 0.256β⁴ + 0.93β⁸)·[1 - (p₂/p₁)^(1/κ)] (GOST 8.586.2-2005,
// ISO 5167-2:2003 clause 5.3.2.2) holds for p₂/p₁ ≥ 0.75, and so does the Stolz-edition
// ε = 1 - (0.41 + 0.35β⁴)·Δp/(κ·p) of GOST 8.563.1-97 (ASME MFC-3M-1989). With
// p₂ = p₁ - Δp, p₂/p₁ ≥ 0.75 is Δp/p₁ ≤ 0.25. (ASME MFC-3M-2004 states p₂/p₁ ≥ 0.80 for
// the newer equation; the bound here is the 0.75 of ISO 5167-2.)
constexpr double DpRatioMax = 0.25;

std::string Number(long double value, char separator) {
    return text::FormatGeneral(value, 15, separator);
}

// "<quantity> = <value><unit> <relation> <limit><unit>: <consequence>"; empty
// for a caller that asked for codes only (separator '\0').
std::string Sentence(const std::string& quantity, long double value, const char* relation,
                     long double limit, const char* unit, const char* consequence, char separator) {
    if (separator == '\0') {
        return {};
    }
    return quantity + " = " + Number(value, separator) + unit + " " + relation + " " +
           Number(limit, separator) + unit + ": " + consequence;
}

// Writes findings in order over the ones a vector holds, each text assigned
// into the storage of the finding it replaces; Finish drops the ones left over.
class FindingWriter {
public:
    explicit FindingWriter(std::vector<Finding>& found) : found_(found) {}

    void Add(const char* code, Severity severity, const char* quantity, std::string message,
             std::optional<double> value, std::optional<double> limit) {
        if (count_ == found_.size()) {
            found_.emplace_back();
        }
        Finding& finding = found_[count_++];
        finding.code = code;
        finding.severity = severity;
        finding.quantity = quantity;
        finding.message = std::move(message);
        finding.value = value;
        finding.limit = limit;
    }

    void Finish() { found_.resize(count_); }

private:
    std::vector<Finding>& found_;
    std::size_t count_ = 0;
};

void Beyond(FindingWriter& found, const char* code, const char* quantity, long double value,
            const char* relation, long double limit, const char* unit, const char* consequence,
            char separator) {
    found.Add(code, Severity::Warning, quantity,
              Sentence(quantity, value, relation, limit, unit, consequence, separator),
              static_cast<double>(value), static_cast<double>(limit));
}

constexpr const char* Not8586 = "ГОСТ 8.586.2 не применим";
constexpr const char* Not8563 = "ГОСТ 8.563.1 не применим";

} // namespace

const char* SeverityCode(Severity severity) {
    return severity == Severity::Info ? "info" : "warning";
}

// Re_D lower limit of an orifice plate, GOST 8.586.2-2005 / ISO 5167-2:2003 clause 5.3.1:
//   corner and D–D/2 tappings: Re_D ≥ 5000 for β ≤ 0.56, Re_D ≥ 16000·β² for β > 0.56;
//   flange tappings:           Re_D ≥ 5000 and Re_D ≥ 170·β²·D.
//   beta  d/D at working temperature [-]
//   Dmm   D at working temperature [mm] (ISO writes 170000·β²·D with D in m)
// The two corner branches do not meet (16000·0.56² = 5017.6); β > 0.56 is the strict form
// of ISO 5167-2. Any tapping kind other than flange and D–D/2 counts as corner, as the flow
// calculation treats it.
long double MinimumReynolds8586(std::uint8_t tappingKind, long double beta, long double Dmm) {
    constexpr long double ReFloor = 5000.0L;
    constexpr double BetaBranch = 0.56; // as a stored β reads it
    if (tappingKind == flow::TappingFlange) {
        return std::max(ReFloor, 170.0L * beta * beta * Dmm);
    }
    return beta > BetaBranch ? 16000.0L * beta * beta : ReFloor;
}

std::vector<Finding> CheckApplicationLimits(const LimitInputs& in, char separator) {
    std::vector<Finding> found;
    // Room for the usual few at once: a calculation with its two corrections
    // then takes one piece of storage for them, not one per finding.
    found.reserve(4);
    CheckApplicationLimits(in, separator, found);
    return found;
}

void CheckApplicationLimits(const LimitInputs& in, char separator, std::vector<Finding>& written) {
    if (in.standard != flow::Standard8563 && in.standard != flow::Standard8586) {
        throw InvalidSelection("Недопустимый номер стандарта: " + std::to_string(in.standard));
    }
    const bool gost8586 = in.standard == flow::Standard8586;
    const flow::FlowResultsRecord& r = in.results;
    const long double d = r.BoreDiameter;
    const long double D = r.PipeDiameter;
    const long double beta = r.Beta;
    const long double Re = r.Reynolds;

    FindingWriter found(written);
    if (gost8586) {
        if (d < BoreMinMm) {
            Beyond(found, "bore-small", "d", d, "меньше", BoreMinMm, " мм", Not8586, separator);
        }
        if (D < PipeMinMm) {
            Beyond(found, "pipe-small", "D", D, "меньше", PipeMinMm, " мм", Not8586, separator);
        }
        if (D > PipeMaxMm) {
            Beyond(found, "pipe-large", "D", D, "больше", PipeMaxMm, " мм", Not8586, separator);
        }
        if (beta < BetaMin) {
            Beyond(found, "beta-small", "β", beta, "меньше", BetaMin, "", Not8586, separator);
        }
        if (beta > BetaMax) {
            Beyond(found, "beta-large", "β", beta, "больше", BetaMax, "", Not8586, separator);
        }
    }

    const long double ReMin = gost8586 ? MinimumReynolds8586(in.tappingKind, beta, D) : ReMin8563;
    if (Re < ReMin) {
        Beyond(found, "re-small", "Re", Re, "меньше", ReMin, "", gost8586 ? Not8586 : Not8563,
               separator);
    }
    if (Re > ReMax) {
        Beyond(found, "re-large", "Re", Re, "больше", ReMax, "",
               "вне области формул шероховатости трубопровода", separator);
    }

    // Δp/p > 0.25 tested as Δp > 0.25·p: the same for p > 0, exact (0.25·p is exact), and
    // defined for every p. The ratio is shown only where it exists.
    const long double dp = in.dpKgfCm2;
    const long double p = in.pKgfCm2;
    if (dp > static_cast<long double>(DpRatioMax) * p) {
        const char* consequence = "уравнение коэффициента расширения ε не применимо (p₂/p₁ < 0,75)";
        if (p > 0.0L) {
            Beyond(found, "dp-ratio", "Δp/p", dp / p, "больше", DpRatioMax, "", consequence,
                   separator);
        } else {
            found.Add("dp-ratio", Severity::Warning, "Δp/p",
                      separator == '\0' ? std::string()
                                        : "Δp = " + Number(dp, separator) + " кгс/см² при p = " +
                                              Number(p, separator) + " кгс/см²: " + consequence,
                      std::nullopt, static_cast<double>(DpRatioMax));
        }
    }

    // Кш ≠ 1: the roughness of the pipe lies outside the limits of the standard (GOST
    // 8.586.2-2005 formulas 5.10–5.12; GOST 8.563.1-97), and the flow carries the correction.
    if (r.RoughnessCorrection != 1.0) {
        found.Add("roughness-corrected", Severity::Info, "Кш",
                  separator == '\0' ? std::string()
                                    : "Кш = " + Number(r.RoughnessCorrection, separator) +
                                          ": шероховатость трубопровода вне допустимых пределов, "
                                          "расход умножен на поправку Кш",
                  r.RoughnessCorrection, std::nullopt);
    }
    // Кп ≠ 1: the inlet edge of the plate is blunt (GOST 8.586.2-2005 clause 5.3.2.4,
    // formula 5.16: rк > 0.0004·d; GOST 8.563.1-97 for d < 125 mm), and the flow carries Кп.
    if (r.EdgeCorrection != 1.0) {
        found.Add("edge-corrected", Severity::Info, "Кп",
                  separator == '\0' ? std::string()
                                    : "Кп = " + Number(r.EdgeCorrection, separator) +
                                          ": входная кромка диафрагмы притуплена, расход умножен "
                                          "на поправку Кп",
                  r.EdgeCorrection, std::nullopt);
    }
    found.Finish();
}

int WarningCount(const std::vector<Finding>& findings) {
    return static_cast<int>(std::count_if(findings.begin(), findings.end(), [](const Finding& f) {
        return f.severity == Severity::Warning;
    }));
}

} // namespace gasflow::limits
