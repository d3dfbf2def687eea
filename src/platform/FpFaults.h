#pragma once
// Floating-point faults. The calculations run in 80-bit extended precision,
// where an invalid operation (square root or logarithm of a negative number,
// 0/0), a division by zero (also the logarithm of 0) or an overflow raises a
// status flag instead of stopping. A calculation clears the flags when it
// starts and passes every quantity it stores through Stored(), which turns a
// raised flag into a FloatingPointFault before the quantity is stored: the
// calculation stops at the first stored quantity that a fault touched, and no
// NaN or infinity ever reaches a result.

#include <initializer_list>

namespace gasflow::fp {

// Clears the invalid, division-by-zero and overflow flags.
void ClearFlags();

// Throws FloatingPointFault if one of the three flags is raised
// (invalid first, then division by zero, then overflow).
void Check();

// Rounds an extended value to the double that is stored, then checks the flags
// (so a value too large for a double is an overflow) and returns the double.
// A NaN or an infinity that raised no flag is refused too (invalid operation
// and overflow).
double Stored(long double value);

// Throws FloatingPointFault (invalid operation) when one of `values` is NaN.
// A quiet NaN that enters a calculation from outside raises no flag of its
// own, and whether a comparison with it raises one depends on the compiler's
// choice of instruction; a calculation therefore tests its inputs explicitly.
void RefuseNaN(std::initializer_list<double> values);

} // namespace gasflow::fp
