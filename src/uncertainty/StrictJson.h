#pragma once
// A small strict JSON reader (RFC 8259) for the uncertainty input files: the
// core has no other. Objects, arrays, numbers, strings, true, false, null;
// nothing else is accepted (no comments, no trailing commas, no NaN), a key
// given twice in one object is refused, and the nesting is bounded.

#include "platform/Errors.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gasflow::uncertainty {

// A text that is no JSON: what() says what was expected, and where (line and
// column, counted from 1, columns in bytes).
class JsonSyntaxError : public Error {
public:
    JsonSyntaxError(const std::string& what, std::size_t line, std::size_t column);
    std::size_t line() const noexcept { return line_; }
    std::size_t column() const noexcept { return column_; }

private:
    std::size_t line_;
    std::size_t column_;
};

struct JsonMember;

struct JsonValue {
    enum class Kind { Null, Boolean, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    double number = 0; // the nearest double to the number as written
    std::string text;  // a string's value, UTF-8
    std::vector<JsonValue> items;
    std::vector<JsonMember> members; // in the order written

    // The member `key` of an object, nullptr when it has none.
    const JsonValue* Find(std::string_view key) const;
};

// One member of an object. A struct of its own rather than a std::pair: a
// pair may not be instantiated while JsonValue is still incomplete.
struct JsonMember {
    std::string key;
    JsonValue value;
};

// The name of a kind as a message says it ("число", "объект", ...).
const char* KindName(JsonValue::Kind kind);

// The one value that `text` (UTF-8, a byte-order mark allowed) holds.
// Throws JsonSyntaxError. A number beyond the range of a double is refused.
JsonValue ParseJson(std::string_view text);

} // namespace gasflow::uncertainty
