/*
 * Implements packed-decimal (TBcd) arithmetic, text and number conversion, and a custom Variant
 * type over it. Every public routine unpacks its TBcd into a TDec (digit vector, sign, decimal
 * count) with FromBcd and works on that. It packs the result back with ToBcd, which first fits the
 * value into MaxFMTBcdFractionSize digits, or with ToBcdSized for a chosen precision and decimal
 * count. FromBcd throws on a malformed record and ToBcd throws on a result whose integer part
 * cannot fit. The Variant type wraps the same routines, converting each operand to TBcd before any
 * operation.
 */
#include "platform/rtl/FMTBcd.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Locale.h"

namespace {

// A decimal as a magnitude of decimal digits (least significant first, no
// leading zeros: zero is empty), a sign and a count of decimals.
using TDigits = std::vector<Byte>;

struct TDec {
  bool Neg = false;
  // The value is Mag read as an integer divided by 10^Scale, so 12.30 is Mag {0,3,2,1} with Scale
  // 2. Scale can be negative only while a value is being built (ParseDec, a product), and Fit
  // brings it back to 0 or above.
  Integer Scale = 0;
  TDigits Mag;
};

void Trim(TDigits& M) {
  while (!M.empty() && M.back() == 0) M.pop_back();
}

// Compares by length first, which is only valid because both inputs are trimmed of leading zeros.
Integer CompareMag(const TDigits& A, const TDigits& B) {
  if (A.size() != B.size()) return A.size() < B.size() ? -1 : 1;
  for (size_t I = A.size(); I-- > 0;)
    if (A[I] != B[I]) return A[I] < B[I] ? -1 : 1;
  return 0;
}

TDigits AddMag(const TDigits& A, const TDigits& B) {
  // One extra slot catches the final carry (99 + 1 needs three digits); Trim removes it when it
  // stays zero.
  TDigits R(std::max(A.size(), B.size()) + 1, 0);
  Byte Carry = 0;
  for (size_t I = 0; I < R.size(); ++I) {
    Byte S = Carry + (I < A.size() ? A[I] : 0) + (I < B.size() ? B[I] : 0);
    R[I] = S % 10;
    Carry = S / 10;
  }
  Trim(R);
  return R;
}

// A - B with A >= B.
TDigits SubMag(const TDigits& A, const TDigits& B) {
  TDigits R(A.size(), 0);
  int Borrow = 0;
  for (size_t I = 0; I < A.size(); ++I) {
    // Borrow is int, not Byte, because D goes negative before being corrected by adding 10.
    int D = A[I] - Borrow - (I < B.size() ? B[I] : 0);
    Borrow = D < 0;
    R[I] = static_cast<Byte>(D < 0 ? D + 10 : D);
  }
  Trim(R);
  return R;
}

TDigits MulMag(const TDigits& A, const TDigits& B) {
  if (A.empty() || B.empty()) return {};
  // Column sums are collected without carrying first; each is at most 9*9 times the shorter
  // length, well inside unsigned, and carrying is done in one pass afterwards.
  std::vector<unsigned> T(A.size() + B.size(), 0);
  for (size_t I = 0; I < A.size(); ++I)
    for (size_t J = 0; J < B.size(); ++J) T[I + J] += A[I] * B[J];
  TDigits R(T.size() + 1, 0);
  unsigned Carry = 0;
  for (size_t I = 0; I < T.size(); ++I) {
    unsigned S = T[I] + Carry;
    R[I] = static_cast<Byte>(S % 10);
    Carry = S / 10;
  }
  R[T.size()] = static_cast<Byte>(Carry);
  Trim(R);
  return R;
}

void ShiftLeft(TDigits& M, Integer N) {  // times 10^N
  // Zero stays empty so the no-leading-zeros rule holds.
  if (!M.empty() && N > 0) M.insert(M.begin(), static_cast<size_t>(N), 0);
}

// A / B (B non-zero), quotient and remainder, by long division.
TDigits DivMag(const TDigits& A, const TDigits& B, TDigits& Rem) {
  TDigits Q(A.size(), 0);
  Rem.clear();
  // Brings down one digit of A at a time from the most significant end; each quotient digit is
  // found by repeated subtraction, which takes at most 9 rounds because Rem < 10*B.
  for (size_t I = A.size(); I-- > 0;) {
    Rem.insert(Rem.begin(), A[I]);
    // Trimming keeps Rem comparable by CompareMag when the digit brought down is a leading zero.
    Trim(Rem);
    Byte D = 0;
    while (CompareMag(Rem, B) >= 0) {
      Rem = SubMag(Rem, B);
      ++D;
    }
    Q[I] = D;
  }
  Trim(Q);
  return Q;
}

// Drops the last N digits, rounding half away from zero.
void DropDigits(TDec& D, Integer N) {
  if (N <= 0) return;
  // When more digits are dropped than exist, the first dropped digit is an implicit zero, so the
  // result is zero with no rounding up.
  if (static_cast<size_t>(N) > D.Mag.size()) {
    D.Mag.clear();
  } else {
    // The digit just below the kept part decides the rounding: dropping 2 digits from 1.235 (Mag
    // {5,3,2,1}) looks at 3, giving 12.
    bool Up = D.Mag[static_cast<size_t>(N) - 1] >= 5;
    D.Mag.erase(D.Mag.begin(), D.Mag.begin() + N);
    if (Up) D.Mag = AddMag(D.Mag, TDigits{1});
  }
  D.Scale -= N;
  // Rounding can reach zero, and zero is never negative.
  if (D.Mag.empty()) D.Neg = false;
}

// Lowering the scale rounds; raising it appends zero decimals without changing the value.
void SetScale(TDec& D, Integer Scale) {
  if (Scale < D.Scale) {
    DropDigits(D, D.Scale - Scale);
  } else {
    ShiftLeft(D.Mag, Scale - D.Scale);
    D.Scale = Scale;
  }
}

Integer IntDigits(const TDec& D) {
  // Digits before the decimal point; a pure fraction such as 0.05 (Mag {5,0}, Scale 2) gives 0.
  return std::max<Integer>(static_cast<Integer>(D.Mag.size()) - D.Scale, 0);
}

[[noreturn]] void Overflow() { throw EBcdOverflowException(u"BCD overflow"); }
[[noreturn]] void InvalidBcd() { throw EBcdException(u"Invalid BCD value"); }

// Fits the value into 64 digits and at most 63 decimals; false when the
// integer part is too long.
bool Fit(TDec& D) {
  if (D.Scale < 0) SetScale(D, 0);
  if (D.Scale > 63) DropDigits(D, D.Scale - 63);
  Integer Total = IntDigits(D) + D.Scale;
  // Only decimals are given up to make room; for 60 integer digits and 10 decimals, 6 decimals are
  // rounded off, while 70 integer digits drop all decimals and still fail the check below.
  if (Total > MaxFMTBcdFractionSize) DropDigits(D, std::min(D.Scale, Total - MaxFMTBcdFractionSize));
  return IntDigits(D) + D.Scale <= MaxFMTBcdFractionSize;
}

TDec FromBcd(const TBcd& B) {
  TDec D;
  Integer Prec = B.Precision;
  if (Prec > MaxFMTBcdFractionSize) InvalidBcd();
  // The low 6 bits hold the decimal count and bit 0x80 the sign.
  D.Scale = B.SignSpecialPlaces & 0x3F;
  D.Mag.resize(static_cast<size_t>(Prec));
  for (Integer I = 0; I < Prec; ++I) {
    // Digits are packed two per byte, high nibble first, most significant digit first; Precision 3
    // with Fraction {0x12,0x30} and 1 place reads 12.3.
    Byte Pair = B.Fraction[I / 2];
    Byte Digit = (I % 2 == 0) ? Pair >> 4 : Pair & 0x0F;
    if (Digit > 9) InvalidBcd();
    D.Mag[static_cast<size_t>(Prec - 1 - I)] = Digit;
  }
  Trim(D.Mag);
  // A negative zero is read as plain zero.
  D.Neg = (B.SignSpecialPlaces & 0x80) && !D.Mag.empty();
  return D;
}

// Stores Precision digits (at least the value's own), the last Places of them decimals.
TBcd ToBcdSized(TDec D, Integer Precision, Integer Places) {
  // May round when Places is below the value's scale; a value with more integer digits than
  // Precision-Places loses its high digits here, so callers check the size first.
  SetScale(D, Places);
  TBcd B;
  B.Precision = static_cast<Byte>(Precision);
  B.SignSpecialPlaces = static_cast<Byte>((D.Neg ? 0x80 : 0) | Places);
  // Positions beyond the value's own digits are written as leading zeros.
  for (Integer I = 0; I < Precision; ++I) {
    Integer Pos = Precision - 1 - I;  // digit index in Mag
    Byte Digit = static_cast<size_t>(Pos) < D.Mag.size() ? D.Mag[static_cast<size_t>(Pos)] : 0;
    B.Fraction[I / 2] |= (I % 2 == 0) ? static_cast<Byte>(Digit << 4) : Digit;
  }
  return B;
}

TBcd ToBcd(TDec D) {
  if (!Fit(D)) Overflow();
  // Zero still gets a precision of 1.
  return ToBcdSized(D, std::max(IntDigits(D) + D.Scale, 1), D.Scale);
}

bool ParseDec(const String& S, Char Sep, TDec& D) {
  size_t I = 0, N = S.size();
  // Only spaces and tabs count as padding, on both ends.
  auto Blank = [&](size_t K) { return K < N && (S[K] == u' ' || S[K] == u'\t'); };
  while (Blank(I)) ++I;
  size_t End = N;
  while (End > I && (S[End - 1] == u' ' || S[End - 1] == u'\t')) --End;
  D = TDec();
  if (I == End) return true;  // blank text is zero
  // One sign at most; a second sign or any other stray character fails at the I != End check.
  if (S[I] == u'+' || S[I] == u'-') D.Neg = S[I++] == u'-';
  TDigits Big;  // most significant first
  bool AnyDigit = false, SeenSep = false;
  Integer Frac = 0;
  for (; I < End; ++I) {
    Char C = S[I];
    if (C >= u'0' && C <= u'9') {
      AnyDigit = true;
      // Zeros are skipped only before the separator; "0.05" keeps the zero after the point, so
      // Frac counts 2.
      if (Big.empty() && C == u'0' && !SeenSep) continue;  // leading zero
      if (Big.size() > 4096) return false;                 // absurdly long text
      Big.push_back(static_cast<Byte>(C - u'0'));
      if (SeenSep) ++Frac;
    } else if (C == Sep && !SeenSep) {
      SeenSep = true;
    } else {
      break;
    }
  }
  if (!AnyDigit) return false;
  Integer Exp = 0;
  // An exponent needs at least one character after the 'e'; "1e" fails here, and "1e+" fails later
  // when I != End.
  if (I < End && (S[I] == u'e' || S[I] == u'E')) {
    ++I;
    bool NegExp = false;
    if (I < End && (S[I] == u'+' || S[I] == u'-')) NegExp = S[I++] == u'-';
    if (I >= End) return false;
    for (; I < End && S[I] >= u'0' && S[I] <= u'9'; ++I) {
      Exp = Exp * 10 + (S[I] - u'0');
      if (Exp > 10000) return false;
    }
    if (NegExp) Exp = -Exp;
  }
  if (I != End) return false;
  D.Mag.assign(Big.rbegin(), Big.rend());
  // The point position and exponent combine: "12.50e1" has Frac 2 and Exp 1, giving Mag {0,5,2,1}
  // with Scale 1, that is 125.0.
  D.Scale = Frac - Exp;
  Trim(D.Mag);
  if (D.Mag.empty()) {
    D.Neg = false;
    // A zero such as "0e-100" keeps a scale of at most 63 decimals.
    D.Scale = std::clamp(D.Scale, 0, 63);
  }
  if (D.Scale < 0) {
    // A large exponent is refused before zeros are appended: "12e3" needs 5 digits and becomes Mag
    // {0,0,0,2,1} with Scale 0.
    if (static_cast<Integer>(D.Mag.size()) - D.Scale > MaxFMTBcdFractionSize) return false;
    SetScale(D, 0);
  }
  return Fit(D);
}

// Text of the digits with the separator; trailing zero decimals dropped when asked.
String DecToStr(const TDec& D0, Char Sep, bool StripZeros, Char Thousands = 0) {
  TDec D = D0;
  if (StripZeros) {
    Integer Z = 0;
    while (Z < D.Scale && static_cast<size_t>(Z) < D.Mag.size() && D.Mag[static_cast<size_t>(Z)] == 0) ++Z;
    // Zero has no digits to count, so all its decimals go and it prints as 0.
    if (D.Mag.empty()) Z = D.Scale;
    D.Mag.erase(D.Mag.begin(), D.Mag.begin() + std::min<size_t>(static_cast<size_t>(Z), D.Mag.size()));
    D.Scale -= Z;
  }
  String Int, Frac;
  Integer Len = static_cast<Integer>(D.Mag.size());
  for (Integer I = Len - 1; I >= D.Scale; --I)
    Int.push_back(static_cast<Char>(u'0' + D.Mag[static_cast<size_t>(I)]));
  if (Int.empty()) Int.push_back(u'0');
  for (Integer I = D.Scale - 1; I >= 0; --I)
    Frac.push_back(static_cast<Char>(u'0' + (I < Len ? D.Mag[static_cast<size_t>(I)] : 0)));
  if (Thousands) {
    String G;
    for (size_t I = 0; I < Int.size(); ++I) {
      // A separator goes before each digit that starts a group of three from the right: 1234567
      // becomes 1,234,567.
      if (I > 0 && (Int.size() - I) % 3 == 0) G.push_back(Thousands);
      G.push_back(Int[I]);
    }
    Int = G;
  }
  String R;
  if (D.Neg && !D.Mag.empty()) R.push_back(u'-');
  R += Int;
  if (!Frac.empty()) {
    R.push_back(Sep);
    R += Frac;
  }
  return R;
}

// Builds text that std::from_chars can read as a double, for example -1.23 becomes "-123e-2"; zero
// returns "0" before any sign is used.
std::string DecToAscii(const TDec& D) {
  std::string S = D.Neg ? "-" : "";
  if (D.Mag.empty()) return "0";
  for (size_t I = D.Mag.size(); I-- > 0;) S.push_back(static_cast<char>('0' + D.Mag[I]));
  return S + "e" + std::to_string(-D.Scale);
}

TDec Add(const TDec& A0, const TDec& B0, bool Subtract) {
  TDec A = A0, B = B0;
  // Subtraction negates B; negating zero keeps it non-negative.
  if (Subtract) B.Neg = !B.Neg && !B.Mag.empty();
  // Both operands are brought to the larger scale so their digit vectors line up: 1.5 + -2.25
  // becomes 150 and 225, giving -75 at scale 2, that is -0.75.
  Integer Scale = std::max(A.Scale, B.Scale);
  SetScale(A, Scale);
  SetScale(B, Scale);
  TDec R;
  R.Scale = Scale;
  if (A.Neg == B.Neg) {
    R.Mag = AddMag(A.Mag, B.Mag);
    R.Neg = A.Neg;
  } else if (CompareMag(A.Mag, B.Mag) >= 0) {
    R.Mag = SubMag(A.Mag, B.Mag);
    R.Neg = A.Neg;
  } else {
    R.Mag = SubMag(B.Mag, A.Mag);
    R.Neg = B.Neg;
  }
  if (R.Mag.empty()) R.Neg = false;
  return R;
}

Int64 DecToInt64(TDec D, bool Truncate) {
  if (Truncate) {
    // Truncation drops the decimal digits outright; otherwise SetScale rounds half away from zero.
    D.Mag.erase(D.Mag.begin(), D.Mag.begin() + std::min<size_t>(static_cast<size_t>(D.Scale), D.Mag.size()));
    D.Scale = 0;
  } else {
    SetScale(D, 0);
  }
  Trim(D.Mag);
  // More than 19 digits cannot fit; the 19-digit check also keeps the UInt64 accumulation below
  // from wrapping.
  if (D.Mag.size() > 19) Overflow();
  UInt64 M = 0;
  for (size_t I = D.Mag.size(); I-- > 0;) M = M * 10 + D.Mag[I];
  if (D.Neg) {
    // A negative value may reach one past MaxInt64 in magnitude, the most negative Int64; the
    // unsigned negation then wraps to exactly that value.
    if (M > static_cast<UInt64>(MaxInt64) + 1) Overflow();
    return static_cast<Int64>(0 - M);
  }
  if (M > static_cast<UInt64>(MaxInt64)) Overflow();
  return static_cast<Int64>(M);
}

TDec Int64ToDec(Int64 V) {
  TDec D;
  D.Neg = V < 0;
  // Negating as unsigned keeps the most negative Int64 from overflowing.
  UInt64 M = D.Neg ? 0 - static_cast<UInt64>(V) : static_cast<UInt64>(V);
  for (; M; M /= 10) D.Mag.push_back(static_cast<Byte>(M % 10));
  return D;
}

}  // namespace

// ---- Text ------------------------------------------------------------------------

bool TryStrToBcd(const String& S, TBcd& Bcd, const TFormatSettings& FS) {
  TDec D;
  // Fails on bad text; an integer part that is too long still throws from ToBcd.
  if (!ParseDec(S, FS.DecimalSeparator, D)) return false;
  Bcd = ToBcd(D);
  return true;
}

bool TryStrToBcd(const String& S, TBcd& Bcd) { return TryStrToBcd(S, Bcd, FormatSettings()); }

TBcd StrToBcd(const String& S, const TFormatSettings& FS) {
  TBcd B;
  if (!TryStrToBcd(S, B, FS)) throw EBcdException(u"'" + S + u"' is not a valid BCD value");
  return B;
}

TBcd StrToBcd(const String& S) { return StrToBcd(S, FormatSettings()); }

String BcdToStr(const TBcd& Bcd, const TFormatSettings& FS) {
  // Trailing zero decimals are not printed.
  return DecToStr(FromBcd(Bcd), FS.DecimalSeparator, true);
}

String BcdToStr(const TBcd& Bcd) { return BcdToStr(Bcd, FormatSettings()); }

String BcdToStrF(const TBcd& Bcd, TFloatFormat Format, Integer Precision, Integer Digits,
                 const TFormatSettings& FS) {
  TDec D = FromBcd(Bcd);
  Precision = std::clamp(Precision, 1, MaxFMTBcdFractionSize);
  Digits = std::clamp(Digits, 0, 63);
  switch (Format) {
    case ffGeneral: {
      Integer Len = static_cast<Integer>(D.Mag.size());
      // Rounds to Precision significant digits only by dropping decimals; a long integer part is
      // left whole and handled by the check below.
      if (Len > Precision) DropDigits(D, std::min(Len - Precision, D.Scale));  // round to Precision digits
      if (IntDigits(D) > Precision) break;  // too large: exponent form below
      return DecToStr(D, FS.DecimalSeparator, true);
    }
    case ffFixed:
    case ffNumber: {
      if (IntDigits(D) > Precision) break;
      // Pads or rounds to exactly Digits decimals.
      SetScale(D, Digits);
      // No grouping with a thousand separator that is also the decimal one.
      const bool Group = Format == ffNumber && FS.ThousandSeparator != FS.DecimalSeparator;
      return DecToStr(D, FS.DecimalSeparator, false, Group ? FS.ThousandSeparator : Char(0));
    }
    case ffCurrency: {
      Currency C;
      // Falls back to the double path when the value does not fit a Currency.
      if (BCDToCurr(Bcd, C)) return CurrToStrF(C, ffCurrency, Digits, FS);
      break;
    }
    default:
      break;
  }
  // Formats that the digit path does not handle, and values too large for it, go through a double,
  // limited to 18 significant digits.
  return FloatToStrF(BcdToDouble(Bcd), Format, std::min(Precision, 18), Digits, FS);
}

String BcdToStrF(const TBcd& Bcd, TFloatFormat Format, Integer Precision, Integer Digits) {
  return BcdToStrF(Bcd, Format, Precision, Digits, FormatSettings());
}

// ---- Numbers -----------------------------------------------------------------------

double BcdToDouble(const TBcd& Bcd) {
  std::string S = DecToAscii(FromBcd(Bcd));
  double V = 0;
  auto [Ptr, Ec] = std::from_chars(S.data(), S.data() + S.size(), V);
  // Very small values below what a double can hold become 0 instead of an error.
  if (Ec == std::errc::result_out_of_range) return 0;  // below the smallest denormal
  return V;
}

TBcd DoubleToBcd(double Value) {
  if (!std::isfinite(Value)) InvalidBcd();
  char Buf[64];
  // Fifteen significant digits keep the text short: 0.1 becomes "0.1", not its full binary
  // expansion; an exponent form such as "1e+20" is read by ParseDec.
  auto [End, Ec] = std::to_chars(Buf, Buf + sizeof Buf, Value, std::chars_format::general, 15);
  TDec D;
  if (Ec != std::errc() || !ParseDec(UTF8ToUTF16(std::string(Buf, End)), u'.', D)) InvalidBcd();
  return ToBcd(D);
}

TBcd IntegerToBcd(Int64 Value) { return ToBcd(Int64ToDec(Value)); }

Int64 BcdToInt64(const TBcd& Bcd, bool Truncate) { return DecToInt64(FromBcd(Bcd), Truncate); }

Integer BcdToInteger(const TBcd& Bcd, bool Truncate) {
  Int64 V = BcdToInt64(Bcd, Truncate);
  if (V < INT32_MIN || V > INT32_MAX) Overflow();
  return static_cast<Integer>(V);
}

bool BCDToCurr(const TBcd& Bcd, Currency& Curr) {
  TDec D = FromBcd(Bcd);
  // Rounds to four decimals, then reads the digits as a count of ten-thousandths: 1.23456 becomes
  // raw 12346.
  SetScale(D, 4);
  D.Scale = 0;
  try {
    Curr = Currency::FromRaw(DecToInt64(D, true));
    return true;
  } catch (const EBcdOverflowException&) {
    return false;
  }
}

bool CurrToBCD(Currency Curr, TBcd& Bcd, Integer Precision, Integer Decimals) {
  TDec D = Int64ToDec(Curr.Raw());
  // The raw value counts ten-thousandths, so it is read with four decimals.
  D.Scale = 4;
  if (Precision < 1 || Precision > MaxFMTBcdFractionSize || Decimals < 0 || Decimals > Precision)
    return false;
  return NormalizeBcd(ToBcd(D), Bcd, static_cast<Word>(Precision), static_cast<Word>(Decimals));
}

// ---- Comparison and arithmetic ---------------------------------------------------------

Integer BcdCompare(const TBcd& A, const TBcd& B) {
  TDec X = FromBcd(A), Y = FromBcd(B);
  // Zero is never marked negative, so a sign difference settles the order.
  if (X.Neg != Y.Neg) return X.Neg ? -1 : 1;
  Integer Scale = std::max(X.Scale, Y.Scale);
  SetScale(X, Scale);
  SetScale(Y, Scale);
  Integer C = CompareMag(X.Mag, Y.Mag);
  // For two negatives a larger magnitude means a smaller value.
  return X.Neg ? -C : C;
}

void BcdAdd(const TBcd& A, const TBcd& B, TBcd& Result) {
  Result = ToBcd(Add(FromBcd(A), FromBcd(B), false));
}

void BcdSubtract(const TBcd& A, const TBcd& B, TBcd& Result) {
  Result = ToBcd(Add(FromBcd(A), FromBcd(B), true));
}

void BcdMultiply(const TBcd& A, const TBcd& B, TBcd& Result) {
  TDec X = FromBcd(A), Y = FromBcd(B), R;
  R.Mag = MulMag(X.Mag, Y.Mag);
  // Decimal counts add in a product; ToBcd rounds decimals away if the digits exceed the limit.
  R.Scale = X.Scale + Y.Scale;
  R.Neg = X.Neg != Y.Neg && !R.Mag.empty();
  Result = ToBcd(R);
}

void BcdDivide(const TBcd& A, const TBcd& B, TBcd& Result) {
  TDec X = FromBcd(A), Y = FromBcd(B);
  if (Y.Mag.empty()) throw EZeroDivide(u"Floating point division by zero");
  // Quotient digits: enough decimals to fill 64 digits, at most 63.
  Integer QInt =
      (static_cast<Integer>(X.Mag.size()) - X.Scale) - (static_cast<Integer>(Y.Mag.size()) - Y.Scale) + 1;
  // QInt estimates the quotient's integer digits, counting one more for a possible carry; the rest
  // of the digit budget becomes decimals. For 10 / 4, QInt is 2 and Scale 62.
  Integer Scale = std::clamp(MaxFMTBcdFractionSize - std::max(QInt, 0), 0, 63);
  // X / Y * 10^Scale = (XMag * 10^(Scale - X.Scale + Y.Scale)) / YMag
  Integer Shift = Scale - X.Scale + Y.Scale;
  TDigits N = X.Mag, M = Y.Mag, Rem;
  if (Shift >= 0)
    ShiftLeft(N, Shift);
  else
    ShiftLeft(M, -Shift);
  // The quotient is computed one decimal longer so DropDigits can round half away from zero
  // instead of truncating.
  ShiftLeft(N, 1);  // one more digit to round on
  TDec R;
  R.Mag = DivMag(N, M, Rem);
  R.Scale = Scale + 1;
  R.Neg = X.Neg != Y.Neg;
  DropDigits(R, 1);
  // Trailing zero decimals carry nothing: 10 / 4 is 2.5.
  while (R.Scale > 0 && !R.Mag.empty() && R.Mag.front() == 0) {
    R.Mag.erase(R.Mag.begin());
    --R.Scale;
  }
  if (R.Mag.empty()) {
    R.Neg = false;
    R.Scale = 0;
  }
  Result = ToBcd(R);
}

bool NormalizeBcd(const TBcd& In, TBcd& Out, Word Precision, Word Places) {
  // Places is also limited by the 6-bit decimal field.
  if (Precision < 1 || Precision > MaxFMTBcdFractionSize || Places > Precision || Places > 63) return false;
  TDec D = FromBcd(In);
  SetScale(D, Places);
  // Fails when the integer part needs more than the Precision-Places digits left for it.
  if (IntDigits(D) > Precision - Places) return false;
  Out = ToBcdSized(D, Precision, Places);
  return true;
}

bool IsBcdNegative(const TBcd& Bcd) { return FromBcd(Bcd).Neg; }

// Counts only digits before the decimal point of the value's trimmed digits.
Word BcdPrecision(const TBcd& Bcd) { return static_cast<Word>(IntDigits(FromBcd(Bcd))); }

// Reads the decimal count from the record directly, without checking its digits.
Word BcdScale(const TBcd& Bcd) { return static_cast<Word>(Bcd.SignSpecialPlaces & 0x3F); }

// ---- The variant type ----------------------------------------------------------------------

namespace {

// The Variant's custom data is a byte copy of the TBcd record.
TBcd BcdOf(const Variant& V) {
  TBcd B;
  std::memcpy(&B, V.CustomData(), sizeof B);
  return B;
}

class TFMTBcdVariantType final : public TCustomVariantType {
 public:
  TFMTBcdVariantType() : TCustomVariantType(u"FMTBcd") {}
  size_t DataSize() const override { return sizeof(TBcd); }

  Variant Make(const TBcd& B) const { return Variant::CreateCustom(VarType(), &B, sizeof B); }

  Variant CastTo(const Variant& Source, TVarType AVarType) const override {
    TBcd B = BcdOf(Source);
    switch (AVarType) {
      case varOleStr:
      case varUString:
      case varString:
        // Converted through its text, then to the requested string kind.
        return VarAsType(Variant(BcdToStr(B)), AVarType);
      case varSingle:
      case varDouble:
      case varDate:
        return VarAsType(Variant(BcdToDouble(B)), AVarType);
      case varCurrency: {
        Currency C;
        if (!BCDToCurr(B, C)) VarOverflowError(VarType(), AVarType);
        return Variant(C);
      }
      case varBoolean:
        // Any non-zero value is true.
        return Variant(FromBcd(B).Mag.size() > 0);
      case varSmallint:
      case varInteger:
      case varShortInt:
      case varByte:
      case varWord:
      case varLongWord:
      case varInt64:
      case varUInt64: {
        Int64 I;
        try {
          // Rounds to the nearest integer, then narrows through VarAsType.
          I = BcdToInt64(B);
        } catch (const EBcdOverflowException&) {
          VarOverflowError(VarType(), AVarType);
        }
        return VarAsType(Variant(I), AVarType);
      }
      default:
        VarCastError(VarType(), AVarType);
    }
  }

  Variant Cast(const Variant& Source) const override { return Make(ToBcdValue(Source)); }

  TBcd ToBcdValue(const Variant& Source) const {
    TVarType T = Source.VType();
    // A value already of this type is taken as stored, without going through any conversion.
    if (T == VarType()) return BcdOf(Source);
    switch (T) {
      case varEmpty:
        // An empty Variant counts as zero.
        return IntegerToBcd(0);
      case varNull:
        VarCastError(T, VarType());
      case varCurrency: {
        TBcd B;
        CurrToBCD(Source.AsCurrency(), B);
        return B;
      }
      case varSingle:
      case varDouble:
      case varDate: {
        double D = Source.AsDouble();
        if (!std::isfinite(D)) VarOverflowError(T, VarType());
        return DoubleToBcd(D);
      }
      case varOleStr:
      case varUString:
      case varString: {
        TBcd B;
        if (!TryStrToBcd(Source.AsString(), B)) VarCastError(T, VarType());
        return B;
      }
      default:
        break;
    }
    if (VarIsOrdinal(Source)) {
      // UInt64 goes through its text because IntegerToBcd takes an Int64, which cannot hold values
      // above MaxInt64.
      if (T == varUInt64) return StrToBcd(Source.AsString());
      return IntegerToBcd(Source.AsInt64());
    }
    // Other custom types are converted through their double value.
    if (VarIsCustom(Source)) return ToBcdValue(Variant(Source.AsDouble()));
    VarCastError(T, VarType());
  }

  Integer Compare(const Variant& Left, const Variant& Right) const override {
    return BcdCompare(BcdOf(Left), BcdOf(Right));
  }

  Variant BinaryOp(const Variant& Left, const Variant& Right, TVarOp Op) const override {
    // Both operands are converted first, so either side may be any type ToBcdValue accepts.
    TBcd L = ToBcdValue(Left), R = ToBcdValue(Right), Result;
    switch (Op) {
      case opAdd:
        BcdAdd(L, R, Result);
        break;
      case opSubtract:
        BcdSubtract(L, R, Result);
        break;
      case opMultiply:
        BcdMultiply(L, R, Result);
        break;
      case opDivide:
        BcdDivide(L, R, Result);
        break;
      default:
        VarInvalidOp();
    }
    return Make(Result);
  }

  Variant UnaryOp(const Variant& Operand, TVarOp Op) const override {
    if (Op != opNegate) VarInvalidOp();
    TBcd Result;
    // Negation is computed as 0 minus the operand, which turns a zero result into plain zero.
    BcdSubtract(IntegerToBcd(0), BcdOf(Operand), Result);
    return Make(Result);
  }
};

const TFMTBcdVariantType& FMTBcdType() {
  // Created on first use, so the type is registered before any FMTBcd Variant exists.
  static const TFMTBcdVariantType* T = new TFMTBcdVariantType;  // lives for the whole process
  return *T;
}

}  // namespace

TVarType VarFMTBcd() { return FMTBcdType().VarType(); }

bool VarIsFMTBcd(const Variant& V) { return V.VType() == VarFMTBcd(); }

Variant VarFMTBcdCreate(const TBcd& Bcd) {
  // The result is discarded; only the validation by FromBcd matters.
  FromBcd(Bcd);  // refuses malformed records
  return FMTBcdType().Make(Bcd);
}

Variant VarFMTBcdCreate(const String& Value, Word Precision, Word Scale) {
  TBcd B;
  // Throws when the parsed value needs more integer digits than Precision minus Scale.
  if (!NormalizeBcd(StrToBcd(Value), B, Precision, Scale)) Overflow();
  return FMTBcdType().Make(B);
}

Variant VarFMTBcdCreate(double Value, Word Precision, Word Scale) {
  TBcd B;
  if (!NormalizeBcd(DoubleToBcd(Value), B, Precision, Scale)) Overflow();
  return FMTBcdType().Make(B);
}

TBcd VarToBcd(const Variant& V) { return FMTBcdType().ToBcdValue(V); }
