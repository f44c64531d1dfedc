// Locate and Lookup on the in-memory data set answer as a scan of the rows
// in order does, also once a column searched again is answered from its key
// index: duplicates, Nulls, edits, deletes, inserts, filters, values of
// another type written straight into the rows, keys of other types.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/db/MemData.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/Strings.h"

namespace {

// Reaches the rows behind the fields and the plain definition of a match.
class TSearchedMemDataSet : public TMemDataSet {
  CL_CLASS(TSearchedMemDataSet, TMemDataSet)
 public:
  // The ID of the first visible record (in order) whose key fields match,
  // -1 when none: the definition, record by record.
  Integer ScanFor(const String& KeyFields, const Variant& KeyValues, TLocateOptions Options) {
    std::vector<TField*> fields = GetFieldList(KeyFields);
    for (First(); !Eof(); Next()) {
      UInt64 id;
      if (!BookmarkToId(Bookmark(), id)) return -2;
      const size_t row = static_cast<size_t>(IndexOfId(id));
      bool match = true;
      for (size_t k = 0; k < fields.size() && match; ++k)
        match = LocateMatch(fields[k], Store().Value(row, static_cast<size_t>(fields[k]->Offset())),
                            KeyValue(KeyValues, k, fields.size()), Options);
      if (match) return FieldByName(u"ID")->AsInteger();
    }
    return -1;
  }
  // A value written into the rows as a loading query writes it, of whatever type.
  void PutRaw(Integer Row, const String& FieldName, const Variant& V) {
    Store().SetValue(static_cast<size_t>(Row), static_cast<size_t>(FieldByName(FieldName)->Offset()), V);
  }
};
CL_IMPLEMENT_CLASS(TSearchedMemDataSet)

struct TRandom {
  UInt64 S = 0x9E3779B97F4A7C15ULL;
  Integer Next(Integer N) {
    S = S * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<Integer>((S >> 33) % static_cast<UInt64>(N));
  }
};

std::string Describe(const String& Fields, const Variant& Key, TLocateOptions Options) {
  std::string s = UTF16ToUTF8(Fields) + " = ";
  try {
    s += VarIsArray(Key) ? "[array]" : UTF16ToUTF8(VarToStr(Key)) + " (type " + std::to_string(Key.VType()) + ")";
  } catch (const Exception&) {
    s += "?";
  }
  if (Options.Contains(loCaseInsensitive)) s += " case-insensitive";
  if (Options.Contains(loPartialKey)) s += " partial";
  return s;
}

TEST(MemDataKeySearch, AnswersAsAScanThroughEditsDeletesInsertsAndFilters) {
  TComponent* owner = New<TComponent>(nullptr);
  auto* d = New<TSearchedMemDataSet>(owner);
  d->FieldDefs()->Add(u"ID", ftInteger);
  d->FieldDefs()->Add(u"Key", ftInteger);
  d->FieldDefs()->Add(u"Name", ftString, 20);
  d->FieldDefs()->Add(u"Amount", ftFloat);
  d->Open();
  TRandom rnd;
  Integer nextId = 1;
  auto key = [&] { return rnd.Next(8) == 0 ? Null() : Variant(rnd.Next(12)); };
  auto name = [&] { return rnd.Next(10) == 0 ? Null() : Variant(String(u"n") + IntToStr(rnd.Next(12))); };
  auto amount = [&] { return Variant(rnd.Next(24) * 0.5); };
  for (Integer i = 0; i < 100; ++i) d->AppendRecord({Variant(nextId++), key(), name(), amount()});

  for (Integer round = 0; round < 120; ++round) {
    // One change of the rows or the filter.
    const Integer count = d->RecordCount();
    switch (rnd.Next(7)) {
      case 0:
        d->AppendRecord({Variant(nextId++), key(), name(), amount()});
        break;
      case 1:
        if (count > 0) d->SetRecNo(1 + rnd.Next(count));
        d->InsertRecord({Variant(nextId++), key(), name(), amount()});
        break;
      case 2:
        if (count == 0) break;
        d->SetRecNo(1 + rnd.Next(count));
        d->Edit();
        d->FieldByName(u"Key")->SetAsVariant(key());
        if (rnd.Next(2)) d->FieldByName(u"Name")->SetAsVariant(name());
        d->FieldByName(u"Amount")->SetAsVariant(amount());
        d->Post();
        break;
      case 3:
        if (count == 0) break;
        d->SetRecNo(1 + rnd.Next(count));
        d->Delete();
        break;
      case 4:
        if (d->Filtered())
          d->SetFiltered(false);
        else {
          d->SetFilter(rnd.Next(2) ? u"Amount < 8" : u"Key <> 3");
          d->SetFiltered(true);
        }
        break;
      case 5: {
        // What a query's rows may hold in an integer column: text, a
        // Boolean, a Double, a Currency.
        if (d->StoredRowCount() == 0) break;
        const Integer row = rnd.Next(d->StoredRowCount());
        const Integer k = rnd.Next(12);
        const Variant odd[] = {Variant(IntToStr(k)), Variant(rnd.Next(2) == 0), Variant(k + 0.0), Variant(k + 0.5),
                               Variant(Currency(k))};
        // And in a text column: a number, whose text is the locale's.
        if (rnd.Next(3) == 0)
          d->PutRaw(row, u"Name", rnd.Next(2) ? Variant(k) : Variant(k + 0.5));
        else
          d->PutRaw(row, u"Key", odd[rnd.Next(5)]);
        break;
      }
      default:
        break;  // the same rows searched once more
    }

    // Each search twice (the second is answered from an index) and by Lookup.
    const Integer k = rnd.Next(13);
    const String n = String(u"n") + IntToStr(k);
    const struct {
      String Fields;
      Variant Key;
      TLocateOptions Options;
    } searches[] = {
        {u"Key", Variant(k), {}},
        {u"Key", Variant(IntToStr(k)), {}},
        {u"Key", Variant(k + 0.0), {}},
        {u"Key", Variant(static_cast<Int64>(k)), {}},
        {u"Key", Variant(-1), {}},
        {u"Key", Null(), {}},
        {u"Key", Variant(u"not a number"), {}},
        {u"Amount", Variant(k * 0.5), {}},
        {u"Amount", Variant(k), {}},
        {u"Name", Variant(n), {}},
        {u"Name", Variant(IntToStr(k)), {}},
        {u"Name", Variant(UpperCase(n)), TLocateOptions{loCaseInsensitive}},
        {u"Name", Variant(u"n1"), TLocateOptions{loPartialKey}},
        {u"Key;Name", VarArrayOf({Variant(k), Variant(n)}), {}},
        {u"Name;Key", VarArrayOf({Variant(n), Variant(k)}), {}},
    };
    for (const auto& s : searches) {
      const Integer expected = d->ScanFor(s.Fields, s.Key, s.Options);
      for (int again = 0; again < 2; ++again) {
        const Boolean found = d->Locate(s.Fields, s.Key, s.Options);
        const Integer got = found ? d->FieldByName(u"ID")->AsInteger() : -1;
        ASSERT_EQ(got, expected) << "round " << round << ", search " << again + 1 << ": "
                                 << Describe(s.Fields, s.Key, s.Options);
      }
      if (s.Options.Empty()) {
        const Variant looked = d->Lookup(s.Fields, s.Key, u"ID");
        ASSERT_EQ(VarIsNull(looked) ? -1 : looked.AsInteger(), expected)
            << "round " << round << ", lookup: " << Describe(s.Fields, s.Key, s.Options);
      }
    }
  }
  Free(owner);
}

// A data set emptied, closed and reopened, or read again under an index
// built before answers from its rows as they are now.
TEST(MemDataKeySearch, AnIndexNeverOutlivesTheRowsItWasMadeFrom) {
  TComponent* owner = New<TComponent>(nullptr);
  auto* d = New<TSearchedMemDataSet>(owner);
  d->FieldDefs()->Add(u"ID", ftInteger);
  d->FieldDefs()->Add(u"Key", ftInteger);
  d->Open();
  for (Integer i = 1; i <= 50; ++i) d->AppendRecord({Variant(i), Variant(i % 10)});
  for (int again = 0; again < 2; ++again) {
    ASSERT_TRUE(d->Locate(u"Key", Variant(7), {}));
    EXPECT_EQ(d->FieldByName(u"ID")->AsInteger(), 7);
  }
  const struct {
    const char* Step;
    void (*Change)(TSearchedMemDataSet*);
    Integer Expected;  // the ID found for Key 7 twice after it, -1 none
  } steps[] = {
      {"raw write ahead of the first match", [](TSearchedMemDataSet* D) { D->PutRaw(2, u"Key", Variant(7)); }, 3},
      {"the first match deleted",
       [](TSearchedMemDataSet* D) {
         D->Locate(u"ID", Variant(3), {});
         D->Delete();
       },
       7},
      {"closed and opened", [](TSearchedMemDataSet* D) { D->Close(), D->Open(); }, 7},
      {"a row inserted first",
       [](TSearchedMemDataSet* D) {
         D->First();
         D->InsertRecord({Variant(100), Variant(7)});
       },
       100},
      {"emptied", [](TSearchedMemDataSet* D) { D->EmptyDataSet(); }, -1},
      {"filled again", [](TSearchedMemDataSet* D) { D->AppendRecord({Variant(200), Variant(7)}); }, 200},
  };
  for (const auto& s : steps) {
    s.Change(d);
    for (int again = 0; again < 2; ++again) {
      const Boolean found = d->Locate(u"Key", Variant(7), {});
      EXPECT_EQ(found ? d->FieldByName(u"ID")->AsInteger() : -1, s.Expected) << s.Step << ", search " << again + 1;
    }
  }
  Free(owner);
}

// A number kept in a text column is matched by its text in the locale of
// the search, also when the locale changed after the column was indexed.
TEST(MemDataKeySearch, ANumberInATextColumnMatchesItsTextInTheLocaleOfTheSearch) {
  TComponent* owner = New<TComponent>(nullptr);
  auto* d = New<TSearchedMemDataSet>(owner);
  d->FieldDefs()->Add(u"ID", ftInteger);
  d->FieldDefs()->Add(u"Name", ftString, 20);
  d->Open();
  for (Integer i = 1; i <= 20; ++i) d->AppendRecord({Variant(i), Variant(String(u"n") + IntToStr(i))});
  d->PutRaw(9, u"Name", Variant(1.5));
  TFormatSettings& fs = FormatSettings();
  const Char separator = fs.DecimalSeparator;
  Finally restore([&] { fs.DecimalSeparator = separator; });
  for (const Char sep : {u'.', u','}) {
    fs.DecimalSeparator = sep;
    const String text = sep == u'.' ? u"1.5" : u"1,5";
    for (int again = 0; again < 2; ++again) {
      ASSERT_TRUE(d->Locate(u"Name", Variant(text), {})) << UTF16ToUTF8(text);
      EXPECT_EQ(d->FieldByName(u"ID")->AsInteger(), 10);
      ASSERT_TRUE(d->Locate(u"Name", Variant(u"n3"), {}));  // the column indexed meanwhile
    }
  }
  Free(owner);
}

}  // namespace
