#pragma once
// Texts as JSON string literals, for the command line's and the archive's
// JSON lines.

#include <string>
#include <string_view>

namespace gasflow::text {

// `text` (UTF-8) as a JSON string literal, quotes included: '"', '\\' and the
// control characters escaped; well-formed UTF-8 sequences copied; every other
// byte (a name in a legacy code page, a cut sequence) written as the escape
// of the lone surrogate U+DC80..U+DCFF, one per byte, the "surrogateescape"
// convention, so that the line stays valid UTF-8 and a reader can restore the
// bytes.
std::string JsonString(std::string_view text);

// The same literal appended to `out`.
void AppendJsonString(std::string& out, std::string_view text);

} // namespace gasflow::text
