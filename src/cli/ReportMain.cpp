// gasflow-report: writes the spreadsheet report for gasflow-calc --report.
// gasflow-calc runs it with the report's input as arguments (ReportRequest.h),
// so that libzip and pugixml are loaded only when a report is asked for. On
// failure the error's text goes to the message file and the status is 2.

#include "cli/ProgramArguments.h"
#include "cli/ReportRequest.h"
#include "files/Report.h"
#include "files/ReportStamp.h"
#include "platform/CodePage.h"

#include <exception>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    using namespace gasflow;
    const std::vector<std::string> args = cli::ProgramArguments(argc, argv);
    const std::optional<cli::ReportRequest> request = cli::ParseReportArguments(args);
    if (!request) {
        std::cerr << "gasflow-report: run by gasflow-calc --report, not by itself\n";
        return cli::ReportUsage;
    }
    try {
        report::ReportInput input = request->input;
        if (request->calculatedAt) {
            input.calculated = report::LocalMoment(*request->calculatedAt);
        }
        report::WriteReportFile(input, request->templatePath,
                                codepage::PathFromUtf8(request->outputPath), request->findings);
    } catch (const std::exception& e) {
        std::ofstream message(codepage::PathFromUtf8(request->messagePath), std::ios::binary);
        message << e.what();
        return cli::ReportFailed;
    }
    return cli::ReportOk;
}
