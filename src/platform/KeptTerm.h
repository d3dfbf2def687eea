#pragma once
// A term kept from an earlier calculation with the same inputs, or computed
// and noted for keeping: the calculation memos of the gas and the flow
// (StandardGasMemo, GeometryTermsMemo) hold their terms as optionals in a
// record that a calculation either finds filled or fills.

#include <optional>

namespace gasflow::memo {

// The term `field` of `terms` where it is kept; otherwise compute(), noted
// there when there are terms (a calculation without a memo has none).
template <class Terms, class T, class Compute>
T KeptOr(Terms* terms, std::optional<T> Terms::*field, Compute compute) {
    if (terms != nullptr && terms->*field) {
        return *(terms->*field);
    }
    const T value = compute();
    if (terms != nullptr) {
        terms->*field = value;
    }
    return value;
}

} // namespace gasflow::memo
