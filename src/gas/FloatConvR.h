#pragma once
// FloatConvR: the one rounding operation through which every stored result of
// the gas-properties and flow calculations passes.

#include <cstdint>

namespace gasflow::gas {

// Rounds `value` to `digits` decimals, deciding on the two decimals that follow
// the last kept one: for value >= 0 half up (50..99 round up), for value < 0 cut
// toward zero. The product digits-power * value * 100 is formed in extended
// precision and rounded once to a double, so a decimal input rounds as it is
// written (1.235 at 2 decimals gives 1.24). digits <= 0 act as 0; digits must
// stay below 10 and |10^digits * value * 100| below 2^63. Beyond that bound
// (and for NaN or an infinity) the result is NaN with the invalid-operation
// flag raised, which the callers' check reports as "Invalid floating point
// operation".
double RoundToDigits(std::int32_t digits, double value);

namespace detail {

// The same rounding by extended-precision truncations for every input; the
// reference that RoundToDigits's integer path must match bit for bit.
double RoundToDigitsByTrunc(std::int32_t digits, double value);

} // namespace detail

} // namespace gasflow::gas
