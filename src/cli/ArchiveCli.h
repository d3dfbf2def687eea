#pragma once
// gasflow-calc archive: the recalculation of a measurement archive over one
// parameter file, from the command line.

#include <iosfwd>
#include <string>
#include <vector>

namespace gasflow::cli {

// Runs "gasflow-calc archive ..." on `args` (the words after "archive").
// `localeSeparator` is the decimal separator unless --decimal-separator
// gives another. Output goes to `out` (or the --out file), messages, the CSV
// totals and the progress bar to `err`; the progress bar only when
// `errIsTerminal`. Returns 0 when every record was computed, 1 when some were
// excluded, 2 when the parameter file or the archive cannot be read, 64 for
// a wrong command line.
int RunArchiveCli(const std::vector<std::string>& args, char localeSeparator, std::ostream& out,
                  std::ostream& err, bool errIsTerminal);

} // namespace gasflow::cli
