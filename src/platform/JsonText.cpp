#include "platform/JsonText.h"
#include "platform/CodePage.h"

#include <cstdio>

namespace gasflow::text {

namespace {

// The JSON string body of valid UTF-8 text, appended to `json`: quotes,
// backslashes and control characters escaped.
void AppendEscapedValidText(std::string& json, std::string_view text) {
    for (char c : text) {
        switch (c) {
        case '"':
            json += "\\\"";
            break;
        case '\\':
            json += "\\\\";
            break;
        case '\n':
            json += "\\n";
            break;
        case '\r':
            json += "\\r";
            break;
        case '\t':
            json += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
                json += escaped;
            } else {
                json += c;
            }
        }
    }
}

} // namespace

void AppendJsonString(std::string& json, std::string_view text) {
    // Well-formed UTF-8 sequences are copied; every other byte (a name in a
    // legacy code page, a cut sequence) is written as the escape of the lone
    // surrogate U+DC80..U+DCFF, the "surrogateescape" convention, so that the
    // line stays valid UTF-8 and a reader can restore the bytes. Plain ASCII
    // runs are taken whole.
    json += '"';
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            std::size_t end = i + 1;
            while (end < text.size()) {
                const auto d = static_cast<unsigned char>(text[end]);
                if (d < 0x20 || d >= 0x7F || d == '"' || d == '\\') {
                    break;
                }
                ++end;
            }
            json.append(text.substr(i, end - i));
            i = end;
            continue;
        }
        const std::size_t length = codepage::Utf8SequenceLength(text.substr(i));
        if (length > 0) {
            AppendEscapedValidText(json, text.substr(i, length));
            i += length;
            continue;
        }
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\udc%02x", c);
        json += escaped;
        ++i;
    }
    json += '"';
}

std::string JsonString(std::string_view text) {
    std::string json;
    json.reserve(text.size() + 2);
    AppendJsonString(json, text);
    return json;
}

} // namespace gasflow::text
