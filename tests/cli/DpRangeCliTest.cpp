// gasflow-calc size --dp-ranges: each row is what `size` gives for that
// Δp,max alone and what --uncertainty gives for the file with that bore and
// Δp (the same JSON number texts), the marked row, the rows without an
// answer, GOST 8.563 without U', and the argument errors.

#include "cli/CalcCli.h"
#include "cli/CliFolderTest.h"
#include "state/ProgramState.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace gasflow;
using namespace gasflow::cli;

// Checks the table of bores by setting the program's answers against each other. The first test
// prints the table once, then for each range runs the single sizing and the plain calculation of a
// rewritten file, and compares the numbers as text. The other tests look for fragments of the
// printed table and for the exit status and message of bad or borderline arguments. The helpers
// cut values out of the JSON by searching, so they depend on its spacing and on the order of its
// fields. A run empties both streams first, so output needed after the next run has to be copied.
const std::string Examples = GASFLOW_EXAMPLES_DIR;
const std::string Reference8586 = Examples + "/reference-gost8586.kvr";
const std::string Reference8563 = Examples + "/reference-gost8563.kvr";
const std::string ReferenceInputs = Examples + "/reference-gost8586.uncertainty.json";

class DpRangeCliTest : public testing_support::CliFolderTest {
protected:
    DpRangeCliTest() : CliFolderTest("cli-dp-range") {}

    // A copy of `file` with d20 and Δp in their slots (binary64, little-endian).
    std::string FileWith(const std::string& file, double d20, double dp, const std::string& name) {
        // Binary mode keeps the bytes as they are; a newline translation would shift or alter the
        // stored numbers.
        std::ifstream in(file, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A slot number counts doubles, so the byte offset is eight times it. memcpy neither grows
        // the string nor swaps bytes: the file must already reach past both slots, and the host
        // must be little-endian like the file.
        std::memcpy(bytes.data() + 8 * state::slot::Bore, &d20, 8);
        std::memcpy(bytes.data() + 8 * state::slot::DiffPressure, &dp, 8);
        return Write(name, bytes);
    }
};

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The text of the JSON number `"name": <number>` (the first one after `from`).
std::string NumberText(const std::string& json, const std::string& name, std::size_t from = 0) {
    // The closing quote and colon belong to the key, so "U" does not stop at "U_volume", nor "d20"
    // at "d20_low". Exactly one space must follow the colon.
    const std::string key = "\"" + name + "\": ";
    const std::size_t at = json.find(key, from);
    // A caller may pass the npos of its own failed search as `from`; the search then finds nothing
    // and the failure is reported here. The test goes on with an empty text, which std::stod would
    // reject with an exception.
    if (at == std::string::npos) {
        ADD_FAILURE() << "no " << name << " in " << json;
        return "";
    }
    const std::size_t start = at + key.size();
    // The number ends before the next comma or closing bracket: from `"dp": 0.25, ` the result is
    // `0.25`. With none of them left, the rest of the text is taken.
    return json.substr(start, json.find_first_of(",}]", start) - start);
}

// The rows of the table's JSON, each from its "dp_max" to the next.
std::vector<std::string> Rows(const std::string& json) {
    std::vector<std::string> rows;
    // The opening brace ties the key to an object that starts with dp_max, so a dp_max elsewhere
    // in the JSON does not begin a row.
    const std::string key = "{\"dp_max\": ";
    for (std::size_t at = json.find(key); at != std::string::npos;) {
        // Searching from at + 1 steps past the current row's own key; from `at` the same row would
        // be found again without end. The last row has no successor and runs to the end of the
        // text, closing fields included.
        const std::size_t next = json.find(key, at + 1);
        rows.push_back(json.substr(at, next == std::string::npos ? std::string::npos : next - at));
        at = next;
    }
    return rows;
}

TEST_F(DpRangeCliTest, EachRowIsSizeAndUncertaintyOfThatRange) {
    const std::vector<std::string> ranges{"0.1", "0.4", "1.6"};
    ASSERT_EQ(Run({"size", Reference8586, "--q-max", "10000", "--q-min", "300", "--dp-ranges",
                   "0.1,0.4,1.6", "--uncertainty", ReferenceInputs, "--format", "json"}),
              ExitOk)
        << err.str();
    // Copied because the runs in the loop below clear `out`.
    const std::string table = out.str();
    const std::vector<std::string> rows = Rows(table);
    ASSERT_EQ(rows.size(), ranges.size()) << table;
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        SCOPED_TRACE(ranges[i]);
        const std::string& row = rows[i];
        // Compared as text, so 0.1 has to be printed as 0.1 and not as 0.10000000000000001.
        EXPECT_EQ(NumberText(row, "dp_max"), ranges[i]);
        ASSERT_EQ(Run({"size", Reference8586, "--q-max", "10000", "--q-min", "300", "--dp-max",
                       ranges[i], "--format", "json"}),
                  ExitOk)
            << err.str();
        const std::string alone = out.str();
        // This text is turned back into a double for the rewritten file below, so it must carry
        // enough digits to restore the bore exactly; a rounded bore could change the last digits
        // of the budget.
        const std::string d20 = NumberText(row, "d20");
        EXPECT_EQ(d20, NumberText(alone, "d20"));
        EXPECT_EQ(NumberText(row, "pressure_loss"), NumberText(alone, "pressure_loss"));
        // The search starts at "at_min" to get the Δp at the minimum flow, not a "dp" that stands
        // earlier in the row.
        EXPECT_EQ(NumberText(row, "dp", row.find("\"at_min\"")),
                  NumberText(alone, "dp", alone.find("\"at_min\"")));

        // The plain calculation of the file with that d20 and Δp, the
        // transmitter's reduced limit over [0, Δp,max].
        const std::string file =
            FileWith(Reference8586, std::stod(d20), std::stod(ranges[i]), "sized.kvr");
        // The range's text is spliced into the JSON, so the row for 0.4 gets "range": [0, 0.4].
        // The other entries must give the same budget as ReferenceInputs, with which the table was
        // calculated.
        const std::string inputs =
            Write("sized.uncertainty.json",
                  R"({"dp": {"reduced": 0.1, "range": [0, )" + ranges[i] + R"(]},
  "p": {"reduced": 0.15, "range": [0, 16]}, "baro": {"absolute": 1}, "t": {"absolute": 0.3},
  "d20": {"u": 0.05}, "D20": {"limit": 0.4}, "rho_c": {"limit": 0.3}, "K": {"u": 0.1},
  "Ksh": {"u": 0.05}, "Kp": {"limit": 0.1}, "kappa": {"limit": 1}})");
        ASSERT_EQ(Run({"--format", "json", "--uncertainty", inputs, file}), ExitOk) << err.str();
        const std::string calc = out.str();
        // Both searches for U start at the budget, so that a field of the same name earlier in
        // either output is not taken instead.
        const std::size_t budget = calc.find("\"uncertainty\"");
        const std::size_t rowBudget = row.find("\"uncertainty\"");
        for (const char* name : {"U", "u", "U_volume", "U_hourly"}) {
            EXPECT_EQ(NumberText(row, name, rowBudget), NumberText(calc, name, budget)) << name;
        }
        // The budget's rows hold the run's own values: d, ε and C at the bore.
        for (const char* quantity : {"d", "epsilon", "C"}) {
            // The value is the first one after the quantity's name, which relies on "value"
            // following "quantity" within a budget entry.
            const std::string key = std::string("\"quantity\": \"") + quantity + "\"";
            EXPECT_EQ(NumberText(row, "value", row.find(key)),
                      NumberText(calc, "value", calc.find(key)))
                << quantity;
        }
        EXPECT_TRUE(Contains(row, "\"dp_range\": [0, " + ranges[i] + "]")) << row;
    }
    // The minimum is the smallest U' of the rows (all within the limits here).
    std::size_t smallest = 0;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const auto U = [&](std::size_t k) {
            return std::stod(NumberText(rows[k], "U", rows[k].find("\"uncertainty\"")));
        };
        // The strict comparison keeps the earlier row when two have equal U'.
        smallest = U(i) < U(smallest) ? i : smallest;
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The equality works both ways: the row with the smallest U' must carry the mark and the
        // others must not.
        EXPECT_EQ(Contains(rows[i], "\"minimum\": true"), i == smallest) << rows[i];
    }
    // rfind lands on the first letter of the name; one step back reaches the opening quote with
    // which NumberText's key begins.
    EXPECT_EQ(NumberText(table, "minimum_dp_max", table.rfind("minimum_dp_max") - 1),
              ranges[smallest]);
}

TEST_F(DpRangeCliTest, TextMarksTheMinimumAndKeepsTheRowWithoutAnAnswer) {
    // The decimal commas force semicolons between the items. The range up to 4 has no solution,
    // yet the run still ends with ExitOk because other rows were sized; compare "none_sized"
    // below, where no row is.
    ASSERT_EQ(Run({"size", Reference8586, "--q-max", "10000", "--dp-ranges", "0,02;0,25;4",
                   "--uncertainty", ReferenceInputs}),
              ExitOk)
        << err.str();
    const std::string text = out.str();
    EXPECT_TRUE(Contains(text, "отнесена к диапазону 0…Δp,max каждой строки (в файле - 0…0,25)"))
        << text;
    // The spaces are part of the check: the star stands in the margin, and an unmarked row has a
    // blank there, so the columns stay aligned.
    EXPECT_TRUE(Contains(text, "*  0,25             82,159")) << text;
    EXPECT_TRUE(Contains(text, "   4                -        -       -       -  ")) << text;
    EXPECT_TRUE(Contains(text, "нет решения")) << text;
    EXPECT_TRUE(Contains(text, "  Δp,max = 4 кгс/см2: Подбор диаметра отверстия")) << text;
    EXPECT_TRUE(Contains(text, "наименьшая U' среди строк, соблюдающих условия применения: "
                               "Δp,max = 0,25 кгс/см2"))
        << text;

    // GOST 8.563: the bores, and why there is no U'.
    ASSERT_EQ(Run({"size", Reference8563, "--q-max", "10000", "--dp-ranges", "0.25,1",
                   "--uncertainty", ReferenceInputs}),
              ExitOk)
        << err.str();
    EXPECT_TRUE(Contains(out.str(), "U' не оценивается: оценка неопределённости выполняется по "
                                    "ГОСТ 8.586.5"))
        << out.str();
    // Without U' there is nothing to compare, so no row may be marked; the JSON says the same with
    // a null minimum_dp_max.
    EXPECT_FALSE(Contains(out.str(), "*")) << out.str();
    ASSERT_EQ(Run({"size", Reference8563, "--q-max", "10000", "--dp-ranges", "0.25,1",
                   "--uncertainty", ReferenceInputs, "--format", "json"}),
              ExitOk);
    EXPECT_TRUE(Contains(out.str(), "\"uncertainty\": {\"status\": \"unavailable\""));
    EXPECT_TRUE(Contains(out.str(), "\"minimum_dp_max\": null"));
}

TEST_F(DpRangeCliTest, ArgumentsAndExitStatuses) {
    struct Case {
        const char* name;
        std::vector<std::string> args; // after "size FILE --q-max 10000"
        int status;
        const char* said; // in the messages, or in the output when empty there
    };
    const std::vector<std::string> u{"--uncertainty", ReferenceInputs};
    // The list is taken by value, so the case's own arguments are copied before the inputs file is
    // appended. The first two cases go without this helper because a missing option or file is
    // what they test.
    const auto with = [&u](std::vector<std::string> args) {
        args.insert(args.end(), u.begin(), u.end());
        return args;
    };
    // Duplicates are found by value, not by spelling: "0.25;0,25" is refused as a repeat. With
    // --strict one row within the limits is enough: 0.01 alone gives ExitWarnings, while 0.01 with
    // 0.25 gives ExitOk. A list parted by semicolons may mix both decimal signs and have spaces
    // around its items.
    const Case cases[] = {
        {"no_inputs_file", {"--dp-ranges", "0.25"}, ExitError, "--uncertainty U.json"},
        {"inputs_file_missing",
         {"--dp-ranges", "0.25", "--uncertainty", Examples + "/missing.json"},
         ExitError,
         "missing.json"},
        {"with_dp_max", with({"--dp-ranges", "0.25", "--dp-max", "0.25"}), ExitUsage,
         "--dp-max и --dp-ranges"},
        {"inputs_without_table", with({"--dp-max", "0.25"}), ExitUsage, "--dp-ranges"},
        {"decimal_comma_with_commas", with({"--dp-ranges", "0,25,0,4"}), ExitUsage,
         "точкой с запятой"},
        {"empty_item", with({"--dp-ranges", "0.25,,0.4"}), ExitUsage, "пустой"},
        {"repeated", with({"--dp-ranges", "0.25;0,25"}), ExitUsage, "дважды"},
        {"not_a_number", with({"--dp-ranges", "0.25,abc"}), ExitUsage, "\"abc\" - не число"},
        {"none_sized", with({"--dp-ranges", "4,5"}), ExitRefused, "no-row-sized"},
        {"none_within_strict", with({"--dp-ranges", "0.01", "--strict"}), ExitWarnings, ""},
        {"some_within_strict", with({"--dp-ranges", "0.01,0.25", "--strict"}), ExitOk, ""},
        {"semicolons", with({"--dp-ranges", " 0,25 ; 0.4 "}), ExitOk, ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"size",  Reference8586, "--q-max",
                                      "10000", "--format",    "json"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // EXPECT rather than ASSERT lets the remaining cases run after a failure, and the case's
        // name in the message tells which one it was.
        EXPECT_EQ(Run(args), c.status) << c.name << ": " << err.str();
        EXPECT_TRUE(Contains(err.str() + out.str(), c.said)) << c.name << ": " << err.str();
    }
    ASSERT_EQ(Run({"size", "--help"}), ExitOk);
    EXPECT_TRUE(Contains(out.str(), "--dp-ranges СПИСОК")) << out.str();
    EXPECT_TRUE(Contains(out.str(), "0…предел каждой строки")) << out.str();
}

} // namespace
