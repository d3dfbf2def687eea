#pragma once
// Where a rounded forward calculation reaches a target flow. The flow q(x)
// through a plate rises with the bore and with Δp, but the calculation keeps
// qc to 6 decimals of m³/s and rounds β, E, C, ε and the corrections to 6
// decimals on the way, so q is a step function of x: a whole range of x may
// give the target (at small flows a range of some 10⁻⁵ relative), and where a
// rounded factor steps, no x may give it exactly. Bisection on q itself, from
// a first estimate, finds where q reaches the target and then where it passes
// it.

#include "platform/Errors.h"

#include <algorithm>
#include <string>

namespace gasflow::sizing {

enum class RootStatus {
    Found,      // q(low) >= target > q(x) just below low
    AboveRange, // q(xMax) < target: no x of the range gives the target
    BelowRange, // q(xMin) >= target: every x of the range gives at least the target
};

struct FlowRoot {
    RootStatus status = RootStatus::Found;
    double x = 0;        // the answer: the middle of [low, high] if q there is the target, else low
    double low = 0;      // where q reaches the target (the smallest x found with q(x) >= target)
    double high = 0;     // the largest x found with q(x) = q(low); low when q(low) > target
    double q = 0;        // q(x)
    bool exact = false;  // q(x) == target
    int evaluations = 0; // calls of q
};

namespace detail {

// Bisection stops when the bracket is this narrow relative to its upper end
// (2⁻⁴⁰, about 10⁻¹²: far below any tolerance a plate is made to, far above
// the spacing of doubles).
inline constexpr double RootResolution = 0x1p-40;
// Bisection halves the bracket; from a bracket as wide as the whole range it
// reaches the resolution in about 45 steps.
inline constexpr int MaxBisections = 200;

// Narrows [lo, hi], pass(lo) false and pass(hi) true, to the resolution.
template <class Pass> void Bisect(Pass&& pass, double& lo, double& hi, int& evaluations) {
    for (int step = 0; hi - lo > RootResolution * hi; ++step) {
        if (step == MaxBisections) {
            throw NoConvergence("Бисекция не сошлась за " + std::to_string(MaxBisections) +
                                " шагов");
        }
        const double mid = lo + (hi - lo) / 2;
        ++evaluations;
        (pass(mid) ? hi : lo) = mid;
    }
}

} // namespace detail

// `q(x)` is the forward calculation, `target` the flow as the calculation
// rounds it, x0 a first estimate; the search stays inside [xMin, xMax]
// (0 < xMin < xMax). From x0 the bracket widens by doubling steps of 10⁻⁵·x0
// until q changes side of the target, then bisection finds where q reaches
// the target; when it is reached exactly, a second bracket and bisection
// find where q passes it, and the answer is the middle of that range.
// The errors of q propagate.
template <class Flow>
FlowRoot FindFlowRoot(Flow&& q, double target, double x0, double xMin, double xMax) {
    FlowRoot root;
    const auto flowAt = [&](double x) {
        ++root.evaluations;
        return q(x);
    };
    x0 = std::clamp(x0, xMin, xMax);

    // Bracket [lo, hi] with q(lo) < target <= q(hi).
    double lo = x0;
    double hi = x0;
    if (flowAt(x0) < target) {
        for (double step = 1e-5 * x0;; step *= 2) {
            lo = hi;
            hi = std::min(x0 + step, xMax);
            if (flowAt(hi) >= target) {
                break;
            }
            if (hi == xMax) {
                root.status = RootStatus::AboveRange;
                return root;
            }
        }
    } else {
        for (double step = 1e-5 * x0;; step *= 2) {
            hi = lo;
            lo = std::max(x0 - step, xMin);
            if (flowAt(lo) < target) {
                break;
            }
            if (lo == xMin) {
                root.status = RootStatus::BelowRange;
                return root;
            }
        }
    }

    const auto reaches = [&](double x) { return q(x) >= target; };
    detail::Bisect(reaches, lo, hi, root.evaluations);
    root.low = hi;
    root.q = flowAt(root.low);
    root.x = root.high = root.low;
    if (root.q != target) {
        return root; // q steps over the target at low
    }
    root.exact = true;

    // Bracket [lo, hi] with q(lo) = target < q(hi), from low upward; the
    // bisection's last lo is the largest x found that gives the target.
    lo = root.low;
    for (double step = 1e-7 * root.low;; step *= 2) {
        hi = std::min(root.low + step, xMax);
        if (flowAt(hi) > target) {
            const auto passes = [&](double x) { return q(x) > target; };
            detail::Bisect(passes, lo, hi, root.evaluations);
            root.high = lo;
            break;
        }
        lo = hi;
        if (hi == xMax) {
            root.high = xMax;
            break;
        }
    }
    const double middle = root.low + (root.high - root.low) / 2;
    if (const double qMiddle = flowAt(middle); qMiddle == target) {
        root.x = middle;
    }
    return root;
}

} // namespace gasflow::sizing
