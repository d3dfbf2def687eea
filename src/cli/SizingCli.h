#pragma once
// gasflow-calc size, dp and range: the inverse problems of an orifice meter
// over one parameter file, from the command line.

#include <iosfwd>
#include <string>
#include <vector>

namespace gasflow::cli {

// True for the words that start a sizing command: "size", "dp", "range".
bool IsSizingCommand(const std::string& word);

// Runs "gasflow-calc <command> ..." on `args` (the words after the command).
// `localeSeparator` is the decimal separator unless --decimal-separator gives
// another. Results go to `out`, messages to `err`. Returns 0 when the problem
// was solved, 1 when it has no solution or the file's inputs were refused
// (the message says why), 2 when the parameter file cannot be read or the
// calculation failed, 3 with --strict when the answer lies beyond a limit of
// application, 64 for a wrong command line.
int RunSizingCli(const std::string& command, const std::vector<std::string>& args,
                 char localeSeparator, std::ostream& out, std::ostream& err);

// The usage text of "gasflow-calc <command> --help".
std::string SizingUsage(const std::string& command);

} // namespace gasflow::cli
