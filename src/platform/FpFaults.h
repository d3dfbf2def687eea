#pragma once
// Floating-point faults. The calculations run in 80-bit extended precision,
// where an invalid operation (square root or logarithm of a negative number,
// 0/0), a division by zero (also the logarithm of 0) or an overflow raises a
// status flag instead of stopping. A calculation clears the flags when it
// starts and passes every quantity it stores through Stored(), which turns a
// raised flag into a FloatingPointFault before the quantity is stored: the
// calculation stops at the first stored quantity that a fault touched, and no
// NaN or infinity ever reaches a result.

#include <cfenv>
#include <cmath>
#include <initializer_list>

namespace gasflow::fp {

namespace detail {
// True while the current thread runs a deferred stretch (DeferredFpChecks.h).
inline thread_local bool checksDeferred = false;
} // namespace detail

// Clears the invalid, division-by-zero and overflow flags.
void ClearFlags();

// Throws FloatingPointFault if one of the three flags is raised
// (invalid first, then division by zero, then overflow).
void Check();

// True if one of the three flags is raised.
bool AnyRaised();

// Stored() with the flags checked.
double StoredChecked(long double value);

// Throws the fault of a NaN (invalid) or an infinity (overflow).
[[noreturn]] void RefuseNonFinite(double value);

// Rounds an extended value to the double that is stored, then checks the flags
// (so a value too large for a double is an overflow) and returns the double.
// A NaN or an infinity that raised no flag is refused too (invalid operation
// and overflow). Inside a deferred stretch the flags are left for its end.
inline double Stored(long double value) {
    if (!detail::checksDeferred) {
        return StoredChecked(value);
    }
    const auto result = static_cast<double>(value);
    if (!std::isfinite(result)) {
        RefuseNonFinite(result);
    }
    return result;
}

// Throws FloatingPointFault (invalid operation) when one of `values` is NaN.
// A quiet NaN that enters a calculation from outside raises no flag of its
// own, and whether a comparison with it raises one depends on the compiler's
// choice of instruction; a calculation therefore tests its inputs explicitly.
void RefuseNaN(std::initializer_list<double> values);

// The raised status flags and their return: RestoreFlags(SavedFlags()) leaves
// the flags as they were. Only the flags are touched, never the exception
// masks or the rounding mode (mingw-w64's fesetexceptflag clears the SSE
// exception masks along with the flags; they are put back).
std::fexcept_t SavedFlags();
void RestoreFlags(const std::fexcept_t& flags);

} // namespace gasflow::fp
