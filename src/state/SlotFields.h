#pragma once
// The slots of the parameter vector that the calculation window shows and the
// calculation reads, each with the name of its field as the window labels it.
// A value that is no finite number (NaN, an infinity) in one of them cannot be
// shown as a number, nor calculated with.

#include "state/ProgramState.h"

#include <optional>
#include <span>
#include <string>

namespace gasflow::state {

struct SlotField {
    int slot;
    const char* name; // the field's label, UTF-8
};

// The slots the window shows and the run reads, in slot order.
std::span<const SlotField> UsedSlotFields();

// The label of the used slot `slot`; empty for a slot the window does not show.
const char* SlotName(int slot);

// The first used slot of `vector` whose value is NaN or an infinity.
std::optional<SlotField> FirstNonFiniteSlot(const ParamVectorType& vector);

// "NAN", "INF" or "-INF" for a non-finite value.
std::string NonFiniteText(double value);

// "поле «<label>» содержит не конечное число (<NonFiniteText(value)>)" for the
// field `field` that holds the non-finite `value`.
std::string NonFiniteFieldText(const SlotField& field, double value);

} // namespace gasflow::state
