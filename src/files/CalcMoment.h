#pragma once
// The moment a calculation ran, as a local date and time to the second.

namespace gasflow::report {

struct CalcMoment {
    int year = 0;
    int month = 0; // 1 … 12
    int day = 0;   // 1 … 31
    int hour = 0;
    int minute = 0;
    int second = 0;
};

} // namespace gasflow::report
