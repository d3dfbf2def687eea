#include "flow/RaschetR.h"

#include "flow/Iterations.h"
#include "flow/ListingTextCache.h"
#include "gas/FloatConvR.h"
#include "gas/PowerHelpers.h"
#include "platform/DeferredFpChecks.h"
#include "platform/Errors.h"
#include "platform/FpFaults.h"
#include "platform/KeptTerm.h"
#include "xmath/CorrectlyRounded.h"

#include <cfenv>
#include <cmath>
#include <numbers>
#include <string_view>
#include <utility>

namespace gasflow::flow {

namespace {

using fp::Stored;

// Keeps the floating-point status flags of a calculation unchanged across
// work that is no part of it (number texts, file output).
class FlagsKeeper {
public:
    FlagsKeeper() : saved_(fp::SavedFlags()) {}
    ~FlagsKeeper() { fp::RestoreFlags(saved_); }
    FlagsKeeper(const FlagsKeeper&) = delete;
    FlagsKeeper& operator=(const FlagsKeeper&) = delete;

private:
    std::fexcept_t saved_;
};

void CheckSteelIndex(std::span<const SteelRow> table, std::uint8_t index, std::string_view part) {
    if (index >= table.size()) {
        throw InvalidSelection("Недопустимый номер стали " + std::string(part) + ": " +
                               std::to_string(index));
    }
}

// A value rounded to `digits` significant digits as the records store it.
double RoundedStored(std::uint8_t digits, long double value) {
    return Stored(gas::RoundToDigits(digits, Stored(value)));
}

// Runs `work` with the fault checks deferred; when it must run again checked,
// FlowResults and IterationPasses are first put back as they were.
template <class Work>
void DeferredOnFlowRecords(FlowResultsRecord& FlowResults, int& IterationPasses, Work&& work) {
    const FlowResultsRecord before = FlowResults;
    const int passesBefore = IterationPasses;
    fp::RunWithDeferredChecks(std::forward<Work>(work), [&] {
        FlowResults = before;
        IterationPasses = passesBefore;
    });
}

// Preliminary roughness correction Кш = 1 + 0.5·β⁴·G with G = 0.07·L - 0.04,
// L = lg(10⁴·Rш/D), when L exceeds (0.1/β⁴ + 8)/14 (GOST 8.563.1-97); Rш and D
// in mm. lg is taken as ln / 2.3026 (not in the standard: 2.3026 rather than ln 10).
PreliminaryRoughness PreliminaryRoughnessCorrection(double roughness, double pipe, long double b4,
                                                    std::uint8_t digits) {
    double G = 0.0;
    long double Ksh = 1.0L;
    const long double roughnessMm = roughness;
    if (roughnessMm != 0.0L) {
        const long double L = xmath::Ln(10000.0L * (roughnessMm / pipe)) / 2.3026L;
        if (L > (0.1L / b4 + 8.0L) / 14.0L) {
            G = Stored(0.07L * L - 0.04L);
            Ksh = (b4 * G) * 0.5L + 1.0L;
        }
    }
    return {G, RoundedStored(digits, Ksh)};
}

// Edge-sharpness correction Кп, rounded, from the mean edge radius rк [mm]
// after τ years of service, starting from the initial radius rн [mm]; d is
// the bore at working temperature [mm]; `kpFactor` the factor of a trial
// (GOST 8.586 only).
double EdgeCorrection(const FlowInputsRecord& FlowInputs, double bore, std::uint8_t digits,
                      bool gost8563, long double kpFactor) {
    long double Kp = 1.0L;
    const long double tau = FlowInputs.CheckInterval;
    const long double rn = FlowInputs.EdgeRadius;
    const long double d = bore;
    if (gost8563) {
        // GOST 8.563.1-97, for d < 125 mm: Кп = 1.0547 - 0.0575·e^(-149·rк/d).
        if (bore < 125.0) {
            long double rk = rn;
            if (tau == 1.0L) {
                rk = 0.85L * rn + 0.0292L;
            } else if (tau != 0.0L) {
                rk = 0.195L - (1.0L - xmath::Exp(-tau / 3.0L)) * (0.195L - rn) * 3.0L / tau;
            }
            Kp = 1.0547L - 0.0575L * xmath::Exp(-149.0L * rk / d);
        }
    } else {
        // GOST 8.586.2-2005: rк = 0.195 - e^(-τ/3)·(0.195 - rн);
        // Кп = 0.9826 + (rк/d + 0.0007773)^0.6 when rк > 0.0004·d.
        const long double rk = 0.195L - xmath::Exp(-tau / 3.0L) * (0.195L - rn);
        if (0.0004L * d < rk) {
            Kp = 0.9826L + gas::Power(rk / d + 0.0007773L, 0.6L);
        }
        Kp *= kpFactor;
    }
    return RoundedStored(digits, Kp);
}

// Everything after the expansion corrections: diameters at working
// temperature, β, E, ε, the corrections, the Reynolds iteration and the flow
// rate. Writes FlowResults from BoreDiameter on and IterationPasses; returns qc.
// With a memo, the terms of the plate and pipe at working temperature are
// taken from it where it keeps them for this d, D and β.
double FlowFromExpansion(const FlowInputsRecord& FlowInputs, FlowResultsRecord& FlowResults,
                         int& IterationPasses, double T, double p, double dp, double d20,
                         double D20, double rhoC, double rho, double kappa, double mu, double K,
                         std::uint8_t digits, bool gost8563, const FlowPerturbation& perturbation,
                         GeometryTermsMemo* memo) {
    const auto round = [digits](long double value) { return RoundedStored(digits, value); };
    FlowResultsRecord& res = FlowResults;

    // Bore d and pipe diameter D at working temperature [mm], β = d / D.
    res.BoreDiameter = round(static_cast<long double>(d20) * res.Ksu);
    res.PipeDiameter = round(static_cast<long double>(D20) * res.Kt);
    res.Beta = round(static_cast<long double>(res.BoreDiameter) / res.PipeDiameter);
    const long double beta = res.Beta;
    const double beta4 = Stored((beta * beta) * (beta * beta));
    const long double b4 = beta4;

    // The terms of this d, D and β kept from an earlier calculation, if any;
    // the ones computed here are noted for keeping.
    GeometryTerms* terms = nullptr;
    if (memo != nullptr) {
        terms = &memo->Begin({res.BoreDiameter, res.PipeDiameter, res.Beta, FlowInputs.Roughness,
                              FlowInputs.EdgeRadius, FlowInputs.CheckInterval, perturbation.C,
                              perturbation.Ksh, perturbation.Kp, FlowInputs.TappingKind,
                              static_cast<std::uint8_t>(gost8563 ? Standard8563 : Standard8586),
                              digits});
    }

    // Velocity-of-approach factor E = 1 / √(1 - β⁴); d >= D is an invalid operation
    // (or, for d = D, a division by zero).
    res.ApproachFactor = memo::KeptOr(terms, &GeometryTerms::approachFactor,
                                      [&] { return round(1.0L / xmath::Sqrt(1.0L - b4)); });

    // Expansibility factor ε of the gas across the plate.
    long double epsilon = 1.0L;
    if (gost8563) {
        // ε = 1 - (0.41 + 0.35·β⁴)·Δp / (κ·p), GOST 8.563.1-97; Δp and p in kgf/cm².
        epsilon = 1.0L - (0.41L + 0.35L * b4) * dp / p / kappa;
    } else {
        // ε = 1 - (0.351 + 0.256·β⁴ + 0.93·β⁸)·(1 - (1 - Δp/p)^(1/κ)), GOST 8.586.2-2005.
        const long double ratio =
            gas::PowerOrZero(1.0L - static_cast<long double>(dp) / p, 1.0L / kappa);
        epsilon = 1.0L - (0.351L + 0.256L * b4 + 0.93L * b4 * b4) * (1.0L - ratio);
    }
    if (!gost8563) {
        epsilon *= perturbation.Epsilon;
    }
    res.Expansibility = round(epsilon);

    // Preliminary roughness correction Кш and its G.
    const PreliminaryRoughness prelim = memo::KeptOr(terms, &GeometryTerms::roughnessPrelim, [&] {
        return PreliminaryRoughnessCorrection(FlowInputs.Roughness, res.PipeDiameter, b4, digits);
    });
    const double G = prelim.G;
    res.RoughnessCorrectionPrelim = prelim.Ksh;
    res.RoughnessCorrection = res.RoughnessCorrectionPrelim;

    // Edge-sharpness correction Кп.
    res.EdgeCorrection = memo::KeptOr(terms, &GeometryTerms::edgeCorrection, [&] {
        return EdgeCorrection(FlowInputs, res.BoreDiameter, digits, gost8563, perturbation.Kp);
    });

    // Discharge coefficient C, roughness correction Кш and Reynolds number.
    if (gost8563) {
        IterateStolz(FlowInputs, FlowResults, IterationPasses,
                     {beta4, G, d20, dp, T, K, rhoC, mu, digits});
    } else {
        IterateRHG(FlowInputs, FlowResults, IterationPasses,
                   {dp, rho, mu, digits, perturbation.C, perturbation.Ksh, terms});
    }

    const long double d = res.BoreDiameter;
    const long double C = res.DischargeCoefficient;
    const long double E = res.ApproachFactor;
    const long double eps = res.Expansibility;
    const long double Ksu = res.Ksu;
    const long double Kfinal = res.RoughnessCorrection;
    const long double KpFinal = res.EdgeCorrection;
    double qc = 0.0;
    if (gost8563) {
        // Flow at standard conditions [m³/h], GOST 8.563.2-97:
        // q = 0.039986·CE·Кш·Кп·ε·d²·√(1000·0.980665·Δp·ρ) / ρс, d [mm], Δp [kgf/cm²],
        // ρ, ρс [kg/m³]. 1000·0.980665·Δp is Δp in Pa / 100, so
        // 0.039986 = 3600·(π/4)·10⁻⁶·√2·10 (m³/h, d in mm, the factor 10 of √100).
        // The flow rate is kept in m³/s.
        const double CE = round(C * E);
        const double W = round(d * d * (0.039986L * CE * Kfinal * KpFinal * eps) *
                               xmath::Sqrt(1000.0L * dp * 0.980665L * rho) / rhoC);
        qc = round(W);
        qc = round(qc / 3600.0L);
    } else {
        // Flow at standard conditions [m³/s], GOST 8.586.5-2005:
        // q = C·E·Кш·Кп·ε·(π/4)·d²·√(2·Δp·p·Tc / (ρс·pc·T·K)), d = Ксу·d20 [m],
        // Δp [Pa], p [Pa]; 0.0057863311 = 2·293.15 / 101325 [K/Pa].
        const long double bore = 0.001L * d20;
        const double W = round(Ksu * Ksu * (std::numbers::pi_v<long double> / 4.0L) *
                               (bore * bore) * C * E * Kfinal * KpFinal * eps *
                               xmath::Sqrt(0.0057863311L * dp * 98066.5L *
                                           (res.PressureMPa * 1000000.0L / (rhoC * T * K))));
        qc = round(W);
    }
    res.FlowRate = qc;
    res.Volume = Stored(static_cast<long double>(qc) * FlowInputs.PeriodSeconds);
    return qc;
}

// The calculation from the absolute pressure on: the expansion of plate and
// pipe (with the listing of every steel of the table written to the plate
// file and to the pipe file), then the rest. Returns qc.
double OrificeFlow(const FlowInputsRecord& FlowInputs, FlowResultsRecord& FlowResults,
                   int& IterationPasses, double T, double p, double dp, double d20, double D20,
                   double rhoC, double rho, double kappa, double mu, double K, std::uint8_t digits,
                   std::uint8_t standard, const FlowOptions& options,
                   const FlowPerturbation& perturbation) {
    const std::span<const SteelRow> table = SteelTableOf(standard);
    const bool gost8563 = standard == Standard8563;
    const auto round = [digits](long double value) { return RoundedStored(digits, value); };
    FlowResultsRecord& res = FlowResults;

    // Absolute pressure [MPa]: 1 kgf/cm² = 98066.5 Pa.
    res.PressureMPa = round(p * 98066.5L / 1000000.0L);

    // Thermal expansion of plate and pipe.
    std::string_view listing;
    if (options.writeListings) {
        fp::BeforeSideEffect();
        const FlagsKeeper keeper;
        listing = CachedSteelListingText(table, T, options.separator);
        WriteListingFile(options.dataDir, PlateListingName(standard), listing);
    }
    res.AlphaPlate = SteelExpansion(table, FlowInputs.PlateSteel, T);
    res.Ksu = ExpansionCorrection(res.AlphaPlate, T, digits);
    if (options.writeListings) {
        fp::BeforeSideEffect();
        const FlagsKeeper keeper;
        WriteListingFile(options.dataDir, PipeListingName(standard), listing);
    }
    res.AlphaPipe = SteelExpansion(table, FlowInputs.PipeSteel, T);
    res.Kt = ExpansionCorrection(res.AlphaPipe, T, digits);

    // The rest has no side effect: deferred on its own when a listing ended
    // the deferral above, otherwise part of the enclosing stretch.
    double qc = 0.0;
    DeferredOnFlowRecords(FlowResults, IterationPasses, [&] {
        qc = FlowFromExpansion(FlowInputs, FlowResults, IterationPasses, T, p, dp, d20, D20, rhoC,
                               rho, kappa, mu, K, digits, gost8563, perturbation, options.memo);
    });
    return qc;
}

} // namespace

void WriteSteelListings(std::uint8_t standard, double T, const FlowOptions& options) {
    const std::span<const SteelRow> table = SteelTableOf(standard);
    const FlagsKeeper keeper;
    const std::string& bytes = CachedSteelListingText(table, T, options.separator);
    WriteListingFile(options.dataDir, PlateListingName(standard), bytes);
    WriteListingFile(options.dataDir, PipeListingName(standard), bytes);
}

double CalcOrificeFlow(const FlowInputsRecord& FlowInputs, FlowResultsRecord& FlowResults,
                       int& IterationPasses, double T, double p, double dp, double d20, double D20,
                       double rhoC, double rho, double kappa, double mu, double K,
                       std::uint8_t digits, std::uint8_t standard, const FlowOptions& options,
                       const FlowPerturbation& perturbation) {
    const std::span<const SteelRow> table = SteelTableOf(standard);
    CheckSteelIndex(table, FlowInputs.PlateSteel, "диафрагмы");
    CheckSteelIndex(table, FlowInputs.PipeSteel, "трубопровода");

    fp::ClearFlags();
    fp::RefuseNaN({T, p, dp, d20, D20, rhoC, rho, kappa, mu, K, FlowInputs.EdgeRadius,
                   FlowInputs.CheckInterval, FlowInputs.Roughness, FlowInputs.PeriodSeconds});

    // The whole calculation runs with the fault checks deferred up to the
    // first listing file (a side effect, after which it is checked value by
    // value); the stretch after the expansion corrections is deferred again on
    // its own. A fault puts back FlowResults and IterationPasses and runs it
    // again checked, so it stops at the faulting step as always.
    double qc = 0.0;
    DeferredOnFlowRecords(FlowResults, IterationPasses, [&] {
        qc = OrificeFlow(FlowInputs, FlowResults, IterationPasses, T, p, dp, d20, D20, rhoC, rho,
                         kappa, mu, K, digits, standard, options, perturbation);
    });
    // Kept only from a calculation that raised no fault flag since it began
    // (inside an enclosing deferred stretch a raised flag is not yet an error).
    if (options.memo != nullptr && !fp::AnyRaised()) {
        options.memo->Keep();
    }
    return qc;
}

} // namespace gasflow::flow
