#pragma once
// Number texts: the general format G(n), the fixed format F(P, D), and the
// conversions of a text to a number. The decimal separator is always an
// argument (the window passes the user's locale separator), never the
// process's C locale.

#include <string>
#include <string_view>

namespace gasflow::text {

// G(n): the value rounded to `digits` significant digits; fixed notation when
// 0.0001 <= |value| and the integer part has at most `digits` digits, otherwise
// scientific ("1,234E-5", "3E20"); no trailing zeros; "0" for zero.
std::string FormatGeneral(long double value, int digits, char separator);

// F(P, D): at most `precision` significant digits and `decimals` decimals,
// written with exactly `decimals` decimals ("24,00", "0,13"), or in exponent
// form when the integer part needs more than `precision` digits ("7,2E02").
std::string FormatFixed(long double value, int precision, int decimals, char separator);

// The text-to-number conversion of the Enter key: optional blanks, optional
// sign, digits with the separator, optional exponent. Throws ConversionError
// "'%s' is not a valid floating point value".
double TextToFloat(std::string_view text, char separator);

// The text-to-integer conversion: optional blanks, optional sign, decimal
// digits. Throws ConversionError "'%s' is not a valid integer value".
int TextToInteger(std::string_view text);

// A selection slot read as an integer: the slot written in G(15) and read back
// as a decimal integer (2.0 gives 2; 1.5 throws "'1,5' is not a valid integer value").
int SlotToInteger(double slot, char separator);

} // namespace gasflow::text
