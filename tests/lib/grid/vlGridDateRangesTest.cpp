// The date ranges with "today" fixed at Tuesday 15 March 2011: the value,
// text and membership of each of the sixteen kinds under Turkish (weeks from
// Monday) and English (weeks from Sunday) settings, the filter pairs, the
// order of the relative grouping ranges, and the list's ownership rules.
#include <gtest/gtest.h>

#include <cmath>

#include "lib/data/vlDataUtils.h"
#include "lib/editors/dates/vlDateUtils.h"
#include "lib/foundation/vlVariants.h"
#include "lib/grid/records/vlGridDateRanges.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/Variants.h"

namespace {

// Installed as the clock the ranges read, so every "relative to today" result is fixed. The 10:30
// time part checks that Today() keeps only the date, 15 March 2011 at midnight.
TDateTime FixedNow() { return EncodeDateTime(2011, 3, 15, 10, 30, 0, 0); }
// Gives the date at midnight. The ints are narrowed to Word because EncodeDate takes Word
// arguments.
TDateTime Day(int Y, int M, int D) { return EncodeDate(Word(Y), Word(M), Word(D)); }

class DateRangesTest : public ::testing::TestWithParam<TSystemLocale> {
 protected:
  // The clock and locale are set before any test builds a list, so Init and the week start see
  // this case's settings.
  void SetUp() override {
    vlNowFunction = &FixedNow;
    SetSystemLocale(GetParam());
  }
  // Clears the clock hook and returns the locale to Turkish whichever locale the case ran under,
  // so later tests start from the same state.
  void TearDown() override {
    vlNowFunction = nullptr;
    SetSystemLocale(TSystemLocale::Turkish);
  }
  // Chooses between the ValueTr and ValueEn columns and between the two expected week starts.
  Boolean Turkish() const { return GetParam() == TSystemLocale::Turkish; }
};

// Each row is one range kind with a date it must contain, an optional date it must not contain,
// and its expected value and text.
struct TRangeCase {
  TvlCustomGridDateRangeClass Class;
  TDateTime Inside;   // a date the range contains
  TDateTime Outside;  // a date it does not (0: it contains every date)
  // The value: a date-time (Real false) or a real number (true); for the
  // week ranges the week start differs by locale (Turkish, English).
  double ValueTr, ValueEn;
  // Relative ranges return a real number: the group's start date plus a fraction per scale. For
  // example, this week under Turkish is 14 March + 0.1, under English 13 March + 0.1, months add
  // 0.2 and years add 0.3.
  bool Real;
  const char16_t* Text;  // nullptr: a formatted date, checked apart
};

TEST_P(DateRangesTest, SixteenKindsGiveTheirValuesAndTexts) {
  // The hour range's value is EncodeTime(10,0,0,0) alone: 10:45 on 9 March drops both its date and
  // its minutes. Each Outside lies just past the range's edge, such as 14 March for tomorrow.
  const TRangeCase Cases[] = {
      {ClassOf<TvlGridHourRange>(), Day(2011, 3, 9) + EncodeTime(10, 45, 0, 0), 0, EncodeTime(10, 0, 0, 0),
       EncodeTime(10, 0, 0, 0), false, nullptr},
      {ClassOf<TvlGridDayRange>(), Day(2011, 3, 9), 0, Day(2011, 3, 9), Day(2011, 3, 9), false, nullptr},
      {ClassOf<TvlGridMonthRange>(), Day(2011, 3, 9), 0, Day(2011, 3, 1), Day(2011, 3, 1), false, nullptr},
      {ClassOf<TvlGridYearRange>(), Day(2011, 3, 9), 0, Day(2011, 1, 1), Day(2011, 1, 1), false, nullptr},
      {ClassOf<TvlGridYesterdayRange>(), Day(2011, 3, 14), Day(2011, 3, 15), Day(2011, 3, 14), Day(2011, 3, 14),
       false, u"Yesterday"},
      {ClassOf<TvlGridTodayRange>(), Day(2011, 3, 15), Day(2011, 3, 16), Day(2011, 3, 15), Day(2011, 3, 15), false,
       u"Today"},
      {ClassOf<TvlGridTomorrowRange>(), Day(2011, 3, 16), Day(2011, 3, 14), Day(2011, 3, 16), Day(2011, 3, 16),
       false, u"Tomorrow"},
      {ClassOf<TvlGridLastWeekRange>(), Day(2011, 3, 8), Day(2011, 3, 15), Day(2011, 3, 7) + 0.1,
       Day(2011, 3, 6) + 0.1, true, u"Last week"},
      {ClassOf<TvlGridThisWeekRange>(), Day(2011, 3, 17), Day(2011, 3, 22), Day(2011, 3, 14) + 0.1,
       Day(2011, 3, 13) + 0.1, true, u"This week"},
      {ClassOf<TvlGridNextWeekRange>(), Day(2011, 3, 23), Day(2011, 3, 16), Day(2011, 3, 21) + 0.1,
       Day(2011, 3, 20) + 0.1, true, u"Next week"},
      {ClassOf<TvlGridLastMonthRange>(), Day(2011, 2, 10), Day(2011, 3, 1), Day(2011, 2, 1) + 0.2,
       Day(2011, 2, 1) + 0.2, true, u"Last month"},
      {ClassOf<TvlGridThisMonthRange>(), Day(2011, 3, 28), Day(2011, 4, 1), Day(2011, 3, 1) + 0.2,
       Day(2011, 3, 1) + 0.2, true, u"This month"},
      {ClassOf<TvlGridNextMonthRange>(), Day(2011, 4, 5), Day(2011, 5, 1), Day(2011, 4, 1) + 0.2,
       Day(2011, 4, 1) + 0.2, true, u"Next month"},
      {ClassOf<TvlGridLastYearRange>(), Day(2010, 6, 15), Day(2009, 12, 31), Day(2010, 1, 1) + 0.3,
       Day(2010, 1, 1) + 0.3, true, u"Last year"},
      {ClassOf<TvlGridThisYearRange>(), Day(2011, 8, 1), Day(2012, 1, 1), Day(2011, 1, 1) + 0.3,
       Day(2011, 1, 1) + 0.3, true, u"This year"},
      {ClassOf<TvlGridNextYearRange>(), Day(2012, 2, 2), Day(2011, 12, 31), Day(2012, 1, 1) + 0.3,
       Day(2012, 1, 1) + 0.3, true, u"Next year"},
  };
  TvlGridDateRanges* List = New<TvlGridDateRanges>();
  // Init(nullptr) adds no ranges here; the count of 16 at the end comes only from the sixteen Add
  // calls.
  List->Init(nullptr);
  EXPECT_EQ(Day(2011, 3, 15), List->Today());
  // The week starts on Monday 14 March for Turkish and Sunday 13 March for English.
  EXPECT_EQ(Turkish() ? Day(2011, 3, 14) : Day(2011, 3, 13), List->StartOfThisWeek());
  // 2011 * 12 + 3 - 12 = 24123, which is the month number expected for March 2011.
  EXPECT_EQ(2011 * 12 + 3 - 12, List->ThisMonthNumber());
  for (const TRangeCase& C : Cases) {
    const String Name = C.Class->ClassName();
    // The class name is narrowed one code unit at a time, which is enough for its ASCII letters.
    SCOPED_TRACE(std::string(Name.begin(), Name.end()));
    TvlCustomGridDateRange* R = List->Add(C.Class);
    EXPECT_TRUE(R->Contains(C.Inside));
    // An Outside of 0 marks the four absolute kinds, which have no date outside them.
    if (C.Outside != 0) EXPECT_FALSE(R->Contains(C.Outside));
    const Variant V = R->GetValue(C.Inside);
    EXPECT_EQ(C.Real ? varDouble : varDate, VarType(V));
    // An exact double comparison is enough because both sides add the same fraction to the same
    // date.
    EXPECT_DOUBLE_EQ(Turkish() ? C.ValueTr : C.ValueEn, (V).AsDouble());
    if (C.Text) EXPECT_EQ(String(C.Text), R->GetDisplayText(C.Inside));
    // Only the hour range orders by time of day inside its group.
    EXPECT_EQ(C.Class == ClassOf<TvlGridHourRange>(), R->NeedsSortingByTime());
  }
  EXPECT_EQ(16, List->Count());
  Free(List);
}

TEST_P(DateRangesTest, FormattedTextsFollowTheFormatsAndTheLocale) {
  TvlGridDateRanges* List = New<TvlGridDateRanges>();
  List->Init(nullptr);
  // Without a date-time handling the month and year texts take the grid's
  // formats "mmmm yyyy" and "yyyy"; hour and day ranges show nothing.
  const TDateTime D = Day(2011, 3, 9) + EncodeTime(10, 45, 0, 0);
  // Only the month name follows the locale ("Mart" or "March"); the year text is the same for both
  // locales.
  EXPECT_EQ(Turkish() ? String(u"Mart 2011") : String(u"March 2011"),
            List->Add(ClassOf<TvlGridMonthRange>())->GetDisplayText(D));
  EXPECT_EQ(String(u"2011"), List->Add(ClassOf<TvlGridYearRange>())->GetDisplayText(D));
  EXPECT_EQ(String(), List->Add(ClassOf<TvlGridHourRange>())->GetDisplayText(D));
  EXPECT_EQ(String(), List->Add(ClassOf<TvlGridDayRange>())->GetDisplayText(D));
  Free(List);
}

TEST_P(DateRangesTest, MonthAndYearFilterValuesArePairs) {
  TvlGridDateRanges* List = New<TvlGridDateRanges>();
  List->Init(nullptr);
  const TDateTime D = Day(2011, 3, 15);
  // 23:59:59.999 is added to the last day when IgnoreTime is false, giving a closed interval up to
  // the final millisecond.
  const TDateTime EndOfDay = EncodeTime(23, 59, 59, 999);
  struct {
    TvlCustomGridDateRangeClass Class;
    Boolean IgnoreTime;
    TDateTime From, To;
  } Cases[] = {
      {ClassOf<TvlGridMonthRange>(), false, Day(2011, 3, 1), Day(2011, 3, 31) + EndOfDay},
      {ClassOf<TvlGridMonthRange>(), true, Day(2011, 3, 1), Day(2011, 3, 31)},
      {ClassOf<TvlGridYearRange>(), false, Day(2011, 1, 1), Day(2011, 12, 31) + EndOfDay},
      {ClassOf<TvlGridYearRange>(), true, Day(2011, 1, 1), Day(2011, 12, 31)},
  };
  for (const auto& C : Cases) {
    // For month and year ranges the value is a two-element array, [first moment, last moment] of
    // the range around D.
    const Variant Pair = List->Add(C.Class)->GetRangeValue(D, C.IgnoreTime);
    ASSERT_TRUE(VarIsArray(Pair));
    // A tolerance is used because the end of day is a millisecond fraction held in a double.
    EXPECT_NEAR(C.From, (Pair.GetElement(0)).AsDouble(), 1e-9);
    EXPECT_NEAR(C.To, (Pair.GetElement(1)).AsDouble(), 1e-9);
  }
  // Other ranges select themselves by their value.
  TvlCustomGridDateRange* Today = List->Add(ClassOf<TvlGridTodayRange>());
  // Both calls return 15 March.
  EXPECT_EQ((Today->GetValue(D)).AsDouble(), (Today->GetRangeValue(D, false)).AsDouble());
  Free(List);
}

TEST_P(DateRangesTest, RelativeGroupingTakesTheFirstRangeThatContainsTheDate) {
  TvlGridGroupingDateRanges* List = New<TvlGridGroupingDateRanges>();
  List->Init(nullptr, dtgRelativeToToday);
  // The first of the 12 ranges is Yesterday, as the list test also checks, and GetRange returns
  // the first range that contains the date.
  ASSERT_EQ(12, List->Count());
  // The week start is read back from the list so the cases hold in both locales. WeekStart + 5 is
  // 19 March (Turkish) or 18 March (English), which is later than tomorrow and still inside this
  // week.
  const TDateTime WeekStart = List->StartOfThisWeek();
  struct {
    TDateTime Date;
    TvlCustomGridDateRangeClass Expected;  // nil: no range
  } Cases[] = {
      {Day(2011, 3, 14), ClassOf<TvlGridYesterdayRange>()},  // also this week and this month
      {Day(2011, 3, 15), ClassOf<TvlGridTodayRange>()},
      {WeekStart - 7, ClassOf<TvlGridLastWeekRange>()},
      {WeekStart + 5, ClassOf<TvlGridThisWeekRange>()},
      {Day(2011, 3, 2), ClassOf<TvlGridThisMonthRange>()},
      {Day(2010, 7, 1), ClassOf<TvlGridLastYearRange>()},
      {Day(2011, 11, 11), ClassOf<TvlGridThisYearRange>()},
      {Day(2009, 7, 1), nullptr},
      {Day(2013, 1, 1), nullptr},
  };
  for (const auto& C : Cases) {
    TvlCustomGridDateRange* R = List->GetRange(C.Date);
    // A null result means no range matched. The failure message prints the date as its double
    // value.
    EXPECT_EQ(C.Expected, R ? R->ClassType() : nullptr) << C.Date;
  }
  // Relative grouping works on whole days, unlike the hour grouping checked below.
  EXPECT_FALSE(List->NeedTime());
  Free(List);
}

INSTANTIATE_TEST_SUITE_P(Locales, DateRangesTest,
                         ::testing::Values(TSystemLocale::Turkish, TSystemLocale::EnglishUS));

TEST(DateRangeListTest, GroupingAndFilteringListsFillByTheirSettings) {
  // This test has no fixture, so it sets the fixed clock itself and clears it at the end.
  vlNowFunction = &FixedNow;
  TvlGridGroupingDateRanges* Grouping = New<TvlGridGroupingDateRanges>();
  struct {
    TvlGridDateTimeGrouping Grouping;
    TvlCustomGridDateRangeClass First;
    Integer Count;
  } Cases[] = {
      {dtgDefault, nullptr, 0},
      {dtgByDateAndTime, nullptr, 0},
      {dtgRelativeToToday, ClassOf<TvlGridYesterdayRange>(), 12},
      {dtgByHour, ClassOf<TvlGridHourRange>(), 1},
      {dtgByDate, ClassOf<TvlGridDayRange>(), 1},
      {dtgByMonth, ClassOf<TvlGridMonthRange>(), 1},
      {dtgByYear, ClassOf<TvlGridYearRange>(), 1},
  };
  for (const auto& C : Cases) {
    // Calling Init again on the same list replaces its ranges: the counts go 0, 0, 12, then 1,
    // with no growth carried over from earlier calls.
    Grouping->Init(nullptr, C.Grouping);
    EXPECT_EQ(C.Count, Grouping->Count());
    if (C.Count) EXPECT_EQ(C.First, Grouping->Items(0)->ClassType());
  }
  // By hour: 10:15 and 10:59 of different days share 10:00 and order by time of day.
  Grouping->Init(nullptr, dtgByHour);
  TvlCustomGridDateRange* Hour = Grouping->Items(0);
  const TDateTime A = Day(2011, 1, 3) + EncodeTime(10, 15, 0, 0);
  const TDateTime B = Day(2012, 5, 9) + EncodeTime(10, 59, 0, 0);
  // Dates more than a year apart fall into the same 10:00 group.
  EXPECT_DOUBLE_EQ((Hour->GetValue(A)).AsDouble(), (Hour->GetValue(B)).AsDouble());
  EXPECT_TRUE(Grouping->NeedTime());
  EXPECT_TRUE(Grouping->NeedSortingByTime());
  // The sorting value keeps the minutes, so A sorts before B within their shared hour group.
  EXPECT_LT((Hour->GetSortingValue(A)).AsDouble(), (Hour->GetSortingValue(B)).AsDouble());

  TvlGridFilteringDateRanges* Filtering = New<TvlGridFilteringDateRanges>();
  // Years comes before months whatever order the set is written in, and dtfRelativeDays adds
  // nothing to this list.
  Filtering->Init(nullptr, TvlGridDateTimeFilters{dtfMonths, dtfYears, dtfRelativeDays});
  ASSERT_EQ(2, Filtering->Count());
  EXPECT_EQ(ClassOf<TvlGridYearRange>(), Filtering->Items(0)->ClassType());
  EXPECT_EQ(ClassOf<TvlGridMonthRange>(), Filtering->Items(1)->ClassType());
  EXPECT_EQ(Filtering->Items(1), Filtering->GetRange(ClassOf<TvlGridMonthRange>()));
  Filtering->Init(nullptr, TvlGridDateTimeFilters{dtfRelativeWeeks, dtfPastFuture});
  EXPECT_TRUE(Filtering->IsEmpty());
  Free(Filtering);
  Free(Grouping);
  vlNowFunction = nullptr;
}

TEST(DateRangeListTest, RangesLeaveTheirListWhenFreedAndMoveByIndex) {
  TvlGridDateRanges* List = New<TvlGridDateRanges>();
  TvlCustomGridDateRange* Year = List->Add(ClassOf<TvlGridYearRange>());
  TvlCustomGridDateRange* Month = List->Add(ClassOf<TvlGridMonthRange>());
  TvlCustomGridDateRange* Day = List->Add(ClassOf<TvlGridDayRange>());
  // The third range added has index 2.
  EXPECT_EQ(2, Day->Index());
  // Moving Day to index 0 shifts Year and Month one place down.
  Day->SetIndex(0);
  EXPECT_EQ(Day, List->Items(0));
  EXPECT_EQ(Year, List->Items(1));
  // Index 5 is outside a list of three and throws without moving anything.
  EXPECT_THROW(Day->SetIndex(5), EListError);
  // Freeing a range on its own removes it from its list, so Count drops from 3 to 2.
  Free(Month);  // freed on its own: leaves the list
  EXPECT_EQ(2, List->Count());
  EXPECT_EQ(nullptr, List->GetRange(ClassOf<TvlGridMonthRange>()));
  // A relative range outside a list contains nothing; a range without a list has index -1.
  TvlCustomGridDateRange* Loose = New<TvlGridTodayRange>();
  EXPECT_EQ(-1, Loose->Index());
  // Without a list the range has no "today" to compare against, so it does not contain the fixed
  // now.
  EXPECT_FALSE(Loose->Contains(FixedNow()));
  Free(Loose);
  List->Clear();
  EXPECT_TRUE(List->IsEmpty());
  Free(List);
}

}  // namespace
