// Number and date text conversions used everywhere in the program.
// Number text always uses "." as the decimal separator, whatever the locale.
#pragma once

#include <cstdint>
#include <ctime>
#include <stdexcept>
#include <string>
#include <string_view>

// Raised where a text that must be a number is not one.
class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Text to number. Leading and trailing blanks are allowed; an exponent is
// accepted by the float readers. The throwing forms raise ConversionError.
double StrToFloat(std::string_view text);
bool TryStrToFloat(std::string_view text, double& value);
int32_t StrToInt(std::string_view text);          // decimal, optional sign; "$1F" hex too
bool TryStrToInt(std::string_view text, int32_t& value);
int64_t StrToInt64(std::string_view text);
bool TryStrToInt64(std::string_view text, int64_t& value);

std::string IntToStr(int64_t value);

// General format with up to 15 significant digits: "1234.5", "0.25", "3",
// exponent form only where the value needs it ("1E20", "1E-5").
std::string FloatToStr(double value);
// General format with up to `precision` significant digits; the exponent,
// when there is one, has at least `minExponentDigits` digits ("1E-06").
std::string FloatToStrG(double value, int precision, int minExponentDigits = 0);
// Fixed format with `decimals` digits after the point ("3.50").
std::string FloatToStrFixed(double value, int decimals);

// Rounds half away from zero to `decimals` places (0 = whole number).
double RoundHalfAway(double value, int decimals);
// Rounds half away from zero to a whole number.
int64_t RoundToInt(double value);

// Number pattern as in "0.00", "#,##0.00", "0" (thousands separator ",").
std::string FormatFloat(std::string_view pattern, double value);

// Date and time pattern ("dd/mm/yyyy", "hh:nn:ss", "d.m.yy"...): d dd ddd dddd,
// m mm mmm mmmm, yy yyyy, h hh, n nn, s ss, z zzz; "/" is the date separator,
// ":" the time separator; text in double or single quotes is literal.
std::string FormatDateTime(std::string_view pattern, const std::tm& when);

// The process-wide short date format ("ddddd" and "c" in patterns); starts as
// "dd/mm/yyyy".
void SetShortDateFormat(std::string_view pattern);
std::string ShortDateFormat();
// Short date; short date and long time ("hh:nn:ss"), the time left out at midnight.
std::string DateToStr(const std::tm& when);
std::string DateTimeToStr(const std::tm& when);
