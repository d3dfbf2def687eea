#pragma once
// The command line and the executable's path of a program of this
// installation, as UTF-8 texts on every platform.

#include <string>
#include <vector>

namespace gasflow::cli {

// The arguments without the program name. On Windows they come from the
// wide-character command line: argv holds the ANSI code page, which has no
// letters for most file names outside it.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// The path of the running executable: the operating system's record of it
// where there is one, otherwise argv[0].
std::string ExecutablePath(const char* argv0);

} // namespace gasflow::cli
