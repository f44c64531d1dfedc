/*
 * Implements the date range kinds and the lists that own them, used to group and filter grid
 * dates. A list keeps its ranges in FItems; Add detaches a range from any earlier list, and
 * destroying a range removes it from its list, so a range sits in at most one list. Init stores
 * the date-time handling, reads today's reference dates once and frees all ranges; the filtering
 * and grouping Init overloads then add ranges in a fixed order. GetRange returns the first range
 * whose Contains accepts a date, so that order decides which range wins. The relative ranges
 * compare dates with the reference dates taken at Init, not with the clock at call time.
 */
#include "lib/grid/records/vlGridDateRanges.h"

#include <algorithm>
#include <cmath>

#include "lib/data/vlDataUtils.h"
#include "lib/editors/dates/vlDateUtils.h"
#include "lib/foundation/nbCore.h"
#include "lib/foundation/vlVariants.h"
#include "lib/grid/core/vlGridConsts.h"
#include "lib/grid/records/vlGridRecordViewOptions.h"
#include "platform/classes/Lists.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"

CL_IMPLEMENT_CLASS(TvlCustomGridDateRange)
CL_IMPLEMENT_CLASS(TvlGridDateRanges)
CL_IMPLEMENT_CLASS(TvlGridFilteringDateRanges)
CL_IMPLEMENT_CLASS(TvlGridGroupingDateRanges)
CL_IMPLEMENT_CLASS(TvlGridHourRange)
CL_IMPLEMENT_CLASS(TvlGridDayRange)
CL_IMPLEMENT_CLASS(TvlGridMonthRange)
CL_IMPLEMENT_CLASS(TvlGridYearRange)
CL_IMPLEMENT_CLASS(TvlGridRelativeDayRange)
CL_IMPLEMENT_CLASS(TvlGridYesterdayRange)
CL_IMPLEMENT_CLASS(TvlGridTodayRange)
CL_IMPLEMENT_CLASS(TvlGridTomorrowRange)
CL_IMPLEMENT_CLASS(TvlGridRelativeWeekRange)
CL_IMPLEMENT_CLASS(TvlGridLastWeekRange)
CL_IMPLEMENT_CLASS(TvlGridThisWeekRange)
CL_IMPLEMENT_CLASS(TvlGridNextWeekRange)
CL_IMPLEMENT_CLASS(TvlGridRelativeMonthRange)
CL_IMPLEMENT_CLASS(TvlGridLastMonthRange)
CL_IMPLEMENT_CLASS(TvlGridThisMonthRange)
CL_IMPLEMENT_CLASS(TvlGridNextMonthRange)
CL_IMPLEMENT_CLASS(TvlGridRelativeYearRange)
CL_IMPLEMENT_CLASS(TvlGridLastYearRange)
CL_IMPLEMENT_CLASS(TvlGridThisYearRange)
CL_IMPLEMENT_CLASS(TvlGridNextYearRange)

namespace {

String Text(const TResStringRec& AText) { return vlGetResourceStringText(AText); }

Variant DateValue(TDateTime ADate) { return VarFromDateTime(ADate); }

// Only the year is kept; month and day are decoded and dropped.
Word YearOf(TDateTime ADate) {
  Word Y, M, D;
  DecodeDate(ADate, Y, M, D);
  return Y;
}

// The date formatted with one of the view's date-time handling formats; an
// empty format gives an empty text.
String FormatWith(const String& AFormat, TDateTime ADate) {
  return AFormat.empty() ? String() : FormatDateTime(AFormat, ADate);
}

// Null when the range has no list; callers then show empty text or use a resource format.
TvlCustomGridTableDateTimeHandling* Handling(TvlCustomGridDateRange* ARange) {
  return ARange->Container() ? ARange->Container()->DateTimeHandling() : nullptr;
}

}  // namespace

// --- TvlCustomGridDateRange -----------------------------------------------------------------------

void TvlCustomGridDateRange::Destroy() {
  // Leaving the list first keeps FItems free of a freed pointer; Clear depends on this to shrink
  // the list.
  if (FContainer) FContainer->Remove(this);
  inherited::Destroy();
}

// These three must be overridden; the relative day, week, month and year bases supply only
// GetValue, leaving Contains and GetDisplayText to their leaf classes.
Boolean TvlCustomGridDateRange::Contains(TDateTime) { AbstractError(); }
String TvlCustomGridDateRange::GetDisplayText(TDateTime) { AbstractError(); }
Variant TvlCustomGridDateRange::GetValue(TDateTime) { AbstractError(); }

Variant TvlCustomGridDateRange::GetSortingValue(TDateTime ADate) {
  // The time of day counts forward from midnight also before 30 December 1899,
  // where the fraction of a date-time is negative.
  if (NeedsSortingByTime()) return DateValue(std::fabs(vlTimeOf(ADate)));
  // Without time sorting, the dates in a group order by the grouping value itself.
  return GetValue(ADate);
}

Integer TvlCustomGridDateRange::Index() const {
  if (!FContainer) return -1;
  const auto& L = FContainer->FItems;
  // Linear search; a range whose list is set is found in that list's FItems.
  return static_cast<Integer>(std::find(L.begin(), L.end(), this) - L.begin());
}

void TvlCustomGridDateRange::SetIndex(Integer Value) {
  // Does nothing for a range that has no list.
  if (FContainer) FContainer->Move(this, Value);
}

// --- TvlGridDateRanges ------------------------------------------------------------------------------

void TvlGridDateRanges::Destroy() {
  // Frees the owned ranges before the list itself goes.
  Clear();
  inherited::Destroy();
}

// There is no duplicate check: adding a range already in this list removes it and appends it
// again, moving it to the end.
TvlCustomGridDateRange* TvlGridDateRanges::Add(TvlCustomGridDateRange* ARange) {
  if (ARange->FContainer) ARange->FContainer->Remove(ARange);
  ARange->FContainer = this;
  FItems.push_back(ARange);
  return ARange;
}

TvlCustomGridDateRange* TvlGridDateRanges::Add(TvlCustomGridDateRangeClass ARangeClass) {
  // Builds an instance of the class through its virtual Create, then adds it.
  return Add(CreateFrom(ARangeClass, &TvlCustomGridDateRange::Create));
}

// Each Free runs the range's Destroy, which calls Remove and shrinks FItems, so the loop ends;
// taking the back avoids shifting the rest.
void TvlGridDateRanges::Clear() {
  while (!FItems.empty()) Free(FItems.back());  // a range leaves the list as it is freed
}

void TvlGridDateRanges::Remove(TvlCustomGridDateRange* ARange) {
  auto It = std::find(FItems.begin(), FItems.end(), ARange);
  if (It != FItems.end()) FItems.erase(It);
  // FContainer is cleared even when the range was not found in the list.
  ARange->FContainer = nullptr;
}

// Example with ranges [a,b,c]: moving a to 2 erases it to give [b,c] and inserts at 2 to give
// [b,c,a]; index 3 raises the bounds error before anything changes.
void TvlGridDateRanges::Move(TvlCustomGridDateRange* ARange, Integer ANewIndex) {
  const Integer Cur = ARange->Index();
  if (Cur < 0 || ANewIndex == Cur) return;
  if (ANewIndex < 0 || ANewIndex >= Count()) TList::Error(u"List index out of bounds (%d)", ANewIndex);
  FItems.erase(FItems.begin() + Cur);
  FItems.insert(FItems.begin() + ANewIndex, ARange);
}

// First match wins, so the order of adding decides the result; null when no range accepts the
// date.
TvlCustomGridDateRange* TvlGridDateRanges::GetRange(TDateTime ADate) {
  for (TvlCustomGridDateRange* R : FItems)
    if (R->Contains(ADate)) return R;
  return nullptr;
}

// InheritsFrom also matches descendants, so asking for TvlGridRelativeWeekRange returns the first
// of the last, this and next week ranges.
TvlCustomGridDateRange* TvlGridDateRanges::GetRange(TvlCustomGridDateRangeClass ARangeClass) {
  for (TvlCustomGridDateRange* R : FItems)
    if (R->InheritsFrom(ARangeClass)) return R;
  return nullptr;
}

Boolean TvlGridDateRanges::NeedSortingByTime() {
  for (TvlCustomGridDateRange* R : FItems)
    if (R->NeedsSortingByTime()) return true;
  return false;
}

Boolean TvlGridDateRanges::NeedTime() {
  for (TvlCustomGridDateRange* R : FItems)
    if (R->NeedsTime()) return true;
  return false;
}

// Calling Init again frees every range added before.
void TvlGridDateRanges::Init(TvlCustomGridTableDateTimeHandling* ADateTimeHandling) {
  FDateTimeHandling = ADateTimeHandling;
  UpdateReferenceDates();
  Clear();
}

// All reference dates come from one reading of vlNow, so they agree with each other; they stay
// fixed until this runs again, even across midnight.
void TvlGridDateRanges::UpdateReferenceDates() {
  FToday = vlDateOf(vlNow());
  FStartOfThisWeek = vlWeekStartDate(FToday);
  DecodeDate(FToday, FThisYear, FThisMonth, FThisDay);
  FThisMonthNumber = vlGetMonthIndex(FToday);
}

void TvlGridFilteringDateRanges::Init(TvlCustomGridTableDateTimeHandling* ADateTimeHandling,
                                      TvlGridDateTimeFilters AFilters) {
  // The base Init runs first and empties the list. Both ranges accept every date, so when both are
  // added GetRange returns the year range.
  Init(ADateTimeHandling);
  if (AFilters.Contains(dtfYears)) Add(ClassOf<TvlGridYearRange>());
  if (AFilters.Contains(dtfMonths)) Add(ClassOf<TvlGridMonthRange>());
}

void TvlGridGroupingDateRanges::Init(TvlCustomGridTableDateTimeHandling* ADateTimeHandling,
                                     TvlGridDateTimeGrouping AGrouping) {
  Init(ADateTimeHandling);
  // dtgDefault and dtgByDateAndTime add nothing and leave the list empty.
  switch (AGrouping) {
    case dtgRelativeToToday:
      // Narrower ranges come first, so today's date goes to the Today range rather than This week
      // or This month. A date two years back matches none, and GetRange returns null.
      for (TvlCustomGridDateRangeClass C : std::initializer_list<TvlCustomGridDateRangeClass>{
               ClassOf<TvlGridYesterdayRange>(), ClassOf<TvlGridTodayRange>(), ClassOf<TvlGridTomorrowRange>(),
            ClassOf<TvlGridLastWeekRange>(), ClassOf<TvlGridThisWeekRange>(), ClassOf<TvlGridNextWeekRange>(),
            ClassOf<TvlGridLastMonthRange>(), ClassOf<TvlGridThisMonthRange>(), ClassOf<TvlGridNextMonthRange>(),
            ClassOf<TvlGridLastYearRange>(), ClassOf<TvlGridThisYearRange>(), ClassOf<TvlGridNextYearRange>()})
        Add(C);
      break;
    case dtgByHour:
      Add(ClassOf<TvlGridHourRange>());
      break;
    case dtgByDate:
      Add(ClassOf<TvlGridDayRange>());
      break;
    case dtgByMonth:
      Add(ClassOf<TvlGridMonthRange>());
      break;
    case dtgByYear:
      Add(ClassOf<TvlGridYearRange>());
      break;
    default:
      break;
  }
}

namespace {

// The lowest and highest number of the moments from the first day's start
// to the last day's end (the days themselves when the time is ignored, as
// the filter then compares the days alone). Before 30 December 1899 a
// moment's time of day counts away from zero, so such a day's highest
// number is its midnight and its lowest its last moment.
Variant RangePair(TDateTime AFirstDay, TDateTime ALastDay, Boolean AIgnoreTime) {
  // EncodeTime(23,59,59,999) is just under 1, so days 45000 to 45030 give about (45000,
  // 45030.99999999), and a first day of -10 becomes about -10.99999999.
  if (!AIgnoreTime) {
    const TDateTime EndOfDay = EncodeTime(23, 59, 59, 999);
    if (AFirstDay < 0) AFirstDay -= EndOfDay;
    if (ALastDay >= 0) ALastDay += EndOfDay;
  }
  return vlMakeVariantPair(DateValue(AFirstDay), DateValue(ALastDay));
}

}  // namespace

// --- Hour, day, month, year -----------------------------------------------------------------------

Variant TvlGridHourRange::GetValue(TDateTime ADate) {
  Word H, M, S, MS;
  DecodeTime(ADate, H, M, S, MS);
  // EncodeTime keeps only the time fraction, so 45000.75 and 45123.75 both give 0.75 and fall in
  // the same hour group whatever their dates.
  return DateValue(EncodeTime(H, 0, 0, 0));
}

String TvlGridHourRange::GetDisplayText(TDateTime ADate) {
  TvlCustomGridTableDateTimeHandling* H = Handling(this);
  // Turns the hour value back into a date-time for formatting; without a handling the text is
  // empty.
  return H ? FormatWith(H->GetHourFormat(), VarToDateTime(GetValue(ADate))) : String();
}

// The value is the date-time as passed, so any time part keeps two values apart.
Variant TvlGridDayRange::GetValue(TDateTime ADate) { return DateValue(ADate); }

String TvlGridDayRange::GetDisplayText(TDateTime ADate) {
  TvlCustomGridTableDateTimeHandling* H = Handling(this);
  return H ? FormatWith(H->GetDateFormat(), ADate) : String();
}

Variant TvlGridMonthRange::GetValue(TDateTime ADate) { return DateValue(vlGetFirstDayOfMonth(true, ADate)); }

String TvlGridMonthRange::GetDisplayText(TDateTime ADate) {
  TvlCustomGridTableDateTimeHandling* H = Handling(this);
  // Unlike the hour and day ranges, a missing handling falls back to the resource format instead
  // of empty text.
  return FormatWith(H ? H->GetMonthFormat() : Text(svlGridMonthFormat), ADate);
}

Variant TvlGridMonthRange::GetRangeValue(TDateTime ADate, Boolean AIgnoreTime) {
  return RangePair(vlGetFirstDayOfMonth(true, ADate), vlGetLastDayOfMonth(true, ADate), AIgnoreTime);
}

Variant TvlGridYearRange::GetValue(TDateTime ADate) { return DateValue(vlGetFirstDayOfYear(true, ADate)); }

String TvlGridYearRange::GetDisplayText(TDateTime ADate) {
  TvlCustomGridTableDateTimeHandling* H = Handling(this);
  return FormatWith(H ? H->GetYearFormat() : Text(svlGridYearFormat), ADate);
}

Variant TvlGridYearRange::GetRangeValue(TDateTime ADate, Boolean AIgnoreTime) {
  return RangePair(vlGetFirstDayOfYear(true, ADate), vlGetLastDayOfYear(true, ADate), AIgnoreTime);
}

// --- Relative to today ----------------------------------------------------------------------------

Variant TvlGridRelativeDayRange::GetValue(TDateTime ADate) { return DateValue(ADate); }

// Plain equality: only a date-time with no time part can equal Today() - 1.
Boolean TvlGridYesterdayRange::Contains(TDateTime ADate) { return Container() && ADate == Container()->Today() - 1; }
String TvlGridYesterdayRange::GetDisplayText(TDateTime) { return Text(svlGridYesterday); }
Boolean TvlGridTodayRange::Contains(TDateTime ADate) { return Container() && ADate == Container()->Today(); }
String TvlGridTodayRange::GetDisplayText(TDateTime) { return Text(svlGridToday); }
Boolean TvlGridTomorrowRange::Contains(TDateTime ADate) { return Container() && ADate == Container()->Today() + 1; }
String TvlGridTomorrowRange::GetDisplayText(TDateTime) { return Text(svlGridTomorrow); }

// The value is a plain number, not a date variant. The offsets 0.1, 0.2 and 0.3 keep week, month
// and year values apart from each other and from a whole-date day value: a week starting on a
// month's first day gives 45000.1 against 45000.2 for the month.
Variant TvlGridRelativeWeekRange::GetValue(TDateTime ADate) { return Variant(vlWeekStartDate(ADate) + 0.1); }

Boolean TvlGridLastWeekRange::Contains(TDateTime ADate) {
  // Last week is the week whose start lies seven days before this week's start.
  return Container() && vlWeekStartDate(ADate) == Container()->StartOfThisWeek() - 7;
}
String TvlGridLastWeekRange::GetDisplayText(TDateTime) { return Text(svlGridLastWeek); }
Boolean TvlGridThisWeekRange::Contains(TDateTime ADate) {
  return Container() && vlWeekStartDate(ADate) == Container()->StartOfThisWeek();
}
String TvlGridThisWeekRange::GetDisplayText(TDateTime) { return Text(svlGridThisWeek); }
Boolean TvlGridNextWeekRange::Contains(TDateTime ADate) {
  return Container() && vlWeekStartDate(ADate) == Container()->StartOfThisWeek() + 7;
}
String TvlGridNextWeekRange::GetDisplayText(TDateTime) { return Text(svlGridNextWeek); }

Variant TvlGridRelativeMonthRange::GetValue(TDateTime ADate) {
  return Variant(vlGetFirstDayOfMonth(true, ADate) + 0.2);
}

Boolean TvlGridLastMonthRange::Contains(TDateTime ADate) {
  // The month index of the date plus one must equal this month's number, read at Init.
  return Container() && vlGetMonthIndex(ADate) + 1 == Container()->ThisMonthNumber();
}
String TvlGridLastMonthRange::GetDisplayText(TDateTime) { return Text(svlGridLastMonth); }
Boolean TvlGridThisMonthRange::Contains(TDateTime ADate) {
  return Container() && vlGetMonthIndex(ADate) == Container()->ThisMonthNumber();
}
String TvlGridThisMonthRange::GetDisplayText(TDateTime) { return Text(svlGridThisMonth); }
Boolean TvlGridNextMonthRange::Contains(TDateTime ADate) {
  return Container() && vlGetMonthIndex(ADate) == Container()->ThisMonthNumber() + 1;
}
String TvlGridNextMonthRange::GetDisplayText(TDateTime) { return Text(svlGridNextMonth); }

Variant TvlGridRelativeYearRange::GetValue(TDateTime ADate) {
  return Variant(vlGetFirstDayOfYear(true, ADate) + 0.3);
}

// The date's decoded year is compared with the year read at Init.
Boolean TvlGridLastYearRange::Contains(TDateTime ADate) { return Container() && YearOf(ADate) + 1 == Container()->ThisYear(); }
String TvlGridLastYearRange::GetDisplayText(TDateTime) { return Text(svlGridLastYear); }
Boolean TvlGridThisYearRange::Contains(TDateTime ADate) { return Container() && YearOf(ADate) == Container()->ThisYear(); }
String TvlGridThisYearRange::GetDisplayText(TDateTime) { return Text(svlGridThisYear); }
Boolean TvlGridNextYearRange::Contains(TDateTime ADate) { return Container() && YearOf(ADate) == Container()->ThisYear() + 1; }
String TvlGridNextYearRange::GetDisplayText(TDateTime) { return Text(svlGridNextYear); }
