/*
 * Builds JSON text by plain concatenation, passing codes and messages through JsonString and
 * optional numbers through JsonNumber, which writes an absent one as null.
 */
#include "cli/FindingsJson.h"

#include "platform/JsonText.h"
#include "platform/NumberText.h"

namespace gasflow::cli {

std::string JsonNumber(const std::optional<double>& value) {
    if (!value) {
        return "null";
    }
    return text::ShortestText(*value);
}

std::string JsonFindings(const std::vector<limits::Finding>& findings) {
    std::string json = "[";
    for (const limits::Finding& f : findings) {
        // Only the opening bracket is there before the first finding, so a longer text means a
        // comma is due.
        json += json.size() > 1 ? ", " : "";
        json += "{\"code\": " + text::JsonString(f.code) + ", \"severity\": \"" +
                limits::SeverityCode(f.severity) +
                "\", \"message\": " + text::JsonString(f.message) +
                ", \"value\": " + JsonNumber(f.value) + ", \"limit\": " + JsonNumber(f.limit) + "}";
    }
    return json + "]";
}

} // namespace gasflow::cli
