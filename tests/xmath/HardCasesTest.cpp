// The hardest arguments the calculation meets: the exp, ln, lg, cos and acos
// arguments of the differential test's 100000 inputs and of calc_bench's
// cases (about four million distinct), searched with MPFR for the results
// that lie closest to a rounding midpoint (the last column, in units of the
// last place of the 64-bit mantissa: 4e-8 is 2^-24 ulp from the midpoint).
// Expected bits: mpmath at 400 bits, rounded to nearest with ties to even.

#include "xmath/CorrectlyRounded.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

namespace {

namespace xm = gasflow::xmath;

struct HardCase {
    const char* function;
    long double (*compute)(long double);
    long double argument;
    long double expected;
    double midpointDistanceUlp;
};

void PrintTo(const HardCase& c, std::ostream* os) {
    *os << c.function << "(" << std::hexfloat << c.argument << ")";
}

const HardCase MetCases[] = {
    {"Acos", xm::Acos, 0xff96bad0949d8685p-64L, 0xe830f9ed8dc0d3e3p-68L, 6.3e-02},
    {"Acos", xm::Acos, 0xff515eace6df6562p-64L, 0x958a91bf48fb95cap-67L, 1.4e-01},
    {"Acos", xm::Acos, 0xea9bce4c36bbeb02p-64L, 0xd2cafb737e922658p-65L, 3.6e-01},
    {"Cos", xm::Cos, 0x999635658858cac7p-70L, 0xfffd1eda42159a60p-64L, 1.9e-01},
    {"Cos", xm::Cos, 0xb04ff80460a89dddp-68L, 0xffc34b5f58208680p-64L, 3.1e-01},
    {"Cos", xm::Cos, 0xd6af4accc5537c79p-67L, 0xfe98414edb7d681bp-64L, 3.2e-01},
    {"Exp", xm::Exp, 0x984e0247613fb6c7p-61L, 0xe9616210ff2dae5ep-57L, 1.8e-07},
    {"Exp", xm::Exp, -0x8049b25456ac13cep-61L, 0x94b2adf42673772ap-69L, 2.2e-07},
    {"Exp", xm::Exp, -0xa98778c5cef96e7dp-62L, 0x90da9744440f1c12p-67L, 2.9e-07},
    {"Exp", xm::Exp, -0xcd61de63b1923f68p-63L, 0xcdcdbc6bbbd35924p-66L, 5.4e-07},
    {"Exp", xm::Exp, 0xe04f8656bfbca4d6p-61L, 0x8a6a94feb2740f86p-53L, 6.8e-07},
    {"Exp", xm::Exp, 0xd33774f2eab1d013p-62L, 0xd8f51cf5d5af7c21p-59L, 1.3e-06},
    {"Lg", xm::Lg, 0xcc8e0953772a3a8ap-73L, -0xb3a0f9d35e323a7cp-62L, 2.1e-07},
    {"Lg", xm::Lg, 0xfd209dde88e75800p-40L, 0xe708c212ef510177p-61L, 1.1e-06},
    {"Lg", xm::Lg, 0x9c635b80e30aa24dp-78L, -0x8db5e9b133246b6ep-61L, 1.1e-06},
    {"Lg", xm::Lg, 0x96018dd81de7ffdap-74L, -0xcf83fdad8dda88ebp-62L, 1.8e-06},
    {"Lg", xm::Lg, 0xfaf28d03769b66dbp-76L, -0xe7bebe8391b242d9p-62L, 1.9e-06},
    {"Lg", xm::Lg, 0x98f1ed85fa83d000p-40L, 0xe008513db46e2775p-61L, 2.5e-06},
    {"Ln", xm::Ln, 0xfa3469637bd4e000p-64L, -0xbb9470367298b0d7p-69L, 4.1e-08},
    {"Ln", xm::Ln, 0xe32e310c5d1f4000p-89L, -0x8b95bbf22f20ad77p-59L, 1.5e-07},
    {"Ln", xm::Ln, 0x8af8f8de32e7a36cp-67L, -0xac2e929d9b5e45bep-62L, 6.1e-07},
    {"Ln", xm::Ln, 0xaeafaa2cb6fef061p-66L, -0xe25d92d624cb2fa6p-63L, 6.4e-07},
    {"Ln", xm::Ln, 0xee018b7014d38800p-69L, -0xe278b4c91ddda174p-62L, 9.1e-07},
    {"Ln", xm::Ln, 0xba24536b1f85f800p-88L, -0x87a233df9c7decc0p-59L, 1.4e-06},
};

class HardCases : public ::testing::TestWithParam<HardCase> {};

TEST_P(HardCases, AreCorrectlyRounded) {
    const HardCase& c = GetParam();
    volatile long double argument = c.argument;
    const long double r = c.compute(argument);
    EXPECT_EQ(std::memcmp(&r, &c.expected, 10), 0)
        << std::hexfloat << r << " expected " << c.expected << " (" << c.midpointDistanceUlp
        << " ulp from a midpoint)";
}

INSTANTIATE_TEST_SUITE_P(MetByTheCalculation, HardCases, ::testing::ValuesIn(MetCases),
                         [](const auto& info) {
                             return std::string(info.param.function) + std::to_string(info.index);
                         });

} // namespace
