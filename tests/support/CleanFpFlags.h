#pragma once
// Every test of the including executable starts with the floating-point status
// flags clear: the flags belong to the thread, and a flag that one test's
// arithmetic leaves raised must not decide the next test's outcome (the
// calculations clear them at their start; their inner functions, which tests
// call directly, do not).

#include <gtest/gtest.h>

#include <cfenv>

namespace gasflow::testing_support {

class CleanFpFlags : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { std::feclearexcept(FE_ALL_EXCEPT); }
};

inline const bool CleanFpFlagsRegistered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new CleanFpFlags);
    return true;
}();

} // namespace gasflow::testing_support
