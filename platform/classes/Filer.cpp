/*
 * Turns component trees into a tagged binary value stream and back. Each value starts with a
 * one-byte TValueType tag followed by little-endian data. The form_values helpers pick the
 * shortest encoding for integers and strings. TReader reads a root component, its published
 * properties (through RTTI), the properties its DefineProperties declares, and its nested child
 * components. References to components and methods are saved as fixups while reading and resolved
 * only after the whole root has been read; fixups that still fail wait in a global list and are
 * retried each time another root finishes loading. TWriter writes the same layout and, when given
 * an ancestor, leaves out every value that equals the ancestor's.
 */
#include "platform/classes/Filer.h"

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Strings.h"
#include <memory>

namespace form_values {

namespace {
// Appends the low N bytes of V, least significant first. For example, V = 0x1234 with N = 2
// appends 0x34 then 0x12; any bytes above N are dropped.
void AppendLE(RawByteString& Out, uint64_t V, int N) {
  for (int i = 0; i < N; ++i) Out += static_cast<char>((V >> (8 * i)) & 0xFF);
}
// True when a high surrogate has no low surrogate right after it, or when a low surrogate stands
// alone. AppendString then writes UTF-16 code units as they are instead of converting to UTF-8.
bool HasUnpairedSurrogate(const String& S) {
  for (size_t i = 0; i < S.size(); ++i) {
    Char c = S[i];
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 < S.size() && S[i + 1] >= 0xDC00 && S[i + 1] <= 0xDFFF) {
        ++i;
        continue;
      }
      return true;
    }
    if (c >= 0xDC00 && c <= 0xDFFF) return true;
  }
  return false;
}
}  // namespace

// Picks the shortest form. UTF-8 is used only when it is shorter than two bytes per UTF-16 unit.
// All-ASCII text goes as vaString with a one-byte length (up to 255) or as vaLString with a
// four-byte length; other text goes as vaUTF8String. Example: "Abc" gives 3 UTF-8 bytes for 3
// units, and 3 < 6, so vaString, 3, "Abc". A lone "é" takes 2 UTF-8 bytes, which is not fewer than
// 2, so it is written as vaWString with count 1 and one two-byte unit.
void AppendString(RawByteString& Out, const String& Value) {
  if (!HasUnpairedSurrogate(Value)) {
    UTF8String utf8 = UTF16ToUTF8(Value);
    if (utf8.size() < Value.size() * 2) {
      // Shorter as UTF-8. utf8.size() == Value.size() means every character is ASCII.
      if (utf8.size() == Value.size()) {
        if (utf8.size() <= 255) {
          Out += static_cast<char>(vaString);
          AppendLE(Out, utf8.size(), 1);
        } else {
          Out += static_cast<char>(vaLString);
          AppendLE(Out, utf8.size(), 4);
        }
      } else {
        Out += static_cast<char>(vaUTF8String);
        AppendLE(Out, utf8.size(), 4);
      }
      Out += utf8;
      return;
    }
  }
  Out += static_cast<char>(vaWString);
  AppendLE(Out, Value.size(), 4);
  for (Char c : Value) AppendLE(Out, c, 2);
}

// Picks the narrowest signed width that holds the value, checking 1, 2, 4 and then 8 bytes. For
// example, -1 becomes vaInt8 0xFF, while 200 does not fit int8 and becomes vaInt16 0xC8 0x00.
void AppendInteger(RawByteString& Out, Int64 Value) {
  if (Value >= INT8_MIN && Value <= INT8_MAX) {
    Out += static_cast<char>(vaInt8);
    AppendLE(Out, static_cast<uint64_t>(Value), 1);
  } else if (Value >= INT16_MIN && Value <= INT16_MAX) {
    Out += static_cast<char>(vaInt16);
    AppendLE(Out, static_cast<uint64_t>(Value), 2);
  } else if (Value >= INT32_MIN && Value <= INT32_MAX) {
    Out += static_cast<char>(vaInt32);
    AppendLE(Out, static_cast<uint64_t>(Value), 4);
  } else {
    Out += static_cast<char>(vaInt64);
    AppendLE(Out, static_cast<uint64_t>(Value), 8);
  }
}

// A length byte followed by the bytes, used for property names, identifiers, class and component
// names. The 255 limit counts UTF-8 bytes, not characters.
void AppendShortString(RawByteString& Out, const UTF8String& Value) {
  if (Value.size() > 255) throw EWriteError(u"String too long for a short string");
  Out += static_cast<char>(Value.size());
  Out += Value;
}

// Reads the payload of vaString and vaLString, which AppendString writes only for all-ASCII text.
String DecodeAnsi(const RawByteString& Bytes) { return AnsiToString(Bytes); }

}  // namespace form_values

// --- TFiler, TReader, TWriter -------------------------------------------------

#include <algorithm>
#include <cstring>
#include <atomic>
#include <mutex>

#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Classes.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/Numbers.h"
#include "platform/rtl/Variants.h"

CL_IMPLEMENT_CLASS(TFiler)
CL_IMPLEMENT_CLASS(TReader)
CL_IMPLEMENT_CLASS(TWriter)

namespace {

// Components, lists and collections nested deeper than this are refused.
constexpr Integer kMaxNesting = 200;

// Raised for a bad signature; other read failures have their own EReadError messages.
[[noreturn]] void InvalidStream() { throw EReadError(u"Invalid stream format"); }

// The tags that ReadInt64 and ReadIntegerOf accept; SkipValue also uses this test to spot a
// collection item's optional order index.
bool IsIntegerValue(TValueType V) { return V == vaInt8 || V == vaInt16 || V == vaInt32 || V == vaInt64; }

// Float properties of these types are written with the vaDate tag instead of vaExtended.
bool IsDateType(const TTypeInfo* T) {
  return T == TypeInfoTDateTime() || T == TypeInfoTDate() || T == TypeInfoTTime();
}

// References to components of roots that were not loaded yet.
struct TGlobalFixup {
  // The root whose lookup resolves Name when the fixup is retried; RemoveFixupReferences also
  // matches on it when that root goes away.
  TComponent* Root;
  TPersistent* Instance;
  const TPropInfo* Prop;
  String Name;
  TComponent* Component;
};
// gFixupLock guards the global list. gFixupCount mirrors the list's size so that
// RemoveFixupReferences can return without locking when the list is empty.
std::mutex gFixupLock;
std::atomic<size_t> gFixupCount{0};
std::vector<TGlobalFixup>& GlobalFixups() {
  static std::vector<TGlobalFixup> list;
  return list;
}

// Finds a component by a reference name: a component of LookupRoot, the
// root itself, or "Root.Component" of another root.
TComponent* ResolveReference(TComponent* LookupRoot, const String& Name) {
  // A name without a dot is looked up among LookupRoot's components, then matched against the
  // root's own name, then through the global finders. For "Form2.Button1", first is "Form2": the
  // component lookup is skipped, LookupRoot is used if it is named Form2 (case-insensitive),
  // otherwise a global search runs; the loop then finds "Button1" among that component's owned
  // components.
  size_t dot = Name.find(u'.');
  String first = Name.substr(0, dot);
  TComponent* c = nullptr;
  if (LookupRoot) {
    if (dot == String::npos) c = LookupRoot->FindComponent(first);
    if (!c && SameText(LookupRoot->Name(), first)) c = LookupRoot;
  }
  if (!c) c = FindGlobalComponent(first);
  // Each further dotted part descends one level of ownership; a missing part ends the loop with
  // nil.
  while (c && dot != String::npos) {
    size_t next = Name.find(u'.', dot + 1);
    c = c->FindComponent(Name.substr(dot + 1, next == String::npos ? String::npos : next - dot - 1));
    dot = next;
  }
  return c;
}

// The components read while a global loading is open (nil when none).
thread_local std::vector<TComponent*>* gGlobalLoaded = nullptr;
// Counts nested BeginGlobalLoading calls so that only the outermost Begin/End pair creates and
// deletes the list.
thread_local int gGlobalLoadingDepth = 0;

}  // namespace

// While loading is open, ReadRootComponent queues each component it read here instead of calling
// Loaded on it.
void BeginGlobalLoading() {
  if (gGlobalLoadingDepth++ == 0) gGlobalLoaded = new std::vector<TComponent*>();
}

// Calls Loaded only at the outermost level. Swapping empties the shared list first, so components
// that these Loaded calls add (for example by reading more roots) go to the now-empty list instead
// of the vector being walked here.
void NotifyGlobalLoading() {
  if (!gGlobalLoaded || gGlobalLoadingDepth != 1) return;
  std::vector<TComponent*> loaded;
  loaded.swap(*gGlobalLoaded);
  for (TComponent* c : loaded) c->Loaded();
}

// An End with no matching Begin does nothing. Components still queued when the outermost level
// closes are dropped without a Loaded call.
void EndGlobalLoading() {
  if (gGlobalLoadingDepth == 0) return;
  if (--gGlobalLoadingDepth == 0) {
    delete gGlobalLoaded;
    gGlobalLoaded = nullptr;
  }
}

// Only the stream is kept; the buffer-size argument is ignored here.
void TFiler::Create(TStream* Stream, Integer) { FStream = Stream; }

// The base class cannot define properties; TReader and TWriter override both methods.
void TFiler::DefineProperty(const String&, TReaderProc, TWriterProc, Boolean) {
  AbstractError();
}

void TFiler::DefineBinaryProperty(const String&, TStreamProc, TStreamProc, Boolean) {
  AbstractError();
}

// --- TReader ------------------------------------------------------------------

void TReader::Destroy() { inherited::Destroy(); }

Int64 TReader::Position() { return FStream->Position(); }

// Checks nesting depth for components, collections, variants and skipped values. The failing call
// undoes its own increment because the caller's Finally that decrements is not built yet when this
// throws.
void TReader::EnterNesting() {
  if (++FNesting > kMaxNesting) {
    --FNesting;
    throw EReadError(u"Objects nested too deeply");
  }
}

void TReader::Read(void* Buf, Integer Count) { FStream->ReadBuffer(Buf, Count); }

TValueType TReader::ReadValue() {
  Byte b;
  Read(&b, 1);
  return static_cast<TValueType>(b);
}

// Looks at the next tag without consuming it by stepping the stream back one byte.
TValueType TReader::NextValue() {
  TValueType v = ReadValue();
  FStream->Seek(-1, soCurrent);
  return v;
}

// A vaNull tag ends a list; it stays in the stream for ReadListEnd to consume.
Boolean TReader::EndOfList() { return NextValue() == vaNull; }

// On a mismatch, steps back and skips the whole unexpected value so that its payload is consumed,
// then raises the property value error.
void TReader::CheckValue(TValueType Value) {
  if (ReadValue() != Value) {
    FStream->Seek(-1, soCurrent);
    SkipValue();
    PropValueError();
  }
}

void TReader::PropValueError() { throw EReadError(u"Invalid property value"); }

void TReader::PropertyError(const String& Name) { throw EReadError(u"Property " + Name + u" does not exist"); }

void TReader::ReadListBegin() { CheckValue(vaList); }

void TReader::ReadListEnd() { CheckValue(vaNull); }

void TReader::ReadSignature() {
  char sig[4];
  Read(sig, 4);
  if (std::memcmp(sig, FilerSignature, 4) != 0) InvalidStream();
}

// A first byte whose high nibble is 0xF is a flags byte (low nibble = flags, followed by an
// integer when ffChildPos is set). Any other byte is the class name's length, so it is pushed
// back; for example 0xF1 gives flags 1. This is why WriteData refuses class names of 0xF0 bytes or
// more when it writes no prefix.
void TReader::ReadPrefix(Byte& Flags, Integer& AChildPos) {
  Flags = 0;
  AChildPos = 0;
  Byte b;
  Read(&b, 1);
  if ((b & 0xF0) == 0xF0) {
    Flags = b & 0x0F;
    if (Flags & ffChildPos) AChildPos = ReadInteger();
  } else {
    FStream->Seek(-1, soCurrent);
  }
}

namespace {
// Assembles sizeof(T) bytes, least significant first, then narrows; signed types come out negative
// from their top bit, so a single byte 0xFF read as int8_t is -1.
template <class T>
T ReadLE(TReader* R) {
  Byte b[sizeof(T)];
  R->Read(b, sizeof(T));
  uint64_t v = 0;
  for (size_t i = 0; i < sizeof(T); ++i) v |= static_cast<uint64_t>(b[i]) << (8 * i);
  return static_cast<T>(v);
}
}  // namespace

// Accepts only 8-, 16- and 32-bit tags; vaInt64 and anything else is skipped whole and refused.
// ReadInt64 handles the 64-bit form.
Integer TReader::ReadInteger() {
  switch (ReadValue()) {
    case vaInt8: return ReadLE<int8_t>(this);
    case vaInt16: return ReadLE<int16_t>(this);
    case vaInt32: return ReadLE<int32_t>(this);
    default:
      FStream->Seek(-1, soCurrent);
      SkipValue();
      PropValueError();
  }
}

// Peeks so that a non-64-bit tag can be left for ReadInteger, which reads the tag again.
Int64 TReader::ReadInt64() {
  if (NextValue() == vaInt64) {
    ReadValue();
    return ReadLE<int64_t>(this);
  }
  return ReadInteger();
}

Boolean TReader::ReadBoolean() {
  TValueType v = ReadValue();
  if (v == vaTrue) return true;
  if (v == vaFalse) return false;
  FStream->Seek(-1, soCurrent);
  SkipValue();
  PropValueError();
}

// Characters travel as one-unit strings, so a surrogate pair (two units) is refused.
Char TReader::ReadChar() {
  String s = ReadString();
  if (s.size() != 1) PropValueError();
  return s[0];
}

WideChar TReader::ReadWideChar() { return ReadChar(); }

// Accepts every float tag and also integer tags, which are read back through ReadInt64 after
// stepping back over the tag. Currency is a 64-bit integer scaled by 10000: a raw 12345 reads as
// 1.2345.
double TReader::ReadFloat() {
  TValueType v = ReadValue();
  switch (v) {
    case vaExtended: {
      uint8_t ext[10];
      Read(ext, 10);
      return ExtendedToDouble(ext);
    }
    case vaSingle: {
      uint32_t bits = ReadLE<uint32_t>(this);
      float f;
      std::memcpy(&f, &bits, 4);
      return f;
    }
    case vaDouble:
    case vaDate: {
      uint64_t bits = ReadLE<uint64_t>(this);
      double d;
      std::memcpy(&d, &bits, 8);
      return d;
    }
    case vaCurrency: return static_cast<double>(ReadLE<int64_t>(this)) / 10000.0;
    default:
      FStream->Seek(-1, soCurrent);
      // The tag was pushed back, so ReadInt64 sees it again.
      if (IsIntegerValue(v)) return static_cast<double>(ReadInt64());
      SkipValue();
      PropValueError();
  }
}

Single TReader::ReadSingle() { return static_cast<Single>(ReadFloat()); }
double TReader::ReadDouble() { return ReadFloat(); }
TDateTime TReader::ReadDate() { return ReadFloat(); }

// Only the vaCurrency tag keeps the exact scaled value.
Currency TReader::ReadCurrency() {
  TValueType v = NextValue();
  if (v == vaCurrency) {
    ReadValue();
    return Currency::FromRaw(ReadLE<int64_t>(this));
  }
  // Whole numbers exactly (EOverflow beyond the range), others through the float.
  if (IsIntegerValue(v)) return Currency(ReadInt64());
  return Currency(ReadFloat());
}

Int64 TReader::ReadIntegerOf(const TTypeInfo* Type) {
  // A 32-bit ordinal: Integer values, and for a Cardinal also its values
  // above 2^31 (written as 64-bit numbers by the text form).
  Int64 v = ReadInt64();
  // Example: a Cardinal written as its 32 bits, 3000000000, arrives as -1294967296, which passes
  // the lower bound. A text form's 3000000000 passes only because otULong raises the upper bound
  // to 4294967295.
  Int64 low = INT32_MIN;
  Int64 high = Type && Type->OrdType == otULong ? Int64(UINT32_MAX) : Int64(INT32_MAX);
  if (v < low || v > high) PropValueError();
  return v;
}

// A one-byte length followed by UTF-8 bytes; a zero length reads as an empty string, which ends a
// set's name list.
String TReader::ReadStr() {
  Byte n;
  Read(&n, 1);
  std::string s(n, '\0');
  if (n) Read(s.data(), n);
  return UTF8ToUTF16(s);
}

// The four reserved words that WriteIdent writes as bare tags are turned back into their names
// here.
String TReader::ReadIdent() {
  switch (ReadValue()) {
    case vaIdent: return ReadStr();
    case vaFalse: return u"False";
    case vaTrue: return u"True";
    case vaNil: return u"nil";
    case vaNull: return u"Null";
    default:
      FStream->Seek(-1, soCurrent);
      SkipValue();
      PropValueError();
  }
}

// Each string tag carries its own length: one byte for vaString, four bytes for the others, and a
// count of two-byte units for vaWString.
String TReader::ReadString() {
  TValueType v = ReadValue();
  auto readBytes = [this](size_t n) {
    // Grows with what the stream really holds, so a false length fails as a
    // read error instead of allocating it.
    if (static_cast<Int64>(n) > FStream->Size() - FStream->Position()) throw EReadError(u"Stream read error");
    std::string s(n, '\0');
    if (n) Read(s.data(), static_cast<Integer>(n));
    return s;
  };
  switch (v) {
    case vaString: {
      Byte n;
      Read(&n, 1);
      return form_values::DecodeAnsi(readBytes(n));
    }
    case vaLString: return form_values::DecodeAnsi(readBytes(ReadLE<uint32_t>(this)));
    case vaUTF8String: return UTF8ToUTF16(readBytes(ReadLE<uint32_t>(this)));
    case vaWString: {
      // The unit count is widened before doubling so that a four-byte count cannot overflow the
      // byte length.
      std::string raw = readBytes(static_cast<size_t>(ReadLE<uint32_t>(this)) * 2);
      String s(raw.size() / 2, u'\0');
      for (size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<Char>(static_cast<Byte>(raw[2 * i]) | (static_cast<Byte>(raw[2 * i + 1]) << 8));
      return s;
    }
    default:
      FStream->Seek(-1, soCurrent);
      SkipValue();
      PropValueError();
  }
}

WideString TReader::ReadWideString() { return ReadString(); }

// Reads element names until the empty one. An unknown name or an ordinal of 64 or more does not
// stop the loop, so the whole set is still consumed before the error. Example: names with ordinals
// 0 and 2 give bits 5.
Int64 TReader::ReadSet(const TTypeInfo* ElemType) {
  CheckValue(vaSet);
  Int64 bits = 0;
  bool bad = false;
  for (;;) {
    String name = ReadStr();
    if (name.empty()) break;
    Integer v = ElemType ? GetEnumValue(ElemType, name) : -1;
    if (v < 0 || v >= 64) bad = true;
    else bits = static_cast<Int64>(static_cast<uint64_t>(bits) | (uint64_t(1) << v));
  }
  if (bad) PropValueError();
  return bits;
}

// The nesting guard bounds the recursion through nested lists. Tags are peeked, so each case's
// reader reads the tag again itself.
Variant TReader::ReadVariant() {
  EnterNesting();
  Finally leave([this] { --FNesting; });
  switch (NextValue()) {
    case vaNil: ReadValue(); return Unassigned();
    case vaNull: ReadValue(); return Null();
    case vaInt8:
    case vaInt16:
    case vaInt32: return Variant(ReadInteger());
    case vaInt64: return Variant(ReadInt64());
    case vaExtended:
    case vaDouble: return Variant(ReadFloat());
    case vaSingle: return Variant(ReadSingle());
    case vaCurrency: return Variant(ReadCurrency());
    case vaDate: return VarFromDateTime(ReadDate());
    case vaString:
    case vaLString:
    case vaWString:
    case vaUTF8String: return Variant(ReadString());
    case vaFalse:
    case vaTrue: return Variant(ReadBoolean());
    case vaList: {
      ReadValue();
      std::vector<Variant> items;
      while (!EndOfList()) items.push_back(ReadVariant());
      ReadListEnd();
      // Builds a zero-based array; an empty list gives bounds 0..-1.
      Variant a = VarArrayCreate({0, static_cast<Integer>(items.size()) - 1}, varVariant);
      for (size_t i = 0; i < items.size(); ++i) VarArrayPut(a, items[i], {static_cast<Integer>(i)});
      return a;
    }
    default:
      // The tag was only peeked, so SkipValue consumes the whole unsupported value before the
      // error.
      SkipValue();
      PropValueError();
  }
}

// Consumes exactly one complete value of any tag, recursing into lists and collections. skip
// checks the remaining byte count, so a false length fails as a read error instead of seeking past
// the end.
void TReader::SkipValue() {
  EnterNesting();
  Finally leave([this] { --FNesting; });
  auto skip = [this](Int64 n) {
    if (n < 0 || n > FStream->Size() - FStream->Position()) throw EReadError(u"Stream read error");
    FStream->Seek(n, soCurrent);
  };
  switch (ReadValue()) {
    case vaNull: break;
    case vaList:
      while (!EndOfList()) SkipValue();
      ReadListEnd();
      break;
    case vaInt8: skip(1); break;
    case vaInt16: skip(2); break;
    case vaInt32: skip(4); break;
    case vaInt64: skip(8); break;
    case vaExtended: skip(10); break;
    case vaSingle: skip(4); break;
    case vaDouble:
    case vaDate:
    case vaCurrency: skip(8); break;
    case vaString:
    case vaIdent: {
      Byte n;
      Read(&n, 1);
      skip(n);
      break;
    }
    case vaLString:
    case vaUTF8String:
    case vaBinary: skip(ReadLE<uint32_t>(this)); break;
    case vaWString: skip(Int64(ReadLE<uint32_t>(this)) * 2); break;
    case vaFalse:
    case vaTrue:
    case vaNil: break;
    case vaSet:
      // A set is a run of short strings ending with an empty one.
      while (!ReadStr().empty()) {
      }
      break;
    case vaCollection:
      // Each collection item is an optional integer order index followed by a list of name and
      // value pairs.
      while (!EndOfList()) {
        if (IsIntegerValue(NextValue())) ReadInt64();
        ReadListBegin();
        while (!EndOfList()) {
          ReadStr();
          SkipValue();
        }
        ReadListEnd();
      }
      ReadListEnd();
      break;
    // An unknown tag has already been consumed, so the stream is left just past it.
    default: PropValueError();
  }
}

// ReadProperty stores an unpublished name in FPropName before calling DefineProperties. The
// matching definition clears it before reading its data, so no other definition in the same call
// matches again; a name still set afterwards means nothing matched.
void TReader::DefineProperty(const String& Name, TReaderProc ReadData, TWriterProc, Boolean) {
  if (!FPropName.empty() && SameText(Name, FPropName) && Assigned(ReadData)) {
    FPropName.clear();
    ReadData(this);
  }
}

// The data is a vaBinary tag, a four-byte length, and raw bytes. The bytes are copied into a
// memory stream rewound to 0, so ReadData sees only its own data.
void TReader::DefineBinaryProperty(const String& Name, TStreamProc ReadData, TStreamProc, Boolean) {
  if (FPropName.empty() || !SameText(Name, FPropName) || !Assigned(ReadData)) return;
  FPropName.clear();
  if (ReadValue() != vaBinary) {
    FStream->Seek(-1, soCurrent);
    SkipValue();
    PropValueError();
  }
  uint32_t n = ReadLE<uint32_t>(this);
  if (static_cast<Int64>(n) > FStream->Size() - FStream->Position()) throw EReadError(u"Stream read error");
  std::unique_ptr<TMemoryStream, TObjectFree> data(New<TMemoryStream>());
  data->CopyFrom(FStream, n);
  data->SetPosition(0);
  ReadData(data.get());
}

// Unregistered classes are still found when they are the class of one of the root's or lookup
// root's published fields, matched by class name.
TClass TReader::FindComponentClass(const String& ClassName) {
  if (TClass c = GetClass(ClassName)) return c;
  // The classes of the root's published component fields count as known.
  for (TComponent* r : {FRoot, FLookupRoot}) {
    if (!r) continue;
    for (const TPublishedField* f : GetPublishedFields(r->ClassType()))
      if (f->FieldClass && f->FieldClass->ClassNameIs(ClassName)) return f->FieldClass;
  }
  throw EClassNotFound(u"Class " + ClassName + u" not found");
}

// Drops the component from FLoaded so that Loaded is never called on it. All pending fixups are
// discarded, not just its own, since any of them may refer into the freed component.
void TReader::FreeCreated(TComponent* Component) {
  FLoaded.erase(std::remove(FLoaded.begin(), FLoaded.end(), Component), FLoaded.end());
  FFixups.clear();
  Free(Component);
}

// An inherited entry reuses FOwner's existing component of that name; any other entry creates the
// class with FOwner as owner. Only a component created here gets FParent and is freed on failure.
// csLoading stays set until Loaded. FCurrent names the component being read while its state is
// read, so fixups can record it, and it is restored for the enclosing component.
TComponent* TReader::ReadComponent(TComponent* Component) {
  EnterNesting();
  Finally leave([this] { --FNesting; });
  Byte flags;
  Integer childPos;
  ReadPrefix(flags, childPos);
  String className = ReadStr();
  String compName = ReadStr();
  TComponent* result = Component;
  bool created = false;
  if (!result) {
    if (flags & ffInherited) {
      result = FOwner ? FOwner->FindComponent(compName) : nullptr;
      if (!result) throw EReadError(u"Ancestor for '" + compName + u"' not found");
    } else {
      TClass cls = FindComponentClass(className);
      if (!cls->InheritsFrom(TComponent::StaticClass())) throw EClassNotFound(u"Class " + className + u" not found");
      result = CreateFrom(cls, &TComponent::Create, FOwner);
      created = true;
    }
  }
  try {
    result->FComponentState.Include(csLoading);
    result->FComponentState.Include(csReading);
    if (flags & ffInline) result->FComponentState.Include(csInline);
    if (!(flags & ffInherited)) {
      String name = compName;
      // The handler may change the name before it is set.
      if (Assigned(OnSetName)) OnSetName(this, result, name);
      result->SetName(name);
    }
    // Components that already existed keep their parent.
    if (created && FParent) result->SetParentComponent(FParent);
    // Each component is queued once for Loaded, even when it is read again.
    if (std::find(FLoaded.begin(), FLoaded.end(), result) == FLoaded.end()) FLoaded.push_back(result);
    {
      TComponent* outer = FCurrent;
      Finally restore([&] { FCurrent = outer; });
      FCurrent = result;
      result->ReadState(this);
    }
    result->FComponentState.Exclude(csReading);
    if ((flags & ffChildPos) && FParent) FParent->SetChildOrder(result, childPos);
  } catch (...) {
    if (created) FreeCreated(result);
    throw;
  }
  return result;
}

// Properties are read between Updating and Updated, and Updated runs even when a property fails.
// Child components are then read with the instance's child parent and child owner, defaulting to
// the root. The reader's parent and owner are restored afterwards for the enclosing component.
void TReader::ReadData(TComponent* Instance) {
  {
    Instance->Updating();
    Finally updated([Instance] { Instance->Updated(); });
    while (!EndOfList()) ReadProperty(Instance);
  }
  ReadListEnd();
  TComponent* oldParent = FParent;
  TComponent* oldOwner = FOwner;
  Finally restore([&] {
    FParent = oldParent;
    FOwner = oldOwner;
  });
  FParent = Instance->GetChildParent();
  FOwner = Instance->GetChildOwner();
  if (!FOwner) FOwner = FRoot;
  while (!EndOfList()) ReadComponent(nullptr);
  ReadListEnd();
}

// A dotted path such as "Font.Size" walks each leading part as a class property holding a
// TPersistent and reads the last part on that object. A last part that is not published goes to
// DefineProperties. Only the outermost call wraps an error, for example "Error reading
// Button1.Font.Size: Invalid property value"; nested calls and collection items rethrow it
// unchanged, so the message is wrapped only once.
void TReader::ReadProperty(TPersistent* AInstance) {
  String path = ReadStr();
  bool top = FPropDepth == 0;
  ++FPropDepth;
  try {
    TPersistent* instance = AInstance;
    size_t start = 0;
    for (;;) {
      size_t dot = path.find(u'.', start);
      String part = path.substr(start, dot == String::npos ? String::npos : dot - start);
      if (dot == String::npos) {
        FPropName = part;
        const TPropInfo* info = part.empty() ? nullptr : GetPropInfo(instance, part);
        if (info) {
          FPropName.clear();
          ReadPropValue(instance, info);
        } else {
          instance->DefineProperties(this);
          if (!FPropName.empty()) PropertyError(FPropName);
        }
        break;
      }
      const TPropInfo* info = GetPropInfo(instance, part);
      // Every part before the last must name a class property.
      if (!info || !info->PropType || info->PropType->Kind != tkClass) PropertyError(part);
      TObject* obj = GetObjectProp(instance, info);
      if (!Is<TPersistent>(obj)) PropertyError(part);
      instance = static_cast<TPersistent*>(obj);
      start = dot + 1;
    }
    --FPropDepth;
  } catch (const Exception& e) {
    --FPropDepth;
    if (!top || Is<TCollectionItem>(AInstance)) throw;
    String owner = Is<TComponent>(AInstance) ? static_cast<TComponent*>(AInstance)->Name() : AInstance->GetNamePath();
    throw EReadError(u"Error reading " + owner + u"." + path + u": " + e.Message());
  }
}

// A property without a setter is refused after its value is skipped, except class properties:
// collections and sub-objects are filled in place. Component and method references are only
// recorded as fixups, because they may name things that appear later in the stream.
void TReader::ReadPropValue(TPersistent* Instance, const TPropInfo* PropInfo) {
  const TTypeInfo* type = PropInfo->PropType;
  TTypeKind kind = type ? type->Kind : tkUnknown;
  if (!PropInfo->Setter && kind != tkClass) {
    SkipValue();
    throw EPropertyError(u"Property " + PropInfo->Name + u" is read-only");
  }
  switch (kind) {
    case tkInteger: {
      // An identifier for an integer property goes through the type's registered identifier map;
      // without a map it is refused.
      if (NextValue() == vaIdent) {
        String ident = ReadIdent();
        Integer v = 0;
        TIdentToInt map = FindIdentToInt(type);
        if (!map || !map(ident, v)) PropValueError();
        SetOrdProp(Instance, PropInfo, v);
      } else {
        SetOrdProp(Instance, PropInfo, ReadIntegerOf(type));
      }
      break;
    }
    case tkChar:
    case tkWChar: SetOrdProp(Instance, PropInfo, ReadChar()); break;
    case tkEnumeration: {
      Integer v = GetEnumValue(type, ReadIdent());
      if (v < 0) PropValueError();
      SetOrdProp(Instance, PropInfo, v);
      break;
    }
    case tkSet: SetOrdProp(Instance, PropInfo, ReadSet(type->CompType)); break;
    case tkInt64: SetInt64Prop(Instance, PropInfo, ReadInt64()); break;
    case tkFloat:
      if (IsCurrencyProp(PropInfo)) SetCurrencyProp(Instance, PropInfo, ReadCurrency());
      else SetFloatProp(Instance, PropInfo, ReadFloat());
      break;
    case tkString:
    case tkLString:
    case tkUString: SetStrProp(Instance, PropInfo, ReadString()); break;
    case tkWString: SetWideStrProp(Instance, PropInfo, ReadWideString()); break;
    case tkClass: {
      TValueType next = NextValue();
      if (next == vaNil) {
        ReadValue();
        if (PropInfo->Setter) SetObjectProp(Instance, PropInfo, nullptr);
      } else if (next == vaIdent) {
        String name = ReadIdent();
        if (!PropInfo->Setter) PropValueError();
        // The reference is resolved after the whole root has been read, because the named
        // component may come later in the stream.
        FFixups.push_back({Instance, PropInfo, name, false, FCurrent});
      } else if (next == vaCollection) {
        ReadValue();
        TObject* obj = GetObjectProp(Instance, PropInfo);
        if (!Is<TCollection>(obj)) {
          FStream->Seek(-1, soCurrent);
          SkipValue();
          PropValueError();
        }
        ReadCollection(static_cast<TCollection*>(obj));
      } else {
        SkipValue();
        PropValueError();
      }
      break;
    }
    case tkVariant: SetVariantProp(Instance, PropInfo, ReadVariant()); break;
    case tkMethod: {
      if (NextValue() == vaNil) {
        ReadValue();
        SetMethodProp(Instance, PropInfo, TMethod{});
      } else {
        // Method names are resolved by FixupReferences against the root's methods.
        FFixups.push_back({Instance, PropInfo, ReadIdent(), true, FCurrent});
      }
      break;
    }
    default:
      SkipValue();
      PropValueError();
  }
}

// The items are read inside BeginUpdate/EndUpdate. A non-empty item list replaces every existing
// item, while an empty list leaves them as they are. Each item's optional order index is read and
// discarded.
void TReader::ReadCollection(TCollection* Collection) {
  EnterNesting();
  Finally leave([this] { --FNesting; });
  Collection->BeginUpdate();
  Finally endUpdate([Collection] { Collection->EndUpdate(); });
  if (!EndOfList()) {
    // References recorded for the items about to be freed go with them.
    FFixups.erase(std::remove_if(FFixups.begin(), FFixups.end(),
                                 [Collection](const TFixup& f) {
                                   TPersistent* p = f.Instance;
                                   // Walks at most 64 owners up from the fixup's instance, looking
                                   // for an item of this collection.
                                   for (int i = 0; p && i < 64; ++i, p = p->GetOwner())
                                     if (Is<TCollectionItem>(p) && static_cast<TCollectionItem*>(p)->Collection() == Collection)
                                       return true;
                                   return false;
                                 }),
                  FFixups.end());
    Collection->Clear();
  }
  while (!EndOfList()) {
    if (IsIntegerValue(NextValue())) ReadInt64();  // the item's order index
    TCollectionItem* item = Collection->Add();
    ReadListBegin();
    while (!EndOfList()) ReadProperty(item);
    ReadListEnd();
  }
  ReadListEnd();
}

// Swaps the list out first, so it ends up empty even when a method is not found. A method must
// exist on the root. A component name that cannot be resolved yet moves to the global list
// together with its root and the component it was read for.
void TReader::FixupReferences() {
  std::vector<TFixup> fixups;
  fixups.swap(FFixups);
  for (const TFixup& f : fixups) {
    if (f.IsMethod) {
      TMethod m = FRoot ? MethodByName(FRoot, f.Name) : TMethod{};
      if (!Assigned(m)) throw EMethodNotFound(u"Method " + f.Name + u" not found");
      SetMethodProp(f.Instance, f.Prop, m);
      continue;
    }
    TComponent* c = ResolveReference(FLookupRoot, f.Name);
    if (c) {
      SetObjectProp(f.Instance, f.Prop, c);
    } else {
      std::lock_guard<std::mutex> lock(gFixupLock);
      GlobalFixups().push_back({FRoot, f.Instance, f.Prop, f.Name, f.Component});
      gFixupCount = GlobalFixups().size();
    }
  }
}

// Removes every global fixup whose root, instance or recorded component is Obj; the counter skips
// the lock when nothing is pending.
void RemoveFixupReferences(TPersistent* Obj) {
  if (gFixupCount.load() == 0) return;
  std::lock_guard<std::mutex> lock(gFixupLock);
  auto& list = GlobalFixups();
  list.erase(std::remove_if(list.begin(), list.end(),
                            [Obj](const TGlobalFixup& f) {
                              return f.Root == Obj || f.Instance == Obj || f.Component == Obj;
                            }),
             list.end());
  gFixupCount = list.size();
}

// Resolves the pending fixups outside the lock. The ones still unresolved go back at the front of
// the list, ahead of any added meanwhile.
void GlobalFixupReferences() {
  std::vector<TGlobalFixup> pending;
  {
    std::lock_guard<std::mutex> lock(gFixupLock);
    pending.swap(GlobalFixups());
    gFixupCount = 0;
  }
  std::vector<TGlobalFixup> still;
  for (const TGlobalFixup& f : pending) {
    if (TComponent* c = ResolveReference(f.Root, f.Name)) SetObjectProp(f.Instance, f.Prop, c);
    else still.push_back(f);
  }
  std::lock_guard<std::mutex> lock(gFixupLock);
  auto& list = GlobalFixups();
  list.insert(list.begin(), still.begin(), still.end());
  gFixupCount = list.size();
}

// Reads the signature and the root's header, creating the root from its class when Root is nil. It
// gives the root a free name and reads its state with every lookup field pointing at it, then
// resolves fixups. Loaded is then called in reading order, or the components are queued when a
// global loading is open. Finally the global fixups are retried, since this root may answer names
// that earlier roots were waiting for.
TComponent* TReader::ReadRootComponent(TComponent* Root) {
  ReadSignature();
  TComponent* result = Root;
  FLoaded.clear();
  FFixups.clear();
  try {
    Byte flags;
    Integer childPos;
    ReadPrefix(flags, childPos);
    String className = ReadStr();
    String name = ReadStr();
    if (!result) {
      // The root's class must be registered; published-field classes do not count here.
      TClass cls = FindClass(className);
      if (!cls->InheritsFrom(TComponent::StaticClass())) throw EClassNotFound(u"Class " + className + u" not found");
      result = CreateFrom(cls, &TComponent::Create, nullptr);
    }
    try {
      result->FComponentState.Include(csLoading);
      result->FComponentState.Include(csReading);
      // Another root of the same name (a second instance of a form), global
      // or beside it in its owner, gets a name of its own.
      auto taken = [&](const String& AName) {
        TComponent* global = FindGlobalComponent(AName);
        TComponent* sibling = result->Owner() ? result->Owner()->FindComponent(AName) : nullptr;
        return (global && global != result) || (sibling && sibling != result);
      };
      String unique = name;
      // Example: when "Form1" is taken, the loop tries "Form1_1", then "Form1_2", and so on; an
      // empty name is never changed.
      for (int i = 1; !unique.empty() && taken(unique); ++i) unique = name + u"_" + IntToStr(i);
      // Avoids SetName when the current name already matches, ignoring case.
      if (result->Name().empty() || !SameText(result->Name(), unique)) result->SetName(unique);
      FRoot = result;
      FLookupRoot = result;
      FOwner = result;
      FParent = result;
      FLoaded.push_back(result);
      FCurrent = result;
      result->ReadState(this);
      FCurrent = nullptr;
      result->FComponentState.Exclude(csReading);
      FixupReferences();
    } catch (...) {
      // Drops both local fixups and global ones tied to this root; a root passed in by the caller
      // is not freed.
      FFixups.clear();
      RemoveFixupReferences(result);
      if (!Root) Free(result);
      throw;
    }
  } catch (...) {
    FLoaded.clear();
    throw;
  }
  std::vector<TComponent*> loaded;
  loaded.swap(FLoaded);
  if (gGlobalLoaded) {
    for (TComponent* c : loaded)
      if (std::find(gGlobalLoaded->begin(), gGlobalLoaded->end(), c) == gGlobalLoaded->end())
        gGlobalLoaded->push_back(c);
  } else {
    for (TComponent* c : loaded) c->Loaded();
  }
  GlobalFixupReferences();
  return result;
}

// --- TWriter ------------------------------------------------------------------

Int64 TWriter::Position() { return FStream->Position(); }

void TWriter::Write(const void* Buf, Integer Count) { FStream->WriteBuffer(Buf, Count); }

void TWriter::WriteBytes(const RawByteString& Bytes) {
  if (!Bytes.empty()) Write(Bytes.data(), static_cast<Integer>(Bytes.size()));
}

void TWriter::WriteValue(TValueType Value) {
  Byte b = Value;
  Write(&b, 1);
}

void TWriter::WriteListBegin() { WriteValue(vaList); }
void TWriter::WriteListEnd() { WriteValue(vaNull); }
void TWriter::WriteBoolean(Boolean Value) { WriteValue(Value ? vaTrue : vaFalse); }
// A single ASCII character goes as a one-byte vaString, which ReadChar reads back as a one-unit
// string.
void TWriter::WriteChar(Char Value) { WriteString(String(1, Value)); }
void TWriter::WriteWideChar(WideChar Value) { WriteString(String(1, Value)); }

void TWriter::WriteInteger(Int64 Value) {
  RawByteString b;
  form_values::AppendInteger(b, Value);
  WriteBytes(b);
}

// Always the ten-byte extended form: tag plus 10 bytes, 11 in all.
void TWriter::WriteFloat(double Value) {
  uint8_t ext[11];
  ext[0] = vaExtended;
  DoubleToExtended(Value, ext + 1);
  Write(ext, 11);
}

void TWriter::WriteSingle(Single Value) {
  RawByteString b(1, static_cast<char>(vaSingle));
  uint32_t bits;
  std::memcpy(&bits, &Value, 4);
  for (int i = 0; i < 4; ++i) b += static_cast<char>((bits >> (8 * i)) & 0xFF);
  WriteBytes(b);
}

namespace {
RawByteString Tagged64(TValueType Tag, uint64_t Bits) {
  RawByteString b(1, static_cast<char>(Tag));
  for (int i = 0; i < 8; ++i) b += static_cast<char>((Bits >> (8 * i)) & 0xFF);
  return b;
}
uint64_t DoubleBits(double D) {
  uint64_t bits;
  std::memcpy(&bits, &D, 8);
  return bits;
}
}  // namespace

void TWriter::WriteDouble(double Value) { WriteBytes(Tagged64(vaDouble, DoubleBits(Value))); }
void TWriter::WriteDate(TDateTime Value) { WriteBytes(Tagged64(vaDate, DoubleBits(Value))); }
// The raw value is the amount scaled by 10000, which ReadCurrency takes back exactly.
void TWriter::WriteCurrency(Currency Value) { WriteBytes(Tagged64(vaCurrency, static_cast<uint64_t>(Value.Raw()))); }

// Compared without regard to case, so "TRUE" is written as vaTrue and reads back as "True".
void TWriter::WriteIdent(const String& Ident) {
  if (SameText(Ident, u"False")) WriteValue(vaFalse);
  else if (SameText(Ident, u"True")) WriteValue(vaTrue);
  else if (SameText(Ident, u"nil")) WriteValue(vaNil);
  else if (SameText(Ident, u"Null")) WriteValue(vaNull);
  else {
    WriteValue(vaIdent);
    WriteStr(Ident);
  }
}

void TWriter::WriteStr(const String& Value) {
  RawByteString b;
  form_values::AppendShortString(b, UTF16ToUTF8(Value));
  WriteBytes(b);
}

void TWriter::WriteString(const String& Value) {
  RawByteString b;
  form_values::AppendString(b, Value);
  WriteBytes(b);
}

// Always UTF-16, whatever AppendString would have picked.
void TWriter::WriteWideString(const WideString& Value) {
  RawByteString b(1, static_cast<char>(vaWString));
  uint32_t n = static_cast<uint32_t>(Value.size());
  for (int i = 0; i < 4; ++i) b += static_cast<char>((n >> (8 * i)) & 0xFF);
  for (Char c : Value) {
    b += static_cast<char>(c & 0xFF);
    b += static_cast<char>(c >> 8);
  }
  WriteBytes(b);
}

void TWriter::WriteUTF8Str(const String& Value) {
  UTF8String u = UTF16ToUTF8(Value);
  RawByteString b(1, static_cast<char>(vaUTF8String));
  uint32_t n = static_cast<uint32_t>(u.size());
  for (int i = 0; i < 4; ++i) b += static_cast<char>((n >> (8 * i)) & 0xFF);
  WriteBytes(b + u);
}

// Names the set bits in ascending order and ends with an empty name; bits 5 give the names of
// ordinals 0 and 2.
void TWriter::WriteSet(const TTypeInfo* ElemType, Int64 Bits) {
  WriteValue(vaSet);
  for (int i = 0; i < 64; ++i)
    if ((static_cast<uint64_t>(Bits) >> i) & 1) WriteStr(GetEnumName(ElemType, i));
  WriteStr(String());
}

// Only the first dimension of an array is written, from its low bound to its high bound;
// ReadVariant rebuilds it zero-based.
void TWriter::WriteVariant(const Variant& Value) {
  if (VarIsArray(Value)) {
    WriteListBegin();
    for (Integer i = VarArrayLowBound(Value, 1), hi = VarArrayHighBound(Value, 1); i <= hi; ++i)
      WriteVariant(VarArrayGet(Value, {i}));
    WriteListEnd();
    return;
  }
  switch (VarType(Value) & varTypeMask) {
    case varEmpty: WriteValue(vaNil); break;
    case varNull: WriteValue(vaNull); break;
    case varOleStr:
    case varUString:
    case varString: WriteString(Value.AsString()); break;
    case varShortInt:
    case varByte:
    case varSmallint:
    case varWord:
    case varInteger:
    case varLongWord:
    case varInt64: WriteInteger(Value.AsInt64()); break;
    case varSingle: WriteSingle(static_cast<Single>(Value.AsDouble())); break;
    case varDouble: WriteFloat(Value.AsDouble()); break;
    case varCurrency: WriteCurrency(Value.AsCurrency()); break;
    case varDate: WriteDate(Value.AsDateTime()); break;
    case varBoolean: WriteBoolean(Value.AsBoolean()); break;
    // Variant types without a stream tag are refused.
    default: throw EWriteError(u"Invalid variant type");
  }
}

void TWriter::WriteSignature() { Write(FilerSignature, 4); }

// Without flags nothing is written, and the reader takes the next byte as the class name's length.
void TWriter::WritePrefix(Byte Flags, Integer AChildPos) {
  if (!Flags) return;
  Byte b = static_cast<Byte>(0xF0 | Flags);
  Write(&b, 1);
  if (Flags & ffChildPos) WriteInteger(AChildPos);
}

// FPropPath holds the sub-object prefix, so "Font." plus "Size" gives "Font.Size".
void TWriter::WritePropName(const String& PropName) { WriteStr(FPropPath + PropName); }

void TWriter::DefineProperty(const String& Name, TReaderProc, TWriterProc WriteData, Boolean HasData) {
  if (HasData && Assigned(WriteData)) {
    WritePropName(Name);
    WriteData(this);
  }
}

// The data is produced into memory first, because its length has to go before the bytes. The name
// is written only after WriteData has run.
void TWriter::DefineBinaryProperty(const String& Name, TStreamProc, TStreamProc WriteData, Boolean HasData) {
  if (!HasData || !Assigned(WriteData)) return;
  std::unique_ptr<TMemoryStream, TObjectFree> data(New<TMemoryStream>());
  WriteData(data.get());
  WritePropName(Name);
  WriteValue(vaBinary);
  uint32_t n = static_cast<uint32_t>(data->Size());
  Byte len[4];
  for (int i = 0; i < 4; ++i) len[i] = static_cast<Byte>((n >> (8 * i)) & 0xFF);
  Write(len, 4);
  if (n) Write(data->Memory(), static_cast<Integer>(n));
}

void TWriter::WriteRootComponent(TComponent* Root) { WriteDescendent(Root, nullptr); }

// FRootAncestor stays fixed for the whole write, while FAncestor follows the component or object
// currently being written.
void TWriter::WriteDescendent(TComponent* Root, TComponent* AAncestor) {
  FRootAncestor = AAncestor;
  FAncestor = AAncestor;
  FRoot = Root;
  FLookupRoot = Root;
  WriteSignature();
  WriteComponent(Root);
}

// csWriting is removed afterwards only if this call set it, so a nested write of the same
// component keeps it.
void TWriter::WriteComponent(TComponent* Component) {
  bool wasWriting = Component->ComponentState().Contains(csWriting);
  Component->FComponentState.Include(csWriting);
  Finally restore([&] {
    if (!wasWriting) Component->FComponentState.Exclude(csWriting);
  });
  Component->WriteState(this);
}

void TWriter::AddChildToWrite(TComponent* Child) { FChildren.push_back(Child); }

// An ancestor of another class is ignored. A component with an ancestor, other than the root, is
// marked inherited. Children are gathered into FChildren, which is saved and restored around
// GetChildren, so the child writes that follow (each gathering its own children) never mix lists.
// Each child is written against the root ancestor's component of the same name and class.
void TWriter::WriteData(TComponent* Instance) {
  TPersistent* ancestor = FAncestor;
  if (ancestor && ancestor->ClassType() != Instance->ClassType()) ancestor = nullptr;
  Byte flags = 0;
  if (ancestor && Instance != FRoot) flags |= ffInherited;
  if (Instance->ComponentState().Contains(csInline)) flags |= ffInline;
  WritePrefix(flags, 0);
  // A first byte of 0xF0 or more would read as a prefix.
  if (!flags && Instance->ClassName().size() >= 0xF0) throw EWriteError(u"Class name too long");
  WriteStr(Instance->ClassName());
  WriteStr(Instance->Name());
  FAncestor = ancestor;
  WriteProperties(Instance);
  WriteListEnd();
  if (!FIgnoreChildren) {
    std::vector<TComponent*> saved;
    saved.swap(FChildren);
    Instance->GetChildren(TGetChildProc(this, &TWriter::AddChildToWrite), FRoot);
    std::vector<TComponent*> children;
    children.swap(FChildren);
    FChildren.swap(saved);
    auto* ancestorComp = static_cast<TComponent*>(ancestor);
    for (TComponent* child : children) {
      // The child's ancestor is the ancestor's component of the same name.
      TComponent* childAncestor = nullptr;
      if (ancestorComp && FRootAncestor && !child->Name().empty()) {
        childAncestor = FRootAncestor->FindComponent(child->Name());
        if (childAncestor && childAncestor->ClassType() != child->ClassType()) childAncestor = nullptr;
      }
      FAncestor = childAncestor;
      WriteComponent(child);
    }
  }
  FAncestor = ancestor;
  WriteListEnd();
}

// Published properties whose stored test passes come first, then the ones DefineProperties
// declares.
void TWriter::WriteProperties(TPersistent* Instance) {
  for (const TPropInfo* p : GetPropList(Instance))
    if (IsStoredProp(Instance, p)) WriteProperty(Instance, p);
  Instance->DefineProperties(this);
}

// The lookup root itself and the components it owns go by their own name; others go as
// "Owner.Name". An empty result means the reference is not written at all. ResolveReference reads
// back all three forms.
String TWriter::ReferenceName(TComponent* Value) {
  if (Value == FLookupRoot) return Value->Name();
  if (Value->Owner() == FLookupRoot) return Value->Name();
  if (Value->Owner() && !Value->Owner()->Name().empty() && !Value->Name().empty())
    return Value->Owner()->Name() + u"." + Value->Name();
  return String();
}

// Each collection is written in full by a separate writer without an ancestor, and the bytes are
// compared. B's references are named against the root ancestor so that the same component gives
// the same name on both sides.
Boolean TWriter::CollectionsEqual(TCollection* A, TCollection* B) {
  // Both written in full, each with its own root for the reference names.
  auto bytesOf = [](TCollection* C, TComponent* Root) {
    std::unique_ptr<TMemoryStream, TObjectFree> s(New<TMemoryStream>());
    std::unique_ptr<TWriter, TObjectFree> w(New<TWriter>(s.get(), 1024));
    w->FRoot = Root;
    w->FLookupRoot = Root;
    w->WriteCollection(C);
    return std::string(static_cast<const char*>(s->Memory()), static_cast<size_t>(s->Size()));
  };
  return bytesOf(A, FLookupRoot) == bytesOf(B, FRootAncestor ? FRootAncestor : FLookupRoot);
}

// Item properties are written without the enclosing path prefix. Each item is compared with the
// ancestor collection's item at the same index when it is of the same class.
void TWriter::WriteCollection(TCollection* Value) {
  WriteValue(vaCollection);
  auto* ancestorColl = Is<TCollection>(FAncestor) ? static_cast<TCollection*>(FAncestor) : nullptr;
  String savedPath = FPropPath;
  TPersistent* savedAncestor = FAncestor;
  {
    Finally restore([&] {
      FPropPath = savedPath;
      FAncestor = savedAncestor;
    });
    FPropPath.clear();
    for (Integer i = 0; Value && i < Value->Count(); ++i) {
      WriteListBegin();
      TCollectionItem* item = Value->Items(i);
      FAncestor = ancestorColl && i < ancestorColl->Count() ? ancestorColl->Items(i) : nullptr;
      if (FAncestor && FAncestor->ClassType() != item->ClassType()) FAncestor = nullptr;
      WriteProperties(item);
      WriteListEnd();
    }
  }
  WriteListEnd();
}

// Properties with no type or getter are never written, and neither are properties without a setter
// unless they are class properties. Each value is compared with the ancestor's when there is one,
// otherwise with the property's default; an equal value writes nothing.
void TWriter::WriteProperty(TPersistent* Instance, const TPropInfo* PropInfo) {
  const TTypeInfo* type = PropInfo->PropType;
  if (!type || !PropInfo->Getter) return;
  TTypeKind kind = type->Kind;
  if (!PropInfo->Setter && kind != tkClass) return;
  TPersistent* ancestor = FAncestor;
  if (ancestor && ancestor->ClassType() != Instance->ClassType()) ancestor = nullptr;
  switch (kind) {
    case tkInteger:
    case tkChar:
    case tkWChar:
    case tkEnumeration:
    case tkSet: {
      Int64 v = GetOrdProp(Instance, PropInfo);
      if (ancestor ? v == GetOrdProp(ancestor, PropInfo) : IsDefaultPropertyValue(Instance, PropInfo)) return;
      WritePropName(PropInfo->Name);
      if (kind == tkInteger) {
        // A Cardinal is written as its 32 bits, as the platform does (above
        // 2^31 as a negative Integer); the reader takes both forms.
        Integer bits = static_cast<Integer>(static_cast<Cardinal>(v));
        String ident;
        TIntToIdent map = FindIntToIdent(type);
        if (map && map(bits, ident)) WriteIdent(ident);
        else WriteInteger(bits);
      } else if (kind == tkChar || kind == tkWChar) {
        WriteChar(static_cast<Char>(v));
      } else if (kind == tkEnumeration) {
        // Booleans are written as the bare vaTrue/vaFalse tags rather than as identifiers.
        if (type == TypeInfo<bool>()) WriteBoolean(v != 0);
        else WriteIdent(GetEnumName(type, static_cast<Integer>(v)));
      } else {
        WriteSet(type->CompType, v);
      }
      break;
    }
    case tkInt64: {
      Int64 v = GetInt64Prop(Instance, PropInfo);
      if (ancestor ? v == GetInt64Prop(ancestor, PropInfo) : IsDefaultPropertyValue(Instance, PropInfo)) return;
      WritePropName(PropInfo->Name);
      WriteInteger(v);
      break;
    }
    case tkFloat: {
      if (IsCurrencyProp(PropInfo)) {
        Currency v = GetCurrencyProp(Instance, PropInfo);
        if (ancestor ? v == GetCurrencyProp(ancestor, PropInfo) : IsDefaultPropertyValue(Instance, PropInfo)) return;
        WritePropName(PropInfo->Name);
        WriteCurrency(v);
        break;
      }
      double v = GetFloatProp(Instance, PropInfo);
      if (ancestor ? v == GetFloatProp(ancestor, PropInfo) : IsDefaultPropertyValue(Instance, PropInfo)) return;
      WritePropName(PropInfo->Name);
      if (type->FloatType == ftSingle) WriteSingle(static_cast<Single>(v));
      else if (IsDateType(type)) WriteDate(v);
      else WriteFloat(v);
      break;
    }
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString: {
      String v = GetStrProp(Instance, PropInfo);
      if (ancestor ? v == GetStrProp(ancestor, PropInfo) : IsDefaultPropertyValue(Instance, PropInfo)) return;
      WritePropName(PropInfo->Name);
      if (kind == tkWString) WriteWideString(v);
      else WriteString(v);
      break;
    }
    case tkMethod: {
      TMethod m = GetMethodProp(Instance, PropInfo);
      // Handler names are looked up on the lookup root's class; a handler not found there counts
      // as unassigned.
      String name = Assigned(m) && FLookupRoot ? MethodName(FLookupRoot->ClassType(), m.Code) : String();
      String ancestorName;
      bool ancestorAssigned = false;
      if (ancestor) {
        TMethod am = GetMethodProp(ancestor, PropInfo);
        ancestorAssigned = Assigned(am);
        if (ancestorAssigned && FRootAncestor) ancestorName = MethodName(FRootAncestor->ClassType(), am.Code);
      }
      // An unassigned handler is written as nil only when the ancestor has one, to clear it.
      if (name.empty()) {
        if (!ancestorAssigned) return;
        WritePropName(PropInfo->Name);
        WriteValue(vaNil);
      } else {
        if (ancestorAssigned && SameText(name, ancestorName)) return;
        WritePropName(PropInfo->Name);
        WriteIdent(name);
      }
      break;
    }
    case tkVariant: {
      Variant v = GetVariantProp(Instance, PropInfo);
      if (ancestor) {
        Variant av = GetVariantProp(ancestor, PropInfo);
        bool same = false;
        try {
          // Comparing variants of mismatched content may throw, and a throw counts as different.
          same = VarType(v) == VarType(av) && (VarIsClear(v) || VarIsNull(v) || v == av);
        } catch (const Exception&) {
        }
        if (same) return;
      } else if (IsDefaultPropertyValue(Instance, PropInfo)) {
        return;
      }
      WritePropName(PropInfo->Name);
      WriteVariant(v);
      break;
    }
    case tkClass: {
      TObject* obj = GetObjectProp(Instance, PropInfo);
      TObject* ancestorObj = ancestor ? GetObjectProp(ancestor, PropInfo) : nullptr;
      // A component, or nil in a writable property, is a reference; other objects are filled in
      // place below.
      if (Is<TComponent>(obj) || (!obj && PropInfo->Setter)) {
        // A reference to a component, written by name.
        if (!PropInfo->Setter) return;
        auto* comp = static_cast<TComponent*>(obj);
        String name = comp ? ReferenceName(comp) : String();
        // A reference that cannot be named is left out.
        if (comp && name.empty()) return;
        if (ancestor) {
          auto* ac = Is<TComponent>(ancestorObj) ? static_cast<TComponent*>(ancestorObj) : nullptr;
          // An ancestor reference owned by the root ancestor, or the root ancestor itself, goes by
          // plain name to match how the descendant names its own components.
          String an = ac ? (ac->Owner() == FRootAncestor || ac == FRootAncestor ? ac->Name() : ReferenceName(ac))
                         : String();
          if (!comp && !ac) return;
          if (comp && ac && SameText(name, an)) return;
        } else if (!comp) {
          return;
        }
        WritePropName(PropInfo->Name);
        if (comp) WriteIdent(name);
        else WriteValue(vaNil);
      } else if (Is<TCollection>(obj)) {
        auto* coll = static_cast<TCollection*>(obj);
        auto* ac = Is<TCollection>(ancestorObj) ? static_cast<TCollection*>(ancestorObj) : nullptr;
        // With an ancestor, the collection is left out only when it equals the ancestor's; without
        // one, only when it is empty.
        if (ancestor ? (ac && CollectionsEqual(coll, ac)) : coll->Count() == 0) return;
        WritePropName(PropInfo->Name);
        TPersistent* saved = FAncestor;
        Finally restore([&] { FAncestor = saved; });
        FAncestor = ac;
        WriteCollection(coll);
      } else if (Is<TPersistent>(obj)) {
        // A sub-object: its properties inline, named Prop.Sub.
        String savedPath = FPropPath;
        TPersistent* saved = FAncestor;
        Finally restore([&] {
          FPropPath = savedPath;
          FAncestor = saved;
        });
        // Nested sub-objects stack their prefixes, for example "Font.Style." for an object inside
        // Font.
        FPropPath = FPropPath + PropInfo->Name + u".";
        FAncestor = Is<TPersistent>(ancestorObj) ? static_cast<TPersistent*>(ancestorObj) : nullptr;
        WriteProperties(static_cast<TPersistent*>(obj));
      }
      break;
    }
    default:
      break;
  }
}

// --- Stream helpers -----------------------------------------------------------

TComponent* ReadComponentFromStream(TStream* Stream, TComponent* Instance) {
  // The reader is freed on every path; ReadRootComponent creates the root when Instance is nil.
  std::unique_ptr<TReader, TObjectFree> reader(New<TReader>(Stream, 4096));
  return reader->ReadRootComponent(Instance);
}

void WriteComponentToStream(TStream* Stream, TComponent* Instance) { WriteDescendentToStream(Stream, Instance, nullptr); }

// The writer is freed on every path; a nil Ancestor writes every non-default value.
void WriteDescendentToStream(TStream* Stream, TComponent* Instance, TComponent* Ancestor) {
  std::unique_ptr<TWriter, TObjectFree> writer(New<TWriter>(Stream, 4096));
  writer->WriteDescendent(Instance, Ancestor);
}
