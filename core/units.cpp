/*
 * Turns typed lengths into whole tenths of a millimetre and back, and formats areas and job-wide
 * sums. Decimal units go through one factor each, while the two fraction units share
 * ParseFeetInches for reading and NearestFraction with InchesAndFraction for writing. Typed input
 * is first brought to a canonical text by NormalizeLengthText, and CheckLengthText then makes sure
 * ParseLength can read that text. Sums too wide for 64 bits get coarser formatting of their own.
 * The functions keep no state between calls.
 */
#include "core/units.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "core/convert.h"

namespace {

constexpr char kInchMark = '"';
constexpr char kFootMark = '\'';

// Language-text indices of the length checks.
constexpr int kErrNotNumber = 272;
constexpr int kErrEmpty = 273;
constexpr int kErrBadChar = 274;
constexpr int kErrNumberCount = 275;
constexpr int kErrEndsWithSlash = 276;
constexpr int kErrNoFraction = 277;
constexpr int kErrFractionNotLast = 279;
constexpr int kErrFractionFeet = 280;
constexpr int kErrFeetTwice = 281;
constexpr int kErrInchesTwice = 282;
constexpr int kErrBadInteger = 283;

// Also the bounds check for kParseFactor and kNormalDecimals, which the unit indexes directly; it
// relies on the four decimal units being numbered 0 to 3.
bool IsDecimalUnit(int unit)
{
    return unit >= luMillimetre && unit <= luInch;
}

bool IsFractionUnit(int unit)
{
    return unit == luInchFraction || unit == luFeetInchFraction;
}

// Typed value to tenths of a millimetre, per decimal unit.
const double kParseFactor[] = {10.0, 100.0, 10000.0, 254.0};
// Decimals of the canonical text, per decimal unit.
const int kNormalDecimals[] = {1, 2, 4, 3};

// Out-of-range or not-a-number results are no length.
LengthTenths ToTenths(double r)
{
    // Written as a negated range test so that a NaN, for which both comparisons are false, is
    // refused as well. The cast below would be undefined for such values.
    if (!(r >= double(std::numeric_limits<LengthTenths>::min()) &&
          r <= double(std::numeric_limits<LengthTenths>::max())))
        return -1;
    return LengthTenths(r);
}

bool IsOutputDenominator(int d)
{
    return d == 2 || d == 4 || d == 8 || d == 16 || d == 32 || d == 64;
}

std::string Fraction(int numerator, int denominator)
{
    return IntToStr(numerator) + "/" + IntToStr(denominator) + kInchMark;
}

// Whole inches and a fraction, as both fraction units write them after the feet.
std::string InchesAndFraction(int64_t inches, bool hasFraction, int numerator, int denominator)
{
    std::string s;
    // Zero inches are left out, and the inch mark follows the whole number only when no fraction
    // comes after it: 5 3/8" but 5". With neither part the result is empty, so callers deal with
    // zero themselves.
    if (inches > 0)
        s += IntToStr(inches) + (hasFraction ? std::string(" ") : std::string(1, kInchMark));
    if (hasFraction)
        s += Fraction(numerator, denominator);
    return s;
}

}  // namespace

// Works in two passes: the text is first cut into number tokens, each tagged with the mark that
// ended it, and the tokens are then assigned to feet, inches or fraction by tag and position. 5' 3
// 1/2" gives the tokens 5 (foot mark), 3 (no mark) and 1/2 (inch mark), hence 5, 3, 1 and 2. On
// failure only the error is written; on success the error is left alone.
bool ParseFeetInches(std::string_view text, int& feet, int& inches, int& numerator,
                     int& denominator, int& error)
{
    if (text.empty()) {
        error = kErrEmpty;
        return false;
    }

    struct Token {
        std::string digits;
        char tag = 0;  // 0, the inch mark or the foot mark
    };
    // Only the first four tokens matter: a fourth already fails the count.
    Token tokens[4];
    size_t count = 0;
    bool open = false;
    for (char c : text) {
        if ((c >= '0' && c <= '9') || c == '/') {
            if (!open) {
                open = true;
                ++count;
            }
            if (count <= 4)
                tokens[count - 1].digits += c;
        } else if (c == ' ' || c == kInchMark || c == kFootMark) {
            // A mark with no number open (as after a space) is ignored.
            if (open && count <= 4)
                tokens[count - 1].tag = c == ' ' ? 0 : c;
            open = false;
        } else {
            error = kErrBadChar;
            return false;
        }
    }
    // No number at all is possible here, as in a text made only of spaces and marks.
    if (count < 1 || count > 3) {
        error = kErrNumberCount;
        return false;
    }
    if (text.back() == '/') {
        error = kErrEndsWithSlash;
        return false;
    }
    const bool anySlash = text.find('/') != std::string_view::npos;
    if (count == 3 && !anySlash) {
        error = kErrNoFraction;
        return false;
    }

    std::string feetText, inchText, numText, denText;
    const size_t n = count;
    for (size_t i = 1; i <= n; ++i) {
        const Token& t = tokens[i - 1];
        const size_t slash = t.digits.find('/');
        if (slash != std::string::npos) {
            if (i < n) {
                error = kErrFractionNotLast;
                return false;
            }
            if (t.tag == kFootMark && n == 1) {
                error = kErrFractionFeet;
                return false;
            }
            numText = t.digits.substr(0, slash);
            denText = t.digits.substr(slash + 1);
            // A foot mark stays on the denominator and makes it no integer.
            if (t.tag == kFootMark)
                denText += kFootMark;
        } else if (t.tag == kFootMark) {
            if (!feetText.empty()) {
                error = kErrFeetTwice;
                return false;
            }
            feetText = t.digits;
        } else {
            // A leading untagged or inch number counts as feet when more follow;
            // an inch mark kept on it makes the feet no integer ("5\" 3").
            if (i == 1 && (n == 3 || (n == 2 && !anySlash)))
                feetText = t.tag == kInchMark ? t.digits + kInchMark : t.digits;
            if (t.tag == kInchMark) {
                if (!inchText.empty()) {
                    error = kErrInchesTwice;
                    return false;
                }
                inchText = t.digits;
            } else {
                // An untagged number replaces the inch text set before it. In "5 3" the 5 is first
                // stored as both feet and inches, then the 3 takes over the inches; in "5 3/8" the
                // 5 stays as inches.
                inchText = t.digits;
            }
        }
    }

    // Parts that were not typed keep these values, so a missing fraction counts as 0/1. A typed
    // zero denominator passes this function, and callers must test for it before dividing.
    int f = 0, in = 0, num = 0, den = 1;
    if ((!feetText.empty() && !TryStrToInt(feetText, f)) ||
        (!inchText.empty() && !TryStrToInt(inchText, in)) ||
        (!numText.empty() && !TryStrToInt(numText, num)) ||
        (!denText.empty() && !TryStrToInt(denText, den))) {
        error = kErrBadInteger;
        return false;
    }
    feet = f;
    inches = in;
    numerator = num;
    denominator = den;
    return true;
}

// Tries each denominator from 2 to 64 and keeps the closest candidate. Since only a strictly
// smaller error replaces the best, ties stay with the smaller denominator: 0.5 gives 1/2, not
// 32/64, while 0.3 goes by way of 1/4 and 5/16 to 19/64.
void NearestFraction(double x, int& numerator, int& denominator)
{
    numerator = 0;
    denominator = 2;
    double best = 1.7e308;
    for (int d = 2; d <= 64; d *= 2) {
        const double candidate = RoundHalfAway(d * x, 0);
        // Numerators an int cannot hold are passed over rather than wrapped.
        if (!(std::fabs(candidate) <= double(std::numeric_limits<int>::max())))
            continue;
        const double err = std::fabs(x - candidate / d);
        if (err < best) {
            best = err;
            numerator = int(candidate);
            denominator = d;
        }
    }
}

LengthTenths ParseLength(int unit, std::string_view text)
{
    if (IsDecimalUnit(unit)) {
        double v = 0;
        if (!TryStrToFloat(text, v))
            return -1;
        const double product = v * kParseFactor[unit];
        // Millimetres are cut and the other units rounded: 12.39 mm gives 123, but 1.239 cm gives
        // 124.
        return ToTenths(unit == luMillimetre ? std::trunc(product) : RoundHalfAway(product, 0));
    }
    if (IsFractionUnit(unit)) {
        int feet = 0, inches = 0, num = 0, den = 1, error = 0;
        if (!ParseFeetInches(text, feet, inches, num, den, error))
            return -1;
        if (den == 0)
            return -1;
        // Feet are widened to double before the multiplication, so a large count cannot overflow
        // an int. 5' 3 1/2" is 63.5 inches, or 16129 tenths.
        const double totalInches = (double(feet) * 12 + inches) + double(num) / den;
        return ToTenths(RoundHalfAway(totalInches * 254, 0));
    }
    return -1;
}

std::string FormatLength(int64_t value, int unit, int precision)
{
    // The fraction units need this case, since InchesAndFraction would return an empty text for
    // zero.
    if (value == 0)
        return "0";
    switch (unit) {
    case luMillimetre:
        return FloatToStr(RoundHalfAway(double(value) * 0.1, 1));
    case luCentimetre:
        return FloatToStr(RoundHalfAway(double(value) * 0.01, 2));
    case luMetre:
        return FloatToStr(RoundHalfAway(double(value) * 0.0001, 4));
    case luInch:
    case luInchFraction:
    case luFeetInchFraction:
        break;
    default:
        return {};
    }

    // Inches get one decimal more than the precision asked for, so 1000 tenths show as 3.937 at
    // precision 2. The metric units above ignore the precision.
    if (unit == luInch)
        return FloatToStr(RoundHalfAway(double(value) / 254, precision + 1));

    // The fraction units write the size of a negative value behind its sign;
    // split as it stands, the value would lose the sign and most of its size.
    const std::string sign = value < 0 ? "-" : "";
    // Rounding comes before the split, so whole part and fraction are taken from the same figure.
    // 16129 tenths give 63.5, which becomes 63 and 1/2, and in feet 5' 3 1/2".
    const double x = RoundHalfAway(std::fabs(double(value)) / 254, precision + 1);

    const double wholeInches = std::floor(x);
    const double rest = x - wholeInches;
    int64_t whole = int64_t(wholeInches);
    int num = 0, den = 0;
    // The fraction is printed as it comes, 0/2 and 2/2 included.
    if (rest > 0)
        NearestFraction(rest, num, den);

    std::string s = sign;
    if (unit == luFeetInchFraction) {
        // Exactly one foot, 3048 tenths, leaves no inches and ends after the foot mark and its
        // space; ParseFeetInches skips that space when reading it back.
        const int64_t feet = whole / 12;
        if (feet > 0) {
            s += IntToStr(feet) + kFootMark + ' ';
            whole -= feet * 12;
        }
    }
    return s + InchesAndFraction(whole, rest > 0, num, den);
}

int NormalizeLengthText(std::string_view text, std::string& canonical, int unit)
{
    if (text == "0") {
        canonical = "0";
        return 0;
    }
    if (IsDecimalUnit(unit)) {
        double v = 0;
        if (!TryStrToFloat(text, v))
            return kErrNotNumber;
        // Rounding here can differ from the cut in ParseLength: 12.39 mm becomes 12.4, which reads
        // as 124 tenths, while the typed text reads as 123. Parse the canonical text where the two
        // must agree.
        canonical = FloatToStr(RoundHalfAway(v, kNormalDecimals[unit]));
        return 0;
    }
    if (!IsFractionUnit(unit))
        return kErrNotNumber;

    int feet = 0, inches = 0, num = 0, den = 1, error = 0;
    if (!ParseFeetInches(text, feet, inches, num, den, error))
        return error;
    // Other denominators are replaced by the nearest printable fraction, so 1/3 becomes 21/64. A
    // text without a fraction arrives as 0/1 and turns into 0/2, which the num > 0 test below
    // keeps out of the result.
    if (den != 0 && !IsOutputDenominator(den)) {
        const double x = double(num) / den;
        // Halves of such a fraction would not fit an int.
        if (!(std::fabs(x) * 2 <= double(std::numeric_limits<int>::max())))
            return kErrBadInteger;
        NearestFraction(x, num, den);
    }

    // Kept in 64 bits because feet times twelve can exceed an int. In luInchFraction the feet are
    // folded in, so 5' 3" becomes 63".
    int64_t allInches = inches;
    std::string s;
    if (unit == luInchFraction) {
        if (feet > 0)
            allInches += int64_t(feet) * 12;
    } else if (feet > 0) {
        s += IntToStr(feet) + kFootMark + ' ';
    }
    canonical = s + InchesAndFraction(allInches, num > 0, num, den);
    return 0;
}

int CheckLengthText(std::string_view text, std::string& canonical, int unit)
{
    std::string out;
    if (int k = NormalizeLengthText(text, out, unit))
        return k;
    // Parses the canonical text rather than the typed one, because that is what the caller gets.
    // In a fraction unit 0" normalizes to an empty text and is reported as kErrEmpty.
    if (ParseLength(unit, out) == -1)
        return out.empty() && IsFractionUnit(unit) ? kErrEmpty : kErrNotNumber;
    canonical = out;
    return 0;
}

std::string LengthUnitSuffix(int unit, bool omitForFractions)
{
    std::string s;
    LengthUnitSuffix(unit, omitForFractions, s);
    return s;
}

void LengthUnitSuffix(int unit, bool omitForFractions, std::string& out)
{
    switch (unit) {
    case luMillimetre:
        out = "mm";
        break;
    case luCentimetre:
        out = "cm";
        break;
    case luMetre:
        out = "m";
        break;
    case luInch:
        out = "in";
        break;
    case luInchFraction:
    case luFeetInchFraction:
        out = omitForFractions ? "" : "in";
        break;
    default:
        break;
    }
}

std::string AreaUnitSuffix(int unit)
{
    switch (unit) {
    case auSquareMillimetre:
        return "mm\u00b2";
    case auSquareCentimetre:
        return "cm\u00b2";
    case auSquareMetre:
        return "m\u00b2";
    case auSquareInch:
        return "in\u00b2";
    case auSquareFoot:
        return "ft\u00b2";
    case auSquareYard:
        return "yd\u00b2";
    default:
        return {};
    }
}

namespace {

// Takes hundredths of a square millimetre. An inch is 254 tenths, so a square inch is 254 * 254 =
// 64516 of them; 144 and 1296 are the square inches in a square foot and a square yard.
std::string FormatAreaValue(double v, int unit, bool withSymbol)
{
    double product = 0;
    int decimals = 2;
    switch (unit) {
    case auSquareMillimetre:
        product = v * 0.01;
        break;
    case auSquareCentimetre:
        product = v * 0.0001;
        break;
    case auSquareMetre:
        product = v * 0.00000001;
        decimals = 3;
        break;
    case auSquareInch:
        product = v / 64516;
        break;
    case auSquareFoot:
        product = v / (64516.0 * 144);
        break;
    case auSquareYard:
        product = v / (64516.0 * 1296);
        break;
    default:
        return {};
    }
    // The area passes through single precision before its decimals are cut:
    // that is where x.xx4999 products become halves.
    const float single = float(product);
    std::string s = FloatToStr(RoundHalfAway(double(single), decimals));
    if (withSymbol)
        s += " " + AreaUnitSuffix(unit);
    return s;
}

}  // namespace

bool FitsInt64(WideSum v)
{
    // The limits are widened to WideSum, so the comparison itself happens in 128 bits and cannot
    // wrap.
    return v >= WideSum(std::numeric_limits<int64_t>::min()) && v <= WideSum(std::numeric_limits<int64_t>::max());
}

std::string FormatArea(AreaHundredths value, int unit, bool withSymbol)
{
    return FormatAreaValue(double(value), unit, withSymbol);
}

std::string FormatAreaSum(WideSum value, int unit, bool withSymbol)
{
    // Both conversions round the same whole number to the same double.
    return FormatAreaValue(double(value), unit, withSymbol);
}

std::string FormatLengthSum(WideSum value, int unit, int precision)
{
    if (FitsInt64(value))
        return FormatLength(int64_t(value), unit, precision);
    // Far past any real length: the text need only tell its size.
    const double v = double(value);
    switch (unit) {
    case luMillimetre:
        return FloatToStr(v * 0.1);
    case luCentimetre:
        return FloatToStr(v * 0.01);
    case luMetre:
        return FloatToStr(v * 0.0001);
    case luInch:
        return FloatToStr(v / 254);
    case luInchFraction:
        return FloatToStr(std::round(v / 254)) + kInchMark;
    case luFeetInchFraction: {
        // The sign is taken off first because floor would push negative feet away from zero. The
        // remainder after whole feet is printed as inches, the way 100 inches split into 8' 4".
        const double inches = std::round(std::fabs(v) / 254);
        const double feet = std::floor(inches / 12);
        return std::string(v < 0 ? "-" : "") + FloatToStr(feet) + kFootMark + ' ' +
               FloatToStr(inches - feet * 12) + kInchMark;
    }
    default:
        return {};
    }
}

double ToDisplayUnits(int64_t value, int unit)
{
    return ToDisplayUnitsSum(value, unit);
}

// Gives an unrounded number, not a text. Both fraction units yield decimal inches, so 635 tenths
// give 2.5, and an unknown unit returns the value unscaled.
double ToDisplayUnitsSum(WideSum value, int unit)
{
    const double v = double(value);
    switch (unit) {
    case luMillimetre:
        return v * 0.1;
    case luCentimetre:
        return v * 0.01;
    case luMetre:
        return v * 0.0001;
    case luInch:
    case luInchFraction:
    case luFeetInchFraction:
        return v / 254;
    default:
        return v;
    }
}
