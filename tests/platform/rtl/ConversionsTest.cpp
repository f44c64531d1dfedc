/*
 * Checks the runtime's conversions between numbers and text: parsing integers (decimal and
 * `$`/`0x` hex), floats, currency and booleans, and formatting floats and currency in the general,
 * fixed, number, currency and exponent forms and through pictures. Most tests loop over a table of
 * cases, checking the `Try` form, the throwing form and the `Def` form against each other.
 * Settings are passed explicitly as the English (`.` decimal) or Turkish (`,` decimal) ones built
 * by the helpers. The two `ProcessSettings` tests instead change the process-wide
 * `FormatSettings()`, which that fixture saves before each test and restores after it.
 */
#include "platform/rtl/Conversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Locale.h"

namespace {

// Converts to UTF-8 so results compare against plain narrow literals.
std::string U8(const String& S) { return UTF16ToUTF8(S); }
String U16(const std::string& S) { return UTF8ToUTF16(S); }

// English settings with "." and ",", and Turkish ones with "," and ".".
TFormatSettings English() { return TFormatSettings::Create(LOCALE_ENGLISH_US); }
TFormatSettings Turkish() { return TFormatSettings::Create(LOCALE_TURKISH); }

// Restores the process-wide settings after a test that changes them.
class ProcessSettings : public ::testing::Test {
 protected:
  // `SetUp` copies the process-wide settings and `TearDown` assigns them back. `TearDown` also
  // runs after a failed assertion, so later tests start from the original settings.
  void SetUp() override { FSaved = FormatSettings(); }
  void TearDown() override { FormatSettings() = FSaved; }

 private:
  TFormatSettings FSaved;
};

TEST(IntToStr, DecimalAndHexadecimal) {
  EXPECT_EQ(U8(IntToStr(0)), "0");
  // Written as `-2147483647 - 1` so the expression stays `int`; the literal 2147483648 would
  // already be a wider type before negation.
  EXPECT_EQ(U8(IntToStr(-2147483647 - 1)), "-2147483648");
  EXPECT_EQ(U8(IntToStr(Int64{-9223372036854775807} - 1)), "-9223372036854775808");
  EXPECT_EQ(U8(IntToStr(Cardinal{4294967295u})), "4294967295");
  EXPECT_EQ(U8(UIntToStr(UInt64{18446744073709551615u})), "18446744073709551615");
  struct Case {
    Int64 Value;
    bool Wide;
    Integer Digits;
    const char* Expected;
  };
  // `Digits` is a minimum width padded with zeros, never a cut: 0x1234 with 2 digits is still
  // "1234". The value -1 prints as 8 or 16 F's, depending on whether it is passed as 32 or 64
  // bits.
  const Case Cases[] = {{255, false, 4, "00FF"}, {0x1234, false, 2, "1234"}, {-1, false, 0, "FFFFFFFF"},
                        {-1, true, 0, "FFFFFFFFFFFFFFFF"}, {0, false, 0, "0"}, {100, false, 4, "0064"},
                        {0xABCDEF, true, 8, "00ABCDEF"}};
  for (const Case& C : Cases) {
    // `Wide` selects the `Int64` overload; otherwise the value is narrowed to `Integer` first.
    String S = C.Wide ? IntToHex(C.Value, C.Digits) : IntToHex(static_cast<Integer>(C.Value), C.Digits);
    EXPECT_EQ(U8(S), C.Expected) << C.Value;
  }
}

TEST(StrToInt, AcceptsThePlatformSyntaxOnly) {
  struct Case {
    const char* Text;
    std::optional<Integer> Expected;
  };
  // Leading spaces are allowed, but trailing spaces and tabs are not. The `$`, `0x`/`0X` and `x`
  // prefixes mean hex, a sign may precede the prefix but not follow it, and leading zeros do not
  // count toward overflow. A hex value with 8 digits wraps (`$FFFFFFFF` is -1), while 9
  // significant digits fail.
  const Case Cases[] = {
      {"", std::nullopt},         {" ", std::nullopt},         {" 12", 12},
      {"+5", 5},                  {"-0", 0},                   {"$FF", 255},
      {"$00fa", 250},             {"0x10", 16},                {"0X1f", 31},
      {"x1F", 31},                {"  -$10", -16},             {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN}, {"2147483648", std::nullopt}, {"-2147483649", std::nullopt},
      {"$FFFFFFFF", -1},          {"$100000000", std::nullopt}, {"12a", std::nullopt},
      {"12 ", std::nullopt},      {"1 2", std::nullopt},       {"$", std::nullopt},
      {"-", std::nullopt},        {"0x", std::nullopt},        {"$00G0", std::nullopt},
      {"$-5", std::nullopt},      {"--5", std::nullopt},       {"\xD9\xA1\xD9\xA2", std::nullopt},  // Arabic-Indic 12
      {"\xEF\xBC\x91\xEF\xBC\x92", std::nullopt},               // full-width 12
      {"\t12", std::nullopt},     {"1.0", std::nullopt},       {"00000000000000000000000000042", 42},
      {"99999999999999999999999999", std::nullopt},
  };
  for (const Case& C : Cases) {
    // Seeded with 777 so a failed parse can be seen to leave it unchanged.
    Integer V = 777;
    bool Ok = TryStrToInt(U16(C.Text), V);
    EXPECT_EQ(Ok, C.Expected.has_value()) << C.Text;
    if (C.Expected) {
      EXPECT_EQ(V, *C.Expected) << C.Text;
      // The throwing form must give the same value as the `Try` form.
      EXPECT_EQ(StrToInt(U16(C.Text)), *C.Expected) << C.Text;
    } else {
      EXPECT_EQ(V, 777) << C.Text;  // untouched on failure
      EXPECT_THROW(StrToInt(U16(C.Text)), EConvertError) << C.Text;
      // On failure, the `Def` form returns the given default.
      EXPECT_EQ(StrToIntDef(U16(C.Text), 250), 250) << C.Text;
    }
  }
  // A NUL inside the text is a bad character, not an end.
  Integer V = 0;
  // The explicit length 4 keeps the NUL inside the text.
  EXPECT_FALSE(TryStrToInt(String(u"12\0" u"3", 4), V));
}

TEST(StrToInt, ErrorMessageQuotesTheText) {
  try {
    StrToInt(u"12a");
    // Reached only if `StrToInt` did not throw.
    FAIL();
  } catch (const EConvertError& E) {
    EXPECT_EQ(U8(E.Message()), "'12a' is not a valid integer value");
  }
}

TEST(StrToInt64, FullRangeAndHexPattern) {
  struct Case {
    const char* Text;
    std::optional<Int64> Expected;
  };
  // `$FFFFFFFFFFFFFFFF` is read as the 64-bit pattern -1, and one more hex digit fails; the
  // decimal limits are exactly `INT64_MIN` and `INT64_MAX`.
  const Case Cases[] = {{"9223372036854775807", INT64_MAX},
                        {"-9223372036854775808", INT64_MIN},
                        {"9223372036854775808", std::nullopt},
                        {"$FFFFFFFFFFFFFFFF", -1},
                        {"$10000000000000000", std::nullopt},
                        {" 4294967291", 4294967291},
                        {"", std::nullopt}};
  for (const Case& C : Cases) {
    Int64 V = 0;
    EXPECT_EQ(TryStrToInt64(U16(C.Text), V), C.Expected.has_value()) << C.Text;
    if (C.Expected) {
      EXPECT_EQ(V, *C.Expected) << C.Text;
    }
  }
  EXPECT_EQ(StrToInt64Def(u"x", -5), -5);
  // Exponent notation is not integer syntax.
  EXPECT_THROW(StrToInt64(u"1e3"), EConvertError);
}

TEST(Val, ReportsTheErrorPosition) {
  struct Case {
    const char* Text;
    Integer Value;
    Integer Code;
  };
  // On failure `Code` is the 1-based position of the first character that cannot be taken, and `V`
  // becomes 0. For example: "12a" gives 3; "" gives 1; " " gives 2, past the space; "2147483648"
  // gives 10, at the digit that overflows; "  $1G" gives 5, at G.
  const Case Cases[] = {{"12", 12, 0},         {"12a", 0, 3},  {"", 0, 1},         {" ", 0, 2},
                        {"-", 0, 2},           {"2147483648", 0, 10},               {"  $1G", 0, 5},
                        {"-2147483648", INT32_MIN, 0}};
  for (const Case& C : Cases) {
    Integer V = -1, Code = -1;
    Val(U16(C.Text), V, Code);
    EXPECT_EQ(Code, C.Code) << C.Text;
    EXPECT_EQ(V, C.Value) << C.Text;
  }
  double D = -1;
  Integer Code = -1;
  // The double overload reads a `.` decimal point and exponents. In "1,5" it stops at the comma,
  // position 2.
  Val(u"1.5e2", D, Code);
  EXPECT_EQ(Code, 0);
  EXPECT_EQ(D, 150.0);
  Val(u"1,5", D, Code);
  EXPECT_EQ(Code, 2);
}

TEST(StrToFloat, UsesOnlyTheGivenDecimalSeparator) {
  struct Case {
    const char* Text;
    bool Point;  // "." settings, else ","
    std::optional<double> Expected;
  };
  // Unlike integers, surrounding spaces are allowed. "INF", "NAN" and hex are rejected. Overflow
  // fails, but underflow gives 0 ("1e-400"), and the smallest subnormal reads as `MinDouble`.
  const Case Cases[] = {
      {"23.14", true, 23.14},        {"23,14", true, std::nullopt},  {"23,14", false, 23.14},
      {"23.14", false, std::nullopt}, {" 1.5 ", true, 1.5},          {"-1.5E-3", true, -0.0015},
      {"1e3", true, 1000.0},         {"1E+3", true, 1000.0},         {".5", true, 0.5},
      {"5.", true, 5.0},             {"+0", true, 0.0},              {".", true, std::nullopt},
      {"", true, std::nullopt},      {" ", true, std::nullopt},      {"1e", true, std::nullopt},
      {"1e+", true, std::nullopt},   {"e5", true, std::nullopt},     {"1.2.3", true, std::nullopt},
      {"1,000.5", true, std::nullopt}, {"INF", true, std::nullopt},  {"NAN", true, std::nullopt},
      {"-INF", true, std::nullopt},  {"0x10", true, std::nullopt},   {"1e400", true, std::nullopt},
      {"-1.8E308", true, std::nullopt},                              {"1.7976931348623157E308", true, MaxDouble},
      {"1e-400", true, 0.0},         {"4.9E-324", true, MinDouble},  {"\xD9\xA1.5", true, std::nullopt},
      {"1.5x", true, std::nullopt},  {"0.000001", true, 1e-6},       {"655.35", true, 655.35},
  };
  TFormatSettings Point = English(), Comma = Turkish();
  for (const Case& C : Cases) {
    double V = -7;
    // The settings chosen per case decide which separator is accepted; the other one is a bad
    // character.
    bool Ok = TryStrToFloat(U16(C.Text), V, C.Point ? Point : Comma);
    EXPECT_EQ(Ok, C.Expected.has_value()) << C.Text;
    if (C.Expected) {
      EXPECT_EQ(V, *C.Expected) << C.Text;
    }
    if (!C.Expected) {
      // A failed parse leaves the output at its seed, -7.
      EXPECT_EQ(V, -7) << C.Text;
      EXPECT_THROW(StrToFloat(U16(C.Text), C.Point ? Point : Comma), EConvertError) << C.Text;
      EXPECT_EQ(StrToFloatDef(U16(C.Text), 655.35, C.Point ? Point : Comma), 655.35) << C.Text;
    }
  }
}

TEST(StrToFloat, OverlongTextNeitherCrashesNorLosesTheScale) {
  TFormatSettings FS = English();
  double V = 0;
  // 5000 digits overflow the double range and are rejected.
  EXPECT_FALSE(TryStrToFloat(U16(std::string(5000, '1')), V, FS));
  // The 400 zeros put the digit at 1e-401, which underflows to 0 and is accepted, like "1e-400".
  EXPECT_TRUE(TryStrToFloat(U16("0." + std::string(400, '0') + "1"), V, FS));
  EXPECT_EQ(V, 0.0);
  // 300 integer digits give about 1.111…e299, and the 3000 fractional digits must not shift the
  // scale.
  EXPECT_TRUE(TryStrToFloat(U16(std::string(300, '1') + "." + std::string(3000, '9')), V, FS));
  EXPECT_DOUBLE_EQ(V, 1.111111111111111e299);
  // A 20-digit exponent must not wrap: negative gives 0 and positive fails.
  EXPECT_TRUE(TryStrToFloat(U16("1e-99999999999999999999"), V, FS));
  EXPECT_EQ(V, 0.0);
  EXPECT_FALSE(TryStrToFloat(U16("1e99999999999999999999"), V, FS));
}

TEST_F(ProcessSettings, ConversionsFollowTheProcessWideSeparator) {
  FormatSettings() = Turkish();
  // Under the Turkish process settings, "23.14" is not a number, so the default comes back.
  EXPECT_EQ(StrToFloatDef(u"23.14", 655.35), 655.35);
  EXPECT_EQ(StrToFloat(u"23,14"), 23.14);
  EXPECT_EQ(U8(FloatToStr(23.14)), "23,14");
  FormatSettings().DecimalSeparator = u'.';  // as the program does when its window shows
  EXPECT_EQ(StrToFloat(u"23.14"), 23.14);
  EXPECT_EQ(StrToFloatDef(u"23,14", 655.35), 655.35);
  // `2314 / 100.0` is not exactly 23.14 but still prints as "23.14".
  EXPECT_EQ(U8(FloatToStr(2314 / 100.0)), "23.14");
  try {
    StrToFloat(u"23,14");
    FAIL();
  } catch (const EConvertError& E) {
    EXPECT_EQ(U8(E.Message()), "'23,14' is not a valid floating point value");
  }
}

TEST(FloatToStr, FifteenDigitsGeneralForm) {
  const double Inf = std::numeric_limits<double>::infinity();
  struct Case {
    double Value;
    const char* Expected;
  };
  // Up to 15 significant digits print in fixed form and more switch to an exponent: 1e14 is plain,
  // and 1e15 is "1E15". 999999999999999.9 rounds up to 16 digits, so it becomes "1E15". Below
  // 0.0001 the form also switches (1e-5 gives "1E-5"). -0 prints without a sign, and 0.1 + 0.2
  // shows as "0.3" because 15 digits hide the error.
  const Case Cases[] = {
      {23.14, "23.14"},
      {2314 / 100.0, "23.14"},
      {1000 / 100.0, "10"},
      {10.0, "10"},
      {655.35, "655.35"},
      {-1.5, "-1.5"},
      {0.1 + 0.2, "0.3"},
      {1.0 / 3.0, "0.333333333333333"},
      {2.0 / 3.0, "0.666666666666667"},
      {1e15, "1E15"},
      {1e14, "100000000000000"},
      {123456789012345.0, "123456789012345"},
      {1234567890123456.0, "1.23456789012346E15"},
      {999999999999999.9, "1E15"},
      {1e-5, "1E-5"},
      {0.0001, "0.0001"},
      {0.00012345, "0.00012345"},
      {-1.5e-7, "-1.5E-7"},
      {MaxDouble, "1.79769313486232E308"},
      {MinDouble, "4.94065645841247E-324"},
      {0.0, "0"},
      {-0.0, "0"},
      {std::numeric_limits<double>::quiet_NaN(), "NAN"},
      {Inf, "INF"},
      {-Inf, "-INF"},
  };
  TFormatSettings FS = English();
  for (const Case& C : Cases) EXPECT_EQ(U8(FloatToStr(C.Value, FS)), C.Expected) << C.Value;
}

// Short decimals (up to 15 digits, up to 4 decimals) are written straight
// from their integer: the text must be the general form's, made the long way,
// for every scale, sign, decade edge, both separators, and for the doubles
// next to them, which are not short decimals and take the long way.
TEST(FloatToStr, ShortDecimalsAreTheLongWaysText) {
  // The scales cover 0 to 4 decimals, so N / S hits every short decimal the fast path takes.
  const double Scale[] = {1.0, 10.0, 100.0, 1000.0, 10000.0};
  std::vector<double> Ints = {0, 1, 5, 9, 10, 11, 99, 100, 101, 999, 1000, 1001, 12345, 99999, 100000,
                              314159265358979, 999999999999999, 100000000000000, 999999999999990};
  // Decade edges: for each power of ten P below 1e15, P - 1, P + 1 and 7P + 3.
  for (double P = 1; P < 1e15; P *= 10) {
    Ints.push_back(P - 1);
    Ints.push_back(P + 1);
    Ints.push_back(P * 7 + 3);
  }
  UInt64 X = 88172645463325252ull;  // xorshift: a fixed spread of integers
  for (int I = 0; I < 4000; ++I) {
    X ^= X << 13;
    X ^= X >> 7;
    X ^= X << 17;
    // Odd draws are kept below 10^9 and even ones below 10^15, so both small and full-width
    // integers are covered.
    Ints.push_back(static_cast<double>(X % (I % 2 ? 1000000000ull : 1000000000000000ull)));
  }
  const TFormatSettings Settings[] = {English(), Turkish()};
  for (const TFormatSettings& FS : Settings)
    for (const double S : Scale)
      for (const double N : Ints)
        for (const double Sign : {1.0, -1.0}) {
          const double V = Sign * N / S;
          // Each value is checked together with its two neighbouring doubles. The `ASSERT` stops
          // at the first mismatch, printing the value in hex.
          for (const double W : {V, std::nextafter(V, 1e300), std::nextafter(V, -1e300)})
            ASSERT_EQ(U8(FloatToStr(W, FS)), U8(FloatToStrF(W, ffGeneral, 15, 0, FS)))
                << std::hexfloat << W << " = " << Sign * N << " / " << S;
        }
}

// Eighteen digits are the value's correctly rounded decimal digits, as
// printf's "%.17e" writes them: halfway and near-halfway digits, the ends of
// the range, subnormals and a spread of bit patterns.
TEST(FloatToStrF, EighteenDigitsAreThoseOfPrintf) {
  std::vector<double> Values = {0.1, 1.0 / 3.0, 0.1 + 0.2, 5e-324, 3 * 5e-324, 2.2250738585072014e-308,
                                1.7976931348623157e308, 123456789012345678.0, 9.999999999999999e22, 1e23,
                                0.5, 1.5, 2.5e-10, 655.35, 1234.5678};
  // A 64-bit linear congruential sequence of bit patterns; NaNs, infinities and zeros are skipped.
  UInt64 Bits = 0x9E3779B97F4A7C15ull;
  for (int I = 0; I < 3000; ++I) {
    Bits = Bits * 6364136223846793005ull + 1442695040888963407ull;
    double V;
    std::memcpy(&V, &Bits, sizeof V);
    if (std::isfinite(V) && V != 0) Values.push_back(V);
  }
  TFormatSettings FS = English();
  for (double V : Values) {
    char Buf[48];
    // `%.17e` gives one digit before the point and 17 after, 18 significant digits in all.
    std::snprintf(Buf, sizeof Buf, "%.17e", V);
    // printf's form to ffExponent's with three exponent digits.
    std::string P(Buf);
    const size_t E = P.find('e');
    const int Exp = std::atoi(P.c_str() + E + 1);
    char Tail[16];
    // Rewrites printf's exponent as a sign and three digits. For 0.1, printf gives
    // "1.00000000000000006e-01", which becomes "1.00000000000000006E-001".
    std::snprintf(Tail, sizeof Tail, "E%c%03d", Exp < 0 ? '-' : '+', Exp < 0 ? -Exp : Exp);
    EXPECT_EQ(U8(FloatToStrF(V, ffExponent, 18, 3, FS)), P.substr(0, E) + Tail) << Buf;
  }
}

TEST(FloatToStrF, FormatsPrecisionAndDigits) {
  struct Case {
    double Value;
    TFloatFormat Format;
    Integer Precision, Digits;
    const char* English;
    const char* Turkish;
  };
  // For `ffExponent`, `Digits` is the minimum number of exponent digits (0 gives "E+3", 4 gives
  // "E-0003"). `ffFixed` rounds halves away from zero (0.125 gives "0.13", 2.5 gives "3"), drops
  // the sign of a result that rounds to zero, and falls back to the general form when the value
  // needs more than `Precision` digits (1e20).
  const Case Cases[] = {
      {1234.5, ffExponent, 15, 0, "1.23450000000000E+3", "1,23450000000000E+3"},
      {1234.5, ffExponent, 4, 2, "1.235E+03", "1,235E+03"},
      {-0.00123, ffExponent, 3, 4, "-1.23E-0003", "-1,23E-0003"},
      {0.0, ffExponent, 3, 2, "0.00E+00", "0,00E+00"},
      {1234.5678, ffFixed, 15, 2, "1234.57", "1234,57"},
      {0.125, ffFixed, 15, 2, "0.13", "0,13"},
      {2.5, ffFixed, 15, 0, "3", "3"},
      {-0.004, ffFixed, 15, 2, "0.00", "0,00"},
      {1e20, ffFixed, 15, 2, "1E20", "1E20"},
      {1234567.891, ffNumber, 15, 2, "1,234,567.89", "1.234.567,89"},
      {-999.999, ffNumber, 15, 2, "-1,000.00", "-1.000,00"},
      {1234.5, ffCurrency, 15, 2, "$1,234.50", "1.234,50 TL"},
      {-1234.5, ffCurrency, 15, 2, "($1,234.50)", "-1.234,50 TL"},
      {1e-5, ffGeneral, 15, 2, "1E-05", "1E-05"},
      {23.14, ffGeneral, 15, 0, "23.14", "23,14"},
      {1.0 / 3.0, ffGeneral, 2, 0, "0.33", "0,33"},
      {1234.5, ffGeneral, 2, 0, "1.2E3", "1,2E3"},
      {std::numeric_limits<double>::quiet_NaN(), ffFixed, 15, 2, "NAN", "NAN"},
  };
  TFormatSettings En = English(), Tr = Turkish();
  for (const Case& C : Cases) {
    EXPECT_EQ(U8(FloatToStrF(C.Value, C.Format, C.Precision, C.Digits, En)), C.English) << C.Value;
    EXPECT_EQ(U8(FloatToStrF(C.Value, C.Format, C.Precision, C.Digits, Tr)), C.Turkish) << C.Value;
  }
}

// The program sets "." as the decimal separator on the Turkish locale, where
// "." is also the thousand separator. Grouping with it would make 1234.5 show
// as "1.234.50", which reads back as another number (or none): there the
// formatters group nothing. Every text reads back to the value it shows.
TEST(FloatToStrF, NoGroupingWhereTheThousandSeparatorIsTheDecimalOne) {
  TFormatSettings Program = Turkish();
  Program.DecimalSeparator = u'.';
  const TFormatSettings Settings[3] = {Program, Turkish(), English()};
  struct Case {
    const char* What;
    String (*Make)(const TFormatSettings&);
    double Shown;  // the value the text stands for
    const char* Texts[3];  // under Program, Turkish, English
  };
  const Case Cases[] = {
      {"ffNumber", [](const TFormatSettings& FS) { return FloatToStrF(1234.5, ffNumber, 15, 2, FS); },
       1234.5, {"1234.50", "1.234,50", "1,234.50"}},
      {"ffNumber millions", [](const TFormatSettings& FS) { return FloatToStrF(-1234567.891, ffNumber, 15, 2, FS); },
       -1234567.89, {"-1234567.89", "-1.234.567,89", "-1,234,567.89"}},
      {"ffNumber below a thousand", [](const TFormatSettings& FS) { return FloatToStrF(999.5, ffNumber, 15, 1, FS); },
       999.5, {"999.5", "999,5", "999.5"}},
      {"ffCurrency", [](const TFormatSettings& FS) { return FloatToStrF(1234.5, ffCurrency, 15, 2, FS); },
       1234.5, {"1234.50 TL", "1.234,50 TL", "$1,234.50"}},
      {"CurrToStrF", [](const TFormatSettings& FS) { return CurrToStrF(Currency::FromRaw(12345000), ffCurrency, 2, FS); },
       1234.5, {"1234.50 TL", "1.234,50 TL", "$1,234.50"}},
      {"Currency ffNumber", [](const TFormatSettings& FS) { return FloatToStrF(Currency::FromRaw(98765432100), ffNumber, 19, 2, FS); },
       9876543.21, {"9876543.21", "9.876.543,21", "9,876,543.21"}},
      {"picture", [](const TFormatSettings& FS) { return FormatFloat(u"#,##0.00", 1234.5, FS); },
       1234.5, {"1234.50", "1.234,50", "1,234.50"}},
      {"picture with literals", [](const TFormatSettings& FS) { return FormatFloat(u"#,##0.### 'kWh'", 1234567.125, FS); },
       1234567.125, {"1234567.125 kWh", "1.234.567,125 kWh", "1,234,567.125 kWh"}},
      {"FormatCurr", [](const TFormatSettings& FS) { return FormatCurr(u",0.00", Currency::FromRaw(-12345000), FS); },
       -1234.5, {"-1234.50", "-1.234,50", "-1,234.50"}},
      {"ffFixed never groups", [](const TFormatSettings& FS) { return FloatToStrF(1234.5, ffFixed, 15, 2, FS); },
       1234.5, {"1234.50", "1234,50", "1234.50"}},
  };
  // Reads a shown text back: without the currency sign and the spaces, and
  // without the thousand separators where they differ from the decimal one.
  auto ReadBack = [](String T, const TFormatSettings& FS, double& V) {
    // Removes the currency string, so "1234.50 TL" becomes "1234.50 ", and the spaces go next.
    size_t At = T.find(FS.CurrencyString);
    if (At != String::npos) T.erase(At, FS.CurrencyString.size());
    String Plain;
    for (Char C : T)
      if (C != u' ' && !(C == FS.ThousandSeparator && C != FS.DecimalSeparator)) Plain += C;
    // Cuts any trailing run of the letters k, W and h, which removes the " 'kWh'" unit once the
    // spaces are gone.
    Plain.erase(Plain.find_last_not_of(u"kWh") + 1);
    return TryStrToFloat(Plain, V, FS);
  };
  for (const Case& C : Cases) {
    for (int I = 0; I < 3; ++I) {
      SCOPED_TRACE(std::string(C.What) + " under settings " + std::to_string(I));
      const String Text = C.Make(Settings[I]);
      EXPECT_EQ(U8(Text), C.Texts[I]);
      double V = 0;
      // Each text must parse back under the settings that made it; under `Program`, the `.` is
      // kept as the decimal point.
      ASSERT_TRUE(ReadBack(Text, Settings[I], V));
      EXPECT_DOUBLE_EQ(V, C.Shown);
    }
  }
}

TEST(FloatToStrF, NegativeCurrencyLayouts) {
  TFormatSettings FS = English();
  // Indexed by `NegCurrFormat`. For example, 0 wraps the value in parentheses, 1 puts the minus
  // before the sign, and 8 puts the minus first and the sign last after a space.
  const char* Expected[16] = {"($1.50)", "-$1.50", "$-1.50", "$1.50-", "(1.50$)", "-1.50$", "1.50-$", "1.50$-",
                              "-1.50 $", "-$ 1.50", "1.50 $-", "$ 1.50-", "$ -1.50", "1.50- $", "($ 1.50)", "(1.50 $)"};
  for (Byte I = 0; I < 16; ++I) {
    FS.NegCurrFormat = I;
    EXPECT_EQ(U8(FloatToStrF(-1.5, ffCurrency, 15, 2, FS)), Expected[I]) << int(I);
  }
  // Indexed by `CurrencyFormat`: the sign before or after the number, with or without a space.
  const char* Positive[4] = {"$1.50", "1.50$", "$ 1.50", "1.50 $"};
  for (Byte I = 0; I < 4; ++I) {
    FS.CurrencyFormat = I;
    EXPECT_EQ(U8(FloatToStrF(1.5, ffCurrency, 15, 2, FS)), Positive[I]) << int(I);
  }
}

TEST(FormatFloat, Pictures) {
  struct Case {
    const char* Picture;
    double Value;
    const char* Expected;
  };
  // A picture has up to three sections split by `;` outside quotes: positive, negative and zero. A
  // negative section prints no minus of its own, and an empty one falls back to the first section
  // with a minus ("0.00;;zero" gives "-1.50"). The zero section is picked after rounding, so -0.04
  // under "0.0" gives "zero". An empty picture uses the general form, and values too large for the
  // picture also fall back to it (1e20).
  const Case Cases[] = {
      {"SUM=0.00;SUM=-0.00", 12.5, "SUM=12.50"},
      {"SUM=0.00;SUM=-0.00", -3.25, "SUM=-3.25"},
      {"SUM=0.00;SUM=-0.00", 0.0, "SUM=0.00"},
      {"#,##0.00", 1234567.891, "1,234,567.89"},
      {"#,##0.00", -1234.5, "-1,234.50"},
      {"#,##0.00", 0.5, "0.50"},
      {"#,##0.00", 999.999, "1,000.00"},
      {"#,##0.00", 0.0, "0.00"},
      {"0.###E+00", 1234.5, "1.235E+03"},
      {"0.###E+00", 0.000125, "1.25E-04"},
      {"0.00E-00", 1234.5, "1.23E03"},
      {"0.00e+0", 0.0, "0.00e+0"},
      {"\"Total: \"0.0", 5.0, "Total: 5.0"},
      {"'#'0", 7.0, "#7"},
      {"'a;b'0;'neg'0", -4.0, "neg4"},
      {"#.##", 0.5, ".5"},
      {"0.##", 1.0, "1"},
      {"0.0#", 1.25, "1.25"},
      {"0", 2.5, "3"},
      {"0", -2.5, "-3"},
      {"0", -0.4, "0"},
      {"00000", 42.0, "00042"},
      {"0", 123456.0, "123456"},
      {"#-##", 12345.0, "123-45"},
      {".00", 12.5, "12.50"},
      {"0.0;(0.0);zero", 0.0, "zero"},
      {"0.0;(0.0);zero", -0.04, "zero"},
      {"0.0;(0.0);zero", -1.5, "(1.5)"},
      {"0.00;;zero", -1.5, "-1.50"},
      {"", 23.14, "23.14"},
      {"0.00", 1e20, "1E20"},
      {"0.00", std::numeric_limits<double>::quiet_NaN(), "NAN"},
      {"0.00", -std::numeric_limits<double>::infinity(), "-INF"},
  };
  TFormatSettings FS = English();
  for (const Case& C : Cases) EXPECT_EQ(U8(FormatFloat(U16(C.Picture), C.Value, FS)), C.Expected) << C.Picture;
  // The same picture under Turkish settings swaps the two separators.
  EXPECT_EQ(U8(FormatFloat(u"#,##0.00", 1234.5, Turkish())), "1.234,50");
}

TEST(FormatFloat, ReferenceTable) {
  // Pictures against 1234, -1234, 0.5 and 0.
  struct Case {
    const char* Picture;
    const char* Results[4];
  };
  // With no required digit, "#.##" prints nothing at all for 0. "E-" shows the exponent's sign
  // only when it is negative ("5E-1", but "1.234E3").
  const Case Cases[] = {
      {"0", {"1234", "-1234", "1", "0"}},
      {"0.00", {"1234.00", "-1234.00", "0.50", "0.00"}},
      {"#.##", {"1234", "-1234", ".5", ""}},
      {"#,##0.00", {"1,234.00", "-1,234.00", "0.50", "0.00"}},
      {"#,##0.00;(#,##0.00)", {"1,234.00", "(1,234.00)", "0.50", "0.00"}},
      {"#,##0.00;;Zero", {"1,234.00", "-1,234.00", "0.50", "Zero"}},
      {"0.000E+00", {"1.234E+03", "-1.234E+03", "5.000E-01", "0.000E+00"}},
      {"#.###E-0", {"1.234E3", "-1.234E3", "5E-1", "0E0"}},
  };
  const double Values[4] = {1234, -1234, 0.5, 0};
  TFormatSettings FS = English();
  for (const Case& C : Cases)
    for (int I = 0; I < 4; ++I)
      EXPECT_EQ(U8(FormatFloat(U16(C.Picture), Values[I], FS)), C.Results[I]) << C.Picture << " " << Values[I];
}

TEST(FormatFloat, UnterminatedQuoteIsALiteralToTheEnd) {
  TFormatSettings FS = English();
  // An unterminated quote takes the rest of the picture as literal text.
  EXPECT_EQ(U8(FormatFloat(u"0.0 'abc", 1.0, FS)), "1.0 abc");
  EXPECT_EQ(U8(FormatFloat(u"\"", 1.0, FS)), "");
  // A picture with no digit placeholder must still return without throwing.
  EXPECT_NO_THROW(FormatFloat(u"E+", 5.0, FS));  // no digit placeholder at all
}

TEST(CurrencyText, EdgesOfTheRange) {
  TFormatSettings FS = English();
  // Currency keeps four decimals in a raw 64-bit integer, so the range ends at
  // ±922337203685477.58xx. `CurrToStr` drops trailing zero decimals, so 1.5 prints as "1.5".
  EXPECT_EQ(U8(CurrToStr(MaxCurrency, FS)), "922337203685477.5807");
  EXPECT_EQ(U8(CurrToStr(MinCurrency, FS)), "-922337203685477.5808");
  EXPECT_EQ(U8(CurrToStr(Currency(1.5), FS)), "1.5");
  EXPECT_EQ(U8(CurrToStr(Currency(), FS)), "0");
  EXPECT_EQ(U8(CurrToStr(Currency::FromRaw(1), FS)), "0.0001");
  EXPECT_EQ(U8(CurrToStr(Currency::FromRaw(-12345), Turkish())), "-1,2345");
  EXPECT_EQ(U8(CurrToStrF(MaxCurrency, ffNumber, 4, FS)), "922,337,203,685,477.5807");
  EXPECT_EQ(U8(CurrToStrF(Currency(1234.5), ffCurrency, 2, FS)), "$1,234.50");
  EXPECT_EQ(U8(CurrToStrF(Currency::FromRaw(1235), ffFixed, 2, FS)), "0.12");  // 0.1235 -> half away: 0.12|35
  // 0.1250 is exactly halfway and rounds away from zero to 0.13.
  EXPECT_EQ(U8(CurrToStrF(Currency::FromRaw(1250), ffFixed, 2, FS)), "0.13");
  EXPECT_EQ(U8(FormatCurr(u"#,##0.00", Currency::FromRaw(12345650), FS)), "1,234.57");
  // With no decimals, -922337203685477.5808 rounds away from zero to ...478.
  EXPECT_EQ(U8(FormatCurr(u"0", MinCurrency, FS)), "-922337203685478");

  struct Case {
    const char* Text;
    std::optional<Int64> Raw;
  };
  // Parsing rounds to four decimals with halves going to the even raw value. 0.00005 is raw 0.5,
  // which gives 0; 0.00015 is 1.5, which gives 2; 0.00025 is 2.5, which also gives 2. Just over a
  // half (0.000150001) rounds up, and 1.23456 (raw 12345.6) gives 12346.
  const Case Cases[] = {{"922337203685477.5807", INT64_MAX},   {"922337203685477.5808", std::nullopt},
                        {"-922337203685477.5808", INT64_MIN},  {"-922337203685477.5809", std::nullopt},
                        {"0.00005", 0},                        {"0.00015", 2},
                        {"0.000150001", 2},                    {"0.00025", 2},
                        {"-0.00015", -2},                      {"1.23456", 12346},
                        {"1e3", 10000000},                     {"1e-5", 0},
                        {"1e99999", std::nullopt},             {"abc", std::nullopt},
                        {"", std::nullopt},                    {" 23.14 ", 231400},
                        {"00000000000000000000001.5", 15000},  {"99999999999999999999", std::nullopt}};
  for (const Case& C : Cases) {
    // Seeded with a nonzero value so a successful parse to 0 is really written.
    Currency V = Currency(99);
    EXPECT_EQ(TryStrToCurr(U16(C.Text), V, FS), C.Raw.has_value()) << C.Text;
    if (C.Raw) {
      EXPECT_EQ(V.Raw(), *C.Raw) << C.Text;
    }
    if (!C.Raw) {
      EXPECT_THROW(StrToCurr(U16(C.Text), FS), EConvertError) << C.Text;
    }
  }
  Currency Out;
  // 1e15 is beyond the currency range (about 9.22e14), so the conversion fails instead of
  // wrapping.
  EXPECT_FALSE(TryFloatToCurr(1e15, Out));
  EXPECT_TRUE(TryFloatToCurr(-2.5, Out));
  EXPECT_EQ(Out.Raw(), -25000);
  // Infinity raises `EInvalidOp`, not `EConvertError`.
  EXPECT_THROW(FloatToCurr(std::numeric_limits<double>::infinity()), EInvalidOp);
}

TEST_F(ProcessSettings, BooleanText) {
  FormatSettings() = English();
  // Without the second argument `BoolToStr` gives the numeric form, where true is "-1".
  EXPECT_EQ(U8(BoolToStr(true)), "-1");
  EXPECT_EQ(U8(BoolToStr(false)), "0");
  EXPECT_EQ(U8(BoolToStr(true, true)), "True");
  EXPECT_EQ(U8(BoolToStr(false, true)), "False");
  struct Case {
    const char* Text;
    std::optional<bool> Expected;
  };
  // Words are matched without regard to case. Any number is accepted, with every nonzero one true,
  // so "2.5" is true. A word with extra letters ("Truee") is rejected.
  const Case Cases[] = {{"True", true}, {"tRUE", true}, {"FALSE", false}, {"-1", true}, {"0", false},
                        {"1", true},    {"2.5", true},  {"yes", std::nullopt},         {"", std::nullopt},
                        {"Truee", std::nullopt}};
  for (const Case& C : Cases) {
    bool B = false;
    EXPECT_EQ(TryStrToBool(U16(C.Text), B), C.Expected.has_value()) << C.Text;
    if (C.Expected) {
      EXPECT_EQ(B, *C.Expected) << C.Text;
    }
  }
  EXPECT_THROW(StrToBool(u"yes"), EConvertError);
  // The default is returned for unreadable text.
  EXPECT_TRUE(StrToBoolDef(u"yes", true));
}

}  // namespace
