// The log grid's text columns over 10,000 loads: their sort orders (both
// ways, by code unit and by the Turkish collation), their groups and their
// filter value lists against a plain reference worked out the slow way, one
// pair of texts at a time; again after a load's text changed in place. And
// comparing two records by a text column allocates nothing once the sort's
// keys are built.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "lib/data/vlDataController.h"
#include "lib/data/vlFilter.h"
#include "tests/lib/grid/table/LogTableViewFixture.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/Variants.h"

// Allocations counted while a test asks for it (the whole program's
// operator new goes through here; counting is off otherwise).
namespace {
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};
void* CountedAlloc(std::size_t ASize) {
  if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* P = std::malloc(ASize ? ASize : 1)) return P;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t ASize) { return CountedAlloc(ASize); }
void* operator new[](std::size_t ASize) { return CountedAlloc(ASize); }
void* operator new(std::size_t ASize, const std::nothrow_t&) noexcept {
  try {
    return CountedAlloc(ASize);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t ASize, const std::nothrow_t&) noexcept {
  try {
    return CountedAlloc(ASize);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void operator delete(void* P) noexcept { std::free(P); }
void operator delete[](void* P) noexcept { std::free(P); }
void operator delete(void* P, std::size_t) noexcept { std::free(P); }
void operator delete[](void* P, std::size_t) noexcept { std::free(P); }
void operator delete(void* P, const std::nothrow_t&) noexcept { std::free(P); }
void operator delete[](void* P, const std::nothrow_t&) noexcept { std::free(P); }

namespace {

using gridtabletest::LogTableViewTest;

constexpr Integer kRows = 10000;

// Texts that the Turkish collation and the code units order apart (dotted
// and dotless i in both cases), repeated, empty, and Null (nullopt).
const std::vector<std::optional<std::u16string>>& Pool() {
  static const std::vector<std::optional<std::u16string>> P = {
      u"ılık", u"Ilık", u"ilik", u"İlik", u"I", u"i", u"ı", u"İ", u"", std::nullopt,
      u"ıi",   u"iı",   u"Iİ",   u"İI",   u"a", u"A", u"Ç", u"ç", u"z", u"Z"};
  return P;
}

using TText = std::optional<std::u16string>;

// The load's texts: SeriNo from the pool and 300 numbers, FaturaNo from the
// pool and 2,000 numbers (most values repeat).
TText SeriNoOf(Integer I) {
  const unsigned H = unsigned(I) * 2654435761u >> 7;
  if (H % 3 == 0) return Pool()[H % Pool().size()];
  return std::u16string(u"1") + UTF8ToUTF16(std::to_string(1000000 + H % 300));
}
TText FaturaNoOf(Integer I) {
  const unsigned H = unsigned(I) * 40503u + 17;
  if (H % 5 == 0) return Pool()[(H / 5) % Pool().size()];
  return std::u16string(u"F") + UTF8ToUTF16(std::to_string(10000 + H % 2000));
}

// The slow reference: Null first, then the texts one pair at a time.
Integer CompareTexts(const TText& A, const TText& B, Boolean AByLocale) {
  if (!A || !B) return A ? 1 : (B ? -1 : 0);
  if (AByLocale) return AnsiCompareStr(*A, *B);
  return A->compare(*B) < 0 ? -1 : (A->compare(*B) > 0 ? 1 : 0);
}

class TextOrderTest : public LogTableViewTest {
 protected:
  void SetUp() override {
    LogTableViewTest::SetUp();
    sqlite3* Db = nullptr;
    ASSERT_EQ(sqlite3_open(UTF16ToUTF8(File).c_str(), &Db), SQLITE_OK);
    Finally Close([&] { sqlite3_close(Db); });
    // The fixture's six loads make way: load I is record I, "Index" I + 1.
    sqlite3_exec(Db, "BEGIN; DELETE FROM log; DELETE FROM sqlite_sequence WHERE name = 'log'", nullptr, nullptr,
                 nullptr);
    sqlite3_stmt* St = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(Db, "INSERT INTO log (Kontor, SeriNo, FaturaNo) VALUES (?1, ?2, ?3)", -1, &St, nullptr),
              SQLITE_OK);
    auto Bind = [&](int N, const TText& T) {
      if (!T) return sqlite3_bind_null(St, N);
      const std::string U = UTF16ToUTF8(*T);
      return sqlite3_bind_text(St, N, U.c_str(), int(U.size()), SQLITE_TRANSIENT);
    };
    for (Integer I = 0; I < kRows; ++I) {
      SeriNo.push_back(SeriNoOf(I));
      FaturaNo.push_back(FaturaNoOf(I));
      sqlite3_bind_int(St, 1, 100 + I % 50);
      Bind(2, SeriNo.back());
      Bind(3, FaturaNo.back());
      ASSERT_EQ(sqlite3_step(St), SQLITE_DONE);
      sqlite3_reset(St);
    }
    sqlite3_finalize(St);
    sqlite3_exec(Db, "COMMIT", nullptr, nullptr, nullptr);
    DC()->DataModeController()->SetSmartRefresh(true);
    OpenWithAllColumns();
    ASSERT_EQ(DC()->RecordCount(), kRows);
    Saved = SystemLocale();
    SetSystemLocale(TSystemLocale::Turkish);
  }
  void TearDown() override {
    SetSystemLocale(Saved);
    LogTableViewTest::TearDown();
  }

  const std::vector<TText>& Texts(const String& AField) { return AField == u"SeriNo" ? SeriNo : FaturaNo; }
  // Records in the reference order; ties keep the load order either way.
  std::vector<Integer> Reference(const String& AField, Boolean ADescending, Boolean AByLocale,
                                 const std::vector<Integer>* ARecords = nullptr) {
    const std::vector<TText>& T = Texts(AField);
    std::vector<Integer> Order;
    if (ARecords)
      Order = *ARecords;
    else
      for (Integer I = 0; I < kRows; ++I) Order.push_back(I);
    std::stable_sort(Order.begin(), Order.end(), [&](Integer A, Integer B) {
      const Integer C = CompareTexts(T[A], T[B], AByLocale);
      return ADescending ? C > 0 : C < 0;
    });
    return Order;
  }
  std::vector<Integer> Shown() {
    std::vector<Integer> Rows;
    for (Integer R = 0; R < DC()->GetRowCount(); ++R) Rows.push_back(DC()->GetRowInfo(R).RecordIndex);
    return Rows;
  }
  TText Value(Integer ARecord, const String& AField) {
    const Variant V = DC()->GetValue(ARecord, Column(AField)->Index());
    if (VarIsNull(V)) return std::nullopt;
    return VarToStr(V);
  }

  std::vector<TText> SeriNo, FaturaNo;
  TSystemLocale Saved{};
};

// A header's sort order, both ways, by code unit (the view's options) and by
// the Turkish collation (dcoAnsiSort), for both text columns; then a load's
// text changed through the data set (read again in place by smart refresh)
// moves it to its new place.
TEST_F(TextOrderTest, SortOrdersFollowTheSlowReference) {
  for (const Boolean ByLocale : {false, true}) {
    DC()->SetOptions(ByLocale ? DC()->Options() + TvlDataControllerOptions{dcoAnsiSort}
                              : DC()->Options() - TvlDataControllerOptions{dcoAnsiSort});
    for (const char16_t* Field : {u"SeriNo", u"FaturaNo"})
      for (const TvlDataSortOrder Order : {soAscending, soDescending}) {
        SCOPED_TRACE(testing::Message() << UTF16ToUTF8(Field) << (Order == soAscending ? " up" : " down")
                                        << (ByLocale ? " by locale" : " by code unit"));
        Column(Field)->SetSortOrder(Order);
        EXPECT_EQ(Shown(), Reference(Field, Order == soDescending, ByLocale));
        Column(Field)->SetSortOrder(soNone);
      }
  }
  DC()->SetOptions(DC()->Options() - TvlDataControllerOptions{dcoAnsiSort});
  Column(u"SeriNo")->SetSortOrder(soAscending);
  ASSERT_EQ(Shown(), Reference(u"SeriNo", false, false));
  // Load 77 becomes the lowest text but one, then Null.
  for (const TText& NewText : {TText(u"\u0001"), TText()}) {
    ASSERT_TRUE(Set->Locate(u"Index", Variant(78), TLocateOptions{}));
    Set->Edit();
    if (NewText)
      Set->FieldByName(u"SeriNo")->SetAsString(*NewText);
    else
      Set->FieldByName(u"SeriNo")->Clear();
    Set->Post();
    ASSERT_EQ(Value(77, u"SeriNo"), NewText);
    SeriNo[77] = NewText;
    EXPECT_EQ(Shown(), Reference(u"SeriNo", false, false));
  }
}

// Grouping by a text column: one group per distinct text (Null and the
// empty text apart), in the reference's order, each holding its loads in
// load order; and within each group the loads ordered by the other text
// column when that one is sorted too.
TEST_F(TextOrderTest, GroupsFollowTheSlowReference) {
  for (const char16_t* Field : {u"SeriNo", u"FaturaNo"}) {
    SCOPED_TRACE(UTF16ToUTF8(Field));
    const String Other = String(Field) == u"SeriNo" ? u"FaturaNo" : u"SeriNo";
    for (const Boolean SortOther : {false, true}) {
      Column(Other)->SetSortOrder(SortOther ? soDescending : soNone);
      Column(Field)->SetGroupIndex(0);
      std::vector<Integer> Expected = Reference(Field, false, false);
      if (SortOther) {
        Expected = Reference(Other, true, false);
        Expected = Reference(Field, false, false, &Expected);
      }
      TvlCustomDataControllerInfo* Info = DC()->DataControllerInfo();
      std::vector<Integer> Listed;
      for (Integer P = 0; P < Info->RecordListCount(); ++P) Listed.push_back(Info->GetInternalRecordIndex(P));
      EXPECT_EQ(Listed, Expected);
      // The runs of equal texts of the reference, as record list positions.
      std::vector<std::pair<Integer, Integer>> Runs;
      for (Integer P = 0; P < kRows; ++P)
        if (P == 0 || CompareTexts(Texts(Field)[Expected[P - 1]], Texts(Field)[Expected[P]], false) != 0)
          Runs.push_back({P, P});
        else
          Runs.back().second = P;
      TvlDataGroups* Groups = Info->DataGroups();
      ASSERT_EQ(Groups->Count(), Integer(Runs.size()));
      for (Integer G = 0; G < Groups->Count(); ++G) {
        EXPECT_EQ(Groups->Items(G)->BeginRecordListIndex, Runs[G].first) << "group " << G;
        EXPECT_EQ(Groups->Items(G)->EndRecordListIndex, Runs[G].second) << "group " << G;
      }
      Column(Field)->SetGroupIndex(-1);
      Column(Field)->SetSortOrder(soNone);
    }
    Column(Other)->SetSortOrder(soNone);
  }
}

// A text column's filter value list: its distinct texts in the reference
// order, one entry each with its first load's text, "(Blanks)" for the
// Nulls; of every load, and of the loads a filter on Kontor leaves, read a
// second time as the first.
TEST_F(TextOrderTest, ValueListsFollowTheSlowReference) {
  auto Distinct = [&](const String& AField, const std::vector<Integer>& ARecords, Boolean& ABlanks) {
    std::vector<std::u16string> Result;
    ABlanks = false;
    for (Integer R : Reference(AField, false, false, &ARecords)) {
      const TText& T = Texts(AField)[R];
      if (!T) {
        ABlanks = true;
        continue;
      }
      if (Result.empty() || Result.back() != *T) Result.push_back(*T);
    }
    return Result;
  };
  for (const Boolean Filtered : {false, true}) {
    std::vector<Integer> Records;
    for (Integer I = 0; I < kRows; ++I)
      if (!Filtered || 100 + I % 50 < 120) Records.push_back(I);
    if (Filtered) {
      DC()->Filter()->AddItem(nullptr, Column(u"Kontor"), foLess, Variant(120), u"120");
      DC()->Filter()->SetActive(true);
      ASSERT_EQ(DC()->FilteredRecordCount(), Integer(Records.size()));
    }
    for (const char16_t* Field : {u"SeriNo", u"FaturaNo"})
      for (int Time = 0; Time < 2; ++Time) {
        SCOPED_TRACE(testing::Message() << UTF16ToUTF8(Field) << (Filtered ? " filtered" : "") << " time " << Time);
        std::unique_ptr<TvlDataFilterValueList, TObjectFree> L(DC()->Filter()->CreateValueList());
        L->Load(Column(Field)->Index(), true, Filtered);
        std::vector<std::u16string> Values, Texts;
        for (Integer I = L->GetStartValueIndex(); I < L->Count(); ++I) {
          Values.push_back(VarToStr(L->Items(I).Value));
          Texts.push_back(L->Items(I).DisplayText);
        }
        Boolean Blanks;
        const std::vector<std::u16string> Expected = Distinct(Field, Records, Blanks);
        EXPECT_EQ(Values, Expected);
        EXPECT_EQ(Texts, Expected);
        EXPECT_EQ(L->FindItemByKind(fviBlanks) >= 0, Blanks);
      }
  }
}

// Once the keys of a sort by the text columns are built, comparing records
// (as the sort and the grouping do) allocates nothing.
TEST_F(TextOrderTest, ComparingRecordsAllocatesNothing) {
  Column(u"SeriNo")->SetGroupIndex(0);
  Column(u"FaturaNo")->SetSortOrder(soDescending);
  TvlCustomDataControllerInfo* Info = DC()->DataControllerInfo();
  Info->PrepareSortingFields();
  Finally Done([&] { Info->UnprepareSortingFields(); });
  long Sum = 0;
  gAllocations = 0;
  gCounting = true;
  for (Integer I = 0; I < 20000; ++I) {
    const Integer A = Integer(unsigned(I) * 7919u % kRows), B = Integer(unsigned(I) * 104729u % kRows);
    Sum += Info->CompareRecords(A, B) + Info->CompareGroupRecords(A, B, 0);
  }
  gCounting = false;
  EXPECT_EQ(gAllocations.load(), 0);
  // The comparisons agree with the reference (Turkish-free: the view compares by code unit).
  for (Integer I = 0; I < 2000; ++I) {
    const Integer A = Integer(unsigned(I) * 7919u % kRows), B = Integer(unsigned(I) * 104729u % kRows);
    Integer Expected = CompareTexts(SeriNo[A], SeriNo[B], false);
    if (Expected == 0) Expected = -CompareTexts(FaturaNo[A], FaturaNo[B], false);
    if (Expected == 0) Expected = A < B ? -1 : (A > B ? 1 : 0);
    EXPECT_EQ(Info->CompareRecords(A, B) < 0 ? -1 : (Info->CompareRecords(A, B) > 0 ? 1 : 0), Expected)
        << A << " " << B;
  }
  volatile long Sink = Sum;
  (void)Sink;
}

}  // namespace
