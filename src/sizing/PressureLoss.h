#pragma once
// The permanent pressure loss of an orifice plate: the part of Δp that the
// gas does not recover downstream.

namespace gasflow::sizing {

// Ratio of the permanent pressure loss Δϖ to the differential pressure Δp,
// ISO 5167-2:2003 clause 5.4:
//   Δϖ/Δp = (√(1 − β⁴·(1 − C²)) − C·β²) / (√(1 − β⁴·(1 − C²)) + C·β²)
//   beta  diameter ratio d/D at working temperature [-], 0 < β < 1
//   C     discharge coefficient [-]
// Not in GOST 8.563.1-97; used with its C for both standards. ISO 5167-2
// gives it as an approximation of the loss measured between about 1·D upstream
// and 6·D downstream of the plate.
long double PressureLossRatio(long double beta, long double C);

} // namespace gasflow::sizing
