// gasflow-calc: the command-line calculator over the calculation core.

#include "cli/CalcCli.h"
#include "cli/ProgramArguments.h"

#include <iostream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#endif

int main(int argc, char** argv) {
#ifdef _WIN32
    // The output is UTF-8; a console shows it as such.
    SetConsoleOutputCP(CP_UTF8);
#else
    // A reader that goes away (a closed pipe) is a write error like a full
    // disk: reported with exit status 2, not a silent death by signal.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    const std::vector<std::string> args = gasflow::cli::ProgramArguments(argc, argv);
    const char separator = gasflow::cli::LocaleDecimalSeparator();
    return gasflow::cli::RunCli(args, gasflow::cli::ExecutablePath(argc > 0 ? argv[0] : nullptr),
                                separator, std::cout, std::cerr);
}
