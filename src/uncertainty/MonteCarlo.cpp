/*
 * Spreads randomly disturbed repeats of the whole calculation over worker threads and condenses
 * their flow rates and volumes into a mean, a deviation and a coverage interval. The state, inputs
 * and budget are first reduced to one read-only plan. Workers then take block numbers from a
 * shared counter, seed a new stream for each block and write each trial's results at the trial's
 * own index. The calling thread reports progress meanwhile, joins the workers, and only then
 * passes on a failure or a cancellation or computes the statistics.
 */
#include "uncertainty/MonteCarlo.h"

#include "run/CalcRun.h"
#include "state/ProgramState.h"
#include "uncertainty/RandomDraws.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace gasflow::uncertainty {

namespace {

namespace slot = state::slot;

// Part of what a seed means: another block size would give the trials other streams and so change
// the results for the same seed.
constexpr std::size_t BlockTrials = 1024;
constexpr long double Sqrt3 = 1.732050807568877293527446341505872367L;

// The measured inputs a trial draws, with their slots.
struct DrawnSlot {
    Key key;
    int stateSlot;
};
// The order is the order of drawing, so moving a row changes the results for a given seed. The
// arrays of TrialPlan run parallel to this one and need the same length.
constexpr std::array<DrawnSlot, 7> DrawnSlots{{
    {Key::DiffPressure, slot::DiffPressure},
    {Key::GaugePressure, slot::GaugePressure},
    {Key::BaroPressure, slot::BaroPressure},
    {Key::Temperature, slot::Temperature},
    {Key::Bore, slot::Bore},
    {Key::PipeDiameter, slot::PipeDiameter},
    {Key::DensityStd, slot::DensityStd},
}};

// The deviation of one draw in units of its standard uncertainty: normal
// for a "u" form, rectangular of half-width √3 for a limit.
double Deviation(RandomDraws& draws, bool limit) {
    // A uniform value in (−1, 1) has variance 1/3; multiplied by √3 it has variance 1, like the
    // normal draw, so one scale serves both forms.
    return limit ? static_cast<double>(Sqrt3 * draws.Rectangular()) : draws.Normal();
}

// What every trial shares: the base vector and the scale of each draw.
struct TrialPlan {
    state::ParamVectorType vector{};
    std::array<double, 7> scale{}; // standard uncertainty of each drawn slot
    std::array<bool, 7> limit{};   // its form is a limit
    // Relative standard uncertainties [fraction] of the factors.
    double uC = 0, uEps0 = 0, uK = 0, uKsh = 0, uKp = 0, uKappa = 0;
    bool limitK = false, limitKsh = false, limitKp = false, limitKappa = false;
};

// Brings the budget to the units the trials use: absolute standard uncertainties for the drawn
// slots, fractions for the factors.
TrialPlan PlanOf(const calc::CalcState& state, const UncertaintyInputs& inputs,
                 const VolumeBudget& budget) {
    TrialPlan plan;
    plan.vector = state.ParamVector;
    for (std::size_t i = 0; i < DrawnSlots.size(); ++i) {
        const auto k = static_cast<std::size_t>(DrawnSlots[i].key);
        plan.scale[i] = budget.standardAbsolute[k];
        plan.limit[i] = inputs.entries[k].IsLimit();
    }
    // Rows are taken by position, so the numbers 4, 5 and 9 below must follow the order in which
    // the budget fills its rows.
    const auto rowU = [&budget](std::size_t row) { return budget.rows[row].u / 100.0; };
    // From expanded per cent to a standard fraction: UC = 0.5 % becomes 0.0025.
    plan.uC = budget.UC / 2.0 / 100.0;
    plan.uEps0 = budget.Ueps0 / 2.0 / 100.0;
    plan.uKsh = rowU(4);
    plan.uKp = rowU(5);
    plan.uK = rowU(9);
    plan.uKappa = budget.uKappa / 100.0;
    plan.limitK = inputs[Key::Compressibility].IsLimit();
    plan.limitKsh = inputs[Key::Roughness].IsLimit();
    plan.limitKp = inputs[Key::Edge].IsLimit();
    plan.limitKappa = inputs[Key::Kappa].IsLimit();
    return plan;
}

// One worker's calculation state and run options.
class TrialRunner {
public:
    // Each runner works on its own copy of the state, so trials on different threads don't write
    // to the same records. Listings and result display are switched off for the repeated runs.
    explicit TrialRunner(const calc::CalcState& base) : work_(base) {
        options_.writeListings = false;
        options_.showResults = false;
        options_.reportMethodError = [](const std::string&) {};
    }

    // Runs trial `index` of its block with the draws of `draws`; stores the
    // trial's qc and volume.
    void Run(const TrialPlan& plan, RandomDraws& draws, std::size_t index, double& qc,
             double& volume) {
        // Starting again from the base vector keeps the deviations of one trial from piling up on
        // those of the last.
        work_.ParamVector = plan.vector;
        for (std::size_t i = 0; i < DrawnSlots.size(); ++i) {
            work_.ParamVector[DrawnSlots[i].stateSlot] +=
                plan.scale[i] * Deviation(draws, plan.limit[i]);
        }
        calc::ModelPerturbation& m = options_.perturbation;
        // The order of these draws is fixed too. C and ε have no limit flag and are always normal.
        m.flow.C = 1.0L + plan.uC * draws.Normal();
        m.flow.Epsilon = 1.0L + plan.uEps0 * draws.Normal();
        m.gas.K = 1.0L + plan.uK * Deviation(draws, plan.limitK);
        m.flow.Ksh = 1.0L + plan.uKsh * Deviation(draws, plan.limitKsh);
        m.flow.Kp = 1.0L + plan.uKp * Deviation(draws, plan.limitKp);
        m.gas.Kappa = 1.0L + plan.uKappa * Deviation(draws, plan.limitKappa);

        // Clearing the results makes a trial independent of the one this worker ran before;
        // otherwise the outcome could depend on how blocks fell to threads.
        work_.RunValues = calc::RunValuesRecord{};
        work_.GasResults = gas::GasResultsRecord{};
        work_.FlowInputs = flow::FlowInputsRecord{};
        work_.FlowResults = flow::FlowResultsRecord{};
        work_.IterationPasses = 0;
        const calc::RunOutcome outcome = calc::RunCalculation(work_, options_);
        if (outcome.status != calc::RunStatus::Ok) {
            // The index counts over the whole run from 0, so the message shows it plus one. The
            // exception ends this worker's block and, through the stop flag, the run.
            throw Error("Метод Монте-Карло: испытание " + std::to_string(index + 1) +
                        " не рассчитано: " + calc::ShownMessage(outcome));
        }
        qc = work_.FlowResults.FlowRate;
        volume = work_.FlowResults.Volume;
    }

private:
    calc::CalcState work_;
    calc::RunOptions options_;
};

} // namespace

MonteCarloResult RunMonteCarlo(const calc::CalcState& state, const UncertaintyInputs& inputs,
                               const VolumeBudget& budget, const MonteCarloOptions& options) {
    if (budget.status != BudgetStatus::Ok) {
        throw Error("Метод Монте-Карло выполняется только по рассчитанному бюджету "
                    "неопределённости");
    }
    const std::size_t n = options.trials;
    if (n < MinTrials) {
        throw Error("Метод Монте-Карло: число испытаний " + std::to_string(n) + " меньше " +
                    std::to_string(MinTrials));
    }
    const TrialPlan plan = PlanOf(state, inputs, budget);
    // Sized in full before the threads start: workers write to separate elements and the vectors
    // never reallocate, so no lock is needed.
    std::vector<double> qc(n);
    std::vector<double> volume(n);

    // Rounded up: 100000 trials make 98 blocks, the last holding 672.
    const std::size_t blocks = (n + BlockTrials - 1) / BlockTrials;
    unsigned threads = options.threads != 0 ? options.threads : std::thread::hardware_concurrency();
    // hardware_concurrency may return 0 when the number is unknown, hence at least one thread;
    // more threads than blocks would find no work.
    threads = std::max(1u, std::min<unsigned>(threads, static_cast<unsigned>(blocks)));
    std::atomic<std::size_t> nextBlock{0};
    std::atomic<std::size_t> done{0};
    std::atomic<bool> stop{false};
    std::exception_ptr failure;
    std::mutex failureMutex;

    const auto worker = [&] {
        try {
            TrialRunner runner(state);
            for (;;) {
                const std::size_t block = nextBlock.fetch_add(1);
                // Stop is looked at between blocks only, so after a cancellation each worker still
                // finishes the block it is in.
                if (block >= blocks || stop.load()) {
                    return;
                }
                // A new generator per block also drops the spare normal value of the last one, so
                // a block's draws depend on the seed and its number alone.
                RandomDraws draws(BlockSeed(options.seed, block));
                const std::size_t first = block * BlockTrials;
                const std::size_t last = std::min(n, first + BlockTrials);
                for (std::size_t i = first; i < last; ++i) {
                    runner.Run(plan, draws, i, qc[i], volume[i]);
                }
                done.fetch_add(last - first);
            }
        } catch (...) {
            const std::lock_guard<std::mutex> lock(failureMutex);
            // Only the first exception to get here is kept. It is held for the calling thread,
            // since one leaving a thread function would terminate the program.
            if (!failure) {
                failure = std::current_exception();
            }
            stop.store(true);
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) {
        pool.emplace_back(worker);
    }
    bool cancelled = false;
    if (options.progress) {
        // Without the test of stop, a failed worker would leave done short of n and this loop
        // would not end.
        while (done.load() < n && !stop.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (!options.progress(done.load(), n)) {
                cancelled = true;
                stop.store(true);
                break;
            }
        }
    }
    for (std::thread& t : pool) {
        t.join();
    }
    // A failure outranks a cancellation when both happened.
    if (failure) {
        std::rethrow_exception(failure);
    }
    if (cancelled) {
        throw MonteCarloCancelled();
    }
    if (options.progress) {
        // Reports completion once more; the answer is ignored, as nothing is left to cancel.
        options.progress(n, n);
    }

    // Mean and standard deviation of qc (two passes, extended precision).
    long double sum = 0;
    long double sumV = 0;
    for (std::size_t i = 0; i < n; ++i) {
        sum += qc[i];
        sumV += volume[i];
    }
    // The sums run in trial order, before the sort, so rounding is the same for any number of
    // threads.
    const long double mean = sum / n;
    long double squares = 0;
    for (const double q : qc) {
        const long double dq = q - mean;
        squares += dq * dq;
    }
    const long double sd = std::sqrt(squares / (n - 1));

    // The 95 % probabilistically symmetric coverage interval, GUM Supplement 1
    // 7.7.2: q = p·M rounded to an integer, r = (M − q)/2 rounded up; the
    // interval runs from the r-th to the (r + q)-th smallest value.
    std::sort(qc.begin(), qc.end());
    // For n = 100000, q is 95000 and r is 2500, so the interval runs from qc[2499] to qc[97499].
    // For the minimum of 100 they are 95 and 3, which gives qc[2] and qc[97].
    const auto q = static_cast<std::size_t>(0.95L * n + 0.5L);
    const std::size_t r = std::max<std::size_t>(1, (n - q + 1) / 2);
    const long double nominal = budget.flowRate;

    MonteCarloResult result;
    result.trials = n;
    result.seed = options.seed;
    result.mean = static_cast<double>(sumV / n);
    result.u = static_cast<double>(100.0L * sd / mean);
    // The ends are deviations from the budget's own flow rate, not from the mean of the trials.
    result.intervalLow = static_cast<double>(100.0L * (qc[r - 1] / nominal - 1.0L));
    result.intervalHigh = static_cast<double>(100.0L * (qc[r + q - 1] / nominal - 1.0L));
    result.ratio = static_cast<double>(100.0L * sd / mean / budget.u);
    return result;
}

} // namespace gasflow::uncertainty
