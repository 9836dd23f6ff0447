/*
 * Pins down how length texts are read, tidied and written in the six length units, and how areas
 * and unit suffixes are shown. Lengths are whole tenths of a millimetre and areas hundredths of a
 * square millimetre, so an inch is 254 and a square inch 64516. ParseFeetInches and
 * NearestFraction are tested on their own, and the results of ParseLength, NormalizeLengthText and
 * FormatLength in the fraction units follow the same rules. The tests are tables of cases, and
 * many expected values are rounding ties or odd forms that must stay as they are.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "core/convert.h"
#include "core/units.h"

namespace {

// Only millimetres are truncated; the other units round to the nearest tenth, halves away from
// zero. So 12.39 mm is 123.9 and gives 123, while 2.002 inches is 508.508 and gives 509. Fraction
// texts are summed in inches first: 2' 5 1/2 is 29.5 inches, times 254 is 7493.
TEST(ParseLength, EveryUnit)
{
    struct Case {
        int unit;
        const char* text;
        LengthTenths expected;
    } const cases[] = {
        {luMillimetre, "12.39", 123},        // truncated, not rounded
        {luMillimetre, "0.99", 9},
        {luMillimetre, "2800.5", 28005},
        {luMillimetre, " 10 ", 100},
        {luMillimetre, "1e3", 10000},
        {luMillimetre, "-0.1", -1},          // accepted; callers read -1 as invalid
        {luMillimetre, "-5", -50},
        {luCentimetre, "0.125", 13},         // half away from zero
        {luCentimetre, "-0.125", -13},
        {luCentimetre, "12.34", 1234},
        {luMetre, "1.23456", 12346},
        {luMetre, "0.00005", 1},
        {luInch, "1", 254},
        {luInch, "0.5", 127},
        {luInch, "2.002", 509},
        {luInch, "0.001", 0},
        {luInchFraction, "1/2", 127},
        {luInchFraction, "15", 3810},
        {luInchFraction, "5 1/2", 1397},
        {luInchFraction, "1/3", 85},
        {luInchFraction, "2' 5 1/2", 7493},  // feet are read in unit 4 too
        {luFeetInchFraction, "1' 1/64\"", 3052},
        {luFeetInchFraction, "5 3", 16002},
        {luFeetInchFraction, "2 5 1/2", 7493},
        {luFeetInchFraction, "1/ ", 254},    // "1/1"
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "unit " << c.unit << " '" << c.text << "'");
        EXPECT_EQ(ParseLength(c.unit, c.text), c.expected);
    }
}

// -1 is the one error value, and it is also what -0.1 mm parses to, so a caller cannot tell the
// two apart. The range has to be checked on the final product: 99999999 feet still fit 32 bits as
// inches, but not after the factor 254. Unit 6 is one past the last unit.
TEST(ParseLength, InvalidTextGivesMinusOne)
{
    struct Case {
        int unit;
        const char* text;
    } const cases[] = {
        {luMillimetre, ""},
        {luMillimetre, "abc"},
        {luMillimetre, "12,5"},
        {luCentimetre, "1 2"},
        {luInch, "1/2"},
        {luFeetInchFraction, "5\" 3"},
        {luInchFraction, "5a"},
        {luInchFraction, ""},
        {luInchFraction, "1/0"},              // a zero denominator
        {luInchFraction, "0/0"},
        // Values past the range of a length must not wrap around.
        {luMillimetre, "1e20"},
        {luMetre, "-1e300"},
        {luInch, "1e400"},
        {luFeetInchFraction, "99999999'"},
        {luInchFraction, "2147483647/1"},
        {6, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "unit " << c.unit << " '" << c.text << "'");
        EXPECT_EQ(ParseLength(c.unit, c.text), -1);
    }
}

// The expected parts of one text. Without a fraction they are numerator 0 and denominator 1, so
// dividing is still possible.
struct FeetInchCase {
    const char* text;
    int feet, inches, numerator, denominator;
};

// What a plain number means depends on what stands around it: one alone is inches, two are feet
// and inches, and before a fraction the last one is inches. Nothing is carried, so 15 stays 15
// inches.
TEST(ParseFeetInches, ReadsFeetInchesAndFractions)
{
    const FeetInchCase cases[] = {
        {"15", 0, 15, 0, 1},
        {"5 3", 5, 3, 0, 1},              // two plain numbers: feet and inches
        {"5 1/2", 0, 5, 1, 2},            // a fraction: inches and fraction
        {"5 3/4", 0, 5, 3, 4},
        {"2 5 1/2", 2, 5, 1, 2},
        {"1 2 3/4", 1, 2, 3, 4},
        {"2' 5 1/2\"", 2, 5, 1, 2},
        {"2' 3\"", 2, 3, 0, 1},
        {"2'3\"", 2, 3, 0, 1},
        {"3'", 3, 0, 0, 1},
        {"7\"", 0, 7, 0, 1},
        {"1' 1/64\"", 1, 0, 1, 64},
        {"5 '", 0, 5, 0, 1},              // a mark after a space is ignored
        {"5''", 5, 0, 0, 1},
        {"1/ ", 0, 0, 1, 1},              // empty denominator counts as 1
        {"/2", 0, 0, 0, 2},
        {"1/0", 0, 0, 1, 0},              // passes the grammar
        {"  8   ", 0, 8, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // No case expects -9, so an output that the function forgets to set shows up even on
        // success.
        int feet = -9, inches = -9, num = -9, den = -9, error = -9;
        ASSERT_TRUE(ParseFeetInches(c.text, feet, inches, num, den, error)) << "error " << error;
        EXPECT_EQ(feet, c.feet);
        EXPECT_EQ(inches, c.inches);
        EXPECT_EQ(num, c.numerator);
        EXPECT_EQ(den, c.denominator);
    }
}

// The error numbers are the same ones that NormalizeLengthText returns for the fraction units.
// Some texts break several rules, so the cases also fix which check comes first. Numbers too large
// for an int must be refused as well: 4294967296 is 2 to the 32nd and would wrap to 0.
TEST(ParseFeetInches, EachErrorIndex)
{
    struct Case {
        const char* text;
        int error;
    } const cases[] = {
        {"", 273},
        {"5a", 274},
        {"5 -1", 274},
        {"1 2 3 4x", 274},     // the bad character wins over the count
        {"5.5", 274},
        {"1 2 3 4", 275},
        {"   ", 275},
        {"'\"", 275},
        {"1/", 276},
        {"1 2/", 276},
        {"1 2 3", 277},
        {"1/2 1/4", 279},
        {"1/2 3", 279},
        {"1/2'", 280},
        {"5' 6'", 281},
        {"5 6'", 281},         // the untagged first number already filled the feet
        {"1\" 2\"", 282},
        {"5 3\"", 282},        // ...and here the inches
        {"5\" 3", 283},        // the inch mark stays on the feet text
        {"1\" 2 3/4", 283},
        {"1 1/2'", 283},       // the foot mark stays on the denominator
        {"1/2/3", 283},
        {"99999999999", 283},
        {"1 4294967296/2", 283},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Only the error number is compared; what the four parts hold after a failure is left
        // open.
        int feet = -9, inches = -9, num = -9, den = -9, error = 0;
        EXPECT_FALSE(ParseFeetInches(c.text, feet, inches, num, den, error));
        EXPECT_EQ(error, c.error);
    }
}

// Denominators are the powers of two from 2 to 64, tried from the smallest, and a later one wins
// only with a strictly smaller error. For 0.3 the nearest thirty-second is 10/32, off by 0.0125,
// while 19/64 is off by 0.003, so 64 wins.
TEST(NearestFraction, SmallestErrorTiesKeepTheSmallerDenominator)
{
    struct Case {
        double x;
        int numerator, denominator;
    } const cases[] = {
        {0.5, 1, 2},
        {0.25, 1, 4},
        {0.75, 3, 4},
        {0.6, 19, 32},          // 38/64 is as near: the first one stays
        {0.3, 19, 64},
        {1.0 / 3, 21, 64},
        {0.996, 2, 2},          // every denominator gives 1: halves win
        {0.004, 0, 2},
        {1.0 / 128, 0, 2},      // 1/64 is no nearer than 0
        {3.0 / 128, 1, 32},     // 2/64 ties with 1/32
        {0.0, 0, 2},
        {7.0 / 3, 149, 64},     // whole parts are kept in the numerator
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        int num = -1, den = -1;
        NearestFraction(c.x, num, den);
        EXPECT_EQ(num, c.numerator);
        EXPECT_EQ(den, c.denominator);
    }
}

// A text and the form it is tidied into; the round-trip test below leaves the last field null and
// does not read it.
struct NormalCase {
    int unit;
    const char* text;
    const char* canonical;
};

// Decimal units keep a fixed number of decimals, 1 for mm, 2 for cm, 4 for m and 3 for inches,
// with trailing zeros dropped. Fraction units keep a denominator such as 4 but replace 3 or 5 by
// the nearest power of two: 3/5 becomes 19/32. A plain 0 stays 0, while a zero with a mark or a
// fraction becomes empty. 1073741823/1 is the largest whole numerator that can still be doubled
// into halves within 32 bits.
TEST(NormalizeLengthText, CanonicalText)
{
    const NormalCase cases[] = {
        {luMillimetre, "0", "0"},
        {luInchFraction, "0", "0"},
        {luMillimetre, "12.34567", "12.3"},
        {luMillimetre, "12.25", "12.3"},
        {luMillimetre, "-12.25", "-12.3"},
        {luMillimetre, "12.35", "12.3"},           // binary 12.35 lies below the half
        {luMillimetre, " 7 ", "7"},
        {luMillimetre, "1e3", "1000"},
        {luMillimetre, "0.0", "0"},
        {luCentimetre, "0.125", "0.13"},
        {luCentimetre, "2.50", "2.5"},
        {luMetre, "1.23456", "1.2346"},
        {luInch, "3.14159", "3.142"},
        {luInch, "0.0001", "0"},
        {luInchFraction, "3/5", "19/32\""},
        {luInchFraction, "5 4/4", "5 4/4\""},
        {luInchFraction, "2' 5 1/2", "29 1/2\""},
        {luInchFraction, "5 3", "63\""},
        {luInchFraction, "15", "15\""},
        {luInchFraction, "12'", "144\""},
        {luInchFraction, "7/3", "149/64\""},
        {luInchFraction, "1/ ", "2/2\""},          // 1/1 becomes halves
        {luInchFraction, "5 0/3", "5\""},
        {luInchFraction, "1/0", "1/0\""},          // a zero denominator stays
        {luInchFraction, "0\"", ""},
        {luInchFraction, "0 0/2", ""},
        {luInchFraction, "1073741823/1", "2147483646/2\""},
        {luFeetInchFraction, "2' 5 1/2", "2' 5 1/2\""},
        {luFeetInchFraction, "5 3", "5' 3\""},
        {luFeetInchFraction, "3/5", "19/32\""},
        {luFeetInchFraction, "15", "15\""},        // inches are not carried into feet
        {luFeetInchFraction, "12'", "12' "},
        {luFeetInchFraction, "1' 1/64\"", "1' 1/64\""},
        {luFeetInchFraction, "0'", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "unit " << c.unit << " '" << c.text << "'");
        // A preset text, so that the cases with an empty result prove the output was really
        // written.
        std::string out = "unchanged";
        EXPECT_EQ(NormalizeLengthText(c.text, out, c.unit), 0);
        EXPECT_EQ(out, c.canonical);
    }
}

// A failed call returns the message number and must not touch the output, so a caller can keep
// showing the old text. Decimal units have the single error 272, and the fraction units pass on
// the numbers of ParseFeetInches. In the last case 2147483647 doubled no longer fits an int.
TEST(NormalizeLengthText, ErrorsLeaveTheTextAlone)
{
    struct Case {
        int unit;
        const char* text;
        int error;
    } const cases[] = {
        {luMillimetre, "", 272},
        {luMillimetre, "abc", 272},
        {luCentimetre, "1/2", 272},
        {luMetre, "1,5", 272},
        {luInch, "1\"", 272},
        {luInchFraction, "", 273},
        {luInchFraction, "1.5", 274},
        {luFeetInchFraction, "1 2 3 4", 275},
        {luFeetInchFraction, "1/", 276},
        {luInchFraction, "1 2 3", 277},
        {luInchFraction, "1/2 1/4", 279},
        {luFeetInchFraction, "1/2'", 280},
        {luFeetInchFraction, "1' 2'", 281},
        {luFeetInchFraction, "5 3\"", 282},
        {luFeetInchFraction, "5\" 3", 283},
        // A fraction too large to express in halves is refused, not wrapped.
        {luInchFraction, "2147483647/1", 283},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "unit " << c.unit << " '" << c.text << "'");
        std::string out = "unchanged";
        EXPECT_EQ(NormalizeLengthText(c.text, out, c.unit), c.error);
        EXPECT_EQ(out, "unchanged");
    }
}

// Tidying may change the text but not the size, as long as the rounding agrees: 0.125 cm parses to
// 13 tenths, and so does its tidied form 0.13. The fractions chosen here have denominators that
// are kept as they are.
TEST(NormalizeLengthText, CanonicalTextParsesToTheSameLength)
{
    const NormalCase cases[] = {
        {luCentimetre, "0.125", nullptr},
        {luMetre, "2.44", nullptr},
        {luInch, "96.5", nullptr},
        {luInchFraction, "8' 1 1/2", nullptr},
        {luFeetInchFraction, "8 1 1/2", nullptr},
        {luFeetInchFraction, "3/4", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string out;
        ASSERT_EQ(NormalizeLengthText(c.text, out, c.unit), 0);
        EXPECT_EQ(ParseLength(c.unit, out), ParseLength(c.unit, c.text));
    }
}

// In the fraction units the whole inches are split off before the rest is rounded. 1271 tenths are
// 5.004 inches, whose rest rounds to 0/2 and is still written; only a rest of exactly zero leaves
// the fraction out. For negative values the size is formatted and the sign put in front: 4040
// tenths are 15.9055 inches, and 0.9055 times 64 is 57.95, hence 58/64 or 29/32.
TEST(FormatLength, EveryUnit)
{
    struct Case {
        int64_t value;
        int unit;
        const char* expected;
    } const cases[] = {
        {0, luMillimetre, "0"},
        {0, luFeetInchFraction, "0"},
        {12345, luMillimetre, "1234.5"},
        {12345, luCentimetre, "123.45"},
        {12345, luMetre, "1.2345"},
        {1, luMetre, "0.0001"},
        {-5, luMillimetre, "-0.5"},
        {28000, luMillimetre, "2800"},
        {1000, luInch, "3.937"},
        {254, luInch, "1"},
        {254, luInchFraction, "1\""},
        {381, luInchFraction, "1 1/2\""},
        {127, luInchFraction, "1/2\""},
        {2540, luInchFraction, "10\""},
        {3048, luInchFraction, "12\""},
        {253, luInchFraction, "2/2\""},      // 0.996 inch
        {1271, luInchFraction, "5 0/2\""},   // 5.004 inches
        {1, luInchFraction, "0/2\""},
        {3048, luFeetInchFraction, "1' "},   // trailing space, nothing after
        {3429, luFeetInchFraction, "1' 1 1/2\""},
        {3810, luFeetInchFraction, "1' 3\""},
        {24892, luFeetInchFraction, "8' 2\""},
        {127, luFeetInchFraction, "1/2\""},
        {30480, luFeetInchFraction, "10' "},
        {3047, luFeetInchFraction, "11 2/2\""},  // the whole inches are not corrected
        // A negative value keeps its sign and its size in every unit.
        {-4040, luCentimetre, "-40.4"},
        {-4040, luMetre, "-0.404"},
        {-4040, luInch, "-15.906"},
        {-4040, luInchFraction, "-15 29/32\""},
        {-4040, luFeetInchFraction, "-1' 3 29/32\""},
        {-127, luInchFraction, "-1/2\""},
        {-3048, luFeetInchFraction, "-1' "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " in unit " << c.unit);
        EXPECT_EQ(FormatLength(c.value, c.unit, 2), c.expected);
    }
    // The inch units round to precision + 1 decimals.
    EXPECT_EQ(FormatLength(1000, luInch, 1), "3.94");
    EXPECT_EQ(FormatLength(1000, luInch, 3), "3.937");
}

// Sums are held in a type wider than 64 bits. As long as a value fits in 64 bits, the text must
// equal that of the plain function.
TEST(FormatLengthSum, SameTextWhereItFitsAndASizeBeyond)
{
    // The smallest 64-bit value is included because its size without the sign does not fit in 64
    // bits.
    const int64_t fitting[] = {0, 4040, -4040, 2147483647, int64_t(1) << 62, std::numeric_limits<int64_t>::min()};
    // Length and area units both run from 0 to 5, so one loop serves both functions.
    for (int unit = luMillimetre; unit <= luFeetInchFraction; ++unit) {
        for (int64_t v : fitting) {
            EXPECT_EQ(FormatLengthSum(v, unit), FormatLength(v, unit)) << v << " in unit " << unit;
            EXPECT_EQ(FormatAreaSum(v, unit, true), FormatArea(v, unit, true)) << v << " in unit " << unit;
        }
    }
    const WideSum beyond = WideSum(1) << 70;   // 1.18e21 tenths of a millimetre
    // The tolerance is one part in 10 to the 12th of the expected value, since a number this large
    // goes through a double here and cannot be compared digit by digit.
    EXPECT_NEAR(StrToFloat(FormatLengthSum(beyond, luMillimetre)), double(beyond) * 0.1, 1e-13 * double(beyond));
    EXPECT_NEAR(StrToFloat(FormatLengthSum(-beyond, luMetre)), -double(beyond) * 0.0001, 1e-16 * double(beyond));
    // The fraction units have no simple number to read back, so only the sign and the closing inch
    // mark are checked.
    EXPECT_EQ(FormatLengthSum(-beyond, luFeetInchFraction).front(), '-');
    EXPECT_EQ(FormatLengthSum(beyond, luInchFraction).back(), '"');
}

// The factors build on 254 squared: a square foot is 144 and a square yard 1296 square inches.
// Dividing in double precision would change the ties: 2074512 / 64516 is 32.1550003, which rounds
// to 32.16, but the nearest float is 32.1549988 and gives 32.15.
TEST(FormatArea, ThroughSinglePrecision)
{
    struct Case {
        AreaHundredths value;
        int unit;
        bool withSymbol;
        const char* expected;
    } const cases[] = {
        {1000000, auSquareMetre, true, "0.01 m\xC2\xB2"},
        {100000000, auSquareMetre, false, "1"},
        {64516, auSquareInch, false, "1"},
        {12345, auSquareMillimetre, true, "123.45 mm\xC2\xB2"},
        {1234567, auSquareCentimetre, true, "123.46 cm\xC2\xB2"},
        {64516LL * 144, auSquareFoot, true, "1 ft\xC2\xB2"},
        {64516LL * 1296, auSquareYard, true, "1 yd\xC2\xB2"},
        {64516LL * 1296 * 3 / 2, auSquareYard, false, "1.5"},
        {0, auSquareMetre, true, "0 m\xC2\xB2"},
        {1LL << 40, auSquareMetre, false, "10995.116"},
        // The single-precision value decides a half: 0.015 is 0.0149999997
        // as a float, 0.005 is 0.0049999999, 32.094999... is 32.095001.
        {150, auSquareCentimetre, false, "0.01"},
        {50, auSquareCentimetre, false, "0"},
        {250000, auSquareMetre, false, "0.002"},
        {2070641, auSquareInch, false, "32.1"},
        {2074512, auSquareInch, false, "32.15"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " in unit " << c.unit);
        EXPECT_EQ(FormatArea(c.value, c.unit, c.withSymbol), c.expected);
    }
}

TEST(UnitSuffixes, LengthAndArea)
{
    const char* const plain[] = {"mm", "cm", "m", "in", "in", "in"};
    // With the flag set, the two fraction units get no suffix, because their texts already carry
    // foot and inch marks.
    const char* const omitted[] = {"mm", "cm", "m", "in", "", ""};
    const char* const area[] = {"mm\xC2\xB2", "cm\xC2\xB2", "m\xC2\xB2",
                                "in\xC2\xB2", "ft\xC2\xB2", "yd\xC2\xB2"};
    for (int unit = 0; unit <= 5; ++unit) {
        SCOPED_TRACE(unit);
        EXPECT_EQ(LengthUnitSuffix(unit, false), plain[unit]);
        EXPECT_EQ(LengthUnitSuffix(unit, true), omitted[unit]);
        // The old content must be replaced even when the suffix is empty.
        std::string out = "old";
        LengthUnitSuffix(unit, true, out);
        EXPECT_EQ(out, omitted[unit]);
        EXPECT_EQ(AreaUnitSuffix(unit), area[unit]);
    }
    // A unit outside 0 to 5 leaves the string as it was, on either side of the range.
    std::string out = "old";
    LengthUnitSuffix(6, false, out);
    EXPECT_EQ(out, "old");
    LengthUnitSuffix(-1, true, out);
    EXPECT_EQ(out, "old");
}

// All three inch units give plain inches, so 3048 tenths are 12.0 and not 1 foot. Nothing is
// rounded here, unlike in FormatLength.
TEST(ToDisplayUnits, Factors)
{
    EXPECT_DOUBLE_EQ(ToDisplayUnits(12345, luMillimetre), 1234.5);
    EXPECT_DOUBLE_EQ(ToDisplayUnits(12345, luCentimetre), 123.45);
    EXPECT_DOUBLE_EQ(ToDisplayUnits(12345, luMetre), 1.2345);
    EXPECT_DOUBLE_EQ(ToDisplayUnits(381, luInch), 1.5);
    EXPECT_DOUBLE_EQ(ToDisplayUnits(381, luInchFraction), 1.5);
    EXPECT_DOUBLE_EQ(ToDisplayUnits(3048, luFeetInchFraction), 12.0);
}

}  // namespace
