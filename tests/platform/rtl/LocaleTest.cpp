/*
 * Checks the locale layer: item lookup by locale id and item constant, calendar items, switching
 * the system locale with its code page and global format settings, format settings built for a
 * named locale, and date and time picture formatting for the Turkish and US English locales. Every
 * fixture test saves the system locale when the fixture is constructed and puts it back in
 * TearDown, so a test that calls SetSystemLocale does not change the locale seen by the next one.
 * Two namespace-scope initializers format a number and read a separator before main runs. Their
 * values are compared later with settings built on demand, which shows the global settings are
 * built on first use. The last test uses a plain TEST with no fixture and never changes the
 * locale.
 */
#include "platform/rtl/Locale.h"

#include <gtest/gtest.h>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Conversions.h"

namespace {

// Runs a test under a chosen system locale and puts the previous one back.
class LocaleTest : public ::testing::Test {
 protected:
  // Restores the locale captured when the fixture object was built. gtest still runs TearDown
  // after a fatal ASSERT failure, so an aborted test also gets its locale put back.
  void TearDown() override { SetSystemLocale(Saved); }
  // A default member initializer runs when the fixture is constructed, before SetUp and the test
  // body, so this holds the locale that was in force before the test switched anything.
  TSystemLocale Saved = SystemLocale();
};

// One row of the item table: the locale id, the item constant, and the exact UTF-16 text the
// lookup must return.
struct TItemCase {
  LCID Locale;
  LCTYPE Item;
  const char16_t* Expected;
};

TEST_F(LocaleTest, LocaleItemsHaveThePlatformValues) {
  // Turkish and US English rows sit in one table and each row is checked on its own, so one wrong
  // value does not hide the others. The last row shows that a flag or-ed into the item still finds
  // the plain item's value.
  const TItemCase cases[] = {
      {LOCALE_TURKISH, LOCALE_SSHORTDATE, u"dd.MM.yyyy"},
      {LOCALE_TURKISH, LOCALE_SLONGDATE, u"d MMMM yyyy dddd"},
      {LOCALE_TURKISH, LOCALE_STIMEFORMAT, u"HH:mm:ss"},
      {LOCALE_TURKISH, LOCALE_SSHORTTIME, u"HH:mm"},
      {LOCALE_TURKISH, LOCALE_S1159, u"ÖÖ"},
      {LOCALE_TURKISH, LOCALE_S2359, u"ÖS"},
      {LOCALE_TURKISH, LOCALE_SDATE, u"."},
      {LOCALE_TURKISH, LOCALE_STIME, u":"},
      {LOCALE_TURKISH, LOCALE_SDECIMAL, u","},
      {LOCALE_TURKISH, LOCALE_STHOUSAND, u"."},
      {LOCALE_TURKISH, LOCALE_SLIST, u";"},
      {LOCALE_TURKISH, LOCALE_IFIRSTDAYOFWEEK, u"0"},
      {LOCALE_TURKISH, LOCALE_IFIRSTWEEKOFYEAR, u"0"},
      {LOCALE_TURKISH, LOCALE_ICALENDARTYPE, u"1"},
      {LOCALE_TURKISH, LOCALE_SCURRENCY, u"TL"},
      {LOCALE_TURKISH, LOCALE_ICURRDIGITS, u"2"},
      {LOCALE_TURKISH, LOCALE_ICURRENCY, u"3"},
      {LOCALE_TURKISH, LOCALE_INEGCURR, u"8"},
      {LOCALE_TURKISH, LOCALE_SYEARMONTH, u"MMMM yyyy"},
      // Day items count from Monday.
      {LOCALE_TURKISH, LOCALE_SDAYNAME1, u"Pazartesi"},
      {LOCALE_TURKISH, LOCALE_SDAYNAME7, u"Pazar"},
      {LOCALE_TURKISH, LOCALE_SABBREVDAYNAME3, u"Çar"},
      {LOCALE_TURKISH, LOCALE_SSHORTESTDAYNAME7, u"Pz"},
      {LOCALE_TURKISH, LOCALE_SMONTHNAME1, u"Ocak"},
      {LOCALE_TURKISH, LOCALE_SMONTHNAME12, u"Aralık"},
      {LOCALE_TURKISH, LOCALE_SABBREVMONTHNAME2, u"Şub"},
      {LOCALE_TURKISH, LOCALE_SABBREVMONTHNAME8, u"Ağu"},
      {LOCALE_TURKISH, LOCALE_IDEFAULTANSICODEPAGE, u"1254"},
      {LOCALE_ENGLISH_US, LOCALE_SSHORTDATE, u"M/d/yyyy"},
      {LOCALE_ENGLISH_US, LOCALE_SLONGDATE, u"dddd, MMMM d, yyyy"},
      {LOCALE_ENGLISH_US, LOCALE_STIMEFORMAT, u"h:mm:ss tt"},
      {LOCALE_ENGLISH_US, LOCALE_S1159, u"AM"},
      {LOCALE_ENGLISH_US, LOCALE_IFIRSTDAYOFWEEK, u"6"},
      {LOCALE_ENGLISH_US, LOCALE_SCURRENCY, u"$"},
      {LOCALE_ENGLISH_US, LOCALE_ICURRENCY, u"0"},
      {LOCALE_ENGLISH_US, LOCALE_INEGCURR, u"0"},
      {LOCALE_ENGLISH_US, LOCALE_SDAYNAME1, u"Monday"},
      {LOCALE_ENGLISH_US, LOCALE_SSHORTESTDAYNAME1, u"Mo"},
      {LOCALE_ENGLISH_US, LOCALE_SABBREVMONTHNAME12, u"Dec"},
      {LOCALE_ENGLISH_US, LOCALE_SYEARMONTH, u"MMMM, yyyy"},
      // Flags or-ed into the item are ignored.
      {LOCALE_TURKISH, LOCALE_SSHORTDATE | LOCALE_NOUSEROVERRIDE, u"dd.MM.yyyy"},
  };
  // Each row streams its locale and item in hex into the failure message, so the row that failed
  // can be picked out of the output.
  for (const TItemCase& c : cases) {
    String text;
    // The return value and the text are checked separately: a lookup that fails but happens to
    // leave matching text is still reported.
    EXPECT_TRUE(GetLocaleText(c.Locale, c.Item, text)) << std::hex << c.Locale << " " << c.Item;
    EXPECT_EQ(text, String(c.Expected)) << std::hex << c.Locale << " " << c.Item;
  }
}

// A failed lookup returns false and leaves the output string exactly as it was. GetLocaleStr
// returns the caller's default instead, so a caller can supply its own fallback.
TEST_F(LocaleTest, UnknownLocaleOrItemGivesTheDefault) {
  String text = u"untouched";
  // A locale id with no table behind it fails.
  EXPECT_FALSE(GetLocaleText(0x0407, LOCALE_SSHORTDATE, text));
  // An item number the Turkish table does not know fails as well.
  EXPECT_FALSE(GetLocaleText(LOCALE_TURKISH, 0x7777, text));
  // Neither failure wrote to text, so a value preloaded by the caller survives both calls.
  EXPECT_EQ(text, u"untouched");
  EXPECT_EQ(GetLocaleStr(0x0407, LOCALE_SDATE, u"/"), u"/");
  EXPECT_EQ(GetLocaleStr(LOCALE_TURKISH, 0x7777, u"x"), u"x");
}

// The pseudo ids LOCALE_USER_DEFAULT and LOCALE_SYSTEM_DEFAULT, zero and the thread locale all
// resolve against whichever system locale is set. The same call therefore gives "/" under US
// English and "." after the switch to Turkish.
TEST_F(LocaleTest, DefaultLocaleIdsFollowTheSystemLocale) {
  SetSystemLocale(TSystemLocale::EnglishUS);
  EXPECT_EQ(GetLocaleStr(LOCALE_USER_DEFAULT, LOCALE_SDATE), u"/");
  EXPECT_EQ(GetLocaleStr(GetThreadLocale(), LOCALE_SDATE), u"/");
  SetSystemLocale(TSystemLocale::Turkish);
  EXPECT_EQ(GetLocaleStr(LOCALE_SYSTEM_DEFAULT, LOCALE_SDATE), u".");
  // Zero is taken as a default id here and resolves to Turkish, which was set just above.
  EXPECT_EQ(GetLocaleStr(0, LOCALE_SDATE), u".");
}

// Calendar items are looked up by locale, calendar id and item, like locale items but with the
// calendar as an extra key.
TEST_F(LocaleTest, CalendarItems) {
  String text;
  Cardinal value = 0;
  // With CAL_RETURN_NUMBER the call fills both the number and its decimal text: 2029 and u"2029".
  // ASSERT is used because the later checks reuse text.
  ASSERT_TRUE(GetCalendarText(LOCALE_TURKISH, CAL_GREGORIAN, CAL_ITWODIGITYEARMAX | CAL_RETURN_NUMBER, text, &value));
  EXPECT_EQ(value, 2029u);
  EXPECT_EQ(text, u"2029");
  // CAL_SYEARMONTH gives the same pictures as the LOCALE_SYEARMONTH rows of the item table: "MMMM
  // yyyy" for Turkish and "MMMM, yyyy" for US English.
  ASSERT_TRUE(GetCalendarText(LOCALE_TURKISH, CAL_GREGORIAN, CAL_SYEARMONTH, text));
  EXPECT_EQ(text, u"MMMM yyyy");
  ASSERT_TRUE(GetCalendarText(LOCALE_ENGLISH_US, CAL_GREGORIAN, CAL_SYEARMONTH, text));
  EXPECT_EQ(text, u"MMMM, yyyy");
  // A calendar id other than CAL_GREGORIAN fails for Turkish.
  EXPECT_FALSE(GetCalendarText(LOCALE_TURKISH, 3, CAL_SYEARMONTH, text));
  // An unsupported locale fails even with the supported calendar.
  EXPECT_FALSE(GetCalendarText(0x0407, CAL_GREGORIAN, CAL_SYEARMONTH, text));
}

// A switch of the system locale changes every derived global together: the ANSI code page, the ICU
// name, the user default LCID, the thread locale and the global FormatSettings.
TEST_F(LocaleTest, SwitchingTheLocaleResetsCodePageAndFormatSettings) {
  SetSystemLocale(TSystemLocale::EnglishUS);
  EXPECT_EQ(GetACP(), 1252u);
  EXPECT_STREQ(SystemLocaleICUName(), "en_US");
  EXPECT_EQ(GetUserDefaultLCID(), LOCALE_ENGLISH_US);
  EXPECT_EQ(FormatSettings().DecimalSeparator, u'.');
  EXPECT_EQ(FormatSettings().ShortDateFormat, u"M/d/yyyy");
  // The platform's "tt" time marker is written as "AMPM" in the format settings. For example, the
  // US item "h:mm:ss tt" becomes LongTimeFormat "h:mm:ss AMPM".
  EXPECT_EQ(FormatSettings().ShortTimeFormat, u"h:mm AMPM");
  EXPECT_EQ(FormatSettings().LongTimeFormat, u"h:mm:ss AMPM");

  FormatSettings().DecimalSeparator = u'#';  // a program's own change is dropped by the next switch
  // FormatSettings() hands back the global object by reference, so the '#' written above really
  // changed it. Switching to Turkish rebuilds the object, and the check below sees ',' instead.
  SetSystemLocale(TSystemLocale::Turkish);
  EXPECT_EQ(GetACP(), 1254u);
  EXPECT_STREQ(SystemLocaleICUName(), "tr_TR");
  // The thread locale follows the switch as well, not only the user default.
  EXPECT_EQ(GetThreadLocale(), LOCALE_TURKISH);
  EXPECT_EQ(FormatSettings().DecimalSeparator, u',');
}

// Format settings are built from the locale items, with some values converted from the item text
// along the way.
TEST_F(LocaleTest, TurkishFormatSettings) {
  // US English is set first so that any value coming from the system locale instead of the
  // requested one would show up as a mismatch.
  SetSystemLocale(TSystemLocale::EnglishUS);
  // Create reads the locale asked for, whatever the system locale.
  const TFormatSettings fs = TFormatSettings::Create(LOCALE_TURKISH);
  EXPECT_EQ(fs.DecimalSeparator, u',');
  EXPECT_EQ(fs.ThousandSeparator, u'.');
  EXPECT_EQ(fs.DateSeparator, u'.');
  EXPECT_EQ(fs.TimeSeparator, u':');
  EXPECT_EQ(fs.ListSeparator, u';');
  EXPECT_EQ(fs.ShortDateFormat, u"dd.MM.yyyy");
  EXPECT_EQ(fs.LongDateFormat, u"d MMMM yyyy dddd");
  // The 24-hour "HH" of the items STIMEFORMAT "HH:mm:ss" and SSHORTTIME "HH:mm" appears as
  // lower-case "hh" here. US English keeps "h" and adds AMPM.
  EXPECT_EQ(fs.ShortTimeFormat, u"hh:mm");
  EXPECT_EQ(fs.LongTimeFormat, u"hh:mm:ss");
  EXPECT_EQ(fs.TimeAMString, u"ÖÖ");
  EXPECT_EQ(fs.TimePMString, u"ÖS");
  EXPECT_EQ(fs.CurrencyString, u"TL");
  // The numeric currency fields are the integer values of the item text: ICURRENCY "3", INEGCURR
  // "8" and ICURRDIGITS "2".
  EXPECT_EQ(fs.CurrencyFormat, 3);
  EXPECT_EQ(fs.NegCurrFormat, 8);
  EXPECT_EQ(fs.CurrencyDecimals, 2);
  // The expected window is 50, whatever the 2029 two-digit maximum reported by GetCalendarText.
  EXPECT_EQ(fs.TwoDigitYearCenturyWindow, 50);
  // Names run Sunday first and January first.
  EXPECT_EQ(fs.LongDayNames[0], u"Pazar");
  // The day arrays are the locale items shifted by one place: index 0 holds item SDAYNAME7 (Pazar)
  // and index i holds item SDAYNAMEi for 1 to 6. So index 6 is item 6, Cumartesi.
  EXPECT_EQ(fs.LongDayNames[6], u"Cumartesi");
  // ShortDayNames[1] is the abbreviated item 1, the Monday of the item numbering.
  EXPECT_EQ(fs.ShortDayNames[1], u"Pzt");
  EXPECT_EQ(fs.LongMonthNames[0], u"Ocak");
  EXPECT_EQ(fs.LongMonthNames[11], u"Aralık");
  // Month arrays need no shift: index 1 is SABBREVMONTHNAME2, "Şub".
  EXPECT_EQ(fs.ShortMonthNames[1], u"Şub");
  // No era names are expected for this locale, so the first entry is empty.
  EXPECT_TRUE(fs.EraNames[0].empty());
}

// Formatted by a static initializer of this file, which may run before those
// of the run-time library: the settings are made on first use.
const String gFormattedBeforeMain = FloatToStr(1.5);
// This is read at static initialization as well. It only has a value if FormatSettings() builds
// the settings on the first call instead of relying on another initializer having run first.
const Char gSeparatorBeforeMain = FormatSettings().DecimalSeparator;

// The values captured before main are compared with settings freshly built for the user default,
// which the fixture's restore keeps at the startup locale. Equal values mean the early use saw
// fully built settings of that same locale.
TEST_F(LocaleTest, FormatSettingsAreReadyForStaticInitializers) {
  TFormatSettings startup = TFormatSettings::Create(LOCALE_USER_DEFAULT);
  EXPECT_EQ(gSeparatorBeforeMain, startup.DecimalSeparator);
  // With a comma separator, for example, the expected text is "1,5".
  EXPECT_EQ(gFormattedBeforeMain, String(u"1") + startup.DecimalSeparator + u"5");
}

// Only the exact strings "en-US" and "tr-TR" select a locale. Null, empty, any other tag, and a
// longer string that merely starts with "en-US" all fall back to Turkish, so the match is on the
// whole string.
TEST_F(LocaleTest, TheSettingNamesTheStartupLocale) {
  EXPECT_EQ(SystemLocaleFromSetting("en-US"), TSystemLocale::EnglishUS);
  EXPECT_EQ(SystemLocaleFromSetting("tr-TR"), TSystemLocale::Turkish);
  EXPECT_EQ(SystemLocaleFromSetting(nullptr), TSystemLocale::Turkish);
  EXPECT_EQ(SystemLocaleFromSetting(""), TSystemLocale::Turkish);
  EXPECT_EQ(SystemLocaleFromSetting("de-DE"), TSystemLocale::Turkish);
  EXPECT_EQ(SystemLocaleFromSetting("en-US-extra"), TSystemLocale::Turkish);
}

// One row of the date-picture table: locale, flags, picture (empty means take the locale's own)
// and the expected text.
struct TPictureCase {
  LCID Locale;
  Cardinal Flags;
  const char16_t* Picture;
  const char16_t* Expected;
};

// Empty pictures take the short, long or year-month picture that the flag names. Quoted text is
// copied as it stands, and a doubled quote gives one apostrophe inside or outside quotes: "d''M"
// gives "9'2". An unclosed quote runs to the end, so "'unclosed d" prints its d literally. A
// single "y" gives the two-digit year "24".
TEST_F(LocaleTest, DatePictures) {
  // Friday, 9 February 2024.
  const TPictureCase cases[] = {
      {LOCALE_TURKISH, 0, u"", u"09.02.2024"},
      {LOCALE_TURKISH, DATE_SHORTDATE, u"", u"09.02.2024"},
      {LOCALE_TURKISH, DATE_LONGDATE, u"", u"9 Şubat 2024 Cuma"},
      {LOCALE_TURKISH, DATE_YEARMONTH, u"", u"Şubat 2024"},
      {LOCALE_TURKISH, 0, u"dd.MM.yyyy", u"09.02.2024"},
      {LOCALE_TURKISH, 0, u"ddd d MMM yy", u"Cum 9 Şub 24"},
      {LOCALE_TURKISH, 0, u"y", u"24"},
      {LOCALE_TURKISH, 0, u"'Gün' d 'd''M' M", u"Gün 9 d'M 2"},
      {LOCALE_TURKISH, 0, u"d''M", u"9'2"},
      {LOCALE_TURKISH, 0, u"'unclosed d", u"unclosed d"},
      {LOCALE_ENGLISH_US, 0, u"", u"2/9/2024"},
      {LOCALE_ENGLISH_US, DATE_LONGDATE, u"", u"Friday, February 9, 2024"},
      {LOCALE_ENGLISH_US, 0, u"MMMM yyyy", u"February 2024"},
  };
  // Twice: the second pass formats with the pictures' kept splits, more
  // pictures than are kept, each taken again after others.
  for (int pass = 0; pass < 2; ++pass)
    for (const TPictureCase& c : cases) {
      String text;
      // The date is passed as year, month, day. Each call must succeed, and the second pass
      // repeats every picture to check that reused results match fresh ones.
      EXPECT_TRUE(FormatLocaleDate(c.Locale, c.Flags, 2024, 2, 9, c.Picture, text));
      EXPECT_EQ(text, String(c.Expected)) << pass;
    }
}

// The same picture gives different output as a date and as a time, because each reads its own
// letters.
TEST_F(LocaleTest, OnePictureReadAsADateAndAsATime) {
  // The same picture splits by other letters for a date and for a time.
  for (int pass = 0; pass < 2; ++pass) {
    String date, time;
    EXPECT_TRUE(FormatLocaleDate(LOCALE_TURKISH, 0, 2024, 2, 9, u"d HH", date));
    EXPECT_TRUE(FormatLocaleTime(LOCALE_TURKISH, 0, 14, 5, 7, u"d HH", time));
    // As a date only "d" is a field, so HH is copied: "9 HH".
    EXPECT_EQ(date, u"9 HH");
    // As a time only "HH" is a field, so d is copied: "d 14".
    EXPECT_EQ(time, u"d 14");
  }
}

// Each of these calls is expected to return false.
TEST_F(LocaleTest, DatePictureFailures) {
  String text;
  // 2023 is not a leap year, so 29 February does not exist.
  EXPECT_FALSE(FormatLocaleDate(LOCALE_TURKISH, 0, 2023, 2, 29, u"", text));
  // Year zero and month 13 are outside the accepted ranges.
  EXPECT_FALSE(FormatLocaleDate(LOCALE_TURKISH, 0, 0, 1, 1, u"", text));
  EXPECT_FALSE(FormatLocaleDate(LOCALE_TURKISH, 0, 2024, 13, 1, u"", text));
  // A flag that picks a picture may not be combined with a picture of the caller's own.
  EXPECT_FALSE(FormatLocaleDate(LOCALE_TURKISH, DATE_LONGDATE, 2024, 1, 1, u"d", text));
  // A locale with no table fails before the picture is read.
  EXPECT_FALSE(FormatLocaleDate(0x0407, 0, 2024, 1, 1, u"d", text));
}

// Times are formatted at minute 5, second 7. The hour and flags vary, and the hour is printed with
// each failure.
TEST_F(LocaleTest, TimePictures) {
  struct TCase {
    LCID Locale;
    Cardinal Flags;
    Word Hour;
    const char16_t* Picture;
    const char16_t* Expected;
  };
  // Picture letters are read like this: "t" gives only the first letter of the marker ("A"), "H"
  // is the unpadded 24-hour hour, "h" is the 12-hour hour, and US hour 0 prints as 12 AM. With
  // TIME_NOTIMEMARKER, "tt hh:mm" loses both the marker and its space and gives "09:05".
  const TCase cases[] = {
      {LOCALE_TURKISH, 0, 14, u"", u"14:05:07"},
      {LOCALE_TURKISH, 0, 9, u"", u"09:05:07"},
      {LOCALE_TURKISH, TIME_NOSECONDS, 14, u"", u"14:05"},
      {LOCALE_TURKISH, 0, 14, u"h:mm tt", u"2:05 ÖS"},
      {LOCALE_ENGLISH_US, 0, 14, u"", u"2:05:07 PM"},
      {LOCALE_ENGLISH_US, 0, 0, u"", u"12:05:07 AM"},
      {LOCALE_ENGLISH_US, TIME_NOSECONDS, 14, u"", u"2:05 PM"},
      {LOCALE_ENGLISH_US, TIME_NOMINUTESORSECONDS, 14, u"", u"2 PM"},
      {LOCALE_ENGLISH_US, TIME_NOTIMEMARKER, 14, u"", u"2:05:07"},
      {LOCALE_ENGLISH_US, TIME_FORCE24HOURFORMAT, 14, u"", u"14:05:07"},
      {LOCALE_ENGLISH_US, TIME_NOTIMEMARKER, 9, u"tt hh:mm", u"09:05"},
      {LOCALE_ENGLISH_US, 0, 9, u"t 'at' H", u"A at 9"},
  };
  for (const TCase& c : cases) {
    String text;
    // Minute 5 and second 7 are fixed. This shows the two-digit padding of "mm" and "ss", as in
    // "14:05:07".
    EXPECT_TRUE(FormatLocaleTime(c.Locale, c.Flags, c.Hour, 5, 7, c.Picture, text));
    EXPECT_EQ(text, String(c.Expected)) << c.Hour << " " << c.Flags;
  }
  String text;
  // Hour 24 and minute 60 are out of range and fail.
  EXPECT_FALSE(FormatLocaleTime(LOCALE_TURKISH, 0, 24, 0, 0, u"", text));
  EXPECT_FALSE(FormatLocaleTime(LOCALE_TURKISH, 0, 1, 60, 0, u"", text));
}

}  // namespace

namespace {

// Times of both locales with their own and given pictures, each flag that
// drops a part, hours around noon and midnight.
TEST(FormatLocaleTimeTest, PicturesFlagsAndHours) {
  // One row: a locale, a picture (empty for the locale's own), one flag, and the expected text at
  // the four hours listed next to Text.
  struct TimeCase {
    LCID Locale;
    const char16_t* Picture;
    Cardinal Flags;
    const char16_t* Text[4];  // at 0:07:03, 9:07:03, 12:07:03, 23:07:03
  };
  // The rows show how each flag works. TIME_NOMINUTESORSECONDS drops the minutes and everything
  // after the hour, quoted text included: "tt h 'o''clock' mm" gives "ÖÖ 12", and "HH'h'mm" gives
  // "00". TIME_NOSECONDS leaves a picture without seconds unchanged. TIME_FORCE24HOURFORMAT turns
  // h and hh into 24-hour fields and drops the marker, so "hh:mm:ss tt" at midnight gives
  // "00:07:03".
  const TimeCase timeCases[] = {
      {LOCALE_TURKISH, u"", 0, {u"00:07:03", u"09:07:03", u"12:07:03", u"23:07:03"}},
      {LOCALE_TURKISH, u"", TIME_NOSECONDS, {u"00:07", u"09:07", u"12:07", u"23:07"}},
      {LOCALE_TURKISH, u"", TIME_NOMINUTESORSECONDS, {u"00", u"09", u"12", u"23"}},
      {LOCALE_TURKISH, u"", TIME_NOTIMEMARKER, {u"00:07:03", u"09:07:03", u"12:07:03", u"23:07:03"}},
      {LOCALE_TURKISH, u"", TIME_FORCE24HOURFORMAT, {u"00:07:03", u"09:07:03", u"12:07:03", u"23:07:03"}},
      {LOCALE_TURKISH, u"hh:mm:ss tt", 0, {u"12:07:03 ÖÖ", u"09:07:03 ÖÖ", u"12:07:03 ÖS", u"11:07:03 ÖS"}},
      {LOCALE_TURKISH, u"hh:mm:ss tt", TIME_NOSECONDS, {u"12:07 ÖÖ", u"09:07 ÖÖ", u"12:07 ÖS", u"11:07 ÖS"}},
      {LOCALE_TURKISH, u"hh:mm:ss tt", TIME_NOMINUTESORSECONDS, {u"12 ÖÖ", u"09 ÖÖ", u"12 ÖS", u"11 ÖS"}},
      {LOCALE_TURKISH, u"hh:mm:ss tt", TIME_NOTIMEMARKER, {u"12:07:03", u"09:07:03", u"12:07:03", u"11:07:03"}},
      {LOCALE_TURKISH, u"hh:mm:ss tt", TIME_FORCE24HOURFORMAT, {u"00:07:03", u"09:07:03", u"12:07:03", u"23:07:03"}},
      {LOCALE_TURKISH, u"h:m:s t", 0, {u"12:7:3 Ö", u"9:7:3 Ö", u"12:7:3 Ö", u"11:7:3 Ö"}},
      {LOCALE_TURKISH, u"h:m:s t", TIME_NOSECONDS, {u"12:7 Ö", u"9:7 Ö", u"12:7 Ö", u"11:7 Ö"}},
      {LOCALE_TURKISH, u"h:m:s t", TIME_NOMINUTESORSECONDS, {u"12 Ö", u"9 Ö", u"12 Ö", u"11 Ö"}},
      {LOCALE_TURKISH, u"h:m:s t", TIME_NOTIMEMARKER, {u"12:7:3", u"9:7:3", u"12:7:3", u"11:7:3"}},
      {LOCALE_TURKISH, u"h:m:s t", TIME_FORCE24HOURFORMAT, {u"0:7:3", u"9:7:3", u"12:7:3", u"23:7:3"}},
      {LOCALE_TURKISH, u"tt h 'o''clock' mm", 0, {u"ÖÖ 12 o'clock 07", u"ÖÖ 9 o'clock 07", u"ÖS 12 o'clock 07", u"ÖS 11 o'clock 07"}},
      {LOCALE_TURKISH, u"tt h 'o''clock' mm", TIME_NOSECONDS, {u"ÖÖ 12 o'clock 07", u"ÖÖ 9 o'clock 07", u"ÖS 12 o'clock 07", u"ÖS 11 o'clock 07"}},
      {LOCALE_TURKISH, u"tt h 'o''clock' mm", TIME_NOMINUTESORSECONDS, {u"ÖÖ 12", u"ÖÖ 9", u"ÖS 12", u"ÖS 11"}},
      {LOCALE_TURKISH, u"tt h 'o''clock' mm", TIME_NOTIMEMARKER, {u"12 o'clock 07", u"9 o'clock 07", u"12 o'clock 07", u"11 o'clock 07"}},
      {LOCALE_TURKISH, u"tt h 'o''clock' mm", TIME_FORCE24HOURFORMAT, {u"0 o'clock 07", u"9 o'clock 07", u"12 o'clock 07", u"23 o'clock 07"}},
      {LOCALE_TURKISH, u"HH'h'mm", 0, {u"00h07", u"09h07", u"12h07", u"23h07"}},
      {LOCALE_TURKISH, u"HH'h'mm", TIME_NOSECONDS, {u"00h07", u"09h07", u"12h07", u"23h07"}},
      {LOCALE_TURKISH, u"HH'h'mm", TIME_NOMINUTESORSECONDS, {u"00", u"09", u"12", u"23"}},
      {LOCALE_TURKISH, u"HH'h'mm", TIME_NOTIMEMARKER, {u"00h07", u"09h07", u"12h07", u"23h07"}},
      {LOCALE_TURKISH, u"HH'h'mm", TIME_FORCE24HOURFORMAT, {u"00h07", u"09h07", u"12h07", u"23h07"}},
      {LOCALE_ENGLISH_US, u"", 0, {u"12:07:03 AM", u"9:07:03 AM", u"12:07:03 PM", u"11:07:03 PM"}},
      {LOCALE_ENGLISH_US, u"", TIME_NOSECONDS, {u"12:07 AM", u"9:07 AM", u"12:07 PM", u"11:07 PM"}},
      {LOCALE_ENGLISH_US, u"", TIME_NOMINUTESORSECONDS, {u"12 AM", u"9 AM", u"12 PM", u"11 PM"}},
      {LOCALE_ENGLISH_US, u"", TIME_NOTIMEMARKER, {u"12:07:03", u"9:07:03", u"12:07:03", u"11:07:03"}},
      {LOCALE_ENGLISH_US, u"", TIME_FORCE24HOURFORMAT, {u"0:07:03", u"9:07:03", u"12:07:03", u"23:07:03"}},
      {LOCALE_ENGLISH_US, u"hh:mm:ss tt", 0, {u"12:07:03 AM", u"09:07:03 AM", u"12:07:03 PM", u"11:07:03 PM"}},
      {LOCALE_ENGLISH_US, u"hh:mm:ss tt", TIME_NOSECONDS, {u"12:07 AM", u"09:07 AM", u"12:07 PM", u"11:07 PM"}},
      {LOCALE_ENGLISH_US, u"hh:mm:ss tt", TIME_NOMINUTESORSECONDS, {u"12 AM", u"09 AM", u"12 PM", u"11 PM"}},
      {LOCALE_ENGLISH_US, u"hh:mm:ss tt", TIME_NOTIMEMARKER, {u"12:07:03", u"09:07:03", u"12:07:03", u"11:07:03"}},
      {LOCALE_ENGLISH_US, u"hh:mm:ss tt", TIME_FORCE24HOURFORMAT, {u"00:07:03", u"09:07:03", u"12:07:03", u"23:07:03"}},
      {LOCALE_ENGLISH_US, u"h:m:s t", 0, {u"12:7:3 A", u"9:7:3 A", u"12:7:3 P", u"11:7:3 P"}},
      {LOCALE_ENGLISH_US, u"h:m:s t", TIME_NOSECONDS, {u"12:7 A", u"9:7 A", u"12:7 P", u"11:7 P"}},
      {LOCALE_ENGLISH_US, u"h:m:s t", TIME_NOMINUTESORSECONDS, {u"12 A", u"9 A", u"12 P", u"11 P"}},
      {LOCALE_ENGLISH_US, u"h:m:s t", TIME_NOTIMEMARKER, {u"12:7:3", u"9:7:3", u"12:7:3", u"11:7:3"}},
      {LOCALE_ENGLISH_US, u"h:m:s t", TIME_FORCE24HOURFORMAT, {u"0:7:3", u"9:7:3", u"12:7:3", u"23:7:3"}},
      {LOCALE_ENGLISH_US, u"tt h 'o''clock' mm", 0, {u"AM 12 o'clock 07", u"AM 9 o'clock 07", u"PM 12 o'clock 07", u"PM 11 o'clock 07"}},
      {LOCALE_ENGLISH_US, u"tt h 'o''clock' mm", TIME_NOSECONDS, {u"AM 12 o'clock 07", u"AM 9 o'clock 07", u"PM 12 o'clock 07", u"PM 11 o'clock 07"}},
      {LOCALE_ENGLISH_US, u"tt h 'o''clock' mm", TIME_NOMINUTESORSECONDS, {u"AM 12", u"AM 9", u"PM 12", u"PM 11"}},
      {LOCALE_ENGLISH_US, u"tt h 'o''clock' mm", TIME_NOTIMEMARKER, {u"12 o'clock 07", u"9 o'clock 07", u"12 o'clock 07", u"11 o'clock 07"}},
      {LOCALE_ENGLISH_US, u"tt h 'o''clock' mm", TIME_FORCE24HOURFORMAT, {u"0 o'clock 07", u"9 o'clock 07", u"12 o'clock 07", u"23 o'clock 07"}},
      {LOCALE_ENGLISH_US, u"HH'h'mm", 0, {u"00h07", u"09h07", u"12h07", u"23h07"}},
      {LOCALE_ENGLISH_US, u"HH'h'mm", TIME_NOSECONDS, {u"00h07", u"09h07", u"12h07", u"23h07"}},
      {LOCALE_ENGLISH_US, u"HH'h'mm", TIME_NOMINUTESORSECONDS, {u"00", u"09", u"12", u"23"}},
      {LOCALE_ENGLISH_US, u"HH'h'mm", TIME_NOTIMEMARKER, {u"00h07", u"09h07", u"12h07", u"23h07"}},
      {LOCALE_ENGLISH_US, u"HH'h'mm", TIME_FORCE24HOURFORMAT, {u"00h07", u"09h07", u"12h07", u"23h07"}},
  };
  // The hours are midnight, a morning hour, noon and the last hour. On a 12-hour clock, 0 prints
  // as 12 with the first marker, 12 as 12 with the second, and 23 as 11.
  const Word hours[] = {0, 9, 12, 23};
  for (const TimeCase& c : timeCases)
    for (int k = 0; k < 4; ++k) {
      // text starts as "old", so a call that returned true without writing would fail the
      // comparison.
      String text = u"old";
      EXPECT_TRUE(FormatLocaleTime(c.Locale, c.Flags, hours[k], 7, 3, c.Picture, text));
      // The picture is converted to UTF-8 for the failure message, together with the flags and the
      // hour.
      EXPECT_EQ(String(c.Text[k]), text) << UTF16ToUTF8(c.Picture) << " " << c.Flags << " " << hours[k];
    }
  String text = u"old";
  // An empty String() picture takes the locale's own picture. The call still fails because hour 24
  // is out of range.
  EXPECT_FALSE(FormatLocaleTime(LOCALE_TURKISH, 0, 24, 0, 0, String(), text));
  // An unknown locale id fails even with valid time values.
  EXPECT_FALSE(FormatLocaleTime(0x7777, 0, 1, 0, 0, String(), text));
}

}  // namespace
