#include "platform/JsonText.h"

#include <cstdio>

namespace gasflow::text {

namespace {

// The length of the well-formed UTF-8 sequence at the start of `text`, 0 when
// its first byte starts none (a stray continuation byte, an overlong form, a
// surrogate, a code point above U+10FFFF or a cut sequence).
std::size_t Utf8SequenceLength(std::string_view text) {
    const auto byte = [&text](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF; // the allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong form
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogate
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;  // no overlong form
        high = lead == 0xF4 ? 0x8F : 0xBF; // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (text.size() < length || byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (std::size_t k = 2; k < length; ++k) {
        if ((byte(k) & 0xC0u) != 0x80u) {
            return 0;
        }
    }
    return length;
}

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
        const std::size_t length = Utf8SequenceLength(text.substr(i));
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
