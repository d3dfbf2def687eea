// The limits of application through the calculation run: the findings of an
// ok outcome come from the stored results of that run, and only an ok outcome
// has any.

#include "flow/FlowRecords.h"
#include "limits/ApplicationLimits.h"
#include "platform/NumberText.h"
#include "run/CalcRun.h"
#include "state/ProgramState.h"

#include <gtest/gtest.h>

#include "support/CaseNames.h"
#include "support/TestFolder.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

using gasflow::testing_support::PrintTo; // test cases print as their names
namespace fs = std::filesystem;
using namespace gasflow;
namespace slot = gasflow::state::slot;

class RunFindingsTest : public testing::Test {
protected:
    void SetUp() override {
        dataDir = testing_support::FreshTestFolder("limits");
        S.DataDir = dataDir.string() + "/";
        S.ParamFileOpen = true;
    }
    void TearDown() override { fs::remove_all(dataDir); }

    // The test's own calculation state.
    calc::CalcState S;

    // The end-to-end reference inputs: d 100 mm, rн 0.05 mm, 1 year, D 200 mm,
    // Rш 0.1 mm, ρс 0.68 kg/m³, Δp 0.2 kgf/cm², gauge 9 kgf/cm², 760 mm Hg, 10 °C,
    // 1 hour, steel "20", corner tappings, NX 19 mod.
    void LoadReference(double standard) {
        const double inputs[] = {100, 0.05, 1, 200, 0.1, 0.68, 0, 0, 0.2, 9, 760, 10, 1};
        S.ParamVector.fill(0.0);
        for (int i = 0; i < 13; ++i) {
            S.ParamVector[i] = inputs[i];
        }
        const double steel20 = standard == 1 ? 10 : 5;
        S.ParamVector[slot::PlateSteel] = steel20;
        S.ParamVector[slot::PipeSteel] = steel20;
        S.ParamVector[slot::Standard] = standard;
    }

    calc::RunOutcome Run() {
        calc::RunOptions options;
        options.reportMethodError = [](const std::string&) {};
        return calc::RunCalculation(S, options);
    }

    fs::path dataDir;
};

std::string Codes(const std::vector<limits::Finding>& findings) {
    std::string codes;
    for (const limits::Finding& f : findings) {
        codes += (codes.empty() ? "" : " ") + f.code;
    }
    return codes;
}

struct RunCase {
    const char* name;
    double standard;
    std::vector<std::pair<int, double>> changes; // slot, value
    const char* expected;                        // codes, in order
};

// The reference calculations carry Кш and Кп (1.002057 and 1.004302 by GOST 8.586,
// 1.000558 and 1.003027 by GOST 8.563) and lie inside every limit.
const RunCase kRunCases[] = {
    {"Reference8586", 1, {}, "roughness-corrected edge-corrected"},
    {"Reference8563", 0, {}, "roughness-corrected edge-corrected"},
    {"BetaNineTenths", 1, {{slot::Bore, 180}}, "beta-large roughness-corrected edge-corrected"},
    // GOST 8.563 has no β limit, and corrects a blunt edge only for d < 125 mm.
    {"BetaNineTenthsBy8563", 0, {{slot::Bore, 180}}, "roughness-corrected"},
    {"SmallPipe",
     1,
     {{slot::Bore, 20}, {slot::PipeDiameter, 40}},
     "pipe-small roughness-corrected edge-corrected"},
    {"LargeDifferentialPressure",
     1,
     {{slot::DiffPressure, 3}},
     "dp-ratio roughness-corrected edge-corrected"},
    // Δp 5·10⁻⁶ kgf/cm² gives Re about 7600: below 170·β²·D = 8500 of flange tappings,
    // above the 5000 of corner tappings.
    {"LowFlowCorner", 1, {{slot::DiffPressure, 5e-6}, {slot::Roughness, 0}}, "edge-corrected"},
    {"LowFlowFlange",
     1,
     {{slot::DiffPressure, 5e-6}, {slot::Roughness, 0}, {slot::TappingKind, 1}},
     "re-small edge-corrected"},
};

class RunFindings : public RunFindingsTest, public testing::WithParamInterface<RunCase> {};

TEST_P(RunFindings, OkOutcomeCarriesTheFindingsOfItsResults) {
    const RunCase& c = GetParam();
    LoadReference(c.standard);
    for (const auto& [s, value] : c.changes) {
        S.ParamVector[s] = value;
    }
    const calc::RunOutcome outcome = Run();
    ASSERT_EQ(outcome.status, calc::RunStatus::Ok) << outcome.message;
    EXPECT_EQ(Codes(outcome.findings), c.expected) << "Re = " << S.FlowResults.Reynolds;
    // The check reads the run's own stored results.
    EXPECT_EQ(outcome.findings,
              limits::CheckApplicationLimits({S.FlowResults, S.FlowInputs.TappingKind,
                                              static_cast<std::uint8_t>(c.standard),
                                              S.RunValues.DiffPressure, S.RunValues.Pressure},
                                             ','));
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, RunFindings, testing::ValuesIn(kRunCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunFindingsTest, BetaNineTenthsNamesItsValue) {
    LoadReference(1);
    S.ParamVector[slot::Bore] = 180;
    const calc::RunOutcome outcome = Run();
    ASSERT_EQ(outcome.status, calc::RunStatus::Ok) << outcome.message;
    ASSERT_FALSE(outcome.findings.empty());
    const limits::Finding& beta = outcome.findings[0];
    EXPECT_EQ(beta.code, "beta-large");
    EXPECT_EQ(beta.value, S.FlowResults.Beta);
    EXPECT_EQ(beta.limit, 0.75);
    // Plate and pipe of one steel: Ксу = Кт, β = 180/200.
    EXPECT_EQ(beta.value, 0.9);
    EXPECT_EQ(beta.message, "β = " + text::FormatGeneral(S.FlowResults.Beta, 15, ',') +
                                " больше 0,75: ГОСТ 8.586.2 не применим");
}

TEST_F(RunFindingsTest, RefusedAndFailedRunsHaveNone) {
    LoadReference(1);
    S.ParamVector[slot::Bore] = 180;
    ASSERT_FALSE(Run().findings.empty());

    S.ParamVector[slot::GaugePressure] = 0;
    S.ParamVector[slot::BaroPressure] = 0;
    const calc::RunOutcome refused = Run();
    EXPECT_EQ(refused.status, calc::RunStatus::Refused);
    EXPECT_TRUE(refused.findings.empty());

    LoadReference(1);
    S.ParamVector[slot::Bore] = 250; // d > D: the flow calculation faults
    const calc::RunOutcome failed = Run();
    EXPECT_EQ(failed.status, calc::RunStatus::Error);
    EXPECT_TRUE(failed.findings.empty());
}

} // namespace
