// gasflow-calc: the command-line calculator over the calculation core.

#include "cli/CalcCli.h"
#include "platform/CodePage.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include <shellapi.h>
#endif

namespace {

#ifdef _WIN32
// The command line as UTF-8 texts (without the program name), from its
// wide-character form: argv holds the ANSI code page, which has no letters
// for most file names outside it.
std::vector<std::string> Arguments(int, char**) {
    std::vector<std::string> args;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) {
        return args;
    }
    for (int i = 1; i < count; ++i) {
        args.push_back(gasflow::codepage::PathToUtf8(std::filesystem::path(wide[i])));
    }
    LocalFree(wide);
    return args;
}

// The path of this executable, UTF-8.
std::string ExecutablePath(const char* argv0) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return argv0 != nullptr ? std::string(argv0) : std::string();
        }
        if (length < path.size()) {
            path.resize(length);
            return gasflow::codepage::PathToUtf8(std::filesystem::path(path));
        }
        path.resize(path.size() * 2);
    }
}
#else
std::vector<std::string> Arguments(int argc, char** argv) {
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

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
#endif

} // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    // The output is UTF-8; a console shows it as such.
    SetConsoleOutputCP(CP_UTF8);
#endif
    const std::vector<std::string> args = Arguments(argc, argv);
    const char separator = gasflow::cli::LocaleDecimalSeparator();
    return gasflow::cli::RunCli(args, ExecutablePath(argc > 0 ? argv[0] : nullptr), separator,
                                std::cout, std::cerr);
}
