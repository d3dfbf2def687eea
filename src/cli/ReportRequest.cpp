/*
 * Flattens a ReportRequest into a list of strings and rebuilds it from such a list. Eight fixed
 * arguments come first, then findings and blocks, each preceded by its count, and the table texts
 * take whatever remains. ReportArguments and ParseReportArguments must agree on every position, so
 * a change to one needs the same change in the other. The parser walks the variable part with the
 * index `next` and checks each count against the arguments left before it reads them, giving up
 * with nullopt at the first mismatch.
 */
#include "cli/ReportRequest.h"

#include "platform/NumberText.h"

#include <charconv>
#include <system_error>

namespace gasflow::cli {

namespace {

// Arguments before the findings.
constexpr std::size_t FixedArguments = 8;
// Arguments of one finding.
constexpr std::size_t FindingArguments = 6;

// Absence becomes an empty argument, which ParseNumber turns back into an empty optional.
std::string NumberArgument(const std::optional<double>& value) {
    if (!value) {
        return {};
    }
    return text::ShortestText(*value);
}

// An argument back as a number: empty is none; anything else must read whole.
bool ParseNumber(const std::string& text, std::optional<double>& value) {
    if (text.empty()) {
        value.reset();
        return true;
    }
    double number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // Reading must also end at the end of the text, so "1.5x" is refused instead of being taken as
    // 1.5.
    if (error != std::errc() || end != text.data() + text.size()) {
        return false;
    }
    value = number;
    return true;
}

// `value` may already have been changed when this returns false, so callers must use it only on
// success.
bool ParseInteger(const std::string& text, long long& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

} // namespace

std::vector<std::string> ReportArguments(const ReportRequest& request) {
    std::string calculated;
    if (request.calculatedAt) {
        // Whole seconds only: a fraction of a second does not survive the round trip.
        calculated = std::to_string(std::chrono::duration_cast<std::chrono::seconds>(
                                        request.calculatedAt->time_since_epoch())
                                        .count());
    }
    // The parser reads these by position, args[0] to args[7], and FixedArguments must equal their
    // number.
    std::vector<std::string> args{request.outputPath,
                                  request.templatePath,
                                  request.messagePath,
                                  std::string(1, request.input.separator),
                                  request.input.paramFileName,
                                  request.input.standardText,
                                  calculated,
                                  request.findings ? std::to_string(request.findings->size())
                                                   : std::string("-")};
    // An empty list still differs from none: it is sent as "0" and comes back as a present list
    // without findings, whereas "-" comes back as no list.
    if (request.findings) {
        for (const limits::Finding& f : *request.findings) {
            args.insert(args.end(), {f.code, limits::SeverityCode(f.severity), f.quantity,
                                     f.message, NumberArgument(f.value), NumberArgument(f.limit)});
        }
    }
    // The mark is left out when there are no blocks, and the parser then takes the next argument
    // as the first table text.
    if (!request.input.blocks.empty()) {
        args.push_back(BlocksMark);
        args.push_back(std::to_string(request.input.blocks.size()));
        for (const report::ReportBlock& block : request.input.blocks) {
            args.push_back(block.title);
            args.push_back(std::to_string(block.rows.size()));
            for (const auto& row : block.rows) {
                args.push_back(std::to_string(row.size()));
                for (const report::BlockCell& cell : row) {
                    // The leading letter keeps a text such as "12" apart from the number 12, and
                    // keeps the argument of an empty text from being empty itself.
                    std::string arg(1, cell.number ? 'n' : 't');
                    arg += cell.number ? text::ShortestText(*cell.number) : cell.text;
                    args.push_back(std::move(arg));
                }
            }
        }
    }
    // Must stay last: these have no count of their own, so nothing after them could be told apart.
    args.insert(args.end(), request.input.tableTexts.begin(), request.input.tableTexts.end());
    return args;
}

std::optional<ReportRequest> ParseReportArguments(const std::vector<std::string>& args) {
    // The size is tested first, which makes the fixed indices below valid, args[3] in this same
    // condition included.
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
    if (!args[6].empty()) {
        long long seconds = 0;
        // Only a time the clock can hold: beyond about ±292 years from 1970
        // its count of nanoseconds would overflow.
        constexpr long long MaxSeconds = std::chrono::duration_cast<std::chrono::seconds>(
                                             std::chrono::system_clock::duration::max())
                                             .count();
        if (!ParseInteger(args[6], seconds) || seconds > MaxSeconds || seconds < -MaxSeconds) {
            return std::nullopt;
        }
        request.calculatedAt = std::chrono::system_clock::time_point(std::chrono::seconds(seconds));
    }
    std::size_t next = FixedArguments;
    if (args[7] != "-") {
        long long count = 0;
        // Dividing the arguments left, rather than multiplying the count, cannot overflow however
        // large the count is. With 20 left, 20 / 6 allows at most 3 findings. The negative test
        // must precede the cast to unsigned.
        if (!ParseInteger(args[7], count) || count < 0 ||
            static_cast<unsigned long long>(count) > (args.size() - next) / FindingArguments) {
            return std::nullopt;
        }
        request.findings.emplace();
        for (long long i = 0; i < count; ++i, next += FindingArguments) {
            limits::Finding f;
            f.code = args[next];
            if (args[next + 1] == "warning") {
                f.severity = limits::Severity::Warning;
            } else if (args[next + 1] == "info") {
                f.severity = limits::Severity::Info;
            } else {
                return std::nullopt;
            }
            f.quantity = args[next + 2];
            f.message = args[next + 3];
            if (!ParseNumber(args[next + 4], f.value) || !ParseNumber(args[next + 5], f.limit)) {
                return std::nullopt;
            }
            request.findings->push_back(std::move(f));
        }
    }
    // The bound is needed because the list may end right after the findings, with no blocks and no
    // table texts.
    if (next < args.size() && args[next] == BlocksMark) {
        ++next;
        // A count, read at `next`, that the arguments left can hold.
        const auto count = [&args, &next](std::size_t& value) {
            long long n = 0;
            // `next` is known to be inside the list before the subtraction, so it cannot wrap
            // below zero. With 10 arguments and `next` at 6, at most 3 items may follow the count.
            if (next >= args.size() || !ParseInteger(args[next], n) || n < 0 ||
                static_cast<unsigned long long>(n) > args.size() - next - 1) {
                return false;
            }
            value = static_cast<std::size_t>(n);
            ++next;
            return true;
        };
        std::size_t blocks = 0;
        if (!count(blocks)) {
            return std::nullopt;
        }
        for (std::size_t b = 0; b < blocks; ++b) {
            report::ReportBlock block;
            std::size_t rows = 0;
            // The count of blocks ensures only one argument per block, but a block takes at least
            // two, so its title has to be checked for again.
            if (next >= args.size()) {
                return std::nullopt;
            }
            block.title = args[next++];
            if (!count(rows)) {
                return std::nullopt;
            }
            for (std::size_t r = 0; r < rows; ++r) {
                std::size_t cells = 0;
                if (!count(cells)) {
                    return std::nullopt;
                }
                std::vector<report::BlockCell> row;
                // No bound check is needed here: `count` has ensured one argument for each cell of
                // this row.
                for (std::size_t c = 0; c < cells; ++c, ++next) {
                    const std::string& a = args[next];
                    if (a.empty() || (a[0] != 'n' && a[0] != 't')) {
                        return std::nullopt;
                    }
                    report::BlockCell cell;
                    if (a[0] == 't') {
                        cell.text = a.substr(1);
                    } else if (!ParseNumber(a.substr(1), cell.number) || !cell.number) {
                        return std::nullopt;
                    }
                    row.push_back(std::move(cell));
                }
                block.rows.push_back(std::move(row));
            }
            request.input.blocks.push_back(std::move(block));
        }
    }
    // `next` is at most the list's length here, so a list that ends early gives an empty set of
    // table texts.
    request.input.tableTexts.assign(args.begin() + static_cast<std::ptrdiff_t>(next), args.end());
    return request;
}

} // namespace gasflow::cli
