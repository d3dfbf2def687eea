#pragma once
// The Monte Carlo check of the budget (GUM Supplement 1): N trials through
// the whole calculation — gas properties and the Reynolds iteration — with
// the measured inputs drawn from their distributions and the model's
// quantities multiplied by factors 1 + δ.

#include "run/CalcState.h"
#include "uncertainty/UncertaintyInputs.h"
#include "uncertainty/VolumeBudget.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace gasflow::uncertainty {

struct MonteCarloOptions {
    std::size_t trials = 100000;
    std::uint64_t seed = 1;
    // Threads to run on; 0: all cores (std::thread::hardware_concurrency).
    unsigned threads = 0;
    // Called on the calling thread about every 50 ms with the trials done;
    // returning false cancels the run (MonteCarloCancelled is thrown).
    std::function<bool(std::size_t done, std::size_t total)> progress;
};

struct MonteCarloResult {
    std::size_t trials = 0;
    std::uint64_t seed = 0;
    double mean = 0;         // mean volume of the trials [m³]
    double u = 0;            // relative standard deviation of the volume [%]
    double intervalLow = 0;  // 95 % probabilistically symmetric coverage interval,
    double intervalHigh = 0; // relative to the nominal volume [%]
    double ratio = 0;        // u / the budget's u'qc
};

// The run was cancelled through MonteCarloOptions::progress.
class MonteCarloCancelled : public Error {
public:
    MonteCarloCancelled() : Error("Расчёт Монте-Карло прерван") {}
};

// The fewest trials a run takes: the coverage interval needs its order
// statistics inside the sample.
inline constexpr std::size_t MinTrials = 100;

// Runs the trials over the parameter vector of `state` (an Ok calculation,
// GOST 8.586) with the uncertainty inputs and the budget evaluated from it
// (status Ok). Each trial draws, in the parameter file's units:
//   Δp, the gauge and the barometric pressure, t, d20, D20, ρс  — normal with
//   their standard uncertainty for a "u" form, rectangular of half-width
//   √3·u for a limit form;
//   C, ε (the U'ε0 part, u = U'ε0/2), K, Кш, Кп, κ — factors 1 + δ, δ normal
//   with their u' (C, ε) or as their form says (K, Кш, Кп, κ).
// Trials are grouped in blocks of 1024, each drawing from its own stream
// seeded from `seed`: the same seed gives the same result on any number of
// threads. Throws an Error for fewer than MinTrials trials,
// Error naming the trial when a trial's calculation fails (an input drawn
// outside the calculation's domain), MonteCarloCancelled when cancelled.
MonteCarloResult RunMonteCarlo(const calc::CalcState& state, const UncertaintyInputs& inputs,
                               const VolumeBudget& budget, const MonteCarloOptions& options);

} // namespace gasflow::uncertainty
