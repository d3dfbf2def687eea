#include "cli/ReportRequest.h"

namespace gasflow::cli {

namespace {
// Arguments before the table rows.
constexpr std::size_t FixedArguments = 6;
} // namespace

std::vector<std::string> ReportArguments(const ReportRequest& request) {
    std::vector<std::string> args{
        request.outputPath,          request.templatePath,
        request.messagePath,         std::string(1, request.input.separator),
        request.input.paramFileName, request.input.standardText};
    args.insert(args.end(), request.input.tableTexts.begin(), request.input.tableTexts.end());
    return args;
}

std::optional<ReportRequest> ParseReportArguments(const std::vector<std::string>& args) {
    if (args.size() < FixedArguments || args[3].size() != 1) {
        return std::nullopt;
    }
    ReportRequest request;
    request.outputPath = args[0];
    request.templatePath = args[1];
    request.messagePath = args[2];
    request.input.separator = args[3][0];
    request.input.paramFileName = args[4];
    request.input.standardText = args[5];
    request.input.tableTexts.assign(args.begin() + FixedArguments, args.end());
    return request;
}

} // namespace gasflow::cli
