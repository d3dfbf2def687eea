// Deferred fault checks: a stretch whose arithmetic faults before any side
// effect is undone and run again checked, so it throws the fault of its first
// faulting step and leaves exactly the fields stored before that step; a side
// effect happens once, and after it every stored quantity is checked.

#include "platform/DeferredFpChecks.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <vector>

namespace {

using gasflow::FloatingPointFault;
namespace fp = gasflow::fp;

volatile long double Zero = 0.0L;

// A small calculation: a = 1, b = faulting step (when asked), c = 3; the side
// effect (when asked) comes between a and b or after c.
struct Record {
    double a = -1, b = -1, c = -1;
};

struct Stretch {
    bool faultInB = false;
    bool sideEffectBeforeB = false;
    std::vector<char> runs; // 'd' for a deferred run, 'c' for a checked one
    int sideEffects = 0;

    void operator()(Record& r) {
        runs.push_back(fp::detail::checksDeferred ? 'd' : 'c');
        fp::ClearFlags();
        r.a = fp::Stored(1.0L);
        if (sideEffectBeforeB) {
            fp::BeforeSideEffect();
            ++sideEffects;
        }
        // -1 / 0 raises division by zero and gives an infinity (so does ln 0,
        // but some C libraries raise overflow for it).
        r.b = faultInB ? fp::Stored(-1.0L / Zero) : fp::Stored(2.0L);
        r.c = fp::Stored(3.0L);
    }
};

void RunStretch(Stretch& s, Record& r) {
    const Record before = r;
    fp::RunWithDeferredChecks([&] { s(r); }, [&] { r = before; });
}

TEST(DeferredFpChecks, CleanStretchRunsOnceDeferred) {
    Stretch s;
    Record r;
    RunStretch(s, r);
    EXPECT_EQ(s.runs, (std::vector<char>{'d'}));
    EXPECT_EQ(r.a, 1.0);
    EXPECT_EQ(r.b, 2.0);
    EXPECT_EQ(r.c, 3.0);
    EXPECT_FALSE(fp::detail::checksDeferred);
}

// The deferred run refuses the faulting step's infinity (as an overflow, the
// wrong kind); the checked rerun stops at the step with the raised flag's kind,
// division by zero, and leaves only a.
TEST(DeferredFpChecks, FaultBeforeSideEffectRerunsCheckedFromTheSavedRecord) {
    Stretch s;
    s.faultInB = true;
    Record r;
    try {
        RunStretch(s, r);
        FAIL() << "no fault";
    } catch (const FloatingPointFault& e) {
        EXPECT_EQ(e.kind(), FloatingPointFault::Kind::ZeroDivide);
    }
    EXPECT_EQ(s.runs, (std::vector<char>{'d', 'c'}));
    EXPECT_EQ(r.a, 1.0);
    EXPECT_EQ(r.b, -1.0);
    EXPECT_EQ(r.c, -1.0);
    EXPECT_FALSE(fp::detail::checksDeferred);
}

// A flag raised before a side effect stops the deferred run there; the checked
// rerun faults at the first stored quantity after the flag.
TEST(DeferredFpChecks, FlagRaisedBeforeSideEffectStopsItInTheDeferredRun) {
    Stretch s;
    s.sideEffectBeforeB = true;
    Record r;
    const Record before = r;
    fp::RunWithDeferredChecks(
        [&] {
            s.runs.push_back(fp::detail::checksDeferred ? 'd' : 'c');
            fp::ClearFlags();
            r.a = fp::Stored(1.0L);
            volatile long double raise = Zero / Zero; // invalid operation
            (void)raise;
            if (fp::detail::checksDeferred) {
                EXPECT_THROW(fp::BeforeSideEffect(), fp::RerunChecked);
                throw fp::RerunChecked{};
            }
            EXPECT_THROW(r.b = fp::Stored(2.0L), FloatingPointFault);
        },
        [&] { r = before; });
    EXPECT_EQ(s.runs, (std::vector<char>{'d', 'c'}));
    EXPECT_EQ(r.a, 1.0);
    EXPECT_EQ(r.b, -1.0);
}

// After a side effect the stretch is checked value by value and never rerun.
TEST(DeferredFpChecks, FaultAfterSideEffectIsNotRerun) {
    Stretch s;
    s.sideEffectBeforeB = true;
    s.faultInB = true;
    Record r;
    EXPECT_THROW(RunStretch(s, r), FloatingPointFault);
    EXPECT_EQ(s.runs, (std::vector<char>{'d'}));
    EXPECT_EQ(s.sideEffects, 1);
    EXPECT_EQ(r.a, 1.0);
    EXPECT_EQ(r.b, -1.0);
}

// The rerun starts from the flags of the stretch's start, not from those the
// deferred run raised.
TEST(DeferredFpChecks, RerunStartsFromTheFlagsAtTheStart) {
    fp::ClearFlags();
    Record r;
    const Record before = r;
    int runs = 0;
    fp::RunWithDeferredChecks(
        [&] {
            ++runs;
            if (fp::detail::checksDeferred) {
                volatile long double raise = 1.0L / Zero;
                (void)raise;
                return;
            }
            r.a = fp::Stored(1.0L);
        },
        [&] { r = before; });
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(r.a, 1.0);
}

} // namespace
