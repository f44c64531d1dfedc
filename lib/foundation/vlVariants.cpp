/*
 * Reads and writes values in a little-endian binary stream form, and orders variants. Fixed-width
 * helpers write numbers, booleans, dates and currency as raw bytes. Strings carry an Integer
 * count. Variants use a tag byte followed by the smallest payload that fits, and arrays recurse
 * element by element. Reads check counts against the bytes left and cap array nesting, and raise
 * EReadError on a bad tag or count; writes raise EWriteError for values they cannot encode. The
 * comparison functions give an order over mixed scalars and one-dimensional arrays, and the
 * equality tests build on it, while TvlReader and TvlWriter forward each call to these stream
 * functions on their filer's stream.
 */
#include "lib/foundation/vlVariants.h"

#include <cmath>
#include <cstring>

#include "lib/foundation/nbCore.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FMTBcd.h"
#include "platform/rtl/Numbers.h"
#include "platform/rtl/SqlTimSt.h"
#include "platform/rtl/VariantTexts.h"
#include "platform/rtl/Variants.h"

CL_IMPLEMENT_CLASS(TvlFiler)
CL_IMPLEMENT_CLASS(TvlReader)
CL_IMPLEMENT_CLASS(TvlWriter)

const TResStringRec vlSDataReadError = ResStringOfText(u"Stream read error");
const TResStringRec vlSDataWriteError = ResStringOfText(u"Stream write error");

namespace {

// Tags of the tagged variant form.
enum : Byte {
  // These numbers are the stream format itself: changing one makes existing streams unreadable.
  // The unused values between them (7, 10, 11, 14) are rejected by ReadTagged as unknown tags.
  tagNull = 0,
  tagArray = 1,
  tagInt8 = 2,
  tagInt16 = 3,
  tagInt32 = 4,
  tagExtended = 5,
  tagShortAnsi = 6,
  tagFalse = 8,
  tagTrue = 9,
  tagLongAnsi = 12,
  tagEmpty = 13,
  tagSingle = 15,
  tagCurrency = 16,
  tagDate = 17,
  tagWide = 18,
  tagInt64 = 19,
};

// Arrays nest at most this deep in a stream read (each level recurses).
constexpr Integer kMaxArrayDepth = 64;

[[noreturn]] void ReadError() { throw EReadError(LoadResString(vlSDataReadError)); }
[[noreturn]] void WriteError() { throw EWriteError(LoadResString(vlSDataWriteError)); }

// Clamped at zero, so a position past the end gives the count checks no room rather than a
// negative budget.
Int64 BytesLeft(TStream* AStream) {
  Int64 Left = AStream->Size() - AStream->Position();
  return Left > 0 ? Left : 0;
}

template <typename T>
T ReadLE(TStream* AStream) {
  Byte Bytes[sizeof(T)];
  AStream->ReadBuffer(Bytes, sizeof(T));
  UInt64 Bits = 0;
  // Bytes are combined from the last one down, so Bytes[0] ends up least significant: the stream
  // is little-endian. The value is built as an integer, narrowed to the width of T, and its bits
  // copied into T, so floats are read bit for bit without an arithmetic conversion.
  for (size_t I = sizeof(T); I-- > 0;) Bits = (Bits << 8) | Bytes[I];
  T Value;
  if constexpr (sizeof(T) == 8) {
    std::memcpy(&Value, &Bits, 8);
  } else {
    auto Narrow = static_cast<
        std::conditional_t<sizeof(T) == 4, uint32_t, std::conditional_t<sizeof(T) == 2, uint16_t, uint8_t>>>(
        Bits);
    std::memcpy(&Value, &Narrow, sizeof(T));
  }
  return Value;
}

template <typename T>
void WriteLE(TStream* AStream, T Value) {
  UInt64 Bits = 0;
  // The bits of Value are copied into Bits and emitted least significant byte first, matching
  // ReadLE.
  std::memcpy(&Bits, &Value, sizeof(T));
  Byte Bytes[sizeof(T)];
  for (size_t I = 0; I < sizeof(T); ++I) Bytes[I] = static_cast<Byte>(Bits >> (8 * I));
  AStream->WriteBuffer(Bytes, sizeof(T));
}

// A count read from the stream, checked against the bytes left (each unit
// takes UnitSize bytes).
Integer CheckedCount(TStream* AStream, Integer Count, Integer UnitSize) {
  // The product is taken in 64 bits, so a count near INT32_MAX times a unit of 2 cannot overflow.
  // A negative count, or one needing more bytes than remain, fails before any buffer is allocated.
  if (Count < 0 || static_cast<Int64>(Count) * UnitSize > BytesLeft(AStream)) ReadError();
  return Count;
}

// Only failures to convert between kinds count as a mismatch; the callers rethrow any other
// variant error.
Boolean IsConversionError(const Exception& E) {
  return dynamic_cast<const EVariantTypeCastError*>(&E) || dynamic_cast<const EVariantOverflowError*>(&E);
}

// --- The order of scalar values ------------------------------------------------------
//
// A strict weak order over every mix of kinds, so that any sort of mixed
// values is consistent: numbers (integers, Boolean as -1/0, currency, floats,
// dates, FMTBcd, SQL time stamps) compare by their exact value, a NaN before
// every other number; text compares as UTF-16 text; numbers come before text
// and text before the remaining kinds, which order by type code. A text is
// never converted to a number here: "10" < "9" as texts, while "9" < 10 and
// 10 = "10" by conversion would make a cycle.

enum TScalarClass { scNumber, scText, scOther };

// One number: an exact value scaled by 10,000 (integers, Boolean, currency,
// decimals that money holds) or a double (floats, dates, SQL time stamps,
// other decimals). Exact values and doubles compare by their exact value.
struct TNumberKey {
  enum { nkExact, nkFloat } Kind;
  // Wide enough for any Int64 or UInt64 times 10,000 (below 2^78) without overflow.
  __int128 Exact{};
  Double Float{};
};

// The enum order scNumber < scText < scOther is the order of the classes in CompareScalars. The
// FMTBcd and SQL time stamp codes come from function calls, not constants, so they are tested
// outside the case labels.
TScalarClass ClassOfScalar(TVarType T) {
  switch (T) {
    case varSmallint:
    case varInteger:
    case varSingle:
    case varDouble:
    case varCurrency:
    case varDate:
    case varBoolean:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
    case varUInt64:
      return scNumber;
    case varOleStr:
    case varString:
    case varUString:
      return scText;
    default:
      return T == VarFMTBcd() || T == VarSQLTimeStamp() ? scNumber : scOther;
  }
}

TNumberKey NumberKeyOf(const Variant& V) {
  TNumberKey K{TNumberKey::nkExact};
  switch (VarType(V)) {
    case varSingle:
    case varDouble:
    case varDate:
      K.Kind = TNumberKey::nkFloat;
      K.Float = V.AsDouble();
      return K;
    case varCurrency:
      K.Exact = V.AsCurrency().Raw();
      return K;
    case varBoolean:
      // True is stored as -1 scaled, so true sorts before false.
      K.Exact = V.AsBoolean() ? -10000 : 0;
      return K;
    case varUInt64:
      K.Exact = static_cast<__int128>(V.AsUInt64()) * 10000;  // all of its range, past 2^63 too
      return K;
    default:
      break;
  }
  if (VarIsFMTBcd(V)) {
    // A decimal that money holds exactly is that exact value; any other
    // (more than four decimals, beyond money's range) its nearest double.
    const TBcd B = VarToBcd(V);
    Currency C;
    TBcd Back;
    // The decimal must survive the round trip to currency and back unchanged. If the conversion
    // fails or rounds (five decimals, say), the decimal becomes its double instead.
    if (BCDToCurr(B, C) && CurrToBCD(C, Back) && BcdCompare(B, Back) == 0) {
      K.Exact = C.Raw();
    } else {
      K.Kind = TNumberKey::nkFloat;
      K.Float = BcdToDouble(B);
    }
  } else if (VarType(V) == VarSQLTimeStamp()) {
    K.Kind = TNumberKey::nkFloat;
    K.Float = SQLTimeStampToDateTime(VarToSQLTimeStamp(V));
  } else {
    // The remaining kinds, the integer codes, are read as Int64 and scaled; the product fits
    // easily in 128 bits.
    K.Exact = static_cast<__int128>(V.AsInt64()) * 10000;
  }
  return K;
}

Integer Sign128(__int128 V) { return V < 0 ? -1 : (V > 0 ? 1 : 0); }

// An exact value N / 10000 against a double D (not NaN), without rounding.
Integer CompareExactFloat(__int128 N, Double D) {
  // No exact value reaches 2^100 in magnitude, so an infinite or larger double decides the
  // comparison alone. The bound also keeps trunc(D) within the 128-bit conversion below.
  if (std::isinf(D) || std::fabs(D) >= 0x1p100) return D > 0 ? -1 : 1;
  const Double T = std::trunc(D);
  const Double F = D - T;  // exact, |F| < 1, the sign of D
  // Q is the distance of the exact value from the integer part of D, in units of 1/10000. Once Q
  // reaches a whole unit, the fraction F (|F| < 1) cannot change the sign. Example: N = 15000
  // (1.5) and D = 1.25 give T = 1, F = 0.25, Q = 5000.
  const __int128 Q = N - static_cast<__int128>(T) * 10000;
  if (Q >= 10000) return 1;
  if (Q <= -10000) return -1;
  if (F == 0) return Sign128(Q);
  // Q against F * 10000 with F = M * 2^E exactly (M a 53-bit integer).
  int E;
  // frexp gives F = Frac * 2^E with 0.5 <= |Frac| < 1, and scaling Frac by 2^53 makes an exact
  // integer M. For F = 0.25: Frac = 0.5, E = -1, M = 2^52, Shift = 54.
  const Double Frac = std::frexp(F, &E);
  const __int128 M = static_cast<__int128>(std::ldexp(Frac, 53));
  const int Shift = 53 - E;  // F = M / 2^Shift, Shift > 0 since |F| < 1
  // Past 100 bits of shift, the fraction is too small to reach one unit of Q, so the sign of Q
  // decides, and when Q is 0 the sign of F decides. The cap also keeps Q << Shift inside 128 bits,
  // since |Q| < 2^14.
  if (Shift > 100) return Q != 0 ? Sign128(Q) : (F > 0 ? -1 : 1);  // |F * 10000| < 2^-33
  // Both sides are exact integers. Continuing the example: 5000 * 2^54 against 2^52 * 10000 = 2500
  // * 2^54 gives 1, that is 1.5 > 1.25.
  return Sign128((Q << Shift) - M * 10000);
}

Integer CompareFloats(Double A, Double B) {
  const Boolean NA = std::isnan(A), NB = std::isnan(B);
  // NaNs equal each other and come before every other double; with the < operator alone, NaN would
  // compare equal to everything.
  if (NA || NB) return NA == NB ? 0 : (NA ? -1 : 1);
  return A < B ? -1 : (A > B ? 1 : 0);
}

Integer CompareNumbers(const Variant& A, const Variant& B) {
  const TNumberKey KA = NumberKeyOf(A), KB = NumberKeyOf(B);
  using K = TNumberKey;
  // Each scaled value is below 2^78 in magnitude, so the subtraction cannot overflow 128 bits.
  if (KA.Kind == K::nkExact && KB.Kind == K::nkExact) return Sign128(KA.Exact - KB.Exact);
  if (KA.Kind == K::nkFloat && KB.Kind == K::nkFloat) return CompareFloats(KA.Float, KB.Float);
  // A NaN comes before every other number.
  if (KA.Kind == K::nkFloat && std::isnan(KA.Float)) return -1;
  if (KB.Kind == K::nkFloat && std::isnan(KB.Float)) return 1;
  // CompareExactFloat takes the exact value first, so the result is negated when the double is on
  // the left.
  return KA.Kind == K::nkExact ? CompareExactFloat(KA.Exact, KB.Float) : -CompareExactFloat(KB.Exact, KA.Float);
}

Integer CompareTexts(const Variant& A, const Variant& B) {
  // When VarStrRef gives no string, the variant is converted into a local copy. The copy lives to
  // the end of the function, so the pointer stays valid.
  const String* SA = VarStrRef(A);
  const String* SB = VarStrRef(B);
  String TA, TB;
  if (!SA) SA = &(TA = A.AsString());
  if (!SB) SB = &(TB = B.AsString());
  // The comparison is by UTF-16 code unit value, not by locale: "B" (0x42) comes before "a"
  // (0x61).
  const Integer R = SA->compare(*SB);
  return R < 0 ? -1 : (R > 0 ? 1 : 0);
}

Integer CompareScalars(const Variant& A, const Variant& B) {
  // Empty comes before Null, and both come before every number, text or other value; these tests
  // run before the class dispatch.
  if (VarIsEmpty(A)) return VarIsEmpty(B) ? 0 : -1;
  if (VarIsEmpty(B)) return 1;
  if (VarIsNull(A)) return VarIsNull(B) ? 0 : -1;
  if (VarIsNull(B)) return 1;
  const TVarType TA = VarType(A), TB = VarType(B);
  const TScalarClass CA = ClassOfScalar(TA), CB = ClassOfScalar(TB);
  if (CA != CB) return CA < CB ? -1 : 1;
  if (CA == scNumber) return CompareNumbers(A, B);
  if (CA == scText) return CompareTexts(A, B);
  // Differing codes of the remaining kinds order by code alone; two values of the same code fall
  // back to the variant operators.
  if (TA != TB) return TA < TB ? -1 : 1;
  try {
    if (A == B) return 0;
    return A < B ? -1 : 1;
  } catch (const EVariantError& E) {
    // A conversion failure between two such values counts as equal instead of escaping from a
    // sort.
    if (!IsConversionError(E)) throw;
    return 0;
  }
}

// These are only the codes whose whole range fits in Int64. varUInt64 is not among them, so
// vlStreamWriteVariant sends it down the text branch.
Boolean IsUnsignedOrIntegerCode(TVarType T) {
  switch (T) {
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
      return true;
    default:
      return false;
  }
}

// Picks the smallest of 1, 2, 4 or 8 bytes. Example: 300 misses the 8-bit range but fits 16 bits,
// so it is written as tagInt16 followed by 2C 01. The test for values outside 32 bits comes first,
// so the last branch only sees values that fit.
void WriteTaggedInteger(TStream* AStream, Int64 Value) {
  if (Value >= -128 && Value <= 127) {
    WriteLE<Byte>(AStream, tagInt8);
    WriteLE<ShortInt>(AStream, static_cast<ShortInt>(Value));
  } else if (Value >= -32768 && Value <= 32767) {
    WriteLE<Byte>(AStream, tagInt16);
    WriteLE<SmallInt>(AStream, static_cast<SmallInt>(Value));
  } else if (Value < INT32_MIN || Value > INT32_MAX) {
    WriteLE<Byte>(AStream, tagInt64);
    WriteLE<Int64>(AStream, Value);
  } else {
    WriteLE<Byte>(AStream, tagInt32);
    WriteLE<Integer>(AStream, static_cast<Integer>(Value));
  }
}

void WriteTaggedAnsi(TStream* AStream, const AnsiString& S) {
  // A length under 256 fits the one-byte count of the short form. Longer texts take tagLongAnsi
  // and a four-byte count, and both forms are read through ReadAnsiBytes.
  if (S.size() < 256) {
    WriteLE<Byte>(AStream, tagShortAnsi);
    WriteLE<Byte>(AStream, static_cast<Byte>(S.size()));
  } else {
    if (S.size() > static_cast<size_t>(INT32_MAX)) WriteError();
    WriteLE<Byte>(AStream, tagLongAnsi);
    WriteLE<Integer>(AStream, static_cast<Integer>(S.size()));
  }
  if (!S.empty()) AStream->WriteBuffer(S.data(), static_cast<Integer>(S.size()));
}

void WriteWide(TStream* AStream, const String& S) {
  // Capped at half of INT32_MAX, so the byte count Count * 2 computed in ReadWideUnits still fits
  // in an Integer.
  if (S.size() > static_cast<size_t>(INT32_MAX / 2)) WriteError();
  WriteLE<Integer>(AStream, static_cast<Integer>(S.size()));
  for (Char C : S) WriteLE<Word>(AStream, static_cast<Word>(C));
}

AnsiString ReadAnsiBytes(TStream* AStream, Integer Count) {
  // The count is checked against the remaining bytes before the string is sized, so a corrupt
  // length fails without a large allocation.
  CheckedCount(AStream, Count, 1);
  AnsiString S(static_cast<size_t>(Count), '\0');
  if (Count > 0) AStream->ReadBuffer(S.data(), Count);
  return S;
}

String ReadWideUnits(TStream* AStream, Integer Count) {
  CheckedCount(AStream, Count, 2);
  // All bytes are read at once and then paired, low byte first, into UTF-16 units, matching
  // WriteWide.
  std::string Bytes(static_cast<size_t>(Count) * 2, '\0');
  if (Count > 0) AStream->ReadBuffer(Bytes.data(), Count * 2);
  String S(static_cast<size_t>(Count), u'\0');
  for (size_t I = 0; I < S.size(); ++I)
    S[I] = static_cast<Char>(static_cast<Byte>(Bytes[2 * I]) | (static_cast<Byte>(Bytes[2 * I + 1]) << 8));
  return S;
}

Variant ReadTagged(TStream* AStream, Integer Depth);

// An array count may use any of the integer forms that WriteTaggedInteger picks; any other tag
// here is a read error.
Int64 ReadTaggedCount(TStream* AStream) {
  Byte Tag = ReadLE<Byte>(AStream);
  switch (Tag) {
    case tagInt8:
      return ReadLE<ShortInt>(AStream);
    case tagInt16:
      return ReadLE<SmallInt>(AStream);
    case tagInt32:
      return ReadLE<Integer>(AStream);
    case tagInt64:
      return ReadLE<Int64>(AStream);
    default:
      ReadError();
  }
}

Variant ReadTagged(TStream* AStream, Integer Depth) {
  Byte Tag = ReadLE<Byte>(AStream);
  switch (Tag) {
    case tagNull:
      return Null();
    case tagArray: {
      // Depth counts the enclosing arrays, so deeper input fails here instead of recursing
      // further.
      if (Depth >= kMaxArrayDepth) ReadError();
      Int64 Count = ReadTaggedCount(AStream);
      // Every element takes at least its tag byte.
      if (Count < 0 || Count > BytesLeft(AStream)) ReadError();
      // A count of 0 gives bounds 0..-1, an empty array. The array always starts at 0, whatever
      // lower bound the writer had.
      Variant Result = VarArrayCreate({0, static_cast<Integer>(Count - 1)}, varVariant);
      for (Integer I = 0; I < static_cast<Integer>(Count); ++I)
        Result.SetElement(I, ReadTagged(AStream, Depth + 1));
      return Result;
    }
    case tagInt8:
      return Variant(ReadLE<ShortInt>(AStream));
    case tagInt16:
      return Variant(ReadLE<SmallInt>(AStream));
    case tagInt32:
      return Variant(ReadLE<Integer>(AStream));
    case tagExtended: {
      Double D;
      // The 10-byte extended form is narrowed to a double.
      vlStreamReadFloat(AStream, D);
      return Variant(D);
    }
    case tagShortAnsi:
      return Variant(ReadAnsiBytes(AStream, ReadLE<Byte>(AStream)));
    case tagFalse:
      return Variant(false);
    case tagTrue:
      return Variant(true);
    case tagLongAnsi:
      return Variant(ReadAnsiBytes(AStream, ReadLE<Integer>(AStream)));
    case tagEmpty:
      return Variant();
    case tagSingle:
      return Variant(ReadLE<Single>(AStream));
    case tagCurrency:
      return Variant(Currency::FromRaw(ReadLE<Int64>(AStream)));
    case tagDate:
      return VarFromDateTime(ReadLE<Double>(AStream));
    case tagWide:
      // Wide text comes back as varOleStr, so a varUString that was written reads back as
      // varOleStr.
      return VarAsType(Variant(ReadWideUnits(AStream, ReadLE<Integer>(AStream))), varOleStr);
    case tagInt64:
      return Variant(ReadLE<Int64>(AStream));
    default:
      // Unknown tags, including the gaps in the tag list, stop the read with EReadError.
      ReadError();
  }
}

}  // namespace

// --- Comparison and tests -----------------------------------------------------------

Integer vlCompareVariants(const Variant& A, const Variant& B) {
  // Arrays order after every non-array value; two scalars go to CompareScalars.
  Boolean ArrayA = VarIsArray(A), ArrayB = VarIsArray(B);
  if (!ArrayA && !ArrayB) return CompareScalars(A, B);
  if (!ArrayB) return 1;
  if (!ArrayA) return -1;
  Integer HighA = VarArrayHighBound(A, 1), HighB = VarArrayHighBound(B, 1);
  // The raw difference of the bounds, computed without overflow.
  Int64 Diff = static_cast<Int64>(HighA) - HighB;
  // Arrays with different upper bounds return the bound difference itself, clamped to the Integer
  // range: one ending at 5 against one ending at 2 gives 3.
  if (Diff != 0)
    return Diff > INT32_MAX ? INT32_MAX : (Diff < INT32_MIN ? INT32_MIN : static_cast<Integer>(Diff));
  // Elements from index 0 (all arrays of the library start there); an index
  // outside a lower bound above 0 is skipped rather than read.
  Integer LowA = VarArrayLowBound(A, 1), LowB = VarArrayLowBound(B, 1);
  // Elements are compared recursively in index order, and the first difference decides, so nested
  // arrays compare the same way.
  for (Integer I = 0; I <= HighA; ++I) {
    if (I < LowA || I < LowB) continue;
    Integer R = vlCompareVariants(A.GetElement(I), B.GetElement(I));
    if (R != 0) return R;
  }
  return 0;
}

Boolean vlVariantsEqual(const Variant& A, const Variant& B) { return vlCompareVariants(A, B) == 0; }

// When either side is Boolean and neither is Null, both sides are compared as their ANSI texts, so
// a Boolean matches any value that converts to the same text. A conversion failure means not
// equal.
Boolean vlEditValuesEqual(const Variant& A, const Variant& B) {
  if (!VarIsNull(A) && !VarIsNull(B) && (VarType(A) == varBoolean || VarType(B) == varBoolean)) {
    try {
      return A.AsAnsiString() == B.AsAnsiString();
    } catch (const EVariantError& E) {
      if (!IsConversionError(E)) throw;
      return false;
    }
  }
  try {
    return vlVariantsEqual(A, B);
  } catch (const EVariantError& E) {
    if (!IsConversionError(E)) throw;
    return false;
  }
}

Boolean vlIsDateVarType(TVarType AVarType) { return AVarType == varDate || AVarType == VarSQLTimeStamp(); }
Boolean vlVarIsDateTime(const Variant& V) { return vlIsDateVarType(VarType(V)); }
Boolean vlVarIsNumber(const Variant& V) { return VarIsNumeric(V) || VarIsFMTBcd(V); }
// True for Null, or for a string-typed variant whose text is empty.
Boolean vlIsSoftNullVariant(const Variant& V) {
  return VarIsNull(V) || (VarIsStr(V) && V.AsString().empty());
}
Boolean vlIsCurrencyVarType(TVarType AVarType) { return AVarType == varCurrency || AVarType == VarFMTBcd(); }

Currency vlCurrencyQuotient(Currency ASum, Int64 ACount) {
  // The quotient rounds halves away from zero. Example: raw 25 / 10 gives Q = 2 and R = 5, and
  // since 5 >= 10 - 5, Q becomes 3; raw -25 gives Q = -2 and R = -5, so Q becomes -3.
  Int64 Q = ASum.Raw() / ACount;
  const Int64 R = ASum.Raw() % ACount;  // the sign of the sum
  // |R| >= ACount - |R| says the remainder is at least half of ACount
  if (R > 0 && R >= ACount - R) ++Q;
  if (R < 0 && -R >= ACount + R) --Q;
  return Currency::FromRaw(Q);
}

// --- Arrays -------------------------------------------------------------------

Variant vlMakeVariantPair(const Variant& A, const Variant& B) {
  // Both helpers build zero-based variant arrays, the shape that the stream and comparison code
  // read from index 0.
  Variant Result = VarArrayCreate({0, 1}, varVariant);
  Result.SetElement(0, A);
  Result.SetElement(1, B);
  return Result;
}

Variant vlMakeVariantSingle(const Variant& A) {
  Variant Result = VarArrayCreate({0, 0}, varVariant);
  Result.SetElement(0, A);
  return Result;
}

// Each call rebuilds the array: a new zero-based array one element longer, filled from the old
// one's lower bound, so n appends cost time proportional to n squared. A non-array Arr counts as
// empty and is replaced by a one-element array holding V.
void vlAppendVariant(Variant& Arr, const Variant& V) {
  Integer Count = 0;
  if (VarIsArray(Arr)) Count = VarArrayHighBound(Arr, 1) - VarArrayLowBound(Arr, 1) + 1;
  Variant Result = VarArrayCreate({0, Count}, varVariant);
  for (Integer I = 0; I < Count; ++I) {
    Integer Source = VarArrayLowBound(Arr, 1) + I;
    Result.SetElement(I, Arr.GetElement(Source));
  }
  Result.SetElement(Count, V);
  Arr = Result;
}

// --- Fixed-width stream forms ------------------------------------------------------

void vlStreamReadBoolean(TStream* AStream, Boolean& AValue) { AValue = ReadLE<Byte>(AStream) != 0; }
// Any nonzero byte reads as true; the writer emits only 1 or 0.
Boolean vlStreamGetBoolean(TStream* AStream) { return ReadLE<Byte>(AStream) != 0; }
void vlStreamWriteBoolean(TStream* AStream, Boolean AValue) { WriteLE<Byte>(AStream, AValue ? 1 : 0); }
void vlStreamReadByte(TStream* AStream, Byte& AValue) { AValue = ReadLE<Byte>(AStream); }
Byte vlStreamGetByte(TStream* AStream) { return ReadLE<Byte>(AStream); }
void vlStreamWriteByte(TStream* AStream, Byte AValue) { WriteLE(AStream, AValue); }
void vlStreamReadShortInt(TStream* AStream, ShortInt& AValue) { AValue = ReadLE<ShortInt>(AStream); }
void vlStreamWriteShortInt(TStream* AStream, ShortInt AValue) { WriteLE(AStream, AValue); }
// A Char travels as one two-byte unit, low byte first.
void vlStreamReadChar(TStream* AStream, Char& AValue) { AValue = static_cast<Char>(ReadLE<Word>(AStream)); }
void vlStreamWriteChar(TStream* AStream, Char AValue) { WriteLE<Word>(AStream, static_cast<Word>(AValue)); }
void vlStreamReadSmallInt(TStream* AStream, SmallInt& AValue) { AValue = ReadLE<SmallInt>(AStream); }
SmallInt vlStreamGetSmallInt(TStream* AStream) { return ReadLE<SmallInt>(AStream); }
void vlStreamWriteSmallInt(TStream* AStream, SmallInt AValue) { WriteLE(AStream, AValue); }
void vlStreamReadWord(TStream* AStream, Word& AValue) { AValue = ReadLE<Word>(AStream); }
Word vlStreamGetWord(TStream* AStream) { return ReadLE<Word>(AStream); }
void vlStreamWriteWord(TStream* AStream, Word AValue) { WriteLE(AStream, AValue); }
void vlStreamReadInteger(TStream* AStream, Integer& AValue) { AValue = ReadLE<Integer>(AStream); }
Integer vlStreamGetInteger(TStream* AStream) { return ReadLE<Integer>(AStream); }
void vlStreamWriteInteger(TStream* AStream, Integer AValue) { WriteLE(AStream, AValue); }
void vlStreamReadCardinal(TStream* AStream, Cardinal& AValue) { AValue = ReadLE<Cardinal>(AStream); }
void vlStreamWriteCardinal(TStream* AStream, Cardinal AValue) { WriteLE(AStream, AValue); }
void vlStreamReadLargeInt(TStream* AStream, Int64& AValue) { AValue = ReadLE<Int64>(AStream); }
Int64 vlStreamGetLargeInt(TStream* AStream) { return ReadLE<Int64>(AStream); }
void vlStreamWriteLargeInt(TStream* AStream, Int64 AValue) { WriteLE(AStream, AValue); }
void vlStreamReadSingle(TStream* AStream, Single& AValue) { AValue = ReadLE<Single>(AStream); }
void vlStreamWriteSingle(TStream* AStream, Single AValue) { WriteLE(AStream, AValue); }

void vlStreamReadFloat(TStream* AStream, Double& AValue) {
  uint8_t Bytes[10];
  // Ten bytes in the extended-precision layout, converted to a double; vlStreamWriteFloat produces
  // the same layout from a double.
  AStream->ReadBuffer(Bytes, 10);
  AValue = ExtendedToDouble(Bytes);
}

void vlStreamWriteFloat(TStream* AStream, Double AValue) {
  uint8_t Bytes[10];
  DoubleToExtended(AValue, Bytes);
  AStream->WriteBuffer(Bytes, 10);
}

// Currency is stored as its raw 64-bit value, the same scaled integer that the comparison uses.
void vlStreamReadCurrency(TStream* AStream, Currency& AValue) {
  AValue = Currency::FromRaw(ReadLE<Int64>(AStream));
}
Currency vlStreamGetCurrency(TStream* AStream) { return Currency::FromRaw(ReadLE<Int64>(AStream)); }
void vlStreamWriteCurrency(TStream* AStream, Currency AValue) { WriteLE<Int64>(AStream, AValue.Raw()); }
void vlStreamReadDateTime(TStream* AStream, TDateTime& AValue) { AValue = ReadLE<Double>(AStream); }
TDateTime vlStreamGetDateTime(TStream* AStream) { return ReadLE<Double>(AStream); }
void vlStreamWriteDateTime(TStream* AStream, TDateTime AValue) { WriteLE<Double>(AStream, AValue); }

// --- Counted strings ----------------------------------------------------------------

void vlStreamReadAnsiString(TStream* AStream, AnsiString& AValue) {
  // Counted form: a four-byte Integer length, then the bytes, checked against what remains.
  AValue = ReadAnsiBytes(AStream, ReadLE<Integer>(AStream));
}
AnsiString vlStreamGetAnsiString(TStream* AStream) {
  return ReadAnsiBytes(AStream, ReadLE<Integer>(AStream));
}

void vlStreamWriteAnsiString(TStream* AStream, const AnsiString& AValue) {
  if (AValue.size() > static_cast<size_t>(INT32_MAX)) WriteError();
  WriteLE<Integer>(AStream, static_cast<Integer>(AValue.size()));
  if (!AValue.empty()) AStream->WriteBuffer(AValue.data(), static_cast<Integer>(AValue.size()));
}

// The text is converted with StringToAnsi and written in the same counted form, so it reads back
// as an AnsiString.
void vlStreamWriteAnsiString(TStream* AStream, const String& AValue) {
  vlStreamWriteAnsiString(AStream, StringToAnsi(AValue));
}

// A four-byte count of UTF-16 units, then two bytes per unit.
void vlStreamReadWideString(TStream* AStream, String& AValue) {
  AValue = ReadWideUnits(AStream, ReadLE<Integer>(AStream));
}
String vlStreamGetWideString(TStream* AStream) { return ReadWideUnits(AStream, ReadLE<Integer>(AStream)); }
void vlStreamWriteWideString(TStream* AStream, const String& AValue) { WriteWide(AStream, AValue); }

// --- Tagged variants ----------------------------------------------------------------

void vlStreamWriteVariant(TStream* AStream, const Variant& AValue) {
  if (VarIsArray(AValue)) {
    // Only one-dimensional arrays have a stream form; anything else raises EWriteError before a
    // byte is written.
    if (VarArrayDimCount(AValue) != 1) WriteError();
    Integer Low = VarArrayLowBound(AValue, 1), High = VarArrayHighBound(AValue, 1);
    WriteLE<Byte>(AStream, tagArray);
    // The count is computed in 64 bits from the bounds. The elements follow in index order, and a
    // reader gets them back from index 0.
    WriteTaggedInteger(AStream, static_cast<Int64>(High) - Low + 1);
    for (Integer I = Low; I <= High; ++I) vlStreamWriteVariant(AStream, AValue.GetElement(I));
    return;
  }
  // Flag bits are masked off before the type dispatch.
  const TVarType T = VarType(AValue) & varTypeMask;
  if (T == varEmpty) {
    WriteLE<Byte>(AStream, tagEmpty);
  } else if (T == varNull) {
    WriteLE<Byte>(AStream, tagNull);
  } else if (IsUnsignedOrIntegerCode(T)) {
    // All integer codes share WriteTaggedInteger, so the type that reads back depends on the
    // value: a varInt64 holding 5 returns as a ShortInt.
    WriteTaggedInteger(AStream, AValue.AsInt64());
  } else if (T == varSingle) {
    WriteLE<Byte>(AStream, tagSingle);
    WriteLE<Single>(AStream, static_cast<Single>(AValue.AsDouble()));
  } else if (T == varDouble) {
    // Doubles use the 10-byte extended form; singles keep 4 bytes.
    WriteLE<Byte>(AStream, tagExtended);
    vlStreamWriteFloat(AStream, AValue.AsDouble());
  } else if (T == varCurrency) {
    WriteLE<Byte>(AStream, tagCurrency);
    WriteLE<Int64>(AStream, AValue.AsCurrency().Raw());
  } else if (T == varDate) {
    WriteLE<Byte>(AStream, tagDate);
    WriteLE<Double>(AStream, AValue.AsDateTime());
  } else if (T == varOleStr || T == varUString) {
    // Both wide string kinds share tagWide and read back as varOleStr.
    WriteLE<Byte>(AStream, tagWide);
    WriteWide(AStream, AValue.AsString());
  } else if (T == varBoolean) {
    WriteLE<Byte>(AStream, AValue.AsBoolean() ? tagTrue : tagFalse);
  } else if (T == varString) {
    WriteTaggedAnsi(AStream, AValue.AsAnsiString());
  } else if (T == VarSQLTimeStamp()) {
    TDateTime D;
    try {
      D = VarAsType(AValue, varDate).AsDateTime();
    } catch (const EVariantError&) {
      WriteError();
    }
    WriteLE<Byte>(AStream, tagDate);
    WriteLE<Double>(AStream, D);
  } else {
    // Every remaining type, varUInt64 and FMTBcd included, is written as its ANSI text and reads
    // back as a string; the three listed conversion failures become EWriteError.
    AnsiString S;
    try {
      S = AValue.AsAnsiString();
    } catch (const EVariantError&) {
      WriteError();
    } catch (const EConvertError&) {
      WriteError();
    } catch (const EBcdException&) {
      WriteError();
    }
    WriteTaggedAnsi(AStream, S);
  }
}

void vlStreamReadVariant(TStream* AStream, Variant& AValue) { AValue = ReadTagged(AStream, 0); }
Variant vlStreamGetVariant(TStream* AStream) { return ReadTagged(AStream, 0); }

// --- Filer, reader and writer -------------------------------------------------------

void TvlFiler::Create(TStream* AStream) {
  // The Unicode flag comes from nbReadStreamSignature on the given stream. The overload below
  // takes the flag from the caller and calls nothing on the stream.
  inherited::Create();
  FStream = AStream;
  FIsUnicode = nbReadStreamSignature(AStream);
}

void TvlFiler::Create(TStream* AStream, Boolean AIsUnicode) {
  inherited::Create();
  FStream = AStream;
  FIsUnicode = AIsUnicode;
}

AnsiString TvlReader::ReadAnsiString() { return vlStreamGetAnsiString(Stream()); }
Boolean TvlReader::ReadBoolean() { return vlStreamGetBoolean(Stream()); }
Byte TvlReader::ReadByte() { return vlStreamGetByte(Stream()); }
Cardinal TvlReader::ReadCardinal() {
  Cardinal V;
  vlStreamReadCardinal(Stream(), V);
  return V;
}
Char TvlReader::ReadChar() {
  Char V;
  vlStreamReadChar(Stream(), V);
  return V;
}
Currency TvlReader::ReadCurrency() { return vlStreamGetCurrency(Stream()); }
TDateTime TvlReader::ReadDateTime() { return vlStreamGetDateTime(Stream()); }
Double TvlReader::ReadFloat() {
  Double V;
  vlStreamReadFloat(Stream(), V);
  return V;
}
Integer TvlReader::ReadInteger() { return vlStreamGetInteger(Stream()); }
Int64 TvlReader::ReadLargeInt() { return vlStreamGetLargeInt(Stream()); }
ShortInt TvlReader::ReadShortInt() {
  ShortInt V;
  vlStreamReadShortInt(Stream(), V);
  return V;
}
Single TvlReader::ReadSingle() {
  Single V;
  vlStreamReadSingle(Stream(), V);
  return V;
}
SmallInt TvlReader::ReadSmallInt() { return vlStreamGetSmallInt(Stream()); }
// This is the only reader method that uses IsUnicode: the form of the counted string depends on
// the filer's mode, while every other read uses the fixed forms.
String TvlReader::ReadString_() { return nbReadCountedString(Stream(), IsUnicode()); }
Variant TvlReader::ReadVariant() { return vlStreamGetVariant(Stream()); }
String TvlReader::ReadWideString() { return vlStreamGetWideString(Stream()); }
Word TvlReader::ReadWord() { return vlStreamGetWord(Stream()); }

// Each writer method forwards to the matching stream function, so what a TvlWriter writes is read
// back by the TvlReader method for the same type.
void TvlWriter::WriteAnsiString(const AnsiString& AValue) { vlStreamWriteAnsiString(Stream(), AValue); }
void TvlWriter::WriteAnsiString(const String& AValue) { vlStreamWriteAnsiString(Stream(), AValue); }
void TvlWriter::WriteBoolean(Boolean AValue) { vlStreamWriteBoolean(Stream(), AValue); }
void TvlWriter::WriteByte(Byte AValue) { vlStreamWriteByte(Stream(), AValue); }
void TvlWriter::WriteCardinal(Cardinal AValue) { vlStreamWriteCardinal(Stream(), AValue); }
void TvlWriter::WriteChar(Char AValue) { vlStreamWriteChar(Stream(), AValue); }
void TvlWriter::WriteCurrency(Currency AValue) { vlStreamWriteCurrency(Stream(), AValue); }
void TvlWriter::WriteDateTime(TDateTime AValue) { vlStreamWriteDateTime(Stream(), AValue); }
void TvlWriter::WriteFloat(Double AValue) { vlStreamWriteFloat(Stream(), AValue); }
void TvlWriter::WriteInteger(Integer AValue) { vlStreamWriteInteger(Stream(), AValue); }
void TvlWriter::WriteLargeInt(Int64 AValue) { vlStreamWriteLargeInt(Stream(), AValue); }
void TvlWriter::WriteShortInt(ShortInt AValue) { vlStreamWriteShortInt(Stream(), AValue); }
void TvlWriter::WriteSingle(Single AValue) { vlStreamWriteSingle(Stream(), AValue); }
void TvlWriter::WriteSmallInt(SmallInt AValue) { vlStreamWriteSmallInt(Stream(), AValue); }
void TvlWriter::WriteVariant(const Variant& AValue) { vlStreamWriteVariant(Stream(), AValue); }
void TvlWriter::WriteWideString(const String& AValue) { vlStreamWriteWideString(Stream(), AValue); }
void TvlWriter::WriteWord(Word AValue) { vlStreamWriteWord(Stream(), AValue); }
