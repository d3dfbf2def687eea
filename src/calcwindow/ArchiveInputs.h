#pragma once
// The inputs an archive's recalculation used, listed for the heads of its
// exports: where they come from (the parameter file, or «несохранённые
// данные» when the window's inputs were not saved), the program's version,
// and the parameter values as the window's lists and edits name them.

#include "run/CalcState.h"

#include <string>
#include <utility>
#include <vector>

namespace gasflow::calcwindow {

// The name of inputs that differ from every file: they were not saved.
inline constexpr const char* UnsavedInputsName = "несохранённые данные";

// Rows {name, value}: «Файл параметров», «Программа», then the geometry, the
// steels, the standard, the tapping, the compressibility method, ρс, N₂,
// CO₂, the barometric pressure and the period with their units, and the
// units of the archive's measured values. Numbers as the shortest texts that
// read back exactly, with `separator`.
std::vector<std::pair<std::string, std::string>>
ArchiveInputRows(const calc::CalcState& base, const std::string& sourceName, char separator);

} // namespace gasflow::calcwindow
