// What a descendant of the data controller overrides (the views' controllers):
// display-text sorting, the summary's accumulation, records read from a
// reader, and the sorting positions and record look-ups they call.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "lib/data/vlDataController.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/Variants.h"

namespace {

// Sorts item 0 by a display text that runs against its values (1 -> "c", 3 -> "a").
class TTextSortingController : public TvlCustomDataController {
  CL_CLASS(TTextSortingController, TvlCustomDataController)
 public:
  using TvlCustomDataController::GetDisplayText;
  Boolean ByText = true;
  std::vector<Integer> Loaded;
  Integer SourceChanges = 0;
  Boolean GetItemSortByDisplayText(Integer AItemIndex, Boolean) override { return ByText && AItemIndex == 0; }
  String GetDisplayText(Integer ARecordIndex, Integer AItemIndex) override {
    const Variant V = GetValue(ARecordIndex, AItemIndex);
    if (AItemIndex != 0 || VarIsNull(V)) return inherited::GetDisplayText(ARecordIndex, AItemIndex);
    return String(1, static_cast<char16_t>(u'd' - V.AsInteger()));
  }
  void RecordLoaded(Integer ARecordIndex) override {
    Loaded.push_back(ARecordIndex);
    inherited::RecordLoaded(ARecordIndex);
  }
  void CustomDataSourceChanged() override { ++SourceChanges; }
};
CL_IMPLEMENT_CLASS(TTextSortingController)

// A summary that counts every value twice.
class TDoublingSummary : public TvlDataSummary {
  CL_CLASS(TDoublingSummary, TvlDataSummary)
 public:
  void AccumulateValue(TvlDataSummaryItem* AItem, Integer ARecordIndex, Integer& ACount, Variant& AValue) override {
    inherited::AccumulateValue(AItem, ARecordIndex, ACount, AValue);
    inherited::AccumulateValue(AItem, ARecordIndex, ACount, AValue);
  }
};
CL_IMPLEMENT_CLASS(TDoublingSummary)

class TDoublingController : public TvlCustomDataController {
  CL_CLASS(TDoublingController, TvlCustomDataController)
 public:
  TvlDataSummaryClass GetSummaryClass() override { return ClassOf<TDoublingSummary>(); }
};
CL_IMPLEMENT_CLASS(TDoublingController)

// Hands out the next row of its table for each record read.
class TRowReader : public TvlValueDefReader {
  CL_CLASS(TRowReader, TvlValueDefReader)
 public:
  std::vector<std::vector<Variant>> Rows;
  size_t Row = 0;
  std::vector<TvlValueDef*> Defs;
  Variant GetValue(TvlValueDef* AValueDef) override {
    for (size_t I = 0; I < Defs.size(); ++I)
      if (Defs[I] == AValueDef) return Rows[Row][I];
    return Null();
  }
};
CL_IMPLEMENT_CLASS(TRowReader)

// Two columns of records; rows of values.
template <class TController>
struct TOverrideFixture {
  std::unique_ptr<TController, TObjectFree> DC{New<TController>(nullptr)};
  std::vector<std::unique_ptr<TComponent, TObjectFree>> Columns;

  explicit TOverrideFixture(std::initializer_list<std::initializer_list<Variant>> Rows) {
    for (Integer C = 0; C < 2; ++C) {
      Columns.emplace_back(New<TComponent>(nullptr));
      DC->AddItem(Columns.back().get())->SetValueTypeClass(ClassOf<TvlIntegerValueType>());
    }
    DC->BeginUpdate();
    DC->SetRecordCount(static_cast<Integer>(Rows.size()));
    Integer R = 0;
    for (const auto& Row : Rows) {
      Integer C = 0;
      for (const Variant& V : Row) DC->SetValue(R, C++, V);
      ++R;
    }
    DC->EndUpdate();
  }
  std::vector<Integer> RowRecords() {
    std::vector<Integer> R;
    for (Integer I = 0; I < DC->GetRowCount(); ++I) R.push_back(DC->GetRowInfo(I).RecordIndex);
    return R;
  }
};

TEST(DataControllerOverrides, SortByDisplayTextFollowsTheDescendantsText) {
  struct TCase {
    Boolean ByText;
    TvlDataSortOrder Order;
    std::vector<Integer> Rows;
  };
  // Values 2, 1, 3: by value ascending 1, 0, 2; by text ("b", "c", "a") 2, 0, 1.
  const TCase Cases[] = {
      {false, soAscending, {1, 0, 2}},
      {true, soAscending, {2, 0, 1}},
      {true, soDescending, {1, 0, 2}},
  };
  for (const TCase& C : Cases) {
    TOverrideFixture<TTextSortingController> F({{2, 0}, {1, 0}, {3, 0}});
    F.DC->ByText = C.ByText;
    EXPECT_EQ(F.DC->IsItemSortByText(0), C.ByText);
    F.DC->ChangeSorting(0, C.Order);
    EXPECT_EQ(F.RowRecords(), C.Rows) << C.ByText << " " << C.Order;
  }
  // The row's display text of a group row is the grouping item's.
  TOverrideFixture<TTextSortingController> F({{2, 5}, {1, 6}});
  F.DC->ChangeGrouping(0, 0);
  ASSERT_EQ(F.DC->GetRowCount(), 2);
  EXPECT_EQ(F.DC->GetRowDisplayText(F.DC->GetRowInfo(0), 1), u"b");
}

TEST(DataControllerOverrides, SortingPositionsMoveAndStop) {
  TOverrideFixture<TvlCustomDataController> F({{1, 2}, {1, 1}, {0, 2}});
  F.DC->ChangeSorting(0, soAscending);
  F.DC->ChangeSorting(1, soAscending);
  ASSERT_EQ(F.DC->GetSortingItemCount(), 2);
  EXPECT_EQ(F.DC->GetSortingItemIndex(0), 0);
  EXPECT_EQ(F.RowRecords(), (std::vector<Integer>{2, 1, 0}));
  // Column 1 first: (1,1) then the two 2s by column 0.
  F.DC->ChangeItemSortingIndex(1, 0);
  EXPECT_EQ(F.DC->GetItemSortingIndex(1), 0);
  EXPECT_EQ(F.DC->GetSortingItemIndex(0), 1);
  EXPECT_EQ(F.RowRecords(), (std::vector<Integer>{1, 2, 0}));
  // A grouped item sorted ascending stops sorting with -1; an unsorted item answers -1.
  TOverrideFixture<TvlCustomDataController> G({{1, 0}, {0, 0}});
  G.DC->ChangeGrouping(0, 0);
  G.DC->ChangeSorting(0, soAscending);
  G.DC->ChangeItemSortingIndex(0, -1);
  EXPECT_EQ(G.DC->GetItemSortingIndex(0), -1);
  EXPECT_EQ(G.DC->GetItemSortingIndex(1), -1);
}

TEST(DataControllerOverrides, LocateRecordsByFieldsAndByGroups) {
  TOverrideFixture<TvlCustomDataController> F({{3, 1}, {1, 2}, {3, 2}, {1, 2}, {2, 9}});
  TvlCustomDataField* A = F.DC->GetItemField(0);
  TvlCustomDataField* B = F.DC->GetItemField(1);
  EXPECT_EQ(F.DC->LocateRecordByFields(3, {A, B}), 1);
  EXPECT_EQ(F.DC->LocateRecordByFields(2, {A}), 0);
  EXPECT_EQ(F.DC->LocateRecordByFields(2, {A, B}), 2);
  F.DC->ChangeGrouping(0, 0);
  F.DC->ChangeGrouping(1, 1);
  for (Boolean Binary : {false, true}) {
    // Another record of the same groups; itself when it is alone in its group.
    const Integer R = F.DC->LocateRecordByGroups(3, 2, Binary);
    EXPECT_TRUE(R == 1 || R == 3) << Binary;
    EXPECT_EQ(F.DC->LocateRecordByGroups(4, 2, Binary), 4) << Binary;
    const Integer Top = F.DC->LocateRecordByGroups(2, 1, Binary);
    EXPECT_TRUE(Top == 0 || Top == 2) << Binary;
  }
  // The linear walk answers the first in list order (groups 1, 2, 3).
  EXPECT_EQ(F.DC->LocateRecordByGroups(0, 1, false), 0);
}

TEST(DataControllerOverrides, IncrementalFilterTextChangesOnlyWhenSetAndDifferent) {
  TOverrideFixture<TvlCustomDataController> F({{12, 0}, {13, 0}, {22, 0}});
  EXPECT_FALSE(F.DC->ChangeIncrementalFilterText(u"1"));
  F.DC->SetIncrementalFilter(0, u"1");
  EXPECT_EQ(F.DC->FilteredRecordCount(), 2);
  EXPECT_FALSE(F.DC->ChangeIncrementalFilterText(u"1"));
  EXPECT_TRUE(F.DC->ChangeIncrementalFilterText(u"2"));
  EXPECT_EQ(F.DC->GetIncrementalFilterText(), u"2");
  EXPECT_EQ(F.DC->FilteredRecordCount(), 1);
}

TEST(DataControllerOverrides, RecordsReadFromAReaderAreLoadedAndShown) {
  TOverrideFixture<TTextSortingController> F({{7, 7}});
  auto Reader = std::unique_ptr<TRowReader, TObjectFree>(New<TRowReader>());
  Reader->Rows = {{1, 10}, {Null(), 20}};
  Reader->Defs = {F.DC->GetItemField(0)->ValueDef(), F.DC->GetItemField(1)->ValueDef()};
  F.DC->BeginReadingRecords();
  for (Reader->Row = 0; Reader->Row < Reader->Rows.size(); ++Reader->Row) F.DC->AddRecordFromReader(Reader.get());
  F.DC->EndReadingRecords();
  EXPECT_EQ(F.DC->Loaded, (std::vector<Integer>{1, 2}));
  ASSERT_EQ(F.DC->GetRowCount(), 3);
  EXPECT_EQ(F.DC->GetValue(1, 1), Variant(10));
  EXPECT_TRUE(VarIsNull(F.DC->GetValue(2, 0)));
  EXPECT_EQ(F.DC->GetValue(2, 1), Variant(20));
  EXPECT_FALSE(F.DC->IsDataLoading());
}

TEST(DataControllerOverrides, SummaryAccumulatesThroughTheOverride) {
  // Integers take the general path: the override doubles every sum and count;
  // the average stays.
  struct TCase {
    TvlSummaryKind Kind;
    Variant Value;
  };
  const TCase Cases[] = {{skSum, Variant(12)}, {skCount, Variant(6)}, {skAverage, Variant(2.0)}};
  for (const TCase& C : Cases) {
    TOverrideFixture<TDoublingController> F({{1, 0}, {2, 0}, {3, 0}});
    F.DC->Summary()->FooterSummaryItems()->Add(F.Columns[0].get(), spFooter, C.Kind);
    EXPECT_EQ(F.DC->Summary()->FooterSummaryValues(0), C.Value) << C.Kind;
    EXPECT_TRUE(VarIsNull(F.DC->Summary()->FooterSummaryValues(1)));
    EXPECT_TRUE(VarIsNull(F.DC->Summary()->FooterSummaryValues(-1)));
  }
}

}  // namespace

namespace {

// Sorts item 0 by its display text (the stored text itself) when asked, so
// that the text comparison runs instead of the stored values' collation keys.
class TDisplayTextController : public TvlCustomDataController {
  CL_CLASS(TDisplayTextController, TvlCustomDataController)
 public:
  Boolean ByText = false;
  Boolean GetItemSortByDisplayText(Integer AItemIndex, Boolean) override { return ByText && AItemIndex == 0; }
};
CL_IMPLEMENT_CLASS(TDisplayTextController)

// The Turkish alphabet, each letter in its lower and upper case: a text's
// primary weights are its letters' places (case left aside), compared in
// turn; a shorter text that is a prefix sorts first.
std::vector<int> TurkishWeights(const std::u16string& AText) {
  static const std::u16string Alphabet = u"aAbBcCçÇdDeEfFgGğĞhHıIiİjJkKlLmMnNoOöÖpPrRsSşŞtTuUüÜvVyYzZ";
  std::vector<int> W;
  for (char16_t C : AText) {
    const size_t P = Alphabet.find(C);
    W.push_back(P == std::u16string::npos ? 1000 + int(C) : int(P / 2));
  }
  return W;
}

}  // namespace

// Under the Turkish locale a locale-aware sort (dcoAnsiSort, with or without
// dcoCaseInsensitive) orders city names as the Turkish alphabet does: "Çorum"
// before "Isparta", ı/I before i/İ; so it does when the texts are compared
// one pair at a time (sorting by display text) and through the stored
// values' collation keys. Without dcoAnsiSort texts compare by code unit, as
// the options specify ("Çorum" after "Zonguldak").
TEST(DataControllerOverrides, ALocaleAwareSortFollowsTheTurkishAlphabet) {
  const std::vector<std::u16string> Cities = {u"Isparta", u"İzmir",  u"Çorum",    u"Ceyhan", u"Irmak",    u"İnegöl",
                                              u"ılgın",   u"istanbul", u"Şile",   u"Sinop",  u"Ödemiş",   u"Ordu",
                                              u"Üsküdar", u"Uşak",   u"Gölcük",   u"Ağrı",   u"Zonguldak", u"Denizli",
                                              u"Iğdır",   u"Hatay"};
  std::vector<std::u16string> Turkish = Cities;
  std::sort(Turkish.begin(), Turkish.end(), [](const std::u16string& A, const std::u16string& B) {
    return TurkishWeights(A) < TurkishWeights(B);
  });
  ASSERT_LT(std::find(Turkish.begin(), Turkish.end(), u"Çorum"), std::find(Turkish.begin(), Turkish.end(), u"Isparta"));
  std::vector<std::u16string> Ordinal = Cities;
  std::sort(Ordinal.begin(), Ordinal.end());
  const TSystemLocale Saved = SystemLocale();
  Finally Restore([&] { SetSystemLocale(Saved); });
  const struct {
    TvlDataControllerOptions Options;
    Boolean ByText;
    const std::vector<std::u16string>* Expected;
  } Cases[] = {
      {{dcoAnsiSort}, false, &Turkish},
      {{dcoAnsiSort, dcoCaseInsensitive}, false, &Turkish},
      {{dcoAnsiSort}, true, &Turkish},
      {{dcoAnsiSort, dcoCaseInsensitive}, true, &Turkish},
      {{}, false, &Ordinal},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&C - Cases));
    auto* DC = New<TDisplayTextController>(nullptr);
    Finally FreeDC([&] { Free(DC); });
    DC->ByText = C.ByText;
    DC->SetOptions(DC->Options() + C.Options);
    DC->AddItem(nullptr)->SetValueTypeClass(ClassOf<TvlStringValueType>());
    DC->SetRecordCount(Integer(Cities.size()));
    for (size_t I = 0; I < Cities.size(); ++I) DC->SetValue(Integer(I), 0, Variant(String(Cities[I])));
    // Sorted under English first: what that sort kept must not outlive the locale.
    SetSystemLocale(TSystemLocale::EnglishUS);
    DC->ChangeSorting(0, soAscending);
    SetSystemLocale(TSystemLocale::Turkish);
    DC->ChangeSorting(0, soNone);
    DC->ChangeSorting(0, soAscending);
    {
      std::vector<std::u16string> Shown;
      for (Integer R = 0; R < DC->GetRowCount(); ++R)
        Shown.push_back(VarToStr(DC->GetValue(DC->GetRowInfo(R).RecordIndex, 0)));
      EXPECT_EQ(Shown, *C.Expected);
    }
  }
}
