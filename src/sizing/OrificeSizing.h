#pragma once
// The inverse problems of an orifice meter, each answered by the program's own
// flow calculation (every correction it applies: Ксу, Кш, Кп, ε, the Reynolds
// dependence of C):
//   - the bore d20 for a maximum flow at the upper Δp of the transmitter;
//   - the Δp an existing plate shows at a flow;
//   - the flow range of a transmitter: flow, Re, Δp/p and the limits of
//     application at fractions of its Δp range.
// Each answer is the complete calculation run at the answer, so its figures are
// the ones "РАСЧЁТ РАСХОДА" shows for the file with that bore and that Δp.

#include "run/CalcState.h"
#include "sizing/ForwardFlow.h"

#include <optional>
#include <vector>

namespace gasflow::sizing {

// How an answer meets the asked flow. The calculation keeps qc to 6 decimals
// of m³/s, so a range of bores (or of Δp) gives the same flow.
struct FlowMatch {
    double qcTarget = 0; // the asked flow [m³/s] rounded as the calculation rounds qc
    double low = 0;      // the range of the unknown whose flow is qcTarget (mm or the Δp unit)
    double high = 0;
    bool exact = false; // the run at the answer gives qcTarget; the answer is the middle of
                        // [low, high]. Otherwise no value gives qcTarget exactly (a rounded
                        // factor of the calculation steps over it): the answer is the
                        // smallest value whose flow exceeds it (low = high), at qc of the run.
};

struct BoreSizing {
    double d20 = 0;               // orifice bore at 20 °C [mm]
    FlowMatch match;              // low, high in mm
    OperatingPoint atMax;         // the run at d20 and Δp,max
    double pressureLoss = 0;      // permanent pressure loss at Δp,max, in the file's Δp unit
    double pressureLossRatio = 0; // the same as a fraction of Δp,max
    std::optional<OperatingPoint> atMin; // the run at qc,min (its Δp), if asked
};

// The bore d20 [mm] for which the flow calculation of the parameter file in
// `state` (a file opened into it) at Δp = dpMax (the file's Δp unit) gives
// qcMaxHourly [m³/h at standard conditions], and the run at that bore; with
// qcMinHourly, also the Δp and the run at the minimum flow. Numbers in the
// findings use `separator`.
// Throws ValueOutOfRange for a flow or Δp that is not a positive finite
// number (naming it); NoSolution when Δp,max/p > 0.25 (the range of the
// expansibility equations), when the flow needs β ≥ 0.9999 (d as large as D)
// or β below 0.02, when the file's inputs are refused (the run's text), and
// from DpForFlow at qc,min; the run's errors otherwise.
BoreSizing SizeBore(const calc::CalcState& state, double qcMaxHourly, double dpMax,
                    std::optional<double> qcMinHourly, char separator);
BoreSizing SizeBore(const ForwardFlow& forward, double qcMaxHourly, double dpMax,
                    std::optional<double> qcMinHourly);

struct DpSolution {
    double dp = 0;        // Δp in the file's unit
    FlowMatch match;      // low, high in the file's Δp unit
    OperatingPoint point; // the run at the file's d20 and dp
};

// The Δp (the file's unit) that the plate of the parameter file in `state`
// shows at qcHourly [m³/h], with the run there (findings, Δp/p).
// Throws ValueOutOfRange for a flow that is not a positive finite number;
// NoSolution when the flow needs Δp/p > 0.25, when the file's bore is 0 or
// its inputs are refused; the run's errors otherwise.
DpSolution DpForFlow(const calc::CalcState& state, double qcHourly, char separator);
DpSolution DpForFlow(const ForwardFlow& forward, double d20, double qcHourly);

// One row of the flow range of a transmitter.
struct RangeRow {
    std::optional<double> percent; // of the Δp range; none for the row at qc,min
    OperatingPoint point;          // outside the limits when !point.withinLimits
};

// The flow range of the parameter file's plate for a Δp transmitter of
// upper range dpMax (the file's unit): rows at 100, 75, 50, 30, 20 and 10 %
// of dpMax and, with qcMinHourly, at the minimum flow, in order of falling Δp.
// Throws ValueOutOfRange for a dpMax or flow that is not a positive finite
// number; NoSolution as DpForFlow for qc,min; the run's errors otherwise.
std::vector<RangeRow> FlowRange(const calc::CalcState& state, double dpMax,
                                std::optional<double> qcMinHourly, char separator);
std::vector<RangeRow> FlowRange(const ForwardFlow& forward, double d20, double dpMax,
                                std::optional<double> qcMinHourly);

// The percentages of the Δp range in the flow range.
inline constexpr double RangePercents[] = {100, 75, 50, 30, 20, 10};

} // namespace gasflow::sizing
