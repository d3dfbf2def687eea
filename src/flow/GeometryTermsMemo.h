#pragma once
// The terms of the orifice-flow equations that depend only on the plate and
// the pipe at working temperature (the rounded d, D and β) and on what the
// parameter file fixes (roughness, edge radius, check interval, tapping,
// standard, decimals, the factors of a trial): E, the preliminary Кш, Кп, the
// Re-independent terms of the discharge-coefficient equation and C and Кш of
// the first Reynolds pass, which always starts at Re = 10⁶.
//
// The records of an archive share the parameter file's plate and pipe, and
// their temperature is logged to a few decimals, so the same d, D and β come
// back record after record: a calculator that keeps these terms takes them
// from here instead of evaluating their exponentials, logarithms and powers
// again. Each term is the value the calculation computed for the same
// inputs, bit for bit; only the terms of a calculation that ended without
// error and without a raised fault flag are kept, so a term taken from here
// is one whose evaluation never faults, and a calculation that takes it
// faults, stops and leaves its records exactly as one that evaluated it.

#include "flow/Iterations.h"

#include <array>
#include <bit>
#include <cstdint>
#include <optional>

namespace gasflow::flow {

// Everything the kept terms are computed from, compared bit for bit.
struct GeometryKey {
    double bore = 0;          // d at working temperature [mm], rounded
    double pipe = 0;          // D at working temperature [mm], rounded
    double beta = 0;          // β, rounded
    double roughness = 0;     // Rш [mm]
    double edgeRadius = 0;    // rн [mm]
    double checkInterval = 0; // τ [years]
    long double cFactor = 1;  // the factors of a Monte Carlo trial on C, Кш and Кп
    long double kshFactor = 1;
    long double kpFactor = 1;
    std::uint8_t tapping = 0;
    std::uint8_t standard = 0;
    std::uint8_t digits = 0;

    bool operator==(const GeometryKey& other) const;
};

// Preliminary roughness correction: G of the GOST 8.563 form and Кш, rounded.
struct PreliminaryRoughness {
    double G = 0;
    double Ksh = 1;
};

// The terms of one key, each either kept or not yet computed.
struct GeometryTerms {
    std::optional<double> approachFactor; // E, rounded
    std::optional<PreliminaryRoughness> roughnessPrelim;
    std::optional<double> edgeCorrection; // Кп, rounded
    // GOST 8.586 only: the fixed terms and the first pass at Re = 10⁶, the
    // values the pass rounds to C and Кш (with the trial's factors).
    std::optional<detail::RHGFixedTerms> rhgFixed;
    std::optional<long double> firstC;
    std::optional<long double> firstKsh;
};

// Terms kept per key in a small table with a slot per key's hash; a new key
// takes the place of the one in its slot. One memo serves one thread.
class GeometryTermsMemo {
public:
    // Starts a calculation with `key`: the terms kept for that key (none when
    // it has none), which the calculation takes where they are given and
    // completes where they are not (memo::KeptOr).
    GeometryTerms& Begin(const GeometryKey& key);

    // The calculation begun last ended without error or raised fault flag:
    // its terms are kept under its key.
    void Keep();

    // Number of calculations that found their key's terms here, for tests.
    long long Hits() const { return hits_; }

private:
    static constexpr std::size_t Slots = 512;
    static_assert(std::has_single_bit(Slots), "a slot is the top bits of the key's hash");

    struct Slot {
        bool used = false;
        GeometryKey key;
        GeometryTerms terms;
    };

    std::array<Slot, Slots> slots_{};
    GeometryKey pendingKey_;
    GeometryTerms pending_;
    long long hits_ = 0;
};

} // namespace gasflow::flow
