/*
 * Converts between TDateTime values and era, year, month and day records for Gregorian, Japanese,
 * Taiwan, Korean, Thai, Hijri and Hebrew calendars, and does date arithmetic, validation, week
 * numbering and text parsing on top of those conversions. TvlCustomCalendarTable builds adding
 * days, weeks, months and years, day-of-year and era adjustment from the virtual ToDateTime,
 * FromDateTime and month-length methods, and its own versions of those throw EAbstractError.
 * Era-based tables keep their eras in FEras and turn an era year into a Gregorian year by adding
 * the era's year offset. The Hijri table computes dates arithmetically from a 30-year leap cycle.
 * The Hebrew table reads a lazily built table holding the Hebrew date of 1 January for each
 * Gregorian year from 1583 to 2239. Results outside a table's range are clamped to its minimum or
 * maximum supported date.
 */
#include "lib/editors/dates/vlCalendarTables.h"

#include <algorithm>
#include <cmath>

#include "lib/editors/dates/vlDateUtils.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"

CL_IMPLEMENT_CLASS(TvlEra)
CL_IMPLEMENT_CLASS(TvlEras)
CL_IMPLEMENT_CLASS(TvlCustomCalendarTable)
CL_IMPLEMENT_CLASS(TvlGregorianCalendarTable)
CL_IMPLEMENT_CLASS(TvlJapaneseCalendarTable)
CL_IMPLEMENT_CLASS(TvlTaiwanCalendarTable)
CL_IMPLEMENT_CLASS(TvlKoreanCalendarTable)
CL_IMPLEMENT_CLASS(TvlThaiCalendarTable)
CL_IMPLEMENT_CLASS(TvlHijriCalendarTable)
CL_IMPLEMENT_CLASS(TvlHebrewCalendarTable)

namespace {

// The last moment of 31 December 9999.
constexpr TDateTime kLastMoment = 2958465.99999;

// The result of TryEncodeDate is not checked, so callers must pass a valid Gregorian date. Every
// call in this file passes fixed or range-checked components.
TDateTime DateOf(Word AYear, Word AMonth, Word ADay) {
  TDateTime d = 0;
  TryEncodeDate(AYear, AMonth, ADay, d);
  return d;
}

// Only the time-of-day fraction is encoded, and the date part of the result is zero.
TDateTime TimeOf(const TvlDateTime& ADate) {
  TDateTime t = 0;
  TryEncodeTime(ADate.Hours, ADate.Minutes, ADate.Seconds, ADate.Milliseconds, t);
  return t;
}

// Copies the time of day of ADate into the record, narrowing hours, minutes and seconds to Byte.
void SetTime(TvlDateTime& AResult, TDateTime ADate) {
  Word h, n, s, ms;
  DecodeTime(ADate, h, n, s, ms);
  AResult.Hours = Byte(h);
  AResult.Minutes = Byte(n);
  AResult.Seconds = Byte(s);
  AResult.Milliseconds = ms;
}

// A date-time plus a time of day, for dates before 1899-12-30 too (the
// fraction counts forward in the day there).
TDateTime WithTime(TDateTime ADay, TDateTime ATime) { return ADay < 0 ? ADay - ATime : ADay + ATime; }

// The era's year offset is added to an era year to get the Gregorian year. AMinEraYear and
// AMaxEraYear bound the era years.
TvlEra* NewEra(Integer AEra, TDateTime AStartDate, Integer AYearOffset, Integer AMinEraYear, Integer AMaxEraYear) {
  return New<TvlEra>(AEra, AStartDate, AYearOffset, AMinEraYear, AMaxEraYear);
}

// ---- Hijri -----------------------------------------------------------------

Boolean IsHijriCycleLeap(Integer ACycleYear) {
  // These are the 11 leap positions of the 30-year cycle. Position 0, a year divisible by 30, is
  // not leap.
  switch (ACycleYear) {
    case 2: case 5: case 7: case 10: case 13: case 15: case 18: case 21: case 24: case 26: case 29:
      return true;
    default:
      return false;
  }
}

// Counts the leap years at cycle positions 1 to ACycleYear. For example, 10 gives 4 (2, 5, 7 and
// 10), and 0 gives 0.
Integer HijriLeapYearsUpTo(Integer ACycleYear) {
  Integer n = 0;
  for (Integer i = 1; i <= ACycleYear; ++i)
    if (IsHijriCycleLeap(i)) ++n;
  return n;
}

// ---- Hebrew: the table of 1 January of every Gregorian year 1583..2239 ------
//
// Computed once from the calendar's arithmetic: the molad of Tishrei and the
// postponement rules give the first day of every year, and the first days of
// two years give the year's length and so its kind.

constexpr Integer kHebrewFirstGregorianYear = 1583;
// The range covers 657 Gregorian years, and each year has one entry in THebrewTable.
constexpr Integer kHebrewLastGregorianYear = 2239;
constexpr Integer kHebrewYearShift = 3760;  // Hebrew year of 1 January = Gregorian year + 3760
// 1 Tishrei of year 1 is the day after this TDateTime (7 October 3761 BCE
// of the Julian calendar).
constexpr Int64 kHebrewEpoch = -1373427 - 693594;

// Seven of every 19 years are leap. For example, 5784 gives 7*5784+1 = 40489, which is 19*2131
// exactly, so the remainder is 0 and the year is leap. The second % 19 keeps the remainder
// non-negative.
Boolean IsHebrewLeapYear(Int64 AYear) { return ((7 * AYear + 1) % 19 + 19) % 19 < 7; }

// Days from the epoch to 1 Tishrei of AYear before the two year-length
// postponements. The molad of Tishrei is counted in parts (1/1080 hour,
// 25920 a day) from an origin six hours before the epoch's midnight, so that
// a molad at or after noon lands on the next day (molad zaken): 13753 parts
// are a lunar month's excess over 29 days, 12084 the first molad (BaHaRaD)
// plus the six hours. Then 1 Tishrei never falls on Sunday, Wednesday or
// Friday (lo ADU rosh): those days move on by one.
Int64 HebrewElapsedDays(Int64 AYear) {
  Int64 monthsElapsed = (235 * AYear - 234) / 19;  // AYear >= 1: no negative division
  Int64 partsElapsed = 12084 + 13753 * monthsElapsed;
  Int64 days = 29 * monthsElapsed + partsElapsed / 25920;
  if ((3 * (days + 1)) % 7 < 3) ++days;
  return days;
}

// 1 Tishrei of AYear as a TDateTime day, with the two postponements that keep
// every year's length within the six allowed.
Int64 HebrewNewYear(Int64 AYear) {
  // A year's length can only be judged from its neighbours, so each call computes three
  // elapsed-day counts. The table constructor calls this twice for every Gregorian year.
  Int64 ny0 = HebrewElapsedDays(AYear - 1);
  Int64 ny1 = HebrewElapsedDays(AYear);
  Int64 ny2 = HebrewElapsedDays(AYear + 1);
  Int64 correction = 0;
  if (ny2 - ny1 == 356)
    correction = 2;  // the next year would be too long: GaTaRaD
  else if (ny1 - ny0 == 382)
    correction = 1;  // the previous leap year would be too short: BeTUTaKPaT
  return kHebrewEpoch + ny1 + correction;
}

// Rows are the kinds 1 to 3 (deficient, regular, complete), giving the 12 months of a common year
// counted from 1 Tishrei. The rows differ only in months 2 and 3, which is why the year lengths
// are 353, 354 and 355.
const Integer kHebrewMonthDays[3][13] = {
    {30, 29, 29, 29, 30, 29, 30, 29, 30, 29, 30, 29, 0},
    {30, 29, 30, 29, 30, 29, 30, 29, 30, 29, 30, 29, 0},
    {30, 30, 30, 29, 30, 29, 30, 29, 30, 29, 30, 29, 0},
};

// A kind outside 1 to 3 is treated as regular. A month outside the year gives 0. For example, in a
// leap year month 6 has 30 days, month 7 has 29 and month 8 has 30.
Integer HebrewMonthLength(Integer AKind, Boolean ALeap, Integer AMonth) {
  if (AKind < 1 || AKind > 3) AKind = 2;
  Integer months = ALeap ? 13 : 12;
  if (AMonth < 1 || AMonth > months) return 0;
  if (!ALeap) return kHebrewMonthDays[AKind - 1][AMonth - 1];
  if (AMonth < 6) return kHebrewMonthDays[AKind - 1][AMonth - 1];
  if (AMonth == 6) return 30;
  // Months 7..13 of a leap year: Adar II, Nisan .. Elul.
  return (AMonth % 2 == 1) ? 29 : 30;
}

// Holds the Hebrew month and day that fall on 1 January of one Gregorian year.
struct THebrewJanuaryFirst {
  Byte Month{};
  Byte Day{};
  // 1 deficient, 2 regular, 3 complete; plus 3 in leap years.
  Byte Kind{};
};

struct THebrewTable {
  THebrewJanuaryFirst Entries[kHebrewLastGregorianYear - kHebrewFirstGregorianYear + 1];

  THebrewTable() {
    for (Integer g = kHebrewFirstGregorianYear; g <= kHebrewLastGregorianYear; ++g) {
      // Gregorian year g opens in Hebrew year h = g+3760, whose 1 Tishrei falls in the preceding
      // autumn.
      Int64 h = g + kHebrewYearShift;
      Int64 start = HebrewNewYear(h);
      Int64 length = HebrewNewYear(h + 1) - start;
      Boolean leap = IsHebrewLeapYear(h);
      // For example, a common year of length 355 gives kind 3, and a leap year of 384 gives kind
      // 2, stored as 5.
      Integer kind = Integer(length - (leap ? 383 : 353)) + 1;  // 353/383 -> 1, 354/384 -> 2, 355/385 -> 3
      THebrewJanuaryFirst& e = Entries[g - kHebrewFirstGregorianYear];
      e.Kind = Byte(kind + (leap ? 3 : 0));
      Int64 rest = Int64(DateOf(Word(g), 1, 1)) - start;  // days after 1 Tishrei
      Integer month = 1;
      while (rest >= HebrewMonthLength(kind, leap, month)) rest -= HebrewMonthLength(kind, leap, month++);
      e.Month = Byte(month);
      e.Day = Byte(rest + 1);
    }
  }
};

const THebrewTable& HebrewTable() {
  // The function-local static builds the table on first use, and C++ makes that initialisation
  // thread-safe.
  static const THebrewTable table;
  return table;
}

const THebrewJanuaryFirst* HebrewEntry(Int64 AHebrewYear) {
  Int64 g = AHebrewYear - kHebrewYearShift;
  // Hebrew years outside 5343 to 5999 have no entry and return null. GetYearType then reads them
  // as kind 0 and IsLeapYear as not leap.
  if (g < kHebrewFirstGregorianYear || g > kHebrewLastGregorianYear) return nullptr;
  return &HebrewTable().Entries[g - kHebrewFirstGregorianYear];
}

// Day of the Hebrew year (1-based) of a month and day, by the year's months.
Integer HebrewDayIndex(Integer AKind, Boolean ALeap, Integer AMonth, Integer ADay) {
  // For example, month 3 day 5 of a regular common year gives 30+29+5 = 64.
  Integer n = ADay;
  for (Integer m = 1; m < AMonth; ++m) n += HebrewMonthLength(AKind, ALeap, m);
  return n;
}

// Week number of the lunar tables (Hijri, Hebrew): the week start is the
// table's own first weekday.
Cardinal LunarWeekNumber(TvlCustomCalendarTable* ATable, const TvlDateTime& ADate, Integer AFirstWeekOfYear) {
  Integer rule = AFirstWeekOfYear;
  // The locale setting is parsed with a default of 0 and shifted by one before it is used as the
  // rule.
  if (rule == fwySystem) rule = StrToIntDef(GetLocaleStr(GetThreadLocale(), LOCALE_IFIRSTWEEKOFYEAR, u"0"), 0) + 1;
  TvlDateTime first = ADate;
  first.Month = 1;
  first.Day = 1;
  // Uses month 1, day 1 of the same era and year as ADate.
  TDateTime firstDay = ATable->ToDateTime(first);
  TDateTime s = ATable->ToDateTime(ATable->GetFirstDayOfWeek(first));
  // s starts as the first week day on or before the first day of the year. The first-full-week
  // rule moves week 1 on by seven days when that week starts in the previous year. The four-days
  // rule does the same when fewer than four of its days fall in this year.
  if ((rule == fwyFirstFullWeek && s < firstDay) || (rule == fwyFirstFourDays && s + 3 < firstDay)) s += 7;
  TDateTime date = ATable->ToDateTime(ADate);
  // Truncation compares whole days only, so the time of day of ADate does not matter.
  if (std::trunc(date) < std::trunc(s)) {
    // A day before week 1 belongs to the previous year's last week.
    if (firstDay - 1 < ATable->MinSupportedDate()) return 1;
    return ATable->GetWeekNumber(ATable->FromDateTime(firstDay - 1), 0, TvlFirstWeekOfYear(rule));
  }
  // For example, a date 15 days after s is in week 15/7+1 = 3.
  Cardinal n = Cardinal((Int64(std::trunc(date)) - Int64(std::trunc(s))) / 7 + 1);
  // In the last month, a week that runs into month 1 of the next year counts as week 1 under the
  // Jan1 rule. Under the four-days rule it does so only if its fourth day is already in the next
  // year.
  if (ADate.Month == Cardinal(ATable->GetMonthsInYear(ADate.Era, ADate.Year))) {
    TDateTime l = ATable->ToDateTime(ATable->GetFirstDayOfWeek(ADate));
    if (rule == fwyJan1 && ATable->FromDateTime(l + 6).Month == 1) return 1;
    if (rule == fwyFirstFourDays && ATable->FromDateTime(l + 3).Month == 1) return 1;
  }
  return n;
}

}  // namespace

// ---- TvlEra ------------------------------------------------------------------

void TvlEra::Create(Integer AEra, TDateTime AStartDate, Integer AYearOffset, Integer AMinEraYear,
                    Integer AMaxEraYear) {
  // The era keeps its id, its start date, the offset from era year to Gregorian year, and the
  // range of its era years.
  FEra = AEra;
  FStartDate = AStartDate;
  FYearOffset = AYearOffset;
  FMinEraYear = AMinEraYear;
  FMaxEraYear = AMaxEraYear;
}

void TvlEra::Assign(TPersistent* Source) {
  // Copies all five fields from another era. Any other source goes to the inherited Assign.
  if (auto* e = dynamic_cast<TvlEra*>(Source)) {
    FEra = e->FEra;
    FStartDate = e->FStartDate;
    FYearOffset = e->FYearOffset;
    FMinEraYear = e->FMinEraYear;
    FMaxEraYear = e->FMaxEraYear;
  } else {
    inherited::Assign(Source);
  }
}

// ---- TvlCustomCalendarTable --------------------------------------------------------

void TvlCustomCalendarTable::Create() {
  inherited::Create();
  FEras = New<TvlEras>(true);
}

void TvlCustomCalendarTable::Destroy() {
  // The era list is cleared before it is freed.
  if (FEras) FEras->Clear();
  FreeAndNil(FEras);
  inherited::Destroy();
}

// For example, a Japanese era index 3 with offset 1988 turns era year 2 into 1990. Era -1 uses the
// default era's offset, and any other era outside the list leaves the year unchanged.
void TvlCustomCalendarTable::ConvertYearToGregorian(Integer& AYear, Integer AEra) {
  if (AEra == -1) {
    if (TvlEra* e = DefaultEra()) AYear += e->YearOffset();
  } else if (FEras && AEra >= 0 && AEra < FEras->Count()) {
    AYear += FEras->Items(AEra)->YearOffset();
  }
}

void TvlCustomCalendarTable::AdjustYearToEra(Integer& AYear, Integer& AEra) { AdjustYearToEra(AYear, AEra, 1, 1); }

// Converts the year to Gregorian, then re-reads the year in the era in force on that month and
// day. For example, Japanese era index 3, year 1, month 1, day 1 becomes Gregorian 1989. Era index
// 3 only starts on 8 January, so the date moves to era 2, year 1989-1925 = 64.
void TvlCustomCalendarTable::AdjustYearToEra(Integer& AYear, Integer& AEra, Integer AMonth, Integer ADay) {
  ConvertYearToGregorian(AYear, AEra);
  AEra = GetEra(AYear, AMonth, ADay);
  if (AEra < 0 && FEras->Count() > 0) {
    // Before the first era: the date stays relative to the first era (and so
    // out of the calendar) instead of being read in the default era.
    AEra = 0;
  }
  // With no eras at all, AEra stays -1 and the year stays Gregorian.
  if (AEra >= 0) AYear -= FEras->Items(AEra)->YearOffset();
}

// The base table has no calendar of its own, so every calendar class must override these; calling
// them on the base throws EAbstractError.
TvlCalendarAlgorithmType TvlCustomCalendarTable::GetAlgorithmType() const { throw EAbstractError(); }
Cardinal TvlCustomCalendarTable::GetCalendarID() const { throw EAbstractError(); }
TvlEra* TvlCustomCalendarTable::GetDefaultEra() const { throw EAbstractError(); }
TDateTime TvlCustomCalendarTable::GetMaxSupportedDate() const { throw EAbstractError(); }
TDateTime TvlCustomCalendarTable::GetMinSupportedDate() const { throw EAbstractError(); }
Integer TvlCustomCalendarTable::GetLastSupportedYear() const { throw EAbstractError(); }
Integer TvlCustomCalendarTable::GetFirstSupportedYear() const { throw EAbstractError(); }

void TvlCustomCalendarTable::ClampToSupportedDates(TDateTime& ADate) const {
  // Written as !(ADate <= Max) so that a NaN date, which fails both comparisons, is sent to the
  // maximum.
  if (ADate < MinSupportedDate())
    ADate = MinSupportedDate();
  else if (!(ADate <= MaxSupportedDate()))
    ADate = MaxSupportedDate();
}

TDateTime TvlCustomCalendarTable::ClampedYearResult(Integer AEra, Integer AYear) {
  (void)AEra;
  // AEra is ignored. Years above the last supported year clamp to the maximum date, and all others
  // clamp to the minimum.
  return AYear > GetLastSupportedYear() ? MaxSupportedDate() : MinSupportedDate();
}

TDateTime TvlCustomCalendarTable::AddDays(const TvlDateTime& ADate, Integer ACount) {
  // Adding days on the TDateTime scale lets ToDateTime handle month and year boundaries, and the
  // sum is then clamped.
  TDateTime result = ToDateTime(ADate) + ACount;
  ClampToSupportedDates(result);
  return result;
}

TDateTime TvlCustomCalendarTable::AddMonths(TDateTime ADate, Integer ACount) {
  // Each TDateTime overload converts the value to a calendar record and delegates to the record
  // overload.
  return AddMonths(FromDateTime(ADate), ACount);
}

TDateTime TvlCustomCalendarTable::AddMonths(const TvlDateTime& ADate, Integer ACount) {
  // An invalid starting date gives MinSupportedDate rather than an exception.
  if (!IsValidDay(ADate.Era, ADate.Year, ADate.Month, ADate.Day)) return MinSupportedDate();
  TvlDateTime d = ADate;
  Integer era = d.Era;
  Int64 year = d.Year;
  // For example, month 11 plus 3 gives 14. A 12-month year then loses 12 and moves on one year,
  // leaving month 2.
  Int64 month = Int64(d.Month) + ACount;
  // Whole years first, so that a large count does not step month by month
  // through years the calendar cannot hold.
  auto outOfYears = [&] { return year < GetFirstSupportedYear() || year > GetLastSupportedYear(); };
  // The month count is read for each year, because Hebrew years have 12 or 13 months.
  if (month > GetMonthsInYear(era, Cardinal(year))) {
    while (month > GetMonthsInYear(era, Cardinal(year))) {
      month -= GetMonthsInYear(era, Cardinal(year));
      ++year;
      if (outOfYears()) return MaxSupportedDate();
    }
  } else {
    // For example, month 2 minus 3 gives -1. The year steps back one, and 12 is added, giving
    // month 11.
    while (month <= 0) {
      --year;
      if (outOfYears()) return MinSupportedDate();
      month += GetMonthsInYear(era, Cardinal(year));
    }
  }
  return MovedDateResult(d, era, Integer(year), Integer(month));
}

TDateTime TvlCustomCalendarTable::MovedDateResult(TvlDateTime ADate, Integer AEra, Integer AYear, Integer AMonth) {
  // The day is clamped to the target month. For example, 31 January plus one month becomes 28 or
  // 29 February.
  Integer day = std::min<Integer>(Integer(ADate.Day), GetDaysInMonth(AEra, Cardinal(AYear), Cardinal(AMonth)));
  // The moved date is re-read in the era that is in force on that day. A result that is still
  // invalid clamps to the end it passed.
  AdjustYearToEra(AYear, AEra, AMonth, day);
  if (!IsValidDay(AEra, Cardinal(AYear), Cardinal(AMonth), Cardinal(day))) return ClampedYearResult(AEra, AYear);
  ADate.Era = AEra;
  ADate.Year = Cardinal(AYear);
  ADate.Month = Cardinal(AMonth);
  ADate.Day = Cardinal(day);
  TDateTime result = ToDateTime(ADate);
  ClampToSupportedDates(result);
  return result;
}

TDateTime TvlCustomCalendarTable::AddYears(TDateTime ADate, Integer ACount) {
  return AddYears(FromDateTime(ADate), ACount);
}

TDateTime TvlCustomCalendarTable::AddYears(const TvlDateTime& ADate, Integer ACount) {
  if (!IsValidDay(ADate.Era, ADate.Year, ADate.Month, ADate.Day)) return MinSupportedDate();
  // Int64 keeps a large count from overflowing the year.
  Int64 target = Int64(ADate.Year) + ACount;
  // A year past either end clamps to that end, as adding days does.
  if (target > GetLastSupportedYear() + 1) return MaxSupportedDate();
  if (target < GetFirstSupportedYear() - 1) return MinSupportedDate();
  TvlDateTime d = ADate;
  Integer era = d.Era;
  Integer y = Integer(target);
  AdjustYearToEra(y, era);
  if (!IsValidYear(era, Cardinal(y))) return ClampedYearResult(era, y);
  // For example, the 13th month of a Hebrew leap year becomes month 12 in a common year.
  Integer month = std::min<Integer>(Integer(d.Month), GetMonthsInYear(era, Cardinal(y)));
  return MovedDateResult(d, era, y, month);
}

TDateTime TvlCustomCalendarTable::AddWeeks(TDateTime ADate, Integer ACount) {
  return AddWeeks(FromDateTime(ADate), ACount);
}

TDateTime TvlCustomCalendarTable::AddWeeks(const TvlDateTime& ADate, Integer ACount) {
  // The Int64 product cannot overflow. The clamp keeps the day count within Integer for AddDays,
  // which clamps the result to the supported dates.
  Int64 days = Int64(ACount) * 7;
  days = std::clamp<Int64>(days, -4000000, 4000000);  // wider than every calendar's span
  TDateTime result = AddDays(ADate, Integer(days));
  ClampToSupportedDates(result);
  return result;
}

TvlDateTime TvlCustomCalendarTable::FromDateTime(TDateTime) { throw EAbstractError(); }

TvlDateTime TvlCustomCalendarTable::FromDateTime(Cardinal AYear, Cardinal AMonth, Cardinal ADay) {
  return FromDateTime(AYear, AMonth, ADay, 0, 0, 0, 0);
}

TvlDateTime TvlCustomCalendarTable::FromDateTime(Cardinal AYear, Cardinal AMonth, Cardinal ADay, Byte AHours,
                                                 Byte AMinutes, Byte ASeconds, Word AMilliseconds) {
  TDateTime d = 0;
  // Values above 0xFFFF are rejected before they are narrowed to Word, which would wrap 65537 to
  // 1. Components that are out of range or fail to encode give MinSupportedDate.
  if (AYear > 0xFFFF || AMonth > 0xFFFF || ADay > 0xFFFF ||
      !TryEncodeDateTime(Word(AYear), Word(AMonth), Word(ADay), AHours, AMinutes, ASeconds, AMilliseconds, d))
    d = MinSupportedDate();
  return FromDateTime(d);
}

Integer TvlCustomCalendarTable::GetDayOfYear(TDateTime ADate) { return GetDayOfYear(FromDateTime(ADate)); }

Integer TvlCustomCalendarTable::GetDayOfYear(const TvlDateTime& ADate) {
  // Adds the lengths of the preceding months. For example, 5 March of a common Gregorian year
  // gives 31+28+5 = 64.
  Integer n = Integer(ADate.Day);
  for (Cardinal m = 1; m < ADate.Month; ++m) n += GetDaysInMonth(ADate.Era, ADate.Year, m);
  return n;
}

Integer TvlCustomCalendarTable::GetDaysInMonth(Cardinal AYear, Cardinal AMonth) {
  // The overloads without an era use era -1, which selects the default era.
  return GetDaysInMonth(-1, AYear, AMonth);
}
Integer TvlCustomCalendarTable::GetDaysInMonth(Integer, Cardinal, Cardinal) { throw EAbstractError(); }
Integer TvlCustomCalendarTable::GetDaysInYear(Cardinal AYear) { return GetDaysInYear(-1, AYear); }
Integer TvlCustomCalendarTable::GetDaysInYear(Integer, Cardinal) { throw EAbstractError(); }

Integer TvlCustomCalendarTable::GetEra(Integer AYear) { return GetEra(AYear, 1, 1); }

Integer TvlCustomCalendarTable::GetEra(Integer AYear, Integer AMonth, Integer ADay) {
  if (!FEras || FEras->Count() == 0) return -1;
  TDateTime d = 0;
  // A year past 9999 cannot be encoded as a TDateTime, so it belongs to the last era.
  if (AYear > 9999) return FEras->Count() - 1;
  if (AYear < 1 || AMonth < 1 || ADay < 1 || !TryEncodeDate(Word(AYear), Word(AMonth), Word(ADay), d)) return -1;
  Integer result = -1;
  // The last era started by that date wins. That is the latest era, provided eras are added in
  // ascending start order, as each AddEras does; a date before every era gives -1.
  for (Integer i = 0; i < FEras->Count(); ++i)
    if (FEras->Items(i)->StartDate() <= d) result = i;
  return result;
}

TDateTime TvlCustomCalendarTable::GetFirstDayOfWeek(TDateTime ADate) {
  return ToDateTime(GetFirstDayOfWeek(FromDateTime(ADate)));
}

TDateTime TvlCustomCalendarTable::GetFirstDayOfWeek(TDateTime ADate, TDayOfWeek AStartDayOfWeek) {
  Integer w = GetWeekDay(ADate);
  // For example, weekday 2 with start 1 gives ADate-1. Weekday 0 with start 1 gives ADate+1, then
  // 7 days back, so ADate-6.
  TDateTime result = ADate + AStartDayOfWeek - w;
  if (w < AStartDayOfWeek) result -= 7;
  return result;
}

TvlDateTime TvlCustomCalendarTable::GetFirstDayOfWeek(const TvlDateTime& ADate) {
  return GetFirstDayOfWeek(ADate, GetFirstWeekDay());
}

TvlDateTime TvlCustomCalendarTable::GetFirstDayOfWeek(const TvlDateTime& ADate, TDayOfWeek AStartDayOfWeek) {
  Integer w = GetWeekDay(ADate);
  Integer shift = AStartDayOfWeek - w;
  if (w < AStartDayOfWeek) shift -= 7;
  // This is the same arithmetic on a calendar record. Because it goes through AddDays, the result
  // is clamped to the supported dates.
  return FromDateTime(AddDays(ADate, shift));
}

TDayOfWeek TvlCustomCalendarTable::GetFirstWeekDay() { throw EAbstractError(); }
Integer TvlCustomCalendarTable::GetFullWeeksInYear(Cardinal) { throw EAbstractError(); }
Integer TvlCustomCalendarTable::GetMonthsInYear(Cardinal AYear) { return GetMonthsInYear(-1, AYear); }
Integer TvlCustomCalendarTable::GetMonthsInYear(Integer, Cardinal) { throw EAbstractError(); }
Integer TvlCustomCalendarTable::GetYear(TDateTime ADate) { return Integer(FromDateTime(ADate).Year); }
Integer TvlCustomCalendarTable::GetYear(const TvlDate& ADate) { return Integer(ADate.Year); }
Integer TvlCustomCalendarTable::GetYear(const TvlDateTime& ADate) { return Integer(ADate.Year); }
// Weekdays are 0-based, one below DayOfWeek.
Integer TvlCustomCalendarTable::GetWeekDay(TDateTime ADate) { return DayOfWeek(ADate) - 1; }
Integer TvlCustomCalendarTable::GetWeekDay(const TvlDateTime& ADate) { return GetWeekDay(ToDateTime(ADate)); }

Cardinal TvlCustomCalendarTable::GetWeekNumber(TDateTime ADate, TDayOfWeek AStartOfWeek,
                                               TvlFirstWeekOfYear AFirstWeekOfYear) {
  return GetWeekNumber(FromDateTime(ADate), AStartOfWeek, AFirstWeekOfYear);
}

Cardinal TvlCustomCalendarTable::GetWeekNumber(const TvlDateTime&, TDayOfWeek, TvlFirstWeekOfYear) {
  throw EAbstractError();
}

Boolean TvlCustomCalendarTable::IsLeapDay(Integer, Cardinal, Cardinal, Cardinal) { throw EAbstractError(); }
Boolean TvlCustomCalendarTable::IsLeapMonth(Integer, Cardinal, Cardinal) { throw EAbstractError(); }
Boolean TvlCustomCalendarTable::IsLeapYear(Integer, Cardinal) { throw EAbstractError(); }

// The era is ignored, so every era of a table shares one range of years. The Int64 casts make the
// comparison signed.
Boolean TvlCustomCalendarTable::IsValidYear(Integer, Cardinal AYear) {
  return Int64(AYear) >= GetFirstSupportedYear() && Int64(AYear) <= GetLastSupportedYear();
}

Boolean TvlCustomCalendarTable::IsValidMonth(Integer AEra, Cardinal AYear, Cardinal AMonth) {
  // The checks short-circuit, so the month count is only asked for a valid year, and the days in a
  // month only for a valid month.
  return IsValidYear(AEra, AYear) && AMonth >= 1 && Int64(AMonth) <= GetMonthsInYear(AEra, AYear);
}

Boolean TvlCustomCalendarTable::IsValidDay(Integer AEra, Cardinal AYear, Cardinal AMonth, Cardinal ADay) {
  return IsValidMonth(AEra, AYear, AMonth) && ADay >= 1 && Int64(ADay) <= GetDaysInMonth(AEra, AYear, AMonth);
}

Boolean TvlCustomCalendarTable::IsValidDate(TDateTime ADate) {
  TvlDateTime d = FromDateTime(ADate);
  return IsValidDay(d.Era, d.Year, d.Month, d.Day);
}

TDateTime TvlCustomCalendarTable::ToDateTime(const TvlDate& ADate) {
  // Only era, year, month and day are copied from ADate; the time fields are not set from it.
  TvlDateTime d;
  d.Era = ADate.Era;
  d.Year = ADate.Year;
  d.Month = ADate.Month;
  d.Day = ADate.Day;
  return ToDateTime(d);
}

TDateTime TvlCustomCalendarTable::ToDateTime(Cardinal AYear, Cardinal AMonth, Cardinal ADay) {
  return ToDateTime(AYear, AMonth, ADay, 0, 0, 0, 0);
}

TDateTime TvlCustomCalendarTable::ToDateTime(Cardinal AYear, Cardinal AMonth, Cardinal ADay, Byte AHours,
                                             Byte AMinutes, Byte ASeconds, Word AMilliseconds) {
  TvlDateTime d;
  // Era -1 selects the default era, so the components are read as default-era years.
  d.Era = -1;
  d.Year = AYear;
  d.Month = AMonth;
  d.Day = ADay;
  d.Hours = AHours;
  d.Minutes = AMinutes;
  d.Seconds = ASeconds;
  d.Milliseconds = AMilliseconds;
  return ToDateTime(d);
}

TDateTime TvlCustomCalendarTable::ToDateTime(const TvlDateTime&) { throw EAbstractError(); }

namespace {

// A day or month number read from text: a negative one is no number of a
// calendar (as a Cardinal it would turn into a huge one).
Cardinal ReadCalendarNumber(const String& S, const char16_t* AWhat) {
  const Integer v = StrToInt(S);
  // A negative number is rejected with EConvertError before it is cast to Cardinal.
  if (v < 0) throw EConvertError(u"'" + S + u"' is not a valid " + AWhat + u" number");
  return Cardinal(v);
}

}  // namespace

Cardinal TvlCustomCalendarTable::GetDayNumber(const String& S) { return ReadCalendarNumber(S, u"day"); }

Cardinal TvlCustomCalendarTable::GetMonthNumber(Cardinal AYear, const String& S) {
  (void)AYear;
  // AYear is unused here. Long and short month names from the format settings are matched without
  // regard to case, and a numeric month is tried last.
  const TFormatSettings& fs = FormatSettings();
  for (Integer m = 1; m <= 12; ++m)
    if (AnsiSameText(fs.LongMonthNames[m - 1], S) || AnsiSameText(fs.ShortMonthNames[m - 1], S)) return Cardinal(m);
  return ReadCalendarNumber(S, u"month");
}

Integer TvlCustomCalendarTable::GetYearNumber(const String& S) {
  Integer result = StrToInt(S);
  // Only text of one or two characters after trimming is widened to a full year.
  if (Length(Trim(S)) <= 2) {
    Cardinal window = 0;
    // The locale's two-digit-year maximum for this calendar sets the window. For example, with
    // 2049, "30" becomes 2030 and "50" becomes 2050 and then 1950, because 50 is greater than 49.
    vlGetCalendarInfo(GetThreadLocale(), CalendarID(), CAL_ITWODIGITYEARMAX | CAL_RETURN_NUMBER, nullptr, &window);
    Integer m = Integer(window);
    result = result + (m / 100) * 100;
    if (StrToInt(S) > m % 100) result -= 100;
  }
  return result;
}

// ---- TvlGregorianCalendarTable ------------------------------------------------------

void TvlGregorianCalendarTable::Create() { CreateEx(1); }

void TvlGregorianCalendarTable::CreateEx(Cardinal AGregorianCalendarType) {
  inherited::Create();
  // The Gregorian calendar type is kept as this table's calendar ID and also selects its first
  // weekday.
  FGregorianCalendarType = AGregorianCalendarType;
  // The default era has year offset 0, so ConvertYearToGregorian leaves years unchanged.
  FDefaultEra = NewEra(-1, vlNullDate, 0, 1, 9999);
}

void TvlGregorianCalendarTable::Destroy() {
  FreeAndNil(FDefaultEra);
  inherited::Destroy();
}

TvlCalendarAlgorithmType TvlGregorianCalendarTable::GetAlgorithmType() const { return catSolarCalendar; }
Cardinal TvlGregorianCalendarTable::GetCalendarID() const { return FGregorianCalendarType; }
TvlEra* TvlGregorianCalendarTable::GetDefaultEra() const { return FDefaultEra; }
TDateTime TvlGregorianCalendarTable::GetMaxSupportedDate() const { return kLastMoment; }
TDateTime TvlGregorianCalendarTable::GetMinSupportedDate() const { return -657434.0; }
Integer TvlGregorianCalendarTable::GetLastSupportedYear() const { return vlMaxYear; }
Integer TvlGregorianCalendarTable::GetFirstSupportedYear() const { return vlMinYear; }

TvlDateTime TvlGregorianCalendarTable::FromDateTime(TDateTime ADate) {
  TvlDateTime result;
  Word y, m, d, h, n, s, ms;
  DecodeDateTime(ADate, y, m, d, h, n, s, ms);
  result.Year = y;
  result.Month = m;
  result.Day = d;
  result.Hours = Byte(h);
  result.Minutes = Byte(n);
  result.Seconds = Byte(s);
  result.Milliseconds = ms;
  return result;
}

TDateTime TvlGregorianCalendarTable::ToDateTime(const TvlDateTime& ADateTime) {
  TDateTime result = 0;
  // The cheap range checks run before the values are narrowed to Word. Any failure returns
  // MinSupportedDate, while a date that encodes is clamped to the range.
  if (ADateTime.Year > 0xFFFF || ADateTime.Month > 12 || ADateTime.Day > 31 ||
      !TryEncodeDateTime(Word(ADateTime.Year), Word(ADateTime.Month), Word(ADateTime.Day), ADateTime.Hours,
                         ADateTime.Minutes, ADateTime.Seconds, ADateTime.Milliseconds, result))
    return MinSupportedDate();
  // Years that encode but lie outside this table's range are clamped to it.
  ClampToSupportedDates(result);
  return result;
}

Integer TvlGregorianCalendarTable::GetDaysInMonth(Integer AEra, Cardinal AYear, Cardinal AMonth) {
  static const Integer kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (AMonth < 1 || AMonth > 12) return 0;
  if (AMonth == 2 && IsLeapYear(AEra, AYear)) return 29;
  return kDays[AMonth - 1];
}

Integer TvlGregorianCalendarTable::GetDaysInYear(Integer AEra, Cardinal AYear) {
  return IsLeapYear(AEra, AYear) ? 366 : 365;
}

TDayOfWeek TvlGregorianCalendarTable::GetFirstWeekDay() {
  // The first weekday is chosen by Gregorian calendar type: 1 for the three listed variants, 6 for
  // the Arabic one, and 0 for every other type.
  switch (FGregorianCalendarType) {
    case CAL_GREGORIAN_ME_FRENCH:
    case CAL_GREGORIAN_XLIT_ENGLISH:
    case CAL_GREGORIAN_XLIT_FRENCH:
      return 1;
    case CAL_GREGORIAN_ARABIC:
      return 6;
    default:
      return 0;
  }
}

Integer TvlGregorianCalendarTable::GetFullWeeksInYear(Cardinal AYear) {
  // c is the number of days from the table's first weekday to the weekday of 1 January, brought
  // into 0 to 6 by the double modulo.
  Integer c = ((GetWeekDay(ToDateTime(AYear, 1, 1)) - GetFirstWeekDay()) % 7 + 7) % 7;
  // A year has 53 full weeks when c is above 5, or when it is a leap year and c is above 4;
  // otherwise it has 52.
  return ((IsLeapYear(AYear) && c > 4) || c > 5) ? 53 : 52;
}

Integer TvlGregorianCalendarTable::GetMonthsInYear(Integer, Cardinal) { return 12; }

Cardinal TvlGregorianCalendarTable::GetWeekNumber(const TvlDateTime& ADate, TDayOfWeek AStartOfWeek,
                                                  TvlFirstWeekOfYear AFirstWeekOfYear) {
  return vlGetWeekNumber(AStartOfWeek, AFirstWeekOfYear, ToDateTime(ADate));
}

Boolean TvlGregorianCalendarTable::IsLeapDay(Integer AEra, Cardinal AYear, Cardinal AMonth, Cardinal ADay) {
  return IsLeapYear(AEra, AYear) && AMonth == 2 && ADay == 29;
}

Boolean TvlGregorianCalendarTable::IsLeapMonth(Integer AEra, Cardinal AYear, Cardinal AMonth) {
  return IsLeapYear(AEra, AYear) && AMonth == 2;
}

Boolean TvlGregorianCalendarTable::IsLeapYear(Integer AEra, Cardinal AYear) {
  // The year is capped at 0x7FFFFFF before it is converted to Integer, so the era offset cannot
  // turn it negative.
  Integer y = Integer(std::min<Cardinal>(AYear, 0x7FFFFFF));
  ConvertYearToGregorian(y, AEra);
  return vlIsLeapYear(y);
}

// ---- Japanese family ----------------------------------------------------------------------

void TvlJapaneseCalendarTable::Create() {
  // The era list is the table's own; no default-era object of its own.
  TvlCustomCalendarTable::Create();
  FGregorianCalendarType = GetCalendarID();
  // GetDefaultEra reads index 3 and GetEra keeps the last era started, so AddEras must add four
  // eras in ascending start order.
  AddEras();
}

void TvlJapaneseCalendarTable::AddEras() {
  // For example, the era starting 1912-07-30 has offset 1911, so 1912 is its year 1. The last
  // argument caps its era years.
  FEras->Add(NewEra(1, DateOf(1868, 9, 8), 1867, 1, 45));
  FEras->Add(NewEra(2, DateOf(1912, 7, 30), 1911, 1, 15));
  FEras->Add(NewEra(3, DateOf(1926, 12, 25), 1925, 1, 64));
  FEras->Add(NewEra(4, DateOf(1989, 1, 8), 1988, 1, 8011));
}

Cardinal TvlJapaneseCalendarTable::GetCalendarID() const { return CAL_JAPAN; }
TvlEra* TvlJapaneseCalendarTable::GetDefaultEra() const { return FEras->Items(3); }
TDateTime TvlJapaneseCalendarTable::GetMaxSupportedDate() const { return kLastMoment; }
TDateTime TvlJapaneseCalendarTable::GetMinSupportedDate() const { return DateOf(1868, 9, 8); }
Integer TvlJapaneseCalendarTable::GetLastSupportedYear() const { return 8011; }
Integer TvlJapaneseCalendarTable::GetFirstSupportedYear() const { return 1; }
TDayOfWeek TvlJapaneseCalendarTable::GetFirstWeekDay() { return 0; }

TvlDateTime TvlJapaneseCalendarTable::FromDateTime(TDateTime ADate) {
  // For example, 2000-01-01 falls in era index 3 with offset 1988, so it becomes year 12.
  TvlDateTime result = TvlGregorianCalendarTable::FromDateTime(ADate);
  result.Era = GetEra(Integer(result.Year), Integer(result.Month), Integer(result.Day));
  // A date before the first era is read with the default era's offset.
  TvlEra* e = result.Era >= 0 ? FEras->Items(result.Era) : DefaultEra();
  result.Year = Cardinal(Integer(result.Year) - e->YearOffset());
  return result;
}

TDateTime TvlJapaneseCalendarTable::ToDateTime(const TvlDateTime& ADateTime) {
  // Era years are validated before the offset is applied. Invalid input gives MinSupportedDate.
  if (!IsValidDay(ADateTime.Era, ADateTime.Year, ADateTime.Month, ADateTime.Day)) return MinSupportedDate();
  TvlDateTime d = ADateTime;
  Integer y = Integer(d.Year);
  ConvertYearToGregorian(y, d.Era);
  d.Year = Cardinal(y);
  return TvlGregorianCalendarTable::ToDateTime(d);
}

// Gregorian 1912 is Taiwan year 1.
void TvlTaiwanCalendarTable::AddEras() { FEras->Add(NewEra(1, DateOf(1912, 1, 1), 1911, 1, 8088)); }
Cardinal TvlTaiwanCalendarTable::GetCalendarID() const { return CAL_TAIWAN; }
TvlEra* TvlTaiwanCalendarTable::GetDefaultEra() const { return FEras->Items(0); }
TDateTime TvlTaiwanCalendarTable::GetMinSupportedDate() const { return DefaultEra()->StartDate(); }
Integer TvlTaiwanCalendarTable::GetLastSupportedYear() const { return DefaultEra()->MaxEraYear(); }
Integer TvlTaiwanCalendarTable::GetFirstSupportedYear() const { return DefaultEra()->MinEraYear(); }

// The negative offset makes era year 2334 Gregorian year 1. For example, 2024 maps to era year
// 4357.
void TvlKoreanCalendarTable::AddEras() { FEras->Add(NewEra(0, DateOf(1, 1, 1), -2333, 2334, 12332)); }
Cardinal TvlKoreanCalendarTable::GetCalendarID() const { return CAL_KOREA; }
TvlEra* TvlKoreanCalendarTable::GetDefaultEra() const { return FEras->Items(0); }
TDateTime TvlKoreanCalendarTable::GetMinSupportedDate() const { return DateOf(1, 1, 1); }
Integer TvlKoreanCalendarTable::GetLastSupportedYear() const { return 12332; }
Integer TvlKoreanCalendarTable::GetFirstSupportedYear() const { return 2334; }

// Era year 544 is Gregorian year 1.
void TvlThaiCalendarTable::AddEras() { FEras->Add(NewEra(0, DateOf(1, 1, 1), -543, 544, 10542)); }
Cardinal TvlThaiCalendarTable::GetCalendarID() const { return CAL_THAI; }
TvlEra* TvlThaiCalendarTable::GetDefaultEra() const { return FEras->Items(0); }
TDateTime TvlThaiCalendarTable::GetMinSupportedDate() const { return DateOf(1, 1, 1); }
Integer TvlThaiCalendarTable::GetLastSupportedYear() const { return 10542; }
Integer TvlThaiCalendarTable::GetFirstSupportedYear() const { return 544; }

// ---- Hijri ---------------------------------------------------------------------

void TvlHijriCalendarTable::Create() {
  inherited::Create();
  // The default era has offset 0, so Hijri years are used as they are.
  FDefaultEra = NewEra(-1, vlNullDate, 0, 1, 9999);
}

void TvlHijriCalendarTable::Destroy() {
  FreeAndNil(FDefaultEra);
  inherited::Destroy();
}

TvlCalendarAlgorithmType TvlHijriCalendarTable::GetAlgorithmType() const { return catLunarCalendar; }
Cardinal TvlHijriCalendarTable::GetCalendarID() const { return CAL_HIJRI; }
TvlEra* TvlHijriCalendarTable::GetDefaultEra() const { return FDefaultEra; }
// 1 Muharram 1 (16 July 622 of the Julian calendar's reckoning used by the
// tabular calendar's astronomical epoch) to the last day the day count holds.
TDateTime TvlHijriCalendarTable::GetMinSupportedDate() const { return DateOf(1, 1, 1) + 227013; }
TDateTime TvlHijriCalendarTable::GetMaxSupportedDate() const { return kLastMoment; }
Integer TvlHijriCalendarTable::GetLastSupportedYear() const { return 9666; }
Integer TvlHijriCalendarTable::GetFirstSupportedYear() const { return 1; }
TDayOfWeek TvlHijriCalendarTable::GetFirstWeekDay() { return 6; }
Integer TvlHijriCalendarTable::GetFullWeeksInYear(Cardinal) { return 50; }
Integer TvlHijriCalendarTable::GetMonthsInYear(Integer, Cardinal) { return 12; }

// The year is taken modulo 30, so for example years 2, 32 and 62 are all leap.
Boolean TvlHijriCalendarTable::IsLeapYear(Integer, Cardinal AYear) { return IsHijriCycleLeap(Integer(AYear % 30)); }

Boolean TvlHijriCalendarTable::IsLeapMonth(Integer AEra, Cardinal AYear, Cardinal AMonth) {
  return AMonth == 12 && IsLeapYear(AEra, AYear);
}

Boolean TvlHijriCalendarTable::IsLeapDay(Integer AEra, Cardinal AYear, Cardinal AMonth, Cardinal ADay) {
  return AMonth == 12 && ADay == 30 && IsLeapYear(AEra, AYear);
}

Integer TvlHijriCalendarTable::GetDaysInMonth(Integer AEra, Cardinal AYear, Cardinal AMonth) {
  if (AMonth < 1 || AMonth > 12) return 0;
  if (AMonth == 12) return IsLeapYear(AEra, AYear) ? 30 : 29;
  // Odd months have 30 days and even months 29, and month 12 gains a day in a leap year. That
  // gives 354 or 355 days, matching GetDaysInYear.
  return AMonth % 2 == 1 ? 30 : 29;
}

Integer TvlHijriCalendarTable::GetDaysInYear(Integer AEra, Cardinal AYear) {
  return IsLeapYear(AEra, AYear) ? 355 : 354;
}

TDateTime TvlHijriCalendarTable::ToDateTime(const TvlDateTime& ADateTime) {
  if (!IsValidDay(ADateTime.Era, ADateTime.Year, ADateTime.Month, ADateTime.Day)) return MinSupportedDate();
  Int64 y = Int64(ADateTime.Year) - 1;
  // Counts 354 days for each whole year, 11 leap days for each full 30-year cycle, the leap days
  // of the partial cycle, and the day of the year. For 1 Muharram 1, y is 0, so days is 227013+1
  // and the result is MinSupportedDate.
  Int64 days = 354 * y + 227013 + 11 * (y / 30) + HijriLeapYearsUpTo(Integer(y % 30)) + GetDayOfYear(ADateTime);
  TDateTime day = DateOf(1, 1, 1) + TDateTime(days - 1);
  // WithTime adds the time of day correctly even for days before the zero date.
  return WithTime(day, TimeOf(ADateTime));
}

TvlDateTime TvlHijriCalendarTable::FromDateTime(TDateTime ADate) {
  // Clamping first keeps the day count within the years the arithmetic supports.
  ClampToSupportedDates(ADate);
  TvlDateTime result;
  // n is 1-based, so DateOf(1,1,1) is day 1.
  Int64 n = Int64(std::trunc(ADate - DateOf(1, 1, 1) + 1));
  Int64 b = 30 * n - 6810390;
  Int64 c = b / 10631;
  Int64 year = c + 1;
  // c estimates the years elapsed, and d is the day's position in year c+1 from that estimate. The
  // loops below correct an estimate that lands outside that year's months.
  Int64 d = n - 354 * c - 11 * (b / 318930) - 227013 - HijriLeapYearsUpTo(Integer(c % 30));
  Cardinal month = 1;
  // d is not positive, so the day lies before the estimated year. The code steps back through the
  // previous year's months, last month first.
  if (d <= 0) {
    // The last day of the previous year's last month.
    --year;
    month = 12;
    d += GetDaysInMonth(-1, Cardinal(year), 12);
    while (d <= 0) {
      --month;
      d += GetDaysInMonth(-1, Cardinal(year), month);
    }
  }
  // This subtracts month lengths while d is too large, rolling over to the next year after month
  // 12.
  while (d > GetDaysInMonth(-1, Cardinal(year), month)) {
    d -= GetDaysInMonth(-1, Cardinal(year), month);
    if (++month > 12) {
      month = 1;
      ++year;
    }
  }
  result.Era = -1;
  result.Year = Cardinal(year);
  result.Month = month;
  result.Day = Cardinal(d);
  SetTime(result, ADate);
  return result;
}

Cardinal TvlHijriCalendarTable::GetWeekNumber(const TvlDateTime& ADate, TDayOfWeek,
                                              TvlFirstWeekOfYear AFirstWeekOfYear) {
  return LunarWeekNumber(this, ADate, AFirstWeekOfYear);
}

Cardinal TvlHijriCalendarTable::GetMonthNumber(Cardinal AYear, const String& S) {
  for (Cardinal m = 1; m <= 12; ++m) {
    String name;
    vlGetMonthName(AYear, m, this, name);
    // Month names for this calendar and year are tried first, and an empty name is skipped.
    if (!name.empty() && AnsiSameText(name, S)) return m;
  }
  return inherited::GetMonthNumber(AYear, S);
}

// ---- Hebrew --------------------------------------------------------------------

void TvlHebrewCalendarTable::Create() {
  inherited::Create();
  FDefaultEra = NewEra(-1, vlNullDate, 0, 1, 9999);
}

void TvlHebrewCalendarTable::Destroy() {
  FreeAndNil(FDefaultEra);
  inherited::Destroy();
}

TvlCalendarAlgorithmType TvlHebrewCalendarTable::GetAlgorithmType() const { return catLunarSolarCalendar; }
Cardinal TvlHebrewCalendarTable::GetCalendarID() const { return CAL_HEBREW; }
TvlEra* TvlHebrewCalendarTable::GetDefaultEra() const { return FDefaultEra; }
TDateTime TvlHebrewCalendarTable::GetMinSupportedDate() const { return DateOf(1583, 1, 1); }
TDateTime TvlHebrewCalendarTable::GetMaxSupportedDate() const {
  return DateOf(2239, 9, 29) + EncodeTime(23, 59, 59, 999);
}
Integer TvlHebrewCalendarTable::GetLastSupportedYear() const { return kHebrewLastGregorianYear + kHebrewYearShift; }
Integer TvlHebrewCalendarTable::GetFirstSupportedYear() const {
  return kHebrewFirstGregorianYear + kHebrewYearShift;
}
TDayOfWeek TvlHebrewCalendarTable::GetFirstWeekDay() { return 0; }

// Returns the kind 1 to 3 with the leap flag removed, or 0 outside the table.
Integer TvlHebrewCalendarTable::GetYearType(Cardinal AYear) {
  const THebrewJanuaryFirst* e = HebrewEntry(AYear);
  if (!e) return 0;
  return e->Kind > 3 ? e->Kind - 3 : e->Kind;
}

Boolean TvlHebrewCalendarTable::IsLeapYear(Integer, Cardinal AYear) {
  const THebrewJanuaryFirst* e = HebrewEntry(AYear);
  // An entry's kind is above 3 only in a leap year. Years outside the table are not leap.
  return e && e->Kind > 3;
}

Boolean TvlHebrewCalendarTable::IsLeapMonth(Integer AEra, Cardinal AYear, Cardinal AMonth) {
  // Month 7 is the added month, Adar II in the table's numbering.
  return AMonth == 7 && IsLeapYear(AEra, AYear);
}

Boolean TvlHebrewCalendarTable::IsLeapDay(Integer AEra, Cardinal AYear, Cardinal AMonth, Cardinal ADay) {
  // Every valid day of month 7 in a leap year counts as a leap day.
  return IsLeapMonth(AEra, AYear, AMonth) && IsValidDay(AEra, AYear, AMonth, ADay);
}

Integer TvlHebrewCalendarTable::GetDaysInMonth(Integer AEra, Cardinal AYear, Cardinal AMonth) {
  if (AMonth < 1 || AMonth > 13) return 0;
  return HebrewMonthLength(GetYearType(AYear), IsLeapYear(AEra, AYear), Integer(AMonth));
}

Integer TvlHebrewCalendarTable::GetDaysInYear(Integer AEra, Cardinal AYear) {
  Integer kind = GetYearType(AYear);
  // Kind 0, which means outside the table, gives 354. Kinds 1 to 3 give 353 to 355, and a leap
  // year adds 30; for example, kind 3 in a leap year gives 385.
  Integer days = kind == 0 ? 354 : 352 + kind;
  return IsLeapYear(AEra, AYear) ? days + 30 : days;
}

Integer TvlHebrewCalendarTable::GetMonthsInYear(Integer AEra, Cardinal AYear) {
  return IsLeapYear(AEra, AYear) ? 13 : 12;
}

// For example, a year of 385 days has 55 full weeks.
Integer TvlHebrewCalendarTable::GetFullWeeksInYear(Cardinal AYear) { return GetDaysInYear(AYear) / 7; }

TDateTime TvlHebrewCalendarTable::ToDateTime(const TvlDateTime& ADateTime) {
  // Validation limits the year to the table's range, so HebrewEntry below never returns null.
  if (!IsValidDay(ADateTime.Era, ADateTime.Year, ADateTime.Month, ADateTime.Day)) return MinSupportedDate();
  const THebrewJanuaryFirst* e = HebrewEntry(ADateTime.Year);
  Integer g = Integer(ADateTime.Year) - kHebrewYearShift;
  Integer kind = GetYearType(ADateTime.Year);
  Boolean leap = IsLeapYear(ADateTime.Year);
  // This is the distance from the Hebrew date of 1 January to the target in the same Hebrew year,
  // and it is negative before 1 January. For example, with 1 January at month 4 day 12 of a
  // regular common year, index 101, month 1 day 1 gives 1-101 = -100.
  Integer distance = HebrewDayIndex(kind, leap, Integer(ADateTime.Month), Integer(ADateTime.Day)) -
                     HebrewDayIndex(kind, leap, e->Month, e->Day);
  return WithTime(DateOf(Word(g), 1, 1) + distance, TimeOf(ADateTime));
}

TvlDateTime TvlHebrewCalendarTable::FromDateTime(TDateTime ADate) {
  ClampToSupportedDates(ADate);
  Word gy, gm, gd;
  DecodeDate(ADate, gy, gm, gd);
  // Start from the Hebrew year that 1 January of this Gregorian year belongs to.
  Cardinal h = Cardinal(gy) + kHebrewYearShift;
  Cardinal month = 1;
  // i is the 1-based day number counted from day 1 of the current guess.
  Int64 i = Int64(std::trunc(ADate) - std::trunc(ToDateTime(h, 1, 1))) + 1;
  // The guess moves one month back or forward and i is measured again from that month's first day,
  // until i fits within the month.
  while (i < 1 || i > GetDaysInMonth(-1, h, month)) {
    if (i < 1) {
      if (month == 1) {
        --h;
        month = Cardinal(GetMonthsInYear(h));
      } else {
        --month;
      }
    } else if (Int64(month) >= GetMonthsInYear(h)) {
      ++h;
      month = 1;
    } else {
      ++month;
    }
    i = Int64(std::trunc(ADate) - std::trunc(ToDateTime(h, month, 1))) + 1;
  }
  TvlDateTime result;
  result.Era = -1;
  result.Year = h;
  result.Month = month;
  result.Day = Cardinal(i);
  SetTime(result, ADate);
  return result;
}

Cardinal TvlHebrewCalendarTable::GetWeekNumber(const TvlDateTime& ADate, TDayOfWeek,
                                               TvlFirstWeekOfYear AFirstWeekOfYear) {
  return LunarWeekNumber(this, ADate, AFirstWeekOfYear);
}

Cardinal TvlHebrewCalendarTable::GetDayNumber(const String& S) {
  Integer v = vlHebrewNumeralValue(S);
  // A Hebrew numeral is tried first, and decimal text is the fallback.
  return v > 0 ? Cardinal(v) : inherited::GetDayNumber(S);
}

Integer TvlHebrewCalendarTable::GetYearNumber(const String& S) {
  Integer v = vlHebrewNumeralValue(S);
  // A Hebrew numeral gives the year with 5000 added. Any other text goes to the base parser.
  return v > 0 ? v + 5000 : inherited::GetYearNumber(S);
}

Cardinal TvlHebrewCalendarTable::GetMonthNumber(Cardinal AYear, const String& S) {
  Integer v = vlHebrewNumeralValue(S);
  // The order is a Hebrew numeral that is a valid month of the year, then month names, then the
  // calendar's number text, then the base parser.
  if (v > 0 && IsValidMonth(AYear, Cardinal(v))) return Cardinal(v);
  for (Cardinal m = 1; m <= 13; ++m) {
    String text;
    vlGetMonthName(AYear, m, this, text);
    if (!text.empty() && AnsiSameText(text, S)) return m;
    vlGetCalendarNumberText(Integer(m), this, text);
    if (!text.empty() && AnsiSameText(text, S)) return m;
  }
  return inherited::GetMonthNumber(AYear, S);
}

Integer vlHebrewNumeralValue(const String& S) {
  // Code page positions 224 (alef) .. 250 (tav); the final forms at 234,
  // 237, 239, 243 and 245 count as the table gives them.
  static const Integer kCodePageValues[27] = {1,  2,  3,  4,  5,  6,  7,  8,  9,   10,  0,   20,  30, 40,
                                              40, 50, 50, 60, 70, 0,  80, 80, 90,  100, 200, 300, 400};
  // Unicode alef (U+05D0) .. tav (U+05EA); final forms count as their letter.
  static const Integer kUnicodeValues[27] = {1,  2,  3,  4,  5,  6,  7,  8,  9,   10,  20,  20,  30, 40,
                                             40, 50, 50, 60, 70, 80, 80, 90, 90,  100, 200, 300, 400};
  Integer result = 0;
  // Each letter is looked up on its own and the values are summed, so letter order does not
  // matter. Characters in neither range add nothing, and a total of 0 tells the callers to use
  // their fallback.
  for (Char c : S) {
    if (c >= 224 && c <= 250)
      result += kCodePageValues[c - 224];
    else if (c >= 0x05D0 && c <= 0x05EA)
      result += kUnicodeValues[c - 0x05D0];
  }
  return result;
}
