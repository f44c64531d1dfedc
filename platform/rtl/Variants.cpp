/*
 * Implements a tagged value type that keeps numbers, Booleans and dates inline in FV, and keeps
 * UTF-16 strings, AnsiStrings, one-dimensional arrays and custom-type records behind FHeap, with
 * FType deciding which. The To* helpers and AsText do all conversions, parsing strings on demand.
 * The As* members, VarAsType, comparison and arithmetic are built on them. Comparison and
 * arithmetic classify each operand with KindOf, turn Empty, Boolean and string operands into
 * numbers or strings, and then pick an integer, currency or floating path. Custom types register
 * in a process-wide, mutex-guarded registry, which hands out consecutive codes starting at
 * varFirstCustom and is consulted for casts, comparison and operators.
 */
#include "platform/rtl/Variants.h"
#include "platform/rtl/VariantTexts.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"

namespace {

// ---- Heap parts -------------------------------------------------------------

struct TVarArrayData {
  // Index of the first element; Slot subtracts it from every index.
  Integer Low = 0;
  TVarType ElemType = varVariant;
  // Raised by VarArrayLock and lowered by VarArrayUnlock; while it is positive, assigning over the
  // owning variant throws. Copies start at zero.
  Integer LockCount = 0;
  std::vector<Variant> Items;  // every element type but varByte
  std::vector<Byte> Bytes;     // varByte

  // Only one of the two vectors holds the elements, chosen by ElemType.
  Integer Count() const { return static_cast<Integer>(ElemType == varByte ? Bytes.size() : Items.size()); }
};

using TCustomBytes = std::vector<Byte>;

// varString (AnsiString) is not included: only these two codes share String storage.
bool IsStringCode(TVarType T) { return T == varOleStr || T == varUString; }
// Inclusive range; a code in it still needs a registered type to count as Custom in KindOf.
bool IsCustomCode(TVarType T) { return T >= varFirstCustom && T <= varTypeMask; }

// ---- Registry of custom types ----------------------------------------------

struct TCustomRegistry {
  // Taken for both registration and lookup.
  std::mutex Lock;
  std::vector<const TCustomVariantType*> Types;  // index = code - varFirstCustom
};

// A function-local static is built on first use, so type constructors that run during static
// initialisation still find a live registry.
TCustomRegistry& Registry() {
  static TCustomRegistry R;
  return R;
}

// ---- Errors -----------------------------------------------------------------

[[noreturn]] void BadIndex() { throw EVariantBadIndexError(u"Variant or safe array index out of bounds"); }
[[noreturn]] void InvalidArg() { throw EVariantInvalidArgError(u"Invalid argument"); }
[[noreturn]] void ArrayCreateError() {
  throw EVariantArrayCreateError(u"Error creating variant or safe array");
}
[[noreturn]] void ArrayLocked() { throw EVariantArrayLockedError(u"Variant or safe array is locked"); }
[[noreturn]] void BadVarType() { throw EVariantBadVarTypeError(u"Invalid variant type"); }

// ---- Kinds used by conversions, comparison and arithmetic ------------------

enum class TKind { Empty, Null, Int, Int64, Float, Curr, Date, Bool, Str, Array, Custom, Other };

// The varArray flag is tested first, so every array maps to Array whatever its element type. Codes
// outside the switch map to Custom only if registered; all others become Other, which comparison
// and arithmetic reject.
TKind KindOf(TVarType T) {
  if (T & varArray) return TKind::Array;
  switch (T) {
    case varEmpty:
      return TKind::Empty;
    case varNull:
      return TKind::Null;
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
      return TKind::Int;
    case varInt64:
    case varUInt64:
      return TKind::Int64;
    case varSingle:
    case varDouble:
      return TKind::Float;
    case varCurrency:
      return TKind::Curr;
    case varDate:
      return TKind::Date;
    case varBoolean:
      return TKind::Bool;
    case varOleStr:
    case varUString:
    case varString:
      return TKind::Str;
    default:
      return IsCustomCode(T) && FindCustomVariantType(T) ? TKind::Custom : TKind::Other;
  }
}

// Throws BadVarType when no type is registered for the variant's code.
const TCustomVariantType& CustomOf(const Variant& V) {
  const TCustomVariantType* T = FindCustomVariantType(V.VType());
  if (!T) BadVarType();
  return *T;
}

}  // namespace

// The scalar fields, read by the helpers below without friendship games.
struct TVariantAccess {
  static const Variant::TScalar& Scalar(const Variant& V) { return V.FV; }
  // Str and Ansi cast FHeap without checking FType, so callers must have checked the type first.
  static const String& Str(const Variant& V) { return *static_cast<const String*>(V.FHeap); }
  static const AnsiString& Ansi(const Variant& V) { return *static_cast<const AnsiString*>(V.FHeap); }
  // Returns nullptr for every other code, including varString.
  static const String* StrRef(const Variant& V) {
    return IsStringCode(V.FType) ? static_cast<const String*>(V.FHeap) : nullptr;
  }
  static TVarArrayData* Array(const Variant& V) {
    return (V.FType & varArray) ? static_cast<TVarArrayData*>(V.FHeap) : nullptr;
  }
  // The returned variant takes ownership of Data; its code combines varArray with the element
  // code.
  static Variant FromArray(TVarArrayData* Data) {
    Variant V;
    V.FType = static_cast<TVarType>(varArray | Data->ElemType);
    V.FHeap = Data;
    return V;
  }
  static Variant MakeNull() {
    Variant V;
    V.FType = varNull;
    return V;
  }
  static Variant FromDate(TDateTime D) {
    Variant V;
    V.FType = varDate;
    V.FV.VDouble = D;
    return V;
  }
  static Variant FromString(String&& S, TVarType T) {
    // The text moves into the variant's own string (no copy).
    Variant V;
    V.FHeap = new String(std::move(S));
    V.FType = T;  // varOleStr and varUString share the storage
    return V;
  }
  // Copies Size bytes into a new buffer; with Size 0 the source pointer is never read.
  static Variant Custom(TVarType T, const void* Data, size_t Size) {
    Variant V;
    auto* Bytes = new TCustomBytes(Size);
    if (Size) std::memcpy(Bytes->data(), Data, Size);
    V.FType = T;
    V.FHeap = Bytes;
    return V;
  }
  // Hands the heap String to the caller, who must delete it, and leaves the variant Empty. Returns
  // nullptr for non-string codes or a null heap.
  static String* ReleaseStr(Variant& V) {
    if (!IsStringCode(V.FType) || !V.FHeap) return nullptr;
    auto* S = static_cast<String*>(V.FHeap);
    V.FHeap = nullptr;
    V.FType = varEmpty;
    return S;
  }
  static const TCustomBytes* CustomBytes(const Variant& V) {
    return IsCustomCode(V.FType) && V.FHeap ? static_cast<const TCustomBytes*>(V.FHeap) : nullptr;
  }
};

namespace {

using A = TVariantAccess;

// ---- Conversions -------------------------------------------------------------

String AsText(const Variant& V);

// Integer of V for the target type Dest (named in errors).
Int64 ToInt64(const Variant& V, TVarType Dest) {
  const auto& S = A::Scalar(V);
  // Dest is used only to name the target type in error messages.
  switch (V.VType()) {
    case varEmpty:
      return 0;
    case varSmallint:
      return S.VSmallInt;
    case varInteger:
      return S.VInteger;
    case varShortInt:
      return S.VShortInt;
    case varByte:
      return S.VByte;
    case varWord:
      return S.VWord;
    case varLongWord:
      return S.VLongWord;
    case varInt64:
      return S.VInt64;
    case varUInt64:
      if (S.VUInt64 > static_cast<UInt64>(MaxInt64)) VarOverflowError(V.VType(), Dest);
      return static_cast<Int64>(S.VUInt64);
    case varBoolean:
      // True converts to -1, matching the numeric value used for Booleans throughout.
      return S.VBoolean ? -1 : 0;
    case varCurrency: {
      // Round the scaled value to units, ties to even.
      Int64 Q = S.VCurrency / 10000, R = S.VCurrency % 10000;
      // C++ division truncates toward zero, so R carries the sign of the value. Raw 25000 (2.5)
      // gives Q=2, R=5000, Q even, so 2. Raw 35000 gives 4. Raw -35000 gives Q=-3, R=-5000, Q odd,
      // so -4.
      if (R > 5000 || (R == 5000 && (Q & 1)))
        ++Q;
      else if (R < -5000 || (R == -5000 && (Q & 1)))
        --Q;
      return Q;
    }
    case varSingle:
    case varDouble:
    case varDate: {
      double D = V.VType() == varSingle ? S.VSingle : S.VDouble;
      // NaN fails every comparison and is rejected here along with values outside the Int64 range;
      // 2^63 is exact as a double, so the upper bound is exclusive.
      if (!(D >= -9223372036854775808.0 && D < 9223372036854775808.0)) VarOverflowError(V.VType(), Dest);
      double R = std::nearbyint(D);  // the default rounding mode: ties to even
      // Checks the rounded value again so the cast below is always in range.
      if (!(R >= -9223372036854775808.0 && R < 9223372036854775808.0)) VarOverflowError(V.VType(), Dest);
      return static_cast<Int64>(R);
    }
    default:
      break;
  }
  // Strings try integer text first, then floating text, which is rounded through the float path
  // ("2.5" gives 2), then Boolean text; anything else is a cast error.
  switch (KindOf(V.VType())) {
    case TKind::Str: {
      String T = AsText(V);
      Int64 I;
      if (TryStrToInt64(T, I)) return I;
      double D;
      if (TryStrToFloat(T, D)) return ToInt64(Variant(D), Dest);
      bool B;
      if (TryStrToBool(T, B)) return B ? -1 : 0;
      VarCastError(V.VType(), Dest);
    }
    case TKind::Custom:
      // Asks the custom type for an Int64 and converts that result again.
      return ToInt64(CustomOf(V).CastTo(V, varInt64), Dest);
    default:
      VarCastError(V.VType(), Dest);
  }
}

// The range is checked after conversion and rounding: 300 for varByte (0..255) raises an overflow
// error that names Dest.
Int64 ToRangedInt(const Variant& V, TVarType Dest, Int64 Lo, Int64 Hi) {
  Int64 I = ToInt64(V, Dest);
  if (I < Lo || I > Hi) VarOverflowError(V.VType(), Dest);
  return I;
}

// Floating values are handled here rather than in ToInt64, so results from 2^63 up to 2^64 fit.
// -0.4 rounds to -0.0, which passes the D >= 0 test and gives 0.
UInt64 ToUInt64(const Variant& V) {
  if (V.VType() == varUInt64) return A::Scalar(V).VUInt64;
  if (V.VType() == varSingle || V.VType() == varDouble || V.VType() == varDate) {
    double D = std::nearbyint(V.VType() == varSingle ? A::Scalar(V).VSingle : A::Scalar(V).VDouble);
    if (!(D >= 0 && D < 18446744073709551616.0)) VarOverflowError(V.VType(), varUInt64);
    return static_cast<UInt64>(D);
  }
  Int64 I = ToInt64(V, varUInt64);
  if (I < 0) VarOverflowError(V.VType(), varUInt64);
  return static_cast<UInt64>(I);
}

// A date is already a double serial and is returned unchanged. UInt64 converts directly, so values
// above 2^53 may round.
double ToDouble(const Variant& V, TVarType Dest) {
  const auto& S = A::Scalar(V);
  switch (V.VType()) {
    case varEmpty:
      return 0;
    case varSingle:
      return S.VSingle;
    case varDouble:
    case varDate:
      return S.VDouble;
    case varCurrency:
      return Currency::FromRaw(S.VCurrency).ToDouble();
    case varUInt64:
      return static_cast<double>(S.VUInt64);
    default:
      break;
  }
  switch (KindOf(V.VType())) {
    case TKind::Int:
    case TKind::Int64:
    case TKind::Bool:
      return static_cast<double>(ToInt64(V, Dest));
    case TKind::Str: {
      String T = AsText(V);
      double D;
      if (TryStrToFloat(T, D)) return D;
      bool B;
      // Boolean text yields -1 or 0, as in ToInt64.
      if (TryStrToBool(T, B)) return B ? -1 : 0;
      VarCastError(V.VType(), Dest);
    }
    case TKind::Custom:
      return ToDouble(CustomOf(V).CastTo(V, varDouble), Dest);
    default:
      VarCastError(V.VType(), Dest);
  }
}

// Integer kinds are scaled by 10000 into the raw value, floats go through TryFloatToCurr, and
// strings are parsed as currency text.
Currency ToCurrency(const Variant& V) {
  const auto& S = A::Scalar(V);
  switch (KindOf(V.VType())) {
    case TKind::Empty:
      return Currency();
    case TKind::Curr:
      return Currency::FromRaw(S.VCurrency);
    case TKind::Int:
    case TKind::Int64:
    case TKind::Bool: {
      if (V.VType() == varUInt64 && S.VUInt64 > static_cast<UInt64>(MaxInt64))
        VarOverflowError(V.VType(), varCurrency);
      Int64 I = ToInt64(V, varCurrency);
      // MaxInt64 / 10000 is 922337203685477, so 922337203685478 raises an overflow error instead
      // of wrapping on the multiply.
      if (I > MaxInt64 / 10000 || I < MinInt64 / 10000) VarOverflowError(V.VType(), varCurrency);
      return Currency::FromRaw(I * 10000);
    }
    case TKind::Float:
    case TKind::Date: {
      Currency C;
      if (!TryFloatToCurr(ToDouble(V, varCurrency), C)) VarOverflowError(V.VType(), varCurrency);
      return C;
    }
    case TKind::Str: {
      String T = AsText(V);
      Currency C;
      if (TryStrToCurr(T, C)) return C;
      double D;
      // Text that reads as a number but not as currency is reported as an overflow, not a cast
      // error.
      if (TryStrToFloat(T, D)) VarOverflowError(V.VType(), varCurrency);
      bool B;
      if (TryStrToBool(T, B)) return Currency(B ? -1 : 0);
      VarCastError(V.VType(), varCurrency);
    }
    case TKind::Custom:
      return ToCurrency(CustomOf(V).CastTo(V, varCurrency));
    default:
      VarCastError(V.VType(), varCurrency);
  }
}

bool ToBoolean(const Variant& V) {
  const auto& S = A::Scalar(V);
  switch (KindOf(V.VType())) {
    case TKind::Empty:
      return false;
    case TKind::Bool:
      return S.VBoolean;
    case TKind::Int:
    case TKind::Int64:
      // UInt64 is tested directly so values above MaxInt64 do not hit the overflow in ToInt64.
      return V.VType() == varUInt64 ? S.VUInt64 != 0 : ToInt64(V, varBoolean) != 0;
    case TKind::Float:
    case TKind::Date:
      return ToDouble(V, varBoolean) != 0;
    case TKind::Curr:
      return S.VCurrency != 0;
    // Strings are accepted only as Boolean text via TryStrToBool.
    case TKind::Str: {
      bool B;
      if (TryStrToBool(AsText(V), B)) return B;
      VarCastError(V.VType(), varBoolean);
    }
    case TKind::Custom:
      return ToBoolean(CustomOf(V).CastTo(V, varBoolean));
    default:
      VarCastError(V.VType(), varBoolean);
  }
}

TDateTime ToDate(const Variant& V) {
  switch (KindOf(V.VType())) {
    case TKind::Str: {
      String T = AsText(V);
      TDateTime D;
      if (TryStrToDateTime(T, D)) return D;
      double F;
      if (TryStrToFloat(T, F)) return F;
      VarCastError(V.VType(), varDate);
    }
    case TKind::Custom:
      return ToDouble(CustomOf(V).CastTo(V, varDate), varDate);
    default:
      return ToDouble(V, varDate);
  }
}

// Integer kinds print via IntToStr of Int64; UInt64 has its own case so values above MaxInt64
// print exactly. Null, arrays and unregistered codes reach the cast error.
String AsText(const Variant& V) {
  const auto& S = A::Scalar(V);
  switch (V.VType()) {
    case varEmpty:
      return String();
    case varOleStr:
    case varUString:
      return A::Str(V);
    case varString:
      return AnsiToString(A::Ansi(V));
    case varBoolean:
      return S.VBoolean ? u"True" : u"False";
    case varSingle:
      return FloatToStr(static_cast<double>(S.VSingle));
    case varDouble:
      return FloatToStr(S.VDouble);
    case varCurrency:
      return CurrToStr(Currency::FromRaw(S.VCurrency));
    case varDate:
      return DateTimeToStr(S.VDouble);
    case varUInt64:
      return IntToStr(S.VUInt64);
    default:
      break;
  }
  switch (KindOf(V.VType())) {
    case TKind::Int:
    case TKind::Int64:
      return IntToStr(ToInt64(V, varUString));
    case TKind::Custom:
      return CustomOf(V).CastTo(V, varUString).AsString();
    default:
      VarCastError(V.VType(), varUString);
  }
}

// ---- Comparison ---------------------------------------------------------------

enum class TOrder { Less, Equal, Greater };

template <class T>
TOrder OrderOf(const T& L, const T& R) {
  // Needs only operator<; values that are unordered both ways come out Equal.
  return L < R ? TOrder::Less : (R < L ? TOrder::Greater : TOrder::Equal);
}

// Maps a three-way result such as compare() to TOrder.
TOrder OrderOfInt(int C) { return C < 0 ? TOrder::Less : (C > 0 ? TOrder::Greater : TOrder::Equal); }

// A 128-bit image of an integer-kind value (Boolean as -1/0), exact for UInt64.
__int128 WideInt(const Variant& V) {
  if (V.VType() == varUInt64) return static_cast<__int128>(A::Scalar(V).VUInt64);
  return ToInt64(V, varInt64);
}

// Neither is Null nor an array.
TOrder CompareValues(const Variant& L0, const Variant& R0) {
  // Precondition from the caller: neither operand is Null or an array.
  TKind KL = KindOf(L0.VType()), KR = KindOf(R0.VType());
  if (KL == TKind::Other || KR == TKind::Other) VarInvalidOp();
  if (KL == TKind::Empty && KR == TKind::Empty) return TOrder::Equal;
  // The left operand's custom type wins when both are custom. Each operand not already of that
  // type's code is cast to it before Compare.
  if (KL == TKind::Custom || KR == TKind::Custom) {
    const TCustomVariantType& T = KL == TKind::Custom ? CustomOf(L0) : CustomOf(R0);
    Variant L = L0.VType() == T.VarType() ? L0 : T.Cast(L0);
    Variant R = R0.VType() == T.VarType() ? R0 : T.Cast(R0);
    return OrderOfInt(T.Compare(L, R));
  }
  // Empty is the zero of the other operand's kind.
  Variant L = L0, R = R0;
  if (KL == TKind::Empty)
    L = KR == TKind::Str ? Variant(String()) : KR == TKind::Bool ? Variant(false) : Variant(0);
  if (KR == TKind::Empty)
    R = KL == TKind::Str ? Variant(String()) : KL == TKind::Bool ? Variant(false) : Variant(0);
  // Reclassifies after Empty was replaced by a zero of the other kind.
  KL = KindOf(L.VType());
  KR = KindOf(R.VType());

  if (KL == TKind::Str && KR == TKind::Str) {
    // Two AnsiStrings compare as stored bytes, with no conversion.
    if (L.VType() == varString && R.VType() == varString) return OrderOfInt(A::Ansi(L).compare(A::Ansi(R)));
    return OrderOfInt(AsText(L).compare(AsText(R)));
  }
  if (KL == TKind::Bool && KR == TKind::Bool)  // as numbers, True = -1: True before False
    return OrderOf(-static_cast<int>(A::Scalar(L).VBoolean), -static_cast<int>(A::Scalar(R).VBoolean));
  if (KL == TKind::Str || KR == TKind::Str) {
    TKind Other = KL == TKind::Str ? KR : KL;
    if (Other == TKind::Bool) return OrderOf(-static_cast<int>(ToBoolean(L)), -static_cast<int>(ToBoolean(R)));
    if (Other == TKind::Date) return OrderOf(ToDate(L), ToDate(R));
    if (Other == TKind::Int || Other == TKind::Int64) {  // integer text compares exactly
      Int64 I;
      // Integer text is compared exactly in 128 bits: "9007199254740993" against Int64
      // 9007199254740992 is Greater, while both become 9007199254740992 as doubles.
      if (TryStrToInt64(AsText(KL == TKind::Str ? L : R), I))
        return KL == TKind::Str ? OrderOf(static_cast<__int128>(I), WideInt(R))
                                : OrderOf(WideInt(L), static_cast<__int128>(I));
    }
    return OrderOf(ToDouble(L, varDouble), ToDouble(R, varDouble));
  }
  auto IsIntKind = [](TKind K) { return K == TKind::Int || K == TKind::Int64 || K == TKind::Bool; };
  // 128 bits hold every Int64 and UInt64 value, so UInt64 max against -1 orders correctly.
  if (IsIntKind(KL) && IsIntKind(KR)) return OrderOf(WideInt(L), WideInt(R));
  // Integers are scaled to currency units in 128 bits, which cannot overflow: Integer 3 (30000)
  // against Currency 2.5 (raw 25000) is Greater.
  if ((KL == TKind::Curr || IsIntKind(KL)) && (KR == TKind::Curr || IsIntKind(KR))) {
    auto Scaled = [](const Variant& V) {
      return V.VType() == varCurrency ? static_cast<__int128>(A::Scalar(V).VCurrency) : WideInt(V) * 10000;
    };
    return OrderOf(Scaled(L), Scaled(R));
  }
  // Everything else compares as doubles; if either side is NaN, both tests fail and the result is
  // Greater.
  double DL = ToDouble(L, varDouble), DR = ToDouble(R, varDouble);
  return DL < DR ? TOrder::Less : (DL == DR ? TOrder::Equal : TOrder::Greater);
}

void CheckNotArray(const Variant& L, const Variant& R) {
  if (VarIsArray(L) || VarIsArray(R)) VarInvalidOp();
}

// ---- Arithmetic ------------------------------------------------------------------

Variant FitInteger(Int64 I) {
  if (I >= INT32_MIN && I <= INT32_MAX) return Variant(static_cast<Integer>(I));
  return Variant(I);
}

// Raised only by "/"; VarIntDiv and VarMod throw EDivByZero instead.
[[noreturn]] void ZeroDivide() { throw EZeroDivide(u"Floating point division by zero"); }

// A string operand as a number fit for the other operand.
Variant StrAsNumber(const Variant& S, TKind Other) {
  // With a date the text is parsed as a date, with currency as Currency, otherwise as Double, so
  // "2" * 3 gives Double 6.
  if (Other == TKind::Date) return VarFromDateTime(ToDate(S));
  if (Other == TKind::Curr) return Variant(ToCurrency(S));
  return Variant(ToDouble(S, varDouble));
}

// Null in either operand returns Null before any conversion. A custom left operand takes over the
// whole operation, then a custom right operand.
Variant Arith(const Variant& L0, const Variant& R0, TVarOp Op) {
  CheckNotArray(L0, R0);
  if (VarIsNull(L0) || VarIsNull(R0)) return Null();
  TKind KL = KindOf(L0.VType()), KR = KindOf(R0.VType());
  if (KL == TKind::Other || KR == TKind::Other) VarInvalidOp();
  if (KL == TKind::Custom) return CustomOf(L0).BinaryOp(L0, R0, Op);
  if (KR == TKind::Custom) return CustomOf(R0).BinaryOp(L0, R0, Op);

  // Concatenation happens only for "+" when both sides are strings or Empty and at least one is a
  // string; a string plus a number is numeric addition.
  if (Op == opAdd && (KL == TKind::Str || KR == TKind::Str) && (KL == TKind::Str || KL == TKind::Empty) &&
      (KR == TKind::Str || KR == TKind::Empty)) {
    // Empty + "x" returns the other operand itself, keeping its string code.
    if (KL == TKind::Empty) return R0;
    if (KR == TKind::Empty) return L0;
    if (L0.VType() == varString && R0.VType() == varString) return Variant(A::Ansi(L0) + A::Ansi(R0));
    // The result is OleStr only if both inputs are OleStr; any mix gives UString.
    TVarType T = L0.VType() == varOleStr && R0.VType() == varOleStr ? varOleStr : varUString;
    return A::FromString(AsText(L0) + AsText(R0), T);
  }

  // Empty acts as Integer 0, and Booleans become Integer -1 or 0, so True + 1 gives Integer 0.
  Variant L = KL == TKind::Empty ? Variant(0) : L0;
  Variant R = KR == TKind::Empty ? Variant(0) : R0;
  if (KL == TKind::Bool) L = Variant(static_cast<Integer>(ToInt64(L, varInteger)));
  if (KR == TKind::Bool) R = Variant(static_cast<Integer>(ToInt64(R, varInteger)));
  KL = KindOf(L.VType());
  KR = KindOf(R.VType());
  // Two strings reach here only under "-", "*" or "/", and both become doubles: "6" - "2" gives
  // Double 4.
  if (KL == TKind::Str && KR == TKind::Str) {
    L = Variant(ToDouble(L, varDouble));
    R = Variant(ToDouble(R, varDouble));
  } else if (KL == TKind::Str) {
    L = StrAsNumber(L, KR);
  } else if (KR == TKind::Str) {
    R = StrAsNumber(R, KL);
  }
  KL = KindOf(L.VType());
  KR = KindOf(R.VType());
  auto Any = [&](TKind K) { return KL == K || KR == K; };

  bool HasDate = Any(TKind::Date), HasFloat = Any(TKind::Float), HasCurr = Any(TKind::Curr);
  if (Op == opDivide) {
    // Currency division applies only without dates or floats; otherwise even integers divide as
    // doubles, so 7 / 2 gives Double 3.5. A zero divisor throws before dividing.
    if (HasCurr && !HasDate && !HasFloat) {
      Currency D = ToCurrency(R);
      if (D.Raw() == 0) ZeroDivide();
      return Variant(ToCurrency(L) / D);
    }
    double D = ToDouble(R, varDouble);
    if (D == 0) ZeroDivide();
    return Variant(ToDouble(L, varDouble) / D);
  }
  if (HasDate || HasFloat) {
    double X = ToDouble(L, varDouble), Y = ToDouble(R, varDouble);
    double Z = Op == opAdd ? X + Y : Op == opSubtract ? X - Y : X * Y;
    // Date plus or minus a number stays a date; the difference of two dates is a number.
    if (HasDate && Op != opMultiply && !(Op == opSubtract && KL == TKind::Date && KR == TKind::Date))
      return VarFromDateTime(Z);
    return Variant(Z);
  }
  if (HasCurr) {
    Currency X = ToCurrency(L), Y = ToCurrency(R);
    // The other operand is converted with ToCurrency, so an integer scales exactly.
    return Variant(Op == opAdd ? X + Y : Op == opSubtract ? X - Y : X * Y);
  }
  Int64 X = ToInt64(L, varInt64), Y = ToInt64(R, varInt64), Z = 0;
  // The compiler builtins report any Int64 overflow. The error always names Int64, even for 32-bit
  // operands.
  bool Overflow = Op == opAdd        ? __builtin_add_overflow(X, Y, &Z)
                  : Op == opSubtract ? __builtin_sub_overflow(X, Y, &Z)
                                     : __builtin_mul_overflow(X, Y, &Z);
  if (Overflow) VarOverflowError(varInt64, varInt64);
  // An Int64 or UInt64 operand keeps the result Int64 even when it would fit in 32 bits.
  if (Any(TKind::Int64)) return Variant(Z);
  return FitInteger(Z);
}

// Both operands become Int64, so floats are rounded and strings parsed. Division truncates toward
// zero and the remainder takes the dividend's sign: -7 div 2 is -3, -7 mod 2 is -1.
Variant IntOp(const Variant& L, const Variant& R, TVarOp Op) {
  CheckNotArray(L, R);
  if (VarIsNull(L) || VarIsNull(R)) return Null();
  Int64 X = ToInt64(L, varInt64), Y = ToInt64(R, varInt64);
  if (Y == 0) throw EDivByZero(u"Division by zero");
  Int64 Z;
  if (Op == opIntDivide) {
    if (X == MinInt64 && Y == -1) VarOverflowError(varInt64, varInt64);
    Z = X / Y;
  } else {
    // A divisor of -1 returns 0 directly because MinInt64 % -1 overflows in C++.
    Z = Y == -1 ? 0 : X % Y;
  }
  bool Wide = KindOf(L.VType()) == TKind::Int64 || KindOf(R.VType()) == TKind::Int64;
  return Wide ? Variant(Z) : FitInteger(Z);
}

TVarType CheckedType(TVarType T) {
  // By-reference codes are rejected; any other code is returned unchanged.
  if (T & varByRef) BadVarType();
  return T;
}

}  // namespace

// ---- Variant: life cycle ---------------------------------------------------------

void Variant::Release() {
  // The heap's type is decided by FType alone, so FType and FHeap must always change together.
  // FType is left for the caller to reset, and any unmatched code frees the heap as custom bytes.
  if (!FHeap) return;
  if (FType & varArray)
    delete static_cast<TVarArrayData*>(FHeap);
  else if (IsStringCode(FType))
    delete static_cast<String*>(FHeap);
  else if (FType == varString)
    delete static_cast<AnsiString*>(FHeap);
  else
    delete static_cast<TCustomBytes*>(FHeap);
  FHeap = nullptr;
}

void Variant::CopyFrom(const Variant& Source) {
  // The copy is built before the old storage is released, so a throwing allocation leaves the
  // target unchanged.
  void* Heap = nullptr;
  if (Source.FHeap) {
    if (Source.FType & varArray) {
      // Arrays are copied deeply, element by element; the lock count is cleared so a copy of a
      // locked array starts unlocked.
      auto* Copy = new TVarArrayData(*static_cast<const TVarArrayData*>(Source.FHeap));
      Copy->LockCount = 0;
      Heap = Copy;
    } else if (IsStringCode(Source.FType)) {
      Heap = new String(*static_cast<const String*>(Source.FHeap));
    } else if (Source.FType == varString) {
      Heap = new AnsiString(*static_cast<const AnsiString*>(Source.FHeap));
    } else {
      Heap = new TCustomBytes(*static_cast<const TCustomBytes*>(Source.FHeap));
    }
  }
  Release();
  FType = Source.FType;
  FV = Source.FV;
  FHeap = Heap;
}

Variant::Variant(const Variant& Source) { CopyFrom(Source); }

// Takes the heap as is and leaves the source Empty with a zeroed scalar.
Variant::Variant(Variant&& Source) noexcept : FType(Source.FType), FV(Source.FV), FHeap(Source.FHeap) {
  Source.FType = varEmpty;
  Source.FV.VInt64 = 0;
  Source.FHeap = nullptr;
}

namespace {
// Throws only for an array whose lock count is positive, so storage handed out by VarArrayLock is
// not freed by an assignment.
void CheckUnlocked(const Variant& V) {
  if (TVarArrayData* Data = TVariantAccess::Array(V); Data && Data->LockCount > 0) ArrayLocked();
}
}  // namespace

// Only the target's lock matters; copying from a locked array is allowed.
Variant& Variant::operator=(const Variant& Source) {
  if (this != &Source) {
    CheckUnlocked(*this);
    CopyFrom(Source);
  }
  return *this;
}

// The heap moves with its lock count, so moving from a locked array carries the lock to the
// target.
Variant& Variant::operator=(Variant&& Source) {
  if (this != &Source) {
    CheckUnlocked(*this);
    Release();
    FType = Source.FType;
    FV = Source.FV;
    FHeap = Source.FHeap;
    Source.FType = varEmpty;
    Source.FV.VInt64 = 0;
    Source.FHeap = nullptr;
  }
  return *this;
}

Variant::~Variant() { Release(); }

Variant::Variant(bool Value) noexcept : FType(varBoolean) { FV.VBoolean = Value; }
Variant::Variant(ShortInt Value) noexcept : FType(varShortInt) { FV.VShortInt = Value; }
Variant::Variant(Byte Value) noexcept : FType(varByte) { FV.VByte = Value; }
Variant::Variant(SmallInt Value) noexcept : FType(varSmallint) { FV.VSmallInt = Value; }
Variant::Variant(Word Value) noexcept : FType(varWord) { FV.VWord = Value; }
Variant::Variant(Integer Value) noexcept : FType(varInteger) { FV.VInteger = Value; }
Variant::Variant(Cardinal Value) noexcept : FType(varLongWord) { FV.VLongWord = Value; }
Variant::Variant(Int64 Value) noexcept : FType(varInt64) { FV.VInt64 = Value; }
Variant::Variant(UInt64 Value) noexcept : FType(varUInt64) { FV.VUInt64 = Value; }
Variant::Variant(Single Value) noexcept : FType(varSingle) { FV.VSingle = Value; }
Variant::Variant(Double Value) noexcept : FType(varDouble) { FV.VDouble = Value; }
// Stores the raw scaled value.
Variant::Variant(Currency Value) noexcept : FType(varCurrency) { FV.VCurrency = Value.Raw(); }
// A single character becomes a one-character string, UString for Char and varString for AnsiChar.
Variant::Variant(Char Value) : FType(varUString), FHeap(new String(1, Value)) {}
Variant::Variant(AnsiChar Value) : FType(varString), FHeap(new AnsiString(1, Value)) {}
Variant::Variant(const String& Value) : FType(varUString), FHeap(new String(Value)) {}
Variant::Variant(const char16_t* Value) : FType(varUString), FHeap(new String(Value ? Value : u"")) {}
Variant::Variant(const AnsiString& Value) : FType(varString), FHeap(new AnsiString(Value)) {}
Variant::Variant(const char* Value) : FType(varString), FHeap(new AnsiString(Value ? Value : "")) {}

// The code must be in the custom range and registered; Data must be non-null and Size must equal
// the type's DataSize. The bytes are then copied.
Variant Variant::CreateCustom(TVarType AType, const void* Data, size_t Size) {
  if (!IsCustomCode(AType)) BadVarType();
  const TCustomVariantType* T = FindCustomVariantType(AType);
  if (!T) BadVarType();
  if (!Data || Size != T->DataSize())
    throw EVariantInvalidArgError(u"Invalid argument: a " + T->Name() + u" value needs a record of its own size");
  return A::Custom(AType, Data, Size);
}

// Null for any non-custom variant or one without a record.
const void* Variant::CustomData() const {
  const TCustomBytes* B = A::CustomBytes(*this);
  return B ? B->data() : nullptr;
}

size_t Variant::CustomDataSize() const {
  const TCustomBytes* B = A::CustomBytes(*this);
  return B ? B->size() : 0;
}

// ---- Variant: conversions -----------------------------------------------------------

Integer Variant::AsInteger() const {
  // Each As* member rejects Null with a cast error before converting, while Empty converts to
  // zero, false or an empty string.
  if (FType == varNull) VarCastError(varNull, varInteger);
  return static_cast<Integer>(ToRangedInt(*this, varInteger, INT32_MIN, INT32_MAX));
}

Int64 Variant::AsInt64() const {
  if (FType == varNull) VarCastError(varNull, varInt64);
  return ToInt64(*this, varInt64);
}

UInt64 Variant::AsUInt64() const {
  if (FType == varNull) VarCastError(varNull, varUInt64);
  return ToUInt64(*this);
}

Double Variant::AsDouble() const {
  if (FType == varNull) VarCastError(varNull, varDouble);
  return ToDouble(*this, varDouble);
}

Currency Variant::AsCurrency() const {
  if (FType == varNull) VarCastError(varNull, varCurrency);
  return ToCurrency(*this);
}

Boolean Variant::AsBoolean() const {
  if (FType == varNull) VarCastError(varNull, varBoolean);
  return ToBoolean(*this);
}

TDateTime Variant::AsDateTime() const {
  if (FType == varNull) VarCastError(varNull, varDate);
  return ToDate(*this);
}

String Variant::AsString() const {
  if (FType == varNull) VarCastError(varNull, varUString);
  return AsText(*this);
}

AnsiString Variant::AsAnsiString() const {
  if (FType == varNull) VarCastError(varNull, varString);
  // An AnsiString returns its stored bytes; every other type goes through text and StringToAnsi.
  if (FType == varString) return A::Ansi(*this);
  return StringToAnsi(AsText(*this));
}

// ---- Variant: arrays ----------------------------------------------------------------

namespace {
TVarArrayData& ArrayOf(const Variant& V) {
  TVarArrayData* Data = A::Array(V);
  // Any variant that is not an array fails with InvalidArg.
  if (!Data) InvalidArg();
  return *Data;
}

size_t Slot(const TVarArrayData& Data, Integer Index) {
  // Computed in 64 bits so Index - Low cannot overflow: with Low = -5, index 0 is slot 5.
  Int64 I = static_cast<Int64>(Index) - Data.Low;
  if (I < 0 || I >= Data.Count()) BadIndex();
  return static_cast<size_t>(I);
}
}  // namespace

Variant Variant::GetElement(Integer Index) const {
  const TVarArrayData& Data = ArrayOf(*this);
  size_t I = Slot(Data, Index);
  // Byte arrays build a Byte variant on each read; other arrays return a copy of the stored
  // element.
  if (Data.ElemType == varByte) return Variant(Data.Bytes[I]);
  return Data.Items[I];
}

void Variant::SetElement(Integer Index, const Variant& Value) {
  TVarArrayData& Data = ArrayOf(*this);
  size_t I = Slot(Data, Index);
  if (Data.ElemType == varByte) {
    // Byte values are range-checked, so 256 raises an overflow error.
    Data.Bytes[I] = static_cast<Byte>(ToRangedInt(Value, varByte, 0, 255));
  } else if (Data.ElemType == varVariant) {
    Data.Items[I] = Value;
  } else {
    // Typed arrays convert on store, so "12" put into an Integer array is stored as Integer 12.
    Data.Items[I] = VarAsType(Value, Data.ElemType);
  }
}

// ---- Operators ----------------------------------------------------------------------

bool operator==(const Variant& L, const Variant& R) {
  CheckNotArray(L, R);
  // Null equals only Null; arrays throw before this test.
  if (VarIsNull(L) || VarIsNull(R)) return VarIsNull(L) && VarIsNull(R);
  return CompareValues(L, R) == TOrder::Equal;
}

bool operator<(const Variant& L, const Variant& R) {
  CheckNotArray(L, R);
  // Null sorts before every non-Null value.
  if (VarIsNull(L) || VarIsNull(R)) return VarIsNull(L) && !VarIsNull(R);
  return CompareValues(L, R) == TOrder::Less;
}

bool operator<=(const Variant& L, const Variant& R) {
  CheckNotArray(L, R);
  // Null is <= anything, and a non-Null value is never <= Null.
  if (VarIsNull(L) || VarIsNull(R)) return VarIsNull(L);
  return CompareValues(L, R) != TOrder::Greater;
}

Variant operator+(const Variant& L, const Variant& R) { return Arith(L, R, opAdd); }
Variant operator-(const Variant& L, const Variant& R) { return Arith(L, R, opSubtract); }
Variant operator*(const Variant& L, const Variant& R) { return Arith(L, R, opMultiply); }
Variant operator/(const Variant& L, const Variant& R) { return Arith(L, R, opDivide); }
Variant VarIntDiv(const Variant& L, const Variant& R) { return IntOp(L, R, opIntDivide); }
Variant VarMod(const Variant& L, const Variant& R) { return IntOp(L, R, opModulus); }

Variant operator-(const Variant& V) {
  const auto& S = A::Scalar(V);
  // Null stays Null and Empty gives Integer 0.
  switch (KindOf(V.VType())) {
    case TKind::Null:
      return V;
    case TKind::Empty:
      return Variant(0);
    case TKind::Int:
    case TKind::Bool:
      // Integer -2147483648 negates to Int64 2147483648 through FitInteger; True becomes 1.
      return FitInteger(-ToInt64(V, varInteger));
    case TKind::Int64: {
      Int64 I = ToInt64(V, varInt64);
      // UInt64 values above MaxInt64 already fail in ToInt64, and MinInt64 has no positive
      // counterpart.
      if (I == MinInt64) VarOverflowError(V.VType(), varInt64);
      return Variant(-I);
    }
    case TKind::Float:
      return V.VType() == varSingle ? Variant(-S.VSingle) : Variant(-S.VDouble);
    case TKind::Curr:
      return Variant(-Currency::FromRaw(S.VCurrency));
    case TKind::Date:
      // A negated date stays a date.
      return VarFromDateTime(-S.VDouble);
    case TKind::Str:
      return Variant(-ToDouble(V, varDouble));
    case TKind::Custom:
      return CustomOf(V).UnaryOp(V, opNegate);
    default:
      VarInvalidOp();
  }
}

// ---- Free functions ------------------------------------------------------------------

Variant Unassigned() { return Variant(); }

Variant Null() { return A::MakeNull(); }

Variant VarFromDateTime(TDateTime Value) { return A::FromDate(Value); }

// Goes through move assignment, so clearing a locked array throws ArrayLocked.
void VarClear(Variant& V) { V = Variant(); }

TVarType VarType(const Variant& V) { return V.VType(); }
bool VarIsNull(const Variant& V) { return V.VType() == varNull; }
bool VarIsEmpty(const Variant& V) { return V.VType() == varEmpty; }
bool VarIsClear(const Variant& V) { return V.VType() == varEmpty; }
bool VarIsArray(const Variant& V) { return (V.VType() & varArray) != 0; }
bool VarIsStr(const Variant& V) { return KindOf(V.VType()) == TKind::Str; }
bool VarIsCustom(const Variant& V) { return KindOf(V.VType()) == TKind::Custom; }

bool VarIsOrdinal(const Variant& V) {
  TKind K = KindOf(V.VType());
  return K == TKind::Int || K == TKind::Int64 || K == TKind::Bool;
}

bool VarIsFloat(const Variant& V) {
  // Currency counts as float here; dates do not.
  TVarType T = V.VType();
  return T == varSingle || T == varDouble || T == varCurrency;
}

bool VarIsNumeric(const Variant& V) { return VarIsOrdinal(V) || VarIsFloat(V); }

// Compares the whole code, flags included.
bool VarIsType(const Variant& V, TVarType AVarType) { return V.VType() == AVarType; }

// Names is indexed by the base code after the flag bits are masked off. Unknown, unregistered
// codes print as "$" plus four hex digits.
String VarTypeAsText(TVarType AVarType) {
  static const char16_t* const Names[] = {
      u"Empty",    u"Null",     u"Smallint", u"Integer",  u"Single",  u"Double",  u"Currency", u"Date",
      u"OleStr",   u"Dispatch", u"Error",    u"Boolean",  u"Variant", u"Unknown", u"Decimal",  u"$000F",
      u"ShortInt", u"Byte",     u"Word",     u"LongWord", u"Int64",   u"UInt64"};
  TVarType Base = AVarType & varTypeMask;
  String Result;
  if (Base < std::size(Names)) {
    Result = Names[Base];
  } else if (Base == varString) {
    Result = u"String";
  } else if (Base == 0x0101) {
    Result = u"Any";
  } else if (Base == varUString) {
    Result = u"UnicodeString";
  } else if (const TCustomVariantType* T = FindCustomVariantType(Base)) {
    Result = T->Name();
  } else {
    Result = u"$" + IntToHex(static_cast<Integer>(Base), 4);
  }
  // Ref is added last and so comes first: varByRef | varArray | varInteger gives "Ref Array
  // Integer".
  if (AVarType & varArray) Result = u"Array " + Result;
  if (AVarType & varByRef) Result = u"Ref " + Result;
  return Result;
}

// A by-reference target throws BadVarType. Empty and Null targets succeed from any source, arrays
// included.
Variant VarAsType(const Variant& V, TVarType AVarType) {
  CheckedType(AVarType);
  if (V.VType() == AVarType || AVarType == varVariant) return V;
  if (AVarType == varEmpty) return Variant();
  if (AVarType == varNull) return A::MakeNull();
  // Apart from those targets, Null sources, array sources and array targets are cast errors.
  if (VarIsNull(V) || VarIsArray(V) || (AVarType & varArray)) VarCastError(V.VType(), AVarType);
  switch (AVarType) {
    case varSmallint:
      // Integer targets are rounded and then range-checked: 2.5 gives Smallint 2, and 70000 raises
      // an overflow error.
      return Variant(static_cast<SmallInt>(ToRangedInt(V, AVarType, INT16_MIN, INT16_MAX)));
    case varInteger:
      return Variant(static_cast<Integer>(ToRangedInt(V, AVarType, INT32_MIN, INT32_MAX)));
    case varShortInt:
      return Variant(static_cast<ShortInt>(ToRangedInt(V, AVarType, INT8_MIN, INT8_MAX)));
    case varByte:
      return Variant(static_cast<Byte>(ToRangedInt(V, AVarType, 0, UINT8_MAX)));
    case varWord:
      return Variant(static_cast<Word>(ToRangedInt(V, AVarType, 0, UINT16_MAX)));
    case varLongWord:
      return Variant(static_cast<Cardinal>(ToRangedInt(V, AVarType, 0, UINT32_MAX)));
    case varInt64:
      return Variant(ToInt64(V, AVarType));
    case varUInt64:
      return Variant(ToUInt64(V));
    case varSingle: {
      double D = ToDouble(V, AVarType);
      // Finite values beyond FLT_MAX raise an overflow error; infinities and NaN convert as they
      // are.
      if (std::isfinite(D) && std::fabs(D) > FLT_MAX) VarOverflowError(V.VType(), AVarType);
      return Variant(static_cast<Single>(D));
    }
    case varDouble:
      return Variant(ToDouble(V, AVarType));
    case varCurrency:
      return Variant(ToCurrency(V));
    case varDate:
      return VarFromDateTime(ToDate(V));
    case varBoolean:
      return Variant(ToBoolean(V));
    case varOleStr:
    case varUString:
      return A::FromString(AsText(V), AVarType);
    case varString:
      return Variant(V.AsAnsiString());
    default:
      break;
  }
  // A registered custom target casts through its own type.
  if (const TCustomVariantType* T = FindCustomVariantType(AVarType)) return T->Cast(V);
  if (AVarType == varDispatch || AVarType == varUnknown || AVarType == varError)
    VarCastError(V.VType(), AVarType);
  BadVarType();
}

String VarToStr(const Variant& V) { return VarToStrDef(V, String()); }

String VarToStrDef(const Variant& V, const String& Default) {
  // Null yields Default; every other value goes through AsString, which can still throw, for
  // arrays for example.
  if (VarIsNull(V)) return Default;
  return V.AsString();
}

TDateTime VarToDateTime(const Variant& V) { return V.AsDateTime(); }

TVariantRelationship VarCompareValue(const Variant& L, const Variant& R) {
  // Empty and Null equal only themselves and are never less or greater. These tests run before the
  // array check, so Empty against an array gives vrNotEqual rather than throwing.
  if (VarIsEmpty(L)) return VarIsEmpty(R) ? vrEqual : vrNotEqual;
  if (VarIsNull(L)) return VarIsNull(R) ? vrEqual : vrNotEqual;
  if (VarIsEmpty(R) || VarIsNull(R)) return vrNotEqual;
  CheckNotArray(L, R);
  switch (CompareValues(L, R)) {
    case TOrder::Equal:
      return vrEqual;
    case TOrder::Less:
      return vrLessThan;
    default:
      return vrGreaterThan;
  }
}

// ---- Arrays --------------------------------------------------------------------------

Variant VarArrayCreate(std::initializer_list<Integer> Bounds, TVarType AVarType) {
  // Only one dimension is supported, given as {Low, High}.
  if (Bounds.size() != 2) ArrayCreateError();  // one dimension: {Low, High}
  Integer Lo = Bounds.begin()[0], Hi = Bounds.begin()[1];
  // Computed in 64 bits so extreme bounds cannot overflow. High = Low - 1 gives an empty array; a
  // lower High is an error.
  Int64 Count = static_cast<Int64>(Hi) - Lo + 1;
  if (Count < 0) ArrayCreateError();
  switch (AVarType) {
    case varSmallint:
    case varInteger:
    case varSingle:
    case varDouble:
    case varCurrency:
    case varDate:
    case varOleStr:
    case varBoolean:
    case varVariant:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
    case varUInt64:
      break;
    default:
      ArrayCreateError();
  }
  auto* Data = new TVarArrayData;
  Data->Low = Lo;
  Data->ElemType = AVarType;
  Variant Result = A::FromArray(Data);  // owns Data from here on
  try {
    if (AVarType == varByte) {
      Data->Bytes.assign(static_cast<size_t>(Count), 0);
    } else {
      // Typed arrays start filled with zero converted to the element type, false for Boolean and
      // serial 0 for dates.
      Variant Zero = AVarType == varVariant ? Variant() : VarAsType(Variant(0), AVarType);
      // VarAsType(0, varOleStr) would give the text "0", so OleStr arrays are filled with an empty
      // string instead.
      if (AVarType == varOleStr) Zero = A::FromString(String(), varOleStr);
      Data->Items.assign(static_cast<size_t>(Count), Zero);
    }
  } catch (const std::bad_alloc&) {
    ArrayCreateError();
  }
  return Result;
}

Variant VarArrayOf(std::initializer_list<Variant> Values) {
  // Bounds are 0..n-1; an empty list gives {0, -1}, an empty array.
  Variant Result = VarArrayCreate({0, static_cast<Integer>(Values.size()) - 1}, varVariant);
  TVarArrayData* Data = A::Array(Result);
  std::copy(Values.begin(), Values.end(), Data->Items.begin());
  return Result;
}

Integer VarArrayDimCount(const Variant& V) { return VarIsArray(V) ? 1 : 0; }

Integer VarArrayLowBound(const Variant& V, Integer Dim) {
  const TVarArrayData& Data = ArrayOf(V);
  if (Dim != 1) BadIndex();
  return Data.Low;
}

Integer VarArrayHighBound(const Variant& V, Integer Dim) {
  const TVarArrayData& Data = ArrayOf(V);
  if (Dim != 1) BadIndex();
  // Widened for the sum and then narrowed: Low = -5 with 3 elements gives -3, and an empty array
  // gives Low - 1.
  return static_cast<Integer>(static_cast<Int64>(Data.Low) + Data.Count() - 1);
}

Variant VarArrayGet(const Variant& V, std::initializer_list<Integer> Indices) {
  // Only a single index is accepted, to match the single dimension.
  if (Indices.size() != 1) BadIndex();
  return V.GetElement(*Indices.begin());
}

void VarArrayPut(Variant& V, const Variant& Value, std::initializer_list<Integer> Indices) {
  if (Indices.size() != 1) BadIndex();
  V.SetElement(*Indices.begin(), Value);
}

// Returns the contiguous storage, a Byte pointer for byte arrays and a Variant pointer otherwise.
// Locks nest by count, and each needs its own VarArrayUnlock.
void* VarArrayLock(Variant& V) {
  TVarArrayData& Data = ArrayOf(V);
  ++Data.LockCount;
  return Data.ElemType == varByte ? static_cast<void*>(Data.Bytes.data())
                                  : static_cast<void*>(Data.Items.data());
}

void VarArrayUnlock(Variant& V) {
  TVarArrayData& Data = ArrayOf(V);
  // An unlock with no matching lock fails with InvalidArg.
  if (Data.LockCount == 0) InvalidArg();
  --Data.LockCount;
}

// ---- Custom types ---------------------------------------------------------------------

TCustomVariantType::TCustomVariantType(const String& AName) : FName(AName) {
  // The code is varFirstCustom plus the number already registered, so types get consecutive codes
  // in construction order. Once the code varTypeMask has been handed out, further registrations
  // throw.
  TCustomRegistry& R = Registry();
  std::lock_guard<std::mutex> Guard(R.Lock);
  if (R.Types.size() > static_cast<size_t>(varTypeMask - varFirstCustom)) BadVarType();
  FVarType = static_cast<TVarType>(varFirstCustom + R.Types.size());
  R.Types.push_back(this);
}

// Default operators throw VarInvalidOp; a type that supports operators overrides these.
Variant TCustomVariantType::BinaryOp(const Variant&, const Variant&, TVarOp) const { VarInvalidOp(); }
Variant TCustomVariantType::UnaryOp(const Variant&, TVarOp) const { VarInvalidOp(); }

const TCustomVariantType* FindCustomVariantType(TVarType AVarType) {
  // Codes outside the custom range return nullptr without taking the lock.
  if (!IsCustomCode(AVarType)) return nullptr;
  TCustomRegistry& R = Registry();
  std::lock_guard<std::mutex> Guard(R.Lock);
  size_t I = AVarType - varFirstCustom;
  return I < R.Types.size() ? R.Types[I] : nullptr;
}

void VarCastError(TVarType Source, TVarType Dest) {
  // Both types are named through VarTypeAsText, so custom types appear by their registered name.
  throw EVariantTypeCastError(u"Could not convert variant of type (" + VarTypeAsText(Source) +
                              u") into type (" + VarTypeAsText(Dest) + u")");
}

void VarOverflowError(TVarType Source, TVarType Dest) {
  throw EVariantOverflowError(u"Overflow while converting variant of type (" + VarTypeAsText(Source) +
                              u") into type (" + VarTypeAsText(Dest) + u")");
}

void VarInvalidOp() { throw EVariantInvalidOpError(u"Invalid variant operation"); }

// The caller owns the returned String and must delete it; the variant is left Empty.
String* VarReleaseStr(Variant& V) { return TVariantAccess::ReleaseStr(V); }
Variant VarFromStr(String&& S) { return TVariantAccess::FromString(std::move(S), varUString); }
// The pointer refers to the variant's own storage and stays usable only while the variant keeps
// that string; it is nullptr for other codes, varString included.
const String* VarStrRef(const Variant& V) {
  return TVariantAccess::StrRef(V);
}
