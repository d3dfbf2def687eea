#pragma once
// Number texts: the general format G(n), the fixed format F(P, D), and the
// conversions of a text to a number. The decimal separator is always an
// argument (the window passes the user's locale separator), never the
// process's C locale.

#include <string>
#include <string_view>

namespace gasflow::text {

// G(n): the value rounded to `digits` significant digits (half up on the exact
// decimal expansion of the value); fixed notation when 0.0001 <= |value| and the
// integer part has at most `digits` digits, otherwise scientific ("1,234E-5",
// "3E20"); no trailing zeros; "0" for zero. "NAN", "INF" and "-INF" for values
// that are no finite number.
std::string FormatGeneral(long double value, int digits, char separator);
// The same text made the long way: its digits always taken from the value's
// full decimal expansion and written one position at a time. FormatGeneral
// takes them from 64-bit integers where those hold them and writes them in
// runs, and must give this text for every value.
std::string FormatGeneralByExpansion(long double value, int digits, char separator);

// F(P, D): at most `precision` significant digits and `decimals` decimals,
// whichever keeps fewer, rounded half up; written with exactly `decimals`
// decimals ("24,00", "0,13"; no separator when `decimals` is 0), or in exponent
// form when the integer part needs more than `precision` digits ("7,2E02",
// "1E003": the exponent has at least `decimals` digits when `decimals` <= 4).
std::string FormatFixed(long double value, int precision, int decimals, char separator);

// The shortest text that reads back as exactly `value`, with a point and the
// exponent as std::to_chars writes them ("0.1", "13558.5108", "1e+300", "-0").
// For machine-read outputs: JSON, the report's cells, arguments between programs.
std::string ShortestText(double value);
// The same with `separator` for the decimal point ("3600", "13558,5108",
// "1,5e-07"): for the numbers a user reads, such as the archive's outputs.
std::string ShortestText(double value, char separator);
// The same texts appended to `out`.
void AppendShortestText(std::string& out, double value);
void AppendShortestText(std::string& out, double value, char separator);

// The text-to-number conversion of the Enter key: optional blanks (spaces)
// around it, optional sign, digits with the separator (at least one digit, on
// either side of it: "1," and ",5" convert), optional exponent E or e with
// optional sign and at least one digit; the result is the double nearest to
// the decimal text.
// Throws ConversionError "'%s' is not a valid floating point value" (the text
// as given) for anything else, and for a value too large for a double; a value
// too small for a double becomes zero.
double TextToFloat(std::string_view text, char separator);

// The text-to-integer conversion: optional blanks (spaces) around it, optional
// sign, decimal digits, within the range of int. Throws ConversionError
// "'%s' is not a valid integer value" (the text as given).
int TextToInteger(std::string_view text);

// A selection slot read as an integer: the slot written in G(15) and read back
// as a decimal integer (2.0 gives 2; 1.5 throws "'1,5' is not a valid integer value").
int SlotToInteger(double slot, char separator);

// The selected index that a selection slot shows in its drop-down list: the
// slot rounded to 2 significant digits, written in the general format G(2) and
// read back as an integer. 1.04 gives 1, 12.5 gives 13; a value that is no
// whole number from -99 to 99 at two digits throws the integer ConversionError
// with that text (1.5: "'1,5' is not a valid integer value"; 100: "'1E2' ...").
int DisplayIndex(double slot, char separator);

} // namespace gasflow::text
