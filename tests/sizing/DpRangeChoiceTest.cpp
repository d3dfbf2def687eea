// The choice of a transmitter's range: each row is the sizing of that range
// and the budget of the calculation at its bore, a transmitter's reduced
// limit is referred to the span of each candidate, a row without an answer
// stays in the table with its reason, and the marked row is the smallest U'
// within the limits.

#include "sizing/DpRangeChoice.h"

#include "platform/Errors.h"
#include "state/ProgramState.h"
#include "uncertainty/ReferencePoint.h"
#include "uncertainty/UncertaintyInputs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace gasflow;
using namespace gasflow::sizing;
using gasflow::testing_support::Calculate;
using gasflow::testing_support::EveryFormInputs;
using gasflow::testing_support::ReferenceState;
using uncertainty::BudgetStatus;
using uncertainty::Key;
namespace slot = gasflow::state::slot;

constexpr double QcMax = 10000; // m³/h, about β 0.41 at 0.25 kgf/cm² on the reference pipe

uncertainty::UncertaintyInputs Inputs(const std::string& dpForm) {
    std::string text = EveryFormInputs;
    const std::string reduced = "{\"reduced\": 0.1, \"range\": [0, 0.25]}";
    text.replace(text.find(reduced), reduced.size(), dpForm);
    return uncertainty::ParseUncertaintyInputs(text, "point.uncertainty.json");
}

// The u' of the "dp" row of a budget [%].
double DpRow(const uncertainty::VolumeBudget& budget) {
    for (const auto& row : budget.rows) {
        if (std::string(row.quantity) == "dp") {
            return row.u;
        }
    }
    ADD_FAILURE() << "no dp row";
    return 0;
}

TEST(DpRangeChoice, EachRowIsTheSizingAndTheBudgetAtItsBore) {
    const calc::CalcState state = ReferenceState();
    const auto inputs = Inputs("{\"reduced\": 0.1, \"range\": [0, 0.25]}");
    const std::vector<double> candidates{0.1, 0.25, 1.0};
    const DpRangeChoice choice = ChooseDpRange(state, QcMax, candidates, inputs, 300.0, ',');
    ASSERT_EQ(choice.rows.size(), candidates.size());
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const DpRangeRow& row = choice.rows[i];
        SCOPED_TRACE(candidates[i]);
        ASSERT_TRUE(row.sizing) << row.failure;
        const BoreSizing alone = SizeBore(state, QcMax, candidates[i], 300.0, ',');
        EXPECT_EQ(row.sizing->d20, alone.d20);
        EXPECT_EQ(row.sizing->atMin->dp, alone.atMin->dp);
        // The calculation of the file with that bore and Δp, and its budget.
        calc::CalcState file = state;
        file.ParamVector[slot::Bore] = alone.d20;
        file.ParamVector[slot::DiffPressure] = candidates[i];
        Calculate(file);
        const auto budget = uncertainty::EvaluateBudget(file, row.inputs);
        ASSERT_EQ(row.budget.status, BudgetStatus::Ok) << row.budget.message;
        EXPECT_EQ(row.budget.U, budget.U);
        EXPECT_EQ(row.budget.UVolume, budget.UVolume);
        EXPECT_EQ(file.FlowResults.FlowRate, row.sizing->atMax.qc);
        EXPECT_TRUE(row.withinLimits);
    }
}

// u' of Δp for each form as GUM 4.3.7 gives it at the top of the range: a
// limit is a rectangular half-width, u = limit/√3.
TEST(DpRangeChoice, ReducedLimitIsReferredToEachCandidateSpan) {
    const double sqrt3 = std::sqrt(3.0);
    struct Case {
        const char* name;
        const char* form;
        double (*expected)(double dpMax, double sqrt3);
    };
    const Case cases[] = {
        // 0.1 % of [0, Δp,max], at Δp,max: 0.1 % of the reading for every range.
        {"reduced", "{\"reduced\": 0.1, \"range\": [0, 0.25]}",
         [](double, double s3) { return 0.1 / s3; }},
        // The file's range is not kept, not even its lower end.
        {"reduced_from_minus", "{\"reduced\": 0.1, \"range\": [-0.25, 0.25]}",
         [](double, double s3) { return 0.1 / s3; }},
        {"limit", "{\"limit\": 0.2}", [](double, double s3) { return 0.2 / s3; }},
        {"u", "{\"u\": 0.07}", [](double, double) { return 0.07; }},
        // 0.001 kgf/cm² at every range: relatively larger at a small one.
        {"absolute", "{\"absolute\": 0.001}",
         [](double dpMax, double s3) { return 100 * 0.001 / (s3 * dpMax); }},
    };
    const std::vector<double> candidates{0.1, 0.63, 1.6};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto inputs = Inputs(c.form);
        const DpRangeChoice choice =
            ChooseDpRange(ReferenceState(), QcMax, candidates, inputs, std::nullopt, ',');
        for (const DpRangeRow& row : choice.rows) {
            ASSERT_EQ(row.budget.status, BudgetStatus::Ok) << row.dpMax << row.budget.message;
            EXPECT_NEAR(DpRow(row.budget), c.expected(row.dpMax, sqrt3), 1e-15) << row.dpMax;
            // The other quantities keep their forms, a reduced p its range.
            EXPECT_EQ(row.inputs[Key::GaugePressure].hi, 16);
            EXPECT_EQ(row.inputs[Key::DiffPressure].form, inputs[Key::DiffPressure].form);
        }
    }
    const auto taken = InputsForDpRange(Inputs("{\"reduced\": 0.1, \"range\": [0.05, 0.25]}"), 1.6);
    EXPECT_EQ(taken[Key::DiffPressure].lo, 0.0);
    EXPECT_EQ(taken[Key::DiffPressure].hi, 1.6);
    EXPECT_EQ(taken[Key::DiffPressure].x, 0.1);
}

TEST(DpRangeChoice, RowsWithoutAnAnswerStayWithTheirReason) {
    // 4 kgf/cm² is above 0.25·p (p ≈ 10 kgf/cm²); at 10⁻⁶ kgf/cm² the flow
    // needs a bore as large as the pipe.
    const std::vector<double> candidates{4.0, 0.25, 1e-6};
    const DpRangeChoice choice = ChooseDpRange(ReferenceState(), QcMax, candidates,
                                               Inputs("{\"limit\": 0.2}"), std::nullopt, ',');
    ASSERT_EQ(choice.rows.size(), 3u);
    EXPECT_FALSE(choice.rows[0].sizing);
    EXPECT_EQ(choice.rows[0].failureReason, "dp-ratio");
    EXPECT_NE(choice.rows[0].failure.find("Δp,max = 4"), std::string::npos)
        << choice.rows[0].failure;
    EXPECT_FALSE(choice.rows[2].sizing);
    EXPECT_EQ(choice.rows[2].failureReason, "beta-too-large");
    for (const std::size_t i : {0u, 2u}) {
        EXPECT_FALSE(choice.rows[i].withinLimits);
        EXPECT_FALSE(choice.rows[i].failedWithError);
        EXPECT_EQ(choice.rows[i].budget.status, BudgetStatus::Refused);
        EXPECT_EQ(choice.rows[i].budget.message, choice.rows[i].failure);
    }
    EXPECT_EQ(choice.minimum, 1u);
}

TEST(DpRangeChoice, Gost8563ShowsTheBoresWithoutU) {
    const DpRangeChoice choice = ChooseDpRange(ReferenceState(0.0), QcMax, {0.25, 1.0},
                                               Inputs("{\"limit\": 0.2}"), std::nullopt, ',');
    EXPECT_EQ(choice.unavailable, uncertainty::Gost8563Text);
    EXPECT_FALSE(choice.minimum);
    for (const DpRangeRow& row : choice.rows) {
        ASSERT_TRUE(row.sizing) << row.failure;
        EXPECT_EQ(row.budget.status, BudgetStatus::Unavailable);
    }
    EXPECT_GT(choice.rows[0].sizing->d20, choice.rows[1].sizing->d20);
}

TEST(DpRangeChoice, SmallestUncertaintyAmongTheRowsWithinTheLimits) {
    struct Row {
        bool within;
        BudgetStatus status;
        double U;
    };
    struct Case {
        const char* name;
        std::vector<Row> rows;
        std::optional<std::size_t> expected;
    };
    const auto ok = BudgetStatus::Ok;
    const Case cases[] = {
        {"smallest", {{true, ok, 0.7}, {true, ok, 0.6}, {true, ok, 0.65}}, 1},
        {"smaller_outside_limits_skipped", {{true, ok, 0.7}, {false, ok, 0.5}}, 0},
        {"unavailable_skipped", {{true, BudgetStatus::Unavailable, 0}, {true, ok, 0.9}}, 1},
        {"refused_skipped", {{false, BudgetStatus::Refused, 0}, {true, ok, 0.9}}, 1},
        {"first_of_equal", {{true, ok, 0.6}, {true, ok, 0.6}}, 0},
        {"none_within", {{false, ok, 0.6}, {false, ok, 0.5}}, std::nullopt},
        {"empty", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        std::vector<DpRangeRow> rows;
        for (const Row& r : c.rows) {
            DpRangeRow row;
            row.withinLimits = r.within;
            row.budget.status = r.status;
            row.budget.U = r.U;
            rows.push_back(row);
        }
        EXPECT_EQ(SmallestUncertaintyRow(rows), c.expected) << c.name;
    }
}

TEST(DpRangeChoice, RequestErrorsNameTheValue) {
    const auto inputs = Inputs("{\"limit\": 0.2}");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        double qcMax;
        std::vector<double> candidates;
        std::optional<double> qcMin;
        const char* said;
    };
    const Case cases[] = {
        {"no_candidates", QcMax, {}, std::nullopt, "ни один"},
        {"negative", QcMax, {0.25, -1}, std::nullopt, "-1"},
        {"nan", QcMax, {nan}, std::nullopt, "Δp,max"},
        {"repeated", QcMax, {0.25, 0.4, 0.25}, std::nullopt, "0,25 указан дважды"},
        {"zero_flow", 0, {0.25}, std::nullopt, "qc,max"},
        {"min_above_max", QcMax, {0.25}, 20000.0, "qc,min = 20000"},
    };
    for (const Case& c : cases) {
        try {
            ChooseDpRange(ReferenceState(), c.qcMax, c.candidates, inputs, c.qcMin, ',');
            ADD_FAILURE() << c.name << ": no error";
        } catch (const ValueOutOfRange& e) {
            EXPECT_NE(std::string(e.what()).find(c.said), std::string::npos)
                << c.name << ": " << e.what();
        }
    }
}

} // namespace
