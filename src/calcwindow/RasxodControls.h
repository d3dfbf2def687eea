#pragma once
// What the calculation window's units share about its input controls: the
// program's calculation state, the slot each edit and list edits, the
// lists' change handlers and small key tests. Used by Rasxod.cpp (the form's
// build-up and wiring) and RasxodInputs.cpp (the controls' handlers) only.

#include "calcwindow/ProgramCalcState.h"
#include "calcwindow/Rasxod.h"
#include "flow/SteelTables.h"
#include "state/ProgramState.h"

#include <QtGlobal>

#include <array>
#include <span>

namespace gasflow::calcwindow::controls {

// The state the window works on: the program's one calculation state.
inline calc::CalcState& Program() {
    return ProgramCalcState();
}

// The steel table of the standard in slot 93: GOST 8.586's when the slot holds
// 1, GOST 8.563's for any other value.
inline std::span<const flow::SteelRow> CurrentSteelTable() {
    return Program().ParamVector[state::slot::Standard] == 1.0 ? flow::SteelTable8586
                                                               : flow::SteelTable8563;
}

// Either Enter key.
inline bool IsEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// The plate's and the pipe's steel lists, the two that take a typed name.
inline bool IsSteelList(int n) {
    return n == 2 || n == 3;
}

// The slot that each input edit (1 .. 13) and each list (1 .. 10) edits.
inline constexpr std::array<int, 14> EditSlot{-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
inline constexpr std::array<int, 11> ComboSlot{-1,
                                               state::slot::TappingKind,
                                               state::slot::PlateSteel,
                                               state::slot::PipeSteel,
                                               state::slot::DiffPressureUnit,
                                               state::slot::GaugePressureUnit,
                                               state::slot::BaroPressureUnit,
                                               state::slot::TemperatureUnit,
                                               state::slot::PeriodUnit,
                                               state::slot::Method,
                                               state::slot::Standard};

// The lists' change handlers, indexed by the list's number.
using ListChangeHandler = void (TFormR::*)();
inline constexpr std::array<ListChangeHandler, 11> ComboChangeHandlers{nullptr,
                                                                       &TFormR::ComboBox1Change,
                                                                       &TFormR::ComboBox2Change,
                                                                       &TFormR::ComboBox3Change,
                                                                       &TFormR::ComboBox4Change,
                                                                       &TFormR::ComboBox5Change,
                                                                       &TFormR::ComboBox6Change,
                                                                       &TFormR::ComboBox7Change,
                                                                       &TFormR::ComboBox8Change,
                                                                       &TFormR::ComboBox9Change,
                                                                       &TFormR::ComboBox10Change};

} // namespace gasflow::calcwindow::controls
