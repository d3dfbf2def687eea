#include "flow/GeometryTermsMemo.h"

#include <bit>
#include <cstring>

namespace gasflow::flow {

namespace {

// Bit-for-bit equality: 0 and -0 are different keys (1/x tells them apart).
bool SameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// The 80 value bits of an x87 long double; its 48 padding bits are undefined.
bool SameBits(long double a, long double b) {
    unsigned char x[sizeof(long double)] = {};
    unsigned char y[sizeof(long double)] = {};
    std::memcpy(x, &a, 10);
    std::memcpy(y, &b, 10);
    return std::memcmp(x, y, sizeof x) == 0;
}

// The first 64 bits of an x87 long double: its whole significand.
std::uint64_t Significand(long double x) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

std::size_t SlotOf(const GeometryKey& key, std::size_t slots) {
    constexpr std::uint64_t Golden = 0x9e3779b97f4a7c15ULL;
    std::uint64_t h = 0;
    for (const double x :
         {key.bore, key.pipe, key.beta, key.roughness, key.edgeRadius, key.checkInterval}) {
        h = (h ^ std::bit_cast<std::uint64_t>(x)) * Golden;
    }
    for (const long double x : {key.cFactor, key.kshFactor, key.kpFactor}) {
        h = (h ^ Significand(x)) * Golden;
    }
    h = (h ^ (key.tapping | key.standard << 8U | key.digits << 16U)) * Golden;
    // The top bits of the product, which depend on every bit of the key.
    return static_cast<std::size_t>(h >> (64 - std::countr_zero(slots)));
}

} // namespace

bool GeometryKey::operator==(const GeometryKey& o) const {
    return SameBits(bore, o.bore) && SameBits(pipe, o.pipe) && SameBits(beta, o.beta) &&
           SameBits(roughness, o.roughness) && SameBits(edgeRadius, o.edgeRadius) &&
           SameBits(checkInterval, o.checkInterval) && SameBits(cFactor, o.cFactor) &&
           SameBits(kshFactor, o.kshFactor) && SameBits(kpFactor, o.kpFactor) &&
           tapping == o.tapping && standard == o.standard && digits == o.digits;
}

GeometryTerms& GeometryTermsMemo::Begin(const GeometryKey& key) {
    pendingKey_ = key;
    const Slot& slot = slots_[SlotOf(key, Slots)];
    if (slot.used && slot.key == key) {
        ++hits_;
        pending_ = slot.terms;
    } else {
        pending_ = GeometryTerms{};
    }
    return pending_;
}

void GeometryTermsMemo::Keep() {
    Slot& slot = slots_[SlotOf(pendingKey_, Slots)];
    slot.used = true;
    slot.key = pendingKey_;
    slot.terms = pending_;
}

} // namespace gasflow::flow
