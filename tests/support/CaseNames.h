#pragma once
// Table-driven tests: a case prints as its name in test listings and failures.

#include <ostream>

namespace gasflow::testing_support {

template <class Case>
requires requires(const Case& c) {
    c.name;
}
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

} // namespace gasflow::testing_support
