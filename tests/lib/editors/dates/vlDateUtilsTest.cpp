// The format controller and the date utilities under the Turkish and English
// locales, with a fixed "today".
#include <gtest/gtest.h>

#include <iterator>

#include "lib/editors/dates/vlDateUtils.h"
#include "platform/classes/Interfaces.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Locale.h"
#include "platform/win/Windows.h"

namespace {

// Tuesday 15 February 2011, 10:30.
TDateTime FixedNow() { return EncodeDateTime(2011, 2, 15, 10, 30, 0, 0); }
// Holds the "now" that SettableNow returns. The value carries over between tests, so any test that
// installs SettableNow sets it before each read.
TDateTime gNow = 0;
// Lets a test move "today" between reads, which FixedNow cannot do.
TDateTime SettableNow() { return gNow; }

// Switches the locale and the format settings for one test, and back.
class LocaleFixture : public ::testing::Test {
 protected:
  // Switches the system locale, then tells the format controller to rebuild the formats, masks and
  // expressions it keeps from the settings. The tests read those kept values right afterwards, so
  // both calls run in this order.
  void Use(TSystemLocale ALocale) {
    SetSystemLocale(ALocale);
    vlFormatController()->RegionalSettingsChanged();
  }
  // Each test starts with the clock fixed at Tuesday 15 February 2011 10:30, so the expected dates
  // of the smart words can be constants.
  void SetUp() override { vlNowFunction = &FixedNow; }
  // Undoes what a test may have changed on the shared controller: the clock hook, the assigned
  // start of week, the assigned date mask and the alternative-format flag. The flags are cleared
  // before the final Use, so the refresh it triggers rebuilds everything from the Turkish locale
  // instead of keeping assigned values.
  void TearDown() override {
    vlNowFunction = nullptr;
    TvlFormatController* fc = vlFormatController();
    fc->SetAssignedStartOfWeek(false);
    fc->SetAssignedStandardDateEditMask(false);
    fc->SetUseDrevikDateTimeFormats(false);
    Use(TSystemLocale::Turkish);
  }
};

// The reference counting returns -1 and never frees, so a stack instance can be registered.
// QueryInterface refuses every interface.
class CountingListener : public IvlFormatControllerListener {
 public:
  HRESULT QueryInterface(const TGUID&, void**) override { return E_NOINTERFACE; }
  Integer _AddRef() override { return -1; }
  Integer _Release() override { return -1; }
  // Each notification adds one, so a test can check that a batch of changes produced exactly one
  // call.
  void FormatChanged() override { ++Count; }
  Integer Count = 0;
};

// Reads a smart word with the current clock and locale. The EXPECT_TRUE makes a refused word fail
// the calling test as well as return whatever is left in d.
TDateTime Smart(const String& AText) {
  TDateTime d = vlNullDate;
  EXPECT_TRUE(vlSmartTextToDate(AText, d));
  return d;
}

// Tuesday maps to today and Monday to the following Monday, so a weekday word gives the nearest
// such day from today onward. The ordinal words count the days of the current week. With weeks
// from Monday (Turkish), "first" is 14 February; with weeks from Sunday (English), it is 13
// February. "eom-30" is 28 February minus 30 days, which is 29 January. "today+" and "today+x"
// keep today.
TEST_F(LocaleFixture, SmartWordsUnderBothLocales) {
  struct Case {
    const char16_t* Text;
    TDateTime Turkish;  // weeks from Monday
    TDateTime English;  // weeks from Sunday
  } cases[] = {
      {u"today", EncodeDate(2011, 2, 15), EncodeDate(2011, 2, 15)},
      {u"ToDay", EncodeDate(2011, 2, 15), EncodeDate(2011, 2, 15)},
      {u"yesterday", EncodeDate(2011, 2, 14), EncodeDate(2011, 2, 14)},
      {u"tomorrow", EncodeDate(2011, 2, 16), EncodeDate(2011, 2, 16)},
      {u"Sunday", EncodeDate(2011, 2, 20), EncodeDate(2011, 2, 20)},
      {u"Monday", EncodeDate(2011, 2, 21), EncodeDate(2011, 2, 21)},
      {u"Tuesday", EncodeDate(2011, 2, 15), EncodeDate(2011, 2, 15)},
      {u"wednesday", EncodeDate(2011, 2, 16), EncodeDate(2011, 2, 16)},
      {u"Thursday", EncodeDate(2011, 2, 17), EncodeDate(2011, 2, 17)},
      {u"Friday", EncodeDate(2011, 2, 18), EncodeDate(2011, 2, 18)},
      {u"Saturday", EncodeDate(2011, 2, 19), EncodeDate(2011, 2, 19)},
      {u"first", EncodeDate(2011, 2, 14), EncodeDate(2011, 2, 13)},
      {u"second", EncodeDate(2011, 2, 15), EncodeDate(2011, 2, 14)},
      {u"third", EncodeDate(2011, 2, 16), EncodeDate(2011, 2, 15)},
      {u"fourth", EncodeDate(2011, 2, 17), EncodeDate(2011, 2, 16)},
      {u"fifth", EncodeDate(2011, 2, 18), EncodeDate(2011, 2, 17)},
      {u"sixth", EncodeDate(2011, 2, 19), EncodeDate(2011, 2, 18)},
      {u"seventh", EncodeDate(2011, 2, 20), EncodeDate(2011, 2, 19)},
      {u"bom", EncodeDate(2011, 2, 1), EncodeDate(2011, 2, 1)},
      {u"eom", EncodeDate(2011, 2, 28), EncodeDate(2011, 2, 28)},
      {u"now", FixedNow(), FixedNow()},
      {u"today+3", EncodeDate(2011, 2, 18), EncodeDate(2011, 2, 18)},
      {u"today + 3", EncodeDate(2011, 2, 18), EncodeDate(2011, 2, 18)},
      {u"today-1", EncodeDate(2011, 2, 14), EncodeDate(2011, 2, 14)},
      {u"today+", EncodeDate(2011, 2, 15), EncodeDate(2011, 2, 15)},
      {u"today+x", EncodeDate(2011, 2, 15), EncodeDate(2011, 2, 15)},
      {u"eom-30", EncodeDate(2011, 1, 29), EncodeDate(2011, 1, 29)},
  };
  Use(TSystemLocale::Turkish);
  // The index streamed with a failure names the row of the table.
  for (const Case& c : cases) EXPECT_EQ(c.Turkish, Smart(c.Text)) << int(&c - cases);
  Use(TSystemLocale::EnglishUS);
  for (const Case& c : cases) EXPECT_EQ(c.English, Smart(c.Text)) << int(&c - cases);
  TDateTime d = 0;
  // A word outside the list is refused.
  EXPECT_FALSE(vlSmartTextToDate(u"someday", d));
}

TEST_F(LocaleFixture, SmartWordsFollowTheCalendar) {
  // Swaps the fixed clock for the settable one so the dates below can move. TearDown resets the
  // hook.
  vlNowFunction = &SettableNow;
  // 2012 is a leap year, so the end of February is the 29th.
  gNow = EncodeDate(2012, 2, 10);
  EXPECT_EQ(EncodeDate(2012, 2, 29), Smart(u"eom"));
  // When today already is the named weekday, the word gives today, not the same day of the next
  // week.
  gNow = EncodeDate(2011, 2, 14);  // a Monday
  EXPECT_EQ(EncodeDate(2011, 2, 14), Smart(u"monday"));
  gNow = EncodeDate(2011, 2, 15);  // a Tuesday: the next Monday
  EXPECT_EQ(EncodeDate(2011, 2, 21), Smart(u"monday"));
}

TEST_F(LocaleFixture, TextToDateReadsWordsAndLocaleDates) {
  Use(TSystemLocale::Turkish);
  // Blanks around the word are trimmed before it is matched.
  EXPECT_EQ(EncodeDate(2011, 2, 16), vlTextToDateTime(u"  tomorrow ", false));
  // The Turkish format reads the day first, giving 11 December 2010.
  EXPECT_EQ(EncodeDate(2010, 12, 11), vlTextToDateTime(u"11.12.2010", false));
  EXPECT_EQ(vlNullDate, vlTextToDateTime(u"", false));
  EXPECT_EQ(vlNullDate, vlTextToDateTime(u"nonsense", false));
  // A day that does not exist in its month gives the null date rather than a date rolled over into
  // March.
  EXPECT_EQ(vlNullDate, vlTextToDateTime(u"31.02.2010", false));
  Use(TSystemLocale::EnglishUS);
  // The English locale reads the same date month first.
  EXPECT_EQ(EncodeDate(2010, 12, 11), vlTextToDateTime(u"12/11/2010", true));
  // "2:05 PM" reads as 14:05.
  EXPECT_EQ(EncodeDateTime(2010, 12, 11, 14, 5, 0, 0), vlTextToDateTime(u"12/11/2010 2:05 PM", false));
  TDateTime d = 0;
  // Day 45 of month 13 is refused, and the output is set to the null date rather than left at 0.
  EXPECT_FALSE(vlTryTextToDate(u"13/45/2010", d));
  EXPECT_EQ(vlNullDate, d);
}

TEST_F(LocaleFixture, NormalisingDropsTheFormatsLiteralText) {
  Use(TSystemLocale::Turkish);
  // Writing the settings directly does not reach the controller, so GetFormats is called to take
  // in the new format and its quoted literal " yılı".
  FormatSettings().ShortDateFormat = u"dd.MM.yyyy' yılı'";
  vlFormatController()->GetFormats();
  // The literal is dropped regardless of letter case, and runs of blanks collapse, leaving only
  // the date.
  String text = u"  11.12.2010   YILI ";
  vlNormalizeDateText(text, false);
  EXPECT_EQ(u"11.12.2010", text);
  text = u"11.12.2010  yılı   10:30";
  // With the time flag set, the literal between date and time goes, and a single blank remains
  // between them.
  vlNormalizeDateText(text, true);
  EXPECT_EQ(u"11.12.2010 10:30", text);
}

// The literals to drop are kept between reads: each change of the formats or
// of the separators that decide what is a literal shows at the next read.
TEST_F(LocaleFixture, NormalisingFollowsTheFormatsAndSeparatorsBetweenReads) {
  Use(TSystemLocale::Turkish);
  TFormatSettings& fs = FormatSettings();
  struct Step {
    const char16_t* ShortDateFormat;
    Char DateSeparator;
    Boolean LocaleSeparators;
    const char16_t* Text;
    const char16_t* Normalized;
  };
  // Each row changes the format or the separator from the row before. Row four shows that "yılı",
  // a literal of an earlier format, now stays while " sene" goes. The dash rows show three things.
  // A dash that is not the date separator becomes a blank. It stays when the separator is a dash.
  // With the locale flag set it still becomes a blank.
  const Step steps[] = {
      {u"dd.MM.yyyy' yılı'", u'.', false, u"11.12.2010 yılı", u"11.12.2010"},
      {u"dd.MM.yyyy", u'.', false, u"11.12.2010 yılı", u"11.12.2010 yılı"},
      {u"dd.MM.yyyy' yılı'", u'.', false, u"11.12.2010 yılı", u"11.12.2010"},
      {u"dd.MM.yyyy' sene'", u'.', false, u"11.12.2010 yılı sene", u"11.12.2010 yılı"},
      {u"dd-MM-yyyy", u'.', false, u"11-12-2010", u"11 12 2010"},
      {u"dd-MM-yyyy", u'-', false, u"11-12-2010", u"11-12-2010"},
      {u"dd-MM-yyyy", u'-', true, u"11-12-2010", u"11 12 2010"},
      {u"dd-MM-yyyy", u'.', false, u"11-12-2010", u"11 12 2010"},
  };
  for (const Step& step : steps) {
    fs.ShortDateFormat = step.ShortDateFormat;
    // GetFormats runs before the separator is written, so the separator change reaches the read
    // without a refresh of the controller.
    vlFormatController()->GetFormats();
    fs.DateSeparator = step.DateSeparator;
    String text = step.Text;
    vlNormalizeDateText(text, step.LocaleSeparators);
    // The format and the separator are streamed because the input texts repeat between rows.
    EXPECT_EQ(text, step.Normalized) << UTF16ToUTF8(step.ShortDateFormat) << " " << char(step.DateSeparator);
  }
}

TEST_F(LocaleFixture, EditAndDisplayTexts) {
  Use(TSystemLocale::EnglishUS);
  String text;
  // The edit text of a date uses the short date format without padding, giving "2/5/2011".
  vlDateTimeToEditText(true, false, text, EncodeDate(2011, 2, 5));
  EXPECT_EQ(u"2/5/2011", text);
  // The null date gives an empty text, replacing what the buffer held.
  vlDateTimeToEditText(false, false, text, vlNullDate);
  EXPECT_EQ(u"", text);
  // The display text pads day and month to two digits.
  vlDateTimeToDisplayText(true, false, false, text, EncodeDate(2011, 2, 5));
  EXPECT_EQ(u"02/05/2011", text);
  // A quoted literal is copied as written, and "mmmm" gives the full month name.
  vlFormatDateByPattern(u"dd 'of' mmmm yyyy", 0, text, EncodeDate(2011, 2, 5));
  EXPECT_EQ(u"05 of February 2011", text);
  // A non-zero separator takes the place of each '/' in the pattern, so the result reads
  // "5-02-11".
  vlFormatDateByPattern(u"'x'd/m/yy", u'-', text, EncodeDate(2011, 2, 5));
  EXPECT_EQ(u"5-02-11", text);
  String names;
  // Day 1 gives Monday's name here, so the seven names joined give the initials from Monday to
  // Sunday.
  for (Integer day = 1; day <= 7; ++day) {
    vlGetWeekDayName(day, 0, text);
    names += text;
  }
  EXPECT_EQ(u"MTWTFSS", names);
}

TEST_F(LocaleFixture, DateEditFormatAndMasksOfAShortDate) {
  Use(TSystemLocale::EnglishUS);
  TvlFormatController* fc = vlFormatController();
  // A single-letter day and month are widened to two digits for editing, so "d/M/yyyy" becomes
  // "dd/MM/yyyy".
  FormatSettings().ShortDateFormat = u"d/M/yyyy";
  fc->GetFormats();
  EXPECT_EQ(u"dd/MM/yyyy", fc->DateEditFormat());
  // Parsing yields five items: day, separator, month, separator and year. Their data uses the
  // upper-case codes "D", "M" and "YYYY".
  const auto& items = fc->DateFormatInfo().Items;
  ASSERT_EQ(5u, items.size());
  EXPECT_EQ(dtikDay, items[0].Kind);
  EXPECT_EQ(u"D", items[0].Data);
  EXPECT_EQ(dtikDateSeparator, items[1].Kind);
  EXPECT_EQ(dtikMonth, items[2].Kind);
  EXPECT_EQ(u"M", items[2].Data);
  EXPECT_EQ(dtikDateSeparator, items[3].Kind);
  EXPECT_EQ(dtikYear, items[4].Kind);
  EXPECT_EQ(u"YYYY", items[4].Data);
  // Each digit place becomes '9' and the separator stays a literal, giving ten positions.
  EXPECT_EQ(u"!99/99/9999;1; ", fc->StandardDateEditMask());
  EXPECT_EQ(u"dd/mm/yyyy", fc->MaskedDateEditFormat());
  EXPECT_EQ(10, TvlFormatController::GetDateTimeStandardMaskStringLength(fc->DateFormatInfo()));
  TvlDateTimeFormatItemInfo info;
  // Positions count from 1. In "dd/MM/yyyy" the month sits at positions 4 and 5, so position 4
  // finds the month zone starting at 4, two long.
  ASSERT_TRUE(TvlFormatController::GetDateTimeFormatItemStandardMaskInfo(fc->DateFormatInfo(), 4, info));
  EXPECT_EQ(dtikMonth, info.Kind);
  EXPECT_EQ(4, info.ItemZoneStart);
  EXPECT_EQ(2, info.ItemZoneLength);
  // Position 11 lies past the ten positions, and position 0 lies before the first.
  EXPECT_FALSE(TvlFormatController::GetDateTimeFormatItemStandardMaskInfo(fc->DateFormatInfo(), 11, info));
  EXPECT_FALSE(TvlFormatController::GetDateTimeFormatItemStandardMaskInfo(fc->DateFormatInfo(), 0, info));
  // The date expression, then the smart words (without "now" for dates).
  const String& re = fc->RegExprDateEditMask();
  // The date expression comes first: day 1 to 31, the escaped separator, then the month as a
  // number or as a short name.
  EXPECT_EQ(0u, re.find(u"(([012]?[1-9]|[123]0|31)\\/((0?[1-9]|1[012])|('Jan'|'Feb'|"));
  // The smart words follow as a second alternative.
  EXPECT_NE(String::npos, re.find(u")|('today'|'yesterday'|"));
  // "now" belongs only to the date-and-time expression.
  EXPECT_EQ(String::npos, re.find(u"'now'"));
  // An offset may have one to four digits, as \d(\d(\d\d?)?)? allows.
  EXPECT_NE(String::npos, fc->RegExprDateTimeEditMask().find(u"|'eom'|'now')((\\+|-)\\d(\\d(\\d\\d?)?)?)?"));
}

TEST_F(LocaleFixture, TwelveHourTimeFormat) {
  Use(TSystemLocale::EnglishUS);
  TvlDateTimeFormatInfo info;
  // "h" together with an AM/PM suffix is a 12-hour hour, marked "12H".
  ASSERT_TRUE(vlParseDateTimeFormat(u"h:mm:ss AMPM", info));
  ASSERT_EQ(7u, info.Items.size());
  EXPECT_EQ(dtikHour, info.Items[0].Kind);
  EXPECT_EQ(u"12H", info.Items[0].Data);
  EXPECT_EQ(dtikTimeSeparator, info.Items[1].Kind);
  EXPECT_EQ(dtikMin, info.Items[2].Kind);
  EXPECT_EQ(dtikSec, info.Items[4].Kind);
  EXPECT_EQ(dtikString, info.Items[5].Kind);
  // The blank before the suffix is kept as a string item.
  EXPECT_EQ(u" ", info.Items[5].Data);
  EXPECT_EQ(dtikTimeSuffix, info.Items[6].Kind);
  // The hour accepts 1 to 12, and the suffix is optional in the expression.
  EXPECT_EQ(u"(0?[1-9]|1[012])\\:[0-5]?\\d\\:[0-5]?\\d' '('AM'|'PM')?", vlGetTimeRegExprMask(info));
  // In "99:99:99 cc" the suffix occupies positions 10 and 11, so position 10 finds it.
  EXPECT_EQ(u"!99:99:99\\ cc;1; ", vlGetDateTimeStandardMask(info));
  TvlDateTimeFormatItemInfo item;
  ASSERT_TRUE(TvlFormatController::GetDateTimeFormatItemStandardMaskInfo(info, 10, item));
  EXPECT_EQ(tskAMPMString, item.TimeSuffixKind);
  // 24-hour: "mm" after "hh" is minutes.
  ASSERT_TRUE(vlParseDateTimeFormat(u"hh:mm", info));
  ASSERT_EQ(3u, info.Items.size());
  EXPECT_EQ(u"24HH", info.Items[0].Data);
  EXPECT_EQ(dtikMin, info.Items[2].Kind);
  EXPECT_EQ(u"([01]?\\d|2[0-3])\\:[0-5]?\\d", vlGetTimeRegExprMask(info));
  // A suffix without an hour is dropped.
  ASSERT_TRUE(vlParseDateTimeFormat(u"dd AM/PM", info));
  // The suffix has no hour to qualify, so it is not recorded as defined and only two items remain.
  EXPECT_FALSE(info.DefinedItems[dtikTimeSuffix]);
  EXPECT_EQ(2u, info.Items.size());
}

TEST_F(LocaleFixture, EraFormatGivesEmptyItemsAndTheSmartWordMaskAlone) {
  Use(TSystemLocale::EnglishUS);
  TvlFormatController* fc = vlFormatController();
  // An era pattern ("gg") yields no items, so the controller keeps empty masks.
  FormatSettings().ShortDateFormat = u"gg yyyy/MM/dd";
  fc->GetFormats();
  EXPECT_TRUE(fc->DateFormatInfo().Items.empty());
  EXPECT_EQ(u"", fc->StandardDateEditMask());
  EXPECT_EQ(u"", fc->StandardDateTimeEditMask());
  // The expression is then the smart words alone, with no empty group in front of them.
  const String& re = fc->RegExprDateEditMask();
  EXPECT_EQ(0u, re.find(u"('today'|"));
  EXPECT_EQ(String::npos, re.find(u"()"));
  EXPECT_EQ(0u, fc->RegExprDateTimeEditMask().find(u"('today'|"));
}

TEST_F(LocaleFixture, NegativeCurrencyLayouts) {
  // The sixteen negative layouts follow codes 0 to 15. L is the symbol and ",0.00" the number with
  // a thousands separator and two decimals.
  const char16_t* const expected[16] = {
      u"(L,0.00)", u"-L,0.00", u"L-,0.00", u"L,0.00-", u"(,0.00L)", u"-,0.00L", u",0.00-L", u",0.00L-",
      u"-,0.00 L", u"-L ,0.00", u",0.00 L-", u"L ,0.00-", u"L -,0.00", u",0.00- L", u"(L ,0.00)", u"(,0.00 L)"};
  for (Integer code = 0; code < 16; ++code)
    EXPECT_EQ(String(u",0.00 L;") + expected[code], vlGetCurrencyFormat(2, u"L", 3, code)) << code;
  // Code 16 is outside the table and gives an empty negative part. Zero decimals give ",0.". A
  // symbol containing '.' is quoted so it is not read as a decimal point.
  EXPECT_EQ(u"'.'R,0.;", vlGetCurrencyFormat(0, u".R", 0, 16));
  Use(TSystemLocale::Turkish);
  // The controller builds its currency format from the locale. Turkish puts the symbol after the
  // number. English puts it before and wraps negatives in parentheses.
  EXPECT_EQ(u",0.00 TL;-,0.00 TL", vlFormatController()->CurrencyFormat());
  Use(TSystemLocale::EnglishUS);
  EXPECT_EQ(u"$,0.00;($,0.00)", vlFormatController()->CurrencyFormat());
}

TEST_F(LocaleFixture, ListenersAreToldOncePerUpdate) {
  TvlFormatController* fc = vlFormatController();
  // Process-wide listeners (the time editor's masks) stay registered.
  const Integer base = fc->ListenerCount();
  CountingListener listener;
  fc->AddListener(&listener);
  // A second add of the same listener is ignored, so the count grows by one.
  fc->AddListener(&listener);
  EXPECT_EQ(base + 1, fc->ListenerCount());
  // The controller has a window while it has listeners.
  EXPECT_NE(nullptr, fc->Window());
  // Between BeginUpdate and EndUpdate the three changes send no notification. EndUpdate sends one.
  fc->BeginUpdate();
  fc->SetStartOfWeek(3);
  fc->SetFirstWeekOfYear(fwyFirstFourDays);
  fc->SetCurrencyFormat(u"0.00");
  EXPECT_EQ(0, listener.Count);
  fc->EndUpdate();
  EXPECT_EQ(1, listener.Count);
  // Translations changed: the controller refreshes.
  nbResourceStringsRepository()->NotifyListeners();
  EXPECT_EQ(2, listener.Count);
  // The regional settings changed: refreshed and told.
  fc->RegionalSettingsChanged();
  EXPECT_EQ(3, listener.Count);
  EXPECT_EQ(u"0.00", fc->CurrencyFormat());
  EXPECT_EQ(3, fc->StartOfWeek());
  // Dropping the assigned flag returns the currency format to the locale's.
  fc->SetAssignedCurrencyFormat(false);
  EXPECT_NE(u"0.00", fc->CurrencyFormat());
  // Returns the week rule to the system's, so later tests see the default.
  fc->SetFirstWeekOfYear(fwySystem);
  fc->RemoveListener(&listener);
  // The window lives only while someone listens.
  EXPECT_EQ(base > 0, fc->Window() != nullptr);
}

TEST_F(LocaleFixture, AnAssignedMaskSurvivesLocaleChangesUntilReleased) {
  Use(TSystemLocale::Turkish);
  TvlFormatController* fc = vlFormatController();
  // The Turkish mask has escaped dots.
  EXPECT_EQ(u"!99\\.99\\.9999;1; ", fc->StandardDateEditMask());
  // Assigning the current mask back marks it as assigned.
  fc->SetStandardDateEditMask(fc->StandardDateEditMask());
  EXPECT_TRUE(fc->AssignedStandardDateEditMask());
  Use(TSystemLocale::EnglishUS);
  // The assigned mask keeps the Turkish dots after the switch to English, while DateEditMask
  // follows the English format.
  EXPECT_EQ(u"!99\\.99\\.9999;1; ", fc->StandardDateEditMask());
  EXPECT_EQ(u"!99/99/9999;1; ", fc->DateEditMask());
  fc->SetAssignedStandardDateEditMask(false);
  // Clearing the flag rebuilds the standard mask from the current locale.
  EXPECT_EQ(u"!99/99/9999;1; ", fc->StandardDateEditMask());
}

TEST_F(LocaleFixture, WeekNumbersOfTheLocaleRule) {
  // Both locales count the week of 1 January as week 1.
  Use(TSystemLocale::EnglishUS);
  // 1 January 2011 is a Saturday and falls in week 1. Counting on from there, 24 December 2011 is
  // in week 52 and 31 December 2011, also a Saturday, in week 53.
  EXPECT_EQ(1u, vlGetWeekNumber(0, fwySystem, EncodeDate(2011, 1, 1)));
  EXPECT_EQ(53u, vlGetWeekNumber(0, fwySystem, EncodeDate(2011, 12, 31)));
  EXPECT_EQ(52u, vlGetWeekNumber(0, fwySystem, EncodeDate(2011, 12, 24)));
  // 1 January 2012 starts at week 1 again.
  EXPECT_EQ(1u, vlGetWeekNumber(0, fwySystem, EncodeDate(2012, 1, 1)));
}

TEST_F(LocaleFixture, NullDateAndValidRange) {
  // The null date counts as valid.
  EXPECT_TRUE(vlIsValidDate(vlNullDate));
  // The valid range starts at 1 January 100.
  EXPECT_TRUE(vlIsValidDate(EncodeDate(100, 1, 1)));
  EXPECT_FALSE(vlIsValidDate(EncodeDate(99, 12, 31)));
  // A value just past vlMaxDate is out of range.
  EXPECT_FALSE(vlIsValidDate(vlMaxDate + 0.0001));
  // The true flag gives the day alone. False, at the end of the month, adds 23:59:59.999.
  EXPECT_EQ(EncodeDate(2011, 2, 1), vlGetFirstDayOfMonth(true, EncodeDate(2011, 2, 17)));
  EXPECT_DOUBLE_EQ(EncodeDate(2011, 2, 28) + EncodeTime(23, 59, 59, 999),
                   vlGetLastDayOfMonth(false, EncodeDate(2011, 2, 17)));
  // The month index is year*12 + month - 12. Here 2011*12 + 2 - 12 = 24122.
  EXPECT_EQ(2011 * 12 + 2 - 12, vlGetMonthIndex(EncodeDate(2011, 2, 17)));
  // A negative value keeps its time as a positive fraction. -1.25 is day -1 at 06:00, so the time
  // is 0.25 and the date is -1.
  EXPECT_DOUBLE_EQ(0.25, vlExtractTime(-1.25));
  EXPECT_EQ(-1, vlExtractDate(-1.25));
}

}  // namespace

// Damaged or extreme typed texts give the null date (or the word's own date for
// a malformed offset), never a date outside the accepted range.
TEST_F(LocaleFixture, DamagedTextsGiveTheNullDate) {
  // Each text is read under both locales, with and without the time flag. The five-digit years
  // must not be split into a four-digit year followed by a time.
  const char16_t* bad[] = {u"",           u"-",          u"+",          u"+999999999", u"-999999999",
                           u"31/02/2024", u"31.02.2024", u"99/99/99999", u"99.99.99999",
                           u"99999999999999999999999999999999999999", u"1e400",
                           u"today+9999999", u"today-9999999", u"now+999999999", u"eom+2958465",
                           // a year of five digits, not year 1000 and a time
                           u"01.01.10000", u"01/01/10000", u"10000-01-01"};
  for (TSystemLocale loc : {TSystemLocale::Turkish, TSystemLocale::EnglishUS}) {
    Use(loc);
    for (const char16_t* t : bad) {
      EXPECT_EQ(vlNullDate, vlTextToDateTime(t, false)) << std::u16string(t).size();
      EXPECT_EQ(vlNullDate, vlTextToDateTime(t, true)) << std::u16string(t).size();
      TDateTime d = 0;
      // These results are not checked. The calls only run the same texts through the other reader.
      vlTryStrToDateTime(t, true, d);
      vlTryStrToDateTime(t, false, d);
    }
    // "yesterday" is 14 February, and 14 plus 1 gives today.
    EXPECT_EQ(EncodeDate(2011, 2, 15), vlTextToDateTime(u"yesterday+1", false));
    // An eleven-digit offset leaves the word's own date, while the seven-digit offsets listed
    // above give the null date.
    EXPECT_EQ(EncodeDate(2011, 2, 15), vlTextToDateTime(u"today+99999999999", false));
    // The last year is read.
    const char16_t* last = loc == TSystemLocale::Turkish ? u"31.12.9999" : u"12/31/9999";
    // Year 9999 is still read, in each locale's own order.
    EXPECT_EQ(EncodeDate(9999, 12, 31), vlTextToDateTime(last, false));
  }
}

// The variant conversion reads with the settings of the locale in use at
// each read, also when the locale changes between reads of the same text.
TEST_F(LocaleFixture, VariantReadingFollowsTheLocaleBetweenReads) {
  struct Case {
    TSystemLocale Locale;
    const char16_t* Text;
    TDateTime Date;
  };
  // "05.03.2026" reads as 5 March under Turkish and "05/03/2026" as 3 May under English. The third
  // row shows that a Turkish read after an English one keeps nothing of the English settings.
  // "12/31/2026" is refused under Turkish.
  const Case cases[] = {
      {TSystemLocale::Turkish, u"05.03.2026", EncodeDate(2026, 3, 5)},
      {TSystemLocale::EnglishUS, u"05/03/2026", EncodeDate(2026, 5, 3)},
      {TSystemLocale::Turkish, u"05.03.2026", EncodeDate(2026, 3, 5)},
      {TSystemLocale::EnglishUS, u"12/31/2026", EncodeDate(2026, 12, 31)},
      {TSystemLocale::Turkish, u"12/31/2026", vlNullDate},
  };
  for (const Case& c : cases) {
    Use(c.Locale);
    TDateTime d = 0;
    // The variant reader, selected by true, is used throughout.
    const Boolean read = vlTryStrToDateTime(c.Text, true, d);
    // Success must match a non-null expectation, and on failure the output must be the null date.
    EXPECT_EQ(c.Date != vlNullDate, read) << std::u16string(c.Text).size();
    EXPECT_EQ(c.Date, d);
  }
}

TEST_F(LocaleFixture, DottedAndDotlessIInSmartWords) {
  for (TSystemLocale loc : {TSystemLocale::Turkish, TSystemLocale::EnglishUS}) {
    Use(loc);
    TDateTime d = 0;
    // Turkish case rules pair dotless "ı" with "I" and "i" with "İ". Under Turkish, upper-case
    // words written with either capital must still be recognized. Under English only "I" is tried.
    EXPECT_TRUE(vlSmartTextToDate(u"FIRST", d));
    EXPECT_TRUE(vlSmartTextToDate(u"FRIDAY", d));
    if (loc == TSystemLocale::Turkish) EXPECT_TRUE(vlSmartTextToDate(u"FİRST", d));
  }
}

TEST_F(LocaleFixture, SmartWordBoundaries) {
  vlNowFunction = &SettableNow;
  // 2100 is not a leap year and 2000 is. 3 March 2024 is a Sunday, so with weeks from Monday its
  // week began on 26 February and "seventh" is that Sunday. "tomorrow" from 31 December 9999 would
  // pass the last year, so it gives the null date.
  struct Case { TDateTime Now; const char16_t* Text; TDateTime Want; } cases[] = {
      {EncodeDate(2024, 2, 1), u"eom", EncodeDate(2024, 2, 29)},
      {EncodeDate(2023, 2, 28), u"eom", EncodeDate(2023, 2, 28)},
      {EncodeDate(2100, 2, 3), u"eom", EncodeDate(2100, 2, 28)},
      {EncodeDate(2000, 2, 3), u"eom", EncodeDate(2000, 2, 29)},
      {EncodeDate(2024, 2, 29), u"bom", EncodeDate(2024, 2, 1)},
      {EncodeDate(2024, 3, 3), u"first", EncodeDate(2024, 2, 26)},  // a Sunday, weeks from Monday
      {EncodeDate(2024, 3, 3), u"seventh", EncodeDate(2024, 3, 3)},
      {EncodeDate(2024, 2, 26), u"first", EncodeDate(2024, 2, 26)},
      {EncodeDate(2024, 2, 26), u"seventh", EncodeDate(2024, 3, 3)},
      {EncodeDate(9999, 12, 31), u"tomorrow", vlNullDate},
  };
  Use(TSystemLocale::Turkish);
  for (const Case& c : cases) {
    gNow = c.Now;
    EXPECT_EQ(c.Want, vlTextToDateTime(c.Text, false)) << int(&c - cases);
  }
}

TEST_F(LocaleFixture, WeekNumbersAtTheEndOfTheYear) {
  // Against a plain count: rule 3 from Monday is the ISO week.
  for (Integer y = 1990; y <= 2040; ++y) {
    for (TDateTime day : {EncodeDate(y, 12, 31), EncodeDate(y, 12, 28), EncodeDate(y, 1, 1), EncodeDate(y, 1, 4)}) {
      // Taking DayOfWeek as 1 for Sunday, (DayOfWeek + 5) % 7 counts days since Monday, so this
      // finds the Thursday of the day's Monday-based week. For Saturday 31 December 2011 it is 29
      // December.
      TDateTime thursday = day - (DayOfWeek(day) + 5) % 7 + 3;
      Word ty, tm, td;
      DecodeDate(thursday, ty, tm, td);
      // The week is that Thursday's week within its own year: (29 December minus 1 January) / 7 +
      // 1 = 362 / 7 + 1 = 52.
      Cardinal iso = Cardinal(Integer(thursday - EncodeDate(ty, 1, 1)) / 7 + 1);
      EXPECT_EQ(iso, vlGetWeekNumber(1, fwyFirstFourDays, day)) << y;
    }
    for (Integer s = 0; s < 7; ++s)
      for (Integer r = 1; r <= 3; ++r) {
        // For every start day and rules 1 to 3, the test accepts week 1 or weeks 52 to 54 for the
        // last day of a year.
        Cardinal w = vlGetWeekNumber(s, r, EncodeDate(y, 12, 31));
        EXPECT_TRUE(w == 1 || (w >= 52 && w <= 54)) << y << " " << s << " " << r << " " << w;
      }
  }
}

// A listener that, when told, removes and frees another and adds a third.
class MeddlingListener final : public IvlFormatControllerListener, public IvlFormatControllerTimeListener {
 public:
  // As in CountingListener, the reference counting never frees. This listener takes both the
  // format and the time notifications.
  HRESULT QueryInterface(const TGUID&, void**) override { return E_NOINTERFACE; }
  Integer _AddRef() override { return -1; }
  Integer _Release() override { return -1; }
  void FormatChanged() override { Meddle(); }
  void TimeChanged() override { Meddle(); }
  // Runs from inside a notification and changes the controller's listener list while the
  // controller is walking it.
  void Meddle() {
    ++Count;
    TvlFormatController* fc = vlFormatController();
    if (Victim) {
      // The victim is removed before it is deleted, so the controller no longer holds its pointer
      // when it is freed.
      fc->RemoveListener(Victim);
      delete Victim;
      Victim = nullptr;
    }
    if (Newcomer) fc->AddListener(Newcomer);
    if (RemoveSelf) fc->RemoveListener(this);
  }
  // Freed and cleared at the first notification.
  MeddlingListener* Victim = nullptr;
  IvlFormatControllerListener* Newcomer = nullptr;
  Boolean RemoveSelf = false;
  Integer Count = 0;
};

TEST_F(LocaleFixture, ListenersAddedAndRemovedWhileBeingTold) {
  TvlFormatController* fc = vlFormatController();
  const Integer base = fc->ListenerCount();
  // The same setup runs once for a regional-settings change and once for WM_TIMECHANGE, the
  // message Windows sends to top-level windows when the system time changes.
  for (Boolean timeChange : {false, true}) {
    MeddlingListener first;
    // Heap-allocated because the first listener deletes it during the notification.
    auto* second = new MeddlingListener;
    CountingListener third;
    first.Victim = second;
    first.Newcomer = &third;
    first.RemoveSelf = true;
    fc->AddListener(&first);
    fc->AddListener(second);
    // The time change arrives through the controller's window, which exists because listeners are
    // registered.
    if (timeChange)
      win::SendMessageW(fc->Window(), win::WM_TIMECHANGE, 0, 0);
    else
      fc->RegionalSettingsChanged();
    // The first listener is told once even though it removes itself.
    EXPECT_EQ(1, first.Count);
    // After the pass only the newcomer remains above base: the first listener removed itself and
    // the second was removed.
    EXPECT_EQ(base + 1, fc->ListenerCount());
    // The third listener lives on the stack and is removed before it goes out of scope at the end
    // of the iteration.
    fc->RemoveListener(&third);
    EXPECT_EQ(base, fc->ListenerCount());
    EXPECT_EQ(base > 0, fc->Window() != nullptr);
  }
}

namespace {

// Short names for the locales in the wide tables below.
constexpr TSystemLocale kTr = TSystemLocale::Turkish;
constexpr TSystemLocale kEn = TSystemLocale::EnglishUS;

// The edit texts under both locales, with the locale's pictures and with the
// toolchain's (their own and changed ones), two- and four-digit years; each
// kind of text runs through the cases in turn, so the locale and the formats
// change between calls and a picture kept from an earlier call shows here.
TEST_F(LocaleFixture, EditTextsOverLocalesFormatsAndYears) {
  struct EditTextCase {
    TSystemLocale Locale;
    // The two formats are written after the locale switch, so they apply to that row only. The
    // next row's Use restores the locale's own formats.
    Boolean ChangedFormats;  // the toolchain's short date "yy-M-d", long time "h:mm AMPM"
    TDateTime Date;
    const char16_t* Text[4];  // locale two-digit, locale four-digit, toolchain two-digit, toolchain four-digit
  };
  // 0.999 of a day is 86313.6 seconds, shown as 23:58:33. The extra 500 ms and a time of 1e-9 of a
  // day add nothing visible. Under the changed formats the Turkish designators take the place of
  // AM/PM, and "h:mm" drops the seconds, so 14:22:05 becomes "2:22 ÖS".
  const EditTextCase editCases[] = {
      {kTr, false, EncodeDate(2011, 2, 5), {u"05.02.2011", u"05.02.2011", u"05.02.2011", u"05.02.2011"}},
      {kTr, false, EncodeDateTime(2026, 12, 13, 14, 22, 5, 0), {u"13.12.2026 14:22:05", u"13.12.2026 14:22:05", u"13.12.2026 14:22:05", u"13.12.2026 14:22:05"}},
      {kTr, false, EncodeDateTime(1999, 1, 1, 0, 0, 0, 500), {u"01.01.1999 00:00:00", u"01.01.1999 00:00:00", u"01.01.1999 00:00:00", u"01.01.1999 00:00:00"}},
      {kTr, false, EncodeDateTime(2030, 7, 4, 12, 0, 0, 0), {u"04.07.2030 12:00:00", u"04.07.2030 12:00:00", u"04.07.2030 12:00:00", u"04.07.2030 12:00:00"}},
      {kTr, false, EncodeDateTime(2030, 7, 4, 0, 5, 0, 0), {u"04.07.2030 00:05:00", u"04.07.2030 00:05:00", u"04.07.2030 00:05:00", u"04.07.2030 00:05:00"}},
      {kTr, false, -1.25, {u"29.12.1899 06:00:00", u"29.12.1899 06:00:00", u"29.12.1899 06:00:00", u"29.12.1899 06:00:00"}},
      {kTr, false, EncodeDate(100, 1, 1), {u"01.01.0100", u"01.01.0100", u"01.01.0100", u"01.01.0100"}},
      {kTr, false, EncodeDate(9999, 12, 31) + 0.999, {u"31.12.9999 23:58:33", u"31.12.9999 23:58:33", u"31.12.9999 23:58:33", u"31.12.9999 23:58:33"}},
      {kTr, false, vlNullDate, {u"", u"", u"", u""}},
      {kTr, false, 2958466.0, {u"01.01.10000", u"01.01.10000", u"01.01.10000", u"01.01.10000"}},
      {kTr, false, -700000.0, {u"", u"", u"", u""}},
      {kTr, false, 0.0, {u"30.12.1899", u"30.12.1899", u"30.12.1899", u"30.12.1899"}},
      {kTr, false, 1e-9, {u"30.12.1899", u"30.12.1899", u"30.12.1899", u"30.12.1899"}},
      {kTr, true, EncodeDate(2011, 2, 5), {u"05.02.2011", u"05.02.2011", u"11-2-5", u"2011-2-5"}},
      {kTr, true, EncodeDateTime(2026, 12, 13, 14, 22, 5, 0), {u"13.12.2026 14:22:05", u"13.12.2026 14:22:05", u"26-12-13 2:22 ÖS", u"2026-12-13 2:22 ÖS"}},
      {kTr, true, EncodeDateTime(1999, 1, 1, 0, 0, 0, 500), {u"01.01.1999 00:00:00", u"01.01.1999 00:00:00", u"99-1-1 12:00 ÖÖ", u"1999-1-1 12:00 ÖÖ"}},
      {kTr, true, EncodeDateTime(2030, 7, 4, 12, 0, 0, 0), {u"04.07.2030 12:00:00", u"04.07.2030 12:00:00", u"30-7-4 12:00 ÖS", u"2030-7-4 12:00 ÖS"}},
      {kTr, true, EncodeDateTime(2030, 7, 4, 0, 5, 0, 0), {u"04.07.2030 00:05:00", u"04.07.2030 00:05:00", u"30-7-4 12:05 ÖÖ", u"2030-7-4 12:05 ÖÖ"}},
      {kTr, true, -1.25, {u"29.12.1899 06:00:00", u"29.12.1899 06:00:00", u"99-12-29 6:00 ÖÖ", u"1899-12-29 6:00 ÖÖ"}},
      {kTr, true, EncodeDate(100, 1, 1), {u"01.01.0100", u"01.01.0100", u"00-1-1", u"0100-1-1"}},
      {kTr, true, EncodeDate(9999, 12, 31) + 0.999, {u"31.12.9999 23:58:33", u"31.12.9999 23:58:33", u"99-12-31 11:58 ÖS", u"9999-12-31 11:58 ÖS"}},
      {kTr, true, vlNullDate, {u"", u"", u"", u""}},
      {kTr, true, 2958466.0, {u"00-1-1", u"00-1-1", u"00-1-1", u"10000-1-1"}},
      {kTr, true, -700000.0, {u"", u"", u"", u""}},
      {kTr, true, 0.0, {u"30.12.1899", u"30.12.1899", u"99-12-30", u"1899-12-30"}},
      {kTr, true, 1e-9, {u"30.12.1899", u"30.12.1899", u"99-12-30", u"1899-12-30"}},
      {kEn, false, EncodeDate(2011, 2, 5), {u"2/5/2011", u"2/5/2011", u"2/5/2011", u"2/5/2011"}},
      {kEn, false, EncodeDateTime(2026, 12, 13, 14, 22, 5, 0), {u"12/13/2026 2:22:05 PM", u"12/13/2026 2:22:05 PM", u"12/13/2026 2:22:05 PM", u"12/13/2026 2:22:05 PM"}},
      {kEn, false, EncodeDateTime(1999, 1, 1, 0, 0, 0, 500), {u"1/1/1999 12:00:00 AM", u"1/1/1999 12:00:00 AM", u"1/1/1999 12:00:00 AM", u"1/1/1999 12:00:00 AM"}},
      {kEn, false, EncodeDateTime(2030, 7, 4, 12, 0, 0, 0), {u"7/4/2030 12:00:00 PM", u"7/4/2030 12:00:00 PM", u"7/4/2030 12:00:00 PM", u"7/4/2030 12:00:00 PM"}},
      {kEn, false, EncodeDateTime(2030, 7, 4, 0, 5, 0, 0), {u"7/4/2030 12:05:00 AM", u"7/4/2030 12:05:00 AM", u"7/4/2030 12:05:00 AM", u"7/4/2030 12:05:00 AM"}},
      {kEn, false, -1.25, {u"12/29/1899 6:00:00 AM", u"12/29/1899 6:00:00 AM", u"12/29/1899 6:00:00 AM", u"12/29/1899 6:00:00 AM"}},
      {kEn, false, EncodeDate(100, 1, 1), {u"1/1/0100", u"1/1/0100", u"1/1/0100", u"1/1/0100"}},
      {kEn, false, EncodeDate(9999, 12, 31) + 0.999, {u"12/31/9999 11:58:33 PM", u"12/31/9999 11:58:33 PM", u"12/31/9999 11:58:33 PM", u"12/31/9999 11:58:33 PM"}},
      {kEn, false, vlNullDate, {u"", u"", u"", u""}},
      {kEn, false, 2958466.0, {u"1/1/10000", u"1/1/10000", u"1/1/10000", u"1/1/10000"}},
      {kEn, false, -700000.0, {u"", u"", u"", u""}},
      {kEn, false, 0.0, {u"12/30/1899", u"12/30/1899", u"12/30/1899", u"12/30/1899"}},
      {kEn, false, 1e-9, {u"12/30/1899", u"12/30/1899", u"12/30/1899", u"12/30/1899"}},
      {kEn, true, EncodeDate(2011, 2, 5), {u"2/5/2011", u"2/5/2011", u"11-2-5", u"2011-2-5"}},
      {kEn, true, EncodeDateTime(2026, 12, 13, 14, 22, 5, 0), {u"12/13/2026 2:22:05 PM", u"12/13/2026 2:22:05 PM", u"26-12-13 2:22 PM", u"2026-12-13 2:22 PM"}},
      {kEn, true, EncodeDateTime(1999, 1, 1, 0, 0, 0, 500), {u"1/1/1999 12:00:00 AM", u"1/1/1999 12:00:00 AM", u"99-1-1 12:00 AM", u"1999-1-1 12:00 AM"}},
      {kEn, true, EncodeDateTime(2030, 7, 4, 12, 0, 0, 0), {u"7/4/2030 12:00:00 PM", u"7/4/2030 12:00:00 PM", u"30-7-4 12:00 PM", u"2030-7-4 12:00 PM"}},
      {kEn, true, EncodeDateTime(2030, 7, 4, 0, 5, 0, 0), {u"7/4/2030 12:05:00 AM", u"7/4/2030 12:05:00 AM", u"30-7-4 12:05 AM", u"2030-7-4 12:05 AM"}},
      {kEn, true, -1.25, {u"12/29/1899 6:00:00 AM", u"12/29/1899 6:00:00 AM", u"99-12-29 6:00 AM", u"1899-12-29 6:00 AM"}},
      {kEn, true, EncodeDate(100, 1, 1), {u"1/1/0100", u"1/1/0100", u"00-1-1", u"0100-1-1"}},
      {kEn, true, EncodeDate(9999, 12, 31) + 0.999, {u"12/31/9999 11:58:33 PM", u"12/31/9999 11:58:33 PM", u"99-12-31 11:58 PM", u"9999-12-31 11:58 PM"}},
      {kEn, true, vlNullDate, {u"", u"", u"", u""}},
      {kEn, true, 2958466.0, {u"00-1-1", u"00-1-1", u"00-1-1", u"10000-1-1"}},
      {kEn, true, -700000.0, {u"", u"", u"", u""}},
      {kEn, true, 0.0, {u"12/30/1899", u"12/30/1899", u"99-12-30", u"1899-12-30"}},
      {kEn, true, 1e-9, {u"12/30/1899", u"12/30/1899", u"99-12-30", u"1899-12-30"}},
  };
  // The text kind is the outer loop, so each kind sees the locale and the formats change between
  // calls.
  for (int k = 0; k < 4; ++k)
    for (const EditTextCase& c : editCases) {
      Use(c.Locale);
      if (c.ChangedFormats) {
        FormatSettings().ShortDateFormat = u"yy-M-d";
        FormatSettings().LongTimeFormat = u"h:mm AMPM";
      }
      // Starts non-empty so that an empty expected text shows the call cleared the buffer.
      String text = u"old";
      // The first flag picks four-digit years for odd k, and the second picks the toolchain's
      // pictures for k of 2 and 3, matching the order of Text.
      vlDateTimeToEditText(k % 2 == 1, k >= 2, text, c.Date);
      EXPECT_EQ(String(c.Text[k]), text) << c.Date << " " << k << " " << c.ChangedFormats;
    }
}

// Typed texts read under both locales, with the toolchain's settings and
// with the locale's (variant conversion): two-digit years, blanks, times
// alone, the other locale's texts, refused texts.
TEST_F(LocaleFixture, ReadingTextsOverLocales) {
  struct ReadCase {
    const char16_t* Text;
    TDateTime Date[4];  // Turkish, Turkish variant, English, English variant
  };
  // A null column marks a text that must be refused. "14:22" reads as a time alone: (14*60 + 22) /
  // 1440 = 0.5986. The values for "5.2.49" and "5.2.50" differ by 365, one year, so both two-digit
  // years land in the same century.
  const ReadCase readCases[] = {
      {u"13.12.2026", {46369, 46369, vlNullDate, vlNullDate}},
      {u"13.12.2026 14:22:05", {46369.598668981482, 46369.598668981482, vlNullDate, vlNullDate}},
      {u"12/13/2026 2:22:05 PM", {vlNullDate, vlNullDate, 46369.598668981482, 46369.598668981482}},
      {u"5.2.11", {40579, 40579, vlNullDate, vlNullDate}},
      {u"5.2.49", {54459, 54459, vlNullDate, vlNullDate}},
      {u"5.2.50", {54824, 54824, vlNullDate, vlNullDate}},
      {u"  13.12.2026  ", {46369, 46369, vlNullDate, vlNullDate}},
      {u"13.12.2026 ÖS", {vlNullDate, vlNullDate, vlNullDate, vlNullDate}},
      {u"", {vlNullDate, vlNullDate, vlNullDate, vlNullDate}},
      {u"abc", {vlNullDate, vlNullDate, vlNullDate, vlNullDate}},
      {u"31.02.2024", {vlNullDate, vlNullDate, vlNullDate, vlNullDate}},
      {u"01.01.10000", {vlNullDate, vlNullDate, vlNullDate, vlNullDate}},
      {u"1/2/3 4:5", {vlNullDate, vlNullDate, 37623.170138888891, 37623.170138888891}},
      {u"2/5/2011 12:00:00 AM", {vlNullDate, vlNullDate, 40579, 40579}},
      {u"13-12-2026", {vlNullDate, vlNullDate, vlNullDate, vlNullDate}},
      {u"5/2/49", {vlNullDate, vlNullDate, 54545, 54545}},
      {u"5/2/50", {vlNullDate, vlNullDate, 54910, 54910}},
      {u"14:22", {0.59861111111111109, 0.59861111111111109, 0.59861111111111109, 0.59861111111111109}},
      {u"13.12.2026  yılı", {vlNullDate, vlNullDate, vlNullDate, vlNullDate}},
      {u"2.5.2011 12:00:00 ÖÖ", {40665, 40665, vlNullDate, vlNullDate}},
  };
  for (const ReadCase& c : readCases)
    for (int k = 0; k < 4; ++k) {
      Use(k < 2 ? kTr : kEn);
      // Starts at a non-null value, so a refused read must set the output to the null date.
      TDateTime d = 12345;
      // Columns 1 and 3 use the variant reader.
      const Boolean read = vlTryStrToDateTime(c.Text, k % 2 == 1, d);
      EXPECT_EQ(c.Date[k], d) << UTF16ToUTF8(c.Text) << " " << k;
      EXPECT_EQ(c.Date[k] != vlNullDate, read) << UTF16ToUTF8(c.Text) << " " << k;
    }
}

// The product "NimboLibrary" names each of its strings by its record, so a
// translation found by name reaches the record the code loads.
TEST(DateUtilsStrings, TheProductNamesEveryStringByItsRecord) {
  // Each row pairs a string's name, its record and its untranslated text.
  const struct {
    const char16_t* Name;
    const TResStringRec* Rec;
    const char16_t* Text;
  } kStrings[] = {
      {u"svlCantCreateRegistryKey", &svlCantCreateRegistryKey, u"Can't create the registry key: \\%s"},
      {u"svlCantOpenRegistryKey", &svlCantOpenRegistryKey, u"Can't open the registry key: \\%s"},
      {u"svlErrorStoreObject", &svlErrorStoreObject, u"Error store %s object"},
      {u"svlConverterCantCreateStyleRepository", &svlConverterCantCreateStyleRepository,
       u"Can't create the Style Repository"},
      {u"vlSDateToday", &vlSDateToday, u"today"},
      {u"vlSDateYesterday", &vlSDateYesterday, u"yesterday"},
      {u"vlSDateTomorrow", &vlSDateTomorrow, u"tomorrow"},
      {u"vlSDateSunday", &vlSDateSunday, u"Sunday"},
      {u"vlSDateMonday", &vlSDateMonday, u"Monday"},
      {u"vlSDateTuesday", &vlSDateTuesday, u"Tuesday"},
      {u"vlSDateWednesday", &vlSDateWednesday, u"Wednesday"},
      {u"vlSDateThursday", &vlSDateThursday, u"Thursday"},
      {u"vlSDateFriday", &vlSDateFriday, u"Friday"},
      {u"vlSDateSaturday", &vlSDateSaturday, u"Saturday"},
      {u"vlSDateFirst", &vlSDateFirst, u"first"},
      {u"vlSDateSecond", &vlSDateSecond, u"second"},
      {u"vlSDateThird", &vlSDateThird, u"third"},
      {u"vlSDateFourth", &vlSDateFourth, u"fourth"},
      {u"vlSDateFifth", &vlSDateFifth, u"fifth"},
      {u"vlSDateSixth", &vlSDateSixth, u"sixth"},
      {u"vlSDateSeventh", &vlSDateSeventh, u"seventh"},
      {u"vlSDateBOM", &vlSDateBOM, u"bom"},
      {u"vlSDateEOM", &vlSDateEOM, u"eom"},
      {u"vlSDateNow", &vlSDateNow, u"now"},
  };
  TnbResourceStringsRepository* repository = nbResourceStringsRepository();
  // A negative index means no product of that name is registered.
  const Integer index = repository->GetProductIndexByName(u"NimboLibrary");
  ASSERT_GE(index, 0);
  TnbProductResourceStrings* product = repository->Products(index);
  // The counts must match, so the table covers every string the product holds.
  EXPECT_EQ(product->ResStringsCount(), Integer(std::size(kStrings)));
  for (const auto& s : kStrings) {
    const Integer i = product->GetIndexByName(s.Name);
    ASSERT_GE(i, 0) << UTF16ToUTF8(s.Name);
    // The record found by name must be the very record the code loads.
    EXPECT_EQ(product->ResStrings(i), s.Rec) << UTF16ToUTF8(s.Name);
    // The untranslated value found by name must equal the text in the table.
    EXPECT_EQ(repository->GetOriginalValue(s.Name), s.Text) << UTF16ToUTF8(s.Name);
  }
}

}  // namespace
