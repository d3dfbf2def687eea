#include "platform/JsonText.h"
#include "platform/CodePage.h"

#include <cstdio>

namespace gasflow::text {

namespace {

// The JSON string body of valid UTF-8 text: quotes, backslashes and control
// characters escaped.
std::string EscapedValidText(std::string_view text) {
    std::string json;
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
    return json;
}

} // namespace

std::string JsonString(std::string_view text) {
    // Well-formed UTF-8 sequences are copied; every other byte (a name in a
    // legacy code page, a cut sequence) is written as the escape of the lone
    // surrogate U+DC80..U+DCFF, the "surrogateescape" convention, so that the
    // line stays valid UTF-8 and a reader can restore the bytes.
    std::string json;
    json.reserve(text.size() + 2);
    json += '"';
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t length = codepage::Utf8SequenceLength(text.substr(i));
        if (length > 0) {
            json += EscapedValidText(text.substr(i, length));
            i += length;
            continue;
        }
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\udc%02x", static_cast<unsigned char>(text[i]));
        json += escaped;
        ++i;
    }
    json += '"';
    return json;
}

} // namespace gasflow::text
