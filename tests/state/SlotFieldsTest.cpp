// The labels of the parameter vector's slots, and the text that names a field
// holding NaN or an infinity.

#include "state/SlotFields.h"

#include <gtest/gtest.h>

#include "support/CaseNames.h"

#include <limits>
#include <ostream>
#include <string>

namespace {

using gasflow::testing_support::PrintTo; // test cases print as their names

using namespace gasflow::state;

struct NameCase {
    const char* name;
    int slot;
    std::string label; // as the calculation window labels the field
};

class SlotNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(SlotNameTest, IsTheFieldsLabel) {
    const NameCase& c = GetParam();
    EXPECT_EQ(SlotName(c.slot), c.label);
}

const NameCase kNameCases[] = {
    {"Bore", slot::Bore, "Внутренний диаметр диафрагмы, мм"},
    {"Nitrogen", slot::Nitrogen, "Содержание азота, мол. %"},
    {"CarbonDioxide", slot::CarbonDioxide, "Содержание углекислого газа, мол. %"},
    {"GaugePressureUnit", slot::GaugePressureUnit, "Единица избыточного давления"},
    {"Standard", slot::Standard, "Стандарт расчёта"},
    {"UnusedSlot", 20, ""},
    {"SavedMark", slot::SavedMark1, ""},
};

INSTANTIATE_TEST_SUITE_P(Slots, SlotNameTest, testing::ValuesIn(kNameCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SlotFields, EveryUsedSlotIsFoundByItsName) {
    for (const SlotField& field : UsedSlotFields()) {
        EXPECT_STREQ(SlotName(field.slot), field.name) << field.slot;
    }
}

TEST(SlotFields, NonFiniteFieldTextNamesTheFieldAndTheValue) {
    const SlotField period{slot::Period, SlotName(slot::Period)};
    EXPECT_EQ(NonFiniteFieldText(period, -std::numeric_limits<double>::infinity()),
              "поле «Период измерения» содержит не конечное число (-INF)");
}

} // namespace
