// Date ranges: a range answers whether a date belongs to it, the one value
// that stands for all its dates (the grouping value), how that value is shown
// and which filter value selects it. A list of ranges finds the first range
// that contains a date; an item keeps one list for filtering (years, months)
// and one for grouping (by hour, date, month, year or relative to today).
//
// "Today" is taken when a list is initialised, from vlNowFunction (the
// machine's clock unless a test fixes it).
#pragma once

#include <vector>

#include "platform/classes/Classes.h"
#include "platform/rtl/Variants.h"

class TvlCustomGridTableDateTimeHandling;
class TvlGridDateRanges;

CL_ENUM(TvlGridDateTimeFilter, Byte, dtfRelativeDays, dtfRelativeDayPeriods, dtfRelativeWeeks, dtfRelativeMonths,
        dtfRelativeYears, dtfPastFuture, dtfMonths, dtfYears)
using TvlGridDateTimeFilters = TSet<TvlGridDateTimeFilter, 1>;
CL_SET_TYPEINFO(TvlGridDateTimeFilters)
CL_ENUM(TvlGridDateTimeGrouping, Byte, dtgDefault, dtgByDateAndTime, dtgRelativeToToday, dtgByHour, dtgByDate,
        dtgByMonth, dtgByYear)

// One range. Freeing a range removes it from its list.
class TvlCustomGridDateRange : public TObject {
  CL_CLASS(TvlCustomGridDateRange, TObject)
 public:
  virtual void Create() {}
  void Destroy() override;

  virtual Boolean Contains(TDateTime ADate);
  virtual String GetDisplayText(TDateTime ADate);
  // The filter value that selects the range (a pair for a between operand).
  virtual Variant GetRangeValue(TDateTime ADate, Boolean AIgnoreTime) { return GetValue(ADate); }
  // The order of the dates inside one group.
  virtual Variant GetSortingValue(TDateTime ADate);
  // The grouping value.
  virtual Variant GetValue(TDateTime ADate);
  virtual Boolean NeedsSortingByTime() { return false; }
  virtual Boolean NeedsTime() { return NeedsSortingByTime(); }

  TvlGridDateRanges* Container() const { return FContainer; }
  // -1 without a list; setting moves the range within its list.
  Integer Index() const;
  void SetIndex(Integer Value);

 private:
  friend class TvlGridDateRanges;
  TvlGridDateRanges* FContainer{};
};
using TvlCustomGridDateRangeClass = TClassOf<TvlCustomGridDateRange>;

class TvlGridDateRanges : public TObject {
  CL_CLASS(TvlGridDateRanges, TObject)
 public:
  virtual void Create() {}
  void Destroy() override;

  TvlCustomGridDateRange* Add(TvlCustomGridDateRange* ARange);
  TvlCustomGridDateRange* Add(TvlCustomGridDateRangeClass ARangeClass);
  // Frees every range, from the last to the first.
  void Clear();
  // The first range containing ADate; nil when none.
  TvlCustomGridDateRange* GetRange(TDateTime ADate);
  // The first range of ARangeClass or a descendant; nil when none.
  TvlCustomGridDateRange* GetRange(TvlCustomGridDateRangeClass ARangeClass);
  Boolean IsEmpty() const { return FItems.empty(); }
  Boolean NeedSortingByTime();
  Boolean NeedTime();
  // Keeps the date-time handling, takes today's reference dates, empties the list.
  virtual void Init(TvlCustomGridTableDateTimeHandling* ADateTimeHandling);

  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  TvlCustomGridDateRange* Items(Integer AIndex) const { return FItems[size_t(AIndex)]; }
  TvlCustomGridTableDateTimeHandling* DateTimeHandling() const { return FDateTimeHandling; }
  TDateTime StartOfThisWeek() const { return FStartOfThisWeek; }
  Word ThisDay() const { return FThisDay; }
  Word ThisMonth() const { return FThisMonth; }
  Integer ThisMonthNumber() const { return FThisMonthNumber; }
  Word ThisYear() const { return FThisYear; }
  TDateTime Today() const { return FToday; }

 protected:
  virtual void UpdateReferenceDates();

 private:
  friend class TvlCustomGridDateRange;
  void Remove(TvlCustomGridDateRange* ARange);
  void Move(TvlCustomGridDateRange* ARange, Integer ANewIndex);

  TvlCustomGridTableDateTimeHandling* FDateTimeHandling{};
  std::vector<TvlCustomGridDateRange*> FItems;
  TDateTime FStartOfThisWeek{};
  Word FThisDay{};
  Word FThisMonth{};
  Integer FThisMonthNumber{};
  Word FThisYear{};
  TDateTime FToday{};
};

class TvlGridFilteringDateRanges : public TvlGridDateRanges {
  CL_CLASS(TvlGridFilteringDateRanges, TvlGridDateRanges)
 public:
  using TvlGridDateRanges::Init;
  // A year range for dtfYears, then a month range for dtfMonths.
  virtual void Init(TvlCustomGridTableDateTimeHandling* ADateTimeHandling, TvlGridDateTimeFilters AFilters);
};

class TvlGridGroupingDateRanges : public TvlGridDateRanges {
  CL_CLASS(TvlGridGroupingDateRanges, TvlGridDateRanges)
 public:
  using TvlGridDateRanges::Init;
  virtual void Init(TvlCustomGridTableDateTimeHandling* ADateTimeHandling, TvlGridDateTimeGrouping AGrouping);
};
using TvlGridFilteringDateRangesClass = TClassOf<TvlGridFilteringDateRanges>;
using TvlGridGroupingDateRangesClass = TClassOf<TvlGridGroupingDateRanges>;

// --- The sixteen range kinds ----------------------------------------------------------------------

class TvlGridHourRange : public TvlCustomGridDateRange {
  CL_CLASS(TvlGridHourRange, TvlCustomGridDateRange)
 public:
  Boolean Contains(TDateTime ADate) override { return true; }
  String GetDisplayText(TDateTime ADate) override;
  Variant GetValue(TDateTime ADate) override;
  Boolean NeedsSortingByTime() override { return true; }
};

class TvlGridDayRange : public TvlCustomGridDateRange {
  CL_CLASS(TvlGridDayRange, TvlCustomGridDateRange)
 public:
  Boolean Contains(TDateTime ADate) override { return true; }
  String GetDisplayText(TDateTime ADate) override;
  Variant GetValue(TDateTime ADate) override;
};

class TvlGridMonthRange : public TvlCustomGridDateRange {
  CL_CLASS(TvlGridMonthRange, TvlCustomGridDateRange)
 public:
  Boolean Contains(TDateTime ADate) override { return true; }
  String GetDisplayText(TDateTime ADate) override;
  Variant GetRangeValue(TDateTime ADate, Boolean AIgnoreTime) override;
  Variant GetValue(TDateTime ADate) override;
};

class TvlGridYearRange : public TvlCustomGridDateRange {
  CL_CLASS(TvlGridYearRange, TvlCustomGridDateRange)
 public:
  Boolean Contains(TDateTime ADate) override { return true; }
  String GetDisplayText(TDateTime ADate) override;
  Variant GetRangeValue(TDateTime ADate, Boolean AIgnoreTime) override;
  Variant GetValue(TDateTime ADate) override;
};

// A single day relative to today; the value is the date itself.
class TvlGridRelativeDayRange : public TvlCustomGridDateRange {
  CL_CLASS(TvlGridRelativeDayRange, TvlCustomGridDateRange)
 public:
  Variant GetValue(TDateTime ADate) override;
};

class TvlGridYesterdayRange : public TvlGridRelativeDayRange {
  CL_CLASS(TvlGridYesterdayRange, TvlGridRelativeDayRange)
 public:
  Boolean Contains(TDateTime ADate) override;
  String GetDisplayText(TDateTime ADate) override;
};

class TvlGridTodayRange : public TvlGridRelativeDayRange {
  CL_CLASS(TvlGridTodayRange, TvlGridRelativeDayRange)
 public:
  Boolean Contains(TDateTime ADate) override;
  String GetDisplayText(TDateTime ADate) override;
};

class TvlGridTomorrowRange : public TvlGridRelativeDayRange {
  CL_CLASS(TvlGridTomorrowRange, TvlGridRelativeDayRange)
 public:
  Boolean Contains(TDateTime ADate) override;
  String GetDisplayText(TDateTime ADate) override;
};

// A week relative to this week; the value is the week's start + 0.1.
class TvlGridRelativeWeekRange : public TvlCustomGridDateRange {
  CL_CLASS(TvlGridRelativeWeekRange, TvlCustomGridDateRange)
 public:
  Variant GetValue(TDateTime ADate) override;
};

class TvlGridLastWeekRange : public TvlGridRelativeWeekRange {
  CL_CLASS(TvlGridLastWeekRange, TvlGridRelativeWeekRange)
 public:
  Boolean Contains(TDateTime ADate) override;
  String GetDisplayText(TDateTime ADate) override;
};

class TvlGridThisWeekRange : public TvlGridRelativeWeekRange {
  CL_CLASS(TvlGridThisWeekRange, TvlGridRelativeWeekRange)
 public:
  Boolean Contains(TDateTime ADate) override;
  String GetDisplayText(TDateTime ADate) override;
};

class TvlGridNextWeekRange : public TvlGridRelativeWeekRange {
  CL_CLASS(TvlGridNextWeekRange, TvlGridRelativeWeekRange)
 public:
  Boolean Contains(TDateTime ADate) override;
  String GetDisplayText(TDateTime ADate) override;
};

// A month relative to this month; the value is its first day + 0.2.
class TvlGridRelativeMonthRange : public TvlCustomGridDateRange {
  CL_CLASS(TvlGridRelativeMonthRange, TvlCustomGridDateRange)
 public:
  Variant GetValue(TDateTime ADate) override;
};

class TvlGridLastMonthRange : public TvlGridRelativeMonthRange {
  CL_CLASS(TvlGridLastMonthRange, TvlGridRelativeMonthRange)
 public:
  Boolean Contains(TDateTime ADate) override;
  String GetDisplayText(TDateTime ADate) override;
};

class TvlGridThisMonthRange : public TvlGridRelativeMonthRange {
  CL_CLASS(TvlGridThisMonthRange, TvlGridRelativeMonthRange)
 public:
  Boolean Contains(TDateTime ADate) override;
  String GetDisplayText(TDateTime ADate) override;
};

class TvlGridNextMonthRange : public TvlGridRelativeMonthRange {
  CL_CLASS(TvlGridNextMonthRange, TvlGridRelativeMonthRange)
 public:
  Boolean Contains(TDateTime ADate) override;
  String GetDisplayText(TDateTime ADate) override;
};

// A year relative to this year; the value is its 1 January + 0.3.
class TvlGridRelativeYearRange : public TvlCustomGridDateRange {
  CL_CLASS(TvlGridRelativeYearRange, TvlCustomGridDateRange)
 public:
  Variant GetValue(TDateTime ADate) override;
};

class TvlGridLastYearRange : public TvlGridRelativeYearRange {
  CL_CLASS(TvlGridLastYearRange, TvlGridRelativeYearRange)
 public:
  Boolean Contains(TDateTime ADate) override;
  String GetDisplayText(TDateTime ADate) override;
};

class TvlGridThisYearRange : public TvlGridRelativeYearRange {
  CL_CLASS(TvlGridThisYearRange, TvlGridRelativeYearRange)
 public:
  Boolean Contains(TDateTime ADate) override;
  String GetDisplayText(TDateTime ADate) override;
};

class TvlGridNextYearRange : public TvlGridRelativeYearRange {
  CL_CLASS(TvlGridNextYearRange, TvlGridRelativeYearRange)
 public:
  Boolean Contains(TDateTime ADate) override;
  String GetDisplayText(TDateTime ADate) override;
};
