#pragma once
// The calculation of one parameter file as gasflow-calc reports it: the file
// opened as the window's Open command does, calculated as its button
// "РАСЧЁТ РАСХОДА" does, and the outcome told by status, reason code and
// message. The command line and the Python module both report from it, so
// their texts are the same by construction.

#include "limits/ApplicationLimits.h"
#include "run/CalcState.h"

#include <string>
#include <vector>

namespace gasflow::files {

// One file's outcome.
struct FileOutcome {
    const char* status = "ok";    // "ok", "refused" or "error"
    const char* reason = nullptr; // calc::ReasonCode, "file" or "bad-file"; nullptr for ok
    std::string message;          // the user's text (when hasMessage)
    bool hasMessage = false;
    bool tableShown = false;               // rows 2 to 40 and the volume text hold the outcome
    std::vector<limits::Finding> findings; // of an ok calculation
};

// Opens the parameter file at `path` (UTF-8) into `state` and calculates it.
// A file that cannot be opened or read is an error with reason "file"; a file
// whose contents the window could not show, "bad-file".
FileOutcome CalculateFile(calc::CalcState& state, const std::string& path, char separator);

// Calculates the parameter vector already in `state` (ParamFileOpen set).
// `writeListings` false: the steel listing files are left alone.
FileOutcome CalculateOpened(calc::CalcState& state, char separator, bool writeListings = true);

} // namespace gasflow::files
