#pragma once
// What a benchmark's printout says about where it ran: the processor, the
// processors the process may run on (its pinning, as set by taskset) and the
// number of repetitions; and the minimum and maximum over the repetitions
// beside Google Benchmark's mean, median and deviation.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#ifdef __linux__
#include <sched.h>
#endif

namespace benchctx {

// Repetitions of every benchmark of the programs that use this header.
inline constexpr int Repetitions = 15;

inline std::string ProcessorName() {
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    while (std::getline(cpuinfo, line)) {
        if (line.rfind("model name", 0) == 0) {
            const auto colon = line.find(':');
            return colon == std::string::npos ? line : line.substr(colon + 2);
        }
    }
    return "unknown";
}

// The processors this process may run on, "0" when pinned to the first one.
inline std::string Pinning() {
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        std::string list;
        const int all = static_cast<int>(std::thread::hardware_concurrency());
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &set)) {
                if (!list.empty()) {
                    list += ',';
                }
                list += std::to_string(cpu);
            }
        }
        const bool pinned = CPU_COUNT(&set) < all;
        return list + (pinned ? " (pinned, of " : " (not pinned, all ") + std::to_string(all) +
               " processors)";
    }
#endif
    return "unknown";
}

inline void AddContext() {
    benchmark::AddCustomContext("machine", ProcessorName());
    benchmark::AddCustomContext("processors allowed", Pinning());
    benchmark::AddCustomContext("repetitions", std::to_string(Repetitions));
}

inline double Smallest(const std::vector<double>& v) {
    return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
}
inline double Largest(const std::vector<double>& v) {
    return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
}

// Repetitions with mean, median, deviation, min and max only.
inline void Repeated(benchmark::internal::Benchmark* b) {
    b->Repetitions(Repetitions)
        ->ReportAggregatesOnly(true)
        ->ComputeStatistics("min", Smallest)
        ->ComputeStatistics("max", Largest);
}

} // namespace benchctx
