#include "run/CalcRun.h"

#include "flow/FlowRecords.h"
#include "flow/RaschetR.h"
#include "flow/SteelTables.h"
#include "platform/Errors.h"
#include "platform/FpFaults.h"
#include "platform/NumberText.h"
#include "run/ResultsTable.h"
#include "state/ProgramState.h"
#include "state/SlotFields.h"

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace gasflow::calc {

namespace {

namespace slot = state::slot;

// Decimals kept by every rounding of the gas and flow calculations.
constexpr std::uint8_t Digits = RunDigits;
// Zc of NX 19 mod. from the method itself at standard conditions.
constexpr std::uint8_t ZcByMethod = 1;

// Conversion constants, in extended precision.
constexpr long double KPaPerKgfCm2 = 98.0665L;      // kPa per kgf/cm²
constexpr long double KgfM2PerKgfCm2 = 10000.0L;    // kgf/m² per kgf/cm²
constexpr long double MmHgPerKPa = 7.500616827L;    // mm Hg per kPa
constexpr long double MPaPerKPa = 0.001L;           // MPa per kPa
constexpr long double MmHgPerKgfCm2 = 735.5592401L; // mm Hg per kgf/cm²
// 760 mm Hg (one standard atmosphere) is 1.033227453 kgf/cm².
constexpr long double KgfCm2PerAtm = 1.033227453L;
constexpr long double MmHgPerAtm = 760.0L;
constexpr long double PaPerKgfCm2 = 98066.5L; // Pa per kgf/cm²
constexpr long double KelvinAtZeroCelsius = 273.15L;
constexpr long double SecondsPerHour = 3600.0L;
constexpr long double SecondsPerMinute = 60.0L;

// Rows of the results table that every run sets to "0,00" first: 2 to 16,
// 18 to 33 and 35 to 40.
constexpr std::string_view ResetText = "0,00";
struct ResetRows {
    int first, last;
};
constexpr ResetRows ResetRowRuns[] = {{2, 16}, {18, 33}, {35, 40}};

// A selection slot read as an integer, with the size of its list; the error
// text names its field by the slot's label (state::SlotName).
struct Selection {
    int stateSlot;
    int listSize;
    int value = 0;
};

// The selections of one run, read and checked before anything changes.
struct Selections {
    int gaugeUnit, baroUnit, periodUnit, temperatureUnit, dpUnit;
    int tapping, plateSteel, pipeSteel, method, standard;
};

// A selection slot that is no whole number throws its ConversionError with
// the slot's field name left in `unreadableField`.
Selections ReadSelections(const state::ParamVectorType& vector, char separator,
                          std::string& unreadableField) {
    // In the order the run reads them: the units in the order of the
    // conversions, then the tapping, the steels, the method and the standard.
    std::array<Selection, 10> read{{
        {slot::GaugePressureUnit, 4},
        {slot::BaroPressureUnit, 5},
        {slot::PeriodUnit, 3},
        {slot::TemperatureUnit, 2},
        {slot::DiffPressureUnit, 3},
        {slot::TappingKind, 3},
        {slot::PlateSteel, 0},
        {slot::PipeSteel, 0},
        {slot::Method, 2},
        {slot::Standard, 2},
    }};
    for (Selection& s : read) {
        try {
            s.value = text::SlotToInteger(vector[s.stateSlot], separator);
        } catch (const ConversionError&) {
            unreadableField = state::SlotName(s.stateSlot);
            throw;
        }
    }
    const int standard = read[9].value;
    if (standard >= 0 && standard < read[9].listSize) {
        const auto table = flow::SteelTableOf(static_cast<std::uint8_t>(standard));
        read[6].listSize = static_cast<int>(table.size());
        read[7].listSize = static_cast<int>(table.size());
    }
    // The standard first: the steel lists depend on it.
    const std::array<int, 10> checkOrder{9, 0, 1, 2, 3, 4, 5, 8, 6, 7};
    for (int i : checkOrder) {
        const Selection& s = read[i];
        if (s.value < 0 || s.value >= s.listSize) {
            throw InvalidSelection("Значение " + std::to_string(s.value) + " не входит в список «" +
                                   state::SlotName(s.stateSlot) + "»");
        }
    }
    return Selections{read[0].value, read[1].value, read[2].value, read[3].value, read[4].value,
                      read[5].value, read[6].value, read[7].value, read[8].value, read[9].value};
}

// The measured values in the calculation units, each evaluated in extended
// precision and stored as a double.
void ConvertMeasuredValues(CalcState& state, const Selections& s) {
    const auto& v = state.ParamVector;
    RunValuesRecord& w = state.RunValues;

    const long double gauge = v[slot::GaugePressure];
    switch (s.gaugeUnit) {
    case 0: // kgf/cm²
        w.GaugePressure = fp::Stored(gauge);
        break;
    case 1: // kgf/m²
        w.GaugePressure = fp::Stored(gauge / KgfM2PerKgfCm2);
        break;
    case 2: // kPa
        w.GaugePressure = fp::Stored(gauge / KPaPerKgfCm2);
        break;
    default: // MPa
        w.GaugePressure = fp::Stored(gauge / KPaPerKgfCm2 / MPaPerKPa);
        break;
    }

    const long double baro = v[slot::BaroPressure];
    switch (s.baroUnit) {
    case 0: // mm Hg
        w.BaroPressure = fp::Stored(baro);
        break;
    case 1: // kPa
        w.BaroPressure = fp::Stored(baro * MmHgPerKPa);
        break;
    case 2: // MPa
        w.BaroPressure = fp::Stored(baro * MmHgPerKPa / MPaPerKPa);
        break;
    case 3: // kgf/cm²
        w.BaroPressure = fp::Stored(baro * MmHgPerKgfCm2);
        break;
    default: // kgf/m²
        w.BaroPressure = fp::Stored(baro / KgfM2PerKgfCm2 * MmHgPerKgfCm2);
        break;
    }

    // p [kgf/cm²] = barometric [mm Hg] · 1.033227453 / 760 + gauge [kgf/cm²]
    w.Pressure = fp::Stored(KgfCm2PerAtm * static_cast<long double>(w.BaroPressure) / MmHgPerAtm +
                            static_cast<long double>(w.GaugePressure));

    const long double period = v[slot::Period];
    switch (s.periodUnit) {
    case 0: // hours
        w.PeriodSeconds = fp::Stored(period * SecondsPerHour);
        break;
    case 1: // minutes
        w.PeriodSeconds = fp::Stored(period * SecondsPerMinute);
        break;
    default: // seconds
        w.PeriodSeconds = fp::Stored(period);
        break;
    }

    const long double t = v[slot::Temperature];
    w.Temperature = fp::Stored(s.temperatureUnit == 0 ? t + KelvinAtZeroCelsius : t);

    w.DiffPressure = DiffPressureKgfCm2(v[slot::DiffPressure], s.dpUnit);
}

// Refuses a numeric input whose text in the results table, G(15), would not
// read back as a number: within a hair of the largest double, G(15) rounds up
// past it (1.7976931348623157e308 shows as 1,79769313486232E308), so the
// report could not take the value the window shows. No standard means such
// a value; it is refused before the calculation, naming the field.
void RequireReportableInputs(const state::ParamVectorType& vector, char separator) {
    for (const state::SlotField& field : state::UsedSlotFields()) {
        if (field.slot > slot::Period) {
            continue; // the selections are whole numbers, checked by their lists
        }
        // Only magnitudes near the ends of the double range can show as a text
        // that reads back out of range; the others skip the costly round trip.
        const double magnitude = std::fabs(vector[field.slot]);
        if (magnitude == 0.0 || (magnitude > 1e-300 && magnitude < 1e300)) {
            continue;
        }
        const std::string shown = text::FormatGeneral(vector[field.slot], 15, separator);
        try {
            text::TextToFloat(shown, separator);
        } catch (const ConversionError&) {
            throw ValueOutOfRange("Расчёт не выполнен: поле «" + std::string(field.name) +
                                  "» содержит число вне допустимого диапазона (" + shown + ")");
        }
    }
}

std::string G15(long double value, char separator) {
    return text::FormatGeneral(value, 15, separator);
}

// Column 1 of rows 2 to 40 after a completed flow calculation.
void ShowResults(CalcState& state, const std::string& plateSteel, const std::string& pipeSteel,
                 char sep) {
    const RunValuesRecord& w = state.RunValues;
    const flow::FlowInputsRecord& in = state.FlowInputs;
    const flow::FlowResultsRecord& r = state.FlowResults;
    const gas::GasResultsRecord& g = state.GasResults;
    auto& cells = state.ResultsTable.cells;
    auto put = [&cells](int row, std::string text) { cells[row][1] = std::move(text); };

    put(2, G15(w.Bore, sep));
    put(3, G15(w.PipeDiameter, sep));
    put(4, G15(in.Roughness, sep));
    put(5, QuotedSteelName(plateSteel));
    put(6, QuotedSteelName(pipeSteel));
    put(7, G15(in.EdgeRadius, sep));
    put(8, G15(in.CheckInterval, sep));
    put(9, G15(w.Nitrogen, sep));
    put(10, G15(w.CarbonDioxide, sep));
    put(11, G15(w.DensityStd, sep));
    put(12, "-");
    // The pressures in Pa are stored nowhere: the products are shown in
    // extended precision.
    put(13, G15(static_cast<long double>(w.DiffPressure) * PaPerKgfCm2, sep));
    put(14, G15(static_cast<long double>(w.GaugePressure) * PaPerKgfCm2, sep));
    put(15, G15(w.BaroPressure, sep));
    put(16, G15(state.ParamVector[slot::Temperature], sep)); // as entered, °C or K
    put(18, G15(r.Ksu, sep));
    put(19, G15(r.BoreDiameter, sep));
    put(20, G15(r.Kt, sep));
    put(21, G15(r.PipeDiameter, sep));
    put(22, G15(r.Beta, sep));
    put(23, G15(r.ApproachFactor, sep));
    put(24, G15(r.EdgeCorrection, sep));
    put(25, G15(r.PressureMPa, sep));
    put(26, G15(w.Temperature, sep));
    put(27, G15(g.Zc, sep));
    put(28, G15(g.Z, sep));
    put(29, G15(g.K, sep));
    put(30, G15(g.Rho, sep));
    put(31, G15(g.Mu, sep));
    put(32, G15(g.Kappa, sep));
    put(33, G15(r.Expansibility, sep));
    put(35, G15(r.Reynolds, sep));
    put(36, G15(r.DischargeCoefficient, sep));
    put(37, G15(r.RoughnessCorrectionPrelim, sep));
    put(38, G15(r.FlowRate, sep));
    put(39, G15(r.ReynoldsChange, sep));
    put(40, G15(r.Volume, sep));
}

// The guarded calculation; returns the refusal that stopped it, or None. A
// method's refusal reported through `reportMethodError` is kept in `methodMessage`.
Refusal GuardedCalculation(CalcState& state, const Selections& s, const RunOptions& options,
                           std::string& methodMessage) {
    const RunValuesRecord& w = state.RunValues;
    if (w.Pressure == 0) {
        return Refusal::ZeroPressure;
    }
    if (w.Temperature == 0) {
        return Refusal::ZeroTemperature;
    }
    if (w.DensityStd == 0) {
        return Refusal::ZeroDensity;
    }
    // Without the caller's reporter the method gets none either: a reporter
    // is a side effect that ends the deferral of the floating-point checks.
    gas::MethodErrorReporter report;
    if (options.reportMethodError) {
        report = [&options, &methodMessage](const std::string& message) {
            methodMessage = message;
            options.reportMethodError(message);
        };
    }
    gas::CalcGasProperties(state.GasResults, static_cast<std::uint8_t>(s.method), ZcByMethod,
                           Digits, w.DensityStd, w.Pressure, w.Temperature, w.Nitrogen,
                           w.CarbonDioxide, report, options.perturbation.gas, options.gasMemo);
    const gas::GasResultsRecord& g = state.GasResults;
    if (g.Rho == 0) {
        return Refusal::MethodFailed;
    }
    if (w.DiffPressure == 0) {
        return Refusal::ZeroDiffPressure;
    }
    if (w.Bore == 0) {
        return Refusal::ZeroBore;
    }
    if (w.PipeDiameter == 0) {
        return Refusal::ZeroPipe;
    }
    flow::CalcOrificeFlow(state.FlowInputs, state.FlowResults, state.IterationPasses, w.Temperature,
                          w.Pressure, w.DiffPressure, w.Bore, w.PipeDiameter, w.DensityStd, g.Rho,
                          g.Kappa, g.Mu, g.K, Digits, static_cast<std::uint8_t>(s.standard),
                          flow::FlowOptions{state.ListingDir, options.separator,
                                            options.writeListings, options.geometryMemo},
                          options.perturbation.flow);
    if (options.showResults) {
        // The steels as the lists show them: the caller's texts, or the names
        // of the standard's table.
        const auto table = flow::SteelTableOf(static_cast<std::uint8_t>(s.standard));
        ShowResults(state,
                    options.plateSteelText ? *options.plateSteelText : table[s.plateSteel].name,
                    options.pipeSteelText ? *options.pipeSteelText : table[s.pipeSteel].name,
                    options.separator);
    }
    return Refusal::None;
}

} // namespace

double DiffPressureKgfCm2(double value, int unit) {
    const long double dp = value;
    switch (unit) {
    case 0: // kgf/cm²
        return fp::Stored(dp);
    case 1: // kgf/m²
        return fp::Stored(dp / KgfM2PerKgfCm2);
    default: // kPa
        return fp::Stored(dp / KPaPerKgfCm2);
    }
}

const char* RefusalText(Refusal refusal) {
    switch (refusal) {
    case Refusal::None:
        return "";
    case Refusal::NoParamFile:
        return "Сначала откройте или сохраните файл параметров";
    case Refusal::ZeroPressure:
        return "Расчёт не выполнен: абсолютное давление газа равно нулю";
    case Refusal::ZeroTemperature:
        return "Расчёт не выполнен: абсолютная температура газа равна нулю";
    case Refusal::ZeroDensity:
        return "Расчёт не выполнен: плотность газа при стандартных условиях равна нулю";
    case Refusal::MethodFailed:
        return "Расчёт не выполнен: метод расчёта коэффициента сжимаемости не работает при "
               "заданных параметрах";
    case Refusal::ZeroDiffPressure:
        return "Расчёт не выполнен: перепад давления равен нулю";
    case Refusal::ZeroBore:
        return "Расчёт не выполнен: диаметр отверстия диафрагмы равен нулю";
    case Refusal::ZeroPipe:
        return "Расчёт не выполнен: внутренний диаметр трубопровода равен нулю";
    }
    return "";
}

RunOutcome RunCalculation(CalcState& state, const RunOptions& options) {
    RunOutcome outcome;
    RunCalculation(state, options, outcome);
    return outcome;
}

void RunCalculation(CalcState& state, const RunOptions& options, RunOutcome& outcome) {
    // The outcome of a run before: everything back to a fresh outcome's
    // values but the findings, which are written over below (or emptied).
    outcome.status = RunStatus::Ok;
    outcome.refusal = Refusal::None;
    outcome.message.clear();
    outcome.methodMessage.clear();
    outcome.unreadableSelection.clear();
    outcome.error = nullptr;
    if (!state.ParamFileOpen) {
        outcome.status = RunStatus::Refused;
        outcome.refusal = Refusal::NoParamFile;
        outcome.message = RefusalText(outcome.refusal);
        outcome.findings.clear();
        return;
    }
    try {
        // Everything that can refuse the inputs happens before any change. A
        // NaN or an infinity is refused by an explicit test: no guard below
        // may rely on a comparison with it raising a floating-point flag.
        if (const auto field = state::FirstNonFiniteSlot(state.ParamVector)) {
            throw NonFiniteValue("Расчёт не выполнен: " +
                                 state::NonFiniteFieldText(*field, state.ParamVector[field->slot]));
        }
        RequireReportableInputs(state.ParamVector, options.separator);
        const Selections s =
            ReadSelections(state.ParamVector, options.separator, outcome.unreadableSelection);
        fp::ClearFlags();
        ConvertMeasuredValues(state, s);

        const auto& v = state.ParamVector;
        state.RunValues.Bore = v[slot::Bore];
        state.RunValues.PipeDiameter = v[slot::PipeDiameter];
        state.RunValues.DensityStd = v[slot::DensityStd];
        state.RunValues.Nitrogen = v[slot::Nitrogen];
        state.RunValues.CarbonDioxide = v[slot::CarbonDioxide];
        state.FlowInputs.EdgeRadius = v[slot::EdgeRadius];
        state.FlowInputs.CheckInterval = v[slot::CheckInterval];
        state.FlowInputs.Roughness = v[slot::Roughness];
        state.FlowInputs.PeriodSeconds = state.RunValues.PeriodSeconds;
        state.FlowInputs.TappingKind = static_cast<std::uint8_t>(s.tapping);
        state.FlowInputs.PlateSteel = static_cast<std::uint8_t>(s.plateSteel);
        state.FlowInputs.PipeSteel = static_cast<std::uint8_t>(s.pipeSteel);

        state.FlowResults.Volume = 0;
        for (const ResetRows& rows : ResetRowRuns) {
            for (int row = rows.first; row <= rows.last; ++row) {
                // A cell that reads "0,00" already (the run before reset it) is left.
                std::string& cell = state.ResultsTable.cells[row][1];
                if (cell != ResetText) {
                    cell = ResetText;
                }
            }
        }

        outcome.refusal = GuardedCalculation(state, s, options, outcome.methodMessage);
        if (outcome.refusal != Refusal::None) {
            outcome.status = RunStatus::Refused;
            outcome.message = RefusalText(outcome.refusal);
            outcome.findings.clear();
        } else {
            limits::CheckApplicationLimits({state.FlowResults, state.FlowInputs.TappingKind,
                                            static_cast<std::uint8_t>(s.standard),
                                            state.RunValues.DiffPressure, state.RunValues.Pressure},
                                           options.findingTexts ? options.separator : '\0',
                                           outcome.findings);
        }
        state.ResultsTable.volume =
            text::FormatGeneral(state.FlowResults.Volume, 8, options.separator);
        state.ResultsReady = true;
        if (options.stampTime) {
            state.CalculatedAt = std::chrono::system_clock::now();
        }
    } catch (const Error& e) {
        outcome.status = RunStatus::Error;
        outcome.refusal = Refusal::None;
        outcome.message = e.what();
        outcome.error = std::current_exception();
        outcome.findings.clear();
    }
}

const std::string& ShownMessage(const RunOutcome& outcome) {
    return outcome.refusal == Refusal::MethodFailed && !outcome.methodMessage.empty()
               ? outcome.methodMessage
               : outcome.message;
}

const char* ReasonCode(const RunOutcome& outcome) {
    switch (outcome.refusal) {
    case Refusal::NoParamFile:
        return "no-param-file";
    case Refusal::ZeroPressure:
        return "zero-pressure";
    case Refusal::ZeroTemperature:
        return "zero-temperature";
    case Refusal::ZeroDensity:
        return "zero-density";
    case Refusal::MethodFailed:
        return "method-failed";
    case Refusal::ZeroDiffPressure:
        return "zero-dp";
    case Refusal::ZeroBore:
        return "zero-bore";
    case Refusal::ZeroPipe:
        return "zero-pipe";
    case Refusal::None:
        break;
    }
    if (outcome.status != RunStatus::Error || !outcome.error) {
        return nullptr;
    }
    try {
        std::rethrow_exception(outcome.error);
    } catch (const ConversionError&) {
        return "conversion";
    } catch (const InvalidSelection&) {
        return "invalid-selection";
    } catch (const NonFiniteValue&) {
        return "non-finite";
    } catch (const ValueOutOfRange&) {
        return "out-of-range";
    } catch (const FloatingPointFault& e) {
        switch (e.kind()) {
        case FloatingPointFault::Kind::Invalid:
            return "fp-invalid";
        case FloatingPointFault::Kind::ZeroDivide:
            return "fp-zero-divide";
        case FloatingPointFault::Kind::Overflow:
            return "fp-overflow";
        }
    } catch (const FileError&) {
        return "file";
    } catch (const NoConvergence&) {
        return "no-convergence";
    } catch (...) {
    }
    return "error";
}

void ResetRunRecords(CalcState& state) {
    state.RunValues = RunValuesRecord{};
    state.GasResults = gas::GasResultsRecord{};
    state.FlowInputs = flow::FlowInputsRecord{};
    state.FlowResults = flow::FlowResultsRecord{};
    state.IterationPasses = 0;
}

void ResetRunState(CalcState& state) {
    ResetRunRecords(state);
    // Emptied in place: the texts keep their storage for the next run, which
    // matters when the run is one record of an archive among millions.
    for (auto& row : state.ResultsTable.cells) {
        for (std::string& cell : row) {
            cell.clear();
        }
    }
    state.ResultsTable.volume.clear();
}

} // namespace gasflow::calc
