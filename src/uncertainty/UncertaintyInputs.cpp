/*
 * Turns the JSON text of an uncertainty file into an array of entries indexed by key, and writes
 * such an array back as JSON or single entries as display text. Reading goes from file bytes to a
 * JSON tree, then a check of the top-level names, then one form per key. The first fault throws,
 * so a caller gets either a complete set or an exception. One name table links array index,
 * enumerator and file name for both reading and writing.
 */
#include "uncertainty/UncertaintyInputs.h"

#include "platform/CodePage.h"
#include "platform/NumberText.h"
#include "platform/RegularFile.h"
#include "uncertainty/StrictJson.h"

#include <cmath>

namespace gasflow::uncertainty {

namespace {

// Indexed by the numeric value of Key, so the order here must follow the enumerators; a swap would
// still compile and attach entries to the wrong quantity. Case matters: "d20" is index 4 and "D20"
// is index 5.
constexpr std::array<const char*, KeyCount> KeyNames{"dp",    "p", "baro", "t",  "d20",  "D20",
                                                     "rho_c", "K", "Ksh",  "Kp", "kappa"};

// An input file is a few hundred bytes; anything beyond this is no such file.
constexpr std::size_t MaxFileBytes = 1 << 20;

double NonNegativeNumber(const JsonValue& value, const std::string& fileName,
                         const std::string& key, const char* member) {
    // The kind is tested first because `number` stays 0 for other kinds: without this test the
    // string "0.5" would be taken as zero.
    if (value.kind != JsonValue::Kind::Number) {
        throw UncertaintyInputError(fileName, key,
                                    std::string("\"") + member + "\" должно быть числом, а не " +
                                        KindName(value.kind));
    }
    // Zero is accepted.
    if (!std::isfinite(value.number) || value.number < 0) {
        throw UncertaintyInputError(
            fileName, key, std::string("\"") + member + "\" должно быть неотрицательным числом");
    }
    return value.number;
}

// Walks all members before judging them, so "range" may stand before or after "reduced". {"range":
// [0, 1.6], "reduced": 0.1} gives one form with x = 0.1, lo = 0, hi = 1.6.
FormEntry ReadForm(const JsonValue& value, const std::string& fileName, const std::string& key) {
    if (value.kind != JsonValue::Kind::Object) {
        throw UncertaintyInputError(fileName, key,
                                    std::string("ожидался объект с одной формой "
                                                "({\"u\"}, {\"limit\"}, {\"reduced\", \"range\"} "
                                                "или {\"absolute\"}), а не ") +
                                        KindName(value.kind));
    }
    FormEntry entry;
    int forms = 0;
    const JsonValue* range = nullptr;
    for (const auto& [name, member] : value.members) {
        if (name == "u") {
            entry.form = Form::Standard;
        } else if (name == "limit") {
            entry.form = Form::Limit;
        } else if (name == "reduced") {
            entry.form = Form::Reduced;
        } else if (name == "absolute") {
            entry.form = Form::Absolute;
        } else if (name == "range") {
            // The range accompanies a form and is not one itself, so it skips the count. Whether
            // it was allowed is decided after the loop, when the form is known.
            range = &member;
            continue;
        } else {
            throw UncertaintyInputError(fileName, key, "неизвестная форма \"" + name + "\"");
        }
        // A second form overwrites the first in `entry`, but the count of 2 then refuses the whole
        // value, so no mixture is returned.
        ++forms;
        entry.x = NonNegativeNumber(member, fileName, key, name.c_str());
    }
    if (forms != 1) {
        throw UncertaintyInputError(fileName, key,
                                    forms == 0 ? "не указана форма неопределённости"
                                               : "указано больше одной формы неопределённости");
    }
    if (entry.form == Form::Reduced) {
        if (range == nullptr) {
            throw UncertaintyInputError(fileName, key,
                                        "для приведённой погрешности нужен \"range\": [lo, hi]");
        }
        // The size is checked before the items are indexed; the order of these conditions matters.
        if (range->kind != JsonValue::Kind::Array || range->items.size() != 2 ||
            range->items[0].kind != JsonValue::Kind::Number ||
            range->items[1].kind != JsonValue::Kind::Number) {
            throw UncertaintyInputError(fileName, key,
                                        "\"range\" должен быть парой чисел [lo, hi]");
        }
        entry.lo = range->items[0].number;
        entry.hi = range->items[1].number;
        // Equal bounds are refused too: a reduced limit is a percentage of hi − lo, and [5, 5]
        // would turn it into zero. Negative bounds such as [-50, 50] pass.
        if (!(entry.lo < entry.hi)) {
            throw UncertaintyInputError(fileName, key,
                                        "в \"range\" нижняя граница должна быть меньше верхней");
        }
    } else if (range != nullptr) {
        throw UncertaintyInputError(fileName, key, "\"range\" указывается только с \"reduced\"");
    }
    return entry;
}

std::string Number(double value, char separator) {
    return text::ShortestText(value, separator);
}

} // namespace

const char* KeyName(Key key) {
    return KeyNames[static_cast<std::size_t>(key)];
}

const char* FormName(Form form) {
    switch (form) {
    case Form::Standard:
        return "u";
    case Form::Limit:
        return "limit";
    case Form::Reduced:
        return "reduced";
    case Form::Absolute:
        return "absolute";
    }
    // Reached only by a value outside the enumerators.
    return "";
}

// An empty key means the fault concerns the file as a whole, and the key part is left out of the
// message.
UncertaintyInputError::UncertaintyInputError(const std::string& fileName, const std::string& key,
                                             const std::string& reason)
    : Error("Файл неопределённостей \"" + fileName + "\"" +
            (key.empty() ? std::string() : ": ключ \"" + key + "\"") + ": " + reason),
      key_(key) {}

UncertaintyInputs ParseUncertaintyInputs(std::string_view text, const std::string& fileName) {
    JsonValue root;
    try {
        root = ParseJson(text);
    } catch (const JsonSyntaxError& e) {
        // The position of the syntax error survives only inside the text of what(), as this error
        // type has no line or column of its own.
        throw UncertaintyInputError(fileName, "", std::string("не JSON: ") + e.what());
    }
    if (root.kind != JsonValue::Kind::Object) {
        throw UncertaintyInputError(
            fileName, "", std::string("ожидался объект JSON, а не ") + KindName(root.kind));
    }
    // Unknown names are looked for before missing ones, so a misspelt "kapa" is reported as such
    // and not as a missing "kappa".
    for (const auto& [name, member] : root.members) {
        bool known = false;
        for (const char* k : KeyNames) {
            known = known || name == k;
        }
        if (!known) {
            throw UncertaintyInputError(fileName, name, "неизвестный ключ");
        }
    }
    UncertaintyInputs inputs;
    inputs.fileName = fileName;
    for (std::size_t i = 0; i < KeyCount; ++i) {
        // Entries are read in table order whatever the order in the file, so with several faulty
        // keys the first in the table is reported.
        const JsonValue* value = root.Find(KeyNames[i]);
        if (value == nullptr) {
            throw UncertaintyInputError(fileName, KeyNames[i], "ключ не указан");
        }
        inputs.entries[i] = ReadForm(*value, fileName, KeyNames[i]);
    }
    return inputs;
}

UncertaintyInputs ReadUncertaintyInputs(const std::string& path) {
    std::string bytes;
    try {
        bytes = platform::ReadWholeFile(codepage::PathFromUtf8(path), MaxFileBytes);
    } catch (const FileError& e) {
        // The derived type lets a caller tell an unreadable file from refused contents; a handler
        // for it must stand before one for UncertaintyInputError.
        throw UncertaintyFileError(path, "", e.what());
    }
    return ParseUncertaintyInputs(bytes, path);
}

// Writes the numbers without checking them, and leaves out fileName. A reduced entry for "dp"
// becomes "dp": {"reduced": 0.1, "range": [0, 1.6]}.
std::string UncertaintyInputsJson(const UncertaintyInputs& inputs) {
    std::string out = "{\n";
    for (std::size_t i = 0; i < KeyCount; ++i) {
        const FormEntry& e = inputs.entries[i];
        out += "  \"";
        out += KeyNames[i];
        out += "\": {";
        switch (e.form) {
        case Form::Standard:
            out += "\"u\": " + text::ShortestText(e.x);
            break;
        case Form::Limit:
            out += "\"limit\": " + text::ShortestText(e.x);
            break;
        case Form::Reduced:
            out += "\"reduced\": " + text::ShortestText(e.x) + ", \"range\": [" +
                   text::ShortestText(e.lo) + ", " + text::ShortestText(e.hi) + "]";
            break;
        case Form::Absolute:
            out += "\"absolute\": " + text::ShortestText(e.x);
            break;
        }
        // JSON allows no trailing comma, and the strict reader would refuse one, so the last key
        // gets none.
        out += i + 1 < KeyCount ? "},\n" : "}\n";
    }
    out += "}\n";
    return out;
}

// The absolute form shows no unit, because an entry does not know which quantity it belongs to.
std::string FormText(const FormEntry& entry, char separator) {
    switch (entry.form) {
    case Form::Standard:
        return "u = " + Number(entry.x, separator) + " %";
    case Form::Limit:
        return "предел " + Number(entry.x, separator) + " %";
    case Form::Reduced:
        return "приведённая " + Number(entry.x, separator) + " % от " +
               Number(entry.lo, separator) + "…" + Number(entry.hi, separator);
    case Form::Absolute:
        return "абсолютная " + Number(entry.x, separator);
    }
    return "";
}

} // namespace gasflow::uncertainty
