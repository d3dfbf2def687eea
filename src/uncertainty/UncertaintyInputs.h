#pragma once
// The uncertainty inputs of one measuring point: for each measured or model
// quantity, the one form in which its uncertainty was entered, as read from
// the point's JSON file (UTF-8). Every key is required.
//
//   {"u": x}                       relative standard uncertainty [%], used as is
//   {"limit": x}                   limit of permissible error [% of the reading]
//   {"reduced": x, "range": [lo, hi]}  limit [% of the span hi − lo], the range in
//                                  the parameter file's unit of the quantity
//   {"absolute": x}                limit in the parameter file's unit of the
//                                  quantity (°C and K alike for `t`)
//
// A limit is taken as a rectangular distribution of half-width equal to it
// (GUM 4.3.7): its standard uncertainty is the limit / √3. The reading of
// `t` is the absolute temperature in K for every form (a "u" or "limit" of
// t is relative to T in K); the readings of K, Ksh, Kp and kappa are the
// values the calculation computed.

#include "platform/Errors.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace gasflow::uncertainty {

// The keys of the file, in this order everywhere.
enum class Key : std::size_t {
    DiffPressure,    // "dp", Δp as entered
    GaugePressure,   // "p", the gauge pressure as entered
    BaroPressure,    // "baro", the barometric pressure as entered
    Temperature,     // "t", the temperature as entered (°C or K)
    Bore,            // "d20", d at 20 °C [mm]
    PipeDiameter,    // "D20", D at 20 °C [mm]
    DensityStd,      // "rho_c", ρс [kg/m³]
    Compressibility, // "K", K from the method and the composition
    Roughness,       // "Ksh", Кш
    Edge,            // "Kp", Кп
    Kappa,           // "kappa", κ
};
inline constexpr std::size_t KeyCount = 11;

// The key's name in the file ("dp", "p", ...).
const char* KeyName(Key key);

enum class Form {
    Standard, // "u"
    Limit,    // "limit"
    Reduced,  // "reduced" with "range"
    Absolute, // "absolute"
};

// The form's name in the file ("u", "limit", "reduced", "absolute").
const char* FormName(Form form);

struct FormEntry {
    Form form = Form::Standard;
    double x = 0;  // the number entered (% or the quantity's unit)
    double lo = 0; // the range of a reduced limit
    double hi = 0;

    // True for the three limit forms: a rectangular distribution.
    bool IsLimit() const { return form != Form::Standard; }
};

struct UncertaintyInputs {
    std::array<FormEntry, KeyCount> entries;
    // The file the inputs were read from, as the user named it (UTF-8).
    std::string fileName;

    const FormEntry& operator[](Key key) const { return entries[static_cast<std::size_t>(key)]; }
    FormEntry& operator[](Key key) { return entries[static_cast<std::size_t>(key)]; }
};

// An uncertainty input that cannot be taken. what() names the file and, where
// one is at fault, the key: «Файл неопределённостей "F": ключ "dp": ...».
class UncertaintyInputError : public Error {
public:
    UncertaintyInputError(const std::string& fileName, const std::string& key,
                          const std::string& reason);
    const std::string& key() const noexcept { return key_; }

private:
    std::string key_;
};

// The inputs file itself could not be read (missing, no regular file, too
// large): the same text, kept apart from a file whose contents are refused.
class UncertaintyFileError : public UncertaintyInputError {
public:
    using UncertaintyInputError::UncertaintyInputError;
};

// The inputs in `text` (the contents of the file `fileName`). Refuses, with
// an UncertaintyInputError naming the key: a text that is no JSON object, a
// missing key, an unknown key, a value that is not an object with exactly
// one form, a number that is negative or not finite, a range that is not two
// numbers with lo < hi, "range" without "reduced".
UncertaintyInputs ParseUncertaintyInputs(std::string_view text, const std::string& fileName);

// The inputs in the file at `path` (UTF-8). A file that cannot be read is
// refused with an UncertaintyFileError naming it.
UncertaintyInputs ReadUncertaintyInputs(const std::string& path);

// The inputs as JSON text, in the file's format (keys in order, one a line),
// numbers written shortest round trip.
std::string UncertaintyInputsJson(const UncertaintyInputs& inputs);

// One form as entered, for the budget's readers: "u = 0.1 %", "предел 0.25 %",
// "приведённая 0.1 % от 0…1.6", "абсолютная 0.2"; `separator` is the
// decimal separator.
std::string FormText(const FormEntry& entry, char separator);

} // namespace gasflow::uncertainty
