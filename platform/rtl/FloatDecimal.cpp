/*
 * Turns doubles and Currency values (TValue) into decimal digit records (TRec) and renders them as
 * text. Decimal produces the record: digit characters, a count, an exponent placing the point, a
 * sign and a kind for NaN and infinity, rounded to a number of significant digits and of decimals.
 * FormatValue renders a record in general, exponent, fixed, number or currency form using the
 * settings' separators and currency patterns. FormatPicture picks one of up to three ';'-separated
 * picture sections by sign and zero, and FormatSection lays the rounded digits into that section's
 * placeholders.
 */
#include "platform/rtl/FloatDecimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/rtl/Locale.h"

namespace FloatDecimal {

namespace {

constexpr Integer MaxFloatDigits = 18;     // what a double's 18-digit expansion holds
constexpr Integer MaxCurrencyDigits = 19;  // every digit of an Int64

// The record reads as 0.d1d2d3... times 10^Exponent. This keeps the first N digits and rounds half
// up on the next one; N < 0 means the value rounds to zero.
void RoundAt(TRec& R, Integer N) {
  if (N >= R.Count) return;
  if (N < 0) {
    R.Count = 0;
    return;
  }
  bool Up = R.Digits[N] >= '5';
  R.Count = N;
  if (!Up) return;
  Integer I = N - 1;
  while (I >= 0 && R.Digits[I] == '9') --I;
  // Every kept digit was 9: keeping 2 digits of "996" gives "1" with one more exponent place, so
  // 996 becomes 1000.
  if (I < 0) {
    // 999 -> 1000: one digit, one more place.
    R.Digits[0] = '1';
    R.Count = 1;
    ++R.Exponent;
  } else {
    ++R.Digits[I];
    R.Count = I + 1;
  }
}

void Append(String& S, const char* A) {
  while (*A) S += static_cast<Char>(*A++);
}

void AppendInt(String& S, Integer V, Integer MinDigits) {
  // Writes the magnitude only; callers place any sign. The cast to Int64 lets the most negative
  // Integer be negated.
  std::string T = std::to_string(V < 0 ? -static_cast<Int64>(V) : static_cast<Int64>(V));
  if (static_cast<Integer>(T.size()) < MinDigits) T.insert(0, static_cast<size_t>(MinDigits) - T.size(), '0');
  Append(S, T.c_str());
}

char DigitAt(const TRec& R, Integer I) { return (I >= 0 && I < R.Count) ? R.Digits[I] : '0'; }

// The digits before the decimal point, grouped by thousands when Sep != 0.
String IntegerPart(const TRec& R, Char Sep) {
  String S;
  // A pure fraction shows a single 0 before the point.
  if (R.Exponent <= 0) return u"0";
  // Positions past the stored digits print as zeros: digits "12" with Exponent 6 give 120000.
  for (Integer I = 0; I < R.Exponent; ++I) {
    S += static_cast<Char>(DigitAt(R, I));
    Integer Left = R.Exponent - 1 - I;
    if (Sep != 0 && Left > 0 && Left % 3 == 0) S += Sep;
  }
  return S;
}

// The thousand separator to group with; none where it is also the decimal
// separator, since "1.234.50" would read back as another number.
Char GroupSeparator(const TFormatSettings& FS) {
  return FS.ThousandSeparator == FS.DecimalSeparator ? Char(0) : FS.ThousandSeparator;
}

String Special(const TRec& R) {
  if (R.Kind == TRec::kNaN) return u"NAN";
  return R.Negative ? u"-INF" : u"INF";
}

// "d.dddE+xx" style: all the record's digits (at least MinMantissa) and an exponent.
String ExponentForm(const TRec& R, Integer MinMantissa, bool PlusSign, Integer ExpDigits, Char DecSep) {
  String S;
  if (R.Negative) S += u'-';
  S += static_cast<Char>(R.Count > 0 ? R.Digits[0] : '0');
  // MinMantissa pads with zeros, so ffExponent always shows Precision digits.
  Integer Mantissa = std::max(R.Count, MinMantissa);
  if (Mantissa > 1) {
    S += DecSep;
    for (Integer I = 1; I < Mantissa; ++I) S += static_cast<Char>(DigitAt(R, I));
  }
  // The mantissa shows one digit before the point, so the exponent is one less than the record's.
  Integer E = R.Count > 0 ? R.Exponent - 1 : 0;
  S += u'E';
  if (E < 0)
    S += u'-';
  else if (PlusSign)
    S += u'+';
  AppendInt(S, E, ExpDigits);
  return S;
}

String CurrencyPattern(const String& Number, bool Negative, const TFormatSettings& FS) {
  const String& C = FS.CurrencyString;
  if (!Negative) {
    // Number is the unsigned digit text; the pattern places the currency string and, for
    // negatives, the sign or parentheses. Unlisted codes use the default pattern.
    switch (FS.CurrencyFormat) {
      case 1: return Number + C;
      case 2: return C + u" " + Number;
      case 3: return Number + u" " + C;
      default: return C + Number;
    }
  }
  switch (FS.NegCurrFormat) {
    case 1: return u"-" + C + Number;
    case 2: return C + u"-" + Number;
    case 3: return C + Number + u"-";
    case 4: return u"(" + Number + C + u")";
    case 5: return u"-" + Number + C;
    case 6: return Number + u"-" + C;
    case 7: return Number + C + u"-";
    case 8: return u"-" + Number + u" " + C;
    case 9: return u"-" + C + u" " + Number;
    case 10: return Number + u" " + C + u"-";
    case 11: return C + u" " + Number + u"-";
    case 12: return C + u" -" + Number;
    case 13: return Number + u"- " + C;
    case 14: return u"(" + C + u" " + Number + u")";
    case 15: return u"(" + Number + u" " + C + u")";
    default: return u"(" + C + Number + u")";
  }
}

bool IsZeroValue(const TValue& V) { return V.IsCurrency ? V.Raw == 0 : V.Float == 0; }
bool IsNegativeValue(const TValue& V) { return V.IsCurrency ? V.Raw < 0 : V.Float < 0; }

// One section of a picture, parsed.
struct TSection {
  Integer IntPlaces = 0;
  Integer MinInt = 0;
  Integer DecPlaces = 0;
  Integer MinDec = 0;
  bool Thousands = false;
  bool Scientific = false;
  Integer ExpDigits = 0;
};

TSection ParseSection(const String& S) {
  TSection P;
  // Position of the first '0' among the integer placeholders; every integer placeholder from it to
  // the point must show a digit. "#,#00" gives IntPlaces 4 and MinInt 2.
  Integer FirstZero = -1;
  bool InDecimals = false;
  for (size_t I = 0; I < S.size(); ++I) {
    Char C = S[I];
    if (C == u'"' || C == u'\'') {
      size_t J = S.find(C, I + 1);
      // Quoted text is skipped; an unterminated quote runs to the end of the section.
      I = J == String::npos ? S.size() : J;
    } else if (C == u'0' || C == u'#') {
      if (!InDecimals) {
        if (C == u'0' && FirstZero < 0) FirstZero = P.IntPlaces;
        ++P.IntPlaces;
      } else {
        ++P.DecPlaces;
        // MinDec is the position of the last '0' after the point, so ".0#0#" forces 3 decimals.
        if (C == u'0') P.MinDec = P.DecPlaces;
      }
    } else if (C == u'.') {
      InDecimals = true;
    } else if (C == u',') {
      P.Thousands = true;
    } else if ((C == u'E' || C == u'e') && I + 1 < S.size() && (S[I + 1] == u'+' || S[I + 1] == u'-')) {
      P.Scientific = true;
      for (size_t J = I + 2; J < S.size() && S[J] == u'0'; ++J) ++P.ExpDigits;
      P.ExpDigits = std::min<Integer>(P.ExpDigits, 4);
      // The exponent marker ends parsing; the zeros after its sign set the exponent's minimum
      // width, at most 4.
      break;
    }
  }
  P.MinInt = FirstZero < 0 ? 0 : P.IntPlaces - FirstZero;
  return P;
}

// Formats |V| with one section; RoundedZero tells whether nothing but zeros remained.
String FormatSection(const String& S, const TValue& V, const TFormatSettings& FS, bool& RoundedZero) {
  TSection P = ParseSection(S);
  const Integer MaxDigits = V.IsCurrency ? MaxCurrencyDigits : 15;
  TRec R;
  String IntDigits;
  Integer FracSig = 0;
  Integer FracBase = 0;  // record index of the first decimal
  Integer ExpValue = 0;
  if (P.Scientific) {
    // Scientific pictures round to as many significant digits as there are placeholders.
    Integer Precision = std::clamp<Integer>(P.IntPlaces + P.DecPlaces, 1, V.IsCurrency ? MaxCurrencyDigits : MaxFloatDigits);
    R = Decimal(V, Precision, 9999);
    if (R.Count == 0) {
      // Zero shows one integer digit even under "#": "#.###E-0" gives "0E0".
      IntDigits.assign(static_cast<size_t>(P.IntPlaces > 0 ? std::max<Integer>(P.MinInt, 1) : 0), u'0');
    } else {
      for (Integer I = 0; I < P.IntPlaces; ++I) IntDigits += static_cast<Char>(DigitAt(R, I));
      // The exponent is chosen so exactly IntPlaces digits stand before the point.
      ExpValue = R.Exponent - P.IntPlaces;
    }
    FracBase = P.IntPlaces;
    FracSig = std::max<Integer>(0, R.Count - P.IntPlaces);
  } else {
    // Fixed pictures round to DecPlaces decimals within the type's digit limit.
    R = Decimal(V, MaxDigits, P.DecPlaces);
    // Doubles with more than 18 integer digits are printed in general form instead of filling the
    // placeholders.
    if (!V.IsCurrency && R.Exponent > 18) {
      RoundedZero = false;
      TValue Abs = V;
      Abs.Float = std::fabs(V.Float);
      return FormatValue(Abs, ffGeneral, 15, 0, FS);
    }
    for (Integer I = 0; I < R.Exponent; ++I) IntDigits += static_cast<Char>(DigitAt(R, I));
    if (static_cast<Integer>(IntDigits.size()) < P.MinInt)
      IntDigits.insert(0, static_cast<size_t>(P.MinInt) - IntDigits.size(), u'0');
    FracBase = R.Exponent;
    FracSig = std::max<Integer>(0, R.Count - R.Exponent);
  }
  RoundedZero = R.Count == 0;
  // Shows at least the forced decimals and at most the placeholders, never beyond the last
  // significant digit.
  const Integer FracShown = std::max(P.MinDec, std::min(FracSig, P.DecPlaces));
  const Integer Len = static_cast<Integer>(IntDigits.size());
  // Extra is how many integer digits exceed the placeholders; they are all written at the first
  // integer placeholder, the point or the exponent. For "0.00" with 1234.5, the first '0' writes
  // "123" and then "4".
  const Integer Extra = Len - P.IntPlaces;
  const Char Sep = P.Thousands ? GroupSeparator(FS) : Char(0);

  String Out;
  auto EmitInt = [&](Integer Pos) {
    Out += IntDigits[static_cast<size_t>(Pos)];
    Integer Left = Len - 1 - Pos;
    // Grouping counts positions in the whole integer text, so separators fall correctly even
    // across the extra digits.
    if (Sep != 0 && Left > 0 && Left % 3 == 0) Out += Sep;
  };
  bool IntDone = false;  // the digits that exceed the placeholders were written
  auto EmitExtra = [&]() {
    if (IntDone) return;
    IntDone = true;
    for (Integer I = 0; I < Extra; ++I) EmitInt(I);
  };
  bool InDecimals = false;
  bool ExpDone = false;
  Integer IntIdx = 0;
  Integer DecIdx = 0;
  for (size_t I = 0; I < S.size(); ++I) {
    Char C = S[I];
    if (C == u'"' || C == u'\'') {
      size_t J = S.find(C, I + 1);
      size_t End = J == String::npos ? S.size() : J;
      Out.append(S, I + 1, End - I - 1);
      I = End;
    } else if ((C == u'0' || C == u'#') && !ExpDone) {
      if (!InDecimals) {
        EmitExtra();
        Integer Pos = IntIdx + Extra;
        // A negative Pos means there are fewer digits than placeholders; that placeholder prints
        // nothing.
        if (Pos >= 0) EmitInt(Pos);
        ++IntIdx;
      } else {
        if (DecIdx < FracShown) Out += static_cast<Char>(DigitAt(R, FracBase + DecIdx));
        ++DecIdx;
      }
    } else if (C == u'.' && !ExpDone) {
      if (!InDecimals) {
        EmitExtra();
        InDecimals = true;
        // The separator is left out when no decimal digit will follow it.
        if (FracShown > 0) Out += FS.DecimalSeparator;
      }
    } else if (C == u',' && !ExpDone) {
      // grouping is done with the digits
    } else if (P.Scientific && !ExpDone && (C == u'E' || C == u'e') && I + 1 < S.size() &&
               (S[I + 1] == u'+' || S[I + 1] == u'-')) {
      EmitExtra();
      ExpDone = true;
      Out += C;
      if (ExpValue < 0)
        Out += u'-';
      else if (S[I + 1] == u'+')
        Out += u'+';
      AppendInt(Out, ExpValue, P.ExpDigits);
      // Skips the sign character and the exponent's placeholder zeros so they are not copied as
      // literals.
      I += 1;
      for (Integer K = 0; K < P.ExpDigits; ++K) ++I;
      while (I + 1 < S.size() && S[I + 1] == u'0') ++I;  // zeros beyond four
    } else {
      Out += C;
    }
  }
  return Out;
}

std::vector<String> SplitSections(const String& Picture) {
  std::vector<String> Sections(1);
  for (size_t I = 0; I < Picture.size(); ++I) {
    Char C = Picture[I];
    if (C == u'"' || C == u'\'') {
      size_t J = Picture.find(C, I + 1);
      // An unterminated quote takes the rest of the picture; the quote characters are copied so
      // FormatSection still sees the literal.
      size_t End = J == String::npos ? Picture.size() - 1 : J;
      Sections.back().append(Picture, I, End - I + 1);
      I = End;
    } else if (C == u';') {
      // Only three sections are used; anything after the third ';' is ignored.
      if (Sections.size() == 3) break;
      Sections.emplace_back();
    } else {
      Sections.back() += C;
    }
  }
  return Sections;
}

}  // namespace

TRec Decimal(const TValue& V, Integer Precision, Integer Decimals) {
  TRec R;
  Integer MaxDigits;
  if (V.IsCurrency) {
    MaxDigits = MaxCurrencyDigits;
    R.Negative = V.Raw < 0;
    // Negating as unsigned keeps the most negative raw value from overflowing.
    UInt64 A = R.Negative ? 0 - static_cast<UInt64>(V.Raw) : static_cast<UInt64>(V.Raw);
    if (A != 0) {
      std::string T = std::to_string(A);
      R.Count = static_cast<Integer>(T.size());
      std::copy(T.begin(), T.end(), R.Digits);
      // The raw value counts ten-thousandths, so the point sits four digits before the end: raw
      // 12345 is 1.2345, Exponent 1.
      R.Exponent = R.Count - 4;
    }
  } else {
    MaxDigits = MaxFloatDigits;
    double F = V.Float;
    if (std::isnan(F)) {
      R.Kind = TRec::kNaN;
      return R;
    }
    R.Negative = std::signbit(F);
    if (std::isinf(F)) {
      R.Kind = TRec::kInf;
      return R;
    }
    if (F != 0) {
      // 18 significant digits, correctly rounded from the binary value: the
      // text of printf's "%.17e", made without printf's own machinery.
      char Buf[40];
      const std::to_chars_result T =
          std::to_chars(Buf, Buf + sizeof Buf - 1, std::fabs(F), std::chars_format::scientific, 17);
      *T.ptr = '\0';
      // The text has the form d.ddddddddddddddddde±XX: Buf[0] is the first digit, Buf[2..18] the
      // other 17, and the exponent starts at Buf[20].
      R.Digits[0] = Buf[0];
      for (Integer I = 1; I < 18; ++I) R.Digits[I] = Buf[I + 1];
      R.Count = 18;
      // atoi reads the exponent with its sign; adding 1 moves from the d.ddd form to the record's
      // 0.ddd form.
      R.Exponent = std::atoi(Buf + 20) + 1;
    }
  }
  Precision = std::clamp<Integer>(Precision, 1, MaxDigits);
  // Keeps whichever is fewer: Precision significant digits or the digits up to Decimals places
  // after the point. 0.006 with 2 decimals has Exponent -2, so N is 0, and RoundAt turns it into
  // 0.01.
  Int64 N = std::min<Int64>(Precision, static_cast<Int64>(R.Exponent) + Decimals);
  // A value below half of the last place gets N below -1; -1 is enough for RoundAt to clear it:
  // 0.0006 with 2 decimals becomes zero.
  if (R.Count > 0) RoundAt(R, static_cast<Integer>(std::max<Int64>(N, -1)));
  while (R.Count > 0 && R.Digits[R.Count - 1] == '0') --R.Count;
  if (R.Count == 0) {
    // A value rounded to zero loses its sign and exponent, so it prints as plain 0.
    R.Negative = false;
    R.Exponent = 0;
  }
  return R;
}

String FormatValue(const TValue& V, TFloatFormat Format, Integer Precision, Integer Digits, const TFormatSettings& FS) {
  const Integer MaxDigits = V.IsCurrency ? MaxCurrencyDigits : MaxFloatDigits;
  Precision = std::clamp<Integer>(Precision, 1, MaxDigits);
  const Char DecSep = FS.DecimalSeparator;
  switch (Format) {
    case ffGeneral: {
      // Digits is the minimum exponent width here.
      Digits = std::clamp<Integer>(Digits, 0, 4);
      TRec R = Decimal(V, Precision, 9999);
      if (R.Kind != TRec::kFinite) return Special(R);
      if (R.Count == 0) return u"0";
      // Switches to exponent form when the integer part would exceed Precision digits or the value
      // is below 0.0001: 1234567 at Precision 5 gives 1.2346E6.
      if (R.Exponent > Precision || R.Exponent < -3) return ExponentForm(R, 1, false, Digits, DecSep);
      String S;
      if (R.Negative) S += u'-';
      if (R.Exponent <= 0) {
        S += u'0';
        S += DecSep;
        S.append(static_cast<size_t>(-R.Exponent), u'0');
        for (Integer I = 0; I < R.Count; ++I) S += static_cast<Char>(R.Digits[I]);
      } else {
        for (Integer I = 0; I < R.Exponent; ++I) S += static_cast<Char>(DigitAt(R, I));
        if (R.Count > R.Exponent) {
          S += DecSep;
          for (Integer I = R.Exponent; I < R.Count; ++I) S += static_cast<Char>(R.Digits[I]);
        }
      }
      return S;
    }
    case ffExponent: {
      Digits = std::clamp<Integer>(Digits, 0, 4);
      TRec R = Decimal(V, Precision, 9999);
      if (R.Kind != TRec::kFinite) return Special(R);
      return ExponentForm(R, Precision, true, std::max<Integer>(Digits, 1), DecSep);
    }
    case ffFixed:
    case ffNumber:
    case ffCurrency: {
      Digits = std::clamp<Integer>(Digits, 0, MaxDigits);
      TRec R = Decimal(V, Precision, Digits);
      if (R.Kind != TRec::kFinite) return Special(R);
      // Values with more integer digits than Precision are printed in general form instead.
      if (R.Exponent > Precision) return FormatValue(V, ffGeneral, Precision, 0, FS);
      String S = IntegerPart(R, Format == ffFixed ? Char(0) : GroupSeparator(FS));
      if (Digits > 0) {
        S += DecSep;
        for (Integer I = 0; I < Digits; ++I) S += static_cast<Char>(DigitAt(R, R.Exponent + I));
      }
      if (Format == ffCurrency) return CurrencyPattern(S, R.Negative, FS);
      return R.Negative ? u"-" + S : S;
    }
  }
  return String();
}

String FormatPicture(const String& Picture, const TValue& V, const TFormatSettings& FS) {
  // An empty picture prints the general form with 15 digits for a double and 19 for a Currency.
  if (Picture.empty()) return FormatValue(V, ffGeneral, V.IsCurrency ? MaxCurrencyDigits : 15, 0, FS);
  if (!V.IsCurrency && !std::isfinite(V.Float)) return Special(Decimal(V, 15, 0));
  std::vector<String> Sections = SplitSections(Picture);
  auto Has = [&](size_t I) { return Sections.size() > I && !Sections[I].empty(); };
  // Sections format the magnitude (the digits of a Currency ignore its sign).
  TValue Abs = V;
  if (!V.IsCurrency) Abs.Float = std::fabs(V.Float);
  const bool Negative = IsNegativeValue(V);
  size_t Index = 0;
  // The zero section is used only when present and non-empty; an empty negative section falls back
  // to section 0 with a minus sign added.
  if (IsZeroValue(V) && Has(2))
    Index = 2;
  else if (Negative && Has(1))
    Index = 1;
  bool RoundedZero = false;
  String Out = FormatSection(Sections[Index], Abs, FS, RoundedZero);
  // A value that rounds to nothing in its section is formatted again by the zero section as a true
  // zero.
  if (RoundedZero && Index != 2 && Has(2)) {
    TValue Zero = V.IsCurrency ? TValue::Of(Currency()) : TValue::Of(0.0);
    return FormatSection(Sections[2], Zero, FS, RoundedZero);
  }
  // Only the first section gets an automatic minus; a negative section supplies its own sign text.
  if (Negative && Index == 0 && !RoundedZero) Out.insert(0, 1, u'-');
  return Out;
}

}  // namespace FloatDecimal
