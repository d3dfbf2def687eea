// The calculation run: the unit conversions, the guards, the selection checks,
// the results table and the volume text, and the end-to-end reference
// calculations under both standards.

#include "run/CalcRun.h"
#include "flow/FlowRecords.h"
#include "flow/SteelTables.h"
#include "gas/PlotnostR.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "run/ResultsTable.h"
#include "state/ProgramState.h"

#include <gtest/gtest.h>

#include "support/CaseNames.h"
#include "support/TestFolder.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

using gasflow::testing_support::PrintTo; // test cases print as their names

namespace fs = std::filesystem;
using namespace gasflow;
using namespace gasflow::calc;
namespace slot = gasflow::state::slot;

// Slots 0 to 12 of the end-to-end reference: d 100 mm, rн 0.05 mm, 1 year,
// D 200 mm, Rш 0.1 mm, ρс 0.68 kg/m³, no nitrogen or carbon dioxide, Δp 0.2
// kgf/cm², gauge 9 kgf/cm², barometric 760 mm Hg, 10 °C, 1 hour; every unit
// slot 0, corner tappings, NX 19 mod.
void LoadReference(state::ParamVectorType& ParamVector, double standard, double steel) {
    // The position in this list is the slot number, so the order matters: a value inserted in the
    // middle would move all later ones into wrong slots. The loop bound 13 has to match the length
    // of the list.
    const double inputs[] = {100, 0.05, 1, 200, 0.1, 0.68, 0, 0, 0.2, 9, 760, 10, 1};
    // Clearing the whole vector puts every unit, tapping and method selection at item 0 and undoes
    // earlier changes. A test therefore changes its own slots after calling this function, never
    // before.
    ParamVector.fill(0.0);
    for (int i = 0; i < 13; ++i) {
        ParamVector[i] = inputs[i];
    }
    // One number serves both steels. It is an index into the table of the chosen standard, so it
    // has to go with the standard: steel "20" is item 10 under standard 1 and item 5 under
    // standard 0.
    ParamVector[slot::PlateSteel] = steel;
    ParamVector[slot::PipeSteel] = steel;
    ParamVector[slot::Standard] = standard;
}

// Holds one calculation state per test, pointed at a fresh folder, and runs the calculation on it.
// Tests load the reference inputs, change a slot or two, call Run and then read the records
// through the references below.
class RunTest : public testing::Test {
protected:
    void SetUp() override {
        dataDir = testing_support::FreshTestFolder("run");
        // The folder names are handed over with a closing slash, and tests that set another
        // listing folder add it too. Both folders are the same here unless a test separates them.
        S.DataDir = dataDir.string() + "/";
        S.ListingDir = S.DataDir;
        // Without this flag a run is refused as NoParamFile before it looks at any input.
        S.ParamFileOpen = true;
    }
    void TearDown() override { fs::remove_all(dataDir); }

    // The test's own calculation state, and its records under their names.
    CalcState S;
    // These are references into S, so a write through them is what the next run reads. They stand
    // after S because members are initialised in the order of their declaration.
    state::ParamVectorType& ParamVector = S.ParamVector;
    RunValuesRecord& RunValues = S.RunValues;
    ResultsTableRecord& ResultsTable = S.ResultsTable;

    // Runs on the fixture's state with a decimal comma unless told otherwise. Messages of a failed
    // method are added to methodMessages, which is not cleared between runs, so a test that runs
    // twice sees the messages of both.
    RunOutcome Run(char separator = ',') {
        RunOptions options;
        options.separator = separator;
        options.reportMethodError = [this](const std::string& m) { methodMessages.push_back(m); };
        return RunCalculation(S, options);
    }
    // Column 1 holds the values; column 0 holds the row labels, which LoadRowLabels fills.
    const std::string& Cell(int row) const { return ResultsTable.cells[row][1]; }

    // Marks every cell of column 1 and the volume text, to see what a run leaves.
    void MarkTable() {
        for (int row = 0; row < ResultRows; ++row) {
            // The row number goes into the mark, so a test can tell an untouched cell from one
            // that received another row's text.
            ResultsTable.cells[row][1] = "mark" + std::to_string(row);
        }
        ResultsTable.volume = "mark";
    }

    fs::path dataDir;
    std::vector<std::string> methodMessages;
};

// ---------------------------------------------------------------------------
// End-to-end references (values of the reference calculation, 6 decimals).

struct ReferenceCase {
    // Becomes part of the test's name in GoogleTest, so it must be unique in its list and made of
    // ASCII letters, digits and underscores. The same holds for the name fields of the other
    // parameter structs.
    const char* name;
    double standard, steel;
    double epsilon, Kp, C, Ksh, qc, V;
    const char* row35; // Re; nullptr where the reference gives none
    const char* row40;
    const char* volume;
};

// WithParamInterface is added to RunTest rather than deriving from TestWithParam, which would
// bring in a second testing::Test base.
class ReferenceTest : public RunTest, public testing::WithParamInterface<ReferenceCase> {};

// Follows one calculation from the converted inputs through gas properties and flow factors to the
// table texts. The factors are compared exactly, because the run stores them rounded to the
// decimals given in the case list; a change in the rounding steps fails here even when the physics
// stays the same.
TEST_P(ReferenceTest, ReproducesTheReferenceCalculation) {
    const ReferenceCase& c = GetParam();
    LoadReference(ParamVector, c.standard, c.steel);

    const RunOutcome outcome = Run();

    ASSERT_EQ(outcome.status, RunStatus::Ok) << outcome.message;
    // Gauge and barometric pressure added up in kgf/cm²: 9 + 1.033227453, the second being 760 mm
    // Hg.
    EXPECT_EQ(RunValues.Pressure, 10.033227453);
    EXPECT_EQ(RunValues.Temperature, 283.15);
    EXPECT_EQ(RunValues.PeriodSeconds, 3600.0);
    // The gas properties do not depend on the standard, so these four values are shared by both
    // cases and are not part of ReferenceCase.
    EXPECT_EQ(S.GasResults.K, 0.980616);
    EXPECT_EQ(S.GasResults.Rho, 6.971532);
    EXPECT_EQ(S.GasResults.Mu, 10.67002);
    EXPECT_EQ(S.GasResults.Kappa, 1.305392);
    const flow::FlowResultsRecord& r = S.FlowResults;
    EXPECT_EQ(r.Expansibility, c.epsilon);
    EXPECT_EQ(r.EdgeCorrection, c.Kp);
    EXPECT_EQ(r.DischargeCoefficient, c.C);
    EXPECT_EQ(r.RoughnessCorrection, c.Ksh);
    EXPECT_EQ(r.FlowRate, c.qc);
    // The volume is the rounded flow rate times the period: 3.766253 · 3600 = 13558.5108. The
    // product is not rounded to a decimal text again, so a tiny tolerance stands in place of the
    // exact comparison.
    EXPECT_NEAR(r.Volume, c.V, 1e-9);

    EXPECT_EQ(Cell(29), "0,980616");
    EXPECT_EQ(Cell(30), "6,971532");
    EXPECT_EQ(Cell(31), "10,67002");
    EXPECT_EQ(Cell(32), "1,305392");
    if (c.row35 != nullptr) {
        EXPECT_EQ(Cell(35), c.row35);
    }
    EXPECT_EQ(Cell(40), c.row40);
    // The volume text has three decimals while row 40 shows four: 13558.5108 appears as 13558,511
    // here.
    EXPECT_EQ(ResultsTable.volume, c.volume);
    EXPECT_EQ(Cell(5), "\"20\"");
    EXPECT_EQ(Cell(6), "\"20\"");
    EXPECT_TRUE(S.ResultsReady);
    EXPECT_TRUE(methodMessages.empty());
}

// The same inputs under both standards. The steel index differs so that both cases calculate with
// the steel named "20".
const ReferenceCase kReferenceCases[] = {
    {"Gost8586Steel20", 1, 10, 0.994327, 1.004302, 0.603491, 1.002057, 3.766253, 13558.5108,
     nullptr, "13558,5108", "13558,511"},
    {"Gost8563Steel20", 0, 5, 0.993405, 1.003027, 0.602833, 1.000558, 3.748278, 13493.8008,
     "1520913,1", "13493,8008", "13493,801"},
};

INSTANTIATE_TEST_SUITE_P(EndToEnd, ReferenceTest, testing::ValuesIn(kReferenceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Checks which slot feeds which row, and in which unit: pressures are shown in Pa whatever unit
// was entered, and row 26 repeats the temperature in kelvin.
TEST_F(RunTest, InputRowsShowTheEnteredValues) {
    LoadReference(ParamVector, 1, 10);
    ASSERT_EQ(Run().status, RunStatus::Ok);
    // Rows 2 to 16 from the slots: Δp 0.2 kgf/cm² = 19613.3 Pa, gauge 9 kgf/cm²
    // = 882598.5 Pa (98066.5 Pa per kgf/cm²).
    const std::vector<std::pair<int, std::string>> rows = {
        {2, "100"},  {3, "200"},   {7, "0,05"},   {8, "1"},        {9, "0"},
        {10, "0"},   {11, "0,68"}, {12, "-"},     {13, "19613,3"}, {14, "882598,5"},
        {15, "760"}, {16, "10"},   {26, "283,15"}};
    for (const auto& [row, text] : rows) {
        EXPECT_EQ(Cell(row), text) << "row " << row;
    }
}

// The separator has to reach the volume text, the calculated rows and the input rows alike, so one
// cell of each kind is read.
TEST_F(RunTest, DecimalSeparatorIsTheCallers) {
    LoadReference(ParamVector, 1, 10);
    ASSERT_EQ(Run('.').status, RunStatus::Ok);
    EXPECT_EQ(ResultsTable.volume, "13558.511");
    EXPECT_EQ(Cell(40), "13558.5108");
    EXPECT_EQ(Cell(26), "283.15");
}

TEST_F(RunTest, TwoRunsGiveTheSameTexts) {
    LoadReference(ParamVector, 0, 5);
    ASSERT_EQ(Run().status, RunStatus::Ok);
    // A copy, not a reference: ResultsTable refers to the live record, which the second run writes
    // over. Comparing with a reference would compare the table with itself.
    const ResultsTableRecord first = ResultsTable;
    ASSERT_EQ(Run().status, RunStatus::Ok);
    EXPECT_EQ(ResultsTable.cells, first.cells);
    EXPECT_EQ(ResultsTable.volume, first.volume);
}

TEST_F(RunTest, WritesBothSteelListingsIntoTheDataFolder) {
    LoadReference(ParamVector, 1, 10);
    ASSERT_EQ(Run().status, RunStatus::Ok);
    // The listing names depend on the standard, so the argument here must be the standard loaded
    // above. The file's presence is checked, not its content.
    for (auto name : {flow::PlateListingName(1), flow::PipeListingName(1)}) {
        EXPECT_TRUE(fs::exists(dataDir / codepage::PathFromUtf8(name))) << name;
    }
}

TEST_F(RunTest, ListingsGoToTheListingFolderNotTheReadOnlyDataFolder) {
    const fs::path listings = dataDir / "user listings";
    // The folder has to exist before the run: a listing folder that is missing ends the run with a
    // file error. It lies inside dataDir, so TearDown removes it too.
    fs::create_directories(listings);
    S.ListingDir = listings.string() + "/";
    LoadReference(ParamVector, 0, 3);
    ASSERT_EQ(Run().status, RunStatus::Ok);
    for (auto name : {flow::PlateListingName(0), flow::PipeListingName(0)}) {
        EXPECT_TRUE(fs::exists(listings / codepage::PathFromUtf8(name))) << name;
        // The second half of the check: a run that wrote the listings to both folders would pass
        // the line above and fail here.
        EXPECT_FALSE(fs::exists(dataDir / codepage::PathFromUtf8(name))) << name;
    }
}

// ---------------------------------------------------------------------------
// Unit conversions. Expected values: the conversion constants applied by hand
// in exact decimal arithmetic; the slot's double differs from its decimal
// text, so the comparison allows a few units in the last place.

struct ConversionCase {
    const char* name;
    int valueSlot;
    double value;
    int unitSlot;
    double unit;
    // A pointer to member names the working value to compare, so one test body serves pressures,
    // period and temperature.
    double RunValuesRecord::*field;
    double expected;
};

class ConversionTest : public RunTest, public testing::WithParamInterface<ConversionCase> {};

TEST_P(ConversionTest, ConvertsIntoCalculationUnits) {
    const ConversionCase& c = GetParam();
    LoadReference(ParamVector, 1, 10);
    ParamVector[c.valueSlot] = c.value;
    ParamVector[c.unitSlot] = c.unit;
    // The outcome is not looked at, since the case concerns the working value alone. A run stopped
    // in the selection checks would still show, because the field would then keep the value of a
    // fresh state.
    Run();
    // EXPECT_DOUBLE_EQ accepts a difference of up to four units in the last place.
    EXPECT_DOUBLE_EQ(RunValues.*c.field, c.expected);
}

// Working units are kgf/cm² for gauge and differential pressure, mm Hg for barometric pressure,
// seconds and kelvin. For example 50000 kgf/m² / 10000 = 5 kgf/cm², 90 min · 60 = 5400 s and 20 °C
// + 273.15 = 293.15 K. The unit numbers count separately for each quantity: 1 is kgf/m² for the
// gauge but kPa for the barometer.
const ConversionCase kConversionCases[] = {
    {"GaugeKgfCm2", slot::GaugePressure, 5, slot::GaugePressureUnit, 0,
     &RunValuesRecord::GaugePressure, 5},
    {"GaugeKgfM2", slot::GaugePressure, 50000, slot::GaugePressureUnit, 1,
     &RunValuesRecord::GaugePressure, 5},
    {"GaugeKPa", slot::GaugePressure, 980.665, slot::GaugePressureUnit, 2,
     &RunValuesRecord::GaugePressure, 10},
    // 0.9 MPa / 98.0665 / 0.001 = 9.1774459168013541831...
    {"GaugeMPaUnderstoodThoughNotListed", slot::GaugePressure, 0.9, slot::GaugePressureUnit, 3,
     &RunValuesRecord::GaugePressure, 9.177445916801354},
    {"BaroMmHg", slot::BaroPressure, 745, slot::BaroPressureUnit, 0, &RunValuesRecord::BaroPressure,
     745},
    // 101.325 kPa · 7.500616827 = 759.999999995775 exactly, not 760.
    {"BaroKPa", slot::BaroPressure, 101.325, slot::BaroPressureUnit, 1,
     &RunValuesRecord::BaroPressure, 759.999999995775},
    {"BaroMPa", slot::BaroPressure, 0.1, slot::BaroPressureUnit, 2, &RunValuesRecord::BaroPressure,
     750.0616827},
    {"BaroKgfCm2", slot::BaroPressure, 1, slot::BaroPressureUnit, 3, &RunValuesRecord::BaroPressure,
     735.5592401},
    {"BaroKgfM2", slot::BaroPressure, 10000, slot::BaroPressureUnit, 4,
     &RunValuesRecord::BaroPressure, 735.5592401},
    {"PeriodTwoHours", slot::Period, 2, slot::PeriodUnit, 0, &RunValuesRecord::PeriodSeconds, 7200},
    {"PeriodNinetyMinutes", slot::Period, 90, slot::PeriodUnit, 1, &RunValuesRecord::PeriodSeconds,
     5400},
    {"PeriodSeconds", slot::Period, 42, slot::PeriodUnit, 2, &RunValuesRecord::PeriodSeconds, 42},
    {"TemperatureCelsius", slot::Temperature, 20, slot::TemperatureUnit, 0,
     &RunValuesRecord::Temperature, 293.15},
    {"TemperatureKelvin", slot::Temperature, 300, slot::TemperatureUnit, 1,
     &RunValuesRecord::Temperature, 300},
    {"DiffPressureKgfCm2", slot::DiffPressure, 0.2, slot::DiffPressureUnit, 0,
     &RunValuesRecord::DiffPressure, 0.2},
    {"DiffPressureKgfM2", slot::DiffPressure, 2000, slot::DiffPressureUnit, 1,
     &RunValuesRecord::DiffPressure, 0.2},
    {"DiffPressureKPa", slot::DiffPressure, 19.6133, slot::DiffPressureUnit, 2,
     &RunValuesRecord::DiffPressure, 0.2},
};

INSTANTIATE_TEST_SUITE_P(Units, ConversionTest, testing::ValuesIn(kConversionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunTest, AtmosphereAloneGivesOneStandardAtmosphereInKgfCm2) {
    LoadReference(ParamVector, 1, 10);
    // With no gauge pressure the sum is the barometric part alone: 760 / 735.5592401 =
    // 1.033227453. It is above zero, so the zero-pressure guard does not stop the run.
    ParamVector[slot::GaugePressure] = 0;
    ParamVector[slot::BaroPressure] = 760;
    Run();
    EXPECT_EQ(RunValues.Pressure, 1.033227453);
}

struct RowTextCase {
    const char* name;
    int valueSlot;
    double value;
    int unitSlot;
    double unit;
    int row;
    const char* text;
};

class RowTextTest : public RunTest, public testing::WithParamInterface<RowTextCase> {};

TEST_P(RowTextTest, ShowsTheValueInItsRow) {
    const RowTextCase& c = GetParam();
    LoadReference(ParamVector, 1, 10);
    ParamVector[c.valueSlot] = c.value;
    ParamVector[c.unitSlot] = c.unit;
    // The status must be Ok here, because a refused run puts "0,00" into these rows and the
    // comparison below would then report a misleading difference.
    ASSERT_EQ(Run().status, RunStatus::Ok);
    EXPECT_EQ(Cell(c.row), c.text);
}

// Shows which rows carry the entered number and which a converted one. Row 16 repeats the
// temperature as entered, in °C or K; row 15 shows the barometric pressure converted to mm Hg; row
// 14 shows 5 · 98066.5 = 490332,5 Pa.
const RowTextCase kRowTextCases[] = {
    {"GaugeFiveKgfCm2InPa", slot::GaugePressure, 5, slot::GaugePressureUnit, 0, 14, "490332,5"},
    {"BaroFromKPaNotQuite760", slot::BaroPressure, 101.325, slot::BaroPressureUnit, 1, 15,
     "759,999999995775"},
    {"CelsiusRowShowsTheEnteredValue", slot::Temperature, 20, slot::TemperatureUnit, 0, 16, "20"},
    {"CelsiusRowShowsKelvinInRow26", slot::Temperature, 20, slot::TemperatureUnit, 0, 26, "293,15"},
    {"KelvinRowShowsTheEnteredValue", slot::Temperature, 283.15, slot::TemperatureUnit, 1, 16,
     "283,15"},
    // Δp of 2 kPa: 2 / 98.0665 kgf/cm², stored as a double, times 98066.5 in
    // extended precision gives 2000 Pa to 15 digits.
    {"DiffPressureKPaInPa", slot::DiffPressure, 2, slot::DiffPressureUnit, 2, 13, "2000"},
};

INSTANTIATE_TEST_SUITE_P(Rows, RowTextTest, testing::ValuesIn(kRowTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Guards: a zero input stops the run with "0,00" in the reset rows, volume "0"
// and ResultsReady set; the outcome names the input.

struct GuardCase {
    const char* name;
    int stateSlot;
    double value;
    Refusal refusal;
    const char* code;
};

class GuardTest : public RunTest, public testing::WithParamInterface<GuardCase> {};

// Each case spoils one input of a valid set, so the refusal can come from that input alone.
// Marking the table first shows exactly which rows the run resets and which it leaves.
TEST_P(GuardTest, RefusesAndSaysWhy) {
    const GuardCase& c = GetParam();
    LoadReference(ParamVector, 1, 10);
    if (c.stateSlot == slot::Temperature) {
        // In °C a zero would be 273.15 K and pass the guard. The switch applies to both cases on
        // this slot, so the value 500 of MethodFailed is taken as 500 K here.
        ParamVector[slot::TemperatureUnit] = 1; // 0 K
    }
    if (c.stateSlot == slot::GaugePressure) {
        // The guard tests the sum of both pressures. With 760 mm Hg left in place the sum would be
        // 1.033227453 kgf/cm² and the run would go on.
        ParamVector[slot::BaroPressure] = 0;
    }
    ParamVector[c.stateSlot] = c.value;
    MarkTable();

    const RunOutcome outcome = Run();

    EXPECT_EQ(outcome.status, RunStatus::Refused);
    EXPECT_EQ(outcome.refusal, c.refusal);
    EXPECT_STREQ(ReasonCode(outcome), c.code);
    EXPECT_EQ(outcome.message, RefusalText(c.refusal));
    for (int row = 0; row < ResultRows; ++row) {
        // Rows 0, 1, 17, 34 and those after 40 are not reset and must keep their marks. The same
        // ranges must hold for every refusal in the list, however far the run got.
        const bool reset =
            (row >= 2 && row <= 16) || (row >= 18 && row <= 33) || (row >= 35 && row <= 40);
        EXPECT_EQ(Cell(row), reset ? "0,00" : "mark" + std::to_string(row)) << "row " << row;
    }
    EXPECT_EQ(ResultsTable.volume, "0");
    EXPECT_EQ(S.FlowResults.Volume, 0.0);
    // A refusal counts as a finished run with a zero result, so the flag goes up. Runs that end
    // with RunStatus::Error leave it as it was.
    EXPECT_TRUE(S.ResultsReady);
}

const GuardCase kGuardCases[] = {
    {"ZeroPressure", slot::GaugePressure, 0, Refusal::ZeroPressure, "zero-pressure"},
    {"ZeroTemperature", slot::Temperature, 0, Refusal::ZeroTemperature, "zero-temperature"},
    {"ZeroDensity", slot::DensityStd, 0, Refusal::ZeroDensity, "zero-density"},
    // 500 °C lies far outside the range of NX 19 mod.
    {"MethodFailed", slot::Temperature, 500, Refusal::MethodFailed, "method-failed"},
    {"ZeroDiffPressure", slot::DiffPressure, 0, Refusal::ZeroDiffPressure, "zero-dp"},
    {"ZeroBore", slot::Bore, 0, Refusal::ZeroBore, "zero-bore"},
    {"ZeroPipe", slot::PipeDiameter, 0, Refusal::ZeroPipe, "zero-pipe"},
};

INSTANTIATE_TEST_SUITE_P(Guards, GuardTest, testing::ValuesIn(kGuardCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The unit stays at item 0 here, so the input is 500 °C. The method's message must reach the
// callback exactly once, not again when the refusal is built.
TEST_F(RunTest, FailedMethodReportsItsOwnMessageOnce) {
    LoadReference(ParamVector, 1, 10);
    ParamVector[slot::Temperature] = 500;
    Run();
    ASSERT_EQ(methodMessages.size(), 1u);
    EXPECT_EQ(methodMessages[0], gas::NX19FailedText);
}

// The outcome keeps the method's text; a front end without the method's box
// shows it instead of the general refusal text.
TEST_F(RunTest, OutcomeKeepsTheMethodsMessageForItsFrontEnds) {
    LoadReference(ParamVector, 1, 10);
    ParamVector[slot::Temperature] = 500;
    const RunOutcome failed = Run();
    EXPECT_EQ(failed.message, RefusalText(Refusal::MethodFailed));
    EXPECT_EQ(failed.methodMessage, gas::NX19FailedText);
    EXPECT_EQ(ShownMessage(failed), gas::NX19FailedText);

    // The temperature is still 500, so both the density guard and the method would object. The
    // density guard comes first: the method is not reached and leaves no message.
    ParamVector[slot::DensityStd] = 0;
    const RunOutcome zeroDensity = Run();
    EXPECT_TRUE(zeroDensity.methodMessage.empty());
    EXPECT_EQ(ShownMessage(zeroDensity), RefusalText(Refusal::ZeroDensity));
}

// Nearly every guard would object to an all-zero vector; the pressure guard answers because it
// comes first. The temperature would pass, since 0 in unit 0 is 273.15 K.
TEST_F(RunTest, ZeroFileStopsAtThePressureTest) {
    ParamVector.fill(0.0);
    const RunOutcome outcome = Run();
    EXPECT_EQ(outcome.refusal, Refusal::ZeroPressure);
    EXPECT_EQ(ResultsTable.volume, "0");
    EXPECT_EQ(Cell(2), "0,00");
}

TEST_F(RunTest, NegativeDiffPressurePassesTheZeroTest) {
    LoadReference(ParamVector, 1, 10);
    // The guard looks for zero, not for a sign, so a negative value goes on into the flow
    // calculation. The test checks the refusal and leaves the status open.
    ParamVector[slot::DiffPressure] = -0.2;
    const RunOutcome outcome = Run();
    EXPECT_EQ(outcome.refusal, Refusal::None);
    // The flow calculation ran: it stored the pressure in MPa.
    EXPECT_EQ(S.FlowResults.PressureMPa, 0.983924);
}

TEST_F(RunTest, BeforeAnyParameterFileNothingChanges) {
    S.ParamFileOpen = false;
    // Valid inputs are loaded on purpose: the closed file alone has to stop the run. Unlike the
    // other refusals, this one resets no rows and does not raise the flag.
    LoadReference(ParamVector, 1, 10);
    MarkTable();

    const RunOutcome outcome = Run();

    EXPECT_EQ(outcome.status, RunStatus::Refused);
    EXPECT_EQ(outcome.refusal, Refusal::NoParamFile);
    EXPECT_STREQ(ReasonCode(outcome), "no-param-file");
    EXPECT_FALSE(outcome.message.empty());
    EXPECT_EQ(Cell(2), "mark2");
    EXPECT_EQ(ResultsTable.volume, "mark");
    EXPECT_EQ(RunValues.Pressure, 0.0);
    EXPECT_FALSE(S.ResultsReady);
}

// ---------------------------------------------------------------------------
// Selections: a slot its list does not cover, or no whole number, stops the
// run before any working value changes, leaving table, volume and flag.

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct SelectionCase {
    const char* name;
    int stateSlot;
    double value;
    double standard;
    const char* code;
    // Otherwise the whole text is compared as well.
    const char* message; // nullptr: only the field's name is checked
    // A part of the message that must occur in it, usually a word of the field's name; for some
    // cases it is the shown value, such as "(NAN)".
    const char* field;
};

class SelectionTest : public RunTest, public testing::WithParamInterface<SelectionCase> {};

// Runs once with valid inputs to have results worth keeping, then spoils one slot and runs again.
// The second run must leave everything the first one produced.
TEST_P(SelectionTest, StopsBeforeAnythingChanges) {
    const SelectionCase& c = GetParam();
    LoadReference(ParamVector, c.standard, c.standard == 1 ? 10 : 5);
    ASSERT_EQ(Run().status, RunStatus::Ok);
    const RunValuesRecord before = RunValues;
    const ResultsTableRecord table = ResultsTable;
    // The good run has raised the flag. It is lowered here so that a stopped run which raises it
    // again is noticed.
    S.ResultsReady = false;
    ParamVector[slot::GaugePressure] = 3; // a change the run must not take in
    // Set after the gauge change above, because MinusInfiniteGauge uses that same slot and its
    // value must win.
    ParamVector[c.stateSlot] = c.value;

    const RunOutcome outcome = Run();

    EXPECT_EQ(outcome.status, RunStatus::Error);
    EXPECT_STREQ(ReasonCode(outcome), c.code);
    if (c.message != nullptr) {
        EXPECT_EQ(outcome.message, c.message);
    }
    EXPECT_NE(outcome.message.find(c.field), std::string::npos) << outcome.message;
    // Had the run converted anything before checking the selections, this would be 3 instead of
    // the 9 of the first run.
    EXPECT_EQ(RunValues.GaugePressure, before.GaugePressure);
    EXPECT_EQ(RunValues.BaroPressure, before.BaroPressure);
    EXPECT_EQ(ResultsTable.cells, table.cells);
    EXPECT_EQ(ResultsTable.volume, table.volume);
    EXPECT_FALSE(S.ResultsReady);
}

// Limits depend on the slot and the standard: MPa is accepted for the gauge pressure but not for
// the differential pressure, and plate steel 25 is past the end of the table of standard 0, while
// standard 1 accepts 32. The codes tell four causes apart: an item outside the list, a number that
// is not whole, a value that is not finite, and one whose shown text cannot be read back.
const SelectionCase kSelectionCases[] = {
    {"EmptyBarometricItem", slot::BaroPressureUnit, 5, 1, "invalid-selection", nullptr,
     "барометрического"},
    {"NoBarometricUnit", slot::BaroPressureUnit, -1, 1, "invalid-selection", nullptr,
     "барометрического"},
    {"GaugeUnitBeyondMPa", slot::GaugePressureUnit, 4, 1, "invalid-selection", nullptr,
     "избыточного"},
    {"DiffPressureMPaNotUnderstood", slot::DiffPressureUnit, 3, 1, "invalid-selection", nullptr,
     "перепада"},
    {"PeriodUnit", slot::PeriodUnit, 3, 1, "invalid-selection", nullptr, "периода"},
    {"TemperatureUnit", slot::TemperatureUnit, 2, 1, "invalid-selection", nullptr, "температуры"},
    {"TappingKind", slot::TappingKind, 3, 1, "invalid-selection", nullptr, "отбора"},
    {"Method", slot::Method, 2, 1, "invalid-selection", nullptr, "сжимаемости"},
    {"Standard", slot::Standard, 2, 1, "invalid-selection", nullptr, "Стандарт"},
    {"PlateSteelBeyond8563Table", slot::PlateSteel, 25, 0, "invalid-selection", nullptr,
     "диафрагмы"},
    {"PipeSteelBeyond8586Table", slot::PipeSteel, 41, 1, "invalid-selection", nullptr,
     "трубопровода"},
    {"NegativeSteel", slot::PlateSteel, -1, 1, "invalid-selection", nullptr, "диафрагмы"},
    // 256 would wrap to steel 0 in a byte.
    {"SteelBeyondAByte", slot::PlateSteel, 256, 1, "invalid-selection", nullptr, "диафрагмы"},
    {"UnitNotAWholeNumber", slot::DiffPressureUnit, 1.5, 1, "conversion",
     "'1,5' is not a valid integer value", "1,5"},
    // NaN and infinities are refused by name, whatever a comparison with them
    // would do: a NaN edge radius must never compute to Кп = 1.
    {"NaNEdgeRadius8586", slot::EdgeRadius, kNaN, 1, "non-finite",
     "Расчёт не выполнен: поле «Нач.радиус загругл.вход.кромки, мм» содержит не конечное "
     "число (NAN)",
     "радиус"},
    {"NaNEdgeRadius8563", slot::EdgeRadius, kNaN, 0, "non-finite", nullptr, "(NAN)"},
    {"InfiniteCheckInterval", slot::CheckInterval, kInf, 1, "non-finite", nullptr,
     "Период поверки» содержит не конечное число (INF)"},
    {"MinusInfiniteGauge", slot::GaugePressure, -kInf, 1, "non-finite", nullptr, "(-INF)"},
    {"NaNRoughness", slot::Roughness, kNaN, 1, "non-finite", nullptr, "шероховатость"},
    {"NaNStandard", slot::Standard, kNaN, 1, "non-finite", nullptr, "Стандарт расчёта"},
    {"NaNPeriodUnit", slot::PeriodUnit, kNaN, 1, "non-finite", nullptr, "периода"},
    // The largest double shows as 1,79769313486232E308, which no reading
    // takes back: the report could not write what the window would show.
    {"RoughnessShownBeyondTheLargestDouble", slot::Roughness, std::numeric_limits<double>::max(), 1,
     "out-of-range",
     "Расчёт не выполнен: поле «Эквивал. шероховатость трубопровода, мм» содержит число вне "
     "допустимого диапазона (1,79769313486232E308)",
     "шероховатость"},
    {"NegativeBoreShownBeyond", slot::Bore, -std::numeric_limits<double>::max(), 0, "out-of-range",
     nullptr, "(-1,79769313486232E308)"},
};

INSTANTIATE_TEST_SUITE_P(Selections, SelectionTest, testing::ValuesIn(kSelectionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The run names the selection slot that was no whole number only when that
// is what stopped it: an earlier refusal (a NaN input) names none.
// An outcome written over by run after run (an archive's records) holds what
// a fresh outcome of each run holds: nothing of the run before stays, the
// findings included.
TEST_F(RunTest, AnOutcomeWrittenOverIsTheOutcomeOfTheLastRun) {
    // The order matters: runs that fill a field of the outcome, such as the method's message or
    // the unreadable selection, are followed by runs that must leave it empty. A field not cleared
    // would show in the next step.
    const struct {
        const char* name;
        // Takes the whole state rather than the vector, since one step closes the parameter file.
        std::function<void(CalcState&)> change;
    } runs[] = {
        {"ok with findings", [](CalcState&) {}},
        {"method failed", [](CalcState& s) { s.ParamVector[slot::Temperature] = 500; }},
        {"ok again", [](CalcState&) {}},
        {"small pipe", [](CalcState& s) { s.ParamVector[slot::PipeDiameter] = 40; }},
        {"zero Δp", [](CalcState& s) { s.ParamVector[slot::DiffPressure] = 0; }},
        {"half a tapping", [](CalcState& s) { s.ParamVector[slot::TappingKind] = 0.5; }},
        {"NaN", [](CalcState& s) { s.ParamVector[slot::EdgeRadius] = kNaN; }},
        {"large β", [](CalcState& s) { s.ParamVector[slot::Bore] = 180; }},
        {"no parameter file", [](CalcState& s) { s.ParamFileOpen = false; }},
        {"ok at last", [](CalcState&) {}},
    };
    RunOptions options;
    options.reportMethodError = [](const std::string&) {};
    // Declared outside the loop, so every run writes over what the previous one left.
    RunOutcome reused;
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        LoadReference(ParamVector, 1, 10);
        // One step lowers this flag and LoadReference does not touch it, so it has to be raised
        // again for the step that follows.
        S.ParamFileOpen = true;
        run.change(S);
        // Copied before either run, so both start from the same inputs and the same leftovers in
        // the table. The copy also has the same listing folder; the second run writes the listings
        // again.
        CalcState fresh = S;
        // The form that returns a new outcome gives the expected values; the form below fills the
        // outcome passed to it.
        const RunOutcome expected = RunCalculation(fresh, options);
        RunCalculation(S, options, reused);
        // A run reads the vector and never writes it (an archive's records
        // set only their own slots over it); compared bit by bit, NaN included.
        CalcState loaded;
        // The expected vector is built anew from the same two steps, not copied from S, which has
        // already been through the run.
        LoadReference(loaded.ParamVector, 1, 10);
        run.change(loaded);
        // Comparing elements with == would fail on the NaN step, because NaN is unequal to itself.
        // A comparison of bytes accepts the same NaN and also notices a zero that changed its
        // sign.
        EXPECT_EQ(
            std::memcmp(S.ParamVector.data(), loaded.ParamVector.data(), sizeof S.ParamVector), 0);
        EXPECT_EQ(reused.status, expected.status);
        EXPECT_EQ(reused.refusal, expected.refusal);
        EXPECT_EQ(reused.message, expected.message);
        EXPECT_EQ(reused.methodMessage, expected.methodMessage);
        EXPECT_EQ(reused.unreadableSelection, expected.unreadableSelection);
        // Only the presence of an error is compared, not the error itself.
        EXPECT_EQ(reused.error == nullptr, expected.error == nullptr);
        // ReasonCode can return null, which must not reach std::string, so null becomes an empty
        // text. One side is a std::string to make the comparison go by content instead of by
        // pointer.
        EXPECT_EQ(ReasonCode(reused) == nullptr ? "" : ReasonCode(reused),
                  std::string(ReasonCode(expected) == nullptr ? "" : ReasonCode(expected)));
        EXPECT_EQ(reused.findings, expected.findings);
        EXPECT_EQ(S.ResultsTable.volume, fresh.ResultsTable.volume);
    }
}

TEST_F(RunTest, NamesTheUnreadableSelectionOnlyWhenItStoppedTheRun) {
    struct Case {
        const char* name;
        std::function<void(state::ParamVectorType&)> change;
        const char* expected;
    };
    // The first two inputs are not whole numbers and are named. A NaN elsewhere stops the run
    // earlier, so the bad tapping behind it is not named; item 3 is a whole number that the list
    // merely lacks, so it was readable.
    const Case cases[] = {
        {"half a unit", [](auto& v) { v[slot::DiffPressureUnit] = 1.5; },
         "Единица перепада давления"},
        {"half a tapping", [](auto& v) { v[slot::TappingKind] = 0.5; }, "Способ отбора давления"},
        {"NaN before it",
         [](auto& v) {
             v[slot::EdgeRadius] = kNaN;
             v[slot::TappingKind] = 0.5;
         },
         ""},
        {"tapping beyond the list", [](auto& v) { v[slot::TappingKind] = 3; }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadReference(ParamVector, 1, 10);
        c.change(ParamVector);
        const RunOutcome outcome = Run();
        EXPECT_EQ(outcome.status, RunStatus::Error);
        EXPECT_EQ(outcome.unreadableSelection, c.expected);
    }
}

// ---------------------------------------------------------------------------
// Errors inside the calculations end the run: the reset rows read "0,00"; the
// volume text and ResultsReady stay.

TEST_F(RunTest, FaultInTheFlowCalculationKeepsVolumeAndFlag) {
    LoadReference(ParamVector, 1, 10);
    // With d = 250 and D = 200, β = 1.25 and 1 - β⁴ is about -1.44. Neither diameter is zero, so
    // the guards let the pair through.
    ParamVector[slot::Bore] = 250; // d > D: 1 - β⁴ < 0 under the square root
    MarkTable();

    const RunOutcome outcome = Run();

    EXPECT_EQ(outcome.status, RunStatus::Error);
    EXPECT_STREQ(ReasonCode(outcome), "fp-invalid");
    EXPECT_EQ(outcome.message, "Invalid floating point operation");
    // The rows are reset before the flow calculation, so no earlier results remain beside the
    // error. The volume text is written later and keeps its mark.
    EXPECT_EQ(Cell(2), "0,00");
    EXPECT_EQ(Cell(1), "mark1");
    EXPECT_EQ(ResultsTable.volume, "mark");
    EXPECT_FALSE(S.ResultsReady);
}

// A gauge pressure far beyond any rounding's integer range: the rounding
// reports an invalid operation instead of converting out of range.
TEST_F(RunTest, GaugePressureBeyondTheRoundingRangeIsAnInvalidOperation) {
    LoadReference(ParamVector, 1, 10);
    // The value is finite and passes the input checks, but it is far above the 9.2e18 or so that a
    // signed 64-bit integer can hold.
    ParamVector[slot::GaugePressure] = 2.07e26;
    const RunOutcome outcome = Run();
    EXPECT_EQ(outcome.status, RunStatus::Error);
    EXPECT_STREQ(ReasonCode(outcome), "fp-invalid");
    EXPECT_EQ(outcome.message, "Invalid floating point operation");
}

TEST_F(RunTest, UnwritableListingFolderIsAFileError) {
    LoadReference(ParamVector, 1, 10);
    // The folder is never created, and the run does not create it either: it ends with an error
    // instead of calculating without listings.
    S.ListingDir = (dataDir / "missing").string() + "/";
    const RunOutcome outcome = Run();
    EXPECT_EQ(outcome.status, RunStatus::Error);
    EXPECT_STREQ(ReasonCode(outcome), "file");
}

// ---------------------------------------------------------------------------
// Steel names of rows 5 and 6.

TEST_F(RunTest, SteelRowsShowTheCallersTexts) {
    LoadReference(ParamVector, 1, 10);
    // The options are filled here rather than by the fixture's Run, which has no way to pass steel
    // texts.
    RunOptions options;
    options.plateSteelText = "12Х18Н10Т";
    options.pipeSteelText = "Сталь-с-очень-длинным-именем";
    ASSERT_EQ(RunCalculation(S, options).status, RunStatus::Ok);
    // The caller's text is shown even though it is not the name of the loaded steel. The second
    // one is cut after 15 characters, inside the quotes.
    EXPECT_EQ(Cell(5), "\"12Х18Н10Т\"");
    EXPECT_EQ(Cell(6), "\"Сталь-с-очень-д\"");
}

TEST_F(RunTest, SteelRowsDefaultToTheLoadedTable) {
    LoadReference(ParamVector, 1, 10);
    // Only the plate's steel is changed, and to an item that has to exist in the table of standard
    // 1. The expected text is the uncut name, which works as long as that name has at most 15
    // characters.
    ParamVector[slot::PlateSteel] = 32;
    ASSERT_EQ(Run().status, RunStatus::Ok);
    EXPECT_EQ(Cell(5), std::string("\"") + flow::SteelTable8586[32].name + "\"");
}

struct QuoteCase {
    const char* name;
    const char* steel;
    const char* shown;
};

// Needs no state or folder, since QuotedSteelName depends on its argument alone.
class QuotedSteelNameTest : public testing::TestWithParam<QuoteCase> {};

TEST_P(QuotedSteelNameTest, KeepsAtMost15Characters) {
    EXPECT_EQ(QuotedSteelName(GetParam().steel), GetParam().shown);
}

// Covers both sides of the limit: 15 characters stay whole and the sixteenth is dropped. The
// quotes are not counted, and an empty name still gets them.
const QuoteCase kQuoteCases[] = {
    {"Short", "20", "\"20\""},
    {"Empty", "", "\"\""},
    {"CyrillicUnder15", "12Х18Н10Т", "\"12Х18Н10Т\""},
    {"ExactlyFifteen", "ABCDEFGHIJKLMNO", "\"ABCDEFGHIJKLMNO\""},
    {"LatinCut", "ABCDEFGHIJKLMNOP", "\"ABCDEFGHIJKLMNO\""},
    // 16 Cyrillic characters are 32 bytes; the cut counts characters.
    {"CyrillicCut", "АБВГДЕЖЗИКЛМНОПР", "\"АБВГДЕЖЗИКЛМНОП\""},
};

INSTANTIATE_TEST_SUITE_P(Names, QuotedSteelNameTest, testing::ValuesIn(kQuoteCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Row labels.

TEST_F(RunTest, RowLabelsComeFromAWindows1251File) {
    const fs::path path = dataDir / "labels.txt";
    {
        // Binary mode keeps the line ends as written; in text mode Windows would turn each LF into
        // CR LF. The enclosing block closes the file before it is read.
        std::ofstream out(path, std::ios::binary);
        out << "\xCF\xE0\xF0\xE0\xEC\xE5\xF2\xF0\r\n"; // "Параметр", CR LF
        out << "second\n";                             // LF alone
        for (int i = 3; i <= 60; ++i) {
            out << "line " << i << "\r\n";
        }
    }
    // An old label in the last row shows that loading replaces what was there.
    ResultsTable.cells[54][0] = "old";

    LoadRowLabels(ResultsTable, path.string());

    EXPECT_EQ(ResultsTable.cells[0][0], "Параметр");
    EXPECT_EQ(ResultsTable.cells[1][0], "second");
    EXPECT_EQ(ResultsTable.cells[54][0], "line 55"); // lines past the 55th are not shown
}

TEST_F(RunTest, MissingRowLabelFileNamesThePath) {
    const std::string path = (dataDir / "absent.txt").string();
    try {
        LoadRowLabels(ResultsTable, path);
        // Without this line a call that throws nothing would let the test pass.
        FAIL() << "loaded a missing file";
    } catch (const FileError& e) {
        // rfind with position 0 finds the text only at the very start, so this is a test for a
        // prefix. What follows the path is left open.
        EXPECT_EQ(std::string(e.what()).rfind("Cannot open file \"" + path + "\". ", 0), 0u)
            << e.what();
    }
}

TEST_F(RunTest, RowLabelFileIsReadWithABound) {
    const fs::path path = dataDir / "huge.txt";
    {
        std::ofstream out(path, std::ios::binary);
        // One byte more than the limit, the smallest file that has to be refused.
        out << std::string(MaxRowLabelFileBytes + 1, 'x');
    }
    ResultsTable.cells[0][0] = "kept";
    EXPECT_THROW(LoadRowLabels(ResultsTable, path.string()), FileError);
    // The refusal comes before any label is written, so the table is not left half loaded.
    EXPECT_EQ(ResultsTable.cells[0][0], "kept");
    // A folder is refused at once, naming it.
    try {
        LoadRowLabels(ResultsTable, dataDir.string());
        FAIL() << "read a folder";
    } catch (const FileError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot open file \"" + dataDir.string() + "\". Not a regular file");
    }
}

// Reads the label file that goes with the program, not one made by the test, so an edit that drops
// a line or leaves one blank in the value rows is noticed.
TEST(RowLabelFileTest, ShippedFileLabelsEveryValueRow) {
    ResultsTableRecord ResultsTable;
    LoadRowLabels(ResultsTable, GASFLOW_TEST_DATA_DIR "/../../data/dorvik.txt");
    // Row 40 is the last row that a run fills or resets; labels after it are not required.
    for (int row = 0; row <= 40; ++row) {
        EXPECT_FALSE(ResultsTable.cells[row][0].empty()) << "row " << row;
    }
    // Row 40 shows the volume, so its label must name cubic metres. This also catches labels
    // shifted by a line.
    EXPECT_NE(ResultsTable.cells[40][0].find("м3"), std::string::npos);
}

} // namespace
