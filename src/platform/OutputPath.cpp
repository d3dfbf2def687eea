/*
 * Decides which file a write to a given output path would really replace, and refuses the path
 * with a FileError when that file must not be replaced. CheckOutputPath first follows the links
 * and tests the file type, then compares the target with each non-empty input. Nothing is created
 * or changed here, and refusals quote the output path as the caller gave it, not the link's
 * target.
 */
#include "platform/OutputPath.h"

#include "platform/CodePage.h"
#include "platform/Errors.h"

#include <cerrno>
#include <string>
#include <system_error>

namespace gasflow::platform {

namespace fs = std::filesystem;

namespace {

// Links followed before a chain counts as endless (the Linux kernel's bound).
constexpr int MaxLinks = 40;

[[noreturn]] void CannotWrite(const fs::path& output, const std::string& reason, int code) {
    throw FileError("Cannot write file \"" + codepage::PathToUtf8(output) + "\". " + reason, code);
}

// `path` made absolute, with every existing link and "." or ".." resolved;
// the missing tail kept as written.
fs::path Resolved(const fs::path& path) {
    std::error_code ec;
    fs::path resolved = fs::weakly_canonical(path, ec);
    if (ec) {
        resolved = fs::absolute(path, ec).lexically_normal();
    }
    return resolved;
}

} // namespace

fs::path OutputTarget(const fs::path& output) {
    fs::path current = output;
    // The bound is inclusive: after 40 links the last pass still tests what they lead to, so only
    // a 41st link ends in the error.
    for (int links = 0; links <= MaxLinks; ++links) {
        std::error_code ec;
        const fs::file_status status = fs::symlink_status(current, ec);
        // A missing path also lands here, so a dangling link yields the name it points to.
        if (ec || !fs::is_symlink(status)) {
            return current;
        }
        const fs::path next = fs::read_symlink(current, ec);
        if (ec) {
            CannotWrite(output, ec.message(), ec.value());
        }
        // A relative link counts from the folder holding the link, not from the working directory:
        // /a/x -> b gives /a/b.
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    const std::error_code loop = std::make_error_code(std::errc::too_many_symbolic_link_levels);
    CannotWrite(output, loop.message(), loop.value());
}

fs::path RequireRegularOutput(const fs::path& output) {
    const fs::path target = OutputTarget(output);
    std::error_code ec;
    const fs::file_status status = fs::status(target, ec);
    if (fs::is_directory(status)) {
        CannotWrite(output, "It is a folder", EISDIR);
    }
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        CannotWrite(output, "Not a regular file (a FIFO, a device or a socket)", EINVAL);
    }
    return target;
}

bool SameFile(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    if (fs::equivalent(a, b, ec) && !ec) {
        return true;
    }
    // Reached also when a file does not exist yet and so has no identity to compare; then the
    // resolved paths decide.
    return Resolved(OutputTarget(a)) == Resolved(OutputTarget(b));
}

fs::path CheckOutputPath(const fs::path& output, const std::vector<fs::path>& inputs) {
    const fs::path target = RequireRegularOutput(output);
    for (const fs::path& input : inputs) {
        if (!input.empty() && SameFile(target, input)) {
            CannotWrite(output, "It is the input file \"" + codepage::PathToUtf8(input) + "\"",
                        EEXIST);
        }
    }
    return target;
}

} // namespace gasflow::platform
