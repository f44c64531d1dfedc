/*
 * Defines the caption text for every filter operator, logical connective and filter-box choice as
 * resource string records. Lists each record in one table that is handed to the product's resource
 * strings under a single product name. Startup and Shutdown are wired to this unit's init steps,
 * so the table is added when the unit starts and released under the same name when it stops.
 * Callers fetch a caption's text through vlGetFilterResString, which consults an optional hook
 * before the default lookup.
 */
#include "lib/data/vlFilterConsts.h"

#include "lib/foundation/nbCore.h"
#include "platform/classes/ModuleInit.h"

// The comparison operators come first; each record couples an identifier with its default English
// text, and the same identifier must appear in kResourceStrings below to be registered.
const TResStringRec vlSFilterOperatorEqual = ResStringOfText(u"equals");
const TResStringRec vlSFilterOperatorNotEqual = ResStringOfText(u"does not equal");
const TResStringRec vlSFilterOperatorLess = ResStringOfText(u"is less than");
const TResStringRec vlSFilterOperatorLessEqual = ResStringOfText(u"is less than or equal to");
const TResStringRec vlSFilterOperatorGreater = ResStringOfText(u"is greater than");
const TResStringRec vlSFilterOperatorGreaterEqual = ResStringOfText(u"is greater than or equal to");
// Pattern and range operators: like, between and in, each paired with its negated form.
const TResStringRec vlSFilterOperatorLike = ResStringOfText(u"like");
const TResStringRec vlSFilterOperatorNotLike = ResStringOfText(u"not like");
const TResStringRec vlSFilterOperatorBetween = ResStringOfText(u"between");
const TResStringRec vlSFilterOperatorNotBetween = ResStringOfText(u"not between");
const TResStringRec vlSFilterOperatorInList = ResStringOfText(u"in");
const TResStringRec vlSFilterOperatorNotInList = ResStringOfText(u"not in");
// Relative date operators, named against the current day: the last, this and next groups cover 7
// and 14 days, weeks, months and years, ending with open-ended past and future.
const TResStringRec vlSFilterOperatorYesterday = ResStringOfText(u"is yesterday");
const TResStringRec vlSFilterOperatorToday = ResStringOfText(u"is today");
const TResStringRec vlSFilterOperatorTomorrow = ResStringOfText(u"is tomorrow");
const TResStringRec vlSFilterOperatorLast7Days = ResStringOfText(u"is last 7 days");
const TResStringRec vlSFilterOperatorLastWeek = ResStringOfText(u"is last week");
const TResStringRec vlSFilterOperatorLast14Days = ResStringOfText(u"is last 14 days");
const TResStringRec vlSFilterOperatorLastTwoWeeks = ResStringOfText(u"is last two weeks");
const TResStringRec vlSFilterOperatorLast30Days = ResStringOfText(u"is last 30 days");
const TResStringRec vlSFilterOperatorLastMonth = ResStringOfText(u"is last month");
const TResStringRec vlSFilterOperatorLastYear = ResStringOfText(u"is last year");
const TResStringRec vlSFilterOperatorPast = ResStringOfText(u"is past");
const TResStringRec vlSFilterOperatorThisWeek = ResStringOfText(u"is this week");
const TResStringRec vlSFilterOperatorThisMonth = ResStringOfText(u"is this month");
const TResStringRec vlSFilterOperatorThisYear = ResStringOfText(u"is this year");
const TResStringRec vlSFilterOperatorNext7Days = ResStringOfText(u"is next 7 days");
const TResStringRec vlSFilterOperatorNextWeek = ResStringOfText(u"is next week");
const TResStringRec vlSFilterOperatorNext14Days = ResStringOfText(u"is next 14 days");
const TResStringRec vlSFilterOperatorNextTwoWeeks = ResStringOfText(u"is next two weeks");
const TResStringRec vlSFilterOperatorNext30Days = ResStringOfText(u"is next 30 days");
const TResStringRec vlSFilterOperatorNextMonth = ResStringOfText(u"is next month");
const TResStringRec vlSFilterOperatorNextYear = ResStringOfText(u"is next year");
const TResStringRec vlSFilterOperatorFuture = ResStringOfText(u"is future");
// Connective captions for joining or negating conditions, plus the caption for a blank value.
const TResStringRec vlSFilterAndCaption = ResStringOfText(u"and");
const TResStringRec vlSFilterOrCaption = ResStringOfText(u"or");
const TResStringRec vlSFilterNotCaption = ResStringOfText(u"not");
const TResStringRec vlSFilterBlankCaption = ResStringOfText(u"blank");
// The null tests read as "is blank" to the user even though their identifiers say Null.
const TResStringRec vlSFilterOperatorIsNull = ResStringOfText(u"is blank");
const TResStringRec vlSFilterOperatorIsNotNull = ResStringOfText(u"is not blank");
// Text-match operators, each followed by its negated form.
const TResStringRec vlSFilterOperatorBeginsWith = ResStringOfText(u"begins with");
const TResStringRec vlSFilterOperatorDoesNotBeginWith = ResStringOfText(u"does not begin with");
const TResStringRec vlSFilterOperatorEndsWith = ResStringOfText(u"ends with");
const TResStringRec vlSFilterOperatorDoesNotEndWith = ResStringOfText(u"does not end with");
const TResStringRec vlSFilterOperatorContains = ResStringOfText(u"contains");
const TResStringRec vlSFilterOperatorDoesNotContain = ResStringOfText(u"does not contain");
// Parenthesised captions for the fixed entries of a filter drop-down, set apart from operator
// wording.
const TResStringRec vlSFilterBoxAllCaption = ResStringOfText(u"(All)");
const TResStringRec vlSFilterBoxCustomCaption = ResStringOfText(u"(Custom...)");
const TResStringRec vlSFilterBoxBlanksCaption = ResStringOfText(u"(Blanks)");
const TResStringRec vlSFilterBoxNonBlanksCaption = ResStringOfText(u"(NonBlanks)");

// Starts out null, so every lookup uses the default text until a hook is assigned; once set, it
// answers every call to vlGetFilterResString.
TvlFilterResStringHook vlFilterResStringHook = nullptr;

namespace {

// The name under which this table is registered; Startup and Shutdown both pass it, so the two
// must stay the same string.
const char16_t kProductName[] = u"NimboDataFilter";
// The counter handed to both the startup and the shutdown call of the product resource strings.
Integer gStartCount = 0;

// In registration order.
const TnbResourceStringEntry kResourceStrings[] = {
    NB_RESOURCE_STRING(vlSFilterOperatorEqual),
    NB_RESOURCE_STRING(vlSFilterOperatorNotEqual),
    NB_RESOURCE_STRING(vlSFilterOperatorLess),
    NB_RESOURCE_STRING(vlSFilterOperatorLessEqual),
    NB_RESOURCE_STRING(vlSFilterOperatorGreater),
    NB_RESOURCE_STRING(vlSFilterOperatorGreaterEqual),
    NB_RESOURCE_STRING(vlSFilterOperatorLike),
    NB_RESOURCE_STRING(vlSFilterOperatorNotLike),
    NB_RESOURCE_STRING(vlSFilterOperatorBetween),
    NB_RESOURCE_STRING(vlSFilterOperatorNotBetween),
    NB_RESOURCE_STRING(vlSFilterOperatorInList),
    NB_RESOURCE_STRING(vlSFilterOperatorNotInList),
    NB_RESOURCE_STRING(vlSFilterOperatorYesterday),
    NB_RESOURCE_STRING(vlSFilterOperatorToday),
    NB_RESOURCE_STRING(vlSFilterOperatorTomorrow),
    NB_RESOURCE_STRING(vlSFilterOperatorLast7Days),
    NB_RESOURCE_STRING(vlSFilterOperatorLastWeek),
    NB_RESOURCE_STRING(vlSFilterOperatorLast14Days),
    NB_RESOURCE_STRING(vlSFilterOperatorLastTwoWeeks),
    NB_RESOURCE_STRING(vlSFilterOperatorLast30Days),
    NB_RESOURCE_STRING(vlSFilterOperatorLastMonth),
    NB_RESOURCE_STRING(vlSFilterOperatorLastYear),
    NB_RESOURCE_STRING(vlSFilterOperatorPast),
    NB_RESOURCE_STRING(vlSFilterOperatorThisWeek),
    NB_RESOURCE_STRING(vlSFilterOperatorThisMonth),
    NB_RESOURCE_STRING(vlSFilterOperatorThisYear),
    NB_RESOURCE_STRING(vlSFilterOperatorNext7Days),
    NB_RESOURCE_STRING(vlSFilterOperatorNextWeek),
    NB_RESOURCE_STRING(vlSFilterOperatorNext14Days),
    NB_RESOURCE_STRING(vlSFilterOperatorNextTwoWeeks),
    NB_RESOURCE_STRING(vlSFilterOperatorNext30Days),
    NB_RESOURCE_STRING(vlSFilterOperatorNextMonth),
    NB_RESOURCE_STRING(vlSFilterOperatorNextYear),
    NB_RESOURCE_STRING(vlSFilterOperatorFuture),
    NB_RESOURCE_STRING(vlSFilterAndCaption),
    NB_RESOURCE_STRING(vlSFilterOrCaption),
    NB_RESOURCE_STRING(vlSFilterNotCaption),
    NB_RESOURCE_STRING(vlSFilterBlankCaption),
    NB_RESOURCE_STRING(vlSFilterOperatorIsNull),
    NB_RESOURCE_STRING(vlSFilterOperatorIsNotNull),
    NB_RESOURCE_STRING(vlSFilterOperatorBeginsWith),
    NB_RESOURCE_STRING(vlSFilterOperatorDoesNotBeginWith),
    NB_RESOURCE_STRING(vlSFilterOperatorEndsWith),
    NB_RESOURCE_STRING(vlSFilterOperatorDoesNotEndWith),
    NB_RESOURCE_STRING(vlSFilterOperatorContains),
    NB_RESOURCE_STRING(vlSFilterOperatorDoesNotContain),
    NB_RESOURCE_STRING(vlSFilterBoxAllCaption),
    NB_RESOURCE_STRING(vlSFilterBoxCustomCaption),
    NB_RESOURCE_STRING(vlSFilterBoxBlanksCaption),
    NB_RESOURCE_STRING(vlSFilterBoxNonBlanksCaption),
};

// Callback that adds the whole table in one call, in the table's own order.
void AddResourceStrings(TnbProductResourceStrings* AProduct) { nbAddResourceStrings(AProduct, kResourceStrings); }

// Passes AddResourceStrings as the callback, so the table is added only through this startup path.
void Startup() { nbStartupProductResourceStrings(gStartCount, kProductName, &AddResourceStrings); }

// Releases under kProductName with the same counter that Startup used.
void Shutdown() { nbShutdownProductResourceStrings(gStartCount, kProductName); }

}  // namespace

// Ties Startup and Shutdown to this unit's initialisation and finalisation steps.
CL_UNIT_STEPS(vlFilterConsts, &Startup, &Shutdown);

// Resolves a record to display text, giving precedence to the hook.
String vlGetFilterResString(PResStringRec AResString) {
  // When a hook is set, its result is returned as is and the default lookup is skipped.
  if (vlFilterResStringHook) return vlFilterResStringHook(AResString);
  // With no hook, for example vlGetFilterResString(&vlSFilterOperatorEqual), the text comes from
  // vlGetResourceStringText.
  return vlGetResourceStringText(AResString);
}
