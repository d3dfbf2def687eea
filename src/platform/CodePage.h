#pragma once
// Windows-1251 (the Cyrillic ANSI code page of the data files) to and from
// UTF-8, which the program uses inside. Also the conversion of UTF-8 texts to
// file-system paths, so that Cyrillic file names work on every platform.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace gasflow::codepage {

// The length of the well-formed UTF-8 sequence at the start of `text` (which
// is not empty), 0 when its first byte starts none (a stray continuation byte,
// an overlong form, a surrogate, a code point above U+10FFFF or a cut sequence).
std::size_t Utf8SequenceLength(std::string_view text);

// True when `bytes` is well-formed UTF-8: a series of such sequences.
bool IsValidUtf8(std::string_view bytes);

// Bytes with no character in Windows-1251 (0x98) become U+FFFD.
std::string Cp1251ToUtf8(std::string_view bytes);

// Characters with no byte in Windows-1251 become '?'; so does each byte of a
// malformed UTF-8 sequence (stray, truncated, overlong, surrogate).
std::string Utf8ToCp1251(std::string_view utf8);

// A path from a UTF-8 text, and back.
std::filesystem::path PathFromUtf8(std::string_view utf8);
std::string PathToUtf8(const std::filesystem::path& path);

} // namespace gasflow::codepage
