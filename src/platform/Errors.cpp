/*
 * Turns a fault's kind into its fixed message while the base class is built, and keeps the kind
 * for callers.
 */
#include "platform/Errors.h"

namespace gasflow {

namespace {
const char* FaultText(FloatingPointFault::Kind kind) {
    switch (kind) {
    case FloatingPointFault::Kind::Invalid:
        return "Invalid floating point operation";
    case FloatingPointFault::Kind::ZeroDivide:
        return "Floating point division by zero";
    case FloatingPointFault::Kind::Overflow:
        return "Floating point overflow";
    }
    // Reached only by a value outside the enumerators; std::runtime_error must not receive a null
    // text.
    return "Invalid floating point operation";
}
} // namespace

FloatingPointFault::FloatingPointFault(Kind kind) : Error(FaultText(kind)), kind_(kind) {}

} // namespace gasflow
