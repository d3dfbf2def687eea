// The orifice flow calculation by both standards. Expected values: the
// reference case of the flow calculation (corner tappings, steel "20",
// 10 °C, 10 kgf/cm², Δp = 0.2 kgf/cm², d = 100 mm, D = 200 mm) worked by
// GOST 8.563.1,2-97 and GOST 8.586.1,2,5-2005, and hand calculations of the
// single corrections given beside each case.

#include "FlowTestSupport.h"

#include "flow/RaschetR.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <ostream>
#include <string>

namespace {

using namespace gasflow;
using namespace gasflow::flow;
using flowtest::ReadBytes;

// The arguments of one call.
struct Call {
    // T is in kelvin (283.15 K is the 10 °C of the reference case), p and dp are in kgf/cm², and
    // d20 and D20 are diameters in mm at 20 °C. A test changes the fields it is about and leaves
    // the rest, so a new default here shifts expected values throughout the file.
    double T = 283.15, p = 10, dp = 0.2, d20 = 100, D20 = 200;
    double rhoC = 0.68, rho = 6.988463, kappa = 1.31, mu = 11, K = 0.975;
    std::uint8_t standard = Standard8563;
};

class FlowTest : public flowtest::FlowFixture {
protected:
    // The inputs of the reference case: corner tappings, steel "20" for plate
    // and pipe, Rш = 0.1 mm, rн = 0.05 mm, τ = 1 year, one hour.
    void SetReferenceInputs(std::uint8_t standard) {
        // The two standards number the steels differently: the same steel "20" is 5 under one and
        // 10 under the other, so the number must change with the standard.
        const std::uint8_t steel20 = standard == Standard8563 ? 5 : 10;
        // The initializer is positional and depends on the order of the fields in
        // FlowInputsRecord. It replaces the whole record, so a test that changes a single input
        // must do so after this call.
        FlowInputs = {0.1, 0.05, 1.0, steel20, steel20, TappingCorner, 3600};
    }
    // The fixture's folder is the target of the listings. The comma default matches the expected
    // listing texts; the separator test passes a point instead.
    FlowOptions Options(bool write = true, char separator = ',') const {
        return {DataDir(), separator, write};
    }
    double Run(const Call& c, const FlowOptions& options) {
        // The fixture's records go in directly, so results stored before an exception can still be
        // inspected after it.
        return CalcOrificeFlow(FlowInputs, FlowResults, IterationPasses, c.T, c.p, c.dp, c.d20,
                               c.D20, c.rhoC, c.rho, c.kappa, c.mu, c.K, 6, c.standard, options);
    }
    // Runs without listings, for tests that look at numbers only. Tests about files pass Options()
    // or Options(true) themselves.
    double Run(const Call& c) { return Run(c, Options(false)); }
};

// ------------------------------------------------------------ reference case

struct ReferenceCase {
    // Expected values of the quantities that differ between the standards; those common to both
    // are written out in the test. Under GOST 8.563, for example, epsilon is 1 -
    // 0.431875·0.02/1.31 = 0.993406.
    const char* name;
    std::uint8_t standard;
    double epsilon, Kp, C, Ksh, qc, V;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in a
// failure message, where it would otherwise dump the bytes of the struct.
void PrintTo(const ReferenceCase& c, std::ostream* os) {
    *os << c.name;
}

const ReferenceCase kReferenceCases[] = {
    {"Gost8563", Standard8563, 0.993406, 1.003027, 0.602842, 1.000558, 3.752885, 13510.386},
    {"Gost8586", Standard8586, 0.994328, 1.004302, 0.603509, 1.002039, 3.770872, 13575.1392},
};

class ReferenceCaseTest : public FlowTest, public testing::WithParamInterface<ReferenceCase> {};

// Exact comparison works for most fields because intermediate results are rounded, and later steps
// use the rounded figures: Ксу = 1 - 10·1.117666e-5 = 0.99988823 is stored as 0.999888, and the
// bore follows as 100·0.999888 = 99.9888. Dropping or moving a rounding step changes these values.
TEST_P(ReferenceCaseTest, ReproducesEveryQuantity) {
    const ReferenceCase& c = GetParam();
    SetReferenceInputs(c.standard);
    Call call;
    call.standard = c.standard;
    const double qc = Run(call, Options());
    const FlowResultsRecord& r = FlowResults;

    // The same for both standards.
    EXPECT_EQ(r.PressureMPa, 0.980665);
    // α is of the order of 1e-5, so the tolerance has to be this small to check the printed
    // digits.
    EXPECT_NEAR(r.AlphaPlate, 1.117666e-5, 1e-17);
    EXPECT_EQ(r.AlphaPipe, r.AlphaPlate);
    EXPECT_EQ(r.Ksu, 0.999888);
    EXPECT_EQ(r.Kt, 0.999888);
    EXPECT_EQ(r.BoreDiameter, 99.9888);
    EXPECT_EQ(r.PipeDiameter, 199.9776);
    EXPECT_EQ(r.Beta, 0.5);
    EXPECT_EQ(r.ApproachFactor, 1.032796);
    EXPECT_EQ(r.RoughnessCorrectionPrelim, 1.000279);

    EXPECT_EQ(r.Expansibility, c.epsilon);
    EXPECT_EQ(r.EdgeCorrection, c.Kp);
    EXPECT_EQ(r.DischargeCoefficient, c.C);
    EXPECT_EQ(r.RoughnessCorrection, c.Ksh);
    // The pass count is part of the expected result: a changed starting value or stopping rule
    // shows here even if the flow rate still rounds to the same figure.
    EXPECT_EQ(IterationPasses, 4);
    EXPECT_LE(r.ReynoldsChange, 1e-4);
    if (c.standard == Standard8563) {
        EXPECT_EQ(r.Reynolds, 1477100.7);
    } else {
        // The expected Re is given to whole units here, hence half a unit of tolerance.
        EXPECT_NEAR(r.Reynolds, 1484181, 0.5);
    }
    EXPECT_EQ(qc, c.qc);
    EXPECT_EQ(r.FlowRate, c.qc);
    EXPECT_DOUBLE_EQ(r.Volume, c.V);
    // The volume must equal the already rounded flow rate times the 3600 s of the period,
    // multiplied in long double and narrowed once. This comparison is exact, while the one above
    // allows a few units in the last place.
    EXPECT_EQ(r.Volume, static_cast<double>(static_cast<long double>(r.FlowRate) * 3600));
    // The roughness stays in the millimetres entered.
    EXPECT_EQ(FlowInputs.Roughness, 0.1);
}

TEST_P(ReferenceCaseTest, WritesTheSameListingForPlateAndPipe) {
    const ReferenceCase& c = GetParam();
    SetReferenceInputs(c.standard);
    Call call;
    call.standard = c.standard;
    Run(call, Options());
    // The listing names contain Cyrillic letters, so they go through InDir, which converts UTF-8
    // to a path. The temporary string lives until the end of the full expression, long enough for
    // c_str().
    const std::string plate = ReadBytes(InDir(std::string(PlateListingName(c.standard)).c_str()));
    const std::string pipe = ReadBytes(InDir(std::string(PipeListingName(c.standard)).c_str()));
    EXPECT_EQ(plate, pipe);
    // For GOST 8.586 the whole file is compared byte for byte with a stored listing; for the other
    // standard one line and the file end are checked.
    if (c.standard == Standard8586) {
        EXPECT_EQ(plate, ReadBytes(flowtest::DataFile("flow-listing-8586-10C.txt")));
    } else {
        // The line holds the steel number, its name and α with the decimal comma from Options().
        // The \r\n is visible because ReadBytes opens the file in binary mode.
        EXPECT_NE(plate.find("5. 20 = 1,117666E-5\r\n"), std::string::npos);
        EXPECT_EQ(plate.substr(plate.size() - 2), "\r\n");
    }
    // The files of the other standard are not written.
    const std::uint8_t other = c.standard == Standard8563 ? Standard8586 : Standard8563;
    EXPECT_FALSE(std::filesystem::exists(InDir(std::string(PlateListingName(other)).c_str())));
}

INSTANTIATE_TEST_SUITE_P(Standards, ReferenceCaseTest, testing::ValuesIn(kReferenceCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlowTest, ComputesTheSameWithoutListingsAndWritesNothing) {
    SetReferenceInputs(Standard8586);
    Call call;
    call.standard = Standard8586;
    const double withFiles = Run(call, Options(true));
    // A copy is needed because the second run overwrites FlowResults.
    const FlowResultsRecord first = FlowResults;
    // The folder is emptied between the runs, so that the check at the end concerns the second run
    // alone.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);

    EXPECT_EQ(Run(call, Options(false)), withFiles);
    // Comparing the bytes covers fields this test does not name, and a field added later is
    // included without a change here.
    EXPECT_EQ(std::memcmp(&first, &FlowResults, sizeof first), 0);
    EXPECT_TRUE(DirIsEmpty());
}

TEST_F(FlowTest, WritesListingsWithTheGivenSeparator) {
    SetReferenceInputs(Standard8563);
    // Call{} defaults to Standard8563, which has to agree with the standard given to
    // SetReferenceInputs, since the steel numbers depend on it.
    Run(Call{}, Options(true, '.'));
    const std::string plate = ReadBytes(InDir("stal-su-ГОСТ 8.563-97.txt"));
    EXPECT_NE(plate.find("5. 20 = 1.117666E-5\r\n"), std::string::npos);
}

TEST_F(FlowTest, LeavesNoValueOfAnEarlierCalculation) {
    SetReferenceInputs(Standard8563);
    Run(Call{});
    const FlowResultsRecord fresh = FlowResults;

    // The run under the other standard fills the record with different values. If the final run
    // left a field unwritten, that field would keep the GOST 8.586 value and the byte comparison
    // would fail.
    SetReferenceInputs(Standard8586);
    Call other;
    other.standard = Standard8586;
    Run(other);
    SetReferenceInputs(Standard8563);
    Run(Call{});
    EXPECT_EQ(std::memcmp(&fresh, &FlowResults, sizeof fresh), 0);
}

// ---------------------------------------------------------- single steps

TEST_F(FlowTest, At20CTheDiametersStayAsMeasured) {
    for (const std::uint8_t standard : {Standard8563, Standard8586}) {
        SetReferenceInputs(standard);
        Call call;
        call.standard = standard;
        // 293.15 K is 20 °C, so the factor (t - 20)·α + 1 is exactly 1 whatever α the steel has,
        // and the diameters must come through unchanged.
        call.T = 293.15;
        Run(call);
        EXPECT_EQ(FlowResults.Ksu, 1.0);
        EXPECT_EQ(FlowResults.Kt, 1.0);
        EXPECT_EQ(FlowResults.BoreDiameter, 100.0);
        EXPECT_EQ(FlowResults.PipeDiameter, 200.0);
    }
}

TEST_F(FlowTest, ASmoothPipeNeedsNoRoughnessCorrection) {
    for (const std::uint8_t standard : {Standard8563, Standard8586}) {
        SetReferenceInputs(standard);
        // Set after SetReferenceInputs, which would otherwise restore 0.1 mm.
        FlowInputs.Roughness = 0;
        Call call;
        call.standard = standard;
        Run(call);
        EXPECT_EQ(FlowResults.RoughnessCorrectionPrelim, 1.0);
        // Re stays below 3·10⁶, where the lower roughness limit is 0.
        EXPECT_EQ(FlowResults.RoughnessCorrection, 1.0);
    }
}

// One row of the edge correction. With rк = 0.1416575 and d = 100 under GOST 8.586, rк/d =
// 0.001416575 exceeds 0.0004, so Кп = 0.9826 + (0.001416575 + 0.0007773)^0.6 = 1.007994. The two
// rows with rн = 0.195 differ only in τ and share one Кп: an edge that starts at this radius does
// not grow blunter.
struct EdgeCase {
    const char* name;
    std::uint8_t standard;
    // d20 in mm, tau in years, rn (the initial edge radius) in mm. With tau = 0 the initial radius
    // is used as it is.
    double d20, tau, rn;
    double Kp;
};

void PrintTo(const EdgeCase& c, std::ostream* os) {
    *os << c.name;
}

// At 20 °C, so d = d20; D = 2·d.
const EdgeCase kEdgeCases[] = {
    // GOST 8.563: Кп = 1.0547 - 0.0575·e^(-149·rк/d).
    {"Gost8563NewPlateTakesTheInitialRadius", Standard8563, 100, 0, 0.05, 1.001328},
    {"Gost8563OneYear", Standard8563, 100, 1, 0.05, 1.003026},   // rк = 0.0717
    {"Gost8563TwoYears", Standard8563, 100, 2, 0.05, 1.004354},  // rк = 0.0891682
    {"Gost8563HalfYear", Standard8563, 100, 0.5, 0.1, 1.005710}, // rк = 0.1074946
    {"Gost8563BoreOf125mmHasNoCorrection", Standard8563, 125, 1, 0.05, 1.0},
    // GOST 8.586: Кп = 0.9826 + (rк/d + 0.0007773)^0.6 when rк > 0.0004·d.
    {"Gost8586EdgeOf0195OneYear", Standard8586, 100, 1, 0.195, 1.011536},
    {"Gost8586EdgeOf0195FiveYears", Standard8586, 100, 5, 0.195, 1.011536},
    {"Gost8586ThreeYears", Standard8586, 100, 3, 0.05, 1.007994}, // rк = 0.1416575
    {"Gost8586SharpEdgeHasNoCorrection", Standard8586, 100, 0, 0.01, 1.0},
};

class EdgeCorrectionTest : public FlowTest, public testing::WithParamInterface<EdgeCase> {};

TEST_P(EdgeCorrectionTest, FollowsTheEdgeRadius) {
    const EdgeCase& c = GetParam();
    SetReferenceInputs(c.standard);
    FlowInputs.CheckInterval = c.tau;
    FlowInputs.EdgeRadius = c.rn;
    Call call;
    call.standard = c.standard;
    call.T = 293.15;
    call.d20 = c.d20;
    // Keeps β at 0.5 when a case changes the bore, so the rows differ only in what the edge
    // correction depends on.
    call.D20 = 2 * c.d20;
    Run(call);
    EXPECT_EQ(FlowResults.EdgeCorrection, c.Kp);
}

INSTANTIATE_TEST_SUITE_P(Cases, EdgeCorrectionTest, testing::ValuesIn(kEdgeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlowTest, Gost8586WithDpEqualToPressureTakesTheZeroPower) {
    SetReferenceInputs(Standard8586);
    Call call;
    call.standard = Standard8586;
    // 1 - Δp/p is then exactly 0, the last value for which the fractional power is defined. The
    // power gives 0, leaving 1 minus the full bracket; a slightly larger dp belongs to the fault
    // cases.
    call.dp = call.p;
    Run(call);
    // β = 0.5: 1 - (0.351 + 0.256·0.0625 + 0.93·0.00390625) = 0.6293671875.
    EXPECT_EQ(FlowResults.Expansibility, 0.629367);
}

// ------------------------------------------------------------ refusals

struct SelectionCase {
    // The steel rows sit at the ends of the ranges: 24 is accepted and 25 refused under GOST
    // 8.563, 40 accepted and 41 refused under GOST 8.586. In the pipe rows the plate number is
    // valid, so the message has to name the pipe.
    const char* name;
    std::uint8_t standard, plate, pipe;
    const char* text;
};

void PrintTo(const SelectionCase& c, std::ostream* os) {
    *os << c.name;
}

const SelectionCase kSelectionCases[] = {
    {"StandardTwo", 2, 0, 0, "Недопустимый номер стандарта: 2"},
    {"Standard255", 255, 0, 0, "Недопустимый номер стандарта: 255"},
    {"PlateSteel25Of8563", Standard8563, 25, 0, "Недопустимый номер стали диафрагмы: 25"},
    {"PlateSteel41Of8586", Standard8586, 41, 0, "Недопустимый номер стали диафрагмы: 41"},
    {"PipeSteel25Of8563", Standard8563, 24, 25, "Недопустимый номер стали трубопровода: 25"},
    {"PipeSteel255Of8586", Standard8586, 40, 255, "Недопустимый номер стали трубопровода: 255"},
};

class SelectionTest : public FlowTest, public testing::WithParamInterface<SelectionCase> {};

TEST_P(SelectionTest, IsRefusedBeforeAnythingIsComputedOrWritten) {
    const SelectionCase& c = GetParam();
    // Fills the inputs other than the steels, which are the same for both standards; the steel
    // numbers are replaced by those of the case right after.
    SetReferenceInputs(Standard8563);
    FlowInputs.PlateSteel = c.plate;
    FlowInputs.PipeSteel = c.pipe;
    // The pressure is the first result a calculation stores, so a surviving -1 shows that the
    // refusal came before any result.
    FlowResults.PressureMPa = -1;
    Call call;
    call.standard = c.standard;
    try {
        // Listings are switched on, otherwise the empty folder checked below would prove nothing.
        Run(call, Options(true));
        FAIL() << "no InvalidSelection";
    } catch (const InvalidSelection& e) {
        EXPECT_STREQ(e.what(), c.text);
    }
    EXPECT_EQ(FlowResults.PressureMPa, -1);
    EXPECT_TRUE(DirIsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, SelectionTest, testing::ValuesIn(kSelectionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------- faults

// A field read from the results record.
using Field = double FlowResultsRecord::*;

struct FaultCase {
    // The change function edits a default Call, so a row states only the argument that causes the
    // fault. The two fields bracket the faulting step: the first must have been written, the
    // second must not.
    const char* name;
    std::uint8_t standard;
    std::function<void(Call&)> change;
    FloatingPointFault::Kind kind;
    Field lastStored; // the last field written before the fault
    Field firstUnset; // the field at which the calculation stopped
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

using Kind = FloatingPointFault::Kind;
using R = FlowResultsRecord;

// Plate and pipe share a steel, so the expansion factors cancel in β: d20 = 210 gives β = 1.05 and
// 1 - β⁴ = -0.2155, an invalid root, while d20 = 200 gives β = 1 and a division by zero.
const FaultCase kFaultCases[] = {
    // 1 - β⁴ < 0 under the square root of E.
    {"BoreWiderThanPipe8563", Standard8563, [](Call& c) { c.d20 = 210; }, Kind::Invalid, &R::Beta,
     &R::ApproachFactor},
    {"BoreWiderThanPipe8586", Standard8586, [](Call& c) { c.d20 = 210; }, Kind::Invalid, &R::Beta,
     &R::ApproachFactor},
    // β = 1: 1/√0.
    {"BoreEqualToPipe", Standard8563, [](Call& c) { c.d20 = 200; }, Kind::ZeroDivide, &R::Beta,
     &R::ApproachFactor},
    {"ZeroKappa8563", Standard8563, [](Call& c) { c.kappa = 0; }, Kind::ZeroDivide,
     &R::ApproachFactor, &R::Expansibility},
    {"ZeroKappa8586", Standard8586, [](Call& c) { c.kappa = 0; }, Kind::ZeroDivide,
     &R::ApproachFactor, &R::Expansibility},
    // A fractional power of 1 - Δp/p < 0.
    {"DpAbovePressure8586", Standard8586, [](Call& c) { c.dp = 11; }, Kind::Invalid,
     &R::ApproachFactor, &R::Expansibility},
    {"ZeroViscosity8563", Standard8563, [](Call& c) { c.mu = 0; }, Kind::ZeroDivide,
     &R::EdgeCorrection, &R::DischargeCoefficient},
    {"ZeroViscosity8586", Standard8586, [](Call& c) { c.mu = 0; }, Kind::ZeroDivide,
     &R::EdgeCorrection, &R::DischargeCoefficient},
};

class FaultTest : public FlowTest, public testing::WithParamInterface<FaultCase> {};

TEST_P(FaultTest, StopsWhereTheArithmeticFaults) {
    const FaultCase& c = GetParam();
    SetReferenceInputs(c.standard);
    // A negative marker that neither field can take in a correct calculation. It works only as
    // long as the calculation does not clear the results record at its start.
    constexpr double unset = -7;
    FlowResults.*c.lastStored = unset;
    FlowResults.*c.firstUnset = unset;
    Call call;
    call.standard = c.standard;
    // Applied last, so that the case has the final word over the defaults.
    c.change(call);
    try {
        Run(call);
        FAIL() << "no FloatingPointFault";
    } catch (const FloatingPointFault& e) {
        EXPECT_EQ(e.kind(), c.kind);
        // The message is compared in full and must agree with the kind.
        EXPECT_STREQ(e.what(), c.kind == Kind::Invalid ? "Invalid floating point operation"
                                                       : "Floating point division by zero");
    }
    EXPECT_NE(FlowResults.*c.lastStored, unset);
    EXPECT_EQ(FlowResults.*c.firstUnset, unset);
}

INSTANTIATE_TEST_SUITE_P(Cases, FaultTest, testing::ValuesIn(kFaultCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Faults in the absolute pressure and the expansion corrections, around the
// listing files: the calculation stops at the same field whether or not it
// writes listings, and a listing is written only when every step before it
// passed.
TEST_F(FlowTest, AFaultBeforeOrBetweenTheListingsStopsAtItsStep) {
    struct Case {
        const char* name;
        std::function<void(Call&)> change;
        Field lastStored; // nullptr: nothing stored
        Field firstUnset;
        bool plateListing; // with listings: the plate file written
    };
    const Case cases[] = {
        // |p|·10⁸ past 2⁶³·100: the rounding of the pressure is invalid.
        {"pressure", [](Call& c) { c.p = 1e300; }, nullptr, &R::PressureMPa, false},
        // Ксу = (t - 20)·α + 1 too large to round: after the plate listing.
        {"plate expansion", [](Call& c) { c.T = 1e100; }, &R::AlphaPlate, &R::Ksu, true},
    };
    for (const Case& c : cases) {
        // Running both ways shows that writing files neither hides the fault nor moves it to
        // another step.
        for (const bool listings : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (listings ? ", listings" : ""));
            // Both cases and both settings share one folder, so a listing from an earlier round
            // would spoil the existence checks. Removing a file that is not there is no error.
            std::filesystem::remove(InDir("stal-su-ГОСТ 8.586-2003.txt"));
            std::filesystem::remove(InDir("stal-it-ГОСТ 8.586-2003.txt"));
            SetReferenceInputs(Standard8586);
            constexpr double unset = -7;
            FlowResults = {};
            // Nothing is stored before the pressure, and a null member pointer must not be
            // dereferenced.
            if (c.lastStored != nullptr) {
                FlowResults.*c.lastStored = unset;
            }
            FlowResults.*c.firstUnset = unset;
            Call call;
            call.standard = Standard8586;
            c.change(call);
            EXPECT_THROW(Run(call, Options(listings)), FloatingPointFault);
            if (c.lastStored != nullptr) {
                EXPECT_NE(FlowResults.*c.lastStored, unset);
            }
            EXPECT_EQ(FlowResults.*c.firstUnset, unset);
            // True only for the plate expansion case with listings on: its fault comes after the
            // plate file is written and before the pipe file is begun.
            EXPECT_EQ(std::filesystem::exists(InDir("stal-su-ГОСТ 8.586-2003.txt")),
                      listings && c.plateListing);
            EXPECT_FALSE(std::filesystem::exists(InDir("stal-it-ГОСТ 8.586-2003.txt")));
        }
    }
}

TEST_F(FlowTest, ANegativeRoughnessFaultsUnderBothStandards) {
    for (const std::uint8_t standard : {Standard8563, Standard8586}) {
        SetReferenceInputs(standard);
        FlowInputs.Roughness = -0.1;
        FlowResults.RoughnessCorrectionPrelim = -7;
        Call call;
        call.standard = standard;
        EXPECT_THROW(Run(call), FloatingPointFault);
        EXPECT_EQ(FlowResults.RoughnessCorrectionPrelim, -7);
        // The expansion factor is stored before the roughness step, so it holds the normal
        // reference value; this places the fault at the roughness correction and no earlier.
        EXPECT_EQ(FlowResults.Expansibility, standard == Standard8563 ? 0.993406 : 0.994328);
    }
}

// A quiet NaN raises no flag by itself, and a comparison with it may or may
// not (that is the compiler's choice of instruction): the calculation tests
// its inputs explicitly, so a NaN never computes to a plausible figure such
// as Кп = 1. Nothing is stored.
TEST_F(FlowTest, ANaNInputIsAnInvalidOperationUnderBothStandards) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const std::uint8_t standard : {Standard8563, Standard8586}) {
        // The pointers refer to fields of the fixture's own record. SetReferenceInputs assigns
        // into that same object, so they stay valid through the loop.
        for (double* input : {&FlowInputs.EdgeRadius, &FlowInputs.CheckInterval,
                              &FlowInputs.Roughness, &FlowInputs.PeriodSeconds}) {
            // Restores all inputs first, so that each round has exactly one NaN and not those of
            // the rounds before.
            SetReferenceInputs(standard);
            *input = nan;
            // Ксу does not depend on any of these four inputs and is stored early. Finding it
            // untouched shows that the inputs are tested before the calculation begins.
            FlowResults.Ksu = -7;
            Call call;
            call.standard = standard;
            try {
                Run(call);
                // ADD_FAILURE lets the loop go on to the remaining inputs, where FAIL would leave
                // the test at the first one.
                ADD_FAILURE() << "a NaN input computed";
            } catch (const FloatingPointFault& e) {
                EXPECT_EQ(e.kind(), FloatingPointFault::Kind::Invalid);
            }
            EXPECT_EQ(FlowResults.Ksu, -7);
        }
    }
}

TEST_F(FlowTest, Gost8563AcceptsDpAbovePressure) {
    // Only GOST 8.586 takes a fractional power of 1 - Δp/p.
    SetReferenceInputs(Standard8563);
    Call call;
    // Δp/p = 1.1. The formula of this standard is linear in Δp/p, so it stays defined; its factor
    // is 0.41 + 0.35·0.0625 = 0.431875.
    call.dp = 11;
    EXPECT_NO_THROW(Run(call));
    // 1 - 0.431875·1.1/1.31 = 0.6373569
    EXPECT_EQ(FlowResults.Expansibility, 0.637357);
}

TEST_F(FlowTest, AListingThatCannotBeCreatedStopsTheCalculation) {
    SetReferenceInputs(Standard8586);
    // A folder in place of the pipe file: the plate file and its factor are
    // done, the pipe file cannot be created.
    std::filesystem::create_directory(InDir("stal-it-ГОСТ 8.586-2003.txt"));
    FlowResults.AlphaPipe = -7;
    Call call;
    call.standard = Standard8586;
    try {
        Run(call, Options(true));
        FAIL() << "no FileError";
    } catch (const FileError& e) {
        const std::string text = e.what();
        // rfind with position 0 tests whether the text starts with this prefix. The folder path
        // that follows differs from run to run, so only the ends around it are compared.
        EXPECT_EQ(text.rfind("Cannot create file \"", 0), 0u) << text;
        EXPECT_NE(text.find("stal-it-ГОСТ 8.586-2003.txt\". "), std::string::npos) << text;
    }
    // The plate's factor is complete, while the pipe's α below is still the marker: a listing has
    // to be created before the α it belongs to is stored.
    EXPECT_EQ(FlowResults.Ksu, 0.999888);
    EXPECT_EQ(FlowResults.AlphaPipe, -7);
    EXPECT_TRUE(std::filesystem::exists(InDir("stal-su-ГОСТ 8.586-2003.txt")));
}

} // namespace
