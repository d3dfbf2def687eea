/*
 * A one-entry, per-thread memo: the stored key fields are compared with the arguments, and a
 * mismatch replaces text and key together.
 */
#include "flow/ListingTextCache.h"

#include <bit>
#include <cstdint>

namespace gasflow::flow {

namespace {

struct CachedListing {
    const SteelRow* table = nullptr;
    std::size_t rows = 0;
    std::uint64_t temperatureBits = 0;
    char separator = 0;
    std::string text;
};

} // namespace

const std::string& CachedSteelListingText(std::span<const SteelRow> table, double T,
                                          char separator) {
    thread_local CachedListing cache;
    // The bits of T, not its value: -0.0 and 0.0 or two NaNs are not mixed up.
    const auto bits = std::bit_cast<std::uint64_t>(T);
    // The table is compared by address and row count, so rows changed in place would still get the
    // old text.
    if (cache.table != table.data() || cache.rows != table.size() ||
        cache.temperatureBits != bits || cache.separator != separator) {
        // Formatting comes before the key updates: if it throws, the old key still describes the
        // old text.
        cache.text = SteelListingText(table, T, separator);
        cache.table = table.data();
        cache.rows = table.size();
        cache.temperatureBits = bits;
        cache.separator = separator;
    }
    return cache.text;
}

} // namespace gasflow::flow
