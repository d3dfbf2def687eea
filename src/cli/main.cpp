// gasflow-calc: the command-line calculator over the calculation core.

#include "cli/CalcCli.h"
#include "platform/CodePage.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

namespace {

// The path of this executable: the operating system's record of it where
// there is one, otherwise argv[0].
std::string ExecutablePath(const char* argv0) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && !self.empty()) {
        return gasflow::codepage::PathToUtf8(self);
    }
    return argv0 != nullptr ? std::string(argv0) : std::string();
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const char separator = gasflow::cli::LocaleDecimalSeparator();
    return gasflow::cli::RunCli(args, ExecutablePath(argc > 0 ? argv[0] : nullptr), separator,
                                std::cout, std::cerr);
}
