#pragma once
// gasflow-calc: the flow calculation of parameter files from the command line,
// for scripts and batch work. Each file is opened as the window's Open command
// does and calculated as its button "РАСЧЁТ РАСХОДА" does, one file after
// another, each from a fresh calculation state.

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace gasflow::cli {

// Exit statuses.
inline constexpr int ExitOk = 0;       // every file calculated
inline constexpr int ExitRefused = 1;  // a calculation refused its inputs (none failed)
inline constexpr int ExitError = 2;    // a file could not be opened or a calculation failed
inline constexpr int ExitWarnings = 3; // with --strict: every file calculated, but a
                                       // result lies beyond a limit of application
inline constexpr int ExitUsage = 64;   // the command line is wrong

// Runs the program on `args` (without the program name). `executablePath`
// (UTF-8) locates the data folders (state/DataFolders.h); `localeSeparator` is the
// decimal separator used unless --decimal-separator gives another. Results
// go to `out`, messages and warnings to `err`. Returns the exit status.
int RunCli(const std::vector<std::string>& args, const std::string& executablePath,
           char localeSeparator, std::ostream& out, std::ostream& err);

// The decimal separator of the user's locale (LC_NUMERIC from the
// environment), ',' when the locale gives none of one byte. Leaves the
// process's numeric locale as "C".
char LocaleDecimalSeparator();

// The usage text of --help.
std::string UsageText();

// The two data folders that the program at `executablePath` (UTF-8) uses
// here and now, as --help ends with them.
std::string FoldersText(const std::string& executablePath);

} // namespace gasflow::cli
