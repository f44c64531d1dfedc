// The compact row store: every kind of value comes back as it went in (at
// whatever width it is kept), ids stay with their rows, and text freed by
// edits is reclaimed without disturbing the rest.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/db/RowStore.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/FMTBcd.h"

namespace {

// Compares a stored value with the one written. The kind must match exactly, and then the payload
// is compared in the way that kind needs. Because `ASSERT_EQ` inside a void helper only returns
// from the helper, a type mismatch skips the payload checks without stopping the calling loop.
void ExpectSame(const Variant& Got, const Variant& Want, const std::string& What) {
  // The type must survive as written. A `Byte` 200 kept in one byte must still read back as a
  // byte, not as an `Integer`.
  ASSERT_EQ(Got.VType(), Want.VType()) << What;
  // For Null or Empty, the matching type already proves equality, since there is no payload to
  // compare.
  if (VarIsNull(Want) || VarIsEmpty(Want)) return;
  // Byte strings are compared as `AnsiString`s, so embedded zero bytes and 0xFF bytes count.
  if (Want.VType() == varString) {
    EXPECT_EQ(Got.AsAnsiString(), Want.AsAnsiString()) << What;
  } else if (VarIsArray(Want)) {
    // Arrays are checked only by the upper bound of their first dimension. For the `{0, 2}` array
    // in the cases, both sides must report 2.
    EXPECT_EQ(VarArrayHighBound(Got, 1), VarArrayHighBound(Want, 1)) << What;
  } else if (Want.VType() == varUString) {
    // Whole-text comparison, so embedded zero units and a lone surrogate must come back unit for
    // unit.
    EXPECT_TRUE(Got.AsString() == Want.AsString()) << What;
  } else if (Want.VType() == varDouble || Want.VType() == varDate) {
    // To the bit: -0 stays -0, a NaN keeps its payload.
    const double got = Got.VType() == varDate ? Got.AsDateTime() : Got.AsDouble();
    const double want = Want.VType() == varDate ? Want.AsDateTime() : Want.AsDouble();
    // The comparison is `memcmp` rather than `==`. With `==`, NaN never equals itself and -0.0
    // equals 0.0, which would fail the NaN case and hide a lost sign.
    EXPECT_EQ(0, std::memcmp(&got, &want, sizeof got)) << What << ": " << got << " for " << want;
  } else {
    // Every remaining kind (integers of each width, booleans, currency, FMTBcd) is compared with
    // `Variant` equality.
    EXPECT_TRUE(Got == Want) << What;
  }
}

TEST(RowStore, ValuesComeBackWithTheirTypes) {
  // A three-element array (bounds 0..2). Setting element 1 gives it a payload beyond the default
  // empties.
  Variant arr = VarArrayCreate({0, 2}, varVariant);
  arr.SetElement(1, Variant(7));
  TBcd bcd;
  // The 24-digit decimal is beyond the `Int64` range. The `ASSERT` stops the test if the parse
  // fails, rather than storing an unset BCD.
  ASSERT_TRUE(TryStrToBcd(u"123456789012345678901234", bcd));
  const struct {
    const char* What;
    Variant V;
  } cases[] = {
      {"null", Null()},
      {"empty", Variant()},
      {"true", Variant(true)},
      {"false", Variant(false)},
      {"shortint", Variant(static_cast<ShortInt>(-5))},
      {"byte", Variant(static_cast<Byte>(200))},
      {"smallint", Variant(static_cast<SmallInt>(-32768))},
      {"word", Variant(static_cast<Word>(65535))},
      {"integer", Variant(static_cast<Integer>(INT_MIN))},
      {"longword", Variant(static_cast<Cardinal>(4000000000u))},
      {"int64 min", Variant(static_cast<Int64>(LLONG_MIN))},
      {"int64 max", Variant(static_cast<Int64>(LLONG_MAX))},
      {"int64 zero", Variant(static_cast<Int64>(0))},
      {"int64 -1", Variant(static_cast<Int64>(-1))},
      {"int64 -129", Variant(static_cast<Int64>(-129))},
      {"int64 128", Variant(static_cast<Int64>(128))},
      {"int64 -2^40", Variant(-(static_cast<Int64>(1) << 40))},
      {"integer 2^23", Variant(static_cast<Integer>(1 << 23))},
      {"smallint -1", Variant(static_cast<SmallInt>(-1))},
      {"uint64", Variant(static_cast<UInt64>(ULLONG_MAX))},
      {"single", Variant(static_cast<Single>(1.5f))},
      {"double", Variant(-1e308)},
      {"double a single holds", Variant(0.25)},
      {"double a single does not", Variant(0.1)},
      {"double zero", Variant(0.0)},
      {"double -0", Variant(-0.0)},
      {"double beyond a single", Variant(1e39)},
      {"double a single's least", Variant(double(std::numeric_limits<float>::denorm_min()))},
      {"double NaN", Variant(std::numeric_limits<double>::quiet_NaN())},
      {"double infinite", Variant(-std::numeric_limits<double>::infinity())},
      {"date", VarFromDateTime(45000.75)},
      {"date with a time", VarFromDateTime(45000.123456789)},
      {"date before 1899", VarFromDateTime(-700000.5)},
      {"currency", Variant(Currency::FromRaw(-922337203685477LL))},
      {"currency cent", Variant(Currency::FromRaw(100))},
      {"empty text", Variant(String())},
      {"4 units inline", Variant(String(u"Şeri"))},
      {"7 units inline", Variant(String(u"Kontör\u0000", 7))},
      {"8 units in the arena", Variant(String(u"Kontörlü"))},
      {"lone surrogate", Variant(String(u"a\xD800z"))},
      {"long text", Variant(String(5000, u'ğ'))},
      {"empty bytes", Variant(AnsiString())},
      {"8 bytes inline", Variant(AnsiString("\x00\x01\x02\x03\x04\x05\x06\x07", 8))},
      {"9 bytes with zeros", Variant(AnsiString("\x00\xFF\x00\xFF\x00\xFF\x00\xFF\x00", 9))},
      {"15 bytes inline", Variant(AnsiString("\xFF\x00" "abcdefghijklm", 15))},
      {"16 bytes in the arena", Variant(AnsiString("\xFF\x00" "abcdefghijklmn", 16))},
      {"fmtbcd", VarFMTBcdCreate(bcd)},
      {"array", arr},
  };
  // Two columns: each case is written to column 1 only, so column 0 checks that an unwritten
  // neighbour still reads as Null.
  TRowStore s;
  s.Reset(2);
  for (const auto& c : cases) {
    // `AppendRow` takes the new row's id and returns its index. Ids 1, 2, 3… follow the row count,
    // so they are distinct.
    size_t r = s.AppendRow(s.RowCount() + 1);
    s.SetValue(r, 1, c.V);
    ExpectSame(s.Value(r, 1), c.V, c.What);
    // Column 0 is never set, so it must stay Null however wide the value in column 1 is.
    EXPECT_TRUE(VarIsNull(s.Value(r, 0))) << c.What;
  }
  // Overwriting every value with every other kind leaves no trace of the old one.
  for (size_t r = 0; r < s.RowCount(); ++r) {
    // An offset of 7 over the 48 cases pairs each row with a different kind. Row 0 (null) gets
    // "word" 65535, and row 47 (the array) gets case (47+7) mod 48 = 6, smallint -32768.
    const auto& next = cases[(r + 7) % std::size(cases)];
    s.SetValue(r, 1, next.V);
    ExpectSame(s.Value(r, 1), next.V, std::string("overwritten by ") + next.What);
  }
}

// Values written through the raw loaders: `SetUtf8` stores UTF-8 bytes that read back as UTF-16
// text, and `SetBytes` stores bytes that read back unchanged as an `AnsiString`. The lengths
// straddle 8 and 16 bytes.
TEST(RowStore, LoadedTextAndBytesReadLikeTheDatabaseGaveThem) {
  const struct {
    const char* What;
    std::string Bytes;
  } texts[] = {
      {"empty", ""},
      {"8 bytes", "12345678"},
      {"9 bytes", "123456789"},
      {"15 bytes", "123456789012345"},
      {"16 bytes", "1234567890123456"},
      {"non-ASCII", "Y\xC3\xBCkleme Tarihi"},
      {"invalid UTF-8", "ab\xFF\xC3"},
      {"embedded zero", std::string("ab\0cd", 5)},
  };
  TRowStore s;
  s.Reset(2);
  for (const auto& t : texts) {
    size_t r = s.AppendRow(s.RowCount() + 1);
    // The same bytes go to both columns, so each case checks the text and the byte path side by
    // side.
    s.SetUtf8(r, 0, t.Bytes.data(), t.Bytes.size());
    s.SetBytes(r, 1, t.Bytes.data(), t.Bytes.size());
    // The expected text is built with the same `UTF8ToUTF16`. For invalid UTF-8 the test therefore
    // demands whatever that conversion yields, not a fixed replacement.
    ExpectSame(s.Value(r, 0), Variant(UTF8ToUTF16(t.Bytes)), t.What);
    ExpectSame(s.Value(r, 1), Variant(AnsiString(t.Bytes)), t.What);
  }
  // Id 100 breaks the 1, 2, 3… sequence: ids need not be consecutive.
  size_t r = s.AppendRow(100);
  // `SetInt` takes the type tag separately from the 64-bit value, and `Value` must return a
  // `Variant` of that tag.
  s.SetInt(r, 0, varWord, 65535);
  s.SetFloat(r, 1, varDate, 45000.5);
  ExpectSame(s.Value(r, 0), Variant(static_cast<Word>(65535)), "word");
  ExpectSame(s.Value(r, 1), VarFromDateTime(45000.5), "date");
  // A boolean written as 42 reads back as true: any nonzero value is true, not only 1.
  s.SetInt(r, 0, varBoolean, 42);
  ExpectSame(s.Value(r, 0), Variant(true), "boolean");
}

// Row ids follow their rows through inserts, erases and changes of column count, and lookups by id
// stay right once ids are out of order.
TEST(RowStore, IdsStayWithTheirRows) {
  TRowStore s;
  s.Reset(1);
  // Five rows with ids 10..50 hold the values 1..5 in column 0.
  for (UInt64 id = 1; id <= 5; ++id) s.SetValue(s.AppendRow(id * 10), 0, Variant(static_cast<Integer>(id)));
  // The generation is read before the insert. The test only demands that `Insert` changes it.
  UInt64 g = s.Generation();
  // A row with a higher id before others: lookups can no longer rely on order.
  s.Insert(1, 60, {Variant(6)});
  EXPECT_NE(s.Generation(), g);
  // After the insert the ids are 10, 60, 20, 30, 40, 50, so index 3 holds id 30.
  s.Erase(3);  // the row with id 30
  const UInt64 ids[] = {10, 60, 20, 40, 50};
  ASSERT_EQ(s.RowCount(), std::size(ids));
  for (size_t i = 0; i < std::size(ids); ++i) {
    EXPECT_EQ(s.Id(i), ids[i]);
    // `IndexOfId` must find every id whatever the order. For example, 60 is at index 1 even though
    // 20 follows it.
    EXPECT_EQ(s.IndexOfId(ids[i]), static_cast<std::ptrdiff_t>(i));
  }
  // An erased id is reported as -1.
  EXPECT_EQ(s.IndexOfId(30), -1);
  // `Insert`'s initializer list fills column 0 of the new row with 6.
  EXPECT_EQ(s.Value(1, 0).AsInteger(), 6);
  // Index 2 is now the first-loaded row with id 20, so its value is 2.
  EXPECT_EQ(s.Value(2, 0).AsInteger(), 2);
  // Columns added later read as Null; dropped ones are gone.
  s.Reshape(3);
  // `Reshape(3)` adds two columns. Row 4 (id 50) keeps its value 5, and the new column 2 reads
  // Null.
  EXPECT_EQ(s.Value(4, 0).AsInteger(), 5);
  EXPECT_TRUE(VarIsNull(s.Value(4, 2)));
  // A 100-unit text goes into the new column and is then dropped by `Reshape(1)`. Column 0 of the
  // same row must be unaffected.
  s.SetValue(4, 2, Variant(String(100, u'x')));
  s.Reshape(1);
  EXPECT_EQ(s.ColumnCount(), 1u);
  EXPECT_EQ(s.Value(4, 0).AsInteger(), 5);
}

// Text replaced or erased must stop taking space. The arena size is checked against a bound after
// 20 rounds of rewriting every row.
TEST(RowStore, TextFreedByEditsIsReclaimed) {
  TRowStore s;
  s.Reset(2);
  const size_t rows = 2000;
  // Each text is 300 UTF-16 units (600 bytes). Its letter is `(Row + Round) % 26`, so every round
  // gives each row a text different from its last one.
  auto text = [](size_t Row, int Round) { return String(300, static_cast<Char>(u'A' + (Row + Round) % 26)); };
  for (size_t r = 0; r < rows; ++r) {
    s.AppendRow(r + 1);
    s.SetValue(r, 0, Variant(text(r, 0)));
    // Column 1 holds the row's index, so rewriting the texts must not disturb the integer next to
    // them.
    s.SetValue(r, 1, Variant(static_cast<Integer>(r)));
  }
  // Rows are erased in rounds 5, 10, 15 and 20, which leaves 1996 rows.
  for (int round = 1; round <= 20; ++round) {
    // Every row gets a new text each round, so each round frees the previous one.
    for (size_t r = 0; r < s.RowCount(); ++r) s.SetValue(r, 0, Variant(text(r, round)));
    // Deleting rows frees their text too.
    if (round % 5 == 0) s.Erase(s.RowCount() - 1);
  }
  // 2000 texts of 600 bytes live; without reclaiming, 20 rounds would hold 24 MB.
  EXPECT_LT(s.ArenaBytes(), size_t(10) << 20);
  // Only rows at the end were erased, so each remaining row keeps index r and must hold round 20's
  // text and the integer r.
  for (size_t r = 0; r < s.RowCount(); ++r) {
    ASSERT_TRUE(s.Value(r, 0).AsString() == text(r, 20)) << r;
    ASSERT_EQ(s.Value(r, 1).AsInteger(), static_cast<Integer>(r));
  }
}

// Rows live in chunks (256 rows each at 4096 columns), each chunk with its
// own widths: values of every width and sign, text in place and in the
// arena, Doubles a Single holds and others. Inserts, deletes, growth and a
// change of shape move rows between chunks of other widths and keep every
// row's id and values, checked against a plain model.
TEST(RowStore, RowsMoveAcrossChunksOfOtherWidths) {
  // With 4096 columns, the tests above treat 600 rows as chunks of 256, 256 and 88.
  const size_t cols = 4096;
  TRowStore s;
  s.Reset(cols);
  // The model keeps each row's id and an integer seed; the three lambdas derive the row's values
  // from that seed.
  std::vector<std::pair<UInt64, Integer>> model;  // id, value
  // Rows added later hold wider values.
  auto number = [](Integer V) -> Int64 {
    // Seeds below 1000 give `V - 150`, so loaded rows hold -150..449. Inserted seeds give ±(2^(20
    // + V % 43) + V), with the sign negative for odd V. For V = 1000 that is 2^31 + 1000 =
    // 2147484648, which is beyond 32 bits; the largest shift is 62, so every value fits in an
    // `Int64`.
    return V < 1000 ? V - 150 : (V % 2 ? -1 : 1) * ((static_cast<Int64>(1) << (20 + V % 43)) + V);
  };
  // When V is a multiple of 3, the value is an exact quarter (V = 3 gives 0.75). Otherwise it is a
  // tenth (V = 1 gives 0.1), which a `Single` cannot hold.
  auto real = [](Integer V) { return V % 3 ? V * 0.1 : V * 0.25; };
  // Text length is `V % 19`, from 0 to 18 units, so texts fall on both sides of the 7/8-unit split
  // seen in the first test.
  auto text = [](Integer V) { return String(static_cast<size_t>(V % 19), static_cast<Char>(u'a' + V % 26)); };
  // Writes columns 0, 2 and the last; column 1 is never written and must stay Null.
  auto put = [&](size_t Row, Integer V) {
    s.SetValue(Row, 0, Variant(number(V)));
    s.SetValue(Row, 2, Variant(real(V)));
    s.SetValue(Row, cols - 1, Variant(text(V)));
  };
  auto check = [&](const char* When) {
    ASSERT_EQ(s.RowCount(), model.size()) << When;
    for (size_t r = 0; r < model.size(); ++r) {
      const Integer v = model[r].second;
      ASSERT_EQ(s.Id(r), model[r].first) << When << r;
      ASSERT_EQ(s.IndexOfId(model[r].first), std::ptrdiff_t(r)) << When;
      ASSERT_EQ(s.Value(r, 0).AsInt64(), number(v)) << When << r;
      // Exact equality holds because `real(v)` repeats the very expression that produced the
      // stored double.
      ASSERT_EQ(s.Value(r, 2).AsDouble(), real(v)) << When << r;
      ASSERT_TRUE(s.Value(r, cols - 1).AsString() == text(v)) << When << r;
      ASSERT_TRUE(VarIsNull(s.Value(r, 1))) << When << r;
    }
  };
  // Loads 600 rows with ids 1..600 and seeds 0..599.
  for (Integer i = 0; i < 600; ++i) {
    put(s.AppendRow(UInt64(i) + 1), i);
    model.push_back({UInt64(i) + 1, i});
  }
  for (Integer k = 0; k < 40; ++k) {
    // The insert position is `k * 37` mod (size + 1), so it can also be the end. For k = 0 it is
    // the front.
    const size_t at = size_t(k * 37) % (model.size() + 1);
    // The list fills columns 0..2 with Null in column 1. The last column is set separately just
    // after.
    s.Insert(at, 1000 + UInt64(k), {Variant(number(1000 + k)), Null(), Variant(real(1000 + k))});
    s.SetValue(at, cols - 1, Variant(text(1000 + k)));
    model.insert(model.begin() + std::ptrdiff_t(at), {1000 + UInt64(k), 1000 + k});
    // The erase position is `k * 53` mod size. For k = 0 this erases row 0, the row just inserted,
    // so id 1000 never survives. Each iteration leaves the count at 600.
    const size_t gone = size_t(k * 53) % model.size();
    s.Erase(gone);
    model.erase(model.begin() + std::ptrdiff_t(gone));
  }
  check("after inserts and deletes: ");
  // Rows of the wide chunks moved down into the first, narrow one.
  for (int k = 0; k < 300; ++k) {
    // Erasing the front 300 times halves the store to 300 rows, shifting every later row down.
    s.Erase(0);
    model.erase(model.begin());
  }
  check("after deleting the first rows: ");
  // This erases 170 rows from the end, taking the count from 300 to 130.
  while (model.size() > 130) {  // down across the chunks, the last ones emptied
    s.Erase(model.size() - 1);
    model.pop_back();
  }
  // One column is added after the last. The old values must stay, and the new column must read
  // Null for every row.
  s.Reshape(cols + 1);
  check("after a change of shape: ");
  for (size_t r = 0; r < model.size(); ++r) ASSERT_TRUE(VarIsNull(s.Value(r, cols)));
  // A row appended after the change of shape, with id 5000 and seed 7, so column 0 holds
  // `number(7)` = -143.
  put(s.AppendRow(5000), 7);
  EXPECT_EQ(s.Value(s.RowCount() - 1, 0).AsInt64(), number(7));
}

// A chunk dropped at the end and added again: the rows around the boundary
// keep their values.
TEST(RowStore, ChunksDroppedAndAddedAgainKeepTheirNeighboursRows) {
  // The final check can use the row index because every row with index i has id i + 1 and values i
  // and 3i.
  const size_t cols = 4096;  // 256 rows a chunk
  TRowStore s;
  s.Reset(cols);
  // Writes the first and last columns; column 1 in between stays Null.
  auto put = [&](size_t Row, Integer V) {
    s.SetValue(Row, 0, Variant(V));
    s.SetValue(Row, cols - 1, Variant(V * 3));
  };
  // Loads 600 rows; the `while` below trims them to 258, two rows into the second chunk.
  for (Integer i = 0; i < 600; ++i) put(s.AppendRow(UInt64(i) + 1), i);
  while (s.RowCount() > 258) s.Erase(s.RowCount() - 1);
  // back and forth across the boundary of the second chunk
  for (int k = 0; k < 20; ++k) {
    // Three erases take the count from 258 to 255, dropping below 256 so the second chunk empties.
    s.Erase(s.RowCount() - 1);
    s.Erase(s.RowCount() - 1);
    s.Erase(s.RowCount() - 1);
    // Refills rows 255..257 with the same ids and values they had, crossing the boundary again.
    for (Integer i = Integer(s.RowCount()); i < 258; ++i) put(s.AppendRow(UInt64(i) + 1), i);
  }
  // Grows on to 800 rows past the repeatedly dropped boundary.
  for (Integer i = 258; i < 800; ++i) put(s.AppendRow(UInt64(i) + 1), i);
  ASSERT_EQ(s.RowCount(), 800u);
  for (size_t r = 0; r < s.RowCount(); ++r) {
    ASSERT_EQ(s.Id(r), UInt64(r) + 1) << r;
    ASSERT_EQ(s.Value(r, 0).AsInteger(), Integer(r)) << r;
    ASSERT_EQ(s.Value(r, cols - 1).AsInteger(), Integer(r) * 3) << r;
    // Column 1 was never written by any of the refills.
    ASSERT_TRUE(VarIsNull(s.Value(r, 1))) << r;
  }
}


// The value as kept, to the bit: its type and its bytes.
std::string Identity(const Variant& V) {
  // The type number comes first, then the payload. Two values give the same string only if both
  // the kind and the payload bytes match.
  std::string s = std::to_string(V.VType()) + ":";
  // Appends the 8 raw bytes of a double, so -0 and NaN payloads are told apart.
  auto bits = [&](double D) {
    char b[sizeof D];
    std::memcpy(b, &D, sizeof D);
    s.append(b, sizeof b);
  };
  switch (V.VType()) {
    case varEmpty:
    case varNull:
      break;
    case varSingle:
    case varDouble:
      // A `Single` widened to `double` keeps its value exactly, so its bits still separate -0 from
      // 0.
      bits(V.AsDouble());
      break;
    case varDate:
      bits(V.AsDateTime());
      break;
    case varCurrency:
      // Currency is compared by its raw 64-bit integer.
      s += std::to_string(V.AsCurrency().Raw());
      break;
    case varUString: {
      const String t = V.AsString();
      // The UTF-16 units are appended as raw bytes with their length, so embedded zero units
      // count.
      s.append(reinterpret_cast<const char*>(t.data()), t.size() * sizeof(Char));
      break;
    }
    case varString:
      // The explicit size keeps embedded zero bytes in the identity.
      s += std::string(V.AsAnsiString().data(), V.AsAnsiString().size());
      break;
    case varUInt64:
      // Printed unsigned, so `ULLONG_MAX` reads as itself.
      s += std::to_string(V.AsUInt64());
      break;
    default:
      // Every other kind (integers of each width, booleans) goes through `AsInt64`. The type
      // number in front keeps, say, a `Byte` 255 apart from an `Integer` 255.
      s += std::to_string(V.AsInt64());
      break;
  }
  return s;
}

// Makes a double from an exact bit pattern, so the pool can hold doubles with chosen payloads.
Variant DoubleOfBits(UInt64 Bits) {
  double d;
  std::memcpy(&d, &Bits, sizeof d);
  return Variant(d);
}

// Values of every width and kind, edited, inserted, deleted and moved across
// chunk boundaries in random order, against a plain table of the same values.
// The widths allowed grow phase by phase, so that columns widen under rows
// already written.
TEST(RowStore, RandomEditsAcrossChunksKeepEveryValue) {
  // A pool entry may be drawn only once `phase` reaches its `Phase`, so later phases bring wider
  // values into columns already written narrow.
  const struct {
    int Phase;  // 0: no payload, 1: a byte, 2: two, 3: four, 4: eight, 5: fifteen
    Variant V;
  } pool[] = {
      {0, Null()},
      {0, Variant()},
      {0, Variant(false)},
      {0, Variant(static_cast<Integer>(0))},
      {0, Variant(0.0)},
      {0, Variant(String())},
      {0, Variant(AnsiString())},
      {1, Variant(true)},
      {1, Variant(static_cast<ShortInt>(-128))},
      {1, Variant(static_cast<ShortInt>(127))},
      {1, Variant(static_cast<Byte>(255))},
      {1, Variant(static_cast<Integer>(-1))},
      {1, Variant(static_cast<Int64>(-100))},
      {1, Variant(String(u"\u00c7"))},
      {1, Variant(AnsiString("\0", 1))},
      {2, Variant(static_cast<SmallInt>(-32768))},
      {2, Variant(static_cast<Word>(65535))},
      {2, Variant(static_cast<Integer>(-129))},
      {2, Variant(Currency::FromRaw(-12345))},
      {3, Variant(static_cast<Integer>(INT_MIN))},
      {3, Variant(static_cast<Cardinal>(4294967295u))},
      {3, Variant(static_cast<Int64>(-(Int64(1) << 31)))},
      {3, Variant(static_cast<Single>(-0.0f))},
      {3, Variant(std::numeric_limits<Single>::quiet_NaN())},
      {3, Variant(-0.0)},
      {3, Variant(0.5)},
      {3, Variant(-3.4028234663852886e38)},
      {3, Variant(double(std::numeric_limits<float>::denorm_min()))},
      {3, VarFromDateTime(45000.0)},
      {3, VarFromDateTime(-693593.0)},
      {3, Variant(String(u"\u011f\u00fc"))},
      {4, Variant(static_cast<Int64>(LLONG_MIN))},
      {4, Variant(static_cast<Int64>(LLONG_MAX))},
      {4, Variant(static_cast<Int64>(Int64(1) << 47))},
      {4, Variant(static_cast<UInt64>(ULLONG_MAX))},
      {4, Variant(16777217.0)},
      {4, Variant(0.1)},
      {4, Variant(3.4028235677973366e38)},
      {4, Variant(std::numeric_limits<double>::denorm_min())},
      {4, Variant(std::numeric_limits<double>::infinity())},
      {4, Variant(-std::numeric_limits<double>::infinity())},
      {4, DoubleOfBits(0x7FF8000000000123ull)},
      {4, DoubleOfBits(0xFFF0000000000001ull)},
      {4, VarFromDateTime(45000.000011574)},
      {4, Variant(Currency::FromRaw(LLONG_MAX))},
      {4, Variant(Currency::FromRaw(LLONG_MIN))},
      {4, Variant(String(u"ab\u0000defgh", 8))},
      {4, Variant(String(300, u'\u0130'))},
      {4, Variant(AnsiString("\xFF\x00" "abcdefghijklmn", 16))},
      {4, Variant(AnsiString(std::string(40, '\0')))},
      {5, Variant(String(u"a\u0000\u011f\u00fc\u015f\u0131\u00f6", 7))},
      {5, Variant(AnsiString("\xFF\x00" "abcdefghijklm", 15))},
  };
  // Texts for the UTF-8 and byte loaders, gated by phase like the pool. The entries are not in
  // phase order; each draw filters them.
  const struct {
    int Phase;
    std::string Bytes;
  } texts[] = {{0, ""},
               {1, "x"},
               {3, std::string("\0\xC3\xBC", 3)},
               {5, "123456789012345"},
               {4, "1234567890123456"},
               {4, "Y\xC3\xBCkleme Tarihi \xE2\x82\xAC"}};
  const size_t cols = 4096;  // a few hundred rows a chunk
  // Columns 0..5 and the last are written; column 6 never is, and every check demands Null there.
  const size_t used[] = {0, 1, 2, 3, 4, 5, cols - 1};
  TRowStore s;
  s.Reset(cols);
  // Each model row holds 7 values, in the order of `used`.
  std::vector<std::vector<Variant>> model;  // the used columns of each row
  std::vector<UInt64> ids;
  UInt64 nextId = 1;
  // A fixed-seed linear congruential generator, so every run makes the same steps and a failing
  // step repeats.
  unsigned seed = 12345;
  auto rnd = [&](size_t N) {
    seed = seed * 1103515245u + 12345u;
    // Drops the low 8 bits of the state and returns 0..N-1. N must not be zero: `model.size()` is
    // passed only on paths reached with a non-empty model.
    return size_t((seed >> 8) % N);
  };
  int phase = 0;
  // Redraws until the entry's phase is allowed. Phase 0 has seven entries, so the loop always
  // ends.
  auto value = [&]() -> const Variant& {
    for (;;) {
      const auto& p = pool[rnd(std::size(pool))];
      if (p.Phase <= phase) return p.V;
    }
  };
  // Same redraw as `value`; phase 0 always has the empty text.
  auto text = [&]() -> const std::string& {
    for (;;) {
      const auto& t = texts[rnd(std::size(texts))];
      if (t.Phase <= phase) return t.Bytes;
    }
  };
  // Compares every used column by `Identity`, so the type and the exact bits must both match.
  auto check = [&](int Step) {
    ASSERT_EQ(s.RowCount(), model.size()) << Step;
    for (size_t r = 0; r < model.size(); ++r) {
      ASSERT_EQ(s.Id(r), ids[r]) << Step << " row " << r;
      for (size_t u = 0; u < std::size(used); ++u)
        ASSERT_EQ(Identity(s.Value(r, used[u])), Identity(model[r][u]))
            << "step " << Step << " row " << r << " column " << used[u];
      ASSERT_TRUE(VarIsNull(s.Value(r, 6))) << Step << " row " << r;
    }
  };
  for (int step = 0; step < 3600; ++step) {
    // The 3600 steps make six phases of 600, numbered 0..5.
    phase = step / 600;
    // `op` is 0..9: 0–1 append a loaded row, 2–5 edit, 6–7 insert and 8–9 delete. An empty model
    // always appends.
    const size_t op = rnd(10);
    if (op < 2 || model.empty()) {  // a loaded row
      const size_t r = s.AppendRow(nextId);
      ids.push_back(nextId++);
      std::vector<Variant> row(std::size(used), Null());
      for (size_t u = 0; u < std::size(used); ++u) {
        // `kind` is 0..4: an integer, a float, UTF-8 text, bytes, or (for 4) the Null the row was
        // filled with.
        const size_t kind = rnd(5);
        if (kind == 0) {
          const Int64 limit[] = {0, 100, 30000, 2000000000, LLONG_MAX, LLONG_MAX};
          // The magnitude scales `rnd(1000)` over 0..999 to the phase's limit, with a random sign.
          // In phase 2, a draw of 500 gives 500 × 30000 / 999 = 15015.
          const Int64 n = static_cast<Int64>(rnd(1000) * UInt64(limit[phase]) / 999) * (rnd(2) ? -1 : 1);
          const struct {
            TVarType Type;
            Variant V;
          } ints[] = {{varInt64, Variant(n)},
                      {varInteger, Variant(static_cast<Integer>(n))},
                      {varSmallint, Variant(static_cast<SmallInt>(n))},
                      {varShortInt, Variant(static_cast<ShortInt>(n))},
                      {varWord, Variant(static_cast<Word>(n))},
                      {varBoolean, Variant(n != 0)}};
          // Each cast narrows `n` to its type's width. For n = 30000, `ShortInt` gives 48.
          // `SetInt` gets that narrowed value and the model keeps the same `Variant`, so both
          // sides agree.
          const auto& i = ints[rnd(std::size(ints))];
          s.SetInt(r, used[u], i.Type, i.V.AsInt64());
          row[u] = i.V;
        } else if (kind == 1) {
          // Phases 0–2 store 0.0. Phase 3 stores quarters, which a `Single` holds. Later phases
          // mix quarters with thirds, which it does not. The extra `rnd(2)` is drawn only outside
          // phase 3.
          const double d = phase < 3 ? 0.0 : phase == 3 || rnd(2) ? double(rnd(100)) / 4 : double(rnd(100)) / 3;
          const bool date = rnd(2);
          s.SetFloat(r, used[u], date ? varDate : varDouble, d);
          row[u] = date ? VarFromDateTime(d) : Variant(d);
        } else if (kind == 2) {
          const std::string& t = text();
          s.SetUtf8(r, used[u], t.data(), t.size());
          // The expected text comes from `UTF8ToUTF16`, as in the loaded-text test.
          row[u] = Variant(UTF8ToUTF16(t));
        } else if (kind == 3) {
          const std::string& t = text();
          s.SetBytes(r, used[u], t.data(), t.size());
          row[u] = Variant(AnsiString(t));
        }
      }
      model.push_back(row);
    } else if (op < 6) {  // an edit
      const size_t r = rnd(model.size()), u = rnd(std::size(used));
      const Variant& v = value();
      // Any pooled kind may replace any stored one, including in the last column.
      s.SetValue(r, used[u], v);
      model[r][u] = v;
    } else if (op < 8) {  // an insert
      const size_t at = rnd(model.size() + 1);
      // `values` covers columns 0..5, which equal `used[0..5]`. The last used column is left out
      // of the insert, so its model entry stays Null.
      std::vector<Variant> values(6, Null()), row(std::size(used), Null());
      for (size_t u = 0; u + 1 < std::size(used); ++u) values[u] = row[u] = value();
      s.Insert(at, nextId, values);
      model.insert(model.begin() + std::ptrdiff_t(at), row);
      ids.insert(ids.begin() + std::ptrdiff_t(at), nextId++);
    } else {  // a delete
      const size_t r = rnd(model.size());
      // The model and the id list are erased at the same index, so both stay aligned with the
      // store.
      s.Erase(r);
      model.erase(model.begin() + std::ptrdiff_t(r));
      ids.erase(ids.begin() + std::ptrdiff_t(r));
    }
    // Checks everything every 50 steps, so a failure is reported near the step that caused it.
    if (step % 50 == 49) check(step);
    // An `ASSERT` inside `check` only returns from the lambda, so this stops the test after the
    // first fatal failure.
    if (::testing::Test::HasFatalFailure()) return;
  }
  check(-1);
  // Fewer columns, then more: the kept ones keep their values.
  s.Reshape(6);
  // `Reshape(6)` keeps columns 0..5 and drops the last one, so the model's last entry becomes
  // Null. `Reshape(cols)` then brings the column back empty.
  for (auto& row : model) row.back() = Null();
  s.Reshape(cols);
  check(-2);
}

}  // namespace
