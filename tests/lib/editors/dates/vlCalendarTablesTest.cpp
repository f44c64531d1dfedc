// Calendar tables: the known dates of each calendar, arithmetic at month and
// range ends, and conversions checked against ICU's calendars day by day.
#include <gtest/gtest.h>
#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include "lib/editors/dates/vlCalendarTables.h"
#include "lib/editors/dates/vlDateUtils.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Locale.h"

namespace {

struct TableDeleter {
  void operator()(TvlCustomCalendarTable* t) const { Free(t); }
};
using TablePtr = std::unique_ptr<TvlCustomCalendarTable, TableDeleter>;

std::string Ymd(TDateTime ADate) {
  Word y, m, d;
  DecodeDate(ADate, y, m, d);
  char text[16];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u", unsigned(y), unsigned(m), unsigned(d));
  return text;
}

TablePtr Table(Cardinal AId) { return TablePtr(vlCreateCalendarTable(AId)); }

TvlDateTime Of(TvlCustomCalendarTable* T, Word Y, Word M, Word D) { return T->FromDateTime(EncodeDate(Y, M, D)); }

TEST(vlCalendarTables, JapaneseErasChangeOnTheirFirstDays) {
  TablePtr t = Table(CAL_JAPAN);
  TvlDateTime showa = Of(t.get(), 1989, 1, 7);
  EXPECT_EQ(2, showa.Era);
  EXPECT_EQ(64u, showa.Year);
  TvlDateTime heisei = Of(t.get(), 1989, 1, 8);
  EXPECT_EQ(3, heisei.Era);
  EXPECT_EQ(1u, heisei.Year);
  // Showa 63-12-31 plus a year is Heisei 1-12-31 through the era adjustment.
  TvlDateTime s63 = Of(t.get(), 1988, 12, 31);
  EXPECT_EQ(63u, s63.Year);
  EXPECT_EQ(EncodeDate(1989, 12, 31), t->AddYears(s63, 1));
  TvlDateTime back = t->FromDateTime(t->AddYears(s63, 1));
  EXPECT_EQ(3, back.Era);
  EXPECT_EQ(1u, back.Year);
}

TEST(vlCalendarTables, YearOffsetsOfTheGregorianFamily) {
  struct Case {
    Cardinal Id;
    Cardinal Year2011;
  } cases[] = {{CAL_THAI, 2554}, {CAL_KOREA, 4344}, {CAL_TAIWAN, 100}, {CAL_JAPAN, 23}, {CAL_GREGORIAN, 2011}};
  for (const Case& c : cases) {
    TablePtr t = Table(c.Id);
    TvlDateTime d = Of(t.get(), 2011, 6, 15);
    EXPECT_EQ(c.Year2011, d.Year) << c.Id;
    EXPECT_EQ(6u, d.Month);
    EXPECT_EQ(15u, d.Day);
    EXPECT_EQ(EncodeDate(2011, 6, 15), t->ToDateTime(d)) << c.Id;
  }
}

TEST(vlCalendarTables, HijriYear1432EndsOnThe29th) {
  TablePtr t = Table(CAL_HIJRI);
  EXPECT_FALSE(t->IsLeapYear(1432));
  EXPECT_EQ(29, t->GetDaysInMonth(1432u, 12u));
  EXPECT_EQ(354, t->GetDaysInYear(1432u));
  EXPECT_TRUE(t->IsLeapYear(1425));  // 1425 mod 30 = 15
  EXPECT_EQ(30, t->GetDaysInMonth(1425u, 12u));
  // The last day of 1432 and the first of 1433 are neighbours.
  EXPECT_EQ(t->ToDateTime(1432, 12, 29) + 1, t->ToDateTime(1433, 1, 1));
}

TEST(vlCalendarTables, HijriRangeStartsAndEndsOnConvertibleDays) {
  TablePtr t = Table(CAL_HIJRI);
  TvlDateTime first = t->FromDateTime(t->MinSupportedDate());
  EXPECT_EQ(1u, first.Year);
  EXPECT_EQ(1u, first.Month);
  EXPECT_EQ(1u, first.Day);
  EXPECT_EQ(t->MinSupportedDate(), t->ToDateTime(1, 1, 1));
  TvlDateTime last = t->FromDateTime(t->MaxSupportedDate());
  EXPECT_TRUE(t->IsValidDay(last.Year, last.Month, last.Day));
  EXPECT_LE(last.Year, Cardinal(t->GetLastSupportedYear()));
  EXPECT_EQ(std::trunc(t->MaxSupportedDate()), t->ToDateTime(last.Year, last.Month, last.Day));
  EXPECT_TRUE(t->IsValidDate(t->MinSupportedDate()));
  EXPECT_TRUE(t->IsValidDate(t->MaxSupportedDate()));
}

TEST(vlCalendarTables, HebrewYear5771IsALeapYearOf385Days) {
  auto t = Table(CAL_HEBREW);
  auto* hebrew = static_cast<TvlHebrewCalendarTable*>(t.get());
  EXPECT_TRUE(t->IsLeapYear(5771));
  EXPECT_EQ(13, t->GetMonthsInYear(5771u));
  EXPECT_EQ(385, t->GetDaysInYear(5771u));
  EXPECT_EQ(3, hebrew->GetYearType(5771));
  TvlDateTime jan1 = Of(t.get(), 2011, 1, 1);
  EXPECT_EQ(5771u, jan1.Year);
  EXPECT_EQ(4u, jan1.Month);
  EXPECT_EQ(25u, jan1.Day);
  EXPECT_EQ(EncodeDate(2010, 9, 9), t->ToDateTime(5771, 1, 1));
  EXPECT_FALSE(t->IsLeapYear(5772));
  EXPECT_EQ(12, t->GetMonthsInYear(5772u));
  EXPECT_EQ(354, t->GetDaysInYear(5772u));
  EXPECT_EQ(0, hebrew->GetYearType(6000));
}

// The first day of the week holding a date (0 Sunday ... 6 Saturday), the
// date itself when it falls on the week's start day.
TEST(vlCalendarTables, FirstDayOfTheWeekOfADate) {
  TablePtr t = Table(CAL_GREGORIAN);
  const TDateTime wednesday = EncodeDate(2011, 2, 16);
  struct Case {
    TDayOfWeek Start;
    TDateTime First;
  } cases[] = {
      {1, EncodeDate(2011, 2, 14)},   // Monday before it
      {3, wednesday},                 // the date is the start day
      {4, EncodeDate(2011, 2, 10)},   // Thursday: the week before
      {0, EncodeDate(2011, 2, 13)},   // Sunday
  };
  for (const Case& c : cases) EXPECT_EQ(c.First, t->GetFirstDayOfWeek(wednesday, c.Start)) << c.Start;
}

TEST(vlCalendarTables, AddMonthsCutsTheDayToTheMonth) {
  TablePtr t = Table(CAL_GREGORIAN);
  struct Case {
    TDateTime From;
    Integer Months;
    TDateTime To;
  } cases[] = {
      {EncodeDate(2011, 1, 31), 1, EncodeDate(2011, 2, 28)},
      {EncodeDate(2012, 1, 31), 1, EncodeDate(2012, 2, 29)},
      {EncodeDate(2012, 2, 29), 12, EncodeDate(2013, 2, 28)},
      {EncodeDate(2012, 2, 29), 48, EncodeDate(2016, 2, 29)},
      {EncodeDate(2011, 3, 31), -1, EncodeDate(2011, 2, 28)},
      {EncodeDate(2011, 5, 31), -14, EncodeDate(2010, 3, 31)},
      {EncodeDate(2011, 12, 31), 1, EncodeDate(2012, 1, 31)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.To, t->AddMonths(c.From, c.Months)) << c.Months;
  EXPECT_EQ(EncodeDate(2013, 2, 28), t->AddYears(EncodeDate(2012, 2, 29), 1));
  // The time of day is kept.
  EXPECT_DOUBLE_EQ(EncodeDate(2011, 2, 28) + 0.5, t->AddMonths(EncodeDate(2011, 1, 31) + 0.5, 1));
}

TEST(vlCalendarTables, ArithmeticPastTheRangeClampsToTheNearerEnd) {
  TablePtr t = Table(CAL_GREGORIAN);
  TDateTime late = EncodeDate(9998, 6, 1);
  EXPECT_EQ(t->MaxSupportedDate(), t->AddDays(t->FromDateTime(late), 1000));
  EXPECT_EQ(t->MaxSupportedDate(), t->AddYears(late, 5));
  EXPECT_EQ(t->MaxSupportedDate(), t->AddMonths(late, 60));
  TDateTime early = EncodeDate(101, 6, 1);
  EXPECT_EQ(t->MinSupportedDate(), t->AddYears(early, -5));
  EXPECT_EQ(t->MinSupportedDate(), t->AddMonths(early, -60));
  EXPECT_EQ(t->MaxSupportedDate(), t->AddYears(late, 2000000000));
}

TEST(vlCalendarTables, JapaneseDateBeforeTheFirstEraStaysOutOfTheCalendar) {
  TablePtr t = Table(CAL_JAPAN);
  TvlDateTime meiji = Of(t.get(), 1868, 10, 1);
  ASSERT_EQ(0, meiji.Era);
  // A year back is before Meiji: the earliest supported day, not a date of
  // the default era.
  EXPECT_EQ(t->MinSupportedDate(), t->AddYears(meiji, -1));
  EXPECT_EQ(t->MinSupportedDate(), t->AddMonths(meiji, -2));
}

TEST(vlCalendarTables, ReadsTypedNumbersAndNames) {
  SetSystemLocale(TSystemLocale::EnglishUS);
  TablePtr g = Table(CAL_GREGORIAN);
  EXPECT_EQ(2u, g->GetMonthNumber(2011, u"february"));
  EXPECT_EQ(9u, g->GetMonthNumber(2011, u"Sep"));
  EXPECT_EQ(11u, g->GetMonthNumber(2011, u"11"));
  EXPECT_EQ(2011, g->GetYearNumber(u"11"));
  EXPECT_EQ(1930, g->GetYearNumber(u"30"));
  EXPECT_EQ(2029, g->GetYearNumber(u"29"));  // the last year of the two-digit window
  EXPECT_EQ(30, g->GetYearNumber(u"030"));
  EXPECT_THROW(g->GetDayNumber(u"x"), EConvertError);
  // A negative day or month raises instead of turning into a huge number.
  EXPECT_THROW(g->GetDayNumber(u"-1"), EConvertError);
  EXPECT_THROW(g->GetMonthNumber(2011, u"-1"), EConvertError);
  EXPECT_EQ(0u, g->GetDayNumber(u"0"));
  TablePtr h = Table(CAL_HEBREW);
  // Hebrew numerals: yod-he = 15; tav-shin-ayin-alef = 771 -> 5771.
  EXPECT_EQ(15u, h->GetDayNumber(u"\u05D8\u05D5"));
  EXPECT_EQ(5771, h->GetYearNumber(u"\u05EA\u05E9\u05E2\u05D0"));
  EXPECT_EQ(5771, h->GetYearNumber(String{250, 249, 242, 224}));
  EXPECT_EQ(13u, h->GetMonthNumber(5771, u"\u05D9\u05D2"));
  SetSystemLocale(TSystemLocale::Turkish);
}

// Typed dates of other calendars, read with a settings record.
TEST(vlCalendarTables, ParsesTypedDatesOfOtherCalendars) {
  SetSystemLocale(TSystemLocale::EnglishUS);
  TFormatSettings settings = FormatSettings();
  settings.DateSeparator = u'/';
  settings.ShortDateFormat = u"yyyy/MM/dd";
  TablePtr thai = Table(CAL_THAI);
  TvlDateTime d;
  ASSERT_TRUE(vlParseCalendarDate(u"2554/06/15 10:30", settings, thai.get(), d));
  EXPECT_EQ(2554u, d.Year);
  EXPECT_EQ(6u, d.Month);
  EXPECT_EQ(15u, d.Day);
  EXPECT_EQ(10, d.Hours);
  EXPECT_EQ(30, d.Minutes);
  EXPECT_DOUBLE_EQ(EncodeDateTime(2011, 6, 15, 10, 30, 0, 0), thai->ToDateTime(d));
  settings.ShortDateFormat = u"dd/MM/yyyy";
  TablePtr hebrew = Table(CAL_HEBREW);
  ASSERT_TRUE(vlParseCalendarDate(u"25/4/5771", settings, hebrew.get(), d));
  EXPECT_EQ(EncodeDate(2011, 1, 1), hebrew->ToDateTime(d));
  // The same date in Hebrew numerals: kaf-he / dalet / tav-shin-ayin-alef.
  ASSERT_TRUE(vlParseCalendarDate(u"\u05DB\u05D4/\u05D3/\u05EA\u05E9\u05E2\u05D0", settings, hebrew.get(), d));
  EXPECT_EQ(EncodeDate(2011, 1, 1), hebrew->ToDateTime(d));
  EXPECT_THROW(vlParseCalendarDate(u"x/4/5771", settings, hebrew.get(), d), EConvertError);
  SetSystemLocale(TSystemLocale::Turkish);
}

// Week numbers of the first and last days of years under each rule,
// weeks starting on Monday.
TEST(vlCalendarTables, WeekNumbersAtYearEnds) {
  struct Case {
    TDateTime Date;
    Integer Rule;
    Cardinal Week;
  } cases[] = {
      // 2011 starts on a Saturday, 2010 ends on a Friday.
      {EncodeDate(2011, 1, 1), fwyJan1, 1},
      {EncodeDate(2011, 1, 1), fwyFirstFullWeek, 52},
      {EncodeDate(2011, 1, 2), fwyFirstFourDays, 52},
      {EncodeDate(2011, 1, 3), fwyFirstFourDays, 1},
      {EncodeDate(2010, 12, 31), fwyJan1, 1},
      {EncodeDate(2010, 12, 31), fwyFirstFullWeek, 52},
      {EncodeDate(2010, 12, 31), fwyFirstFourDays, 52},
      // 2009 starts on a Thursday and ends on a Thursday: 53 ISO weeks.
      {EncodeDate(2009, 1, 1), fwyFirstFourDays, 1},
      {EncodeDate(2009, 12, 31), fwyFirstFourDays, 53},
      {EncodeDate(2010, 1, 1), fwyFirstFourDays, 53},
      {EncodeDate(2010, 1, 3), fwyFirstFourDays, 53},
      {EncodeDate(2009, 1, 1), fwyFirstFullWeek, 52},
      // 2008 ends on a Wednesday: its last days are week 1 of 2009.
      {EncodeDate(2008, 12, 31), fwyFirstFourDays, 1},
      {EncodeDate(2012, 1, 1), fwyFirstFourDays, 52},
      {EncodeDate(2012, 1, 1), fwyFirstFullWeek, 52},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.Week, vlGetWeekNumber(1, c.Rule, c.Date)) << Ymd(c.Date) << " " << c.Rule;
  // Under rule 3 the numbers agree with ISO 8601 over whole years.
  TablePtr t = Table(CAL_GREGORIAN);
  UErrorCode status = U_ZERO_ERROR;
  icu::GregorianCalendar iso(icu::Locale("en_US"), status);
  iso.setTimeZone(*icu::TimeZone::getGMT());
  iso.setFirstDayOfWeek(UCAL_MONDAY);
  iso.setMinimalDaysInFirstWeek(4);
  for (TDateTime d = EncodeDate(2000, 1, 1); d < EncodeDate(2030, 1, 1); d += 1) {
    iso.setTime((d - UnixDateDelta) * 86400000.0, status);
    Cardinal expected = Cardinal(iso.get(UCAL_WEEK_OF_YEAR, status));
    ASSERT_EQ(expected, t->GetWeekNumber(d, 1, fwyFirstFourDays)) << Ymd(d);
  }
}

TEST(vlCalendarTables, LunarWeekNumbersBeforeWeekOneBelongToThePreviousYear) {
  TablePtr t = Table(CAL_HEBREW);
  // 1 Tishrei 5771 is a Thursday; weeks start on Sunday: the first full week
  // starts on 4 Tishrei, so 1..3 Tishrei are in 5770's last week.
  TvlDateTime rosh = t->FromDateTime(EncodeDate(2010, 9, 9));
  TvlDateTime lastOfPrevious = t->FromDateTime(EncodeDate(2010, 9, 8));
  Cardinal previous = t->GetWeekNumber(lastOfPrevious, 0, fwyFirstFullWeek);
  EXPECT_GT(previous, 50u);
  EXPECT_EQ(previous, t->GetWeekNumber(rosh, 0, fwyFirstFullWeek));
  EXPECT_EQ(1u, t->GetWeekNumber(t->FromDateTime(EncodeDate(2010, 9, 12)), 0, fwyFirstFullWeek));
}

// ---- Cross-checks against ICU over every day of a span ---------------------------

struct IcuDate {
  int32_t Era, Year, Month, Day;
};

IcuDate IcuOf(icu::Calendar& ACal, TDateTime ADate) {
  UErrorCode status = U_ZERO_ERROR;
  ACal.setTime((ADate - UnixDateDelta) * 86400000.0, status);
  IcuDate r{ACal.get(UCAL_ERA, status), ACal.get(UCAL_YEAR, status), ACal.get(UCAL_MONTH, status),
            ACal.get(UCAL_DATE, status)};
  EXPECT_TRUE(U_SUCCESS(status));
  return r;
}

std::unique_ptr<icu::Calendar> IcuCalendar(const char* AName) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Calendar> cal(
      icu::Calendar::createInstance(icu::TimeZone::getGMT()->clone(), icu::Locale(AName), status));
  EXPECT_TRUE(U_SUCCESS(status));
  return cal;
}

TEST(vlCalendarTablesIcu, GregorianFamilyAgreesWithIcu) {
  struct Case {
    Cardinal Id;
    const char* Icu;
    TDateTime From, To;
  } cases[] = {
      {CAL_GREGORIAN, "en_US@calendar=gregorian", EncodeDate(1900, 1, 1), EncodeDate(2100, 1, 1)},
      {CAL_THAI, "th_TH@calendar=buddhist", EncodeDate(1900, 1, 1), EncodeDate(2100, 1, 1)},
      {CAL_TAIWAN, "zh_TW@calendar=roc", EncodeDate(1912, 1, 1), EncodeDate(2100, 1, 1)},
      // ICU adds the Reiwa era on 1 May 2019: compared up to then.
      {CAL_JAPAN, "ja_JP@calendar=japanese", EncodeDate(1873, 1, 1), EncodeDate(2019, 5, 1)},
  };
  for (const Case& c : cases) {
    TablePtr t = Table(c.Id);
    auto cal = IcuCalendar(c.Icu);
    for (TDateTime d = c.From; d < c.To; d += 1) {
      TvlDateTime ours = t->FromDateTime(d);
      IcuDate icu = IcuOf(*cal, d);
      ASSERT_EQ(Cardinal(icu.Year), ours.Year) << c.Icu << " " << Ymd(d);
      ASSERT_EQ(Cardinal(icu.Month + 1), ours.Month);
      ASSERT_EQ(Cardinal(icu.Day), ours.Day);
      ASSERT_EQ(d, t->ToDateTime(ours));
    }
  }
}

// ICU's tabular Islamic calendar with the Thursday epoch ("islamic-tbla")
// makes cycle year 16 the leap year where this calendar makes it 15: the two
// agree except on the 30th of month 12 of a cycle's year 15 (a day ICU's
// year 15 lacks) and through its year 16, where this calendar is one day
// behind.
TEST(vlCalendarTablesIcu, HijriAgreesWithIcuOutsideTheCycleYearsItPlacesDifferently) {
  TablePtr t = Table(CAL_HIJRI);
  auto cal = IcuCalendar("ar_SA@calendar=islamic-tbla");
  Integer differing = 0;
  for (TDateTime d = EncodeDate(1900, 1, 1); d < EncodeDate(2100, 1, 1); d += 1) {
    TvlDateTime ours = t->FromDateTime(d);
    ASSERT_EQ(d, t->ToDateTime(ours));
    IcuDate icu = IcuOf(*cal, d);
    Integer cycleYear = Integer(ours.Year % 30);
    if (cycleYear == 15 && ours.Month == 12 && ours.Day == 30) {
      // This calendar's leap day: ICU is already in the next year.
      ASSERT_EQ(1, icu.Month + 1) << Ymd(d);
      ASSERT_EQ(1, icu.Day) << Ymd(d);
      ++differing;
    } else if (cycleYear == 16) {
      // One day behind ICU through the year ICU makes the leap year.
      IcuDate before = IcuOf(*cal, d - 1);
      ASSERT_EQ(Cardinal(before.Month + 1), ours.Month) << Ymd(d);
      ASSERT_EQ(Cardinal(before.Day), ours.Day) << Ymd(d);
      ++differing;
    } else {
      ASSERT_EQ(Cardinal(icu.Year), ours.Year) << Ymd(d);
      ASSERT_EQ(Cardinal(icu.Month + 1), ours.Month) << Ymd(d);
      ASSERT_EQ(Cardinal(icu.Day), ours.Day) << Ymd(d);
    }
  }
  EXPECT_GT(differing, 0);
}

// Every day of the Hebrew table's years against ICU's Hebrew calendar. ICU
// gives some years another length than the molad and postponement rules do;
// those years are listed (each one checked by hand against the rules).
TEST(vlCalendarTablesIcu, HebrewAgreesWithIcu) {
  TablePtr t = Table(CAL_HEBREW);
  auto cal = IcuCalendar("he_IL@calendar=hebrew");
  std::set<Cardinal> differing;
  for (TDateTime d = EncodeDate(1583, 1, 1); d <= EncodeDate(2239, 9, 29); d += 1) {
    TvlDateTime ours = t->FromDateTime(d);
    ASSERT_EQ(d, t->ToDateTime(ours)) << Ymd(d);
    IcuDate icu = IcuOf(*cal, d);
    // ICU numbers the months 0..12 with Adar I (5) only in leap years.
    Integer month = icu.Month + 1;
    if (!t->IsLeapYear(ours.Year) && month > 6) --month;
    if (Cardinal(icu.Year) != ours.Year || Cardinal(month) != ours.Month || Cardinal(icu.Day) != ours.Day)
      differing.insert(ours.Year);
  }
  std::string list;
  for (Cardinal y : differing) list += std::to_string(y) + " ";
  // Three leap years of 384 days followed by a complete year of 355: ICU
  // moves one day from the first of each pair to the second.
  EXPECT_EQ("5461 5462 5559 5560 5806 5807 ", list);
  for (Cardinal y : {5461u, 5559u, 5806u}) {
    EXPECT_EQ(384, t->GetDaysInYear(y)) << y;
    EXPECT_EQ(355, t->GetDaysInYear(y + 1)) << y;
  }
}

}  // namespace

namespace {
// Each table at and beyond its supported ends, and with impossible numbers.
TEST(vlCalendarTables, EveryTableAtItsEnds) {
  for (Cardinal id : {CAL_GREGORIAN, Cardinal(CAL_JAPAN), Cardinal(CAL_TAIWAN), Cardinal(CAL_KOREA),
                      Cardinal(CAL_HIJRI), Cardinal(CAL_THAI), Cardinal(CAL_HEBREW)}) {
    TablePtr t = Table(id);
    const TDateTime lo = t->MinSupportedDate(), hi = std::trunc(t->MaxSupportedDate());
    TvlDateTime a = t->FromDateTime(lo), b = t->FromDateTime(hi);
    EXPECT_EQ(lo, t->ToDateTime(a)) << id;
    EXPECT_EQ(hi, std::trunc(t->ToDateTime(b))) << id;
    EXPECT_TRUE(t->IsValidDay(a.Era, a.Year, a.Month, a.Day)) << id;
    EXPECT_TRUE(t->IsValidDay(b.Era, b.Year, b.Month, b.Day)) << id;
    EXPECT_EQ(lo + 1, std::trunc(t->AddDays(a, 1))) << id;
    EXPECT_EQ(hi - 1, std::trunc(t->AddDays(b, -1))) << id;
    for (TDateTime far : {lo - 1, hi + 1, -1e9, 1e9, 0.0}) {
      TDateTime back = t->ToDateTime(t->FromDateTime(far));
      EXPECT_TRUE(back >= lo && back < hi + 1) << id << " " << far;
      t->GetWeekNumber(far, 1, fwyFirstFourDays);
      t->AddMonths(far, 1);
      t->AddYears(far, -1);
    }
    for (Cardinal y : {0u, 1u, 99999u, 4000000000u})
      for (Cardinal m : {0u, 1u, 13u, 14u, 255u}) {
        t->GetDaysInMonth(y, m);
        t->IsValidDay(0, y, m, 1);
        TDateTime v = t->ToDateTime(y, m, 1);
        EXPECT_TRUE(v >= lo && v < hi + 1) << id << " " << y << "/" << m;
      }
    // Readings raise EConvertError at most.
    for (const char16_t* text : {u"99999999999999999999", u"", u"-", u"-2147483648", u"\u0130"}) {
      try { t->GetDayNumber(text); } catch (const EConvertError&) {}
      try { t->GetYearNumber(text); } catch (const EConvertError&) {}
      try { t->GetMonthNumber(1, text); } catch (const EConvertError&) {}
    }
  }
}
}  // namespace
