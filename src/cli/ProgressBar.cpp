/*
 * Draws a progress line over itself with carriage returns and later blanks it. Update decides from
 * the steady clock whether a redraw is due, and `drawn_` tells Finish whether there is anything to
 * erase. Finish must be called before other text is written to the same stream, or that text lands
 * on the bar's line.
 */
#include "cli/ProgressBar.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <ostream>
#include <string>

#ifdef _WIN32
#include <io.h>
#define GASFLOW_ISATTY _isatty
#define GASFLOW_FILENO _fileno
#else
#include <unistd.h>
#define GASFLOW_ISATTY isatty
#define GASFLOW_FILENO fileno
#endif

namespace gasflow::cli {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto QuietStart = std::chrono::milliseconds(500);
constexpr auto RedrawEvery = std::chrono::milliseconds(100);
constexpr int BarWidth = 24;
constexpr std::size_t LineWidth = 78;

std::string ClockText(double seconds) {
    // Rounds to the nearest second: 3725.4 becomes 3725 and prints as 1:02:05.
    const long s = static_cast<long>(seconds + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    return text;
}

} // namespace

bool IsTerminalStderr(const std::ostream& err) {
    return &err == &std::cerr && GASFLOW_ISATTY(GASFLOW_FILENO(stderr)) != 0;
}

// Keeps the stream by reference and the unit as a bare pointer, so both must outlive the bar.
ProgressBar::ProgressBar(std::ostream& err, std::uint64_t totalBytes, const char* unit)
    : err_(err), totalBytes_(totalBytes), unit_(unit), start_(Clock::now()), lastDraw_(start_) {}

void ProgressBar::Update(std::uint64_t records, std::uint64_t bytesRead) {
    const auto now = Clock::now();
    // The redraw interval applies only once a line is on screen; the first one needs just the
    // quiet start to be over.
    if (now - start_ < QuietStart || (drawn_ && now - lastDraw_ < RedrawEvery)) {
        return;
    }
    lastDraw_ = now;
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    // Capped at 1 so that `filled` cannot exceed BarWidth and make the count of dots negative.
    const double fraction =
        totalBytes_ > 0 ? std::min(1.0, static_cast<double>(bytesRead) / totalBytes_) : 0.0;
    const int filled = static_cast<int>(fraction * BarWidth);
    std::string line(1, '[');
    line.append(static_cast<std::size_t>(filled), '#');
    line.append(static_cast<std::size_t>(BarWidth - filled), '.');
    line.append("] ");
    char numbers[160];
    const double rate = elapsed > 0 ? records / elapsed : 0;
    // The time left divides by the fraction, so it needs one above zero. After 10 s at 25 % it is
    // 10 * 0.75 / 0.25 = 30 s.
    if (totalBytes_ > 0 && fraction > 0) {
        std::snprintf(numbers, sizeof numbers, "%3.0f%% %llu %s, %.0f %s/с, осталось %s",
                      fraction * 100, static_cast<unsigned long long>(records), unit_, rate, unit_,
                      ClockText(elapsed * (1 - fraction) / fraction).c_str());
    } else {
        std::snprintf(numbers, sizeof numbers, "%llu %s, %.0f %s/с",
                      static_cast<unsigned long long>(records), unit_, rate, unit_);
    }
    line += numbers;
    err_ << '\r' << line << std::string(line.size() < LineWidth ? 8 : 0, ' ') << std::flush;
    drawn_ = true;
}

void ProgressBar::Finish() {
    if (drawn_) {
        err_ << '\r' << std::string(LineWidth, ' ') << '\r' << std::flush;
        drawn_ = false;
    }
}

} // namespace gasflow::cli
