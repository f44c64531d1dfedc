/*
 * Turns date and time format strings into lists of typed items, and builds from those lists the
 * edit masks, regular-expression masks and display formats that one shared TvlFormatController
 * keeps. It also writes dates as text, reads text back into dates (including smart words such as
 * "today+3"), and does Gregorian month, year and week arithmetic. The controller is built on
 * demand and fills every derived format in GetFormats. When the translation, the regional settings
 * or an assigned property changes, it rebuilds them and notifies its listeners. Text is read as a
 * date by passing through vlNormalizeDateText, which blanks out the literals found in the
 * controller's items, and then through ReadDateTime.
 */
#include "lib/editors/dates/vlDateUtils.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>

#include "platform/classes/ModuleInit.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Variants.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Windows.h"

using namespace win;

CL_IMPLEMENT_CLASS(TvlFormatController)

const TResStringRec svlCantCreateRegistryKey = ResStringOfText(u"Can't create the registry key: \\%s");
const TResStringRec svlCantOpenRegistryKey = ResStringOfText(u"Can't open the registry key: \\%s");
const TResStringRec svlErrorStoreObject = ResStringOfText(u"Error store %s object");
const TResStringRec svlConverterCantCreateStyleRepository = ResStringOfText(u"Can't create the Style Repository");
// The smart date words run from here to vlSDateNow in the index order used by vlSmartTextToDate's
// switch: 0 to 2 are the relative days, 3 to 9 the weekday names from Sunday, 10 to 16 the ordinal
// days of the week, 17 and 18 the start and end of the month, and 19 the current moment.
const TResStringRec vlSDateToday = ResStringOfText(u"today");
const TResStringRec vlSDateYesterday = ResStringOfText(u"yesterday");
const TResStringRec vlSDateTomorrow = ResStringOfText(u"tomorrow");
const TResStringRec vlSDateSunday = ResStringOfText(u"Sunday");
const TResStringRec vlSDateMonday = ResStringOfText(u"Monday");
const TResStringRec vlSDateTuesday = ResStringOfText(u"Tuesday");
const TResStringRec vlSDateWednesday = ResStringOfText(u"Wednesday");
const TResStringRec vlSDateThursday = ResStringOfText(u"Thursday");
const TResStringRec vlSDateFriday = ResStringOfText(u"Friday");
const TResStringRec vlSDateSaturday = ResStringOfText(u"Saturday");
const TResStringRec vlSDateFirst = ResStringOfText(u"first");
const TResStringRec vlSDateSecond = ResStringOfText(u"second");
const TResStringRec vlSDateThird = ResStringOfText(u"third");
const TResStringRec vlSDateFourth = ResStringOfText(u"fourth");
const TResStringRec vlSDateFifth = ResStringOfText(u"fifth");
const TResStringRec vlSDateSixth = ResStringOfText(u"sixth");
const TResStringRec vlSDateSeventh = ResStringOfText(u"seventh");
const TResStringRec vlSDateBOM = ResStringOfText(u"bom");
const TResStringRec vlSDateEOM = ResStringOfText(u"eom");
const TResStringRec vlSDateNow = ResStringOfText(u"now");

// When true, vlGetWeekDayName cuts every day name it returns down to a single character.
Boolean vlOneLetterDayNames = true;
// vlSmartTextToDate calls this with the untrimmed text when no smart word matches. While it is
// null, such text is simply not a smart date.
TvlSmartTextToDateHook vlSmartTextToDateHook = nullptr;
// LoadSmartWords refills this from the resource strings on each smart read and each mask build, so
// a new translation takes effect at the next use. The last Shutdown clears it.
String vlSmartDateWords[vlSmartDateWordCount];

namespace {

const char16_t kProductName[] = u"NimboLibrary";
// This is handed to the product resource-string startup and shutdown helpers. Shutdown treats a
// value of 1 as the last shut-down and releases the controller and the words only then.
Integer gStartCount = 0;
// The shared controller. The first controller whose GetFormats runs takes this slot, its Destroy
// clears it, and vlFormatController creates a controller when the slot is empty.
TvlFormatController* gFormatController = nullptr;

// In registration order: four messages, then the smart date words in the
// order of vlSmartDateWords.
const TnbResourceStringEntry kResourceStrings[] = {
    NB_RESOURCE_STRING(svlCantCreateRegistryKey),
    NB_RESOURCE_STRING(svlCantOpenRegistryKey),
    NB_RESOURCE_STRING(svlErrorStoreObject),
    NB_RESOURCE_STRING(svlConverterCantCreateStyleRepository),
    NB_RESOURCE_STRING(vlSDateToday),
    NB_RESOURCE_STRING(vlSDateYesterday),
    NB_RESOURCE_STRING(vlSDateTomorrow),
    NB_RESOURCE_STRING(vlSDateSunday),
    NB_RESOURCE_STRING(vlSDateMonday),
    NB_RESOURCE_STRING(vlSDateTuesday),
    NB_RESOURCE_STRING(vlSDateWednesday),
    NB_RESOURCE_STRING(vlSDateThursday),
    NB_RESOURCE_STRING(vlSDateFriday),
    NB_RESOURCE_STRING(vlSDateSaturday),
    NB_RESOURCE_STRING(vlSDateFirst),
    NB_RESOURCE_STRING(vlSDateSecond),
    NB_RESOURCE_STRING(vlSDateThird),
    NB_RESOURCE_STRING(vlSDateFourth),
    NB_RESOURCE_STRING(vlSDateFifth),
    NB_RESOURCE_STRING(vlSDateSixth),
    NB_RESOURCE_STRING(vlSDateSeventh),
    NB_RESOURCE_STRING(vlSDateBOM),
    NB_RESOURCE_STRING(vlSDateEOM),
    NB_RESOURCE_STRING(vlSDateNow),
};
// Index in kResourceStrings of the first smart word. The static_assert below ties the table's
// length to the four messages plus vlSmartDateWordCount, so a word added to one list but not the
// other stops the build.
constexpr Integer kFirstSmartWord = 4;
static_assert(std::size(kResourceStrings) == kFirstSmartWord + vlSmartDateWordCount);

void AddResourceStrings(TnbProductResourceStrings* AProduct) { nbAddResourceStrings(AProduct, kResourceStrings); }

// Registers kResourceStrings under the product name each time the unit starts.
void Startup() { nbStartupProductResourceStrings(gStartCount, kProductName, &AddResourceStrings); }

void Shutdown() {
  // The last shut-down also lets go of what the words and formats made.
  if (gStartCount == 1) {
    // FreeAndNil also nulls the pointer, so a later vlFormatController call would build a fresh
    // controller rather than reuse a freed one.
    FreeAndNil(gFormatController);
    for (String& w : vlSmartDateWords) w.clear();
  }
  nbShutdownProductResourceStrings(gStartCount, kProductName);
}

// Word i reads table entry kFirstSmartWord + i. For example, word 0 ("today") comes from entry 4,
// and word 19 ("now") from entry 23.
void LoadSmartWords() {
  for (Integer i = 0; i < vlSmartDateWordCount; ++i)
    vlSmartDateWords[i] = vlGetResourceStringText(kResourceStrings[kFirstSmartWord + i].ResString);
}

TDateTime NowValue() { return vlNow(); }
// floor removes the fractional part, leaving the whole-day value that the smart words count from.
TDateTime TodayValue() { return std::floor(NowValue()); }

// Returns the zero character for an empty string, so an empty locale separator becomes 0.
// SeparatorExpression then writes nothing for it.
Char FirstChar(const String& S) { return S.empty() ? Char(0) : S[0]; }

// Reads an item of the calling thread's locale. ADefault is what GetLocaleStr gives back when the
// locale has no value for that item.
String LocaleStr(LCTYPE AType, const String& ADefault = String()) {
  return GetLocaleStr(GetThreadLocale(), AType, ADefault);
}

// ---- Parsing a format into items --------------------------------------------------------

void AddLiteral(TvlDateTimeFormatInfo& AInfo, const String& AText) {
  // An empty literal adds no item. Adjacent literals are merged into the last dtikString item, so
  // the format "dd'-''-'mm" ends up with a single "--" item between day and month.
  if (AText.empty()) return;
  if (!AInfo.Items.empty() && AInfo.Items.back().Kind == dtikString)
    AInfo.Items.back().Data += AText;
  else
    AInfo.Items.push_back({dtikString, AText});
  AInfo.DefinedItems[dtikString] = true;
}

void AddItem(TvlDateTimeFormatInfo& AInfo, TvlDateTimeFormatItemKind AKind, const String& AData) {
  // Only strings and separators may repeat. A second item of any other kind is dropped. For
  // example, "dd/mm/dd" yields day, separator, month, separator, and the trailing "dd" adds
  // nothing.
  Boolean repeatable = AKind == dtikString || AKind == dtikDateSeparator || AKind == dtikTimeSeparator;
  if (!repeatable && AInfo.DefinedItems[AKind]) return;
  AInfo.Items.push_back({AKind, AData});
  AInfo.DefinedItems[AKind] = true;
}

// Compares without regard to case by raising the format's ASCII lower-case letters by 32, so AText
// must be upper case. For example, "am/pm" matches "AM/PM". Text that would run past the end of
// the format never matches.
Boolean MatchesAt(const String& AFormat, size_t APos, const char16_t* AText) {
  size_t n = std::char_traits<char16_t>::length(AText);
  if (APos + n > AFormat.size()) return false;
  for (size_t i = 0; i < n; ++i) {
    Char c = AFormat[APos + i];
    if (c >= u'a' && c <= u'z') c = Char(c - 32);
    if (c != AText[i]) return false;
  }
  return true;
}

// Parses AFormat into AInfo; ADepth counts nesting (0 the format itself).
// False when the format cannot be described (the era "G").
Boolean ParseFormat(const String& AFormat, TvlDateTimeFormatInfo& AInfo, Integer ADepth) {
  // Depth 0 is the format itself and depth 1 a format it names (C, ddddd, dddddd, t, tt). A name
  // met at depth 1 adds nothing and does not fail.
  if (ADepth > 1) return true;  // formats nest at most two deep
  const TFormatSettings& fs = FormatSettings();
  // An empty format is read as "C", which means the short date, a blank and the long time.
  String format = AFormat.empty() ? String(u"C") : AFormat;
  // Nested parses append to the same AInfo. A kind that the outer format already defined is
  // therefore dropped by AddItem when the nested format repeats it.
  auto nested = [&](const String& AInner) { return ParseFormat(AInner, AInfo, ADepth + 1); };
  // The letter of the previous item, so that an "m" right after hours is read as minutes.
  // Separators and literals leave it unchanged, so in "hh:mm" the "mm" still sees 'H'. Starting
  // with a blank makes a leading "m" a month.
  Char last = u' ';
  size_t i = 0;
  while (i < format.size()) {
    Char c = format[i];
    Char u = (c >= u'a' && c <= u'z') ? Char(c - 32) : c;
    // The run counts repeats of exactly the same character, case included. "dD" is therefore two
    // runs of one character, each read as a one-letter day; the second one is dropped as a
    // duplicate.
    size_t run = 1;
    while (i + run < format.size() && format[i + run] == c) ++run;
    // Quoted text up to the matching quote becomes a literal. If the quote is never closed, the
    // literal takes the rest of the format, and i moves past the end, which ends the loop.
    if (c == u'\'' || c == u'"') {
      size_t close = format.find(c, i + 1);
      if (close == String::npos) close = format.size();
      AddLiteral(AInfo, format.substr(i + 1, close - i - 1));
      i = close + 1;
      continue;
    }
    // The separator items store placeholders. The masks later turn "/" and ":" into the settings'
    // real separators or into the mask language's own separator symbols.
    if (c == u'/') {
      AddItem(AInfo, dtikDateSeparator, u"/");
      ++i;
      continue;
    }
    if (c == u':') {
      AddItem(AInfo, dtikTimeSeparator, u":");
      ++i;
      continue;
    }
    switch (u) {
      // Longer forms are tried before shorter ones: "AM/PM", then "A/P", then "AMPM", then "AAAA"
      // before "AAA". The suffix text keeps the case it was written in. "aaaa" and "aaa" become
      // long and short day names. Any other "a" is a one-character literal.
      case u'A':
        if (MatchesAt(format, i, u"AM/PM")) {
          AddItem(AInfo, dtikTimeSuffix, format.substr(i, 5));
          i += 5;
        } else if (MatchesAt(format, i, u"A/P")) {
          AddItem(AInfo, dtikTimeSuffix, format.substr(i, 3));
          i += 3;
        } else if (MatchesAt(format, i, u"AMPM")) {
          AddItem(AInfo, dtikTimeSuffix, u"AMPM");
          i += 4;
        } else if (MatchesAt(format, i, u"AAAA")) {
          AddItem(AInfo, dtikDay, u"DDDD");
          i += 4;
        } else if (MatchesAt(format, i, u"AAA")) {
          AddItem(AInfo, dtikDay, u"DDD");
          i += 3;
        } else {
          AddLiteral(AInfo, String(1, c));
          ++i;
        }
        // The matched length has already moved i, so continue skips the shared advance by run at
        // the end of the loop.
        last = u'A';
        continue;
      // "C" expands into the short date items, a blank literal and the long time items.
      case u'C':
        if (!nested(fs.ShortDateFormat)) return false;
        AddLiteral(AInfo, u" ");
        if (!nested(fs.LongTimeFormat)) return false;
        break;
      // One to four d's stay as a day item of that width. Five d's expand to the short date, and
      // six or more to the long date.
      case u'D':
        if (run <= 4)
          AddItem(AInfo, dtikDay, String(run, u'D'));
        else if (run == 5) {
          if (!nested(fs.ShortDateFormat)) return false;
        } else if (!nested(fs.LongDateFormat))
          return false;
        break;
      // "E" and "Y" both make a year item. More than two letters give "YYYY", so "yyy" is a
      // four-digit year and "e" a two-digit one.
      case u'E':
      case u'Y':
        AddItem(AInfo, dtikYear, run > 2 ? u"YYYY" : u"YY");
        break;
      // An era cannot be described by these items, so the whole parse fails and
      // vlParseDateTimeFormat returns an empty info.
      case u'G':
        return false;
      case u'H':
        AddItem(AInfo, dtikHour, String(std::min<size_t>(run, 2), u'H'));
        break;
      // Setting u to 'N' records minutes as the last item, so the next letter does not see an hour
      // before it.
      case u'M':
        if (last == u'H') {
          AddItem(AInfo, dtikMin, String(std::min<size_t>(run, 2), u'N'));
          u = u'N';
        } else {
          AddItem(AInfo, dtikMonth, String(std::min<size_t>(run, 4), u'M'));
        }
        break;
      case u'N':
        AddItem(AInfo, dtikMin, String(std::min<size_t>(run, 2), u'N'));
        break;
      case u'S':
        AddItem(AInfo, dtikSec, String(std::min<size_t>(run, 2), u'S'));
        break;
      // A single "t" means the short time, and "tt" or longer means the long time.
      case u'T':
        if (!nested(run == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat)) return false;
        break;
      case u'Z':
        AddItem(AInfo, dtikMSec, String(std::min<size_t>(run, 3), u'Z'));
        break;
      // Any other character is literal. The whole run is taken at once and does not become the
      // last letter.
      default:
        AddLiteral(AInfo, format.substr(i, run));
        i += run;
        continue;
    }
    last = u;
    i += run;
  }
  return true;
}

// "A/P" takes one character and "AM/PM" two. Any other suffix ("AMPM") is as wide as the longer of
// the settings' AM and PM strings, for example 2 for "AM" and "PM".
Integer TimeSuffixLength(const TvlDateTimeFormatItem& AItem) {
  String up = UpperCase(AItem.Data);
  if (up == u"A/P") return 1;
  if (up == u"AM/PM") return 2;
  const TFormatSettings& fs = FormatSettings();
  return std::max(Length(fs.TimeAMString), Length(fs.TimePMString));
}

// The width of an item in the text typed into the standard mask, matching what
// vlGetDateTimeStandardMask writes. Named months and days take 3, milliseconds 0 and separators 1.
// For "dd/MM/yyyy" the widths are 2, 1, 2, 1, 4.
Integer ItemLength(const TvlDateTimeFormatItem& AItem) {
  switch (AItem.Kind) {
    case dtikString:
      return Length(AItem.Data);
    case dtikYear:
      return Length(AItem.Data) == 2 ? 2 : 4;
    case dtikMonth:
    case dtikDay:
      return Length(AItem.Data) > 2 ? 3 : 2;
    case dtikHour:
    case dtikMin:
    case dtikSec:
      return 2;
    case dtikMSec:
      return 0;
    case dtikTimeSuffix:
      return TimeSuffixLength(AItem);
    default:
      return 1;
  }
}

// The zero character gives no expression, and a blank is quoted. Any other character is escaped
// with a backslash, so '.' becomes "\.".
String SeparatorExpression(Char ASeparator) {
  if (ASeparator == 0) return String();
  if (ASeparator == u' ') return u"' '";
  return String(u"\\") + ASeparator;
}

// Inner quotes are not escaped here. MaskWord does that for texts that may contain them.
String Quoted(const String& S) { return u"'" + S + u"'"; }

// A smart word in the mask language: runs without quotes in quotes, each
// quote escaped.
String MaskWord(const String& AWord) {
  // Each quote is written escaped outside the quoted runs. For example, "it's" becomes 'it'
  // followed by \' followed by 's'.
  String result, run;
  for (Char c : AWord) {
    if (c == u'\'') {
      if (!run.empty()) result += Quoted(run);
      run.clear();
      result += u"\\'";
    } else {
      run += c;
    }
  }
  if (!run.empty()) result += Quoted(run);
  return result;
}

// In the layout, 'n' becomes the number pattern and '$' the symbol; every other character is
// copied. For example, "($ n)" with ",0.00" and "EUR" gives "(EUR ,0.00)".
String CurrencyLayout(const char* ALayout, const String& ANumber, const String& ASymbol) {
  String result;
  for (const char* p = ALayout; *p; ++p) {
    if (*p == 'n')
      result += ANumber;
    else if (*p == '$')
      result += ASymbol;
    else
      result += Char(*p);
  }
  return result;
}

}  // namespace

// Runs Startup when the unit starts and Shutdown when it stops.
CL_UNIT_STEPS(vlDateUtils, &Startup, &Shutdown);

// ============================================================================
// The format controller
// ============================================================================

Boolean vlParseDateTimeFormat(const String& AFormat, TvlDateTimeFormatInfo& AFormatInfo) {
  // Reset first, so that items from an earlier parse never carry over into this result.
  AFormatInfo = TvlDateTimeFormatInfo();
  // A failed parse is cleared again. On false the caller always sees empty Items and no defined
  // kinds.
  if (!ParseFormat(AFormat, AFormatInfo, 0)) {
    AFormatInfo = TvlDateTimeFormatInfo();
    return false;
  }
  auto& items = AFormatInfo.Items;
  // Each hour item gets the prefix "12" when the format has a time suffix, and "24" otherwise. For
  // example, "hh:nn AM/PM" gives hour data "12HH", which vlGetTimeRegExprMask reads to choose the
  // hour range.
  if (AFormatInfo.DefinedItems[dtikHour]) {
    for (TvlDateTimeFormatItem& item : items)
      if (item.Kind == dtikHour) item.Data = (AFormatInfo.DefinedItems[dtikTimeSuffix] ? u"12" : u"24") + item.Data;
  } else if (AFormatInfo.DefinedItems[dtikTimeSuffix]) {
    // A time suffix without any hour means nothing, so it is removed along with its defined flag.
    items.erase(std::remove_if(items.begin(), items.end(),
                               [](const TvlDateTimeFormatItem& AItem) { return AItem.Kind == dtikTimeSuffix; }),
                items.end());
    AFormatInfo.DefinedItems[dtikTimeSuffix] = false;
  }
  return true;
}

String vlGetDateTimeStandardMask(const TvlDateTimeFormatInfo& AFormatInfo) {
  // An empty info gives an empty mask. Otherwise the mask is written in the edit-mask language:
  // literals escaped, 9 for digits, l for letters, c for any character. For example, "dd/MM/yyyy"
  // gives "!99/99/9999;1; ".
  if (AFormatInfo.Items.empty()) return String();
  String result = u"!";
  for (const TvlDateTimeFormatItem& item : AFormatInfo.Items) {
    switch (item.Kind) {
      case dtikString:
        // Each literal character is escaped on its own, so in the mask "de" becomes "\d\e".
        for (Char c : item.Data) {
          result += u'\\';
          result += c;
        }
        break;
      case dtikYear:
        result += Length(item.Data) == 2 ? u"99" : u"9999";
        break;
      case dtikMonth:
      case dtikDay:
        result += Length(item.Data) > 2 ? u"lll" : u"99";
        break;
      case dtikHour:
      case dtikMin:
      case dtikSec:
        result += u"99";
        break;
      case dtikMSec:
        break;
      case dtikTimeSuffix:
        // The suffix width comes from TimeSuffixLength, so "AM/PM" gives "cc".
        result += String(size_t(TimeSuffixLength(item)), u'c');
        break;
      case dtikDateSeparator:
        result += u'/';
        break;
      case dtikTimeSeparator:
        result += u':';
        break;
    }
  }
  return result + u";1; ";
}

// Only date kinds contribute; time items are skipped. The month accepts 1 to 12, with or without a
// leading zero, or one of the twelve names, taken from the long names for a four-letter month and
// from the short names otherwise.
String vlGetDateRegExprMask(const TvlDateTimeFormatInfo& AFormatInfo) {
  const TFormatSettings& fs = FormatSettings();
  String result;
  for (const TvlDateTimeFormatItem& item : AFormatInfo.Items) {
    switch (item.Kind) {
      case dtikString:
        result += Quoted(item.Data);
        break;
      case dtikYear:
        result += Length(item.Data) == 2 ? u"\\d\\d" : u"\\d\\d\\d\\d";
        break;
      case dtikMonth: {
        result += u"((0?[1-9]|1[012])|(";
        const String* names = Length(item.Data) == 4 ? fs.LongMonthNames : fs.ShortMonthNames;
        for (Integer m = 0; m < 12; ++m) {
          if (m > 0) result += u'|';
          result += Quoted(names[m]);
        }
        result += u"))";
        break;
      }
      case dtikDay:
        // This accepts 1 to 9, 01 to 29, 10, 20, 30 and 31. It does not check the day against the
        // month.
        result += u"([012]?[1-9]|[123]0|31)";
        break;
      case dtikDateSeparator:
        result += SeparatorExpression(fs.DateSeparator);
        break;
      default:
        break;
    }
  }
  return result;
}

// The hour range follows the "12" or "24" prefix that vlParseDateTimeFormat set. Minutes and
// seconds accept 0 to 59, with or without a leading zero. The suffix is optional.
String vlGetTimeRegExprMask(const TvlDateTimeFormatInfo& AFormatInfo) {
  const TFormatSettings& fs = FormatSettings();
  String result;
  for (const TvlDateTimeFormatItem& item : AFormatInfo.Items) {
    switch (item.Kind) {
      case dtikString:
        result += Quoted(item.Data);
        break;
      case dtikHour:
        result += StartsStr(u"12", item.Data) ? u"(0?[1-9]|1[012])" : u"([01]?\\d|2[0-3])";
        break;
      case dtikMin:
      case dtikSec:
        result += u"[0-5]?\\d";
        break;
      case dtikTimeSuffix: {
        String up = UpperCase(item.Data);
        if (up == u"A/P")
          result += u"(A|P)?";
        else if (up == u"AM/PM")
          result += u"(AM|PM)?";
        else if (!fs.TimeAMString.empty() && !fs.TimePMString.empty())
          result += u"('" + fs.TimeAMString + u"'|'" + fs.TimePMString + u"')?";
        else if (!fs.TimeAMString.empty() || !fs.TimePMString.empty())
          result += u"('" + fs.TimeAMString + fs.TimePMString + u"')?";
        break;
      }
      case dtikTimeSeparator:
        result += SeparatorExpression(fs.TimeSeparator);
        break;
      default:
        break;
    }
  }
  return result;
}

// Builds a FormatDateTime pattern with fixed widths. For example, "d/M/yy" gives "dd/mm/yy". Names
// keep three letters ("mmm", "ddd"), every hour is written "hh" whatever its prefix, and
// milliseconds are dropped.
String vlGetMaskedDateTimeFormat(const TvlDateTimeFormatInfo& AFormatInfo) {
  String result;
  for (const TvlDateTimeFormatItem& item : AFormatInfo.Items) {
    switch (item.Kind) {
      case dtikString:
        result += Quoted(item.Data);
        break;
      case dtikYear:
      case dtikTimeSuffix:
        result += LowerCase(item.Data);
        break;
      case dtikMonth:
        result += Length(item.Data) > 2 ? u"mmm" : u"mm";
        break;
      case dtikDay:
        result += Length(item.Data) > 2 ? u"ddd" : u"dd";
        break;
      case dtikHour:
        result += u"hh";
        break;
      case dtikMin:
        result += u"nn";
        break;
      case dtikSec:
        result += u"ss";
        break;
      case dtikDateSeparator:
        result += u'/';
        break;
      case dtikTimeSeparator:
        result += u':';
        break;
      case dtikMSec:
        break;
    }
  }
  return result;
}

String vlGetCurrencyFormat(Integer ADecimals, const String& ACurrencyString, Integer ACurrencyFormat,
                           Integer ANegCurrFormat) {
  static const char* const kPositive[4] = {"$n", "n$", "$ n", "n $"};
  static const char* const kNegative[16] = {"($n)", "-$n",  "$-n",  "$n-",  "(n$)",  "-n$",  "n-$",  "n$-",
                                            "-n $", "-$ n", "n $-", "$ n-", "$ -n", "n- $", "($ n)", "(n $)"};
  // The number part is ",0." followed by one zero per decimal, so 2 gives ",0.00". A negative
  // count gives ",0.", with no decimal places.
  String number = u",0." + String(size_t(std::max(ADecimals, 0)), u'0');
  String symbol;
  // Commas and periods in the symbol are quoted so that they are not read as format characters.
  for (Char c : ACurrencyString) {
    if (c == u',' || c == u'.')
      symbol += String(u"'") + c + u"'";
    else
      symbol += c;
  }
  // An index outside 0 to 3 for the positive layout, or outside 0 to 15 for the negative one,
  // leaves that section empty. For example, 2 decimals, "$", format 0 and negative format 1 give
  // "$,0.00;-$,0.00".
  String positive = ACurrencyFormat >= 0 && ACurrencyFormat <= 3 ? CurrencyLayout(kPositive[ACurrencyFormat], number, symbol)
                                                                  : String();
  String negative = ANegCurrFormat >= 0 && ANegCurrFormat <= 15
                        ? CurrencyLayout(kNegative[ANegCurrFormat], number, symbol)
                        : String();
  return positive + u";" + negative;
}

// GetFormats builds every derived value and claims the shared slot when it is empty. Listening to
// the resource repository afterwards makes a translation change call TranslationChanged.
void TvlFormatController::Create() {
  inherited::Create();
  FFirstWeekOfYear = fwySystem;
  FUseDrevikDateTimeFormats = false;
  GetFormats();
  nbResourceStringsRepository()->AddListener(this);
}

void TvlFormatController::Destroy() {
  // Stops listening before anything is torn down. Listeners still registered are dropped without a
  // call.
  nbResourceStringsRepository()->RemoveListener(this);
  FListeners.clear();
  if (FWindow) DeallocateHWnd(FWindow);
  FWindow = nullptr;
  // Clears the shared slot only when this object holds it, so destroying a second controller
  // leaves the first one reachable.
  if (gFormatController == this) gFormatController = nullptr;
  inherited::Destroy();
}

void TvlFormatController::WndProc(TMessage& Message) {
  HandleExceptionsOf(this, [&] {
    // Only an "intl" settings change, which the application accepts as a format-settings update,
    // rebuilds the formats. Other setting changes go to the default handler.
    if (Message.Msg == WM_WININICHANGE && Message.WParam == 0 && Message.LParam != 0 &&
        String(reinterpret_cast<const Char*>(Message.LParam)) == u"intl" && Application &&
        Application->UpdateFormatSettings()) {
      RegionalSettingsChanged();
      Message.Result = 0;
    } else if (Message.Msg == WM_TIMECHANGE) {
      // The loop iterates over a copy, because a listener may add or remove listeners during its
      // call. Only listeners that also implement the time interface are told about a clock change.
      std::vector<IvlFormatControllerListener*> listeners = FListeners;
      // A listener removed (and perhaps freed) by an earlier one is not asked.
      for (IvlFormatControllerListener* l : listeners)
        if (std::find(FListeners.begin(), FListeners.end(), l) != FListeners.end())
          if (auto* t = dynamic_cast<IvlFormatControllerTimeListener*>(l)) t->TimeChanged();
      Message.Result = 0;
    } else {
      // Every other message gets the platform's default window handling.
      Message.Result = DefWindowProcW(FWindow, Message.Msg, Message.WParam, Message.LParam);
    }
  });
}

void TvlFormatController::AddListener(IvlFormatControllerListener* AListener) {
  // Null and already-registered listeners are ignored, so each listener is told once.
  if (!AListener || std::find(FListeners.begin(), FListeners.end(), AListener) != FListeners.end()) return;
  // The hidden window exists only while there are listeners, so the system's setting and time
  // messages reach this object only then.
  if (FListeners.empty()) FWindow = AllocateHWnd(TWndMethod(this, &TvlFormatController::WndProc));
  FListeners.push_back(AListener);
}

void TvlFormatController::RemoveListener(IvlFormatControllerListener* AListener) {
  // Removing a listener that is not registered does nothing. Removing the last one frees the
  // window.
  auto it = std::find(FListeners.begin(), FListeners.end(), AListener);
  if (it == FListeners.end()) return;
  FListeners.erase(it);
  if (FListeners.empty() && FWindow) {
    DeallocateHWnd(FWindow);
    FWindow = nullptr;
  }
}

// Calls nest. While the count is above zero, Refresh does nothing.
void TvlFormatController::BeginUpdate() { ++FLockCount; }

void TvlFormatController::EndUpdate() {
  // An EndUpdate with the count already at zero is ignored. Reaching zero notifies the listeners
  // once.
  if (FLockCount <= 0) return;
  if (--FLockCount == 0) NotifyListeners();
}

// Rebuilds every derived format from the current format settings. A value whose Assigned flag is
// set keeps what the user gave it.
void TvlFormatController::GetFormats() {
  if (!gFormatController) gFormatController = this;
  const TFormatSettings& fs = FormatSettings();
  if (!FAssignedCurrencyFormat)
    FCurrencyFormat = vlGetCurrencyFormat(fs.CurrencyDecimals, fs.CurrencyString, fs.CurrencyFormat, fs.NegCurrFormat);
  if (!FAssignedStartOfWeek) FStartOfWeek = vlGetLocaleStartOfWeek();
  // Single day and month letters doubled.
  const String& sdf = fs.ShortDateFormat;
  // A lone 'd' or 'M' is doubled, so "d/M/yyyy" becomes "dd/MM/yyyy". Runs that are already longer
  // stay as they are. The test is case-sensitive, so 'D' and 'm' are copied unchanged.
  FDateEditFormat.clear();
  for (size_t i = 0; i < sdf.size(); ++i) {
    Char c = sdf[i];
    FDateEditFormat += c;
    if ((c == u'd' || c == u'M') && (i == 0 || sdf[i - 1] != c) && (i + 1 >= sdf.size() || sdf[i + 1] != c))
      FDateEditFormat += c;
  }
  // A failed parse, such as a format with an era, leaves the info empty, and the masks built from
  // it come out empty.
  vlParseDateTimeFormat(fs.ShortDateFormat, FDateFormatInfo);
  vlParseDateTimeFormat(fs.LongTimeFormat, FTimeFormatInfo);
  // Without date items, the date-time info is left empty and not parsed from the long time alone.
  if (FDateFormatInfo.Items.empty())
    FDateTimeFormatInfo = TvlDateTimeFormatInfo();
  else
    vlParseDateTimeFormat(fs.ShortDateFormat + u" " + fs.LongTimeFormat, FDateTimeFormatInfo);
  // The plain date mask is always rebuilt. An assigned standard mask replaces only the exposed
  // value.
  FDateEditMask = vlGetDateTimeStandardMask(FDateFormatInfo);
  if (!FAssignedStandardDateEditMask) FStandardDateEditMask = FDateEditMask;
  if (!FAssignedRegExprDateEditMask) {
    FRegExprDateEditMask = vlGetDateRegExprMask(FDateFormatInfo);
    vlAddSmartDateWordsToMask(FRegExprDateEditMask, false);
  }
  // The date expression is followed by an optional group holding a quoted blank and the time
  // expression.
  if (!FAssignedRegExprDateTimeEditMask) {
    String dateExpr = vlGetDateRegExprMask(FDateFormatInfo);
    // Without a date expression the mask is the smart-word part alone.
    FRegExprDateTimeEditMask = dateExpr.empty()
                                   ? String()
                                   : dateExpr + u" ' '(" + vlGetTimeRegExprMask(FTimeFormatInfo) + u")?";
    vlAddSmartDateWordsToMask(FRegExprDateTimeEditMask, true);
  }
  // The date-time standard mask comes from the combined short date and long time items.
  if (!FAssignedStandardDateTimeEditMask) FStandardDateTimeEditMask = vlGetDateTimeStandardMask(FDateTimeFormatInfo);
  FMaskedDateEditFormat = vlGetMaskedDateTimeFormat(FDateFormatInfo);
  FMaskedDateTimeEditFormat = vlGetMaskedDateTimeFormat(FDateTimeFormatInfo);
}

void TvlFormatController::NotifyListeners() {
  // Iterates over a copy so that a listener removed by an earlier one during notification is
  // skipped rather than called.
  std::vector<IvlFormatControllerListener*> listeners = FListeners;
  for (IvlFormatControllerListener* l : listeners)
    if (std::find(FListeners.begin(), FListeners.end(), l) != FListeners.end()) l->FormatChanged();
}

// A new translation changes the smart words in the regex masks, so everything is rebuilt and the
// listeners are told.
void TvlFormatController::TranslationChanged() { Refresh(); }

void TvlFormatController::RegionalSettingsChanged() {
  // Reloads the global format settings from the thread's locale before rebuilding. Unlike Refresh,
  // this runs even while updates are locked.
  FormatSettings() = TFormatSettings::Create(GetThreadLocale());
  GetFormats();
  NotifyListeners();
}

void TvlFormatController::Refresh() {
  // While BeginUpdate holds the lock, changes are not rebuilt here.
  if (FLockCount != 0) return;
  GetFormats();
  NotifyListeners();
}

void TvlFormatController::SetAssigned(Boolean& AFlag, Boolean Value) {
  // Clearing a flag lets the next GetFormats compute that value again from the settings. Only a
  // real change refreshes.
  if (AFlag == Value) return;
  AFlag = Value;
  Refresh();
}

void TvlFormatController::SetMask(String& AField, Boolean& AAssigned, const String& Value) {
  // Setting a value marks it as assigned even when it equals the current one, so later rebuilds
  // keep it. Only a different value refreshes.
  AAssigned = true;
  if (AField == Value) return;
  AField = Value;
  Refresh();
}

void TvlFormatController::SetAssignedCurrencyFormat(Boolean Value) { SetAssigned(FAssignedCurrencyFormat, Value); }
void TvlFormatController::SetAssignedRegExprDateEditMask(Boolean Value) {
  SetAssigned(FAssignedRegExprDateEditMask, Value);
}
void TvlFormatController::SetAssignedRegExprDateTimeEditMask(Boolean Value) {
  SetAssigned(FAssignedRegExprDateTimeEditMask, Value);
}
void TvlFormatController::SetAssignedStandardDateEditMask(Boolean Value) {
  SetAssigned(FAssignedStandardDateEditMask, Value);
}
void TvlFormatController::SetAssignedStandardDateTimeEditMask(Boolean Value) {
  SetAssigned(FAssignedStandardDateTimeEditMask, Value);
}
void TvlFormatController::SetAssignedStartOfWeek(Boolean Value) { SetAssigned(FAssignedStartOfWeek, Value); }
void TvlFormatController::SetCurrencyFormat(const String& Value) {
  SetMask(FCurrencyFormat, FAssignedCurrencyFormat, Value);
}
void TvlFormatController::SetRegExprDateEditMask(const String& Value) {
  SetMask(FRegExprDateEditMask, FAssignedRegExprDateEditMask, Value);
}
void TvlFormatController::SetRegExprDateTimeEditMask(const String& Value) {
  SetMask(FRegExprDateTimeEditMask, FAssignedRegExprDateTimeEditMask, Value);
}
void TvlFormatController::SetStandardDateEditMask(const String& Value) {
  SetMask(FStandardDateEditMask, FAssignedStandardDateEditMask, Value);
}
void TvlFormatController::SetStandardDateTimeEditMask(const String& Value) {
  SetMask(FStandardDateTimeEditMask, FAssignedStandardDateTimeEditMask, Value);
}

void TvlFormatController::SetStartOfWeek(TDayOfWeek Value) {
  // Like SetMask, this marks the start of week as assigned before the comparison.
  FAssignedStartOfWeek = true;
  if (FStartOfWeek == Value) return;
  FStartOfWeek = Value;
  Refresh();
}

void TvlFormatController::SetFirstWeekOfYear(TvlFirstWeekOfYear Value) {
  // Changing the week rule or the format source rebuilds and notifies, because masks and week
  // numbers depend on them.
  if (FFirstWeekOfYear == Value) return;
  FFirstWeekOfYear = Value;
  Refresh();
}

void TvlFormatController::SetUseDrevikDateTimeFormats(Boolean Value) {
  if (FUseDrevikDateTimeFormats == Value) return;
  FUseDrevikDateTimeFormats = Value;
  Refresh();
}

Integer TvlFormatController::GetDateTimeStandardMaskStringLength(const TvlDateTimeFormatInfo& AFormatInfo) {
  Integer result = 0;
  // Adds up the width of each item. For "dd/MM/yyyy" this is 2+1+2+1+4 = 10.
  for (const TvlDateTimeFormatItem& item : AFormatInfo.Items) result += ItemLength(item);
  return result;
}

Boolean TvlFormatController::GetDateTimeFormatItemStandardMaskInfo(const TvlDateTimeFormatInfo& AFormatInfo,
                                                                   Integer APos, TvlDateTimeFormatItemInfo& AItemInfo) {
  // APos is 1-based. Zero, a negative position or an empty info finds nothing.
  if (APos <= 0 || AFormatInfo.Items.empty()) return false;
  Integer start = 1;
  // The items' zones lie end to end. For "dd/MM/yyyy", position 4 is in the month zone (start 4,
  // length 2) and position 3 is the separator. A millisecond item has length 0 and is never found.
  for (const TvlDateTimeFormatItem& item : AFormatInfo.Items) {
    Integer length = ItemLength(item);
    if (APos >= start && APos < start + length) {
      AItemInfo.Kind = item.Kind;
      AItemInfo.ItemZoneStart = start;
      AItemInfo.ItemZoneLength = length;
      if (item.Kind == dtikTimeSuffix) {
        String up = UpperCase(item.Data);
        // Records which kind of suffix lies under the position: one letter, "AM/PM", or the
        // settings' strings.
        AItemInfo.TimeSuffixKind = up == u"A/P" ? tskAP : up == u"AM/PM" ? tskAMPM : tskAMPMString;
      }
      return true;
    }
    start += length;
  }
  return false;
}

TvlFormatController* vlFormatController() {
  // Creating a controller runs GetFormats, which puts it in the shared slot, so the pointer
  // returned is the new controller.
  if (!gFormatController) New<TvlFormatController>();
  return gFormatController;
}

// Never creates a controller, so this can return null.
TvlFormatController* vlExistingFormatController() { return gFormatController; }

// ============================================================================
// The date utilities
// ============================================================================

Cardinal vlGetLocaleCalendarType() {
  // A locale's data are constants: its calendar is read once per locale in
  // use (a grid asks per date cell shown); a change of locale is seen at once.
  struct TKept {
    Boolean Made{};
    LCID Locale{};
    Cardinal Type{};
  };
  // thread_local, so each thread keeps its own cached value. The locale is compared on every call.
  thread_local TKept kept;
  const LCID locale = GetThreadLocale();
  if (!kept.Made || kept.Locale != locale) {
    // A locale without a calendar value reads as "1". Text that is not a number falls back to
    // CAL_GREGORIAN.
    kept.Type = Cardinal(StrToIntDef(GetLocaleStr(locale, LOCALE_ICALENDARTYPE, u"1"), CAL_GREGORIAN));
    kept.Locale = locale;
    kept.Made = true;
  }
  return kept.Type;
}

TvlCustomCalendarTable* vlCreateCalendarTable(Cardinal ACalendarType) {
  // The Gregorian variants keep their own id in the table. Any calendar not listed gets a plain
  // Gregorian table. The caller owns the result, as vlLocaleCalendarTextToDate's Free shows.
  switch (ACalendarType) {
    case CAL_GREGORIAN:
    case CAL_GREGORIAN_US:
    case CAL_GREGORIAN_ME_FRENCH:
    case CAL_GREGORIAN_ARABIC:
    case CAL_GREGORIAN_XLIT_ENGLISH:
    case CAL_GREGORIAN_XLIT_FRENCH:
      return NewBy<TvlGregorianCalendarTable>(&TvlGregorianCalendarTable::CreateEx, ACalendarType);
    case CAL_JAPAN:
      return New<TvlJapaneseCalendarTable>();
    case CAL_TAIWAN:
      return New<TvlTaiwanCalendarTable>();
    case CAL_KOREA:
      return New<TvlKoreanCalendarTable>();
    case CAL_HIJRI:
      return New<TvlHijriCalendarTable>();
    case CAL_THAI:
      return New<TvlThaiCalendarTable>();
    case CAL_HEBREW:
      return New<TvlHebrewCalendarTable>();
    default:
      return NewBy<TvlGregorianCalendarTable>(&TvlGregorianCalendarTable::CreateEx, Cardinal(CAL_GREGORIAN));
  }
}

TvlCustomCalendarTable* vlCreateDefaultCalendarTable() { return vlCreateCalendarTable(vlGetLocaleCalendarType()); }

namespace {
Boolean IsGregorianID(Cardinal AID) {
  // The range covers the Middle East French, Arabic and the two transliterated Gregorian
  // calendars.
  return AID == CAL_GREGORIAN || AID == CAL_GREGORIAN_US || (AID >= CAL_GREGORIAN_ME_FRENCH && AID <= CAL_GREGORIAN_XLIT_FRENCH);
}
Boolean LocaleIsGregorian() { return IsGregorianID(vlGetLocaleCalendarType()); }
// Creates the shared controller on first use.
Boolean UseToolchainFormats() { return vlFormatController()->UseDrevikDateTimeFormats(); }
}  // namespace

Boolean vlIsGregorianCalendar(TvlCustomCalendarTable* ACalendar) {
  // A null calendar stands for the calendar of the thread's locale.
  if (ACalendar) return IsGregorianID(ACalendar->CalendarID());
  return LocaleIsGregorian();
}

TDayOfWeek vlGetLocaleStartOfWeek() {
  // The locale counts the first day from Monday as 0, and the result counts from Sunday as 0. For
  // example, Monday (0) gives 1 and Sunday (6) gives 0.
  Integer v = StrToIntDef(LocaleStr(LOCALE_IFIRSTDAYOFWEEK, u"0"), 0);
  return (v + 1) % 7;
}

// Overwrites the separators, formats and AM/PM strings with the locale's own values. An empty
// locale separator becomes the zero character. The list separator comes from the global settings.
void vlFillLocaleFormatSettings(TFormatSettings& AFormatSettings) {
  AFormatSettings.DateSeparator = FirstChar(LocaleStr(LOCALE_SDATE));
  AFormatSettings.TimeSeparator = FirstChar(LocaleStr(LOCALE_STIME));
  AFormatSettings.ShortDateFormat = LocaleStr(LOCALE_SSHORTDATE);
  AFormatSettings.LongDateFormat = LocaleStr(LOCALE_SLONGDATE);
  AFormatSettings.LongTimeFormat = LocaleStr(LOCALE_STIMEFORMAT);
  AFormatSettings.TimeAMString = LocaleStr(LOCALE_S1159);
  AFormatSettings.TimePMString = LocaleStr(LOCALE_S2359);
  AFormatSettings.ListSeparator = FormatSettings().ListSeparator;
}

Integer vlGetCalendarInfo(LCID Locale, Cardinal Calendar, Cardinal CalType, String* AText, Cardinal* AValue) {
  // The two-digit year windows of the other calendars, as the platform
  // answers them by default.
  struct TWindow {
    Cardinal Calendar;
    Cardinal Max;
  };
  static const TWindow kWindows[] = {{CAL_JAPAN, 99},   {CAL_TAIWAN, 99}, {CAL_KOREA, 4362},
                                     {CAL_HIJRI, 1451}, {CAL_THAI, 2572}, {CAL_HEBREW, 5790}};
  // The return-number and no-user-override flags are masked off, so a request matches on the item
  // alone.
  Cardinal type = CalType & ~(CAL_RETURN_NUMBER | CAL_NOUSEROVERRIDE);
  String text;
  Cardinal value = 0;
  Boolean ok = false;
  // The Gregorian variants are all asked as plain Gregorian. For other calendars, only the
  // two-digit year maximum has an answer, taken from the table above; every other request fails
  // with 0.
  if (IsGregorianID(Calendar)) {
    ok = GetCalendarText(Locale, CAL_GREGORIAN, type, text, &value);
  } else if (type == CAL_ITWODIGITYEARMAX) {
    for (const TWindow& w : kWindows)
      if (w.Calendar == Calendar) {
        value = w.Max;
        text = IntToStr(Integer(w.Max));
        ok = true;
      }
  }
  if (!ok) return 0;
  // Either output may be null. On failure neither output is written.
  if (AText) *AText = text;
  if (AValue) *AValue = value;
  return 1;
}

// ---- Date-time to text ---------------------------------------------------------------

Boolean vlFormatLocaleDate(String& AText, Cardinal AFlags, const String& AFormat, TDateTime ADate) {
  // Cleared first, so every failed path leaves empty text.
  AText.clear();
  // With a Gregorian locale and the toolchain's formats, the date is written by
  // vlFormatDateByPattern. An empty format stands for the long date.
  if (LocaleIsGregorian() && UseToolchainFormats()) {
    vlFormatDateByPattern(AFormat.empty() ? FormatSettings().LongDateFormat : AFormat, 0, AText, ADate);
    return true;
  }
  Word y, m, d;
  DecodeDate(ADate, y, m, d);
  // The locale writer's failure clears any partial output and returns false.
  if (!FormatLocaleDate(GetThreadLocale(), AFlags, y, m, d, AFormat, AText)) {
    AText.clear();
    return false;
  }
  return true;
}

// Writes only day, month and year fields, matched without regard to case. All other characters and
// quoted texts are collected as the separator written before the next field. Text before the first
// field and after the last is dropped. A non-zero ASeparator replaces every collected separator.
void vlFormatDateByPattern(const String& AFormat, Char ASeparator, String& AText, TDateTime ADate) {
  const TFormatSettings& fs = FormatSettings();
  Word y, m, d;
  DecodeDate(ADate, y, m, d);
  AText.clear();
  String separator;
  Boolean any = false;
  auto lower = [](Char c) { return (c >= u'A' && c <= u'Z') ? Char(c + 32) : c; };
  size_t i = 0;
  while (i < AFormat.size()) {
    Char c = AFormat[i];
    Char l = lower(c);
    if (c == u'\'' || c == u'"') {
      size_t close = AFormat.find(c, i + 1);
      if (close == String::npos) close = AFormat.size();
      separator += AFormat.substr(i + 1, close - i - 1);
      i = close + 1;
      continue;
    }
    // The era consumes everything up to the next d, m or y.
    if (l == u'e') {
      // The era writes nothing; what was collected before it is dropped.
      ++i;
      while (i < AFormat.size() && lower(AFormat[i]) != u'd' && lower(AFormat[i]) != u'm' && lower(AFormat[i]) != u'y')
        ++i;
      separator.clear();
      continue;
    }
    if (l != u'd' && l != u'm' && l != u'y') {
      separator += c;
      ++i;
      continue;
    }
    size_t run = 1;
    while (i + run < AFormat.size() && lower(AFormat[i + run]) == l) ++run;
    String element;
    // Two d's give a zero-padded day, three or four give the short or long day name, and one or
    // five or more give the plain number.
    if (l == u'd') {
      if (run == 2)
        AppendZeroPadded(element, d, 2);
      else if (run == 3)
        element = fs.ShortDayNames[DayOfWeek(ADate) - 1];
      else if (run == 4)
        element = fs.LongDayNames[DayOfWeek(ADate) - 1];
      else
        element = IntToStr(Integer(d));
    } else if (l == u'm') {
      // Four m's give the long month name. Any other run gives a two-digit month, so "m" and "mmm"
      // also give "03" for the third month.
      if (run == 4)
        element = fs.LongMonthNames[m - 1];
      else
        AppendZeroPadded(element, m, 2);
    } else {
      // Four or more y's give four digits, and fewer give the last two. For year 987, "yyyy"
      // writes "0987" and "yy" writes "87".
      if (run >= 4)
        AppendZeroPadded(element, y % 10000, 4);
      else
        AppendZeroPadded(element, y % 100, 2);
    }
    // No separator goes before the first field.
    if (any) AText += ASeparator != 0 ? String(1, ASeparator) : separator;
    AText += element;
    separator.clear();
    any = true;
    i += run;
  }
}

void vlDateTimeToLocaleText(String& AText, TDateTime ADate) {
  // The locale's short date comes first. A time is added with TimeToStr only when the time part is
  // not zero.
  vlFormatLocaleDate(AText, 0, LocaleStr(LOCALE_SSHORTDATE), ADate);
  if (vlExtractTime(ADate) != 0) AText += u" " + TimeToStr(ADate);
}

void vlGetDayText(String& AText, TDateTime ADate) {
  // Tries the locale's own day number first.
  if (vlFormatLocaleDate(AText, 0, u"d", ADate)) return;
  TFormatSettings& fs = FormatSettings();
  String saved = fs.ShortDateFormat;
  // The global short date format is switched to "d" for DateToStr, and Finally puts it back even
  // if DateToStr throws.
  Finally restore([&] { fs.ShortDateFormat = saved; });
  fs.ShortDateFormat = u"d";
  AText = DateToStr(ADate);
}

void vlGetCalendarNumberText(Integer N, TvlCustomCalendarTable* ACalendar, String& AText) {
  // The locale writes numbers of its own calendar only; the platform's
  // locales have the Gregorian calendar, so other calendars' numbers are
  // written as plain integers.
  if (!ACalendar || ACalendar->CalendarID() != vlGetLocaleCalendarType()) {
    AText = IntToStr(N);
    return;
  }
  // Builds day N of the first month of the calendar's first supported year, so that the locale
  // writes N as one of its own day numbers.
  TDateTime d = ACalendar->ToDateTime(Cardinal(ACalendar->GetFirstSupportedYear()), 1, Cardinal(N));
  vlGetDayText(AText, d);
}

void vlGetMonthNameOfDate(TvlCustomCalendarTable* ACalendar, String& AText, TDateTime ADate) {
  if (!ACalendar || vlIsGregorianCalendar(ACalendar)) {
    Word y, m, d;
    DecodeDate(ADate, y, m, d);
    // With the toolchain's formats, or when the locale cannot write "MMMM", the name comes from
    // the settings' long month names.
    if (UseToolchainFormats() || !vlFormatLocaleDate(AText, 0, u"MMMM", ADate)) AText = FormatSettings().LongMonthNames[m - 1];
    return;
  }
  // Other calendars convert the date into their own year and month first.
  TvlDateTime dt = ACalendar->FromDateTime(ADate);
  vlGetMonthName(dt.Year, dt.Month, ACalendar, AText);
}

void vlGetMonthName(Cardinal AYear, Cardinal AMonth, TvlCustomCalendarTable* ACalendar, String& AText) {
  AText.clear();
  if (!ACalendar || vlIsGregorianCalendar(ACalendar)) {
    // A month outside 1 to 12 leaves the text empty.
    if (AMonth < 1 || AMonth > 12) return;
    if (UseToolchainFormats()) {
      AText = FormatSettings().LongMonthNames[AMonth - 1];
      return;
    }
    TDateTime d = 0;
    // The locale writer is asked only for years up to 9999 that encode. Otherwise the settings'
    // long month name is used.
    if (AYear <= 9999 && TryEncodeDate(Word(AYear), Word(AMonth), 1, d) && vlFormatLocaleDate(AText, 0, u"MMMM", d))
      return;
    AText = FormatSettings().LongMonthNames[AMonth - 1];
    return;
  }
  // The platform's locales name the months of the Gregorian calendar only:
  // other calendars' months have no name here.
}

void vlGetYearMonthCaption(TvlCustomCalendarTable* ACalendar, String& AText, TDateTime ADate) {
  // The toolchain's formats give "MMMM yyyy" joined by a blank.
  if ((!ACalendar || vlIsGregorianCalendar(ACalendar)) && UseToolchainFormats()) {
    vlFormatDateByPattern(u"MMMM yyyy", u' ', AText, ADate);
    return;
  }
  String pattern;
  // The locale's year-month pattern, with "MMMM yyyy" as the fallback when the calendar has none.
  if (!vlGetCalendarInfo(GetThreadLocale(), ACalendar ? ACalendar->CalendarID() : CAL_GREGORIAN, CAL_SYEARMONTH, &pattern))
    pattern = u"MMMM yyyy";
  if (!ACalendar || vlIsGregorianCalendar(ACalendar)) {
    // The date is moved to the first of its month before the locale writes it.
    if (vlFormatLocaleDate(AText, 0, pattern, vlGetFirstDayOfMonth(true, ADate))) return;
  }
  // Other calendars, or a failed locale write, get the month name and year text joined by a blank.
  String month, year;
  vlGetMonthNameOfDate(ACalendar, month, ADate);
  vlGetYearText(ACalendar, year, ADate);
  AText = month + u" " + year;
}

void vlGetYearText(TvlCustomCalendarTable* ACalendar, String& AText, TDateTime ADate) {
  // The Gregorian path writes the year through the locale. Other calendars, or a failure, write
  // the year number as a plain integer.
  if ((!ACalendar || vlIsGregorianCalendar(ACalendar)) && vlFormatLocaleDate(AText, 0, u"yyyy", vlGetFirstDayOfMonth(true, ADate)))
    return;
  AText = IntToStr(ACalendar ? ACalendar->GetYear(ADate) : vlGetDateElement(0, nullptr, ADate));
}

void vlGetWeekDayName(Integer ADay, Byte ACharset, String& AText) {
  AText.clear();
  // ADay runs from 1 (Monday) to 7 (Sunday). Anything else gives empty text.
  if (ADay < 1 || ADay > 7) return;
  if (LocaleIsGregorian() && UseToolchainFormats())
    AText = FormatSettings().ShortDayNames[ADay % 7];  // 1 = Monday is the toolchain's index 1 (0 = Sunday)
  else
    AText = LocaleStr(LOCALE_SSHORTESTDAYNAME1 + Cardinal(ADay - 1));
  // A locale with no shortest name falls back to the abbreviated name.
  if (AText.empty()) AText = LocaleStr(LOCALE_SABBREVDAYNAME1 + Cardinal(ADay - 1));
  if (vlOneLetterDayNames && !AText.empty()) {
    // For these three character sets, a name starting with a character at or above 128 keeps its
    // last character instead of its first.
    Boolean farEast = ACharset == 134 || ACharset == 136 || ACharset == 178;
    AText = (farEast && AText[0] >= 128) ? String(1, AText.back()) : String(1, AText[0]);
  }
}

namespace {

// The picture vlDateTimeToEditText writes with, kept with what it is made
// from: the locale's short date (a locale's data are constants, so its id
// stands for them) or the toolchain's short date and long time formats, as
// they are at each call.
struct TEditTextFormat {
  // Made is false until a picture has been built.
  Boolean Made{};
  // The source the picture was built from: the toolchain's formats or the locale's.
  Boolean UseDrevikFormats{};
  // Whether the picture includes the long time.
  Boolean WithTime{};
  // The locale id, used only for the locale source.
  LCID Locale{};
  // The toolchain's formats as they were when built. Both are empty for the locale source.
  String ShortDateFormat, LongTimeFormat;
  // The picture itself.
  String Format;
};

// For a four-digit year, the first "yy" is doubled in place. For example, "dd.MM.yy" gives
// "dd.MM.yyyy", while a format that already has "yyy" is left as it is. The inserted letters keep
// the original case.
String MakeEditTextFormat(Boolean AFourDigitYear, Boolean AUseDrevikFormats, Boolean AWithTime, LCID ALocale) {
  const TFormatSettings& fs = FormatSettings();
  String format = AUseDrevikFormats ? fs.ShortDateFormat : GetLocaleStr(ALocale, LOCALE_SSHORTDATE);
  if (AUseDrevikFormats && AWithTime) format += u" " + fs.LongTimeFormat;
  if (AFourDigitYear) {
    Integer p = Pos(u"yy", LowerCase(format));
    if (p > 0 && Pos(u"yyy", LowerCase(format)) == 0) format.insert(size_t(p + 1), format.substr(size_t(p - 1), 2));
  }
  return format;
}

const String& EditTextFormat(Boolean AFourDigitYear, Boolean AUseDrevikFormats, Boolean AWithTime) {
  thread_local TEditTextFormat kept[2];  // by AFourDigitYear
  // One slot per AFourDigitYear value. The returned reference stays valid until the next call on
  // this thread with the same flag rebuilds that slot.
  TEditTextFormat& k = kept[AFourDigitYear ? 1 : 0];
  const TFormatSettings& fs = FormatSettings();
  const LCID locale = GetThreadLocale();
  // The time part counts only with the toolchain's formats.
  const Boolean withTime = AUseDrevikFormats && AWithTime;
  // Toolchain pictures are compared with the current formats. Locale pictures are compared by
  // locale id alone.
  Boolean same = k.Made && k.UseDrevikFormats == AUseDrevikFormats && k.WithTime == withTime;
  if (same) {
    if (AUseDrevikFormats)
      same = k.ShortDateFormat == fs.ShortDateFormat && (!withTime || k.LongTimeFormat == fs.LongTimeFormat);
    else
      same = k.Locale == locale;
  }
  if (!same) {
    // Made is cleared during the rebuild, so a throw from MakeEditTextFormat leaves the slot
    // marked unbuilt.
    k.Made = false;
    k.Format = MakeEditTextFormat(AFourDigitYear, AUseDrevikFormats, withTime, locale);
    k.UseDrevikFormats = AUseDrevikFormats;
    k.WithTime = withTime;
    k.Locale = locale;
    k.ShortDateFormat = AUseDrevikFormats ? fs.ShortDateFormat : String();
    k.LongTimeFormat = withTime ? fs.LongTimeFormat : String();
    k.Made = true;
  }
  return k.Format;
}

}  // namespace

void vlDateTimeToEditText(Boolean AFourDigitYear, Boolean AUseDrevikFormats, String& AText, TDateTime ADate) {
  AText.clear();
  // The null date writes empty text.
  if (ADate == vlNullDate) return;
  Boolean hasTime = vlExtractTime(ADate) != 0;
  const String& format = EditTextFormat(AFourDigitYear, AUseDrevikFormats, hasTime);
  // With the toolchain's formats, the picture already includes the long time when the value has
  // one.
  if (AUseDrevikFormats) {
    DateTimeToString(AText, format, ADate);
    return;
  }
  Word y, m, d;
  DecodeDate(ADate, y, m, d);
  const LCID locale = GetThreadLocale();
  // The locale writes the date first. When the value has a time part, its time follows after a
  // blank, and a failed time write leaves the date alone.
  if (FormatLocaleDate(locale, 0, y, m, d, format, AText)) {
    if (hasTime) {
      Word h, n, s, ms;
      DecodeTime(ADate, h, n, s, ms);
      String time;
      if (FormatLocaleTime(locale, 0, h, n, s, String(), time)) {
        AText += u' ';
        AText += time;
      }
    }
    return;
  }
  // When the locale cannot write the date, the variant conversion writes it. A variant error
  // leaves the text empty.
  try {
    AText = VarToStr(VarFromDateTime(ADate));
  } catch (const EVariantError&) {
    AText.clear();
  }
}

void vlDateTimeToDisplayText(Boolean AMasked, Boolean AWithTime, Boolean AFourDigitYear, String& AText,
                             TDateTime ADate) {
  AText.clear();
  if (ADate == vlNullDate) return;
  // A non-Gregorian locale always writes its own short date and time, whatever the flags say.
  if (!LocaleIsGregorian()) {
    vlDateTimeToLocaleText(AText, ADate);
    return;
  }
  TvlFormatController* fc = vlFormatController();
  // Masked text uses the controller's fixed-width formats. A date-only result drops the time
  // before formatting.
  if (AMasked) {
    AText = AWithTime ? FormatDateTime(fc->MaskedDateTimeEditFormat(), ADate)
                      : FormatDateTime(fc->MaskedDateEditFormat(), vlExtractDate(ADate));
    return;
  }
  vlDateTimeToEditText(AFourDigitYear, fc->UseDrevikDateTimeFormats(), AText, ADate);
}

// ---- Text to date-time ---------------------------------------------------------------

namespace {

// A number past the largest year is part of no date: the readers would take
// its first four digits as the year and the rest as a time.
Boolean HasNumberPastMaxYear(const String& AText) {
  // Digits add up within a run, and any other character starts a new run. The function returns as
  // soon as a run passes vlMaxYear.
  Integer value = 0;
  for (Char c : AText) {
    if (c < u'0' || c > u'9') {
      value = 0;
      continue;
    }
    value = value * 10 + (c - u'0');
    if (value > vlMaxYear) return true;
  }
  return false;
}

// The settings of a locale as the platform makes them. A locale's data are
// constants, so the settings made once for a locale stay right; the locale
// in use is asked at every read, so a change of it is seen at once.
const TFormatSettings& LocaleFormatSettings(LCID ALocale) {
  // Settings for the Turkish and US English locales are made once and kept. Any other locale is
  // rebuilt on every call into a thread_local, whose reference holds until the next call on that
  // thread.
  switch (ALocale) {
    case LOCALE_TURKISH: {
      static const TFormatSettings turkish = TFormatSettings::Create(LOCALE_TURKISH);
      return turkish;
    }
    case LOCALE_ENGLISH_US: {
      static const TFormatSettings english = TFormatSettings::Create(LOCALE_ENGLISH_US);
      return english;
    }
    default: {
      thread_local TFormatSettings other;
      other = TFormatSettings::Create(ALocale);
      return other;
    }
  }
}

// Reads a normalised text: with the toolchain's settings, or with the
// locale's own (the variant conversion of a string reads the locale's
// formats).
Boolean ReadDateTime(const String& AText, Boolean AUseVariantConversion, TDateTime& ADate) {
  // Runs the number check before either conversion sees the text.
  if (HasNumberPastMaxYear(AText)) return false;
  // A lone number ("3", "15") is no date: the conversions would read it as
  // an hour on the base date.
  if (!AText.empty() && std::all_of(AText.begin(), AText.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; }))
    return false;
  // The variant path reads with the thread locale's own settings, and the other path with the
  // global settings.
  if (AUseVariantConversion) return TryStrToDateTime(AText, ADate, LocaleFormatSettings(GetThreadLocale()));
  return TryStrToDateTime(AText, ADate);
}

Boolean AcceptableDate(TDateTime ADate) {
  // The negated comparison also rejects NaN. Values outside the 32-bit day range never reach
  // DecodeDate.
  if (!(ADate > -2147483648.0 && ADate < 2147483647.0)) return false;
  Word y, m, d;
  DecodeDate(ADate, y, m, d);
  // A decoded month of 0 or a year past vlMaxYear is rejected.
  return m != 0 && y <= vlMaxYear;
}

}  // namespace

TDateTime vlTextToDateTime(const String& AText, Boolean AUseDrevikFormats) {
  try {
    String text = Trim(AText);
    // Blank or empty text gives the null date, not an error.
    if (text.empty()) return vlNullDate;
    // Non-Gregorian locales read the date in their own calendar, and smart words are not tried.
    if (!LocaleIsGregorian()) return vlLocaleCalendarTextToDate(text);
    TDateTime result = vlNullDate;
    // A word with a huge offset must not give a date outside the accepted range.
    if (vlSmartTextToDate(text, result)) return AcceptableDate(result) ? result : vlNullDate;
    // Literals are blanked and blanks collapsed. The locale's separators are used unless the
    // toolchain's formats are on.
    vlNormalizeDateText(text, !AUseDrevikFormats);
    if (!ReadDateTime(text, !AUseDrevikFormats, result) || !AcceptableDate(result)) return vlNullDate;
    return result;
  } catch (const Exception&) {
    return vlNullDate;
  }
}

Boolean vlTryTextToDate(const String& AText, TDateTime& ADate) {
  // Returns true for any readable date; the null date counts as a failure.
  ADate = vlTextToDateTime(AText, vlFormatController()->UseDrevikDateTimeFormats());
  return ADate != vlNullDate;
}

Boolean vlTryStrToDateTime(const String& AText, Boolean AUseVariantConversion, TDateTime& ADate) {
  ADate = vlNullDate;
  try {
    // For a non-Gregorian locale this returns true with whatever vlLocaleCalendarTextToDate gives,
    // the null date included.
    if (!LocaleIsGregorian()) {
      ADate = vlLocaleCalendarTextToDate(AText);
      return true;
    }
    // The text's copy reuses one buffer (a grid reads a date text per cell shown).
    thread_local String text;
    // The thread's buffer is overwritten on each call, so it holds only the text of the latest
    // read.
    text.assign(AText);
    vlNormalizeDateText(text, AUseVariantConversion);
    TDateTime d = 0;
    // ADate is written only after a successful read, and stays the null date otherwise.
    if (!ReadDateTime(text, AUseVariantConversion, d)) return false;
    ADate = d;
    return true;
  } catch (const Exception&) {
    ADate = vlNullDate;
    return false;
  }
}

TDateTime vlLocaleCalendarTextToDate(const String& AText) {
  Cardinal type = vlGetLocaleCalendarType();
  // Calendar types outside the range from Japanese to Hebrew are read through vlTryTextToDate.
  if (type < CAL_JAPAN || type > CAL_HEBREW) {
    TDateTime d = vlNullDate;
    vlTryTextToDate(AText, d);
    return d;
  }
  // The table is freed on every exit, whether by return or by exception.
  std::unique_ptr<TvlCustomCalendarTable, void (*)(TvlCustomCalendarTable*)> table(
      vlCreateDefaultCalendarTable(), [](TvlCustomCalendarTable* t) { Free(t); });
  // A copy of the global settings, carrying the locale's separators and formats.
  TFormatSettings settings = FormatSettings();
  vlFillLocaleFormatSettings(settings);
  TvlDateTime dt;
  if (!vlParseCalendarDate(AText, settings, table.get(), dt)) return vlNullDate;
  return table->ToDateTime(dt);
}

Boolean vlParseCalendarDate(const String& AText, const TFormatSettings& ASettings, TvlCustomCalendarTable* ATable,
                            TvlDateTime& ADateTime) {
  // The result is reset first, so fields that the text does not set stay at their defaults.
  ADateTime = TvlDateTime();
  String text = AText;
  String sdf = LowerCase(ASettings.ShortDateFormat);
  Integer eraOffset = 0;
  // A short date starting with "g" means the text starts with an era name. Everything before the
  // first digit is the era, and it matches the first era name that contains it.
  if (StartsStr(u"g", sdf)) {
    size_t p = 0;
    while (p < text.size() && !(text[p] >= u'0' && text[p] <= u'9')) ++p;
    String era = Trim(text.substr(0, p));
    text = text.substr(p);
    for (Integer i = 0; i < 7 && !ASettings.EraNames[i].empty(); ++i)
      if (!era.empty() && ASettings.EraNames[i].find(era) != String::npos) {
        eraOffset = ASettings.EraYearOffsets[i];
        break;
      }
  } else if (sdf.find(u'e') != String::npos) {
    // An "e" elsewhere in the short date uses the first era's offset.
    eraOffset = ASettings.EraYearOffsets[0];
  }
  Char sep = ASettings.DateSeparator;
  // Takes the text up to ADelimiter, trimmed, and keeps the rest. With no delimiter it takes
  // everything, so later tokens are empty.
  auto token = [&](Char ADelimiter) {
    text = TrimLeft(text);
    size_t p = text.find(ADelimiter);
    String t = Trim(text.substr(0, p));
    text = p == String::npos ? String() : text.substr(p + 1);
    return t;
  };
  String t1 = token(sep), t2 = token(sep);
  // Element order from the first of d, e/y, m in the short date format.
  size_t pd = sdf.find(u'd'), py = std::min(sdf.find(u'y'), sdf.find(u'e')), pm = sdf.find(u'm');
  // The field order follows whichever of d, y or e, and m comes first in the short date: 0 for
  // day-month-year, 1 for year-month-day, 2 for month-day-year. A format with none of them reads
  // as month first.
  size_t first = std::min({pd, py, pm});
  Integer order = first == String::npos || first == pm ? 2 : first == pd ? 0 : 1;  // 0 dmy, 1 ymd, 2 mdy
  String* monthToken = order == 2 ? &t1 : &t2;
  // With a blank separator, a non-digit after the two tokens means the month name has a second
  // word, which is joined to the month token. In month-first order, the day is read again after
  // it.
  if (sep == u' ' && !text.empty() && !(TrimLeft(text)[0] >= u'0' && TrimLeft(text)[0] <= u'9')) {
    // A month name of two words.
    *monthToken += u" " + token(u' ');
    if (order == 2) {
      t2 = token(u' ');
    }
  }
  // The third field ends at a blank. Whatever follows is read as a time.
  String t3 = token(u' ');
  String dayText = order == 0 ? t1 : order == 1 ? t3 : t2;
  String monthText = *monthToken;
  String yearText = order == 0 ? t3 : order == 1 ? t1 : t3;
  // The calendar table turns each text into its number. The month is read within the year already
  // found.
  Integer year = ATable->GetYearNumber(yearText);
  ADateTime.Year = Cardinal(year);
  ADateTime.Month = ATable->GetMonthNumber(Cardinal(year), monthText);
  ADateTime.Day = ATable->GetDayNumber(dayText);
  ADateTime.Era = ATable->GetEra(eraOffset + 1);
  String rest = Trim(text);
  if (!rest.empty()) {
    // StrToTime throws on a time it cannot read. The callers shown catch Exception.
    TDateTime t = StrToTime(rest, ASettings);
    Word h, n, s, ms;
    DecodeTime(t, h, n, s, ms);
    ADateTime.Hours = Byte(h);
    ADateTime.Minutes = Byte(n);
    ADateTime.Seconds = Byte(s);
    ADateTime.Milliseconds = ms;
  }
  // Returns true whenever nothing throws; the field values themselves are not checked here.
  return true;
}

namespace {

// The literals vlNormalizeDateText blanks out (the formats' texts that are
// no separator), kept with everything they were made from: the separators as
// read and the formats' string items. Each read compares these and makes the
// list again when one differs, so that it cannot go stale (a grid reads a
// date text per cell shown).
struct TNormalizeLiterals {
  // Made is false until the list has been built.
  Boolean Made{};
  // Whether the list was built with the locale's separators or the toolchain's.
  Boolean LocaleSeparators{};
  // The locale id, compared only for the locale separators.
  LCID Locale{};
  // The date separator, time separator, AM string and PM string used for the build, in that order.
  String Separators[4];
  // The string items of the date and time infos, untrimmed and in order, as they stood when the
  // list was built.
  std::vector<String> Items;
  // The trimmed, upper-case literals that get blanked out.
  std::vector<String> Literals;
};

// Whether the kept separators are still the ones to read with: a locale's
// data are constants, so its id stands for them; the toolchain's are
// compared as they are now.
Boolean SameSeparators(const TNormalizeLiterals& AKept, Boolean ALocaleSeparators, const TFormatSettings& AFs) {
  // An unbuilt list, or one built from the other separator source, never matches.
  if (!AKept.Made || AKept.LocaleSeparators != ALocaleSeparators) return false;
  if (ALocaleSeparators) return AKept.Locale == GetThreadLocale();
  auto single = [](const String& S, Char C) { return S.size() == 1 && S[0] == C; };
  return single(AKept.Separators[0], AFs.DateSeparator) && single(AKept.Separators[1], AFs.TimeSeparator) &&
         AKept.Separators[2] == AFs.TimeAMString && AKept.Separators[3] == AFs.TimePMString;
}

// Walks the string items of both infos in order. Every item must match the kept entry at the same
// position, and the counts must be equal.
Boolean SameStringItems(const std::vector<String>& AKept, const TvlDateTimeFormatInfo* const (&AInfos)[2]) {
  size_t k = 0;
  for (const TvlDateTimeFormatInfo* info : AInfos)
    for (const TvlDateTimeFormatItem& item : info->Items) {
      if (item.Kind != dtikString) continue;
      if (k == AKept.size() || AKept[k] != item.Data) return false;
      ++k;
    }
  return k == AKept.size();
}

}  // namespace

void vlNormalizeDateText(String& AText, Boolean ALocaleSeparators) {
  const TFormatSettings& fs = FormatSettings();
  TvlFormatController* fc = vlFormatController();
  // The controller's short date and long time infos supply the literals. Calling this creates the
  // controller if needed.
  const TvlDateTimeFormatInfo* const infos[2] = {&fc->DateFormatInfo(), &fc->TimeFormatInfo()};
  thread_local TNormalizeLiterals kept;
  // The list is rebuilt when the separators or the formats' string items have changed.
  if (!SameSeparators(kept, ALocaleSeparators, fs) || !SameStringItems(kept.Items, infos)) {
    kept.Made = false;
    String separators[4];
    if (ALocaleSeparators) {
      // Locale separators take the first character of the locale's value. The AM and PM strings
      // default to "am" and "pm".
      separators[0] = String(1, FirstChar(LocaleStr(LOCALE_SDATE)));
      separators[1] = String(1, FirstChar(LocaleStr(LOCALE_STIME)));
      separators[2] = LocaleStr(LOCALE_S1159, u"am");
      separators[3] = LocaleStr(LOCALE_S2359, u"pm");
    } else {
      separators[0] = String(1, fs.DateSeparator);
      separators[1] = String(1, fs.TimeSeparator);
      separators[2] = fs.TimeAMString;
      separators[3] = fs.TimePMString;
    }
    String upper[4];
    for (size_t i = 0; i < 4; ++i) upper[i] = UpperCase(Trim(separators[i]));
    kept.Items.clear();
    kept.Literals.clear();
    for (const TvlDateTimeFormatInfo* info : infos)
      for (const TvlDateTimeFormatItem& item : info->Items) {
        if (item.Kind != dtikString) continue;
        kept.Items.push_back(item.Data);
        String literal = UpperCase(Trim(item.Data));
        // Literals that are blank after trimming, or equal to a separator or an AM/PM string, are
        // kept in the text, so the reader still sees "." when it is the date separator.
        if (literal.empty() || std::find(std::begin(upper), std::end(upper), literal) != std::end(upper)) continue;
        kept.Literals.push_back(std::move(literal));
      }
    std::copy(std::begin(separators), std::end(separators), std::begin(kept.Separators));
    kept.LocaleSeparators = ALocaleSeparators;
    kept.Locale = GetThreadLocale();
    kept.Made = true;
  }
  // Each literal becomes as many blanks as it has characters, matched without regard to case. For
  // example, the literal " de " is kept as "DE", so "5 de 3" becomes "5    3" and then "5 3" after
  // the collapse below.
  for (const String& literal : kept.Literals)
    AText = StringReplace(AText, literal, String(literal.size(), u' '), rfReplaceAll | rfIgnoreCase);
  // Trimmed (what Trim drops: codes up to the blank) and runs of blanks
  // made one, in place.
  auto blankOrControl = [](Char c) { return c <= u' '; };
  // Writing happens in place: w never passes r, and the first character kept is never a blank, so
  // checking w > 0 is enough.
  size_t b = 0, e = AText.size();
  while (b < e && blankOrControl(AText[b])) ++b;
  while (e > b && blankOrControl(AText[e - 1])) --e;
  size_t w = 0;
  for (size_t r = b; r < e; ++r) {
    const Char c = AText[r];
    if (c == u' ' && w > 0 && AText[w - 1] == u' ') continue;
    AText[w++] = c;
  }
  AText.resize(w);
  // The platform's reader needs the date separator: it is kept (where the
  // original platform's variant conversion also read blanks).
}

// ---- Smart input ----------------------------------------------------------------------

Boolean vlSmartTextToDate(const String& AText, TDateTime& ADate) {
  // The words are reloaded on every call, so a changed translation is used at once.
  LoadSmartWords();
  String text = Trim(AText);
  Integer order[vlSmartDateWordCount];
  for (Integer i = 0; i < vlSmartDateWordCount; ++i) order[i] = i;
  // Longer words are tried first, so a word that begins another word never hides it. Equal lengths
  // are ordered by descending locale comparison, and the stable sort keeps the result fixed.
  std::stable_sort(order, order + vlSmartDateWordCount, [](Integer a, Integer b) {
    const String& wa = vlSmartDateWords[a];
    const String& wb = vlSmartDateWords[b];
    if (wa.size() != wb.size()) return wa.size() > wb.size();
    return AnsiCompareText(wa, wb) > 0;
  });
  Integer word = -1;
  for (Integer k : order) {
    const String& w = vlSmartDateWords[k];
    // The locale's case rules, or the plain Latin ones: under Turkish settings
    // "FRIDAY" must still be Friday although its I lower-cases to a dotless i.
    if (!w.empty() && text.size() >= w.size() &&
        (AnsiSameText(text.substr(0, w.size()), w) || SameText(text.substr(0, w.size()), w))) {
      word = k;
      break;
    }
  }
  if (word < 0) {
    // The hook gets the original text, untrimmed.
    if (vlSmartTextToDateHook) return vlSmartTextToDateHook(AText, ADate);
    return false;
  }
  TDateTime today = TodayValue();
  switch (word) {
    case 0:
      ADate = today;
      break;
    case 1:
      ADate = today - 1;
      break;
    case 2:
      ADate = today + 1;
      break;
    case 3: case 4: case 5: case 6: case 7: case 8: case 9: {
      // DayOfWeek counts from Sunday as 1, and word 3 is Sunday, so d is how many days ahead that
      // weekday falls. A negative d wraps to next week, giving today or the next such day. For
      // example, on a Wednesday (4), "Friday" (8) gives 8-4-2 = 2, which is two days on.
      Integer d = word - DayOfWeek(today) - 2;
      ADate = d < 0 ? today + 7 + d : today + d;
      break;
    }
    case 10: case 11: case 12: case 13: case 14: case 15: case 16:
      // Chooses a day of the current week by its position from the controller's start of week. For
      // example, with a Monday start on a Wednesday (index 2), "first" (k=0) goes back two days
      // and "third" (k=2) gives today.
      ADate = today - (vlGetDayOfWeekIndex(today) - (word - 10));
      break;
    case 17:
      ADate = vlGetFirstDayOfMonth(true, today);
      break;
    case 18:
      ADate = vlGetLastDayOfMonth(true, today);
      break;
    default:
      // "now" keeps the current time; every other word gives a whole day.
      ADate = NowValue();
      break;
  }
  // "+n" or "-n" after the word moves the date by n days, as in "today+3". A lone sign, or a
  // number that does not parse, is ignored.
  String rest = Trim(text.substr(vlSmartDateWords[word].size()));
  if (rest.size() > 1 && (rest[0] == u'+' || rest[0] == u'-')) {
    Integer n = 0;
    if (TryStrToInt(Trim(rest.substr(1)), n)) ADate += rest[0] == u'+' ? TDateTime(n) : -TDateTime(n);
  }
  return true;
}

void vlAddSmartDateWordsToMask(String& AMask, Boolean AWithNow) {
  LoadSmartWords();
  String words;
  // Without "now", the list stops before the last word, index 19.
  Integer count = AWithNow ? vlSmartDateWordCount : vlSmartDateWordCount - 1;
  for (Integer i = 0; i < count; ++i) {
    if (i > 0) words += u'|';
    words += MaskWord(vlSmartDateWords[i]);
  }
  // The offset accepts a sign followed by one to four digits.
  const String offset = u"((\\+|-)\\d(\\d(\\d\\d?)?)?)?";
  // A mask without a date part is the smart-word part alone.
  if (AMask.empty())
    AMask = u"(" + words + u")" + offset;
  else
    AMask = u"(" + AMask + u")|(" + words + u")" + offset;
}

// ---- Gregorian arithmetic ----------------------------------------------------------------

Boolean vlIsLeapYear(Integer AYear) { return AYear % 4 == 0 && (AYear % 100 != 0 || AYear % 400 == 0); }

Integer vlGetDaysInMonth(Integer AYear, Integer AMonth) {
  // Leap years add a day to February: 2000 has 29 days there and 1900 has 28. A month outside 1 to
  // 12 gives 0.
  static const Integer kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (AMonth < 1 || AMonth > 12) return 0;
  return kDays[AMonth - 1] + (AMonth == 2 && vlIsLeapYear(AYear) ? 1 : 0);
}

// Goes through the timestamp's milliseconds since midnight, so the result is a fraction from 0 up
// to 1, even for negative dates.
TDateTime vlExtractTime(TDateTime ADate) { return DateTimeToTimeStamp(ADate).Time / TDateTime(MSecsPerDay); }

Double vlDateTimeMoment(TDateTime ADate) {
  // The fraction of a negative value is added as a positive amount, so moments keep their order.
  // For example, -1.25 becomes -1 + 0.25 = -0.75, which lies between -1 and 0.
  const Double day = std::trunc(ADate);
  return day + std::fabs(ADate - day);
}

TDateTime vlExtractDate(TDateTime ADate) {
  // Clearing the timestamp's time and converting back gives the whole day, with negative values
  // handled by the timestamp.
  TTimeStamp ts = DateTimeToTimeStamp(ADate);
  ts.Time = 0;
  return TimeStampToDateTime(ts);
}

Integer vlGetMonthIndex(TDateTime ADate) {
  Word y, m, d;
  DecodeDate(ADate, y, m, d);
  // Consecutive months get consecutive numbers. For example, month 1 of year 1 is 1, and month 1
  // of year 2 is 13.
  return Integer(y) * 12 + m - 12;
}

Integer vlGetDateElement(Integer AElement, TvlCustomCalendarTable* ACalendar, TDateTime ADate) {
  Integer y, m, d;
  // A calendar table decodes in its own calendar, and a null one decodes in the Gregorian
  // calendar.
  if (ACalendar) {
    TvlDateTime dt = ACalendar->FromDateTime(ADate);
    y = Integer(dt.Year);
    m = Integer(dt.Month);
    d = Integer(dt.Day);
  } else {
    Word wy, wm, wd;
    DecodeDate(ADate, wy, wm, wd);
    y = wy;
    m = wm;
    d = wd;
  }
  // 0 selects the year, 1 the month, and any other value the day.
  return AElement == 0 ? y : AElement == 1 ? m : d;
}

Integer vlGetDayOfWeekIndex(TDateTime ADate) {
  Integer w = DayOfWeek(ADate) - 1;
  // Counts from the controller's start of week, giving 0 to 6. With a Monday start, Sunday gives
  // (0-1+7) % 7 = 6.
  return (w - vlFormatController()->StartOfWeek() + 7) % 7;
}

TDateTime vlGetFirstDayOfMonth(Boolean ADateOnly, TDateTime ADate) {
  (void)ADateOnly;
  Word y, m, d;
  DecodeDate(ADate, y, m, d);
  return EncodeDate(y, m, 1);
}

TDateTime vlGetLastDayOfMonth(Boolean ADateOnly, TDateTime ADate) {
  Word y, m, d;
  DecodeDate(ADate, y, m, d);
  TDateTime result = EncodeDate(y, m, Word(vlGetDaysInMonth(y, m)));
  // When the time is included, 23:59:59.999 is added, the last representable moment of that day.
  return ADateOnly ? result : result + EncodeTime(23, 59, 59, 999);
}

TDateTime vlGetFirstDayOfYear(Boolean ADateOnly, TDateTime ADate) {
  (void)ADateOnly;
  Word y, m, d;
  DecodeDate(ADate, y, m, d);
  return EncodeDate(y, 1, 1);
}

TDateTime vlGetLastDayOfYear(Boolean ADateOnly, TDateTime ADate) {
  Word y, m, d;
  DecodeDate(ADate, y, m, d);
  TDateTime result = EncodeDate(y, 12, 31);
  return ADateOnly ? result : result + EncodeTime(23, 59, 59, 999);
}

TDateTime vlGetMinDate() { return EncodeDate(vlMinYear, 1, 1); }

Boolean vlIsValidDate(TDateTime ADate) {
  // The null date counts as valid, alongside dates from the first day of vlMinYear up to
  // vlMaxDate.
  return ADate == vlNullDate || (ADate >= vlGetMinDate() && ADate <= vlMaxDate);
}

Cardinal vlGetWeekNumber(TDayOfWeek AStartOfWeek, Integer AFirstWeekOfYear, TDateTime ADate) {
  Integer rule = AFirstWeekOfYear;
  // The system rule comes from the locale's value plus one.
  if (rule == fwySystem) rule = StrToIntDef(LocaleStr(LOCALE_IFIRSTWEEKOFYEAR, u"0"), 0) + 1;
  Word y, m, d;
  DecodeDate(ADate, y, m, d);
  TDateTime jan1 = EncodeDate(y, 1, 1);
  // Finds the start of the week that contains ADay, with weeks starting at AStartOfWeek and
  // DayOfWeek counting from Sunday as 1. For example, with a Monday start, a Sunday (w=0) gives
  // the Monday six days before it.
  auto weekStart = [&](TDateTime ADay) {
    Integer w = DayOfWeek(ADay) - 1;
    TDateTime s = ADay + AStartOfWeek - w;
    return w < AStartOfWeek ? s - 7 : s;
  };
  TDateTime s = weekStart(jan1);
  // Week 1 starts in the week that holds 1 January. A full-week rule moves it one week later if
  // that week starts in the previous year. The four-day rule moves it if fewer than four days fall
  // in the new year.
  if ((rule == fwyFirstFullWeek && s < jan1) || (rule == fwyFirstFourDays && s + 3 < jan1)) s += 7;
  Int64 day = Int64(std::trunc(ADate));
  // A date before week 1 belongs to the last week of the previous year, counted from 31 December.
  // Year 1 has no previous year, so it gives week 1.
  if (day < Int64(std::trunc(s))) {
    // Before week 1: the previous year's last week.
    if (y <= 1) return 1;
    return vlGetWeekNumber(AStartOfWeek, rule, jan1 - 1);
  }
  Cardinal n = Cardinal((day - Int64(std::trunc(s))) / 7 + 1);
  // A December date whose week reaches into January can be week 1 of the next year. Under the 1
  // January rule this happens when the week's last day is in January, and under the four-day rule
  // when its fourth day is.
  if (m == 12) {
    TDateTime l = weekStart(std::trunc(ADate));
    Word ly, lm, ld;
    if (rule == fwyJan1) {
      DecodeDate(l + 6, ly, lm, ld);
      if (lm == 1) return 1;
    } else if (rule == fwyFirstFourDays) {
      DecodeDate(l + 3, ly, lm, ld);
      if (lm == 1) return 1;
    }
  }
  return n;
}
