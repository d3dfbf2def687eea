#pragma once
// Deferred floating-point fault checks. Testing the status flags after every
// stored quantity costs more than many of the quantities themselves. Inside a
// deferred stretch, Stored() only converts the quantity and refuses a NaN or an
// infinity; the flags are tested once, before each side effect (a method's
// message, a file) and at the end. When a flag was raised, or anything was
// thrown, before the first side effect, the stretch is undone and run again
// with a check at every stored quantity: the first faulting step, its
// exception and every field it leaves behind are then exactly those of a
// calculation checked all the way. After a side effect the rest of the
// stretch is checked value by value, so no side effect ever happens twice.

#include "platform/FpFaults.h"

#include <cfenv>

namespace gasflow::fp {

// Marks the current thread's stretch deferred for its lifetime.
class DeferredScope {
public:
    DeferredScope() : previous_(detail::checksDeferred) { detail::checksDeferred = true; }
    ~DeferredScope() { detail::checksDeferred = previous_; }
    DeferredScope(const DeferredScope&) = delete;
    DeferredScope& operator=(const DeferredScope&) = delete;

    // False once a side effect ended the deferral.
    bool StillDeferred() const { return detail::checksDeferred; }

private:
    bool previous_;
};

// Thrown inside a deferred stretch when a flag is found raised before a side
// effect; it never leaves RunWithDeferredChecks.
struct RerunChecked {};

// Called before a side effect. In a deferred stretch: throws RerunChecked
// when a flag is raised, otherwise checks value by value from here on.
inline void BeforeSideEffect() {
    if (detail::checksDeferred) {
        if (AnyRaised()) {
            throw RerunChecked{};
        }
        detail::checksDeferred = false;
    }
}

// Runs `work` as a deferred stretch; when it must be run again, calls `undo`
// (which puts back every record `work` writes), puts the status flags back as
// they were when the stretch began, and runs it checked. Inside a stretch that
// is still deferred, `work` simply runs as part of it: the enclosing stretch
// tests the flags and, when it must, undoes and reruns this work with its own.
template <class Work, class Undo> void RunWithDeferredChecks(Work&& work, Undo&& undo) {
    if (detail::checksDeferred) {
        work();
        return;
    }
    const std::fexcept_t flagsAtStart = SavedFlags();
    {
        DeferredScope scope;
        try {
            work();
            if (!scope.StillDeferred() || !AnyRaised()) {
                return;
            }
        } catch (...) {
            if (!scope.StillDeferred()) {
                throw;
            }
        }
    }
    undo();
    RestoreFlags(flagsAtStart);
    work();
}

} // namespace gasflow::fp
