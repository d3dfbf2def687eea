/*
 * Starts a child program, blocks until it ends and returns its exit status. On Windows the
 * arguments are quoted for one command line; elsewhere they travel as an array and need no
 * quoting. Failures to start or to wait go through CannotRun, which attaches the system's error
 * text and code.
 */
#include "cli/RunProgram.h"

#include "platform/CodePage.h"
#include "platform/Errors.h"

#include <cerrno>
#include <cstdint>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <process.h>
#else
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
extern char** environ;
#endif

namespace gasflow::cli {

namespace {

[[noreturn]] void CannotRun(const std::filesystem::path& program, int code) {
    throw FileError("Cannot run \"" + codepage::PathToUtf8(program) + "\". " +
                        std::generic_category().message(code),
                    code);
}

#ifdef _WIN32
// One argument as the C runtime of the started program splits its command
// line: in double quotes, with backslashes doubled before a quote and quotes
// escaped.
std::wstring Quoted(const std::wstring& arg) {
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // A quote after n backslashes gets 2n + 1 of them: the pairs read back as n and the odd
        // one escapes the quote. So a\"b becomes "a\\\"b".
        if (c == L'"') {
            quoted.append(2 * backslashes + 1, L'\\');
        } else {
            quoted.append(backslashes, L'\\');
        }
        backslashes = 0;
        quoted += c;
    }
    quoted.append(2 * backslashes, L'\\');
    quoted += L'"';
    return quoted;
}
#endif

} // namespace

std::filesystem::path SiblingProgram(const std::string& executablePath, const std::string& name) {
#ifdef _WIN32
    const std::string file = name + ".exe";
#else
    const std::string& file = name;
#endif
    return codepage::PathFromUtf8(executablePath).parent_path() / codepage::PathFromUtf8(file);
}

int RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args) {
#ifdef _WIN32
    std::vector<std::wstring> quoted{Quoted(program.wstring())};
    for (const std::string& arg : args) {
        quoted.push_back(Quoted(codepage::PathFromUtf8(arg).wstring()));
    }
    // These pointers reach into `quoted`, which must not change until the call returns.
    std::vector<const wchar_t*> argv;
    for (const std::wstring& q : quoted) {
        argv.push_back(q.c_str());
    }
    argv.push_back(nullptr);
    // Cleared so that a value left by an earlier call is not reported as the reason.
    errno = 0;
    const intptr_t status = _wspawnv(_P_WAIT, program.c_str(), argv.data());
    if (status == -1) {
        CannotRun(program, errno != 0 ? errno : ENOENT);
    }
    return static_cast<int>(status);
#else
    const std::string path = program.string();
    std::vector<std::string> all{path};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : all) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn returns the error number itself, and it does not search PATH.
    const int started = posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ);
    if (started != 0) {
        CannotRun(program, started);
    }
    int status = 0;
    // A signal handled by this process can interrupt the wait while the child still runs, so EINTR
    // means wait again.
    while (waitpid(pid, &status, 0) == -1) {
        if (errno != EINTR) {
            CannotRun(program, errno);
        }
    }
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        const char* name = strsignal(signal);
        throw FileError("\"" + codepage::PathToUtf8(program) + "\" was stopped by signal " +
                            std::to_string(signal) +
                            (name != nullptr ? " (" + std::string(name) + ")" : std::string()),
                        EINTR);
    }
    if (!WIFEXITED(status)) {
        CannotRun(program, EINTR);
    }
    return WEXITSTATUS(status);
#endif
}

} // namespace gasflow::cli
