#pragma once
// The uncertainty budget of the volume at standard conditions of one
// calculation (GOST 8.586 only), from the calculation's own final values and
// the uncertainty inputs of its measuring point.

#include "run/CalcState.h"
#include "uncertainty/UncertaintyInputs.h"

#include <array>
#include <string>
#include <vector>

namespace gasflow::uncertainty {

enum class BudgetStatus {
    Ok,          // the budget was evaluated
    Unavailable, // GOST 8.563, or β outside the table of U'C: nothing evaluated
    Refused,     // the calculation or the inputs were refused: nothing evaluated
};

// "ok", "unavailable", "refused".
const char* StatusCode(BudgetStatus status);

// The text of the GOST 8.563 case.
inline constexpr const char* Gost8563Text = "оценка неопределённости выполняется по ГОСТ 8.586.5";

// The message of a budget whose calculation was refused or failed.
inline constexpr const char* NotCalculatedText =
    "расчёт расхода не выполнен: неопределённость не оценивается";

// The statement of the distributions assumed, for every reader of a budget.
inline constexpr const char* DistributionText =
    "Формы «u» - стандартные неопределённости (нормальное распределение); пределы "
    "погрешности («limit», «reduced», «absolute») - равномерные распределения, u = предел/√3 "
    "(GUM 4.3.7); U = 2·u (k = 2, около 95 %).";

// One row of the budget.
struct BudgetRow {
    const char* quantity;    // "C", "epsilon", "d", "D", "Ksh", "Kp", "dp", "p", "T", "K", "rho_c"
    double value = 0;        // the value the calculation used (units below)
    double u = 0;            // relative standard uncertainty [%]
    double coefficient = 0;  // signed sensitivity coefficient
    double contribution = 0; // (coefficient·u)² [%²]
    double share = 0;        // contribution / u'qc² [%]
};

// The rows' quantities in their order; the values are C, ε, d and D at
// working temperature [mm], Кш, Кп, Δp and p absolute [kgf/cm²], T [K], K,
// ρс [kg/m³].
inline constexpr std::array<const char*, 11> RowQuantities{"C",  "epsilon", "d", "D", "Ksh",  "Kp",
                                                           "dp", "p",       "T", "K", "rho_c"};

struct VolumeBudget {
    BudgetStatus status = BudgetStatus::Refused;
    std::string message; // why it is unavailable or refused; empty when Ok
    std::vector<BudgetRow> rows;
    double u = 0;       // u'qc [%]
    double U = 0;       // U' = 2·u'qc [%]
    double UVolume = 0; // U of the volume [m³]
    double UHourly = 0; // U of the hourly flow at standard conditions [m³/h]

    // What a Monte Carlo run takes from the budget.
    double UC = 0;       // U'C [%]
    double Ueps0 = 0;    // U'ε0 [%]
    double uKappa = 0;   // u'κ [%]
    double volume = 0;   // the nominal volume [m³]
    double flowRate = 0; // the nominal qc [m³/s]
    // The standard uncertainty of each key in the parameter file's unit of its
    // reading (K for "t" in degrees; the model quantities K, Кш, Кп, κ in their
    // own, dimensionless).
    std::array<double, KeyCount> standardAbsolute{};
};

// The relative standard uncertainty u' [%] of one form for a reading of
// `reading` (in the unit of the form's numbers): u → x; limit → x/√3;
// reduced → x·(hi − lo)/(√3·|reading|); absolute → 100·x/(√3·|reading|).
long double RelativeStandard(const FormEntry& entry, long double reading);
// The same as a standard uncertainty in the reading's unit.
long double AbsoluteStandard(const FormEntry& entry, long double reading);

// The budget of `state`, which holds an Ok calculation (RunCalculation's
// status Ok): Unavailable under GOST 8.563 (Gost8563Text) or for β outside
// 0.1…0.75; otherwise Ok with the rows, u', U', U of the volume and of the
// hourly flow.
VolumeBudget EvaluateBudget(const calc::CalcState& state, const UncertaintyInputs& inputs);

// A budget with status Refused and `message` (the calculation's refusal, or
// the inputs' error).
VolumeBudget RefusedBudget(const std::string& message);

} // namespace gasflow::uncertainty
