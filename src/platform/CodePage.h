#pragma once
// Windows-1251 (the Cyrillic ANSI code page of the data files) to and from
// UTF-8, which the program uses inside. Also the conversion of UTF-8 texts to
// file-system paths, so that Cyrillic file names work on every platform.

#include <filesystem>
#include <string>
#include <string_view>

namespace gasflow::codepage {

// Bytes with no character in Windows-1251 (0x98) become U+FFFD.
std::string Cp1251ToUtf8(std::string_view bytes);

// Characters with no byte in Windows-1251 become '?'; so does each byte of a
// malformed UTF-8 sequence (stray, truncated, overlong, surrogate).
std::string Utf8ToCp1251(std::string_view utf8);

// A path from a UTF-8 text, and back.
std::filesystem::path PathFromUtf8(std::string_view utf8);
std::string PathToUtf8(const std::filesystem::path& path);

} // namespace gasflow::codepage
