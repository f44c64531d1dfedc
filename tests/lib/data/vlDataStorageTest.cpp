#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lib/data/vlDataStorage.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Variants.h"

// Copies one value between records (a ReadRecordFrom procedure).
class TCopier : public TObject {
  CL_CLASS(TCopier, TObject)
 public:
  TvlDataStorage* Storage{};
  void Copy(TvlValueDef* D, Integer From, Integer To, TvlValueDefReader*) {
    Storage->SetValue(To, D, Storage->GetValue(From, D));
  }
};
CL_IMPLEMENT_CLASS(TCopier)

namespace {

using TStreamPtr = std::unique_ptr<TMemoryStream, TObjectFree>;
using TStoragePtr = std::unique_ptr<TvlDataStorage, TObjectFree>;
using TBytes = std::vector<Byte>;

TBytes Bytes(TMemoryStream* S) {
  const Byte* P = static_cast<const Byte*>(S->Memory());
  return TBytes(P, P + S->Size());
}

TBytes Signed(std::initializer_list<Byte> Tail) {
  TBytes R = {'N', 'B', 'U', 'F', 'M', 'T'};
  R.insert(R.end(), Tail);
  return R;
}

TBytes WriteRecord(TvlDataStorage* S, Integer Index) {
  TStreamPtr Stream(New<TMemoryStream>());
  S->WriteData(Index, Stream.get());
  return Bytes(Stream.get());
}

void ReadRecord(TvlDataStorage* S, Integer Index, const TBytes& Data) {
  TStreamPtr Stream(New<TMemoryStream>());
  Stream->WriteBuffer(Data.data(), static_cast<Integer>(Data.size()));
  Stream->SetPosition(0);
  S->ReadData(Index, Stream.get());
}

// One definition of each streamed kind, a value, and the record's bytes
// (not Null: flag 0, then the value's form).
TEST(vlDataStorage, RecordStreamBytesPerValueType) {
  struct TCase {
    TvlValueTypeClass Type;
    Variant Value;
    TBytes Form;
  } Cases[] = {
      {ClassOf<TvlIntegerValueType>(), Variant(-2), {0xFE, 0xFF, 0xFF, 0xFF}},
      {ClassOf<TvlSmallintValueType>(), Variant(SmallInt(258)), {0x02, 0x01}},
      {ClassOf<TvlWordValueType>(), Variant(Word(0xABCD)), {0xCD, 0xAB}},
      {ClassOf<TvlBooleanValueType>(), Variant(true), {0x01}},
      {ClassOf<TvlLargeIntValueType>(), Variant(Int64(0x0102030405060708LL)),
       {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01}},
      {ClassOf<TvlCurrencyValueType>(), Variant(Currency(1)), {0x10, 0x27, 0, 0, 0, 0, 0, 0}},
      {ClassOf<TvlFloatValueType>(), Variant(1.5), {0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x3F}},
      {ClassOf<TvlDateTimeValueType>(), VarFromDateTime(2.0), {0, 0, 0, 0, 0, 0, 0, 0x40}},
      {ClassOf<TvlStringValueType>(), Variant(String(u"ab")), {2, 0, 0, 0, 'a', 0, 'b', 0}},
      {ClassOf<TvlWideStringValueType>(), Variant(String(u"\u0130")), {1, 0, 0, 0, 0x30, 0x01}},
      {ClassOf<TvlVariantValueType>(), Variant(7), {0x02, 7}},  // the tagged form of a small integer
  };
  for (const TCase& C : Cases) {
    const String Name = C.Type->ClassName();
    SCOPED_TRACE(std::string(Name.begin(), Name.end()));
    TStoragePtr S(New<TvlDataStorage>());
    TvlValueDef* D = S->ValueDefs()->Add(C.Type, true, false, nullptr);
    Integer R = S->AppendRecord();
    S->SetValue(R, D, C.Value);
    TBytes Expected = Signed({0, 0});
    Expected.insert(Expected.end(), C.Form.begin(), C.Form.end());
    EXPECT_EQ(WriteRecord(S.get(), R), Expected);

    // Read back into a second record; then a Null value is flag 1 alone.
    Integer R2 = S->AppendRecord();
    ReadRecord(S.get(), R2, Expected);
    EXPECT_EQ(S->CompareRecords(R, R2, D), 0);
    S->SetValue(R2, D, Null());
    EXPECT_EQ(WriteRecord(S.get(), R2), Signed({0, 1}));
  }
}

TEST(vlDataStorage, RecordIDsTextsAndSkippedDefinitions) {
  TStoragePtr S(New<TvlDataStorage>());
  S->SetUseRecordID(true);
  TvlValueDef* Num = S->ValueDefs()->Add(ClassOf<TvlIntegerValueType>(), true, true, nullptr);
  TvlValueDef* Hidden = S->ValueDefs()->Add(ClassOf<TvlIntegerValueType>(), true, false, nullptr);
  Hidden->SetStreamStored(false);
  Integer R = S->AppendRecord();
  S->SetValue(R, Num, Variant(5));
  S->SetValue(R, Hidden, Variant(9));
  S->SetDisplayText(R, Num, u"five");
  // ID 1, value 5, the text as a wide counted string; the hidden value is not written.
  TBytes Expected = Signed({0, 1, 0, 0, 0, 0, 5, 0, 0, 0, 4, 0, 0, 0, 'f', 0, 'i', 0, 'v', 0, 'e', 0});
  EXPECT_EQ(WriteRecord(S.get(), R), Expected);
  // The text is written for a Null value too.
  S->SetValue(R, Num, Null());
  EXPECT_EQ(WriteRecord(S.get(), R), Signed({0, 1, 0, 0, 0, 1, 4, 0, 0, 0, 'f', 0, 'i', 0, 'v', 0, 'e', 0}));

  // Reading a record with ID 10 makes the next ID 11; an ANSI record (no signature).
  Integer R2 = S->AppendRecord();
  EXPECT_EQ(S->GetRecordID(R2), 2);
  ReadRecord(S.get(), R2, {0, 10, 0, 0, 0, 0, 7, 0, 0, 0, 2, 0, 0, 0, 'h', 'i'});
  EXPECT_EQ(S->GetRecordID(R2), 10);
  EXPECT_EQ(S->GetValue(R2, Num).AsInteger(), 7);
  EXPECT_EQ(S->GetDisplayText(R2, Num), u"hi");
  EXPECT_EQ(S->GetRecordID(S->AppendRecord()), 11);
}

TEST(vlDataStorage, RecordIDsRestartWhenEmpty) {
  TStoragePtr S(New<TvlDataStorage>());
  S->ValueDefs()->Add(ClassOf<TvlIntegerValueType>(), true, false, nullptr);
  S->SetUseRecordID(true);
  for (Integer I = 0; I < 3; ++I) EXPECT_EQ(S->GetRecordID(S->AppendRecord()), I + 1);
  S->InsertRecord(1);
  EXPECT_EQ(S->GetRecordID(1), 4);
  while (S->RecordCount() > 0) S->DeleteRecord(0);
  EXPECT_EQ(S->GetRecordID(S->AppendRecord()), 1);
  S->SetRecordCount(-5);
  EXPECT_EQ(S->RecordCount(), 0);
}

TEST(vlDataStorage, RecordWithoutBuffer) {
  TStoragePtr S(New<TvlDataStorage>());
  TvlValueDef* D = S->ValueDefs()->Add(ClassOf<TvlIntegerValueType>(), true, false, nullptr);
  Integer R = S->AppendRecord();
  EXPECT_FALSE(S->HasBuffer(R));
  EXPECT_TRUE(VarIsNull(S->GetValue(R, D)));
  EXPECT_EQ(S->GetDisplayText(R, D), u"");
  EXPECT_EQ(WriteRecord(S.get(), R), Signed({1}));
  S->SetValue(R, D, Variant(3));
  ReadRecord(S.get(), R, Signed({1}));
  EXPECT_FALSE(S->HasBuffer(R));
  EXPECT_LT(S->CompareRecords(R, S->AppendRecord(), D), 1);
}

// Taking values: a text changes hands (the variant is left Empty), other
// values are stored as SetValue stores them, Null and Empty clear the slot.
TEST(vlDataStorage, TakeValueMovesTexts) {
  TStoragePtr S(New<TvlDataStorage>());
  TvlValueDef* Text = S->ValueDefs()->Add(ClassOf<TvlStringValueType>(), true, false, nullptr);
  TvlValueDef* Number = S->ValueDefs()->Add(ClassOf<TvlIntegerValueType>(), true, false, nullptr);
  Integer R = S->AppendRecord();
  Variant V(String(u"a text longer than a short string"));
  S->TakeValue(R, Text, V);
  EXPECT_TRUE(VarIsEmpty(V));
  EXPECT_EQ(VarToStr(S->GetValue(R, Text)), u"a text longer than a short string");
  Variant Again(String(u"second"));
  S->TakeValue(R, Text, Again);
  EXPECT_EQ(VarToStr(S->GetValue(R, Text)), u"second");
  Variant N(42);
  S->TakeValue(R, Number, N);
  EXPECT_EQ(S->GetValue(R, Number).AsInteger(), 42);
  Variant FromNumber(7);
  S->TakeValue(R, Text, FromNumber);
  EXPECT_EQ(VarToStr(S->GetValue(R, Text)), u"7");
  Variant Nothing = Null();
  S->TakeValue(R, Text, Nothing);
  EXPECT_TRUE(VarIsNull(S->GetValue(R, Text)));
  Variant Empty;
  S->TakeValue(R, Number, Empty);
  EXPECT_TRUE(VarIsNull(S->GetValue(R, Number)));
}

TEST(vlDataStorage, DefinitionsAddedAndFreedWithRecords) {
  TStoragePtr S(New<TvlDataStorage>());
  TvlValueDef* A = S->ValueDefs()->Add(ClassOf<TvlStringValueType>(), true, false, nullptr);
  for (Integer I = 0; I < 3; ++I) S->SetValue(S->AppendRecord(), A, Variant(String(u"v") + Char(u'0' + I)));
  TvlValueDef* B = S->ValueDefs()->Add(ClassOf<TvlIntegerValueType>(), true, true, nullptr);
  for (Integer I = 0; I < 3; ++I) {
    EXPECT_TRUE(VarIsNull(S->GetValue(I, B)));
    EXPECT_EQ(S->GetDisplayText(I, B), u"");
    S->SetValue(I, B, Variant(I * 10));
  }
  EXPECT_EQ(S->GetDisplayText(1, B), u"");  // text stored, none set
  // Freeing the first definition moves the second one's part down intact.
  Free(A);
  EXPECT_EQ(S->ValueDefs()->Count(), 1);
  EXPECT_EQ(S->InternalValueDefs()->Count(), 1);
  EXPECT_EQ(S->GetValue(2, B).AsInteger(), 20);
  EXPECT_TRUE(S->HasBuffer(2));
  // The only stored definition: every buffer goes.
  Free(B);
  for (Integer I = 0; I < 3; ++I) EXPECT_FALSE(S->HasBuffer(I));
  EXPECT_EQ(S->InternalValueDefs()->Count(), 0);
}

// The null bits of many definitions: definitions added one by one past
// several groups of eight and freed again from the front, the middle and the
// end, with values, Nulls, display texts and texts in ordinary and internal
// records, checked against a plain copy after every change (and the stream
// of a record, which does not depend on the layout).
TEST(vlDataStorage, ManyDefinitionsAddedAndFreed) {
  TStoragePtr S(New<TvlDataStorage>());
  S->SetUseRecordID(true);
  // Column 10 is not stored: no room in ordinary records, its twin's in internal ones.
  S->SetStoredValuesOnly(true);
  const TvlValueTypeClass Types[] = {ClassOf<TvlStringValueType>(), ClassOf<TvlIntegerValueType>(),
                                     ClassOf<TvlSmallintValueType>(), ClassOf<TvlFloatValueType>(),
                                     ClassOf<TvlBooleanValueType>(), ClassOf<TvlWideStringValueType>()};
  struct TColumn {
    TvlValueDef* Def;
    Integer Type;
    Boolean TextStored;
    Boolean Stored;
  };
  std::vector<TColumn> Columns;
  constexpr Integer kRecords = 40;
  const Integer Internal = S->AddInternalRecord();
  std::vector<Integer> Records;
  for (Integer R = 0; R < kRecords; ++R) Records.push_back(S->AppendRecord());
  Records.push_back(Internal);
  // Model: per column, per record, "" for Null else the value's text; and the display text.
  std::vector<std::vector<String>> Values, Texts;
  auto ValueOf = [&](Integer C, size_t R) -> Variant {
    const Integer N = Integer(C * 31 + R * 7);
    switch (Columns[C].Type) {
      case 0:
      case 5:
        return Variant(String(u"t") + IntToStr(N) + (N % 3 ? u"ı" : u""));
      case 1:
        return Variant(N * 1000);
      case 2:
        return Variant(SmallInt(N));
      case 3:
        return Variant(N + 0.5);
      default:
        return Variant(N % 2 == 0);
    }
  };
  auto Check = [&](const char* AStep) {
    for (size_t C = 0; C < Columns.size(); ++C)
      for (size_t R = 0; R < Records.size(); ++R) {
        const Variant V = S->GetValue(Records[R], Columns[C].Def);
        EXPECT_EQ(VarIsNull(V) ? String() : VarToStr(V), Values[C][R]) << AStep << " column " << C << " record " << R;
        if (Columns[C].TextStored && (Columns[C].Stored || Records[R] < 0))
          EXPECT_EQ(S->GetDisplayText(Records[R], Columns[C].Def), Texts[C][R]) << AStep << " column " << C;
      }
  };
  for (Integer C = 0; C < 19; ++C) {
    const Boolean TextStored = C % 4 == 3, Stored = C != 10;
    Columns.push_back({S->ValueDefs()->Add(Types[C % 6], Stored, TextStored, nullptr), C % 6, TextStored, Stored});
    Values.emplace_back(Records.size());
    Texts.emplace_back(Records.size());
    Check("added");
    // Every third value stays Null; the others are set.
    for (size_t R = 0; R < Records.size(); ++R) {
      if ((R + size_t(C)) % 3 == 0) continue;
      const Variant V = ValueOf(C, R);
      S->SetValue(Records[R], Columns[C].Def, V);
      if (!Stored && Records[R] >= 0) continue;  // nothing kept
      Values[C][R] = VarToStr(V);
      if (TextStored) {
        Texts[C][R] = u"shown " + IntToStr(Integer(R));
        S->SetDisplayText(Records[R], Columns[C].Def, Texts[C][R]);
      }
    }
    Check("set");
  }
  const TBytes Stream = WriteRecord(S.get(), 5);
  // A value set to Null again clears its bit only.
  S->SetValue(Records[4], Columns[8].Def, Null());
  Values[8][4].clear();
  Check("nulled");
  for (size_t At : {size_t(0), size_t(7), size_t(9), size_t(15), size_t(3)}) {
    Free(Columns[At].Def);
    Columns.erase(Columns.begin() + static_cast<std::ptrdiff_t>(At));
    Values.erase(Values.begin() + static_cast<std::ptrdiff_t>(At));
    Texts.erase(Texts.begin() + static_cast<std::ptrdiff_t>(At));
    Check("freed");
  }
  // The record read back from its stream before the frees: definitions
  // made afresh in the same order give the same values.
  TStoragePtr Copy(New<TvlDataStorage>());
  Copy->SetUseRecordID(true);
  Copy->SetStoredValuesOnly(true);
  for (Integer C = 0; C < 19; ++C) Copy->ValueDefs()->Add(Types[C % 6], C != 10, C % 4 == 3, nullptr);
  ReadRecord(Copy.get(), Copy->AppendRecord(), Stream);
  EXPECT_EQ(WriteRecord(Copy.get(), 0), Stream);
}

// Record buffers come from the storage's blocks: buffers freed one by one
// are reused clean, a definition added later grows every buffer with its
// values intact, and clearing gives every block back.
TEST(vlDataStorage, RecordBuffersFromBlocks) {
  TStoragePtr S(New<TvlDataStorage>());
  TvlValueDef* Text = S->ValueDefs()->Add(ClassOf<TvlStringValueType>(), true, true, nullptr);
  TvlValueDef* Number = S->ValueDefs()->Add(ClassOf<TvlFloatValueType>(), true, false, nullptr);
  constexpr Integer kCount = 3000;  // several blocks
  auto TextOf = [](Integer I) { return String(u"record text number ") + IntToStr(I); };
  S->SetRecordCount(kCount);
  for (Integer I = 0; I < kCount; ++I) {
    Variant V(TextOf(I));
    S->TakeValue(I, Text, V);
    S->SetValue(I, Number, Variant(I * 0.5));
    S->SetDisplayText(I, Text, IntToStr(I));
  }
  const size_t Held = S->RecordBytesHeld();
  EXPECT_GT(Held, size_t(kCount) * Number->BufferSize());
  // Freed buffers: a deleted record and a record read back as "no buffer".
  S->DeleteRecord(10);
  ReadRecord(S.get(), 20, Signed({1}));
  EXPECT_FALSE(S->HasBuffer(20));
  // New buffers take the freed places and start empty.
  for (Integer R : {S->AppendRecord(), 20}) {
    S->SetValue(R, Number, Variant(1.25));
    EXPECT_TRUE(VarIsNull(S->GetValue(R, Text)));
    EXPECT_EQ(S->GetDisplayText(R, Text), u"");
    EXPECT_EQ(S->GetValue(R, Number).AsDouble(), 1.25);
  }
  EXPECT_EQ(S->RecordBytesHeld(), Held);
  // A definition added while values exist: every buffer grows, values stay.
  TvlValueDef* Later = S->ValueDefs()->Add(ClassOf<TvlIntegerValueType>(), true, false, nullptr);
  for (Integer I : {Integer(0), Integer(9), Integer(10), Integer(kCount - 2)}) {
    EXPECT_EQ(VarToStr(S->GetValue(I, Text)), TextOf(I + 1 - (I < 10))) << I;
    EXPECT_EQ(S->GetDisplayText(I, Text), IntToStr(I + 1 - (I < 10))) << I;
    EXPECT_TRUE(VarIsNull(S->GetValue(I, Later)));
    S->SetValue(I, Later, Variant(I));
    EXPECT_EQ(S->GetValue(I, Later).AsInteger(), I);
  }
  EXPECT_EQ(S->GetValue(kCount - 1, Number).AsDouble(), 1.25);
  // Clearing the buffers keeps the records and gives the blocks back.
  S->ClearRecords(false);
  EXPECT_EQ(S->RecordCount(), kCount);
  EXPECT_EQ(S->RecordBytesHeld(), size_t(0));
  EXPECT_TRUE(VarIsNull(S->GetValue(5, Text)));
  S->SetValue(5, Later, Variant(8));
  EXPECT_EQ(S->GetValue(5, Later).AsInteger(), 8);
  // Deleting the last record does too.
  S->SetRecordCount(1);
  S->DeleteRecord(0);
  EXPECT_EQ(S->RecordBytesHeld(), size_t(0));
}

// The text slots' texts live in the storage's blocks (a long one on the
// heap): every way a text value comes in leaves one text a present value,
// every way it goes gives it back (reused by the next), and the blocks go
// with the last text.
TEST(vlDataStorage, TextsFollowTheValues) {
  struct TCase {
    const char* Name;
    TvlValueTypeClass Type;
    std::function<void(TvlDataStorage*, Integer, TvlValueDef*)> Put;
    String Expected;
  };
  const String Long = u"a text longer than a short string, Kontör ığüşöç";
  String Longer;
  while (Longer.size() < 300) Longer += Long;
  const TCase Cases[] = {
      {"set text", ClassOf<TvlStringValueType>(),
       [&](TvlDataStorage* S, Integer R, TvlValueDef* D) { S->SetValue(R, D, Variant(Long)); }, Long},
      {"set a text too long for the blocks", ClassOf<TvlStringValueType>(),
       [&](TvlDataStorage* S, Integer R, TvlValueDef* D) { S->SetValue(R, D, Variant(Longer)); }, Longer},
      {"take a text too long for the blocks", ClassOf<TvlWideStringValueType>(),
       [&](TvlDataStorage* S, Integer R, TvlValueDef* D) {
         Variant V(Longer);
         S->TakeValue(R, D, V);
       },
       Longer},
      {"set number", ClassOf<TvlStringValueType>(),
       [](TvlDataStorage* S, Integer R, TvlValueDef* D) { S->SetValue(R, D, Variant(12)); }, u"12"},
      {"set empty text", ClassOf<TvlWideStringValueType>(),
       [](TvlDataStorage* S, Integer R, TvlValueDef* D) { S->SetValue(R, D, Variant(String())); }, u""},
      {"take long text", ClassOf<TvlStringValueType>(),
       [&](TvlDataStorage* S, Integer R, TvlValueDef* D) {
         Variant V(Long);
         S->TakeValue(R, D, V);
       },
       Long},
      {"take short text", ClassOf<TvlWideStringValueType>(),
       [](TvlDataStorage* S, Integer R, TvlValueDef* D) {
         Variant V(String(u"ğ"));
         S->TakeValue(R, D, V);
       },
       u"ğ"},
      {"take number", ClassOf<TvlStringValueType>(),
       [](TvlDataStorage* S, Integer R, TvlValueDef* D) {
         Variant V(7);
         S->TakeValue(R, D, V);
       },
       u"7"},
      {"read from a stream", ClassOf<TvlStringValueType>(),
       [&](TvlDataStorage* S, Integer R, TvlValueDef* D) {
         TStoragePtr Other(New<TvlDataStorage>());
         TvlValueDef* OD = Other->ValueDefs()->Add(D->ValueTypeClass(), true, false, nullptr);
         Other->ValueDefs()->Add(ClassOf<TvlIntegerValueType>(), true, false, nullptr);
         Other->SetValue(Other->AppendRecord(), OD, Variant(Long));
         ReadRecord(S, R, WriteRecord(Other.get(), 0));
       },
       Long},
      {"read a long text from a stream", ClassOf<TvlWideStringValueType>(),
       [&](TvlDataStorage* S, Integer R, TvlValueDef* D) {
         TStoragePtr Other(New<TvlDataStorage>());
         TvlValueDef* OD = Other->ValueDefs()->Add(D->ValueTypeClass(), true, false, nullptr);
         Other->ValueDefs()->Add(ClassOf<TvlIntegerValueType>(), true, false, nullptr);
         Other->SetValue(Other->AppendRecord(), OD, Variant(Longer));
         ReadRecord(S, R, WriteRecord(Other.get(), 0));
       },
       Longer},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TStoragePtr S(New<TvlDataStorage>());
    TvlValueDef* D = S->ValueDefs()->Add(C.Type, true, false, nullptr);
    TvlValueDef* Other = S->ValueDefs()->Add(ClassOf<TvlIntegerValueType>(), true, false, nullptr);
    const Integer R = S->AppendRecord();
    C.Put(S.get(), R, D);
    EXPECT_EQ(VarToStr(S->GetValue(R, D)), C.Expected);
    EXPECT_EQ(S->GetDisplayText(R, D), C.Expected);
    EXPECT_EQ(S->Texts().Live(), size_t(1));
    const void* P = nullptr;
    ASSERT_FALSE(S->GetCompareInfo(R, D, P));
    EXPECT_EQ(String(static_cast<const TvlSlotText*>(P)->View()), C.Expected);
    // Put again over itself: still one text.
    C.Put(S.get(), R, D);
    EXPECT_EQ(S->Texts().Live(), size_t(1));
    // Each way out, on a record of its own.
    const Integer Internal = S->AddInternalRecord();
    C.Put(S.get(), Internal, D);
    EXPECT_EQ(VarToStr(S->GetValue(Internal, D)), C.Expected);
    const Integer A = S->AppendRecord(), B = S->AppendRecord();
    for (Integer X : {A, B}) C.Put(S.get(), X, D);
    EXPECT_EQ(S->Texts().Live(), size_t(4));
    S->SetValue(A, D, Null());
    EXPECT_TRUE(VarIsNull(S->GetValue(A, D)));
    S->DeleteRecord(B);
    S->DeleteRecord(Internal);
    EXPECT_EQ(S->Texts().Live(), size_t(1));
    S->SetValue(R, Other, Variant(5));
    // Freeing the text's definition takes its values out; the other stays.
    Free(D);
    EXPECT_EQ(S->Texts().Live(), size_t(0));
    EXPECT_EQ(S->Texts().BytesHeld(), size_t(0));
    EXPECT_EQ(S->GetValue(R, Other).AsInteger(), 5);
  }
}

// Many texts: a released text's room is reused by a text of its size before
// the blocks grow, the texts take about their own bytes, a load of a known
// count takes its record buffers in one block, and clearing the records
// gives every block back.
TEST(vlDataStorage, ManyTextsInBlocks) {
  TStoragePtr S(New<TvlDataStorage>());
  TvlValueDef* Text = S->ValueDefs()->Add(ClassOf<TvlStringValueType>(), true, false, nullptr);
  TvlValueDef* Number = S->ValueDefs()->Add(ClassOf<TvlFloatValueType>(), true, false, nullptr);
  constexpr Integer kCount = 100000;  // past a megabyte of texts and of records
  auto TextOf = [](Integer I) { return (I % 3 ? String(u"kayıt ") : String()) + IntToStr(I); };
  // The same length, other code units.
  auto Refill = [&](Integer I) {
    const String T = TextOf(I);
    return String(T.rbegin(), T.rend()) + u"";
  };
  size_t Own = 0;  // the texts' own bytes: a length and the code units
  for (Integer I = 0; I < kCount; ++I) Own += 4 + 2 * TextOf(I).size();
  S->SetRecordCount(kCount);
  const size_t RecordBlock = S->RecordBytesHeld();
  EXPECT_GE(RecordBlock, size_t(kCount) * size_t(S->ValueDefs()->RecordSize()));
  for (Integer I = 0; I < kCount; ++I) {
    Variant V(TextOf(I));
    S->TakeValue(I, Text, V);
    S->SetValue(I, Number, Variant(I * 0.25));
  }
  EXPECT_EQ(S->RecordBytesHeld(), RecordBlock);
  EXPECT_EQ(S->Texts().Live(), size_t(kCount));
  const size_t Held = S->Texts().BytesHeld();
  EXPECT_GE(Held, Own);
  // Blocks grow by doubling: at most twice the texts' bytes, rounded up.
  EXPECT_LT(Held, Own * 2 + Own / 4);
  // Every other text set Null, then set again: their room comes back.
  for (Integer I = 0; I < kCount; I += 2) S->SetValue(I, Text, Null());
  EXPECT_EQ(S->Texts().Live(), size_t(kCount / 2));
  for (Integer I = 0; I < kCount; I += 2) S->SetValue(I, Text, Variant(Refill(I)));
  EXPECT_EQ(S->Texts().BytesHeld(), Held);
  for (Integer I : {Integer(0), Integer(1), Integer(2), Integer(4097), Integer(kCount - 1)}) {
    EXPECT_EQ(VarToStr(S->GetValue(I, Text)), I % 2 ? TextOf(I) : Refill(I)) << I;
    EXPECT_EQ(S->GetValue(I, Number).AsDouble(), I * 0.25) << I;
  }
  S->ClearRecords(true);
  EXPECT_EQ(S->Texts().Live(), size_t(0));
  EXPECT_EQ(S->Texts().BytesHeld(), size_t(0));
  EXPECT_EQ(S->RecordBytesHeld(), size_t(0));
}

namespace {

// A storage of two text columns (one of few values, one of distinct ones)
// and a number, beside a plain copy of the texts.
struct TSharedTexts {
  TStoragePtr S{New<TvlDataStorage>()};
  TvlValueDef* Defs[2] = {S->ValueDefs()->Add(ClassOf<TvlStringValueType>(), true, false, nullptr),
                          S->ValueDefs()->Add(ClassOf<TvlWideStringValueType>(), true, false, nullptr)};
  TvlValueDef* Number = S->ValueDefs()->Add(ClassOf<TvlIntegerValueType>(), true, false, nullptr);
  std::vector<std::vector<Variant>> Model;  // per record: the two texts
  UInt64 Seed = 12345;
  Integer Unique = 0;

  UInt64 Next(UInt64 N) {
    Seed = Seed * 6364136223846793005ull + 1442695040888963407ull;
    return (Seed >> 33) % N;
  }
  Variant TextFor(Integer AColumn) {
    if (Next(20) == 0) return Null();
    if (AColumn == 0) return Variant(String(u"Seri ı") + IntToStr(Integer(Next(50))) + (Next(2) ? u"" : u"İ"));
    return Variant(String(u"kart ") + IntToStr(Unique++));
  }
  void Take(Integer R, Integer C, const Variant& AValue) {
    Model[R][C] = AValue;
    Variant V = AValue;
    S->TakeValue(R, Defs[C], V);
  }
  void Load(Integer ACount) {
    S->SetRecordCount(ACount);
    Model.assign(ACount, std::vector<Variant>(2));
    for (Integer R = 0; R < ACount; ++R) {
      for (Integer C = 0; C < 2; ++C) Take(R, C, TextFor(C));
      S->SetValue(R, Number, Variant(R));
    }
  }
  // Every AStep-th record's texts read back; the count of texts held.
  void Check(Integer AStep = 1) {
    ASSERT_EQ(S->RecordCount(), Integer(Model.size()));
    size_t Present = 0;
    for (Integer R = 0; R < S->RecordCount(); ++R)
      for (Integer C = 0; C < 2; ++C) {
        if (VarIsNull(Model[R][C])) continue;
        ++Present;
        if (R % AStep != 0) continue;
        const Variant V = S->GetValue(R, Defs[C]);
        ASSERT_FALSE(VarIsNull(V)) << R << " " << C;
        ASSERT_EQ(VarToStr(V), VarToStr(Model[R][C])) << R << " " << C;
      }
    for (Integer R = 0; R < S->RecordCount(); R += AStep)
      for (Integer C = 0; C < 2; ++C)
        if (VarIsNull(Model[R][C])) ASSERT_TRUE(VarIsNull(S->GetValue(R, Defs[C]))) << R << " " << C;
    EXPECT_EQ(S->Texts().Live(), Present);
  }
};

}  // namespace

// Loaded texts that repeat share one text per distinct value; a column
// whose first 16,384 texts are nearly all new stops sharing, and texts of
// both kinds come and go afterwards.
TEST(vlDataStorage, SharedTextsOfALoadAndAColumnThatStopsSharing) {
  TSharedTexts T;
  constexpr Integer kLoad = 20000;  // past the distinct column's trial
  T.Load(kLoad);
  T.Check(5);
  {
    // The few values alone take a few blocks' first bytes.
    TStoragePtr Alone(New<TvlDataStorage>());
    TvlValueDef* D = Alone->ValueDefs()->Add(ClassOf<TvlStringValueType>(), true, false, nullptr);
    Alone->SetRecordCount(kLoad);
    for (Integer R = 0; R < kLoad; ++R) {
      Variant V = T.Model[R][0];
      Alone->TakeValue(R, D, V);
    }
    EXPECT_LE(Alone->Texts().BytesHeld(), size_t(8) << 10);
    EXPECT_EQ(VarToStr(Alone->GetValue(kLoad - 1, D)), VarToStr(T.Model[kLoad - 1][0]));
  }
  // Texts shared and not, set Null and taken again across the records.
  for (Integer R = 0; R < kLoad; R += 7) {
    T.Model[R][R % 2] = Null();
    T.S->SetValue(R, T.Defs[R % 2], Null());
  }
  for (Integer R = 3; R < kLoad; R += 11) T.Take(R, R % 2, T.TextFor(R % 2));
  T.Check(5);
  T.S->ClearRecords(true);
  EXPECT_EQ(T.S->Texts().Live(), size_t(0));
  EXPECT_EQ(T.S->Texts().BytesHeld(), size_t(0));
}

// Random takes, sets, Nulls, record deletions and inserts, compared after
// each round with the plain copy: a shared text outlives its other holders,
// an equal text taken after the last holder went is found again, freed room
// is reused without touching a text still held.
TEST(vlDataStorage, SharedTextsFollowEveryHolder) {
  TSharedTexts T;
  T.Load(3000);
  T.Check();
  for (Integer Round = 0; Round < 8; ++Round) {
    for (Integer Step = 0; Step < 2000; ++Step) {
      const Integer R = Integer(T.Next(T.Model.size()));
      const Integer C = Integer(T.Next(2));
      switch (T.Next(6)) {
        case 0:
        case 1:
          T.Take(R, C, T.TextFor(C));
          break;
        case 2:
          T.Model[R][C] = T.TextFor(C);
          T.S->SetValue(R, T.Defs[C], T.Model[R][C]);
          break;
        case 3:
          T.Model[R][C] = Null();
          T.S->SetValue(R, T.Defs[C], Null());
          break;
        case 4:
          T.S->DeleteRecord(R);
          T.Model.erase(T.Model.begin() + R);
          break;
        default:
          T.S->InsertRecord(R);
          T.Model.insert(T.Model.begin() + R, std::vector<Variant>{Null(), Null()});
          for (Integer K = 0; K < 2; ++K) T.Take(R, K, T.TextFor(K));
          break;
      }
    }
    SCOPED_TRACE(Round);
    T.Check();
  }
  // Every holder of the few values gone, then one of them taken again.
  for (Integer R = 0; R < T.S->RecordCount(); ++R) {
    T.Model[R][0] = Null();
    T.S->SetValue(R, T.Defs[0], Null());
  }
  T.Check();
  for (Integer R = 0; R < T.S->RecordCount(); R += 3) T.Take(R, 0, Variant(String(u"Seri ı7")));
  T.Check();
  T.S->ClearRecords(true);
  EXPECT_EQ(T.S->Texts().Live(), size_t(0));
  EXPECT_EQ(T.S->Texts().BytesHeld(), size_t(0));
}

TEST(vlDataStorage, DisplayTexts) {
  TStoragePtr S(New<TvlDataStorage>());
  TvlValueDef* Plain = S->ValueDefs()->Add(ClassOf<TvlIntegerValueType>(), true, false, nullptr);
  Integer R = S->AppendRecord();
  S->SetValue(R, Plain, Variant(42));
  S->SetDisplayText(R, Plain, u"ignored");
  EXPECT_EQ(S->GetDisplayText(R, Plain), u"42");
}

TEST(vlDataStorage, InternalRecordsReuseSlots) {
  TStoragePtr S(New<TvlDataStorage>());
  TvlValueDef* D = S->ValueDefs()->Add(ClassOf<TvlStringValueType>(), true, false, nullptr);
  EXPECT_EQ(S->AddInternalRecord(), -1);
  EXPECT_EQ(S->AddInternalRecord(), -2);
  S->SetValue(-2, D, Variant(String(u"x")));
  EXPECT_EQ(S->GetValue(-2, D).AsString(), u"x");
  S->DeleteRecord(-1);
  EXPECT_EQ(S->AddInternalRecord(), -1);
  EXPECT_EQ(S->AddInternalRecord(), -3);
  S->ClearInternalRecords();
  EXPECT_EQ(S->InternalRecordCount(), 0);
}

TEST(vlDataStorage, StoredValuesOnlyKeepsInternalTwins) {
  TStoragePtr S(New<TvlDataStorage>());
  TvlValueDef* Kept = S->ValueDefs()->Add(ClassOf<TvlIntegerValueType>(), true, false, nullptr);
  TvlValueDef* Loose = S->ValueDefs()->Add(ClassOf<TvlIntegerValueType>(), false, false, nullptr);
  Integer R = S->AppendRecord();
  S->SetValue(R, Loose, Variant(1));
  S->SetStoredValuesOnly(true);
  EXPECT_FALSE(S->HasBuffer(R));  // the buffers were laid out for the other layout
  EXPECT_EQ(Loose->BufferSize(), 0);
  EXPECT_EQ(S->ValueDefs()->RecordSize(), 1 + 1 + 4);
  S->SetValue(R, Loose, Variant(2));
  S->SetValue(R, Kept, Variant(3));
  EXPECT_TRUE(VarIsNull(S->GetValue(R, Loose)));
  EXPECT_EQ(WriteRecord(S.get(), R), Signed({0, 0, 3, 0, 0, 0}));
  Integer I = S->AddInternalRecord();
  S->SetValue(I, Loose, Variant(4));
  EXPECT_EQ(S->GetValue(I, Loose).AsInteger(), 4);
}

// Mended: a failed conversion leaves the slot Null; an object slot read
// from a stream stays Null (nothing of it is streamed).
TEST(vlDataStorage, FailedStoresAndObjectSlotsStayNull) {
  TStoragePtr S(New<TvlDataStorage>());
  TvlValueDef* Num = S->ValueDefs()->Add(ClassOf<TvlIntegerValueType>(), true, false, nullptr);
  TvlValueDef* Obj = S->ValueDefs()->Add(ClassOf<TvlObjectValueType>(), true, false, nullptr);
  Integer R = S->AppendRecord();
  S->SetValue(R, Num, Variant(8));
  EXPECT_THROW(S->SetValue(R, Num, Variant(String(u"abc"))), EVariantError);
  EXPECT_TRUE(VarIsNull(S->GetValue(R, Num)));
  EXPECT_EQ(WriteRecord(S.get(), R), Signed({0, 1, 1}));
  ReadRecord(S.get(), R, Signed({0, 1, 0}));
  EXPECT_TRUE(VarIsNull(S->GetValue(R, Obj)));
}

// Mended: a definition's layout cannot change under existing buffers.
TEST(vlDataStorage, DefinitionChangesRefusedWhileBuffersExist) {
  TStoragePtr S(New<TvlDataStorage>());
  TvlValueDef* D = S->ValueDefs()->Add(ClassOf<TvlSmallintValueType>(), true, false, nullptr);
  D->SetTextStored(true);  // no record yet: laid out again
  // The value slot and the text slot (its null bit is in its group's byte).
  EXPECT_EQ(D->BufferSize(), 2 + static_cast<Integer>(sizeof(void*)));
  Integer R = S->AppendRecord();
  S->SetValue(R, D, Variant(SmallInt(1)));
  EXPECT_THROW(D->SetValueTypeClass(ClassOf<TvlLargeIntValueType>()), EInvalidOperation);
  EXPECT_THROW(D->SetTextStored(false), EInvalidOperation);
  EXPECT_THROW(D->SetStored(false), EInvalidOperation);
  EXPECT_EQ(S->GetValue(R, D).AsInteger(), 1);
  S->ClearRecords(false);
  D->SetValueTypeClass(ClassOf<TvlLargeIntValueType>());
  S->SetValue(R, D, Variant(Int64(1) << 40));
  EXPECT_EQ(S->GetValue(R, D).AsInt64(), Int64(1) << 40);
}

TEST(vlDataStorage, DamagedRecordStreams) {
  TStoragePtr S(New<TvlDataStorage>());
  TvlValueDef* D = S->ValueDefs()->Add(ClassOf<TvlStringValueType>(), true, false, nullptr);
  Integer R = S->AppendRecord();
  EXPECT_THROW(ReadRecord(S.get(), R, Signed({0, 0, 0xFF, 0xFF, 0xFF, 0x7F})), EReadError);
  EXPECT_TRUE(VarIsNull(S->GetValue(R, D)));
  EXPECT_THROW(ReadRecord(S.get(), R, {0}), EReadError);
}

// While streaming, the definitions are seen in the order given.
TEST(vlDataStorage, StreamingOrderAndRecordCopies) {
  TStoragePtr S(New<TvlDataStorage>());
  TvlValueDef* A = S->ValueDefs()->Add(ClassOf<TvlBooleanValueType>(), true, false, nullptr);
  TvlValueDef* B = S->ValueDefs()->Add(ClassOf<TvlSmallintValueType>(), true, false, nullptr);
  Integer R = S->AppendRecord();
  S->SetValue(R, A, Variant(true));
  S->SetValue(R, B, Variant(SmallInt(2)));
  EXPECT_EQ(WriteRecord(S.get(), R), Signed({0, 0, 1, 0, 2, 0}));
  S->BeginStreaming([](void* X, void* Y) {
    return static_cast<TvlValueDef*>(X)->DataSize() > static_cast<TvlValueDef*>(Y)->DataSize() ? -1 : 1;
  });
  EXPECT_EQ(S->ValueDefs()->Items(0), B);
  EXPECT_EQ(WriteRecord(S.get(), R), Signed({0, 0, 2, 0, 0, 1}));
  S->EndStreaming();
  EXPECT_EQ(S->ValueDefs()->Items(0), A);

  // ReadRecordFrom hands every definition to the caller's procedure.
  std::unique_ptr<TCopier, TObjectFree> Copier(New<TCopier>());
  Copier->Storage = S.get();
  Integer I = S->AddInternalRecord();
  S->ReadRecordFrom(R, I, TvlValueDefSetProc(Copier.get(), &TCopier::Copy), nullptr);
  EXPECT_EQ(S->GetValue(I, B).AsInteger(), 2);
  EXPECT_TRUE(S->GetValue(I, A).AsBoolean());
}

TEST(vlLookupList, FindGivesIndexOrInsertionPoint) {
  std::unique_ptr<TvlLookupList, TObjectFree> L(New<TvlLookupList>());
  Integer Index = -1;
  EXPECT_FALSE(L->Find(Variant(5), Index));
  EXPECT_EQ(Index, 0);
  L->Insert(0, Variant(5), u"five");
  L->Insert(0, Variant(1), u"one");
  EXPECT_TRUE(L->Find(Variant(5), Index));
  EXPECT_EQ(Index, 1);
  EXPECT_EQ(L->DisplayText(Index), u"five");
  EXPECT_FALSE(L->Find(Variant(3), Index));
  EXPECT_EQ(Index, 1);
}

}  // namespace
