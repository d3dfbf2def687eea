#pragma once
// The steel listing's bytes depend only on the steel table, the temperature
// and the decimal separator. A run over many parameter files at one
// temperature formats the same 25 or 41 lines again and again; this keeps the
// last text formatted on each thread and hands it back while those three
// stay the same.

#include "flow/SteelTables.h"

#include <span>
#include <string>

namespace gasflow::flow {

// SteelListingText(table, T, separator), formatted again only when the table,
// the bits of T or the separator differ from the previous call on this
// thread. The reference stays valid until the thread's next call.
const std::string& CachedSteelListingText(std::span<const SteelRow> table, double T,
                                          char separator);

} // namespace gasflow::flow
