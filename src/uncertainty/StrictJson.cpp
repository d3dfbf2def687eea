/*
 * Reads one JSON text into a tree of values by recursive descent and refuses whatever departs from
 * the grammar, including repeated keys. A single cursor moves forward through the text: each
 * reading method starts on the first character of its construct and leaves the cursor just behind
 * the last. Objects and arrays call back into the general value reader with a depth one greater.
 * An error is thrown as an exception that carries the place of the cursor, so no partial tree is
 * returned.
 */
#include "uncertainty/StrictJson.h"

#include <charconv>
#include <cstdint>
#include <system_error>

namespace gasflow::uncertainty {

namespace {

// Bounds the recursion, and with it the stack a deeply nested text can use. The outermost value
// has depth 0; one at depth 65 is refused.
constexpr int MaxDepth = 64;

// Holds only a view of the text, which must stay alive until Document returns. One parser reads
// one document.
class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {
        // A UTF-8 byte order mark is passed over, since it would otherwise count as an unexpected
        // character.
        if (text_.substr(0, 3) == "\xEF\xBB\xBF") {
            pos_ = 3;
        }
    }

    JsonValue Document() {
        SkipSpace();
        JsonValue value = Value(0);
        SkipSpace();
        // A text holds exactly one value: "1 2" fails here at the 2.
        if (pos_ != text_.size()) {
            Fail("лишний текст после значения");
        }
        return value;
    }

private:
    // Finds line and column by counting again from the start, so the normal path keeps no position
    // but pos_. The cursor must stand on the offending place before the call. Columns count bytes
    // from 1: a Cyrillic letter in UTF-8 moves the column by two.
    [[noreturn]] void Fail(const std::string& what) const {
        std::size_t line = 1;
        std::size_t column = 1;
        for (std::size_t i = 0; i < pos_ && i < text_.size(); ++i) {
            if (text_[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        throw JsonSyntaxError(what, line, column);
    }

    bool AtEnd() const { return pos_ >= text_.size(); }
    // The '\0' returned at the end matches none of the characters the grammar looks for, so
    // callers may compare without testing for the end first.
    char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }

    // These four characters are all the white space JSON allows; isspace would accept more and
    // depend on the locale.
    void SkipSpace() {
        while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r')) {
            ++pos_;
        }
    }

    void Expect(char c, const char* what) {
        // AtEnd tells the '\0' that Peek gives at the end from a real NUL byte in the text.
        if (Peek() != c || AtEnd()) {
            Fail(what);
        }
        ++pos_;
    }

    // Chooses the reader by the first character alone. The caller skips the white space before it.
    JsonValue Value(int depth) {
        if (depth > MaxDepth) {
            Fail("слишком глубокая вложенность");
        }
        if (AtEnd()) {
            Fail("ожидалось значение, а текст кончился");
        }
        const char c = Peek();
        if (c == '{') {
            return Object(depth);
        }
        if (c == '[') {
            return Array(depth);
        }
        if (c == '"') {
            JsonValue v;
            v.kind = JsonValue::Kind::String;
            v.text = String();
            return v;
        }
        if (c == '-' || (c >= '0' && c <= '9')) {
            return Number();
        }
        JsonValue v;
        if (Word("true")) {
            v.kind = JsonValue::Kind::Boolean;
            v.boolean = true;
        } else if (Word("false")) {
            v.kind = JsonValue::Kind::Boolean;
        } else if (Word("null")) {
            v.kind = JsonValue::Kind::Null;
        } else {
            Fail("ожидалось значение");
        }
        return v;
    }

    // Moves the cursor only on a match, so alternatives can be tried in turn. It compares a
    // prefix: in "truex" the word matches, and the x is refused by whoever reads on.
    bool Word(std::string_view word) {
        if (text_.substr(pos_, word.size()) != word) {
            return false;
        }
        pos_ += word.size();
        return true;
    }

    JsonValue Object(int depth) {
        JsonValue v;
        v.kind = JsonValue::Kind::Object;
        ++pos_; // '{'
        SkipSpace();
        if (Peek() == '}') {
            ++pos_;
            return v;
        }
        // After a comma the loop asks for another key, so a trailing comma as in {"a":1,} is an
        // error.
        for (;;) {
            SkipSpace();
            if (Peek() != '"') {
                Fail("ожидалось имя ключа в кавычках");
            }
            const std::size_t keyPos = pos_;
            std::string key = String();
            // The search goes through the members read so far, so its cost grows with the square
            // of the number of keys. The cursor goes back to the key's opening quote to make the
            // error point there.
            if (v.Find(key) != nullptr) {
                pos_ = keyPos;
                Fail("ключ \"" + key + "\" указан дважды");
            }
            SkipSpace();
            Expect(':', "ожидалось «:» после ключа");
            SkipSpace();
            JsonValue member = Value(depth + 1);
            v.members.push_back(JsonMember{std::move(key), std::move(member)});
            SkipSpace();
            if (Peek() == ',') {
                ++pos_;
                continue;
            }
            Expect('}', "ожидалось «,» или «}»");
            return v;
        }
    }

    JsonValue Array(int depth) {
        JsonValue v;
        v.kind = JsonValue::Kind::Array;
        ++pos_; // '['
        SkipSpace();
        if (Peek() == ']') {
            ++pos_;
            return v;
        }
        for (;;) {
            SkipSpace();
            // After a comma a value must follow, so [1,] fails inside Value on the bracket.
            v.items.push_back(Value(depth + 1));
            SkipSpace();
            if (Peek() == ',') {
                ++pos_;
                continue;
            }
            Expect(']', "ожидалось «,» или «]»");
            return v;
        }
    }

    // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
    JsonValue Number() {
        // The grammar is checked by hand first and the text converted afterwards, because
        // from_chars alone would also take forms JSON forbids, such as "1." or "inf".
        const std::size_t start = pos_;
        auto digits = [this] {
            const std::size_t from = pos_;
            while (!AtEnd() && Peek() >= '0' && Peek() <= '9') {
                ++pos_;
            }
            return pos_ - from;
        };
        if (Peek() == '-') {
            ++pos_;
        }
        // A leading zero ends the integer part. In "01" the number is 0, and the 1 left over is
        // refused by the caller.
        if (Peek() == '0') {
            ++pos_;
        } else if (digits() == 0) {
            Fail("ожидалась цифра");
        }
        if (Peek() == '.') {
            ++pos_;
            if (digits() == 0) {
                Fail("ожидалась цифра после точки");
            }
        }
        if (Peek() == 'e' || Peek() == 'E') {
            ++pos_;
            if (Peek() == '+' || Peek() == '-') {
                ++pos_;
            }
            if (digits() == 0) {
                Fail("ожидалась цифра порядка");
            }
        }
        JsonValue v;
        v.kind = JsonValue::Kind::Number;
        const char* first = text_.data() + start;
        const char* last = text_.data() + pos_;
        // from_chars ignores the locale, so the point is the decimal sign everywhere. The cursor
        // returns to the number's start before a range error, as for 1e99999.
        const auto [end, ec] = std::from_chars(first, last, v.number);
        if (ec != std::errc() || end != last) {
            pos_ = start;
            Fail("число вне диапазона");
        }
        return v;
    }

    // Reads exactly four digits, most significant first: "0416" gives 0x416. At the end of the
    // text Peek's '\0' is no digit, so a cut escape fails here.
    unsigned Hex4() {
        unsigned code = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = Peek();
            unsigned digit = 0;
            if (c >= '0' && c <= '9') {
                digit = static_cast<unsigned>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                digit = static_cast<unsigned>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                digit = static_cast<unsigned>(c - 'A' + 10);
            } else {
                Fail("ожидались четыре шестнадцатеричные цифры после \\u");
            }
            code = code * 16 + digit;
            ++pos_;
        }
        return code;
    }

    // The leading byte tells the length and each further byte carries six bits. Code 0x416 takes
    // the two-byte branch: 0xC0 | 0x10 = 0xD0, then 0x80 | 0x16 = 0x96. Surrogates must be joined
    // or refused before the call.
    static void AppendUtf8(std::string& out, std::uint32_t code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    // Serves both keys and string values; the cursor must be on the opening quote.
    std::string String() {
        ++pos_; // '"'
        std::string out;
        for (;;) {
            if (AtEnd()) {
                Fail("строка не закрыта кавычкой");
            }
            const char c = text_[pos_];
            if (c == '"') {
                ++pos_;
                return out;
            }
            // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative
            // there and be taken for control characters.
            if (static_cast<unsigned char>(c) < 0x20) {
                Fail("управляющий символ в строке");
            }
            if (c != '\\') {
                out += c;
                ++pos_;
                continue;
            }
            ++pos_;
            const char e = Peek();
            // At the end of the text this step goes one past it; the default branch steps back
            // before failing.
            ++pos_;
            switch (e) {
            case '"':
            case '\\':
            case '/':
                out += e;
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                std::uint32_t code = Hex4();
                // A high surrogate needs a second escape directly behind it. If none follows, Word
                // leaves the cursor alone and the next branch refuses the code, as it does a lone
                // low surrogate.
                if (code >= 0xD800 && code < 0xDC00 && Word("\\u")) {
                    const unsigned low = Hex4();
                    if (low < 0xDC00 || low >= 0xE000) {
                        Fail("непарный суррогат в \\u");
                    }
                    // Each half gives ten bits: D83D and DE00 make 0x10000 + 0xF400 + 0x200 =
                    // 0x1F600.
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                } else if (code >= 0xD800 && code < 0xE000) {
                    Fail("непарный суррогат в \\u");
                }
                AppendUtf8(out, code);
                break;
            }
            default:
                --pos_;
                Fail("недопустимая escape-последовательность");
            }
        }
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

} // namespace

// The place goes into the message and is also kept as numbers.
JsonSyntaxError::JsonSyntaxError(const std::string& what, std::size_t line, std::size_t column)
    : Error("строка " + std::to_string(line) + ", позиция " + std::to_string(column) + ": " + what),
      line_(line), column_(column) {}

// Compares names exactly and returns null when the key is absent. The pointer refers into members,
// so it is valid only while that list is unchanged.
const JsonValue* JsonValue::Find(std::string_view key) const {
    for (const auto& [name, value] : members) {
        if (name == key) {
            return &value;
        }
    }
    return nullptr;
}

const char* KindName(JsonValue::Kind kind) {
    switch (kind) {
    case JsonValue::Kind::Null:
        return "null";
    case JsonValue::Kind::Boolean:
        return "логическое значение";
    case JsonValue::Kind::Number:
        return "число";
    case JsonValue::Kind::String:
        return "строка";
    case JsonValue::Kind::Array:
        return "массив";
    case JsonValue::Kind::Object:
        return "объект";
    }
    // Reached only for a value outside the enumeration.
    return "";
}

JsonValue ParseJson(std::string_view text) {
    return Parser(text).Document();
}

} // namespace gasflow::uncertainty
