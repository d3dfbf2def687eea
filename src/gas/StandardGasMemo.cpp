/*
 * Lends a calculation a working copy of the terms, prefilled when the gas matches, and replaces
 * the kept ones only on Keep, so a faulted run leaves them intact.
 */
#include "gas/StandardGasMemo.h"

#include <bit>
#include <cstdint>

namespace gasflow::gas {

bool StandardGasMemo::Gas::operator==(const Gas& o) const {
    // Bit for bit: 0 and -0 are different gases here.
    return std::bit_cast<std::uint64_t>(rhoC) == std::bit_cast<std::uint64_t>(o.rhoC) &&
           std::bit_cast<std::uint64_t>(xa) == std::bit_cast<std::uint64_t>(o.xa) &&
           std::bit_cast<std::uint64_t>(xy) == std::bit_cast<std::uint64_t>(o.xy);
}

StandardGasTerms& StandardGasMemo::Begin(double rhoC, double xa, double xy) {
    pendingGas_ = {rhoC, xa, xy};
    if (kept_ && keptGas_ == pendingGas_) {
        pending_ = keptTerms_;
    } else {
        pending_ = StandardGasTerms{};
    }
    // The reference points into this memo; the next Begin overwrites its terms.
    return pending_;
}

void StandardGasMemo::Keep() {
    kept_ = true;
    keptGas_ = pendingGas_;
    keptTerms_ = pending_;
}

} // namespace gasflow::gas
