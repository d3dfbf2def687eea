#pragma once
// The terms of a gas-properties calculation that depend on the gas alone —
// its standard density and its nitrogen and carbon-dioxide contents — and
// not on the working pressure and temperature: the powers of ρс in the
// viscosity and the pass of NX 19 mod. at standard conditions.
//
// The records of an archive usually share the parameter file's gas, so a
// calculator of records keeps these terms from one record to the next
// instead of evaluating their exponentials and logarithms again. Each term is
// the value the calculation computed for the same gas, bit for bit; only
// the terms of a calculation that ended without error and without a raised
// fault flag are kept, so a term taken from here never faults, and a
// calculation that takes it faults, stops and leaves its record exactly as
// one that evaluated it.

#include <optional>

namespace gasflow::gas {

// The first pass of NX 19 mod. (at 0.101325 MPa and 293.15 K): its
// compressibility factor and the correction F it hands to the second pass.
struct NX19StandardPass {
    double Z = 0;
    double F = 0;
};

struct StandardGasTerms {
    std::optional<long double> densityPower; // ρс^0.125
    std::optional<long double> densityRoot;  // √ρс
    std::optional<NX19StandardPass> nx19;
};

// The terms of the gas calculated last.
class StandardGasMemo {
public:
    // Starts a calculation for the gas (ρс [kg/m³], N₂, CO₂ [mole %]): the
    // terms kept for it, which the calculation takes where they are given and
    // completes where they are not.
    StandardGasTerms& Begin(double rhoC, double xa, double xy);

    // The calculation begun last ended without error or raised fault flag.
    void Keep();

private:
    struct Gas {
        double rhoC = 0, xa = 0, xy = 0;
        bool operator==(const Gas& other) const;
    };
    bool kept_ = false;
    Gas keptGas_;
    StandardGasTerms keptTerms_;
    Gas pendingGas_;
    StandardGasTerms pending_;
};

} // namespace gasflow::gas
