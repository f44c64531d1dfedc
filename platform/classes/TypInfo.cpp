/*
 * Builds and serves run-time type information, and uses it to read and write the published
 * properties, fields and methods of objects by name. Type descriptions made at run time go into
 * one process-wide store guarded by a mutex, and each builtin type gets its description once,
 * through a function-local static. The first time a class is asked about, its published data is
 * merged with its parent's into a record cached on the metaclass, and every lookup by name walks
 * that record without regard to case. A property access first checks the instance, the owning
 * class and how the property type's value is held, then calls the property's getter or setter
 * thunk through a typed cell. The by-name and Variant entry points all end up in these same
 * checked reads and writes.
 */
#include "platform/classes/TypInfo.h"

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

#include "platform/classes/Interfaces.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Variants.h"

namespace {

// Every type information object made at run time lives here, for the whole run.
struct TTypeStore {
  // Guards Infos, Classes, Interfaces and IdentMaps; TypeData publishes its records through an
  // atomic on the metaclass instead of this lock.
  std::mutex Lock;
  // A deque keeps references to earlier elements valid across push_back, so every pointer returned
  // by Keep stays usable for the whole run.
  std::deque<TTypeInfo> Infos;
  // One description per metaclass, so repeated ClassTypeInfo calls for a class return the same
  // pointer.
  std::map<TClass, const TTypeInfo*> Classes;
  // Keyed by name together with the GUID pointer's identity, so the same GUID under another name,
  // or an equal GUID at another address, gets a separate entry.
  std::map<std::pair<String, const TGUID*>, const TTypeInfo*> Interfaces;
  // One pair of converter functions per integer type; registering again for the same type replaces
  // the pair.
  std::map<const TTypeInfo*, std::pair<TIdentToInt, TIntToIdent>> IdentMaps;
};
TTypeStore& Store() {
  // Created on the first call; initialising a function-local static is thread-safe in C++11, so
  // concurrent first calls share one store.
  static TTypeStore* store = new TTypeStore;  // never destroyed: used until the process ends
  return *store;
}
// Moves the description into the store under the lock and returns its address, which the deque
// keeps stable.
const TTypeInfo* Keep(TTypeInfo&& Info) {
  TTypeStore& s = Store();
  std::lock_guard<std::mutex> g(s.Lock);
  s.Infos.push_back(std::move(Info));
  return &s.Infos.back();
}

// Short form used by the builtin table below.
const TTypeInfo* Ordinal(TTypeKind Kind, const char16_t* Name, TOrdType Ord, Int64 Min, Int64 Max) {
  return MakeOrdinalTypeInfo(Kind, Name, Ord, Min, Max);
}

// --- Merged class data ---------------------------------------------------------------

struct TClassTypeData {
  // Parent properties come first in the parent's order; a child's republished property takes the
  // inherited one's slot, and new ones are appended.
  TPropList Props;
  // Parent entries come before the child's, which is why the lookups below scan these vectors
  // backwards to find the most derived declaration first.
  std::vector<const TPublishedField*> Fields;
  std::vector<const TPublishedMethod*> Methods;
};

// Returns the class's merged published data, building it on first use. For example, if the parent
// publishes A and B and the child republishes B and adds C, the child's Props is A, B (the child's
// entry), C.
const TClassTypeData& TypeData(TClass AClass) {
  if (const void* p = AClass->FTypeData.load(std::memory_order_acquire))
    return *static_cast<const TClassTypeData*>(p);
  auto data = std::make_unique<TClassTypeData>();
  // Recursion builds and caches each ancestor's record first, then copies it as the base for this
  // class.
  if (AClass->Parent) *data = TypeData(AClass->Parent);
  if (AClass->PublishedTable) {
    const TPublishedTable* t = AClass->PublishedTable();
    // Names are matched with SameText, so a republished property that differs only in case still
    // replaces the inherited one.
    for (const TPropInfo& p : t->Props) {
      // A property published again replaces the inherited one in its place.
      auto it = std::find_if(data->Props.begin(), data->Props.end(),
                             [&](const TPropInfo* q) { return SameText(q->Name, p.Name); });
      if (it != data->Props.end())
        *it = &p;
      else
        data->Props.push_back(&p);
    }
    for (const TPublishedField& f : t->Fields) data->Fields.push_back(&f);
    for (const TPublishedMethod& m : t->Methods) data->Methods.push_back(&m);
  }
  // Only one record is ever published per class. If another thread stored its record first,
  // expected receives that pointer, this thread's record is freed by the unique_ptr, and every
  // caller sees the same data.
  const void* expected = nullptr;
  if (AClass->FTypeData.compare_exchange_strong(expected, data.get(), std::memory_order_acq_rel))
    return *data.release();  // kept by the metaclass for the whole run
  return *static_cast<const TClassTypeData*>(expected);
}

// --- Errors --------------------------------------------------------------------------

[[noreturn]] void RaiseUnknownProperty(const String& Name) {
  throw EPropertyError(u"Property " + Name + u" does not exist");
}
[[noreturn]] void RaiseInvalidType(const TPropInfo* P) {
  // Falls back to "?" when the property has no type description.
  throw EPropertyError(u"Invalid property type: " + (P->PropType ? P->PropType->Name : String(u"?")));
}
[[noreturn]] void RaiseInvalidValue() { throw EPropertyConvertError(u"Invalid property value"); }
[[noreturn]] void RaiseInvalidElement(const String& Name) {
  throw EPropertyConvertError(u"Invalid property element: " + Name);
}

using typinfo_build::TCellClass;

// Storage class of the property's type; a property with no type gets ccNone, which no accessor
// accepts.
TCellClass CellOf(const TPropInfo* P) { return typinfo_build::CellClassOf(P->PropType); }

// Checks run in this order: the property exists, the instance is of the owning class or a
// descendant, and the caller's cell type matches how the property type's value is held. Each
// failure raises EPropertyError.
const TPropInfo* Checked(TObject* Instance, const TPropInfo* P, TCellClass Cell) {
  if (!P) throw EPropertyError(u"Property does not exist");
  if (!Instance || !Instance->InheritsFrom(P->Owner)) RaiseUnknownProperty(P->Name);
  if (CellOf(P) != Cell) RaiseInvalidType(P);
  return P;
}

// Reads a property through its getter thunk into a local T, after the same checks as Checked.
template <class T>
T Read(TObject* Instance, const TPropInfo* P, TCellClass Cell) {
  Checked(Instance, P, Cell);
  if (!P->Getter) throw EPropertyError(u"Property " + P->Name + u" is write-only");
  // Value-initialised, so the read starts from zero, null or empty.
  T value{};
  P->Getter.Thunk(P->Getter, *P, Instance, &value);
  return value;
}

template <class T>
void Write(TObject* Instance, const TPropInfo* P, TCellClass Cell, const T& Value) {
  // The same checks as Read, then the value is handed to the setter thunk.
  Checked(Instance, P, Cell);
  if (!P->Setter) throw EPropertyError(u"Property " + P->Name + u" is read-only");
  // The thunk takes a mutable pointer, so the constness of Value is cast away only for this call.
  P->Setter.Thunk(P->Setter, *P, Instance, const_cast<T*>(&Value));
}

// Unlike GetPropInfo, which returns null, this raises EPropertyError for a null instance or an
// unknown name.
const TPropInfo* Find(const TObject* Instance, const String& Name) {
  const TPropInfo* p = Instance ? GetPropInfo(Instance, Name) : nullptr;
  if (!p) RaiseUnknownProperty(Name);
  return p;
}
const TPropInfo* Find(TClass AClass, const String& Name) {
  const TPropInfo* p = AClass ? GetPropInfo(AClass, Name) : nullptr;
  if (!p) RaiseUnknownProperty(Name);
  return p;
}

// Raises ERangeError when Value lies outside the ordinal range of the property's type.
Int64 Ranged(const TPropInfo* P, Int64 Value) {
  // The check is skipped for sets, whose values are bit masks, and for any type whose MinValue
  // exceeds MaxValue. For example, for Byte (0..255), 300 raises ERangeError while 255 passes.
  const TTypeInfo* t = P->PropType;
  if (t->Kind != tkSet && t->MinValue <= t->MaxValue && (Value < t->MinValue || Value > t->MaxValue))
    throw ERangeError(u"Range check error");
  return Value;
}

bool IsDateType(const TTypeInfo* T) {
  // Matches by descriptor identity, so only the three descriptors made below count as dates; any
  // other Double-typed property reads as a plain number.
  return T == TypeInfoTDateTime() || T == TypeInfoTDate() || T == TypeInfoTTime();
}

}  // namespace

// --- Cells ---------------------------------------------------------------------------

namespace typinfo_build {

String AnsiCellToString(const AnsiString& Value) { return AnsiToString(Value); }
AnsiString StringCellToAnsi(const String& Value) { return StringToAnsi(Value); }

// Raised when a builder swaps in a type whose values are held differently from the current one.
void RaiseTypeMismatch(const String& PropName) {
  throw EPropertyError(u"Type of property " + PropName + u" does not fit its accessors");
}

// Groups type kinds by how their values are held, which decides the C++ type used for a getter or
// setter. A null Info maps to ccNone, and a float is ccCurrency only when its FloatType is ftCurr.
TCellClass CellClassOf(const TTypeInfo* Info) {
  switch (Info ? Info->Kind : tkUnknown) {
    case tkInteger:
    case tkChar:
    case tkWChar:
    case tkEnumeration:
    case tkSet:
    case tkInt64:
      return ccOrd;
    case tkFloat:
      return Info->FloatType == ftCurr ? ccCurrency : ccFloat;
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString:
      return ccString;
    case tkClass:
      return ccObject;
    case tkMethod:
      return ccMethod;
    case tkVariant:
      return ccVariant;
    case tkInterface:
      return ccInterface;
    default:
      return ccNone;
  }
}

// Replaces the property's type only when the new type has the same storage class as the current
// one, so the accessor thunks already bound still match. A null Info, or a property with no type
// yet, raises.
TPropBuilder& TPropBuilder::Type(const TTypeInfo* Info) {
  TPropInfo& p = Prop();
  if (!Info || !p.PropType || CellClassOf(Info) != CellClassOf(p.PropType)) RaiseTypeMismatch(p.Name);
  p.PropType = Info;
  return *this;
}

}  // namespace typinfo_build

// --- Type information of types ---------------------------------------------------------

const TTypeInfo* MakeEnumTypeInfo(const char16_t* Name, const char* ValueNames) {
  // Parses a comma-separated list of names into an enumeration that runs from 0. For example,
  // "False, True" gives the names False and True with MinValue 0 and MaxValue 1. A null or empty
  // list gives no names and MaxValue -1.
  TTypeInfo t;
  t.Kind = tkEnumeration;
  t.Name = Name;
  t.OrdType = otUByte;
  String names = UTF8ToUTF16(ValueNames ? ValueNames : "");
  size_t start = 0;
  // Runs one step past the last comma so the final piece is read too. For example, "a,,b," yields
  // the pieces a, "", b and "", and only a and b are kept.
  while (start <= names.size()) {
    size_t comma = names.find(u',', start);
    if (comma == String::npos) comma = names.size();
    String one = Trim(names.substr(start, comma - start));
    // "a = 1" cannot carry type information: enumerations with it run from 0 without gaps.
    if (!one.empty()) t.EnumNames.push_back(one);
    start = comma + 1;
  }
  t.MinValue = 0;
  t.MaxValue = static_cast<Int64>(t.EnumNames.size()) - 1;
  // More than 256 names no longer fit in a byte-sized ordinal.
  if (t.EnumNames.size() > 256) t.OrdType = otUWord;
  return Keep(std::move(t));
}

const TTypeInfo* MakeOrdinalTypeInfo(TTypeKind Kind, const char16_t* Name, TOrdType OrdType, Int64 Min, Int64 Max) {
  TTypeInfo t;
  t.Kind = Kind;
  t.Name = Name;
  t.OrdType = OrdType;
  t.MinValue = Min;
  t.MaxValue = Max;
  return Keep(std::move(t));
}

const TTypeInfo* MakeFloatTypeInfo(const char16_t* Name, TFloatType FloatType) {
  TTypeInfo t;
  t.Kind = tkFloat;
  t.Name = Name;
  t.FloatType = FloatType;
  return Keep(std::move(t));
}

const TTypeInfo* MakeSetTypeInfo(const char16_t* Name, const TTypeInfo* ElemType, Integer SetSize) {
  TTypeInfo t;
  t.Kind = tkSet;
  t.Name = Name;
  t.CompType = ElemType;
  t.SetSize = SetSize;
  // The ordinal size follows the byte count of the set: 1 gives otUByte, 2 gives otUWord, anything
  // larger gives otULong.
  t.OrdType = SetSize <= 1 ? otUByte : SetSize <= 2 ? otUWord : otULong;
  return Keep(std::move(t));
}

const TTypeInfo* MakeMethodTypeInfo(const char16_t* Name, const void* Signature) {
  TTypeInfo t;
  t.Kind = tkMethod;
  t.Name = Name;
  t.MethodSignature = Signature;
  return Keep(std::move(t));
}

const TTypeInfo* MakeInterfaceTypeInfo(const char16_t* Name, const TGUID* Guid) {
  // Returns one description per name and GUID pointer. The lock is dropped while the description
  // is built, so two threads may both build one; emplace then keeps the entry inserted first, and
  // both callers get that pointer.
  TTypeStore& s = Store();
  std::pair<String, const TGUID*> key{Name, Guid};
  {
    std::lock_guard<std::mutex> g(s.Lock);
    auto it = s.Interfaces.find(key);
    if (it != s.Interfaces.end()) return it->second;
  }
  TTypeInfo t;
  t.Kind = tkInterface;
  t.Name = Name;
  t.Guid = Guid;
  const TTypeInfo* info = Keep(std::move(t));
  std::lock_guard<std::mutex> g(s.Lock);
  return s.Interfaces.emplace(key, info).first->second;
}

// Same find, build and emplace pattern as MakeInterfaceTypeInfo, keyed by metaclass, so each class
// gets exactly one tkClass description.
const TTypeInfo* ClassTypeInfo(TClass AClass) {
  TTypeStore& s = Store();
  {
    std::lock_guard<std::mutex> g(s.Lock);
    auto it = s.Classes.find(AClass);
    if (it != s.Classes.end()) return it->second;
  }
  TTypeInfo t;
  t.Kind = tkClass;
  t.Name = AClass->ClassName();
  t.ClassType = AClass;
  const TTypeInfo* info = Keep(std::move(t));
  std::lock_guard<std::mutex> g(s.Lock);
  return s.Classes.emplace(AClass, info).first->second;
}

// Defines an overload of TypeInfoOf for each type, chosen by a typed null pointer. Its description
// is made once, on the first call, through a thread-safe static.
#define CL_BUILTIN_TYPEINFO(CType, Expr)           \
  const TTypeInfo* TypeInfoOf(const CType*) {      \
    static const TTypeInfo* const info = Expr;     \
    return info;                                   \
  }

CL_BUILTIN_TYPEINFO(Integer, Ordinal(tkInteger, u"Integer", otSLong, INT32_MIN, INT32_MAX))
CL_BUILTIN_TYPEINFO(Cardinal, Ordinal(tkInteger, u"Cardinal", otULong, 0, UINT32_MAX))
CL_BUILTIN_TYPEINFO(ShortInt, Ordinal(tkInteger, u"ShortInt", otSByte, INT8_MIN, INT8_MAX))
CL_BUILTIN_TYPEINFO(SmallInt, Ordinal(tkInteger, u"SmallInt", otSWord, INT16_MIN, INT16_MAX))
CL_BUILTIN_TYPEINFO(Byte, Ordinal(tkInteger, u"Byte", otUByte, 0, UINT8_MAX))
CL_BUILTIN_TYPEINFO(Word, Ordinal(tkInteger, u"Word", otUWord, 0, UINT16_MAX))
CL_BUILTIN_TYPEINFO(Int64, Ordinal(tkInt64, u"Int64", otSLong, INT64_MIN, INT64_MAX))
CL_BUILTIN_TYPEINFO(UInt64, Ordinal(tkInt64, u"UInt64", otULong, 0, INT64_MAX))
CL_BUILTIN_TYPEINFO(bool, MakeEnumTypeInfo(u"Boolean", "False, True"))
CL_BUILTIN_TYPEINFO(char, Ordinal(tkChar, u"AnsiChar", otUByte, 0, 255))
CL_BUILTIN_TYPEINFO(char16_t, Ordinal(tkWChar, u"Char", otUWord, 0, 65535))
CL_BUILTIN_TYPEINFO(float, MakeFloatTypeInfo(u"Single", ftSingle))
CL_BUILTIN_TYPEINFO(double, MakeFloatTypeInfo(u"Double", ftDouble))
CL_BUILTIN_TYPEINFO(String, Ordinal(tkUString, u"string", otSLong, 0, 0))
CL_BUILTIN_TYPEINFO(AnsiString, Ordinal(tkLString, u"AnsiString", otSLong, 0, 0))
CL_BUILTIN_TYPEINFO(TNotifyEvent, MakeMethodTypeInfo(u"TNotifyEvent", TNotifyEvent::SignatureId()))

const TTypeInfo* TypeInfoTDateTime() {
  // The date and time types are separate descriptors from Double even though they share ftDouble,
  // which lets IsDateType and GetPropValue tell them apart.
  static const TTypeInfo* const info = MakeFloatTypeInfo(u"TDateTime", ftDouble);
  return info;
}
const TTypeInfo* TypeInfoTDate() {
  static const TTypeInfo* const info = MakeFloatTypeInfo(u"TDate", ftDouble);
  return info;
}
const TTypeInfo* TypeInfoTTime() {
  static const TTypeInfo* const info = MakeFloatTypeInfo(u"TTime", ftDouble);
  return info;
}
const TTypeInfo* TypeInfoCurrency() {
  // ftCurr makes CellClassOf report ccCurrency, so Currency properties are read and written as
  // Currency cells, not as doubles.
  static const TTypeInfo* const info = MakeFloatTypeInfo(u"Currency", ftCurr);
  return info;
}
const TTypeInfo* TypeInfoWideString() {
  static const TTypeInfo* const info = Ordinal(tkWString, u"WideString", otSLong, 0, 0);
  return info;
}
const TTypeInfo* TypeInfoVariant() {
  static const TTypeInfo* const info = Ordinal(tkVariant, u"Variant", otSLong, 0, 0);
  return info;
}

// --- Enumerations and sets ------------------------------------------------------------

String GetEnumName(const TTypeInfo* TypeInfo, Integer Value) {
  // Returns the name for an enumeration value, the decimal text for an integer type, and an empty
  // string for a null type, any other kind, or a value outside MinValue..MaxValue.
  if (!TypeInfo) return String();
  if (TypeInfo->Kind == tkInteger) return IntToStr(Value);
  if (TypeInfo->Kind != tkEnumeration) return String();
  if (Value < TypeInfo->MinValue || Value > TypeInfo->MaxValue) return String();
  // Names are stored from MinValue upward, so the index is the offset from MinValue; for Boolean,
  // 1 gives index 1, "True".
  size_t i = static_cast<size_t>(static_cast<Int64>(Value) - TypeInfo->MinValue);
  return i < TypeInfo->EnumNames.size() ? TypeInfo->EnumNames[i] : String();
}

// Finds a name without regard to case and returns MinValue plus its index. It returns -1 for a
// null type, a non-enumeration kind other than tkInteger, or an unknown name; tkInteger parses the
// text as a number.
Integer GetEnumValue(const TTypeInfo* TypeInfo, const String& Name) {
  if (!TypeInfo) return -1;
  if (TypeInfo->Kind == tkInteger) return StrToInt(Name);
  if (TypeInfo->Kind != tkEnumeration) return -1;
  for (size_t i = 0; i < TypeInfo->EnumNames.size(); ++i)
    if (SameText(TypeInfo->EnumNames[i], Name)) return static_cast<Integer>(TypeInfo->MinValue + static_cast<Int64>(i));
  return -1;
}

namespace sets_detail {

// Message names the element and the highest valid bit, for example element 9 with 8 bits gives
// "out of range 0..7".
void RaiseSetRange(long long Ordinal, size_t Bits) {
  throw ERangeError(u"Set element " + IntToStr(static_cast<Int64>(Ordinal)) + u" out of range 0.." +
                    IntToStr(static_cast<Int64>(Bits) - 1));
}

// Lists every set bit, lowest first, as its element name, or as its number when GetEnumName gives
// nothing. For example, the first byte 0x05 with elements a, b, c gives "a,c", or "[a,c]" with
// Brackets.
String SetBitsToText(const TTypeInfo* ElemType, const Byte* Bits, size_t Size, bool Brackets) {
  String s;
  for (size_t n = 0; n < Size * 8; ++n) {
    if (!((Bits[n / 8] >> (n % 8)) & 1u)) continue;
    if (!s.empty()) s += u',';
    String name = GetEnumName(ElemType, static_cast<Integer>(n));
    s += name.empty() ? IntToStr(static_cast<Integer>(n)) : name;
  }
  return Brackets ? u"[" + s + u"]" : s;
}

// Clears all Size bytes, strips one leading "[" and one trailing "]", then sets one bit per
// comma-separated name. Empty pieces are skipped, and a name that is not an enumeration value, or
// whose bit is at or beyond Size*8, raises EPropertyConvertError.
void TextToSetBits(const TTypeInfo* ElemType, const String& Text, Byte* Bits, size_t Size) {
  for (size_t i = 0; i < Size; ++i) Bits[i] = 0;
  String t = Trim(Text);
  if (!t.empty() && t.front() == u'[') t.erase(0, 1);
  if (!t.empty() && t.back() == u']') t.pop_back();
  size_t start = 0;
  while (start <= t.size()) {
    size_t comma = t.find(u',', start);
    if (comma == String::npos) comma = t.size();
    String name = Trim(t.substr(start, comma - start));
    start = comma + 1;
    if (name.empty()) continue;
    Integer v = -1;
    // Only enumeration element types are looked up; for any other element type v stays -1, so
    // every non-empty name is rejected.
    if (ElemType && ElemType->Kind == tkEnumeration) v = GetEnumValue(ElemType, name);
    if (v < 0 || static_cast<size_t>(v) >= Size * 8) RaiseInvalidElement(name);
    Bits[v / 8] = Byte(Bits[v / 8] | (1u << (v % 8)));
  }
}

}  // namespace sets_detail

namespace {
// Byte count of a set type: its SetSize, or 4 when the type is null or the size is not positive,
// and never more than 8. For example, SetSize 2 gives 2 bytes, that is bits 0..15.
size_t SetBytes(const TTypeInfo* SetType) {
  Integer n = SetType && SetType->SetSize > 0 ? SetType->SetSize : 4;
  return static_cast<size_t>(std::min<Integer>(n, 8));
}
}  // namespace

// Splits the Int64 into eight little-endian bytes, but only the first SetBytes bytes are listed,
// so higher bits beyond the set's size are ignored.
String SetToString(const TTypeInfo* SetType, Int64 Value, bool Brackets) {
  Byte bits[8];
  auto u = static_cast<UInt64>(Value);
  for (size_t i = 0; i < 8; ++i) bits[i] = Byte(u >> (8 * i));
  return sets_detail::SetBitsToText(SetType ? SetType->CompType : nullptr, bits, SetBytes(SetType), Brackets);
}
String SetToString(const TPropInfo* PropInfo, Int64 Value, bool Brackets) {
  return SetToString(PropInfo ? PropInfo->PropType : nullptr, Value, Brackets);
}

// The reverse of SetToString: the text is parsed into a zeroed byte buffer of SetBytes length, and
// those bytes are packed little-endian into the result.
Int64 StringToSet(const TTypeInfo* SetType, const String& Value) {
  Byte bits[8] = {};
  size_t n = SetBytes(SetType);
  sets_detail::TextToSetBits(SetType ? SetType->CompType : nullptr, Value, bits, n);
  UInt64 u = 0;
  for (size_t i = 0; i < n; ++i) u |= UInt64(bits[i]) << (8 * i);
  return static_cast<Int64>(u);
}
Int64 StringToSet(const TPropInfo* PropInfo, const String& Value) {
  return StringToSet(PropInfo ? PropInfo->PropType : nullptr, Value);
}

// --- Identifier maps --------------------------------------------------------------------

void RegisterIntegerConsts(const TTypeInfo* IntegerType, TIdentToInt IdentToIntFn, TIntToIdent IntToIdentFn) {
  // Registers converter functions for an integer type, replacing any earlier pair for the same
  // type pointer.
  TTypeStore& s = Store();
  std::lock_guard<std::mutex> g(s.Lock);
  s.IdentMaps[IntegerType] = {IdentToIntFn, IntToIdentFn};
}

// Returns null when nothing is registered for the type; the same holds for FindIntToIdent.
TIdentToInt FindIdentToInt(const TTypeInfo* IntegerType) {
  TTypeStore& s = Store();
  std::lock_guard<std::mutex> g(s.Lock);
  auto it = s.IdentMaps.find(IntegerType);
  return it == s.IdentMaps.end() ? nullptr : it->second.first;
}

TIntToIdent FindIntToIdent(const TTypeInfo* IntegerType) {
  TTypeStore& s = Store();
  std::lock_guard<std::mutex> g(s.Lock);
  auto it = s.IdentMaps.find(IntegerType);
  return it == s.IdentMaps.end() ? nullptr : it->second.second;
}

// Scans Map in order and the first case-insensitive name match wins; Int is left untouched when
// nothing matches.
bool IdentToInt(const String& Ident, Integer& Int, const TIdentMapEntry* Map, size_t Count) {
  for (size_t i = 0; i < Count; ++i)
    if (SameText(Map[i].Name, Ident)) {
      Int = Map[i].Value;
      return true;
    }
  return false;
}

// First entry with an equal value wins, so when several names share a value, the earliest is
// reported.
bool IntToIdent(Integer Int, String& Ident, const TIdentMapEntry* Map, size_t Count) {
  for (size_t i = 0; i < Count; ++i)
    if (Map[i].Value == Int) {
      Ident = Map[i].Name;
      return true;
    }
  return false;
}

// --- Property lists and lookups -----------------------------------------------------------

const TPropInfo* GetPropInfo(TClass AClass, const String& PropName, TTypeKinds AKinds) {
  // An empty AKinds accepts any kind. Because merged Props holds each name once, a name found with
  // a kind outside AKinds gives null, and the search does not continue.
  if (!AClass) return nullptr;
  for (const TPropInfo* p : TypeData(AClass).Props)
    if (SameText(p->Name, PropName)) {
      if (!AKinds.Empty() && !(p->PropType && AKinds.Contains(p->PropType->Kind))) return nullptr;
      return p;
    }
  return nullptr;
}

const TPropInfo* GetPropInfo(const TObject* Instance, const String& PropName, TTypeKinds AKinds) {
  return Instance ? GetPropInfo(Instance->ClassType(), PropName, AKinds) : nullptr;
}

// Returns a copy of the merged list, parent properties first; a null class gives an empty list.
TPropList GetPropInfos(TClass AClass) { return AClass ? TypeData(AClass).Props : TPropList(); }

TPropList GetPropList(const TObject* Instance) {
  return Instance ? GetPropInfos(Instance->ClassType()) : TPropList();
}

// Keeps only properties whose type kind is in Kinds; untyped properties are always dropped.
TPropList GetPropList(TClass AClass, TTypeKinds Kinds, bool SortList) {
  TPropList list;
  if (!AClass) return list;
  for (const TPropInfo* p : TypeData(AClass).Props)
    if (p->PropType && Kinds.Contains(p->PropType->Kind)) list.push_back(p);
  if (SortList) SortPropList(list);
  return list;
}

// A stable sort, so names that compare equal ignoring case keep their declaration order.
void SortPropList(TPropList& List) {
  std::stable_sort(List.begin(), List.end(),
                   [](const TPropInfo* A, const TPropInfo* B) { return CompareText(A->Name, B->Name) < 0; });
}

// Unlike PropIsType, these return false and do not raise when the name is unknown.
bool IsPublishedProp(TClass AClass, const String& PropName) { return GetPropInfo(AClass, PropName) != nullptr; }
bool IsPublishedProp(const TObject* Instance, const String& PropName) {
  return GetPropInfo(Instance, PropName) != nullptr;
}

bool PropIsType(TClass AClass, const String& PropName, TTypeKind TypeKind) {
  return PropType(AClass, PropName) == TypeKind;
}
bool PropIsType(const TObject* Instance, const String& PropName, TTypeKind TypeKind) {
  return PropType(Instance, PropName) == TypeKind;
}
// Raises through Find for an unknown name, so PropIsType raises as well; a property with no type
// reports tkUnknown.
TTypeKind PropType(TClass AClass, const String& PropName) {
  const TPropInfo* p = Find(AClass, PropName);
  return p->PropType ? p->PropType->Kind : tkUnknown;
}
TTypeKind PropType(const TObject* Instance, const String& PropName) {
  const TPropInfo* p = Find(Instance, PropName);
  return p->PropType ? p->PropType->Kind : tkUnknown;
}

// Without a stored function, the constant flag is returned with no instance check at all. With
// one, the instance must be of the owning class, and the thunk writes the answer into stored.
bool IsStoredProp(TObject* Instance, const TPropInfo* PropInfo) {
  if (!PropInfo) return false;
  if (!PropInfo->StoredProc) return PropInfo->StoredConst;
  if (!Instance || !Instance->InheritsFrom(PropInfo->Owner)) RaiseUnknownProperty(PropInfo->Name);
  bool stored = false;
  PropInfo->StoredProc.Thunk(PropInfo->StoredProc, *PropInfo, Instance, &stored);
  return stored;
}
bool IsStoredProp(TObject* Instance, const String& PropName) { return IsStoredProp(Instance, Find(Instance, PropName)); }

// Compares the current value against the default for its kind. Missing type or getter counts as
// default. Ordinals count only when a default is declared and equal; Int64 uses the declared
// default or 0; floats and Currency use zero; strings use empty; objects, interfaces and methods
// use unassigned.
bool IsDefaultPropertyValue(TObject* Instance, const TPropInfo* PropInfo) {
  if (!PropInfo || !PropInfo->PropType || !PropInfo->Getter) return true;
  switch (PropInfo->PropType->Kind) {
    case tkInteger:
    case tkChar:
    case tkWChar:
    case tkEnumeration:
    case tkSet:
      return PropInfo->HasDefault && GetOrdProp(Instance, PropInfo) == PropInfo->Default;
    case tkInt64:
      return GetInt64Prop(Instance, PropInfo) == (PropInfo->HasDefault ? PropInfo->Default : 0);
    case tkFloat:
      if (IsCurrencyProp(PropInfo)) return GetCurrencyProp(Instance, PropInfo) == Currency();
      return GetFloatProp(Instance, PropInfo) == 0.0;
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString:
      return GetStrProp(Instance, PropInfo).empty();
    case tkClass:
      return GetObjectProp(Instance, PropInfo) == nullptr;
    case tkMethod:
      return !Assigned(GetMethodProp(Instance, PropInfo));
    case tkVariant:
      return VarIsClear(GetVariantProp(Instance, PropInfo));
    case tkInterface:
      return GetInterfaceProp(Instance, PropInfo) == nullptr;
    default:
      return true;
  }
}

// --- Get and set by property ------------------------------------------------------------

using namespace typinfo_build;

// Also reads enumerations, sets, chars and Int64 properties, since all of them share the ordinal
// cell; GetInt64Prop takes the same path.
Int64 GetOrdProp(TObject* Instance, const TPropInfo* PropInfo) { return Read<Int64>(Instance, PropInfo, ccOrd); }
void SetOrdProp(TObject* Instance, const TPropInfo* PropInfo, Int64 Value) {
  Write(Instance, PropInfo, ccOrd, Value);
}

String GetEnumProp(TObject* Instance, const TPropInfo* PropInfo) {
  Int64 v = GetOrdProp(Instance, PropInfo);
  // An out-of-range value gives an empty name, not an error.
  return GetEnumName(PropInfo->PropType, static_cast<Integer>(v));
}
void SetEnumProp(TObject* Instance, const TPropInfo* PropInfo, const String& Value) {
  // Checked runs first, which ensures PropType is non-null before it is dereferenced below.
  Checked(Instance, PropInfo, ccOrd);
  Integer v = -1;
  // An integer-typed property takes decimal text, for example "42"; an enumeration takes an
  // element name in any case. Anything else raises EPropertyConvertError.
  if (PropInfo->PropType->Kind == tkInteger) {
    if (!TryStrToInt(Value, v)) RaiseInvalidElement(Value);
  } else {
    v = GetEnumValue(PropInfo->PropType, Value);
    if (v < 0) RaiseInvalidElement(Value);
  }
  SetOrdProp(Instance, PropInfo, v);
}

String GetSetProp(TObject* Instance, const TPropInfo* PropInfo, bool Brackets) {
  Checked(Instance, PropInfo, ccOrd);
  // The ordinal cell also admits integers and enumerations, so the set kind is checked separately.
  if (PropInfo->PropType->Kind != tkSet) RaiseInvalidType(PropInfo);
  return SetToString(PropInfo, GetOrdProp(Instance, PropInfo), Brackets);
}
void SetSetProp(TObject* Instance, const TPropInfo* PropInfo, const String& Value) {
  Checked(Instance, PropInfo, ccOrd);
  if (PropInfo->PropType->Kind != tkSet) RaiseInvalidType(PropInfo);
  SetOrdProp(Instance, PropInfo, StringToSet(PropInfo, Value));
}

String GetStrProp(TObject* Instance, const TPropInfo* PropInfo) { return Read<String>(Instance, PropInfo, ccString); }
void SetStrProp(TObject* Instance, const TPropInfo* PropInfo, const String& Value) {
  Write(Instance, PropInfo, ccString, Value);
}
// Goes through the String accessor, so a WideString property is held in a string cell like the
// other string kinds.
WideString GetWideStrProp(TObject* Instance, const TPropInfo* PropInfo) { return GetStrProp(Instance, PropInfo); }
void SetWideStrProp(TObject* Instance, const TPropInfo* PropInfo, const WideString& Value) {
  SetStrProp(Instance, PropInfo, Value);
}

// True only for ftCurr float properties; a null property gives false.
bool IsCurrencyProp(const TPropInfo* PropInfo) { return PropInfo && CellOf(PropInfo) == ccCurrency; }

// Currency properties are converted to double, so callers may use the float accessors on either
// kind of float property.
double GetFloatProp(TObject* Instance, const TPropInfo* PropInfo) {
  if (IsCurrencyProp(PropInfo)) return Read<Currency>(Instance, PropInfo, ccCurrency).ToDouble();
  return Read<double>(Instance, PropInfo, ccFloat);
}
void SetFloatProp(TObject* Instance, const TPropInfo* PropInfo, double Value) {
  if (IsCurrencyProp(PropInfo)) return Write(Instance, PropInfo, ccCurrency, Currency(Value));
  Write(Instance, PropInfo, ccFloat, Value);
}
// The reverse: a double property is read and converted to Currency.
Currency GetCurrencyProp(TObject* Instance, const TPropInfo* PropInfo) {
  if (IsCurrencyProp(PropInfo)) return Read<Currency>(Instance, PropInfo, ccCurrency);
  return Currency(Read<double>(Instance, PropInfo, ccFloat));
}
void SetCurrencyProp(TObject* Instance, const TPropInfo* PropInfo, Currency Value) {
  if (IsCurrencyProp(PropInfo)) return Write(Instance, PropInfo, ccCurrency, Value);
  Write(Instance, PropInfo, ccFloat, Value.ToDouble());
}

Int64 GetInt64Prop(TObject* Instance, const TPropInfo* PropInfo) { return Read<Int64>(Instance, PropInfo, ccOrd); }
void SetInt64Prop(TObject* Instance, const TPropInfo* PropInfo, Int64 Value) {
  Write(Instance, PropInfo, ccOrd, Value);
}

// A stored object that does not descend from MinClass gives null rather than an error.
TObject* GetObjectProp(TObject* Instance, const TPropInfo* PropInfo, TClass MinClass) {
  TObject* obj = Read<TObject*>(Instance, PropInfo, ccObject);
  if (obj && MinClass && !obj->InheritsFrom(MinClass)) return nullptr;
  return obj;
}
void SetObjectProp(TObject* Instance, const TPropInfo* PropInfo, TObject* Value, bool ValidateClass) {
  Checked(Instance, PropInfo, ccObject);
  // The setter's C++ type is the property's class: a value of another class
  // cannot be stored, whatever ValidateClass says.
  (void)ValidateClass;
  // A value whose class does not descend from the property's class raises EPropertyConvertError;
  // null is always accepted.
  if (Value && PropInfo->PropType->ClassType && !Value->InheritsFrom(PropInfo->PropType->ClassType))
    RaiseInvalidValue();
  Write(Instance, PropInfo, ccObject, Value);
}

TMethod GetMethodProp(TObject* Instance, const TPropInfo* PropInfo) {
  return Read<TMethod>(Instance, PropInfo, ccMethod);
}
void SetMethodProp(TObject* Instance, const TPropInfo* PropInfo, const TMethod& Value) {
  Checked(Instance, PropInfo, ccMethod);
  // An assigned method must have exactly the signature recorded in the property's type; an
  // unassigned one clears the property.
  if (Assigned(Value) && Value.Code.Signature != PropInfo->PropType->MethodSignature) RaiseInvalidValue();
  Write(Instance, PropInfo, ccMethod, Value);
}

IInterface* GetInterfaceProp(TObject* Instance, const TPropInfo* PropInfo) {
  return Read<IInterface*>(Instance, PropInfo, ccInterface);
}
void SetInterfaceProp(TObject* Instance, const TPropInfo* PropInfo, IInterface* Value) {
  Write(Instance, PropInfo, ccInterface, Value);
}

// --- By name ------------------------------------------------------------------------------

Int64 GetOrdProp(TObject* Instance, const String& PropName) { return GetOrdProp(Instance, Find(Instance, PropName)); }
// Each by-name overload resolves the name through Find, which raises for an unknown name or a null
// instance, then calls the matching overload that takes a property.
void SetOrdProp(TObject* Instance, const String& PropName, Int64 Value) {
  SetOrdProp(Instance, Find(Instance, PropName), Value);
}
String GetEnumProp(TObject* Instance, const String& PropName) { return GetEnumProp(Instance, Find(Instance, PropName)); }
void SetEnumProp(TObject* Instance, const String& PropName, const String& Value) {
  SetEnumProp(Instance, Find(Instance, PropName), Value);
}
String GetSetProp(TObject* Instance, const String& PropName, bool Brackets) {
  return GetSetProp(Instance, Find(Instance, PropName), Brackets);
}
void SetSetProp(TObject* Instance, const String& PropName, const String& Value) {
  SetSetProp(Instance, Find(Instance, PropName), Value);
}
String GetStrProp(TObject* Instance, const String& PropName) { return GetStrProp(Instance, Find(Instance, PropName)); }
void SetStrProp(TObject* Instance, const String& PropName, const String& Value) {
  SetStrProp(Instance, Find(Instance, PropName), Value);
}
WideString GetWideStrProp(TObject* Instance, const String& PropName) {
  return GetWideStrProp(Instance, Find(Instance, PropName));
}
void SetWideStrProp(TObject* Instance, const String& PropName, const WideString& Value) {
  SetWideStrProp(Instance, Find(Instance, PropName), Value);
}
double GetFloatProp(TObject* Instance, const String& PropName) { return GetFloatProp(Instance, Find(Instance, PropName)); }
void SetFloatProp(TObject* Instance, const String& PropName, double Value) {
  SetFloatProp(Instance, Find(Instance, PropName), Value);
}
Int64 GetInt64Prop(TObject* Instance, const String& PropName) { return GetInt64Prop(Instance, Find(Instance, PropName)); }
void SetInt64Prop(TObject* Instance, const String& PropName, Int64 Value) {
  SetInt64Prop(Instance, Find(Instance, PropName), Value);
}
TObject* GetObjectProp(TObject* Instance, const String& PropName, TClass MinClass) {
  return GetObjectProp(Instance, Find(Instance, PropName), MinClass);
}
// Uses the default ValidateClass of the property overload, which does not change the class check.
void SetObjectProp(TObject* Instance, const String& PropName, TObject* Value) {
  SetObjectProp(Instance, Find(Instance, PropName), Value);
}
TMethod GetMethodProp(TObject* Instance, const String& PropName) {
  return GetMethodProp(Instance, Find(Instance, PropName));
}
void SetMethodProp(TObject* Instance, const String& PropName, const TMethod& Value) {
  SetMethodProp(Instance, Find(Instance, PropName), Value);
}

// --- Variants -------------------------------------------------------------------------------

Variant GetVariantProp(TObject* Instance, const TPropInfo* PropInfo) {
  return Read<Variant>(Instance, PropInfo, ccVariant);
}
void SetVariantProp(TObject* Instance, const TPropInfo* PropInfo, const Variant& Value) {
  Write(Instance, PropInfo, ccVariant, Value);
}
Variant GetVariantProp(TObject* Instance, const String& PropName) {
  return GetVariantProp(Instance, Find(Instance, PropName));
}
void SetVariantProp(TObject* Instance, const String& PropName, const Variant& Value) {
  SetVariantProp(Instance, Find(Instance, PropName), Value);
}

// Converts a property value into a Variant by type kind. Unsigned 32-bit ordinals become Cardinal,
// Boolean becomes a boolean Variant, enumerations and sets give names with PreferStrings or
// numbers without it, and the date types become date Variants.
Variant GetPropValue(TObject* Instance, const TPropInfo* PropInfo, bool PreferStrings) {
  if (!PropInfo || !PropInfo->PropType) throw EPropertyError(u"Property does not exist");
  const TTypeInfo* t = PropInfo->PropType;
  switch (t->Kind) {
    case tkInteger:
    case tkChar:
    case tkWChar:
      if (t->OrdType == otULong) return Variant(static_cast<Cardinal>(GetOrdProp(Instance, PropInfo)));
      return Variant(static_cast<Integer>(GetOrdProp(Instance, PropInfo)));
    case tkEnumeration:
      if (t == TypeInfo<bool>()) return Variant(GetOrdProp(Instance, PropInfo) != 0);
      if (PreferStrings) return Variant(GetEnumProp(Instance, PropInfo));
      return Variant(static_cast<Integer>(GetOrdProp(Instance, PropInfo)));
    case tkSet:
      if (PreferStrings) return Variant(GetSetProp(Instance, PropInfo));
      return Variant(static_cast<Integer>(GetOrdProp(Instance, PropInfo)));
    case tkFloat: {
      if (IsCurrencyProp(PropInfo)) return Variant(GetCurrencyProp(Instance, PropInfo));
      double d = GetFloatProp(Instance, PropInfo);
      if (IsDateType(t)) return VarFromDateTime(d);
      return Variant(d);
    }
    case tkMethod:
      // A method property yields the name of its type, not the assigned handler.
      return Variant(t->Name);
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString:
      return Variant(GetStrProp(Instance, PropInfo));
    case tkVariant:
      return GetVariantProp(Instance, PropInfo);
    case tkInt64:
      return Variant(GetInt64Prop(Instance, PropInfo));
    default:
      // Classes, interfaces and unknown kinds raise EPropertyError here.
      RaiseInvalidType(PropInfo);
  }
}

// Converts a Variant into the property's type by kind. Integer and enumeration numbers are
// range-checked first; for example, 256 into a Byte property raises ERangeError.
void SetPropValue(TObject* Instance, const TPropInfo* PropInfo, const Variant& Value) {
  if (!PropInfo || !PropInfo->PropType) throw EPropertyError(u"Property does not exist");
  const TTypeInfo* t = PropInfo->PropType;
  switch (t->Kind) {
    case tkInteger:
    case tkChar:
    case tkWChar:
      SetOrdProp(Instance, PropInfo, Ranged(PropInfo, Value.AsInt64()));
      return;
    case tkEnumeration:
      // Strings are looked up as element names, booleans store 1 or 0, and anything else is stored
      // as a range-checked number.
      if (VarIsStr(Value))
        SetEnumProp(Instance, PropInfo, VarToStr(Value));
      else if (VarType(Value) == varBoolean)
        SetOrdProp(Instance, PropInfo, Value.AsBoolean() ? 1 : 0);
      else
        SetOrdProp(Instance, PropInfo, Ranged(PropInfo, Value.AsInt64()));
      return;
    // String values are parsed as set text; numbers are stored as the raw bit mask without range
    // checks.
    case tkSet:
      if (VarIsStr(Value))
        SetSetProp(Instance, PropInfo, VarToStr(Value));
      else
        SetOrdProp(Instance, PropInfo, Value.AsInt64());
      return;
    case tkFloat:
      if (IsCurrencyProp(PropInfo))
        SetCurrencyProp(Instance, PropInfo, Value.AsCurrency());
      else
        SetFloatProp(Instance, PropInfo, Value.AsDouble());
      return;
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString:
      SetStrProp(Instance, PropInfo, VarToStr(Value));
      return;
    case tkVariant:
      SetVariantProp(Instance, PropInfo, Value);
      return;
    case tkInt64:
      SetInt64Prop(Instance, PropInfo, Value.AsInt64());
      return;
    default:
      // Classes, interfaces and methods cannot be set from a Variant and raise
      // EPropertyConvertError.
      throw EPropertyConvertError(u"Invalid property type: " + t->Name);
  }
}

Variant GetPropValue(TObject* Instance, const String& PropName, bool PreferStrings) {
  return GetPropValue(Instance, Find(Instance, PropName), PreferStrings);
}
void SetPropValue(TObject* Instance, const String& PropName, const Variant& Value) {
  SetPropValue(Instance, Find(Instance, PropName), Value);
}

// --- Published fields and methods ------------------------------------------------------------

const TPublishedField* FindPublishedField(TClass AClass, const String& Name) {
  // Fields are listed parent first, so the backwards scan returns the most derived declaration of
  // a name.
  if (!AClass) return nullptr;
  const auto& fields = TypeData(AClass).Fields;
  // The most derived declaration wins.
  for (auto it = fields.rbegin(); it != fields.rend(); ++it)
    if (SameText((*it)->Name, Name)) return *it;
  return nullptr;
}

TObject* GetPublishedField(TObject* Instance, const String& Name) {
  const TPublishedField* f = Instance ? FindPublishedField(Instance->ClassType(), Name) : nullptr;
  // Returns null both for an unknown field and for a field holding null.
  return f ? f->Get(*f, Instance) : nullptr;
}

// Returns false for a null instance or an unknown name. A value of the wrong class raises instead,
// and null is always accepted.
bool SetPublishedField(TObject* Instance, const String& Name, TObject* Value) {
  const TPublishedField* f = Instance ? FindPublishedField(Instance->ClassType(), Name) : nullptr;
  if (!f) return false;
  if (Value && !Value->InheritsFrom(f->FieldClass)) RaiseInvalidCast();
  f->Set(*f, Instance, Value);
  return true;
}

std::vector<const TPublishedField*> GetPublishedFields(TClass AClass) {
  return AClass ? TypeData(AClass).Fields : std::vector<const TPublishedField*>();
}

const TPublishedMethod* FindPublishedMethod(TClass AClass, const String& Name) {
  if (!AClass) return nullptr;
  const auto& methods = TypeData(AClass).Methods;
  for (auto it = methods.rbegin(); it != methods.rend(); ++it)
    if (SameText((*it)->Name, Name)) return *it;
  return nullptr;
}

// Returns an empty TMethod when the name is not published. Otherwise the data pointer comes from
// the entry's AdjustData for this instance, and the code is resolved against that data.
TMethod MethodByName(TObject* Instance, const String& Name) {
  TMethod m;
  const TPublishedMethod* p = Instance ? FindPublishedMethod(Instance->ClassType(), Name) : nullptr;
  if (p) {
    m.Code = p->Code;
    m.Data = p->AdjustData(Instance);
    m.Code.Resolve(m.Data);
  }
  return m;
}

// Matches by code, most derived entry first; an empty string means no published method of the
// class has that code.
String MethodName(TClass AClass, const TMethodCode& Code) {
  if (!AClass || !Code.Assigned()) return String();
  const auto& methods = TypeData(AClass).Methods;
  for (auto it = methods.rbegin(); it != methods.rend(); ++it)
    if ((*it)->Code == Code) return (*it)->Name;
  return String();
}

// A copy of the merged list, parent methods first; a null class gives an empty list.
std::vector<const TPublishedMethod*> GetPublishedMethods(TClass AClass) {
  return AClass ? TypeData(AClass).Methods : std::vector<const TPublishedMethod*>();
}
