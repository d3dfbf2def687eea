#pragma once
// A one-line progress bar on a terminal: records done, rate, time left.
// It appears only once a job has run for half a second, and is erased at the end.

#include <chrono>
#include <cstdint>
#include <iosfwd>

namespace gasflow::cli {

// True when `err` is the process's standard error and that is a terminal,
// where a progress bar can be drawn.
bool IsTerminalStderr(const std::ostream& err);

class ProgressBar {
public:
    // `totalBytes` is the size of the input (0 when unknown: no time left is
    // shown); `unit` names what is counted ("зап." for records).
    ProgressBar(std::ostream& err, std::uint64_t totalBytes, const char* unit = "зап.");

    // Redraws the line, at most ten times a second.
    void Update(std::uint64_t records, std::uint64_t bytesRead);

    // Erases the line if one was drawn.
    void Finish();

private:
    std::ostream& err_;
    std::uint64_t totalBytes_;
    const char* unit_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastDraw_;
    bool drawn_ = false;
};

} // namespace gasflow::cli
