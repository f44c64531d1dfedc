/*
 * Tests the value type registry and every registered value type's slot operations: storing,
 * loading, comparing, streaming, text slots, validation and default texts. Values live in TSlots
 * buffers, whose second slot sits one byte off alignment, and the type's ReleaseData frees both
 * slots when the fixture dies. Stream tests pair a TvlWriter and a TvlReader over one
 * TMemoryStream, and SignedStream decides whether they work in Unicode form. Tests that switch the
 * system locale end by setting Turkish.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <memory>
#include <vector>

#include "lib/data/vlValueTypes.h"
#include "lib/foundation/vlVariants.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/FMTBcd.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/SqlTimSt.h"
#include "platform/rtl/Variants.h"

namespace {

using TStreamPtr = std::unique_ptr<TMemoryStream, TObjectFree>;

// Two value slots inside one buffer, the second one byte off alignment, as
// record buffers pack them.
class TSlots {
 public:
  // Slot A starts at offset 0 and slot B at 65, so the buffer is 2 * 64 + 1 = 129 bytes. It is
  // zero-filled, so both slots start unset. Each type's ValueSize must fit in 64 bytes; the
  // largest checked here is FMTBcd at 34.
  explicit TSlots(TvlValueTypeClass AType) : Type(AType), Bytes(2 * 64 + 1, 0) {}
  // Both slots are released even when a test filled only one, so ReleaseData must accept an
  // all-zero, never-set slot.
  ~TSlots() {
    Type->ReleaseData(A());
    Type->ReleaseData(B());
  }
  void* A() { return Bytes.data(); }
  // Slot B starts at an odd offset, so every type must read and write its value without relying on
  // alignment.
  void* B() { return Bytes.data() + 65; }
  TvlValueTypeClass Type;
  std::vector<Byte> Bytes;
};

// A stream for a writer: with the Unicode signature (followed by a byte that
// the writer overwrites, since the signature test needs more than six bytes
// left) or empty.
TStreamPtr SignedStream(Boolean Unicode) {
  TStreamPtr Stream(New<TMemoryStream>());
  // Seven bytes go in: the six signature characters and the literal's terminating zero, which is
  // the extra byte the writer overwrites.
  if (Unicode) Stream->WriteBuffer("NBUFMT", 7);
  // Rewinding means the writer finds the signature at the start; for the empty stream this changes
  // nothing.
  Stream->SetPosition(0);
  return Stream;
}

TvlValueTypeClass Registered(const char16_t* Caption) {
  // A failed lookup is recorded as a test failure, but the empty class is still returned to the
  // caller.
  TvlValueTypeClass C = vlGetValueTypeRegistry()->ItemByCaption(Caption);
  EXPECT_TRUE(C.Class() != nullptr) << "no value type";
  return C;
}

// The registry holds exactly fourteen types in this order. Caption lookup is case-sensitive, so
// "string" finds nothing. Registering a class that is already present leaves the count at 14. Of
// the three classes checked, only DateTime and SQLTimeStamp count as date types.
TEST(vlValueTypes, RegistryHoldsTheFourteenInOrder) {
  const char16_t* Captions[] = {u"String",  u"WideString",   u"Smallint", u"Integer",  u"Word",
                                u"Boolean", u"Float",        u"Currency", u"DateTime", u"LargeInt",
                                u"FMTBcd",  u"SQLTimeStamp", u"Variant",  u"Object"};
  TvlValueTypeClassList* R = vlGetValueTypeRegistry();
  ASSERT_EQ(R->Count(), 14);
  for (Integer I = 0; I < 14; ++I) EXPECT_EQ(R->Items(I)->Caption(), Captions[I]);
  EXPECT_TRUE(R->ItemByCaption(u"string").Class() == nullptr);
  EXPECT_TRUE(R->ItemByCaption(u"String").Class() == TvlStringValueType::StaticClass());
  R->RegisterItem(ClassOf<TvlStringValueType>());
  EXPECT_EQ(R->Count(), 14);
  EXPECT_TRUE(vlIsDateValueTypeClass(ClassOf<TvlDateTimeValueType>()));
  EXPECT_TRUE(vlIsDateValueTypeClass(ClassOf<TvlSQLTimeStampValueType>()));
  EXPECT_FALSE(vlIsDateValueTypeClass(ClassOf<TvlFloatValueType>()));
}

// Each row names a registered type, and its Low value must sort before its High value once both
// are stored in slots.
struct TTypeCase {
  const char16_t* Caption;
  TVarType VarType;  // 0: the custom code, checked apart
  Integer Size;
  Variant Low, High;
  Boolean IsString;
};

// Low goes into slot A and High into slot B. Loading each slot must give back an equal variant,
// and CompareData must order A before B in both directions and find A equal to itself. In the
// table, "A" sorts before "a", the integer 1 sorts before the text "z", and INT64_MIN sorts before
// INT64_MAX.
TEST(vlValueTypes, StoreLoadAndCompareEveryType) {
  const TTypeCase Cases[] = {
      {u"String", varUString, sizeof(void*), Variant(String(u"a")), Variant(String(u"b")), true},
      {u"WideString", varOleStr, sizeof(void*), Variant(String(u"A")), Variant(String(u"a")), true},
      {u"Smallint", varSmallint, 2, Variant(SmallInt(-32768)), Variant(SmallInt(32767)), false},
      {u"Integer", varInteger, 4, Variant(Integer(-1)), Variant(Integer(2147483647)), false},
      {u"Word", varWord, 2, Variant(Word(0)), Variant(Word(65535)), false},
      {u"Boolean", varBoolean, 1, Variant(true), Variant(false), false},  // True = -1 comes first
      {u"Float", varDouble, 8, Variant(-0.5), Variant(0.25), false},
      {u"Currency", varCurrency, 8, Variant(Currency::FromRaw(-1)), Variant(Currency::FromRaw(1)), false},
      {u"DateTime", varDate, 8, VarFromDateTime(100.5), VarFromDateTime(100.75), false},
      {u"LargeInt", varInt64, 8, Variant(Int64(INT64_MIN)), Variant(Int64(INT64_MAX)), false},
      {u"FMTBcd", 0, 34, VarFMTBcdCreate(StrToBcd(u"-12")), VarFMTBcdCreate(StrToBcd(u"3")), false},
      {u"SQLTimeStamp", 0, 16, VarSQLTimeStampCreate(TSQLTimeStamp{2020, 1, 2, 3, 4, 5, 6}),
       VarSQLTimeStampCreate(TSQLTimeStamp{2020, 1, 2, 3, 4, 5, 7}), false},
      {u"Variant", varVariant, sizeof(void*), Variant(1), Variant(String(u"z")), false},
  };
  for (const TTypeCase& C : Cases) {
    SCOPED_TRACE(std::string(C.Caption, C.Caption + std::char_traits<char16_t>::length(C.Caption)));
    TvlValueTypeClass T = Registered(C.Caption);
    // FMTBcd and SQLTimeStamp have 0 in the table, so their custom variant codes are not compared
    // here.
    if (C.VarType != 0) {
      EXPECT_EQ(T->GetVarType(), C.VarType);
    }
    EXPECT_EQ(T->ValueSize(), C.Size);
    EXPECT_EQ(T->IsString(), C.IsString);
    TSlots S(T);
    T->StoreValue(S.A(), C.Low);
    T->StoreValue(S.B(), C.High);
    EXPECT_EQ(vlCompareVariants(T->GetValue(S.A()), C.Low), 0);
    EXPECT_EQ(vlCompareVariants(T->LoadValue(S.B()), C.High), 0);
    EXPECT_LT(T->CompareData(S.A(), S.B()), 0);
    EXPECT_GT(T->CompareData(S.B(), S.A()), 0);
    EXPECT_EQ(T->CompareData(S.A(), S.A()), 0);
    // Copies of the slot addresses go to PrepareValueBuffer. CompareValues then works on what it
    // left in them and must also put Low before High.
    const void* P1 = S.A();
    const void* P2 = S.B();
    T->PrepareValueBuffer(P1);
    T->PrepareValueBuffer(P2);
    EXPECT_LT(T->CompareValues(P1, P2), 0);
  }
}

// Only each row's Low value is used. It is written and read back twice, first into a stream
// without the signature and then into one that has it.
TEST(vlValueTypes, StreamRoundTripInBothPayloadKinds) {
  const TTypeCase Cases[] = {
      {u"String", 0, 0, Variant(String(u"Kontör")), Variant(), true},
      {u"WideString", 0, 0, Variant(String(u"ğ€")), Variant(), true},
      {u"Smallint", 0, 0, Variant(SmallInt(-3)), Variant(), false},
      {u"Integer", 0, 0, Variant(Integer(-70000)), Variant(), false},
      {u"Word", 0, 0, Variant(Word(65000)), Variant(), false},
      {u"Boolean", 0, 0, Variant(true), Variant(), false},
      {u"Float", 0, 0, Variant(0.1), Variant(), false},
      {u"Currency", 0, 0, Variant(Currency::FromRaw(123456789)), Variant(), false},
      {u"DateTime", 0, 0, VarFromDateTime(45000.123), Variant(), false},
      {u"LargeInt", 0, 0, Variant(Int64(-5000000000LL)), Variant(), false},
      {u"FMTBcd", 0, 0, VarFMTBcdCreate(StrToBcd(u"123456789012345678901")), Variant(), false},
      {u"SQLTimeStamp", 0, 0, VarSQLTimeStampCreate(TSQLTimeStamp{1999, 12, 31, 23, 59, 58, 0}), Variant(),
       false},
      {u"Variant", 0, 0, VarArrayOf({Variant(1), Variant(String(u"x"))}), Variant(), false},
  };
  for (Boolean Unicode : {false, true}) {
    for (const TTypeCase& C : Cases) {
      SCOPED_TRACE(std::string(C.Caption, C.Caption + std::char_traits<char16_t>::length(C.Caption)));
      TvlValueTypeClass T = Registered(C.Caption);
      TSlots S(T);
      T->StoreValue(S.A(), C.Low);
      TStreamPtr Stream = SignedStream(Unicode);
      // The writer decides its form from the stream it is given, so IsUnicode must match whether
      // SignedStream wrote the signature.
      std::unique_ptr<TvlWriter, TObjectFree> W(New<TvlWriter>(Stream.get()));
      EXPECT_EQ(W->IsUnicode(), Unicode);
      T->WriteValueTo(S.A(), W.get());
      Stream->WriteBuffer("\x7F", 1);  // a guard byte: each value reads exactly its own bytes
      Stream->SetPosition(0);
      std::unique_ptr<TvlReader, TObjectFree> R(New<TvlReader>(Stream.get()));
      EXPECT_EQ(R->IsUnicode(), Unicode);
      // The reader reopens the same stream from position 0, so it must see the same signature
      // decision the writer made.
      T->ReadValueFrom(S.B(), R.get());
      EXPECT_EQ(R->ReadByte(), 0x7F);
      // The value read back into the unaligned slot B must compare equal to the original in slot
      // A.
      EXPECT_EQ(T->CompareData(S.A(), S.B()), 0);
    }
  }
}

// An unset string slot loads as Null and sorts before the empty string. A stored number comes back
// as its text, "42", typed varUString. ReleaseData returns the slot to Null.
TEST(vlValueTypes, StringFormsAndNilSlots) {
  TvlValueTypeClass T = ClassOf<TvlStringValueType>();
  TSlots S(T);
  EXPECT_TRUE(VarIsNull(T->LoadValue(S.A())));
  T->StoreValue(S.B(), Variant(String()));
  EXPECT_LT(T->CompareData(S.A(), S.B()), 0);  // never set sorts before ""
  EXPECT_EQ(T->CompareData(S.A(), S.A()), 0);
  T->StoreValue(S.B(), Variant(42));
  EXPECT_EQ(T->LoadValue(S.B()).AsString(), u"42");
  EXPECT_EQ(VarType(T->LoadValue(S.B())), varUString);
  T->ReleaseData(S.B());
  EXPECT_TRUE(VarIsNull(T->LoadValue(S.B())));

  // The ANSI stream form of a non-Unicode stream, the wide form otherwise.
  T->StoreValue(S.A(), Variant(String(u"ab")));
  TStreamPtr Stream(New<TMemoryStream>());
  std::unique_ptr<TvlWriter, TObjectFree> W(New<TvlWriter>(Stream.get()));
  T->WriteValueTo(S.A(), W.get());
  ClassOf<TvlWideStringValueType>()->WriteValueTo(S.A(), W.get());
  // Fourteen bytes: the expected sum reads as a four-byte length and two one-byte characters from
  // the String type, then a four-byte length and two two-byte units from the WideString type.
  EXPECT_EQ(Stream->Size(), 4 + 2 + 4 + 4);
}

// Text slots are plain pointers held outside value buffers. An empty pointer reads as "", and a
// second StoreText replaces the first text.
TEST(vlValueTypes, TextSlots) {
  TvlValueTypeClass T = ClassOf<TvlIntegerValueType>();
  void* Slot = nullptr;
  EXPECT_EQ(T->GetStoredText(&Slot), u"");
  T->StoreText(&Slot, u"first");
  T->StoreText(&Slot, u"second");
  EXPECT_EQ(T->GetStoredText(&Slot), u"second");
  for (Boolean Unicode : {false, true}) {
    TStreamPtr Stream = SignedStream(Unicode);
    std::unique_ptr<TvlWriter, TObjectFree> W(New<TvlWriter>(Stream.get()));
    T->WriteTextTo(&Slot, W.get());
    // In Unicode form this is the six signature bytes, a four-byte length and six two-byte units
    // for "second". Otherwise it is a four-byte length and six one-byte characters.
    EXPECT_EQ(Stream->Size(), (Unicode ? 6 + 4 + 12 : 4 + 6));
    EXPECT_EQ(W->IsUnicode(), Unicode);
    Stream->SetPosition(0);
    std::unique_ptr<TvlReader, TObjectFree> R(New<TvlReader>(Stream.get()));
    void* Back = nullptr;
    T->ReadTextFrom(&Back, R.get());
    EXPECT_EQ(T->GetStoredText(&Back), u"second");
    // ReleaseText frees the text and sets the pointer back to nullptr.
    T->ReleaseText(&Back);
    EXPECT_EQ(Back, nullptr);
  }
  T->ReleaseText(&Slot);
  EXPECT_EQ(Slot, nullptr);
}

// IsValueValid takes the variant by reference. A value it accepts is converted to the type's
// variant type, while a value it rejects keeps its own type. For example, 1 << 40 does not fit
// Integer and 70000 does not fit Smallint. Null is valid and stays Null.
TEST(vlValueTypes, IsValueValid) {
  struct {
    const char16_t* Caption;
    Variant Value;
    Boolean Valid;
    TVarType After;
  } Cases[] = {
      {u"Integer", Variant(String(u"12")), true, varInteger},
      {u"Integer", Variant(String(u"abc")), false, varUString},
      {u"Integer", Variant(Int64(1) << 40), false, varInt64},
      {u"Integer", Null(), true, varNull},
      {u"Smallint", Variant(70000), false, varInteger},
      {u"Float", Variant(String(u"abc")), false, varUString},
      {u"Boolean", Variant(1), true, varBoolean},
      {u"Variant", Variant(String(u"abc")), true, varUString},
      {u"String", Variant(5), true, varUString},
      {u"DateTime", Variant(String(u"nonsense")), false, varUString},
  };
  for (auto& C : Cases) {
    Variant V = C.Value;
    // On failure the message shows the input's variant type code.
    EXPECT_EQ(Registered(C.Caption)->IsValueValid(V), C.Valid) << static_cast<int>(VarType(C.Value));
    EXPECT_EQ(VarType(V), C.After);
  }
  Variant V = String(u"12");
  ASSERT_TRUE(ClassOf<TvlIntegerValueType>()->IsValueValid(V));
  EXPECT_EQ(V.AsInteger(), 12);
  Variant Bcd = String(u"1.5");
  // "1.5" is parsed under EnglishUS, where '.' is the decimal separator, and is accepted as an
  // FMTBcd variant.
  SetSystemLocale(TSystemLocale::EnglishUS);
  EXPECT_TRUE(ClassOf<TvlFMTBcdValueType>()->IsValueValid(Bcd));
  EXPECT_TRUE(VarIsFMTBcd(Bcd));
  SetSystemLocale(TSystemLocale::Turkish);
}

TEST(vlValueTypes, DefaultTexts) {
  SetSystemLocale(TSystemLocale::EnglishUS);
  Byte Buffer[64] = {};
  ClassOf<TvlBooleanValueType>()->StoreValue(Buffer, Variant(true));
  // The true value stored through StoreValue leaves 1 in the slot's first byte.
  EXPECT_EQ(Buffer[0], 1);
  EXPECT_EQ(ClassOf<TvlBooleanValueType>()->DefaultText(Buffer), u"True");
  ClassOf<TvlFloatValueType>()->StoreValue(Buffer, Variant(2.5));
  EXPECT_EQ(ClassOf<TvlFloatValueType>()->DefaultText(Buffer), u"2.5");
  ClassOf<TvlFMTBcdValueType>()->StoreValue(Buffer, VarFMTBcdCreate(StrToBcd(u"-1.50")));
  EXPECT_EQ(ClassOf<TvlFMTBcdValueType>()->DefaultText(Buffer), u"-1.5");
  ClassOf<TvlDateTimeValueType>()->StoreValue(Buffer, VarFromDateTime(2.0));
  // With day 0 as 12/30/1899, 2.0 is 1/1/1900, and the zero time part adds no text.
  EXPECT_EQ(ClassOf<TvlDateTimeValueType>()->DefaultText(Buffer), u"1/1/1900");
  // The base value type gives empty text and loads Null whatever the buffer holds.
  EXPECT_EQ(ClassOf<TvlValueType>()->DefaultText(Buffer), u"");
  EXPECT_TRUE(VarIsNull(ClassOf<TvlValueType>()->LoadValue(Buffer)));
  // The integer types at their ends, in a slot off alignment, under both
  // locales: the text the loaded value's variant gives.
  struct TIntCase {
    const char16_t* Caption;
    Variant Value;
    const char16_t* Text;
  };
  const TIntCase IntCases[] = {
      {u"Smallint", Variant(SmallInt(-32768)), u"-32768"},
      {u"Smallint", Variant(SmallInt(32767)), u"32767"},
      {u"Smallint", Variant(SmallInt(-1)), u"-1"},
      {u"Integer", Variant(Integer(-2147483647 - 1)), u"-2147483648"},
      {u"Integer", Variant(Integer(2147483647)), u"2147483647"},
      {u"Integer", Variant(Integer(0)), u"0"},
      {u"Word", Variant(Word(65535)), u"65535"},
      {u"Word", Variant(Word(0)), u"0"},
      {u"LargeInt", Variant(Int64(INT64_MIN)), u"-9223372036854775808"},
      {u"LargeInt", Variant(Int64(INT64_MAX)), u"9223372036854775807"},
      {u"LargeInt", Variant(Int64(-1)), u"-1"},
  };
  // Each integer is stored in the unaligned slot B under both locales. Its default text must equal
  // VarToStr of the loaded variant, with no separators at the extremes.
  for (TSystemLocale Locale : {TSystemLocale::EnglishUS, TSystemLocale::Turkish}) {
    SetSystemLocale(Locale);
    for (const TIntCase& C : IntCases) {
      SCOPED_TRACE(UTF16ToUTF8(C.Caption) + " " + UTF16ToUTF8(C.Text));
      TvlValueTypeClass T = Registered(C.Caption);
      TSlots S(T);
      T->StoreValue(S.B(), C.Value);
      EXPECT_EQ(T->DefaultText(S.B()), C.Text);
      EXPECT_EQ(T->DefaultText(S.B()), VarToStr(T->LoadValue(S.B())));
    }
  }
  // Floats and dates write their text straight from the slot: the text the
  // loaded variant gives, or the same refusal, for ends, fractions, dates
  // out of range and values that are no number, under both locales.
  const double Doubles[] = {0.0, -0.0, 2.5, -1.0 / 3, 1e-7, 123456789012345678.0, 1e300, 45000.5,
                            -693593.5, 2958465.99999, 2958466.0, 1e7, -1e7,
                            std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
  for (TSystemLocale Locale : {TSystemLocale::EnglishUS, TSystemLocale::Turkish}) {
    SetSystemLocale(Locale);
    for (TvlValueTypeClass T : {TvlValueTypeClass(ClassOf<TvlFloatValueType>()),
                                TvlValueTypeClass(ClassOf<TvlDateTimeValueType>())})
      for (double D : Doubles) {
        SCOPED_TRACE(UTF16ToUTF8(T->ClassName()) + " " + std::to_string(D));
        TSlots S(T);
        // The raw bytes bypass StoreValue, so values such as -0.0, infinity, NaN and dates outside
        // the valid range reach the slot unchanged.
        std::memcpy(S.B(), &D, sizeof D);
        String Long, Short;
        Boolean LongFailed = false, ShortFailed = false;
        // Both paths must throw an Exception for the same inputs; on failure both texts stay
        // empty, so the equality check still holds.
        try {
          Long = VarToStr(T->LoadValue(S.B()));
        } catch (const Exception&) {
          LongFailed = true;
        }
        try {
          Short = T->DefaultText(S.B());
        } catch (const Exception&) {
          ShortFailed = true;
        }
        EXPECT_EQ(ShortFailed, LongFailed);
        EXPECT_EQ(Short, Long);
      }
  }
  // A text slot's text is its text itself; an unset slot's is empty.
  for (const char16_t* Caption : {u"String", u"WideString"}) {
    // An unset text slot gives "". A stored empty string and a stored text containing Turkish
    // letters must come back exactly as stored.
    TvlValueTypeClass T = Registered(Caption);
    TSlots S(T);
    EXPECT_EQ(T->DefaultText(S.A()), u"");
    for (const String& Text : {String(), String(u"İzmir Karşıyaka")}) {
      T->StoreValue(S.A(), Variant(Text));
      EXPECT_EQ(T->DefaultText(S.A()), Text);
      EXPECT_EQ(T->DefaultText(S.A()), VarToStr(T->LoadValue(S.A())));
    }
  }
  // An object slot's text is the variant's (the object's address as a
  // number), not that of its first four bytes as an integer.
  TvlValueTypeClass Obj = ClassOf<TvlObjectValueType>();
  TSlots S(Obj);
  TObject* O = New<TObject>();
  // The object's address is stored as an Int64. S's destructor later releases slot A, which frees
  // the object, as the next test describes.
  Obj->StoreValue(S.A(), Variant(static_cast<Int64>(reinterpret_cast<intptr_t>(O))));
  EXPECT_EQ(Obj->DefaultText(S.A()), IntToStr(static_cast<Int64>(reinterpret_cast<intptr_t>(O))));
  SetSystemLocale(TSystemLocale::Turkish);
}

// An object slot is pointer-sized and loads back its address as an Int64. It writes no bytes, so
// reading from the empty stream leaves slot B at 0. ReleaseData frees the object and clears the
// slot to 0.
TEST(vlValueTypes, ObjectSlotsOwnTheirObjectAndStreamNothing) {
  TvlValueTypeClass T = ClassOf<TvlObjectValueType>();
  EXPECT_EQ(T->Caption(), u"Object");
  EXPECT_EQ(T->ValueSize(), static_cast<Integer>(sizeof(void*)));
  TSlots S(T);
  TObject* Obj = New<TObject>();
  T->StoreValue(S.A(), Variant(static_cast<Int64>(reinterpret_cast<intptr_t>(Obj))));
  EXPECT_EQ(T->LoadValue(S.A()).AsInt64(), reinterpret_cast<intptr_t>(Obj));
  TStreamPtr Stream(New<TMemoryStream>());
  std::unique_ptr<TvlWriter, TObjectFree> W(New<TvlWriter>(Stream.get()));
  T->WriteValueTo(S.A(), W.get());
  EXPECT_EQ(Stream->Size(), 0);
  std::unique_ptr<TvlReader, TObjectFree> R(New<TvlReader>(Stream.get()));
  T->ReadValueFrom(S.B(), R.get());
  EXPECT_EQ(T->LoadValue(S.B()).AsInt64(), 0);
  T->ReleaseData(S.A());  // frees the object (the sanitizer would see a leak otherwise)
  EXPECT_EQ(T->LoadValue(S.A()).AsInt64(), 0);
}

// A never-set variant slot sorts before a stored Null, and the text "abc" sorts after the integer
// 5 in both directions.
TEST(vlValueTypes, VariantSlots) {
  TvlValueTypeClass T = ClassOf<TvlVariantValueType>();
  TSlots S(T);
  EXPECT_TRUE(VarIsNull(T->LoadValue(S.A())));
  T->StoreValue(S.B(), Null());
  EXPECT_LT(T->CompareData(S.A(), S.B()), 0);  // nil before any value, Null included
  T->StoreValue(S.A(), Variant(String(u"abc")));
  T->StoreValue(S.B(), Variant(5));
  EXPECT_GT(T->CompareData(S.A(), S.B()), 0);
  EXPECT_LT(T->CompareData(S.B(), S.A()), 0);
}

}  // namespace
