// The uncertainty input file: its four forms and their conversion to u', the
// refusals that name the key and the file, and the strict JSON under it.

#include "uncertainty/UncertaintyInputs.h"
#include "uncertainty/StrictJson.h"
#include "uncertainty/VolumeBudget.h"

#include <gtest/gtest.h>

#include "support/CaseNames.h"
#include "uncertainty/ReferencePoint.h"

#include <cmath>
#include <string>

namespace {

using gasflow::testing_support::PrintTo;
using namespace gasflow::uncertainty;

// Texts of the input file are parsed and then either converted to standard uncertainties or
// refused with a message that is mostly compared in full. WithKey builds a file that is complete
// except for one chosen key, and Refusal turns the resulting exception into text, so each refusal
// has one cause. The last tests call ParseJson directly, for syntax, nesting depth and decoded
// values. Expected conversions divide by √3, which turns the half-width of a rectangular
// distribution into its standard deviation.
const double Sqrt3 = std::sqrt(3.0);

// The two expected values of a row describe one uncertainty: expectedU =
// 100·expectedAbs/|reading|. In reduced_of_span, 0.25 % of the span 1.6 is 0.004, over √3 is
// 0.00231, and against the reading 0.8 that is 0.2887 %. The span takes the place of the reading
// only for the reduced form; a plain limit of 0.5 % at reading 8 is 0.04 before the division.
struct FormCase {
    const char* name;
    const char* json;   // the value of one key
    double reading;     // the reading the form refers to
    double expectedU;   // u' [%]
    double expectedAbs; // standard uncertainty in the reading's unit
    const char* source;
};

// Each form by the rules of the input file; independent arithmetic.
const FormCase FormCases[] = {
    {"u_as_is", R"({"u": 0.25})", 8.0, 0.25, 0.02, "u used as is"},
    {"limit_over_sqrt3", R"({"limit": 0.5})", 8.0, 0.5 / Sqrt3, 0.04 / Sqrt3, "GUM 4.3.7"},
    {"reduced_of_span", R"({"reduced": 0.25, "range": [0, 1.6]})", 0.8, 0.25 * 1.6 / (Sqrt3 * 0.8),
     0.0025 * 1.6 / Sqrt3, "x·(hi − lo)/(√3·|value|)"},
    {"reduced_offset_range", R"({"reduced": 0.1, "range": [-40, 60]})", 283.15,
     0.1 * 100 / (Sqrt3 * 283.15), 0.1 / Sqrt3, "span hi − lo, not hi"},
    {"absolute", R"({"absolute": 0.2})", 10.0, 100 * 0.2 / (Sqrt3 * 10), 0.2 / Sqrt3,
     "100·x/(√3·|value|)"},
    {"absolute_negative_reading", R"({"absolute": 0.2})", -10.0, 100 * 0.2 / (Sqrt3 * 10),
     0.2 / Sqrt3, "|value|"},
    {"zero_limit", R"({"limit": 0})", 5.0, 0.0, 0.0, "a quantity taken as exact"},
};

class FormConversionTest : public testing::TestWithParam<FormCase> {};

TEST_P(FormConversionTest, GivesItsStandardUncertainty) {
    const FormCase& c = GetParam();
    std::string text = "{";
    // Every key has to be present or the parser refuses the text, so all of them get the form
    // under test. The separator goes before each member but the first, since a trailing comma is
    // refused too.
    for (std::size_t i = 0; i < KeyCount; ++i) {
        text += std::string(i ? ", " : "") + "\"" + KeyName(static_cast<Key>(i)) + "\": " + c.json;
    }
    text += "}";
    const UncertaintyInputs inputs = ParseUncertaintyInputs(text, "point.json");
    const FormEntry& e = inputs[Key::DiffPressure];
    // The tolerance is 1e-14 absolute up to an expected value of 1 and grows in proportion above
    // it, as rounding error does.
    EXPECT_NEAR(static_cast<double>(RelativeStandard(e, c.reading)), c.expectedU,
                1e-14 * std::max(1.0, c.expectedU))
        << c.source;
    EXPECT_NEAR(static_cast<double>(AbsoluteStandard(e, c.reading)), c.expectedAbs, 1e-16)
        << c.source;
    // Every key reads the same form.
    for (const FormEntry& other : inputs.entries) {
        EXPECT_EQ(other.form, e.form);
        EXPECT_EQ(other.x, e.x);
    }
    // The file written back reads as the same inputs.
    const UncertaintyInputs again = ParseUncertaintyInputs(UncertaintyInputsJson(inputs), "again");
    for (std::size_t i = 0; i < KeyCount; ++i) {
        EXPECT_EQ(again.entries[i].form, inputs.entries[i].form);
        EXPECT_EQ(again.entries[i].x, inputs.entries[i].x);
        // The bounds are compared for forms without a range as well, so whatever an entry holds
        // there must also come back unchanged.
        EXPECT_EQ(again.entries[i].lo, inputs.entries[i].lo);
        EXPECT_EQ(again.entries[i].hi, inputs.entries[i].hi);
    }
}

// The case name becomes part of the test's name, so it must be unique within its table and consist
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Forms, FormConversionTest, testing::ValuesIn(FormCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The text with key `key`'s member replaced by `value` (nullptr: removed).
std::string WithKey(const std::string& key, const char* value) {
    std::string text = "{";
    // A flag is needed instead of the index: when the removed key is the first one, a test on i
    // would put a comma right after the opening brace.
    bool first = true;
    for (std::size_t i = 0; i < KeyCount; ++i) {
        const std::string name = KeyName(static_cast<Key>(i));
        // The other keys get a valid form, so the chosen key is the only thing the parser can
        // object to. A name that matches no key yields a fully valid file.
        const char* v = name == key ? value : R"({"u": 0.1})";
        if (v == nullptr) {
            continue;
        }
        text += std::string(first ? "" : ", ") + "\"" + name + "\": " + v;
        first = false;
    }
    return text + "}";
}

// Returns the message of the refusal. Another type of exception passes through and fails the test,
// and accepted text gives a marker that equals no expected message, so the failure output shows
// what happened. The file name holds a space and Cyrillic letters, which must appear in the
// message unchanged.
std::string Refusal(const std::string& text) {
    try {
        ParseUncertaintyInputs(text, "Пункт 1.json");
    } catch (const UncertaintyInputError& e) {
        return e.what();
    }
    return "(accepted)";
}

TEST(UncertaintyInputs, EveryMissingKeyIsRefusedByName) {
    for (std::size_t i = 0; i < KeyCount; ++i) {
        const std::string key = KeyName(static_cast<Key>(i));
        // The whole message is compared, so a refusal that names a different key fails.
        EXPECT_EQ(Refusal(WithKey(key, nullptr)),
                  "Файл неопределённостей \"Пункт 1.json\": ключ \"" + key + "\": ключ не указан");
    }
}

// The reason is only the tail of the message; the test puts the file and key in front of it.
struct BadValueCase {
    const char* name;
    const char* value;
    const char* reason; // the message's end
};

// The rows cover the number of forms, the type and sign of the value, and the pairing of "reduced"
// with "range", which is refused when either stands without the other. "U" shows that form names
// are case-sensitive. Equal bounds are refused like reversed ones, because a span of zero would
// make any reduced error vanish.
const BadValueCase BadValues[] = {
    {"number_not_object", "0.1",
     "ожидался объект с одной формой ({\"u\"}, {\"limit\"}, "
     "{\"reduced\", \"range\"} или {\"absolute\"}), а не число"},
    {"no_form", "{}", "не указана форма неопределённости"},
    {"two_forms", R"({"u": 0.1, "limit": 0.2})", "указано больше одной формы неопределённости"},
    {"unknown_form", R"({"U": 0.1})", "неизвестная форма \"U\""},
    {"negative", R"({"u": -0.1})", "\"u\" должно быть неотрицательным числом"},
    {"text_number", R"({"limit": "0,5"})", "\"limit\" должно быть числом, а не строка"},
    {"reduced_without_range", R"({"reduced": 0.1})",
     "для приведённой погрешности нужен \"range\": [lo, hi]"},
    {"range_of_one", R"({"reduced": 0.1, "range": [1]})",
     "\"range\" должен быть парой чисел [lo, hi]"},
    {"range_reversed", R"({"reduced": 0.1, "range": [2, 1]})",
     "в \"range\" нижняя граница должна быть меньше верхней"},
    {"range_empty", R"({"reduced": 0.1, "range": [1, 1]})",
     "в \"range\" нижняя граница должна быть меньше верхней"},
    {"range_without_reduced", R"({"u": 0.1, "range": [0, 1]})",
     "\"range\" указывается только с \"reduced\""},
};

class BadValueTest : public testing::TestWithParam<BadValueCase> {};

TEST_P(BadValueTest, IsRefusedNamingKeyAndFile) {
    const BadValueCase& c = GetParam();
    EXPECT_EQ(Refusal(WithKey("baro", c.value)),
              std::string("Файл неопределённостей \"Пункт 1.json\": ключ \"baro\": ") + c.reason);
}

INSTANTIATE_TEST_SUITE_P(Values, BadValueTest, testing::ValuesIn(BadValues),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UncertaintyInputs, UnknownKeyAndNonObjectRefused) {
    std::string text = WithKey("dp", R"({"u": 0.1})");
    // Position 1 is just after the opening brace, so the extra member comes first and its own
    // comma joins it to the rest. It differs from a known key by case alone, and the file still
    // holds all the required keys.
    text.insert(1, "\"Dp\": {\"u\": 1}, ");
    EXPECT_EQ(Refusal(text),
              "Файл неопределённостей \"Пункт 1.json\": ключ \"Dp\": неизвестный ключ");
    // An array is valid JSON, so this refusal concerns the kind of the root and carries no line or
    // position.
    EXPECT_EQ(Refusal("[1, 2]"),
              "Файл неопределённостей \"Пункт 1.json\": ожидался объект JSON, а не массив");
}

TEST(UncertaintyInputs, JsonFaultsRefusedWithPlace) {
    // A trailing comma on line 2.
    EXPECT_EQ(Refusal("{\n\"dp\": {\"u\": 1},}"),
              "Файл неопределённостей \"Пункт 1.json\": не JSON: строка 2, позиция 16: "
              "ожидалось имя ключа в кавычках");
    // Position 18 is the opening quote of the second "dp", so a repeated key is reported where it
    // recurs and neither value silently wins.
    EXPECT_EQ(Refusal(R"({"dp": {"u": 1}, "dp": {"u": 2}})"),
              "Файл неопределённостей \"Пункт 1.json\": не JSON: строка 1, позиция 18: "
              "ключ \"dp\" указан дважды");
    // Empty text is a syntax fault at the very start, not an empty set of inputs.
    EXPECT_EQ(Refusal(""), "Файл неопределённостей \"Пункт 1.json\": не JSON: строка 1, позиция 1: "
                           "ожидалось значение, а текст кончился");
}

TEST(UncertaintyInputs, ReadsTheExampleFileAndRefusesAMissingFile) {
    const UncertaintyInputs inputs =
        ParseUncertaintyInputs(gasflow::testing_support::EveryFormInputs, "example");
    EXPECT_EQ(inputs[Key::DiffPressure].form, Form::Reduced);
    EXPECT_EQ(inputs[Key::DiffPressure].hi, 0.25);
    EXPECT_EQ(inputs[Key::BaroPressure].form, Form::Absolute);
    EXPECT_EQ(inputs[Key::Bore].form, Form::Standard);
    EXPECT_EQ(inputs[Key::PipeDiameter].form, Form::Limit);
    // The second argument is the decimal mark, applied to the error and to the bounds of the range
    // alike.
    EXPECT_EQ(FormText(inputs[Key::DiffPressure], ','), "приведённая 0,1 % от 0…0,25");
    EXPECT_EQ(FormText(inputs[Key::Kappa], '.'), "предел 1 %");

    try {
        ReadUncertaintyInputs("/nonexistent/point.json");
        FAIL() << "a missing file was read";
    } catch (const UncertaintyInputError& e) {
        // Only the quoted path is required; the wording around it is left open.
        EXPECT_NE(std::string(e.what()).find("\"/nonexistent/point.json\""), std::string::npos)
            << e.what();
    }
}

// Some rows go beyond plain grammar. A leading UTF-8 byte order mark is accepted, 1e400 is refused
// because it exceeds the range of double, and a lone surrogate is refused because it encodes no
// character. An array as root is fine here; the demand for an object belongs to
// ParseUncertaintyInputs.
struct JsonCase {
    const char* name;
    const char* text;
    bool valid;
};

// RFC 8259 strictness.
const JsonCase JsonCases[] = {
    {"bom_and_spaces", "\xEF\xBB\xBF \n{ \"a\" : [1, -2.5e-3, true, false, null, \"x\\u0416\"] }\n",
     true},
    {"comment", "{\"a\": 1 // c\n}", false},
    {"single_quotes", "{'a': 1}", false},
    {"leading_zero", "{\"a\": 01}", false},
    {"plus_sign", "{\"a\": +1}", false},
    {"bare_point", "{\"a\": .5}", false},
    {"nan", "{\"a\": NaN}", false},
    {"huge", "{\"a\": 1e400}", false},
    {"trailing_text", "{} x", false},
    {"control_in_string", "{\"a\": \"x\ty\"}", false},
    {"lone_surrogate", "{\"a\": \"\\ud800\"}", false},
    {"nested_arrays", "[[[[1]]], []]", true},
};

class StrictJsonTest : public testing::TestWithParam<JsonCase> {};

TEST_P(StrictJsonTest, AcceptsOnlyJson) {
    const JsonCase& c = GetParam();
    if (c.valid) {
        EXPECT_NO_THROW(ParseJson(c.text));
    } else {
        // The parser throws its own type, while ParseUncertaintyInputs reports such faults as
        // UncertaintyInputError with the file's name in front.
        EXPECT_THROW(ParseJson(c.text), JsonSyntaxError);
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, StrictJsonTest, testing::ValuesIn(JsonCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The brackets are balanced, so depth is the only possible objection. 60 levels must parse and 100
// must not; the exact limit between them is not fixed here.
TEST(StrictJson, NestingIsBounded) {
    EXPECT_NO_THROW(ParseJson(std::string(60, '[') + std::string(60, ']')));
    EXPECT_THROW(ParseJson(std::string(100, '[') + std::string(100, ']')), JsonSyntaxError);
}

TEST(StrictJson, ValuesAsWritten) {
    const JsonValue v = ParseJson(R"({"a": [0.1, -2.5e-3], "b": "x\u0416\ud83d\ude00"})");
    // A fatal check, because the lookups below dereference what Find returns.
    ASSERT_EQ(v.kind, JsonValue::Kind::Object);
    // Exact comparison: the parser must produce the same double as the compiler does for the same
    // digits.
    EXPECT_EQ(v.Find("a")->items[0].number, 0.1);
    EXPECT_EQ(v.Find("a")->items[1].number, -2.5e-3);
    // U+0416 becomes two UTF-8 bytes. The pair d83d, de00 must be joined into U+1F600 and written
    // as four bytes, not as two separate three-byte sequences.
    EXPECT_EQ(v.Find("b")->text, "x\xD0\x96\xF0\x9F\x98\x80");
    // An absent member gives a null pointer, not an exception.
    EXPECT_EQ(v.Find("c"), nullptr);
}

} // namespace
