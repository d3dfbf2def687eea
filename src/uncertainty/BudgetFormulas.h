#pragma once
// The formulas of the uncertainty budget of the volume at standard conditions
// measured by an orifice plate (GOST 8.586.5-2005 structure), each a pure
// function of its inputs. Relative uncertainties in per cent throughout:
// u' standard, U' expanded (k = 2, about 95 %).

#include <optional>

namespace gasflow::uncertainty {

// U'C [%], the expanded relative uncertainty of the Reader-Harris/Gallagher
// discharge coefficient, ISO 5167-2:2003 clause 5.3.3.1 (β, D and Re_D taken
// as free of error):
//   0.1 ≤ β < 0.2    U'C = 0.7 − β
//   0.2 ≤ β ≤ 0.6    U'C = 0.5
//   0.6 < β ≤ 0.75   U'C = 1.667·β − 0.5
// added arithmetically:
//   D < 71.12 mm             + 0.9·(0.75 − β)·(2.8 − D/25.4)
//   β > 0.5 and Re_D < 10000 + 0.5
//   beta  diameter ratio d/D
//   Dmm   pipe diameter at working temperature [mm]
//   Re    Reynolds number of the pipe
// nullopt outside 0.1 ≤ β ≤ 0.75, where the clause gives no value.
std::optional<long double> ExpandedUncertaintyC(long double beta, long double Dmm, long double Re);

// U'ε0 [%], the expanded relative uncertainty of the expansibility equation
// itself, ISO 5167-2:2003 clause 5.3.4 (GOST 8.586.5 in the form 3.5·(1 − τ)/κ):
//   U'ε0 = 3.5·Δp/(κ·p)
//   dp, p  differential and absolute pressure in one unit
//   kappa  isentropic exponent
long double ExpandedUncertaintyEpsilon0(long double dp, long double p, long double kappa);

// u'ε [%], GOST 8.586.5-2005 (as quoted by Lesovoi et al. 2014, eq. 16):
//   u'ε = [¼·U'ε0² + ((ε − 1)/ε)²·(u'Δp² + u'p² + u'κ²)]^½
//   Ueps0  U'ε0 [%];  epsilon  ε;  uDp, uP, uKappa  u'Δp, u'p, u'κ [%]
long double StandardUncertaintyEpsilon(long double Ueps0, long double epsilon, long double uDp,
                                       long double uP, long double uKappa);

// The sensitivity coefficients of the bore and the pipe diameter in the flow
// equation through E = 1/√(1 − β⁴) (GOST 8.586.5-2005 eqs. 14, 15):
//   ϑd = 2/(1 − β⁴),  ϑD = −2β⁴/(1 − β⁴)
long double SensitivityBore(long double beta);
long double SensitivityPipe(long double beta);

// The relative standard uncertainties [%] the combination takes.
struct ComponentUncertainties {
    long double C = 0, epsilon = 0, d = 0, D = 0, Ksh = 0, Kp = 0;
    long double dp = 0, p = 0, T = 0, K = 0, rhoC = 0;
};

// u'qc [%], the relative standard uncertainty of the flow at standard
// conditions qc = (π/4)·d²·C·E·Кш·Кп·ε·√(2·Δp·p·Tc/(pc·T·K·ρс)) by the law of
// propagation (GOST 8.586.5-2005 eq. 13 with ρ = ρс·(p/pc)·(Tc/T)/K):
//   u'qc = [u'C² + u'Кш² + u'Кп² + u'ε² + (ϑd·u'd)² + (ϑD·u'D)²
//           + ¼·(u'Δp² + u'p² + u'T² + u'K² + u'ρс²)]^½
long double CombinedUncertainty(const ComponentUncertainties& u, long double beta);

} // namespace gasflow::uncertainty
