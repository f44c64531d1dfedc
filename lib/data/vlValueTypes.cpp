/*
 * Defines the value types that keep one value in a slot of a record buffer, each knowing its slot
 * size, how to load the slot as a Variant, store a Variant into it, read and write it through a
 * TvlReader or TvlWriter, give its text and compare two slots. Fixed-width types hold the value
 * itself in the slot, while String and WideString hold a pointer to a TvlSlotText, the Variant
 * type a pointer to a heap Variant and the Object type an object pointer. Comparison goes in two
 * steps: PrepareValueBuffer or CompareData turns a slot into what CompareValues takes (the slot
 * itself, a text or a Variant holder), so CompareValues of pointer types must never be given raw
 * slots. The base class also keeps a separate text slot holding a heap String. A registry of value
 * type classes is filled at unit startup, emptied in reverse at shutdown and searched by caption.
 */
#include "lib/data/vlValueTypes.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "lib/foundation/vlVariants.h"
#include "platform/classes/Lists.h"
#include "platform/classes/ModuleInit.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FMTBcd.h"
#include "platform/rtl/VariantTexts.h"
#include "platform/rtl/SqlTimSt.h"
#include "platform/rtl/Variants.h"

CL_IMPLEMENT_CLASS(TvlValueType)
CL_IMPLEMENT_CLASS(TvlStringValueType)
CL_IMPLEMENT_CLASS(TvlWideStringValueType)
CL_IMPLEMENT_CLASS(TvlSmallintValueType)
CL_IMPLEMENT_CLASS(TvlIntegerValueType)
CL_IMPLEMENT_CLASS(TvlWordValueType)
CL_IMPLEMENT_CLASS(TvlBooleanValueType)
CL_IMPLEMENT_CLASS(TvlFloatValueType)
CL_IMPLEMENT_CLASS(TvlCurrencyValueType)
CL_IMPLEMENT_CLASS(TvlDateTimeValueType)
CL_IMPLEMENT_CLASS(TvlLargeIntValueType)
CL_IMPLEMENT_CLASS(TvlFMTBcdValueType)
CL_IMPLEMENT_CLASS(TvlSQLTimeStampValueType)
CL_IMPLEMENT_CLASS(TvlVariantValueType)
CL_IMPLEMENT_CLASS(TvlObjectValueType)
CL_IMPLEMENT_CLASS(TvlValueTypeClassList)

namespace {

// Slots may sit anywhere in a record buffer: read and write them bytewise.
template <typename T>
T Load(const void* Buffer) {
  T Value;
  std::memcpy(&Value, Buffer, sizeof(T));
  return Value;
}

template <typename T>
void Store(void* Buffer, T Value) {
  std::memcpy(Buffer, &Value, sizeof(T));
}

// Three-way result from operator< alone; for doubles a NaN against anything gives 0, as neither
// side is less.
template <typename T>
Integer Order(T A, T B) {
  return A < B ? -1 : (B < A ? 1 : 0);
}

// Only failed casts and overflows count as a value that does not convert; callers rethrow any
// other EVariantError.
Boolean IsConversionError(const Exception& E) {
  return dynamic_cast<const EVariantTypeCastError*>(&E) || dynamic_cast<const EVariantOverflowError*>(&E);
}

// The value converted to a standard type for a fixed-width slot; Null and
// Empty store the zero of the slot. The slots' StoreValue read a value of
// their own type directly (no converted copy: loads store many values).
Variant Converted(const Variant& Value, TVarType AVarType) {
  // VarAsType throws on a failed conversion before any Store call runs, so the slot keeps its old
  // bytes when a value does not convert.
  if (VarIsNull(Value) || VarIsEmpty(Value)) return VarAsType(Variant(0), AVarType);
  return VarAsType(Value, AVarType);
}

// The base class's text slot holds a String pointer, nil until the first StoreText.
String* StringHolder(const void* Slot) { return Load<String*>(Slot); }
// The Variant type's slot holds a Variant pointer, nil until the first StoreValue.
Variant* VariantHolder(const void* Slot) { return Load<Variant*>(Slot); }

// Created on first use by vlGetValueTypeRegistry and freed by Shutdown.
TvlValueTypeClassList* gRegistry = nullptr;

// Startup registers these in this order and Shutdown unregisters them in reverse.
const TvlValueTypeClass kRegistered[] = {
    ClassOf<TvlStringValueType>(),   ClassOf<TvlWideStringValueType>(), ClassOf<TvlSmallintValueType>(),
    ClassOf<TvlIntegerValueType>(),  ClassOf<TvlWordValueType>(),       ClassOf<TvlBooleanValueType>(),
    ClassOf<TvlFloatValueType>(),    ClassOf<TvlCurrencyValueType>(),   ClassOf<TvlDateTimeValueType>(),
    ClassOf<TvlLargeIntValueType>(), ClassOf<TvlFMTBcdValueType>(),     ClassOf<TvlSQLTimeStampValueType>(),
    ClassOf<TvlVariantValueType>(),  ClassOf<TvlObjectValueType>(),
};

// Goes through vlGetValueTypeRegistry so the registry exists even when nothing asked for it
// earlier; RegisterItem skips a class already listed.
void Startup() {
  for (const TvlValueTypeClass& C : kRegistered) vlGetValueTypeRegistry()->RegisterItem(C);
}

void Shutdown() {
  // Nothing to undo when the registry was never created.
  if (!gRegistry) return;
  for (size_t I = std::size(kRegistered); I-- > 0;) gRegistry->UnregisterItem(kRegistered[I]);
  FreeAndNil(gRegistry);
}

}  // namespace

CL_UNIT_STEPS(vlValueTypes, &Startup, &Shutdown);

// --- TvlValueType ----------------------------------------------------------------------

// --- TvlSlotText ---------------------------------------------------------------------

size_t TvlSlotText::BytesFor(size_t ALength) {
  // FLength packs the length with the kOnHeap and kShared bits (see Place), so the length must
  // stay below kShared. The block is the header plus the characters with no terminator: a length
  // of 3 needs sizeof(TvlSlotText) + 6 bytes.
  if (ALength >= kShared) throw EInvalidOperation(u"Text too long for a value slot");
  return sizeof(TvlSlotText) + ALength * sizeof(Char);
}

TvlSlotText* TvlSlotText::Place(void* AMemory, std::u16string_view AText, Boolean AOnHeap, Boolean AShared) {
  // The header is built in the caller's memory, which must hold BytesFor(AText.size()) bytes; the
  // characters go right after it, at T + 1.
  auto* T = ::new (AMemory) TvlSlotText;
  T->FLength = static_cast<Cardinal>(AText.size()) | (AOnHeap ? kOnHeap : 0) | (AShared ? kShared : 0);
  // An empty text copies nothing, so its data pointer is never passed to memcpy.
  if (!AText.empty()) std::memcpy(T + 1, AText.data(), AText.size() * sizeof(Char));
  return T;
}

TvlSlotText* TvlSlotText::NewOnHeap(std::u16string_view AText) {
  // Taken with malloc so that FreeOnHeap can give it back with free; the kOnHeap bit set by Place
  // is what lets FreeOnHeap tell such a text from one placed elsewhere.
  void* P = std::malloc(BytesFor(AText.size()));
  if (!P) throw std::bad_alloc();
  return Place(P, AText, true);
}

void TvlSlotText::FreeOnHeap(const TvlSlotText* AText) {
  // Nil and texts without the kOnHeap bit are left alone.
  if (AText && AText->OnHeap()) std::free(const_cast<TvlSlotText*>(AText));
}

const TvlSlotText* vlLoadSlotText(const void* ASlot) { return Load<const TvlSlotText*>(ASlot); }
void vlStoreSlotText(void* ASlot, const TvlSlotText* AText) { Store<const TvlSlotText*>(ASlot, AText); }

// Compares the slots as they are; types whose slot holds a pointer override this to pass what it
// points to.
Integer TvlValueType::CompareData(const void* Buffer1, const void* Buffer2) const {
  return CompareValues(Buffer1, Buffer2);
}

void TvlValueType::ReleaseData(void* Buffer) const {}

void TvlValueType::ReleaseText(void* Buffer) const {
  // The slot is cleared after the delete so a later StoreText allocates a new holder and a second
  // release deletes nil.
  delete StringHolder(Buffer);
  Store<String*>(Buffer, nullptr);
}

// No slot bytes for the base type.
Integer TvlValueType::ValueSize() const { return 0; }

Variant TvlValueType::LoadValue(const void* Buffer) const { return Null(); }

// Goes through the type's own LoadValue; a value with no text form gives an empty string, while
// other variant errors propagate.
String TvlValueType::DefaultText(const void* Buffer) const {
  try {
    return VarToStr(LoadValue(Buffer));
  } catch (const EVariantError& E) {
    if (!IsConversionError(E)) throw;
    return String();
  }
}

// A slot with no holder yet reads as an empty string.
String TvlValueType::GetStoredText(const void* TextBuffer) const {
  String* Holder = StringHolder(TextBuffer);
  return Holder ? *Holder : String();
}

void TvlValueType::ReadValueFrom(void* Buffer, TvlReader* AReader) const {
  // The value comes as a variant and goes through the type's own StoreValue, with its conversion
  // rules.
  StoreValue(Buffer, AReader->ReadVariant());
}

void TvlValueType::ReadTextFrom(void* TextBuffer, TvlReader* AReader) const {
  // A Unicode stream holds a wide string; otherwise an ANSI string is read and converted.
  StoreText(TextBuffer,
            AReader->IsUnicode() ? AReader->ReadWideString() : AnsiToString(AReader->ReadAnsiString()));
}

void TvlValueType::StoreValue(void* Buffer, const Variant& Value) const {}

void TvlValueType::StoreText(void* TextBuffer, const String& Text) const {
  String* Holder = StringHolder(TextBuffer);
  // The first store allocates the holder; later stores assign into it.
  if (!Holder) {
    Store<String*>(TextBuffer, new String(Text));
  } else {
    *Holder = Text;
  }
}

void TvlValueType::WriteValueTo(const void* Buffer, TvlWriter* AWriter) const {
  AWriter->WriteVariant(LoadValue(Buffer));
}

void TvlValueType::WriteTextTo(const void* TextBuffer, TvlWriter* AWriter) const {
  if (AWriter->IsUnicode())
    AWriter->WriteWideString(GetStoredText(TextBuffer));
  else
    AWriter->WriteAnsiString(GetStoredText(TextBuffer));
}

// Strips the class name down for display and for ItemByCaption: TvlWideStringValueType gives
// WideString, the 9 characters of the suffix going from the end.
String TvlValueType::Caption() const {
  String Result = ClassName();
  if (Result.starts_with(u"Tvl")) Result.erase(0, 3);
  if (Result.ends_with(u"ValueType")) Result.erase(Result.size() - 9);
  return Result;
}

// Loads both slots through the type's LoadValue and compares the variants.
Integer TvlValueType::CompareValues(const void* P1, const void* P2) const {
  return vlCompareVariants(LoadValue(P1), LoadValue(P2));
}

Variant TvlValueType::GetValue(const void* Buffer) const { return LoadValue(Buffer); }

TVarType TvlValueType::GetVarType() const { return varVariant; }

// Value is converted in place to the type's variant type; Null, and any value for a type of
// varVariant, passes unchanged. False only when the conversion fails by cast or overflow.
Boolean TvlValueType::IsValueValid(Variant& Value) const {
  if (VarIsNull(Value) || GetVarType() == varVariant) return true;
  try {
    Value = VarAsType(Value, GetVarType());
    return true;
  } catch (const EVariantError& E) {
    if (!IsConversionError(E)) throw;
    return false;
  }
}

Boolean TvlValueType::IsString() const { return false; }

// The slot pointer stays as it is, which is what the base CompareValues reads.
void TvlValueType::PrepareValueBuffer(const void*& P) const {}

// --- String and WideString ---------------------------------------------------------

Integer TvlStringValueType::CompareData(const void* Buffer1, const void* Buffer2) const {
  // CompareValues takes texts, not slots, so both pointers are loaded first.
  return CompareValues(vlLoadSlotText(Buffer1), vlLoadSlotText(Buffer2));
}

void TvlStringValueType::ReleaseData(void* Buffer) const {
  // A text of the storage's blocks is the storage's to release.
  TvlSlotText::FreeOnHeap(vlLoadSlotText(Buffer));
  // A nil slot reads as Null in LoadValue.
  vlStoreSlotText(Buffer, nullptr);
}

// The slot holds only the text pointer; the characters live elsewhere.
Integer TvlStringValueType::ValueSize() const { return sizeof(TvlSlotText*); }

Variant TvlStringValueType::LoadValue(const void* Buffer) const {
  const TvlSlotText* T = vlLoadSlotText(Buffer);
  // A nil pointer is Null; otherwise the characters are copied into a UnicodeString variant.
  if (!T) return Null();
  return Variant(String(T->View()));
}

String TvlStringValueType::DefaultText(const void* Buffer) const {
  // No text gives an empty string, with no variant made.
  const TvlSlotText* T = vlLoadSlotText(Buffer);
  return T ? String(T->View()) : String();
}

void TvlStringValueType::ReadValueFrom(void* Buffer, TvlReader* AReader) const {
  // Stored as a string variant, never Null: an empty string read back stores an empty text, not a
  // nil slot.
  StoreValue(Buffer,
             AReader->IsUnicode() ? AReader->ReadWideString() : AnsiToString(AReader->ReadAnsiString()));
}

void TvlStringValueType::StoreValue(void* Buffer, const Variant& Value) const {
  if (VarIsNull(Value)) {
    ReleaseData(Buffer);
    return;
  }
  // Converted before the old text goes: a value that does not convert
  // leaves the slot as it was.
  const String Text = VarToStr(Value);
  // Every store makes a new heap text, even for unchanged content; the old text is freed only
  // after the new one exists.
  TvlSlotText* T = TvlSlotText::NewOnHeap(Text);
  ReleaseData(Buffer);
  vlStoreSlotText(Buffer, T);
}

// Stores a copy as StoreValue does; Value itself is not changed.
void TvlStringValueType::TakeValue(void* Buffer, Variant& Value) const { StoreValue(Buffer, Value); }

void TvlStringValueType::WriteValueTo(const void* Buffer, TvlWriter* AWriter) const {
  const TvlSlotText* T = vlLoadSlotText(Buffer);
  // No text is written as an empty string, so it reads back as an empty text, not Null.
  const String Text = T ? String(T->View()) : String();
  if (AWriter->IsUnicode())
    AWriter->WriteWideString(Text);
  else
    AWriter->WriteAnsiString(Text);
}

// Takes text pointers, as CompareData and PrepareValueBuffer give them. A nil text (Null) comes
// before any text, the empty one included, and texts order by their UTF-16 code units, as
// TvlTextRanks orders them: "Z" (0x5A) comes before "a" (0x61).
Integer TvlStringValueType::CompareValues(const void* P1, const void* P2) const {
  auto* S1 = static_cast<const TvlSlotText*>(P1);
  auto* S2 = static_cast<const TvlSlotText*>(P2);
  if (!S1 || !S2) return S1 ? 1 : (S2 ? -1 : 0);
  const int R = S1->View().compare(S2->View());
  // Folds compare's sign into -1, 0 or 1.
  return R < 0 ? -1 : (R > 0 ? 1 : 0);
}

TVarType TvlStringValueType::GetVarType() const { return varUString; }
Boolean TvlStringValueType::IsString() const { return true; }
// Turns a slot pointer into its text pointer for CompareValues.
void TvlStringValueType::PrepareValueBuffer(const void*& P) const { P = vlLoadSlotText(P); }

Variant TvlWideStringValueType::LoadValue(const void* Buffer) const {
  const TvlSlotText* T = vlLoadSlotText(Buffer);
  if (!T) return Null();
  // The same text slot as String, handed out as an OLE string variant.
  return VarAsType(Variant(String(T->View())), varOleStr);
}

void TvlWideStringValueType::ReadValueFrom(void* Buffer, TvlReader* AReader) const {
  // Always a wide string whatever the stream's Unicode setting, matching WriteValueTo below.
  StoreValue(Buffer, AReader->ReadWideString());
}

void TvlWideStringValueType::WriteValueTo(const void* Buffer, TvlWriter* AWriter) const {
  const TvlSlotText* T = vlLoadSlotText(Buffer);
  AWriter->WriteWideString(T ? String(T->View()) : String());
}

TVarType TvlWideStringValueType::GetVarType() const { return varOleStr; }

// --- Fixed-width types ---------------------------------------------------------

Integer TvlSmallintValueType::ValueSize() const { return sizeof(SmallInt); }
Variant TvlSmallintValueType::LoadValue(const void* Buffer) const { return Variant(Load<SmallInt>(Buffer)); }
// The text of the value without a variant between (the same as VarToStr).
String TvlSmallintValueType::DefaultText(const void* Buffer) const { return IntToStr(Int64(Load<SmallInt>(Buffer))); }
void TvlSmallintValueType::ReadValueFrom(void* Buffer, TvlReader* AReader) const {
  Store<SmallInt>(Buffer, AReader->ReadSmallInt());
}
void TvlSmallintValueType::StoreValue(void* Buffer, const Variant& Value) const {
  // Null and Empty store 0.
  Store<SmallInt>(Buffer, static_cast<SmallInt>(Converted(Value, varSmallint).AsInteger()));
}
void TvlSmallintValueType::WriteValueTo(const void* Buffer, TvlWriter* AWriter) const {
  AWriter->WriteSmallInt(Load<SmallInt>(Buffer));
}
Integer TvlSmallintValueType::CompareValues(const void* P1, const void* P2) const {
  // The difference of two SmallInts fits an Integer (from -65535 to 65535), so its sign gives the
  // order.
  return Load<SmallInt>(P1) - Load<SmallInt>(P2);
}
TVarType TvlSmallintValueType::GetVarType() const { return varSmallint; }

Integer TvlIntegerValueType::ValueSize() const { return sizeof(Integer); }
Variant TvlIntegerValueType::LoadValue(const void* Buffer) const { return Variant(Load<Integer>(Buffer)); }
String TvlIntegerValueType::DefaultText(const void* Buffer) const { return IntToStr(Int64(Load<Integer>(Buffer))); }
void TvlIntegerValueType::ReadValueFrom(void* Buffer, TvlReader* AReader) const {
  Store<Integer>(Buffer, AReader->ReadInteger());
}
void TvlIntegerValueType::StoreValue(void* Buffer, const Variant& Value) const {
  // A variant already of varInteger is read directly, with no converted copy; Boolean, Float,
  // DateTime and LargeInt take the same shortcut for their own types.
  Store<Integer>(Buffer, Value.VType() == varInteger ? Value.AsInteger() : Converted(Value, varInteger).AsInteger());
}
void TvlIntegerValueType::WriteValueTo(const void* Buffer, TvlWriter* AWriter) const {
  AWriter->WriteInteger(Load<Integer>(Buffer));
}
Integer TvlIntegerValueType::CompareValues(const void* P1, const void* P2) const {
  return Order(Load<Integer>(P1), Load<Integer>(P2));
}
TVarType TvlIntegerValueType::GetVarType() const { return varInteger; }

Integer TvlWordValueType::ValueSize() const { return sizeof(Word); }
Variant TvlWordValueType::LoadValue(const void* Buffer) const { return Variant(Load<Word>(Buffer)); }
String TvlWordValueType::DefaultText(const void* Buffer) const { return IntToStr(Int64(Load<Word>(Buffer))); }
void TvlWordValueType::ReadValueFrom(void* Buffer, TvlReader* AReader) const {
  Store<Word>(Buffer, AReader->ReadWord());
}
void TvlWordValueType::StoreValue(void* Buffer, const Variant& Value) const {
  Store<Word>(Buffer, static_cast<Word>(Converted(Value, varWord).AsInteger()));
}
void TvlWordValueType::WriteValueTo(const void* Buffer, TvlWriter* AWriter) const {
  AWriter->WriteWord(Load<Word>(Buffer));
}
Integer TvlWordValueType::CompareValues(const void* P1, const void* P2) const {
  // Both values widened before subtracting, so 0 - 65535 gives -65535 rather than wrapping.
  return static_cast<Integer>(Load<Word>(P1)) - static_cast<Integer>(Load<Word>(P2));
}
TVarType TvlWordValueType::GetVarType() const { return varWord; }

// One byte, written only as 0 or 1.
Integer TvlBooleanValueType::ValueSize() const { return 1; }
Variant TvlBooleanValueType::LoadValue(const void* Buffer) const { return Variant(Load<Byte>(Buffer) != 0); }
String TvlBooleanValueType::DefaultText(const void* Buffer) const {
  return Load<Byte>(Buffer) != 0 ? u"True" : u"False";
}
void TvlBooleanValueType::ReadValueFrom(void* Buffer, TvlReader* AReader) const {
  Store<Byte>(Buffer, AReader->ReadBoolean() ? 1 : 0);
}
void TvlBooleanValueType::StoreValue(void* Buffer, const Variant& Value) const {
  Store<Byte>(Buffer, (Value.VType() == varBoolean ? Value.AsBoolean() : Converted(Value, varBoolean).AsBoolean()) ? 1 : 0);
}
void TvlBooleanValueType::WriteValueTo(const void* Buffer, TvlWriter* AWriter) const {
  AWriter->WriteBoolean(Load<Byte>(Buffer) != 0);
}
Integer TvlBooleanValueType::CompareValues(const void* P1, const void* P2) const {
  // As numbers, True = -1: True before False.
  return static_cast<Integer>(Load<Byte>(P2) != 0) - static_cast<Integer>(Load<Byte>(P1) != 0);
}
TVarType TvlBooleanValueType::GetVarType() const { return varBoolean; }

Integer TvlFloatValueType::ValueSize() const { return sizeof(Double); }
Variant TvlFloatValueType::LoadValue(const void* Buffer) const { return Variant(Load<Double>(Buffer)); }
// A double variant's text, written straight from the slot (no variant made per cell shown).
String TvlFloatValueType::DefaultText(const void* Buffer) const { return FloatToStr(Load<Double>(Buffer)); }
void TvlFloatValueType::ReadValueFrom(void* Buffer, TvlReader* AReader) const {
  Store<Double>(Buffer, AReader->ReadFloat());
}
void TvlFloatValueType::StoreValue(void* Buffer, const Variant& Value) const {
  Store<Double>(Buffer, Value.VType() == varDouble ? Value.AsDouble() : Converted(Value, varDouble).AsDouble());
}
void TvlFloatValueType::WriteValueTo(const void* Buffer, TvlWriter* AWriter) const {
  AWriter->WriteFloat(Load<Double>(Buffer));
}
Integer TvlFloatValueType::CompareValues(const void* P1, const void* P2) const {
  return Order(Load<Double>(P1), Load<Double>(P2));
}
TVarType TvlFloatValueType::GetVarType() const { return varDouble; }

// Currency is kept as its raw Int64 and ordered by it.
Integer TvlCurrencyValueType::ValueSize() const { return sizeof(Int64); }
Variant TvlCurrencyValueType::LoadValue(const void* Buffer) const {
  return Variant(Currency::FromRaw(Load<Int64>(Buffer)));
}
void TvlCurrencyValueType::ReadValueFrom(void* Buffer, TvlReader* AReader) const {
  Store<Int64>(Buffer, AReader->ReadCurrency().Raw());
}
void TvlCurrencyValueType::StoreValue(void* Buffer, const Variant& Value) const {
  Store<Int64>(Buffer, Converted(Value, varCurrency).AsCurrency().Raw());
}
void TvlCurrencyValueType::WriteValueTo(const void* Buffer, TvlWriter* AWriter) const {
  AWriter->WriteCurrency(Currency::FromRaw(Load<Int64>(Buffer)));
}
Integer TvlCurrencyValueType::CompareValues(const void* P1, const void* P2) const {
  return Order(Load<Int64>(P1), Load<Int64>(P2));
}
TVarType TvlCurrencyValueType::GetVarType() const { return varCurrency; }

Integer TvlDateTimeValueType::ValueSize() const { return sizeof(Double); }
Variant TvlDateTimeValueType::LoadValue(const void* Buffer) const {
  // The date is kept as a double and handed out as a date variant.
  return VarFromDateTime(Load<Double>(Buffer));
}
// A date variant's text, written straight from the slot (no variant made per cell shown).
String TvlDateTimeValueType::DefaultText(const void* Buffer) const { return DateTimeToStr(Load<Double>(Buffer)); }
void TvlDateTimeValueType::ReadValueFrom(void* Buffer, TvlReader* AReader) const {
  Store<Double>(Buffer, AReader->ReadDateTime());
}
void TvlDateTimeValueType::StoreValue(void* Buffer, const Variant& Value) const {
  Store<Double>(Buffer, Value.VType() == varDate ? Value.AsDateTime() : Converted(Value, varDate).AsDateTime());
}
void TvlDateTimeValueType::WriteValueTo(const void* Buffer, TvlWriter* AWriter) const {
  AWriter->WriteDateTime(Load<Double>(Buffer));
}
Integer TvlDateTimeValueType::CompareValues(const void* P1, const void* P2) const {
  // Dates order as their doubles.
  return Order(Load<Double>(P1), Load<Double>(P2));
}
TVarType TvlDateTimeValueType::GetVarType() const { return varDate; }

Integer TvlLargeIntValueType::ValueSize() const { return sizeof(Int64); }
Variant TvlLargeIntValueType::LoadValue(const void* Buffer) const { return Variant(Load<Int64>(Buffer)); }
String TvlLargeIntValueType::DefaultText(const void* Buffer) const { return IntToStr(Int64(Load<Int64>(Buffer))); }
void TvlLargeIntValueType::ReadValueFrom(void* Buffer, TvlReader* AReader) const {
  Store<Int64>(Buffer, AReader->ReadLargeInt());
}
void TvlLargeIntValueType::StoreValue(void* Buffer, const Variant& Value) const {
  Store<Int64>(Buffer, Value.VType() == varInt64 ? Value.AsInt64() : Converted(Value, varInt64).AsInt64());
}
void TvlLargeIntValueType::WriteValueTo(const void* Buffer, TvlWriter* AWriter) const {
  AWriter->WriteLargeInt(Load<Int64>(Buffer));
}
Integer TvlLargeIntValueType::CompareValues(const void* P1, const void* P2) const {
  return Order(Load<Int64>(P1), Load<Int64>(P2));
}
TVarType TvlLargeIntValueType::GetVarType() const { return varInt64; }

// --- FMTBcd and SQL time stamp ----------------------------------------------------------

Integer TvlFMTBcdValueType::ValueSize() const { return sizeof(TBcd); }
// The TBcd is kept by value in the slot.
Variant TvlFMTBcdValueType::LoadValue(const void* Buffer) const {
  return VarFMTBcdCreate(Load<TBcd>(Buffer));
}
String TvlFMTBcdValueType::DefaultText(const void* Buffer) const { return BcdToStr(Load<TBcd>(Buffer)); }
void TvlFMTBcdValueType::StoreValue(void* Buffer, const Variant& Value) const {
  // Null and Empty store a Bcd zero.
  Store<TBcd>(Buffer, VarIsNull(Value) || VarIsEmpty(Value) ? IntegerToBcd(0) : VarToBcd(Value));
}
Integer TvlFMTBcdValueType::CompareValues(const void* P1, const void* P2) const {
  // The order is BcdCompare's.
  return BcdCompare(Load<TBcd>(P1), Load<TBcd>(P2));
}
TVarType TvlFMTBcdValueType::GetVarType() const { return VarFMTBcd(); }

Integer TvlSQLTimeStampValueType::ValueSize() const { return sizeof(TSQLTimeStamp); }
Variant TvlSQLTimeStampValueType::LoadValue(const void* Buffer) const {
  return VarSQLTimeStampCreate(Load<TSQLTimeStamp>(Buffer));
}
void TvlSQLTimeStampValueType::StoreValue(void* Buffer, const Variant& Value) const {
  Store<TSQLTimeStamp>(Buffer,
                       VarIsNull(Value) || VarIsEmpty(Value) ? NullSQLTimeStamp : VarToSQLTimeStamp(Value));
}
Integer TvlSQLTimeStampValueType::CompareValues(const void* P1, const void* P2) const {
  // Fields compare from the most significant down; each of these differences is small enough for
  // an Integer, so its sign gives the order.
  const auto A = Load<TSQLTimeStamp>(P1), B = Load<TSQLTimeStamp>(P2);
  if (A.Year != B.Year) return A.Year - B.Year;
  if (A.Month != B.Month) return A.Month - B.Month;
  if (A.Day != B.Day) return A.Day - B.Day;
  if (A.Hour != B.Hour) return A.Hour - B.Hour;
  if (A.Minute != B.Minute) return A.Minute - B.Minute;
  if (A.Second != B.Second) return A.Second - B.Second;
  // Fractions are unsigned 32-bit: the difference may not fit an Integer.
  const Int64 D = static_cast<Int64>(A.Fractions) - B.Fractions;
  // Clamped to keep the sign: Fractions of 4,000,000,000 against 0 gives D = 4e9, above INT32_MAX,
  // so INT32_MAX is returned.
  return D > INT32_MAX ? INT32_MAX : (D < INT32_MIN ? INT32_MIN : static_cast<Integer>(D));
}
TVarType TvlSQLTimeStampValueType::GetVarType() const { return VarSQLTimeStamp(); }

// --- Variant ------------------------------------------------------------------------

Integer TvlVariantValueType::CompareData(const void* Buffer1, const void* Buffer2) const {
  // CompareValues takes the holders, so both are loaded from the slots first.
  return CompareValues(VariantHolder(Buffer1), VariantHolder(Buffer2));
}

void TvlVariantValueType::ReleaseData(void* Buffer) const {
  // The slot is cleared after the delete, so LoadValue then gives Null and a later store allocates
  // anew.
  delete VariantHolder(Buffer);
  Store<Variant*>(Buffer, nullptr);
}

Integer TvlVariantValueType::ValueSize() const { return sizeof(Variant*); }

Variant TvlVariantValueType::LoadValue(const void* Buffer) const {
  Variant* Holder = VariantHolder(Buffer);
  // No holder reads as Null.
  return Holder ? *Holder : Null();
}

void TvlVariantValueType::StoreValue(void* Buffer, const Variant& Value) const {
  Variant* Holder = VariantHolder(Buffer);
  // The first store allocates the holder; a Null value is kept in it as a held Null rather than
  // releasing it.
  if (!Holder)
    Store<Variant*>(Buffer, new Variant(Value));
  else
    *Holder = Value;
}

Integer TvlVariantValueType::CompareValues(const void* P1, const void* P2) const {
  auto* V1 = static_cast<const Variant*>(P1);
  auto* V2 = static_cast<const Variant*>(P2);
  // A nil holder comes before any held variant; two nil holders are equal.
  if (!V1 || !V2) return V1 ? 1 : (V2 ? -1 : 0);
  return vlCompareVariants(*V1, *V2);
}

// Turns a slot pointer into its holder for CompareValues.
void TvlVariantValueType::PrepareValueBuffer(const void*& P) const { P = VariantHolder(P); }

// --- Object ----------------------------------------------------------------------------

void TvlObjectValueType::ReleaseData(void* Buffer) const {
  // The slot owns the object it points to: it is freed with the slot's data.
  TObject* Obj = Load<TObject*>(Buffer);
  Free(Obj);
  Store<TObject*>(Buffer, nullptr);
}

Integer TvlObjectValueType::ValueSize() const { return sizeof(TObject*); }

Variant TvlObjectValueType::LoadValue(const void* Buffer) const {
  // Hands out the pointer's integer value as an Int64 variant.
  return Variant(static_cast<Int64>(reinterpret_cast<intptr_t>(Load<TObject*>(Buffer))));
}
String TvlObjectValueType::DefaultText(const void* Buffer) const { return TvlValueType::DefaultText(Buffer); }

void TvlObjectValueType::ReadValueFrom(void* Buffer, TvlReader* AReader) const {}

void TvlObjectValueType::StoreValue(void* Buffer, const Variant& Value) const {
  // The reverse of LoadValue: an Int64 taken back as a pointer, with Null and Empty giving nil.
  Store<TObject*>(Buffer,
                  reinterpret_cast<TObject*>(static_cast<intptr_t>(Converted(Value, varInt64).AsInt64())));
}

void TvlObjectValueType::WriteValueTo(const void* Buffer, TvlWriter* AWriter) const {}

Integer TvlObjectValueType::CompareValues(const void* P1, const void* P2) const {
  // Objects order by address.
  return Order(reinterpret_cast<intptr_t>(Load<TObject*>(P1)),
               reinterpret_cast<intptr_t>(Load<TObject*>(P2)));
}

TVarType TvlObjectValueType::GetVarType() const { return varInt64; }

// --- Registry ---------------------------------------------------------------------------

void TvlValueTypeClassList::Create() {
  // The list holds metaclass pointers, one per registered class.
  inherited::Create();
  FItems = New<TList>();
}

void TvlValueTypeClassList::Destroy() {
  FreeAndNil(FItems);
  inherited::Destroy();
}

void TvlValueTypeClassList::RegisterItem(TvlValueTypeClass AValueTypeClass) {
  Pointer P = const_cast<TMetaClass*>(AValueTypeClass.Class());
  // A class already listed is not added again.
  if (FItems->IndexOf(P) < 0) FItems->Add(P);
}

void TvlValueTypeClassList::UnregisterItem(TvlValueTypeClass AValueTypeClass) {
  FItems->Remove(const_cast<TMetaClass*>(AValueTypeClass.Class()));
}

TvlValueTypeClass TvlValueTypeClassList::ItemByCaption(const String& ACaption) const {
  // A linear search by Caption; the first match wins, and nullptr comes back when no class
  // matches.
  for (Integer I = 0; I < Count(); ++I)
    if (Items(I)->Caption() == ACaption) return Items(I);
  return nullptr;
}

Integer TvlValueTypeClassList::Count() const { return FItems->Count(); }

TvlValueTypeClass TvlValueTypeClassList::Items(Integer Index) const {
  // The stored pointers are the metaclasses RegisterItem added.
  return TvlValueTypeClass(static_cast<TClass>(FItems->Items(Index)));
}

TvlValueTypeClassList* vlGetValueTypeRegistry() {
  // Created on first call; Shutdown frees it and sets it back to nil.
  if (!gRegistry) gRegistry = New<TvlValueTypeClassList>();
  return gRegistry;
}

Boolean vlIsDateValueTypeClass(TvlValueTypeClass AValueTypeClass) {
  // Only these two exact classes count as dates; subclasses do not match.
  return AValueTypeClass.Class() == TvlDateTimeValueType::StaticClass() ||
         AValueTypeClass.Class() == TvlSQLTimeStampValueType::StaticClass();
}
