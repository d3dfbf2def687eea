// Gas properties at working conditions. Expected values: the reference
// calculations of the gas-properties method (GOST 30319.1/.2 formulas), to the
// six decimals the program keeps.

#include "gas/PlotnostR.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

#include "support/CaseNames.h"
#include "support/CleanFpFlags.h"

#include <ostream>

#include <string>
#include <vector>

namespace {

using gasflow::testing_support::PrintTo; // test cases print as their names

using namespace gasflow::gas;

class GasFixture : public testing::Test {
protected:
    GasResultsRecord GasResults;
    MethodErrorReporter Recorder() {
        return [this](const std::string& text) { messages.push_back(text); };
    }
    std::vector<std::string> messages;
};

struct PropertiesCase {
    const char* name;
    std::uint8_t method;
    double rhoC, xa, xy, pKgf, T;
    double K, Rho, Mu, Kappa;
};

const PropertiesCase kPropertiesCases[] = {
    // ρс = 0.68, pure hydrocarbon, 50 kgf/cm² (4.903325 MPa), 10 °C.
    {"NX19At50kgf", MethodNX19, 0.68, 0, 0, 50, 283.15, 0.898311, 37.92535, 11.485408, 1.349435},
    {"GERG91At50kgf", MethodGERG91, 0.68, 0, 0, 50, 283.15, 0.897693, 37.951459, 11.485408,
     1.349435},
    // ρс = 0.7 with 1 % nitrogen and 0.5 % carbon dioxide, 30 kgf/cm², 20 °C.
    {"NX19WithInerts", MethodNX19, 0.7, 1, 0.5, 30, 293.15, 0.945003, 21.507512, 11.257917,
     1.311654},
    {"GERG91WithInerts", MethodGERG91, 0.7, 1, 0.5, 30, 293.15, 0.94488, 21.510312, 11.257917,
     1.311654},
};

class GasPropertiesTest : public GasFixture, public testing::WithParamInterface<PropertiesCase> {};

TEST_P(GasPropertiesTest, ReproducesReferenceValues) {
    const PropertiesCase& c = GetParam();
    CalcGasProperties(GasResults, c.method, 1, 6, c.rhoC, c.pKgf, c.T, c.xa, c.xy, Recorder());
    EXPECT_EQ(GasResults.K, c.K);
    EXPECT_EQ(GasResults.Rho, c.Rho);
    EXPECT_EQ(GasResults.Mu, c.Mu);
    EXPECT_EQ(GasResults.Kappa, c.Kappa);
    EXPECT_TRUE(messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Reference, GasPropertiesTest, testing::ValuesIn(kPropertiesCases),
                         [](const auto& info) { return std::string(info.param.name); });

// 1 kgf/cm² = 0.0980665 MPa: these pressures give 0.5 and 0.500001 MPa after
// conversion and rounding to six decimals.
constexpr double kPressureAt0_5MPa = 5.098581065;
constexpr double kPressureAbove0_5MPa = 5.0985912;

TEST_F(GasFixture, ViscosityTakesPressureCorrectionOnlyAbove0_5MPa) {
    // The low-pressure viscosity does not depend on pressure, so any pressure
    // at or below 0.5 MPa gives the same value.
    CalcGasProperties(GasResults, MethodNX19, 1, 6, 0.68, 1.0, 283.15, 0, 0, Recorder());
    const double lowPressureMu = GasResults.Mu;

    CalcGasProperties(GasResults, MethodNX19, 1, 6, 0.68, kPressureAt0_5MPa, 283.15, 0, 0,
                      Recorder());
    EXPECT_EQ(GasResults.Mu, lowPressureMu);

    CalcGasProperties(GasResults, MethodNX19, 1, 6, 0.68, kPressureAbove0_5MPa, 283.15, 0, 0,
                      Recorder());
    EXPECT_GT(GasResults.Mu, lowPressureMu);
}

TEST_F(GasFixture, FailedMethodLeavesZeroDensityKeepsKappaStoresViscosity) {
    CalcGasProperties(GasResults, MethodNX19, 1, 6, 0.68, 50, 283.15, 0, 0, Recorder());
    const double kappaBefore = GasResults.Kappa;
    const double zcBefore = GasResults.Zc;

    // 0.65 kg/m³ lies below both methods' range.
    CalcGasProperties(GasResults, MethodNX19, 1, 6, 0.65, 30, 293.15, 0, 0, Recorder());
    EXPECT_EQ(GasResults.K, 0.0);
    EXPECT_EQ(GasResults.Z, 0.0);
    EXPECT_EQ(GasResults.Rho, 0.0);
    EXPECT_EQ(GasResults.Kappa, kappaBefore);
    EXPECT_EQ(GasResults.Zc, zcBefore);
    EXPECT_NE(GasResults.Mu, 11.485408); // the new gas's viscosity
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Метод NX 19 при заданных параметрах \"не работает");
}

TEST_F(GasFixture, UnknownMethodRunsNoMethodAndKeepsK) {
    CalcGasProperties(GasResults, MethodNX19, 1, 6, 0.68, 50, 283.15, 0, 0, Recorder());
    CalcGasProperties(GasResults, 7, 1, 6, 0.68, 50, 283.15, 0, 0, Recorder());
    EXPECT_EQ(GasResults.K, 0.898311);
    EXPECT_EQ(GasResults.Rho, 37.92535);
    EXPECT_TRUE(messages.empty());
}

TEST_F(GasFixture, NegativeTemperatureIsInvalidOperationBeforeViscosity) {
    CalcGasProperties(GasResults, MethodNX19, 1, 6, 0.68, 50, 283.15, 0, 0, Recorder());
    try {
        CalcGasProperties(GasResults, MethodNX19, 1, 6, 0.68, 50, -5.0, 0, 0, Recorder());
        FAIL() << "expected a floating-point fault";
    } catch (const gasflow::FloatingPointFault& fault) {
        EXPECT_EQ(fault.kind(), gasflow::FloatingPointFault::Kind::Invalid);
        EXPECT_STREQ(fault.what(), "Invalid floating point operation");
    }
    EXPECT_EQ(GasResults.Mu, 11.485408);
}

TEST_F(GasFixture, TemperatureAtPseudoCriticalIsDivisionByZero) {
    // Tpk of a pure hydrocarbon gas of 0.68 kg/m³ [K]: the pressure correction
    // of the viscosity then divides by Tpr - 1 = 0.
    const double Tpk = 88.25L * (0.9915L + 1.759L * 0.68L);
    try {
        CalcGasProperties(GasResults, MethodNX19, 1, 6, 0.68, 50, Tpk, 0, 0, Recorder());
        FAIL() << "expected a floating-point fault";
    } catch (const gasflow::FloatingPointFault& fault) {
        EXPECT_STREQ(fault.what(), "Floating point division by zero");
    }
}

} // namespace
