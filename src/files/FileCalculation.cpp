#include "files/FileCalculation.h"

#include "files/ParamFile.h"
#include "platform/Errors.h"
#include "run/CalcRun.h"

namespace gasflow::files {

FileOutcome CalculateFile(calc::CalcState& state, const std::string& path, char separator) {
    try {
        if (!Open(state, path, separator)) {
            throw FileError(IoErrorText(2), 2);
        }
    } catch (const FileError& e) {
        return FileOutcome{"error", "file", e.what(), true, false, {}};
    } catch (const Error& e) {
        // A file whose contents the window could not show.
        return FileOutcome{"error", "bad-file", e.what(), true, false, {}};
    }
    return CalculateOpened(state, separator);
}

FileOutcome CalculateOpened(calc::CalcState& state, char separator, bool writeListings) {
    FileOutcome result;
    calc::RunOptions options;
    options.separator = separator;
    options.writeListings = writeListings;
    // The method's text is kept in the outcome and written with the others.
    options.reportMethodError = [](const std::string&) {};
    const calc::RunOutcome outcome = calc::RunCalculation(state, options);
    result.reason = calc::ReasonCode(outcome);
    switch (outcome.status) {
    case calc::RunStatus::Ok:
        result.status = "ok";
        result.tableShown = true;
        result.findings = outcome.findings;
        break;
    case calc::RunStatus::Refused:
        result.status = "refused";
        result.hasMessage = true;
        // The method's own text is what the user sees when it refuses.
        result.message = calc::ShownMessage(outcome);
        result.tableShown = true;
        break;
    case calc::RunStatus::Error:
        result.status = "error";
        result.hasMessage = true;
        result.message = outcome.message;
        break;
    }
    return result;
}

} // namespace gasflow::files
