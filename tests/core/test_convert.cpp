/*
 * Checks conversions between numbers, dates and text, mostly by looping over tables that pair an
 * input with its exact expected result. The formatting tests come first, then rounding, then the
 * parsers, and last the pattern-driven number and date formats. Parsers are tried in both forms:
 * the throwing one must raise ConversionError, and the Try form must return false and leave its
 * output alone. The tests share no data, but the short date format is process-wide state, so the
 * test that changes it has to put it back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/convert.h"
#include "support/fixed_time.h"

namespace {

// The expected value is the whole text, so a stray trailing zero or a lower-case exponent fails
// the case.
struct FloatTextCase {
    double value;
    const char* expected;
};

TEST(FloatToStr, GeneralFormatWithFifteenDigits)
{
    // Digits are cut to fifteen significant ones and trailing zeros then dropped: 0.1 + 0.2 is
    // 0.30000000000000004 in binary, which becomes 0.300000000000000 and prints as 0.3. Negative
    // zero loses its sign.
    const FloatTextCase cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {3.0, "3"},
        {1234.5, "1234.5"},
        {0.25, "0.25"},
        {-2.5, "-2.5"},
        {0.1 + 0.2, "0.3"},              // binary noise beyond 15 digits vanishes
        {1.1 * 1.1, "1.21"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {123456789012345.6, "123456789012346"},
        {999999999999999.0, "999999999999999"},
        {1e15, "1E15"},                  // 16 integer digits: exponent form
        {-1e15, "-1E15"},
        {1.5e20, "1.5E20"},
        {123456789012345678.0, "1.23456789012346E17"},
        {0.0001, "0.0001"},              // smallest plain text
        {0.00001, "1E-5"},
        {0.00005, "5E-5"},
        {-0.000012345, "-1.2345E-5"},
        {9.9999999999999995, "10"},      // rounding carries into a new digit
        {999999999999999.9, "1E15"},     // ...and then past the precision
    };
    for (const auto& c : cases) {
        // Every case fails on the same source line, so the trace is what tells which row went
        // wrong.
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(FloatToStr(c.value), c.expected);
    }
}

TEST(FloatToStr, NonFiniteValues)
{
    // Formatting does not throw for these values. The texts are one-way: StrToFloat is expected
    // below to refuse "inf" and "nan".
    EXPECT_EQ(FloatToStr(std::numeric_limits<double>::infinity()), "INF");
    EXPECT_EQ(FloatToStr(-std::numeric_limits<double>::infinity()), "-INF");
    EXPECT_EQ(FloatToStr(std::numeric_limits<double>::quiet_NaN()), "NAN");
}

struct GeneralCase {
    double value;
    // Counts significant digits, not decimals: 1234.5 at precision 4 gives 1235.
    int precision;
    const char* expected;
};

// The stored binary value decides, not the literal as typed. 0.125 is exact, so it is a true half
// and goes to 0.13, while 0.35 is stored slightly below itself and gives 0.3 at one digit. The
// float 0.1f widens to about 0.1000000015, whose noise lies beyond eight digits.
TEST(FloatToStrG, RoundsHalfAwayOnTheExactDecimalValue)
{
    const GeneralCase cases[] = {
        {12345678.5, 8, "12345679"},     // an exact half goes up, not to even
        {-12345678.5, 8, "-12345679"},
        {0.125, 2, "0.13"},
        {-0.125, 2, "-0.13"},
        {2.5, 1, "3"},
        {1.45, 2, "1.4"},                // 1.45 is 1.44999... in binary
        {0.35, 1, "0.3"},
        {1234.5, 4, "1235"},
        {3.14159265358979, 8, "3.1415927"},
        {0.1f, 8, "0.1"},                // a single-precision value shown tidily
        {2.675f, 8, "2.675"},
        {1.0 / 3, 4, "0.3333"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.expected << " / " << c.precision);
        EXPECT_EQ(FloatToStrG(c.value, c.precision), c.expected);
    }
}

TEST(FloatToStrG, ExponentFormThresholds)
{
    // Plain text needs no more integer digits than the precision and a magnitude of at least
    // 0.0001, both judged on the rounded value. So 9999.5 at four digits becomes 10000, five
    // digits, and prints as 1E4, while 0.000099999 at eight digits stays below the limit and keeps
    // its exponent.
    const GeneralCase cases[] = {
        {12345, 4, "1.235E4"},           // 5 integer digits > 4
        {1234, 4, "1234"},
        {9999.5, 4, "1E4"},              // decided after rounding
        {99999999, 8, "99999999"},
        {123456789, 8, "1.2345679E8"},
        {0.00012345678, 8, "0.00012345678"},
        {0.000099999, 8, "9.9999E-5"},
        {0.00009999999999, 4, "0.0001"}, // rounds up into plain text
        {-123456789, 8, "-1.2345679E8"},
        {1e-300, 8, "1E-300"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.expected << " / " << c.precision);
        EXPECT_EQ(FloatToStrG(c.value, c.precision), c.expected);
    }
}

TEST(FloatToStrG, MinimumExponentDigits)
{
    // The third argument is a minimum width for the exponent: 8 is padded to 08, 300 keeps its
    // three digits, and text without an exponent is unaffected. The float literal is really
    // 123456792, which still gives the same eight digits.
    EXPECT_EQ(FloatToStrG(double(123456789.0f), 8, 2), "1.2345679E08");
    EXPECT_EQ(FloatToStrG(0.000001, 8, 2), "1E-06");
    EXPECT_EQ(FloatToStrG(1e-300, 8, 2), "1E-300");
    EXPECT_EQ(FloatToStrG(double(12.3f), 8, 2), "12.3");
}

// Here the second argument counts decimals, and missing ones are filled with zeros.
TEST(FloatToStrFixed, PadsDecimalsAndRoundsHalfAway)
{
    EXPECT_EQ(FloatToStrFixed(3.5, 2), "3.50");
    EXPECT_EQ(FloatToStrFixed(0.125, 2), "0.13");
    EXPECT_EQ(FloatToStrFixed(-0.125, 2), "-0.13");
    EXPECT_EQ(FloatToStrFixed(-0.001, 2), "0.00");  // no "-0.00"
    EXPECT_EQ(FloatToStrFixed(2.5, 0), "3");
    EXPECT_EQ(FloatToStrFixed(0.0, 3), "0.000");
    // Thirteen integer digits and two decimals just use up the fifteen significant digits. With
    // fourteen integer digits, as in the next check, only one decimal is left and the second is a
    // padding zero.
    EXPECT_EQ(FloatToStrFixed(1234567890123.456, 2), "1234567890123.46");
    EXPECT_EQ(FloatToStrFixed(12345678901234.567, 2), "12345678901234.60");  // 15 digits at most
}

TEST(RoundHalfAway, HalvesGoAwayFromZero)
{
    // Rounding acts on the quotient of the value and the decimal step, so the error of that
    // division counts. This is why 2.675 goes up to 2.68 here although its binary value lies below
    // the half; the digit-based formatting above follows the exact value instead.
    struct Case {
        double value;
        int decimals;
        double expected;
    } const cases[] = {
        {2.5, 0, 3},
        {-2.5, 0, -3},
        {3.5, 0, 4},
        {2.4999, 0, 2},
        {-2.4999, 0, -2},
        {0.125, 2, 0.13},     // 0.125 / 0.01 comes out as exactly 12.5
        {-0.125, 2, -0.13},
        {1.005, 2, 1.0},      // binary 1.005 lies below the half
        {2.675, 2, 2.68},     // ...while 2.675 / 0.01 comes out as exactly 267.5
        {12.35, 1, 12.3},     // and 12.35 / 0.1 as 123.49999999999999
        {12.25, 1, 12.3},
        {12.34567, 1, 12.3},
        {1234.5678, 3, 1234.568},
        {1250, -2, 1300},     // negative decimals round to tens, hundreds...
        {-1250, -2, -1300},
        {0.0, 2, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " to " << c.decimals);
        // Scaling back to decimals can leave the last bit different from the literal, so a few
        // units in the last place are tolerated.
        EXPECT_DOUBLE_EQ(RoundHalfAway(c.value, c.decimals), c.expected);
    }
}

TEST(RoundHalfAway, AddingAHalfDoesNotRoundTheSumUp)
{
    // 0.49999999999999994 + 0.5 is 1.0 in double arithmetic.
    EXPECT_EQ(RoundHalfAway(0.49999999999999994, 0), 0.0);
    // A result of -0.0 would pass as well, since it compares equal to 0.0.
    EXPECT_EQ(RoundHalfAway(-0.49999999999999994, 0), 0.0);
    // Above 2^52 every double is whole; x + 0.5 would round to the even neighbour.
    EXPECT_EQ(RoundHalfAway(4503599627370497.0, 0), 4503599627370497.0);
    EXPECT_EQ(RoundToInt(4503599627370497.0), int64_t(4503599627370497));
}

TEST(RoundToInt, WholeNumbersAndLimits)
{
    EXPECT_EQ(RoundToInt(2.5), 3);
    EXPECT_EQ(RoundToInt(-2.5), -3);
    // Values beyond the 64-bit range stop at its ends and NaN gives 0. A plain cast would be
    // undefined behaviour for all three.
    EXPECT_EQ(RoundToInt(1e300), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(RoundToInt(-1e300), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(RoundToInt(std::nan("")), 0);
}

TEST(StrToFloat, ReadsDecimalTextWithPointAndExponent)
{
    struct Case {
        const char* text;
        double expected;
    } const cases[] = {
        {"1234.5", 1234.5},
        {"  -1.5e3  ", -1500},
        {"+2", 2},
        {".5", 0.5},
        {"5.", 5},
        {"1E-2", 0.01},
        {"1e+2", 100},
        {"0.1", 0.1},
        {"1e-400", 0.0},  // too small: zero, not an error
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Exact comparison: the parser must yield the same double as the compiler does for the
        // literal.
        EXPECT_EQ(StrToFloat(c.text), c.expected);
    }
    // Underflow written out in full digits rather than with an exponent.
    EXPECT_EQ(StrToFloat("0." + std::string(400, '0') + "1"), 0.0);
    EXPECT_EQ(StrToFloat("-0." + std::string(400, '0') + "1"), 0.0);
    // Overflow is an error although underflow is not: 1 followed by 400 zeros is 1e400, far above
    // the largest double of about 1.8e308.
    EXPECT_THROW(StrToFloat("1" + std::string(400, '0')), ConversionError);
}

TEST(StrToFloat, RefusesAnythingElse)
{
    // Spaces around a number are accepted, but a tab is not, nor is a comma as decimal separator.
    const char* const bad[] = {"", " ", "abc", "1,5", "1.2.3", "--1", "+-1", "1e", "e5", ".",
                               "-", "inf", "nan", "-inf", "0x10", "1e400", "-1e400", "12a",
                               "1 2", "\t1"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        // The preset value shows that a failed parse does not touch the output, so a caller may
        // load a default beforehand.
        double v = 42;
        EXPECT_FALSE(TryStrToFloat(text, v));
        EXPECT_EQ(v, 42);
        EXPECT_THROW(StrToFloat(text), ConversionError);
    }
}

TEST(StrToFloat, ErrorMessageQuotesTheText)
{
    try {
        StrToFloat("abc");
        // Reached only if nothing was thrown; without it a parser that accepted the text would
        // pass unnoticed.
        FAIL() << "no exception";
    } catch (const ConversionError& e) {
        EXPECT_STREQ(e.what(), "'abc' is not a valid floating point value");
    }
    try {
        StrToInt("1.5");
        FAIL() << "no exception";
    } catch (const ConversionError& e) {
        EXPECT_STREQ(e.what(), "'1.5' is not a valid integer value");
    }
}

TEST(StrToInt, DecimalAndHexWithin32Bits)
{
    // Decimal text must fit the signed range, so 2147483648 is refused, but hex after "$" is read
    // as 32 bits, so $FFFFFFFF is -1. A ninth hex digit, as in $100000000, is too many. Leading
    // zeros do not mean octal.
    struct Case {
        const char* text;
        int32_t expected;
    } const cases[] = {
        {"42", 42},
        {" 42 ", 42},
        {"+7", 7},
        {"-7", -7},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<int32_t>::min()},
        {"$1F", 31},
        {"$ff", 255},
        {"-$10", -16},
        {"$7FFFFFFF", 2147483647},
        {"$FFFFFFFF", -1},  // a 32-bit pattern
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StrToInt(c.text), c.expected);
    }
    const char* const bad[] = {"", " ", "-", "+", "1.5", "1e3", "12a", "4 2", "2147483648",
                               "-2147483649", "99999999999999999999", "$", "$G", "$100000000",
                               "0x10", "--1"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        int32_t v = 5;
        EXPECT_FALSE(TryStrToInt(text, v));
        EXPECT_EQ(v, 5);
        EXPECT_THROW(StrToInt(text), ConversionError);
    }
}

TEST(StrToInt64, FullRange)
{
    EXPECT_EQ(StrToInt64("9223372036854775807"), std::numeric_limits<int64_t>::max());
    // The minimum has no positive counterpart in 64 bits, so reading the digits as a positive
    // number and negating it afterwards would overflow.
    EXPECT_EQ(StrToInt64("-9223372036854775808"), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(StrToInt64("3000000000"), 3000000000LL);
    EXPECT_THROW(StrToInt64("9223372036854775808"), ConversionError);
    // Twenty digits and more are out of range, not wrapped into it (2^64 + 5
    // once read as 5).
    for (const char* text : {"18446744073709551621", "-18446744073709551621", "99999999999999999999",
                             "-9223372036854775809", "100000000000000000000000"}) {
        int64_t v = 7;
        EXPECT_FALSE(TryStrToInt64(text, v)) << text;
        EXPECT_EQ(v, 7) << text;
        int32_t w = 7;
        // The 32-bit parser must refuse these too; the low 32 bits of 2^64 + 5 would also read as
        // 5.
        EXPECT_FALSE(TryStrToInt(text, w)) << text;
    }
    EXPECT_EQ(IntToStr(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
    EXPECT_EQ(IntToStr(0), "0");
}

TEST(FormatFloat, NumberPatterns)
{
    // A "0" forces a digit and a "#" shows one only if needed. Semicolons separate the formats for
    // positive, negative and zero values; a negative section supplies its own sign, so -3 under
    // "(0.00)" has no minus. An empty pattern falls back to general text.
    struct Case {
        const char* pattern;
        double value;
        const char* expected;
    } const cases[] = {
        {"0.00", 1234.5, "1234.50"},
        {"0.00", 0.125, "0.13"},
        {"0.00", -0.125, "-0.13"},
        {"0.00", -0.001, "0.00"},
        {"0.00", 0, "0.00"},
        {"0.00", 999.995, "1000.00"},  // 999.995 is 999.99500000000000455 in binary
        {"#,##0.00", 1234567.891, "1,234,567.89"},
        {"#,##0.00", -1234.5, "-1,234.50"},
        {"#,##0.00", 999.999, "1,000.00"},
        {"#,##0.00", 12.5, "12.50"},
        {"#,##0.00", 0.5, "0.50"},
        {"00.00", 1.5, "01.50"},
        {"00.00", 123.456, "123.46"},
        {"0", 2.5, "3"},
        {"0", -2.5, "-3"},
        {"0.##", 1.5, "1.5"},
        {"0.##", 2, "2"},
        {"#.##", 0.5, ".5"},
        {"0.00 'kn'", 3, "3.00 kn"},
        {"0.00;(0.00)", -3, "(3.00)"},
        {"0.00;-0.00;'none'", 0, "none"},
        {"", 1234.5, "1234.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pattern << " " << c.value);
        EXPECT_EQ(FormatFloat(c.pattern, c.value), c.expected);
    }
}

std::tm MakeTime(int year, int month, int day, int weekday, int hour, int minute, int second)
{
    std::tm t = FixedTime(year, month, day, hour, minute, second);
    // Set by hand, counting from Sunday as 0, so it must agree with the date given: the day names
    // are checked against it.
    t.tm_wday = weekday;
    return t;
}

TEST(FormatDateTime, Patterns)
{
    const std::tm t = MakeTime(2026, 3, 7, 6, 14, 5, 9);  // Saturday
    // The number of letters picks the form: "d" is 7, "dd" 07, "ddd" Sat and "dddd" Saturday. An
    // am/pm mark anywhere in the pattern turns hour 14 into 2, even though the mark comes after
    // the hour, and its case is copied to the output.
    struct Case {
        const char* pattern;
        const char* expected;
    } const cases[] = {
        {"dd/mm/yyyy", "07/03/2026"},
        {"ddd/mm/yyyy", "Sat/03/2026"},
        {"ddd/mmm/yyyy", "Sat/Mar/2026"},
        {"mm/dd/yyyy", "03/07/2026"},
        {"mmm/dd/yyyy", "Mar/07/2026"},
        {"mmm/ddd/yyyy", "Mar/Sat/2026"},
        {"dd/mm/yyyy ' - ' hh:mm ", "07/03/2026  -  14:05 "},  // "m" after "h" is minutes
        {"d.m.yy", "7.3.26"},
        {"dddd, d mmmm yyyy", "Saturday, 7 March 2026"},
        {"hh:nn:ss", "14:05:09"},
        {"h:n:s", "14:5:9"},
        {"h:nn am/pm", "2:05 pm"},
        {"hh:nn AM/PM", "02:05 PM"},
        {"\"day\" d", "day 7"},
        {"YYYY-MM-DD", "2026-03-07"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(FormatDateTime(c.pattern, t), c.expected);
    }
}

TEST(FormatDateTime, ShortDateFormatIsProcessWide)
{
    const std::tm t = MakeTime(2026, 12, 31, 4, 0, 0, 0);
    const std::tm noon = MakeTime(2026, 12, 31, 4, 12, 30, 0);
    // Kept so that the format can be restored at the end; later tests in the same process would
    // otherwise see the changed one.
    const std::string saved = ShortDateFormat();
    EXPECT_EQ(DateToStr(t), "31/12/2026");
    EXPECT_EQ(DateTimeToStr(t), "31/12/2026");  // midnight: no time
    EXPECT_EQ(DateTimeToStr(noon), "31/12/2026 12:30:00");
    SetShortDateFormat("mmm/dd/yyyy");
    EXPECT_EQ(DateToStr(t), "Dec/31/2026");
    // Five letters stand for the current short date format, so the result follows the change made
    // just above.
    EXPECT_EQ(FormatDateTime("ddddd", t), "Dec/31/2026");
    SetShortDateFormat(saved);
}

}  // namespace
