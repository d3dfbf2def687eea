"""The machine lines that every benchmark script prints first: the processor
and the processors the script may run on (its pinning)."""

import os


def machine():
    try:
        with open("/proc/cpuinfo", encoding="utf-8") as cpuinfo:
            for line in cpuinfo:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return "unknown"


def print_machine():
    allowed = ",".join(map(str, sorted(os.sched_getaffinity(0))))
    print(f"machine: {machine()}")
    print(f"processors allowed: {allowed} of {os.cpu_count()}")


if __name__ == "__main__":
    print_machine()
