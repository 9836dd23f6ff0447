// Lengths and areas: internal integers and the six display units of each.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

using LengthTenths = int32_t;     // tenths of a millimetre
using AreaHundredths = int64_t;   // hundredths of a square millimetre
// Sums of products of lengths and counts (areas and band lengths over a whole
// job), which can pass 64 bits at the largest sizes the tables accept.
__extension__ typedef __int128 WideSum;

enum LengthUnit : int {
    luMillimetre = 0,
    luCentimetre = 1,
    luMetre = 2,
    luInch = 3,
    luInchFraction = 4,
    luFeetInchFraction = 5,
};

enum AreaUnit : int {
    auSquareMillimetre = 0,
    auSquareCentimetre = 1,
    auSquareMetre = 2,
    auSquareInch = 3,
    auSquareFoot = 4,
    auSquareYard = 5,
};

// Typed text to tenths of a millimetre; -1 when the text is no valid length.
LengthTenths ParseLength(int unit, std::string_view text);

// Tenths of a millimetre as display text without a unit symbol.
std::string FormatLength(int64_t value, int unit, int precision = 2);

// Checks a typed length; on success writes the canonical form into
// `canonical` and returns 0, else returns the language-text index of the error
// and leaves `canonical` alone.
int NormalizeLengthText(std::string_view text, std::string& canonical, int unit);

// NormalizeLengthText, and then the canonical text must read back as a length
// with ParseLength (no overflow, no zero denominator, not the -1 of a tiny
// negative): what passes here, the preparation of a run can read.
int CheckLengthText(std::string_view text, std::string& canonical, int unit);

// Feet/inch/fraction grammar of the fraction units.
bool ParseFeetInches(std::string_view text, int& feet, int& inches, int& numerator,
                     int& denominator, int& error);

// Nearest fraction with denominator 2, 4, 8, 16, 32 or 64.
void NearestFraction(double x, int& numerator, int& denominator);

// Unit symbols. `LengthUnitSuffix` leaves `out` unchanged for a unit outside 0..5.
std::string LengthUnitSuffix(int unit, bool omitForFractions);
void LengthUnitSuffix(int unit, bool omitForFractions, std::string& out);
std::string AreaUnitSuffix(int unit);

std::string FormatArea(AreaHundredths value, int unit, bool withSymbol);
// The same for a sum; the text of a value that fits 64 bits is FormatArea's.
std::string FormatAreaSum(WideSum value, int unit, bool withSymbol);
// FormatLength for a sum; the text of a value that fits 64 bits is FormatLength's.
std::string FormatLengthSum(WideSum value, int unit, int precision = 2);

// Whether a sum fits a signed 64-bit integer.
bool FitsInt64(WideSum v);

double ToDisplayUnits(int64_t value, int unit);
double ToDisplayUnitsSum(WideSum value, int unit);
