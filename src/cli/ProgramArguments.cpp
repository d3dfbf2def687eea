/*
 * Gets the arguments and the executable's path from the operating system and returns them as text,
 * with one implementation of each function for Windows and one for other systems.
 */
#include "cli/ProgramArguments.h"

#include "platform/CodePage.h"

#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <windows.h>

#include <shellapi.h>
#endif

namespace gasflow::cli {

#ifdef _WIN32
std::vector<std::string> ProgramArguments(int, char**) {
    std::vector<std::string> args;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) {
        // A failed split looks the same to the caller as a command line without arguments.
        return args;
    }
    for (int i = 1; i < count; ++i) {
        args.push_back(gasflow::codepage::PathToUtf8(std::filesystem::path(wide[i])));
    }
    // The array and its strings are one allocation, so a single LocalFree releases them all.
    LocalFree(wide);
    return args;
}

std::string ExecutablePath(const char* argv0) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return argv0 != nullptr ? std::string(argv0) : std::string();
        }
        // A truncated path fills the buffer and returns its full size, so only a smaller length
        // proves the path complete; otherwise the buffer doubles and the call is repeated.
        if (length < path.size()) {
            path.resize(length);
            return gasflow::codepage::PathToUtf8(std::filesystem::path(path));
        }
        path.resize(path.size() * 2);
    }
}
#else
std::vector<std::string> ProgramArguments(int argc, char** argv) {
    // With argc of 0 there is no program name to skip, and both ends of the range coincide.
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

std::string ExecutablePath(const char* argv0) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && !self.empty()) {
        return gasflow::codepage::PathToUtf8(self);
    }
    return argv0 != nullptr ? std::string(argv0) : std::string();
}
#endif

} // namespace gasflow::cli
